/*
 * Text fields and a combo box for script source that check the syntax and colour the text by the
 * result. The checker, the indent unit and the snippet menu factory are process-wide and set
 * through free functions. In the edit fields a key passes through HandleChar and a text change
 * reaches OnTextChanged, which in the colouring field starts a timer; its CheckNow asks the
 * checker and recolours when the verdict changes. The combo box checks at once, without a timer.
 * The popup variant writes its text back to the caller's string and destroys itself when finished.
 */
#include "shell/framework/script_edit.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/window_helpers.h"
#include "shell/framework/wx_convert.h"

wxDEFINE_EVENT(EVT_APPLYANDUPDATE, wxCommandEvent);
wxDEFINE_EVENT(EVT_EDITPOPUP_FINISHED, wxCommandEvent);

namespace {

// Empty until a checker is set. RunCheck calls it without a test, so its callers test it first;
// the local static also makes the order of static initialisation irrelevant.
ScriptSyntaxChecker& Checker() {
  static ScriptSyntaxChecker checker;
  return checker;
}
int g_indentUnit = 4;
std::function<wxMenu*(int)>& SnippetMenuFactory() {
  static std::function<wxMenu*(int)> factory;
  return factory;
}

constexpr UINT kDelete = 57632, kCopy = 57634, kCut = 57635, kPaste = 57637, kSelectAll = 57642,
               kDeselectAll = 33318, kUndo = 57643, kRedo = 57644;

wxFont ScriptFont() {
  const CString face = HasString(7712) ? LoadString(7712) : CString(u"Courier New");
  wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE).FaceName(ToWx(face)));
  if (!font.IsOk()) font = wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
  return font;
}

// The check of `text` in the field's modes; true when it parses.
bool RunCheck(const CString& text, bool statements, bool expression, bool whole, const CSymbolObj* symbol,
              CString* message) {
  const ScriptSyntaxChecker& check = Checker();
  if (whole) return check(text, ScriptCheckMode::WholeScript, symbol, message);
  if (expression && !statements) return check(text, ScriptCheckMode::Expression, symbol, message);
  if (statements && !expression) return check(text, ScriptCheckMode::Statements, symbol, message);
  // Both modes or neither: the text passes if it parses either way, and the expression check runs
  // just when the statement check fails.
  return check(text, ScriptCheckMode::Statements, symbol, message) ||
         check(text, ScriptCheckMode::Expression, symbol, message);
}

// The context menu request of `from` goes to its parent instead.
void ForwardContextMenu(wxWindow* from, const wxPoint& at) {
  if (!from->GetParent()) return;
  wxContextMenuEvent forwarded(wxEVT_CONTEXT_MENU, from->GetId(), at);
  forwarded.SetEventObject(from);
  from->GetParent()->GetEventHandler()->ProcessEvent(forwarded);
}

// The text colour of a script field or combo box: grey while greyed or
// read-only, plain while literal, else red or blue by its check.
wxColour ScriptTextColour(bool enabled, bool readOnly, bool script, bool invalid) {
  if (!enabled || readOnly) return wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
  if (!script) return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  return invalid ? CXEditForScript::InvalidColour() : CXEditForScript::ValidColour();
}

}  // namespace

void SetScriptSyntaxChecker(ScriptSyntaxChecker checker) { Checker() = std::move(checker); }
// A unit of zero would make the Tab key divide by zero in HandleChar.
void SetScriptIndentUnit(int columns) { g_indentUnit = std::clamp(columns, 1, 16); }
int GetScriptIndentUnit() { return g_indentUnit; }
void SetScriptSnippetMenuFactory(std::function<wxMenu*(int)> factory) { SnippetMenuFactory() = std::move(factory); }

