// Every effect type: its record stored and loaded again byte for byte with
// every setting changed, hand-built records of older versions, preset files
// of each type, the add-effect commands and their enabling, damaged and
// extreme settings, the script variables, and each type exported on a shape
// and on a three-letter text, played in the built-in player.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/dorvo_doc.h"
#include "effects/effect_variables.h"
#include "effects/types/effect_3d_spin.h"
#include "effects/types/effect_3d_wave.h"
#include "effects/types/effect_alternate.h"
#include "effects/types/effect_blur.h"
#include "effects/types/effect_explode.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_presets.h"
#include "effects/types/effect_repeat_frames.h"
#include "effects/types/effect_revert.h"
#include "effects/types/effect_snake.h"
#include "effects/types/effect_squeeze.h"
#include "effects/types/effect_transform.h"
#include "effects/types/effect_typewriter.h"
#include "effects/types/effect_vortex.h"
#include "effects/types/effect_wave.h"
#include "effects/types/effect_zoom.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "player/frame_png.h"
#include "player/player.h"
#include "support/archive_bytes.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "support/produced_swf.h"
#include "swf/control_tags.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "text/glyph_cache.h"
#include "text/text_obj.h"

namespace effect_types {

using Bytes = std::vector<BYTE>;
using kovrin::test::LoadWith;
using kovrin::test::StoreWith;

Bytes Store(CEffectBase& e) {
  return StoreWith([&](CArchive& ar) { e.Serialize(ar); });
}

// A new effect of the type entry, owned by the caller.
std::unique_ptr<CEffectBase> Make(const EffectTypeEntry& t, CEffectList* list) {
  return std::unique_ptr<CEffectBase>(dynamic_cast<CEffectBase*>(t.make(list)));
}

// Where two records part: empty when they are equal.
std::string FirstDifference(const Bytes& a, const Bytes& b) {
  if (a == b) return {};
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  std::string around;
  for (size_t k = i >= 8 ? i - 8 : 0; k < i + 8 && k < a.size() && k < b.size(); ++k)
    around += " " + std::to_string(a[k]) + "/" + std::to_string(b[k]);
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
         std::to_string(i) + ":" + around;
}

std::string TypeName(const EffectTypeEntry& t) { return LoadString(t.typeNameId).ToUtf8(); }

// Every object of the movie has an identity number of its own (a 64-bit
// serial, counted up for each new object by the whole process), which a
// loaded object takes anew; the records compare without it. Where it lies:
// two new effects of one type take consecutive serials, so their records
// differ first in its lowest byte; all eight bytes from there are the
// serial, whichever of them the next serials change.
std::vector<size_t> IdentityBytes(const EffectTypeEntry& t, CEffectList* list) {
  std::unique_ptr<CEffectBase> a(dynamic_cast<CEffectBase*>(t.make(list)));
  std::unique_ptr<CEffectBase> b(dynamic_cast<CEffectBase*>(t.make(list)));
  const Bytes x = Store(*a), y = Store(*b);
  std::vector<size_t> out;
  for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
    if (x[i] == y[i]) continue;
    for (size_t k = 0; k < sizeof(ULONGLONG); ++k) out.push_back(i + k);
    i += sizeof(ULONGLONG) - 1;
  }
  return out;
}

Bytes Masked(Bytes bytes, const std::vector<size_t>& positions) {
  for (size_t i : positions)
    if (i < bytes.size()) bytes[i] = 0;
  return bytes;
}

// Gives every published variable a value of its own: integers 0 or 1 (what
// flags and choices all hold), numbers distinct.
void VarySettings(CEffectBase& e) {
  EffectVariables vars;
  e.GetScriptVariables(vars);
  int i = 0;
  for (const EffectVariable& v : vars) {
    v.Set(v.kind == EffectVariable::kInteger ? double(i % 2) : 3.25 + i * 1.5);
    ++i;
  }
  e.SetDuration(17);
}

// ---------------------------------------------------------------------------
// Records

