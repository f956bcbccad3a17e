// The editor of an action (or of an event edited like one): the fields of
// its kind's dialog model as controls laid out with sizers: text fields
// with their quote or parenthesis marks, their "(e)" expression toggles
// and their menus of ready-made values, check boxes, radio buttons, choice
// lists, multi-line texts and argument lists with Add, Remove, Up and
// Down. The model's view rules show, hide, grey and caption them after
// every change. The fields are the body of the action's dialog (written
// back on OK; a value that does not parse keeps the dialog open with its
// message) and of the script panel's assistant, which writes each finished
// change back at once.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "actions/action_dialog_model.h"

class CActionObj;
class CDorvoObj;
class CLibraryPicker;
class CSymbolObj;
class wxButton;
class wxDataViewListCtrl;
class CFlatRadioButton;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

class CActionFields : public wxPanel {
 public:
  // `live`: Enter in a text field finishes the change (the assistant);
  // otherwise Enter is the dialog's.
  CActionFields(wxWindow* parent, CActionObj& action, bool live);
  // An object with a dialog model of its own (an event's).
  CActionFields(wxWindow* parent, CDorvoObj& object, std::unique_ptr<CActionDialogModel> model, bool live);

  CActionDialogModel& GetModel() { return *m_model; }
  // The object the fields edit (the assistant points them at the
  // statement under the caret, found afresh after each change).
  void SetAction(CDorvoObj& action) { m_action = &action; }
  // The control of a field by its control id; a radio button by its own.
  wxWindow* GetControlById(int id) const;
  // The marks shown beside a field ("" when hidden).
  CString GetMarkText(const CString& label, bool right) const;
  // The menu button of a field (null without one).
  wxWindow* GetMenuButton(const CString& label) const;
  // Picks an entry of a field's menu, as choosing it in the menu does.
  void PickEntry(const CString& label, const CString& entry);
  // Clicks a radio button, a check box or a list button by its control id
  // as the user does (the view rules and follow-ups run).
  void ClickControl(int id);
  // The control of a field (by its label), for tests and the panel.
  wxWindow* GetFieldControl(const CString& label) const;
  // Reads the controls into the model and writes the action; false (with
  // the message) when a value is refused.
  bool ApplyToAction(CString* message);
  // False, with the check's message, when a script field that is shown
  // holds a text that does not parse as what the field takes.
  bool CheckScriptFields(CString* message);
  // The first text field that can be typed into gets the keyboard.
  void FocusFirstField();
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
  // A play-sound action's library of sounds as icons (null for other
  // actions) and the buttons beside it; choosing an icon chooses the sound.
  static constexpr int kIdSoundImport = 1377, kIdSoundReload = 1381, kIdSoundDelete = 1376, kIdSoundDetails = 1380,
                       kIdSoundPicker = 2113;
  CLibraryPicker* GetSoundPicker() const { return m_picker; }
  // The picker's item chosen by the user: the sound field takes its name.
  void SoundPicked();
  // Import..., Reload, Delete, Details... and Sound Effect... (and the
  // picker's menu items) by id; true when the command ran.
  bool SoundCommand(int id);
  // The picker's context menu at a point of the screen (only over a chosen
  // sound).
  void SoundContextMenu(const wxPoint& screen);
  void ContextMenu(wxContextMenuEvent& e);
  // Opens the playing options of a play-sound action for the sound typed;
  // after OK the fields show the options chosen there. False when
  // cancelled or the action has none.
  bool EditSoundSettings();
  // Runs when the user has finished a change: Enter in a text field, a
  // text field left with a new value, a list entry, a choice or a check
  // box picked, the expression editor or the sound settings closed with
  // OK.
  void SetOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

  // An argument cell edited in place: a text field of the fields' own laid
  // over the cell (the list's own editor gives up the typed text when the
  // edit ends other than by Return). Tab ends the edit with the text kept
  // and opens the next cell (a new argument past the last), Shift+Tab the
  // one before; Return or the field left keeps the text, Esc drops it.
  void EditCell(int field, int row);
  // The cell field while a cell is edited (null otherwise) and its row.
  wxTextCtrl* GetCellEditor() const { return m_cellField >= 0 ? m_cellEditor : nullptr; }
  int GetEditedRow() const { return m_cellRow; }
  // Ends the edit of a cell: `keep` writes the typed text into the cell.
  void EndCellEdit(bool keep);

