#include "shell/framework/main_frame.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/cmd_ui_wx.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/customize.h"
#include "shell/framework/customize_dialogs.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/dock_windows.h"
#include "shell/framework/status_bar.h"
#include "shell/framework/tooltips.h"
#include "shell/framework/window_helpers.h"
#include "shell/framework/workspace.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNAMIC(CXMainFrame, CXMTIFrameWnd)

// The sides as they were when ToggleAllPanels hid their panels.
struct CXMainFrame::HiddenSides {
  std::array<DockSideState, kDockSideCount> sides;
};

BEGIN_COMMAND_MAP(CXMainFrame, CXMTIFrameWnd)
  ON_COMMAND(ID_VIEW_CUSTOMIZE, &CXMainFrame::OnCustomize)
  ON_COMMAND(ID_VIEW_KEYMAP, &CXMainFrame::OnKeyboardMap)
  ON_COMMAND(ID_VIEW_RESET_PANELS, &CXMainFrame::OnResetPanels)
  ON_COMMAND(ID_VIEW_TOGGLE_ALL_PANELS, &CXMainFrame::OnToggleAllPanels)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOGGLE_ALL_PANELS, &CXMainFrame::OnUpdateToggleAllPanels)
  ON_COMMAND(ID_VIEW_TOOLBAR, &CXMainFrame::OnToggleToolbar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CXMainFrame::OnUpdateToggleToolbar)
  ON_COMMAND(ID_HELP_FINDER, &CXMainFrame::OnHelpFinder)
  ON_COMMAND(ID_CONTEXT_HELP, &CXMainFrame::OnContextHelp)
  ON_COMMAND(ID_APP_EXIT, &CXMainFrame::OnExit)
END_COMMAND_MAP()

namespace {

// Keys of the layout inside the workspace section.
constexpr char16_t kDockKey[] = u"\\Docking";
constexpr char16_t kKeysKey[] = u"\\Keyboard";
constexpr char16_t kBarsKey[] = u"\\Toolbars";
constexpr char16_t kFrameKey[] = u"\\MainFrame";

CSize ScreenSize() {
  const wxRect r = wxDisplay(0u).GetGeometry();
  return CSize(r.width, r.height);
}

wxString MenuText(const char* text) { return wxString::FromUTF8(text); }

wxAcceleratorEntry AcceleratorOf(const KeyBinding& b) {
  int flags = 0;
  if (b.modifiers & kKeyCtrl) flags |= wxACCEL_CTRL;
  if (b.modifiers & kKeyAlt) flags |= wxACCEL_ALT;
  if (b.modifiers & kKeyShift) flags |= wxACCEL_SHIFT;
  return wxAcceleratorEntry(flags, b.key, WxIdFromCommand(b.command));
}

// The keys written in the menu items ("&New\tCtrl+N").
KeyboardMap KeysOfMenus(wxMenuBar* bar) {
  KeyboardMap keys;
  std::function<void(wxMenu*)> walk = [&](wxMenu* menu) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSubMenu()) {
        walk(item->GetSubMenu());
        continue;
      }
      std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
      const UINT id = CommandFromWxId(item->GetId());
      if (!accel || !IsCustomisableCommand(id)) continue;
      const int f = accel->GetFlags();
      keys.bindings.push_back({id, ((f & wxACCEL_CTRL) ? kKeyCtrl : 0) | ((f & wxACCEL_ALT) ? kKeyAlt : 0) |
                                       ((f & wxACCEL_SHIFT) ? kKeyShift : 0),
                               accel->GetKeyCode()});
    }
  };
  if (bar)
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) walk(bar->GetMenu(i));
  return keys;
}

}  // namespace

// A context menu's events go to the menu and the window that popped it up,
// not to the frame: the frame hears of them here. A menu of a window inside
// this frame, or of a window outside every main frame (a floating panel, a
// dialog) when this is the program's main window, shows its highlighted
// item's prompt in this frame's message pane until it closes.
class CXMainFrame::PopupPromptFilter : public wxEventFilter {
 public:
  explicit PopupPromptFilter(CXMainFrame& frame) : m_frame(frame) { wxEvtHandler::AddFilter(this); }
  ~PopupPromptFilter() override { wxEvtHandler::RemoveFilter(this); }
  PopupPromptFilter(const PopupPromptFilter&) = delete;
  PopupPromptFilter& operator=(const PopupPromptFilter&) = delete;

  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_MENU_HIGHLIGHT && type != wxEVT_MENU_CLOSE) return Event_Skip;
    auto& e = static_cast<wxMenuEvent&>(event);
    if (!IsOurPopup(e.GetMenu())) return Event_Skip;
    if (type == wxEVT_MENU_HIGHLIGHT)
      m_frame.ShowMenuItemPrompt(e.GetMenuId(), e.GetMenu());
    else if (!e.GetMenu()->GetParent())
      m_frame.DoGiveHelp(wxString(), false);
    return Event_Skip;
  }

 private:
  bool IsOurPopup(wxMenu* menu) const {
    if (!menu) return false;
    wxMenu* top = menu;
    while (top->GetParent()) top = top->GetParent();
    // The menu bar's menus reach the frame on their own.
    if (top->GetMenuBar()) return false;
    wxWindow* invoker = top->GetInvokingWindow();
    if (!invoker) return false;
    wxWindow* owner = wxGetTopLevelParent(invoker);
    if (owner == &m_frame) return true;
    if (dynamic_cast<CXMainFrame*>(owner)) return false;
    return wxTheApp && wxTheApp->GetTopWindow() == &m_frame;
  }

  CXMainFrame& m_frame;
};

