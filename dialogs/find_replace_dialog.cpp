#include "dialogs/find_replace_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/utils.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "controls/mouse_anchor.h"
#include "dialogs/dialog_values.h"
#include "document/doc_update_scope.h"
#include "document/document_windows.h"
#include "document/dorvo_doc_template.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"
#include "text/text_obj.h"

namespace {

// The one Find or Replace window.
CFindReplaceDlg* g_open = nullptr;

const CString kSettings(u"Settings");

// The last search, for Find Next and Find Previous once the window is closed,
// and the last replacement: a window opened again starts with both.
CString g_searchText, g_replaceText;
unsigned g_searchFlags = kFindEverything;
// Whether that search went through every open movie.
bool g_searchAllDocuments = false;
// Whether a script panel shows the current script (the application's).
std::function<bool(CDorvoDoc*)> g_currentScriptShown;

}  // namespace

void CFindReplaceDlg::RememberSearch() {
  g_searchText = m_find;
  if (!m_findOnly) g_replaceText = m_replace;
  g_searchFlags = GetFlags() & ~unsigned(kFindForward);
  g_searchAllDocuments = SearchesAllDocuments();
}

CString CFindReplaceDlg::GetSearchText() {
  if (g_open && g_open->IsInitialised()) {
    g_open->UpdateData(TRUE);
    if (!g_open->m_find.IsEmpty()) return g_open->m_find;
  }
  return g_searchText;
}

bool CFindReplaceDlg::SearchAgain(CDorvoDoc* doc, bool forward) {
  if (g_open && g_open->IsInitialised()) {
    g_open->UpdateData(TRUE);
    if (!g_open->m_find.IsEmpty()) g_open->RememberSearch();
  }
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || g_searchText.IsEmpty()) return false;
  const unsigned flags = g_searchFlags | (forward ? unsigned(kFindForward) : 0u);
  root->BeginSearch(flags);
  // The movies searched in turn: this one from its selection on, then the
  // others as they are listed (from their start going down, from their end
  // going up), then this one again from its other end up to the selection.
  std::vector<CDorvoDoc*> docs;
  if (g_searchAllDocuments)
    for (CDorvoDoc* d : GetOpenMovieDocuments(MovieDocumentOrder::Listed, false))
      if (d && d->GetDocObj()) docs.push_back(d);
  size_t at = size_t(std::find(docs.begin(), docs.end(), doc) - docs.begin());
  if (at == docs.size()) {
    docs.assign(1, doc);
    at = 0;
  }
  const size_t n = docs.size();
  auto search = [&](CDorvoDoc* d, unsigned extra) {
    CDocObj* r = d->GetDocObj();
    if (!r) return false;
    SFindHit hit;
    bool hitFound = false;
    {
      wxBusyCursor wait;
      DocUpdateScope scope(d);
      hitFound = r->FindText(g_searchText, flags | extra, &hit);
    }
    if (!hitFound) return false;
    // The movie holding the place comes to the front.
    if (d != doc) d->GetWindows().ActivateDocument(d);
    // An open Find window goes on from here.
    if (g_open) {
      g_open->m_current = hit;
      g_open->m_currentDoc = d;
      g_open->m_hasCurrent = true;
    }
    return true;
  };
  bool found = false;
  if (n == 1) {
    found = search(doc, 0);
  } else {
    found = search(doc, kFindStopAtRoot);
    for (size_t k = 1; k < n && !found; ++k) {
      CDorvoDoc* other = docs[forward ? (at + k) % n : (at + n - k) % n];
      found = search(other, kFindStopAtRoot | (forward ? kFindFromStart : kFindFromEnd));
    }
    if (!found) found = search(doc, 0);
  }
  if (!found) AfxMessageBox(FormatString(CString(u"Cannot find '%1'"), g_searchText), MB_OK | MB_ICONINFORMATION);
  root->EndSearch();
  // With the Find window open the keys go back to it.
  if (g_open && g_open->IsShown()) {
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || wxGetTopLevelParent(focus) != g_open)
      if (wxWindow* field = g_open->FindWindow(kIdFind)) field->SetFocus();
  }
  return found;
}

