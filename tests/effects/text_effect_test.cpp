// Per-letter text effects: the cascade's timing (quantities, letter order,
// the letter time at its start and end), the blend of a letter's keys, the
// stored cascade block and Transform record, and a text whose letters a
// Transform moves into place over the frames of an exported movie.
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "effects/effect_settings.h"
#include "effects/effect_variables.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_scale_letter.h"
#include "model/char_obj.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "support/produced_swf.h"
#include "swf/control_tags.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "text/glyph_cache.h"
#include "text/swf_font.h"
#include "text/text_obj.h"

namespace {

using Bytes = std::vector<BYTE>;

class TextEffectTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadTextServices(); }
  void TearDown() override {
    CDorvoObj::DeletePendingObjects();
    ReleaseTextServices();
  }

  // A text of DejaVu Sans 24 in `scene`, with its letters made.
  static CTextObj* MakeText(CSceneObj& scene, const char16_t* chars) {
    auto* text = new CTextObj(chars, nullptr);
    text->fontRuns[0].SetFaceName(u"DejaVu Sans");
    text->fontRuns[0].size = 24;
    text->InvalidateLayout();
    scene.AddChildTail(text);
    return text;
  }

  static CEffectScaleLetter* AddTransform(CTextObj& text, int duration) {
    auto* e = new CEffectScaleLetter(&text.GetEffectList());
    e->SetDurationRaw(duration);
    text.AddEffect(e);
    return e;
  }

  // The start of each record, in the order of the text.
  static std::vector<double> Starts(const CTextEffectWithCascadeObj& e) {
    std::vector<double> out;
    for (const LetterRecord& r : e.GetLetterTable()) out.push_back(r.start);
    return out;
  }
};

// An SWF 8 export of `frames` frames: the header, a 550 x 400 pixel stage
// at 12 frames a second; the caller writes the tags.
void StartMovie(CSwf& w, int frames) {
  w.Init(CSwf::kModeExport);
  w.SetSwfVersion(8);
  w.WriteFileHeader();
  w.WriteRect(0, 0, 11000, 8000);
  w.WriteU16(12 << 8);
  w.WriteU16(WORD(frames));
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " #" << i;
}

