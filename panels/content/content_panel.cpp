#include "panels/content/content_panel.h"

#include "geometry/image_obj.h"

#include <algorithm>
#include <memory>
#include <string>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "platform/command.h"
#include "platform/services.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/dock_panel.h"
#include "model/dorvo_obj.h"
#include "panels/content/content_drag.h"
#include "panels/timeline/timeline_ctrl.h"
#include "panels/timeline/timeline_panel.h"
#include "actions/events/event_kinds.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/event_obj.h"
#include "document/doc_update_scope.h"
#include "model/cached_options.h"
#include "panels/trees/tree_ctrl.h"
#include "panels/trees/tree_menus.h"
#include "media/media_content_obj.h"
#include "media/media_stream_obj.h"
#include "model/content_obj.h"
#include "properties/shape/object_properties_editor.h"
#include "properties/library/content_editing.h"
#include "platform/resources.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

namespace {

// The content tree: its hooks are the page's.
class CContentTree : public CXTree {
 public:
  CContentTree(CContentPage* page, wxWindowID id) : CXTree(page, id), m_page(page) { SetName("content tree"); }

 protected:
  void OnSelectItem(int row, int modifiers) override { m_page->SelectRow(row, modifiers); }
  void OnExpandItem(int row, bool expand) override { m_page->ExpandRow(row, expand); }
  void OnItemDoubleClick(int row) override {
    if (!m_page->OpenRow(row)) CXTree::OnItemDoubleClick(row);
  }
  bool CanEditItemLabel(int row) const override { return m_page->CanRenameRow(row); }
  void OnItemLabelEdited(int row, const CString& text) override { m_page->RenameRow(row, text); }
  bool OnBeginDrag(int row) override { return m_page->BeginDrag(row); }
  void OnPressReleased(int row) override { m_page->PressReleased(row); }
  void ShowContextMenu(int row, const wxPoint& screen) override { m_page->ShowMenu(row, screen); }
  bool OnTreeKey(const wxKeyEvent& key) override { return m_page->TreeKey(key); }
  void PrepareRows(int first, int last) override { m_page->PrepareRows(first, last); }
  const wxBitmap* RowImage(int row) override { return m_page->RowImage(row); }

 private:
  CContentPage* m_page;
};

}  // namespace

void CContentPage::OnCreatePanel() {
  auto* s = new wxBoxSizer(wxVERTICAL);
  // Movie | Library
  auto* modes = new wxBoxSizer(wxHORIZONTAL);
  m_pMode[0] = new wxToggleButton(this, kMovieModeId, "Movie");
  m_pMode[1] = new wxToggleButton(this, kLibraryModeId, "Library");
  for (int i = 0; i < 2; ++i) {
    m_pMode[i]->SetCanFocus(false);
    modes->Add(m_pMode[i], 1, wxEXPAND);
    m_pMode[i]->Bind(wxEVT_TOGGLEBUTTON, [this, i](wxCommandEvent&) { SetLibraryMode(i == 1); });
  }
  m_pMode[0]->SetToolTip("Show the content of the movie");
  m_pMode[1]->SetToolTip("Show the contents of the library");
  s->Add(modes, 0, wxEXPAND);
  // Import (to the stage or the library, by the mode), Reload, Del,
  // Properties.
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  struct Button {
    int id;
    const char* label;
    const char* tip;
  };
  const Button buttons[] = {
      {kImportToStageId, "Import to Stage", "Import a file onto the stage"},
      {kImportToLibraryId, "Import to Library", "Import a file into the library"},
      {kReloadId, "Reload", "Reload the content from the external file"},
      {kDeleteId, "Del", "Delete the selected content"},
      {kPropertiesId, "Properties", "Edit the properties or details of this content"},
  };
  int slot = 0;
  for (const Button& b : buttons) {
    auto* button = new wxButton(this, b.id, b.label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->SetCanFocus(false);
    button->SetToolTip(b.tip);
    row->Add(button, b.id == kImportToStageId || b.id == kImportToLibraryId ? 1 : 0, wxEXPAND);
    m_pButtons[slot++] = button;
  }
  s->Add(row, 0, wxEXPAND);
  m_pTree = new CContentTree(this, kTreeId);
  m_pTree->SetImageSize(CObjectImages::kSize);
  s->Add(m_pTree, 1, wxEXPAND);
  auto* add = new wxButton(this, kAddToStageId, "Add Link to Stage");
  add->SetCanFocus(false);
  add->SetToolTip("Add the selected content to the stage");
  m_pButtons[slot++] = add;
  s->Add(add, 0, wxEXPAND);
  s->SetMinSize(wxSize(180, 160));
  SetSizer(s);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowImportMenu(false); }, kImportToStageId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowImportMenu(true); }, kImportToLibraryId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReloadSelection(); }, kReloadId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelection(); }, kDeleteId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditSelectionProperties(); }, kPropertiesId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddSelectionToStage(); }, kAddToStageId);
  m_expansion.Read(kTreeId);
  m_expansion.FollowScrolling(*m_pTree, kTreeId);
}

