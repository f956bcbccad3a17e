/*
 * Turns a set of embed flags and a character list into the dialog's controls and back. The
 * constructor ticks the boxes from the flags and chooses one of the two radio buttons;
 * UpdateEnabling then keeps the boxes and the text field usable only while they count. The result
 * is read through GetFlags and GetCharacters, which both look at m_all first.
 */
#include "properties/text/character_options.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

namespace {

struct Group {
  int id;
  int bit;
  const char* label;
};
// The order matches m_groups index for index, and the listed characters must stay last: the
// constructor and UpdateEnabling reach their box as m_groups[4].
const Group kGroups[] = {{CTextAdvancedDlg::kUpper, kEmbedUpper, "Upper case letters (A .. Z)"},
                         {CTextAdvancedDlg::kLower, kEmbedLower, "Lower case letters (a .. z)"},
                         {CTextAdvancedDlg::kDigits, kEmbedDigits, "Digits (0 .. 9)"},
                         {CTextAdvancedDlg::kPunctuation, kEmbedPunctuation, "Punctuation"},
                         {CTextAdvancedDlg::kListed, kEmbedListed, "These characters:"}};

}  // namespace

CTextAdvancedDlg::CTextAdvancedDlg(wxWindow* parent, int flags, const CString& characters)
    : wxDialog(parent, wxID_ANY, "Character Options"), m_original(characters) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_all = new CFlatRadioButton(this, kAll, "All characters", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_only = new CFlatRadioButton(this, kOnlyThese, "Only these characters:");
  top->Add(m_all, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  top->Add(m_only, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  for (int i = 0; i < 5; ++i) {
    m_groups[i] = new CFlatCheckBox(this, kGroups[i].id, kGroups[i].label);
    m_groups[i]->SetValue((flags & kGroups[i].bit) != 0);
    // Indented under "Only these characters:".
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(26);
    row->Add(m_groups[i]);
    top->Add(row, 0, wxTOP, 4);
  }
  m_characters = new wxTextCtrl(this, kCharacters, ToWx(characters), wxDefaultPosition, wxSize(220, 60),
                                wxTE_MULTILINE);
  top->Add(m_characters, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  // All characters unless the set lacks one of the groups or the "all" bit.
  const bool all = (flags & kEmbedAll) == kEmbedAll;
  // Flags 15 hold the four groups but not the 32 bit, so they open on the second button with four
  // boxes ticked; 47 and 63 open on the first.
  m_all->SetValue(all);
  m_only->SetValue(!all);
  SetSizerAndFit(top);
  ApplyDialogTexts(this, dialog_template::kCharacterOptions);
  auto update = [this](wxCommandEvent&) { UpdateEnabling(); };
  m_all->Bind(wxEVT_RADIOBUTTON, update);
  m_only->Bind(wxEVT_RADIOBUTTON, update);
  m_groups[4]->Bind(wxEVT_CHECKBOX, update);
  UpdateEnabling();
}

void CTextAdvancedDlg::UpdateEnabling() {
  const bool only = m_only->GetValue();
  for (CFlatCheckBox* box : m_groups) box->Enable(only);
  m_characters->Enable(only && m_groups[4]->GetValue());
}

int CTextAdvancedDlg::GetFlags() const {
  if (m_all->GetValue()) return kEmbedAll;
  // Upper case and listed characters ticked give 1 | 16 = 17; no tick gives 0.
  int flags = 0;
  for (int i = 0; i < 5; ++i)
    if (m_groups[i]->GetValue()) flags |= kGroups[i].bit;
  return flags;
}

// The box's text comes back even while its tick is off; "All characters" drops what was typed.
CString CTextAdvancedDlg::GetCharacters() const {
  return m_all->GetValue() ? m_original : FromWx(m_characters->GetValue());
}
