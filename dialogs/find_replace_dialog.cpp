#include "dialogs/find_replace_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/dialog_values.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"

CFindReplaceDlg::CFindReplaceDlg(CDorvoDoc* doc, bool findOnly, wxWindow* parent)
    : CXDialog(findOnly ? 5142 : kTemplateId, parent), m_doc(doc), m_findOnly(findOnly) {}

void CFindReplaceDlg::CreateControls() {
  SetTitle(m_findOnly ? "Find" : "Replace");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* fields = new wxFlexGridSizer(2, 6, 6);
  fields->AddGrowableCol(1);
  fields->Add(new wxStaticText(this, wxID_ANY, "Fi&nd what:"), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(new wxTextCtrl(this, kIdFind, wxString(), wxDefaultPosition, wxSize(260, -1)), 1, wxEXPAND);
  if (!m_findOnly) {
    fields->Add(new wxStaticText(this, wxID_ANY, "Re&place with:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxTextCtrl(this, kIdReplace, wxString(), wxDefaultPosition, wxSize(260, -1)), 1, wxEXPAND);
  }
  s->Add(fields, 0, wxEXPAND | wxALL, 8);
  auto* options = new wxBoxSizer(wxHORIZONTAL);
  options->Add(new wxCheckBox(this, kIdMatchCase, "Match &case"), 0, wxRIGHT, 12);
  options->Add(new wxCheckBox(this, kIdWholeWord, "Match &whole word only"), 0);
  s->Add(options, 0, wxLEFT | wxRIGHT, 8);
  auto* where = new wxBoxSizer(wxHORIZONTAL);
  where->Add(new wxStaticText(this, wxID_ANY, "Search in:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  where->Add(new wxCheckBox(this, kIdNames, "Object &names"), 0, wxRIGHT, 8);
  where->Add(new wxCheckBox(this, kIdScripts, "&Scripts"), 0, wxRIGHT, 8);
  where->Add(new wxCheckBox(this, kIdTexts, "&Texts"), 0, wxRIGHT, 8);
  where->Add(new wxCheckBox(this, kIdLibrary, "&Library"), 0);
  where->Add(new wxCheckBox(this, kIdCurrentScript, "Curre&nt script only"), 0, wxLEFT, 8);
  s->Add(where, 0, wxEXPAND | wxALL, 8);
  auto* direction = new wxBoxSizer(wxHORIZONTAL);
  direction->Add(new wxStaticText(this, wxID_ANY, "Direction:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  direction->Add(new wxRadioButton(this, kIdUp, "&Up", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0, wxRIGHT, 8);
  direction->Add(new wxRadioButton(this, kIdDown, "&Down"), 0);
  s->Add(direction, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdFindNext, "&Find Next"), 0, wxRIGHT, 6);
  if (!m_findOnly) buttons->Add(new wxButton(this, kIdReplaceOne, "&Replace"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdFindAll, "Find &All"), 0, wxRIGHT, 6);
  if (!m_findOnly) buttons->Add(new wxButton(this, kIdReplaceAll, "Replace A&ll"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdCancel, "Close"), 0);
  s->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT, 8);
  s->Add(new wxListBox(this, kIdResults, wxDefaultPosition, wxSize(-1, 140)), 1, wxEXPAND | wxALL, 8);
  s->Add(new wxStaticText(this, kIdStatus, wxString()), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(s);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindNext(); }, kIdFindNext);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReplaceOne(); }, kIdReplaceOne);
  Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) { GoToResult(e.GetSelection()); }, kIdResults);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindAll(); }, kIdFindAll);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReplaceAll(); }, kIdReplaceAll);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(IDCANCEL); }, kIdCancel);
}

void CFindReplaceDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, kIdFind, m_find);
  if (!m_findOnly) DDX_Text(pDX, kIdReplace, m_replace);
  DDX_Check(pDX, kIdMatchCase, m_matchCase);
  DDX_Check(pDX, kIdWholeWord, m_wholeWord);
  DDX_Check(pDX, kIdNames, m_names);
  DDX_Check(pDX, kIdScripts, m_scripts);
  DDX_Check(pDX, kIdTexts, m_texts);
  DDX_Check(pDX, kIdLibrary, m_library);
  DDX_Check(pDX, kIdCurrentScript, m_currentScript);
  int direction = m_up ? 0 : 1;
  DDX_RadioGroup(pDX, {kIdUp, kIdDown}, direction);
  m_up = direction == 0;
  CXDialog::DoDataExchange(pDX);
}