CXTree* CContentPage::GetTree() const { return m_pTree; }

wxButton* CContentPage::GetButton(int id) const {
  for (wxButton* b : m_pButtons)
    if (b && b->GetId() == id) return b;
  return nullptr;
}

bool CContentPage::CanPlace(const CDorvoObj* item) {
  return item && ((item->IsSymbolObj() && !item->IsSceneObj()) || dynamic_cast<const CMediaContentObj*>(item) ||
                  dynamic_cast<const CImageObj*>(item));
}

void CContentPage::SetLibraryMode(bool library) {
  if (m_options.libraryMode != library) {
    m_options.libraryMode = library;
    m_selection.clear();
    m_anchor = -1;
  }
  RefreshPanel();
}

void CContentPage::ReleaseDeletedObjects() {
  const PendingDeletions pending;
  const auto gone = [&pending](const CDorvoObj* o) { return pending.Holds(o); };
  std::erase_if(m_selection, gone);
  std::erase_if(m_dragSet, gone);
  if (gone(m_pressedInSelection)) m_pressedInSelection = nullptr;
  if (gone(m_pDragged)) m_pDragged = nullptr;
  if (!m_pTree || !pending.AnyIn(m_model.GetItems())) return;
  // The movie may be half torn down or half restored here: the rows go
  // now and come back from the movie once the events queued are handled.
  m_anchor = -1;
  m_model.Fill(nullptr, m_options, m_expansion);
  m_images.ForgetThumbnails(0);
  m_pTree->SetRows({});
  CallAfter([this] { RefreshPanel(); });
}

void CContentPage::RefreshPanel() {
  if (!m_pTree || m_pDragged) return;
  PanelFillGuard guard(m_bFilling);
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  // The resources listed for the movie's objects are made again: a chosen
  // one is found again by its object and the style or fill it stands for.
  std::vector<std::pair<CDorvoObj*, ContentTreeModel::ResourceKey>> chosen;
  for (CDorvoObj* o : m_selection) chosen.emplace_back(o, m_model.KeyOf(o));
  CDorvoObj* anchorItem = m_anchor >= 0 ? ObjectOf(m_anchor) : nullptr;
  const ContentTreeModel::ResourceKey anchorKey = m_model.KeyOf(anchorItem);
  m_model.Fill(root, m_options, m_expansion);
  // Items gone from the tree leave the selection.
  std::vector<CDorvoObj*> kept;
  for (const auto& [o, key] : chosen) {
    CDorvoObj* now = key.owner ? m_model.FindResource(key) : m_model.Find(o) >= 0 ? o : nullptr;
    if (now && std::find(kept.begin(), kept.end(), now) == kept.end()) kept.push_back(now);
  }
  m_selection.swap(kept);
  if (anchorKey.owner) m_anchor = m_model.Find(m_model.FindResource(anchorKey));
  // Rows drawn as before keep their measured widths; only the rows in view
  // are drawn.
  std::vector<XTreeRow> rows;
  rows.reserve(m_model.GetItems().size());
  int caret = -1;
  for (const TreeItem& item : m_model.GetItems()) {
    XTreeRow row;
    row.text = item.text;
    row.depth = item.depth;
    row.hasChildren = item.hasChildren;
    row.expanded = item.expanded;
    row.selected = item.object && std::find(m_selection.begin(), m_selection.end(), item.object) != m_selection.end();
    row.bold = !item.object;
    // A symbol without a name of its own shows its kind's name, slanted.
    row.italic = item.object && item.unnamed && item.object->IsSymbolObj();
    row.image = item.icon > 0 ? item.icon : -1;
    if (row.selected && (caret < 0 || item.object == m_selection.front())) caret = int(rows.size());
    rows.push_back(std::move(row));
  }
  m_pTree->SetRows(std::move(rows));
  m_expansion.RestoreFirstVisible(*m_pTree);
  m_pTree->SetCaret(caret);
  // Items' own pictures (thumbnails) may show what changed.
  m_images.ForgetThumbnails(m_model.GetItems().size());
  if (IsShowFormattingOn()) m_pTree->Refresh(false);
  ShowButtons();
}

