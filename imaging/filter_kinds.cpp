/*
 * Gives each kind of filter its archive form, comparison, SWF record and interpolation between two
 * keyed states. The classes form a chain, and for the archive, comparison and interpolation each
 * level first calls its base and then handles its own fields, so a stored filter is a run of
 * levels, each with its own version byte. SWF records order their fields differently, so a kind's
 * WriteSwf calls CFilter's and then writes the whole record itself. Numbers with limits are
 * clamped after loading and after interpolating, which keeps NaN out of the records.
 */
#include "imaging/filter_kinds.h"

#include <algorithm>
#include <cstring>

#include "base/content/object_stream.h"
#include "base/values/scalar.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

// The base named here has to be the class whose Serialize the kind calls first. With
// VERSIONABLE_SCHEMA, as in MFC, objects stored under an older schema number still reach
// Serialize, where the version byte of each level decides which fields are read.
IMPLEMENT_SERIAL(CBlurFilter, CFilter, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CGlowFilter, CBlurFilter, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CDropShadowFilter, CGlowFilter, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CBevelFilter, CDropShadowFilter, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CGradientFilter, CBlurFilter, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CGradientGlowFilter, CGradientFilter, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CGradientBevelFilter, CGradientFilter, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CColorMatrixFilter, CFilter, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CConvolutionFilter, CFilter, VERSIONABLE_SCHEMA | 2)

namespace {

// The largest the SWF record's one-byte count can say.
constexpr size_t kMaxSwfCount = 255;

// Signed 16.16 fixed point: 4.5 becomes 294912 (0x00048000), and -1.5 becomes -98304, written as
// 0xFFFE8000.
void WriteFixed(CSwf& writer, double v) { writer.WriteU32(DWORD(ClampRound(v * 65536.0))); }

// FIXED8 of a percentage, through single precision.
void WriteStrength(CSwf& writer, float percent) {
  // 100 percent is 1.0, or 256 in 8.8 fixed point; 150 percent gives 384 (0x0180). The mask below
  // keeps the low 16 bits, so a negative strength is written in two's complement.
  const float v = percent * 256.0f / 100.0f;
  writer.WriteU16(DWORD(RoundFloatToInt(v)) & 0xFFFF);
}

// The filters keep degrees but the record wants radians in 16.16: 45 degrees is about 0.7854,
// written as 51472.
void WriteAngle(CSwf& writer, double degrees) { writer.WriteU32(DWORD(ClampRound(degrees * kRadiansPerDegree * 65536.0))); }

// The flag bits that end the glow, shadow, bevel and gradient records.
void WriteFlags(CSwf& writer, bool inner, bool knockout, bool hideObject, const bool* onTop, WORD passes) {
  // Both forms fill exactly one byte. With onTop, its bit is taken from the pass count, which
  // leaves four bits and a maximum of 15 instead of 31. The count is capped, not masked, because
  // 16 passes cut to four bits would become 0. The third bit says that the object is shown, hence
  // the reversed test. One pass with all flags off gives 0x21.
  writer.WriteBits(inner ? 1 : 0, 1, false);
  writer.WriteBits(knockout ? 1 : 0, 1, false);
  writer.WriteBits(hideObject ? 0 : 1, 1, false);
  if (onTop) {
    writer.WriteBits(*onTop ? 1 : 0, 1, false);
    writer.WriteBits(std::min<WORD>(passes, 15), 4, false);
  } else {
    writer.WriteBits(std::min<WORD>(passes, 31), 5, false);
  }
  writer.FlushBits();
}

// Clamped into [lo, hi]; NaN from a damaged file becomes 0 rather than
// reaching the record.
template <class T>
T ClampFinite(T v, T lo, T hi) {
  // Only NaN differs from itself. std::clamp would hand it back unchanged, as both of its
  // comparisons are false; infinities are cut to the nearer limit.
  return v == v ? std::clamp(v, lo, hi) : T(0);
}

// The version byte of a kind that adds no fields to its base.
void SerializeVersionOnly(CArchive& ar, BYTE schema) {
  // The byte has to be read even though no field depends on it, or whatever follows in the archive
  // would be read one byte early.
  if (ar.IsStoring())
    ar << schema;
  else
    ReadSchemaVersion(ar, schema);
}

// Callers test the result against 0, so any other value counts as true. Where a flag came with a
// later version, they test the version first with &&, so that no byte is taken from older data.
BYTE ReadByteFlag(CArchive& ar) {
  BYTE b = 0;
  ar >> b;
  return b;
}

// A colour's red, green and blue by the colour rule, its alpha as a number.
void InterpolateColor(CColor& out, const CColor& a, const CColor& b, const SFilterEasing& e) {
  // A COLORREF has no alpha, which is why alpha is interpolated apart. The clamp keeps a result
  // outside 0 to 255 from wrapping in the cast: 260 would become 4.
  out.SetCOLORREF(EaseLerpColor(a.GetCOLORREF(), b.GetCOLORREF(), e));
  out.SetAlpha(BYTE(std::clamp(EaseLerpInt(a.GetAlpha(), b.GetAlpha(), e), 0, 255)));
}

// Compares the four channel bytes only; the hue, saturation and value a colour also holds do not
// count.
bool SameRgba(const CColor& a, const CColor& b) {
  return a.GetRed() == b.GetRed() && a.GetGreen() == b.GetGreen() && a.GetBlue() == b.GetBlue() &&
         a.GetAlpha() == b.GetAlpha();
}

// A colour word (0xAARRGGBB) as 0x00BBGGRR and back.
DWORD WordToColorRef(DWORD w) { return ((w >> 16) & 0xFF) | (w & 0xFF00) | ((w & 0xFF) << 16); }
// 0xFF112233 goes to 0x00332211 and, with alpha 0xFF passed in, back to 0xFF112233. The alpha must
// be given because the first conversion drops it.
DWORD ColorRefToWord(DWORD ref, BYTE alpha) {
  return DWORD(alpha) << 24 | (ref & 0xFF) << 16 | (ref & 0xFF00) | ((ref >> 16) & 0xFF);
}

// The kind of `to` at this class level, or `from` when it has another.
template <class T>
const T* Partner(const T* from, const CFilter* to) {
  // Never null for a non-null `from`, so callers need not test it. Going from a glow to a plain
  // blur, the blur level finds its partner and moves, while the glow level gets `from` for both
  // ends and so has no other state to move towards. A null `to` also gives `from`.
  const T* t = dynamic_cast<const T*>(to);
  return t ? t : from;
}

}  // namespace