// The delay between letters, their overlap and the letter duration for each
// way of giving the timing; they always add up to the effect's duration.
TEST_F(TextEffectTest, CascadeQuantities) {
  struct Case {
    int mode;
    double percent;
    int places;
    double duration;
    double delay, overlap, letter;
  };
  const Case cases[] = {
      {CTextEffectWithCascadeObj::kOverlapGiven, 10, 5, 20, 3.6, 2, 5.6},
      {CTextEffectWithCascadeObj::kDelayGiven, 0, 5, 20, 0, 20, 20},
      {CTextEffectWithCascadeObj::kDurationGiven, 40, 1, 20, 0, 0, 8},
      {CTextEffectWithCascadeObj::kOverlapGiven, 100, 4, 12, 0, 12, 12},
      {CTextEffectWithCascadeObj::kDurationGiven, 25, 3, 20, 7.5, -2.5, 5},
      {CTextEffectWithCascadeObj::kOverlapGiven, 10, 0, 20, 0, 2, 0},
      {7, 10, 5, 20, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CTextEffectWithCascadeObj e;
    e.SetTimingMode(c.mode);
    e.SetTimingPercent(c.percent);
    EXPECT_NEAR(e.GetCascadeDelay(c.places, c.duration), c.delay, 1e-9) << c.mode << " " << c.places;
    EXPECT_NEAR(e.GetCascadeOverlap(c.places, c.duration), c.overlap, 1e-9) << c.mode << " " << c.places;
    EXPECT_NEAR(e.GetLetterDuration(c.places, c.duration), c.letter, 1e-9) << c.mode << " " << c.places;
  }
}

// The order in which the letters of a five-letter text start, for the
// directions and the interleaved setting, and the starts under defaults.
TEST_F(TextEffectTest, LetterOrderFollowsTheDirection) {
  CSceneObj scene;
  CTextObj* text = MakeText(scene, u"ABCDE");
  ASSERT_EQ(text->MakeLetterChildren(), 5);
  CEffectScaleLetter* e = AddTransform(*text, 20);
  e->SetAtStart(CTextEffectWithCascadeObj::kFreeze);
  ASSERT_TRUE(e->IsTextEffect());
  ASSERT_EQ(e->BuildLetterTable(text), 5);
  ExpectNear(Starts(*e), {0, 3.6, 7.2, 10.8, 14.4}, "defaults");
  EXPECT_NEAR(e->GetLetterDurationInUse(), 5.6, 1e-9);

  struct Case {
    int direction;
    bool interleaved;
    std::vector<double> orders;
  };
  const Case cases[] = {
      {CTextEffectWithCascadeObj::kReverse, false, {4, 3, 2, 1, 0}},
      {CTextEffectWithCascadeObj::kOuterToMiddle, false, {0, 2, 4, 3, 1}},
      {CTextEffectWithCascadeObj::kMiddleToOuter, false, {4, 2, 0, 1, 3}},
      {CTextEffectWithCascadeObj::kForward, true, {0, 3, 2, 1, 4}},
  };
  for (const Case& c : cases) {
    e->SetDirection(c.direction);
    e->SetInterleaved(c.interleaved);
    e->BuildLetterTable(text);
    std::vector<double> orders;
    for (const LetterRecord& r : e->GetLetterTable()) orders.push_back(r.order);
    ExpectNear(orders, c.orders, "orders");
  }
  // By x position the letters keep their order, spread over the places.
  e->SetDirection(CTextEffectWithCascadeObj::kForward);
  e->SetInterleaved(false);
  e->SetInclude(CTextEffectWithCascadeObj::kByX);
  e->BuildLetterTable(text);
  const std::vector<LetterRecord>& table = e->GetLetterTable();
  EXPECT_NEAR(table.front().order, 0, 1e-9);
  EXPECT_NEAR(table.back().order, 4, 1e-9);
  for (size_t i = 1; i < table.size(); ++i) EXPECT_GT(table[i].order, table[i - 1].order);
  // The leftmost and rightmost letters; one letter is both, at no distance.
  CSimpleSymbolObj *first = nullptr, *last = nullptr;
  double lo = 0, hi = 0;
  EXPECT_GT(e->GetLetterExtent(first, last, lo, hi, 5), 0);
  EXPECT_EQ(first, table.front().letter);
  EXPECT_EQ(last, table.back().letter);
  EXPECT_EQ(e->GetLetterExtent(first, last, lo, hi, 1), 0);
  EXPECT_EQ(first, table.front().letter);
  EXPECT_EQ(last, table.front().letter);
  // Without a cascade every letter starts at once and lasts the effect.
  e->SetCascading(false);
  e->BuildLetterTable(text);
  ExpectNear(Starts(*e), {0, 0, 0, 0, 0}, "no cascade");
  EXPECT_EQ(e->GetLetterSpanInUse(), 20);
}

// Spaces take no record; with "All chars" they take a place in the
// timing, so the letter after one starts a place later.
TEST_F(TextEffectTest, SpacesTakeAPlaceOnlyWithAllChars) {
  CSceneObj scene;
  CTextObj* text = MakeText(scene, u"AB C");
  text->MakeLetterChildren();
  CEffectScaleLetter* e = AddTransform(*text, 20);
  e->SetTimingMode(CTextEffectWithCascadeObj::kDelayGiven);
  e->SetTimingPercent(10);  // 2 frames between places
  ASSERT_EQ(e->BuildLetterTable(text), 3);
  ExpectNear(Starts(*e), {0, 2, 4}, "visible only");
  e->SetInclude(CTextEffectWithCascadeObj::kAllChars);
  ASSERT_EQ(e->BuildLetterTable(text), 3);
  ExpectNear(Starts(*e), {0, 2, 6}, "all chars");

  CSceneObj other;
  CTextObj* spaces = MakeText(other, u"   ");
  spaces->MakeLetterChildren();
  EXPECT_EQ(AddTransform(*spaces, 20)->BuildLetterTable(spaces), 0);
}

// Formulas see the cascade's three quantities in frames, for the letters
// of the text (a space takes no letter); working them out leaves the table
// of the export as it was. A formula of the quantity the timing mode gives
// sets the percentage.
TEST_F(TextEffectTest, FormulasSeeTheCascadeQuantitiesWithoutTheTableChanging) {
  CSceneObj scene;
  CTextObj* text = MakeText(scene, u"AB C");
  text->MakeLetterChildren();
  CEffectScaleLetter* e = AddTransform(*text, 20);
  e->SetInclude(CTextEffectWithCascadeObj::kAllChars);
  ASSERT_EQ(e->BuildLetterTable(text), 3);
  const std::vector<double> starts = Starts(*e);
  const double inUse = e->GetLetterDurationInUse();
  EXPECT_EQ(e->CountTableLetters(text), 3);

  CEffectVariableTable scope;
  e->PushScriptParameters(scope);
  double delay = 0, overlap = 0, letter = 0;
  ASSERT_TRUE(scope.GetValue(CString(u"_cdelay"), delay));
  ASSERT_TRUE(scope.GetValue(CString(u"_coverlap"), overlap));
  ASSERT_TRUE(scope.GetValue(CString(u"_cduration"), letter));
  // Overlap 10 % of 20 frames over three letters.
  EXPECT_NEAR(overlap, 2, 1e-9);
  EXPECT_NEAR(delay, 6, 1e-9);
  EXPECT_NEAR(letter, 8, 1e-9);
  ExpectNear(Starts(*e), starts, "the table of the export");
  EXPECT_EQ(e->GetLetterDurationInUse(), inUse);

  // No page shows them: they are no settings of their own.
  for (const EffectSettingsPage& page : CopyToPages(*e)) EXPECT_EQ(page.Find(CString(u"_cdelay")), nullptr);

  // A formula for the overlap (the mode's quantity) gives 5 frames: 25 %.
  e->Expressions()[CString(u"_coverlap")] = CString(u"5");
  scope.SetNumber(CString(u"_coverlap"), 5);
  e->PullScriptParameters(scope);
  EXPECT_NEAR(e->GetTimingPercent(), 25, 1e-9);
  // A formula of another quantity is read no way back.
  e->Expressions()[CString(u"_cdelay")] = CString(u"1");
  scope.SetNumber(CString(u"_cdelay"), 1);
  scope.SetNumber(CString(u"_coverlap"), std::numeric_limits<double>::quiet_NaN());
  e->PullScriptParameters(scope);
  EXPECT_NEAR(e->GetTimingPercent(), 25, 1e-9) << "NaN from a formula changes nothing";
}

// The letter time around a letter's turn: "Add" hides a letter only below
// a raw time of -1, "Freeze" holds its first and last state, "Repeating"
// wraps; every letter reaches its end at the effect's last step.
TEST_F(TextEffectTest, LetterTimeAtStartAndEnd) {
  CTextEffectWithCascadeObj e;
  EXPECT_FALSE(e.IsBeforeLetterStart(-1, 10, 0, 20));
  EXPECT_TRUE(e.IsBeforeLetterStart(-1.5, 10, 0, 20));
  EXPECT_TRUE(e.IsPastLetterEnd(2, 10, 19, 20));  // the last step
  EXPECT_FALSE(e.IsPastLetterEnd(2, 10, 18, 20));
  EXPECT_TRUE(e.IsPastLetterEnd(9.5, 10, 5, 20));
  // Forward and backward at span 10.
  const double folded[][2] = {{0, -1}, {4, 7}, {5, 9}, {9, 1}};
  for (const auto& f : folded) EXPECT_DOUBLE_EQ(CTextEffectWithCascadeObj::FoldLetterTime(f[0], 10, true), f[1]);
  EXPECT_DOUBLE_EQ(CTextEffectWithCascadeObj::FoldLetterTime(4, 10, false), 4);
  EXPECT_DOUBLE_EQ(CTextEffectWithCascadeObj::LetterFraction(3, 0), 1);

  // One letter starting at frame 6 of 20 (delay mode, 30 %: starts 0 and
  // 6; letter span 14).
  CSceneObj scene;
  CTextObj* text = MakeText(scene, u"AB");
  text->MakeLetterChildren();
  CEffectScaleLetter* t = AddTransform(*text, 20);
  t->SetTimingMode(CTextEffectWithCascadeObj::kDelayGiven);
  t->SetTimingPercent(30);
  struct Case {
    int atStart, atEnd, step;
    double time;
    bool hidden;
  };
  const Case cases[] = {
      {CTextEffectWithCascadeObj::kAddOrRemove, 1, 5, -1, false},     // raw -1: shown
      {CTextEffectWithCascadeObj::kAddOrRemove, 1, 4, -1, true},      // raw -2: not yet
      {CTextEffectWithCascadeObj::kFreeze, 1, 2, -1, false},          // held at its start
      {CTextEffectWithCascadeObj::kContinuous, 1, 2, -4, false},      // runs before its turn
      {CTextEffectWithCascadeObj::kRepeating, 1, 2, 16, false},       // span 20: -4 wraps
      {CTextEffectWithCascadeObj::kFreeze, 1, 19, 13, false},         // the last step: its end
      {CTextEffectWithCascadeObj::kFreeze, 0, 19, 13, true},          // removed at the end
      {CTextEffectWithCascadeObj::kFreeze, 3, 19, 13, false},         // span 20: raw 13
      {CTextEffectWithCascadeObj::kFreeze, 2, 12, 6, false},
  };
  for (const Case& c : cases) {
    t->SetAtStart(c.atStart);
    t->SetAtEnd(c.atEnd);
    ASSERT_EQ(t->BuildLetterTable(text), 2);
    double raw = 0, time = 0, span = 0;
    ASSERT_NE(t->GetLetterTiming(raw, time, span, c.step, 20, 1), nullptr);
    EXPECT_DOUBLE_EQ(time, c.time) << c.atStart << " " << c.atEnd << " " << c.step;
    const bool hidden = t->IsHiddenBeforeStart(raw, span, c.step, 20) || t->IsRemovedAfterEnd(raw, span, c.step, 20);
    EXPECT_EQ(hidden, c.hidden) << c.atStart << " " << c.atEnd << " " << c.step;
  }
  // Without a cascade nothing is hidden.
  t->SetCascading(false);
  t->SetAtStart(CTextEffectWithCascadeObj::kAddOrRemove);
  t->SetAtEnd(CTextEffectWithCascadeObj::kAddOrRemove);
  EXPECT_FALSE(t->IsHiddenBeforeStart(-5, 20, 0, 20));
  EXPECT_FALSE(t->IsRemovedAfterEnd(25, 20, 19, 20));
}

// A Transform's keys for one letter: spacing scales its distance from the
// text's origin, offsets move it, angles add; without middle values the
// blend runs straight from start to end, with one it passes through it.
TEST_F(TextEffectTest, TransformKeysAndTheirBlend) {
  CEffectScaleLetter e;
  e.SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kXSpacing, 200);
  e.SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kYOffset, -10);
  e.SetValue(CEffectScaleLetter::kEnd, CEffectScaleLetter::kXAngle, 30);
  e.SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kAlpha, 0);
  e.SetTint(CEffectScaleLetter::kStart, 0x0000FF);
  CDoublePoint position(1000, 500), angles(0, 90), scale(1, 1);
  double alpha = 256, amount = 0;
  unsigned color = 0;
  struct Case {
    double time;
    double x, y, angle, scaleX, alpha;
  };
  // Span 4: fractions 0.25, 0.5, 1.
  const Case cases[] = {
      {0, 1750, 350, 7.5, 1.75, 64},
      {1, 1500, 400, 15, 1.5, 128},
      {3, 1000, 500, 30, 1, 256},
  };
  for (const Case& c : cases) {
    CDoublePoint p = position, a = angles, s = scale;
    double al = alpha, am = amount;
    unsigned co = color;
    e.ComputeLetterState(p, a, s, al, am, co, nullptr, c.time, c.time, 4, false, int(c.time), 0);
    EXPECT_NEAR(p.x, c.x, 1e-9) << c.time;
    EXPECT_NEAR(p.y, c.y, 1e-9) << c.time;
    EXPECT_NEAR(a.x, c.angle, 1e-9) << c.time;
    EXPECT_NEAR(a.y, 90 + 0, 1e-9) << c.time;
    EXPECT_NEAR(s.x, c.scaleX, 1e-9) << c.time;
    EXPECT_NEAR(al, c.alpha, 1e-9) << c.time;
  }
  // A middle offset: the letter passes through it halfway.
  e.SetUsesMiddle(CEffectScaleLetter::kYOffset, true);
  e.SetValue(CEffectScaleLetter::kMiddle, CEffectScaleLetter::kYOffset, 20);
  CDoublePoint p = position, a = angles, s = scale;
  double al = alpha, am = amount;
  unsigned co = color;
  e.ComputeLetterState(p, a, s, al, am, co, nullptr, 1, 1, 4, false, 1, 0);
  EXPECT_NEAR(p.y, 500 + 400, 1e-9);
  EXPECT_NEAR(p.x, 1500, 1e-9);  // x still on its straight line
  // Halfway the tint is half way between its ends, channel by channel.
  EXPECT_EQ(co & 0xFF, 0x80u);
}

