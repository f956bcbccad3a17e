// The select tool on the points that are not a shape's own: the keyframes
// and tangent handles of a selected object's motion path, and the box
// handles of a text field. Each drag is one undo entry, which takes it
// back. And its rubber band inside a group opened for editing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "effects/effect_base.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/symbol_conversions.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "stage/stage_controller.h"
#include "stage/keyframe_tool.h"
#include "stage/select_tool.h"
#include "text/text_obj.h"

namespace {

class SelectToolMarksTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_doc.GetDocObj()->SetMotionPathVelocity(10);
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(800, 600);
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
  }
  // A press at `from` dragged to `to` in steps (a click when they are equal).
  void Drag(CDoublePoint from, CDoublePoint to, bool shift = false) {
    SStageMouse m;
    m.shift = shift;
    m.window = from;
    m_stage.MouseDown(m);
    if (!(from == to))
      for (int i = 1; i <= 4; ++i) {
        m.window = from + (to - from) * (i / 4.0);
        m_stage.MouseMove(m, true);
      }
    m_stage.MouseUp(m);
  }
  // A 40 x 40 square centred on window (220, 220) with a path through
  // (320, 220) and (420, 220), selected, with the select tool.
  void MakePath() {
    m_stage.SetTool(EStageTool::kRectangle);
    Drag({200, 200}, {240, 240});
    ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
    m_object = m_stage.GetSelectedObjects().front();
    m_stage.SetTool(EStageTool::kKeyframe);
    Drag({320, 220}, {320, 220});
    Drag({420, 220}, {420, 220});
    ASSERT_EQ(Effects().size(), 2u);
    m_stage.SetTool(EStageTool::kSelect);
  }
  std::vector<CEffectBase*> Effects() {
    std::vector<CEffectBase*> out;
    for (CEffectObj* e : m_object->GetEffectList().GetEffects()) out.push_back(dynamic_cast<CEffectBase*>(e));
    return out;
  }
  CDoublePoint ToWindow(const CDoublePoint& parent) {
    CMatrix3 view;
    m_object->GetParentViewMatrix(view);
    return view.TransformPoint(parent) / 20.0;
  }
  // The keyframes in window pixels, the path's first point first.
  std::vector<CDoublePoint> Keyframes() {
    std::vector<CDoublePoint> out;
    const std::vector<SMotionPiece> path = MotionPathOf(*m_object);
    if (path.empty()) return out;
    out.push_back(ToWindow(path.front().start));
    for (const SMotionPiece& p : path) out.push_back(ToWindow(p.end));
    return out;
  }
  CString UndoLabel() {
    CString label;
    m_doc.CanUndo(&label);
    return label;
  }
  // The timeline and the stage show a frame (the frame panel sets both).
  void SetFrame(int frame) {
    if (auto* scene = dynamic_cast<CSceneObj*>(m_stage.GetTimeline())) scene->SetCurrentFrame(frame, true);
    m_stage.SetCurrentFrame(frame);
  }
  void Refind() { m_object = dynamic_cast<CSymbolObj*>(m_stage.GetTimeline()->GetChildren().GetHead()); }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
  CSymbolObj* m_object = nullptr;
};

