// Texts of a foreign SWF file opened as a movie: static texts with a known
// font and edit texts become text objects with the settings their tags
// carry, standing where the file showed them, and export again as texts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../swf/swf_test_util.h"
#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "document/swf_movie_objects.h"
#include "document/swf_text_objects.h"
#include "geometry/font_tags.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_records.h"
#include "geometry/text_tags.h"
#include "model/scene_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "swf/control_tags.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"
#include "text/text_obj.h"
#include "foreign_reexport.h"

namespace swf_text_import_test {

namespace {

using kovrin::test::TempDir;
using swfbytes::ReexportMovie;
using swftest::Bytes;

constexpr char16_t kFace[] = u"DejaVu Sans";

// A tag object as the writer writes it.
template <class T>
Bytes TextTagBytes(const T& tag, int version = 6) {
  CSwf w;
  w.Init(CSwf::kModeExport);
  w.SetSwfVersion(version);
  tag.WriteToSwf(w);
  CSwfBuffer& b = w.GetBuffer(CSwf::kHeader);
  return Bytes(b.Data(), b.Data() + b.GetPosition());
}

Bytes TextTags(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// PlaceObject2 of a character with a matrix (and a name).
Bytes PlaceText(int depth, int id, const CMatrix3& m, const std::string& name = {}) {
  CPlaceObject2 place;
  place.SetDepth(WORD(depth));
  place.SetHasCharacter(true);
  place.SetCharacterId(WORD(id));
  place.SetHasMatrix(true);
  place.SetMatrix(m);
  if (!name.empty()) place.SetName(CString::FromUtf8(name));
  return TextTagBytes(place);
}

Bytes FrameEnd() {
  Bytes out;
  swftest::PutTag(out, 1, {});
  swftest::PutTag(out, 0, {});
  return out;
}

// The installed face with the glyphs of `chars` (and more), as our own
// output defines it.
std::unique_ptr<CDefineFont2> InstalledFont(const char16_t* chars) {
  CDorvoDoc doc;
  EXPECT_TRUE(doc.OnNewDocument());
  CDocObj& movie = *doc.GetDocObj();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, movie.GetChildAt(movie.GetChildren().GetHeadPosition()));
  auto* text = new CTextObj(chars, scene);
  text->SetSelFontName(CString(kFace));
  // A field's font carries its codes, advances and layout.
  text->SetDynamicText();
  text->SetParent(scene);
  scene->AddChildTail(text);
  std::vector<BYTE> swf;
  CString error;
  EXPECT_TRUE(CompileMovieToSwf(movie, CString(u"/tmp/font.swf"), swf, &error)) << error.ToUtf8();
  CSwfFile file;
  EXPECT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"font.swf")));
  for (const auto& [id, character] : file.GetCharacterMap().Characters()) {
    if (auto* font = DYNAMIC_DOWNCAST(CDefineFont2, character)) {
      auto copy = std::make_unique<CDefineFont2>();
      copy->CopyFrom(font);
      copy->SetCharacterId(1);
      return copy;
    }
  }
  ADD_FAILURE() << "no font in the output";
  return nullptr;
}

// One line of a static text in the font: its characters from x on the
// baseline y at a height (twips).
CTextRecord* Line(const CDefineFont2& font, const char16_t* chars, LONG x, LONG y, int height, const CColor& colour) {
  auto* record = new CTextRecord;
  record->fontId = 1;
  record->color = colour;
  record->y = y;
  record->height = WORD(height);
  std::vector<CTextRecord::Entry>& glyphs = record->glyphs.MakeUnique();
  const std::vector<short>& advances = font.advances.Get();
  for (const char16_t* c = chars; *c; ++c) {
    LONG index = 0;
    while (size_t(index) < font.codeTable.size() && font.codeTable[size_t(index)] != *c) ++index;
    glyphs.push_back({index, x});
    if (size_t(index) < advances.size()) x += advances[size_t(index)] * height / 1024;
  }
  return record;
}

std::string WriteSwf(TempDir& dir, const std::string& name, const Bytes& tags) {
  const Bytes movie = swftest::Movie(6, 1, tags);
  kovrin::test::WriteArtifact(".swf", movie, "SwfTextImportTest.input." + name);
  const std::string path = dir.File(name + ".swf");
  kovrin::test::WriteFileText(path, std::string(movie.begin(), movie.end()));
  return path;
}

