#include "controls/menu_button.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include <wx/ctrlsub.h>
#include <wx/settings.h>

#include "controls/menu_utils.h"
#include "controls/picker_icons.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/ddx.h"
#include "shell/framework/dialog.h"
#include "shell/framework/menu_texts.h"
#include "shell/framework/wx_convert.h"

namespace {

std::map<UINT, MenuResourceBuilder>& MenuResources() {
  static std::map<UINT, MenuResourceBuilder> resources;
  return resources;
}

void (*g_menuHook)(wxMenu*) = nullptr;

// A popup item's text without its mnemonic marks and accelerator.
CString ItemText(const wxMenuItem* item) { return FromWx(item->GetItemLabelText()); }

int CommandOf(const wxMenuItem* item) { return int(CommandFromWxId(item->GetId())); }

// Searches `menu` (and its sub-menus first where they occur) by command id
// or by text; the item found and its position in the menu that holds it.
const wxMenuItem* FindItem(const wxMenu* menu, int mode, int id, const CString& text, int& position) {
  for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
    const wxMenuItem* item = menu->FindItemByPosition(i);
    if (item->IsSubMenu()) {
      if (const wxMenuItem* found = FindItem(item->GetSubMenu(), mode, id, text, position)) return found;
      continue;
    }
    if (item->IsSeparator()) continue;
    const bool match = mode == CMenuButton::kById ? CommandOf(item) == id : ItemText(item).CompareNoCase(text) == 0;
    if (match) {
      position = int(i);
      return item;
    }
  }
  return nullptr;
}

}  // namespace

void RegisterMenuResource(UINT id, MenuResourceBuilder build) { MenuResources()[id] = build; }

wxMenu* LoadMenuResource(UINT id) {
  auto it = MenuResources().find(id);
  if (it == MenuResources().end() || !it->second) return nullptr;
  // A resource speaks the language of the library, by its own id.
  wxMenu* menu = it->second();
  if (menu) ApplyContextMenuTexts(*menu, id);
  return menu;
}

void SetMenuButtonMenuHook(void (*hook)(wxMenu*)) { g_menuHook = hook; }

// ---------------------------------------------------------------------------
// CMenuButton

CMenuButton::CMenuButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos, const wxSize& size)
    : CXFlatButton(parent, id, label, pos, size) {
  SetNotifyParent(false);
  SetDropdownMenu(true);
  SetDropdownArrow(true);
  SetToolbarLook(true);
  SetCheckGlyph(false);
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    // Down opens the list, as in a drop-down list.
    if (e.GetKeyCode() == WXK_DOWN) {
      OnLButtonDown(wxPoint(1, 1));
      OnLButtonUp(wxPoint(1, 1));
      return;
    }
    e.Skip();
  });
}

CMenuButton::~CMenuButton() = default;

void CMenuButton::SetMenuResource(UINT id) {
  if (id == m_nMenuId && (id == 0 || m_ownMenu)) return;
  m_ownMenu.reset();
  m_nMenuId = id;
  if (id) {
    m_ownMenu.reset(LoadMenuResource(id));
    if (m_ownMenu && g_menuHook) g_menuHook(m_ownMenu.get());
  }
  m_pMenu = m_ownMenu.get();
  SetOption(kOwnMenu, true);
}

void CMenuButton::SetMenu(wxMenu* menu) {
  SetMenuResource(0);
  SetOption(kOwnMenu, false);
  m_pMenu = menu;
}

wxMenu* CMenuButton::GetPopupMenu() {
  if (HasOption(kOwnMenu)) {
    if (!m_ownMenu) m_ownMenu = std::make_unique<wxMenu>();
    m_pMenu = m_ownMenu.get();
  }
  return m_pMenu;
}

void CMenuButton::RebuildMenu() {
  if (!HasOption(kOwnMenu)) return;
  m_ownMenu = std::make_unique<wxMenu>();
  m_pMenu = m_ownMenu.get();
}

