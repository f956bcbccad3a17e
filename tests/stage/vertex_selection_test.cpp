// The selected shape points belong to the movie: every view of it shows
// and moves the same points, and a reset of the movie lets them go.
#include <gtest/gtest.h>

#include "base/values/double_point.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_point_selection.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/command.h"
#include "platform/types.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"
#include "stage/stage_tool.h"

namespace {

void PlaceView(CStageController& stage) {
  stage.SetWindowSize(800, 600);
  // The stage's top-left at window (100, 50), 100 %.
  stage.View().SetZoom(1, CDoublePoint(0, 0));
  stage.View().ScrollTo(CDoublePoint(-100, -50));
  stage.SyncViewMatrix();
}

void Drag(CStageController& stage, CDoublePoint from, CDoublePoint to) {
  SStageMouse m;
  m.window = from;
  stage.MouseDown(m);
  for (int i = 1; i <= 4; ++i) {
    m.window = from + (to - from) * (i / 4.0);
    stage.MouseMove(m, true);
  }
  stage.MouseUp(m);
}

void Click(CStageController& stage, CDoublePoint at, bool shift = false) {
  SStageMouse m;
  m.window = at;
  m.shift = shift;
  stage.MouseDown(m);
  stage.MouseUp(m);
}

TEST(VertexSelection, TheMovieKeepsTheSelectedPointsForAllItsViews) {
  ScopedAppProfile profile;
  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CStageController first, second;
  first.SetDocument(&doc);
  second.SetDocument(&doc);
  PlaceView(first);
  PlaceView(second);
  first.SetTool(EStageTool::kRectangle);
  Drag(first, {200, 200}, {300, 300});
  first.SetTool(EStageTool::kSelect);
  ASSERT_TRUE(first.ChooseSelectMode(ESelectMode::kReshape));
  Click(first, {299, 299});
  Click(first, {299, 201}, true);

  CDocObj* root = doc.GetDocObj();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetVertexSelection().GetSelectedShapeRecordCount(), 2);
  EXPECT_EQ(&second.PointSelection(), &root->GetVertexSelection());
  EXPECT_EQ(second.PointSelection().GetRecords().size(), 2u);

  // The other view's arrow key moves the points the first one selected.
  auto* shape = dynamic_cast<CGraphicObj*>(first.GetTimeline()->GetChildren().GetHead());
  ASSERT_NE(shape, nullptr);
  const CRect before = first.GetObjectWindowRect(shape);
  second.SetTool(EStageTool::kSelect);
  second.KeyDown(kStageKeyRight, false, false);
  EXPECT_NEAR(first.GetObjectWindowRect(shape).right, before.right + 1, 1);
  EXPECT_NEAR(first.GetObjectWindowRect(shape).left, before.left, 1);
  EXPECT_EQ(root->GetVertexSelection().GetSelectedShapeRecordCount(), 2);

  // A view that shows no movie keeps a list of its own.
  CStageController alone;
  EXPECT_NE(&alone.PointSelection(), &root->GetVertexSelection());
  EXPECT_TRUE(alone.PointSelection().IsEmpty());

  // The reset of the movie lets the points go.
  root->ResetSettings(true, false);
  EXPECT_TRUE(root->GetVertexSelection().IsEmpty());
  EXPECT_TRUE(first.PointSelection().IsEmpty());
}

// Delete with shape points selected takes those points out of the shape
// (one undo entry), whether by the key or by the Edit menu's Delete; the
// shape stays.
TEST(VertexSelection, DeleteTakesTheSelectedPointsNotTheShape) {
  for (bool byMenu : {false, true}) {
    SCOPED_TRACE(byMenu ? "the Edit menu" : "the key");
    ScopedAppProfile profile;
    CDorvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CStageController stage;
    stage.SetDocument(&doc);
    PlaceView(stage);
    stage.SetTool(EStageTool::kRectangle);
    Drag(stage, {200, 200}, {300, 300});
    stage.SetTool(EStageTool::kSelect);
    ASSERT_TRUE(stage.ChooseSelectMode(ESelectMode::kReshape));
    Click(stage, {299, 299});
    Click(stage, {299, 201}, true);
    ASSERT_EQ(stage.PointSelection().GetRecords().size(), 2u);
    auto* shape = dynamic_cast<CGraphicObj*>(stage.GetTimeline()->GetChildren().GetHead());
    ASSERT_NE(shape, nullptr);
    const CRect before = stage.GetObjectWindowRect(shape);
    const size_t undo = doc.GetStateList()->GetCount();
    CStageCommands commands(stage);
    if (byMenu)
      EXPECT_TRUE(commands.OnCmdMsg(stage_cmd::kEditClear, CN_COMMAND, nullptr));
    else
      stage.KeyDown(kStageKeyDelete, false, false);
    ASSERT_EQ(stage.GetTimeline()->GetChildCount(), 1) << "the shape stays";
    EXPECT_TRUE(stage.PointSelection().IsEmpty());
    // The right-hand corners are gone: what is left stands on the left edge.
    const CRect after = stage.GetObjectWindowRect(shape);
    EXPECT_LT(after.right, before.right - 50);
    EXPECT_NEAR(after.left, before.left, 2);
    EXPECT_EQ(doc.GetStateList()->GetCount(), undo + 1);
  }
}

}  // namespace
