// The debug output panel: text written before it exists, line ends and the
// size cap, Stop and Start, keeping output across plays, the download
// speeds and their settings, the progress window of a download while the
// panel is hidden, the play state in its buttons, the output's
// context menu and the "Echo script" lines of the player.
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "action_editor/debug_output.h"
#include "editor_env.h"
#include "platform/profile.h"
#include "platform/progress.h"
#include "swf/format/swf_writer.h"

namespace editor_test {
namespace {

class DebugOutputTest : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    ClearDebugOutput();
  }
  CDebugOutputPanel* Make() {
    auto* panel = new CDebugOutputPanel(Frame());
    FillFrame(panel);
    return panel;
  }
};

TEST_F(DebugOutputTest, TextWrittenBeforeThePanelExistsShowsInIt) {
  ASSERT_EQ(CDebugOutputPanel::Get(), nullptr);
  DebugOutput(CString(u"early"));
  DebugOutput(CString(u"one\ntwo"));
  CDebugOutputPanel* panel = Make();
  EXPECT_EQ(panel->GetText().ToUtf8(), "early\none\ntwo\n");
  EXPECT_EQ(CString(panel->GetOutputBox()->GetValue().utf8_str()).ToUtf8(), "early\none\ntwo\n");
  // Later text goes straight to it.
  DebugOutput(CString(u"late"));
  EXPECT_EQ(panel->GetText().ToUtf8(), "early\none\ntwo\nlate\n");
}

TEST_F(DebugOutputTest, LineEndsAreTheBoxsOwnAndTheOldestTextGoesAtALineBoundary) {
  CDebugOutputPanel* panel = Make();
  struct Case {
    const char16_t* written;
    const char* shown;
  };
  const Case cases[] = {
      {u"plain", "plain\n"},
      {u"a\r\nb\rc\nd", "a\nb\nc\nd\n"},
      {u"trailing blanks \t ", "trailing blanks\n"},
      {u"ends in a break\n", "ends in a break\n"},
      {u"blanks before a break  \n", "blanks before a break  \n"},
  };
  for (const Case& c : cases) {
    panel->ClearOutput(true);
    panel->AppendOutput(CString(c.written));
    EXPECT_EQ(panel->GetText().ToUtf8(), c.shown) << CString(c.written).ToUtf8();
  }
  // 1500 numbered lines of 100 characters: only the newest 100000
  // characters stay, from the start of a line.
  panel->ClearOutput(true);
  for (int i = 0; i < 1500; ++i) {
    std::string line = std::to_string(i);
    line.resize(99, '.');
    panel->AppendOutput(CString::FromUtf8(line));
  }
  const std::string text = panel->GetText().ToUtf8();
  EXPECT_LE(text.size(), CDebugOutputPanel::kMaxOutput);
  EXPECT_GT(text.size(), CDebugOutputPanel::kMaxOutput - 100);
  EXPECT_EQ(text.substr(0, 4), "500.") << text.substr(0, 20);
  EXPECT_EQ(text.substr(text.size() - 101), "\n1499" + std::string(95, '.') + "\n");
  EXPECT_EQ(std::string(panel->GetOutputBox()->GetValue().utf8_str()), text);
  Screenshot(Frame(), "capped");
}

