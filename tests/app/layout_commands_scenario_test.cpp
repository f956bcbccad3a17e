// The panels' arrangement in the real application: Tab on the stage hides
// every docked panel and brings them back where they were; Window > Save
// Layout and Load Layout keep the arrangement in layout files, the Layouts
// menu checks the current one, names the default one and marks a changed
// arrangement; Reset to Defaults takes the default layout file when the
// preferences name one.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_env.h"
#include "files/file_location.h"
#include "files/file_tree.h"
#include "platform/command.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_panel.h"
#include "stage/stage_window.h"
#include "support/artifacts.h"

namespace app_test {
namespace {

// The panels of each side, group by group, as the user sees them.
using Sides = std::vector<std::vector<std::vector<std::string>>>;
// Copies only the panel keys, keeping the order of sides, groups and tabs, so that two results
// compare equal only when every docked panel sits in the same place. Other fields of the layout
// take no part in the comparison.
Sides DockedPanels(const DockLayout& layout) {
  Sides out;
  for (const DockSideState& side : layout.sides) {
    // A side without groups still gets its empty entry, which keeps the outer index equal to the
    // side's index in the layout.
    out.emplace_back();
    for (const DockGroupState& group : side.groups) {
      out.back().emplace_back();
      for (const CString& key : group.panels) out.back().back().push_back(key.ToUtf8());
    }
  }
  return out;
}

// The test is on groups, not panels: a group left behind with an empty panel list would already
// make this false.
bool NoSideHoldsPanels(const DockLayout& layout) {
  for (const DockSideState& side : layout.sides)
    if (!side.groups.empty()) return false;
  return true;
}

// Runs the frame's update handling for one command on a fresh state. What the handling leaves
// unset stays an empty optional, so callers read check with value_or(-1), which matches neither 0
// nor 1 and fails the expectation.
CCmdUIState UpdateOf(UINT command) {
  CCmdUIState ui(command);
  ui.DoUpdate(Frame(), true);
  return ui;
}

// Sends the frame the event of an opening menu without showing one. ProcessEvent returns after the
// handlers have run, so the commands of the layout files can be looked up right after the call.
void OpenWindowMenu() {
  wxMenuEvent open(wxEVT_MENU_OPEN, 0, nullptr);
  Frame()->GetEventHandler()->ProcessEvent(open);
}

// The profile's layout settings as a test leaves them.
struct LayoutSettings {
  LayoutSettings() {
    CLayoutLocation location;
    mode = location.GetMode();
    folder = location.GetFolder();
    layoutMode = location.GetLayoutMode();
  }
  // The settings are written before the tree is reloaded, so the reload reads the earlier folder
  // again. The reset comes last and leaves the frame without a current layout file for the next
  // test.
  ~LayoutSettings() {
    CLayoutLocation location;
    location.SetMode(mode);
    location.SetFolder(folder);
    location.SetLayoutMode(layoutMode);
    location.SetDefaultFile(CString());
    ReloadContentTree(EContentTree::kLayouts);
    Frame()->ResetToDefaultLayout();
  }
  // Mode 1 makes the additional folder count. Both values must be stored before the reload, since
  // the menu and the proposed folder are expected to follow the tree's new place.
  void UseFolder(const std::string& path) {
    CLayoutLocation location;
    location.SetFolder(CString::FromUtf8(path));
    location.SetMode(1);
    ReloadContentTree(EContentTree::kLayouts);
  }
  int mode;
  CString folder;
  int layoutMode;
};

// The toggle is driven in three ways on one frame: by the real Tab key, by a direct call and by
// the View command. Each part starts from the state the one before left, so their order matters.
TEST(LayoutCommands, TabOnTheStageHidesEveryDockedPanelAndBringsThemBack) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  frame->ResetToDefaultLayout();
  CustomDockManager* dock = frame->GetDockManager();
  ASSERT_NE(dock, nullptr);
  dock->Realize();
  // A floating panel stays where it is.
  XDockingDialogBar* align = XDockingDialogBar::FindByClassName(CString(u"CAlignPage"));
  ASSERT_NE(align, nullptr);
  dock->FloatPanel(align->GetPanelKey(), CRect(40, 40, 300, 260));
  dock->Realize();
  Pump(0.3);
  // Taken after the align panel was floated. Floating panels are not part of the sides, so the
  // later comparison covers the docked ones alone.
  const Sides before = DockedPanels(dock->GetLayout());
  // With nothing docked, the checks for hidden and restored panels below would pass without
  // proving anything.
  ASSERT_FALSE(NoSideHoldsPanels(dock->GetLayout())) << "the default arrangement docks panels";
  EXPECT_FALSE(frame->AreAllPanelsHidden());
  EXPECT_EQ(UpdateOf(cmd::kToggleAllPanels).check.value_or(-1), 0);

