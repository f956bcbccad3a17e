/*
 * Loads a movie's settings into a MovieProperties value, lets the controls edit that value, and
 * writes it back to the document on OK if something differs. DoDataExchange carries values between
 * controls and m_values in both directions. The spin, lock and focus handlers read the controls,
 * change m_values, then write the controls again. Typing in a size field takes a shorter path that
 * rewrites just the opposite field. m_bUpdating tells that text handler when a change comes from
 * the dialog itself.
 */
#include "dialogs/movie_properties_dialog.h"

#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

#include "base/values/color.h"
#include "controls/control_utils.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "dialogs/dialog_values.h"
#include "document/dorvo_doc.h"
#include "platform/services.h"
#include "publish/export_sheet.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

// ---- the values ----------------------------------------------------------------------------------

void MovieProperties::Load(const CDocObj* root) {
  if (!root) {
    *this = MovieProperties();
    // No document shows as zeros rather than as the struct's defaults.
    frameRate = width = height = 0;
    return;
  }
  aspectLocked = root->IsAspectLocked();
  frameRate = root->GetFrameRate();
  root->GetStageSize(width, height);
  // Width per height, so 550 x 400 gives 1.375. A zero height falls back to 1.0 instead of
  // dividing by zero.
  aspectRatio = height != 0 ? width / height : 1.0;
  colour = root->GetBackground().GetCOLORREF();
  stopAtEnd = root->GetStopAtEnd();
}

// Zero is allowed here, unlike in ClampForSave, so that the empty state Load gives for a null root
// can be shown; a size read from the controls is raised to at least 1.
void MovieProperties::ClampForDisplay() {
  width = std::clamp(width, 0.0, kMaxSize);
  height = std::clamp(height, 0.0, kMaxSize);
}

void MovieProperties::ClampForSave() {
  width = std::clamp(width, 1.0, kMaxSize);
  height = std::clamp(height, 1.0, kMaxSize);
}

namespace {
// Rounds halves up for values from zero upwards: the cast drops the fraction, so 218.1818 becomes
// 21818.68, then 21818, then 218.18.
double TwoDecimals(double v) { return double(static_cast<long long>(v * 100 + 0.5)) / 100; }
}  // namespace

// The side just edited stays as it is and the other follows. At a ratio of 1.375, a width of 300
// gives a height of 218.18, and a height of 200 gives a width of 275. A ratio of zero, left by a
// zero width, is skipped because it cannot be divided by.
void MovieProperties::KeepAspect(bool fromWidth) {
  if (!aspectLocked || aspectRatio == 0) return;
  if (fromWidth)
    height = TwoDecimals(width / aspectRatio);
  else
    width = TwoDecimals(aspectRatio * height);
}

// Keeps any fraction: 24.5 stepped up is 25.5. Stepping down from 1 stays at 1.
double MovieProperties::Spin(double value, int step) { return std::clamp(value + step, 1.0, kMaxSpin); }

// Takes the ratio from the present sizes, so locking does not itself resize the movie. With a zero
// height the earlier ratio stays.
void MovieProperties::Lock() {
  if (height != 0) aspectRatio = width / height;
}

// The two flags are compared as truth values, so different nonzero numbers count as equal.
bool MovieProperties::Differs(const CDocObj* root) const {
  MovieProperties now;
  now.Load(root);
  return frameRate != now.frameRate || width != now.width || height != now.height || colour != now.colour ||
         (stopAtEnd != 0) != (now.stopAtEnd != 0) || (aspectLocked != 0) != (now.aspectLocked != 0);
}

bool MovieProperties::Apply(CDorvoDoc* doc) const {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root || !Differs(root)) return false;
  MovieProperties now;
  now.Load(root);
  // Both flags are worked out against the old settings before the setters below overwrite them. A
  // new frame rate or stop flag alone does not ask for the views to be redrawn.
  const bool colourChanged = colour != now.colour;
  const bool viewsChange = colourChanged || width != now.width || height != now.height;
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  root->LogChange(CString(u"Change Movie settings"));
  root->SetFrameRate(frameRate);
  root->SetStageSize(width, height);
  root->SetBackgroundColor(CColor(colour, 255));
  root->SetStopAtEnd(stopAtEnd);
  root->SetAspectLocked(aspectLocked);
  if (viewsChange) root->UpdateAllViews();
  // The scope's end refreshes the panels and the stage once.
  if (colourChanged) root->RefreshStatus();
  return true;
}

// ---- the dialog ----------------------------------------------------------------------------------

