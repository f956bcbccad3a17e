// Guided editing of the script panel (simplified scripting): whole
// statements and events deleted, cut, copied and pasted, the caret stepped
// from statement to statement, the statement selection grown and shrunk
// one statement or one event at a time, never out of the block that holds
// the caret's statement.
#include <algorithm>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/utils.h>

#include "action_editor/script_editor.h"
#include "action_editor/script_panel.h"
#include "document/doc_obj.h"
#include "model/action_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/script_bridge.h"
#include "model/symbol_obj.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "script/frontend/script_edit_context.h"
#include "script/frontend/script_edit_settings.h"
#include "shell/framework/wx_convert.h"

namespace {

// The clipboard formats of whole events and of statements.
constexpr const char16_t* kGuidedEventFormat = CScriptPanel::kEventClipboardFormat;
constexpr const char16_t* kGuidedActionFormat = CScriptPanel::kActionClipboardFormat;

std::vector<BYTE> GuidedBytes(const CString& text) {
  const std::string utf8 = text.ToUtf8();
  return std::vector<BYTE>(utf8.begin(), utf8.end());
}

// Lines of `text` without the indentation they share.
CString GuidedDedent(const CString& text) {
  std::vector<CString> lines;
  int from = 0;
  for (int i = 0; i <= text.GetLength(); ++i) {
    if (i == text.GetLength() || text[i] == u'\n') {
      lines.push_back(text.Mid(from, i - from));
      from = i + 1;
    }
  }
  int common = -1;
  for (const CString& line : lines) {
    int n = 0;
    while (n < line.GetLength() && script_lines::IsBlank(line[n])) ++n;
    if (n < line.GetLength()) common = common < 0 ? n : std::min(common, n);
  }
  CString out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += u'\n';
    out += lines[i].Mid(std::min(std::max(common, 0), lines[i].GetLength()));
  }
  out.TrimRight();
  return out;
}

// The symbol's events with a place in its text, in text order.
std::vector<CEventObj*> GuidedEvents(CSymbolObj& symbol) {
  std::vector<CEventObj*> events;
  const CDorvoObjList& list = symbol.GetEditEvents().GetChildren();
  for (POSITION p = list.GetHeadPosition(); p;) {
    auto* e = dynamic_cast<CEventObj*>(list.GetNext(p));
    if (e && e->HasSourceRange() && e->GetHeaderBeginOffset() >= 0) events.push_back(e);
  }
  std::stable_sort(events.begin(), events.end(), [](const CEventObj* a, const CEventObj* b) {
    return a->GetHeaderBeginOffset() < b->GetHeaderBeginOffset();
  });
  return events;
}

int GuidedEventEnd(const CEventObj& e) {
  return std::max({e.GetHeaderEndOffset(), e.GetBodyBeginOffset(), e.GetBodyEndOffset()});
}

// An event's text with its own lines (the blanks before its header and
// the line end after its body); false when it has none.
bool GuidedEventSpan(const CString& text, const CEventObj& event, int& start, int& end) {
  start = event.GetHeaderBeginOffset();
  end = GuidedEventEnd(event);
  if (start < 0 || end > text.GetLength()) return false;
  if (script_lines::OnlyBlanksBetween(text, script_lines::LineStart(text, start), start)) start = script_lines::LineStart(text, start);
  if (script_lines::OnlyBlanksBetween(text, end, script_lines::LineEnd(text, end))) end = std::min(script_lines::LineEnd(text, end) + 1, text.GetLength());
  return end > start;
}

// Events as the clipboard holds them: each one's lines, one line break
// after the last.
void PutEventsOnClipboard(CString plain) {
  plain.TrimRight();
  plain += u'\n';
  Services().SetClipboard({{CString(kGuidedEventFormat), GuidedBytes(plain)}, {CString(kClipboardText), GuidedBytes(plain)}});
}

// The statements of a list that a selection runs over (closing braces
// belong to their block).
std::vector<CActionObj*> GuidedSiblings(const CDorvoObj& parent) {
  std::vector<CActionObj*> out;
  const CDorvoObjList& children = parent.GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) {
    auto* a = dynamic_cast<CActionObj*>(children.GetNext(p));
    if (a && !a->IsCloseBlock()) out.push_back(a);
  }
  return out;
}

