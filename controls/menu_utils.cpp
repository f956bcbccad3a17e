#include "controls/menu_utils.h"

#include <algorithm>
#include <cstring>

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/utils.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#include "shell/framework/cmd_ui_wx.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/wx_convert.h"

namespace {

wxMenuItem* CopyItem(wxMenu* target, const wxMenuItem* src, int position) {
  const size_t at = position < 0 ? target->GetMenuItemCount() : size_t(position);
  if (src->IsSeparator()) return target->Insert(at, wxID_SEPARATOR);
  if (src->IsSubMenu()) {
    auto* sub = new wxMenu;
    CopyMenuItems(sub, src->GetSubMenu());
    return target->Insert(at, wxID_ANY, src->GetItemLabel(), sub);
  }
  wxMenuItem* item = target->Insert(at, src->GetId(), src->GetItemLabel(), src->GetHelp(), src->GetKind());
  item->Enable(src->IsEnabled());
  if (src->IsCheckable()) item->Check(src->IsChecked());
  return item;
}

}  // namespace

void TidyMenu(wxMenu* menu) { TidyMenuSeparators(menu, true); }

void ClearMenu(wxMenu* menu) {
  if (!menu) return;
  while (menu->GetMenuItemCount() > 0) menu->Destroy(menu->FindItemByPosition(menu->GetMenuItemCount() - 1));
}

namespace {
bool RemoveRange(wxMenu* menu, UINT first, UINT last) {
  bool removed = false;
  for (size_t i = menu->GetMenuItemCount(); i-- > 0;) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (item->IsSubMenu()) {
      removed |= RemoveRange(item->GetSubMenu(), first, last);
    } else if (!item->IsSeparator()) {
      const UINT id = UINT(item->GetId());
      if (first >= last ? id == first : (id >= first && id <= last)) {
        menu->Destroy(item);
        removed = true;
      }
    }
  }
  return removed;
}

void RemoveDisabled(wxMenu* menu, const std::vector<UINT>* ids) {
  for (size_t i = menu->GetMenuItemCount(); i-- > 0;) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (item->IsSubMenu()) {
      RemoveDisabled(item->GetSubMenu(), ids);
      if (item->GetSubMenu()->GetMenuItemCount() == 0) menu->Destroy(item);
    } else if (!item->IsSeparator() && !item->IsEnabled()) {
      if (!ids || std::find(ids->begin(), ids->end(), UINT(item->GetId())) != ids->end()) menu->Destroy(item);
    }
  }
}
}  // namespace

bool RemoveMenuCommandRange(wxMenu* menu, UINT first, UINT last) {
  if (!menu) return false;
  const bool removed = RemoveRange(menu, first, last);
  if (removed) TidyMenu(menu);
  return removed;
}

void RemoveDisabledMenuItems(wxMenu* menu, const std::vector<UINT>* ids) {
  if (!menu) return;
  RemoveDisabled(menu, ids);
  TidyMenu(menu);
}

wxMenu* FindMenuContainingCommand(wxMenu* menu, UINT id, int* position) {
  if (!menu) return nullptr;
  for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (item->IsSubMenu()) {
      if (wxMenu* found = FindMenuContainingCommand(item->GetSubMenu(), id, position)) return found;
    } else if (!item->IsSeparator() && UINT(item->GetId()) == id) {
      if (position) *position = int(i);
      return menu;
    }
  }
  return nullptr;
}

int CheckEnableMenuItem(wxMenu* menu, UINT id, bool check, bool enable) {
  int position = -1;
  wxMenu* holder = FindMenuContainingCommand(menu, id, &position);
  if (!holder) return -1;
  wxMenuItem* item = holder->FindItemByPosition(size_t(position));
  const int previous = item->IsEnabled() ? 1 : 0;
  if (item->IsCheckable()) item->Check(check);
  item->Enable(enable);
  return previous;
}

bool CheckMenuCommand(wxMenu* menu, UINT id, bool check) {
  int position = -1;
  wxMenu* holder = FindMenuContainingCommand(menu, id, &position);
  if (!holder) return false;
  wxMenuItem* item = holder->FindItemByPosition(size_t(position));
  if (item->IsCheckable()) item->Check(check);
  return true;
}

