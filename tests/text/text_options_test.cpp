// Text options: setters that ask for a layout only on change, the text-type
// changes that collapse styles and give fields a box, copies, comparisons,
// the size limits of SWF text and hit tests on letters.
#include <gtest/gtest.h>

#include "geometry/shape_record.h"
#include "geometry/shape_records.h"
#include "text/glyph_cache.h"
#include "text/swf_font.h"
#include "text/text_content.h"

namespace {

// Text content in one known style: a single font run at size 40, the figure the scale calculations
// below rely on. The dirty flag is cleared last, so a test sees only the layout requests its own
// calls make.
class OptionsText : public CTextContent {
 public:
  explicit OptionsText(const CString& t) {
    ResetContent(t);
    fontRuns[0].SetFaceName(u"DejaVu Sans");
    fontRuns[0].size = 40;
    ClearLayoutDirty();
  }
};

TEST(TextOptions, SettersAskForALayoutOnlyWhenSomethingChanged) {
  OptionsText t(u"abc");
  t.SetWordWrap(true);  // already on
  EXPECT_FALSE(t.IsLayoutDirty());
  t.SetBorder(true);
  EXPECT_TRUE(t.IsLayoutDirty());
  t.ClearLayoutDirty();
  // The flag was cleared just above, so the request made by SetBorder can't hide one made by these
  // two setters. The orientation is stored even though no layout is asked for.
  t.SetShapeQuality(50);
  t.SetOrientation(2);
  EXPECT_FALSE(t.IsLayoutDirty());
  EXPECT_EQ(t.orientation, 2);
}

TEST(TextOptions, BecomingAFieldCollapsesStylesAndGivesABox) {
  OptionsText t(u"ab\rcd");
  // Bold on the first letter alone splits the single font run in two, and the second paragraph
  // gets its own alignment, so the collapse has both kinds of difference to remove.
  t.SetBoldInRange(0, 1, true);
  t.paraAlignment[1] = 2;
  t.Rebuild();
  ASSERT_EQ(t.fontRuns.size(), 2u);
  t.SetDynamicText();
  EXPECT_EQ(t.fontRuns.size(), 1u);
  EXPECT_EQ(t.paraAlignment[1], t.paraAlignment[0]);
  EXPECT_GT(t.boxWidth, 0);
  // Back to static text: the single style stays.
  t.SetStaticText();
  EXPECT_EQ(t.fontRuns.size(), 1u);
  // The text is static again by now, and the variable name is still kept.
  t.SetVariableName(u"/clip:score");
  EXPECT_FALSE(t.variableName.IsEmpty());
}

TEST(TextOptions, CopiesCompareEqual) {
  OptionsText a(u"copy me");
  a.SetItalicInRange(2, 4, true);
  a.textType = CTextContent::kInput;
  a.charLimit = 7;
  // The copy leaves this flag alone, so b keeps its true. The two still compare equal, so the
  // comparison ignores the flag as well.
  a.selectableInTimeline = false;
  OptionsText b(u"");
  b.CopyContentFrom(a);
  EXPECT_TRUE(b.IsSameTextAs(a));
  EXPECT_TRUE(b.selectableInTimeline);  // not copied
  // The copy brought over a limit of 7; changing that one value is enough to make the texts
  // differ.
  b.SetMaxChars(8);
  EXPECT_FALSE(b.IsSameTextAs(a));
}

TEST(TextOptions, SizesBeyondSwfTextNeedShapes) {
  OptionsText t(u"x");
  EXPECT_FALSE(t.NeedsShapesForSize());
  // SWF stores text height as 16-bit twips: 3276 * 20 = 65520 still fits, 3277 * 20 = 65540
  // exceeds 65535.
  t.fontRuns[0].size = 3277;
  EXPECT_TRUE(t.NeedsShapesForSize());
}

TEST(TextOptions, HitTestsFindTheInkOfLetters) {
  LoadTextServices();
  // An "I" has its stem in the middle of its bounds, so the centre point lies on ink; a hollow
  // letter would not guarantee that.
  OptionsText t(u"I");
  t.Rebuild();
  ASSERT_EQ(t.letters.size(), 1u);
  const STextLetter& l = t.letters[0];
  const CDoubleRect& b = l.glyph->GetCore()->GetBounds();
  // Twips per glyph unit: size 40 is 800 twips, spread over an em of 1024 units, which gives
  // 0.78125.
  const double s = 40 * 20.0 / 1024;
  const CDoublePoint centre(l.position.x + (b.left + b.right) / 2 * s, l.position.y + (b.top + b.bottom) / 2 * s);
  EXPECT_TRUE(t.HitTestLetters(centre));
  // The offset is half the letter's width plus 20 twips, one pixel past the right edge, and still
  // hits. Ten pixels past it misses, so the tolerance lies between the two.
  EXPECT_TRUE(t.HitTestLetters(centre + CDoublePoint((b.right - b.left) / 2 * s + 20, 0)));   // just outside
  EXPECT_FALSE(t.HitTestLetters(centre + CDoublePoint((b.right - b.left) / 2 * s + 200, 0)));
  ReleaseTextServices();
}

// Breaking a text apart gives each letter its outline where the letter is
// drawn, in the letter's colour; spaces have none.
TEST(TextOptions, LetterOutlinesLieOnTheirLetters) {
  LoadTextServices();
  OptionsText t(u"I L");
  // The range covers only the "L" at index 2; the "I" keeps the colour of the first run.
  t.SetColorInRange(2, 3, CColor(200, 10, 10));
  t.Rebuild();
  ASSERT_EQ(t.letters.size(), 3u);
  CShapeRecords outline;
  CColor colour;
  // Index 1 is the space and index 3 is one past the last letter; both are refused.
  EXPECT_FALSE(t.GetLetterOutline(1, outline, colour));
  EXPECT_FALSE(t.GetLetterOutline(3, outline, colour));
  for (size_t k : {size_t(0), size_t(2)}) {
    ASSERT_TRUE(t.GetLetterOutline(k, outline, colour));
    const STextLetter& l = t.letters[k];
    const CDoubleRect& b = l.glyph->GetCore()->GetBounds();
    const double s = 40 * 20.0 / 1024;
    const CDoubleRect box(l.position.x + b.left * s, l.position.y + b.top * s, l.position.x + b.right * s,
                          l.position.y + b.bottom * s);
    // Every point of the outline lies in the letter's box, and the outline
    // reaches its corners' extent.
    CDoubleRect reached(1e9, 1e9, -1e9, -1e9);
    // GetNext moves pos on, and the loop ends when it becomes null.
    for (POSITION pos = outline.GetHeadPosition(); pos;) {
      const CDoublePoint p = outline.GetNext(pos)->GetPoint(0);
      EXPECT_GE(p.x, box.left - 1);
      EXPECT_LE(p.x, box.right + 1);
      EXPECT_GE(p.y, box.top - 1);
      EXPECT_LE(p.y, box.bottom + 1);
      // The box starts inside out, so the first point sets all four sides and later points can
      // only widen it.
      reached = CDoubleRect(std::min(reached.left, p.x), std::min(reached.top, p.y), std::max(reached.right, p.x),
                            std::max(reached.bottom, p.y));
    }
    EXPECT_NEAR(reached.left, box.left, 2);
    EXPECT_NEAR(reached.bottom, box.bottom, 2);
    EXPECT_EQ(colour, k == 2 ? CColor(200, 10, 10) : t.colorRuns[0].color);
  }
  ReleaseTextServices();
}

}  // namespace

