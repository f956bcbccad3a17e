// The effect engine: key resolution and interpolation at steps, easing, the
// motion path's edits, the fade ramp, the place and remove effects, the
// factory of the add-effect commands, and the stored record of each type.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "document/doc_obj.h"
#include "effects/effect_path.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_fade.h"
#include "effects/types/effect_hide.h"
#include "effects/types/effect_show.h"
#include "effects/types/effect_slide.h"
#include "effects/types/effect_transform.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_morph_effect.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/util/script_text.h"
#include "platform/services.h"
#include "support/archive_bytes.h"
#include "support/memory_archive.h"

namespace {

using kovrin::test::LoadWith;
using kovrin::test::StoreWith;

// A document with one scene holding a 200 x 100 twip box at `at`.
struct Stage {
  explicit Stage(const CDoublePoint& at = CDoublePoint()) {
    // The size is in pixels. At 20 twips to the pixel the stage covers 11000 x 8000 twips, the
    // unit in which the box and its matrix are given.
    root.SetStageSize(550, 400);
    scene = new CSceneObj(&root);
    root.AddChildTail(scene);
    box = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 200, 100), CColor(255, 0, 0), CString(u"box"));
    scene->AddChildTail(box);
    CMatrix3 m;
    m.SetTranslation(at);
    box->SetPlacementMatrix(m);
    // The placement has just been changed, so cached matrices and colour transforms are dropped
    // before an effect is evaluated against them.
    box->ResetCachedMatrices();
    box->ResetCachedColorTransforms();
  }
  // An effect of the command added to the box's list.
  template <class T = CEffectBase>
  T* Add(int command, int start = 0) {
    // The cast gives null both when the command makes nothing and when it makes an effect of
    // another type than T.
    auto* e = dynamic_cast<T*>(MakeEffectForCommand(command, &box->GetEffectList()));
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // and null returned; callers that may get null check it themselves.
    EXPECT_NE(e, nullptr);
    if (!e) return nullptr;
    // The start frame is set before the effect joins the list, so the box gets it with its final
    // place in time.
    e->SetStartFrame(start);
    box->AddEffect(e);
    return e;
  }
  // Members are built in the order of declaration and destroyed in reverse, so the services exist
  // before the document and outlive it. Keep this member first.
  ScopedServices<> services;
  CDocObj root;
  CSceneObj* scene = nullptr;
  CSymbolObj* box = nullptr;
};

// The step counts from 0 at the effect's start frame, and the result is in twips, while the keys
// hold pixels.
CDoublePoint TranslationAt(CSymbolObj& box, CEffectBase& e, int step) {
  CMatrix3 m;
  e.GetMatrixAtOffset(box, step, m, nullptr);
  return m.GetTranslation();
}

// ---------------------------------------------------------------------------
// Key resolution and interpolation

struct PositionCase {
  const char* what;
  // The object's own position is in twips, unlike the key values below.
  double objectX;
  unsigned startMode;
  double startX;  // pixels
  unsigned endMode;
  double endX;  // pixels
  int duration;
  int step;
  double expectedX;  // twips
};

class PositionTest : public testing::TestWithParam<PositionCase> {};

TEST_P(PositionTest, FollowsTheKeysAtTheStep) {
  const PositionCase& c = GetParam();
  Stage stage({c.objectX, 300});
  auto* move = stage.Add(kCommandMoveEffect);
  ASSERT_NE(move, nullptr);
  move->SetDuration(c.duration);
  // A start mode of 0 stands for an effect without a start of its own, which goes on from where
  // the object is. With any other mode the start key has to count, so continuing is switched off.
  move->SetContinueFromPrevious(c.startMode == 0);
  move->StartKey().positionMode = c.startMode;
  move->StartKey().x = c.startX;
  move->EndKey().positionMode = c.endMode;
  move->EndKey().x = c.endX;
  const CDoublePoint at = TranslationAt(*stage.box, *move, c.step);
  EXPECT_NEAR(at.x, c.expectedX, 1e-6) << c.what;
  EXPECT_NEAR(at.y, 300, 1e-6) << c.what << ": y keeps the object's value";
}

// A step shows the fraction (step + 1) / duration of the way. An end of 5 pixels is 100 twips, so
// steps 0, 4 and 9 of 10 give 10, 50 and 100. In the fourth case the start is 10 pixels or 200
// twips, the end adds 1000 to that, and the last step gives 1200. In the fifth the start is 2000 +
// 200 = 2200, the end is 0, and step 0 of 2 is half way, at 1100.
INSTANTIATE_TEST_SUITE_P(
    Steps, PositionTest,
    testing::Values(
        PositionCase{"first step shows the first increment", 0, 0, 0, ModeSetX, 5, 10, 0, 10},
        PositionCase{"last step reaches the end", 0, 0, 0, ModeSetX, 5, 10, 9, 100},
        PositionCase{"middle", 0, 0, 0, ModeSetX, 5, 10, 4, 50},
        PositionCase{"relative end from an absolute start", 2000, ModeSetX, 10, ModeAddX, 50, 4, 3, 1200},
        PositionCase{"relative start from the object", 2000, ModeAddX, 10, ModeSetX, 0, 2, 0, 1100},
        PositionCase{"subtracted end", 400, 0, 0, ModeSubtractX, 10, 2, 1, 200},
        PositionCase{"one-frame effect is at its end", 0, 0, 0, ModeSetX, 7, 1, 0, 140}));

