// Movie-document archive forms of the tag records: every stored version
// loads, the current form stores byte for byte as documented, a newer
// version is refused, damaged data fails cleanly.
#include <gtest/gtest.h>

#include "archive_bytes.h"
#include "base/content/object_stream.h"
#include "base/values/color.h"
#include "platform/exceptions.h"
#include "swf/control_tags.h"
#include "swf/format/swf_writer.h"
#include "swf/format/value_records.h"
#include "swf/swf_sprite.h"

namespace {

using namespace swfarchive;

// ---- bases ----------------------------------------------------------------------------------

TEST(SwfArchiveFormsTest, ChildAndTag) {
  CTag tag(24);
  ArchiveBytes current;
  current.NewClass("CTag", 1).Tag(24);
  EXPECT_TRUE(SameBytes(StoreObject(&tag), current.b));
  EXPECT_EQ(LoadObject<CTag>(current.b)->GetCode(), 24);

  // Version 1 of the CChild part kept the former parent, null or an object;
  // both are read and dropped.
  ArchiveBytes nullParent;
  nullParent.NewClass("CTag", 1).U8(1).Null().U8(1).U16(7);
  EXPECT_EQ(LoadObject<CTag>(nullParent.b)->GetCode(), 7);
  ArchiveBytes objectParent;
  objectParent.NewClass("CTag", 1).U8(1).NewClass("CChild", 2).Child().U8(1).U16(9);
  auto withParent = LoadObject<CTag>(objectParent.b);
  EXPECT_EQ(withParent->GetCode(), 9);
  EXPECT_EQ(withParent->GetParent(), nullptr);

  ArchiveBytes newerChild;
  newerChild.NewClass("CTag", 1).U8(3).U8(1).U16(7);
  EXPECT_THROW(LoadObject<CTag>(newerChild.b), CUserException);
  ArchiveBytes newerTag;
  newerTag.NewClass("CTag", 1).Child().U8(2).U16(7);
  EXPECT_THROW(LoadObject<CTag>(newerTag.b), CUserException);
}

// Asset attributes as stored from version 4 on (the class name from 5).
struct AssetCase {
  int version;
  int code;
  LONG wantAttributes;
  bool wantAssets;
  bool wantClass;
};

TEST(SwfArchiveFormsTest, CharacterEveryVersion) {
  const AssetCase cases[] = {
      {1, 20, 4, false, false}, {1, 2, 0, false, false}, {2, 36, 4, false, false}, {2, 39, 0, false, false},
      {3, 20, 7, false, false}, {4, 2, 7, true, false},  {5, 2, 7, true, true},
  };
  for (const AssetCase& c : cases) {
    SCOPED_TRACE(c.version);
    ArchiveBytes b;
    b.NewClass("CCharacter", 5).Tag(unsigned(c.code)).U8(unsigned(c.version)).U16(33);
    if (c.version == 1) b.I32(0x1234);  // a value of the first version, dropped
    if (c.version >= 3) b.I32(7);
    if (c.version >= 4) {
      b.U8(1).Str(u"linkage").I32(3);
      if (c.version >= 5) b.Str(u"my.Class");
      b.U8(1).Str(u"shared").Str(u"lib.swf");
    }
    auto character = LoadObject<CCharacter>(b.b);
    EXPECT_EQ(character->GetCharacterId(), 33);
    EXPECT_EQ(character->GetPreloadMode(), c.wantAttributes);
    EXPECT_EQ(character->IsAssetEnabled(), c.wantAssets);
    EXPECT_EQ(character->GetAssetName(), CString(c.wantAssets ? u"linkage" : u""));
    EXPECT_EQ(character->GetDefineFrame(), c.wantAssets ? 3 : 1);
    EXPECT_EQ(character->GetAssetClassName(), CString(c.wantClass ? u"my.Class" : u""));
    EXPECT_EQ(character->IsImportEnabled(), c.wantAssets);
    EXPECT_EQ(character->GetAssetImportName(), CString(c.wantAssets ? u"shared" : u""));
    EXPECT_EQ(character->GetAssetSwfFile(), CString(c.wantAssets ? u"lib.swf" : u""));
    if (c.version == 5) {
      EXPECT_TRUE(SameBytes(StoreObject(character.get()), b.b));
    }
  }
  ArchiveBytes newer;
  newer.NewClass("CCharacter", 5).Tag(2).U8(6).U16(1).I32(0);
  EXPECT_THROW(LoadObject<CCharacter>(newer.b), CUserException);
}

TEST(SwfArchiveFormsTest, CharacterAttributesGoThroughTheAssetInterface) {
  CCharacter character(2);
  CHasAssetAttributes& assets = character;
  EXPECT_TRUE(assets.HasAssetAttributes());
  EXPECT_FALSE(assets.IsMovieObjectAsset());
  assets.SetAssetEnabled(true);
  assets.SetAssetName(CString(u"n"));
  assets.SetDefineFrame(5);
  assets.SetAssetClassName(CString(u"C"));
  assets.SetImportEnabled(true);
  assets.SetAssetImportName(CString(u"i"));
  assets.SetAssetSwfFile(CString(u"f.swf"));
  ArchiveBytes want;
  want.Tag(2).U8(5).U16(0).I32(0).U8(1).Str(u"n").I32(5).Str(u"C").U8(1).Str(u"i").Str(u"f.swf");
  EXPECT_TRUE(SameBytes(StoreWith([&](CArchive& ar) { character.Serialize(ar); }), want.b));

  // A stored version without attributes resets those of the object it
  // loads into.
  ArchiveBytes old;
  old.Tag(2).U8(3).U16(4).I32(0);
  LoadWith(old.b, [&](CArchive& ar) { character.Serialize(ar); });
  EXPECT_FALSE(assets.IsAssetEnabled());
  EXPECT_EQ(assets.GetAssetName(), CString());
  EXPECT_EQ(assets.GetDefineFrame(), 1);
  EXPECT_EQ(assets.GetAssetClassName(), CString());
  EXPECT_EQ(assets.GetAssetSwfFile(), CString());

  // The definition write goes into the writer and answers true.
  CEditTextCore text;
  text.SetCharacterId(3);
  CSwf w;
  EXPECT_TRUE(static_cast<CHasAssetAttributes&>(text).WriteAssetDefinition(&w, 0));
  EXPECT_GT(w.GetPosition(), 0);
}

// ---- value records --------------------------------------------------------------------------

TEST(SwfArchiveFormsTest, ColourRecord) {
  // Current: version 2, then the colour's own form.
  CRGBA red(CColor(255, 0, 0, 128));
  ArchiveBytes current;
  current.NewClass("CRGBA", 2).Child().U8(2).Color(255, 0, 0, 128, 0, 1, 1);
  EXPECT_TRUE(SameBytes(StoreObject(&red), current.b));
  EXPECT_TRUE(LoadObject<CRGBA>(current.b)->IsEqual(&red));
  // Version 1: four bytes; hue, saturation and value follow the channels.
  ArchiveBytes old;
  old.NewClass("CRGBA", 2).Child().U8(1).U8(0).U8(0).U8(255).U8(9);
  auto blue = LoadObject<CRGBA>(old.b);
  EXPECT_EQ(blue->GetColor().GetARGB(), 0x090000FFu);
  EXPECT_EQ(blue->GetColor().GetHue(), 240);
  EXPECT_EQ(blue->GetColor().GetValue(), 1);
  ArchiveBytes newer;
  newer.NewClass("CRGBA", 2).Child().U8(3).Color(0, 0, 0, 255, 0, 0, 0);
  EXPECT_THROW(LoadObject<CRGBA>(newer.b), CUserException);
}

TEST(SwfArchiveFormsTest, ColourTransformRecord) {
  CCXform cx;
  cx.SetMult(CCXform::kRed, 512);
  cx.SetMult(CCXform::kBlue, 128);
  cx.SetAdd(CCXform::kGreen, -20);
  cx.SetAdd(CCXform::kAlpha, 255);
  ArchiveBytes current;
  current.NewClass("CCXform", 1).CXform({512, 256, 128, 256}, {0, -20, 0, 255});
  EXPECT_TRUE(SameBytes(StoreObject(&cx), current.b));
  auto back = LoadObject<CCXform>(current.b);
  EXPECT_TRUE(back->IsEqual(&cx));
  EXPECT_EQ(back->ToColorTransform(), CColorTransform(256, 512, 256, 128, 255, 0, -20, 0));
  ArchiveBytes newer = current;
  newer.b[current.b.size() - 33] = 2;  // the version byte ahead of the eight terms
  EXPECT_THROW(LoadObject<CCXform>(newer.b), CUserException);
}

// ---- placements -----------------------------------------------------------------------------

// The CPlaceObject part of version 3 (or 2 without the clip events).
ArchiveBytes& PlacePart(ArchiveBytes& b, unsigned code, int version, unsigned id, unsigned depth, bool clipEvent) {
  b.Tag(code).U8(unsigned(version)).Translation(100, -40).CXform({512, 256, 256, 256}, {0, 0, 0, 0});
  b.U16(id).U16(depth).U16(2);
  if (version < 3) return b;
  if (!clipEvent) return b.Count(0).Count(0).Count(0);
  return b.Count(1).U32(0x20001).Count(1).U8(0x41).Count(1).Actions({{0x07, {}}, {0x96, {0, 'a', 0}}});
}

void SetUpPlacement(CPlaceObject& place, bool clipEvent) {
  place.SetCharacterId(7);
  place.SetDepth(3);
  place.SetFrameNumber(2);
  CMatrix3 m;
  m.SetTranslation(CDoublePoint(100, -40));
  place.SetMatrix(m);
  CCXform cx;
  cx.SetMult(CCXform::kRed, 512);
  place.SetCxform(cx);
  if (clipEvent) place.AddClipEvent(0x20001, 0x41, {{0x07, {}}, {0x96, {0, 'a', 0}}});
}

TEST(SwfArchiveFormsTest, PlaceObjectEveryVersion) {
  CPlaceObject place;
  SetUpPlacement(place, true);
  ArchiveBytes current;
  PlacePart(current.NewClass("CPlaceObject", 3), 4, 3, 7, 3, true);
  EXPECT_TRUE(SameBytes(StoreObject(&place), current.b));
  auto back = LoadObject<CPlaceObject>(current.b);
  EXPECT_TRUE(back->IsEqual(&place));
  EXPECT_EQ(back->GetCxform().GetParent(), back.get());
  ASSERT_EQ(back->GetClipActions().size(), 1u);
  EXPECT_EQ(back->GetClipActions()[0][1].data, (Bytes{0, 'a', 0}));

  ArchiveBytes v2;
  PlacePart(v2.NewClass("CPlaceObject", 3), 4, 2, 7, 3, false);
  auto second = LoadObject<CPlaceObject>(v2.b);
  EXPECT_EQ(second->GetMatrix()[6], 100);
  EXPECT_TRUE(second->GetClipEventFlags().empty());

  // Version 1 kept the SWF form of the matrix; its cache is not valid.
  ArchiveBytes v1;
  v1.NewClass("CPlaceObject", 3).Tag(4).U8(1);
  v1.Child().U8(1).F64(2).F64(0.5).F64(0.25).F64(0).I32(100).I32(-40);
  v1.IdentityCXform().U16(7).U16(3).U16(0);
  auto first = LoadObject<CPlaceObject>(v1.b);
  const CMatrix3& m = first->GetMatrix();
  EXPECT_EQ(m[0], 2);
  EXPECT_EQ(m[1], 0.25);
  EXPECT_EQ(m[4], 0.5);
  EXPECT_EQ(m[7], -40);
  EXPECT_EQ(m.GetCacheFlags(), 0);
  EXPECT_EQ(first->GetCharacterId(), 7);

  ArchiveBytes newer;
  PlacePart(newer.NewClass("CPlaceObject", 3), 4, 4, 7, 3, false);
  EXPECT_THROW(LoadObject<CPlaceObject>(newer.b), CUserException);

  // Clip-event arrays of different lengths are damage.
  ArchiveBytes uneven;
  uneven.NewClass("CPlaceObject", 3).Tag(4).U8(3).Translation(0, 0).IdentityCXform().U16(7).U16(3).U16(0);
  uneven.Count(2).U32(1).U32(2).Count(1).U8(0).Count(0);  // two flags, one key code
  EXPECT_THROW(LoadObject<CPlaceObject>(uneven.b), CArchiveException);
}

TEST(SwfArchiveFormsTest, PlaceObject2EveryVersion) {
  CPlaceObject2 place;
  SetUpPlacement(place, true);
  place.SetHasMatrix(true);
  place.SetHasCxform(false);
  place.SetRatio(9);
  place.SetClipDepth(12);
  place.SetName(CString(u"clip"));
  place.SetHasCharacter(false);
  place.SetMove(true);
  ArchiveBytes current;
  PlacePart(current.NewClass("CPlaceObject2", 5), 26, 3, 7, 3, true);
  current.U8(5).U8(1).U8(0).U16(9).U16(12).Str(u"clip").U8(0).U8(1);
  EXPECT_TRUE(SameBytes(StoreObject(&place), current.b));
  EXPECT_TRUE(LoadObject<CPlaceObject2>(current.b)->IsEqual(&place));

  for (int version = 1; version <= 4; ++version) {
    SCOPED_TRACE(version);
    ArchiveBytes b;
    PlacePart(b.NewClass("CPlaceObject2", 5), 26, 2, 7, 3, false);
    b.U8(unsigned(version)).U8(1).U8(1).U16(9).U16(12).Str(u"clip");
    if (version >= 2) b.U8(0);
    // One version kept the clip events in this part.
    if (version == 3) b.Count(1).U32(0x1).Count(1).U8(0).Count(1).Actions({{0x07, {}}});
    auto back = LoadObject<CPlaceObject2>(b.b);
    EXPECT_EQ(back->HasCharacter(), version < 2);
    EXPECT_TRUE(back->HasMatrix());
    EXPECT_TRUE(back->HasCxform());
    EXPECT_FALSE(back->IsMove());
    EXPECT_EQ(back->GetRatio(), 9);
    EXPECT_EQ(back->GetClipDepth(), 12);
    EXPECT_EQ(back->GetName(), CString(u"clip"));
    EXPECT_EQ(back->GetClipEventFlags().size(), version == 3 ? 1u : 0u);
  }
  ArchiveBytes newer;
  PlacePart(newer.NewClass("CPlaceObject2", 5), 26, 3, 7, 3, false);
  newer.U8(6).U8(1).U8(0).U16(9).U16(12).Str(u"clip").U8(0).U8(1);
  EXPECT_THROW(LoadObject<CPlaceObject2>(newer.b), CUserException);
}

// ---- small tags -----------------------------------------------------------------------------

struct SmallTagCase {
  const char* name;
  std::function<CTag*()> make;
  // The record without its class header; `own` is the offset of the class's
  // own version byte.
  Bytes body;
  size_t own;
};

TEST(SwfArchiveFormsTest, RemovalsLabelsAndImports) {
  auto build = [](const std::function<void(ArchiveBytes&)>& f) {
    ArchiveBytes b;
    f(b);
    return b.b;
  };
  const size_t tagPart = 4, characterPart = tagPart + 1 + 2 + 4 + 1 + 4 + 4 + 4 + 1 + 4 + 4;
  const SmallTagCase cases[] = {
      {"CRemoveObject2", [] { auto* t = new CRemoveObject2; t->SetDepth(12); return t; },
       build([](ArchiveBytes& b) { b.Tag(28).U8(1).U16(12); }), tagPart},
      {"CRemoveObject",
       [] {
         auto* t = new CRemoveObject;
         t->SetDepth(12);
         t->SetCharacterId(5);
         return t;
       },
       build([](ArchiveBytes& b) { b.Tag(5).U8(1).U16(12).U8(1).U16(5); }), tagPart + 3},
      {"CFreeCharacter", [] { auto* t = new CFreeCharacter; t->SetCharacterId(40); return t; },
       build([](ArchiveBytes& b) { b.Tag(3).U8(1).U16(40); }), tagPart},
      {"CFrameLabel",
       [] {
         auto* t = new CFrameLabel;
         t->SetLabel(CString(u"intro"));
         t->SetNamedAnchor(true);
         return t;
       },
       build([](ArchiveBytes& b) { b.Character(43, 0).U8(1).Str(u"intro").U8(1); }), characterPart},
      {"CImportAssetTag",
       [] {
         auto* t = new CImportAssetTag;
         t->SetCharacterId(9);
         t->SetAssetSwfFile(CString(u"lib.swf"));
         t->SetAssetImportName(CString(u"star"));
         return t;
       },
       build([](ArchiveBytes& b) { b.Character(57, 9).U8(1).Str(u"lib.swf").Str(u"star"); }), characterPart},
  };
  for (const SmallTagCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CTag> tag(c.make());
    const CRuntimeClass* rc = tag->GetRuntimeClass();
    ArchiveBytes want;
    want.NewClass(c.name, rc->m_wSchema & 0xFFFF).Raw(c.body);
    EXPECT_TRUE(SameBytes(StoreObject(tag.get()), want.b));
    std::unique_ptr<CObject> back(LoadObject<CObject>(want.b));
    ASSERT_EQ(back->GetRuntimeClass(), rc);
    EXPECT_TRUE(static_cast<CTag*>(back.get())->IsEqual(tag.get()));
    Bytes newer = want.b;
    const size_t header = want.b.size() - c.body.size();
    ASSERT_EQ(newer[header + c.own], 1);
    newer[header + c.own] = 2;
    EXPECT_THROW(LoadObject<CObject>(newer), CUserException);
  }
}

TEST(SwfArchiveFormsTest, ImportAssetIsRegisteredAsShared) {
  // The tag takes a second index after its version byte; a later reference
  // to it uses that one, on both sides.
  CImportAssetTag tag;
  tag.SetCharacterId(9);
  const Bytes stored = StoreWith([&](CArchive& ar) {
    ar.WriteObject(&tag);
    ar.WriteObject(&tag);
  });
  ArchiveBytes want;
  want.NewClass("CImportAssetTag", 1).Character(57, 9).U8(1).Str(u"").Str(u"").ObjRef(3);
  EXPECT_TRUE(SameBytes(stored, want.b));
  LoadWith(stored, [](CArchive& ar) {
    std::unique_ptr<CObject> first(ar.ReadObject(RUNTIME_CLASS(CImportAssetTag)));
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CImportAssetTag)), first.get());
  });
}