void CContentPage::ShowButtons() {
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  const bool library = m_options.libraryMode;
  const bool hasScenes = root && root->HasChildren();
  m_pMode[0]->SetValue(!library);
  m_pMode[1]->SetValue(library);
  for (wxToggleButton* b : m_pMode) b->Enable(hasScenes);
  const std::vector<CDorvoObj*> items = GetSelectedItems();
  const bool deletable = !items.empty() && CanDeleteSelection();
  GetButton(kImportToStageId)->Show(!library);
  GetButton(kImportToLibraryId)->Show(library);
  GetButton(kImportToStageId)->Enable(hasScenes);
  GetButton(kImportToLibraryId)->Enable(hasScenes);
  GetButton(kReloadId)->Enable(hasScenes && CanReload());
  GetButton(kDeleteId)->Enable(deletable);
  GetButton(kPropertiesId)->Enable(CanEditProperties());
  wxButton* add = GetButton(kAddToStageId);
  add->SetLabel(library ? "Add Link to Stage" : "Add Copy to Stage");
  add->Enable(CanAddToStage());
  // Without a scene there is nothing to show or act on.
  m_pTree->Enable(hasScenes);
  Layout();
}

void CContentPage::ShowImportMenu(bool toLibrary) {
  // The document's import commands, onto the stage or into the library.
  struct Item {
    UINT command;
    const char* text;
  };
  static const Item kToStage[] = {{33515, "So&und..."},     {33521, "&Video..."},  {33512, "Ima&ge..."},
                                  {33508, "A&nimation..."}, {33519, "V&ector..."}, {33517, "&Text..."}};
  static const Item kToLibrary[] = {
      {33513, "So&und..."}, {33520, "&Video..."}, {33511, "I&mage..."}, {33507, "A&nimation..."}, {33518, "V&ector..."}};
  wxMenu menu;
  // The status line shows the command's prompt.
  const auto append = [&menu](const Item& i) {
    CString prompt;
    LookupCommandText(i.command, &prompt, nullptr);
    menu.Append(WxIdFromCommand(i.command), wxString::FromUTF8(i.text), ToWx(prompt));
  };
  if (toLibrary) {
    for (const Item& i : kToLibrary) append(i);
  } else {
    for (const Item& i : kToStage) append(i);
  }
  ApplyContextMenuTexts(menu, toLibrary ? context_menu_id::kContentImportToLibrary : context_menu_id::kContentImportToStage);
  wxButton* button = GetButton(toLibrary ? kImportToLibraryId : kImportToStageId);
  const wxPoint at = button->ClientToScreen(wxPoint(0, button->GetSize().y));
  const UINT command = tree_menu::Track(menu, this, at.x, at.y);
  if (!command) return;
  if (CCmdTarget* target = XContextMenuManager::CommandTargetFor(this)) target->ExecuteCommand(command);
}

std::vector<CDorvoObj*> CContentPage::GetSelectedItems() const {
  std::vector<CDorvoObj*> out;
  for (const TreeItem& item : m_model.GetItems())
    if (item.object && std::find(m_selection.begin(), m_selection.end(), item.object) != m_selection.end() &&
        std::find(out.begin(), out.end(), item.object) == out.end())
      out.push_back(item.object);
  return out;
}

void CContentPage::SelectItems(const std::vector<CDorvoObj*>& items) {
  m_selection = items;
  RefreshPanel();
}

CDorvoObj* CContentPage::ObjectOf(int row) const {
  if (row < 0 || row >= int(m_model.GetItems().size())) return nullptr;
  return m_model.GetItems()[size_t(row)].object;
}

void CContentPage::PrepareRows(int first, int last) {
  // Items are read only while the rows are the library's: not inside an
  // edit (the refresh at its end fills them again).
  if (!DocUpdateScope::IsOpen(GetMovie())) m_images.DrawThumbnails(m_model.GetItems(), first, last);
}

const wxBitmap* CContentPage::RowImage(int row) {
  if (row < 0 || row >= int(m_model.GetItems().size())) return nullptr;
  return m_images.ImageOf(row, m_model.GetItems()[size_t(row)].icon);
}

