/*
 * Checks how movie objects are loaded from and stored to an archive, from record version 0 up to
 * 28. Expected and damaged streams are built byte by byte with Bytes, and Record writes a whole
 * object record for a given version. The tests pass them to LoadObject, or compare them with what
 * StoreObject gives. A document whose root has snapshot set makes the stored bytes an undo state
 * instead of a file, which changes how identities, serials and compression are treated. Tests of
 * failed loads clean up in a fixed order: CLoadFailObjs::DeletePartlyLoaded(0) first, then
 * CDorvoObj::DeletePendingObjects().
 */
#include <gtest/gtest.h>

#include "base/content/object_stream.h"
#include "components/values/qj_object.h"
#include "model/dorvo_obj.h"
#include "model_fixtures.h"
#include "platform/exceptions.h"
#include "platform/services.h"
#include "stream_bytes.h"
#include "support/artifacts.h"
#include "swf/format/swf_tag.h"

namespace kovrin::test {
namespace {

class ObjectStreamTest : public ModelTest {};

// ---------------------------------------------------------------------------
// The record of every stored version, written from the record tables.

struct RecordFields {
  // These defaults make a parent with two children. Record copies the struct for a child and has
  // to set children to 0 there, or the recursion would not end.
  std::u16string name = u"obj";
  std::u16string link;
  int children = 2;
  std::vector<uint32_t> selection = {1, 0, 7};  // 7 names no child
  bool expanded = false;
  bool source = true;
  int kind = 4;
  // Record writes this same number for the parent and both children from version 21 on, so a
  // loader that kept stored serials would give three live objects one serial. The load test
  // expects a different one.
  uint64_t storedSerial = 0x1122334455667788ull;
  bool withHooks = true;
};

// The positions tell the versions apart: entry 3 is stored once there are 8 hooks, entries 12 and
// 13 once there are 14. The lengths cover both encodings: "ab" and "b5" are written raw, the
// longer texts packed.
constexpr const char16_t* kHookTexts[14] = {
    u"update = 1;", u"ab", u"", u"open()", u"", u"", u"", u"", u"", u"", u"", u"", u"b5", u"idle",
};

// Writes one complete record as version v would hold it, calling itself for the children. The
// version tests are ordered by position in the stream, not by number, so a new field must go
// exactly where the loader reads it. Version 0 is the version byte alone.
Bytes Record(int v, const RecordFields& s) {
  Bytes b;
  b.U8(unsigned(v));
  if (v < 1) return b;
  b.Str(s.name);
  if (v >= 2) b.Str(s.link);
  // From version 14 a byte says whether an identity follows, and 0 means none, as in files. Before
  // that the identity itself was stored in every record. A snapshot writes 1 here and then the
  // identity.
  if (v >= 14) b.U8(0);
  if (v < 14) b.ObjectId(0xABCDEF, 3);
  if (v >= 5) {
    // The source flag and its three fields exist only from version 18, so bit 2 stays clear below
    // that even when s.source is set. With the default fields, version 17 writes 0 here and
    // version 18 writes 2.
    const bool source = s.source && v >= 18;
    b.U32((s.expanded ? 1u : 0u) | (source ? 2u : 0u));
    if (source) b.Str(u"comp.qmv").Str(u"sub/").U8(unsigned(s.kind));
  }
  b.Count(uint32_t(s.children));
  for (int i = 0; i < s.children; ++i) {
    if (i == 0) {
      // The first child introduces the class by name, which gives it index 1 in the archive, and
      // its object takes index 2. The second child can then refer to class 1. This holds because
      // the children have no children of their own that would add classes.
      b.NewClass("TSymbol", 1);
    } else {
      b.ClassRef(1);
    }
    RecordFields child;
    child.name = i == 0 ? u"first" : u"second";
    child.children = 0;
    child.selection = {};
    child.withHooks = false;
    child.source = false;
    b.Raw(Record(v, child).b);
  }
  // The indices are written as given, with no check against the number of children. With the
  // default {1, 0, 7} the loader has to drop 7 and keep two entries, child 1 first.
  b.U32(uint32_t(s.selection.size()));
  for (uint32_t i : s.selection) b.U32(i);
  if (v >= 7) {
    if (v >= 17) {
      // The number of hook texts is 3 for versions 17 to 22, 8 for 23 and 24, and 14 from 25. Only
      // from 25 is the count itself stored; earlier it follows from the version, so a wrong number
      // here would shift all later fields.
      int n = v >= 25 ? 14 : v >= 23 ? 8 : 3;
      if (v >= 25) b.U32(uint32_t(n));
      for (int i = 0; i < n; ++i) {
        std::u16string text = s.withHooks ? kHookTexts[i] : u"";
        // Three characters take 6 bytes plus 2, which reaches the size of 8 from which texts are
        // compressed. Two characters make 6 bytes and stay raw.
        if (text.size() >= 3) {
          b.PackedText(text);
        } else {
          b.RawText(text);
        }
      }
    } else {
      // Versions 7 to 16 hold three plain strings. The third is not empty here on purpose: the
      // load test expects the third hook to come out empty, so its text must be read past but not
      // kept.
      b.Str(s.withHooks ? u"update = 1;" : u"").Str(s.withHooks ? u"ab" : u"").Str(u"dropped");
    }
    // Below version 13 a counted run of bytes stands here. Nothing in the tests looks at the
    // values; the loader must consume them to find the parameter names that follow.
    if (v < 13) b.Count(3).U8(1).U8(2).U8(3);
    b.StrArray({u"p1", u"p2", u"chk"});
    if (v >= 19) b.StrArray({u"s1", u"s2", u"s3"});
    if (v >= 20) b.StrArray({u"f1", u"f2", u"f3"});
    b.StrArray({u"t1", u"", u"t3"});
    if (v >= 8) {
      if (v >= 18) b.BoolArray({true, false, true});
      if (v >= 15) {
        b.IntArray({1, 3, 4});
      } else if (v >= 11) {
        // Version 11 to 14 store type names. "int" loads as 1 and "fileopen" as 8, while "Bogus"
        // adds no entry, so three names give the two types {1, 8}.
        b.StrArray({u"int", u"Bogus", u"fileopen"});
      } else {
        // Versions 8 to 10 use an older numbering: 0 loads as 2 and 5 as 3. The last 0 belongs to
        // the check box and therefore becomes 4 instead of 2.
        b.IntArray({0, 5, 0});
      }
      if (v >= 15) {
        b.IntArray({1, 2, 7});
      } else {
        // Control kinds were names before version 15. The different letter cases must still be
        // recognised, giving 1, 2 and 7, and the fourth name adds nothing. Below version 12 the
        // check box loads as 20 instead of 7.
        b.StrArray({u"EDIT", u"List", u"check", u"nonsense"});
      }
      if (v >= 12) b.StrArray({u"q1", u"q2", u"q3"});
      b.StrArray({u"x", u"y", u"z"});
      if (v >= 28) b.BoolArray({true, false, true});
      // The constants change order as well as content. Versions 23 to 25 have names, types and
      // values; 26 and 27 put the second texts right after the names; 28 moves them to the end,
      // behind the new exported flags.
      if (v >= 28) {
        b.StrArray({u"K"}).IntArray({2}).StrArray({u"3.5"}).BoolArray({false}).StrArray({u"k2"});
      } else if (v >= 26) {
        b.StrArray({u"K"}).StrArray({u"k2"}).IntArray({2}).StrArray({u"3.5"});
      } else if (v >= 23) {
        b.StrArray({u"K"}).IntArray({2}).StrArray({u"3.5"});
      }
      if (v >= 24) {
        b.StrArray({u"a.png"}).IntArray({2});
        if (v >= 28) b.BoolArray({false});
        b.Str(u"");
      }
      if (v >= 9) {
        // Two parameters follow, each as name, kind byte and value: kind 0x04 with the integer 5,
        // and kind 0x01 with a string. The string holds a carriage return and line feed because
        // versions below 16 load it with a line feed alone.
        b.U32(2);
        b.Str(u"w").U8(0x04).I32(5);
        b.Str(u"s").U8(0x01).Str(u"a\r\nb");
      }
    }
  }
  if (v >= 21) b.U64(s.storedSerial);
  return b;
}

std::vector<CString> ChildNames(CDorvoObj* o) {
  std::vector<CString> names;
  for (POSITION p = o->GetChildren().GetHeadPosition(); p; p = o->GetChildren().Next(p)) {
    names.push_back(o->GetChildren().GetAt(p)->GetName());
  }
  return names;
}

// Runs the same checks once per version, with the version number as the parameter.
class OldVersions : public ObjectStreamTest, public ::testing::WithParamInterface<int> {};

// Loads the full record of one version and compares it field by field. Where the version has no
// such field, the expected value is the default the loader fills in. The early returns follow the
// record: version 0 has no fields, below 7 there are no hooks or parameters, below 8 no types.
TEST_P(OldVersions, BaseRecordLoads) {
  const int v = GetParam();
  Owned<TSymbol> o;
  ULONGLONG before = o->GetRuntimeSerial();
  LoadObject(o.get(), Record(v, RecordFields()).b);
  SCOPED_TRACE(v);
  if (v < 1) {
    EXPECT_TRUE(o->GetName().IsEmpty());
    return;
  }
  EXPECT_EQ(o->GetName(), CString(u"obj"));
  EXPECT_FALSE(o->IsLibraryInstance());
  // Files never keep identities or serials.
  EXPECT_NE(o->GetObjectId().GetSerial(), 0xABCDEFu);
  EXPECT_NE(o->GetRuntimeSerial(), 0x1122334455667788ull);
  // The object had a serial before the load and gets a new one from it. The lookup on the next
  // line shows that the new serial is also registered, not just stored in the object.
  EXPECT_NE(o->GetRuntimeSerial(), before);
  EXPECT_EQ(FindObjectById(o->GetRuntimeSerial()), o.get());
  EXPECT_EQ(o->GetExpandedFlag(), v >= 5 ? 0 : 1);
  EXPECT_EQ(o->GetSourceFileName(), v >= 18 ? CString(u"comp.qmv") : CString());
  // The stored byte is 4 in all versions that have one, but its meaning changed with version 27:
  // from 18 to 26 the same byte loads as 12.
  EXPECT_EQ(o->GetSourceLocationKind(), v >= 27 ? 4 : v >= 18 ? 12 : 0);

  ASSERT_EQ(ChildNames(o.get()), (std::vector<CString>{CString(u"first"), CString(u"second")}));
  EXPECT_EQ(o->GetFirstChild()->GetParentObj(), o.get());
  // A version 1 record still carries the count and the three indices. They must be read to stay in
  // step with the stream, but the object ends up with no selection.
  if (v >= 2) {
    ASSERT_EQ(o->GetSelection().GetCount(), 2);
    EXPECT_EQ(o->GetFirstSelectedChild()->GetName(), CString(u"second"));
  } else {
    EXPECT_FALSE(o->HasSelection());
  }

  const CComponentArrays& c = o->GetComponentArrays();
  if (v < 7) {
    EXPECT_TRUE(o->GetHookText(HOOK_UPDATE).IsEmpty());
    EXPECT_TRUE(c.paramNames.empty());
    return;
  }
  EXPECT_EQ(o->GetHookText(HOOK_UPDATE), CString(u"update = 1;"));
  EXPECT_EQ(o->GetHookText(HOOK_APPLY_BEFORE), CString(u"ab"));
  EXPECT_TRUE(o->GetHookText(HOOK_APPLY_AFTER).IsEmpty());
  EXPECT_EQ(o->GetHookText(HOOK_AFTER_OPEN), v >= 23 ? CString(u"open()") : CString());
  EXPECT_EQ(o->GetHookText(HOOK_BUTTON5), v >= 25 ? CString(u"b5") : CString());
  EXPECT_EQ(o->GetHookText(HOOK_WHEN_IDLE), v >= 25 ? CString(u"idle") : CString());

  EXPECT_EQ(c.paramNames.size(), 3u);
  // Arrays that a version lacks are still expected at the length of the name list, filled with
  // empty texts. The index accesses below rely on this: without the padding they would read past
  // the end for versions below 19 and 20.
  EXPECT_EQ(c.paramTexts2.size(), 3u);
  EXPECT_EQ(c.paramTexts2[0], v >= 19 ? CString(u"s1") : CString());
  EXPECT_EQ(c.paramTexts5[2], v >= 20 ? CString(u"f3") : CString());
  EXPECT_EQ(c.paramTexts3[2], CString(u"t3"));
  if (v < 8) {
    EXPECT_TRUE(c.paramTypes.empty());
    return;
  }
  EXPECT_EQ(c.paramFlags2.size(), v >= 18 ? 3u : 0u);
  std::vector<int> types, kinds;
  if (v >= 15) {
    types = {1, 3, 4};
    kinds = {1, 2, 7};
  } else if (v >= 12) {
    types = {1, 8};  // unknown type names add nothing
    kinds = {1, 2, 7};
  } else if (v >= 11) {
    types = {1, 8};
    kinds = {1, 2, 20};  // the check box became a Boolean (its type is missing here)
  } else {
    types = {2, 3, 4};
    kinds = {1, 2, 20};
  }
  EXPECT_EQ(c.paramTypes, types);
  EXPECT_EQ(c.paramControlKinds, kinds);
  EXPECT_EQ(c.paramTexts4.size(), v >= 12 ? 3u : 0u);
  EXPECT_EQ(c.paramAssociated[1], CString(u"y"));
  // Before version 28 there is no exported flag for parameters, constants or files, and a missing
  // flag means exported. The record writes false for the constant and the file so that version 28
  // differs from this default.
  EXPECT_EQ(c.paramExported, v >= 28 ? (std::vector<bool>{true, false, true}) : std::vector<bool>(3, true));

  if (v >= 23) {
    EXPECT_EQ(c.constNames, std::vector<CString>{CString(u"K")});
    EXPECT_EQ(c.constTypes, std::vector<int>{2});
    EXPECT_EQ(c.constValues, std::vector<CString>{CString(u"3.5")});
    EXPECT_EQ(c.constExported, std::vector<bool>{v < 28});
    EXPECT_EQ(c.constTexts2.size(), v >= 26 ? 1u : 0u);
  } else {
    EXPECT_TRUE(c.constNames.empty());
  }
  if (v >= 24) {
    EXPECT_EQ(c.fileTexts, std::vector<CString>{CString(u"a.png")});
    EXPECT_EQ(c.fileKinds, std::vector<int>{2});
    EXPECT_EQ(c.fileExported, std::vector<bool>{v < 28});
  } else {
    EXPECT_TRUE(c.fileTexts.empty());
  }
  CQJObjectBase* params = o->GetParametersObject(false);
  if (v >= 9) {
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->GetMember(CString(u"w")).ToInt(), 5);
    EXPECT_EQ(params->GetMember(CString(u"s")).ToString(), v < 16 ? CString(u"a\nb") : CString(u"a\r\nb"));
    // Loading sets members, yet the object must come out with tracking on and no changes listed.
    // Otherwise freshly loaded parameters would look like edited ones.
    EXPECT_TRUE(params->IsTrackingChanges());
    std::vector<CString> changed;
    params->GetChangedProperties(changed);
    EXPECT_TRUE(changed.empty());
  } else {
    EXPECT_EQ(params, nullptr);
  }
}

// Range leaves out its end, so this runs versions 0 to 28. A new version needs a higher end here
// as well as its branches in Record.
INSTANTIATE_TEST_SUITE_P(EveryVersion, OldVersions, ::testing::Range(0, 29));

// ---------------------------------------------------------------------------
// The current version

TEST_F(ObjectStreamTest, EmptyObjectWritesTheDocumentedBytes) {
  Owned<TSymbol> o;
  std::vector<BYTE> bytes = StoreObject(o.get());
  Bytes expected;
  expected.U8(28).Str(u"").Str(u"").U8(0).U32(1).Count(0).U32(0).U32(14);
  for (int i = 0; i < 14; ++i) expected.RawText(u"");
  // The 18 empty arrays are ten for parameters, five for constants and three for files, in the
  // order in which Record writes them for version 28.
  for (int i = 0; i < 18; ++i) expected.Count(0);
  expected.Str(u"").U32(0).U64(o->GetRuntimeSerial());
  EXPECT_EQ(bytes, expected.b);
}

TEST_F(ObjectStreamTest, HookTextsAreCompressedInFilesOnly) {
  Owned<TSymbol> o;
  o->SetHookText(HOOK_UPDATE, CString(u"abc"));      // 6 + 2 bytes: compressed
  o->SetHookText(HOOK_WHEN_IDLE, CString(u"ab"));    // 4 + 2 bytes: raw
  std::vector<BYTE> bytes = StoreObject(o.get());
  Bytes head;
  head.U8(28).Str(u"").Str(u"").U8(0).U32(1).Count(0).U32(0).U32(14);
  ASSERT_GT(bytes.size(), head.b.size());
  // The head ends with the hook count, so the byte after it starts the first hook text record.
  // That byte is 1 for compressed and 0 for raw.
  EXPECT_EQ(bytes[head.b.size()], 1);  // compressed flag of Update
  Owned<TSymbol> back;
  LoadObject(back.get(), bytes);
  EXPECT_EQ(back->GetHookText(HOOK_UPDATE), CString(u"abc"));
  EXPECT_EQ(back->GetHookText(HOOK_WHEN_IDLE), CString(u"ab"));

  // In an undo snapshot nothing is compressed.
  Owned<TDocRoot> root;
  TDocument doc(root.get());
  // Both parts are needed for a snapshot: the flag on the root and the document handed to
  // StoreObject. The store above had no document and gave file bytes.
  root->snapshot = true;
  std::vector<BYTE> snap = StoreObject(o.get(), &doc);
  Bytes shead;
  shead.U8(28).Str(u"").Str(u"").U8(1).ObjectId(o->GetObjectId().GetSerial(), 0).U32(1).Count(0).U32(0).U32(14);
  ASSERT_GT(snap.size(), shead.b.size());
  EXPECT_EQ(std::vector<BYTE>(snap.begin(), snap.begin() + std::ptrdiff_t(shead.b.size())), shead.b);
  EXPECT_EQ(snap[shead.b.size()], 0);
}

// A tree with every field of the record set.
TDocRoot* BuildRichMovie() {
  // Builds a root with one scene holding alpha and clip; clip has three leaves and a text object.
  // The caller owns the returned root. Other tests rely on this shape: alpha is the scene's first
  // child and has an Update hook, clip is its last child and has none.
  auto* root = new TDocRoot();
  root->AssignName(CString(u"movie"));
  auto* scene = new TScene();
  scene->AssignName(CString(u"Scene1"));
  root->AddChildTail(scene);
  auto* a = new TSymbol();
  a->AssignName(CString(u"alpha"));
  a->SetHookText(HOOK_UPDATE, CString(u"this.x = 20; // long enough to compress"));
  a->SetHookText(HOOK_BUTTON3, CString(u"b3"));
  a->SetSourceFile(CString(u"/opt/components/widget.qmv"));
  CComponentArrays& c = a->GetComponentArraysMutable();
  c.paramNames = {CString(u"size"), CString(u"label")};
  c.paramTexts2 = {CString(u"2a"), CString(u"2b")};
  c.paramTexts3 = {CString(u"3a"), CString(u"3b")};
  c.paramTypes = {1, 3};
  c.paramControlKinds = {4, 1};
  c.paramTexts4 = {CString(u"4a"), CString(u"4b")};
  c.paramTexts5 = {CString(u"5a"), CString(u"5b")};
  c.paramAssociated = {CString(u"_width"), CString(u"text")};
  c.paramExported = {true, false};
  c.paramFlags2 = {false, true};
  c.constNames = {CString(u"PI")};
  c.constTypes = {2};
  c.constValues = {CString(u"3.14")};
  c.constExported = {true};
  c.constTexts2 = {CString(u"pi")};
  c.fileTexts = {CString(u"readme.txt")};
  c.fileKinds = {5};
  c.fileExported = {true};
  CQJObjectBase* params = a->GetParametersObject(true);
  params->SetProperty(CString(u"size"), CQJValue(12), false);
  params->SetProperty(CString(u"label"), CQJValue(u"Hi \u263a"), false);
  params->SetProperty(CString(u"ratio"), CQJValue(0.25), false);
  params->SetProperty(CString(u"on"), CQJValue(true), false);
  scene->AddChildTail(a);
  auto* b = new TSprite();
  b->AssignName(CString(u"clip"));
  b->SetExpanded(false);
  scene->AddChildTail(b);
  for (int i = 0; i < 3; ++i) {
    auto* leaf = new TLeaf();
    leaf->AssignName(CString(u"leaf") + CString::FromInt(i));
    b->AddChildTail(leaf);
  }
  auto* t = new TText();
  b->AddChildTail(t);
  // The leaf is selected before the text object, but the round trip test expects the text object
  // first, so the order of the selection must survive storing and not just its members.
  b->SelectChild(b->GetFirstChild());
  b->AddChildToSelection(t, false);
  return root;
}

TEST_F(ObjectStreamTest, CurrentVersionRoundTripsByteExact) {
  Owned<TDocRoot> root(BuildRichMovie());
  TDocument doc(root.get());
  std::vector<BYTE> first = StoreObject(root.get(), &doc);
  WriteArtifact(".qmv", first);

  Owned<TDocRoot> copy;
  TDocument copyDoc(copy.get());
  LoadObject(copy.get(), first, &copyDoc);
  EXPECT_EQ(copy->GetSavedByBuild(), CString(u"Kovrin (4.0.0)"));
  EXPECT_TRUE(copy->IsEquivalentTo(root.get()));
  // The serials differ (files never keep them), so store with the same ones
  // to compare: walk both trees and give the copy the original serials.
  std::vector<CDorvoObj*> a, b;
  for (CDorvoObj* o = root.get(); o; o = o->GetNextInTree()) a.push_back(o);
  for (CDorvoObj* o = copy.get(); o; o = o->GetNextInTree()) b.push_back(o);
  // The lists are paired by index below, so a copy with fewer objects has to stop the test here.
  // Both walks use the same tree order, which makes a[i] and b[i] counterparts.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    ULONGLONG s = a[i]->GetRuntimeSerial();
    // The original gives up its serial before the copy takes it, so no serial is registered for
    // two objects at once.
    a[i]->UnregisterSerial();
    b[i]->RegisterSerial(s);
  }
  std::vector<BYTE> second = StoreObject(copy.get(), &copyDoc);
  EXPECT_EQ(first, second);

