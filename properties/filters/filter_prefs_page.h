// The Filters page of the preferences: whether filter presets come from the
// installed filters folder alone or from an additional folder of the
// user's as well. FilterPrefsValues holds the page's values and rules
// without a window; OK and Apply store them and rescan the presets, so the
// Filters panel's menus list the new folder's presets.
#pragma once

#include "platform/cstring.h"
#include "shell/framework/property_page.h"

class FilterPrefsValues {
 public:
  // The stored settings.
  void Load();
  // The folder the "..." button chose: the installed folder is refused
  // (false, with message 6335) and the old folder kept; another folder is
  // taken (true when it differs, letter case aside).
  bool ChooseFolder(const CString& folder);
  // The folder the edit shows: the chosen one with an additional folder,
  // else the default folder.
  CString ShownFolder() const;
  // OK and Apply: the mode and folder stored, the presets rescanned.
  void Store() const;

  int mode = 0;  // 0 the default folder only, 1 an additional folder
  CString folder;
};

class CFilterPrefsPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CFilterPrefsPage)

 public:
  static constexpr UINT kTemplateId = 5906;
  enum : int { kIdDefault = 3240, kIdAdditional = 3241, kIdFolder = 3242, kIdBrowse = 3243 };

  CFilterPrefsPage() : CXPropertyPage(kTemplateId) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;
  void OnBrowseFolder();

  FilterPrefsValues m_values;

 private:
  void Push();
};
