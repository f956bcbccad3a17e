/*
 * Turns a caret offset into a description of the place it stands on, and steps from one such place
 * to the next. LocateAt first picks the event holding the caret, then decides between header,
 * closing brace and body, and LocateInBody parses a private copy of the event to find the action.
 * Offsets refer to the text read at that moment, and the action found belongs to the copy held by
 * the context, so neither outlives the next LocateAt or Clear. FindAdjacentStatement builds its
 * own context and answers with an offset, so nothing it parsed escapes.
 */
#include "script/frontend/script_edit_context.h"

#include <algorithm>
#include <vector>

#include "model/action_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/symbol_obj.h"
#include "script/frontend/script_statement_actions.h"

namespace script_lines {

// The line feed is left out on purpose: scans over blanks must stop at the end of the line.
// LocateAt adds it separately when testing for empty text.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }

// An offset that stands on a line feed belongs to the line which that line feed ends.
int LineStart(const CString& text, int offset) {
  int i = std::clamp(offset, 0, text.GetLength());
  while (i > 0 && text[i - 1] != u'\n') --i;
  return i;
}

// Answers the offset of the line feed itself, or the text's length on the last line.
int LineEnd(const CString& text, int offset) {
  int i = std::clamp(offset, 0, text.GetLength());
  while (i < text.GetLength() && text[i] != u'\n') ++i;
  return i;
}

// An empty or reversed range counts as blank, which is what makes a caret directly after "{" still
// belong to the header.
bool OnlyBlanksBetween(const CString& text, int from, int to) {
  for (int i = std::max(from, 0); i < std::min(to, text.GetLength()); ++i)
    if (!IsBlank(text[i])) return false;
  return true;
}

}  // namespace script_lines

namespace {

// The symbol's events that have a place in its text, in text order.
std::vector<CEventObj*> EventsInTextOrder(CSymbolObj& symbol) {
  std::vector<CEventObj*> events;
  const CDorvoObjList& list = symbol.GetEditEvents().GetChildren();
  for (POSITION p = list.GetHeadPosition(); p;) {
    auto* e = dynamic_cast<CEventObj*>(list.GetNext(p));
    if (e && e->HasSourceRange() && e->GetHeaderBeginOffset() >= 0) events.push_back(e);
  }
  // Position in this sorted vector decides first, middle or last event and which event is next, so
  // the order must come from the text and not from the list.
  std::stable_sort(events.begin(), events.end(), [](const CEventObj* a, const CEventObj* b) {
    return a->GetHeaderBeginOffset() < b->GetHeaderBeginOffset();
  });
  return events;
}

// The event whose text (header to closing brace) holds `offset`.
CEventObj* EventHolding(const std::vector<CEventObj*>& events, int offset) {
  for (CEventObj* e : events) {
    // The end is exclusive, so a caret just after the closing brace is not held here; LocateAt
    // deals with that place itself.
    const int end = std::max({e->GetHeaderEndOffset(), e->GetBodyBeginOffset(), e->GetBodyEndOffset()});
    if (e->GetHeaderBeginOffset() <= offset && offset < end) return e;
  }
  return nullptr;
}

// The last condition guarantees at least one character, so the end offset minus one, used as the
// closing brace's place, does not fall before the body.
bool HasBracedBody(const CEventObj& e) {
  return e.HasBody() && e.HasBodyRange() && e.GetBodyEndOffset() > e.GetBodyBeginOffset();
}

// The actions of a list that the user steps through (closing braces
// belong to their block).
std::vector<CActionObj*> StatementSiblings(const CDorvoObj& parent) {
  std::vector<CActionObj*> out;
  const CDorvoObjList& children = parent.GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) {
    auto* a = dynamic_cast<CActionObj*>(children.GetNext(p));
    if (a && !a->IsCloseBlock()) out.push_back(a);
  }
  return out;
}

// A statement's end with its ";" (when one follows on its line).
int WithTerminator(const CString& text, int end) {
  // Blanks are skipped only to look for the ";". In "stop()  ;" with end 6 the result is 9, but
  // without a ";" the original end comes back and no trailing blanks are taken in.
  int i = end;
  while (i < text.GetLength() && script_lines::IsBlank(text[i])) ++i;
  return i < text.GetLength() && text[i] == u';' ? i + 1 : end;
}

