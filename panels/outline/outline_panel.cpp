#include "panels/outline/outline_panel.h"

#include <algorithm>
#include <memory>

#include <wx/image.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "controls/menu_button.h"
#include "document/doc_command_table.h"
#include "platform/command.h"
#include "platform/resources.h"

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "model/cached_options.h"
#include "model/dorvo_obj.h"
#include "model/scene_obj.h"
#include "panels/content/content_drag.h"
#include "platform/services.h"
#include "panels/timeline/timeline_edit.h"
#include "panels/timeline/timeline_menus.h"
#include "panels/trees/tree_menus.h"
#include "properties/shape/object_properties_editor.h"
#include "model/button_obj.h"
#include "model/symbol_obj.h"
#include "effects/ui/effect_menus.h"
#include "shell/framework/command_ids.h"
#include "stage/stage_commands.h"
#include "stage/stage_menus.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

// The outline's tree: its hooks are the page's.
class CSceneTree : public CXTree {
 public:
  CSceneTree(COutlinePage* page, wxWindowID id) : CXTree(page, id), m_page(page) {}

 protected:
  void OnSelectItem(int row, int modifiers) override { m_page->SelectRow(row, modifiers); }
  void OnExpandItem(int row, bool expand) override { m_page->ExpandRow(row, expand); }
  bool CanEditItemLabel(int row) const override { return m_page->CanRenameRow(row); }
  void OnItemLabelEdited(int row, const CString& text) override { m_page->RenameRow(row, text); }
  bool CanDragItem(int row) const override {
    const CDorvoObj* o = m_page->ObjectOf(row);
    return o && o->GetParent() && !o->IsSceneObj();
  }
  void OnEndDrag(int from, int to) override { m_page->DropRow(from, to); }
  bool OnDragOver(int over) override { return m_page->DragSelectionOver(over); }
  void OnDragFinished() override { m_page->EndSelectionDrag(); }
  bool OnDragStep(int direction) override { return m_page->DragSelectionStep(direction); }
  void OnPressReleased(int row) override { m_page->PressReleased(row); }
  void OnFlagClick(int row, int flag, int modifiers) override { m_page->ToggleRowFlag(row, flag, modifiers); }
  void OnFlagDoubleClick(int row, int flag) override { m_page->FlagDoubleClick(row, flag); }
  void OnItemDoubleClick(int row) override {
    // The grey "empty" row of an empty movie clip takes no click at all.
    if (!m_page->ObjectOf(row)) return;
    CXTree::OnItemDoubleClick(row);
    m_page->RowDoubleClick(row);
  }
  void ShowContextMenu(int row, const wxPoint& screen) override { m_page->ShowMenu(row, screen); }
  bool OnTreeKey(const wxKeyEvent& key) override { return m_page->TreeKey(key); }
  void PrepareRows(int first, int last) override { m_page->PrepareRows(first, last); }
  const wxBitmap* RowImage(int row) override { return m_page->RowImage(row); }
  CString RowTip(int row, int where, int flag) const override {
    // A flag cell says what it toggles, as the button over its column does.
    if (where & kOnFlag) return LoadString(UINT(flag == 0   ? COutlinePage::kHiddenId
                                                : flag == 1 ? COutlinePage::kLockedId
                                                            : COutlinePage::kOutlineId));
    return CXTree::RowTip(row, where, flag);
  }

 private:
  COutlinePage* m_page;
};

