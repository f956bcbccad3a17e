// Fill painting: gradient fills (linear, radial, focal; every spread mode;
// linear-RGB) and bitmap fills (clipped and tiled, smoothed or not) painted
// on a canvas match images computed here from the painting formulas, within
// 2 per channel, with alpha composed over the background; the gradient
// swatch; gradient and bitmap fills of a shape drawn inside its outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "platform/canvas.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "support/artifacts.h"

namespace {

struct Stop {
  BYTE ratio;
  CColor color;
};

// The ramp, from the formula: ratio scale, spread, linear-RGB tables.
CColor Ramp(const std::vector<Stop>& stops, int spread, int interpolation, double t) {
  int r = int(std::floor(t * 256 + 0.5));
  if (r < 0 || r > 256) {
    if (spread != 0) {
      const int hi = r >> 8, lo = r & 255;
      if (spread == 1 && (hi & 1)) r = lo == 0 ? 256 : 256 - lo;
      else if (spread == 1) r = lo;
      else r = lo == 0 ? 256 : lo;
    } else {
      r = std::clamp(r, 0, 256);
    }
  }
  const double p = r * 255.0 / 256;
  if (stops.front().ratio >= p) return stops.front().color;
  if (stops.back().ratio <= p) return stops.back().color;
  size_t i = 1;
  while (stops[i].ratio <= p) ++i;
  const double u = (p - stops[i - 1].ratio) / (stops[i].ratio - stops[i - 1].ratio);
  const CColor& a = stops[i - 1].color;
  const CColor& b = stops[i].color;
  auto lin = [u](int x, int y) { return BYTE(std::min(255.0, (1 - u) * x + u * y + 0.5)); };
  auto expand = [](int c) { return std::floor(std::pow(c / 255.0, 2.2) * 255 + 0.5); };
  auto compress = [](double c) { return BYTE(std::floor(std::pow(c / 255.0, 1 / 2.2) * 255 + 0.5)); };
  auto gamma = [&](int x, int y) { return compress(std::floor(std::min(255.0, (1 - u) * expand(x) + u * expand(y)))); };
  const BYTE alpha = lin(a.GetAlpha(), b.GetAlpha());
  if (interpolation == 1)
    return CColor(gamma(a.GetRed(), b.GetRed()), gamma(a.GetGreen(), b.GetGreen()), gamma(a.GetBlue(), b.GetBlue()),
                  alpha);
  return CColor(lin(a.GetRed(), b.GetRed()), lin(a.GetGreen(), b.GetGreen()), lin(a.GetBlue(), b.GetBlue()), alpha);
}

// Composition over the background: each channel weighed by alpha.
COLORREF Over(const CColor& c, COLORREF bg) {
  const double k = c.GetAlpha() / 255.0;
  auto mix = [k](int b, int f) { return int(std::lround((1 - k) * b + k * f)); };
  return RGB(mix(GetRValue(bg), c.GetRed()), mix(GetGValue(bg), c.GetGreen()), mix(GetBValue(bg), c.GetBlue()));
}

bool Near(COLORREF a, COLORREF b, int tolerance = 2) {
  return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance &&
         std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance &&
         std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

// Every pixel of the canvas against the reference; the first few misses.
void ExpectImage(const CCanvas& dc, const CRect& r, const std::function<COLORREF(int, int)>& want) {
  int misses = 0;
  for (int i = r.top; i < r.bottom; ++i)
    for (int j = r.left; j < r.right; ++j) {
      const COLORREF got = dc.GetPixel(j, i), expected = want(j, i);
      if (!Near(got, expected) && ++misses <= 3)
        ADD_FAILURE() << "pixel " << j << "," << i << ": got " << std::hex << got << " want " << expected;
    }
}

const COLORREF kBackground = RGB(255, 255, 255);

}  // namespace

TEST(FillPainting, GradientsMatchTheirFormulas) {
  const std::vector<Stop> stops = {{0, CColor(255, 0, 0, 255)}, {128, CColor(0, 128, 255, 128)},
                                   {255, CColor(0, 200, 0, 255)}};
  struct Case {
    const char* name;
    bool radial;
    double focal;
    int spread, interpolation;
  };
  const std::vector<Case> cases = {
      {"linear pad", false, 0, 0, 0},    {"linear reflect", false, 0, 1, 0}, {"linear repeat", false, 0, 2, 0},
      {"linear rgb", false, 0, 0, 1},    {"radial pad", true, 0, 0, 0},      {"radial reflect", true, 0, 1, 1},
      {"radial repeat", true, 0, 2, 0},  {"focal", true, 0.6, 0, 0},         {"focal repeat", true, -0.4, 2, 1},
  };
  // The gradient square shrunk to 12 pixels across and moved into the canvas.
  const CMatrix3 fillMatrix(240.0 / 32768, 0, 0, 0, 240.0 / 32768, 0, 400, 300, 1);
  const CMatrix3 view(1.5, 0, 0, 0, 1.5, 0, 0, 0, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CColor colors[3];
    BYTE ratios[3];
    for (int i = 0; i < 3; ++i) colors[i] = stops[size_t(i)].color, ratios[i] = stops[size_t(i)].ratio;
    CFillGrad fill(nullptr, c.radial, colors, ratios, 3, fillMatrix);
    CSmartHandle<CGradient> g = fill.GetGradient();
    g->SetSpreadMode(c.spread);
    g->SetInterpolationMode(c.interpolation);
    g->SetFocalPoint(c.focal);
    CCanvas dc(48, 40);
    const CRect area(0, 0, 48, 40);
    fill.PaintToDC(dc, area, view, nullptr, kBackground);
    kovrin::test::WriteArtifact(".png", dc.EncodePng(), std::string("FillPainting.") + c.name);

    CMatrix3 swf;
    const BYTE type = fill.GetSwfMatrix(8, swf);
    const CMatrix3 inverse = swf.Multiply(view).GetInverse();
    ExpectImage(dc, area, [&](int j, int i) {
      const CDoublePoint q = inverse.TransformPoint(CDoublePoint(j * 20.0, i * 20.0));
      double t;
      if (!c.radial) {
        t = (q.x + 16384) / 32768;
      } else if (type == 0x13) {
        const double f = c.focal, x = q.x / 16384 - f, y = q.y / 16384, s = 1 - f * f;
        t = (std::sqrt(x * x + s * y * y) + f * x) / s;
      } else {
        t = std::hypot(q.x, q.y) / 16384;
      }
      return Over(Ramp(stops, c.spread, c.interpolation, t), kBackground);
    });
  }
}

TEST(FillPainting, TransformsAndDegenerateViews) {
  const CColor colors[2] = {CColor(0, 0, 0, 255), CColor(255, 255, 255, 255)};
  const BYTE ratios[2] = {0, 255};
  CFillGrad fill(nullptr, false, colors, ratios, 2, CMatrix3());
  CCanvas dc(10, 10, RGB(1, 2, 3));
  // A view of scale 0 leaves only the background.
  fill.PaintToDC(dc, CRect(0, 0, 10, 10), CMatrix3(0, 0, 0, 0, 0, 0, 0, 0, 1), nullptr, RGB(9, 8, 7));
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(9, 8, 7));
  // -16384 twips paints the start, 16384 the end.
  const CMatrix3 shift(1, 0, 0, 0, 1, 0, 16384, 0, 1);
  fill.PaintToDC(dc, CRect(0, 0, 1, 1), shift, nullptr, kBackground);
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
  const CMatrix3 back(1, 0, 0, 0, 1, 0, -16384, 0, 1);
  fill.PaintToDC(dc, CRect(0, 0, 1, 1), back, nullptr, kBackground);
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
  // The colour transform applies before the composition.
  CColorTransform red(256, 0, 0, 0, 0, 255, 0, 0);
  fill.PaintToDC(dc, CRect(0, 0, 1, 1), shift, &red, kBackground);
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
}

