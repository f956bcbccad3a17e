#include "base/values/color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/values/scalar.h"

void CColorToHSV(double red, double green, double blue, double& hue, double& saturation, double& value) {
  red /= 255.0;
  green /= 255.0;
  blue /= 255.0;
  const double top = std::max({red, green, blue});
  const double bottom = std::min({red, green, blue});
  value = top;
  const double delta = top - bottom;
  if (delta <= 0) {
    saturation = 0;
    hue = 0;
    return;
  }
  saturation = delta / top;
  if (top <= red) hue = 60.0 * ((green - blue) / delta);
  else if (top <= green) hue = 60.0 * ((blue - red) / delta + 2.0);
  else if (top <= blue) hue = 60.0 * ((red - green) / delta + 4.0);
  else hue = 0;
  while (hue < 0) hue += 360.0;
  while (hue >= 360.0) hue -= 360.0;
}

void HSVToRGB(double hue, double saturation, double value, double& red, double& green, double& blue) {
  if (saturation == 0) {
    red = green = blue = value * 255.0;
    return;
  }
  if (!std::isfinite(hue)) hue = 0;
  hue = std::fmod(hue, 360.0);
  if (hue < 0) hue += 360.0;
  if (hue >= 360.0) hue -= 360.0;
  hue /= 60.0;
  const int sector = int(hue);
  const double f = hue - sector;
  const double p = value * (1 - saturation);
  const double q = value * (1 - saturation * f);
  const double t = value * (1 - saturation * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = value; g = t; b = p; break;
    case 1: r = q; g = value; b = p; break;
    case 2: r = p; g = value; b = t; break;
    case 3: r = p; g = q; b = value; break;
    case 4: r = t; g = p; b = value; break;
    case 5: r = value; g = p; b = q; break;
    default: break;
  }
  red = r * 255.0;
  green = g * 255.0;
  blue = b * 255.0;
}

namespace {
BYTE ToChannel(double v) { return BYTE(std::clamp(ClampRound(v), 0, 255)); }
}  // namespace

CColor::CColor(BYTE red, BYTE green, BYTE blue, BYTE alpha) : m_blue(blue), m_green(green), m_red(red), m_alpha(alpha) {
  m_value = 0;
  UpdateHSV();
}

CColor::CColor(COLORREF ref, BYTE alpha)
    : m_blue(GetBValue(ref)), m_green(GetGValue(ref)), m_red(GetRValue(ref)), m_alpha(alpha) {
  m_value = 0;
  UpdateHSV();
}

bool CColor::IsEqual(const CColor& o) const {
  return m_blue == o.m_blue && m_green == o.m_green && m_red == o.m_red && m_alpha == o.m_alpha && m_hue == o.m_hue &&
         m_saturation == o.m_saturation && m_value == o.m_value;
}

DWORD CColor::GetARGB() const {
  return DWORD(m_blue) | (DWORD(m_green) << 8) | (DWORD(m_red) << 16) | (DWORD(m_alpha) << 24);
}

void CColor::SetARGB(DWORD argb) {
  SetRGBA(BYTE(argb >> 16), BYTE(argb >> 8), BYTE(argb), BYTE(argb >> 24));
}

void CColor::SetRGB(BYTE red, BYTE green, BYTE blue) {
  if (red == m_red && green == m_green && blue == m_blue) return;
  m_red = red;
  m_green = green;
  m_blue = blue;
  UpdateHSV();
}

void CColor::SetRGBA(BYTE red, BYTE green, BYTE blue, BYTE alpha) {
  SetRGB(red, green, blue);
  m_alpha = alpha;
}

void CColor::SetCOLORREFAlpha(COLORREF ref, BYTE alpha) {
  SetCOLORREF(ref);
  m_alpha = alpha;
}

void CColor::SetFromBGRA(const BYTE bgra[4]) {
  m_alpha = bgra[3];
  if (bgra[0] == m_blue && bgra[1] == m_green && bgra[2] == m_red) return;
  m_blue = bgra[0];
  m_green = bgra[1];
  m_red = bgra[2];
  UpdateHSV();
}

