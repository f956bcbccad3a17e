// The data exchange of the action editor dialogs without a window: each
// action kind's dialog fields (texts, expression toggles, check boxes,
// choices, integers and numbers), loaded from an action, edited as texts,
// checked and written back only where they differ. The dialogs in the
// window show these fields; tests drive them directly.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/cstring.h"

class CActionDialogModel;
class CActionObj;
class CDorvoObj;

struct SActionDialogField {
  // kRadio: a choice shown as radio buttons; kList: an ordered list of
  // texts (one per line of the value, see the list helpers below) edited
  // in place with Add, Remove, Up and Down; kMultilineText: a text field in
  // which Enter makes a new line.
  enum EKind { kText, kExpressionText, kToggle, kChoice, kInteger, kNumber, kRadio, kList, kMultilineText };
  // The marks either side of a text field: kMarksBoth shows parentheses
  // while its expression toggle is on and double quotes while it is off;
  // kMarksQuotes always double quotes; kMarksExpression parentheses in
  // expression mode and none in literal mode; kMarksLiteral double quotes
  // in literal mode and none in expression mode.
  enum EMarks { kMarksNone, kMarksBoth, kMarksQuotes, kMarksExpression, kMarksLiteral };
  int id = 0;       // the control id
  CString label;    // "Target:", "Frame:" ... (the field's name; see caption)
  CString tip;      // the control's tooltip (empty: its label)
  CString menuTip;  // the tooltip of its menu button (empty: the field's)
  EKind kind = kText;
  std::vector<CString> choices;  // kChoice, kRadio: the entries, by index
  std::vector<int> choiceIds;    // kRadio: the control id of each button
  std::vector<CString> choiceTips;  // kRadio: each button's tooltip (empty: none)
  // An expression that may span lines: the dialog offers the expression
  // editor beside it.
  bool multiline = false;
  // The field's value as the control shows it (a toggle "0" or "1", a
  // choice its index). A field that only the dialog has (a mode worked
  // out from other fields) has no setter.
  std::function<CString(const CDorvoObj&)> get;
  std::function<void(CDorvoObj&, const CString&)> set;
  // What a text field offers to pick from (target paths, frame labels, the
  // entries of a menu of ready-made values), worked out from the dialog's
  // present values and the object whose script holds the action (null
  // outside a movie); null: the field offers nothing.
  std::function<std::vector<CString>(const CActionDialogModel&, CDorvoObj* owner)> suggestions;

  // ---- view rules, worked out from the dialog's present values ----
  // Null: always shown, always enabled, the label as caption.
  std::function<bool(const CActionDialogModel&)> shown;
  std::function<bool(const CActionDialogModel&)> enabled;
  std::function<CString(const CActionDialogModel&)> caption;
  // kRadio: whether one button may be chosen now.
  std::function<bool(const CActionDialogModel&, int choice)> choiceEnabled;
  // The expression toggle that says whether this text is an expression
  // (its label; empty: none, the field is literal unless `expression`).
  CString toggle;
  // Without a toggle: the field always holds script (an expression).
  bool expression = false;
  EMarks marks = kMarksNone;
  // The menu of ready-made values shows only while the text is literal.
  bool menuWhenLiteral = false;
  // A toggle shown on the row of the field before it (an expression
  // toggle beside its text).
  bool besideField = false;
  // Runs when the user changes this field (a button clicked, a choice or
  // a toggle picked): the dialog's own follow-ups (a radio that empties
  // another field). `old` is the value before.
  std::function<void(CActionDialogModel&, const CString& old)> onEdit;
  // Runs when an entry of the field's menu is picked (after the value).
  std::function<void(CActionDialogModel&)> onPick;
  // Without a toggle: the field holds an expression only while this says
  // so (a goto's frame is literal in label mode).
  std::function<bool(const CActionDialogModel&)> expressionWhen;
  // What the field's live syntax check accepts now (null: the field is not
  // checked as it is typed).
  enum ECheck { kCheckNone, kCheckStatements, kCheckExpression, kCheckEither };
  std::function<ECheck(const CActionDialogModel&)> check;
  // A text shown right of the field (the ")" closing a loop's clauses, the
  // "%" of a chance), with its control id; hidden with the field.
  CString after;
  int afterId = 0;
  // The control id of the caption left of the field (0: none of its own).
  int captionId = 0;
};

class CActionDialogModel {
 public:
  // The dialog of the action's kind; every action has one (kinds without
  // settings show no fields).
  static std::unique_ptr<CActionDialogModel> For(const CActionObj& action);

  const CString& GetTitle() const { return m_title; }
  // The undo label of an event's dialog ("Change comment " ...), followed
  // by the event's name when recorded.
  const CString& GetUndoLabel() const { return m_undoLabel; }
  int GetTemplateId() const { return m_templateId; }
  const std::vector<SActionDialogField>& GetFields() const { return m_fields; }
  int FindField(const CString& label) const;
  int FindFieldById(int id) const;

