// Fills and strokes as script values: reading them, writing them back
// (kind changes, gradient stops, matrices, library links), dash style names
// and widths.
#include <gtest/gtest.h>

#include <memory>

#include "base/values/color.h"
#include "components/values/qj_array.h"
#include "geometry/fill_script_values.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/line_style.h"

namespace {

// No failure is reported from here; a misspelt name shows up only in the value the caller
// compares.
CQJValue Member(const CQJObjectHandle& o, const char* name) {
  CQJValue v;
  o->GetProperty(CString(name), v, false);
  return v;
}

CQJValue Object(std::initializer_list<std::pair<const char*, CQJValue>> members) {
  CQJObjectHandle h = GetScriptGlobalObject();
  for (const auto& [name, value] : members) h->SetProperty(CString(name), value, false);
  return CQJValue(h);
}

CQJValue Array(std::initializer_list<CQJValue> elements) {
  // Elements get the names of the indices 0, 1, 2 and so on, in list order, which is how the code
  // under test finds them.
  CQJObjectHandle h = GetScriptGlobalArray();
  int i = 0;
  for (const CQJValue& v : elements) h->SetProperty(ScriptElementName(i++), v, false);
  return CQJValue(h);
}

// A 2000 x 1000 rectangle with a red fill and a one-pixel black line.
struct Shape {
  CShapeCore core;
  CShapeWithStyle* part = new CShapeWithStyle;
  Shape() {
    core.AddShape(part);
    part->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
    part->GetLineStyles().AddSolid(nullptr, CColor(0, 0, 0, 255), 20);
    // Style numbers in the shape records count from 1, with 0 for none, whereas GetAt counts from
    // 0. Number 1 here is therefore the style at GetAt(0).
    part->AddRectangle(0, 0, 2000, 1000, 1, 1, 0);
  }
};

}  // namespace

TEST(FillScriptValues, ReadingFillsAndStrokes) {
  Shape s;
  const CQJObjectHandle fill = GetFillScriptValue(nullptr, &s.core, s.part, 0);
  EXPECT_EQ(Member(fill, "style").ToString(), CString(u"solid"));
  // Colours travel as 0xAARRGGBB, so opaque red has FF in the two upper bytes.
  EXPECT_EQ(Member(fill, "color").ToUInt(), 0xFFFF0000u);
  // An index past the list still gives an object, one whose style says that there is no fill.
  // Strokes behave the same way further down.
  EXPECT_EQ(Member(GetFillScriptValue(nullptr, &s.core, s.part, 5), "style").ToString(), CString(u"noFill"));
  // -1 names no particular line, and this part's single line is what comes back.
  const CQJObjectHandle stroke = GetStrokeScriptValue(s.part, -1);
  EXPECT_EQ(Member(stroke, "style").ToString(), CString(u"solid"));
  EXPECT_TRUE(Member(stroke, "custom").ToString().IsEmpty());
  EXPECT_EQ(Member(stroke, "color").ToUInt(), 0xFF000000u);
  // Scripts count in pixels and the shape in twips, 20 to a pixel: the width 20 reads as 1.
  EXPECT_EQ(Member(stroke, "thickness").ToNumber(), 1);
  EXPECT_EQ(Member(GetStrokeScriptValue(s.part, 3), "style").ToString(), CString(u"noStroke"));
}

TEST(FillScriptValues, DashStyles) {
  Shape s;
  CLineStyle* line = s.part->GetLineStyles().GetAt(0);
  struct Case {
    std::vector<DWORD> dashes;
    const char16_t* name;
  };
  // A name is given only when the whole list of lengths matches: 9, 6, 3, 6 is dashDot, but
  // without the last 6 it is custom.
  for (const Case& c : {Case{{}, u"solid"}, Case{{9, 6, 3, 6}, u"dashDot"}, Case{{9, 6, 3}, u"custom"},
                        Case{{1, 1}, u"alternative"}, Case{{18, 6}, u"dash"}}) {
    // AddDash appends, so without this the lengths of the row before would stay in front.
    line->ClearDashes();
    for (DWORD d : c.dashes) line->AddDash(d);
    EXPECT_EQ(GetDashStyleName(line), CString(c.name));
  }
  EXPECT_EQ(GetDashStyleName(nullptr), CString(u"noStroke"));
  ApplyDashStyleName(CString(u"gDash"), CString(), line);
  EXPECT_EQ(GetDashStyleName(line), CString(u"gDash"));
  // An unknown name removes the dashes and leaves a solid line.
  ApplyDashStyleName(CString(u"nonsense"), CString(), line);
  EXPECT_EQ(line->GetDashCount(), 0);
  // With an empty name the pattern string is used, and it gives one length for each run of equal
  // characters: four dashes and two dots make 2.
  ApplyDashStyleName(CString(), CString(u"----.."), line);
  EXPECT_EQ(line->GetDashCount(), 2);
  // With both strings empty nothing is asked for, so the two lengths stay, unlike after an unknown
  // name.
  ApplyDashStyleName(CString(), CString(), line);
  EXPECT_EQ(line->GetDashCount(), 2);
}

