#include "effect_editor/effects_browser.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "controls/menu_utils.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/effect_preset_files.h"
#include "effects/ui/effect_menus.h"
#include "files/file_location.h"
#include "files/file_tree.h"
#include "imaging/image_files.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "properties/images/browser_preview.h"
#include "properties/images/picture_preview.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/split_panes.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

namespace {

constexpr int kPreviewWidth = 160, kPreviewHeight = 120;

// The picture of a preset file that has no preview of its own: a soft
// gradient with three rings, drawn without fonts.
wxImage DefaultPreviewImage() {
  wxImage image(kPreviewWidth, kPreviewHeight);
  const double cx = kPreviewWidth / 2.0, cy = kPreviewHeight / 2.0;
  for (int y = 0; y < kPreviewHeight; ++y) {
    for (int x = 0; x < kPreviewWidth; ++x) {
      const double t = double(y) / kPreviewHeight;
      int r = int(232 - 40 * t), g = int(236 - 30 * t), b = 245;
      const double d = std::hypot(x - cx, y - cy);
      for (double ring : {18.0, 30.0, 42.0})
        if (std::abs(d - ring) < 1.5) r = g = int(120 + ring), b = 210;
      image.SetRGB(x, y, (unsigned char)r, (unsigned char)g, (unsigned char)b);
    }
  }
  return image;
}

// The object the panel's movie adds effects to: the one that owns the
// current timeline selection (the first selected object, else the
// timeline itself).
CSymbolObj* CurrentObject(CDorvoDoc* doc) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  return root ? root->GetCurrentTimelineSymbol() : nullptr;
}

// The tree ends this far from the panel's top at least.
constexpr int kTreeMinimum = 30;

CString Section() { return CString(u"EffectsPanel"); }
CString SplitKey() { return CString(u"SplitterPreviewHorizontal"); }

}  // namespace

// The tree hears when the effects folder's files were read again.
class CEffectsTreeListener : public CommonFileBaseTree {
 public:
  explicit CEffectsTreeListener(CEffectsTree& tree) : CommonFileBaseTree(EContentTree::kEffects), m_tree(tree) {
    RegisterContentTreeListener(EContentTree::kEffects, this, true);
  }
  void OnTreeReloaded() override { m_tree.Reload(); }

 private:
  CEffectsTree& m_tree;
};

// ---------------------------------------------------------------------------
// CEffectsTree

CEffectsTree::CEffectsTree(wxWindow* parent, int id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_LINES_AT_ROOT) {
  m_listener = std::make_unique<CEffectsTreeListener>(*this);
  Bind(wxEVT_LEFT_DOWN, &CEffectsTree::OnLeftDown, this);
  Bind(wxEVT_TREE_SEL_CHANGED, &CEffectsTree::OnSelChanged, this);
  // F5 reaches the tree before the frame's accelerator of the same key.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_F5 && !e.HasAnyModifiers()) {
      OnF5();
      return;
    }
    e.Skip();
  });
  // Entries are not renamed, dragged or opened by a double-click beyond
  // what their first press did.
  Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [](wxTreeEvent& e) { e.Veto(); });
  Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& e) {
    if (ItemHasChildren(e.GetItem())) e.Skip();
  });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    wxPoint at = e.GetPosition();
    // From the keyboard: the selected item's place.
    if (at == wxDefaultPosition) {
      wxRect r;
      const wxTreeItemId item = GetFocusedItem();
      at = item.IsOk() && GetBoundingRect(item, r, true) ? r.GetPosition() + wxPoint(4, r.height / 2) : wxPoint(4, 4);
    } else {
      at = ScreenToClient(at);
    }
    ShowContextMenu(at);
  });
}

CEffectsTree::~CEffectsTree() = default;

CEffectsTree::Entry* CEffectsTree::GetEntry(const wxTreeItemId& item) const {
  return item.IsOk() ? dynamic_cast<Entry*>(GetItemData(item)) : nullptr;
}

