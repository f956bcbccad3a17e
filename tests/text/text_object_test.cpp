// The text object as a movie object: new texts, the stored form with the
// symbol part (letters never stored, the caret only while edited in place),
// comparisons, the text shown from a parent's name, names and icons, the
// letters of the layout, the SWF definitions it writes, and library fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <set>

#include "components/values/qj_value.h"
#include "base/values/matrix3.h"
#include "geometry/graphic_obj.h"
#include "model/char_obj.h"
#include "model/effect_list.h"
#include "model/model_services.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_conversions.h"
#include "geometry/shape_core.h"
#include "geometry/shape_records.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "support/memory_archive.h"
#include "swf/control_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_object_tokens.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "text/glyph_cache.h"
#include "text/lib_font_obj.h"
#include "text/swf_font.h"
#include "text/text_obj.h"
#include "../swf/swf_test_util.h"
#include "text_test_util.h"
#include "../geometry/graphic_test_support.h"

namespace {

using Bytes = std::vector<BYTE>;

class TextObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadTextServices(); }
  void TearDown() override {
    CTextObj::SetDirectEditText(nullptr);
    CTextObj::SetDefaultTextEnabled(false);
    ReleaseTextServices();
  }

  static std::unique_ptr<CTextObj> MakeText(const char16_t* t) {
    auto text = std::make_unique<CTextObj>(t, nullptr);
    text->fontRuns[0].SetFaceName(u"DejaVu Sans");
    text->fontRuns[0].size = 24;
    text->InvalidateLayout();
    return text;
  }

  static Bytes Store(CObject* object) {
    return kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(object); });
  }
  template <class T>
  static std::unique_ptr<T> Load(const Bytes& bytes) {
    CObject* read = nullptr;
    kovrin::test::LoadWith(bytes, [&](CArchive& ar) { read = ar.ReadObject(RUNTIME_CLASS(T)); });
    return std::unique_ptr<T>(static_cast<T*>(read));
  }

};

TEST_F(TextObjectTest, NewTextsShowTextOnlyWhileTheApplicationRuns) {
  CTextObj quiet;
  EXPECT_TRUE(quiet.text.IsEmpty());
  CTextObj::SetDefaultTextEnabled(true);
  CTextObj shown;
  EXPECT_EQ(shown.text, CString(u"Text"));
  ASSERT_EQ(shown.fontRuns.size(), 1u);
  EXPECT_EQ(shown.fontRuns[0].length, 4);
  EXPECT_EQ(shown.kernRuns[0].length, 4);
  EXPECT_EQ(shown.colorRuns[0].length, 4);
  EXPECT_EQ(shown.GetStoredReferencePointKind(), 1);
  // Loading starts from an empty text whatever the setting.
  const Bytes bytes = Store(&quiet);
  auto loaded = Load<CTextObj>(bytes);
  EXPECT_TRUE(loaded->text.IsEmpty());
}

TEST_F(TextObjectTest, StoredFormKeepsTheTextAndDropsTheLetters) {
  auto t = MakeText(u"Hello\rworld");
  t->SetBoldInRange(0, 5, true);
  t->SetColorInRange(6, 11, CColor(10, 200, 30, 128));
  t->SetDynamicText();
  t->SetVariableName(CString(u"score"));
  t->AssignName(CString(u"field"));
  t->Relayout();
  const Bytes bytes = Store(t.get());
  auto loaded = Load<CTextObj>(bytes);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsSameTextAs(t.get()));
  EXPECT_TRUE(t->IsEquivalentTo(loaded.get()));
  EXPECT_EQ(loaded->GetName(), CString(u"field"));
  // The loaded text laid itself out again.
  EXPECT_EQ(loaded->letters.size(), t->letters.size());
  EXPECT_EQ(loaded->caretPos, -1);
}

TEST_F(TextObjectTest, TheCaretIsStoredOnlyWhileEditedInPlace) {
  auto t = MakeText(u"abc");
  t->Relayout();  // a loaded text lays itself out: its box follows
  t->caretPos = 2;
  t->anchorPos = 1;
  const Bytes plain = Store(t.get());
  CTextObj::SetDirectEditText(t.get());
  const Bytes edited = Store(t.get());
  EXPECT_GT(edited.size(), plain.size());
  // Loaded while nothing is edited: the caret values are read and dropped.
  CTextObj::SetDirectEditText(nullptr);
  auto loaded = Load<CTextObj>(edited);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->caretPos, -1);
  EXPECT_TRUE(loaded->IsSameTextAs(t.get()));
}

TEST_F(TextObjectTest, ANewerVersionIsRefused) {
  auto t = MakeText(u"abc");
  t->Relayout();
  // The version byte follows the symbol part.
  const size_t symbolPart =
      kovrin::test::StoreWith([&](CArchive& ar) { t->CSymbolObj::Serialize(ar); }).size();
  Bytes bytes = kovrin::test::StoreWith([&](CArchive& ar) { t->Serialize(ar); });
  ASSERT_GT(bytes.size(), symbolPart);
  EXPECT_EQ(bytes[symbolPart], CTextObj::kSchema);
  CTextObj same;
  kovrin::test::LoadWith(bytes, [&](CArchive& ar) { same.Serialize(ar); });
  EXPECT_TRUE(same.IsSameTextAs(t.get()));
  bytes[symbolPart] = CTextObj::kSchema + 1;
  CTextObj newer;
  EXPECT_ANY_THROW(kovrin::test::LoadWith(bytes, [&](CArchive& ar) { newer.Serialize(ar); }));
}

TEST_F(TextObjectTest, EquivalenceAddsTextFromParentAndSharedFonts) {
  auto a = MakeText(u"abc");
  auto b = MakeText(u"abc");
  EXPECT_TRUE(a->IsEquivalentTo(b.get()));
  b->shareFonts = 1;
  EXPECT_TRUE(a->IsSameTextAs(b.get()));
  EXPECT_FALSE(a->IsEquivalentTo(b.get()));
  b->shareFonts = a->shareFonts;
  b->SetTextFromParent(true);
  EXPECT_FALSE(a->IsEquivalentTo(b.get()));
  b->SetTextFromParent(false);
  b->SetBorder(true);
  EXPECT_FALSE(a->IsSameTextAs(b.get()));
}

TEST_F(TextObjectTest, CopiesAndSelfCopies) {
  auto a = MakeText(u"one two");
  a->SetInputText();
  a->SetMaxChars(12);
  CTextObj copy(*a, nullptr);
  EXPECT_TRUE(copy.IsSameTextAs(a.get()));
  a->CopyFrom(*a, false);
  EXPECT_EQ(a->text, CString(u"one two"));
  CTextObj b;
  b.CopyFrom(*a, false);
  EXPECT_TRUE(b.IsSameTextAs(a.get()));
}

TEST_F(TextObjectTest, TextShownFromTheNearestNamedAncestor) {
  CSymbolObj root;
  root.AssignName(CString(u"movie"));
  auto* clip = new CSymbolObj(&root);
  root.AddChildTail(clip);
  auto* state = new CSymbolObj(clip);
  clip->AddChildTail(state);
  state->SetButtonStateKind(CSymbolObj::kUpState);
  state->AssignName(CString(u"Up"));
  auto* t = new CTextObj(u"own", state);
  state->AddChildTail(t);
  EXPECT_EQ(t->GetDisplayText(), CString(u"own"));
  t->SetTextFromParent(true);
  // The button state's name is skipped; the unnamed clip too.
  EXPECT_EQ(t->GetDisplayText(), CString(u"movie"));
  clip->AssignName(CString(u"menu"));
  EXPECT_EQ(t->GetDisplayText(), CString(u"menu"));
}

// The walk that sets the texts' selectable-in-timeline flag from the root
// down reaches every text, those inside groups too, and each keeps it.
TEST_F(TextObjectTest, TheSelectableInTimelineWalkSetsEveryText) {
  CSymbolObj root;
  auto* group = new CSymbolObj(&root);
  root.AddChildTail(group);
  auto* nested = new CTextObj(u"in a group", group);
  group->AddChildTail(nested);
  auto* top = new CTextObj(u"on top", &root);
  root.AddChildTail(top);
  ASSERT_TRUE(nested->IsSelectableInTimeline());
  root.SetTextsSelectableInTimeline(false);
  EXPECT_FALSE(nested->IsSelectableInTimeline());
  EXPECT_FALSE(top->IsSelectableInTimeline());
  root.SetTextsSelectableInTimeline(true);
  EXPECT_TRUE(nested->IsSelectableInTimeline());
}

