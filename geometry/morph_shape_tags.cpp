// A morph shape of an imported SWF file. The tag keeps its body; the shape at
// a ratio is written as the body of an ordinary shape tag (every value
// between its start and end value, as the player blends them) and read back
// through the shape reader, so that styles, gradients and bitmap fills come
// out exactly as those of any other imported shape.
#include "geometry/morph_shape_tags.h"

#include <algorithm>
#include <cstdint>

#include "geometry/shape_core.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_bits.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_tag_factory.h"

// Rebuilds an ordinary shape from a morph for whatever ratio is asked. ReadFromSwf stores the
// bytes and the SWF version and accepts the tag only if a trial conversion at ratio 0 succeeds.
// ShapeAtRatio has WriteShapeBody parse those bytes afresh, pairing start edges with end edges and
// writing the blend through CBitOut, and then hands the result to CShapeCore. Nothing is cached
// between calls, so the stored body and version are the only state a conversion depends on,
// besides the character's id, code and parent.
IMPLEMENT_SERIAL(CDefineMorphShape, CCharacter, VERSIONABLE_SCHEMA | 1)

namespace {

CTag* CreateMorphTag(WORD code, CSwfArchive&) { return new CDefineMorphShape(code); }

// The constructor of the static object below registers both tag codes during static
// initialisation. Both make the same class, which tells them apart later by GetCode.
struct RegisterMorphTags {
  RegisterMorphTags() {
    RegisterSwfTagCreator(SwfTag::kDefineMorphShape, CreateMorphTag);
    RegisterSwfTagCreator(SwfTag::kDefineMorphShape2, CreateMorphTag);
  }
} const g_registerMorphTags;

// Coordinates of an edge record are signed fields of at most 17 bits.
constexpr int kMaxEdgeBits = 17;

// The ratio is a fraction of 65536, and adding 0x8000 rounds to nearest: 0 to 101 at ratio 32768
// gives 51. At the top ratio, 65535, the end value is still reached exactly if the difference is
// below 32768: 0 to 100 gives 6586268 >> 16 = 100. The product needs 64 bits.
LONG Lerp(LONG s, LONG e, WORD ratio) {
  return LONG(int64_t(s) + (((int64_t(e) - int64_t(s)) * int64_t(ratio) + 0x8000) >> 16));
}

// Writes bits from the highest of each byte down. m_used counts the bits taken in the last byte,
// and 0 means that the next bit opens a new one. Writing 5 in three bits to an empty writer leaves
// the byte 0xA0 and m_used at 3.
class CBitOut {
 public:
  void Bits(DWORD v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      if (m_used == 0) m_bytes.push_back(0);
      if ((v >> i) & 1) m_bytes.back() = BYTE(m_bytes.back() | (0x80 >> m_used));
      m_used = (m_used + 1) & 7;
    }
  }
  // Keeps the low n bits of the two's complement value, so -3 in four bits is 1101. The full width
  // is handled apart because shifting a 32-bit value by 32 is undefined.
  void SBits(LONG v, int n) { Bits(n >= 32 ? DWORD(v) : DWORD(v) & ((DWORD(1) << n) - 1), n); }
  // New bytes start as zero, so the skipped bits are already zero padding.
  void Align() { m_used = 0; }
  void U8(int v) {
    Align();
    m_bytes.push_back(BYTE(v));
  }
  void U16(int v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  // 0xFF announces a 16-bit count, so 255 itself needs the long form: 300 is written as FF 2C 01
  // and 255 as FF FF 00.
  void Count(int n) {
    if (n < 0xFF) {
      U8(n);
    } else {
      U8(0xFF);
      U16(n);
    }
  }
  void Rect(const CRect& r) {
    Align();
    const int n = std::max(SBitsNeededForPair(r.left, r.right), SBitsNeededForPair(r.top, r.bottom));
    Bits(DWORD(n), 5);
    for (LONG v : {r.left, r.right, r.top, r.bottom}) SBits(v, n);
    Align();
  }
  // 0x10000 is a scale of 1.0. Scale and rotation are left out when they change nothing, each
  // behind a flag bit, but the translation is always written.
  void Matrix(const SSwfMatrixRecord& m) {
    Align();
    const bool scale = m.scaleX != 0x10000 || m.scaleY != 0x10000;
    Bits(scale ? 1 : 0, 1);
    if (scale) Pair(m.scaleX, m.scaleY);
    const bool rotate = m.rotateSkew0 != 0 || m.rotateSkew1 != 0;
    Bits(rotate ? 1 : 0, 1);
    if (rotate) Pair(m.rotateSkew0, m.rotateSkew1);
    Pair(m.translateX, m.translateY);
    Align();
  }
  void Colour(const BYTE s[4], const BYTE e[4], WORD ratio) {
    for (int i = 0; i < 4; ++i) U8(int(Lerp(s[i], e[i], ratio)));
  }
  std::vector<BYTE>& Bytes() { return m_bytes; }

 private:
  void Pair(LONG a, LONG b) {
    const int n = SBitsNeededForPair(a, b);
    Bits(DWORD(n), 5);
    SBits(a, n);
    SBits(b, n);
  }
  std::vector<BYTE> m_bytes;
  int m_used = 0;
};

bool ReadColour(CSwfArchive& ar, BYTE c[4]) { return ar.ReadBytes(c, 4); }

SSwfMatrixRecord LerpMatrix(const SSwfMatrixRecord& s, const SSwfMatrixRecord& e, WORD ratio) {
  SSwfMatrixRecord m;
  m.scaleX = Lerp(s.scaleX, e.scaleX, ratio);
  m.scaleY = Lerp(s.scaleY, e.scaleY, ratio);
  m.rotateSkew0 = Lerp(s.rotateSkew0, e.rotateSkew0, ratio);
  m.rotateSkew1 = Lerp(s.rotateSkew1, e.rotateSkew1, ratio);
  m.translateX = Lerp(s.translateX, e.translateX, ratio);
  m.translateY = Lerp(s.translateY, e.translateY, ratio);
  return m;
}

// Reads what CBitOut::Count writes. A count of 100 with fewer than 500 bytes left is refused here,
// before the caller loops over it.
bool ReadCount(CSwfArchive& ar, int& count) {
  BYTE n = 0;
  if (!ar.ReadU8(n)) return false;
  count = n;
  if (n == 0xFF) {
    WORD wide = 0;
    if (!ar.ReadU16(wide)) return false;
    count = wide;
  }
  // Every style takes at least five bytes.
  return LONGLONG(count) * 5 <= ar.GetRemaining();
}

// A MORPHFILLSTYLE as the FILLSTYLE at the ratio. A focal gradient keeps its
// kind in a DefineShape4 (its morph form stores no focal point) and becomes
// a radial one in a DefineShape3.
bool TranscodeFill(CSwfArchive& ar, CBitOut& out, WORD ratio, bool shape4) {
  BYTE type = 0;
  if (!ar.ReadU8(type)) return false;
  switch (type) {
    case 0x00: {
      BYTE s[4], e[4];
      if (!ReadColour(ar, s) || !ReadColour(ar, e)) return false;
      out.U8(type);
      out.Colour(s, e, ratio);
      return true;
    }
    case 0x10:
    case 0x12:
    case 0x13: {
      SSwfMatrixRecord ms, me;
      BYTE head = 0;
      if (!ar.ReadMatrixRecord(ms) || !ar.ReadMatrixRecord(me) || !ar.ReadU8(head)) return false;
      const bool focal = type == 0x13 && shape4;
      // A DefineShape3 has no focal type, so 0x13 is written as the radial 0x12.
      out.U8(type == 0x13 && !shape4 ? 0x12 : type);
      out.Matrix(LerpMatrix(ms, me, ratio));
      // The low four bits are the number of stops. The high bits are passed on only to a
      // DefineShape4; a DefineShape3 gets the bare count.
      const int count = head & 0x0F;
      out.U8(shape4 ? head : count);
      for (int i = 0; i < count; ++i) {
        BYTE r0 = 0, r1 = 0, s[4], e[4];
        // Each stop holds its start position and colour followed by its end position and colour,
        // so all four parts must be read before any is written.
        if (!ar.ReadU8(r0) || !ReadColour(ar, s) || !ar.ReadU8(r1) || !ReadColour(ar, e)) return false;
        out.U8(int(Lerp(r0, r1, ratio)));
        out.Colour(s, e, ratio);
      }
      // A focal fill ends with its focal point; zero puts it at the centre.
      if (focal) out.U16(0);
      return true;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43: {
      // One bitmap serves both ends of the morph, so only the matrices are blended.
      WORD id = 0;
      SSwfMatrixRecord ms, me;
      if (!ar.ReadU16(id) || !ar.ReadMatrixRecord(ms) || !ar.ReadMatrixRecord(me)) return false;
      out.U8(type);
      out.U16(id);
      out.Matrix(LerpMatrix(ms, me, ratio));
      return true;
    }
    // The length of an unknown fill type cannot be known, so the reader could not find the next
    // style and the whole conversion fails.
    default: return false;
  }
}

// A MORPHLINESTYLE (or MORPHLINESTYLE2) as the LINESTYLE (LINESTYLE2). A
// morph draws no line while its width is 0, where a shape would draw a
// hairline: such a line is written without ink, unless `keepInk` asks for
// the colour (a key shape of a morph written again keeps it to blend from).
bool TranscodeLine(CSwfArchive& ar, CBitOut& out, WORD ratio, bool shape4, bool keepInk) {
  WORD w0 = 0, w1 = 0;
  if (!ar.ReadU16(w0) || !ar.ReadU16(w1)) return false;
  // The test uses the rounded width: a line growing from 0 to 20 has no ink up to ratio 1638 and
  // gets width 1 at 1639.
  const LONG width = Lerp(w0, w1, ratio);
  const bool ink = width > 0 || keepInk;
  out.U16(int(width));
  const BYTE none[4] = {0, 0, 0, 0};
  if (shape4) {
    BYTE flags[2];
    if (!ar.ReadBytes(flags, 2)) return false;
    const bool filled = (flags[0] & 0x08) != 0;
    // Bit 0x08 says that a fill follows instead of a colour. It is cleared for a line without ink,
    // because a plain transparent colour is written in its place.
    out.U8(ink ? flags[0] : flags[0] & ~0x08);
    out.U8(flags[1]);
    // Join style 2 is a miter, whose limit stands before the fill or colour and must be read to
    // stay in step.
    if (((flags[0] >> 4) & 3) == 2) {
      WORD miter = 0;
      if (!ar.ReadU16(miter)) return false;
      out.U16(miter);
    }
    if (filled) {
      if (ink) return TranscodeFill(ar, out, ratio, true);
      // The fill still has to be read past, so it is converted into a writer that is thrown away.
      CBitOut unused;
      if (!TranscodeFill(ar, unused, ratio, true)) return false;
      out.Colour(none, none, ratio);
      return true;
    }
  }
  BYTE s[4], e[4];
  if (!ReadColour(ar, s) || !ReadColour(ar, e)) return false;
  if (ink) out.Colour(s, e, ratio);
  else out.Colour(none, none, ratio);
  return true;
}

// Holds one record as stored: edge points are relative, while a move is an absolute position.
// Fields whose flag is not set stay zero and must not be taken as values.
struct SRecord {
  bool edge = false;
  bool straight = false;
  int flags = 0;        // style change: the five flag bits
  CPoint move;          // style change with a move
  DWORD fill0 = 0, fill1 = 0, line = 0;
  CPoint control;       // curve: from the pen
  CPoint anchor;        // from the control point (curve) or the pen (line)
};

// Collects records up to the end record, a style change with no flags, which is not stored itself.
// False means that the data ran out or is not allowed in a morph.
bool ReadRecords(CSwfArchive& ar, std::vector<SRecord>& records) {
  DWORD fillBits = 0, lineBits = 0;
  if (!ar.ReadUBits(fillBits, 4) || !ar.ReadUBits(lineBits, 4)) return false;
  for (;;) {
    SRecord r;
    DWORD type = 0;
    if (!ar.ReadUBits(type, 1)) return false;
    if (type) {
      DWORD straight = 0, bits = 0;
      if (!ar.ReadUBits(straight, 1) || !ar.ReadUBits(bits, 4)) return false;
      // The four-bit field stores the width less 2, so 0 to 15 mean 2 to 17 bits.
      const int n = int(bits) + 2;
      r.edge = true;
      r.straight = straight != 0;
      if (r.straight) {
        DWORD general = 0, vertical = 0;
        if (!ar.ReadUBits(general, 1)) return false;
        if (general) {
          if (!ar.ReadSignedPair(r.anchor, n)) return false;
        } else {
          if (!ar.ReadUBits(vertical, 1)) return false;
          if (!ar.ReadSBits(vertical ? r.anchor.y : r.anchor.x, n)) return false;
        }
      } else if (!ar.ReadSignedPair(r.control, n) || !ar.ReadSignedPair(r.anchor, n)) {
        return false;
      }
      records.push_back(r);
      continue;
    }
    DWORD flags = 0;
    if (!ar.ReadUBits(flags, 5)) return false;
    if (flags == 0) return true;
    // A morph's records never bring new style arrays.
    if (flags & 0x10) return false;
    r.flags = int(flags);
    // A move carries its own bit width, so none is given here, unlike the style indices, whose
    // widths come from the header.
    if ((flags & 0x01) && !ar.ReadSignedPair(r.move, 0)) return false;
    if ((flags & 0x02) && !ar.ReadUBits(r.fill0, int(fillBits))) return false;
    if ((flags & 0x04) && !ar.ReadUBits(r.fill1, int(fillBits))) return false;
    if ((flags & 0x08) && !ar.ReadUBits(r.line, int(lineBits))) return false;
    records.push_back(r);
  }
}

struct SEdgePoints {
  CPoint from, control, to;
  bool straight = true;
};

// Turns relative deltas into absolute points. A straight edge gets its midpoint as control point
// so that it can blend with a curve: from (0,0) to (100,0) the control is (50,0).
SEdgePoints EdgeAt(const CPoint& pen, const SRecord& r) {
  SEdgePoints p;
  p.from = pen;
  p.straight = r.straight;
  if (r.straight) {
    p.to = CPoint(pen.x + r.anchor.x, pen.y + r.anchor.y);
    p.control = CPoint((p.from.x + p.to.x) / 2, (p.from.y + p.to.y) / 2);
  } else {
    p.control = CPoint(pen.x + r.control.x, pen.y + r.control.y);
    p.to = CPoint(p.control.x + r.anchor.x, p.control.y + r.anchor.y);
  }
  return p;
}

CPoint LerpPoint(const CPoint& s, const CPoint& e, WORD ratio) {
  return CPoint(Lerp(s.x, e.x, ratio), Lerp(s.y, e.y, ratio));
}

bool FitsEdge(LONG v) { return SBitsNeeded(v) <= kMaxEdgeBits; }

// A straight edge, in pieces when it is longer than one record holds.
void WriteLine(CBitOut& out, const CPoint& d) {
  if (!FitsEdge(d.x) || !FitsEdge(d.y)) {
    // The second piece takes the remainder, so nothing is lost to the division: 100001 becomes
    // 50000 and 50001. Each piece is split again if it is still too long.
    const CPoint half(d.x / 2, d.y / 2);
    WriteLine(out, half);
    WriteLine(out, CPoint(d.x - half.x, d.y - half.y));
    return;
  }
  // At least two bits are used because the record stores the width less 2.
  const int n = std::max(2, SBitsNeededForPair(d.x, d.y));
  out.Bits(3, 2);
  out.Bits(DWORD(n - 2), 4);
  // Marks a general line with both deltas, used for horizontal and vertical lines too.
  out.Bits(1, 1);
  out.SBits(d.x, n);
  out.SBits(d.y, n);
}

}  // namespace

CDefineMorphShape::CDefineMorphShape(WORD code) : CCharacter(code) {}

// The version goes along with the body, because ShapeAtRatio gives it to the shape reader.
void CDefineMorphShape::CopyFrom(const CChild* other) {
  CCharacter::CopyFrom(other);
  if (const auto* m = DYNAMIC_DOWNCAST(CDefineMorphShape, other)) {
    m_body = m->m_body;
    m_version = m->m_version;
  }
}

// Must agree with WriteShapeBody, which writes the extra bounds, the flags byte and the longer
// line styles only for the second morph tag.
WORD CDefineMorphShape::ShapeCode() const {
  return GetCode() == SwfTag::kDefineMorphShape2 ? SwfTag::kDefineShape4 : SwfTag::kDefineShape3;
}

bool CDefineMorphShape::ReadFromSwf(CSwfArchive& ar) {
  if (!CCharacter::ReadFromSwf(ar)) return false;
  const LONGLONG size = ar.GetRemaining();
  if (size <= 0) return false;
  m_body.resize(size_t(size));
  if (!ar.ReadBytes(m_body.data(), m_body.size())) return false;
  m_version = ar.GetSwfVersion();
  std::vector<BYTE> check;
  // Damaged styles or records are thus found while loading. Success here does not promise every
  // other ratio, since a blended curve may still be too long for a record.
  return WriteShapeBody(0, check);
}

// The result is assigned only at the very end, so a failed call leaves the caller's vector as it
// was.
bool CDefineMorphShape::WriteShapeBody(WORD ratio, std::vector<BYTE>& result, bool keepInk) const {
  if (m_body.empty()) return false;
  CSwfArchive ar(nullptr, CString(), m_body.data(), m_body.size());
  const bool two = GetCode() == SwfTag::kDefineMorphShape2;
  CBitOut out;
  out.U16(GetCharacterId());
  CRect s, e;
  if (!ar.ReadRect(s) || !ar.ReadRect(e)) return false;
  auto lerpRect = [ratio](const CRect& a, const CRect& b) {
    CRect r;
    r.left = Lerp(a.left, b.left, ratio);
    r.right = Lerp(a.right, b.right, ratio);
    r.top = Lerp(a.top, b.top, ratio);
    r.bottom = Lerp(a.bottom, b.bottom, ratio);
    return r;
  };
  out.Rect(lerpRect(s, e));
  if (two) {
    BYTE flags = 0;
    if (!ar.ReadRect(s) || !ar.ReadRect(e) || !ar.ReadU8(flags)) return false;
    out.Rect(lerpRect(s, e));
    out.U8(flags & 0x03);
  }
  DWORD offset = 0;
  if (!ar.ReadU32(offset)) return false;
  // The offset counts from just behind its own field: at position 40 an offset of 100 puts the end
  // edges at 140.
  const LONGLONG endEdges = ar.GetPosition() + LONGLONG(offset);
  if (endEdges > ar.GetLength()) return false;
  std::vector<SRecord> start, end;
  {
    // Keeps the styles and start records from running into the end edges. The archive is local, so
    // the early returns need not lift the limit.
    const LONGLONG limit = ar.PushLimit(endEdges);
    int fills = 0, lines = 0;
    if (!ReadCount(ar, fills)) return false;
    out.Count(fills);
    for (int i = 0; i < fills; ++i)
      if (!TranscodeFill(ar, out, ratio, two)) return false;
    if (!ReadCount(ar, lines)) return false;
    out.Count(lines);
    for (int i = 0; i < lines; ++i)
      if (!TranscodeLine(ar, out, ratio, two, keepInk)) return false;
    // ReadRecords consumes the byte with the field widths, so its position is kept and the byte is
    // read a second time to be copied.
    const LONGLONG bitsAt = ar.GetPosition();
    if (!ReadRecords(ar, start)) return false;
    ar.PopLimit(limit);
    // The start records' own field widths serve the style indices.
    ar.Seek(bitsAt, CSwfArchive::begin);
    BYTE widths = 0;
    if (!ar.ReadU8(widths)) return false;
    out.U8(widths);
  }
  ar.Seek(endEdges, CSwfArchive::begin);
  if (!ReadRecords(ar, end)) return false;

  // This is the widths byte just written, so it must be fetched before any record is added. A
  // value of 0x21 means two bits for fill indices and one for line indices.
  const DWORD widths = out.Bytes().back();
  const int fBits = int(widths >> 4), lBits = int(widths & 0x0F);
  // startPen and endPen follow the two source outlines, while pen is where the blended outline has
  // been drawn to.
  CPoint startPen(0, 0), endPen(0, 0), pen(0, 0);
  int pending = 0;
  bool moved = false;
  DWORD fill0 = 0, fill1 = 0, line = 0;
  size_t next = 0;
  for (const SRecord& r : start) {
    if (!r.edge) {
      // Style changes are held back until the next edge and merged: flags 0x02 followed by 0x08
      // are written as one record with 0x0A. Those after the last edge are dropped.
      pending |= r.flags & 0x0E;
      if (r.flags & 0x02) fill0 = r.fill0;
      if (r.flags & 0x04) fill1 = r.fill1;
      if (r.flags & 0x08) line = r.line;
      if (r.flags & 0x01) {
        startPen = r.move;
        moved = true;
      }
      continue;
    }
    // The end edge that pairs with this one, after the moves before it; an
    // end that has run out keeps the start edge.
    const SRecord* pair = nullptr;
    // Only moves are taken from the end's style changes; fills and lines come from the start
    // records.
    while (next < end.size()) {
      const SRecord& x = end[next++];
      if (x.edge) {
        pair = &x;
        break;
      }
      if (x.flags & 0x01) endPen = x.move;
    }
    const SEdgePoints a = EdgeAt(startPen, r);
    const SEdgePoints b = pair ? EdgeAt(endPen, *pair) : a;
    const CPoint from = LerpPoint(a.from, b.from, ratio);
    const CPoint control = LerpPoint(a.control, b.control, ratio);
    const CPoint to = LerpPoint(a.to, b.to, ratio);
    // Edges that continue in both outlines blend to the very point where the last one stopped, so
    // no move is needed. They differ when, for instance, only the end outline jumps, and then a
    // move is written even though the start had none.
    const bool move = moved || from != pen;
    const int flags = pending | (move ? 0x01 : 0);
    if (flags) {
      out.Bits(0, 1);
      out.Bits(DWORD(flags), 5);
      if (move) {
        const int n = SBitsNeededForPair(from.x, from.y);
        out.Bits(DWORD(n), 5);
        out.SBits(from.x, n);
        out.SBits(from.y, n);
      }
      if (flags & 0x02) out.Bits(fill0, fBits);
      if (flags & 0x04) out.Bits(fill1, fBits);
      if (flags & 0x08) out.Bits(line, lBits);
    }
    // One curved end is enough to make the blend a curve.
    if (a.straight && b.straight) {
      WriteLine(out, CPoint(to.x - from.x, to.y - from.y));
    } else {
      const CPoint c(control.x - from.x, control.y - from.y), d(to.x - control.x, to.y - control.y);
      // Curves are not split as lines are, so a delta of more than 17 bits makes the conversion
      // fail.
      if (!FitsEdge(c.x) || !FitsEdge(c.y) || !FitsEdge(d.x) || !FitsEdge(d.y)) return false;
      const int n = std::max({2, SBitsNeededForPair(c.x, c.y), SBitsNeededForPair(d.x, d.y)});
      out.Bits(2, 2);
      out.Bits(DWORD(n - 2), 4);
      out.SBits(c.x, n);
      out.SBits(c.y, n);
      out.SBits(d.x, n);
      out.SBits(d.y, n);
    }
    pen = to;
    startPen = a.to;
    // Once the end has run out, its pen stays at the last real end point.
    if (pair) endPen = b.to;
    pending = 0;
    moved = false;
  }
  // One zero type bit and five zero flags form the end record.
  out.Bits(0, 6);
  out.Align();
  result = std::move(out.Bytes());
  return true;
}

// The caller owns the returned shape; null means that the conversion or the shape reader failed.
// keepInk only affects lines whose blended width is 0.
std::unique_ptr<CShapeCore> CDefineMorphShape::ShapeAtRatio(WORD ratio, bool keepInk) const {
  std::vector<BYTE> body;
  if (!WriteShapeBody(ratio, body, keepInk)) return nullptr;
  auto core = std::make_unique<CShapeCore>(ShapeCode());
  // Bitmap fills look their bitmaps up in the file's characters.
  core->SetParent(GetParent());
  CSwfArchive ar(nullptr, CString(), body.data(), body.size());
  // The archive over the new body knows nothing of the original file, so the version must be set
  // before the shape is read.
  ar.SetSwfVersion(m_version);
  if (!core->ReadFromSwf(ar)) return nullptr;
  return core;
}
