// Text layout: lines, box sizes, alignment and justification, kerning, the
// edit-field breaking of each SWF version, right-to-left and complex
// scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "text/glyph_cache.h"
#include "text/swf_font.h"
#include "text/text_content.h"

namespace {

class LayoutText : public CTextContent {
 public:
  LayoutText(const CString& t, const char* face = "DejaVu Sans", int size = 20) {
    ResetContent(t);
    fontRuns[0].SetFaceName(face);
    fontRuns[0].size = size;
  }
  int GetObjectSwfVersion() const override { return version; }
  int version = 8;
  void Layout() {
    Rebuild();
    ClearLayoutDirty();
  }
  // x of the letter of character i (the first letter when several).
  double X(int i) const {
    for (const STextLetter& l : letters)
      if (l.charIndex == i) return l.position.x;
    return -1e9;
  }
  double Right(int i) const {
    for (const STextLetter& l : letters)
      if (l.charIndex == i && l.glyph && l.glyph->GetCore())
        return l.position.x + l.glyph->GetCore()->GetBounds().Right() * fontRuns[0].size * 20.0 / 1024;
    return -1e9;
  }
};

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadTextServices(); }
  void TearDown() override { ReleaseTextServices(); }
};

TEST_F(TextLayoutTest, StaticTextOnOneLineSizesItsBox) {
  LayoutText t(u"Hello world");
  t.Layout();
  EXPECT_EQ(t.lineCount, 1);
  EXPECT_EQ(t.letters.size(), 11u);
  EXPECT_FALSE(t.bounds.IsEmpty());
  // The box is centred on the origin and follows the text.
  EXPECT_NEAR(t.bounds.left, -t.bounds.right, 1);
  EXPECT_EQ(t.boxWidth, int(std::lround(t.bounds.Width())));
  EXPECT_LT(t.X(0), t.X(1));
  EXPECT_EQ(t.charPositions.size(), 11u);
  EXPECT_EQ(t.visualOrder.size(), 11u);
  // Letters stand on one baseline below the top of the box.
  EXPECT_GT(t.letters[0].position.y, t.bounds.top);
}

TEST_F(TextLayoutTest, FixedBoxWrapsAtSpaces) {
  LayoutText t(u"aaa bbb ccc");
  t.marginsEnabled = true;
  t.boxWidth = 60 * 20;  // room for one word and a half
  t.Layout();
  EXPECT_EQ(t.lineStarts, (std::vector<int>{0, 4, 8})) << t.lineStarts.size() << " " << t.lineStarts[1];
  EXPECT_EQ(t.lineCount, 3);
  EXPECT_EQ(t.boxLines, 3);
  // The lines start at the left edge (less each first glyph's bearing), one
  // under the other.
  EXPECT_NEAR(t.X(4), t.bounds.left, 40);
  EXPECT_NEAR(t.X(0), t.bounds.left, 40);
  double y0 = 0, y1 = 0;
  for (const STextLetter& l : t.letters) {
    if (l.charIndex == 0) y0 = l.position.y;
    if (l.charIndex == 4) y1 = l.position.y;
  }
  EXPECT_GT(y1, y0);
}

TEST_F(TextLayoutTest, AGlyphWiderThanTheFieldWidensIt) {
  // A first-line indent gives way before the box grows.
  LayoutText t(u"W", "DejaVu Sans", 100);
  t.textType = CTextContent::kDynamic;
  t.boxWidth = 20 * 20;
  t.paraIndent[0] = 200;
  t.Layout();
  EXPECT_EQ(t.lineCount, 1);
  EXPECT_EQ(t.paraIndent[0], 0);
  EXPECT_GT(t.boxWidth, 90 * 20);
}

TEST_F(TextLayoutTest, AlignmentAndJustification) {
  LayoutText left(u"aa bb cc dd ee ff gg");
  left.marginsEnabled = true;
  left.boxWidth = 120 * 20;
  left.Layout();
  ASSERT_GE(left.lineCount, 2);
  LayoutText right(u"aa bb cc dd ee ff gg");
  right.marginsEnabled = true;
  right.boxWidth = 120 * 20;
  right.paraAlignment[0] = CTextContent::kAlignRight;
  right.Layout();
  EXPECT_GT(right.X(0), left.X(0) + 20);
  LayoutText justified(u"aa bb cc dd ee ff gg");
  justified.marginsEnabled = true;
  justified.boxWidth = 120 * 20;
  justified.paraAlignment[0] = CTextContent::kAlignJustify;
  justified.Layout();
  ASSERT_EQ(justified.lineStarts, left.lineStarts);
  // The first line is spread to the box's right edge; the last is not.
  const int lastOfFirst = justified.lineStarts[1] - 2;  // before the break space
  EXPECT_NEAR(justified.Right(lastOfFirst), justified.bounds.right, 25);
  const int lastChar = justified.text.GetLength() - 1;
  EXPECT_NEAR(justified.Right(lastChar), left.Right(lastChar), 1);
}

