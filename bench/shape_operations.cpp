// Shape operations: triangulation of a 10,000-edge outline (goal: 50 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/cdt.h"

namespace {

// A wobbly star outline of `edges` vertices inside +-30000 twips.
std::vector<CPoint> StarOutline(int edges) {
  std::vector<CPoint> pts;
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < edges; ++i) {
    const double a = 2 * pi * i / edges;
    const double r = (i % 2 ? 20000 : 28000) + 1500 * std::sin(a * 37);
    pts.push_back(CPoint(LONG(std::lround(r * std::cos(a))), LONG(std::lround(r * std::sin(a)))));
  }
  return pts;
}

void BM_TriangulateOutline(benchmark::State& state) {
  const std::vector<CPoint> outline = StarOutline(int(state.range(0)));
  for (auto _ : state) {
    CCDT cdt;
    for (size_t i = 0; i < outline.size(); ++i)
      cdt.InsertConstraint(outline[i], outline[(i + 1) % outline.size()], 0, 1, 0, 0, nullptr);
    cdt.ClassifyRegions();
    benchmark::DoNotOptimize(cdt.GetCellCount());
  }
}
BENCHMARK(BM_TriangulateOutline)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