CXMainFrame::CXMainFrame()
    : m_pWorkspace(std::make_unique<CXWorkspace>()),
      m_pKeys(std::make_unique<KeyboardMap>()),
      m_pToolbars(std::make_unique<ToolbarSet>()) {
  m_pPopupPrompts = std::make_unique<PopupPromptFilter>(*this);
}

CXMainFrame::~CXMainFrame() {
  m_pPopupPrompts.reset();
  // Panels go before the dock manager that placed them.
  m_pDockManager.reset();
}

CXWorkspace& CXMainFrame::GetWorkspace() { return *m_pWorkspace; }
KeyboardMap& CXMainFrame::GetKeyboardMap() { return *m_pKeys; }
const KeyboardMap& CXMainFrame::GetDefaultAccelerator() const { return *m_pKeys; }
ToolbarSet& CXMainFrame::GetToolbars() { return *m_pToolbars; }

bool CXMainFrame::LoadFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
                            long style) {
  if (!CXMTIFrameWnd::LoadFrame(parent, title, pos, size, style)) return false;
  m_strAppTitle = title;
  m_pDockManager = std::make_unique<CustomDockManager>(this, this);
  if (CreateBars() < 0) return false;
  DockBars();
  EnablePanelDocking();
  m_lastScreen = CSize(GetProfileInt(u"Settings", u"nLastKnownResnCx", ScreenSize().cx),
                       GetProfileInt(u"Settings", u"nLastKnownResnCy", ScreenSize().cy));
  m_pWorkspace->saveState = [this](ProfileStore& st, const CString& key) { return SaveState(st, key); };
  m_pWorkspace->loadState = [this](const ProfileStore& st, const CString& key, std::string* error) {
    return LoadState(st, key, error);
  };
  Bind(wxEVT_DISPLAY_CHANGED, [this](wxDisplayChangedEvent& e) {
    OnDisplayChanged(ScreenSize());
    e.Skip();
  });
  Bind(wxEVT_DESTROY, &CXMainFrame::OnDestroyFrame, this);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (!DispatchFrameKey(e)) e.Skip();
  });
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    if (m_pStatusBar) m_pStatusBar->UpdatePanes(this);
    e.Skip();
  });
  Bind(wxEVT_MENU_HIGHLIGHT, &CXMainFrame::OnMenuHighlight, this);
  // Back from maximised (the restore button), the window lies whole on the
  // work area: the desktop puts it back where it had it, which may be off
  // the screen or another size than the one it was left at.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    const bool maximized = IsMaximized();
    if (m_bWasMaximized && !maximized) CallAfter([this] { BringRestoredOntoWorkArea(); });
    m_bWasMaximized = maximized;
    KeepNormalRect();
  });
  Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
    e.Skip();
    KeepNormalRect();
  });
  Bind(wxEVT_MAXIMIZE, [this](wxMaximizeEvent& e) {
    e.Skip();
    if (m_normalRect == GetScreenRect() && !m_earlierNormalRect.IsEmpty()) m_normalRect = m_earlierNormalRect;
  });
  return true;
}

void CXMainFrame::KeepNormalRect() {
  if (!IsShown() || IsMaximized() || IsIconized() || IsFullScreen()) return;
  const wxRect now = GetScreenRect();
  if (now == m_normalRect) return;
  m_earlierNormalRect = m_normalRect;
  m_normalRect = now;
}

wxRect CXMainFrame::NormalRect() const {
  const wxRect now = GetScreenRect();
  if (!IsMaximized() && !IsIconized() && !IsFullScreen()) return now;
  // Maximised by this program it comes back to the rectangle it was given,
  // else to where it was before. A maximised window smaller than that was
  // never maximised by a desktop (there may be none to do it): it stays as
  // it shows.
  const wxRect normal = !m_restoredRect.IsEmpty() ? m_restoredRect : m_normalRect;
  if (normal.IsEmpty() || (!IsIconized() && (now.width < normal.width || now.height < normal.height))) return now;
  return normal;
}

void CXMainFrame::MaximizeFrom(const wxRect& normal) {
  m_restoredRect = normal;
  if (!normal.IsEmpty()) m_normalRect = m_earlierNormalRect = normal;
  Maximize();
}

void CXMainFrame::BringRestoredOntoWorkArea() {
  if (IsMaximized() || IsIconized() || !IsShown()) return;
  const wxRect now = GetScreenRect();
  const wxRect want = m_restoredRect.IsEmpty() ? now : m_restoredRect;
  m_restoredRect = wxRect();
  const wxRect fit = ToWx(FitInsideWorkArea(FromWx(want), this));
  if (fit != now) SetSize(fit);
}

