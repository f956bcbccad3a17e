// The script of a symbol: the text as the master copy, the queue of pending
// edits and its lock, parsing into the event lists, the syntax cache, the
// insertion of actions at the caret, the simple-script layout, and the
// operations on the event lists by script position.
#include <algorithm>
#include <climits>

#include "model/action_factory.h"
#include "model/action_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/effect_list.h"
#include "model/doc_root.h"
#include "model/model_services.h"
#include "model/symbol_obj.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "model/script_bridge.h"

namespace {

// Strips spaces, tabs and line breaks at both ends. A text made of nothing else comes back empty,
// which is how the code below decides that a script counts as blank.
CString TrimScriptBlanks(const CString& text) {
  const std::u16string_view v = text.view();
  size_t b = 0, e = v.size();
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (b < e && blank(v[b])) ++b;
  while (e > b && blank(v[e - 1])) --e;
  return CString(v.substr(b, e - b));
}

// The two tests differ in reach: this one stays within a line, while IsSpaceOrBreak also runs
// across line ends. InsertActionText uses the first for indentation and the second to widen a
// statement over neighbouring blank lines.
bool IsBlankOrTab(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsSpaceOrBreak(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

// ---------------------------------------------------------------------------
// The lock

CSymbolScriptLock::CSymbolScriptLock(CSymbolObj* symbol) : m_symbol(symbol) {
  // A null symbol makes the lock inert, and the destructor repeats the same test.
  if (!m_symbol) return;
  // The flush has to come before the count goes up, because UpdateScriptText does nothing while
  // the count is above zero. The outermost holder therefore starts from a text with no edits
  // waiting; a nested lock leaves the queue as it is.
  m_symbol->UpdateScriptText();
  ++m_symbol->m_scriptLockCount;
}

CSymbolScriptLock::~CSymbolScriptLock() {
  if (!m_symbol) return;
  // The count drops before the flush, so the release of the outermost lock applies what was queued
  // meanwhile. With an inner lock the count is still above zero and the edits go on waiting.
  --m_symbol->m_scriptLockCount;
  m_symbol->UpdateScriptText();
}

// ---------------------------------------------------------------------------
// Text and queue

CString CSymbolObj::GetScriptText() const {
  // Reading is what brings the text up to date, hence the cast in a const method. Under a lock the
  // stored text is returned without the edits still in the queue.
  const_cast<CSymbolObj*>(this)->UpdateScriptText();
  return m_scriptText;
}

// Adds an edit that replaces the characters from start up to end with text. The offsets refer to
// the stored text before any queued edit is applied, and the queue is kept in rising order so that
// ApplyQueuedEdits can work from the back. The search finds the first entry that ends at or after
// the new start; ranges that merely touch count as meeting.
void CSymbolObj::QueueScriptEdit(int start, int end, const CString& text) {
  auto it = std::find_if(m_queuedEdits.begin(), m_queuedEdits.end(), [&](const QueuedEdit& q) { return q.end >= start; });
  if (it == m_queuedEdits.end()) {
    m_queuedEdits.push_back({start, end, text});
    return;
  }
  // The new edit ends before the found entry begins, so it stays separate and goes in front of it,
  // which keeps the order.
  if (end < it->start) {
    m_queuedEdits.insert(it, {start, end, text});
    return;
  }
  // The edits meet and become one. With 10..20 "a" queued, a new 5..12 "b" gives 5..20 "ba", and a
  // new 15..25 "b" gives 10..25 "ab". A new edit that lies within the queued range replaces its
  // text. An empty text leaves the queued text alone and at most widens the range.
  if (!text.IsEmpty()) {
    if (start < it->start) {
      it->text = text + it->text;
    } else if (it->end < end) {
      it->text = it->text + text;
    } else {
      it->text = text;
    }
  }
  it->start = std::min(it->start, start);
  it->end = std::max(it->end, end);
}

// The single gate through which queued edits reach the text: closed while a lock is held, and
// without cost when nothing is queued.
void CSymbolObj::UpdateScriptText() {
  if (m_scriptLockCount > 0 || m_queuedEdits.empty()) return;
  ApplyQueuedEdits();
}

void CSymbolObj::ApplyQueuedEdits() {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  int selStart = m_scriptSelStart, selEnd = m_scriptSelEnd;
  // When the script panel shows this symbol, its selection takes the place of the stored one. The
  // values read here are kept so that the end of the method can tell whether the edits moved them.
  const bool panel = doc && doc->GetScriptPanelSelection(this, selStart, selEnd);
  const int firstStart = selStart, firstEnd = selEnd;
  std::u16string text(m_scriptText.view());
  std::vector<QueuedEdit> edits;
  // The queue is emptied before anything else happens. SetScriptText below calls GetScriptText,
  // which comes back to UpdateScriptText; with entries still queued they would be applied a second
  // time.
  edits.swap(m_queuedEdits);
  // Last edit first: a change near the end leaves the offsets of the earlier edits valid, so none
  // of them has to be shifted.
  for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
    // Offsets are not checked against the text: beyond the end means the
    // end.
    int s = std::clamp(it->start, 0, int(text.size()));
    int e = std::clamp(it->end, s, int(text.size()));
    int feeds = 0;
    // When two or more line feeds stand directly before the edit, the last of them is taken into
    // the replaced range, so one blank line disappears. In "a\n\n" an edit at 3 starts at 2
    // instead.
    for (int i = s - 1; i >= 0 && text[size_t(i)] == u'\n'; --i) ++feeds;
    if (feeds >= 2) --s;
    const int removed = e - s;
    const int n = it->text.GetLength();
    text = text.substr(0, size_t(s)) + std::u16string(it->text.view()) + text.substr(size_t(e));
    if (panel) {
      if (n < removed && (selStart >= s + n || selEnd > s + n)) {
        selStart = std::clamp(selStart + n - removed, s, s + n);
        selEnd = std::clamp(selEnd + n - removed, s, s + n);
      }
      if (m_scriptErrorPosition >= e) m_scriptErrorPosition += n - removed;
    }
  }
  SetScriptText(CString(text), !m_quietScriptUpdate);
  // The selection is written back, to the panel and to the symbol, only if an edit moved it. A
  // quiet update leaves both alone and also keeps SetScriptText from selecting events.
  if (!m_quietScriptUpdate && (selStart != firstStart || selEnd != firstEnd)) {
    if (panel) doc->SetScriptPanelSelection(this, selStart, selEnd);
    SetScriptSelection(selStart, selEnd);
  }
}

// Makes text the new master copy and parses it into the edit list. Returns false when nothing
// changed, so equal text costs no parse. A parse error does not undo the change: the text stays,
// the error is reported and the result is still true.
bool CSymbolObj::SetScriptText(const CString& text, bool selectEvents) {
  if (text == GetScriptText()) return false;
  if (!ScriptFrontEnd().IsSimpleScriptOn()) m_simpleLayout = false;
  // The edit list is parsed again over the events it holds: those the text
  // still has unchanged stay. The export list follows the text.
  ClearExportEvents();
  m_scriptText = text;
  // The state starts as valid with no error. Only a text that is not blank sets the pending flag
  // further down, and the syntax check itself waits until IsScriptSyntaxValid asks.
  m_syntaxCheckPending = false;
  m_scriptTextValid = true;
  m_scriptErrorMessage.Empty();
  m_scriptErrorPosition = -1;
  // A blank text does not go to the parser; the event lists are emptied directly. The blanks
  // themselves stay in m_scriptText.
  if (TrimScriptBlanks(text).IsEmpty()) {
    ClearEvents();
    return true;
  }
  m_syntaxCheckPending = true;
  UpdateScriptText();
  CString error;
  // A script that cannot be read into events is reported once the load
  // that brought it ends.
  try {
    // A negative result means the text could not be read. An exception raises the same notice
    // before it is passed on, so both ways of failing are announced.
    if (ScriptFrontEnd().ParseScriptToEvents(*this, m_scriptText, GetFullPath(), false, error) < 0) {
      ScriptFrontEnd().RaiseScriptErrorNotice();
      ScriptFrontEnd().ShowStatusMessage(error);
    }
  } catch (...) {
    ScriptFrontEnd().RaiseScriptErrorNotice();
    throw;
  }
  // Events are selected to match the caret only when nothing inside the symbol is selected yet and
  // the parent has a single selection, so an existing or multiple selection is not disturbed.
  if (selectEvents && !HasSelection() && !m_effects->HasSelection()) {
    CDorvoObj* parent = GetParentObj();
    if (parent && parent->HasSingleSelection()) SelectEventsInRange(m_scriptSelStart, m_scriptSelEnd, true);
  }
  return true;
}

void CSymbolObj::SetScriptSelection(int start, int end) {
  // INT_MAX stands for the end of the text: 0 and INT_MAX on a script of 120 characters become 0
  // and 120. Other values are stored unchecked, which InsertActionText relies on when it sets a
  // selection inside text that is still queued.
  if (start == INT_MAX || end == INT_MAX) {
    const int length = GetScriptText().GetLength();
    if (start == INT_MAX) start = length;
    if (end == INT_MAX) end = length;
  }
  m_scriptSelStart = start;
  m_scriptSelEnd = end;
}

// The check runs at most when a change has left it pending; otherwise the stored answer is
// returned, so callers may ask often.
bool CSymbolObj::IsScriptSyntaxValid() {
  if (m_syntaxCheckPending) RecheckScriptSyntax();
  return m_scriptTextValid;
}

void CSymbolObj::RecheckScriptSyntax() {
  m_syntaxCheckPending = false;
  const CString text = GetScriptText();
  m_scriptTextValid = true;
  CString message;
  int position = -1;
  // A blank script is valid without asking the checker. The message and position are taken over
  // only on failure, and cleared otherwise, so they describe the present text.
  if (!TrimScriptBlanks(text).IsEmpty()) {
    m_scriptTextValid = ScriptFrontEnd().CheckScriptTextSyntax(text, *this, message, position);
  }
  if (m_scriptTextValid) {
    m_scriptErrorMessage.Empty();
    m_scriptErrorPosition = -1;
  } else {
    m_scriptErrorMessage = message;
    m_scriptErrorPosition = position;
  }
}

bool CSymbolObj::IsEmpty() const {
  // The cheaper tests run first. Reading the script comes last because it may apply queued edits
  // and parse. A script of blanks alone does not keep a symbol from being empty.
  if (!CSimpleSymbolObj::IsEmpty() || HasEffectsOrEvents()) return false;
  return TrimScriptBlanks(GetScriptText()).IsEmpty();
}

bool CSymbolObj::HasOnlyChildren() const {
  if (!CSimpleSymbolObj::HasOnlyChildren() || HasEffectsOrEvents()) return false;
  return TrimScriptBlanks(GetScriptText()).IsEmpty();
}

// Joins the full text of the events in list order. The text is returned, not stored; callers hand
// it to SetScriptText. The lock applies pending edits first, when it is the outermost one, so that
// the events match the text.
CString CSymbolObj::BuildScriptFromEvents() {
  CSymbolScriptLock lock(this);
  CString out;
  const CDorvoObjList& events = m_editEvents->GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    if (auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos))) out += e->GetFullText();
  }
  // Line ends are kept as bare line feeds, since a carriage return would count as a character in
  // the script offsets.
  out.Remove(u'\r');
  return out;
}