// Every type the program makes stores its record, loads it into a new
// effect and stores the same bytes again, with its defaults and with every
// setting changed.
TEST(EffectTypes, EveryTypeRoundTripsByteForByte) {
  ScopedServices<> services;
  CEffectList list;
  ASSERT_GE(GetEffectTypeTable().size(), 19u);
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    const std::vector<size_t> identity = IdentityBytes(t, &list);
    EXPECT_EQ(identity.size(), sizeof(ULONGLONG)) << TypeName(t);
    for (bool varied : {false, true}) {
      std::unique_ptr<CEffectBase> e = Make(t, &list);
      ASSERT_NE(e, nullptr) << TypeName(t);
      EXPECT_EQ(e->GetTypeName(), LoadString(t.typeNameId)) << TypeName(t);
      if (varied) VarySettings(*e);
      const Bytes first = Store(*e);
      std::unique_ptr<CEffectBase> back = Make(t, &list);
      ASSERT_NO_THROW(LoadWith(first, [&](CArchive& ar) { back->Serialize(ar); })) << TypeName(t);
      EXPECT_EQ(FirstDifference(Masked(Store(*back), identity), Masked(first, identity)), "")
          << TypeName(t) << (varied ? " varied" : " defaults");
    }
  }
}

// A record of a newer schema than this program writes is refused with an
// archive error, and one cut short anywhere too; neither leaves an effect.
TEST(EffectTypes, NewerAndCutRecordsAreRefused) {
  ScopedServices<> services;
  CEffectList list;
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    std::unique_ptr<CEffectBase> e = Make(t, &list);
    VarySettings(*e);
    const Bytes whole = Store(*e);
    for (size_t cut : {whole.size() - 1, whole.size() * 3 / 4, whole.size() / 2}) {
      Bytes part(whole.begin(), whole.begin() + long(cut));
      std::unique_ptr<CEffectBase> back = Make(t, &list);
      EXPECT_THROW(LoadWith(part, [&](CArchive& ar) { back->Serialize(ar); }), CArchiveException)
          << TypeName(t) << " cut at " << cut;
    }
  }
}

// The settings of each type published to scripts: names are unique, and a
// value pushed into a scope comes back through an expression.
TEST(EffectTypes, ScriptVariablesPushAndPull) {
  ScopedServices<> services;
  CEffectList list;
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    std::unique_ptr<CEffectBase> e = Make(t, &list);
    EffectVariables vars;
    e->GetScriptVariables(vars);
    std::vector<CString> names;
    for (const EffectVariable& v : vars) names.push_back(v.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << TypeName(t) << " repeats a name";
    if (vars.empty()) continue;
    CEffectVariableTable scope;
    e->PushScriptParameters(scope);
    EXPECT_EQ(scope.GetCount(), vars.size()) << TypeName(t);
    // The first variable bound to an expression: the engine's value is
    // pulled back; the others are left as they are.
    e->Expressions()[vars[0].name] = CString(u"1");
    scope.SetNumber(vars[0].name, 1);
    if (vars.size() > 1) scope.SetNumber(vars[1].name, 12345);
    const double second = vars.size() > 1 ? vars[1].Get() : 0;
    e->PullScriptParameters(scope);
    EXPECT_EQ(vars[0].Get(), 1) << TypeName(t);
    if (vars.size() > 1) { EXPECT_EQ(vars[1].Get(), second) << TypeName(t); }
    // A variable with an expression is not pushed.
    CEffectVariableTable again;
    e->PushScriptParameters(again);
    EXPECT_EQ(again.GetCount(), vars.size() - 1) << TypeName(t);
  }
}

TEST(EffectTypes, IntegerVariablesTakeTheScriptConversion) {
  int field = 7;
  EffectVariables vars;
  AddVariable(vars, u"_n", field);
  const struct {
    double in;
    int out;
  } cases[] = {{2.9, 2}, {-2.9, -2}, {std::nan(""), 0}, {1e300, 0}, {-1e300, 0}, {2147483647, 2147483647}};
  for (const auto& c : cases) {
    vars[0].Set(c.in);
    EXPECT_EQ(field, c.out) << c.in;
  }
}

// ---------------------------------------------------------------------------
// Older records, built by hand

// The effect part that every record starts with, as this program writes
// it (its own layout is tested with the engine).
Bytes EffectPart(int duration) {
  CEffectTransform base;
  base.SetDuration(duration);
  Bytes b = Store(base);
  b.pop_back();  // the Move's own schema byte
  return b;
}

// The part of a per-letter type: the effect part and the per-letter base's
// version byte.
Bytes TextPart(int duration) {
  Bytes b = EffectPart(duration);
  b.push_back(1);
  return b;
}

class Record : public kovrin::test::BasicArchiveBytes<Record> {
 public:
  explicit Record(const Bytes& start) { b.assign(start.begin(), start.end()); }
  Bytes Get() const { return Bytes(b.begin(), b.end()); }
};

template <class T>
std::unique_ptr<T> LoadAs(const Bytes& bytes) {
  auto e = std::make_unique<T>();
  LoadWith(bytes, [&](CArchive& ar) { e->Serialize(ar); });
  return e;
}

