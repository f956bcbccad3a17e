/*
 * Turns a fill's matrix into figures a user can type (offsets and sizes in pixels, stretches in
 * percent, angles in degrees) and back. FillTransform does the arithmetic; the dialog keeps one in
 * m_values and copies it to and from eight edits. Typing a size or stretch goes through OnEdit to
 * Changed, which updates the related figures, while the lock box and buttons first collect the
 * edits with ReadEdits. Sizes and stretches describe the same thing twice, and only the stretches
 * reach the matrix. The fit button moves nothing until SetFitTarget has supplied corners.
 */
#include "styles/ui/fill_transform_dialog.h"

#include <cmath>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/values/scalar.h"
#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/flat_controls.h"

namespace {

// The gradient square's side in twips.
constexpr double kGradientSquare = 32768;

bool IsZero(double v) { return std::fabs(v) < 1.1754943508222875e-38; }

}  // namespace

// Scales up, rounds to a whole number and scales back: 12.346 at 2 decimals becomes 1234.6, then
// 1235, then 12.35.
double RoundToDecimals(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return ClampRound(v * f) / f;
}

// Without a bitmap the size comes from the gradient square, with twips divided by 20 to give
// pixels: 15.625% of 32768 is 5120 twips, or 256 px. StretchOf is the inverse and must change
// along with it.
double FillTransform::SizeOf(double stretch, bool xAxis) const {
  const int pixels = xAxis ? bitmapWidth : bitmapHeight;
  return pixels > 0 ? stretch * pixels / 100 : stretch * kGradientSquare / 100 / 20;
}

double FillTransform::StretchOf(double size, bool xAxis) const {
  const int pixels = xAxis ? bitmapWidth : bitmapHeight;
  return pixels > 0 ? size * 100 / pixels : size * 20 * 100 / kGradientSquare;
}

void FillTransform::SetFromMatrix(const CMatrix3& m) {
  const CPoint t = m.GetTranslation().ToPoint();
  x = t.x / 20.0;
  y = t.y / 20.0;
  const CDoublePoint scale = m.GetScale();
  stretchX = scale.x * 100;
  stretchY = scale.y * 100;
  const CDoublePoint rotation = m.GetRotation();
  angle = RoundToDecimals(rotation.x, 2);
  // The y axis normally stands 90 degrees from the x axis, so skew is what remains after removing
  // 90 and the x angle. The wrap keeps directions past the half turn comparable: x at 100 and y at
  // -170 give -260, then 100, so skew is 0.
  double s = rotation.y - 90;
  if (s < -180) s += 360;
  skew = RoundToDecimals(s - rotation.x, 2);
  lock = std::fabs(stretchX - stretchY) <= 1e-10;
  if (bitmapWidth > 0 && bitmapHeight > 0) {
    scaledWidth = ClampRound(stretchX * bitmapWidth / 100);
    scaledHeight = ClampRound(stretchY * bitmapHeight / 100);
  } else {
    scaledWidth = ClampRound(stretchX * kGradientSquare / 100) / 20.0;
    scaledHeight = ClampRound(stretchY * kGradientSquare / 100) / 20.0;
  }
  // Equal stretches switch the lock on; calling SetLock once the sizes are set takes fresh ratios
  // from them.
  if (lock) SetLock(true);
}

CMatrix3 FillTransform::GetMatrix() const {
  CMatrix3 m;
  // Reverses SetFromMatrix: angle 30 with skew 10 puts the y axis at 130. The scaled sizes are not
  // consulted, so a size change counts only once it has been carried into the stretch.
  m.SetAffineChecked(CDoublePoint(x * 20, y * 20), stretchX / 100, stretchY / 100, angle, angle + skew + 90);
  return m;
}

void FillTransform::Reset() {
  x = y = 0;
  stretchX = stretchY = bitmapWidth > 0 ? 100 : 15.625;
  scaledWidth = SizeOf(stretchX, true);
  scaledHeight = SizeOf(stretchY, false);
  angle = skew = 0;
  lock = true;
  sizeRatio = scaledHeight != 0 ? scaledWidth / scaledHeight : 1;
  stretchRatio = stretchY != 0 ? stretchX / stretchY : 1;
}

namespace {

// The fill's own square: the bitmap's pixels in twips (integer halves), or
// the gradient square.
CDoubleRect FillSquare(int bitmapWidth, int bitmapHeight) {
  // The square is centred on the origin, so a matrix's translation is where the fill's centre
  // lands.
  const double hw = bitmapWidth > 0 ? double(20 * bitmapWidth / 2) : kGradientSquare / 2;
  const double hh = bitmapHeight > 0 ? double(20 * bitmapHeight / 2) : kGradientSquare / 2;
  return CDoubleRect(-hw, -hh, hw, hh);
}

}  // namespace

