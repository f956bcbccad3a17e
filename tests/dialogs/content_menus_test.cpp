// The main frame's content menus in the real frame: the Help menu lists the
// installed sample movies by folder and opens the one chosen; the Window
// menu lists the layout files and applies the one chosen.
#include <gtest/gtest.h>

#include <wx/menu.h>

#include <filesystem>
#include <string>

#include "dialogs/align_panel.h"
#include "dialogs/dialog_commands.h"
#include "files/file_location.h"
#include "files/file_tree.h"
#include "imaging_windows.h"
#include "shell/command_table.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dock_windows.h"
#include "support/artifacts.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"

namespace content_menus_test {
namespace {

using test_support::Pump;
using test_support::PumpUntil;
using test_support::Screenshot;

// The submenu of `menu` whose label (without '&') is `label`.
wxMenu* SubMenu(wxMenu* menu, const wxString& label) {
  if (!menu) return nullptr;
  for (wxMenuItem* item : menu->GetMenuItems())
    if (item->GetSubMenu() && item->GetItemLabelText() == label) return item->GetSubMenu();
  return nullptr;
}

wxMenuItem* Item(wxMenu* menu, const wxString& label) {
  if (!menu) return nullptr;
  for (wxMenuItem* item : menu->GetMenuItems())
    if (item->GetItemLabelText() == label) return item;
  return nullptr;
}

CAlignPage* AlignPanel() {
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* p = dynamic_cast<CAlignPage*>(bar)) return p;
  return nullptr;
}

class ContentMenus : public imaging_windows::ImagingWindows {
 protected:
  void TearDown() override {
    SetInstalledDataFolderForTests(CString());
    ReloadContentTree(EContentTree::kSamples);
    ReloadContentTree(EContentTree::kLayouts);
    ImagingWindows::TearDown();
  }
  // As the menus are about to open.
  void OpenMenus() {
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, nullptr);
    m_frame->GetEventHandler()->ProcessEvent(open);
  }
  wxMenu* TopMenu(const wxString& title) {
    wxMenuBar* bar = m_frame->GetMenuBar();
    const int at = bar ? bar->FindMenu(title) : wxNOT_FOUND;
    return at == wxNOT_FOUND ? nullptr : bar->GetMenu(size_t(at));
  }
  kovrin::test::TempDir m_data;
};

TEST_F(ContentMenus, SamplesOpenFromTheHelpMenuAndLayoutsApplyFromTheWindowMenu) {
  namespace fs = std::filesystem;
  // Installed data: a sample movie in a folder of samples, and a layout
  // with the Align panel shown.
  fs::create_directories(m_data.File("samples/Intro"));
  fs::create_directories(m_data.File("Layouts"));
  const std::string sample = m_data.File("samples/Intro/hello.qmv");
  ASSERT_TRUE(m_doc->OnSaveDocument(CString::FromUtf8(sample)));
  ASSERT_TRUE(m_frame->ExecuteCommand(dialog_commands::kAlignPanel));
  CAlignPage* align = AlignPanel();
  ASSERT_NE(align, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return align->IsShownOnScreen(); }, 5));
  ASSERT_TRUE(m_frame->ExportLayoutFile(CString::FromUtf8(m_data.File("Layouts/With Align.lyt"))));
  ASSERT_TRUE(m_frame->ExecuteCommand(dialog_commands::kAlignPanel));
  ASSERT_TRUE(PumpUntil([&] { return !align->IsShownOnScreen(); }, 5));
  SetInstalledDataFolderForTests(CString::FromUtf8(m_data.path()));
  ReloadContentTree(EContentTree::kSamples);
  ReloadContentTree(EContentTree::kLayouts);

  OpenMenus();
  wxMenu* samples = SubMenu(TopMenu("Help"), "Samples");
  ASSERT_NE(samples, nullptr);
  wxMenuItem* hello = Item(SubMenu(samples, "Intro"), "hello");
  ASSERT_NE(hello, nullptr) << "a folder of samples is a submenu";
  EXPECT_EQ(hello->GetId(), WxIdFromCommand(cmd::kSampleFirst));
  wxMenu* layouts = SubMenu(TopMenu("Window"), "Layouts");
  ASSERT_NE(layouts, nullptr);
  // The file just saved is the current layout, and the arrangement has
  // changed since: its item says so.
  wxMenuItem* withAlign = Item(layouts, "With Align*");
  ASSERT_NE(withAlign, nullptr);
  EXPECT_TRUE(withAlign->IsChecked());
  EXPECT_EQ(withAlign->GetId(), WxIdFromCommand(cmd::kLayoutFirst));
  OpenMenus();
  EXPECT_EQ(SubMenu(TopMenu("Window"), "Layouts")->GetMenuItemCount(), 1u) << "opening again does not add items";

  EXPECT_TRUE(m_frame->ExecuteCommand(cmd::kSampleFirst));
  CDorvoDoc* opened = m_movies->GetActiveMovieDocument();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetPathName().ToUtf8(), sample) << "the sample opens";

  EXPECT_TRUE(m_frame->ExecuteCommand(cmd::kLayoutFirst));
  EXPECT_TRUE(PumpUntil([&] { return align->IsShownOnScreen(); }, 5)) << "the layout shows the panel it holds";
  Pump(0.2);
  Screenshot(m_frame, "layout-applied");

  // Nothing installed: one disabled item says so.
  SetInstalledDataFolderForTests(CString::FromUtf8(m_data.File("none")));
  fs::create_directories(m_data.File("none"));
  ReloadContentTree(EContentTree::kSamples);
  OpenMenus();
  samples = SubMenu(TopMenu("Help"), "Samples");
  ASSERT_NE(samples, nullptr);
  ASSERT_EQ(samples->GetMenuItemCount(), 1u);
  EXPECT_FALSE(samples->FindItemByPosition(0)->IsEnabled());
}

}  // namespace
}  // namespace content_menus_test
