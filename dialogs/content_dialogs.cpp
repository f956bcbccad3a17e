/*
 * Runs four small modal dialogs and hands their answers to the code that asked. Three of them are
 * reached through callbacks: each Install function registers a lambda that builds the dialog, runs
 * it and turns the result into what the caller expects, with a separate answer for Cancel. The
 * rename dialog is run directly by its caller and checks the name itself before it closes. In all
 * of them UpdateData leads to DoDataExchange, which carries values between the controls and
 * m_values, and the caller reads m_values after IDOK.
 */
#include "dialogs/content_dialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/dialog_values.h"
#include "document/doc_obj.h"
#include "document/import_options.h"
#include "effects/types/effect_presets.h"
#include "platform/resources.h"
#include "properties/library/content_editing.h"
#include "platform/services.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

// ---- resolving a content name clash ------------------------------------------------------------

CString ContentConflictValues::Message(const CString& name) {
  // The built-in text stands in when the resource has none. The name is put in by replacement, not
  // by formatting, so percent signs in a name do no harm.
  CString text = LoadString(6182);
  if (text.IsEmpty()) text = CString(u"The content with the name '%s' already exists in the library.");
  text.Replace(CString(u"%s"), name);
  return text;
}

CResolveContentConflictDlg::CResolveContentConflictDlg(wxWindow* parent, const CString& incomingName,
                                                       const CString& existingName, void* first, void* second,
                                                       bool allowAlways, int alwaysOverwrite, const CString& name,
                                                       int choice)
    : CXDialog(kTemplateId, parent), m_pFirst(first), m_pSecond(second), m_bAllowAlways(allowAlways), m_strName(name) {
  m_values.incomingName = incomingName;
  m_values.existingName = existingName;
  m_values.alwaysOverwrite = alwaysOverwrite;
  m_values.choice = choice;
  // The clashing name is needed only for this message, which is made here so that CreateControls
  // just has to show it. The two names in m_values are the suggestions for the edit fields.
  m_strMessage = ContentConflictValues::Message(name);
}

void CResolveContentConflictDlg::CreateControls() {
  SetTitle("Resolving content name conflict");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* message = new wxStaticText(this, kIdMessage, ToWx(m_strMessage));
  // Wrapped before the sizer measures it, so the dialog gets the height of the broken lines and
  // not the width of one long line.
  message->Wrap(340);
  s->Add(message, 0, wxALL, 8);
  // The check box and the name fields sit below their choices, indented.
  auto indented = [s](wxWindow* control) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(24);
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    s->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 4);
  };
  auto nameRow = [this, s](int id) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(24);
    row->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(220, -1)), 1);
    s->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);
  };
  // wxRB_GROUP starts a new group. The two radio buttons made later leave the flag out and so join
  // it, which makes the three exclude one another.
  s->Add(new CFlatRadioButton(this, kIdOverwrite, "Overwrite the existing content", wxDefaultPosition, wxDefaultSize,
                           wxRB_GROUP),
         0, wxLEFT | wxRIGHT, 8);
  indented(new CFlatCheckBox(this, kIdAlways, "Always overwrite for next conflict"));
  s->Add(new CFlatRadioButton(this, kIdRenameIncoming, "Rename the imported content"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  nameRow(kIdIncomingName);
  s->Add(new CFlatRadioButton(this, kIdRenameExisting, "Rename the existing content"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  nameRow(kIdExistingName);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
  // A choice reads the controls again, which moves the enabling with it.
  for (int id : {kIdOverwrite, kIdRenameIncoming, kIdRenameExisting})
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateData(TRUE); }, id);
}

BOOL CResolveContentConflictDlg::OnInitDialog() {
  const BOOL r = CXDialog::OnInitDialog();
  if (wxWindow* always = FindWindow(kIdAlways)) always->Enable(m_bAllowAlways);
  UpdateData(FALSE);
  return r;
}

void CResolveContentConflictDlg::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  DDX_Check(pDX, kIdAlways, m_values.alwaysOverwrite);
  // The place in this array is the value of choice: 0 overwrite, 1 rename incoming, 2 rename
  // existing. The control ids themselves do not run in that order.
  const int ids[] = {kIdOverwrite, kIdRenameIncoming, kIdRenameExisting};
  for (int i = 0; i < 3; ++i)
    if (auto* r = dynamic_cast<CFlatRadioButton*>(FindWindow(ids[i]))) {
      if (pDX->m_bSaveAndValidate) {
        // Only the checked button writes, so choice keeps its old value if none is checked.
        if (r->GetValue()) m_values.choice = i;
      } else {
        r->SetValue(m_values.choice == i);
      }
    }
  // Both names are exchanged whatever the choice is; the caller has to look at choice to know
  // which one counts.
  DDX_Text(pDX, kIdIncomingName, m_values.incomingName);
  DDX_Text(pDX, kIdExistingName, m_values.existingName);
  // Done in both directions, after choice is up to date. Clicking "Rename the imported content"
  // reads choice as 1, and this then opens the incoming name field and closes the existing one.
  ApplyEnabling();
}

