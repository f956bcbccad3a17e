// The Layouts page of the preferences: whether the layouts come from the
// installed folder alone or from an additional folder as well, and which
// layout is the default. Its values and rules are LayoutsPrefsValues, which
// works without a window; the page shows them with radio buttons, the
// folder's "..." button and a menu button listing the layouts tree.
#pragma once

#include <vector>

#include "files/file_tree.h"
#include "platform/cstring.h"
#include "shell/framework/property_page.h"

class LayoutsPrefsValues {
 public:
  // The menu button's placeholder and command range.
  static constexpr UINT kPlaceholder = 33997, kFirstCommand = 42000, kLastCommand = 42499;

  // Rescans the layouts tree from the stored settings (the page is made).
  LayoutsPrefsValues();
  // The stored settings.
  void Load();
  // "Use default folder" (0) or "Specify additional folder" (1): the
  // default layout is forgotten and the tree rescanned from that folder.
  void SetFolderMode(int mode);
  // The folder the "..." button chose: refused (false, with message 6335)
  // when it is the installed folder; another folder is taken, the tree
  // rescanned from it and the default layout forgotten.
  bool ChooseFolder(const CString& folder);
  // The layouts menu, from the tree as it is now.
  SFileMenu BuildMenu() const;
  // A layout chosen in the menu: its place in the menu (sub-menus and item
  // joined by '\'); "" for a command the menu does not hold.
  void ChooseLayout(const SFileMenu& menu, UINT command);
  // Apply and OK: stores the settings and rescans from them.
  void Store() const;
  // Cancel: the tree as the stored settings give it.
  static void Discard();

  int folderMode = 0;
  CString additionalFolder;
  int layoutMode = 0;
  CString defaultLayout;
};

class CLayoutsPrefsPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CLayoutsPrefsPage)

 public:
  static constexpr UINT kTemplateId = 5171;
  enum : int {
    kIdUseDefault = 2099, kIdAdditional = 2096, kIdFolder = 2098, kIdBrowse = 2097, kIdOriginal = 2102,
    kIdUseLayout = 2103, kIdLayoutButton = 1314
  };

  CLayoutsPrefsPage() : CXPropertyPage(kTemplateId) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;
  void OnCancel() override;

  LayoutsPrefsValues m_values;

 private:
  void Push();
  void ShowLayoutMenu();
};