  // The object whose script holds the action: the lists of targets,
  // labels, functions and sounds are worked out around it.
  void SetScriptOwner(CDorvoObj* owner) { m_owner = owner; }
  CDorvoObj* GetScriptOwner() const { return m_owner; }
  // The edited statement lies inside a class block (a declaration then
  // offers Public, Private and Static).
  void SetInClassBlock(bool on) { m_inClassBlock = on; }
  bool IsInClassBlock() const { return m_inClassBlock; }
  // The entries a field offers now (empty when it offers none).
  std::vector<CString> GetSuggestions(int field) const;
  // The submenus, outermost first, in which a field's menu shows an entry
  // (empty: at the menu's top).
  std::vector<CString> GetSuggestionSubmenus(int field, const CString& entry) const;
  bool HasSuggestions(int field) const { return bool(m_fields[size_t(field)].suggestions); }
  // The present value of the field with that label (empty without one).
  CString GetValueOf(const CString& label) const;
  bool IsChecked(const CString& label) const { return GetValueOf(label) == CString(u"1"); }

  // The view rules for the present values.
  bool IsShown(int field) const;
  bool IsEnabled(int field) const;
  bool IsChoiceEnabled(int field, int choice) const;
  CString GetCaption(int field) const;
  // The field's text is an expression now (its toggle on, or always).
  bool IsExpression(int field) const;
  // The marks shown either side: "(" and ")", two double quotes, or none.
  std::pair<CString, CString> GetMarks(int field) const;
  // The field's menu of ready-made values is offered now.
  bool IsMenuShown(int field) const;
  // What the field's syntax check accepts for the present values.
  SActionDialogField::ECheck GetCheck(int field) const;

  // The members: one text per field. A field that may span lines holds
  // its one-line view (OneLineView of the stored text); the stored text
  // itself is written back only while that view is left as it was, so
  // editing another field keeps its line breaks.
  void Load(const CDorvoObj& object);
  // The multi-line text of such a field: as stored, or as the expression
  // editor last returned it.
  const CString& GetMultilineValue(int field) const { return m_full[size_t(field)]; }
  // The expression editor's result for the field: it becomes the field's
  // multi-line text (and its one-line view the value).
  void SetMultilineValue(int field, const CString& text);
  // The text the expression editor starts from: the multi-line text with
  // each tab made as many blanks as the tab width.
  CString GetEditorStartText(int field) const;
  // A text as one line: taken as it is without a line break; otherwise
  // each line feed a blank, each tab `tabWidth` blanks, and a blank that
  // follows another outside double-quoted text dropped.
  static CString OneLineView(const CString& text, int tabWidth);
  // The script editor's tab width the views use.
  static void SetTabWidth(int width);
  static int GetTabWidth();
  const CString& GetValue(int field) const { return m_values[size_t(field)]; }
  void SetValue(int field, const CString& value) { m_values[size_t(field)] = value; }
  bool SetValue(const CString& label, const CString& value);
  // A change by the user: the value, then the field's follow-ups.
  void Edit(int field, const CString& value);
  bool Edit(const CString& label, const CString& value);
  // An entry of the field's menu picked.
  void Pick(int field, const CString& entry);

  // Checks the members ("Enter an integer.", "Enter a number." for fields
  // that do not parse; empty when all do) and writes each field edited
  // since the load that differs from the object, in the fields' order.
  // False when a field is refused (nothing is written then) or nothing
  // differs.
  bool Apply(CDorvoObj& object, CString* message = nullptr);
  // The parse check of Apply alone (false with the message).
  bool Check(CString* message) const;
  // Whether Apply would change the object (the values made whole for
  // their mode first); nothing is written.
  bool WouldChange(const CDorvoObj& object);

  // The texts of a list field's value, and the value of texts.
  static constexpr char16_t kItemSeparator = u'\x1f';
  // The whole value of a list of one empty item.
  static constexpr char16_t kOneEmptyItem = u'\x1e';
  static std::vector<CString> SplitItems(const CString& value);
  static CString JoinItems(const std::vector<CString>& items);

 // ---- for the builders of the dialogs (actions and events) ----
  std::vector<SActionDialogField>& Fields() { return m_fields; }
  void SetTemplate(int id, const CString& title, const CString& undoLabel = CString()) {
    m_templateId = id;
    m_title = title;
    m_undoLabel = undoLabel;
  }
  void SetNormalise(std::function<void(CActionDialogModel&)> f) { m_normalise = std::move(f); }
  // `write` false: only whether it would change the object.
  using WriteFunction = std::function<bool(CActionDialogModel&, CDorvoObj&, bool write)>;
  void SetWrite(WriteFunction f) { m_write = std::move(f); }
  // Gives the fields their tooltips and loads the object once the fields
  // are built.
  void Finish(const CDorvoObj& object);

 private:
  CString m_title;
  CString m_undoLabel;
  int m_templateId = 0;
  std::vector<SActionDialogField> m_fields;
  std::vector<CString> m_values;
  // The multi-line texts of the fields that may span lines (empty for
  // the others).
  std::vector<CString> m_full;
  // The value a field writes: its multi-line text while its one-line view
  // is unchanged.
  CString WrittenValue(size_t field) const;
  // The values as loaded: what the user has not edited is not written.
  std::vector<CString> m_loaded;
  std::vector<CString> m_loadedFull;
  // Edited since the load: its value, or its multi-line text.
  bool IsEdited(size_t field) const {
    return m_values[field] != m_loaded[field] || (m_fields[field].multiline && m_full[field] != m_loadedFull[field]);
  }
  CDorvoObj* m_owner = nullptr;
  bool m_inClassBlock = false;
  // Runs before the comparison: values made whole for the mode chosen (an
  // empty scene becomes "<current scene>", a level "-1" "0").
  std::function<void(CActionDialogModel&)> m_normalise;
  // Writes the object itself instead of field by field (the comment's
  // text and form go together); true when it changed it.
  WriteFunction m_write;
};