void CMenuButton::AddString(const CString& text, int id) {
  if (!HasOption(kOwnMenu)) return;
  wxMenu* popup = GetPopupMenu();
  const int count = int(popup->GetMenuItemCount());
  const int command = id ? id : count + 10000;
  // A long list goes on in a new column every 20 items.
  if (count > 0 && count % 20 == 0) popup->Break();
  // A drop-down list shows its chosen item checked.
  if (HasOption(kComboLookBit))
    popup->AppendCheckItem(WxIdFromCommand(UINT(command)), ToWx(text));
  else
    popup->Append(WxIdFromCommand(UINT(command)), ToWx(text));
}

int CMenuButton::GetCount() {
  wxMenu* popup = m_pMenu;
  return popup ? int(popup->GetMenuItemCount()) : 0;
}

CString CMenuButton::GetItemText(int position) {
  if (!m_pMenu || position < 0 || position >= int(m_pMenu->GetMenuItemCount())) return CString();
  return ItemText(m_pMenu->FindItemByPosition(size_t(position)));
}

bool CMenuButton::Select(int mode, int position, int id, const CString& text, bool previewOnly) {
  if (mode == kAuto) mode = position >= 0 ? kByPosition : id != 0 ? kById : !text.IsEmpty() ? kByText : kByPosition;
  int pos = -1;
  int command = 0;
  CString chosen;
  wxMenu* popup = m_pMenu;
  if (mode == kByPosition) {
    if (popup && position >= 0 && position < int(popup->GetMenuItemCount())) {
      const wxMenuItem* item = popup->FindItemByPosition(size_t(position));
      pos = position;
      command = item->IsSubMenu() ? 0 : CommandOf(item);
      chosen = ItemText(item);
    }
  } else if (popup && (mode != kById || id != 0)) {
    if (const wxMenuItem* item = FindItem(popup, mode, id, text, pos)) {
      command = CommandOf(item);
      chosen = ItemText(item);
    } else {
      pos = -1;
    }
  }
  m_nLastId = command;
  m_nLastPos = pos;
  m_strLastText = chosen;
  if (!previewOnly) {
    m_nSelId = command;
    m_nSelPos = pos;
    m_strSelText = chosen;
  }
  if (GetHandle()) {
    SetOption(kApplied, true);
    if (HasOption(kComboLookBit) && m_nSelPos >= 0) SetLabel(ToWx(m_strSelText));
    Refresh();
  }
  return pos >= 0;
}

int CMenuButton::SetCurSel(int position) {
  SelectByPosition(position);
  return m_nSelPos;
}

int CMenuButton::SelectString(const CString& text) {
  SelectByText(text);
  return m_nSelPos;
}

int CMenuButton::FindStringExact(int start, const CString& text) {
  const int count = GetCount();
  const int from = start < 0 ? 0 : start + 1;
  for (int i = from; i < count; ++i) {
    const wxMenuItem* item = m_pMenu->FindItemByPosition(size_t(i));
    if (!item->IsSeparator() && ItemText(item) == text) return i;
  }
  return -1;
}

int CMenuButton::GetLBTextLen(int position) {
  if (!m_pMenu) return -1;
  return GetItemText(position).GetLength();
}

void CMenuButton::OnDrop() {
  m_nLastId = 0;
  m_nLastPos = -1;
  m_strLastText = CString();
  wxMenu* popup = m_pMenu;
  if (!GetParent() || !popup || popup->GetMenuItemCount() == 0) return;
  // The handlers of the commands give the items their states: the
  // button's panel first, which hands on to the frame what it does not
  // handle itself.
  if (HasOption(kUpdateItems)) UpdateMenuCmdUI(popup, XContextMenuManager::CommandTargetFor(this));
  if (HasOption(kRemoveGreyed)) RemoveDisabledMenuItems(popup);
  // Below the button, or above it when it does not fit below and there is
  // at least as much room above; right-aligned at the screen's edge when
  // it would pass it.
  CRect primary, screen;
  GetMonitorRects(primary, screen);
  const wxRect b = GetScreenRect();
  const int estimated = int(popup->GetMenuItemCount()) * std::max(1, wxSystemSettings::GetMetric(wxSYS_MENU_Y, this));
  int y = b.GetBottom() + 1;
  if (y + estimated > screen.bottom && b.GetTop() - screen.top >= screen.bottom - y) y = b.GetTop() - estimated;
  int x = b.GetLeft();
  const int width = MeasureMenuWidth(this, popup);
  if (x + width > screen.right) x = screen.right - width;
  const int chosen = TrackMenuAtPoint(popup, ScreenToClient(wxPoint(x, y)), this, 0);
  SetPressed(false);
  if (!chosen) {
    Select(kByPosition, -1, 0, CString(), true);
    return;
  }
  const int command = int(CommandFromWxId(chosen));
  SelectById(command);
  NotifyChoice(command);
}

