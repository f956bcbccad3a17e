// Shape tweens: a pair of shape characters of the same structure written as
// one DefineMorphShape (or DefineMorphShape2), and the shape between them at
// a ratio for the editor. Morph records must correspond one to one, so a
// cubic edge and its counterpart are split into the same number of pieces.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "base/values/bezier.h"
#include "base/values/double_point_array.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style.h"
#include "styles/line_style.h"
#include "swf/format/swf_bits.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace {

enum : int { kMoveTo = 0x01, kFill0 = 0x02, kFill1 = 0x04, kLine = 0x08 };

int FieldBits(int count) { return std::min(UBitsNeeded(DWORD(count < 0 ? 0 : count)), 15); }

// The image of a record point in the output: through the core's scaled
// matrix, rounded, moved by the export offset.
CDoublePoint OutputPoint(const CMatrix3& m, const CDoublePoint& offset, const CDoublePoint& p) {
  return CDoublePoint(m.TransformPointPerspective(p).ToPoint()) + offset;
}

// Edge writes of a morph keep zero-length pieces: records must pair.
struct MorphEdgeWriter {
  CSwf& w;
  void WriteLineTo(const CDoublePoint& a, const CDoublePoint& b) { w.WriteLineTo(a, b, true); }
  void WriteQuadTo(const CDoublePoint& a, const CDoublePoint& c, const CDoublePoint& b) { w.WriteQuadTo(a, c, b, true); }
};

// The points of an edge in the output, from the pen.
CDoublePointArray OutputCurve(const CEdge* e, const CMatrix3& m, const CDoublePoint& offset,
                              const CDoublePoint& pen) {
  CDoublePointArray pts;
  pts.Add(OutputPoint(m, offset, pen));
  for (int i = 1; i <= e->GetControlPointCount(); ++i) pts.Add(OutputPoint(m, offset, e->GetPoint(i)));
  pts.Add(OutputPoint(m, offset, e->GetPoint(0)));
  return pts;
}

// The records of every part of a core, in order.
std::vector<CShapeRecord*> AllRecords(const CShapeCore& core) {
  std::vector<CShapeRecord*> out;
  for (POSITION pp = core.GetParts().GetHeadPosition(); pp;) {
    const CShapeWithStyle* part = core.GetParts().GetNext(pp);
    for (POSITION pos = part->GetHeadPosition(); pos;) out.push_back(part->GetNext(pos));
  }
  return out;
}

// Writes one edge of a morph: split when its pair needs it, through the
// points when the output is offset or cubic, else by the edge itself. Dash
// patterns are not expanded (they would give the two shapes different
// record counts).
void WriteMorphEdge(CSwf& writer, const CEdge* e, const CMatrix3& m, const CDoublePoint& offset,
                    const CDoublePoint& pen) {
  MorphEdgeWriter out{writer};
  if (e->GetMorphDepth() > 0 || e->GetControlPointCount() == 2 || !offset.IsZero()) {
    OutputCurve(e, m, offset, pen).WriteToSwf(out, e->GetMorphDepth());
    return;
  }
  int dashIndex = 0;
  double dashPosition = 0;
  e->WriteToSwfFrom(writer, pen, &m, nullptr, nullptr, 0, dashIndex, dashPosition, true);
}

// The edge records WriteMorphEdge gives each edge of a core, in order, counted
// as `scratch` writes them: the writer may split an edge into several records
// (a long or bent curve, a line beyond a record's reach), so a count made
// from the edges alone can miss the records the tag holds.
std::vector<int> MorphEdgeRecordCounts(CSwf& scratch, const std::vector<CShapeRecord*>& records, const CMatrix3& m,
                                       const CDoublePoint& offset) {
  std::vector<int> counts;
  CDoublePoint pen(0, 0);
  for (const CShapeRecord* r : records) {
    if (r->IsEdge()) {
      const int before = scratch.GetEdgeRecordCount();
      WriteMorphEdge(scratch, static_cast<const CEdge*>(r), m, offset, pen);
      counts.push_back(scratch.GetEdgeRecordCount() - before);
    }
    pen = r->GetPoint(0);
  }
  return counts;
}

// A player pairs the start's edge records with the end's one by one, so the
// k-th edge of one outline must take as many records as the k-th edge of the
// other. Where it takes fewer (its pair was split, or a movie file pairs
// outlines of different edge counts), it is completed by records of no
// length at its own end point, right after it: the edges that follow still
// meet their pairs, and that outline looks as it did.
class MorphEdgePadding {
 public:
  MorphEdgePadding(std::vector<int> mine, std::vector<int> other) : m_mine(std::move(mine)), m_other(std::move(other)) {}

  // The records to add after this outline's edge `k`.
  int After(size_t k) const { return k < m_other.size() && k < m_mine.size() ? std::max(0, m_other[k] - m_mine[k]) : 0; }

  // The records to add at the end: those of the other outline's edges that
  // have no pair in this one.
  int AtEnd() const {
    int missing = 0;
    for (size_t k = m_mine.size(); k < m_other.size(); ++k) missing += m_other[k];
    return missing;
  }

