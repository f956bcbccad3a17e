// The Player page of the preferences: the folder that "Test in Player" and
// the loadMovie() action load files from (the movie's folder, the SWF or
// HTML export folder, or a folder of the user's), and which stand-alone
// player tests a movie: the one matching the export version, or a custom
// one from the program's folder. PlayerPrefsValues holds the rules without
// a window.
#pragma once

#include <vector>

#include "document/player_programs.h"
#include "platform/cstring.h"
#include "shell/framework/property_page.h"

class PlayerPrefsValues {
 public:
  // The working-folder modes of the four folder buttons, by index.
  static constexpr int kModes[4] = {0, 1, 2, 3};

  // The stored settings; `programFolder` is searched for player programs
  // (runnable files whose names begin with "brevlin").
  void Load(const CString& programFolder);
  // A folder button: the folder it stands for is shown.
  void ChooseIndex(int index);
  // The folder chosen with "..." (or typed): the custom folder.
  void ChooseCustomFolder(const CString& folder);
  // A player button or list entry: whether a custom player is used, and
  // which (the first entry when none is selected yet).
  void ChoosePlayer(bool custom, int listIndex);
  bool BrowseEnabled() const { return folderIndex == 3; }
  bool ListEnabled() const { return customPlayerInUse && !players.empty(); }
  // Stores the settings. A stored folder mode outside the four buttons is
  // left as it is unless a button was chosen.
  void Apply() const;

  int folderIndex = -1;  // -1: the stored mode is none of the four
  CString customFolder;
  CString shownFolder;
  bool customPlayerInUse = false;
  CString customPlayer;
  std::vector<CString> players;  // sorted file names
  int selectedPlayer = -1;
};

class CPlayerPrefsPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CPlayerPrefsPage)

 public:
  static constexpr UINT kTemplateId = 5197;
  enum : int {
    kIdMovieFolder = 3087, kIdSwfFolder = 3086, kIdHtmlFolder = 3085, kIdCustomFolder = 3088, kIdFolder = 3084,
    kIdBrowse = 3083, kIdVersionPlayer = 1783, kIdCustomPlayer = 3138, kIdPlayers = 2366
  };
  static constexpr int kFolderIds[4] = {kIdMovieFolder, kIdSwfFolder, kIdHtmlFolder, kIdCustomFolder};

  CPlayerPrefsPage() : CXPropertyPage(kTemplateId) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;

  PlayerPrefsValues m_values;

 private:
  void Push();
};
