// Motion detection and the fish-eye attenuation on 1024 x 768 frames, as
// the pipeline runs them once per frame of the image camera.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "processing/fish_eye.h"
#include "processing/motion_detection.h"

namespace orniva {
namespace {

constexpr int kW = 1024, kH = 768;

// A noisy sky with stars, each in a dark ring (the ears) on its row.
Image StarField(uint32_t seed, int shift) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(20, 40);
  Image image(kW, kH);
  for (int y = 0; y < kH; ++y) {
    uint8_t* row = image.ScanLine(y);
    for (int i = 0; i < 3 * kW; ++i) row[i] = static_cast<uint8_t>(noise(random));
  }
  std::uniform_int_distribution<int> px(8, kW - 9), py(8, kH - 9), radius(1, 4);
  for (int s = 0; s < 600; ++s) {
    const int cx = px(random) + shift, cy = py(random), r = radius(random);
    for (int y = cy - r - 2; y <= cy + r + 2; ++y)
      for (int x = cx - r - 4; x <= cx + r + 4; ++x) {
        if (!image.Contains(x, y)) continue;
        const double d = std::hypot(x - cx, y - cy);
        const uint8_t v = d <= r ? 230 : 5;
        image.SetPixel(x, y, Rgb(v, v, v));
      }
  }
  return image;
}

void BM_DetectMotion(benchmark::State& state) {
  const Image reference = StarField(1, 0);
  const Image frame = StarField(1, 3);  // the field moved by 3 pixels
  for (auto _ : state) {
    MotionResult r = DetectMotion(frame, reference, 10, 50);
    benchmark::DoNotOptimize(r);
  }
  state.counters["difference"] = DetectMotion(frame, reference, 10, 50).difference;
}
BENCHMARK(BM_DetectMotion)->Unit(benchmark::kMillisecond);

void BM_FishEyeAttenuate(benchmark::State& state) {
  const Image field = StarField(2, 0);
  Image picture = field;
  FishEyeScratch scratch;
  for (auto _ : state) {
    state.PauseTiming();
    picture.Assign(field);
    state.ResumeTiming();
    FishEyeAttenuate(picture, {}, scratch);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FishEyeAttenuate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orniva