CSceneObj* OpenedScene(CDorvoDoc& doc, const std::string& path) {
  EXPECT_TRUE(doc.OnNewDocument());
  CString error;
  EXPECT_TRUE(doc.OpenForeignFile(CString::FromUtf8(path), &error)) << error.ToUtf8();
  CDocObj& movie = *doc.GetDocObj();
  return DYNAMIC_DOWNCAST(CSceneObj, movie.GetChildAt(movie.GetChildren().GetTailPosition()));
}

CDorvoObj* OnlyChild(CSymbolObj* parent) {
  if (!parent || parent->GetChildCount() != 1) return nullptr;
  return parent->GetChildAt(parent->GetChildren().GetHeadPosition());
}

// A character of the first frame of a file, where it lands on the stage
// (through the clips that hold it).
struct SPlacedCharacter {
  CCharacter* character = nullptr;
  CMatrix3 matrix;
};

void CollectPlaced(const CFrame& frame, const CCharacterMap& map, const CMatrix3& parent, int nesting,
                   std::vector<SPlacedCharacter>& out) {
  for (const CFrame::Entry& entry : frame.GetDisplayList()) {
    if (!entry || !entry->HasCharacter()) continue;
    CCharacter* character = map.Lookup(entry->GetCharacterId());
    const CMatrix3 m = entry->GetMatrix().Multiply(parent);
    if (auto* sprite = DYNAMIC_DOWNCAST(CDefineSprite, character)) {
      if (nesting < 8 && !sprite->GetFrames().empty() && sprite->GetFrames().front())
        CollectPlaced(*sprite->GetFrames().front(), map, m, nesting + 1, out);
      continue;
    }
    out.push_back({character, m});
  }
}

std::vector<SPlacedCharacter> PlacedInFirstFrame(const CSwfFile& file) {
  std::vector<SPlacedCharacter> out;
  const std::vector<CFrame*>& frames = file.GetRootSprite()->GetFrames();
  if (!frames.empty() && frames.front()) CollectPlaced(*frames.front(), file.GetCharacterMap(), CMatrix3(), 0, out);
  return out;
}

// The re-export of an opened movie, checked and read back.
void Reexport(CDorvoDoc& doc, const std::string& name, CSwfFile& again) {
  ReexportMovie(doc, "/tmp/text_reexport.swf", "SwfTextImportTest." + name, again);
}

CDoubleRect OnStage(const CMatrix3& m, const CDoubleRect& r) { return m.TransformRect(r); }

::testing::AssertionResult NearRect(const CDoubleRect& want, const CDoubleRect& got, double tolerance) {
  if (std::abs(want.left - got.left) <= tolerance && std::abs(want.top - got.top) <= tolerance &&
      std::abs(want.right - got.right) <= tolerance && std::abs(want.bottom - got.bottom) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.left << "," << got.top << ")-(" << got.right << ","
                                       << got.bottom << ") instead of (" << want.left << "," << want.top << ")-("
                                       << want.right << "," << want.bottom << ")";
}

// The font-name rules: a size carried in the name of a pixel font at the
// made-up heights, the part after ":" and a leading "@".
TEST(SwfTextImportTest, FontNamesCarrySizesAndPrefixes) {
  struct SCase {
    const char16_t* name;
    int height;
    const char16_t* face;
    int size;
    int renderMode;
  };
  const SCase cases[] = {
      {u"Word8S", 5120, u"Word", 8, 3},
      {u"Word12", 20480, u"Word", 12, 2},
      {u"Word12S", 20480, u"Word12S", 0, -1},  // "S" counts only at 5120
      {u"Word8", 5120, u"Word8", 0, -1},       // a digit counts only at 20480
      {u"Word8S", 5121, u"Word8S", 0, -1},
      {u"Word8S:extra", 5120, u"Word", 8, 3},  // cut at ":" first
      {u"Arial:1", 240, u"Arial", 0, -1},
      {u"@MS Mincho", 240, u"MS Mincho", 0, -1},
      {u"@Word10S", 5120, u"Word", 10, 3},
      {u"Sans S", 5120, u"Sans S", 0, -1},  // no digits: no size in the name
      {u"Word0S", 5120, u"Word0S", 0, -1},
      {u"Word99999999999S", 5120, u"Word99999999999S", 0, -1},
      {u"", 5120, u"", 0, -1},
      {u"8S", 5120, u"", 8, 3},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8() + " at " + std::to_string(c.height));
    const SImportedFontName parsed = ParseImportedFontName(CString(c.name), c.height);
    EXPECT_EQ(parsed.name, CString(c.face));
    EXPECT_EQ(parsed.size, c.size);
    EXPECT_EQ(parsed.renderMode, c.renderMode);
  }
}