// What a letter's colour transform gets from alpha and the tint.
TEST_F(TextEffectTest, TintAndAlphaMakeTheLetterColour) {
  CEffectScaleLetter e;
  e.SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kXScale, 100);
  e.SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kYScale, 100);
  e.SetValue(CEffectScaleLetter::kEnd, CEffectScaleLetter::kColorAmount, 50);
  e.SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kColorAmount, 50);
  e.SetTint(CEffectScaleLetter::kStart, 0x3366FF);
  e.SetTint(CEffectScaleLetter::kEnd, 0x3366FF);
  e.SetValue(CEffectScaleLetter::kEnd, CEffectScaleLetter::kAlpha, 50);
  e.SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kAlpha, 50);
  CMatrix3 m;
  m.SetTranslation(CDoublePoint(100, 200));
  CColorTransform cx;
  e.ComputeLetterTransform(m, cx, nullptr, nullptr, 0, 0, 4, false, 0, 0);
  EXPECT_EQ(cx.GetMult(CColorTransform::kAlpha), 128);
  EXPECT_EQ(cx.GetMult(CColorTransform::kRed), 128);
  EXPECT_EQ(cx.GetAdd(CColorTransform::kRed), 128);    // 0xFF x 0.5, half up
  EXPECT_EQ(cx.GetAdd(CColorTransform::kGreen), 51);   // 0x66 x 0.5
  EXPECT_EQ(cx.GetAdd(CColorTransform::kBlue), 26);    // 0x33 x 0.5, half up
  EXPECT_NEAR(m.GetTranslation().x, 100, 1e-9);
  EXPECT_NEAR(m.GetScale().x, 1, 1e-9);
  // Settings that are not numbers leave the letter as it stands.
  e.SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kXOffset, std::nan(""));
  e.SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kAlpha, HUGE_VAL);
  CMatrix3 n;
  n.SetTranslation(CDoublePoint(100, 200));
  CColorTransform ncx;
  e.ComputeLetterTransform(n, ncx, nullptr, nullptr, 0, 0, 4, false, 0, 0);
  EXPECT_NEAR(n.GetTranslation().x, 100, 1e-9);
  EXPECT_NEAR(n.GetTranslation().y, 200, 1e-9);
  EXPECT_EQ(ncx.GetMult(CColorTransform::kAlpha), 256);
}