void CXMainFrame::OnMenuHighlight(wxMenuEvent& e) { ShowMenuItemPrompt(e.GetMenuId(), e.GetMenu()); }

void CXMainFrame::ShowMenuItemPrompt(int id, wxMenu* menu) {
  // The command's prompt from the command texts; an item the table does not
  // know shows its own help text, and a separator or a submenu title
  // nothing.
  CString prompt;
  if (id >= 0 && !LookupCommandText(CommandFromWxId(id), &prompt, nullptr)) {
    wxMenuItem* item = menu ? menu->FindItem(id) : nullptr;
    if (!item && GetMenuBar()) item = GetMenuBar()->FindItem(id);
    if (item) prompt = FromWx(item->GetHelp());
  }
  DoGiveHelp(ToWx(prompt), true);
}

void CXMainFrame::DoGiveHelp(const wxString& text, bool show) {
  // The message is pane 1 (pane 0 holds the tab strip).
  if (!m_pStatusBar) return;
  if (show) {
    if (!m_bPromptShown) m_textBeforePrompt = m_pStatusBar->GetPaneText(1);
    m_bPromptShown = true;
    m_pStatusBar->SetPaneText(1, text);
    return;
  }
  if (!m_bPromptShown) return;
  m_bPromptShown = false;
  m_pStatusBar->SetPaneText(1, m_textBeforePrompt);
}

void CXMainFrame::OnDestroyFrame(wxWindowDestroyEvent& e) {
  e.Skip();
  if (e.GetEventObject() != this) return;
  const CSize s = ScreenSize();
  WriteProfileInt(u"Settings", u"nLastKnownResnCx", s.cx);
  WriteProfileInt(u"Settings", u"nLastKnownResnCy", s.cy);
}

wxMenuBar* CXMainFrame::BuildMenuBar() {
  auto* bar = new wxMenuBar;
  auto* file = new wxMenu;
  file->Append(WxIdFromCommand(ID_FILE_NEW), MenuText("&New\tCtrl+N"));
  file->Append(WxIdFromCommand(ID_FILE_OPEN), MenuText("&Open...\tCtrl+O"));
  file->Append(WxIdFromCommand(ID_FILE_CLOSE), MenuText("&Close"));
  file->Append(WxIdFromCommand(ID_FILE_SAVE), MenuText("&Save\tCtrl+S"));
  file->AppendSeparator();
  file->Append(WxIdFromCommand(ID_APP_EXIT), MenuText("E&xit"));
  bar->Append(file, MenuText("&File"));
  auto* edit = new wxMenu;
  edit->Append(WxIdFromCommand(ID_EDIT_UNDO), MenuText("&Undo\tCtrl+Z"));
  edit->AppendSeparator();
  edit->Append(WxIdFromCommand(ID_EDIT_CUT), MenuText("Cu&t\tCtrl+X"));
  edit->Append(WxIdFromCommand(ID_EDIT_PASTE), MenuText("&Paste\tCtrl+V"));
  bar->Append(edit, MenuText("&Edit"));
  auto* view = new wxMenu;
  view->AppendCheckItem(WxIdFromCommand(ID_VIEW_TOOLBAR), MenuText("&Toolbar"));
  view->AppendSeparator();
  view->Append(WxIdFromCommand(ID_VIEW_CUSTOMIZE), MenuText("&Customize..."));
  view->Append(WxIdFromCommand(ID_VIEW_KEYMAP), MenuText("&Keyboard Map..."));
  view->Append(WxIdFromCommand(ID_VIEW_RESET_PANELS), MenuText("&Reset to Defaults"));
  bar->Append(view, MenuText("&View"));
  auto* help = new wxMenu;
  help->Append(WxIdFromCommand(ID_HELP_FINDER), MenuText("&Help Topics"));
  help->AppendSeparator();
  help->Append(WxIdFromCommand(ID_APP_ABOUT), MenuText("&About Kovrin..."));
  bar->Append(help, MenuText("&Help"));
  return bar;
}

std::vector<UINT> CXMainFrame::GetStandardToolbarButtons() {
  return {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_PASTE, 0, ID_EDIT_UNDO, 0, ID_HELP_FINDER};
}

int CXMainFrame::CreateBars() {
  wxMenuBar* menu = BuildMenuBar();
  if (!menu) return -1;
  SetMenuBar(menu);
  UINT ids[10] = {};
  int count = 1;
  GetStatusIndicators(ids, count);
  count = std::clamp(count, 1, 10);
  m_pStatusBar = new CXStatusBar(this, int(ID_STATUS_BAR));
  SetStatusBar(m_pStatusBar);
  SetStatusIndicators(ids, count, 60);
  // The keys the menus were built with are the keyboard map's defaults.
  if (m_pKeys->bindings.empty()) *m_pKeys = KeysOfMenus(menu);
  if (m_pToolbars->bars.empty()) {
    ToolbarSet::Bar standard;
    standard.name = LoadString(7908);
    standard.buttons = GetStandardToolbarButtons();
    m_pToolbars->bars.push_back(standard);
  }
  ApplyCustomisation();
  return m_pToolBar ? 0 : -1;
}