// A static text in an installed font becomes a text object with the
// text's settings; exported again it is a static text whose letters stand
// where the file drew them.
TEST(SwfTextImportTest, StaticTextBecomesTextAtItsPlace) {
  struct SCase {
    const char* name;
    CMatrix3 placement;
    CMatrix3 textMatrix;
    std::vector<std::pair<const char16_t*, CPoint>> lines;  // characters, start (twips)
    const char16_t* text;
    int alignment;  // one line counts as justified
    std::string placedAs;
    const char16_t* objectName;
  };
  CMatrix3 scaled;
  scaled.SetScale(2, 1.5);
  scaled.SetTranslation({1500, 900});
  CMatrix3 moved;
  moved.SetTranslation({1000, 2000});
  CMatrix3 textShift;
  textShift.SetTranslation({200, -300});
  const SCase cases[] = {
      {"one line", moved, CMatrix3(), {{u"Hix", {0, 0}}}, u"Hix", 3, "title", u"title"},
      {"scaled, text matrix moved", scaled, textShift, {{u"Hix", {100, 400}}}, u"Hix", 3, {}, u"Hix"},
      {"two centred lines", moved, CMatrix3(), {{u"HHxH", {0, 0}}, {u"ix", {330, 700}}, {u"Hx", {330, 1400}}},
       u"HHxH\r\nix\r\nHx", 1, {}, u"HHxH__ix__Hx"},
  };
  ScopedServices<> services;
  TempDir dir;
  std::unique_ptr<CDefineFont2> font = InstalledFont(u"Hix");
  ASSERT_TRUE(font);
  const CColor blue(0, 0, 255, 255);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDefineText text;
    text.SetCharacterId(2);
    text.SetMatrix(c.textMatrix);
    for (const auto& [chars, at] : c.lines) text.AddRecord(Line(*font, chars, at.x, at.y, 600, blue));
    const std::string path =
        WriteSwf(dir, c.name, TextTags({TextTagBytes(*font), TextTagBytes(text), PlaceText(1, 2, c.placement, c.placedAs),
                                        FrameEnd()}));
    CDorvoDoc doc;
    auto* object = DYNAMIC_DOWNCAST(CTextObj, OnlyChild(OpenedScene(doc, path)));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->text, CString(c.text));
    EXPECT_EQ(object->GetName(), CString(c.objectName));
    EXPECT_TRUE(object->IsStaticText());
    EXPECT_EQ(object->GetSelFontName(), CString(kFace));
    EXPECT_EQ(object->GetSelFontSize(), 30);
    EXPECT_EQ(object->GetSelColor(), blue);
    EXPECT_EQ(object->GetSelAlignment(), c.alignment);
    EXPECT_EQ(object->orientation, 0);
    EXPECT_FALSE(object->selectable);
    EXPECT_FALSE(object->border);

    CSwfFile original;
    ASSERT_TRUE(original.Open(CString::FromUtf8(path)));
    CSwfFile again;
    Reexport(doc, c.name, again);
    const std::vector<SPlacedCharacter> before = PlacedInFirstFrame(original);
    const std::vector<SPlacedCharacter> after = PlacedInFirstFrame(again);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    auto* want = DYNAMIC_DOWNCAST(CTextCore, before[0].character);
    auto* got = DYNAMIC_DOWNCAST(CTextCore, after[0].character);
    ASSERT_NE(want, nullptr);
    ASSERT_NE(got, nullptr) << "the text went out as something else";
    ASSERT_EQ(got->GetRecords().size(), want->GetRecords().size());
    // The ink of the letters lands where it did (within a pixel).
    EXPECT_TRUE(NearRect(OnStage(want->GetMatrix().Multiply(before[0].matrix), want->GetBounds()),
                         OnStage(got->GetMatrix().Multiply(after[0].matrix), got->GetBounds()), 20));
  }
}