// Whether the text is still shown once the effect is over.
TEST_F(TextEffectTest, VisibleAfterTheEnd) {
  struct Case {
    bool whole, cascading;
    int atEnd;
    double endAlpha, endScale;
    bool visible;
  };
  const Case cases[] = {
      {false, true, CTextEffectWithCascadeObj::kFreeze, 100, 100, true},
      {false, true, CTextEffectWithCascadeObj::kFreeze, 0, 100, false},
      {false, true, CTextEffectWithCascadeObj::kFreeze, 100, 1e-12, false},
      {false, true, CTextEffectWithCascadeObj::kAddOrRemove, 100, 100, false},
      {false, true, CTextEffectWithCascadeObj::kContinuous, 0, 100, true},
      {false, false, CTextEffectWithCascadeObj::kAddOrRemove, 0, 100, false},
      {true, true, CTextEffectWithCascadeObj::kRepeating, 0, 100, false},
      {true, true, CTextEffectWithCascadeObj::kAddOrRemove, 100, 100, true},
  };
  for (const Case& c : cases) {
    CEffectScaleLetter e;
    e.SetWholeObject(c.whole);
    e.SetCascading(c.cascading);
    e.SetAtEnd(c.atEnd);
    e.SetValue(CEffectScaleLetter::kEnd, CEffectScaleLetter::kAlpha, c.endAlpha);
    e.SetValue(CEffectScaleLetter::kEnd, CEffectScaleLetter::kYScale, c.endScale);
    EXPECT_EQ(e.KeepsTargetVisible(), c.visible) << c.whole << c.cascading << c.atEnd << " " << c.endAlpha;
  }
}

