/*
 * Implements the script editor's modeless find and replace window, of which g_open holds the
 * single instance. The buttons' searches run BeginSearch, which reads the controls into m_request
 * and settles the editor's find range, then pass the request to the editor, which does the
 * matching, and end in UpdateControls. Every read of the controls also copies the request to
 * g_last, so FindAgain still works once the window is closed. The editor is not owned here:
 * EditorClosing has to be called before a bound editor goes away, or m_editor would dangle.
 */
#include "action_editor/script_find_dialog.h"

#include <algorithm>
#include <climits>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/mouse_anchor.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

namespace {

const CString kSection(u"Settings");
constexpr int kNoPosition = INT_MIN;  // 0x80000000: no stored place

// Set by Open and cleared in OnClose before the window is destroyed, so no caller gets a window
// that is on its way out.
CustomFindReplaceDialog* g_open = nullptr;
// The last request, for F3 after the window was closed.
SScriptFind g_last;
// False until the controls are first read; FindAgain then works with an empty request and opens
// the Find window instead of searching.
bool g_haveLast = false;

// The find text as the editor holds it: line breaks are line feeds.
CString Normalised(const wxString& text) {
  wxString s = text;
  s.Replace("\r\n", "\n");
  return FromWx(s);
}

}  // namespace

CustomFindReplaceDialog* CustomFindReplaceDialog::GetOpen() { return g_open; }

CustomFindReplaceDialog* CustomFindReplaceDialog::Open(CScriptEditorCtrl* editor, bool findOnly) {
  if (!editor) return nullptr;
  // The kind is fixed when the window is built, so the other kind needs a new window. OnClose
  // stores the options and clears g_open at once, which makes the next test build a window that
  // loads those same options and place.
  if (g_open && g_open->m_findOnly != findOnly) {
    g_open->OnClose();
  }
  if (!g_open) {
    g_open = new CustomFindReplaceDialog(wxGetTopLevelParent(editor), editor, findOnly);
  } else {
    g_open->Attach(editor);
  }
  CustomFindReplaceDialog* dialog = g_open;
  // A one-line selection is what the user wants to find.
  const wxString selected = editor->GetSelectedText();
  // ChangeValue sends no text event, so the buttons follow the new text only through the
  // UpdateControls call at the end.
  if (!selected.empty() && !selected.Contains("\n")) dialog->m_findText->ChangeValue(selected);
  dialog->Show();
  dialog->Raise();
  dialog->m_findText->SetFocus();
  dialog->m_findText->SelectAll();
  dialog->UpdateControls();
  return dialog;
}

bool CustomFindReplaceDialog::FindAgain(CScriptEditorCtrl* editor, bool backwards) {
  if (!editor) return false;
  SScriptFind request;
  // An open window wins over the remembered request, so text typed there but not yet searched for
  // is used.
  if (g_open) {
    g_open->Attach(editor);
    request = g_open->GetRequest();
  } else if (g_haveLast) {
    request = g_last;
  }
  if (request.what.IsEmpty()) {
    Open(editor, true);
    return false;
  }
  // Reverses the chosen direction rather than forcing upwards: with Up chosen, a backwards search
  // goes down. The request is a copy, so the window's own choice stays as it is.
  if (backwards) request.down = !request.down;
  const bool found = editor->FindNext(request);
  if (!found) wxBell();
  if (g_open) g_open->UpdateControls();
  return found;
}

void CustomFindReplaceDialog::EditorClosing(CScriptEditorCtrl* editor) {
  // An editor the window is not bound to changes nothing. The hits go too, being positions in the
  // closing editor, and UpdateControls then disables the searching buttons because there is no
  // editor.
  if (g_open && g_open->m_editor == editor) {
    g_open->m_editor = nullptr;
    g_open->m_hits.clear();
    if (g_open->m_results) g_open->m_results->DeleteAllItems();
    g_open->UpdateControls();
  }
}

