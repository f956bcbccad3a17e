#include "action_editor/script_panel_bar.h"

#include <wx/sizer.h>
#include <wx/splitter.h>

#include "action_editor/debug_output.h"
#include "action_editor/script_panel.h"

void CScriptPanelBar::OnCreatePanel() {
  auto* split = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
  m_script = new CScriptPanel(split);
  m_debug = new CDebugOutputPanel(split);
  split->SplitHorizontally(m_script, m_debug, -110);
  split->SetSashGravity(1.0);
  split->SetMinimumPaneSize(40);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(split, 1, wxEXPAND);
  sizer->SetMinSize(wxSize(420, 300));
  SetSizer(sizer);
}