// A per-letter effect on anything but a text acts on the object as a
// whole only when set to; otherwise its timeline bar is greyed.
TEST_F(TextEffectTest, OnlyTextsAreSplitIntoLetters) {
  ScopedServices<> services;
  CSceneObj scene;
  CSymbolObj* box = CreateRectangleShapeObject(&scene, CDoubleRect(0, 0, 100, 100), CColor(0, 0, 255), CString(u"box"));
  scene.AddChildTail(box);
  auto* e = new CEffectScaleLetter(&box->GetEffectList());
  box->AddEffect(e);
  EXPECT_FALSE(e->IsTextEffect());
  EXPECT_FALSE(e->ShowsActiveTimelineBar());
  EXPECT_EQ(e->BuildLetterTable(box), 1);  // the whole shape, from 0
  EXPECT_EQ(e->GetLetterTable().front().letter, box);
  e->SetWholeObject(true);
  EXPECT_TRUE(e->ShowsActiveTimelineBar());

  CTextObj* text = MakeText(scene, u"Hi");
  auto* onText = AddTransform(*text, 10);
  EXPECT_TRUE(onText->IsTextEffect());
  EXPECT_TRUE(text->HasTextEffect());
  onText->SetWholeObject(true);
  EXPECT_FALSE(onText->IsTextEffect());
  onText->SetWholeObject(false);
  text->SetTargetable(true);  // scripts address it: it stays whole
  EXPECT_FALSE(onText->IsTextEffect());
}

