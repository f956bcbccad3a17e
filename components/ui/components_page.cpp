/*
 * Fills the docked tree with component files and turns selections, double-clicks, drags, F5 and
 * menu commands into a preview, a placed component or a component handed to the tool. The folder
 * scan, path lookup and preview choice come from the components_tree helpers. The tree exists only
 * after OnCreatePanel, so RefreshPanel, Fill and Reload test m_pTree first. Loaded component
 * documents are kept in m_loaded by path until Reload clears them. Menu commands pass through
 * IsTreeCommandEnabled twice: when the menu is built and again when a command runs.
 */
#include "components/ui/components_page.h"

#include "components/ui/component_drop.h"
#include "components/ui/component_stage_tool.h"
#include "components/ui/components_tree.h"
#include "properties/images/browser_preview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/framework/split_panes.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

namespace {

// The constructor reads the split from this section and the destructor writes it back, so both
// must use the same name.
CString Profile() { return CString(u"CComponentsPage"); }

}  // namespace

CComponentsPage::CComponentsPage() : m_splitPosition(components_tree::ReadSplitPosition(Profile())) {}

CComponentsPage::~CComponentsPage() {
  // The timer's handler uses m_pPreview, so it is stopped before anything else in the teardown.
  m_showingTimer.Stop();
  components_tree::WriteSplitPosition(Profile(), m_splitPosition);
}

void CComponentsPage::OnCreatePanel() {
  const components_tree::SBody body = components_tree::CreateBody(this, false, wxDefaultSize);
  m_pSplitter = body.splitter;
  m_pTree = body.tree;
  m_pPreview = body.preview;
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_pSplitter, 1, wxEXPAND);
  s->SetMinSize(wxSize(200, 300));
  SetSizer(s);
  components_tree::KeepPreviewHeight(*m_pSplitter, m_splitPosition);
  // Hiding the panel is noticed by polling: ShowPreview runs the timer at 200 ms while a movie is
  // shown. The tick only stops playback; it does not start it again.
  m_showingTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    if (m_pPreview->IsPlaying() && !IsShownOnScreen()) m_pPreview->StopSwf();
  });
  m_pTree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &CComponentsPage::OnActivated, this);
  m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, &CComponentsPage::OnSelChanged, this);
  // The menu of the item clicked. The tree tells of a click on an item's
  // row first, then (for the mouse) where the click was: an item counts as
  // clicked on its label, picture, indent or button; elsewhere (beside the
  // label, below the items) the menu is that of no item.
  m_pTree->Bind(wxEVT_TREE_ITEM_MENU, [this](wxTreeEvent& e) {
    m_menuItem = e.GetItem();
    m_menuPending = true;
    // CallAfter runs once the current event is done. A context menu event that follows directly
    // clears m_menuPending first, so one click opens one menu; when none follows, the queued call
    // opens it for the item the tree named.
    CallAfter([this] {
      if (!m_menuPending) return;
      m_menuPending = false;
      ShowTreeMenu(m_menuItem);
    });
  });
  m_pTree->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    // wxDefaultPosition means the menu was asked for from the keyboard, so there is no point to
    // test: the item the tree has just named is used, or else the focused one.
    const wxTreeItemId item = e.GetPosition() == wxDefaultPosition
                                  ? (m_menuPending ? m_menuItem : m_pTree->GetFocusedItem())
                                  : MenuItemAt(e.GetPosition());
    m_menuPending = false;
    ShowTreeMenu(item);
  });
  // A file dragged onto the stage is placed where it drops.
  m_pTree->Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& e) {
    // Folders have an empty path and start no drag. The event is never allowed, so the tree
    // control does not begin a drag of its own beside DragComponentFile.
    const CString path = GetItemPath(e.GetItem());
    if (!path.IsEmpty()) DragComponentFile(m_pTree, path);
  });
  // F5 reloads.
  m_pTree->Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& e) {
    if (e.GetKeyCode() == WXK_F5) Reload();
    else e.Skip();
  });
  Fill();
}

void CComponentsPage::RefreshPanel() {
  // The tree is usable while a movie with a scene is open.
  if (!m_pTree) return;
  // An open movie is not enough: its document object must have at least one child, the same
  // condition AddToStage tests before placing.
  CDorvoDoc* movie = GetMovie();
  const bool usable = movie && movie->GetDocObj() && movie->GetDocObj()->HasChildren();
  if (m_pTree->IsEnabled() != usable) m_pTree->Enable(usable);
}

