// Shape tweens: the morph tag pairs every edge of the start with one of the
// end, so that the shape the morph gives at a ratio is, edge for edge, the
// shape the editor interpolates; the tag code follows the SWF version; a
// tween leaves library content alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/content/style_document.h"
#include "base/values/color.h"
#include "base/values/double_point_array.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style.h"
#include "styles/line_style.h"
#include "styles/solid_color.h"
#include "styles/style_test_support.h"
#include "support/produced_swf.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace {

using kovrin::test::Bytes;

// One SWF edge: a line, or a quadratic curve through c.
struct Seg {
  bool curve = false;
  CDoublePoint p0, c, p1;
};

class BitReader {
 public:
  BitReader(const Bytes& b, size_t pos) : m_b(b), m_pos(pos) {}
  unsigned U(int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i) {
      if (m_pos >= m_b.size()) throw std::runtime_error("short");
      v = (v << 1) | ((m_b[m_pos] >> (7 - m_bit)) & 1);
      if (++m_bit == 8) m_bit = 0, ++m_pos;
    }
    return v;
  }
  int S(int n) {
    const unsigned v = U(n);
    return n && (v & (1u << (n - 1))) ? int(v) - (1 << n) : int(v);
  }
  void Align() {
    if (m_bit) m_bit = 0, ++m_pos;
  }
  size_t Pos() const { return m_pos; }
  void Skip(size_t n) { m_pos += n; }

 private:
  const Bytes& m_b;
  size_t m_pos;
  int m_bit = 0;
};

struct Morph {
  unsigned code = 0;
  std::vector<Seg> start, end;
};

std::vector<Seg> ReadEdges(BitReader& r) {
  const int fillBits = int(r.U(4)), lineBits = int(r.U(4));
  std::vector<Seg> out;
  CDoublePoint pen(0, 0);
  for (;;) {
    if (r.U(1)) {
      Seg s;
      s.p0 = pen;
      const bool straight = r.U(1);
      const int n = int(r.U(4)) + 2;
      if (straight) {
        int dx = 0, dy = 0;
        if (r.U(1)) {
          dx = r.S(n);
          dy = r.S(n);
        } else if (r.U(1)) {
          dy = r.S(n);
        } else {
          dx = r.S(n);
        }
        s.p1 = pen + CDoublePoint(dx, dy);
      } else {
        s.curve = true;
        const int cx = r.S(n), cy = r.S(n), ax = r.S(n), ay = r.S(n);
        s.c = pen + CDoublePoint(cx, cy);
        s.p1 = s.c + CDoublePoint(ax, ay);
      }
      pen = s.p1;
      out.push_back(s);
      continue;
    }
    const unsigned flags = r.U(5);
    if (flags == 0) return out;
    if (flags & 1) {
      const int n = int(r.U(5));
      const int x = r.S(n), y = r.S(n);
      pen = CDoublePoint(x, y);
    }
    if (flags & 2) r.U(fillBits);
    if (flags & 4) r.U(fillBits);
    if (flags & 8) r.U(lineBits);
  }
}

// The edges of a morph tag whose styles are solid fills and plain lines.
Morph ReadMorph(const Bytes& tag) {
  Morph m;
  const unsigned head = tag[0] | (tag[1] << 8);
  m.code = head >> 6;
  size_t pos = (head & 0x3F) == 0x3F ? 6 : 2;
  BitReader r(tag, pos + 2);
  for (int i = 0; i < (m.code == 84 ? 4 : 2); ++i) {
    r.Align();
    const int n = int(r.U(5));
    r.U(4 * n);
  }
  r.Align();
  if (m.code == 84) r.U(8);
  const size_t offsetAt = r.Pos();
  const size_t endEdges = offsetAt + 4 + (tag[offsetAt] | tag[offsetAt + 1] << 8 | tag[offsetAt + 2] << 16);
  r.Skip(4);
  pos = r.Pos();
  const unsigned fills = tag[pos++];
  pos += fills * 9;  // type 0 and two colours
  const unsigned lines = tag[pos++];
  pos += lines * (m.code == 84 ? 14 : 12);
  BitReader edges(tag, pos);
  m.start = ReadEdges(edges);
  BitReader endEdgesReader(tag, endEdges);
  m.end = ReadEdges(endEdgesReader);
  return m;
}

