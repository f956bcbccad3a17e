#include "properties/text/text_entry_popup.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "controls/prop_item.h"
#include "platform/profile.h"
#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

namespace {

const char16_t kSection[] = u"TextPopup";
const char16_t kApplyKey[] = u"UpD";

// Half the double-click time: a pause in typing that long applies.
int ApplyDelay() {
  const int ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
  return (ms > 0 ? ms : 500) / 2;
}

// The page's own popup is captioned by the language; an opener that gives a
// title keeps it.
CString DefaultCaption() {
  CString caption;
  return LookupDialogText(dialog_template::kEnterText, 0, &caption) ? caption : CString(u"Enter Text");
}

}  // namespace

wxString TextEntryPopupDialog::ToEditText(const CString& text) {
  wxString out;
  const int n = text.GetLength();
  for (int i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      out += '\n';
      if (i + 1 < n && text[i + 1] == u'\n') ++i;
    } else {
      out += wxUniChar(c);
    }
  }
  return out;
}

CString TextEntryPopupDialog::FromEditText(const wxString& text) {
  CString out = FromWx(text);
  out.Replace(CString(u"\r\n"), CString(u"\r"));
  out.Replace(CString(u"\n"), CString(u"\r"));
  return out;
}

TextEntryPopupDialog::TextEntryPopupDialog(wxWindow* parent) : TextEntryPopupDialog(parent, DefaultCaption(), false) {}

TextEntryPopupDialog::TextEntryPopupDialog(wxWindow* parent, const CString& title, const CString& text)
    : TextEntryPopupDialog(parent, title, true) {
  // Without an owner the modal form hands its text back through GetText.
  m_text = FromEditText(ToEditText(text));
  m_filling = true;
  m_edit->ChangeValue(ToEditText(text));
  m_filling = false;
  m_edit->SetInsertionPoint(0);
  UpdateButtons();
}

TextEntryPopupDialog::TextEntryPopupDialog(wxWindow* parent, const CString& title, bool modal)
    : wxDialog(parent, wxID_ANY, ToWx(title), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_modal(modal) {
  // Typing applies as it goes only where something takes the text.
  m_applyAsYouType = !modal && GetProfileInt(CString(kSection), CString(kApplyKey), 0) != 0;
  m_edit = new wxTextCtrl(this, kIdText, wxEmptyString, wxDefaultPosition, wxSize(320, 140),
                          wxTE_MULTILINE | wxTE_PROCESS_ENTER);
  m_applyBox = new CFlatCheckBox(this, kIdApplyAsYouType, "Apply changes as you type");
  m_applyBox->SetToolTip("Update the page with changes as they are made");
  m_applyBox->SetValue(m_applyAsYouType);
  m_apply = new wxButton(this, kIdApply, "Apply");
  m_close = new wxButton(this, kIdClose, "Close");
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_edit, 1, wxEXPAND | wxALL, 6);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_applyBox, 1, wxALIGN_CENTER_VERTICAL);
  row->Add(m_apply, 0, wxLEFT, 6);
  row->Add(m_close, 0, wxLEFT, 6);
  top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  // The modal form answers with OK or Cancel.
  if (modal) m_applyBox->Hide();
  SetSizerAndFit(top);
  ApplyDialogTexts(this, dialog_template::kEnterText, DialogCaption::kCallers);
  SetMinSize(GetSize());
  SetMaxSize(GetSize() * 5);
  m_delay.SetOwner(this);

  m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextChanged(); });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    if (m_applyAsYouType) Commit();
  });
  m_apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    Commit();
    // The button greys with nothing left to apply: the keyboard goes back
    // to the text rather than to nowhere.
    if (!m_modal && IsShown()) m_edit->SetFocus();
  });
  m_applyBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_delay.Stop();
    m_applyAsYouType = m_applyBox->GetValue();
    if (m_applyAsYouType) Commit();
    WriteProfileInt(CString(kSection), CString(kApplyKey), m_applyAsYouType ? 1 : 0);
    UpdateButtons();
  });
  m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_applyAsYouType) Commit();
    ClosePopup();
  });
  // Escape closes as the button does.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() != WXK_ESCAPE) {
      e.Skip();
      return;
    }
    if (m_applyAsYouType) Commit();
    ClosePopup();
  });
  // The title bar's close button drops what was not applied.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    m_closing = true;
    ClosePopup();
    m_closing = false;
  });
  // Opened, the keyboard is in the text with the caret at its start.
  Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
    e.Skip();
    if (!e.IsShown() || m_modal) return;
    CallAfter([this] {
      if (!IsShown()) return;
      Raise();
      m_edit->SetFocus();
      m_edit->SetInsertionPoint(0);
    });
  });
  // Going elsewhere (the stage, a panel) applies the edits.
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
    e.Skip();
    if (!m_modal && !e.GetActive() && !m_closing && IsShown() && m_dirty) Commit();
  });
  UpdateButtons();
}

