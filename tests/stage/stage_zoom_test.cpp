// The stage's zoom and scrolling on a real movie without a window: zoom
// requests and their limits, fitting, the zoom about a point under the
// pointer, the movie's view layout kept across window size changes, the
// scroll bars' information held back during a batch of changes, the zoom
// tool's clicks and rectangles, and the pen's closed path taking the
// template's fill fitted to it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "model/cached_options.h"
#include "model/scene_obj.h"
#include "platform/profile.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"

namespace {

constexpr double kNoRequest = std::numeric_limits<double>::max();

class StageZoomTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(1100, 800);
    m_stage.onScrollInfo = [this](int bar, const CStageController::SScrollInfo& info) {
      handed.push_back({bar, info});
    };
  }
  void TearDown() override { SetAdjustZoomOnLayoutChange(false); }
  CDoublePoint WindowCentre() const {
    return CDoublePoint(m_stage.View().GetWindowWidth() / 2.0, m_stage.View().GetWindowHeight() / 2.0);
  }
  // The document point (twips) at the window's centre.
  CDoublePoint CentreDoc() const { return m_stage.WindowToDoc(WindowCentre()); }
  void Click(CDoublePoint at, bool alt = false, int clicks = 1) {
    SStageMouse m;
    m.window = at;
    m.alt = alt;
    m.clicks = clicks;
    m_stage.MouseDown(m);
    m_stage.MouseUp(m);
  }
  void Drag(CDoublePoint from, CDoublePoint to) {
    SStageMouse m;
    m.window = from;
    m_stage.MouseDown(m);
    for (int i = 1; i <= 4; ++i) {
      m.window = from + (to - from) * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
    m_stage.MouseUp(m);
  }

  struct Handed {
    int bar;
    CStageController::SScrollInfo info;
  };
  std::vector<Handed> handed;
  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
};

// The zoom stays within 0.1 % and 99999 % (1000 % while the movie plays);
// the request keeps what was asked for until the scroll bars are given
// the view, or a scroll, clears it.
TEST_F(StageZoomTest, ZoomRequestsAreClampedAndRemembered) {
  struct Case {
    const char* what;
    double from;
    void (CStageController::*step)();
    double expected;
  } cases[] = {
      {"in at the top", 999.99, &CStageController::ZoomIn, 999.99},
      {"out at the bottom", 0.001, &CStageController::ZoomOut, 0.001},
      {"in from 100 %", 1.0, &CStageController::ZoomIn, 1.5},
      {"out and back in", 1.5, &CStageController::ZoomOut, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_stage.ZoomAround(c.from, CentreDoc());
    (m_stage.*c.step)();
    EXPECT_NEAR(m_stage.View().GetZoom(), c.expected, 1e-12);
  }
  const CDoublePoint centre(4000, 3000);
  m_stage.ZoomAround(5000, centre);
  EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), 999.99);
  EXPECT_DOUBLE_EQ(m_stage.GetRequestedZoom(), 5000);
  EXPECT_NEAR(CentreDoc().x, centre.x, 1e-6);
  EXPECT_NEAR(CentreDoc().y, centre.y, 1e-6);
  // Information reaching the scroll bars ends the request.
  m_stage.UpdateScrollBars();
  EXPECT_EQ(m_stage.GetRequestedZoom(), kNoRequest);
  m_stage.ZoomAround(3, centre);
  EXPECT_DOUBLE_EQ(m_stage.GetRequestedZoom(), 3);
  m_stage.ScrollBy(10, 0);
  EXPECT_EQ(m_stage.GetRequestedZoom(), kNoRequest);
  // While the movie plays on the stage the zoom stops at 10.
  m_doc.GetDocObj()->OnPreviewStarted();
  m_stage.ZoomAround(50, centre);
  EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), 10.0);
  m_doc.GetDocObj()->OnPreviewStopped();
}