// A line as a curve, for pairing with a curve.
Seg AsCurve(const Seg& s) {
  if (s.curve) return s;
  Seg c = s;
  c.curve = true;
  c.c = (s.p0 + s.p1) * 0.5;
  return c;
}

Seg Lerp(const Seg& a, const Seg& b, double t) {
  Seg s;
  const bool curve = a.curve || b.curve;
  const Seg x = curve ? AsCurve(a) : a, y = curve ? AsCurve(b) : b;
  s.curve = curve;
  s.p0 = CDoublePoint::Lerp(x.p0, y.p0, t);
  s.c = CDoublePoint::Lerp(x.c, y.c, t);
  s.p1 = CDoublePoint::Lerp(x.p1, y.p1, t);
  return s;
}

// The pieces the morph writer makes of each edge of a shape.
struct Collector {
  std::vector<Seg>* out;
  void WriteLineTo(const CDoublePoint& a, const CDoublePoint& b) {
    Seg s;
    s.p0 = a;
    s.p1 = b;
    out->push_back(s);
  }
  void WriteQuadTo(const CDoublePoint& a, const CDoublePoint& c, const CDoublePoint& b) {
    Seg s;
    s.curve = true;
    s.p0 = a;
    s.c = c;
    s.p1 = b;
    out->push_back(s);
  }
};

std::vector<Seg> Pieces(const CShapeCore& core, const CShapeCore& depths) {
  std::vector<Seg> out;
  Collector collect{&out};
  std::vector<int> depth;
  for (POSITION pp = depths.GetParts().GetHeadPosition(); pp;) {
    const CShapeWithStyle* part = depths.GetParts().GetNext(pp);
    for (POSITION pos = part->GetHeadPosition(); pos;) {
      const CShapeRecord* r = part->GetNext(pos);
      depth.push_back(r->IsEdge() ? static_cast<const CEdge*>(r)->GetMorphDepth() : 0);
    }
  }
  size_t i = 0;
  CDoublePoint pen(0, 0);
  for (POSITION pp = core.GetParts().GetHeadPosition(); pp;) {
    const CShapeWithStyle* part = core.GetParts().GetNext(pp);
    for (POSITION pos = part->GetHeadPosition(); pos; ++i) {
      const CShapeRecord* r = part->GetNext(pos);
      if (r->IsEdge()) {
        CDoublePointArray pts;
        pts.Add(CDoublePoint(pen.ToPoint()));
        for (int k = 1; k <= r->GetControlPointCount(); ++k) pts.Add(CDoublePoint(r->GetPoint(k).ToPoint()));
        pts.Add(CDoublePoint(r->GetPoint(0).ToPoint()));
        pts.WriteToSwf(collect, depth[i]);
      }
      pen = r->GetPoint(0);
    }
  }
  return out;
}

CShapeWithStyle* StyledPart(CShapeCore& core, const CColor& fill, WORD width) {
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, fill);
  part->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0, 255)), width));
  return part;
}

// Start and end of a tween: a straight edge paired with a looping cubic, a
// quadratic with a straight edge, cubics with cubics, and a second contour.
void MakePair(CShapeCore& a, CShapeCore& b) {
  CShapeWithStyle* p = StyledPart(a, CColor(255, 0, 0, 255), 20);
  p->AddMoveTo(CPoint(0, 0));
  p->AddEdge(CPoint(4000, 0), 1, 1, 0);
  p->AddCurveEdge(CPoint(4000, 4000), CPoint(5000, 2000), 1, 1, 0, false);
  p->AddCubicEdge(CPoint(0, 4000), CPoint(3000, 6000), CPoint(1000, 2000), 1, 1, 0);
  p->AddEdge(CPoint(0, 0), 1, 1, 0);
  p->AddMoveTo(CPoint(1000, 1000));
  p->AddEdge(CPoint(2000, 1000), 1, 0, 1);
  p->AddEdge(CPoint(1000, 2000), 1, 0, 1);
  p->AddEdge(CPoint(1000, 1000), 1, 0, 1);

  CShapeWithStyle* q = StyledPart(b, CColor(0, 0, 255, 128), 100);
  q->AddMoveTo(CPoint(500, -500));
  q->AddCubicEdge(CPoint(6000, 0), CPoint(9000, 3000), CPoint(-2000, 3000), 1, 1, 0);
  q->AddEdge(CPoint(6000, 6000), 1, 1, 0);
  q->AddCubicEdge(CPoint(0, 6000), CPoint(4000, 7000), CPoint(2000, 7000), 1, 1, 0);
  q->AddEdge(CPoint(500, -500), 1, 1, 0);
  q->AddMoveTo(CPoint(2000, 2000));
  q->AddEdge(CPoint(3000, 2500), 1, 0, 1);
  q->AddEdge(CPoint(2500, 3500), 1, 0, 1);
  q->AddEdge(CPoint(2000, 2000), 1, 0, 1);
}