// The centre of each letter, about which the effects turn and scale it, is
// the centre of its glyph's box, whether the letter is drawn by its glyph's
// shape or by a one-letter copy of a field (whose origin is the copy's).
TEST_F(TextEffectTest, LetterCentresAreTheirGlyphsCentres) {
  for (const bool field : {false, true}) {
    CSceneObj scene;
    CTextObj* text = MakeText(scene, u"Ag");
    if (field) {
      text->SetDynamicText();
    } else {
      text->textDefinedAs = 1;
    }
    CEffectScaleLetter* e = AddTransform(*text, 10);
    CSimpleSymbolObj::AdvanceCompileCounters();
    CSwf w;
    StartMovie(w, 1);
    text->UpdateCachedPlacement(&w);
    ASSERT_TRUE(text->WriteDefinition(&w, false, 0)) << field;
    ASSERT_EQ(e->BuildLetterTable(text), 2) << field;
    for (const LetterRecord& r : e->GetLetterTable()) {
      auto* letter = DYNAMIC_DOWNCAST(CCharObj, r.letter);
      ASSERT_NE(letter, nullptr);
      const STextLetter* l = nullptr;
      for (const STextLetter& candidate : text->letters)
        if (candidate.charIndex == letter->GetTextIndex()) l = &candidate;
      ASSERT_NE(l, nullptr);
      const CDoublePoint centre = l->position + l->glyph->GetCore()->GetBounds().CenterPoint() * (24 * 20.0 / 1024);
      const CDoublePoint at = e->GetLetterPosition(letter);
      EXPECT_NEAR(at.x, centre.x, 0.5) << field << " " << letter->GetName().ToUtf8();
      EXPECT_NEAR(at.y, centre.y, 0.5) << field << " " << letter->GetName().ToUtf8();
    }
  }
}

// ---------------------------------------------------------------------------
// Stored forms

TEST_F(TextEffectTest, TransformRecordRoundTrips) {
  CEffectScaleLetter e;
  e.SetDurationRaw(12);
  e.SetStartFrame(3);
  e.SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kYOffset, -15.5);
  e.SetValue(CEffectScaleLetter::kEnd, CEffectScaleLetter::kXAngle, 90);
  e.SetTint(CEffectScaleLetter::kEnd, 0x123456);
  e.SetUsesMiddle(CEffectScaleLetter::kAlpha, true);
  e.SetValue(CEffectScaleLetter::kMiddle, CEffectScaleLetter::kAlpha, 20);
  e.SetUsesMiddle(CEffectScaleLetter::kColorAmount, true);
  e.SetValue(CEffectScaleLetter::kMiddle, CEffectScaleLetter::kColorAmount, 70);
  e.SetTint(CEffectScaleLetter::kMiddle, 0xABCDEF);
  e.SetDirection(CTextEffectWithCascadeObj::kMiddleToOuter);
  e.SetInterleaved(true);
  e.SetForwardBackward(true);
  e.SetInclude(CTextEffectWithCascadeObj::kByY);
  e.SetAtStart(CTextEffectWithCascadeObj::kRepeating);
  e.SetAtEnd(CTextEffectWithCascadeObj::kContinuous);
  e.SetTimingMode(CTextEffectWithCascadeObj::kDurationGiven);
  e.SetTimingPercent(37.5);
  const Bytes bytes = kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(&e); });
  CObject* read = nullptr;
  kovrin::test::LoadWith(bytes, [&](CArchive& ar) { read = ar.ReadObject(RUNTIME_CLASS(CEffectScaleLetter)); });
  std::unique_ptr<CEffectScaleLetter> loaded(static_cast<CEffectScaleLetter*>(read));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetDuration(), 12);
  EXPECT_EQ(loaded->GetStartFrame(), 3);
  for (auto key : {CEffectScaleLetter::kStart, CEffectScaleLetter::kMiddle, CEffectScaleLetter::kEnd}) {
    for (int c = 0; c < CEffectScaleLetter::kChannelCount; ++c) {
      const auto ch = CEffectScaleLetter::Channel(c);
      // Middle values count only where their flag is set.
      if (key == CEffectScaleLetter::kMiddle && !e.UsesMiddle(ch)) continue;
      EXPECT_EQ(loaded->GetValue(key, ch), e.GetValue(key, ch)) << key << " " << c;
    }
    EXPECT_EQ(loaded->GetTint(key), e.GetTint(key)) << key;
  }
  for (int c = 0; c < CEffectScaleLetter::kChannelCount; ++c)
    EXPECT_EQ(loaded->UsesMiddle(CEffectScaleLetter::Channel(c)), e.UsesMiddle(CEffectScaleLetter::Channel(c)));
  EXPECT_EQ(loaded->GetDirection(), CTextEffectWithCascadeObj::kMiddleToOuter);
  EXPECT_TRUE(loaded->IsInterleaved());
  EXPECT_TRUE(loaded->IsForwardBackward());
  EXPECT_TRUE(loaded->IsCascading());
  EXPECT_FALSE(loaded->IsWholeObject());
  EXPECT_EQ(loaded->GetInclude(), CTextEffectWithCascadeObj::kByY);
  EXPECT_EQ(loaded->GetAtStart(), CTextEffectWithCascadeObj::kRepeating);
  EXPECT_EQ(loaded->GetAtEnd(), CTextEffectWithCascadeObj::kContinuous);
  EXPECT_EQ(loaded->GetTimingMode(), CTextEffectWithCascadeObj::kDurationGiven);
  EXPECT_EQ(loaded->GetTimingPercent(), 37.5);

  // A new effect: a start block (scale 200), no end and no middle block.
  CEffectScaleLetter fresh;
  const Bytes freshBytes = kovrin::test::StoreWith([&](CArchive& ar) { fresh.Serialize(ar); });
  CEffectScaleLetter back;
  back.SetValue(CEffectScaleLetter::kEnd, CEffectScaleLetter::kXScale, 5);
  kovrin::test::LoadWith(freshBytes, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kXScale), 200);
  EXPECT_EQ(back.GetValue(CEffectScaleLetter::kEnd, CEffectScaleLetter::kXScale), 100);
  EXPECT_EQ(back.GetAtStart(), CTextEffectWithCascadeObj::kAddOrRemove);
}