bool CEffectsTree::FillIfChanged() {
  const CString folder = GetEffectsFolder();
  wxTreeItemIdValue cookie;
  const bool empty = !GetRootItem().IsOk() || !GetFirstChild(GetRootItem(), cookie).IsOk();
  if (!empty && !m_filledFrom.IsEmpty() && m_filledFrom == folder) return false;
  Fill();
  return true;
}

void CEffectsTree::Reload() {
  Freeze();
  Fill();
  Thaw();
  Refresh();
}

void CEffectsTree::Fill() {
  // A listener told while the tree fills does not fill it again.
  static bool filling = false;
  if (filling) return;
  filling = true;
  m_quiet = true;
  m_filledFrom = GetEffectsFolder();
  DeleteAllItems();
  const wxTreeItemId root = AddRoot("Effects");
  std::unique_ptr<wxMenu> menu(effect_menus::MakeObjectEffectMenu());
  AddMenuItems(*menu, root);
  m_quiet = false;
  ++m_fills;
  filling = false;
}

void CEffectsTree::AddMenuItems(const wxMenu& menu, const wxTreeItemId& parent) {
  for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
    const wxMenuItem* item = menu.FindItemByPosition(i);
    if (item->IsSeparator()) continue;
    if (item->IsSubMenu()) {
      if (item->GetSubMenu()->GetMenuItemCount() == 0) continue;
      const wxTreeItemId popup = AppendItem(parent, item->GetItemLabelText());
      SetItemBold(popup, true);
      AddMenuItems(*item->GetSubMenu(), popup);
      continue;
    }
    const UINT command = CommandFromWxId(item->GetId());
    // The preset files stand where the menu keeps their place.
    if (command == effect_menus::kPresetPlaceholder) {
      AddPresetFiles(parent);
      continue;
    }
    auto* entry = new Entry;
    entry->text = CString::FromUtf8(std::string(item->GetItemLabelText().utf8_str()));
    entry->command = int(command);
    AppendItem(parent, item->GetItemLabelText(), -1, -1, entry);
  }
}

void CEffectsTree::AddPresetFiles(const wxTreeItemId& parent) {
  namespace fs = std::filesystem;
  const CString folder = GetEffectsFolder();
  const fs::path root(folder.IsEmpty() ? std::string() : folder.ToUtf8());
  std::map<std::string, wxTreeItemId> folders;
  for (const CString& file : effect_preset_files::ListPresetFiles()) {
    const fs::path path(file.ToUtf8());
    fs::path relative = root.empty() ? path.filename() : path.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") relative = path.filename();
    // The folders of the file, each an item once, in the order their first
    // file comes.
    wxTreeItemId at = parent;
    std::string key;
    for (auto it = relative.begin(); it != relative.end() && std::next(it) != relative.end(); ++it) {
      key += it->string() + "/";
      auto found = folders.find(key);
      if (found == folders.end()) {
        auto* entry = new Entry;
        entry->folder = true;
        entry->text = CString::FromUtf8(it->string());
        const wxTreeItemId made = AppendItem(at, wxString::FromUTF8(it->string()), -1, -1, entry);
        SetItemBold(made, true);
        found = folders.emplace(key, made).first;
      }
      at = found->second;
    }
    auto* entry = new Entry;
    entry->path = file;
    entry->text = CString::FromUtf8(relative.stem().string());
    AppendItem(at, wxString::FromUTF8(relative.stem().string()), -1, -1, entry);
  }
}

int CEffectsTree::GetItemCommand(const wxTreeItemId& item) const {
  const Entry* entry = GetEntry(item);
  if (!entry || entry->folder) return -1;
  if (entry->path.IsEmpty()) return entry->command;
  // The preset commands number the folder's files as they are now.
  const std::vector<CString> files = effect_preset_files::ListPresetFiles();
  const auto it = std::find(files.begin(), files.end(), entry->path);
  if (it == files.end()) return -1;
  return effect_menus::kFirstPresetCommand + int(it - files.begin());
}