// The caret's statement (a closing brace stands for its block) among the
// statements of its list: its index there, the list in `siblings`; the
// list's size when it is not found.
int GuidedPlaceInList(CActionObj& action, std::vector<CActionObj*>& siblings) {
  CActionObj* item = &action;
  if (action.IsCloseBlock())
    if (auto* owner = dynamic_cast<CActionObj*>(action.GetParent())) item = owner;
  siblings = GuidedSiblings(*item->GetParent());
  return int(std::find(siblings.begin(), siblings.end(), item) - siblings.begin());
}

// On a line that holds no statement (a blank line in a handler's body):
// the nearest statement after the caret, failing that before it, whose
// list the caret lies in; null outside a handler's body. Its list is the
// one Shift steps and Shift clicks select in.
CActionObj* GuidedNearestStatement(const CScriptEditContext& c, int caret) {
  CEventObj* body = c.GetEvent() ? c.GetEventCopy() : nullptr;
  if (!body) return nullptr;
  if (CActionObj* a = body->FindActionAtOrAfter(caret)) return a;
  return body->FindActionAtOrBefore(caret);
}

// How many statements of a list begin before the caret: on a line of no
// statement the caret lies between these and the rest.
int GuidedCountBefore(const std::vector<CActionObj*>& siblings, int caret) {
  int n = 0;
  for (const CActionObj* a : siblings)
    if (a->GetStatementStart() < caret) ++n;
  return n;
}

// The run [first, last] of a list after one step of its moving end: the
// end away from the caret's item moves (grows or shrinks); false when it
// would leave the list.
bool GuidedStepRun(int caret, int count, bool backwards, int& first, int& last) {
  const int far = last > caret ? last : first < caret ? first : caret;
  if (backwards) {
    if (far > caret) --last;
    else --first;
  } else {
    if (far < caret) ++first;
    else ++last;
  }
  return first >= 0 && last < count && first <= last;
}

}  // namespace

wxWindow* CScriptPanel::GetDeleteButton() const { return m_delete; }

void CScriptPanel::Beep() const { wxBell(); }

bool CScriptPanel::IsGuidedEditable() const {
  return m_symbol && !m_symbol->IsReadonlyScript() && (m_symbol->AcceptsActions() || m_symbol->AcceptsAnyEventCategory());
}

void CScriptPanel::StoreRangesInObject() {
  if (!m_symbol) return;
  const auto& selected = m_editor->GetSelectedActionRange();
  const auto& inactive = m_editor->GetInactiveActionRange();
  m_symbol->SetTextRange(0, selected.start, selected.end);
  m_symbol->SetTextRange(1, inactive.start, inactive.end);
  m_symbol->SetTextRange(2, m_editor->GetSavedSelectionStart(), m_editor->GetSavedSelectionEnd());
}

void CScriptPanel::ClearRanges() {
  m_selectionCaret = -1;
  m_editor->ClearActionRanges();
  StoreRangesInObject();
}

void CScriptPanel::ChangeScript(const CString& text, int caret, const CString& label) {
  const int firstLine = m_editor->GetFirstVisibleLine();
  m_guiding = true;
  m_loading = true;
  m_editor->SetText(ToWx(text));
  m_loading = false;
  m_editor->SetFirstVisibleLine(firstLine);
  m_editor->SetCaretOffset(std::clamp(caret, 0, text.GetLength()));
  const auto change = [&] { m_symbol->SetScriptText(text, false); };
  if (label.IsEmpty()) RunChange(change);
  else RunChange(label, change);
  m_symbol->SetScriptSelection(caret, caret);
  m_guiding = false;
  CheckSyntax();
  RebuildTree();
}

