/*
 * Collects the current script error in one global record and turns it into trace output. The
 * report functions format a message, mostly from a string resource, and end in SetScriptError,
 * which keeps the first message and lets RecordErrorPosition keep the first position. The emitting
 * functions cut the source line around the recorded offset, hand the finished text to the
 * installed sink and then clear the record. The record has no lock, and only the counter of
 * emitted errors is atomic, so reporting belongs on one thread at a time.
 */
#include "script/frontend/script_errors.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "model/util/script_text.h"
#include "platform/resources.h"
#include "script/frontend/parser_internal.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_source.h"

namespace {

ScriptErrorState g_state;

void DefaultTraceSink(const CString& text) {
  const std::string utf8 = text.ToUtf8();
  std::fprintf(stderr, "%s\n", utf8.c_str());
}

// Not null at any time, which is why TraceMessage calls it without a test; SetTraceMessageSink
// puts the default back when given null.
TraceMessageSink g_traceSink = &DefaultTraceSink;
// Goes up by one in Emit and is not lowered by clearing or restoring the record, so two readings
// can be compared.
std::atomic<int> g_emitted{0};

// Replaces character by character, so "\r\n" becomes two spaces.
CString LineBreaksToSpaces(CString text) {
  text.Replace(u'\r', u' ');
  text.Replace(u'\n', u' ');
  return text;
}


}  // namespace

const ScriptErrorState& GetScriptErrorState() { return g_state; }
// A pending message counts as an error too, although it has no position and sits in a field of its
// own.
bool HasScriptError() { return !g_state.errorMessage.IsEmpty() || !g_state.pendingMessage.IsEmpty(); }
void RestoreScriptErrorState(const ScriptErrorState& saved) { g_state = saved; }

TraceMessageSink SetTraceMessageSink(TraceMessageSink sink) {
  TraceMessageSink old = g_traceSink;
  g_traceSink = sink ? sink : &DefaultTraceSink;
  return old;
}

void TraceMessage(const CString& text) { g_traceSink(text); }
int EmittedScriptErrorCount() { return g_emitted.load(); }

// ---------------------------------------------------------------------------
// State

void SetScriptErrorSource(const CString& name) { g_state.scriptName = name; }

// An offset or line of -1 means "not recorded yet"; RecordErrorPosition fills a group only while
// its value is negative. The script name is left alone.
void ResetScriptErrorState() {
  g_state.sourceFileName.Empty();
  g_state.expandedFileName.Empty();
  g_state.sourceOffset = g_state.sourceLine = -1;
  g_state.expandedOffset = g_state.expandedLine = -1;
  g_state.fileName.Empty();
  g_state.fileLine = g_state.fileColumn = -1;
}

// The script name survives this as well, so later reports still carry it until
// SetScriptErrorSource is called again.
void ClearScriptError() {
  g_state.errorMessage.Empty();
  g_state.pendingMessage.Empty();
  g_state.nodeLocation.Empty();
  g_state.nodeText.Empty();
  ResetScriptErrorState();
}

// The source, expanded and physical file positions are three groups with separate guards. One that
// is already filled stays as it is while another may still be completed by a later call.
void RecordErrorPosition(const CScriptLexer* lexer) {
  if (!lexer) return;
  if (g_state.sourceOffset < 0) {
    g_state.sourceFileName = lexer->GetSourceFileName();
    g_state.sourceOffset = lexer->GetSourceOffset();
    g_state.sourceLine = lexer->GetSourceLine();
  }
  if (g_state.expandedOffset < 0) {
    g_state.expandedFileName = lexer->GetExpandedFileName();
    g_state.expandedOffset = lexer->GetExpandedOffset();
    g_state.expandedLine = lexer->GetExpandedLine();
  }
  // The line table must exist and have entries before a record is fetched from it.
  if (g_state.fileLine < 0 && lexer->GetReader() && lexer->GetReader()->GetLineCount() > 0) {
    const CScriptPositionInfo& r = lexer->GetReader()->GetLineRecord(lexer->GetLineIndex());
    g_state.fileName = GetIncludeFileName(r.fileIndex);
    g_state.fileLine = r.fileLine;
    // The line start has to come from the same text the lexer is walking, original or expanded, or
    // the subtraction would mix two coordinate systems. Columns count from 1: offset 25 on a line
    // starting at 20 gives 6.
    const int start = lexer->m_readOriginal ? r.sourceOffset : r.expandedOffset;
    g_state.fileColumn = lexer->GetOffset() - start + 1;
  }
}

