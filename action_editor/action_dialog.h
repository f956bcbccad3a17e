// The editor of an action: the fields of its kind's dialog model as
// labelled controls (text fields, expression toggles and check boxes,
// choice lists), filled from the action and written back. The fields are
// the body of the action's dialog (written back on OK; a value that does
// not parse keeps the dialog open with its message) and of the script
// panel's assistant, which writes each finished change back at once.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "actions/action_dialog_model.h"

class CActionObj;
class CSymbolObj;
class wxWindow;

class CActionFields : public wxPanel {
 public:
  // `live`: Enter in a text field finishes the change (the assistant);
  // otherwise Enter is the dialog's.
  CActionFields(wxWindow* parent, CActionObj& action, bool live);

  CActionDialogModel& GetModel() { return *m_model; }
  // The action the fields edit (the assistant points them at the
  // statement under the caret, found afresh after each change).
  void SetAction(CActionObj& action) { m_action = &action; }
  // The control of a field (by its label), for tests and the panel.
  wxWindow* GetFieldControl(const CString& label) const;
  // Reads the controls into the model and writes the action; false (with
  // the message) when a value is refused.
  bool ApplyToAction(CString* message);
  // Shows the action's values again.
  void Reload();
  // The values the controls show, one per field.
  std::vector<CString> ReadValues();
  // The object whose script the action goes into (the expression editor
  // checks expressions against it).
  // The lists of targets, labels, functions and sounds that the fields
  // offer are worked out around it.
  void SetSymbol(CSymbolObj* symbol);
  CSymbolObj* GetSymbol() const { return m_symbol; }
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
  // Runs when the user has finished a change: Enter in a text field, a
  // text field left with a new value, a list entry, a choice or a check
  // box picked, the expression editor or the sound settings closed with
  // OK.
  void SetOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

 private:
  void ReadControls();
  // Shows the model's values in the controls.
  void WriteControls();
  // Fills a field's list from the model (fields without one: nothing).
  void FillSuggestions(int field);
  void Changed();
  CActionObj* m_action;
  std::unique_ptr<CActionDialogModel> m_model;
  std::vector<wxWindow*> m_controls;
  std::vector<wxWindow*> m_expressionButtons;
  // The values the controls were last given: a text field left with
  // another is a change.
  std::vector<CString> m_shown;
  wxWindow* m_soundEffect = nullptr;
  CSymbolObj* m_symbol = nullptr;
  std::function<void()> m_onChange;
};

// Puts `form` over OK and Cancel in `dialog`, sized to fit; OK closes the
// dialog when `accept` takes the form's values, else its message shows.
void LayOutFormDialog(wxDialog& dialog, wxWindow* form, std::function<bool(CString& message)> accept);

class CActionDialog : public wxDialog {
 public:
  CActionDialog(wxWindow* parent, CActionObj& action);

  CActionFields& GetFields() { return *m_fields; }
  CActionDialogModel& GetModel() { return m_fields->GetModel(); }
  wxWindow* GetFieldControl(const CString& label) const { return m_fields->GetFieldControl(label); }
  // Reads the controls into the model and writes the action; false (with
  // the message shown in the dialog) when a value is refused.
  bool ApplyToAction();
  const CString& GetLastMessage() const { return m_message; }
  void SetSymbol(CSymbolObj* symbol) { m_fields->SetSymbol(symbol); }
  std::vector<CString> GetOfferedEntries(const CString& label) const { return m_fields->GetOfferedEntries(label); }
  void SetFieldText(const CString& label, const CString& text) { m_fields->SetFieldText(label, text); }
  wxWindow* GetExpressionButton(const CString& label) const { return m_fields->GetExpressionButton(label); }
  bool EditExpression(int field) { return m_fields->EditExpression(field); }
  static constexpr int kIdSoundEffect = CActionFields::kIdSoundEffect;
  wxWindow* GetSoundEffectButton() const { return m_fields->GetSoundEffectButton(); }
  bool EditSoundSettings() { return m_fields->EditSoundSettings(); }

 private:
  CActionFields* m_fields;
  CString m_message;
};
