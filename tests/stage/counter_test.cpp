// Counters on the stage without a window: a click on a component handle
// with a counter adds one (Alt: takes one away), as does its menu, and a
// press on an auto shape's counter changes its sides or points; each is one
// undo entry, and a counter without room to go lower is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "model/shape_object_factory.h"
#include "model/symbol_component_handles.h"
#include "platform/profile.h"
#include "stage/stage_controller.h"
#include "stage/stage_tool.h"
#include "stage/select_tool.h"
#include "styles/fill_style_array.h"

namespace {

constexpr int kNoCounter = -2147483647 - 1;

class CounterTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(800, 600);
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
  }
  CSymbolObj* Timeline() { return m_stage.GetTimeline(); }
  CSymbolObj* AddBox(const char16_t* name) {
    CSymbolObj* box = CreateRectangleShapeObject(Timeline(), CDoubleRect(0, 0, 4000, 2000), CColor(200, 0, 0),
                                                 CString(name));
    Timeline()->AddChildTail(box);
    Timeline()->SelectChild(box);
    return box;
  }
  void Press(const CDoublePoint& at, bool alt) {
    SStageMouse m;
    m.window = at;
    m.alt = alt;
    m_stage.MouseDown(m);
    m_stage.MouseUp(m);
  }
  CString LastLabel() {
    const size_t n = m_doc.GetStateList()->GetCount();
    return n ? m_doc.GetStateList()->GetState(n - 1)->label : CString();
  }
  size_t Undos() { return m_doc.GetStateList()->GetCount(); }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
};

TEST_F(CounterTest, AComponentHandlesCounterStepsByClickAltClickAndItsMenu) {
  CSymbolObj* box = AddBox(u"star");
  ASSERT_TRUE(AddHandle(*box, CString(u"points"), CString(u"Points"), -(16 + 4), 5, CDoublePoint(2000, 1000)));
  ASSERT_TRUE(AddHandle(*box, CString(u"plain"), CString(), -(16 + 4), kNoCounter, CDoublePoint(1000, 1000)));
  m_stage.SyncViewMatrix();
  const CDoublePoint counter = box->GetHandlePoint(0, true) / 20.0;
  const CDoublePoint plain = box->GetHandlePoint(1, true) / 20.0;
  const size_t undos = Undos();

  struct Step {
    const char* what;
    bool alt;
    int after;
    const char16_t* label;
  } steps[] = {
      {"click", false, 6, u"Increases Counter"},
      {"Alt+click", true, 5, u"Decreases Counter"},
      {"Alt+click again", true, 4, u"Decreases Counter"},
  };
  size_t n = undos;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Press(counter, s.alt);
    EXPECT_EQ(GetHandleCounter(*box, 0), s.after);
    EXPECT_EQ(Undos(), ++n);
    EXPECT_EQ(LastLabel(), CString(s.label));
  }
  // The menu on the handle does the same; a handle without a counter has
  // no menu and a click on it counts nothing.
  ASSERT_TRUE(m_stage.PrepareCounterMenu(counter));
  EXPECT_TRUE(m_stage.RunCounterCommand(CStageController::kCounterIncrease));
  EXPECT_EQ(GetHandleCounter(*box, 0), 5);
  EXPECT_EQ(Undos(), ++n);
  EXPECT_FALSE(m_stage.PrepareCounterMenu(plain));
  EXPECT_FALSE(m_stage.RunCounterCommand(CStageController::kCounterIncrease));
  Press(plain, false);
  EXPECT_EQ(GetHandleCounter(*box, 1), kNoCounter);
  EXPECT_EQ(Undos(), n);
  // A counter at its lowest is not taken lower.
  ASSERT_TRUE(SetHandleCounter(*box, 0, kNoCounter + 1));
  EXPECT_FALSE(m_stage.ChangeHandleCounter(box, 0, true));
  EXPECT_EQ(GetHandleCounter(*box, 0), kNoCounter + 1);
  EXPECT_EQ(Undos(), n);
  // Undo brings the count back.
  ASSERT_TRUE(SetHandleCounter(*box, 0, 5));
  m_doc.OnEditUndo();
  m_stage.OnDocumentChanged();
  auto* restored = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(GetHandleCounter(*restored, 0), 4);
}