  CDorvoObj* alpha = copy->FindChildByName(CString(u"alpha"), nullptr);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->GetSourceFilePath(), CString(u"/opt/components/widget.qmv"));
  EXPECT_EQ(alpha->GetParametersObject(false)->GetMember(CString(u"label")).ToString(), CString(u"Hi \u263a"));
  CDorvoObj* clip = copy->FindChildByName(CString(u"clip"), nullptr);
  EXPECT_FALSE(clip->IsExpanded());
  ASSERT_EQ(clip->GetSelection().GetCount(), 2);
  EXPECT_TRUE(clip->GetFirstSelectedChild()->IsTextObj());
}

TEST_F(ObjectStreamTest, SnapshotsKeepIdentitiesAndSerials) {
  Owned<TDocRoot> root(BuildRichMovie());
  TDocument doc(root.get());
  CDorvoObj* scene = root->GetFirstChild();
  CDorvoObj* alpha = scene->GetFirstChild();
  // Serial and identity are copied out before the load, because the load replaces the scene's
  // children. Afterwards alpha serves only as an address to compare with.
  ULONGLONG alphaSerial = alpha->GetRuntimeSerial();
  UObjectId alphaId = alpha->GetObjectId();
  root->snapshot = true;
  std::vector<BYTE> state = StoreObject(scene, &doc);

  // Restore into the scene (the way undo does): the same serials come back.
  LoadObject(scene, state, &doc);
  CDorvoObj* restored = scene->GetFirstChild();
  EXPECT_NE(restored, alpha);
  EXPECT_EQ(restored->GetRuntimeSerial(), alphaSerial);
  EXPECT_EQ(FindObjectById(alphaSerial), restored);
  EXPECT_TRUE(restored->GetObjectId().IsEqual(&alphaId));
  CDorvoObj::DeletePendingObjects();

  // Loading a file twice gives different serials each time.
  root->snapshot = false;
  // The root's snapshot flag is off again, so these bytes are a file. Loading them into two scenes
  // must give children that share neither serial nor identity, or lookups by serial could not tell
  // them apart.
  std::vector<BYTE> file = StoreObject(scene, &doc);
  Owned<TScene> x, y;
  LoadObject(x.get(), file);
  LoadObject(y.get(), file);
  EXPECT_NE(x->GetFirstChild()->GetRuntimeSerial(), y->GetFirstChild()->GetRuntimeSerial());
  EXPECT_FALSE(x->GetFirstChild()->GetObjectId().IsEqual(&y->GetFirstChild()->GetObjectId()));
}