TEST_F(TextObjectTest, NamesAndIcons) {
  auto t = MakeText(u"twenty characters!!!");
  EXPECT_EQ(t->GetNameOrTypeName(), CString(u"twenty character..."));
  t->text = u"short";
  EXPECT_EQ(t->GetNameOrTypeName(), CString(u"short"));
  t->AssignName(CString(u"label"));
  EXPECT_EQ(t->GetNameOrTypeName(), CString(u"label"));
  EXPECT_EQ(t->GetDisplayName(), CString(u"label short"));
  EXPECT_EQ(t->GetTypeDisplayName(), CString(u"Text"));
  EXPECT_EQ(t->GetTypeKeyword(), CString(u"text"));
  struct Case {
    int type;
    bool margins;
    int icon;
  };
  for (const Case& c : {Case{0, false, 696}, Case{0, true, 711}, Case{1, false, 705}, Case{2, false, 710}}) {
    t->textType = c.type;
    t->marginsEnabled = c.margins;
    EXPECT_EQ(t->GetIconId(), c.icon) << c.type;
  }
  EXPECT_EQ(t->GetImageIndex(), 18);
}

TEST_F(TextObjectTest, TargetsAndEvents) {
  auto t = MakeText(u"abc");
  EXPECT_TRUE(t->IsNotTarget());
  t->SetDynamicText();
  EXPECT_FALSE(t->IsNotTarget());
  EXPECT_FALSE(t->AcceptsEventCategory13());
  t->SetInputText();
  EXPECT_TRUE(t->AcceptsEventCategory13());
  EXPECT_FALSE(t->AcceptsEventCategory4());
  // Below SWF 6 a field is wrapped when its variable is a path.
  CSwf w;
  w.SetSwfVersion(5);
  t->SetVariableName(CString(u"score"));
  EXPECT_FALSE(t->IsExportTarget(&w));
  t->SetVariableName(CString(u"_root.score"));
  EXPECT_TRUE(t->IsExportTarget(&w));
}

// A one-frame movie that defines the text and places it.
Bytes WriteMovie(CTextObj& text, int version, CSwf::Mode mode = CSwf::kModeExport) {
  CSwf w;
  texttest::StartMovie(w, version, mode);
  EXPECT_TRUE(text.WriteToSwf(&w, false));
  const int id = text.GetPlaceInfo().characterId;
  EXPECT_GT(id, 0);
  // A second request writes nothing more.
  const LONG before = w.GetPosition();
  EXPECT_TRUE(text.WriteToSwf(&w, false));
  EXPECT_EQ(w.GetPosition(), before);
  w.WritePlaceObject(id, nullptr, nullptr, 0, nullptr, 1, false, nullptr, 0, 0);
  w.WriteShowFrame();
  w.WriteEndTag();
  w.AssembleMovie();
  return w.GetOutput();
}

// A one-frame SWF 8 movie that defines the text and places it through the
// text's own placement, translated to `at`.
Bytes WritePlacedText(CTextObj& text, const CDoublePoint& at) {
  CSwf w;
  texttest::StartMovie(w, 8);
  EXPECT_TRUE(text.WriteToSwf(&w, false));
  CMatrix3 m;
  m.Translate(at);
  text.WritePlaceObject(&w, text.GetPlaceInfo().characterId, CString(), &m, nullptr, 0, CFilterListHandle(), 1, false,
                        false, 0);
  w.WriteShowFrame();
  w.WriteEndTag();
  w.AssembleMovie();
  return w.GetOutput();
}

TEST_F(TextObjectTest, StaticAndDynamicTextDefinitions) {
  auto s = MakeText(u"Hello");
  Bytes movie = WriteMovie(*s, 6);
  swftest::CheckProducedSwf(movie, "static_text_object");
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("static.swf"))) << file.GetLog().ToUtf8();
  EXPECT_NE(file.GetCharacterMap().Lookup(WORD(s->GetPlaceInfo().characterId)), nullptr);

  // Dynamic text with a plain variable in SWF 5 is not wrapped.
  auto d = MakeText(u"100");
  d->SetDynamicText();
  d->SetVariableName(CString(u"score"));
  movie = WriteMovie(*d, 5);
  swftest::CheckProducedSwf(movie, "dynamic_text_object");
  CSwfFile dynamicFile;
  ASSERT_TRUE(dynamicFile.OpenMemory(movie.data(), movie.size(), CString("dynamic.swf")));
  auto* edit = DYNAMIC_DOWNCAST(CEditTextCore, dynamicFile.GetCharacterMap().Lookup(WORD(d->GetPlaceInfo().characterId)));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->variableName, CString(u"score"));
  EXPECT_EQ(d->GetInnerCharacterId(), -1);

  // With a path it is wrapped: the clip holds the field as "_text" and the
  // field reads "text".
  auto p = MakeText(u"100");
  p->SetDynamicText();
  p->SetVariableName(CString(u"_root.score"));
  movie = WriteMovie(*p, 5);
  swftest::CheckProducedSwf(movie, "wrapped_text_object");
  CSwfFile wrappedFile;
  ASSERT_TRUE(wrappedFile.OpenMemory(movie.data(), movie.size(), CString("wrapped.swf")));
  ASSERT_GT(p->GetInnerCharacterId(), 0);
  auto* inner = DYNAMIC_DOWNCAST(CEditTextCore, wrappedFile.GetCharacterMap().Lookup(WORD(p->GetInnerCharacterId())));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->variableName, CString(u"text"));
  auto* wrapper = DYNAMIC_DOWNCAST(CDefineSprite, wrappedFile.GetCharacterMap().Lookup(WORD(p->GetPlaceInfo().characterId)));
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->GetFrameCount(), 2);
}

// A size that SWF text records cannot hold: each letter becomes its glyph's
// shape, placed in a sprite that stands for the text.
TEST_F(TextObjectTest, HugeTextIsWrittenAsShapes) {
  auto t = MakeText(u"Ab");
  t->fontRuns[0].size = 3277;
  t->SetColorInRange(0, 2, CColor(0, 128, 0));
  t->InvalidateLayout();
  CSwf w;
  texttest::StartMovie(w, 8);
  ASSERT_TRUE(t->WriteToSwf(&w, false));
  const int id = t->GetPlaceInfo().characterId;
  w.WritePlaceObject(id, nullptr, nullptr, 0, nullptr, 1, false, nullptr, 0, 0);
  w.WriteShowFrame();
  w.WriteEndTag();
  w.AssembleMovie();
  const Bytes movie = w.GetOutput();
  swftest::CheckProducedSwf(movie, "text_as_shapes");
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("shapes.swf"))) << file.GetLog().ToUtf8();
  auto* sprite = DYNAMIC_DOWNCAST(CDefineSprite, file.GetCharacterMap().Lookup(WORD(id)));
  ASSERT_NE(sprite, nullptr);
  ASSERT_EQ(sprite->GetFrameCount(), 1);
  const auto& placed = sprite->GetFrames()[0]->GetDisplayList();
  ASSERT_EQ(placed.size(), 2u);
  for (const auto& p : placed) {
    EXPECT_NE(file.GetCharacterMap().Lookup(p->GetCharacterId()), nullptr);
    EXPECT_NEAR(p->GetMatrix().GetScale().x, 3277 * 20.0 / 1024, 1e-3);
    EXPECT_TRUE(p->HasCxform());
  }
}

TEST_F(TextObjectTest, StaticTextOfSpacesWritesNothing) {
  auto t = MakeText(u"   ");
  CSwf w;
  w.Init(CSwf::kModeExport);
  w.SetSwfVersion(6);
  EXPECT_FALSE(t->WriteToSwf(&w, false));
}

TEST_F(TextObjectTest, TheBuiltInPlayerGetsTheLiveObject) {
  auto t = MakeText(u"Hi");
  CSwf w;
  w.Init(CSwf::kModeStage);
  w.SetSwfVersion(8);
  ASSERT_TRUE(t->WriteToSwf(&w, false));
  const LONG n = w.GetPosition();
  const BYTE* p = w.GetBufferData();
  ASSERT_GE(n, 2);
  const int code = (p[0] | (p[1] << 8)) >> 6;
  EXPECT_EQ(code, SwfTag::kTextByToken);
  const int length = (p[0] | (p[1] << 8)) & 0x3F;
  ASSERT_GE(length, 6);
  const BYTE* end = p + 2 + length;
  const DWORD token = end[-4] | (end[-3] << 8) | (end[-2] << 16) | (DWORD(end[-1]) << 24);
  EXPECT_EQ(w.GetObjectTokens().Resolve(token), t.get());
}