// A static text whose lines have colours of their own keeps each colour
// (the text once took the first line's colour throughout), and exports
// each line in its colour again.
TEST(SwfTextImportTest, StaticTextKeepsTheColourOfEachLine) {
  ScopedServices<> services;
  TempDir dir;
  std::unique_ptr<CDefineFont2> font = InstalledFont(u"Hix");
  ASSERT_TRUE(font);
  const CColor blue(0, 0, 255, 255), red(255, 0, 0, 255);
  CDefineText text;
  text.SetCharacterId(2);
  text.AddRecord(Line(*font, u"Hix", 0, 0, 600, blue));
  text.AddRecord(Line(*font, u"xiH", 0, 700, 600, red));
  CMatrix3 moved;
  moved.SetTranslation({1000, 2000});
  const std::string path =
      WriteSwf(dir, "two colours", TextTags({TextTagBytes(*font), TextTagBytes(text), PlaceText(1, 2, moved), FrameEnd()}));
  CDorvoDoc doc;
  auto* object = DYNAMIC_DOWNCAST(CTextObj, OnlyChild(OpenedScene(doc, path)));
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->text, CString(u"Hix\r\nxiH"));
  EXPECT_EQ(object->GetColorRunAt(0).color, blue);
  EXPECT_EQ(object->GetColorRunAt(2).color, blue);
  EXPECT_EQ(object->GetColorRunAt(5).color, red);
  EXPECT_EQ(object->GetColorRunAt(7).color, red);

  CSwfFile again;
  Reexport(doc, "two colours", again);
  const std::vector<SPlacedCharacter> after = PlacedInFirstFrame(again);
  ASSERT_EQ(after.size(), 1u);
  auto* got = DYNAMIC_DOWNCAST(CTextCore, after[0].character);
  ASSERT_NE(got, nullptr);
  std::vector<CColor> colours;
  for (const CTextRecord* r : got->GetRecords())
    if (r && r->GetGlyphCount() && (colours.empty() || !(colours.back() == r->color))) colours.push_back(r->color);
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0], blue);
  EXPECT_EQ(colours[1], red);
}

