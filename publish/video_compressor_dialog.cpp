/*
 * Lets the user set up the video compressor for AVI export and hands the choice to the export
 * page. The values object holds the logic, and CWindowExchange carries data between it and the
 * controls, in the direction its saving flag sets. Control events reach the values through Notify,
 * which m_loading mutes while code fills the controls. On OK the values are read back, and
 * CAviPageWindow passes the result to its page model together with the movie.
 */
#include "publish/video_compressor_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "shell/framework/dialog_texts.h"
#include "document/doc_obj.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"

namespace {
CVideoCompressorDialog* g_currentCompressorDialog = nullptr;
}

CVideoCompressorDialog::CVideoCompressorDialog(wxWindow* parent, const SVideoCompressorChoice& choice)
    : wxDialog(parent, wxID_ANY, "Setup Compressor for AVI Export"), m_values(choice) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  AddPageControls(this, m_values.Controls(), top, m_windows, [this](int id, EPageEvent event) { Notify(id, event); });
  top->AddSpacer(8);
  top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  ApplyDialogTexts(this, kTemplateId);
  // The handler does not skip the event, so the dialog's default OK handling does not run and a
  // refused value keeps the dialog open.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (TakeValues()) EndModal(wxID_OK);
  }, wxID_OK);
  CWindowExchange dx(*this, m_windows, true);
  m_loading = true;
  m_values.Exchange(dx);
  m_loading = false;
}

CVideoCompressorDialog* CVideoCompressorDialog::Current() { return g_currentCompressorDialog; }

void CVideoCompressorDialog::Notify(int id, EPageEvent event) {
  if (m_loading) return;
  CWindowExchange dx(*this, m_windows, true);
  // A kChanged event leaves the flag down, so changes it causes in other controls come back
  // through here; during other events such echoes are dropped.
  m_loading = event != EPageEvent::kChanged;
  const bool ok = m_values.OnEvent(id, event, dx);
  m_loading = false;
  if (!ok) AfxMessageBox(dx.Message(), MB_OK | MB_ICONEXCLAMATION);
}

bool CVideoCompressorDialog::TakeValues() {
  CWindowExchange dx(*this, m_windows, true);
  dx.saving = true;
  if (m_values.Exchange(dx)) return true;
  AfxMessageBox(dx.Message(), MB_OK | MB_ICONEXCLAMATION);
  if (wxWindow* w = FindWindow(dx.FailedControl())) w->SetFocus();
  return false;
}

bool CVideoCompressorDialog::Choose(SVideoCompressorChoice& choice) {
  g_currentCompressorDialog = this;
  const int r = RunModalDialog(*this);
  g_currentCompressorDialog = nullptr;
  // Result is asked only after OK, so on Cancel choice keeps what the caller put in.
  return r == wxID_OK && m_values.Result(choice);
}

// ---------------------------------------------------------------------------

CAviPageWindow::CAviPageWindow(std::unique_ptr<CExportPage> model, CDocObj* movie)
    : CExportPageWindow(std::move(model)), m_movie(movie) {}

void CAviPageWindow::CreateControls() {
  CExportPageWindow::CreateControls();
  // Bound after the page's own handler, so heard first.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetupCompression(); }, CAviExportPage::kIdSetupCompression);
}

void CAviPageWindow::OnSetupCompression() {
  auto* avi = dynamic_cast<CAviExportPage*>(&Model());
  if (!avi) return;
  CVideoCompressorDialog dialog(this, avi->Compressor());
  SVideoCompressorChoice choice;
  if (dialog.Choose(choice)) TakeCompressor(choice);
}

bool CAviPageWindow::TakeCompressor(const SVideoCompressorChoice& choice) {
  auto* avi = dynamic_cast<CAviExportPage*>(&Model());
  if (!avi) return false;
  CWindowExchange dx(*this);
  m_loading = true;
  const bool taken = avi->SetCompressor(choice, m_movie, dx);
  m_loading = false;
  if (!taken) {
    // There are two kinds of refusal: a failed exchange brings its own message, otherwise the
    // stock text 7456 is shown.
    if (dx.Failed())
      AfxMessageBox(dx.Message(), MB_OK | MB_ICONEXCLAMATION);
    else
      AfxMessageBox(LoadString(7456), MB_OK | MB_ICONWARNING);
  }
  return taken;
}