CustomFindReplaceDialog::CustomFindReplaceDialog(wxWindow* parent, CScriptEditorCtrl* editor, bool findOnly)
    : wxDialog(parent, wxID_ANY, findOnly ? "Find" : "Replace", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_editor(editor),
      m_findOnly(findOnly) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* fields = new wxFlexGridSizer(2, 4, 8);
  fields->AddGrowableCol(1, 1);
  fields->Add(new wxStaticText(this, wxID_ANY, "Fi&nd what:"), 0, wxALIGN_TOP | wxTOP, 4);
  m_findText = new wxTextCtrl(this, kIdFindWhat, wxString(), wxDefaultPosition, wxSize(280, 44), wxTE_MULTILINE);
  fields->Add(m_findText, 1, wxEXPAND);
  m_replaceLabel = new wxStaticText(this, wxID_ANY, "Re&place with:");
  fields->Add(m_replaceLabel, 0, wxALIGN_TOP | wxTOP, 4);
  m_replaceText = new wxTextCtrl(this, kIdReplaceWith, wxString(), wxDefaultPosition, wxSize(280, 44), wxTE_MULTILINE);
  fields->Add(m_replaceText, 1, wxEXPAND);
  left->Add(fields, 0, wxEXPAND | wxALL, 8);

  auto* options = new wxBoxSizer(wxHORIZONTAL);
  auto* checks = new wxBoxSizer(wxVERTICAL);
  m_wholeWord = new CFlatCheckBox(this, kIdWholeWord, "Match &whole word only");
  m_matchCase = new CFlatCheckBox(this, kIdMatchCase, "Match &case");
  m_regularExpression = new CFlatCheckBox(this, kIdRegularExpression, "Regular e&xpression");
  checks->Add(m_wholeWord, 0, wxBOTTOM, 4);
  checks->Add(m_matchCase, 0, wxBOTTOM, 4);
  checks->Add(m_regularExpression);
  options->Add(checks, 1, wxEXPAND | wxRIGHT, 8);
  auto* direction = new wxStaticBoxSizer(wxVERTICAL, this, "Direction");
  // wxRB_GROUP starts a new group and the next button joins it, so direction and scope are chosen
  // independently of each other.
  m_up = new wxRadioButton(direction->GetStaticBox(), kIdUp, "&Up", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_down = new wxRadioButton(direction->GetStaticBox(), kIdDown, "&Down");
  direction->Add(m_up, 0, wxALL, 2);
  direction->Add(m_down, 0, wxALL, 2);
  options->Add(direction, 0, wxRIGHT, 8);
  auto* scope = new wxStaticBoxSizer(wxVERTICAL, this, "Search in");
  m_currentScript = new wxRadioButton(scope->GetStaticBox(), kIdCurrentScript, "Curre&nt script", wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP);
  m_selectedScript = new wxRadioButton(scope->GetStaticBox(), kIdSelectedScript, "Selected Script");
  scope->Add(m_currentScript, 0, wxALL, 2);
  scope->Add(m_selectedScript, 0, wxALL, 2);
  options->Add(scope, 0);
  left->Add(options, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

  m_results = new wxListCtrl(this, kIdResults, wxDefaultPosition, wxSize(-1, 150), wxLC_REPORT | wxLC_SINGLE_SEL);
  m_results->AppendColumn("Line Number", wxLIST_FORMAT_LEFT, 90);
  m_results->AppendColumn("Search Results", wxLIST_FORMAT_LEFT, 320);
  AttachListMouseAnchor(m_results);
  left->Add(m_results, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  top->Add(left, 1, wxEXPAND);

  auto* buttons = new wxBoxSizer(wxVERTICAL);
  m_findNextButton = new wxButton(this, kIdFindNext, "&Find Next");
  m_replaceButton = new wxButton(this, kIdReplace, "&Replace");
  m_replaceAllButton = new wxButton(this, kIdReplaceAll, "Replace &All");
  m_findAllButton = new wxButton(this, kIdFindAll, "Find All");
  m_advancedButton = new wxButton(this, kIdAdvanced, "Advanced");
  for (wxButton* b : {m_findNextButton, m_replaceButton, m_replaceAllButton, m_findAllButton})
    buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(m_advancedButton, 0, wxEXPAND);
  top->Add(buttons, 0, wxALL, 8);
  SetSizer(top);
  m_findNextButton->SetDefault();

  // The replace controls are hidden rather than left out, so ReadControls and UpdateControls can
  // use them in both kinds of window without null checks.
  if (m_findOnly) {
    for (wxWindow* w : {static_cast<wxWindow*>(m_replaceLabel), static_cast<wxWindow*>(m_replaceText),
                        static_cast<wxWindow*>(m_replaceButton), static_cast<wxWindow*>(m_replaceAllButton)})
      w->Hide();
  }
  // Has to come after the sizer is set and all controls exist: it ends up in SetAdvanced, which
  // uses GetSizer(), the results list and two of the buttons.
  LoadOptions();

  // Enter in either text presses Find Next, as in any find window; the
  // texts may still hold several lines: Ctrl+Enter starts a new one.
  for (wxTextCtrl* text : {m_findText, m_replaceText})
    text->Bind(wxEVT_KEY_DOWN, [this, text](wxKeyEvent& e) {
      // Enter is not skipped, which keeps the multi-line control from adding a line break of its
      // own; every other key goes on to the control.
      if (e.GetKeyCode() != WXK_RETURN && e.GetKeyCode() != WXK_NUMPAD_ENTER) {
        e.Skip();
        return;
      }
      if (e.ControlDown()) text->WriteText("\n");
      else if (m_findNextButton->IsEnabled()) FindNext();
    });
  wxDialog::Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateControls(); }, kIdFindWhat);
  for (int id : {kIdWholeWord, kIdMatchCase, kIdRegularExpression})
    wxDialog::Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControls(); }, id);
  for (int id : {kIdUp, kIdDown, kIdCurrentScript, kIdSelectedScript})
    wxDialog::Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateControls(); }, id);
  wxDialog::Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindNext(); }, kIdFindNext);
  wxDialog::Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Replace(); }, kIdReplace);
  wxDialog::Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReplaceAll(); }, kIdReplaceAll);
  wxDialog::Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindAll(); }, kIdFindAll);
  wxDialog::Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetAdvanced(!m_advanced); }, kIdAdvanced);
  wxDialog::Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, wxID_CANCEL);
  wxDialog::Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(); });
  wxDialog::Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { GoToHit(int(e.GetIndex())); }, kIdResults);
  // The editor's selection changes what Replace and "Selected Script" may do.
  wxDialog::Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
    if (e.GetActive()) UpdateControls();
    e.Skip();
  });
  // The constructor has already stored this editor, so Attach clears nothing here and only sets
  // the first enabled state of the controls.
  Attach(editor);
}

