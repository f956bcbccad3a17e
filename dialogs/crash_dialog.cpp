#include "dialogs/crash_dialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "files/file_spec.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"

namespace {

std::unique_ptr<CCrashHandler> g_handler;

CString Format1(const char16_t* pattern, const CString& value) {
  CString out(pattern);
  out.Replace(CString(u"%s"), value);
  return out;
}

}  // namespace

void CCrashDlg::CreateControls() {
  SetTitle(ToWx(GetAppProductName() + u" Application Error"));
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(new wxStaticText(this, kIdTerminated, wxString()), 0, wxALL, 8);
  s->Add(new wxStaticText(this, wxID_ANY, "Information about this error has been saved to this log file:"), 0,
         wxLEFT | wxRIGHT, 8);
  s->Add(new wxTextCtrl(this, kIdLogPath, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY), 0,
         wxEXPAND | wxALL, 8);
  s->Add(new wxStaticText(this, wxID_ANY, "Detailed error report:"), 0, wxLEFT | wxRIGHT, 8);
  s->Add(new wxTextCtrl(this, kIdReport, wxString(), wxDefaultPosition, wxSize(560, 220),
                        wxTE_READONLY | wxTE_MULTILINE | wxVSCROLL | wxTE_DONTWRAP),
         1, wxEXPAND | wxALL, 8);
  s->Add(new wxStaticText(this, kIdSaved, wxString()), 0, wxLEFT | wxRIGHT, 8);
  s->Add(new wxListBox(this, kIdMovies, wxDefaultPosition, wxSize(-1, 80)), 0, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdOk, "Open Recovered Movies"), 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, kIdCancel, "Continue"), 0);
  s->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
}

BOOL CCrashDlg::OnInitDialog() {
  const CString product = GetAppProductName();
  if (wxWindow* w = FindWindow(kIdTerminated))
    w->SetLabel(ToWx(Format1(u"%s has terminated unexpectedly", product)));
  if (wxWindow* w = FindWindow(kIdSaved))
    w->SetLabel(ToWx(m_movies.empty() ? Format1(u"There was no unsaved movie to save.", product)
                                      : Format1(u"%s saved these unsaved movies when it closed:", product)));
  if (auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdMovies))) {
    for (const CString& m : m_movies) list->Append(ToWx(m));
    list->Show(!m_movies.empty());
  }
  if (wxWindow* ok = FindWindow(kIdOk)) ok->Enable(!m_movies.empty());
  CXDialog::OnInitDialog();
  CentreOnScreen();
  return TRUE;
}

void CCrashDlg::DoDataExchange(CDataExchange* pDX) {
  CString logPath = m_strLogPath, report = m_strReport;
  DDX_Text(pDX, kIdLogPath, logPath);
  DDX_MultilineText(pDX, kIdReport, report);
  CXDialog::DoDataExchange(pDX);
}

std::vector<RecoveredMovie> SaveRecoveryCopies(const CString& folder) {
  std::vector<RecoveredMovie> out;
  int index = 0;
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true)) {
    if (!doc || !doc->IsModified()) continue;
    const CString path = folder + CCrashHandler::RecoveryCopyName(index);
    // The save writes beside the target and renames: a copy is whole or
    // not there.
    if (!doc->SaveCopyAs(path)) continue;
    ++index;
    RecoveredMovie m;
    m.copyPath = path;
    m.originalPath = doc->GetPathName();
    m.title = doc->GetTitle();
    out.push_back(m);
  }
  return out;
}

void InstallCrashHandler() {
  if (!g_handler) g_handler = std::make_unique<CCrashHandler>();
  CCrashHandler::SetRecoverySaver(SaveRecoveryCopies);
}

void RemoveCrashHandler() {
  CCrashHandler::SetRecoverySaver(nullptr);
  g_handler.reset();
}

int OfferCrashRecovery(const std::function<CDorvoDoc*(const CString& path)>& open) {
  const PendingRecovery pending = ReadPendingRecovery();
  if (pending.IsEmpty()) return 0;
  // Forgotten first: a recovery copy that makes the program fail again is
  // not offered at every start.
  ClearPendingRecovery();
  CCrashDlg dlg;
  dlg.m_strLogPath = pending.logPath;
  dlg.m_strReport = pending.report;
  for (const RecoveredMovie& m : pending.movies)
    dlg.m_movies.push_back(m.originalPath.IsEmpty() ? m.title : m.title + u" (" + m.originalPath + u")");
  if (dlg.DoModal() != IDOK) return 0;
  int opened = 0;
  for (const RecoveredMovie& m : pending.movies) {
    CDorvoDoc* doc = open(m.copyPath);
    if (!doc) continue;
    ++opened;
    // The movie is the user's again, not the copy's: Save goes to its own
    // file (a new movie asks for one), and it has unsaved changes.
    // Only a movie file is its own: an imported image or a project file
    // would be overwritten by a movie, so such a movie becomes a new one.
    const CString ext = m.originalPath.GetLength() > 4 ? m.originalPath.Right(4) : CString();
    if (ext.CompareNoCase(CString(u".qmv")) == 0)
      doc->SetPathName(m.originalPath, FALSE);
    else {
      doc->SetPathName(CString(), FALSE);
      doc->SetTitle(m.title);
    }
    // Opening named the movie after the copy's file ("error"); it keeps
    // the name it had, which its exported pages and labels use.
    if (CDocObj* root = doc->GetUndoRoot())
      root->SetName(m.originalPath.IsEmpty() ? m.title : CFileSpec(m.originalPath).GetName());
    doc->SetModifiedFlag(TRUE);
  }
  return opened;
}
