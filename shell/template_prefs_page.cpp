/*
 * Runs the options page that chooses, for movie, HTML and project templates, between the default
 * folder and one of the user's, and for the first two a default file. OnInitDialog copies the
 * settings into m_kinds, the handlers change that copy, and OnApply writes it back. Each handler
 * first pulls the controls with UpdateData(TRUE), changes the state, then pushes it out with
 * UpdateData(FALSE). The content trees are shared with the rest of the program and change while
 * the page is open, so both OnApply and OnCancel rebuild them from the settings.
 */
#include "shell/template_prefs_page.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/dropdown_picker.h"
#include "controls/menu_button.h"
#include "files/file_spec.h"
#include "files/file_tree.h"
#include "document/html_template.h"
#include "files/file_location.h"
#include "platform/file.h"
#include "platform/services.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/folder_dialog.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"
#include "shell/file_tree_button.h"

IMPLEMENT_DYNCREATE(CTemplatePrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kTemplates, CTemplatePrefsPage);

namespace {


constexpr const char16_t* kInstallFolderMessage =
    u"The selected location is the installation folder and is already included.  Please select another folder.";

// Stops at one character, so the root "/" survives; "/a/b//" becomes "/a/b".
CString WithoutSlash(CString folder) {
  while (folder.GetLength() > 1 && folder.Right(1) == u"/") folder = folder.Left(folder.GetLength() - 1);
  return folder;
}

}  // namespace

CTemplatePrefsPage::CTemplatePrefsPage() : CXPropertyPage(kTemplateId) {}

// Any kind other than movie or HTML gets the project's ids.
const CTemplatePrefsPage::KindIds& CTemplatePrefsPage::Ids(int kind) {
  return kind == kMovieKind ? kMovie : kind == kHtmlKind ? kHtml : kProject;
}

// Null for a kind whose defaultFile id is 0, and also while the control does not exist; callers
// have to test for it.
CFileTreeButton* CTemplatePrefsPage::GetDefaultFileButton(int kind) const {
  const int id = Ids(kind).defaultFile;
  return id ? dynamic_cast<CFileTreeButton*>(FindWindow(id)) : nullptr;
}

EContentTree CTemplatePrefsPage::TreeOf(int kind) {
  return kind == kMovieKind  ? EContentTree::kMovieTemplates
         : kind == kHtmlKind ? EContentTree::kHtmlTemplates
                             : EContentTree::kProjectTemplates;
}

void CTemplatePrefsPage::ReloadTreesFromSettings() {
  // The trees come first, because the buttons rebuild their lists from them.
  for (int kind = 0; kind < 3; ++kind) ReloadContentTree(TreeOf(kind));
  for (int kind = 0; kind < 2; ++kind)
    if (CFileTreeButton* button = GetDefaultFileButton(kind)) button->RebuildFromTree();
}

void CTemplatePrefsPage::CreateControls() {
  SetTitle("Templates");
  auto* top = new wxBoxSizer(wxVERTICAL);
  const char* titles[3] = {"Movie templates", "HTML templates", "Project templates"};
  const char* useDefault[3] = {"Use default template folder", "Use default template folder",
                               "Use default project template folder"};
  for (int kind = 0; kind < 3; ++kind) {
    const KindIds& ids = Ids(kind);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, titles[kind]);
    box->Add(new CRadioboxButton(this, ids.useDefault, useDefault[kind], wxDefaultPosition, wxSize(-1, 22)), 0,
             wxEXPAND | wxALL, 1);
    box->Add(new CRadioboxButton(this, ids.useFolder, "Specify additional folder", wxDefaultPosition, wxSize(-1, 22)),
             0, wxEXPAND | wxALL, 1);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Read-only: the folder changes through the browse button, so it passes the checks in
    // ChooseFolder.
    row->Add(new wxTextCtrl(this, ids.folder, wxString(), wxDefaultPosition, wxSize(300, -1), wxTE_READONLY), 1,
             wxRIGHT, 2);
    row->Add(new wxButton(this, ids.browse, "...", wxDefaultPosition, wxSize(30, -1)), 0);
    box->Add(row, 0, wxEXPAND | wxLEFT, 18);
    if (ids.defaultFile) {
      auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
      fileRow->Add(new wxStaticText(this, wxID_ANY, "Default:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
      auto* button = new CFileTreeButton(this, ids.defaultFile, wxDefaultPosition, wxSize(220, 24));
      button->SetTree(TreeOf(kind), ids.firstCommand, ids.lastCommand);
      fileRow->Add(button, 0);
      box->Add(fileRow, 0, wxALL, 2);
      // The kind is captured by value, as the loop variable is gone by the time a button is
      // pressed.
      Bind(wxEVT_BUTTON, [this, kind](wxCommandEvent&) { OnDefaultFileChosen(kind); }, ids.defaultFile);
    }
    top->Add(box, 0, wxEXPAND | wxALL, 4);
    Bind(wxEVT_BUTTON, [this, kind](wxCommandEvent&) { OnModeChanged(kind); }, ids.useDefault);
    Bind(wxEVT_BUTTON, [this, kind](wxCommandEvent&) { OnModeChanged(kind); }, ids.useFolder);
    Bind(wxEVT_BUTTON, [this, kind](wxCommandEvent&) { OnBrowse(kind); }, ids.browse);
  }
  top->Add(new CCheckboxButton(this, kShowOnStartup, "Show New Movie or Project dialog on startup", wxDefaultPosition,
                               wxSize(-1, 22)),
           0, wxEXPAND | wxALL, 4);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UpdateData(TRUE); }, kShowOnStartup);
  SetSizer(top);
}