// Where an action ends with every statement of its block.
int BlockEndOf(const CActionObj& a) {
  // Recurses through the children because a nested statement may reach further than the range
  // recorded for the action itself.
  int end = std::max(a.GetExtentEnd(), a.GetStatementEnd());
  const CDorvoObjList& children = a.GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;)
    if (auto* c = dynamic_cast<const CActionObj*>(children.GetNext(p))) end = std::max(end, BlockEndOf(*c));
  return end;
}

}  // namespace

CScriptEditContext::CScriptEditContext() = default;

CScriptEditContext::CScriptEditContext(int caret, CSymbolObj& symbol) { LocateAt(caret, symbol); }

CScriptEditContext::~CScriptEditContext() { Clear(); }

void CScriptEditContext::Clear() {
  // The action lives inside the event copy, so the pointer is dropped before the copy is
  // destroyed.
  m_action = nullptr;
  m_eventCopy.reset();
  m_event = nullptr;
  m_kind = kNoText;
  m_textStart = m_textEnd = m_markedStart = m_markedEnd = -1;
  m_fullStart = m_fullEnd = m_replaceStart = m_replaceEnd = -1;
  m_insertOffset = -1;
  m_blockLine = false;
  m_text.Empty();
}

// Yields null for a closing brace whose parent is not an action, such as one directly under the
// event.
CActionObj* CScriptEditContext::GetEditedAction() const {
  if (m_action && m_action->IsCloseBlock()) return dynamic_cast<CActionObj*>(m_action->GetParent());
  return m_action;
}

void CScriptEditContext::LocateAt(int caret, CSymbolObj& symbol) {
  // Queued edits must be written out before the text and the events' offsets are read, or the two
  // would not agree.
  if (symbol.HasQueuedScriptEdits()) symbol.UpdateScriptText();
  Clear();
  m_text = symbol.GetScriptText();
  bool blank = true;
  for (int i = 0; i < m_text.GetLength() && blank; ++i) blank = script_lines::IsBlank(m_text[i]) || m_text[i] == u'\n';
  if (blank) return;
  caret = std::clamp(caret, 0, m_text.GetLength());

  const std::vector<CEventObj*> events = EventsInTextOrder(symbol);
  CEventObj* event = EventHolding(events, caret);
  // Just after an event's closing brace is still on the brace.
  if (!event && caret > 0 && m_text[caret - 1] == u'}') {
    event = EventHolding(events, caret - 1);
    // The brace must be the end of this event's body; an event that merely ends at the caret in
    // some other way is not accepted.
    if (event && event->GetBodyEndOffset() != caret) event = nullptr;
  }
  if (!event) {
    m_kind = kOutside;
    // Every range collapses to the caret, leaving an empty span where text can be inserted.
    m_textStart = m_textEnd = m_markedStart = m_markedEnd = caret;
    m_fullStart = m_fullEnd = m_replaceStart = m_replaceEnd = caret;
    m_insertOffset = caret;
    return;
  }
  m_event = event;
  // Creating through the runtime class gives the copy the same class as the event. If that yields
  // no CEventObj, the object made is deleted and a plain one stands in.
  CObject* made = event->GetRuntimeClass()->CreateObject();
  m_eventCopy.reset(dynamic_cast<CEventObj*>(made));
  if (!m_eventCopy) {
    delete made;
    m_eventCopy = std::make_unique<CEventObj>();
  }
  m_eventCopy->CopyFrom(*event);
  m_eventCopy->SetOwnSourceText(m_text);

  const int hb = event->GetHeaderBeginOffset();
  const int he = std::max(event->GetHeaderEndOffset(), hb);
  const bool braced = HasBracedBody(*event);
  // Without braces both body offsets collapse to the header's end. `closeAt` is then meaningless,
  // but the header branch returns before it is used. Example: for "on (release) {", a line "
  // stop();" and "}", the offsets are bb = 13, be = 26 and closeAt = 25; carets 13 and 14 are on
  // the header, 15 is in the body and 25 is on the closing brace.
  const int bb = braced ? event->GetBodyBeginOffset() : he;
  const int be = braced ? event->GetBodyEndOffset() : he;
  const int closeAt = be - 1;
  m_markedStart = m_fullStart = hb;
  m_markedEnd = m_fullEnd = std::max(be, he);

  // The header: up to the body's "{" and the rest of its line.
  const bool onHeader = !braced || caret <= bb ||
                        (script_lines::LineStart(m_text, caret) == script_lines::LineStart(m_text, bb) &&
                         script_lines::OnlyBlanksBetween(m_text, bb + 1, caret) && caret < closeAt);
  if (onHeader) {
    const auto at = std::find(events.begin(), events.end(), event) - events.begin();
    const auto count = std::ssize(events);
    // The single event has to be tested first, since its index 0 would also pass as the first of
    // several.
    m_kind = count == 1 ? kOnlyEventHeader : at == 0 ? kFirstEventHeader : at == count - 1 ? kLastEventHeader
                                                                                              : kMiddleEventHeader;
    m_textStart = m_replaceStart = hb;
    m_textEnd = m_replaceEnd = he;
    m_insertOffset = bb;
    return;
  }
  // The closing brace, or only blanks before it on its line.
  if (caret >= closeAt || (script_lines::LineStart(m_text, caret) == script_lines::LineStart(m_text, closeAt) &&
                           script_lines::OnlyBlanksBetween(m_text, caret, closeAt))) {
    m_kind = kEventClose;
    m_textStart = m_replaceStart = closeAt;
    m_textEnd = m_replaceEnd = be;
    m_insertOffset = be;
    m_blockLine = true;
    return;
  }
  LocateInBody(caret);
}