  static void Write(CSwf& writer, int missing, const CMatrix3& m, const CDoublePoint& offset, const CDoublePoint& pen) {
    const CDoublePoint at = OutputPoint(m, offset, pen);
    for (int i = 0; i < missing; ++i) writer.WriteLineTo(at, at, true);
  }

 private:
  std::vector<int> m_mine, m_other;
};

}  // namespace

void CShapeCore::MatchMorphEdges(CShapeCore* end) {
  if (!end) return;
  // Edges pair in order, as the player pairs their records, whatever moves
  // lie between them.
  struct PennedEdge {
    CEdge* edge;
    CDoublePoint pen;
  };
  auto edges = [](const CShapeCore& core) {
    std::vector<PennedEdge> out;
    CDoublePoint pen(0, 0);
    for (CShapeRecord* r : AllRecords(core)) {
      if (r->IsEdge()) out.push_back({static_cast<CEdge*>(r), pen});
      pen = r->GetPoint(0);
    }
    return out;
  };
  const std::vector<PennedEdge> a = edges(*this), b = edges(*end);
  const CMatrix3 ma = GetScaledMatrix(), mb = end->GetScaledMatrix();
  auto depthOf = [](const PennedEdge& e, const CMatrix3& m, const CDoublePoint& offset) {
    if (e.edge->GetControlPointCount() != 2) return 0;
    const CDoublePointArray p = OutputCurve(e.edge, m, offset, e.pen);
    return CubicToQuadraticDepth(p[0], p[1], p[2], p[3], 0);
  };
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int d = std::max(depthOf(a[i], ma, m_exportOffset), depthOf(b[i], mb, end->m_exportOffset));
    a[i].edge->SetMorphDepth(d);
    b[i].edge->SetMorphDepth(d);
  }
}

