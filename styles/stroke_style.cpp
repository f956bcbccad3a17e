/*
 * Keeps a stroke's width in twips, its caps, join, flags and dashes, and carries them through the
 * archive, SWF records, dash text and a preview. Reading and writing SWF mirror each other: the
 * width, then unless only the width is wanted a 16-bit flag group, then a miter limit for miter
 * joins. Dashes go to the archive but not into the SWF record.
 */
#include "styles/stroke_style.h"

#include <algorithm>
#include <cmath>

#include "base/content/object_stream.h"
#include "base/values/scalar.h"
#include "platform/archive.h"
#include "platform/canvas.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CStrokeStyle, CChild, VERSIONABLE_SCHEMA | 1)

namespace {
constexpr BYTE kStrokeStyleSchema = 1;

WORD ScaledWidth(WORD width, double scale) {
  return WORD(ClampRound(double(width) * scale));
}
}  // namespace

void CStrokeStyle::Serialize(CArchive& ar) {
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kStrokeStyleSchema;
    ar.MapObject(this);
    // This order is the archive format: the end cap follows the flags instead of standing beside
    // the start cap, and the loading branch must match it.
    ar << m_startCap << m_join << BYTE(m_noHScale) << BYTE(m_noVScale) << BYTE(m_pixelHinting) << BYTE(m_noClose)
       << m_endCap << m_miterLimit << m_width;
  } else {
    ReadSchemaVersion(ar, kStrokeStyleSchema);
    ar.MapObject(this);
    ar >> m_startCap >> m_join >> m_noHScale >> m_noVScale >> m_pixelHinting >> m_noClose >> m_endCap >>
        m_miterLimit >> m_width;
  }
  // The array stores or loads itself by the archive's direction, so one call after the branches
  // serves both.
  m_dashes.Serialize(ar);
}

void CStrokeStyle::CopyFrom(const CChild* other) {
  const CStrokeStyle* o = DYNAMIC_DOWNCAST(CStrokeStyle, other);
  if (!o || o == this) return;
  m_dashes.Copy(o->m_dashes);
  m_width = o->m_width;
  m_startCap = o->m_startCap;
  m_join = o->m_join;
  m_endCap = o->m_endCap;
  m_noHScale = o->m_noHScale;
  m_noVScale = o->m_noVScale;
  m_pixelHinting = o->m_pixelHinting;
  m_noClose = o->m_noClose;
  m_miterLimit = o->m_miterLimit;
}

bool CStrokeStyle::HasSameDashPattern(const CStrokeStyle& other) const {
  // Equal sizes are required first, since std::equal would otherwise run past the end of a shorter
  // second array.
  if (m_dashes.GetSize() != other.m_dashes.GetSize()) return false;
  return std::equal(m_dashes.begin(), m_dashes.end(), other.m_dashes.begin());
}

bool CStrokeStyle::IsEqual(const CChild* other) const {
  if (other == this) return true;
  const CStrokeStyle* o = DYNAMIC_DOWNCAST(CStrokeStyle, other);
  return o && m_width == o->m_width && m_startCap == o->m_startCap && m_join == o->m_join &&
         m_noHScale == o->m_noHScale && m_noVScale == o->m_noVScale && m_pixelHinting == o->m_pixelHinting &&
         m_noClose == o->m_noClose && m_endCap == o->m_endCap && m_miterLimit == o->m_miterLimit &&
         HasSameDashPattern(*o);
}

void CStrokeStyle::OnLastRelease() {
  OnFinalRelease();
  delete this;
}

void CStrokeStyle::SetMiterLimit(double limit) {
  // Kept as 8.8 fixed point: a limit of 3.0 becomes 768. Negative limits become 0, and the largest
  // value is just under 256.
  m_miterLimit = WORD(std::clamp(ClampRound(limit * 256.0), 0, 65535));
}

// On a short read the fields read so far have already replaced the old ones. hasFill reports the
// record's fill flag to the caller and stays false for a width-only record.
bool CStrokeStyle::ReadFromSwf(CSwfArchive& ar, bool widthOnly, bool& hasFill) {
  hasFill = false;
  if (!ar.ReadU16(m_width)) return false;
  if (widthOnly) {
    // The short record has none of these fields, so they are reset and nothing from an earlier
    // stroke survives.
    m_startCap = m_join = m_endCap = 0;
    m_noHScale = m_noVScale = m_pixelHinting = m_noClose = false;
    m_miterLimit = 0;
    return true;
  }
  DWORD v = 0;
  // From here the fields are taken in the order FlagWord packs them, highest bits first; the two
  // must change together.
  if (!ar.ReadUBits(v, 2)) return false;
  m_startCap = BYTE(v);
  if (!ar.ReadUBits(v, 2)) return false;
  m_join = BYTE(v);
  if (!ar.ReadUBits(v, 1)) return false;
  hasFill = v != 0;
  if (!ar.ReadUBits(v, 1)) return false;
  m_noHScale = v != 0;
  if (!ar.ReadUBits(v, 1)) return false;
  m_noVScale = v != 0;
  if (!ar.ReadUBits(v, 1)) return false;
  m_pixelHinting = v != 0;
  // These bits are read and dropped, or the no-close flag and the end cap would come from the
  // wrong place.
  if (!ar.ReadUBits(v, 5)) return false;  // reserved
  if (!ar.ReadUBits(v, 1)) return false;
  m_noClose = v != 0;
  if (!ar.ReadUBits(v, 2)) return false;
  m_endCap = BYTE(v);
  if (m_join == kJoinMiter && !ar.ReadU16(m_miterLimit)) return false;
  return true;
}

