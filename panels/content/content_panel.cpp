#include "panels/content/content_panel.h"

#include "geometry/image_obj.h"

#include <memory>

#include <wx/menu.h>
#include <wx/sizer.h>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/dorvo_obj.h"
#include "panels/content/content_drag.h"
#include "model/scene_obj.h"
#include "document/doc_update_scope.h"
#include "model/cached_options.h"
#include "panels/trees/outline_panel.h"
#include "panels/trees/tree_ctrl.h"
#include "panels/trees/tree_menus.h"
#include "media/media_content_obj.h"
#include "model/content_obj.h"
#include "properties/object_properties_editor.h"
#include "properties/library/content_editing.h"
#include "shell/framework/wx_convert.h"

namespace {

// The content tree: its hooks are the page's.
class CContentTree : public CXTree {
 public:
  CContentTree(CContentPage* page, wxWindowID id) : CXTree(page, id), m_page(page) { SetName("content tree"); }

 protected:
  void OnSelectItem(int row, int /*modifiers*/) override { m_page->SelectRow(row); }
  void OnExpandItem(int row, bool expand) override { m_page->ExpandRow(row, expand); }
  void OnItemDoubleClick(int row) override {
    if (!m_page->OpenRow(row)) CXTree::OnItemDoubleClick(row);
  }
  bool CanEditItemLabel(int row) const override { return m_page->CanRenameRow(row); }
  void OnItemLabelEdited(int row, const CString& text) override { m_page->RenameRow(row, text); }
  bool OnBeginDrag(int row) override { return m_page->BeginDrag(row); }
  void ShowContextMenu(int row, const wxPoint& screen) override { m_page->ShowMenu(row, screen); }
  bool OnTreeKey(const wxKeyEvent& key) override { return m_page->TreeKey(key); }
  void PrepareRows(int first, int last) override { m_page->PrepareRows(first, last); }
  const wxBitmap* RowImage(int row) override { return m_page->RowImage(row); }

 private:
  CContentPage* m_page;
};

}  // namespace

void CContentPage::OnCreatePanel() {
  m_pTree = new CContentTree(this, kTreeId);
  m_pTree->SetImageSize(CObjectImages::kSize);
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_pTree, 1, wxEXPAND);
  s->SetMinSize(wxSize(180, 160));
  SetSizer(s);
  m_expansion.Read(kTreeId);
}

CXTree* CContentPage::GetTree() const { return m_pTree; }

void CContentPage::RefreshPanel() {
  if (!m_pTree || m_pDragged) return;
  PanelFillGuard guard(m_bFilling);
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  m_model.Fill(root ? root->GetLibrary() : nullptr, m_expansion, false);
  if (m_model.Find(m_pSelected) < 0) m_pSelected = nullptr;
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
    row.selected = item.object == m_pSelected;
    row.image = item.icon > 0 ? item.icon : -1;
    if (row.selected) caret = int(rows.size());
    rows.push_back(std::move(row));
  }
  m_pTree->SetRows(std::move(rows));
  m_pTree->SetCaret(caret);
  // Items' own pictures (thumbnails) may show what changed.
  m_images.ForgetThumbnails(m_model.GetItems().size());
  if (IsShowFormattingOn()) m_pTree->Refresh(false);
}

CDorvoObj* CContentPage::ObjectOf(int row) const {
  if (row < 0 || row >= int(m_model.GetItems().size())) return nullptr;
  return m_model.GetItems()[size_t(row)].object;
}

void CContentPage::PrepareRows(int first, int last) {
  // Items are read only while the rows are the library's: not inside an
  // edit (the refresh at its end fills them again).
  if (!DocUpdateScope::IsOpen(GetMovie())) m_images.DrawThumbnails(m_model, first, last);
}

const wxBitmap* CContentPage::RowImage(int row) {
  if (row < 0 || row >= int(m_model.GetItems().size())) return nullptr;
  return m_images.ImageOf(row, m_model.GetItems()[size_t(row)].icon);
}

void CContentPage::SelectRow(int row) {
  CDorvoObj* item = ObjectOf(row);
  if (m_bFilling || !item || item == m_pSelected) return;
  m_pSelected = item;
  RefreshPanel();
}

