// Editing points in Kovrin's own main frame with simulated mouse and keys: a
// double click on a rectangle's body turns on the Subselection mode; the
// control point of a pen path's smooth anchor dragged shows, before the
// release, the handle on the anchor's other side where the release puts
// it; a rectangle tool's drag begun on the rectangle outlines it while it
// lasts; the keyframe tool's Alt+click makes a keyframe inside the motion
// path a corner. Each step is one undo entry (or none for the mode); Undo
// takes them all back and Redo brings them again. Screenshots of each.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_env.h"
#include "document/dorvo_doc.h"
#include "effects/effect_base.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "model/effect_list.h"
#include "model/symbol_obj.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"
#include "stage/stage_tool.h"
#include "stage/stage_window.h"
#include "stage/select_tool.h"
#include "stage_scenario_fixture.h"
#include "support/artifacts.h"
#include "support/sent_input.h"
#include "support/wx_screenshot.h"

namespace app_test {
namespace {

class PointEditScenario : public StageScenarioFixture {
 protected:
  PointEditScenario() : StageScenarioFixture("PointEditScenario") {}
  // Point `k` of record `index` of a shape's first part, on the window.
  CDoublePoint PointOf(CGraphicObj* g, int index, int k) {
    CShapeWithStyle* part = g->GetOwnCore()->GetFirstShape();
    int i = 0;
    for (POSITION pos = part->GetHeadPosition(); pos; ++i) {
      CShapeRecord* r = part->GetNext(pos);
      if (i != index) continue;
      CMatrix3 view;
      g->GetViewMatrix(view, false);
      return view.TransformPoint(g->GetOwnCore()->GetScaledMatrix().TransformPoint(r->GetPoint(k))) / 20.0;
    }
    ADD_FAILURE() << "no record " << index;
    return {};
  }
};

TEST_F(PointEditScenario, DoubleClickPartnerPreviewDragMarkAndAKeyframeCorner) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  Click(P(540, 400));
  auto lastLabel = [&] {
    CString label;
    movie->CanUndo(&label);
    return label.ToUtf8();
  };

