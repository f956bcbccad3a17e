// Whatever the writer writes reads back equal: a movie that uses every tag
// the writer's own operations write, a movie of every tag object that writes
// itself, and that movie's characters written again from the character map.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style_array.h"
#include "swf/control_tags.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "swf_test_util.h"

namespace {

using namespace swftest;

// One blur filter: id 1, BlurX and BlurY (16.16), passes.
class OneBlur : public CSwfFilterSource {
 public:
  int GetFilterCount() const override { return 1; }
  void WriteFilter(CSwf& w, int) const override {
    // The bytes land unchanged in the filter list that is checked after reading. In 16.16 form
    // 0x40000 is 4.0, stored low byte first as 0, 0, 4, 0. The pass count sits in the upper five
    // bits of the last byte, so one pass is 1 << 3, or 8.
    w.WriteU8(1);
    w.WriteU32(0x40000);
    w.WriteU32(0x40000);
    w.WriteU8(1 << 3);
  }
};

// The version is set before the file header is written, because the header carries it. The stage
// is in twips, so 11000 by 8000 is 550 by 400 pixels, and the rate is 8.8 fixed point, so 12 << 8
// is 12 frames a second. The caller passes the number of root frames it will go on to show.
void WriteHeader(CSwf& w, int version, int frames) {
  w.SetSwfVersion(version);
  w.WriteFileHeader();
  w.WriteRect(0, 0, 11000, 8000);
  w.WriteU16(12 << 8);
  w.WriteU16(DWORD(frames));
}

// ---- the writer's own tag operations ----------------------------------------------------------

TEST(SwfRoundTripTest, WriterOperationsReadBackEqual) {
  CSwf w;
  w.Init(CSwf::kModeStage);  // everything in order in buffer 0
  WriteHeader(w, 8, 2);
  w.WriteSetBackgroundColor(CColor(0x10, 0x20, 0x30));
  // A sprite of two frames with one placement.
  w.BeginDefineSprite(1, 2);
  // Character 7 is never defined in this movie. The placement only has to keep the id it was
  // given, which is what the check on the sprite's display list looks at.
  w.WritePlaceObject(7, nullptr, nullptr, 0, nullptr, 1, false, nullptr, 0, 0);
  w.WriteShowFrame();
  // Only one ShowFrame is written by hand inside the sprite, yet two frames are declared and read
  // back. The second comes from this call with true, and it shows up in the ShowFrame count at the
  // end of the test.
  w.EndDefineSprite(true);
  // Frame 1: a full PlaceObject2, a PlaceObject3, actions, init actions, a
  // labelled anchor and a sound.
  CMatrix3 m;
  m.SetAffine(400, -60, 2, 0.5, 0, 90);
  const CColorTransform cx(128, 256, 512, 256, 0, 10, 0, -5);
  // The accented letter makes the name depend on the writer and the reader agreeing on the string
  // encoding, which plain ASCII would not show.
  const CString name(u"clip\u00E9");
  w.WritePlaceObject(1, &m, &cx, 0, nullptr, 1, false, &name, 3, 5);
  const OneBlur blur;
  // The blend mode and the filter source are what turn this placement into a PlaceObject3; the
  // call is otherwise the same as the one above.
  w.WritePlaceObject(1, &m, nullptr, 3, &blur, 2, false, nullptr, 0, 0);
  w.BeginTag(12);
  w.ActionPushString(CString(u"go"));
  w.ActionPop();
  w.BeginAction(0x07);
  w.EndAction();
  w.WriteActionEnd();
  w.EndTag();
  w.BeginTag(59);
  // Init actions start with the id of the sprite they belong to. The reader uses it as the key, so
  // these are looked up under 1 later.
  w.WriteU16(1);
  w.BeginAction(0x06);
  w.EndAction();
  w.WriteActionEnd();
  w.EndTag();
  w.BeginTag(43);
  w.WriteString(CString(u"start"));
  // This byte after the label marks it as an anchor.
  w.WriteU8(1);
  w.EndTag();
  SSwfSoundSource sound;
  sound.characterId = 9;
  sound.sampleCount = 1000;
  w.WriteStartSound(sound, true, true, 50, 3, true, false, 0);
  w.WriteShowFrame();
  // Frame 2: a move, a removal and a stop.
  CMatrix3 moved;
  moved.SetTranslation(CDoublePoint(20, 40));
  // With the move flag set and character id 0, this changes what already stands at depth 1. Frame
  // 2 must therefore still show character 1 there, but with the translation 20, 40.
  w.WritePlaceObject(0, &moved, nullptr, 0, nullptr, 1, true, nullptr, 0, 0);
  w.WriteRemoveObject2(2);
  w.WriteStopSound(sound, true);
  w.WriteShowFrame();
  w.WriteEndTag();
  // The movie has to be assembled after the End tag and before the output is fetched.
  w.AssembleMovie();
  const Bytes movie = w.GetOutput();
  CheckProducedSwf(movie);

  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString(u"ops.swf"))) << file.GetLog().ToUtf8();
  EXPECT_EQ(file.GetSwfVersion(), 8);
  // Only red, green and blue were given, so the colour must come back opaque, with FF as alpha.
  EXPECT_EQ(file.GetCharacterMap().GetBackgroundColor().GetARGB(), 0xFF102030u);
  const auto* sprite = DYNAMIC_DOWNCAST(CDefineSprite, file.GetCharacterMap().Lookup(1));
  ASSERT_NE(sprite, nullptr);
  ASSERT_EQ(sprite->GetFrameCount(), 2);
  // The thing placed in the sprite's first frame is still on the display list of its second, since
  // nothing removed it.
  ASSERT_EQ(sprite->GetFrames()[1]->GetDisplayList().size(), 1u);
  EXPECT_EQ(sprite->GetFrames()[1]->GetDisplayList()[0]->GetCharacterId(), 7);

  const CDefineSprite* root = file.GetRootSprite();
  ASSERT_EQ(root->GetFrameCount(), 2);
  const CFrame* first = root->GetFrames()[0];
  ASSERT_EQ(first->GetDisplayList().size(), 2u);
  // The PlaceObject3 keeps its filter list as written and its blend mode.
  const auto* third = DYNAMIC_DOWNCAST(CPlaceObject2, first->GetDisplayList()[1].get());
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetDepth(), 2);
  EXPECT_EQ(third->GetCharacterId(), 1);
  // The leading 1 is the filter count and the next 1 the filter id; then come the two blur values
  // of four bytes each and the pass byte.
  EXPECT_EQ(third->GetFilterRecords(), (Bytes{1, 1, 0, 0, 4, 0, 0, 0, 4, 0, 1 << 3}));
  EXPECT_EQ(third->GetBlendMode(), 3);
  CPlaceObject2 expected;
  expected.SetCharacterId(1);
  expected.SetDepth(1);
  expected.SetHasMatrix(true);
  expected.SetMatrix(m);
  expected.SetHasCxform(true);
  CCXform want;
  want.SetFromColorTransform(cx);
  expected.SetCxform(want);
  expected.SetName(name);
  expected.SetClipDepth(3);
  expected.SetRatio(5);
  EXPECT_TRUE(first->GetDisplayList()[0]->IsEqual(&expected));
  // The pushed string is a type byte 0, the text and a closing zero. The end marker of the action
  // list is not kept as a record.
  const CActionRecords wantActions = {{0x96, {0, 'g', 'o', 0}}, {0x17, {}}, {0x07, {}}};
  // Three of the four entries are the actions. The fourth is the frame label, which the reader
  // files in the same list, so it is split off and parsed separately.
  ASSERT_EQ(first->GetActions().size(), 4u);
  EXPECT_EQ(CActionRecords(first->GetActions().begin(), first->GetActions().begin() + 3), wantActions);
  CString label;
  bool anchor = false;
  ASSERT_TRUE(ParseFrameLabelRecord(first->GetActions()[3], label, anchor));
  EXPECT_EQ(label, CString(u"start"));
  EXPECT_TRUE(anchor);
  ASSERT_EQ(first->GetInitActions().count(1), 1u);
  EXPECT_EQ(first->GetInitActions().at(1), (CActionRecords{{0x06, {}}}));

  const CFrame* second = root->GetFrames()[1];
  ASSERT_EQ(second->GetDisplayList().size(), 1u);
  EXPECT_EQ(second->GetDisplayList()[0]->GetCharacterId(), 1);
  EXPECT_EQ(second->GetDisplayList()[0]->GetMatrix()[6], 20);
  EXPECT_EQ(second->GetDisplayList()[0]->GetMatrix()[7], 40);

  // The counts take in the sprite's own tags.
  const auto& counters = root->GetCounters();
  // The start and the stop of the sound count as one each.
  EXPECT_EQ(counters.count[SSwfImportCounters::kSounds], 2u);
  EXPECT_EQ(counters.count[SSwfImportCounters::kPlaceTags], 4u);  // the PlaceObject3 among them
  // Two root frames and two sprite frames make four.
  EXPECT_EQ(counters.count[SSwfImportCounters::kShowFrames], 4u);
  EXPECT_EQ(counters.count[SSwfImportCounters::kOthers], 0u);
}