XTreeRow OutlineRowOf(const TreeItem& item) {
  XTreeRow row;
  row.text = item.text;
  row.depth = item.depth;
  row.hasChildren = item.hasChildren;
  row.expanded = item.expanded;
  row.selected = item.selected;
  // Scenes are the outline's bold top rows.
  row.bold = item.depth == 0;
  row.italic = item.unnamed || !item.symbol;
  row.struck = item.excluded;
  row.grey = !item.symbol || item.dimmed;
  // An expanded object's cells give way to its children's.
  row.hasFlags = item.hasFlags && !item.expanded;
  row.flags = item.flags;
  row.outlineColour = item.outlineColour;
  row.image = item.icon > 0 ? item.icon : -1;
  if (item.authored) {
    const COLORREF c = GetACColor();
    row.colour = int((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
  }
  return row;
}

namespace {

constexpr UINT kInsertMenuId = context_menu_id::kOutlineInsert;

// What the Insert button offers: the document's insert and import commands.
wxMenu* MakeInsertMenu() {
  auto* menu = new wxMenu;
  const std::pair<UINT, const char*> items[] = {
      {doccmd::kInsertScene, "S&cene"},
      {doccmd::kInsertButton, "&Button"},
      {doccmd::kInsertMovieClip, "&Movie Clip"},
      {doccmd::kInsertExternalMedia, "E&xternal Media"},
      {doccmd::kInsertLibrarySymbol, "&Library Symbol..."},
      {0, nullptr},
      {doccmd::kImportSound, "Import So&und..."},
      {doccmd::kImportVideo, "Import &Video..."},
      {doccmd::kImportImage, "Import Ima&ge..."},
      {doccmd::kImportAnimation, "Import A&nimation..."},
      {doccmd::kImportVector, "Import V&ector..."},
      {doccmd::kImportText, "Import &Text..."}};
  for (const auto& [command, text] : items) {
    if (command) menu->Append(WxIdFromCommand(command), text);
    else menu->AppendSeparator();
  }
  return menu;
}
[[maybe_unused]] const bool kInsertMenuRegistered = (RegisterMenuResource(kInsertMenuId, &MakeInsertMenu), true);

// A button's picture from a 12 by 12 pattern ('#' drawn) in the button
// text colour, so that it needs no theme's icons.
wxBitmap PatternIcon(const char* const (&rows)[12]) {
  wxImage image(12, 12);
  image.InitAlpha();
  const wxColour c = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
      image.SetAlpha(x, y, rows[y][x] == '#' ? 255 : 0);
    }
  return wxBitmap(image);
}

const char* const kDeleteIcon[12] = {"............", ".##......##.", "..##....##..", "...##..##...",
                                     "....####....", ".....##.....", "....####....", "...##..##...",
                                     "..##....##..", ".##......##.", "............", "............"};
const char* const kUpIcon[12] = {"............", ".....##.....", "....####....", "...######...",
                                 "..########..", ".##########.", "....####....", "....####....",
                                 "....####....", "....####....", "............", "............"};
const char* const kDownIcon[12] = {"............", "....####....", "....####....", "....####....",
                                   "....####....", ".##########.", "..########..", "...######...",
                                   "....####....", ".....##.....", "............", "............"};
const char* const kHiddenIcon[12] = {"............", "............", "....####....", "..##....##..",
                                     ".#...##...#.", "#...####...#", ".#...##...#.", "..##....##..",
                                     "....####....", "............", "............", "............"};
const char* const kLockedIcon[12] = {"....####....", "...#....#...", "...#....#...", "...#....#...",
                                     "..########..", "..########..", "..###..###..", "..###..###..",
                                     "..########..", "..########..", "............", "............"};
const char* const kOutlineIcon[12] = {"............", ".##########.", ".#........#.", ".#........#.",
                                      ".#........#.", ".#........#.", ".#........#.", ".#........#.",
                                      ".#........#.", ".##########.", "............", "............"};

}  // namespace

void COutlinePage::OnCreatePanel() {
  m_pTree = new CSceneTree(this, kTreeId);
  m_pTree->SetImageSize(CObjectImages::kSize);
  m_pInsert = new CMenuButton(this, kInsertId, "Insert");
  m_pInsert->SetMenuResource(kInsertMenuId);
  m_pInsert->SetOption(CMenuButton::kComboLookBit, false);
  // Its items are the frame's Insert commands, enabled as the menu bar's.
  m_pInsert->SetOption(CMenuButton::kUpdateItems, true);
  auto button = [this](int id, const char* const (&icon)[12]) {
    auto* b = new CXFlatButton(this, id, wxString());
    b->SetIcon(PatternIcon(icon));
    // The tool tip is the string with the button's id.
    b->SetToolTip(ToWx(LoadString(UINT(id))));
    b->SetNotifyParent(true);
    b->SetMinSize(wxSize(22, 22));
    Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { PressButton(id); }, id);
    return b;
  };
  m_pDelete = button(kDeleteId, kDeleteIcon);
  m_pUp = button(kUpId, kUpIcon);
  m_pDown = button(kDownId, kDownIcon);
  for (CXFlatButton* b : {m_pDelete, m_pUp, m_pDown}) b->SetToolbarLook(true);
  // Over the flag columns, pushed-button look; placed by PlaceColumnButtons.
  m_pColumns[0] = button(kHiddenId, kHiddenIcon);
  m_pColumns[1] = button(kLockedId, kLockedIcon);
  m_pColumns[2] = button(kOutlineId, kOutlineIcon);
  for (CXFlatButton* b : m_pColumns) b->SetToolbarLook(false);
  // The Insert menu's choice arrives as a menu command.
  Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
    const UINT command = CommandFromWxId(e.GetId());
    if (e.GetEventObject() == m_pInsert) RunDocumentCommand(command);
    else e.Skip();
  });
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_pInsert, 0, wxEXPAND);
  for (CXFlatButton* b : {m_pDelete, m_pUp, m_pDown}) row->Add(b, 0, wxEXPAND);
  row->AddStretchSpacer();
  // Room for the column buttons, which sit over the tree's columns.
  row->Add(3 * m_pTree->GetLineHeight(), 22);
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(row, 0, wxEXPAND);
  s->Add(m_pTree, 1, wxEXPAND);
  s->SetMinSize(wxSize(180, 160));
  SetSizer(s);
  m_pTree->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    CallAfter([this] { PlaceColumnButtons(); });
  });
  m_expansion.Read(kTreeId);
  m_expansion.FollowScrolling(*m_pTree, kTreeId);
  // Library content dropped on the tree goes where the line shows.
  content_drag::RegisterDropSite(
      m_pTree, [this](CDorvoObj* item, const wxPoint& p) { return DropLibraryItem(item, p); },
      [this](CDorvoObj* item, const wxPoint& p) { m_pTree->SetInsertLine(item ? InsertRowAt(p) : -1); },
      [this](CDorvoObj*, const wxPoint& p) {
        DropPlace place;
        return FindDropPlace(p, place);
      });
  if (s_treeDropInstaller) s_treeDropInstaller(*this, *m_pTree);
  UpdateButtons();
}

