// The caret and selection of a text edited in place, against a layout set
// by hand (so no font decides the answers): the caret's resolution at line
// ends, where it is drawn, the word around it, the selected characters,
// the highlight's bands and which character a point stands for.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "text/text_content.h"
#include "text/text_shaping.h"

namespace {

// "ab cd\nef": two lines, "ab cd " (the break's space ends the first) and
// "ef"; every character 100 twips wide starting at x 0; line 0 spans y
// 0-200, line 1 y 200-400. Word stops at 0, 3 and 6.
class LaidOutText : public CTextContent {
 public:
  LaidOutText() {
    ResetContent(CString(u"ab cd ef"));
    layoutDirty = false;
    lineStarts = {0, 6};
    lineOrigins = {CDoublePoint(0, 200), CDoublePoint(200, 400)};
    for (int i = 0; i < 8; ++i) {
      const double x = (i < 6 ? i : i - 6) * 100.0;
      charPositions.push_back(CDoublePoint(x, x + 100));
    }
    logAttrs.assign(8, kAttrCharStop);
    for (int stop : {0, 3, 6}) logAttrs[size_t(stop)] |= kAttrWordStop;
    bounds = CDoubleRect(-40, -40, 640, 440);
  }
  void Caret(int pos, int atEnd, int line, int anchor = -1) {
    caretPos = pos;
    caretAtLineEnd = atEnd;
    caretLine = line;
    anchorPos = anchor < 0 ? pos : anchor;
    anchorAtLineEnd = anchor < 0 ? atEnd : 0;
    anchorLine = line;
  }
};

TEST(TextCaret, LineEndsResolveAndEndsPastTheTextComeBack) {
  struct Case {
    int pos, atEnd, line;
    bool resolve;
    int wantPos, wantAtEnd, wantLine;
  } cases[] = {
      // After the last character of the wrapped first line: before the
      // first of the next, whose line it now is.
      {5, 1, 0, true, 6, 0, 1},
      // A plain index is left alone.
      {3, 0, 0, true, 3, 0, 0},
      // After the last character of the text: its end.
      {7, 1, 1, true, 8, 0, 1},
      // Past the text (after the text shrank): the last character, flagged.
      {8, 0, 1, false, 7, 1, 1},
      {12, 0, 1, false, 7, 1, 1},
      // Inside the text: unchanged.
      {6, 0, 1, false, 6, 0, 1},
  };
  for (const Case& c : cases) {
    LaidOutText t;
    t.Caret(c.pos, c.atEnd, c.line);
    t.NormalizeCaret(c.resolve);
    EXPECT_EQ(t.caretPos, c.wantPos) << c.pos << " resolve " << c.resolve;
    EXPECT_EQ(t.caretAtLineEnd, c.wantAtEnd) << c.pos;
    EXPECT_EQ(t.caretLine, c.wantLine) << c.pos;
    // The anchor is put in order by its own index the same way.
    EXPECT_EQ(t.anchorPos, c.wantPos) << c.pos;
  }
  // No caret: nothing moves.
  LaidOutText none;
  none.NormalizeCaret(false);
  EXPECT_EQ(none.caretPos, -1);
}

TEST(TextCaret, IsDrawnAtItsCharactersEdgeInTheMiddleOfItsLine) {
  struct Case {
    int pos, atEnd;
    CDoublePoint want;
  } cases[] = {
      {0, 0, {0, 100}},      // before the first character
      {2, 0, {200, 100}},    // before the space
      {5, 1, {600, 100}},    // after the first line's last character
      {6, 0, {0, 300}},      // the second line's start
      {8, 0, {200, 300}},    // the end of the text: after its last character
  };
  for (const Case& c : cases) {
    LaidOutText t;
    t.Caret(c.pos, c.atEnd, 0);
    const CDoublePoint p = t.GetCaretPoint();
    EXPECT_DOUBLE_EQ(p.x, c.want.x) << c.pos;
    EXPECT_DOUBLE_EQ(p.y, c.want.y) << c.pos;
  }
  LaidOutText none;
  EXPECT_DOUBLE_EQ(none.GetCaretPoint().x, 0);
  EXPECT_DOUBLE_EQ(none.GetCaretPoint().y, 0);
}

TEST(TextCaret, WordAroundTheCaretSelectedCharactersAndTheirBands) {
  struct Case {
    int caret;
    std::pair<int, int> word;
  } cases[] = {{0, {0, 3}}, {1, {0, 3}}, {3, {3, 6}}, {4, {3, 6}}, {7, {6, 8}}, {8, {6, 8}}};
  for (const Case& c : cases) {
    LaidOutText t;
    t.Caret(c.caret, 0, 0);
    int s = -1, e = -1;
    t.GetWordRangeAtCaret(s, e);
    EXPECT_EQ(std::make_pair(s, e), c.word) << c.caret;
  }

  LaidOutText t;
  EXPECT_TRUE(t.GetSelectedText().IsEmpty());  // no caret
  t.Caret(7, 0, 1, 1);
  EXPECT_EQ(t.GetSelectedText(), CString(u"b cd e"));
  t.Caret(4, 0, 0);
  EXPECT_TRUE(t.GetSelectedText().IsEmpty());

  // Characters 1-6 of two lines: one band per line, clipped to the box.
  const std::vector<CDoubleRect> bands = t.GetRangeRects(7, 1);
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0], CDoubleRect(100, 0, 600, 200));
  EXPECT_EQ(bands[1], CDoubleRect(0, 200, 100, 400));
  EXPECT_TRUE(t.GetRangeRects(3, 3).empty());
  // A field scrolled by 150 twips shows the band moved left, cut at the box.
  t.scrollX = 150;
  const std::vector<CDoubleRect> scrolled = t.GetRangeRects(0, 2);
  ASSERT_EQ(scrolled.size(), 1u);
  EXPECT_EQ(scrolled[0], CDoubleRect(-40, 0, 50, 200));
}

TEST(TextCaret, APointStandsForTheCharacterNearestIt) {
  struct Case {
    CDoublePoint at;
    int want;
  } cases[] = {
      {{10, 100}, 0},    // the first half of "a"
      {{60, 100}, 1},    // its second half: after it
      {{-500, 100}, 0},  // left of the line
      {{2000, 100}, 5},  // right of the first line: before its break
      {{2000, 300}, 8},  // right of the last line: the text's end
      {{120, 900}, 7},   // below every line: the last line
      {{120, -900}, 1},  // above them: the first
  };
  for (const Case& c : cases) {
    LaidOutText t;
    EXPECT_EQ(t.CharIndexAtPoint(c.at), c.want) << c.at.x << "," << c.at.y;
  }
}

}  // namespace