void CheckMenuRadioPosition(wxMenu* menu, int position) {
  if (!menu) return;
  for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (item->IsSeparator() || item->IsSubMenu()) continue;
    if (!item->IsCheckable()) {
      // The toolkit's plain items have no mark; its radio groups would
      // keep one marked among items a separator splits.
      const int id = item->GetId();
      const wxString label = item->GetItemLabel(), help = item->GetHelp();
      const bool enabled = item->IsEnabled();
      menu->Destroy(item);
      item = menu->Insert(i, id, label, help, wxITEM_CHECK);
      item->Enable(enabled);
    }
    const bool chosen = int(i) == position;
    if (item->IsCheck()) {
      DrawMenuItemAsRadio(item);
      item->Check(chosen);
    } else if (chosen) {
      item->Check(true);  // a radio item: its group's others clear themselves
    }
    ShowMenuItemAsDefault(item, chosen);
  }
}

int SetMenuCommandText(wxMenu* menu, UINT id, const CString& text) {
  if (!menu) return 0;
  int n = 0;
  for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (item->IsSubMenu())
      n += SetMenuCommandText(item->GetSubMenu(), id, text);
    else if (!item->IsSeparator() && UINT(item->GetId()) == id) {
      item->SetItemLabel(ToWx(text));
      ++n;
    }
  }
  return n;
}

int ReplaceInMenuTexts(wxMenu* menu, const CString& find, const CString& replacement) {
  if (!menu || find.IsEmpty()) return 0;
  int n = 0;
  for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (item->IsSubMenu()) {
      n += ReplaceInMenuTexts(item->GetSubMenu(), find, replacement);
    } else if (!item->IsSeparator()) {
      CString label = FromWx(item->GetItemLabel());
      const int count = label.Replace(find, replacement);
      if (count > 0) {
        item->SetItemLabel(ToWx(label));
        n += count;
      }
    }
  }
  return n;
}

void ReplaceEmptySubMenus(wxMenu* menu, UINT id) {
  if (!menu) return;
  for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (!item->IsSubMenu()) continue;
    if (item->GetSubMenu()->GetMenuItemCount() == 0) {
      const wxString label = item->GetItemLabel();
      menu->Destroy(item);
      menu->Insert(i, int(id), label);
    } else {
      ReplaceEmptySubMenus(item->GetSubMenu(), id);
    }
  }
}

void CopyMenuItems(wxMenu* target, const wxMenu* source) {
  if (!target || !source) return;
  bool lastSeparator = false;
  for (size_t i = 0; i < source->GetMenuItemCount(); ++i) {
    const wxMenuItem* src = source->FindItemByPosition(i);
    if (src->IsSeparator()) {
      if (lastSeparator) continue;
      lastSeparator = true;
    } else {
      lastSeparator = false;
    }
    CopyItem(target, src, -1);
  }
}

int InsertMenuItemsAt(wxMenu* target, int position, const wxMenu* source, bool separators, int onlyIndex) {
  if (!target || !source || source->GetMenuItemCount() == 0) return 0;
  position = std::clamp(position, 0, int(target->GetMenuItemCount()));
  if (separators && position > 0) target->Insert(size_t(position++), wxID_SEPARATOR);
  for (size_t i = 0; i < source->GetMenuItemCount(); ++i) {
    if (onlyIndex >= 0 && int(i) != onlyIndex) continue;
    CopyItem(target, source->FindItemByPosition(i), position++);
  }
  if (separators && size_t(position) < target->GetMenuItemCount()) target->Insert(size_t(position), wxID_SEPARATOR);
  return int(source->GetMenuItemCount());
}

int FindMenuItemPosition(wxMenu* menu, UINT id) {
  if (!menu) return -1;
  for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (item->IsSubMenu()) {
      if (FindMenuContainingCommand(item->GetSubMenu(), id, nullptr)) return int(i);
    } else if (!item->IsSeparator() && UINT(item->GetId()) == id) {
      return int(i);
    }
  }
  return -1;
}

CString GetMenuCommandText(wxMenu* menu, UINT id) {
  int position = -1;
  wxMenu* holder = FindMenuContainingCommand(menu, id, &position);
  return holder ? FromWx(holder->FindItemByPosition(size_t(position))->GetItemLabel()) : CString();
}

bool AreMenusEqual(const wxMenu* a, const wxMenu* b, bool recursive,
                   const std::vector<std::pair<UINT, UINT>>* equivalent) {
  if (!a || !b || a->GetMenuItemCount() != b->GetMenuItemCount()) return false;
  for (size_t i = 0; i < a->GetMenuItemCount(); ++i) {
    const wxMenuItem* x = a->FindItemByPosition(i);
    const wxMenuItem* y = b->FindItemByPosition(i);
    if (x->IsSubMenu() != y->IsSubMenu() || x->IsSeparator() != y->IsSeparator()) return false;
    if (x->IsSubMenu()) {
      if (recursive && !AreMenusEqual(x->GetSubMenu(), y->GetSubMenu(), true, equivalent)) return false;
      continue;
    }
    const UINT ix = UINT(x->GetId()), iy = UINT(y->GetId());
    if (ix == iy || x->IsSeparator()) continue;
    bool paired = false;
    if (equivalent)
      for (auto [p, q] : *equivalent) paired |= (p == ix && q == iy) || (p == iy && q == ix);
    if (!paired) return false;
  }
  return true;
}

