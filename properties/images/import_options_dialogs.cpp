/*
 * Builds the two import option dialogs, one for frame-based imports and one for metafiles, and
 * hooks them up as the program's option choosers. Each constructor turns a choice struct into
 * controls, and the matching Read turns the controls back into the same kind of struct. AskOptions
 * joins the two: it builds a dialog from the caller's choice, runs it modally and calls Read only
 * after OK, so Cancel leaves the caller's values as they were. Nothing here opens a dialog until
 * the install function has registered the choosers.
 */
#include "properties/images/import_options_dialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <utility>

#include "platform/services.h"
#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"

// The form decides which controls exist: the script and text boxes are made for the SWF form only,
// the frame content buttons for the GIF form only. Read tests those pointers before using them, so
// a new form-specific control needs the same test there.
CImportSwfDlg::CImportSwfDlg(wxWindow* parent, const SImportChoice& choice)
    : wxDialog(parent, wxID_ANY, "Import", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_choice(choice) {
  const bool gif = choice.form == SImportChoice::kGifForm, swf = choice.form == SImportChoice::kSwfForm;
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  auto* frames = new wxStaticBoxSizer(wxVERTICAL, this, "Frames");
  m_frames = new wxListBox(this, kIdFrames, wxDefaultPosition, wxSize(120, 180), 0, nullptr, wxLB_EXTENDED);
  // Row i stands for frame i, counted from 0, while the fallback label counts from 1. With three
  // frames and the single name "Intro", the rows read "Intro", "2" and "3".
  for (int i = 0; i < choice.frameCount; ++i)
    m_frames->Append(size_t(i) < choice.itemNames.size() ? ToWx(choice.itemNames[size_t(i)])
                                                         : wxString::Format("%d", i + 1));
  // Indexes outside the list are skipped: with five frames, a choice of 0, 4 and 7 selects rows 0
  // and 4.
  for (int i : choice.frames)
    if (i >= 0 && i < choice.frameCount) m_frames->SetSelection(i);
  frames->Add(m_frames, 1, wxEXPAND | wxALL, 3);
  auto* all = new wxButton(this, kIdSelectAll, "Select &All");
  frames->Add(all, 0, wxEXPAND | wxALL, 3);
  // With one entry there is nothing to pick, so the list and its button are disabled. The
  // selection made above stays and is what Read returns.
  const bool several = choice.frameCount > 1;
  m_frames->Enable(several);
  all->Enable(several);
  columns->Add(frames, 0, wxEXPAND | wxALL, 4);

  auto* right = new wxBoxSizer(wxVERTICAL);
  m_masked = new CFlatCheckBox(this, kIdMasked, "&Masked");
  m_masked->SetValue(choice.masked);
  // A mask belongs to a movie clip chosen when the dialog opens.
  m_masked->Enable(choice.kind == 1);
  right->Add(m_masked, 0, wxALL, 3);
  m_background = new CFlatCheckBox(this, kIdBackground, "Include &background rectangle");
  m_background->SetValue(choice.includeBackground);
  right->Add(m_background, 0, wxALL, 3);
  if (swf) {
    m_scripts = new CFlatCheckBox(this, kIdScripts, "Include decompiled s&cripts");
    m_scripts->SetValue(choice.importScripts);
    right->Add(m_scripts, 0, wxALL, 3);
    m_textAsShapes = new CFlatCheckBox(this, kIdTextAsShapes, "Import text as &shapes if the font doesn't exist");
    m_textAsShapes->SetValue(choice.textAsShape);
    right->Add(m_textAsShapes, 0, wxALL, 3);
  }
  auto* kinds = new wxStaticBoxSizer(wxVERTICAL, this, "Group imported animation as");
  const char* kindText[3] = {"One object per frame in a &group", "Animated &Movie Clip", "New s&cene"};
  for (int i = 0; i < 3; ++i) {
    // The first button carries wxRB_GROUP and starts a group, and the ids run on from kIdGroup in
    // the order of the kind values, so button i means kind i.
    m_kinds[i] = new CFlatRadioButton(this, kIdGroup + i, kindText[i], wxDefaultPosition, wxDefaultSize,
                                   i == 0 ? wxRB_GROUP : 0);
    m_kinds[i]->SetValue(i == choice.kind);
    // The library holds movie clips only.
    if (choice.toLibrary && i != 1) m_kinds[i]->Disable();
    kinds->Add(m_kinds[i], 0, wxALL, 3);
  }
  right->Add(kinds, 0, wxEXPAND | wxALL, 3);
  if (gif) {
    auto* modes = new wxStaticBoxSizer(wxVERTICAL, this, "Frame content");
    const char* modeText[3] = {"&Keep frames as imported", "Fill &transparent pixels", "&Fill and make full size"};
    for (int i = 0; i < 3; ++i) {
      // A second wxRB_GROUP keeps these buttons apart from the kinds above; without it, picking a
      // frame mode would clear the chosen kind.
      m_modes[i] = new CFlatRadioButton(this, kIdKeep + i, modeText[i], wxDefaultPosition, wxDefaultSize,
                                     i == 0 ? wxRB_GROUP : 0);
      m_modes[i]->SetValue(i == choice.imageMode);
      modes->Add(m_modes[i], 0, wxALL, 3);
    }
    right->Add(modes, 0, wxEXPAND | wxALL, 3);
  }
  columns->Add(right, 1, wxEXPAND | wxALL, 4);
  top->Add(columns, 1, wxEXPAND);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdInformation, "Show File &Information..."), 0, wxALL, 4);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "Import"), 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  top->Add(buttons, 0, wxEXPAND | wxALL, 3);
  SetSizerAndFit(top);
  ApplyDialogTexts(this, dialog_template::kImportSwf);
  // The library names the dialog as its template holds it (the SWF and GIF
  // forms); the opening and movie forms change those texts afterwards.
  if (choice.opening) SetTitle("Open");
  // This is the form that is neither GIF nor SWF. Its labels are set after the sizer was fitted,
  // so the layout and the minimum size are worked out again for the new text.
  if (!gif && !swf) {
    frames->GetStaticBox()->SetLabel("Scenes");
    m_kinds[0]->SetLabel("One object per scene in a &group");
    Layout();
    GetSizer()->SetSizeHints(this);
  }

  // In an extended-selection list, SetSelection adds a row to the selection instead of replacing
  // it, so the loop ends with every row selected.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    for (unsigned i = 0; i < m_frames->GetCount(); ++i) m_frames->SetSelection(int(i));
  }, kIdSelectAll);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowInformation(); }, kIdInformation);
}

