// SWF output of the shape character: DefineShape 1 to 4 for export, the
// in-memory shape tag (by token) for the built-in player, and a filled shape
// as a one-glyph font and text.
#include <algorithm>
#include <memory>
#include <vector>

#include "base/values/color.h"
#include "geometry/shape_core.h"
#include "geometry/shape_owner.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "model/dorvo_obj.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "swf/format/swf_bits.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace {

// Straight edges gathered for one collinear merge. Longer runs are merged
// in pieces, which keeps the search linear in the size of the shape.
constexpr int kMaxMergeRun = 256;

// These are the flag bits of an SWF style-change record. The record's header is written as six
// bits whose top bit, the zero type flag, no value here sets: kFill0 | kMoveTo is 3 and goes out
// as 000011. A header of six zeros is the end record.
enum : int {
  kMoveTo = 0x01,
  kFill0 = 0x02,
  kFill1 = 0x04,
  kLine = 0x08,
  kNewStyles = 0x10,
};

// Width in bits of a style index field. Index 0 means no style, so the count itself must fit: 5
// styles take 3 bits. The cap is 15 because the width is written in a four-bit field.
int FieldBits(int count) { return std::min(UBitsNeeded(DWORD(count < 0 ? 0 : count)), 15); }

CDoublePoint Image(const CMatrix3& m, const CDoublePoint& p) { return m.TransformPointPerspective(p); }

// The offset is added before rounding, and an empty rectangle is written without it.
void WriteBoundsRect(CSwf& w, const CDoubleRect& bounds, const CDoublePoint& offset) {
  CDoubleRect r = bounds;
  if (!r.IsEmpty() && !offset.IsZero()) r += offset;
  const CRect rc = r.ToRect();
  w.WriteRect(rc.left, rc.top, rc.right, rc.bottom);
}

bool IsGraphicOwner(CDorvoObj* owner) { return owner && owner->IsGraphicObj(); }

}  // namespace

// Writing sets the core's tag code for a while, hence the cast; WriteDefineShape puts the old code
// back.
void CShapeCore::WriteToSwf(CSwf& writer) const { const_cast<CShapeCore*>(this)->WriteShape(writer); }

WORD CShapeCore::ChooseShapeTagCode(int swfVersion) const {
  WORD code;
  // A core without a graphic owner takes DefineShape3 even when it is opaque. More than one part
  // needs at least DefineShape2, because a later part's styles travel in a new-styles record,
  // which DefineShape does not allow. The version test comes last and overrides these choices: a
  // non-zero winding fill gives DefineShape4 for version 8, but keeps the earlier choice for
  // version 7.
  if (NeedsTransparency() || !IsGraphicOwner(GetOwner())) code = SwfTag::kDefineShape3;
  else if (GetPartCount() > 1 || NeedsExtendedStyleCounts()) code = SwfTag::kDefineShape2;
  else code = SwfTag::kDefineShape;
  // Fills by the non-zero rule need the DefineShape4's flag; earlier tags
  // fill even-odd.
  if (swfVersion > 7 && (NeedsShape4() || m_windingFill)) code = SwfTag::kDefineShape4;
  return code;
}

void CShapeCore::WriteShape(CSwf& writer) {
  if (IsAutoShape()) {
    // The regenerated outline is written in this core's place. A private tag
    // of the stage names it by token, so the writer keeps it until the
    // compile is no longer used.
    CShapeCore* core = writer.KeepTemporary(Regenerated(false));
    if (core) core->WriteShape(writer);
    return;
  }
  // A shape without parts writes no tag at all. WriteDefineShape relies on this, as it takes the
  // head part unchecked.
  if (m_parts.IsEmpty()) return;
  if (writer.WritesLiveObjects()) {
    CDorvoObj* owner = GetOwner();
    IShapeCoreOwner* graphic = AsShapeCoreOwner(owner);
    // The token tag serves a core without a graphic owner and the core its owner's handle resolves
    // to now. Another core of a graphic owner, such as a further key shape, is written out in
    // full.
    if (!IsGraphicOwner(owner) || (graphic && graphic->GetOwnShapeCore() == this)) {
      WriteTokenTag(writer);
      return;
    }
  }
  WriteDefineShape(writer);
}

