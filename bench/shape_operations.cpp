// Shape operations: triangulation of a 10,000-edge outline (goal: 50 ms);
// Break into Pieces of a 200-edge shape into 500 pieces (goal: 2 s); union
// of two 1,000-edge shapes (goal: 200 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/cdt.h"
#include "geometry/shape_core.h"
#include "geometry/shape_region.h"
#include "geometry/shape_with_style.h"
#include "base/values/color.h"
#include "platform/services.h"
#include "styles/fill_style.h"
#include "styles/line_style.h"

namespace {

// A wobbly star outline of `edges` vertices inside +-30000 twips.
std::vector<CPoint> StarOutline(int edges) {
  std::vector<CPoint> pts;
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < edges; ++i) {
    const double a = 2 * pi * i / edges;
    // Even vertices lie near 28000 and odd ones near 20000, each moved by at most 1500, so the
    // farthest reach is 29500. The angle only grows, so the outline goes round the centre once.
    const double r = (i % 2 ? 20000 : 28000) + 1500 * std::sin(a * 37);
    pts.push_back(CPoint(LONG(std::lround(r * std::cos(a))), LONG(std::lround(r * std::sin(a)))));
  }
  return pts;
}

void BM_TriangulateOutline(benchmark::State& state) {
  const std::vector<CPoint> outline = StarOutline(int(state.range(0)));
  for (auto _ : state) {
    CCDT cdt;
    // The modulo joins the last vertex back to the first; without it the outline would stay open
    // when the regions are classified.
    for (size_t i = 0; i < outline.size(); ++i)
      cdt.InsertConstraint(outline[i], outline[(i + 1) % outline.size()], 0, 1, 0, 0, nullptr);
    cdt.ClassifyRegions();
    benchmark::DoNotOptimize(cdt.GetCellCount());
  }
}
BENCHMARK(BM_TriangulateOutline)->Arg(10000)->Unit(benchmark::kMillisecond);

// A closed outline of `edges` edges around a wobbly circle, straight and
// cubic in turn, with a fill and a line.
std::unique_ptr<CShapeCore> MakeShape(int edges, unsigned seed, double cx = 20000, double cy = 20000) {
  auto core = std::make_unique<CShapeCore>();
  auto* part = new CShapeWithStyle;
  core->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(BYTE(seed), 80, 160, 255));
  part->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0, 255)), 20));
  // Unsigned arithmetic wraps, so a seed gives the same sequence, and the same shape, on every
  // run.
  unsigned state = seed * 2654435761u + 1;
  auto noise = [&state]() {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits give a value from -0.5 up to but not including 0.5, so 10000 + 2000 *
    // noise() stays between 9000 and 11000.
    return double(state >> 8) / double(1u << 24) - 0.5;
  };
  const double pi = 3.14159265358979323846;
  auto at = [&](int i, double r) {
    const double a = 2 * pi * i / edges;
    return CDoublePoint(cx + r * std::cos(a), cy + r * std::sin(a));
  };
  part->AddMoveTo(at(0, 10000).ToPoint());
  for (int i = 1; i <= edges; ++i) {
    // The last edge ends on the very point of the move, without noise, since a random radius there
    // would leave a gap.
    const CPoint end = i == edges ? at(0, 10000).ToPoint() : at(i, 10000 + 2000 * noise()).ToPoint();
    if (i % 2) {
      part->AddEdge(end, 1, 1, 0);
    } else {
      // The control points take the angles of the edge's two ends. Separate statements keep the
      // order of the noise() draws fixed.
      const CPoint c0 = at(i - 1, 11000 + 3000 * noise()).ToPoint();
      const CPoint c1 = at(i, 11000 + 3000 * noise()).ToPoint();
      part->AddCubicEdge(end, c0, c1, 1, 1, 0);
    }
  }
  return core;
}

// Range 0: random triangles, 1: random polygons, 2: regular grid 25 x 20.
void BM_BreakIntoPieces(benchmark::State& state) {
  ScopedServices<> quiet;
  const std::unique_ptr<CShapeCore> original = MakeShape(200, 7, 0, 0);
  const int way = int(state.range(0));
  for (auto _ : state) {
    // Breaking changes the shape, so each iteration starts from a new copy, and the copying is
    // timed too.
    CShapeCore core;
    core.CopyFrom(original.get());
    // The grid asks for 25 x 20 = 500 pieces, the same number the random ways are given.
    const bool done = way == 2 ? core.BreakIntoPieces(false, false, true, false, 0, 25, 20, 0, 0)
                               : core.BreakIntoPieces(way == 1, true, false, false, 0, 500, 1, 0, 0);
    benchmark::DoNotOptimize(done);
    state.counters["pieces"] = double(core.GetPartCount());
  }
}
BENCHMARK(BM_BreakIntoPieces)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_UnionOfShapes(benchmark::State& state) {
  const int edges = int(state.range(0));
  // The centres are about 6700 apart and the vertices 9000 to 11000 from them, so the shapes
  // partly overlap.
  const std::unique_ptr<CShapeCore> a = MakeShape(edges, 3, 0, 0), b = MakeShape(edges, 4, 6000, 3000);
  for (auto _ : state) {
    // Both regions are built inside the loop, so their construction counts in the measured time.
    CShapeRegion ra(a.get(), nullptr), rb(b.get(), nullptr);
    std::unique_ptr<CShapeRegion> result(ra.Combine(&rb, 0));
    benchmark::DoNotOptimize(result->GetVertexCount());
  }
}
BENCHMARK(BM_UnionOfShapes)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