// A keyframe mark dragged with the select tool moves the object at that
// keyframe (the press shows the keyframe's frame and selects its effect);
// the path's first mark moves the object where it stands. Only the current
// marks take a press, and the object stands on the timeline's own
// keyframe, under its handles: the first mark is the one free to drag.
TEST_F(SelectToolMarksTest, DraggingAKeyframeMarkMovesTheObjectThere) {
  struct Case {
    int key;  // 0 the first point, 1 the first keyframe
    CDoublePoint by;
  } cases[] = {{0, {0, 50}}, {0, {-30, 20}}, {0, {0, -40}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    MakePath();
    const std::vector<CDoublePoint> before = Keyframes();
    ASSERT_EQ(before.size(), 3u);
    const int entries = int(m_doc.GetStateList()->GetCount());
    const std::vector<CEffectBase*> effects = Effects();
    SStageMouse m;
    m.window = before[size_t(c.key)];
    // Hovered, the mark tells what a press does there.
    m_stage.MouseMove(m, false);
    auto* select = dynamic_cast<CSelectTool*>(m_stage.GetTool(EStageTool::kSelect));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->GetHoverHint(), CString(u"Drag to move keyframe"));
    EXPECT_EQ(select->GetCursor(), EStageCursor::kMove);
    m_stage.MouseDown(m);
    if (c.key == 1) {
      EXPECT_EQ(m_stage.GetCurrentFrame(), effects[0]->GetLastActiveFrame()) << "the keyframe's frame shows";
      EXPECT_EQ(m_object->GetFirstSelectedEffect(), effects[0]);
    }
    for (int i = 1; i <= 4; ++i) {
      m.window = before[size_t(c.key)] + c.by * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
    EXPECT_EQ(int(m_doc.GetStateList()->GetCount()), entries + 1);
    EXPECT_EQ(UndoLabel().Find(u"Undo Move keyframe in motion path of "), 0) << UndoLabel().ToUtf8();
    const std::vector<CDoublePoint> after = Keyframes();
    ASSERT_EQ(after.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
      const CDoublePoint want = k == size_t(c.key) ? before[k] + c.by : before[k];
      EXPECT_NEAR(after[k].x, want.x, 0.5) << k;
      EXPECT_NEAR(after[k].y, want.y, 0.5) << k;
    }
    EXPECT_EQ(m_stage.GetSelectedObjects().size(), 1u) << "the object stays selected";
    m_doc.OnEditUndo();
    Refind();
    const std::vector<CDoublePoint> undone = Keyframes();
    ASSERT_EQ(undone.size(), 3u);
    EXPECT_NEAR(undone[size_t(c.key)].x, before[size_t(c.key)].x, 0.5);
    EXPECT_NEAR(undone[size_t(c.key)].y, before[size_t(c.key)].y, 0.5);
    m_doc.OnEditRedo();
    Refind();
    EXPECT_NEAR(Keyframes()[size_t(c.key)].y, before[size_t(c.key)].y + c.by.y, 0.5);
    // Back to an empty stage for the next case.
    while (m_doc.CanUndo(nullptr)) m_doc.OnEditUndo();
  }
}

// Only the current marks take a press: the path's first point always, and
// the end of the effect the timeline stands on; another keyframe's mark is
// no handle (the press goes to the stage as elsewhere, and moves no
// keyframe).
TEST_F(SelectToolMarksTest, OnlyTheCurrentKeyframesTakeAPress) {
  MakePath();
  const std::vector<CEffectBase*> effects = Effects();
  const std::vector<CDoublePoint> keys = Keyframes();
  ASSERT_EQ(keys.size(), 3u);
  auto* select = dynamic_cast<CSelectTool*>(m_stage.GetTool(EStageTool::kSelect));
  ASSERT_NE(select, nullptr);
  struct Case {
    const char* what;
    int frame;
    size_t key;
    bool takes;
  } cases[] = {
      {"the first point", effects[1]->GetLastActiveFrame(), 0, true},
      {"a keyframe the timeline does not stand on", effects[1]->GetLastActiveFrame(), 1, false},
      {"the last keyframe, before its frame", effects[0]->GetLastActiveFrame(), 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetFrame(c.frame);
    SStageMouse m;
    m.window = keys[c.key];
    m_stage.MouseMove(m, false);
    EXPECT_EQ(select->GetHoverHint() == CString(u"Drag to move keyframe"), c.takes) << select->GetHoverHint().ToUtf8();
    const int entries = int(m_doc.GetStateList()->GetCount());
    Drag(keys[c.key], keys[c.key] + CDoublePoint(0, 30));
    EXPECT_EQ(UndoLabel().Find(u"Undo Move keyframe in motion path of ") == 0, c.takes) << UndoLabel().ToUtf8();
    if (int(m_doc.GetStateList()->GetCount()) > entries) m_doc.OnEditUndo();
    Refind();
    ASSERT_NE(m_object, nullptr);
    if (m_stage.GetSelectedObjects().empty()) m_stage.GetTimeline()->SelectChild(m_object);
  }
}

// A locked object's motion path is drawn in the disabled colour, and its
// keyframes do not move.
TEST_F(SelectToolMarksTest, ALockedObjectsPathIsDisabled) {
  MakePath();
  struct Drawn : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t rgb, bool dashed) override {
      if (dashed) dashes.push_back(rgb);
    }
    void Handle(const CDoublePoint&, uint32_t, bool) override {}
    std::vector<uint32_t> dashes;
  };
  const std::vector<CDoublePoint> before = Keyframes();
  for (bool locked : {false, true}) {
    m_object->SetLocked(locked);
    Drawn d;
    m_stage.DrawOverlay(d);
    ASSERT_EQ(d.dashes.size(), 2u) << "the two pieces";
    for (uint32_t rgb : d.dashes) EXPECT_EQ(rgb == StageDisabledRgb(), locked) << locked;
  }
  Drag(before[1], before[1] + CDoublePoint(0, 40));
  EXPECT_NEAR(Keyframes()[1].y, before[1].y, 0.5) << "a locked object's keyframe stays";
}

