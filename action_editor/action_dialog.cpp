#include "action_editor/action_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "action_editor/expression_editor.h"
#include "actions/content_actions.h"
#include "model/action_obj.h"
#include "model/symbol_obj.h"
#include "platform/resources.h"
#include "shell/framework/wx_services.h"
#include "shell/framework/wx_convert.h"

CActionFields::CActionFields(wxWindow* parent, CActionObj& action, bool live)
    : wxPanel(parent, wxID_ANY), m_action(&action), m_model(CActionDialogModel::For(action)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  grid->AddGrowableCol(1, 1);
  const auto& fields = m_model->GetFields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const SActionDialogField& f = fields[i];
    const wxString value = ToWx(m_model->GetValue(int(i)));
    const int index = int(i);
    wxWindow* control = nullptr;
    if (f.kind == SActionDialogField::kToggle) {
      grid->Add(new wxStaticText(this, wxID_ANY, wxString()));
      auto* box = new wxCheckBox(this, f.id, ToWx(f.label));
      box->SetValue(value == "1");
      box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Changed(); });
      control = box;
    } else {
      grid->Add(new wxStaticText(this, wxID_ANY, ToWx(f.label)), 0, wxALIGN_CENTER_VERTICAL);
      // In the assistant Enter finishes a field; in a dialog it presses OK.
      const long enter = live ? wxTE_PROCESS_ENTER : 0;
      if (f.kind == SActionDialogField::kChoice) {
        auto* choice = new wxChoice(this, f.id);
        for (const CString& c : f.choices) choice->Append(ToWx(c.IsEmpty() ? CString(u" ") : c));
        long selected = 0;
        value.ToLong(&selected);
        choice->SetSelection(int(selected));
        choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Changed(); });
        control = choice;
      } else if (f.suggestions) {
        // A field with values to pick from: typed text or a list entry.
        auto* combo = new wxComboBox(this, f.id, value, wxDefaultPosition, wxSize(260, -1), 0, nullptr, enter);
        combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [this, index](wxCommandEvent& e) {
          FillSuggestions(index);
          e.Skip();
        });
        combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { Changed(); });
        control = combo;
      } else {
        control = new wxTextCtrl(this, f.id, value, wxDefaultPosition, wxSize(260, -1), enter);
      }
      if (live) control->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Changed(); });
      // A text field left with a value other than the one shown.
      control->Bind(wxEVT_KILL_FOCUS, [this, index](wxFocusEvent& e) {
        e.Skip();
        if (auto* entry = dynamic_cast<wxTextEntry*>(m_controls[size_t(index)]);
            entry && FromWx(entry->GetValue()) != m_shown[size_t(index)])
          Changed();
      });
    }
    control->SetName(ToWx(f.label));
    wxWindow* expressionButton = nullptr;
    if (f.multiline) {
      // A small button beside the field opens the expression editor.
      auto* row = new wxBoxSizer(wxHORIZONTAL);
      row->Add(control, 1, wxEXPAND);
      auto* button = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
      button->SetToolTip(ToWx(LoadString(2693)));
      button->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) {
        if (EditExpression(index)) Changed();
      });
      row->Add(button, 0, wxLEFT, 2);
      grid->Add(row, 1, wxEXPAND);
      expressionButton = button;
    } else {
      grid->Add(control, 1, wxEXPAND);
    }
    m_controls.push_back(control);
    m_expressionButtons.push_back(expressionButton);
    m_shown.push_back(m_model->GetValue(index));
  }
  if (fields.empty()) grid->Add(new wxStaticText(this, wxID_ANY, "This action has no options."));
  sizer->Add(grid, 1, wxEXPAND);
  if (auto* sound = dynamic_cast<CActionPlaySound*>(&action); sound && !sound->IsStop()) {
    // The sound's effects, fades and preview are in a dialog of their own.
    auto* button = new wxButton(this, kIdSoundEffect, "Sound Effect...");
    button->SetToolTip("The settings for playing this media");
    sizer->Add(button, 0, wxTOP, 6);
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      if (EditSoundSettings()) Changed();
    });
    button->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
      const int field = m_model->FindField(CString(u"Sound:"));
      auto* entry = field >= 0 ? dynamic_cast<wxTextEntry*>(m_controls[size_t(field)]) : nullptr;
      e.Enable(entry && !entry->GetValue().IsEmpty());
    });
    m_soundEffect = button;
  }
  SetSizer(sizer);
}

void CActionFields::Changed() {
  if (m_onChange) m_onChange();
}

CActionDialog::CActionDialog(wxWindow* parent, CActionObj& action)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_fields = new CActionFields(this, action, false);
  CString title = m_fields->GetModel().GetTitle();
  // The command text is the prompt, a line break and the short name.
  const int br = title.Find(u'\n');
  SetTitle(ToWx(br >= 0 ? title.Mid(br + 1) : title));
  LayOutFormDialog(*this, m_fields, [this](CString& message) {
    const bool taken = ApplyToAction() || m_message.IsEmpty();
    message = m_message;
    return taken;
  });
}

void LayOutFormDialog(wxDialog& dialog, wxWindow* form, std::function<bool(CString& message)> accept) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(form, 1, wxEXPAND | wxALL, 10);
  sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  dialog.SetSizerAndFit(sizer);
  dialog.Bind(wxEVT_BUTTON, [&dialog, accept = std::move(accept)](wxCommandEvent& e) {
    if (e.GetId() != wxID_OK) {
      e.Skip();
      return;
    }
    CString message;
    if (accept(message)) dialog.EndModal(wxID_OK);
    else wxMessageBox(ToWx(message), "Kovrin", wxOK | wxICON_EXCLAMATION, &dialog);
  });
}

