#include "components/ui/components_page.h"

#include "components/ui/component_drop.h"
#include "components/ui/component_stage_tool.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <wx/image.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbmp.h>
#include <wx/treectrl.h>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "files/file_location.h"
#include "imaging/image_files.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "properties/images/picture_preview.h"
#include "shell/framework/wx_convert.h"

namespace {

constexpr int kMaxFolderDepth = 16;
constexpr int kPreviewWidth = 160, kPreviewHeight = 120;

// A tree item's data: the file it stands for.
class ItemPath : public wxTreeItemData {
 public:
  explicit ItemPath(const CString& path) : path(path) {}
  CString path;
};

bool IsComponentFile(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".qmv";
}

wxBitmap BlankPreview() {
  wxImage image(kPreviewWidth, kPreviewHeight);
  image.SetRGB(wxRect(0, 0, kPreviewWidth, kPreviewHeight), 255, 255, 255);
  return wxBitmap(image);
}

CString Profile() { return CString(u"CComponentsPage"); }

}  // namespace

CComponentsPage::CComponentsPage() {
  const int stored = GetProfileInt(Profile(), CString(u"SplitPos"), -1);
  if (stored >= 0 && stored <= 16384) m_splitPosition = stored / 16384.0;
}

CComponentsPage::~CComponentsPage() {
  WriteProfileInt(Profile(), CString(u"SplitPos"), int(std::lround(std::clamp(m_splitPosition, 0.0, 1.0) * 16384)));
}

void CComponentsPage::OnCreatePanel() {
  m_pSplitter = new wxSplitterWindow(this, kSplitterId, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
  m_pSplitter->SetMinimumPaneSize(30);
  m_pTree = new wxTreeCtrl(m_pSplitter, kTreeId, wxDefaultPosition, wxDefaultSize,
                           wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_LINES_AT_ROOT);
  m_pPreview = new wxStaticBitmap(m_pSplitter, kPreviewId, BlankPreview());
  m_pSplitter->SplitHorizontally(m_pTree, m_pPreview);
  m_pSplitter->SetSashGravity(1.0);
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_pSplitter, 1, wxEXPAND);
  s->SetMinSize(wxSize(200, 300));
  SetSizer(s);
  // The split keeps its share of the height once the panel has its size.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    CallAfter([this] {
      const int h = m_pSplitter->GetClientSize().y;
      if (h > 60) m_pSplitter->SetSashPosition(std::max(30, int(h * m_splitPosition)));
    });
  });
  m_pSplitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& e) {
    e.Skip();
    const int h = m_pSplitter->GetClientSize().y;
    if (h > 0) m_splitPosition = double(e.GetSashPosition()) / h;
  });
  m_pTree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &CComponentsPage::OnActivated, this);
  m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, &CComponentsPage::OnSelChanged, this);
  m_pTree->Bind(wxEVT_TREE_ITEM_MENU, &CComponentsPage::OnContextMenu, this);
  // A file dragged onto the stage is placed where it drops.
  m_pTree->Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& e) {
    const CString path = GetItemPath(e.GetItem());
    if (!path.IsEmpty()) DragComponentFile(m_pTree, path);
  });
  // Labels are not edited in place; F5 reloads.
  m_pTree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [](wxTreeEvent& e) { e.Veto(); });
  m_pTree->Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& e) {
    if (e.GetKeyCode() == WXK_F5) Reload();
    else e.Skip();
  });
  Fill();
}

void CComponentsPage::RefreshPanel() {
  // The tree is usable while a movie with a scene is open.
  if (!m_pTree) return;
  CDorvoDoc* movie = GetMovie();
  const bool usable = movie && movie->GetDocObj() && movie->GetDocObj()->HasChildren();
  if (m_pTree->IsEnabled() != usable) m_pTree->Enable(usable);
}

void CComponentsPage::AddFolder(const wxTreeItemId& parent, const CString& folder, int depth) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir(folder.ToUtf8());
  if (depth > kMaxFolderDepth || !fs::is_directory(dir, ec)) return;
  std::vector<fs::path> folders, files;
  for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->is_directory(ec)) folders.push_back(it->path());
    else if (IsComponentFile(it->path())) files.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : folders) {
    const wxTreeItemId item = m_pTree->AppendItem(parent, wxString::FromUTF8(f.filename().string()));
    AddFolder(item, CString(f.string().c_str()), depth + 1);
    // A folder without components is left out.
    if (!m_pTree->ItemHasChildren(item)) m_pTree->Delete(item);
  }
  for (const fs::path& f : files)
    m_pTree->AppendItem(parent, wxString::FromUTF8(f.stem().string()), -1, -1,
                        new ItemPath(CString(f.string().c_str())));
}

void CComponentsPage::Fill() {
  if (!m_pTree) return;
  m_pTree->DeleteAllItems();
  const wxTreeItemId root = m_pTree->AddRoot("Components");
  CComponentsLocation location;
  const CString active = location.GetActiveFolder(), builtIn = location.GetBuiltInFolder();
  AddFolder(root, active, 0);
  if (!builtIn.IsEmpty() && builtIn != active) AddFolder(root, builtIn, 0);
}