namespace script_edit {

// Counts columns, a tab going on to the next multiple of 8: two spaces, a tab and a space give 2,
// then 8, then 9.
int LeadingWidth(const CString& line) {
  int w = 0;
  for (int i = 0; i < line.GetLength(); ++i) {
    if (line[i] == u' ')
      ++w;
    else if (line[i] == u'\t')
      w = (w / 8 + 1) * 8;
    else
      break;
  }
  return w;
}

int AutoIndentWidth(const CString& text, int caret, int unit) {
  caret = std::clamp(caret, 0, text.GetLength());
  if (caret == 0) return 0;
  // With the caret at the start of a line, the line above is measured; otherwise the part of the
  // line before the caret counts. With unit 4, a caret after "  if (x) {" gives 2 for the indent
  // plus 4 for the brace, 6 in all.
  const int end = text[caret - 1] == u'\n' ? caret - 1 : caret;
  int start = end;
  while (start > 0 && text[start - 1] != u'\n') --start;
  const CString line = text.Mid(start, end - start);
  int width = LeadingWidth(line);
  CString trimmed = line;
  trimmed.TrimRight();
  if (!trimmed.IsEmpty() && trimmed[trimmed.GetLength() - 1] == u'{') width += unit;
  return width;
}

// Keeps a stack of the braces still open before the caret, skipping quoted text and comments, and
// returns the indent of the line that holds the innermost one; -1 when none is open. For a brace
// opened in "    if (a) {" the result is 4.
int MatchingBraceIndent(const CString& text, int caret) {
  caret = std::clamp(caret, 0, text.GetLength());
  std::vector<int> open;
  for (int i = 0; i < caret; ++i) {
    const char16_t c = text[i];
    const char16_t next = i + 1 < caret ? text[i + 1] : u'\0';
    if (c == u'"' || c == u'\'') {
      // A newline ends the literal too, so a quote left open hides just the rest of its line. A
      // backslash takes the next character with it, so an escaped quote does not close the text.
      for (++i; i < caret && text[i] != c && text[i] != u'\n'; ++i)
        if (text[i] == u'\\') ++i;
    } else if (c == u'/' && next == u'*') {
      for (i += 2; i + 1 < caret && !(text[i] == u'*' && text[i + 1] == u'/'); ++i) {
      }
      ++i;
    } else if (c == u'/' && next == u'/') {
      while (i < caret && text[i] != u'\n') ++i;
    } else if (c == u'{') {
      open.push_back(i);
    } else if (c == u'}' && !open.empty()) {
      open.pop_back();
    }
  }
  if (open.empty()) return -1;
  int start = open.back();
  while (start > 0 && text[start - 1] != u'\n') --start;
  return LeadingWidth(text.Mid(start, open.back() - start));
}

// Turns a menu label into text to insert: spaces and anything in braces go, a doubled & becomes
// one, and the caret lands inside the first "(?", before the question mark. "left(?, ?) {part}"
// becomes "left(?,?)" with the caret at 5; without "(?" the caret goes to the end.
CString SnippetText(const CString& label, int* caret) {
  CString s = label;
  s.Trim();
  CString out;
  int depth = 0;
  for (int i = 0; i < s.GetLength(); ++i) {
    const char16_t c = s[i];
    if (c == u'&' && i + 1 < s.GetLength() && s[i + 1] == u'&') {
      if (!depth) out += u'&';
      ++i;
    } else if (c == u'{') {
      ++depth;
    } else if (c == u'}' && depth) {
      --depth;
    } else if (!depth && c != u' ') {
      out += c;
    }
  }
  const int q = out.Find(u"(?");
  if (caret) *caret = q >= 0 ? q + 1 : out.GetLength();
  return out;
}

}  // namespace script_edit

// ---------------------------------------------------------------------------