TEST_F(CounterTest, APressOnAnAutoShapesCounterChangesItsSides) {
  auto* polygon = dynamic_cast<CGraphicObj*>(AddBox(u"polygon"));
  ASSERT_NE(polygon, nullptr);
  CShapeCore* core = polygon->GetOwnCore();
  core->RemoveAll();
  auto* part = new CShapeWithStyle;
  core->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(0, 0, 255, 255));
  for (const auto& [p, value] : std::vector<std::pair<CPoint, int>>{
           {{0, 0}, 0}, {{2000, 2000}, 0}, {{1000, 1000}, 4}, {{2000, 1000}, -1}})
    part->AddMoveTo(p, value);
  core->SetAutoShapeKind(kAutoShapePolygon);
  // Placed at the origin: the shape's coordinates are the movie's.
  polygon->SetMatrix(CMatrix3());
  ASSERT_TRUE(polygon->IsAutoShape());
  m_stage.OnDocumentChanged();
  m_stage.SyncViewMatrix();
  auto count = [&] {
    CShapeWithStyle* first = polygon->GetOwnCore()->GetFirstShape();
    int i = 0;
    for (POSITION pos = first->GetHeadPosition(); pos; ++i) {
      CShapeRecord* r = first->GetNext(pos);
      if (i == 2) return r->GetVertexType();
    }
    return -1;
  };
  // The counter sits at the middle of the shape's box; it counts outside
  // the Transform mode, which edits no points.
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kPlain));
  const CDoublePoint at = m_stage.DocToWindow(CDoublePoint(1000, 1000));
  const size_t undos = Undos();
  Press(at, false);
  EXPECT_EQ(count(), 5);
  EXPECT_EQ(LastLabel(), CString(u"Increases Counter"));
  Press(at, true);
  Press(at, true);
  EXPECT_EQ(count(), 3);
  // Three sides are the fewest: nothing changes, no undo entry.
  Press(at, true);
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(Undos(), undos + 3);
  // Away from the counter a press selects as always.
  Press(m_stage.DocToWindow(CDoublePoint(1500, 400)), false);
  EXPECT_EQ(count(), 3);
}

// The right button's counter menu on an auto shape's counter: Increase and
// Decrease as a press and an Alt press, each one undo entry.
TEST_F(CounterTest, TheCounterMenuOfAnAutoShapeChangesItsSides) {
  auto* polygon = dynamic_cast<CGraphicObj*>(AddBox(u"polygon"));
  ASSERT_NE(polygon, nullptr);
  CShapeCore* core = polygon->GetOwnCore();
  core->RemoveAll();
  auto* part = new CShapeWithStyle;
  core->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(0, 0, 255, 255));
  for (const auto& [p, value] : std::vector<std::pair<CPoint, int>>{
           {{0, 0}, 0}, {{2000, 2000}, 0}, {{1000, 1000}, 4}, {{2000, 1000}, -1}})
    part->AddMoveTo(p, value);
  core->SetAutoShapeKind(kAutoShapePolygon);
  polygon->SetMatrix(CMatrix3());
  m_stage.OnDocumentChanged();
  m_stage.SyncViewMatrix();
  auto count = [&] {
    int i = 0;
    CShapeWithStyle* first = polygon->GetOwnCore()->GetFirstShape();
    for (POSITION pos = first->GetHeadPosition(); pos; ++i) {
      CShapeRecord* r = first->GetNext(pos);
      if (i == 2) return r->GetVertexType();
    }
    return -1;
  };
  const CDoublePoint at = m_stage.DocToWindow(CDoublePoint(1000, 1000));
  struct Case {
    unsigned command;
    int sides;
    const char* label;
  } cases[] = {{CStageController::kCounterIncrease, 5, "Increases Counter"},
               {CStageController::kCounterIncrease, 6, "Increases Counter"},
               {CStageController::kCounterDecrease, 5, "Decreases Counter"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sides);
    const size_t undos = Undos();
    ASSERT_TRUE(m_stage.PrepareCounterMenu(at));
    EXPECT_TRUE(m_stage.RunCounterCommand(c.command));
    EXPECT_EQ(count(), c.sides);
    EXPECT_EQ(Undos(), undos + 1);
    EXPECT_EQ(LastLabel().ToUtf8(), c.label);
  }
  // Beside the counter: no counter menu.
  EXPECT_FALSE(m_stage.PrepareCounterMenu(m_stage.DocToWindow(CDoublePoint(1500, 400))));
}

