// COutlinePage: the outline tree of the movie (scenes and the objects in
// them). It is filled again from the document at each refresh and keeps
// only its expansion state (by item texts). A click selects the object, a
// label edit renames it, a drag of an item onto a sibling moves it there;
// each edit is one undo entry. Its context menu and editing keys run the
// document's edit and arrange commands on the clicked object.
#pragma once

#include <wx/treebase.h>

#include "panels/trees/object_tree_model.h"
#include "properties/movie_panel.h"

#include <wx/treebase.h>

class wxTreeCtrl;
class wxTreeEvent;

// The index of the model item a tree item stands for.
class TreeItemIndex : public wxTreeItemData {
 public:
  explicit TreeItemIndex(int i) : index(i) {}
  int index;
};

// The tree control shows the model's items (their ids in `ids`, by item
// index); with `markSelected` the selected ones are bold and the last of
// them is the tree's selection. `shown` is what the control shows now (its
// items the ids in `ids`): when the new items have the same objects in the
// same places, the control's items are kept and only what changed (a name,
// a selection, an expansion) is set on them. Filling the control afresh is
// what costs, for it measures every item it shows.
void FillTreeCtrl(wxTreeCtrl& tree, const ObjectTreeModel& model, std::vector<wxTreeItemId>& ids, bool markSelected,
                  const std::vector<TreeItem>* shown = nullptr);

class COutlinePage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(COutlinePage, CMoviePanel, "COutlinePage")

 public:
  static constexpr int kTreeId = 12330;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  wxTreeCtrl* GetTree() const { return m_pTree; }
  const ObjectTreeModel& GetModel() const { return m_model; }
  // The tree item of an object (invalid when not shown).
  wxTreeItemId FindItem(const CDorvoObj* object) const;

 private:
  CDorvoObj* ObjectOf(const wxTreeItemId& id) const;
  void OnSelChanged(wxTreeEvent& e);
  void OnExpanded(wxTreeEvent& e);
  void OnEndLabelEdit(wxTreeEvent& e);
  void OnBeginDrag(wxTreeEvent& e);
  void OnEndDrag(wxTreeEvent& e);
  void OnItemMenu(wxTreeEvent& e);
  void OnTreeKey(wxTreeEvent& e);
  // A command of the context menu or of an editing key, for object `o`.
  void RunCommand(CDorvoObj* o, UINT command);

  wxTreeCtrl* m_pTree = nullptr;
  ObjectTreeModel m_model;
  TreeExpansionState m_expansion;
  std::vector<wxTreeItemId> m_ids;
  CDorvoObj* m_pDragged = nullptr;
};