int COutlinePage::InsertRowAt(const wxPoint& client) const {
  if (!m_pTree || m_pTree->GetCount() == 0 || client.y < 1) return -1;
  const int row = m_pTree->HitTest(client);
  return row >= 0 ? row : m_pTree->GetCount() - 1;
}

bool COutlinePage::FindDropPlace(const wxPoint& client, DropPlace& place) const {
  CDorvoDoc* doc = const_cast<COutlinePage*>(this)->GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || !root->HasChildren()) return false;
  // On a row: its object (the placeholder's: its clip's); below the rows:
  // none, and the new object ends the last scene.
  const int row = m_pTree->HitTest(client);
  CDorvoObj* target = nullptr;
  if (row >= 0) {
    const TreeItem& hit = m_model.GetItems()[size_t(row)];
    target = hit.object ? hit.object : ObjectOf(hit.parent);
    if (!target) return false;
  }
  // A scene or an open movie clip takes it first among its objects; any
  // other object right after itself among its siblings.
  const bool open = target && target->IsSpriteObj() && m_model.GetItems()[size_t(row)].expanded;
  CDorvoObj* into = !target                        ? root->GetChildren().GetTail()
                    : target->IsSceneObj() || open ? target
                                                   : target->GetParent();
  if (!into || into->IsReadonlyChildren()) return false;
  // It is made in the nearest timeline (a group or a button's object goes
  // on from there).
  CSceneObj* timeline = nullptr;
  for (CDorvoObj* o = into; o && !timeline; o = o->GetParent()) timeline = dynamic_cast<CSceneObj*>(o);
  if (!timeline || timeline->IsReadonlyChildren()) return false;
  place = {target, into, timeline};
  return true;
}

bool COutlinePage::DropLibraryItem(CDorvoObj* item, const wxPoint& client) {
  CDorvoDoc* doc = GetMovie();
  if (!item) {
    m_pTree->SetInsertLine(-1);
    return false;
  }
  return DropMade(client, [&](CSceneObj& timeline) {
    return tree_edit::PlaceLibraryItem(doc, timeline, *item, tree_edit::StageCentre(doc));
  });
}

bool COutlinePage::ComponentOver(const wxPoint& client) {
  DropPlace place;
  const bool takes = FindDropPlace(client, place);
  m_pTree->SetInsertLine(takes ? InsertRowAt(client) : -1);
  return takes;
}

void COutlinePage::ComponentLeft() { m_pTree->SetInsertLine(-1); }

CSymbolObj* COutlinePage::DropComponentFile(const CString& path, const wxPoint& client) {
  CDorvoDoc* doc = GetMovie();
  std::unique_ptr<CDorvoDoc> component = doc && !path.IsEmpty() ? CDorvoDoc::LoadComponentFile(path) : nullptr;
  if (!component) {
    m_pTree->SetInsertLine(-1);
    return nullptr;
  }
  CSymbolObj* placed = nullptr;
  DropMade(client, [&](CSceneObj&) -> CDorvoObj* {
    placed = doc->GetDocObj()->InsertComponent(*component->GetDocObj(), nullptr, false);
    return placed;
  });
  return placed;
}

bool COutlinePage::DropMade(const wxPoint& client, const std::function<CDorvoObj*(CSceneObj& timeline)>& make) {
  m_pTree->SetInsertLine(-1);
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  DropPlace place;
  if (!root || !FindDropPlace(client, place)) return false;
  CDorvoObj* target = place.target;
  CDorvoObj* into = place.into;
  CSceneObj* timeline = place.timeline;
  DocUpdateScope scope(doc);
  CUndoGroupGuard group(doc);
  // A scene other than the current one becomes current first.
  CDorvoObj* scene = timeline;
  while (scene->GetParent() && scene->GetParent() != root) scene = scene->GetParent();
  if (scene->GetParent() == root && scene != root->GetCurrentTimelineOpen() && !root->IsEditingSymbol())
    root->SelectChild(scene);
  CDorvoObj* placed = make(*timeline);
  CDorvoObj* parent = placed ? placed->GetParent() : nullptr;
  if (!parent) return false;
  if (into != parent) {
    // Made elsewhere (a group's object is made in its timeline): moved in,
    // right after the row's object, or first in the scene or clip.
    if (POSITION pos = parent->FindChild(placed)) parent->RemoveChildAtPosition(pos);
    placed->SetParent(into);
    if (!target) into->AddChildTail(placed);
    else if (target == into) into->AddChildHead(placed);
    else into->InsertChildAfter(into->FindChild(target), placed);
    into->ChangeSelection(placed, false, false, false);
    into->SetModifiedUp();
  } else if (!target) {
    if (POSITION pos = parent->FindChild(placed)) parent->MoveChildToBack(pos);
  } else if (target != into) {
    tree_edit::MoveTo(doc, *placed, *target, true);
  }
  return true;
}

