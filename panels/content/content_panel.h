// CContentPage: the content tree of the movie's library. Its items are the
// library's symbols and content; dragging a symbol out of the tree onto a
// drop site (the stage) places an instance there. Its context menu places a
// symbol in the middle of the stage, deletes an item (Delete does too) and
// opens a stroke style or a colour in its dialog (a double click does too);
// an item is renamed in place (F2), and the instances that name it follow.
// Cut, Copy and Paste (the menu, Ctrl+X/C/V) are the document's library
// clipboard commands on the item; "Duplicate..." adds a copy under a name
// the user confirms and "Reload" reads an image again from its file.
#pragma once

#include <wx/treebase.h>

#include <functional>

#include "panels/trees/object_tree_model.h"
#include "platform/types.h"
#include "properties/movie_panel.h"

class CString;
class wxTreeCtrl;
class wxWindow;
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
  // Asks the name under which "Duplicate..." copies an item (the program
  // installs the Add to Library dialog); false on Cancel.
  static void SetLibraryNameAsker(std::function<bool(wxWindow* parent, CString& name)> ask);
  // Runs a command of the tree's menu on an item (as the menu does).
  void RunCommand(CDorvoObj* item, UINT command);

 private:
  CDorvoObj* ObjectOf(const wxTreeItemId& id) const;
  void OnBeginDrag(wxTreeEvent& e);
  void OnDragMotion(wxMouseEvent& e);
  void OnDragUp(wxMouseEvent& e);
  void OnDragCaptureLost(wxMouseCaptureLostEvent& e);
  void EndDrag();
  void OnItemMenu(wxTreeEvent& e);
  void OnTreeKey(wxTreeEvent& e);
  static std::function<bool(wxWindow*, CString&)> s_askLibraryName;

  wxTreeCtrl* m_pTree = nullptr;
  ObjectTreeModel m_model;
  TreeExpansionState m_expansion;
  std::vector<wxTreeItemId> m_ids;
  CDorvoObj* m_pDragged = nullptr;
};