void CContentPage::SelectRow(int row, int modifiers) {
  CDorvoObj* item = ObjectOf(row);
  if (m_bFilling || !item) return;
  if ((modifiers & wxMOD_SHIFT) && m_anchor >= 0) {
    // From the anchor to the row, items only.
    const int a = std::min(m_anchor, row), b = std::max(m_anchor, row);
    if (!(modifiers & wxMOD_CONTROL)) m_selection.clear();
    for (int r = a; r <= b; ++r)
      if (CDorvoObj* o = ObjectOf(r); o && std::find(m_selection.begin(), m_selection.end(), o) == m_selection.end())
        m_selection.push_back(o);
  } else if (modifiers & wxMOD_CONTROL) {
    const auto it = std::find(m_selection.begin(), m_selection.end(), item);
    if (it != m_selection.end()) {
      m_selection.erase(it);
    } else {
      m_selection.push_back(item);
    }
    m_anchor = row;
  } else {
    if (m_selection.size() == 1 && m_selection.front() == item) return;
    m_anchor = row;
    // A press on one of several selected items keeps them (they may be
    // dragged together); let go without a drag, it is chosen alone.
    if (m_pTree->IsInPress() && std::find(m_selection.begin(), m_selection.end(), item) != m_selection.end()) {
      m_pressedInSelection = item;
      return;
    }
    m_selection.assign(1, item);
  }
  RefreshPanel();
}

void CContentPage::PressReleased(int row) {
  CDorvoObj* item = ObjectOf(row);
  const bool chosen = item && item == m_pressedInSelection;
  m_pressedInSelection = nullptr;
  if (!chosen) return;
  m_selection.assign(1, item);
  RefreshPanel();
}

void CContentPage::ExpandRow(int row, bool expand) {
  if (row < 0 || row >= int(m_model.GetItems().size())) return;
  // Only groups open and close; the state kept is the closed groups'.
  if (!m_model.IsGroupRow(row)) return;
  m_expansion.SetExpanded(m_model.PathOf(row), !expand);
  m_expansion.Write(kTreeId);
  RefreshPanel();
}

void CContentPage::ExpandGroup(int group, bool expand) {
  for (int row = 0; row < int(m_model.GetItems().size()); ++row)
    if (m_model.IsGroupRow(row) && m_model.GroupOfRow(row) == group) {
      ExpandRow(row, expand);
      return;
    }
}

bool CContentPage::CanRenameRow(int row) const {
  // Only the library's own items are renamed in place.
  const CDorvoObj* item = ObjectOf(row);
  return item && m_options.libraryMode && !item->IsContentList();
}

void CContentPage::RenameRow(int row, const CString& name) {
  // The tree shows what the document says: the refresh writes the label.
  if (CDorvoObj* item = ObjectOf(row)) content_edit::RenameLibraryItem(GetMovie(), *item, name, true);
}

bool CContentPage::OpenRow(int row) {
  // A double click opens the item's properties where it has an editor, a
  // symbol for editing, and an effect or a script in its panel.
  CDorvoObj* item = ObjectOf(row);
  const bool timed = item && (item->IsEffectObj() || item->IsEventObj());
  if (!HasContentEditor(item) && !(item && item->IsSymbolObj()) && !timed) return false;
  RunCommand(item, tree_menu::kContentProperties);
  // The timeline brings the effect's start or the frame event's frame into
  // view, where the panel that opened edits it.
  int frame = -1;
  if (auto* effect = dynamic_cast<CEffectObj*>(item)) frame = effect->GetStartFrame();
  else if (auto* event = dynamic_cast<CEventAtFrame*>(item)) frame = event->GetFrame();
  if (frame >= 0)
    if (auto* page = dynamic_cast<CTimelinePage*>(XDockingDialogBar::FindByClassName(CString(u"CTimelinePage"), false)))
      if (CTimelineCtrl* ctrl = page->GetTimelineCtrl()) ctrl->EnsureFrameVisible(frame);
  return true;
}

bool CContentPage::BeginDrag(int row) {
  // Symbols, images, sounds and videos of the library have instances to
  // place; the movie's own objects (movie mode) are placed as copies. The
  // pressed item goes, or every selected one when it is selected.
  const auto draggable = [](const CDorvoObj* o) { return CanPlace(o) && !o->IsButtonState(); };
  CDorvoObj* item = ObjectOf(row);
  if (!draggable(item)) return false;
  m_dragSet.clear();
  m_pressedInSelection = nullptr;
  if (std::find(m_selection.begin(), m_selection.end(), item) != m_selection.end()) {
    for (CDorvoObj* selected : m_selection)
      if (draggable(selected)) m_dragSet.push_back(selected);
  }
  if (m_dragSet.empty()) m_dragSet.push_back(item);
  m_pDragged = item;
  if (!m_pTree->HasCapture()) m_pTree->CaptureMouse();
  m_pTree->Bind(wxEVT_MOTION, &CContentPage::OnDragMotion, this);
  m_pTree->Bind(wxEVT_LEFT_UP, &CContentPage::OnDragUp, this);
  m_pTree->Bind(wxEVT_MOUSE_CAPTURE_LOST, &CContentPage::OnDragCaptureLost, this);
  return true;
}

