/*
 * Builds a form from a list of header fields: each field's getter reads its text from the event,
 * and the field's kind picks a check box, a text box or a pair of radio buttons. The texts last
 * read from the event are kept in field order and tell whether a text box was edited. User changes
 * go out through one callback, and the owner then collects the values by field id or shows the
 * event again. The dialog wraps the same form without that callback and has the values checked
 * through a function it hands to the form layout.
 */
#include "action_editor/event_header_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "action_editor/action_dialog.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

namespace {

// An item's id is this base plus its index in the key texts, so the entry at index 3 is 19703 and
// the handler subtracts the base to get 3 back.
constexpr int kKeyMenuBase = 19700;  // the key menu's items

}  // namespace

// Loops over the form's own copy of the field list, not the argument, as later calls look fields
// up in that copy. Check boxes are only created here; the closing ShowFieldsFor call puts them in
// the grid.
CEventHeaderFields::CEventHeaderFields(wxWindow* parent, const SEventHeaderDialog& fields, const CEventObj& event,
                                       bool live)
    : wxPanel(parent, wxID_ANY), m_fields(fields) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* checks = new wxGridSizer(2, 4, 12);
  auto* rest = new wxBoxSizer(wxVERTICAL);
  for (const SEventHeaderField& f : m_fields.fields) {
    const CString value = f.get(event);
    // One entry per field whatever its kind, so that an index into m_shown is also an index into
    // the field list.
    m_shown.push_back(value);
    switch (f.kind) {
      case SEventHeaderField::kCheck: {
        auto* box = new CFlatCheckBox(this, f.id, ToWx(f.label));
        box->SetValue(value == CString(u"1"));
        if (!f.tip.IsEmpty()) box->SetToolTip(ToWx(f.tip));
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Changed(); });
        m_boxes.push_back(box);
        break;
      }
      case SEventHeaderField::kText:
      case SEventHeaderField::kPlainText:
      case SEventHeaderField::kInteger: {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, ToWx(f.label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        auto* text = new wxTextCtrl(this, f.id, ToWx(value), wxDefaultPosition,
                                    wxSize(f.kind == SEventHeaderField::kPlainText ? 220 : 120, -1),
                                    live ? wxTE_PROCESS_ENTER : 0);
        if (!f.tip.IsEmpty()) text->SetToolTip(ToWx(f.tip));
        // Enter reaches this handler only because the live box was made with wxTE_PROCESS_ENTER;
        // without that style it goes to the dialog's default button.
        if (live) text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Changed(); });
        // The index is captured rather than a reference, because m_shown still grows in this loop
        // and may move its strings.
        const size_t index = m_shown.size() - 1;
        text->Bind(wxEVT_KILL_FOCUS, [this, text, index](wxFocusEvent& e) {
          // The native control needs the focus event too, so it is passed on before the
          // comparison.
          e.Skip();
          if (FromWx(text->GetValue()) != m_shown[index]) Changed();
        });
        row->Add(text, 1);
        if (f.kind == SEventHeaderField::kText) {
          // The key menu fills the key field.
          auto* menuButton = new wxButton(this, CEventHeaderDialog::kIdKeyMenu, wxString::FromUTF8("\u25BE"),
                                          wxDefaultPosition, wxSize(28, -1), wxBU_EXACTFIT);
          menuButton->SetToolTip("Select a key");
          row->Add(menuButton, 0, wxLEFT, 2);
          menuButton->Bind(wxEVT_BUTTON, [this, text, menuButton](wxCommandEvent&) {
            wxMenu menu;
            const std::vector<CString>& keys = EventKeyMenuTexts();
            // The key the field holds is marked.
            const int current = EventKeyCodeOfText(FromWx(text->GetValue()));
            for (size_t i = 0; i < keys.size(); ++i) {
              // An empty text stands for a separator but still uses up its index, which keeps ids
              // and entries in step.
              if (keys[i].IsEmpty()) {
                menu.AppendSeparator();
              } else {
                menu.AppendCheckItem(kKeyMenuBase + int(i), ToWx(keys[i]));
                if (current > 0 && EventKeyCodeOfText(keys[i]) == current) menu.Check(kKeyMenuBase + int(i), true);
              }
            }
            menu.Bind(wxEVT_MENU, [this, text](wxCommandEvent& e) {
              // An id below the base turns into a huge unsigned number, so the single range check
              // catches both ends.
              const size_t i = size_t(e.GetId() - kKeyMenuBase);
              if (i >= EventKeyMenuTexts().size()) return;
              text->SetValue(ToWx(EventKeyMenuTexts()[i]));
              Changed();
            });
            // PopupMenu returns only after the menu has closed, so the menu and its handlers can
            // live on the stack.
            menuButton->PopupMenu(&menu, 0, menuButton->GetSize().y);
          });
        }
        rest->Add(row, 0, wxEXPAND | wxTOP, 6);
        break;
      }
      case SEventHeaderField::kScope: {
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Scope");
        // wxRB_GROUP starts a new group here, and the second radio joins it by being created next.
        // Only that second one carries the field's id; the value "1" selects it and any other
        // value selects this one.
        auto* self = new CFlatRadioButton(box->GetStaticBox(), CEventHeaderDialog::kIdThisObject, "This object",
                                       wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        auto* parentRadio = new CFlatRadioButton(box->GetStaticBox(), f.id, ToWx(f.label));
        if (!f.selfTip.IsEmpty()) self->SetToolTip(ToWx(f.selfTip));
        if (!f.tip.IsEmpty()) parentRadio->SetToolTip(ToWx(f.tip));
        (value == CString(u"1") ? parentRadio : self)->SetValue(true);
        for (CFlatRadioButton* radio : {self, parentRadio})
          radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Changed(); });
        box->Add(self, 0, wxALL, 4);
        box->Add(parentRadio, 0, wxALL, 4);
        rest->Add(box, 0, wxEXPAND | wxTOP, 6);
        break;
      }
    }
  }
  m_checks = checks;
  if (!m_boxes.empty()) sizer->Add(checks, 0, wxBOTTOM, 4);
  sizer->Add(rest, 0, wxEXPAND);
  SetSizer(sizer);
  // Must come after m_checks and the sizer are set, since it fills the grid and lays the form out.
  ShowFieldsFor(event);
}

