// Curve flattening and freehand curve fitting on realistic input.
//
// The stroke is what the pencil tool records: mouse positions in whole
// pixels (20 twips), 2,000 samples of a looping hand-drawn path. The fit
// runs with the pencil's default smoothing (50 twips, tolerance 2500 square
// twips), a tighter one (20 twips) and smoothing 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/values/bezier.h"
#include "base/values/double_point_array.h"

namespace {

std::vector<CDoublePoint> FreehandStroke(int n) {
  std::vector<CDoublePoint> pts;
  pts.reserve(size_t(n));
  for (int i = 0; pts.size() < size_t(n); ++i) {
    double t = i * 0.004;
    // Loops and wobbles of a hand: two slow sweeps and a faster tremor.
    double x = 3000 * std::sin(t) + 1200 * std::sin(2.7 * t + 0.4) + 60 * std::sin(23 * t);
    double y = 2000 * std::cos(1.3 * t) + 900 * std::sin(3.1 * t) + 60 * std::cos(19 * t);
    CDoublePoint p = (CDoublePoint(x, y) / 20.0).Round() * 20.0;  // whole pixels
    if (pts.empty() || pts.back() != p) pts.push_back(p);
  }
  return pts;
}

// An outline of cubics such as a glyph or an imported drawing gives: 400
// arcs of varied size and bend.
std::vector<CDoublePointArray> CubicOutline() {
  std::vector<CDoublePointArray> curves;
  CDoublePoint at(0, 0);
  for (int i = 0; i < 400; ++i) {
    double a = i * 0.7, r = 200 + 1800 * (0.5 + 0.5 * std::sin(i * 1.3));
    CDoublePoint end = at + CDoublePoint(r * std::cos(a), r * std::sin(a));
    CDoublePoint bend(-(end - at).y * 0.4, (end - at).x * 0.4);
    curves.push_back(CDoublePointArray{at, at + (end - at) / 3.0 + bend, at + (end - at) * (2.0 / 3) + bend, end});
    at = end;
  }
  return curves;
}

void BM_FlattenOutline(benchmark::State& state) {
  const double tol = double(state.range(0)) / 10;
  std::vector<CDoublePointArray> curves = CubicOutline();
  size_t points = 0;
  CDoublePointArray out;  // reused, as a caller flattening many outlines would
  for (auto _ : state) {
    out.RemoveAll();
    for (const auto& c : curves) c.Flatten(out, tol);
    points = size_t(out.GetSize());
    benchmark::DoNotOptimize(out.GetData());
  }
  state.counters["curves"] = double(curves.size());
  state.counters["points"] = double(points);
  state.counters["curves/s"] = benchmark::Counter(double(curves.size()), benchmark::Counter::kIsIterationInvariantRate);
}
// Tolerances of 0.5, 5 (the length of motion paths) and 20 twips.
BENCHMARK(BM_FlattenOutline)->Arg(5)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FlattenWithParameters(benchmark::State& state) {
  std::vector<CDoublePointArray> curves = CubicOutline();
  for (auto _ : state) {
    for (const auto& c : curves) {
      CDoublePointArray out;
      std::vector<double> params;
      c.Flatten(out, 5.0, &params);
      benchmark::DoNotOptimize(params.data());
    }
  }
  state.counters["curves/s"] = benchmark::Counter(double(curves.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FlattenWithParameters)->Unit(benchmark::kMicrosecond);

void BM_FitFreehandStroke(benchmark::State& state) {
  const double tol = double(state.range(0));
  std::vector<CDoublePoint> stroke = FreehandStroke(2000);
  size_t inserted = 0;
  for (auto _ : state) {
    std::vector<CPoint> out;
    std::vector<BYTE> flags;
    inserted = size_t(FitCurve(stroke.data(), int(stroke.size()), out, flags, 0, tol));
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["input"] = double(stroke.size());
  state.counters["output"] = double(inserted);
}
// Smoothing 50 (the default), 20 and 0, squared.
BENCHMARK(BM_FitFreehandStroke)->Arg(2500)->Arg(400)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_NearestPointOnCubic(benchmark::State& state) {
  std::vector<CDoublePointArray> curves = CubicOutline();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& c : curves) sum += c.DistanceToCurve(c[1]);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["queries/s"] = benchmark::Counter(double(curves.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_NearestPointOnCubic)->Unit(benchmark::kMicrosecond);

}  // namespace
