// Content file trees: scanning a folder (extension ignoring case, empty
// sub-folders left out, sorted), the global trees merged from the user's
// and the installed folder with their listeners, and the menus built from
// a tree: columns, command ranges, the maps back to the files, the check
// mark and a sub-folder that takes over a fixed command of the same name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/file_location.h"
#include "files/file_tree.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

using kovrin::test::TempDir;

void Touch(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "x";
}

std::vector<std::string> Names(const CFileTree& tree) {
  std::vector<std::string> out;
  for (int i = 0; i < tree.GetFileCount(); ++i) out.push_back(tree.GetFileName(i).ToUtf8());
  return out;
}

std::vector<std::string> FolderNames(const CFileTree& tree) {
  std::vector<std::string> out;
  for (size_t i = 0; i < tree.GetSubFolders().size(); ++i) out.push_back(tree.GetSubFolderName(int(i)).ToUtf8());
  return out;
}

CFileSpec Folder(const std::string& path) {
  CFileSpec f;
  f.SetFolderPath(CString::FromUtf8(path));
  return f;
}

TEST(FileTree, ScansFilesOfItsExtensionAndFoldersThatHoldSome) {
  TempDir dir;
  for (const char* f : {"c.txt", "B.qfx", "a.qfx", "X.QFX", "empty-ish/readme.txt", "set.old/one.qfx",
                        "Deep/inner/two.qfx", "Alpha/three.qfx"})
    Touch(dir.File(f));
  std::filesystem::create_directories(dir.File("nothing"));
  // A link to the folder itself is not followed round and round.
  std::filesystem::create_directory_symlink(dir.path(), dir.File("Alpha/loop"));
  CFileTree tree(CString(u".qfx"));
  tree.Scan(Folder(dir.path()), true, false);
  EXPECT_EQ(Names(tree), (std::vector<std::string>{"a", "B", "X"}));
  // "set.old" splits as a name and an extension.
  EXPECT_EQ(FolderNames(tree), (std::vector<std::string>{"Alpha", "Deep", "set"}));
  EXPECT_EQ(FolderNames(*tree.GetSubFolders()[1]), std::vector<std::string>{"inner"});
  EXPECT_EQ(tree.GetFileName(7), CString());
  EXPECT_EQ(tree.GetSubFolderName(-1), CString());

  // Without recursion the folders are skipped; a folder that is not there
  // gives an empty tree.
  tree.Scan(Folder(dir.path()), false, false);
  EXPECT_TRUE(tree.GetSubFolders().empty());
  EXPECT_EQ(tree.GetFileCount(), 3);
  tree.Scan(Folder(dir.File("missing")), true, false);
  EXPECT_TRUE(tree.IsEmpty());
  // No folder at all lists nothing (not the whole file system).
  tree.Scan(CFileSpec(), true, false);
  EXPECT_TRUE(tree.IsEmpty());
  // Scanning only an empty tree.
  EXPECT_TRUE(tree.ScanIfEmpty(Folder(dir.path())));
  EXPECT_FALSE(tree.ScanIfEmpty(Folder(dir.path())));
}

// A tree's items for a tree control, one row per item: depth, text and
// the marks the control gets.
std::vector<std::string> Rows(const std::vector<SFileTreeItem>& items, int depth = 0) {
  std::vector<std::string> out;
  for (const SFileTreeItem& item : items) {
    std::string row = std::string(size_t(depth) * 2, ' ') + item.text.ToUtf8();
    if (item.bold) row += " [b]";
    if (item.expanded) row += " [e]";
    if (item.selected) row += " [s]";
    if (item.folder) row += " (folder)";
    if (!item.path.IsEmpty()) row += " (file)";
    out.push_back(row);
    for (const std::string& r : Rows(item.children, depth + 1)) out.push_back(r);
  }
  return out;
}