// The built-in player's fields carry the scroll of the field being edited
// in place and the token of the live object after their layout block.
TEST_F(TextObjectTest, TheBuiltInPlayersFieldsCarryTheEditingExtension) {
  for (const bool edited : {false, true}) {
    auto t = MakeText(u"Hi");
    t->SetDynamicText();
    t->scrollX = 3;
    t->firstVisibleLine = 2;
    if (edited) CTextObj::SetDirectEditText(t.get());
    CSwf w;
    w.Init(CSwf::kModeStage);
    w.SetSwfVersion(8);
    ASSERT_TRUE(t->WriteToSwf(&w, false));
    const BYTE* p = w.GetBufferData();
    const LONG n = w.GetPosition();
    // The DefineEditText tag among the font definitions.
    LONG at = 0;
    const BYTE* body = nullptr;
    size_t size = 0;
    while (at + 2 <= n) {
      const int word = p[at] | (p[at + 1] << 8);
      size_t length = size_t(word & 0x3F);
      LONG head = 2;
      if (length == 0x3F) {
        length = size_t(p[at + 2] | (p[at + 3] << 8) | (p[at + 4] << 16) | (DWORD(p[at + 5]) << 24));
        head = 6;
      }
      if ((word >> 6) == SwfTag::kDefineEditText) {
        body = p + at + head;
        size = length;
      }
      at += head + LONG(length);
    }
    ASSERT_NE(body, nullptr);
    const int bits = body[2] >> 3;
    size_t k = 2 + size_t((5 + 4 * bits + 7) / 8);
    ASSERT_LT(k + 2, size);
    const BYTE f0 = body[k], f1 = body[k + 1];
    k += 2;
    EXPECT_TRUE(f1 & 0x04) << "the extension is announced";
    if (f0 & 0x01) k += 4;  // font and height
    if (f0 & 0x04) k += 4;  // colour
    if (f0 & 0x02) k += 2;  // length limit
    if (f1 & 0x20) k += 9;  // layout
    ASSERT_LE(k + 8, size);
    EXPECT_EQ(body[k] | (body[k + 1] << 8), edited ? 3 : 0);
    EXPECT_EQ(body[k + 2] | (body[k + 3] << 8), edited ? 2 : 0);
    const DWORD token = body[k + 4] | (body[k + 5] << 8) | (body[k + 6] << 16) | (DWORD(body[k + 7]) << 24);
    EXPECT_EQ(w.GetObjectTokens().Resolve(token), t.get());
    // A field that is not being edited starts unscrolled.
    EXPECT_EQ(t->scrollX, edited ? 3 : 0);
    CTextObj::SetDirectEditText(nullptr);
  }
}

TEST_F(TextObjectTest, BreakingIntoLetterTexts) {
  CSymbolObj parent;
  auto* t = MakeText(u"Ab c").release();
  parent.AddChildTail(t);
  t->AssignName(CString(u"title"));
  t->SetColorInRange(3, 4, CColor(0, 0, 200));
  CMatrix3 placed;
  placed.Translate(CDoublePoint(1000, 400));
  t->SetMatrix(placed);
  ASSERT_TRUE(t->BreakIntoLetters());
  std::unique_ptr<CTextObj> gone(t);
  EXPECT_EQ(parent.FindChild(t), nullptr);
  ASSERT_EQ(parent.GetChildCount(), 1);
  auto* group = DYNAMIC_DOWNCAST(CSymbolObj, parent.GetChildAt(parent.GetChildren().GetHeadPosition()));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetName(), CString(u"title"));
  // One text per inked letter, in its colour, drawn where it was.
  ASSERT_EQ(group->GetChildCount(), 3);
  std::vector<const STextLetter*> inked;
  for (const STextLetter& l : t->letters)
    if (l.cluster[0] > 32) inked.push_back(&l);
  POSITION pos = group->GetChildren().GetHeadPosition();
  for (const STextLetter* l : inked) {
    auto* letter = DYNAMIC_DOWNCAST(CTextObj, group->GetChildren().GetNext(pos));
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->text, l->cluster);
    EXPECT_EQ(letter->colorRuns[0].color, t->GetColorRunAt(l->charIndex).color);
    ASSERT_EQ(letter->letters.size(), 1u);
    CMatrix3 m;
    letter->GetMatrix(m);
    const CDoublePoint where = m.TransformPoint(letter->letters[0].position);
    const CDoublePoint was = placed.TransformPoint(l->position);
    EXPECT_NEAR(where.x, was.x, 0.01);
    EXPECT_NEAR(where.y, was.y, 0.01);
  }
}

TEST_F(TextObjectTest, MergingATextIntoAShape) {
  // A selected text is broken into letter shapes first, which then merge
  // into one shape where the letters were drawn.
  CSymbolObj parent;
  auto* t = MakeText(u"ab").release();
  CMatrix3 placed;
  placed.Translate(CDoublePoint(300, 400));
  t->SetPlacementMatrix(placed);
  parent.AddChildTail(t);
  t->Relayout();
  CDoubleRect drawn;
  for (size_t k = 0; k < t->letters.size(); ++k) {
    CShapeRecords outline;
    CColor colour;
    if (t->GetLetterOutline(k, outline, colour)) drawn.UnionWith(placed.TransformRect(outline.GetBounds()));
  }
  parent.AddChildToSelection(t, false);
  auto* merged = DYNAMIC_DOWNCAST(CGraphicObj, MergeSelectionIntoShape(parent, true));
  ASSERT_NE(merged, nullptr);
  ASSERT_EQ(parent.GetChildCount(), 1);
  EXPECT_EQ(parent.GetChildAt(parent.GetChildren().GetHeadPosition()), merged);
  EXPECT_EQ(merged->GetOwnCore()->GetPartCount(), 2);
  CDoubleRect bounds;
  merged->GetBoundsInParent(bounds, nullptr, true);
  EXPECT_NEAR(bounds.left, drawn.left, 2);
  EXPECT_NEAR(bounds.top, drawn.top, 2);
  EXPECT_NEAR(bounds.right, drawn.right, 2);
  EXPECT_NEAR(bounds.bottom, drawn.bottom, 2);
  CDorvoObj::DeletePendingObjects();
}

