#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>

#include "processing/compose.h"
#include "processing/curve.h"

namespace orniva {
namespace {

// The fast compositor against the step-by-step reference, on random frames,
// darks and flats, through every mode.
class Equality : public ::testing::Test {
 protected:
  std::mt19937 rng{12345};
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  void RandomImage(Image& img) {
    for (int y = 0; y < img.Height(); ++y) {
      uint8_t* p = img.ScanLine(y);
      for (int x = 0; x < 3 * img.Width(); ++x) p[x] = static_cast<uint8_t>(Uniform(0, 255));
    }
  }
  void RandomCells(CellBuffer& buf, int hi) {
    for (int j = 0; j < 60; ++j)
      for (int i = 0; i < 90; ++i)
        buf.SetCell(i, j, {Uniform(0, hi), Uniform(0, hi), Uniform(0, hi)});
  }
};

TEST_F(Equality, FastPathMatchesTheReferenceInEveryMode) {
  Image zone(100, 80);
  const Rect rect{7, 5, 7 + 79, 5 + 57};  // odd sizes: partly covered binned cells
  CurvePoints points;
  points.positions = {255, 200, 300, 255, 100, 255, 400, 255, 255};
  points.enabled[5] = false;
  const CurveTable curve = BuildCurve(points).table;

  auto fast = std::make_unique<ComposeState>();
  // The loop ring's bitmaps: same sizes and bytes.
  auto sameRing = [](const ComposeState& a, const ComposeState& b) {
    if (a.ring.size() != b.ring.size()) return false;
    for (size_t k = 0; k < a.ring.size(); ++k) {
      const Image &x = a.ring[k], &y = b.ring[k];
      if (x.Width() != y.Width() || x.Height() != y.Height()) return false;
      for (int row = 0; row < x.Height(); ++row)
        if (std::memcmp(x.ScanLine(row), y.ScanLine(row), 3 * x.Width()) != 0) return false;
    }
    return true;
  };
  for (int binning : {1, 2}) {
    for (int mode = 0; mode < 4; ++mode) {    // unique, loop, dark, flat
      for (int dark = 0; dark < 4; ++dark) {  // none, subtraction, hot R=1, hot R=2
        for (int flat = 0; flat < 2; ++flat) {
          for (int levels = 0; levels < 3; ++levels) {  // colour+curve, grey, auto
            ComposeSettings s;
            s.binning = binning;
            s.loopMode = mode == 1;
            s.frameLimit = mode == 1 ? Uniform(0, 3) : Uniform(0, 6);
            s.darkPower = dark == 0 ? 0 : Uniform(1, 100);
            s.darkHotPixels = dark >= 2;
            s.darkRadius = dark == 3 ? 2 : 1;
            s.flatActive = flat == 1;
            s.low = Uniform(0, 3000);
            s.high = Uniform(0, 9000);
            s.curve = levels == 0 ? &curve : nullptr;
            s.grey = levels == 1;
            s.red = Uniform(0, 3) != 0;
            s.green = Uniform(0, 3) != 0;
            s.blue = Uniform(0, 3) != 0;
            s.autoLevels = levels == 2;
            s.kLow = 0.8;
            s.kHigh = 1.3;
            const int target = mode >= 2 ? mode - 1 : 0;

            auto ref = std::make_unique<ComposeState>();
            RandomCells(ref->cells[0], Uniform(0, 1) ? 65535 : 3000);
            RandomCells(ref->cells[1], Uniform(0, 1) ? 65535 : 2000);
            RandomCells(ref->cells[2], 65535);
            ref->cells[2].SetCell(3, 3, {0, 1, 2});
            ref->count = {Uniform(0, 40), Uniform(0, 5), Uniform(0, 9)};
            ref->flatMean = {Uniform(0, 40000) / 7.0, Uniform(0, 40000) / 3.0, 128.0};
            if (s.loopMode) {
              ref->ring.assign(s.frameLimit + 1, Image(100, 81));
              for (Image& img : ref->ring) RandomImage(img);
              ref->ringFill = Uniform(0, s.frameLimit);
              ref->ringHead = Uniform(0, s.frameLimit + 1);
            }
            *fast = *ref;

            for (int step = 0; step < 4; ++step) {
              RandomImage(zone);
              ComposeCall call{target, step != 2, step == 3 && mode == 0, step != 1};
              Image outRef(45, 30), outFast(45, 30);  // smaller than the zone: clipped
              const ComposeOutcome a = ComposeResultReference(*ref, s, zone, rect, call, outRef);
              const ComposeOutcome b = ComposeResult(*fast, s, zone, rect, call, outFast);
              SCOPED_TRACE(testing::Message()
                           << "binning " << binning << " mode " << mode << " dark " << dark
                           << " flat " << flat << " levels " << levels << " step " << step);
              for (int k = 0; k < 3; ++k) ASSERT_TRUE(ref->cells[k] == fast->cells[k]) << k;
              ASSERT_EQ(ref->count, fast->count);
              ASSERT_EQ(ref->cellMin, fast->cellMin);
              ASSERT_EQ(ref->cellMax, fast->cellMax);
              ASSERT_EQ(ref->ringFill, fast->ringFill);
              ASSERT_EQ(ref->ringHead, fast->ringHead);
              ASSERT_EQ(ref->ringTail, fast->ringTail);
              ASSERT_TRUE(sameRing(*ref, *fast));
              ASSERT_EQ(a.limitReached, b.limitReached);
              ASSERT_EQ(a.shownCount, b.shownCount);
              ASSERT_EQ(a.low, b.low);
              ASSERT_EQ(a.high, b.high);
              ASSERT_EQ(a.highBoundMax, b.highBoundMax);
              if (call.render) {
                for (int y = 0; y < 30; ++y)
                  for (int x = 0; x < 45; ++x)
                    ASSERT_EQ(outRef.Pixel(x, y), outFast.Pixel(x, y)) << x << "," << y;
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace orniva

namespace orniva {
namespace {

// Every sum 0..65535 once, through dark subtraction and flat division with
// awkward factors: the rounding of each product must match exactly.
TEST(EqualityExhaustive, EverySumThroughDarkAndFlat) {
  std::mt19937 rng(99);
  auto ref = std::make_unique<ComposeState>();
  for (int j = 0; j < 256; ++j) {
    for (int i = 0; i < 86; ++i) {
      const int base = (j * 86 + i) * 3;
      auto v = [&](int k) { return (base + k) % 65536; };
      ref->cells[0].SetCell(i, j, {v(0), v(1), v(2)});
      ref->cells[1].SetCell(i, j, {int(rng() % 65536), int(rng() % 3000), int(rng() % 7)});
      ref->cells[2].SetCell(i, j, {int(rng() % 65536), int(rng() % 3), int(1000 + rng() % 9)});
    }
  }
  ref->count = {37, 11, 5};
  ref->flatMean = {12345.678, 1.0 / 3.0, 1003.1};
  auto fast = std::make_unique<ComposeState>(*ref);
  // Rendering the composite as it is, then with a black frame added (which
  // leaves the sums and takes the one-sweep row where there is one).
  for (const bool addFrame : {false, true}) {
    SCOPED_TRACE(addFrame ? "frame added" : "composite rendered");
    ComposeSettings s;
    s.darkPower = 73;
    s.flatActive = true;
    s.low = 0;
    s.high = 65535;
    Image zone(86, 256), outRef(86, 256), outFast(86, 256);
    const Rect rect{0, 0, 86, 256};
    ComposeResultReference(*ref, s, zone, rect, {0, addFrame, false, true}, outRef);
    ComposeResult(*fast, s, zone, rect, {0, addFrame, false, true}, outFast);
    EXPECT_EQ(ref->cellMin, fast->cellMin);
    EXPECT_EQ(ref->cellMax, fast->cellMax);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 86; ++x) ASSERT_EQ(outRef.Pixel(x, y), outFast.Pixel(x, y));
    // The corrected values themselves, as the fast path keeps them with
    // "Seuils Auto" on.
    s.autoLevels = true;
    ComposeResultReference(*ref, s, zone, rect, {0, addFrame, false, true}, outRef);
    ComposeResult(*fast, s, zone, rect, {0, addFrame, false, true}, outFast);
    for (int j = 0; j < 256; ++j)
      for (int i = 0; i < 86; ++i)
        ASSERT_EQ(ref->result.Cell(i, j), fast->result.Cell(i, j)) << i << "," << j;
  }
}

// Every dark sum 0..65535 once, subtracted from full sums, with factors
// D x r whose products land on whole numbers: there the doubles give the
// whole number itself, or just above or below it, and the rule's rounding
// follows (0.4 x 0.7 gives exactly 7 at d = 25, whose subtrahend is 6).
struct DarkCase {
  const char* name;
  int power;   // T: D = T x 0.01
  int frames;  // r = frames / dark frames
  int darkFrames;
  int darkTop = 65535;  // dark sums 0..darkTop, each at least once
};
void PrintTo(const DarkCase& c, std::ostream* os) {
  *os << c.name;
}

class EveryDarkSum : public ::testing::TestWithParam<DarkCase> {};

TEST_P(EveryDarkSum, SubtractsWhatTheRuleRoundsTo) {
  const DarkCase c = GetParam();
  auto ref = std::make_unique<ComposeState>();
  for (int j = 0; j < 256; ++j) {
    for (int i = 0; i < 86; ++i) {
      const int base = (j * 86 + i) * 3;
      ref->cells[0].SetCell(i, j, {65535, 65535, 65535});
      const int m = c.darkTop + 1;
      ref->cells[1].SetCell(i, j, {base % m, (base + 1) % m, (base + 2) % m});
    }
  }
  ref->count = {c.frames - 1, c.darkFrames, 0};  // the black frame added makes it frames
  auto fast = std::make_unique<ComposeState>(*ref);
  ComposeSettings s;
  s.darkPower = c.power;
  s.autoLevels = true;  // keeps the corrected values in the result buffer
  Image zone(86, 256), outRef(86, 256), outFast(86, 256);
  const Rect rect{0, 0, 86, 256};
  ComposeResultReference(*ref, s, zone, rect, {0, true, false, true}, outRef);
  ComposeResult(*fast, s, zone, rect, {0, true, false, true}, outFast);
  EXPECT_EQ(ref->cellMin, fast->cellMin);
  EXPECT_EQ(ref->cellMax, fast->cellMax);
  for (int j = 0; j < 256; ++j)
    for (int i = 0; i < 86; ++i)
      ASSERT_EQ(ref->result.Cell(i, j), fast->result.Cell(i, j)) << i << "," << j;
}

INSTANTIATE_TEST_SUITE_P(
    Factors, EveryDarkSum,
    ::testing::Values(DarkCase{"FourTenthsBySevenTenths", 40, 7, 10},
                      DarkCase{"FourTenthsByEighteenAndATenth", 40, 181, 10},
                      DarkCase{"WholeFactorOne", 50, 2, 1}, DarkCase{"FullPower", 100, 3, 3},
                      DarkCase{"ThreeTenthsByAThird", 30, 1, 3},
                      DarkCase{"AwkwardFactor", 73, 38, 11},
                      DarkCase{"EveryValueEmptied", 100, 65535, 1},
                      // Darks of a few thousand at most, the usual case.
                      DarkCase{"SmallDarksFourTenthsBySevenTenths", 40, 7, 10, 2047},
                      DarkCase{"SmallDarksWholeFactorOne", 50, 2, 1, 2047},
                      DarkCase{"SmallDarksAwkwardFactor", 73, 38, 11, 1500},
                      DarkCase{"SmallDarksSomeEmptied", 100, 40, 1, 2047}),
    [](const ::testing::TestParamInfo<DarkCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orniva

namespace orniva {
namespace {

// Every flat sum 0..65535 once per channel, with means that make exact
// quotients (a whole mean over its own value gives 1.0), repeating ones
// (1/3) and the sum over the frame of a real flat, against target sums that
// hit the rounding boundaries: the value itself, its complement and the
// flat's mean level. Each corrected value divides through its own quotient,
// so this covers every quotient the flat can make for these means. One fast
// state goes through every case: its quotients must follow the means.
TEST(EqualityExhaustive, EveryFlatSumThroughItsQuotient) {
  auto fast = std::make_unique<ComposeState>();
  const std::array<double, 3> meansSet[] = {
      {2200.0, 1.0 / 3.0, 65535.0}, {12345.678, 3000.0, 7.0 / 9.0}, {8734215.0 / 786432, 1.0, 0.0}};
  for (const auto& means : meansSet) {
    for (int pattern = 0; pattern < 3; ++pattern) {
      auto ref = std::make_unique<ComposeState>();
      for (int j = 0; j < 256; ++j) {
        for (int i = 0; i < 86; ++i) {
          const int base = (j * 86 + i) * 3;
          auto f = [&](int k) { return (base + k) % 65536; };
          auto v = [&](int k) {
            return pattern == 0 ? f(k) : (pattern == 1 ? 65535 - f(k) : (f(k) * 7919) % 65536);
          };
          ref->cells[0].SetCell(i, j, {v(0), v(1), v(2)});
          ref->cells[2].SetCell(i, j, {f(0), f(1), f(2)});
        }
      }
      ref->count = {1, 0, 1};
      ref->flatMean = means;
      fast->cells = ref->cells;
      fast->count = ref->count;
      fast->flatMean = means;
      ComposeSettings s;
      s.flatActive = true;
      s.autoLevels = true;  // keeps the corrected values in the result buffer
      Image zone(86, 256), outRef(86, 256), outFast(86, 256);
      const Rect rect{0, 0, 86, 256};
      // The composite rendered, then a black frame added (the one-sweep row).
      for (const bool addFrame : {false, true}) {
        ComposeResultReference(*ref, s, zone, rect, {0, addFrame, false, true}, outRef);
        ComposeResult(*fast, s, zone, rect, {0, addFrame, false, true}, outFast);
        SCOPED_TRACE(testing::Message()
                     << "means " << means[0] << " " << means[1] << " " << means[2] << " pattern "
                     << pattern << " frame added " << addFrame);
        for (int j = 0; j < 256; ++j)
          for (int i = 0; i < 86; ++i)
            ASSERT_EQ(ref->result.Cell(i, j), fast->result.Cell(i, j)) << i << "," << j;
      }
    }
  }
}

}  // namespace
}  // namespace orniva