void CComponentsPage::Fill() {
  if (m_pTree) components_tree::Fill(*m_pTree);
}

// Destroys the documents in m_loaded, so pointers obtained earlier from GetComponentDocument must
// not be used after this.
void CComponentsPage::Reload() {
  if (!m_pTree) return;
  m_pTree->Freeze();
  m_loaded.clear();
  Fill();
  m_pTree->UnselectAll();
  m_pTree->Thaw();
  // The invalid item takes the same path as a selection, which brings m_shown and the timer up to
  // date along with the preview.
  ShowPreview(wxTreeItemId());
}

CString CComponentsPage::GetItemPath(const wxTreeItemId& item) const { return components_tree::PathOf(*m_pTree, item); }

wxTreeItemId CComponentsPage::FindItem(const CString& path) const { return components_tree::Find(*m_pTree, path); }

// The returned document stays owned by m_loaded and is valid until Reload or the end of the panel;
// callers must not delete it. A failed load leaves no entry in the map.
CDorvoDoc* CComponentsPage::GetComponentDocument(const CString& path) {
  if (path.IsEmpty()) return nullptr;
  auto found = m_loaded.find(path);
  if (found != m_loaded.end()) return found->second.get();
  std::unique_ptr<CDorvoDoc> doc = CDorvoDoc::LoadComponentFile(path);
  if (!doc) return nullptr;
  return (m_loaded[path] = std::move(doc)).get();
}

// Checks the movie before loading, so without a stage no file is read and no message appears. A
// load failure is reported here; a placement failure only when InsertComponent gives a text.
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
  // Stage size times 20 gives twips, and half of that is the centre, cut to whole twips: 550 x 400
  // gives (5500, 4000), and a width of 401.25 gives 4012.5, which becomes 4012.
  const CDoublePoint centre(double(int(width * 20 / 2)), double(int(height * 20 / 2)));
  CSymbolObj* placed = nullptr;
  CString error;
  {
    // The inner block closes the update scope before a message box can open below.
    DocUpdateScope scope(movie);
    placed = root->InsertComponent(*component->GetDocObj(), &centre, false, &error);
  }
  if (!placed && !error.IsEmpty()) AfxMessageBox(error, MB_OK | MB_ICONERROR);
  return placed;
}

void CComponentsPage::ShowPreview(const wxTreeItemId& item) {
  m_shown = components_tree::ShowPreview(*m_pPreview, *m_pTree, item);
  // Only a movie needs watching for a hidden panel; with any other kind of preview the timer
  // rests.
  if (m_shown == components_tree::EPreview::kMovie) m_showingTimer.Start(200);
  else m_showingTimer.Stop();
}

void CComponentsPage::OnSelChanged(wxTreeEvent& e) {
  e.Skip();
  ShowPreview(e.GetItem());
}

void CComponentsPage::OnActivated(wxTreeEvent& e) {
  const CString path = GetItemPath(e.GetItem());
  // A folder has no path; skipping the event leaves the double-click to the tree, which opens or
  // closes the folder.
  if (path.IsEmpty()) {
    e.Skip();
    return;
  }
  AddToStage(path);
}

bool CComponentsPage::IsTreeCommandEnabled(int command, const wxTreeItemId& item) {
  // A folder is an item with children, so an empty folder is neither folder nor file, and the
  // "Except", placing and tool commands are all off for it.
  const bool folder = item.IsOk() && m_pTree->ItemHasChildren(item);
  const bool file = !GetItemPath(item).IsEmpty();
  switch (command) {
    case kCollapseAllExcept:
    case kExpandAllExcept:
      return folder;
    case kAddToStage:
      return file && GetMovie();
    case kAddToComponentTool:
      return file && GetProgramComponentTool();
    default:
      return true;
  }
}