CFindReplaceDlg::CFindReplaceDlg(CDorvoDoc* doc, bool findOnly, wxWindow* parent)
    : CXDialog(findOnly ? 5142 : kTemplateId, parent),
      m_find(g_searchText),
      m_replace(g_replaceText),
      m_doc(doc),
      m_findOnly(findOnly) {
  // The choices the last window was closed with.
  m_wholeWord = GetProfileInt(kSettings, CString(u"FindWd"), 0) != 0;
  m_matchCase = GetProfileInt(kSettings, CString(u"FindMc"), 0) != 0;
  m_up = GetProfileInt(kSettings, CString(u"FindUD"), 1) == 0;
  m_scope = GetProfileInt(kSettings, CString(u"FindIn"), kEntireDocument);
  if (m_scope < kLayout || m_scope > kSelectedScript) m_scope = kEntireDocument;
  // "Current script" needs a script shown to search.
  if (m_scope == kCurrentScript && !IsCurrentScriptAllowed()) m_scope = kEntireDocument;
}

void CFindReplaceDlg::SetCurrentScriptShownQuery(std::function<bool(CDorvoDoc*)> query) {
  g_currentScriptShown = std::move(query);
}

bool CFindReplaceDlg::IsCurrentScriptAllowed() {
  if (!g_currentScriptShown) return true;
  CDorvoDoc* doc = CurrentDocument();
  return doc && g_currentScriptShown(doc);
}

bool CFindReplaceDlg::SelectionMatches() {
  CDorvoDoc* doc = CurrentDocument();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  return root && root->SelectionHoldsText(m_find, GetFlags());
}

void CFindReplaceDlg::BeginSearch() {
  const unsigned flags = GetFlags();
  for (CDorvoDoc* d : SearchedDocuments())
    if (CDocObj* root = d ? d->GetDocObj() : nullptr) root->BeginSearch(flags);
}

void CFindReplaceDlg::EndSearch() {
  for (CDorvoDoc* d : SearchedDocuments())
    if (CDocObj* root = d ? d->GetDocObj() : nullptr) root->EndSearch();
}

bool CFindReplaceDlg::IsOpenDocument(CDorvoDoc* doc) {
  if (!doc) return false;
  const std::vector<CDorvoDoc*> open = GetOpenMovieDocuments(MovieDocumentOrder::Listed, false);
  if (open.empty()) return !m_listedDocuments && doc == m_doc;  // headless: the movie it was opened for
  return std::find(open.begin(), open.end(), doc) != open.end();
}

CSymbolObj* CFindReplaceDlg::ObjectOfHit(CDorvoDoc* doc, const SFindHit& hit) {
  CDocObj* root = IsOpenDocument(doc) ? doc->GetDocObj() : nullptr;
  return root ? root->FindHitObject(hit) : nullptr;
}

CFindReplaceDlg::~CFindReplaceDlg() {
  if (g_open == this) g_open = nullptr;
}

CFindReplaceDlg* CFindReplaceDlg::GetOpen() { return g_open; }

CFindReplaceDlg* CFindReplaceDlg::ShowFor(CDorvoDoc* doc, bool findOnly, wxWindow* parent) {
  if (g_open && g_open->m_findOnly != findOnly) g_open->CloseWindow();
  if (!g_open) {
    auto* dlg = new CFindReplaceDlg(doc, findOnly, parent);
    // Sizable: the full window takes the size its user gives it, the
    // compact one keeps its own (SetAdvanced).
    if (!dlg->Create(parent, findOnly ? "Find" : "Replace", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)) {
      dlg->Destroy();
      return nullptr;
    }
    g_open = dlg;
  }
  if (doc) g_open->m_doc = doc;
  g_open->Show();
  g_open->Raise();
  if (wxWindow* find = g_open->FindWindow(kIdFind)) find->SetFocus();
  g_open->UpdateControls();
  return g_open;
}

void CFindReplaceDlg::StartInScript(const CString& selected) {
  if (IsInitialised()) UpdateData(TRUE);
  const bool lines = selected.Find(u'\n') >= 0;
  if (!selected.IsEmpty() && !lines) m_find = selected;
  // Scripts only, in the one movie the pane shows.
  if (lines && HasScriptRange()) {
    m_scope = kSelectedScript;
    m_allDocuments = false;
  } else if (IsCurrentScriptAllowed()) {
    m_scope = kCurrentScript;
    m_allDocuments = false;
  }
  if (IsInitialised()) UpdateData(FALSE);
  UpdateControls();
}