namespace {

// Places in a text that is being built, asked in increasing order: the
// lines are counted once over the whole text.
class CPositionCounter {
 public:
  // Holds a reference, not a copy: the text keeps growing while the counter is in use, and it has
  // to outlive the counter.
  explicit CPositionCounter(const std::u16string& text) : m_text(text) {}
  CScriptPositionInfo At(int offset) {
    for (; m_at < offset && m_at < int(m_text.size()); ++m_at) {
      if (m_text[size_t(m_at)] == u'\n') {
        ++m_line;
        m_lineStart = m_at + 1;
      }
    }
    CScriptPositionInfo p;
    p.fileLine = p.sourceLine = p.expandedLine = m_line;
    p.fileOffset = m_lineStart;
    p.sourceOffset = p.expandedOffset = offset;
    return p;
  }

 private:
  const std::u16string& m_text;
  int m_at = 0;
  int m_line = 1;
  int m_lineStart = 0;
};

CString WithoutReturns(CString text) {
  text.Remove(u'\r');
  return text;
}

}  // namespace

// The opposite direction to SetScriptText: the event objects stay as they are, the text is rebuilt
// from them, and each event is told its new place. Nothing is parsed.
void CSymbolObj::SetScriptTextFromEvents() {
  CSymbolScriptLock lock(this);
  // Under an outer lock edits may still be waiting here. Their offsets belong to the text that is
  // about to be replaced, so they are dropped.
  m_queuedEdits.clear();
  std::u16string text;
  CPositionCounter counter(text);
  const CDorvoObjList& events = m_editEvents->GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (!e) continue;
    // The parts in the order the event's full text joins them.
    const CString parts[] = {WithoutReturns(e->GetLeadingComment()), WithoutReturns(e->GetHeaderText()),
                             WithoutReturns(e->GetBodyOpenText()), WithoutReturns(e->GetBodyScriptText(0)),
                             WithoutReturns(e->GetBodyCloseText())};
    // Places as the parser gives them: the body runs from its "{" to the
    // end of its "}"; an event without braces ends with its header.
    int offsets[CEventObj::kPositionCount];
    // Places are read off the growing length between the appends. Header "on (release)" at 0 ends
    // at 12. Opening text " {\n" has its brace at index 1, so the body begins at 13. With a body
    // of 10 characters the length is 25, and a closing "}" at index 0 makes the body end at 26,
    // one past the brace.
    text += parts[0].view();
    offsets[CEventObj::kHeaderBegin] = int(text.size());
    text += parts[1].view();
    const int headerEnd = offsets[CEventObj::kHeaderEnd] = int(text.size());
    const size_t open = parts[2].view().find(u'{');
    const size_t close = parts[4].view().rfind(u'}');
    offsets[CEventObj::kBodyBegin] = headerEnd + int(open == std::u16string_view::npos ? 0 : open);
    text += parts[2].view();
    text += parts[3].view();
    offsets[CEventObj::kBodyEnd] = (open == std::u16string_view::npos || close == std::u16string_view::npos)
                                       ? headerEnd
                                       : int(text.size() + close + 1);
    text += parts[4].view();
    // Each event is closed with a line feed if it lacks one, so that the next event starts on a
    // line of its own.
    if (text.empty() || text.back() != u'\n') text += u'\n';
    CScriptPositionInfo positions[CEventObj::kPositionCount];
    // The counter needs rising offsets, so the position constants have to number the places in the
    // order in which they occur in the text.
    for (int i = 0; i < CEventObj::kPositionCount; ++i) positions[i] = counter.At(offsets[i]);
    e->SetScriptPositions(positions);
  }
  m_scriptText = CString(text);
  m_scriptTextValid = true;
  m_scriptErrorMessage.Empty();
  m_scriptErrorPosition = -1;
  // The text counts as valid until it is checked, and the check is left pending unless the text is
  // blank.
  m_syntaxCheckPending = !TrimScriptBlanks(m_scriptText).IsEmpty();
  // The export events were parsed from the former text. Once cleared, they are parsed again when
  // EnsureExportEvents is next called.
  ClearExportEvents();
}

