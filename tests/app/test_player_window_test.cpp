// File > Test in Player, and a script's testInPlayer(), play the movie in
// the built-in player's own window: the whole movie as exported, at the
// stage's size, its trace lines in the debug output, standing in the
// Test/Load movie folder, fitted to the window when the user sizes it;
// Escape closes the window, the movie in the editor
// stays as it was.
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <string>
#include <utility>

#include "action_editor/debug_output.h"
#include "app_env.h"
#include "components/script_engine.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "files/temp_files.h"
#include "model/dorvo_script_object.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "publish/publish_commands.h"
#include "shell/dorvo_frame.h"
#include "player/player.h"
#include "stage/playback_timers.h"
#include "stage/stage_playback.h"
#include "stage/stage_window.h"
#include "stage/test_player_window.h"
#include "support/loop_processor_share.h"

namespace app_test {
namespace {

// How many times the debug output holds `word`.
size_t Count(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST(TestInPlayer, TheMoviePlaysInThePlayersOwnWindow) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CStageWindow* stage = frame->GetStage();
  ASSERT_NE(stage, nullptr);
  CSymbolObj* scene = stage->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->AddRectangleShape(CRect(0, 0, 4000, 3000)), nullptr);
  scene->SetScriptText(
      CString(u"onSelfEvent (load) {\n  n = 0;\n}\nonSelfEvent (enterFrame) {\n  n++;\n  trace(\"tick \" + n);\n}\n"),
      false);
  CDebugOutputPanel* debug = CDebugOutputPanel::Get();
  ASSERT_NE(debug, nullptr);
  CDocObj* movie = ActiveMovie()->GetDocObj();
  movie->SetModifiedFlag(false);