TEST_F(ObjectStreamTest, PartialSnapshotsOmitSubtreesWithoutUpdateHooks) {
  Owned<TDocRoot> root(BuildRichMovie());
  TDocument doc(root.get());
  CDorvoObj* scene = root->GetFirstChild();
  CDorvoObj* clip = scene->GetLastChild();
  root->snapshot = true;
  // With kind 2 the stored state may leave out children. The Update hook on alpha does not matter
  // here, since alpha is a sibling of clip and outside the stored subtree, so the kind is still 2
  // afterwards.
  root->undoState.kind = 2;
  std::vector<BYTE> state = StoreObject(clip, &doc);
  EXPECT_EQ(root->undoState.kind, 2);
  // Restoring keeps the children that the state does not hold.
  int children = clip->GetChildCount();
  LoadObject(clip, state, &doc);
  EXPECT_EQ(clip->GetChildCount(), children);

  // An object with an Update hook switches the state to whole subtrees.
  clip->SetHookText(HOOK_UPDATE, CString(u"u"));
  state = StoreObject(clip, &doc);
  // StoreObject itself changes the kind on the root, from 2 to 0. Code that restores the state
  // later has to use the kind as it is after storing, not the one it asked for.
  EXPECT_EQ(root->undoState.kind, 0);
}