TEST(SwfArchiveFormsTest, JpegTables) {
  CJPEGTables tables;
  tables.SetQuality(50, true);
  ArchiveBytes want;
  want.NewClass("CJPEGTables", 1).Tag(8).U8(1);
  for (const auto& q : tables.quant) {
    want.Count(DWORD(q.size()));
    for (WORD v : q) want.U16(v);
  }
  for (int i = 0; i < 4; ++i) {
    for (const CJPEGTables::Huffman* h : {&tables.dc[i], &tables.ac[i]}) {
      want.Count(17).Raw(Bytes(h->counts, h->counts + 17));
      want.Count(DWORD(h->values.size())).Raw(h->values);
    }
  }
  EXPECT_TRUE(SameBytes(StoreObject(&tables), want.b));
  EXPECT_TRUE(LoadObject<CJPEGTables>(want.b)->IsEqual(&tables));

  // A quantisation table longer than 64 entries, or a count array that is
  // not 17 bytes, is damage.
  ArchiveBytes longTable;
  longTable.NewClass("CJPEGTables", 1).Tag(8).U8(1).Count(65);
  for (int i = 0; i < 65; ++i) longTable.U16(1);
  EXPECT_THROW(LoadObject<CJPEGTables>(longTable.b), CArchiveException);
  ArchiveBytes shortCounts;
  shortCounts.NewClass("CJPEGTables", 1).Tag(8).U8(1).Count(0).Count(0).Count(0).Count(0).Count(16);
  shortCounts.Raw(Bytes(16, 0)).Count(0);
  EXPECT_THROW(LoadObject<CJPEGTables>(shortCounts.b), CArchiveException);
  ArchiveBytes newer;
  newer.NewClass("CJPEGTables", 1).Tag(8).U8(2);
  EXPECT_THROW(LoadObject<CJPEGTables>(newer.b), CUserException);
}

