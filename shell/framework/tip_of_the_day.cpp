/*
 * Shows one tip at a time from a text file and remembers between runs how far reading got.
 * TipsFile holds the open file and the current tip; its constructor restores the stored place and
 * reads one tip, and Next moves on from there. The dialog copies that tip into a string of its
 * own, which DoDataExchange puts on the label. OnOK stores the start-up choice, while the
 * destructor stores the reading place however the dialog ended.
 */
#include "shell/framework/tip_of_the_day.h"

#include <sys/stat.h>

#include <ctime>
#include <string>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/utilities.h"
#include "shell/framework/wx_convert.h"

namespace {

// The file's modification time as "%c" in local time; empty when unknown.
CString StampOf(const std::string& path) {
  // The text depends on the locale and time zone as well as on the file, so a change of either
  // also makes the stored stamp differ.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return CString();
  std::tm tm{};
  const time_t t = st.st_mtime;
  if (!localtime_r(&t, &tm)) return CString();
  char buf[128];
  const size_t n = std::strftime(buf, sizeof buf, "%c", &tm);
  return n ? CString::FromUtf8(std::string(buf, n)) : CString();
}

bool IsTipLine(const std::string& line) {
  // The cast keeps bytes above 127, as in UTF-8 text, from counting as negative where char is
  // signed; such lines would otherwise be dropped.
  return !line.empty() && static_cast<unsigned char>(line[0]) > 32 && line[0] != ';';
}

// One line without its end; false at the end of the file.
bool ReadLine(std::FILE* f, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(char(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A blank line still answers true, since its newline was read; so does a last line that has no
  // newline.
  return any;
}

}  // namespace

CString TipsFile::DefaultPath() {
  CString name = GetProgramPath();
  const int slash = name.ReverseFind(u'/');
  const int dot = name.ReverseFind(u'.');
  // A dot counts only in the last part of the path: "/opt/app.d/prog" has its dot at 8 and its
  // last slash at 10, so nothing is cut and ".tip" is simply added.
  if (dot > slash) name = name.Left(dot);
  return name + u".tip";
}

TipsFile::TipsFile(const CString& path) {
  const std::string file = (path.IsEmpty() ? DefaultPath() : path).ToUtf8();
  long position = GetProfileInt(kSection, u"FilePos", 0);
  m_file = std::fopen(file.c_str(), "rb");
  if (!m_file) {
    // m_file stays null from here on, so Next keeps this message and SavePosition leaves the
    // stored place alone.
    m_tip = LoadString(7918);
    return;
  }
  const CString stamp = StampOf(file);
  if (stamp != GetProfileString(kSection, u"TimeStamp", CString())) {
    // An offset into the old contents could fall in the middle of a line of the new ones.
    position = 0;
    WriteProfileString(kSection, u"TimeStamp", stamp);
  }
  // A place past the end (or before the start) cannot be right.
  long size = -1;
  if (std::fseek(m_file, 0, SEEK_END) == 0) size = std::ftell(m_file);
  // A place equal to the size is accepted: it is what remains after the last line was read, and
  // Next then wraps to the start. When the size cannot be found it is still -1, so even place 0
  // fails the test.
  if (position < 0 || position > size || std::fseek(m_file, position, SEEK_SET) != 0) {
    AfxMessageBox(6904, MB_OK | MB_ICONWARNING);
    std::fseek(m_file, 0, SEEK_SET);
  }
  Next();
}

TipsFile::~TipsFile() {
  if (m_file) std::fclose(m_file);
}

void TipsFile::Next() {
  if (!m_file) return;
  std::string line;
  // At most one pass round the whole file: a file without tips ends empty.
  bool wrapped = false;
  for (;;) {
    if (!ReadLine(m_file, line)) {
      if (wrapped) {
        m_tip.Empty();
        return;
      }
      wrapped = true;
      // Clears a read error too, which the seek alone would leave set.
      std::clearerr(m_file);
      std::fseek(m_file, 0, SEEK_SET);
      continue;
    }
    if (IsTipLine(line)) {
      m_tip = CString::FromUtf8(line);
      return;
    }
  }
}

void TipsFile::SavePosition() {
  if (!m_file) return;
  // The offset just after the line on show, so the next run opens with the tip that follows it.
  const long position = std::ftell(m_file);
  if (position >= 0) WriteProfileInt(kSection, u"FilePos", int(position));
}

// ---------------------------------------------------------------------------

CXTipOfTheDayDialog::CXTipOfTheDayDialog(wxWindow* parent, const CString& tipsPath)
    : CXDialog(kTemplateId, parent), m_pTips(std::make_unique<TipsFile>(tipsPath)) {
  m_bShowAtStartup = ShowAtStartup();
  m_strTip = m_pTips->GetTip();
}

CXTipOfTheDayDialog::~CXTipOfTheDayDialog() {
  // Members are destroyed after this body, so the file is still open when its place is asked.
  if (m_pTips) m_pTips->SavePosition();
}

// The stored value is inverted: with nothing stored, the default 0 means show.
bool CXTipOfTheDayDialog::ShowAtStartup() { return GetProfileInt(TipsFile::kSection, u"StartUp", 0) == 0; }

void CXTipOfTheDayDialog::CreateControls() {
  SetTitle("Tip of the Day");
  auto* white = new wxPanel(this, wxID_ANY);
  white->SetBackgroundColour(*wxWHITE);
  auto* heading = new wxStaticText(white, kIdHeading, "Did you know...");
  wxFont font = heading->GetFont();
  font.SetPointSize(MulDiv(font.GetPointSize(), 7, 4));
  font.SetWeight(wxFONTWEIGHT_HEAVY);
  font.SetFamily(wxFONTFAMILY_ROMAN);
  heading->SetFont(font);
  auto* tip = new wxStaticText(white, kIdTip, wxString(), wxDefaultPosition, wxSize(400, 130));
  auto* inner = new wxBoxSizer(wxVERTICAL);
  inner->Add(heading, 0, wxALL, 10);
  inner->Add(new wxStaticLine(white), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  inner->Add(tip, 1, wxEXPAND | wxALL, 10);
  white->SetSizer(inner);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new CFlatCheckBox(this, kIdShowAtStartup, "&Show tips at startup"), 0, wxALIGN_CENTRE_VERTICAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, kIdNext, "&Next Tip"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdOk, "Close"));
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(white, 1, wxEXPAND | wxALL, 8);
  s->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(s);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNextTip(); }, kIdNext);
  // Escape closes it as a dialog's cancel does (the choice at start-up
  // stays as it was): it has no Cancel button of its own.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) OnCancel();
    else e.Skip();
  });
}