// Fitting: the 550 x 400 stage in a 1100 x 800 window at 196 %, centred;
// 100 % shows the stage's centre at the window's; the stage commands reach
// the same operations, the "Always" ones without a request left.
TEST_F(StageZoomTest, FittingAndOneHundredPercentCentreTheStage) {
  m_doc.GetDocObj()->SetStageSize(550, 400);
  m_stage.OnDocumentChanged();
  m_stage.ZoomToFit();
  EXPECT_NEAR(m_stage.View().GetZoom(), 1.96, 1e-12);
  EXPECT_NEAR(CentreDoc().x, 275 * 20, 1e-6);
  EXPECT_NEAR(CentreDoc().y, 200 * 20, 1e-6);
  EXPECT_NEAR(m_stage.GetRequestedZoom(), 1.96, 1e-12);
  m_stage.ZoomAround(3, CDoublePoint(0, 0));
  m_stage.ZoomTo100();
  EXPECT_EQ(m_stage.View().GetZoom(), 1.0);
  EXPECT_NEAR(CentreDoc().x, 275 * 20, 1e-6);
  EXPECT_NEAR(CentreDoc().y, 200 * 20, 1e-6);
  // A flat rectangle fits by its one side; one without either keeps 100 %.
  m_stage.SetVisibleArea(CDoubleRect(0.0, 0.0, 0.0, 4000.0));
  EXPECT_NEAR(m_stage.View().GetZoom(), 800.0 / 200 * 0.98, 1e-12);
  m_stage.SetVisibleArea(CDoubleRect(100.0, 100.0, 100.0, 100.0));
  EXPECT_NEAR(m_stage.View().GetZoom(), 0.98, 1e-12);

  CStageCommands commands(m_stage);
  struct Case {
    UINT command;
    double zoom;
    bool requestLeft;
  } cases[] = {
      {stage_cmd::kFitStageOnce, 1.96, true},
      {stage_cmd::kFitStage, 1.96, false},
      {stage_cmd::kZoom100, 1.0, true},
      {stage_cmd::kZoomIn, 1.5, true},
      {stage_cmd::kZoomOut, 1.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(commands.ExecuteCommand(c.command));
    EXPECT_NEAR(m_stage.View().GetZoom(), c.zoom, 1e-12);
    EXPECT_EQ(m_stage.GetRequestedZoom() != kNoRequest, c.requestLeft);
  }
}

// Ctrl and the wheel: the movie point under the pointer stays under it,
// also where the zoom stops at a limit.
TEST_F(StageZoomTest, ZoomingAtAWindowPointKeepsThePointUnderIt) {
  const CDoublePoint pointer(150, 640);
  for (double zoom : {1.5, 2.25, 0.5, 1500.0, 0.0001}) {
    SCOPED_TRACE(zoom);
    const CDoublePoint before = m_stage.WindowToDoc(pointer);
    m_stage.ZoomAtWindowPoint(zoom, pointer);
    const CDoublePoint after = m_stage.WindowToDoc(pointer);
    EXPECT_NEAR(after.x, before.x, 1e-6);
    EXPECT_NEAR(after.y, before.y, 1e-6);
  }
  EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), 0.001);
}

// With "Adjust zoom on layout change" the movie's view layout brings back
// the part of the movie the user chose: shrinking the window and growing
// it back returns to the same zoom and centre (no drift from step to
// step). Off, the zoom stays and the layout follows the window.
TEST_F(StageZoomTest, TheViewLayoutKeepsThePartInViewAcrossResizes) {
  CDocObj* root = m_doc.GetDocObj();
  SetAdjustZoomOnLayoutChange(true);
  m_stage.ZoomAround(2.0, CDoublePoint(3000, 2000));
  ASSERT_TRUE(root->HasViewLayout());
  EXPECT_NEAR(root->GetViewLayoutCentre().x, 3000, 1e-6);
  EXPECT_NEAR(root->GetViewLayoutExtent().right - root->GetViewLayoutExtent().left, 1100 * 20 / 2.0, 1e-6);
  for (auto [w, h] : {std::pair{550, 600}, {300, 100}, {1100, 800}}) {
    SCOPED_TRACE(w);
    m_stage.SetWindowSize(w, h);
    EXPECT_NEAR(m_stage.View().GetZoom(), 2.0 * std::min(w / 1100.0, h / 800.0), 1e-9);
    EXPECT_NEAR(CentreDoc().x, 3000, 1e-6);
    EXPECT_NEAR(CentreDoc().y, 2000, 1e-6);
  }
  // A scroll records the layout anew.
  m_stage.ScrollBy(50, 0);
  EXPECT_NEAR(root->GetViewLayoutCentre().x, 3000 + 50 * 20 / 2.0, 1e-6);
  SetAdjustZoomOnLayoutChange(false);
  EXPECT_FALSE(m_stage.RestoreViewLayout());
  m_stage.SetWindowSize(500, 400);
  EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), 2.0);
  EXPECT_NEAR(root->GetViewLayoutExtent().right - root->GetViewLayoutExtent().left, 500 * 20 / 2.0, 1e-6);
}

