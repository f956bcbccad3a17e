// The Player page's values without a window: the folder each button shows,
// "..." only for the folder of the user's, a stored mode outside the four
// buttons kept, and the custom player chosen from the program folder's
// player programs (turned off when there are none or the stored one has
// gone).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "dialogs/player_prefs_page.h"
#include "files/temp_files.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

namespace fs = std::filesystem;
using kovrin::test::TempDir;

class PlayerPrefs : public testing::Test {
 protected:
  void SetUp() override {
    SetApplicationObject(true);
    ResetWorkingFolderCacheForTests();
    for (const char* f : {"swf", "html", "mine"}) fs::create_directories(m_dir.File(f));
    SetWorkingFolder(1, Path("swf"));
    SetWorkingFolder(2, Path("html"));
    SetCustomWorkingFolder(Path("mine"));
  }
  void TearDown() override {
    ResetWorkingFolderCacheForTests();
    SetApplicationObject(false);
  }
  CString Path(const char* name) { return CString::FromUtf8(m_dir.File(name)); }
  CString Folder(const char* name) { return Path(name) + CString(u"/"); }
  ScopedAppProfile m_profile;
  ScopedServices<> m_services;
  TempDir m_dir, m_program;
};

TEST_F(PlayerPrefs, EachFolderButtonShowsItsFolderAndOnlyTheLastOneBrowses) {
  struct Case {
    int storedMode;
    int index;          // the button that shows as chosen
    const char* shown;  // "" none
  };
  const Case cases[] = {{1, 1, "swf"}, {2, 2, "html"}, {3, 3, "mine"}, {6, -1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedMode);
    SetWorkingFolderMode(c.storedMode);
    PlayerPrefsValues v;
    v.Load(CString::FromUtf8(m_program.path()));
    EXPECT_EQ(v.folderIndex, c.index);
    const CString shown = c.storedMode == 3 ? Path(c.shown) : *c.shown ? Folder(c.shown) : CString();
    EXPECT_EQ(v.shownFolder, shown);
    EXPECT_EQ(v.BrowseEnabled(), c.index == 3);
    v.Apply();
    EXPECT_EQ(GetWorkingFolderMode(), c.storedMode) << "applying without a choice keeps the stored mode";
  }
  PlayerPrefsValues v;
  v.Load(CString::FromUtf8(m_program.path()));
  v.ChooseIndex(1);
  EXPECT_EQ(v.shownFolder, Folder("swf"));
  v.ChooseIndex(3);
  v.ChooseCustomFolder(Path("html"));
  EXPECT_EQ(v.shownFolder, Path("html"));
  v.Apply();
  EXPECT_EQ(GetWorkingFolderMode(), 3);
  EXPECT_EQ(GetCustomWorkingFolder(), Path("html"));
  EXPECT_EQ(GetProfileInt(u"Options", u"TmpMode", -1), 3);
}

TEST_F(PlayerPrefs, ACustomPlayerComesFromTheProgramFolder) {
  PlayerPrefsValues none;
  SetCustomPlayer(CString(u"brevlin_8"));
  none.Load(CString::FromUtf8(m_program.path()));
  EXPECT_FALSE(none.customPlayerInUse) << "no player programs: no custom player";
  EXPECT_FALSE(none.ListEnabled());

  // The players are the programs named as the build names its player;
  // a file that cannot run, or another name, is none.
  for (const char* f : {"brevlin_9", "brevlin_6", "brevlin.txt", "Brevlin8", "kovrin"}) {
    std::ofstream(m_program.File(f)) << "x";
    if (std::string(f) != "brevlin.txt") ::chmod(m_program.File(f).c_str(), 0755);
  }
  PlayerPrefsValues gone;
  gone.Load(CString::FromUtf8(m_program.path()));
  EXPECT_EQ(gone.players, (std::vector<CString>{CString(u"brevlin_6"), CString(u"brevlin_9")}));
  EXPECT_FALSE(gone.customPlayerInUse) << "the stored player is no longer there";

  gone.ChoosePlayer(true, -1);
  EXPECT_EQ(gone.customPlayer, CString(u"brevlin_6")) << "the first entry when none is selected";
  gone.ChoosePlayer(true, 1);
  gone.Apply();
  EXPECT_EQ(GetCustomPlayer(), CString(u"brevlin_9"));
  EXPECT_FALSE(IsCustomPlayerUnset());
  PlayerPrefsValues kept;
  kept.Load(CString::FromUtf8(m_program.path()));
  EXPECT_TRUE(kept.customPlayerInUse);
  EXPECT_EQ(kept.selectedPlayer, 1);
  kept.ChoosePlayer(false, -1);
  kept.Apply();
  EXPECT_TRUE(IsCustomPlayerUnset());
  EXPECT_EQ(GetCustomPlayer(), CString());
}

}  // namespace