TEST_F(ObjectStreamTest, DocumentRootPrefixAndOldCreators) {
  Owned<TDocRoot> root;
  std::vector<BYTE> bytes = StoreObject(root.get());
  Bytes head;
  // A root record starts with a 0 byte as marker, then the version, then the text naming the
  // creating build. Other objects start directly with the version.
  head.U8(0).U8(28).Str(u"Kovrin (4.0.0)");
  ASSERT_GE(bytes.size(), head.b.size());
  EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.b.size())), head.b);

  // A file from before the marker starts with its version byte; a version-3
  // file whose text is the old creator is read as version 2.
  RecordFields s;
  s.children = 0;
  s.selection = {};
  Bytes v2 = Record(2, s);
  Bytes v3old;
  v3old.U8(3).Str(u"Dorvo v2.01 Version 2.01 ");
  // The first byte of the version 2 record is its version, which is dropped because the 3 above
  // already stands in its place. What follows the creator text is a plain version 2 body.
  v3old.Raw(std::vector<uint8_t>(v2.b.begin() + 1, v2.b.end()));
  Owned<TDocRoot> a;
  LoadObject(a.get(), v3old.b);
  EXPECT_EQ(a->GetName(), CString(u"obj"));
  EXPECT_TRUE(a->GetSavedByBuild().IsEmpty());

  // Any other version-3 text is data: here the old tables that follow.
  Bytes v3;
  v3.U8(3);
  // Version 3 documents carry the old tables; a root that is not pasting
  // reads them (empty here) after the version check.
  Bytes rest = Record(3, s);
  std::vector<uint8_t> body(rest.b.begin() + 1, rest.b.end());
  v3.Count(0).Count(0).Raw(body);
  Owned<TDocRoot> b;
  LoadObject(b.get(), v3.b);
  EXPECT_EQ(b->GetName(), CString(u"obj"));
  EXPECT_EQ(GetLastReadCreator(), CString());
}

