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

class CActionObj;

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
};

class CActionDialogModel {
 public:
  // The dialog of the action's kind; every action has one (kinds without
  // settings show no fields).
  static std::unique_ptr<CActionDialogModel> For(const CActionObj& action);

  const CString& GetTitle() const { return m_title; }
  const std::vector<SActionDialogField>& GetFields() const { return m_fields; }
  int FindField(const CString& label) const;

  // The members: one text per field.
  void Load(const CActionObj& action);
  const CString& GetValue(int field) const { return m_values[size_t(field)]; }
  void SetValue(int field, const CString& value) { m_values[size_t(field)] = value; }
  bool SetValue(const CString& label, const CString& value);

  // Checks the members ("Enter an integer.", "Enter a number." for fields
  // that do not parse; empty when all do) and writes each field that
  // differs into the action. False when a field is refused (nothing is
  // written then) or nothing differs.
  bool Apply(CActionObj& action, CString* message = nullptr);

 private:
  CString m_title;
  std::vector<SActionDialogField> m_fields;
  std::vector<CString> m_values;
};
