// What a drag of a shape's point shows before the release, and that the
// release stores the same: a control point's partner across a smooth or
// symmetrical vertex turns with it (also across the vertex where a closed
// outline closes), a cusp's and a straight neighbour's stay, a bent cubic
// edge turns the handles beyond both of its ends, and a drag of several
// selected points shows every edge beside them moved.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/values/matrix3.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "stage/stage_controller.h"
#include "stage/stage_tool.h"
#include "stage/select_tool.h"
#include "styles/fill_style_array.h"

namespace {

struct PreviewOverlay : IStageOverlay {
  void Polyline(const std::vector<CDoublePoint>& points, bool, uint32_t, bool) override { lines.push_back(points); }
  void Handle(const CDoublePoint& c, uint32_t, bool round) override {
    if (round) rounds.push_back(c);
  }
  bool HasRound(CDoublePoint at) const {
    for (const CDoublePoint& p : rounds)
      if (p.Distance(at) < 1) return true;
    return false;
  }
  // A line from `a` to `b` (either way round).
  bool HasLine(CDoublePoint a, CDoublePoint b) const {
    for (const auto& l : lines)
      if (l.size() >= 2 && ((l.front().Distance(a) < 1 && l.back().Distance(b) < 1) ||
                            (l.front().Distance(b) < 1 && l.back().Distance(a) < 1)))
        return true;
    return false;
  }
  std::vector<std::vector<CDoublePoint>> lines;
  std::vector<CDoublePoint> rounds;
};

// A closed outline of three cubic edges, in twips: A (2000, 2000) to B
// (6000, 2000) to C (6000, 6000) and back to A, every vertex's two handles
// on one line (window: the movie's (0, 0) at (100, 50), 100 %).
class PointDragPreviewTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(800, 600);
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
    ASSERT_NE(m_stage.GetTimeline(), nullptr);
    MakeOutline();
  }
  void MakeOutline() {
    CSymbolObj* timeline = m_stage.GetTimeline();
    m_shape = new CGraphicObj(timeline);
    auto* part = new CShapeWithStyle();
    m_shape->GetOwnCore()->AddShape(part);
    part->GetFillStyles().AddSolidFill(nullptr, CColor(0, 0, 255, 255));
    part->AddMoveTo(2000, 2000);
    m_e1 = part->AddCubicEdge(6000, 2000, 3000, 1000, 5000, 1000, 0, 0, 1);
    m_e2 = part->AddCubicEdge(6000, 6000, 7000, 3000, 7000, 5000, 0, 0, 1);
    m_e3 = part->AddCubicEdge(2000, 2000, 5000, 7000, 1000, 3000, 0, 0, 1);
    m_shape->SetPlacementMatrix(CMatrix3());
    m_shape->SetParent(timeline);
    timeline->AddChildTail(m_shape);
    m_stage.OnDocumentChanged();
    m_stage.SetTool(EStageTool::kSelect);
    timeline->SelectChild(m_shape);
    m_stage.NotifySelectionChanged();
  }
  // The vertex types at A (kept by the closing edge) and at B.
  void Types(int a, int b) {
    m_e3->SetVertexTypeRaw(a);
    m_e1->SetVertexTypeRaw(b);
  }
  CSelectTool& Select() { return *dynamic_cast<CSelectTool*>(m_stage.GetTool(EStageTool::kSelect)); }
  void Press(CDoublePoint at, bool shift = false) {
    SStageMouse m;
    m.window = at;
    m.shift = shift;
    m_stage.MouseDown(m);
  }
  void Move(CDoublePoint from, CDoublePoint to) {
    SStageMouse m;
    for (int i = 1; i <= 4; ++i) {
      m.window = from + (to - from) * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
  }
  void Release(CDoublePoint at) {
    SStageMouse m;
    m.window = at;
    m_stage.MouseUp(m);
  }
  void Click(CDoublePoint at, bool shift = false) {
    Press(at, shift);
    Release(at);
  }
  static CDoublePoint Twips(CDoublePoint window) { return (window - CDoublePoint(100, 50)) * 20.0; }
  static CDoublePoint Window(CDoublePoint twips) { return twips / 20.0 + CDoublePoint(100, 50); }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
  CGraphicObj* m_shape = nullptr;
  CEdge *m_e1 = nullptr, *m_e2 = nullptr, *m_e3 = nullptr;
};