bool CXEditWithContextHandler::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                                      const wxSize& size, long style) {
  if (!wxTextCtrl::Create(parent, id, value, pos, size, style)) return false;
  Bind(wxEVT_CONTEXT_MENU, &CXEditWithContextHandler::OnContextMenuRequest, this);
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    long pos = 0;
    // The menu is to act at the clicked place, but an existing selection is left alone so that
    // Copy or Cut can use it.
    if (from == to && HitTest(e.GetPosition(), &pos) != wxTE_HT_UNKNOWN) SetInsertionPoint(pos);
    e.Skip();
  });
  Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
    const int code = e.GetKeyCode();
    // Ctrl+A can arrive as control character 1 or as the letter. With Shift, the move to the end
    // drops the selection again.
    if (e.ControlDown() && (code == 1 || code == 'A' || code == 'a')) {
      SelectAll();
      if (e.ShiftDown()) SetInsertionPointEnd();
      return;
    }
    e.Skip();
  });
  return true;
}

void CXEditWithContextHandler::OnContextMenuRequest(wxContextMenuEvent& e) {
  if (m_bForwardContextMenu && GetParent()) return ForwardContextMenu(this, e.GetPosition());
  e.Skip();
}

// ---------------------------------------------------------------------------

bool CXNoColourEditForScript::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                                     const wxSize& size, long style) {
  if (!CXEditWithContextHandler::Create(parent, id, value, pos, size, style)) return false;
  m_plainFont = parent ? parent->GetFont() : GetFont();
  m_scriptFont = ScriptFont();
  SetFont(m_bScriptMode ? m_scriptFont : m_plainFont);
  // The toolkit tries the handler bound last first, so HandleChar sees a key before the Ctrl+A
  // handler of the base class does.
  Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
    if (!HandleChar(e.GetKeyCode(), e.ControlDown(), e.ShiftDown())) e.Skip();
  });
  // Tab that leaves the keyboard in the field (nothing else to go to, or
  // taken by the field itself) tells the owner to apply the text; a Tab
  // that moved the focus on, even for a moment, was a leaving of the field
  // the owner has seen already.
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_TAB) m_bTabKept = true;
    e.Skip();
  });
  Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_TAB && m_bTabKept && GetParent()) {
      wxCommandEvent apply(EVT_APPLYANDUPDATE, GetId());
      apply.SetEventObject(this);
      GetParent()->GetEventHandler()->ProcessEvent(apply);
    }
    if (e.GetKeyCode() == WXK_TAB) m_bTabKept = false;
    OnSelectionMoved();
    e.Skip();
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    OnSelectionMoved();
    e.Skip();
  });
  Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
    OnTextChanged();
    e.Skip();
  });
  // Selection memory: a field that is not fresh on focus gets back where it
  // was left.
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    m_bTabKept = false;
    if (!m_bFreshFocus) GetSelection(&m_nSavedStart, &m_nSavedEnd);
    e.Skip();
  });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    if (!m_bFreshFocus && m_nSavedStart >= 0) {
      const long start = std::max(0L, m_nSavedStart), end = std::max(0L, m_nSavedEnd);
      // Deferred, because the control may set its own selection while it takes the focus.
      CallAfter([this, start, end] { SetSelection(start, end); });
      m_nSavedStart = m_nSavedEnd = -1;
    } else if (m_bFreshFocus && IsMultiLine() && !wxGetMouseState().LeftIsDown() &&
               GetNumberOfLines() * GetCharHeight() > GetClientSize().y) {
      // A fresh field holding more lines than it shows is entered at its
      // top; a click keeps the caret where it put it.
      CallAfter([this] {
        SetInsertionPoint(0);
        ShowPosition(0);
      });
    }
    e.Skip();
  });
  return true;
}

void CXNoColourEditForScript::SetScriptMode(bool on) {
  if (on == m_bScriptMode) return;
  m_bScriptMode = on;
  // Before Create there is no window to change: the flag is kept and Create chooses the font by
  // it.
  if (GetHandle()) {
    SetFont(on ? m_scriptFont : m_plainFont);
    OnScriptModeChanged();
    Refresh();
  }
}

void CXNoColourEditForScript::SetModes(bool statements, bool expression) {
  const bool changed =
      statements != m_bCheckStatements || expression != m_bCheckExpression || m_bCheckWholeScript;
  m_bCheckStatements = statements;
  m_bCheckExpression = expression;
  m_bCheckWholeScript = false;
  if (changed && GetHandle()) OnTextChanged();
}