// ---- action tags ----------------------------------------------------------------------------

TEST(SwfArchiveFormsTest, ActionTags) {
  CDoAction action;
  action.GetRecords() = {{0x07, {}}, {0x96, {0, 'x', 0}}};
  ArchiveBytes want;
  want.NewClass("CDoAction", 1).Character(12, 0).U8(1).Actions({{0x07, {}}, {0x96, {0, 'x', 0}}});
  EXPECT_TRUE(SameBytes(StoreObject(&action), want.b));
  EXPECT_TRUE(LoadObject<CDoAction>(want.b)->IsEqual(&action));

  CDoInitAction init;
  init.SetSpriteId(7);
  init.GetRecords() = {{0x06, {}}};
  ArchiveBytes wantInit;
  wantInit.NewClass("CDoInitAction", 1).Character(59, 0).U8(1).Actions({{0x06, {}}}).U8(1).I32(7);
  EXPECT_TRUE(SameBytes(StoreObject(&init), wantInit.b));
  EXPECT_EQ(LoadObject<CDoInitAction>(wantInit.b)->GetSpriteId(), 7);

  ArchiveBytes newer;
  newer.NewClass("CDoAction", 1).Character(12, 0).U8(2).Actions({});
  EXPECT_THROW(LoadObject<CDoAction>(newer.b), CUserException);
  // A payload longer than any SWF action can carry is damage.
  ArchiveBytes huge;
  huge.NewClass("CDoAction", 1).Character(12, 0).U8(1).Count(1).U8(0x96).U16(0xFFFF).U32(0x10000);
  huge.Raw(Bytes(0x10000, 0));
  EXPECT_THROW(LoadObject<CDoAction>(huge.b), CArchiveException);
}

