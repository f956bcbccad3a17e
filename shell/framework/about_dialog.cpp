/*
 * Builds the about box and fills it with the program's version information. CreateControls makes
 * one control for each id in kTextIds, and OnInitDialog collects the texts in m_texts. The two
 * lists run in parallel, so a text's index decides which control shows it.
 */
#include "shell/framework/about_dialog.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/resources.h"
#include "shell/framework/shell_launch.h"
#include "shell/framework/wx_convert.h"

const char* const CXAboutDlg::kProductAddress = "https://kovrin.example.org";

void CXAboutDlg::CreateControls() {
  SetTitle("About");
  auto* s = new wxBoxSizer(wxVERTICAL);
  for (int id : kTextIds) {
    wxWindow* w;
    // One of the text lines is a link and needs a clickable control; its label is replaced by its
    // text later.
    if (id == kIdLink)
      w = CreateLinkControl(id, " ", kProductAddress);
    else
      w = new wxStaticText(this, id, wxString());
    s->Add(w, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  }
  s->Add(CreateLinkControl(kIdLink2, kProductAddress, kProductAddress), 0, wxALL, 8);
  s->Add(new wxButton(this, kIdOk, "OK"), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
}

wxWindow* CXAboutDlg::CreateLinkControl(int id, const wxString& label, const wxString& url) {
  return new wxHyperlinkCtrl(this, id, label, url);
}

BOOL CXAboutDlg::OnInitDialog() {
  FileVersionInfo& version = FileVersionInfo::Program();
  const CString name = version.GetProductName();
  SetTitle(GetTitle() + " " + ToWx(name));
  // A negative part is shown as 0, so 3 and -1 read as 3.0.
  const auto& v = version.FileVersionNumbers();
  const CString shortVersion = CString::FromUtf8(std::to_string(std::max(v[0], 0)) + "." +
                                                 std::to_string(std::max(v[1], 0)));
  m_texts[0] = name + u" (UNICODE) ";
  m_texts[7] = FormatString(7515, shortVersion);
  m_texts[1] = version.GetCompanyName();
  m_texts[2] = version.GetLegalCopyright();
  // The build's own date; the version has its own line.
  m_texts[4] = LoadString(7094) + version.GetBuildDate();
  m_texts[6] = LoadString(7214).Left(255);
  // Appended to the first line, so it has to come after that line is set above.
  m_texts[0] += version.GetExtraString();
  // The texts are in place before the layout takes its first size.
  for (size_t i = 0; i < kTextIds.size(); ++i)
    if (wxWindow* w = FindWindow(kTextIds[i])) w->SetLabel(ToWx(m_texts[i]));
  CXDialog::OnInitDialog();
  // SetLabel changes only the visible text, so the target is set separately; a control of another
  // class is passed over.
  for (int id : {kIdLink, kIdLink2})
    if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(FindWindow(id))) link->SetURL(kProductAddress);
  CentreOnParent();
  return TRUE;
}

// The texts only go out to the controls; nothing is read back when validating.
void CXAboutDlg::DoDataExchange(CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate)
    for (size_t i = 0; i < kTextIds.size(); ++i)
      if (wxWindow* w = FindWindow(kTextIds[i])) w->SetLabel(ToWx(m_texts[i]));
  CXDialog::DoDataExchange(dx);
}
