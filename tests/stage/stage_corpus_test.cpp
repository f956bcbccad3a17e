// Every SWF of the corpus opened as a movie shows on the stage as the
// player shows the file itself (as swfplay renders it, its scripts not run:
// the stage shows a movie as authored), at 100 % and at 400 %: the mean
// difference of the colour channels stays within a bound. Where opening the
// file loses part of its picture (the import's losses, listed below), the
// stage is held to the movie's own export instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "player/frame_png.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "stage/stage_controller.h"
#include "support/artifacts.h"

namespace {

// Mean absolute difference per colour channel (0-255) that still counts as
// the same picture: antialiasing of edges that the movie and its re-export
// place a twip apart stays far below it; a missing or misplaced shape does not.
constexpr double kMeanBound = 3.0;

// Movies whose opened form draws differently from the file: masks drawn as
// shapes and edit-text fields laid out again (a hanging indent is not kept).
const char* const kImportLosses[] = {"edittext_antialiastype.swf", "edittext_newline_stripping.swf",
                                     "edittext_scroll.swf",        "edittext_tag_indent.swf",
                                     "mask_reapply.swf",           "mask_with_drawing.swf",
                                     "nested_textfields_in_buttons.swf"};

bool HasImportLoss(const std::string& name) {
  for (const char* n : kImportLosses)
    if (name == n) return true;
  return false;
}

// The file's first frame as the player shows it; without scripts when
// `scripts` is false (the stage shows a movie as it is authored, not what
// its scripts make of it).
std::vector<uint32_t> RenderFile(const std::vector<uint8_t>& bytes, int w, int h, const CDoubleRect& twips,
                                 bool scripts) {
  std::vector<uint32_t> pixels(size_t(w) * size_t(h), 0xFFFFFFFFu);
  SPlayerTarget target;
  target.bits = pixels.data();
  target.width = w;
  target.height = h;
  target.stride = w;
  NativePlayerWnd player;
  player.SetClientRect({0, w, 0, h});
  player.target = &target;
  player.UseVirtualClock();
  if (!scripts && player.Engine()) player.Engine()->actionLimit = 0;
  if (!player.LoadMovieFromBytes(bytes.data(), bytes.size(), "movie.swf")) return {};
  player.SetZoomRect(int32_t(std::lround(twips.left)), int32_t(std::lround(twips.top)), int32_t(std::lround(twips.right)),
                     int32_t(std::lround(twips.bottom)));
  player.RenderArea({0, w, 0, h});
  return pixels;
}

// Premultiplied pixels over white, as the window shows them.
uint32_t OverWhite(uint32_t v) {
  const uint32_t inv = 255 - (v >> 24);
  auto c = [&](int shift) { return std::min<uint32_t>(255, ((v >> shift) & 0xFF) + inv); };
  return (c(16) << 16) | (c(8) << 8) | c(0);
}

// Over a window of `w` pixels a row whose stage runs from (0, 0) to
// (stageW, stageH) pixels: the stage's outermost pixels are left out, where
// the stage outlines its edge (the file has no such outline).
double MeanDifference(const uint32_t* a, const uint32_t* b, size_t n, int w, int stageW, int stageH) {
  double sum = 0;
  size_t counted = 0;
  for (size_t i = 0; i < n; ++i) {
    const int px = int(i % size_t(w)), py = int(i / size_t(w));
    const bool edge = (px == 0 || px == stageW - 1) && py < stageH ? true : (py == 0 || py == stageH - 1) && px < stageW;
    if (edge) continue;
    const uint32_t x = OverWhite(a[i]), y = OverWhite(b[i]);
    for (int s : {0, 8, 16}) sum += std::abs(int((x >> s) & 0xFF) - int((y >> s) & 0xFF));
    ++counted;
  }
  return counted ? sum / double(counted * 3) : 0;
}

// Whether the stage shows an object under `parent` as the movie clip
// picture, which the file does not draw: a movie clip that holds nothing or
// is closed and shown as an icon, or an instance of such a library clip.
bool ShowsClipPicture(CDorvoObj& parent) {
  const CDorvoObjList& children = parent.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* child = children.GetNext(pos);
    if (auto* symbol = DYNAMIC_DOWNCAST(CSimpleSymbolObj, child)) {
      CSimpleSymbolObj* shown = symbol->GetSprite();
      auto* clip = DYNAMIC_DOWNCAST(CSpriteObj, shown && shown != symbol ? shown : symbol);
      if (clip && (clip->IsEmptyForBounds() || (!clip->IsExpanded() && clip->IsShowAsIconWhenEditing()))) return true;
    }
    if (child && ShowsClipPicture(*child)) return true;
  }
  return false;
}

