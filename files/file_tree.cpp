/*
 * Reads content folders into sorted trees of files and turns those trees into menus and
 * tree-control items. Scan fills a tree, BuildMenuColumns hands out command ids while it walks
 * one, and two process-wide maps then lead from an id to its file and from a path to its id. One
 * global tree per content kind is made on first request and filled by LoadContentTree, which scans
 * only while the tree is empty, so a refresh has to clear it first. After such a load the trees
 * registered for that kind are told.
 */
#include "files/file_tree.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <map>

#include "files/file_location.h"
#include "platform/file.h"
#include "platform/resources.h"

namespace {

CString Lower(CString s) {
  s.MakeLower();
  return s;
}

std::map<UINT, CFileSpec>& CommandMap() {
  static std::map<UINT, CFileSpec> map;
  return map;
}
// The way back from CommandMap, keyed by the lowered path. BuildMenuColumns writes both maps and
// ForgetCommands clears ids from both; they have to stay in step.
std::map<CString, UINT>& PathMap() {
  static std::map<CString, UINT> map;
  return map;
}

CString WithoutAmpersands(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] != u'&') out += text[i];
  return out;
}

int PositionOf(const SFileMenu& menu, UINT id) {
  for (size_t i = 0; i < menu.items.size(); ++i)
    if (!menu.items[i].popup && menu.items[i].id == id && id != 0) return int(i);
  return -1;
}

// Inserts before the command's item, or appends when there is none.
void InsertBefore(SFileMenu& menu, UINT before, SFileMenuItem item) {
  const int at = before ? PositionOf(menu, before) : -1;
  if (at < 0) menu.items.push_back(std::move(item));
  else menu.items.insert(menu.items.begin() + at, std::move(item));
}

}  // namespace

// ---- the menu model ----------------------------------------------------------------------------

void SFileMenu::Add(const CString& text, UINT id) {
  SFileMenuItem item;
  item.text = text;
  item.id = id;
  items.push_back(std::move(item));
}

bool SFileMenu::HasCommand(UINT id) const {
  for (const SFileMenuItem& item : items) {
    if (!item.popup && item.id == id && id != 0) return true;
    if (item.popup && item.popup->HasCommand(id)) return true;
  }
  return false;
}

// ---- scanning ----------------------------------------------------------------------------------

void CFileTree::Clear() {
  m_root.Clear();
  m_subFolders.clear();
  m_files.clear();
}

void CFileTree::Scan(const CFileSpec& folder, bool recursive, bool append) {
  if (!append) Clear();
  const CString extension = GetExtension();
  m_root = folder;
  // The root "/" becomes empty here, so that entries join as "/name" with a single '/'; only
  // opendir is given "/" again.
  CString path = folder.GetFullPath();
  while (!path.IsEmpty() && (path.Right(1) == CString(u".") || path.Right(1) == CString(u"/")))
    path = path.Left(path.GetLength() - 1);
  // No folder (a kind without one) lists nothing, not the file system's root.
  DIR* dir = folder.IsEmpty() ? nullptr : opendir(ToOsPath(path.IsEmpty() ? CString(u"/") : path).c_str());
  if (dir) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const CString full = path + u"/" + CString::FromUtf8(name);
      struct stat st {};
      // stat follows links: a link to a file is listed like the file, and a link whose target is
      // gone is skipped.
      if (stat(ToOsPath(full).c_str(), &st) != 0) continue;
      const CFileSpec found(full);
      if (!S_ISDIR(st.st_mode)) {
        if (CompareFolded(found.GetExtension(), extension) == 0) m_files.push_back(found);
      } else if (recursive && lstat(ToOsPath(full).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        // A linked folder is not entered: a link to a folder above would
        // never end the scan.
        std::unique_ptr<CFileTree> sub = CreateSubTree();
        // `found` has no '/' at its end, so the folder's own name sits in the name part, where
        // GetSubFolderName reads it.
        sub->Scan(found, true, false);
        if (!sub->IsEmpty()) m_subFolders.push_back(std::move(sub));
      }
    }
    closedir(dir);
  }
  m_root = folder;
  // With append the new entries are sorted in among the old; the stable sort leaves the earlier
  // scan's file first where names are equal.
  std::stable_sort(m_files.begin(), m_files.end(),
                   [](const CFileSpec& a, const CFileSpec& b) { return CompareFolded(a.GetName(), b.GetName()) < 0; });
  std::stable_sort(m_subFolders.begin(), m_subFolders.end(),
                   [](const std::unique_ptr<CFileTree>& a, const std::unique_ptr<CFileTree>& b) {
                     // Compare weighs the parent folder before the name, so after an appended scan
                     // the sub-folders stay grouped by the folder they came from.
                     return a->m_root.Compare(b->m_root) < 0;
                   });
}

