#include "shell/framework/progress_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <chrono>

#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/wx_convert.h"

namespace {

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Input is handled this often at most: the reports of a tight loop cost
// nothing between.
constexpr long long kPumpInterval = 40;

}  // namespace

CProgressDlg::CProgressDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Progress", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* head = new wxBoxSizer(wxHORIZONTAL);
  m_pMessage = new wxStaticText(this, kIdMessage, wxString(), wxDefaultPosition, wxSize(360, -1),
                                wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
  m_pPercent = new wxStaticText(this, kIdPercent, wxString(), wxDefaultPosition, wxSize(110, -1), wxALIGN_RIGHT);
  head->Add(m_pMessage, 1, wxALIGN_CENTER_VERTICAL);
  head->Add(m_pPercent, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  top->Add(head, 0, wxEXPAND | wxALL, 8);
  m_pBar = new wxGauge(this, kIdBar, kProgressBarRange, wxDefaultPosition, wxSize(-1, 14));
  top->Add(m_pBar, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  // The times are kept up to date but not shown, as the percentage is not
  // unless asked for.
  auto* times = new wxFlexGridSizer(2, 4, 8);
  times->Add(new wxStaticText(this, wxID_ANY, "Elapsed:"));
  m_pElapsed = new wxStaticText(this, kIdElapsed, "0");
  times->Add(m_pElapsed);
  times->Add(new wxStaticText(this, wxID_ANY, "Remaining:"));
  m_pRemaining = new wxStaticText(this, kIdRemaining, "0");
  times->Add(m_pRemaining);
  top->Add(times, 0, wxALL, 8);
  top->Hide(times);
  m_pCancel = new wxButton(this, wxID_CANCEL, "Cancel");
  top->Add(m_pCancel, 0, wxALIGN_CENTER | wxBOTTOM, 8);
  SetSizerAndFit(top);
  ApplyDialogTexts(this, dialog_template::kProgress);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RequestCancel(); }, wxID_CANCEL);
  // The close box cancels as the button does; the work ends the dialog.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (e.CanVeto()) e.Veto();
    if (m_pCancel->IsShown()) RequestCancel();
  });
  CentreOnParent();
}

CProgressDlg::~CProgressDlg() = default;

void CProgressDlg::SetCaption(const CString& text) { SetTitle(ToWx(text)); }

void CProgressDlg::ShowCancel(bool show) {
  m_pCancel->Show(show);
  Layout();
  if (wxDialog::IsShown()) Update();
}

void CProgressDlg::ShowPercent(bool show) { m_pPercent->Show(show); }

CString CProgressDlg::GetMessage() const { return FromWx(m_pMessage->GetLabel()); }

void CProgressDlg::SetMessage(const CString& text) { m_pMessage->SetLabel(ToWx(text)); }

int CProgressDlg::GetBar() const { return m_pBar->GetValue(); }

void CProgressDlg::SetBar(int pos) { m_pBar->SetValue(pos); }

void CProgressDlg::SetTimes(const CString& elapsed, const CString& remaining, const CString& percent) {
  m_pElapsed->SetLabel(ToWx(elapsed));
  m_pRemaining->SetLabel(ToWx(remaining));
  m_pPercent->SetLabel(ToWx(percent));
}

void CProgressDlg::Show() {
  ShowWithoutActivating();
  Raise();
  Update();
}

void CProgressDlg::Pump() {
  const long long now = NowMs();
  if (now - m_lastPump < kPumpInterval) return;
  m_lastPump = now;
  // Only this dialog takes input while the work runs, and only input and
  // drawing are handled: a timer or an idle update handled here would run
  // inside the work that reports (a playing movie's tick inside its own
  // tick, every command's update inside each report).
  if (wxDialog::IsShown() && wxTheApp) wxTheApp->SafeYieldFor(this, wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
}

void CProgressDlg::Install() {
  SetProgressWindowMaker([]() -> std::unique_ptr<ProgressWindow> {
    if (!wxTheApp) return nullptr;
    return std::make_unique<CProgressDlg>(wxTheApp->GetTopWindow());
  });
}
