// CSolidColor: a colour shared by solid fills and library colour items
// through handles, so that changing the library colour changes every fill
// that uses it.
#pragma once

#include "swf/format/value_records.h"

class CCanvas;

class CSolidColor : public CRGBA {
  DECLARE_SERIAL(CSolidColor)
 public:
  CSolidColor() = default;
  explicit CSolidColor(const CColor& color) : CRGBA(color) {}

  void Serialize(CArchive& ar) override;
  // From any CRGBA: its colour.
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

  // Called by the handle registry when the last counted handle goes.
  virtual void OnLastRelease();
  virtual void OnFinalRelease() {}
  void Destroy() { OnLastRelease(); }

  // The colour as it looks over mid-grey (192), stretched over the rectangle.
  void DrawSwatch(CCanvas& canvas, const CRect& rect) const;
  // The swatch colour: each channel c becomes (1 - a/255)·192 + (a/255)·c.
  static COLORREF SwatchColor(const CColor& color);
};