void FillTransform::FitTo(const CDoubleRect& bounds, const CMatrix3& shapeMatrix, const CDoublePoint& ref) {
  CDoublePoint dst[4];
  (bounds.IsEmpty() ? FillSquare(bitmapWidth, bitmapHeight) : bounds).GetCorners(dst);
  shapeMatrix.TransformPointsPerspective(dst, 4);
  FitToQuad(dst, ref);
}

void FillTransform::FitToQuad(const CDoublePoint corners[4], const CDoublePoint& ref) {
  CDoublePoint src[4];
  FillSquare(bitmapWidth, bitmapHeight).GetCorners(src);
  CMatrix3 m;
  // When no matrix maps the square onto the corners, all the values stay as they were.
  if (!m.SetFromQuad(src, corners)) return;
  m.Translate(CDoublePoint(-ClampRound(ref.x), -ClampRound(ref.y)));
  SetFromMatrix(m);
}

// Records the proportions that Changed will hold. If just one value of a pair is zero, the former
// ratio stays, which avoids a zero ratio or a division by zero; if both are zero, the ratio
// becomes 1.
void FillTransform::SetLock(bool on) {
  lock = on;
  if (!on) return;
  if (!IsZero(scaledWidth) && !IsZero(scaledHeight)) sizeRatio = scaledWidth / scaledHeight;
  else if (IsZero(scaledWidth) && IsZero(scaledHeight)) sizeRatio = 1;
  if (!IsZero(stretchX) && !IsZero(stretchY)) stretchRatio = stretchX / stretchY;
  else if (IsZero(stretchX) && IsZero(stretchY)) stretchRatio = 1;
}

bool FillTransform::CanLock() const {
  return IsZero(stretchX) == IsZero(stretchY) && IsZero(scaledWidth) == IsZero(scaledHeight);
}

// Field codes are 0 and 1 for the stretches, 2 and 3 for the sizes, in the order of the array in
// OnEdit. The partner on the same axis is derived first, then the other axis if locked. With a 200
// by 100 bitmap locked at 100%, typing width 50 gives stretch X 25, height 50 / 2 = 25 and stretch
// Y 25.
void FillTransform::Changed(int field, double value) {
  switch (field) {
    case 0:
      stretchX = value;
      scaledWidth = RoundToDecimals(SizeOf(stretchX, true), 2);
      break;
    case 1:
      stretchY = value;
      scaledHeight = RoundToDecimals(SizeOf(stretchY, false), 2);
      break;
    case 2:
      scaledWidth = value;
      stretchX = RoundToDecimals(StretchOf(scaledWidth, true), 4);
      break;
    case 3:
      scaledHeight = value;
      stretchY = RoundToDecimals(StretchOf(scaledHeight, false), 4);
      break;
    default:
      return;
  }
  // The ratios are not retaken here, so typing 0 while locked zeroes both axes and the next number
  // still restores the old proportion.
  if (!lock) return;
  if (field == 0 || field == 2) {
    scaledHeight = RoundToDecimals(scaledWidth / sizeRatio, 2);
    stretchY = RoundToDecimals(stretchX / stretchRatio, 4);
  } else {
    scaledWidth = RoundToDecimals(sizeRatio * scaledHeight, 2);
    stretchX = RoundToDecimals(stretchRatio * stretchY, 4);
  }
}

namespace {

// The order must match Field and the label, unit and tip arrays in the constructor. Entries 4 to 7
// must remain the sizes and stretches, since OnEdit refreshes that range.
const int kEditIds[8] = {CFillOptionsDlg::kX,     CFillOptionsDlg::kY,        CFillOptionsDlg::kAngle,
                         CFillOptionsDlg::kSkew,  CFillOptionsDlg::kWidth,    CFillOptionsDlg::kStretchX,
                         CFillOptionsDlg::kHeight, CFillOptionsDlg::kStretchY};

double* Field(FillTransform& v, int i) {
  double* fields[8] = {&v.x, &v.y, &v.angle, &v.skew, &v.scaledWidth, &v.stretchX, &v.scaledHeight, &v.stretchY};
  return fields[i];
}

wxString Number(double v) { return wxString::Format("%.*g", 15, v); }

}  // namespace