namespace {
std::function<int(wxMenu&, const wxPoint&)> g_trackHook;
}  // namespace

void SetMenuTrackHookForTesting(std::function<int(wxMenu&, const wxPoint&)> hook) { g_trackHook = std::move(hook); }

int MeasureMenuWidth(wxWindow* wnd, const wxMenu* menu) {
  if (!wnd || !menu) return 0;
  int widest = 0;
  for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
    const wxMenuItem* item = menu->FindItemByPosition(i);
    if (item->IsSeparator()) continue;
    widest = std::max(widest, wnd->GetTextExtent(item->GetItemLabelText()).x);
  }
  // The check column, the gap before accelerators or a sub-menu arrow, and
  // the frame.
  return widest + 3 * wnd->GetCharHeight() + 8;
}

int TrackMenuAtPoint(wxMenu* menu, const wxPoint& point, wxWindow* wnd, UINT flags) {
  if (!menu || !wnd || wxGetKeyState(WXK_ALT)) return 0;
  if (flags & 4) RemoveDisabledMenuItems(menu);
  if (g_trackHook) return g_trackHook(*menu, point);
  const int chosen = wnd->GetPopupMenuSelectionFromUser(*menu, point);
  return chosen == wxID_NONE ? 0 : chosen;
}

void CombineMonitorRects(const std::vector<MonitorArea>& monitors, CRect& primary, CRect& desktop) {
  auto it = std::find_if(monitors.begin(), monitors.end(), [](const MonitorArea& m) { return m.primary; });
  if (it == monitors.end()) {
    if (monitors.empty()) return;
    it = monitors.begin();
  }
  primary = desktop = it->rect;
  for (const MonitorArea& m : monitors) {
    if (&m == &*it) continue;
    if (m.rect.right >= desktop.right + 600) desktop.right = m.rect.right;
    if (m.rect.left <= desktop.left - 600) desktop.left = m.rect.left;
    if (m.rect.bottom >= desktop.bottom + 400) desktop.bottom = m.rect.bottom;
    if (m.rect.top <= desktop.top - 400) desktop.top = m.rect.top;
  }
}

bool GetMonitorRects(CRect& primary, CRect& desktop) {
  std::vector<MonitorArea> monitors;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
    wxDisplay d(i);
    monitors.push_back({FromWx(d.GetClientArea()), d.IsPrimary()});
  }
  if (monitors.empty()) {
    desktop = primary = FromWx(wxGetClientDisplayRect());
    return !desktop.IsRectEmpty();
  }
  CombineMonitorRects(monitors, primary, desktop);
  return true;
}

CRect GetMonitorWorkRect() {
  CRect primary, desktop;
  GetMonitorRects(primary, desktop);
  return desktop;
}

void CanWindowScroll(wxWindow* wnd, bool& horizontal, bool& vertical) {
  horizontal = vertical = false;
  if (!wnd) return;
  auto can = [&](int orient) {
    if (!wnd->HasScrollbar(orient)) return false;
    return wnd->GetScrollRange(orient) - wnd->GetScrollThumb(orient) > 0;
  };
  horizontal = can(wxHORIZONTAL);
  vertical = can(wxVERTICAL);
}

void ArrangeMenuColumns(wxMenu* menu, const std::vector<bool>& newColumn) {
  if (!menu || std::find(newColumn.begin(), newColumn.end(), true) == newColumn.end()) return;
#ifdef __WXGTK__
  // Looked up in the toolkit the program already runs on, whose headers
  // the build does not need otherwise.
  using Attach = void (*)(GtkWidget*, GtkWidget*, unsigned, unsigned, unsigned, unsigned);
  static const Attach attach = [] {
    Attach fn = nullptr;
    void* symbol = dlsym(RTLD_DEFAULT, "gtk_menu_attach");
    static_assert(sizeof fn == sizeof symbol);
    std::memcpy(&fn, &symbol, sizeof fn);
    return fn;
  }();
  if (!attach || !menu->m_menu) return;
  unsigned column = 0, row = 0;
  size_t i = 0;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (i > 0 && i < newColumn.size() && newColumn[i]) {
      ++column;
      row = 0;
    }
    if (GtkWidget* widget = item->GetMenuItem()) attach(menu->m_menu, widget, column, column + 1, row, row + 1);
    ++row;
    ++i;
  }
#endif
}