// The preview of one drag step, and the release storing exactly that.
TEST_F(PointDragPreviewTest, APartnerHandleFollowsAsTheReleaseStoresIt) {
  const double l = std::sqrt(2.0) * 1000;  // every handle's length
  struct Expect {
    int edge;  // 1 to 3
    int index;
    CDoublePoint at;
  };
  struct Case {
    const char* what;
    int typeA, typeB;
    bool straightE2;
    int edge, which;
    CDoublePoint point;
    std::vector<Expect> expected;
  } cases[] = {
      {"smooth: the partner turns, keeping its length", kVertexCusp, kVertexSmooth, false, 1, 2, {5000, 0},
       {{1, 2, {5000, 0}}, {2, 1, {6000 + l / std::sqrt(5.0), 2000 + 2 * l / std::sqrt(5.0)}}}},
      {"symmetrical: the mirror image", kVertexCusp, kVertexSymmetrical, false, 1, 2, {5000, 0},
       {{1, 2, {5000, 0}}, {2, 1, {7000, 4000}}}},
      {"cusp: the partner stays", kVertexSmooth, kVertexCusp, false, 1, 2, {5000, 0}, {{1, 2, {5000, 0}}}},
      // (It used to fall onto the vertex too, its length lost.)
      {"a handle pulled onto its smooth vertex leaves the partner", kVertexCusp, kVertexSmooth, false, 1, 2,
       {6000, 2000}, {{1, 2, {6000, 2000}}}},
      {"across the vertex where the outline closes", kVertexSmooth, kVertexCusp, false, 1, 1, {3000, 0},
       {{1, 1, {3000, 0}}, {3, 2, {2000 - l / std::sqrt(5.0), 2000 + 2 * l / std::sqrt(5.0)}}}},
      {"a straight neighbour stays straight", kVertexCusp, kVertexSmooth, true, 1, 2, {5000, 0}, {{1, 2, {5000, 0}}}},
      {"a bent cubic edge turns the handles beyond both ends", kVertexSymmetrical, kVertexSymmetrical, false, 1, 0,
       {0, -1000},
       {{1, 1, {3000, 0}}, {3, 2, {1000, 4000}}, {1, 2, {5000, 0}}, {2, 1, {7000, 4000}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeOutline();
    Types(c.typeA, c.typeB);
    if (c.straightE2) m_e2->ConvertToLine();
    CEdge* edges[] = {nullptr, m_e1, m_e2, m_e3};
    const std::vector<SPointOverride> preview = CSelectTool::PointDragOverrides(edges[c.edge], c.which, c.point);
    ASSERT_EQ(preview.size(), c.expected.size());
    for (const Expect& e : c.expected) {
      bool found = false;
      for (const SPointOverride& o : preview)
        if (o.record == edges[e.edge] && o.index == e.index) {
          found = true;
          EXPECT_NEAR(o.position.x, e.at.x, 0.01) << e.edge << "." << e.index;
          EXPECT_NEAR(o.position.y, e.at.y, 0.01) << e.edge << "." << e.index;
        }
      EXPECT_TRUE(found) << e.edge << "." << e.index;
    }
    // The release: a control point moved, or the edge bent through its
    // middle (t 0.5: the curve's point moves by 3/4 of the handles' move).
    if (c.which == 0) {
      ASSERT_TRUE(edges[c.edge]->BendThrough(0.5, edges[c.edge]->PointAt(0.5) + c.point * 0.75));
    } else {
      edges[c.edge]->MovePoint(c.which, c.point);
    }
    for (const SPointOverride& o : preview) {
      // (Stored in whole twips.)
      EXPECT_NEAR(o.record->GetPoint(o.index).x, o.position.x, 0.5);
      EXPECT_NEAR(o.record->GetPoint(o.index).y, o.position.y, 0.5);
    }
    // What the preview leaves stays: the partner beyond B unless moved.
    bool partnerMoved = false;
    for (const SPointOverride& o : preview) partnerMoved = partnerMoved || (o.record == m_e2 && o.index == 1);
    if (!partnerMoved && !c.straightE2) {
      EXPECT_NEAR(m_e2->GetPoint(1).x, 7000, 0.5);
      EXPECT_NEAR(m_e2->GetPoint(1).y, 3000, 0.5);
    }
  }
}

// In the Subselection mode a control point's drag shows its partner's
// handle and tangent where the release puts them, and the edge beyond.
TEST_F(PointDragPreviewTest, AControlPointDragShowsItsPartnerOnTheStage) {
  Types(kVertexCusp, kVertexSymmetrical);
  Select().SetWorkMode(ESelectMode::kReshape);
  Click({400, 150});  // B: its handles are offered
  Press({350, 100});  // e1's handle into B
  Move({350, 100}, {350, 50});
  PreviewOverlay overlay;
  m_stage.DrawOverlay(overlay);
  EXPECT_TRUE(overlay.HasRound({450, 250})) << "the partner's handle, mirrored about B";
  EXPECT_TRUE(overlay.HasLine({400, 150}, {450, 250})) << "its tangent";
  EXPECT_TRUE(overlay.HasLine({400, 150}, {400, 350})) << "the edge beyond, from B to C";
  ASSERT_EQ(Select().GetPointOverrides().size(), 2u);
  Release({350, 50});
  EXPECT_TRUE(Select().GetPointOverrides().empty());
  EXPECT_NEAR(m_e2->GetPoint(1).x, 7000, 0.5);
  EXPECT_NEAR(m_e2->GetPoint(1).y, 4000, 0.5);
}

// Bending the cubic edge from A to B through its middle: the handles
// beyond both ends turn with it, in the preview and in the movie; one undo
// entry takes it all back.
TEST_F(PointDragPreviewTest, BendingACubicEdgeTurnsTheHandlesBeyondItsEnds) {
  Types(kVertexSymmetrical, kVertexSymmetrical);
  Select().SetWorkMode(ESelectMode::kReshape);
  const CDoublePoint middle = Window(m_e1->PointAt(0.5));
  Press(middle);
  Move(middle, middle + CDoublePoint(0, -37.5));
  PreviewOverlay overlay;
  m_stage.DrawOverlay(overlay);
  EXPECT_TRUE(overlay.HasRound(Window({1000, 4000})));
  EXPECT_TRUE(overlay.HasRound(Window({7000, 4000})));
  Release(middle + CDoublePoint(0, -37.5));
  EXPECT_NEAR(m_e1->PointAt(0.5).y, 1250 - 750, 1) << "through the release point";
  struct {
    CEdge* edge;
    int index;
    CDoublePoint at;
  } expected[] = {{m_e1, 1, {3000, 0}}, {m_e1, 2, {5000, 0}}, {m_e3, 2, {1000, 4000}}, {m_e2, 1, {7000, 4000}}};
  for (const auto& e : expected) {
    EXPECT_NEAR(e.edge->GetPoint(e.index).x, e.at.x, 0.5);
    EXPECT_NEAR(e.edge->GetPoint(e.index).y, e.at.y, 0.5);
  }
  CString label;
  ASSERT_TRUE(m_doc.CanUndo(&label));
  EXPECT_EQ(label, CString(u"Undo Drag edge for ") + m_shape->GetNameOrTypeName());
}

// With two vertices selected, a drag of one shows every edge at either of
// them where it goes: A and B move down, so do the ends of all three edges
// that touch them.
TEST_F(PointDragPreviewTest, ADragOfSeveralPointsShowsTheEdgesBesideThem) {
  Select().SetWorkMode(ESelectMode::kReshape);
  Click({200, 150});
  Click({400, 150}, true);
  Press({200, 150});
  Move({200, 150}, {200, 190});
  PreviewOverlay overlay;
  m_stage.DrawOverlay(overlay);
  EXPECT_TRUE(overlay.HasLine({200, 190}, {400, 190})) << "A to B, both moved";
  EXPECT_TRUE(overlay.HasLine({400, 190}, {400, 350})) << "B to C";
  EXPECT_TRUE(overlay.HasLine({400, 350}, {200, 190})) << "C back to A";
  Release({200, 190});
  EXPECT_NEAR(m_e1->GetPoint(0).y, 2800, 0.5);
  EXPECT_NEAR(m_e3->GetPoint(0).y, 2800, 0.5);
}

}  // namespace
