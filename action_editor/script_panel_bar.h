// The docked panel of the main frame that holds the script panel above the
// debug output.
#pragma once

#include "shell/framework/dock_panel.h"

class CScriptPanel;
class CDebugOutputPanel;

class CScriptPanelBar : public XPanelBase {
  DECLARE_DYNAMIC_INLINE(CScriptPanelBar, XPanelBase, "CScriptPanelBar")

 public:
  UINT GetTemplateId() const override { return 5041; }
  void OnCreatePanel() override;
  CScriptPanel* GetScriptPanel() const { return m_script; }
  CDebugOutputPanel* GetDebugOutput() const { return m_debug; }

 private:
  CScriptPanel* m_script = nullptr;
  CDebugOutputPanel* m_debug = nullptr;
};