// Records of earlier versions: a version 3 record with the reverse flag
// starts neutral and ends in the stored state; a cascade block of version
// 1 held its timing in frames.
TEST_F(TextEffectTest, OlderRecordsAreConverted) {
  CEffectScaleLetter writer;  // duration 20
  const Bytes v3 = kovrin::test::StoreWith([&](CArchive& ar) {
    writer.CTextEffectObj::Serialize(ar);
    ar << BYTE(3) << int32_t(4);  // overlap of 4 frames
    ar << 300.0 << 45.0 << 30.0 << 10.0 << -5.0;  // start x scale, x angle, alpha, offsets
    ar << int32_t(1) << int32_t(1);  // direction, reverse
    ar << int32_t(2) << int32_t(1);  // by x position, cascading
  });
  CEffectScaleLetter e;
  kovrin::test::LoadWith(v3, [&](CArchive& ar) { e.Serialize(ar); });
  using E = CEffectScaleLetter;
  EXPECT_EQ(e.GetValue(E::kStart, E::kXOffset), 0);
  EXPECT_EQ(e.GetValue(E::kEnd, E::kXOffset), 10);
  EXPECT_EQ(e.GetValue(E::kEnd, E::kYOffset), -5);
  EXPECT_EQ(e.GetValue(E::kStart, E::kXScale), 100);
  EXPECT_EQ(e.GetValue(E::kEnd, E::kXScale), 300);
  EXPECT_EQ(e.GetValue(E::kEnd, E::kYScale), 300);
  EXPECT_EQ(e.GetValue(E::kEnd, E::kYAngle), 45);
  EXPECT_EQ(e.GetValue(E::kStart, E::kAlpha), 100);
  EXPECT_EQ(e.GetValue(E::kEnd, E::kAlpha), 70);
  EXPECT_EQ(e.GetValue(E::kEnd, E::kXSpacing), 100);
  EXPECT_EQ(e.GetAtEnd(), CTextEffectWithCascadeObj::kAddOrRemove);
  EXPECT_EQ(e.GetAtStart(), CTextEffectWithCascadeObj::kFreeze);
  EXPECT_EQ(e.GetInclude(), CTextEffectWithCascadeObj::kByX);
  EXPECT_EQ(e.GetDirection(), 1);
  EXPECT_EQ(e.GetTimingMode(), CTextEffectWithCascadeObj::kOverlapGiven);
  EXPECT_DOUBLE_EQ(e.GetTimingPercent(), 20);

  const Bytes block = kovrin::test::StoreWith([&](CArchive& ar) {
    ar << uint32_t(1) << uint32_t(0) << uint32_t(0x42) << uint32_t(0) << uint32_t(1) << uint32_t(0) << 3.0;
  });
  CTextEffectWithCascadeObj c;
  c.SetDurationRaw(30);
  kovrin::test::LoadWith(block, [&](CArchive& ar) { c.LoadCascadeBlock(ar, 1); });
  EXPECT_DOUBLE_EQ(c.GetTimingPercent(), 10);
  EXPECT_EQ(c.GetDirection(), 2);
  EXPECT_TRUE(c.IsInterleaved());
}

