// Playing the movie in place: frames step on the stage's timer, trace lines
// reach the debug output, stopping ends the movie, and a script that never
// ends cannot hold the window (the action budget ends the frame).
#include <gtest/gtest.h>
#include <wx/defs.h>

#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "files/temp_files.h"
#include "model/cached_options.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/framework/player_keys.h"
#include "stage/stage_controller.h"
#include "stage/stage_playback.h"
#include "support/artifacts.h"

namespace {

class StagePlaybackTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(640, 480);
  }
  bool Start(const char16_t* script) {
    m_stage.GetTimeline()->SetScriptText(CString(script), false);
    m_play.onDebugOutput = [this](std::string_view line) { m_output.emplace_back(line); };
    return m_play.Start(*m_doc.GetDocObj(), 640, 480, m_stage.View().GetVisibleDocRect());
  }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
  CStagePlayback m_play;
  std::vector<std::string> m_output;
};

TEST_F(StagePlaybackTest, TracesReachTheDebugOutputAndStopEndsTheMovie) {
  ASSERT_TRUE(Start(u"onFrame (1) {\n  trace(\"hello from the stage\");\n}\n")) << m_play.LastError().ToUtf8();
  EXPECT_TRUE(m_play.IsPlaying());
  // The frame timer: a frame is due every 40 ms at 25 frames a second.
  for (int i = 0; i < 10; ++i) m_play.Tick(10);
  EXPECT_GE(m_play.FramesPlayed(), 2);
  bool traced = false;
  for (const std::string& line : m_output) traced = traced || line.find("hello from the stage") != std::string::npos;
  EXPECT_TRUE(traced);
  EXPECT_EQ(m_output, m_play.Lines());
  // The picture is the movie's: its white stage.
  EXPECT_EQ(m_play.Pixels()[size_t(240) * 640 + 320] & 0xFFFFFF, 0xFFFFFFu);
  m_play.Stop();
  EXPECT_FALSE(m_play.IsPlaying());
  EXPECT_EQ(m_play.Tick(100), 0);
}

