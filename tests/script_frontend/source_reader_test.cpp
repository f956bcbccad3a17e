/*
 * Checks how script text becomes working text: include directives are replaced by file contents,
 * overlong lines are split, and positions in the result map back to the source or to an included
 * file. The include tests share a fixture that writes files into two temporary folders, expands a
 * text through a reader and compares the result. Other tests call the free functions that split
 * lines, index file names, and find statements and brackets. The folder override, error state and
 * split notice live outside the test objects, so tests set them up and reset them around their
 * checks.
 */
#include "script/frontend/script_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "parse_helpers.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_lexer.h"
#include "support/artifacts.h"

namespace kovrin::test {
namespace {

namespace fs = std::filesystem;

// A movie folder and an include search folder, installed for the test.
class IncludeFolders : public ::testing::Test {
 protected:
  // The folders must exist before Write puts files in them. Clearing the error state keeps an
  // earlier test's error out of the HasScriptError checks.
  void SetUp() override {
    fs::create_directories(Movie());
    fs::create_directories(Search());
    m_folders.documentFolder = CString(Movie());
    m_folders.searchFolder = CString(Search());
    SetScriptIncludeFolderOverride(&m_folders);
    ClearScriptError();
  }
  // Runs before the fixture's members are destroyed, so the override stops pointing at m_folders
  // while that object still exists.
  void TearDown() override {
    SetScriptIncludeFolderOverride(nullptr);
    ClearScriptError();
  }
  std::string Movie() const { return m_dir.File("movie"); }
  std::string Search() const { return m_dir.File("includes"); }
  void Write(const std::string& folder, const std::string& name, std::string_view bytes) {
    WriteFileText(folder + "/" + name, bytes);
  }
  // The working text after expansion (the error state is left for the test).
  CString Expand(const char* text, CScriptSourceReader& reader) {
    // SetText replaces the text of a reader that may have been used before, and Restart must
    // follow it before the working text is read.
    reader.SetText(CString(text));
    reader.Restart();
    return reader.GetWorkingText();
  }