 private:
  void Build(bool live);
  void ReadControls();
  // Shows the model's values in the controls, then the view rules.
  void WriteControls();
  void ApplyViewRules();
  // The field holds script now: always, or while its text is an expression
  // when it may be literal.
  bool ScriptModeOf(int field) const;
  // A field changed by a click: the model's follow-ups, then the view.
  void EditedByUser(int field, const CString& value);
  void ShowMenu(int field);
  void ListCommand(int field, int command);
  // Fills a field's list from the model (fields without one: nothing).
  void FillSuggestions(int field);
  void Changed();
  void BuildSoundLibrary(wxSizer* sizer);
  // The picker shows the sound the field names (none when the library has
  // no sound of that name).
  void SelectTypedSound();
  // The typed text of the cell being edited, into its row (the edit goes
  // on).
  void StoreCellText();
  // Tab in a cell: the next (or, `back`, the previous) cell of the list.
  void TabToNextCell(bool back);
  CDorvoObj* m_action;
  std::unique_ptr<CActionDialogModel> m_model;
  std::vector<wxWindow*> m_controls;
  // The fields that hold script: their right click shows the script menu.
  std::vector<wxWindow*> m_scriptControls;
  struct SRow {
    wxStaticText* caption = nullptr;
    // The caption the model last gave: the shown one may be the language's.
    CString modelCaption;
    wxStaticText* leftMark = nullptr;
    wxStaticText* rightMark = nullptr;
    wxStaticText* after = nullptr;
    wxButton* menu = nullptr;
    wxSizer* sizer = nullptr;
    std::vector<CFlatRadioButton*> radios;
    std::vector<wxButton*> listButtons;
  };
  std::vector<SRow> m_rows;
  std::vector<wxWindow*> m_expressionButtons;
  // The values the controls were last given: a text field left with
  // another is a change.
  std::vector<CString> m_shown;
  wxWindow* m_soundEffect = nullptr;
  CLibraryPicker* m_picker = nullptr;

  CSymbolObj* m_symbol = nullptr;
  std::function<void()> m_onChange;
  wxTextCtrl* m_cellEditor = nullptr;
  int m_cellField = -1;
  int m_cellRow = -1;
};

// Puts `form` over OK and Cancel in `dialog`, sized to fit; OK closes the
// dialog when `accept` takes the form's values, else its message shows.
// The dialog's texts are then those of the language's template
// `templateId` (0: none).
void LayOutFormDialog(wxDialog& dialog, wxWindow* form, UINT templateId, std::function<bool(CString& message)> accept);

class CActionDialog : public wxDialog {
 public:
  CActionDialog(wxWindow* parent, CActionObj& action);
  // An event's dialog over its model.
  CActionDialog(wxWindow* parent, CDorvoObj& object, std::unique_ptr<CActionDialogModel> model);

  CActionFields& GetFields() { return *m_fields; }
  CActionDialogModel& GetModel() { return m_fields->GetModel(); }
  wxWindow* GetFieldControl(const CString& label) const { return m_fields->GetFieldControl(label); }
  // Reads the controls into the model and writes the action; false (with
  // the message shown in the dialog) when a value is refused.
  bool ApplyToAction();
  const CString& GetLastMessage() const { return m_message; }
  // Off: OK only checks the values (the caller writes them, as one undo
  // step of its own).
  void SetApplyOnOk(bool on) { m_applyOnOk = on; }
  void SetSymbol(CSymbolObj* symbol) { m_fields->SetSymbol(symbol); }
  std::vector<CString> GetOfferedEntries(const CString& label) const { return m_fields->GetOfferedEntries(label); }
  void SetFieldText(const CString& label, const CString& text) { m_fields->SetFieldText(label, text); }
  wxWindow* GetExpressionButton(const CString& label) const { return m_fields->GetExpressionButton(label); }
  bool EditExpression(int field) { return m_fields->EditExpression(field); }
  static constexpr int kIdSoundEffect = CActionFields::kIdSoundEffect;
  wxWindow* GetSoundEffectButton() const { return m_fields->GetSoundEffectButton(); }
  bool EditSoundSettings() { return m_fields->EditSoundSettings(); }

 private:
  void Finish();
  bool m_applyOnOk = true;
  CActionFields* m_fields;
  CString m_message;
};