void CContentPage::OnDragMotion(wxMouseEvent& e) {
  if (!m_pDragged) {
    e.Skip();
    return;
  }
  const wxPoint screen = m_pTree->ClientToScreen(e.GetPosition());
  m_pTree->SetCursor(content_drag::CanDropAt(m_pDragged, screen) ? wxCursor(wxCURSOR_HAND) : wxCursor(wxCURSOR_NO_ENTRY));
  content_drag::HoverAt(m_pDragged, screen);
}

void CContentPage::OnDragUp(wxMouseEvent& e) {
  CDorvoObj* item = m_pDragged;
  std::vector<CDorvoObj*> items = m_dragSet;
  const wxPoint screen = m_pTree->ClientToScreen(e.GetPosition());
  EndDrag();
  if (!item || m_model.Find(item) < 0) return;
  if (items.size() <= 1) {
    content_drag::DropAt(item, screen);
    return;
  }
  // Several items: each placed where the drop is, all one undo entry.
  CDorvoDoc* doc = GetMovie();
  DocUpdateScope scope(doc);
  CUndoGroupGuard group(doc);
  for (CDorvoObj* one : items)
    if (m_model.Find(one) >= 0) content_drag::DropAt(one, screen);
}

void CContentPage::OnDragCaptureLost(wxMouseCaptureLostEvent&) { EndDrag(); }

void CContentPage::EndDrag() {
  if (!m_pTree) return;
  if (m_pDragged) content_drag::EndHover();
  m_pDragged = nullptr;
  m_dragSet.clear();
  m_pTree->Unbind(wxEVT_MOTION, &CContentPage::OnDragMotion, this);
  m_pTree->Unbind(wxEVT_LEFT_UP, &CContentPage::OnDragUp, this);
  m_pTree->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &CContentPage::OnDragCaptureLost, this);
  if (m_pTree->HasCapture()) m_pTree->ReleaseMouse();
  m_pTree->SetCursor(wxNullCursor);
}

void CContentPage::ExpandCollapseAll(bool expand, int keepRow) {
  const int count = int(m_model.GetItems().size());
  if (keepRow >= count || (keepRow >= 0 && !m_model.IsGroupRow(keepRow))) keepRow = -1;
  // The state kept is the closed groups'.
  for (int row = 0; row < count; ++row)
    if (m_model.IsGroupRow(row)) m_expansion.SetExpanded(m_model.PathOf(row), row == keepRow ? expand : !expand);
  m_expansion.Write(kTreeId);
  if (!expand) m_selection.clear();
  RefreshPanel();
}

tree_menu::ContentMenuState CContentPage::MenuState(int clickedRow) const {
  tree_menu::ContentMenuState st;
  CDorvoDoc* doc = const_cast<CContentPage*>(this)->GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  const std::vector<CDorvoObj*> items = GetSelectedItems();
  const bool library = m_options.libraryMode;
  st.hasItems = !m_model.GetItems().empty();
  st.clickedGroup = clickedRow >= 0 && clickedRow < int(m_model.GetItems().size()) &&
                    m_model.GetItems()[size_t(clickedRow)].hasChildren;
  st.movieMode = !library;
  st.anySelected = !items.empty();
  st.clipboardHasContent = root && library && doccmd::IsDocumentCommandEnabled(*root, doccmd::kLibraryPaste);
  st.canDelete = CanDeleteSelection();
  st.canEditProperties = CanEditProperties();
  st.canAddToStage = CanAddToStage();
  st.canReload = CanReload();
  CDorvoObj* symbol = nullptr;
  for (CDorvoObj* o : items) {
    if (!o->IsSymbolObj()) continue;
    ++st.symbols;
    symbol = o;
    st.sceneSelected = st.sceneSelected || o->IsSceneObj();
    st.authored = st.authored || o->HasAuthoring();
  }
  // A component is authored from one symbol that is no asset of another
  // movie, into a timeline that may be changed.
  CDorvoObj* timeline = root ? root->GetCurrentTimelineOpen() : nullptr;
  st.canAuthorComponent = st.symbols == 1 && symbol->GetAssetName().IsEmpty() && s_symbolCommand &&
                          s_symbolCommand(tree_menu::kAuthorComponent, {}, nullptr) && timeline &&
                          !timeline->IsAnyReadonly();
  return st;
}

