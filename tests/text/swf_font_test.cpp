// SWF fonts: sharing of glyph caches, glyph keys and indexes, and the
// DefineFont and DefineFont2 tags, whose glyph shapes must follow the
// installed font's own outlines.
#include <gtest/gtest.h>

#include <memory>

#include "geometry/font_tags.h"
#include "geometry/shape_records.h"
#include "support/artifacts.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_text_state.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_tag_factory.h"
#include "text/swf_font.h"
#include "text_test_util.h"

namespace {

using Bytes = std::vector<BYTE>;

// Glyph caches outlive the fonts that use them and are shared by key. Freeing them before and
// after each test keeps the cache comparisons independent of test order.
class SwfFontTest : public ::testing::Test {
 protected:
  void SetUp() override { FreeGlyphCaches(); }
  void TearDown() override { FreeGlyphCaches(); }
};

std::unique_ptr<CSwfFont> Font(const char* face, bool edit = false, BYTE mode = 0, int size = 24, bool device = false) {
  return std::make_unique<CSwfFont>(face, size, false, false, false, CString(), device, edit, mode);
}

// Writes the font and returns just the bytes this call appended to the header buffer, which are
// none if the output already holds an identical font. With keep, the caller's writer collects
// several fonts and its own version counts; the version argument is then ignored.
Bytes Write(CSwfFont& font, int version, CSwf* keep = nullptr) {
  CSwf local;
  CSwf& w = keep ? *keep : local;
  if (!keep) {
    w.Init(CSwf::kModeExport);
    w.SetSwfVersion(version);
  }
  const LONG start = w.GetBuffer(CSwf::kHeader).GetPosition();
  font.WriteFontDefinition(&w, nullptr, false, 100);
  CSwfBuffer& b = w.GetBuffer(CSwf::kHeader);
  // Copies the bytes, because the local writer and its buffer end with this function.
  Bytes out(b.Data() + start, b.Data() + b.GetPosition());
  kovrin::test::WriteArtifact(".tag", out);
  return out;
}

// Parses a tag and passes ownership of the font to the caller. A tag of another type is deleted
// here and gives null, so tests check the result before using it.
std::unique_ptr<CFontCore> ReadBack(const Bytes& tag, int version) {
  CSwfArchive ar(nullptr, CString(), tag.data(), tag.size());
  ar.SetSwfVersion(version);
  CTag* read = ReadSwfTag(ar, nullptr, -1);
  auto* font = DYNAMIC_DOWNCAST(CFontCore, read);
  if (!font) delete read;
  return std::unique_ptr<CFontCore>(font);
}

// Finds the flags byte of a DefineFont2 tag. The header takes 2 bytes, or 6 when the low six bits
// are all set and a long length follows; the character id takes 2 more. The flags are thus at
// offset 4 or 8.
BYTE Flags(const Bytes& tag) { return tag[((tag[0] & 0x3F) == 0x3F ? 6 : 2) + 2]; }

TEST_F(SwfFontTest, RenderModesAndCacheSharing) {
  auto mode5 = Font("DejaVu Sans", false, 5);
  EXPECT_EQ(mode5->GetRenderMode(), 5);
  // A font in mode 5 draws on a cache of mode 0, so the two modes need not agree. A device font
  // drops the mode altogether, as the next check shows.
  EXPECT_EQ(mode5->GetGlyphCache()->GetRenderMode(), 0);
  EXPECT_EQ(Font("DejaVu Sans", false, 5, 24, true)->GetRenderMode(), 0);
  // Vector fonts of any size share the cache made at 1024.
  auto a = Font("DejaVu Sans", false, 0, 12), b = Font("DejaVu Sans", false, 0, 30);
  EXPECT_EQ(a->GetGlyphCache(), b->GetGlyphCache());
  EXPECT_EQ(a->GetGlyphCache()->GetSize(), 1024);
  // A style letter in the key is a capital when its flag is set. The size appears only where the
  // outlines depend on it: size 12 is left out for a vector cache but kept for a pixel or device
  // cache, followed by a letter.
  EXPECT_EQ(MakeGlyphCacheKey(u"Arial", false, false, false, false, 0, 12), CString(u"Arialvbi"));
  EXPECT_EQ(MakeGlyphCacheKey(u"Arial", false, true, false, false, 3, 12), CString(u"ArialvBi12S"));
  EXPECT_EQ(MakeGlyphCacheKey(u"Arial", false, false, true, true, 0, 12), CString(u"ArialvbI12D"));
  auto pixel = Font("DejaVu Sans", false, 2, 12);
  EXPECT_NE(pixel->GetGlyphCache(), a->GetGlyphCache());
  EXPECT_EQ(pixel->GetFontName(), CString(u"DejaVu Sans12"));
  EXPECT_EQ(Font("DejaVu Sans", false, 3, 12)->GetFontName(), CString(u"DejaVu Sans12S"));
}

TEST_F(SwfFontTest, AddingCharactersAndComparing) {
  auto font = Font("DejaVu Sans");
  EXPECT_FALSE(font->AddCharacters(CString(), true, nullptr, false, false));
  EXPECT_TRUE(font->AddCharacters(u"A", true, nullptr, false, false));
  // With false as second argument nothing is added: B stays missing and the count remains 1.
  EXPECT_TRUE(font->AddCharacters(u"AB", false, nullptr, false, false));
  EXPECT_EQ(font->GetGlyphCount(), 1);
  EXPECT_TRUE(font->AddCharacters(u"BC", true, nullptr, false, false));
  EXPECT_EQ(font->GetGlyphCount(), 3);
  // The font holds C, which the string does not use.
  EXPECT_TRUE(font->AddCharacters(u"AB", true, nullptr, false, true));
  EXPECT_FALSE(font->AddCharacters(u"CBA", true, nullptr, false, true));
  // Control characters get no glyph.
  EXPECT_FALSE(font->AddCharacters(u"\t\r\u0001", true, nullptr, false, false));
  EXPECT_EQ(font->GetGlyphCount(), 3);
  // Before a font is written, indexes follow the order of adding: A is 0, B is 1 and C is 2.
  EXPECT_EQ(font->GetGlyphIndex(u'B'), 1);
  EXPECT_EQ(font->GetGlyphIndex(u'Z'), -1);
  ASSERT_NE(font->GetGlyph(2), nullptr);
  EXPECT_EQ(font->GetGlyph(3), nullptr);
  // Merging takes the other font's glyphs that are missing.
  auto other = Font("DejaVu Sans");
  other->AddCharacters(u"CD", true, nullptr, false, false);
  EXPECT_TRUE(font->MergeGlyphs(*other, true, false));
  EXPECT_EQ(font->GetGlyphIndex(u'D'), 3);
  // C was already present, so just D is appended, as glyph 3. Both fonts now point to the same
  // core; merging does not copy the outline.
  EXPECT_EQ(font->GetGlyph(3)->GetCore(), other->GetGlyph(1)->GetCore());
}

TEST_F(SwfFontTest, NamesAreNumberedPerOutput) {
  CSwf w;
  w.Init(CSwf::kModeExport);
  w.SetSwfVersion(6);
  auto f1 = Font("DejaVu Sans", true), f2 = Font("DejaVu Sans", true), f3 = Font("DejaVu Sans", true);
  auto device = Font("DejaVu Sans", true, 0, 24, true);
  // The three fonts hold different letters on purpose. Identical ones would be written once and
  // would never reach the numbered names.
  f1->AddCharacters(u"a", true, nullptr, false, false);
  f2->AddCharacters(u"b", true, nullptr, false, false);
  f3->AddCharacters(u"c", true, nullptr, false, false);
  auto nameOf = [](const Bytes& tag) {
    // After the header come the id (2 bytes), the flags and the language code, so the length byte
    // of the name is 4 bytes further on.
    const size_t at = ((tag[0] & 0x3F) == 0x3F ? 6 : 2) + 4;
    return std::string(tag.begin() + long(at) + 1, tag.begin() + long(at) + 1 + tag[at]);
  };
  EXPECT_EQ(nameOf(Write(*f1, 6, &w)), "DejaVu Sans");
  EXPECT_EQ(nameOf(Write(*f2, 6, &w)), "DejaVu Sans:1");
  EXPECT_EQ(nameOf(Write(*f3, 6, &w)), "DejaVu Sans:2");
  // A device font keeps the plain name even though the output already uses it, since a player
  // looks it up by that name.
  EXPECT_EQ(nameOf(Write(*device, 6, &w)), "DejaVu Sans");
}

TEST_F(SwfFontTest, AnIdenticalFontOfTheOutputIsWrittenOnce) {
  CSwf w;
  w.Init(CSwf::kModeExport);
  w.SetSwfVersion(6);
  auto a = Font("DejaVu Sans"), b = Font("DejaVu Sans");
  a->AddCharacters(u"xy", true, nullptr, false, false);
  b->AddCharacters(u"xy", true, nullptr, false, false);
  Write(*a, 6, &w);
  const LONG after = w.GetBuffer(CSwf::kHeader).GetPosition();
  Write(*b, 6, &w);
  // The second font takes over the id of the first, and the unchanged buffer position shows that
  // no bytes were added.
  EXPECT_EQ(b->GetCharacterId(), a->GetCharacterId());
  EXPECT_EQ(w.GetBuffer(CSwf::kHeader).GetPosition(), after);
}

TEST_F(SwfFontTest, EditTextFontsListTheirCodesInOrder) {
  auto font = Font("DejaVu Sans", true);
  font->AddCharacters(u"ba", true, nullptr, false, false);
  auto read = ReadBack(Write(*font, 6), 6);
  auto* font2 = DYNAMIC_DOWNCAST(CDefineFont2, read.get());
  ASSERT_NE(font2, nullptr);
  EXPECT_EQ(font2->codeTable, (std::vector<WORD>{u'a', u'b'}));
  // Writing also reorders the font itself: b was added first and had index 0, but a holds it now.
  // Glyph indexes taken before the write are no longer valid after it.
  EXPECT_EQ(font->GetGlyphIndex(u'a'), 0);
  EXPECT_EQ(font->GetGlyph(0)->GetCore()->GetKey(), DWORD(u'a'));
  // Edit text carries the layout: advances of the glyphs in font units.
  auto face = CSystemFont::Match("DejaVu Sans", false, false);
  int ax = 0, ay = 0;
  face->GetAdvances(face->GetGlyphIndex(u'a'), ax, ay);
  ASSERT_EQ(font2->advances.Get().size(), 2u);
  // Advances are scaled from the 2048 unit em to 1024 and rounded, halves away from zero: 1255
  // gives 627.5 and is stored as 628.
  EXPECT_EQ(font2->advances.Get()[0], short(std::lround(ax * 1024.0 / 2048)));
  EXPECT_GT(font2->ascent, 0);
}

TEST_F(SwfFontTest, FlagsFollowVersionAndRenderMode) {
  auto latin = Font("DejaVu Sans", true);
  latin->AddCharacters(u"Az\u00E9", true, nullptr, false, false);
  const BYTE v5 = Flags(Write(*latin, 5));
  // In DefineFont2, 0x10 marks ANSI text and 0x04 wide character codes. Version 5 gets the first
  // without the second for Latin letters.
  EXPECT_EQ(v5 & 0x10, 0x10);
  EXPECT_EQ(v5 & 0x04, 0);
  auto aligned = Font("DejaVu Sans", true, 1);
  aligned->AddCharacters(u"Az", true, nullptr, false, false);
  const BYTE v7 = Flags(Write(*aligned, 7));
  // 0x24 combines the wide codes with the small text flag 0x20. Version 7 sets wide codes even for
  // plain letters, and the ANSI flag goes.
  EXPECT_EQ(v7 & 0x24, 0x24);
  EXPECT_EQ(v7 & 0x10, 0);
}

TEST_F(SwfFontTest, StaticFontIsDefineFontAndIsReusedPerVersion) {
  auto font = Font("DejaVu Sans");
  font->AddCharacters(u"Hi", true, nullptr, false, false);
  const Bytes first = Write(*font, 6);
  // The upper ten bits of the first word are the tag code, the lower six the length. Code 10 is
  // DefineFont.
  EXPECT_EQ((first[0] | (first[1] << 8)) >> 6, 10);
  ASSERT_TRUE(font->HasAttachedData());
  // Written again for the same version: the kept tag with the new id.
  CSwf w;
  w.Init(CSwf::kModeExport);
  w.SetSwfVersion(6);
  // Uses up id 1, so the font must get 2 this time. Without this, a kept tag that still carried
  // its old id would pass.
  w.NewCharacterId();
  const Bytes again = Write(*font, 6, &w);
  EXPECT_EQ(font->GetCharacterId(), 2);
  ASSERT_EQ(again.size(), first.size());
  const long body = (first[0] & 0x3F) == 0x3F ? 8 : 4;  // header and id
  EXPECT_TRUE(std::equal(again.begin() + body, again.end(), first.begin() + body));
  auto read = ReadBack(again, 6);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetCharacterId(), 2);
  EXPECT_EQ(read->GetGlyphCount(), 2);
}

