// The fill transform tool on a real movie without a window: the gradient of
// the selected shape is moved, scaled, turned and skewed by its own frame
// and its focal point slid along its axis, each drag one undo entry, and
// the picture shows the fill where the frame put it.
#include <gtest/gtest.h>

#include <cmath>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "model/handle_drag.h"
#include "platform/profile.h"
#include "player/frame_png.h"
#include "properties/shape/shape_page_model.h"
#include "stage/stage_controller.h"
#include "stage/fill_tool.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "support/artifacts.h"

namespace {

class FillToolTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(800, 600);
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
    // A rectangle with a radial gradient from black in the middle to white,
    // fitted to the shape.
    m_stage.SetTool(EStageTool::kRectangle);
    Drag({200, 150}, {400, 250});
    m_shape = dynamic_cast<CGraphicObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
    ASSERT_NE(m_shape, nullptr);
    ShapePageEdits radial;
    radial.fillKind = FillKind::Radial;
    radial.gradient = shape_page::TwoStops(CColor(0, 0, 0), CColor(255, 255, 255));
    ASSERT_TRUE(shape_page::Apply(&m_doc, {m_shape}, radial));
    m_stage.OnDocumentChanged();
    m_stage.SetTool(EStageTool::kFillTransform);
  }
  CFillTransformTool& Tool() { return *static_cast<CFillTransformTool*>(m_stage.GetTool(EStageTool::kFillTransform)); }
  void Drag(CDoublePoint from, CDoublePoint to, bool shift = false, bool alt = false) {
    SStageMouse m;
    m.shift = shift;
    m.alt = alt;
    m.window = from;
    m_stage.MouseDown(m);
    for (int i = 1; i <= 4; ++i) {
      m.window = from + (to - from) * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
  }
  SHandleQuad Frame() {
    SHandleQuad q;
    EXPECT_TRUE(Tool().GetFillFrame(q));
    return q;
  }
  CFillStyle* Fill() { return m_shape->GetOwnCore()->GetFillStyle(false); }
  double Focal() {
    auto* grad = dynamic_cast<CFillGrad*>(Fill());
    return grad && !grad->GetGradient().IsNull() ? grad->GetGradient()->GetFocalPoint() : -9;
  }
  size_t Undos() { return m_doc.GetStateList()->GetCount(); }
  // The red channel of the picture at a window pixel.
  int Red(int x, int y) {
    m_stage.UpdatePicture();
    const CStagePicture& p = m_stage.Picture();
    return int((p.Pixels()[size_t(y) * size_t(p.Width()) + size_t(x)] >> 16) & 0xFF);
  }
  void SavePicture(const char* name) {
    m_stage.UpdatePicture();
    const CStagePicture& p = m_stage.Picture();
    kovrin::test::WriteArtifact(".png", EncodeFramePng(p.Pixels(), p.Width(), p.Height(), p.Width()), name);
  }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
  CGraphicObj* m_shape = nullptr;
};

void ExpectNear(const CDoublePoint& a, const CDoublePoint& b, double within, const char* what) {
  EXPECT_NEAR(a.x, b.x, within) << what;
  EXPECT_NEAR(a.y, b.y, within) << what;
}

