// Movies with static text (DefineFont, DefineText, DefineText2) and with
// dynamic and input text (DefineFont2, DefineEditText): written, checked by
// the outside checker, and read back through our reader into the same
// records.
#include <gtest/gtest.h>

#include <memory>

#include "base/values/matrix3.h"
#include "geometry/font_tags.h"
#include "geometry/shape_records.h"
#include "geometry/text_tags.h"
#include "swf/character_map.h"
#include "swf/control_tags.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "text/glyph_cache.h"
#include "text/swf_font.h"
#include "text/text_content.h"
#include "../swf/swf_test_util.h"
#include "text_test_util.h"

namespace {

using Bytes = std::vector<BYTE>;

// Text content whose SWF version the test chooses: GetObjectSwfVersion returns the `version` given
// here, so one test body can cover several versions. It starts with a single font run of size 24,
// the value that the height check in twips relies on.
class SwfText : public CTextContent {
 public:
  SwfText(const CString& t, int version) : version(version) {
    ResetContent(t);
    fontRuns[0].SetFaceName(u"DejaVu Sans");
    fontRuns[0].size = 24;
  }
  int GetObjectSwfVersion() const override { return version; }
  int version;
};

// Loads the text services before each test and releases them after it. A test's SwfText and
// CSwfFile are locals of its body, so they are gone before TearDown releases the services. Movie
// writes the font tags before the text tag takes its id; with one font this makes the font
// character 1 and the text character 2, the ids the tests look up.
class TextSwfTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadTextServices(); }
  void TearDown() override { ReleaseTextServices(); }

  // A one-frame movie that defines the text's fonts and the text and places
  // it at (200, 150) pixels.
  Bytes Movie(SwfText& text, int version) {
    // Rebuild comes first because the loop below uses each run's `swfFont` without a null check.
    text.Rebuild();
    CSwf w;
    texttest::StartMovie(w, version);
    std::vector<int> fontIds;
    for (CFontStyle& run : text.fontRuns) {
      CSwfFont* font = run.swfFont;
      // A negative id means that the font is not yet in the movie. Runs that share a font
      // therefore write it once, while `fontIds` still gets one entry for each run, repeated ids
      // included.
      if (font->GetCharacterId() < 0) font->WriteFontDefinition(&w, &text, false, 100);
      fontIds.push_back(font->GetCharacterId());
    }
    const int id = w.NewCharacterId();
    if (text.IsEditText()) {
      CEditTextCore edit;
      // An edit field takes one font, that of the first run; the static tag below gets the whole
      // list. A text that is not static is bound to the variable "field", which the dynamic text
      // test reads back.
      text.FillEditText(w, edit, id, fontIds[0], text.IsStaticText() ? CString() : CString(u"field"));
      edit.WriteToSwf(w);
    } else {
      text.WriteTextTag(w, id, fontIds);
    }
    CMatrix3 m;
    // Positions are in twips, 20 to a pixel: 4000 / 20 = 200 and 3000 / 20 = 150.
    m.Translate(CDoublePoint(4000, 3000));
    w.WritePlaceObject(id, &m, nullptr, 0, nullptr, 1, false, nullptr, 0, 0);
    w.WriteShowFrame();
    w.WriteEndTag();
    w.AssembleMovie();
    Bytes movie = w.GetOutput();
    swftest::CheckProducedSwf(movie);
    return movie;
  }

  static CCharacter* Character(CSwfFile& file, WORD id) { return file.GetCharacterMap().Lookup(id); }
};

TEST_F(TextSwfTest, StaticTextReadsBackIntoTheSameRecords) {
  for (int version : {5, 8}) {
    SCOPED_TRACE(version);
    SwfText text(u"Hello, Kovrin\rline two", version);
    text.marginsEnabled = false;
    const Bytes movie = Movie(text, version);
    CSwfFile file;
    ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("static.swf"))) << file.GetLog().ToUtf8();
    auto* font = DYNAMIC_DOWNCAST(CDefineFont, Character(file, 1));
    ASSERT_NE(font, nullptr);
    auto* tag = DYNAMIC_DOWNCAST(CDefineText, Character(file, 2));
    ASSERT_NE(tag, nullptr);
    // Every letter comes back with its glyph and its position.
    std::vector<std::pair<LONG, CPoint>> read;
    // The glyphs of all records go into one flat list in file order, so entry k can be compared
    // with letter k however the lines were split into records.
    for (const CTextRecord* r : tag->GetRecords())
      for (int i = 0; i < r->GetGlyphCount(); ++i) read.emplace_back(r->glyphs.Get()[size_t(i)].glyph, r->GetGlyphPosition(i));
    // This has to stop the test on a mismatch, since the loop below indexes `text.letters` with
    // positions from `read`.
    ASSERT_EQ(read.size(), text.letters.size());
    for (size_t k = 0; k < read.size(); ++k) {
      const STextLetter& l = text.letters[k];
      // The letter's glyph key is translated into an index of the written font, because the tag
      // stores glyph indexes and not characters.
      EXPECT_EQ(read[k].first, text.fontRuns[0].swfFont->GetGlyphIndex(l.glyph->GetCore()->GetKey())) << k;
      // Letters are laid out in floating point while the tag holds whole units, so the expected
      // position is rounded before the comparison.
      EXPECT_EQ(read[k].second, CPoint(ClampRound(l.position.x), ClampRound(l.position.y))) << k;
    }
    // The run's size of 24 comes back in twips: 24 * 20 = 480.
    EXPECT_EQ(tag->GetRecords()[0]->height, 24 * 20);
    EXPECT_EQ(font->GetGlyphCount(), text.fontRuns[0].swfFont->GetGlyphCount());
  }
}

