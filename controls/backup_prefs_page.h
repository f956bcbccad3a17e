// The "Backups" page of the preferences: whether a backup copy (.qbk) of a
// movie is made when it is saved, where it goes and which state of the
// file it holds (the settings and their accessors: platform/movie_backup.h).
#pragma once

#include "platform/movie_backup.h"
#include "shell/framework/property_page.h"

class DocumentPrefsPage : public CXPropertyPage {
  DECLARE_DYNCREATE(DocumentPrefsPage)

 public:
  static constexpr UINT kTemplateId = 5092;
  enum : int {
    kNoBackups = 2285,
    kSameFolder = 2532,
    kFolderMode = 2531,
    kFolder = 2530,
    kBrowse = 2529,
    kBeforeSave = 1132,
    kAsOpened = 2526,
  };
  DocumentPrefsPage();
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // OK and Apply. With mode 2 and a folder that does not exist nothing is
  // stored: the user is told and the page stays (false).
  BOOL OnApply() override;
  // Writes the settings; false (nothing written) for mode 2 with a folder
  // that does not exist.
  bool SaveSettings();
  // The "..." button.
  void OnBrowse();
  // Leaving the folder box: warns when a folder is to be used and does
  // not exist.
  void CheckFolder();

  int m_nMode = 1;
  CString m_strFolder;
  int m_nSaveKind = 0;
};
