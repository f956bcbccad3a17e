// Script text through the reader, the lexer (both dialects) and the parser in
// each of its modes; the first byte picks the mode.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "components/xml_tag.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_parser.h"
#include "script/frontend/script_source.h"
#include "script/frontend/script_typing.h"

namespace {

void Sink(const CString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  SetTraceMessageSink(&Sink);
  // The same byte also sets the event flags through bit 3, so byte 2 and byte 14 both give mode 2,
  // but only 14 turns the flags on.
  const int mode = data[0] % 6;
  const CString text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (mode == 5) {
    ParseXMLText(text, u"root");
    return 0;
  }
  CScriptSourceReader reader(text);
  reader.m_expandIncludes = false;
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.m_keepBackquoted = true;
  lexer.Reset();
  CScriptParser parser(&lexer);
  parser.m_inFrameEvent = parser.m_inFrameOrMouseEvent = (data[0] & 8) != 0;
  CScriptHandle tree;
  switch (mode) {
    case 0: tree = parser.ParseExpression(false); break;
    case 1: tree = parser.ParseStatement(); break;
    case 2: tree = parser.ParseStatementList(); break;
    case 3: tree = parser.ParseClassMember(); break;
    // Only mode 4 gets here, as mode 5 has already returned.
    default: tree = parser.ParseClassBody(); break;
  }
  // A null tree skips just these two queries; the error report and the searches below run either
  // way.
  if (!tree.IsNull()) {
    tree->GetText();
    ScriptTyping().GetStaticTypeName(*tree);
  }
  ReportPendingScriptError(CString(), &lexer);
  int outerStart, start, end, outerEnd;
  CString statement;
  // Both positions come from the input's byte count, not the text's length, so they can lie past
  // its end: 10 bytes holding three 3-byte characters give position 5 in a text of 3.
  FindScriptStatementAt(reader, int(size / 2), statement, outerStart, start, end, outerEnd);
  FindMatchingBracket(reader, u"(", u")", int(size / 3));
  return 0;
}