// A burst of sizes (a divider dragged) makes one adjustment once the input
// is handled, from the view the user saw before the burst: the zoom is the
// one the last size gives, as if it had come in one step.
TEST_F(StageZoomTest, ABurstOfSizesMakesOneAdjustment) {
  SetAdjustZoomOnLayoutChange(true);
  m_stage.ZoomAround(2.0, CDoublePoint(3000, 2000));
  std::vector<std::function<void()>> posted;
  m_stage.afterInput = [&](std::function<void()> work) { posted.push_back(std::move(work)); };
  for (int w : {1000, 900, 700, 550}) m_stage.SetWindowSize(w, 800);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_TRUE(m_stage.IsResizeAdjustmentPending());
  EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), 2.0) << "not adjusted before the burst ends";
  posted.front()();
  EXPECT_FALSE(m_stage.IsResizeAdjustmentPending());
  EXPECT_NEAR(m_stage.View().GetZoom(), 1.0, 1e-9);
  EXPECT_NEAR(CentreDoc().x, 3000, 1e-6);
  EXPECT_NEAR(CentreDoc().y, 2000, 1e-6);
  // Another movie shown before the posted work runs is left alone.
  posted.clear();
  m_stage.SetWindowSize(1100, 800);
  ASSERT_EQ(posted.size(), 1u);
  CDorvoDoc other;
  ASSERT_TRUE(other.OnNewDocument());
  m_stage.SetDocument(&other);
  m_stage.ZoomAround(3.0, CDoublePoint(0, 0));
  posted.front()();
  EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), 3.0);
  m_stage.afterInput = nullptr;
  m_stage.SetDocument(&m_doc);
}

// The scroll bars' information waits while updates are off (a batch of
// changes runs) and reaches the bars, horizontal first, when they are on
// again; a stage edit holds it until its end. A movie without a scene has
// no bars.
TEST_F(StageZoomTest, ScrollInformationIsHeldBackDuringABatch) {
  m_stage.UpdateScrollBars();
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed[0].bar, 0);
  const CStageController::SScrollInfo h = handed[0].info;
  EXPECT_EQ(h.page, 1100);
  EXPECT_LT(h.low, h.position);
  EXPECT_GT(h.high, h.position + h.page);
  // Unchanged information is not handed again.
  handed.clear();
  m_stage.UpdateScrollBars();
  EXPECT_TRUE(handed.empty());

  m_stage.EnableScrollBarUpdates(false);
  m_stage.ScrollBy(0, 40);
  m_stage.UpdateScrollBars();
  EXPECT_TRUE(handed.empty());
  EXPECT_TRUE(m_stage.IsScrollInfoHeld(1));
  m_stage.EnableScrollBarUpdates(true);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].bar, 1);
  EXPECT_EQ(handed[0].info.position, m_stage.GetScrollInfo(1).position);
  EXPECT_FALSE(m_stage.IsScrollInfoHeld(1));

  bool heldDuringEdit = false;
  m_stage.Edit(CString(u"Batch"), [&](CSymbolObj&) {
    heldDuringEdit = !m_stage.AreScrollBarUpdatesEnabled();
    return true;
  });
  EXPECT_TRUE(heldDuringEdit);
  EXPECT_TRUE(m_stage.AreScrollBarUpdatesEnabled());

  // Scrolling far from the stage grows the range beyond the view.
  m_stage.ScrollBy(-4000, 0);
  m_stage.UpdateScrollBars();
  const CStageController::SScrollInfo far = m_stage.GetScrollInfo(0);
  EXPECT_LT(far.low, far.position);

  CDocObj* root = m_doc.GetDocObj();
  // The scenes go as the movie frees them, not just out of its list.
  root->DeleteChildren();
  m_stage.UpdateScrollBars();
  const CStageController::SScrollInfo none = m_stage.GetScrollInfo(0);
  EXPECT_EQ(none.high - none.low, 0);
  EXPECT_EQ(none.page, 0);
}