void CColor::SetHSV(double hue, double saturation, double value) {
  if (hue == m_hue && saturation == m_saturation && value == m_value) return;
  m_hue = hue;
  m_saturation = saturation;
  m_value = value;
  UpdateRGB();
}

void CColor::UpdateHSV() {
  if (IsUndefined()) return;
  CColorToHSV(m_red, m_green, m_blue, m_hue, m_saturation, m_value);
}

void CColor::UpdateRGB() {
  double r, g, b;
  HSVToRGB(m_hue, m_saturation, m_value, r, g, b);
  m_red = ToChannel(r);
  m_green = ToChannel(g);
  m_blue = ToChannel(b);
}

CString CColor::GetText() const {
  char text[16];
  std::snprintf(text, sizeof text, "%8.8X", unsigned(GetARGB()));
  return CString(text);
}

// ---- CColorTransform ------------------------------------------------------------

CColorTransform::CColorTransform(LONG am, LONG rm, LONG gm, LONG bm, LONG aa, LONG ra, LONG ga, LONG ba) {
  Set(am, rm, gm, bm, aa, ra, ga, ba);
}

void CColorTransform::Set(LONG am, LONG rm, LONG gm, LONG bm, LONG aa, LONG ra, LONG ga, LONG ba) {
  m_terms[kAlpha][0] = am;
  m_terms[kRed][0] = rm;
  m_terms[kGreen][0] = gm;
  m_terms[kBlue][0] = bm;
  m_terms[kAlpha][1] = aa;
  m_terms[kRed][1] = ra;
  m_terms[kGreen][1] = ga;
  m_terms[kBlue][1] = ba;
}

void CColorTransform::SetIdentity() { Set(256, 256, 256, 256, 0, 0, 0, 0); }
void CColorTransform::SetZero() { Set(0, 0, 0, 0, 0, 0, 0, 0); }

void CColorTransform::SetSolidColor(const CColor& c) {
  Set(ClampRound(c.GetAlpha() * 256.0 / 255.0), 0, 0, 0, 0, c.GetRed(), c.GetGreen(), c.GetBlue());
}

namespace {
// (v * mult + 128) / 256 with division truncating toward zero, in 64 bits.
LONGLONG ScaleTerm(LONGLONG v, LONGLONG mult) { return (v * mult + 128) / 256; }
}  // namespace

void CColorTransform::Apply(CColor& color) const {
  BYTE* channels[4] = {&color.m_alpha, &color.m_red, &color.m_green, &color.m_blue};
  bool changed = false;
  for (int c = 0; c < 4; ++c) {
    const LONGLONG v = m_terms[c][1] + ScaleTerm(*channels[c], m_terms[c][0]);
    const BYTE out = BYTE(std::clamp<LONGLONG>(v, 0, 255));
    if (c != kAlpha && out != *channels[c]) changed = true;
    *channels[c] = out;
  }
  if (changed) color.UpdateHSV();
}

void CColorTransform::Concat(const CColorTransform& o) {
  for (int c = 0; c < 4; ++c) {
    const LONGLONG mult = ScaleTerm(m_terms[c][0], o.m_terms[c][0]);
    const LONGLONG add = ScaleTerm(m_terms[c][1], o.m_terms[c][0]) + o.m_terms[c][1];
    m_terms[c][0] = LONG(mult);
    m_terms[c][1] = LONG(add);
  }
}

CColorTransform CColorTransform::Combine(const CColorTransform& first, const CColorTransform& second) {
  CColorTransform r(first);
  r.Concat(second);
  return r;
}

bool CColorTransform::IsIdentity() const {
  for (int c = 0; c < 4; ++c)
    if (m_terms[c][0] != 256 || m_terms[c][1] != 0) return false;
  return true;
}

bool CColorTransform::IsEqual(const CColorTransform& o) const {
  for (int c = 0; c < 4; ++c)
    if (m_terms[c][0] != o.m_terms[c][0] || m_terms[c][1] != o.m_terms[c][1]) return false;
  return true;
}