// ---------------------------------------------------------------------------
// Blur

CBlurFilter::CBlurFilter(BYTE kind, bool zeroed) : CFilter(kind) {
  // Without `zeroed` the fields keep the defaults of their declarations.
  if (zeroed) {
    m_blurX = m_blurY = 0;
    m_passes = 0;
  }
}

void CBlurFilter::Serialize(CArchive& ar) {
  CFilter::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kSchema << m_blurX << m_blurY << m_passes;
    return;
  }
  ReadSchemaVersion(ar, kSchema);
  ar >> m_blurX >> m_blurY >> m_passes;
  // Stored numbers are taken as they come and brought into range here, before anything else uses
  // them.
  Normalize();
}

bool CBlurFilter::IsEqual(const CFilter* other) const {
  const auto* o = dynamic_cast<const CBlurFilter*>(other);
  if (!o || !CFilter::IsEqual(other)) return false;
  if (o == this) return true;
  // Both filters are normalized in place, const or not, so a comparison can change the fields of
  // either one. Passes of 40 and 31 thus compare equal, and a NaN blur becomes 0 instead of
  // differing from itself.
  const_cast<CBlurFilter*>(this)->Normalize();
  const_cast<CBlurFilter*>(o)->Normalize();
  return m_blurX == o->m_blurX && m_blurY == o->m_blurY && m_passes == o->m_passes;
}

// Kept apart from WriteSwf because the derived kinds need the two blur sizes in the middle of
// their records, without the pass byte that ends a plain blur.
void CBlurFilter::WriteBlur(CSwf& writer) const {
  WriteFixed(writer, m_blurX);
  WriteFixed(writer, m_blurY);
}

void CBlurFilter::WriteSwf(CSwf& writer) const {
  CFilter::WriteSwf(writer);
  WriteBlur(writer);
  // Five bits of passes and three zero bits make up one byte: 3 passes give 0x18.
  writer.WriteBits(std::min<WORD>(m_passes, 31), 5, false);
  writer.WriteBits(0, 3, false);
  writer.FlushBits();
}

