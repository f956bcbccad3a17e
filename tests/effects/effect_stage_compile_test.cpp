// The stage's one-frame compiles of a movie with effects. With the frame
// preview on, an object is placed at the timeline's current frame as the
// exported movie places it at that frame (the effects before it ended, the
// one running at its step); with the preview off, each object stands in its
// own placement whatever its effects do; a hidden object is left out of
// both (an export still writes it).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "effect_movie.h"
#include "effects/types/effect_factory.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "swf/control_tags.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"

namespace effect_stage_compile_test {
namespace {

using kovrin::test::At;
using kovrin::test::ShapePlacements;
using kovrin::test::SShapePlace;
using kovrin::test::TEffectMovie;

constexpr int kFadeOutEffect = 35010;

// The stage's compile of the scene at its current frame `frame`, with the
// frame preview on or off.
std::vector<BYTE> StageCompile(TEffectMovie& movie, int frame, bool preview) {
  movie.root->SetFramePreviewMode(preview ? 1 : 0);
  movie.scene->SetCurrentFrame(frame, false);
  CSwf w(movie.root, movie.scene, movie.scene, CRect(0, 0, 400, 300), movie.root->IsEditingInContext());
  EXPECT_TRUE(w.GetResult());
  EXPECT_EQ(w.GetMode(), preview ? CSwf::kModeStageVariant : CSwf::kModeStage);
  return w.GetOutput();
}

// The shapes the stage's compile places (its one frame).
std::vector<SShapePlace> StagePlaces(TEffectMovie& movie, int frame, bool preview) {
  const auto frames = ShapePlacements(StageCompile(movie, frame, preview));
  EXPECT_EQ(frames.size(), 1u) << "the stage's compile is one frame";
  return frames.empty() ? std::vector<SShapePlace>() : frames.front();
}

::testing::AssertionResult SamePlace(const SShapePlace& a, const SShapePlace& b) {
  for (int i : {0, 1, 3, 4, 6, 7}) {
    const double tolerance = i >= 6 ? 1.0 : 1e-3;  // twips; scale and skew
    if (std::abs(a.matrix[i] - b.matrix[i]) > tolerance)
      return ::testing::AssertionFailure() << "matrix term " << i << ": " << a.matrix[i] << " vs " << b.matrix[i];
  }
  for (int c = 0; c < 4; ++c) {
    if (std::abs(a.cx.GetMult(c) - b.cx.GetMult(c)) > 1 || std::abs(a.cx.GetAdd(c) - b.cx.GetAdd(c)) > 1)
      return ::testing::AssertionFailure() << "colour channel " << c << ": " << a.cx.GetMult(c) << "/"
                                           << a.cx.GetAdd(c) << " vs " << b.cx.GetMult(c) << "/" << b.cx.GetAdd(c);
  }
  return ::testing::AssertionSuccess();
}

TEST(EffectsOnTheStage, WithThePreviewAnObjectIsPlacedAsTheMovieShowsItAtTheFrame) {
  struct Case {
    const char* name;
    std::function<void(TEffectMovie&)> effects;
    std::vector<int> frames;
  } cases[] = {
      {"a move: its first, a middle and its last step, and after it",
       [](TEffectMovie& m) {
         m.Add(kCommandMoveEffect, 0, 30)->SetEndPosition({4000, 2500}, false);
         m.Add(kCommandPlaceEffect, 40, 0)->SetEndTransform(At(4000, 2500), false);
       },
       {0, 12, 29, 35}},
      {"a fade out: a step of it, and gone after it",
       [](TEffectMovie& m) {
         m.Add(kFadeOutEffect, 0, 5);
         m.Add(kCommandPlaceEffect, 10, 0);
       },
       {2, 4, 6}},
      {"two moves with a gap: the first's end holds in the gap, the second starts from it",
       [](TEffectMovie& m) {
         m.Add(kCommandMoveEffect, 0, 10)->SetEndPosition({3000, 1000}, false);
         m.Add(kCommandMoveEffect, 20, 10)->SetEndPosition({3000, 4000}, false);
       },
       {9, 15, 20, 25}},
      {"a place effect: nothing before it, its placement at it",
       [](TEffectMovie& m) { m.Add(kCommandPlaceEffect, 8, 0)->SetEndTransform(At(2000, 500), false); }, {3, 8}},
      {"a move, a fade out over it and a place effect after",
       [](TEffectMovie& m) {
         m.Add(kCommandMoveEffect, 0, 6)->SetEndPosition({2500, 2000}, false);
         m.Add(kFadeOutEffect, 6, 4);
         m.Add(kCommandPlaceEffect, 14, 0)->SetEndTransform(At(500, 3000), false);
       },
       {3, 7, 12, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEffectMovie movie;
    c.effects(movie);
    const auto exported = ShapePlacements(movie.Compile());
    for (int frame : c.frames) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      ASSERT_LT(size_t(frame), exported.size());
      const std::vector<SShapePlace> shown = StagePlaces(movie, frame, true);
      const std::vector<SShapePlace>& played = exported[size_t(frame)];
      ASSERT_EQ(shown.size(), played.size());
      for (size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(SamePlace(shown[i], played[i]));
    }
  }
}

TEST(EffectsOnTheStage, WithoutThePreviewAnObjectStandsInItsOwnPlacement) {
  TEffectMovie movie;
  const std::vector<SShapePlace> own = StagePlaces(movie, 0, false);
  ASSERT_EQ(own.size(), 1u);
  movie.Add(kCommandMoveEffect, 0, 10)->SetEndPosition({4000, 2500}, false);
  movie.Add(kFadeOutEffect, 10, 5);
  movie.Add(kCommandPlaceEffect, 20, 0)->SetEndTransform(At(2000, 500), false);
  for (int frame : {0, 5, 12, 18, 25}) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const std::vector<SShapePlace> shown = StagePlaces(movie, frame, false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(SamePlace(shown[0], own[0]));
  }
}

TEST(EffectsOnTheStage, AHiddenObjectIsLeftOutOfTheStagesCompilesOnly) {
  TEffectMovie movie;
  movie.Add(kCommandMoveEffect, 0, 10)->SetEndPosition({4000, 2500}, false);
  CSymbolObj* other =
      CreateRectangleShapeObject(movie.scene, CDoubleRect(0, 0, 200, 200), CColor(255, 0, 0), CString(u"other"));
  movie.scene->AddChildTail(other);
  other->SetPlacementMatrix(At(3000, 3000));
  movie.box->SetHidden(true);
  ASSERT_TRUE(movie.box->IsHidden());
  EXPECT_EQ(StagePlaces(movie, 4, true).size(), 1u) << "with the preview";
  EXPECT_EQ(StagePlaces(movie, 4, false).size(), 1u) << "without the preview";
  const auto exported = ShapePlacements(movie.Compile());
  ASSERT_GT(exported.size(), 4u);
  EXPECT_EQ(exported[4].size(), 2u) << "an export writes what the stage hides";
}

TEST(EffectsOnTheStage, AClipShowsItsContentAtItsOwnCurrentFrame) {
  // A clip holding the box, whose move runs on the clip's own timeline.
  TEffectMovie movie;
  auto* clip = new CSpriteObj(movie.scene);
  movie.scene->AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  movie.scene->RemoveChild(movie.box);
  movie.box->SetParent(clip);
  clip->AddChildTail(movie.box);
  movie.Add(kCommandMoveEffect, 0, 10)->SetEndPosition({4000, 2500}, false);
  clip->SetCurrentFrame(4, false);

  // The shapes of the clip's one frame in a compile of the stage.
  auto clipPlaces = [&](bool preview) {
    movie.root->SetFramePreviewMode(preview ? 1 : 0);
    const std::vector<BYTE> swf = StageCompile(movie, 0, preview);
    CSwfFile file;
    EXPECT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"stage.swf")));
    std::vector<CMatrix3> out;
    for (const auto& place : file.GetRootSprite()->GetFrames().front()->GetDisplayList()) {
      auto* sprite = dynamic_cast<const CDefineSprite*>(file.GetCharacterMap().Lookup(place->GetCharacterId()));
      if (!sprite || sprite->GetFrames().empty()) continue;
      for (const auto& inner : sprite->GetFrames().front()->GetDisplayList()) out.push_back(inner->GetMatrix());
    }
    return out;
  };
  const std::vector<CMatrix3> own = clipPlaces(false);
  const std::vector<CMatrix3> atFrame = clipPlaces(true);
  ASSERT_EQ(own.size(), 1u);
  ASSERT_EQ(atFrame.size(), 1u);
  CMatrix3 expected;
  movie.box->GetMatrixAtFrame(expected, 4, nullptr);
  const CDoublePoint registration = own[0].GetTranslation() - movie.box->GetPlacementMatrix().GetTranslation();
  EXPECT_NEAR(atFrame[0].GetTranslation().x, expected.GetTranslation().x + registration.x, 1.0);
  EXPECT_NEAR(atFrame[0].GetTranslation().y, expected.GetTranslation().y + registration.y, 1.0);
  EXPECT_GT(atFrame[0].GetTranslation().x, own[0].GetTranslation().x + 1000) << "the move has run 5 of 10 steps";
}

// A writer for the stage's compile at a frame with the box made ready for
// it, as a timeline's compile makes its children ready.
struct TFrameCompile {
  explicit TFrameCompile(CSymbolObj& symbol) {
    writer.Init(CSwf::kModeStageVariant);
    writer.SetSwfVersion(8);
    CSimpleSymbolObj::AdvanceCompileCounters();
    symbol.UpdateCachedPlacement(&writer);
    symbol.GetPlaceInfo().firstDepth = 1;
  }
  CSwf writer;
};

TEST(EffectsOnTheStage, AnEndStateOfTheSymbolsOwnEffectsLiesUnderTheStateCarriedIntoAnEffect) {
  // A move with an end state E (a shift) in the place info starts from the
  // placement with E over it: it shows what a box placed that much further
  // shows without E, at each of its steps (its end is its own, so its last
  // step is the same either way).
  const CDoublePoint shift(300, -200);
  auto writtenAt = [&](int frame, const CDoublePoint& placementShift, bool withEndState) {
    TEffectMovie movie;
    movie.box->SetPlacementMatrix(At(1000 + placementShift.x, 1000 + placementShift.y));
    movie.Add(kCommandMoveEffect, 0, 10)->SetEndPosition({4000, 1000}, false);
    movie.root->SetFramePreviewMode(1);
    TFrameCompile compile(*movie.box);
    if (withEndState) movie.box->GetPlaceInfo().effectEndMatrix = At(shift.x, shift.y);
    EXPECT_TRUE(movie.box->ExportAtFrame(&compile.writer, frame));
    EXPECT_EQ(movie.box->GetPlaceInfo().baseMatrix, movie.box->GetPlaceInfo().writtenMatrix);
    return movie.box->GetPlaceInfo().writtenMatrix;
  };
  for (int frame : {0, 5, 9}) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const CMatrix3 folded = writtenAt(frame, CDoublePoint(), true), shifted = writtenAt(frame, shift, false);
    EXPECT_TRUE(folded.IsNear(shifted, 1e-6)) << folded.GetTranslation().x << "," << folded.GetTranslation().y
                                              << " vs " << shifted.GetTranslation().x << ","
                                              << shifted.GetTranslation().y;
    const bool moved = !folded.IsNear(writtenAt(frame, CDoublePoint(), false), 1e-6);
    EXPECT_EQ(moved, frame < 9) << "the end state shows until the move's last step";
  }
}