unsigned CFindReplaceDlg::GetFlags() const {
  unsigned flags = 0;
  if (m_matchCase) flags |= kFindMatchCase;
  if (m_wholeWord) flags |= kFindWholeWord;
  if (m_names) flags |= kFindNames;
  if (m_scripts) flags |= kFindScripts;
  if (m_texts) flags |= kFindTexts;
  if (m_library) flags |= kFindLibrary;
  if (m_currentScript) flags |= kFindCurrentScript;
  if (!m_up) flags |= kFindForward;
  return flags;
}

CString CFindReplaceDlg::DescribeHit(const SFindHit& hit) {
  static const char16_t* const kKinds[] = {u"Name", u"Script", u"Text", u"Library"};
  CString out(kKinds[hit.kind]);
  out += u": ";
  out += hit.object ? hit.object->GetFullPath() : CString();
  if (hit.start >= 0) out += FormatString(CString(u" (%1!d!-%2!d!)"), hit.start, hit.end);
  return out;
}

void CFindReplaceDlg::ShowResults(const CString& status) {
  if (auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdResults))) {
    list->Clear();
    for (const SFindHit& h : m_results) list->Append(ToWx(DescribeHit(h)));
  }
  ShowResultsStatus(status);
}

int CFindReplaceDlg::FindAll() {
  if (IsInitialised()) UpdateData(TRUE);
  CDocObj* root = m_doc ? m_doc->GetDocObj() : nullptr;
  m_results.clear();
  if (root && !m_find.IsEmpty()) m_results = root->FindInMovie(m_find, GetFlags());
  const int n = int(m_results.size());
  ShowResults(n ? FormatString(CString(u"%1!d! found"), n) : FormatString(CString(u"Cannot find \"%1\""), m_find));
  return n;
}

int CFindReplaceDlg::ReplaceAll() {
  if (IsInitialised()) UpdateData(TRUE);
  CDocObj* root = m_doc ? m_doc->GetDocObj() : nullptr;
  if (!root || m_find.IsEmpty()) return 0;
  int n = 0;
  {
    DocUpdateScope scope(m_doc);
    n = root->ReplaceAllInMovie(m_find, m_replace, GetFlags());
  }
  m_results.clear();
  ShowResults(n ? FormatString(CString(u"%1!d! replaced"), n) : FormatString(CString(u"Cannot find \"%1\""), m_find));
  return n;
}

bool CFindReplaceDlg::FindNext() {
  if (IsInitialised()) UpdateData(TRUE);
  CDocObj* root = m_doc ? m_doc->GetDocObj() : nullptr;
  if (!root || m_find.IsEmpty()) return false;
  SFindHit hit;
  bool found = false;
  {
    DocUpdateScope scope(m_doc);
    found = root->FindText(m_find, GetFlags(), &hit);
  }
  m_hasCurrent = found;
  if (found) m_current = hit;
  ShowResultsStatus(found ? CString(u"Found in ") + DescribeHit(hit) : FormatString(CString(u"Cannot find \"%1\""), m_find));
  return found;
}

bool CFindReplaceDlg::ReplaceOne() {
  if (IsInitialised()) UpdateData(TRUE);
  CDocObj* root = m_doc ? m_doc->GetDocObj() : nullptr;
  if (!root || m_find.IsEmpty()) return false;
  bool replaced = false;
  if (m_hasCurrent) {
    DocUpdateScope scope(m_doc);
    replaced = root->ReplaceHit(m_current, m_find, m_replace, GetFlags());
  }
  m_hasCurrent = false;
  // On to the next place (the first one when nothing was shown yet).
  FindNext();
  return replaced;
}

void CFindReplaceDlg::GoToResult(int row) {
  CDocObj* root = m_doc ? m_doc->GetDocObj() : nullptr;
  if (!root || row < 0 || row >= int(m_results.size())) return;
  DocUpdateScope scope(m_doc);
  root->ShowFindHit(m_results[size_t(row)], GetFlags());
  m_current = m_results[size_t(row)];
  m_hasCurrent = true;
}

void CFindReplaceDlg::ShowResultsStatus(const CString& status) {
  if (auto* text = dynamic_cast<wxStaticText*>(FindWindow(kIdStatus))) text->SetLabel(ToWx(status));
}
