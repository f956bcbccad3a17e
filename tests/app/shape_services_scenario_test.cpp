// The shapes and the window in Kovrin's own main frame: what a shape tells
// the stage reaches the active movie's point selection and the pen. Insert
// Vertex from an edge's menu leaves the new vertex selected; with the pen,
// Ctrl+Z on a step of a path gives back the selected end, the path to go
// on from and the tangent pulled out of it; the path ends when its end
// record goes. Screenshots of each.
#include <gtest/gtest.h>
#include <wx/menu.h>

#include <string>
#include <vector>

#include "app_env.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_point_selection.h"
#include "geometry/shape_record.h"
#include "geometry/shape_services.h"
#include "geometry/shape_with_style.h"
#include "model/symbol_obj.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "stage/shape_tools.h"
#include "stage/stage_controller.h"
#include "stage/stage_tool.h"
#include "stage/stage_window.h"
#include "stage_scenario_fixture.h"

namespace app_test {
namespace {

class ShapeServicesScenario : public StageScenarioFixture {
 protected:
  ShapeServicesScenario() : StageScenarioFixture("ShapeServicesScenario") {}

  void NewMovie() {
    Key('N', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
    // (The select tool: an earlier test may have left a drawing tool.)
    Key('v');
    Click(P(540, 400));
  }
  CGraphicObj* Shape(int index) {
    int i = 0;
    for (POSITION pos = Timeline()->GetChildren().GetHeadPosition(); pos; ++i) {
      CDorvoObj* o = Timeline()->GetChildren().GetNext(pos);
      if (i == index) return dynamic_cast<CGraphicObj*>(o);
    }
    return nullptr;
  }
  static std::vector<CShapeRecord*> Records(CGraphicObj* g) {
    std::vector<CShapeRecord*> out;
    CShapeWithStyle* part = g && g->GetOwnCore() ? g->GetOwnCore()->GetFirstShape() : nullptr;
    for (POSITION pos = part ? part->GetHeadPosition() : nullptr; pos;) out.push_back(part->GetNext(pos));
    return out;
  }
  // A record's end point on the stage window.
  static CDoublePoint OnWindow(CGraphicObj* g, const CShapeRecord* r) {
    CMatrix3 view;
    g->GetViewMatrix(view, false);
    return view.TransformPoint(g->GetOwnCore()->GetScaledMatrix().TransformPoint(r->GetPoint(0))) / 20.0;
  }
  CPenTool& Pen() { return *dynamic_cast<CPenTool*>(Stage().GetTool(EStageTool::kPen)); }
  // The round handles the stage draws over the movie now.
  std::vector<CDoublePoint> RoundHandles() {
    struct Rounds : IStageOverlay {
      void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
      void Handle(const CDoublePoint& c, uint32_t, bool round) override {
        if (round) rounds.push_back(c);
      }
      std::vector<CDoublePoint> rounds;
    } overlay;
    Stage().DrawOverlay(overlay);
    return overlay.rounds;
  }
  static bool Near(const std::vector<CDoublePoint>& points, const CDoublePoint& p) {
    for (const CDoublePoint& q : points)
      if (q.Distance(p) < 2.5) return true;
    return false;
  }
  // Right-clicks at `at` and picks `command` from the menu that opens;
  // false when the menu did not offer it enabled.
  bool PickFromMenu(CDoublePoint at, unsigned command) {
    bool offered = false, shown = false;
    XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
      shown = true;
      wxMenuItem* item = menu.FindItem(WxIdFromCommand(command));
      offered = item && item->IsEnabled();
      return offered ? item->GetId() : wxID_NONE;
    });
    MoveTo(at);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    PumpUntil([&] { return shown; }, 5);
    XContextMenuManager::SetPopupHookForTesting(nullptr);
    Pump(0.3);
    return offered;
  }
};

// The program's own frame answers the shapes: its movie's point
// selection, not the answer of a program without windows.
TEST_F(ShapeServicesScenario, TheFrameAnswersTheShapes) {
  NewMovie();
  IShapeEditingServices& services = ShapeEditingServices();
  EXPECT_TRUE(services.HasMainFrame());
  CDocObj* root = ActiveMovie()->GetDocObj();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(services.GetActiveSelection(), &root->GetVertexSelection());
  EXPECT_EQ(services.GetSelectionOf(root), &root->GetVertexSelection());
  Key('p');
  EXPECT_TRUE(services.IsPathToolCurrent());
  Key('v');
  EXPECT_FALSE(services.IsPathToolCurrent());
  EXPECT_TRUE(services.IsSelectToolIdle());
  ActiveMovie()->SetModifiedFlag(FALSE);
}

TEST_F(ShapeServicesScenario, InsertVertexFromTheEdgeMenuSelectsTheNewVertex) {
  NewMovie();
  Key('r');
  Drag(P(200, 200), P(360, 300));
  ASSERT_EQ(Children(), 1);
  CGraphicObj* rect = Shape(0);
  ASSERT_NE(rect, nullptr);
  ASSERT_EQ(Records(rect).size(), 5u);
  // The Subselection mode, the rectangle chosen in it.
  Key('a');
  ASSERT_EQ(Stage().GetSelectMode(), ESelectMode::kReshape);
  Click(P(280, 200));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
  Stage().PointSelection().Clear();
  Shot("01-rectangle-in-subselection");

  // Insert Vertex on the top edge, halfway along it.
  ASSERT_TRUE(PickFromMenu(P(280, 200), CStageController::kPointInsert));
  ASSERT_TRUE(PumpUntil([&] { return Records(rect).size() == 6; }, 5));
  const std::vector<CShapeRecord*> selected = Stage().PointSelection().GetRecords();
  ASSERT_EQ(selected.size(), 1u) << "the new vertex is the one selected";
  EXPECT_LT(OnWindow(rect, selected[0]).Distance(P(280, 200)), 3.0);
  Shot("02-new-vertex-selected");

  // Undone, the rectangle has its four corners again.
  Key('Z', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return Shape(0) && Records(Shape(0)).size() == 5; }, 5));
  ActiveMovie()->SetModifiedFlag(FALSE);
}

