// Shape records in SWF: one edge of a document shape as SHAPE records
// (dashed line styles expanded into drawn and undrawn pieces), and a part as
// the SHAPE of a font glyph, written and read.
#include <cmath>

#include "base/values/double_point_array.h"
#include "base/values/scalar.h"
#include "geometry/shape_records.h"
#include "geometry/shape_records_swf.h"
#include "imaging/bits_core.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_writer.h"

namespace {

// A hostile dash pattern (lengths of one unit on a very long edge) must not
// turn one edge into millions of records: past this many pieces the rest of
// the edge is written in one.
constexpr int kMaxDashPieces = 100000;

// Flattening tolerance of the dash walk, in output units.
constexpr double kDashFlatness = 5.0;

// Writes the curve of 2, 3 or 4 points from the pen.
void WritePiece(CSwf& w, const CDoublePoint& pen, const CDoublePointArray& piece, int scale, bool passThrough) {
  // The piece's own first point is ignored in favour of the pen, which holds the whole-unit point
  // where the previous record ended. A piece of any other size writes nothing.
  const int n = piece.GetSize();
  if (n == 2) w.WriteLineTo(pen, piece[1], passThrough);
  else if (n == 3) w.WriteQuadTo(pen, piece[1], piece[2], passThrough);
  else if (n == 4) w.WriteCubicTo(pen, piece[1], piece[2], piece[3], scale);
}

}  // namespace

void CEdge::WriteToSwf(CSwf& writer, LONG startX, LONG startY, const CMatrix3* matrix, const CLineStyleArray* lines,
                       int* currentLine, int lineBits, int& dashIndex, double& dashPosition, bool passThrough) const {
  WriteToSwfFrom(writer, CDoublePoint(startX, startY), matrix, lines, currentLine, lineBits, dashIndex, dashPosition,
                 passThrough);
}

