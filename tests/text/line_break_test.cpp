#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/line_break.h"

namespace {

std::vector<int> Actions(const std::u16string& text) {
  std::vector<BYTE> out(text.size(), 99);
  ComputeLineBreakActions(text.c_str(), out.data(), int(text.size()));
  return std::vector<int>(out.begin(), out.end());
}

std::vector<int> Classes(const std::u16string& text) {
  std::vector<BYTE> out(text.size());
  ClassifyLineBreaks(text.c_str(), out.data(), int(text.size()));
  return std::vector<int>(out.begin(), out.end());
}

TEST(LineBreak, TellingRowsOfTheClassTable) {
  EXPECT_EQ(Classes(u"\u0001\t\n\u000B\u000C\r \u0021\"#$%()-5a"),
            (std::vector<int>{kLbCM, kLbBA, kLbLF, kLbCM, kLbBK, kLbCR, kLbSP, kLbEX, kLbQU, kLbAL, kLbPR, kLbPO,
                              kLbOP, kLbCL, kLbHY, kLbNU, kLbAL}));
  EXPECT_EQ(Classes(u"\u00A0\u0E01\u200B\u2014\u20AC\u3000\u3001\u3002\uFEFF"),
            (std::vector<int>{kLbGL, kLbSA, kLbZW, kLbB2, kLbPR, kLbID, kLbCL, kLbCL, kLbGL}));
  // Ideographs and Hangul syllables have no row and count as letters, as
  // does the ambiguous U+FFFD.
  EXPECT_EQ(Classes(u"\u4E00\uAC00\uFFFD"), (std::vector<int>{kLbAL, kLbAL, kLbAL}));
}

TEST(LineBreak, ActionsOfTheUsualCases) {
  struct Case {
    std::u16string text;
    std::vector<int> actions;
  } cases[] = {
      {u"a b", {4, 1, 5}},                 // only after the space
      {u"(a", {4, 5}},                     // never after an opening parenthesis
      {u"\u4E00\u4E01", {4, 5}},          // ideographs pair as letters here
      {u"ab\r\n", {4, 4, 4, 5}},           // CR LF ends the run after the LF
      {u"a\rb", {4, 5, 5}},                // a CR alone ends its run
      {u"a\u2014b", {0, 0, 5}},            // breaks on both sides of an em dash
      {u"a-b", {4, 0, 5}},                 // and after a hyphen before a letter
      {u"5%", {4, 5}},                     // a number keeps its postfix sign
      {u"a \u0E01\u0E02 b", {4, 4, 4, 4, 1, 5}},  // nothing next to complex context
      {u"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Actions(c.text), c.actions) << std::string(c.text.begin(), c.text.end());
}

}  // namespace
