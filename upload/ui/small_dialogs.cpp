#include "upload/ui/small_dialogs.h"

#include <wx/statline.h>

#include "upload/messages.h"
#include "upload/settings.h"

namespace upwinch::ui {

// ---------------------------------------------------------------------------
// Hyperlink

CDorvoHyperlink::CDorvoHyperlink(wxWindow* parent, int id, const wxString& text)
    : wxStaticText(parent, id, text) {
  m_address = text;
  wxFont font = GetFont();
  font.SetUnderlined(true);
  SetFont(font);
  SetCursor(wxCursor(wxCURSOR_HAND));
  ApplyColour();
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& e) {
    m_hover = true;
    ApplyColour();
    e.Skip();
  });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
    m_hover = false;
    ApplyColour();
    e.Skip();
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    Click();
    e.Skip();
  });
}

void CDorvoHyperlink::SetLink(const wxString& address) {
  m_address = address;
  if (GetLabel().empty()) SetLabel(address);
  SetToolTip(address);
}

void CDorvoHyperlink::SetLinkColours(const wxColour& link, const wxColour& visited, const wxColour& hover) {
  m_link = link;
  m_visitedColour = visited;
  m_hoverColour = hover.IsOk() ? hover : wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  ApplyColour();
}

void CDorvoHyperlink::MarkVisited(bool visited) {
  m_visited = visited;
  ApplyColour();
}

wxColour CDorvoHyperlink::CurrentColour() const {
  return m_hover ? m_hoverColour : m_visited ? m_visitedColour : m_link;
}

void CDorvoHyperlink::ApplyColour() {
  SetForegroundColour(CurrentColour());
  Refresh();
}

bool CDorvoHyperlink::OpenLink(const wxString& address) {
  // The desktop's opener, with the address as one argument: no shell.
  return !address.empty() && wxLaunchDefaultBrowser(address);
}

void CDorvoHyperlink::Click() {
  m_visited = OpenLink(m_address);
  if (!m_visited) wxBell();
  m_hover = false;
  ApplyColour();
}

// ---------------------------------------------------------------------------
// New folder

CDlgNewFolder::CDlgNewFolder(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, WxStr(1060), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, WxStr(1061)), 0, wxALL, 8);
  m_edit = new wxTextCtrl(this, IDC_FOLDER_NAME, wxString(), wxDefaultPosition, wxSize(260, -1));
  top->Add(m_edit, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  m_edit->SetFocus();
}

void CDlgNewFolder::OnOK() {
  wxString name = m_edit->GetValue();
  const CString bad = LoadStr(78);
  const CString text = Cs(name);
  for (int i = 0; i < text.GetLength(); ++i) {
    if (bad.Find(text[i]) >= 0) {
      ShowMessage(FormatId(77, {text[i]}), LoadStr(44), kMbIconWarning);
      return;  // the user corrects the name
    }
  }
  m_folderName = name;
  if (IsModal()) EndModal(wxID_OK);
  else SetReturnCode(wxID_OK);
}

// ---------------------------------------------------------------------------
// Hosting offer

wxString OfferPicturePath() { return HostProgramFolder() + WxStr(55); }

CDlgNimbrel::CDlgNimbrel(int productId, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, WxStr(32), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_productId(productId) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* frame = new wxStaticBox(this, IDC_PICTURE_FRAME, wxString());
  auto* frameSizer = new wxStaticBoxSizer(frame, wxVERTICAL);
  wxBitmap picture;
  wxString path = OfferPicturePath();
  {
    wxLogNull quiet;  // a missing or bad picture leaves the frame empty
    if (wxFileExists(path)) picture.LoadFile(path, wxBITMAP_TYPE_ANY);
  }
  m_pictureLoaded = picture.IsOk();
  if (m_pictureLoaded) frameSizer->Add(new wxStaticBitmap(frame, wxID_ANY, picture), 1, wxALIGN_CENTER | wxALL, 4);
  else frameSizer->AddSpacer(240);
  frameSizer->SetMinSize(wxSize(400, 240));
  top->Add(frameSizer, 1, wxEXPAND | wxALL, 8);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  m_dontShow = new wxCheckBox(this, IDC_DONT_SHOW, WxStr(33));
  bottom->Add(m_dontShow, 1, wxALIGN_CENTER_VERTICAL);
  bottom->Add(new wxButton(this, wxID_CANCEL, WxStr(34)), 0, wxLEFT, 8);
  auto* ok = new wxButton(this, wxID_OK, WxStr(35));
  ok->SetDefault();
  bottom->Add(ok, 0, wxLEFT, 8);
  top->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    CDorvoHyperlink::OpenLink(SignUpAddress());
    if (IsModal()) EndModal(wxID_OK);
  }, wxID_OK);
}

CDlgNimbrel::~CDlgNimbrel() {
  // Whichever button closed it, the choice is kept.
  if (m_dontShow && m_dontShow->GetValue()) lib_settings::WriteHideOffer(1);
}

wxString CDlgNimbrel::SignUpAddress() const { return Wx(FormatId(86, {m_productId})); }

}  // namespace upwinch::ui