void CXNoColourEditForScript::ValidateAsWholeScript() {
  const bool changed = !m_bCheckWholeScript;
  m_bCheckWholeScript = true;
  if (changed && GetHandle()) OnTextChanged();
}

void CXNoColourEditForScript::SendToParent(int command) {
  if (!GetParent()) return;
  wxCommandEvent e(wxEVT_MENU, WxIdFromCommand(UINT(command)));
  e.SetEventObject(this);
  GetParent()->GetEventHandler()->ProcessEvent(e);
}

// Returns true when the key is used up; false lets the control handle it. Undo and redo, which
// arrive as control characters 26 and 25 or as letters, go to the parent as menu commands instead
// of to the control's own undo.
bool CXNoColourEditForScript::HandleChar(int code, bool control, bool /*shift*/) {
  if (!GetHandle()) return true;
  if (control && (code == 26 || code == 'Z' || code == 'z')) {
    SendToParent(int(kUndo));
    return true;
  }
  if (control && (code == 25 || code == 'Y' || code == 'y')) {
    SendToParent(int(kRedo));
    return true;
  }
  const CString text = FromWx(GetValue());
  long from = 0, to = 0;
  GetSelection(&from, &to);
  const int unit = GetScriptIndentUnit();
  int lineStart = int(from);
  while (lineStart > 0 && text[lineStart - 1] != u'\n') --lineStart;
  if ((code == WXK_RETURN || code == '\n') && IsMultiLine()) {
    // The new indent is made of spaces even if the line above uses tabs, as the width is in
    // columns. At position 10 with 4 columns the caret goes to 10 + 1 + 4 = 15.
    const int b = script_edit::AutoIndentWidth(text, int(from), unit);
    Freeze();
    Replace(from, to, "\n" + wxString(' ', size_t(b)));
    SetInsertionPoint(from + 1 + b);
    Thaw();
    return true;
  }
  if (code == WXK_TAB && m_bScriptMode && m_bCheckWholeScript) {
    const int column = int(from) - lineStart;
    // Fills up to the next indent stop: with unit 4, column 6 takes 2 spaces and column 8 takes 4.
    const int n = unit - column % unit;
    Replace(from, to, wxString(' ', size_t(n)));
    return true;
  }
  if (code == '}' && m_bScriptMode) {
    const CString before = text.Mid(lineStart, int(from) - lineStart);
    CString blank = before;
    blank.Trim();
    if (blank.IsEmpty()) {
      // Searching up to the line start leaves this line out. The blanks before the caret are
      // replaced together with the selection, so the brace takes the indent of the line that
      // opened its block; without an open brace it is typed as usual.
      const int indent = script_edit::MatchingBraceIndent(text, lineStart);
      if (indent >= 0) {
        Replace(lineStart, to, wxString(' ', size_t(indent)) + "}");
        return true;
      }
    }
  }
  return false;
}

namespace {
// The text of a snippet menu item put in place of the selection.
void InsertSnippetInto(wxTextEntry& entry, wxWindow* field, const CString& label) {
  int caret = 0;
  const CString text = script_edit::SnippetText(label, &caret);
  long from = 0, to = 0;
  entry.GetSelection(&from, &to);
  entry.Replace(from, to, ToWx(text));
  entry.SetInsertionPoint(from + caret);
  if (field) field->SetFocus();
}
}  // namespace

void CXNoColourEditForScript::InsertSnippet(const CString& label) { InsertSnippetInto(*this, this, label); }

void CXNoColourEditForScript::OnContextMenuRequest(wxContextMenuEvent& e) {
  if (m_bForwardContextMenu || !SnippetMenuFactory()) {
    CXEditWithContextHandler::OnContextMenuRequest(e);
    return;
  }
  wxPoint at = e.GetPosition();
  // A request from the keyboard has no position; the menu then opens at the field's lower left
  // corner.
  if (at == wxDefaultPosition) at = ClientToScreen(wxPoint(0, GetSize().y));
  RunScriptSnippetMenu(GetContextMenuId(), *this, this, at, this);
}

