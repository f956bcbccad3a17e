// The stage at a frame of a movie with effects. With the frame preview on,
// the stage shows at a frame inside a move, a fade and a blur what the
// exported movie played to that frame shows; with the preview off, each
// object stands in its own placement and colour whatever its effects do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "effects/effect_base.h"
#include "effects/types/effect_factory.h"
#include "imaging/filter_kinds.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/profile.h"
#include "player/frame_png.h"
#include "stage/stage_controller.h"
#include "support/artifacts.h"
#include "support/played_frame.h"

namespace effect_preview_stage_test {
namespace {

constexpr int kFadeOutEffect = 35010;
constexpr int kWidth = 400, kHeight = 300;

CMatrix3 At(double x, double y) {
  CMatrix3 m;
  m.SetTranslation(CDoublePoint(x, y));
  return m;
}

CFilterListHandle Blur(double amount) {
  auto* blur = new CBlurFilter();
  blur->m_blurX = blur->m_blurY = amount;
  CFilterListHandle h;
  h.SetPointer(new CFilterList());
  h->Add(blur);
  return h;
}

// Three boxes: one moves right over frames 0-19, one fades out over frames
// 5-14, one is blurred more and more over frames 0-19.
struct TMovie {
  TMovie() {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->SetStageSize(kWidth, kHeight);
    root->SetSwfVersion(8);
    stage.SetDocument(&doc);
    stage.SetWindowSize(kWidth, kHeight);
    stage.View().SetZoom(1, CDoublePoint(0, 0));
    stage.View().ScrollTo(CDoublePoint(0, 0));
    stage.SyncViewMatrix();
    scene = dynamic_cast<CSceneObj*>(stage.GetTimeline());
    mover = AddBox(CColor(200, 40, 40), At(400, 400));
    Effect(mover, kCommandMoveEffect, 0, 20)->SetEndPosition({4400, 1000}, false);
    fader = AddBox(CColor(40, 160, 40), At(400, 2400));
    Effect(fader, kFadeOutEffect, 5, 10);
    Effect(fader, kCommandPlaceEffect, 19, 0);
    blurred = AddBox(CColor(40, 40, 200), At(3600, 3600));
    CEffectBase* blur = Effect(blurred, kCommandMoveEffect, 0, 20);
    blur->SetEndPosition({3600, 3600}, false);
    blur->StartKey().filters = Blur(0);
    blur->SetFilterList(Blur(16));
    root->InvalidateSymbol(scene);
  }
  CSymbolObj* AddBox(const CColor& colour, const CMatrix3& at) {
    CSymbolObj* box = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 1200, 1000), colour, CString(u"box"));
    scene->AddChildTail(box);
    box->SetPlacementMatrix(at);
    return box;
  }
  CEffectBase* Effect(CSymbolObj* box, int command, int start, int duration) {
    auto* e = dynamic_cast<CEffectBase*>(MakeEffectForCommand(command, &box->GetEffectList()));
    e->SetStartFrame(start);
    if (duration > 0) e->SetDuration(duration);
    box->AddEffect(e);
    return e;
  }
  // The stage's picture at `frame`.
  const CStagePicture& StageAt(int frame, bool preview) {
    root->SetFramePreviewMode(preview ? 1 : 0);
    scene->SetCurrentFrame(frame, false);
    stage.SetCurrentFrame(frame);
    stage.Picture().InvalidateAllContent();
    EXPECT_TRUE(stage.UpdatePicture()) << stage.Picture().LastError().ToUtf8();
    return stage.Picture();
  }
  ScopedAppProfile profile;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CStageController stage;
  CSceneObj* scene = nullptr;
  CSymbolObj* mover = nullptr;
  CSymbolObj* fader = nullptr;
  CSymbolObj* blurred = nullptr;
};

uint32_t Rgb(uint32_t v) { return v & 0xFFFFFF; }

int ChannelDifference(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return d;
}