void CMenuButton::NotifyChoice(int command) {
  wxWindow* parent = GetParent();
  if (!parent) return;
  if (HasOption(kComboLookBit)) {
    wxCommandEvent e(wxEVT_COMBOBOX, GetId());
    e.SetEventObject(this);
    e.SetInt(m_nSelPos);
    e.SetString(ToWx(m_strSelText));
    parent->GetEventHandler()->AddPendingEvent(e);
  }
  if (HasOption(kPostCommand)) {
    wxCommandEvent e(wxEVT_MENU, WxIdFromCommand(UINT(command)));
    e.SetEventObject(this);
    parent->GetEventHandler()->AddPendingEvent(e);
  } else {
    wxCommandEvent e(wxEVT_BUTTON, GetId());
    e.SetEventObject(this);
    parent->GetEventHandler()->AddPendingEvent(e);
  }
}

void CMenuButton::DrawFace(wxDC& dc, CRect& rect, UINT state) {
  // The stored selection is read again from the menu at the first paint.
  if (!HasOption(kApplied)) Select(kAuto, m_nSelPos, m_nSelId, m_strSelText, false);
  if (HasOption(kComboLookBit) && rect.Width() > 24) {
    DrawArrowDown(dc, CRect(rect.right - 14, rect.top, rect.right - 2, rect.bottom), (state & ODS_DISABLED) != 0);
    rect.right -= 16;
  }
  if (!GetLabel().empty() || m_icon.IsOk()) CXFlat::DrawFace(dc, rect, state);
}

// ---------------------------------------------------------------------------
// CComboboxButton

CComboboxButton::CComboboxButton(wxWindow* parent, int id, bool notifyParentDialog, const wxPoint& pos,
                                 const wxSize& size)
    : CMenuButton(parent, id, wxString(), pos, size), m_bNotifyParentDialog(notifyParentDialog) {
  SetOption(kPostCommand, false);
  SetOption(kComboLookBit, true);
  SetToolbarLook(false);
  // A push button with the list's arrow at its right end.
  SetDropdownArrow(false);
  SetCheckGlyph(false);
  SetLeftText(true);
}

namespace {

// The menu level (the menu or one of its sub-menus) that holds `item`.
wxMenu* LevelHolding(wxMenu* menu, const wxMenuItem* item) {
  for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
    const wxMenuItem* at = menu->FindItemByPosition(i);
    if (at == item) return menu;
    if (at->IsSubMenu())
      if (wxMenu* found = LevelHolding(at->GetSubMenu(), item)) return found;
  }
  return nullptr;
}

// Shows the item at `position` of the level `holder` as the chosen one and
// clears the marks of every other level (the chosen item may lie in a
// sub-menu, where its position counts).
void MarkChosenItem(wxMenu* menu, const wxMenu* holder, int position) {
  for (wxMenuItem* item : menu->GetMenuItems())
    if (item->IsSubMenu()) MarkChosenItem(item->GetSubMenu(), holder, position);
  CheckMenuRadioPosition(menu, menu == holder ? position : -1);
}

}  // namespace

