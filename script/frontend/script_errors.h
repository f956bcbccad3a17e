// Script diagnostics: the one process-wide record of the current script
// error. The first error of a run wins: later reports change neither the
// message nor the position. A compile or check run names its script, lets the
// reader, parser and compiler report, and then emits the collected error as
// one line of trace output, which clears the state for the next run.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CScriptLexer;

struct ScriptErrorState {
  CString errorMessage;    // formatted message of the first error
  CString pendingMessage;  // a message recorded without a position
  CString scriptName;      // the script being worked on (set by the caller)
  CString sourceFileName;
  int sourceOffset = -1;
  int sourceLine = -1;
  CString expandedFileName;
  int expandedOffset = -1;
  int expandedLine = -1;
  // Where the error is in the file it physically comes from (the object's own
  // script, or an include file): for tools that print file:line:column.
  CString fileName;
  int fileLine = -1;
  int fileColumn = -1;
  // The compiler's node being compiled (its location and text).
  CString nodeLocation;
  CString nodeText;
};

const ScriptErrorState& GetScriptErrorState();
bool HasScriptError();
// Puts back a state taken earlier: a quiet check inside a compile leaves
// the compile's report as it found it.
void RestoreScriptErrorState(const ScriptErrorState& saved);

// ---- trace output ----
// Every emitted error is written through TraceMessage; a program installs its
// sink (the debug panel); the default writes to stderr. Returns the previous.
using TraceMessageSink = void (*)(const CString& text);
TraceMessageSink SetTraceMessageSink(TraceMessageSink sink);
void TraceMessage(const CString& text);
// How many script errors were written since the program started: a caller
// compares the figure before and after a compile to learn whether the
// compile found errors.
int EmittedScriptErrorCount();

// ---- state ----
void SetScriptErrorSource(const CString& name);
// Empties both file names and positions (the messages stay).
void ResetScriptErrorState();
// Empties everything, messages included (a run that discards its errors).
void ClearScriptError();
void RecordErrorPosition(const CScriptLexer* lexer);
void SetScriptError(const CScriptLexer* lexer, const CString& text);
void RecordFirstScriptError(const CString& text);
void SetCompilerNodeText(const CString& location, const CString& text);

// ---- quoting of script text in messages ----
// Longer than 119 characters: the first 117 and "..."; with two such texts in
// one message the limit is 59 (57 and "..."). Then written as a script string.
constexpr int kQuoteLimitOne = 119;
constexpr int kQuoteLimitTwo = 59;
CString QuoteScriptText(const CString& text, int limit = kQuoteLimitOne);

// ---- reports ----
void ReportScriptErrorId(const CScriptLexer* lexer, UINT id);
void ReportScriptErrorText(const CScriptLexer* lexer, const CString& text);
void ReportScriptErrorArgs(const CScriptLexer* lexer, UINT id, const CString& a1);
void ReportScriptErrorArgs(const CScriptLexer* lexer, UINT id, const CString& a1, const CString& a2);
void ReportScriptErrorArgs(const CScriptLexer* lexer, UINT id, const CString& a1, const CString& a2,
                           const CString& a3);
void ReportScriptErrorArgs(const CScriptLexer* lexer, UINT id, const CString& a1, const CString& a2,
                           const CString& a3, const CString& a4);

// The expecting family; the texts are inserted as given (quote script text
// with QuoteScriptText first). The "after" form falls back to 8608 without a
// context.
void ReportExpecting(const CScriptLexer* lexer, const CString& expected, const CString& found);
void ReportExpectingAfter(const CScriptLexer* lexer, const CString& expected, const CString& found,
                          const CString& context);
void ReportExpectingBefore(const CScriptLexer* lexer, const CString& expected, const CString& found,
                           const CString& context);
void ReportExpectingWithin(const CScriptLexer* lexer, const CString& expected, const CString& found,
                           const CString& context);

// Named reports (the found texts are script text and get quoted here).
void ReportExpectedExpressionAtEnd(const CScriptLexer* lexer);
void ReportUnexpected(const CScriptLexer* lexer, const CString& found);
void ReportUnexpectedAfter(const CScriptLexer* lexer, const CString& found, const CString& preceding);
void ReportCannotReadFile(const CScriptLexer* lexer, const CString& path, const CString& errorText);
void ReportEventNotAllowed(const CScriptLexer* lexer, const CString& eventName, const CString& objectPath);
void ReportTooDeeplyNested(const CScriptLexer* lexer, const CString& statement);
void ReportTooComplex(const CScriptLexer* lexer, const CString& expression);
void ReportFunctionMustNotReturnValue(const CScriptLexer* lexer);
void ReportMustReturnType(const CScriptLexer* lexer, const CString& typeName);
void ReportOnlyInOnFrame(const CScriptLexer* lexer, const CString& statement);
void ReportOnlyInOnFrameOrMouse(const CScriptLexer* lexer, const CString& statement);
void ReportOnlyInFunction(const CScriptLexer* lexer, const CString& statement);
void ReportNotInConditional(const CScriptLexer* lexer, const CString& statement);
void ReportDeprecatedOnLoad(const CScriptLexer* lexer);
void ReportDeprecatedOnEnterFrame(const CScriptLexer* lexer);
void ReportDeprecatedOnChange(const CScriptLexer* lexer);
void ReportUnknownScriptError(const CScriptLexer* lexer);
void ReportCannotEvaluate(const CScriptLexer* lexer, const CString& expression);
void ReportCannotCompile(const CScriptLexer* lexer, const CString& expression);
void ReportExpectedTarget(const CScriptLexer* lexer, const CString& expression);
void ReportScriptTooComplex(const CScriptLexer* lexer, const CString& scriptName);

// ---- emission ----
// Writes the error with the recorded source position, pointing into `text`,
// then clears the state. `prefix` is one of the strings 8830 to 8834, or empty.
void ReportScriptErrorAt(const CString& prefix, const CString& text);
// With no recorded position and a pending message: that message alone;
// otherwise the position relative to the lexer's range, in its range text.
void ReportPendingScriptError(const CString& prefix, const CScriptLexer* lexer);
void ReportScriptError();
// The line ReportScriptErrorAt would write (without writing or clearing).
CString FormatScriptErrorLine(const CString& prefix, const CString& text);