bool CFileTree::ScanIfEmpty(const CFileSpec& folder) {
  // True means that a scan took place, not that it found something; a tree still empty is scanned
  // again on the next call.
  if (!IsEmpty()) return false;
  Scan(folder, true, false);
  return true;
}

CString CFileTree::GetFileName(int index) const {
  return index >= 0 && index < int(m_files.size()) ? m_files[size_t(index)].GetName() : CString();
}

CString CFileTree::GetSubFolderName(int index) const {
  return index >= 0 && index < int(m_subFolders.size()) ? m_subFolders[size_t(index)]->m_root.GetName() : CString();
}

// ---- menus -------------------------------------------------------------------------------------

int FileMenuColumnHeight(int n) {
  auto heightFor = [n](int columns) { return (n + columns - 1) / columns; };
  int columns = n / 32 + 1;
  int height = heightFor(columns);
  // Aims at the fewest columns with 8 * columns at least the height. 40 entries: 2 columns of 20,
  // 16 < 20, so 3 columns of 14. 100 entries: 4 columns of 25, 32 > 25, so 3 of 34, 24 < 34, so 4
  // of 25 again. Below 32 entries there is one column, and 0 entries give the height 0.
  if (n > 16 && columns > 1) {
    while (8 * columns > height && columns > 1) {
      --columns;
      height = heightFor(columns);
    }
    if (columns > 1)
      while (8 * columns < height) {
        ++columns;
        height = heightFor(columns);
      }
  }
  return height;
}

UINT FindMenuItemByText(const SFileMenu& menu, const CString& text, UINT& id, int& position) {
  id = 0;
  position = -1;
  for (size_t i = 0; i < menu.items.size(); ++i) {
    const SFileMenuItem& item = menu.items[i];
    if (item.IsSeparator() || CompareFolded(WithoutAmpersands(item.text), text) != 0) continue;
    // A popup answers UINT(-1) in place of a command. Whether something was found is told by
    // position, as an item's own id may be 0.
    id = item.popup ? UINT(-1) : item.id;
    position = int(i);
    break;
  }
  return id;
}

void CFileTree::BuildMenuColumns(SFileMenu* menu, const CString& selectedPath, UINT insertBefore, UINT& next,
                                 UINT last) {
  const int height = FileMenuColumnHeight(int(m_subFolders.size() + m_files.size()));
  const CString defaultText = LoadString(7221);
  int count = 0;
  // With 40 entries and the height 14, entries 14 and 28 (counted from 0) begin a new column.
  auto breaks = [&] { return count > 0 && height > 0 && count % height == 0; };
  for (const std::unique_ptr<CFileTree>& sub : m_subFolders) {
    auto popup = menu ? std::make_unique<SFileMenu>() : nullptr;
    // The sub-folder takes its ids from the same `next` before this folder's files do, so ids run
    // depth first. Without a menu the walk still hands out ids and fills the maps.
    sub->BuildMenuColumns(popup.get(), selectedPath, 0, next, last);
    if (menu) {
      SFileMenuItem item;
      item.text = sub->m_root.GetName();
      item.newColumn = breaks();
      if (insertBefore) {
        UINT found = 0;
        int position = -1;
        FindMenuItemByText(*menu, item.text, found, position);
        // A popup that already has this name is left alone, and the new submenu goes in before the
        // placeholder.
        if (position >= 0 && found != UINT(-1)) {
          // The fixed command of that name becomes the submenu's first
          // entry.
          SFileMenuItem old;
          old.text = defaultText;
          old.id = found;
          // Both go in at the front, so the later one leads: the command, an empty item, then the
          // folder's entries.
          popup->items.insert(popup->items.begin(), SFileMenuItem());
          popup->items.insert(popup->items.begin(), std::move(old));
          item.popup = std::move(popup);
          menu->items.insert(menu->items.begin() + position, std::move(item));
          menu->items.erase(menu->items.begin() + position + 1);
        } else {
          item.popup = std::move(popup);
          InsertBefore(*menu, insertBefore, std::move(item));
        }
      } else {
        item.popup = std::move(popup);
        menu->items.push_back(std::move(item));
      }
    }
    ++count;
  }
  for (const CFileSpec& file : m_files) {
    const bool newColumn = breaks();
    ++count;
    // The range includes `last`. Files beyond it get neither an id nor an item, while count goes
    // on.
    if (next > last) continue;
    if (menu) {
      SFileMenuItem item;
      item.text = file.GetName();
      item.id = next;
      item.checked = !selectedPath.IsEmpty() && selectedPath == file.GetFullPath();
      item.newColumn = newColumn;
      if (insertBefore) InsertBefore(*menu, insertBefore, std::move(item));
      else menu->items.push_back(std::move(item));
    }
    CommandMap()[next] = file;
    // A path listed twice keeps the later id here; both ids still lead to the file through
    // CommandMap.
    PathMap()[Lower(file.GetFullPath())] = next;
    ++next;
  }
  // The placeholder marks the spot for the insertions above, so it can go only now. A menu once
  // filled no longer has it, and FillMenu then returns false.
  if (menu && insertBefore) {
    const int at = PositionOf(*menu, insertBefore);
    if (at >= 0) menu->items.erase(menu->items.begin() + at);
  }
}

