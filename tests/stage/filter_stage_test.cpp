// Filters on the stage: an object with a drop shadow and a glow shows them
// in the stage's picture as the exported movie shows them in the built-in
// player, and zooming the stage zooms the filters with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/filter_kinds.h"
#include "model/handle_drag.h"
#include "platform/profile.h"
#include "player/frame_png.h"
#include "stage/stage_controller.h"
#include "styles/fill_style_array.h"
#include "support/artifacts.h"
#include "support/played_frame.h"

namespace filter_stage_test {
namespace {

CFilterListHandle ShadowAndGlow() {
  auto* shadow = new CDropShadowFilter();
  shadow->m_blurX = shadow->m_blurY = 4;
  shadow->m_passes = 1;
  shadow->m_angle = 45;
  shadow->m_distance = 8;
  shadow->m_color = CColor(0, 0, 0, 255);
  auto* glow = new CGlowFilter();
  glow->m_blurX = glow->m_blurY = 6;
  glow->m_passes = 2;
  glow->m_color = CColor(0, 0, 255, 255);
  CFilterListHandle list;
  list.SetPointer(new CFilterList());
  list->Add(shadow);
  list->Add(glow);
  return list;
}

struct Scene {
  Scene() {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->SetSwfVersion(8);
    stage.SetDocument(&doc);
    stage.SetWindowSize(800, 600);
    stage.View().SetZoom(1, CDoublePoint(0, 0));
    stage.View().ScrollTo(CDoublePoint(-100, -50));
    stage.SyncViewMatrix();
    CSymbolObj* timeline = stage.GetTimeline();
    box = new CGraphicObj(timeline);
    auto* part = new CShapeWithStyle();
    box->GetOwnCore()->AddShape(part);
    part->GetFillStyles().AddSolidFill(nullptr, CColor(200, 60, 40));
    part->AddRectangle(2000, 2000, 4000, 3600, 0, 1, 0);
    box->SetParent(timeline);
    timeline->AddChildTail(box);
    box->SetFilterList(ShadowAndGlow());
    root->InvalidateSymbol(timeline);
  }
  ScopedAppProfile profile;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CStageController stage;
  CGraphicObj* box = nullptr;
};

uint32_t StageAt(const CStagePicture& p, int x, int y) {
  return p.Pixels()[size_t(y) * size_t(p.Width()) + size_t(x)] & 0xFFFFFF;
}

int Red(uint32_t v) { return int((v >> 16) & 0xFF); }
int Blue(uint32_t v) { return int(v & 0xFF); }

}  // namespace

TEST(FilterStage, FiltersShowOnTheStageAsInTheExportedMovie) {
  Scene s;
  ASSERT_TRUE(s.stage.UpdatePicture());
  const CStagePicture& picture = s.stage.Picture();

  std::vector<BYTE> swf;
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(*s.root, CString(u"/tmp/filters_stage.swf"), swf, &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".swf", swf, "filters-stage");
  double sw = 0, sh = 0;
  s.root->GetStageSize(sw, sh);
  const int w = int(sw), h = int(sh);
  std::vector<uint32_t> exported = kovrin::test::PlayedFirstFrame(swf, w, h);
  ASSERT_FALSE(exported.empty());

  // The stage's top-left is at window (100, 50).
  std::vector<uint32_t> shown(size_t(w) * size_t(h));
  long long differing = 0;
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      const uint32_t a = StageAt(picture, x + 100, y + 50), b = exported[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF;
      shown[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | a;
      int d = 0;
      for (int shift : {16, 8, 0}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
      differing += d > 2 ? 1 : 0;
    }
  kovrin::test::WriteArtifact(".png", EncodeFramePng(shown.data(), w, h, w), "filters-stage");
  for (uint32_t& p : exported) p |= 0xFF000000u;
  kovrin::test::WriteArtifact(".png", EncodeFramePng(exported.data(), w, h, w), "filters-export");
  EXPECT_LE(differing, 10);

  // The box covers (100, 100) to (200, 180) of the stage; its shadow falls
  // 8 pixels down and right of it, the blue glow around both.
  const int ox = 100, oy = 50;
  EXPECT_EQ(StageAt(picture, ox + 150, oy + 140), 0xC83C28u) << "the box itself";
  const uint32_t shadow = StageAt(picture, ox + 204, oy + 184);
  EXPECT_LT(Red(shadow), 120) << std::hex << shadow;
  const uint32_t glow = StageAt(picture, ox + 98, oy + 140);
  EXPECT_GT(Blue(glow), 200) << std::hex << glow;
  EXPECT_LT(Red(glow), 230) << std::hex << glow;
  EXPECT_EQ(StageAt(picture, ox + 240, oy + 140), 0xFFFFFFu) << "beyond every filter";
}

TEST(FilterStage, ZoomingTheStageZoomsTheFilters) {
  Scene s;
  s.stage.View().SetZoom(2, CDoublePoint(0, 0));
  s.stage.View().ScrollTo(CDoublePoint(0, 0));
  s.stage.SyncViewMatrix();
  ASSERT_TRUE(s.stage.UpdatePicture());
  const CStagePicture& picture = s.stage.Picture();
  std::vector<uint32_t> shown(size_t(picture.Width()) * size_t(picture.Height()));
  for (size_t i = 0; i < shown.size(); ++i) shown[i] = picture.Pixels()[i] | 0xFF000000u;
  kovrin::test::WriteArtifact(".png", EncodeFramePng(shown.data(), picture.Width(), picture.Height(), picture.Width()),
                              "filters-stage-zoomed");
  // At twice the size the box ends at (400, 360) and its shadow, 16 pixels
  // away, is solid at (405, 365); the glow ends within 6 x 2 x 2 pixels of it.
  EXPECT_LT(Red(StageAt(picture, 405, 365)), 40) << std::hex << StageAt(picture, 405, 365);
  EXPECT_EQ(StageAt(picture, 460, 300), 0xFFFFFFu);
}

TEST(FilterStage, MovingAShadowedObjectRedrawsItsOldAndNewShadow) {
  Scene s;
  ASSERT_TRUE(s.stage.UpdatePicture());
  s.stage.GetTimeline()->SelectChild(s.box);
  // Moved 30 pixels right and 20 down, as the arrow keys and the select
  // tool move it: only the dirty rectangles are drawn again.
  ASSERT_TRUE(s.stage.TransformSelection(TranslationMatrix(CDoublePoint(600, 400)), CString(u"Move"), false));
  ASSERT_TRUE(s.stage.UpdatePicture());
  const CStagePicture& picture = s.stage.Picture();
  const std::vector<uint32_t> moved(picture.Pixels(), picture.Pixels() + size_t(picture.Width()) * picture.Height());
  s.stage.Picture().InvalidateAllContent();
  ASSERT_TRUE(s.stage.UpdatePicture());
  long long differing = 0;
  for (size_t i = 0; i < moved.size(); ++i) differing += (moved[i] & 0xFFFFFF) != (picture.Pixels()[i] & 0xFFFFFF);
  std::vector<uint32_t> shown(moved);
  for (uint32_t& p : shown) p |= 0xFF000000u;
  kovrin::test::WriteArtifact(".png", EncodeFramePng(shown.data(), picture.Width(), picture.Height(), picture.Width()),
                              "filters-stage-moved");
  EXPECT_EQ(differing, 0);
}

}  // namespace filter_stage_test