void CXMainFrame::ApplyCustomisation() {
  // The standard toolbar from its customised buttons.
  const ToolbarSet::Bar* bar = m_pToolbars->bars.empty() ? nullptr : &m_pToolbars->bars[0];
  if (!m_pToolBar) {
    m_pToolBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, wxID_ANY);
    if (!m_pToolBar) return;
  }
  m_pToolBar->ClearTools();
  m_pToolBar->SetName(bar ? ToWx(bar->name) : wxString("Standard"));
  if (bar) {
    for (UINT id : bar->buttons) {
      if (id == 0) {
        m_pToolBar->AddSeparator();
        continue;
      }
      wxArtID art = wxART_EXECUTABLE_FILE;
      switch (id) {
        case ID_FILE_NEW: art = wxART_NEW; break;
        case ID_FILE_OPEN: art = wxART_FILE_OPEN; break;
        case ID_FILE_SAVE: art = wxART_FILE_SAVE; break;
        case ID_EDIT_CUT: art = wxART_CUT; break;
        case ID_EDIT_PASTE: art = wxART_PASTE; break;
        case ID_EDIT_UNDO: art = wxART_UNDO; break;
        case ID_EDIT_COPY: art = wxART_COPY; break;
        case ID_EDIT_REDO: art = wxART_REDO; break;
        case ID_HELP_FINDER: art = wxART_HELP; break;
        default: break;
      }
      CString prompt, tip;
      LookupCommandText(id, &prompt, &tip);
      m_pToolBar->AddTool(WxIdFromCommand(id), ToWx(tip), wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(16, 16)),
                          ToWx(tip));
      m_pToolBar->SetToolLongHelp(WxIdFromCommand(id), ToWx(prompt));
    }
  }
  m_pToolBar->Realize();
  m_pToolBar->Show(!bar || bar->visible);
  // A command of the menus shows its first key in its item (which makes
  // the key work while the item is there); every key of the map works
  // through DispatchFrameKey too, with or without an item.
  if (wxMenuBar* menus = GetMenuBar())
    for (size_t i = 0; i < menus->GetMenuCount(); ++i) ShowKeysInMenu(menus->GetMenu(i));
  TakeMenuKeysNow(this);
  SendSizeEvent();
}

void CXMainFrame::ShowKeysInMenu(wxMenu* menu) {
  if (!menu) return;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSubMenu()) {
      ShowKeysInMenu(item->GetSubMenu());
      continue;
    }
    const UINT id = CommandFromWxId(item->GetId());
    if (item->IsSeparator() || !IsCustomisableCommand(id)) continue;
    const std::vector<KeyBinding> keys = GetDefaultAccelerator().ForCommand(id);
    wxString label = item->GetItemLabel().BeforeFirst('\t');
    if (!keys.empty()) label += "\t" + AcceleratorOf(keys.front()).ToString();
    if (label != item->GetItemLabel()) item->SetItemLabel(label);
  }
}

std::vector<MenuCommand> CXMainFrame::GetMenuCommands() { return CollectMenuCommands(GetMenuBar()); }

bool CXMainFrame::IsFrameKeyFocus(wxWindow* focus) const {
  for (wxWindow* w = focus; w && w != this; w = w->GetParent()) {
    if (dynamic_cast<wxTextCtrl*>(w) || dynamic_cast<wxComboBox*>(w)) return false;
    if (w->IsTopLevel()) return false;
  }
  return true;
}

bool CXMainFrame::DispatchFrameKey(wxKeyEvent& e) {
  int code = e.GetKeyCode();
  switch (code) {
    case WXK_NUMPAD_DELETE: code = WXK_DELETE; break;
    case WXK_NUMPAD_INSERT: code = WXK_INSERT; break;
    case WXK_NUMPAD_UP: code = WXK_UP; break;
    case WXK_NUMPAD_DOWN: code = WXK_DOWN; break;
    case WXK_NUMPAD_ENTER: code = WXK_RETURN; break;
    default: break;
  }
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  const int modifiers = (e.ControlDown() ? kKeyCtrl : 0) | (e.AltDown() ? kKeyAlt : 0) | (e.ShiftDown() ? kKeyShift : 0);
  const KeyboardMap& table = GetDefaultAccelerator();
  const UINT id = table.CommandOfKey(modifiers, code);
  if (!id || !IsFrameKeyFocus(wxWindow::FindFocus())) return false;
  const int wxId = WxIdFromCommand(id);
  // Whether the command may run now, by the rule its menu item follows.
  wxUpdateUIEvent state(wxId);
  state.SetEventObject(this);
  const bool enabled = !RouteUpdateUI(this, state, true) || !state.GetSetEnabled() || state.GetEnabled();
  // An item that shows the key takes it once the window with the keyboard
  // has passed it on; the item is brought up to date for that.
  wxMenuBar* bar = GetMenuBar();
  if (wxMenuItem* item = bar ? bar->FindItem(wxId) : nullptr) {
    const std::vector<KeyBinding> keys = table.ForCommand(id);
    std::unique_ptr<wxAcceleratorEntry> shown(item->GetAccel());
    if (shown && !keys.empty() && keys.front().modifiers == modifiers && keys.front().key == code &&
        shown->ToString() == AcceleratorOf(keys.front()).ToString()) {
      if (item->IsEnabled() != enabled) item->Enable(enabled);
      return false;
    }
  }
  // A key whose command is disabled does nothing (and goes no further).
  if (!enabled) return true;
  wxCommandEvent run(wxEVT_MENU, wxId);
  run.SetEventObject(this);
  ProcessWindowEvent(run);
  return true;
}