// An edge without a dashed style becomes one record. A dashed edge is flattened, the dash lengths
// are walked along the flat segments, and each piece is then cut out of the curve itself, so
// curved pieces stay curves. dashIndex and dashPosition are read and updated, so the next edge
// takes up the pattern where this one stopped. A null currentLine switches dashing off, which is
// why the code below can use that pointer unchecked.
void CEdge::WriteToSwfFrom(CSwf& writer, const CDoublePoint& start, const CMatrix3* matrix,
                           const CLineStyleArray* lines, int* currentLine, int lineBits, int& dashIndex,
                           double& dashPosition, bool passThrough, int coreScale) const {
  auto through = [matrix](const CDoublePoint& p) { return matrix ? matrix->TransformPointPerspective(p) : p; };
  const CDoublePoint pen0(through(start).ToPoint());
  const CLineStyle* style = currentLine ? GetLineStyle(lines) : nullptr;
  const int dashCount = style ? style->GetDashCount() : 0;
  if (dashCount <= 0) {
    const CDoublePoint end = through(GetPoint(0));
    if (m_controlCount == 0) {
      writer.WriteLineTo(pen0, end, passThrough);
    } else if (m_controlCount == 1) {
      writer.WriteQuadTo(pen0, through(GetPoint(1)), end, passThrough);
    } else {
      writer.WriteCubicTo(pen0, through(GetPoint(1)), through(GetPoint(2)), end,
                          coreScale > 0 ? coreScale : GetCoreScale());
    }
    return;
  }
  CDoublePointArray curve;
  curve.Add(pen0);
  for (int i = 1; i <= m_controlCount; ++i) curve.Add(through(GetPoint(i)));
  curve.Add(through(GetPoint(0)));
  const int scale = coreScale > 0 ? coreScale : GetCoreScale();

  auto entryLength = [&](int i) { return double(DashLengthInShapeUnits(style->GetDashAt(i), scale)); };
  // Even dash entries are drawn with the edge's own line style and odd ones with style 0, so
  // undrawn pieces are still written and keep the fill outline closed. A style change is written
  // only when the number differs from the current one.
  auto makeCurrent = [&](int index) {
    const int need = index % 2 == 0 ? m_line : 0;
    if (need == *currentLine) return;
    writer.WriteBits(0x08, 6, false);  // StateLineStyle only
    writer.WriteBits(need, lineBits, false);
    *currentLine = need;
  };

  CDoublePointArray poly;
  std::vector<double> params;
  curve.Flatten(poly, kDashFlatness, &params);
  // This brings any incoming index into range, negative ones too: with 4 entries, -1 becomes 3 and
  // 6 becomes 2.
  dashIndex = ((dashIndex % dashCount) + dashCount) % dashCount;
  double remaining = entryLength(dashIndex) - dashPosition;
  CDoublePoint pen = pen0;
  double t0 = 0;
  int pieces = 0;
  const int segments = poly.GetSize() - 1;
  for (int j = 0; j < segments; ++j) {
    const CDoublePoint segEnd = poly[j + 1];
    const bool last = j == segments - 1;
    CDoublePoint cur = poly[j];
    for (;;) {
      const CDoublePoint delta = segEnd - cur;
      const double exact = delta.Length();
      // Dash lengths are compared with the rounded segment length, so a stretch that rounds to 0
      // uses up no dash. On the last segment the rest of the curve is still written, or the edge
      // would stop short of its end.
      const double l = double(ClampRound(exact));
      if (l == 0) {
        if (last) {
          CDoublePointArray piece;
          if (curve.SubCurve(piece, t0, 1.0)) WritePiece(writer, pen, piece, scale, passThrough);
        }
        break;
      }
      makeCurrent(dashIndex);
      // The dash ends inside this segment. With a segment of 250 and entries of 100 and 50, cuts
      // fall at 100 and 150, and the loop goes on with the 100 that are left.
      if (remaining < l && pieces < kMaxDashPieces) {
        CDoublePoint dir = delta;
        dir.Normalize();
        const CDoublePoint target = cur + dir * remaining;
        // The parameter of the curve nearest to the cut, on the piece of
        // the curve that this segment stands for.
        double t1 = params[size_t(j) + 1];
        CDoublePointArray span;
        if (curve.SubCurve(span, params[size_t(j)], params[size_t(j) + 1])) {
          double u = 0;
          span.DistanceToCurve(target, &u);
          // The nearest point comes back as a parameter of the span alone and is mapped to the
          // whole curve: on a span from 0.25 to 0.5, u = 0.4 gives t1 = 0.35.
          t1 = params[size_t(j)] + u * (params[size_t(j) + 1] - params[size_t(j)]);
        }
        CDoublePointArray piece;
        if (t1 > t0 && curve.SubCurve(piece, t0, t1)) {
          WritePiece(writer, pen, piece, scale, passThrough);
          // The pen takes the converted end point of the piece and not the exact cut, so the next
          // piece starts where the written record ended and rounding does not add up along the
          // edge.
          pen = CDoublePoint(piece[piece.GetSize() - 1].ToPoint());
          t0 = t1;
        }
        ++pieces;
        dashIndex = (dashIndex + 1) % dashCount;
        dashPosition = 0;
        remaining = entryLength(dashIndex);
        cur = pen;
        if ((segEnd - pen).LengthSquared() <= kGeomTolerance * kGeomTolerance) break;
        continue;
      }
      // The dash ends exactly with the segment. The next entry starts on the next segment, so no
      // piece of length zero is cut.
      if (remaining == l && pieces < kMaxDashPieces) {
        CDoublePointArray piece;
        const double t1 = params[size_t(j) + 1];
        if (t1 > t0 && curve.SubCurve(piece, t0, t1)) {
          WritePiece(writer, pen, piece, scale, passThrough);
          t0 = t1;
        }
        pen = CDoublePoint(segEnd.ToPoint());
        ++pieces;
        dashIndex = (dashIndex + 1) % dashCount;
        dashPosition = 0;
        remaining = entryLength(dashIndex);
        break;
      }
      // The dash outlasts the segment, so only its progress is recorded and nothing is written
      // until a cut or the end of the curve. Once the piece limit is reached every segment comes
      // this way, which leaves the rest as one piece.
      dashPosition += l;
      remaining -= l;
      if (last) {
        CDoublePointArray piece;
        if (t0 < 1.0 && curve.SubCurve(piece, t0, 1.0)) WritePiece(writer, pen, piece, scale, passThrough);
      }
      break;
    }
  }
}

// ---- glyph shapes ---------------------------------------------------------------------

void CShapeRecords::WriteToSwf(CSwf& writer, bool keepUnits) const {
  writer.WriteBits(1, 4, false);  // NumFillBits
  writer.WriteBits(1, 4, false);  // NumLineBits
  // Without keepUnits coordinates are divided by 20, so 2000 is written as 100.
  const double unit = keepUnits ? 1.0 : 20.0;
  CDoublePoint pen(0, 0);
  bool movePending = false;
  bool first = true;
  for (POSITION pos = GetHeadPosition(); pos;) {
    const CShapeRecord* r = GetNext(pos);
    const CDoublePoint end = r->GetPoint(0) / unit;
    // A move is only remembered here and written when an edge follows. Of several moves in a row
    // the last one counts, and a move at the end leaves no record.
    if (!r->IsEdge()) {
      movePending = true;
      pen = end;
      continue;
    }
    if (movePending) {
      // The first move also selects fill style 0 (flags 0x01 and 0x02), and later moves rely on
      // that choice staying in force. The fill bit has to follow the move coordinates, as the
      // format orders the fields.
      writer.WriteBits(first ? 0x03 : 0x01, 6, false);
      const CPoint m = pen.ToPoint();
      writer.WriteSignedPairBits(m.x, m.y);
      if (first) writer.WriteBits(1, 1, false);  // FillStyle0
      first = false;
      movePending = false;
    }
    if (r->GetControlPointCount() == 0) writer.WriteLineTo(pen, end);
    else writer.WriteQuadTo(pen, r->GetPoint(1) / unit, end);
    pen = end;
  }
  // A type bit of 0 with five zero flags ends the shape.
  writer.WriteBits(0, 6, false);  // EndShapeRecord
}

