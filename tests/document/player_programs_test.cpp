// "openInPlayer" and Test in Player with a custom player start the
// stand-alone player the Player preferences choose: the custom one from the
// players' folder, else the player of the export version, else the plain
// player; the file's folder is the player's working folder. Test in Player
// writes the movie into the Test/Load movie folder first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "document/player_programs.h"
#include "files/temp_files.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace player_programs_test {
namespace {

#ifdef KOVRIN_STANDALONE_PLAYER_BUILT

using kovrin::test::TempDir;

class PlayerPrograms : public ::testing::Test {
 protected:
  ScopedAppProfile profile;
  ScopedServices<> services;
  TempDir dir;
};

TEST_F(PlayerPrograms, TheBuildsPlayerIsListedAndStartedByItsRealName) {
  const CString plain = StandalonePlayerPath();
  ASSERT_FALSE(plain.IsEmpty());
  const CString folder = PlayerProgramFolder();
  EXPECT_EQ(folder + CString(u"brevlin"), plain);
  const std::vector<CString> players = FindPlayerPrograms(folder);
  EXPECT_NE(std::find(players.begin(), players.end(), CString(u"brevlin")), players.end())
      << "the Player page can offer the player the build ships";

  const CString movie = CString::FromUtf8(dir.File("movie.swf"));
  struct Case {
    const char16_t* custom;  // null: the player of the export version
    CString started;
    bool told;  // the user hears that the custom player was not used
  } cases[] = {
      {nullptr, plain, false},
      {u"brevlin", folder + CString(u"brevlin"), false},
      // A custom player that is gone, a name that leads out of the folder,
      // or another program of the folder (a setting edited by hand): the
      // player of the export version instead, and the user is told.
      {u"brevlin_gone", plain, true},
      {u"../brevlin", plain, true},
      {u"kovrin", plain, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.custom ? CString(c.custom).ToUtf8() : "default");
    if (c.custom) SetCustomPlayer(CString(c.custom));
    else ClearCustomPlayer();
    services->processes.clear();
    services->messages.clear();
    CString error;
    ASSERT_TRUE(OpenInPlayer(movie, 0, &error)) << error.ToUtf8();
    EXPECT_EQ(!services->messages.empty(), c.told);
    if (c.told && !services->messages.empty()) {
      EXPECT_NE(services->messages[0].text.Find(CString(c.custom)), -1) << services->messages[0].text.ToUtf8();
    }
    ASSERT_EQ(services->processes.size(), 1u);
    const ProcessRequest& started = services->processes[0];
    EXPECT_EQ(started.argv, (std::vector<std::string>{c.started.ToUtf8(), movie.ToUtf8()}));
    EXPECT_EQ(started.workingFolder, dir.path());
  }
}

TEST_F(PlayerPrograms, TestInTheCustomPlayerWritesTheMovieIntoTheTestFolder) {
  SetApplicationObject(true);
  const int mode = GetWorkingFolderMode();
  const CString custom = GetCustomWorkingFolder();
  SetWorkingFolderMode(3);
  SetCustomWorkingFolder(CString::FromUtf8(dir.path()));
  SetCustomPlayer(CString(u"brevlin"));
  CDorvoDoc doc;
  doc.OnNewDocument();
  doc.GetDocObj()->SetName(CString(u"intro"));
  CString error;
  ASSERT_TRUE(TestMovieInCustomPlayer(*doc.GetDocObj(), &error)) << error.ToUtf8();
  const std::string written = dir.File("intro.swf");
  const std::vector<BYTE> swf = kovrin::test::ReadFileBytes(written);
  ASSERT_GE(swf.size(), 8u);
  EXPECT_EQ(swf[1], 'W');
  ASSERT_EQ(services->processes.size(), 1u);
  EXPECT_EQ(services->processes[0].argv.back(), written);
  EXPECT_EQ(services->processes[0].argv.front(), (PlayerProgramFolder() + CString(u"brevlin")).ToUtf8());
  SetWorkingFolderMode(mode);
  SetCustomWorkingFolder(custom);
  SetApplicationObject(false);
}

#endif

}  // namespace
}  // namespace player_programs_test