TEST_F(TextSwfTest, TranslucentColourMakesDefineText2) {
  SwfText text(u"Hi there", 6);
  // The word "there" takes indexes 3 to 7 of the 8 characters. Its alpha of 254 is one step below
  // opaque, so the slightest translucency must already select DefineText2.
  text.SetColorInRange(3, 8, CColor(10, 200, 30, 254));
  const Bytes movie = Movie(text, 6);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("text2.swf")));
  auto* tag = DYNAMIC_DOWNCAST(CDefineText2, Character(file, 2));
  ASSERT_NE(tag, nullptr);
  // The colour change after "Hi " forces a new record, hence at least two; the last one must carry
  // the translucent colour with its alpha intact.
  ASSERT_GE(tag->GetRecords().size(), 2u);
  EXPECT_EQ(tag->GetRecords().back()->color, CColor(10, 200, 30, 254));
}

TEST_F(TextSwfTest, DynamicTextWithEmbeddedFont) {
  SwfText text(u"Score: 100", 6);
  text.textType = CTextContent::kDynamic;
  text.embedFlags = 1 | 4;  // capitals, digits and the space and full stop
  text.SetColorInRange(0, 10, CColor(0, 0, 255));
  const Bytes movie = Movie(text, 6);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("dynamic.swf")));
  auto* font = DYNAMIC_DOWNCAST(CDefineFont2, Character(file, 1));
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->HasLayout());
  EXPECT_TRUE(std::is_sorted(font->codeTable.begin(), font->codeTable.end()));
  for (char16_t c : std::u16string(u"S0 .")) EXPECT_NE(std::find(font->codeTable.begin(), font->codeTable.end(), c), font->codeTable.end()) << char(c);
  auto* edit = DYNAMIC_DOWNCAST(CEditTextCore, Character(file, 2));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->initialText, CString(u"Score: 100"));
  EXPECT_EQ(edit->variableName, CString(u"field"));
  // Embedded outlines make the field draw with the font's glyphs, and dynamic, as opposed to
  // input, text makes it read-only. The input test below expects the reverse of both.
  EXPECT_TRUE(edit->flags[CEditTextCore::kUseOutlines]);
  EXPECT_TRUE(edit->flags[CEditTextCore::kReadOnly]);
  EXPECT_TRUE(edit->flags[CEditTextCore::kHasTextColor]);
  EXPECT_EQ(edit->textColor, CColor(0, 0, 255));
  EXPECT_EQ(edit->fontId, 1);
  // The bounds are local to the field; its place on the stage comes from the matrix of the place
  // tag.
  EXPECT_EQ(edit->bounds.left, 0);
}

TEST_F(TextSwfTest, InputTextWithDeviceFontsAndALimit) {
  SwfText text(u"", 8);
  text.textType = CTextContent::kInput;
  text.deviceFonts = true;
  text.charLimit = 10;
  text.password = true;
  const Bytes movie = Movie(text, 8);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("input.swf")));
  auto* font = DYNAMIC_DOWNCAST(CDefineFont2, Character(file, 1));
  ASSERT_NE(font, nullptr);
  // With device fonts the font tag is still written, but it carries only the name, by which the
  // player finds an installed font, and no glyphs.
  EXPECT_EQ(font->GetGlyphCount(), 0);
  EXPECT_EQ(font->fontName, CString(u"DejaVu Sans"));
  auto* edit = DYNAMIC_DOWNCAST(CEditTextCore, Character(file, 2));
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->flags[CEditTextCore::kUseOutlines]);
  EXPECT_FALSE(edit->flags[CEditTextCore::kReadOnly]);
  EXPECT_TRUE(edit->flags[CEditTextCore::kHasMaxLength]);
  EXPECT_EQ(edit->maxLength, 10);
  EXPECT_TRUE(edit->flags[CEditTextCore::kPassword]);
  EXPECT_TRUE(edit->flags[CEditTextCore::kHasText]);
  EXPECT_FALSE(edit->flags[CEditTextCore::kHasTextColor]);  // opaque black
}

// A record holds at most 255 glyphs: a longer line goes on in a new record
// of the same font, size and line.
TEST_F(TextSwfTest, LongLinesContinueInNewRecords) {
  // 300 equal letters fill one record of 255 and leave 300 - 255 = 45 for the next.
  SwfText text(CString(std::u16string(300, u'i').c_str()), 6);
  text.fontRuns[0].size = 8;
  const Bytes movie = Movie(text, 6);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("long.swf")));
  auto* tag = DYNAMIC_DOWNCAST(CDefineText, Character(file, 2));
  ASSERT_NE(tag, nullptr);
  ASSERT_EQ(tag->GetRecords().size(), 2u);
  const CTextRecord& first = *tag->GetRecords()[0];
  const CTextRecord& second = *tag->GetRecords()[1];
  EXPECT_EQ(first.GetGlyphCount(), 255);
  EXPECT_EQ(second.GetGlyphCount(), 45);
  EXPECT_EQ(second.fontId, first.fontId);
  EXPECT_EQ(second.height, first.height);
  EXPECT_EQ(second.y, first.y);
  // The second record goes on where the first stopped.
  EXPECT_GT(second.GetGlyphPosition(0).x, first.GetGlyphPosition(254).x);
}

}  // namespace