// The keyframe the timeline stands on shows a larger mark (5 pixels) than
// the others (3), and so does the path's start; the marks are framed in
// the highlight colour and filled white, a locked object's with the
// disabled colour.
TEST_F(SelectToolMarksTest, TheCurrentKeyframesMarkIsLarger) {
  MakePath();
  struct Drawn : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
    void Handle(const CDoublePoint&, uint32_t, bool) override {}
    void Mark(const CDoublePoint& at, int size, uint32_t frame, uint32_t fill) override {
      marks.push_back({at, size, frame, fill});
    }
    struct SMark {
      CDoublePoint at;
      int size;
      uint32_t frame, fill;
    };
    std::vector<SMark> marks;
  };
  const std::vector<CEffectBase*> effects = Effects();
  const std::vector<CDoublePoint> keys = Keyframes();
  for (int current = 0; current < 2; ++current) {
    for (bool locked : {false, true}) {
      SCOPED_TRACE(current * 2 + locked);
      m_object->SetLocked(locked);
      SetFrame(effects[size_t(current)]->GetLastActiveFrame());
      Drawn d;
      m_stage.DrawOverlay(d);
      ASSERT_EQ(d.marks.size(), 3u);
      for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(d.marks[k].at.x, keys[k].x, 0.5) << k;
        EXPECT_EQ(d.marks[k].size, k == 0 || k == size_t(current) + 1 ? 5 : 3) << k;
        EXPECT_EQ(d.marks[k].frame, StageHighlightRgb()) << k;
        EXPECT_EQ(d.marks[k].fill, locked ? StageDisabledRgb() : 0xFFFFFFu) << k;
      }
    }
  }
  m_object->SetLocked(false);
}

// The selection's colour tells what an edit does: the highlight colour
// where the objects are edited as they stand, the keyframe colour where a
// previewed frame shows them on a keyframe of their effects (an edit
// changes that keyframe), the disabled colour between two keyframes (the
// handles filled with it too).
TEST_F(SelectToolMarksTest, TheSelectionsColourFollowsTheFrameItIsEditedAt) {
  MakePath();
  struct Drawn : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
    void Handle(const CDoublePoint&, uint32_t rgb, bool round) override {
      if (!round) squares.push_back(rgb);
    }
    void Mark(const CDoublePoint&, int, uint32_t, uint32_t) override {}
    void FramedHandle(const CDoublePoint&, uint32_t frame, uint32_t fill) override {
      squares.push_back(frame);
      fills.push_back(fill);
    }
    std::vector<uint32_t> squares, fills;
  };
  const std::vector<CEffectBase*> effects = Effects();
  CDocObj* root = m_doc.GetDocObj();
  struct Case {
    bool preview;
    int frame;  // -1: between the first effect's start and its keyframe
    int kind;
  } cases[] = {{false, -1, 1},
               {true, effects[0]->GetLastActiveFrame(), 2},
               {true, effects[1]->GetLastActiveFrame(), 2},
               {true, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    root->SetFramePreviewMode(c.preview ? 1 : 0);
    const int frame = c.frame >= 0 ? c.frame : (effects[1]->GetStartFrame() + effects[1]->GetLastFrame()) / 2;
    if (c.frame < 0) { ASSERT_NE(frame, effects[1]->GetLastActiveFrame()); }
    SetFrame(frame);
    EXPECT_EQ(CSelectTool::GetSelectionColorKind(m_stage), c.kind);
    Drawn d;
    m_stage.DrawOverlay(d);
    ASSERT_FALSE(d.squares.empty());
    const uint32_t want = c.kind == 0 ? StageDisabledRgb() : c.kind == 2 ? StageKeyFrameRgb() : StageHighlightRgb();
    // The object's handles (the stage's own frame handles are grey).
    EXPECT_EQ(d.squares.front(), want);
    // Filled white where they change something, else with the disabled
    // colour.
    ASSERT_FALSE(d.fills.empty());
    EXPECT_EQ(d.fills.front(), c.kind == 0 ? StageDisabledRgb() : 0xFFFFFFu);
  }
  root->SetFramePreviewMode(0);
}