bool CXMainFrame::SetStatusIndicators(const UINT* ids, int count, int) {
  return m_pStatusBar && m_pStatusBar->SetIndicators(ids, count);
}

void CXMainFrame::AddBasicCommands(std::vector<UINT>& list) {
  for (UINT id : {57600u, 57601u, 57603u, 57665u, 57635u, 57637u, 57643u, 57664u, 59392u, 34119u, 34098u})
    list.push_back(id);
}

void CXMainFrame::HideAllPanels() {
  if (m_pDockManager) m_pDockManager->HideAllPanels();
}

void CXMainFrame::ResetToDefaultLayout() {
  HideAllPanels();
  ForgetHiddenPanels();
  m_pWorkspace->ResetState();
  BuildDefaultLayout();
  m_strLayoutPath.Empty();
  if (m_pDockManager) m_pDockManager->ClearLayoutChanged();
}

void CXMainFrame::ForgetHiddenPanels() {
  m_hiddenPanels.clear();
  m_pHiddenSides.reset();
}

bool CXMainFrame::AreAllPanelsHidden() const {
  if (!m_pDockManager) return false;
  bool collapsed = false;
  for (const DockSideState& side : m_pDockManager->GetLayout().sides) {
    if (side.groups.empty()) continue;
    if (!side.IsCollapsed()) return false;
    collapsed = true;
  }
  return collapsed || !m_hiddenPanels.empty();
}

void CXMainFrame::ToggleAllPanels() {
  // The project wizard's panel stays while the wizard leads.
  if (!m_pDockManager || IsProjectWizardMode()) return;
  std::vector<CString> restored;
  if (AreAllPanelsHidden()) {
    // Back where they were: each side's groups as they stood, without the
    // panels shown elsewhere meanwhile or hidden again by other means;
    // every side expanded.
    restored = std::move(m_hiddenPanels);
    const std::vector<CString>& hidden = restored;
    const std::unique_ptr<HiddenSides> before = std::move(m_pHiddenSides);
    ForgetHiddenPanels();
    m_pDockManager->Edit([&](DockLayout& l) {
      std::vector<CString> waiting;
      for (const CString& key : hidden)
        if (!l.IsShown(key)) waiting.push_back(key);
      auto isWaiting = [&](const CString& key) {
        return std::find(waiting.begin(), waiting.end(), key) != waiting.end();
      };
      for (int s = 0; s < kDockSideCount; ++s) {
        DockSideState& side = l.sides[size_t(s)];
        if (before) {
          const DockSideState& was = before->sides[size_t(s)];
          if (side.groups.empty()) side.extent = was.extent;
          for (DockGroupState group : was.groups) {
            const CString active =
                group.active >= 0 && group.active < int(group.panels.size()) ? group.panels[size_t(group.active)] : CString();
            std::erase_if(group.panels, [&](const CString& key) { return !isWaiting(key); });
            if (group.panels.empty()) continue;
            const auto at = std::find(group.panels.begin(), group.panels.end(), active);
            group.active = at == group.panels.end() ? 0 : int(at - group.panels.begin());
            for (const CString& key : group.panels) {
              std::erase(waiting, key);
              l.memory[key].rememberedTabs.clear();
            }
            side.groups.push_back(std::move(group));
          }
        }
        side.collapseOffset = 0;
      }
      // What the sides no longer place comes back where it remembers.
      for (const CString& key : waiting) l.Show(key);
    });
  } else {
    // Every panel docked at a side goes, whether its side is collapsed or
    // not; the sides are kept for the way back.
    ForgetHiddenPanels();
    auto before = std::make_unique<HiddenSides>();
    m_pDockManager->Edit([&](DockLayout& l) {
      for (int s = 0; s < kDockSideCount; ++s) {
        before->sides[size_t(s)] = l.sides[size_t(s)];
        for (const DockGroupState& group : l.sides[size_t(s)].groups)
          for (const CString& key : group.panels) m_hiddenPanels.push_back(key);
      }
      for (const CString& key : m_hiddenPanels) l.Hide(key);
    });
    m_pHiddenSides = std::move(before);
  }
  m_pDockManager->Realize();
  for (const CString& key : restored)
    if (auto* panel = dynamic_cast<XPanelBase*>(m_pDockManager->FindPanel(key)); panel && m_pDockManager->IsPanelVisible(key))
      panel->OnShowPanel();
}