void CustomFindReplaceDialog::Attach(CScriptEditorCtrl* editor) {
  // The old editor loses its find range while the pointer to it is still at hand, and the hits are
  // dropped because their positions mean nothing in another script. Attaching the same editor
  // again keeps both.
  if (m_editor != editor) {
    if (m_editor) m_editor->ClearFindRange();
    m_hits.clear();
    m_results->DeleteAllItems();
  }
  m_editor = editor;
  UpdateControls();
}

void CustomFindReplaceDialog::LoadOptions() {
  m_wholeWord->SetValue(GetProfileInt(kSection, CString(u"FindWd"), 0) != 0);
  m_matchCase->SetValue(GetProfileInt(kSection, CString(u"FindMc"), 0) != 0);
  m_regularExpression->SetValue(GetProfileInt(kSection, CString(u"FindRx"), 0) != 0);
  // Without a stored value the search goes down.
  const bool down = GetProfileInt(kSection, CString(u"FindUD"), 1) != 0;
  (down ? m_down : m_up)->SetValue(true);
  // Only the editor's own scopes are offered here; any other stored scope
  // searches the current script.
  m_scope = GetProfileInt(kSection, CString(u"FindIn"), kScopeCurrentScript) == kScopeSelectedScript
                ? kScopeSelectedScript
                : kScopeCurrentScript;
  (m_scope == kScopeSelectedScript ? m_selectedScript : m_currentScript)->SetValue(true);
  m_advanced = false;
  // The advanced state is not stored, so each window starts collapsed. Doing this before the
  // placing below gives the window its final size before it may be centred.
  SetAdvanced(false);
  // The stored place when it lies on the desktop's work area.
  const int x = GetProfileInt(kSection, CString(u"FindXPos"), kNoPosition);
  const int y = GetProfileInt(kSection, CString(u"FindYPos"), kNoPosition);
  if (x != kNoPosition && y != kNoPosition) {
    // Display 0 alone is considered. With a work area of 1920 pixels starting at 0, a stored x of
    // -50 is moved to 0, while 2000 lies beyond the right edge and centres the window on its
    // parent.
    const wxRect area = wxDisplay(0u).GetClientArea();
    if (x < area.GetRight() && y < area.GetBottom()) Move(std::max(x, area.x), std::max(y, area.y));
    else CentreOnParent();
  } else {
    CentreOnParent();
  }
}