// Goes through the child symbols first, then writes this symbol's own script anew from its events
// and has it parsed again.
int CSymbolObj::RegenerateScripts() {
  int changed = 0;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    // A symbol that turns up in its own child list ends the walk; going on would recurse without
    // end.
    if (c == this) break;
    if (c) changed += c->RegenerateScripts();
  }
  CSymbolScriptLock lock(this);
  CString text = BuildScriptFromEvents();
  if (IsSceneObj()) ModelServices().RefreshAllTrees();
  SetScriptText(text, false);
  return changed;
}

int CSymbolObj::RebuildScripts() {
  int changed = 0;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (c == this) break;
    if (c) changed += c->RebuildScripts();
  }
  {
    CSymbolScriptLock lock(this);
    CString text = BuildScriptFromEvents();
    if (IsSceneObj()) ModelServices().RefreshAllTrees();
    SetScriptText(text, false);
  }
  // Reset beforehand because ReformatScript sets the flag only when it gets to its end; an empty
  // or invalid script leaves early, and the flag then stays false. Children were handled by the
  // loop above, hence the call without recursion.
  m_simpleLayout = false;
  ReformatScript(false);
  return changed;
}

void CSymbolObj::EnsureExportEvents() {
  // The export list is filled on demand. Having children means it is up to date, because
  // SetScriptText and SetScriptTextFromEvents clear it when they change the text. A script that
  // yields no events is tried again on each call.
  if (m_exportEvents->HasChildren()) return;
  UpdateScriptText();
  if (!m_scriptText.IsEmpty()) {
    CString error;
    if (ScriptFrontEnd().ParseScriptToEvents(*this, m_scriptText, GetFullPath(), true, error) < 0) {
      ScriptFrontEnd().ShowStatusMessage(error);
    }
  }
  // The imported names are derived from the export list, so a newly parsed list makes them stale.
  ClearImports();
}

void CSymbolObj::ClearEvents() {
  CSymbolScriptLock lock(this);
  const CDorvoObjList& events = m_editEvents->GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    if (auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos))) e->ResetScriptPositions();
  }
  if (m_editEvents->HasChildren()) {
    // The selection goes before the children do, so that it does not refer to deleted events. The
    // trees are refreshed only when there was something to delete.
    m_editEvents->ClearSelectionQuiet();
    m_editEvents->DeleteAllChildren();
    ModelServices().TreesRefreshObject(m_editEvents.get());
  }
  ClearExportEvents();
}

void CSymbolObj::ClearExportEvents() {
  const CDorvoObjList& events = m_exportEvents->GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    if (auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos))) e->ResetScriptPositions();
  }
  if (m_exportEvents->HasChildren()) m_exportEvents->DeleteAllChildren();
  ClearImports();
}

void CSymbolObj::ClearImports() {
  m_importedNames[0].clear();
  m_importedNames[1].clear();
  m_importsCollected = false;
}

void CSymbolObj::CollectImportsOnce() {
  // The flag says that m_importedNames matches the export list. ClearImports takes it back when
  // that list is cleared or parsed anew.
  if (m_importsCollected) return;
  m_importsCollected = true;
  CollectImports();
}

void CSymbolObj::CollectImports() {
  EnsureExportEvents();
  // The names are collected as text; the compiler makes them script nodes
  // (handles) when it needs them.
  std::vector<CString> wildcard, plain;
  // The search is used as a plain walk: the callback answers false each time, so no event ends it
  // early. Names ending in "*" go to the first list; other imports and the names of classes go to
  // the second. "a.b.*" lands in list 0, "a.b.C" in list 1. Duplicates are dropped and the first
  // occurrence keeps its place.
  AnyTopLevelEvent(*m_exportEvents, [&](CEventObj& e) {
    if (e.IsImport()) {
      const CString name = e.GetQualifiedName();
      auto& list = (!name.IsEmpty() && name[name.GetLength() - 1] == u'*') ? wildcard : plain;
      if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    } else if (e.IsClass()) {
      const CString name = e.GetQualifiedName();
      if (std::find(plain.begin(), plain.end(), name) == plain.end()) plain.push_back(name);
    }
    return false;
  });
  m_importedNames[0] = std::move(wildcard);
  m_importedNames[1] = std::move(plain);
}