void CEffectsTree::ForEachItem(const std::function<void(const wxTreeItemId&)>& visit) const {
  std::vector<wxTreeItemId> pending;
  if (GetRootItem().IsOk()) pending.push_back(GetRootItem());
  while (!pending.empty()) {
    const wxTreeItemId item = pending.front();
    pending.erase(pending.begin());
    if (item != GetRootItem()) visit(item);
    wxTreeItemIdValue cookie;
    std::vector<wxTreeItemId> children;
    for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie)) children.push_back(c);
    pending.insert(pending.begin(), children.begin(), children.end());
  }
}

wxTreeItemId CEffectsTree::FindItemByText(const wxString& text) const {
  wxTreeItemId found;
  ForEachItem([&](const wxTreeItemId& item) {
    if (!found.IsOk() && GetItemText(item) == text) found = item;
  });
  return found;
}

bool CEffectsTree::HasSelectedEffect() {
  CSymbolObj* current = CurrentObject(m_document ? m_document() : nullptr);
  return current && current->GetFirstSelectedEffect();
}

bool CEffectsTree::Activate(const wxTreeItemId& item, bool alternate) {
  const int command = GetItemCommand(item);
  CDorvoDoc* doc = m_document ? m_document() : nullptr;
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (command == -1 || !root) return false;
  const CDocObj::EffectAddMode mode =
      !alternate && HasSelectedEffect() ? CDocObj::kEffectReplace : CDocObj::kEffectInsert;
  bool made = false;
  {
    DocUpdateScope scope(doc);
    CWaitCursor wait;
    made = root->AddEffectToSelection(command, mode, true);
  }
  if (IsShownOnScreen()) SetFocus();
  return made;
}

void CEffectsTree::OnLeftDown(wxMouseEvent& e) {
  int flags = 0;
  const wxTreeItemId item = HitTest(e.GetPosition(), flags);
  // The expand button only opens or closes its folder.
  if (!item.IsOk() || (flags & wxTREE_HITTEST_ONITEMBUTTON) || !(flags & wxTREE_HITTEST_ONITEM)) {
    e.Skip();
    return;
  }
  // Ctrl only marks the item; a single-selection tree has nothing to mark.
  if (e.ControlDown()) return;
  const bool alternate = e.AltDown();
  m_pressing = true;
  e.Skip();
  // Once the tree has handled the press (it selects the item), the press
  // applies the entry.
  CallAfter([this, item, alternate] {
    if (!item.IsOk() || !GetRootItem().IsOk()) {
      m_pressing = false;
      return;
    }
    if (GetSelection() != item) {
      m_quiet = true;
      SelectItem(item);
      m_quiet = false;
      if (m_onSelect) m_onSelect(item);
    }
    m_pressing = false;
    Activate(item, alternate);
  });
}

void CEffectsTree::OnSelChanged(wxTreeEvent& e) {
  e.Skip();
  static bool running = false;
  if (running || m_quiet) return;
  running = true;
  const wxTreeItemId item = e.GetItem();
  if (item.IsOk()) {
    if (m_onSelect) m_onSelect(item);
    // Moved with the keyboard: as a press on the item reached.
    if (!m_pressing) Activate(item, wxGetKeyState(WXK_ALT));
  }
  running = false;
}

void CEffectsTree::OnF5() {
  // The folder read again from disk; the listener fills the tree, and a
  // folder that holds nothing now is filled here.
  const int fills = m_fills;
  ReloadContentTree(EContentTree::kEffects);
  if (m_fills == fills) Reload();
}

