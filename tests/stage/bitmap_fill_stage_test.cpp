// Bitmap fills, clipped and tiled, look the same on the stage as in the
// exported movie: the stage's picture of a scene holding both is compared
// with the exported SWF played by the built-in player at the same size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "platform/profile.h"
#include "player/frame_png.h"
#include "stage/stage_controller.h"
#include "styles/fill_style.h"
#include "support/artifacts.h"
#include "support/played_frame.h"
#include "support/swf_tags.h"

namespace bitmap_fill_stage_test {
namespace {

// A 16 x 12 picture of four coloured quarters, a diagonal line and a
// half-transparent band, so that any flip, shift or scale shows.
CSmartHandle<CBitsJPEG> MakePicture(CDocObj& root) {
  std::vector<DWORD> words;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      DWORD c = x < 8 ? (y < 6 ? 0xFFE02020u : 0xFF20B040u) : (y < 6 ? 0xFF2040E0u : 0xFFF0C020u);
      if (x == y) c = 0xFF000000u;
      if (y == 9) c = (c & 0x00FFFFFFu) | 0x80000000u;
      words.push_back(c);
    }
  auto* pixels = new CBitsObj();
  pixels->SetPixelData(words.data(), 16, 12);
  CSmartHandle<CBitsObj> ph;
  ph.SetPointer(pixels);
  CSmartHandle<CBitsJPEG> bits;
  bits.SetPointer(new CBitsJPEG(static_cast<IStyleDocument*>(&root)));
  bits->SetBits(ph);
  return bits;
}

// A graphic holding a rectangle of the picture's size filled with it,
// placed by `placement` (twips).
CGraphicObj* PlaceFilled(CSymbolObj* timeline, const CSmartHandle<CBitsJPEG>& bits, int fillKind,
                         const CMatrix3& fillMatrix, const CMatrix3& placement) {
  auto* graphic = new CGraphicObj(timeline);
  auto* part = new CShapeWithStyle();
  graphic->GetOwnCore()->AddShape(part);
  part->MakeBitmapRectangle(fillKind, bits);
  part->GetFillStyle(1)->SetMatrix(fillMatrix);
  graphic->SetPlacementMatrix(placement);
  graphic->SetParent(timeline);
  timeline->AddChildTail(graphic);
  return graphic;
}

TEST(BitmapFillStage, ClippedAndTiledFillsLookTheSameOnTheStageAndInTheExport) {
  ScopedAppProfile profile;
  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CStageController stage;
  stage.SetDocument(&doc);
  stage.SetWindowSize(800, 600);
  stage.View().SetZoom(1, CDoublePoint(0, 0));
  stage.View().ScrollTo(CDoublePoint(-100, -50));
  stage.SyncViewMatrix();
  CDocObj& root = *doc.GetDocObj();
  CSymbolObj* timeline = stage.GetTimeline();
  ASSERT_NE(timeline, nullptr);
  const CSmartHandle<CBitsJPEG> bits = MakePicture(root);

  // Clipped, scaled up eight times; tiled at half size and turned, so that
  // the picture repeats inside its rectangle, also scaled up.
  CMatrix3 big(8, 0, 0, 0, 8, 0, 1500, 1500, 1);
  PlaceFilled(timeline, bits, 0x41, CMatrix3(), big);
  const double a = 0.5;
  CMatrix3 turned(0.5 * std::cos(a), 0.5 * std::sin(a), 0, -0.5 * std::sin(a), 0.5 * std::cos(a), 0, 0, 0, 1);
  CMatrix3 right(9, 0, 0, 0, 9, 0, 6200, 3600, 1);
  PlaceFilled(timeline, bits, 0x40, turned, right);
  // Without smoothing, the clipped fill again.
  CMatrix3 low(6, 0, 0, 0, 6, 0, 2000, 5500, 1);
  auto* rough = PlaceFilled(timeline, bits, 0x43, CMatrix3(), low);
  (void)rough;
  root.InvalidateSymbol(timeline);

  ASSERT_TRUE(stage.UpdatePicture());
  const CStagePicture& picture = stage.Picture();

  std::vector<BYTE> swf;
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(root, CString(u"/tmp/fills.swf"), swf, &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".swf", swf, "bitmap-fills");
  double sw = 0, sh = 0;
  root.GetStageSize(sw, sh);
  const int w = int(sw), h = int(sh);
  std::vector<uint32_t> exported = kovrin::test::PlayedFirstFrame(swf, w, h);
  ASSERT_FALSE(exported.empty());

  // The stage's top-left is at window (100, 50).
  std::vector<uint32_t> shown(size_t(w) * size_t(h));
  long long differing = 0, painted = 0;
  int worst = 0;
  CPoint where;
  uint32_t stageAt = 0, exportAt = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t s = picture.Pixels()[size_t(y + 50) * size_t(picture.Width()) + size_t(x + 100)] & 0xFFFFFF;
      const uint32_t e = exported[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF;
      shown[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | s;
      // The stage outlines its edge; the exported movie has no outline.
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) continue;
      if (e != 0xFFFFFF) ++painted;
      int d = 0;
      for (int shift : {16, 8, 0}) d = std::max(d, std::abs(int((s >> shift) & 0xFF) - int((e >> shift) & 0xFF)));
      if (d > worst) {
        worst = d;
        where = CPoint(x, y);
        stageAt = s;
        exportAt = e;
      }
      differing += d > 2 ? 1 : 0;
    }
  kovrin::test::WriteArtifact(".png", EncodeFramePng(shown.data(), w, h, w), "bitmap-fills-stage");
  for (uint32_t& p : exported) p |= 0xFF000000u;
  kovrin::test::WriteArtifact(".png", EncodeFramePng(exported.data(), w, h, w), "bitmap-fills-export");
  // The fills cover a good part of the stage, and both pictures agree.
  EXPECT_GT(painted, 30000);
  // The stage draws through its view's offset, so a pixel whose centre
  // lies on the line between two texels of the turned tiling may take the
  // other texel; a fill drawn differently differs in thousands of pixels.
  EXPECT_LE(differing, 10) << "worst channel difference " << worst << " at " << where.x << "," << where.y
                          << ": stage " << std::hex << stageAt << ", export " << exportAt;

  // The tiled fill repeats: the black diagonal of the picture appears more
  // than once across the tiled rectangle's row through its middle.
  int blackRuns = 0;
  bool inBlack = false;
  const int row = 3600 / 20;
  for (int x = 310 - 70; x < 310 + 70; ++x) {
    const uint32_t e = exported[size_t(row) * size_t(w) + size_t(x)] & 0xFFFFFF;
    const bool black = ((e >> 16) & 0xFF) < 40 && ((e >> 8) & 0xFF) < 40 && (e & 0xFF) < 40;
    if (black && !inBlack) ++blackRuns;
    inBlack = black;
  }
  EXPECT_GE(blackRuns, 2);
}

// The stage's compiles name each bitmap by token and the player draws the
// pixels kept decoded: a recompile after another object moved decodes
// nothing again; new pixels in the bitmap are decoded once more. Only the
// stage's own compile carries the private tag, never an exported movie.
TEST(BitmapFillStage, StageRecompilesTakeTheDecodedPixelsInsteadOfDecodingAgain) {
  ScopedAppProfile profile;
  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CStageController stage;
  stage.SetDocument(&doc);
  stage.SetWindowSize(400, 300);
  stage.View().SetZoom(1, CDoublePoint(0, 0));
  stage.SyncViewMatrix();
  CDocObj& root = *doc.GetDocObj();
  CSymbolObj* timeline = stage.GetTimeline();
  ASSERT_NE(timeline, nullptr);
  const CSmartHandle<CBitsJPEG> bits = MakePicture(root);
  PlaceFilled(timeline, bits, 0x41, CMatrix3(), CMatrix3(8, 0, 0, 0, 8, 0, 200, 200, 1));
  CGraphicObj* other = PlaceFilled(timeline, bits, 0x41, CMatrix3(), CMatrix3(2, 0, 0, 0, 2, 0, 3000, 200, 1));
  root.InvalidateSymbol(timeline);
  ASSERT_TRUE(stage.UpdatePicture());
  const CStagePicture& picture = stage.Picture();
  auto tagCodes = [](const std::vector<BYTE>& swf) {
    std::vector<int> codes;
    for (const auto& t : kovrin::test::ParseSwfMovieTags(std::vector<uint8_t>(swf.begin(), swf.end())))
      codes.push_back(t.code);
    return codes;
  };
  auto has = [](const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  };
  const std::vector<int> onStage = tagCodes(picture.Swf());
  EXPECT_TRUE(has(onStage, SwfTag::kBitmapByToken));
  for (int code : {6, 20, 21, 35, 36}) EXPECT_FALSE(has(onStage, code)) << code;
  EXPECT_EQ(picture.Bitmaps().GetDecodeCount(), 1) << "one bitmap shown twice, decoded once";
  // Pixels of the picture's red and blue quarters are shown.
  auto count = [&](uint32_t rgb) {
    int n = 0;
    const size_t all = size_t(picture.Width()) * size_t(picture.Height());
    for (size_t i = 0; i < all; ++i) {
      const uint32_t p = picture.Pixels()[i];
      int d = 0;
      for (int shift : {16, 8, 0}) d = std::max(d, std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)));
      n += d < 24;
    }
    return n;
  };
  const int red = count(0xE02020), blue = count(0x2040E0);
  EXPECT_GT(red, 100);
  EXPECT_GT(blue, 100);
  auto shown = [&]() {
    return std::vector<uint32_t>(picture.Pixels(), picture.Pixels() + size_t(picture.Width()) * size_t(picture.Height()));
  };
  const std::vector<uint32_t> first = shown();

  // Another object moves: a new compile, nothing decoded again.
  const int compiles = picture.CompileCount();
  CMatrix3 moved = other->GetPlacementMatrix();
  moved.SetTranslation(CDoublePoint(3400, 600));
  other->SetPlacementMatrix(moved);
  stage.Picture().InvalidateAllContent();
  ASSERT_TRUE(stage.UpdatePicture());
  EXPECT_GT(picture.CompileCount(), compiles);
  EXPECT_EQ(picture.Bitmaps().GetDecodeCount(), 1);
  EXPECT_GE(count(0xE02020), red) << "the same pixels shown";
  EXPECT_NE(shown(), first) << "the moved object shows elsewhere";

  // The exported movie carries the bitmap's own tag.
  root.SetCompressSwf(0);
  std::vector<BYTE> swf;
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(root, CString(u"/tmp/stage-bitmaps.swf"), swf, &error)) << error.ToUtf8();
  const std::vector<int> exported = tagCodes(swf);
  EXPECT_FALSE(has(exported, SwfTag::kBitmapByToken));
  EXPECT_TRUE(has(exported, 20) || has(exported, 36));
}

}  // namespace
}  // namespace bitmap_fill_stage_test