void CComboboxButton::OnDrop() {
  // The chosen item shows as such whenever the list opens, as a drop-down
  // list shows its current line.
  int position = -1;
  const wxMenuItem* chosen = m_pMenu && m_nSelId ? FindItem(m_pMenu, kById, m_nSelId, CString(), position) : nullptr;
  if (wxMenu* holder = chosen && position == m_nSelPos ? LevelHolding(m_pMenu, chosen) : nullptr)
    MarkChosenItem(m_pMenu, holder, position);
  else
    CheckMenuRadioPosition(m_pMenu, m_nSelPos);
  CMenuButton::OnDrop();
  if (m_bNotifyParentDialog)
    if (auto* dlg = dynamic_cast<CXDialog*>(GetParent())) dlg->OnControlChange(this);
}

void DDX_ComboboxButton(CDataExchange* pDX, int id, int& index) {
  auto* button = dynamic_cast<CMenuButton*>(pDX->Control(id));
  if (!button) return;
  if (pDX->m_bSaveAndValidate)
    index = button->GetCurSelPosition();
  else
    button->SelectByPosition(index);
}

void DDX_ComboboxButtonSel(CDataExchange* pDX, int id, int& value) {
  auto* button = dynamic_cast<CMenuButton*>(pDX->Control(id));
  if (!button) return;
  if (pDX->m_bSaveAndValidate)
    value = button->GetCurSel();
  else
    button->SelectById(value);
}

void DDX_MenuButton(CDataExchange* pDX, int id, UINT menuId, UINT iconId) {
  auto* button = dynamic_cast<CMenuButton*>(pDX->Control(id));
  if (!button) return;
  if (menuId) button->SetMenuResource(menuId);
  if (iconId) button->SetIcon(PickerIcon(int(iconId)));
  button->SetCheckGlyph(false);
  button->SetLeftText(true);
}

void DDX_MenuButtonNoIcon(CDataExchange* pDX, int id, UINT menuId) { DDX_MenuButton(pDX, id, menuId, 0); }

void DDX_MenuButtonSel(CDataExchange* pDX, int id, UINT menuId, UINT iconId, int& value) {
  DDX_MenuButton(pDX, id, menuId, iconId);
  if (!pDX->m_bSaveAndValidate) return;
  if (auto* button = dynamic_cast<CMenuButton*>(pDX->Control(id))) value = button->GetLastId();
}

std::vector<std::pair<int, CString>> MenuResourceChoices(UINT menuId) {
  std::unique_ptr<wxMenu> menu(LoadMenuResource(menuId));
  std::map<int, CString> byId;
  if (!menu) return {};
  // A resource is its popup.
  const wxMenu* popup = menu.get();
  for (size_t i = 0; i < popup->GetMenuItemCount(); ++i) {
    const wxMenuItem* item = popup->FindItemByPosition(i);
    if (item->IsSeparator() || item->GetSubMenu()) continue;
    const int command = CommandOf(item);
    const CString text = ItemText(item);
    if (command == 0 || command == -1 || text.IsEmpty()) continue;
    byId.emplace(command, text);
  }
  return {byId.begin(), byId.end()};
}

void DDX_ComboBoxFromMenu(CDataExchange* pDX, int id, UINT menuId, int& index) {
  auto* combo = dynamic_cast<wxItemContainer*>(pDX->Control(id));
  auto* control = dynamic_cast<wxControlWithItems*>(pDX->Control(id));
  if (!combo || !control) return;
  if (pDX->m_bSaveAndValidate) {
    index = control->GetSelection();
    return;
  }
  if (menuId) {
    const std::vector<std::pair<int, CString>> choices = MenuResourceChoices(menuId);
    const bool same = combo->GetCount() == choices.size() &&
                      (choices.empty() || FromWx(combo->GetString(0)) == choices.front().second);
    if (!same) {
      combo->Clear();
      for (const auto& [command, text] : choices)
        combo->Append(ToWx(text), reinterpret_cast<void*>(static_cast<intptr_t>(command)));
    }
  }
  if (control->GetSelection() != index) control->SetSelection(index);
}