bool CActionDialog::ApplyToAction() {
  m_message.Empty();
  return m_fields->ApplyToAction(&m_message);
}

void CActionFields::SetSymbol(CSymbolObj* symbol) {
  m_symbol = symbol;
  m_model->SetScriptOwner(symbol);
  for (size_t i = 0; i < m_controls.size(); ++i) FillSuggestions(int(i));
}

void CActionFields::FillSuggestions(int field) {
  auto* combo = dynamic_cast<wxComboBox*>(m_controls[size_t(field)]);
  if (!combo) return;
  // The lists follow what the other fields say now (a goto's labels are
  // those of the target typed).
  ReadControls();
  const wxString text = combo->GetValue();
  wxArrayString items;
  for (const CString& entry : m_model->GetSuggestions(field)) items.Add(ToWx(entry));
  if (items == combo->GetStrings()) return;
  combo->Set(items);
  combo->ChangeValue(text);
}

std::vector<CString> CActionFields::GetOfferedEntries(const CString& label) const {
  std::vector<CString> out;
  if (auto* combo = dynamic_cast<wxComboBox*>(GetFieldControl(label)))
    for (const wxString& item : combo->GetStrings()) out.push_back(FromWx(item));
  return out;
}

void CActionFields::SetFieldText(const CString& label, const CString& text) {
  if (auto* entry = dynamic_cast<wxTextEntry*>(GetFieldControl(label))) entry->ChangeValue(ToWx(text));
}

wxWindow* CActionFields::GetFieldControl(const CString& label) const {
  const int i = m_model->FindField(label);
  return i >= 0 ? m_controls[size_t(i)] : nullptr;
}

wxWindow* CActionFields::GetExpressionButton(const CString& label) const {
  const int i = m_model->FindField(label);
  return i >= 0 ? m_expressionButtons[size_t(i)] : nullptr;
}

bool CActionFields::EditExpression(int field) {
  if (field < 0 || field >= int(m_controls.size()) || !m_expressionButtons[size_t(field)]) return false;
  auto* text = dynamic_cast<wxTextEntry*>(m_controls[size_t(field)]);
  if (!text) return false;
  const CString before = FromWx(text->GetValue());
  ExpressionEditDialog popup(this, before, m_controls[size_t(field)]->GetScreenRect(), m_symbol);
  if (RunModalDialog(popup) != wxID_OK) return false;
  const CString after = popup.GetText();
  if (after != before) text->ChangeValue(ToWx(after));
  return true;
}

void CActionFields::ReadControls() {
  for (size_t i = 0; i < m_controls.size(); ++i) {
    wxWindow* w = m_controls[i];
    if (auto* box = dynamic_cast<wxCheckBox*>(w)) m_model->SetValue(int(i), CString(box->GetValue() ? u"1" : u"0"));
    // A combo box is a choice too in some toolkits: it is asked first.
    else if (auto* combo = dynamic_cast<wxComboBox*>(w)) m_model->SetValue(int(i), FromWx(combo->GetValue()));
    else if (auto* choice = dynamic_cast<wxChoice*>(w)) m_model->SetValue(int(i), CString::FromInt(choice->GetSelection()));
    else if (auto* text = dynamic_cast<wxTextCtrl*>(w)) m_model->SetValue(int(i), FromWx(text->GetValue()));
  }
}

void CActionFields::WriteControls() {
  for (size_t i = 0; i < m_controls.size(); ++i) {
    wxWindow* w = m_controls[i];
    m_shown[i] = m_model->GetValue(int(i));
    const wxString value = ToWx(m_shown[i]);
    if (auto* box = dynamic_cast<wxCheckBox*>(w)) {
      box->SetValue(value == "1");
    } else if (auto* combo = dynamic_cast<wxComboBox*>(w)) {
      if (combo->GetValue() != value) combo->ChangeValue(value);
    } else if (auto* choice = dynamic_cast<wxChoice*>(w)) {
      long index = 0;
      value.ToLong(&index);
      choice->SetSelection(int(index));
    } else if (auto* text = dynamic_cast<wxTextCtrl*>(w)) {
      if (text->GetValue() != value) text->ChangeValue(value);
    }
  }
}

bool CActionFields::EditSoundSettings() {
  auto* sound = dynamic_cast<CActionPlaySound*>(m_action);
  if (!sound || sound->IsStop()) return false;
  ReadControls();
  // The sound typed is the one the settings are for.
  const std::vector<CString> typed = [&] {
    std::vector<CString> v;
    for (size_t i = 0; i < m_controls.size(); ++i) v.push_back(m_model->GetValue(int(i)));
    return v;
  }();
  const CString before = sound->GetContentName();
  sound->SetContentName(m_model->GetValueOf(CString(u"Sound:")));
  if (!sound->CanEditSettings() || !sound->EditSettings(this)) {
    sound->SetContentName(before);
    return false;
  }
  // The options chosen there are the action's now; the other fields keep
  // what the user typed.
  m_model->Load(*m_action);
  const auto& fields = m_model->GetFields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const bool setting = fields[i].id == 1170 || fields[i].id == 1171 || fields[i].id == 1172;
    if (!setting && typed[i] != m_model->GetValue(int(i))) m_model->SetValue(int(i), typed[i]);
  }
  WriteControls();
  return true;
}

bool CActionFields::ApplyToAction(CString* message) {
  ReadControls();
  return m_model->Apply(*m_action, message);
}

std::vector<CString> CActionFields::ReadValues() {
  ReadControls();
  std::vector<CString> values;
  for (size_t i = 0; i < m_controls.size(); ++i) values.push_back(m_model->GetValue(int(i)));
  return values;
}

void CActionFields::Reload() {
  m_model->Load(*m_action);
  WriteControls();
}