TEST(EffectKeys, ApplyModeOrder) {
  // Set wins over add, add over subtract; nothing keeps the current value.
  EXPECT_EQ(ApplyMode(ModeSetX | ModeAddX | ModeSubtractX, 10, 3), 3);
  EXPECT_EQ(ApplyMode(ModeAddX | ModeSubtractX, 10, 3), 13);
  EXPECT_EQ(ApplyMode(ModeSubtractX, 10, 3), 7);
  EXPECT_EQ(ApplyMode(0, 10, 3), 10);
  // The last argument decides whether the Y flags count for this value: without it ModeSetY sets
  // the value to 3, with it the current 10 stays.
  EXPECT_EQ(ApplyMode(ModeSetY, 10, 3, false), 3);
  EXPECT_EQ(ApplyMode(ModeSetY, 10, 3, true), 10) << "the y group does not govern x";
}

TEST(EffectKeys, ZeroScaleIsDrawnTiny) {
  Stage stage;
  auto* move = stage.Add(kCommandMoveEffect);
  // Without this the effect would go on from the object's state, and the start key set below would
  // not be what the test resolves.
  move->SetContinueFromPrevious(false);
  move->StartKey().scaleMode = ModeSetBoth;
  move->StartKey().xScale = 0;
  move->StartKey().yScale = 50;
  // Keys hold percentages and the resolved scales are factors, so 50 becomes 0.5. A factor of
  // exactly 0 would give a matrix without an inverse; the small value in its place keeps it
  // invertible.
  const ResolvedKeys keys = move->ResolveFrom(CMatrix3());
  EXPECT_EQ(keys.startScale.x, 0.0001);
  EXPECT_EQ(keys.startScale.y, 0.5);
  EXPECT_EQ(keys.endScale.x, 0.0001) << "an unset end keeps the resolved start";
}

TEST(EffectKeys, RotationAndScaleInterpolate) {
  Stage stage;
  auto* move = stage.Add(kCommandMoveEffect);
  move->SetDuration(4);
  move->EndKey().angleMode = ModeSetBoth;
  move->EndKey().xAngle = 720;
  move->EndKey().yAngle = 810;
  move->EndKey().scaleMode = ModeSetBoth;
  move->EndKey().xScale = 300;
  move->EndKey().yScale = 100;
  stage.box->ResetCachedMatrices();
  // The resolved scales are read without a step being evaluated first, so the keys are resolved
  // explicitly.
  move->ResolveKeys(*stage.box);
  CDoublePoint start, end;
  move->GetResolvedScales(start, end);
  EXPECT_EQ(end, CDoublePoint(3, 1));
  // Step 1 of 4 is half way, (1 + 1) / 4, and half way from scale 1 to scale 3 is 2.
  EXPECT_NEAR(move->GetScaleAtOffset(1).x, 2.0, 1e-9);
  CMatrix3 m;
  move->GetMatrixAtOffset(*stage.box, 1, m, nullptr);
  // Half way through two whole turns: one turn, so the axes are unturned.
  EXPECT_NEAR(m[0], 2.0, 1e-9);
  EXPECT_NEAR(m[1], 0.0, 1e-9);
  EXPECT_NEAR(m[4], 1.0, 1e-9);
}

TEST(EffectKeys, EasingBendsThePositionChannel) {
  Stage stage;
  auto* move = stage.Add(kCommandMoveEffect);
  move->SetDuration(10);
  move->EndKey().positionMode = ModeSetBoth;
  move->EndKey().x = 100;
  // The end is 100 pixels or 2000 twips, and step 4 of 10 is half way, so the unbent value is
  // 1000. It is taken before any easing is set and serves as the yardstick for both directions.
  const double linear = TranslationAt(*stage.box, *move, 4).x;
  move->SetPositionEasing(true, 2.0, false);
  const double easedIn = TranslationAt(*stage.box, *move, 4).x;
  EXPECT_NEAR(easedIn, 2000 * EasingValue(4, 10, false, 2.0, true, false), 1e-6);
  EXPECT_LT(easedIn, linear) << "easing in starts slowly";
  EXPECT_NEAR(TranslationAt(*stage.box, *move, 9).x, 2000, 1e-6) << "and still arrives";
  // The first flag eases the start and the last one the end, so this call replaces the easing in
  // set earlier instead of adding to it.
  move->SetPositionEasing(false, 2.0, true);
  EXPECT_GT(TranslationAt(*stage.box, *move, 4).x, linear) << "easing out starts fast";
}

// ---------------------------------------------------------------------------
// Motion path

TEST(MotionPath, ExplicitTypesKeepTheLineUntilBent) {
  Stage stage;
  auto* move = stage.Add(kCommandMoveEffect);
  // The path's points are set directly and read back in the same unit, so the midpoint is simply
  // half of 400 and half of 200.
  move->SetPathStartPoint({0, 0});
  move->SetPathEndPoint({400, 200});
  move->SetMotionPathType(1);
  EXPECT_EQ(move->GetControlPoint(0), CDoublePoint(200, 100)) << "control point at the chord's midpoint";
  move->SetMotionPathType(2);
  EXPECT_EQ(move->GetMotionPathType(), 2);
  // The path is not only straight but evenly divided: a quarter of the parameter gives a quarter
  // of the chord, (100, 50). Control points placed elsewhere on the line would keep it straight
  // and still fail here.
  for (double t : {0.0, 0.25, 0.5, 1.0}) EXPECT_EQ(move->PointOnPath(t), CDoublePoint(400 * t, 200 * t)) << t;
  move->SetControlPoint(0, {0, 300});
  EXPECT_GT(move->PointOnPath(0.5).y, 100) << "a moved control point bends the path";
}