void CBlurFilter::Normalize() {
  m_blurX = ClampFinite(m_blurX, kMinFixed, kMaxFixed);
  m_blurY = ClampFinite(m_blurY, kMinFixed, kMaxFixed);
  // Passes are unsigned, so only the upper end needs a check; 31 is the most that five bits hold.
  if (m_passes > 31) m_passes = 31;
}

void CBlurFilter::Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) {
  CFilter::Interpolate(from, to, e);
  const auto* f = dynamic_cast<const CBlurFilter*>(from);
  // When `from` is not of this level, the fields keep what they had.
  if (!f) return;
  const CBlurFilter* t = Partner(f, to);
  m_blurX = EaseInterpolate(f->m_blurX, t->m_blurX, e);
  m_blurY = EaseInterpolate(f->m_blurY, t->m_blurY, e);
  // Clamped before the cast: -1 would turn into 65535, which Normalize would then cut to 31 passes
  // instead of 0.
  m_passes = WORD(std::clamp(EaseLerpInt(f->m_passes, t->m_passes, e), 0, 0xFFFF));
  // The qualified call applies this level's limits only. A derived Interpolate sets its own fields
  // after this returns and normalizes them itself.
  CBlurFilter::Normalize();
}

// ---------------------------------------------------------------------------
// Glow

CGlowFilter::CGlowFilter(BYTE kind, bool zeroed) : CBlurFilter(kind, zeroed), m_color(0, 0, 0, zeroed ? 0 : 255) {
  // The colour is black either way: opaque by default, with alpha 0 when zeroed.
  if (zeroed) m_strength = 0;
}

void CGlowFilter::Serialize(CArchive& ar) {
  CBlurFilter::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kSchema;
    m_color.Serialize(ar);
    ar << m_strength << BYTE(m_inner) << BYTE(m_knockout) << BYTE(m_hideObject);
    return;
  }
  const BYTE version = ReadSchemaVersion(ar, kSchema);
  m_color.Serialize(ar);
  ar >> m_strength;
  m_inner = ReadByteFlag(ar) != 0;
  m_knockout = ReadByteFlag(ar) != 0;
  // Version 1 has no byte for this flag. Reading one anyway would take the next level's version
  // byte in a drop shadow or bevel.
  m_hideObject = version >= 2 && ReadByteFlag(ar) != 0;
  Normalize();
}

bool CGlowFilter::IsEqual(const CFilter* other) const {
  const auto* o = dynamic_cast<const CGlowFilter*>(other);
  if (!o || !CBlurFilter::IsEqual(other)) return false;
  return SameRgba(m_color, o->m_color) && m_strength == o->m_strength && m_inner == o->m_inner &&
         m_knockout == o->m_knockout && m_hideObject == o->m_hideObject;
}

void CGlowFilter::WriteSwf(CSwf& writer) const {
  // Not CBlurFilter::WriteSwf: the colour comes before the blur here, and the passes share the
  // last byte with the flags instead of having their own.
  CFilter::WriteSwf(writer);
  writer.WriteColor(m_color, true);
  WriteBlur(writer);
  WriteStrength(writer, m_strength);
  WriteFlags(writer, m_inner, m_knockout, m_hideObject, nullptr, m_passes);
}

void CGlowFilter::Normalize() {
  CBlurFilter::Normalize();
  // The glow's only number with limits of its own; the flags and the colour bytes have no invalid
  // values.
  m_strength = ClampFinite(m_strength, kMinStrength, kMaxStrength);
}

void CGlowFilter::Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) {
  CBlurFilter::Interpolate(from, to, e);
  const auto* f = dynamic_cast<const CGlowFilter*>(from);
  if (!f) return;
  const CGlowFilter* t = Partner(f, to);
  InterpolateColor(m_color, f->m_color, t->m_color, e);
  m_strength = float(EaseInterpolate(f->m_strength, t->m_strength, e));
  m_inner = EaseLerpBool(f->m_inner, t->m_inner, e);
  m_knockout = EaseLerpBool(f->m_knockout, t->m_knockout, e);
  m_hideObject = EaseLerpBool(f->m_hideObject, t->m_hideObject, e);
  CGlowFilter::Normalize();
}

// ---------------------------------------------------------------------------
// Drop shadow