TextEntryPopupDialog::~TextEntryPopupDialog() { m_delay.Stop(); }

void TextEntryPopupDialog::Attach(ITextPopupOwner* owner, const CString& text, bool cancelDelay) {
  if (cancelDelay) m_delay.Stop();
  const wxString shown = ToEditText(text);
  const CString converted = FromEditText(shown);
  if (owner == m_owner && converted == m_text) {
    UpdateButtons();
    return;
  }
  m_owner = owner;
  m_text = converted;
  m_dirty = false;
  m_delay.Stop();
  m_filling = true;
  m_edit->ChangeValue(shown);
  m_filling = false;
  m_edit->SetEditable(owner != nullptr);
  m_applyBox->Enable(owner != nullptr);
  UpdateButtons();
}

CString TextEntryPopupDialog::GetText() const { return FromEditText(m_edit->GetValue()); }

void TextEntryPopupDialog::OnTextChanged() {
  if (m_filling) return;
  m_delay.Stop();
  if (m_applyAsYouType && m_owner) m_delay.StartOnce(ApplyDelay());
  m_dirty = true;
  UpdateButtons();
}

void TextEntryPopupDialog::Commit() {
  m_delay.Stop();
  if (m_modal) {
    m_text = GetText();
    m_dirty = false;
    if (IsModal()) EndModal(wxID_OK);
    return;
  }
  if (m_owner && m_dirty) {
    m_text = GetText();
    // The owner may attach again with the text it took.
    m_dirty = false;
    m_owner->SetTextFromPopup(m_text);
  }
  m_dirty = false;
  UpdateButtons();
}

void TextEntryPopupDialog::ClosePopup() {
  m_delay.Stop();
  if (m_modal) {
    m_dirty = false;
    if (IsModal()) EndModal(wxID_CANCEL);
    return;
  }
  // What was not applied is dropped: the next opening shows the text.
  if (m_dirty) {
    m_filling = true;
    m_edit->ChangeValue(ToEditText(m_text));
    m_filling = false;
  }
  m_dirty = false;
  UpdateButtons();
  Hide();
  if (m_owner) m_owner->OnTextPopupClosed();
}

int TextEntryPopupDialog::DoModal() {
  m_edit->SetFocus();
  return ShowModal();
}

void TextEntryPopupDialog::InstallAsTextParameterEditor() {
  SetTextPopupEditor([](wxWindow* parent, const CString& title, CString& text) {
    TextEntryPopupDialog dialog(parent, title, text);
    if (dialog.DoModal() != wxID_OK) return false;
    text = dialog.GetText();
    return true;
  });
}

void TextEntryPopupDialog::UpdateButtons() {
  if (m_modal) {
    m_apply->SetLabel("OK");
    m_close->SetLabel("Cancel");
    m_apply->Enable(m_dirty);
    return;
  }
  m_apply->Enable(m_owner && !m_applyAsYouType && m_dirty);
  // While edits wait for "Apply", closing drops them.
  m_close->SetLabel(m_applyAsYouType || !m_dirty ? "Close" : "Cancel");
}