  // A rectangle; a double click on its body turns on the Subselection
  // mode, and the palette shows it.
  Key('r');
  Drag(P(350, 250), P(450, 320));
  ASSERT_EQ(Children(), 1);
  auto* rect = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(rect, nullptr);
  Key('v');
  Click(P(400, 285));
  Pump(0.8);  // the next click starts a double click of its own
  const size_t beforeMode = movie->GetStateList()->GetCount();
  MoveTo(P(400, 285));
  m_sim.MouseDblClick();
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetSelectMode() == ESelectMode::kReshape; }, 5));
  auto* subselect = dynamic_cast<wxToggleButton*>(wxWindow::FindWindowById(WxIdFromCommand(stage_cmd::kSubselectTool), m_frame));
  ASSERT_NE(subselect, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return subselect->GetValue(); }, 5));
  EXPECT_EQ(movie->GetStateList()->GetCount(), beforeMode) << "the mode is no edit";
  Shot("01-double-click-subselection");

  // A pen path through a smooth (symmetrical) anchor; in the Subselection
  // mode its anchor selected, and the anchor's incoming handle dragged:
  // before the release the outgoing one shows mirrored about the anchor.
  Key('p');
  Click(P(100, 100));
  Drag(P(200, 100), P(240, 130));
  Click(P(300, 200));
  Key(WXK_ESCAPE);
  ASSERT_EQ(Children(), 2);
  auto* path = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(path, nullptr);
  Key('a');
  Click(P(100, 100));
  Pump(0.8);
  Click(P(200, 100));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
  // The anchor made symmetrical from its menu (the pen leaves it a cusp).
  bool offered = false;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    wxMenuItem* item = menu.FindItem(WxIdFromCommand(CStageController::kPointSymmetrical));
    offered = item && item->IsEnabled();
    return offered ? item->GetId() : wxID_NONE;
  });
  MoveTo(P(200, 100));
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  EXPECT_TRUE(PumpUntil([&] { return offered; }, 5));
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return lastLabel().find("Undo ") == 0 && movie->GetStateList()->GetCount() > 0; }, 5));
  Pump(0.3);
  const CDoublePoint anchor = PointOf(path, 1, 0);
  const CDoublePoint handle = PointOf(path, 1, 2);
  const CDoublePoint to = handle + CDoublePoint(-20, -25);
  PressAndMove(handle, to);
  auto* select = dynamic_cast<CSelectTool*>(Stage().GetTool(EStageTool::kSelect));
  ASSERT_NE(select, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return select->GetPointOverrides().size() == 2; }, 5));
  struct Rounds : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
    void Handle(const CDoublePoint& c, uint32_t, bool round) override {
      if (round) rounds.push_back(c);
    }
    std::vector<CDoublePoint> rounds;
  } overlay;
  // The overrides come with the drag's first move; the pointer's last
  // moves may still be on their way on a busy machine.
  const CDoublePoint mirrored = anchor * 2.0 - to;
  auto partnerShown = [&] {
    overlay.rounds.clear();
    Stage().DrawOverlay(overlay);
    for (const CDoublePoint& c : overlay.rounds)
      if (c.Distance(mirrored) < 2.5) return true;
    return false;
  };
  EXPECT_TRUE(PumpUntil(partnerShown, 5)) << "the partner handle at " << mirrored.x << "," << mirrored.y;
  Shot("02-partner-handle-preview");
  Release();
  EXPECT_EQ(lastLabel().find("Undo Drag edge for "), 0u) << lastLabel();
  EXPECT_LT(PointOf(path, 2, 1).Distance(mirrored), 2.5) << "the release stores what the preview showed";
  Shot("03-partner-handle-released");

  // The rectangle tool dragged from the rectangle's body: the rectangle is
  // outlined while the drag lasts; a new one is drawn over it.
  Key('r');
  const size_t beforeDraw = movie->GetStateList()->GetCount();
  PressAndMove(P(380, 270), P(480, 340));
  EXPECT_TRUE(PumpUntil([&] { return rect->IsToolDragFlagSet(); }, 5));
  Shot("04-drawing-over-a-shape");
  Release();
  EXPECT_FALSE(rect->IsToolDragFlagSet());
  ASSERT_EQ(Children(), 3);
  EXPECT_GT(movie->GetStateList()->GetCount(), beforeDraw);

  // The keyframe tool on the new rectangle: a keyframe, a second one with
  // its tangent pulled, a third; Alt+click on the second makes it a corner.
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
  CSymbolObj* moved = Stage().GetSelectedObjects().front();
  Key('m');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kKeyframe; }, 5));
  auto effects = [&] {
    std::vector<CEffectBase*> out;
    for (CEffectObj* e : moved->GetEffectList().GetEffects()) out.push_back(dynamic_cast<CEffectBase*>(e));
    return out;
  };
  Click(P(500, 100));
  ASSERT_TRUE(PumpUntil([&] { return effects().size() == 1; }, 5));
  Drag(P(600, 100), P(640, 100));
  ASSERT_TRUE(PumpUntil([&] { return effects().size() == 2; }, 5));
  Click(P(600, 250));
  ASSERT_TRUE(PumpUntil([&] { return effects().size() == 3; }, 5));
  ASSERT_EQ(effects()[1]->GetMotionPathTypeAtKeyframe(), 2) << "the pulled tangent made it smooth";
  Pump(0.8);
  MoveTo(P(600, 100));
  m_sim.KeyDown(WXK_ALT);
  m_sim.MouseClick();
  m_sim.KeyUp(WXK_ALT);
  ASSERT_TRUE(PumpUntil([&] { return effects().size() == 3 && effects()[1]->GetMotionPathTypeAtKeyframe() == 0; }, 5));
  EXPECT_EQ(lastLabel(), "Undo Select vertex in motion path of " + moved->GetNameOrTypeName().ToUtf8());
  Shot("05-keyframe-made-a-corner");
  Key(WXK_ESCAPE);

  // Undo back to the empty stage, Redo to the end.
  int undone = 0;
  while (movie->GetStateList()->GetCount() > 0 && movie->CanUndo() && undone < 40) {
    movie->OnEditUndo();
    ++undone;
  }
  Pump(0.2);
  EXPECT_EQ(Children(), 0);
  for (int i = 0; i < undone; ++i) movie->OnEditRedo();
  Pump(0.2);
  EXPECT_EQ(Children(), 3);
  Shot("06-redone");
  movie->SetModifiedFlag(FALSE);
}