void CustomFindReplaceDialog::StoreOptions() {
  // Reads the controls once more, so the profile and g_last get the state at closing even if no
  // search followed the last change.
  ReadControls();
  WriteProfileInt(kSection, CString(u"FindWd"), m_request.wholeWord);
  WriteProfileInt(kSection, CString(u"FindMc"), m_request.matchCase);
  WriteProfileInt(kSection, CString(u"FindRx"), m_request.regularExpression);
  WriteProfileInt(kSection, CString(u"FindUD"), m_request.down);
  WriteProfileInt(kSection, CString(u"FindIn"), m_scope);
  const wxPoint at = GetPosition();
  WriteProfileInt(kSection, CString(u"FindXPos"), at.x);
  WriteProfileInt(kSection, CString(u"FindYPos"), at.y);
}

// The one place where the controls become a request. It runs on every refresh as well as before
// each search, so m_request, m_scope and g_last follow the window without a button being pressed.
void CustomFindReplaceDialog::ReadControls() {
  m_request.what = Normalised(m_findText->GetValue());
  m_request.replacement = Normalised(m_replaceText->GetValue());
  m_request.matchCase = m_matchCase->GetValue();
  m_request.wholeWord = m_wholeWord->GetValue();
  m_request.regularExpression = m_regularExpression->GetValue();
  m_request.down = m_down->GetValue();
  m_scope = m_selectedScript->GetValue() ? kScopeSelectedScript : kScopeCurrentScript;
  m_request.inFindRange = m_scope == kScopeSelectedScript;
  g_last = m_request;
  g_haveLast = true;
}

SScriptFind CustomFindReplaceDialog::GetRequest() {
  ReadControls();
  return m_request;
}

void CustomFindReplaceDialog::UpdateControls() {
  ReadControls();
  // True only with an editor, and searchable builds on it. That is why the lines below may use
  // m_editor after testing searchable first; the order of those conditions must stay.
  const bool any = !m_request.what.IsEmpty() && m_editor;
  int rangeStart = 0, rangeEnd = 0;
  const bool hasRange = m_editor && m_editor->GetFindRange(rangeStart, rangeEnd);
  const bool hasSelection = m_editor && m_editor->GetSelectionStart() != m_editor->GetSelectionEnd();
  // Either is enough: an existing range is kept, and a selection can still become one in
  // BeginSearch.
  const bool selectedAllowed = hasRange || hasSelection;
  m_selectedScript->Enable(selectedAllowed);
  m_currentScript->Enable(m_editor != nullptr);
  // "Selected Script" without a range to keep to searches nothing.
  const bool searchable = any && !(m_scope == kScopeSelectedScript && !selectedAllowed);
  m_findNextButton->Enable(searchable);
  m_findAllButton->Enable(searchable);
  m_replaceAllButton->Enable(searchable && !m_editor->GetReadOnly());
  // Replace replaces the selection when it is what is searched for.
  SScriptFind check = m_request;
  // Cleared on a copy, so the test of the selection ignores the range while m_request keeps the
  // chosen scope for the next search.
  check.inFindRange = false;
  m_replaceButton->Enable(searchable && !m_editor->GetReadOnly() && m_editor->IsMatchSelected(check));
}

void CustomFindReplaceDialog::BeginSearch() {
  ReadControls();
  if (!m_editor) return;
  int start = 0, end = 0;
  // Searching the whole script forgets the range, so a later "Selected Script" search starts from
  // whatever is selected by then.
  if (m_scope != kScopeSelectedScript) {
    m_editor->ClearFindRange();
  } else if (!m_editor->GetFindRange(start, end)) {
    // The selection becomes the range once; the caret goes to its start.
    start = m_editor->GetSelectionStart();
    // This happens only while no range is set. Each hit becomes the selection, so taking the
    // selection again on the next search would shrink the range to that hit.
    end = m_editor->GetSelectionEnd();
    m_editor->SetFindRange(start, end);
    m_editor->SetSelection(start, start);
  }
}