bool HasScriptSnippetMenu() { return bool(SnippetMenuFactory()); }

// True when the entry's text changed, so Copy or a cancelled menu gives false, and so does pasting
// text equal to the selection.
bool RunScriptSnippetMenu(int menuId, wxTextEntry& entry, wxWindow* field, const wxPoint& at, wxWindow* window) {
  if (!SnippetMenuFactory() || !window) return false;
  // The menu is owned here and has to outlive the choice, as the label of the chosen item is read
  // from it.
  std::unique_ptr<wxMenu> menu(SnippetMenuFactory()(menuId));
  if (!menu) return false;
  // The script editor's own items (its custom keywords, its script
  // clipboard's Paste Script is a plain paste here) and the undo of the
  // field, which is the owner's.
  constexpr UINT kPasteScript = 33339;
  for (UINT id : {33066u, 33361u, 33988u, 33986u, kUndo, kRedo, 33032u, 33961u})
    if (wxMenuItem* item = menu->FindItem(WxIdFromCommand(id))) menu->Destroy(item);
  // Comes after the removals, which can leave separators side by side.
  TidyMenuSeparators(menu.get());
  const wxString before = entry.GetValue();
  const UINT chosen = XContextMenuManager::ShowOwnMenu(menu.get(), at.x, at.y, window);
  if (!chosen) return false;
  switch (chosen) {
    case kDelete: entry.RemoveSelection(); break;
    case kCopy: entry.Copy(); break;
    case kCut: entry.Cut(); break;
    case kPaste:
    case kPasteScript: entry.Paste(); break;
    case kSelectAll: entry.SelectAll(); break;
    // Setting the insertion point, even to where it is, drops the selection.
    case kDeselectAll: entry.SetInsertionPoint(entry.GetInsertionPoint()); break;
    default:
      if (wxMenuItem* item = menu->FindItem(WxIdFromCommand(chosen)))
        InsertSnippetInto(entry, field, FromWx(item->GetItemLabel()));
  }
  return entry.GetValue() != before;
}

// ---------------------------------------------------------------------------

CXEditForScript::CXEditForScript() : m_timer(this, kTimerId) {
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckNow(); }, kTimerId);
}

bool CXEditForScript::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                             const wxSize& size, long style) {
  if (!CXNoColourEditForScript::Create(parent, id, value, pos, size, style)) return false;
  auto focus = [this](wxFocusEvent& e) {
    m_timer.Stop();
    if (e.GetEventType() == wxEVT_SET_FOCUS) {
      // Checked again from scratch.
      m_strLastValidated.Empty();
      m_bInvalid = false;
      ApplyColours();
      // With the last checked text emptied above, OnTextChanged sees a difference and starts the
      // timer even if the text is the same.
      OnTextChanged();
    }
    e.Skip();
  };
  Bind(wxEVT_SET_FOCUS, focus);
  Bind(wxEVT_KILL_FOCUS, focus);
  // The toolkit greys the field with its window without telling it.
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
    FollowState();
    e.Skip();
  });
  ApplyColours();
  OnTextChanged();
  return true;
}

void CXEditForScript::OnTextChanged() {
  if (!m_bScriptMode || !IsEnabled() || !IsEditable()) return;
  const CString text = FromWx(GetValue());
  if (text.IsEmpty()) {
    // Empty text counts as valid at once, without waiting for the timer.
    if (m_bInvalid) {
      m_bInvalid = false;
      ApplyColours();
    }
    return;
  }
  // Each change restarts the one-shot timer, so the check runs when typing pauses for the
  // double-click time. Text already checked for the same symbol starts nothing.
  if (text != m_strLastValidated || m_pSymbol != m_pLastSymbol) m_timer.StartOnce(DoubleClickTime());
}