TEST_F(FillToolTest, TheFramesHandlesMoveScaleTurnAndSkewTheFill) {
  // The fitted gradient's frame lies on the shape.
  SHandleQuad q = Frame();
  ExpectNear(q.h[0], {200, 150}, 2, "top-left");
  ExpectNear(q.h[2], {400, 250}, 2, "bottom-right");
  EXPECT_LT(Red(300, 200), 40) << "dark in the middle";
  SavePicture("FillToolTest-fitted");
  size_t undos = Undos();

  // A drag inside the frame (away from the focal point's handle in the
  // middle) moves the fill, and the picture follows.
  Drag({320, 215}, {360, 235});
  EXPECT_EQ(Undos(), ++undos);
  q = Frame();
  ExpectNear(q.h[0], {240, 170}, 2, "moved top-left");
  EXPECT_LT(Red(340, 220), 40) << "the dark middle moved";
  EXPECT_GT(Red(280, 220), Red(320, 220)) << "lighter away from the middle";
  SavePicture("FillToolTest-moved");

  // The bottom-right handle scales about the top-left one.
  const CDoublePoint corner = q.h[2];
  Drag(corner, corner + CDoublePoint(60, 30));
  EXPECT_EQ(Undos(), ++undos);
  q = Frame();
  ExpectNear(q.h[0], {240, 170}, 2, "kept corner");
  ExpectNear(q.h[2], corner + CDoublePoint(60, 30), 2, "dragged corner");

  // Outside a corner the fill turns about its centre; the frame keeps its
  // size.
  const CDoublePoint centre = (q.h[0] + q.h[2]) / 2.0;
  const double width = q.h[0].Distance(q.h[1]);
  const double before = std::atan2(q.h[1].y - q.h[0].y, q.h[1].x - q.h[0].x);
  const CDoublePoint outside = q.h[1] + CDoublePoint(8, -8);
  const CDoublePoint turned = centre + CDoublePoint((outside - centre).y * -1, (outside - centre).x);  // 90 degrees
  Drag(outside, turned);
  EXPECT_EQ(Undos(), ++undos);
  q = Frame();
  ExpectNear((q.h[0] + q.h[2]) / 2.0, centre, 2, "turned about the centre");
  EXPECT_NEAR(q.h[0].Distance(q.h[1]), width, 2);
  const double after = std::atan2(q.h[1].y - q.h[0].y, q.h[1].x - q.h[0].x);
  EXPECT_NEAR(std::remainder(after - before, 2 * M_PI), M_PI / 2, 0.05);
  SavePicture("FillToolTest-turned");

  // The constrain key turns by multiples of 45 degrees: a turn of 35 more
  // ends at 135.
  const CDoublePoint outside2 = q.h[0] + (q.h[0] - centre) * (8 / q.h[0].Distance(centre));
  const double a = 35 * M_PI / 180;
  const CDoublePoint r = outside2 - centre;
  Drag(outside2, centre + CDoublePoint(r.x * std::cos(a) - r.y * std::sin(a), r.x * std::sin(a) + r.y * std::cos(a)),
       true);
  q = Frame();
  const double snapped = std::atan2(q.h[1].y - q.h[0].y, q.h[1].x - q.h[0].x) * 180 / M_PI;
  EXPECT_NEAR(snapped, 135, 0.01);
  EXPECT_EQ(Undos(), ++undos);

  // Escape drops a drag: nothing changes.
  const CMatrix3 kept = *Fill()->GetMatrix();
  SStageMouse m;
  m.window = (q.h[0] + q.h[2]) / 2.0;
  m_stage.MouseDown(m);
  m.window = m.window + CDoublePoint(50, 50);
  m_stage.MouseMove(m, true);
  m_stage.KeyDown(kStageKeyEscape, false, false);
  m_stage.MouseUp(m);
  EXPECT_EQ(*Fill()->GetMatrix(), kept);
  EXPECT_EQ(Undos(), undos);

  // Undo takes each step back, the move last.
  for (int i = 0; i < 4; ++i) {
    m_doc.OnEditUndo();
    m_stage.OnDocumentChanged();
  }
  m_shape = dynamic_cast<CGraphicObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
  ASSERT_NE(m_shape, nullptr);
  m_stage.GetTimeline()->SelectChild(m_shape);
  q = Frame();
  ExpectNear(q.h[0], {200, 150}, 2, "back where it was fitted");
}

TEST_F(FillToolTest, AnEdgeOutsideSkewsAndArrowKeysNudge) {
  SHandleQuad q = Frame();
  // Outside the right edge the frame skews along that edge about the centre.
  const CDoublePoint outside = q.h[5] + CDoublePoint(8, 0);
  Drag(outside, outside + CDoublePoint(0, 40));
  SHandleQuad s = Frame();
  ExpectNear((s.h[0] + s.h[2]) / 2.0, (q.h[0] + q.h[2]) / 2.0, 2, "centre kept");
  EXPECT_NEAR(s.h[1].x, q.h[1].x, 2);
  EXPECT_GT(s.h[1].y - s.h[0].y, 20) << "the top edge tilts";
  EXPECT_NEAR(s.h[3].x, q.h[3].x, 2);
  // Arrow keys: a pixel, ten with shift; a held key is one undo entry.
  const size_t undos = Undos();
  const CDoublePoint at = Frame().h[0];
  m_stage.KeyDown(kStageKeyRight, false, false);
  ExpectNear(Frame().h[0], at + CDoublePoint(1, 0), 0.01, "a pixel");
  m_stage.KeyDown(kStageKeyDown, true, false);
  m_stage.KeyDown(kStageKeyDown, true, false, true);
  ExpectNear(Frame().h[0], at + CDoublePoint(1, 20), 0.01, "ten pixels twice");
  EXPECT_EQ(Undos(), undos + 2);
}