TEST_F(ShapeServicesScenario, UndoAPenStepGivesBackTheSelectedEndAndItsTangent) {
  NewMovie();
  // A path: a click, a press dragged to pull the tangent out of the second
  // anchor, a click for a third.
  Key('p');
  Click(P(100, 100));
  Drag(P(200, 100), P(240, 130));
  Click(P(300, 200));
  ASSERT_EQ(Children(), 1);
  CGraphicObj* path = Shape(0);
  ASSERT_EQ(Records(path).size(), 3u);
  ASSERT_NE(Pen().GetCurrentRecord(), nullptr);
  EXPECT_EQ(Pen().GetCurrentRecord(), Records(path).back());
  EXPECT_LT(Pen().GetPendingTangent().Distance(CDoublePoint()), 1e-9) << "the third anchor's edge used the tangent up";
  Shot("01-three-anchors");

  // Ctrl+Z takes the third anchor back: the second is the selected end
  // again, and its tangent is pending once more.
  Key('Z', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return Shape(0) && Records(Shape(0)).size() == 2; }, 5));
  Pump(0.3);
  path = Shape(0);
  CShapeRecord* second = Records(path).back();
  const std::vector<CShapeRecord*> selected = Stage().PointSelection().GetRecords();
  ASSERT_EQ(selected.size(), 1u) << "the point selection came back with the shape";
  EXPECT_EQ(selected[0], second);
  EXPECT_TRUE(Pen().IsDrawing());
  EXPECT_EQ(Pen().PathEnd(), second);
  EXPECT_TRUE(PumpUntil([&] { return Near(RoundHandles(), P(240, 130)); }, 3))
      << "the pulled tangent shows at the end again";
  Shot("02-undone-end-and-tangent");

  // The path goes on from there, curved out of the tangent.
  Click(P(300, 250));
  ASSERT_EQ(Children(), 1) << "no new path";
  const std::vector<CShapeRecord*> records = Records(Shape(0));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(records.back()->IsCubic());
  EXPECT_LT(OnWindow(Shape(0), records.back()).Distance(P(300, 250)), 3.0);
  Shot("03-path-goes-on");
  Key(WXK_ESCAPE);
  ActiveMovie()->SetModifiedFlag(FALSE);
}

// The pen shows no menu while it draws; what takes the end of the path
// away under it is an edit that rebuilds the shape's points (here the
// record removed as such an edit would).
TEST_F(ShapeServicesScenario, ThePathEndsWhenItsEndGoes) {
  NewMovie();
  Key('p');
  // (Apart enough for none of the clicks to make a double click.)
  for (const CDoublePoint& at : {P(100, 100), P(200, 100), P(300, 150)}) {
    Click(at);
    Pump(0.8);
  }
  ASSERT_EQ(Children(), 1);
  ASSERT_TRUE(Pen().IsDrawing());
  CGraphicObj* path = Shape(0);
  ASSERT_EQ(Records(path).size(), 3u);
  ASSERT_EQ(Pen().GetCurrentRecord(), Records(path).back());

  ASSERT_TRUE(Stage().Edit(CString(u"Rebuild"), [&](CSymbolObj&) {
    CShapeWithStyle* part = path->GetOwnCore()->GetFirstShape();
    part->RemoveAt(part->GetTailPosition());
    path->ResetShapeAtFrameCache();
    return true;
  }));
  EXPECT_FALSE(Pen().IsDrawing()) << "the path's end went, and the path with it";
  EXPECT_EQ(Pen().GetCurrentRecord(), nullptr);
  Shot("01-end-gone");

  // The next click starts a path of its own.
  Click(P(400, 300));
  EXPECT_EQ(Children(), 2);
  Key(WXK_ESCAPE);
  ActiveMovie()->SetModifiedFlag(FALSE);
}

}  // namespace
}  // namespace app_test
