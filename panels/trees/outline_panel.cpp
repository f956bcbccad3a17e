/*
 * Shows the movie's objects in a wxTreeCtrl and turns what the user does there into edits of the
 * document. RefreshPanel fills the model from the document, and FillTreeCtrl carries the model
 * over to the control, whose items hold just an index that ObjectOf turns back into an object.
 * Edits go through tree_edit or a command, and the tree changes when the next refresh reads the
 * document. The selection, rename and drop handlers post their edit with CallAfter and look the
 * object up in the model again before touching it.
 */
#include "panels/trees/outline_panel.h"

#include <memory>

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/dorvo_obj.h"
#include "panels/trees/tree_menus.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/wx_convert.h"

namespace {

// The same objects at the same places under the same parents.
bool SameStructure(const std::vector<TreeItem>& a, const std::vector<TreeItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].object != b[i].object || a[i].parent != b[i].parent) return false;
  return true;
}

}  // namespace

void FillTreeCtrl(wxTreeCtrl& tree, const ObjectTreeModel& model, std::vector<wxTreeItemId>& ids, bool markSelected,
                  const std::vector<TreeItem>* shown) {
  const std::vector<TreeItem>& next = model.GetItems();
  // Items are kept only if the old list, the ids and the control's own count all agree with the
  // new list, since ids[i] is then still the item of next[i]. Any mismatch falls through to the
  // full rebuild below.
  if (shown && !shown->empty() && ids.size() == shown->size() && SameStructure(*shown, next) &&
      tree.GetCount() == next.size()) {
    tree.Freeze();
    wxTreeItemId selected;
    for (size_t i = 0; i < next.size(); ++i) {
      const TreeItem& was = (*shown)[i];
      const TreeItem& is = next[i];
      if (is.text != was.text) tree.SetItemText(ids[i], ToWx(is.text));
      if (is.hasChildren != was.hasChildren || is.expanded != was.expanded)
        tree.SetItemHasChildren(ids[i], is.hasChildren && !is.expanded);
      if (markSelected && is.selected != was.selected) tree.SetItemBold(ids[i], is.selected);
      if (markSelected && is.selected) selected = ids[i];
    }
    for (size_t i = 0; i < next.size(); ++i) {
      if (next[i].expanded == (*shown)[i].expanded) continue;
      if (next[i].expanded) tree.Expand(ids[i]);
      else tree.Collapse(ids[i]);
    }
    if (selected.IsOk()) tree.SelectItem(selected);
    else if (markSelected) tree.UnselectAll();
    tree.Thaw();
    return;
  }
  tree.Freeze();
  tree.DeleteAllItems();
  const wxTreeItemId root = tree.AddRoot("movie");
  const std::vector<TreeItem>& items = model.GetItems();
  // Sized before the loop so that ids[i] is the tree item of items[i], which FindItem and the path
  // above rely on.
  ids.assign(items.size(), wxTreeItemId());
  wxTreeItemId selected;
  for (size_t i = 0; i < items.size(); ++i) {
    const TreeItem& it = items[i];
    // A parent must come before its children in the list, for its id has to exist already: an item
    // with parent 0 goes under ids[0], one with parent -1 under the root.
    const wxTreeItemId parent = it.parent >= 0 ? ids[size_t(it.parent)] : root;
    // The control owns the TreeItemIndex and deletes it with the item.
    ids[i] = tree.AppendItem(parent, ToWx(it.text), -1, -1, new TreeItemIndex(int(i)));
    // A collapsed item may have no child items in the control, so its button has to be asked for.
    if (it.hasChildren && !it.expanded) tree.SetItemHasChildren(ids[i], true);
    if (markSelected && it.selected) {
      tree.SetItemBold(ids[i], true);
      selected = ids[i];
    }
  }
  // Expanding waits for a second pass because an item needs its children in place first.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].expanded) tree.Expand(ids[i]);
  if (selected.IsOk()) tree.SelectItem(selected);
  tree.Thaw();
}