  TempDir m_dir;
  ScriptIncludeFolders m_folders;
};

// Three characters on one line give two records: the line's start at offset 0 and a closing record
// at 3, the text length.
TEST_F(IncludeFolders, LineTableOfPlainText) {
  CScriptSourceReader reader{CString("abc")};
  reader.Restart();
  ASSERT_EQ(reader.GetLineCount(), 2);
  EXPECT_EQ(reader.GetLineRecord(0).expandedOffset, 0);
  EXPECT_EQ(reader.GetLineRecord(1).expandedOffset, 3);
  EXPECT_EQ(reader.GetLineRecord(1).expandedLine, 1);
  EXPECT_EQ(reader.GetLineRecord(5).expandedLine, 0);  // outside: the zero record
}

TEST_F(IncludeFolders, IncludeReplacesTheDirectiveAndMapsPositions) {
  Write(Movie(), "a.as", "x=1;");
  CScriptSourceReader reader;
  // The line break before the directive turns into a space, and the included text gets a line
  // break after it. The break that followed the directive stays, hence the empty line before z.
  EXPECT_EQ(Expand("y=2;\n#include 'a.as'\nz=3;", reader), CString("y=2; x=1;\n\nz=3;"));
  EXPECT_TRUE(reader.m_hasIncludes);
  EXPECT_FALSE(HasScriptError());
  // Walk the tokens: x comes from a.as line 1 and maps to the point before
  // the directive; z keeps its own source line.
  CScriptLexer lexer(&reader);
  lexer.Reset();
  while (!lexer.Token().IsIdentifier(u"x")) lexer.NextToken();
  EXPECT_EQ(GetIncludeFileName(lexer.TokenStart().fileIndex), CString("a.as"));
  EXPECT_EQ(lexer.TokenStart().fileLine, 1);
  EXPECT_EQ(lexer.GetSourceOffset(), 4);
  EXPECT_EQ(lexer.GetSourceLine(), 1);
  while (!lexer.Token().IsIdentifier(u"z")) lexer.NextToken();
  EXPECT_EQ(lexer.TokenStart().sourceLine, 3);
  // The directive takes offsets 5 to 19 and its line break 20, so z is at 21 in the source,
  // although it stands at 11 in the working text.
  EXPECT_EQ(lexer.TokenStart().sourceOffset, 21);
  EXPECT_EQ(lexer.TokenStart().expandedLine, 3);
  EXPECT_EQ(lexer.TokenStart().fileIndex, 0);
  // The line table stays ordered with the text length at its end.
  const auto& lines = reader.GetLines();
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_LE(lines[i - 1].expandedOffset, lines[i].expandedOffset);
  EXPECT_EQ(lines.back().expandedOffset, reader.GetWorkingLength());
}

// A file that includes itself is expanded once, and the inner directive vanishes with the line
// break before it. Naming the same file twice in a row is no such cycle, so outer.as is expanded
// both times. Its inner.as is found in the search folder although outer.as lies in the movie
// folder.
TEST_F(IncludeFolders, NestedSelfAndRepeatedIncludes) {
  Write(Movie(), "self.as", "s=1;\n#include \"self.as\"\n");
  Write(Movie(), "outer.as", "o=1;\n#include \"inner.as\"");
  Write(Search(), "inner.as", "i=1;");
  CScriptSourceReader reader;
  EXPECT_EQ(Expand("#include \"self.as\"", reader), CString(" s=1;\n\n"));
  EXPECT_EQ(Expand("#include \"outer.as\"\n#include \"outer.as\"", reader),
            CString(" o=1; i=1;\n\n o=1; i=1;\n\n"));
  EXPECT_FALSE(HasScriptError());
}

TEST_F(IncludeFolders, EncodingsOfIncludeFiles) {
  // All five files hold the same six characters and must expand alike. The UTF-16 strings need
  // explicit lengths, because their zero bytes would otherwise end them early: 14 is a two-byte
  // mark plus six two-byte units, 12 the same without the mark.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"utf8bom.as", std::string("\xEF\xBB\xBF") + "s='\xC3\xA9';"},
      {"utf16le.as", std::string("\xFF\xFEs\0=\0'\0\xE9\0'\0;\0", 14)},
      {"utf16be.as", std::string("\xFE\xFF\0s\0=\0'\0\xE9\0'\0;", 14)},
      {"utf16nobom.as", std::string("s\0=\0'\0\xE9\0'\0;\0", 12)},
      {"ansi.as", std::string("s='\xE9';")},
  };
  for (const Case& c : cases) {
    Write(Movie(), c.name, c.bytes);
    CScriptSourceReader reader;
    const std::string text = std::string("#include \"") + c.name + "\"";
    EXPECT_EQ(Expand(text.c_str(), reader), CString(u" s='\u00E9';\n")) << c.name;
  }
}

TEST_F(IncludeFolders, MissingAndRefusedFiles) {
  CScriptSourceReader reader;
  // A missing relative name reports the path tried last and the system's text.
  EXPECT_EQ(Expand("a=1;\n#include \"missing.as\"", reader), CString("a=1;"));
  ASSERT_TRUE(HasScriptError());
  EXPECT_EQ(GetScriptErrorState().errorMessage,
            CString("Cannot read file " + Search() + "/missing.as due to error: No such file or directory"));
  // A failed include reports the directive's own line, unlike an error inside an included file,
  // which maps to the point before the directive.
  EXPECT_EQ(GetScriptErrorState().sourceLine, 2);
  ClearScriptError();

  // Names outside the movie and include folders are never read: absolute
  // paths elsewhere and drive letters silently, ".." and links with a report.
  WriteFileText(m_dir.File("secret.as"), "leak=1;");
  const std::string outside = m_dir.File("secret.as");
  EXPECT_EQ(Expand(("#include \"" + outside + "\"").c_str(), reader), CString());
  EXPECT_EQ(Expand("#include \"C:\\lib\\a.as\"", reader), CString());
  EXPECT_FALSE(HasScriptError());
  // The file lies beside both folders, so this name leads to an existing file from either one. The
  // message therefore has to be a refusal, not a missing file.
  EXPECT_EQ(Expand("#include \"../secret.as\"", reader), CString());
  EXPECT_NE(GetScriptErrorState().errorMessage.Find(u"Permission denied"), -1);
  ClearScriptError();
  // The name itself is plain and inside the movie folder; what puts it out of bounds is the link's
  // target.
  fs::create_symlink(outside, Movie() + "/link.as");
  EXPECT_EQ(Expand("#include \"link.as\"", reader), CString());
  EXPECT_TRUE(HasScriptError());
  ClearScriptError();
  // An absolute name inside an allowed folder is read.
  Write(Search(), "abs.as", "ok=1;");
  EXPECT_EQ(Expand(("#include \"" + Search() + "/abs.as\"").c_str(), reader), CString(" ok=1;\n"));
  // A folder is not a file.
  fs::create_directories(Search() + "/dir.as");
  // The folder sits in the search folder, the last place tried, whose error is the one reported.
  EXPECT_EQ(Expand("#include \"dir.as\"", reader), CString());
  EXPECT_NE(GetScriptErrorState().errorMessage.Find(u"Is a directory"), -1);
}

TEST_F(IncludeFolders, ErrorsInsideIncludedFilesNameTheirFile) {
  Write(Movie(), "bad.as", "ok = 1;\nx = = 2;");
  ParseResult r = Parse("a = 1;\n#include \"bad.as\"\nb = 2;");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.fileName, "bad.as");
  EXPECT_EQ(r.fileLine, 2);
  EXPECT_EQ(r.sourceLine, 1);  // the point before the directive
}

