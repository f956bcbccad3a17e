// COutlinePage: the outline tree of the movie (scenes and the objects in
// them) under a row of buttons: Insert, Delete, Up, Down, and over the
// tree's flag columns the buttons that toggle a flag for the whole
// timeline. It is filled again from the document at each refresh and keeps
// only its expansion state (by item texts); its tree measures and draws
// only the rows in view. A click selects the object (Ctrl toggles, Shift
// extends), a label edit renames it, a drag of an item onto a sibling
// moves it there; each edit is one undo entry. Unnamed objects show in
// italics, objects left out of the movie struck out, objects outside the
// timeline being edited in grey, the object being authored as a component
// in the author-component colour; each row shows its object's icon (or,
// with thumbnails on, its own picture) before the label; three cells at
// each object's row end show and toggle its show/hide, lock and
// outline-view flags, and tell what they do when the pointer rests on them,
// as a label cut off by the window's edge shows whole. Its context menu and
// editing keys run the document's edit and arrange commands on the clicked
// object.
#pragma once

#include <functional>
#include <tuple>

#include "model/dorvo_obj.h"  // CDeletedObjectsWatch
#include "panels/trees/object_tree_model.h"
#include "panels/trees/tree_ctrl.h"
#include "panels/trees/tree_images.h"
#include "platform/document_activity.h"
#include "properties/movie_panel.h"

// How the outline draws a model item.
XTreeRow OutlineRowOf(const TreeItem& item);

class CSceneObj;
class CSymbolObj;
class CSceneTree;
class CMenuButton;
class CXFlatButton;
class wxKeyEvent;
class wxWindow;

class COutlinePage : public CMoviePanel, public DocumentActivityObserver {
  DECLARE_DYNAMIC_INLINE(COutlinePage, CMoviePanel, "COutlinePage")

 public:
  // Another object being authored shows in its colour at once.
  void OnAuthoringTargetChanged() override { RefreshPanel(); }
  static constexpr int kTreeId = 12330;
  // The buttons above the tree: Insert (a menu of what to add), Delete, Up
  // and Down (the stacking order), and over the flag columns Show/hide,
  // Lock/unlock and Outline view for every object of the timeline.
  enum : int { kInsertId = 2023, kDeleteId = 1472, kUpId = 1836, kDownId = 1837, kHiddenId = 752, kLockedId = 634,
               kOutlineId = 661 };
  CXFlatButton* GetButton(int id) const;
  void PressButton(int id);
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  CXTree* GetTree() const;
  const ObjectTreeModel& GetModel() const { return m_model; }
  // The tree row of an object (-1 when not shown).
  int FindItem(const CDorvoObj* object) const { return m_model.Find(object); }
  CDorvoObj* ObjectOf(int row) const;
  // The picture before a row's label (its object's icon or thumbnail),
  // made for the rows about to be drawn.
  void PrepareRows(int first, int last);
  const wxBitmap* RowImage(int row);
  const CObjectImages& GetImages() const { return m_images; }