  // From the File menu, by its keys.
  wxUIActionSimulator sim;
  frame->Raise();
  Pump(0.2);
  sim.Char('f', wxMOD_ALT);
  Pump(0.4);
  sim.Char('y');
  ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() && CTestPlayerWindow::Get()->IsShownOnScreen(); }, 5));
  CTestPlayerWindow* window = CTestPlayerWindow::Get();
  ASSERT_TRUE(window->Playback().IsPlaying()) << window->Playback().LastError().ToUtf8();
  // It opens over the stage, where the user looks, whole on the screen.
  const wxRect placed = window->GetScreenRect(), over = stage->GetScreenRect();
  EXPECT_TRUE(over.Contains(wxPoint(placed.x + placed.width / 2, placed.y + placed.height / 2)))
      << "the window at " << placed.x << "," << placed.y << " is not over the stage at " << over.x << "," << over.y;
  EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(placed));
  ASSERT_TRUE(PumpUntil([&] { return Count(debug->GetText().ToUtf8(), "tick") >= 3; }, 5)) << debug->GetText().ToUtf8();
  EXPECT_TRUE(debug->IsPlaying());
  // At the stage's size; the rectangle is drawn where the movie has it.
  const CSize size = movie->GetStageSize();
  EXPECT_EQ(window->Playback().Width(), size.cx);
  EXPECT_EQ(window->Playback().Height(), size.cy);
  EXPECT_EQ(window->GetClientSize(), wxSize(size.cx, size.cy));
  const uint32_t inside = window->Playback().Pixels()[size_t(75) * size_t(size.cx) + 100];
  const uint32_t outside = window->Playback().Pixels()[size_t(size.cy - 2) * size_t(size.cx) + size_t(size.cx - 2)];
  EXPECT_NE(inside, outside);
  // The movie stands in the Test/Load movie folder.
  const std::string url = window->MovieUrl().ToUtf8(), folder = GetWorkingFolder(-1, true).ToUtf8();
  EXPECT_EQ(url.substr(0, folder.size()), folder);
  EXPECT_EQ(url.substr(url.size() - 4), ".swf") << url;
  Screenshot(window, "playing");
  EXPECT_FALSE(movie->IsModified());

  // The user makes the window larger: the movie is fitted to it, still
  // playing (half as large again: the rectangle's middle is half as far
  // again from the corner).
  const wxSize larger(size.cx * 3 / 2, size.cy * 3 / 2);
  window->SetClientSize(larger);
  ASSERT_TRUE(PumpUntil([&] { return window->Playback().Width() == larger.x && window->Playback().Height() == larger.y; }, 5))
      << window->Playback().Width() << " x " << window->Playback().Height();
  const size_t ticks = Count(debug->GetText().ToUtf8(), "tick");
  ASSERT_TRUE(PumpUntil([&] { return Count(debug->GetText().ToUtf8(), "tick") >= ticks + 2; }, 5));
  const uint32_t* pixels = window->Playback().Pixels();
  EXPECT_EQ(pixels[size_t(75 * 3 / 2) * size_t(larger.x) + 150], inside);
  EXPECT_EQ(pixels[size_t(160 * 3 / 2) * size_t(larger.x) + 210 * 3 / 2], outside) << "the rectangle grew by half";
  EXPECT_EQ(pixels[size_t(larger.y - 2) * size_t(larger.x) + size_t(larger.x - 2)], outside);
  Screenshot(window, "larger");
  // Wider than the movie: the movie keeps its shape, in the middle.
  const wxSize wide(size.cx * 2, size.cy);
  window->SetClientSize(wide);
  ASSERT_TRUE(PumpUntil([&] { return window->Playback().Width() == wide.x && window->Playback().Height() == wide.y; }, 5));
  window->Playback().StepFrame();
  pixels = window->Playback().Pixels();
  const size_t left = size_t(size.cx / 2);
  EXPECT_EQ(pixels[size_t(75) * size_t(wide.x) + left + 100], inside);
  EXPECT_EQ(pixels[size_t(75) * size_t(wide.x) + left + 210], outside);

  // Escape closes it and ends the play.
  window->Raise();
  Pump(0.2);
  sim.Char(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() == nullptr; }, 5));
  EXPECT_FALSE(debug->IsPlaying());

  // A script of the movie asks for the same test: a new play in a new
  // window, the movie not marked modified.
  const ScriptRunResult r =
      RunScriptOnObject(GetScriptObjectOf(*movie), CString(u"testInPlayer();"), CString(u"test"));
  EXPECT_TRUE(r.ok) << r.message.ToUtf8();
  ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() && CTestPlayerWindow::Get()->IsShownOnScreen(); }, 5));
  ASSERT_TRUE(PumpUntil([&] { return Count(debug->GetText().ToUtf8(), "tick 2\n") == 1; }, 5))
      << debug->GetText().ToUtf8();
  EXPECT_FALSE(movie->IsModified());
  // A second test while the window is open plays again in it.
  window = CTestPlayerWindow::Get();
  ASSERT_TRUE(frame->ExecuteCommand(publish_cmd::kTestInPlayer));
  EXPECT_EQ(CTestPlayerWindow::Get(), window);
  EXPECT_TRUE(window->Playback().IsPlaying());
  // Closed and at once tested again: a new window, not the closing one.
  window->Close();
  EXPECT_EQ(CTestPlayerWindow::Get(), nullptr);
  ASSERT_TRUE(frame->ExecuteCommand(publish_cmd::kTestInPlayer));
  ASSERT_NE(CTestPlayerWindow::Get(), nullptr);
  EXPECT_NE(CTestPlayerWindow::Get(), window);
  Pump(0.3);
  EXPECT_TRUE(CTestPlayerWindow::Get()->Playback().IsPlaying());
  CTestPlayerWindow::Get()->Close();
  ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() == nullptr; }, 5));
  CloseEveryMovieUnasked();
}

// The test plays at the movie's publishing quality, as the stage's preview
// does: the movie reads it back as _quality.
TEST(TestInPlayer, TheMoviePlaysAtItsPublishingQuality) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CSymbolObj* scene = frame->GetStage()->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  // Two frames: the player takes an automatic quality of a one-frame movie
  // as high.
  scene->SetScriptText(
      CString(u"onFrame (1) {\n  trace(\"quality \" + _quality);\n  stop();\n}\nonFrame (2) {\n  stop();\n}\n"), false);
  CDebugOutputPanel* debug = CDebugOutputPanel::Get();
  ASSERT_NE(debug, nullptr);
  CDocObj* movie = ActiveMovie()->GetDocObj();
  for (const auto& [quality, seen] : {std::pair{u"low", "quality LOW"}, std::pair{u"best", "quality BEST"}}) {
    SCOPED_TRACE(seen);
    movie->SetHtmlQuality(CString(quality));
    debug->ClearOutput(true);
    ASSERT_TRUE(frame->ExecuteCommand(publish_cmd::kTestInPlayer));
    ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() && CTestPlayerWindow::Get()->IsShownOnScreen(); }, 5));
    EXPECT_TRUE(PumpUntil([&] { return debug->GetText().ToUtf8().find("quality ") != std::string::npos; }, 5));
    EXPECT_NE(debug->GetText().ToUtf8().find(seen), std::string::npos) << debug->GetText().ToUtf8();
    Screenshot(CTestPlayerWindow::Get(), std::string("quality-") + CString(quality).ToUtf8());
    CTestPlayerWindow::Get()->Close();
    ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() == nullptr; }, 5));
  }
  movie->SetModifiedFlag(false);
  CloseEveryMovieUnasked();
}