// A tangent handle of a curved path dragged with the select tool turns the
// handle on the keyframe's other side the opposite way: with its own length
// at a smooth keyframe, with the dragged one's at a symmetrical one, not at
// all at a corner. The constrain key keeps the handle on 45 degrees.
TEST_F(SelectToolMarksTest, DraggingATangentHandleTurnsItsPartner) {
  struct Case {
    int keyType;  // the middle keyframe: 0 corner, 1 smooth, 2 symmetrical
    bool shift;
  } cases[] = {{0, false}, {1, false}, {2, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyType);
    MakePath();
    std::vector<CEffectBase*> effects = Effects();
    // Both pieces cubic; the middle keyframe's handles 20 and 30 pixels
    // long along the path.
    for (CEffectBase* e : effects) e->UpdateMotionPathControlPoints();
    effects[0]->SetControlPoint(1, CDoublePoint(-400, 0));
    effects[1]->SetControlPoint(0, CDoublePoint(600, 0));
    effects[0]->SetKeyframePathType(c.keyType);
    m_object->ResetFrameMatrixCache();
    m_stage.InvalidateAllWindow();
    const std::vector<CDoublePoint> keys = Keyframes();
    const CDoublePoint handle = keys[1] + CDoublePoint(-20, 0);
    const int entries = int(m_doc.GetStateList()->GetCount());
    // Up and a little to the left: 40 pixels long at about 60 degrees.
    const CDoublePoint to = keys[1] + CDoublePoint(-20, -35);
    Drag(handle, to, c.shift);
    EXPECT_EQ(int(m_doc.GetStateList()->GetCount()), entries + 1);
    EXPECT_EQ(UndoLabel().Find(u"Undo Drag edge for "), 0) << UndoLabel().ToUtf8();
    effects = Effects();
    const CDoublePoint c2 = effects[0]->GetControlPoint(1) / 20.0;
    const CDoublePoint c1 = effects[1]->GetControlPoint(0) / 20.0;
    if (c.shift) {
      // On one of the 45 degree directions, not where the pointer is.
      const double degrees = std::atan2(c2.y, c2.x) * 180 / M_PI;
      EXPECT_NEAR(std::remainder(degrees, 45.0), 0, 0.5) << degrees;
      EXPECT_FALSE(std::fabs(c2.x + 20) < 0.6 && std::fabs(c2.y + 35) < 0.6);
    } else {
      EXPECT_NEAR(c2.x, -20, 0.6);
      EXPECT_NEAR(c2.y, -35, 0.6);
    }
    const double a2 = std::atan2(c2.y, c2.x);
    switch (c.keyType) {
      case 0:
        EXPECT_NEAR(c1.x, 30, 0.1);
        EXPECT_NEAR(c1.y, 0, 0.1);
        break;
      case 1:
        EXPECT_NEAR(c1.Length(), 30, 0.1);
        EXPECT_NEAR(std::atan2(-c1.y, -c1.x), a2, 1e-3);
        break;
      default:
        EXPECT_NEAR(c1.Length(), c2.Length(), 0.1);
        EXPECT_NEAR(std::atan2(-c1.y, -c1.x), a2, 1e-3);
        break;
    }
    m_doc.OnEditUndo();
    Refind();
    effects = Effects();
    EXPECT_NEAR(effects[0]->GetControlPoint(1).x, -400, 0.5) << "undo takes the handle back";
    EXPECT_NEAR(effects[1]->GetControlPoint(0).x, 600, 0.5);
    while (m_doc.CanUndo(nullptr)) m_doc.OnEditUndo();
  }
}