// ---- tag objects that write themselves ----------------------------------------------------------

struct TagMovie {
  CSetBackgroundColor background;
  CJPEGTables tables;
  CShapeCore shape;
  CEditTextCore text;
  CImportAssetTag import{71};
  CDefineSprite sprite;
  CDoInitAction init;
  CDoAction action;
  CPlaceObject place;
  CPlaceObject2 place2;
  CRemoveObject remove;
  CRemoveObject2 remove2;
  CFreeCharacter freed;
  CDoAction lastAction;

  TagMovie() {
    background.SetColor(CColor(0x11, 0x22, 0x33));
    tables.SetQuality(50, true);
    shape.SetCharacterId(1);
    auto* part = new CShapeWithStyle;
    shape.AddShape(part);
    // The edges take absolute end points and return to the start, which closes a 200 by 200
    // square.
    part->AddMoveTo(0, 0);
    part->AddEdge(200, 0, 0, 1, 0);
    part->AddEdge(200, 200, 0, 1, 0);
    part->AddEdge(0, 200, 0, 1, 0);
    part->AddEdge(0, 0, 0, 1, 0);
    // The alpha of 128 matters: a fill with transparency needs the shape tag with RGBA colours, so
    // the shape is expected to read back with code 32.
    part->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 128));
    text.SetCharacterId(2);
    text.bounds = CRect(-40, -20, 2000, 400);
    // Optional fields of an edit text are stored only when their flag is set, so the flags here
    // must match the values filled in below. kHasLayout covers alignment, margins, indent and
    // leading together.
    for (int f : {CEditTextCore::kHasText, CEditTextCore::kWordWrap, CEditTextCore::kMultiline,
                  CEditTextCore::kHasTextColor, CEditTextCore::kHasMaxLength, CEditTextCore::kHasFont,
                  CEditTextCore::kHasLayout, CEditTextCore::kBorder, CEditTextCore::kHTML})
      text.flags[f] = true;
    text.fontId = 5;
    text.fontHeight = 240;
    text.textColor = CColor(1, 2, 3, 4);
    text.maxLength = 80;
    text.align = 2;
    text.leftMargin = 10;
    text.rightMargin = 20;
    text.indent = 30;
    text.leading = 40;
    text.variableName = CString(u"v");
    text.initialText = CString(u"<b>hi</b> \u00E9");
    import.SetCharacterId(3);
    import.SetAssetSwfFile(CString(u"lib.swf"));
    import.SetAssetImportName(CString(u"star"));
    sprite.SetCharacterId(4);
    init.SetSpriteId(4);
    init.GetRecords() = {{0x06, {}}, {0x96, {0, 'a', 0}}};
    action.GetRecords() = {{0x07, {}}};
    place.SetCharacterId(1);
    place.SetDepth(1);
    CMatrix3 m;
    m.SetAffine(200, 100, 2, 0.5, 0, 90);
    place.SetMatrix(m);
    CCXform cx;
    cx.SetMult(CCXform::kRed, 128);
    cx.SetAdd(CCXform::kBlue, -30);
    place.SetCxform(cx);
    place2.SetCharacterId(2);
    place2.SetDepth(2);
    place2.SetHasMatrix(true);
    place2.SetMatrix(m);
    place2.SetHasCxform(true);
    // Alpha is set only after the first placement has taken its transform, because the older
    // PlaceObject record holds red, green and blue alone.
    cx.SetMult(CCXform::kAlpha, 64);
    place2.SetCxform(cx);
    place2.SetName(CString(u"field"));
    place2.SetRatio(7);
    place2.SetClipDepth(9);
    // This removal names both character and depth, the next one depth alone. Between them they
    // clear depths 1 and 2, so the second frame ends up empty.
    remove.SetCharacterId(1);
    remove.SetDepth(1);
    remove2.SetDepth(2);
    freed.SetCharacterId(3);
    lastAction.GetRecords() = {{0x06, {}}, {0x81, {1, 0}}};
  }

  // The order counts: characters come before the placements that use them, and the sprite before
  // its init actions. Removals and the last action follow the first ShowFrame so that they belong
  // to frame 2, and the two ShowFrames match the header.
  Bytes Write() const {
    CSwf w;
    w.Init(CSwf::kModeExport);  // everything in order in buffer 0
    WriteHeader(w, 8, 2);
    for (const CTag* t : std::initializer_list<const CTag*>{&background, &tables, &shape, &text, &import, &sprite,
                                                            &init, &action, &place, &place2})
      t->WriteToSwf(w);
    w.WriteShowFrame();
    for (const CTag* t : std::initializer_list<const CTag*>{&remove, &remove2, &freed, &lastAction}) t->WriteToSwf(w);
    w.WriteShowFrame();
    w.WriteEndTag();
    w.AssembleMovie();
    return w.GetOutput();
  }
};

