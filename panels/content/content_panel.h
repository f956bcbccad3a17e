// CContentPage: the content tree of the movie's library. Its items are the
// library's symbols and content, each with its kind's icon (or its own
// picture with thumbnails on); the tree draws only the rows in view.
// Dragging a symbol out of the tree onto a drop site (the stage, the
// outline) places an instance there. Its context menu places a symbol in
// the middle of the stage, deletes an item (Delete does too) and opens a
// stroke style or a colour in its dialog (a double click does too); an item
// is renamed in place (F2, or a second click on the selected label), and the
// instances that name it follow. Cut, Copy and Paste (the menu,
// Ctrl+X/C/V) are the document's library clipboard commands on the item;
// "Duplicate..." adds a copy under a name the user confirms and "Reload"
// reads an image again from its file.
#pragma once

#include <functional>

#include "panels/trees/object_tree_model.h"
#include "panels/trees/tree_images.h"
#include "platform/types.h"
#include "properties/movie_panel.h"

class CString;
class CXTree;
class wxBitmap;
class wxKeyEvent;
class wxWindow;
class wxMouseEvent;
class wxMouseCaptureLostEvent;

class CContentPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CContentPage, CMoviePanel, "CContentPage")

 public:
  static constexpr int kTreeId = 12340;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  CXTree* GetTree() const;
  const ObjectTreeModel& GetModel() const { return m_model; }
  // The tree row of a library item (-1 when not shown).
  int FindItem(const CDorvoObj* object) const { return m_model.Find(object); }
  CDorvoObj* ObjectOf(int row) const;
  // The item the tree shows selected (the one its menu and keys act on).
  CDorvoObj* GetSelectedItem() const { return m_pSelected; }
  // Asks the name under which "Duplicate..." copies an item (the program
  // installs the Add to Library dialog); false on Cancel.
  static void SetLibraryNameAsker(std::function<bool(wxWindow* parent, CString& name)> ask);
  // Runs a command of the tree's menu on an item (as the menu does).
  void RunCommand(CDorvoObj* item, UINT command);

  // What the tree's clicks, keys, renames and drags do.
  void SelectRow(int row);
  void ExpandRow(int row, bool expand);
  bool CanRenameRow(int row) const;
  void RenameRow(int row, const CString& name);
  // Opens the item's properties where it has a dialog; false where not.
  bool OpenRow(int row);
  bool BeginDrag(int row);
  void ShowMenu(int row, const wxPoint& screen);
  bool TreeKey(const wxKeyEvent& key);
  void PrepareRows(int first, int last);
  const wxBitmap* RowImage(int row);

 private:
  void OnDragMotion(wxMouseEvent& e);
  void OnDragUp(wxMouseEvent& e);
  void OnDragCaptureLost(wxMouseCaptureLostEvent& e);
  void EndDrag();
  static std::function<bool(wxWindow*, CString&)> s_askLibraryName;

  CXTree* m_pTree = nullptr;
  ObjectTreeModel m_model;
  TreeExpansionState m_expansion;
  CObjectImages m_images;
  CDorvoObj* m_pSelected = nullptr;
  CDorvoObj* m_pDragged = nullptr;
};
