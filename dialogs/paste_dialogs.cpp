/*
 * Shows the paste questions as modal dialogs and carries the answers back. Three of the dialogs
 * hold a reference to the caller's object, so an exchange writes straight into it, and that object
 * decides what is enabled. In the two naming dialogs it also accepts or refuses the name, and a
 * refusal keeps the dialog open with the name selected. Paste Special instead holds its own list
 * of formats and hands out the chosen one. InstallPasteDialogs registers the functions that open
 * the other three.
 */
#include "dialogs/paste_dialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "dialogs/dialog_values.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

// A format without a caption of its own is shown under its raw name. Both plain-text formats give
// "Text", so a caption cannot identify the choice; the row index does.
CString PasteFormatCaption(const CString& format) {
  if (format == CString(u"text/plain") || format == CString(u"text/plain;charset=utf-8")) return CString(u"Text");
  if (format == CString(u"Dorvo.Object")) return CString(u"Movie objects");
  return format;
}

void CPasteSpecialDlg::CreateControls() {
  SetTitle("Paste Special");
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(new wxStaticText(this, wxID_ANY, "Paste Clipboard contents as:"), 0, wxALL, 8);
  auto* list = new wxListBox(this, kIdFormats, wxDefaultPosition, wxSize(240, 100));
  // Rows must stay in the order of m_formats, because the row number is later used as an index
  // into it. A sorted list box would return the wrong format.
  for (const CString& f : m_formats) list->Append(ToWx(PasteFormatCaption(f)));
  s->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
}

void CPasteSpecialDlg::DoDataExchange(CDataExchange* pDX) {
  // No item is selected at first: OK without a choice pastes nothing.
  if (auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdFormats))) {
    // With three formats, selecting the last row stores 2. In the other direction a stored -1 or 3
    // is out of range and shows no selection.
    if (pDX->m_bSaveAndValidate)
      m_nChosen = list->GetSelection() == wxNOT_FOUND ? -1 : list->GetSelection();
    else
      list->SetSelection(m_nChosen >= 0 && m_nChosen < int(list->GetCount()) ? m_nChosen : wxNOT_FOUND);
  }
  CXDialog::DoDataExchange(pDX);
}

// The index is checked again here because m_nChosen is public and may hold a value that fits no
// format.
CString CPasteSpecialDlg::GetChosenFormat() const {
  return m_nChosen >= 0 && m_nChosen < int(m_formats.size()) ? m_formats[size_t(m_nChosen)] : CString();
}

// ---- Paste Instance ----------------------------------------------------------------------------

namespace {

// Looked up each time a dialog opens, so it gives the top window of that moment, or null when
// there is no application object.
wxWindow* DialogParent() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

// Focus in the name field with its whole text selected, for a second OK.
void SelectNameForConfirmation(wxWindow* dialog, int id) {
  if (auto* edit = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id))) {
    edit->SetFocus();
    edit->SelectAll();
  }
}

}  // namespace

// The choice starts from the paste's shared state. The dialog then works on its own copy, which
// reaches the question only through Confirm.
CPasteInstanceDlg::CPasteInstanceDlg(CPasteInstanceQuestion& question, wxWindow* parent)
    : CXDialog(kTemplateId, parent), m_question(question), m_nChoice(GetPasteConflictState().choice) {}