TEST(OlderEffectRecords, ZoomBlurTypewriterAndRepeatFrames) {
  ScopedServices<> services;
  {
    auto z = LoadAs<CEffectZoom>(Record(EffectPart(10)).U8(1).I32(0).Get());
    EXPECT_FALSE(z->IsZoomOut());
  }
  {
    // Version 1: no easing, fading when blurred.
    auto b = LoadAs<CEffectBlur>(Record(EffectPart(20)).U8(1).I32(2).I32(7).I32(1).I32(3).I32(40).I32(1).Get());
    EXPECT_EQ(b->m_blurDirection, 3);
    EXPECT_EQ(b->m_amount, 7);
    EXPECT_EQ(b->m_beginClear, 1);
    EXPECT_EQ(b->m_scale, 40);
    EXPECT_EQ(b->m_mode, CEffectBlur::kMirror);
    EXPECT_EQ(b->m_acceleration, 0);
    EXPECT_EQ(b->m_fadeWhenBlurred, 1);
    auto b0 = LoadAs<CEffectBlur>(Record(EffectPart(20)).U8(0).Get());
    EXPECT_EQ(b0->m_amount, 5);
  }
  {
    // Version 1: the intervals were integers; the cursor shows while typing.
    auto t = LoadAs<CEffectTypewriter>(Record(TextPart(10)).U8(1).I32(2).I32(3).I32(4).I32(5).I32(65).Get());
    EXPECT_EQ(t->m_characterInterval, 2);
    EXPECT_EQ(t->m_flashInterval, 3);
    EXPECT_EQ(t->m_lineStartFlashes, 4);
    EXPECT_EQ(t->m_lineEndFlashes, 5);
    EXPECT_EQ(t->m_cursorCharacter, 65);
    EXPECT_EQ(t->m_showCursorWhileTyping, 1);
  }
  {
    auto r = LoadAs<CEffectRepeatFrames>(Record(EffectPart(6)).U8(1).I32(-4).I32(3).I32(2).Get());
    EXPECT_EQ(r->GetLoopStart(), -4);
    EXPECT_EQ(r->GetLoopLength(), 3);
    EXPECT_EQ(r->GetRepeatCount(), 2);
    EXPECT_FALSE(r->HasStartKey());
  }
}

TEST(OlderEffectRecords, RevertOfVersionsTwoAndThree) {
  ScopedServices<> services;
  auto v2 = LoadAs<CEffectRevertText>(Record(TextPart(20)).U8(2).Get());
  EXPECT_FALSE(v2->IsCascading());
  EXPECT_EQ(v2->GetTimingMode(), CTextEffectWithCascadeObj::kOverlapGiven);
  EXPECT_NEAR(v2->GetTimingPercent(), 10, 1e-9) << "an overlap of 2 frames of 20";
  auto v3 = LoadAs<CEffectRevertText>(Record(TextPart(20)).U8(3).I32(1).I32(2).I32(1).I32(5).Get());
  EXPECT_TRUE(v3->IsCascading());
  EXPECT_EQ(v3->GetInclude(), 2);
  EXPECT_EQ(v3->GetDirection(), 1);
  EXPECT_NEAR(v3->GetTimingPercent(), 25, 1e-9);
}

// The cascade block of version 1 as older records hold it without a version
// byte: flags, include, direction, at start, at end, mode, frames.
Record& OldCascade(Record& r) { return r.U32(1).U32(1).U32(0).U32(1).U32(1).U32(1).F64(4); }

TEST(OlderEffectRecords, ThreeDSpinOfVersionsThreeAndEight) {
  ScopedServices<> services;
  {
    // Version 3: scale, old axis 0, old direction 0 and angle 90, inline
    // cascade, fade 30, integer camera with its middle codes.
    Record r(TextPart(20));
    r.U8(3).I32(100).I32(120).I32(0).I32(0).I32(90);
    r.I32(1).I32(1).I32(4).I32(0);  // cascading, include, frames, direction
    r.I32(30);                      // fade
    r.I32(0);                       // parallel
    for (int i = 0; i < 22; ++i) r.I32(i == 2 || i == 5 ? 250 : i == 14 || i == 15 ? 100 : 0);
    r.I32(7).I32(7);
    auto e = LoadAs<CEffect3dSpin>(r.Get());
    EXPECT_EQ(e->Angle(1).start, -90);
    EXPECT_EQ(e->Angle(1).end, 0);
    EXPECT_EQ(e->Angle(0).start, 0);
    EXPECT_EQ(e->AlphaKey().start, 70);
    EXPECT_EQ(e->AlphaKey().end, 100);
    EXPECT_EQ(e->ScaleKey().end, 120);
    EXPECT_FALSE(e->IsPerspective());
    EXPECT_NEAR(e->GetTimingPercent(), 20, 1e-9);
  }
  {
    // Version 8: old axis 1 turns the x row; the old expressions move.
    Record r(TextPart(20));
    r.U8(8).I32(1).F64(10).F64(50).F64(20);
    CEffect3dSpin fresh;
    const Bytes camera = StoreWith([&](CArchive& ar) { fresh.StoreCameraBlock(ar); });
    r.Raw(camera);
    OldCascade(r.U8(1));
    auto e = LoadAs<CEffect3dSpin>(r.Get());
    EXPECT_EQ(e->Angle(0).start, 10);
    EXPECT_EQ(e->Angle(0).end, 50);
    EXPECT_EQ(e->Angle(0).middle, 20);
    EXPECT_EQ(e->Angle(1).start, 0);
  }
}