bool CContentPage::CanReload() const {
  // Read again from its file: any content that came from one (the
  // library's, or one the movie's objects use), or a sound or video of the
  // movie itself.
  const std::vector<CDorvoObj*> items = GetSelectedItems();
  CDorvoObj* first = items.empty() ? nullptr : items.front();
  if (const auto* content = dynamic_cast<const CContentObj*>(first))
    return !(content->GetSourceFileName().IsEmpty() && content->GetFileName().IsEmpty());
  for (CDorvoObj* o : items)
    if (o->IsSymbolObj()) return dynamic_cast<const CMediaStreamObj*>(o) != nullptr;
  return false;
}

bool CContentPage::CanDeleteSelection() const { return CanDelete(GetSelectedItems()); }

bool CContentPage::CanDelete(const std::vector<CDorvoObj*>& items) const {
  if (items.empty()) return false;
  bool event = false;
  for (CDorvoObj* o : items) {
    if (o->IsContentList()) return false;
    event = event || dynamic_cast<CEventObj*>(o);
  }
  const int first = m_model.Find(items.front());
  if (first < 0 || m_model.GetItems()[size_t(first)].hasChildren) return false;
  if (event && items.size() != 1) return false;
  if (m_options.libraryMode) return true;
  // The movie's own objects: a script its symbol guards stays, and so does
  // an object of a timeline whose children are read-only (a library
  // instance's, a locked component's), as the outline keeps them.
  for (CDorvoObj* o : items) {
    // A resource the library holds by name is deleted as the library's.
    if (o->IsContentObj() && ContentTreeModel::IsNamedResource(*o)) return false;
    if (o->IsEventObj()) {
      const CDorvoObj* owner = o->GetEnclosingSymbol();
      if (owner && owner->IsReadonlyScript()) return false;
    } else if (o->IsSymbolObj() && !o->IsSceneObj() && o->IsParentReadonlyChildren()) {
      return false;
    }
  }
  return true;
}

bool CContentPage::CanEditProperties() const {
  const std::vector<CDorvoObj*> items = GetSelectedItems();
  if (items.empty()) return false;
  // Several items open together in the editor of their shared kind of
  // value; symbols, scripts, effects and fonts one at a time.
  if (items.size() > 1 && !CanEditTogether(items)) return false;
  if (items.front()->IsContentList()) return false;
  const int row = m_model.Find(items.front());
  return row >= 0 && !m_model.GetItems()[size_t(row)].hasChildren;
}

bool CContentPage::CanAddToStage() const {
  CDorvoDoc* doc = const_cast<CContentPage*>(this)->GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  auto* timeline = root ? dynamic_cast<CSceneObj*>(root->GetCurrentTimelineOpen()) : nullptr;
  if (!timeline || timeline->IsReadonlyChildren()) return false;
  // A symbol, an image or a sound or video, in either mode.
  for (CDorvoObj* o : GetSelectedItems())
    if (CanPlace(o)) return true;
  return false;
}

void CContentPage::ShowMenu(int row, const wxPoint& screen) {
  CDorvoDoc* doc = GetMovie();
  if (!doc) return;
  CDocObj& root = *doc->GetDocObj();
  CDorvoObj* item = ObjectOf(row);
  const bool onRow = row >= 0 && row < int(m_model.GetItems().size());
  // The menu acts on the selection when the row clicked is in it, else on
  // that row alone (a group's heading selects no item); away from the rows
  // the selection stays.
  if (item && std::find(m_selection.begin(), m_selection.end(), item) == m_selection.end()) SelectItems({item});
  else if (!item && onRow) SelectItems({});
  if (m_options.libraryMode) root.SelectLibraryItems(GetSelectedItems());
  const tree_menu::ContentMenuState state = MenuState(onRow ? row : -1);
  // An empty tree with nothing to paste has no menu.
  if (!state.hasItems && !state.clipboardHasContent) return;
  std::unique_ptr<wxMenu> menu(tree_menu::BuildContentMenu(state));
  if (menu->GetMenuItemCount() == 0) return;
  const UINT command = tree_menu::Track(*menu, m_pTree, screen.x, screen.y);
  switch (command) {
    case 0:
      return;
    case tree_menu::kCollapseAll:
    case tree_menu::kExpandAll:
    case tree_menu::kCollapseAllExcept:
    case tree_menu::kExpandAllExcept: {
      const bool expand = command == tree_menu::kExpandAll || command == tree_menu::kExpandAllExcept;
      const bool except = command == tree_menu::kCollapseAllExcept || command == tree_menu::kExpandAllExcept;
      ExpandCollapseAll(expand, except ? row : -1);
      return;
    }
    case doccmd::kLibraryPaste:
      doccmd::RunDocumentCommand(*doc, doccmd::kLibraryPaste);
      return;
    default:
      break;
  }
  CDorvoObj* target = item ? item : GetSelectedItem();
  if (target) RunCommand(target, command);
}

