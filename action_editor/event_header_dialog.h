// The dialog that edits an event's header: the mouse conditions, the key
// (typed or chosen from the key menu) and the scope of an "on (...)"
// handler, the frame of an onFrame handler, the scope of a "changed"
// handler, or whether an enterFrame handler runs on the first frame too.
// OK keeps the dialog open with a message while a value is refused.
#pragma once

#include <functional>
#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "actions/events/event_header_fields.h"

class CEventObj;
class CFlatCheckBox;
class wxGridSizer;

// The header's fields as controls: the dialog's body, and the script
// panel's assistant on a header, which writes each finished change back at
// once.
class CEventHeaderFields : public wxPanel {
 public:
  // `live`: Enter in a text field finishes the change (the assistant);
  // otherwise Enter is the dialog's.
  CEventHeaderFields(wxWindow* parent, const SEventHeaderDialog& fields, const CEventObj& event, bool live);

  const SEventHeaderDialog& GetHeader() const { return m_fields; }
  // The values the controls show, one per field.
  std::vector<CString> GetValues() const;
  // Shows the event's values again.
  void Reload(const CEventObj& event);
  // Runs when the user has finished a change: a check box or a scope
  // picked, a key chosen from the key menu, Enter in a text field or a
  // text field left with another value than it was given.
  void SetOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

 private:
  void Changed();
  void ShowFieldsFor(const CEventObj& event);
  const SEventHeaderDialog m_fields;
  std::vector<CFlatCheckBox*> m_boxes;
  wxGridSizer* m_checks = nullptr;
  std::vector<CString> m_shown;
  std::function<void()> m_onChange;
};

class CEventHeaderDialog : public wxDialog {
 public:
  CEventHeaderDialog(wxWindow* parent, const SEventHeaderDialog& fields, const CEventObj& event);

  // The values the controls show, one per field.
  std::vector<CString> GetValues() const { return m_body->GetValues(); }
  // The control of a field by its id (the scope field: its Parent radio).
  wxWindow* GetFieldControl(int id) const { return FindWindow(id); }
  static constexpr int kIdKeyMenu = 2293;
  static constexpr int kIdThisObject = 2643;

 private:
  CEventHeaderFields* m_body;
};