void CComponentsPage::RunTreeCommand(int command, const wxTreeItemId& item) {
  // Callers other than the menu can reach this method too. The test also guarantees a valid item
  // for the "Except" commands, which use `item` directly rather than `from`.
  if (!IsTreeCommandEnabled(command, item)) return;
  // The subitems of no item are those of the whole tree.
  const wxTreeItemId from = item.IsOk() ? item : m_pTree->GetRootItem();
  // Walks the subtree with its own stack and collapses each descendant that has children, but not
  // `top` itself. With A > B > C > file and A as top, B and C close and A stays as it was. Deeper
  // levels close as well, so reopening B shows C closed.
  auto collapseBelow = [this](const wxTreeItemId& top) {
    std::vector<wxTreeItemId> pending{top};
    while (!pending.empty()) {
      const wxTreeItemId at = pending.back();
      pending.pop_back();
      wxTreeItemIdValue cookie;
      for (wxTreeItemId c = m_pTree->GetFirstChild(at, cookie); c.IsOk(); c = m_pTree->GetNextChild(at, cookie)) {
        if (m_pTree->ItemHasChildren(c)) m_pTree->Collapse(c);
        pending.push_back(c);
      }
    }
  };
  switch (command) {
    case kCollapseAll:
      collapseBelow(m_pTree->GetRootItem());
      break;
    case kExpandAll:
      m_pTree->ExpandAll();
      break;
    case kCollapseAllSubitems:
      collapseBelow(from);
      break;
    case kExpandAllSubitems:
      if (from == m_pTree->GetRootItem()) m_pTree->ExpandAll();
      else m_pTree->ExpandAllChildren(from);
      break;
    case kCollapseAllExcept:
      // Only the item stays open (with what leads to it).
      collapseBelow(m_pTree->GetRootItem());
      // Must follow the collapse: EnsureVisible reopens the ancestors that were just closed.
      // Folders below the item stay closed after Expand.
      m_pTree->EnsureVisible(item);
      m_pTree->Expand(item);
      break;
    case kExpandAllExcept:
      m_pTree->ExpandAll();
      // Only the item itself closes; the folders inside it stay expanded and show that way when it
      // is opened again.
      m_pTree->Collapse(item);
      break;
    case kAddToStage:
      AddToStage(GetItemPath(item));
      break;
    case kAddToComponentTool:
      AddToComponentTool(GetItemPath(item));
      break;
    case kReload:
      Reload();
      break;
    default:
      break;
  }
}

wxTreeItemId CComponentsPage::MenuItemAt(const wxPoint& screen) const {
  int flags = 0;
  // HitTest wants client coordinates. It can also return an item for a point to the right of its
  // label, so a valid item alone does not count and the flags decide.
  const wxTreeItemId item = m_pTree->HitTest(m_pTree->ScreenToClient(screen), flags);
  const int on = wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMINDENT |
                 wxTREE_HITTEST_ONITEMBUTTON;
  return item.IsOk() && (flags & on) ? item : wxTreeItemId();
}

void CComponentsPage::ShowTreeMenu(const wxTreeItemId& item) {
  // Selecting raises the selection event, so the preview follows the item clicked. A click on no
  // item leaves the selection alone.
  if (item.IsOk()) m_pTree->SelectItem(item);
  struct Entry {
    int command;
    const char* text;
  };
  // The order here is the order in the menu; an entry without text is a separator.
  static const Entry kEntries[] = {
      {kCollapseAll, "Collapse All"},
      {kExpandAll, "Expand All"},
      {kCollapseAllSubitems, "Collapse All Subitems"},
      {kExpandAllSubitems, "Expand All Subitems"},
      {kCollapseAllExcept, "Collapse All Except"},
      {kExpandAllExcept, "Expand All Except"},
      {0, nullptr},
      {kAddToComponentTool, "Add to Component Tool"},
      {kAddToStage, "Add Component to Stage"},
      {0, nullptr},
      {kReload, "Reload"},
  };
  wxMenu menu;
  for (const Entry& entry : kEntries) {
    if (!entry.text) {
      menu.AppendSeparator();
      continue;
    }
    // The commands' numbers lie above the toolkit's range of menu ids.
    const int id = WxIdFromCommand(UINT(entry.command));
    menu.Append(id, entry.text);
    menu.Enable(id, IsTreeCommandEnabled(entry.command, item));
  }
  ApplyContextMenuTexts(menu, context_menu_id::kComponentsTree);
  // The popup returns the chosen id instead of sending a command event, and wxID_NONE when it is
  // dismissed. The id is turned back into a command number before it is run.
  const int chosen = chooseFromMenu ? chooseFromMenu(menu) : m_pTree->GetPopupMenuSelectionFromUser(menu);
  if (chosen != wxID_NONE) RunTreeCommand(int(CommandFromWxId(chosen)), item);
}

// The tool is given the path and loads the file itself; the documents in m_loaded play no part.
bool CComponentsPage::AddToComponentTool(const CString& path) {
  CCustomComponentTool* tool = GetProgramComponentTool();
  return tool && !path.IsEmpty() && tool->LoadComponent(path);
}