CXFlatButton* COutlinePage::GetButton(int id) const {
  switch (id) {
    case kInsertId: return m_pInsert;
    case kDeleteId: return m_pDelete;
    case kUpId: return m_pUp;
    case kDownId: return m_pDown;
    case kHiddenId: return m_pColumns[0];
    case kLockedId: return m_pColumns[1];
    case kOutlineId: return m_pColumns[2];
    default: return nullptr;
  }
}

void COutlinePage::PlaceColumnButtons() {
  if (!m_pTree) return;
  const wxPoint at = m_pTree->GetPosition();
  const int height = std::max(1, at.y);
  for (int f = 0; f < 3; ++f) {
    int left = 0, width = 0;
    m_pTree->GetFlagColumn(f, left, width);
    m_pColumns[f]->SetSize(at.x + left, 0, width, height);
  }
}

void COutlinePage::PressButton(int id) {
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || !GetButton(id) || !GetButton(id)->IsEnabled()) return;
  switch (id) {
    case kDeleteId: RunDocumentCommand(doccmd::kDelete); break;
    // The first child is the top row and the front of the stacking order.
    case kUpId: RunDocumentCommand(doccmd::kBringForward); break;
    case kDownId: RunDocumentCommand(doccmd::kSendBackward); break;
    case kHiddenId:
    case kLockedId:
    case kOutlineId: {
      // Every object of the timeline that holds the selection (the one
      // being edited when nothing is selected).
      CSymbolObj* owner = root->GetSelectionOwner();
      if (owner) timeline_edit::ToggleFlagOfAll(doc, *owner, id == kHiddenId ? 0 : id == kLockedId ? 1 : 2);
      break;
    }
    default: break;
  }
}

void COutlinePage::RunDocumentCommand(UINT command) {
  if (CCmdTarget* target = XContextMenuManager::CommandTargetFor(this)) target->ExecuteCommand(command);
}

bool COutlinePage::IsDocumentCommandEnabled(UINT command) {
  CCmdTarget* target = XContextMenuManager::CommandTargetFor(this);
  if (!target) return false;
  CCmdUIState ui(command);
  ui.DoUpdate(target, true);
  return ui.enabled.value_or(false);
}

void COutlinePage::UpdateButtons() {
  if (!m_pInsert) return;
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  const bool any = root && root->HasChildren();
  auto enable = [](wxWindow* w, bool on) {
    if (w->IsEnabled() != on) w->Enable(on);
  };
  enable(m_pInsert, any);
  for (CXFlatButton* b : m_pColumns) enable(b, any);
  enable(m_pDelete, any && !root->GetSelectedObjects().empty() && IsDocumentCommandEnabled(doccmd::kDelete));
  enable(m_pUp, any && IsDocumentCommandEnabled(doccmd::kBringForward));
  enable(m_pDown, any && IsDocumentCommandEnabled(doccmd::kSendBackward));
}

CXTree* COutlinePage::GetTree() const { return m_pTree; }

void COutlinePage::RefreshPanel() {
  if (!m_pTree) return;
  PanelFillGuard guard(m_bFilling);
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  const int editRow = m_pTree->GetEditRow();
  CDorvoObj* renaming = ObjectOf(editRow);
  // Select All asked in a tree leaves the caret on the object it was on
  // (the keys go on from there) while that selection lasts; otherwise the
  // caret follows the selection.
  bool fromTree = false;
  const unsigned selectAll = root ? root->GetSelectAllNotice(&fromTree) : m_selectAllSeen;
  const bool newSelectAll = selectAll != m_selectAllSeen;
  if (newSelectAll) m_caretKeptOn = fromTree ? ObjectOf(m_pTree->GetCaret()) : nullptr;
  m_selectAllSeen = selectAll;
  m_model.Fill(root, m_expansion, true, root ? root->GetCurrentTimelineOpen() : nullptr);
  // An anchor gone from the tree (deleted, or with its movie) is forgotten.
  if (m_anchor && m_model.Find(m_anchor) < 0) m_anchor = nullptr;
  // A rename in progress whose object moved to another row or went away
  // ends unapplied: its row would now name another object.
  if (editRow >= 0 && (!renaming || m_model.Find(renaming) != editRow)) m_pTree->CancelLabelEdit();
  // Rows drawn as before keep their measured widths; only the rows in view
  // are drawn.
  std::vector<XTreeRow> rows;
  rows.reserve(m_model.GetItems().size());
  int caret = -1;
  for (size_t i = 0; i < m_model.GetItems().size(); ++i) {
    rows.push_back(OutlineRowOf(m_model.GetItems()[i]));
    if (rows.back().selected) caret = int(i);
  }
  std::tuple<int, int, int> selection{0, -1, -1};
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].selected) continue;
    if (std::get<0>(selection)++ == 0) std::get<1>(selection) = int(i);
    std::get<2>(selection) = int(i);
  }
  m_pTree->SetRows(std::move(rows));
  m_expansion.RestoreFirstVisible(*m_pTree);
  if (m_caretKeptOn) {
    if (newSelectAll) m_keptSelection = selection;
    const int kept = m_model.Find(m_caretKeptOn);
    if (kept >= 0 && selection == m_keptSelection) caret = kept;
    else m_caretKeptOn = nullptr;
  }
  if (caret >= 0) m_pTree->SetCaret(caret);
  // Objects' own pictures (thumbnails) may show what changed.
  m_images.ForgetThumbnails(m_model.GetItems().size());
  if (IsShowFormattingOn()) m_pTree->Refresh(false);
  UpdateButtons();
}