// A selected auto shape shows its frame and its parameter handles: the
// polygon the ellipse inscribed in its box (dotted), a round marker for its
// point parameter and a square one for its counter; the transform mode
// shows none of them.
TEST_F(CounterTest, AnAutoShapeShowsItsFrameAndParameters) {
  auto* polygon = dynamic_cast<CGraphicObj*>(AddBox(u"polygon"));
  ASSERT_NE(polygon, nullptr);
  CShapeCore* core = polygon->GetOwnCore();
  core->RemoveAll();
  auto* part = new CShapeWithStyle;
  core->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(0, 0, 255, 255));
  for (const auto& [p, value] : std::vector<std::pair<CPoint, int>>{
           {{0, 0}, 0}, {{4000, 2000}, 0}, {{2000, 1000}, 5}, {{4000, 1000}, -1}})
    part->AddMoveTo(p, value);
  core->SetAutoShapeKind(kAutoShapePolygon);
  polygon->SetMatrix(CMatrix3());
  m_stage.OnDocumentChanged();
  m_stage.SyncViewMatrix();
  struct Drawn : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>& p, bool closed, uint32_t, bool dashed) override {
      if (dashed && closed) dottedOutlines.push_back(p);
    }
    void Handle(const CDoublePoint& c, uint32_t, bool round) override { handles.push_back({c, round}); }
    std::vector<std::vector<CDoublePoint>> dottedOutlines;
    std::vector<std::pair<CDoublePoint, bool>> handles;
  };
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kPlain));
  // The box from window (100, 50) to (300, 150).
  const CDoublePoint centre(200, 100);
  auto has = [](const Drawn& d, CDoublePoint at, bool round) {
    for (const auto& [c, r] : d.handles)
      if (c.Distance(at) < 0.5 && r == round) return true;
    return false;
  };
  {
    Drawn d;
    m_stage.DrawOverlay(d);
    ASSERT_EQ(d.dottedOutlines.size(), 1u) << "the ellipse";
    double worst = 0;
    for (const CDoublePoint& p : d.dottedOutlines.front()) {
      const double e = std::hypot((p.x - centre.x) / 100, (p.y - centre.y) / 50);
      worst = std::max(worst, std::abs(e - 1));
    }
    EXPECT_LT(worst, 0.01) << "the points lie on the inscribed ellipse";
    EXPECT_TRUE(has(d, {200, 100}, false)) << "the counter, square";
    EXPECT_TRUE(has(d, {300, 100}, true)) << "the point parameter, round";
  }
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kTransform));
  {
    Drawn d;
    m_stage.DrawOverlay(d);
    EXPECT_TRUE(d.dottedOutlines.empty());
    EXPECT_FALSE(has(d, {300, 100}, true));
  }
}