void CContentPage::ExpandRow(int row, bool expand) {
  if (row < 0 || row >= int(m_model.GetItems().size())) return;
  m_expansion.SetExpanded(m_model.PathOf(row), expand);
  m_expansion.Write(kTreeId);
  RefreshPanel();
}

bool CContentPage::CanRenameRow(int row) const {
  // Only the library's own items are renamed in place, not the library.
  const CDorvoObj* item = ObjectOf(row);
  return item && !item->IsContentList();
}

void CContentPage::RenameRow(int row, const CString& name) {
  // The tree shows what the document says: the refresh writes the label.
  if (CDorvoObj* item = ObjectOf(row)) content_edit::RenameLibraryItem(GetMovie(), *item, name);
}

bool CContentPage::OpenRow(int row) {
  // A double click opens the item's properties where it has an editor, and
  // a symbol for editing.
  CDorvoObj* item = ObjectOf(row);
  if (!HasContentEditor(item) && !(item && item->IsSymbolObj())) return false;
  RunCommand(item, tree_menu::kContentProperties);
  return true;
}

bool CContentPage::BeginDrag(int row) {
  // Symbols, sounds and videos have instances to place.
  CDorvoObj* item = ObjectOf(row);
  if (!item || (!item->IsSymbolObj() && !dynamic_cast<CMediaContentObj*>(item))) return false;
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

void CContentPage::ShowMenu(int row, const wxPoint& screen) {
  CDorvoDoc* doc = GetMovie();
  if (!doc) return;
  CDocObj& root = *doc->GetDocObj();
  CDorvoObj* item = ObjectOf(row);
  if (!item) {
    // Away from the items the menu offers Paste alone (an empty library
    // too).
    root.SelectLibraryItems({});
    if (!doccmd::IsDocumentCommandEnabled(root, doccmd::kLibraryPaste)) return;
    std::unique_ptr<wxMenu> menu(tree_menu::BuildContentPasteMenu());
    if (tree_menu::Track(*menu, m_pTree, screen.x, screen.y) == doccmd::kLibraryPaste)
      doccmd::RunDocumentCommand(*doc, doccmd::kLibraryPaste);
    return;
  }
  // The library commands act on the library's selection: the item.
  root.SelectLibraryItems({item});
  tree_menu::SContentClipboard clipboard;
  clipboard.cut = doccmd::IsDocumentCommandEnabled(root, doccmd::kLibraryCut);
  clipboard.copy = doccmd::IsDocumentCommandEnabled(root, doccmd::kLibraryCopy);
  clipboard.paste = doccmd::IsDocumentCommandEnabled(root, doccmd::kLibraryPaste);
  std::unique_ptr<wxMenu> menu(
      tree_menu::BuildContentMenu(item->IsSymbolObj() || dynamic_cast<CMediaContentObj*>(item),
                                  HasContentEditor(item) || item->IsSymbolObj(), clipboard,
                                  dynamic_cast<CImageObj*>(item) || dynamic_cast<CMediaContentObj*>(item),
                                  item->IsSymbolObj()));
  RunCommand(item, tree_menu::Track(*menu, m_pTree, screen.x, screen.y));
}

bool CContentPage::TreeKey(const wxKeyEvent& key) {
  const int code = key.GetKeyCode();
  const bool control = key.ControlDown();
  const UINT command = code == WXK_DELETE || code == WXK_NUMPAD_DELETE ? tree_menu::kDeleteContent
                       : control && code == 'C'                        ? doccmd::kLibraryCopy
                       : control && code == 'X'                        ? doccmd::kLibraryCut
                       : control && code == 'V'                        ? doccmd::kLibraryPaste
                                                                       : 0;
  if (!m_pSelected || command == 0) return false;
  RunCommand(m_pSelected, command);
  return true;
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
    const int row = FindItem(item);
    if (row >= 0) m_pTree->EditLabel(row);
  } else if (command == tree_menu::kContentProperties) {
    // Content opens in its editor; a library symbol opens for editing.
    if (HasContentEditor(item)) EditContentObject(item, root, this);
    else EditObjectProperties(item, root);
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