void COutlinePage::ReleaseDeletedObjects() {
  const PendingDeletions pending;
  if (pending.Holds(m_anchor)) m_anchor = nullptr;
  if (pending.Holds(m_caretKeptOn)) m_caretKeptOn = nullptr;
  if (pending.Holds(m_pressedInSelection)) m_pressedInSelection = nullptr;
  if (pending.Holds(m_dragParent)) {
    m_dragParent = nullptr;
    m_reorderPending = false;
  }
  if (!m_pTree || !pending.AnyIn(m_model.GetItems())) return;
  // The movie may be half torn down or half restored here: the rows go
  // now and come back from the movie once the events queued are handled.
  if (m_pTree->GetEditRow() >= 0) m_pTree->CancelLabelEdit();
  m_model.Fill(nullptr, m_expansion, true);
  m_images.ForgetThumbnails(0);
  m_pTree->SetRows({});
  CallAfter([this] { RefreshPanel(); });
}

void COutlinePage::PrepareRows(int first, int last) {
  // Objects are read only while the rows are the movie's: not inside an
  // edit (the refresh at its end fills them again).
  if (!DocUpdateScope::IsOpen(GetMovie())) m_images.DrawThumbnails(m_model.GetItems(), first, last);
}

const wxBitmap* COutlinePage::RowImage(int row) {
  if (row < 0 || row >= int(m_model.GetItems().size())) return nullptr;
  return m_images.ImageOf(row, m_model.GetItems()[size_t(row)].icon);
}

CDorvoObj* COutlinePage::ObjectOf(int row) const {
  if (row < 0 || row >= int(m_model.GetItems().size())) return nullptr;
  return m_model.GetItems()[size_t(row)].object;
}

void COutlinePage::SelectRow(int row, int modifiers) {
  if (m_bFilling) return;
  CDorvoObj* o = ObjectOf(row);
  CDorvoDoc* doc = GetMovie();
  if (!o || !o->GetParent() || !doc) return;
  const bool toggle = (modifiers & wxMOD_CONTROL) != 0;
  CDorvoObj* parent = o->GetParent();
  if ((modifiers & wxMOD_SHIFT) != 0 && !o->IsSceneObj()) {
    ExtendSelectionTo(o, toggle);
    return;
  }
  m_anchor = o;
  m_pressedInSelection = nullptr;
  if (!toggle && parent->IsChildObjectSelected(o) && parent->HasSingleSelection()) return;
  if (!toggle && parent->IsChildObjectSelected(o) && m_pTree->IsInPress()) {
    // Several selected: they may be dragged together; a release without a
    // drag chooses this one alone.
    m_pressedInSelection = o;
    return;
  }
  DocUpdateScope scope(doc);
  parent->ChangeSelection(o, toggle, false, false);
}

void COutlinePage::ExtendSelectionTo(CDorvoObj* o, bool add) {
  CDorvoObj* parent = o->GetParent();
  CDorvoObj* anchor = nullptr;
  const CDorvoObjList& children = parent->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos && !anchor;) {
    CDorvoObj* c = children.GetNext(pos);
    if (c == m_anchor) anchor = c;
  }
  DocUpdateScope scope(GetMovie());
  // Without an anchor among the siblings the range starts at the first.
  if (!anchor) {
    anchor = children.IsEmpty() ? o : children.GetHead();
    m_anchor = anchor;
    parent->SelectChild(anchor);
  } else if (!add) {
    parent->SelectChild(anchor);
  }
  // From the anchor to the clicked object, in the parent's order; with Ctrl
  // added to what is selected.
  parent->SelectRange(anchor, o, false);
}

void COutlinePage::ExpandRow(int row, bool expand) {
  if (row < 0 || row >= int(m_model.GetItems().size())) return;
  m_expansion.SetExpanded(m_model.PathOf(row), expand);
  m_expansion.Write(kTreeId);
  // A symbol opened or closed by the user is opened or closed itself (its
  // children show on the timeline too): one undo entry "Expand Symbol".
  // Rows the tree opens while it fills itself change no object.
  CDorvoObj* o = ObjectOf(row);
  CDorvoDoc* doc = GetMovie();
  if (o && doc && !m_bFilling && o->IsSymbolObj() && !o->IsSceneObj() && o->IsExpanded() != expand &&
      (!expand || o->CanExpand())) {
    DocUpdateScope scope(doc);
    o->LogChange(CString(u"Expand Symbol"));
    o->Expand(expand, false);
    o->SetModifiedUp();
  }
  RefreshPanel();
}

void COutlinePage::RenameRow(int row, const CString& name) {
  CDorvoObj* o = ObjectOf(row);
  // The tree shows what the document says: the refresh writes the label.
  CString refusal;
  if (o && !tree_edit::Rename(GetMovie(), *o, name, &refusal) && !refusal.IsEmpty()) AfxMessageBox(refusal, MB_OK);
}