bool CContentPage::TreeKey(const wxKeyEvent& key) {
  const int code = key.GetKeyCode();
  const bool control = key.ControlDown();
  // The tree's own commands and the document's are numbered apart, in enums
  // of their own: the key names one command of either.
  const UINT command = code == WXK_DELETE || code == WXK_NUMPAD_DELETE ? UINT(tree_menu::kDeleteContent)
                       : control && code == 'C'                        ? UINT(doccmd::kLibraryCopy)
                       : control && code == 'X'                        ? UINT(doccmd::kLibraryCut)
                       : control && code == 'V'                        ? UINT(doccmd::kLibraryPaste)
                                                                       : 0u;
  CDorvoObj* item = GetSelectedItem();
  // The movie's objects take Delete only: its clipboard commands are the
  // library's.
  if (!item || command == 0 || (!m_options.libraryMode && command != tree_menu::kDeleteContent)) return false;
  RunCommand(item, command);
  return true;
}

std::function<bool(wxWindow*, CString&)> CContentPage::s_askLibraryName;
std::function<bool(wxWindow*, CString&)> CContentPage::s_askRename;
CContentPage::SymbolCommand CContentPage::s_symbolCommand;

void CContentPage::SetSymbolCommandHandler(SymbolCommand run) {
  s_symbolCommand = std::move(run);
}

void CContentPage::SetRenameAsker(std::function<bool(wxWindow* parent, CString& name)> ask) {
  s_askRename = std::move(ask);
}

void CContentPage::SetLibraryNameAsker(std::function<bool(wxWindow* parent, CString& name)> ask) {
  s_askLibraryName = std::move(ask);
}

void CContentPage::AddSelectionToStage() {
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  auto* timeline = root ? dynamic_cast<CSceneObj*>(root->GetCurrentTimelineOpen()) : nullptr;
  const std::vector<CDorvoObj*> items = GetSelectedItems();
  if (!timeline || items.empty() || !CanAddToStage()) return;
  CWaitCursor wait;
  DocUpdateScope scope(doc);
  // One undo entry for all of them, named after the timeline they go to.
  CUndoGroupGuard group(doc);
  timeline->LogChange(CString(u"Add content into ") + timeline->GetNameOrTypeName());
  if (!m_options.libraryMode) {
    // Copies of the movie's objects; its images and media placed as new
    // objects of their own.
    std::vector<CSymbolObj*> symbols;
    std::vector<CDorvoObj*> resources;
    for (CDorvoObj* o : items) {
      if (auto* symbol = dynamic_cast<CSymbolObj*>(o); symbol && !o->IsSceneObj()) symbols.push_back(symbol);
      else if (CanPlace(o)) resources.push_back(o);
    }
    std::vector<CDorvoObj*> placed;
    for (CDorvoObj* o : resources)
      if (CDorvoObj* p = tree_edit::PlaceLibraryItem(doc, *timeline, *o, tree_edit::StageCentre(doc))) placed.push_back(p);
    if (!symbols.empty()) root->AddCopiesTo(symbols, *timeline);
    for (CDorvoObj* p : placed) timeline->AddChildToSelection(p, true);
    return;
  }
  // Links to the library's items, all selected after.
  std::vector<CDorvoObj*> placed;
  for (CDorvoObj* o : items)
    if (CDorvoObj* p = CanPlace(o) ? tree_edit::PlaceLibraryItem(doc, *timeline, *o, tree_edit::StageCentre(doc)) : nullptr)
      placed.push_back(p);
  for (CDorvoObj* p : placed) timeline->AddChildToSelection(p, true);
}

void CContentPage::AddSelectionCopiesToStage() {
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  auto* timeline = root ? dynamic_cast<CSceneObj*>(root->GetCurrentTimelineOpen()) : nullptr;
  if (!m_options.libraryMode || !timeline || GetSelectedItems().empty() || timeline->IsReadonlyChildren()) return;
  DocUpdateScope scope(doc);
  CUndoGroupGuard group(doc);
  // Only the placed objects are selected when their links are broken.
  timeline->ClearSelection();
  AddSelectionToStage();
  if (timeline->HasSelection()) root->BreakSelectionLibraryLinks();
}

void CContentPage::DeleteSelection() {
  const std::vector<CDorvoObj*> items = GetSelectedItems();
  if (CanDeleteSelection()) content_edit::DeleteContent(GetMovie(), items);
}

void CContentPage::ReloadSelection() {
  const std::vector<CDorvoObj*> items = GetSelectedItems();
  if (items.empty() || !CanReload()) return;
  CWaitCursor wait;
  content_edit::ReloadContent(GetMovie(), items);
}