void CXMainFrame::OnToggleAllPanels() { ToggleAllPanels(); }

void CXMainFrame::OnUpdateToggleAllPanels(CCmdUI* ui) {
  ui->Enable(m_pDockManager != nullptr);
  ui->SetCheck(AreAllPanelsHidden() ? 1 : 0);
}

bool CXMainFrame::GetToolbarEditText(UINT cmd, CString& text) {
  if (!m_pToolBar) return false;
  wxControl* c = m_pToolBar->FindControl(WxIdFromCommand(cmd));
  auto* edit = dynamic_cast<wxTextCtrl*>(c);
  if (!edit || !edit->HasFocus() || !edit->IsShown()) return false;
  text = FromWx(edit->GetValue());
  return true;
}

bool CXMainFrame::GetToolbarComboSelection(UINT cmd, int& index) {
  if (!m_pToolBar) return false;
  auto* combo = dynamic_cast<wxComboBox*>(m_pToolBar->FindControl(WxIdFromCommand(cmd)));
  if (!combo || combo->GetSelection() == wxNOT_FOUND) return false;
  index = combo->GetSelection();
  return true;
}

XDockingDialogBar* CXMainFrame::GetFocusedPanel() {
  for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
    if (auto* bar = dynamic_cast<XDockingDialogBar*>(w)) return bar;
  return nullptr;
}

XDockingDialogBar* CXMainFrame::FindPanelPage(const CObject* pageOfClass) {
  // Showing a panel builds its controls; hiding or asking needs none.
  return XDockingDialogBar::FindByClass(pageOfClass, false);
}

bool CXMainFrame::IsPanelVisible(const CObject* pageOfClass) {
  XDockingDialogBar* bar = FindPanelPage(pageOfClass);
  return bar && m_pDockManager && m_pDockManager->IsPanelVisible(bar->GetPanelKey());
}

bool CXMainFrame::IsViewOrFocusedPanelKindOf(const CRuntimeClass* cls) {
  if (m_pActiveView) return m_pActiveView->IsKindOf(cls);
  XDockingDialogBar* p = GetFocusedPanel();
  return p && p->CCmdTarget::IsKindOf(cls);
}

void CXMainFrame::ShowPanel(const CObject* pageOfClass) {
  if (XDockingDialogBar* bar = FindPanelPage(pageOfClass)) ShowPanelBar(bar);
}

void CXMainFrame::HidePanel(const CObject* pageOfClass) {
  if (XDockingDialogBar* bar = FindPanelPage(pageOfClass)) HidePanelBar(bar);
}

void CXMainFrame::ShowPanelBar(XDockingDialogBar* bar) {
  if (!bar || !m_pDockManager) return;
  const CString key = bar->GetPanelKey();
  m_pDockManager->ShowPanel(key);
  bar->m_bRememberedTabs = false;
  m_pDockManager->Realize();
  // A panel that floats alone comes to the top, on screen.
  if (XTabControlBar* g = m_pDockManager->GetGroupWnd(key); g && g->IsFloating())
    if (wxWindow* frame = wxGetTopLevelParent(g)) {
      frame->Raise();
      const wxPoint p = frame->GetPosition();
      if (p.x < 0 || p.y < 0) frame->Move(0, 0);
    }
  if (auto* panel = dynamic_cast<XPanelBase*>(bar)) panel->OnShowPanel();
}

void CXMainFrame::HidePanelBar(XDockingDialogBar* bar) {
  if (!bar || !m_pDockManager) return;
  const CString key = bar->GetPanelKey();
  // Hidden by other means, it no longer waits for the panels' toggle.
  std::erase(m_hiddenPanels, key);
  const bool tabbed = !m_pDockManager->GetLayout().TabSiblings(key).empty();
  m_pDockManager->HidePanel(key);
  bar->m_bRememberedTabs = tabbed;
}

bool CXMainFrame::CreatePanel(XPanelBase* page, DWORD alignment) {
  if (!page) return false;
  return CreateDockingPanel(page, page->GetLabel(), page->GetTemplateId(), alignment);
}

bool CXMainFrame::CreateDockingPanel(XPanelBase* page, const wxString& title, UINT templateId, DWORD) {
  if (!page || !m_pDockManager) return false;
  if (!page->GetHandle() && !page->CreatePanel(title, templateId, m_pDockManager.get())) return false;
  // Its floating place: the design size (the script panel 7/4 of it),
  // centred on the frame. A panel whose controls wait has no design size
  // yet: it floats where the arrangement puts it.
  if (!page->IsBuilt()) return true;
  CSize s = page->GetDesignSize();
  if (templateId == 5041) s = CSize(s.cx * 7 / 4, s.cy * 7 / 4);
  const wxRect fr = GetScreenRect();
  const CRect r(CPoint(fr.x + (fr.width - s.cx) / 2, fr.y + (fr.height - s.cy) / 2), s);
  m_pDockManager->Edit([&](DockLayout& l) {
    if (l.memory[page->GetPanelKey()].lastFloatRect.IsRectEmpty()) l.memory[page->GetPanelKey()].lastFloatRect = r;
  });
  return true;
}

void CXMainFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!m_bAddToTitle) return;
  CDocument* doc = GetActiveDocument();
  if (!doc || !addToTitle) {
    UpdateFrameTitleForDocument(wxString());
    return;
  }
  CString title = doc->GetTitle();
  if (title.GetLength() >= 4 && title.Right(4).CompareNoCase(u".qmv") == 0) title = title.Left(title.GetLength() - 4);
  if (doc->IsModified()) title += u"*";
  m_strTitle = title;
  UpdateFrameTitleForDocument(ToWx(title));
}

void CXMainFrame::OnDisplayChanged(const CSize& now) {
  const CSize old = m_lastScreen;
  if (now == old) return;
  if (now.cx < old.cx || now.cy < old.cy) {
    for (XMultiMiniFrame* f : m_pDockManager ? m_pDockManager->GetFloatFrames() : std::vector<XMultiMiniFrame*>()) {
      CRect r = FromWx(f->GetScreenRect());
      const CRect before = r;
      const int dx = old.cx - now.cx, dy = old.cy - now.cy;
      if (dx > 0) {
        if (r.left < old.cx && r.right > old.cx) r.OffsetRect(-dx, 0);
        else if (r.left >= now.cx) r.OffsetRect(now.cx - r.right, 0);
      }
      if (dy > 0) {
        if (r.top < old.cy && r.bottom > old.cy) r.OffsetRect(0, -dy);
        else if (r.top >= now.cy) r.OffsetRect(0, now.cy - r.bottom);
      }
      if (r.left < 0) r.OffsetRect(-r.left, 0);
      if (r.top < 0) r.OffsetRect(0, -r.top);
      if (!(r == before)) {
        f->Move(r.left, r.top);
        m_pDockManager->SetFloatRect(f->GetIndex(), r);
      }
    }
  }
  m_lastScreen = now;
}

bool CXMainFrame::SaveState(ProfileStore& store, const CString& key) {
  if (!m_pDockManager || !m_pDockManager->SaveState(store, key + kDockKey)) return false;
  m_pKeys->Save(store, key + kKeysKey);
  m_pToolbars->Save(store, key + kBarsKey);
  // The width the user dragged the document tabs to.
  if (m_pStatusBar) m_pStatusBar->SaveState(store, key + u"\\");
  // Left maximised, the next start opens it maximised and it comes back
  // from there to the size it had before, not to the work area's.
  const wxRect r = NormalRect();
  const CString frame = key + kFrameKey;
  store.SetDword(frame, u"L", DWORD(r.x));
  store.SetDword(frame, u"T", DWORD(r.y));
  store.SetDword(frame, u"R", DWORD(r.GetRight() + 1));
  store.SetDword(frame, u"B", DWORD(r.GetBottom() + 1));
  store.SetDword(frame, u"Maximized", IsMaximized() ? 1 : 0);
  return true;
}

bool CXMainFrame::LoadState(const ProfileStore& store, const CString& key, std::string* error) {
  if (!m_pDockManager) return false;
  // Everything is read before anything changes: a refused part leaves the
  // frame as it was.
  DockLayout layout;
  if (!layout.Load(store, key + kDockKey, error)) return false;
  KeyboardMap keys;
  const bool haveKeys = keys.Load(store, key + kKeysKey);
  ToolbarSet bars;
  const bool haveBars = bars.Load(store, key + kBarsKey);
  m_pDockManager->SetLayout(layout);
  m_pDockManager->ClearLayoutChanged();
  if (haveKeys) *m_pKeys = keys;
  if (haveBars && !bars.bars.empty()) *m_pToolbars = bars;
  if (haveKeys || haveBars) ApplyCustomisation();
  if (m_pStatusBar) {
    m_pStatusBar->LoadState(store, key + u"\\");
    m_pStatusBar->ApplyStoredWidth();
  }
  DWORD l, t, r, b, maxed = 0;
  const CString frame = key + kFrameKey;
  wxRect normal;
  if (store.GetDword(frame, u"L", l) && store.GetDword(frame, u"T", t) && store.GetDword(frame, u"R", r) &&
      store.GetDword(frame, u"B", b)) {
    const CRect rc{LONG(l), LONG(t), LONG(r), LONG(b)};
    // Where the window was left, brought whole onto the screen: the screen
    // may be smaller now, or the window was left partly off it.
    if (rc.Width() > 100 && rc.Height() > 100 && rc.Width() < 100000 && rc.Height() < 100000) {
      normal = ToWx(FitInsideWorkArea(rc, this));
      SetSize(normal);
    }
  }
  if (store.GetDword(frame, u"Maximized", maxed) && maxed) MaximizeFrom(normal);
  return true;
}

