#include <gtest/gtest.h>

#include "model/dorvo_obj.h"
#include "model_fixtures.h"

namespace kovrin::test {
namespace {

class SelectionTest : public ModelTest {
 protected:
  // root: scene (s0..s4), scene2; s1 holds the grandchildren g0, g1.
  void SetUp() override {
    root = new TDocRoot();
    scene = new TScene();
    scene2 = new TScene();
    root->AddChildTail(scene);
    root->AddChildTail(scene2);
    for (int i = 0; i < 5; ++i) {
      s[i] = new TSymbol();
      s[i]->AssignName(CString(u"s") + CString::FromInt(i));
      scene->AddChildTail(s[i]);
    }
    g[0] = new TSymbol();
    g[1] = new TSymbol();
    s[1]->AddChildTail(g[0]);
    s[1]->AddChildTail(g[1]);
  }
  void TearDown() override {
    delete root;
    ModelTest::TearDown();
  }

  std::vector<CDorvoObj*> Selected(CDorvoObj* o) {
    CDorvoObjList list;
    o->CollectSelectionInOrder(list);
    std::vector<CDorvoObj*> out;
    for (POSITION p = list.GetHeadPosition(); p; p = list.Next(p)) out.push_back(list.GetAt(p));
    return out;
  }

  TDocRoot* root = nullptr;
  TScene* scene = nullptr;
  TScene* scene2 = nullptr;
  TSymbol* s[5] = {};
  TSymbol* g[2] = {};
};

TEST_F(SelectionTest, SelectingDeepSelectsThePathAbove) {
  s[1]->SelectChild(g[1]);
  EXPECT_EQ(Selected(s[1]), std::vector<CDorvoObj*>{g[1]});
  EXPECT_EQ(Selected(scene), std::vector<CDorvoObj*>{s[1]});
  EXPECT_EQ(Selected(root), std::vector<CDorvoObj*>{scene});
  EXPECT_EQ(root->GetSelectedLeaf(false), s[1]);
  EXPECT_EQ(root->GetSelectedLeaf(true), g[1]);
  // Selecting elsewhere clears the inner selection.
  scene->SelectChild(s[3]);
  EXPECT_EQ(Selected(scene), std::vector<CDorvoObj*>{s[3]});
  EXPECT_FALSE(s[1]->HasSelection());
}

TEST_F(SelectionTest, AddingMakesPrimaryAndClearsNestedSelections) {
  s[1]->SelectChild(g[0]);
  scene->AddChildToSelection(s[2], true);
  EXPECT_EQ(Selected(scene), (std::vector<CDorvoObj*>{s[2], s[1]}));
  EXPECT_FALSE(s[1]->HasSelection());
  // Adding a selected, non-primary child moves its entry to the head.
  scene->AddChildToSelection(s[1], true);
  EXPECT_EQ(Selected(scene), (std::vector<CDorvoObj*>{s[1], s[2]}));
  // Toggling deselects; the next entry becomes primary.
  scene->ToggleChildSelection(s[1]);
  EXPECT_EQ(Selected(scene), std::vector<CDorvoObj*>{s[2]});
}

TEST_F(SelectionTest, DeselectingTheLastShowsTheContainerSelectedAgain) {
  RecordingServices services;
  scene->SelectChild(s[0]);
  services.selected.clear();
  scene->Deselect(s[0]);
  EXPECT_FALSE(scene->HasSelection());
  ASSERT_FALSE(services.deselected.empty());
  EXPECT_EQ(services.deselected.back(), s[0]);
  ASSERT_FALSE(services.selected.empty());
  EXPECT_EQ(services.selected.back(), scene);  // re-notified in its parent
}

TEST_F(SelectionTest, RangesInEitherOrder) {
  scene->SelectChild(s[3]);
  scene->SelectRangeTo(s[1], false);
  auto a = Selected(scene);
  EXPECT_EQ(a.size(), 3u);
  scene->SelectChild(s[1]);
  scene->SelectRangeTo(s[3], false);
  auto b = Selected(scene);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  // deselectOutside drops what lies outside the range.
  scene->AddChildToSelection(s[4], false);
  scene->SelectRange(s[0], s[1], true);
  auto c = Selected(scene);
  std::sort(c.begin(), c.end());
  std::vector<CDorvoObj*> expected{s[0], s[1]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(c, expected);
}

TEST_F(SelectionTest, ModifierClicks) {
  bool toggle, add, range;
  CDorvoObj::DecodeSelectionModifiers(4, false, toggle, add, range);
  EXPECT_TRUE(toggle);
  EXPECT_TRUE(range);
  CDorvoObj::DecodeSelectionModifiers(8, true, toggle, add, range);
  EXPECT_FALSE(toggle);
  EXPECT_FALSE(range);

  // Shift+click with no primary selection selects nothing new.
  root->SelectWithModifiers(s[2], 4, false, false);
  EXPECT_FALSE(scene->HasSelection());
  root->SelectWithModifiers(s[2], 0, false, false);
  EXPECT_EQ(Selected(scene), std::vector<CDorvoObj*>{s[2]});
  root->SelectWithModifiers(s[4], 4, false, false);  // range
  EXPECT_EQ(scene->GetSelection().GetCount(), 3);
  root->SelectWithModifiers(s[3], 8, false, false);  // ctrl toggles
  EXPECT_EQ(scene->GetSelection().GetCount(), 2);
  // Shift-only mode with shiftAdds adds.
  root->SelectWithModifiers(s[0], 4, true, true);
  EXPECT_TRUE(scene->IsChildObjectSelected(s[0]));
  // A click on nothing clears the whole tree.
  root->SelectWithModifiers(nullptr, 0, false, false);
  EXPECT_FALSE(root->HasSelection());
  EXPECT_FALSE(scene->HasSelection());
}

TEST_F(SelectionTest, SelectAllSkipsLockedSymbolsUnlessAsked) {
  s[2]->m_locked = true;
  TLeaf* leaf = new TLeaf();
  scene->AddChildTail(leaf);
  scene->SelectAllChildren(false);
  EXPECT_FALSE(scene->IsChildObjectSelected(s[2]));
  EXPECT_TRUE(scene->IsChildObjectSelected(leaf));
  EXPECT_EQ(scene->GetSelection().GetCount(), 5);
  scene->SelectAllChildren(true);
  EXPECT_EQ(scene->GetSelection().GetCount(), 6);
}

TEST_F(SelectionTest, SelectObjectsLiftsToACommonParent) {
  // g0 (inside s1) and s3: g0 is lifted to s1.
  root->SelectObjects({g[0], s[3]}, false, false);
  auto sel = Selected(scene);
  std::sort(sel.begin(), sel.end());
  std::vector<CDorvoObj*> expected{s[1], s[3]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sel, expected);
  // A later object higher up: everything goes to its parent.
  root->SelectObjects({g[0], g[1], scene2}, false, false);
  auto top = Selected(root);
  EXPECT_EQ(top.size(), 2u);
  // No common parent (an object without one) with neither flag: clears.
  root->SelectObjects({root}, false, false);
  EXPECT_FALSE(root->HasSelection());
}

TEST_F(SelectionTest, SelectOnlyOfAnUnselectedChildLeavesNothing) {
  scene->SelectChild(s[0]);
  scene->AddChildToSelection(s[1], false);
  scene->SelectOnly(s[4], false);
  EXPECT_FALSE(scene->HasSelection());
}

TEST_F(SelectionTest, ZOrderOfTheSelection) {
  scene->SelectChild(s[2]);
  EXPECT_TRUE(scene->BringSelectionForward(1));
  EXPECT_EQ(scene->GetChildIndex(scene->FindChild(s[2])), 1);
  // Reaches the front after one more step and reports what moved.
  EXPECT_TRUE(scene->BringSelectionForward(3));
  EXPECT_EQ(scene->GetFirstChild(), s[2]);
  EXPECT_FALSE(scene->CanBringSelectionForward());
  EXPECT_TRUE(scene->IsChildObjectSelected(s[2]));
  // Two selected neighbours keep their order.
  scene->AddChildToSelection(s[0], false);
  EXPECT_TRUE(scene->SendSelectionToBack());
  EXPECT_EQ(scene->GetLastChild(), s[0]);
  EXPECT_EQ(scene->GetChildAt(scene->GetChildBefore(scene->FindChild(s[0]))), s[2]);
}

TEST_F(SelectionTest, DeletingTheSelection) {
  scene->SelectChild(s[1]);
  scene->AddChildToSelection(s[2], false);
  scene->DeleteSelectedChildren();
  EXPECT_EQ(scene->GetChildCount(), 3);
  // A plain object selects itself in its parent.
  EXPECT_TRUE(root->IsChildObjectSelected(scene));
  EXPECT_FALSE(scene->HasSelection());

  // The root keeps a selection: the scene behind, else the one in front.
  root->SelectChild(scene);
  root->DeleteSelectedChildren();
  EXPECT_EQ(Selected(root), std::vector<CDorvoObj*>{scene2});
  root->DeleteSelectedChildren();
  EXPECT_FALSE(root->HasChildren());
  scene = scene2 = nullptr;
  CDorvoObj::DeletePendingObjects();
}

TEST_F(SelectionTest, NormalizeClearsInsideUnselectedChildren) {
  s[1]->SelectChild(g[0]);
  scene->DeselectAll(false);
  s[1]->GetSelection().AddHead(s[1]->FindChild(g[1]));  // a stale inner selection
  scene->NormalizeSelection();
  EXPECT_FALSE(s[1]->HasSelection());
}

TEST_F(SelectionTest, CollectionsInStackingAndSelectionOrder) {
  scene->SelectChild(s[3]);
  scene->AddChildToSelection(s[0], false);
  scene->AddChildToSelection(s[2], false);
  CDorvoObjList stacking;
  scene->CollectSelectedChildren(stacking);
  std::vector<CDorvoObj*> v;
  for (POSITION p = stacking.GetHeadPosition(); p; p = stacking.Next(p)) v.push_back(stacking.GetAt(p));
  EXPECT_EQ(v, (std::vector<CDorvoObj*>{s[0], s[2], s[3]}));
  EXPECT_EQ(Selected(scene), (std::vector<CDorvoObj*>{s[2], s[0], s[3]}));
}

TEST_F(SelectionTest, UnlinkAndRelinkAroundACopy) {
  TLibrary* lib = root->AddLibrary();
  TSymbol* master = new TSymbol();
  master->AssignName(CString(u"M"));
  lib->AddChildTail(master);
  s[1]->SetLibraryLink(CString(u"M"));
  g[0]->SetLibraryLink(CString(u"M"));
  scene->SelectChild(s[1]);
  scene->AddChildToSelection(s[3], false);
  std::vector<CString> names;
  scene->UnlinkSelectionForCopy(names);
  EXPECT_FALSE(s[1]->IsLibraryInstance());
  EXPECT_FALSE(g[0]->IsLibraryInstance());
  // s3 (back to front: s3 first), then s1 and its symbols g0, g1.
  EXPECT_EQ(names, (std::vector<CString>{CString(), CString(u"M"), CString(u"M"), CString()}));
  scene->RelinkSelectionAfterCopy(names);
  EXPECT_EQ(s[1]->GetLibraryLinkName(), CString(u"M"));
  EXPECT_EQ(g[0]->GetLibraryLinkName(), CString(u"M"));
  EXPECT_FALSE(s[3]->IsLibraryInstance());
}

}  // namespace
}  // namespace kovrin::test
