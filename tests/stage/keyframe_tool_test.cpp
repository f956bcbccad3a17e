// The keyframe tool on a real movie, without a window: clicks plot the
// selected object's motion path as move effects, drags pull tangents,
// clicks on keyframes inside the path delete them, and each is one undo
// entry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "effects/effect_base.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "stage/stage_controller.h"
#include "stage/keyframe_tool.h"

namespace {

class KeyframeToolTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(800, 600);
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
    // A 40 x 40 square centred on window (220, 220), selected.
    m_stage.SetTool(EStageTool::kRectangle);
    Press({200, 200}, {240, 240});
    ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
    m_object = m_stage.GetSelectedObjects().front();
    m_stage.SetTool(EStageTool::kKeyframe);
  }
  // A press at `from`, dragged to `to` (a click when they are equal).
  void Press(CDoublePoint from, CDoublePoint to, bool shift = false, bool alt = false) {
    SStageMouse m;
    m.shift = shift;
    m.alt = alt;
    m.window = from;
    m_stage.MouseDown(m);
    if (!(from == to)) {
      for (int i = 1; i <= 4; ++i) {
        m.window = from + (to - from) * (i / 4.0);
        m_stage.MouseMove(m, true);
      }
    }
    m_stage.MouseUp(m);
  }
  std::vector<CEffectBase*> Effects() {
    std::vector<CEffectBase*> out;
    for (CEffectObj* e : m_object->GetEffectList().GetEffects()) out.push_back(dynamic_cast<CEffectBase*>(e));
    return out;
  }
  // The keyframes of the path in window pixels (the first point first).
  std::vector<CDoublePoint> Keyframes() {
    std::vector<CDoublePoint> out;
    CMatrix3 view;
    m_object->GetParentViewMatrix(view);
    const std::vector<SMotionPiece> path = MotionPathOf(*m_object);
    if (path.empty()) return out;
    out.push_back(view.TransformPoint(path.front().start) / 20.0);
    for (const SMotionPiece& p : path) out.push_back(view.TransformPoint(p.end) / 20.0);
    return out;
  }
  CKeyframeTool& Tool() { return *dynamic_cast<CKeyframeTool*>(m_stage.GetTool(EStageTool::kKeyframe)); }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
  CSymbolObj* m_object = nullptr;
};

TEST_F(KeyframeToolTest, ClicksPlotStraightMovesTimedByTheirLength) {
  // The tool's speed is 10 pixels a frame unless the movie says otherwise.
  m_doc.GetDocObj()->SetMotionPathVelocity(10);
  struct Step {
    CDoublePoint click;
    int frames;
  } steps[] = {{{320, 220}, 10}, {{320, 370}, 15}, {{330, 370}, 1}};
  for (const Step& s : steps) Press(s.click, s.click);
  const std::vector<CEffectBase*> effects = Effects();
  ASSERT_EQ(effects.size(), 3u);
  const std::vector<CDoublePoint> keys = Keyframes();
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_NEAR(keys[0].x, 220, 0.5);
  EXPECT_NEAR(keys[0].y, 220, 0.5);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(effects[i]->GetMotionPathType(), 0) << i;
    EXPECT_EQ(effects[i]->GetDuration(), steps[i].frames) << i;
    EXPECT_NEAR(keys[i + 1].x, steps[i].click.x, 0.5) << i;
    EXPECT_NEAR(keys[i + 1].y, steps[i].click.y, 0.5) << i;
  }
  // The stage shows the last keyframe's frame, the object standing on it;
  // the new effect is the selected one.
  EXPECT_EQ(m_stage.GetCurrentFrame(), effects.back()->GetLastActiveFrame());
  EXPECT_EQ(m_object->GetFirstSelectedEffect(), effects.back());
  // Each click was one undo entry.
  for (int i = 3; i > 0; --i) {
    EXPECT_EQ(Effects().size(), size_t(i));
    m_doc.OnEditUndo();
    m_object = dynamic_cast<CSymbolObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
    ASSERT_NE(m_object, nullptr);
  }
  EXPECT_TRUE(Effects().empty());
}

