// Effects in an exported movie: a box moved across 30 frames is placed at
// every frame where the interpolation puts it; a fade out ends by taking the
// box off the display list, a removal too, and a place effect brings it back;
// a box that morphs is placed as a morph shape whose ratio follows the
// effect's steps; a blur between two amounts writes the amounts between in
// each frame's PlaceObject3.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_transform.h"
#include "model/effect_factory.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/filter_kinds.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/services.h"
#include "player/display.h"
#include "player/level.h"
#include "player/player.h"
#include "effect_movie.h"
#include "support/artifacts.h"
#include "support/produced_swf.h"
#include "support/swf_tags.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"

namespace {

using kovrin::test::At;
using kovrin::test::ShapePlaces;
using Movie = kovrin::test::TEffectMovie;

TEST(EffectsInSwf, MoveAcrossThirtyFramesFollowsTheInterpolation) {
  Movie movie;
  CEffectBase* move = movie.Add(kCommandMoveEffect, 0, 30);
  move->SetEndPosition({4000, 2500}, false);
  const std::vector<BYTE> swf = movie.Compile();
  kovrin::test::CheckProducedSwf(swf);
  const auto frames = ShapePlaces(swf);
  ASSERT_EQ(frames.size(), 30u);
  // Where the box's origin is at each frame, as the model sees it; the SWF
  // places the shape by its registration point, a fixed offset from it.
  ASSERT_EQ(frames[0].size(), 1u);
  CMatrix3 first;
  movie.box->GetMatrixAtFrame(first, 0, nullptr);
  const CDoublePoint offset = frames[0][0] - first.GetTranslation();
  for (int f = 0; f < 30; ++f) {
    ASSERT_EQ(frames[size_t(f)].size(), 1u) << "frame " << f;
    const double k = (f + 1) / 30.0;
    const CDoublePoint expected = CDoublePoint(1000 + 3000 * k, 1000 + 1500 * k) + offset;
    EXPECT_NEAR(frames[size_t(f)][0].x, expected.x, 1.0) << "frame " << f;
    EXPECT_NEAR(frames[size_t(f)][0].y, expected.y, 1.0) << "frame " << f;
  }
}

TEST(EffectsInSwf, FadeOutAndRemoveTakeTheBoxOffAndPlaceBringsItBack) {
  Movie movie;
  movie.Add(35010, 0, 5);                       // fade out over frames 0-4
  CEffectBase* place = movie.Add(kCommandPlaceEffect, 8, 0);
  place->SetEndTransform(At(2000, 500), false);
  movie.Add(kCommandRemoveEffect, 12, 0);
  movie.Add(kCommandPlaceEffect, 15, 0);
  const std::vector<BYTE> swf = movie.Compile();
  kovrin::test::CheckProducedSwf(swf);
  const auto frames = ShapePlaces(swf);
  ASSERT_GE(frames.size(), 16u);
  for (int f = 0; f < 4; ++f) EXPECT_EQ(frames[size_t(f)].size(), 1u) << "fading, frame " << f;
  for (int f = 4; f < 8; ++f) EXPECT_TRUE(frames[size_t(f)].empty()) << "faded out, frame " << f;
  for (int f = 8; f < 12; ++f) EXPECT_EQ(frames[size_t(f)].size(), 1u) << "placed, frame " << f;
  for (int f = 12; f < 15; ++f) EXPECT_TRUE(frames[size_t(f)].empty()) << "removed, frame " << f;
  EXPECT_EQ(frames[15].size(), 1u) << "placed again";
}

TEST(EffectsInSwf, MorphPlacesAMorphShapeAtTheRatioOfEachStep) {
  Movie movie;
  auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, movie.box);
  ASSERT_NE(graphic, nullptr);
  CEffectBase* move = movie.Add(kCommandMoveEffect, 0, 10);
  move->SetHasMorph(true);
  ASSERT_TRUE(move->HasMorph());
  ASSERT_NE(move->GetMorphTargetShape().GetPointer(), nullptr);
  // The morph shape starts as the box's own shape; it is made twice as wide.
  CSymbolObj* wide =
      CreateRectangleShapeObject(movie.scene, CDoubleRect(0, 0, 800, 200), CColor(0, 128, 255), CString(u"wide"));
  auto* wideGraphic = DYNAMIC_DOWNCAST(CGraphicObj, wide);
  ASSERT_NE(wideGraphic, nullptr);
  move->GetMorphTargetShape()->CopyFrom(wideGraphic->GetOwnCore());
  delete wide;
  graphic->ResetShapeAtFrameCache();
  // The model shows the shape between the two at the steps between.
  auto width = [&](int frame) {
    CDoubleRect r;
    graphic->GetShapeAtFrame(frame)->GetBounds(r, false, false, false);
    return r.Width();
  };
  EXPECT_LT(width(0), width(5));
  EXPECT_LT(width(5), width(9));
  EXPECT_NEAR(width(9), 2 * width(-1), 1);