void CResolveContentConflictDlg::ApplyEnabling() {
  EnableItem(kIdAlways, m_values.AlwaysEnabled());
  EnableItem(kIdIncomingName, m_values.IncomingNameEnabled());
  EnableItem(kIdExistingName, m_values.ExistingNameEnabled());
}

void InstallContentConflictDialog() {
  // The question is both input and output: it fills the dialog and takes back the answers.
  SetContentConflictResolver([](SContentConflict& question) {
    CResolveContentConflictDlg dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, question.incomingName,
                                   question.existingName, nullptr, nullptr, question.sameClass,
                                   question.alwaysOverwrite ? 1 : 0, question.name, question.choice);
    // On Cancel the question keeps the values it came with, and false tells the caller that
    // nothing was decided.
    if (dlg.DoModal() != IDOK) return false;
    question.choice = dlg.m_values.choice;
    question.incomingName = dlg.m_values.incomingName;
    question.existingName = dlg.m_values.existingName;
    question.alwaysOverwrite = dlg.m_values.alwaysOverwrite != 0;
    return true;
  });
}

// ---- renaming library content ------------------------------------------------------------------

CString RenameContentValues::Refusal(CDocObj* root) const {
  // Without a movie there is no library to clash with, so the name counts as free.
  if (!root || !root->FindLibraryContent(name, nullptr)) return CString();
  CString text = LoadString(6176);
  text.Replace(CString(u"%1"), name);
  return text;
}

void CRenameContentDlg::CreateControls() {
  SetTitle("Rename Library Content");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  auto* edit = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(260, -1));
  edit->SetToolTip("Name for the new library object");
  row->Add(edit, 1);
  s->Add(row, 0, wxEXPAND | wxALL, 8);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_CENTER | wxALL, 8);
  SetSizer(s);
  // Reads the field at each change, so that DoDataExchange can switch the OK button while the user
  // types.
  edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateData(TRUE); });
}

BOOL CRenameContentDlg::OnInitDialog() {
  const BOOL r = CXDialog::OnInitDialog();
  UpdateData(FALSE);
  return r;
}

void CRenameContentDlg::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kIdName, m_values.name);
  // Judges the text as typed, before trimming: three spaces are not empty, so OK is enabled for
  // them and OnOK has to catch them.
  EnableItem(kIdOk, m_values.CanAccept());
}

// The order matters: read, trim, then test. The tests and the caller both get the trimmed name,
// while the field still shows what was typed.
void CRenameContentDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_values.name.Trim();
  if (m_values.name.IsEmpty()) {
    // "Content name must not be empty!"
    AfxMessageBox(UINT(7193), MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Trimming can turn an accepted text into a refused one: " _ " passes while typing but is "_" by
  // now. The dialog just stays open.
  if (!m_values.CanAccept()) return;
  const CString refusal = m_values.Refusal(m_pRoot);
  if (refusal.IsEmpty()) {
    // Ends the dialog directly. Reading the controls once more here would put the untrimmed text
    // back into m_values.name.
    EndDialog(IDOK);
    return;
  }
  AfxMessageBox(refusal, MB_OK);
  // The refused name is selected as a whole, so the next key typed replaces it.
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kIdName))) {
    edit->SetFocus();
    edit->SelectAll();
  }
}