TEST_F(DebugOutputTest, StopDropsOutputAndKeepingItAcrossPlaysHoldsUntilClear) {
  CDebugOutputPanel* panel = Make();
  panel->AppendOutput(CString(u"kept"));
  EXPECT_TRUE(panel->OnCommand(CDebugOutputPanel::kIdStop));
  EXPECT_TRUE(panel->IsStopped());
  EXPECT_EQ(panel->GetControl(CDebugOutputPanel::kIdStop)->GetLabel(), "Start");
  DebugOutput(CString(u"dropped"));
  EXPECT_EQ(panel->GetText().ToUtf8(), "kept\n");
  panel->OnCommand(CDebugOutputPanel::kIdStart);
  EXPECT_EQ(panel->GetControl(CDebugOutputPanel::kIdStart)->GetLabel(), "Stop");
  DebugOutput(CString(u"taken"));
  EXPECT_EQ(panel->GetText().ToUtf8(), "kept\ntaken\n");

  // Cleared per play by default: a play's clear empties it.
  ASSERT_TRUE(panel->IsClearPerPlay());
  EXPECT_FALSE(panel->IsRetainingOutput());
  panel->ClearOutput(false);
  EXPECT_TRUE(panel->GetText().IsEmpty());
  // Turned off (and stored): a play keeps it, Clear empties it.
  panel->AppendOutput(CString(u"first play"));
  panel->OnCommand(CDebugOutputPanel::kIdClearPerPlay);
  EXPECT_FALSE(panel->IsClearPerPlay());
  EXPECT_TRUE(panel->IsRetainingOutput());
  EXPECT_EQ(GetProfileInt(u"Settings", u"ClearDebugOnExport", 1), 0);
  panel->ClearOutput(false);
  EXPECT_EQ(panel->GetText().ToUtf8(), "first play\n");
  panel->OnCommand(CDebugOutputPanel::kIdClear);
  EXPECT_TRUE(panel->GetText().IsEmpty());
  EXPECT_TRUE(panel->GetOutputBox()->GetValue().empty());
  // A panel made later starts keeping; turned back on it clears again.
  panel->Destroy();
  Pump();
  panel = Make();
  EXPECT_TRUE(panel->IsRetainingOutput());
  panel->OnCommand(CDebugOutputPanel::kIdClearPerPlay);
  EXPECT_FALSE(panel->IsRetainingOutput());
  EXPECT_EQ(GetProfileInt(u"Settings", u"ClearDebugOnExport", 0), 1);
}

TEST_F(DebugOutputTest, DownloadSpeedsAndTheirSettings) {
  CDebugOutputPanel* panel = Make();
  struct Case {
    int setting;
    double kbps;
  };
  const Case cases[] = {{0, 167772160.0}, {1, 512.0}, {2, 56.6},  {3, 64.0},
                        {4, 512.0},       {5, 1536.0}, {6, 3072.0}, {7, 1.0}};
  for (const Case& c : cases) {
    panel->SetSpeedSetting(c.setting);
    EXPECT_DOUBLE_EQ(panel->GetDownloadSpeed(), c.kbps) << c.setting;
    EXPECT_EQ(GetProfileInt(u"Settings", u"DebugSpeedSetting", -1), c.setting);
    // The custom speed's box is there only for the custom choice.
    EXPECT_EQ(panel->GetControl(CDebugOutputPanel::kIdCustomSpeed)->IsEnabled(), c.setting == 1) << c.setting;
  }
  panel->SetSpeedSetting(CDebugOutputPanel::kCustomSpeed);
  const std::pair<double, float> clamps[] = {{0.0, 0.1f}, {200000.0, 100000.0f}, {33.5, 33.5f}};
  for (const auto& [typed, kept] : clamps) {
    panel->SetCustomSpeed(typed);
    EXPECT_FLOAT_EQ(panel->GetCustomSpeed(), kept);
    std::vector<BYTE> raw;
    ASSERT_TRUE(GetProfileBinary(u"Settings", u"DebugSpeed", raw));
    ASSERT_EQ(raw.size(), sizeof(float));
    float stored = 0;
    std::memcpy(&stored, raw.data(), sizeof stored);
    EXPECT_FLOAT_EQ(stored, kept);
  }
  // A later panel reads the choice and the speed back; a stored speed of
  // another size is ignored.
  panel->Destroy();
  Pump();
  panel = Make();
  EXPECT_EQ(panel->GetSpeedSetting(), CDebugOutputPanel::kCustomSpeed);
  EXPECT_FLOAT_EQ(panel->GetCustomSpeed(), 33.5f);
  const double wide = 70.0;
  WriteProfileBinary(u"Settings", u"DebugSpeed", reinterpret_cast<const BYTE*>(&wide), sizeof wide);
  panel->Destroy();
  Pump();
  panel = Make();
  EXPECT_FLOAT_EQ(panel->GetCustomSpeed(), 512.0f);
}