  const std::vector<BYTE> swf = movie.Compile();
  kovrin::test::CheckProducedSwf(swf);
  int morphId = -1;
  for (const auto& tag : kovrin::test::ParseSwfMovieTags(swf)) {
    if (tag.code == SwfTag::kDefineMorphShape || tag.code == SwfTag::kDefineMorphShape2) {
      EXPECT_EQ(morphId, -1) << "one morph shape";
      morphId = int(kovrin::test::TagU16(tag.body, 0));
    }
  }
  ASSERT_GT(morphId, 0) << "no DefineMorphShape";
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"morph.swf")));
  const std::vector<CFrame*>& frames = file.GetRootSprite()->GetFrames();
  ASSERT_EQ(frames.size(), 10u);
  // The ratio at step s is (s + 1) / 10 of the morph, 65535 at the last.
  for (size_t f = 0; f < frames.size(); ++f) {
    const auto& list = frames[f]->GetDisplayList();
    ASSERT_EQ(list.size(), 1u) << "frame " << f;
    EXPECT_EQ(list.front()->GetCharacterId(), morphId) << "frame " << f;
    const auto* place = DYNAMIC_DOWNCAST(CPlaceObject2, list.front().get());
    ASSERT_NE(place, nullptr);
    EXPECT_NEAR(place->GetRatio(), 65535.0 * double(f + 1) / 10.0, 1.0) << "frame " << f;
  }
}

// A movie file can pair a box with a morph shape of far more edges (the
// editor makes them agree; a damaged or older file need not): the morph is
// still written as a tag whose start and end edges pair one to one, which
// the outside checker reads strictly. The movie is kept as an artifact.
TEST(EffectsInSwf, AMorphToAShapeOfMoreEdgesIsWrittenWellFormed) {
  Movie movie;
  CEffectBase* move = movie.Add(kCommandMoveEffect, 0, 10);
  move->SetHasMorph(true);
  ASSERT_NE(move->GetMorphTargetShape().GetPointer(), nullptr);
  CShapeCore* target = move->GetMorphTargetShape().GetPointer();
  auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, movie.box);
  ASSERT_NE(graphic, nullptr);
  target->CopyFrom(graphic->GetOwnCore());
  // A second outline of 253 edges in the target only: 4 edges become 257.
  ASSERT_FALSE(target->GetParts().IsEmpty());
  CShapeWithStyle* part = target->GetParts().GetHead();
  part->AddMoveTo(CPoint(3000, 1000));
  for (int i = 1; i <= 253; ++i) {
    const double t = 6.283185307179586 * i / 253;
    part->AddEdge(i == 253 ? CPoint(3000, 1000)
                           : CPoint(LONG(std::lround(2000 + 1000 * std::cos(t))), LONG(std::lround(1000 + 1000 * std::sin(t)))),
                  0, 1, 0);
  }
  graphic->ResetShapeAtFrameCache();
  const std::vector<BYTE> swf = movie.Compile();
  kovrin::test::CheckProducedSwf(swf, "EffectsInSwf.MorphToMoreEdges");
  int morphs = 0;
  for (const auto& tag : kovrin::test::ParseSwfMovieTags(swf))
    morphs += tag.code == SwfTag::kDefineMorphShape || tag.code == SwfTag::kDefineMorphShape2;
  EXPECT_EQ(morphs, 1);
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.File("morph_edge_counts.qmv"));
  ASSERT_TRUE(movie.doc.OnSaveDocument(path, nullptr));
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(dir.File("morph_edge_counts.qmv")), "morph_edge_counts");
}