// Message and position are kept independently. A first report made with a null lexer fixes the
// message but leaves the position open, and a later report with a lexer can supply it.
void SetScriptError(const CScriptLexer* lexer, const CString& text) {
  if (g_state.errorMessage.IsEmpty()) g_state.errorMessage = text;
  RecordErrorPosition(lexer);
}

void RecordFirstScriptError(const CString& text) {
  if (g_state.pendingMessage.IsEmpty()) g_state.pendingMessage = text;
}

void SetCompilerNodeText(const CString& location, const CString& text) {
  g_state.nodeLocation = location;
  g_state.nodeText = text;
}

// A text of exactly `limit` characters stays whole; at 120 characters with limit 119 the first 117
// are kept and three dots added. Escaping comes after the cut, so the cut cannot split an escape
// sequence, but the result can be longer than the limit.
CString QuoteScriptText(const CString& text, int limit) {
  CString shortened = text;
  if (shortened.GetLength() > limit) shortened = shortened.Left(limit - 2) + u"...";
  return EscapeScriptString(shortened);
}

// ---------------------------------------------------------------------------
// Reports

void ReportScriptErrorId(const CScriptLexer* lexer, UINT id) { SetScriptError(lexer, LoadString(id)); }

void ReportScriptErrorText(const CScriptLexer* lexer, const CString& text) { SetScriptError(lexer, text); }

void ReportScriptErrorArgs(const CScriptLexer* lexer, UINT id, const CString& a1) {
  SetScriptError(lexer, FormatString(id, a1));
}

void ReportScriptErrorArgs(const CScriptLexer* lexer, UINT id, const CString& a1, const CString& a2) {
  SetScriptError(lexer, FormatString(id, a1, a2));
}

void ReportScriptErrorArgs(const CScriptLexer* lexer, UINT id, const CString& a1, const CString& a2,
                           const CString& a3) {
  SetScriptError(lexer, FormatString(id, a1, a2, a3));
}

void ReportScriptErrorArgs(const CScriptLexer* lexer, UINT id, const CString& a1, const CString& a2,
                           const CString& a3, const CString& a4) {
  SetScriptError(lexer, FormatString(id, a1, a2, a3, a4));
}

// Both texts go into the message unquoted; callers quote script text beforehand.
void ReportExpecting(const CScriptLexer* lexer, const CString& expected, const CString& found) {
  ReportScriptErrorArgs(lexer, 8608, expected, found);
}

void ReportExpectingAfter(const CScriptLexer* lexer, const CString& expected, const CString& found,
                          const CString& context) {
  if (context.IsEmpty()) {
    ReportExpecting(lexer, expected, found);
  } else {
    ReportScriptErrorArgs(lexer, 8609, expected, found, context);
  }
}

void ReportExpectingBefore(const CScriptLexer* lexer, const CString& expected, const CString& found,
                           const CString& context) {
  ReportScriptErrorArgs(lexer, 8610, expected, found, context);
}

void ReportExpectingWithin(const CScriptLexer* lexer, const CString& expected, const CString& found,
                           const CString& context) {
  ReportScriptErrorArgs(lexer, 8611, expected, found, context);
}

void ReportExpectedExpressionAtEnd(const CScriptLexer* lexer) {
  ReportExpecting(lexer, Phrase(8829), Phrase(8803));
}