TEST_F(KeyframeToolTest, AKeyframeTurnsTheFramePreviewOnAndTheStageShowsTheObjectOnIt) {
  CDocObj* root = m_doc.GetDocObj();
  root->SetFramePreviewMode(0);
  auto pixel = [&](int x, int y) {
    const CStagePicture& p = m_stage.Picture();
    return p.Pixels()[size_t(y) * size_t(p.Width()) + size_t(x)] & 0xFFFFFFu;
  };
  Press({420, 220}, {420, 220});
  ASSERT_EQ(Effects().size(), 1u);
  EXPECT_TRUE(root->IsFramePreviewActive());
  ASSERT_TRUE(m_stage.UpdatePicture());
  EXPECT_NE(pixel(420, 220), 0xFFFFFFu) << "the square stands on its new keyframe";
  EXPECT_EQ(pixel(220, 220), 0xFFFFFFu) << "and no longer where it was placed";
}

TEST_F(KeyframeToolTest, ADragAfterAClickPullsATangentThatBendsTheNextPiece) {
  Press({320, 220}, {360, 220});
  EXPECT_NEAR(Tool().GetPendingTangent().x, 40 * 20, 1);
  EXPECT_NEAR(Tool().GetPendingTangent().y, 0, 1);
  Press({400, 320}, {400, 320});
  const std::vector<CEffectBase*> effects = Effects();
  ASSERT_EQ(effects.size(), 2u);
  // The new piece leaves the keyframe along the tangent, which is now
  // symmetrical there.
  EXPECT_EQ(effects[1]->GetMotionPathType(), 1);
  EXPECT_NEAR(effects[1]->GetControlPoint(0).x, 800, 1);
  EXPECT_NEAR(effects[1]->GetControlPoint(0).y, 0, 1);
  EXPECT_EQ(effects[0]->GetKeyframePathType(), 2);
  EXPECT_TRUE(Tool().GetPendingTangent() == CDoublePoint(0, 0));
  // With Alt the end of a pending tangent drags on its own.
  Press({440, 320}, {440, 320});
  Press({440, 320}, {480, 320});
  ASSERT_NEAR(Tool().GetPendingTangent().x, 40 * 20, 1);
  Press({480, 320}, {480, 360}, false, true);
  EXPECT_NEAR(Tool().GetPendingTangent().x, 40 * 20, 1);
  EXPECT_NEAR(Tool().GetPendingTangent().y, 40 * 20, 1);
  // The click and the tangent pulled from it are two undo entries; the
  // handle's drag changed nothing of the movie.
  EXPECT_EQ(Effects().size(), 3u);
  m_doc.OnEditUndo();
  m_doc.OnEditUndo();
  m_object = dynamic_cast<CSymbolObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
  ASSERT_EQ(Effects().size(), 2u);
  // Alt while pulling the last keyframe's tangent keeps it a corner.
  Press({400, 320}, {440, 360}, false, true);
  EXPECT_TRUE(Tool().GetPendingTangent() == CDoublePoint(0, 0));
  EXPECT_EQ(Effects()[1]->GetKeyframePathType(), 0);
}

TEST_F(KeyframeToolTest, AClickOnAKeyframeInsideThePathDeletesItAndAltShapesIt) {
  for (CDoublePoint p : {CDoublePoint(320, 220), CDoublePoint(320, 320), CDoublePoint(420, 320)}) Press(p, p);
  ASSERT_EQ(Effects().size(), 3u);
  // Alt on the middle keyframe selects it: a drag gives it a symmetrical
  // tangent, the pieces on both sides bending through it.
  Press({320, 220}, {360, 200}, false, true);
  std::vector<CEffectBase*> effects = Effects();
  ASSERT_EQ(effects.size(), 3u);
  EXPECT_EQ(effects[0]->GetKeyframePathType(), 2);
  EXPECT_EQ(effects[1]->GetMotionPathType(), 2);
  const CDoublePoint out = effects[1]->GetControlPoint(0), in = effects[0]->GetControlPoint(1);
  EXPECT_NEAR(out.x, 40 * 20, 1);
  EXPECT_NEAR(out.y, -20 * 20, 1);
  EXPECT_NEAR(in.x, -out.x, 1e-9);
  EXPECT_NEAR(in.y, -out.y, 1e-9);
  // A plain click on it deletes it; the later keyframes stay.
  Press({320, 220}, {320, 220});
  ASSERT_EQ(Effects().size(), 2u);
  std::vector<CDoublePoint> keys = Keyframes();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_NEAR(keys[1].x, 320, 0.5);
  EXPECT_NEAR(keys[1].y, 320, 0.5);
  m_doc.OnEditUndo();
  m_object = dynamic_cast<CSymbolObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
  EXPECT_EQ(Effects().size(), 3u);
}