// ---- frames and sprites ---------------------------------------------------------------------

// A CPlaceObject2 at a depth showing a character, default matrix and
// colour transform, no clip events, frame number 0.
ArchiveBytes& PlaceObject2Body(ArchiveBytes& b, unsigned id, unsigned depth) {
  b.Tag(26).U8(3).Translation(0, 0).IdentityCXform().U16(id).U16(depth).U16(0).Count(0).Count(0).Count(0);
  return b.U8(5).U8(0).U8(0).U16(0).U16(0).Str(u"").U8(1).U8(0);
}

// A sprite of two frames; the second shares the first frame's placement
// and adds one of its own.
std::unique_ptr<CDefineSprite> TwoFrameSprite() {
  auto sprite = std::make_unique<CDefineSprite>();
  sprite->SetCharacterId(5);
  auto* first = new CFrame;
  CPlaceObject2 place;
  place.SetCharacterId(3);
  place.SetDepth(1);
  first->AddPlacement(&place);
  first->GetActions() = {{0x07, {}}};
  auto* second = static_cast<CFrame*>(first->Clone(nullptr));
  second->GetActions().clear();
  second->SetFrameNumber(1);
  place.SetCharacterId(4);
  place.SetDepth(2);
  second->AddPlacement(&place);
  sprite->AppendFrame(first);
  sprite->AppendFrame(second);
  return sprite;
}