CDropShadowFilter::CDropShadowFilter(BYTE kind, bool zeroed) : CGlowFilter(kind, zeroed) {
  // Both are set here because the glow level's constructor knows nothing of them; the rest was
  // zeroed further down the chain.
  if (zeroed) m_angle = m_distance = 0;
}

void CDropShadowFilter::Serialize(CArchive& ar) {
  CGlowFilter::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kSchema << m_angle << m_distance;
    return;
  }
  ReadSchemaVersion(ar, kSchema);
  ar >> m_angle >> m_distance;
  // Runs only after angle and distance are read, as they are the fields this level has to bring
  // into range.
  Normalize();
}

bool CDropShadowFilter::IsEqual(const CFilter* other) const {
  const auto* o = dynamic_cast<const CDropShadowFilter*>(other);
  return o && CGlowFilter::IsEqual(other) && m_angle == o->m_angle && m_distance == o->m_distance;
}

void CDropShadowFilter::WriteSwf(CSwf& writer) const {
  CFilter::WriteSwf(writer);
  writer.WriteColor(m_color, true);
  WriteBlur(writer);
  // Angle and distance come between the blur and the strength, though the strength belongs to the
  // glow level; calling CGlowFilter::WriteSwf would therefore give the wrong order.
  WriteAngle(writer, m_angle);
  WriteFixed(writer, m_distance);
  WriteStrength(writer, m_strength);
  WriteFlags(writer, m_inner, m_knockout, m_hideObject, nullptr, m_passes);
}

void CDropShadowFilter::Normalize() {
  CGlowFilter::Normalize();
  // An angle out of range is cut to the nearer limit, not wrapped round to an equal direction.
  m_angle = ClampFinite(m_angle, kMinAngle, kMaxAngle);
  m_distance = ClampFinite(m_distance, kMinFixed, kMaxFixed);
}

void CDropShadowFilter::Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) {
  CGlowFilter::Interpolate(from, to, e);
  const auto* f = dynamic_cast<const CDropShadowFilter*>(from);
  if (!f) return;
  const CDropShadowFilter* t = Partner(f, to);
  // Angles are not wrapped: 350 to 10 passes through 180.
  m_angle = EaseInterpolate(f->m_angle, t->m_angle, e);
  m_distance = EaseInterpolate(f->m_distance, t->m_distance, e);
  CDropShadowFilter::Normalize();
}

// ---------------------------------------------------------------------------
// Bevel

CBevelFilter::CBevelFilter(BYTE kind, bool zeroed)
    : CDropShadowFilter(kind, zeroed), m_highlight(zeroed ? 0 : 255, zeroed ? 0 : 255, zeroed ? 0 : 255, zeroed ? 0 : 255) {}

void CBevelFilter::Serialize(CArchive& ar) {
  CDropShadowFilter::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kSchema;
    m_highlight.Serialize(ar);
    ar << BYTE(m_onTop);
    return;
  }
  // No Normalize is needed after these two fields, since neither has limits; the numbers below
  // were handled by the shadow level.
  ReadSchemaVersion(ar, kSchema);
  m_highlight.Serialize(ar);
  m_onTop = ReadByteFlag(ar) != 0;
}

bool CBevelFilter::IsEqual(const CFilter* other) const {
  const auto* o = dynamic_cast<const CBevelFilter*>(other);
  return o && CDropShadowFilter::IsEqual(other) && SameRgba(m_highlight, o->m_highlight) && m_onTop == o->m_onTop;
}

void CBevelFilter::WriteSwf(CSwf& writer) const {
  CFilter::WriteSwf(writer);
  // Players take the first colour of a bevel record for the highlight (the
  // format's documents name the shadow first).
  writer.WriteColor(m_highlight, true);
  writer.WriteColor(m_color, true);
  WriteBlur(writer);
  WriteAngle(writer, m_angle);
  WriteFixed(writer, m_distance);
  WriteStrength(writer, m_strength);
  // Passing m_onTop selects the four-bit pass count, so a bevel with 20 passes is written with 15,
  // while the field itself keeps 20.
  WriteFlags(writer, m_inner, m_knockout, m_hideObject, &m_onTop, m_passes);
}

void CBevelFilter::Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) {
  CDropShadowFilter::Interpolate(from, to, e);
  const auto* f = dynamic_cast<const CBevelFilter*>(from);
  if (!f) return;
  const CBevelFilter* t = Partner(f, to);
  // The highlight moves by the same rule as the shadow colour, which the glow level has already
  // interpolated.
  InterpolateColor(m_highlight, f->m_highlight, t->m_highlight, e);
  m_onTop = EaseLerpBool(f->m_onTop, t->m_onTop, e);
  Normalize();
}