WORD CStrokeStyle::FlagWord(bool hasFill) const {
  // Square caps, a miter join and a fill give 0x8000 | 0x2000 | 0x0800 | 0x0002 = 0xA802. Bits 3
  // to 7 are the reserved ones and stay 0; the masks keep a cap or join value from spilling into
  // its neighbours.
  return WORD((m_startCap & 3) << 14 | (m_join & 3) << 12 | (hasFill ? 1 : 0) << 11 | (m_noHScale ? 1 : 0) << 10 |
              (m_noVScale ? 1 : 0) << 9 | (m_pixelHinting ? 1 : 0) << 8 | (m_noClose ? 1 : 0) << 2 |
              (m_endCap & 3));
}

void CStrokeStyle::WriteToSwf(CSwf& writer, double scale, bool widthOnly, bool hasFill) const {
  writer.WriteU16(ScaledWidth(m_width, scale));
  if (widthOnly) return;
  // Written as bits, highest first, to suit the field-by-field reader; WriteU16 would put the low
  // byte first.
  writer.WriteBits(FlagWord(hasFill), 16, false);
  if (m_join == kJoinMiter) writer.WriteU16(m_miterLimit);
}

void CStrokeStyle::WriteMorphToSwf(CSwf& writer, const CStrokeStyle* end, double startScale, double endScale,
                                   bool widthOnly, bool hasFill) const {
  writer.WriteU16(ScaledWidth(m_width, startScale));
  // Each end has its own width and scale, but the flags and miter limit that follow come from this
  // start stroke alone. Without an end stroke the line morphs to width 0.
  writer.WriteU16(end ? ScaledWidth(end->m_width, endScale) : 0);
  if (widthOnly) return;
  writer.WriteBits(FlagWord(hasFill), 16, false);
  if (m_join == kJoinMiter) writer.WriteU16(m_miterLimit);
}

bool CStrokeStyle::Interpolate(const CStrokeStyle* from, const CStrokeStyle* to, double ratio) {
  if (!from || !to) return false;
  m_dashes.RemoveAll();
  // From 20 to 60 at ratio 0.25 gives 15 + 15 = 30. Caps, join and flags of this stroke are not
  // touched.
  m_width = WORD(ClampRound((1.0 - ratio) * from->m_width + ratio * to->m_width));
  return true;
}

CString CStrokeStyle::FormatDashPattern() const {
  std::u16string text;
  for (INT_PTR i = 0; i < m_dashes.GetSize(); ++i) {
    // Even entries are dashes and odd ones gaps, so {3, 2} reads "---..".
    const char16_t c = (i % 2 == 0) ? u'-' : u'.';
    // A zero entry still shows as one character; the count is capped so that
    // a damaged pattern cannot ask for gigabytes of text.
    const DWORD n = std::clamp<DWORD>(m_dashes[i], 1, 0x10000);
    text.append(n, c);
  }
  return CString(std::move(text));
}

void CStrokeStyle::SetDashPattern(const CString& input) {
  std::u16string text = input.str();
  const size_t p = text.find(u'-');
  // The pattern repeats, so a leading gap can move to the end: "..---" becomes "---.." and yields
  // {3, 2}.
  if (p != std::u16string::npos && p > 0) text = text.substr(p) + text.substr(0, p);
  m_dashes.RemoveAll();
  if (text.empty()) return;
  // Entry 0 must be a dash run; text without any dash therefore gives a first entry of 0, as ".."
  // gives {0, 2}.
  m_dashes.Add(0);
  for (char16_t c : text) {
    const INT_PTR cur = m_dashes.GetSize() - 1;
    // Any character that does not continue the current run starts the next one, whatever it is.
    const bool continues = (cur % 2 == 0) ? c == u'-' : (c == u' ' || c == u'.');
    if (continues) ++m_dashes[cur];
    else m_dashes.Add(1);
  }
}

void CStrokeStyle::DrawPreview(CCanvas& dc, const CRect& rect) const {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  dc.SaveDC();
  dc.IntersectClipRect(rect);
  dc.FillSolidRect(rect, RGB(255, 255, 255));
  const int h = rect.Height();
  // Twips to pixels; a hairline is one pixel, and the line stays inside
  // the item's height.
  const int width = std::clamp(int(std::lround(m_width / 20.0)), 1, std::max(1, h / 2));
  const auto cap = [](BYTE c) {
    return c == kCapNone ? PS_ENDCAP_FLAT : c == kCapSquare ? PS_ENDCAP_SQUARE : PS_ENDCAP_ROUND;
  };
  // A GDI pen has one cap style for both ends, so the preview shows the start cap only.
  CCanvasPen pen(PS_GEOMETRIC | cap(m_startCap) |
                     (m_join == kJoinBevel ? PS_JOIN_BEVEL : m_join == kJoinMiter ? PS_JOIN_MITER : PS_JOIN_ROUND),
                 width, RGB(0, 0, 0));
  if (m_dashes.GetSize() > 0) {
    pen.style |= PS_USERSTYLE;
    // Dashes of 0 are drawn as dots; every run at least a pixel.
    for (INT_PTR i = 0; i < m_dashes.GetSize(); ++i) pen.dashes.push_back(std::max<DWORD>(1, m_dashes[i]));
  }
  dc.SelectPen(pen);
  dc.SetAntialias(true);
  // Ends a little inside the item, so that round and square caps show.
  const int margin = width / 2 + 2;
  const int left = rect.left + margin, right = rect.right - margin;
  const int top = rect.top + margin, bottom = rect.bottom - margin;
  const int mid = (left + right) / 2;
  // A peak of three points, so that the join shows as well as the caps.
  const CPoint points[] = {{left, bottom}, {mid, top}, {right, bottom}};
  // In an item too small for the margins only the white background appears.
  if (right > left && bottom >= top) dc.Polyline(points, 3);
  dc.RestoreDC();
}
