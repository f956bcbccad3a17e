// The Script Includes page of the preferences: where the include directive
// of scripts looks for its files, the default folder (the documents
// folder's "includes") or one the user chose through the folder browser.
#pragma once

#include "platform/cstring.h"
#include "shell/framework/property_page.h"

class ScriptPrefsPage : public CXPropertyPage {
  DECLARE_DYNCREATE(ScriptPrefsPage)

 public:
  static constexpr UINT kTemplateId = 5212;
  static constexpr int kIdUseDefault = 2657;
  static constexpr int kIdSpecify = 2659;
  static constexpr int kIdFolder = 2658;
  static constexpr int kIdBrowse = 2656;

  ScriptPrefsPage();
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Stores the mode and the folder (each only when it changed).
  BOOL OnApply() override;
  // "...": the folder browser on the current folder; OK takes its choice.
  void Browse();

  int m_mode = 0;  // 0 the default folder, 1 the chosen one
  CString m_folder;
};