// ---------------------------------------------------------------------------
// Gradient glow and bevel

CGradientFilter::CGradientFilter(BYTE kind, bool zeroed) : CBlurFilter(kind, false) {
  // The blur level is built with `false` in both cases, so a zeroed gradient keeps the default
  // blur and passes. It has one fully transparent stop at ratio 0. Otherwise the gradient runs
  // from transparent white at 0 to opaque black at 255, as colour words hold alpha in the top
  // byte.
  if (zeroed) {
    m_colors = {0};
    m_ratios = {0};
    m_angle = m_distance = 0;
    m_strength = 0;
  } else {
    m_colors = {0x00FFFFFF, 0xFF000000};
    m_ratios = {0, 255};
  }
}

void CGradientFilter::Serialize(CArchive& ar) {
  CBlurFilter::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kSchema;
    // Colours and ratios each carry their own count, so the two lists can differ in length after
    // loading; WriteSwf and Interpolate allow for that.
    ar.WriteCount(m_colors.size());
    for (DWORD c : m_colors) ar << c;
    ar.WriteCount(m_ratios.size());
    for (BYTE r : m_ratios) ar << r;
    ar << m_angle << m_distance << m_strength << BYTE(m_inner) << BYTE(m_knockout) << BYTE(m_hideObject)
       << BYTE(m_onTop);
    return;
  }
  const BYTE version = ReadSchemaVersion(ar, kSchema);
  // ReadCountFor is given the stored size of one entry: 4 bytes for a colour word here, 1 byte for
  // a ratio below.
  m_colors.resize(size_t(ar.ReadCountFor(4)));
  for (DWORD& c : m_colors) ar >> c;
  m_ratios.resize(size_t(ar.ReadCountFor(1)));
  for (BYTE& r : m_ratios) ar >> r;
  ar >> m_angle >> m_distance >> m_strength;
  m_inner = ReadByteFlag(ar) != 0;
  m_knockout = ReadByteFlag(ar) != 0;
  // In version 1 the on-top byte follows knockout directly. Without the version test it would be
  // taken for this flag, and all that follows would shift by one byte.
  m_hideObject = version >= 2 && ReadByteFlag(ar) != 0;
  m_onTop = ReadByteFlag(ar) != 0;
  Normalize();
}

bool CGradientFilter::IsEqual(const CFilter* other) const {
  const auto* o = dynamic_cast<const CGradientFilter*>(other);
  if (!o || !CBlurFilter::IsEqual(other)) return false;
  return m_angle == o->m_angle && m_distance == o->m_distance && m_strength == o->m_strength &&
         m_inner == o->m_inner && m_knockout == o->m_knockout && m_hideObject == o->m_hideObject &&
         m_onTop == o->m_onTop && m_colors == o->m_colors && m_ratios == o->m_ratios;
}

void CGradientFilter::WriteSwf(CSwf& writer) const {
  CFilter::WriteSwf(writer);
  // The number of colours sets the length of both lists: 300 colours are cut to 255, and ratios
  // beyond the last written colour are left out.
  const size_t n = std::min(m_colors.size(), kMaxSwfCount);
  writer.WriteU8(DWORD(n));
  for (size_t i = 0; i < n; ++i) writer.WriteColor(m_colors[i], true);
  // One ratio per colour: a stored gradient short of ratios ends at 255.
  for (size_t i = 0; i < n; ++i) writer.WriteU8(i < m_ratios.size() ? m_ratios[i] : 255);
  WriteBlur(writer);
  WriteAngle(writer, m_angle);
  WriteFixed(writer, m_distance);
  WriteStrength(writer, m_strength);
  WriteFlags(writer, m_inner, m_knockout, m_hideObject, &m_onTop, m_passes);
}

void CGradientFilter::Normalize() {
  CBlurFilter::Normalize();
  // The limits are borrowed from the glow and shadow kinds, because this class derives from the
  // blur alone and has its own copies of these fields.
  m_strength = ClampFinite(m_strength, CGlowFilter::kMinStrength, CGlowFilter::kMaxStrength);
  m_angle = ClampFinite(m_angle, CDropShadowFilter::kMinAngle, CDropShadowFilter::kMaxAngle);
  m_distance = ClampFinite(m_distance, kMinFixed, kMaxFixed);
}

