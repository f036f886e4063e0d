// The quality measure of automatic selection: the JPEG size of a display
// zone, against libturbojpeg's own compression of the same zone.
#include <benchmark/benchmark.h>

#include <vector>

#include "processing/zone_jpeg_meter.h"
#include "sim/sim_planet.h"

#ifdef ORNIVA_BENCH_TURBOJPEG
#include <turbojpeg.h>
#endif

namespace orniva {
namespace {

// A 1024 × 768 frame with the simulated planet in the middle and some
// noise, the zone a 320 × 240 rectangle around it.
const Image& Frame() {
  // The frame is built once, on the first call, and every benchmark measures the same pixels.
  static const Image frame = [] {
    SimPlanet planet;
    planet.visible = true;
    planet.radius = 100;
    std::vector<float> light(1024 * 768, 0.0f);
    AddPlanet(light, 1024, 768, planet, 511.5, 383.5, 1.2, 0.05);
    Image image(1024, 768);
    uint32_t noise = 12345;
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) {
        // A linear congruential step; shifting right by 29 keeps the top 3 bits, so each pixel
        // gets 0 to 7 of noise on top of the base level of 10.
        noise = noise * 1664525u + 1013904223u;
        const float v = light[y * 1024 + x] + 10 + static_cast<float>(noise >> 29);
        // The value is clamped before the cast, because converting a float above 255 to uint8_t is
        // undefined.
        const uint8_t level = static_cast<uint8_t>(v > 255 ? 255 : v);
        // The last channel is nine tenths of the level, so level 200 gives 180.
        image.SetPixel(x, y, Bgr{level, level, static_cast<uint8_t>(level * 9 / 10)});
      }
    return image;
  }();
  return frame;
}

// This is 320 pixels wide (672 - 352) and 240 high (504 - 264), centred on pixel (512, 384) of the
// frame.
constexpr Rect kZone{352, 264, 672, 504};
constexpr int kQuality = 31;  // 101 - the default fineness 70

void BM_SelectionMeasure(benchmark::State& state) {
  ZoneJpegMeter meter;
  const Image& frame = Frame();
  int64_t size = 0;
  // The size is assigned inside DoNotOptimize, so the last measurement survives to be reported as
  // the bytes counter.
  for (auto _ : state) benchmark::DoNotOptimize(size = meter.Measure(frame, kZone, kQuality));
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SelectionMeasure)->Unit(benchmark::kMillisecond);

// What measuring the whole 1024 × 768 zone image would cost.
void BM_SelectionMeasureWholeZoneImage(benchmark::State& state) {
  ZoneJpegMeter meter;
  const Image& frame = Frame();
  for (auto _ : state) benchmark::DoNotOptimize(meter.Measure(frame, {0, 0, 1024, 768}, kQuality));
}
BENCHMARK(BM_SelectionMeasureWholeZoneImage)->Unit(benchmark::kMillisecond);

#ifdef ORNIVA_BENCH_TURBOJPEG
void BM_TurboJpegCompress(benchmark::State& state) {
  const Image& frame = Frame();
  tjhandle handle = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // This points at the zone's top-left pixel, at 3 bytes per pixel; passing the frame's stride as
  // the pitch makes libturbojpeg read 320 pixels per row and then step to the next full 1024-pixel
  // row.
  const unsigned char* zone = frame.ScanLine(kZone.top) + 3 * kZone.left;
  for (auto _ : state) {
    // With out null and size 0, tjCompress2 allocates the output buffer itself and may reallocate
    // it on later calls; it is freed once, after the loop.
    tjCompress2(handle, zone, kZone.Width(), frame.Stride(), kZone.Height(), TJPF_BGR, &out, &size,
                TJSAMP_420, kQuality, 0);
    benchmark::DoNotOptimize(size);
  }
  state.counters["bytes"] = static_cast<double>(size);
  tjFree(out);
  tjDestroy(handle);
}
BENCHMARK(BM_TurboJpegCompress)->Unit(benchmark::kMillisecond);
#endif

void BM_PlanetRender(benchmark::State& state) {
  SimPlanet planet;
  planet.visible = true;
  planet.radius = 70;
  std::vector<float> light(640 * 480);
  for (auto _ : state) {
    AddPlanet(light, 640, 480, planet, 319.5, 239.5, 3.0, 0.1);
    benchmark::DoNotOptimize(light.data());
  }
}
BENCHMARK(BM_PlanetRender)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orniva
