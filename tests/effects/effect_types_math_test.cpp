// The arithmetic of the effect types: Snake's wave shapes and channels,
// Alternate's weights, the camera's projection, Typewriter's length, Repeat
// Frames' range, Blur's stack alpha, Zoom's keys.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/types/effect_alternate.h"
#include "effects/types/effect_blur.h"
#include "effects/types/effect_repeat_frames.h"
#include "effects/types/effect_snake.h"
#include "effects/types/effect_transform.h"
#include "effects/types/effect_typewriter.h"
#include "effects/types/effect_3d_spin.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/services.h"
#include "text/glyph_cache.h"
#include "text/text_obj.h"

namespace effect_types_math {
namespace {

TEST(SnakeWaves, ShapesAtTheirAngles) {
  const struct {
    int wave;
    double angle, expected;
  } cases[] = {
      {CEffectSnake::kFixed, 45, 0},          {CEffectSnake::kSine, 90, 1},         {CEffectSnake::kSine, 180, 0},
      {CEffectSnake::kTriangle, 45, 0.5},     {CEffectSnake::kTriangle, 180, 0},    {CEffectSnake::kTriangle, 315, -0.5},
      {CEffectSnake::kSquare, 100, 1},        {CEffectSnake::kSquare, 200, -1},     {CEffectSnake::kSawUp, 270, 0.5},
      {CEffectSnake::kSawDown, 270, -0.5},    {CEffectSnake::kSquareTriangle, 60, 1},
      {CEffectSnake::kBounce, 180, 1},        {CEffectSnake::kBounce, 0, -1},       {CEffectSnake::kGravity, 180, -1},
      {CEffectSnake::kGravity, 360, -7},      {CEffectSnake::kSine, -90, -1},       {12, 90, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(CEffectSnake::WaveShape(c.wave, c.angle, 20), c.expected, 1e-12) << c.wave << " at " << c.angle;
  // Pulse: on for the angle one frame advances plus a degree.
  EXPECT_EQ(CEffectSnake::WaveShape(CEffectSnake::kPulse, 18, 20), 1);
  EXPECT_EQ(CEffectSnake::WaveShape(CEffectSnake::kPulse, 20, 20), -1);
  EXPECT_EQ(CEffectSnake::WaveAt(CEffectSnake::kSine, 5, 0, 0), 0) << "no wavelength";
}

TEST(SnakeWaves, ChannelsBetweenTheirKeys) {
  // Fixed holds the middle (or the mean of start and end).
  EXPECT_EQ(CEffectSnake::EvaluateChannel(0, 3, 20, 0, 20, 10, 99, 30, false, 0, 1, false, false), 20);
  EXPECT_EQ(CEffectSnake::EvaluateChannel(0, 3, 20, 0, 20, 10, 99, 30, true, 0, 1, false, false), 99);
  // No wavelength: w is 1/2, the mean or exactly the middle.
  EXPECT_EQ(CEffectSnake::EvaluateChannel(1, 3, 20, 0, 0, 10, 99, 30, false, 0, 1, false, false), 20);
  EXPECT_EQ(CEffectSnake::EvaluateChannel(1, 3, 20, 0, 0, 10, 99, 30, true, 0, 1, false, false), 99);
  // Square: exactly a key.
  const double sq = CEffectSnake::EvaluateChannel(3, 0, 20, 0, 20, 10, 0, 30, false, 0, 1, false, false);
  EXPECT_TRUE(sq == 10 || sq == 30);
  // A decay of 50 % toward the start key halves the distance from it every
  // half span.
  const double near = CEffectSnake::EvaluateChannel(3, 0, 20, 0, 20, 0, 0, 100, false, 50, 0, true, false);
  const double later = CEffectSnake::EvaluateChannel(3, 8, 20, 0, 20, 0, 0, 100, false, 50, 0, true, false);
  EXPECT_NEAR(near, 100, 1e-9) << "the square's upper half, undecayed";
  EXPECT_NEAR(later, 100 * std::pow(0.5, 0.8), 1e-9) << "8 frames of a 10-frame half-life";
}

TEST(AlternateWeights, AlternateLetterByLetter) {
  CEffectAlternate e;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(e.WaveAt(i), i % 2 ? 1 : -1) << i;
  e.m_period = 4;
  EXPECT_EQ(e.WaveAt(1), 0) << "a quarter wave is exactly 0";
  EXPECT_EQ(CEffectAlternate::Weight(1, -0.5), -0.5);
  EXPECT_EQ(CEffectAlternate::Weight(2, -0.5), 0.5);
  EXPECT_EQ(CEffectAlternate::Weight(0, -0.5), 1);
  EXPECT_EQ(CEffectAlternate::Weight(7, -0.5), 1);
}

TEST(Camera, ProjectionOfTheDefaults) {
  CEffect3dSpin spin;
  spin.ComputeCamera(0, 0, 20);
  // Parallel: a point keeps its place whatever its depth.
  spin.SetPerspective(false);
  CDoublePoint p = spin.ProjectPoint(CDouble3DPoint(100, 40, 1250));
  EXPECT_NEAR(p.x, 100, 1e-9);
  EXPECT_NEAR(p.y, 40, 1e-9);
  // Perspective: the eye is 5000 twips in front of the text.
  spin.SetPerspective(true);
  p = spin.ProjectPoint(CDouble3DPoint(100, 0, 1250));
  EXPECT_NEAR(p.x, 100 * 5000.0 / 3750, 1e-6);
  // A zoom of 0 is a very small zoom, not a division by zero.
  spin.SetZoom(0, 0);
  spin.SetZoom(2, 0);
  spin.ComputeCamera(0, 0, 20);
  p = spin.ProjectPoint(CDouble3DPoint(100, 0, 0));
  EXPECT_TRUE(std::isfinite(p.x));
  // Rotation order matters.
  const CDouble3DPoint q(100, 0, 0);
  const CDouble3DPoint xy = CTextEffectWithCameraObj::TurnPoint(CDouble3DPoint(0, 100, 0), 0, 90, 90, 0);
  const CDouble3DPoint yx = CTextEffectWithCameraObj::TurnPoint(CDouble3DPoint(0, 100, 0), 2, 90, 90, 0);
  EXPECT_GT(std::fabs(xy.x - yx.x) + std::fabs(xy.y - yx.y) + std::fabs(xy.z - yx.z), 1);
  const CDouble3DPoint none = CTextEffectWithCameraObj::TurnPoint(q, 9, 90, 90, 90);
  EXPECT_EQ(none.x, 100);
}

TEST(Blur, StackAlphaCoversNineTenths) {
  EXPECT_EQ(CEffectBlur::StackAlpha(256, 5), 82);
  EXPECT_EQ(CEffectBlur::StackAlpha(256, 0), 230);
  EXPECT_EQ(CEffectBlur::StackAlpha(0, 5), 0);
}

class TypewriterLength : public ::testing::Test {
 protected:
  void SetUp() override { LoadTextServices(); }
  void TearDown() override {
    CDorvoObj::DeletePendingObjects();
    ReleaseTextServices();
  }
};

TEST_F(TypewriterLength, FromLettersAndLineBreaks) {
  ScopedServices<> services;
  CSceneObj scene;
  const struct {
    const char16_t* text;
    int frames;
  } cases[] = {{u"HELLO", 33}, {u"ab\r\ncd", 60}};
  for (const auto& c : cases) {
    auto* text = new CTextObj(c.text, nullptr);
    text->fontRuns[0].SetFaceName(u"DejaVu Sans");
    scene.AddChildTail(text);
    auto* e = new CEffectTypewriter(&text->GetEffectList());
    text->AddEffect(e);
    EXPECT_EQ(e->GetDuration(), c.frames);
  }
}

TEST(RepeatFrames, TheRangeKeepsToWholeEffects) {
  ScopedServices<> services;
  CSceneObj scene;
  CSymbolObj* box = CreateRectangleShapeObject(&scene, CDoubleRect(0, 0, 10, 10), CColor(0, 0, 0), CString(u"b"));
  scene.AddChildTail(box);
  auto* repeat = new CEffectRepeatFrames(&box->GetEffectList());
  repeat->SetStartFrame(10);
  box->AddEffect(repeat);
  // Defaults: the two frames before it, once.
  CEffectRepeatFrames::Range r = repeat->Normalised();
  EXPECT_EQ(r.start, 8);
  EXPECT_EQ(r.length, 2);
  EXPECT_EQ(repeat->GetDuration(), 2);
  // A count of 0 takes the duration's share.
  repeat->SetRange(-2, 3, 0);
  repeat->SetDurationRaw(12);
  EXPECT_EQ(repeat->Normalised().count, 4);
  // Far back: absolute frame 0, kept relative when stored.
  repeat->SetRange(-20, 2, 1);
  repeat->Normalise();
  EXPECT_EQ(repeat->GetLoopStart(), -10);
  // A range that ends inside another effect is extended to its end.
  auto* move = new CEffectTransform(&box->GetEffectList());
  move->SetStartFrame(5);
  move->SetDuration(5);
  box->AddEffect(move);
  repeat->SetStartFrame(20);
  repeat->SetRange(3, 4, 1);
  r = repeat->Normalised();
  EXPECT_EQ(r.start, 3);
  EXPECT_EQ(r.length, 7) << "frames 3 to 9";
}

}  // namespace
}  // namespace effect_types_math
