// Content file trees: the picture of a scanned content folder (its files of
// one extension and its sub-folders that hold some, recursively, sorted),
// one process-wide tree per kind of content merged from the user's folder
// and the folder installed with the program, the trees that want to hear
// when a global tree was reloaded, and the menus built from a tree: each
// file a command, each sub-folder a submenu, long lists in columns. Two
// process-wide maps turn a menu's command back into its file.
#pragma once

#include <memory>
#include <vector>

#include "files/file_spec.h"
#include "platform/types.h"

// A menu as the trees build it; the user interface turns it into its own.
struct SFileMenu;
struct SFileMenuItem {
  CString text;
  UINT id = 0;  // 0 with no popup: a separator
  bool checked = false;
  bool newColumn = false;  // starts a new column
  std::unique_ptr<SFileMenu> popup;
  bool IsSeparator() const { return id == 0 && !popup; }
};
struct SFileMenu {
  std::vector<SFileMenuItem> items;
  // Appends a command (or, with id 0, a separator).
  void Add(const CString& text, UINT id);
  // Whether the menu or one of its submenus holds the command.
  bool HasCommand(UINT id) const;
};

// The items a tree puts into a tree control, as the user interface inserts
// them: each folder item carries its sub-folder's tree, each file item its
// full path; "None" carries nothing.
class CFileTree;
struct SFileTreeItem {
  CString text;
  bool bold = false;
  bool expanded = false;
  bool selected = false;       // the control selects this item
  int image = 0;               // -1: the control's own image for the file
  const CFileTree* folder = nullptr;  // a folder item's tree
  CString path;                // a file item's full path
  bool HasRecord() const { return folder || !path.IsEmpty(); }
  std::vector<SFileTreeItem> children;
};
struct SFileTreeFill {
  // The parent item gets this tree itself as its record (and the image).
  bool parentRecord = false;
  int parentImage = 0;
  std::vector<SFileTreeItem> items;
};

class CFileTree {
 public:
  // How a tree fills a tree control.
  enum TreeFlags : int {
    kTreeNoneItem = 0x01,       // at the root: a bold, selected "None" first
    kTreeNoRootFiles = 0x02,    // at the root: no file items
    kTreeExpanded = 0x04,       // folders expanded (image 1 with images)
    kTreeNoFiles = 0x08,        // no file items anywhere; folders not bold
    kTreeParentRecord = 0x10,   // the parent item stands for this tree
    kTreeNoLeafFolders = 0x20,  // leave out folders without folders of their own
    kTreeNoFolderWithFiles = 0x40,  // leave out folders that hold files directly
  };

  explicit CFileTree(const CString& extension = CString()) : m_extension(extension) {}
  virtual ~CFileTree() { Clear(); }
  CFileTree(const CFileTree&) = delete;
  CFileTree& operator=(const CFileTree&) = delete;

  // The extension of the files listed (".qfx"); empty matches files
  // without one.
  virtual CString GetExtension() const { return m_extension; }
  virtual std::unique_ptr<CFileTree> CreateSubTree() const { return std::make_unique<CFileTree>(m_extension); }

  // Fills the tree from the folder: files of the extension (ignoring case)
  // and, when `recursive`, the sub-folders that hold such a file at some
  // depth; without `append` the tree is emptied first. A folder that cannot
  // be listed leaves nothing.
  void Scan(const CFileSpec& folder, bool recursive, bool append);
  // Scans (recursively) only an empty tree; true when it did.
  bool ScanIfEmpty(const CFileSpec& folder);
  void Clear();
  bool IsEmpty() const { return m_subFolders.empty() && m_files.empty(); }

  int GetFileCount() const { return int(m_files.size()); }
  // The name part of a file, or of a sub-folder's root; empty outside.
  CString GetFileName(int index) const;
  CString GetSubFolderName(int index) const;
  const CFileSpec& GetRoot() const { return m_root; }
  const std::vector<CFileSpec>& GetFiles() const { return m_files; }
  const std::vector<std::unique_ptr<CFileTree>>& GetSubFolders() const { return m_subFolders; }

  // ---- menus ----
  // Adds the sub-folders (as submenus) and files (as commands from `next`
  // up to `last`; files beyond are left out) to `menu`, before the item of
  // command `insertBefore` (which goes at the end) or at the end when 0, and
  // records the commands in the maps. Without a menu only the maps fill.
  // The file whose full path equals `selectedPath` is checked.
  void BuildMenuColumns(SFileMenu* menu, const CString& selectedPath, UINT insertBefore, UINT& next, UINT last);
  // Replaces the placeholder command, wherever it is in the menu, by the
  // tree, with the commands first..last (their old map entries go first);
  // false when the placeholder is 0 or not in the menu.
  bool FillMenu(SFileMenu& menu, UINT placeholder, UINT first, UINT last);
  // Forgets every file the commands `first`..`last` stood for, so that a
  // menu built again from a tree with fewer files leaves no old command
  // answering for a file no longer listed.
  static void ForgetCommands(UINT first, UINT last);