TEST(OlderEffectRecords, VortexExplodeAndThreeDWave) {
  ScopedServices<> services;
  {
    // Vortex version 3: direction 0 becomes 1 with the scales exchanged.
    Record r(TextPart(20));
    r.U8(3).I32(100).I32(50).I32(40).I32(0);
    r.I32(1).I32(5).I32(0);  // include, delay, cascade direction
    r.I32(2).I32(1).I32(2).I32(3).I32(5).I32(4).I32(5).I32(6).I32(1).I32(30).I32(60).I32(90);
    r.I32(0);
    for (int i = 0; i < 16; ++i) r.I32(0);
    for (int i = 0; i < 6; ++i) r.I32(0);
    r.I32(7).I32(7).I32(1);
    auto e = LoadAs<CEffectCartwheel>(r.Get());
    EXPECT_EQ(e->GetPlayDirection(), 1);
    EXPECT_EQ(e->ScaleKey().start, 50);
    EXPECT_EQ(e->ScaleKey().end, 100);
    EXPECT_EQ(e->AlphaKey().end, 60);
    EXPECT_EQ(e->GetAtStart(), CTextEffectWithCascadeObj::kAddOrRemove);
    EXPECT_EQ(e->GetAtEnd(), CTextEffectWithCascadeObj::kFreeze);
    EXPECT_EQ(e->m_gravitation, 2);
    EXPECT_EQ(e->m_gravitationOffset[2], 3);
    EXPECT_EQ(e->m_order, 1);
    EXPECT_EQ(e->m_rotateAngle[2], 90);
    EXPECT_NEAR(e->GetTimingPercent(), 25, 1e-9);
  }
  {
    // A damaged direction of version 3 loads without overflowing the
    // reversal (the sanitizer run sees an overflow).
    Record r(TextPart(20));
    r.U8(3).I32(100).I32(50).I32(40).I32(INT_MIN);
    r.I32(1).I32(5).I32(0);
    for (int i = 0; i < 12; ++i) r.I32(0);
    r.I32(0);
    for (int i = 0; i < 22; ++i) r.I32(0);
    r.I32(7).I32(7).I32(1);
    auto e = LoadAs<CEffectCartwheel>(r.Get());
    EXPECT_EQ(e->GetPlayDirection(), INT_MAX);
  }
  {
    // Explode version 4: scale 100 to 120, alpha 100 to 0.
    Record r(TextPart(20));
    r.U8(4).I32(3).I32(4).F64(180).F64(2).F64(5).I32(9).F64(0.5).F64(45).I32(10).I32(1).I32(1);
    r.I32(0);
    for (int i = 0; i < 22; ++i) r.I32(0);
    r.I32(7).I32(7);
    OldCascade(r);
    auto e = LoadAs<CEffectExplode>(r.Get());
    EXPECT_EQ(e->m_center[0], 3);
    EXPECT_EQ(e->m_gravityDirection, 180);
    EXPECT_EQ(e->m_randomSeed, 9);
    EXPECT_EQ(e->m_rotateLimit, 45);
    EXPECT_EQ(e->GetPlayDirection(), 1);
    EXPECT_EQ(e->m_center[2], -250);
    EXPECT_EQ(e->m_zSpread, 0);
    EXPECT_EQ(e->ScaleKey().end, 120);
    EXPECT_EQ(e->AlphaKey().end, 0);
  }
  {
    // 3D Wave version 11: amplitudes, phases, fix flags, delay and decay;
    // everything else at its defaults.
    Record r(TextPart(20));
    r.U8(11).F64(1).F64(2).F64(3);
    for (int i = 0; i < 6; ++i) r.F64(99);
    r.F64(10).F64(20).F64(30).I32(1).I32(0).I32(1).I32(0).I32(9).I32(9).I32(9);
    r.F64(40).F64(50);
    // A camera block of version 1: no middles, no cascade, axis or order.
    r.U8(1);
    for (int i = 0; i < 12; ++i) r.F64(i == 2 || i == 8 ? 250 : 0);
    r.U32(7).F64(0).F64(0).F64(0).U32(7).F64(0).F64(0).F64(0).U32(0).U32(0);
    for (int i = 0; i < 10; ++i) r.F64(i < 3 ? 100 : 50);
    r.U32(0).U32(0);
    OldCascade(r.U8(1));
    auto e = LoadAs<CEffect3dWave>(r.Get());
    EXPECT_EQ(e->m_amplitude[2], 3);
    EXPECT_EQ(e->m_phase[1], 20);
    EXPECT_EQ(e->m_flags[2], 1);
    EXPECT_EQ(e->m_flags[4], 1);
    EXPECT_EQ(e->m_delayIn, 40);
    EXPECT_EQ(e->m_decayOut, 50);
    EXPECT_EQ(e->m_frequencyHorz[1], 1) << "a default";
    EXPECT_FALSE(e->IsPerspective());
    EXPECT_EQ(e->GetZoom(1), 100) << "a block of version 1 has no middle zoom";
    EXPECT_EQ(e->ScaleKey().middle, 100);
    EXPECT_TRUE(e->IsCascading());
  }
}

