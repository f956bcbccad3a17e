// The records of a shape part as script property lists, both ways: keys,
// kinds, vertex types, styles carried from record to record and held to the
// part's arrays, absolute and relative positions, control points.
#include <gtest/gtest.h>

#include <string>

#include "base/values/color.h"
#include "components/values/qj_array.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style.h"
#include "styles/line_style.h"

namespace {

CQJValue Get(const CQJObjectHandle& o, const char* name) {
  CQJValue v;
  o->GetProperty(CString(name), v, false);
  return v;
}

bool Has(const CQJObjectHandle& o, const char* name) {
  CQJValue v;
  return o->GetProperty(CString(name), v, false);
}

CQJObjectHandle Object(std::initializer_list<std::pair<const char*, CQJValue>> members) {
  CQJObjectHandle h = GetScriptGlobalObject();
  for (const auto& [name, value] : members) h->SetProperty(CString(name), value, false);
  return h;
}

CQJObjectHandle Array(std::initializer_list<CQJValue> elements) {
  CQJObjectHandle h = GetScriptGlobalArray();
  int i = 0;
  for (const CQJValue& v : elements) h->SetProperty(ScriptElementName(i++), v, false);
  return h;
}

// A part with 3 line styles and 4 fills.
CShapeWithStyle* StyledPart() {
  auto* part = new CShapeWithStyle;
  for (int i = 0; i < 4; ++i) part->GetFillStyles().AddSolidFill(nullptr, CColor(BYTE(i * 10), 0, 0, 255));
  for (int i = 1; i <= 3; ++i)
    part->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0, 255)), WORD(i * 20)));
  return part;
}

}  // namespace

TEST(ShapeScriptRecords, RecordsToPropertyLists) {
  std::unique_ptr<CShapeWithStyle> part(StyledPart());
  part->AddMoveTo(CPoint(100, 200), kVertexSmooth);
  part->AddEdge(CPoint(300, 200), 2, 0, 3);
  part->AddCurveEdge(CPoint(300, 400), CPoint(400, 300), 0, 1, 2, false);
  part->AddCubicEdge(CPoint(100, 400), CPoint(200, 500), CPoint(150, 450), 1, 0, 0);
  part->GetTail()->SetVertexTypeRaw(5);
  CQJObjectHandle array = part->GetScriptRecords();
  CQJValue length;
  ASSERT_TRUE(array->GetProperty(CString(u"length"), length, false));
  EXPECT_EQ(length.ToInt(), 4);
  CQJValue e0, e1, e2, e3;
  array->GetProperty(CString(u"0"), e0, false);
  array->GetProperty(CString(u"1"), e1, false);
  array->GetProperty(CString(u"2"), e2, false);
  array->GetProperty(CString(u"3"), e3, false);
  const CQJObjectHandle m = e0.ToObjectHandle(), l = e1.ToObjectHandle(), q = e2.ToObjectHandle(),
                        c = e3.ToObjectHandle();
  EXPECT_EQ(Get(m, "x").ToNumber(), 5);
  EXPECT_EQ(Get(m, "y").ToNumber(), 10);
  EXPECT_EQ(Get(m, "vertexType").ToString(), CString(u"smooth"));
  EXPECT_EQ(Get(m, "edgeType").ToString(), CString(u"start"));
  EXPECT_FALSE(Get(m, "isLine").ToBoolean());
  EXPECT_TRUE(Get(l, "isLine").ToBoolean());
  EXPECT_EQ(Get(l, "edgeType").ToString(), CString(u"linear"));
  EXPECT_EQ(Get(l, "stroke").ToInt(), 1);
  EXPECT_EQ(Get(l, "fill").ToInt(), 2);  // only the right side: "fill"
  EXPECT_FALSE(Has(l, "controlPoints"));
  EXPECT_EQ(Get(q, "edgeType").ToString(), CString(u"quadratic"));
  EXPECT_TRUE(Get(q, "noStroke").ToBoolean());
  EXPECT_EQ(Get(q, "fillLeft").ToInt(), 0);
  EXPECT_EQ(Get(q, "fillRight").ToInt(), 1);
  CQJValue cp = Get(q, "controlPoints");
  EXPECT_EQ(cp.GetMember(CString(u"length")).ToInt(), 1);
  EXPECT_EQ(cp.GetMember(CString(u"0")).GetMember(CString(u"x")).ToNumber(), 20);
  EXPECT_EQ(Get(c, "edgeType").ToString(), CString(u"cubic"));
  EXPECT_TRUE(Get(c, "noFill").ToBoolean());
  EXPECT_FALSE(Has(c, "vertexType"));  // type 5 has no name
  EXPECT_EQ(Get(c, "controlPoints").GetMember(CString(u"length")).ToInt(), 2);
}