TEST(MotionPath, SymmetricalKeyframeEvensTheControlVectors) {
  Stage stage;
  auto* first = stage.Add(kCommandMoveEffect, 0);
  // The first effect lasts 10 frames from frame 0, so the second starts right where it ends and
  // the two share a keyframe.
  auto* second = stage.Add(kCommandMoveEffect, 10);
  first->SetPathControlCount(2);
  first->SetControlPoint(1, {-30, 0});
  second->SetPathControlCount(2);
  second->SetControlPoint(0, {0, 10});
  // The last control vector of the first effect and the first one of the second meet at this
  // keyframe. Their lengths are 30 and 10, and both become the mean, 20. The call on the first
  // effect thus changes its neighbour too.
  first->SetMotionPathTypeAtKeyframe(2);
  EXPECT_NEAR(first->GetControlPoint(1).Length(), 20, 1e-9);
  EXPECT_NEAR(second->GetControlPoint(0).Length(), 20, 1e-9);
  EXPECT_EQ(first->GetControlPoint(1), -second->GetControlPoint(0)) << "opposite and collinear";
  second->SetMotionPathTypeAtKeyframe(1);
  EXPECT_EQ(second->GetMotionPathTypeAtKeyframe(), 0) << "the last keyframe joins nothing";
}

TEST(MotionPath, ConstantSpeedAlongACurve) {
  // At parameter 0.5 a quadratic curve weighs its points by 1/4, 1/2 and 1/4, which gives (250,
  // 750) here.
  const std::vector<CDoublePoint> curve{{0, 0}, {0, 1000}, {1000, 1000}};
  CDoublePoint tangent;
  double parameter = 0;
  const CDoublePoint half = EvaluatePath(curve, 0.5, true, 1.0, tangent, parameter);
  // The quadratic is symmetric: half its length lies at parameter 0.5.
  EXPECT_NEAR(parameter, 0.5, 1e-3);
  EXPECT_NEAR(half.x, 250, 1.0);
  EXPECT_NEAR(half.y, 750, 1.0);
  EXPECT_EQ(EvaluatePath(curve, 1.0, true, 1.0, tangent, parameter), CDoublePoint(1000, 1000));
  EXPECT_GT(tangent.x, 0);
  // The curve runs at 2000 units per unit of parameter at its start and about 1414 in the middle.
  // A quarter of the length is therefore covered before the parameter reaches 0.25.
  const CDoublePoint quarter = EvaluatePath(curve, 0.25, true, 1.0, tangent, parameter);
  EXPECT_LT(parameter, 0.25) << "the ends of this curve are slower in its parameter";
  (void)quarter;
}

TEST(MotionPath, AutomaticPathOfASingleMoveIsStraightAndEven) {
  Stage stage;
  auto* move = stage.Add(kCommandMoveEffect);
  move->SetDuration(4);
  move->EndKey().positionMode = ModeSetBoth;
  move->EndKey().x = 40;
  move->EndKey().y = 20;
  // The move of 40 by 20 pixels is 800 by 400 twips, so each of the four steps adds 200 and 100.
  for (int step = 0; step < 4; ++step) {
    const CDoublePoint at = TranslationAt(*stage.box, *move, step);
    EXPECT_NEAR(at.x, 200.0 * (step + 1), 1e-6) << step;
    EXPECT_NEAR(at.y, 100.0 * (step + 1), 1e-6) << step;
  }
}

// An automatic path takes its neighbours from the effect list, not from
// what was evaluated last: a movie just loaded (nothing evaluated yet) and
// one whose effects played in order move the object along the same path.
TEST(MotionPath, AutomaticPathNeighboursComeFromTheList) {
  struct Key {
    int start;
    double x, y;
  };
  // The moves follow one another without a gap, each lasting four frames, and turn a corner at
  // (40, 0) and at (40, 40). On a straight line the neighbours would make no difference to the
  // path.
  const Key keys[] = {{0, 40, 0}, {4, 40, 40}, {8, 0, 40}};
  auto build = [&](Stage& stage) {
    std::vector<CEffectBase*> effects;
    for (const Key& k : keys) {
      auto* e = stage.Add(kCommandMoveEffect, k.start);
      e->SetDuration(4);
      e->EndKey().positionMode = ModeSetBoth;
      e->EndKey().x = k.x;
      e->EndKey().y = k.y;
      effects.push_back(e);
    }
    // Smooth keyframes: each path bends towards its neighbours.
    effects[0]->SetMotionPathTypeAtKeyframe(1);
    effects[1]->SetMotionPathTypeAtKeyframe(1);
    return effects;
  };
  Stage fresh, played;
  const std::vector<CEffectBase*> f = build(fresh);
  const std::vector<CEffectBase*> p = build(played);
  // Only the played stage has its first effect evaluated, which is the one difference between the
  // two stages.
  for (int step = 0; step < 4; ++step) TranslationAt(*played.box, *p[0], step);
  // The first effect is left out of the comparison, since it is the later ones that could pick up
  // something from an effect evaluated before them.
  for (size_t i : {size_t(1), size_t(2)}) {
    for (int step = 0; step < 4; ++step) {
      SCOPED_TRACE(testing::Message() << "effect " << i << " step " << step);
      const CDoublePoint a = TranslationAt(*fresh.box, *f[i], step);
      const CDoublePoint b = TranslationAt(*played.box, *p[i], step);
      EXPECT_NEAR(a.x, b.x, 1e-6);
      EXPECT_NEAR(a.y, b.y, 1e-6);
    }
  }
}

TEST(MotionPath, OrientToPathTurnsWithTheTangent) {
  Stage stage;
  auto* move = stage.Add(kCommandMoveEffect);
  move->SetDuration(10);
  move->SetPathStartPoint({0, 0});
  move->SetPathControlCount(1);
  // The end at 50 pixels is (1000, 1000) in twips and the control point lies straight above it.
  // The path leaves along x and arrives along y, which makes the angle at the last step 90
  // degrees.
  move->SetControlPoint(0, {1000, 0});
  move->EndKey().positionMode = ModeSetBoth;
  move->EndKey().x = 50;
  move->EndKey().y = 50;
  move->SetOrientToPath(true);
  move->SetOverrideAngle(true);
  CMatrix3 m;
  move->GetMatrixAtOffset(*stage.box, 9, m, nullptr);
  // The path ends heading straight down: a quarter turn from its start.
  EXPECT_NEAR(m.GetRotation().x, 90, 1e-6);
}