TEST(EffectsOnTheStage, AnObjectBelowATimelinesChildrenShowsTheStateTheCompileReached) {
  // The box inside a group: the group stands on the scene, the box below it
  // shows what the last compile at a frame left in its place info.
  TEffectMovie movie;
  auto* group = new CSymbolObj(movie.scene);
  movie.scene->AddChildTail(group);
  movie.scene->RemoveChild(movie.box);
  movie.box->SetParent(group);
  group->AddChildTail(movie.box);
  movie.Add(kCommandMoveEffect, 0, 10)->SetEndPosition({4000, 2500}, false);
  movie.root->SetFramePreviewMode(1);
  ASSERT_TRUE(movie.root->IsEditingInContext());
  CMatrix3 shown;
  movie.box->GetMatrix(shown);
  EXPECT_EQ(shown, movie.box->GetPlacementMatrix()) << "before any compile";

  CMatrix3 atSix;
  movie.box->GetMatrixAtFrame(atSix, 6, nullptr);
  ASSERT_NE(atSix, movie.box->GetPlacementMatrix());
  TFrameCompile compile(*movie.box);
  ASSERT_TRUE(movie.box->ExportAtFrame(&compile.writer, 6));
  movie.box->GetMatrix(shown);
  EXPECT_TRUE(shown.IsNear(atSix, 1e-6));

  movie.root->SetFramePreviewMode(0);
  movie.box->GetMatrix(shown);
  EXPECT_EQ(shown, movie.box->GetPlacementMatrix()) << "out of the preview, the object's own placement";
}

}  // namespace
}  // namespace effect_stage_compile_test