Bytes WriteMorph(CShapeCore& a, CShapeCore& b, int version) {
  CSwf w;
  w.Init(CSwf::kModeExport);
  w.SetSwfVersion(version);
  EXPECT_NE(a.WriteMorphShape(w, &b), 0);
  CSwfBuffer& buf = w.GetBuffer(CSwf::kHeader);
  return Bytes(buf.Data(), buf.Data() + buf.GetPosition());
}

// The tag in a one-frame movie, through the outside checker.
void CheckMorphMovie(const Bytes& tag, int version, const std::string& name) {
  Bytes tags = tag;
  kovrin::test::PutTag(tags, 1, {});
  kovrin::test::PutTag(tags, 0, {});
  kovrin::test::CheckProducedSwf(kovrin::test::Movie(version, 1, tags), name);
}

}  // namespace

TEST(MorphShape, EdgesPairAndTweenAlike) {
  CShapeCore a, b;
  MakePair(a, b);
  const Bytes tag = WriteMorph(a, b, 7);
  CheckMorphMovie(tag, 7, "MorphShape.EdgesPairAndTweenAlike");
  const Morph m = ReadMorph(tag);
  EXPECT_EQ(m.code, unsigned(SwfTag::kDefineMorphShape));
  ASSERT_EQ(m.start.size(), m.end.size());
  for (double t : {0.0, 0.3, 0.5, 1.0}) {
    SCOPED_TRACE(t);
    CShapeCore tween;
    ASSERT_TRUE(tween.Interpolate(&a, &b, t));
    const std::vector<Seg> expected = Pieces(tween, a);
    ASSERT_EQ(expected.size(), m.start.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      const Seg morph = Lerp(m.start[i], m.end[i], t);
      const Seg want = morph.curve ? AsCurve(expected[i]) : expected[i];
      EXPECT_LE(morph.p0.Distance(want.p0), 2.5) << "edge " << i;
      EXPECT_LE(morph.p1.Distance(want.p1), 2.5) << "edge " << i;
      if (morph.curve) {
        EXPECT_LE(morph.c.Distance(want.c), 2.5) << "edge " << i;
      }
    }
  }
}

TEST(MorphShape, DepthsAndTagCodes) {
  CShapeCore a, b;
  MakePair(a, b);
  a.MatchMorphEdges(&b);
  std::vector<int> da, db;
  for (CShapeCore* c : {&a, &b}) {
    const CShapeWithStyle* p = c->GetParts().GetHead();
    for (POSITION pos = p->GetHeadPosition(); pos;) {
      const CShapeRecord* r = p->GetNext(pos);
      if (r->IsEdge()) (c == &a ? da : db).push_back(static_cast<const CEdge*>(r)->GetMorphDepth());
    }
  }
  EXPECT_EQ(da, db);
  EXPECT_GT(da[0], 0);  // a straight edge paired with a looping cubic

  // SWF 8 features in the line styles: DefineMorphShape2 from version 8 on.
  b.GetParts().GetHead()->GetLineStyles().GetAt(0)->SetJoinStyle(2);
  const Bytes v8 = WriteMorph(a, b, 8);
  EXPECT_EQ(ReadMorph(v8).code, unsigned(SwfTag::kDefineMorphShape2));
  CheckMorphMovie(v8, 8, "MorphShape.DepthsAndTagCodes.v8");
  const Bytes v7 = WriteMorph(a, b, 7);
  EXPECT_EQ(ReadMorph(v7).code, unsigned(SwfTag::kDefineMorphShape));
  // The id is the end core's too; the cores keep their own tag codes.
  EXPECT_EQ(a.GetCode(), 0);
  EXPECT_NE(b.GetCharacterId(), 0);

  // Nothing for a core without parts.
  CShapeCore empty;
  CSwf w;
  w.Init(CSwf::kModeExport);
  EXPECT_EQ(a.WriteMorphShape(w, &empty), 0);
}