bool ReadSwfEdgeRecord(CSwfArchive& ar, const CPoint& pen, SSwfEdgeRecord& edge) {
  DWORD straight = 0, nb = 0;
  if (!ar.ReadUBits(straight, 1) || !ar.ReadUBits(nb, 4)) return false;
  // The format stores the width less two, so the 4-bit field gives 2 to 17 bits per delta.
  const int bits = int(nb) + 2;
  edge.curved = !straight;
  // Starting from the pen keeps the other coordinate right when a horizontal or vertical line
  // stores a single delta.
  edge.end = pen;
  if (straight) {
    DWORD general = 0;
    if (!ar.ReadUBits(general, 1)) return false;
    if (general) {
      LONG dx = 0, dy = 0;
      if (!ar.ReadSBits(dx, bits) || !ar.ReadSBits(dy, bits)) return false;
      edge.end = {AddSaturated(pen.x, dx), AddSaturated(pen.y, dy)};
    } else {
      DWORD vertical = 0;
      LONG d = 0;
      if (!ar.ReadUBits(vertical, 1) || !ar.ReadSBits(d, bits)) return false;
      if (vertical) edge.end.y = AddSaturated(pen.y, d);
      else edge.end.x = AddSaturated(pen.x, d);
    }
    return true;
  }
  LONG cx = 0, cy = 0, ax = 0, ay = 0;
  if (!ar.ReadSBits(cx, bits) || !ar.ReadSBits(cy, bits) || !ar.ReadSBits(ax, bits) || !ar.ReadSBits(ay, bits))
    return false;
  // The control point is relative to the pen, but the end point is relative to the control point:
  // from x = 100, deltas of 20 and 30 give a control at 120 and an end at 150.
  edge.control = {AddSaturated(pen.x, cx), AddSaturated(pen.y, cy)};
  edge.end = {AddSaturated(edge.control.x, ax), AddSaturated(edge.control.y, ay)};
  return true;
}

bool ReadSwfStyleNumbers(CSwfArchive& ar, DWORD flags, DWORD fillBits, DWORD lineBits, int& fill0, int& fill1,
                         int& line) {
  DWORD v = 0;
  // The fields have no markers of their own, so they must be read in this order, and a field whose
  // flag is clear takes no bits.
  if (flags & 0x02) {
    if (!ar.ReadUBits(v, int(fillBits))) return false;
    fill0 = int(v);
  }
  if (flags & 0x04) {
    if (!ar.ReadUBits(v, int(fillBits))) return false;
    fill1 = int(v);
  }
  if (flags & 0x08) {
    if (!ar.ReadUBits(v, int(lineBits))) return false;
    line = int(v);
  }
  return true;
}

// The old records go first. When the data ends early the result is false, and the records read up
// to then stay in the list.
bool CShapeRecords::ReadFromSwf(CSwfArchive& ar) {
  RemoveAll();
  DWORD fillBits = 0, lineBits = 0;
  if (!ar.ReadUBits(fillBits, 4) || !ar.ReadUBits(lineBits, 4)) return false;
  CPoint pen(0, 0);
  int fill0 = 0, fill1 = 0, line = 0;
  CShapeRecord* open = nullptr;
  for (;;) {
    DWORD type = 0;
    if (!ar.ReadUBits(type, 1)) return false;
    if (type == 0) {
      DWORD flags = 0;
      if (!ar.ReadUBits(flags, 5)) return false;
      if (flags == 0) return true;
      if (flags & 0x01) {
        if (!ar.ReadSignedPair(pen, 0)) return false;
        // Moves in a row change the same move-to record. The first edge after it clears `open`, so
        // a later move starts a new one.
        if (!open) open = AddMoveTo(pen);
        else open->SetEndPoint(pen);
      }
      if (!ReadSwfStyleNumbers(ar, flags, fillBits, lineBits, fill0, fill1, line)) return false;
      continue;
    }
    open = nullptr;
    CEdge* edge = AddEdge(pen, line < 0 ? 0 : line, fill0 < 0 ? 0 : fill0, fill1 < 0 ? 0 : fill1);
    edge->InvalidateParentBounds();
    SSwfEdgeRecord record;
    if (!ReadSwfEdgeRecord(ar, pen, record)) return false;
    if (record.curved) edge->AddControlPoint(record.control);
    edge->SetEndPoint(record.end);
    pen = record.end;
  }
}