BOOL CTemplatePrefsPage::OnInitDialog() {
  CMovieTemplateLocation movies;
  CHTMLTemplateLocation html;
  CProjectTemplateLocation projects;
  CFileLocation* locations[3] = {&movies, &html, &projects};
  for (int kind = 0; kind < 3; ++kind) {
    KindState& k = m_kinds[kind];
    CFileLocation& loc = *locations[kind];
    // Any non-zero mode counts as 1, the user's own folder; DoDataExchange and RebuildFiles rely
    // on 0 and 1.
    k.mode = loc.GetMode() ? 1 : 0;
    k.folder = kind == kProjectKind ? loc.GetActiveFolder() : loc.GetFolder();
    k.defaultFile = kind == kProjectKind ? CString() : loc.GetDefaultFilePath();
    k.defaultFolder = loc.GetDefaultFolder();
    // Each kind's folder is compared with its own installed folder; the
    // HTML templates' also with the movie templates' one, which is just as
    // much the program's own.
    k.builtInFolder = WithoutSlash(loc.GetBuiltInFolder());
    if (kind == kHtmlKind) k.otherBuiltInFolder = WithoutSlash(movies.GetBuiltInFolder());
  }
  m_bShowOnStartup = movies.GetShowOnStartup();
  // The project kind has no default file to pick here, so its tree is loaded from the settings and
  // does not follow the choices on the page.
  ReloadContentTree(EContentTree::kProjectTemplates);
  for (int kind = 0; kind < 2; ++kind) RebuildFiles(kind);
  CXPropertyPage::OnInitDialog();
  // Comes last, when the state is filled and the file lists are built, so that SelectFile can find
  // the default file.
  UpdateData(FALSE);
  return TRUE;
}

void CTemplatePrefsPage::RebuildFiles(int kind) {
  KindState& k = m_kinds[kind];
  // The program's tree of the kind (what the New Movie dialog and the
  // export pages list) follows the folder chosen here; OK keeps it, Cancel
  // builds it again from the stored settings.
  CFileSpec folder;
  folder.SetFolderPath(k.mode == 0 ? k.defaultFolder : k.folder);
  // Emptied before loading, so that files of the folder chosen before do not stay listed.
  GetContentTree(TreeOf(kind)).Clear();
  LoadContentTree(TreeOf(kind), folder);
  if (CFileTreeButton* button = GetDefaultFileButton(kind)) {
    button->RebuildFromTree();
    k.files = button->GetListedFiles();
  }
}

void CTemplatePrefsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  for (int kind = 0; kind < 3; ++kind) {
    KindState& k = m_kinds[kind];
    const KindIds& ids = Ids(kind);
    // One mode feeds two radio buttons: mode 1 gives useDefault 0 and useFolder 1. On saving, the
    // pair is turned back into a mode, and if neither button is set the old mode stays.
    int useDefault = k.mode != 0 ? 0 : 1, useFolder = k.mode != 0 ? 1 : 0;
    DDX_RadioboxCheck(pDX, ids.useDefault, nullptr, useDefault);
    DDX_RadioboxCheck(pDX, ids.useFolder, dynamic_cast<CXFlat*>(FindWindow(ids.useDefault)), useFolder);
    if (pDX->m_bSaveAndValidate && (useDefault || useFolder)) k.mode = useFolder;
    DDX_Text(pDX, ids.folder, k.folder);
    // The file button is only written to, never read here; OnDefaultFileChosen takes the choice
    // from it instead.
    if (CFileTreeButton* button = GetDefaultFileButton(kind); button && !pDX->m_bSaveAndValidate) {
      const bool listed = button->SelectFile(k.defaultFile);
      // A default file that is not in the list leaves the label blank, while the tooltip still
      // gives its full path.
      button->SetLabel(listed ? ToWx(CFile::TitleOfPath(k.defaultFile)) : wxString());
      button->SetToolTip(ToWx(k.defaultFile));
    }
    if (!pDX->m_bSaveAndValidate) {
      if (wxWindow* w = FindWindow(ids.folder)) w->SetToolTip(ToWx(k.folder));
      if (wxWindow* w = FindWindow(ids.useDefault)) w->SetToolTip(ToWx(k.defaultFolder));
      // Browsing makes sense only while the user's own folder is in use, so the button follows the
      // mode each time the page is refreshed.
      EnableItem(UINT(ids.browse), k.mode == 1);
    }
  }
  DDX_FlatCheckBool(pDX, kShowOnStartup, m_bShowOnStartup);
}