BOOL CXTipOfTheDayDialog::OnInitDialog() {
  // The heading's size for the larger font (the toolkit keeps the size it
  // had), measured for the text it shows in the user's language.
  if (wxWindow* heading = FindWindow(kIdHeading))
    heading->SetMinSize(heading->GetTextExtent(heading->GetLabel()) + wxSize(4, 4));
  CXDialog::OnInitDialog();
  if (wxWindow* next = FindWindow(kIdNext)) next->Enable(m_pTips->IsOpen());
  return TRUE;
}

void CXTipOfTheDayDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kIdShowAtStartup, m_bShowAtStartup);
  if (!dx->m_bSaveAndValidate)
    if (auto* tip = dynamic_cast<wxStaticText*>(FindWindow(kIdTip))) {
      tip->SetLabel(ToWx(m_strTip));
      // Wrap breaks the text the label holds at that moment, so it has to follow each SetLabel.
      tip->Wrap(400);
    }
  CXDialog::DoDataExchange(dx);
}

void CXTipOfTheDayDialog::OnNextTip() {
  m_pTips->Next();
  m_strTip = m_pTips->GetTip();
  UpdateData(FALSE);
}

void CXTipOfTheDayDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  WriteProfileInt(TipsFile::kSection, u"StartUp", m_bShowAtStartup ? 0 : 1);
  EndDialog(IDOK);
}