void CFindReplaceDlg::CloseWindow() {
  if (IsInitialised()) UpdateData(TRUE);
  WriteProfileInt(kSettings, CString(u"FindWd"), m_wholeWord ? 1 : 0);
  WriteProfileInt(kSettings, CString(u"FindMc"), m_matchCase ? 1 : 0);
  WriteProfileInt(kSettings, CString(u"FindUD"), m_up ? 0 : 1);
  WriteProfileInt(kSettings, CString(u"FindIn"), m_scope);
  const wxPoint at = GetPosition();
  WriteProfileInt(kSettings, CString(u"FindXPos"), at.x);
  WriteProfileInt(kSettings, CString(u"FindYPos"), at.y);
  // A script searched in part gets that part back as its selection.
  std::vector<CDorvoDoc*> docs = GetOpenMovieDocuments(MovieDocumentOrder::Listed, false);
  if (docs.empty() && !m_listedDocuments && m_doc) docs.push_back(m_doc);
  for (CDorvoDoc* d : docs)
    if (CDocObj* root = d ? d->GetDocObj() : nullptr) root->CloseSearch();
  if (g_open == this) g_open = nullptr;
  Hide();
  Destroy();
}

void CFindReplaceDlg::CreateControls() {
  SetTitle(m_findOnly ? "Find" : "Replace");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* fields = new wxFlexGridSizer(2, 6, 6);
  fields->AddGrowableCol(1);
  fields->Add(new wxStaticText(this, wxID_ANY, "Fi&nd what:"), 0, wxALIGN_TOP | wxTOP, 4);
  // Several lines may be looked for; Enter still finds the next place, as
  // in a one-line field, and Ctrl+Enter or Shift+Enter starts a new line.
  auto* find = new wxTextCtrl(this, kIdFind, wxString(), wxDefaultPosition, wxSize(260, 44), wxTE_MULTILINE);
  fields->Add(find, 1, wxEXPAND);
  find->Bind(wxEVT_KEY_DOWN, [this, find](wxKeyEvent& e) {
    const int key = e.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) {
      e.Skip();
      return;
    }
    if (e.ControlDown() || e.ShiftDown()) {
      find->WriteText("\n");
    } else if (CanSearch()) {
      FindNext();
    }
  });
  if (!m_findOnly) {
    fields->Add(new wxStaticText(this, wxID_ANY, "Re&place with:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxTextCtrl(this, kIdReplace, wxString(), wxDefaultPosition, wxSize(260, -1)), 1, wxEXPAND);
  }
  s->Add(fields, 0, wxEXPAND | wxALL, 8);
  auto* options = new wxBoxSizer(wxHORIZONTAL);
  options->Add(new CFlatCheckBox(this, kIdMatchCase, "Match &case"), 0, wxRIGHT, 12);
  options->Add(new CFlatCheckBox(this, kIdWholeWord, "Match &whole word only"), 0);
  s->Add(options, 0, wxLEFT | wxRIGHT, 8);
  auto* where = new wxStaticBoxSizer(wxHORIZONTAL, this, "Search in");
  wxWindow* box = where->GetStaticBox();
  where->Add(new CFlatRadioButton(box, kIdScopeLayout, "&Layout", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
             wxRIGHT, 8);
  where->Add(new CFlatRadioButton(box, kIdScopeScript, "&Script"), 0, wxRIGHT, 8);
  where->Add(new CFlatRadioButton(box, kIdScopeEntire, "&Entire document"), 0, wxRIGHT, 8);
  where->Add(new CFlatRadioButton(box, kIdCurrentScript, "Curre&nt script"), 0, wxRIGHT, 8);
  where->Add(new CFlatRadioButton(box, kIdSelectedScript, "Selected Script"), 0);
  s->Add(where, 0, wxEXPAND | wxALL, 8);
  auto* direction = new wxBoxSizer(wxHORIZONTAL);
  direction->Add(new wxStaticText(this, wxID_ANY, "Direction:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  direction->Add(new CFlatRadioButton(this, kIdUp, "&Up", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0, wxRIGHT, 8);
  direction->Add(new CFlatRadioButton(this, kIdDown, "&Down"), 0, wxRIGHT, 16);
  direction->Add(new CFlatCheckBox(this, kIdAllDocuments, "Search all open documents"), 0, wxALIGN_CENTER_VERTICAL);
  s->Add(direction, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdFindNext, "&Find Next"), 0, wxRIGHT, 6);
  if (!m_findOnly) buttons->Add(new wxButton(this, kIdReplaceOne, "&Replace"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdFindAll, "Find &All"), 0, wxRIGHT, 6);
  if (!m_findOnly) buttons->Add(new wxButton(this, kIdReplaceAll, "Replace A&ll"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdCancel, "Close"), 0, wxRIGHT, 6);
  buttons->Add(new wxToggleButton(this, kIdAdvanced, "Advanced"), 0);
  s->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT, 8);
  // The compact window ends below the status line; the list follows.
  s->Add(new wxStaticText(this, kIdStatus, wxString()), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  auto* results = new wxListCtrl(this, kIdResults, wxDefaultPosition, wxSize(-1, 140), wxLC_REPORT | wxLC_SINGLE_SEL);
  AttachListMouseAnchor(results);
  s->Add(results, 1, wxEXPAND | wxALL, 8);
  SetSizer(s);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindNext(); }, kIdFindNext);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReplaceOne(); }, kIdReplaceOne);
  Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { GoToResult(int(e.GetIndex())); }, kIdResults);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindAll(); }, kIdFindAll);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReplaceAll(); }, kIdReplaceAll);
  Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& e) { SetAdvanced(e.IsChecked()); }, kIdAdvanced);
  // Modal use (a test's own window) ends as a dialog; the command's window
  // closes for good.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (IsModal()) EndDialog(IDCANCEL);
    else CloseWindow();
  }, kIdCancel);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (IsModal()) e.Skip();
    else CloseWindow();
  });
  auto changed = [this](wxCommandEvent& e) {
    e.Skip();
    UpdateControls();
  };
  for (int id : {kIdScopeLayout, kIdScopeScript, kIdScopeEntire, kIdCurrentScript, kIdSelectedScript})
    Bind(wxEVT_RADIOBUTTON, changed, id);
  for (int id : {kIdAllDocuments, kIdWholeWord, kIdMatchCase}) Bind(wxEVT_CHECKBOX, changed, id);
  Bind(wxEVT_TEXT, changed, kIdFind);
  // The buttons follow the selection and the script panel, which change
  // outside the window too.
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanSearch() && SelectionMatches()); }, kIdReplaceOne);
  for (int id : {kIdFindNext, kIdFindAll, kIdReplaceAll})
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanSearch()); }, id);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
    e.Enable(!(m_advanced && m_allDocuments) && IsCurrentScriptAllowed());
  }, kIdCurrentScript);
  // "Selected Script" wants a part of the script selected (or kept by the
  // search going on).
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!(m_advanced && m_allDocuments) && HasScriptRange()); },
       kIdSelectedScript);
}

