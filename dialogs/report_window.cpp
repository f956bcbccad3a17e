#include "dialogs/report_window.h"

#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <map>

#include "shell/framework/wx_convert.h"

namespace {

CDetailsDlg* g_window = nullptr;

// The reports of the open documents, for the window to show when one
// comes to the front; a closed document's report goes with it.
struct ReportKeeper : DocumentActivityObserver {
  std::map<CDocument*, CString> reports;
  void OnDocumentClosed(CDocument* doc) override { reports.erase(doc); }
};

std::map<CDocument*, CString>& Reports() {
  static ReportKeeper keeper;
  return keeper.reports;
}

}  // namespace

CString NormalizeReportLineEnds(const CString& text) {
  std::u16string out;
  out.reserve(size_t(text.GetLength()) + 16);
  for (char16_t c : text.view()) {
    if (c == u'\n') {
      out += u"\r\n";
    } else {
      out += c;
    }
  }
  // A text that had CR LF now has CR CR LF: one CR goes.
  std::u16string result;
  result.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == u'\r' && i + 1 < out.size() && out[i + 1] == u'\r') continue;
    result += out[i];
  }
  return CString(result);
}

CDetailsDlg* CDetailsDlg::GetReportWindow(CDocument* doc) {
  if (!g_window) g_window = new CDetailsDlg;
  g_window->m_doc = doc;
  return g_window;
}

CDetailsDlg* CDetailsDlg::Existing() { return g_window; }

CDetailsDlg::~CDetailsDlg() {
  if (g_window == this) g_window = nullptr;
}

void CDetailsDlg::CreateControls() {
  SetTitle("Report");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* edit = new wxTextCtrl(this, kIdText, wxString(), wxDefaultPosition, wxSize(520, 360),
                              wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL | wxTE_DONTWRAP);
  edit->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_TELETYPE)));
  // White although it is read-only: the report is for reading, not greyed.
  edit->SetBackgroundColour(*wxWHITE);
  s->Add(edit, 1, wxEXPAND);
  SetSizer(s);
  // Closing deletes the window; the next request makes a new one.
  Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent&) { CloseReportWindow(); });
  Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) CloseReportWindow();
    else e.Skip();
  });
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
    if (e.GetActive())
      if (wxWindow* box = FindWindow(kIdText)) box->SetFocus();
    e.Skip();
  });
}

void CDetailsDlg::ShowReportWindow() {
  if (!GetHandle()) {
    Create(nullptr, "Report");
    SetReportText(m_text);
    Centre();
  }
  Show();
  Raise();
  if (wxWindow* box = FindWindow(kIdText)) box->SetFocus();
}

void CDetailsDlg::SetReportText(const CString& text) {
  m_text = NormalizeReportLineEnds(text);
  if (auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(kIdText))) {
    // The box shows lines; the toolkit's own line ends are LF.
    CString shown = m_text;
    shown.Replace(CString(u"\r\n"), CString(u"\n"));
    box->ChangeValue(ToWx(shown));
  }
}

void CDetailsDlg::CloseReportWindow() {
  CDetailsDlg* w = g_window;
  if (!w) return;
  g_window = nullptr;
  if (w->GetHandle()) {
    w->Hide();
    w->Destroy();
  } else {
    delete w;
  }
}

void CDetailsDlg::SetDocumentReport(CDocument* doc, const CString& text) {
  if (text.IsEmpty()) Reports().erase(doc);
  else Reports()[doc] = text;
}

void CDetailsDlg::OnDocumentActivated(CDocument* doc) {
  if (!GetHandle()) return;
  auto found = Reports().find(doc);
  if (found != Reports().end()) {
    m_doc = doc;
    SetReportText(found->second);
    return;
  }
  if (doc == m_doc) return;
  CloseReportWindow();
}

void CDetailsDlg::OnDocumentClosed(CDocument* doc) {
  if (doc == m_doc) m_doc = nullptr;
  DocumentActivityObserver::OnDocumentClosed(doc);
}