// A script error while testing asks once whether to go on ("Error in
// script"): Yes plays on, the later errors only reach the debug output; No
// stops the play and the window keeps the last picture.
TEST(TestInPlayer, AScriptErrorAsksWhetherToGoOn) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CSymbolObj* scene = frame->GetStage()->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  scene->SetScriptText(CString(u"onSelfEvent (load) {\n  n = 0;\n}\nonSelfEvent (enterFrame) {\n  n++;\n  trace(\"tick \" + "
                               u"n);\n  tellTarget (\"/nowhere\") {\n    play();\n  }\n}\n"),
                       false);
  CDebugOutputPanel* debug = CDebugOutputPanel::Get();
  ASSERT_NE(debug, nullptr);
  for (const int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "no");
    ScopedServices<ScriptedServices> services;
    services->messageAnswers.push_back({answer, false});
    ASSERT_TRUE(frame->ExecuteCommand(publish_cmd::kTestInPlayer));
    CTestPlayerWindow* window = CTestPlayerWindow::Get();
    ASSERT_NE(window, nullptr) << (services->messages.empty() ? "" : services->messages[0].text.ToUtf8());
    ASSERT_TRUE(PumpUntil([&] { return !services->messages.empty(); }, 5)) << debug->GetText().ToUtf8();
    EXPECT_EQ(services->messages[0].caption, CString(u"Error in script"));
    EXPECT_EQ(services->messages[0].style & 0xF, UINT(MB_YESNO));
    EXPECT_TRUE(services->messages[0].offerDontShowAgain);
    if (answer == IDYES) {
      ASSERT_TRUE(PumpUntil([&] { return Count(debug->GetText().ToUtf8(), "Cannot find target") >= 3; }, 5))
          << debug->GetText().ToUtf8();
      EXPECT_TRUE(window->Playback().IsPlaying());
      EXPECT_EQ(services->messages.size(), 1u) << "asked once";
    } else {
      ASSERT_TRUE(PumpUntil([&] { return !window->Playback().IsPlaying(); }, 5));
      EXPECT_EQ(CTestPlayerWindow::Get(), window) << "the window stays with its last picture";
    }
    window->Close();
    ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() == nullptr; }, 5));
  }
  CloseEveryMovieUnasked();
}

// A movie whose scripts do not compile says so before it plays: the
// errors in the Debug panel and the question whether to play it anyway.
// No leaves it unplayed (no window, no second message); Yes plays it with
// the errors still in the panel.
TEST(TestInPlayer, ScriptErrorsOfTheCompileAskBeforeThePlay) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CSymbolObj* scene = frame->GetStage()->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  scene->SetScriptText(CString(u"onFrame (1) {\n  trace(\"first\";\n}\nonFrame (2) {\n  x = = 2;\n}\n"
                               u"onFrame (3) {\n  gotoAndPlay(;\n}\n"),
                       false);
  CDebugOutputPanel* debug = CDebugOutputPanel::Get();
  ASSERT_NE(debug, nullptr);
  wxUIActionSimulator sim;
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "no");
    ScopedServices<ScriptedServices> services;
    services->messageAnswers.push_back({answer, false});
    debug->ClearOutput(false);
    frame->Raise();
    Pump(0.2);
    sim.Char('f', wxMOD_ALT);
    Pump(0.4);
    sim.Char('y');
    ASSERT_TRUE(PumpUntil([&] { return !services->messages.empty(); }, 10)) << debug->GetText().ToUtf8();
    EXPECT_EQ(services->messages[0].caption, CString(u"Error in script"));
    EXPECT_EQ(services->messages[0].text,
              CString(u"There are errors in this movie.  See the Debug panel for more information.\n\nContinue playing?"));
    EXPECT_EQ(services->messages[0].style & 0xF, UINT(MB_YESNO));
    EXPECT_FALSE(debug->GetText().IsEmpty()) << "the errors are in the Debug panel";
    const std::string errors = debug->GetText().ToUtf8();
    if (answer == IDNO) {
      Pump(0.5);
      EXPECT_EQ(CTestPlayerWindow::Get(), nullptr) << "No: the movie does not play";
      EXPECT_EQ(services->messages.size(), 1u) << "and nothing more is said";
      continue;
    }
    ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() && CTestPlayerWindow::Get()->IsShownOnScreen(); }, 5));
    CTestPlayerWindow* window = CTestPlayerWindow::Get();
    EXPECT_TRUE(window->Playback().IsPlaying());
    Pump(0.3);
    EXPECT_NE(debug->GetText().ToUtf8().find(errors), std::string::npos)
        << "the errors stay while it plays: " << debug->GetText().ToUtf8();
    window->Close();
    ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() == nullptr; }, 5));
  }
  CloseEveryMovieUnasked();
}