void CSymbolObj::EnsureEventActions() {
  if (!m_editEvents->HasChildren() || !m_structuredView) return;
  const CDorvoObjList& events = m_editEvents->GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    CDorvoObj* e = events.GetNext(pos);
    // One event with children is enough to show that the conversion has been done, and it is not
    // repeated. ReformatScript turns m_structuredView off after a failure, which also stops the
    // conversion here.
    if (e && e->HasChildren()) return;
  }
  ScriptFrontEnd().ConvertEventsToActions(*this);
}

// Builds the action for a menu command and inserts its text. The out value is written as soon as
// the action exists, so it is set even if the insertion then fails; on the earlier returns it
// keeps the caller's value.
bool CSymbolObj::AddActionByCommand(unsigned commandId, CEventObj* event, bool& hasSettings) {
  if (IsReadonlyScript() || !AcceptsActions() || !event) return false;
  // The action is a template: its text goes into the script, and the
  // events are rebuilt from the text.
  std::unique_ptr<CActionObj> action(CreateActionFromCommand(commandId, nullptr));
  if (!action) return false;
  // The parent gives the action its event as context. The action is not put into the event's list
  // and is destroyed when this method returns.
  action->SetParent(event);
  hasSettings = action->HasSettings();
  return InsertActionText(action.get(), event);
}