// What a progress window was told; its Cancel when the test asks.
struct SeenProgress {
  CString caption, message;
  int bar = 0, open = 0;
  bool cancel = false;
};
class RecordingProgress : public ProgressWindow {
 public:
  explicit RecordingProgress(SeenProgress& seen) : m_seen(seen) { ++m_seen.open; }
  ~RecordingProgress() override { --m_seen.open; }
  void SetCaption(const CString& t) override { m_seen.caption = t; }
  void ShowCancel(bool) override {}
  void ShowPercent(bool) override {}
  CString GetMessage() const override { return m_seen.message; }
  void SetMessage(const CString& t) override { m_seen.message = t; }
  int GetBar() const override { return m_seen.bar; }
  void SetBar(int pos) override { m_seen.bar = pos; }
  void SetTimes(const CString&, const CString&, const CString&) override {}
  void Show() override {}
  bool IsShown() const override { return true; }
  void Pump() override {}
  bool IsCancelRequested() const override { return m_seen.cancel; }

 private:
  SeenProgress& m_seen;
};

// While the movie of play in place arrives at a limited speed the panel's
// bar shows how much is in; a panel hidden as the download begins leaves
// that to a progress window, whose message names the speed and whose
// Cancel asks the play to stop.
TEST_F(DebugOutputTest, AHiddenPanelLeavesTheDownloadToAProgressWindow) {
  const std::pair<double, const char*> texts[] = {
      {0.1, "0.1 kbit/s"},    {56.6, "56.6 kbit/s"},   {99.96, "100.0 kbit/s"}, {100.0, "100 kbit/s"},
      {512.0, "512 kbit/s"},  {1023.6, "1024 kbit/s"}, {1024.0, "1.00 Mbit/s"}, {1536.0, "1.50 Mbit/s"},
      {3072.0, "3.00 Mbit/s"}, {100000.0, "97.66 Mbit/s"}};
  for (const auto& [kbps, shown] : texts)
    EXPECT_EQ(SimulatedDownloadText(kbps).ToUtf8(), std::string("\nSimulating download speed at ") + shown) << kbps;

  SeenProgress seen;
  SetProgressWindowMaker([&] { return std::make_unique<RecordingProgress>(seen); });
  CDebugOutputPanel* panel = Make();
  EXPECT_EQ(GetSimulatedBandwidth(), 0.0) << "no limit: the movie is there at once";
  panel->SetSpeedSetting(CDebugOutputPanel::kDialUp);
  EXPECT_DOUBLE_EQ(GetSimulatedBandwidth(), 56.6);

  // Shown: its bar is enough.
  ASSERT_TRUE(panel->IsShownOnScreen());
  BeginSimulatedDownload();
  EXPECT_FALSE(IsProgressActive());
  EXPECT_TRUE(SetDownloadProgress(0.5f));
  EXPECT_FLOAT_EQ(panel->GetProgress(), 0.5f);
  EndSimulatedDownload();

  // Hidden: a progress window follows the download and closes at its end.
  panel->Hide();
  BeginSimulatedDownload();
  EXPECT_TRUE(IsProgressActive());
  EXPECT_EQ(seen.open, 1);
  EXPECT_TRUE(SetDownloadProgress(0.4f));
  EXPECT_EQ(seen.message.ToUtf8(), "Simulating download speed at 56.6 kbit/s");
  EXPECT_EQ(seen.bar, int(0.4 * kProgressBarRange));
  EXPECT_FLOAT_EQ(panel->GetProgress(), 0.4f);
  panel->SetSpeedSetting(CDebugOutputPanel::kAdsl);
  EXPECT_TRUE(SetDownloadProgress(0.6f));
  EXPECT_EQ(seen.message.ToUtf8(), "Simulating download speed at 1.50 Mbit/s") << "the speed chosen meanwhile";
  EndSimulatedDownload();
  EXPECT_FALSE(IsProgressActive());
  EXPECT_EQ(seen.open, 0);

  // Its Cancel: the report says stop, the window is gone, and what follows
  // is the panel's alone.
  BeginSimulatedDownload();
  seen.cancel = true;
  EXPECT_FALSE(SetDownloadProgress(0.7f));
  EXPECT_EQ(seen.open, 0);
  EXPECT_TRUE(SetDownloadProgress(0.8f));
  EXPECT_EQ(seen.open, 0);
  EXPECT_FLOAT_EQ(panel->GetProgress(), 0.8f);
  EndSimulatedDownload();
  EXPECT_FALSE(IsProgressActive());
  SetProgressWindowMaker(nullptr);
}

