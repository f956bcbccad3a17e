// Shape compilation and bounds: 1,000 shapes of 200 mixed edges compiled to
// DefineShape tags with the precision scale-factor search (goal: 1 s for
// all of them), and bounds queries answered from the caches (goal: 1 us).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/values/color.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "swf/format/swf_writer.h"

namespace {

// A closed outline of `edges` edges around a wobbly circle, straight and
// cubic in turn, with a fill and a line.
std::unique_ptr<CShapeCore> MakeShape(int edges, unsigned seed) {
  // The shape depends only on the two arguments: the same seed repeats the same colour, outline
  // and id, so timings of separate runs compare like with like.
  auto core = std::make_unique<CShapeCore>();
  auto* part = new CShapeWithStyle;
  core->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(BYTE(seed), 80, 160, 255));
  part->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0, 255)), 20));
  unsigned state = seed * 2654435761u + 1;
  auto noise = [&state]() {
    state = state * 1664525u + 1013904223u;
    // Dropping 8 bits leaves a 24-bit value, so the result lies from -0.5 up to but not including
    // 0.5. Edge ends thus fall at radii from 9000 to just under 11000, control points from 9500 to
    // just under 12500.
    return double(state >> 8) / double(1u << 24) - 0.5;
  };
  const double pi = 3.14159265358979323846;
  auto at = [&](int i, double r) {
    const double a = 2 * pi * i / edges;
    return CDoublePoint(20000 + r * std::cos(a), 20000 + r * std::sin(a));
  };
  part->AddMoveTo(at(0, 10000).ToPoint());
  for (int i = 1; i <= edges; ++i) {
    // The last edge ends on the unperturbed start point, computed by the same call as the move, so
    // the outline closes exactly.
    const CPoint end = i == edges ? at(0, 10000).ToPoint() : at(i, 10000 + 2000 * noise()).ToPoint();
    if (i % 2) {
      part->AddEdge(end, 1, 1, 0);
    } else {
      // The control points take the angles of the edge's start and end. Separate statements fix
      // the order of the noise draws, which argument evaluation would leave open.
      const CPoint c0 = at(i - 1, 11000 + 3000 * noise()).ToPoint();
      const CPoint c1 = at(i, 11000 + 3000 * noise()).ToPoint();
      part->AddCubicEdge(end, c0, c1, 1, 1, 0);
    }
  }
  core->SetTolerance(SmoothingToTolerance(90));
  // Seeds start at 0, so ids start at 1; 1,000 seeds give the distinct ids 1 to 1000.
  core->SetCharacterId(WORD(seed + 1));
  return core;
}

void BM_CompileShapes(benchmark::State& state) {
  std::vector<std::unique_ptr<CShapeCore>> shapes;
  for (int i = 0; i < 1000; ++i) shapes.push_back(MakeShape(200, unsigned(i)));
  size_t bytes = 0;
  for (auto _ : state) {
    // A new writer for each pass makes the byte counter the size of one pass, not a running sum.
    CSwf writer;
    writer.Init(CSwf::kModeExport);
    writer.SetSwfVersion(8);
    for (auto& core : shapes) {
      core->SetScaleFactor(core->ComputeScaleFactor());
      core->WriteShape(writer);
      // Back to 1, so that the next pass does not start its search with this pass's factor set.
      core->SetScaleFactor(1);
    }
    bytes = size_t(writer.GetBuffer(CSwf::kHeader).GetPosition());
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["shapes"] = 1000;
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_CompileShapes)->Unit(benchmark::kMillisecond);

void BM_CachedBounds(benchmark::State& state) {
  std::unique_ptr<CShapeCore> core = MakeShape(200, 7);
  CDoubleRect r;
  // This untimed query uses the same arguments as the timed ones, so the caches are filled before
  // the loop.
  core->GetBounds(r, true, false, true);
  for (auto _ : state) {
    core->GetBounds(r, true, false, true);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_CachedBounds);

void BM_UncachedBounds(benchmark::State& state) {
  std::unique_ptr<CShapeCore> core = MakeShape(200, 7);
  CDoubleRect r;
  for (auto _ : state) {
    // MakeShape adds a single part, so the head is the whole shape. The edges' own bounds are
    // dropped as well as the part's caches, and the time for both is part of the result.
    core->GetParts().GetHead()->InvalidateCaches();
    for (POSITION pos = core->GetParts().GetHead()->GetHeadPosition(); pos;)
      core->GetParts().GetHead()->GetNext(pos)->InvalidateBounds();
    core->GetBounds(r, true, false, true);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_UncachedBounds);

}  // namespace

namespace {
// The search without storing its factor or writing a tag. It covers 100 shapes, a tenth of
// BM_CompileShapes.
void BM_ScaleFactorOnly(benchmark::State& state) {
  std::vector<std::unique_ptr<CShapeCore>> shapes;
  for (int i = 0; i < 100; ++i) shapes.push_back(MakeShape(200, unsigned(i)));
  for (auto _ : state) {
    for (auto& core : shapes) benchmark::DoNotOptimize(core->ComputeScaleFactor());
  }
}
BENCHMARK(BM_ScaleFactorOnly)->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
void BM_WriteOnly(benchmark::State& state) {
  std::vector<std::unique_ptr<CShapeCore>> shapes;
  for (int i = 0; i < 100; ++i) shapes.push_back(MakeShape(200, unsigned(i)));
  for (auto _ : state) {
    CSwf writer;
    writer.Init(CSwf::kModeExport);
    for (auto& core : shapes) core->WriteShape(writer);
  }
}
BENCHMARK(BM_WriteOnly)->Unit(benchmark::kMillisecond);
}  // namespace