// Works out where the action's text belongs relative to the statement at the caret, indents it
// like its surroundings and queues it as an edit. The events change later, when the lock is
// released and the edit is applied and parsed.
bool CSymbolObj::InsertActionText(CActionObj* action, CEventObj* event) {
  if (IsReadonlyScript() || !AcceptsActions() || !action || !event) return false;
  CSymbolScriptLock lock(this);
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  int selStart = m_scriptSelStart, selEnd = m_scriptSelEnd;
  const bool panel = doc && doc->GetScriptPanelSelection(this, selStart, selEnd);
  // A caret that stands before the event's body is moved to its beginning. The insertion then goes
  // by the end of the selection.
  selStart = std::max(selStart, event->GetBodyBeginOffset());
  selEnd = std::max(selEnd, selStart);
  const int p = selEnd;
  const std::u16string t(m_scriptText.view());
  const int len = int(t.size());
  IScriptFrontEnd& fe = ScriptFrontEnd();
  IScriptFrontEnd::Statement st;
  // Without a statement at the caret, an empty one at that place serves, so the code below needs
  // no special case. A caret beyond the found statement gets a second try with the statement that
  // follows.
  if (!fe.FindScriptStatementAt(m_scriptText, p, st)) st = {CString(), p, p, p, p};
  if (p > st.next) {
    IScriptFrontEnd::Statement again;
    if (fe.FindScriptStatementAt(m_scriptText, st.next, again)) st = again;
  }
  // Four marks describe the statement: start, end of content, end of terminator and beginning of
  // the next. They are clamped to the text and then widened over blanks, so that a caret in the
  // white space around a statement is still assigned to it.
  int s = std::clamp(st.start, 0, len), e = std::clamp(st.contentEnd, 0, len);
  int c = std::clamp(st.terminatorEnd, 0, len), n = std::clamp(st.next, 0, len);
  while (s > 0 && IsSpaceOrBreak(t[size_t(s - 1)])) --s;
  while (n < len && IsSpaceOrBreak(t[size_t(n)])) ++n;
  while (e > s && IsBlankOrTab(t[size_t(e - 1)])) --e;
  while (c < n && (IsBlankOrTab(t[size_t(c)]) || t[size_t(c)] == u';')) ++c;
  int scanBegin, scanEnd, x;
  // Three cases, shown on "stop();\n}" with content ending at 6, terminator at 7 and the next
  // statement at 8. Caret 3 is inside the content: search 3..6. Caret 7 is past the terminator:
  // search 7..8. Caret 6 lies between the two, so the search starts after the ";" at 7, lest the
  // new text split the statement from it. x is the place used if no line break is found.
  if (p < e) {
    scanBegin = p, scanEnd = e, x = p;
  } else if (p >= c) {
    scanBegin = p, scanEnd = n, x = p;
  } else {
    scanBegin = c, scanEnd = n, x = n;
  }
  scanBegin = std::clamp(scanBegin, 0, len);
  scanEnd = std::clamp(scanEnd, scanBegin, len);
  x = std::clamp(x, 0, len);
  // An indent width of 0 means 4. The lower bound of 1 keeps the tab computations from dividing by
  // zero.
  const int width = std::max(1, fe.GetIndentWidth() == 0 ? 4 : fe.GetIndentWidth());
  // The new lines are indented as the editor indents (with tabs when it
  // keeps them), like the lines around them.
  auto indent = [&fe](int columns) { return fe.MakeIndent(columns); };
  auto columnOfLine = [&](int pos) {
    int start = pos;
    while (start > 0 && t[size_t(start - 1)] != u'\n') --start;
    int col = 0;
    for (int i = start; i < len && IsBlankOrTab(t[size_t(i)]); ++i) {
      // A tab goes on to the next multiple of the width: with width 4, a tab at column 2 leads to
      // 4 and a tab at column 4 leads to 8.
      col = t[size_t(i)] == u'\t' ? (col / width + 1) * width : col + 1;
    }
    return col;
  };
  // The first line break in the searched range decides the form: without one the text goes into
  // the line at x, otherwise it gets lines of its own below the break.
  int lineBreak = -1;
  for (int i = scanBegin; i < scanEnd; ++i) {
    if (t[size_t(i)] == u'\n' || t[size_t(i)] == u'\r') {
      lineBreak = i;
      break;
    }
  }
  const CString list = action->GetListText();
  CString insertion;
  int caret = 0;
  if (lineBreak < 0) {
    insertion = list;
    if (x < len && t[size_t(x)] == u'}') insertion = indent(width) + insertion;
    // The caret is measured before a closing brace is added, so for a block it ends up just behind
    // the "{".
    caret = insertion.GetLength();
    if (!insertion.IsEmpty() && insertion[insertion.GetLength() - 1] == u'{') {
      insertion += CString(u"\n") + indent(columnOfLine(e)) + CString(u"}\n");
    }
    // Without the break, the rest of the line would become part of the inserted comment.
    if (action->IsSingleLineComment() && x < len && t[size_t(x)] != u'\n') insertion += CString(u"\n");
  } else {
    x = lineBreak + 1;
    // The line now standing at x supplies the indentation, and i stops at its first character that
    // is not a blank.
    int column = 0, i = x;
    for (; i < scanEnd && IsBlankOrTab(t[size_t(i)]); ++i) {
      column = t[size_t(i)] == u'\t' ? (column / width + 1) * width : column + 1;
    }
    const bool isCase = action->IsCaseOrDefault();
    const std::u16string_view rest = std::u16string_view(t).substr(size_t(std::min(i, len)));
    const bool lineIsCase = rest.starts_with(u"case") || rest.starts_with(u"default");
    // Before a "}" or a case label the new line belongs to the block above and goes one level
    // deeper: with width 4 and a "}" at column 4, it starts at column 8. A case action is exempt,
    // and after a statement of a case kind it moves out one level to line up with the other
    // labels.
    if (x > e && ((i < len && t[size_t(i)] == u'}' && !isCase) || (lineIsCase && !isCase))) column += width;
    if (isCase && st.kind.view().starts_with(u"case")) column = std::max(0, column - width);
    const CString pad = indent(column);
    insertion = pad;
    for (int k = 0; k < list.GetLength(); ++k) {
      // Each further line of an action with several lines receives the same indentation.
      insertion += CString(list[k]);
      if (list[k] == u'\n') insertion += pad;
    }
    caret = insertion.GetLength();
    if (!insertion.IsEmpty() && insertion[insertion.GetLength() - 1] == u'{') {
      insertion += CString(u"\n") + pad + CString(u"}");
    }
    insertion += CString(u"\n");
    // In a block comment the caret steps back by the two characters of the closing mark, so that
    // typing continues inside the comment.
    if (action->IsBlockComment()) caret -= 2;
  }
  const CString withAction = CString(t.substr(0, size_t(x))) + insertion + CString(t.substr(size_t(x)));
  // While the panel shows this symbol, the whole resulting text is checked first. A refusal
  // returns before anything is queued, so script and selection stay as they were.
  if (panel) {
    CString message;
    int position = -1;
    if (!fe.CheckScriptTextSyntax(withAction, *this, message, position)) return false;
  }
  QueueScriptEdit(x, x, insertion);
  if (!fe.IsSimpleScriptOn()) {
    // A pair of backquotes in the inserted text is selected, marks included: with x at 10 and the
    // marks at 4 and 8, the selection is 14..19. Without a pair the caret is used. The selection
    // is set before the edit is applied, because SetScriptText picks the events by it.
    const int q1 = insertion.Find(u'`');
    const int q2 = q1 >= 0 ? insertion.Find(u'`', q1 + 1) : -1;
    if (q2 >= 0) {
      SetScriptSelection(x + q1, x + q2 + 1);
    } else {
      SetScriptSelection(x + caret, x + caret);
    }
    if (panel) doc->SetScriptPanelSelection(this, x + caret, x + caret);
  } else {
    // In simple-script mode the stored text ranges no longer fit the text and are reset to -1. The
    // caret goes to the beginning of the inserted text.
    for (auto& range : m_textRanges) range[0] = range[1] = -1;
    SetScriptSelection(x, x);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The simple-script layout

namespace {

// Replaces every occurrence of `what` outside comments, last to first.
bool ReplaceOutsideComments(CString& text, const CString& what, const CString& with) {
  // The places are collected before anything is changed, and the search advances by one character,
  // so overlapping hits are found. "}}}" has hits at 0 and 1 and becomes "}\n}\n}" when each pair
  // is split.
  std::vector<int> hits;
  for (int i = text.Find(what); i >= 0; i = text.Find(what, i + 1)) hits.push_back(i);
  // Comments found by a scan of the text (strings and comments).
  std::vector<bool> inComment(size_t(text.GetLength()), false);
  {
    bool str = false, line = false, block = false;
    for (int i = 0; i < text.GetLength(); ++i) {
      const char16_t ch = text[i];
      const char16_t next = i + 1 < text.GetLength() ? text[i + 1] : u' ';
      if (line) {
        if (ch == u'\n') line = false;
      } else if (block) {
        if (ch == u'*' && next == u'/') {
          // Both characters of the closing mark belong to the comment and are passed over
          // together, so the "/" cannot open another one.
          inComment[size_t(i)] = true;
          inComment[size_t(i + 1)] = true;
          ++i;
          block = false;
          continue;
        }
      } else if (str) {
        if (ch == u'"') str = false;
      } else if (ch == u'"') {
        str = true;
      } else if (ch == u'/' && next == u'/') {
        line = true;
      } else if (ch == u'/' && next == u'*') {
        block = true;
      }
      inComment[size_t(i)] = line || block;
    }
  }
  bool any = false;
  // Going from last to first keeps the remaining offsets and the comment marks, which were made
  // for the unchanged text, valid. A hit directly behind a comment is left alone too.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    const int at = *it;
    if (at > 0 && inComment[size_t(at - 1)]) continue;
    if (inComment[size_t(at)]) continue;
    text = text.Left(at) + with + text.Mid(at + what.GetLength());
    any = true;
  }
  return any;
}

}  // namespace

// Puts breaks around braces that are outside strings and comments: "if (a) {b;}" becomes three
// lines, the condition, the brace and "b;}", with a line feed at the end. Extra blanks are left
// behind, which ReformatScript has tidied by the reindentation. Returns false, with the text
// untouched, if nothing changed.
bool BreakBracesOntoLines(CString& text) {
  std::u16string out;
  const std::u16string_view in = text.view();
  bool str = false, line = false, block = false, spanned = false, due = false, atStart = true;
  for (size_t i = 0; i < in.size(); ++i) {
    const char16_t ch = in[i];
    const char16_t next = i + 1 < in.size() ? in[i + 1] : u' ';
    if (ch == u'\n') {
      due = false;
      line = false;
      atStart = true;
      if (block) spanned = true;
    } else if (ch != u' ' && ch != u'\t') {
      // After a brace a break is owed, not written at once. It is written when something other
      // than a blank follows on the same line; a line feed already in the text settles it, so no
      // blank line is added.
      if (due) {
        out += u'\n';
        due = false;
        atStart = true;
      } else {
        atStart = false;
      }
    }
    if (str) {
      if (ch == u'"') str = false;
    } else if (line) {
    } else if (block) {
      if (ch == u'*' && next == u'/') {
        out += ch;
        out += next;
        ++i;
        block = false;
        // A block comment that ran over several lines also owes a break, so code behind its end
        // moves to a new line. One that stays within a line does not.
        if (spanned) due = true;
        continue;
      }
    } else if (ch == u'"') {
      str = true;
    } else if (ch == u'/' && next == u'/') {
      line = true;
    } else if (ch == u'/' && next == u'*') {
      block = true;
      spanned = false;
    } else if (ch == u'{' || ch == u'}') {
      if (ch == u'{' && !atStart) {
        out += u"  \n  ";
        atStart = true;
      }
      out += ch;
      due = true;
      continue;
    }
    out += ch;
  }
  if (due) out += u'\n';
  if (out == in) return false;
  text = CString(out);
  return true;
}

bool CSymbolObj::ReformatScript(bool recursive) {
  const bool result = CSimpleSymbolObj::ReformatScript(recursive);
  CString text = GetScriptText();
  if (text.IsEmpty()) return false;
  // The common way out when the script cannot be laid out: the structured view is turned off, the
  // stored ranges are voided and a notice is raised. The text is not touched.
  auto failReset = [this]() {
    m_structuredView = false;
    for (auto& range : m_textRanges) range[0] = range[1] = -1;
    ScriptFrontEnd().RaiseScriptFixupNotice();
  };
  if (!IsScriptSyntaxValid()) {
    failReset();
    return true;
  }
  bool changed = ReplaceOutsideComments(text, CString(u"){"), CString(u") {"));
  // The call stands before the "||" so that it runs even if an earlier step has already changed
  // something; the other way round it would be skipped.
  changed = ReplaceOutsideComments(text, CString(u"}}"), CString(u"}\n}")) || changed;
  changed = BreakBracesOntoLines(text) || changed;
  if (changed) SetScriptText(ScriptFrontEnd().ReindentScript(text), false);
  bool layout = true;
  try {
    EnsureEventActions();
    CString rebuilt;
    const int width = ScriptFrontEnd().GetIndentWidth() == 0 ? 4 : ScriptFrontEnd().GetIndentWidth();
    // The rebuilt text is used only if it differs, and unless it is empty it must pass the syntax
    // check first. If it fails, the text from the brace and indentation steps stays and
    // m_simpleLayout becomes false.
    if (ScriptFrontEnd().RebuildSimpleLayout(*this, width, rebuilt) && rebuilt != GetScriptText()) {
      CString message;
      int position = -1;
      if (!rebuilt.IsEmpty() && !ScriptFrontEnd().CheckScriptTextSyntax(rebuilt, *this, message, position)) {
        failReset();
        layout = false;
      } else {
        SetScriptText(rebuilt, true);
      }
    }
  } catch (...) {
    // The text cannot be shown as an action list: it stays as it is.
    failReset();
    return true;
  }
  m_simpleLayout = layout;
  return result;
}

// ---------------------------------------------------------------------------
// Events by script position

CEventObj* CSymbolObj::GetEventAtScriptPosition(int offset, bool strict) {
  // Strict asks for the event whose extent contains the offset, end excluded; otherwise the last
  // event that begins at or before it is given, which relies on the list being in script order.
  // With events at 0..20 and 25..40, offset 22 gives null when strict and the first event when
  // not.
  if (offset < 0) return nullptr;
  CEventObj* result = nullptr;
  const CDorvoObjList& events = m_editEvents->GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (!e) continue;
    const int begin = e->GetHeaderBeginOffset();
    if (!strict) {
      if (begin > offset) break;
      result = e;
    } else if (begin <= offset) {
      // The largest of the three places is the end, so an event without a body still reaches to
      // the end of its header.
      const int end = std::max({e->GetHeaderEndOffset(), e->GetBodyBeginOffset(), e->GetBodyEndOffset()});
      if (end > offset) return e;
    }
  }
  return result;
}