// ---------------------------------------------------------------------------
// Colour, blend mode and filters

TEST(Fade, AlphaRampsOverTheDuration) {
  for (const bool out : {false, true}) {
    Stage stage;
    auto* fade = stage.Add<CEffectFade>(out ? 35010 : 35008);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetDuration(), 10);
    EXPECT_EQ(fade->GetName(), CString(out ? u"Fade Out" : u"Fade In"));
    EXPECT_EQ(fade->GetTypeName(), CString(u"Fade"));
    // The key states are prepared before any step is read. False says that no visible effect comes
    // before, so the ramp runs over the full range and does not start from the box's own alpha.
    fade->PrepareKeyStates(nullptr, false);
    for (int step = 0; step < 10; ++step) {
      CColorTransform cx;
      fade->GetColorTransformAtOffset(*stage.box, step, cx);
      const double f = (step + 1) / 10.0;
      // Multipliers have 256 as their full value and are rounded to the nearest whole number.
      // Fading in, step 0 gives 25.6, so 26, and step 9 the full 256; fading out, step 0 gives
      // 230.4, so 230, and step 9 gives 0.
      const LONG expected = LONG(std::floor(256.0 * (out ? 1 - f : f) + 0.5));
      EXPECT_EQ(cx.GetMult(CColorTransform::kAlpha), expected) << (out ? "out " : "in ") << step;
      EXPECT_EQ(cx.GetMult(CColorTransform::kRed), 256) << "colour is untouched";
    }
    EXPECT_EQ(fade->KeepsTargetVisible(), !out);
    EXPECT_EQ(fade->IsVisibleAtEnd(), !out);
  }
}

TEST(Fade, ContinuesFromTheObjectsOwnAlphaAfterAVisibleEffect) {
  Stage stage;
  CColorTransform half;
  // A multiplier of 128 out of 256 is the 50 percent expected in the start key below.
  half.SetMult(CColorTransform::kAlpha, 128);
  stage.box->SetColorTransform(half);
  stage.box->ResetCachedColorTransforms();
  auto* fade = stage.Add<CEffectFade>(35010);
  fade->PrepareKeyStates(nullptr, true);
  EXPECT_DOUBLE_EQ(fade->StartKey().alpha, 50.0);
}

TEST(ColorKeys, ModesCombineWithTheCarriedTransform) {
  // Alpha comes first in the constructor, so red has a multiplier of 200 and an offset of 10.
  CColorTransform base(256, 200, 256, 256, 0, 10, 0, 0);
  EffectKey key;
  key.colorMode = ModeAddX;
  key.redPercent = 25;
  key.redOffset = 5;
  key.alphaMode = ModeSetX;
  key.alpha = 50;
  // A percentage of 25 is 64 of 256. Adding gives red 200 + 64 = 264, which is not cut back to
  // 256, and the offsets add up to 15. Alpha has a mode of its own and is set to 128 whatever the
  // colour mode says.
  const CColorTransform added = CEffectBase::ResolveColorTransform(key, base);
  EXPECT_EQ(added.GetMult(CColorTransform::kRed), 264);
  EXPECT_EQ(added.GetAdd(CColorTransform::kRed), 15);
  EXPECT_EQ(added.GetMult(CColorTransform::kAlpha), 128);
  key.colorMode = ModeSetX;
  key.greenPercent = 100;
  key.bluePercent = 100;
  // In set mode the carried values drop out: red is 64 and its offset 5, with nothing left of the
  // 200 and the 10.
  const CColorTransform set = CEffectBase::ResolveColorTransform(key, base);
  EXPECT_EQ(set.GetMult(CColorTransform::kRed), 64);
  EXPECT_EQ(set.GetMult(CColorTransform::kGreen), 256);
  EXPECT_EQ(set.GetAdd(CColorTransform::kRed), 5);
}

TEST(BlendMode, StartOnEveryStepButTheLast) {
  Stage stage;
  auto* move = stage.Add(kCommandMoveEffect);
  move->SetDuration(3);
  EXPECT_EQ(move->GetBlendModeAtOffset(0, 4), 4) << "no blend keys: the carried mode";
  // Only the end key gets a blend mode, so the steps before the last keep showing the carried mode
  // 4. A blend mode is not interpolated; it switches on the last step, here step 2 of 3.
  move->EndKey().blendMode = 8;
  EXPECT_EQ(move->GetBlendModeAtOffset(0, 4), 4);
  EXPECT_EQ(move->GetBlendModeAtOffset(1, 4), 4);
  EXPECT_EQ(move->GetBlendModeAtOffset(2, 4), 8);
  EXPECT_EQ(move->GetEndBlendMode(4), 8);
  EXPECT_TRUE(move->UsesBlendModesOrFilters());
}

// ---------------------------------------------------------------------------
// Timing, place and remove

TEST(Timing, SpanAndDescription) {
  Stage stage;
  auto* move = stage.Add(kCommandMoveEffect, 5);
  EXPECT_EQ(move->GetDuration(), 10);
  EXPECT_EQ(move->GetLastFrame(), 14);
  // The last frame is the last one covered, 5 + 10 - 1, and the end frame is the first one after
  // it. The description counts frames from 1, so frames 5 to 14 read as 6 to 15.
  EXPECT_EQ(move->GetEndFrame(), 15);
  EXPECT_EQ(move->GetDescriptionText(), CString(u"Move; Duration: 10 from 6 to 15"));
  move->SetDuration(0);
  EXPECT_EQ(move->GetDuration(), 1) << "a duration of 0 or less becomes 1";
  EXPECT_EQ(move->GetDescriptionText(), CString(u"Move; Frame: 6"));
  // The raw setter skips the clamp that SetDuration applies. The last frame becomes 5 + 0 - 1 = 4,
  // one before the start.
  move->SetDurationRaw(0);
  EXPECT_LT(move->GetLastFrame(), move->GetStartFrame()) << "a raw zero duration covers no frame";
  move->SetStartFrame(-3);
  EXPECT_EQ(move->GetStartFrame(), -3) << "not clamped";
}

