#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/image.h"
#include "sky/catalogues.h"
#include "sky/chart_projection.h"
#include "sky/chart_raster.h"

namespace orniva {

// How one kind of object is drawn: shown or not, the magnitudes drawn
// (bright ≤ m ≤ faint, or unknown), its colour, and its labels.
struct ChartGroupStyle {
  bool show = true;
  double faint = 11, bright = 0;
  Bgr colour = kWhite;
  bool legend = true;
  double legendFaint = 11, legendBright = 0;
};

// What the chart's preferences say, as plain values.
struct ChartStyle {
  ChartGroupStyle stars{true, 8, -3, kWhite, true, 8, -3};
  // Indexed by ObjectGroup − 1 (Galaxies first).
  std::array<ChartGroupStyle, 8> groups{};
  bool constellations = true;
  Bgr constellationColour = Rgb(111, 0, 0);
  bool grid = true;
  Bgr gridColour = Rgb(0, 63, 0);
  double gridRaStep = 5, gridDecStep = 5;  // degrees
  bool galaxyE = true, galaxyS = true, galaxySB = true, galaxyIr = true;
  std::array<bool, 6> planetaryClasses{true, true, true, true, true, true};
  Font objectFont, starFont;
};

// A position in arcseconds (right ascension as an angle).
struct SkyPoint {
  double ra = 0, dec = 0;
};

// The camera fields around the chart centre: columns × rows of frames of
// Lx × Ly camera pixels at `sampling` arcseconds per pixel, overlapping by
// the given pixels, turned by −orientation degrees. One field is the
// camera's own field.
struct ChartMosaicLayout {
  int columns = 1, rows = 1;
  int overlapX = 0, overlapY = 0;
  int frameWidth = 640, frameHeight = 480;  // camera pixels
  double sampling = 0;                      // arcseconds per pixel; 0: none drawn
  double orientation = 0;                   // degrees
};

// One field of the mosaic: its centre and four corners, radians.
struct ChartMosaicField {
  double ra = 0, dec = 0;
  std::array<double, 4> cornerRa{}, cornerDec{};
};

// A frame planned for the mosaic, radians, with its label.
struct PlannedFrame {
  double ra = 0, dec = 0;
  std::array<double, 4> cornerRa{}, cornerDec{};
  std::string label;
};

// What the chart marks besides the catalogues.
struct ChartMarks {
  std::optional<SkyPoint> origin, destination;
  std::string originCaption = "Origine", destinationCaption = "Destination";
  // Where the mount points, when a mount is connected.
  std::optional<SkyPoint> mount;
  ChartMosaicLayout mosaic;
  std::vector<PlannedFrame> planned;
};

// Draws the chart: black, then deep-sky objects, stars, constellation lines,
// the grid, the GOTO origin and destination, planned frames and the camera
// fields, then the mount's reticle. Symbols are stamps drawn once and kept;
// each record's sines and cosines are computed once per catalogue.
class ChartRenderer {
 public:
  void Draw(Image& image, const ChartProjection& projection, const Catalogues& catalogues,
            const ChartStyle& style, const ChartMarks& marks);
  size_t StampCount() const { return stamps_.Size(); }

 private:
  struct Unit {
    double sinRa, cosRa, sinDec, cosDec;
  };
  void Prepare(const Catalogues& catalogues);
  // The pixel of a catalogue record's direction when it falls on the image.
  static bool OnImage(const ChartProjection& p, const Unit& u, double cosVisible, int& X, int& Y);
  void DrawDeepSky(ChartRaster& r, Image& image, const ChartProjection& p,
                   const Catalogues& catalogues, const ChartStyle& style);
  void DrawStars(ChartRaster& r, const ChartProjection& p, const Catalogues& catalogues,
                 const ChartStyle& style);
  void DrawLines(ChartRaster& r, const ChartProjection& p, const Catalogues& catalogues,
                 const ChartStyle& style);
  void DrawMarks(ChartRaster& r, Image& image, const ChartProjection& p, const ChartMarks& marks);
  void DrawMosaic(ChartRaster& r, Image& image, const ChartProjection& p, const ChartMarks& marks);

  ChartStampCache stamps_;
  const Catalogues* prepared_ = nullptr;
  size_t preparedStars_ = 0, preparedDeepSky_ = 0;
  std::vector<Unit> starUnits_, deepSkyUnits_;
  std::vector<std::string> starLabels_, deepSkyLabels_;
};

}  // namespace orniva
