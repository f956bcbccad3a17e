// Style runs and paragraph formats of text content: the range getters with
// their mixed answers, the carving and merging of the range setters, the
// bookkeeping of insertions and deletions, and the paragraph formats.
#include <gtest/gtest.h>

#include <string>

#include "text/text_content.h"

namespace {

// A text with font runs of the given lengths; run k has size 10 + k.
class RunsText : public CTextContent {
 public:
  explicit RunsText(const CString& t, std::vector<int> runLengths = {}) {
    ResetContent(t);
    if (runLengths.empty()) return;
    fontRuns.clear();
    for (size_t k = 0; k < runLengths.size(); ++k) {
      CFontStyle r;
      r.SetFaceName(u"Face");
      r.size = 10 + int(k);
      r.length = runLengths[k];
      fontRuns.push_back(r);
    }
    layoutDirty = false;
  }
  // "length:size" of each font run.
  std::string Runs() const {
    std::string s;
    for (const CFontStyle& r : fontRuns) s += std::to_string(r.length) + ":" + std::to_string(r.size) + (r.bold ? "b " : " ");
    return s;
  }
  int templateCalls = 0;
};

TEST(TextRuns, RangeGettersAndTheirMixedAnswers) {
  RunsText t(u"abcdefghij", {5, 5});
  EXPECT_EQ(t.GetFontSizeInRange(0, 0), 10);
  EXPECT_EQ(t.GetFontSizeInRange(5, 5), CTextContent::kMixedInt);  // empty range on a boundary
  EXPECT_EQ(t.GetFontSizeInRange(2, 4), 10);
  EXPECT_EQ(t.GetFontSizeInRange(5, 10), 11);
  EXPECT_EQ(t.GetFontSizeInRange(4, 6), CTextContent::kMixedInt);
  EXPECT_EQ(t.GetFontNameInRange(0, 10), CString(u"Face"));
  EXPECT_EQ(t.GetBoldInRange(0, 10), 0);
  t.html = true;
  t.fontRuns[0].bold = 1;
  EXPECT_EQ(t.GetBoldInRange(0, 10), 0);
  t.html = false;
  EXPECT_EQ(t.GetBoldInRange(0, 10), CTextContent::kMixedInt);
  // Colour: (0, 0) is mixed when there are several colour runs.
  t.colorRuns[0].length = 4;
  CColorStyle red;
  red.color = CColor(255, 0, 0);
  red.length = 6;
  t.colorRuns.push_back(red);
  EXPECT_LT(t.GetColorInRange(0, 0).GetValue(), 0);
  EXPECT_EQ(t.GetColorInRange(5, 9), CColor(255, 0, 0));
}

TEST(TextRuns, SettersCarveAndMerge) {
  struct Case {
    std::vector<int> runs;
    int start, end;
    std::string expected;
  } cases[] = {
      {{10}, 3, 6, "3:10 3:30 4:10 "},       // a stretch in the middle of one run
      {{5, 5}, 3, 8, "3:10 5:30 2:11 "},      // across two runs, merged into one
      {{5, 5}, 0, 5, "5:30 5:11 "},           // ends on a boundary: the next run is not split
      {{5, 5}, 0, 10, "10:30 "},
      {{4, 6}, 4, 4, "4:10 6:11 "},           // an empty range changes nothing
  };
  for (const Case& c : cases) {
    RunsText t(u"abcdefghij", c.runs);
    t.SetFontSizeInRange(c.start, c.end, 30);
    EXPECT_EQ(t.Runs(), c.expected) << c.start << ".." << c.end;
  }
  // Equal neighbours merge: bold on "ab" with a(bold) b(plain) gives one run.
  RunsText ab(u"ab", {1, 1});
  ab.fontRuns[1].size = 10;
  ab.fontRuns[0].bold = 1;
  ab.SetBoldInRange(0, 2, true);
  EXPECT_EQ(ab.Runs(), "2:10b ");
  // Runs that still differ in another attribute stay apart: bold over two
  // runs of different sizes keeps both sizes.
  RunsText sizes(u"abcdefghij", {2, 3, 5});
  sizes.SetBoldInRange(0, 10, true);
  EXPECT_EQ(sizes.Runs(), "2:10b 3:11b 5:12b ");
  sizes.SetBoldInRange(1, 4, false);
  EXPECT_EQ(sizes.Runs(), "1:10b 1:10 2:11 1:11b 5:12b ");
}

TEST(TextRuns, SettingWhatIsThereChangesNothing) {
  RunsText t(u"abcdef", {3, 3});
  t.SetFontSizeInRange(0, 3, 10);
  EXPECT_FALSE(t.IsLayoutDirty());
  EXPECT_EQ(t.Runs(), "3:10 3:11 ");
  t.SetFontSizeInRange(0, 6, 11);
  EXPECT_TRUE(t.IsLayoutDirty());
  EXPECT_EQ(t.Runs(), "6:11 ");
  // An empty text changes its one run without asking for a layout.
  RunsText empty(u"");
  empty.layoutDirty = false;
  empty.SetBoldInRange(0, 0, true);
  EXPECT_EQ(empty.fontRuns[0].bold, 1);
  EXPECT_EQ(empty.fontRuns[0].length, 0);
  EXPECT_FALSE(empty.IsLayoutDirty());
}

TEST(TextRuns, SpacingIsRoundedToHundredths) {
  RunsText t(u"abc");
  t.SetCharacterSpacingInRange(0, 3, 1.234);
  EXPECT_EQ(t.kernRuns[0].spacing, 1.23);
  EXPECT_EQ(t.GetCharacterSpacingInRange(0, 3), 1.23);
  t.textType = CTextContent::kDynamic;
  EXPECT_EQ(t.GetEffectiveCharacterSpacingInRange(0, 3), 0.0);
  EXPECT_EQ(t.GetEffectiveAutoKernInRange(0, 3), 0);
}

// Replacing a range keeps the runs of the rest: what comes in takes the
// style before it (after it at a paragraph's start); a line break that
// comes in makes a paragraph with its paragraph's format.
TEST(TextRuns, ReplacingARangeKeepsTheOtherRuns) {
  struct Case {
    const char16_t* name;
    int from, to;
    const char16_t* with;
    const char16_t* text;
    const char* runs;
  } cases[] = {
      {u"typed at the end of the first run", 3, 3, u"X", u"abcXdef", "4:10 3:11 "},
      {u"typed at the start", 0, 0, u"X", u"Xabcdef", "4:10 3:11 "},
      {u"typed at the end", 6, 6, u"XY", u"abcdefXY", "3:10 5:11 "},
      {u"across the runs", 2, 4, u"Z", u"abZef", "3:10 2:11 "},
      {u"the whole second run", 3, 6, u"", u"abc", "3:10 "},
      {u"a line break typed", 1, 1, u"\r", u"a\rbcdef", "4:10 3:11 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8());
    RunsText t(u"abcdef", {3, 3});
    t.ReplaceRange(c.from, c.to, CString(c.with));
    EXPECT_EQ(t.text, CString(c.text));
    EXPECT_EQ(t.Runs(), c.runs);
    EXPECT_EQ(t.paraLineSpacing.size(), t.paragraphStarts.size());
  }
  // Paragraph formats: a break typed into a paragraph copies its format; a
  // break deleted joins two paragraphs, the first keeping its format.
  RunsText p(u"ab\rcd", {3, 2});
  p.RebuildParagraphStarts();
  p.paraAlignment = {CTextContent::kAlignCenter, CTextContent::kAlignRight};
  p.paraIndent = {0, 0};
  p.paraLineSpacing = {0, 0};
  p.ReplaceRange(4, 4, CString(u"\r"));
  EXPECT_EQ(p.text, CString(u"ab\rc\rd"));
  EXPECT_EQ(p.paraAlignment, (std::vector<int>{CTextContent::kAlignCenter, CTextContent::kAlignRight,
                                                CTextContent::kAlignRight}));
  p.ReplaceRange(2, 3, CString());
  EXPECT_EQ(p.text, CString(u"abc\rd"));
  EXPECT_EQ(p.paraAlignment, (std::vector<int>{CTextContent::kAlignCenter, CTextContent::kAlignRight}));
}

TEST(TextRuns, DeletingAndInserting) {
  RunsText t(u"abcdef", {3, 3});
  t.text = u"";
  t.DeleteRunsInRange(0, 6);
  EXPECT_EQ(t.Runs(), "0:11 ");  // one empty run is left
  // Deleting the run between two equal ones merges them.
  RunsText m(u"abcdefghi", {3, 3, 3});
  m.fontRuns[2].size = 10;
  m.DeleteRunsInRange(3, 6);
  EXPECT_EQ(m.Runs(), "6:10 ");
  // Inserting at a paragraph start takes the style of the character after;
  // elsewhere that of the character before.
  RunsText p(u"ab\rcd", {3, 2});
  p.text = u"ab\rXcd";
  p.ExtendRunsForInsertion(3, 4, 0, false);
  EXPECT_EQ(p.Runs(), "3:10 3:11 ");
  p.text = u"abY\rXcd";
  p.ExtendRunsForInsertion(2, 3, 0, false);
  EXPECT_EQ(p.Runs(), "4:10 3:11 ");
}

TEST(TextParagraphs, BreaksAndRanges) {
  struct Case {
    const char16_t* text;
    std::vector<int> starts;
  } cases[] = {
      {u"a\r\nb", {0, 3}}, {u"a\n\rb", {0, 3}}, {u"a\r\rb", {0, 2, 3}}, {u"ab\r", {0, 3}}, {u"", {0}},
  };
  for (const Case& c : cases) {
    RunsText t(c.text);
    EXPECT_EQ(t.paragraphStarts, c.starts);
    EXPECT_EQ(t.paraAlignment.size(), c.starts.size());
    EXPECT_EQ(CountParagraphs(c.text), int(c.starts.size()));
  }
  RunsText t(u"ab\rcd\ref");
  int first = 0, last = 0;
  t.GetParagraphRange(1, 4, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
  t.GetParagraphRange(2, 3, first, last);  // a paragraph starting at the end is not included
  EXPECT_EQ(last, 0);
  t.GetParagraphRange(4, 4, first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 1);
}

TEST(TextParagraphs, FormatsIndentsAndMargins) {
  RunsText t(u"ab\rcd");
  t.SetIndentInRange(0, 1, 10);
  EXPECT_EQ(t.paraIndent[0], 0);  // no box width: no indent
  t.boxWidth = 200 * 20;
  t.SetIndentInRange(0, 1, -10);
  EXPECT_EQ(t.paraIndent[0], -200);
  EXPECT_EQ(t.GetLeftMargin(0), 10.0);
  t.textType = CTextContent::kDynamic;
  EXPECT_EQ(t.GetLeftMargin(0), 0.0);
  t.textType = CTextContent::kStatic;
  EXPECT_EQ(t.GetIndentInRange(0, 5), CTextContent::kMixedIndent);
  EXPECT_EQ(t.GetIndentInRangePixels(0, 5), CTextContent::kMixedDouble);
  t.SetAlignmentInRange(0, 5, 2);
  EXPECT_EQ(t.GetAlignmentInRange(0, 5), 2);
  t.SetAlignmentInRange(0, 5, -1);
  EXPECT_EQ(t.GetAlignmentInRange(0, 5), 2);
  t.SetLineSpacingInRange(3, 4, 50);
  EXPECT_EQ(t.GetLineSpacingInRange(0, 5), CTextContent::kMixedDouble);
  EXPECT_TRUE(t.HasMixedParagraphs());
  // The right margin is at least every paragraph's indent.
  RunsText r(u"x");
  r.boxWidth = 2000 * 20;
  r.SetIndentInRange(0, 1, 60);
  r.SetRightMargin(50);
  EXPECT_EQ(r.boxWidth, 1200);
}

TEST(TextParagraphs, SetTextAndSelectionRanges) {
  RunsText t(u"abc", {1, 2});
  t.SetText(u"one\rtwo");
  EXPECT_EQ(t.Runs(), "7:10 ");
  EXPECT_EQ(t.paraIndent.size(), 2u);
  // No caret: the whole text; an empty selection widens for the getters.
  int s = 0, e = 0;
  t.GetSelRange(s, e, false);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(0, 7));
  t.caretPos = t.anchorPos = 0;
  t.GetSelRange(s, e, false);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(0, 1));
  t.caretPos = t.anchorPos = 2;
  t.GetSelRange(s, e, false);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(1, 2));
  t.caretPos = t.anchorPos = 4;  // the start of the second paragraph
  t.GetSelRange(s, e, false);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(4, 5));
  t.GetSelRange(s, e, true);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(4, 4));
  t.textType = CTextContent::kDynamic;
  t.GetSelRange(s, e, true);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(0, 7));
}

TEST(TextParagraphs, CollapseAndTrim) {
  RunsText t(u"ab\rcd", {2, 3});
  t.paraAlignment[1] = 2;
  t.CollapseToFirstStyle();
  EXPECT_EQ(t.Runs(), "5:10 ");
  EXPECT_EQ(t.paraAlignment[1], 0);
  RunsText trim(u"abc", {2, 5, 4});
  trim.TrimRunsToText();
  EXPECT_EQ(trim.Runs(), "2:10 1:11 ");
}

}  // namespace