// Class and object indexes: sprite class 1, sprite 2, frame class 3,
// first frame 4 (and 5 as shared), placement class 6, its placement 7,
// second frame 8 (and 9), its own placement 10.
ArchiveBytes TwoFrameSpriteBytes() {
  ArchiveBytes b;
  b.NewClass("CDefineSprite", 1).Character(39, 5).U8(1).Count(2);
  b.NewClass("CFrame", 2).Child().U8(2).Count(1).NewClass("CPlaceObject2", 5);
  PlaceObject2Body(b, 3, 1).Actions({{0x07, {}}}).U16(0);
  b.ClassRef(3).Child().U8(2).Count(2).ObjRef(7).ClassRef(6);
  PlaceObject2Body(b, 4, 2).Actions({}).U16(1);
  return b;
}

TEST(SwfArchiveFormsTest, SpriteFramesAndSharedPlacements) {
  const auto sprite = TwoFrameSprite();
  const ArchiveBytes want = TwoFrameSpriteBytes();
  EXPECT_TRUE(SameBytes(StoreObject(sprite.get()), want.b));
  auto back = LoadObject<CDefineSprite>(want.b);
  EXPECT_TRUE(back->IsEqual(sprite.get()));
  ASSERT_EQ(back->GetFrameCount(), 2);
  const CFrame* first = back->GetFrames()[0];
  const CFrame* second = back->GetFrames()[1];
  EXPECT_EQ(first->GetParent(), back.get());
  EXPECT_EQ(second->GetFrameNumber(), 1);
  ASSERT_EQ(second->GetDisplayList().size(), 2u);
  // The unchanged placement is shared again, and belongs to the first frame.
  EXPECT_EQ(second->GetDisplayList()[0].get(), first->GetDisplayList()[0].get());
  EXPECT_EQ(first->GetDisplayList()[0]->GetParent(), first);
  EXPECT_EQ(second->GetDisplayList()[1]->GetParent(), second);

  ArchiveBytes newer;
  newer.NewClass("CDefineSprite", 1).Character(39, 5).U8(2).Count(0);
  EXPECT_THROW(LoadObject<CDefineSprite>(newer.b), CUserException);
  ArchiveBytes newerFrame;
  newerFrame.NewClass("CDisplayList", 1).Child().U8(1).Count(1).NewClass("CFrame", 2).Child().U8(3);
  EXPECT_THROW(LoadObject<CDisplayList>(newerFrame.b), CUserException);
}

