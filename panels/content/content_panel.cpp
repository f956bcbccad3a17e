#include "panels/content/content_panel.h"

#include "geometry/gradient_obj.h"
#include "geometry/image_obj.h"
#include "imaging/bits_core.h"

#include <memory>

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/dorvo_obj.h"
#include "panels/content/content_drag.h"
#include "model/scene_obj.h"
#include "panels/trees/outline_panel.h"
#include "panels/trees/tree_menus.h"
#include "media/media_content_obj.h"
#include "model/content_obj.h"
#include "properties/pages/media_page.h"
#include "properties/images/image_properties_dialog.h"
#include "properties/library/content_editing.h"
#include "properties/library/font_style_dialog.h"
#include "text/lib_font_obj.h"
#include "properties/library/stroke_style_dialog.h"
#include "shell/framework/wx_convert.h"

void CContentPage::OnCreatePanel() {
  m_pTree = new wxTreeCtrl(this, kTreeId, wxDefaultPosition, wxDefaultSize,
                           wxTR_HAS_BUTTONS | wxTR_EDIT_LABELS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_pTree, 1, wxEXPAND);
  s->SetMinSize(wxSize(180, 160));
  SetSizer(s);
  m_expansion.Read(kTreeId);
  m_pTree->Bind(wxEVT_TREE_BEGIN_DRAG, &CContentPage::OnBeginDrag, this);
  m_pTree->Bind(wxEVT_TREE_ITEM_MENU, &CContentPage::OnItemMenu, this);
  m_pTree->Bind(wxEVT_TREE_KEY_DOWN, &CContentPage::OnTreeKey, this);
  // Away from the items the menu offers Paste alone (an empty library
  // too); over an item the item's menu comes instead.
  m_pTree->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    int flags = 0;
    const wxPoint at = e.GetPosition() == wxDefaultPosition ? wxPoint(0, 0) : m_pTree->ScreenToClient(e.GetPosition());
    if (m_pTree->HitTest(at, flags).IsOk() || !GetMovie()) {
      e.Skip();
      return;
    }
    CDocObj& root = *GetMovie()->GetDocObj();
    root.SelectLibraryItems({});
    if (!doccmd::IsDocumentCommandEnabled(root, doccmd::kLibraryPaste)) return;
    std::unique_ptr<wxMenu> menu(tree_menu::BuildContentPasteMenu());
    const wxPoint screen = m_pTree->ClientToScreen(at);
    if (tree_menu::Track(*menu, m_pTree, screen.x, screen.y) == doccmd::kLibraryPaste)
      doccmd::RunDocumentCommand(*GetMovie(), doccmd::kLibraryPaste);
  });
  // Only the library's own items are renamed in place, not the library.
  m_pTree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [this](wxTreeEvent& e) {
    CDorvoObj* item = ObjectOf(e.GetItem());
    if (!item || item->IsContentList()) e.Veto();
  });
  m_pTree->Bind(wxEVT_TREE_END_LABEL_EDIT, [this](wxTreeEvent& e) {
    CDorvoObj* item = ObjectOf(e.GetItem());
    // The tree shows what the document says: the refresh writes the label.
    e.Veto();
    if (!item || e.IsEditCancelled()) return;
    const CString name = FromWx(e.GetLabel());
    CallAfter([this, item, name] {
      if (m_model.Find(item) >= 0) content_edit::RenameLibraryItem(GetMovie(), *item, name);
    });
  });
  // A double click opens the item's properties where it has a dialog.
  m_pTree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& e) {
    CDorvoObj* item = ObjectOf(e.GetItem());
    if (dynamic_cast<CStrokeStyleObj*>(item) || dynamic_cast<CSolidColorObj*>(item) ||
        dynamic_cast<CGradientObj*>(item) || dynamic_cast<CLibFontObj*>(item) || IsEditableImage(item) ||
        dynamic_cast<CMediaContentObj*>(item))
      RunCommand(item, tree_menu::kContentProperties);
    else e.Skip();
  });
}