CEventObj* CSymbolObj::GetEventAtCaret() {
  CEventObj* e = GetEventAtScriptPosition(m_scriptSelStart, true);
  // For a range, the event at its end takes precedence; if there is none, the one at the start is
  // kept.
  if (m_scriptSelStart != m_scriptSelEnd) {
    if (CEventObj* atEnd = GetEventAtScriptPosition(m_scriptSelEnd, true)) e = atEnd;
  }
  return e;
}

void CSymbolObj::SelectEventAtScriptPosition(int offset, bool strict) {
  CSymbolScriptLock lock(this);
  CEventObj* e = GetEventAtScriptPosition(offset, strict);
  if (!e) {
    m_editEvents->ClearSelection();
    return;
  }
  // If the event is already the sole selection, it is left alone instead of being selected again.
  if (m_editEvents->HasSingleSelection() && m_editEvents->IsChildObjectSelected(e)) return;
  m_editEvents->SelectOnly(e, false);
}

// Selects the events from the one at start through the one at end. The strict flag applies to the
// end only. An empty range is treated as a caret and may clear the selection, while a range with
// no event at one of its ends changes nothing.
void CSymbolObj::SelectEventsInRange(int start, int end, bool strict) {
  if (start == end) {
    SelectEventAtScriptPosition(start, true);
    return;
  }
  CSymbolScriptLock lock(this);
  CEventObj* first = GetEventAtScriptPosition(start, true);
  CEventObj* last = GetEventAtScriptPosition(end, strict);
  if (!first || !last) return;
  const CDorvoObjList& events = m_editEvents->GetChildren();
  POSITION a = events.Find(first), b = events.Find(last);
  if (!a || !b) return;
  std::vector<POSITION> range;
  for (POSITION p = a; p;) {
    range.push_back(p);
    if (p == b) break;
    events.GetNext(p);
  }
  // If the last event does not come after the first in the list, the walk runs out without meeting
  // it and nothing is selected.
  if (range.empty() || range.back() != b) return;
  // Equal counts, with each position of the range selected, mean that the two sets are identical,
  // so the selection need not be rebuilt.
  bool same = int(range.size()) == int(m_editEvents->GetSelection().GetCount());
  for (POSITION p : range) same = same && m_editEvents->IsChildSelected(p);
  if (same) return;
  m_editEvents->ClearSelection();
  for (POSITION p : range) m_editEvents->AddToSelection(p, false);
}

