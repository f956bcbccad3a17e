// The graphic object and the library gradient as scripts see them: their
// properties, and the graphic's methods called through the engine's native
// functions.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "base/values/color.h"
#include "components/values/qj_array.h"
#include "components/values/qj_object.h"
#include "geometry/gradient_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "graphic_test_support.h"
#include "model/script_bridge.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/gradient.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "styles/line_style_array.h"
#include "support/memory_archive.h"

namespace {

using graphictest::TGraphicDoc;

// The engine's side for the tests: native functions are their names, and
// one script object stands for one graphic.
class TBridge : public IScriptEngineBridge {
 public:
  // The returned value is the method's own name as a string, so Call can turn what a property read
  // yields back into the callback stored here.
  CQJValue MakeNativeFunction(const CString& name, NativeScriptCallback callback) override {
    callbacks[name] = callback;
    return CQJValue(name);
  }
  // Only self resolves to an object; any other script object gives null. Tests change graphic to
  // choose what a native callback believes it was called on.
  CDorvoObj* GetMovieObject(CQJObjectBase* object) override { return object == self.GetPointer() ? graphic : nullptr; }
  // The method objects are made once per process, so their callbacks are
  // remembered for every bridge of the tests.
  static inline std::map<CString, NativeScriptCallback> callbacks;
  // Passed as the this object of each callback, and compared by pointer in GetMovieObject, so it
  // has to stay the same object for the bridge's lifetime.
  CQJObjectHandle self = GetScriptGlobalObject();
  CDorvoObj* graphic = nullptr;
};

// Runs each test with one graphic as the child of a fresh document, and with its own bridge
// installed, so that properties go straight to the graphic and methods through the recorded
// callbacks.
class GraphicScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bridge goes in first, and the one it replaces is kept so that TearDown can put it back.
    m_previous = SetScriptEngineBridge(&m_bridge);
    m_doc = new TGraphicDoc();
    m_graphic = new CGraphicObj(m_doc);
    m_doc->AddChildTail(m_graphic);
    m_bridge.graphic = m_graphic;
  }
  void TearDown() override {
    // m_bridge is a member of the fixture and dies with it, so the global pointer must stop
    // referring to it before the test object is destroyed.
    SetScriptEngineBridge(m_previous);
    m_doc->DeleteContents();
    // DeleteLater only queues the document; the call after it empties the queue, so nothing is
    // left over for the next test.
    CDorvoObj::DeleteLater(m_doc);
    CDorvoObj::DeletePendingObjects();
  }

  CQJValue Get(const char16_t* name) {
    CQJValue v;
    // A known property must answer true even when its value is undefined. Tests can therefore
    // check for undefined without mistaking it for an unknown name.
    EXPECT_TRUE(m_graphic->GetScriptProperty(CString(name), v)) << CString(name).ToUtf8();
    return v;
  }
  CQJValue Call(const char16_t* name, const CQJValueArray& args = {}) {
    // The method is fetched as a property first, so any side effect of reading it, such as marking
    // the document as modified, happens on every Call too.
    const CQJValue f = Get(name);
    auto it = m_bridge.callbacks.find(f.ToString());
    if (it == m_bridge.callbacks.end()) {
      ADD_FAILURE() << "no method " << CString(name).ToUtf8();
      return {};
    }
    // Starts out as a default value, which is what the caller sees if the callback writes no
    // result.
    CQJValue result;
    it->second(nullptr, m_bridge.self.GetPointer(), args, result);
    return result;
  }
  CShapeCore& Core() { return *m_graphic->GetOwnCore(); }
  // A rectangle part; `fills` solid fills, the edges using fill 1.
  CShapeWithStyle* AddPart(int fills, bool line) {
    auto* part = new CShapeWithStyle();
    Core().AddShape(part);
    // The red channel steps 0, 10, 20, so the fills of one part can be told apart by colour.
    for (int i = 0; i < fills; ++i) part->GetFillStyles().AddSolidFill(nullptr, CColor(BYTE(10 * i), 0, 0));
    if (line) part->GetLineStyles().AddSolid(nullptr, CColor(0, 0, 255), 20);
    // One move and three edges make four records: (0,0) to (200,0) to (200,200) and back to (0,0).
    // Style numbers on edges start at 1, and 0 means none.
    part->AddMoveTo(0, 0);
    part->AddEdge(200, 0, line ? 1 : 0, fills ? 1 : 0, 0);
    part->AddEdge(200, 200, line ? 1 : 0, fills ? 1 : 0, 0);
    // The closing edge has no line even when line is true, so only the first two edges are
    // stroked.
    part->AddEdge(0, 0, 0, fills ? 1 : 0, 0);
    return part;
  }

  TBridge m_bridge;
  IScriptEngineBridge* m_previous = nullptr;
  TGraphicDoc* m_doc = nullptr;
  CGraphicObj* m_graphic = nullptr;
};