// A newer cascade block or Transform record is refused, and a timing that
// is not a number ends the load.
TEST_F(TextEffectTest, DamagedAndNewerRecordsAreRefused) {
  const Bytes newer = kovrin::test::StoreWith([&](CArchive& ar) { ar << BYTE(4); });
  CTextEffectWithCascadeObj c;
  EXPECT_ANY_THROW(kovrin::test::LoadWith(newer, [&](CArchive& ar) { c.LoadCascadeBlock(ar); }));
  const Bytes nan = kovrin::test::StoreWith([&](CArchive& ar) {
    ar << BYTE(3) << uint32_t(1) << uint32_t(0) << uint32_t(0) << uint32_t(1) << uint32_t(1) << uint32_t(1)
       << std::nan("");
  });
  CTextEffectWithCascadeObj d;
  EXPECT_ANY_THROW(kovrin::test::LoadWith(nan, [&](CArchive& ar) { d.LoadCascadeBlock(ar); }));
  EXPECT_EQ(d.GetTimingPercent(), 10);

  CEffectScaleLetter writer;
  const Bytes record = kovrin::test::StoreWith([&](CArchive& ar) {
    writer.CTextEffectObj::Serialize(ar);
    ar << BYTE(12);
  });
  CEffectScaleLetter e;
  EXPECT_ANY_THROW(kovrin::test::LoadWith(record, [&](CArchive& ar) { e.Serialize(ar); }));
  // Every truncation of a good record ends in an exception, never a crash.
  const Bytes good = kovrin::test::StoreWith([&](CArchive& ar) { writer.Serialize(ar); });
  for (size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + long(n));
    CEffectScaleLetter t;
    EXPECT_ANY_THROW(kovrin::test::LoadWith(cut, [&](CArchive& ar) { t.Serialize(ar); })) << n;
  }
}

// ---------------------------------------------------------------------------
// A movie

// Per frame: the translation of each letter shape on the display list.
std::vector<std::vector<CDoublePoint>> LetterPlaces(const Bytes& swf) {
  CSwfFile file;
  EXPECT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"letters.swf"))) << file.GetLog().ToUtf8();
  std::vector<std::vector<CDoublePoint>> out;
  if (!file.GetRootSprite()) return out;
  for (const auto& frame : file.GetRootSprite()->GetFrames()) {
    std::vector<CDoublePoint> places;
    for (const auto& place : frame->GetDisplayList()) places.push_back(place->GetMatrix().GetTranslation());
    out.push_back(places);
  }
  return out;
}

// Three letters of a text defined as shapes drop 20 pixels into place, one
// after another (10 frames, the default overlap of 10 %: starts 0, 3 and 6,
// four frames each). Each letter appears one frame before its turn in its
// start state and stays at its end state after it.
TEST_F(TextEffectTest, LettersOfATextMoveFrameByFrame) {
  CSceneObj scene;
  CTextObj* text = MakeText(scene, u"AVW");
  text->textDefinedAs = 1;
  CMatrix3 placed;
  placed.Translate(CDoublePoint(2000, 3000));
  text->SetMatrix(placed);
  CEffectScaleLetter* e = AddTransform(*text, 10);
  e->SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kXScale, 100);
  e->SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kYScale, 100);
  e->SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kYOffset, -20);

  CSimpleSymbolObj::AdvanceCompileCounters();
  CSwf w;
  StartMovie(w, 10);
  ASSERT_TRUE(scene.WriteTimeline(&w, nullptr, -1, false, 1, 1, false, -1, -1, true));
  w.WriteEndTag();
  w.AssembleMovie();
  const Bytes movie = w.GetOutput();
  kovrin::test::CheckProducedSwf(movie, "text_letters_cascade");
  const auto frames = LetterPlaces(movie);
  ASSERT_EQ(frames.size(), 10u);

  // Where each letter rests: its place at the last frame, left to right.
  std::vector<CDoublePoint> rest = frames.back();
  ASSERT_EQ(rest.size(), 3u);
  std::sort(rest.begin(), rest.end(), [](const CDoublePoint& a, const CDoublePoint& b) { return a.x < b.x; });
  // Offsets (twips) of each letter per frame; NaN: not shown.
  const double no = std::nan("");
  const double expected[10][3] = {
      {-300, no, no},   {-200, no, no},     {-100, -400, no},  {0, -300, no},     {0, -200, no},
      {0, -100, -400},  {0, 0, -300},       {0, 0, -200},      {0, 0, -100},      {0, 0, 0},
  };
  for (size_t f = 0; f < frames.size(); ++f) {
    size_t shown = 0;
    for (int k = 0; k < 3; ++k) shown += std::isnan(expected[f][k]) ? 0 : 1;
    ASSERT_EQ(frames[f].size(), shown) << "frame " << f;
    for (const CDoublePoint& p : frames[f]) {
      // The letter is the one whose resting x it keeps.
      int k = 0;
      for (int i = 1; i < 3; ++i)
        if (std::fabs(rest[size_t(i)].x - p.x) < std::fabs(rest[size_t(k)].x - p.x)) k = i;
      EXPECT_NEAR(p.x, rest[size_t(k)].x, 1.0) << "frame " << f;
      ASSERT_FALSE(std::isnan(expected[f][k])) << "frame " << f << " letter " << k;
      EXPECT_NEAR(p.y - rest[size_t(k)].y, expected[f][k], 1.0) << "frame " << f << " letter " << k;
    }
  }
}

}  // namespace
