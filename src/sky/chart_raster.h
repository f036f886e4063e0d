#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/canvas.h"
#include "core/image.h"

namespace orniva {

// A small shape drawn once with the Canvas and kept as the list of the
// pixels it sets, relative to its centre, so that the thousands of equal
// symbols of a chart are laid down without drawing them again.
struct ChartStamp {
  std::vector<int32_t> dx, dy;
  int extent = 0;  // largest |dx| or |dy|
};

// Drawing onto a chart image in "merge" mode (colours ORed onto the black
// background) at the speed a redraw of the whole sky needs: lines with the
// Canvas's own pixel rule, cached stamps of symbols, and text from glyphs
// rasterised once per font and character.
class ChartRaster {
 public:
  explicit ChartRaster(Image& image) : image_(image) {}

  Image& Target() { return image_; }

  // The current position and a line from it up to, but not including, the
  // end point, as Canvas::LineTo draws it; dotted lines draw runs of 3 pixels
  // then skip 3, the pattern running on along connected lines.
  void MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
    dotPhase_ = 0;
  }
  void LineTo(int x, int y, Bgr color, bool dotted = false);
  void Pixel(int x, int y, Bgr color);
  void DrawStamp(const ChartStamp& stamp, int x, int y, Bgr color);
  // Text with its top-left corner at (x, y), anti-aliased over the chart.
  void Text(int x, int y, std::string_view utf8, const Font& font, Bgr color);

 private:
  void Or(int x, int y, Bgr c) {
    uint8_t* p = image_.ScanLine(y) + 3 * x;
    p[0] |= c.b;
    p[1] |= c.g;
    p[2] |= c.r;
  }
  Image& image_;
  int x_ = 0, y_ = 0;
  int dotPhase_ = 0;
};

// Shapes of the chart's symbols, keyed by what makes them differ.
enum class StampShape : uint8_t {
  Disc,           // filled circle of radius a (0: one pixel)
  Ellipse,        // outline, half axes a × b
  DottedEllipse,  // the same, dotted
  Rotated,        // outline through points every 4°, half axes a × b, turned by angle
  DottedRotated,  // the same, dotted
  Rectangle,      // outline, half sides a × b
  Planetary,      // ellipse a × b with four spokes out to 2a and 2b
  Globular,       // ellipse a × b with a cross through its centre
};

// The stamps made so far; a shape is drawn with the Canvas the first time it
// is asked for. Shapes larger than kMaxStampSize are not kept (the chart
// draws those few directly).
class ChartStampCache {
 public:
  static constexpr int kMaxStampSize = 96;
  const ChartStamp& Get(StampShape shape, int a, int b = 0, int angle = 0);
  // Draws a shape with a Canvas centred on (x, y), in the canvas's pen colour.
  static void Draw(Canvas& canvas, StampShape shape, int x, int y, int a, int b, int angle);
  size_t Size() const { return stamps_.size(); }

 private:
  std::unordered_map<uint64_t, ChartStamp> stamps_;
  Image scratch_;
};

// The sine and cosine of every whole degree, 0 to 360.
struct DegreeTable {
  double sine[361], cosine[361];
  DegreeTable();
  static const DegreeTable& Get();
};

}  // namespace orniva