BOOL CFindReplaceDlg::OnInitDialog() {
  const BOOL result = CXDialog::OnInitDialog();
  // Where the last window was, when that is still on a screen.
  constexpr int kNone = int(0x80000000);
  const int x = GetProfileInt(kSettings, CString(u"FindXPos"), kNone);
  const int y = GetProfileInt(kSettings, CString(u"FindYPos"), kNone);
  if (x != kNone && y != kNone) {
    wxWindow* anchor = GetParent() ? GetParent() : this;
    const int display = wxDisplay::GetFromWindow(anchor);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    if (x < area.GetRight() && y < area.GetBottom()) Move(std::max(x, area.GetLeft()), std::max(y, area.GetTop()));
  }
  SetAdvanced(m_advanced);
  return result;
}

void CFindReplaceDlg::SetAdvanced(bool on) {
  if (IsInitialised()) UpdateData(TRUE);
  // The script scopes search one movie: turning the full window on keeps
  // it to that movie.
  if (on && !m_advanced && (m_scope == kCurrentScript || m_scope == kSelectedScript)) m_allDocuments = false;
  m_advanced = on;
  if (auto* toggle = dynamic_cast<wxToggleButton*>(FindWindow(kIdAdvanced))) toggle->SetValue(on);
  for (int id : {kIdFindAll, kIdAllDocuments, kIdResults})
    if (wxWindow* w = FindWindow(id)) w->Show(on);
  if (IsInitialised()) UpdateData(FALSE);
  // The window was laid out full; the compact one is cut below the status
  // line and keeps its size, the full one can be sized.
  if (m_fullSize == wxDefaultSize) {
    m_fullSize = GetSize();
    const wxWindow* status = FindWindow(kIdStatus);
    const int cut = status ? status->GetRect().GetBottom() + 9 : GetClientSize().y;
    m_compactSize = wxSize(m_fullSize.x, m_fullSize.y - std::max(0, GetClientSize().y - cut));
  }
  const wxSize size = on ? m_fullSize : m_compactSize;
  SetSizeHints(size, on ? wxDefaultSize : size);
  SetSize(size);
  UpdateControls();
}

void CFindReplaceDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, kIdFind, m_find);
  if (!m_findOnly) DDX_Text(pDX, kIdReplace, m_replace);
  DDX_Check(pDX, kIdMatchCase, m_matchCase);
  DDX_Check(pDX, kIdWholeWord, m_wholeWord);
  DDX_RadioGroup(pDX, {kIdScopeLayout, kIdScopeScript, kIdScopeEntire, kIdCurrentScript, kIdSelectedScript}, m_scope);
  DDX_Check(pDX, kIdAllDocuments, m_allDocuments);
  int direction = m_up ? 0 : 1;
  DDX_RadioGroup(pDX, {kIdUp, kIdDown}, direction);
  m_up = direction == 0;
  CXDialog::DoDataExchange(pDX);
}

void CFindReplaceDlg::UpdateControls() {
  if (!IsInitialised()) return;
  UpdateData(TRUE);
  // One movie's scripts only: the other movies have no current script.
  const bool scriptScope = m_scope == kCurrentScript || m_scope == kSelectedScript;
  if (auto* all = FindWindow(kIdAllDocuments)) all->Enable(m_advanced && !scriptScope);
  const bool everyMovie = m_advanced && m_allDocuments;
  if (auto* current = FindWindow(kIdCurrentScript)) current->Enable(!everyMovie && IsCurrentScriptAllowed());
  if (auto* selected = FindWindow(kIdSelectedScript)) selected->Enable(!everyMovie && HasScriptRange());
  const bool can = CanSearch();
  for (int id : {kIdFindNext, kIdFindAll, kIdReplaceAll})
    if (wxWindow* w = FindWindow(id)) w->Enable(can);
  if (wxWindow* w = FindWindow(kIdReplaceOne)) w->Enable(can && SelectionMatches());
}

bool CFindReplaceDlg::CanSearch() {
  if (m_find.IsEmpty()) return false;
  const bool scriptScope = m_scope == kCurrentScript || m_scope == kSelectedScript;
  const bool everyMovie = m_advanced && m_allDocuments;
  if (everyMovie && scriptScope) return false;
  return m_scope != kSelectedScript || HasScriptRange();
}

bool CFindReplaceDlg::HasScriptRange() {
  // The range in the script looked at: the one kept by the search going
  // on, else the script's selection.
  CDorvoDoc* doc = CurrentDocument();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  int a = 0, b = 0;
  return root && root->ScriptSearchRange(root->CurrentScriptSymbol(), a, b);
}

CDorvoDoc* CFindReplaceDlg::CurrentDocument() {
  const std::vector<CDorvoDoc*> docs = GetOpenMovieDocuments(MovieDocumentOrder::Listed, false);
  if (docs.empty()) return m_listedDocuments ? nullptr : m_doc;  // headless: the movie it was opened for
  m_listedDocuments = true;
  auto open = [&](CDorvoDoc* d) { return d && std::find(docs.begin(), docs.end(), d) != docs.end(); };
  if (CDorvoDoc* active = docs.front()->GetWindows().GetActiveMovieDocument(); open(active)) return m_doc = active;
  return open(m_doc) ? m_doc : (m_doc = docs.front());
}

std::vector<CDorvoDoc*> CFindReplaceDlg::SearchedDocuments(bool includeHidden) {
  std::vector<CDorvoDoc*> out;
  CDorvoDoc* current = CurrentDocument();
  if (!SearchesAllDocuments()) {
    if (current) out.push_back(current);
    return out;
  }
  // In the order the movies are listed, whichever is active: Find Next then
  // goes through them all in turn.
  for (CDorvoDoc* d : GetOpenMovieDocuments(MovieDocumentOrder::Listed, includeHidden))
    if (d && d->GetDocObj()) out.push_back(d);
  if (out.empty() && current) out.push_back(current);
  return out;
}

unsigned CFindReplaceDlg::GetFlags() const {
  unsigned flags = 0;
  if (m_matchCase) flags |= kFindMatchCase;
  if (m_wholeWord) flags |= kFindWholeWord;
  switch (m_scope) {
    case kLayout: flags |= kFindNames | kFindTexts | kFindLibrary; break;
    case kScript: flags |= kFindScripts; break;
    case kCurrentScript: flags |= kFindScripts | kFindCurrentScript; break;
    case kSelectedScript: flags |= kFindScripts | kFindCurrentScript | kFindInScriptSelection; break;
    default: flags |= kFindEverything; break;
  }
  if (!m_up) flags |= kFindForward;
  return flags;
}

CString CFindReplaceDlg::DescribeHit(const SFindHit& hit) {
  static const char16_t* const kKinds[] = {u"Name", u"Script", u"Text", u"Library"};
  CString out(kKinds[hit.kind]);
  out += u": ";
  const CDorvoObj* object = hit.Object();
  out += object ? object->GetFullPath() : CString();
  if (hit.start >= 0) out += FormatString(CString(u" (%1!d!-%2!d!)"), hit.start, hit.end);
  return out;
}

