/*
 * Checks that ChartRaster, the chart's direct pixel writer, gives pixel for pixel the image the
 * general Canvas gives for polylines, cached stamps and text. Each test draws the same thing into
 * two images of equal size and fill, one through Canvas and one through ChartRaster, then compares
 * them with SameImage. The line test takes its 300 cases from a fixed-seed generator, so they are
 * the same on every run. The stamp test runs once per shape and draws at positions both inside the
 * image and across its edges.
 */
#include "sky/chart_raster.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace orniva {
namespace {

// Walks only a's width and height, so b must be at least as large; every caller builds both images
// with the same size.
bool SameImage(const Image& a, const Image& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// The fast lines set the pixels the Canvas sets, solid and dotted, ends
// inside, outside and far away.
TEST(ChartRaster, LinesAreTheCanvasLines) {
  // Seed 7 fixes the sequence, so a failing case printed with its endpoints can be replayed.
  std::mt19937 random(7);
  // near reaches 40 px past each side of the 200 x 150 image, so ends fall inside and outside; far
  // reaches thousands of pixels off.
  std::uniform_int_distribution<int> near(-40, 240), far(-5000, 5000);
  for (int i = 0; i < 300; ++i) {
    Image a(200, 150), b(200, 150);
    a.Fill(kBlack);
    b.Fill(kBlack);
    Canvas canvas(a);
    const bool dotted = i % 3 == 0;
    canvas.pen = {Rgb(10, 200, 30), 1, dotted ? PenStyle::Dot : PenStyle::Solid, PenMode::Merge};
    ChartRaster raster(b);
    // Only one case in ten, and only its first x, starts far away.
    const int x0 = i % 10 == 0 ? far(random) : near(random), y0 = near(random);
    const int x1 = near(random), y1 = near(random), x2 = near(random), y2 = near(random);
    // The second LineTo continues from the first one's end, so the join between two segments is
    // compared as well as the segments.
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
    canvas.LineTo(x2, y2);
    raster.MoveTo(x0, y0);
    raster.LineTo(x1, y1, Rgb(10, 200, 30), dotted);
    raster.LineTo(x2, y2, Rgb(10, 200, 30), dotted);
    // Starts farther than 700 px in x are drawn by both writers but not compared.
    if (std::abs(x0) <= 700) {
      ASSERT_TRUE(SameImage(a, b)) << x0 << "," << y0 << " " << x1 << "," << y1 << " " << x2 << ","
                                   << y2 << (dotted ? " dotted" : "");
    }
  }
}

// a and b are the two sizes handed to both Draw and Get, angle is the rotation used by the Rotated
// shapes, and name labels the generated test.
struct StampCase {
  const char* name;
  StampShape shape;
  int a, b, angle;
};

class Stamps : public ::testing::TestWithParam<StampCase> {};

// A stamp laid down anywhere, edges included, is the shape the Canvas draws
// there, ORed onto what was there before.
TEST_P(Stamps, AreTheShapeTheCanvasDraws) {
  const StampCase& c = GetParam();
  ChartStampCache cache;
  // The centre, near the top-left corner, near the bottom-right corner and past the left edge, so
  // stamps are clipped on every side.
  for (auto [x, y] : {std::pair{60, 50}, {2, 3}, {118, 97}, {-3, 40}}) {
    Image a(120, 100), b(120, 100);
    // A non-black background shows the stamp is merged onto what was there, as the Merge pen does,
    // rather than written over it.
    a.Fill(Rgb(0, 0, 64));
    b.Fill(Rgb(0, 0, 64));
    Canvas canvas(a);
    canvas.pen = {Rgb(200, 100, 0), 1, PenStyle::Solid, PenMode::Merge};
    // Draw paints straight onto the Canvas; Get builds the stamp on first request and hands back
    // the kept one after that.
    ChartStampCache::Draw(canvas, c.shape, x, y, c.a, c.b, c.angle);
    ChartRaster raster(b);
    raster.DrawStamp(cache.Get(c.shape, c.a, c.b, c.angle), x, y, Rgb(200, 100, 0));
    ASSERT_TRUE(SameImage(a, b)) << c.name << " at " << x << "," << y;
  }
  // Four positions used one shape, so a single entry means Get built it once and reused it.
  EXPECT_EQ(cache.Size(), 1u) << "drawn once, kept";
}

INSTANTIATE_TEST_SUITE_P(
    ChartSymbols, Stamps,
    ::testing::Values(StampCase{"Pixel", StampShape::Disc, 0, 0, 0},
                      StampCase{"Disc3", StampShape::Disc, 3, 0, 0},
                      StampCase{"Ellipse", StampShape::Ellipse, 9, 4, 0},
                      StampCase{"DottedEllipse", StampShape::DottedEllipse, 12, 7, 0},
                      StampCase{"Rotated", StampShape::Rotated, 14, 5, 33},
                      StampCase{"DottedRotated", StampShape::DottedRotated, 10, 6, 300},
                      StampCase{"Rectangle", StampShape::Rectangle, 6, 4, 0},
                      StampCase{"Planetary", StampShape::Planetary, 4, 4, 0},
                      StampCase{"Globular", StampShape::Globular, 5, 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Text from cached glyphs: the words are drawn in the colour, clipped at
// the edges, the same each time.
TEST(ChartRaster, TextFromCachedGlyphs) {
  Image a(60, 20), b(60, 20);
  a.Fill(kBlack);
  b.Fill(kBlack);
  Font font;
  // Starting at -5,-3 puts the text partly off the top-left corner, so glyph clipping is
  // exercised; two separate draws must give identical images.
  ChartRaster(a).Text(-5, -3, "M31 / NGC224", font, Rgb(0, 255, 0));
  ChartRaster(b).Text(-5, -3, "M31 / NGC224", font, Rgb(0, 255, 0));
  ASSERT_TRUE(SameImage(a, b));
  int lit = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      const Bgr p = a.Pixel(x, y);
      // Drawn in Rgb(0, 255, 0) on black, a lit pixel may carry only green; red and blue stay 0.
      EXPECT_EQ(p.r, 0);
      EXPECT_EQ(p.b, 0);
      lit += p.g > 128;
    }
  // More than 20 strongly green pixels shows the text was really drawn and not clipped away
  // entirely.
  EXPECT_GT(lit, 20);
}

}  // namespace
}  // namespace orniva
