#include <gtest/gtest.h>

#include <string>

#include "platform/system_fonts.h"
#include "text/text_shaping.h"

namespace {

std::vector<SScriptItem> Items(const std::u16string& text) {
  std::vector<SScriptItem> items;
  EXPECT_TRUE(ItemizeText(text.c_str(), int(text.size()), items));
  return items;
}

TEST(TextShaping, MixedLatinAndArabicMakesTwoItemsInVisualOrder) {
  // "abc " then three Arabic letters.
  const std::u16string text = u"abc \u0627\u0644\u0639";
  const std::vector<SScriptItem> items = Items(text);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FALSE(items[0].IsRightToLeft());
  EXPECT_TRUE(items[1].IsRightToLeft());
  EXPECT_EQ(items[1].start, 4);
  EXPECT_EQ(LayoutItems(items), (std::vector<int>{0, 1}));
  // In a right-to-left paragraph the Latin item is shown after (left of)
  // the Arabic one.
  const std::vector<SScriptItem> rtl = Items(u"\u05D0\u05D1 abc");
  ASSERT_GE(rtl.size(), 2u);
  EXPECT_TRUE(rtl[0].IsRightToLeft());
  EXPECT_EQ(LayoutItems(rtl).back(), 0);
}

TEST(TextShaping, BreakAttributes) {
  const std::u16string text = u"ab cd";
  BYTE attrs[5];
  ASSERT_TRUE(BreakItem(text.c_str(), 0, 5, attrs));
  EXPECT_EQ(attrs[0] & kAttrSoftBreak, 0);
  EXPECT_NE(attrs[2] & kAttrWhiteSpace, 0);
  EXPECT_NE(attrs[3] & kAttrSoftBreak, 0);
  EXPECT_NE(attrs[3] & kAttrWordStop, 0);
  EXPECT_EQ(attrs[4] & kAttrSoftBreak, 0);
  for (BYTE a : attrs) EXPECT_NE(a & kAttrCharStop, 0);
  // A combining accent is no caret stop.
  const std::u16string accent = u"e\u0301x";
  BYTE a2[3];
  ASSERT_TRUE(BreakItem(accent.c_str(), 0, 3, a2));
  EXPECT_EQ(a2[1] & kAttrCharStop, 0);
}

TEST(TextShaping, ComplexScriptTest) {
  EXPECT_FALSE(IsComplexText(u"Hello, world 12", 15, false));
  EXPECT_TRUE(IsComplexText(u"Hello 12", 8, true));
  EXPECT_TRUE(IsComplexText(u"\u05D0", 1, false));
  EXPECT_TRUE(IsComplexText(u"\u0915\u093F", 2, false));
  EXPECT_FALSE(IsComplexText(u"\u65E5\u672C", 2, false));
}

TEST(TextShaping, DevanagariVowelSignIsReorderedByTheShaper) {
  auto font = CSystemFont::MatchCovering(U'\u0915', "Noto Sans Devanagari", false, false);
  ASSERT_TRUE(font);
  // KA followed by the vowel sign I, which is drawn before it.
  const std::u16string text = u"\u0915\u093F";
  std::vector<SScriptItem> items = Items(text);
  ASSERT_EQ(items.size(), 1u);
  SShapedRun run;
  ASSERT_TRUE(ShapeRun(*font, text.c_str(), 2, 0, 2, items[0], run));
  ASSERT_EQ(run.glyphs.size(), 2u);
  EXPECT_NE(run.glyphs[0], font->GetGlyphIndex(U'\u0915'));
  EXPECT_EQ(run.glyphs[1], font->GetGlyphIndex(U'\u0915'));
  // Both characters are one cluster that starts at the first glyph.
  EXPECT_EQ(run.charToGlyph, (std::vector<int>{0, 0}));
}

TEST(TextShaping, ArabicLettersTakeTheirJoiningForms) {
  auto font = CSystemFont::MatchCovering(U'\u0644', "Noto Sans Arabic", false, false);
  ASSERT_TRUE(font);
  // LAM BEH: two joined letters, laid out right to left.
  const std::u16string text = u"\u0644\u0628";
  std::vector<SScriptItem> items = Items(text);
  ASSERT_EQ(items.size(), 1u);
  SShapedRun run;
  ASSERT_TRUE(ShapeRun(*font, text.c_str(), 2, 0, 2, items[0], run));
  ASSERT_EQ(run.glyphs.size(), 2u);
  // Glyphs left to right: BEH (final form) first, then LAM (initial form).
  EXPECT_EQ(run.glyphCluster, (std::vector<int>{1, 0}));
  EXPECT_EQ(run.charToGlyph, (std::vector<int>{1, 0}));
  EXPECT_NE(run.glyphs[1], font->GetGlyphIndex(U'\u0644'));  // not the isolated form
}

TEST(TextShaping, ThaiIsShaped) {
  auto font = CSystemFont::MatchCovering(U'\u0E01', "Noto Sans Thai", false, false);
  ASSERT_TRUE(font);
  const std::u16string text = u"\u0E01\u0E34\u0E48";  // KO KAI, SARA I, MAI EK
  std::vector<SScriptItem> items = Items(text);
  SShapedRun run;
  ASSERT_TRUE(ShapeRun(*font, text.c_str(), 3, 0, 3, items[0], run));
  EXPECT_EQ(run.glyphs.size(), 3u);
  for (UINT g : run.glyphs) EXPECT_NE(g, 0u);
}

TEST(TextShaping, CodePagesOfCharacters) {
  EXPECT_NE(GetCharCodePages(u'A') & kCodePageJapanese, 0u);
  EXPECT_NE(GetCharCodePages(u'\u00E9') & kCodePageLatin1, 0u);
  EXPECT_NE(GetCharCodePages(u'\u3042') & kCodePageJapanese, 0u);
  EXPECT_EQ(GetCharCodePages(u'\u3042') & kCodePageLatin1, 0u);
  EXPECT_EQ(GetStrCodePages(u"a\u00E9", 2) & kCodePageLatin1, DWORD(kCodePageLatin1));
  EXPECT_EQ(GetAnsiCodePages(), DWORD(kCodePageLatin1));
}

}  // namespace