// Reads a SWF record's fields, bit fields most significant bit first.
class TSwfFieldReader {
 public:
  explicit TSwfFieldReader(const std::vector<uint8_t>& b) : m_b(b) {}
  unsigned U8() {
    Align();
    return m_b.at(m_at++);
  }
  unsigned U16() { return U8() | U8() << 8; }
  int32_t S32() { return int32_t(U16() | U16() << 16); }
  long long Bits(int n, bool isSigned) {
    long long v = 0;
    for (int i = 0; i < n; ++i) {
      const int bit = (m_b.at(m_at) >> (7 - m_bit)) & 1;
      v = v << 1 | bit;
      if (++m_bit == 8) m_bit = 0, ++m_at;
    }
    if (isSigned && n > 0 && (v >> (n - 1)) & 1) v -= 1LL << n;
    return v;
  }
  void Align() {
    if (m_bit) m_bit = 0, ++m_at;
  }
  void SkipString() {
    while (U8() != 0) {
    }
  }
  void SkipMatrix() {
    Align();
    if (Bits(1, false)) Bits(int(Bits(5, false)) * 2, false);
    if (Bits(1, false)) Bits(int(Bits(5, false)) * 2, false);
    Bits(int(Bits(5, false)) * 2, false);
    Align();
  }
  void SkipColorTransform() {
    Align();
    const bool add = Bits(1, false), mult = Bits(1, false);
    const int n = int(Bits(4, false));
    Bits(n * 4 * ((add ? 1 : 0) + (mult ? 1 : 0)), false);
    Align();
  }

 private:
  const std::vector<uint8_t>& m_b;
  size_t m_at = 0;
  int m_bit = 0;
};

// Per frame of the root timeline, each PlaceObject3 that writes a filter
// list: `take` gets the frame's number and a reader at the list's count.
template <class Take>
size_t ForEachPlacedFilterList(const std::vector<BYTE>& swf, Take take) {
  size_t frame = 0;
  for (const auto& tag : kovrin::test::ParseSwfMovieTags(swf)) {
    if (tag.code == SwfTag::kShowFrame) ++frame;
    if (tag.code != SwfTag::kPlaceObject3) continue;
    TSwfFieldReader r(tag.body);
    const unsigned flags = r.U8(), flags2 = r.U8();
    r.U16();                                  // depth
    EXPECT_EQ(flags2 & 0x18, 0u);             // no class name, no image
    if (flags & 0x02) r.U16();                // character
    if (flags & 0x04) r.SkipMatrix();
    if (flags & 0x08) r.SkipColorTransform();
    if (flags & 0x10) r.U16();                // ratio
    if (flags & 0x20) r.SkipString();         // name
    if (flags & 0x40) r.U16();                // clip depth
    if (flags2 & 0x01) take(frame, r);
  }
  return frame;
}

// Per frame of the root timeline: the blur x (pixels) of each blur filter
// that a PlaceObject3 of the frame writes.
std::vector<std::vector<double>> BlursPerFrame(const std::vector<BYTE>& swf) {
  std::vector<std::vector<double>> frames(1);
  const size_t count = ForEachPlacedFilterList(swf, [&](size_t frame, TSwfFieldReader& r) {
    if (frames.size() <= frame) frames.resize(frame + 1);
    const unsigned n = r.U8();
    for (unsigned i = 0; i < n; ++i) {
      const unsigned kind = r.U8();
      EXPECT_EQ(kind, unsigned(kFilterBlur)) << "only blurs were asked for";
      if (kind != kFilterBlur) break;
      frames[frame].push_back(r.S32() / 65536.0);
      r.S32();  // blur y
      r.U8();   // passes
    }
  });
  frames.resize(count);  // frames end at their ShowFrame
  return frames;
}

