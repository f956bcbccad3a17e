// A drag of a drawing tool that begins over a shape marks that shape (the
// innermost one, inside a group too) while it lasts: its tool-drag flag is
// set and the stage outlines it; the release or Escape lets it go, and a
// drag begun beside everything marks nothing.
#include <gtest/gtest.h>

#include <vector>

#include "document/doc_command_table.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "stage/stage_controller.h"
#include "stage/shape_tools.h"

namespace {

struct OutlineOverlay : IStageOverlay {
  void Polyline(const std::vector<CDoublePoint>& points, bool, uint32_t, bool dashed) override {
    if (dashed) dashedLines.push_back(points);
  }
  void Handle(const CDoublePoint&, uint32_t, bool) override {}
  std::vector<std::vector<CDoublePoint>> dashedLines;
};

class ShapeDragMarkTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(800, 600);
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
    // Two squares grouped: the one at window (200..300, 150..250) is the
    // shape the drags begin over.
    m_stage.SetTool(EStageTool::kRectangle);
    Drag({200, 150}, {300, 250}, true);
    Drag({400, 150}, {450, 200}, true);
    m_stage.GetTimeline()->SelectAllChildren(false);
    m_stage.NotifySelectionChanged();
    ASSERT_TRUE(doccmd::RunDocumentCommand(m_doc, doccmd::kGroup));
    m_stage.OnDocumentChanged();
    CSymbolObj* group = m_stage.HitObject({250, 200});
    ASSERT_NE(group, nullptr);
    m_square = dynamic_cast<CGraphicObj*>(group->FindChildAt(0, 250 * 20.0, 200 * 20.0));
    ASSERT_NE(m_square, nullptr);
  }
  // A drag from `from` to `to`; with `release` false the button stays down.
  void Drag(CDoublePoint from, CDoublePoint to, bool release) {
    SStageMouse m;
    m.window = from;
    m_stage.MouseDown(m);
    for (int i = 1; i <= 4; ++i) {
      m.window = from + (to - from) * (i / 4.0);
      m_stage.MouseMove(m, true);
    }
    if (release) m_stage.MouseUp(m);
  }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
  CGraphicObj* m_square = nullptr;
};

TEST_F(ShapeDragMarkTest, ADrawingDragMarksTheShapeItBeganOver) {
  struct Case {
    EStageTool tool;
    CDoublePoint from;
    bool marks;
    bool escape;  // the drag ends with Escape instead of the release
  } cases[] = {
      // (Each drag begins above and left of the shapes drawn before, on
      // the square alone.)
      {EStageTool::kRectangle, {290, 240}, true, false}, {EStageTool::kEllipse, {270, 220}, true, true},
      {EStageTool::kLine, {250, 200}, true, false},      {EStageTool::kPencil, {230, 180}, true, false},
      {EStageTool::kRectangle, {600, 400}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.tool) * 10 + c.escape);
    m_stage.SetTool(c.tool);
    Drag(c.from, c.from + CDoublePoint(60, 40), false);
    EXPECT_EQ(m_square->IsToolDragFlagSet(), c.marks);
    OutlineOverlay overlay;
    m_stage.DrawOverlay(overlay);
    // The square's outline, dashed, through its corner.
    bool outlined = false;
    for (const auto& line : overlay.dashedLines)
      for (const CDoublePoint& p : line) outlined = outlined || p.Distance({300, 250}) < 1;
    EXPECT_EQ(outlined, c.marks);
    if (c.escape) {
      m_stage.KeyDown(kStageKeyEscape, false, false);
    } else {
      SStageMouse m;
      m.window = c.from + CDoublePoint(60, 40);
      m_stage.MouseUp(m);
    }
    EXPECT_FALSE(m_square->IsToolDragFlagSet());
  }
}

}  // namespace
