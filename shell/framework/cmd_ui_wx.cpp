#include "shell/framework/cmd_ui_wx.h"

#include <wx/event.h>
#include <wx/menu.h>
#include <wx/window.h>


#include <map>

#include "shell/framework/command_ids.h"
#include "shell/framework/toolkit_call.h"
#include "shell/framework/wx_convert.h"

CXUpdateUICmdUI::CXUpdateUICmdUI(wxUpdateUIEvent& e) : m_event(e) { m_nID = CommandFromWxId(e.GetId()); }

void CXUpdateUICmdUI::Enable(BOOL on) {
  CCmdUI::Enable(on);
  m_event.Enable(on != FALSE);
  m_touched = true;
}

void CXUpdateUICmdUI::SetCheck(int check) {
  m_event.Check(check == 1);
  m_touched = true;
}

// The item shows the state as a bullet when it was made to (see
// DrawMenuItemAsRadio); a toolbar button shows it pressed.
void CXUpdateUICmdUI::SetRadio(BOOL on) { SetCheck(on ? 1 : 0); }

void CXUpdateUICmdUI::SetText(const CString& text) {
  m_event.SetText(ToWx(text));
  m_touched = true;
}

bool RouteUpdateUI(CCmdTarget* target, wxUpdateUIEvent& e, bool disableIfNoHandler) {
  if (!target || CommandFromWxId(e.GetId()) == 0) return false;
  CXUpdateUICmdUI ui(e);
  ui.DoUpdate(target, disableIfNoHandler);
  return ui.Touched();
}

namespace {
std::map<int, wxString>& OriginalLabels() {
  static std::map<int, wxString> labels;
  return labels;
}
}  // namespace

wxString OriginalMenuItemLabel(int wxId, const wxString& current) {
  const auto it = OriginalLabels().find(wxId);
  return it == OriginalLabels().end() ? current : it->second;
}

void KeepMenuItemKey(wxMenu* menu, wxUpdateUIEvent& e) {
  if (!menu || !e.GetSetText()) return;
  const wxMenuItem* item = menu->FindItem(e.GetId());
  if (!item) return;
  const wxString label = item->GetItemLabel();
  const wxString original = OriginalLabels().emplace(e.GetId(), label).first->second;
  // A key in the text (a language library's string may name one) is not
  // the item's: the key shown is the one that works.
  wxString text = e.GetText().BeforeFirst('\t');
  // A new text without a mnemonic keeps the item's letter where the text
  // has it ("&Delete" read as "Delete Object" is still picked by D).
  const int amp = original.BeforeFirst('\t').Find('&');
  if (!text.Contains('&') && amp != wxNOT_FOUND && size_t(amp + 1) < original.length()) {
    const wxString letter = wxString(original[size_t(amp + 1)]).Lower();
    const int at = text.Lower().Find(letter);
    if (at != wxNOT_FOUND) text.insert(size_t(at), "&");
  }
  if (label.Contains('\t')) text += "\t" + label.AfterFirst('\t');
  e.SetText(text);
}

// The toolkit's check items can draw their mark as a bullet.
void DrawMenuItemAsRadio(wxMenuItem* item) {
#ifdef __WXGTK__
  using SetDrawAsRadio = void (*)(void*, int);
  static const auto set = ToolkitCall<SetDrawAsRadio>("gtk_check_menu_item_set_draw_as_radio");
  if (set && item && item->IsCheck() && item->GetMenuItem()) set(item->GetMenuItem(), 1);
#else
  (void)item;
#endif
}

bool IsMenuItemDrawnAsRadio(const wxMenuItem* item) {
#ifdef __WXGTK__
  using GetDrawAsRadio = int (*)(void*);
  static const auto get = ToolkitCall<GetDrawAsRadio>("gtk_check_menu_item_get_draw_as_radio");
  return get && item && item->IsCheck() && item->GetMenuItem() && get(item->GetMenuItem()) != 0;
#else
  (void)item;
  return false;
#endif
}

#ifdef __WXGTK__
namespace {
// The label widget of a menu item (its text and key).
void* MenuItemLabel(const wxMenuItem* item) {
  using Child = void* (*)(void*);
  static const auto child = ToolkitCall<Child>("gtk_bin_get_child");
  return child && item && item->GetMenuItem() ? child(item->GetMenuItem()) : nullptr;
}
}  // namespace
#endif

void ShowMenuItemAsDefault(wxMenuItem* item, bool on) {
#ifdef __WXGTK__
  using NewList = void* (*)();
  using NewWeight = void* (*)(int);
  using Insert = void (*)(void*, void*);
  using Unref = void (*)(void*);
  using SetAttributes = void (*)(void*, void*);
  static const auto newList = ToolkitCall<NewList>("pango_attr_list_new");
  static const auto newWeight = ToolkitCall<NewWeight>("pango_attr_weight_new");
  static const auto insert = ToolkitCall<Insert>("pango_attr_list_insert");
  static const auto unref = ToolkitCall<Unref>("pango_attr_list_unref");
  static const auto set = ToolkitCall<SetAttributes>("gtk_label_set_attributes");
  void* label = MenuItemLabel(item);
  if (!label || !newList || !newWeight || !insert || !unref || !set) return;
  if (!on) {
    set(label, nullptr);
    return;
  }
  constexpr int kBold = 700;
  void* list = newList();
  insert(list, newWeight(kBold));  // the list owns the attribute
  set(label, list);
  unref(list);
#else
  (void)item;
  (void)on;
#endif
}

bool IsMenuItemShownAsDefault(const wxMenuItem* item) {
#ifdef __WXGTK__
  using GetAttributes = void* (*)(void*);
  static const auto get = ToolkitCall<GetAttributes>("gtk_label_get_attributes");
  void* label = MenuItemLabel(item);
  return get && label && get(label) != nullptr;
#else
  (void)item;
  return false;
#endif
}

bool IsMenuOnScreen(const wxMenu* menu) {
#ifdef __WXGTK__
  using Mapped = int (*)(void*);
  static const auto mapped = ToolkitCall<Mapped>("gtk_widget_get_mapped");
  return mapped && menu && menu->m_menu && mapped(menu->m_menu) != 0;
#else
  (void)menu;
  return false;
#endif
}

void TakeMenuKeysNow(wxWindow* frame) {
#ifdef __WXGTK__
  // The window's own signal for a change of its keys, which its toolkit
  // otherwise sends from an idle call of its own.
  using Emit = void (*)(void*, const char*, ...);
  static const auto emit = ToolkitCall<Emit>("g_signal_emit_by_name");
  if (emit && frame && frame->IsTopLevel() && frame->GetHandle()) emit(frame->GetHandle(), "keys-changed");
#else
  (void)frame;
#endif
}