void CGradientFilter::Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) {
  CBlurFilter::Interpolate(from, to, e);
  const auto* f = dynamic_cast<const CGradientFilter*>(from);
  if (!f) return;
  const CGradientFilter* t = Partner(f, to);
  const size_t n = std::max(f->m_colors.size(), t->m_colors.size());
  // The filter being filled must be neither `from` nor `to`: these lines overwrite its lists
  // before the ends are read.
  m_colors.assign(n, 0);
  m_ratios.assign(n, 0);
  // Past its last stop an end repeats its last colour at ratio 255; an end
  // without stops follows the other.
  auto colorAt = [](const CGradientFilter* g, const CGradientFilter* other, size_t j) {
    const auto& c = g->m_colors.empty() ? other->m_colors : g->m_colors;
    return c.empty() ? DWORD(0) : c[std::min(j, c.size() - 1)];
  };
  auto ratioAt = [](const CGradientFilter* g, size_t j) { return j < g->m_ratios.size() ? g->m_ratios[j] : BYTE(255); };
  // Going from two stops with ratios 0 and 255 to three with 0, 128 and 255 gives three stops. The
  // second pairs ratio 255 with 128, and the third pairs the first gradient's last colour,
  // repeated at 255, with the other's third.
  for (size_t j = 0; j < n; ++j) {
    const DWORD a = colorAt(f, t, j), b = colorAt(t, f, j);
    // EaseLerpColor works on COLORREFs, so both words have red and blue swapped first; alpha, lost
    // in that, is interpolated from the top byte and put back below.
    const DWORD rgb = EaseLerpColor(WordToColorRef(a), WordToColorRef(b), e);
    const int alpha = std::clamp(EaseLerpInt(int(a >> 24), int(b >> 24), e), 0, 255);
    m_colors[j] = ColorRefToWord(rgb, BYTE(alpha));
    m_ratios[j] = BYTE(std::clamp(EaseLerpInt(ratioAt(f, j), ratioAt(t, j), e), 0, 255));
  }
  m_angle = EaseInterpolate(f->m_angle, t->m_angle, e);
  m_distance = EaseInterpolate(f->m_distance, t->m_distance, e);
  m_strength = float(EaseInterpolate(f->m_strength, t->m_strength, e));
  m_inner = EaseLerpBool(f->m_inner, t->m_inner, e);
  m_knockout = EaseLerpBool(f->m_knockout, t->m_knockout, e);
  m_hideObject = EaseLerpBool(f->m_hideObject, t->m_hideObject, e);
  m_onTop = EaseLerpBool(f->m_onTop, t->m_onTop, e);
  CGradientFilter::Normalize();
}

// This kind and the gradient bevel store the same fields as their base, followed by one version
// byte of their own.
void CGradientGlowFilter::Serialize(CArchive& ar) {
  CGradientFilter::Serialize(ar);
  SerializeVersionOnly(ar, kSchema);
}

void CGradientBevelFilter::Serialize(CArchive& ar) {
  CGradientFilter::Serialize(ar);
  SerializeVersionOnly(ar, kSchema);
}

// ---------------------------------------------------------------------------
// Colour matrix

CColorMatrixFilter::CColorMatrixFilter(BYTE kind, bool) : CFilter(kind) {
  // The matrix has four rows, one for each output channel, and five columns. With zeros elsewhere,
  // ones on the diagonal are the identity, which leaves colours as they are. The unnamed flag is
  // ignored, so a zeroed filter starts from the same matrix.
  for (int k = 0; k < 4; ++k) m_matrix[k][k] = 1;
}

void CColorMatrixFilter::Serialize(CArchive& ar) {
  CFilter::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kSchema;
    // The archive goes column by column, while the SWF record goes row by row: m_matrix[0][1] is
    // the fifth value here but the second one there. The loops for storing and loading must keep
    // the same order.
    for (int col = 0; col < 5; ++col)
      for (int row = 0; row < 4; ++row) ar << m_matrix[row][col];
    for (bool b : m_rowExpanded) ar << BYTE(b);
    return;
  }
  const BYTE version = ReadSchemaVersion(ar, kSchema);
  for (int col = 0; col < 5; ++col)
    for (int row = 0; row < 4; ++row) ar >> m_matrix[row][col];
  // Version 1 ends after the matrix; its flags become false and no byte is read.
  for (bool& b : m_rowExpanded) b = version >= 2 && ReadByteFlag(ar) != 0;
}

