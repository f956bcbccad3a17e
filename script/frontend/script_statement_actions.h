// Statements as action objects: one statement of script text becomes the
// action that shows it in the action panel (a goto, a getURL, an if header,
// an assignment, a call...), an event's body becomes the nested list of such
// actions with their offsets, and an action list is written back as script
// text. A statement that no action kind holds exactly becomes a statement
// action with its own text, so that converting a body and writing it back
// never changes what the script does.
#pragma once

#include <stdexcept>
#include <vector>

#include "components/values/qj_value.h"
#include "platform/cstring.h"

class CActionObj;
class CActionParentObj;
class CDorvoObj;
class CEventObj;
class CScriptLexer;
class CSymbolObj;

// Thrown by the body conversion when a body cannot be walked (no progress,
// a "}" without a block, a block left open).
class CScriptException : public std::runtime_error {
 public:
  explicit CScriptException(const CString& message = CString())
      : std::runtime_error(message.ToUtf8()), m_message(message) {}
  const CString& GetMessage() const { return m_message; }

 private:
  CString m_message;
};

// The next statement of the lexer's text as an action appended to `owner`
// (null: the caller owns it); null at the end of the text.
CActionObj* ParseScriptStatementToAction(CScriptLexer* lexer, CDorvoObj* owner);
// The same over a text of its own.
CActionObj* ParseScriptStatementText(const CString& text, CDorvoObj* owner);

// An argument list "(a, 'b', 3)": one entry per argument.
struct SScriptArguments {
  std::vector<bool> isLiteral;
  std::vector<CQJValue> values;  // a literal's value, else the argument's text
  std::vector<CString> texts;    // the source text, trimmed
  int Count() const { return int(texts.size()); }
};
void ParseArgumentListText(const CString& text, SScriptArguments& out);

// ---- kinds of actions in a converted body ----
bool IsChainOpener(const CActionObj* a);
bool IsChainContinuation(const CActionObj* a);
bool ContinuesChain(const CActionObj* opener, const CActionObj* a);
bool EndsChain(const CActionObj* opener, const CActionObj* a);
bool IsBlockOpener(const CActionObj* a);
bool IsCaseLabel(const CActionObj* a);
bool IsElseOrCatch(const CActionObj* a);
bool IsWhile(const CActionObj* a);

// The offset of the "do" that the "while" at `whileOffset` closes, or -1.
int FindDoOfWhile(const CString& text, int whileOffset);

// Replaces the action children of `parent` by the statements of `text`,
// nested by their blocks; `base` is added to every offset stored in the
// actions. Answers the action whose line holds `offset` (relative to the
// text), or null. Throws CScriptException when the text cannot be walked.
CActionObj* ConvertScriptTextToActions(const CString& text, int base, CActionParentObj& parent, int offset = -1);
// The event's body text as its action children; null for events without a
// body.
CActionObj* ConvertBodyToActions(CEventObj& event, int offset = -1);
// Every event of the symbol's edit list with a body; an event whose body
// cannot be walked keeps its text and no actions.
void ConvertSymbolEventsToActions(CSymbolObj& symbol);

// The script text of an action list as the body converter builds it (blocks
// with their closing-brace actions, else and catch beside their if and try,
// case sections holding their statements), one statement per line.
CString GetActionTreeText(const CActionParentObj& parent, int level = 0);