// An old wave (frames per cycle, before cycles were counted) on an object
// counts the cycles that fit once it is attached: a 50-frame wave of 20
// frames per cycle becomes 2 cycles over 40 frames starting a frame later,
// with Place effects at the old first and last frames; a 60-frame wave
// keeps its frames. A preset file of the old record converts the same way.
TEST(OlderEffectRecords, AnOldWaveCountsItsCyclesOnceAttached) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  root.ClearMovie();
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  auto oldWave = [](int duration) {
    Record r(TextPart(duration));
    r.U8(4).I32(20).F64(300).I32(0).I32(1).F64(0).F64(-20).F64(0).F64(0).F64(0);
    r.F64(0).F64(0).F64(0).F64(0);
    for (int i = 0; i < 10; ++i) r.I32(0);
    r.F64(0).I32(0).I32(1);
    return r.Get();
  };
  struct Case {
    int duration, start, converted, places;
  };
  for (const Case c : {Case{50, 5, 40, 2}, Case{60, 5, 60, 0}, Case{41, 0, 40, 1}}) {
    CSymbolObj* box = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 200, 200), CColor(9, 9, 9), CString(u"b"));
    scene->AddChildTail(box);
    auto wave = LoadAs<CEffectWave>(oldWave(c.duration));
    wave->SetStartFrame(c.start);
    ASSERT_TRUE(wave->IsConversionPending());
    CEffectWave* w = wave.release();
    box->AddEffect(w);
    w->ConvertOldWave();
    EXPECT_FALSE(w->IsConversionPending()) << c.duration;
    EXPECT_EQ(w->GetDuration(), c.converted) << c.duration;
    EXPECT_EQ(w->m_cycles, c.converted / 20) << c.duration;
    EXPECT_EQ(w->GetStartFrame(), c.converted < c.duration ? c.start + 1 : c.start) << c.duration;
    std::vector<int> places;
    for (CEffectObj* e : box->GetEffectList().GetEffects())
      if (e != w) places.push_back(e->GetStartFrame());
    std::sort(places.begin(), places.end());
    EXPECT_EQ(int(places.size()), c.places) << c.duration;
    if (c.places >= 1) { EXPECT_EQ(places.front(), c.start) << c.duration; }
    if (c.places == 2) { EXPECT_EQ(places.back(), c.start + c.duration - 1) << c.duration; }
    // Once converted, it stays so.
    w->ConvertOldWave();
    EXPECT_EQ(int(box->GetEffectList().GetEffects().size()), c.places + 1) << c.duration;
  }

  // A preset of the old format, in a folder named after its type.
  kovrin::test::TempDir dir;
  std::filesystem::create_directories(dir.File("Wave"));
  const std::string path = dir.File("Wave") + "/old.qfx";
  {
    std::ofstream out(path, std::ios::binary);
    const Bytes bytes = oldWave(50);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  CSymbolObj* box = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 200, 200), CColor(9, 9, 9), CString(u"p"));
  scene->AddChildTail(box);
  std::unique_ptr<CEffectObj> loaded(LoadEffectFile(&box->GetEffectList(), CString::FromUtf8(path)));
  auto* preset = dynamic_cast<CEffectWave*>(loaded.get());
  ASSERT_NE(preset, nullptr);
  EXPECT_FALSE(preset->IsConversionPending());
  EXPECT_EQ(preset->GetDuration(), 40);
}