// Returns true for invalid text, not for valid. Text that is empty, literal or without a symbol or
// checker counts as valid, as does any text while m_bValidate is off.
bool CXEditForScript::CheckNow() {
  m_timer.Stop();
  const CString text = FromWx(GetValue());
  bool invalid = false;
  m_strCheckMessage.Empty();
  if (!text.IsEmpty() && m_bScriptMode && m_pSymbol && m_bValidate && Checker()) {
    CString message;
    invalid = !RunCheck(text, m_bCheckStatements, m_bCheckExpression, m_bCheckWholeScript, m_pSymbol, &message);
    Services().SetStatusText(message);
    if (invalid) m_strCheckMessage = message;
  }
  m_strLastValidated = text;
  m_pLastSymbol = m_pSymbol;
  if (invalid != m_bInvalid) {
    m_bInvalid = invalid;
    ApplyColours();
  }
  return m_bInvalid;
}

void CXEditForScript::ApplyColours() {
  // The state shown is noted here for FollowState, which compares against it to find a real
  // change.
  m_bEnabledSeen = IsEnabled();
  m_bReadOnlySeen = !IsEditable();
  SetForegroundColour(ScriptTextColour(m_bEnabledSeen, m_bReadOnlySeen, m_bScriptMode, m_bInvalid));
  SetBackgroundColour(wxSystemSettings::GetColour(m_bEnabledSeen ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE));
  Refresh();
}

void CXEditForScript::SetEditable(bool editable) {
  CXNoColourEditForScript::SetEditable(editable);
  FollowState();
}

void CXEditForScript::DoEnable(bool enable) {
  CXNoColourEditForScript::DoEnable(enable);
  FollowState();
}

void CXEditForScript::FollowState() {
  // Enabling can come before Create, when there is no window to colour. Without the comparison
  // each update event would repaint the field.
  if (!GetHandle() || (IsEnabled() == m_bEnabledSeen && !IsEditable() == m_bReadOnlySeen)) return;
  ApplyColours();
  // Given back, its text is checked again.
  OnTextChanged();
}

void CXEditForScript::OnScriptModeChanged() {
  // Literal text is not checked: it is never shown as wrong script.
  CheckNow();
  // CheckNow recolours when the verdict changes; the switch between literal and script colours
  // needs this call as well.
  ApplyColours();
}

// ---------------------------------------------------------------------------

CXEditPopup::CXEditPopup(CXEditPopup** owner, int id, CString* text) : m_ppOwner(owner), m_nId(id), m_pText(text) {
  if (m_ppOwner) *m_ppOwner = this;
}

CXEditPopup::~CXEditPopup() {
  // The owner's pointer may already refer to a newer popup, which has to stay.
  if (m_ppOwner && *m_ppOwner == this) *m_ppOwner = nullptr;
}

bool CXEditPopup::CreateOver(wxWindow* control, wxWindow* parent) {
  if (!control || !parent) return false;
  // Goes through screen coordinates, so the control need not be a direct child of the parent.
  const wxPoint at = parent->ScreenToClient(control->GetScreenPosition());
  if (!CXEditForScript::Create(parent, kControlId, m_pText ? ToWx(*m_pText) : wxString(), at,
                               control->GetClientSize(), wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB | wxBORDER_SIMPLE))
    return false;
  // Replaces the font set by Create; FitWidth measures with the parent's font, so both have to
  // agree.
  SetFont(parent->GetFont());
  FitWidth();
  // Enter, Tab and Escape are the popup's, not the dialog's.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    const int code = e.GetKeyCode();
    const bool plain = !e.ShiftDown() && !e.ControlDown() && !e.AltDown();
    if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && plain) return Finish(false);
    if (code == WXK_ESCAPE && plain) return Finish(true);
    if (code == WXK_TAB) return Finish(false);
    e.Skip();
  });
  Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
    FitWidth();
    e.Skip();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    // Finish hides and destroys the popup, so it waits until the focus change is over.
    CallAfter([this] { Finish(false); });
  });
  SelectAll();
  SetFocus();
  return true;
}