// A dynamic text's box handles: drawn while it is selected, a drag on its
// size handle gives it a wider box (its letters stay as they are), on its
// first handle an indent; one undo entry each. Locked or in the Transform
// mode it offers none.
TEST_F(SelectToolMarksTest, ATextFieldsBoxHandlesResizeItsBox) {
  m_stage.SetTool(EStageTool::kText);
  Drag({200, 200}, {200, 200});
  for (char16_t ch : std::u16string(u"Field")) m_stage.CharInput(ch);
  m_stage.KeyDown(kStageKeyEscape, false, false);
  m_stage.SetTool(EStageTool::kSelect);
  auto* text = dynamic_cast<CTextObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
  ASSERT_NE(text, nullptr);
  text->textType = CTextContent::kDynamic;
  text->InvalidateLayout();
  text->RelayoutNow();
  m_stage.GetTimeline()->SelectChild(text);
  m_stage.NotifySelectionChanged();
  CDoublePoint box[3];
  ASSERT_EQ(CSelectTool::GetTextBoxHandles(m_stage, text, box), 3);
  struct Case {
    int handle;
    CDoublePoint by;
  } cases[] = {{2, {60, 0}}, {0, {15, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    ASSERT_EQ(CSelectTool::GetTextBoxHandles(m_stage, text, box), 3);
    const int width = text->boxWidth;
    CMatrix3 before;
    text->GetMatrix(before);
    Drag(box[c.handle], box[c.handle] + c.by);
    EXPECT_EQ(UndoLabel().Find(u"Undo Drag edge for "), 0) << UndoLabel().ToUtf8();
    CMatrix3 after;
    text->GetMatrix(after);
    EXPECT_NEAR(after.GetScale().x, before.GetScale().x, 1e-9) << "the letters keep their size";
    if (c.handle == 2) {
      EXPECT_NEAR(text->boxWidth, width + 60 * 20, 40);
    } else {
      EXPECT_EQ(text->boxWidth, width);
      EXPECT_NEAR(text->paraIndent.empty() ? 0 : text->paraIndent[0], 15 * 20, 40);
    }
    m_doc.OnEditUndo();
    text = dynamic_cast<CTextObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->boxWidth, width) << "undo gives the box back";
    m_stage.GetTimeline()->SelectChild(text);
    m_stage.NotifySelectionChanged();
  }
  // A static text has no field handles on the select tool; nor has a
  // locked field, nor any in the Transform mode.
  text->textType = CTextContent::kStatic;
  EXPECT_EQ(text, m_stage.GetTimeline()->GetChildren().GetHead());
  EXPECT_EQ(CSelectTool::GetTextBoxHandles(m_stage, text, box), 0);
  text->textType = CTextContent::kDynamic;
  text->SetLocked(true);
  EXPECT_EQ(CSelectTool::GetTextBoxHandles(m_stage, text, box), 0);
  text->SetLocked(false);
  m_stage.ChooseSelectMode(ESelectMode::kTransform);
  EXPECT_EQ(CSelectTool::GetTextBoxHandles(m_stage, text, box), 0);
}

// A group opened for editing (expanded) stays selected while a rubber band
// selects the objects inside it that the band touches; a band over none of
// them selects in the timeline around it, and a click beside it lets it go.
TEST_F(SelectToolMarksTest, ARubberBandSelectsInsideAnOpenedGroup) {
  CSymbolObj* timeline = m_stage.GetTimeline();
  // Two boxes grouped (window 100..120 and 160..180 across, 50..70 down)
  // and a third box outside the group (window 300..320).
  for (double x : {0.0, 1200.0}) {
    CSymbolObj* box = CreateRectangleShapeObject(timeline, CDoubleRect(x, 0, x + 400, 400), CColor(200, 0, 0),
                                                 CString(u"box"));
    timeline->AddChildTail(box);
  }
  std::vector<CDorvoObj*> both;
  for (POSITION pos = timeline->GetChildren().GetHeadPosition(); pos;) both.push_back(timeline->GetChildren().GetNext(pos));
  timeline->SelectObjects(both, false, false);
  CSymbolObj* group = NewGroupFromSelection(*timeline);
  ASSERT_NE(group, nullptr);
  CSymbolObj* outside = CreateRectangleShapeObject(timeline, CDoubleRect(4000, 0, 4400, 400), CColor(0, 0, 200),
                                                   CString(u"outside"));
  timeline->AddChildTail(outside);
  m_stage.OnDocumentChanged();
  m_stage.SetTool(EStageTool::kSelect);
  timeline->SelectChild(group);
  group->SetExpanded(true);
  ASSERT_TRUE(group->IsExpanded());
  m_stage.NotifySelectionChanged();
  // A band over the second box only.
  Drag({150, 40}, {190, 80});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  EXPECT_EQ(m_stage.GetSelectedObjects().front(), group) << "the group stays the selection";
  ASSERT_EQ(group->GetSelection().GetCount(), 1);
  auto* picked = dynamic_cast<CSymbolObj*>(group->GetFirstSelectedChild());
  ASSERT_NE(picked, nullptr);
  EXPECT_GE(m_stage.GetObjectWindowRect(picked).left, 150) << "the box in the band";
  // A band over nothing of the group: the box outside it.
  Drag({290, 40}, {330, 80});
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  EXPECT_EQ(m_stage.GetSelectedObjects().front(), outside);
  // Opened again, a click beside it clears what is selected inside, a
  // second one the group.
  timeline->ClearSelection();
  timeline->SelectChild(group);
  group->SetExpanded(true);
  ASSERT_TRUE(group->IsExpanded());
  ASSERT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  // (From below: a press beyond the frame's corner would turn the group.)
  Drag({125, 90}, {95, 45});
  EXPECT_EQ(group->GetSelection().GetCount(), 1);
  Drag({500, 400}, {500, 400});
  EXPECT_EQ(group->GetSelection().GetCount(), 0);
  EXPECT_EQ(m_stage.GetSelectedObjects().size(), 1u);
  Drag({500, 400}, {500, 400});
  EXPECT_TRUE(m_stage.GetSelectedObjects().empty());
}

}  // namespace