TEST_F(DebugOutputTest, ThePlayStateShowsInItsButtons) {
  CDebugOutputPanel* panel = Make();
  wxWindow* pause = panel->GetControl(CDebugOutputPanel::kIdPause);
  wxWindow* speed = panel->GetControl(CDebugOutputPanel::kIdSpeedChoice);
  EXPECT_FALSE(pause->IsShown());
  EXPECT_FALSE(speed->IsEnabled());
  panel->SetPlaying();
  panel->SetProgress(0.25f);
  EXPECT_TRUE(pause->IsShown());
  EXPECT_EQ(pause->GetLabel(), "Pause");
  // Each shown button says what it does: no two read alike (the toggle
  // that keeps or clears the output beside Pause read "Pause" too).
  std::set<wxString> labels;
  for (wxWindow* child : panel->GetChildren())
    if (child->IsShown() && dynamic_cast<wxAnyButton*>(child)) {
      EXPECT_TRUE(labels.insert(child->GetLabel()).second) << child->GetLabel();
    }
  EXPECT_TRUE(speed->IsEnabled());
  EXPECT_FLOAT_EQ(panel->GetProgress(), 0.25f);
  panel->OnCommand(CDebugOutputPanel::kIdPause);
  EXPECT_TRUE(panel->IsPaused());
  EXPECT_EQ(pause->GetLabel(), "Play");
  EXPECT_EQ(pause->GetId(), CDebugOutputPanel::kIdPlay);
  Screenshot(Frame(), "paused");
  panel->OnCommand(CDebugOutputPanel::kIdPlay);
  EXPECT_FALSE(panel->IsPaused());
  panel->OnCommand(CDebugOutputPanel::kIdPause);
  // Playing again is never paused; not playing hides the button.
  panel->SetPlaying();
  EXPECT_FALSE(panel->IsPaused());
  panel->SetNotPlaying();
  EXPECT_FALSE(pause->IsShown());
  EXPECT_FALSE(panel->IsPlaying());
  // Out-of-range progress stays within the bar.
  panel->SetProgress(3.0f);
  EXPECT_FLOAT_EQ(panel->GetProgress(), 1.0f);
}

TEST_F(DebugOutputTest, TheAutoShowToggleIsTheStoredOption) {
  WriteProfileInt(u"Settings", u"AutoShowDebug", 0);
  CDebugOutputPanel* panel = Make();
  EXPECT_FALSE(panel->IsAutoShow());
  EXPECT_FALSE(GetAutoShowDebugOption());
  panel->OnCommand(CDebugOutputPanel::kIdAutoShow);
  EXPECT_TRUE(panel->IsAutoShow());
  EXPECT_TRUE(GetAutoShowDebugOption());
  SetAutoShowDebug(false);
  EXPECT_FALSE(panel->IsAutoShow());
  EXPECT_EQ(GetProfileInt(u"Settings", u"AutoShowDebug", 1), 0);
}

TEST_F(DebugOutputTest, TheContextMenuOffersWhatTheSelectionAllows) {
  CDebugOutputPanel* panel = Make();
  struct Expect {
    bool copy, selectAll, deselectAll;
  };
  auto check = [&](const Expect& e, const char* state) {
    std::unique_ptr<wxMenu> menu(panel->BuildContextMenu());
    EXPECT_FALSE(menu->IsEnabled(CDebugOutputPanel::kMenuCut)) << state;
    EXPECT_FALSE(menu->IsEnabled(CDebugOutputPanel::kMenuPaste)) << state;
    EXPECT_EQ(menu->IsEnabled(CDebugOutputPanel::kMenuCopy), e.copy) << state;
    EXPECT_EQ(menu->IsEnabled(CDebugOutputPanel::kMenuSelectAll), e.selectAll) << state;
    EXPECT_EQ(menu->IsEnabled(CDebugOutputPanel::kMenuDeselectAll), e.deselectAll) << state;
  };
  check({false, false, false}, "empty");
  panel->AppendOutput(CString(u"one\ntwo"));
  panel->GetOutputBox()->SetSelection(0, 0);
  check({false, true, false}, "text, nothing selected");
  panel->GetOutputBox()->SetSelection(0, 3);
  check({true, true, true}, "part selected");
  EXPECT_TRUE(panel->OnContextCommand(CDebugOutputPanel::kMenuSelectAll));
  check({true, false, true}, "all selected");
  EXPECT_TRUE(panel->OnContextCommand(CDebugOutputPanel::kMenuDeselectAll));
  check({false, true, false}, "deselected");
}