void CContentPage::RefreshPanel() {
  if (!m_pTree || m_pDragged) return;
  PanelFillGuard guard(m_bFilling);
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  const std::vector<TreeItem> shown = m_model.GetItems();
  m_model.Fill(root ? root->GetLibrary() : nullptr, m_expansion, false);
  if (m_model.GetItems() == shown && m_ids.size() == shown.size() && !shown.empty()) return;
  FillTreeCtrl(*m_pTree, m_model, m_ids, false, &shown);
}

CDorvoObj* CContentPage::ObjectOf(const wxTreeItemId& id) const {
  if (!id.IsOk() || !m_pTree) return nullptr;
  auto* data = dynamic_cast<TreeItemIndex*>(m_pTree->GetItemData(id));
  if (!data || data->index < 0 || data->index >= int(m_model.GetItems().size())) return nullptr;
  return m_model.GetItems()[size_t(data->index)].object;
}

wxTreeItemId CContentPage::FindItem(const CDorvoObj* object) const {
  const int i = m_model.Find(object);
  return i >= 0 && size_t(i) < m_ids.size() ? m_ids[size_t(i)] : wxTreeItemId();
}

void CContentPage::OnBeginDrag(wxTreeEvent& e) {
  // Symbols, sounds and videos have instances to place.
  CDorvoObj* item = ObjectOf(e.GetItem());
  if (!item || (!item->IsSymbolObj() && !dynamic_cast<CMediaContentObj*>(item))) return;
  m_pDragged = item;
  m_pTree->CaptureMouse();
  m_pTree->Bind(wxEVT_MOTION, &CContentPage::OnDragMotion, this);
  m_pTree->Bind(wxEVT_LEFT_UP, &CContentPage::OnDragUp, this);
  m_pTree->Bind(wxEVT_MOUSE_CAPTURE_LOST, &CContentPage::OnDragCaptureLost, this);
}

void CContentPage::OnDragMotion(wxMouseEvent& e) {
  if (!m_pDragged) {
    e.Skip();
    return;
  }
  const wxPoint screen = m_pTree->ClientToScreen(e.GetPosition());
  m_pTree->SetCursor(content_drag::FindDropSite(screen) ? wxCursor(wxCURSOR_HAND) : wxCursor(wxCURSOR_NO_ENTRY));
  content_drag::HoverAt(m_pDragged, screen);
}

void CContentPage::OnDragUp(wxMouseEvent& e) {
  CDorvoObj* item = m_pDragged;
  const wxPoint screen = m_pTree->ClientToScreen(e.GetPosition());
  EndDrag();
  if (item && m_model.Find(item) >= 0) content_drag::DropAt(item, screen);
}

void CContentPage::OnDragCaptureLost(wxMouseCaptureLostEvent&) { EndDrag(); }

void CContentPage::EndDrag() {
  if (!m_pTree) return;
  if (m_pDragged) content_drag::EndHover();
  m_pDragged = nullptr;
  m_pTree->Unbind(wxEVT_MOTION, &CContentPage::OnDragMotion, this);
  m_pTree->Unbind(wxEVT_LEFT_UP, &CContentPage::OnDragUp, this);
  m_pTree->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &CContentPage::OnDragCaptureLost, this);
  if (m_pTree->HasCapture()) m_pTree->ReleaseMouse();
  m_pTree->SetCursor(wxNullCursor);
}

