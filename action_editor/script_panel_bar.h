// The docked panel of the main frame that holds the script panel.
#pragma once

#include "shell/framework/dock_panel.h"

class CScriptPanel;

class CScriptPanelBar : public XPanelBase {
  DECLARE_DYNAMIC_INLINE(CScriptPanelBar, XPanelBase, "CScriptPanelBar")

 public:
  UINT GetTemplateId() const override { return 5041; }
  void OnCreatePanel() override;
  // The panel's script pane (its controls built now when they waited).
  CScriptPanel* GetScriptPanel() {
    EnsureBuilt();
    return m_script;
  }
  // The caption: "Actions" in simplified scripting, else "Script"; the
  // panel follows the setting when the program is next idle.
  static CString TitleForSettings();

 private:
  CScriptPanel* m_script = nullptr;
};