namespace {

wxString NumberText(double v) { return ToWx(ddx_text::Real(v)); }

// A COLORREF holds no alpha, so only red, green and blue travel through the picker; Apply adds the
// full 255 when it builds the CColor.
void ExchangeColour(CDataExchange* pDX, int id, COLORREF& colour) {
  auto* picker = dynamic_cast<wxColourPickerCtrl*>(pDX->Control(id));
  if (!picker) return;
  if (pDX->m_bSaveAndValidate) {
    const wxColour c = picker->GetColour();
    colour = RGB(c.Red(), c.Green(), c.Blue());
  } else {
    picker->SetColour(wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
  }
}

}  // namespace

MoviePropertiesDialog::MoviePropertiesDialog(CDorvoDoc* doc, wxWindow* parent)
    : CXDialog(kTemplateId, parent), m_pDoc(doc) {
  m_values.Load(doc ? doc->GetDocObj() : nullptr);
}

void MoviePropertiesDialog::CreateControls() {
  SetTitle("Movie Properties");
  auto* grid = new wxGridBagSizer(6, 4);
  auto label = [&](int row, const char* text) {
    grid->Add(new wxStaticText(this, wxID_ANY, text), wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
  };
  auto edit = [&](int row, int id, int spinId, int max, const char* unit) {
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(70, -1)), 0);
    auto* spin = new wxSpinButton(this, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    spin->SetRange(1, max);
    line->Add(spin, 0, wxEXPAND);
    grid->Add(line, wxGBPosition(row, 1));
    grid->Add(new wxStaticText(this, wxID_ANY, unit), wxGBPosition(row, 2), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
  };
  label(0, "Background color:");
  grid->Add(new wxColourPickerCtrl(this, kIdColour, *wxWHITE), wxGBPosition(0, 1));
  label(1, "Width:");
  edit(1, kIdWidth, kIdWidthSpin, int(MovieProperties::kMaxSize), "pixels");
  label(2, "Height:");
  edit(2, kIdHeight, kIdHeightSpin, int(MovieProperties::kMaxSize), "pixels");
  // The bracket joins width and height while the aspect is locked; the
  // lock sits beside it.
  grid->Add(new DrawLinkStatic(this, kIdLink), wxGBPosition(1, 3), wxGBSpan(2, 1), wxEXPAND | wxTOP | wxBOTTOM, 8);
  grid->Add(new CFlatCheckBox(this, kIdLock, "Lock aspect ratio"), wxGBPosition(1, 4), wxGBSpan(2, 1),
            wxALIGN_CENTER_VERTICAL);
  label(3, "Frame rate:");
  edit(3, kIdFrameRate, kIdFrameRateSpin, int(MovieProperties::kMaxSpin), "frames/sec");
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(grid, 0, wxALL, 8);
  left->Add(new CFlatCheckBox(this, kIdStopAtEnd, "Stop playing at end of movie"), 0, wxLEFT | wxRIGHT, 8);
  left->Add(new wxButton(this, kIdExportSettings, "Export Settings for Movie..."), 0, wxALL, 8);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(new wxButton(this, kIdOk, "OK"), 0, wxBOTTOM, 6);
  buttons->Add(new wxButton(this, kIdCancel, "Cancel"), 0);
  auto* s = new wxBoxSizer(wxHORIZONTAL);
  s->Add(left, 1, wxEXPAND);
  s->Add(buttons, 0, wxALL, 8);
  SetSizer(s);

  for (bool width : {true, false}) {
    const int id = width ? kIdWidth : kIdHeight;
    FindWindow(id)->Bind(wxEVT_TEXT, [this, width](wxCommandEvent&) { OnSizeText(width); });
    FindWindow(id)->Bind(wxEVT_KILL_FOCUS, [this, width](wxFocusEvent& e) {
      // Without Skip the text control would not get its own handling of the focus loss.
      e.Skip();
      OnSizeLeft(width);
    });
  }
  for (int id : {kIdWidthSpin, kIdHeightSpin, kIdFrameRateSpin}) {
    FindWindow(id)->Bind(wxEVT_SPIN_UP, [this, id](wxSpinEvent& e) {
      // The veto keeps the spin button's own position from moving. Only the direction is used;
      // OnSpin works out the new number from m_values.
      e.Veto();
      OnSpin(id, 1);
    });
    FindWindow(id)->Bind(wxEVT_SPIN_DOWN, [this, id](wxSpinEvent& e) {
      e.Veto();
      OnSpin(id, -1);
    });
  }
  FindWindow(kIdLock)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnLock(); });
  FindWindow(kIdExportSettings)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_pDoc) RunExportSettings(m_pDoc, this);
  });
}

BOOL MoviePropertiesDialog::OnInitDialog() {
  CXDialog::OnInitDialog();
  CentreOnScreen();
  return TRUE;
}

