// The caret and selection of a text edited in place, against a layout set
// by hand (so no font decides the answers): the caret's resolution at line
// ends, where it is drawn, the word around it, the selected characters,
// the highlight's bands and which character a point stands for.
#include <gtest/gtest.h>

#include <string>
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
    bool atLineEnd;
  } cases[] = {
      {{10, 100}, 0, false},    // the first half of "a"
      {{60, 100}, 1, false},    // its second half: after it
      {{-500, 100}, 0, false},  // left of the line
      // Right of the wrapped first line: after its last character, at its
      // end (not the start of the next line).
      {{2000, 100}, 6, true},
      {{2000, 300}, 8, false},  // right of the last line: the text's end
      {{120, 900}, 7, false},   // below every line: the last line
      {{120, -900}, 1, false},  // above them: the first
  };
  for (const Case& c : cases) {
    LaidOutText t;
    bool atLineEnd = !c.atLineEnd;
    EXPECT_EQ(t.CharIndexAtPoint(c.at, &atLineEnd), c.want) << c.at.x << "," << c.at.y;
    EXPECT_EQ(atLineEnd, c.atLineEnd) << c.at.x << "," << c.at.y;
  }
}

// A text laid out by hand: every character 100 twips wide from x 0 on its
// line, lines 200 twips high, `starts` the first character of each line.
void HandLayOut(CTextContent& t, const char16_t* chars, std::vector<int> starts) {
  t.ResetContent(CString(chars));
  t.layoutDirty = false;
  t.lineStarts = starts;
  const int n = t.text.GetLength();
  for (size_t k = 0; k < starts.size(); ++k) {
    t.lineOrigins.push_back(CDoublePoint(200.0 * double(k), 200.0 * double(k + 1)));
    const int end = k + 1 < starts.size() ? starts[k + 1] : n;
    for (int i = starts[k]; i < end; ++i) t.charPositions.push_back(CDoublePoint(100.0 * (i - starts[k]), 100.0 * (i - starts[k] + 1)));
  }
  t.logAttrs.assign(size_t(n), kAttrCharStop);
  t.bounds = CDoubleRect(-40, -40, 1040, 200.0 * double(starts.size()) + 40);
}

TEST(TextCaret, CaretKeysStopAtTheEndsOfWrappedLines) {
  using M = CTextContent;
  // "ab |cd |ef" wrapped after each space; "ab\r\ncd\r\n" broken by pairs
  // and ending in one; "ab\n" ending in a lone break.
  CTextContent wrapped, pairs, lone;
  HandLayOut(wrapped, u"ab cd ef", {0, 3, 6});
  HandLayOut(pairs, u"ab\r\ncd\r\n", {0, 4, 8});
  HandLayOut(lone, u"ab\n", {0, 3});
  struct Case {
    const CTextContent* t;
    int pos;
    bool atEnd;
    M::ECaretMove move;
    int want;
    bool wantAtEnd;
  } cases[] = {
      // End of a wrapped line: after its last character, flagged.
      {&wrapped, 0, false, M::kCaretLineEnd, 3, true},
      {&wrapped, 3, true, M::kCaretLineEnd, 3, true},
      // From there Home goes to the start of that line, not the next.
      {&wrapped, 3, true, M::kCaretLineHome, 0, false},
      {&wrapped, 3, false, M::kCaretLineHome, 3, false},
      // Up and Down keep the x of the line end's edge and stop at the end
      // of a wrapped line when they pass its last character.
      {&wrapped, 3, true, M::kCaretLineDown, 6, true},
      {&wrapped, 6, true, M::kCaretLineUp, 3, true},
      {&wrapped, 6, true, M::kCaretLineDown, 8, false},
      {&wrapped, 8, false, M::kCaretLineUp, 5, false},
      {&wrapped, 0, false, M::kCaretLineDown, 3, false},
      // Up on the first line leaves the caret where it is.
      {&wrapped, 3, true, M::kCaretLineUp, 3, true},
      {&wrapped, 3, true, M::kCaretPageDown, 8, false},
      // Shift+End: the start of the next line (the same place, unflagged).
      {&wrapped, 0, false, M::kCaretNextLineStart, 3, false},
      {&wrapped, 3, true, M::kCaretNextLineStart, 3, false},
      {&wrapped, 6, false, M::kCaretNextLineStart, 8, false},
      // Left and Right go from the place itself.
      {&wrapped, 3, true, M::kCaretCharRight, 4, false},
      {&wrapped, 3, true, M::kCaretCharLeft, 2, false},
      {&wrapped, 1, false, M::kCaretTextEnd, 8, false},
      // A flag where no line wraps means nothing.
      {&pairs, 4, true, M::kCaretLineHome, 4, false},
      // Broken lines end before their break, both characters of a pair;
      // the text's end lies before a final break.
      {&pairs, 0, false, M::kCaretLineEnd, 2, false},
      {&pairs, 0, false, M::kCaretNextLineStart, 4, false},
      {&pairs, 0, false, M::kCaretTextEnd, 6, false},
      {&pairs, 8, false, M::kCaretTextEnd, 6, false},
      {&lone, 0, false, M::kCaretTextEnd, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t->text.ToUtf8() + " from " + std::to_string(c.pos) + (c.atEnd ? "+" : "") + " move " +
                 std::to_string(int(c.move)));
    bool atEnd = !c.wantAtEnd;
    EXPECT_EQ(c.t->CaretTarget(c.pos, c.atEnd, c.move, &atEnd), c.want);
    EXPECT_EQ(atEnd, c.wantAtEnd);
  }
  // The line a flagged place is on, and the wrap points themselves.
  EXPECT_EQ(wrapped.LineOfCaret(3, true), 0);
  EXPECT_EQ(wrapped.LineOfCaret(3, false), 1);
  EXPECT_EQ(pairs.LineOfCaret(4, true), 1);
  EXPECT_TRUE(wrapped.IsWrapPoint(6));
  EXPECT_FALSE(wrapped.IsWrapPoint(8));
  EXPECT_FALSE(pairs.IsWrapPoint(4));
  // Past a broken line's letters a point stands before its break, never
  // between the two characters of its pair.
  bool atEnd = true;
  EXPECT_EQ(pairs.CharIndexAtPoint(CDoublePoint(900, 100), &atEnd), 2);
  EXPECT_FALSE(atEnd);
}

TEST(TextCaret, AParagraphRunsToTheNextOnesStart) {
  CTextContent t;
  HandLayOut(t, u"ab\r\ncd\ref", {0, 4, 7});
  struct Case {
    int pos, start, end;
  } cases[] = {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {4, 4, 7}, {6, 4, 7}, {7, 7, 9}, {9, 7, 9}};
  for (const Case& c : cases) {
    int start = -1, end = -1;
    t.ParagraphAt(c.pos, start, end);
    EXPECT_EQ(start, c.start) << c.pos;
    EXPECT_EQ(end, c.end) << c.pos;
  }
}

}  // namespace