void COutlinePage::DropRow(int from, int to) {
  CDorvoObj* dragged = ObjectOf(from);
  CDorvoObj* target = ObjectOf(to);
  if (!dragged || !target || target == dragged) return;
  // Dropped on a sibling further down: below it; further up: above it.
  tree_edit::MoveTo(GetMovie(), *dragged, *target, to > from);
}

bool COutlinePage::MoveSelectionInStack(int steps) {
  CDorvoDoc* doc = GetMovie();
  CDorvoObj* parent = nullptr;
  for (int r = 0; r < int(m_model.GetItems().size()) && !parent; ++r) {
    CDorvoObj* o = ObjectOf(r);
    if (o && o->GetParent() && !o->IsSceneObj() && o->GetParent()->IsChildObjectSelected(o)) parent = o->GetParent();
  }
  if (!doc || !parent || steps == 0) return false;
  if (steps < 0 ? !parent->CanBringSelectionForward() : !parent->CanSendSelectionBackward()) return false;
  DocUpdateScope scope(doc);
  parent->LogChange(CString(u"Reordering with ") + parent->GetNameOrTypeName());
  const bool moved = steps < 0 ? parent->BringSelectionForward(-steps) : parent->SendSelectionBackward(steps);
  if (moved) parent->SetModifiedUp();
  return moved;
}

void COutlinePage::PressReleased(int row) {
  CDorvoObj* o = ObjectOf(row);
  const bool chosen = o && o == m_pressedInSelection;
  m_pressedInSelection = nullptr;
  if (!chosen || !o->GetParent() || !GetMovie()) return;
  DocUpdateScope scope(GetMovie());
  o->GetParent()->ChangeSelection(o, false, false, false);
}

bool COutlinePage::DragSelectionStep(int direction) {
  m_pressedInSelection = nullptr;
  CDorvoDoc* doc = GetMovie();
  if (!doc || direction == 0) return false;
  CDorvoObj* parent = m_dragParent;
  if (!parent) {
    for (int r = 0; r < int(m_model.GetItems().size()) && !parent; ++r) {
      CDorvoObj* o = ObjectOf(r);
      if (o && o->GetParent() && !o->IsSceneObj() && o->GetParent()->IsChildObjectSelected(o)) parent = o->GetParent();
    }
    if (!parent) return false;
    m_dragParent = parent;
    m_reorderPending = true;
  }
  if (!parent->HasSelection()) return false;
  if (direction < 0 ? !parent->CanBringSelectionForward() : !parent->CanSendSelectionBackward()) return false;
  DocUpdateScope scope(doc);
  if (m_reorderPending) {
    parent->LogChange(CString(u"Reordering with ") + parent->GetNameOrTypeName());
    m_reorderPending = false;
  }
  const bool moved = direction < 0 ? parent->BringSelectionForward(1) : parent->SendSelectionBackward(1);
  if (moved) parent->SetModifiedUp();
  return moved;
}

bool COutlinePage::DragSelectionOver(int over) {
  m_pressedInSelection = nullptr;
  CDorvoDoc* doc = GetMovie();
  if (!doc) return false;
  // The parent of the first selected object: the one whose children move.
  CDorvoObj* parent = m_dragParent;
  if (!parent) {
    CDorvoObj* first = nullptr;
    for (int r = 0; r < int(m_model.GetItems().size()) && !first; ++r) {
      CDorvoObj* o = ObjectOf(r);
      if (o && o->GetParent() && !o->IsSceneObj() && o->GetParent()->IsChildObjectSelected(o)) first = o;
    }
    if (!first) return false;
    parent = first->GetParent();
    m_dragParent = parent;
    m_reorderPending = true;
  }
  if (!parent->HasSelection()) return false;
  // The first selected row of the tree: the selected child nearest the
  // start of the list.
  CDorvoObjList& children = parent->GetChildren();
  CDorvoObj* selected = nullptr;
  for (POSITION pos = children.GetHeadPosition(); pos && !selected;) {
    const POSITION here = pos;
    CDorvoObj* c = children.GetNext(pos);
    if (parent->IsChildSelected(here)) selected = c;
  }
  if (!selected) return false;
  auto record = [&] {
    if (!m_reorderPending) return;
    parent->LogChange(CString(u"Reordering with ") + parent->GetNameOrTypeName());
    m_reorderPending = false;
  };
  if (over < 0) {
    // Below every row: the first selected object goes to the end.
    const POSITION pos = parent->FindChild(selected);
    if (!pos || pos == children.GetTailPosition()) return true;
    DocUpdateScope scope(doc);
    record();
    parent->MoveChildAfter(pos, children.GetTailPosition());
    parent->SetModifiedUp();
    return true;
  }
  CDorvoObj* hit = ObjectOf(over);
  // Over one of the dragged objects themselves: nothing moves.
  if (!hit || hit == selected || (hit->GetParent() == parent && parent->IsChildObjectSelected(hit))) return true;
  int distance = 0;
  if (hit->GetParent() == parent) {
    int is = -1, ih = -1, i = 0;
    for (POSITION pos = children.GetHeadPosition(); pos; ++i) {
      const CDorvoObj* c = children.GetNext(pos);
      if (c == selected) is = i;
      if (c == hit) ih = i;
    }
    if (is >= 0 && ih >= 0) distance = ih - is;
    // Not below an open object that shows its children.
    if (distance > 0 && m_model.GetItems()[size_t(over)].expanded && m_model.GetItems()[size_t(over)].hasChildren && !hit->IsSceneObj()) distance = 0;
  } else {
    // Inside another object of the parent: one place on when the row after
    // it is one of the parent's children again.
    bool inside = false;
    for (CDorvoObj* up = hit->GetParent(); up && !inside; up = up->GetParent()) inside = up->GetParent() == parent;
    CDorvoObj* next = ObjectOf(over + 1);
    if (inside && next && next->GetParent() == parent && next != selected) distance = 1;
  }
  if (distance == 0) return true;
  DocUpdateScope scope(doc);
  const bool possible = distance > 0 ? parent->CanSendSelectionBackward() : parent->CanBringSelectionForward();
  if (!possible) return true;
  record();
  const bool moved = distance > 0 ? parent->SendSelectionBackward(distance) : parent->BringSelectionForward(-distance);
  if (moved) parent->SetModifiedUp();
  return true;
}