void CXMainFrame::RestoreLayout() {
  std::string error;
  const bool interrupted = m_pWorkspace->WasSaveInterrupted();
  ProfileStore* st = m_pWorkspace->Store();
  const bool stored = st && st->KeyExists(CXWorkspace::kSection);
  if (!interrupted && stored && m_pWorkspace->LoadLayout(nullptr, std::string(), &error)) return;
  if (stored && !interrupted)
    AfxMessageBox(CString(u"The saved panel layout cannot be used (") + CString(error) +
                      u"); the default layout is used.",
                  MB_OK | MB_ICONWARNING);
  // The default arrangement is shown once: by the frame's own layout when it
  // shows it (or asks for it to be), else here.
  const int realized = m_pDockManager ? m_pDockManager->RealizeCount() : 0;
  BuildDefaultLayout();
  if (m_pDockManager && (m_pDockManager->RealizeCount() == realized || m_pDockManager->IsRealizePending()))
    m_pDockManager->Realize();
  // A first start (or one after a reset): the window opens maximised where
  // the desktop can maximise it, and in any case whole on the screen,
  // wherever the desktop would have put it.
  FitFirstWindowToWorkArea();
}

void CXMainFrame::FitFirstWindowToWorkArea() {
  const CRect now = FromWx(GetScreenRect());
  const CRect work = WorkAreaFor(now, this);
  if (work.IsRectEmpty()) return;
  // Its own size where that fits (what it returns to from maximised),
  // centred on the work area.
  const LONG width = std::min(now.Width(), work.Width()), height = std::min(now.Height(), work.Height());
  const LONG left = work.left + (work.Width() - width) / 2, top = work.top + (work.Height() - height) / 2;
  const wxRect normal = ToWx(CRect(left, top, left + width, top + height));
  SetSize(normal);
  MaximizeFrom(normal);
}

bool CXMainFrame::SaveLayoutTo(std::vector<BYTE>* stream, const CString& path, std::string* error) {
  if (!stream && path.IsEmpty()) {
    if (error) *error = "no layout file was named";
    return false;
  }
  if (!m_pWorkspace->SaveLayout(stream, path.ToUtf8(), error)) return false;
  m_strLayoutPath = path;
  return true;
}

bool CXMainFrame::LoadLayoutFrom(const std::vector<BYTE>* stream, const CString& path, std::string* error) {
  if (!stream && (path.IsEmpty() || path.Right(1) == u"/")) {
    if (error) *error = "the layout path names no file";
    return false;
  }
  // The panels are laid out once, in the arrangement loaded.
  DeferredPanelSizing deferred;
  if (!m_pWorkspace->LoadLayout(stream, path.ToUtf8(), error)) return false;
  // The loaded arrangement replaces whatever the toggle hid.
  ForgetHiddenPanels();
  if (!path.IsEmpty()) m_strLayoutPath = path;
  if (m_pDockManager) {
    m_pDockManager->Realize();
    m_pDockManager->ClearLayoutChanged();
  }
  return true;
}

bool CXMainFrame::IsLayoutChanged() const { return m_pDockManager && m_pDockManager->IsLayoutChanged(); }

bool CXMainFrame::ExportLayoutFile(const CString& path) {
  if (SaveLayoutFile(path)) return true;
  AfxMessageBox(FormatString(6144, path), MB_OK | MB_ICONWARNING);
  return false;
}

bool CXMainFrame::ImportLayoutFile(const CString& path) {
  std::string error;
  if (LoadLayoutFrom(nullptr, path, &error)) return true;
  AfxMessageBox(FormatString(6135, path) + u"\n\n" + CString(error), MB_OK | MB_ICONWARNING);
  ResetToDefaultLayout();
  return false;
}

void CXMainFrame::OnFrameClosing() {
  std::string error;
  m_pWorkspace->SaveOnClose(&error);
}

void CXMainFrame::OnCustomize() {
  XToolbarCustomize sheet(this);
  OnCustomizeToolbars(&sheet);
  sheet.DoModal();
}

void CXMainFrame::OnKeyboardMap() {
  XKeyMapDlg dlg(this);
  dlg.DoModal();
}

void CXMainFrame::OnResetPanels() { ResetToDefaultLayout(); }

void CXMainFrame::OnToggleToolbar() {
  if (m_pToolBar) ShowStandardToolbar(!m_pToolBar->IsShown());
}

void CXMainFrame::ShowStandardToolbar(bool show) {
  if (!m_pToolBar || m_pToolBar->IsShown() == show) return;
  m_pToolBar->Show(show);
  if (!m_pToolbars->bars.empty()) m_pToolbars->bars[0].visible = show;
  SendSizeEvent();
}

void CXMainFrame::OnUpdateToggleToolbar(CCmdUI* ui) { ui->SetCheck(m_pToolBar && m_pToolBar->IsShown()); }

void CXMainFrame::OnHelpFinder() { HelpDispatch(0, this, 0); }

void CXMainFrame::OnContextHelp() { HelpDispatch(10, this, 0); }

void CXMainFrame::OnExit() { Close(); }
