// Conversions of symbols: wrapping into a movie clip, converting into a
// button, and the selection made into a group, a button or movie clips.
#include <gtest/gtest.h>

#include "base/content/style_document.h"
#include "geometry/graphic_test_support.h"
#include "model/button_obj.h"
#include "model/symbol_conversions.h"
#include "symbol_nodes.h"

namespace kovrin::test {
namespace {

class SymbolConversionsTest : public ModelTest {};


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


TEST_F(SymbolConversionsTest, ButtonsReplacedByTheirStates) {
  // A button inside a group gives way to its up state's content, named as
  // the button and shown where the button showed it; an empty button stays.
  Owned<CSceneObj> scene;
  auto* group = new CSymbolObj(scene.get());
  scene->AddChildTail(group);
  auto* button = new CButtonObj(group);
  group->AddChildTail(button);
  button->CreateDefaultStates();
  button->AssignName(CString(u"go"));
  AddBox(button->GetUpState(), {0, 0, 50, 50}, 10, 0);
  button->SetPlacementMatrix(Translation(700, 100));
  auto* empty = new CButtonObj(scene.get());
  scene->AddChildTail(empty);
  const CDoubleRect before = StageBounds(button);

  ReplaceButtonsByStates(*scene.get());
  ASSERT_EQ(group->GetChildCount(), 1);
  auto* content = DYNAMIC_DOWNCAST(CSymbolObj, Head(group));
  ASSERT_NE(content, nullptr);
  EXPECT_FALSE(content->IsButtonObj());
  EXPECT_FALSE(content->IsButtonState());
  EXPECT_EQ(content->GetName(), CString(u"go"));
  const CDoubleRect after = StageBounds(content);
  EXPECT_NEAR(after.left, before.left, 0.5);
  EXPECT_NEAR(after.top, before.top, 0.5);
  EXPECT_NEAR(after.right, before.right, 0.5);
  EXPECT_NEAR(after.bottom, before.bottom, 0.5);
  EXPECT_EQ(scene->GetChildAt(scene->GetChildren().GetTailPosition()), empty);
}

// ---------------------------------------------------------------------------
// The library

// A document whose library takes symbols; an item of a name it holds already
// is answered instead. It can be told to take nothing.
class TLibraryRoot : public TDocRoot {
 public:
  TLibraryRoot() { AddLibrary(); }
  CDorvoObj* FindLibrarySymbol(const CString& name) override {
    return library->FindDescendantByName(name, false, RUNTIME_CLASS(CSymbolObj), true);
  }
  CDorvoObj* AddSymbolToLibrary(CDorvoObj* symbol, int) override {
    if (refuse) return nullptr;
    if (CDorvoObj* there = FindLibrarySymbol(symbol->GetName())) return there;
    symbol->SetParent(library);
    library->AddChildTail(symbol);
    return symbol;
  }
  bool refuse = false;
};

// The paste-instance dialog as a script: a name is taken when the library
// holds a symbol of it.
class TPasteDialog : public IPasteInstanceDialog {
 public:
  explicit TPasteDialog(TLibraryRoot& root) : m_root(root) {}
  bool MakeUniqueName(const CString&, StyleContentKind) override { return false; }
  bool MakeUniqueName(const CString& name, CRuntimeClass*) override { return m_root.FindLibrarySymbol(name); }
  bool IsApplyToAll() const override { return applyToAll; }
  bool DoModal() override {
    ++runs;
    if (okToAll) applyToAll = true;
    return pressOk;
  }
  int GetChoice() const override { return choice; }
  CString GetNewName() const override { return newName; }
  CString GetPickedItemName() const override { return picked; }

  int choice = kLinkToExisting;
  bool pressOk = true;
  bool okToAll = false;
  bool applyToAll = false;
  CString newName;
  CString picked;
  int runs = 0;