// Edit texts become input, dynamic or static text objects with the
// field's settings, and export again as fields whose box stands where the
// file's did.
TEST(SwfTextImportTest, EditTextBecomesFieldWithItsSettings) {
  using F = CEditTextCore;
  struct SCase {
    const char* name;
    std::vector<int> flags;  // set besides has font
    const char* variable;
    BYTE align;
    int expectedType;
    int expectedAlignment;
    BYTE renderMode;  // small text on the font: 1 without variable, input or HTML
    std::string placedAs = {};
  };
  const SCase cases[] = {
      {"input with a variable", {F::kBorder, F::kMultiline, F::kWordWrap, F::kHasMaxLength, F::kHasLayout},
       "score", 1, CTextContent::kInput, CTextContent::kAlignRight, 0},
      {"read-only with a variable", {F::kReadOnly, F::kNoSelect, F::kPassword, F::kHasLayout}, "total", 2,
       CTextContent::kDynamic, CTextContent::kAlignCenter, 0},
      {"read-only without a variable", {F::kReadOnly, F::kHasLayout}, "", 3, CTextContent::kStatic,
       CTextContent::kAlignJustify, 1},
      {"read-only without layout", {F::kReadOnly}, "", 0, CTextContent::kStatic, CTextContent::kAlignLeft, 1},
      // Scripts reach a field by the name the file gives it.
      {"read-only, named where placed", {F::kReadOnly, F::kHasLayout}, "", 0, CTextContent::kDynamic,
       CTextContent::kAlignLeft, 1, "label"},
  };
  ScopedServices<> services;
  TempDir dir;
  std::unique_ptr<CDefineFont2> font = InstalledFont(u"Hix");
  ASSERT_TRUE(font);
  font->smallText = 1;
  const CColor red(200, 0, 0, 255);
  CMatrix3 placement;
  placement.SetScale(1.5, 1);
  placement.SetTranslation({2000, 1000});
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDefineEditText edit;
    edit.SetCharacterId(3);
    edit.bounds = CRect(-40, -40, 2040, 400);
    edit.flags[F::kHasFont] = edit.flags[F::kHasText] = edit.flags[F::kHasTextColor] = true;
    edit.flags[F::kUseOutlines] = true;
    for (int f : c.flags) edit.flags[f] = true;
    edit.fontId = 1;
    edit.fontHeight = 240;
    edit.textColor = red;
    edit.maxLength = 12;
    edit.align = c.align;
    edit.indent = 100;
    edit.leading = 60;
    edit.variableName = CString::FromUtf8(c.variable);
    edit.initialText = u"Hix";
    const std::string path = WriteSwf(
        dir, c.name, TextTags({TextTagBytes(*font), TextTagBytes(edit), PlaceText(1, 3, placement, c.placedAs), FrameEnd()}));
    CDorvoDoc doc;
    auto* object = DYNAMIC_DOWNCAST(CTextObj, OnlyChild(OpenedScene(doc, path)));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->text, CString(u"Hix"));
    EXPECT_EQ(object->GetName(), CString::FromUtf8(c.placedAs));
    EXPECT_EQ(object->textType, c.expectedType);
    EXPECT_EQ(object->variableName, CString::FromUtf8(c.variable));
    EXPECT_EQ(object->border, edit.flags[F::kBorder]);
    EXPECT_EQ(object->selectable, !edit.flags[F::kNoSelect]);
    EXPECT_EQ(object->multiline, edit.flags[F::kMultiline]);
    EXPECT_EQ(object->wordWrap, edit.flags[F::kWordWrap]);
    EXPECT_EQ(object->password, edit.flags[F::kPassword]);
    EXPECT_EQ(object->marginsEnabled, edit.flags[F::kHasLayout]);
    EXPECT_FALSE(object->deviceFonts);
    EXPECT_EQ(object->charLimit, edit.flags[F::kHasMaxLength] ? 12 : 0);
    // The box less the field's gutters of two pixels each side.
    if (object->IsEditTextLayout()) {
      EXPECT_EQ(object->boxWidth, (c.expectedType == CTextContent::kStatic ? 104 : 100) * 20);
    }
    EXPECT_EQ(object->boxHeight, 22);
    EXPECT_EQ(object->GetSelAlignment(), c.expectedAlignment);
    const bool layout = edit.flags[F::kHasLayout];
    EXPECT_EQ(object->GetSelIndent(), layout ? 5 * 20 : 0);
    // Three pixels of leading at 12 pixels is a quarter of the size.
    EXPECT_EQ(object->GetSelLineSpacing(), layout ? 25 : 0);
    EXPECT_EQ(object->GetSelFontName(), CString(kFace));
    EXPECT_EQ(object->GetSelFontSize(), 12);
    EXPECT_EQ(object->GetSelFontType(), c.renderMode);
    EXPECT_EQ(object->GetSelColor(), red);

    CSwfFile original;
    ASSERT_TRUE(original.Open(CString::FromUtf8(path)));
    CSwfFile again;
    Reexport(doc, c.name, again);
    const std::vector<SPlacedCharacter> before = PlacedInFirstFrame(original);
    const std::vector<SPlacedCharacter> after = PlacedInFirstFrame(again);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    const CDoubleRect want = OnStage(before[0].matrix, CDoubleRect(edit.bounds));
    if (c.expectedType == CTextContent::kStatic) {
      // Static text with outlines goes out as a static text, its letters in
      // the field's box.
      auto* text = DYNAMIC_DOWNCAST(CTextCore, after[0].character);
      ASSERT_NE(text, nullptr) << "the text went out as something else";
      const CDoubleRect ink = OnStage(text->GetMatrix().Multiply(after[0].matrix), text->GetBounds());
      EXPECT_GE(ink.left, want.left);
      EXPECT_GE(ink.top, want.top);
      EXPECT_LE(ink.right, want.right);
      EXPECT_LE(ink.bottom, want.bottom);
      continue;
    }
    auto* got = DYNAMIC_DOWNCAST(CEditTextCore, after[0].character);
    ASSERT_NE(got, nullptr) << "the field went out as something else";
    for (int f : {F::kReadOnly, F::kPassword, F::kBorder, F::kHasMaxLength})
      EXPECT_EQ(got->flags[f], edit.flags[f]) << "flag " << f;
    EXPECT_EQ(got->initialText, edit.initialText);
    EXPECT_EQ(got->fontHeight, edit.fontHeight);
    // The box is where the file had it, as large (within a pixel).
    const CDoubleRect box = OnStage(after[0].matrix, CDoubleRect(got->bounds));
    EXPECT_NEAR((box.left + box.right) / 2, (want.left + want.right) / 2, 20);
    EXPECT_NEAR((box.top + box.bottom) / 2, (want.top + want.bottom) / 2, 20);
    EXPECT_NEAR(box.right - box.left, want.right - want.left, 20);
    EXPECT_NEAR(box.bottom - box.top, want.bottom - want.top, 20);
  }
}

