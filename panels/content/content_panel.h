// CContentPage: the content tree of the movie's library. Its items are the
// library's symbols and content; dragging a symbol out of the tree onto a
// drop site (the stage) places an instance there. Its context menu places a
// symbol in the middle of the stage, deletes an item (Delete does too) and
// opens a stroke style or a colour in its dialog (a double click does too);
// an item is renamed in place (F2), and the instances that name it follow.
// Cut, Copy and Paste (the menu, Ctrl+X/C/V) are the document's library
// clipboard commands on the item.
#pragma once

#include <wx/treebase.h>

#include "panels/trees/object_tree_model.h"
#include "platform/types.h"
#include "properties/movie_panel.h"

class wxTreeCtrl;
class wxTreeEvent;
class wxMouseEvent;
class wxMouseCaptureLostEvent;

class CContentPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CContentPage, CMoviePanel, "CContentPage")

 public:
  static constexpr int kTreeId = 12340;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  wxTreeCtrl* GetTree() const { return m_pTree; }
  const ObjectTreeModel& GetModel() const { return m_model; }
  wxTreeItemId FindItem(const CDorvoObj* object) const;

 private:
  CDorvoObj* ObjectOf(const wxTreeItemId& id) const;
  void OnBeginDrag(wxTreeEvent& e);
  void OnDragMotion(wxMouseEvent& e);
  void OnDragUp(wxMouseEvent& e);
  void OnDragCaptureLost(wxMouseCaptureLostEvent& e);
  void EndDrag();
  void OnItemMenu(wxTreeEvent& e);
  void OnTreeKey(wxTreeEvent& e);
  void RunCommand(CDorvoObj* item, UINT command);

  wxTreeCtrl* m_pTree = nullptr;
  ObjectTreeModel m_model;
  TreeExpansionState m_expansion;
  std::vector<wxTreeItemId> m_ids;
  CDorvoObj* m_pDragged = nullptr;
};
