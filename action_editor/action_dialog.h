// The editor dialog of an action: the fields of its kind's dialog model as
// labelled controls (text fields, expression toggles and check boxes,
// choice lists), filled from the action and written back on OK; a value
// that does not parse keeps the dialog open with its message.
#pragma once

#include <memory>
#include <vector>

#include <wx/dialog.h>

#include "actions/action_dialog_model.h"

class CActionObj;
class wxWindow;

class CActionDialog : public wxDialog {
 public:
  CActionDialog(wxWindow* parent, CActionObj& action);

  CActionDialogModel& GetModel() { return *m_model; }
  // The control of a field (by its label), for tests and the panel.
  wxWindow* GetFieldControl(const CString& label) const;
  // Reads the controls into the model and writes the action; false (with
  // the message shown in the dialog) when a value is refused.
  bool ApplyToAction();
  const CString& GetLastMessage() const { return m_message; }

 private:
  void ReadControls();
  CActionObj& m_action;
  std::unique_ptr<CActionDialogModel> m_model;
  std::vector<wxWindow*> m_controls;
  CString m_message;
};