namespace {

// A result row's line: its number (counted from 1) and its text, trimmed,
// for a place in a script or a text; none for a name.
void LineOfHit(const SFindHit& hit, CString& number, CString& line) {
  CString text;
  CDorvoObj* object = hit.Object();
  if (hit.kind == SFindHit::kScript) {
    if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, object)) text = s->GetRawScriptText();
  } else if (hit.kind == SFindHit::kText) {
    if (auto* t = DYNAMIC_DOWNCAST(CTextObj, object)) text = t->GetDisplayText();
  }
  if (hit.start < 0 || hit.start > text.GetLength()) {
    number.Empty();
    line = object ? object->GetName() : CString();
    return;
  }
  const std::u16string_view all = text.view();
  const size_t at = size_t(hit.start);
  size_t begin = 0;
  if (at > 0)
    if (const size_t previous = all.rfind(u'\n', at - 1); previous != std::u16string_view::npos) begin = previous + 1;
  size_t end = all.find(u'\n', at);
  if (end == std::u16string_view::npos) end = all.size();
  number = CString::FromInt(static_cast<long long>(std::count(all.begin(), all.begin() + std::ptrdiff_t(at), u'\n') + 1));
  line = CString(std::u16string(all.substr(begin, end - begin)));
  line.Remove(u'\r');
  line.Trim();
}

}  // namespace

void CFindReplaceDlg::ShowResults(const CString& status) {
  if (auto* list = dynamic_cast<wxListCtrl*>(FindWindow(kIdResults))) {
    list->Freeze();
    list->ClearAll();
    // Which movie, when more than one was searched.
    const bool several = SearchesAllDocuments();
    int column = 0;
    if (several) list->InsertColumn(column++, "Document");
    const int objectColumn = column++;
    list->InsertColumn(objectColumn, "Object");
    const int lineColumn = column++;
    list->InsertColumn(lineColumn, "Line Number");
    const int textColumn = column++;
    list->InsertColumn(textColumn, "Search Results");
    const int width = std::max(list->GetClientSize().GetWidth(), 200);
    for (int c = 0; c < column; ++c) list->SetColumnWidth(c, c + 1 < column ? width / 5 : width - (column - 1) * (width / 5));
    for (size_t i = 0; i < m_results.size(); ++i) {
      const SFindHit& hit = m_results[i];
      const long row = list->InsertItem(long(i), wxString());
      if (several && i < m_resultDocs.size() && m_resultDocs[i]) list->SetItem(row, 0, ToWx(m_resultDocs[i]->GetTitle()));
      const CDorvoObj* object = hit.Object();
      list->SetItem(row, objectColumn, ToWx(object ? object->GetNameOrTypeName() : CString()));
      CString number, line;
      LineOfHit(hit, number, line);
      list->SetItem(row, lineColumn, ToWx(number));
      list->SetItem(row, textColumn, ToWx(line));
      // The place the selection stands at shows as the selected row.
      if (hit.state == SFindHit::kHitAtPosition) {
        list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->EnsureVisible(row);
      }
    }
    list->Thaw();
  }
  ShowResultsStatus(status);
}

int CFindReplaceDlg::FindAll() {
  if (IsInitialised()) UpdateData(TRUE);
  if (!m_find.IsEmpty()) {
    RememberSearch();
    BeginSearch();
  }
  m_hits.clear();
  m_hitDocs.clear();
  m_results.clear();
  m_resultDocs.clear();
  m_rowOfHit.clear();
  if (!m_find.IsEmpty()) {
    // The selection's place is the active movie's.
    CDorvoDoc* active = CurrentDocument();
    for (CDorvoDoc* d : SearchedDocuments()) {
      CDocObj* root = d->GetDocObj();
      if (!root) continue;
      for (const SFindHit& h : root->FindInMovie(m_find, GetFlags(), d == active)) {
        m_hits.push_back(h);
        m_hitDocs.push_back(d);
        m_rowOfHit.push_back(m_results.size());
        if (h.IsMarker()) continue;
        m_results.push_back(h);
        m_resultDocs.push_back(d);
      }
    }
  }
  const int n = int(m_results.size());
  ShowResults(n ? FormatString(CString(u"%1!d! found"), n) : FormatString(CString(u"Cannot find \"%1\""), m_find));
  if (!m_find.IsEmpty()) EndSearch();
  return n;
}