void MoviePropertiesDialog::DoDataExchange(CDataExchange* pDX) {
  const bool save = pDX->m_bSaveAndValidate;
  if (!save) m_values.ClampForDisplay();
  // Filling the text fields can raise wxEVT_TEXT. Without this flag OnSizeText would recompute one
  // size from the other while the fields are only partly filled.
  m_bUpdating = !save;
  try {
    DDX_WholeReal(pDX, kIdHeight, m_values.height);
    DDX_WholeReal(pDX, kIdWidth, m_values.width);
    DDX_Check(pDX, kIdStopAtEnd, m_values.stopAtEnd);
    ExchangeColour(pDX, kIdColour, m_values.colour);
    DDX_WholeReal(pDX, kIdFrameRate, m_values.frameRate);
    DDX_Check(pDX, kIdLock, m_values.aspectLocked);
  } catch (...) {
    // A refused field leaves by exception. The flag has to be reset on that way out too, or typing
    // would no longer update the opposite size.
    m_bUpdating = false;
    throw;
  }
  m_bUpdating = false;
  if (save) m_values.ClampForSave();
  if (wxWindow* link = FindWindow(kIdLink)) link->Enable(m_values.aspectLocked != 0);
  if (wxWindow* lock = FindWindow(kIdLock)) lock->Enable(m_values.CanLock());
  CXDialog::DoDataExchange(pDX);
}

// Runs on each keystroke while the aspect is locked. Only the opposite field is rewritten, so the
// caret in the field being typed in is not disturbed. An emptied field counts as 0, which makes
// the other 0 as well.
void MoviePropertiesDialog::OnSizeText(bool width) {
  if (m_bUpdating || !m_values.aspectLocked) return;
  auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(width ? kIdWidth : kIdHeight));
  if (!edit) return;
  const CString text = FromWx(edit->GetValue());
  (width ? m_values.width : m_values.height) = text.IsEmpty() ? 0 : ddx_text::ParseReal(text);
  m_values.KeepAspect(width);
  auto* other = dynamic_cast<wxTextCtrl*>(FindWindow(width ? kIdHeight : kIdWidth));
  m_bUpdating = true;
  // ChangeValue, unlike SetValue, sends no text event, so the two fields do not keep triggering
  // each other.
  if (other) other->ChangeValue(NumberText(width ? m_values.height : m_values.width));
  m_bUpdating = false;
}

// Leaving a field puts its number through the full exchange with its limits, then rewrites the
// controls. If a field is refused, the method returns before that rewrite and the typed text
// stays.
void MoviePropertiesDialog::OnSizeLeft(bool width) {
  if (!UpdateData(TRUE)) return;
  m_values.KeepAspect(width);
  UpdateData(FALSE);
}

void MoviePropertiesDialog::OnSpin(int id, int step) {
  // Reading first picks up text typed but not yet stored, which the final write would otherwise
  // replace with old values. With 550 x 400 locked, one step up in width gives 551 and a height of
  // 400.73.
  UpdateData(TRUE);
  if (id == kIdWidthSpin) {
    m_values.width = MovieProperties::Spin(m_values.width, step);
    m_values.KeepAspect(true);
  } else if (id == kIdHeightSpin) {
    m_values.height = MovieProperties::Spin(m_values.height, step);
    m_values.KeepAspect(false);
  } else {
    m_values.frameRate = MovieProperties::Spin(m_values.frameRate, step);
  }
  UpdateData(FALSE);
}

// The read brings in the new tick and the sizes the ratio is taken from; the write then enables or
// disables the bracket to match.
void MoviePropertiesDialog::OnLock() {
  UpdateData(TRUE);
  m_values.Lock();
  UpdateData(FALSE);
}

void MoviePropertiesDialog::OnOK() {
  // What could be read is applied even when a field is refused; the
  // standard handling then keeps the dialog open on that field.
  RunDataExchange(this, TRUE, [this](CDataExchange* dx) {
    // DoDataExchange has already reset m_bUpdating when this failure arrives. Other exceptions
    // pass through.
    try {
      DoDataExchange(dx);
    } catch (const CDataExchangeFailure&) {
    }
  });
  m_values.Apply(m_pDoc);
  CXDialog::OnOK();
}

// Values edited but not applied are replaced by those of the newly active document. A document of
// another type counts as none and shows zeros. Before the window exists only m_values is loaded,
// as there are no controls to fill.
void MoviePropertiesDialog::OnDocumentActivated(CDocument* doc) {
  m_pDoc = dynamic_cast<CDorvoDoc*>(doc);
  m_values.Load(m_pDoc ? m_pDoc->GetDocObj() : nullptr);
  if (GetHandle()) UpdateData(FALSE);
}