TEST_F(TextObjectTest, BreakingIntoShapes) {
  // Each inked letter becomes a graphic of one part filled in its colour,
  // standing where the letter was drawn, named by the text's face and its
  // name, with the text's flags; script text goes to the group.
  CSymbolObj parent;
  auto* t = MakeText(u"a b").release();
  t->colorRuns[0].color = CColor(200, 10, 20, 255);
  t->AssignName(CString(u"title"));
  t->SetLocked(true);
  t->SetOutline(true);
  t->SetScriptText(CString(u"on (press) { play(); }"), false);
  CMatrix3 placed;
  placed.Translate(CDoublePoint(300, 400));
  t->SetPlacementMatrix(placed);
  parent.AddChildTail(t);
  t->Relayout();
  std::vector<CDoubleRect> drawn;
  for (size_t k = 0; k < t->letters.size(); ++k) {
    CShapeRecords outline;
    CColor colour;
    if (t->letters[k].cluster == CString(u" ") || !t->GetLetterOutline(k, outline, colour)) continue;
    drawn.push_back(placed.TransformRect(outline.GetBounds()));
  }
  ASSERT_EQ(drawn.size(), 2u);
  ASSERT_TRUE(t->BreakIntoShapes());
  EXPECT_EQ(parent.FindChild(t), nullptr);
  EXPECT_TRUE(t->GetRawScriptText().IsEmpty());
  delete t;
  auto* group = DYNAMIC_DOWNCAST(CSymbolObj, parent.GetChildAt(parent.GetChildren().GetHeadPosition()));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetRawScriptText(), CString(u"on (press) { play(); }"));
  ASSERT_EQ(group->GetChildCount(), 2);
  int k = 0;
  for (POSITION pos = group->GetChildren().GetHeadPosition(); pos; ++k) {
    auto* shape = DYNAMIC_DOWNCAST(CGraphicObj, group->GetChildren().GetNext(pos));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetOwnCore()->GetPartCount(), 1);
    CShapeWithStyle* part = shape->GetOwnCore()->GetFirstShape();
    ASSERT_NE(part, nullptr);
    auto* fill = dynamic_cast<CFillSolid*>(part->GetFillStyles().GetAt(0));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetFillSolidColor(), CColor(200, 10, 20, 255));
    EXPECT_EQ(shape->GetName(), CString(u"DejaVu Sans_title"));
    EXPECT_FALSE(shape->IsHiddenOwn());
    EXPECT_TRUE(shape->IsLockedOwn());
    EXPECT_TRUE(shape->IsOutlineOwn());
    CDoubleRect bounds;
    shape->GetBoundsInParent(bounds, nullptr, true);
    bounds = group->GetPlacementMatrix().TransformRect(bounds);
    EXPECT_NEAR(bounds.left, drawn[size_t(k)].left, 2);
    EXPECT_NEAR(bounds.top, drawn[size_t(k)].top, 2);
    EXPECT_NEAR(bounds.right, drawn[size_t(k)].right, 2);
    EXPECT_NEAR(bounds.bottom, drawn[size_t(k)].bottom, 2);
  }
  // One letter: the shape itself takes the text's place, with the script.
  CSymbolObj other;
  auto* single = MakeText(u"x").release();
  single->SetScriptText(CString(u"// one"), false);
  other.AddChildTail(single);
  ASSERT_TRUE(single->BreakIntoShapes());
  delete single;
  ASSERT_EQ(other.GetChildCount(), 1);
  auto* only = DYNAMIC_DOWNCAST(CGraphicObj, other.GetChildAt(other.GetChildren().GetHeadPosition()));
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->GetParentObj(), &other);
  EXPECT_EQ(only->GetName(), CString(u"DejaVu Sans_"));
  EXPECT_EQ(only->GetRawScriptText(), CString(u"// one"));
  // A text of two faces names each letter by its own face.
  CSymbolObj mixed;
  auto* two = MakeText(u"ab").release();
  two->SetFontNameInRange(1, 2, CString(u"DejaVu Serif"));
  mixed.AddChildTail(two);
  ASSERT_TRUE(two->BreakIntoShapes());
  delete two;
  auto* faces = DYNAMIC_DOWNCAST(CSymbolObj, mixed.GetChildAt(mixed.GetChildren().GetHeadPosition()));
  ASSERT_NE(faces, nullptr);
  ASSERT_EQ(faces->GetChildCount(), 2);
  EXPECT_EQ(faces->GetChildAt(faces->GetChildren().GetHeadPosition())->GetName(), CString(u"DejaVu Sans_"));
  EXPECT_EQ(faces->GetChildAt(faces->GetChildren().GetTailPosition())->GetName(), CString(u"DejaVu Serif_"));
  // Nothing to break: a text without a parent, or only spaces.
  auto lone = MakeText(u"x");
  EXPECT_FALSE(lone->BreakIntoShapes());
  CSymbolObj third;
  auto* blank = MakeText(u"  ").release();
  third.AddChildTail(blank);
  EXPECT_FALSE(blank->BreakIntoShapes());
  EXPECT_EQ(third.FindChild(blank) != nullptr, true);
}

// The run split: where a run, a line or a paragraph changes a new text
// begins; line ends and pieces of blanks alone make none.
TEST_F(TextObjectTest, RunPiecesFollowRunsLinesAndParagraphs) {
  struct Case {
    const char16_t* text;
    std::function<void(CTextObj&)> style;
    std::vector<std::u16string> pieces;
  };
  const std::vector<Case> cases = {
      {u"Hello world", nullptr, {u"Hello world"}},
      {u"Hello world", [](CTextObj& t) { t.SetColorInRange(6, 11, CColor(0, 0, 200)); }, {u"Hello ", u"world"}},
      {u"abcdef", [](CTextObj& t) { t.SetFontSizeInRange(2, 4, 40); }, {u"ab", u"cd", u"ef"}},
      // Kerning runs cut as the others do.
      {u"abcd", [](CTextObj& t) { t.SetCharacterSpacingInRange(1, 3, 2.0); }, {u"a", u"bc", u"d"}},
      // A run of blanks alone shows nothing.
      {u"ab  cd", [](CTextObj& t) { t.SetColorInRange(2, 4, CColor(0, 200, 0)); }, {u"ab", u"cd"}},
      {u"one\r\ntwo\rthree", nullptr, {u"one", u"two", u"three"}},
      {u"\r\r  \rx", nullptr, {u"x"}},
  };
  for (const Case& c : cases) {
    auto t = MakeText(c.text);
    if (c.style) c.style(*t);
    t->Relayout();
    std::vector<std::u16string> got;
    for (const auto& [start, end] : t->GetRunPieces())
      got.emplace_back(t->text.Mid(start, end - start).c_str());
    EXPECT_EQ(got, c.pieces) << CString(c.text).ToUtf8();
  }
  // A line that wraps in a box is cut where it wraps.
  auto boxed = MakeText(u"aaaa bbbb cccc");
  boxed->marginsEnabled = true;
  boxed->boxWidth = 1500;
  boxed->InvalidateLayout();
  boxed->Relayout();
  ASSERT_GT(boxed->lineStarts.size(), 1u);
  const auto pieces = boxed->GetRunPieces();
  ASSERT_EQ(pieces.size(), boxed->lineStarts.size());
  for (size_t k = 0; k < pieces.size(); ++k) EXPECT_EQ(pieces[k].first, boxed->lineStarts[k]);
}

TEST_F(TextObjectTest, BreakingIntoRunTexts) {
  CSymbolObj parent;
  auto* t = MakeText(u"Hi there\rsecond").release();
  t->AssignName(CString(u"title"));
  t->SetHidden(true);
  t->SetColorInRange(3, 8, CColor(0, 0, 200));
  t->SetScriptText(CString(u"// kept"), false);
  CMatrix3 placed;
  placed.SetScale(2, 2);
  placed.Translate(CDoublePoint(1000, 400));
  t->SetMatrix(placed);
  parent.AddChildTail(t);
  t->Relayout();
  // Where the first character of each run was drawn, on the parent.
  std::vector<CDoublePoint> was;
  for (int first : {0, 3, 9}) {
    for (const STextLetter& l : t->letters)
      if (l.charIndex == first) was.push_back(placed.TransformPoint(l.position));
  }
  ASSERT_EQ(was.size(), 3u);
  ASSERT_TRUE(t->BreakIntoRunTexts());
  std::unique_ptr<CTextObj> gone(t);
  EXPECT_EQ(parent.FindChild(t), nullptr);
  ASSERT_EQ(parent.GetChildCount(), 1);
  auto* group = DYNAMIC_DOWNCAST(CSymbolObj, parent.GetChildAt(parent.GetChildren().GetHeadPosition()));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetName(), CString(u"title"));
  EXPECT_EQ(group->GetRawScriptText(), CString(u"// kept"));
  EXPECT_TRUE(gone->GetRawScriptText().IsEmpty());
  EXPECT_TRUE(group->GetPlacementMatrix().IsNear(placed, 1e-9));
  const std::vector<std::pair<std::u16string, CColor>> expected = {
      {u"Hi ", t->colorRuns[0].color}, {u"there", CColor(0, 0, 200)}, {u"second", t->colorRuns[0].color}};
  ASSERT_EQ(group->GetChildCount(), int(expected.size()));
  size_t k = 0;
  for (POSITION pos = group->GetChildren().GetHeadPosition(); pos; ++k) {
    auto* piece = DYNAMIC_DOWNCAST(CTextObj, group->GetChildren().GetNext(pos));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(std::u16string(piece->text.c_str()), expected[k].first);
    ASSERT_EQ(piece->colorRuns.size(), 1u);
    EXPECT_EQ(piece->colorRuns[0].color, expected[k].second);
    EXPECT_EQ(piece->fontRuns[0].GetFaceName(), CString(u"DejaVu Sans"));
    EXPECT_EQ(piece->fontRuns[0].size, 24);
    EXPECT_TRUE(piece->IsHiddenOwn());
    ASSERT_FALSE(piece->letters.empty());
    CMatrix3 m;
    piece->GetMatrix(m);
    const CDoublePoint where = placed.TransformPoint(m.TransformPoint(piece->letters[0].position));
    EXPECT_NEAR(where.x, was[k].x, 0.01);
    EXPECT_NEAR(where.y, was[k].y, 0.01);
  }
  // Nothing to split: no parent, or nothing shown.
  auto lone = MakeText(u"x");
  EXPECT_FALSE(lone->BreakIntoRunTexts());
  CSymbolObj other;
  auto* blank = MakeText(u" \r ").release();
  other.AddChildTail(blank);
  EXPECT_FALSE(blank->BreakIntoRunTexts());
  EXPECT_NE(other.FindChild(blank), nullptr);
}