void COutlinePage::ToggleRowFlag(int row, int flag, int modifiers) {
  CDorvoObj* o = ObjectOf(row);
  if (!o) return;
  const TreeItem& item = m_model.GetItems()[size_t(row)];
  CDorvoDoc* doc = GetMovie();
  // Ctrl and Alt act on the timeline being edited, whichever row the
  // click was on.
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  CDorvoObj* timeline = root ? root->GetCurrentTimelineOpen() : nullptr;
  m_flagToggled = false;
  if ((modifiers & (wxMOD_CONTROL | wxMOD_ALT)) && timeline) {
    // Ctrl: the flag of every object of the timeline; Alt: this object
    // alone goes without it (on the show column it alone shows).
    if (modifiers & wxMOD_ALT) {
      timeline_edit::SoloObject(doc, *timeline, *o, flag, true);
    } else {
      timeline_edit::ToggleFlagOfAll(doc, *timeline, flag);
    }
    return;
  }
  if (!item.hasFlags || item.expanded) return;
  m_undoBeforeFlag = doc ? doc->GetStateList()->GetCount() : 0;
  m_flagToggled = timeline_edit::ToggleFlag(doc, *o, flag);
}

void COutlinePage::FlagDoubleClick(int row, int flag) {
  // The double click leaves the flag as it was, without the two undo
  // entries, and opens the object's attributes.
  CDorvoObj* o = ObjectOf(row);
  CDorvoDoc* doc = GetMovie();
  if (!o || !doc) return;
  if (!m_flagToggled) {
    // The first click changed no flag of its own (with Ctrl or Alt it
    // changed the timeline's): a double click as anywhere on the row.
    ShowPanelForObject(o);
    return;
  }
  timeline_edit::ToggleFlag(doc, *o, flag);
  while (doc->GetStateList()->GetCount() > m_undoBeforeFlag) doc->DropLastUndoState();
  m_flagToggled = false;
  CallAfter([this] {
    if (CCmdTarget* target = XContextMenuManager::CommandTargetFor(this)) target->ExecuteCommand(kObjectAttributesCommand);
  });
}

void COutlinePage::RowDoubleClick(int row) { ShowPanelForObject(ObjectOf(row)); }

void COutlinePage::ShowPanelForObject(CDorvoObj* o) {
  CDorvoDoc* doc = GetMovie();
  if (!o || !doc) return;
  // The first click may have taken it out of the selection (Ctrl): the
  // panel edits the object double-clicked.
  if (CDorvoObj* parent = o->GetParent(); parent && !parent->IsChildObjectSelected(o)) {
    DocUpdateScope scope(doc);
    parent->ChangeSelection(o, false, false, false);
  }
  // Shown once the tree has finished with the click: the panel takes the
  // focus, which the tree would take back.
  CallAfter([this] {
    if (CDorvoDoc* movie = GetMovie()) ShowPanelForSelection(movie->GetDocObj());
  });
}

bool COutlinePage::CanRenameRow(int row) const {
  // Symbols (sounds and videos among them) are renamed here; a button's
  // states keep the names the button gives them.
  const CDorvoObj* o = ObjectOf(row);
  return o && o->IsSymbolObj() && !dynamic_cast<const CButtonObj*>(o->GetParent());
}