TEST(Timing, ShorteningASelectedEffectTakesTheSceneFrameAlong) {
  // The effect covers frames 5 to 14 at first and 5 to 8 once shortened. A scene standing at 12 is
  // left beyond the end and moves to 8; one standing at 3 was never inside the effect and stays.
  for (const int standing : {12, 3}) {
    Stage stage;
    auto* move = stage.Add(kCommandMoveEffect, 5);
    // The effect has to be the selected one for the scene's frame to follow its change of length.
    stage.box->SelectEffectAt(stage.box->GetEffectList().FindChild(move));
    stage.scene->SetCurrentFrame(standing, false);
    ASSERT_EQ(stage.scene->GetCurrentFrame(), standing);
    move->SetDuration(4);
    EXPECT_EQ(stage.scene->GetCurrentFrame(), standing == 12 ? 8 : 3) << standing;
  }
}

struct KindCase {
  int command;
  bool remove, place, instantaneous, visibleAtEnd, hidesTarget;
  // INT_MIN marks an effect that has no last active frame. It is compared as it stands, and the
  // start frame is added only to the other values.
  int lastActive;  // INT_MIN, or frames after the start
};

class KindTest : public testing::TestWithParam<KindCase> {};

TEST_P(KindTest, ReportsItsKind) {
  const KindCase& c = GetParam();
  Stage stage;
  CEffectBase* e = stage.Add(c.command, 7);
  ASSERT_NE(e, nullptr);
  // Instantaneous effects do not take this duration and stay at one frame, as the expectation on
  // the duration below shows.
  e->SetDuration(5);
  EXPECT_EQ(e->IsRemoveEffect(), c.remove);
  EXPECT_EQ(e->IsPlaceEffect(), c.place);
  EXPECT_EQ(e->IsInstantaneous(), c.instantaneous);
  EXPECT_EQ(e->IsVisibleAtEnd(), c.visibleAtEnd);
  EXPECT_EQ(e->HidesTarget(), c.hidesTarget);
  EXPECT_EQ(e->GetDuration(), c.instantaneous ? 1 : 5);
  EXPECT_EQ(e->GetLastActiveFrame(), c.lastActive == INT_MIN ? INT_MIN : 7 + c.lastActive);
}

// A move of five frames starting at 7 is active up to frame 7 + 4 = 11, while a place effect stays
// active in its single frame, 7. Effects that leave the object invisible at their end have no last
// active frame, even when they last five frames, as with 35033.
INSTANTIATE_TEST_SUITE_P(Types, KindTest,
                         testing::Values(KindCase{kCommandRemoveEffect, true, false, true, false, true, INT_MIN},
                                         KindCase{kCommandPlaceEffect, false, true, true, true, false, 0},
                                         KindCase{kCommandMoveEffect, false, false, false, true, false, 4},
                                         KindCase{35033, false, false, false, false, false, INT_MIN},
                                         KindCase{35025, false, false, false, true, false, 4}));

TEST(Factory, InstalledForTheModel) {
  InstallEffectFactory();
  Stage stage;
  CEffectList& list = stage.box->GetEffectList();
  // The effects are made for the list but not added to it, so the test owns them and has to delete
  // them.
  std::unique_ptr<CEffectObj> show(CreateEffectForCommand(kCommandPlaceEffect, &list));
  std::unique_ptr<CEffectObj> hide(CreateEffectForCommand(kCommandRemoveEffect, &list));
  std::unique_ptr<CEffectObj> move(CreateEffectForCommand(kCommandMoveEffect, &list));
  EXPECT_NE(dynamic_cast<CEffectShow*>(show.get()), nullptr);
  EXPECT_NE(dynamic_cast<CEffectHide*>(hide.get()), nullptr);
  EXPECT_NE(dynamic_cast<CEffectTransform*>(move.get()), nullptr);
  EXPECT_EQ(CreateEffectForCommand(35042, &list), nullptr) << "the effects tree's placeholder makes nothing";
  std::unique_ptr<CEffectObj> slide(CreateEffectForCommand(35032, &list));
  auto* s = dynamic_cast<CEffectSlide*>(slide.get());
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsOut());
  EXPECT_EQ(s->GetDirection(), CEffectSlide::kBottomRight);
  EXPECT_EQ(s->GetSummaryText(), CString(u"Slide Out To Bottom Right"));
}

// Every command of the add-effect menus is enabled exactly when adding it
// makes an effect: the ids the engine has no effect for (Browse, the tree's
// placeholder, presets not listed) stay disabled.
TEST(Factory, AddEffectCommandsEnabledOnlyWhenMade) {
  InstallEffectFactory();
  std::vector<int> ids;
  for (int id = 35001; id <= 35048; ++id) ids.push_back(id);
  for (int id : {38000, 38001, 39999}) ids.push_back(id);
  int enabled = 0;
  for (int id : ids) {
    SCOPED_TRACE(id);
    // Each id gets a stage of its own, so the list is empty when the command is asked for and
    // holds exactly one effect after a successful add.
    Stage stage;
    const bool offered = stage.box->IsAddEffectCommandEnabled(id);
    const bool made = stage.box->AddEffectByCommand(id, true);
    // "Browse..." is offered and makes what the user picks: nothing here,
    // where no file is picked.
    if (id == kBrowseEffectCommand) {
      EXPECT_TRUE(offered);
      EXPECT_FALSE(made);
      continue;
    }
    EXPECT_EQ(offered, made);
    if (offered) {
      ++enabled;
      EXPECT_EQ(stage.box->GetEffectList().GetChildren().GetCount(), 1);
    }
  }
  // Without this the loop would also pass if every command were disabled, since offered and made
  // would then agree on false.
  EXPECT_GT(enabled, 0);
}