// The menu of a keyframe deletes it, whether it lies inside the path or
// ends it, in one undo entry of its own label; the path's first point
// (where the object stands) and the stage beside the path have no such
// menu. The tangent pulled from the last keyframe goes with it.
TEST_F(KeyframeToolTest, TheKeyframeMenuDeletesAVertexOfThePath) {
  for (CDoublePoint p : {CDoublePoint(320, 220), CDoublePoint(320, 320), CDoublePoint(420, 320)}) Press(p, p);
  ASSERT_EQ(Effects().size(), 3u);
  EXPECT_FALSE(m_stage.PrepareMotionPathMenu({220, 220})) << "the object's own place";
  EXPECT_FALSE(m_stage.PrepareMotionPathMenu({600, 500})) << "beside the path";
  EXPECT_FALSE(m_stage.RunMotionPathCommand(CStageController::kMotionDeleteVertex)) << "no menu was opened";
  auto label = [&] {
    CString text;
    m_doc.CanUndo(&text);
    return text;
  };
  const size_t undos = m_doc.GetStateList()->GetCount();
  ASSERT_TRUE(m_stage.PrepareMotionPathMenu({321, 319}));
  ASSERT_TRUE(m_stage.RunMotionPathCommand(CStageController::kMotionDeleteVertex));
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
  EXPECT_EQ(label(), CString(u"Undo Delete vertex from motion path") + m_object->GetNameOrTypeName());
  std::vector<CDoublePoint> keys = Keyframes();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_NEAR(keys[1].x, 320, 0.5);
  EXPECT_NEAR(keys[1].y, 220, 0.5);
  EXPECT_NEAR(keys[2].x, 420, 0.5) << "the later keyframe stays";
  EXPECT_NEAR(keys[2].y, 320, 0.5);
  // The last keyframe, with a tangent pulled from it.
  Press({420, 320}, {460, 320});
  ASSERT_FALSE(Tool().GetPendingTangent() == CDoublePoint(0, 0));
  ASSERT_TRUE(m_stage.PrepareMotionPathMenu({420, 320}));
  EXPECT_FALSE(m_stage.RunMotionPathCommand(CStageController::kPointCusp)) << "not this menu's command";
  ASSERT_TRUE(m_stage.PrepareMotionPathMenu({420, 320}));
  ASSERT_TRUE(m_stage.RunMotionPathCommand(CStageController::kMotionDeleteVertex));
  EXPECT_EQ(Effects().size(), 1u);
  EXPECT_TRUE(Tool().GetPendingTangent() == CDoublePoint(0, 0));
  // Undo brings the keyframes back one by one.
  m_doc.OnEditUndo();
  m_object = dynamic_cast<CSymbolObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
  ASSERT_NE(m_object, nullptr);
  EXPECT_EQ(Effects().size(), 2u);
}

// Space pressed during a drag from a keyframe moves the keyframe instead
// of its tangent: the pieces on both sides follow it, one undo entry.
TEST_F(KeyframeToolTest, SpaceDuringATangentDragMovesTheKeyframe) {
  for (CDoublePoint p : {CDoublePoint(320, 220), CDoublePoint(320, 320), CDoublePoint(420, 320)}) Press(p, p);
  ASSERT_EQ(Effects().size(), 3u);
  const int entries = int(m_doc.GetStateList()->GetCount());
  SStageMouse m;
  m.alt = true;
  m.window = {320, 320};
  m_stage.MouseDown(m);
  m.alt = false;
  m_stage.SetSpaceHeld(true);
  for (int i = 1; i <= 4; ++i) {
    m.window = CDoublePoint(320, 320) + CDoublePoint(30, -20) * (i / 4.0);
    m_stage.MouseMove(m, true);
  }
  m_stage.MouseUp(m);
  m_stage.SetSpaceHeld(false);
  EXPECT_EQ(int(m_doc.GetStateList()->GetCount()), entries + 1);
  CString label;
  ASSERT_TRUE(m_doc.CanUndo(&label));
  EXPECT_EQ(label.Find(u"Undo Move keyframe in motion path of "), 0) << label.ToUtf8();
  const std::vector<CDoublePoint> keys = Keyframes();
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_NEAR(keys[2].x, 350, 0.5);
  EXPECT_NEAR(keys[2].y, 300, 0.5);
  EXPECT_NEAR(keys[3].x, 420, 0.5) << "the others stay";
  EXPECT_NEAR(keys[1].y, 220, 0.5);
  // The object stands on the moved keyframe at its frame.
  std::vector<CEffectBase*> effects = Effects();
  EXPECT_EQ(effects[1]->GetMotionPathType(), 0) << "no tangent was pulled";
}

