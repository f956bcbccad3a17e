#include "shell/framework/cmd_ui_wx.h"

#include <wx/event.h>
#include <wx/menu.h>

#include "shell/framework/command_ids.h"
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

void KeepMenuItemKey(wxMenu* menu, wxUpdateUIEvent& e) {
  if (!menu || !e.GetSetText() || e.GetText().Contains('\t')) return;
  const wxMenuItem* item = menu->FindItem(e.GetId());
  if (!item) return;
  const wxString label = item->GetItemLabel();
  if (label.Contains('\t')) e.SetText(e.GetText() + "\t" + label.AfterFirst('\t'));
}