int Edges(const CShapeWithStyle& part, int (CEdge::*get)() const, int value) {
  int n = 0;
  for (POSITION pos = part.GetHeadPosition(); pos;) {
    // Records that are not edges, such as the opening move, fail the cast and are left out of the
    // count. GetNext also advances pos, so it is called exactly once per round.
    const auto* e = dynamic_cast<const CEdge*>(part.GetNext(pos));
    if (e && (e->*get)() == value) ++n;
  }
  return n;
}

TEST_F(GraphicScript, FlagsAndQuality) {
  AddPart(1, false);
  EXPECT_TRUE(m_graphic->SetScriptProperty(CString(u"windingFill"), CQJValue(true)));
  // The property reads false even after the write; the core's flag on the next line is what shows
  // that the write arrived.
  EXPECT_FALSE(Get(u"windingFill").ToBoolean());
  EXPECT_TRUE(Core().GetWindingFill());

  // Adding the part and the write above may already have marked the document, so the count
  // restarts before the comparison of an unchanged and a changed value.
  m_doc->modifiedMarks = 0;
  EXPECT_TRUE(m_graphic->SetScriptProperty(CString(u"fillOverlaps"), CQJValue(false)));
  EXPECT_EQ(m_doc->modifiedMarks, 0);  // the value it had: nothing marked
  EXPECT_TRUE(m_graphic->SetScriptProperty(CString(u"fillOverlaps"), CQJValue(true)));
  EXPECT_TRUE(Core().GetFillOverlaps());
  EXPECT_EQ(m_doc->modifiedMarks, 1);

  EXPECT_TRUE(m_graphic->SetScriptProperty(CString(u"shapeQuality"), CQJValue(30.0)));
  EXPECT_DOUBLE_EQ(m_graphic->GetShapeQuality(), 30.0);
  EXPECT_EQ(Get(u"contourCount").ToInt(), 1);
  // On a plain shape the count is undefined, while the width is the number 0.
  EXPECT_TRUE(Get(u"autoshapeCount").IsUndefined());
  EXPECT_DOUBLE_EQ(Get(u"autoshapeWidth").ToNumber(), 0.0);
}

TEST_F(GraphicScript, CentreAndOrigin) {
  AddPart(1, false);
  // Coordinates are stored at 20 units to the pixel. The part spans 0 to 200, so its centre is at
  // 100 units, or 5 pixels.
  EXPECT_DOUBLE_EQ(Get(u"centerX").ToNumber(), 5.0);
  EXPECT_DOUBLE_EQ(Get(u"centerY").ToNumber(), 5.0);
  // The origin is given relative to the centre: 0 - 5 = -5.
  EXPECT_DOUBLE_EQ(Get(u"originX").ToNumber(), -5.0);
}