// ---------------------------------------------------------------------------
// Newer versions, aborted loads and failures

TEST_F(ObjectStreamTest, NewerVersionIsRefusedWithOneMessage) {
  ScopedServices<ScriptedServices> services;
  Owned<TDocRoot> root;
  TDocument doc(root.get());
  root->showingProgress = true;
  root->savedBy = CString(u"Kovrin (9.0)");
  // The message is shown once until reset. Resetting first makes the count below independent of
  // loads done earlier: two refused loads must give exactly one message.
  ResetNewerFileWarning();
  Bytes newer;
  newer.U8(29).Str(u"");
  // A parentless object whose load failed is the guard's to delete.
  auto loadNewer = [&newer](CObject* document) {
    TSymbol* o = new TSymbol();
    EXPECT_THROW(LoadObject(o, newer.b, document), CUserException);
    CLoadFailObjs::DeletePartlyLoaded(0);
    CDorvoObj::DeletePendingObjects();
  };
  loadNewer(&doc);
  loadNewer(&doc);
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_GE(services->messages[0].text.Find(CString(u"was saved with Kovrin (9.0)")), 0);
  EXPECT_GE(services->messages[0].text.Find(CString(u"read it with Kovrin (4.0.0)")), 0);

  // Pasting shows the paste message; no document shows nothing.
  ResetNewerPasteWarning();
  root->pasting = true;
  loadNewer(&doc);
  ASSERT_EQ(services->messages.size(), 2u);
  EXPECT_EQ(services->messages[1].text, CString(u"You cannot paste data from a later build of this program."));
  // The load still throws without a document, as the lambda checks; only the message is left out.
  loadNewer(nullptr);
  EXPECT_EQ(services->messages.size(), 2u);
}