TEST_F(TextObjectTest, BreakingIntoPieces) {
  CSymbolObj parent;
  auto* t = MakeText(u"HI").release();
  t->AssignName(CString(u"title"));
  parent.AddChildTail(t);
  // A regular grid of 2 x 2 cuts both letters.
  ASSERT_TRUE(t->BreakIntoPieces(false, false, true, false, 0, 2, 2, 0, 0));
  EXPECT_EQ(parent.FindChild(t), nullptr);
  delete t;
  ASSERT_EQ(parent.GetChildCount(), 1);
  auto* group = DYNAMIC_DOWNCAST(CSymbolObj, parent.GetChildAt(parent.GetChildren().GetHeadPosition()));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetName(), CString(u"title"));
  EXPECT_GE(group->GetChildCount(), 4);
  for (POSITION pos = group->GetChildren().GetHeadPosition(); pos;)
    EXPECT_NE(DYNAMIC_DOWNCAST(CGraphicObj, group->GetChildren().GetNext(pos)), nullptr);
  // Nothing to cut: a text of spaces stays.
  CSymbolObj other;
  auto* blank = MakeText(u"  ").release();
  other.AddChildTail(blank);
  EXPECT_FALSE(blank->BreakIntoPieces(false, false, true, false, 0, 2, 2, 0, 0));
  EXPECT_NE(other.FindChild(blank), nullptr);
}

TEST_F(TextObjectTest, BoundsAreTheLaidOutBox) {
  CSymbolObj parent;
  auto* t = MakeText(u"Hello").release();
  parent.AddChildTail(t);
  CMatrix3 placed;
  placed.Translate(CDoublePoint(1000, 500));
  t->SetPlacementMatrix(placed);
  CDoubleRect own;
  t->ComputeBounds(own, nullptr, false, -2);
  ASSERT_FALSE(t->bounds.IsEmpty());
  EXPECT_EQ(own, t->bounds);
  CDoubleRect inParent;
  t->GetBoundsInParent(inParent, nullptr, true);
  EXPECT_NEAR(inParent.left, t->bounds.left + 1000, 1);
  EXPECT_NEAR(inParent.top, t->bounds.top + 500, 1);
  CDoubleRect stage;
  t->GetBoundsOnStage(stage, nullptr, 0, false);
  EXPECT_NEAR(stage.left, std::min(t->bounds.left, t->layoutTopLeft.x) + 1000, 1);
  EXPECT_NEAR(stage.right, t->bounds.right + 1000, 1);
}

// Text drawn on whole pixels is placed on whole pixels of its parent.
TEST_F(TextObjectTest, PixelAlignedTextIsPlacedOnWholePixels) {
  for (const int fontType : {0, 1}) {
    CSymbolObj parent;
    auto* t = MakeText(u"Hi").release();
    parent.AddChildTail(t);
    t->fontRuns[0].fontType = BYTE(fontType);
    t->InvalidateLayout();
    const Bytes movie = WritePlacedText(*t, CDoublePoint(1007, 513));
    CSwfFile file;
    ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("snap.swf"))) << file.GetLog().ToUtf8();
    const auto& list = file.GetRootSprite()->GetFrames()[0]->GetDisplayList();
    ASSERT_EQ(list.size(), 1u);
    const CDoublePoint t2 = list.front()->GetMatrix().GetTranslation();
    if (fontType == 0) {
      EXPECT_NEAR(t2.x, 1007, 1e-6);
      EXPECT_NEAR(t2.y, 513, 1e-6);
    } else {
      EXPECT_NEAR(t2.x, 1000, 1e-6);
      EXPECT_NEAR(t2.y, 520, 1e-6);
    }
  }
}

// Letters as objects: one per laid-out glyph, named by their characters,
// placed where the glyph is drawn; never stored nor copied.
TEST_F(TextObjectTest, LetterChildrenFollowTheLayout) {
  auto t = MakeText(u"Ab c");
  t->SetColorInRange(0, 4, CColor(0, 0, 0));
  t->Relayout();
  ASSERT_EQ(t->MakeLetterChildren(), int(t->letters.size()));
  EXPECT_EQ(t->GetLetterChildCount(), 4);
  EXPECT_EQ(t->CountAnimatedChildren(), 3);  // not the space
  // Bottom-most first: the first letter of the text.
  std::vector<CCharObj*> made;
  for (POSITION pos = t->GetChildren().GetTailPosition(); pos;)
    made.push_back(DYNAMIC_DOWNCAST(CCharObj, t->GetChildren().GetPrev(pos)));
  ASSERT_EQ(made.size(), 4u);
  const char16_t* names[] = {u"A", u"b", u" ", u"c"};
  double height = -1;
  for (size_t k = 0; k < made.size(); ++k) {
    ASSERT_NE(made[k], nullptr);
    EXPECT_EQ(made[k]->GetName(), CString(names[k]));
    EXPECT_EQ(made[k]->GetTextIndex(), t->letters[k].charIndex);
    ASSERT_NE(made[k]->GetGlyph(), nullptr);
    // Centred on its glyph's box, which lies where the layout drew it.
    CMatrix3 m;
    made[k]->GetMatrix(m);
    const double scale = 24 * 20.0 / 1024;
    const CDoublePoint centre = t->letters[k].glyph->GetCore()->GetBounds().CenterPoint() * scale;
    EXPECT_NEAR(m.GetTranslation().x, t->letters[k].position.x + centre.x, 1e-6);
    // Letters of one line share their height (the font's line box).
    CDoubleRect r;
    made[k]->ComputeBounds(r, nullptr, false, -2);
    if (k == 2) {
      EXPECT_FALSE(made[k]->HasVisibleContent());
      continue;
    }
    if (height < 0) height = r.Height();
    EXPECT_NEAR(r.Height(), height, 1e-6);
  }
  // Without per-letter effects the text goes out whole.
  EXPECT_FALSE(t->CanExportChildrenInline());
  // Stored and copied texts have no letters.
  auto loaded = Load<CTextObj>(Store(t.get()));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetLetterChildCount(), 0);
  EXPECT_EQ(loaded->text, CString(u"Ab c"));
  ASSERT_EQ(t->MakeLetterChildren(), 4);
  CTextObj copy(*t, nullptr);
  EXPECT_EQ(copy.GetLetterChildCount(), 0);
  // Made again, the letters replace the old ones.
  EXPECT_EQ(t->MakeLetterChildren(), 4);
  EXPECT_EQ(t->GetChildCount(), 4);
  t->DropLetterChildren();
  EXPECT_EQ(t->GetChildCount(), 0);
}

// What the export and the stage ask of a text as a placed object.
TEST_F(TextObjectTest, VisibleContentOfTexts) {
  struct Case {
    const char16_t* text;
    int type;
    bool border;
    bool visible;
  } cases[] = {
      {u"Ab", CTextObj::kStatic, false, true},
      {u"  \t", CTextObj::kStatic, false, false},
      {u"\u00a0\u3000", CTextObj::kStatic, false, false},  // wide and no-break spaces
      {u" \u00e9", CTextObj::kStatic, false, true},
      {u"", CTextObj::kStatic, true, true},
      {u"", CTextObj::kDynamic, false, true},
      {u" ", CTextObj::kInput, false, true},
  };
  for (const Case& c : cases) {
    auto t = MakeText(c.text);
    t->textType = c.type;
    t->border = c.border;
    EXPECT_EQ(t->HasVisibleContent(), c.visible) << CString(c.text).ToUtf8();
    // A group shows what its texts show.
    CSymbolObj group;
    group.AddChildTail(t.release());
    EXPECT_EQ(group.HasVisibleContent(), c.visible);
  }
}

