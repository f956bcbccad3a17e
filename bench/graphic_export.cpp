// Exporting graphic objects: 1,000 graphics of 200 mixed edges (lines,
// quadratic and cubic curves), each with its export scale factor searched
// and its definition written (goal: 1 s for all of them).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/values/color.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style_array.h"
#include "styles/line_style_array.h"
#include "swf/format/swf_writer.h"

namespace {

// A closed outline of `edges` edges around a wobbly circle: every third a
// line, a quadratic or a cubic curve.
void FillGraphic(CGraphicObj& g, int edges, int seed) {
  auto* part = new CShapeWithStyle();
  g.GetOwnCore()->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(BYTE(seed), 90, 200));
  part->GetLineStyles().AddSolid(nullptr, CColor(0, 0, 0), 20);
  const double pi = 3.14159265358979323846;
  auto at = [&](double i) {
    const double a = 2 * pi * i / edges;
    const double r = 3000 + 400 * std::sin(a * 7 + seed);
    return CPoint(LONG(std::lround(r * std::cos(a))), LONG(std::lround(r * std::sin(a))));
  };
  part->AddMoveTo(at(0));
  for (int i = 1; i <= edges; ++i) {
    const CPoint end = i == edges ? at(0) : at(i);
    switch (i % 3) {
      case 0:
        part->AddEdge(end, 1, 1, 0);
        break;
      case 1:
        part->AddCurveEdge(end, at(i - 0.5), 1, 1, 0, false);
        break;
      default:
        part->AddCubicEdge(end, at(i - 0.7), at(i - 0.3), 1, 1, 0);
        break;
    }
  }
}

void BM_ExportGraphics(benchmark::State& state) {
  const int count = int(state.range(0));
  std::vector<std::unique_ptr<CGraphicObj>> graphics;
  for (int i = 0; i < count; ++i) {
    graphics.push_back(std::make_unique<CGraphicObj>());
    FillGraphic(*graphics.back(), 200, i);
    graphics.back()->SetShapeQuality(50 + i % 50);
  }
  for (auto _ : state) {
    CSwf writer;
    writer.Init(CSwf::kModeExport);
    writer.SetSwfVersion(8);
    writer.SelectBuffer(CSwf::kHeader);
    for (auto& g : graphics) benchmark::DoNotOptimize(g->WriteDefinition(&writer, false, 0));
  }
}
BENCHMARK(BM_ExportGraphics)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