TEST_F(KeyframeToolTest, ShiftKeepsNewKeyframesOn45DegreeLinesOrOnThePath) {
  Press({320, 220}, {320, 220});
  // About the last keyframe: (80, 30) goes onto the horizontal.
  Press({400, 250}, {400, 250}, true);
  std::vector<CDoublePoint> keys = Keyframes();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_NEAR(keys[2].x, 400, 0.5);
  EXPECT_NEAR(keys[2].y, 220, 0.5);
  // (50, 45) goes onto the diagonal.
  Press({450, 265}, {450, 265}, true);
  keys = Keyframes();
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_NEAR(keys[3].x, 450, 0.5);
  EXPECT_NEAR(keys[3].y, 270, 0.5);
  // Shift on the path itself puts the new keyframe exactly on it.
  Press({270, 221}, {270, 221}, true);
  keys = Keyframes();
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_NEAR(keys[4].x, 270, 0.5);
  EXPECT_NEAR(keys[4].y, 220, 0.5);
}

TEST_F(KeyframeToolTest, TheStatusBarSaysWhatTheToolDoes) {
  SStageMouse m;
  m.window = {400, 300};
  m_stage.MouseMove(m, false);
  EXPECT_EQ(m_stage.GetHint(),
            CString(u"Click to add keyframe to motion path, Alt to force straight, Shift to keep 15deg multiples"));
}

TEST_F(KeyframeToolTest, WithoutASelectionAClickSelectsAndEscapeHandsOver) {
  m_stage.GetTimeline()->ClearSelection();
  m_stage.NotifySelectionChanged();
  Press({220, 220}, {220, 220});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  EXPECT_TRUE(Effects().empty());
  // Now a click plots.
  Press({300, 300}, {300, 300});
  EXPECT_EQ(Effects().size(), 1u);
  EXPECT_TRUE(m_stage.KeyDown(kStageKeyEscape, false, false));
  EXPECT_EQ(m_stage.GetToolId(), EStageTool::kSelect);
  m_stage.SetTool(EStageTool::kKeyframe);
  SStageMouse m;
  m.window = {500, 500};
  m.clicks = 2;
  m_stage.MouseDown(m);
  m_stage.MouseUp(m);
  EXPECT_EQ(m_stage.GetToolId(), EStageTool::kSelect);
}

// Alt with an arrow key moves the keyframe at the current frame, the
// object's own placement (the path's first point) staying: a pixel, ten
// with Shift, one undo entry per press; without Alt the arrows move the
// object as before.
TEST_F(KeyframeToolTest, AltArrowsMoveTheCurrentKeyframe) {
  Press({320, 220}, {320, 220});
  ASSERT_EQ(Effects().size(), 1u);
  ASSERT_EQ(m_stage.GetCurrentFrame(), Effects().back()->GetLastActiveFrame());
  m_stage.SetTool(EStageTool::kSelect);
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  struct Step {
    int key;
    bool shift;
    CDoublePoint by;
  };
  const Step steps[] = {{kStageKeyRight, false, {1, 0}},
                        {kStageKeyDown, false, {0, 1}},
                        {kStageKeyLeft, true, {-10, 0}},
                        {kStageKeyUp, true, {0, -10}}};
  CDoublePoint expected(320, 220);
  for (const Step& s : steps) {
    const size_t undos = m_doc.GetStateList()->GetCount();
    ASSERT_TRUE(m_stage.KeyDown(s.key, s.shift, false, false, true));
    expected = expected + s.by;
    const std::vector<CDoublePoint> keys = Keyframes();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NEAR(keys[0].x, 220, 0.05) << "the placement stays";
    EXPECT_NEAR(keys[0].y, 220, 0.05);
    EXPECT_NEAR(keys[1].x, expected.x, 0.05) << s.key;
    EXPECT_NEAR(keys[1].y, expected.y, 0.05) << s.key;
    EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
  }
  // Held, the key repeats into the same entry.
  const size_t undos = m_doc.GetStateList()->GetCount();
  ASSERT_TRUE(m_stage.KeyDown(kStageKeyRight, false, false, false, true));
  ASSERT_TRUE(m_stage.KeyDown(kStageKeyRight, false, false, true, true));
  EXPECT_NEAR(Keyframes()[1].x, expected.x + 3, 0.05);
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), undos + 1);
  m_doc.OnEditUndo();
  m_object = dynamic_cast<CSymbolObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
  ASSERT_NE(m_object, nullptr);
  EXPECT_NEAR(Keyframes()[1].x, expected.x, 0.05) << "undone at once";
}

}  // namespace

