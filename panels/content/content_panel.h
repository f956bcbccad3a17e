// CContentPage: the docked "Content" panel. Its tree shows the movie's
// library (Library mode) or what the movie itself holds (Movie mode),
// sorted into fixed groups (Scenes, Movie Clips ... Video Resources), each
// item with its kind's icon (or its own picture with thumbnails on); the
// tree draws only the rows in view. Buttons above the tree switch the mode,
// import into the library or onto the stage, reload, delete and open the
// selected item's properties; "Add Link to Stage" (library) or "Add Copy to
// Stage" (movie) below it places the selection in the middle of the stage.
// Ctrl and Shift clicks select several items, which delete, copy and place
// together; colours, gradients, stroke styles, images or sounds of one kind
// open together in one editor, and symbols' Object Attributes edits them
// all. Dragging an item onto a drop site (the stage, the outline)
// places an instance there. Its context menu offers the same commands; an
// item is renamed in place (F2, or a second click on the selected label),
// and the instances that name it follow.
#pragma once

#include <functional>

#include <vector>

#include "model/dorvo_obj.h"  // CDeletedObjectsWatch
#include "panels/content/content_tree_model.h"
#include "panels/trees/tree_images.h"
#include "panels/trees/tree_menus.h"
#include "platform/types.h"
#include "properties/movie_panel.h"

class CString;
class CSymbolObj;
class CXTree;
class wxBitmap;
class wxKeyEvent;
class wxWindow;
class wxMouseEvent;
class wxMouseCaptureLostEvent;
class wxButton;
class wxToggleButton;

class CContentPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CContentPage, CMoviePanel, "CContentPage")

 public:
  static constexpr int kTreeId = 12340;
  // The buttons.
  enum : int {
    kAddToStageId = 1375, kDeleteId = 1376, kImportToLibraryId = 1378, kImportToStageId = 1379,
    kPropertiesId = 1380, kReloadId = 1381, kLibraryModeId = 1384, kMovieModeId = 1385
  };
  // "Remove Authoring" of the context menu (the frame runs it).
  static constexpr UINT kRemoveAuthoringCommand = 33347;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  CXTree* GetTree() const;
  const ContentTreeModel& GetModel() const { return m_model; }
  // Library mode (true) or movie mode; each change fills the tree again.
  bool IsLibraryMode() const { return m_options.libraryMode; }
  void SetLibraryMode(bool library);
  // Opens or closes a group's row (by its group number).
  void ExpandGroup(int group, bool expand);
  // The selected items, in the tree's order.
  std::vector<CDorvoObj*> GetSelectedItems() const;
  void SelectItems(const std::vector<CDorvoObj*>& items);
  wxButton* GetButton(int id) const;
  // What the buttons do.
  void AddSelectionToStage();
  void DeleteSelection();
  void ReloadSelection();
  void EditSelectionProperties();
  // The tree row of a library item (-1 when not shown).
  int FindItem(const CDorvoObj* object) const { return m_model.Find(object); }
  CDorvoObj* ObjectOf(int row) const;
  // Whether the item has instances to place on the stage (a symbol, an
  // image, a sound or a video).
  static bool CanPlace(const CDorvoObj* item);
  // The first item the tree shows selected (the one its menu and keys act
  // on).
  CDorvoObj* GetSelectedItem() const { return m_selection.empty() ? nullptr : m_selection.front(); }
  // Asks the name under which "Duplicate..." copies an item (the program
  // installs the Add to Library dialog); false on Cancel.
  static void SetLibraryNameAsker(std::function<bool(wxWindow* parent, CString& name)> ask);
  // Asks the new name of an item for "Rename..." (the program installs the
  // Rename dialog); false on Cancel. Without one the name is edited in
  // place.
  static void SetRenameAsker(std::function<bool(wxWindow* parent, CString& name)> ask);
  // Runs a command of the tree's menu on an item (as the menu does).
  void RunCommand(CDorvoObj* item, UINT command);
  // "Author Component" (the first symbol) and "Object Attributes..." (all
  // of them together) of the selected symbols: the program installs what
  // opens the Author Component panel and the attributes dialog. Asked with
  // no symbol, it answers whether the command may run at all (component
  // authoring allowed).
  using SymbolCommand = std::function<bool(UINT command, const std::vector<CSymbolObj*>& symbols, wxWindow* parent)>;
  static void SetSymbolCommandHandler(SymbolCommand run);
  // What the menu shows for a right click on `clickedRow` (-1: away from
  // the rows), with the selection as it is.
  tree_menu::ContentMenuState MenuState(int clickedRow) const;
  bool CanDeleteSelection() const;
  // Whether these items may be deleted together: the library's items, or
  // in movie mode its objects, scripts and effects that are not read-only.
  bool CanDelete(const std::vector<CDorvoObj*>& items) const;
  bool CanEditProperties() const;
  bool CanAddToStage() const;
  // The first selected item is content read from a file.
  bool CanReload() const;

  // What the tree's clicks, keys, renames and drags do.
  void SelectRow(int row, int modifiers = 0);
  void ExpandRow(int row, bool expand);
  bool CanRenameRow(int row) const;
  void RenameRow(int row, const CString& name);
  // Opens the item's properties where it has a dialog; false where not.
  bool OpenRow(int row);
  bool BeginDrag(int row);
  // A press let go without a drag on one of several selected items
  // chooses it alone.
  void PressReleased(int row);
  void ShowMenu(int row, const wxPoint& screen);
  // Expand All, Collapse All and their "Except" forms (the menu's first
  // items): every group opens or closes; `keepRow`, a group row, gets the
  // opposite (-1: none). Closing deselects every item.
  static constexpr UINT kCollapseAllCommand = 33681, kExpandAllCommand = 33739, kCollapseAllExceptCommand = 33682,
                        kExpandAllExceptCommand = 33740;
  void ExpandCollapseAll(bool expand, int keepRow = -1);
  // In library mode, beside Add Link to Stage: the items placed as copies
  // of their own, not linked to the library (one undo entry).
  static constexpr UINT kAddCopyToStageCommand = 33067;
  void AddSelectionCopiesToStage();
  bool TreeKey(const wxKeyEvent& key);
  void PrepareRows(int first, int last);
  const wxBitmap* RowImage(int row);

 private:
  void OnDragMotion(wxMouseEvent& e);
  void OnDragUp(wxMouseEvent& e);
  void OnDragCaptureLost(wxMouseCaptureLostEvent& e);
  void EndDrag();
  void ShowButtons();
  void ShowImportMenu(bool toLibrary);
  static std::function<bool(wxWindow*, CString&)> s_askLibraryName;
  static std::function<bool(wxWindow*, CString&)> s_askRename;
  static SymbolCommand s_symbolCommand;

  CXTree* m_pTree = nullptr;
  ContentTreeModel m_model;
  ContentTreeOptions m_options;
  TreeExpansionState m_expansion;
  CObjectImages m_images;
  std::vector<CDorvoObj*> m_selection;
  // The library items a drag carries (the selection when it was pressed
  // on a selected item).
  std::vector<CDorvoObj*> m_dragSet;
  const CDorvoObj* m_pressedInSelection = nullptr;
  int m_anchor = -1;
  wxToggleButton* m_pMode[2] = {nullptr, nullptr};
  wxButton* m_pButtons[7] = {};
  CDorvoObj* m_pDragged = nullptr;
  // Objects about to be freed leave the rows, the selection and a drag
  // before they go.
  void ReleaseDeletedObjects();
  CDeletedObjectsWatch m_deletedWatch{[this] { ReleaseDeletedObjects(); }};
};