// Expects LocateAt to have set the text and the event copy, and replaces the whole-event ranges
// set there with those of the statement.
void CScriptEditContext::LocateInBody(int caret) {
  // The event and its copy are kept, so a caret at a blank place in a body differs from one
  // outside every event only by a non-null GetEvent; FindAdjacentStatement relies on that.
  const auto outside = [&] {
    m_kind = kOutside;
    m_action = nullptr;
    m_textStart = m_textEnd = m_markedStart = m_markedEnd = caret;
    m_fullStart = m_fullEnd = m_replaceStart = m_replaceEnd = caret;
    m_insertOffset = caret;
  };
  try {
    // A body that cannot be converted is treated as having no statement at the caret instead of
    // passing the error on to the caller.
    ConvertBodyToActions(*m_eventCopy);
  } catch (const CScriptException&) {
    outside();
    return;
  }
  CActionObj* a = m_eventCopy->FindActionAt(caret, true);
  // Only an action on the caret's line (a blank line holds none).
  if (!a || a->GetStatementStart() < 0 || caret < script_lines::LineStart(m_text, a->GetStatementStart()) ||
      caret > script_lines::LineEnd(m_text, std::max(a->GetStatementStart(), a->GetStatementEnd() - 1))) {
    outside();
    return;
  }
  // Set only after the line test above, so an action found on another line is not reported as the
  // one at the caret.
  m_action = a;
  m_textStart = a->GetStatementStart();
  m_textEnd = std::max(a->GetStatementEnd(), m_textStart);
  if (a->IsCloseBlock()) {
    auto* owner = dynamic_cast<CActionObj*>(a->GetParent());
    m_kind = kBlockClose;
    m_blockLine = true;
    if (owner) {
      // On a closing brace the text range is the brace but the replace range is the owner's
      // opening statement, so committing an edit changes the block's condition or header and
      // leaves the brace alone.
      m_replaceStart = owner->GetStatementStart();
      m_replaceEnd = owner->GetStatementEnd();
      m_markedStart = owner->GetStatementStart();
      m_fullStart = owner->GetExtentStart();
      m_fullEnd = std::max(BlockEndOf(*owner), m_textEnd);
    } else {
      // With no owning action there is no block to refer to, so the brace stands for itself and
      // its line for the full range.
      m_replaceStart = m_markedStart = m_textStart;
      m_replaceEnd = m_textEnd;
      m_fullStart = script_lines::LineStart(m_text, m_textStart);
      m_fullEnd = script_lines::LineEnd(m_text, m_textEnd);
    }
    m_markedEnd = std::max(m_textEnd, m_markedStart);
    m_insertOffset = m_fullEnd;
    return;
  }
  // The list leaves out closing braces, so a statement followed only by its block's brace still
  // counts as the last one.
  const std::vector<CActionObj*> siblings = StatementSiblings(*a->GetParent());
  const auto at = std::find(siblings.begin(), siblings.end(), a) - siblings.begin();
  const auto count = std::ssize(siblings);
  // A block is reported as the only statement whatever its neighbours are. For other actions in a
  // list of three, index 0 is first, 1 is middle and 2 is last.
  if (a->IsBlock() || count <= 1) m_kind = kOnlyStatement;
  else if (at == 0) m_kind = kFirstStatement;
  else if (at >= count - 1) m_kind = kLastStatement;
  else m_kind = kMiddleStatement;
  m_blockLine = IsChainContinuation(a);
  m_replaceStart = m_textStart;
  m_replaceEnd = m_textEnd;
  // The start of the line serves when the action has no extent recorded.
  m_fullStart = a->GetExtentStart() >= 0 ? a->GetExtentStart() : script_lines::LineStart(m_text, m_textStart);
  m_fullEnd = std::max(BlockEndOf(*a), m_textEnd);
  m_markedStart = m_textStart;
  // A statement with children is marked through to the end of its block; a simple one takes in a
  // following ";". The replace range is not widened in this way.
  m_markedEnd = a->HasChildren() ? m_fullEnd : WithTerminator(m_text, m_textEnd);
  m_insertOffset = m_fullEnd;
}