WORD CShapeCore::WriteMorphShape(CSwf& writer, CShapeCore* end) {
  if (!end || m_parts.IsEmpty() || end->m_parts.IsEmpty()) return 0;
  if (IsAutoShape() || end->IsAutoShape()) {
    // Both outlines are written from regenerated plain copies.
    std::unique_ptr<CShapeCore> a = Regenerated(false), b = end->Regenerated(false);
    CShapeCore* start = a ? a.get() : this;
    CShapeCore* stop = b ? b.get() : end;
    const WORD id = start->WriteMorphShape(writer, stop);
    end->SetCharacterId(id);
    return id;
  }
  MatchMorphEdges(end);
  WORD code = SwfTag::kDefineMorphShape;
  if (writer.GetSwfVersion() >= 8 && (NeedsShape4() || end->NeedsShape4())) code = SwfTag::kDefineMorphShape2;
  const WORD savedStart = GetCode(), savedEnd = end->GetCode();
  SetCode(code);
  end->SetCode(code);

  writer.BeginTag(code);
  const WORD id = writer.NewCharacterId();
  writer.WriteU16(id);
  auto bounds = [&writer](CShapeCore* core, bool strokes) {
    CDoubleRect r;
    core->GetBounds(r, strokes, false, true);
    if (!r.IsEmpty()) r += core->m_exportOffset;
    const CRect rc = r.ToRect();
    writer.WriteRect(rc.left, rc.top, rc.right, rc.bottom);
  };
  bounds(this, true);
  bounds(end, true);
  if (code == SwfTag::kDefineMorphShape2) {
    bounds(this, false);
    bounds(end, false);
    writer.FlushBits();
    writer.WriteBits(0, 5, false);
    writer.WriteBits(0, 1, false);
    writer.WriteBits(GetStrokeKinds(), 2, false);
  }
  writer.FlushBits();
  const LONG offsetField = writer.GetPosition();
  writer.WriteU32(0);

  CShapeWithStyle* first = m_parts.GetHead();
  CShapeWithStyle* endFirst = end->m_parts.GetHead();
  first->WriteMorphFillStyles(writer, endFirst);
  first->WriteMorphLineStyles(writer, endFirst);
  const int fillCount = first->GetFillStyleCount(), lineCount = first->GetLineStyleCount();
  const int fillBits = FieldBits(fillCount), lineBits = FieldBits(lineCount);

  CSwf scratch;
  const std::vector<int> startCounts = MorphEdgeRecordCounts(scratch, AllRecords(*this), GetScaledMatrix(), m_exportOffset);
  const std::vector<int> endCounts = MorphEdgeRecordCounts(scratch, AllRecords(*end), end->GetScaledMatrix(), end->m_exportOffset);
  const MorphEdgePadding startPadding(startCounts, endCounts), endPadding(endCounts, startCounts);

  // ---- start edges
  writer.FlushBits();
  writer.WriteBits(fillBits, 4, false);
  writer.WriteBits(lineBits, 4, false);
  {
    const CMatrix3 m = GetScaledMatrix();
    const CDoublePoint d = m_exportOffset;
    CDoublePoint pen(0, 0);
    int cur0 = 0, cur1 = 0, lastLine = 0, pending = 0;
    size_t k = 0;
    for (CShapeRecord* r : AllRecords(*this)) {
      if (!r->IsEdge()) {
        pending |= kMoveTo;
        pen = r->GetPoint(0);
        continue;
      }
      const CEdge* e = static_cast<const CEdge*>(r);
      const int f0 = std::max(0, e->GetFillStyle0()), f1 = std::max(0, e->GetFillStyle1());
      const int line = std::max(0, e->GetLineStyleIndex());
      if (f0 != cur0) pending |= kFill0;
      if (f1 != cur1) pending |= kFill1;
      if (line != lastLine) pending |= kLine;
      if (pending) {
        writer.WriteBits(pending, 6, false);
        if (pending & kMoveTo) {
          const CPoint mp = OutputPoint(m, d, pen).ToPoint();
          writer.WriteSignedPairBits(mp.x, mp.y);
        }
        if (pending & kFill0) writer.WriteBits(std::min(f0, fillCount), fillBits, false);
        if (pending & kFill1) writer.WriteBits(std::min(f1, fillCount), fillBits, false);
        if (pending & kLine) writer.WriteBits(std::min(line, lineCount), lineBits, false);
        cur0 = f0;
        cur1 = f1;
        if (pending & kLine) lastLine = line;
        pending = 0;
      }
      WriteMorphEdge(writer, e, m, d, pen);
      pen = e->GetPoint(0);
      MorphEdgePadding::Write(writer, startPadding.After(k++), m, d, pen);
    }
    MorphEdgePadding::Write(writer, startPadding.AtEnd(), m, d, pen);
    writer.WriteBits(0, 6, false);
    writer.FlushBits();
  }

  // ---- end edges
  const LONG endEdges = writer.GetPosition();
  writer.WriteBits(0, 4, false);
  writer.WriteBits(0, 4, false);
  {
    const CMatrix3 m = end->GetScaledMatrix();
    const CDoublePoint d = end->m_exportOffset;
    CDoublePoint pen(0, 0);
    bool moveTo = false;
    size_t k = 0;
    for (CShapeRecord* r : AllRecords(*end)) {
      if (!r->IsEdge()) {
        moveTo = true;
        pen = r->GetPoint(0);
        continue;
      }
      if (moveTo) {
        writer.WriteBits(kMoveTo, 6, false);
        const CPoint mp = OutputPoint(m, d, pen).ToPoint();
        writer.WriteSignedPairBits(mp.x, mp.y);
        moveTo = false;
      }
      const CEdge* e = static_cast<const CEdge*>(r);
      WriteMorphEdge(writer, e, m, d, pen);
      pen = e->GetPoint(0);
      MorphEdgePadding::Write(writer, endPadding.After(k++), m, d, pen);
    }
    MorphEdgePadding::Write(writer, endPadding.AtEnd(), m, d, pen);
    writer.WriteBits(0, 6, false);
    writer.FlushBits();
  }
  if (BYTE* field = writer.PointerAt(offsetField)) {
    const DWORD distance = DWORD(endEdges - (offsetField + 4));
    for (int i = 0; i < 4; ++i) field[i] = BYTE(distance >> (8 * i));
  }
  writer.EndTag();
  SetCode(savedStart);
  end->SetCode(savedEnd);
  end->SetCharacterId(id);
  return id;
}

void CShapeCore::MakeStylesOwn() {
  for (POSITION pp = m_parts.GetHeadPosition(); pp;) {
    CShapeWithStyle* part = m_parts.GetNext(pp);
    auto ownFill = [](CFillStyle* fill) {
      if (fill && !fill->GetName().IsEmpty()) fill->SetName(CString());
    };
    for (int i = 0; i < part->GetFillStyleCount(); ++i) ownFill(part->GetFillStyles().GetAt(i));
    for (int i = 0; i < part->GetLineStyleCount(); ++i) {
      CLineStyle* line = part->GetLineStyles().GetAt(i);
      if (!line) continue;
      line->MakeStrokeStyleOwn();
      ownFill(line->GetFill());
    }
  }
}

bool CShapeCore::Interpolate(const CShapeCore* from, const CShapeCore* to, double t) {
  if (!from || !to) return false;
  CopyFrom(from);
  // The copy may name library items, whose content is shared with every
  // shape that uses them; the blend goes into content of its own.
  MakeStylesOwn();
  POSITION mine = m_parts.GetHeadPosition();
  POSITION a = from->m_parts.GetHeadPosition(), b = to->m_parts.GetHeadPosition();
  while (mine && a && b) {
    CShapeWithStyle* part = m_parts.GetNext(mine);
    CShapeWithStyle* pa = from->m_parts.GetNext(a);
    CShapeWithStyle* pb = to->m_parts.GetNext(b);
    if (!part || !pa || !pb || !part->Interpolate(pa, pb, t)) return false;
  }
  return !mine && !a && !b;
}
