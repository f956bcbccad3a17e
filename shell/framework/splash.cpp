#include "shell/framework/splash.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "shell/framework/mti_frame.h"
#include "shell/framework/shell_launch.h"
#include "shell/framework/wx_convert.h"

bool SplashWanted(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a.size() < 2 || (a[0] != '/' && a[0] != '-')) continue;
    std::string flag = a.substr(1);
    for (char& c : flag) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (flag == "automation" || flag == "embedding") return false;
  }
  return true;
}

CXSplashDialog::CXSplashDialog(UINT templateId) : m_nTemplateId(templateId), m_timer(this, kTimerId) {
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); }, kTimerId);
}

bool CXSplashDialog::Create() {
  if (!wxDialog::Create(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                        wxBORDER_SIMPLE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR))
    return false;
  SetBackgroundColour(*wxWHITE);
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* name = new wxStaticText(this, wxID_ANY, ToWx(FileVersionInfo::Program().GetProductName()));
  wxFont font = name->GetFont();
  font.SetPointSize(font.GetPointSize() * 2);
  font.SetWeight(wxFONTWEIGHT_BOLD);
  name->SetFont(font);
  s->Add(name, 0, wxALL | wxALIGN_CENTRE, 24);
  s->Add(new wxStaticText(this, wxID_ANY, ToWx(FileVersionInfo::Program().GetProductVersion())), 0,
         wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTRE, 24);
  SetSizerAndFit(s);
  Centre();
  Show();
  Raise();
  Update();
  m_timer.StartOnce(m_nMinDisplayMs);
  return true;
}

void CXSplashDialog::OnTick() {
  ++m_nTicks;
  if (AfxGetMainWnd()) {
    Close();
    return;
  }
  m_timer.StartOnce(100);
}

CXSplash::CXSplash(UINT templateId, int minDisplayMs, CXSplash** owner, bool show)
    : m_nTemplateId(templateId), m_nMinDisplayMs(minDisplayMs), m_ppOwner(owner) {
  if (show) Start();
}

void CXSplash::Start() {
  if (m_pDialog) return;
  m_pDialog = CreateSplashDialog(m_nTemplateId);
  m_pDialog->SetMinDisplayTime(m_nMinDisplayMs);
  if (!m_pDialog->Create()) {
    delete m_pDialog;
    m_pDialog = nullptr;
    return;
  }
  // The window goes by itself when closed.
  m_pDialog->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseSplash(); });
}

CXSplash::~CXSplash() {
  CloseSplash();
  if (m_ppOwner && *m_ppOwner == this) *m_ppOwner = nullptr;
}

void CXSplash::CloseSplash() {
  if (!m_pDialog) return;
  CXSplashDialog* d = m_pDialog;
  m_pDialog = nullptr;
  d->Hide();
  d->Destroy();
}
