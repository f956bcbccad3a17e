/*
 * Covers the program's texts from parsing to display: reading string tables and reporting their
 * bad lines, looking texts up by id, filling in their inserts, and splitting command texts into
 * prompt and tooltip. Language files lay their strings over the built-in English ones, and an id
 * they lack falls back to English. That overlay is shared state, so tests that load one reset it
 * before they end.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/artifacts.h"

namespace {

// Lets the expected texts in the insert table be plain char strings.
std::string ResourceUtf8(const CString& s) { return s.ToUtf8(); }

TEST(ResourcesTest, BuiltInEnglishTableIsClean) {
  EXPECT_EQ(CheckBuiltInStrings(), std::vector<std::string>());
  EXPECT_EQ(LoadString(6198), u"You cannot paste data from a later build of this program.");
  EXPECT_EQ(LoadString(7817), u"an unknown build of Dorvo");
  EXPECT_TRUE(LoadString(6208).view().starts_with(u"File \"%1\"\nwas saved with %2\n"));
  // An unknown id loads as an empty string, so only HasString can tell it from a text that is
  // really empty.
  EXPECT_FALSE(HasString(1));
  EXPECT_EQ(LoadString(1), u"");
}

TEST(ResourcesTest, MessageInsertTable) {
  // Inserts are numbered from 1 and may repeat or change order. A number takes in a second digit,
  // so %10 is the tenth argument and not the first followed by a zero. A printf-style format may
  // stand between exclamation marks: 12.12s both pads and cuts to 12 characters. If the closing
  // mark is missing, as in %1!d, the insert is filled plainly and the rest stays as text.
  struct Case {
    CString got;
    const char* expected;
  } cases[] = {
      {FormatString(u"Frame %1!d!", 3), "Frame 3"},
      {FormatString(u"%1_Copy_%2!d!", u"Shape", 2), "Shape_Copy_2"},
      {FormatString(u"Dorvo %1Qal%2", u"", u"4"), "Dorvo Qal4"},
      {FormatString(u"%2 before %1", u"one", u"two"), "two before one"},
      {FormatString(u"%1 %1!x! %1!08X! %1!u!", -1), "-1 ffffffff FFFFFFFF 4294967295"},
      {FormatString(u"%1!.2f! %2!g! %3!5.1f!|", 3.14159, 0.5, 2.0), "3.14 0.5   2.0|"},
      {FormatString(u"%1!12.12s!|%2!6u!|%3!-4s!|", u"abcdefghijklmnop", 42u, u"ab"), "abcdefghijkl|    42|ab  |"},
      {FormatString(u"%1!ls! %1!S! %1!s!", CString(u"text")), "text text text"},
      {FormatString(u"100%% of %1%n", u"it"), "100% of it\r\n"},
      {FormatString(u"Stop here%0 not this", 1), "Stop here"},
      {FormatString(u"A%.B%!C% D", 1), "A.B!C D"},
      {FormatString(u"%1", 7), "7"},
      {FormatString(u"%1", 2.5), "2.5"},
      {FormatString(u"%10 and %1", u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"ten"), "ten and a"},
      // Inserted text is taken as it is.
      {FormatString(u"<%1>", u"%2 and %%"), "<%2 and %%>"},
      // Without its argument, or with an unreadable conversion, an insert stays as written.
      {FormatString(u"%1 and %2!d!", u"x"), "x and %2!d!"},
      {FormatString(u"%1!q!", 1), "%1!q!"},
      {FormatString(u"%1!d", 5), "5!d"},
      {FormatString(u"50%", 1), "50%"},
      {FormatString(u"%z", 1), "%z"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResourceUtf8(c.got), c.expected);
}

TEST(ResourcesTest, FormatsStringsById) {
  // The second insert is itself a text loaded by id, so one table entry completes another.
  CString text = FormatString(6208, u"/tmp/a.qmv", LoadString(7817), u"Kovrin 4.0.0", u"https://example.org/");
  EXPECT_TRUE(text.view().starts_with(u"File \"/tmp/a.qmv\"\nwas saved with an unknown build of Dorvo\n"));
  EXPECT_TRUE(text.view().ends_with(u"go to https://example.org/"));
}

TEST(ResourcesTest, ParsesTablesAndReportsBadLines) {
  std::vector<std::string> errors;
  auto entries = ParseStringTable(
      "\xEF\xBB\xBF# comment\r\n"
      "\n"
      "10\t\"plain\"\r\n"
      "11  \"esc \\\"q\\\" \\\\ \\t\\n\\x41\\u00e9\\U0001F600 caf\xC3\xA9 \"\n"
      "12\tno quotes\n"
      "13\t\"open\n"
      "14\t\"bad \\q\"\n"
      "15\t\"x\" extra\n"
      "abc\t\"no id\"\n"
      "10\t\"again\"\n"
      "99999999999\t\"too big\"\n"
      "16\t\"\"\n",
      &errors);
  // Only ids 10, 11 and 16 survive; each of the seven bad lines costs itself and nothing after it.
  // For the repeated id 10 the first text stands.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].id, 10u);
  EXPECT_EQ(entries[0].text, u"plain");
  EXPECT_EQ(entries[1].text, u"esc \"q\" \\ \t\nA\u00e9\U0001F600 caf\u00e9 ");
  EXPECT_EQ(entries[2].id, 16u);
  EXPECT_EQ(entries[2].text, u"");
  ASSERT_EQ(errors.size(), 7u);
  EXPECT_EQ(errors[0], "strings:5: the text must be in double quotes");
  EXPECT_EQ(errors[5], "strings:10: id 10 already given at strings:3");
}

TEST(ResourcesTest, LanguageFileOverridesAndFallsBackToEnglish) {
  kovrin::test::TempDir dir;
  {
    // The scope closes the stream, so the text is on disk before the folder is loaded.
    std::ofstream f(dir.File("model.txt"));
    f << "6198\t\"Sie k\\u00f6nnen das nicht einf\\u00fcgen.\"\n"
      << "bad line\n";
  }
  std::vector<std::string> errors;
  // One bad line does not fail the load: it is reported with its file and line, and the good entry
  // still takes effect.
  ASSERT_TRUE(LoadLanguageStrings(dir.path(), &errors));
  EXPECT_EQ(errors, std::vector<std::string>{"model.txt:2: expected an id, a tab and the text"});
  EXPECT_EQ(LoadString(6198), u"Sie k\u00f6nnen das nicht einf\u00fcgen.");
  EXPECT_EQ(LoadString(7817), u"an unknown build of Dorvo");
  // A load that fails leaves the strings of the earlier one in place.
  EXPECT_FALSE(LoadLanguageStrings(dir.File("missing.txt"), &errors));
  EXPECT_EQ(LoadString(6198), u"Sie k\u00f6nnen das nicht einf\u00fcgen.");
  ResetLanguageStrings();
  EXPECT_EQ(LoadString(6198), u"You cannot paste data from a later build of this program.");
}

// A file of nothing but bad lines is read only until it has shown it is
// unusable: its problems are not kept line for line.
TEST(ResourcesTest, AFileOfBadLinesStopsAfterItsFirstProblems) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "x\n";
  text += "7\t\"late\"\n";
  std::vector<std::string> errors;
  auto entries = ParseStringTable(text, &errors);
  EXPECT_TRUE(entries.empty()) << "a line past the point it stopped was read";
  // One hundred reported lines plus the closing note, which carries the number of the last line
  // read.
  ASSERT_EQ(errors.size(), 101u);
  EXPECT_EQ(errors.front(), "strings:1: expected an id, a tab and the text");
  EXPECT_EQ(errors.back(), "strings:100: too many problems: what follows is not read");
}

// A section is a table of its own: its ids may repeat the main table's,
// it lasts to the end of its file, and a language file overrides it as it
// does the main table.
TEST(ResourcesTest, SectionsKeepTheirOwnIds) {
  std::vector<std::string> errors;
  auto entries = ParseStringTable(
      "#file a.txt\n"
      "20\t\"main\"\n"
      "#section letters\n"
      "20\t\"L\"\n"
      "20\t\"again\"\n"
      "#section \n"
      "#file b.txt\n"
      "20\t\"main again\"\n",
      &errors);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].section, "");
  EXPECT_EQ(entries[1].section, "letters");
  EXPECT_EQ(entries[1].text, u"L");
  EXPECT_EQ(errors, (std::vector<std::string>{"a.txt:4: id 20 already given at a.txt:3", "a.txt:5: a section needs a name",
                                              "b.txt:1: id 20 already given at a.txt:1"}));

  // The built-in tool letters: 7730 is "I" there and a text of its own in
  // the main table.
  EXPECT_EQ(LoadSectionString("tool letters", 7730), u"I");
  EXPECT_EQ(LoadString(7730), u"Break into Pieces");
  EXPECT_EQ(LoadSectionString("no such section", 7730), u"");

  kovrin::test::TempDir dir;
  {
    std::ofstream f(dir.File("letters.txt"));
    f << "#section tool letters\n7747\t\"W\"\n";
  }
  ASSERT_TRUE(LoadLanguageStrings(dir.path(), &errors));
  EXPECT_EQ(LoadSectionString("tool letters", 7747), u"W");
  // The language file gives only 7747, so the section's other ids keep their built-in letters.
  EXPECT_EQ(LoadSectionString("tool letters", 7745), u"V");
  EXPECT_FALSE(HasString(7747)) << "a section's ids are not the main table's";
  ResetLanguageStrings();
  EXPECT_EQ(LoadSectionString("tool letters", 7747), u"T");
}

}  // namespace

// A command's text splits into the status-bar prompt and the tooltip; a text
// without a line break is a prompt alone; a command without one has none.
TEST(ResourcesTest, CommandTextsGivePromptAndTooltip) {
  // The flag is kept apart from the texts because an empty tooltip alone does not mean an unknown
  // command: 33504 is known and has just a prompt.
  struct {
    UINT command;
    bool known;
    const char16_t* prompt;
    const char16_t* tooltip;
  } cases[] = {
      {57665, true, u"Quits the application; prompts to save movies", u"Exit"},
      {33989, true, u"Split the scene into multiple scenes if possible", u"Split Scene"},
      {33504, true, u"Find out whether a new version of this program is available", u""},
      {1, false, u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    CString prompt, tooltip;
    EXPECT_EQ(LookupCommandText(c.command, &prompt, &tooltip), c.known);
    EXPECT_EQ(prompt, CString(c.prompt));
    EXPECT_EQ(tooltip, CString(c.tooltip));
  }
}