void CShapeCore::WriteTokenTag(CSwf& writer) {
  writer.BeginTag(SwfTag::kShapeByToken);
  writer.WriteU16(GetCharacterId());
  CDoubleRect bounds;
  GetBounds(bounds, true, false, true);
  // The export offset is not applied here, unlike in WriteDefineShape.
  WriteBoundsRect(writer, bounds, CDoublePoint());
  writer.WriteU32(writer.GetObjectTokens().GetToken(this));
  writer.EndTag();
}

// Walks the records once and writes a style-change record only when an edge needs one. Moves,
// style changes and new style arrays gather in `pending` until the next edge that is really
// written, so they share one record.
void CShapeCore::WriteDefineShape(CSwf& writer) {
  const WORD saved = GetCode();
  const WORD code = ChooseShapeTagCode(writer.GetSwfVersion());
  // The code stays on the core while the tag is written; an exit added further down has to restore
  // `saved` too.
  SetCode(code);
  writer.BeginTag(code);
  writer.WriteU16(GetCharacterId());
  CDoubleRect bounds;
  GetBounds(bounds, true, false, true);
  WriteBoundsRect(writer, bounds, m_exportOffset);
  if (code == SwfTag::kDefineShape4) {
    // DefineShape4 carries a second rectangle, the bounds of the edges without their strokes.
    GetBounds(bounds, false, false, true);
    WriteBoundsRect(writer, bounds, m_exportOffset);
    writer.FlushBits();  // a RECT is padded to whole bytes
    // Five reserved bits, the winding flag and two stroke flags fill exactly one byte.
    writer.WriteBits(0, 5, false);
    writer.WriteBits(m_windingFill ? 1 : 0, 1, false);
    writer.WriteBits(GetStrokeKinds(), 2, false);
  }
  CShapeWithStyle* first = m_parts.GetHead();
  first->GetFillStyles().WriteToSwf(writer);
  first->GetLineStyles().WriteToSwf(writer);
  int fillBits = FieldBits(first->GetFillStyleCount());
  int lineBits = FieldBits(first->GetLineStyleCount());
  writer.WriteBits(fillBits, 4, false);
  writer.WriteBits(lineBits, 4, false);

  const CMatrix3 m = GetScaledMatrix();
  const CDoublePoint d = m_exportOffset;
  const bool offset = !d.IsZero();
  // `pen` holds the exact point in shape units, `penRounded` its rounded image, which is what the
  // written coordinates build on. The two must move together.
  CDoublePoint pen(0, 0);
  CPoint penRounded = Image(m, pen).ToPoint();
  // cur0, cur1 and curLine are the styles of the last written edge. lastLine is the line index
  // last put in the stream; it is kept apart because the edge writer gets a pointer to it and may
  // change it.
  int cur0 = 0, cur1 = 0, curLine = 0, lastLine = 0, pending = 0;
  CShapeWithStyle* styled = first;
  int fillCount = first->GetFillStyleCount(), lineCount = first->GetLineStyleCount();
  int dashIndex = 0;
  double dashPosition = 0;
  const int coreScale = m_scaleFactor;

  bool firstPart = true;
  // One list for every run of the shape: a compile writes thousands of
  // edges, and a list made for each of them cost an allocation each.
  std::vector<CEdge*> run;
  for (POSITION pp = m_parts.GetHeadPosition(); pp;) {
    CShapeWithStyle* part = m_parts.GetNext(pp);
    // New arrays renumber the styles, so both fills and the line are chosen again even when their
    // indices stay the same. A part without styles goes on with those of the last styled part.
    if (!firstPart && part->HasStyles()) {
      pending |= kNewStyles | kLine | kFill1 | kFill0;
      styled = part;
      fillCount = part->GetFillStyleCount();
      lineCount = part->GetLineStyleCount();
    }
    firstPart = false;
    const CLineStyleArray* lines = &styled->GetLineStyles();
    for (POSITION pos = part->GetHeadPosition(); pos;) {
      CShapeRecord* r = part->GetNext(pos);
      // A move is only noted here. Of several moves in a row the last one counts, and a move with
      // no edge after it is not written. The dashes start afresh with each contour.
      if (!r->IsEdge()) {
        pending |= kMoveTo;
        dashIndex = 0;
        dashPosition = 0;
        pen = r->GetPoint(0);
        penRounded = Image(m, pen).ToPoint();
        continue;
      }
      CEdge* e = static_cast<CEdge*>(r);
      // An edge whose points all round to the pen's place would have no length in the output. At a
      // scale of 0.05 an edge from (100,100) to (104,103) stays at (5,5) and is skipped, while
      // `pen` still moves to (104,103). A curve that returns to its start is kept if a control
      // point rounds elsewhere.
      bool vanishes = Image(m, e->GetPoint(0)).ToPoint() == penRounded;
      for (int i = 1; vanishes && i <= e->GetControlPointCount(); ++i)
        vanishes = Image(m, e->GetPoint(i)).ToPoint() == penRounded;
      if (vanishes) {
        pen = e->GetPoint(0);
        penRounded = Image(m, pen).ToPoint();
        continue;
      }
      const int f0 = std::max(0, e->GetFillStyle0()), f1 = std::max(0, e->GetFillStyle1());
      const int line = std::max(0, e->GetLineStyleIndex());

      // Straight edges that run on in the same direction with the same
      // styles are written as one.
      CEdge* written = e;
      // Only a straight edge with at most one filled side is merged, and only if a record follows
      // it.
      if (pos && e->GetControlPointCount() == 0 && (f0 == 0 || f1 == 0)) {
        run.assign(1, e);
        for (POSITION q = pos; q && int(run.size()) < kMaxMergeRun;) {
          CShapeRecord* next = part->GetNext(q);
          if (!next->IsEdge() || next->GetControlPointCount() != 0) break;
          CEdge* ne = static_cast<CEdge*>(next);
          if (std::max(0, ne->GetFillStyle0()) != f0 || std::max(0, ne->GetFillStyle1()) != f1 ||
              std::max(0, ne->GetLineStyleIndex()) != line)
            break;
          run.push_back(ne);
        }
        const CDoublePoint penImage = Image(m, pen);
        // The longest run is tried first. Each end point before the candidate must lie on the line
        // from the pen to the candidate, and no farther from the pen. With the pen at (0,0), ends
        // at (10,0), (50,0), (40,0) fail for the third, as 2500 exceeds 1600, and merge up to the
        // second.
        for (size_t k = run.size() - 1; k >= 1; --k) {
          const CDoublePoint b = Image(m, run[k]->GetPoint(0));
          const CPoint br = b.ToPoint();
          const double reach = (b - penImage).LengthSquared();
          bool ok = true;
          for (size_t i = 0; i < k && ok; ++i) {
            const CDoublePoint p = Image(m, run[i]->GetPoint(0));
            const CPoint pr = p.ToPoint();
            // Points that round onto the pen or the candidate end make no visible difference, so
            // they need not be on the line.
            if (pr == br || pr == penRounded) continue;
            ok = (p - penImage).LengthSquared() <= reach && p.DistanceSquaredToLine(penImage, b) <= 0;
          }
          if (ok) {
            written = run[k];
            // The walk goes on after the merged edge.
            while (pos && part->GetAt(pos) != written) part->GetNext(pos);
            if (pos) part->GetNext(pos);
            break;
          }
        }
      }

      if (f0 != cur0) pending |= kFill0;
      if (f1 != cur1) pending |= kFill1;
      if (line != curLine) {
        if (line != lastLine) pending |= kLine;
        bool runOn = false;
        // The phase can run on only between two real line styles of the same arrays; curLine would
        // mean another style once new arrays are pending.
        if (!(pending & kNewStyles) && curLine != 0 && line != 0) {
          const CLineStyle* a = styled->GetLineStyle(curLine);
          const CLineStyle* b = styled->GetLineStyle(line);
          // The dash phase runs on into a line style with the same dashes.
          runOn = a && b && a->HasSameDashPattern(b);
        }
        if (!runOn) {
          dashIndex = 0;
          dashPosition = 0;
        }
      }
      cur0 = f0;
      cur1 = f1;
      curLine = line;
      if (pending) {
        // An index too wide for the current fields waits for a second record after the new arrays.
        // With fillBits at 1 and new arrays of 3 fills, f0 = 3 needs 2 bits: the first record
        // carries the arrays and the indices that fit, then fillBits becomes 2 and the second
        // record selects fill 3.
        int deferred = 0;
        if ((pending & kFill0) && UBitsNeeded(DWORD(f0)) > fillBits) deferred |= kFill0;
        if ((pending & kFill1) && UBitsNeeded(DWORD(f1)) > fillBits) deferred |= kFill1;
        if ((pending & kLine) && UBitsNeeded(DWORD(line)) > lineBits) deferred |= kLine;
        const int flags = pending & ~deferred;
        writer.WriteBits(flags, 6, false);
        // The format fixes the order of the fields: move, fill 0, fill 1, line, new styles. The
        // move is measured from the shape's origin, not from the pen.
        if (flags & kMoveTo) {
          const CPoint mp = (CDoublePoint(penRounded) + d).ToPoint();
          writer.WriteSignedPairBits(mp.x, mp.y);
        }
        // An index beyond the array is written as the last style.
        if (flags & kFill0) writer.WriteBits(std::min(f0, fillCount), fillBits, false);
        if (flags & kFill1) writer.WriteBits(std::min(f1, fillCount), fillBits, false);
        if (flags & kLine) {
          writer.WriteBits(std::min(line, lineCount), lineBits, false);
          lastLine = line;
        }
        if (flags & kNewStyles) {
          styled->GetFillStyles().WriteToSwf(writer);
          styled->GetLineStyles().WriteToSwf(writer);
          // The new widths hold only from here on; the indices above still used the old ones.
          fillBits = FieldBits(fillCount);
          lineBits = FieldBits(lineCount);
          writer.WriteBits(fillBits, 4, false);
          writer.WriteBits(lineBits, 4, false);
          if (deferred) {
            writer.WriteBits(deferred, 6, false);
            if (deferred & kFill0) writer.WriteBits(std::min(f0, fillCount), fillBits, false);
            if (deferred & kFill1) writer.WriteBits(std::min(f1, fillCount), fillBits, false);
            if (deferred & kLine) {
              writer.WriteBits(std::min(line, lineCount), lineBits, false);
              lastLine = line;
            }
          }
        }
        pending = 0;
      }

      if (!offset) {
        written->WriteToSwfFrom(writer, pen, &m, lines, &lastLine, lineBits, dashIndex, dashPosition, false,
                                coreScale);
      } else {
        // The points go out at their rounded images moved by the offset.
        CEdge copy;
        copy.SetStyles(line, f0, f1);
        // Rounding comes before the offset here, as it does for the move and the start point, so
        // that neighbouring edges meet. An image at 12.4 with an offset of 0.2 goes out at 12, not
        // at the 13 that 12.6 would give.
        copy.SetEndPoint((CDoublePoint(Image(m, written->GetPoint(0)).ToPoint()) + d).ToPoint());
        for (int i = 1; i <= written->GetControlPointCount(); ++i)
          copy.AddControlPoint((CDoublePoint(Image(m, written->GetPoint(i)).ToPoint()) + d).ToPoint());
        const CDoublePoint start(CDoublePoint(penRounded) + d);
        copy.WriteToSwfFrom(writer, CDoublePoint(start.ToPoint()), nullptr, lines, &lastLine, lineBits, dashIndex,
                            dashPosition, false, coreScale);
      }
      // After a merge this is the end of the last merged edge, not of `e`.
      pen = written->GetPoint(0);
      penRounded = Image(m, pen).ToPoint();
    }
  }
  writer.WriteBits(0, 6, false);
  writer.EndTag();
  SetCode(saved);
}

