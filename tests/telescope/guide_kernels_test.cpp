// The guiding correction's decision, the offset file and the lock-point
// shift, on the cases a guided night meets.
#include "telescope/guide_kernels.h"

#include <gtest/gtest.h>

#include "telescope/mount_kernels.h"

namespace orniva {
namespace {

constexpr AxisAction kNone{};
AxisAction Start(int d, double arcsec) {
  return {AxisAction::kStart, d, arcsec};
}
AxisAction Stop(int d) {
  return {AxisAction::kStop, d, 0};
}

struct Correction {
  const char* name;
  int dx, dy;
  double orientation;
  double theta;
  int cx, cy;
  AxisAction ra, dec;
  bool southAllowed = true;
};
void PrintTo(const Correction& c, std::ostream* os) {
  *os << c.name;
}

class Corrections : public ::testing::TestWithParam<Correction> {};

TEST_P(Corrections, TurnTheErrorIntoOneActionPerAxis) {
  const Correction& c = GetParam();
  GuideSettings s;
  s.orientation = c.orientation;
  s.scale = 2;
  s.deadBand = 2;
  s.south = c.southAllowed;
  int turn = 1;
  const GuideDecision d = DecideGuideCorrection(c.dx, c.dy, s, turn);
  EXPECT_NEAR(d.theta, c.theta, 1e-9);
  EXPECT_EQ(d.cx, c.cx);
  EXPECT_EQ(d.cy, c.cy);
  EXPECT_EQ(d.ra, c.ra);
  EXPECT_EQ(d.dec, c.dec);
  EXPECT_FALSE(d.stopAllFirst);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Corrections,
    ::testing::Values(
        // Along +x: West by 4 px x 2"/px; theta 0 lies outside both Dec sectors.
        Correction{"WestAlongX", 4, 0, 0, 0, 4, 0, Start(kWest, 8), kNone},
        Correction{"EastAlongMinusX", -5, 0, 0, 180, 5, 0, Start(kEast, 10), Stop(kSouth)},
        Correction{"SouthBelow", 0, 5, 0, 90, 0, 5, Stop(kWest), Start(kSouth, 10)},
        Correction{"NorthAbove", 0, -5, 0, 270, 0, 5, Stop(kEast), Start(kNorth, 10)},
        // Inside the dead band (2 px) both axes are stopped.
        Correction{"DeadBand", 2, -1, 10, 323.434948822922, 1, 1, Stop(kWest), Stop(kNorth)},
        Correction{"NoError", 0, 0, 0, 0, 0, 0, Stop(kWest), kNone},
        // A camera turned 30 degrees: an error along its x axis is mostly RA.
        Correction{"Turned30", 11, 0, 30, 330, 9, 5, Start(kWest, 18), Start(kNorth, 10)},
        Correction{"OrientationWraps", 0, 7, 120, 330, 6, 3, Start(kWest, 12), Start(kNorth, 6)},
        // "-Dec" unchecked: a star south of the lock point is not corrected
        // in Dec; the South motion is stopped instead.
        Correction{"SouthNotAllowed", 0, 7, 0, 90, 0, 7, Stop(kWest), Stop(kSouth), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GuideCorrection, SeparateAxesAlternateAfterAFullStop) {
  GuideSettings s;
  s.scale = 1;
  s.separateAxes = true;
  int turn = 2;
  std::vector<int> acted;
  for (int i = 0; i < 4; ++i) {
    const GuideDecision d = DecideGuideCorrection(6, 6, s, turn);
    EXPECT_TRUE(d.stopAllFirst);
    EXPECT_NE(d.ra.kind == AxisAction::kNone, d.dec.kind == AxisAction::kNone);
    acted.push_back(d.ra.kind != AxisAction::kNone ? 1 : 2);
  }
  EXPECT_EQ(acted, (std::vector<int>{1, 2, 1, 2}));
}

TEST(GuideCorrection, DisabledDirectionsStopInsteadOfStarting) {
  GuideSettings s;
  s.west = s.east = s.north = s.south = false;
  int turn = 1;
  for (auto [dx, dy] : {std::pair{9, 9}, std::pair{-9, -9}}) {
    const GuideDecision d = DecideGuideCorrection(dx, dy, s, turn);
    EXPECT_EQ(d.ra.kind, AxisAction::kStop);
    EXPECT_EQ(d.dec.kind, AxisAction::kStop);
  }
}

TEST(DisplacementAngle, CoversEveryQuadrant) {
  EXPECT_DOUBLE_EQ(DisplacementAngle(1, 1), 45);
  EXPECT_DOUBLE_EQ(DisplacementAngle(-1, 1), 135);
  EXPECT_DOUBLE_EQ(DisplacementAngle(-1, -1), 225);
  EXPECT_DOUBLE_EQ(DisplacementAngle(1, -1), 315);
  EXPECT_DOUBLE_EQ(NormalizeDegrees(-30), 330);
  EXPECT_DOUBLE_EQ(NormalizeDegrees(720), 0);
}

TEST(OffsetFile, KeepsThePairsAndSkipsTheRest) {
  const std::string text =
      "// offsets of a mosaic\r\n"
      "5,0\r\n"
      "0,5\r\n"
      "7\r\n"
      "3,\r\n"
      " -2 , x\r\n"
      "1,1 // comment\r\n"
      "-4,-6";
  EXPECT_EQ(ParseOffsetFile(text), (std::vector<IntPoint>{{5, 0}, {0, 5}, {-2, 0}, {-4, -6}}));
  EXPECT_TRUE(ParseOffsetFile("").empty());
  std::string many;
  for (int i = 0; i < 1500; ++i) many += std::to_string(i) + ",1\n";
  const auto pairs = ParseOffsetFile(many);
  ASSERT_EQ(pairs.size(), kMaxOffsets);
  EXPECT_EQ(pairs.back().x, 1023);
}

TEST(LockPointShift, StaysInsideTheFrame) {
  // A zone of 40 (half 20) in a 320 x 240 frame.
  EXPECT_EQ(ShiftedLockPoint({100, 100}, {5, -5}, 320, 240, 20), (IntPoint{105, 95}));
  EXPECT_EQ(ShiftedLockPoint({300, 20}, {50, -50}, 320, 240, 20), (IntPoint{299, 21}));
  EXPECT_EQ(ShiftedLockPoint({30, 200}, {-50, 50}, 320, 240, 20), (IntPoint{21, 219}));
  // A zone larger than the frame: the frame's middle.
  EXPECT_EQ(ShiftedLockPoint({10, 10}, {1, 1}, 30, 30, 20), (IntPoint{15, 15}));
}

TEST(GuideHistory, KeepsTheLastMinutesAndTheirRms) {
  GuideHistory h(60000);
  h.Add(0, 100, 100);  // falls out of the window
  for (int i = 1; i <= 100; ++i) h.Add(60000 + i * 100, i % 2 ? 3 : -3, 4);
  EXPECT_EQ(h.Samples().size(), 100u);
  EXPECT_DOUBLE_EQ(h.RmsRa(), 3);
  EXPECT_DOUBLE_EQ(h.RmsDec(), 4);
}

}  // namespace
}  // namespace orniva
