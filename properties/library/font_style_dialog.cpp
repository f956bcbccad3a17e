/*
 * Edits the font styles of library items through a dialog that works on its own copy. The dialog
 * fills its controls from the first item's style, and after OK GetStyle builds a new style from
 * that copy and the controls. SetFontStyles then compares it with each item's style and writes it
 * into the style objects, touching the document only if at least one differs.
 */
#include "properties/library/font_style_dialog.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "properties/text/font_combo.h"
#include "properties/text/font_type.h"
#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"
#include "text/lib_font_obj.h"

bool SetFontStyles(CDorvoDoc* doc, const std::vector<CLibFontObj*>& items, const CFontStyleCore& style) {
  // The differing styles are gathered before anything is written, so that a call without changes
  // returns before LogChange and leaves no undo entry. Null items and items without a style are
  // passed over.
  std::vector<CFontStyleCore*> changed;
  for (CLibFontObj* item : items) {
    const CSmartHandle<CFontStyleCore> h = item ? item->GetFontStyle() : CSmartHandle<CFontStyleCore>();
    // A renamed face in other letter case counts as a change too.
    if (!h.IsNull() && (!h->IsEqual(style) || h->GetFaceName() != style.GetFaceName()))
      changed.push_back(h.GetPointer());
  }
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || changed.empty()) return false;
  DocUpdateScope scope(doc);
  root->LogChange(CString(u"Edit library FontStyleCore ") + items.front()->GetName());
  // The style object itself is overwritten and the item keeps its handle, so whatever else points
  // to that object gets the new values too.
  for (CFontStyleCore* f : changed) *f = style;
  for (CLibFontObj* item : items)
    if (item) item->SetModifiedUp();
  root->SetModifiedUp();
  root->UpdateAllViews();
  return true;
}

bool EditFontStyleItems(CDorvoDoc* doc, const std::vector<CLibFontObj*>& items, wxWindow* parent) {
  // Also false when the first item is null or has no style, since the dialog has nothing to start
  // from.
  if (items.empty() || !items.front() || items.front()->GetFontStyle().IsNull()) return false;
  CFontStyleDlg dialog(parent, *items.front()->GetFontStyle(), items.front()->GetName());
  if (RunModalDialog(dialog) == wxID_OK) SetFontStyles(doc, items, dialog.GetStyle());
  return true;
}

namespace {

// The language's caption (or the program's) and the item's name after it.
CString Caption(const CString& name) {
  CString caption;
  if (!LookupDialogText(dialog_template::kFontStyle, 0, &caption)) caption = CString(u"Font Properties");
  return caption + CString(u" - ") + name;
}

}  // namespace

CFontStyleDlg::CFontStyleDlg(wxWindow* parent, const CFontStyleCore& from, const CString& name)
    : wxDialog(parent, wxID_ANY, ToWx(Caption(name))), m_style(from) {
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  m_face = new CFontCombo(this, kFace);
  m_face->FillFontList();
  m_face->SelectFace(from.GetFaceName());
  // Read back from the box rather than taken from the style, because the box may show another face
  // than the one asked for; GetStyle compares against this text.
  m_faceShown = m_face->GetValue();
  grid->Add(new wxStaticText(this, wxID_ANY, "Font:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_face, 1, wxEXPAND);
  // A size outside 1 to 2000 opens at the nearer limit, and OK then writes that: a stored 0
  // becomes 1.
  m_size = new wxSpinCtrl(this, kSize, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 2000,
                          std::clamp(from.size, 1, 2000));
  grid->Add(new wxStaticText(this, wxID_ANY, "Size:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_size, 0);
  m_mode = new CFontTypeButton(this, kRenderMode, true);
  m_mode->SetMode(from.fontType);
  grid->Add(new wxStaticText(this, wxID_ANY, "Render:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_mode, 1, wxEXPAND);
  auto* styles = new wxBoxSizer(wxHORIZONTAL);
  m_bold = new CFlatCheckBox(this, kBold, "&Bold");
  m_italic = new CFlatCheckBox(this, kItalic, "&Italic");
  m_bold->SetValue(from.bold != 0);
  m_italic->SetValue(from.italic != 0);
  styles->Add(m_bold, 0, wxRIGHT, 12);
  styles->Add(m_italic, 0);
  grid->AddSpacer(1);
  grid->Add(styles, 0);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  ApplyDialogTexts(this, dialog_template::kFontStyle, DialogCaption::kCallers);
  SetMinSize(wxSize(360, -1));
  // Fitted again because the texts and the minimum width were set after the first fit.
  Fit();
}

CFontStyleCore CFontStyleDlg::GetStyle() const {
  // Starting from the copy keeps the settings that have no control here.
  CFontStyleCore out = m_style;
  // A face this machine does not have shows as another one: the style's
  // own face stays unless the user picked one.
  if (m_face->GetValue() != m_faceShown) {
    const CString face = m_face->CommitSelection();
    if (!face.IsEmpty()) out.SetFaceName(face);
  }
  out.size = m_size->GetValue();
  out.bold = m_bold->GetValue() ? 1 : 0;
  out.italic = m_italic->GetValue() ? 1 : 0;
  // A mode outside 0 to 5 leaves the render type as it was, so the narrowing to BYTE cannot wrap.
  if (m_mode->GetMode() >= 0 && m_mode->GetMode() <= 5) out.fontType = BYTE(m_mode->GetMode());
  return out;
}