// ---------------------------------------------------------------------------
// Slide

TEST(Slide, OffStagePointClearsTheStageByAPixel) {
  const CDoubleRect stage(0, 0, 11000, 8000);
  // The bounds are relative to the object's reference point. To clear the left edge by 20 twips
  // the right bound of 50 must lie at -20, so x is -70. At the bottom right x is 11000 + 50 + 20
  // and y is 8000 + 40 + 20. An axis the direction does not use keeps the reference point's value.
  const CDoubleRect bounds(-50, -40, 50, 40);
  const CDoublePoint ref(2000, 3000);
  EXPECT_EQ(CEffectSlide::OffStagePoint(CEffectSlide::kLeft, ref, bounds, stage), CDoublePoint(-70, 3000));
  EXPECT_EQ(CEffectSlide::OffStagePoint(CEffectSlide::kBottomRight, ref, bounds, stage),
            CDoublePoint(11070, 8060));
  EXPECT_EQ(CEffectSlide::OffStagePoint(CEffectSlide::kTop, ref, bounds, stage), CDoublePoint(2000, -60));
}

TEST(Slide, InFromLeftEndsWhereTheObjectIs) {
  Stage stage({2000, 1000});
  auto* slide = stage.Add<CEffectSlide>(35025);
  ASSERT_NE(slide, nullptr);
  // The slide's keys are computed here from the box's position and bounds and the stage size, so
  // the keys cannot be checked earlier.
  slide->PrepareKeyStates(nullptr, false);
  // The box starts one pixel beyond the stage's left edge.
  const CDoubleRect bounds = stage.box->GetBoundsRect(nullptr, false, false, -2);
  EXPECT_DOUBLE_EQ(slide->StartKey().x, (-bounds.right - 20) / 20);
  // The keys are in pixels: the box at 2000, 1000 twips stands at 100, 50. Only x changes along a
  // slide from the left.
  EXPECT_DOUBLE_EQ(slide->EndKey().x, 100);
  EXPECT_DOUBLE_EQ(slide->StartKey().y, 50);
  EXPECT_NEAR(TranslationAt(*stage.box, *slide, 9).x, 2000, 1e-6);
}

// ---------------------------------------------------------------------------
// Morph

TEST(Morph, AGraphicMorphsToItsOwnCopyOfTheShape) {
  Stage stage;
  // DYNAMIC_DOWNCAST gives null when the object is not of the class, so the check below confirms
  // that the box is a graphic, as a morph requires.
  auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, stage.box);
  ASSERT_NE(graphic, nullptr);
  CEffectBase* move = stage.Add(kCommandMoveEffect);
  move->SetDuration(4);
  EXPECT_EQ(AsShapeMorphEffect(move), move) << "every effect answers the graphic's morph questions";
  EXPECT_FALSE(graphic->HasShapeMorph());
  move->SetHasMorph(true);
  ASSERT_TRUE(move->HasMorph());
  // This is a borrowed pointer; the effect holds the shape. After the morph is switched off below
  // it is not used again.
  CShapeCore* target = move->GetMorphTargetShape().GetPointer();
  ASSERT_NE(target, nullptr);
  EXPECT_NE(target, graphic->GetOwnCore()) << "a copy, not the graphic's shape";
  EXPECT_EQ(target->GetOwnerGraphic(), graphic);
  EXPECT_TRUE(graphic->HasShapeMorph());
  // The morph channel's easing is what the graphic eases its shapes by.
  move->Easing(kEaseMorph) = {2.5, true, false};
  EXPECT_EQ(move->GetMorphEasing(), 2.5);
  EXPECT_TRUE(move->IsMorphEaseIn());
  EXPECT_FALSE(move->IsMorphEaseOut());
  // A copy of the effect morphs to a shape of its own.
  CEffectTransform copy;
  copy.CopyFrom(*move);
  ASSERT_TRUE(copy.HasMorph());
  // If both effects held the same shape, editing the morph target of one would change the other.
  EXPECT_NE(copy.GetMorphTargetShape().GetPointer(), target);
  // Stored and read back, the morph shape comes with the effect.
  std::unique_ptr<CEffectBase> back;
  {
    const std::vector<BYTE> bytes = StoreWith([&](CArchive& ar) { ar.WriteObject(move); });
    CObject* read = nullptr;
    // The archive stores the class along with the object, so reading it through the base class
    // still builds the effect's own class.
    LoadWith(bytes, [&](CArchive& ar) { read = ar.ReadObject(RUNTIME_CLASS(CEffectObj)); });
    back.reset(dynamic_cast<CEffectBase*>(read));
  }
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->HasMorph());
  move->SetHasMorph(false);
  EXPECT_FALSE(move->HasMorph());
  // The graphic keeps in step with its effects: once the only morphing effect is switched off, it
  // has no morph either.
  EXPECT_FALSE(graphic->HasShapeMorph());
}

TEST(Morph, OnlyAGraphicTargetMorphs) {
  Stage stage;
  // The target here is a scene object and not a graphic, so there is no shape to copy and the
  // request for a morph is ignored without an error.
  auto* clip = new CSceneObj(stage.scene);
  stage.scene->AddChildTail(clip);
  auto* move = dynamic_cast<CEffectBase*>(MakeEffectForCommand(kCommandMoveEffect, &clip->GetEffectList()));
  ASSERT_NE(move, nullptr);
  clip->AddEffect(move);
  move->SetHasMorph(true);
  EXPECT_FALSE(move->HasMorph());
  // Nor does an effect without a target.
  CEffectTransform alone;
  alone.SetHasMorph(true);
  EXPECT_FALSE(alone.HasMorph());
}

