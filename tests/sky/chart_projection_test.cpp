#include "sky/chart_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "sky/catalogues.h"
#include "sky/sky_angles.h"

namespace orniva {
namespace {

constexpr double kPi = std::numbers::pi;

// The astropy table: every star of Catalog.dat projected at five centres.
TEST(ChartProjection, AgreesWithAstropyArcForEveryStarAtFiveCentres) {
  std::ifstream in(ORNIVA_SOURCE_DIR "/tests/data/chart_arc_positions.txt");
  ASSERT_TRUE(in) << "tests/data/chart_arc_positions.txt";
  std::vector<ChartProjection> centres;
  Catalogues catalogues;
  ASSERT_TRUE(catalogues.LoadCatalogues(ORNIVA_SHARED_DATA_DIR "/catalogs").empty());
  size_t star = 0;
  double worst = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "centre") {
      double ra, dec, field;
      int w, h;
      s >> ra >> dec >> field >> w >> h;
      centres.emplace_back(ra * kRadianPerDegree, dec * kRadianPerDegree, field * kRadianPerDegree,
                           w, h);
    } else if (kind == "star") {
      double ra, dec;
      s >> ra >> dec;
      // The table's stars are the catalogue's, in its order.
      ASSERT_LT(star, catalogues.Stars().size());
      ASSERT_NEAR(ra, catalogues.Stars()[star].RightAscension, 0.005) << "star " << star;
      ASSERT_NEAR(dec, catalogues.Stars()[star].Declination, 0.005) << "star " << star;
      ++star;
      for (const ChartProjection& p : centres) {
        double ex, ey, x, y;
        s >> ex >> ey;
        ASSERT_TRUE(p.ToImage(ra * kRadianPerArcsec, dec * kRadianPerArcsec, x, y));
        worst = std::max({worst, std::fabs(x - ex), std::fabs(y - ey)});
        ASSERT_NEAR(x, ex, 1e-6) << "star " << star << " at centre " << &p - centres.data();
        ASSERT_NEAR(y, ey, 1e-6) << "star " << star << " at centre " << &p - centres.data();
      }
    }
  }
  EXPECT_EQ(centres.size(), 5u);
  EXPECT_EQ(star, catalogues.Stars().size());
  RecordProperty("worst_px", std::to_string(worst));
}

// The cursor's sky position is the one drawn there (but for the chart's
// offsets of 1e-8 rad), whatever the centre, pole or right ascension 0.
TEST(ChartProjection, ScreenToSkyInvertsTheProjection) {
  for (auto [ra0, dec0] : {std::pair{0.0, 0.795}, {6.2, -1.2}, {1.0, kPi / 2}, {3.0, -kPi / 2}}) {
    const ChartProjection p(ra0, dec0, 2 * kPi / 3, 800, 600);
    for (int px = 0; px <= 800; px += 100)
      for (int py = 0; py <= 600; py += 100) {
        double ra, dec, x, y;
        p.ToSky(px, py, ra, dec);
        ASSERT_GE(ra, 0);
        ASSERT_LT(ra, 2 * kPi);
        ASSERT_TRUE(p.ToImage(ra + 1e-8, dec - 1e-8, x, y));
        EXPECT_NEAR(x, px, 1e-6) << ra0 << " " << dec0 << " " << px << "," << py;
        EXPECT_NEAR(y, py, 1e-6) << ra0 << " " << dec0 << " " << px << "," << py;
      }
  }
}

// Near and at the antipode nothing becomes NaN or an int out of range: the
// antipode has no place, its neighbours lie far off the image.
TEST(ChartProjection, AntipodeIsNeverPlaced) {
  const ChartProjection p(1.0, 0.3, kPi / 18, 800, 600);
  const double ra = 1.0 + kPi, dec = -0.3;
  double x, y;
  int px, py;
  // In floating point the antipode is either refused or put on the circle
  // of radius π, which no image of a field under 360° reaches.
  for (double e : {0.0, 1e-15, 1e-12, 1e-9, 1e-6}) {
    for (auto [r, d] : {std::pair{ra + e, dec}, {ra, dec + e}}) {
      if (!p.Project(r, d, x, y)) continue;
      ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
      EXPECT_NEAR(std::hypot(x, y), kPi, 1e-5);
      if (p.ToPixel(r, d, px, py)) EXPECT_FALSE(p.Inside(px, py));
    }
  }
  // The centre itself, and a point whose cos ρ rounds above 1.
  ASSERT_TRUE(p.ToPixel(1.0, 0.3, px, py));
  EXPECT_EQ(px, 400);
  EXPECT_EQ(py, 300);
  ASSERT_TRUE(p.Project(1.0 + 1e-17, 0.3, x, y));
  EXPECT_EQ(x, 0);
}

}  // namespace
}  // namespace orniva