TEST_F(ObjectStreamTest, AbortedDocumentsFailEveryRead) {
  Owned<TDocRoot> root;
  TDocument doc(root.get());
  root->loadAborted = true;
  Owned<TSymbol> o;
  try {
    // The record itself is complete and valid, so the exception can only come from the aborted
    // flag on the root.
    LoadObject(o.get(), Record(28, RecordFields()).b, &doc);
    FAIL();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_strFileName, CString(u"Unknown error reading drawing"));
  }
  EXPECT_EQ(CLoadFailObjs::GetStackSize(), 1);
  // The guard's clean-up leaves objects that the caller owns alone only
  // when they have a parent; this one was handed over.
  o.p = nullptr;
  CLoadFailObjs::DeletePartlyLoaded(0);
  CDorvoObj::DeletePendingObjects();
}

TEST_F(ObjectStreamTest, FailedLoadsDeleteWhatWasBuilt) {
  Owned<TDocRoot> root(BuildRichMovie());
  std::vector<BYTE> bytes = StoreObject(root.get());
  // The count includes the source movie, which stays alive for the whole test. A later difference
  // therefore means objects that a failed load left registered.
  size_t before = GetRegisteredObjectCount();
  // Cut the stream at many places; every cut ends in an archive exception
  // and leaves nothing behind.
  for (size_t cut = 1; cut < bytes.size(); cut += 7) {
    std::vector<BYTE> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
    // The target is a plain pointer because a failed root is not deleted by the guard. It is
    // deleted by hand after the guard's stack has been emptied, while the guard could still look
    // at it.
    TDocRoot* target = new TDocRoot();
    EXPECT_THROW(LoadObject(target, part), CArchiveException) << cut;
    CLoadFailObjs::DeletePartlyLoaded(0);
    EXPECT_EQ(CLoadFailObjs::GetStackSize(), 0);
    delete target;  // a document root is the document's to delete
    CDorvoObj::DeletePendingObjects();
    EXPECT_EQ(GetRegisteredObjectCount(), before) << cut;
  }
  // A parentless object that is not a root goes with the guard.
  RecordFields s;
  Bytes cutRecord = Record(28, s);
  cutRecord.b.resize(cutRecord.b.size() / 2);
  TSymbol* loose = new TSymbol();
  EXPECT_THROW(LoadObject(loose, cutRecord.b), CArchiveException);
  // The outermost object of the failed load is entry 0. Having no parent and not being a root, it
  // is deleted by the guard, so the test must not delete it too.
  EXPECT_EQ(CLoadFailObjs::GetEntry(0), loose);
  CLoadFailObjs::DeletePartlyLoaded(0);
  CDorvoObj::DeletePendingObjects();
  EXPECT_EQ(GetRegisteredObjectCount(), before);
}

TEST_F(ObjectStreamTest, DisposersTakeObjectsOfOtherLayers) {
  // Being static, the counter can be used in the lambda without a capture. The disposer returns
  // false for objects it does not know and deletes only those for which it returns true.
  static int disposed = 0;
  struct Tag : CObject {};
  CLoadFailObjs::RegisterDisposer([](CObject* o) {
    if (!dynamic_cast<Tag*>(o)) return false;
    ++disposed;
    delete o;
    return true;
  });
  Tag* tag = new Tag();
  CLoadFailObjs::Push(tag);
  // A null entry must be dropped without reaching a delete; the count of 1 shows that just the tag
  // was disposed of.
  CLoadFailObjs::Push(nullptr);
  CLoadFailObjs::DeletePartlyLoaded(0);
  EXPECT_EQ(disposed, 1);
  EXPECT_EQ(CLoadFailObjs::GetStackSize(), 0);
}

TEST_F(ObjectStreamTest, SwfRecordsWithoutOwnersGoWithTheGuard) {
  // Deleted: a record without a parent tag, a character without owner.
  CLoadFailObjs::Push(new CChild());
  CLoadFailObjs::Push(new CCharacter(6));
  // Left alone: a record inside a tag, a character a movie object owns.
  CTag tag(1);
  CChild* held = new CChild();
  held->SetParent(&tag);
  Owned<TSymbol> owner;
  CCharacter* owned = new CCharacter(6);
  owned->SetOwner(owner.get());
  CLoadFailObjs::Push(held);
  CLoadFailObjs::Push(owned);
  CLoadFailObjs::DeletePartlyLoaded(0);
  EXPECT_EQ(CLoadFailObjs::GetStackSize(), 0);
  // The guard removed both entries from its stack but must not have deleted them. If it had, these
  // two lines would free them a second time.
  delete held;
  delete owned;
}