void CTemplatePrefsPage::OnModeChanged(int kind) {
  UpdateData(TRUE);
  if (kind != kProjectKind) {
    // The default file belonged to the folder used until now, so it is dropped before the list is
    // built from the other folder. Projects have neither a file nor a list to renew.
    m_kinds[kind].defaultFile.Empty();
    RebuildFiles(kind);
  }
  UpdateData(FALSE);
}

// Takes a folder for the kind, or shows a message and returns false with the state untouched when
// it is one of the program's own.
bool CTemplatePrefsPage::ChooseFolder(int kind, const CString& chosen) {
  KindState& k = m_kinds[kind];
  const CString folder = WithoutSlash(chosen);
  // An empty built-in folder matches nothing; this matters for otherBuiltInFolder, which is filled
  // for the HTML kind only. Case is ignored, so a path differing only in case is refused too.
  const auto installed = [&](const CString& builtIn) { return !builtIn.IsEmpty() && folder.CompareNoCase(builtIn) == 0; };
  if (installed(k.builtInFolder) || installed(k.otherBuiltInFolder)) {
    AfxMessageBox(CString(kInstallFolderMessage), MB_OK);
    return false;
  }
  // Choosing the same folder again keeps the default file; a different one clears it, as it named
  // a file of the old folder.
  if (folder != k.folder) {
    k.folder = folder;
    if (kind != kProjectKind) {
      k.defaultFile.Empty();
      RebuildFiles(kind);
    }
  }
  UpdateData(FALSE);
  return true;
}

void CTemplatePrefsPage::OnBrowse(int kind) {
  UpdateData(TRUE);
  const char16_t* titles[3] = {u"Templates folder", u"HTML templates folder", u"Project templates folder"};
  CXFolderDialog dlg{CString(titles[kind])};
  dlg.SetNewFolderButton(true);
  dlg.SetPath(m_kinds[kind].folder);
  // A cancelled dialog changes nothing, and a refused folder ends the browse without asking again.
  if (dlg.DoModal() == IDOK) ChooseFolder(kind, dlg.GetPath());
}

void CTemplatePrefsPage::OnDefaultFileChosen(int kind) {
  UpdateData(TRUE);
  CFileTreeButton* button = GetDefaultFileButton(kind);
  KindState& k = m_kinds[kind];
  if (button) {
    // An empty selection leaves the earlier default file in place.
    if (const CString chosen = button->GetSelectedFile(); !chosen.IsEmpty()) k.defaultFile = chosen;
  }
  UpdateData(FALSE);
}

BOOL CTemplatePrefsPage::OnApply() {
  // The controls are read only once the page has been initialised; before that there is nothing in
  // them to take over.
  if (IsInitialised()) UpdateData(TRUE);
  CMovieTemplateLocation movies;
  CHTMLTemplateLocation html;
  CProjectTemplateLocation projects;
  CFileLocation* locations[3] = {&movies, &html, &projects};
  for (int kind = 0; kind < 3; ++kind) {
    const KindState& k = m_kinds[kind];
    locations[kind]->SetMode(k.mode);
    // An empty folder is not written, so the stored one survives. The default file below is
    // written even when empty, which is how a cleared choice gets saved.
    if (!k.folder.IsEmpty()) locations[kind]->SetFolder(k.folder);
    if (kind != kProjectKind) locations[kind]->SetDefaultFile(k.defaultFile);
  }
  movies.SetShowOnStartup(m_bShowOnStartup);
  // Must follow the writes above, because the trees are rebuilt from the stored settings.
  ReloadTreesFromSettings();
  return TRUE;
}

// The page's state needs no undoing, but RebuildFiles may have filled the shared trees from a
// folder that is now given up.
void CTemplatePrefsPage::OnCancel() { ReloadTreesFromSettings(); }