TEST_F(GraphicScript, FirstFillAndStrokeColours) {
  CShapeWithStyle* part = AddPart(1, true);
  // A half-transparent alpha shows that the write and the read both keep the alpha byte.
  const DWORD red = 0x80FF0000u;
  EXPECT_TRUE(m_graphic->SetScriptProperty(CString(u"fillColor"), CQJValue::FromUnsigned(red)));
  EXPECT_EQ(Get(u"fillColor").ToUInt(), red);
  EXPECT_EQ(Get(u"strokeColor").ToUInt(), 0xFF0000FFu);
  // A fill linked to a library item has no colour of its own here.
  part->GetFillStyles().GetAt(0)->SetName(CString(u"Brand"));
  EXPECT_TRUE(Get(u"fillColor").IsUndefined());
  EXPECT_TRUE(Get(u"imageFilename").IsUndefined());
}

TEST_F(GraphicScript, ReadingAMutatingMethodMarksTheDocument) {
  AddPart(1, false);
  m_doc->modifiedMarks = 0;
  Get(u"getFill");
  EXPECT_EQ(m_doc->modifiedMarks, 0);
  // Merely fetching the method marks the document, before anything is called; fetching getFill
  // above does not.
  Get(u"setFill");
  EXPECT_EQ(m_doc->modifiedMarks, 1);
}

TEST_F(GraphicScript, ContoursReadAndReplaced) {
  AddPart(1, false);
  AddPart(1, false);
  AddPart(1, false);
  EXPECT_TRUE(Call(u"getContour").IsObject());
  // An index past the three contours gives null, not undefined.
  EXPECT_TRUE(Call(u"getContour", {CQJValue(5)}).IsNull());
  // This array is read while the shape has three contours and is used again below, after the shape
  // has shrunk to one.
  const CQJValue all = Call(u"getContours");
  ASSERT_TRUE(all.IsObject());
  EXPECT_EQ(all.ToObjectHandle()->GetMember(CString(u"length")).ToInt(), 3);

  // One element: the shape keeps one contour, replaced by the element.
  CQJObjectHandle one = GetScriptGlobalArray();
  one->SetProperty(CString(u"0"), all.ToObjectHandle()->GetMember(CString(u"2")), false);
  Call(u"setContours", {CQJValue(one)});
  EXPECT_EQ(Core().GetPartCount(), 1);
  // A longer array appends contours and fills them.
  Call(u"setContours", {all});
  EXPECT_EQ(Core().GetPartCount(), 3);
  // The appended contour is complete: its move and three edges make four records.
  EXPECT_EQ(Core().GetParts().GetTail()->GetCount(), 4);
  // Not an array: nothing to take.
  Call(u"setContours", {CQJValue(7)});
  EXPECT_EQ(Core().GetPartCount(), 3);
}

TEST_F(GraphicScript, FillsRemovedAndWritten) {
  CShapeWithStyle* a = AddPart(3, false);
  CShapeWithStyle* b = AddPart(1, false);
  CQJObjectHandle solid = GetScriptGlobalObject();
  solid->SetProperty(CString(u"style"), CQJValue(u"solid"), false);
  solid->SetProperty(CString(u"color"), CQJValue::FromUnsigned(0xFF00FF00u), false);

  // Contour 0, fill 1: only that fill changes.
  Call(u"setFill", {CQJValue(solid), CQJValue(0), CQJValue(1)});
  auto colour = [](const CShapeWithStyle* p, int i) {
    return dynamic_cast<const CFillSolid*>(p->GetFillStyles().GetAt(i))->GetFillSolidColor().GetARGB();
  };
  EXPECT_EQ(colour(a, 1), 0xFF00FF00u);
  EXPECT_NE(colour(a, 0), 0xFF00FF00u);

  // "NoFill" is not the removal keyword (the fill test is exact).
  CQJObjectHandle capital = GetScriptGlobalObject();
  capital->SetProperty(CString(u"style"), CQJValue(u"NoFill"), false);
  Call(u"setFill", {CQJValue(capital)});
  EXPECT_GT(b->GetFillStyles().GetCount(), 0);

  CQJObjectHandle none = GetScriptGlobalObject();
  none->SetProperty(CString(u"style"), CQJValue(u"noFill"), false);
  // With no indexes given, the removal covers every contour, as the loop below checks.
  Call(u"setFill", {CQJValue(none)});
  for (POSITION pos = Core().GetParts().GetHeadPosition(); pos;) {
    const CShapeWithStyle* p = Core().GetParts().GetNext(pos);
    EXPECT_EQ(p->GetFillStyles().GetCount(), 0);
    // The three edges must drop to style 0 as well, or they would still refer to a fill that no
    // longer exists.
    EXPECT_EQ(Edges(*p, &CEdge::GetFillStyle0, 0), 3);
  }
}