void CPasteInstanceDlg::CreateControls() {
  SetTitle("Paste Instance");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* message = new wxStaticText(this, kIdMessage, ToWx(m_question.Message()));
  message->Wrap(380);
  s->Add(message, 0, wxALL, 8);
  // Only the first button carries wxRB_GROUP, which starts the group that the following ones join.
  // The creation order matches the id list in DoDataExchange; keep the two in step.
  auto radio = [this, s](int id, const CString& text, bool first) {
    s->Add(new CFlatRadioButton(this, id, ToWx(text), wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0), 0,
           wxLEFT | wxRIGHT | wxTOP, 8);
  };
  auto indented = [s](wxWindow* control, int proportion) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(24);
    row->Add(control, 1, wxEXPAND);
    s->Add(row, proportion, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);
  };
  radio(kIdCopy, m_question.CopyText(), true);
  radio(kIdLink, m_question.LinkText(), false);
  radio(kIdRename, m_question.RenameText(), false);
  indented(new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(260, -1)), 0);
  radio(kIdOther, CString(u"Link to other content in this library:"), false);
  auto* tree = new wxTreeCtrl(this, kIdTree, wxDefaultPosition, wxSize(260, 150),
                              wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_LINES_AT_ROOT);
  const wxTreeItemId root = tree->AddRoot("Library");
  // The tree has a hidden root, one visible category row and the link targets below it.
  // OnInitDialog and DoDataExchange both rely on exactly these levels.
  const wxTreeItemId kind = tree->AppendItem(root, m_question.IsSymbolContent() ? "Symbols" : "Content");
  for (const CString& name : m_question.LinkTargets()) tree->AppendItem(kind, ToWx(name));
  tree->Expand(kind);
  indented(tree, 1);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdOk, "OK"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdOkToAll, "Ok to All"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdCancel, "Cancel"), 0);
  s->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
  // A change of choice reads the dialog at once, so the name field, the tree and the buttons are
  // enabled to match it.
  for (int id : {kIdCopy, kIdLink, kIdRename, kIdOther})
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateData(TRUE); }, id);
  Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { UpdateData(TRUE); }, kIdTree);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOkToAll(); }, kIdOkToAll);
  // The name check runs on every change of the name.
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    // Before initialisation the edit is still empty, and reading it would overwrite the name text
    // held by the question.
    if (IsInitialised()) UpdateData(TRUE);
  }, kIdName);
}

BOOL CPasteInstanceDlg::OnInitDialog() {
  const BOOL r = CXDialog::OnInitDialog();
  // The content the name stands for in the library is picked at first.
  if (auto* tree = dynamic_cast<wxTreeCtrl*>(FindWindow(kIdTree))) {
    wxTreeItemIdValue cookie, inner;
    const wxTreeItemId kind = tree->GetFirstChild(tree->GetRootItem(), cookie);
    // If the category row is missing, the loop starts with an invalid item and ends at once. If no
    // name matches, the loop selects nothing.
    for (wxTreeItemId it = kind.IsOk() ? tree->GetFirstChild(kind, inner) : wxTreeItemId(); it.IsOk();
         it = tree->GetNextChild(kind, inner))
      if (tree->GetItemText(it) == ToWx(m_question.requestedName)) tree->SelectItem(it);
  }
  // The tree is read in this direction too, so this call also takes the link target from the row
  // just selected.
  UpdateData(FALSE);
  return r;
}

void CPasteInstanceDlg::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kIdName, m_question.nameText);
  DDX_RadioGroup(pDX, {kIdCopy, kIdLink, kIdRename, kIdOther}, m_nChoice);
  if (auto* tree = dynamic_cast<wxTreeCtrl*>(FindWindow(kIdTree))) {
    // The tree is read whether the exchange saves or loads. This has to come before the enabling
    // below, since OkEnabled gets no arguments and can see the new target only once it is in the
    // question. Selecting "Symbols" gives an empty target because its parent is the root;
    // selecting a row "Ball" under it gives "Ball".
    const wxTreeItemId it = tree->GetSelection();
    // The category row is no content.
    m_question.linkTarget = it.IsOk() && tree->GetItemParent(it) != tree->GetRootItem()
                                ? FromWx(tree->GetItemText(it))
                                : CString();
  }
  EnableItem(kIdName, CPasteInstanceQuestion::NameEnabled(m_nChoice));
  EnableItem(kIdTree, CPasteInstanceQuestion::TreeEnabled(m_nChoice));
  // Ok to All needs both a choice that allows it and a question that OK could answer, so it is
  // never enabled while OK is disabled.
  EnableItem(kIdOkToAll, CPasteInstanceQuestion::OkToAllEnabled(m_nChoice) && m_question.OkEnabled());
  EnableItem(kIdOk, m_question.OkEnabled());
}

// Shared by both OK buttons, which differ only in the flag given to Confirm. The question is asked
// again after a fresh read, so closing does not depend on how the buttons were last enabled.
void CPasteInstanceDlg::Accept(bool toAll) {
  if (!UpdateData(TRUE) || !m_question.OkEnabled()) return;
  if (m_question.Confirm(m_nChoice, toAll)) {
    EndDialog(IDOK);
    return;
  }
  // The name was taken: its free form is proposed for a second OK.
  UpdateData(FALSE);
  // This must follow the write, because replacing the edit's text would drop a selection made
  // earlier.
  SelectNameForConfirmation(this, kIdName);
}

void CPasteInstanceDlg::OnOK() { Accept(false); }
void CPasteInstanceDlg::OnOkToAll() { Accept(true); }