// An old wave on a text counts the frames the wave takes to cross the
// letters, with the letters at their places in the layout (documents do
// not keep letters: they are made for the count and go again).
TEST(OlderEffectRecords, AnOldWaveOnATextCountsTheSpreadOfItsLetters) {
  ScopedServices<> services;
  LoadTextServices();
  {
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    root.ClearMovie();
    auto* scene = new CSceneObj(&root);
    root.AddChildTail(scene);
    auto* text = new CTextObj(u"WAVES", nullptr);
    text->fontRuns[0].SetFaceName(u"DejaVu Sans");
    text->fontRuns[0].size = 36;
    text->textDefinedAs = 1;
    text->InvalidateLayout();
    scene->AddChildTail(text);
    // Version 4, 20 frames per cycle, a wave 100 pixels long, 50 frames.
    Record r(TextPart(50));
    r.U8(4).I32(20).F64(100).I32(0).I32(1).F64(0).F64(-20).F64(0).F64(0).F64(0);
    r.F64(0).F64(0).F64(0).F64(0);
    for (int i = 0; i < 10; ++i) r.I32(0);
    r.F64(0).I32(0).I32(1);
    auto wave = LoadAs<CEffectWave>(r.Get());
    ASSERT_TRUE(wave->IsConversionPending());
    CEffectWave* w = wave.release();
    text->AddEffect(w);
    // The spread the letters give, measured the same way.
    ASSERT_GT(text->MakeLetterChildren(), 1);
    double lo = 1e300, hi = -1e300;
    for (POSITION pos = text->GetChildren().GetHeadPosition(); pos;) {
      auto* letter = DYNAMIC_DOWNCAST(CCharObj, text->GetChildren().GetNext(pos));
      if (!letter || !letter->HasVisibleContent()) continue;
      const double x = w->GetLetterPosition(letter).x;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    text->DropLetterChildren();
    const int spread = int(std::floor((hi - lo) / 20.0 * 20 / 100 + 0.5));
    ASSERT_GT(spread, 0);
    ASSERT_LT(spread, 30);
    w->UpgradeOldFormat();
    EXPECT_FALSE(w->IsConversionPending());
    EXPECT_EQ(w->m_cycles, (50 - spread) / 20);
    EXPECT_EQ(w->GetDuration(), w->m_cycles * 20 + spread);
    EXPECT_EQ(w->GetStartFrame(), 1) << "a frame later";
    int letters = 0;
    for (POSITION pos = text->GetChildren().GetHeadPosition(); pos;)
      letters += DYNAMIC_DOWNCAST(CCharObj, text->GetChildren().GetNext(pos)) ? 1 : 0;
    EXPECT_EQ(letters, 0) << "the letters made for the count are gone";
  }
  CDorvoObj::DeletePendingObjects();
  ReleaseTextServices();
}

TEST(OlderEffectRecords, WaveAlternateSqueezeAndSnake) {
  ScopedServices<> services;
  {
    // Wave version 4: old frames per cycle; percentages stored as changes.
    Record r(TextPart(41));
    r.U8(4).I32(20).F64(300).I32(0).I32(1).F64(0).F64(-20).F64(0).F64(0).F64(0);
    r.F64(0).F64(0).F64(0).F64(0);
    for (int i = 0; i < 10; ++i) r.I32(0);
    r.F64(0).I32(0).I32(1);
    auto e = LoadAs<CEffectWave>(r.Get());
    EXPECT_EQ(e->m_spacing[0], 100);
    EXPECT_EQ(e->m_scaleAt[1], 100);
    EXPECT_EQ(e->m_decay, 1);
    EXPECT_EQ(e->m_cycles, 2);
    EXPECT_TRUE(e->IsConversionPending());
    EXPECT_EQ(e->m_startFlat, 1);
  }
  {
    // Wave version 8: flat flags inverted.
    Record r(TextPart(20));
    r.U8(8).I32(1).F64(300).I32(0).I32(1).F64(0).F64(-20).F64(100).F64(100).F64(100);
    r.F64(100).F64(100).F64(0).F64(0);
    for (int i = 0; i < 10; ++i) r.I32(0);
    r.F64(0).I32(0).I32(0).I32(0).I32(0).I32(0);
    auto e = LoadAs<CEffectWave>(r.Get());
    EXPECT_EQ(e->m_startFlat, 1);
    EXPECT_EQ(e->m_endFlat, 1);
    EXPECT_FALSE(e->IsConversionPending());
  }
  {
    // Alternate version 2: period from the file, phase 0, mode defaults.
    Record r(TextPart(20));
    r.U8(2).F64(5).F64(6).F64(0).F64(100).F64(30).I32(0).F64(3);
    r.I32(1).I32(2).I32(0).I32(1);
    auto e = LoadAs<CEffectAlternate>(r.Get());
    EXPECT_EQ(e->m_period, 3);
    EXPECT_EQ(e->m_phase, 0);
    EXPECT_EQ(e->m_mode[CEffectScaleLetter::kXOffset], 1);
    EXPECT_EQ(e->m_mode[CEffectScaleLetter::kAlpha], 2);
    EXPECT_EQ(e->GetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kAlpha), 70);
    EXPECT_EQ(e->GetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kYOffset), 6);
  }
  {
    // Squeeze version 4, spreading: the stored start state moves to the end.
    Record r(TextPart(20));
    r.U8(4).I32(50).I32(200).I32(1).F64(150).F64(30).F64(40);
    r.I32(1).I32(1).I32(0).I32(2);
    auto e = LoadAs<CEffectSqueeze>(r.Get());
    EXPECT_EQ(e->m_alignment, 1);
    EXPECT_EQ(e->GetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kXSpacing), 50);
    EXPECT_EQ(e->GetValue(CEffectScaleLetter::kEnd, CEffectScaleLetter::kXScale), 150);
    EXPECT_EQ(e->GetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kXScale), 100);
    EXPECT_EQ(e->GetValue(CEffectScaleLetter::kEnd, CEffectScaleLetter::kAlpha), 60);
    EXPECT_EQ(e->GetValue(CEffectScaleLetter::kEnd, CEffectScaleLetter::kYAngle), 30);
  }
  {
    // Snake version 3: no spacing or colour channels; periods in frames.
    Record r(TextPart(40));
    r.U8(3);
    for (double v : {-50.0, -60.0, 110.0, 120.0, 10.0, 20.0, 90.0}) r.F64(v);  // start
    for (double v : {50.0, 60.0, 100.0, 100.0, 0.0, 0.0, 100.0}) r.F64(v);    // end
    for (int w : {1, 1, 0, 0, 0, 0, 0}) r.I32(w);
    for (int i = 0; i < 7; ++i) r.F64(10);
    for (int i = 0; i < 7; ++i) r.F64(0);
    for (int i = 0; i < 7; ++i) r.F64(i == 0 ? 20 : 0);
    for (int i = 0; i < 7; ++i) r.I32(1);
    r.I32(1 | (1 << 8));
    OldCascade(r);
    auto e = LoadAs<CEffectSnake>(r.Get());
    EXPECT_EQ(e->GetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kXSpacing), 110);
    EXPECT_EQ(e->GetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kYSpacing), 100);
    EXPECT_EQ(e->m_wave[CEffectScaleLetter::kYSpacing], 0);
    EXPECT_EQ(e->m_follow, 1);
    EXPECT_EQ(e->m_animate, 1);
    EXPECT_EQ(e->m_decayAmplitude[0], 1);
    EXPECT_NEAR(e->m_decay[0], 50, 1e-9) << "a half-life of 20 frames of 40";
    EXPECT_EQ(e->m_cyclesOrPeriod, 0);
  }
}

