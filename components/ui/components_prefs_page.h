// The Components page of the preferences: where the user's components
// folder is (the default one or a folder of the user's, chosen with "...")
// and which subfolder the autoshape tool reads its components from.
// ComponentPrefsValues holds the rules without a window.
#pragma once

#include "platform/cstring.h"
#include "shell/framework/property_page.h"

struct ComponentPrefsValues {
  // The stored settings.
  void Load();
  // A folder chosen with "...": false with `message` when it is the
  // installation's own folder (already included); true when taken.
  bool ChooseFolder(const CString& folder, CString* message);
  // Writes what differs from the stored settings; tells whether the
  // folder or the autoshape subfolder changed.
  void Save(bool* folderChanged, bool* subfolderChanged) const;

  int folderMode = 0;     // 0 the default folder, 1 the folder of the user's
  CString folderText;
  int subfolderMode = 0;  // 0 the default subfolder, 1 the one typed
  CString subfolderText;
};

class CComponentPrefsPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CComponentPrefsPage)

 public:
  static constexpr UINT kTemplateId = 5083;
  enum : int {
    kIdDefaultFolder = 1355, kIdOwnFolder = 1359, kIdFolder = 1356, kIdBrowse = 1354,
    kIdDefaultSubfolder = 3306, kIdOwnSubfolder = 3308, kIdSubfolder = 3307
  };

  CComponentPrefsPage() : CXPropertyPage(kTemplateId) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;

  ComponentPrefsValues m_values;

 private:
  void Browse();
  bool m_exchanging = false;
};