// A movie file may pair outlines of any edge counts (the editor makes them
// agree, a damaged or foreign file need not): the tag still pairs every
// edge, the outline with fewer completed by edges of no length at its end.
TEST(MorphShape, OutlinesOfDifferentEdgeCountsStillPairEdgeForEdge) {
  auto square = [](CShapeCore& core) {
    CShapeWithStyle* p = StyledPart(core, CColor(255, 0, 0, 255), 20);
    p->AddMoveTo(CPoint(0, 0));
    for (const CPoint& to : {CPoint(4000, 0), CPoint(4000, 4000), CPoint(0, 4000), CPoint(0, 0)}) p->AddEdge(to, 1, 1, 0);
  };
  auto polygon = [](CShapeCore& core, int sides) {
    CShapeWithStyle* p = StyledPart(core, CColor(0, 0, 255, 255), 20);
    p->AddMoveTo(CPoint(6000, 2000));
    for (int i = 1; i <= sides; ++i) {
      const double t = 6.283185307179586 * i / sides;
      p->AddEdge(i == sides ? CPoint(6000, 2000)
                            : CPoint(LONG(std::lround(2000 + 4000 * std::cos(t))), LONG(std::lround(2000 + 4000 * std::sin(t)))),
                 1, 1, 0);
    }
  };
  struct Case {
    const char* name;
    bool squareFirst;
  };
  for (const Case& c : {Case{"4 start, 257 end", true}, Case{"257 start, 4 end", false}}) {
    SCOPED_TRACE(c.name);
    CShapeCore a, b;
    if (c.squareFirst) {
      square(a);
      polygon(b, 257);
    } else {
      polygon(a, 257);
      square(b);
    }
    const Bytes tag = WriteMorph(a, b, 7);
    CheckMorphMovie(tag, 7, std::string("MorphShape.DifferentEdgeCounts.") + (c.squareFirst ? "grows" : "shrinks"));
    const Morph m = ReadMorph(tag);
    EXPECT_EQ(m.start.size(), 257u);
    ASSERT_EQ(m.start.size(), m.end.size());
    // The square keeps its four sides; what completes it has no length.
    const std::vector<Seg>& few = c.squareFirst ? m.start : m.end;
    for (size_t i = 0; i < few.size(); ++i) {
      const double length = few[i].p0.Distance(few[i].p1);
      if (i < 4) {
        EXPECT_NEAR(length, 4000, 1) << "side " << i;
      } else {
        EXPECT_EQ(length, 0) << "edge " << i;
      }
    }
  }
}

// The writer splits an edge that no record can hold (a line or a curve
// longer than a record's deltas reach) into several records: the outline
// paired with it is completed to the records written, not to the edges, and
// right beside the edge that pairs with the split one.
TEST(MorphShape, AnEdgeWrittenAsSeveralRecordsStillPairsRecordForRecord) {
  // A square, and one of the same four sides whose far corner lies
  // 8,000,000 twips out.
  auto square = [](CShapeCore& core, LONG far, bool curve) {
    CShapeWithStyle* p = StyledPart(core, CColor(255, 0, 0, 255), 20);
    p->AddMoveTo(CPoint(0, 0));
    p->AddEdge(CPoint(4000, 0), 1, 1, 0);
    if (curve) {
      p->AddCurveEdge(CPoint(far, 4000), CPoint(far, 0), 1, 1, 0, false);
    } else {
      p->AddEdge(CPoint(far, 4000), 1, 1, 0);
    }
    p->AddEdge(CPoint(0, 4000), 1, 1, 0);
    p->AddEdge(CPoint(0, 0), 1, 1, 0);
  };
  struct Case {
    const char* name;
    bool farAtStart, farAtEnd, curve;
  };
  for (const Case& c : {Case{"a long line at the end", false, true, false},
                        Case{"a long line at the start", true, false, false},
                        Case{"long lines at both", true, true, false},
                        Case{"a long curve at the end", false, true, true}}) {
    SCOPED_TRACE(c.name);
    CShapeCore a, b;
    square(a, c.farAtStart ? 8000000 : 4000, c.curve);
    square(b, c.farAtEnd ? 8000000 : 4000, c.curve);
    const Bytes tag = WriteMorph(a, b, 7);
    CheckMorphMovie(tag, 7, std::string("MorphShape.EdgeWrittenAsSeveralRecords.") + c.name);
    const Morph m = ReadMorph(tag);
    EXPECT_GT(std::max(m.start.size(), m.end.size()), 4u) << "the long edge is split";
    ASSERT_EQ(m.start.size(), m.end.size());
    // Each outline still closes where it began.
    for (const std::vector<Seg>* outline : {&m.start, &m.end}) {
      ASSERT_FALSE(outline->empty());
      EXPECT_EQ(outline->back().p1, outline->front().p0);
    }
    // The records of each edge pair with those of its counterpart, so the
    // shape half way passes, in order, through the corners half way between
    // the start's corners and the end's.
    const LONG farA = c.farAtStart ? 8000000 : 4000, farB = c.farAtEnd ? 8000000 : 4000;
    const std::vector<CDoublePoint> corners = {CDoublePoint(4000, 0), CDoublePoint((farA + farB) / 2.0, 4000),
                                               CDoublePoint(0, 4000), CDoublePoint(0, 0)};
    size_t next = 0;
    for (size_t i = 0; i < m.start.size() && next < corners.size(); ++i) {
      if (Lerp(m.start[i], m.end[i], 0.5).p1.Distance(corners[next]) <= 2) ++next;
    }
    EXPECT_EQ(next, corners.size()) << "the shape half way misses the corner " << next;
  }
}