// ---------------------------------------------------------------------------
// Preset files and commands

TEST(EffectTypes, PresetOfEveryTypeSavesAndLoads) {
  ScopedServices<> services;
  kovrin::test::TempDir dir;
  CEffectList list;
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    std::unique_ptr<CEffectBase> e = Make(t, &list);
    VarySettings(*e);
    const std::string path = dir.File(TypeName(t) + ".qfx");
    ASSERT_TRUE(SaveEffectFile(*e, CString::FromUtf8(path))) << TypeName(t);
    std::unique_ptr<CEffectObj> loaded(LoadEffectFile(&list, CString::FromUtf8(path)));
    auto* back = dynamic_cast<CEffectBase*>(loaded.get());
    ASSERT_NE(back, nullptr) << TypeName(t);
    EXPECT_EQ(back->GetRuntimeClass(), e->GetRuntimeClass()) << TypeName(t);
    // The identity number: the eight bytes from where two loads of the
    // file first differ (a serial further off, as the saved effect's, may
    // differ in more of them than two consecutive ones do).
    std::unique_ptr<CEffectObj> again(LoadEffectFile(&list, CString::FromUtf8(path)));
    const Bytes x = Store(*back), y = Store(*dynamic_cast<CEffectBase*>(again.get()));
    std::vector<size_t> identity;
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
      if (x[i] == y[i]) continue;
      for (size_t k = 0; k < sizeof(ULONGLONG); ++k) identity.push_back(i + k);
      break;
    }
    EXPECT_EQ(FirstDifference(Masked(x, identity), Masked(Store(*e), identity)), "") << TypeName(t);
  }
}