// The player's window takes the cursor the movie asks for where the
// pointer moves (the arrow over a plain picture).
TEST(TestInPlayer, ThePointerShowsTheCursorTheMovieAsksFor) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CSymbolObj* scene = frame->GetStage()->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->AddRectangleShape(CRect(0, 0, 4000, 3000)), nullptr);
  ActiveMovie()->GetDocObj()->SetModifiedFlag(false);
  ASSERT_NE(CTestPlayerWindow::Test(frame, *ActiveMovie()->GetDocObj()), nullptr);
  ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() && CTestPlayerWindow::Get()->IsShownOnScreen(); }, 5));
  CTestPlayerWindow* window = CTestPlayerWindow::Get();
  ASSERT_EQ(window->GetCursorKind(), SPlayer::kCursorArrow);
  wxUIActionSimulator sim;
  const wxRect view = window->GetView()->GetScreenRect();
  int moves = 0;
  window->Playback().onCursor = [&, previous = window->Playback().onCursor](int kind) {
    ++moves;
    previous(kind);
  };
  sim.MouseMove(view.x + view.width / 2, view.y + view.height / 2);
  ASSERT_TRUE(PumpUntil([&] { return moves > 0; }, 3)) << "the movie heard the pointer";
  EXPECT_EQ(window->GetCursorKind(), SPlayer::kCursorArrow);
  EXPECT_TRUE(window->GetView()->GetCursor().IsSameAs(*wxSTANDARD_CURSOR));
  window->Close();
  ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() == nullptr; }, 5));
}

// The movie runs on the timers the player starts once it shows its first
// frame (a frame timer at a tenth of the frame's duration, the caret's at
// 400 ms) and stops with it; a script that hides the pointer hides it over
// the window at once, in the Test in Player window and on the stage alike.
TEST(TestInPlayer, TheMovieRunsOnThePlayersTimersAndMayHideThePointer) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CStageWindow* stage = frame->GetStage();
  CSymbolObj* scene = stage->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->AddRectangleShape(CRect(0, 0, 4000, 3000)), nullptr);
  scene->SetScriptText(CString(u"onSelfEvent (load) {\n  Mouse.hide();\n  trace(\"hidden\");\n}\n"), false);
  CDocObj* movie = ActiveMovie()->GetDocObj();
  movie->SetFrameRate(20);
  movie->SetModifiedFlag(false);
  // 20 frames a second: 50 ms a frame; the window's timer wakes when the
  // next one is due, not at each tenth of it.
  const int frameMs = int(65536000 / ((20 * 256) << 8));

  ASSERT_NE(CTestPlayerWindow::Test(frame, *movie), nullptr);
  ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() && CTestPlayerWindow::Get()->IsShownOnScreen(); }, 5));
  CTestPlayerWindow* window = CTestPlayerWindow::Get();
  ASSERT_TRUE(window->Playback().IsPlaying()) << window->Playback().LastError().ToUtf8();
  const CPlaybackTimers& timers = window->Timers();
  EXPECT_TRUE(timers.ArePlayersTimers());
  EXPECT_GE(timers.FrameInterval(), 1);
  EXPECT_LE(timers.FrameInterval(), frameMs);
  EXPECT_TRUE(timers.IsCaretTimerRunning());
  const int played = window->Playback().FramesPlayed();
  ASSERT_TRUE(PumpUntil([&] { return window->Playback().FramesPlayed() >= played + 5; }, 5)) << "the frames step";
  // The script hid the pointer before it moved.
  EXPECT_EQ(window->GetCursorKind(), SPlayer::kCursorNone);
  Screenshot(window, "pointer-hidden");
  window->Close();
  ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() == nullptr; }, 5));

  // On the stage: the same, and the tool's pointer once playing stops.
  ASSERT_TRUE(stage->StartPlaying()) << stage->Playback().LastError().ToUtf8();
  EXPECT_EQ(stage->GetPlayerCursorKind(), SPlayer::kCursorNone);
  ASSERT_TRUE(PumpUntil([&] { return stage->Playback().FramesPlayed() >= 3; }, 5));
  stage->StopPlaying();
  EXPECT_FALSE(stage->IsPlaying());
  CloseEveryMovieUnasked();
}

