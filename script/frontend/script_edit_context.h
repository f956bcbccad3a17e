// The statement under the script panel's caret: what kind of place it is
// (an event's header or closing brace, a statement of a body and where it
// stands among its neighbours, a block's closing brace, nothing), the
// ranges the panel highlights, replaces, deletes and pastes at, and fresh
// copies of the event and the action found there for the assistant's dialog
// to edit. Also the statement next to an offset, for stepping the caret and
// growing a selection one statement or one event at a time.
#pragma once

#include <memory>

#include "platform/cstring.h"

class CActionObj;
class CEventObj;
class CSymbolObj;

// Lines of a script's text: where the line holding `offset` starts and
// ends (offsets clamped to the text), and whether only spaces, tabs and
// carriage returns lie in [from, to).
namespace script_lines {
bool IsBlank(char16_t c);
int LineStart(const CString& text, int offset);
int LineEnd(const CString& text, int offset);
bool OnlyBlanksBetween(const CString& text, int from, int to);
}  // namespace script_lines

class CScriptEditContext {
 public:
  enum EKind {
    kNoText = 0,
    kFirstEventHeader = 1,   // the first of several events
    kMiddleEventHeader = 2,  // an event with events before and after it
    kOnlyEventHeader = 3,
    kLastEventHeader = 4,
    kEventClose = 5,       // the event's own closing brace
    kFirstStatement = 6,   // statements after it in its list, none before
    kMiddleStatement = 7,  // statements before and after
    kOnlyStatement = 8,    // the only one of its list, or a brace block's "{"
    kLastStatement = 9,    // statements before it, none after
    kOutside = 10,         // outside every event, or no statement at the caret
    kBlockClose = 11,      // the closing brace of a block statement
  };

  CScriptEditContext();
  CScriptEditContext(int caret, CSymbolObj& symbol);
  ~CScriptEditContext();
  CScriptEditContext(const CScriptEditContext&) = delete;
  CScriptEditContext& operator=(const CScriptEditContext&) = delete;

  // Everything unset (-1), kind 0, no copies.
  void Clear();
  // Finds the statement at `caret` in the symbol's script (queued edits
  // applied first).
  void LocateAt(int caret, CSymbolObj& symbol);

  int GetKind() const { return m_kind; }
  bool IsEventLevel() const { return m_kind >= kFirstEventHeader && m_kind <= kEventClose; }
  bool IsInsideEventBody() const { return m_kind >= kFirstStatement; }

  // The statement found: for a header the header, for a closing brace the
  // brace, for an action its statement text.
  int GetTextStart() const { return m_textStart; }
  int GetTextEnd() const { return m_textEnd; }
  // What the selected-action highlight shows: the statement and the block
  // it opens (a whole event at event level).
  int GetStatementStart() const { return m_markedStart; }
  int GetStatementEnd() const { return m_markedEnd; }
  // The statement with its block from the start of its line (a whole event
  // at event level): what a guided delete removes.
  int GetFullStart() const { return m_fullStart; }
  int GetFullEnd() const { return m_fullEnd; }
  // The statement's own text: what a commit replaces (a block's opening
  // statement for its closing brace).
  int GetReplaceStart() const { return m_replaceStart; }
  int GetReplaceEnd() const { return m_replaceEnd; }
  // Where pasted statements go (before the skip over blanks and "{").
  int GetInsertOffset() const { return m_insertOffset; }
  // The statement is a line of a block that does not move on its own (a
  // closing brace, an else, a catch, a case label).
  bool IsBlockLine() const { return m_blockLine; }
  const CString& GetScriptText() const { return m_text; }

  // The symbol's event that holds the caret (not owned; null outside).
  CEventObj* GetEvent() const { return m_event; }
  // A copy of that event, its body converted to actions (owned).
  CEventObj* GetEventCopy() const { return m_eventCopy.get(); }
  // The action of the copy at the caret (for a closing brace the brace's
  // own action); null at event level and outside.
  CActionObj* GetStatementObject() const { return m_action; }
  // The action that stands for the statement in a dialog: a closing
  // brace's block, else the statement object.
  CActionObj* GetEditedAction() const;

 private:
  void LocateInBody(int caret);

  int m_kind = kNoText;
  int m_textStart = -1, m_textEnd = -1;
  int m_markedStart = -1, m_markedEnd = -1;
  int m_fullStart = -1, m_fullEnd = -1;
  int m_replaceStart = -1, m_replaceEnd = -1;
  int m_insertOffset = -1;
  bool m_blockLine = false;
  CString m_text;
  CEventObj* m_event = nullptr;
  std::unique_ptr<CEventObj> m_eventCopy;
  CActionObj* m_action = nullptr;
};

// The offset of the statement next to `anchor` in the symbol's script:
// forwards or backwards, a small step (into blocks, statement by statement)
// or a larger one (over whole blocks and from event to event). Inside a
// block with `inBlock`, the step never leaves the block's list. Leaving an
// event's body goes to its closing brace, leaving the event to the next
// event's header (or the previous event's closing brace). -1 when there is
// no such statement.
int FindAdjacentStatement(CSymbolObj& symbol, int anchor, bool backwards, bool larger, bool inBlock);