TEST_F(GraphicScript, StrokeAddedToEdgesWithoutLine) {
  CShapeWithStyle* part = AddPart(1, false);
  CQJObjectHandle stroke = GetScriptGlobalObject();
  stroke->SetProperty(CString(u"style"), CQJValue(u"solid"), false);
  stroke->SetProperty(CString(u"thickness"), CQJValue(2.0), false);
  Call(u"setStroke", {CQJValue(stroke), CQJValue(0)});
  EXPECT_EQ(part->GetLineStyles().GetCount(), 1);
  EXPECT_EQ(Edges(*part, &CEdge::GetLineStyleIndex, 1), 3);

  CQJObjectHandle none = GetScriptGlobalObject();
  // Unlike the fill keyword, the stroke keyword is matched without regard to case, so capitals
  // still remove the strokes.
  none->SetProperty(CString(u"style"), CQJValue(u"NOSTROKE"), false);
  Call(u"setStroke", {CQJValue(none)});
  EXPECT_EQ(part->GetLineStyles().GetCount(), 0);
  EXPECT_EQ(Edges(*part, &CEdge::GetLineStyleIndex, 0), 3);
}

TEST_F(GraphicScript, ShapeObjectsPerContour) {
  AddPart(2, false);
  const CQJValue shape = Call(u"getShape");
  ASSERT_TRUE(shape.IsObject());
  const CQJValue first = shape.ToObjectHandle()->GetMember(CString(u"0"));
  ASSERT_TRUE(first.IsObject());
  EXPECT_EQ(first.ToObjectHandle()->GetMember(CString(u"fills")).ToObjectHandle()->GetMember(CString(u"length")).ToInt(),
            2);
  // The part has no line styles, and strokes is then undefined rather than an empty array.
  EXPECT_TRUE(first.ToObjectHandle()->GetMember(CString(u"strokes")).IsUndefined());
  EXPECT_TRUE(first.ToObjectHandle()->GetMember(CString(u"contours")).IsObject());
}

TEST_F(GraphicScript, MethodsOnOtherObjectsAnswerUndefined) {
  AddPart(1, false);
  // Call still reads the method from m_graphic; only the object that the callback resolves
  // changes.
  m_bridge.graphic = m_doc;  // not a graphic
  EXPECT_TRUE(Call(u"fillCount").IsUndefined());
  m_bridge.graphic = m_graphic;
  EXPECT_EQ(Call(u"fillCount").ToInt(), 1);
  EXPECT_TRUE(Call(u"getAutoshapeCounts").IsUndefined());
  EXPECT_TRUE(Call(u"getAutoshapePoints").IsUndefined());
}

// A star auto shape: box corners, handles and the count of points.
class GraphicAutoShape : public GraphicScript {
 protected:
  void SetUp() override {
    // Must run first, because Core() needs the graphic that the base creates.
    GraphicScript::SetUp();
    auto* part = new CShapeWithStyle();
    Core().AddShape(part);
    part->GetFillStyles().AddSolidFill(nullptr, CColor(0, 200, 0));
    // The corners lie 800 units apart each way, which is 40 pixels, and are centred on (0,0).
    part->AddMoveTo(-400, -400);
    part->AddMoveTo(400, 400);
    // This record is handle 0 and also carries the number of points, 5, as its third argument.
    part->AddMoveTo(0, 0, 5);
    // Handle 1 at 201 units is 10.05 pixels, which would expose any rounding to whole pixels.
    part->AddMoveTo(201, 0);
    Core().SetAutoShapeKind(kAutoShapeStar);
  }
};

