// Which page a help request shows: the ids that mean "no help", click-for-
// help mode, Shift held, registered topics under either form of an id, and
// the frames' own ids that show the index.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/help_dispatch.h"
#include "support/artifacts.h"

namespace {

TEST(HelpRequests, ShowTheRegisteredTopicOrTheDefaultPageOrNothing) {
  help::RegisterHelpTopic(0x50123, 700);
  help::RegisterHelpTopic(0x1234, 701);
  const struct {
    UINT command;
    DWORD data;
    bool shift;
    bool show;
    UINT topic;
  } cases[] = {
      {help::kContext, 0x50123, false, true, 700},
      {help::kContextPopup, 0x50123, false, true, 700},
      {help::kContext, 0x50123, true, false, 0},
      // A control's id in a panel (0x10000 + id) finds its dialog form.
      {help::kContext, 0x10123, false, true, 700},
      {help::kContext, 0x1234, false, true, 701},
      {help::kContext, 0x60000, false, true, 0},
      {help::kContext, 0xFFFE, false, false, 0},
      {help::kFinder, 0xFFFFFFFE, false, false, 0},
      {help::kContextMode, 0x50123, false, false, 0},
      // The frames' and panels' own ids show the index, Shift or not.
      {help::kContext, 0x10000, true, true, 0},
      {help::kContext, 0x40014, true, true, 0},
      {help::kContext, 0x40015, true, false, 0},
      {help::kFinder, 0, true, true, 0},
      {help::kControlPairs, 0x50123, false, true, 0},
  };
  for (const auto& c : cases) {
    const help::HelpPage page = help::ResolveHelpRequest(c.command, c.data, c.shift);
    EXPECT_EQ(page.show, c.show) << c.command << " " << std::hex << c.data;
    EXPECT_EQ(page.topic, c.topic) << c.command << " " << std::hex << c.data;
  }
  help::RegisterHelpTopic(0x50123, 0);
  help::RegisterHelpTopic(0x1234, 0);
  EXPECT_EQ(help::LookupHelpTopic(0x50123), 0u);
}

// Help for a control of a dialog: the list pairs control ids with their
// help ids; the first pair's help id names the topic.
TEST(HelpRequests, HelpForAControlShowsTheTopicOfItsFirstPairsHelpId) {
  help::RegisterHelpTopic(0x50123, 702);
  const DWORD registered[] = {0x123, 0x50123, 0x124, 0x50124, 0, 0};
  const DWORD unknown[] = {0x124, 0x50124, 0x123, 0x50123, 0, 0};
  const DWORD empty[] = {0, 0};
  const struct {
    const DWORD* pairs;
    UINT topic;
  } cases[] = {{registered, 702}, {unknown, 0}, {empty, 0}, {nullptr, 0}};
  for (const auto& c : cases) {
    const help::HelpPage page = help::ResolveControlHelp(c.pairs);
    EXPECT_TRUE(page.show);
    EXPECT_EQ(page.topic, c.topic);
  }
  help::RegisterHelpTopic(0x50123, 0);
}

TEST(HelpRequests, ATopicWithoutItsOwnPageShowsTheHelpFile) {
  kovrin::test::TempDir dir;
  const CString index = CString::FromUtf8(dir.File("index.html"));
  std::ofstream(index.ToUtf8()) << "<html></html>";
  std::ofstream(dir.File("12.html")) << "<html></html>";
  EXPECT_EQ(help::HelpPagePath(index, {true, 12}), CString::FromUtf8(dir.File("12.html")));
  EXPECT_EQ(help::HelpPagePath(index, {true, 13}), index);
  EXPECT_EQ(help::HelpPagePath(index, {true, 0}), index);
}

}  // namespace