// The zoom tool: a click zooms one step and brings the clicked point to
// the window's centre (Alt: out); a double click zooms three steps in all;
// a dragged rectangle fits the window less the 2 % margin.
TEST_F(StageZoomTest, TheZoomToolStepsAboutTheClickAndFitsARectangle) {
  m_stage.SetWindowSize(1000, 500);
  m_stage.ZoomTo100();
  m_stage.SetTool(EStageTool::kZoom);
  const CDoublePoint clicked = m_stage.WindowToDoc(CDoublePoint(300, 200));
  Click({300, 200});
  EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), 1.5);
  EXPECT_NEAR(CentreDoc().x, clicked.x, 1e-6);
  EXPECT_NEAR(CentreDoc().y, clicked.y, 1e-6);
  Click(WindowCentre(), true);
  EXPECT_DOUBLE_EQ(m_stage.View().GetZoom(), 1.0);
  Click(WindowCentre());
  Click(WindowCentre(), false, 2);
  EXPECT_NEAR(m_stage.View().GetZoom(), 3.375, 1e-12);
  m_stage.ZoomTo100();
  Drag({100, 100}, {300, 200});
  EXPECT_NEAR(m_stage.View().GetZoom(), 4.9, 1e-12);
}

// A path closed with the pen takes the template's fill as it is now; a
// gradient is fitted to the closed outline's bounds, not left at the size
// it had in the template.
TEST_F(StageZoomTest, AClosedPenPathTakesTheTemplatesFillFittedToIt) {
  CDocObj* root = m_doc.GetDocObj();
  auto* shapeTemplate = dynamic_cast<CGraphicObj*>(root->GetShapeTemplate());
  ASSERT_NE(shapeTemplate, nullptr);
  CShapeWithStyle* styles = shapeTemplate->GetOwnCore()->GetFirstShape();
  ASSERT_NE(styles, nullptr);
  const CColor colours[2] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
  const BYTE ratios[2] = {0, 255};
  CFillStyleArray& fills = styles->GetFillStyles();
  fills.RemoveAll(true);
  fills.AddLinearGradientFill(shapeTemplate->GetOwnCore()->GetStyleDocument(), colours, ratios, 2, CMatrix3());
  m_stage.ZoomTo100();
  m_stage.SetTool(EStageTool::kPen);
  const CDoublePoint corner = m_stage.DocToWindow(CDoublePoint(2000, 2000));
  for (CDoublePoint p : {CDoublePoint(0, 0), CDoublePoint(200, 0), CDoublePoint(200, 100), CDoublePoint(0, 100),
                         CDoublePoint(0, 0)})
    Click(corner + p);
  auto* path = dynamic_cast<CGraphicObj*>(m_stage.GetTimeline()->GetChildren().GetHead());
  ASSERT_NE(path, nullptr);
  CShapeWithStyle* part = path->GetOwnCore()->GetFirstShape();
  ASSERT_TRUE(part->IsClosed());
  int fillIndex = 0;
  for (POSITION pos = part->GetHeadPosition(); pos;)
    if (auto* e = dynamic_cast<CEdge*>(part->GetNext(pos))) {
      EXPECT_GT(e->GetFillStyle1(), 0);
      fillIndex = e->GetFillStyle1();
    }
  const CFillStyle* fill = part->GetFillStyles().GetStyle(fillIndex);
  ASSERT_NE(fill, nullptr);
  ASSERT_TRUE(fill->IsGradient());
  CRect ref;
  ASSERT_TRUE(fill->GetReferenceRect(ref));
  const CDoubleRect b = part->GetBounds();
  const CMatrix3* m = fill->GetMatrix();
  ASSERT_NE(m, nullptr);
  const CDoublePoint tl = m->TransformPointPerspective(CDoublePoint(ref.left, ref.top));
  const CDoublePoint br = m->TransformPointPerspective(CDoublePoint(ref.right, ref.bottom));
  EXPECT_NEAR(std::min(tl.x, br.x), b.left, 1.5);
  EXPECT_NEAR(std::max(tl.x, br.x), b.right, 1.5);
  EXPECT_NEAR(std::min(tl.y, br.y), b.top, 1.5);
  EXPECT_NEAR(std::max(tl.y, br.y), b.bottom, 1.5);
  EXPECT_NEAR(b.right - b.left, 200 * 20, 1);
}

}  // namespace