void ReportUnexpected(const CScriptLexer* lexer, const CString& found) {
  ReportScriptErrorArgs(lexer, 8619, QuoteScriptText(found));
}

void ReportUnexpectedAfter(const CScriptLexer* lexer, const CString& found, const CString& preceding) {
  ReportScriptErrorArgs(lexer, 8620, QuoteScriptText(found, kQuoteLimitTwo), QuoteScriptText(preceding, kQuoteLimitTwo));
}

// The error text is cut to 1024 characters with no mark of the cut, and the path is inserted
// unquoted.
void ReportCannotReadFile(const CScriptLexer* lexer, const CString& path, const CString& errorText) {
  ReportScriptErrorArgs(lexer, 8606, path, errorText.Left(1024));
}

void ReportEventNotAllowed(const CScriptLexer* lexer, const CString& eventName, const CString& objectPath) {
  ReportScriptErrorArgs(lexer, 8607, eventName, objectPath);
}

void ReportTooDeeplyNested(const CScriptLexer* lexer, const CString& statement) {
  ReportScriptErrorArgs(lexer, 8618, QuoteScriptText(statement));
}

void ReportTooComplex(const CScriptLexer* lexer, const CString& expression) {
  ReportScriptErrorArgs(lexer, 8614, QuoteScriptText(expression));
}

void ReportFunctionMustNotReturnValue(const CScriptLexer* lexer) { ReportScriptErrorId(lexer, 8615); }

void ReportMustReturnType(const CScriptLexer* lexer, const CString& typeName) {
  ReportScriptErrorArgs(lexer, 8616, typeName);
}

void ReportOnlyInOnFrame(const CScriptLexer* lexer, const CString& statement) {
  ReportScriptErrorArgs(lexer, 8626, QuoteScriptText(statement));
}

void ReportOnlyInOnFrameOrMouse(const CScriptLexer* lexer, const CString& statement) {
  ReportScriptErrorArgs(lexer, 8627, QuoteScriptText(statement));
}

void ReportOnlyInFunction(const CScriptLexer* lexer, const CString& statement) {
  ReportScriptErrorArgs(lexer, 8625, QuoteScriptText(statement));
}

void ReportNotInConditional(const CScriptLexer* lexer, const CString& statement) {
  ReportScriptErrorArgs(lexer, 8624, QuoteScriptText(statement));
}

void ReportDeprecatedOnLoad(const CScriptLexer* lexer) { ReportScriptErrorId(lexer, 8631); }
void ReportDeprecatedOnEnterFrame(const CScriptLexer* lexer) { ReportScriptErrorId(lexer, 8630); }
void ReportDeprecatedOnChange(const CScriptLexer* lexer) { ReportScriptErrorId(lexer, 8629); }
void ReportUnknownScriptError(const CScriptLexer* lexer) { ReportScriptErrorId(lexer, 8842); }

void ReportCannotEvaluate(const CScriptLexer* lexer, const CString& expression) {
  ReportScriptErrorArgs(lexer, 8600, QuoteScriptText(expression));
}

void ReportCannotCompile(const CScriptLexer* lexer, const CString& expression) {
  ReportScriptErrorArgs(lexer, 8633, QuoteScriptText(expression));
}

void ReportExpectedTarget(const CScriptLexer* lexer, const CString& expression) {
  ReportScriptErrorArgs(lexer, 8628, QuoteScriptText(expression));
}

void ReportScriptTooComplex(const CScriptLexer* lexer, const CString& scriptName) {
  ReportScriptErrorArgs(lexer, 6318, QuoteScriptText(scriptName));
}

// ---------------------------------------------------------------------------
// Emission

