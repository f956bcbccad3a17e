// The Effects page of the preferences: whether custom effects may be
// authored, whether inserting an effect shows its settings, and where the
// user's effects folder is (the default one or a folder of the user's,
// chosen with "..."). EffectPrefsValues holds the rules without a window.
#pragma once

#include "platform/cstring.h"
#include "shell/framework/property_page.h"

struct EffectPrefsValues {
  // The stored settings.
  void Load();
  // A folder chosen with "...": false with `message` when it is the
  // installation's own folder (already included); true when taken.
  bool ChooseFolder(const CString& folder, CString* message);
  // Writes what differs from the stored settings; tells whether the
  // effects folder changed.
  bool Save() const;

  int allowAuthoring = 0;
  int showSettings = 0;
  int folderMode = 0;  // 0 the default folder, 1 the folder of the user's
  CString folderText;
};

class CEffectPrefsPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CEffectPrefsPage)

 public:
  static constexpr UINT kTemplateId = 5110;
  enum : int {
    kIdAllowAuthoring = 1064, kIdShowSettings = 2690, kIdDefaultFolder = 1660, kIdOwnFolder = 1662,
    kIdFolder = 1661, kIdBrowse = 1659
  };

  CEffectPrefsPage() : CXPropertyPage(kTemplateId) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;

  EffectPrefsValues m_values;

 private:
  void Browse();
};