TEST(FillPainting, BitmapsMatchTheirFormulas) {
  // 3 x 2 pixels, one of them half transparent.
  const DWORD raster[6] = {0xFFFF0000, 0xFF00FF00, 0x800000FF, 0xFF000000, 0xFFFFFFFF, 0xFF808080};
  for (bool tiled : {false, true}) {
    for (bool smooth : {false, true}) {
      SCOPED_TRACE(std::string(tiled ? "tiled" : "clipped") + (smooth ? " smoothed" : ""));
      CSmartHandle<CBitsJPEG> bits;
      bits.SetPointer(new CBitsJPEG(nullptr));
      CSmartHandle<CBitsObj> pixels;
      pixels.SetPointer(new CBitsObj);
      pixels->SetPixelData(raster, 3, 2);
      bits->SetBits(pixels);
      // Each bitmap pixel 4 device pixels across, rotated a little.
      CMatrix3 m;
      m.SetAffine(300, 200, 4, 4, 10, 90);
      CFillBitmap fill(nullptr, tiled, bits, m);
      fill.SetSmoothing(smooth ? 1 : 0);
      CCanvas dc(40, 30);
      const CRect area(0, 0, 40, 30);
      fill.PaintToDC(dc, area, CMatrix3(), nullptr, kBackground);
      kovrin::test::WriteArtifact(".png", dc.EncodePng());
      CMatrix3 swf;
      const BYTE type = fill.GetSwfMatrix(swf, false);
      EXPECT_EQ(type & 1, tiled ? 0 : 1);
      const CMatrix3 inverse = swf.GetInverse();
      ExpectImage(dc, area, [&](int j, int i) {
        CDoublePoint q = inverse.TransformPoint(CDoublePoint(j * 20.0, i * 20.0));
        if (tiled) {
          q.x -= std::floor(q.x / 3) * 3;
          q.y -= std::floor(q.y / 2) * 2;
        }
        const int x = std::clamp(int(std::floor(q.x + 0.5)), 0, 2), y = std::clamp(int(std::floor(q.y + 0.5)), 0, 1);
        const DWORD w = raster[y * 3 + x];
        return Over(CColor(BYTE(w >> 16), BYTE(w >> 8), BYTE(w), BYTE(w >> 24)), kBackground);
      });
    }
  }
  // No pixels: the background.
  CFillBitmap empty(nullptr, true);
  CCanvas dc(4, 4, RGB(0, 0, 0));
  empty.PaintToDC(dc, CRect(0, 0, 4, 4), CMatrix3(), nullptr, RGB(10, 20, 30));
  EXPECT_EQ(dc.GetPixel(2, 2), RGB(10, 20, 30));
}