  // ---- tree controls ----
  // The items under a parent item (`atRoot`: the control's root), with the
  // flags above; `withImages` when the control's items carry images. At the
  // root, a non-empty filter keeps only the top-level folders it names
  // (exactly); deeper folders are not filtered.
  SFileTreeFill BuildTreeItems(bool atRoot, int flags, bool withImages,
                               const std::vector<CString>& filter = {}) const;

 private:
  CString m_extension;
  CFileSpec m_root;
  std::vector<std::unique_ptr<CFileTree>> m_subFolders;
  std::vector<CFileSpec> m_files;
};

// The rows and columns of one menu level of `count` items: items whose
// index is above 0 and a multiple of the answer start a new column.
int FileMenuColumnHeight(int count);
// The first top-level item whose text without '&' equals `text` ignoring
// case: its command (UINT(-1) for a submenu) and position; 0 and -1 when
// there is none.
UINT FindMenuItemByText(const SFileMenu& menu, const CString& text, UINT& id, int& position);
// The file of a menu command; false when no menu holds the command.
bool GetFileForCommand(UINT id, CFileSpec& file);
// The command of a file (the path compared ignoring case); -1 when none.
int FindFileCommandId(const CString& path);

// The kinds of content with a process-wide tree.
enum class EContentTree { kComponents, kHtmlTemplates, kMovieTemplates, kProjectTemplates, kLayouts, kEffects,
                          kFilters, kSamples, kCount };

// A tree that hears when the global tree of its kind was reloaded; it
// leaves the kind's list when it is destroyed.
class CommonFileBaseTree : public CFileTree {
 public:
  explicit CommonFileBaseTree(EContentTree kind);
  ~CommonFileBaseTree() override;
  std::unique_ptr<CFileTree> CreateSubTree() const override;
  EContentTree GetKind() const { return m_kind; }
  virtual void OnTreeReloaded() {}

 private:
  EContentTree m_kind;
};

CommonFileBaseTree& GetContentTree(EContentTree kind);
// The kind's extension and the folder the program installs for it (ending
// with '/'; empty for samples).
CString GetContentTreeExtension(EContentTree kind);
CString GetContentTreeBuiltInFolder(EContentTree kind);
// The folder the kind is read from now.
CString GetContentTreeActiveFolder(EContentTree kind);
// Loads an empty global tree from the folder and merges the built-in
// folder; the listeners hear of it. True when it loaded now.
bool LoadContentTree(EContentTree kind, const CFileSpec& folder);
// Empties the tree and loads it from the kind's active folder, or from a
// given path.
void ReloadContentTree(EContentTree kind);
void ReloadContentTreeFrom(EContentTree kind, const CString& path);
// Loads from the active folder only when the tree is empty.
bool LoadContentTreeIfEmpty(EContentTree kind);
// The samples tree's entries by index, as the start page's links name
// them: every file, sub-folders first (recursively), then the folder's own
// files, as the samples menu lists them. The count loads an empty tree
// first; an index outside 0..count-1 has no file.
int GetSampleTreeRoot();
bool GetSampleFilePath(int index, CFileSpec& file);
// Adds (`stay`) or removes a listener; the global tree itself never joins.
void RegisterContentTreeListener(EContentTree kind, CommonFileBaseTree* tree, bool stay);
void NotifyContentTreeListeners(EContentTree kind);

// The layouts' own members, as the layout preferences and menus use them.
inline void ReloadLayoutsTree() { ReloadContentTree(EContentTree::kLayouts); }
inline void ReloadLayoutsTreeFrom(const CString& path) { ReloadContentTreeFrom(EContentTree::kLayouts, path); }
inline bool ScanLayoutsFolders() { return LoadContentTreeIfEmpty(EContentTree::kLayouts); }
inline bool FillLayoutMenu(SFileMenu& menu, UINT placeholder, UINT first, UINT last) {
  return GetContentTree(EContentTree::kLayouts).FillMenu(menu, placeholder, first, last);
}
inline void ReloadHtmlTemplatesTree() { ReloadContentTree(EContentTree::kHtmlTemplates); }
inline bool FillHtmlTemplateMenu(SFileMenu& menu, UINT placeholder, UINT first, UINT last) {
  return GetContentTree(EContentTree::kHtmlTemplates).FillMenu(menu, placeholder, first, last);
}