bool CColorMatrixFilter::IsEqual(const CFilter* other) const {
  const auto* o = dynamic_cast<const CColorMatrixFilter*>(other);
  if (!o || !CFilter::IsEqual(other)) return false;
  // Only the matrix values count. The expanded flags are not compared, and they are not part of
  // the SWF record either. A NaN entry makes a filter unequal even to itself.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 5; ++col)
      if (m_matrix[row][col] != o->m_matrix[row][col]) return false;
  return true;
}

void CColorMatrixFilter::WriteSwf(CSwf& writer) const {
  CFilter::WriteSwf(writer);
  // Twenty floats, the five of each row together.
  for (const auto& row : m_matrix)
    for (float v : row) writer.WriteFloat(v);
}

void CColorMatrixFilter::Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) {
  CFilter::Interpolate(from, to, e);
  const auto* f = dynamic_cast<const CColorMatrixFilter*>(from);
  if (!f) return;
  const CColorMatrixFilter* t = Partner(f, to);
  // Nothing is normalized afterwards, as this kind sets no limits on its entries.
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 5; ++col)
      m_matrix[row][col] = float(EaseInterpolate(f->m_matrix[row][col], t->m_matrix[row][col], e));
    m_rowExpanded[row] = EaseLerpBool(f->m_rowExpanded[row], t->m_rowExpanded[row], e);
  }
}

// ---------------------------------------------------------------------------
// Convolution

CConvolutionFilter::CConvolutionFilter(BYTE kind, bool) : CFilter(kind), m_defaultColor(0, 0, 0, 0) {}

void CConvolutionFilter::Serialize(CArchive& ar) {
  CFilter::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kSchema;
    m_defaultColor.Serialize(ar);
    ar.WriteCount(m_matrix.size());
    for (float v : m_matrix) ar << v;
    ar << m_columns << m_rows << m_divisor << m_bias << BYTE(m_clamp) << BYTE(m_preserveAlpha);
    ar << BYTE(m_matrixExpanded);
    ar.WriteCount(m_rowExpanded.size());
    for (BYTE b : m_rowExpanded) ar << b;
    return;
  }
  const BYTE version = ReadSchemaVersion(ar, kSchema);
  m_defaultColor.Serialize(ar);
  // The matrix comes before its dimensions, so its length can be checked only after both are read:
  // 3 columns and 3 rows need exactly 9 entries.
  m_matrix.resize(size_t(ar.ReadCountFor(4)));
  for (float& v : m_matrix) ar >> v;
  ar >> m_columns >> m_rows >> m_divisor >> m_bias;
  m_clamp = ReadByteFlag(ar) != 0;
  m_preserveAlpha = ReadByteFlag(ar) != 0;
  // Every reader of the matrix relies on columns x rows entries.
  if (m_columns == 0 || m_rows == 0 || m_matrix.size() != size_t(m_columns) * m_rows)
    AfxThrowArchiveException(CArchiveException::badIndex);
  // Version 1 has neither of these, so they are reset first; otherwise an object loaded twice
  // would keep its old values.
  m_matrixExpanded = false;
  m_rowExpanded.clear();
  if (version >= 2) {
    m_matrixExpanded = ReadByteFlag(ar) != 0;
    m_rowExpanded.resize(size_t(ar.ReadCountFor(1)));
    for (BYTE& b : m_rowExpanded) ar >> b;
  }
  // Fits the list to the rows whatever the archive held: two flags for three rows gain a 0, and
  // surplus ones are cut off.
  m_rowExpanded.resize(m_rows, 0);
}

bool CConvolutionFilter::IsEqual(const CFilter* other) const {
  const auto* o = dynamic_cast<const CConvolutionFilter*>(other);
  if (!o || !CFilter::IsEqual(other)) return false;
  // The size test must come before memcmp, which reads the same number of bytes from both. It
  // compares bit patterns, so 0 and -0 differ here, while a NaN equals an identical NaN.
  return m_columns == o->m_columns && m_rows == o->m_rows && m_divisor == o->m_divisor && m_bias == o->m_bias &&
         m_clamp == o->m_clamp && m_preserveAlpha == o->m_preserveAlpha && SameRgba(m_defaultColor, o->m_defaultColor) &&
         m_matrix.size() == o->m_matrix.size() &&
         std::memcmp(m_matrix.data(), o->m_matrix.data(), m_matrix.size() * sizeof(float)) == 0;
}