// The glyph shapes of the written font against the font's own outlines.
void ExpectGlyphsFollowTheFont(const char* face, const std::u16string& text) {
  // An edit font is used because its tag has a code table, which leads from each glyph index back
  // to the character whose outline it must match.
  auto font = Font(face, true);
  font->AddCharacters(CString(text), true, nullptr, false, false);
  auto read = ReadBack(Write(*font, 8), 8);
  auto* font2 = DYNAMIC_DOWNCAST(CDefineFont2, read.get());
  ASSERT_NE(font2, nullptr);
  auto system = CSystemFont::Match(face, false, false);
  const double scale = 1024.0 / system->GetMetrics().emSquare;
  // Holds only for a text without repeated characters, since a character gets one glyph however
  // often it occurs.
  ASSERT_EQ(font2->GetGlyphCount(), int(text.size()));
  for (int i = 0; i < font2->GetGlyphCount(); ++i) {
    const char16_t c = char16_t(font2->codeTable[size_t(i)]);
    SGlyphOutlineData data;
    ASSERT_TRUE(system->LoadOutline(system->GetGlyphIndex(c), data));
    double worst = 0;
    texttest::SampleGlyph(data, [&](double x, double y) {
      worst = std::max(worst, texttest::DistanceToOutline(*font2->GetGlyph(i), CDoublePoint(x * scale, -y * scale), 1.0));
    });
    // Whole font units in the tag, a quarter unit of curve approximation.
    EXPECT_LT(worst, 1.3) << face << " " << char(c);
  }
}

