// The kernels of automatic selection and the focus aid: the JPEG size of a
// zone, the measurement ring, the trend rule and the bar graph.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "acquisition/jpeg_file.h"
#include "processing/focus_kernels.h"
#include "processing/zone_jpeg_meter.h"

namespace orniva {
namespace {

// A detailed picture: stripes and a ramp, different in every zone.
Image Detailed(int w, int h) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t v = static_cast<uint8_t>(((x / 3 + y / 5) % 2) * 120 + (x * y) % 97);
      image.SetPixel(x, y, Bgr{v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(x)});
    }
  return image;
}

TEST(ZoneJpegMeter, MeasuresTheZoneAloneAsItsJpegFileSize) {
  Image frame = Detailed(1024, 768);
  const Rect zone{100, 60, 420, 300};
  Image crop(zone.Width(), zone.Height());
  crop.CopyRect(frame, zone, 0, 0);
  std::vector<uint8_t> file;
  ASSERT_TRUE(EncodeJpeg(crop, 31, file));
  ZoneJpegMeter meter;
  EXPECT_EQ(meter.Measure(frame, zone, 31), static_cast<int64_t>(file.size()));
  // Pixels outside the zone (stale parts of the zone image) do not count.
  frame.FillRect({0, 0, 1024, 60}, kBlack);
  frame.FillRect({420, 0, 1024, 768}, Bgr{255, 255, 255});
  EXPECT_EQ(meter.Measure(frame, zone, 31), static_cast<int64_t>(file.size()));
  // A zone reaching past the image is clipped; an empty one measures 0.
  EXPECT_EQ(meter.Measure(frame, {-50, -50, 0, 0}, 31), 0);
  EXPECT_GT(meter.Measure(frame, {1000, 700, 1100, 800}, 31), 0);
}

TEST(ZoneJpegMeter, SharperZoneMeasuresLarger) {
  const Image sharp = Detailed(320, 240);
  Image blurred(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const Bgr p = sharp.Pixel(std::clamp(x + dx, 0, 319), std::clamp(y + dy, 0, 239));
          sum[0] += p.b, sum[1] += p.g, sum[2] += p.r;
        }
      blurred.SetPixel(x, y,
                       Bgr{static_cast<uint8_t>(sum[0] / 25), static_cast<uint8_t>(sum[1] / 25),
                           static_cast<uint8_t>(sum[2] / 25)});
    }
  ZoneJpegMeter meter;
  const Rect all{0, 0, 320, 240};
  EXPECT_GT(meter.Measure(sharp, all, 31), meter.Measure(blurred, all, 31) * 3 / 2);
}

TEST(QualityRing, MeanOfTheNewestSlotsWithEmptySlotsAsZero) {
  QualityRing ring;
  for (int i = 1; i <= 9; ++i) ring.Add(10, i);
  EXPECT_FALSE(ring.Full());
  EXPECT_DOUBLE_EQ(ring.Mean(10), 45.0 / 10);  // the empty slot counts as 0
  EXPECT_DOUBLE_EQ(ring.Mean(9), 45.0 / 9);
  ring.Add(10, 10);
  EXPECT_TRUE(ring.Full());
  EXPECT_EQ(ring.Head(), 10);
  ring.Add(10, 11);  // wraps to slot 1
  EXPECT_EQ(ring.Head(), 1);
  EXPECT_DOUBLE_EQ(ring.Mean(10), 65.0 / 10);  // 2..11
  EXPECT_DOUBLE_EQ(ring.Mean(9), 63.0 / 9);    // 3..11
  // A new depth starts afresh.
  ring.Add(5, 100);
  EXPECT_EQ(ring.Head(), 1);
  EXPECT_FALSE(ring.Full());
  EXPECT_DOUBLE_EQ(ring.Mean(5), 20);
}

TEST(QualityRing, StaysExactOverLongRuns) {
  QualityRing ring;
  // Values of very different sizes: a running sum would keep rounding
  // errors; the mean of the newest values must be exact.
  for (int i = 0; i < 100000; ++i) ring.Add(10, (i % 2) ? 1e12 : 0.1);
  for (int i = 0; i < 10; ++i) ring.Add(10, 0.1);
  EXPECT_DOUBLE_EQ(ring.Mean(10), 0.1);
}