TEST(StageCorpus, EveryCorpusMovieLooksOnTheStageAsThePlayerShowsTheFile) {
  const std::string folder = kovrin::test::CorpusPath("swf");
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".swf") files.push_back(e.path());
  if (files.empty()) GTEST_SKIP() << "no corpus at " << folder;
  std::sort(files.begin(), files.end());
  ScopedAppProfile profile;
  int compared = 0, refused = 0, withPictures = 0;
  double worst = 0;
  std::string worstName;
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const std::vector<unsigned char> bytes = kovrin::test::ReadFileBytes(path.string());
    CDorvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CString error;
    if (!doc.OpenForeignFile(CString::FromUtf8(path.string()), &error)) {
      // A movie the import refuses is reported and changes nothing; it has
      // no stage to compare.
      ++refused;
      continue;
    }
    // The stage marks an empty movie clip with its picture, where the file
    // shows nothing: such a movie is not compared.
    if (ShowsClipPicture(*doc.GetDocObj())) {
      ++withPictures;
      continue;
    }
    // The file's first frame is what the stage shows of it with the frame
    // preview on (without it each object stands in its own placement, also
    // one that a later frame places).
    doc.GetDocObj()->SetFramePreviewMode(1);
    CStageController stage;
    stage.SetDocument(&doc);
    const double sw = stage.View().GetStageWidth(), sh = stage.View().GetStageHeight();
    struct View {
      double zoom;
      int w, h;
    } views[] = {{1, int(std::min(sw, 800.0)), int(std::min(sh, 600.0))},
                 {4, int(std::min(sw * 4, 400.0)), int(std::min(sh * 4, 300.0))}};
    for (const View& v : views) {
      stage.SetWindowSize(v.w, v.h);
      stage.SetZoom(v.zoom, CDoublePoint(0, 0));
      stage.View().ScrollTo(CDoublePoint(0, 0));
      stage.SyncViewMatrix();
      stage.Picture().InvalidateAllContent();
      ASSERT_TRUE(stage.UpdatePicture()) << stage.Picture().LastError().ToUtf8();
      const CDoubleRect twips = stage.View().GetVisibleDocRect();
      std::vector<uint8_t> source(bytes.begin(), bytes.end());
      if (HasImportLoss(path.filename().string())) {
        std::vector<BYTE> exported;
        ASSERT_TRUE(CompileMovieToSwf(*doc.GetDocObj(), CString(u"/tmp/corpus-export.swf"), exported, &error));
        source.assign(exported.begin(), exported.end());
      }
      const std::vector<uint32_t> reference = RenderFile(source, v.w, v.h, twips, false);
      ASSERT_FALSE(reference.empty());
      const double d = MeanDifference(stage.Picture().Pixels(), reference.data(), reference.size(), v.w,
                                      int(std::lround(sw * v.zoom)), int(std::lround(sh * v.zoom)));
      EXPECT_LE(d, kMeanBound) << "zoom " << v.zoom;
      if (d > worst) {
        worst = d;
        worstName = path.filename().string() + " at " + std::to_string(int(v.zoom * 100)) + " %";
      }
      ++compared;
      if (d > kMeanBound) {
        kovrin::test::WriteArtifact("png", EncodeFramePng(stage.Picture().Pixels(), v.w, v.h, v.w),
                                    path.stem().string() + "-stage-" + std::to_string(int(v.zoom * 100)));
        kovrin::test::WriteArtifact("png", EncodeFramePng(reference.data(), v.w, v.h, v.w),
                                    path.stem().string() + "-file-" + std::to_string(int(v.zoom * 100)));
      }
    }
  }
  std::printf("compared %d views of %zu movies (%d refused, %d with clip pictures); largest mean difference %.3f (%s)\n",
              compared, files.size(), refused, withPictures, worst, worstName.c_str());
  EXPECT_GT(compared, 0);
  // Few movies are left out for their pictures.
  EXPECT_LT(withPictures * 10, int(files.size())) << withPictures;
}

}  // namespace
