// One guiding decision: a measured error turned into the pulses of each
// axis, with and without separate axes.
#include <benchmark/benchmark.h>

#include "telescope/guide_kernels.h"

namespace orniva {
namespace {

void BM_GuideDecision(benchmark::State& bm) {
  GuideSettings s;
  s.orientation = 30;
  s.scale = 0.58;
  s.separateAxes = bm.range(0) != 0;
  int turn = 1;
  int i = 0;
  for (auto _ : bm) {
    const int dx = (i * 7) % 23 - 11, dy = (i * 5) % 17 - 8;
    ++i;
    GuideDecision d = DecideGuideCorrection(dx, dy, s, turn);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_GuideDecision)->Arg(0)->Arg(1);

}  // namespace
}  // namespace orniva
