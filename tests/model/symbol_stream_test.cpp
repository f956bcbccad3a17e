// The records of symbols, scenes, movie clips and buttons: the current
// layouts byte for byte, every older layout from hand-built bytes, newer
// versions refused and damaged data ending in archive errors.
#include <gtest/gtest.h>

#include "model/event_list.h"
#include "model/effect_list.h"
#include "model/button_obj.h"
#include "model/guide_line.h"
#include "base/content/object_stream.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "model_fixtures.h"
#include "platform/exceptions.h"
#include "platform/random.h"
#include "platform/services.h"
#include "stream_bytes.h"
#include "support/artifacts.h"

namespace kovrin::test {
namespace {

class SymbolStreamTest : public ModelTest {};

// A parentless object whose load failed is the load-failure guard's to
// delete.
template <class T, class E = CArchiveException>
void ExpectLoadFails(const std::vector<BYTE>& bytes, const std::string& what = std::string()) {
  T* o = new T();
  EXPECT_THROW(LoadObject(o, bytes), E) << what;
  CLoadFailObjs::DeletePartlyLoaded(0);
  CDorvoObj::DeletePendingObjects();
}

// ---------------------------------------------------------------------------
// Hand-built parts

// The object base record of an unnamed object without children or data.
Bytes BaseRecord(const std::u16string& name = u"", uint64_t serial = 0) {
  Bytes b;
  b.U8(28).Str(name).Str(u"").U8(0).U32(1).Count(0).U32(0).U32(14);
  for (int i = 0; i < 14; ++i) b.RawText(u"");
  for (int i = 0; i < 18; ++i) b.Count(0);
  b.Str(u"").U32(0).U64(serial);
  return b;
}

Bytes Matrix(double tx, double ty) {
  Bytes b;
  b.U8(2);
  const double m[9] = {1, 0, 0, 0, 1, 0, tx, ty, 1};
  for (double v : m) b.F64(v);
  b.F64(0).F64(90).F64(1).F64(1).U8(3);
  return b;
}

Bytes IdentityColorTransform() {
  Bytes b;
  b.U8(1);
  for (int i = 0; i < 4; ++i) b.I32(256).I32(0);
  return b;
}

// Fields of an old record, with what the reader must make of them.
struct Old {
  int refKind = 7;                 // stored
  int visibility = 1;              // hidden
  std::u16string script = u"stop();";
  int selector = 2;
};

void AppendGroup(Bytes& b, int v) {
  if (v <= 33) {
    b.I32(1);  // conceal script and children
  } else if (v <= 36) {
    if (v == 36) b.I32(1);   // expose as child
    b.I32(1).I32(1).I32(0);  // conceal, read-only, excluded
    b.U8(1).U8(0);           // conceal password empty, read-only password set
    for (int i = 0; i < 20; ++i) b.U8(i);
    b.U8(1);
  } else {
    b.I32(0).I32(1).I32(1).I32(1).I32(0).I32(0).I32(0).I32(0);
    for (int i = 0; i < 7; ++i) b.U8(1);
  }
}

Bytes OldSymbolRecord(int v, const Old& f) {
  Bytes b;
  b.U8(unsigned(v));
  if (v >= 40) b.I32(0);
  if (v >= 1) {
    b.Raw(Matrix(6, 2).b);
    b.Raw(BaseRecord().b);            // effect list
    if (v < 29) b.Raw(BaseRecord().b);  // edit event list
  }
  const int sel = v >= 20 ? f.selector : -1;
  if (v >= 20) b.I32(sel);
  if (sel == 0) AppendGroup(b, v);
  if (v >= 2) b.I32(v < 19 ? 3 : f.visibility);  // version < 19: 3 means locked
  if (v >= 3 && v <= 7) b.I32(0);
  if (v >= 4) b.I32(f.refKind);
  if (sel == 1) AppendGroup(b, v);
  if (v >= 6) b.Raw(IdentityColorTransform().b);
  if (v >= 58) b.I32(12);
  if (v >= 59) b.Null();
  if (sel == 2) AppendGroup(b, v);
  if (v >= 7) b.I32(2);
  if (v >= 9) b.I32(1);
  if (v >= 15) b.I32(1);
  if (v >= 24) {
    b.F64(10.5).F64(-4);
  } else if (v >= 10) {
    b.I32(10).I32(-4);
  }
  if (v >= 11) b.U8(3);
  if (v >= 13) b.I32(2);
  if (v >= 40) {
    b.RawText(f.script);
  } else if (v >= 14) {
    b.Str(f.script);
  }
  if (v == 16) b.I32(0);
  if (v >= 18 && v <= 39) b.I32(0);
  if (sel == 3) AppendGroup(b, v);
  if (v >= 19) {
    b.I32(0x00FF00).I32(1);
    if (v <= 33) {
      b.I32(v >= 25 ? 1 : 0);  // excluded (before 25 stored inverted)
      if (v == 33) b.I32(1);
    }
  }
  if (v >= 24) {
    b.I32(10).F64(3).F64(4);
  } else if (v == 23) {
    b.I32(10).I32(3).I32(4);
  }
  if (v >= 55) {
    b.I32(1).I32(1).I32(0).I32(1);
  } else if (v >= 26) {
    b.I32(1);
  }
  if (v >= 27) b.I32(5);
  if (v >= 28) b.I32(1).I32(3);
  if (v >= 30) b.I32(1).I32(1).I32(1).I32(2).I32(9).I32(1);
  if (v >= 31) b.I32(7).I32(8).I32(6);
  if (v >= 32) b.U8(0);
  if (v >= 38) {
    b.U8(1).Str(u"linkage").I32(3);
    if (v >= 39) b.Str(u"MyClass");
    b.U8(0).Str(u"lib.swf").Str(u"other");
  }
  // A symbol without children is empty for every rule of the origin.
  if (v >= 41) b.F64(1).F64(2).F64(3).F64(4);
  if (v >= 42) {
    b.StrArray({u"h"});
    b.Count(1).F64(5).F64(6);
    b.IntArray({9});
  }
  if (v >= 43) b.IntArray({8});
  if (v >= 60) b.StrArray({u"second"});
  if (v == 44) b.IntArray({1, 2, 3});
  if (v >= 46) b.I32(1).I32(0);
  const int pairs = v >= 49 ? 3 : v == 48 ? 2 : v == 47 ? 1 : 0;
  for (int i = 0; i < pairs; ++i) b.I32(i).I32(i + 10);
  if (v >= 51) b.U8(1);
  if (v >= 52) b.U8(0);
  if (v >= 57) b.I32(4).I32(6);
  return b;
}

// ---------------------------------------------------------------------------
// Every stored version of the symbol record

class OldSymbolVersions : public SymbolStreamTest, public ::testing::WithParamInterface<int> {};

TEST_P(OldSymbolVersions, LoadWithTheirRules) {
  const int v = GetParam();
  Old f;
  Bytes bytes = BaseRecord(u"sym");
  bytes.Raw(OldSymbolRecord(v, f).b);
  Owned<CSymbolObj> s;
  LoadObject(s.get(), bytes.b);

  EXPECT_EQ(s->GetName(), CString(u"sym"));
  // Placement translation stored in pixels.
  EXPECT_EQ(s->GetPlacementTranslation(), v >= 1 ? CDoublePoint(120, 40) : CDoublePoint(0, 0));
  // Reference point kind: stored values from 5 on shift by one before 12;
  // before 4 the kind is 5.
  const int refKind = v >= 12 ? 7 : v >= 4 ? 8 : 5;
  EXPECT_EQ(s->GetStoredReferencePointKind(), refKind);
  // Visibility: the old value 3 meant locked.
  EXPECT_EQ(s->IsLockedOwn(), v >= 2 && v < 19);
  EXPECT_EQ(s->IsHiddenOwn(), v >= 19);
  EXPECT_EQ(s->GetBlendMode(), v >= 58 ? 12 : 0);
  EXPECT_EQ(s->GetPreloadMode(), v >= 7 ? 2 : CSymbolObj::kPreloadInherit);
  EXPECT_EQ(s->IsTargetableFlag(), v >= 9);
  EXPECT_EQ(s->HasPhysics(), v >= 15);
  const CDoublePoint refOffset = v >= 24 ? CDoublePoint(10.5, -4) : v >= 10 ? CDoublePoint(10, -4) : CDoublePoint();
  EXPECT_EQ(s->GetReferencePointOffset(), refOffset);
  EXPECT_EQ(s->IsTrackAsMenu(), v >= 11);
  EXPECT_EQ(s->IsMakeHotspot(), v >= 11);
  EXPECT_EQ(s->GetButtonStateKind(), v >= 13 ? 2 : 0);
  EXPECT_EQ(s->GetScriptText(), v >= 14 ? CString(u"stop();") : CString());
  // Protection flags: conceal script from the group (version 20 on).
  EXPECT_EQ(s->IsConcealScriptOwn(), v >= 20);
  EXPECT_EQ(s->IsExcludedOwn(), v >= 19 && v < 34);
  EXPECT_EQ(s->IsReadonlyPropertiesOwn(), v == 33 || (v >= 34 && v <= 36));
  if (v >= 34 && v <= 36) {
    EXPECT_TRUE(s->HasPassword(CSymbolObj::kReadonlyScriptPassword));
    EXPECT_TRUE(s->HasPassword(CSymbolObj::kReadonlyParametersPassword));
    EXPECT_FALSE(s->HasPassword(CSymbolObj::kConcealScriptPassword));
  } else {
    EXPECT_FALSE(s->HasPassword(CSymbolObj::kReadonlyScriptPassword));
  }
  EXPECT_EQ(s->IsExposeAsChildOwn(), v == 36);
  EXPECT_EQ(s->GetOutlineColor() == 0x00FF00, v >= 19);
  // Transformation point: before 23 the reference point's; 23-34 keep the
  // offset only for the custom kind (stored 10 here).
  if (v >= 23) {
    EXPECT_EQ(s->GetStoredTransformationPointKind(), 10);
    EXPECT_EQ(s->GetTransformationPointOffset(), CDoublePoint(3, 4));
  } else {
    EXPECT_EQ(s->GetStoredTransformationPointKind(), refKind);
    EXPECT_EQ(s->GetTransformationPointOffset(), refOffset);
  }
  EXPECT_EQ(s->GetOwnAspectLockForScaling(), v >= 26);
  EXPECT_EQ(s->GetOwnAspectLockForResizing(), v >= 55);
  EXPECT_EQ(s->GetScriptViewPosition(), v >= 27 ? 5 : 0);
  EXPECT_EQ(s->GetFoldRegions().size(), v >= 30 ? 1u : 0u);
  EXPECT_EQ(s->IsAssetEnabled(), v >= 38);
  EXPECT_EQ(s->GetAssetClassName(), v >= 39 ? CString(u"MyClass") : CString());
  EXPECT_EQ(s->GetEmptyOrigin(1), v >= 41 ? CDoublePoint(3, 4) : CDoublePoint());
  EXPECT_EQ(s->GetHandleCount(), v >= 42 ? 1 : 0);
  if (v >= 42) {
    EXPECT_EQ(s->GetHandleSecondCodes()[0], v >= 43 ? 8 : 0);
    EXPECT_EQ(s->GetHandleSecondStrings()[0], v >= 60 ? CString(u"second") : CString());
  }
  int a = 0, e = 0;
  s->GetTextRange(2, a, e);
  EXPECT_EQ(a, v >= 49 ? 2 : 0);
  EXPECT_EQ(s->GetTransformHandle(), v >= 57 ? 4 : 0);
  EXPECT_EQ(s->GetReferenceHandle(), v >= 57 ? 6 : 0);
  EXPECT_EQ(IsOldSymbolRecordLoad(), v < 37);
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, OldSymbolVersions, ::testing::Range(0, 61));

// The protection group may stand at any of its four places.
TEST_F(SymbolStreamTest, ProtectionGroupReadsAtEverySelectorPlace) {
  for (int sel = 0; sel < 4; ++sel) {
    Old f;
    f.selector = sel;
    Bytes bytes = BaseRecord();
    bytes.Raw(OldSymbolRecord(60, f).b);
    Owned<CSymbolObj> s;
    LoadObject(s.get(), bytes.b);
    EXPECT_TRUE(s->IsConcealScriptOwn()) << sel;
    EXPECT_TRUE(s->IsReadonlyScriptOwn()) << sel;
    EXPECT_FALSE(s->IsExcludedOwn()) << sel;
    EXPECT_EQ(s->GetScriptText(), CString(u"stop();")) << sel;
  }
}

TEST_F(SymbolStreamTest, NewerVersionIsRefused) {
  ScopedServices<> ui;
  Bytes bytes = BaseRecord();
  bytes.U8(61);
  ExpectLoadFails<CSymbolObj, CUserException>(bytes.b);
}

// ---------------------------------------------------------------------------
// The current layout

TEST_F(SymbolStreamTest, DefaultSymbolWritesTheDocumentedLayout) {
  Owned<TDocRoot> root;
  TDocument doc(root.get());
  root->snapshot = true;  // an undo snapshot: selector 0, no compression
  auto* s = new CSymbolObj(root.get());
  root->AddChildTail(s);
  std::vector<BYTE> bytes = StoreObject(s, &doc);
  // The object base records (tested with the base) as the base writes them.
  Bytes expected;
  expected.Raw(StoreWith([&](CArchive& ar) { s->CDorvoObj::Serialize(ar); }, &doc));
  expected.U8(60).I32(1).Raw(Matrix(0, 0).b);
  expected.Raw(StoreWith([&](CArchive& ar) { s->GetEffectList().CDorvoObj::Serialize(ar); }, &doc));
  expected.I32(0);  // selector
  for (int i = 0; i < 8; ++i) expected.I32(0);
  for (int i = 0; i < 7; ++i) expected.U8(1);
  expected.I32(0).I32(10);                            // visibility, reference kind
  expected.Raw(IdentityColorTransform().b).I32(0).Null();  // colour, blend, filters
  expected.I32(4).I32(0).I32(0).F64(0).F64(0).U8(0).I32(0);
  expected.RawText(u"");
  expected.I32(s->GetOutlineColor()).I32(0).I32(10).F64(0).F64(0);
  expected.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
  expected.I32(1).I32(0).I32(0).I32(0).I32(0).U8(0);
  expected.U8(0).Str(u"").I32(1).Str(u"").U8(0).Str(u"").Str(u"");
  expected.F64(0).F64(0).F64(0).F64(0);
  expected.Count(0).Count(0).Count(0).Count(0).Count(0);
  expected.I32(0);
  for (int i = 0; i < 6; ++i) expected.I32(0);
  expected.U8(0).U8(0).I32(0).I32(0);
  EXPECT_EQ(bytes, expected.b);
}

// A symbol with every member set, stored, loaded into a fresh one and stored
// again gives the same bytes.
void FillSymbol(CSymbolObj& s) {
  CMatrix3 m;
  m.SetAffine(120, 40, 2, 0.5, 30, 100);
  s.SetPlacementMatrix(m);
  s.SetColorTransform(CColorTransform(128, 256, 200, 256, -10, 5, 0, 7));
  s.SetBlendMode(3);
  s.SetHidden(true);
  s.SetLocked(true);
  s.SetPreloadMode(1);
  s.SetTargetableRaw(true);
  s.SetPhysics(true);
  s.SetReferencePointOffset(CDoublePoint(12.3, -7.7));
  s.SetTrackAsMenu(true);
  s.SetMakeHotspot(true);
  s.SetButtonStateKind(CSymbolObj::kOverState);
  s.SetScriptText(CString(u"onFrame (1) {\n  stop();\n}\n"), false);
  s.SetOutlineColor(0x123456);
  s.SetTransformationPointKind(3);
  s.SetOwnAspectLockForScaling(true);
  s.SetForcedAspectLockForResizing(true);
  s.SetScriptViewPosition(17);
  s.SetScriptSelection(3, 9);
  s.SetFoldRegions({{1, 5, true}, {7, 20, false}});
  s.SetAssetEnabled(true);
  s.SetAssetName(CString(u"link"));
  s.SetDefineFrame(4);
  s.SetAssetClassName(CString(u"com.Thing"));
  s.SetImportEnabled(true);
  s.SetAssetSwfFile(CString(u"shared.swf"));
  s.SetAssetImportName(CString(u"Thing"));
  s.SetEmptyOrigin(0, CDoublePoint(1, 2));
  s.SetEmptyOrigin(1, CDoublePoint(3, 4));
  s.AddComponentHandle(CString(u"corner"), CString(u"x"), CDoublePoint(5, 6), 7, 8);
  s.SetFirstTextRange(1, 2);
  s.SetThirdTextRange(5, 6);
  s.SetTransformHandle(5);
  s.SetReferenceHandle(2);
  s.SetConcealChildren(true);
  s.SetReadonlyParameters(true);
  s.SetExcludedPassword(CString(u"secret"));
}

// Gives the objects of `copy` the run-time serials of those of `original`
// (files never keep serials), so that both store the same identity records.
void TakeSerials(CDorvoObj* original, CDorvoObj* copy) {
  std::vector<CDorvoObj*> a, b;
  for (CDorvoObj* o = original; o; o = o->GetNextInTree()) a.push_back(o);
  for (CDorvoObj* o = copy; o; o = o->GetNextInTree()) b.push_back(o);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    ULONGLONG s = a[i]->GetRuntimeSerial();
    a[i]->UnregisterSerial();
    b[i]->RegisterSerial(s);
  }
}

template <class T>
void ExpectRoundTrip(T* original, const char* artifact) {
  AppSrand(42);
  std::vector<BYTE> first = StoreObject(original);
  WriteArtifact(artifact, first);
  Owned<T> copy;
  LoadObject(copy.get(), first);
  TakeSerials(original, copy.get());
  AppSrand(42);
  std::vector<BYTE> second = StoreObject(copy.get());
  EXPECT_EQ(first, second);
  for (size_t i = 0; i < std::min(first.size(), second.size()); ++i) {
    if (first[i] != second[i]) {
      ADD_FAILURE() << "first difference at " << i << " of " << first.size() << ": " << int(first[i]) << " vs " << int(second[i]) << " after " << int(first[i-4]) << "," << int(first[i-3]) << "," << int(first[i-2]) << "," << int(first[i-1]);
      break;
    }
  }
  // Both have filled their password caches by now.
  EXPECT_TRUE(copy->IsEquivalentTo(original));
}

TEST_F(SymbolStreamTest, EveryKindRoundTripsByteForByte) {
  {
    Owned<CSymbolObj> plain;
    ExpectRoundTrip(plain.get(), ".plain-symbol.qmv");
  }
  {
    Owned<CSymbolObj> s;
    FillSymbol(*s.get());
    ExpectRoundTrip(s.get(), ".symbol.qmv");
  }
  {
    Owned<CSceneObj> scene;
    FillSymbol(*scene.get());
    scene->SetClickLinkUrl(CString(u"http://example.com/"));
    scene->SetClickLinkFrame(CString(u"_blank"));
    scene->SetStopAtEnd(true);
    scene->SetLabelScene(true);
    scene->SetOverlap(3);
    scene->SetQualityReduction(1, 12.5);
    scene->SetBackgroundColor(CColor(10, 20, 30, 40));
    scene->AppendGuideline(new CGuideLine(false, 1000));
    scene->AppendGuideline(new CGuideLine(true, -20.5));
    ExpectRoundTrip(scene.get(), ".scene.qmv");
  }
  {
    Owned<CSpriteObj> clip;
    FillSymbol(*clip.get());
    clip->SetMasked(true);
    clip->SetShowAsIconWhenEditing(true);
    clip->SetSoundtrack(2, 1, 2, 1, 4, false, false);
    // Loading puts a movie clip that shows no master on absolute points.
    clip->SetReferencePointKind(0, true);
    clip->SetTransformationPointKind(0);
    ExpectRoundTrip(clip.get(), ".sprite.qmv");
  }
}

TEST_F(SymbolStreamTest, ButtonsRoundTripByteForByte) {
  {
    Owned<CButtonObj> button;
    button->CreateDefaultStates();
    button->SetAutoDownState(false);
    button->SetShowAllStates(true);
    ExpectRoundTrip(button.get(), ".button.qmv");
  }
}

TEST_F(SymbolStreamTest, SnapshotsWriteTheGroupFirstAndNeverCompress) {
  Owned<TDocRoot> root;
  TDocument doc(root.get());
  auto* s = new CSymbolObj(root.get());
  root->AddChildTail(s);
  s->SetScriptText(CString(u"a long script that would compress well, well, well"), false);
  root->snapshot = true;
  std::vector<BYTE> snapshot = StoreObject(s, &doc);
  root->snapshot = false;
  std::vector<BYTE> file = StoreObject(s, &doc);
  EXPECT_LT(file.size(), snapshot.size());
  Owned<CSymbolObj> back;
  root->snapshot = true;
  LoadObject(back.get(), snapshot, &doc);
  root->snapshot = false;
  EXPECT_EQ(back->GetScriptText(), s->GetScriptText());
}

TEST_F(SymbolStreamTest, ProtectionWordsHonourPasswordsAndTheSelectorStaysInRange) {
  Owned<CSymbolObj> s;
  s->SetReadonlyScriptPassword(CString(u"pw"));  // set, not unlocked: stored as true
  for (int seed = 0; seed < 64; ++seed) {
    AppSrand(DWORD(seed));
    std::vector<BYTE> bytes = StoreObject(s.get());
    Owned<CSymbolObj> back;
    LoadObject(back.get(), bytes);
    EXPECT_TRUE(back->IsReadonlyScriptOwn());
    EXPECT_TRUE(back->HasPassword(CSymbolObj::kReadonlyScriptPassword));
  }
}

TEST_F(SymbolStreamTest, DamagedRecordsEndInArchiveErrors) {
  Owned<CSceneObj> scene;
  FillSymbol(*scene.get());
  scene->AppendGuideline(new CGuideLine(true, 5));
  std::vector<BYTE> good = StoreObject(scene.get());
  // Every truncation fails cleanly.
  for (size_t n = 0; n < good.size(); n += 7) {
    std::vector<BYTE> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
    ExpectLoadFails<CSceneObj>(cut, std::to_string(n));
  }
  // A huge guide-line count is refused before anything is allocated.
  {
    Bytes b = BaseRecord();
    Old f;
    b.Raw(OldSymbolRecord(60, f).b);
    b.U8(21).I32(0).I32(0).Str(u"").Str(u"").I32(0).I32(3).I32(2);
    for (int i = 0; i < 5; ++i) b.I32(0);
    b.F64(0).F64(0).F64(0).I32(0);
    b.U8(3).U8(0).U8(0).U8(0).U8(0).F64(0).F64(0).F64(0);
    b.I32(0x7FFFFFF0);
    ExpectLoadFails<CSceneObj>(b.b);
  }
}

// ---------------------------------------------------------------------------
// Older scene, movie clip and button records

Bytes SceneRecord(int v) {
  Bytes b;
  b.U8(unsigned(v));
  if (v >= 1) {
    b.I32(3).I32(4);
    if (v < 7) b.I32(99);
    b.Str(u"http://x/").Str(u"_top");
  }
  if (v >= 2) b.I32(2);
  if (v >= 3 && v <= 15) b.I32(0);
  if (v >= 4) b.I32(1);
  if (v >= 6) b.I32(4);  // before 14: 4 means "as the document"
  if (v >= 9) b.I32(1).I32(0);
  if (v >= 10) b.I32(0);
  if (v >= 11) b.I32(1).I32(1);
  if (v >= 13 && v <= 14) b.U8(1);
  if (v >= 14) b.F64(1).F64(2).F64(3);
  if (v >= 18) b.I32(5);
  if (v >= 5) b.U8(3).U8(1).U8(2).U8(3).U8(4).F64(0).F64(0).F64(0);
  if (v >= 8 && v <= 14) {
    b.Raw(BaseRecord().b);
    if (v >= 12) b.Raw(BaseRecord().b);
  }
  if (v >= 17) b.I32(1).I32(0).F64(1000);
  if (v == 19) b.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
  return b;
}

class OldSceneVersions : public SymbolStreamTest, public ::testing::WithParamInterface<int> {};

TEST_P(OldSceneVersions, LoadWithTheirRules) {
  const int v = GetParam();
  Bytes bytes = BaseRecord(u"scene1");
  bytes.Raw(OldSymbolRecord(60, Old()).b);
  bytes.Raw(SceneRecord(v).b);
  Owned<CSceneObj> scene;
  LoadObject(scene.get(), bytes.b);
  EXPECT_EQ(scene->GetCurrentFrame(), v >= 1 ? 4 : 0);
  EXPECT_EQ(scene->GetClickLinkFrame(), v >= 1 ? CString(u"_top") : CString());
  EXPECT_EQ(scene->GetFirstTimelineRow(), v >= 2 ? 2 : 0);
  EXPECT_EQ(scene->IsClickAdvance(), v >= 9);
  EXPECT_EQ(scene->IsLabelScene(), v >= 11);
  EXPECT_EQ(scene->GetOverlap(), v >= 18 ? 5 : 0);
  // The track-as-menu byte of 13 and 14; otherwise the symbol part's.
  EXPECT_EQ(scene->IsTrackAsMenu(), v >= 13);
  EXPECT_EQ(scene->GetQualityReduction(2), v >= 14 ? 3.0 : 0.0);
  EXPECT_EQ(scene->GetGuideLines().size(), v >= 17 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, OldSceneVersions, ::testing::Range(0, 22));

TEST_F(SymbolStreamTest, OldTextDefinedAsValuesMapToTodaysMeaning) {
  struct Case {
    int stored;
    int expected;
  } cases[] = {{0, 0}, {4, 2}, {3, 1}, {1, 1}};
  for (const Case& c : cases) {
    Bytes bytes = BaseRecord();
    bytes.Raw(OldSymbolRecord(60, Old()).b);
    bytes.U8(7).I32(0).I32(0).Str(u"").Str(u"").I32(0).I32(0).I32(3).I32(c.stored);
    bytes.U8(3).U8(0).U8(0).U8(0).U8(0).F64(0).F64(0).F64(0);
    Owned<CSceneObj> scene;
    LoadObject(scene.get(), bytes.b);
    EXPECT_EQ(scene->GetTextAsShapesSetting(false) == 1, c.expected == 1) << c.stored;
  }
}

}  // namespace
}  // namespace kovrin::test