namespace {

// Builds the message followed by an excerpt of `text`. With a non-negative offset the excerpt is
// the line around it, wrapped with file name and line number; with a negative offset the whole
// text is used and no position is given.
CString FormatLine(const CString& prefix, std::u16string_view text, const CString& fileName, int offset, int line) {
  const int length = int(text.size());
  int begin = 0, end = length;
  if (offset >= 0) {
    const int at = offset > length ? length : offset;
    // An offset past the end is moved to the end first. Then both ends widen to the nearest line
    // feeds: in "a\nbcd\ne" offset 3 gives begin 2 and end 5, the line "bcd".
    begin = at;
    while (begin > 0 && text[size_t(begin) - 1] != u'\n') --begin;
    end = at;
    while (end < length && text[size_t(end)] != u'\n') ++end;
  }
  // Line breaks left at either end, such as the "\r" of a "\r\n" pair, are stripped before the
  // length is measured.
  auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
  while (begin < end && isBreak(text[size_t(begin)])) ++begin;
  while (end > begin && isBreak(text[size_t(end) - 1])) --end;
  // An excerpt of up to 79 characters is shown whole; one of 80 becomes its first 77 and three
  // dots.
  CString excerpt = end - begin > 79 ? CString(text.substr(size_t(begin), 77)) + u"..."
                                     : CString(text.substr(size_t(begin), size_t(end - begin)));
  excerpt = LineBreaksToSpaces(excerpt);
  if (offset >= 0) excerpt = FormatString(8632, fileName, line, excerpt);
  // Added after the excerpt was flattened, so this line break stays in the output.
  if (!prefix.IsEmpty()) excerpt = prefix + LineBreaksToSpaces(g_state.scriptName) + u"\r\n" + excerpt;
  return LineBreaksToSpaces(g_state.errorMessage) + excerpt;
}

// The sink runs before the record is cleared and can therefore still read it through
// GetScriptErrorState. The line must be formatted beforehand, since it is built from that same
// record.
void Emit(const CString& line) {
  ++g_emitted;
  TraceMessage(line);
  ClearScriptError();
}

}  // namespace

CString FormatScriptErrorLine(const CString& prefix, const CString& text) {
  return FormatLine(prefix, text.view(), g_state.sourceFileName, g_state.sourceOffset, g_state.sourceLine);
}

void ReportScriptErrorAt(const CString& prefix, const CString& text) { Emit(FormatScriptErrorLine(prefix, text)); }

void ReportPendingScriptError(const CString& prefix, const CScriptLexer* lexer) {
  // A recorded position takes precedence; the pending message stands in for the excerpt only when
  // there is none.
  if (g_state.sourceOffset < 0 && !g_state.pendingMessage.IsEmpty()) {
    Emit(FormatLine(prefix, g_state.pendingMessage.view(), CString(), -1, -1));
    return;
  }
  // Without a lexer or reader the text stays empty, and the output has the message and position
  // but an empty excerpt.
  std::u16string_view text;
  int offset = g_state.sourceOffset;
  if (const CScriptSourceReader* reader = lexer ? lexer->GetReader() : nullptr) {
    if (!lexer->m_readOriginal && reader->m_hasIncludes) {
      // Source offsets point into the original text, not the expanded one.
      text = reader->OriginalTextRef().view();
    } else {
      // The lexer may cover only part of the text, so the excerpt is cut from that range and the
      // offset made relative to it: range start 100 and offset 130 give 30. An offset before the
      // range turns negative, which FormatLine treats as no position.
      const CString& all = lexer->m_readOriginal ? reader->OriginalTextRef() : reader->WorkingTextRef();
      const int begin = lexer->m_rangeStart < 0 ? 0 : std::min(lexer->m_rangeStart, all.GetLength());
      // The lower bound of 0 keeps a range ending before its start from becoming a huge unsigned
      // length.
      text = all.view().substr(size_t(begin), size_t(std::max(0, lexer->GetRangeEnd() - begin)));
      if (offset >= 0) offset -= begin;
    }
  }
  Emit(FormatLine(prefix, text, g_state.sourceFileName, offset, g_state.sourceLine));
}

void ReportScriptError() { ReportScriptErrorAt(CString(), CString()); }
