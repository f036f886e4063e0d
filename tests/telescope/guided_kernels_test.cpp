/*
 * Checks the guiding helpers against hand-worked values: pixel size and declination from a star's
 * drift, Bigourdan's polar error and the screw turns that follow from it, the direction word for a
 * drift, and a file name that no existing file holds.
 */
#include "telescope/guided_kernels.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace orniva {
namespace {

// One arcsecond in radians: π radians are 180 × 3600 = 648000 arcseconds.
constexpr double kArcsec = M_PI / 648000;

TEST(GuidedKernels, PixelSizeAndDeclinationFromADrift) {
  // 100 pixels in 20 s behind 1000 mm.
  EXPECT_NEAR(PixelSizeFromDrift(100, 20, 1000), 14.58, 0.005);
  // Nothing measured: one arcsecond per pixel.
  EXPECT_NEAR(PixelSizeFromDrift(100, 1.5, 1000), 4.848, 0.001);
  EXPECT_NEAR(PixelSizeFromDrift(0, 20, 1000), 4.848, 0.001);
  // The result is in arcseconds: 78.495° is the declination whose cosine is 3 over the sidereal
  // rate of about 15.04 arcseconds per second.
  EXPECT_NEAR(DeclinationFromSpeed(3) / 3600, 78.495, 0.001);
  // No drift gives the pole, 90° = 324000 arcseconds.
  EXPECT_EQ(DeclinationFromSpeed(0), 324000);
  // A drift faster than the sidereal rate gives the equator.
  EXPECT_EQ(DeclinationFromSpeed(20), 0);
}

// Bigourdan's formula returns the pole's offset from the declination drift
// it causes: N = ω t P for a small error, whatever the star's declination.
TEST(GuidedKernels, BigourdanGivesTheSkyOffsetAndTheAxisAngle) {
  const double seconds = 600, offset = 1200 * kArcsec;
  BigourdanInput in;
  in.seconds = seconds;
  in.trailY = kEarthRotation * seconds * offset;  // the drift north or south
  in.trailX = 0;
  in.sinTheta = -1;  // northwards
  in.cosTheta = 0;
  in.latitudeDegrees = 60;
  in.radiusMm = 100;
  in.pitchMm = 0.5;
  const BigourdanResult azimuth = Bigourdan(in);
  EXPECT_NEAR(azimuth.polarError / kArcsec, 1200, 0.5);
  EXPECT_NEAR(azimuth.axisAngle / kArcsec, 2400, 1);  // 1200" over cos 60°
  // The displacement is the axis angle in radians times the 100 mm radius, and the turns divide it
  // by the 0.5 mm pitch.
  EXPECT_NEAR(azimuth.displacementMm, azimuth.axisAngle * 100, 1e-9);
  EXPECT_NEAR(azimuth.turns, azimuth.displacementMm / 0.5, 1e-9);
  in.altitude = true;
  // On the altitude axis the angle equals the sky offset, with no division by cos 60°.
  EXPECT_NEAR(Bigourdan(in).axisAngle / kArcsec, 1200, 0.5);
}

TEST(GuidedKernels, BigourdanWords) {
  struct Case {
    const char* name;
    double theta;
    bool south, east, invertAz, invertAlt;
    const char* word;
  } cases[] = {
      {"south_drift_north", 200, true, false, false, false, "Est"},
      {"south_drift_north_inverted", 200, true, false, true, false, "Ouest"},
      {"south_drift_south", 90, true, false, false, false, "Ouest"},
      {"east_drift_north", 270, false, true, false, false, "le bas"},
      {"east_drift_south", 90, false, true, false, false, "le haut"},
      {"east_drift_south_inverted", 90, false, true, false, true, "le bas"},
      {"west_drift_north", 270, false, false, false, false, "le haut"},
      {"west_drift_south", 90, false, false, false, false, "le bas"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BigourdanWord(c.theta, c.south, c.east, c.invertAz, c.invertAlt), c.word) << c.name;
}

TEST(GuidedKernels, FreeFileNameKeepsExistingFiles) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orniva_free_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "pe.txt").string();
  // With no pe.txt the name comes back unchanged; once pe.txt and pe_1.txt exist, the first free
  // name is pe_2.txt.
  EXPECT_EQ(FreeFileName(name), name);
  std::ofstream(name) << "x";
  std::ofstream((dir / "pe_1.txt").string()) << "x";
  EXPECT_EQ(FreeFileName(name), (dir / "pe_2.txt").string());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orniva