TEST(SwfRoundTripTest, TagObjectsReadBackEqual) {
  const TagMovie tags;
  const Bytes movie = tags.Write();
  CheckProducedSwf(movie);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString(u"tags.swf"))) << file.GetLog().ToUtf8();
  const CCharacterMap& map = file.GetCharacterMap();
  EXPECT_TRUE(map.GetBackgroundColor().IsEqual(tags.background.GetColor()));
  ASSERT_NE(map.GetJPEGTables(), nullptr);
  EXPECT_TRUE(map.GetJPEGTables()->IsEqual(&tags.tables));
  const auto* shape = DYNAMIC_DOWNCAST(CShapeCore, map.Lookup(1));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetCode(), 32);
  // With exactly one part, comparing the head of the list compares all of the shape's parts.
  ASSERT_EQ(shape->GetPartCount(), 1);
  EXPECT_TRUE(shape->GetParts().GetHead()->IsEqual(tags.shape.GetParts().GetHead()));
  const CCharacter* text = map.Lookup(2);
  ASSERT_NE(text, nullptr);
  // The text was written from a CEditTextCore but is read into a CDefineEditText, so the class is
  // checked apart from the contents.
  EXPECT_EQ(text->GetRuntimeClass(), RUNTIME_CLASS(CDefineEditText));
  EXPECT_TRUE(text->IsEqual(&tags.text));
  // The freed import moved to a fresh id; it is otherwise the same.
  EXPECT_EQ(map.Lookup(3), nullptr);
  // 65535 is the highest id that fits in 16 bits. The comparison below has to hold although the
  // source object still has id 3.
  const CCharacter* import = map.Lookup(65535);
  ASSERT_NE(import, nullptr);
  EXPECT_TRUE(import->IsEqual(&tags.import));
  const CCharacter* sprite = map.Lookup(4);
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(sprite->IsEqual(&tags.sprite));

  const CDefineSprite* root = file.GetRootSprite();
  ASSERT_EQ(root->GetFrameCount(), 2);
  const CFrame* first = root->GetFrames()[0];
  ASSERT_EQ(first->GetDisplayList().size(), 2u);
  EXPECT_TRUE(first->GetDisplayList()[0]->IsEqual(&tags.place));
  EXPECT_TRUE(first->GetDisplayList()[1]->IsEqual(&tags.place2));
  EXPECT_EQ(first->GetActions(), tags.action.GetRecords());
  // This guards the at() call below, which would throw if the key were absent.
  ASSERT_EQ(first->GetInitActions().count(4), 1u);
  EXPECT_EQ(first->GetInitActions().at(4), tags.init.GetRecords());
  const CFrame* second = root->GetFrames()[1];
  EXPECT_TRUE(second->GetDisplayList().empty());
  EXPECT_EQ(second->GetActions(), tags.lastAction.GetRecords());
}

