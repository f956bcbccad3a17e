/*
 * Stores, compares and previews a shared colour that deletes itself when its last handle goes. For
 * a swatch, colour and alpha are first reduced to one opaque COLORREF, which is then painted.
 */
#include "styles/solid_color.h"

#include <algorithm>

#include "base/content/object_stream.h"
#include "platform/archive.h"
#include "platform/canvas.h"

IMPLEMENT_SERIAL(CSolidColor, CRGBA, VERSIONABLE_SCHEMA | 1)

namespace {
constexpr BYTE kSolidColorSchema = 1;
}

void CSolidColor::Serialize(CArchive& ar) {
  CRGBA::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSolidColorSchema;
  } else {
    ReadSchemaVersion(ar, kSolidColorSchema);
  }
  ar.MapObject(this);
}

void CSolidColor::CopyFrom(const CChild* other) {
  if (other == this) return;
  CRGBA::CopyFrom(other);
}

bool CSolidColor::IsEqual(const CChild* other) const { return other == this || CRGBA::IsEqual(other); }

// The object must live on the heap, and nothing may touch it after this call.
void CSolidColor::OnLastRelease() {
  OnFinalRelease();
  delete this;
}

COLORREF CSolidColor::SwatchColor(const CColor& color) {
  const double a = color.GetAlpha() / 255.0;
  // Alpha 128 turns a channel of 0 into 0.498 * 192 + 0.5 = 96.1, stored as 96; the added 0.5
  // makes the truncation round.
  auto blend = [a](BYTE c) {
    if (a >= 1.0) return c;
    const double v = (1.0 - a) * 192.0 + a * c + 0.5;
    return BYTE(std::min(255.0, v));
  };
  return RGB(blend(color.GetRed()), blend(color.GetGreen()), blend(color.GetBlue()));
}

void CSolidColor::DrawSwatch(CCanvas& canvas, const CRect& rect) const {
  const COLORREF c = SwatchColor(GetColor());
  // A 4 x 4 pixel, 24-bit bitmap (rows padded to 4 bytes) stretched over the
  // rectangle, as the swatches of lists and panels are drawn.
  BYTE bits[4 * 12];
  // 24-bit DIB pixels are stored blue first.
  for (int i = 0; i < 16; ++i) {
    bits[i * 3 + 0] = GetBValue(c);
    bits[i * 3 + 1] = GetGValue(c);
    bits[i * 3 + 2] = GetRValue(c);
  }
  canvas.StretchDIBits(rect, 4, 4, bits, 24);
}