TEST_F(GraphicAutoShape, CountAndSize) {
  EXPECT_EQ(Get(u"autoshapeName").ToString(), CString(u"Star"));
  EXPECT_EQ(Get(u"autoshapeCount").ToInt(), 5);
  EXPECT_EQ(Call(u"getAutoshapeCounts").ToInt(), 5);
  // Writing the count changes it.
  EXPECT_TRUE(m_graphic->SetScriptProperty(CString(u"autoshapeCount"), CQJValue(7)));
  EXPECT_EQ(Get(u"autoshapeCount").ToInt(), 7);
  EXPECT_EQ(Call(u"setAutoshapeCounts", {CQJValue(9)}).ToInt(), 9);
  EXPECT_EQ(m_graphic->GetAutoshapeCount(), 9);

  EXPECT_DOUBLE_EQ(Get(u"autoshapeWidth").ToNumber(), 40.0);
  EXPECT_TRUE(m_graphic->SetScriptProperty(CString(u"autoshapeWidth"), CQJValue(80.0)));
  EXPECT_DOUBLE_EQ(Get(u"autoshapeWidth").ToNumber(), 80.0);
  // Doubling the width leaves the height as it was.
  EXPECT_DOUBLE_EQ(Get(u"autoshapeHeight").ToNumber(), 40.0);
}

TEST_F(GraphicAutoShape, HandlePointsInPixelsFromTheBoxCentre) {
  const CQJValue points = Call(u"getAutoshapePoints");
  ASSERT_TRUE(points.IsObject());
  const CQJValue second = points.ToObjectHandle()->GetMember(CString(u"1"));
  EXPECT_DOUBLE_EQ(second.ToObjectHandle()->GetMember(CString(u"x")).ToNumber(), 10.05);

  CQJObjectHandle moved = GetScriptGlobalArray();
  // A null element leaves its handle alone, so only handle 1 moves.
  moved->SetProperty(CString(u"0"), CQJValue::Null(), false);
  CQJObjectHandle centre = GetScriptGlobalObject();
  centre->SetProperty(CString(u"x"), CQJValue(0.0), false);
  centre->SetProperty(CString(u"y"), CQJValue(0.0), false);
  moved->SetProperty(CString(u"1"), CQJValue(centre), false);
  Call(u"setAutoshapePoints", {CQJValue(moved)});
  const CShapeWithStyle* part = Core().GetFirstShape();
  POSITION pos = part->GetHeadPosition();
  // Two reads step over the box corners, leaving pos at handle 0.
  part->GetNext(pos);
  part->GetNext(pos);
  EXPECT_EQ(part->GetNext(pos)->GetEndPoint(), CPoint(0, 0));   // handle 0 stays
  EXPECT_EQ(part->GetNext(pos)->GetEndPoint(), CPoint(0, 0));   // handle 1 at the centre
}

// ---------------------------------------------------------------------------
// The library gradient

class LibraryGradient : public ::testing::Test {
 protected:
  void SetUp() override {
    const CColor colours[3] = {CColor(255, 0, 0), CColor(0, 255, 0), CColor(0, 0, 255)};
    const BYTE ratios[3] = {0, 128, 255};
    m_gradient.SetPointer(new CGradient(false, colours, ratios, 3));
    // The item and m_gradient share one gradient, so changes made through script properties are
    // visible through m_gradient.
    m_item.SetGradient(m_gradient);
  }
  CQJValue Get(const char16_t* name) {
    CQJValue v;
    EXPECT_TRUE(m_item.GetScriptProperty(CString(name), v));
    return v;
  }
  bool Set(const char16_t* name, const CQJValue& v) { return m_item.SetScriptProperty(CString(name), v); }
  std::vector<int> Ratios() {
    std::vector<int> r;
    for (int i = 0; i < m_gradient->GetRecordCount(); ++i) r.push_back(m_gradient->GetRecord(i)->GetRatio());
    return r;
  }