void CEffectsTree::ShowContextMenu(const wxPoint& point) {
  int flags = 0;
  const wxTreeItemId hit = HitTest(point, flags);
  const bool onItem = hit.IsOk() && (flags & wxTREE_HITTEST_ONITEM);
  const wxTreeItemId item = onItem ? hit : wxTreeItemId();
  SetFocus();
  const bool leaf = item.IsOk() && !ItemHasChildren(item);
  const bool parent = item.IsOk() && ItemHasChildren(item);
  wxMenu menu;
  menu.Append(WxIdFromCommand(kReplaceCommand), "Replace in Timeline\t(click)");
  menu.Append(WxIdFromCommand(kInsertCommand), "Insert in Timeline\t(alt+click)");
  menu.AppendSeparator();
  menu.Append(WxIdFromCommand(kCollapseAll), "Collapse All");
  menu.Append(WxIdFromCommand(kExpandAll), "Expand All");
  menu.Append(WxIdFromCommand(kCollapseAllExcept), "Collapse All Except");
  menu.Append(WxIdFromCommand(kExpandAllExcept), "Expand All Except");
  menu.AppendSeparator();
  menu.Append(WxIdFromCommand(kReload), "Reload");
  const bool canApply = leaf && HasSelectedEffect();
  menu.Enable(WxIdFromCommand(kReplaceCommand), canApply);
  menu.Enable(WxIdFromCommand(kInsertCommand), canApply);
  menu.Enable(WxIdFromCommand(kCollapseAllExcept), parent);
  menu.Enable(WxIdFromCommand(kExpandAllExcept), parent);
  ApplyContextMenuTexts(menu, context_menu_id::kEffectsTree);
  if (item.IsOk() && GetSelection() != item) {
    m_quiet = true;
    SelectItem(item);
    m_quiet = false;
    if (m_onSelect) m_onSelect(item);
  }
  const int chosen = TrackMenuAtPoint(&menu, point, this, 0);
  if (!chosen) return;
  const int command = int(CommandFromWxId(chosen));
  auto each = [&](const std::function<void(const wxTreeItemId&)>& visit) {
    Freeze();
    ForEachItem([&](const wxTreeItemId& i) {
      if (ItemHasChildren(i)) visit(i);
    });
    Thaw();
  };
  switch (command) {
    case kReplaceCommand:
    case kInsertCommand:
      if (leaf) Activate(item, command == kInsertCommand);
      break;
    case kCollapseAll:
      each([&](const wxTreeItemId& i) {
        if (IsExpanded(i)) Collapse(i);
      });
      break;
    case kExpandAll:
      each([&](const wxTreeItemId& i) {
        if (!IsExpanded(i)) Expand(i);
      });
      break;
    case kCollapseAllExcept: {
      // The hit item and the folders above it stay open.
      std::vector<wxTreeItemId> keep;
      for (wxTreeItemId i = item; i.IsOk(); i = GetItemParent(i)) keep.push_back(i);
      each([&](const wxTreeItemId& i) {
        if (IsExpanded(i) && std::find(keep.begin(), keep.end(), i) == keep.end()) Collapse(i);
      });
      Expand(item);
      break;
    }
    case kExpandAllExcept:
      each([&](const wxTreeItemId& i) {
        if (!IsExpanded(i) && i != item) Expand(i);
      });
      Collapse(item);
      break;
    case kReload:
      Reload();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// CEffectsBrowserPage

CEffectsBrowserPage::CEffectsBrowserPage() {
  // A stored share above the whole height is not one.
  const int stored = GetProfileInt(Section(), SplitKey(), -1);
  if (stored >= 0 && stored <= 16384) m_splitPosition = stored / 16384.0;
}

CEffectsBrowserPage::~CEffectsBrowserPage() {
  m_showingTimer.Stop();
  WriteProfileInt(Section(), SplitKey(), int(std::lround(std::clamp(m_splitPosition, 0.0, 1.0) * 16384)));
}

void CEffectsBrowserPage::OnCreatePanel() {
  // The tree above the preview, the bar between them with its collapse
  // button: collapsed, the preview is out of sight until the button brings
  // it back.
  m_pSplitter = new CXSplitPanes(this, kSplitterId, 8);
  m_pSplitter->SetMinimumPaneSize(kTreeMinimum);
  m_pSplitter->EnableCollapseButton(true);
  m_pTree = new CEffectsTree(m_pSplitter, kTreeId);
  m_pPreview = new CBrowserPreview(m_pSplitter, kPreviewId);
  m_pSplitter->SplitHorizontally(m_pTree, m_pPreview);
  // The tree takes what the panel gains or loses; the preview keeps its
  // height.
  m_pSplitter->SetSashGravity(1.0);
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_pSplitter, 1, wxEXPAND);
  s->SetMinSize(wxSize(180, 260));
  SetSizer(s);
  m_pTree->SetDocumentSource([this] { return GetMovie(); });
  m_pTree->SetSelectionHook([this](const wxTreeItemId& item) { ShowPreviewOf(item); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    // Once the panes have followed the new size.
    CallAfter([this] { FollowSize(); });
  });
  m_pSplitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& e) {
    e.Skip();
    const int h = m_pSplitter->GetClientSize().y;
    if (h <= 0) return;
    // The bar at the bottom is the collapsed split.
    m_splitPosition = e.GetSashPosition() + m_pSplitter->GetSashSize() >= h
                          ? 1.0
                          : std::clamp(double(e.GetSashPosition()) / h, 0.0, 1.0);
    WriteProfileInt(Section(), SplitKey(), int(std::lround(m_splitPosition * 16384)));
  });
  // A preview movie plays only while the panel is seen.
  m_showingTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    if (m_pPreview && m_pPreview->IsPlaying() && !IsShownOnScreen()) m_pPreview->StopSwf();
  });
  m_pTree->FillIfChanged();
  RefreshPanel();
}

