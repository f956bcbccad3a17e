// Fills painted directly on a canvas, pixel by pixel: gradient and bitmap
// fills for the outline drawing of shapes and previews, and the gradient
// swatch of editors and library previews. These are slow, exact routines
// for small areas, not the player's renderer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/content/style_document.h"
#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "base/values/scalar.h"
#include "imaging/bits_core.h"
#include "platform/canvas.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"

namespace {

// The colour composed over the background: alpha weighs the colour and the
// background alike (a gradient stop of half alpha shows half of each).
COLORREF Compose(const CColor& c, COLORREF background) {
  const int a = c.GetAlpha();
  if (a == 0) return background;
  if (a == 255) return RGB(c.GetRed(), c.GetGreen(), c.GetBlue());
  const double k = a / 255.0;
  auto mix = [k](int bg, int fg) { return BYTE(std::min(255.0, (1 - k) * bg + k * fg + 0.5)); };
  return RGB(mix(GetRValue(background), c.GetRed()), mix(GetGValue(background), c.GetGreen()),
             mix(GetBValue(background), c.GetBlue()));
}

// The inverse of the fill's full matrix into the view, or false when the
// rectangle only gets the background (a singular matrix).
bool DeviceToFill(const CMatrix3& fill, const CMatrix3& view, CMatrix3& inverse) {
  const CMatrix3 m = fill.Multiply(view);
  if (std::fabs(m[0] * m[4] - m[3] * m[1]) < kGeomTolerance) return false;
  inverse = m.GetInverse();
  return true;
}

// The largest focal point a focal gradient is painted with: at 1 the ramp
// would have no length.
constexpr double kMaxFocalSquared = 0.95;

double FocalPosition(double x, double y, double focal) {
  const double s = 1 - focal * focal;
  const double tx = x - focal, ty = y;
  const double d = std::sqrt(tx * tx + s * ty * ty);
  const double m = (d + focal * tx) / s;
  return m < 0 ? (focal * tx - d) / s : m;
}

}  // namespace

void CFillGrad::PaintToDC(CCanvas& dc, const CRect& rect, const CMatrix3& view, const CColorTransform* transform,
                          COLORREF background, bool noSwf8) const {
  CMatrix3 fill;
  const BYTE type = GetSwfMatrix(GetStyleSwfVersion(GetOwner()), fill);
  CMatrix3 inverse;
  CSmartHandle<CGradient> g = GetGradient();
  if (!DeviceToFill(fill, view, inverse) || g.IsNull()) {
    dc.FillSolidRect(rect, background);
    return;
  }
  double focal = 0;
  if (type == 0x13) {
    const double limit = std::sqrt(kMaxFocalSquared);
    focal = std::clamp(g->GetFocalPoint(), -limit, limit);
  }
  CColor c;
  for (int i = rect.top; i < rect.bottom; ++i) {
    for (int j = rect.left; j < rect.right; ++j) {
      const CDoublePoint q = inverse.TransformPoint(CDoublePoint(j * 20.0, i * 20.0));
      double position;
      if (type == 0x13) position = FocalPosition(q.x / 16384, q.y / 16384, focal);
      else if (type == 0x12) position = q.Length() / 16384;
      else position = (q.x + 16384) / 32768;
      g->GetColorAt(c, position, noSwf8);
      if (transform) transform->Apply(c);
      dc.SetPixel(j, i, Compose(c, background));
    }
  }
}

void CFillBitmap::PaintToDC(CCanvas& dc, const CRect& rect, const CMatrix3& view, const CColorTransform* transform,
                            COLORREF background) const {
  CMatrix3 fill;
  const BYTE type = GetSwfMatrix(fill, false);
  CMatrix3 inverse;
  CSmartHandle<CBitsJPEG> bits = GetBits();
  // The source pixels stand for the encoded lossless image, which the image
  // encoder makes from them.
  CSmartHandle<CBitsObj> pixels = bits.IsNull() ? CSmartHandle<CBitsObj>() : bits->GetBits();
  const LONG w = pixels.IsNull() ? 0 : pixels->GetWidth(), h = pixels.IsNull() ? 0 : pixels->GetHeight();
  if (!DeviceToFill(fill, view, inverse) || w <= 0 || h <= 0) {
    dc.FillSolidRect(rect, background);
    return;
  }
  const bool tiled = (type & 1) == 0;
  for (int i = rect.top; i < rect.bottom; ++i) {
    for (int j = rect.left; j < rect.right; ++j) {
      CDoublePoint q = inverse.TransformPoint(CDoublePoint(j * 20.0, i * 20.0));
      if (tiled) {
        q.x -= std::floor(q.x / w) * w;
        q.y -= std::floor(q.y / h) * h;
      }
      // Outside a clipped image the nearest edge pixel shows.
      const LONG x = std::clamp<LONG>(ClampRound(q.x), 0, w - 1), y = std::clamp<LONG>(ClampRound(q.y), 0, h - 1);
      const DWORD word = pixels->GetPixel(x, y);
      CColor c(BYTE(word >> 16), BYTE(word >> 8), BYTE(word), BYTE(word >> 24));
      if (transform) transform->Apply(c);
      dc.SetPixel(j, i, Compose(c, background));
    }
  }
}

void CGradient::DrawPreview(CCanvas& dc, const CRect& rect, int cellSize, bool noSwf8) const {
  const int w = std::abs(rect.right - rect.left), h = std::abs(rect.bottom - rect.top);
  if (w <= 0 || h <= 0) return;
  const int cell = cellSize != 0 ? cellSize : (std::min(w, h) + 3) / 4;
  const int stride = ((w * 3 + 3) / 4) * 4;
  std::vector<BYTE> dib(size_t(stride) * size_t(h), 0);
  double focal = IsRadial() ? m_focalPoint : 0;
  if (noSwf8 || GetStyleSwfVersion(nullptr) < 8) focal = 0;
  const double limit = std::sqrt(kMaxFocalSquared);
  focal = std::clamp(focal, -limit, limit);
  CColor c;
  for (int i = 0; i < h; ++i) {
    BYTE* row = dib.data() + size_t(i) * size_t(stride);
    for (int j = 0; j < w; ++j) {
      double m;
      if (IsRadial()) {
        const double tx = 2.0 * j / (0.8 * w) - 1 - 0.2 - focal;
        const double ty = 2.0 * i / (0.8 * h) - 1 - 0.2;
        const double s = 1 - focal * focal;
        const double d = tx * tx + s * ty * ty;
        m = (std::sqrt(d) + focal * tx) / s;
        if (m < 0) m = (focal * tx - std::sqrt(d)) / s;
      } else {
        m = j / (0.8 * w) - 0.1;
      }
      GetColorAt(c, m, noSwf8);
      BYTE r = c.GetRed(), g = c.GetGreen(), b = c.GetBlue();
      const int a = c.GetAlpha();
      if (a != 255 && cell > 0) {
        const int cj = j % cell, ci = i % cell;
        const double back = (cj == ci || cj + ci == cell) ? 192 : 255;
        auto over = [a, back](int channel) {
          return BYTE(std::min(255.0, (1 - a / 255.0) * back + (a / 255.0) * channel + 0.5));
        };
        r = over(r);
        g = over(g);
        b = over(b);
      }
      row[j * 3] = b;
      row[j * 3 + 1] = g;
      row[j * 3 + 2] = r;
    }
  }
  const int rop = dc.SetROP2(R2_MASKNOTPEN);
  dc.StretchDIBits(rect, w, h, dib.data(), 24);
  dc.SetROP2(rop);
}
