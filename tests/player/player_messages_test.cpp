// The host side of the player's messages: repeats from one script place
// reported once, the questions after errors (never inside a paint), and a
// bounded list of reported errors.
#include <gtest/gtest.h>

#include "player/player_messages.h"

#include <thread>

namespace {

class FakeHost : public SPlayerMessageHost {
 public:
  void DebugOutput(std::string_view text) override { output.emplace_back(text); }
  bool HasDebugPanel() const override { return panel; }
  int MaxErrors() const override { return maxErrors; }
  bool AskContinue(bool tooMany) override {
    asked.push_back(tooMany);
    return answer;
  }
  bool MessageBox(std::string_view text, bool) override {
    boxes.emplace_back(text);
    return answer;
  }
  void StopPreview() override { ++stops; }
  std::vector<std::string> output, boxes;
  std::vector<bool> asked;
  bool panel = true, answer = true;
  int maxErrors = 100, stops = 0;
};

}  // namespace

TEST(PlayerMessages, RepeatsFromOneScriptPlaceAreReportedOnce) {
  FakeHost host;
  SPlayerMessages m(&host);
  m.Report("ERROR: Cannot find target 'a'", true, true);
  m.Report("ERROR: Cannot find target 'a'", true, true);  // no context: both
  m.SetTraceContext({"Frame 1", "Scene 1", "#1"});
  m.Report("ERROR: Cannot find target 'a'", true, true);
  m.Report("ERROR: Cannot find target 'a'", true, true);  // same place: dropped
  m.SetTraceContext({"onClipEvent", "clip", "#2"});
  m.Report("ERROR: Cannot find target 'a'", true, true);  // another place
  m.Trace("hello");
  m.Trace("hello");  // traces are never dropped
  EXPECT_EQ(host.output.size(), 6u);
  EXPECT_EQ(m.ErrorCount(), 4);
  // The list of reported errors is bounded.
  for (int i = 0; i < 1500; ++i) m.Report("ERROR " + std::to_string(i), true, false);
  EXPECT_EQ(m.ReportedCount(), SPlayerMessages::kMaxReported);
  m.ResetErrors();
  EXPECT_EQ(m.ReportedCount(), 0u);
  EXPECT_EQ(m.ErrorCount(), 0);
}

TEST(PlayerMessages, QuestionsAfterErrorsWaitForThePaint) {
  FakeHost host;
  host.maxErrors = 2;
  SPlayerMessages m(&host);
  // The first counted error of a preview asks once.
  m.SetErrorPrompt(true);
  m.Report("e1", true, true);
  m.Report("e2", true, true);
  EXPECT_EQ(host.asked, (std::vector<bool>{false}));
  // Past the limit: "too many", and yes starts the count again.
  m.Report("e3", true, true);
  m.Report("e4", true, true);
  EXPECT_EQ(host.asked, (std::vector<bool>{false, true}));
  EXPECT_EQ(m.ErrorCount(), 0);
  // Uncounted errors never ask.
  m.SetErrorPrompt(true);
  m.Report("not supported", true, false);
  EXPECT_EQ(host.asked.size(), 2u);
  // Inside a paint the question waits; "no" stops the preview.
  host.answer = false;
  m.BeginPaint();
  m.Report("e5", true, true);
  EXPECT_EQ(host.asked.size(), 2u);
  m.EndPaint();
  EXPECT_EQ(host.asked.size(), 3u);
  EXPECT_EQ(host.stops, 1);
  // Without a debug panel an uncounted error prompts through a message box,
  // also after the paint.
  host.panel = false;
  m.SetErrorPrompt(true);
  m.BeginPaint();
  m.Report("warning text", true, false);
  EXPECT_TRUE(host.boxes.empty());
  m.EndPaint();
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"warning text"}));
  EXPECT_EQ(host.stops, 2);
  // Silenced: nothing at all.
  m.SetSilenced(true);
  m.Report("e6", true, true);
  EXPECT_EQ(host.output.back(), "warning text");
}

TEST(PlayerMessages, ScriptErrorsCarryTheirPlaceAndRepeatByErrorAndName) {
  FakeHost host;
  SPlayerMessages m(&host);
  const char* kWhere1 = "\r\nReferenced from: \"_level0.a\"";
  const char* kWhere2 = "\r\nReferenced from: \"_level0.b\"";
  m.SetTraceContext({"Frame 1", "Scene 1", "#1"});
  m.ScriptError(6020, "x", "ERROR: Cannot find 'x'", kWhere1, true);
  // Same error and name from the same place, another clip: reported once.
  m.ScriptError(6020, "x", "ERROR: Cannot find 'x'", kWhere2, true);
  // Another error of the same name, or another name: reported.
  m.ScriptError(6014, "x", "ERROR: Cannot find function or member 'x'", kWhere1, false);
  m.ScriptError(6020, "y", "ERROR: Cannot find 'y'", kWhere1, true);
  ASSERT_EQ(host.output.size(), 3u);
  EXPECT_EQ(host.output[0], "ERROR: Cannot find 'x'Scene 1::Frame 1\r\nReferenced from: \"_level0.a\"");
  // A blank first context string repeats by place but adds no place text.
  m.SetTraceContext({" ", "", ""});
  m.ScriptError(6020, "x", "ERROR: Cannot find 'x' ", kWhere1, true);
  m.ScriptError(6020, "x", "ERROR: Cannot find 'x' ", kWhere1, true);
  ASSERT_EQ(host.output.size(), 4u);
  EXPECT_EQ(host.output[3], std::string("ERROR: Cannot find 'x'") + kWhere1);
}

TEST(PlayerMessages, TooManyActionsStopsThePreviewWhateverTheAnswer) {
  FakeHost host;
  SPlayerMessages m(&host);
  m.SetErrorPrompt(true);
  // Inside a paint it waits; then an OK box, no "continue?" question.
  m.BeginPaint();
  m.Fatal("The maximum number of actions allowed has been exceeded.");
  EXPECT_TRUE(host.boxes.empty());
  m.EndPaint();
  EXPECT_EQ(host.boxes.size(), 1u);
  EXPECT_TRUE(host.asked.empty());
  EXPECT_EQ(host.stops, 1);
  EXPECT_FALSE(m.ErrorPrompt());
}

TEST(PlayerMessages, MessagesFromAnotherThreadAreDropped) {
  FakeHost host;
  SPlayerMessages m(&host);
  std::thread other([&] {
    m.Report("from the mixer", true, true);
    m.Fatal("from the mixer");
  });
  other.join();
  EXPECT_TRUE(host.output.empty());
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(m.ErrorCount(), 0);
}