void CFileTree::ForgetCommands(UINT first, UINT last) {
  auto& commands = CommandMap();
  // Both ends count, and `first` must not be above `last`. CommandMap is ordered by id and loses
  // the range at once; PathMap is ordered by path and has to be walked.
  commands.erase(commands.lower_bound(first), commands.upper_bound(last));
  auto& paths = PathMap();
  for (auto it = paths.begin(); it != paths.end();)
    it = it->second >= first && it->second <= last ? paths.erase(it) : std::next(it);
}

bool CFileTree::FillMenu(SFileMenu& menu, UINT placeholder, UINT first, UINT last) {
  // Checked before anything is forgotten, so a menu without the placeholder leaves the ids of the
  // range working.
  if (placeholder == 0 || !menu.HasCommand(placeholder)) return false;
  // Ids from an earlier fill go first, or a now shorter list would leave old ids pointing at files
  // no longer in the menu.
  ForgetCommands(first, last);
  if (PositionOf(menu, placeholder) >= 0) {
    UINT next = first;
    BuildMenuColumns(&menu, CString(), placeholder, next, last);
    return true;
  }
  for (SFileMenuItem& item : menu.items)
    if (item.popup && FillMenu(*item.popup, placeholder, first, last)) return true;
  return false;
}

bool GetFileForCommand(UINT id, CFileSpec& file) {
  auto it = CommandMap().find(id);
  if (it == CommandMap().end()) return false;
  file = it->second;
  return true;
}

int FindFileCommandId(const CString& path) {
  auto it = PathMap().find(Lower(path));
  return it == PathMap().end() ? -1 : int(it->second);
}

// ---- the global trees --------------------------------------------------------------------------

namespace {

constexpr size_t kKinds = size_t(EContentTree::kCount);

// Kept to the end of the process: the global trees leave it when they go.
std::array<std::vector<CommonFileBaseTree*>, kKinds>& Listeners() {
  static auto* lists = new std::array<std::vector<CommonFileBaseTree*>, kKinds>;
  return *lists;
}

std::unique_ptr<CFileLocation> LocationOf(EContentTree kind) {
  switch (kind) {
    case EContentTree::kComponents: return std::make_unique<CComponentsLocation>();
    case EContentTree::kHtmlTemplates: return std::make_unique<CHTMLTemplateLocation>();
    case EContentTree::kMovieTemplates: return std::make_unique<CMovieTemplateLocation>();
    case EContentTree::kProjectTemplates: return std::make_unique<CProjectTemplateLocation>();
    case EContentTree::kLayouts: return std::make_unique<CLayoutLocation>();
    case EContentTree::kEffects: return std::make_unique<CEffectsLocation>();
    case EContentTree::kFilters: return std::make_unique<CFiltersLocation>();
    // Kinds without a location, such as the samples, give null, so callers test the result.
    default: return nullptr;
  }
}

CString WithSlash(CString folder) {
  if (!folder.IsEmpty() && folder.Right(1) != CString(u"/")) folder += u'/';
  return folder;
}

}  // namespace