void COutlinePage::OnCreatePanel() {
  m_pTree = new wxTreeCtrl(this, kTreeId, wxDefaultPosition, wxDefaultSize,
                           wxTR_HAS_BUTTONS | wxTR_EDIT_LABELS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_pTree, 1, wxEXPAND);
  s->SetMinSize(wxSize(180, 160));
  SetSizer(s);
  m_expansion.Read(kTreeId);
  m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, &COutlinePage::OnSelChanged, this);
  m_pTree->Bind(wxEVT_TREE_ITEM_EXPANDED, &COutlinePage::OnExpanded, this);
  m_pTree->Bind(wxEVT_TREE_ITEM_COLLAPSED, &COutlinePage::OnExpanded, this);
  m_pTree->Bind(wxEVT_TREE_END_LABEL_EDIT, &COutlinePage::OnEndLabelEdit, this);
  m_pTree->Bind(wxEVT_TREE_BEGIN_DRAG, &COutlinePage::OnBeginDrag, this);
  m_pTree->Bind(wxEVT_TREE_END_DRAG, &COutlinePage::OnEndDrag, this);
  m_pTree->Bind(wxEVT_TREE_ITEM_MENU, &COutlinePage::OnItemMenu, this);
  m_pTree->Bind(wxEVT_TREE_KEY_DOWN, &COutlinePage::OnTreeKey, this);
}

void COutlinePage::RefreshPanel() {
  if (!m_pTree) return;
  PanelFillGuard guard(m_bFilling);
  CDorvoDoc* doc = GetMovie();
  // Copied before Fill replaces the items: the copy is what the control still shows, and both the
  // comparison and the fill need it.
  const std::vector<TreeItem> shown = m_model.GetItems();
  m_model.Fill(doc ? doc->GetDocObj() : nullptr, m_expansion, true);
  // A refresh that changes nothing the tree shows (the frame cursor moved)
  // leaves the control alone: filling it is what costs.
  if (m_model.GetItems() == shown && m_ids.size() == shown.size() && !shown.empty()) return;
  FillTreeCtrl(*m_pTree, m_model, m_ids, true, &shown);
}

CDorvoObj* COutlinePage::ObjectOf(const wxTreeItemId& id) const {
  // An item without a TreeItemIndex, such as the root, gives null, and so does an index beyond the
  // model's present items.
  if (!id.IsOk() || !m_pTree) return nullptr;
  auto* data = dynamic_cast<TreeItemIndex*>(m_pTree->GetItemData(id));
  if (!data || data->index < 0 || data->index >= int(m_model.GetItems().size())) return nullptr;
  return m_model.GetItems()[size_t(data->index)].object;
}

wxTreeItemId COutlinePage::FindItem(const CDorvoObj* object) const {
  const int i = m_model.Find(object);
  return i >= 0 && size_t(i) < m_ids.size() ? m_ids[size_t(i)] : wxTreeItemId();
}

void COutlinePage::OnSelChanged(wxTreeEvent& e) {
  if (m_bFilling) return;
  CDorvoObj* o = ObjectOf(e.GetItem());
  if (!o || !o->GetParent() || o->GetParent()->IsChildObjectSelected(o)) return;
  // The refresh that follows rebuilds the tree: do it after this event.
  CallAfter([this, o] {
    // The object may be gone by the time this runs. Find takes just the pointer, so the object is
    // dereferenced only once the model is known to hold it.
    if (m_model.Find(o) >= 0) tree_edit::SelectObject(GetMovie(), *o, false);
  });
}

void COutlinePage::OnExpanded(wxTreeEvent& e) {
  if (m_bFilling) return;
  const int i = m_model.Find(ObjectOf(e.GetItem()));
  if (i < 0) return;
  // Expanding and collapsing share this handler, so the control is asked which of the two
  // happened.
  const bool expanded = m_pTree->IsExpanded(e.GetItem());
  m_expansion.SetExpanded(m_model.PathOf(i), expanded);
  m_expansion.Write(kTreeId);
  // A newly expanded item shows its children after a fill.
  if (expanded && m_model.GetItems()[size_t(i)].hasChildren && !m_model.GetItems()[size_t(i)].expanded)
    CallAfter([this] { RefreshPanel(); });
}

