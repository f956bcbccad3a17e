// The select tool on the points of a shape made of several parts (as an
// imported or combined drawing is): every part's vertices are hit, drawn,
// dragged and rubber-banded, not only those of the first.
#include <gtest/gtest.h>

#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_point_selection.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "stage/stage_controller.h"
#include "stage/stage_tool.h"
#include "stage/tools/select_tool.h"
#include "styles/fill_style_array.h"

namespace {

struct RecordingOverlay : IStageOverlay {
  void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
  void Handle(const CDoublePoint& c, uint32_t, bool round) override {
    if (!round) squares.push_back(c);
  }
  std::vector<CDoublePoint> squares;
};

class SelectToolPointsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(800, 600);
    // The movie's (0, 0) at window (100, 50), 100 %.
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
    CSymbolObj* timeline = m_stage.GetTimeline();
    ASSERT_NE(timeline, nullptr);
    // Two squares in two parts of one shape: window (200..300, 150..250)
    // and (400..500, 150..250).
    m_shape = new CGraphicObj(timeline);
    for (LONG x : {2000, 6000}) {
      auto* part = new CShapeWithStyle();
      m_shape->GetOwnCore()->AddShape(part);
      part->GetFillStyles().AddSolidFill(nullptr, CColor(0, 0, 255, 255));
      part->AddRectangle(x, 2000, x + 2000, 4000, 0, 0, 1);
    }
    m_shape->SetPlacementMatrix(CMatrix3());
    m_shape->SetParent(timeline);
    timeline->AddChildTail(m_shape);
    m_stage.OnDocumentChanged();
    m_stage.SetTool(EStageTool::kSelect);
    timeline->SelectChild(m_shape);
    m_stage.NotifySelectionChanged();
  }
  CSelectTool& Select() { return *dynamic_cast<CSelectTool*>(m_stage.GetTool(EStageTool::kSelect)); }
  void Drag(CDoublePoint from, CDoublePoint to, bool alt = false) {
    SStageMouse m;
    m.alt = alt;
    m.window = from;
    m_stage.MouseDown(m);
    if (!(from == to))
      for (int i = 1; i <= 4; ++i) {
        m.window = from + (to - from) * (i / 4.0);
        m_stage.MouseMove(m, true);
      }
    m_stage.MouseUp(m);
  }
  // The selected points in window pixels.
  std::vector<CDoublePoint> Selected() {
    std::vector<CDoublePoint> out;
    const CMatrix3 toWindow = ShapeToWindowTwips(m_shape);
    for (CShapeRecord* r : m_stage.PointSelection().GetRecords())
      out.push_back(toWindow.TransformPoint(r->GetPoint(0)) / 20.0);
    return out;
  }
  bool HasPointNear(const std::vector<CDoublePoint>& points, CDoublePoint at) {
    for (const CDoublePoint& p : points)
      if (p.Distance(at) < 1.5) return true;
    return false;
  }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
  CGraphicObj* m_shape = nullptr;
};

// A press on a vertex of either part selects it; dragged, that vertex (and
// no other) moves.
TEST_F(SelectToolPointsTest, EveryPartsVerticesArePressedAndDragged) {
  struct Case {
    CDoublePoint vertex, to;
  } cases[] = {{{300, 250}, {320, 270}}, {{500, 250}, {520, 280}}, {{400, 150}, {380, 130}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertex.x * 1000 + c.vertex.y);
    Select().SetWorkMode(ESelectMode::kReshape);
    Drag(c.vertex, c.vertex);
    std::vector<CDoublePoint> points = Selected();
    // (A contour's first corner is its move and its closing edge.)
    ASSERT_GE(points.size(), 1u);
    for (const CDoublePoint& p : points) EXPECT_LT(p.Distance(c.vertex), 1.5);
    Drag(c.vertex, c.to);
    points = Selected();
    EXPECT_TRUE(HasPointNear(points, c.to));
    const std::vector<CShapeRecord*> records = ShapePointRecords(m_shape);
    ASSERT_EQ(records.size(), 10u);
    int atTarget = 0;
    for (CShapeRecord* r : records)
      if ((ShapeToWindowTwips(m_shape).TransformPoint(r->GetPoint(0)) / 20.0).Distance(c.to) < 1.5) ++atTarget;
    // The closing edge and the move of a part share its corner.
    EXPECT_GE(atTarget, 1);
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
    m_stage.PointSelection().Clear();
    m_shape = dynamic_cast<CGraphicObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
    ASSERT_NE(m_shape, nullptr);
    m_stage.GetTimeline()->SelectChild(m_shape);
    m_stage.NotifySelectionChanged();
  }
}

// Alt takes the vertices within 3 pixels, a rubber band the vertices in it:
// in the second part as in the first.
TEST_F(SelectToolPointsTest, AltAndTheRubberBandSelectInEveryPart) {
  Select().SetWorkMode(ESelectMode::kReshape);
  Drag({500, 150}, {500, 150}, true);
  EXPECT_TRUE(HasPointNear(Selected(), {500, 150}));
  m_stage.PointSelection().Clear();
  // A band round the second square's right side.
  Drag({480, 120}, {520, 280});
  const std::vector<CDoublePoint> points = Selected();
  EXPECT_TRUE(HasPointNear(points, {500, 150}));
  EXPECT_TRUE(HasPointNear(points, {500, 250}));
  EXPECT_FALSE(HasPointNear(points, {400, 150}));
  EXPECT_FALSE(HasPointNear(points, {300, 150}));
}

// The reshape overlay marks the vertices of every part.
TEST_F(SelectToolPointsTest, TheOverlayMarksEveryPartsVertices) {
  RecordingOverlay overlay;
  CSelectTool::DrawShapePoints(overlay, m_shape, 0);
  for (const CDoublePoint& v : std::vector<CDoublePoint>{{200, 150}, {300, 250}, {400, 150}, {500, 250}}) {
    SCOPED_TRACE(v.x * 1000 + v.y);
    EXPECT_TRUE(HasPointNear(overlay.squares, v));
  }
}

}  // namespace
