// The reference point of the selected object dragged with the select tool:
// alone, or with Alt (or the panels' choice to move both points together)
// taking the transformation point along; the hint over it says which.
#include <gtest/gtest.h>

#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "model/transform_points_choice.h"
#include "platform/profile.h"
#include "stage/stage_controller.h"
#include "stage/select_tool.h"

namespace {

// Draws one square through the stage's own mouse handling, then drags its reference point and
// compares where that point and the transformation point end up. Both points are read in window
// pixels, so a position read from the object can be passed straight back as a press. The cases
// share one document: each ends by undoing its drag, finding the object again and reselecting it,
// since the next one needs the two points back together.
class SelectPivotTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(800, 600);
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
    m_stage.SetTool(EStageTool::kRectangle);
    // The drag leaves the new square selected, spanning 200..300 by 150..250 in the window, so
    // both points start near (250, 200).
    Drag({200, 150}, {300, 250}, false);
    m_stage.SetTool(EStageTool::kSelect);
    ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
    m_object = m_stage.GetSelectedObjects().front();
  }
  // The setting belongs to neither the document nor the stage, so it would carry over into later
  // tests.
  void TearDown() override { MoveTransformationPointsTogether() = false; }
  void Drag(CDoublePoint from, CDoublePoint to, bool alt) {
    SStageMouse m;
    m.window = from;
    m.alt = alt;
    m_stage.MouseDown(m);
    // Four equal moves with the button held; a drag by (30, 20) passes (7.5, 5), (15, 10) and
    // (22.5, 15), and the release lands exactly on `to`.
    for (int i = 1; i <= 4; ++i) {
      m.window = from + (to - from) * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
  }
  CString HintAt(CDoublePoint at, bool alt) {
    SStageMouse m;
    m.window = at;
    m.alt = alt;
    // A move with no button held only hovers, so asking for the hint starts no drag.
    m_stage.MouseMove(m, false);
    return m_stage.GetHint();
  }
  CDoublePoint Pivot() { return m_object->GetCurrentReferencePointInView(false); }
  CDoublePoint TransformationPoint() { return m_object->GetCurrentTransformationPointInView(false); }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
  CSymbolObj* m_object = nullptr;
};

TEST_F(SelectPivotTest, AltOrTheChoiceTakesTheTransformationPointAlong) {
  struct Case {
    const char* what;
    bool alt, choice;
    const char16_t* hint;
    bool together;
  } cases[] = {
      {"alone", false, false, u"Click-drag-release to move the anchor point", false},
      {"with Alt", true, false, u"Click-drag-release to move the rotation point", true},
      {"with the choice", false, true, u"Click-drag-release to move the rotation point", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveTransformationPointsTogether() = c.choice;
    const CDoublePoint from = Pivot();
    ASSERT_NEAR(from.x, 250, 1);
    ASSERT_NEAR(TransformationPoint().x, 250, 1) << "the two points start together";
    EXPECT_EQ(HintAt(from, c.alt), CString(c.hint));
    Drag(from, from + CDoublePoint(30, 20), c.alt);
    EXPECT_NEAR(Pivot().x, from.x + 30, 0.6);
    EXPECT_NEAR(Pivot().y, from.y + 20, 0.6);
    const CDoublePoint t = TransformationPoint();
    // Left behind, the transformation point is about 36 pixels away (30 across, 20 down), far
    // beyond the 0.6 tolerance.
    EXPECT_EQ(t.Distance(Pivot()) < 0.6, c.together) << t.x << "," << t.y;
    CString label;
    ASSERT_TRUE(m_doc.CanUndo(&label));
    EXPECT_EQ(label, CString(u"Undo Drag handle for ") + m_object->GetNameOrTypeName());
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
    m_object = dynamic_cast<CSymbolObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
    ASSERT_NE(m_object, nullptr);
    m_stage.GetTimeline()->SelectChild(m_object);
    m_stage.NotifySelectionChanged();
  }
  // The choice holds only where the two points stand together: once apart,
  // the reference point moves alone and the hint says so.
  MoveTransformationPointsTogether() = false;
  // With the choice off this parts the points: the reference point goes to about x 280, the other
  // stays near 250.
  Drag(Pivot(), Pivot() + CDoublePoint(30, 0), false);
  MoveTransformationPointsTogether() = true;
  EXPECT_EQ(HintAt(Pivot(), false), CString(u"Click-drag-release to move the anchor point"));
}

}  // namespace
