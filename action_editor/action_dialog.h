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
class CSymbolObj;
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
  // The object whose script the action goes into (the expression editor
  // checks expressions against it).
  // The lists of targets, labels, functions and sounds that the fields
  // offer are worked out around it.
  void SetSymbol(CSymbolObj* symbol);
  // The entries a field's list offers now (empty for a field without one).
  std::vector<CString> GetOfferedEntries(const CString& label) const;
  // Puts text into a text field as typing would.
  void SetFieldText(const CString& label, const CString& text);
  // The expression editor's button beside a field that may span lines
  // (null for other fields).
  wxWindow* GetExpressionButton(const CString& label) const;
  // Opens the expression editor over the field; OK puts its text in the
  // field. False when cancelled or the field has no editor.
  bool EditExpression(int field);
  // A play-sound action's "Sound Effect..." button (null for other actions).
  static constexpr int kIdSoundEffect = 1383;
  wxWindow* GetSoundEffectButton() const { return m_soundEffect; }
  // Opens the playing options of a play-sound action for the sound typed;
  // after OK the fields show the options chosen there. False when
  // cancelled or the action has none.
  bool EditSoundSettings();

 private:
  void ReadControls();
  // Shows the model's values in the controls.
  void WriteControls();
  // Fills a field's list from the model (fields without one: nothing).
  void FillSuggestions(int field);
  CActionObj& m_action;
  std::unique_ptr<CActionDialogModel> m_model;
  std::vector<wxWindow*> m_controls;
  std::vector<wxWindow*> m_expressionButtons;
  wxWindow* m_soundEffect = nullptr;
  CSymbolObj* m_symbol = nullptr;
  CString m_message;
};
