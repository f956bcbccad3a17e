// The data exchange of the action editor dialogs without a window: each
// action kind's dialog fields (texts, expression toggles, check boxes,
// choices, integers and numbers), loaded from an action, edited as texts,
// checked and written back only where they differ. The dialogs in the
// window show these fields; tests drive them directly.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/cstring.h"

class CActionDialogModel;
class CActionObj;
class CDorvoObj;

struct SActionDialogField {
  enum EKind { kText, kExpressionText, kToggle, kChoice, kInteger, kNumber };
  int id = 0;       // the control id
  CString label;    // "Target:", "Frame:" ...
  EKind kind = kText;
  std::vector<CString> choices;  // kChoice: the entries, by index
  // An expression that may span lines: the dialog offers the expression
  // editor beside it.
  bool multiline = false;
  // The field's value as the control shows it (a toggle "0" or "1", a
  // choice its index).
  std::function<CString(const CActionObj&)> get;
  std::function<void(CActionObj&, const CString&)> set;
  // What a text field offers to pick from (target paths, frame labels, the
  // entries of a menu of ready-made values), worked out from the dialog's
  // present values and the object whose script holds the action (null
  // outside a movie); null: the field offers nothing.
  std::function<std::vector<CString>(const CActionDialogModel&, CDorvoObj* owner)> suggestions;
};

class CActionDialogModel {
 public:
  // The dialog of the action's kind; every action has one (kinds without
  // settings show no fields).
  static std::unique_ptr<CActionDialogModel> For(const CActionObj& action);

  const CString& GetTitle() const { return m_title; }
  const std::vector<SActionDialogField>& GetFields() const { return m_fields; }
  int FindField(const CString& label) const;

  // The object whose script holds the action: the lists of targets,
  // labels, functions and sounds are worked out around it.
  void SetScriptOwner(CDorvoObj* owner) { m_owner = owner; }
  CDorvoObj* GetScriptOwner() const { return m_owner; }
  // The entries a field offers now (empty when it offers none).
  std::vector<CString> GetSuggestions(int field) const;
  bool HasSuggestions(int field) const { return bool(m_fields[size_t(field)].suggestions); }
  // The present value of the field with that label (empty without one).
  CString GetValueOf(const CString& label) const;

  // The members: one text per field.
  void Load(const CActionObj& action);
  const CString& GetValue(int field) const { return m_values[size_t(field)]; }
  void SetValue(int field, const CString& value) { m_values[size_t(field)] = value; }
  bool SetValue(const CString& label, const CString& value);

  // Checks the members ("Enter an integer.", "Enter a number." for fields
  // that do not parse; empty when all do) and writes each field edited
  // since the load that differs from the action, in the fields' order. False when a field is refused (nothing is
  // written then) or nothing differs.
  bool Apply(CActionObj& action, CString* message = nullptr);

 private:
  CString m_title;
  std::vector<SActionDialogField> m_fields;
  std::vector<CString> m_values;
  // The values as loaded: what the user has not edited is not written.
  std::vector<CString> m_loaded;
  CDorvoObj* m_owner = nullptr;
};