namespace {

TEST(TextFonts, AMissingFaceFallsBackAndTheRunKeepsItsName) {
  ClearReplacedFonts();
  OptionsText t(u"abc");
  t.fontRuns[0].SetFaceName(u"No Such Face Here");
  // The font is created twice, so a replacement listed on every call would make the count 2.
  for (int k = 0; k < 2; ++k) t.CreateFontForRun(0, true, true);
  EXPECT_EQ(t.fontRuns[0].GetFaceName(), CString(u"No Such Face Here"));
  ASSERT_EQ(GetReplacedFontCount(), 1);  // reported once
  CString requested, used;
  ASSERT_TRUE(LookupReplacedFont(0, requested, used));
  EXPECT_EQ(requested, CString(u"No Such Face Here"));
  EXPECT_TRUE(IsFontInstalled(used));
  // The glyphs come from the substitute.
  t.Rebuild();
  ASSERT_EQ(t.letters.size(), 3u);
  EXPECT_TRUE(t.letters[0].glyph->GetCore()->HasOutline());
  ClearReplacedFonts();
}

TEST(TextFonts, DeviceFontNamesMapToSystemFaces) {
  // The replaced-font list is the process's: start from an empty one.
  ClearReplacedFonts();
  OptionsText t(u"abc");
  // A device font name is resolved to a system face without counting as a missing font, so the
  // replaced list stays empty.
  t.fontRuns[0].SetFaceName(u"_sans");
  t.CreateFontForRun(0, true, true);
  EXPECT_TRUE(t.deviceFontName);
  EXPECT_TRUE(t.UsesDeviceFonts());
  EXPECT_EQ(GetReplacedFontCount(), 0);
}

TEST(TextFonts, EmbeddedCharacterSets) {
  OptionsText t(u"x");
  EXPECT_TRUE(t.GetEmbedCharactersText().IsEmpty());  // static text embeds its own glyphs only
  t.textType = CTextContent::kDynamic;
  const CString all = t.GetEmbedCharactersText();
  EXPECT_GT(all.GetLength(), 200);
  // The two bits add up to digits and capitals, with the space and full stop included, in
  // ascending character order.
  t.embedFlags = 1 | 4;
  EXPECT_EQ(t.GetEmbedCharactersText(), CString(u" .0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  // With this bit alone, only the characters listed by hand are embedded.
  t.embedFlags = 16;
  t.embedCharacters = u"xyz";
  EXPECT_EQ(t.GetEmbedCharactersText(), CString(u"xyz"));
  t.textType = CTextContent::kInput;
  // A password field shows asterisks in place of its text, so "*" joins the set although nobody
  // listed it.
  t.password = true;
  EXPECT_EQ(t.GetEmbedCharactersText(), CString(u"xyz*"));
}

}  // namespace

namespace {

TEST(TextOptions, VariablesAsTheWrapperSeesThem) {
  OptionsText t(u"x");
  EXPECT_EQ(t.GetWrapperVariablePath(), CString(u"text"));
  // The wrapper looks from one level further down. A bare name gets "..:" and a relative slash
  // path gets "../", while paths starting at the root or at a level stay as they are.
  for (auto [name, seen] : {std::pair<const char16_t*, const char16_t*>{u"score", u"..:score"},
                            {u"/clip:score", u"/clip:score"},
                            {u"_level0.score", u"_level0.score"},
                            {u"clip/inner:v", u"../clip/inner:v"}}) {
    t.variableName = name;
    EXPECT_EQ(t.GetWrapperVariablePath(), CString(seen));
  }
}

}  // namespace