// A field's indent is read signed, as players read it: a hanging indent
// stays negative in the text instead of becoming an indent as wide as the
// whole box. The output writes no indent that is not positive.
TEST(SwfTextImportTest, AFieldsHangingIndentIsNoIndentAsWideAsItsBox) {
  using F = CEditTextCore;
  ScopedServices<> services;
  TempDir dir;
  std::unique_ptr<CDefineFont2> font = InstalledFont(u"Hix");
  ASSERT_TRUE(font);
  struct SCase {
    int indentTwips;
    int expected;  // twips in the text
    WORD written;
  };
  for (const SCase& c : {SCase{-200, -200, 0}, SCase{100, 100, 100}, SCase{-32760, -2000, 0}}) {
    SCOPED_TRACE(c.indentTwips);
    CDefineEditText edit;
    edit.SetCharacterId(3);
    edit.bounds = CRect(-40, -40, 2040, 400);
    edit.flags[F::kHasFont] = edit.flags[F::kHasText] = edit.flags[F::kHasLayout] = true;
    edit.flags[F::kUseOutlines] = edit.flags[F::kReadOnly] = true;
    edit.fontId = 1;
    edit.fontHeight = 240;
    edit.indent = WORD(c.indentTwips);
    edit.variableName = u"v";
    edit.initialText = u"Hix";
    const std::string name = "indent " + std::to_string(c.indentTwips);
    const std::string path =
        WriteSwf(dir, name, TextTags({TextTagBytes(*font), TextTagBytes(edit), PlaceText(1, 3, CMatrix3(), ""), FrameEnd()}));
    CDorvoDoc doc;
    auto* object = DYNAMIC_DOWNCAST(CTextObj, OnlyChild(OpenedScene(doc, path)));
    ASSERT_NE(object, nullptr);
    // The box is 100 pixels wide: an indent goes no further either way.
    EXPECT_EQ(object->paraIndent.at(0), c.expected);
    CSwfFile again;
    Reexport(doc, name, again);
    const std::vector<SPlacedCharacter> after = PlacedInFirstFrame(again);
    ASSERT_EQ(after.size(), 1u);
    auto* field = DYNAMIC_DOWNCAST(CEditTextCore, after[0].character);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->indent, c.written);
  }
}