TEST_F(FillToolTest, TheFocalPointSlidesAlongTheGradientsAxis) {
  EXPECT_EQ(Focal(), 0);
  SHandleQuad q = Frame();
  CDoublePoint focal;
  ASSERT_TRUE(Tool().GetFocalHandle(focal));
  ExpectNear(focal, (q.h[5] + q.h[7]) / 2.0, 0.5, "the handle starts in the middle");
  const size_t undos = Undos();
  // Three quarters along: 0.5; off the axis counts by its projection.
  Drag(focal, q.h[7] + (q.h[5] - q.h[7]) * 0.75 + CDoublePoint(0, 20));
  EXPECT_NEAR(Focal(), 0.5, 0.02);
  EXPECT_EQ(Undos(), undos + 1);
  // Beyond the frame it stops at the edge.
  ASSERT_TRUE(Tool().GetFocalHandle(focal));
  Drag(focal, q.h[5] + CDoublePoint(80, 0));
  EXPECT_EQ(Focal(), 1);
  SavePicture("FillToolTest-focal");

  struct Case {
    const char* what;
    CDoublePoint left, right, p;
    bool ok;
    double ratio;
  } cases[] = {
      {"middle", {0, 0}, {100, 0}, {50, 30}, true, 0},
      {"left end", {0, 0}, {100, 0}, {0, 0}, true, -1},
      {"before the left end", {0, 0}, {100, 0}, {-40, 0}, true, -1},
      {"a turned axis", {0, 0}, {0, 100}, {7, 75}, true, 0.5},
      {"no axis", {5, 5}, {5, 5}, {9, 9}, false, 0},
  };
  for (const Case& c : cases) {
    double ratio = 0;
    EXPECT_EQ(CFillTransformTool::FocalRatioAt(c.left, c.right, c.p, ratio), c.ok) << c.what;
    if (c.ok) { EXPECT_NEAR(ratio, c.ratio, 1e-12) << c.what; }
  }
}

// Over each part of the frame the cursor and the status bar's hint say what
// a press there does, in the select tool's words for its own handles; the
// focal point's hint is the one of the point things turn about.
TEST_F(FillToolTest, HoverShowsTheCursorAndHintOfEachPartOfTheFrame) {
  const SHandleQuad q = Frame();
  CDoublePoint focal;
  ASSERT_TRUE(Tool().GetFocalHandle(focal));
  struct Case {
    const char* what;
    CDoublePoint at;
    EStageCursor cursor;
    const char16_t* hint;
  } cases[] = {
      {"the focal point", focal, EStageCursor::kMovePivot, u"Click-drag-release to move the rotation point"},
      {"a corner handle", q.h[2], EStageCursor::kSizeNWSE, u"Drag to reshape the selection"},
      {"a side handle", q.h[4], EStageCursor::kSizeNS, u"Drag to reshape the selection"},
      {"inside the frame", q.h[0] * 0.75 + q.h[2] * 0.25, EStageCursor::kMove, u"Click-drag-release to move selection"},
      {"outside a corner", q.h[0] + CDoublePoint(-7, -7), EStageCursor::kRotate,
       u"Click-drag-release to rotate the selection"},
      {"outside a side", q.h[5] + CDoublePoint(8, 0), EStageCursor::kSkew, u"Click-drag-release to skew the selection"},
      {"empty stage", {700, 560}, EStageCursor::kArrow,
       u"Click an object to select, click-drag-release or ctrl+click to multiselect"},
  };
  for (const Case& c : cases) {
    SStageMouse m;
    m.window = c.at;
    m_stage.MouseMove(m, false);
    EXPECT_EQ(m_stage.GetCursor(), c.cursor) << c.what;
    EXPECT_EQ(m_stage.GetHint(), CString(c.hint)) << c.what;
  }
}

TEST_F(FillToolTest, OnlyAShapeWithAGradientOrBitmapFillShowsAFrame) {
  // A click beside the shape leaves nothing to transform; a click on it
  // selects it again.
  SStageMouse m;
  m.window = {600, 500};
  m_stage.MouseDown(m);
  m_stage.MouseUp(m);
  SHandleQuad q;
  EXPECT_FALSE(Tool().GetFillFrame(q));
  m.window = {300, 200};
  m_stage.MouseDown(m);
  m_stage.MouseUp(m);
  EXPECT_TRUE(Tool().GetFillFrame(q));
  // A solid fill has no frame; nothing a drag could change.
  ShapePageEdits solid;
  solid.fillKind = FillKind::Solid;
  ASSERT_TRUE(shape_page::Apply(&m_doc, {m_shape}, solid));
  EXPECT_FALSE(Tool().GetFillFrame(q));
  const size_t undos = Undos();
  Drag({300, 200}, {350, 230});
  EXPECT_EQ(Undos(), undos);
}

}  // namespace