void CConvolutionFilter::WriteSwf(CSwf& writer) const {
  CFilter::WriteSwf(writer);
  // No entry count is written: a reader gets it from columns times rows, which is why loading
  // insists that the matrix has that size.
  writer.WriteU8(m_columns);
  writer.WriteU8(m_rows);
  writer.WriteFloat(m_divisor);
  writer.WriteFloat(m_bias);
  for (float v : m_matrix) writer.WriteFloat(v);
  writer.WriteColor(m_defaultColor, true);
  // Six zero bits and the two flags make one byte: clamp alone gives 0x02, preserve alpha alone
  // 0x01.
  writer.WriteBits(0, 6, false);
  writer.WriteBits(m_clamp ? 1 : 0, 1, false);
  writer.WriteBits(m_preserveAlpha ? 1 : 0, 1, false);
  writer.FlushBits();
}

void CConvolutionFilter::Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) {
  CFilter::Interpolate(from, to, e);
  const auto* f = dynamic_cast<const CConvolutionFilter*>(from);
  if (!f) return;
  const CConvolutionFilter* t = Partner(f, to);
  InterpolateColor(m_defaultColor, f->m_defaultColor, t->m_defaultColor, e);
  // Each dimension takes the larger end, so 3 by 5 and 5 by 3 meet in 5 by 5. Both must be set
  // before the lambdas below run, since those centre by them. As they overwrite this filter, it
  // must not be one of the two ends.
  m_columns = std::max(f->m_columns, t->m_columns);
  m_rows = std::max(f->m_rows, t->m_rows);
  m_matrixExpanded = EaseLerpBool(f->m_matrixExpanded, t->m_matrixExpanded, e);
  m_matrix.assign(size_t(m_columns) * m_rows, 0.0f);
  m_rowExpanded.assign(m_rows, 0);
  // Each end's matrix sits in the middle of the larger one.
  auto entry = [&](const CConvolutionFilter* g, int j, int i) {
    // A width of 3 in 5 gives dx = 1, so columns 1 to 3 are used. In 4 it is also 1: an odd
    // surplus leaves the extra empty column on the left, or the extra row on top. Places outside
    // the smaller matrix count as 0. For 3 by 3 in 5 by 5, the middle (2, 2) maps to (1, 1), entry
    // 4, while (0, 0) maps to (-1, -1) and gives 0.
    const int dx = (m_columns - g->m_columns + 1) / 2, dy = (m_rows - g->m_rows + 1) / 2;
    const int x = j - dx, y = i - dy;
    if (x < 0 || y < 0 || x >= g->m_columns || y >= g->m_rows) return 0.0f;
    const size_t at = size_t(y) * g->m_columns + size_t(x);
    return at < g->m_matrix.size() ? g->m_matrix[at] : 0.0f;
  };
  auto rowFlag = [&](const CConvolutionFilter* g, int i) {
    // The same vertical offset as in `entry`, so that a flag stays with its row; rows an end does
    // not have count as not expanded.
    const int y = i - (m_rows - g->m_rows + 1) / 2;
    return y >= 0 && size_t(y) < g->m_rowExpanded.size() && g->m_rowExpanded[size_t(y)] != 0;
  };
  for (int i = 0; i < m_rows; ++i) {
    for (int j = 0; j < m_columns; ++j)
      m_matrix[size_t(i) * m_columns + size_t(j)] = float(EaseInterpolate(entry(f, j, i), entry(t, j, i), e));
    m_rowExpanded[size_t(i)] = EaseLerpBool(rowFlag(f, i), rowFlag(t, i), e) ? 1 : 0;
  }
  m_divisor = float(EaseInterpolate(f->m_divisor, t->m_divisor, e));
  m_bias = float(EaseInterpolate(f->m_bias, t->m_bias, e));
  m_clamp = EaseLerpBool(f->m_clamp, t->m_clamp, e);
  m_preserveAlpha = EaseLerpBool(f->m_preserveAlpha, t->m_preserveAlpha, e);
}