// Whether a static text stays a text: its first record's font must be in
// the file, and be installed unless texts are kept ("Import text as shapes
// if the font doesn't exist" off); otherwise its letters become shapes.
TEST(SwfTextImportTest, StaticTextFontDecidesTextOrShapes) {
  struct SCase {
    const char* name;
    const char16_t* fontName;  // null: a DefineFont without name or codes
    int height;
    bool textAsShape;
    bool fontDefined;
    bool becomesText;
    const char16_t* objectName;
    const char16_t* face;
    int size;
    BYTE renderMode;
  };
  const SCase cases[] = {
      {"installed, shapes asked", kFace, 600, true, true, true, u"Hix", kFace, 30, 0},
      {"not installed, shapes asked", u"No Such Face Kovrin", 600, true, true, false, u"Hix", nullptr, 0, 0},
      {"not installed, kept", u"No Such Face Kovrin", 600, false, true, true, u"Hix", u"No Such Face Kovrin", 30, 0},
      {"size in the name", u"Word8S", 5120, false, true, true, u"Hix", u"Word", 8, 3},
      // A text object takes the name "Text:7" as a script name (no ":").
      {"font without name", nullptr, 600, false, true, true, u"Text_7", nullptr, 30, 0},
      {"font missing", kFace, 600, false, false, false, u"Text:7", nullptr, 0, 0},
  };
  ScopedServices<> services;
  ScopedAppProfile profile;
  TempDir dir;
  std::unique_ptr<CDefineFont2> font = InstalledFont(u"Hix");
  ASSERT_TRUE(font);
  const CColor green(0, 128, 0, 255);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes fontTag;
    if (c.fontName) {
      CDefineFont2 named;
      named.CopyFrom(font.get());
      named.SetCharacterId(1);
      named.fontName = c.fontName;
      fontTag = TextTagBytes(named);
    } else {
      CDefineFont plain;
      plain.SetCharacterId(1);
      for (int i = 0; i < font->GetGlyphCount(); ++i) {
        auto* glyph = new CShapeRecords;
        glyph->CopyRecords(*font->GetGlyph(i));
        plain.AddGlyph(glyph);
      }
      fontTag = TextTagBytes(plain);
    }
    CDefineText text;
    text.SetCharacterId(7);
    text.AddRecord(Line(*font, u"Hix", 0, 0, c.height, green));
    const std::string path = WriteSwf(dir, c.name,
                                      TextTags({c.fontDefined ? fontTag : Bytes(), TextTagBytes(text),
                                                PlaceText(1, 7, CMatrix3()), FrameEnd()}));
    WriteProfileInt(CString(u"InsertSWF"), CString(u"TextAsShape"), c.textAsShape ? 1 : 0);
    CDorvoDoc doc;
    auto* object = DYNAMIC_DOWNCAST(CSymbolObj, OnlyChild(OpenedScene(doc, path)));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetName(), CString(c.objectName));
    auto* made = DYNAMIC_DOWNCAST(CTextObj, object);
    EXPECT_EQ(made != nullptr, c.becomesText);
    if (!made) continue;
    if (c.face) { EXPECT_EQ(made->GetSelFontName(), CString(c.face)); }
    EXPECT_EQ(made->GetSelFontSize(), c.size);
    EXPECT_EQ(made->GetSelFontType(), c.renderMode);
    EXPECT_EQ(made->GetSelColor(), green);
  }
}

// A text converted with its placement applied (a group's frame) stands where
// the same text converted alone and then placed (a timeline) stands.
TEST(SwfTextImportTest, AppliedPlacementMatchesTheTimelineForm) {
  ScopedServices<> services;
  InstallSwfMovieObjectFactory();
  std::unique_ptr<CDefineFont2> font = InstalledFont(u"Hix");
  ASSERT_TRUE(font);
  CDefineText text;
  text.SetCharacterId(2);
  CMatrix3 shift;
  shift.SetTranslation({150, 250});
  text.SetMatrix(shift);
  text.AddRecord(Line(*font, u"Hix", 40, 60, 600, CColor(0, 0, 0, 255)));
  CDefineEditText edit;
  edit.SetCharacterId(3);
  edit.bounds = CRect(100, -40, 2140, 400);
  edit.flags[CEditTextCore::kHasText] = edit.flags[CEditTextCore::kHasFont] = true;
  edit.flags[CEditTextCore::kUseOutlines] = true;
  edit.fontId = 1;
  edit.fontHeight = 240;
  edit.initialText = u"Hix";
  CMatrix3 placement;
  placement.SetScaleRotation(1.5, 0.75, 30, 0);
  placement.SetTranslation({3000, 1200});
  const Bytes movie = swftest::Movie(
      6, 1,
      TextTags({TextTagBytes(*font), TextTagBytes(text), TextTagBytes(edit), PlaceText(1, 2, placement),
                PlaceText(2, 3, placement), FrameEnd()}));
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString(u"placed.swf")));
  const CFrame* frame = file.GetRootSprite()->GetFrames().front();
  ASSERT_EQ(frame->GetDisplayList().size(), 2u);
  for (const CFrame::Entry& place : frame->GetDisplayList()) {
    SCOPED_TRACE(place->GetCharacterId());
    CSymbolObj owner;
    std::unique_ptr<CDorvoObj> applied(
        CreateMovieObject(*place, &owner, file.GetCharacterMap(), true, SSwfImportOptions(), 0));
    std::unique_ptr<CDorvoObj> alone(
        CreateMovieObject(*place, &owner, file.GetCharacterMap(), false, SSwfImportOptions(), 0));
    auto* a = DYNAMIC_DOWNCAST(CTextObj, applied.get());
    auto* b = DYNAMIC_DOWNCAST(CTextObj, alone.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const CMatrix3 timeline = b->GetPlacementMatrix().Multiply(place->GetMatrix());
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a->GetPlacementMatrix()[i], timeline[i], 1e-6) << "term " << i;
  }
}

}  // namespace

}  // namespace swf_text_import_test
