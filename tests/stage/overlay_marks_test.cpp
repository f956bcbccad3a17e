// The Subselection mode's point marks as the stage window draws them into
// its DC: many marks go as a few filled paths, and each still covers the
// pixels the DC's own rectangle covers: a vertex a white square inside a
// one-pixel frame 7 pixels wide about its pixel, a selected vertex those
// 7 x 7 pixels filled. A mark half a pixel off, or a frame without its
// inside, shows here. Crowded marks overlap: all the frames of a batch go
// down before its insides, and a later batch over both, within the DC's
// clipping box only.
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
#include "stage/select_tool.h"
#include "stage/shape_tools.h"
#include "support/artifacts.h"
#include "support/wx_loop.h"

namespace {

// The stage shows the movie in a 300 x 300 window, one pixel a pixel
// from the movie's corner.
void ShowAtOneToOne(CStageController& stage, CDorvoDoc& doc) {
  stage.SetDocument(&doc);
  stage.SetWindowSize(300, 300);
  stage.View().SetZoom(1, CDoublePoint(0, 0));
  stage.View().ScrollTo(CDoublePoint(0, 0));
  stage.SyncViewMatrix();
}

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
  ShowAtOneToOne(stage, doc);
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
      if (d > -3 && d < 3) {
        for (int e = -2; e <= 2; ++e) EXPECT_EQ(rgb(v.x + d, v.y + e), selected ? colour : 0xFFFFFFu) << d << "," << e;
      }
    }
  }
}

// Vertices 3 pixels apart along a zigzag (each mark overlaps its
// neighbours), every third one selected, drawn into a DC clipped to part
// of the window: the pixels are those of the marks' squares set in the
// batches' order (every unselected vertex's square in the frame colour,
// then their insides white, then the selected ones' squares), and nothing
// is drawn outside the clip. Given as the part a paint repaints, the
// same pixels there.
TEST(StageOverlayMarks, CrowdedMarksOverlapInTheBatchesOrderWithinTheClip) {
  if (!test_support::StartToolkit("test_stage", [] { return new MarksApp; })) GTEST_SKIP() << "no display";
  ScopedAppProfile profile;
  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CStageController stage;
  ShowAtOneToOne(stage, doc);
  std::vector<CDoublePoint> corners;
  for (int i = 0; i < 60; ++i) corners.push_back(CDoublePoint(60 + 3 * i, 150 + (i % 2 ? 4 : -4)) * 20.0);
  corners.push_back(CDoublePoint(240, 250) * 20.0);
  corners.push_back(CDoublePoint(60, 250) * 20.0);
  auto* shape = dynamic_cast<CGraphicObj*>(AddPathShape(*stage.GetTimeline(), corners, true));
  ASSERT_NE(shape, nullptr);
  stage.GetTimeline()->SelectChild(shape);
  stage.NotifySelectionChanged();
  ASSERT_TRUE(stage.ChooseSelectMode(ESelectMode::kReshape));
  std::vector<wxPoint> plain, selected;
  const CMatrix3 toWindow = ShapeToWindowTwips(shape);
  CShapeWithStyle* part = shape->GetOwnCore()->GetFirstShape();
  int i = 0;
  for (POSITION pos = part->GetHeadPosition(); pos; ++i) {
    CShapeRecord* r = part->GetNext(pos);
    if (!r->IsEdge()) continue;
    if (i % 3 == 0) stage.PointSelection().Toggle(r);
    const CDoublePoint w = toWindow.TransformPointPerspective(r->GetPoint(0)) / 20.0;
    (r->IsSelected() ? selected : plain).push_back(wxPoint(int(std::lround(w.x)), int(std::lround(w.y))));
  }
  ASSERT_GE(plain.size(), 30u);
  ASSERT_GE(selected.size(), 15u);

  // The overlay through a clip that cuts the row of marks.
  const wxRect clip(100, 120, 100, 100);
  wxBitmap drawn(300, 300, 24);
  {
    wxMemoryDC dc(drawn);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetClippingRegion(clip);
    DrawStageOverlay(dc, stage);
  }
  // The same picture with the marks' pixels set again over it: only a
  // mark's pixel that differs shows.
  const uint32_t colour = CSelectTool::GetSelectionRgb(stage);
  wxImage b = drawn.ConvertToImage();
  auto square = [&](const wxPoint& v, int half, uint32_t rgb) {
    for (int y = v.y - half; y <= v.y + half; ++y)
      for (int x = v.x - half; x <= v.x + half; ++x)
        if (clip.Contains(x, y)) b.SetRGB(x, y, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  };
  for (const wxPoint& v : plain) square(v, 3, colour);
  for (const wxPoint& v : plain) square(v, 2, 0xFFFFFF);
  for (const wxPoint& v : selected) square(v, 3, colour);
  const wxImage a = drawn.ConvertToImage();
  wxMemoryOutputStream png;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  ASSERT_TRUE(a.SaveFile(png, wxBITMAP_TYPE_PNG));
  std::string bytes(size_t(png.GetSize()), '\0');
  png.CopyTo(bytes.data(), bytes.size());
  kovrin::test::WriteArtifact(".png", bytes, "StageOverlayMarks-crowded-marks-clipped");
  int differ = 0, outside = 0, marked = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) {
      const bool same = a.GetRed(x, y) == b.GetRed(x, y) && a.GetGreen(x, y) == b.GetGreen(x, y) &&
                        a.GetBlue(x, y) == b.GetBlue(x, y);
      const bool white = a.GetRed(x, y) == 255 && a.GetGreen(x, y) == 255 && a.GetBlue(x, y) == 255;
      if (!same && differ++ < 5)
        ADD_FAILURE() << "mark pixel " << x << "," << y << ": " << int(a.GetRed(x, y)) << " " << int(a.GetGreen(x, y))
                      << " " << int(a.GetBlue(x, y)) << " for " << int(b.GetRed(x, y)) << " " << int(b.GetGreen(x, y))
                      << " " << int(b.GetBlue(x, y));
      if (!clip.Contains(x, y) && !white && outside++ < 5) ADD_FAILURE() << "drawn outside the clip at " << x << "," << y;
      if (clip.Contains(x, y) && !white) ++marked;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(marked, 500);

  // The paint's own part of the window given instead of a clip: within it
  // the same pixels.
  wxBitmap repainted(300, 300, 24);
  {
    wxMemoryDC dc(repainted);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    DrawStageOverlay(dc, stage, clip);
  }
  const wxImage p = repainted.ConvertToImage();
  int partDiffers = 0;
  for (int y = clip.y; y < clip.GetBottom() + 1; ++y)
    for (int x = clip.x; x < clip.GetRight() + 1; ++x)
      if ((p.GetRed(x, y) != a.GetRed(x, y) || p.GetGreen(x, y) != a.GetGreen(x, y) || p.GetBlue(x, y) != a.GetBlue(x, y)) &&
          partDiffers++ < 5)
        ADD_FAILURE() << "repainted part's pixel " << x << "," << y;
  EXPECT_EQ(partDiffers, 0);
}

}  // namespace