void CContentPage::OnItemMenu(wxTreeEvent& e) {
  CDorvoObj* item = ObjectOf(e.GetItem());
  if (!item || !GetMovie()) return;
  const bool editable = dynamic_cast<CStrokeStyleObj*>(item) || dynamic_cast<CSolidColorObj*>(item) ||
                        dynamic_cast<CGradientObj*>(item) || IsEditableImage(item) ||
                        dynamic_cast<CMediaContentObj*>(item);
  // The library commands act on the library's selection: the item.
  CDocObj& root = *GetMovie()->GetDocObj();
  root.SelectLibraryItems({item});
  tree_menu::SContentClipboard clipboard;
  clipboard.cut = doccmd::IsDocumentCommandEnabled(root, doccmd::kLibraryCut);
  clipboard.copy = doccmd::IsDocumentCommandEnabled(root, doccmd::kLibraryCopy);
  clipboard.paste = doccmd::IsDocumentCommandEnabled(root, doccmd::kLibraryPaste);
  std::unique_ptr<wxMenu> menu(
      tree_menu::BuildContentMenu(item->IsSymbolObj() || dynamic_cast<CMediaContentObj*>(item), editable, clipboard,
                                  dynamic_cast<CImageObj*>(item) || dynamic_cast<CMediaContentObj*>(item)));
  const wxPoint screen = m_pTree->ClientToScreen(e.GetPoint());
  RunCommand(item, tree_menu::Track(*menu, m_pTree, screen.x, screen.y));
}

void CContentPage::OnTreeKey(wxTreeEvent& e) {
  const int key = e.GetKeyEvent().GetKeyCode();
  CDorvoObj* item = ObjectOf(m_pTree->GetSelection());
  const bool control = e.GetKeyEvent().ControlDown();
  const UINT command = key == WXK_DELETE || key == WXK_NUMPAD_DELETE ? tree_menu::kDeleteContent
                       : key == WXK_F2                               ? tree_menu::kRename
                       : control && key == 'C'                       ? doccmd::kLibraryCopy
                       : control && key == 'X'                       ? doccmd::kLibraryCut
                       : control && key == 'V'                       ? doccmd::kLibraryPaste
                                                                      : 0;
  if (!item || command == 0) {
    e.Skip();
    return;
  }
  RunCommand(item, command);
}

std::function<bool(wxWindow*, CString&)> CContentPage::s_askLibraryName;

void CContentPage::SetLibraryNameAsker(std::function<bool(wxWindow* parent, CString& name)> ask) {
  s_askLibraryName = std::move(ask);
}

void CContentPage::RunCommand(CDorvoObj* item, UINT command) {
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || m_model.Find(item) < 0) return;
  if (command == doccmd::kLibraryCut || command == doccmd::kLibraryCopy || command == doccmd::kLibraryPaste) {
    root->SelectLibraryItems({item});
    doccmd::RunDocumentCommand(*doc, command);
  } else if (command == tree_menu::kDeleteContent) {
    content_edit::DeleteContent(doc, {item});
  } else if (command == tree_menu::kRename) {
    const wxTreeItemId id = FindItem(item);
    if (id.IsOk()) m_pTree->EditLabel(id);
  } else if (command == tree_menu::kContentProperties) {
    if (auto* stroke = dynamic_cast<CStrokeStyleObj*>(item)) EditStrokeStyleItems(doc, {stroke}, this);
    if (auto* colour = dynamic_cast<CSolidColorObj*>(item)) content_edit::EditSolidColorItems(doc, {colour}, this);
    if (auto* gradient = dynamic_cast<CGradientObj*>(item)) content_edit::EditGradientItems(doc, {gradient}, this);
    if (auto* font = dynamic_cast<CLibFontObj*>(item)) EditFontStyleItems(doc, {font}, this);
    EditLibraryImage(doc, item, this);
    if (auto* medium = dynamic_cast<CMediaContentObj*>(item)) media_page::EditItemDetails(doc, {medium});
  } else if (command == tree_menu::kDuplicateContent) {
    content_edit::AddToLibrary(doc, *item, [this](CString& name) { return s_askLibraryName && s_askLibraryName(this, name); });
  } else if (command == tree_menu::kReloadContent) {
    content_edit::ReloadContent(doc, {item});
  } else if (command == tree_menu::kPlaceOnStage) {
    auto* timeline = dynamic_cast<CSceneObj*>(root->GetCurrentTimelineOpen());
    double width = 0, height = 0;
    root->GetStageSize(width, height);
    if (timeline) tree_edit::PlaceLibraryItem(doc, *timeline, *item, CDoublePoint(width / 2, height / 2));
  }
}