bool CustomFindReplaceDialog::FindNext() {
  BeginSearch();
  // BeginSearch returns quietly without an editor, so every caller has to test for one itself
  // before going on.
  if (!m_editor || m_request.what.IsEmpty()) return false;
  const bool found = m_editor->FindNext(m_request);
  if (!found) wxBell();
  // The hit becomes the list's selected row when the list shows it.
  for (size_t i = 0; i < m_hits.size(); ++i)
    if (found && m_hits[i].first == m_editor->GetSelectionStart() && m_hits[i].second == m_editor->GetSelectionEnd())
      m_results->SetItemState(long(i), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  // The hit just selected decides whether Replace is available, so the controls are refreshed
  // after the search.
  UpdateControls();
  return found;
}

bool CustomFindReplaceDialog::Replace() {
  BeginSearch();
  if (!m_editor || m_request.what.IsEmpty() || m_editor->GetReadOnly()) return false;
  // Has to be asked before ReplaceNext, which may move the selection. A selected match counts as
  // success even when no further match is found after it.
  const bool wasMatch = m_editor->IsMatchSelected(m_request);
  const bool found = m_editor->ReplaceNext(m_request);
  UpdateControls();
  return wasMatch || found;
}

int CustomFindReplaceDialog::ReplaceAll() {
  BeginSearch();
  if (!m_editor || m_request.what.IsEmpty() || m_editor->GetReadOnly()) return 0;
  // Replacing shifts the text, so the listed positions would no longer point at their matches.
  m_hits.clear();
  m_results->DeleteAllItems();
  const int count = m_editor->ReplaceAll(m_request);
  if (count) AfxMessageBox(FormatString(7321, count), MB_OK | MB_ICONINFORMATION);
  else AfxMessageBox(7330, MB_OK | MB_ICONINFORMATION);
  UpdateControls();
  return count;
}

int CustomFindReplaceDialog::FindAll() {
  BeginSearch();
  // The old list is emptied before the checks, so a search without text or editor leaves an empty
  // list rather than the previous results.
  m_hits.clear();
  m_results->DeleteAllItems();
  if (!m_editor || m_request.what.IsEmpty()) return 0;
  m_hits = m_editor->FindAllMatches(m_request);
  if (!m_advanced) SetAdvanced(true);
  // Paired with the Thaw after the loop; a return added in between would leave the list frozen.
  m_results->Freeze();
  const int caret = m_editor->GetSelectionStart();
  // Row i always shows m_hits[i], and GoToHit relies on this to turn a row index into a position.
  // Sorting or filtering the rows would break that.
  for (size_t i = 0; i < m_hits.size(); ++i) {
    const int line = m_editor->LineFromPosition(m_hits[i].first);
    wxString text = m_editor->GetLine(line);
    text.Trim(true).Trim(false);
    const long row = m_results->InsertItem(long(i), wxString::Format("%d", line + 1));
    m_results->SetItem(row, 1, text);
    // The hit at the selection shows selected.
    if (m_hits[i].first == caret && m_hits[i].second == m_editor->GetSelectionEnd())
      m_results->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  m_results->Thaw();
  UpdateControls();
  return int(m_hits.size());
}

bool CustomFindReplaceDialog::GoToHit(int index) {
  // Covers a negative index as well as a row beyond the current hits.
  if (!m_editor || index < 0 || index >= int(m_hits.size())) return false;
  const auto [start, end] = m_hits[size_t(index)];
  // The end is exclusive, so a hit that reaches the very end passes: [90, 95) is accepted at a
  // length of 95 and refused at 94.
  if (end > m_editor->GetLength()) return false;  // the script changed since
  m_editor->SetSelection(start, end);
  m_editor->EnsureCaretVisible();
  m_results->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  UpdateControls();
  return true;
}

void CustomFindReplaceDialog::SetAdvanced(bool advanced) {
  m_advanced = advanced;
  m_findAllButton->Show(advanced);
  m_results->Show(advanced);
  m_advancedButton->SetLabel(advanced ? "<< Advanced" : "Advanced >>");
  // A sizer gives hidden controls no room, so the least size is worked out after the two Show
  // calls. Fit then shrinks or grows the window to match, which also undoes a size the user
  // dragged.
  GetSizer()->SetSizeHints(this);
  Layout();
  Fit();
}

void CustomFindReplaceDialog::OnClose() {
  // Comes first, while the controls and the window's position can still be read.
  StoreOptions();
  // The editor outlives the window, so the range must not stay set in it with no window left to
  // drop it.
  if (m_editor) m_editor->ClearFindRange();
  if (g_open == this) g_open = nullptr;
  Hide();
  // wxWidgets deletes a top-level window later, not inside this call, so handlers still running on
  // it can return normally.
  Destroy();
}
