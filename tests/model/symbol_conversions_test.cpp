// Conversions of symbols: wrapping into a movie clip, converting into a
// button, and the selection made into a group, a button or movie clips.
#include <gtest/gtest.h>

#include "geometry/graphic_test_support.h"
#include "model/button_obj.h"
#include "model/symbol_conversions.h"
#include "symbol_nodes.h"

namespace kovrin::test {
namespace {

class SymbolConversionsTest : public ModelTest {};

CMatrix3 Translation(double x, double y) {
  CMatrix3 m;
  m.SetTranslation({x, y});
  return m;
}

// An effect that can be written (a button writes its wrapped content once).
class TEffect : public graphictest::TMorphEffect {
  DECLARE_SERIAL_INLINE(TEffect, CEffectObj, 1, "TEffect")
 public:
  TEffect() : TMorphEffect(0, 10, nullptr) {}
};

CDorvoObj* Head(CDorvoObj* o) { return o->GetChildAt(o->GetChildren().GetHeadPosition()); }

CDoubleRect StageBounds(CSymbolObj* s) {
  CDoubleRect b;
  s->GetBoundsOnStage(b, nullptr, 0, false);
  return b;
}

TEST_F(SymbolConversionsTest, WrappingIntoAMovieClip) {
  Owned<CSceneObj> scene;
  CSymbolObj* group = new CSymbolObj(scene.get());
  scene->AddChildTail(group);
  group->AssignName(CString(u"my group"));
  AddBox(group, {0, 0, 100, 100}, 50, 50);
  group->SetPlacementMatrix(Translation(1000, 400));
  group->SetScriptText(CString(u"// moves"), false);
  const CDoubleRect before = StageBounds(group);
  // Only with effects: a symbol without any stays as it is.
  EXPECT_EQ(group->WrapInSprite(true, true, true, true), group);
  EXPECT_EQ(Head(scene.get()), group);

  CSymbolObj* sprite = group->WrapInSprite(false, false, false, true);
  ASSERT_NE(sprite, group);
  EXPECT_TRUE(sprite->IsSpriteObj());
  EXPECT_EQ(Head(scene.get()), sprite);
  EXPECT_EQ(scene->GetChildCount(), 1);
  EXPECT_EQ(Head(sprite), group);
  // The name in identifier form; the placement goes to the clip, the script
  // too when it is not kept.
  EXPECT_EQ(sprite->GetName(), group->GetQuotedName());
  EXPECT_TRUE(group->GetPlacementMatrix().IsIdentity());
  EXPECT_EQ(sprite->GetRawScriptText(), CString(u"// moves"));
  EXPECT_TRUE(group->GetRawScriptText().IsEmpty());
  const CDoubleRect after = StageBounds(sprite);
  EXPECT_NEAR(after.left, before.left, 0.5);
  EXPECT_NEAR(after.top, before.top, 0.5);
  EXPECT_NEAR(after.right, before.right, 0.5);
  EXPECT_NEAR(after.bottom, before.bottom, 0.5);
}

TEST_F(SymbolConversionsTest, ConvertingIntoAButton) {
  // The box's origin is its top-left corner, not its reference point (the
  // centre): the button must still show it where it stood. Only a symbol
  // that keeps effects needs a clip of its own inside the up state.
  struct Case {
    const char* name;
    bool keepEffects;
    bool withEffect;
  };
  const Case cases[] = {
      {"effects to the button", false, false},
      {"effects kept, none there", true, false},
      {"effects kept on a clip", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<CSceneObj> scene;
    AddBox(scene.get(), {0, 0, 10, 10});
    TBox* box = AddBox(scene.get(), {0, 0, 100, 100}, 300, 200);
    box->AssignName(CString(u"knob"));
    if (c.withEffect) box->AddEffect(new TEffect());
    const CDoubleRect before = StageBounds(box);
    CSymbolObj* made = box->ConvertToButton(c.keepEffects, true);
    auto* button = DYNAMIC_DOWNCAST(CButtonObj, made);
    ASSERT_NE(button, nullptr);
    // In the box's place, second of two; the other states are automatic.
    ASSERT_EQ(scene->GetChildCount(), 2);
    EXPECT_EQ(scene->GetChildAt(scene->GetChildren().GetTailPosition()), button);
    EXPECT_EQ(button->GetName(), CString(u"knob"));
    EXPECT_TRUE(button->IsUseBoundingBox());
    CSymbolObj* up = button->GetUpState();
    ASSERT_NE(up, nullptr);
    ASSERT_EQ(up->GetChildCount(), 1);
    auto* content = DYNAMIC_DOWNCAST(CSymbolObj, Head(up));
    ASSERT_NE(content, nullptr);
    if (c.withEffect) {
      EXPECT_TRUE(content->IsSpriteObj());
      EXPECT_EQ(Head(content), box);
      EXPECT_TRUE(box->HasEffectsList());
    } else {
      EXPECT_EQ(content, box);
    }
    const CDoubleRect after = StageBounds(button);
    EXPECT_NEAR(after.left, before.left, 0.5);
    EXPECT_NEAR(after.top, before.top, 0.5);
    EXPECT_NEAR(after.right, before.right, 0.5);
    EXPECT_NEAR(after.bottom, before.bottom, 0.5);
    // A button converts into itself.
    EXPECT_EQ(button->ConvertToButton(false, true), button);
  }
}

TEST_F(SymbolConversionsTest, TheSelectionMadeIntoAButton) {
  Owned<CSceneObj> scene;
  TBox* a = AddBox(scene.get(), {0, 0, 100, 100}, 100, 100);
  TBox* b = AddBox(scene.get(), {0, 0, 100, 100}, 400, 100);
  // A button among the selection becomes plain content.
  auto* inner = new CButtonObj(scene.get());
  scene->AddChildTail(inner);
  inner->CreateDefaultStates();
  AddBox(inner->GetUpState(), {0, 0, 50, 50});
  inner->SetPlacementMatrix(Translation(700, 100));
  TBox* other = AddBox(scene.get(), {0, 0, 10, 10}, 2000, 2000);
  scene->AddChildToSelection(a, false);
  scene->AddChildToSelection(b, false);
  scene->AddChildToSelection(inner, false);
  CDoubleRect before;
  scene->GetSelectionBounds(before, nullptr);

  auto* button = DYNAMIC_DOWNCAST(CButtonObj, NewButtonFromSelection(*scene.get()));
  ASSERT_NE(button, nullptr);
  // The button alone stands for the three, before the unselected box, and
  // is selected.
  ASSERT_EQ(scene->GetChildCount(), 2);
  EXPECT_EQ(Head(scene.get()), button);
  EXPECT_EQ(scene->GetChildAt(scene->GetChildren().GetTailPosition()), other);
  EXPECT_TRUE(scene->IsChildObjectSelected(button));
  EXPECT_TRUE(button->IsUseBoundingBox());
  // The up state holds copies of the content: two boxes and the inner
  // button's up state, which is no button state any more.
  CSymbolObj* up = button->GetUpState();
  ASSERT_NE(up, nullptr);
  ASSERT_EQ(up->GetChildCount(), 3);
  for (POSITION p = up->GetChildren().GetHeadPosition(); p;) {
    auto* s = DYNAMIC_DOWNCAST(CSymbolObj, up->GetChildren().GetNext(p));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CButtonObj, s), nullptr);
    EXPECT_FALSE(s->IsButtonState());
  }
  const CDoubleRect after = StageBounds(button);
  EXPECT_NEAR(after.left, before.left, 0.5);
  EXPECT_NEAR(after.top, before.top, 0.5);
  EXPECT_NEAR(after.right, before.right, 0.5);
  EXPECT_NEAR(after.bottom, before.bottom, 0.5);
  // Nothing selected: nothing made.
  scene->ClearSelection();
  EXPECT_EQ(NewButtonFromSelection(*scene.get()), nullptr);
  EXPECT_EQ(scene->GetChildCount(), 2);
}

TEST_F(SymbolConversionsTest, TheSelectionMadeIntoMovieClipsOrButtons) {
  using Convert = bool (*)(CSymbolObj&, bool, bool, bool);
  struct Kind {
    const char* name;
    Convert convert;
    bool (*made)(CSymbolObj&);
  };
  const Kind kinds[] = {
      {"clips", &ConvertSelectionToSprites, [](CSymbolObj& s) { return s.IsSpriteObj() && Head(&s) != nullptr; }},
      {"buttons", &ConvertSelectionToButtons, [](CSymbolObj& s) { return s.IsButtonObj(); }},
  };
  for (const Kind& kind : kinds) {
    Owned<CSceneObj> scene;
    AddBox(scene.get(), {0, 0, 100, 100}, 100, 100);
    TBox* locked = AddBox(scene.get(), {0, 0, 100, 100}, 400, 100);
    locked->SetReadonlyChildrenPassword(CString(u"secret"));
    ASSERT_TRUE(locked->IsReadonlyChildren());
    for (const bool skipReadOnly : {true, false}) {
      SCOPED_TRACE(std::string(kind.name) + (skipReadOnly ? ", read-only skipped" : ""));
      scene->ClearSelection();
      for (POSITION p = scene->GetChildren().GetHeadPosition(); p; p = scene->GetChildren().Next(p)) {
        scene->AddToSelection(p, false);
      }
      ASSERT_TRUE(kind.convert(*scene.get(), false, true, skipReadOnly));
      // Each converted child is selected in its place; a skipped one stays as
      // it was, unselected. A second pass over buttons finds them buttons
      // already and selects them again.
      int made = 0;
      for (POSITION p = scene->GetChildren().GetHeadPosition(); p;) {
        auto* s = DYNAMIC_DOWNCAST(CSymbolObj, scene->GetChildren().GetNext(p));
        ASSERT_NE(s, nullptr);
        const bool converted = kind.made(*s);
        EXPECT_EQ(scene->IsChildObjectSelected(s), converted);
        if (converted) ++made;
      }
      EXPECT_EQ(scene->GetChildCount(), 2);
      EXPECT_EQ(made, skipReadOnly ? 1 : 2);
    }
  }
}

}  // namespace
}  // namespace kovrin::test
