// The Templates page of the preferences: for movie, HTML and project
// templates, whether the program's default folder or a folder of the
// user's is used; which movie template and which HTML template are the
// defaults (chosen from the templates of the folder); and whether the New
// Movie or Project dialog shows at start-up.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "shell/framework/property_page.h"

class CFileTreeButton;
enum class EContentTree;

class CTemplatePrefsPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CTemplatePrefsPage)

 public:
  static constexpr UINT kTemplateId = 5221;
  // One kind of template: its radios, folder box, browse button and (for
  // movie and HTML templates) default-file button.
  struct KindIds {
    int useDefault, useFolder, folder, browse, defaultFile;
    UINT firstCommand, lastCommand;
  };
  static constexpr KindIds kMovie{3010, 3012, 3011, 3009, 1317, 40501, 40999};
  static constexpr KindIds kHtml{1945, 1947, 1946, 1944, 1315, 40000, 40500};
  static constexpr KindIds kProject{2397, 2399, 2398, 2396, 0, 0, 0};
  static constexpr int kShowOnStartup = 2702;
  enum Kind { kMovieKind = 0, kHtmlKind = 1, kProjectKind = 2 };

  CTemplatePrefsPage();
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;
  void OnCancel() override;

  // The user's actions (the controls' handlers; tests call them too).
  void OnModeChanged(int kind);
  // Takes `folder` as if chosen in the folder dialog; false (after a
  // message) for the installed folder.
  bool ChooseFolder(int kind, const CString& folder);
  void OnBrowse(int kind);
  void OnDefaultFileChosen(int kind);

  // The template files the default-file button lists (sorted paths).
  const std::vector<CString>& GetFiles(int kind) const { return m_kinds[size_t(kind)].files; }
  CFileTreeButton* GetDefaultFileButton(int kind) const;
  // The program's tree of template files of the kind.
  static EContentTree TreeOf(int kind);

  struct KindState {
    int mode = 0;
    CString folder;
    CString defaultFile;
    CString defaultFolder;
    CString builtInFolder;
    CString otherBuiltInFolder;
    std::vector<CString> files;
  };
  KindState m_kinds[3];
  bool m_bShowOnStartup = true;

 private:
  static const KindIds& Ids(int kind);
  // The kind's tree built from the folder in use, and the default-file
  // button's menu from the tree.
  void RebuildFiles(int kind);
  // The trees built again from the stored settings (after OK, or to undo
  // what browsing rebuilt when the dialog is cancelled).
  void ReloadTreesFromSettings();
};