TEST_F(ObjectStreamTest, TextRecords) {
  CMemFile file;
  {
    // The inner block ends the storing archive before the file is rewound, so all buffered bytes
    // are in the file when the loading archive opens it.
    CArchive ar(&file, CArchive::store);
    CSharedArray<BYTE> text;
    text.MakeUnique() = TextToRecordBytes(CString(u"compressible compressible compressible"));
    WriteTextRecord(ar, text, true, 8);
    WriteTextRecord(ar, CSharedArray<BYTE>(), true, 8);
    ar.Close();
  }
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load);
    CSharedArray<BYTE> a, b;
    // An empty record read over a text leaves it empty, and a copy that
    // shared the old bytes keeps them.
    b.MakeUnique() = TextToRecordBytes(CString(u"old"));
    const CSharedArray<BYTE> shared = b;
    ReadTextRecord(ar, a);
    ReadTextRecord(ar, b);
    EXPECT_EQ(RecordBytesToText(a.Get()), CString(u"compressible compressible compressible"));
    EXPECT_EQ(b.GetSize(), 0u);
    EXPECT_EQ(RecordBytesToText(shared.Get()), CString(u"old"));
  }
  // A stated size that the data does not inflate to.
  Bytes bad;
  std::vector<uint8_t> raw = Bytes::TextBytes(u"hello");
  // compressBound gives the largest size the output can need. compress2 then puts the real size
  // into n, and z is cut to it so that no unused bytes get into the record.
  uLongf n = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(n);
  compress2(z.data(), &n, raw.data(), uLong(raw.size()), 9);
  z.resize(n);
  // The record is the flag 1, the stated size of the text, the number of compressed bytes and the
  // bytes. Only the stated size is wrong here, one more than the data gives.
  bad.U8(1).U32(uint32_t(raw.size() + 1)).Count(uint32_t(z.size())).Raw(z);
  // A huge stated size is refused before any allocation.
  Bytes huge;
  huge.U8(1).U32(0xFFFFFFF0u).Count(uint32_t(z.size())).Raw(z);
  for (const Bytes* b : {&bad, &huge}) {
    CMemFile in(const_cast<BYTE*>(b->b.data()), UINT(b->b.size()));
    CArchive ar(&in, CArchive::load);
    CSharedArray<BYTE> out;
    try {
      ReadTextRecord(ar, out);
      FAIL();
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_strFileName, CString(u"Could not uncompress data"));
    }
  }
}

TEST_F(ObjectStreamTest, SharedArraysCopyOnWrite) {
  CSharedArray<BYTE> a;
  EXPECT_TRUE(a.Get().empty());
  a.MakeUnique() = {1, 2, 3};
  CSharedArray<BYTE> b = a;
  EXPECT_EQ(a.UseCount(), 2);
  // MakeUnique gives b its own copy before the write, so a keeps 1 in the first place while b has
  // 9. SetSize(0) then drops the buffer altogether, which the use count of 0 shows.
  b.MakeUnique()[0] = 9;
  EXPECT_EQ(a.Get()[0], 1);
  EXPECT_EQ(b.Get()[0], 9);
  b.SetSize(0);
  EXPECT_EQ(b.UseCount(), 0);
}

// ---------------------------------------------------------------------------
// Damaged streams

std::unique_ptr<CArchiveException> LoadExpectingFailure(const std::vector<uint8_t>& bytes) {
  // Loads bytes into a new parentless object and returns a copy of the archive exception, or null
  // if the load succeeded. The object is gone in both cases: after a failure the guard deletes it,
  // after a success this function does. Deleting it here in both cases would free it twice.
  TSymbol* o = new TSymbol();
  std::unique_ptr<CArchiveException> caught;
  try {
    LoadObject(o, bytes);
  } catch (const CArchiveException& e) {
    caught = std::make_unique<CArchiveException>(e);
  }
  CLoadFailObjs::DeletePartlyLoaded(0);
  // Owned by the caller when no failure left it to the guard.
  if (!caught) delete o;
  CDorvoObj::DeletePendingObjects();
  return caught;
}

TEST_F(ObjectStreamTest, OldTablesTakeOnlyObjectsOfTheirOwnRead) {
  // A version-3 movie whose bitmap table lists one object twice: the second
  // entry is a reference to the first, which the table already owns. Taking
  // it again would free the object twice when the document goes.
  RecordFields s;
  s.children = 0;
  s.selection = {};
  Bytes entry = Record(3, s);
  Bytes b;
  b.U8(3).Count(2);
  b.NewClass("TSymbol", 1);  // class 1, object 2
  b.Raw(entry.b);
  b.ObjectRef(2);
  b.Count(0);
  // The root's own body follows the two tables, the second of them empty. Its version byte is left
  // out since the leading 3 covers it, while the table entry above keeps its own.
  b.Raw(std::vector<uint8_t>(entry.b.begin() + 1, entry.b.end()));
  TDocRoot* root = new TDocRoot();
  bool refused = false;
  try {
    LoadObject(root, b.b);
  } catch (const CArchiveException&) {
    refused = true;
  }
  CLoadFailObjs::DeletePartlyLoaded(0);
  // The refusal comes after the root's own read: the root stays the test's.
  delete root;
  CDorvoObj::DeletePendingObjects();
  EXPECT_TRUE(refused);
}

TEST_F(ObjectStreamTest, HugeCountsFailWithoutAllocating) {
  // A children list that claims four billion entries.
  Bytes b;
  b.U8(28).Str(u"").Str(u"").U8(0).U32(1).Count(0xFFFFFFF0u);
  EXPECT_NE(LoadExpectingFailure(b.b), nullptr);
  // A selection count beyond the data.
  Bytes sel;
  // At four bytes an index this count needs 0x100000000 bytes, which is 0 in 32 bits. A size check
  // therefore has to be done in a wider type or by dividing the remaining length.
  sel.U8(28).Str(u"").Str(u"").U8(0).U32(1).Count(0).U32(0x40000000u);
  EXPECT_NE(LoadExpectingFailure(sel.b), nullptr);
  // Hook records beyond the data.
  Bytes hooks;
  hooks.U8(28).Str(u"").Str(u"").U8(0).U32(1).Count(0).U32(0).U32(0x7FFFFFFFu);
  EXPECT_NE(LoadExpectingFailure(hooks.b), nullptr);
}

