// The sky chart's redraw over the full catalogues with every label, and the
// object search, as the search window and the hand pad run it.
#include <benchmark/benchmark.h>

#include <string>

#include "sky/catalogues.h"
#include "sky/chart_drawing.h"
#include "sky/object_search.h"

namespace orniva {
namespace {

const Catalogues& FullCatalogues() {
  static const Catalogues c = [] {
    Catalogues out;
    out.LoadCatalogues(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs");
    return out;
  }();
  return c;
}

// A redraw of a 1024 x 768 chart centred on Vega with the default
// preferences (every group shown, every label, grid and constellation
// lines), at a field width in degrees.
void ChartRedraw(benchmark::State& state, double fieldDegrees) {
  const Catalogues& c = FullCatalogues();
  ChartRenderer renderer;
  Image image(1024, 768);
  const ChartStyle style;
  ChartMarks marks;
  marks.mosaic.sampling = 1.2;
  const ChartProjection p(4.8736, 0.6769, fieldDegrees * 3.14159265358979 / 180, 1024, 768);
  for (auto _ : state) {
    renderer.Draw(image, p, c, style, marks);
    benchmark::DoNotOptimize(image.Bits());
  }
}
void BM_ChartRedrawWidestField(benchmark::State& state) {
  ChartRedraw(state, 120);
}
BENCHMARK(BM_ChartRedrawWidestField)->Unit(benchmark::kMillisecond);
void BM_ChartRedraw10Degrees(benchmark::State& state) {
  ChartRedraw(state, 10);
}
BENCHMARK(BM_ChartRedraw10Degrees)->Unit(benchmark::kMillisecond);

// The worst cases: a name found near the end of the table, one not found,
// an SAO number near the end.
void BM_SearchDeepSkyLate(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FindDeepSkyObject(FullCatalogues(), "M45"));
}
BENCHMARK(BM_SearchDeepSkyLate)->Unit(benchmark::kMicrosecond);

void BM_SearchDeepSkyMissing(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FindDeepSkyObject(FullCatalogues(), "NGC 99999"));
}
BENCHMARK(BM_SearchDeepSkyMissing)->Unit(benchmark::kMicrosecond);

void BM_SearchSaoMissing(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FindSaoStar(FullCatalogues(), "SAO 999999"));
}
BENCHMARK(BM_SearchSaoMissing)->Unit(benchmark::kMicrosecond);

void BM_SearchPopularStarMissing(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FindPopularStar(FullCatalogues(), "zzz"));
}
BENCHMARK(BM_SearchPopularStarMissing)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orniva