// Ends are compared exactly with their starts. A part without edges makes the answer false, while
// a shape without parts gives true. Moves with no edge after them do not count as contours.
bool CShapeCore::AllContoursClosed() const {
  for (POSITION pp = m_parts.GetHeadPosition(); pp;) {
    const CShapeWithStyle* part = m_parts.GetNext(pp);
    CDoublePoint start(0, 0), last(0, 0);
    bool contourHasEdge = false, anyEdge = false;
    for (POSITION pos = part->GetHeadPosition(); pos;) {
      const CShapeRecord* r = part->GetNext(pos);
      if (r->IsEdge()) {
        last = r->GetPoint(0);
        contourHasEdge = anyEdge = true;
        continue;
      }
      // A move at the very end starts nothing; the contour before it is judged after the loop.
      if (!pos) break;
      if (contourHasEdge && last != start) return false;
      start = r->GetPoint(0);
      contourHasEdge = false;
    }
    if (!anyEdge) return false;
    if (contourHasEdge && last != start) return false;
  }
  return true;
}

// Returns the id of the text, or 0 when an auto shape gives no outline. For an auto shape the new
// id is set on the regenerated core, so the caller has to use the returned value.
WORD CShapeCore::WriteAsGlyphText(CSwf& writer) {
  if (IsAutoShape()) {
    CShapeCore* core = writer.KeepTemporary(Regenerated(false));
    return core ? core->WriteAsGlyphText(writer) : WORD(0);
  }
  const CMatrix3 m = GetScaledMatrix();
  WORD fontId = writer.NewCharacterId();
  writer.BeginTag(SwfTag::kDefineFont);
  writer.WriteU16(fontId);
  // The offset table has a single entry, its own size of two bytes, so the glyph starts right
  // behind it. The two fields after it set one-bit fill and line indices.
  writer.WriteU16(2);
  writer.WriteBits(1, 4, false);
  writer.WriteBits(1, 4, false);
  CDoublePoint pen(0, 0);
  bool firstEdge = true, moved = false;
  int dashIndex = 0;
  double dashPosition = 0;
  for (POSITION pp = m_parts.GetHeadPosition(); pp;) {
    const CShapeWithStyle* part = m_parts.GetNext(pp);
    for (POSITION pos = part->GetHeadPosition(); pos;) {
      const CShapeRecord* r = part->GetNext(pos);
      if (!r->IsEdge()) {
        moved = true;
        pen = r->GetPoint(0);
        continue;
      }
      // The fill is selected once, with the first edge, and holds for the whole glyph; no line
      // style is ever chosen.
      const int flags = (firstEdge ? kFill0 : 0) | (moved ? kMoveTo : 0);
      if (flags) {
        writer.WriteBits(flags, 6, false);
        if (flags & kMoveTo) {
          // The export offset is left out of the glyph and goes into the text's matrix, so one
          // outline at two places gives the same font data.
          const CPoint mp = Image(m, pen).ToPoint();
          writer.WriteSignedPairBits(mp.x, mp.y);
        }
        if (flags & kFill0) writer.WriteBits(1, 1, false);
      }
      firstEdge = moved = false;
      static_cast<const CEdge*>(r)->WriteToSwfFrom(writer, pen, &m, nullptr, nullptr, 0, dashIndex, dashPosition,
                                                   false, m_scaleFactor);
      pen = r->GetPoint(0);
    }
  }
  writer.WriteBits(0, 6, false);
  writer.EndTag();
  // The same outline written before gives its font again; the text below
  // then matches the earlier text as well.
  if (!writer.IsStage()) fontId = WORD(writer.FindDuplicateGlyphShape());

  // Any fill other than a solid one gives opaque black text.
  CColor colour(0, 0, 0, 255);
  if (const CFillSolid* fill = DYNAMIC_DOWNCAST(CFillSolid, GetFillStyle(false))) colour = fill->GetFillSolidColor();
  const bool alpha = colour.GetAlpha() != 255;
  WORD textId = writer.NewCharacterId();
  writer.BeginTag(alpha ? SwfTag::kDefineText2 : SwfTag::kDefineText);
  writer.WriteU16(textId);
  CDoubleRect bounds;
  GetBounds(bounds, false, false, true);
  WriteBoundsRect(writer, bounds, m_exportOffset);
  SSwfMatrixRecord text;
  // The conversion drops the fraction: 12.7 becomes 12.
  text.translateX = LONG(m_exportOffset.x);
  text.translateY = LONG(m_exportOffset.y);
  writer.WriteMatrixRecord(&text);
  writer.WriteU8(1);  // GlyphBits
  writer.WriteU8(1);  // AdvanceBits
  // Marks a style record that brings a font and a colour but no offsets; the font id, colour and
  // height must follow in this order.
  writer.WriteU8(0x8C);
  writer.WriteU16(fontId);
  writer.WriteColor(colour, alpha);
  // A DefineFont glyph is drawn on an em square of 1024 units, so this height shows it at its own
  // size.
  writer.WriteU16(1024);
  // One glyph follows, with index 0 and advance 0 in one bit each; the zero byte after it ends the
  // text records.
  writer.WriteU8(1);
  writer.WriteBits(0, 1, false);
  writer.WriteBits(0, 1, true);
  writer.WriteU8(0);
  writer.EndTag();
  if (!writer.IsStage()) textId = WORD(writer.FindDuplicateText());
  SetCharacterId(textId);
  return textId;
}