// A box the object cannot use is not offered (its bit stays): the rules
// are asked again for each event the form shows, as the scope or the
// object may have changed what the event takes.
void CEventHeaderFields::ShowFieldsFor(const CEventObj& event) {
  bool changed = false;
  std::vector<CFlatCheckBox*> shown;
  for (CFlatCheckBox* box : m_boxes) {
    const SEventHeaderField* field = nullptr;
    for (const SEventHeaderField& f : m_fields.fields)
      if (f.id == box->GetId()) field = &f;
    // A field without a rule of its own is shown for every event.
    const bool show = !field || !field->shown || field->shown(event);
    if (show) shown.push_back(box);
    if (box->IsShown() != show) changed = true;
  }
  // On the first call no box is hidden yet but the grid is empty, so the count comparison is what
  // lets the grid be filled. Later calls that change nothing stop here without a new layout.
  if (!changed && m_checks->GetItemCount() == shown.size()) return;
  // False detaches the boxes without destroying them; m_boxes still points to them.
  m_checks->Clear(false);
  for (CFlatCheckBox* box : m_boxes) box->Show(std::find(shown.begin(), shown.end(), box) != shown.end());
  for (CFlatCheckBox* box : shown) m_checks->Add(box);
  Layout();
  if (GetParent()) GetParent()->Layout();
}

void CEventHeaderFields::Changed() {
  if (m_onChange) m_onChange();
}

// Refreshes m_shown along with the controls, so a text box left afterwards is compared with the
// event's present value.
void CEventHeaderFields::Reload(const CEventObj& event) {
  ShowFieldsFor(event);
  for (size_t i = 0; i < m_fields.fields.size(); ++i) {
    const SEventHeaderField& f = m_fields.fields[i];
    m_shown[i] = f.get(event);
    wxWindow* w = FindWindow(f.id);
    if (auto* box = dynamic_cast<CFlatCheckBox*>(w)) {
      box->SetValue(m_shown[i] == CString(u"1"));
    } else if (auto* radio = dynamic_cast<CFlatRadioButton*>(w)) {
      // A radio button is turned off by selecting its partner, hence the lookup of the other one.
      if (m_shown[i] == CString(u"1")) radio->SetValue(true);
      else if (auto* self = dynamic_cast<CFlatRadioButton*>(FindWindow(CEventHeaderDialog::kIdThisObject))) self->SetValue(true);
    } else if (auto* text = dynamic_cast<wxTextCtrl*>(w)) {
      // ChangeValue sends no text event, and skipping equal text leaves the caret where the user
      // has it.
      if (FromWx(text->GetValue()) != m_shown[i]) text->ChangeValue(ToWx(m_shown[i]));
    }
  }
}

// Hidden check boxes are found by id as well, so they still report their state. A field whose
// control is not found gives an empty string, which keeps the values aligned with the fields.
std::vector<CString> CEventHeaderFields::GetValues() const {
  std::vector<CString> values;
  for (const SEventHeaderField& f : m_fields.fields) {
    wxWindow* w = FindWindow(f.id);
    if (auto* box = dynamic_cast<CFlatCheckBox*>(w)) values.emplace_back(box->GetValue() ? u"1" : u"0");
    else if (auto* radio = dynamic_cast<CFlatRadioButton*>(w)) values.emplace_back(radio->GetValue() ? u"1" : u"0");
    else if (auto* text = dynamic_cast<wxTextCtrl*>(w)) values.push_back(FromWx(text->GetValue()));
    else values.push_back(CString());
  }
  return values;
}

CEventHeaderDialog::CEventHeaderDialog(wxWindow* parent, const SEventHeaderDialog& fields, const CEventObj& event)
    : wxDialog(parent, wxID_ANY, ToWx(fields.title)) {
  // Created before the layout call, because the check passed there reads the header and the values
  // through m_body.
  m_body = new CEventHeaderFields(this, fields, event, false);
  LayOutFormDialog(*this, m_body, fields.templateId, [this](CString& message) {
    return CheckEventHeaderValues(m_body->GetHeader(), GetValues(), &message);
  });
}