// The question is told before the dialog closes, so the cancel is known to it as well as to the
// caller that sees the result of DoModal.
void CPasteInstanceDlg::OnCancel() {
  m_question.Cancel();
  EndDialog(IDCANCEL);
}

// ---- Paste To Library --------------------------------------------------------------------------

void CPasteToLibraryDlg::CreateControls() {
  SetTitle("Paste To Library");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* message = new wxStaticText(this, kIdMessage, ToWx(m_question.message));
  message->Wrap(340);
  s->Add(message, 0, wxALL, 8);
  s->Add(new wxStaticText(this, wxID_ANY, "Please enter a different name:"), 0, wxLEFT | wxRIGHT, 8);
  s->Add(new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(300, -1)), 0,
         wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdOk, "OK"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdRenameAll, "Rename All"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdCancel, "Cancel"), 0);
  s->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRenameAll(); }, kIdRenameAll);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (IsInitialised()) UpdateData(TRUE);
  }, kIdName);
}

BOOL CPasteToLibraryDlg::OnInitDialog() {
  const BOOL r = CXDialog::OnInitDialog();
  UpdateData(FALSE);
  // The proposed name starts out selected, so typing replaces it as a whole.
  SelectNameForConfirmation(this, kIdName);
  return r;
}

void CPasteToLibraryDlg::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kIdName, m_question.nameText);
  // Both buttons share one condition here; unlike in Paste Instance, there is no choice that could
  // rule out answering for all.
  EnableItem(kIdOk, m_question.OkEnabled());
  EnableItem(kIdRenameAll, m_question.OkEnabled());
}

// When Confirm refuses, the dialog stays open and shows the name text the question now holds,
// ready for another try.
void CPasteToLibraryDlg::Accept(bool all) {
  if (!UpdateData(TRUE) || !m_question.OkEnabled()) return;
  if (m_question.Confirm(all)) {
    EndDialog(IDOK);
    return;
  }
  UpdateData(FALSE);
  SelectNameForConfirmation(this, kIdName);
}

void CPasteToLibraryDlg::OnOK() { Accept(false); }
void CPasteToLibraryDlg::OnRenameAll() { Accept(true); }

// ---- Paste Options -----------------------------------------------------------------------------

void CPasteOptionsDlg::CreateControls() {
  SetTitle("Paste Options");
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(new wxStaticText(this, wxID_ANY, "The pasted object(s) has effects and/or script.  When pasting, include :"),
         0, wxALL, 8);
  s->Add(new CFlatCheckBox(this, kIdEffects, "Effects"), 0, wxLEFT | wxRIGHT, 24);
  s->AddSpacer(4);
  s->Add(new CFlatCheckBox(this, kIdScript, "Script"), 0, wxLEFT | wxRIGHT, 24);
  s->Add(new CFlatCheckBox(this, kIdDontShow, "Don't show this dialog again"), 0, wxALL, 8);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
}

BOOL CPasteOptionsDlg::OnInitDialog() {
  const BOOL r = CXDialog::OnInitDialog();
  UpdateData(FALSE);
  return r;
}

// The boxes are tied directly to the caller's values. The two enabled states are worked out only
// during an exchange, and no handler bound here starts one when a box is clicked.
void CPasteOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  DDX_Check(pDX, kIdEffects, m_values.effects);
  DDX_Check(pDX, kIdScript, m_values.script);
  DDX_Check(pDX, kIdDontShow, m_values.dontShowAgain);
  EnableItem(kIdEffects, m_values.EffectsEnabled());
  EnableItem(kIdScript, m_values.ScriptEnabled());
}

// Each dialog lives on the stack and DoModal returns only after it has closed, so the reference it
// holds stays valid throughout. The first two askers reduce the result to whether OK was given,
// while the options asker passes on the result of DoModal itself.
void InstallPasteDialogs() {
  SetPasteInstanceAsker([](CPasteInstanceQuestion& question) {
    CPasteInstanceDlg dlg(question, DialogParent());
    return dlg.DoModal() == IDOK;
  });
  SetPasteToLibraryAsker([](CPasteToLibraryQuestion& question) {
    CPasteToLibraryDlg dlg(question, DialogParent());
    return dlg.DoModal() == IDOK;
  });
  SetPasteOptionsAsker([](PasteOptionsValues& values) {
    CPasteOptionsDlg dlg(values, DialogParent());
    return dlg.DoModal();
  });
}