TEST(FileTree, FillsATreeControlByItsFlags) {
  TempDir dir;
  for (const char* f : {"top.qpj", "Basic/plain.qpj", "Games/Quiz/quiz.qpj", "Games/Maze/maze.qpj",
                        "Games/readme.qpj", "Sites/Shop/Cart/cart.qpj"})
    Touch(dir.File(f));
  CFileTree tree(CString(u".qpj"));
  tree.Scan(Folder(dir.path()), true, false);
  using T = CFileTree;
  struct Case {
    int flags;
    std::vector<CString> filter;
    std::vector<std::string> rows;
    bool parentRecord;
  };
  const Case cases[] = {
      {0, {}, {"Basic [b] (folder)", "  plain (file)", "Games [b] (folder)", "  Maze [b] (folder)", "    maze (file)",
               "  Quiz [b] (folder)", "    quiz (file)", "  readme (file)", "Sites [b] (folder)",
               "  Shop [b] (folder)", "    Cart [b] (folder)", "      cart (file)", "top (file)"},
       false},
      // "None" first and files only inside folders.
      {T::kTreeNoneItem | T::kTreeNoRootFiles, {CString(u"Basic")}, {"None [b] [s]", "Basic [b] (folder)", "  plain (file)"},
       false},
      // The project categories: folders only, expanded, the leaves and the
      // folders holding projects left out.
      {T::kTreeExpanded | T::kTreeNoFiles | T::kTreeParentRecord | T::kTreeNoLeafFolders | T::kTreeNoFolderWithFiles,
       {}, {"Sites [e] (folder)", "  Shop [e] (folder)"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const SFileTreeFill fill = tree.BuildTreeItems(true, c.flags, false, c.filter);
    EXPECT_EQ(Rows(fill.items), c.rows);
    EXPECT_EQ(fill.parentRecord, c.parentRecord);
  }
  // Below the root the filter and the root-only flags do not apply.
  const SFileTreeFill inner = tree.GetSubFolders()[0]->BuildTreeItems(false, T::kTreeNoneItem | T::kTreeNoRootFiles,
                                                                      false, {CString(u"Nothing")});
  EXPECT_EQ(Rows(inner.items), std::vector<std::string>{"plain (file)"});
}

TEST(FileTree, MenuColumnHeights) {
  const std::pair<int, int> cases[] = {{0, 0}, {5, 5}, {16, 16}, {31, 31}, {32, 16}, {33, 11}, {40, 14},
                                       {64, 22}, {100, 25}, {200, 40}, {1000, 84}};
  for (auto [items, height] : cases) EXPECT_EQ(FileMenuColumnHeight(items), height) << items << " items";
}

class FileTreeMenus : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 12; ++i) Touch(dir.File("f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".lyt"));
    Touch(dir.File("Tools/t.lyt"));
    tree.Scan(Folder(dir.path()), true, false);
  }
  static SFileMenu MenuWithPlaceholder(UINT placeholder) {
    SFileMenu menu;
    menu.Add(CString(u"&Save Layout..."), 500);
    menu.Add(CString(u"&Tools"), 501);
    menu.Add(CString(), 0);
    menu.Add(CString(u"placeholder"), placeholder);
    menu.Add(CString(u"Reset"), 502);
    return menu;
  }
  TempDir dir;
  CFileTree tree{CString(u".lyt")};
};

TEST_F(FileTreeMenus, FillsTheRangeAndMapsCommandsBackToFiles) {
  SFileMenu menu = MenuWithPlaceholder(900);
  // 13 files (one in Tools), ten commands.
  ASSERT_TRUE(tree.FillMenu(menu, 900, 1000, 1009));
  EXPECT_FALSE(menu.HasCommand(900));
  // The sub-folder named like the fixed "Tools" command took its place:
  // the command first as "Default", a separator, then the folder's files.
  UINT id = 0;
  int position = -1;
  ASSERT_EQ(FindMenuItemByText(menu, CString(u"tools"), id, position), UINT(-1));
  const SFileMenu& tools = *menu.items[size_t(position)].popup;
  ASSERT_EQ(tools.items.size(), 3u);
  EXPECT_EQ(tools.items[0].text.ToUtf8(), "Default");
  EXPECT_EQ(tools.items[0].id, 501u);
  EXPECT_TRUE(tools.items[1].IsSeparator());
  EXPECT_EQ(tools.items[2].id, 1000u);
  // The sub-folder's file took the first command; nine top-level files fit.
  CFileSpec file;
  ASSERT_TRUE(GetFileForCommand(1000, file));
  EXPECT_EQ(file.GetName().ToUtf8(), "t");
  ASSERT_TRUE(GetFileForCommand(1009, file));
  EXPECT_EQ(file.GetName().ToUtf8(), "f08");
  EXPECT_FALSE(GetFileForCommand(1010, file));
  EXPECT_EQ(FindFileCommandId(CString::FromUtf8(dir.File("f09.lyt"))), -1);
  // Found whatever the case of the path asked for.
  EXPECT_EQ(FindFileCommandId(CString::FromUtf8(dir.path() + "/F00.LYT")), 1001);
  // The items sit where the placeholder was, before "Reset".
  EXPECT_EQ(menu.items.back().id, 502u);

  // A later fill of an overlapping range wins for the shared ids; a menu
  // without the placeholder answers false.
  CFileTree other{CString(u".lyt")};
  TempDir second;
  Touch(second.File("z.lyt"));
  other.Scan(Folder(second.path()), true, false);
  SFileMenu menu2 = MenuWithPlaceholder(901);
  ASSERT_TRUE(other.FillMenu(menu2, 901, 1005, 1005));
  ASSERT_TRUE(GetFileForCommand(1005, file));
  EXPECT_EQ(file.GetName().ToUtf8(), "z");
  EXPECT_FALSE(other.FillMenu(menu2, 901, 1005, 1005));
  EXPECT_FALSE(other.FillMenu(menu2, 0, 1005, 1005));
}

TEST_F(FileTreeMenus, ChecksTheSelectedFileExactlyAndBreaksColumns) {
  SFileMenu menu;
  UINT next = 2000;
  const CString selected = CString::FromUtf8(dir.File("f03.lyt"));
  tree.BuildMenuColumns(&menu, selected, 0, next, 2999);
  int checked = 0;
  for (const SFileMenuItem& item : menu.items) checked += item.checked ? 1 : 0;
  EXPECT_EQ(checked, 1);
  SFileMenu other;
  next = 2000;
  tree.BuildMenuColumns(&other, CString::FromUtf8(dir.File("F03.lyt")), 0, next, 2999);
  for (const SFileMenuItem& item : other.items) EXPECT_FALSE(item.checked);

  // 40 files in one level: columns of 14, breaks at the 15th and 29th.
  TempDir many;
  for (int i = 0; i < 40; ++i) Touch(many.File("m" + std::to_string(100 + i) + ".lyt"));
  CFileTree big{CString(u".lyt")};
  big.Scan(Folder(many.path()), true, false);
  SFileMenu columns;
  next = 3000;
  big.BuildMenuColumns(&columns, CString(), 0, next, 3999);
  std::vector<int> breaks;
  for (size_t i = 0; i < columns.items.size(); ++i)
    if (columns.items[i].newColumn) breaks.push_back(int(i));
  EXPECT_EQ(breaks, (std::vector<int>{14, 28}));
}

class RecordingTree : public CommonFileBaseTree {
 public:
  RecordingTree() : CommonFileBaseTree(EContentTree::kEffects) {}
  void OnTreeReloaded() override { ++heard; }
  int heard = 0;
};

TEST(ContentTrees, MergeTheUserFolderWithTheInstalledOneAndTellListeners) {
  ScopedAppProfile profile;
  SetApplicationObject(true);
  TempDir install, user, data;
  const std::string oldData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  SetInstalledDataFolderForTests(CString::FromUtf8(install.path()));
  const std::string builtIn = GetContentTreeBuiltInFolder(EContentTree::kEffects).ToUtf8();
  ASSERT_FALSE(builtIn.empty());
  Touch(builtIn + "Basic/shipped.qfx");
  Touch(user.File("Basic/mine.qfx"));
  Touch(user.File("top.qfx"));
  CEffectsLocation location;
  location.SetMode(1);
  location.SetFolder(CString::FromUtf8(user.path() + "/"));

  RecordingTree listener;
  RegisterContentTreeListener(EContentTree::kEffects, &listener, true);
  RegisterContentTreeListener(EContentTree::kEffects, &listener, true);
  // The global tree is never its own listener.
  RegisterContentTreeListener(EContentTree::kEffects, &GetContentTree(EContentTree::kEffects), true);
  ReloadContentTree(EContentTree::kEffects);
  EXPECT_EQ(listener.heard, 1);
  const CFileTree& tree = GetContentTree(EContentTree::kEffects);
  // Two "Basic" folders, their files not combined.
  EXPECT_EQ(FolderNames(tree), (std::vector<std::string>{"Basic", "Basic"}));
  EXPECT_EQ(Names(tree), std::vector<std::string>{"top"});
  // Loading a tree that holds files neither rescans nor tells anyone.
  EXPECT_FALSE(LoadContentTreeIfEmpty(EContentTree::kEffects));
  EXPECT_EQ(listener.heard, 1);
  // Unregistered, it hears nothing more.
  RegisterContentTreeListener(EContentTree::kEffects, &listener, false);
  ReloadContentTree(EContentTree::kEffects);
  EXPECT_EQ(listener.heard, 1);

  GetContentTree(EContentTree::kEffects).Clear();
  SetInstalledDataFolderForTests(CString());
  SetApplicationObject(false);
  if (oldData.empty()) unsetenv("XDG_DATA_HOME");
  else setenv("XDG_DATA_HOME", oldData.c_str(), 1);
}

// The start page names samples by their place in the tree: its folders'
// files first, as the menu lists them; a place past the last has none.
TEST(ContentTrees, SamplesByIndexCountOnlyTheEntriesThere) {
  SetApplicationObject(true);
  TempDir install;
  SetInstalledDataFolderForTests(CString::FromUtf8(install.path()));
  Touch(install.File("samples/b.qmv"));
  const std::string samples = GetContentTreeActiveFolder(EContentTree::kSamples).ToUtf8();
  ASSERT_EQ(samples, install.File("samples/"));
  Touch(samples + "a.qmv");
  Touch(samples + "Games/pong.qmv");
  Touch(samples + "notes.txt");
  GetContentTree(EContentTree::kSamples).Clear();
  ASSERT_EQ(GetSampleTreeRoot(), 3) << "loads the empty tree";
  const char* expected[] = {"Games/pong.qmv", "a.qmv", "b.qmv"};
  for (int i = 0; i < 3; ++i) {
    CFileSpec file;
    ASSERT_TRUE(GetSampleFilePath(i, file)) << i;
    EXPECT_EQ(file.GetFullPath().ToUtf8(), samples + expected[i]) << i;
  }
  CFileSpec none;
  EXPECT_FALSE(GetSampleFilePath(3, none)) << "the count itself is one past the end";
  EXPECT_FALSE(GetSampleFilePath(-1, none));
  GetContentTree(EContentTree::kSamples).Clear();
  SetInstalledDataFolderForTests(CString());
  SetApplicationObject(false);
}

}  // namespace
