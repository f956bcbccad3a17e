/*
 * Script errors are first recorded in one global state and then written out as a single trace
 * line, and these tests check both steps. A report function stores a message with its place in the
 * source; a pending report formats it, sends it to the trace sink and clears the state. The
 * fixture catches that line in g_line and resets the shared state around each test, so the tests
 * do not depend on their order.
 */
#include "script/frontend/script_errors.h"

#include <gtest/gtest.h>

#include <string>

#include "parse_helpers.h"
#include "platform/resources.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_source.h"

namespace kovrin::test {
namespace {

std::string g_line;
// Each line replaces the one before, so g_line holds the last one sent.
void Capture(const CString& line) { g_line = line.ToUtf8(); }

class Diagnostics : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearScriptError();
    // The previous sink is kept and put back in TearDown, so later tests in the same program do
    // not write into g_line.
    m_old = SetTraceMessageSink(&Capture);
    g_line.clear();
  }
  void TearDown() override {
    SetTraceMessageSink(m_old);
    ClearScriptError();
  }
  TraceMessageSink m_old = nullptr;
};

TEST_F(Diagnostics, FirstErrorWinsAndEmissionClears) {
  CScriptSourceReader reader{CString("a = 1;\nb = = 2;")};
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.Reset();
  while (lexer.GetOffset() < 10) lexer.NextToken();
  ReportUnexpected(&lexer, u"=");
  lexer.NextToken();
  // Reported while the first error is still pending, so it must leave the message, offset and line
  // unchanged.
  ReportTooComplex(&lexer, u"later");
  EXPECT_EQ(GetScriptErrorState().errorMessage, CString("Unexpected \"=\""));
  EXPECT_EQ(GetScriptErrorState().sourceOffset, 10);
  EXPECT_EQ(GetScriptErrorState().sourceLine, 2);
  ReportPendingScriptError(CString(), &lexer);
  EXPECT_EQ(g_line, "Unexpected \"=\", line 2: b = = 2;");
  EXPECT_FALSE(HasScriptError());
}

TEST_F(Diagnostics, ExcerptsAndArgumentsAreShortened) {
  const std::string line(200, 'x');
  CScriptSourceReader reader{CString(line)};
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.Reset();
  ReportUnexpected(&lexer, CString(std::string(150, 'y')));
  // 117 characters and three dots make 120.
  EXPECT_EQ(GetScriptErrorState().errorMessage, CString("Unexpected \"" + std::string(117, 'y') + "...\""));
  ReportScriptErrorAt(CString(), CString(line));
  EXPECT_EQ(g_line, "Unexpected \"" + std::string(117, 'y') + "...\", line 1: " + std::string(77, 'x') + "...");
  // Two script texts in one message are cut at 59 characters each.
  ReportUnexpectedAfter(nullptr, CString(std::string(70, 'a')), CString(std::string(60, 'b')));
  // Recorded only because the report before it emitted and cleared the first error.
  EXPECT_EQ(GetScriptErrorState().errorMessage,
            CString("Unexpected \"" + std::string(57, 'a') + "...\" after \"" + std::string(57, 'b') + "...\""));
}

TEST_F(Diagnostics, PendingMessagesAndPrefixes) {
  SetScriptErrorSource(u"onFrame (1)\nbody");
  RecordFirstScriptError(u"x = y");
  ReportUnknownScriptError(nullptr);
  ReportPendingScriptError(LoadString(8832), nullptr);
  // The line break inside the source name comes out as a space.
  EXPECT_EQ(g_line, "unknown error in script:\r\nonFrame (1) body\r\nx = y");
  EXPECT_EQ(g_line.find("line"), std::string::npos);
}

TEST_F(Diagnostics, ParserMessagesCarryFileLineAndColumn) {
  ParseResult r = Parse("a = 1;\n  b = = 2;");
  EXPECT_EQ(r.error, "Expecting an expression but found \"=\"");
  EXPECT_EQ(r.fileLine, 2);
  // The excerpt keeps the line's two leading spaces.
  EXPECT_EQ(r.line, "Expecting an expression but found \"=\", line 2:   b = = 2;");
}

}  // namespace
}  // namespace kovrin::test