// A movie that stands still (one frame, nothing moving) playing in the
// Test in Player window costs next to nothing: the frame timer wakes at the
// movie's frame rate only, frames that change nothing draw nothing, and
// once the window is closed nothing goes on.
TEST(TestInPlayer, AStillMovieCostsNextToNothing) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CSymbolObj* scene = frame->GetStage()->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->AddRectangleShape(CRect(0, 0, 4000, 3000)), nullptr);
  CDocObj* movie = ActiveMovie()->GetDocObj();
  movie->SetFrameRate(30);
  movie->SetModifiedFlag(false);
  // What the program costs without the window, for comparison.
  Pump(0.5);
  const double before = test_support::ProcessorShareWhileLooping(1.5);

  ASSERT_NE(CTestPlayerWindow::Test(frame, *movie), nullptr);
  ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() && CTestPlayerWindow::Get()->IsShownOnScreen(); }, 5));
  CTestPlayerWindow* window = CTestPlayerWindow::Get();
  ASSERT_TRUE(window->Playback().IsPlaying()) << window->Playback().LastError().ToUtf8();
  ASSERT_TRUE(PumpUntil([&] { return window->Playback().FramesPlayed() >= 3; }, 5));
  const int played = window->Playback().FramesPlayed();
  const long ticks = window->Timers().Ticks();
  // While the movie window is in front, the main window's commands are not
  // brought up to date at each wake-up (that pass cost 13 % of a processor
  // at 30 frames a second, the window alone 2 %).
  EXPECT_LT(wxUpdateUIEvent::GetUpdateInterval(), 0);
  // Nor do the main window's windows get idle events at each wake-up (their
  // walk cost a third of what remained).
  EXPECT_EQ(wxIdleEvent::GetMode(), wxIDLE_PROCESS_SPECIFIED);
  const double playing = test_support::ProcessorShareWhileLooping(3);
  const int frames = window->Playback().FramesPlayed() - played;
  const long woken = window->Timers().Ticks() - ticks;
  Screenshot(window, "still-movie");
  // It plays on (30 frames a second for 3 s), waking about once a frame.
  EXPECT_GE(frames, 30) << "the frames stopped";
  EXPECT_LE(woken, frames + frames / 2 + 5) << frames << " frames, " << woken << " ticks";
  // What it costs is printed, not judged: a share of a processor depends on
  // what else the machine runs (tests run side by side).
  std::printf("still movie at 30 frames a second: %.1f %% of a processor (%.1f %% without it)\n", playing * 100,
              before * 100);
  ::testing::Test::RecordProperty("cpuPercentPlaying", int(playing * 1000));
  ::testing::Test::RecordProperty("cpuPercentBefore", int(before * 1000));

  // The user goes back to the main window while the movie plays: its
  // commands and windows follow again, but the update of the commands no
  // longer runs at each of the movie's frames.
  {
    wxActivateEvent away(wxEVT_ACTIVATE, false, window->GetId());
    away.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(away);
  }
  EXPECT_GE(wxUpdateUIEvent::GetUpdateInterval(), 1000 / 30) << "at most once a frame";
  EXPECT_LE(wxUpdateUIEvent::GetUpdateInterval(), 500) << "soon enough for the eye";
  EXPECT_EQ(wxIdleEvent::GetMode(), wxIDLE_PROCESS_ALL);
  ASSERT_TRUE(PumpUntil([&] { return window->Playback().FramesPlayed() >= played + 40; }, 5));
  EXPECT_TRUE(window->Playback().IsPlaying());

  window->Close();
  ASSERT_TRUE(PumpUntil([] { return CTestPlayerWindow::Get() == nullptr; }, 5));
  Pump(0.3);
  // The main window's commands follow again.
  EXPECT_GE(wxUpdateUIEvent::GetUpdateInterval(), 0);
  EXPECT_EQ(wxIdleEvent::GetMode(), wxIDLE_PROCESS_ALL);
  const double after = test_support::ProcessorShareWhileLooping(1.5);
  std::printf("after the window closed: %.1f %% of a processor\n", after * 100);
  CloseEveryMovieUnasked();
}

}  // namespace
}  // namespace app_test