  CStageWindow* stage = frame->GetStage();
  ASSERT_NE(stage, nullptr);
  const int stageWidth = stage->GetSize().x;
  // The simulated key goes to whichever window has the focus, so the stage must have it, and the
  // pump lets the focus change be handled before the key is sent.
  stage->SetFocus();
  Pump(0.2);
  wxUIActionSimulator sim;
  sim.Char(WXK_TAB);
  // The key arrives through the event loop, hence the wait of up to five seconds. It is an
  // assertion because a second Tab after a failed first one would hide the panels instead of
  // restoring them.
  ASSERT_TRUE(PumpUntil([&] { return frame->AreAllPanelsHidden(); }, 5)) << "Tab on the stage hides the panels";
  Pump(0.3);
  EXPECT_TRUE(NoSideHoldsPanels(dock->GetLayout()));
  EXPECT_TRUE(dock->IsPanelVisible(align->GetPanelKey())) << "a floating panel stays";
  EXPECT_EQ(UpdateOf(cmd::kToggleAllPanels).check.value_or(-1), 1) << "View > Hide All Panels is checked";
  EXPECT_GT(stage->GetSize().x, stageWidth) << "the stage takes the room";
  Screenshot(frame, "hidden");

  // The focus is set anew, so the second Tab reaches the stage wherever the focus went while the
  // panels were hidden.
  stage->SetFocus();
  Pump(0.2);
  sim.Char(WXK_TAB);
  ASSERT_TRUE(PumpUntil([&] { return !frame->AreAllPanelsHidden(); }, 5)) << "Tab again brings them back";
  Pump(0.3);
  EXPECT_EQ(DockedPanels(dock->GetLayout()), before) << "each panel where it was";
  // The hidden list is what the toggle has still to bring back, so a completed restore must leave
  // it empty.
  EXPECT_TRUE(frame->GetHiddenPanels().empty());
  Screenshot(frame, "restored");

  // A panel hidden again by other means while all were hidden stays hidden.
  frame->ToggleAllPanels();
  ASSERT_TRUE(frame->AreAllPanelsHidden());
  XDockingDialogBar* timeline = XDockingDialogBar::FindByClassName(CString(u"CTimelinePage"));
  ASSERT_NE(timeline, nullptr);
  // Showing a single docked panel is enough to end the all-hidden state, and hiding it again
  // returns to that state without the toggle. The hidden list must by then have lost the timeline
  // but still hold the outline, which the next command shows.
  frame->ShowPanelBar(timeline);
  EXPECT_FALSE(frame->AreAllPanelsHidden()) << "a docked panel shows again";
  frame->HidePanelBar(timeline);
  EXPECT_TRUE(frame->AreAllPanelsHidden());
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kToggleAllPanels));
  Pump(0.2);
  EXPECT_FALSE(dock->IsPanelVisible(timeline->GetPanelKey())) << "hidden by its own command, it stays hidden";
  EXPECT_TRUE(dock->IsPanelVisible(CString(u"COutlinePage")));
  EXPECT_TRUE(frame->GetHiddenPanels().empty());

  // Loading an arrangement forgets what the toggle would bring back.
  frame->ToggleAllPanels();
  // The list must hold something first, or finding it empty after the reset would prove nothing.
  ASSERT_FALSE(frame->GetHiddenPanels().empty());
  frame->ResetToDefaultLayout();
  EXPECT_TRUE(frame->GetHiddenPanels().empty());
  EXPECT_FALSE(frame->AreAllPanelsHidden());
}