 private:
  TLibraryRoot& m_root;
};

TEST_F(SymbolConversionsTest, AddingToTheLibraryAsALink) {
  Owned<TLibraryRoot> root;
  auto* scene = new CSceneObj(root.get());
  root->AddChildTail(scene);
  TBox* box = AddBox(scene, {0, 0, 100, 100}, 300, 200);
  const CDoubleRect before = StageBounds(box);

  // A library that takes nothing leaves the tree as it was.
  root->refuse = true;
  EXPECT_EQ(box->AddToLibraryAsLink(CString(u"Knob")), box);
  EXPECT_EQ(Head(scene), box);
  EXPECT_EQ(root->library->GetChildCount(), 0);

  root->refuse = false;
  CSymbolObj* linked = box->AddToLibraryAsLink(CString(u"Knob"));
  ASSERT_NE(linked, box);
  EXPECT_EQ(Head(scene), linked);
  EXPECT_EQ(linked->GetLibraryLinkName(), CString(u"Knob"));
  // The master is the symbol untransformed; the instance keeps the place.
  auto* master = DYNAMIC_DOWNCAST(CSymbolObj, root->FindLibrarySymbol(CString(u"Knob")));
  ASSERT_NE(master, nullptr);
  EXPECT_TRUE(master->GetPlacementMatrix().IsIdentity());
  EXPECT_EQ(StageBounds(linked).TopLeft(), before.TopLeft());
  // Already linked: nothing changes.
  EXPECT_EQ(linked->AddToLibraryAsLink(CString(u"Other")), linked);
  EXPECT_EQ(root->library->GetChildCount(), 1);
}

TEST_F(SymbolConversionsTest, MovingToALibraryThatTakesNothingKeepsTheSymbol) {
  Owned<TLibraryRoot> root;
  auto* scene = new CSceneObj(root.get());
  root->AddChildTail(scene);
  TBox* first = AddBox(scene, {0, 0, 10, 10});
  TBox* box = AddBox(scene, {0, 0, 100, 100});
  box->AssignName(CString(u"knob"));
  root->refuse = true;
  box->MoveToLibrary(CString(u"Knob"), 0);
  ASSERT_EQ(scene->GetChildCount(), 2);
  EXPECT_EQ(Head(scene), first);
  EXPECT_EQ(scene->GetChildAt(scene->GetChildren().GetTailPosition()), box);
  EXPECT_EQ(box->GetName(), CString(u"knob"));
}

TEST_F(SymbolConversionsTest, PastedSymbolsAreLinkedToTheLibrary) {
  // Pasted: a group holding a group, then two boxes whose names the library
  // holds already; the child that was there before stops the walk. Names are
  // taken children first.
  struct Case {
    const char* name;
    int choice;
    bool pressOk;
    bool okToAll;
    const char16_t* picked;
    const char16_t* second;  // the link of the first conflicting box
    const char16_t* third;   // the link of the second
    int runs;
  };
  const Case cases[] = {
      {"link to the existing item", IPasteInstanceDialog::kLinkToExisting, true, false, u"", u"Star", u"Star", 2},
      {"the same for all", IPasteInstanceDialog::kLinkToExisting, true, true, u"", u"Star", u"Star", 1},
      {"a new item under another name", IPasteInstanceDialog::kRenameLibraryContent, true, true, u"", u"Star_0",
       u"Star_0", 1},
      {"a link to a picked item", IPasteInstanceDialog::kLinkToOther, true, false, u"Fresh", u"Fresh", u"Fresh", 2},
      {"no item picked", IPasteInstanceDialog::kLinkToOther, true, false, u"", u"", u"", 2},
      {"a plain copy", IPasteInstanceDialog::kPasteCopyAndUnlink, true, false, u"", u"", u"", 2},
      {"cancelled", IPasteInstanceDialog::kLinkToExisting, false, false, u"", u"", u"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<TLibraryRoot> root;
    auto* star = new CSymbolObj(root->library);
    star->AssignName(CString(u"Star"));
    root->library->AddChildTail(star);
    auto* scene = new CSceneObj(root.get());
    root->AddChildTail(scene);
    auto* outer = new CSymbolObj(scene);
    scene->AddChildTail(outer);
    auto* inner = new CSymbolObj(outer);
    outer->AddChildTail(inner);
    AddBox(inner, {0, 0, 10, 10});
    AddBox(scene, {0, 0, 20, 20});
    AddBox(scene, {0, 0, 30, 30});
    TBox* old = AddBox(scene, {0, 0, 40, 40});

    TPasteDialog dialog(*root.get());
    dialog.choice = c.choice;
    dialog.pressOk = c.pressOk;
    dialog.okToAll = c.okToAll;
    dialog.newName = CString(u"Star_0");
    dialog.picked = CString(c.picked);
    // The box inside `inner` comes first, with an empty name: it stays as it is.
    const std::vector<CString> names = {CString(), CString(u"Inner"), CString(u"Fresh"), CString(u"Star"),
                                        CString(u"Star")};
    size_t index = 0;
    LinkPastedSymbolsToLibrary(*scene, names, index, old, dialog);
    EXPECT_EQ(index, 5u);
    EXPECT_EQ(dialog.runs, c.runs);
    std::vector<CString> links;
    for (POSITION p = scene->GetChildren().GetHeadPosition(); p;) {
      links.push_back(scene->GetChildren().GetNext(p)->GetLibraryLinkName());
    }
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[0], CString(u"Fresh"));
    EXPECT_EQ(links[1], CString(c.second));
    EXPECT_EQ(links[2], CString(c.third));
    EXPECT_TRUE(links[3].IsEmpty());
    EXPECT_EQ(scene->GetChildAt(scene->GetChildren().GetTailPosition()), old);
    // The group inside the first went into the library before it.
    EXPECT_NE(root->FindLibrarySymbol(CString(u"Inner")), nullptr);
  }
}

// A conversion command records one undo state and then runs the
// conversion: a conversion that recorded one of its own (inserting its new
// object with the change hook, say) would leave the command two.
TEST_F(SymbolConversionsTest, ConversionsRecordNoUndoStateOfTheirOwn) {
  struct Conversion {
    const char* name;
    // Runs the conversion on the scene whose two boxes are selected;
    // answers whether it made something.
    bool (*run)(CSceneObj& scene, TBox& first);
  };
  const Conversion conversions[] = {
      {"into a movie clip", [](CSceneObj&, TBox& first) { return first.ConvertToSprite(false, false) != &first; }},
      {"into a button", [](CSceneObj&, TBox& first) { return first.ConvertToButton(false, true) != &first; }},
      {"selection into a group", [](CSceneObj& scene, TBox&) { return NewGroupFromSelection(scene) != nullptr; }},
      {"selection into a button", [](CSceneObj& scene, TBox&) { return NewButtonFromSelection(scene) != nullptr; }},
      {"selection into a movie clip",
       [](CSceneObj& scene, TBox&) { return scene.GroupSelectionIntoSprite() != nullptr; }},
      {"selection into movie clips",
       [](CSceneObj& scene, TBox&) { return ConvertSelectionToSprites(scene, false, false, true); }},
      {"selection into buttons",
       [](CSceneObj& scene, TBox&) { return ConvertSelectionToButtons(scene, false, true, true); }},
      {"library link",
       [](CSceneObj&, TBox& first) { return first.AddToLibraryAsLink(CString(u"Knob")) != &first; }},
  };
  for (const Conversion& c : conversions) {
    SCOPED_TRACE(c.name);
    Owned<TLibraryRoot> root;
    auto* scene = new CSceneObj(root.get());
    root->AddChildTail(scene);
    TBox* first = AddBox(scene, {0, 0, 100, 100}, 100, 100);
    TBox* second = AddBox(scene, {0, 0, 100, 100}, 400, 100);
    scene->AddChildToSelection(first, false);
    scene->AddChildToSelection(second, false);
    root->undoRecords.clear();
    EXPECT_TRUE(c.run(*scene, *first));
    EXPECT_TRUE(root->undoRecords.empty()) << root->undoRecords.front().label.ToUtf8();
  }
}

}  // namespace
}  // namespace kovrin::test