TEST_F(SwfFontTest, TrueTypeGlyphShapesFollowTheFont) { ExpectGlyphsFollowTheFont("DejaVu Sans", u"aBgQ&%8@"); }

TEST_F(SwfFontTest, CffGlyphShapesFollowTheFont) { ExpectGlyphsFollowTheFont("FreeSans", u"aBgQ&%8@"); }

TEST_F(SwfFontTest, LargeFontsChangeToWideOffsets) {
  auto font = Font("Droid Sans Fallback");
  std::u16string text;
  // Counts down 400 characters, from 0x9F8D to 0x9DFE, so they are added in descending order.
  for (char16_t c = 0x9F8D; c > 0x9F8D - 400; --c) text += c;
  font->AddCharacters(CString(text), true, nullptr, false, false);
  ASSERT_EQ(font->GetGlyphCount(), 400);
  const Bytes tag = Write(*font, 6);
  // Though not an edit font, it is written as DefineFont2, code 48. DefineFont has 16 bit glyph
  // offsets, which end at 65535; the flag 0x08 checked next selects 32 bit ones.
  EXPECT_EQ((tag[0] | (tag[1] << 8)) >> 6, 48);
  EXPECT_EQ(Flags(tag) & 0x08, 0x08);
  auto read = ReadBack(tag, 6);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetGlyphCount(), 400);
}

}  // namespace