TEST_F(TextObjectTest, FieldsAtTheBottomOfAMaskedClipAreTargets) {
  struct Case {
    int type;
    bool deviceFonts;
    bool masked;
    bool bottom;
    bool target;
  } cases[] = {
      {CTextObj::kDynamic, false, true, true, true},  {CTextObj::kInput, false, true, true, true},
      {CTextObj::kStatic, false, true, true, false},  {CTextObj::kDynamic, true, true, true, false},
      {CTextObj::kDynamic, false, false, true, false}, {CTextObj::kDynamic, false, true, false, false},
  };
  for (const Case& c : cases) {
    CSpriteObj clip;
    auto* other = new CSymbolObj(&clip);
    auto* t = MakeText(u"Ab").release();
    t->textType = c.type;
    t->deviceFonts = c.deviceFonts;
    if (c.bottom) {
      clip.AddChildTail(other);
      clip.AddChildHead(t);
    } else {
      clip.AddChildTail(t);
      clip.AddChildHead(other);
    }
    clip.SetMasked(c.masked);
    EXPECT_EQ(t->IsImplicitTarget(), c.target) << c.type << c.deviceFonts << c.masked << c.bottom;
  }
  // The own target flag counts for every symbol.
  CSymbolObj plain;
  EXPECT_FALSE(plain.IsImplicitTarget());
  plain.SetTargetableRaw(true);
  EXPECT_TRUE(plain.IsImplicitTarget());
}

// Text defined as shapes goes out letter by letter, except on the stage;
// its depths are its own and one per visible letter.
TEST_F(TextObjectTest, LettersGoOutAloneForTextDefinedAsShapes) {
  auto t = MakeText(u"Ab c");
  CSwf file, stage;
  file.Init(CSwf::kModeExport);
  stage.Init(CSwf::kModeStage);
  EXPECT_FALSE(t->ExportsChildrenInline(&file));
  t->textDefinedAs = 1;
  EXPECT_TRUE(t->ExportsChildrenInline(&file));
  EXPECT_TRUE(t->ExportsChildrenInline(nullptr));
  EXPECT_FALSE(t->ExportsChildrenInline(&stage));
  EXPECT_EQ(t->GetExportChildCount(&stage), 1);
  ASSERT_EQ(t->MakeLetterChildren(), 4);
  EXPECT_EQ(t->GetExportChildCount(&file), 4);
  EXPECT_EQ(t->GetChildAtIndex(0), t->GetChildren().GetHead());
  EXPECT_EQ(t->GetChildAtIndex(3), t->GetChildren().GetTail());
  EXPECT_EQ(t->GetChildAtIndex(4), nullptr);
}

// Letter children are not what a text's bounds are made of.
TEST_F(TextObjectTest, BoundsInTheParentStayTheBoxWithLetters) {
  auto t = MakeText(u"Hello");
  CMatrix3 placed;
  placed.Translate(CDoublePoint(1000, 500));
  t->SetPlacementMatrix(placed);
  ASSERT_GT(t->MakeLetterChildren(), 0);
  CDoubleRect inParent;
  t->GetBoundsInParent(inParent, nullptr, true);
  EXPECT_NEAR(inParent.left, t->bounds.left + 1000, 1e-6);
  EXPECT_NEAR(inParent.bottom, t->bounds.bottom + 500, 1e-6);
  CMatrix3 twice;
  twice.SetScaleUniform(2);
  CDoubleRect scaled;
  t->GetBoundsThroughMatrix(scaled, nullptr, twice, true);
  EXPECT_NEAR(scaled.Width(), t->bounds.Width() * 2, 1e-6);
}

// "Break Apart": the letters end up in the parent, each a text of its own.
TEST_F(TextObjectTest, BreakingApartLeavesLetterTextsInTheParent) {
  CSymbolObj parent;
  auto* t = MakeText(u"Ab c").release();
  parent.AddChildTail(t);
  ASSERT_TRUE(t->BreakApart(nullptr, nullptr));
  CDorvoObj::DeletePendingObjects();
  ASSERT_EQ(parent.GetChildCount(), 3);
  CString shown;
  for (POSITION pos = parent.GetChildren().GetHeadPosition(); pos;) {
    auto* letter = DYNAMIC_DOWNCAST(CTextObj, parent.GetChildren().GetNext(pos));
    ASSERT_NE(letter, nullptr);
    shown += letter->text;
  }
  EXPECT_EQ(shown.GetLength(), 3);
  // Nothing to break: no parent.
  auto lone = MakeText(u"Ab");
  EXPECT_FALSE(lone->BreakApart(nullptr, nullptr));
}

// Scaling a text changes its box, not its glyphs; the box keeps its
// top-left corner where it was.
TEST_F(TextObjectTest, ScalingResizesTheBox) {
  struct Case {
    int type;
    bool fixedHeight;
    double fx, fy;
    int width;   // twips after
    int height;  // pixels after (-1: static text's lines follow its text)
  } cases[] = {
      {CTextObj::kStatic, false, 2, 1, 4000, -1},
      {CTextObj::kStatic, false, 0.5, 3, 1000, -1},
      {CTextObj::kDynamic, true, 2, 2, 4080, 100},   // the field's gutter does not scale
      {CTextObj::kDynamic, false, 1, 2, 2000, -1},   // the height follows the text
  };
  for (const Case& c : cases) {
    CSymbolObj parent;
    auto* t = MakeText(u"Box text").release();
    parent.AddChildTail(t);
    t->textType = c.type;
    t->marginsEnabled = true;
    t->boxWidth = 2000;
    t->boxHeight = 50;
    t->fixedHeight = c.fixedHeight;
    t->autoSizeHeight = !c.fixedHeight;
    CMatrix3 placed;
    placed.Translate(CDoublePoint(700, 300));
    t->SetMatrix(placed);
    t->InvalidateLayout();
    t->Relayout();
    const CDoublePoint corner = placed.TransformPoint(CDoublePoint(t->bounds.left, t->bounds.top));
    t->ScaleContentBy(c.fx, c.fy);
    EXPECT_EQ(t->boxWidth, c.width) << c.type << " " << c.fx;
    if (c.height >= 0) { EXPECT_EQ(t->boxHeight, c.height) << c.type << " " << c.fy; }
    CMatrix3 after;
    t->GetMatrix(after);
    EXPECT_NEAR(after.GetScale().x, 1, 1e-9);
    EXPECT_NEAR(after.GetScale().y, 1, 1e-9);
    const CDoublePoint cornerAfter = after.TransformPoint(CDoublePoint(t->bounds.left, t->bounds.top));
    EXPECT_NEAR(cornerAfter.x, corner.x, 0.5);
    EXPECT_NEAR(cornerAfter.y, corner.y, 0.5);
  }
}

TEST_F(TextObjectTest, BoxHandlesDragTheBox) {
  auto t = MakeText(u"Drag the box");
  t->textType = CTextObj::kDynamic;
  t->fixedHeight = true;
  t->autoSizeHeight = false;
  t->boxWidth = 2000;
  t->InvalidateLayout();
  t->Relayout();
  // Handle 2 of a fixed-height field takes both the width and the height.
  ASSERT_TRUE(t->DragBoxHandle(2, t->bounds.left + 3080, t->bounds.top + 1200));
  EXPECT_EQ(t->boxWidth, 3000);
  EXPECT_EQ(t->boxHeight, 60);
  EXPECT_TRUE(t->marginsEnabled);
  EXPECT_FALSE(t->resizingBox);
  EXPECT_FALSE(t->DragBoxHandle(3, 0, 0));
  // Static text: handle 0 is the first-line indent, handle 1 a left margin.
  auto s = MakeText(u"Indented");
  s->marginsEnabled = true;
  s->boxWidth = 4000;
  s->InvalidateLayout();
  s->Relayout();
  ASSERT_TRUE(s->DragBoxHandle(0, s->bounds.left + 200, s->bounds.top));
  EXPECT_EQ(s->paraIndent[0], 200);
  ASSERT_TRUE(s->DragBoxHandle(1, s->bounds.left + 400, s->bounds.bottom));
  EXPECT_EQ(s->paraIndent[0], -400);
  // The handles are within reach on the view (identity here).
  s->Relayout();
  CDoublePoint points[3];
  ASSERT_EQ(s->GetBoxHandlePoints(points, 3), 3);
  EXPECT_EQ(s->HitTestBoxHandle(points[2] + CDoublePoint(30, -30)), 2);
  EXPECT_EQ(s->HitTestBoxHandle(points[2] + CDoublePoint(500, 500)), -1);
}