// Two rectangles selected together: the Transform tool's drag on a corner
// takes the handle there, not the vertex; in the Subselection mode the
// vertices of both are taken (a click, then Shift's click on the other
// shape's), the drag of one carries both, and Shift pressed while the
// pointer stands still keeps the drag horizontal at once (the preview
// before the release shows it). One undo entry names the scene.
TEST_F(PointEditScenario, TheSubselectionModeDragsThePointsOfTwoShapes) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  Click(P(540, 400));
  auto lastLabel = [&] {
    CString label;
    movie->CanUndo(&label);
    return label.ToUtf8();
  };
  Key('r');
  Drag(P(200, 200), P(300, 280));
  Drag(P(350, 200), P(450, 280));
  ASSERT_EQ(Children(), 2);
  Key('v');
  Drag(P(150, 150), P(500, 330));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 2u);

  // The Transform tool: the corner is the frame's handle.
  Key('q');
  const size_t before = movie->GetStateList()->GetCount();
  Drag(P(450, 280), P(470, 290));
  ASSERT_TRUE(PumpUntil([&] { return movie->GetStateList()->GetCount() == before + 1; }, 5));
  EXPECT_EQ(lastLabel().find("Undo Drag vertex"), std::string::npos) << lastLabel();
  EXPECT_TRUE(Stage().PointSelection().IsEmpty());
  movie->OnEditUndo();
  Pump(0.3);
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 2u);
  // (The undo made the shapes anew.)
  std::vector<CGraphicObj*> shapes;
  for (POSITION pos = Timeline()->GetChildren().GetHeadPosition(); pos;)
    shapes.push_back(dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetNext(pos)));
  ASSERT_TRUE(shapes.size() == 2 && shapes[0] && shapes[1]);
  // The one drawn first is on the left.
  if (Stage().GetObjectWindowRect(shapes[0]).left > Stage().GetObjectWindowRect(shapes[1]).left)
    std::swap(shapes[0], shapes[1]);

  Key('a');
  ASSERT_EQ(Stage().GetSelectMode(), ESelectMode::kReshape);
  Click(P(300, 280));
  Pump(0.8);  // no double click with the next
  MoveTo(P(450, 280));
  m_sim.KeyDown(WXK_SHIFT);
  Pump(0.1);
  m_sim.MouseClick();
  Pump(0.1);
  m_sim.KeyUp(WXK_SHIFT);
  Pump(0.2);
  auto shapesWithPoints = [&] {
    std::vector<const CShapeCore*> cores;
    for (CShapeRecord* r : Stage().PointSelection().GetRecords())
      if (std::find(cores.begin(), cores.end(), r->GetShapeCore()) == cores.end()) cores.push_back(r->GetShapeCore());
    return cores.size();
  };
  ASSERT_EQ(shapesWithPoints(), 2u);
  Shot("07-points-of-two-shapes");

  auto* select = dynamic_cast<CSelectTool*>(Stage().GetTool(EStageTool::kSelect));
  ASSERT_NE(select, nullptr);
  // Where the preview has the pressed corners (window pixels).
  auto previewed = [&] {
    std::vector<CDoublePoint> out;
    for (const SPointOverride& o : select->GetPointOverrides())
      for (CGraphicObj* g : shapes)
        if (o.index == 0 && o.record && o.record->GetShapeCore() == g->GetOwnCore())
          out.push_back(ShapeToWindowTwips(g).TransformPointPerspective(o.position) / 20.0);
    return out;
  };
  const int bottom = Stage().GetObjectWindowRect(shapes[0]).bottom;
  PressAndMove(P(300, 280), P(330, 292));
  ASSERT_TRUE(PumpUntil([&] { return previewed().size() >= 2; }, 5));
  for (const CDoublePoint& p : previewed()) EXPECT_GT(p.y, P(0, 285).y) << "follows the pointer down";
  m_sim.KeyDown(WXK_SHIFT);
  EXPECT_TRUE(PumpUntil([&] {
    const std::vector<CDoublePoint> now = previewed();
    return now.size() >= 2 && std::all_of(now.begin(), now.end(), [&](const CDoublePoint& p) {
      return std::fabs(p.y - P(0, 280).y) < 1;
    });
  }, 5)) << "Shift alone keeps the drag horizontal";
  Shot("08-shift-keeps-the-drag-level");
  Release();
  m_sim.KeyUp(WXK_SHIFT);
  Pump(0.2);
  ASSERT_TRUE(PumpUntil([&] { return lastLabel().find("Undo Drag vertex within ") == 0; }, 5)) << lastLabel();
  EXPECT_EQ(lastLabel(), "Undo Drag vertex within " + Timeline()->GetNameOrTypeName().ToUtf8());
  for (CGraphicObj* g : shapes) {
    const CRect r = Stage().GetObjectWindowRect(g);
    EXPECT_NEAR(r.bottom, bottom, 1) << "the corner stayed level";
  }
  EXPECT_GT(Stage().GetObjectWindowRect(shapes[0]).right, P(320, 0).x);
  EXPECT_GT(Stage().GetObjectWindowRect(shapes[1]).right, P(470, 0).x);
  Shot("09-both-corners-dragged");
  movie->SetModifiedFlag(FALSE);
}

}  // namespace
}  // namespace app_test