// ---------------------------------------------------------------------------
// The statement next to an offset

namespace {

int ActionStart(const CActionObj* a) { return a ? a->GetStatementStart() : -1; }

// Gathers the actions into one flat list, where StatementSiblings looks at a single level and
// drops closing braces.
std::vector<CActionObj*> AllStatements(CActionParentObj& parent) {
  std::vector<CActionObj*> all;
  parent.CollectActions(all);
  return all;
}

}  // namespace

// Works in three cases according to where the anchor stands: on an event's header or closing
// brace, at a place without a statement, or on a statement. The first two return early, so the
// code after them can count on an action, an event and a converted copy.
int FindAdjacentStatement(CSymbolObj& symbol, int anchor, bool backwards, bool larger, bool inBlock) {
  // Must come before the events are collected, because locating applies queued edits and may
  // thereby change them.
  CScriptEditContext context(anchor, symbol);
  const int kind = context.GetKind();
  if (kind == CScriptEditContext::kNoText) return -1;
  const std::vector<CEventObj*> events = EventsInTextOrder(symbol);
  CEventObj* event = context.GetEvent();
  const auto index = event ? std::find(events.begin(), events.end(), event) - events.begin() : -1;
  // An index off either end gives -1, so a step past the first or last event needs no check of its
  // own at the places that call this.
  const auto header = [&](std::ptrdiff_t i) {
    return i >= 0 && i < std::ssize(events) ? events[size_t(i)]->GetHeaderBeginOffset() : -1;
  };
  // An event's closing brace, or its header when it has no body.
  const auto closing = [&](std::ptrdiff_t i) {
    if (i < 0 || i >= std::ssize(events)) return -1;
    const CEventObj* e = events[size_t(i)];
    return HasBracedBody(*e) ? e->GetBodyEndOffset() - 1 : e->GetHeaderBeginOffset();
  };

  if (context.IsEventLevel()) {
    if (kind == CScriptEditContext::kEventClose) {
      if (!backwards) return header(index + 1);
      if (larger) return header(index);
      std::vector<CActionObj*> all;
      if (context.GetEventCopy()) {
        try {
          // At event level LocateAt returned before parsing the body, so the copy is converted
          // here. If that fails the list stays empty and the step falls back to the header.
          ConvertBodyToActions(*context.GetEventCopy());
          all = AllStatements(*context.GetEventCopy());
        } catch (const CScriptException&) {
        }
      }
      return all.empty() ? header(index) : ActionStart(all.back());
    }
    // Backwards from a header, the small step lands on the previous event's closing brace and the
    // larger one skips its whole body to its header.
    if (backwards) return larger ? header(index - 1) : closing(index - 1);
    if (larger || !HasBracedBody(*event)) return header(index + 1);
    std::vector<CActionObj*> all;
    try {
      ConvertBodyToActions(*context.GetEventCopy());
      all = AllStatements(*context.GetEventCopy());
    } catch (const CScriptException&) {
    }
    // With no statements to enter, the step from the header goes straight to the closing brace.
    return all.empty() ? closing(index) : ActionStart(all.front());
  }

  CActionObj* action = context.GetStatementObject();
  if (!action) {
    if (!event) {
      // Outside every event: the neighbouring event.
      if (backwards) {
        // Scanning from the last event finds the nearest one before the anchor. The comparison is
        // strict so that a step does not return the place it started from.
        for (auto i = std::ssize(events) - 1; i >= 0; --i)
          if (closing(i) < anchor) return closing(i);
        return -1;
      }
      for (std::ptrdiff_t i = 0; i < std::ssize(events); ++i)
        if (header(i) > anchor) return header(i);
      return -1;
    }
    // A blank place in a body: the statement before or after it.
    const std::vector<CActionObj*> all = AllStatements(*context.GetEventCopy());
    // The body was already converted while locating, so its actions can be listed without parsing
    // again.
    if (backwards) {
      for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (ActionStart(*it) < anchor) return ActionStart(*it);
      return inBlock ? -1 : header(index);
    }
    for (CActionObj* a : all)
      if (ActionStart(a) > anchor) return ActionStart(a);
    return inBlock ? -1 : closing(index);
  }

  // A closing brace belongs to its block.
  CActionObj* item = action;
  // Sibling lists hold no closing braces, so the search below needs the owning block in place of
  // its brace.
  if (action->IsCloseBlock())
    if (auto* owner = dynamic_cast<CActionObj*>(action->GetParent())) item = owner;
  CDorvoObj* parent = item->GetParent();
  if (inBlock || larger) {
    const std::vector<CActionObj*> siblings = StatementSiblings(*parent);
    const auto at = std::find(siblings.begin(), siblings.end(), item) - siblings.begin();
    // Backwards from a closing brace: its block's own line.
    if (action != item && backwards && !inBlock) return ActionStart(item);
    // From the first sibling backwards this is -1 and from the last one forwards it equals the
    // size; both fail the range test and fall through to leaving the list.
    const auto next = backwards ? at - 1 : at + 1;
    if (next >= 0 && next < std::ssize(siblings)) return ActionStart(siblings[size_t(next)]);
    if (inBlock) return -1;
    // Leaving the list: its block's own lines, else the event's.
    if (auto* block = dynamic_cast<CActionObj*>(parent)) {
      if (backwards) return ActionStart(block);
      const std::vector<CActionObj*> own = AllStatements(*block);
      // The parent test passes over the closing braces of nested blocks, which are in the same
      // flat list.
      for (CActionObj* a : own)
        if (a->IsCloseBlock() && a->GetParent() == block) return ActionStart(a);
      // A block for which no closing brace was found is represented by its opening line.
      return ActionStart(block);
    }
    return backwards ? header(index) : closing(index);
  }
  const std::vector<CActionObj*> all = AllStatements(*context.GetEventCopy());
  // Looks for the action itself and not its owning block, so in small steps a closing brace is a
  // stop of its own between the block's last statement and whatever follows.
  const auto at = std::find(all.begin(), all.end(), action) - all.begin();
  const auto next = backwards ? at - 1 : at + 1;
  if (next >= 0 && next < std::ssize(all)) return ActionStart(all[size_t(next)]);
  // Running off either end of the body leads to the event's own header or closing brace, not
  // directly to the neighbouring event.
  return backwards ? header(index) : closing(index);
}