wxMenu* COutlinePage::BuildMenuFor(int row, bool& movie) {
  movie = false;
  CDorvoDoc* doc = GetMovie();
  if (!doc) return nullptr;
  if (row < 0 || row >= int(m_model.GetItems().size())) {
    movie = true;
    return tree_menu::BuildMovieMenu();
  }
  CDorvoObj* o = ObjectOf(row);
  if (!o) return nullptr;
  // The stage's own menus: a scene's for a scene's row, the object menu
  // of the selection (which the click made the row's) for an object's.
  CCmdTarget* target = XContextMenuManager::CommandTargetFor(this);
  auto menu = std::make_unique<wxMenu>();
  if (o->IsSceneObj()) {
    if (!stage_menus::FillSceneMenu(*menu, target, {stage_cmd::kPasteHere})) return nullptr;
    // The stage's view (rulers, grid, guides, snapping, zoom) is no
    // business of a tree.
    stage_menus::RemoveCommands(*menu, {stage_cmd::kShowRulers, 34099}, {33490, 33494, stage_cmd::kZoomIn});
    return menu.release();
  }
  std::vector<CSymbolObj*> selected = doc->GetDocObj()->GetSelectedObjects();
  if (auto* symbol = dynamic_cast<CSymbolObj*>(o);
      symbol && std::find(selected.begin(), selected.end(), symbol) == selected.end())
    selected.insert(selected.begin(), symbol);
  const bool scriptText = doc->GetWindows().HasScriptTextSelection(doc);
  if (!stage_menus::FillObjectMenu(*menu, target, selected, {stage_cmd::kPasteHere}, scriptText)) return nullptr;
  // The script's add popup goes before the effects' one.
  if (timeline_menus::AddScriptMenuHasItems()) {
    // The effects' popup is known by what it holds: its title is the
    // language's.
    const auto holdsEffects = [](const wxMenu& sub) {
      for (const wxMenuItem* item : sub.GetMenuItems()) {
        const UINT command = item->IsSeparator() || item->GetSubMenu() ? 0 : CommandFromWxId(item->GetId());
        if (command > effect_menus::kPlaceholder && command < effect_menus::kPlaceholder + 1000) return true;
      }
      return false;
    };
    size_t at = menu->GetMenuItemCount();
    for (size_t i = 0; i < menu->GetMenuItemCount(); ++i)
      if (wxMenuItem* item = menu->FindItemByPosition(i); item->GetSubMenu() && holdsEffects(*item->GetSubMenu())) {
        at = i;
        break;
      }
    // The same popup as the timeline's Add button: the language names its
    // items in that menu's section.
    wxMenu* script = timeline_menus::BuildAddScriptMenu();
    ApplyContextMenuItemTexts(*script, context_menu_id::kTimelineAdd);
    menu->Insert(at, wxID_ANY, timeline_menus::AddScriptMenuCaption(), script);
  }
  return menu.release();
}

std::function<void()> COutlinePage::s_endTextEditing;
COutlinePage::TreeDropInstaller COutlinePage::s_treeDropInstaller;

void COutlinePage::SetTreeDropInstaller(TreeDropInstaller install) {
  s_treeDropInstaller = std::move(install);
  if (!s_treeDropInstaller) return;
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* page = dynamic_cast<COutlinePage*>(bar); page && page->m_pTree) s_treeDropInstaller(*page, *page->m_pTree);
}

void COutlinePage::SetTextEditEnder(std::function<void()> end) { s_endTextEditing = std::move(end); }

void COutlinePage::ShowMenu(int row, const wxPoint& screen) {
  // The menu is the row's object's own: what is chosen inside it goes, and
  // text being typed on the stage is finished first.
  if (CDorvoObj* o = ObjectOf(row); o && o->HasSelection() && o->GetParent() && o->GetParent()->IsChildObjectSelected(o)) {
    DocUpdateScope scope(GetMovie());
    o->ClearSelectionTree(false);
  }
  if (s_endTextEditing) s_endTextEditing();
  bool movie = false;
  std::unique_ptr<wxMenu> menu(BuildMenuFor(row, movie));
  if (!menu) return;
  const CString settings = stage_menus::SettingsPanelOf(dynamic_cast<CSymbolObj*>(movie ? nullptr : ObjectOf(row)));
  const UINT command = tree_menu::Track(*menu, m_pTree, screen.x, screen.y, &settings);
  if (movie) {
    if (command) RunDocumentCommand(command);
    return;
  }
  RunCommand(ObjectOf(row), command);
}

bool COutlinePage::TreeKey(const wxKeyEvent& key) {
  // Ctrl+Up and Ctrl+Down move the selected objects one place in their
  // list, one undo entry each.
  const int code = key.GetKeyCode();
  if (key.ControlDown() && !key.ShiftDown() && !key.AltDown() &&
      (code == WXK_UP || code == WXK_DOWN || code == WXK_NUMPAD_UP || code == WXK_NUMPAD_DOWN)) {
    MoveSelectionInStack(code == WXK_UP || code == WXK_NUMPAD_UP ? -1 : 1);
    return true;
  }
  CDorvoObj* o = ObjectOf(m_pTree->GetCaret());
  const UINT command = tree_menu::EditCommandForKey(key.GetKeyCode(), key.ControlDown(), key.ShiftDown());
  if (!o || command == 0) return false;
  RunCommand(o, command);
  return true;
}

void COutlinePage::RunCommand(CDorvoObj* o, UINT command) {
  if (command == 0 || m_model.Find(o) < 0) return;
  if (command == tree_menu::kRename) {
    const int row = FindItem(o);
    if (row >= 0) m_pTree->EditLabel(row);
    return;
  }
  if (CCmdTarget* target = XContextMenuManager::CommandTargetFor(this)) target->ExecuteCommand(command);
}