namespace {

// Alt+click on a keyframe inside the path picks it: it becomes a corner
// whose tangents start at the keyframe itself, undone as "Select vertex in
// motion path of" the object; with a drag after it the tangent pulled out
// belongs to the same undo entry.
TEST_F(KeyframeToolTest, AltOnAKeyframeMakesItACornerInOneUndoEntry) {
  for (CDoublePoint p : {CDoublePoint(320, 220), CDoublePoint(320, 320), CDoublePoint(420, 320)}) Press(p, p);
  // A symmetrical keyframe with curves on both sides.
  Press({320, 220}, {360, 200}, false, true);
  ASSERT_EQ(Effects()[0]->GetMotionPathTypeAtKeyframe(), 2);
  const CString name = m_object->GetNameOrTypeName();
  struct Case {
    const char* what;
    CDoublePoint to;
    int type;
  } cases[] = {{"a click", {320, 220}, 0}, {"a drag", {300, 260}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t entries = m_doc.GetStateList()->GetCount();
    Press({320, 220}, c.to, false, true);
    std::vector<CEffectBase*> effects = Effects();
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0]->GetMotionPathTypeAtKeyframe(), c.type);
    if (c.type == 0) {
      EXPECT_TRUE(effects[0]->GetControlPoint(1) == CDoublePoint(0, 0));
      EXPECT_TRUE(effects[1]->GetControlPoint(0) == CDoublePoint(0, 0));
    }
    EXPECT_EQ(m_doc.GetStateList()->GetCount(), entries + 1);
    CString label;
    ASSERT_TRUE(m_doc.CanUndo(&label));
    EXPECT_EQ(label, CString(u"Undo Select vertex in motion path of ") + name);
  }
  // Undone, the keyframe is shaped as after the click.
  m_doc.OnEditUndo();
  m_object = dynamic_cast<CSymbolObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
  ASSERT_EQ(Effects().size(), 3u);
  EXPECT_EQ(Effects()[0]->GetMotionPathTypeAtKeyframe(), 0);
}

// Any press of the tool shows the frame it plots at, even one that adds
// nothing.
TEST_F(KeyframeToolTest, EveryPressShowsTheFramePreview) {
  Press({320, 220}, {320, 220});
  CDocObj* root = m_doc.GetDocObj();
  root->SetFramePreviewMode(0);
  ASSERT_FALSE(root->IsFramePreviewActive());
  const size_t entries = m_doc.GetStateList()->GetCount();
  // The path's first point, where the object stands: nothing to do there.
  Press({220, 220}, {220, 220});
  EXPECT_TRUE(root->IsFramePreviewActive());
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), entries);
  EXPECT_EQ(Effects().size(), 1u);
}

}  // namespace

namespace {

// With the keyframe tool the selected object's frame shows in the colour of
// what the tool does not change; Ctrl (the select tool lent) brings the
// selection's colour back.
TEST_F(KeyframeToolTest, TheSelectionShowsDisabledWhileThePathIsPlotted) {
  struct Colours : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>&, bool closed, uint32_t rgb, bool) override {
      if (closed) frames.push_back(rgb);
    }
    void Handle(const CDoublePoint&, uint32_t, bool) override {}
    std::vector<uint32_t> frames;
  };
  struct Case {
    bool control;
    uint32_t expected;
  } cases[] = {{false, StageDisabledRgb()}, {true, StageHighlightRgb()}};
  ASSERT_NE(StageDisabledRgb(), StageHighlightRgb());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    m_stage.SetControlHeld(c.control);
    Colours overlay;
    m_stage.DrawOverlay(overlay);
    ASSERT_FALSE(overlay.frames.empty());
    EXPECT_EQ(overlay.frames.front(), c.expected);
  }
  m_stage.SetControlHeld(false);
}

}  // namespace
