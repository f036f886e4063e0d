// The motion comparison and the fish-eye attenuation on small pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "core/rounding.h"
#include "processing/fish_eye.h"
#include "processing/motion_detection.h"

namespace orniva {
namespace {

// ---- motion detection ----

struct MotionCase {
  const char* name;
  int width, height;
  int changed;     // pixels changed, spread over the frame
  int channelAdd;  // added to each changed pixel's channel sum (spread over the channels)
  int level, count;
  bool detected;
  int difference;
};
void PrintTo(const MotionCase& c, std::ostream* os) {
  *os << c.name;
}

class Motion : public ::testing::TestWithParam<MotionCase> {};

// A grey frame and its reference, changed pixels spread evenly (so the
// tails of every row length are reached).
TEST_P(Motion, CountsPixelsWhoseChannelSumMovedMoreThanThreeLevels) {
  const MotionCase& c = GetParam();
  Image reference(c.width, c.height), frame(c.width, c.height);
  reference.Fill(Rgb(100, 100, 100));
  frame.Fill(Rgb(100, 100, 100));
  const int pixels = c.width * c.height;
  for (int i = 0; i < c.changed; ++i) {
    const int k = static_cast<int>(static_cast<int64_t>(i) * pixels / c.changed);
    const int add = c.channelAdd;
    const int each = add / 3, rest = add - 3 * each;
    frame.SetPixel(k % c.width, k / c.width,
                   Rgb(static_cast<uint8_t>(100 + each + rest), static_cast<uint8_t>(100 + each),
                       static_cast<uint8_t>(100 + each)));
  }
  const MotionResult r = DetectMotion(frame, reference, c.level, c.count);
  EXPECT_TRUE(r.comparable);
  EXPECT_EQ(r.detected, c.detected);
  EXPECT_EQ(r.difference, c.difference);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Motion,
    ::testing::Values(
        MotionCase{"Change30AtLevel10DoesNotCount", 64, 8, 10, 30, 10, 0, false, 0},
        MotionCase{"Change31AtLevel10Counts", 64, 8, 10, 31, 10, 0, true, 195},
        MotionCase{"DarkerCountsAsMuch", 64, 8, 10, -31, 10, 0, true, 195},
        MotionCase{"ExactlyTheCountThresholdIsNoMotion", 640, 480, 3072, 60, 10, 100, false, 100},
        MotionCase{"OneMoreThanTheThresholdIsMotion", 640, 480, 3073, 60, 10, 100, true, 100},
        MotionCase{"CountZeroTakesAnySinglePixel", 97, 13, 1, 60, 10, 0, true, 7},
        MotionCase{"WholeFrameIsTenThousand", 1023, 5, 1023 * 5, 90, 10, 9999, true, 10000},
        MotionCase{"OddWidthsReachTheLastColumns", 37, 3, 111, 90, 10, 5000, true, 10000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MotionReference, OfAnotherSizeIsNotCompared) {
  Image frame(64, 48), reference(32, 24);
  reference.Fill(kWhite);
  const MotionResult r = DetectMotion(frame, reference, 1, 1);
  EXPECT_FALSE(r.comparable);
  EXPECT_FALSE(r.detected);
  EXPECT_EQ(r.difference, 0);
}

// ---- fish-eye attenuation ----

constexpr uint8_t kStar = 200, kShadow = 20, kSky = 60;

// One row of sky with a star of width r at column 20 and shadows of width
// shadow on both sides, then a second row and a last row alike.
Image StarRows(int width, int r, int shadow) {
  Image image(width, 3);
  image.Fill(Rgb(kSky, kSky, kSky));
  for (int y = 0; y < 3; ++y) {
    for (int x = 20 - shadow; x < 20 + r + shadow; ++x)
      image.SetPixel(x, y, Rgb(kShadow, kShadow, kShadow));
    for (int x = 20; x < 20 + r; ++x) image.SetPixel(x, y, Rgb(kStar, kStar, kStar));
  }
  return image;
}

// The ramp value k steps into a zone of d columns.
uint8_t RampAt(int k, int d, double l, int o, int e) {
  return static_cast<uint8_t>(Round(std::pow(l, k) * ((e - o) / std::pow(l, d + 1))) + o);
}

TEST(FishEye, RampsBothZonesOfAStarRunAndLeavesTheLastRow) {
  // K = 0.8 and r = 5: D = Round(4.5) + 1 = 5 (half to even).
  Image image = StarRows(60, 5, 6);
  const Image before = image;
  FishEyeScratch scratch;
  ASSERT_TRUE(FishEyeAttenuate(image, {}, scratch));
  for (int y = 0; y < 2; ++y) {
    SCOPED_TRACE(y);
    // Left zone: columns 15..19 ramp from the shadow at column 14 (O) to
    // the star's first column (E).
    for (int k = 1; k <= 5; ++k)
      EXPECT_EQ(image.Pixel(14 + k, y).r, RampAt(k, 5, 2.5, kShadow, kStar)) << "left " << k;
    // Right zone: columns 29..25, from O = column 30 to the star's last column.
    for (int k = 1; k <= 5; ++k)
      EXPECT_EQ(image.Pixel(30 - k, y).r, RampAt(k, 5, 2.5, kShadow, kStar)) << "right " << k;
    EXPECT_EQ(image.Pixel(14, y), before.Pixel(14, y));  // outside the zone
  }
  for (int x = 0; x < 60; ++x) EXPECT_EQ(image.Pixel(x, 2), before.Pixel(x, 2));
}

struct UntouchedCase {
  const char* name;
  int run;
  FishEyeSettings settings;
};
void PrintTo(const UntouchedCase& c, std::ostream* os) {
  *os << c.name;
}
class FishEyeUntouched : public ::testing::TestWithParam<UntouchedCase> {};

TEST_P(FishEyeUntouched, LeavesThePicture) {
  Image image = StarRows(60, GetParam().run, 6);
  const Image before = image;
  FishEyeScratch scratch;
  FishEyeAttenuate(image, GetParam().settings, scratch);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(image.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FishEyeUntouched,
    ::testing::Values(UntouchedCase{"RunOfTwoIsNoStar", 2, {}},
                      UntouchedCase{"RunOfMaxSizeIsNoStar", 16, {}},
                      UntouchedCase{"ShadowAboveTheShadowThreshold", 5, {10, 180, 2.5, 0.8, 16}},
                      UntouchedCase{"LinearityOneIsRefused", 5, {100, 180, 1.0, 0.8, 16}},
                      UntouchedCase{"LinearityZeroIsRefused", 5, {100, 180, 0.0, 0.8, 16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FishEye, PixelsAboveTheShadowThresholdKeepTheirValueWhileTheRampGoesOn) {
  Image image = StarRows(60, 5, 6);
  image.SetPixel(16, 0, Rgb(150, 150, 150));  // k = 2 in the left zone
  FishEyeScratch scratch;
  FishEyeAttenuate(image, {}, scratch);
  EXPECT_EQ(image.Pixel(16, 0).r, 150);
  EXPECT_EQ(image.Pixel(17, 0).r, RampAt(3, 5, 2.5, kShadow, kStar));
}

TEST(FishEye, RunsDoNotCarryOverFromOneRowToTheNext) {
  // A bright end of row 0 and two bright pixels at the start of row 1
  // would make one run of 8 across the rows, whose zone lies before row 1.
  Image image(40, 3);
  image.Fill(Rgb(kShadow, kShadow, kShadow));
  for (int x = 34; x < 40; ++x) image.SetPixel(x, 0, kWhite);
  for (int x = 0; x < 2; ++x) image.SetPixel(x, 1, kWhite);
  const Image before = image;
  FishEyeScratch scratch;
  FishEyeAttenuate(image, {}, scratch);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(image.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
}

TEST(FishEye, AZoneAtTheRowStartTakesColumnZeroAsBackground) {
  Image image = StarRows(60, 5, 6);
  // The star at columns 2..6: the left zone is cut to columns 0..1.
  image.Fill(Rgb(kShadow, kShadow, kShadow));
  image.SetPixel(0, 0, Rgb(40, 40, 40));
  for (int x = 2; x < 7; ++x) image.SetPixel(x, 0, Rgb(kStar, kStar, kStar));
  FishEyeScratch scratch;
  FishEyeAttenuate(image, {}, scratch);
  EXPECT_EQ(image.Pixel(0, 0).r, RampAt(1, 5, 2.5, 40, kStar));
  EXPECT_EQ(image.Pixel(1, 0).r, RampAt(2, 5, 2.5, 40, kStar));
}

}  // namespace
}  // namespace orniva
