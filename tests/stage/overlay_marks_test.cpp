// The Subselection mode's point marks as the stage window draws them into
// its DC: many marks go as a few filled paths, and each still covers the
// pixels the DC's own rectangle covers: a vertex a white square inside a
// one-pixel frame 7 pixels wide about its pixel, a selected vertex those
// 7 x 7 pixels filled. A mark half a pixel off, or a frame without its
// inside, shows here.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_point_selection.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "platform/profile.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"
#include "stage/tools/select_tool.h"
#include "stage/tools/shape_tools.h"
#include "support/artifacts.h"
#include "support/wx_loop.h"

namespace {

class MarksApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

TEST(StageOverlayMarks, BatchedMarksCoverTheDCsPixels) {
  if (!test_support::StartToolkit("test_stage", [] { return new MarksApp; })) GTEST_SKIP() << "no display";
  ScopedAppProfile profile;
  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CStageController stage;
  stage.SetDocument(&doc);
  stage.SetWindowSize(300, 300);
  stage.View().SetZoom(1, CDoublePoint(0, 0));
  stage.View().ScrollTo(CDoublePoint(0, 0));
  stage.SyncViewMatrix();
  // A pentagon whose vertices lie away from its frame's handles.
  std::vector<CDoublePoint> corners{{130, 100}, {200, 120}, {180, 200}, {110, 190}, {100, 140}};
  for (CDoublePoint& p : corners) p = p * 20.0;
  auto* shape = dynamic_cast<CGraphicObj*>(AddPathShape(*stage.GetTimeline(), corners, true));
  ASSERT_NE(shape, nullptr);
  stage.GetTimeline()->SelectChild(shape);
  stage.NotifySelectionChanged();
  ASSERT_TRUE(stage.ChooseSelectMode(ESelectMode::kReshape));
  // The vertices in window pixels; the second one selected.
  std::vector<std::pair<CPoint, bool>> vertices;
  const CMatrix3 toWindow = ShapeToWindowTwips(shape);
  CShapeWithStyle* part = shape->GetOwnCore()->GetFirstShape();
  for (POSITION pos = part->GetHeadPosition(); pos;) {
    CShapeRecord* r = part->GetNext(pos);
    if (!r->IsEdge()) continue;
    if (vertices.size() == 1) stage.PointSelection().Toggle(r);
    const CDoublePoint w = toWindow.TransformPointPerspective(r->GetPoint(0)) / 20.0;
    vertices.push_back({CPoint(int(std::lround(w.x)), int(std::lround(w.y))), r->IsSelected()});
  }
  ASSERT_GE(vertices.size(), 5u);

  wxBitmap bitmap(300, 300, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    DrawStageOverlay(dc, stage);
  }
  const wxImage image = bitmap.ConvertToImage();
  wxMemoryOutputStream png;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  ASSERT_TRUE(image.SaveFile(png, wxBITMAP_TYPE_PNG));
  std::string bytes(size_t(png.GetSize()), '\0');
  png.CopyTo(bytes.data(), bytes.size());
  kovrin::test::WriteArtifact(".png", bytes, "StageOverlayMarks-reshape-marks");

  const uint32_t colour = CSelectTool::GetSelectionRgb(stage);
  auto rgb = [&](int x, int y) {
    return (uint32_t(image.GetRed(x, y)) << 16) | (uint32_t(image.GetGreen(x, y)) << 8) | image.GetBlue(x, y);
  };
  for (const auto& [v, selected] : vertices) {
    SCOPED_TRACE(std::to_string(v.x) + "," + std::to_string(v.y) + (selected ? " selected" : ""));
    for (int d = -3; d <= 3; ++d) {
      // The frame (all of a selected point) on the square's edges...
      for (const CPoint& edge : {CPoint(v.x + d, v.y - 3), CPoint(v.x + d, v.y + 3), CPoint(v.x - 3, v.y + d),
                                 CPoint(v.x + 3, v.y + d)})
        EXPECT_EQ(rgb(edge.x, edge.y), colour) << edge.x << "," << edge.y;
      // ...and within it white, or filled.
      if (d > -3 && d < 3)
        for (int e = -2; e <= 2; ++e) EXPECT_EQ(rgb(v.x + d, v.y + e), selected ? colour : 0xFFFFFFu) << d << "," << e;
    }
  }
}

}  // namespace