// Text defined as shapes on a timeline: each visible letter is placed on
// its own as its glyph's shape, where the layout drew it, in its colour.
TEST_F(TextObjectTest, TheTimelinePlacesEachLetterOfTextDefinedAsShapes) {
  CSceneObj scene;
  auto* t = MakeText(u"Ab c").release();
  scene.AddChildTail(t);
  t->textDefinedAs = 1;
  t->SetColorInRange(0, 4, CColor(0, 0, 200));
  CMatrix3 placed;
  placed.Translate(CDoublePoint(1000, 2000));
  t->SetMatrix(placed);
  t->InvalidateLayout();
  CSimpleSymbolObj::AdvanceCompileCounters();
  CSwf w;
  texttest::StartMovie(w, 8);
  ASSERT_TRUE(scene.WriteTimeline(&w, nullptr, -1, false, 1, 1, false, -1, -1, true));
  w.WriteEndTag();
  w.AssembleMovie();
  const Bytes movie = w.GetOutput();
  swftest::CheckProducedSwf(movie, "text_letters_as_shapes");
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("letters.swf"))) << file.GetLog().ToUtf8();
  ASSERT_EQ(file.GetRootSprite()->GetFrames().size(), 1u);
  const auto& list = file.GetRootSprite()->GetFrames()[0]->GetDisplayList();
  ASSERT_EQ(list.size(), 3u);  // not the space
  std::vector<const STextLetter*> inked;
  for (const STextLetter& l : t->letters)
    if (l.cluster[0] > 32) inked.push_back(&l);
  ASSERT_EQ(inked.size(), 3u);
  std::set<int> depths;
  for (size_t k = 0; k < list.size(); ++k) {
    const auto& p = list[k];
    const CCharacter* shape = file.GetCharacterMap().Lookup(p->GetCharacterId());
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->GetCode() == 2 || shape->GetCode() == 22 || shape->GetCode() == 32 || shape->GetCode() == 83);
    depths.insert(p->GetDepth());
    const CMatrix3 m = p->GetMatrix();
    EXPECT_NEAR(m.GetScale().x, 24 * 20.0 / 1024, 1e-3);
    // The glyph box's centre lies where the layout drew the letter.
    const CDoubleRect& b = inked[k]->glyph->GetCore()->GetBounds();
    const CDoublePoint centre = placed.TransformPoint(inked[k]->position + b.CenterPoint() * (24 * 20.0 / 1024));
    EXPECT_NEAR(m.GetTranslation().x, centre.x, 1.0);
    EXPECT_NEAR(m.GetTranslation().y, centre.y, 1.0);
    EXPECT_TRUE(p->HasCxform());
  }
  EXPECT_EQ(depths.size(), 3u);
  EXPECT_EQ(t->GetPlaceInfo().characterId, 0);  // the text itself is not defined
}

// A per-letter effect on a field: each letter goes out as a one-letter
// copy of the field, drawn where the letter is; letters of one glyph, size
// and colour share one copy.
class TLetterEffect : public graphictest::TMorphEffect {
 public:
  TLetterEffect() : TMorphEffect(0, 10, nullptr) {}
  bool IsTextEffect() const override { return true; }
};

TEST_F(TextObjectTest, FieldLettersGoOutAsOneLetterCopies) {
  CSceneObj scene;
  auto* t = MakeText(u"Aba").release();
  scene.AddChildTail(t);
  t->SetDynamicText();
  t->SetVariableName(CString(u"score"));
  t->SetColorInRange(2, 3, CColor(200, 0, 0));  // the second "a" in red
  t->AddEffect(new TLetterEffect);
  ASSERT_TRUE(t->HasTextEffect());
  CSimpleSymbolObj::AdvanceCompileCounters();
  CSwf w;
  texttest::StartMovie(w, 6);
  t->UpdateCachedPlacement(&w);
  ASSERT_EQ(t->GetLetterChildCount(), 3);
  EXPECT_EQ(t->GetExportChildCount(&w), 4);
  int counter = 1, first = 0, own = 0;
  t->AllocateDepths(&w, counter, first, own, nullptr);
  ASSERT_TRUE(t->WriteDefinition(&w, false, 0));
  EXPECT_EQ(t->GetPlaceInfo().characterId, 0);  // the field itself is not defined
  ASSERT_TRUE(t->CanExportChildrenInline());
  t->ExportInlineChildren(&w, t->GetPlacementMatrix(), CColorTransform());
  w.WriteShowFrame();
  w.WriteEndTag();
  w.AssembleMovie();
  const Bytes movie = w.GetOutput();
  swftest::CheckProducedSwf(movie, "text_one_letter_copies");
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("copies.swf"))) << file.GetLog().ToUtf8();
  const auto& list = file.GetRootSprite()->GetFrames()[0]->GetDisplayList();
  ASSERT_EQ(list.size(), 3u);
  std::set<int> ids;
  for (const auto& p : list) {
    auto* edit = DYNAMIC_DOWNCAST(CEditTextCore, file.GetCharacterMap().Lookup(p->GetCharacterId()));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->initialText.GetLength(), 1);
    EXPECT_TRUE(edit->variableName.IsEmpty());  // the variable stays the field's
    ids.insert(p->GetCharacterId());
  }
  EXPECT_EQ(ids.size(), 3u);  // "A", black "a" and red "a"
  for (POSITION pos = t->GetChildren().GetHeadPosition(); pos;) {
    auto* letter = DYNAMIC_DOWNCAST(CCharObj, t->GetChildren().GetNext(pos));
    ASSERT_NE(letter, nullptr);
    EXPECT_GT(letter->GetPlaceInfo().characterId, 0);
  }
  // Two black "a"s share one copy.
  auto* same = MakeText(u"aa").release();
  scene.AddChildTail(same);
  same->SetDynamicText();
  same->AddEffect(new TLetterEffect);
  CSimpleSymbolObj::AdvanceCompileCounters();
  CSwf w2;
  texttest::StartMovie(w2, 6);
  same->UpdateCachedPlacement(&w2);
  ASSERT_TRUE(same->WriteDefinition(&w2, false, 0));
  std::set<int> shared;
  std::vector<double> xs;  // bottom-most (first) letter last
  for (POSITION pos = same->GetChildren().GetHeadPosition(); pos;) {
    auto* letter = DYNAMIC_DOWNCAST(CCharObj, same->GetChildren().GetNext(pos));
    shared.insert(letter->GetPlaceInfo().characterId);
    xs.push_back(letter->GetPlacementMatrix().GetTranslation().x);
  }
  EXPECT_EQ(shared.size(), 1u);
  ASSERT_EQ(xs.size(), 2u);
  ASSERT_EQ(same->letters.size(), 2u);
  // One copy, each placement moved by the distance between the letters.
  EXPECT_NEAR(xs[1], 0, 1e-6);
  EXPECT_NEAR(xs[0] - xs[1], same->letters[1].position.x - same->letters[0].position.x, 1e-6);
  // A caller that needs one character gets the whole field.
  ASSERT_TRUE(same->WriteDefinition(&w2, true, 0));
  EXPECT_GT(same->GetPlaceInfo().characterId, 0);
}

// A field's definition starts at its box's corner; its placement puts that
// corner where the box is laid out, whatever the kind of text.
TEST_F(TextObjectTest, FieldsArePlacedWhereTheirBoxIs) {
  for (const int type : {CTextObj::kStatic, CTextObj::kDynamic, CTextObj::kInput}) {
    CSymbolObj parent;
    auto* t = MakeText(u"Field").release();
    parent.AddChildTail(t);
    t->textType = type;
    t->deviceFonts = type == CTextObj::kStatic;  // a static field uses device fonts
    t->InvalidateLayout();
    const Bytes movie = WritePlacedText(*t, CDoublePoint(1000, 500));
    CSwfFile file;
    ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("field.swf"))) << file.GetLog().ToUtf8();
    const auto& list = file.GetRootSprite()->GetFrames()[0]->GetDisplayList();
    ASSERT_EQ(list.size(), 1u);
    auto* edit = DYNAMIC_DOWNCAST(CEditTextCore, file.GetCharacterMap().Lookup(list.front()->GetCharacterId()));
    ASSERT_NE(edit, nullptr);
    const CDoublePoint at = list.front()->GetMatrix().GetTranslation();
    EXPECT_NEAR(at.x + edit->bounds.left, 1000 + t->bounds.left, 1.0) << type;
    EXPECT_NEAR(at.y + edit->bounds.top, 500 + t->bounds.top, 1.0) << type;
  }
}

// The trees show a text as one node: its expanded state is stored without
// the symbol's refresh, notices or selection clean-up, and its effect list is
// its last child even while letters exist.
class TTreeNotices : public IModelServices {
 public:
  TTreeNotices() { m_old = SetModelServices(this); }
  ~TTreeNotices() override { SetModelServices(m_old); }
  void TreesExpandedChanged(CDorvoObj*) override { ++expandedNotices; }
  int expandedNotices = 0;

 private:
  IModelServices* m_old = nullptr;
};