void CImportSwfDlg::ShowInformation() {
  MessageBoxRequest request;
  request.text = m_choice.information;
  request.caption = CString(u"File Information");
  request.style = MB_OK | MB_ICONINFORMATION;
  Services().ShowMessageBox(request);
}

// Fields without a control on this form keep the value they came in with; imageMode, for example,
// changes only on the GIF form.
void CImportSwfDlg::Read(SImportChoice& choice) const {
  for (int i = 0; i < 3; ++i) {
    if (m_kinds[i]->GetValue()) choice.kind = i;
    if (m_modes[i] && m_modes[i]->GetValue()) choice.imageMode = i;
  }
  // The dialog can open with a disabled kind checked, such as kind 0 for a library import, so the
  // movie clip kind is forced here whatever the buttons say.
  if (choice.toLibrary) choice.kind = 1;
  choice.masked = m_masked->GetValue();
  choice.includeBackground = m_background->GetValue();
  if (m_scripts) choice.importScripts = m_scripts->GetValue();
  if (m_textAsShapes) choice.textAsShape = m_textAsShapes->GetValue();
  // The list is rebuilt from the rows, so it comes out ascending and without duplicates: 4, 0, 4
  // on entry returns as 0, 4. It is empty when no row is selected.
  choice.frames.clear();
  for (int i = 0; i < int(m_frames->GetCount()); ++i)
    if (m_frames->IsSelected(i)) choice.frames.push_back(i);
}

CMetafileImportDialog::CMetafileImportDialog(wxWindow* parent, const SMetafileImportChoice& choice)
    : wxDialog(parent, wxID_ANY, "Import EMF/WMF") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  const std::pair<int, const char*> boxes[3] = {{kIdMerge, "&Merge imported objects into one shape"},
                                                {kIdTextAsShapes, "Import text objects as &shapes"},
                                                {kIdNewScene, "Import objects into a new s&cene"}};
  // Same order as the boxes array, since the loop pairs the two by index.
  const bool values[3] = {choice.mergeAsOneShape, choice.textAsShape, choice.newScene};
  for (int i = 0; i < 3; ++i) {
    auto* box = new CFlatCheckBox(this, boxes[i].first, boxes[i].second);
    box->SetValue(values[i]);
    top->Add(box, 0, wxALL, 5);
  }
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "&Import"), 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  top->Add(buttons, 0, wxEXPAND | wxALL, 3);
  SetSizerAndFit(top);
  ApplyDialogTexts(this, dialog_template::kImportMetafile);
}

void CMetafileImportDialog::Read(SMetafileImportChoice& choice) const {
  // The boxes are not kept in members, so they are found again by id. An id that finds no check
  // box counts as unchecked.
  auto value = [this](int id) {
    auto* box = dynamic_cast<CFlatCheckBox*>(FindWindow(id));
    return box && box->GetValue();
  };
  choice.mergeAsOneShape = value(kIdMerge);
  choice.textAsShape = value(kIdTextAsShapes);
  choice.newScene = value(kIdNewScene);
}

namespace {

// An options dialog of type D run modally over the top window.
template <class D, class C>
bool AskOptions(C& choice) {
  // The dialog lives on the stack, so its controls must be read before this function returns.
  // Without an application object it gets no parent.
  D dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, choice);
  if (RunModalDialog(dialog) != wxID_OK) return false;
  dialog.Read(choice);
  return true;
}

}  // namespace

void InstallImportOptionsDialogs() {
  SetImportOptionsChooser([](SImportChoice& choice) { return AskOptions<CImportSwfDlg>(choice); });
  SetMetafileImportChooser([](SMetafileImportChoice& choice) { return AskOptions<CMetafileImportDialog>(choice); });
}

// Clears both choosers, the counterpart of the install function; a chooser added there must be
// cleared here too.
void UninstallImportOptionsDialogs() {
  SetImportOptionsChooser(nullptr);
  SetMetafileImportChooser(nullptr);
}
