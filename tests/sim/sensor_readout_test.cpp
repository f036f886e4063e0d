#include "sim/sensor_readout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace orniva {
namespace {

// A sensor of width × height with the light of a few stars (some well past
// saturation at any gain), an even sky, vignetting and hot pixels.
struct Field {
  int width, height;
  std::vector<float> light, transmission;
  std::vector<size_t> hot;

  Field(int w, int h, uint64_t seed) : width(w), height(h) {
    light.assign(static_cast<size_t>(w) * h, 0.0f);
    transmission.assign(light.size(), 1.0f);
    SimRandom random(seed);
    for (int star = 0; star < 12; ++star) {
      const double cx = random.Uniform() * w, cy = random.Uniform() * h;
      const double peak = 5 * std::pow(10.0, 4 * random.Uniform());
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
          if (r2 < 100) light[static_cast<size_t>(y) * w + x] += float(peak * std::exp(-r2 / 4));
        }
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        transmission[static_cast<size_t>(y) * w + x] =
            float(1 - 0.3 * ((x - w / 2.0) * (x - w / 2.0) + (y - h / 2.0) * (y - h / 2.0)) /
                          (w * w / 4.0 + h * h / 4.0));
    for (int i = 0; i < 9; ++i)
      hot.push_back(static_cast<size_t>(random.Uniform() * static_cast<double>(light.size())));
    hot.push_back(hot.front());  // two hot pixels drawn at one place
    std::sort(hot.begin(), hot.end());
  }
};

struct ReadoutCase {
  std::string name;
  int width, height;
  double sky, dark, readNoise, gain;
  bool photonNoise;
  int normalsTaken;  // deviates drawn from the frame's stream before the pixels
  double trust;
};

class ReadoutEquality : public ::testing::TestWithParam<ReadoutCase> {};

// The fast readout gives the reference's frame to the byte, whatever decides
// which pixels draw a deviate and wherever the stream stands; a wide trust
// interval sends many pixels through the exact step.
TEST_P(ReadoutEquality, FastReadoutGivesTheReferenceFrame) {
  const ReadoutCase& c = GetParam();
  const Field field(c.width, c.height, 7);
  SensorReadout s;
  s.light = field.light.data();
  s.transmission = field.transmission.data();
  s.sky = c.sky;
  s.dark = c.dark;
  s.hotDark = c.dark * 400;
  s.hot = &field.hot;
  s.photonNoise = c.photonNoise;
  s.readVariance = c.readNoise * c.readNoise;
  s.gain = c.gain;
  for (uint64_t time : {40u, 1234567u}) {
    SimRandom random(time * 0x9E3779B97F4A7C15ULL);
    for (int i = 0; i < c.normalsTaken; ++i) random.Normal();
    Image fast(c.width, c.height), reference(c.width, c.height);
    ReadOutSensor(s, random.Normals(), c.width, c.height, fast, c.trust);
    ReadOutSensorReference(s, random.Normals(), c.width, c.height, reference);
    for (int y = 0; y < c.height; ++y)
      ASSERT_TRUE(
          std::equal(fast.ScanLine(y), fast.ScanLine(y) + 3 * c.width, reference.ScanLine(y)))
          << "row " << y << " time " << time;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sensors, ReadoutEquality,
    ::testing::Values(ReadoutCase{"Ordinary", 1024, 24, 2.4, 0.08, 2.0, 1.0, true, 2, kNormalTrust},
                      ReadoutCase{"HighGainClips", 333, 41, 60, 2, 2.0, 8.0, true, 2, kNormalTrust},
                      ReadoutCase{"ShotNoiseOnly", 257, 30, 0, 0, 0, 1.0, true, 0, kNormalTrust},
                      ReadoutCase{"NoNoise", 64, 9, 3.3, 0.5, 0, 2.5, false, 0, kNormalTrust},
                      ReadoutCase{"ReadNoiseOnly", 101, 17, 0, 0, 3.0, 1.0, false, 1, kNormalTrust},
                      ReadoutCase{"PendingSpare", 1023, 7, 10, 1, 2.0, 1.0, true, 3, kNormalTrust},
                      ReadoutCase{"WideTrust", 640, 20, 20, 1, 2.0, 1.5, true, 2, 0.05},
                      ReadoutCase{"WideTrustSparseNoise", 200, 20, 0, 0, 0, 3.0, true, 1, 0.05}),
    [](const ::testing::TestParamInfo<ReadoutCase>& info) { return info.param.name; });

// The polynomial deviates stay a hundred times inside the trust interval
// around the library's: many pairs from two streams, against SimRandom itself.
TEST(FastNormals, AgreeWithSimRandomFarInsideTheTrust) {
  for (uint64_t state : {1ull, 0xDEADBEEFCAFEF00Dull}) {
    constexpr int kPairs = 1 << 16;
    std::vector<double> c(kPairs), s(kPairs), r(kPairs);
    FastNormalPairs(state, 5, kPairs, c.data(), s.data(), r.data());
    SimRandom random(state + 10 * 0x9E3779B97F4A7C15ULL);
    double worst = 0;
    for (int i = 0; i < kPairs; ++i) {
      const double ec = random.Normal(), es = random.Normal();
      const double radius = std::hypot(ec, es);
      worst = std::max({worst, std::abs(c[i] - ec) / radius, std::abs(s[i] - es) / radius,
                        std::abs(r[i] - radius) / radius});
    }
    EXPECT_LT(worst, kNormalTrust / 100) << state;
  }
}

}  // namespace
}  // namespace orniva
