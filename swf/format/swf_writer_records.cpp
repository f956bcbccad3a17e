// SWF records, shape edges, control tags, sprite definitions and deferred
// output of the writer.
#include <algorithm>
#include <cmath>

#include "swf/format/swf_bits.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "swf/format/swf_writer_state.h"

namespace {

constexpr LONGLONG kMaxDelta = 65535;
constexpr LONGLONG kMinDelta = -65536;

struct RoundedPoint {
  LONGLONG x, y;
  bool operator==(const RoundedPoint&) const = default;
};

RoundedPoint RoundPoint(const CDoublePoint& p) { return {ClampRound(p.x), ClampRound(p.y)}; }

LONG ClampToLong(LONGLONG v) {
  return LONG(std::clamp<LONGLONG>(v, -2147483647LL - 1, 2147483647LL));
}

double DistanceSquared(const CDoublePoint& a, const CDoublePoint& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Squared distance of p from the infinite line through a and b (from a when
// they coincide).
double DistanceSquaredToLine(const CDoublePoint& p, const CDoublePoint& a, const CDoublePoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0) return DistanceSquared(p, a);
  const double cross = (p.x - a.x) * dy - (p.y - a.y) * dx;
  return cross * cross / len2;
}

CDoublePoint Mid(const CDoublePoint& a, const CDoublePoint& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
CDoublePoint Lerp(const CDoublePoint& a, const CDoublePoint& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

CDoublePoint CubicAt(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& p3,
                     double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

CDoublePoint QuadAt(const CDoublePoint& p0, const CDoublePoint& q, const CDoublePoint& p2, double t) {
  const double u = 1 - t;
  return {u * u * p0.x + 2 * u * t * q.x + t * t * p2.x, u * u * p0.y + 2 * u * t * q.y + t * t * p2.y};
}

// Splits curves that cannot be written whole no deeper than this; a deeper
// piece is written as a straight line so that hostile coordinates cannot
// recurse without end.
constexpr int kMaxSplitDepth = 48;

}  // namespace

// ---- transform state ---------------------------------------------------------------

const CMatrix3& CSwf::GetCurrentMatrix() const { return m_transform->matrix; }
void CSwf::SetCurrentMatrix(const CMatrix3& matrix) { m_transform->matrix = matrix; }
const CColorTransform& CSwf::GetCurrentColorTransform() const { return m_transform->colorTransform; }
void CSwf::SetCurrentColorTransform(const CColorTransform& t) { m_transform->colorTransform = t; }
void CSwf::SetOriginOffset(const CDoublePoint& offset) { m_transform->originOffset = offset; }
const CDoublePoint& CSwf::GetOriginOffset() const { return m_transform->originOffset; }
void CSwf::SetOriginPivot(const CDoublePoint& pivot) { m_transform->originPivot = pivot; }
const CDoublePoint& CSwf::GetOriginPivot() const { return m_transform->originPivot; }

// ---- records -----------------------------------------------------------------------

void CSwf::WriteRect(LONG left, LONG top, LONG right, LONG bottom) {
  if (!Writable()) return;
  FlushBits();
  const int n = std::min(std::max(SBitsNeededForPair(left, right), SBitsNeededForPair(top, bottom)), 31);
  WriteBits(n, 5, false);
  WriteBits(left, n, true);
  WriteBits(right, n, true);
  WriteBits(top, n, true);
  WriteBits(bottom, n, true);
}

void CSwf::WriteMatrixRecord(const SSwfMatrixRecord* r) {
  if (!Writable()) return;
  FlushBits();
  const bool hasScale = r && (r->scaleX != 0x10000 || r->scaleY != 0x10000);
  WriteBits(hasScale ? 1 : 0, 1, false);
  if (hasScale) {
    const int n = std::min(SBitsNeededForPair(r->scaleX, r->scaleY), 31);
    WriteBits(n, 5, false);
    WriteBits(r->scaleX, n, true);
    WriteBits(r->scaleY, n, true);
  }
  const bool hasRotate = r && (r->rotateSkew0 != 0 || r->rotateSkew1 != 0);
  WriteBits(hasRotate ? 1 : 0, 1, false);
  if (hasRotate) {
    const int n = std::min(SBitsNeededForPair(r->rotateSkew0, r->rotateSkew1), 31);
    WriteBits(n, 5, false);
    WriteBits(r->rotateSkew0, n, true);
    WriteBits(r->rotateSkew1, n, true);
  }
  const LONG tx = r ? r->translateX : 0;
  const LONG ty = r ? r->translateY : 0;
  const int n = std::min(SBitsNeededForPair(tx, ty), 31);
  WriteBits(n, 5, false);
  WriteBits(tx, n, true);
  WriteBits(ty, n, true);
}

SSwfMatrixRecord CSwf::MatrixRecordFor(const CMatrix3* matrix, bool alone) {
  CMatrix3 mx = matrix ? *matrix : CMatrix3();
  if (!alone && !m_transform->matrix.IsIdentity()) mx *= m_transform->matrix;
  const CDoublePoint& o = m_transform->originOffset;
  const CDoublePoint& p = m_transform->originPivot;
  double tx = mx[6], ty = mx[7];
  if (!o.IsZero() || !p.IsZero()) {
    tx -= mx[0] * p.x + mx[3] * p.y + o.x;
    ty -= mx[1] * p.x + mx[4] * p.y + o.y;
  }
  SSwfMatrixRecord r;
  r.scaleX = ClampRound(mx[0] * 65536.0);
  r.rotateSkew0 = ClampRound(mx[1] * 65536.0);
  r.rotateSkew1 = ClampRound(mx[3] * 65536.0);
  r.scaleY = ClampRound(mx[4] * 65536.0);
  r.translateX = ClampRound(tx);
  r.translateY = ClampRound(ty);
  return r;
}

void CSwf::WriteMatrix(const CMatrix3* matrix, bool alone) {
  if (!Writable()) return;
  const SSwfMatrixRecord r = MatrixRecordFor(matrix, alone);
  WriteMatrixRecord(&r);
}

void CSwf::WriteIdentityMatrix() {
  const CMatrix3 identity;
  WriteMatrix(&identity, true);
}

void CSwf::WriteCxformRecord(const CColorTransform* t) {
  if (!Writable()) return;
  FlushBits();
  const CColorTransform identity;
  if (!t) t = &identity;
  bool hasAdd = false, hasMult = false;
  int n = 0;
  for (int c = 0; c < 4; ++c) {
    hasAdd |= t->GetAdd(c) != 0;
    hasMult |= t->GetMult(c) != 256;
    n = std::max({n, SBitsNeeded(t->GetAdd(c)), SBitsNeeded(t->GetMult(c))});
  }
  WriteBits(hasAdd ? 1 : 0, 1, false);
  WriteBits(hasMult ? 1 : 0, 1, false);
  if (!hasAdd && !hasMult) {
    WriteBits(0, 4, false);
    return;
  }
  n = std::min(n, 15);
  WriteBits(n, 4, false);
  static const int order[4] = {CColorTransform::kRed, CColorTransform::kGreen, CColorTransform::kBlue,
                               CColorTransform::kAlpha};
  if (hasMult)
    for (int c : order) WriteBits(t->GetMult(c), n, true);
  if (hasAdd)
    for (int c : order) WriteBits(t->GetAdd(c), n, true);
}

void CSwf::WriteColorTransform(const CColorTransform* t) {
  if (!Writable()) return;
  const CColorTransform& current = m_transform->colorTransform;
  if (current.IsIdentity()) {
    WriteCxformRecord(t);
  } else if (t) {
    const CColorTransform combined = CColorTransform::Combine(*t, current);
    WriteCxformRecord(&combined);
  } else {
    WriteCxformRecord(&current);
  }
}

void CSwf::WriteColor(const CColor& color, bool withAlpha) { WriteColor(color.GetARGB(), withAlpha); }

// ---- shape edges ---------------------------------------------------------------------

void CSwf::WriteStraightEdge(LONG dx, LONG dy, bool forceZero) {
  if (!Writable()) return;
  if (dx == 0 && dy == 0 && !forceZero) return;
  LONGLONG rx = dx, ry = dy;
  bool first = true;
  while (first || rx != 0 || ry != 0) {
    first = false;
    ++m_nEdgeRecords;
    const int nb = std::clamp(SBitsNeededForPair(ClampToLong(rx), ClampToLong(ry)) - 2, 0, 15);
    const int numBits = nb + 2;
    WriteBits(1, 1, false);  // TypeFlag
    WriteBits(1, 1, false);  // StraightFlag
    WriteBits(nb, 4, false);
    if (rx != 0 && ry != 0) {
      WriteBits(1, 1, false);  // GeneralLineFlag
      const bool yMajor = std::llabs(ry) > std::llabs(rx);
      const LONGLONG major = yMajor ? ry : rx;
      const LONGLONG minor = yMajor ? rx : ry;
      if (major >= kMinDelta && major <= kMaxDelta) {
        WriteBits(rx, numBits, true);
        WriteBits(ry, numBits, true);
        return;
      }
      const LONGLONG pieceMajor = major > 0 ? kMaxDelta : kMinDelta;
      const LONGLONG pieceMinor = ClampRound(double(minor) * double(pieceMajor) / double(major));
      const LONGLONG px = yMajor ? pieceMinor : pieceMajor;
      const LONGLONG py = yMajor ? pieceMajor : pieceMinor;
      WriteBits(px, numBits, true);
      WriteBits(py, numBits, true);
      rx -= px;
      ry -= py;
    } else {
      WriteBits(0, 1, false);  // GeneralLineFlag
      const bool vertical = ry != 0;
      WriteBits(vertical ? 1 : 0, 1, false);
      LONGLONG& d = vertical ? ry : rx;
      const LONGLONG piece = std::clamp(d, kMinDelta, kMaxDelta);
      WriteBits(piece, numBits, true);
      d -= piece;
    }
  }
}

void CSwf::WriteLineTo(const CDoublePoint& from, const CDoublePoint& to, bool forceZero) {
  const RoundedPoint a = RoundPoint(from), b = RoundPoint(to);
  LONGLONG dx = b.x - a.x, dy = b.y - a.y;
  // A delta beyond 32 bits is written in two halves so that none is clamped.
  if (dx != LONGLONG(ClampToLong(dx)) || dy != LONGLONG(ClampToLong(dy))) {
    WriteStraightEdge(LONG(dx / 2), LONG(dy / 2), false);
    dx -= dx / 2;
    dy -= dy / 2;
  }
  WriteStraightEdge(LONG(dx), LONG(dy), forceZero);
}

void CSwf::WriteCurveRecord(LONG cdx, LONG cdy, LONG adx, LONG ady) {
  ++m_nEdgeRecords;
  const int nb = std::clamp(std::max(SBitsNeededForPair(cdx, cdy), SBitsNeededForPair(adx, ady)) - 2, 0, 15);
  const int numBits = nb + 2;
  WriteBits(1, 1, false);
  WriteBits(0, 1, false);
  WriteBits(nb, 4, false);
  WriteBits(cdx, numBits, true);
  WriteBits(cdy, numBits, true);
  WriteBits(adx, numBits, true);
  WriteBits(ady, numBits, true);
}

void CSwf::WriteQuadTo(const CDoublePoint& from, const CDoublePoint& control, const CDoublePoint& to, bool forceZero) {
  if (!Writable()) return;
  WriteQuadRounded(from, control, to, forceZero);
}

void CSwf::WriteQuadRounded(const CDoublePoint& from, const CDoublePoint& control, const CDoublePoint& to,
                            bool forceZero) {
  // Iterative splitting keeps hostile coordinates from recursing deeply:
  // pieces wait on a stack, the first half on top.
  struct Piece {
    CDoublePoint a, c, b;
    int depth;
  };
  std::vector<Piece> stack{{from, control, to, 0}};
  while (!stack.empty()) {
    const Piece piece = stack.back();
    stack.pop_back();
    const RoundedPoint r0 = RoundPoint(piece.a), r1 = RoundPoint(piece.c), r2 = RoundPoint(piece.b);
    const LONGLONG cdx = r1.x - r0.x, cdy = r1.y - r0.y;
    const LONGLONG adx = r2.x - r1.x, ady = r2.y - r1.y;
    const bool straight = (cdx == 0 && cdy == 0) || (adx == 0 && ady == 0);
    bool flat = straight;
    if (!flat) {
      const CDoublePoint f(double(r0.x), double(r0.y)), c(double(r1.x), double(r1.y)), t(double(r2.x), double(r2.y));
      const double c2 = DistanceSquared(f, t);
      const double tol = std::max(c2 / 262144.0, 4.0);
      flat = DistanceSquaredToLine(c, f, t) < tol && DistanceSquared(c, f) <= c2 && DistanceSquared(c, t) <= c2;
    }
    if (flat || piece.depth >= kMaxSplitDepth) {
      WriteLineTo(piece.a, piece.b, forceZero);
      continue;
    }
    const bool tooLong = cdx > kMaxDelta || cdx < kMinDelta || cdy > kMaxDelta || cdy < kMinDelta ||
                         adx > kMaxDelta || adx < kMinDelta || ady > kMaxDelta || ady < kMinDelta;
    if (tooLong) {
      const CDoublePoint m01 = Mid(piece.a, piece.c), m12 = Mid(piece.c, piece.b), mid = Mid(m01, m12);
      stack.push_back({mid, m12, piece.b, piece.depth + 1});
      stack.push_back({piece.a, m01, mid, piece.depth + 1});
      continue;
    }
    WriteCurveRecord(LONG(cdx), LONG(cdy), LONG(adx), LONG(ady));
  }
}

void CSwf::WriteCubicTo(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2, const CDoublePoint& p3,
                        int scale, int depth) {
  if (!Writable()) return;
  const RoundedPoint r0 = RoundPoint(p0), r1 = RoundPoint(c1), r2 = RoundPoint(c2), r3 = RoundPoint(p3);
  if ((r0 == r1 && r2 == r3) || (r0 == r1 && r1 == r2) || (r1 == r2 && r2 == r3)) {
    WriteLineTo(p0, p3);
    return;
  }
  if (r0 == r3 && r1 == r2) {
    const CDoublePoint m((p0.x + 3 * c1.x) / 4, (p0.y + 3 * c1.y) / 4);
    WriteLineTo(p0, m);
    WriteLineTo(m, p3);
    return;
  }
  if (depth > 3 || depth > kMaxSplitDepth) {
    const CDoublePoint q(((3 * c1.x - p0.x) + (3 * c2.x - p3.x)) / 4, ((3 * c1.y - p0.y) + (3 * c2.y - p3.y)) / 4);
    WriteQuadTo(p0, q, p3);
    return;
  }
  const double f2 = double(scale) * double(scale);
  const double chord2 = DistanceSquared(p0, p3);
  const double c2sq = chord2 * f2;
  const double tol = std::max(c2sq / 262144.0, 4.0);
  if (DistanceSquaredToLine(c1, p0, p3) * f2 < tol && DistanceSquaredToLine(c2, p0, p3) * f2 < tol &&
      DistanceSquared(c1, p0) <= c2sq && DistanceSquared(c1, p3) <= c2sq && DistanceSquared(c2, p0) <= c2sq &&
      DistanceSquared(c2, p3) <= c2sq) {
    WriteLineTo(p0, p3);
    return;
  }
  auto split = [&](double t) {
    const CDoublePoint a = Lerp(p0, c1, t), b = Lerp(c1, c2, t), c = Lerp(c2, p3, t);
    const CDoublePoint d = Lerp(a, b, t), e = Lerp(b, c, t);
    const CDoublePoint m = Lerp(d, e, t);
    WriteCubicTo(p0, a, d, m, scale, depth + 1);
    WriteCubicTo(m, e, c, p3, scale, depth + 1);
  };
  const double chx = p3.x - p0.x, chy = p3.y - p0.y;
  const double cross1 = (c1.x - p0.x) * chy - (c1.y - p0.y) * chx;
  const double cross2 = (c2.x - p0.x) * chy - (c2.y - p0.y) * chx;
  if ((cross1 < 0 && cross2 > 0) || (cross1 > 0 && cross2 < 0)) {
    split(0.5);
    return;
  }
  CDoublePoint q;
  const bool noStart = c1 == p0, noEnd = c2 == p3;
  if (noStart && noEnd) {
    WriteLineTo(p0, p3);
    return;
  }
  if (noStart) {
    q = c2;
  } else if (noEnd) {
    q = c1;
  } else {
    const double d1x = c1.x - p0.x, d1y = c1.y - p0.y, d2x = c2.x - p3.x, d2y = c2.y - p3.y;
    const double det = d2x * d1y - d1x * d2y;
    if (IsNearZero(det)) {
      split(0.5);
      return;
    }
    const double u = (chy * d2x - chx * d2y) / det;
    const double v = (d1x * chy - d1y * chx) / det;
    if (u < 1 || v < 1) {
      split(0.5);
      return;
    }
    q = CDoublePoint(p0.x + u * d1x, p0.y + u * d1y);
  }
  const int samples = 32 >> (depth - 1);
  double worst = -1, worstT = 0.5;
  for (int i = 1; i < samples; ++i) {
    const double t = double(i) / samples;
    const double err = DistanceSquared(CubicAt(p0, c1, c2, p3, t), QuadAt(p0, q, p3, t));
    if (err > worst) {
      worst = err;
      worstT = t;
    }
  }
  if (depth * tol <= worst) {
    split(worstT);
    return;
  }
  WriteQuadTo(p0, q, p3);
}

// ---- control tags ----------------------------------------------------------------------

void CSwf::WriteSetBackgroundColor(const CColor& color) {
  if (!Writable()) return;
  BeginTag(SwfTag::kSetBackgroundColor);
  WriteColor(color, false);
  EndTag();
}

void CSwf::WriteRemoveObject2(int depth) {
  if (!Writable() || !CheckDepth(depth)) return;
  BeginTag(SwfTag::kRemoveObject2);
  WriteU16(DWORD(depth));
  EndTag();
}

void CSwf::WriteShowFrame() {
  if (!Writable()) return;
  WriteAllDoInitActionTags();
  WriteDoActionTag();
  BeginTag(SwfTag::kShowFrame);
  EndTag();
  if (!m_actions->spriteFrames.empty()) ++m_actions->spriteFrames.back();
  if (m_nNesting == 0) {
    m_frameStarts.push_back(m_buffers[kMainTimeline].GetPosition());
    ++m_nMainFrameCount;
  }
  ClearActionFlags();
  ClearTargets();
}

void CSwf::WritePlaceObject(int characterId, const CMatrix3* matrix, const CColorTransform* transform, int blendMode,
                            const CSwfFilterSource* filters, int depth, bool move, const CString* name, int clipDepth,
                            int ratio, const CSwfClipActionSource* clipActions) {
  if (!Writable()) return;
  // Clip actions came with SWF 5 and only a new placement carries them.
  const bool hasClipActions = clipActions && clipActions->GetClipActionCount() > 0 && !move && m_nSwfVersion >= 5;
  const bool hasFilters =
      filters && (filters->GetFilterCount() > 0 || (move && filters->TakesFiltersAway()));
  const bool po3 = m_nSwfVersion >= 8 && (blendMode != 0 || hasFilters);
  const bool hasMatrix = matrix && (!m_transform->matrix.IsIdentity() || move || !matrix->IsIdentity() ||
                                    !m_transform->originPivot.IsZero());
  const bool hasCx = transform && (!m_transform->colorTransform.IsIdentity() || move || !transform->IsIdentity());
  const bool hasName = name && !name->IsEmpty() && !move;
  const bool hasRatio = ratio != 0;
  const bool hasClip = clipDepth != 0;
  if (!CheckDepth(depth) || (hasClip && !CheckDepth(clipDepth))) return;
  BeginTag(po3 ? SwfTag::kPlaceObject3 : SwfTag::kPlaceObject2);
  BYTE flags = 0;
  if (move) flags |= 0x01;
  else flags |= 0x02;
  if (hasMatrix) flags |= 0x04;
  if (hasCx) flags |= 0x08;
  if (hasRatio) flags |= 0x10;
  if (hasName) flags |= 0x20;
  if (hasClip) flags |= 0x40;
  if (hasClipActions) flags |= 0x80;
  WriteU8(flags);
  if (po3) WriteU8((hasFilters ? 0x01 : 0) | (blendMode != 0 ? 0x02 : 0));
  WriteU16(DWORD(depth));
  if (!move) WriteU16(DWORD(characterId));
  if (hasMatrix) WriteMatrix(matrix, false);
  if (hasCx) WriteColorTransform(transform);
  if (hasRatio) WriteU16(DWORD(std::clamp(ratio, 0, 65535)));
  if (hasName) WriteString(*name);
  if (hasClip) WriteU16(DWORD(clipDepth));
  if (po3) {
    if (hasFilters) {
      const int count = std::min(filters->GetFilterCount(), 255);
      WriteU8(DWORD(count));
      for (int i = 0; i < count; ++i) filters->WriteFilter(*this, i);
    }
    if (blendMode != 0) WriteU8(DWORD(blendMode));
  }
  if (hasClipActions) WriteClipActionRecords(*clipActions);
  EndTag();
}

void CSwf::WriteClipActionRecords(const CSwfClipActionSource& source) {
  // SWF 5 has 16 event bits; later versions 32.
  auto writeFlags = [this](DWORD f) {
    if (m_nSwfVersion >= 6) WriteU32(f);
    else WriteU16(f & 0xFFFF);
  };
  const int count = source.GetClipActionCount();
  DWORD all = 0;
  for (int i = 0; i < count; ++i) all |= source.GetClipEventFlags(i);
  WriteU16(0);
  writeFlags(all);
  for (int i = 0; i < count; ++i) {
    const DWORD f = source.GetClipEventFlags(i);
    writeFlags(f);
    FlushBits();
    const LONG sizeAt = CurrentBuffer().GetPosition();
    WriteU32(0);
    if (f & 0x20000) WriteU8(source.GetClipKeyCode(i));
    source.WriteClipActions(*this, i);
    FlushPendingActions();
    WriteActionEnd();
    FlushBits();
    const DWORD size = DWORD(CurrentBuffer().GetPosition() - sizeAt - 4);
    BYTE* data = CurrentBuffer().Data();
    for (int b = 0; b < 4; ++b) data[sizeAt + b] = BYTE(size >> (8 * b));
  }
  writeFlags(0);
}

void CSwf::WriteStopSound(const SSwfSoundSource& sound, bool withHeader) {
  if (!Writable()) return;
  if (withHeader) BeginTag(SwfTag::kStartSound);
  WriteU16(sound.characterId);
  WriteU8(0x20);
  if (withHeader) EndTag();
}

void CSwf::WriteStartSound(const SSwfSoundSource& sound, bool withHeader, bool noMultiple, double volume, int loops,
                           bool fadeIn, bool fadeOut, int envelopeKind) {
  if (!Writable()) return;
  if (!(volume > 0)) {
    WriteStopSound(sound, withHeader);
    return;
  }
  const LONGLONG level = std::clamp<LONGLONG>(ClampRound(volume * 32768.0 / 100.0), 0, 32768);
  const bool envelope = envelopeKind > 0 || (loops > 1 && (fadeIn || fadeOut));
  const bool hasEnvelope = envelope || level != 32768;
  const bool hasLoops = loops > 1 || envelope;
  if (withHeader) BeginTag(SwfTag::kStartSound);
  WriteU16(sound.characterId);
  WriteU8((noMultiple ? 0x10 : 0) | (hasEnvelope ? 0x08 : 0) | (hasLoops ? 0x04 : 0));
  if (hasLoops) WriteU16(DWORD(std::clamp(loops, 1, 65535)));
  if (hasEnvelope && !envelope) {
    WriteU8(1);
    WriteU32(0);
    WriteU16(DWORD(level));
    WriteU16(DWORD(level));
  } else if (hasEnvelope) {
    int rate = std::clamp(sound.rateCode, 0, 3);
    if (sound.mediaKind == 2 && rate == 0) rate = 1;
    const LONGLONG playLength = LONGLONG(sound.sampleCount) << (3 - rate);
    const LONGLONG plays = std::max(loops, 1);
    const LONGLONG total = playLength * plays;
    const LONGLONG fade = loops > 1 ? playLength : playLength / 2;
    const bool in = fadeIn && envelopeKind != 2;
    const bool out = fadeOut && envelopeKind != 3;
    const LONGLONG inEnd = in ? fade : 0;
    const LONGLONG outStart = out ? total - fade : total;
    LONGLONG aL = level, aR = level, bL = level, bR = level;
    switch (envelopeKind) {
      case 2: aL = aR = 0; break;
      case 3: bL = bR = 0; break;
      case 4: aR = 0; bL = 0; break;
      case 5: aL = 0; bR = 0; break;
      case 6: aR = bR = 0; break;
      case 7: aL = bL = 0; break;
      default: break;
    }
    auto levelAt = [&](LONGLONG x, LONGLONG a, LONGLONG b) -> LONGLONG {
      if (total <= 0) return a;
      return std::clamp<LONGLONG>(ClampRound(double(a) + double(b - a) * double(x) / double(total)), 0, 32768);
    };
    struct Point { LONGLONG pos, left, right; };
    std::vector<Point> points;
    if (in) {
      points.push_back({0, 0, 0});
      points.push_back({inEnd / 2, levelAt(inEnd / 2, aL, bL) / 2, levelAt(inEnd / 2, aR, bR) / 2});
    }
    points.push_back({inEnd, levelAt(inEnd, aL, bL), levelAt(inEnd, aR, bR)});
    points.push_back({outStart, levelAt(outStart, aL, bL), levelAt(outStart, aR, bR)});
    if (out) {
      const LONGLONG midOut = (outStart + total) / 2;
      points.push_back({midOut, levelAt(midOut, aL, bL) / 2, levelAt(midOut, aR, bR) / 2});
      points.push_back({total, 0, 0});
    }
    const LONG countAt = GetPosition();
    WriteU8(0);
    int count = 0;
    const Point* previous = nullptr;
    for (const Point& p : points) {
      if (previous && p.pos <= previous->pos && p.left == previous->left && p.right == previous->right) continue;
      WriteU32(DWORD(std::clamp<LONGLONG>(p.pos, 0, 0xFFFFFFFFLL)));
      WriteU16(DWORD(p.left));
      WriteU16(DWORD(p.right));
      previous = &p;
      ++count;
    }
    PointerAt(countAt)[0] = BYTE(count);
  }
  if (withHeader) EndTag();
}

// ---- sprites and deferred output ----------------------------------------------------

WORD CSwf::NewCharacterId() {
  if (!Writable()) return 0;
  if (m_nCharacterId == 0xFFFF) {
    // Character ids are 16 bits: the compile fails rather than reuse an id.
    FailCompile(kErrorIdsExhausted);
    return 0xFFFF;
  }
  return ++m_nCharacterId;
}

bool CSwf::CheckDepth(int depth) {
  if (depth >= 1 && depth <= 0xFFFF) return true;
  FailCompile(kErrorDepthRange);
  return false;
}

void CSwf::WriteFrameTags(int frames) {
  // A sprite whose content wrote fewer ShowFrames than its header counts
  // gets the missing ones, so that the frame count stays true.
  const int shown = m_actions->spriteFrames.empty() ? 0 : m_actions->spriteFrames.back();
  for (int i = shown; i < frames; ++i) WriteShowFrame();
  EndDefineSprite(false);
}

void CSwf::BeginDefineSprite(int spriteId, int frameCount, const CString& clipName) {
  ++m_nNesting;
  m_transform->matrixStack.push_back(m_transform->matrix);
  m_transform->colorTransformStack.push_back(m_transform->colorTransform);
  m_transform->matrix.SetIdentity();
  m_savedActionSelections.push_back(m_savedActionSelection);
  m_savedActionSelection = {-1, -1};
  m_buffers[kActions].PushStorage();
  m_actions->spriteFrames.push_back(0);
  {
    // The frame (-1) and handler (-2) blocks of the enclosing timeline
    // wait while the sprite's frames build their own.
    ActionState::SavedPools saved;
    saved.current = m_actions->currentPool;
    for (int key : {-1, -2}) {
      auto pool = m_actions->pools.find(key);
      if (pool == m_actions->pools.end()) continue;
      saved.pools[key] = std::move(pool->second);
      saved.starts[key] = m_actions->poolStarts[key];
      m_actions->pools.erase(key);
      m_actions->poolStarts.erase(key);
    }
    m_actions->savedPools.push_back(std::move(saved));
    m_actions->currentPool = 0;
  }
  const LONG start = BeginTag(SwfTag::kDefineSprite);
  m_spriteTagStarts.push_back(start);
  if (start >= 0) CurrentBuffer().SetMark(start);
  WriteU16(DWORD(spriteId));
  if (m_nSpriteFrameLimit > 0 && frameCount >= m_nSpriteFrameLimit) {
    if (m_nRefusedSpriteFrames == 0) {
      m_nRefusedSpriteFrames = frameCount;
      m_refusedSpriteName = clipName;
    }
    Abort();
  }
  WriteU16(DWORD(std::clamp(frameCount, 0, 0xFFFF)));
}

void CSwf::EndDefineSprite(bool showFrame) {
  if (!IsStage()) SelectBuffer(kDeferred);
  if (showFrame) WriteShowFrame();
  LONG start = CurrentBuffer().GetMark();
  const LONG saved = m_spriteTagStarts.empty() ? -1 : m_spriteTagStarts.back();
  if (!m_spriteTagStarts.empty()) m_spriteTagStarts.pop_back();
  if (start < 0) start = saved;
  if (Writable() && start >= 0) {
    WriteEndTag();
    SetTagStart(start);
    EndTag();
  }
  LeaveNesting();
  if (!m_actions->spriteFrames.empty()) m_actions->spriteFrames.pop_back();
  if (!m_actions->savedPools.empty()) {
    ActionState::SavedPools& saved = m_actions->savedPools.back();
    for (int key : {-1, -2}) {
      m_actions->pools.erase(key);
      m_actions->poolStarts.erase(key);
    }
    for (auto& [key, pool] : saved.pools) {
      m_actions->pools[key] = std::move(pool);
      m_actions->poolStarts[key] = saved.starts[key];
    }
    m_actions->currentPool = saved.current;
    m_actions->savedPools.pop_back();
  }
  m_buffers[kActions].PopStorage();
  if (!m_transform->matrixStack.empty()) {
    m_transform->matrix = m_transform->matrixStack.back();
    m_transform->matrixStack.pop_back();
  }
  if (!m_transform->colorTransformStack.empty()) {
    m_transform->colorTransform = m_transform->colorTransformStack.back();
    m_transform->colorTransformStack.pop_back();
  }
  if (!m_savedActionSelections.empty()) {
    m_savedActionSelection = m_savedActionSelections.back();
    m_savedActionSelections.pop_back();
  }
}

void CSwf::BeginDeferredOutput() {
  FlushBits();
  if (IsStage()) {
    CurrentBuffer().CutFromMark();
    return;
  }
  if (m_nCurKind != kDeferred) {
    m_deferredSavedSelection = {m_nCurKind, m_nCurFrame};
    SelectBuffer(kDeferred);
  }
  m_buffers[kDeferred].CutFromMark();
}

void CSwf::EndDeferredOutput() {
  FlushBits();
  if (IsStage()) {
    CurrentBuffer().RestoreCut();
    return;
  }
  if (m_buffers[kDeferred].RestoreCut()) {
    if (m_deferredSavedSelection.first >= 0) {
      SelectBuffer(m_deferredSavedSelection.first, m_deferredSavedSelection.second);
      m_deferredSavedSelection = {-1, -1};
    }
    AppendPendingBuffers();
  }
}

void CSwf::AppendPendingBuffers() {
  if (IsStage() || m_nCurKind == kPending || m_nCurKind == kDeferred) return;
  FlushBits();
  CSwfBuffer& target = CurrentBuffer();
  target.Append(m_buffers[kPending]);
  target.Append(m_buffers[kDeferred]);
}
