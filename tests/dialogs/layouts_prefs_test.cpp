// The Layouts page's values without a window: the folder modes rescan the
// layouts tree and forget the default layout, the installed folder is
// refused as the additional one, a layout chosen in the menu is named by
// its place in it, Apply stores and Cancel leaves the tree as the stored
// settings give it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs/layouts_prefs_page.h"
#include "files/file_location.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

using kovrin::test::TempDir;

void Touch(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "x";
}

class LayoutsPage : public testing::Test {
 protected:
  void SetUp() override {
    SetApplicationObject(true);
    m_oldData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", m_data.path().c_str(), 1);
    SetInstalledDataFolderForTests(CString::FromUtf8(m_install.path()));
    Touch(m_extra.File("Wide.lyt"));
    Touch(m_extra.File("Team/Editing.lyt"));
  }
  void TearDown() override {
    ReloadLayoutsTree();
    SetInstalledDataFolderForTests(CString());
    SetApplicationObject(false);
    if (m_oldData.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
  }
  // The commands of the menu's items, depth first.
  static void Commands(const SFileMenu& menu, std::vector<UINT>& out) {
    for (const SFileMenuItem& item : menu.items) {
      if (item.popup) Commands(*item.popup, out);
      else if (item.id) out.push_back(item.id);
    }
  }
  ScopedAppProfile m_profile;
  ScopedServices<> m_services;
  TempDir m_data, m_install, m_extra;
  std::string m_oldData;
};

TEST_F(LayoutsPage, ChoosesAFolderAndALayoutAndStoresThem) {
  LayoutsPrefsValues page;
  page.Load();
  EXPECT_EQ(page.folderMode, 0);
  EXPECT_EQ(page.layoutMode, 1) << "a fresh profile uses a chosen layout";
  const CString initialFolder = page.additionalFolder;
  EXPECT_TRUE(page.BuildMenu().items.empty()) << "no layouts in the default folders";

  // The installed folder is refused with the message, and nothing changes.
  EXPECT_FALSE(page.ChooseFolder(CLayoutLocation().GetBuiltInFolder()));
  ASSERT_EQ(m_services->messages.size(), 1u);
  EXPECT_NE(m_services->messages[0].text.ToUtf8().find("installation folder"), std::string::npos);
  EXPECT_EQ(page.additionalFolder, initialFolder);

  const CString extra = CString::FromUtf8(m_extra.path());
  page.SetFolderMode(1);
  ASSERT_TRUE(page.ChooseFolder(extra));
  SFileMenu menu = page.BuildMenu();
  std::vector<UINT> commands;
  Commands(menu, commands);
  ASSERT_EQ(commands.size(), 2u);
  // "Team" first (sub-folders before files): its Editing layout.
  page.ChooseLayout(menu, commands[0]);
  EXPECT_EQ(page.defaultLayout.ToUtf8(), "Team\\Editing");
  page.ChooseLayout(menu, commands[1]);
  EXPECT_EQ(page.defaultLayout.ToUtf8(), "Wide");
  page.ChooseLayout(menu, 4242);
  EXPECT_TRUE(page.defaultLayout.IsEmpty());
  page.ChooseLayout(menu, commands[1]);

  // The same folder again changes nothing and keeps the layout.
  EXPECT_FALSE(page.ChooseFolder(extra));
  EXPECT_EQ(page.defaultLayout.ToUtf8(), "Wide");
  page.Store();
  CLayoutLocation stored;
  EXPECT_EQ(stored.GetMode(), 1);
  EXPECT_EQ(stored.GetFolder(), extra);
  EXPECT_EQ(stored.GetLayoutMode(), 1);
  EXPECT_EQ(GetContentTree(EContentTree::kLayouts).GetFileCount(), 1);

  // Switching the folder mode forgets the default layout; Cancel leaves
  // the tree as stored.
  LayoutsPrefsValues again;
  again.Load();
  again.defaultLayout = CString(u"Wide");
  again.SetFolderMode(0);
  EXPECT_TRUE(again.defaultLayout.IsEmpty());
  EXPECT_TRUE(GetContentTree(EContentTree::kLayouts).IsEmpty());
  LayoutsPrefsValues::Discard();
  EXPECT_EQ(GetContentTree(EContentTree::kLayouts).GetFileCount(), 1);
}

}  // namespace
