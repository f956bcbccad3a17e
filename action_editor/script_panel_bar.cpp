#include "action_editor/script_panel_bar.h"

#include <wx/sizer.h>

#include "action_editor/script_panel.h"
#include "platform/resources.h"
#include "script/frontend/script_edit_settings.h"
#include "shell/framework/wx_convert.h"

CString CScriptPanelBar::TitleForSettings() {
  return LoadString(GetScriptEditSettings().simplifiedScripting ? 7007 : 7713);
}

void CScriptPanelBar::OnCreatePanel() {
  m_script = new CScriptPanel(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_script, 1, wxEXPAND);
  sizer->SetMinSize(wxSize(420, 300));
  SetSizer(sizer);
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    e.Skip();
    const wxString title = ToWx(TitleForSettings());
    wxString shown;
    GetTitle(shown);
    if (shown == title) return;
    SetTitle(title);
    // The scripting mode changed: the toolbar, the add button and the
    // assistant follow it.
    if (m_script) m_script->UpdateAssistant();
  });
}
