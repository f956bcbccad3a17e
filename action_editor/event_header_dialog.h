// The dialog that edits an event's header: the mouse conditions, the key
// (typed or chosen from the key menu) and the scope of an "on (...)"
// handler, the frame of an onFrame handler, the scope of a "changed"
// handler, or whether an enterFrame handler runs on the first frame too.
// OK keeps the dialog open with a message while a value is refused.
#pragma once

#include <vector>

#include <wx/dialog.h>

#include "actions/events/event_header_fields.h"

class CEventObj;

class CEventHeaderDialog : public wxDialog {
 public:
  CEventHeaderDialog(wxWindow* parent, const SEventHeaderDialog& fields, const CEventObj& event);

  // The values the controls show, one per field.
  std::vector<CString> GetValues() const;
  // The control of a field by its id (the scope field: its Parent radio).
  wxWindow* GetFieldControl(int id) const { return FindWindow(id); }
  static constexpr int kIdKeyMenu = 2293;
  static constexpr int kIdThisObject = 2643;

 private:
  const SEventHeaderDialog& m_fields;
};