TEST(FillPainting, GradientSwatch) {
  CGradient g(false);
  g.AddColorStop(CColor(0, 0, 255, 255), 0, true);
  g.AddColorStop(CColor(255, 0, 0, 0), 255, true);
  CCanvas dc(40, 10);
  g.DrawPreview(dc, CRect(0, 0, 40, 10), 0, false);
  kovrin::test::WriteArtifact(".png", dc.EncodePng());
  // Column 0 is before the ramp (opaque blue); the right end shows the
  // checker cells of 3 pixels ((10 + 3) / 4) through a transparent red.
  EXPECT_EQ(dc.GetPixel(0, 5), RGB(0, 0, 255));
  // Bottom-up rows: screen row 9 is DIB row 0. Grey where the column and
  // row agree in the cell, or add up to the cell, white elsewhere.
  EXPECT_EQ(dc.GetPixel(39, 9), RGB(192, 192, 192));  // 39 mod 3 == 0 mod 3
  EXPECT_EQ(dc.GetPixel(38, 9), RGB(255, 255, 255));  // 2 against 0
  EXPECT_EQ(dc.GetPixel(38, 8), RGB(192, 192, 192));  // 2 + 1 == 3
}

TEST(FillPainting, ShapeFillsArePaintedInsideTheOutline) {
  CShapeCore core;
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  const CColor colors[2] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
  const BYTE ratios[2] = {0, 255};
  part->GetFillStyles().AddLinearGradientFill(nullptr, colors, ratios, 2,
                                              CMatrix3(400.0 / 32768, 0, 0, 0, 400.0 / 32768, 0, 200, 200, 1));
  part->AddRectangle(0, 0, 400, 400, 0, 1, 0);
  CCanvas dc(30, 30, RGB(0, 255, 0));
  core.DrawWithGdi(dc, CMatrix3(), nullptr, RGB(0, 255, 0));
  kovrin::test::WriteArtifact(".png", dc.EncodePng());
  // Inside: red on the left, blue on the right; outside: untouched.
  EXPECT_TRUE(Near(dc.GetPixel(1, 10), RGB(255, 0, 0), 40));
  EXPECT_TRUE(Near(dc.GetPixel(18, 10), RGB(0, 0, 255), 40));
  EXPECT_EQ(dc.GetPixel(25, 25), RGB(0, 255, 0));
}
