// Helpers of the script front end tests: parsing a text in one of the parser's
// modes, and the error the run reported.
#pragma once

#include <ostream>
#include <string>

#include "platform/cstring.h"
#include "script/frontend/script_node.h"
#include "model/util/script_position.h"

// Readable CString values in test failures.
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

namespace kovrin::test {

enum class ParseMode { kExpression, kStatement, kStatementList, kClassMember, kClassBody, kFile };

struct ParseContext {
  bool inFunction = false;
  bool inFrameOrMouseEvent = false;
  bool inFrameEvent = false;
  CString expectedReturnType;
  bool expandIncludes = true;
};

struct ParseResult {
  CScriptHandle node;
  bool atEnd = false;       // the whole text was used
  std::string error;        // the first error message of the run (UTF-8)
  std::string line;         // the emitted diagnostic line
  int sourceLine = -1;
  int sourceOffset = -1;
  std::string fileName;
  int fileLine = -1;
  bool ok() const { return !node.IsNull() && atEnd && error.empty(); }
};

// Parses `text` (UTF-8) and emits the error state, which it clears. In the
// file mode, top-level class and interface definitions are read as the event
// parser would: the header, then the class body.
ParseResult Parse(const CString& text, ParseMode mode = ParseMode::kStatementList, const ParseContext& context = {});
inline ParseResult Parse(const char* utf8, ParseMode mode = ParseMode::kStatementList,
                         const ParseContext& context = {}) {
  return Parse(CString(utf8), mode, context);
}

// The run-time class name of a node ("CScript_Assign"), for tree checks.
std::string NodeClass(const CScript* node);
inline std::string NodeClass(const CScriptHandle& h) { return NodeClass(h.GetPointer()); }
// A compact picture of a tree: Class(child, child, ...) with names and
// literal texts, e.g. "Assign(Variable:a, Number:1)".
std::string Describe(const CScriptHandle& h);

}  // namespace kovrin::test