TEST(FillScriptValues, WritingFills) {
  Shape s;
  // A radial gradient in place of the solid fill, fitted to the shape, then
  // given the stops (three colours but two positions: two stops).
  SetFillFromScriptValue(0, nullptr, &s.core, s.part,
                         Object({{"style", CQJValue(u"radialGradient")},
                                 {"colorArray", Array({CQJValue::FromUInt(0xFF0000FF), CQJValue::FromUInt(0x8000FF00),
                                                       CQJValue::FromUInt(0xFFFFFFFF)})},
                                 {"posArray", Array({CQJValue(10), CQJValue(200)})}}));
  // This pointer is used again after the matrix writes below. That works because a value without a
  // style changes the existing fill in place and does not put a new one there.
  const CFillGrad* grad = DYNAMIC_DOWNCAST(CFillGrad, s.part->GetFillStyles().GetAt(0));
  ASSERT_NE(grad, nullptr);
  EXPECT_TRUE(grad->IsRadial());
  CSmartHandle<CGradient> g = grad->GetGradient();
  ASSERT_EQ(g->GetRecordCount(), 2);
  EXPECT_EQ(g->GetRecord(0)->GetRatio(), 10);
  // The stop's alpha comes from the upper byte of 0x8000FF00. The third colour has no position and
  // is dropped.
  EXPECT_EQ(g->GetRecord(1)->GetColor().GetAlpha(), 0x80);
  // Only "tx": the translation moves, the rest stays.
  const CMatrix3 before = *grad->GetMatrix();
  SetFillFromScriptValue(0, nullptr, &s.core, s.part, Object({{"matrix", Object({{"tx", CQJValue(12.5)}})}}));
  // 12.5 pixels are 250 twips. Elements 6 and 7 hold the translation, and 7 keeps its old value
  // because the script gave no "ty".
  EXPECT_DOUBLE_EQ((*grad->GetMatrix())[6], 250);
  EXPECT_DOUBLE_EQ((*grad->GetMatrix())[0], before[0]);
  EXPECT_DOUBLE_EQ((*grad->GetMatrix())[7], before[7]);
  // The matrix reads back relative to the smaller side (1000 twips).
  const CQJObjectHandle value = GetFillScriptValue(nullptr, &s.core, s.part, 0);
  const CQJValue m = Member(value, "matrix");
  // The gradient square is 32768 units wide, so a matrix that fits it to 1000 twips has the scale
  // 1000 / 32768 and reads as 1. The translation reads back in pixels, 250 / 20.
  EXPECT_NEAR(m.GetMember(CString(u"a")).ToNumber(), before[0] / (1000 / 32768.0), 1e-9);
  EXPECT_EQ(m.GetMember(CString(u"tx")).ToNumber(), 12.5);
  // Non-finite members leave the matrix alone.
  SetFillFromScriptValue(0, nullptr, &s.core, s.part, Object({{"matrix", Object({{"a", CQJValue(0.0 / 0.0)}})}}));
  EXPECT_DOUBLE_EQ((*grad->GetMatrix())[0], before[0]);

  // A new fill when the part has none at the index.
  Shape t;
  SetFillFromScriptValue(3, nullptr, &t.core, t.part, Object({{"style", CQJValue(u"solid")}}));
  // The part had one fill and index 3 is far beyond it. The new fill is appended, giving 2, and
  // the gap is not padded.
  EXPECT_EQ(t.part->GetFillStyleCount(), 2);
  // A colour without a style does not create a fill at an unused index, so the count stays at 2.
  SetFillFromScriptValue(3, nullptr, &t.core, t.part, Object({{"color", CQJValue::FromUInt(0xFF00FF00)}}));
  EXPECT_EQ(t.part->GetFillStyleCount(), 2);
  // "color" on the first fill.
  SetFillFromScriptValue(-1, nullptr, &t.core, t.part, Object({{"color", CQJValue::FromUInt(0x800000FF)}}));
  // -1 reached the first fill, and the alpha 0x80 was stored together with the colour.
  const CFillSolid* solid = DYNAMIC_DOWNCAST(CFillSolid, t.part->GetFillStyles().GetAt(0));
  EXPECT_EQ(solid->GetFillSolidColor().GetARGB(), 0x800000FFu);
  // A library name wins over the colour.
  SetFillFromScriptValue(-1, nullptr, &t.core, t.part,
                         Object({{"libraryItemName", CQJValue(u"Missing")}, {"color", CQJValue::FromUInt(0xFF123456)}}));
  // The name leads to no item, yet its presence alone keeps the colour from being read, so the
  // earlier value is still there.
  EXPECT_EQ(solid->GetFillSolidColor().GetARGB(), 0x800000FFu);
}

