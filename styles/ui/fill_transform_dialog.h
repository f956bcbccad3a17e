// The fill transform dialog: a gradient or bitmap fill's transform as
// numbers a person reads (the centre's position in pixels, the angle of the
// x axis, the skew of the y axis, the stretch in percent and the size it
// gives in pixels, with an aspect lock), with "Fit to shape" and "Reset
// Transform". FillTransform holds the numbers and their conversions to and
// from the fill's matrix without a toolkit; the dialog edits one.
#pragma once

#include <wx/dialog.h>

#include "base/values/matrix3.h"
#include "base/values/double_rect.h"

class CFlatCheckBox;
class wxTextCtrl;

// Rounds to `decimals` places (negative: to tens, hundreds ...).
double RoundToDecimals(double v, int decimals);

struct FillTransform {
  double x = 0, y = 0;          // pixels
  double angle = 0, skew = 0;   // degrees
  double stretchX = 100, stretchY = 100;
  double scaledWidth = 0, scaledHeight = 0;
  bool lock = false;
  double sizeRatio = 1, stretchRatio = 1;
  // The bitmap's size in pixels; 0 for a gradient (its square is 32768
  // twips).
  int bitmapWidth = 0, bitmapHeight = 0;

  void SetFromMatrix(const CMatrix3& m);
  CMatrix3 GetMatrix() const;
  // 100 % for a bitmap, 15.625 % (256 pixels) for a gradient, locked.
  void Reset();
  // The fill covers the shape: its untransformed bounds (twips; empty for
  // an empty shape) under the shape's matrix, relative to the reference
  // point.
  void FitTo(const CDoubleRect& bounds, const CMatrix3& shapeMatrix, const CDoublePoint& referencePoint);
  // The fill's square onto four corners (top left, top right, bottom
  // right, bottom left, twips), relative to the reference point.
  void FitToQuad(const CDoublePoint corners[4], const CDoublePoint& referencePoint);
  // Size and stretch of one axis (x: true) from each other.
  double SizeOf(double stretch, bool xAxis) const;
  double StretchOf(double size, bool xAxis) const;
  // A stretch or size edit changed: its partner on the same axis follows,
  // and with the lock the other axis too. `field` 0 stretchX, 1 stretchY,
  // 2 scaledWidth, 3 scaledHeight.
  void Changed(int field, double value);
  // The lock went on or off: the ratios are taken.
  void SetLock(bool on);
  // The lock can be used unless exactly one stretch or one size is zero.
  bool CanLock() const;
};

class CFillOptionsDlg : public wxDialog {
 public:
  enum Id : int {
    kX = 2382, kY = 2383, kAngle = 1588, kSkew = 1590,
    kWidth = 2381, kStretchX = 1589, kHeight = 2380, kStretchY = 1591,
    kLock = 1311, kFit = 1811, kReset = 2466,
  };
  // `fit` tells the shape the fill would cover; without it "Fit to shape" is
  // disabled.
  CFillOptionsDlg(wxWindow* parent, const FillTransform& values, bool fitEnabled);
  void SetFitTarget(const CDoubleRect& bounds, const CMatrix3& shapeMatrix, const CDoublePoint& referencePoint);
  // The corners "Fit to shape" covers (as FillTransform::FitToQuad).
  void SetFitTarget(const CDoublePoint corners[4], const CDoublePoint& referencePoint);
  const FillTransform& GetValues() const { return m_values; }
  // Whether a value was changed since the dialog opened.
  bool IsChanged() const { return m_changed; }
  // Reads the edits (false when one holds no number).
  bool ReadEdits();

 private:
  void WriteEdits();
  void OnEdit(int id);
  FillTransform m_values;
  wxTextCtrl* m_edits[8] = {};
  CFlatCheckBox* m_lock = nullptr;
  bool m_updating = false;
  bool m_changed = false;
  bool m_hasFit = false;
  CDoublePoint m_fitCorners[4];
  CDoublePoint m_fitRef;
};
