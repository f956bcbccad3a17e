// "New Movie", "New Project", "New Movie or Project": the template folders
// as a category tree, the templates of the chosen category as a list, the
// chosen template's picture and description, and for a project template
// its name and the folder it is created in. The rules live in
// NewProjectValues so that they run without a window; the caller opens the
// movie template or makes the project (CreateProjectFromTemplate).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "document/template_picture.h"

#include "platform/cstring.h"
#include "shell/framework/dialog.h"

class CFileTree;
class CPropFileEntry;
class NewProjectDialogListCtrl;
class CPicture;
class wxTreeCtrl;
class CHtmlCtrl;

struct NewProjectValues {
  enum Mode { kMovies = 0, kProjects = 1, kBoth = 2 };
  enum DescriptionKind { kNoDescription = 0, kHtml = 1, kPlainText = 2 };
  int mode = kBoth;
  // Results.
  bool templateSelected = false;
  bool isProject = false;
  CString templatePath;
  CString openName;  // the template's "open" value, else its name
  CString createIn;  // ends with '/' when not empty
  CString projectName;
  CString targetFolder;
  bool showOnStartup = true;
  // What the dialog shows of the chosen template.
  CString message;
  CString description;
  int descriptionKind = kNoDescription;
  CString previewPath;  // empty: no picture

  // The remembered project folder and the start-up choice.
  void Load();
  // The templates of a category: its files, and for projects also the
  // project files one folder below; the default movie template first.
  std::vector<CString> ListTemplates(const CFileTree* category, bool projects) const;
  // A template chosen in the list (empty: none): its name, project name,
  // preview and description, from its description file when it has one.
  void SelectTemplate(const CString& path);
  // The target folder and the message under the name.
  void Update();
  bool OkEnabled(int selectedCount) const;
  // OK: a project's folder must be missing or empty; false with the
  // message otherwise. Stores the start-up choice.
  bool Confirm();
};

// Makes `target` (emptied when it exists, else created) a copy of the
// folder `source`, every file writable; false with the reason.
bool CreateProjectFromTemplate(const CString& source, const CString& target, CString& error);

class CNewProjectDialog : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5180;
  static constexpr int kIdTree = 2401, kIdList = 2400, kIdPreview = 2390, kIdNameLabel = 2247, kIdName = 2246,
                       kIdCreateInLabel = 2154, kIdCreateIn = 2153, kIdBrowse = 2152, kIdMessage = 3236,
                       kIdDescription = 1485, kIdHtml = 1943, kIdStartup = 2703;

  explicit CNewProjectDialog(int mode, wxWindow* parent = nullptr);
  ~CNewProjectDialog() override;
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  NewProjectValues m_values;
  wxTreeCtrl* GetTree() const { return m_tree; }
  NewProjectDialogListCtrl* GetList() const { return m_list; }
  CPicture* GetPreview() const { return m_preview; }
  // Refills the list from the selected category.
  void FillList();
  // The list's selection changed.
  void OnListSelection();
  // The number of selected templates.
  int SelectedCount() const;

 private:
  void FillTree();
  void ShowPreview();
  // A template's picture at the preview's size, made once per dialog.
  const STemplatePicture& Picture(const CString& path);
  wxTreeCtrl* m_tree = nullptr;
  NewProjectDialogListCtrl* m_list = nullptr;
  CPicture* m_preview = nullptr;
  // The description when it is HTML: its links open in the browser.
  CHtmlCtrl* m_html = nullptr;
  std::vector<CString> m_templates;
  // The list's entries, one per template (the list shows them, not owns).
  std::vector<std::unique_ptr<CPropFileEntry>> m_entries;
  std::map<CString, STemplatePicture> m_pictures;
  bool m_filling = false;
  int m_lastSelected = -2;
};