TEST(ShapeScriptRecords, PropertyListsToRecords) {
  std::unique_ptr<CShapeWithStyle> part(StyledPart());
  const CQJObjectHandle points1 = Array({CQJValue(Object({{"x", CQJValue(50.0)}, {"y", CQJValue(60.0)}}))});
  const CQJObjectHandle points2 = Array({CQJValue(Object({{"dx", CQJValue(1.0)}})), CQJValue(Object({{"x", 7.0}}))});
  const CQJObjectHandle records = Array({
      // A first element is a move-to whatever its kind.
      CQJValue(Object({{"x", CQJValue(5.0)}, {"y", CQJValue(10.0)}, {"edgeType", "cubic"}, {"vertexType", "smooth"}})),
      // The absolute key wins over the relative one; "noStroke" removes the
      // line whatever its value; "fill" puts the fill on the left.
      CQJValue(Object({{"x", CQJValue(10.0)}, {"dx", CQJValue(5.0)}, {"noStroke", CQJValue(false)},
                       {"fill", CQJValue(0)}})),
      CQJValue(42),  // not an object: skipped
      // Only "dx": from the pen; styles carry over; "stroke" beyond the
      // array is held to it.
      CQJValue(Object({{"dx", CQJValue(5.0)}, {"stroke", CQJValue(7)}})),
      // "controlPoints" of length 1 make a quadratic whatever "edgeType" says.
      CQJValue(Object({{"edgeType", "cubic"}, {"controlPoints", CQJValue(points1)}, {"stroke", CQJValue(-5)}})),
      // Two control points: a cubic; "dx" from the pen, "x" absolute.
      CQJValue(Object({{"x", CQJValue(0.0)}, {"controlPoints", CQJValue(points2)}, {"fillRight", CQJValue(1)}})),
      // "quadratic" without control points: control point (0, 0).
      CQJValue(Object({{"edgeType", "quadratic"}, {"y", CQJValue(0.0)}})),
      // No control points at all: straight.
      CQJValue(Object({{"edgeType", "quadratic"}, {"controlPoints", CQJValue(Array({}))}})),
  });
  part->SetScriptRecords(records, 0, 0, 0);
  ASSERT_EQ(part->GetCount(), 7);
  std::vector<const CShapeRecord*> r;
  for (POSITION pos = part->GetHeadPosition(); pos;) r.push_back(part->GetNext(pos));
  EXPECT_FALSE(r[0]->IsEdge());
  EXPECT_EQ(r[0]->GetEndPoint(), CPoint(100, 200));
  EXPECT_EQ(r[0]->GetVertexType(), kVertexSmooth);
  auto edge = [&](int i) { return static_cast<const CEdge*>(r[size_t(i)]); };
  EXPECT_EQ(edge(1)->GetEndPoint(), CPoint(200, 200));
  EXPECT_EQ(edge(1)->GetLineStyleIndex(), 0);
  EXPECT_EQ(edge(1)->GetFillStyle0(), 1);
  EXPECT_EQ(edge(1)->GetFillStyle1(), 0);
  EXPECT_EQ(edge(2)->GetEndPoint(), CPoint(300, 200));
  EXPECT_EQ(edge(2)->GetLineStyleIndex(), 3);
  EXPECT_EQ(edge(2)->GetFillStyle0(), 1);
  EXPECT_EQ(edge(3)->GetControlPointCount(), 1);
  EXPECT_EQ(edge(3)->GetControlPoint(0), CPoint(1000, 1200));
  EXPECT_EQ(edge(3)->GetLineStyleIndex(), 3);  // -5 compares as a huge number
  EXPECT_EQ(edge(4)->GetControlPointCount(), 2);
  EXPECT_EQ(edge(4)->GetControlPoint(0), CPoint(320, 200));
  EXPECT_EQ(edge(4)->GetControlPoint(1), CPoint(140, 200));
  EXPECT_EQ(edge(4)->GetFillStyle1(), 2);
  EXPECT_EQ(edge(5)->GetControlPointCount(), 1);
  EXPECT_EQ(edge(5)->GetControlPoint(0), CPoint(0, 0));
  EXPECT_EQ(edge(6)->GetControlPointCount(), 0);

  // A round trip gives the same records.
  std::unique_ptr<CShapeWithStyle> copy(StyledPart());
  copy->SetScriptRecords(part->GetScriptRecords(), 0, 0, 0);
  ASSERT_EQ(copy->GetCount(), part->GetCount());
  POSITION a = part->GetHeadPosition(), b = copy->GetHeadPosition();
  while (a && b) {
    const CShapeRecord* x = part->GetNext(a);
    const CShapeRecord* y = copy->GetNext(b);
    EXPECT_EQ(x->GetEndPoint(), y->GetEndPoint());
    EXPECT_EQ(x->GetControlPointCount(), y->GetControlPointCount());
    if (x->IsEdge() && y->IsEdge()) {
      EXPECT_EQ(static_cast<const CEdge*>(x)->GetLineStyleIndex(), static_cast<const CEdge*>(y)->GetLineStyleIndex());
    }
  }
}

TEST(ShapeScriptRecords, HostileLengthsAndArrays) {
  std::unique_ptr<CShapeWithStyle> part(StyledPart());
  // A claimed length far beyond the elements that exist.
  CQJObjectHandle records = Array({CQJValue(Object({{"x", CQJValue(1.0)}}))});
  records->SetProperty(CString(u"2000000000"), CQJValue(Object({{"x", CQJValue(2.0)}})), false);
  part->SetScriptRecords(records, 0, 0, 0);
  EXPECT_EQ(part->GetCount(), 2);
  // Element names read as integers in any notation.
  CString canonical;
  long long index = 0;
  EXPECT_TRUE(CQJArray::CanonicalElementName(CString(u"0x10"), canonical, index));
  EXPECT_EQ(index, 16);
  EXPECT_TRUE(CQJArray::CanonicalElementName(CString(u"010"), canonical, index));
  EXPECT_EQ(canonical, CString(u"8"));
  EXPECT_FALSE(CQJArray::CanonicalElementName(CString(u"1e3"), canonical, index));
  EXPECT_FALSE(CQJArray::CanonicalElementName(CString(u"length"), canonical, index));
}