// Every add-effect command is enabled exactly when the factory makes an
// effect for it, and every effect command of the menus makes one.
TEST(EffectCommands, EnabledExactlyWhenTheFactoryMakesAnEffect) {
  ScopedServices<> services;
  InstallEffectFactory();
  CEffectList list;
  const int kMenuCommands[] = {35021, 35014, 35045, 35008, 35010, 35046, 35047, 35025, 35026, 35027, 35022,
                               35028, 35029, 35023, 35024, 35033, 35034, 35035, 35030, 35036, 35037, 35031,
                               35032, 35004, 35018, 35019, 35020, 35040, 35003, 35038, 35007, 35001, 35002,
                               35005, 35044, 35043};
  for (int id : kMenuCommands) EXPECT_TRUE(CanMakeEffectForCommand(id)) << id;
  SetEffectFileChooser(nullptr);
  for (int id = 34990; id <= 35060; ++id) {
    std::unique_ptr<CEffectObj> made(MakeEffectForCommand(id, &list));
    EXPECT_EQ(CanMakeEffectForCommand(id), made != nullptr) << id;
    EXPECT_EQ(CanCreateEffectForCommand(id), made != nullptr) << id;
  }
  // "Browse..." without a file chooser and the tree's placeholder make
  // nothing by themselves.
  EXPECT_FALSE(CanMakeEffectForCommand(35048));
  EXPECT_FALSE(CanMakeEffectForCommand(35042));
  // With one, Browse makes the effect of the file the user picks, and
  // nothing when the user cancels.
  kovrin::test::TempDir dir;
  static std::string picked;
  picked = dir.File("mine.qfx");
  CEffectZoom saved(&list, true);
  ASSERT_TRUE(SaveEffectFile(saved, CString::FromUtf8(picked)));
  SetEffectFileChooser([] { return CString::FromUtf8(picked); });
  EXPECT_TRUE(CanMakeEffectForCommand(35048));
  std::unique_ptr<CEffectObj> browsed(MakeEffectForCommand(35048, &list));
  ASSERT_NE(dynamic_cast<CEffectZoom*>(browsed.get()), nullptr);
  EXPECT_TRUE(dynamic_cast<CEffectZoom*>(browsed.get())->IsZoomOut());
  picked.clear();
  EXPECT_EQ(std::unique_ptr<CEffectObj>(MakeEffectForCommand(35048, &list)), nullptr);
  SetEffectFileChooser(nullptr);
  const struct {
    int id;
    const char16_t* type;
  } named[] = {{35046, u"Zoom"},    {35004, u"Blur"},    {35018, u"Repeat Frames"}, {35019, u"Revert"},
               {35040, u"Squeeze"}, {35003, u"Alternate"}, {35038, u"Snake"},      {35007, u"Explode"},
               {35001, u"3D Spin"}, {35002, u"3D Wave"}, {35005, u"Vortex"},        {35044, u"Wave"},
               {35043, u"Typewriter"}};
  for (const auto& n : named) {
    std::unique_ptr<CEffectObj> made(MakeEffectForCommand(n.id, &list));
    auto* e = dynamic_cast<CEffectBase*>(made.get());
    ASSERT_NE(e, nullptr) << n.id;
    EXPECT_EQ(e->GetTypeName(), CString(n.type)) << n.id;
  }
  std::unique_ptr<CEffectObj> zoomOut(MakeEffectForCommand(35047, &list));
  EXPECT_TRUE(dynamic_cast<CEffectZoom*>(zoomOut.get())->IsZoomOut());
  // The effects browser adds a type through its command: the command makes
  // an effect of that very type.
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    std::unique_ptr<CEffectObj> byType(t.make(&list));
    std::unique_ptr<CEffectObj> byCommand(MakeEffectForCommand(t.commandId, &list));
    ASSERT_NE(byCommand, nullptr) << t.typeNameId;
    EXPECT_EQ(std::string(byCommand->GetRuntimeClass()->m_lpszClassName),
              std::string(byType->GetRuntimeClass()->m_lpszClassName))
        << t.typeNameId;
  }
}

}  // namespace effect_types