// ---- the type of an old effect file ------------------------------------------------------------

std::vector<CString> EffectTypeValues::TypeNames() {
  // The dialog hands back the chosen text and not its index, so these names are themselves the
  // answers the loader gets.
  std::vector<CString> names;
  for (const char16_t* n : {u"3D Spin", u"Alternate", u"Blur", u"Vortex", u"Explode", u"Fade", u"Remove",
                            u"Repeat Frames", u"Revert", u"Transform", u"Place", u"Slide", u"Snake", u"Squeeze",
                            u"Move", u"Typewriter", u"Wave", u"Zoom"})
    names.emplace_back(n);
  return names;
}

void CPromptForEffectTypeDlg::CreateControls() {
  SetTitle("Effect Type");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* text = new wxStaticText(this, wxID_ANY,
                                 "The effect you selected appears to be an old v2.0 effect file.\n\nI cannot "
                                 "determine the type of effect this is.\n\nPlease select the effect type from "
                                 "the list.");
  text->Wrap(180);
  row->Add(text, 0, wxRIGHT, 8);
  wxArrayString items;
  for (const CString& n : EffectTypeValues::TypeNames()) items.Add(ToWx(n));
  // Made without the read-only style, so the user may also type a name; it is not compared with
  // the list. The field starts empty.
  row->Add(new wxComboBox(this, kIdTypes, wxString(), wxDefaultPosition, wxSize(150, -1), items), 0);
  s->Add(row, 1, wxEXPAND | wxALL, 8);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_CENTER | wxALL, 8);
  SetSizer(s);
}

void CPromptForEffectTypeDlg::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  // The selected item's text, or what was typed.
  DDX_Text(pDX, kIdTypes, m_values.chosen);
}

void InstallEffectTypePrompt() {
  SetEffectTypePrompt([]() -> CString {
    CPromptForEffectTypeDlg dlg;
    // Cancel gives an empty string, the same as OK with nothing picked or typed, so the loader has
    // one case to handle for both.
    return dlg.DoModal() == IDOK ? dlg.m_values.chosen : CString();
  });
}

// ---- deleting content that is still linked -----------------------------------------------------

void CDelImageDlg::CreateControls() {
  SetTitle("Delete Content");
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(new wxStaticText(this, wxID_ANY, "Links to this content are currently in use."), 0, wxALL, 8);
  s->Add(new wxStaticText(this, wxID_ANY, "There are two ways to delete this content:"), 0, wxLEFT | wxRIGHT, 8);
  s->Add(new CFlatRadioButton(this, kIdDeleteLinked, "Delete all things linked to this content", wxDefaultPosition,
                           wxDefaultSize, wxRB_GROUP),
         0, wxLEFT | wxRIGHT | wxTOP, 12);
  // Has no wxRB_GROUP, so it joins the group that the button above started.
  s->Add(new CFlatRadioButton(this, kIdConvertLinks, "Convert all links into copies before deleting"), 0,
         wxLEFT | wxRIGHT | wxTOP, 12);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
}

void CDelImageDlg::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  // The order of the ids gives the value: the first is 0, delete the linked things, and the second
  // is 1, convert the links. It must match the enum in DeleteContentValues.
  DDX_RadioGroup(pDX, {kIdDeleteLinked, kIdConvertLinks}, m_values.choice);
}

void InstallDeleteContentDialog() {
  content_edit::SetLinkedContentQuestion([]() {
    CDelImageDlg dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    // Answer shifts the choice up by one, since a plain 0 for "delete all" would look like Cancel.
    // Converting the links is choice 1 and gives 2, deleting is choice 0 and gives 1, and 0 is
    // left for a cancelled dialog.
    return dlg.DoModal() == IDOK ? dlg.m_values.Answer() : 0;
  });
}