CSmartHandle<CFilterList> BlurList(double amount) {
  auto* blur = new CBlurFilter();
  blur->m_blurX = blur->m_blurY = amount;
  CSmartHandle<CFilterList> h;
  h.SetPointer(new CFilterList());
  h->Add(blur);
  return h;
}

TEST(EffectsInSwf, ABlurBetweenTwoAmountsWritesTheAmountsBetweenInEachFrame) {
  Movie movie;
  movie.root->SetSwfVersion(8);
  CEffectBase* blur = movie.Add(kCommandMoveEffect, 0, 5);
  blur->StartKey().filters = BlurList(0);
  blur->SetFilterList(BlurList(20));
  const std::vector<BYTE> swf = movie.Compile();
  kovrin::test::CheckProducedSwf(swf);
  const auto frames = BlursPerFrame(swf);
  ASSERT_EQ(frames.size(), 5u);
  for (int f = 0; f < 5; ++f) {
    ASSERT_EQ(frames[size_t(f)].size(), 1u) << "frame " << f;
    EXPECT_NEAR(frames[size_t(f)][0], 4.0 * (f + 1), 1e-4) << "frame " << f;
  }
}

// Per frame of the root timeline: the length of the filter list a
// PlaceObject3 of the frame writes, -1 when none writes one.
std::vector<int> FilterListsPerFrame(const std::vector<BYTE>& swf) {
  std::vector<int> frames;
  const size_t count = ForEachPlacedFilterList(swf, [&](size_t frame, TSwfFieldReader& r) {
    if (frames.size() <= frame) frames.resize(frame + 1, -1);
    frames[frame] = int(r.U8());
  });
  frames.resize(count, -1);
  return frames;
}

TEST(EffectsInSwf, FiltersALaterEffectTakesAwayGoFromTheMovie) {
  // Blurred for five frames, then an effect whose filters were all deleted:
  // its first frame writes an empty filter list (a move without one keeps
  // the blur in every player).
  Movie movie;
  movie.root->SetSwfVersion(8);
  CEffectBase* blurred = movie.Add(kCommandMoveEffect, 0, 5);
  blurred->StartKey().filters = BlurList(10);
  blurred->SetFilterList(BlurList(10));
  CEffectBase* plain = movie.Add(kCommandMoveEffect, 5, 5);
  CSmartHandle<CFilterList> none;
  none.SetPointer(new CFilterList());
  plain->StartKey().filters = none;
  plain->SetFilterList(none);
  const std::vector<BYTE> swf = movie.Compile();
  kovrin::test::CheckProducedSwf(swf);
  const std::vector<int> lists = FilterListsPerFrame(swf);
  ASSERT_GE(lists.size(), 10u);
  EXPECT_EQ(lists[0], 1);
  EXPECT_EQ(lists[5], 0) << "the blur is taken away where the second effect starts";
  for (size_t f = 6; f < lists.size(); ++f) EXPECT_EQ(lists[f], -1) << "frame " << f;

  // The built-in player shows the box without the blur from then on.
  NativePlayerWnd player;
  std::vector<uint32_t> pixels(400 * 300);
  SPlayerTarget target{pixels.data(), 400, 300, 400};
  player.SetClientRect({0, 400, 0, 300});
  player.target = &target;
  ASSERT_TRUE(player.LoadMovieFromBytes(swf.data(), swf.size(), "effects.swf"));
  // The box: the one shape on the display.
  std::function<const SPlacedObject*(const SPlacedObject*)> shape = [&](const SPlacedObject* o) -> const SPlacedObject* {
    if (o->character && o->character->type == kCharShape) return o;
    for (const SPlacedObject* c = o->firstChild; c; c = c->next)
      if (const SPlacedObject* found = shape(c)) return found;
    return nullptr;
  };
  auto boxFilters = [&]() -> size_t {
    const SPlacedObject* box = shape(&player.display.root);
    return box ? box->filters.size() : 99;
  };
  EXPECT_EQ(boxFilters(), 1u);
  for (int f = 0; f < 6; ++f) player.DoFrame();
  EXPECT_EQ(boxFilters(), 0u);
}

}  // namespace