  CSmartHandle<CGradient> m_gradient;
  CGradientObj m_item;
};

TEST_F(LibraryGradient, LengthRemovesFromTheMiddleAndAddsBlackStops) {
  EXPECT_TRUE(Get(u"isGradient").ToBoolean());
  EXPECT_FALSE(Get(u"isRadial").ToBoolean());
  EXPECT_EQ(Get(u"length").ToInt(), 3);
  EXPECT_TRUE(Set(u"length", CQJValue(1)));
  EXPECT_EQ(Ratios(), std::vector<int>{0});
  EXPECT_TRUE(Set(u"length", CQJValue(3)));
  // Each added stop gets ratio 0 and opaque black.
  EXPECT_EQ(Ratios(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(m_gradient->GetRecord(2)->GetColor().GetARGB(), 0xFF000000u);
  // A negative length counts as 0 and removes every stop.
  EXPECT_TRUE(Set(u"length", CQJValue(-4)));
  EXPECT_EQ(m_gradient->GetRecordCount(), 0);
}

TEST_F(LibraryGradient, StopsByName) {
  EXPECT_EQ(Get(u"color1").ToUInt(), 0xFF00FF00u);
  EXPECT_EQ(Get(u"ratio2").ToInt(), 255);
  EXPECT_TRUE(Get(u"color5").IsUndefined());
  // Writing past the last stop is accepted but adds none; the count stays 3.
  EXPECT_TRUE(Set(u"color5", CQJValue::FromUnsigned(0xFF0000FFu)));
  EXPECT_EQ(m_gradient->GetRecordCount(), 3);
  EXPECT_TRUE(Set(u"color0", CQJValue::FromUnsigned(0xFF0000FFu)));
  EXPECT_EQ(m_gradient->GetRecord(0)->GetColor().GetBlue(), 255);
  // A ratio keeps its low 8 bits, and the stops stay in ratio order.
  EXPECT_TRUE(Set(u"ratio1", CQJValue(300)));
  EXPECT_EQ(Ratios(), (std::vector<int>{0, 44, 255}));
  // The written stop moves behind the one at 44, so after this write it is index 1, not 0.
  EXPECT_TRUE(Set(u"ratio0", CQJValue(200)));
  EXPECT_EQ(Ratios(), (std::vector<int>{44, 200, 255}));
}

TEST_F(LibraryGradient, EquivalenceAndRecord) {
  CGradientObj shared;
  shared.SetGradient(m_gradient);
  EXPECT_TRUE(m_item.IsEquivalentTo(&shared));
  CGradientObj copy;
  CSmartHandle<CGradient> other;
  // A separate gradient with equal stops is still equivalent, so the comparison is by content and
  // not by pointer.
  other.SetPointer(new CGradient(*m_gradient));
  copy.SetGradient(other);
  EXPECT_TRUE(m_item.IsEquivalentTo(&copy));
  // Changes only the copy; m_item's first stop keeps ratio 0.
  other->GetRecord(0)->SetRatio(9);
  EXPECT_FALSE(m_item.IsEquivalentTo(&copy));

  const auto bytes = kovrin::test::StoreWith([&](CArchive& ar) { m_item.Serialize(ar); });
  CGradientObj back;
  kovrin::test::LoadWith(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_NE(back.GetGradient().GetPointer(), nullptr);
  EXPECT_TRUE(back.GetGradient()->IsEqual(m_gradient.GetPointer()));

  // Without a gradient the stop names read undefined and writes change nothing.
  CGradientObj empty;
  CQJValue v;
  EXPECT_TRUE(empty.GetScriptProperty(CString(u"length"), v));
  EXPECT_TRUE(v.IsUndefined());
  // True only says that the name is known; there is no gradient to resize.
  EXPECT_TRUE(empty.SetScriptProperty(CString(u"length"), CQJValue(4)));
}

}  // namespace