TEST(MorphShape, InterpolateNeedsTheSameStructure) {
  CShapeCore a, b, c;
  MakePair(a, b);
  c.CopyFrom(&b);
  c.AddShape(new CShapeWithStyle);
  CShapeCore tween;
  EXPECT_FALSE(tween.Interpolate(&a, &c, 0.5));
  // At 0 the start shape itself.
  ASSERT_TRUE(tween.Interpolate(&a, &b, 0));
  CShapeCore startCopy;
  startCopy.CopyFrom(&a);
  EXPECT_TRUE(tween.GetParts().GetHead()->GetFillStyles().GetAt(0)->IsEqual(
      startCopy.GetParts().GetHead()->GetFillStyles().GetAt(0)));
}

TEST(MorphShape, TweensLeaveTheLibraryAlone) {
  styletest::TestDocument doc;
  static styletest::TestDocument* active = nullptr;
  active = &doc;
  SetActiveStyleDocumentProvider([]() -> IStyleDocument* { return active; });
  CSmartHandle<CSolidColor> red;
  red.SetPointer(new CSolidColor(CColor(255, 0, 0, 255)));
  doc.colors[CString(u"Red")] = red;
  CSmartHandle<CStrokeStyle> thin;
  thin.SetPointer(new CStrokeStyle());
  thin->SetWidth(20);
  doc.strokes[CString(u"Thin")] = thin;

  CShapeCore a, b;
  MakePair(a, b);
  a.GetParts().GetHead()->GetFillStyles().GetAt(0)->SetName(CString(u"Red"));
  a.GetParts().GetHead()->GetLineStyles().GetAt(0)->SetLibraryLink(CString(u"Thin"));
  CShapeCore tween;
  ASSERT_TRUE(tween.Interpolate(&a, &b, 0.5));
  // The library's colour and stroke are as they were; the tween has blends
  // of its own.
  EXPECT_EQ(red->GetColor(), CColor(255, 0, 0, 255));
  EXPECT_EQ(thin->GetWidth(), 20);
  const CFillSolid* fill = DYNAMIC_DOWNCAST(CFillSolid, tween.GetParts().GetHead()->GetFillStyles().GetAt(0));
  ASSERT_NE(fill, nullptr);
  EXPECT_TRUE(fill->GetName().IsEmpty());
  EXPECT_EQ(fill->GetFillSolidColor().GetBlue(), 128);
  EXPECT_EQ(tween.GetParts().GetHead()->GetLineStyles().GetAt(0)->GetStrokeWidth(), 60);
  // The start shape still links to the library.
  EXPECT_EQ(a.GetParts().GetHead()->GetFillStyles().GetAt(0)->GetName(), CString(u"Red"));
  SetActiveStyleDocumentProvider(nullptr);
}
