// The host side of the player's messages: repeats from one script place
// reported once, the questions after errors (never inside a paint), and a
// bounded list of reported errors.
#include <gtest/gtest.h>

#include "player/player_messages.h"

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