TEST(SwfArchiveFormsTest, DisplayListAndDepthOrder) {
  // Placements stored out of depth order come back in depth order.
  ArchiveBytes b;
  b.NewClass("CDisplayList", 1).Child().U8(1).Count(1).NewClass("CFrame", 2).Child().U8(2).Count(2);
  b.NewClass("CPlaceObject2", 5);
  PlaceObject2Body(b, 1, 9);
  b.ClassRef(6);
  PlaceObject2Body(b, 2, 3).Actions({}).U16(0);
  auto list = LoadObject<CDisplayList>(b.b);
  ASSERT_EQ(list->Frames().size(), 1u);
  const auto& entries = list->Frames()[0]->GetDisplayList();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->GetDepth(), 3);
  EXPECT_EQ(entries[1]->GetDepth(), 9);
  EXPECT_EQ(list->Frames()[0]->GetParent(), list.get());
  // Stored again, the list is in depth order.
  ArchiveBytes again;
  again.NewClass("CDisplayList", 1).Child().U8(1).Count(1).NewClass("CFrame", 2).Child().U8(2).Count(2);
  again.NewClass("CPlaceObject2", 5);
  PlaceObject2Body(again, 2, 3);
  again.ClassRef(6);
  PlaceObject2Body(again, 1, 9).Actions({}).U16(0);
  EXPECT_TRUE(SameBytes(StoreObject(list.get()), again.b));
}