CFillOptionsDlg::CFillOptionsDlg(wxWindow* parent, const FillTransform& values, bool fitEnabled)
    : wxDialog(parent, wxID_ANY, "Fill Transform"), m_values(values) {
  const char* labels[8] = {"X:", "Y:", "Angle:", "Skew:", "Width:", "Stretch X:", "Height:", "Stretch Y:"};
  const char* units[8] = {"px", "px", "\u00b0", "\u00b0", "px", "%", "px", "%"};
  const char* tips[8] = {"X position",   "Y position",
                         "Angle of x axis.", "Skew of y axis from 90 deg",
                         "Scaled Width", "Stretch in x direction.  If locked then this is overall scale",
                         "Scaled Height", "Stretch in y direction"};
  auto* grid = new wxFlexGridSizer(6, 4, 6);
  for (int i = 0; i < 8; ++i) {
    grid->Add(new wxStaticText(this, wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL);
    m_edits[i] = new wxTextCtrl(this, kEditIds[i], wxEmptyString, wxDefaultPosition, wxSize(80, -1), wxTE_RIGHT);
    m_edits[i]->SetToolTip(tips[i]);
    grid->Add(m_edits[i]);
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(units[i])), 0, wxALIGN_CENTER_VERTICAL);
    const int id = kEditIds[i];
    m_edits[i]->Bind(wxEVT_TEXT, [this, id](wxCommandEvent&) { OnEdit(id); });
  }
  m_lock = new CFlatCheckBox(this, kLock, "Lock aspect ratio");
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* fit = new wxButton(this, kFit, "Fit to shape");
  fit->SetToolTip("Always adjust the fill transform settings so the image or gradient fills the shape");
  fit->Enable(fitEnabled);
  auto* reset = new wxButton(this, kReset, "Reset Transform");
  reset->SetToolTip(" Reset all values to their default");
  buttons->Add(fit, 0, wxRIGHT, 6);
  buttons->Add(reset, 0);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxALL, 8);
  top->Add(m_lock, 0, wxLEFT | wxRIGHT, 8);
  top->Add(buttons, 0, wxALL, 8);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(top);
  ApplyDialogTexts(this, dialog_template::kFillTransform);
  // The edits are read first so that the ratios come from the figures on screen.
  m_lock->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    ReadEdits();
    m_values.SetLock(m_lock->GetValue());
    m_changed = true;
  });
  fit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    ReadEdits();
    if (m_hasFit) m_values.FitToQuad(m_fitCorners, m_fitRef);
    m_changed = true;
    WriteEdits();
  });
  reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    ReadEdits();
    m_values.Reset();
    WriteEdits();
    m_changed = true;
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    // OK keeps the dialog open while an edit holds no number.
    if (!ReadEdits()) return;
    // Skipping passes the click on to the standard dialog handling, which closes the window.
    e.Skip();
  }, wxID_OK);
  WriteEdits();
  // Filling the edits at startup does not count as a user change.
  m_changed = false;
}

void CFillOptionsDlg::SetFitTarget(const CDoubleRect& bounds, const CMatrix3& shapeMatrix, const CDoublePoint& ref) {
  CDoublePoint corners[4];
  (bounds.IsEmpty() ? FillSquare(m_values.bitmapWidth, m_values.bitmapHeight) : bounds).GetCorners(corners);
  shapeMatrix.TransformPointsPerspective(corners, 4);
  SetFitTarget(corners, ref);
}

// Only stores the target, with corners already transformed; the fit is worked out when the button
// is pressed. Whether that button is enabled is decided separately, by the constructor's argument.
void CFillOptionsDlg::SetFitTarget(const CDoublePoint corners[4], const CDoublePoint& ref) {
  m_hasFit = true;
  for (int i = 0; i < 4; ++i) m_fitCorners[i] = corners[i];
  m_fitRef = ref;
}

void CFillOptionsDlg::WriteEdits() {
  m_updating = true;
  for (int i = 0; i < 8; ++i) m_edits[i]->ChangeValue(Number(*Field(m_values, i)));
  m_lock->SetValue(m_values.lock);
  m_lock->Enable(m_values.CanLock());
  m_updating = false;
}

// An edit without a finite number leaves its old value in place and makes the result false, but
// the other edits are still stored. Values go in directly, without Changed, so no related figure
// is recomputed.
bool CFillOptionsDlg::ReadEdits() {
  bool ok = true;
  for (int i = 0; i < 8; ++i) {
    double v = 0;
    if (m_edits[i]->GetValue().ToCDouble(&v) && std::isfinite(v)) *Field(m_values, i) = v;
    else ok = false;
  }
  m_values.lock = m_lock->GetValue();
  return ok;
}

void CFillOptionsDlg::OnEdit(int id) {
  if (m_updating) return;
  m_changed = true;
  const int fields[4] = {kStretchX, kStretchY, kWidth, kHeight};
  int field = -1;
  for (int i = 0; i < 4; ++i)
    if (fields[i] == id) field = i;
  // Position, angle and skew affect no other edit, so their text waits for the next ReadEdits.
  if (field < 0) return;
  wxTextCtrl* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id));
  double v = 0;
  if (edit && !edit->GetValue().IsEmpty() && edit->GetValue().ToCDouble(&v) && std::isfinite(v)) {
    m_values.Changed(field, v);
    // The other size and stretch edits show the new values.
    m_updating = true;
    // The edit being typed in is left out, since rewriting it would disturb the caret and
    // half-typed text such as "1.".
    for (int i = 4; i < 8; ++i)
      if (kEditIds[i] != id) m_edits[i]->ChangeValue(Number(*Field(m_values, i)));
    m_updating = false;
  }
  m_lock->Enable(m_values.CanLock());
}
