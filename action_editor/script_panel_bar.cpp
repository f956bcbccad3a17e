#include "action_editor/script_panel_bar.h"

#include <wx/sizer.h>

#include "action_editor/script_panel.h"

void CScriptPanelBar::OnCreatePanel() {
  m_script = new CScriptPanel(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_script, 1, wxEXPAND);
  sizer->SetMinSize(wxSize(420, 300));
  SetSizer(sizer);
}