bool CScriptPanel::CheckScriptSyntax(const CString& text) {
  if (!GetScriptEditSettings().simplifiedScripting || !m_symbol) return true;
  CString trimmed = text;
  trimmed.Trim();
  if (trimmed.IsEmpty()) return true;
  CString message;
  int position = -1;
  // A script that is broken already is not guarded.
  if (!ScriptFrontEnd().CheckScriptTextSyntax(m_symbol->GetScriptText(), *m_symbol, message, position)) return true;
  message.Empty();
  if (ScriptFrontEnd().CheckScriptTextSyntax(text, *m_symbol, message, position)) return true;
  AfxMessageBox(FormatString(7070, message), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

bool CScriptPanel::GuidedKey(int code) {
  if (!m_symbol || !m_symbol->IsStructuredView()) return true;
  ApplyNow();
  const bool shift = (code & CScriptEditorCtrl::kGuidedShift) != 0;
  switch (code & ~CScriptEditorCtrl::kGuidedShift) {
    case CScriptEditorCtrl::kGuidedDelete:
    case CScriptEditorCtrl::kGuidedCut:
    case CScriptEditorCtrl::kGuidedCopy: DeleteStatements(code); break;
    case CScriptEditorCtrl::kGuidedPaste: PasteStatements(); break;
    case CScriptEditorCtrl::kGuidedUp:
    case CScriptEditorCtrl::kGuidedDown:
    case CScriptEditorCtrl::kGuidedBlockUp:
    case CScriptEditorCtrl::kGuidedBlockDown: {
      const int step = code & ~CScriptEditorCtrl::kGuidedShift;
      const bool backwards = step == CScriptEditorCtrl::kGuidedUp || step == CScriptEditorCtrl::kGuidedBlockUp;
      const bool larger = step == CScriptEditorCtrl::kGuidedBlockUp || step == CScriptEditorCtrl::kGuidedBlockDown;
      if (shift) ExtendStatementSelection(backwards, larger);
      else StepStatement(backwards, larger);
      break;
    }
    default: break;
  }
  return true;
}

bool CScriptPanel::GuidedClick(int offset, int mode) {
  if (!m_symbol || !m_symbol->IsStructuredView()) return true;
  if (mode == 1) return ExtendSelectionTo(offset);
  ApplyNow();
  // A do loop's closing brace stands for its while: the caret goes there.
  CScriptEditContext c(offset, *m_symbol);
  CActionObj* action = c.GetStatementObject();
  auto* loop = action && action->IsCloseBlock() ? dynamic_cast<CActionObj*>(action->GetParent()) : nullptr;
  if (c.GetEvent() && loop && loop->IsDoLoop() && loop->GetParent()) {
    const std::vector<CActionObj*> siblings = GuidedSiblings(*loop->GetParent());
    const auto at = std::find(siblings.begin(), siblings.end(), loop);
    if (at != siblings.end() && at + 1 != siblings.end() && (*(at + 1))->IsWhileLoop())
      m_editor->SetCaretOffset((*(at + 1))->GetStatementStart());
  }
  ClearRanges();
  UpdateAssistant();
  return true;
}

bool CScriptPanel::DeleteStatements(int code) {
  if (!m_symbol || (GetScriptEditSettings().simplifiedScripting && !m_symbol->IsStructuredView())) return false;
  ApplyNow();
  const bool copyOnly = code == CScriptEditorCtrl::kGuidedCopy;
  if (!copyOnly && !IsGuidedEditable()) {
    Beep();
    return false;
  }
  CScriptEditContext c(m_editor->GetCaretOffset(), *m_symbol);
  const CString text = c.GetScriptText();
  const int kind = c.GetKind();
  if (c.IsEventLevel() && c.GetEvent()) {
    // The whole event with its own lines.
    int start = 0, end = 0;
    if (!GuidedEventSpan(text, *c.GetEvent(), start, end)) {
      Beep();
      return false;
    }
    if (code != CScriptEditorCtrl::kGuidedDelete) PutEventsOnClipboard(text.Mid(start, end - start));
    if (copyOnly) return true;
    const CString changed = text.Left(start) + text.Mid(end);
    if (!CheckScriptSyntax(changed)) return false;
    ClearRanges();
    ChangeScript(changed, start);
    UpdateAssistant();
    return true;
  }
  // The statements of the saved selection joined with the statement's own
  // lines.
  int start = c.GetFullStart(), end = c.GetFullEnd();
  const int savedStart = m_editor->GetSavedSelectionStart(), savedEnd = m_editor->GetSavedSelectionEnd();
  if (savedStart >= 0) start = std::min(start, savedStart);
  if (savedEnd >= 0) end = std::max(end, savedEnd);
  start = std::max(start, 0);
  end = std::min(end, text.GetLength());
  bool outside = kind == CScriptEditContext::kNoText || kind == CScriptEditContext::kOutside;
  // On a line of no statement, the statements a Shift step selected from
  // there are what the command takes, without the caret's line.
  if (outside && savedStart >= 0 && savedEnd > savedStart) {
    start = savedStart;
    end = std::min(savedEnd, text.GetLength());
    outside = false;
  }
  if (end <= start && !outside) {
    Beep();
    return false;
  }
  if (!outside && code != CScriptEditorCtrl::kGuidedDelete) {
    const CString plain = GuidedDedent(text.Mid(start, end - start));
    Services().SetClipboard({{CString(kGuidedActionFormat), GuidedBytes(plain)}, {CString(kClipboardText), GuidedBytes(plain)}});
  }
  if (copyOnly) return true;
  // Outside every statement the blanks after the caret go.
  if (end <= start && outside)
    while (end < text.GetLength() && (text[end] == u' ' || text[end] == u'\t')) ++end;
  if (end <= start) {
    Beep();
    return false;
  }
  // No empty line is left where the statements were.
  if (start > 0 && text[start - 1] == u'\n' && end < text.GetLength() && text[end] == u'\n') ++end;
  const CString changed = text.Left(start) + text.Mid(end);
  if (!CheckScriptSyntax(changed)) return false;
  ClearRanges();
  ChangeScript(changed, start);
  UpdateAssistant();
  return true;
}

bool CScriptPanel::SelectedEventsCommand(int code) {
  if (!m_symbol) return false;
  ApplyNow();
  std::vector<CEventObj*> chosen;
  CEventList& events = m_symbol->GetEditEvents();
  const CDorvoObjList& list = events.GetChildren();
  for (POSITION p = list.GetHeadPosition(); p;) {
    CDorvoObj* e = list.GetNext(p);
    if (events.IsChildObjectSelected(e))
      if (auto* event = dynamic_cast<CEventObj*>(e)) chosen.push_back(event);
  }
  if (chosen.empty()) return false;
  // A concealed script is not copied, a read-only one not changed.
  const bool copyOnly = code == CScriptEditorCtrl::kGuidedCopy;
  if (copyOnly ? m_symbol->IsConcealScript() : !IsGuidedEditable()) {
    Beep();
    return false;
  }
  if (chosen.size() == 1) return EventAtHeader(chosen.front(), code);
  // The events' spans in script order; one inside another's goes with it.
  const CString text = m_symbol->GetScriptText();
  std::vector<std::pair<int, int>> spans;
  for (CEventObj* event : chosen) {
    int start = 0, end = 0;
    if (!GuidedEventSpan(text, *event, start, end)) {
      Beep();
      return false;
    }
    if (!spans.empty() && start < spans.back().second) spans.back().second = std::max(spans.back().second, end);
    else spans.emplace_back(start, end);
  }
  if (code != CScriptEditorCtrl::kGuidedDelete) {
    CString plain;
    for (const auto& [start, end] : spans) {
      CString event = text.Mid(start, end - start);
      event.TrimRight();
      plain += event + CString(u"\n");
    }
    PutEventsOnClipboard(plain);
  }
  if (copyOnly) return true;
  CString changed = text;
  for (auto span = spans.rbegin(); span != spans.rend(); ++span)
    changed = changed.Left(span->first) + changed.Mid(span->second);
  if (!CheckScriptSyntax(changed)) return false;
  ClearRanges();
  ChangeScript(changed, spans.front().first);
  UpdateAssistant();
  return true;
}

bool CScriptPanel::PasteStatements() {
  if (!m_symbol) return false;
  ApplyNow();
  if (!IsGuidedEditable()) {
    Beep();
    return false;
  }
  std::vector<BYTE> bytes;
  CScriptEditContext c(m_editor->GetCaretOffset(), *m_symbol);
  const CString text = c.GetScriptText();
  if (Services().HasClipboardFormat(CString(kGuidedEventFormat)) &&
      Services().GetClipboard(CString(kGuidedEventFormat), bytes)) {
    // Events go after the event at the caret, else at the caret's line.
    CString events = CDocObj::EventTextOfClipboardBytes(bytes);
    events.Remove(u'\r');
    events.TrimRight();
    events += u'\n';
    int at = script_lines::LineStart(text, m_editor->GetCaretOffset());
    if (c.GetEvent()) at = std::min(script_lines::LineEnd(text, GuidedEventEnd(*c.GetEvent())) + 1, text.GetLength());
    CString before = text.Left(at);
    if (!before.IsEmpty() && before[before.GetLength() - 1] != u'\n') before += u'\n';
    const CString changed = before + events + text.Mid(at);
    if (!CheckScriptSyntax(changed)) return false;
    ClearRanges();
    ChangeScript(changed, before.GetLength());
    UpdateAssistant();
    return true;
  }
  const int kind = c.GetKind();
  if (kind == CScriptEditContext::kNoText || kind == CScriptEditContext::kEventClose ||
      !Services().HasClipboardFormat(CString(kGuidedActionFormat)) ||
      !Services().GetClipboard(CString(kGuidedActionFormat), bytes)) {
    Beep();
    return false;
  }
  CString statements = CString::FromUtf8(std::string(bytes.begin(), bytes.end()));
  statements.Remove(u'\r');
  statements.TrimRight();
  if (statements.IsEmpty()) {
    Beep();
    return false;
  }
  int at = std::clamp(c.GetInsertOffset(), 0, text.GetLength());
  while (at < text.GetLength() && (text[at] == u' ' || text[at] == u'\t' || text[at] == u'{')) ++at;
  CString insert;
  if (at >= text.GetLength() || text[at] == u'\n') {
    // A line of its own, indented as a new line after this one is.
    const int indent = m_editor->NewLineIndent(m_editor->LineFromPosition(m_editor->OffsetToPosition(at)));
    const CString pad(u' ', indent);
    insert = CString(u'\n') + pad;
    for (int i = 0; i < statements.GetLength(); ++i) {
      insert += statements[i];
      if (statements[i] == u'\n') insert += pad;
    }
  } else {
    // In the middle of a line: one blank on each side.
    at = std::max(0, at - 1);
    insert = CString(u' ') + statements + CString(u' ');
  }
  const CString changed = text.Left(at) + insert + text.Mid(at);
  if (!CheckScriptSyntax(changed)) return false;
  ClearRanges();
  ChangeScript(changed, at + insert.GetLength());
  UpdateAssistant();
  return true;
}

bool CScriptPanel::StepStatement(bool backwards, bool larger) {
  if (!m_symbol) return false;
  ApplyNow();
  const int caret = m_editor->GetCaretOffset();
  CScriptEditContext c(caret, *m_symbol);
  // Outside every event the step is always the small one.
  if (c.GetKind() == CScriptEditContext::kOutside && !c.GetEvent()) larger = false;
  const int target = FindAdjacentStatement(*m_symbol, caret, backwards, larger, false);
  if (target < 0 || target == caret) {
    Beep();
    return false;
  }
  m_guiding = true;
  ClearRanges();
  m_editor->SetCaretOffset(target);
  m_symbol->SetScriptSelection(target, target);
  // The event at the new place becomes the object's selected event.
  const std::vector<CEventObj*> events = GuidedEvents(*m_symbol);
  CEventObj* at = nullptr;
  for (CEventObj* e : events)
    if (e->GetHeaderBeginOffset() <= target && target < GuidedEventEnd(*e)) at = e;
  if (at != c.GetEvent()) {
    m_selectingEvent = true;
    m_symbol->SelectEventAtScriptPosition(target, true);
    m_selectingEvent = false;
    SelectTreeItemOfEvent();
  }
  m_guiding = false;
  UpdateAssistant();
  return true;
}

bool CScriptPanel::ExtendStatementSelection(bool backwards, bool /*larger*/) {
  if (!m_symbol) return false;
  ApplyNow();
  CScriptEditContext c(m_editor->GetCaretOffset(), *m_symbol);
  if (c.GetFullStart() < 0) {
    Beep();
    return false;
  }
  const int savedStart = m_editor->GetSavedSelectionStart(), savedEnd = m_editor->GetSavedSelectionEnd();
  if (c.IsEventLevel()) {
    const std::vector<CEventObj*> events = GuidedEvents(*m_symbol);
    const int caretIndex = int(std::find(events.begin(), events.end(), c.GetEvent()) - events.begin());
    if (caretIndex >= int(events.size())) {
      Beep();
      return false;
    }
    int first = caretIndex, last = caretIndex;
    for (int i = 0; i < int(events.size()); ++i) {
      if (savedStart < 0 || events[size_t(i)]->GetHeaderBeginOffset() < savedStart ||
          GuidedEventEnd(*events[size_t(i)]) > savedEnd)
        continue;
      first = std::min(first, i);
      last = std::max(last, i);
    }
    if (!GuidedStepRun(caretIndex, int(events.size()), backwards, first, last)) {
      Beep();
      return false;
    }
    // The selection runs from the caret's event to the moving end.
    const int moving = last > caretIndex ? last : first;
    return ExtendSelectionTo(events[size_t(moving)]->GetHeaderBeginOffset());
  }
  CActionObj* action = c.GetStatementObject();
  if (!action) {
    // Between statements the selection grows from the caret's place: the
    // moving end is the run's end away from the caret, and stepping it
    // back over the caret takes the statement on the other side.
    CActionObj* nearest = GuidedNearestStatement(c, m_editor->GetCaretOffset());
    std::vector<CActionObj*> siblings;
    if (!nearest || GuidedPlaceInList(*nearest, siblings) >= int(siblings.size())) {
      Beep();
      return false;
    }
    const int after = GuidedCountBefore(siblings, m_editor->GetCaretOffset());
    int first = -1, last = -1;
    for (int i = 0; i < int(siblings.size()); ++i) {
      CScriptEditContext at(siblings[size_t(i)]->GetStatementStart(), *m_symbol);
      if (savedStart < 0 || at.GetFullStart() < savedStart || at.GetFullEnd() > savedEnd) continue;
      if (first < 0) first = i;
      last = i;
    }
      int moving;
    if (first < 0) moving = backwards ? after - 1 : after;
    else if (first >= after) moving = backwards ? last - 1 : last + 1;
    else moving = backwards ? first - 1 : first + 1;
    if (moving < 0 || moving >= int(siblings.size())) {
      Beep();
      return false;
    }
    return ExtendSelectionTo(siblings[size_t(moving)]->GetStatementStart());
  }
  std::vector<CActionObj*> siblings;
  const int caretIndex = GuidedPlaceInList(*action, siblings);
  if (caretIndex >= int(siblings.size())) {
    Beep();
    return false;
  }
  int first = caretIndex, last = caretIndex;
  for (int i = 0; i < int(siblings.size()); ++i) {
    CScriptEditContext at(siblings[size_t(i)]->GetStatementStart(), *m_symbol);
    if (savedStart < 0 || at.GetFullStart() < savedStart || at.GetFullEnd() > savedEnd) continue;
    first = std::min(first, i);
    last = std::max(last, i);
  }
  if (first > caretIndex || last < caretIndex) first = last = caretIndex;
  if (!GuidedStepRun(caretIndex, int(siblings.size()), backwards, first, last)) {
    Beep();
    return false;
  }
  // The selection runs from the caret's statement to the moving end.
  const int moving = last > caretIndex ? last : first;
  return ExtendSelectionTo(siblings[size_t(moving)]->GetStatementStart());
}

bool CScriptPanel::ExtendSelectionTo(int target) {
  if (!m_symbol) return false;
  ApplyNow();
  const int caret = m_editor->GetCaretOffset();
  CScriptEditContext c(caret, *m_symbol);
  const CString text = c.GetScriptText();
  CScriptEditorCtrl::SActionRange inactive, selected;
  int savedStart = -1, savedEnd = -1;
  std::vector<CEventObj*> covered;
  if (c.IsEventLevel()) {
    const std::vector<CEventObj*> events = GuidedEvents(*m_symbol);
    int caretIndex = -1, targetIndex = -1;
    for (int i = 0; i < int(events.size()); ++i) {
      const CEventObj* e = events[size_t(i)];
      if (e == c.GetEvent()) caretIndex = i;
      if (e->GetHeaderBeginOffset() <= target && target < GuidedEventEnd(*e)) targetIndex = i;
    }
    if (targetIndex < 0 && target > 0)
      for (int i = 0; i < int(events.size()); ++i)
        if (events[size_t(i)]->GetHeaderBeginOffset() <= target - 1 && target - 1 < GuidedEventEnd(*events[size_t(i)]))
          targetIndex = i;
    if (caretIndex < 0 || targetIndex < 0) {
      Beep();
      return false;
    }
    const int first = std::min(caretIndex, targetIndex), last = std::max(caretIndex, targetIndex);
    selected.start = savedStart = events[size_t(first)]->GetHeaderBeginOffset();
    selected.end = savedEnd = GuidedEventEnd(*events[size_t(last)]);
    inactive = {c.GetReplaceStart(), c.GetReplaceEnd()};
    covered.assign(events.begin() + first, events.begin() + last + 1);
  } else {
    CActionObj* action = c.GetStatementObject();
    const bool between = !action;
    if (between) action = GuidedNearestStatement(c, caret);
    if (!action || !c.GetEvent()) {
      Beep();
      return false;
    }
    std::vector<CActionObj*> siblings;
    const int caretIndex = GuidedPlaceInList(*action, siblings);
    if (caretIndex >= int(siblings.size())) {
      Beep();
      return false;
    }
    // The target's statement in the caret's list; a target outside the
    // list stops at its first or last statement.
    int targetIndex = 0;
    for (int i = 0; i < int(siblings.size()); ++i) {
      CScriptEditContext at(siblings[size_t(i)]->GetStatementStart(), *m_symbol);
      if (at.GetFullStart() <= target) targetIndex = i;
    }
    int first = std::min(caretIndex, targetIndex), last = std::max(caretIndex, targetIndex);
    if (between) {
      // From a line of no statement the run holds the statements between
      // the caret and the target; none between them is nothing to select.
      const int after = GuidedCountBefore(siblings, caret);
      first = target >= caret ? after : targetIndex;
      last = target >= caret ? targetIndex : after - 1;
          if (first > last || first < 0 || last >= int(siblings.size())) {
        Beep();
        return false;
      }
    }
    CScriptEditContext a(siblings[size_t(first)]->GetStatementStart(), *m_symbol);
    CScriptEditContext b(siblings[size_t(last)]->GetStatementStart(), *m_symbol);
    selected.start = a.GetStatementStart();
    selected.end = b.GetStatementEnd();
    savedStart = a.GetFullStart();
    savedEnd = b.GetFullEnd();
    inactive = {a.GetTextStart(), b.GetTextEnd()};
  }
  if (selected.start < 0 || selected.end < 0 || savedStart < 0 || savedEnd < 0) {
    Beep();
    return false;
  }
  // Whole lines, unless something else shares the line at that end.
  selected.wholeStart = inactive.wholeStart =
      script_lines::OnlyBlanksBetween(text, script_lines::LineStart(text, selected.start), selected.start);
  selected.wholeEnd = inactive.wholeEnd = script_lines::OnlyBlanksBetween(text, selected.end, script_lines::LineEnd(text, selected.end));
  const auto& oldSelected = m_editor->GetSelectedActionRange();
  if (oldSelected.start == selected.start && oldSelected.end == selected.end &&
      m_editor->GetSavedSelectionStart() == savedStart && m_editor->GetSavedSelectionEnd() == savedEnd &&
      m_editor->GetInactiveActionRange().start == inactive.start &&
      m_editor->GetInactiveActionRange().end == inactive.end) {
    Beep();
    return false;
  }
  m_guiding = true;
  m_editor->SetInactiveActionRange(inactive);
  m_editor->SetSelectedActionRange(selected);
  m_editor->SaveSelection(savedStart, savedEnd);
  StoreRangesInObject();
  // The caret stays where it is, on its statement or on the line of none
  // between the statements selected and the rest.
  m_selectionCaret = caret;
  // The moving end in view.
  const int moving = target < caret ? selected.start : selected.end;
  m_editor->ScrollRange(m_editor->OffsetToPosition(moving), m_editor->OffsetToPosition(moving));
  if (!covered.empty()) {
    // The events the selection covers are the object's selected events,
    // the caret's event among them.
    m_selectingEvent = true;
    CEventList& list = m_symbol->GetEditEvents();
    list.ClearSelection();
    for (CEventObj* e : covered) list.AddChildToSelection(e, false);
    m_selectingEvent = false;
    SelectTreeItemOfEvent();
  }
  m_guiding = false;
  return true;
}