TEST_F(TextObjectTest, ATextIsOneNodeInTheTrees) {
  TTreeNotices notices;
  CSceneObj scene;
  auto* t = MakeText(u"Ab").release();
  scene.AddChildTail(t);
  auto* effect = new TLetterEffect;
  t->AddEffect(effect);
  t->GetEffectList().SelectChild(effect);
  t->MakeLetterChildren();
  ASSERT_EQ(t->GetLetterChildCount(), 2);
  EXPECT_EQ(t->GetLastChild(), &t->GetEffectList());
  EXPECT_EQ(t->GetFirstChild(), &t->GetEffectList());

  for (const bool recursive : {false, true}) {
    t->Expand(false, recursive);
    EXPECT_FALSE(t->IsExpanded());
    t->SetExpanded(true);
    EXPECT_TRUE(t->IsExpanded());
  }
  t->SetExpanded(false);
  EXPECT_FALSE(t->IsExpanded());
  EXPECT_EQ(notices.expandedNotices, 0);
  // Collapsing a symbol clears the selection inside it; a text keeps it.
  EXPECT_TRUE(t->GetEffectList().IsChildObjectSelected(effect));
}

// Each enclosing timeline with a shape quality reduction lowers the
// quality of a text's glyph shapes once, and the movie's reduction once at
// the top; a reduction of 0 changes nothing.
TEST_F(TextObjectTest, ContainersReduceTheShapeQuality) {
  struct Case {
    double movie, scene, sprite, own, expected;
  };
  const Case cases[] = {
      {0, 0, 0, 100, 100},
      {50, 0, 0, 100, 50},
      {50, 20, 0, 100, 40},
      {50, 20, 50, 100, 20},
      {0, 0, 50, 80, 40},
      {0, 20, 0, 50, 40},
  };
  for (const Case& c : cases) {
    auto* doc = new graphictest::TGraphicDoc();
    doc->shapeReduction = c.movie;
    auto* scene = new CSceneObj(doc);
    doc->AddChildTail(scene);
    scene->SetQualityReduction(1, c.scene);
    auto* sprite = new CSpriteObj(scene);
    scene->AddChildTail(sprite);
    sprite->SetQualityReduction(1, c.sprite);
    auto* t = MakeText(u"Q").release();
    sprite->AddChildTail(t);
    t->SetShapeQuality(c.own);
    EXPECT_DOUBLE_EQ(t->GetEffectiveShapeQuality(), c.expected)
        << c.movie << " " << c.scene << " " << c.sprite << " " << c.own;
    doc->DeleteContents();
    CDorvoObj::DeleteLater(doc);
  }
  CDorvoObj::DeletePendingObjects();
  // Without a document the timelines still count.
  CSceneObj scene;
  scene.SetQualityReduction(1, 25);
  auto* t = MakeText(u"Q").release();
  scene.AddChildTail(t);
  EXPECT_DOUBLE_EQ(t->GetEffectiveShapeQuality(), 75.0);
}

TEST_F(TextObjectTest, LibraryFontsKeepTheirStyle) {
  CLibFontObj item;
  auto* style = new CFontStyleCore;
  style->SetFaceName(CString(u"DejaVu Sans"));
  style->size = 18;
  style->bold = 1;
  style->fontType = 3;
  item.SetStyle(CSmartHandle<CFontStyleCore>(style));
  auto loaded = Load<CLibFontObj>(Store(&item));
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->GetFontStyle().GetPointer(), nullptr);
  EXPECT_TRUE(loaded->GetFontStyle()->IsEqual(*style));
  EXPECT_EQ(loaded->GetFontStyle()->GetFaceName(), CString(u"DejaVu Sans"));
  EXPECT_EQ(loaded->GetFontStyle()->fontType, 3);
  // Equal styles in different entries (faces differing in case) are
  // equivalent; an item without a style only to one sharing its entry.
  CLibFontObj other;
  auto* same = new CFontStyleCore(*style);
  same->SetFaceName(CString(u"dejavu sans"));
  other.SetStyle(CSmartHandle<CFontStyleCore>(same));
  EXPECT_TRUE(item.IsEquivalentTo(&other));
  CLibFontObj empty, empty2;
  EXPECT_FALSE(item.IsEquivalentTo(&empty));
  EXPECT_TRUE(empty.IsEquivalentTo(&empty2));
  auto emptyLoaded = Load<CLibFontObj>(Store(&empty));
  ASSERT_NE(emptyLoaded, nullptr);
  EXPECT_EQ(emptyLoaded->GetFontStyle().GetPointer(), nullptr);
  CQJValue value;
  ASSERT_TRUE(item.GetScriptProperty(CString(u"isFont"), value));
  EXPECT_TRUE(value.ToBoolean());
}

// What the property page shows of the box: pixels times the text's scale,
// an odd width for a centred pixel-aligned field, and setters that divide
// by the scale and leave the box alone while it is 0.
TEST_F(TextObjectTest, BoxValuesFollowTheTextsScale) {
  struct Case {
    const char* name;
    int type;
    BYTE renderMode;
    int alignment;
    int boxTwips;
    double sx, sy;
    double width;
  } cases[] = {
      {"vector static", CTextObj::kStatic, 0, 0, 2028, 1, 1, 101.4},
      {"aligned static rounds", CTextObj::kStatic, 1, 0, 2028, 1, 1, 101},
      {"centred aligned field 101.4 stays odd", CTextObj::kDynamic, 1, 1, 2028, 1, 1, 101},
      {"centred aligned field 100.6 becomes odd", CTextObj::kDynamic, 1, 1, 2012, 1, 1, 101},
      {"centred aligned static is only rounded", CTextObj::kStatic, 1, 1, 2012, 1, 1, 101},
      {"scaled twice", CTextObj::kStatic, 0, 0, 2000, 2, 3, 200},
      {"mirrored counts its size", CTextObj::kStatic, 0, 0, 2000, -0.5, 1, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = MakeText(u"Box");
    t->textType = c.type;
    t->fontRuns[0].fontType = c.renderMode;
    t->paraAlignment[0] = c.alignment;
    t->boxWidth = c.boxTwips;
    CMatrix3 m;
    m = CMatrix3(c.sx, 0, 0, 0, c.sy, 0, 0, 0, 1);
    t->SetMatrix(m);
    EXPECT_NEAR(t->GetBoxWidthScaled(), c.width, 1e-9);
    // Typing the shown width back keeps the box (pixel rounding aside).
    t->SetRightMarginScaled(120 * std::fabs(c.sx));
    EXPECT_EQ(t->boxWidth, 2400);
  }

  auto t = MakeText(u"Indent");
  t->boxWidth = 4000;
  CMatrix3 m;
  m = CMatrix3(2, 0, 0, 0, 1, 0, 0, 0, 1);
  t->SetMatrix(m);
  t->SetSelIndentScaled(20);  // 10 pixels at scale 1
  EXPECT_EQ(t->paraIndent[0], 200);
  EXPECT_NEAR(t->GetSelIndentScaled(), 20, 1e-9);
  t->SetSelIndentScaled(CTextContent::kMixedDouble);  // a mixed panel value sets nothing
  EXPECT_EQ(t->paraIndent[0], 200);

  // A field's height is its own; scaled by the vertical scale.
  auto f = MakeText(u"Field");
  f->textType = CTextObj::kDynamic;
  f->boxHeight = 40;
  CMatrix3 tall;
  tall = CMatrix3(1, 0, 0, 0, 1.5, 0, 0, 0, 1);
  f->SetMatrix(tall);
  EXPECT_NEAR(f->GetBoxHeightScaled(), 60, 1e-9);
  f->SetBoxHeightScaled(90, false);
  EXPECT_EQ(f->boxHeight, 60);

  // A text squashed to nothing takes no value at all.
  auto flat = MakeText(u"Flat");
  flat->boxWidth = 1000;
  flat->boxHeight = 30;
  flat->textType = CTextObj::kDynamic;
  CMatrix3 zero;
  zero = CMatrix3(0, 0, 0, 0, 0, 0, 0, 0, 1);
  flat->SetMatrix(zero);
  flat->SetRightMarginScaled(300);
  flat->SetBoxHeightScaled(300, true);
  flat->SetSelIndentScaled(5);
  EXPECT_EQ(flat->boxWidth, 1000);
  EXPECT_EQ(flat->boxHeight, 30);
  EXPECT_EQ(flat->paraIndent[0], 0);
  EXPECT_EQ(flat->GetBoxWidthScaled(), 0);
}

}  // namespace
