// CComponentsPage: the docked "Components" panel, the browser of the
// component files (movie files) found in the user's components folder and
// in the one installed with the program. The tree lists their folders and
// files; selecting a file shows its thumbnail (the ".png" beside it) below
// the tree; a double-click, or "Add Component to Stage" in the context
// menu, places the component at the centre of the active movie's stage.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <wx/timer.h>

#include "components/ui/components_tree.h"
#include "platform/cstring.h"
#include "properties/movie_panel.h"

class CDorvoDoc;
class CSymbolObj;
class wxMenu;
class CXSplitPanes;
class CBrowserPreview;
class wxTreeCtrl;
class wxTreeEvent;
class wxTreeItemId;

class CComponentsPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CComponentsPage, CMoviePanel, "CComponentsPage")

 public:
  static constexpr int kTreeId = 1357;
  static constexpr int kPreviewId = 1352;
  static constexpr int kSplitterId = 1353;
  // Context menu commands.
  static constexpr int kCollapseAll = 33681;
  static constexpr int kExpandAll = 33739;
  static constexpr int kCollapseAllSubitems = 33683;
  static constexpr int kExpandAllSubitems = 33741;
  static constexpr int kCollapseAllExcept = 33682;
  static constexpr int kExpandAllExcept = 33740;
  static constexpr int kAddToStage = 33031;
  static constexpr int kAddToComponentTool = 34050;
  static constexpr int kReload = 33825;

  CComponentsPage();
  ~CComponentsPage() override;

  void OnCreatePanel() override;
  void RefreshPanel() override;
  // The sizer lays the controls out.
  bool CanArrange() override { return false; }

  // Scans the folders again and fills the tree; the loaded components are
  // loaded again when next used.
  void Reload();
  wxTreeCtrl* GetTree() const { return m_pTree; }
  CBrowserPreview* GetPreview() const { return m_pPreview; }
  // The file of a tree item; empty for a folder.
  CString GetItemPath(const wxTreeItemId& item) const;
  // The tree item of a file, or an invalid item.
  wxTreeItemId FindItem(const CString& path) const;
  // The component movie of a file, loaded on first use (null when it does
  // not load; the next request tries again).
  CDorvoDoc* GetComponentDocument(const CString& path);
  // Places the file's component at the centre of the active movie's stage;
  // null when there is no movie or the component does not load.
  CSymbolObj* AddToStage(const CString& path);
  // Makes the file the Component Tool's active component (it joins the
  // tool's list); false without a stage tool or when it does not load.
  bool AddToComponentTool(const CString& path);
  // The context menu's commands on the item clicked (an invalid item: the
  // empty space below the items). The "Except" commands need a folder, the
  // placing ones a file.
  bool IsTreeCommandEnabled(int command, const wxTreeItemId& item);
  void RunTreeCommand(int command, const wxTreeItemId& item);
  // Whether the preview shows the file's thumbnail.
  bool PreviewShowsThumbnail() const { return m_shown == components_tree::EPreview::kThumbnail; }
  // What the preview shows.
  components_tree::EPreview GetPreviewKind() const { return m_shown; }
  // How the tree's menu is answered: the user's choice in the popup, or
  // (tests) this function's; the menu's ids are the commands' toolkit ids
  // (WxIdFromCommand).
  std::function<int(wxMenu&)> chooseFromMenu;

 private:
  void Fill();
  void ShowPreview(const wxTreeItemId& item);
  void OnActivated(wxTreeEvent& e);
  void OnSelChanged(wxTreeEvent& e);
  // The item a right click at `screen` is on (none beside or below the
  // items), and the menu for it.
  wxTreeItemId MenuItemAt(const wxPoint& screen) const;
  void ShowTreeMenu(const wxTreeItemId& item);

  CXSplitPanes* m_pSplitter = nullptr;
  wxTreeCtrl* m_pTree = nullptr;
  CBrowserPreview* m_pPreview = nullptr;
  components_tree::EPreview m_shown = components_tree::EPreview::kNothing;
  // A preview movie plays only while the panel is seen.
  wxTimer m_showingTimer;
  double m_splitPosition = 0.9;
  // The item of a menu the tree asked for, until the click's place is known.
  wxTreeItemId m_menuItem;
  bool m_menuPending = false;
  std::map<CString, std::unique_ptr<CDorvoDoc>> m_loaded;
};