void COutlinePage::OnEndLabelEdit(wxTreeEvent& e) {
  CDorvoObj* o = ObjectOf(e.GetItem());
  // The tree shows what the document says: the refresh writes the label.
  e.Veto();
  if (!o || e.IsEditCancelled()) return;
  // The text is taken now, because the event no longer exists when the posted call runs.
  const CString name = FromWx(e.GetLabel());
  CallAfter([this, o, name] {
    if (m_model.Find(o) >= 0) tree_edit::Rename(GetMovie(), *o, name);
  });
}

void COutlinePage::OnBeginDrag(wxTreeEvent& e) {
  m_pDragged = ObjectOf(e.GetItem());
  // wxWidgets refuses a tree drag unless the handler allows it. Scenes and objects without a
  // parent stay where they are.
  if (m_pDragged && m_pDragged->GetParent() && !m_pDragged->IsSceneObj()) e.Allow();
  else m_pDragged = nullptr;
}

void COutlinePage::OnEndDrag(wxTreeEvent& e) {
  CDorvoObj* dragged = m_pDragged;
  m_pDragged = nullptr;
  CDorvoObj* target = ObjectOf(e.GetItem());
  if (!dragged || !target || target == dragged) return;
  // Dropped on a sibling further down: below it; further up: above it.
  const int from = m_model.Find(dragged), to = m_model.Find(target);
  // Positions in the model decide the side: item 2 dropped on item 5 goes after it, item 5 dropped
  // on item 2 goes before it.
  const bool after = to > from;
  CallAfter([this, dragged, target, after] {
    if (m_model.Find(dragged) >= 0 && m_model.Find(target) >= 0)
      tree_edit::MoveTo(GetMovie(), *dragged, *target, after);
  });
}

void COutlinePage::OnItemMenu(wxTreeEvent& e) {
  CDorvoObj* o = ObjectOf(e.GetItem());
  CDorvoDoc* doc = GetMovie();
  if (!o || !doc) return;
  // The commands act on the selection: the clicked object becomes it.
  if (o->GetParent() && !o->GetParent()->IsChildObjectSelected(o)) tree_edit::SelectObject(doc, *o, false);
  std::unique_ptr<wxMenu> menu(tree_menu::BuildOutlineMenu(!o->IsSceneObj()));
  const wxPoint screen = m_pTree->ClientToScreen(e.GetPoint());
  // Track gives the chosen command, with 0 for none. RunCommand looks the object up again, as
  // selecting it above may have changed the model.
  RunCommand(o, tree_menu::Track(*menu, m_pTree, screen.x, screen.y));
}

void COutlinePage::OnTreeKey(wxTreeEvent& e) {
  const wxKeyEvent& key = e.GetKeyEvent();
  CDorvoObj* o = ObjectOf(m_pTree->GetSelection());
  UINT command = tree_menu::EditCommandForKey(key.GetKeyCode(), key.ControlDown(), key.ShiftDown());
  if (key.GetKeyCode() == WXK_F2) command = tree_menu::kRename;
  // Keys without a command go on to the control, which keeps its own keyboard navigation.
  if (!o || command == 0) {
    e.Skip();
    return;
  }
  RunCommand(o, command);
}

void COutlinePage::RunCommand(CDorvoObj* o, UINT command) {
  if (command == 0 || m_model.Find(o) < 0) return;
  // Renaming only opens the label editor here; OnEndLabelEdit carries the new name to the
  // document.
  if (command == tree_menu::kRename) {
    const wxTreeItemId id = FindItem(o);
    if (id.IsOk()) m_pTree->EditLabel(id);
    return;
  }
  if (CCmdTarget* target = XContextMenuManager::CommandTargetFor(this)) target->ExecuteCommand(command);
}