CommonFileBaseTree::CommonFileBaseTree(EContentTree kind) : CFileTree(GetContentTreeExtension(kind)), m_kind(kind) {}

CommonFileBaseTree::~CommonFileBaseTree() {
  // Only the list of the tree's own kind is cleaned, so a tree registered for another kind has to
  // be taken out by hand before it goes.
  std::vector<CommonFileBaseTree*>& list = Listeners()[size_t(m_kind)];
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::unique_ptr<CFileTree> CommonFileBaseTree::CreateSubTree() const {
  return std::make_unique<CommonFileBaseTree>(m_kind);
}

// These match the GetExtension values of the locations and have to change together with them; the
// default serves components, movie templates and samples.
CString GetContentTreeExtension(EContentTree kind) {
  switch (kind) {
    case EContentTree::kHtmlTemplates: return CString(u".qhtml");
    case EContentTree::kProjectTemplates: return CString(u".qpj");
    case EContentTree::kLayouts: return CString(u".lyt");
    case EContentTree::kEffects: return CString(u".qfx");
    case EContentTree::kFilters: return CString(u".qft");
    default: return CString(u".qmv");
  }
}

CommonFileBaseTree& GetContentTree(EContentTree kind) {
  static std::array<std::unique_ptr<CommonFileBaseTree>, kKinds> trees;
  std::unique_ptr<CommonFileBaseTree>& tree = trees[size_t(kind)];
  if (!tree) tree = std::make_unique<CommonFileBaseTree>(kind);
  return *tree;
}

CString GetContentTreeBuiltInFolder(EContentTree kind) {
  std::unique_ptr<CFileLocation> location = LocationOf(kind);
  return location ? WithSlash(location->GetBuiltInFolder()) : CString();
}

CString GetContentTreeActiveFolder(EContentTree kind) {
  if (kind == EContentTree::kSamples) {
    // The samples installed with the program (beside it or in its data).
    const CString installed = FindInstalledDataFolder(LoadString(8153));
    if (!installed.IsEmpty()) return WithSlash(installed);
    return CFileSpec(CFileSpec::kProgramFolder).GetDriveAndPath() + LoadString(8153) + u"/";
  }
  // A new location each time reads the settings afresh, so a changed folder shows up on the next
  // call.
  std::unique_ptr<CFileLocation> location = LocationOf(kind);
  return location ? location->GetActiveFolder() : CString();
}

bool LoadContentTree(EContentTree kind, const CFileSpec& folder) {
  CommonFileBaseTree& tree = GetContentTree(kind);
  const bool loaded = tree.ScanIfEmpty(folder);
  const CString builtIn = GetContentTreeBuiltInFolder(kind);
  // The built-in folder is added after `folder` unless the two are the same, which would list each
  // file twice. It ends in '/', so `folder` has to end in one too to be seen as the same.
  if (loaded && !builtIn.IsEmpty() && CompareFolded(builtIn, folder.GetFullPath()) != 0) {
    CFileSpec b;
    b.SetFolderPath(builtIn);
    tree.Scan(b, true, true);
  }
  if (loaded) NotifyContentTreeListeners(kind);
  return loaded;
}

void ReloadContentTree(EContentTree kind) {
  GetContentTree(kind).Clear();
  CFileSpec folder;
  folder.SetFolderPath(GetContentTreeActiveFolder(kind));
  LoadContentTree(kind, folder);
}

void ReloadContentTreeFrom(EContentTree kind, const CString& path) {
  GetContentTree(kind).Clear();
  LoadContentTree(kind, CFileSpec(path));
}

bool LoadContentTreeIfEmpty(EContentTree kind) {
  CFileSpec folder;
  folder.SetFolderPath(GetContentTreeActiveFolder(kind));
  return LoadContentTree(kind, folder);
}

void RegisterContentTreeListener(EContentTree kind, CommonFileBaseTree* tree, bool stay) {
  // The global tree is the source of the news and never a listener. `stay` adds or removes; adding
  // twice has no effect. The list holds plain pointers and owns nothing.
  if (!tree || tree == &GetContentTree(kind)) return;
  std::vector<CommonFileBaseTree*>& list = Listeners()[size_t(kind)];
  auto it = std::find(list.begin(), list.end(), tree);
  if (it != list.end()) {
    if (!stay) list.erase(it);
  } else if (stay) {
    list.push_back(tree);
  }
}

void NotifyContentTreeListeners(EContentTree kind) {
  // A listener may leave the list while it hears.
  const std::vector<CommonFileBaseTree*> list = Listeners()[size_t(kind)];
  for (CommonFileBaseTree* tree : list)
    if (tree != &GetContentTree(kind)) tree->OnTreeReloaded();
}

// ---- tree controls -----------------------------------------------------------------------------

SFileTreeFill CFileTree::BuildTreeItems(bool atRoot, int flags, bool withImages,
                                        const std::vector<CString>& filter) const {
  SFileTreeFill fill;
  const bool expanded = (flags & kTreeExpanded) != 0;
  if ((flags & kTreeParentRecord) && !(m_subFolders.empty() && (flags & kTreeNoLeafFolders))) {
    fill.parentRecord = true;
    fill.parentImage = withImages && expanded ? 1 : 0;
  }
  if ((flags & kTreeNoneItem) && atRoot) {
    SFileTreeItem none;
    none.text = LoadString(7545);
    none.bold = true;
    none.expanded = expanded;
    none.selected = true;
    none.image = withImages && expanded ? 1 : 0;
    fill.items.push_back(std::move(none));
  }
  for (size_t i = 0; i < m_subFolders.size(); ++i) {
    const std::unique_ptr<CFileTree>& sub = m_subFolders[i];
    const CString name = GetSubFolderName(int(i));
    // The filter works on the top level only, by exact name; an empty one lets everything through.
    if (atRoot && !filter.empty() && std::find(filter.begin(), filter.end(), name) == filter.end()) continue;
    if ((flags & kTreeNoLeafFolders) && sub->m_subFolders.empty()) continue;
    if ((flags & kTreeNoFolderWithFiles) && !sub->m_files.empty()) continue;
    SFileTreeItem item;
    item.text = name;
    item.image = withImages && expanded ? 1 : 0;
    item.bold = !(flags & kTreeNoFiles);
    item.expanded = expanded;
    // Points into this tree, so the item must not be used after the tree goes or is cleared.
    item.folder = sub.get();
    // The none item, the parent record and the root-files rule concern the top only and are not
    // passed down; neither is the filter.
    const int inner = flags & (kTreeExpanded | kTreeNoFiles | kTreeNoLeafFolders | kTreeNoFolderWithFiles);
    item.children = sub->BuildTreeItems(false, inner, withImages).items;
    fill.items.push_back(std::move(item));
  }
  if (!(flags & kTreeNoFiles) && !((flags & kTreeNoRootFiles) && atRoot)) {
    for (const CFileSpec& file : m_files) {
      SFileTreeItem item;
      item.text = file.GetName();
      item.image = withImages ? -1 : 0;
      item.expanded = expanded;
      item.path = file.GetFullPath();
      fill.items.push_back(std::move(item));
    }
  }
  return fill;
}

namespace {
void CollectFiles(const CFileTree& tree, std::vector<const CFileSpec*>& out) {
  // Sub-folders come before the folder's own files; this order defines the sample index.
  for (const std::unique_ptr<CFileTree>& sub : tree.GetSubFolders()) CollectFiles(*sub, out);
  for (const CFileSpec& file : tree.GetFiles()) out.push_back(&file);
}
std::vector<const CFileSpec*> SampleEntries() {
  // The pointers returned lead into the global tree and hold only until it is cleared or loaded
  // again.
  LoadContentTreeIfEmpty(EContentTree::kSamples);
  std::vector<const CFileSpec*> files;
  CollectFiles(GetContentTree(EContentTree::kSamples), files);
  return files;
}
}  // namespace

// A count of the sample files, not a handle: GetSampleFilePath takes 0 up to one less.
int GetSampleTreeRoot() { return int(SampleEntries().size()); }

bool GetSampleFilePath(int index, CFileSpec& file) {
  const std::vector<const CFileSpec*> files = SampleEntries();
  if (index < 0 || size_t(index) >= files.size()) return false;
  file = *files[size_t(index)];
  return true;
}