// A getURL to a browser window opens the user's browser while the option
// says so, and never for anything but web and mail addresses, nor more
// than a few times a play.
TEST_F(StagePlaybackTest, AGetUrlToAWindowOpensTheBrowserOnlyWhileTheOptionIsOn) {
  struct Case {
    int option;
    const char16_t* script;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {1, u"onFrame (1) {\n  getURL(\"http://example.com/page\", \"_blank\");\n  stop();\n}\n",
       {"http://example.com/page"}},
      {0, u"onFrame (1) {\n  getURL(\"http://example.com/page\", \"_blank\");\n  stop();\n}\n", {}},
      {1, u"onFrame (1) {\n  getURL(\"file:///etc/passwd\", \"_blank\");\n  stop();\n}\n", {}},
      {1,
       u"onFrame (1) {\n  for (var i = 0; i < 9; i++) { getURL(\"https://example.com/\" + i, \"_blank\"); }\n"
       u"  stop();\n}\n",
       {"https://example.com/0", "https://example.com/1", "https://example.com/2", "https://example.com/3",
        "https://example.com/4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    SetSpawnIEOnGetURL(c.option);
    std::vector<std::string> opened;
    m_play.onOpenUrl = [&](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    ASSERT_TRUE(Start(c.script)) << m_play.LastError().ToUtf8();
    for (int i = 0; i < 5; ++i) m_play.Tick(40);
    m_play.Stop();
    EXPECT_EQ(opened, c.opened);
  }
  SetSpawnIEOnGetURL(1);
}

TEST_F(StagePlaybackTest, AScriptThatNeverEndsCannotHoldTheStage) {
  ASSERT_TRUE(Start(u"onFrame (1) {\n  var i = 0;\n  while (true) { i++; }\n}\n")) << m_play.LastError().ToUtf8();
  // Each tick returns: the budget ends the frame's actions.
  for (int i = 0; i < 5 && m_play.IsPlaying(); ++i) m_play.Tick(40);
  // The player says why, and the movie stops: even when the author would go
  // on after script errors, a script that hangs ends the preview.
  ASSERT_FALSE(m_output.empty());
  bool budget = false;
  for (const std::string& l : m_output) budget = budget || l.find("maximum number of actions") != std::string::npos;
  EXPECT_TRUE(budget);
  EXPECT_FALSE(m_play.IsPlaying());
  m_output.clear();
  bool stopped = false;
  m_play.onAskContinue = [](bool) { return true; };
  m_play.onStopped = [&] { stopped = true; };
  ASSERT_TRUE(m_play.Start(*m_doc.GetDocObj(), 640, 480, CDoubleRect()));
  for (int i = 0; i < 5 && m_play.IsPlaying(); ++i) m_play.Tick(40);
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(m_play.IsPlaying());
  // The stage can play again afterwards.
  m_stage.GetTimeline()->SetScriptText(CString(u"onFrame (1) {\n  trace(\"again\");\n}\n"), false);
  ASSERT_TRUE(m_play.Start(*m_doc.GetDocObj(), 640, 480, CDoubleRect()));
  m_play.Tick(40);
  EXPECT_TRUE(m_play.IsPlaying());
  m_play.Stop();
}

// The question after a script error is asked from inside the player: while
// it is open (its event loop still delivers the window's timer and input)
// the playback steps nothing, and a stop asked for then happens once the
// player has returned.
TEST_F(StagePlaybackTest, WhileTheErrorQuestionIsOpenThePlayerWaits) {
  int asked = 0;
  m_play.onAskContinue = [&](bool) {
    ++asked;
    const int frames = m_play.FramesPlayed();
    EXPECT_EQ(m_play.Tick(200), 0);
    m_play.StepFrame();
    EXPECT_FALSE(m_play.MouseDown(10, 10));
    EXPECT_EQ(m_play.FramesPlayed(), frames);
    m_play.Stop();
    EXPECT_TRUE(m_play.IsPlaying()) << "not inside the player";
    return true;
  };
  bool stopped = false;
  m_play.onStopped = [&] { stopped = true; };
  ASSERT_TRUE(Start(u"onSelfEvent (enterFrame) {\n  tellTarget (\"/nowhere\") {\n    play();\n  }\n}\n"))
      << m_play.LastError().ToUtf8();
  for (int i = 0; i < 5 && m_play.IsPlaying(); ++i) m_play.Tick(40);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(m_play.IsPlaying());
  EXPECT_TRUE(stopped);
}

// The preferences' limits reach the preview: the number of actions one
// execution may run, and the number of errors reported before asking.
TEST_F(StagePlaybackTest, ThePreferencesLimitTheActionsOfOneExecution) {
  const char16_t* script = u"onFrame (1) {\n  var n = 0;\n  for (var i = 0; i < 300; i++) { n++; }\n  trace(\"done \" + n);\n}\n";
  auto ran = [&](const char* text) {
    for (const std::string& l : m_output)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(Start(script)) << m_play.LastError().ToUtf8();
  m_play.Tick(40);
  EXPECT_TRUE(ran("done 300")) << "the default allows it";
  m_play.Stop();
  m_output.clear();
  ASSERT_TRUE(WriteProfileInt(u"Options", u"PlayerMaxIterations", 50));
  ASSERT_TRUE(WriteProfileInt(u"Options", u"PlayerMaxErrors", 7));
  ReloadCachedOptions();
  EXPECT_EQ(m_play.MaxErrors(), 7);
  ASSERT_TRUE(Start(script));
  for (int i = 0; i < 3 && m_play.IsPlaying(); ++i) m_play.Tick(40);
  EXPECT_FALSE(ran("done 300"));
  EXPECT_TRUE(ran("maximum number of actions"));
  m_play.Stop();
  ASSERT_TRUE(WriteProfileInt(u"Options", u"PlayerMaxIterations", 0));
  ReloadCachedOptions();
  EXPECT_EQ(GetPlayerMaxIterations(), 100000) << "no limit below 1";
}

// At a chosen download speed the movie arrives a chunk per 200 ms of play
// (its header's bytes at once); each frame plays once it is in, before the
// rest has come, and the share that has arrived climbs to 1. The speed is
// read for every chunk: lifting the limit brings the rest with the next.
TEST_F(StagePlaybackTest, AtADownloadSpeedTheMovieArrivesInChunksAndPlaysAsItComes) {
  std::u16string script;
  for (int f = 1; f <= 12; ++f) {
    const std::u16string n = CString(std::to_string(f).c_str()).str();
    script += u"onFrame (" + n + u") {\n  trace(\"f" + n + u" \" + _root.getBytesLoaded() + \"/\" + _root.getBytesTotal());\n}\n";
  }
  double speed = 1.0;  // a fifth of a kilobit, 25 bytes, a chunk
  std::vector<float> shares;
  std::vector<bool> downloading;
  m_play.downloadSpeed = [&] { return speed; };
  m_play.onProgress = [&](float share) {
    shares.push_back(share);
    return true;
  };
  m_play.onDownloading = [&](bool on) { downloading.push_back(on); };
  ASSERT_TRUE(Start(script.c_str())) << m_play.LastError().ToUtf8();
  EXPECT_TRUE(m_play.IsDownloading());
  EXPECT_EQ(downloading, std::vector<bool>{true});
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_GT(shares[0], 0.0f);
  EXPECT_LT(shares[0], 0.1f);
  EXPECT_TRUE(m_output.empty()) << "no frame is in yet";
  // Less than a chunk's time brings nothing.
  m_play.Tick(150);
  EXPECT_EQ(shares.size(), 1u);
  int ticks = 0;
  while (m_play.IsDownloading() && ticks < 10000) {
    m_play.Tick(10);
    ++ticks;
  }
  ASSERT_FALSE(m_play.IsDownloading());
  EXPECT_EQ(downloading, (std::vector<bool>{true, false}));
  EXPECT_FLOAT_EQ(shares.back(), 1.0f);
  EXPECT_FLOAT_EQ(m_play.Progress(), 1.0f);
  for (size_t i = 1; i < shares.size(); ++i) EXPECT_GT(shares[i], shares[i - 1]) << i;
  // Every frame waited for its bytes: frames played in order, most of
  // them while the movie was still arriving.
  std::vector<std::string> frames;
  int whileArriving = 0;
  for (const std::string& line : m_output) {
    const size_t space = line.find(' '), slash = line.find('/');
    ASSERT_NE(slash, std::string::npos) << line;
    frames.push_back(line.substr(0, space));
    if (std::stol(line.substr(space + 1, slash - space - 1)) < std::stol(line.substr(slash + 1))) ++whileArriving;
  }
  EXPECT_GE(whileArriving, 6);
  ASSERT_FALSE(frames.empty());
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], "f" + std::to_string(i + 1));
  // Once in, the movie plays on to its last frame.
  for (int i = 0; i < 40; ++i) m_play.Tick(40);
  bool last = false;
  for (const std::string& line : m_output) last = last || line.rfind("f12 ", 0) == 0;
  EXPECT_TRUE(last);
  m_play.Stop();

  // The limit lifted while it arrives: the rest comes with the next chunk.
  shares.clear();
  m_output.clear();
  ASSERT_TRUE(Start(script.c_str()));
  m_play.Tick(200);
  m_play.Tick(200);
  ASSERT_TRUE(m_play.IsDownloading());
  speed = 0;
  m_play.Tick(200);
  EXPECT_FALSE(m_play.IsDownloading());
  EXPECT_FLOAT_EQ(shares.back(), 1.0f);
  m_play.Tick(40);
  ASSERT_FALSE(m_output.empty());
  EXPECT_EQ(m_output[0].substr(0, 3), "f1 ");
  m_play.Stop();

  // Stopped while it arrives: nothing more comes; without a speed the next
  // play has the whole movie at once.
  speed = 1.0;
  downloading.clear();
  ASSERT_TRUE(Start(script.c_str()));
  m_play.Stop();
  EXPECT_FALSE(m_play.IsDownloading());
  EXPECT_EQ(downloading, (std::vector<bool>{true, false}));
  EXPECT_EQ(m_play.Tick(200), 0);
  m_play.downloadSpeed = nullptr;
  shares.clear();
  m_output.clear();
  ASSERT_TRUE(Start(script.c_str()));
  EXPECT_FALSE(m_play.IsDownloading());
  EXPECT_EQ(shares, std::vector<float>{1.0f});
  EXPECT_EQ(downloading, (std::vector<bool>{true, false})) << "a movie there at once does not download";
  ASSERT_FALSE(m_output.empty());
  EXPECT_EQ(m_output[0].substr(0, 3), "f1 ");
}

// The report of a chunk may open a window that handles its own input (the
// progress window of a hidden debug panel), whose event loop can run the
// stage's timer again: that tick waits. A cancel answered there stops the
// play once the frame that reported is over, as a stop from the player
// does.
TEST_F(StagePlaybackTest, ACancelledDownloadStopsThePlay) {
  m_play.downloadSpeed = [] { return 1.0; };
  int reports = 0, nestedFrames = 0, stopped = 0;
  std::vector<bool> downloading;
  bool cancel = false;
  m_play.onProgress = [&](float) {
    ++reports;
    nestedFrames += m_play.Tick(1000);
    return !cancel;
  };
  m_play.onDownloading = [&](bool on) { downloading.push_back(on); };
  m_play.onStopped = [&] { ++stopped; };
  ASSERT_TRUE(Start(u"onFrame (1) {\n  trace(\"in\");\n}\n")) << m_play.LastError().ToUtf8();
  m_play.Tick(200);
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(nestedFrames, 0);
  EXPECT_TRUE(m_play.IsPlaying());
  EXPECT_TRUE(m_play.IsDownloading());
  cancel = true;
  m_play.Tick(200);
  EXPECT_EQ(reports, 3);
  EXPECT_FALSE(m_play.IsPlaying());
  EXPECT_FALSE(m_play.IsDownloading());
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(downloading, (std::vector<bool>{true, false}));
  EXPECT_TRUE(m_output.empty()) << "the frame never came in";
  EXPECT_EQ(m_play.Tick(200), 0);
}

// A movie file the played movie loads (beside it) plays as its compiled
// movie in the level it was loaded into; one that is damaged is reported
// and the movie plays on.
TEST_F(StagePlaybackTest, AMovieFileTheMovieLoadsPlaysCompiled) {
  kovrin::test::TempDir dir;
  {
    CDorvoDoc other;
    ASSERT_TRUE(other.OnNewDocument());
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, other.GetDocObj()->GetChildren().GetHead());
    ASSERT_NE(scene, nullptr);
    scene->SetScriptText(CString(u"onFrame (1) {\n  trace(\"hello from the other movie\");\n}\n"), false);
    ASSERT_TRUE(other.OnSaveDocument(CString::FromUtf8(dir.File("other.qmv")), nullptr));
  }
  kovrin::test::WriteFileText(dir.File("broken.qmv"), "not a movie");
  ASSERT_TRUE(m_doc.OnSaveDocument(CString::FromUtf8(dir.File("main.qmv")), nullptr));
  m_doc.SetPathName(CString::FromUtf8(dir.File("main.qmv")), FALSE);
  ASSERT_TRUE(Start(u"onFrame (1) {\n  loadMovieNum(\"broken.qmv\", 2);\n  loadMovieNum(\"other.qmv\", 1);\n}\n"))
      << m_play.LastError().ToUtf8();
  for (int i = 0; i < 20; ++i) m_play.Tick(20);
  int hello = 0;
  for (const std::string& line : m_output) hello += line.find("hello from the other movie") != std::string::npos;
  std::string all;
  for (const std::string& line : m_output) all += line + "\n";
  EXPECT_EQ(hello, 1) << all;
  EXPECT_NE(all.find("URL='broken.qmv'"), std::string::npos) << all;
  EXPECT_TRUE(m_play.IsPlaying());
  m_play.Stop();
}

// The windows that play a movie pass the toolkit's key codes; the movie
// hears them under the numbers scripts know keys by (the toolkit numbers
// the arrows, Home, End, Delete, the keypad and the function keys
// differently), and a key the player has no number for is not passed on.
TEST(PlayerKeys, TheToolkitsKeysAreTheNumbersScriptsKnow) {
  const struct {
    int toolkit, player;
  } cases[] = {
      {WXK_LEFT, 37}, {WXK_UP, 38}, {WXK_RIGHT, 39}, {WXK_DOWN, 40}, {WXK_NUMPAD_LEFT, 37}, {WXK_HOME, 36},
      {WXK_END, 35}, {WXK_DELETE, 46}, {WXK_BACK, 8}, {WXK_RETURN, 13}, {WXK_NUMPAD_ENTER, 13}, {WXK_ESCAPE, 27},
      {WXK_SPACE, 32}, {WXK_TAB, 9}, {WXK_PAGEUP, 33}, {WXK_INSERT, 45}, {WXK_SHIFT, 16}, {WXK_CONTROL, 17},
      {WXK_NUMPAD0, 96}, {WXK_NUMPAD9, 105}, {WXK_F1, 112}, {WXK_F12, 123}, {'A', 65}, {'a', 65}, {'7', 55},
      {WXK_MENU, 0}, {WXK_F24, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PlayerKeyCode(c.toolkit), c.player) << c.toolkit;
}

TEST_F(StagePlaybackTest, AKeyThePlayerHasNoNumberForIsNotUsed) {
  ASSERT_TRUE(Start(u"onFrame (1) {\n  trace(\"in\");\n}\n")) << m_play.LastError().ToUtf8();
  EXPECT_FALSE(m_play.KeyDown(WXK_MENU, false, false));
  EXPECT_FALSE(m_play.KeyUp(WXK_MENU, false));
}

}  // namespace

namespace {

// The in-place preview plays at the movie's publishing quality: the movie
// reads it back as _quality. A quality the preview does not know leaves the
// player's own (high).
TEST_F(StagePlaybackTest, ThePreviewPlaysAtThePublishingQuality) {
  const struct {
    const char16_t* quality;
    const char* seen;
  } cases[] = {{u"low", "LOW"}, {u"autolow", "LOW"}, {u"autohigh", "HIGH"}, {u"high", "HIGH"},
               {u"best", "BEST"}, {u"medium", "HIGH"}};
  for (const auto& c : cases) {
    m_doc.GetDocObj()->SetHtmlQuality(CString(c.quality));
    EXPECT_EQ(m_doc.GetDocObj()->GetPreviewQuality(), CString(c.quality));
    m_output.clear();
    // Two frames: the player takes an automatic quality of a one-frame
    // movie as high.
    ASSERT_TRUE(Start(u"onFrame (1) {\n  trace(\"quality \" + _quality);\n  stop();\n}\nonFrame (2) {\n  stop();\n}\n"))
        << m_play.LastError().ToUtf8();
    for (int i = 0; i < 3; ++i) m_play.Tick(40);
    m_play.Stop();
    bool seen = false;
    for (const std::string& line : m_output) seen = seen || line == std::string("quality ") + c.seen;
    EXPECT_TRUE(seen) << CString(c.quality).ToUtf8() << ": " << (m_output.empty() ? "" : m_output.front());
  }
}

// The preview stands in the Test/Load movie folder of the Player
// preferences: a movie it loads by a relative name comes from there.
TEST_F(StagePlaybackTest, ThePreviewLoadsFromTheTestFolder) {
  kovrin::test::TempDir folder;
  SetApplicationObject(true);
  const int mode = GetWorkingFolderMode();
  const CString custom = GetCustomWorkingFolder();
  SetWorkingFolderMode(3);
  SetCustomWorkingFolder(CString::FromUtf8(folder.path()));
  // A text file of variables beside the preview's movie.
  kovrin::test::WriteFileText(folder.File("vars.txt"), "greeting=from+the+test+folder");
  ASSERT_TRUE(Start(u"onFrame (1) {\n  loadVariables(\"vars.txt\", _root);\n}\n"
                    u"onFrame (5) {\n  trace(\"got \" + greeting);\n  stop();\n}\n"))
      << m_play.LastError().ToUtf8();
  for (int i = 0; i < 20; ++i) m_play.Tick(40);
  m_play.Stop();
  bool got = false;
  for (const std::string& line : m_output) got = got || line == "got from the test folder";
  EXPECT_TRUE(got) << (m_output.empty() ? std::string() : m_output.back());
  SetWorkingFolderMode(mode);
  SetCustomWorkingFolder(custom);
  SetApplicationObject(false);
}

}  // namespace
