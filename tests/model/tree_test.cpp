#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/content/object_stream.h"
#include "model/dorvo_obj.h"
#include "model/symbol_change_guard.h"
#include "model_fixtures.h"

namespace kovrin::test {
namespace {

class TreeTest : public ModelTest {};

// root
//   library
//   scene1: a (symbol), b (sprite: c, d)
//   scene2: e
struct Movie {
  TDocRoot* root = new TDocRoot();
  TDocument doc{root};
  TScene* scene1 = new TScene();
  TScene* scene2 = new TScene();
  TSymbol* a = new TSymbol();
  TSprite* b = new TSprite();
  TSymbol* c = new TSymbol();
  TLeaf* d = new TLeaf();
  TSymbol* e = new TSymbol();

  Movie() {
    root->AssignName(CString(u"movie"));
    root->AddLibrary();
    root->AddChildTail(scene1);
    root->AddChildTail(scene2);
    scene1->AssignName(CString(u"Scene1"));
    scene2->AssignName(CString(u"Scene2"));
    scene1->AddChildTail(a);
    scene1->AddChildTail(b);
    b->AddChildTail(c);
    b->AddChildTail(d);
    scene2->AddChildTail(e);
    a->AssignName(CString(u"a"));
    b->AssignName(CString(u"b"));
    c->AssignName(CString(u"c"));
    e->AssignName(CString(u"e"));
  }
  ~Movie() {
    delete root;
    CDorvoObj::DeletePendingObjects();
  }
  Movie(const Movie&) = delete;
  Movie& operator=(const Movie&) = delete;
};

TEST_F(TreeTest, FreshObject) {
  Owned<TSymbol> o;
  EXPECT_EQ(o->GetExpandedFlag(), 1);
  EXPECT_TRUE(o->IsExpanded());
  EXPECT_FALSE(o->HasChildren());
  EXPECT_TRUE(o->GetName().IsEmpty());
  EXPECT_NE(o->GetRuntimeSerial(), 0u);
  EXPECT_FALSE(o->GetObjectId().IsNullId());
  EXPECT_EQ(FindObjectById(o->GetRuntimeSerial()), o.get());
}

TEST_F(TreeTest, PreOrderWalkBothWays) {
  Movie m;
  std::vector<CDorvoObj*> order;
  for (CDorvoObj* o = m.root; o; o = o->GetNextInTree()) order.push_back(o);
  std::vector<CDorvoObj*> expected = {m.root, m.scene1, m.a, m.b, m.c, m.d, m.scene2, m.e};
  EXPECT_EQ(order, expected);
  std::vector<CDorvoObj*> back;
  for (CDorvoObj* o = m.e; o; o = o->GetPrevInTree()) back.push_back(o);
  EXPECT_EQ(back, std::vector<CDorvoObj*>(expected.rbegin(), expected.rend()));
  // Upward walks stop at the library, which answers no parent.
  TSymbol* item = new TSymbol();
  m.root->library->AddChildTail(item);
  EXPECT_EQ(item->GetPrevInTree(), m.root->library);
  EXPECT_EQ(m.root->library->GetPrevInTree(), nullptr);
  EXPECT_EQ(item->GetDocObj(), m.root);
  EXPECT_EQ(m.e->GetNextInTree(), nullptr);
  EXPECT_EQ(m.root->GetPrevInTree(), nullptr);
  EXPECT_EQ(m.d->GetLastDescendant(), m.d);
  EXPECT_EQ(m.root->GetLastDescendant(), m.e);
}

TEST_F(TreeTest, ParentsCachesAndEnclosingObjects) {
  Movie m;
  EXPECT_EQ(m.c->GetDocObj(), m.root);
  EXPECT_EQ(m.c->GetEnclosingSprite(), m.b);
  EXPECT_EQ(m.c->GetEnclosingScene(), m.scene1);
  EXPECT_EQ(m.d->GetEnclosingSymbol(), m.b);
  EXPECT_EQ(m.d->GetEnclosingTimeline(), m.b);
  EXPECT_EQ(m.root->GetTimelineParent(), m.root);
  EXPECT_EQ(m.c->GetTimelineParent(), m.b);
  EXPECT_TRUE(CDorvoObj::IsAncestorOf(m.scene1, m.c));
  EXPECT_FALSE(CDorvoObj::IsAncestorOf(m.scene2, m.c));
  EXPECT_EQ(m.b->GetChildIndex(m.b->FindChild(m.d)), 1);
  // An object whose parent is another object is not found even when its
  // node is in this list.
  EXPECT_EQ(m.scene2->FindChild(m.c), nullptr);
  // Re-parenting resets the document root cache of the whole subtree.
  m.scene1->RemoveChildAtPosition(m.scene1->FindChild(m.b));
  m.b->SetParent(nullptr);
  EXPECT_EQ(m.c->GetDocObj(), nullptr);
  m.scene2->AddChildTail(m.b);
  EXPECT_EQ(m.c->GetDocObj(), m.root);
  EXPECT_EQ(m.c->GetEnclosingScene(), m.scene2);
}

TEST_F(TreeTest, RejectedParentKeepsTheOldOneButResetsCaches) {
  class Picky : public TSymbol {
   public:
    bool CanBeChildOf(const CDorvoObj* p) const override { return p && p->IsSceneObj(); }
  };
  Movie m;
  Picky* p = new Picky();
  m.scene1->AddChildTail(p);
  EXPECT_EQ(p->GetParentObj(), m.scene1);
  p->SetParent(m.a);
  EXPECT_EQ(p->GetParentObj(), m.scene1);
  EXPECT_EQ(p->GetDocObj(), m.root);
}

TEST_F(TreeTest, InsertMoveAndReplaceKeepPositionsAndSelection) {
  Movie m;
  TSymbol* x = new TSymbol();
  POSITION px = m.scene1->InsertChildBefore(m.scene1->FindChild(m.b), x);
  EXPECT_EQ(m.scene1->GetChildIndex(px), 1);
  m.scene1->SelectChild(x);
  ASSERT_TRUE(m.scene1->IsChildObjectSelected(x));
  EXPECT_TRUE(m.scene1->MoveChildToFront(m.scene1->FindChild(x)));
  EXPECT_EQ(m.scene1->GetFirstChild(), x);
  EXPECT_TRUE(m.scene1->IsChildObjectSelected(x));
  EXPECT_FALSE(m.scene1->MoveChildToFront(m.scene1->FindChild(x)));
  EXPECT_TRUE(m.scene1->MoveChildBackward(m.scene1->FindChild(x)));
  EXPECT_EQ(m.scene1->GetChildIndex(m.scene1->FindChild(x)), 1);
  EXPECT_TRUE(m.scene1->MoveChildToBack(m.scene1->FindChild(x)));
  EXPECT_EQ(m.scene1->GetLastChild(), x);
  EXPECT_FALSE(m.scene1->MoveChildBackward(m.scene1->FindChild(x)));
  EXPECT_TRUE(m.scene1->MoveChildForward(m.scene1->FindChild(x)));

  // Replacing a selected child: the entry now selects the new one.
  TSymbol* y = new TSymbol();
  POSITION pos = m.scene1->FindChild(x);
  m.scene1->ReplaceChildAt(pos, y);
  EXPECT_EQ(m.scene1->GetChildAt(pos), y);
  EXPECT_TRUE(m.scene1->IsChildObjectSelected(y));
  EXPECT_EQ(m.scene1->FindChild(x), nullptr);
  delete x;  // the caller owns the replaced child
}

TEST_F(TreeTest, InsertChildrenKeepsOrderAndSelects) {
  Movie m;
  CDorvoObjList list;
  TSymbol* x = new TSymbol();
  TSymbol* y = new TSymbol();
  list.AddTail(x);
  list.AddTail(static_cast<CDorvoObj*>(nullptr));
  list.AddTail(y);
  POSITION last = m.scene1->InsertChildren(list, m.scene1->FindChild(m.a), true);
  EXPECT_EQ(m.scene1->GetChildAt(last), y);
  EXPECT_EQ(m.scene1->GetChildIndex(m.scene1->FindChild(x)), 1);
  EXPECT_EQ(m.scene1->GetChildIndex(m.scene1->FindChild(y)), 2);
  EXPECT_EQ(m.scene1->GetSelection().GetCount(), 2);
  EXPECT_EQ(m.scene1->GetFirstSelectedChild(), y);
}

TEST_F(TreeTest, RemovingAndDeletingChildren) {
  RecordingServices services;
  Movie m;
  m.scene1->SelectChild(m.b);
  POSITION pb = m.scene1->FindChild(m.b);
  m.scene1->RemoveChildAtPosition(pb);
  EXPECT_FALSE(m.scene1->HasSelection());
  EXPECT_EQ(m.scene1->GetChildCount(), 1);
  EXPECT_EQ(m.b->GetParentObj(), m.scene1);  // keeps its parent link
  EXPECT_EQ(std::count(services.removed.begin(), services.removed.end(), m.b), 1);
  // Its subtree was told too.
  EXPECT_EQ(std::count(services.removed.begin(), services.removed.end(), m.c), 1);
  // A position that is not in the list does nothing.
  m.scene1->RemoveChildAtPosition(m.b->FindChild(m.c));
  EXPECT_EQ(m.b->GetChildCount(), 2);
  delete m.b;
  CDorvoObj::DeletePendingObjects();

  // Deleting defers: the object stays until the pending list is emptied.
  ULONGLONG serial = m.e->GetRuntimeSerial();
  m.scene2->DeleteChildAt(m.scene2->FindChild(m.e));
  EXPECT_FALSE(m.scene2->HasChildren());
  EXPECT_TRUE(m.e->IsContentsDeleted());
  EXPECT_EQ(FindObjectById(serial), nullptr);
  EXPECT_EQ(CDorvoObj::GetPendingDeletionCount(), 1u);
  CDorvoObj::DeletePendingObjects();
  EXPECT_EQ(CDorvoObj::GetPendingDeletionCount(), 0u);

  m.root->DeleteAllChildren();
  EXPECT_FALSE(m.root->HasChildren());
}

TEST_F(TreeTest, DeleteContentsRunsOnce) {
  TSymbol* o = new TSymbol();
  TSymbol* child = new TSymbol();
  o->AddChildTail(child);
  o->DeleteContents();
  EXPECT_TRUE(o->IsContentsDeleted());
  EXPECT_TRUE(child->IsContentsDeleted());
  EXPECT_FALSE(o->HasChildren());
  o->DeleteContents();
  CDorvoObj::DeleteLater(o);
  CDorvoObj::DeleteLater(o);  // queued once
  EXPECT_EQ(CDorvoObj::GetPendingDeletionCount(), 2u);
  CDorvoObj::DeletePendingObjects();
}

// Holders of object pointers hear of a deletion before the memory goes:
// each queued object (the subtree too) still answers IsPendingDeletion when
// they are asked, a holder may drop its watch while others are asked, and
// the objects are really freed afterwards.
TEST_F(TreeTest, WatchesLetGoOfQueuedObjectsBeforeTheyAreFreed) {
  CDorvoObj::DeletePendingObjects();
  TSymbol* parent = new TSymbol();
  TSymbol* kept = new TSymbol();
  TSymbol* gone = new TSymbol();
  TSymbol* inner = new TSymbol();
  parent->AddChildTail(kept);
  parent->AddChildTail(gone);
  gone->AddChildTail(inner);
  const size_t live = CDorvoObj::GetLiveObjectCount();

  CDorvoObj* held[] = {kept, gone, inner};
  std::vector<bool> pendingWhenTold;
  std::unique_ptr<CDeletedObjectsWatch> second;
  int secondCalls = 0;
  CDeletedObjectsWatch first([&] {
    for (CDorvoObj*& o : held) {
      pendingWhenTold.push_back(o && o->IsPendingDeletion());
      ForgetIfDeleted(o);
    }
    second.reset();  // a holder that goes while the others are asked
  });
  second = std::make_unique<CDeletedObjectsWatch>([&] { ++secondCalls; });

  parent->DeleteChildAt(parent->FindChild(gone));
  EXPECT_TRUE(gone->IsPendingDeletion());
  EXPECT_TRUE(inner->IsPendingDeletion()) << "its children are queued with it";
  EXPECT_FALSE(kept->IsPendingDeletion());
  EXPECT_EQ(CDorvoObj::GetLiveObjectCount(), live) << "nothing freed before the list is emptied";
  CDorvoObj::DeletePendingObjects();

  EXPECT_EQ(pendingWhenTold, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(held[0], kept);
  EXPECT_EQ(held[1], nullptr);
  EXPECT_EQ(held[2], nullptr);
  EXPECT_EQ(secondCalls, 0) << "a watch that went is not asked";
  EXPECT_EQ(CDorvoObj::GetLiveObjectCount(), live - 2);
  EXPECT_EQ(CDorvoObj::GetPendingDeletionCount(), 0u);
  delete parent;
  CDorvoObj::DeletePendingObjects();
  EXPECT_EQ(CDorvoObj::GetLiveObjectCount(), live - 4);
}

TEST_F(TreeTest, CopyConstructorMakesANewIdentity) {
  Movie m;
  m.a->SetHookText(HOOK_UPDATE, CString(u"x = 1;"));
  TSymbol* copy = new TSymbol(*m.a, m.scene2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), m.a->GetName());
  EXPECT_EQ(copy->GetHookText(HOOK_UPDATE), CString(u"x = 1;"));
  EXPECT_NE(copy->GetRuntimeSerial(), m.a->GetRuntimeSerial());
  EXPECT_FALSE(copy->GetObjectId().IsEqual(&m.a->GetObjectId()));
  EXPECT_EQ(copy->GetParentObj(), m.scene2);
  EXPECT_FALSE(copy->HasChildren());
  delete copy;
}

TEST_F(TreeTest, CopyChildrenFromKeepsMatchingObjects) {
  Movie m;
  // Same count and classes: the target's children are overwritten in place.
  Owned<TSymbol> target;
  TSymbol* t1 = new TSymbol();
  TSprite* t2 = new TSprite();
  target->AddChildTail(t1);
  target->AddChildTail(t2);
  m.a->SetHookText(HOOK_BUTTON1, CString(u"press"));
  target->CopyChildrenFrom(m.scene1);
  EXPECT_EQ(target->GetFirstChild(), t1);
  EXPECT_EQ(target->GetLastChild(), t2);
  EXPECT_EQ(t1->GetName(), CString(u"a"));
  EXPECT_EQ(t1->GetHookText(HOOK_BUTTON1), CString(u"press"));
  EXPECT_EQ(t2->GetChildCount(), 2);
  EXPECT_EQ(t2->GetFirstChild()->GetName(), CString(u"c"));
  EXPECT_EQ(t2->GetFirstChild()->GetParentObj(), t2);
  EXPECT_NE(t2->GetFirstChild()->GetRuntimeSerial(), m.c->GetRuntimeSerial());

  // Different classes: the whole list is copied.
  Owned<TSymbol> other;
  other->AddChildTail(new TLeaf());
  other->CopyChildrenFrom(m.b);
  ASSERT_EQ(other->GetChildCount(), 2);
  EXPECT_TRUE(other->GetFirstChild()->IsKindOf(RUNTIME_CLASS(TSymbol)));
  EXPECT_EQ(other->GetFirstChild()->GetParentObj(), other.get());
  other->CopyChildrenFrom(other.get());
  EXPECT_EQ(other->GetChildCount(), 2);
}

TEST_F(TreeTest, FindByName) {
  Movie m;
  TSymbol* deepA = new TSymbol();
  deepA->AssignName(CString(u"c"));
  m.a->AddChildTail(deepA);
  // A child of this object wins over a deeper match in an earlier child.
  EXPECT_EQ(m.scene1->FindChildByName(CString(u"c"), nullptr), deepA);
  EXPECT_EQ(m.b->FindChildByName(CString(u"c"), nullptr), m.c);
  EXPECT_EQ(m.root->FindDescendantByName(CString(u"c"), false, nullptr, false), nullptr);
  EXPECT_EQ(m.root->FindChildByName(CString(u"C"), nullptr), nullptr);  // exact
  EXPECT_EQ(m.root->FindChildByName(CString(u"b"), RUNTIME_CLASS(TSprite)), m.b);
  EXPECT_EQ(m.root->FindChildByName(CString(u"b"), RUNTIME_CLASS(TText)), nullptr);
  // Leaves that cannot be library items are never found by name.
  m.d->AssignName(CString(u"leaf"));
  EXPECT_EQ(m.root->FindChildByName(CString(u"leaf"), nullptr), nullptr);
  EXPECT_EQ(m.root->FindDescendantOfClass(RUNTIME_CLASS(TLeaf)), m.d);
  EXPECT_EQ(m.root->FindDescendantOfClass(RUNTIME_CLASS(TDocRoot)), m.root);
}

TEST_F(TreeTest, LibraryInstancesFollowTheirMaster) {
  Movie m;
  TSymbol* master = new TSymbol();
  master->AssignName(CString(u"Button"));
  m.root->library->AddChildTail(master);
  EXPECT_TRUE(master->IsLibraryItem());
  EXPECT_EQ(m.a->SetLibraryLink(CString(u"Button")), m.a);
  EXPECT_TRUE(m.a->IsLibraryInstance());
  EXPECT_EQ(m.a->GetLibraryMaster(), master);
  EXPECT_EQ(master->GetLinkedInstances().GetCount(), 1);
  // Instances are found by name only when asked for, and never searched.
  EXPECT_EQ(m.scene1->FindDescendantByName(CString(u"a"), false, nullptr, false), nullptr);
  EXPECT_EQ(m.scene1->FindDescendantByName(CString(u"a"), false, nullptr, true), m.a);
  EXPECT_EQ(m.a->FindDescendantOfClass(RUNTIME_CLASS(TLeaf)), nullptr);
  // A name that names nothing changes nothing; nor does an ancestor.
  m.a->SetLibraryLink(CString(u"Missing"));
  EXPECT_EQ(m.a->GetLibraryLinkName(), CString(u"Button"));
  m.c->SetLibraryLink(CString(u"Scene1"));
  EXPECT_FALSE(m.c->IsLibraryInstance());
  // Renaming the master updates the instance's link.
  master->SetName(CString(u"Knob"));
  EXPECT_EQ(m.a->GetLibraryLinkName(), CString(u"Knob"));
  EXPECT_TRUE(m.scene1->IsLinkedTo(master));
  // Deleting the master turns its instances into plain objects.
  m.root->library->DeleteChildAt(m.root->library->FindChild(master));
  EXPECT_FALSE(m.a->IsLibraryInstance());
  EXPECT_EQ(m.a->GetLibraryMaster(), nullptr);
}

TEST_F(TreeTest, MasterChainsEndAtTheDepthLimit) {
  Owned<TDocRoot> root;
  TDocument doc(root.get());
  TLibrary* lib = root->AddLibrary();
  // x1 -> x2 -> x1 is a cycle: no deep master.
  TSymbol* x1 = new TSymbol();
  TSymbol* x2 = new TSymbol();
  x1->AssignName(CString(u"x1"));
  x2->AssignName(CString(u"x2"));
  lib->AddChildTail(x1);
  lib->AddChildTail(x2);
  x1->SetLibraryLink(CString(u"x2"));
  x2->SetLibraryLink(CString(u"x1"));
  EXPECT_EQ(x1->GetLibraryMasterDeep(), nullptr);

  // A chain: n0 -> n1 -> ... ; the 514th master is returned when no
  // instance, not when it is one.
  std::vector<TSymbol*> chain;
  for (int i = 0; i <= 515; ++i) {
    auto* s = new TSymbol();
    s->AssignName(CString(u"n") + CString::FromInt(i));
    lib->AddChildTail(s);
    chain.push_back(s);
  }
  for (int i = 0; i < 514; ++i) chain[size_t(i)]->SetLibraryLink(CString(u"n") + CString::FromInt(i + 1));
  EXPECT_EQ(chain[0]->GetLibraryMasterDeep(), chain[514]);
  chain[514]->SetLibraryLink(CString(u"n515"));
  EXPECT_EQ(chain[0]->GetLibraryMasterDeep(), nullptr);
}

TEST_F(TreeTest, FindByNameInScopeNeverAnswersItselfOrAnAncestor) {
  Movie m;
  m.c->AssignName(CString(u"b"));  // same name as its own parent
  EXPECT_EQ(m.c->FindByNameInScope(CString(u"b")), nullptr);
  EXPECT_EQ(m.d->FindByNameInScope(CString(u"e")), m.e);
  EXPECT_EQ(m.d->FindByNameInScope(CString()), nullptr);
}

TEST_F(TreeTest, ExpansionAndEditableTimeline) {
  Movie m;
  EXPECT_EQ(m.c->GetEditableTimeline(), m.b);
  m.b->SetExpanded(false);
  EXPECT_FALSE(m.b->IsExpanded());
  EXPECT_EQ(m.c->GetEditableTimeline(), m.scene1);
  m.root->Expand(true, true);
  EXPECT_TRUE(m.b->IsExpanded());
  // A library instance cannot expand.
  TSymbol* master = new TSymbol();
  master->AssignName(CString(u"M"));
  m.root->library->AddChildTail(master);
  m.a->SetLibraryLink(CString(u"M"));
  EXPECT_FALSE(m.a->CanExpand());
  EXPECT_FALSE(m.a->IsExpanded());
}

TEST_F(TreeTest, OutsideContext) {
  Movie m;
  EXPECT_TRUE(m.c->IsOutsideContext(nullptr));
  EXPECT_FALSE(m.c->IsOutsideContext(m.b));
  EXPECT_FALSE(m.scene1->IsOutsideContext(m.c));  // an ancestor of the context
  EXPECT_TRUE(m.e->IsOutsideContext(m.b));
}

TEST_F(TreeTest, ImmediateDeletionAfterExit) {
  // Runs last in this program's order only by name; it restores nothing, so
  // it checks the flag in a child process.
  EXPECT_EXIT(
      {
        CDorvoObj::SetImmediateDeletion();
        TSymbol* o = new TSymbol();
        CDorvoObj::DeleteLater(o);
        std::exit(CDorvoObj::GetPendingDeletionCount() == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kovrin::test

namespace kovrin::test {
namespace {

TEST_F(TreeTest, OldFileConversionWalks) {
  class Text : public TText {
   public:
    void SetTextsSelectableInTimeline(bool on) override { selectable = on; }
    void ConvertSnakeEffects() override { ++converted; }
    bool selectable = false;
    int converted = 0;
  };
  Owned<TDocRoot> root;
  TScene* scene = new TScene();
  root->AddChildTail(scene);
  TSymbol* group = new TSymbol();
  scene->AddChildTail(group);
  Text* text = new Text();
  group->AddChildTail(text);
  root->SetTextsSelectableInTimeline(true);
  EXPECT_TRUE(text->selectable);
  root->ConvertSnakeEffects();
  EXPECT_EQ(text->converted, 1);
}

}  // namespace
}  // namespace kovrin::test