TEST(SwfRoundTripTest, CharacterMapWritesItsCharactersBack) {
  const TagMovie tags;
  const Bytes movie = tags.Write();
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString(u"tags.swf")));
  const CCharacterMap& map = file.GetCharacterMap();

  CSwf w;
  w.Init(CSwf::kModeExport);
  WriteHeader(w, 8, 1);
  // Nothing else puts the JPEG tables into this movie, so the check at the end of the test also
  // shows that this call writes them. The header announces one frame, matching the single
  // ShowFrame that follows.
  map.WriteAllCharacters(w);
  w.WriteShowFrame();
  w.WriteEndTag();
  w.AssembleMovie();
  const Bytes again = w.GetOutput();
  CheckProducedSwf(again);
  CSwfFile second;
  ASSERT_TRUE(second.OpenMemory(again.data(), again.size(), CString(u"again.swf"))) << second.GetLog().ToUtf8();
  const CCharacterMap& map2 = second.GetCharacterMap();
  // Equal counts, together with finding every id in the loop, mean that no character was lost and
  // none added.
  EXPECT_EQ(map2.GetCount(), map.GetCount());
  for (const auto& [id, character] : map.Characters()) {
    SCOPED_TRACE(id);
    // Ids must survive as the first load left them, so the import is now looked up under 65535
    // rather than 3.
    const CCharacter* back = map2.Lookup(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRuntimeClass(), character->GetRuntimeClass());
    if (const auto* shape = DYNAMIC_DOWNCAST(CShapeCore, character)) {
      EXPECT_TRUE(static_cast<const CShapeCore*>(back)->GetParts().GetHead()->IsEqual(shape->GetParts().GetHead()));
    } else {
      EXPECT_TRUE(back->IsEqual(character));
    }
  }
  ASSERT_NE(map2.GetJPEGTables(), nullptr);
  EXPECT_TRUE(map2.GetJPEGTables()->IsEqual(map.GetJPEGTables()));
}

}  // namespace