TEST(FillScriptValues, WritingStrokes) {
  Shape s;
  struct Case {
    double pixels;
    WORD twips;
  };
  // Pixels times 20, with the fraction dropped and the result held to what a WORD can store: 0.04
  // gives 0.8 and so 0, 5000 would give 100000 and stops at 65535, and -3 stops at 0.
  for (const Case& c : {Case{0.04, 0}, Case{3276.75, 65535}, Case{5000, 65535}, Case{-3, 0}, Case{2.5, 50}}) {
    SetStrokeFromScriptValue(s.part, 0, nullptr, &s.core, Object({{"thickness", CQJValue(c.pixels)}}));
    EXPECT_EQ(s.part->GetLineStyles().GetAt(0)->GetStrokeWidth(), c.twips) << c.pixels;
  }
  // No thickness is given, so this touches the colour and the dashes alone.
  SetStrokeFromScriptValue(s.part, 0, nullptr, &s.core,
                           Object({{"color", CQJValue::FromUInt(0xFF00FF00)}, {"style", CQJValue(u"dot")}}));
  const CQJObjectHandle back = GetStrokeScriptValue(s.part, 0);
  EXPECT_EQ(Member(back, "color").ToUInt(), 0xFF00FF00u);
  EXPECT_EQ(Member(back, "style").ToString(), CString(u"dot"));

  // A part without lines gets one, given to every edge without a line.
  CShapeCore core;
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  part->AddRectangle(0, 0, 100, 100, 0, 0, 0);
  SetStrokeFromScriptValue(part, -1, nullptr, nullptr, Object({{"thickness", CQJValue(2.0)}}));
  // A thickness alone is enough to create a line, although no style was named and both the core
  // and the document are null. The check must stop the test on failure, because the loop expects
  // index 1 to exist.
  ASSERT_EQ(part->GetLineStyleCount(), 1);
  for (POSITION pos = part->GetHeadPosition(); pos;) {
    const CShapeRecord* r = part->GetNext(pos);
    // The list also holds records that are not edges, such as moves. The cast is valid only after
    // IsEdge.
    if (r->IsEdge()) { EXPECT_EQ(static_cast<const CEdge*>(r)->GetLineStyleIndex(), 1); }
  }
}

// The comparison follows the script operator <. Two strings are compared by character code, so "b"
// is not below "B"; a string against a number is converted first; and NaN makes the answer false.
TEST(ScriptValues, LessThanAndConversions) {
  EXPECT_TRUE(CQJValue::LessThan(CQJValue(u"a"), CQJValue(u"b")).ToBoolean());
  EXPECT_FALSE(CQJValue::LessThan(CQJValue(u"b"), CQJValue(u"B")).ToBoolean());
  // Read as a signed int, 0xFFFFFFFF would be -1 and the answer would flip.
  EXPECT_TRUE(CQJValue::LessThan(CQJValue::FromUInt(1), CQJValue::FromUInt(0xFFFFFFFF)).ToBoolean());
  EXPECT_TRUE(CQJValue::LessThan(CQJValue(-1), CQJValue(1)).ToBoolean());
  EXPECT_FALSE(CQJValue::LessThan(CQJValue(0.0 / 0.0), CQJValue(1)).ToBoolean());
  EXPECT_TRUE(CQJValue::LessThan(CQJValue(u"2"), CQJValue(3)).ToBoolean());
  EXPECT_EQ(CQJValue::FromString(CString(u"x")).GetKind(), CQJValue::kString);
}