// A line may hold 4500 units, so exactly 4500 stays untouched and raises no notice. The notice and
// its suppression outlast a call, so the test resets both at its start and end.
TEST(ScriptSource, SplitsLongLines) {
  SuppressScriptFixupNotice(false);
  SetScriptFixupNotice(false);
  CString exact(u'a', 4500);
  SplitLongScriptLines(exact);
  EXPECT_EQ(exact.GetLength(), 4500);
  EXPECT_FALSE(GetScriptFixupNotice());
  CString text(u'a', 9001);
  // Breaks go in at 4500 and 9001, leaving one last character at 9002, which is the value
  // returned; 9001 units plus two breaks make 9003.
  EXPECT_EQ(SplitLongScriptLines(text), 9002);
  EXPECT_EQ(text.GetLength(), 9003);
  EXPECT_EQ(text[4500], u'\n');
  EXPECT_EQ(text[9001], u'\n');
  EXPECT_TRUE(GetScriptFixupNotice());
  // A character of two units across the limit stays whole on the line.
  CString pair(u'a', 4499);
  pair += CString(u"\U0001F600b");
  SplitLongScriptLines(pair);
  EXPECT_EQ(pair.Mid(4499, 3), CString(u"\U0001F600\n")) << "the pair whole, then the break";
  EXPECT_EQ(pair.Right(1), CString(u"b"));
  SuppressScriptFixupNotice(true);
  // Suppression hides the notice even though the splits above raised it.
  EXPECT_FALSE(GetScriptFixupNotice());
  SuppressScriptFixupNotice(false);
  SetScriptFixupNotice(false);
}

// Index 0 stands for the empty name, the same index that tokens of the main text carry. Names
// differ by case. The table outlives a single reader, so the test compares indexes with each other
// and does not expect a fixed number.
TEST(ScriptSource, IncludeFileNameTable) {
  EXPECT_EQ(GetIncludeFileIndex(CString()), 0);
  const int a = GetIncludeFileIndex(u"table-a.as");
  EXPECT_EQ(GetIncludeFileIndex(u"table-a.as"), a);
  EXPECT_NE(GetIncludeFileIndex(u"Table-A.as"), a);
  EXPECT_EQ(GetIncludeFileName(a), CString("table-a.as"));
  EXPECT_EQ(GetIncludeFileName(0), CString());
}

// The offset counts from the start of text, and the expected statement leaves out the closing
// semicolon or the opening brace. In the first case offset 9 is the "=" of "b = 2".
struct StatementCase {
  const char* text;
  int offset;
  const char* statement;
};

TEST(ScriptSource, FindsTheStatementAtAnOffset) {
  const StatementCase cases[] = {
      {"a = 1;\nb = 2;\nc = 3;", 9, "b = 2"},
      {"if (x) {\n  y = 1;\n}", 4, "if (x)"},
      {"a = 1; // note\nb = 2;", 10, "// note"},
      {"f(a,\n  b);\ng();", 2, "f(a,\n  b)"},
  };
  for (const StatementCase& c : cases) {
    CScriptSourceReader reader{CString(c.text)};
    reader.Restart();
    CString text;
    int outerStart, start, end, outerEnd;
    FindScriptStatementAt(reader, c.offset, text, outerStart, start, end, outerEnd);
    EXPECT_EQ(text, CString(c.statement)) << c.text;
    // The outer range must enclose the statement's own range, but may be equal to it.
    EXPECT_LE(outerStart, start);
    EXPECT_GE(outerEnd, end);
  }
  CScriptSourceReader reader{CString("if (x) {")};
  reader.Restart();
  CString text;
  int outerStart, start, end, outerEnd;
  FindScriptStatementAt(reader, 4, text, outerStart, start, end, outerEnd);
  // With the block left open, the outer range runs to the end of the text, eight characters long.
  EXPECT_EQ(outerEnd, 8);
}

TEST(ScriptSource, MatchingBrackets) {
  CScriptSourceReader reader{CString("f(a, g(b)) + \"(\" // )")};
  reader.Restart();
  // The outer pair stands at 1 and 9, the inner one at 6 and 8. The search skips the nested pair
  // and runs backward when it starts on a closing bracket.
  EXPECT_EQ(FindMatchingBracket(reader, u"(", u")", 1), 9);
  EXPECT_EQ(FindMatchingBracket(reader, u"(", u")", 9), 1);
  EXPECT_EQ(FindMatchingBracket(reader, u"(", u")", 6), 8);
  // Offset 0 is the "f", not a bracket, so there is no match; the same goes for an opening and
  // closing bracket that are equal.
  EXPECT_EQ(FindMatchingBracket(reader, u"(", u")", 0), -1);
  EXPECT_EQ(FindMatchingBracket(reader, u"(", u"(", 1), -1);
}

}  // namespace
}  // namespace kovrin::test