// ---------------------------------------------------------------------------
// Stored records

template <class T>
std::unique_ptr<T> RoundTrip(const CEffectObj& e, std::vector<BYTE>* bytesOut = nullptr) {
  // WriteObject records the class with the data, which lets the read below create the right type
  // by itself. The result is null if that type is not a T, so callers check it before use.
  const std::vector<BYTE> bytes = StoreWith([&](CArchive& ar) { ar.WriteObject(&e); });
  if (bytesOut) *bytesOut = bytes;
  CObject* read = nullptr;
  LoadWith(bytes, [&](CArchive& ar) { read = ar.ReadObject(RUNTIME_CLASS(CEffectObj)); });
  return std::unique_ptr<T>(dynamic_cast<T*>(read));
}

// The bytes from the effect part's schema byte 27 (with start frame 12).
std::vector<BYTE> EffectPart(const std::vector<BYTE>& bytes) {
  const BYTE head[] = {27, 12, 0, 0, 0};
  // The search returns the end when the pattern is missing, which makes the result empty. Two
  // empty parts would compare as equal, so a caller should also check that the part is not empty.
  auto it = std::search(bytes.begin(), bytes.end(), std::begin(head), std::end(head));
  return std::vector<BYTE>(it, bytes.end());
}

TEST(StoredRecord, EveryTypeComesBackWithItsSettings) {
  ScopedServices<> services;
  const int commands[] = {kCommandPlaceEffect, kCommandRemoveEffect, kCommandMoveEffect, 35008, 35010, 35027, 35036};
  for (int command : commands) {
    // The effects are made without a list and so have no target: the settings have to survive
    // storing without a box or a scene.
    std::unique_ptr<CEffectObj> made(MakeEffectForCommand(command, nullptr));
    auto* e = dynamic_cast<CEffectBase*>(made.get());
    ASSERT_NE(e, nullptr) << command;
    // EffectPart looks for this start frame behind the schema byte, so the 12 here and the 12 in
    // its pattern must stay the same.
    e->SetStartFrame(12);
    e->SetDuration(7);
    e->SetContinueFromPrevious(false);
    e->SetStartPosition({101, -40}, false);
    e->EndKey().scaleMode = ModeSetBoth;
    e->EndKey().xScale = 150;
    e->EndKey().yScale = 75;
    e->EndKey().blendMode = 3;
    // The two easing channels get different strengths and flags, so channels swapped while storing
    // or loading would be noticed.
    e->Easing(kEaseMorph) = {1.5, true, false};
    e->Easing(kEaseAlpha) = {-2, false, true};
    e->SetPathControlCount(2);
    e->SetControlPoint(0, {3, 4});
    e->SetControlPoint(1, {-5, 6});
    e->SetOrientToPath(true);
    e->SetName(CString(u"mine"));
    std::vector<BYTE> bytes;
    std::unique_ptr<CEffectBase> back = RoundTrip<CEffectBase>(*e, &bytes);
    ASSERT_NE(back, nullptr) << command;
    EXPECT_EQ(back->GetRuntimeClass(), e->GetRuntimeClass());
    EXPECT_EQ(back->GetStartFrame(), 12);
    // The duration is compared with the effect's own and not with 7, because the place and remove
    // effects stay at one frame.
    EXPECT_EQ(back->GetDuration(), e->GetDuration());
    EXPECT_EQ(back->GetName(), CString(u"mine"));
    EXPECT_EQ(back->GetStartPosition(), e->GetStartPosition());
    EXPECT_EQ(back->EndKey().xScale, 150);
    EXPECT_EQ(back->EndKey().blendMode, 3);
    EXPECT_EQ(back->Easing(kEaseMorph).acceleration, 1.5);
    EXPECT_TRUE(back->Easing(kEaseMorph).easeAtStart);
    EXPECT_TRUE(back->Easing(kEaseAlpha).easeAtEnd);
    // No path type was set; having two control points is what makes it 2.
    EXPECT_EQ(back->GetMotionPathType(), 2);
    EXPECT_EQ(back->GetControlPoint(1), CDoublePoint(-5, 6));
    EXPECT_TRUE(back->IsOrientToPath());
    EXPECT_EQ(back->GetSummaryText(), e->GetSummaryText());
    // Stored again, the effect's part (from its schema byte and start frame
    // on; the movie-object part before it is the model's) is the same.
    const std::vector<BYTE> again = StoreWith([&](CArchive& ar) { ar.WriteObject(back.get()); });
    EXPECT_EQ(EffectPart(again), EffectPart(bytes)) << command;
    EXPECT_FALSE(EffectPart(bytes).empty());
  }
}

TEST(StoredRecord, PositionsKeepWholeTwips) {
  ScopedServices<> services;
  CEffectTransform move;
  // Positions are passed in twips and kept in pixels, so 101 becomes 5.05. That has no exact
  // binary form, yet it must come back as exactly 101 after storing.
  move.SetEndPosition({101, 33}, false);
  EXPECT_DOUBLE_EQ(move.EndKey().x, 5.05);
  auto back = RoundTrip<CEffectTransform>(move);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetEndPosition(), CDoublePoint(101, 33));
}

TEST(StoredRecord, AFreshEffectStoresItsAbsentBlocks) {
  ScopedServices<> services;
  CEffectTransform move;
  EXPECT_TRUE(move.IsContinueFromPrevious());
  EXPECT_EQ(move.GetMotionPathType(), -1);
  EXPECT_EQ(move.GetMotionPathTypeAtKeyframe(), 1);
  std::vector<BYTE> bytes;
  auto back = RoundTrip<CEffectTransform>(move, &bytes);
  ASSERT_NE(back, nullptr);
  // A start key and an easing block that were never set are still absent after loading, so loading
  // does not fill them with defaults.
  EXPECT_FALSE(back->HasStartKey());
  EXPECT_FALSE(back->HasEasing());
  EXPECT_EQ(back->GetMotionPathType(), -1) << "stored as 0xFF, loaded sign-extended";
}