// Pixels of the stage (left out: its outermost ones, where the stage
// outlines its edge) that differ from the played movie by more than 2 in a
// channel.
long long Differing(const CStagePicture& picture, const std::vector<uint32_t>& played, std::vector<uint32_t>* shown) {
  long long differing = 0;
  if (shown) shown->assign(played.size(), 0xFFFFFFFFu);
  for (int y = 1; y < kHeight - 1; ++y)
    for (int x = 1; x < kWidth - 1; ++x) {
      const uint32_t a = Rgb(picture.Pixels()[size_t(y) * size_t(picture.Width()) + size_t(x)]);
      const uint32_t b = Rgb(played[size_t(y) * size_t(kWidth) + size_t(x)]);
      if (shown) (*shown)[size_t(y) * size_t(kWidth) + size_t(x)] = 0xFF000000u | a;
      differing += ChannelDifference(a, b) > 2 ? 1 : 0;
    }
  return differing;
}

uint32_t PixelAt(const CStagePicture& p, int x, int y) { return Rgb(p.Pixels()[size_t(y) * size_t(p.Width()) + size_t(x)]); }

}  // namespace

TEST(EffectPreviewStage, AtAFrameInsideItsEffectsTheStageShowsWhatTheMoviePlayedToThatFrameShows) {
  TMovie movie;
  std::vector<BYTE> swf;
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(*movie.root, CString(u"/tmp/effect-preview.swf"), swf, &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".swf", swf, "effect-preview");
  for (int frame : {0, 6, 10, 14, 17, 19}) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const CStagePicture& picture = movie.StageAt(frame, true);
    std::vector<uint32_t> played = kovrin::test::PlayedFrame(swf, kWidth, kHeight, frame);
    ASSERT_FALSE(played.empty());
    std::vector<uint32_t> shown;
    const long long differing = Differing(picture, played, &shown);
    EXPECT_LE(differing, 10);
    if (differing > 10) {
      const std::string at = "effect-preview-" + std::to_string(frame);
      kovrin::test::WriteArtifact(".png", EncodeFramePng(shown.data(), kWidth, kHeight, kWidth), at + "-stage");
      for (uint32_t& p : played) p |= 0xFF000000u;
      kovrin::test::WriteArtifact(".png", EncodeFramePng(played.data(), kWidth, kHeight, kWidth), at + "-movie");
    }
  }
}

TEST(EffectPreviewStage, WithoutThePreviewEachObjectStandsInItsOwnPlacementAndColour) {
  TMovie movie;
  std::vector<BYTE> swf;
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(*movie.root, CString(u"/tmp/effect-preview.swf"), swf, &error)) << error.ToUtf8();
  // At frame 12 the movie has moved the red box, faded the green one and
  // blurred the blue one; the stage out of the preview shows none of it.
  const std::vector<uint32_t> played = kovrin::test::PlayedFrame(swf, kWidth, kHeight, 12);
  const CStagePicture& picture = movie.StageAt(12, false);
  EXPECT_GT(Differing(picture, played, nullptr), 1000);
  EXPECT_EQ(PixelAt(picture, 30, 30), 0xC82828u) << "the red box where it is placed";
  EXPECT_EQ(PixelAt(picture, 30, 130), 0x28A028u) << "the green box unfaded";
  // The boxes stand centred on their placements: the blue one covers
  // (150, 155) to (210, 205).
  EXPECT_EQ(PixelAt(picture, 151, 180), 0x2828C8u) << "the blue box's edge is sharp";
  EXPECT_EQ(PixelAt(picture, 148, 180), 0xFFFFFFu) << "nothing of the blue box outside it";
  EXPECT_NE(PixelAt(movie.StageAt(12, true), 148, 180), 0xFFFFFFu) << "blurred beyond its edge with the preview";
  // The same frame with the preview on is the movie's.
  EXPECT_LE(Differing(movie.StageAt(12, true), played, nullptr), 10);
}

}  // namespace effect_preview_stage_test