TEST_F(TextLayoutTest, AutoKernBringsPairsCloser) {
  LayoutText kerned(u"AV");
  kerned.Layout();
  LayoutText plain(u"AV");
  plain.kernRuns[0].autoKern = 0;
  plain.Layout();
  EXPECT_LT(kerned.X(1) - kerned.X(0), plain.X(1) - plain.X(0));
  // Character spacing adds a share of the size.
  LayoutText spaced(u"AV");
  spaced.kernRuns[0].autoKern = 0;
  spaced.kernRuns[0].spacing = 50;
  spaced.Layout();
  EXPECT_NEAR((spaced.X(1) - spaced.X(0)) - (plain.X(1) - plain.X(0)), 50 * 20 * 20 / 100.0, 1);
}

TEST_F(TextLayoutTest, EditTextBreaksLikeThePlayerOfItsVersion) {
  // Three spaces after the first word: SWF 5 ends the line after the first
  // space, SWF 6 drops one space at the break, SWF 8 all of them.
  struct Case {
    int version;
    int secondLine;
  } cases[] = {{5, 5}, {6, 6}, {8, 7}};
  for (const Case& c : cases) {
    LayoutText t(u"aaaa   bbbb");
    t.textType = CTextContent::kDynamic;
    t.boxWidth = 60 * 20;
    t.version = c.version;
    t.Layout();
    ASSERT_GE(t.lineStarts.size(), 2u) << c.version;
    EXPECT_EQ(t.lineStarts[1], c.secondLine) << c.version;
  }
}

TEST_F(TextLayoutTest, RightToLeftTextIsPlacedInVisualOrder) {
  LayoutText hebrew(u"\u05D0\u05D1\u05D2", "DejaVu Sans");
  hebrew.Layout();
  EXPECT_GT(hebrew.X(0), hebrew.X(1));
  EXPECT_GT(hebrew.X(1), hebrew.X(2));
  for (BYTE a : hebrew.logAttrs) EXPECT_GE(a, 32);
  // Latin, then Arabic shown right to left after it.
  LayoutText mixed(u"ab \u0644\u0628", "Noto Sans Arabic");
  mixed.Layout();
  EXPECT_LT(mixed.X(0), mixed.X(1));
  EXPECT_GT(mixed.X(3), mixed.X(4));
  EXPECT_GT(mixed.X(4), mixed.X(1));
}

TEST_F(TextLayoutTest, ComplexScriptsAreShaped) {
  // Devanagari KA with the vowel sign I: one cluster, its glyphs chosen by
  // the shaper (their keys carry glyph indexes).
  LayoutText deva(u"\u0915\u093F", "Noto Sans Devanagari");
  deva.Layout();
  ASSERT_EQ(deva.glyphs.size(), 2u);
  EXPECT_EQ(deva.charToGlyph, (std::vector<int>{0, 0}));
  // Every glyph of the text's last cluster is drawn.
  ASSERT_EQ(deva.letters.size(), 2u);
  for (const STextLetter& l : deva.letters) {
    ASSERT_TRUE(l.glyph && l.glyph->GetCore());
    EXPECT_NE(l.glyph->GetCore()->GetKey() >> 16, 0u);
  }
  // The vowel sign is drawn before the consonant.
  EXPECT_LT(deva.letters[0].position.x, deva.letters[1].position.x + 1);
  // A cluster of several glyphs at the end of a text, and one in a
  // right-to-left run, keeps all of its glyphs.
  struct Case {
    const char16_t* text;
    const char* face;
    size_t glyphs;
  };
  const Case cases[] = {
      {u"\u0E01\u0E34\u0E48", "Noto Sans Thai", 3},
      {u"\u0628\u064E", "DejaVu Sans", 2},
      {u"\u05E9\u05C1\u05B8 x", "DejaVu Sans", 5},
  };
  for (const Case& c : cases) {
    LayoutText t(c.text, c.face);
    t.Layout();
    EXPECT_EQ(t.glyphs.size(), c.glyphs) << CString(c.text).ToUtf8();
    EXPECT_EQ(t.letters.size(), c.glyphs) << CString(c.text).ToUtf8();
  }
}