struct TrendCase {
  std::string name;
  double previous, current, best, worst;
  bool higherIsBetter;
  Trend expected;
};

class TrendRule : public ::testing::TestWithParam<TrendCase> {};

TEST_P(TrendRule, GivesTheLampAndTheClip) {
  const TrendCase& c = GetParam();
  EXPECT_EQ(TrendOf(c.previous, c.current, c.best, c.worst, 0.01, 0.01, c.higherIsBetter),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrendRule,
    ::testing::Values(
        // 4.0 × 0.01 = 0.04 ≥ 0.03: at the best.
        TrendCase{"FwhmWithinPrecisionOfBest", 5, 4.03, 4.0, 9, false, Trend::Top},
        TrendCase{"FwhmJustOutsidePrecision", 4.2, 4.05, 4.0, 9, false, Trend::Better},
        TrendCase{"FwhmFalling", 6, 5, 4, 9, false, Trend::Better},
        TrendCase{"FwhmRising", 5, 6, 4, 9, false, Trend::Worse},
        TrendCase{"FwhmChangeWithinSensitivity", 5, 5.04, 4, 9, false, Trend::None},
        TrendCase{"SizeRising", 9000, 9500, 10000, 5000, true, Trend::Better},
        TrendCase{"SizeFalling", 9500, 9000, 10000, 5000, true, Trend::Worse},
        TrendCase{"SizeWithinSensitivity", 9000, 9040, 10000, 5000, true, Trend::None},
        TrendCase{"SizeAtBest", 9000, 9950, 10000, 5000, true, Trend::Top}),
    [](const ::testing::TestParamInfo<TrendCase>& info) { return info.param.name; });

TEST(TrendRule, ClipsByTheirLanguageKeys) {
  EXPECT_STREQ(TrendClip(Trend::Top), "TOP");
  EXPECT_STREQ(TrendClip(Trend::Better), "OUI");
  EXPECT_STREQ(TrendClip(Trend::Worse), "NON");
  EXPECT_STREQ(TrendClip(Trend::None), "");
}

TEST(FocusGraph, BarsReachTheTopAtTheBestAndStayInsideThePicture) {
  // Contrast (higher better), best 10000, worst 5000.
  EXPECT_EQ(FocusGraph::BarHeight(10000, 10000, 5000, true), 128);
  EXPECT_EQ(FocusGraph::BarHeight(5000, 10000, 5000, true), 0);
  EXPECT_EQ(FocusGraph::BarHeight(7500, 10000, 5000, true), 64);
  // FWHM (lower better), best 4, worst 8.
  EXPECT_EQ(FocusGraph::BarHeight(4, 4, 8, false), 128);
  EXPECT_EQ(FocusGraph::BarHeight(6, 4, 8, false), 64);
  // Before the ring fills the marks are 99999 / 0: every bar is clipped.
  for (double v : {0.0, 3.0, 50.0, 200000.0}) {
    const int h = FocusGraph::BarHeight(v, 99999, 0, false);
    EXPECT_GE(h, 0);
    EXPECT_LE(h, 128);
    const int c = FocusGraph::BarHeight(v * 1000, 0, 99999, true);
    EXPECT_GE(c, 0);
    EXPECT_LE(c, 128);
  }
  FocusGraph graph;
  graph.Push(6, kLampOrange);
  Image picture(1, 1);
  graph.Draw(picture, 4, 8, false);
  ASSERT_EQ(picture.Width(), 128);
  EXPECT_EQ(picture.Pixel(127, 127), kLampOrange);
  EXPECT_EQ(picture.Pixel(127, 63), kBlack);
  EXPECT_EQ(picture.Pixel(127, 64), kLampOrange);
  EXPECT_EQ(picture.Pixel(126, 127), kBlack);  // no entry there yet
}

}  // namespace
}  // namespace orniva