void CEffectsBrowserPage::FollowSize() {
  if (!m_pSplitter) return;
  const int h = m_pSplitter->GetClientSize().y;
  const int bar = m_pSplitter->GetSashSize();
  if (h <= 0) return;
  // Collapsed, the bar stays at the bottom.
  if (m_splitPosition >= 1.0) {
    if (m_pSplitter->GetSashPosition() != h - bar) m_pSplitter->SetSashPosition(h - bar);
    return;
  }
  // Until the panel is first seen at a height that holds the tree and the
  // bar, the stored share places the bar.
  if (!m_laidOut) {
    m_pSplitter->SetSashPosition(int(std::lround(h * m_splitPosition)));
    m_laidOut = IsShownOnScreen() && h > kTreeMinimum + bar;
    return;
  }
  // From then on the tree takes the whole change of height and the preview
  // keeps its own (the panes' gravity), down to the tree's least height;
  // the share follows where the bar is now.
  m_splitPosition = std::clamp(double(m_pSplitter->GetSashPosition()) / h, 0.0, 1.0);
}

void CEffectsBrowserPage::RefreshPanel() {
  if (!m_pTree) return;
  // Usable while the current object takes the effect commands (the preset
  // ones stand for them all).
  CSymbolObj* current = CurrentObject(GetMovie());
  const bool usable = current && current->AcceptsEffectCommand(int(effect_menus::kFirstPresetCommand));
  if (usable) m_pTree->FillIfChanged();
  if (m_pTree->IsEnabled() != usable) m_pTree->Enable(usable);
}

void CEffectsBrowserPage::ShowPreviewOf(const wxTreeItemId& item) {
  CEffectsTree::Entry* entry = m_pTree ? m_pTree->GetEntry(item) : nullptr;
  // Folders and menu entries have no preview.
  if (!entry || entry->folder || entry->path.IsEmpty()) {
    m_pPreview->Clear();
    m_showingTimer.Stop();
    return;
  }
  CWaitCursor wait;
  if (!entry->previewTried) {
    entry->previewTried = true;
    std::filesystem::path file(entry->path.ToUtf8());
    entry->image = LoadPreviewPng(std::filesystem::path(file).replace_extension(".png"));
    if (!entry->image.IsOk()) entry->swf = ReadPreviewSwf(std::filesystem::path(file).replace_extension(".swf"));
  }
  if (entry->image.IsOk()) {
    m_pPreview->ShowImage(entry->image);
    m_showingTimer.Stop();
  } else if (!entry->swf.empty() && m_pPreview->PlaySwf(entry->swf)) {
    m_showingTimer.Start(200);
  } else {
    m_pPreview->ShowImage(DefaultPreviewImage());
    m_showingTimer.Stop();
  }
}