void CComponentsPage::Reload() {
  if (!m_pTree) return;
  m_pTree->Freeze();
  m_loaded.clear();
  Fill();
  m_pTree->UnselectAll();
  m_pTree->Thaw();
  ShowPreview(CString());
}

CString CComponentsPage::GetItemPath(const wxTreeItemId& item) const {
  if (!item.IsOk()) return CString();
  auto* data = dynamic_cast<ItemPath*>(m_pTree->GetItemData(item));
  return data ? data->path : CString();
}

wxTreeItemId CComponentsPage::FindItem(const CString& path) const {
  std::vector<wxTreeItemId> pending{m_pTree->GetRootItem()};
  while (!pending.empty()) {
    const wxTreeItemId item = pending.back();
    pending.pop_back();
    if (!item.IsOk()) continue;
    if (GetItemPath(item) == path && !path.IsEmpty()) return item;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = m_pTree->GetFirstChild(item, cookie); c.IsOk(); c = m_pTree->GetNextChild(item, cookie))
      pending.push_back(c);
  }
  return wxTreeItemId();
}

CDorvoDoc* CComponentsPage::GetComponentDocument(const CString& path) {
  if (path.IsEmpty()) return nullptr;
  auto found = m_loaded.find(path);
  if (found != m_loaded.end()) return found->second.get();
  std::unique_ptr<CDorvoDoc> doc = CDorvoDoc::LoadComponentFile(path);
  if (!doc) return nullptr;
  return (m_loaded[path] = std::move(doc)).get();
}

CSymbolObj* CComponentsPage::AddToStage(const CString& path) {
  CDorvoDoc* movie = GetMovie();
  CDocObj* root = movie ? movie->GetDocObj() : nullptr;
  if (!root || !root->HasChildren()) return nullptr;
  CWaitCursor wait;
  CDorvoDoc* component = GetComponentDocument(path);
  if (!component) {
    AfxMessageBox(CString(u"The component could not be loaded:\n") + path, MB_OK | MB_ICONERROR);
    return nullptr;
  }
  double width = 0, height = 0;
  root->GetStageSize(width, height);
  const CDoublePoint centre(double(int(width * 20 / 2)), double(int(height * 20 / 2)));
  CSymbolObj* placed = nullptr;
  CString error;
  {
    DocUpdateScope scope(movie);
    placed = root->InsertComponent(*component->GetDocObj(), &centre, false, &error);
  }
  if (!placed && !error.IsEmpty()) AfxMessageBox(error, MB_OK | MB_ICONERROR);
  return placed;
}

void CComponentsPage::ShowPreview(const CString& path) {
  m_bThumbnailShown = false;
  wxBitmap bitmap = BlankPreview();
  SDecodedImage decoded;
  if (!path.IsEmpty() && DecodeThumbnailBeside(path.ToUtf8(), SImageLimits(), decoded)) {
    wxImage image = ImageOfDecoded(decoded);
    const double scale = std::min(double(kPreviewWidth) / image.GetWidth(), double(kPreviewHeight) / image.GetHeight());
    if (scale < 1)
      image.Rescale(std::max(1, int(image.GetWidth() * scale)), std::max(1, int(image.GetHeight() * scale)),
                    wxIMAGE_QUALITY_HIGH);
    bitmap = wxBitmap(image);
    m_bThumbnailShown = true;
  }
  m_pPreview->SetBitmap(bitmap);
  m_pPreview->Refresh();
}

void CComponentsPage::OnSelChanged(wxTreeEvent& e) {
  e.Skip();
  ShowPreview(GetItemPath(e.GetItem()));
}

void CComponentsPage::OnActivated(wxTreeEvent& e) {
  const CString path = GetItemPath(e.GetItem());
  if (path.IsEmpty()) {
    e.Skip();
    return;
  }
  AddToStage(path);
}

void CComponentsPage::OnContextMenu(wxTreeEvent& e) {
  const wxTreeItemId item = e.GetItem();
  if (item.IsOk()) m_pTree->SelectItem(item);
  const CString path = GetItemPath(item);
  wxMenu menu;
  menu.Append(kCollapseAll, "Collapse All");
  menu.Append(kExpandAll, "Expand All");
  menu.AppendSeparator();
  menu.Append(kAddToStage, "Add Component to Stage");
  menu.Enable(kAddToStage, !path.IsEmpty() && GetMovie());
  menu.Append(kAddToComponentTool, "Add to Component Tool");
  menu.Enable(kAddToComponentTool, !path.IsEmpty() && GetProgramComponentTool());
  menu.AppendSeparator();
  menu.Append(kReload, "Reload");
  const int chosen = m_pTree->GetPopupMenuSelectionFromUser(menu);
  switch (chosen) {
    case kCollapseAll:
      m_pTree->CollapseAll();
      break;
    case kExpandAll:
      m_pTree->ExpandAll();
      break;
    case kAddToStage:
      AddToStage(path);
      break;
    case kAddToComponentTool:
      AddToComponentTool(path);
      break;
    case kReload:
      Reload();
      break;
    default:
      break;
  }
}

bool CComponentsPage::AddToComponentTool(const CString& path) {
  CCustomComponentTool* tool = GetProgramComponentTool();
  return tool && !path.IsEmpty() && tool->LoadComponent(path);
}
