// The Warnings page's list: which stored messages it shows, Enable All and
// Disable All, and what it writes back.
#include <gtest/gtest.h>

#include "dialogs/warnings_page.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

// Exercises HiddenMessages, the list behind the page, against the settings WarningSuppression
// keeps in a scoped profile. A test first puts messages into those settings, then calls Load to
// copy them into entries, changes the entries, and calls Store to write the differences back.
// Listed gives positions in entries, not message ids, and Toggle takes such a position.
class WarningsPage : public testing::Test {
 protected:
  void SetUp() override { SetApplicationObject(true); }
  void TearDown() override { SetApplicationObject(false); }
  ScopedAppProfile m_profile;
};

// Two messages with texts, the start-up screen, and an id without a text.
int FindIdWithText(int from) {
  // Looks at 2000 ids from the given one and skips the start-up screen, which the list leaves out.
  // A result of 0 means none was found.
  for (int id = from; id < from + 2000; ++id)
    if (HasString(UINT(id)) && id != HiddenMessages::kStartupScreen) return id;
  return 0;
}

TEST_F(WarningsPage, ListsMessagesWithTextsAndWritesOnlyWhatChanged) {
  // Starting the second search at a + 1 keeps the two ids distinct.
  const int a = FindIdWithText(6000), b = FindIdWithText(a + 1);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  const int textless = 29999;
  ASSERT_FALSE(HasString(UINT(textless)));
  // Four states are stored before Load: a shown, b silenced, the start-up screen shown, and an
  // answer for an id that has no text.
  WarningSuppression::SetEnabled(a, true);
  WarningSuppression::SetEnabled(b, false);
  WarningSuppression::SetEnabled(HiddenMessages::kStartupScreen, true);
  WarningSuppression::StoreAnswer(textless, 1);
  HiddenMessages m;
  m.Load();
  const std::vector<size_t> listed = m.Listed();
  ASSERT_EQ(listed.size(), 2u) << "no start-up screen, no message without a text";
  EXPECT_EQ(m.entries[listed[0]].id, a);
  EXPECT_FALSE(m.entries[listed[0]].suppressed);
  EXPECT_TRUE(m.entries[listed[1]].suppressed);
  EXPECT_FALSE(m.Store()) << "nothing changed, nothing written";

  // True means suppressed, so this is Disable All.
  m.SetAll(true);
  EXPECT_TRUE(m.Store());
  EXPECT_FALSE(WarningSuppression::ShouldDisplay(a));
  EXPECT_FALSE(WarningSuppression::ShouldDisplay(HiddenMessages::kStartupScreen))
      << "Disable All reaches the start-up screen it does not list";
  EXPECT_EQ(WarningSuppression::GetAnswer(textless), 1) << "never written back";
  EXPECT_FALSE(m.Store()) << "a second store (OK after Apply) writes nothing new";

  // Disable All had silenced this message, so the toggle turns it back on, and the answer stored
  // for it is then 2.
  m.Toggle(listed[0]);
  m.Store();
  EXPECT_EQ(WarningSuppression::GetAnswer(a), 2);
  m.SetAll(false);
  m.Store();
  EXPECT_TRUE(WarningSuppression::ShouldDisplay(b));
}

// Every message the program lets the user silence is listed under its
// title (a message without one would be missing from the page).
TEST_F(WarningsPage, EachSilenceableMessageIsListedUnderItsTitle) {
  // Titles are compared exactly, including the space at the end of the one for 6085.
  const struct {
    int id;
    const char* title;
  } messages[] = {
      {6172, "JPEG Recompression Required"},
      {7714, "Error in Action Script"},
      {5912, "Show options to remove script and effects when pasting"},
      {7533, "Close Symbol Editor"},
      {7801, "Too many errors in script"},
      {7711, "Error in script"},
      {6021, "The layout panel cannot be undocked"},
      {6078, "Device font with stretch, mirror, rotation, skew or alpha"},
      {6074, "Delete All Component Passwords"},
      {6332, "Zoom level too high for playback"},
      {6085, "Show tooltips immediately for panel gripper, tabs and titlebar "},
      {6327, "Warn on startup if no MP3 encoder is found"},
      {6328, "Enable Sound Capture"},
      {6006, "Exporting AVI with external FLV movie content"},
      {7574, "Mismatching component parameter count"},
      {7171, "Confirm event deletion"},
      {7693, "Reserved Keyword Conflict Detection"},
      {7050, "Undo/redo overwrites unapplied component change"},
  };
  // Registration comes before Load, which fills the entries from what is stored at that moment.
  for (const auto& msg : messages) WarningSuppression::RegisterMessage(msg.id);
  HiddenMessages m;
  m.Load();
  for (const auto& msg : messages) {
    // The flag makes an absent message fail under its own id and title, and the loop still goes on
    // to the rest.
    bool listed = false;
    for (size_t i : m.Listed())
      if (m.entries[i].id == msg.id) {
        listed = true;
        EXPECT_EQ(m.entries[i].text.ToUtf8(), msg.title) << msg.id;
      }
    EXPECT_TRUE(listed) << msg.id << " " << msg.title;
  }
}

}  // namespace