void CContentPage::EditSelectionProperties() {
  if (CDorvoObj* item = GetSelectedItem()) RunCommand(item, tree_menu::kContentProperties);
}

void CContentPage::RunCommand(CDorvoObj* item, UINT command) {
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || m_model.Find(item) < 0) return;
  // The selection's commands act on all its items when the item is one of
  // them.
  std::vector<CDorvoObj*> items = GetSelectedItems();
  if (std::find(items.begin(), items.end(), item) == items.end()) items.assign(1, item);
  if (command == doccmd::kLibraryCut || command == doccmd::kLibraryCopy || command == doccmd::kLibraryPaste) {
    root->SelectLibraryItems(items);
    doccmd::RunDocumentCommand(*doc, command);
  } else if (command == tree_menu::kDeleteContent) {
    if (CanDelete(items)) content_edit::DeleteContent(doc, items);
  } else if (command == tree_menu::kRename || command == tree_menu::kRenameContent) {
    if (!m_options.libraryMode) return;
    if (s_askRename) {
      // The item's own name counts as taken: the first proposal is the
      // next free "name_Copy", "name_Copy_2", ...
      const CString own = item->GetName().IsEmpty() ? item->GetNameOrTypeName() : item->GetName();
      CString name = root->ProposeLibraryCopyName(own);
      if (s_askRename(this, name) && name != item->GetName()) content_edit::RenameLibraryItem(doc, *item, name);
      return;
    }
    const int row = FindItem(item);
    if (row >= 0) m_pTree->EditLabel(row);
  } else if (command == tree_menu::kContentProperties || command == tree_menu::kContentDetails) {
    // Content opens in its editor, with the selected items of its class;
    // a symbol opens for editing, an effect or a script in its panel.
    if (HasContentEditor(item)) EditContentList(EditListFor(item, items), root, this);
    else EditObjectProperties(item, root);
  } else if (command == tree_menu::kDuplicateContent) {
    content_edit::AddToLibrary(doc, *item, [this](CString& name) { return s_askLibraryName && s_askLibraryName(this, name); });
  } else if (command == tree_menu::kReloadContent) {
    content_edit::ReloadContent(doc, items);
  } else if (command == tree_menu::kAuthorComponent || command == tree_menu::kObjectAttributes) {
    // The selected symbols; while one is open in the symbol editor, the
    // copy the editor shows takes its place, last (what the user sees and
    // changes). Authoring takes the first, the attributes all of them.
    std::vector<CSymbolObj*> symbols;
    for (CDorvoObj* o : items)
      if (auto* s = dynamic_cast<CSymbolObj*>(o); s && !o->IsSceneObj()) symbols.push_back(s);
    if (symbols.empty() || !s_symbolCommand) return;
    if (root->IsEditingSymbol())
      if (auto it = std::find(symbols.begin(), symbols.end(), root->GetEditedSymbol()); it != symbols.end())
        if (CSymbolObj* editor = root->GetSymbolEditor())
          if (auto* shown = dynamic_cast<CSymbolObj*>(editor->GetChildren().IsEmpty() ? nullptr : editor->GetChildren().GetHead())) {
            symbols.erase(it);
            symbols.push_back(shown);
          }
    if (command == tree_menu::kAuthorComponent) symbols.resize(1);
    s_symbolCommand(command, symbols, this);
  } else if (command == kRemoveAuthoringCommand) {
    // The items stop being components: their parameters and hooks go, as
    // one undo entry.
    std::vector<CSymbolObj*> authored;
    for (CDorvoObj* o : items)
      if (auto* symbol = dynamic_cast<CSymbolObj*>(o); symbol && symbol->HasAuthoring()) authored.push_back(symbol);
    if (authored.empty()) return;
    DocUpdateScope scope(doc);
    CUndoGroupGuard group(doc);
    for (CSymbolObj* symbol : authored) {
      symbol->LogChange(CString(u"Remove Authoring ") + symbol->GetNameOrTypeName());
      symbol->ClearComponentData();
      symbol->Invalidate();
    }
  } else if (command == kAddCopyToStageCommand || command == tree_menu::kAddCopyToStage) {
    m_selection = items;
    AddSelectionCopiesToStage();
  } else if (command == tree_menu::kPlaceOnStage) {
    if (items.size() == 1 && m_options.libraryMode) {
      auto* timeline = dynamic_cast<CSceneObj*>(root->GetCurrentTimelineOpen());
      if (timeline) tree_edit::PlaceLibraryItem(doc, *timeline, *item, tree_edit::StageCentre(doc));
    } else {
      m_selection = items;
      AddSelectionToStage();
    }
  }
}