int CFindReplaceDlg::ReplaceAll() {
  if (IsInitialised()) UpdateData(TRUE);
  if (m_find.IsEmpty()) return 0;
  RememberSearch();
  BeginSearch();
  int n = 0;
  // Each movie changes as one undo step of its own; a movie without a
  // window of its own is still open and changes too.
  for (CDorvoDoc* d : SearchedDocuments(true)) {
    CDocObj* root = d->GetDocObj();
    if (!root) continue;
    DocUpdateScope scope(d);
    n += root->ReplaceAllInMovie(m_find, m_replace, GetFlags());
  }
  m_hits.clear();
  m_hitDocs.clear();
  m_rowOfHit.clear();
  m_results.clear();
  m_resultDocs.clear();
  m_hasCurrent = false;
  ShowResults(n ? FormatString(CString(u"%1!d! replaced"), n) : FormatString(CString(u"Cannot find \"%1\""), m_find));
  if (IsShown()) {
    if (n) AfxMessageBox(FormatString(CString(u"%1!d! replacement(s) made"), n), MB_OK | MB_ICONINFORMATION);
    else AfxMessageBox(CString(u"No match found"), MB_OK | MB_ICONINFORMATION);
  }
  UpdateControls();
  EndSearch();
  return n;
}

void CFindReplaceDlg::NoteDeletedObjects() {
  // The objects are freed right after this, possibly in the middle of an
  // undo that puts new ones in their place under the same identity (and an
  // object on its way out may no longer tell its own): which places really
  // lost their object is known only once the command is over.
  if (m_pruneQueued || (m_hits.empty() && !m_hasCurrent)) return;
  m_pruneQueued = true;
  CallAfter([this] {
    m_pruneQueued = false;
    DropGoneHits();
  });
}

void CFindReplaceDlg::DropGoneHits() {
  if (m_hasCurrent && !ObjectOfHit(m_currentDoc, m_current)) m_hasCurrent = false;
  std::vector<SFindHit> hits;
  std::vector<CDorvoDoc*> docs;
  std::vector<long> goneRows;
  long row = 0;
  for (size_t i = 0; i < m_hits.size(); ++i) {
    const SFindHit& h = m_hits[i];
    const bool kept = ObjectOfHit(m_hitDocs[i], h) != nullptr;
    if (!h.IsMarker()) {
      if (!kept) goneRows.push_back(row);
      ++row;
    }
    if (!kept) continue;
    hits.push_back(h);
    docs.push_back(m_hitDocs[i]);
  }
  if (goneRows.empty() && hits.size() == m_hits.size()) return;
  m_hits = std::move(hits);
  m_hitDocs = std::move(docs);
  m_results.clear();
  m_resultDocs.clear();
  m_rowOfHit.clear();
  for (size_t i = 0; i < m_hits.size(); ++i) {
    m_rowOfHit.push_back(m_results.size());
    if (m_hits[i].IsMarker()) continue;
    m_results.push_back(m_hits[i]);
    m_resultDocs.push_back(m_hitDocs[i]);
  }
  // The rows left keep what they show.
  if (auto* list = dynamic_cast<wxListCtrl*>(FindWindow(kIdResults)))
    for (auto r = goneRows.rbegin(); r != goneRows.rend(); ++r)
      if (*r < list->GetItemCount()) list->DeleteItem(*r);
  if (!goneRows.empty()) ShowResultsStatus(FormatString(CString(u"%1!d! found"), int(m_results.size())));
}

bool CFindReplaceDlg::ShowHit(CDorvoDoc* doc, const SFindHit& hit) {
  // A place whose object went since the search is skipped (and its row
  // goes).
  if (!ObjectOfHit(doc, hit)) {
    DropGoneHits();
    return false;
  }
  CDocObj* root = doc->GetDocObj();
  if (doc != CurrentDocument()) doc->GetWindows().ActivateDocument(doc);
  DocUpdateScope scope(doc);
  root->ShowFindHit(hit, GetFlags());
  m_current = hit;
  m_currentDoc = doc;
  m_hasCurrent = true;
  return true;
}