TEST(SwfArchiveFormsTest, DamagedFrameListsFailCleanly) {
  const Bytes good = TwoFrameSpriteBytes().b;
  // A frame listed twice, and a placement that is the sprite itself.
  ArchiveBytes twice;
  twice.NewClass("CDefineSprite", 1).Character(39, 5).U8(1).Count(2);
  twice.NewClass("CFrame", 2).Child().U8(2).Count(0).Actions({}).U16(0).ObjRef(4);
  EXPECT_THROW(LoadObject<CDefineSprite>(twice.b), CArchiveException);
  ArchiveBytes self;
  self.NewClass("CDefineSprite", 1).Character(39, 5).U8(1).Count(1);
  self.NewClass("CFrame", 2).Child().U8(2).Count(1).ObjRef(2);
  EXPECT_THROW(LoadObject<CDefineSprite>(self.b), CArchiveException);
  // Cut anywhere, the load fails and leaves nothing behind.
  for (size_t n = 0; n + 1 < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + LONG(n));
    EXPECT_THROW(LoadObject<CDefineSprite>(cut), CArchiveException) << n;
    CLoadFailObjs::DeletePartlyLoaded(0);
    EXPECT_EQ(CLoadFailObjs::GetStackSize(), 0);
  }
}

}  // namespace