// The start and end pointers are read as well as written: they bring the caller's present range.
// If that range still touches the given event or a selected one, false is returned and it stays
// unchanged. A negative value or force skips this test. The end written is that of the header; the
// end of the body goes to its own pointer.
bool CSymbolObj::GetEventSpan(CEventObj* event, int* start, int* end, int* bodyEnd, bool force) {
  if (!event) {
    if (bodyEnd && end) *bodyEnd = *end;
    return false;
  }
  CSymbolScriptLock lock(this);
  const CDorvoObjList& events = m_editEvents->GetChildren();
  if (start && end && *start >= 0 && *end >= 0 && !events.IsEmpty() && !force) {
    for (POSITION pos = events.GetHeadPosition(); pos;) {
      POSITION here = pos;
      auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
      if (!e || (e != event && !m_editEvents->IsChildSelected(here))) continue;
      // For this test each event reaches up to the header of the next, the first starts at 0 and
      // the last has no limit, so text between events counts with the one before it.
      const int spanBegin = here == events.GetHeadPosition() ? 0 : e->GetHeaderBeginOffset();
      int spanEnd = INT_MAX;
      if (pos) {
        if (auto* next = DYNAMIC_DOWNCAST(CEventObj, events.GetAt(pos))) spanEnd = next->GetHeaderBeginOffset();
      }
      // A start may lie exactly on the beginning of the extent, an end must lie beyond it: a range
      // that ends where an event begins does not touch that event.
      const bool startInside = *start >= spanBegin && *start < spanEnd;
      const bool endInside = *end > spanBegin && *end < spanEnd;
      if (startInside || endInside) return false;
    }
  }
  if (start) *start = event->GetHeaderBeginOffset();
  if (end) *end = event->GetHeaderEndOffset();
  if (bodyEnd) *bodyEnd = event->GetBodyEndOffset();
  return true;
}

POSITION CSymbolObj::AppendEvent(CEventObj* event) {
  if (!event) return nullptr;
  CSymbolScriptLock lock(this);
  POSITION pos = m_editEvents->AddChildTail(event);
  CDorvoObj* parent = GetParentObj();
  const bool multiple = parent && parent->GetSelection().GetCount() > 1;
  if (!multiple) m_editEvents->DeselectPosition(pos);
  SortEvents();
  // Sorting may move the event, so its position is looked up afresh instead of returning the one
  // from the insertion.
  return m_editEvents->FindChild(event);
}

void CSymbolObj::AddEvents(std::vector<CEventObj*>& events) {
  CSymbolScriptLock lock(this);
  PasteEvents(events);
}

POSITION CSymbolObj::AddEvent(CEventObj* event) {
  std::vector<CEventObj*> list{event};
  AddEvents(list);
  return m_editEvents->FindChild(event);
}

// Adds the events this symbol accepts and sorts once at the end. A taken entry is set to null in
// the vector; entries that are still set afterwards were refused, or the script is read-only, and
// remain with the caller.
void CSymbolObj::PasteEvents(std::vector<CEventObj*>& events) {
  if (IsReadonlyScript()) return;
  CSymbolScriptLock lock(this);
  m_editEvents->ClearSelectionTree(false);
  CDorvoObj* parent = GetParentObj();
  const bool multiple = parent && parent->GetSelection().GetCount() > 1;
  for (CEventObj*& e : events) {
    if (!e) continue;
    // Each line constrains only events of its kind and lets others pass. An event that answers to
    // several kinds needs the consent for each of them.
    const bool accepted = (!e->IsAtFrame() || AcceptsEventCategory1()) &&
                          (!e->IsOnEvent() || AcceptsEventCategory2()) &&
                          (!e->IsOnSelfEvent() || AcceptsEventCategory3()) &&
                          (!e->IsComment() || AcceptsEventCategory6()) &&
                          (!e->IsInclude() || AcceptsEventCategory7()) &&
                          (!e->IsImport() || AcceptsEventCategory8()) &&
                          (!e->IsSpecial() || AcceptsEventCategory9()) &&
                          (!e->IsFunction() || AcceptsEventCategory10()) &&
                          (!e->IsDeclaration() || AcceptsEventCategory11()) &&
                          (!e->IsClass() || AcceptsEventCategory12()) &&
                          (!e->IsChangedParent() || AcceptsEventCategory13()) &&
                          (!e->IsChangedSelf() || AcceptsEventCategory14());
    if (!accepted) {
      CString text = CString(u"You can't apply a %1 event to this %2 object");
      AfxMessageBox(FormatString(text, e->GetHeaderText(), GetTypeDisplayName()), MB_OK | MB_ICONWARNING);
      continue;
    }
    CEventObj* taken = e;
    e = nullptr;
    POSITION pos = m_editEvents->AddChildTail(taken);
    if (!multiple) m_editEvents->DeselectPosition(pos);
  }
  SortEvents();
}

// Collects the class events of this symbol and then of its children. The pointers refer to events
// in the export lists, so they hold only until a change of the script clears those lists. The list
// is flat: class, block begin, members, block end; the sequence A, begin, f, g, end gives A with
// the members f and g.
void CSymbolObj::CollectClassEvents(std::vector<CEventObj*>& out) {
  {
    CSymbolScriptLock lock(this);
    EnsureExportEvents();
    int depth = 0;
    CEventObj* current = nullptr;
    const CDorvoObjList& events = m_exportEvents->GetChildren();
    for (POSITION pos = events.GetHeadPosition(); pos;) {
      auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
      if (!e) continue;
      if (e->IsBlockBegin()) {
        ++depth;
        continue;
      }
      if (e->IsBlockEnd()) {
        if (depth > 0) --depth;
        current = nullptr;
        continue;
      }
      if (depth == 0) {
        if (e->IsClass()) {
          current = e;
          out.push_back(e);
          // The same export events can be collected more than once; without emptying the list
          // first, the members would be added again each time.
          if (CDorvoObjList* members = e->GetClassMembers()) members->RemoveAll();
        }
      } else if (current) {
        if (CDorvoObjList* members = current->GetClassMembers()) members->AddTail(e);
      }
    }
  }
  if (!CanHaveChildren()) return;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (c == this) break;
    if (c) c->CollectClassEvents(out);
  }
}

// ---------------------------------------------------------------------------
// Top-level event queries