bool CFindReplaceDlg::FindNextInAllDocuments() {
  // The places of every movie in their order, with the place of the
  // selection marked; the next one after it, wrapping at either end.
  FindAll();
  const int n = int(m_hits.size());
  if (m_results.empty()) {
    m_hasCurrent = false;
    return false;
  }
  int at = -1;
  for (int i = 0; i < n && at < 0; ++i)
    if (m_hits[size_t(i)].AtPosition()) at = i;
  // Markers are no places; a place whose object went is skipped.
  auto passed = [&](int i) {
    return m_hits[size_t(i)].IsMarker() || !ObjectOfHit(m_hitDocs[size_t(i)], m_hits[size_t(i)]);
  };
  int next = -1;
  if (at < 0) {
    // No place of the selection (no movie active): from either end.
    next = m_up ? n - 1 : 0;
    while (next >= 0 && next < n && passed(next)) next = m_up ? next - 1 : next + 1;
    if (next < 0 || next >= n) return false;
  } else {
    next = at;
    do {
      next = m_up ? (next + n - 1) % n : (next + 1) % n;
    } while (passed(next) && next != at);
    if (passed(next)) return false;
  }
  const SFindHit shown = m_hits[size_t(next)];
  if (!ShowHit(m_hitDocs[size_t(next)], shown)) return false;
  long row = -1;
  for (size_t i = 0; i < m_results.size() && row < 0; ++i)
    if (m_results[i].SamePlace(shown)) row = long(i);
  SelectResultRow(row);
  ShowResultsStatus(CString(u"Found in ") + DescribeHit(m_current));
  return true;
}

void CFindReplaceDlg::SelectResultRow(long row) {
  auto* list = dynamic_cast<wxListCtrl*>(FindWindow(kIdResults));
  if (!list) return;
  for (long r = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r >= 0;
       r = list->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    list->SetItemState(r, 0, wxLIST_STATE_SELECTED);
  if (row < 0 || row >= list->GetItemCount()) return;
  list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  list->EnsureVisible(row);
}

bool CFindReplaceDlg::FindNext() {
  if (IsInitialised()) UpdateData(TRUE);
  if (m_find.IsEmpty()) return false;
  RememberSearch();
  BeginSearch();
  bool found = false;
  if (SearchesAllDocuments()) {
    found = FindNextInAllDocuments();
  } else if (CDorvoDoc* doc = CurrentDocument(); doc && doc->GetDocObj()) {
    SFindHit hit;
    {
      DocUpdateScope scope(doc);
      found = doc->GetDocObj()->FindText(m_find, GetFlags(), &hit);
    }
    m_hasCurrent = found;
    if (found) {
      m_current = hit;
      m_currentDoc = doc;
      // The place's row of the last Find All, when it lists it, becomes
      // the one selected.
      long row = -1;
      for (size_t i = 0; i < m_results.size() && row < 0; ++i)
        if (i < m_resultDocs.size() && m_resultDocs[i] == doc && m_results[i].SamePlace(hit))
          row = long(i);
      SelectResultRow(row);
    }
    ShowResultsStatus(found ? CString(u"Found in ") + DescribeHit(hit) : FormatString(CString(u"Cannot find \"%1\""), m_find));
  } else {
    return false;
  }
  // Nothing found says so, as Find Next with the window closed does.
  if (!found && IsShown()) AfxMessageBox(FormatString(CString(u"Cannot find '%1'"), m_find), MB_OK | MB_ICONINFORMATION);
  UpdateControls();
  EndSearch();
  return found;
}

bool CFindReplaceDlg::ReplaceOne() {
  if (IsInitialised()) UpdateData(TRUE);
  if (m_find.IsEmpty()) return false;
  BeginSearch();
  bool replaced = false;
  // What is replaced is the text the current selection holds (what enables
  // the button), not the place shown last: the user may have selected
  // another place since.
  if (CDorvoDoc* doc = CurrentDocument(); doc && doc->GetDocObj()) {
    DocUpdateScope scope(doc);
    replaced = doc->GetDocObj()->ReplaceInSelection(m_find, m_replace, GetFlags());
  }
  // On to the next place (the first one when nothing was shown yet).
  if (!SearchesAllDocuments()) m_hasCurrent = false;
  FindNext();
  return replaced;
}

void CFindReplaceDlg::GoToResult(int row) {
  if (row < 0 || row >= int(m_results.size()) || size_t(row) >= m_resultDocs.size()) return;
  // A movie closed since the search, or an object deleted, has no place
  // to show: the row goes.
  const SFindHit hit = m_results[size_t(row)];
  if (ShowHit(m_resultDocs[size_t(row)], hit)) ShowResultsStatus(CString(u"Found in ") + DescribeHit(hit));
  UpdateControls();
}

void CFindReplaceDlg::ShowResultsStatus(const CString& status) {
  if (auto* text = dynamic_cast<wxStaticText*>(FindWindow(kIdStatus))) text->SetLabel(ToWx(status));
}