TEST_F(TextLayoutTest, EmptyTextHasOneLineAndOneCaretPosition) {
  LayoutText t(u"");
  t.Layout();
  EXPECT_EQ(t.lineCount, 1);
  EXPECT_EQ(t.lineOrigins.size(), 1u);
  EXPECT_EQ(t.charPositions.size(), 1u);
  EXPECT_TRUE(t.letters.empty());
}

TEST_F(TextLayoutTest, BoxLinesAndHeightFollowEachOther) {
  LayoutText t(u"x");
  t.textType = CTextContent::kDynamic;
  t.Layout();
  const double one = t.HeightForLines(1), three = t.HeightForLines(3);
  EXPECT_GT(three, 2 * one - 80);
  EXPECT_EQ(t.LinesForHeight(three), 3);
  EXPECT_EQ(t.LinesForHeight(10), 1);
  t.SetBoxLines(3, false);
  EXPECT_EQ(t.boxHeight, int(three / 20));
  t.SetBoxHeight(int(one / 20), false);
  EXPECT_EQ(t.boxLines, 1);
}

TEST_F(TextLayoutTest, VerticalTextStacksDownwards) {
  LayoutText t(u"abc");
  t.orientation = 1;
  t.Layout();
  double y0 = 0, y2 = 0;
  for (const STextLetter& l : t.letters) {
    if (l.charIndex == 0) y0 = l.position.y;
    if (l.charIndex == 2) y2 = l.position.y;
  }
  EXPECT_GT(y2, y0);
  EXPECT_GT(t.bounds.Height(), t.bounds.Width());
}

// Text flowing down in columns (right to left, or left to right) draws
// every letter inside its box: each column stands within the box's width
// and the letters of one column share its middle.
TEST_F(TextLayoutTest, VerticalColumnsStayInsideTheBox) {
  for (int orientation : {1, 3}) {
    SCOPED_TRACE(testing::Message() << "orientation " << orientation);
    LayoutText t(u"Wil\rmo");
    t.orientation = orientation;
    t.Layout();
    ASSERT_EQ(t.lineCount, 2);
    const double s = t.fontRuns[0].size * 20.0 / 1024;
    double firstColumn = 0, secondColumn = 0;
    for (const STextLetter& l : t.letters) {
      const CGlyphCore* core = l.glyph ? l.glyph->GetCore() : nullptr;
      if (!core || !core->HasOutline()) continue;
      const double left = l.position.x + core->GetBounds().Left() * s;
      const double right = l.position.x + core->GetBounds().Right() * s;
      EXPECT_GE(left, t.bounds.left - 20) << "letter " << l.charIndex;
      EXPECT_LE(right, t.bounds.right + 20) << "letter " << l.charIndex;
      const double middle = l.position.x + core->GetAdvance() * s / 2;
      (l.charIndex < 3 ? firstColumn : secondColumn) = middle;
    }
    // The first line is the right column when the lines run right to left.
    if (orientation == 1) EXPECT_GT(firstColumn, secondColumn);
    else EXPECT_LT(firstColumn, secondColumn);
  }
}

}  // namespace

namespace {

TEST_F(TextLayoutTest, BoxHandlesSitOnTheBoxEdges) {
  LayoutText t(u"box handles");
  t.marginsEnabled = true;
  t.boxWidth = 200 * 20;
  t.SetIndentInRange(0, 1, -10);  // a hanging indent: the left margin handle moves
  t.Layout();
  EXPECT_EQ(t.GetBoxHandlePoint(0), CDoublePoint(t.bounds.left, t.bounds.top));
  EXPECT_EQ(t.GetBoxHandlePoint(1), CDoublePoint(t.bounds.left + 200, t.bounds.bottom));
  EXPECT_EQ(t.GetBoxHandlePoint(2).x, t.bounds.left + 4000);
  EXPECT_EQ(t.GetBoxHandlePoint(7), CDoublePoint((t.bounds.left + t.bounds.right) / 2, (t.bounds.top + t.bounds.bottom) / 2));
  CDoublePoint points[3];
  EXPECT_EQ(t.GetBoxHandlePoints(points, 3), 3);
  t.textType = CTextContent::kDynamic;
  t.GetBoxHandlePoints(points, 3);
  EXPECT_EQ(points[1], t.GetBoxHandlePoint(0));  // fields have no left-margin handle
}

}  // namespace