TEST(StoredRecord, RemoveAlwaysLastsOneFrame) {
  ScopedServices<> services;
  CEffectHide hide;
  // The raw setter puts in a duration that a remove effect must not have. Loading brings it back
  // to 1, and after that the ordinary setter cannot raise it either.
  hide.SetDurationRaw(5);
  auto back = RoundTrip<CEffectHide>(hide);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetDuration(), 1);
  back->SetDuration(9);
  EXPECT_EQ(back->GetDuration(), 1);
}

TEST(StoredRecord, FadeInAndOutClassesForceTheirDirection) {
  ScopedServices<> services;
  CEffectFadeIn in;
  // The flag is set against the class on purpose. After loading the class decides the direction,
  // not the flag, while the object keeps its derived class although it is read as a plain fade.
  in.SetFadeOut(true);
  auto back = RoundTrip<CEffectFade>(in);
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->IsFadeOut());
  EXPECT_EQ(back->GetRuntimeClass(), RUNTIME_CLASS(CEffectFadeIn));
}

// An effect whose record holds a custom parameter and a script scope with
// expressions, laid out by hand: after the easing block the custom table
// (count; name, prompt, three integers, value per row), then the scope's
// stored form (count; name and text per expression). It loads, and stores
// the same bytes again.
TEST(StoredRecord, ScriptScopeAndCustomTableReadBackAsStored) {
  ScopedServices<> services;
  CEffectTransform move;
  const std::vector<BYTE> plain = StoreWith([&](CArchive& ar) { ar.WriteObject(&move); });
  // Easing absent, no custom rows, an empty scope, customEditing 0, then
  // the motion path type -1.
  const BYTE emptyTail[] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  // The tail is one byte for the easing, then four-byte numbers: the custom count at offset 1, the
  // scope's count at 5, customEditing at 9 and the path type at 13. The cuts made below rely on
  // these offsets.
  auto at = std::search(plain.begin(), plain.end(), std::begin(emptyTail), std::end(emptyTail));
  ASSERT_NE(at, plain.end());
  kovrin::test::ArchiveBytes tables;
  tables.U32(2);
  tables.Str(u"speed").Str(u"Speed").I32(2).I32(0).I32(10).Str(u"5");
  // A row with an empty name and value must be kept as well, since the record has to come out byte
  // for byte the same.
  tables.Str(u"").Str(u"Only a prompt").I32(-1).I32(-1).I32(-1).Str(u"");
  tables.U32(2).Str(u"_cdelay").Str(u"speed * 2").Str(u"_eduration").Str(u"speed + 1");
  std::vector<BYTE> fixture(plain.begin(), at + 1);
  fixture.insert(fixture.end(), tables.Get().begin(), tables.Get().end());
  // The easing byte is kept and both zero counts, offsets 1 to 8, give way to the tables. The rest
  // goes on from customEditing.
  fixture.insert(fixture.end(), at + 9, plain.end());

  CObject* read = nullptr;
  LoadWith(fixture, [&](CArchive& ar) { read = ar.ReadObject(RUNTIME_CLASS(CEffectObj)); });
  std::unique_ptr<CEffectTransform> back(dynamic_cast<CEffectTransform*>(read));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Expressions(), (std::map<CString, CString>{{CString(u"_cdelay"), CString(u"speed * 2")},
                                                             {CString(u"_eduration"), CString(u"speed + 1")}}));
  const std::vector<BYTE> again = StoreWith([&](CArchive& ar) { ar.WriteObject(back.get()); });
  // From the effect's schema byte 27, start frame 0 and duration 10 on (the
  // movie-object part before it is the model's).
  const BYTE head[] = {27, 0, 0, 0, 0, 10, 0, 0, 0};
  auto part = [&](const std::vector<BYTE>& bytes) {
    return std::vector<BYTE>(std::search(bytes.begin(), bytes.end(), std::begin(head), std::end(head)), bytes.end());
  };
  // If the pattern were not found both parts would be empty and the comparison below would pass.
  // Being larger than the tables proves that the part was found with the tables in it.
  EXPECT_GT(part(fixture).size(), tables.Size());
  EXPECT_TRUE(part(again) == part(fixture));

  // A count of expressions beyond the data is a damaged record.
  std::vector<BYTE> damaged(plain.begin(), at + 5);
  // Read with the low byte first this is 0x7FFFFFFF, over two thousand million expressions. The
  // custom count before it stays 0, so the scope's count is the only thing wrong with the record.
  for (BYTE b : {0xFF, 0xFF, 0xFF, 0x7F}) damaged.push_back(b);
  damaged.insert(damaged.end(), at + 9, plain.end());
  // The delete matters only if the load does not throw: it frees the object while the test reports
  // the failure.
  EXPECT_ANY_THROW(LoadWith(damaged, [&](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CEffectObj)); }));
}

TEST(StoredRecord, ANewerSchemaIsRefused) {
  ScopedServices<> services;
  CEffectTransform move;
  std::vector<BYTE> bytes = StoreWith([&](CArchive& ar) { ar.WriteObject(&move); });
  // The effect's schema byte follows the movie-object part; find the stored
  // 27 followed by start frame 0 and duration 10.
  const BYTE pattern[] = {27, 0, 0, 0, 0, 10, 0, 0, 0};
  auto it = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
  // The byte is written through this iterator next, so the test must stop here if the pattern was
  // not found.
  ASSERT_NE(it, bytes.end());
  *it = 28;
  // One above the schema number that is written now is enough for the load to throw, even though
  // the rest of the record is unchanged.
  EXPECT_ANY_THROW(LoadWith(bytes, [&](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CEffectObj)); }));
}

}  // namespace