// An object of another class that may sit in a stream.
class TForeign : public CObject {
  // The class must be creatable by name from the archive. That way the list is refused nothing at
  // the class lookup, and the entry is turned away because of what the object is.
  DECLARE_SERIAL(TForeign)
 public:
  // Reads no bytes, so in the stream the next list entry follows directly after the class name of
  // this one.
  void Serialize(CArchive&) override {}
};
IMPLEMENT_SERIAL(TForeign, CObject, 1)

TEST_F(ObjectStreamTest, ChildrenListsTakeOnlyNewMovieObjects) {
  // Entries: a foreign object, a child, the same child again, a reference to
  // the child's class as an object index, and the null object.
  RecordFields childFields;
  childFields.children = 0;
  childFields.selection = {};
  childFields.withHooks = false;
  childFields.source = false;
  Bytes child = Record(28, childFields);
  Bytes b;
  b.U8(28).Str(u"p").Str(u"").U8(0).U32(1).Count(5);
  b.NewClass("TForeign", 1);       // class 1, object 2
  b.NewClass("TSymbol", 1);        // class 3, object 4
  b.Raw(child.b);
  b.ObjectRef(4);                  // the same child again
  b.ObjectRef(2);                  // the foreign object again
  b.Null();
  // The rest of the record is complete, so the load must end normally. Unsuitable entries are
  // skipped one by one, not treated as damage: of the five entries one child remains.
  b.U32(0).U32(14);
  for (int i = 0; i < 14; ++i) b.RawText(u"");
  for (int i = 0; i < 18; ++i) b.Count(0);
  b.Str(u"").U32(0).U64(5);
  Owned<TSymbol> o;
  LoadObject(o.get(), b.b);
  EXPECT_EQ(o->GetChildCount(), 1);
  EXPECT_EQ(o->GetFirstChild()->GetParentObj(), o.get());
}

TEST_F(ObjectStreamTest, DeepNestingEndsInAnArchiveException) {
  // Each level is an object whose only child is the next level.
  const int levels = 400;
  Bytes b;
  for (int i = 0; i < levels; ++i) {
    // A level stops after its children count, because the child's bytes come before the parent's
    // remaining fields. The class keeps index 1 at any depth, so the same reference works for all
    // later levels.
    b.U8(28).Str(u"").Str(u"").U8(0).U32(1).Count(1);
    if (i == 0) {
      b.NewClass("TSymbol", 1);
    } else {
      b.ClassRef(1);
    }
  }
  EXPECT_NE(LoadExpectingFailure(b.b), nullptr);
}

TEST_F(ObjectStreamTest, WrongClassesAndGarbage) {
  Bytes unknown;
  unknown.U8(28).Str(u"").Str(u"").U8(0).U32(1).Count(1).NewClass("NoSuchClass", 1);
  EXPECT_NE(LoadExpectingFailure(unknown.b), nullptr);
  Bytes badKind;
  // All fields before the parameters are well formed, with zero hook texts and empty arrays. The
  // load thus gets as far as the one parameter, and its value kind is what fails.
  badKind.U8(28).Str(u"").Str(u"").U8(0).U32(1).Count(0).U32(0).U32(0);
  for (int i = 0; i < 18; ++i) badKind.Count(0);
  badKind.Str(u"").U32(1).Str(u"p").U8(0x77);  // no such value kind
  EXPECT_NE(LoadExpectingFailure(badKind.b), nullptr);
  Bytes badObject;
  badObject.U8(28).Str(u"").Str(u"").U8(0).U32(1).Count(0).U32(0).U32(0);
  for (int i = 0; i < 18; ++i) badObject.Count(0);
  badObject.Str(u"").U32(1).Str(u"p").U8(0x10).U8(99);  // no such object class
  EXPECT_NE(LoadExpectingFailure(badObject.b), nullptr);
}

}  // namespace
}  // namespace kovrin::test

namespace kovrin::test {
namespace {

// Loads two stored files in place of records made by Record. The first also covers a parameter
// whose value is itself an object with a member.
TEST_F(ObjectStreamTest, FixtureFilesLoad) {
  Owned<CDorvoObj> top;
  LoadObject(top.get(), ReadFileBytes(DataPath("model/object_v28.bin")));
  EXPECT_EQ(top->GetName(), CString(u"top"));
  ASSERT_EQ(top->GetChildCount(), 2);
  EXPECT_EQ(top->GetFirstSelectedChild()->GetName(), CString(u"second"));
  EXPECT_EQ(top->GetHookText(HOOK_UPDATE), CString(u"this.x = 1;"));
  EXPECT_EQ(top->GetHookText(HOOK_WHEN_IDLE), CString(u"idle()"));
  CQJObjectBase* params = top->GetParametersObject(false);
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params->GetMember(CString(u"n")).ToInt(), 7);
  EXPECT_EQ(params->GetMember(CString(u"o")).GetMember(CString(u"k")).ToString(), CString(u"v"));

  Owned<CDorvoObj> old;
  LoadObject(old.get(), ReadFileBytes(DataPath("model/object_v11.bin")));
  EXPECT_EQ(old->GetName(), CString(u"old"));
  EXPECT_EQ(old->GetHookText(HOOK_UPDATE), CString(u"u"));
  // In the generated version 11 record the check box has no type entry, because an unknown name
  // before it was dropped. Here the entry is present, so the change of type to 4 can be seen
  // together with the kind 20.
  EXPECT_EQ(old->GetComponentArrays().paramTypes, std::vector<int>{4});  // a check box: Boolean
  EXPECT_EQ(old->GetComponentArrays().paramControlKinds, std::vector<int>{20});
}

}  // namespace
}  // namespace kovrin::test