void CXEditPopup::FitWidth() {
  const int wanted = GetParent()->GetTextExtent(GetValue()).x + 16;
  // Grows and does not shrink back: a text of 120 pixels wants 136, and -1 leaves the height as it
  // is.
  if (GetSize().x < wanted) SetSize(wanted, -1);
}

void CXEditPopup::Finish(bool cancel) {
  // Closing moves the focus away, and the kill-focus handler then asks for Finish again; the flag
  // makes the first call the one that counts.
  if (m_bFinished) return;
  m_bFinished = true;
  m_bCancelled = cancel;
  wxWindow* parent = GetParent();
  if (!cancel) {
    // Stored before the event goes out, so that its handler finds the new text. A cancelled popup
    // neither writes nor sends.
    if (m_pText) *m_pText = FromWx(GetValue());
    if (parent) {
      wxCommandEvent done(EVT_EDITPOPUP_FINISHED, GetId());
      done.SetInt(m_nId);
      done.SetEventObject(this);
      // The owner may rebuild its controls on the news, this popup with
      // them: then there is nothing left to do.
      wxWeakRef<CXEditPopup> alive(this);
      parent->GetEventHandler()->ProcessEvent(done);
      if (!alive) return;
    }
  }
  if (parent && HasFocus()) parent->SetFocus();
  Hide();
  // Gone once its own event is over; the owner's pointer goes with it.
  if (m_ppOwner && *m_ppOwner == this) *m_ppOwner = nullptr;
  m_ppOwner = nullptr;
  if (wxTheApp)
    wxTheApp->ScheduleForDestruction(this);
  else
    delete this;
}

// ---------------------------------------------------------------------------

bool CXComboBoxForScript::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                                 const wxSize& size, long style) {
  if (!wxComboBox::Create(parent, id, value, pos, size, 0, nullptr, style)) return false;
  m_plainFont = parent ? parent->GetFont() : GetFont();
  m_scriptFont = ScriptFont();
  SetFont(m_bScriptMode ? m_scriptFont : m_plainFont);
  Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
    CheckNow();
    e.Skip();
  });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    if (m_bForwardContextMenu && GetParent()) ForwardContextMenu(this, e.GetPosition());
    else e.Skip();
  });
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
    ApplyColour();
    e.Skip();
  });
  CheckNow();
  return true;
}

void CXComboBoxForScript::SetScriptMode(bool on) {
  if (on == m_bScriptMode) return;
  m_bScriptMode = on;
  if (GetHandle()) {
    SetFont(on ? m_scriptFont : m_plainFont);
    CheckNow();
  }
}

bool CXComboBoxForScript::CheckNow() {
  const CString text = FromWx(GetValue());
  bool invalid = false;
  // Passing the flag and its negation sets exactly one mode, so RunCheck does not try both;
  // whole-script mode still goes first. Unlike in the edit field, no symbol is needed.
  if (m_bScriptMode && m_bValidate && !text.IsEmpty() && Checker())
    invalid = !RunCheck(text, !m_bCheckAsExpression, m_bCheckAsExpression, m_bCheckAsWholeScript, nullptr, nullptr);
  m_bInvalid = invalid;
  ApplyColour();
  return m_bInvalid;
}

void CXComboBoxForScript::ApplyColour() {
  const wxColour colour = ScriptTextColour(IsEnabled(), false, m_bScriptMode, m_bInvalid);
  // This runs on each update event, so an unchanged colour has to return before Refresh.
  if (GetForegroundColour() == colour) return;
  SetForegroundColour(colour);
  Refresh();
}

void CXComboBoxForScript::DoEnable(bool enable) {
  wxComboBox::DoEnable(enable);
  if (GetHandle()) ApplyColour();
}