// One layout file is followed through its whole life: saved, listed, made the default, changed,
// reset to, loaded, and saved again after its folder is gone. The steps share the frame's current
// path and the scripted answers, so moving one changes what later ones expect.
TEST(LayoutCommands, SaveAndLoadLayoutFilesFromTheWindowMenu) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  kovrin::test::TempDir dir;
  // Declared after dir and therefore destroyed before it: the profile no longer names the
  // temporary folder by the time dir is destroyed.
  LayoutSettings settings;
  const std::string folder = dir.File("My Layouts");
  std::filesystem::create_directories(folder);
  settings.UseFolder(folder);
  frame->ResetToDefaultLayout();
  CustomDockManager* dock = frame->GetDockManager();
  dock->Realize();
  EXPECT_TRUE(frame->GetLayoutPath().IsEmpty());

  // The arrangement to keep: the Outline group hidden.
  XDockingDialogBar* outline = XDockingDialogBar::FindByClassName(CString(u"COutlinePage"));
  ASSERT_NE(outline, nullptr);
  // Makes the arrangement differ from the built-in one, so that a load of the file can later be
  // told from a plain reset.
  frame->HidePanelBar(outline);
  dock->Realize();
  const Sides kept = DockedPanels(dock->GetLayout());

  // From here file choosers and message boxes are answered from queues and their requests
  // recorded. An answer has to be queued before the command that asks for it.
  ScopedServices<ScriptedServices> services;
  const std::string file = folder + "/Editing.lyt";
  services->fileAnswers.push_back({CString::FromUtf8(file)});
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kSaveLayout));
  EXPECT_TRUE(services->messages.empty());
  // An assertion, because the next line takes the first element.
  ASSERT_EQ(services->fileRequests.size(), 1u);
  // Refers to an element of the recorded requests, so it is read before another command adds to
  // them.
  const FileChooserRequest& save = services->fileRequests[0];
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.title, CString(u"Save Layout"));
  EXPECT_EQ(save.filter, CString(u"Layout File (*.lyt)|*.lyt|All Files (*.*)|*.*||"));
  EXPECT_EQ(save.folder.ToUtf8(), folder + "/") << "no layout file is current: the layouts folder";
  EXPECT_TRUE(save.fileName.IsEmpty());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(frame->GetLayoutPath().ToUtf8(), file);
  // Saving makes the file the current layout, and later changes are measured against it.
  EXPECT_FALSE(frame->IsLayoutChanged());

  // The Layouts menu lists it, checked as the current layout.
  OpenWindowMenu();
  CFileSpec listed;
  // The folder holds a single file, so it takes the first layout command. The lookup relies on the
  // menu-open event sent just before.
  ASSERT_TRUE(GetFileForCommand(cmd::kLayoutFirst, listed));
  EXPECT_EQ(listed.GetFullPath().ToUtf8(), file);
  CCmdUIState item = UpdateOf(cmd::kLayoutFirst);
  EXPECT_EQ(item.enabled.value_or(false), true);
  EXPECT_EQ(item.check.value_or(-1), 1);
  EXPECT_EQ(item.text.value_or(CString()), CString(u"Editing"));
  // The default layout names itself; a change marks it.
  {
    CLayoutLocation location;
    location.SetDefaultFile(CString::FromUtf8(file));
    location.SetLayoutMode(1);
  }
  // With layout mode 1 the default file's label takes the extension and a suffix, so "Editing"
  // becomes "Editing.lyt (Default)". A change adds "*" at the very end of whichever form is in
  // use.
  EXPECT_EQ(UpdateOf(cmd::kLayoutFirst).text.value_or(CString()), CString(u"Editing.lyt (Default)"));
  // The file was saved with the outline hidden, so showing it makes the arrangement differ from
  // the file.
  frame->ShowPanelBar(outline);
  EXPECT_TRUE(frame->IsLayoutChanged());
  EXPECT_EQ(UpdateOf(cmd::kLayoutFirst).text.value_or(CString()), CString(u"Editing.lyt (Default)*"));
  {
    CLayoutLocation location;
    // Only the mode is switched off; the default file stays stored, and the label still drops its
    // "(Default)" form.
    location.SetLayoutMode(0);
  }
  EXPECT_EQ(UpdateOf(cmd::kLayoutFirst).text.value_or(CString()), CString(u"Editing*"));
  wxMenuBar* bar = frame->GetMenuBar();
  wxMenu* window = bar->GetMenu(size_t(bar->FindMenu("Window")));
  // Menu items are found by their wx ids, so the command number has to be converted first.
  EXPECT_NE(window->FindItem(WxIdFromCommand(cmd::kSaveLayout)), nullptr);
  EXPECT_NE(window->FindItem(WxIdFromCommand(cmd::kLoadLayout)), nullptr);
  window->UpdateUI();
  Pump(0.2);
  Screenshot(frame, "changed");

  // Reset to Defaults: the built-in arrangement while the layout mode is
  // off, the default layout file while it is on.
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kResetPanels));
  Pump(0.2);
  EXPECT_TRUE(dock->IsPanelVisible(outline->GetPanelKey()));
  EXPECT_TRUE(frame->GetLayoutPath().IsEmpty());
  {
    CLayoutLocation location;
    location.SetLayoutMode(1);
  }
  // The same command with mode 1 loads the stored file, which also makes it the current layout
  // again.
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kResetPanels));
  Pump(0.2);
  EXPECT_EQ(DockedPanels(dock->GetLayout()), kept) << "the default layout file";
  EXPECT_EQ(frame->GetLayoutPath().ToUtf8(), file);
  EXPECT_FALSE(frame->IsLayoutChanged());

  // Save again: the current file is proposed.
  services->fileAnswers.push_back({});
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kSaveLayout));
  ASSERT_EQ(services->fileRequests.size(), 2u);
  EXPECT_EQ(services->fileRequests[1].folder.ToUtf8(), folder + "/");
  EXPECT_EQ(services->fileRequests[1].fileName, CString(u"Editing.lyt"));

  // Load Layout brings the kept arrangement back.
  frame->ResetToDefaultLayout();
  Pump(0.2);
  ASSERT_NE(DockedPanels(dock->GetLayout()), kept);
  services->fileAnswers.push_back({CString::FromUtf8(file)});
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kLoadLayout));
  ASSERT_EQ(services->fileRequests.size(), 3u);
  EXPECT_FALSE(services->fileRequests[2].save);
  EXPECT_EQ(services->fileRequests[2].title, CString(u"Load Layout"));
  EXPECT_EQ(services->fileRequests[2].folder.ToUtf8(), folder + "/");
  Pump(0.2);
  EXPECT_EQ(DockedPanels(dock->GetLayout()), kept);
  EXPECT_EQ(frame->GetLayoutPath().ToUtf8(), file);
  Screenshot(frame, "loaded");

  // A damaged file is reported and the default arrangement taken.
  const std::string damaged = folder + "/Damaged.lyt";
  // The explicit length is needed because the data begins with a zero byte, at which a plain
  // literal would end. The temporary stream is closed at the end of the statement, so the file is
  // complete before it is loaded.
  std::ofstream(damaged, std::ios::binary) << std::string("\x00\x00\x00\x00\xff\xff\xff\x7f", 8);
  services->messages.clear();
  services->fileAnswers.push_back({CString::FromUtf8(damaged)});
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kLoadLayout));
  ASSERT_EQ(services->messages.size(), 1u);
  // A position of 0 means that the message begins with this text; more may follow it.
  EXPECT_EQ(services->messages[0].text.Find(FormatString(6135, CString::FromUtf8(damaged))), 0);
  EXPECT_TRUE(dock->IsPanelVisible(outline->GetPanelKey())) << "the default arrangement";
  EXPECT_TRUE(frame->GetLayoutPath().IsEmpty());

  // A file that cannot be written is reported; the current file stays.
  frame->LoadLayoutFile(CString::FromUtf8(file));
  services->messages.clear();
  // Neither parent folder exists, so the file cannot be created there.
  const std::string unwritable = dir.File("missing/folder/x.lyt");
  services->fileAnswers.push_back({CString::FromUtf8(unwritable)});
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kSaveLayout));
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_EQ(services->messages[0].text, FormatString(6144, CString::FromUtf8(unwritable)));
  EXPECT_FALSE(std::filesystem::exists(unwritable));
  EXPECT_EQ(frame->GetLayoutPath().ToUtf8(), file);

  // The current file's folder went away: Save Layout offers to make it
  // again; No asks nothing more.
  const std::string moved = dir.File("Moved");
  // The frame's current path still names the old folder, which no longer exists.
  std::filesystem::rename(folder, moved);
  services->messages.clear();
  // Remembered so that the next checks can count choosers from here: none after No, exactly one
  // after Yes.
  const size_t asked = services->fileRequests.size();
  services->messageAnswers.push_back(MessageBoxResult{IDNO});
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kSaveLayout));
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_EQ(services->messages[0].text, FormatString(6002, CString::FromUtf8(folder)));
  EXPECT_EQ(services->fileRequests.size(), asked);
  EXPECT_FALSE(std::filesystem::exists(folder));
  // Yes leads on to the chooser, so this run needs an answer in both queues.
  services->messageAnswers.push_back(MessageBoxResult{IDYES});
  services->fileAnswers.push_back({CString::FromUtf8(file)});
  ASSERT_TRUE(frame->ExecuteCommand(cmd::kSaveLayout));
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << "Yes makes the folder";
  EXPECT_EQ(services->fileRequests.size(), asked + 1);
  // The earlier copy went away with the renamed folder, so a file here can only come from this
  // save.
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace app_test