bool CSymbolObj::HasTopLevelOnEvent() {
  // This and the following queries work on the export list, which EnsureExportEvents brings up to
  // date first. The first event that fits settles the answer.
  EnsureExportEvents();
  return AnyTopLevelEvent(*m_exportEvents, [](CEventObj& e) { return e.IsOnEvent(); });
}
bool CSymbolObj::HasTopLevelSelfEvent() {
  EnsureExportEvents();
  return AnyTopLevelEvent(*m_exportEvents, [](CEventObj& e) { return e.IsOnSelfEvent(); });
}
bool CSymbolObj::HasTopLevelFrameEvent() {
  EnsureExportEvents();
  return AnyTopLevelEvent(*m_exportEvents, [](CEventObj& e) { return e.IsAtFrame(); });
}
bool CSymbolObj::HasTopLevelClassEvent() {
  EnsureExportEvents();
  return AnyTopLevelEvent(*m_exportEvents, [](CEventObj& e) { return e.IsClass(); });
}
bool CSymbolObj::HasTopLevelCodeEvent() {
  EnsureExportEvents();
  return AnyTopLevelEvent(*m_exportEvents, [](CEventObj& e) {
    // Comments are excluded outright. An event that answers only to the import, class or on-event
    // test does not count as code here, since none of those is among the kinds listed.
    return !e.IsComment() && (e.IsInclude() || e.IsOnSelfEvent() || e.IsSelfForm() ||
                                   e.IsAtFrame() || e.IsSpecial() || e.IsFunction() ||
                                   e.IsDeclaration() || e.IsChangedParent() || e.IsChangedSelf());
  });
}
bool CSymbolObj::HasTopLevelOnOrSelfEvent() {
  EnsureExportEvents();
  return AnyTopLevelEvent(*m_exportEvents, [](CEventObj& e) { return e.IsOnSelfEvent() || e.IsOnEvent(); });
}
// Asks about the symbols below this one at any depth, not about the symbol itself, and stops at
// the first that fits.
bool CSymbolObj::HasDescendantWithOnOrSelfEvent() {
  if (!CanHaveChildren()) return false;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (c == this) break;
    if (c && (c->HasTopLevelOnOrSelfEvent() || c->HasDescendantWithOnOrSelfEvent())) return true;
  }
  return false;
}
bool CSymbolObj::HasTopLevelOnEventFor(DWORD key) {
  EnsureExportEvents();
  // The key mask has to be equal as a whole; an event that carries further bits besides the key
  // does not match.
  return AnyTopLevelEvent(*m_exportEvents, [key](CEventObj& e) { return e.IsOnEvent() && e.GetKeyMask() == key; });
}
bool CSymbolObj::HasTopLevelSelfEventFor(DWORD key) {
  EnsureExportEvents();
  return AnyTopLevelEvent(*m_exportEvents, [key](CEventObj& e) { return e.IsSelfForm() && e.GetKeyMask() == key; });
}
bool CSymbolObj::HasTopLevelEventCode(CSwf* /*writer*/) {
  EnsureExportEvents();
  // Only a question: a compile into the writer would leave the handlers'
  // code in the middle of the output (after the button's tag).
  return AnyTopLevelEvent(*m_exportEvents, [](CEventObj& e) { return e.CompileEventBody(nullptr); });
}

// Unlike the queries above, this one looks at the edit list and does not cause a parse of the
// export list.
bool CSymbolObj::HasCodeEvents() {
  const CDorvoObjList& events = m_editEvents->GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (e && e->CompileEventBody(nullptr)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Event selection memory and order

void CSymbolObj::RememberEventSelection() {
  CDorvoObj* parent = GetParentObj();
  // Remembers only while this symbol is selected in its parent and has no selection of its own;
  // otherwise the earlier memory is kept.
  if (!parent || !parent->HasSelection() || !parent->IsChildObjectSelected(this) || HasSelection()) return;
  // Indexes are stored instead of pointers, because a new parse of the script can replace the
  // event objects. The walk leaves them in rising order.
  m_rememberedEvents.clear();
  int index = 0;
  const CDorvoObjList& events = m_editEvents->GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos; ++index) {
    POSITION here = pos;
    events.GetNext(pos);
    if (m_editEvents->IsChildSelected(here)) m_rememberedEvents.push_back(index);
  }
}

void CSymbolObj::RestoreEventSelection() {
  CDorvoObj* parent = GetParentObj();
  if (!parent || !parent->HasSingleSelection() || !parent->IsChildObjectSelected(this) || HasSelection()) return;
  // These refusals come before the present selection is cleared, so a concealed script or a locked
  // panel keeps what it shows.
  if (IsConcealScript()) return;
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (doc && doc->IsScriptPanelLocked()) return;
  m_editEvents->ClearSelection();
  for (int index : m_rememberedEvents) {
    POSITION pos = m_editEvents->FindChildPositionByIndex(index);
    // The indexes rise, so once one lies beyond the end of the list, the remaining ones do too.
    if (!pos) break;
    m_editEvents->AddToSelection(pos, false);
  }
}

POSITION CSymbolObj::RepositionEvent(POSITION pos) {
  CSymbolScriptLock lock(this);
  auto* e = DYNAMIC_DOWNCAST(CEventObj, m_editEvents->GetChildAt(pos));
  if (!e || !e->IsAtFrame()) return nullptr;
  // Removing and adding the event lets the sort in PasteEvents find its new place. The position
  // passed in is no longer usable afterwards; the returned one takes its place.
  m_editEvents->RemoveChildAtPosition(pos);
  return AddEvent(e);
}

void CSymbolObj::RepositionSelectedEvent() {
  POSITION pos = m_editEvents->GetFirstSelectedPosition();
  if (!pos) return;
  POSITION moved = RepositionEvent(pos);
  // Adding the event cleared the selection, so the moved event is selected again at its new
  // position.
  if (moved) m_editEvents->SelectChildAt(moved);
}

void CSymbolObj::MirrorEventSelection() {
  if (m_mirroringSuspended || !ScriptFrontEnd().IsSimpleScriptOn()) return;
  CEventObj* first = nullptr;
  CEventObj* last = nullptr;
  const CDorvoObjList& events = m_editEvents->GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    POSITION here = pos;
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (!e || !m_editEvents->IsChildSelected(here)) continue;
    if (!first) first = e;
    last = e;
  }
  // The range runs from the header of the first selected event to the end of the body of the last,
  // including unselected events between them. Without a selection the ranges become -1 and the
  // caret stays where it is.
  const int start = first ? first->GetHeaderBeginOffset() : -1;
  const int end = last ? last->GetBodyEndOffset() : -1;
  for (auto& range : m_textRanges) {
    range[0] = start;
    range[1] = end;
  }
  if (first) {
    SetScriptSelection(start, start);
    CDorvoObj* root = GetDocObj();
    if (IDocRoot* doc = root ? root->AsDocRoot() : nullptr) doc->SetScriptPanelSelection(this, start, start);
  }
}

void CSymbolObj::GetTextRange(int i, int& start, int& end) const {
  // There are three ranges, 0 to 2. Any other index reads as -1, the mark for no range, and is
  // ignored when setting.
  if (i < 0 || i > 2) {
    start = end = -1;
    return;
  }
  start = m_textRanges[i][0];
  end = m_textRanges[i][1];
}

void CSymbolObj::SetTextRange(int i, int start, int end) {
  if (i < 0 || i > 2) return;
  m_textRanges[i][0] = start;
  m_textRanges[i][1] = end;
}