  // What the tree's clicks, keys, renames and drags do.
  // A click on a row: selects its object (Ctrl toggles it); with Shift
  // every sibling from the anchor to it, in place of the selection (with
  // Ctrl added to it).
  void SelectRow(int row, int modifiers);
  void ExtendSelectionTo(CDorvoObj* object, bool add);
  void ExpandRow(int row, bool expand);
  void RenameRow(int row, const CString& name);
  void DropRow(int from, int to);
  // A drag of the selection over a row (-1: below the last one): the
  // selected siblings move there step by step, the first step recording
  // the one undo entry "Reordering with " and their parent's name; below
  // the last row the first selected object goes to the end of its list.
  bool DragSelectionOver(int over);
  // The drag is held beyond the tree's top (-1) or bottom (+1): the
  // selected siblings go one place that way, in the drag's one undo entry.
  bool DragSelectionStep(int direction);
  // The selected objects `steps` places on in their list (negative: toward
  // its start, the top row); one undo entry "Reordering with " and their
  // parent's name. Ctrl+Up and Ctrl+Down.
  bool MoveSelectionInStack(int steps);
  void EndSelectionDrag() { m_reorderPending = false; m_dragParent = nullptr; }
  // A plain press on one of several selected objects keeps them selected
  // (they may be dragged); let go without a drag, it is chosen alone.
  void PressReleased(int row);
  // Show/hide (0), lock (1) or outline view (2) of the row's object.
  void ToggleRowFlag(int row, int flag, int modifiers = 0);
  // A double click on a flag cell leaves the flag as it was, without the
  // two undo entries, and opens the object's attributes; where the first
  // click changed no flag of the row, it is a double click on the row.
  void FlagDoubleClick(int row, int flag);
  // A double click on an object's row (the tree has opened or closed it
  // already): the object is selected when it is not, and the panel that
  // edits the selection comes up: the effect settings for an effect, the
  // script panel for an event, else the Object panel.
  void RowDoubleClick(int row);
  static constexpr UINT kObjectAttributesCommand = 33336;
  // Ends the text the stage's text tool is typing into (the program
  // installs it), so that the menu's commands act on the finished text.
  static void SetTextEditEnder(std::function<void()> end);
  // Makes the tree take what other windows of the program drag by the
  // toolkit's drag and drop (the components browser's components): the
  // program installs it, and the panel runs it on its tree once the tree
  // is made (at once for a tree made already).
  using TreeDropInstaller = std::function<void(COutlinePage& page, wxWindow& tree)>;
  static void SetTreeDropInstaller(TreeDropInstaller install);
  void ShowMenu(int row, const wxPoint& screen);
  // The menu a right click on a row shows: the object's; away from the
  // rows the movie's, whatever is selected; none (null) on the grey
  // "empty" row of an empty movie clip. `movie` tells which it is.
  wxMenu* BuildMenuFor(int row, bool& movie);
  // Whether the row's name may be edited in place.
  bool CanRenameRow(int row) const;
  bool TreeKey(const wxKeyEvent& key);
  // Library content dragged over the tree: the row it would go under (the
  // last row below them all; -1 above the rows or without rows).
  int InsertRowAt(const wxPoint& client) const;
  // Places an instance of the library item where it is dropped: first in
  // a scene or an open movie clip, else right after the row's object among
  // its siblings (inside a group too), below the rows at the end of the
  // last scene; one undo entry. Refused where the objects are read-only.
  bool DropLibraryItem(CDorvoObj* item, const wxPoint& client);
  // A component file dragged from the components browser: whether it
  // would go at the point (the tree shows where), the drag leaving, and
  // the component placed there as the library's items are (the movie's
  // settings raised when the user agrees; one undo entry). The placed
  // component, or null (no movie, no component in the file, no place).
  bool ComponentOver(const wxPoint& client);
  void ComponentLeft();
  CSymbolObj* DropComponentFile(const CString& path, const wxPoint& client);
  struct DropPlace {
    CDorvoObj* target = nullptr;  // the row's object (null: below the rows)
    CDorvoObj* into = nullptr;    // the new object's parent
    CSceneObj* timeline = nullptr;  // where it is made
  };
  bool FindDropPlace(const wxPoint& client, DropPlace& place) const;
  static std::function<void()> s_endTextEditing;
  static TreeDropInstaller s_treeDropInstaller;

 private:
  // A command of the context menu or of an editing key, for object `o`.
  void RunCommand(CDorvoObj* o, UINT command);
  // A command of the document, through the frame's route (the Insert
  // menu's and the buttons').
  void RunDocumentCommand(UINT command);
  bool IsDocumentCommandEnabled(UINT command);
  void UpdateButtons();
  void ShowPanelForObject(CDorvoObj* o);
  // What `make` puts on the timeline (the drop's scene current first),
  // moved to the drop place: the one undo entry of a drop.
  bool DropMade(const wxPoint& client, const std::function<CDorvoObj*(CSceneObj& timeline)>& make);
  // The column buttons sit over the tree's flag columns.
  void PlaceColumnButtons();

  CMenuButton* m_pInsert = nullptr;
  CXFlatButton* m_pDelete = nullptr;
  CXFlatButton* m_pUp = nullptr;
  CXFlatButton* m_pDown = nullptr;
  CXFlatButton* m_pColumns[3] = {nullptr, nullptr, nullptr};

  CSceneTree* m_pTree = nullptr;
  bool m_flagToggled = false;
  size_t m_undoBeforeFlag = 0;
  // A selection drag: its undo entry is still to record; the parent whose
  // children it moves.
  bool m_reorderPending = false;
  CDorvoObj* m_dragParent = nullptr;
  // The object a plain press left among several selected ones.
  const CDorvoObj* m_pressedInSelection = nullptr;
  // The object a Shift-click extends the selection from: the one clicked
  // (or reached by the keys) last without Shift. Only compared with the
  // children of the clicked object's parent, never followed.
  const CDorvoObj* m_anchor = nullptr;
  // The movie's last Select All seen (CDocObj::GetSelectAllNotice); after
  // one asked in a tree, the object the caret stays on while the
  // selection it made lasts (its selected rows as a count, first and last).
  unsigned m_selectAllSeen = 0;
  const CDorvoObj* m_caretKeptOn = nullptr;
  std::tuple<int, int, int> m_keptSelection{0, -1, -1};
  ObjectTreeModel m_model;
  CObjectImages m_images;
  TreeExpansionState m_expansion;
  // Objects about to be freed leave the rows (and every pointer kept)
  // before they go: a row is read as the pointer hovers or the tree paints.
  void ReleaseDeletedObjects();
  CDeletedObjectsWatch m_deletedWatch{[this] { ReleaseDeletedObjects(); }};
};
