// The undo list: snapshots of one target or the whole movie, undo and redo
// across targets, the size limit and the menu texts.
#include <gtest/gtest.h>

#include <vector>

#include "document_fixtures.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"

namespace state_list_test {

namespace {

using kovrin::test::TMovieDoc;
using kovrin::test::TValueNode;

class StateListTest : public testing::Test {
 protected:
  void SetUp() override {
    a = new TValueNode(doc.root.get());
    b = new TValueNode(doc.root.get());
    doc.root->AddChildTail(a);
    doc.root->AddChildTail(b);
  }
  // The node at index i of the root, after restores replaced objects.
  TValueNode* Node(int i) {
    return static_cast<TValueNode*>(doc.root->GetChildAt(doc.root->FindChildPositionByIndex(i)));
  }
  void Change(int index, int value) {
    doc.root->SaveUndoStateForObject(0, CString(u"Set value of "), Node(index), 0, 0);
    Node(index)->value = value;
  }
  ScopedAppProfile profile;
  TMovieDoc doc;
  TValueNode* a = nullptr;
  TValueNode* b = nullptr;
};

TEST_F(StateListTest, UndoAndRedoAcrossTargets) {
  Change(0, 1);
  Change(1, 2);
  Change(0, 3);
  EXPECT_EQ(doc.undo.GetCount(), 3u);
  doc.undo.Undo();
  EXPECT_EQ(Node(0)->value, 1);
  doc.undo.Undo();
  EXPECT_EQ(Node(1)->value, 0);
  EXPECT_EQ(Node(0)->value, 1);
  doc.undo.Undo();
  EXPECT_EQ(Node(0)->value, 0);
  EXPECT_FALSE(doc.undo.CanUndo());
  doc.undo.Redo();
  EXPECT_EQ(Node(0)->value, 1);
  doc.undo.Redo();
  EXPECT_EQ(Node(1)->value, 2);
  doc.undo.Redo();
  EXPECT_EQ(Node(0)->value, 3);
  EXPECT_EQ(doc.undo.GetCurrentIndex(), -1) << "back at the end";
  EXPECT_FALSE(doc.undo.CanRedo());
}

TEST_F(StateListTest, EqualStatesAreNotStoredTwiceUnlessForced) {
  Change(0, 1);
  doc.modified = false;
  doc.root->SaveUndoStateForObject(0, CString(u"Again "), Node(0), 0, 0);
  EXPECT_EQ(doc.undo.GetCount(), 2u);  // the value changed in between
  doc.root->SaveUndoStateForObject(0, CString(u"Again "), Node(0), 0, 0);
  EXPECT_EQ(doc.undo.GetCount(), 2u);
  EXPECT_TRUE(doc.modified) << "the movie is modified either way";
  doc.root->SaveUndoStateForObject(0, CString(u"Again "), Node(0), 0, 1);
  EXPECT_EQ(doc.undo.GetCount(), 3u);
}

TEST_F(StateListTest, RecordingAfterUndoDropsTheRedoStates) {
  Change(0, 1);
  Change(0, 2);
  doc.undo.Undo();
  doc.undo.Undo();
  Change(1, 5);
  EXPECT_FALSE(doc.undo.CanRedo());
  EXPECT_EQ(doc.undo.GetCount(), 1u);
}

TEST_F(StateListTest, MenuTexts) {
  CString text;
  EXPECT_FALSE(doc.undo.CanUndo(&text));
  Change(0, 1);
  ASSERT_TRUE(doc.undo.CanUndo(&text));
  EXPECT_EQ(text, CString(u"Undo Set value of "));
  doc.undo.Undo();
  ASSERT_TRUE(doc.undo.CanRedo(&text));
  EXPECT_EQ(text, CString(u"Redo Set value of "));
}

TEST_F(StateListTest, TheWalkYieldsEveryStateOldestFirst) {
  size_t pos = 7;
  EXPECT_EQ(doc.undo.GetFirstState(pos), nullptr) << "an empty list";
  EXPECT_EQ(doc.undo.GetNextState(pos), nullptr);
  int value = 0;
  for (const char16_t* label : {u"first ", u"second ", u"third "}) {
    doc.root->SaveUndoStateForObject(0, CString(label), Node(0), 0, 0);
    Node(0)->value = ++value;
  }
  doc.undo.Undo();  // appends a fresh state of the last change's target
  std::vector<const CStateList::State*> walked;
  for (const CStateList::State* s = doc.undo.GetFirstState(pos); s; s = doc.undo.GetNextState(pos)) {
    walked.push_back(s);
  }
  std::vector<const CStateList::State*> history;
  doc.undo.GetHistory(history);
  EXPECT_EQ(walked, history);
  ASSERT_EQ(walked.size(), 4u);
  EXPECT_EQ(walked[0]->label, CString(u"first "));
  EXPECT_EQ(walked[2]->label, CString(u"third "));
  EXPECT_EQ(doc.undo.GetNextState(pos), nullptr) << "stays past the newest";
  // Starting over walks from the oldest again.
  EXPECT_EQ(doc.undo.GetFirstState(pos), walked[0]);
}

TEST_F(StateListTest, WholeMovieStatesRestoreTheLibraryOnlyWithIt) {
  doc.root->SaveUndoStateWithLibrary(CString(u"Library"), false, 0);
  doc.root->GetContentList()->AddChildTail(new TValueNode(doc.root->GetContentList()));
  doc.undo.Undo();
  EXPECT_EQ(doc.root->GetContentList()->GetChildCount(), 0);
  doc.undo.Redo();
  EXPECT_EQ(doc.root->GetContentList()->GetChildCount(), 1);

  doc.root->SaveUndoStateWithoutLibrary(CString(u"Settings"), false, 0);
  doc.root->GetContentList()->AddChildTail(new TValueNode(doc.root->GetContentList()));
  doc.root->SetFrameRate(50);
  doc.undo.Undo();
  EXPECT_EQ(doc.root->GetFrameRate(), 25);
  EXPECT_EQ(doc.root->GetContentList()->GetChildCount(), 2);
}

TEST_F(StateListTest, TheLimitDropsOldStatesAndASnapshotTooLargeEmptiesTheList) {
  WriteProfileInt(CString(u"Options"), CString(u"MaxUndoRedoBufferSize"), 1);
  Node(0)->value = 0;
  for (int i = 0; i < 8; ++i) Node(0)->AddChildTail(new TValueNode(Node(0)));
  for (int i = 1; i <= 50; ++i) Change(0, i);
  EXPECT_LE(size_t(doc.undo.GetTotal()), CStateList::GetMaxUndoRedoBufferSize() + size_t(doc.undo.GetLargest()));
  // A movie whose snapshot alone is larger than the limit.
  for (int i = 0; i < 30000; ++i) Node(1)->AddChildTail(new TValueNode(Node(1)));
  doc.root->SaveUndoStateWithLibrary(CString(u"Big"), false, 0);
  EXPECT_EQ(doc.undo.GetCount(), 0u);
}

TEST_F(StateListTest, ReleaseHalfKeepsTheCurrentState) {
  for (int i = 1; i <= 6; ++i) Change(0, i);
  const LONG before = doc.undo.GetTotal();
  EXPECT_TRUE(doc.undo.ReleaseHalf());
  EXPECT_LE(doc.undo.GetTotal(), before / 2);
  for (int i = 0; i < 10; ++i) doc.undo.Undo();
  EXPECT_EQ(doc.undo.GetCurrentIndex(), 0);
  EXPECT_FALSE(doc.undo.ReleaseHalf()) << "the oldest state is the current one";
}

TEST_F(StateListTest, APathOfOneNegativeIndexIsAWholeMovieState) {
  const int path[] = {-1};
  doc.undo.SaveState(CString(u"All"), false, false, path, 1, false, 0);
  ASSERT_EQ(doc.undo.GetCount(), 1u);
  EXPECT_TRUE(doc.undo.GetState(0)->path.empty());
}

// The restored object hears whether an undo or a redo brought it back.
TEST_F(StateListTest, TheRestoredObjectHearsOfTheUndoOrRedo) {
  Change(0, 1);
  doc.undo.Undo();
  EXPECT_EQ(Node(0)->undone, 1);
  EXPECT_EQ(Node(0)->redone, 0);
  doc.undo.Redo();
  EXPECT_EQ(Node(0)->undone, 1);
  EXPECT_EQ(Node(0)->redone, 1);
  EXPECT_EQ(Node(1)->undone + Node(1)->redone, 0) << "only the restored target";
}

// Leaving the symbol editor collapses the tail; with a current position
// the newest states are redo steps and stay, equal or not.
TEST_F(StateListTest, CollapsingTheTailKeepsTheRedoSteps) {
  Change(0, 1);
  doc.root->SaveUndoStateForObject(0, CString(u"Again "), Node(0), 0, 1);  // forced: equal to the undo snapshot
  doc.undo.Undo();
  ASSERT_EQ(doc.undo.GetCount(), 3u);
  ASSERT_GE(doc.undo.GetCurrentIndex(), 0);
  doc.undo.CollapseTail();
  EXPECT_EQ(doc.undo.GetCount(), 3u);
  EXPECT_TRUE(doc.undo.CanRedo());
}

// An undo from the symbol editor into a state taken outside it leaves the
// editor: the editor's states go, and the duplicate collapse stops at the
// state being restored, whose snapshot is still being read.
TEST_F(StateListTest, TheStateBeingRestoredOutlivesTheCollapse) {
  const int path[] = {0};
  doc.undo.SaveState(CString(u"first "), false, false, path, 1, false, 0);
  doc.undo.SaveState(CString(u"same "), false, false, path, 1, true, 0);  // equal to the first
  Node(0)->value = 4;
  doc.root->SetEditingSymbol(true);
  doc.undo.SaveState(CString(u"in editor "), true, false, path, 1, false, 0);
  doc.undo.Undo();
  doc.undo.Undo();
  EXPECT_FALSE(doc.root->IsEditingSymbol());
  EXPECT_EQ(Node(0)->value, 0);
  ASSERT_EQ(doc.undo.GetCount(), 2u);
  EXPECT_EQ(doc.undo.GetState(1)->label, CString(u"same "));
}

// A change inside a group that moved the group (a group keeps its
// reference point in place) and its other members: undo puts the group,
// its members and its custom points back; redo moves them again.
TEST_F(StateListTest, UndoInsideAGroupRestoresTheGroupAroundIt) {
  auto* group = new CSymbolObj(doc.root.get());
  doc.root->AddChildTail(group);
  auto* changed = new CSymbolObj(group);
  auto* other = new CSymbolObj(group);
  group->AddChildTail(changed);
  group->AddChildTail(other);
  group->SetPlacementTranslation({100, 100});
  group->SetStoredReferencePointKind(10);
  group->SetReferencePointOffset({7, 9});
  group->StoreTransformationPointOffset({3, 4});
  other->SetPlacementTranslation({50, 0});
  doc.root->SaveUndoStateForObject(0, CString(u"Move "), changed, 0, 0);
  changed->SetPlacementTranslation({20, 0});
  group->SetPlacementTranslation({120, 100});
  group->SetReferencePointOffset({1, 1});
  group->StoreTransformationPointOffset({0, 0});
  other->SetPlacementTranslation({30, 0});

  auto child = [&](int i) {
    return static_cast<CSymbolObj*>(group->GetChildAt(group->FindChildPositionByIndex(i)));
  };
  doc.undo.Undo();
  EXPECT_EQ(child(0)->GetPlacementTranslation(), CDoublePoint(0, 0));
  EXPECT_EQ(group->GetPlacementTranslation(), CDoublePoint(100, 100));
  EXPECT_EQ(child(1)->GetPlacementTranslation(), CDoublePoint(50, 0));
  EXPECT_EQ(group->GetReferencePointOffset(), CDoublePoint(7, 9));
  EXPECT_EQ(group->GetTransformationPointOffset(), CDoublePoint(3, 4));
  doc.undo.Redo();
  EXPECT_EQ(child(0)->GetPlacementTranslation(), CDoublePoint(20, 0));
  EXPECT_EQ(group->GetPlacementTranslation(), CDoublePoint(120, 100));
  EXPECT_EQ(child(1)->GetPlacementTranslation(), CDoublePoint(30, 0));
  EXPECT_EQ(group->GetReferencePointOffset(), CDoublePoint(1, 1));
}

// A state of one object holds the selection around it: taken again with
// another selection (the object itself unchanged) it is a step of its own,
// not a duplicate, and undo puts each selection back.
TEST_F(StateListTest, TheSelectionAroundAnObjectTellsItsStatesApart) {
  auto selectOnly = [&](int index) {
    doc.root->ClearSelectionQuiet();
    doc.root->AddToSelection(doc.root->FindChildPositionByIndex(index), false);
  };
  selectOnly(0);
  Change(1, 5);
  Change(1, 5);  // holds 5, selection {a}
  selectOnly(1);
  Change(1, 5);  // holds 5, selection {b}
  ASSERT_EQ(doc.undo.GetCount(), 3u);
  selectOnly(0);
  doc.undo.Undo();
  EXPECT_EQ(doc.root->GetFirstSelectedChild(), Node(1));
  doc.undo.Undo();
  EXPECT_EQ(doc.root->GetFirstSelectedChild(), Node(0));
  EXPECT_EQ(Node(1)->value, 5);
  // Equal selections still make duplicates (the second state and the
  // third both hold the value 7).
  doc.undo.Clear();
  for (int i = 0; i < 3; ++i) Change(1, 7);
  EXPECT_EQ(doc.undo.GetCount(), 2u);
}

}  // namespace

}  // namespace state_list_test
