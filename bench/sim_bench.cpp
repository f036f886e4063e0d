// Rendering a simulated frame: the simulated camera must keep up with its
// stream rate (25 frames a second leaves 40 ms a frame for everything).
#include <benchmark/benchmark.h>

#include <string>

#include "sim/sensor_readout.h"
#include "sim/sky_model.h"
#include "sky/catalogues.h"

namespace orniva {
namespace {

const Catalogues& Loaded() {
  static Catalogues* c = [] {
    auto* loaded = new Catalogues;
    loaded->LoadCatalogues(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs");
    return loaded;
  }();
  return *c;
}

// Args: width, height, focal length (mm): Vega's field with every effect on.
void BM_RenderSimulatedFrame(benchmark::State& state) {
  SimOptics optics;
  optics.focal = static_cast<double>(state.range(2));
  SkyModel sky(Loaded(), SkyParameters{}, optics);
  const SimPointing vega{18 * 54000.0 + 36 * 900.0 + 56.3 * 15, 38 * 3600.0 + 47 * 60.0, 0};
  Image frame;
  int64_t t = 0;
  for (auto _ : state) {
    sky.Render(frame, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), vega,
               SimExposure{0.04, 1.0}, t += 40);
    benchmark::DoNotOptimize(frame.Bits());
  }
}
BENCHMARK(BM_RenderSimulatedFrame)
    ->Args({640, 480, 2000})
    ->Args({1024, 768, 2000})
    ->Args({1024, 768, 35})
    ->Unit(benchmark::kMillisecond);

// The last step of a frame alone, the fast readout against the reference one
// pixel at a time (the whole render before the fast readout): a 1024 × 768
// sensor with an even sky, the settings of the frame above.
void RunReadOut(benchmark::State& state, bool reference) {
  constexpr int kW = 1024, kH = 768;
  const std::vector<float> light(static_cast<size_t>(kW) * kH, 0.0f),
      transmission(light.size(), 0.9f);
  const std::vector<size_t> hot{1000, 200000, 500000};
  SensorReadout sensor;
  sensor.light = light.data();
  sensor.transmission = transmission.data();
  sensor.sky = 60 * 0.04;
  sensor.dark = 2 * 0.04;
  sensor.hotDark = sensor.dark * 400;
  sensor.hot = &hot;
  sensor.readVariance = 4;
  Image frame(kW, kH);
  uint64_t t = 0;
  for (auto _ : state) {
    SimRandom random(t += 40);
    if (reference) {
      ReadOutSensorReference(sensor, random.Normals(), kW, kH, frame);
    } else {
      ReadOutSensor(sensor, random.Normals(), kW, kH, frame);
    }
    benchmark::DoNotOptimize(frame.Bits());
  }
}
void BM_ReadOutSensor(benchmark::State& state) {
  RunReadOut(state, false);
}
void BM_ReadOutSensorReference(benchmark::State& state) {
  RunReadOut(state, true);
}
BENCHMARK(BM_ReadOutSensor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOutSensorReference)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orniva