// A drag on an auto shape's box corner or parameter reshapes it within its
// kind, one undo entry each: a corner goes where it is dropped, a polygon's
// angle point with Shift stays on 45 degrees about its centre in the box's
// proportions, a rounded rectangle's radius point with Ctrl gives equal
// radii. A counter is not dragged.
TEST_F(CounterTest, DraggingAnAutoShapesPointsKeepsItsKind) {
  struct Case {
    const char* name;
    int kind;
    int value;              // the parameter record's constraint code
    CPoint parameter;       // where it starts (movie twips)
    int record;             // the record dragged
    CDoublePoint to;        // window pixels
    bool shift, control;
    CDoublePoint expected;  // the record afterwards (movie twips)
  } cases[] = {
      {"box corner", kAutoShapePolygon, -4, {4000, 1000}, 1, {340, 170}, false, false, {4800, 2400}},
      {"polygon angle on 45", kAutoShapePolygon, -4, {4000, 1000}, 3, {300, 130}, true, false,
       // (the polygon keeps the point on its box's ellipse)
       {2000 + 2000 * M_SQRT1_2, 1000 + 1000 * M_SQRT1_2}},
      {"equal radii", kAutoShapeRoundRect, -2, {500, 0}, 2, {140, 65}, false, true, {800, 800}},
  };
  ASSERT_TRUE(m_stage.ChooseSelectMode(ESelectMode::kPlain));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made in an undo entry of its own, which the drag's undo goes back to.
    CGraphicObj* shape = nullptr;
    ASSERT_TRUE(m_stage.Edit(CString(u"setup"), [&](CSymbolObj&) {
      shape = dynamic_cast<CGraphicObj*>(AddBox(u"auto"));
      CShapeCore* core = shape->GetOwnCore();
      core->RemoveAll();
      auto* part = new CShapeWithStyle;
      core->AddShape(part);
      part->GetFillStyles().AddSolidFill(nullptr, CColor(0, 0, 255, 255));
      std::vector<std::pair<CPoint, int>> points{{{0, 0}, 0}, {{4000, 2000}, 0}};
      if (c.kind == kAutoShapePolygon) points.push_back({{2000, 1000}, 5});
      points.push_back({c.parameter, c.value});
      for (const auto& [p, value] : points) part->AddMoveTo(p, value);
      core->SetAutoShapeKind(c.kind);
      shape->SetMatrix(CMatrix3());
      return true;
    }));
    m_stage.OnDocumentChanged();
    m_stage.SyncViewMatrix();
    auto record = [&](int index) {
      CShapeWithStyle* first = shape->GetOwnCore()->GetFirstShape();
      int i = 0;
      for (POSITION pos = first->GetHeadPosition(); pos; ++i) {
        CShapeRecord* r = first->GetNext(pos);
        if (i == index) return r->GetPoint(0);
      }
      return CDoublePoint(-1, -1);
    };
    const CDoublePoint from = m_stage.DocToWindow(record(c.record));
    SStageMouse m;
    m.window = from;
    m.shift = c.shift;
    m.control = c.control;
    m_stage.MouseDown(m);
    for (int i = 1; i <= 4; ++i) {
      m.window = from + (c.to - from) * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
    CString label;
    ASSERT_TRUE(m_doc.CanUndo(&label));
    EXPECT_EQ(label, CString(u"Undo Drag edge for auto"));
    EXPECT_NEAR(record(c.record).x, c.expected.x, 2);
    EXPECT_NEAR(record(c.record).y, c.expected.y, 2);
    CMatrix3 matrix;
    shape->GetMatrix(matrix);
    EXPECT_TRUE(matrix.IsIdentity()) << "reshaped, not scaled";
    m_doc.OnEditUndo();
    auto* back = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetTail());
    ASSERT_NE(back, nullptr);
    shape = back;
    const CDoublePoint undone = ShapeToWindowTwips(shape).TransformPoint(record(c.record)) / 20.0;
    EXPECT_NEAR(undone.x, from.x, 0.2) << "undo puts the point back";
    EXPECT_NEAR(undone.y, from.y, 0.2);
    m_doc.OnEditUndo();  // the setup
    ASSERT_EQ(Timeline()->GetChildren().GetCount(), 0);
  }
}

}  // namespace