// A movie made, opened or closed clears the output of earlier plays; what
// the command that did it wrote stays, and kept output is not touched.
TEST_F(DebugOutputTest, AChangeOfTheOpenMoviesClearsEarlierOutput) {
  CDebugOutputPanel* panel = Make();
  struct Case {
    const char* what;
    void (*broadcast)();
  };
  const Case cases[] = {
      {"list changed", [] { DocumentActivityObserver::BroadcastDocumentListChanged(); }},
      {"only movie closed", [] { DocumentActivityObserver::BroadcastDocumentClosed(nullptr); }},
  };
  for (const Case& c : cases) {
    panel->ClearOutput(true);
    DebugOutput(CString(u"trace of the last play"));
    Pump();
    DebugOutput(CString(u"a message of the open"));
    c.broadcast();
    EXPECT_EQ(panel->GetText().ToUtf8(), "a message of the open\n") << c.what;
    EXPECT_EQ(std::string(panel->GetOutputBox()->GetValue().utf8_str()), "a message of the open\n") << c.what;
    // Later text follows on.
    DebugOutput(CString(u"next"));
    EXPECT_EQ(panel->GetText().ToUtf8(), "a message of the open\nnext\n") << c.what;
  }
  // Another movie becoming the active one, or one being modified, is not a
  // change of the open movies.
  Pump();
  DocumentActivityObserver::BroadcastActivateDocument(nullptr);
  DocumentActivityObserver::BroadcastModifiedChanged(nullptr, TRUE);
  EXPECT_EQ(panel->GetText().ToUtf8(), "a message of the open\nnext\n");
  // Kept across plays: kept across movies too.
  panel->OnCommand(CDebugOutputPanel::kIdClearPerPlay);
  ASSERT_TRUE(panel->IsRetainingOutput());
  DocumentActivityObserver::BroadcastDocumentListChanged();
  EXPECT_EQ(panel->GetText().ToUtf8(), "a message of the open\nnext\n");
  panel->OnCommand(CDebugOutputPanel::kIdClearPerPlay);
}

// Start-up text waits for the panel; the first movie's opening, in the same
// start-up, does not clear it.
TEST_F(DebugOutputTest, StartUpTextOutlivesTheFirstMoviesOpening) {
  DebugOutput(CString(u"written at start-up"));
  Frame();
  Pump();
  auto* panel = new CDebugOutputPanel(Frame());
  DocumentActivityObserver::BroadcastDocumentListChanged();
  EXPECT_EQ(panel->GetText().ToUtf8(), "written at start-up\n");
  // After a pause it is the text of the past.
  Pump();
  DocumentActivityObserver::BroadcastDocumentListChanged();
  EXPECT_TRUE(panel->GetText().IsEmpty());
}

TEST_F(DebugOutputTest, ScriptPositionLinesShowOnlyWithEchoScript) {
  CDebugOutputPanel* panel = Make();
  ASSERT_FALSE(panel->IsEchoScript());
  GetDebugOutputHost().DebugOutput("TraceScript:, line 1: a = 1;");
  GetDebugOutputHost().DebugOutput("TraceScriptEvent:clip::press");
  GetDebugOutputHost().DebugOutput("a trace");
  EXPECT_EQ(panel->GetText().ToUtf8(), "a trace\n");
  panel->SetEchoScript(true);
  EXPECT_TRUE(CSwf::IsDebugOutputEnabled());
  GetDebugOutputHost().DebugOutput("TraceScript:, line 1: a = 1;");
  GetDebugOutputHost().DebugOutput("TraceScriptEvent:clip::press");
  EXPECT_EQ(panel->GetText().ToUtf8(), "a trace\n, line 1: a = 1;\nclip::press\n");
  panel->SetEchoScript(false);
  EXPECT_FALSE(CSwf::IsDebugOutputEnabled());
}

}  // namespace
}  // namespace editor_test
