#include "base/content/smart_handle.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/object_id.h"
#include "model_fixtures.h"

namespace {

// Shared content that counts its destruction; it may hold a handle of its
// own type, released from its destroy hook.
struct Content {
  static int destroyed;
  CSmartHandle<Content> inner;
  void Destroy() {
    inner.Reset();
    ++destroyed;
    delete this;
  }
};
int Content::destroyed = 0;

using H = CSmartHandle<Content>;

TEST(SmartHandle, CountsAndFreesOnTheLastRelease) {
  Content::destroyed = 0;
  Content* c = new Content();
  H a(c);
  {
    H b(c);
    EXPECT_EQ(a.GetIndex(), b.GetIndex());
    EXPECT_EQ(H::GetRefCount(a.GetIndex()), 2);
    EXPECT_TRUE(a == b);
  }
  EXPECT_EQ(Content::destroyed, 0);
  EXPECT_EQ(a.GetPointer(), c);
  const H& itself = a;
  a = itself;  // self-assignment changes nothing
  EXPECT_EQ(H::GetRefCount(a.GetIndex()), 1);
  H same(c);
  a = same;  // same entry: the count stays
  EXPECT_EQ(H::GetRefCount(a.GetIndex()), 2);
  same.Reset();
  a.SetPointer(c);  // already held: kept alive
  EXPECT_EQ(Content::destroyed, 0);
  a.Reset();
  EXPECT_EQ(Content::destroyed, 1);
  EXPECT_TRUE(a.IsNull());
}

TEST(SmartHandle, FreedIndicesAreReusedLastFreedFirst) {
  H x(new Content()), y(new Content()), z(new Content());
  int ix = x.GetIndex(), iz = z.GetIndex();
  x.Reset();
  z.Reset();
  H n1(new Content());
  H n2(new Content());
  EXPECT_EQ(n1.GetIndex(), iz);
  EXPECT_EQ(n2.GetIndex(), ix);
}

TEST(SmartHandle, NullAndBadIndicesAreHarmless) {
  EXPECT_EQ(H::Lookup(0), nullptr);
  EXPECT_EQ(H::Lookup(1 << 30), nullptr);
  H::AddRef(1 << 30);
  H::Release(1 << 30);
  H::Release(0);
  H null(static_cast<Content*>(nullptr));
  EXPECT_TRUE(null.IsNull());
  EXPECT_EQ(null.GetIndex(), 0);
  EXPECT_EQ(H::Add(nullptr, true), 0);
}

TEST(SmartHandle, WeakHandlesHoldNoReference) {
  Content::destroyed = 0;
  H strong(new Content());
  H weak = strong.GetWeak();
  EXPECT_TRUE(weak.IsWeak());
  EXPECT_EQ(weak.GetPointer(), strong.GetPointer());
  EXPECT_EQ(H::GetRefCount(strong.GetIndex()), 1);
  H weakCopy = weak;  // copies of a weak handle are weak
  EXPECT_TRUE(weakCopy.IsWeak());
  EXPECT_EQ(H::GetRefCount(strong.GetIndex()), 1);
  H again = weak.GetStrong();
  EXPECT_FALSE(again.IsWeak());
  EXPECT_EQ(H::GetRefCount(strong.GetIndex()), 2);
  again.Reset();
  strong.Reset();
  EXPECT_EQ(Content::destroyed, 1);
  EXPECT_TRUE(weak.IsNull());  // the entry is free now
  weak.Reset();                // and releasing it does nothing
}

TEST(SmartHandle, ADestroyHookReleasingTheSameTypeKeepsTheRegistryConsistent) {
  Content::destroyed = 0;
  Content* outer = new Content();
  Content* inner = new Content();
  H h(outer);
  outer->inner = H(inner);
  int innerIndex = outer->inner.GetIndex();
  h.Reset();
  EXPECT_EQ(Content::destroyed, 2);
  EXPECT_EQ(H::Lookup(innerIndex), nullptr);
  H fresh(new Content());
  EXPECT_NE(fresh.GetIndex(), 0);
}

TEST(SmartHandle, ContentAliveAtExitIsDestroyedOnce) {
  // In a child process: the registry's destructor runs at exit and must
  // destroy what is still referenced, once.
  EXPECT_EXIT(
      {
        static int count = 0;
        struct Exiting {
          void Destroy() {
            ++count;
            delete this;
          }
        };
        struct Check {
          ~Check() {
            // Runs after the registry (constructed later) was destroyed.
            std::_Exit(count == 1 ? 0 : 1);
          }
        };
        static Check check;
        // Handles that are never destroyed: their content is still
        // referenced when the registry goes.
        auto* kept = new CSmartHandle<Exiting>(new Exiting());
        auto* second = new CSmartHandle<Exiting>(*kept);
        (void)second;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ObjectId, SerialsCountUpAndChangesBreakEquality) {
  UObjectId a, b;
  EXPECT_EQ(b.GetSerial(), a.GetSerial() + 1);
  UObjectId copy = a;
  EXPECT_TRUE(copy.IsEqual(&a));
  a.IncrementChangeCount();
  EXPECT_FALSE(copy.IsEqual(&a));
  UObjectId n1(true), n2(true);
  EXPECT_TRUE(n1.IsEqual(&n2));
  EXPECT_FALSE(n1.IsEqual(&a));
  EXPECT_TRUE(n1.IsEqual(nullptr));
  EXPECT_FALSE(a.IsEqual(nullptr));
  a.Renew();
  EXPECT_EQ(a.GetChangeCount(), 0);
}

TEST(ObjectId, StoredFormsOfBothVersions) {
  UObjectId id;
  id.IncrementChangeCount();
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    id.Serialize(ar);
    ar.Close();
  }
  ASSERT_EQ(file.GetLength(), 20u);
  const BYTE* d = file.GetData();
  EXPECT_EQ(d[0], 2);  // version
  EXPECT_EQ(d[4], 0);  // null flag
  EXPECT_EQ(d[16], 1);  // change count

  // Version 1: the flag, a DWORD and a ULONGLONG that are dropped, the count.
  std::vector<BYTE> v1 = {1, 0, 0, 0, 1, 0, 0, 0, 9, 9, 9, 9, 7, 7, 7, 7, 7, 7, 7, 7, 5, 0, 0, 0};
  UObjectId loaded;
  ULONGLONG serial = loaded.GetSerial();
  CMemFile in(v1.data(), UINT(v1.size()));
  CArchive ar(&in, CArchive::load);
  loaded.Serialize(ar);
  EXPECT_EQ(loaded.GetSerial(), serial);
  EXPECT_TRUE(loaded.IsNullId());
  EXPECT_EQ(loaded.GetChangeCount(), 5);
}

TEST(ObjectId, ObjectMapFollowsRegistration) {
  kovrin::test::Owned<kovrin::test::TSymbol> a;
  ULONGLONG s = a->GetRuntimeSerial();
  EXPECT_EQ(FindObjectById(s), a.get());
  EXPECT_EQ(FindObjectById(0), nullptr);
  // Another object taking the serial replaces the entry; the first one's
  // unregistration leaves it alone.
  kovrin::test::Owned<kovrin::test::TSymbol> b;
  b->RegisterSerial(s);
  EXPECT_EQ(FindObjectById(s), b.get());
  a->UnregisterSerial();
  EXPECT_EQ(FindObjectById(s), b.get());
}

TEST(ObjectId, ModifiedStampsNeedADocument) {
  kovrin::test::Owned<kovrin::test::TDocRoot> root;
  kovrin::test::TSprite* sprite = new kovrin::test::TSprite();
  kovrin::test::TSymbol* shape = new kovrin::test::TSymbol();
  kovrin::test::TScene* scene = new kovrin::test::TScene();
  root->AddChildTail(scene);
  scene->AddChildTail(sprite);
  sprite->AddChildTail(shape);
  UObjectId before = shape->GetObjectId();
  shape->SetModified();
  EXPECT_FALSE(before.IsEqual(&shape->GetObjectId()));
  // Up: a shape inside a sprite raises the sprite's count, a scene the root's.
  int spriteCount = sprite->GetChangeCount();
  shape->SetModifiedUp();
  EXPECT_EQ(sprite->GetChangeCount(), spriteCount + 1);
  int rootCount = root->GetChangeCount();
  scene->SetModifiedUp();
  EXPECT_EQ(root->GetChangeCount(), rootCount + 1);
  ASSERT_FALSE(root->mediaCacheDrops.empty());
  EXPECT_EQ(root->mediaCacheDrops.back(), std::make_pair(1, static_cast<CDorvoObj*>(root.get())));
  // Without a document nothing changes.
  kovrin::test::Owned<kovrin::test::TSymbol> loose;
  int c = loose->GetChangeCount();
  loose->SetModified();
  EXPECT_EQ(loose->GetChangeCount(), c);
}

}  // namespace
