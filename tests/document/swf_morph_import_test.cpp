// Morph shapes of a foreign SWF file survive the import: each placement
// shows the shape at its ratio, a timeline that changes the ratio shows each
// step, and the movie exported again draws what the original draws.
#include <gtest/gtest.h>

#include <memory>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "geometry/graphic_obj.h"
#include "geometry/morph_shape_tags.h"
#include "geometry/shape_core.h"
#include "model/scene_obj.h"
#include "platform/services.h"
#include "player/player.h"
#include "support/artifacts.h"
#include "support/played_frame.h"
#include "support/player_movie.h"
#include "support/swf_tags.h"
#include "swf/character_map.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_file.h"

namespace swf_morph_import_test {

namespace {

using kovrin::test::MeanDifference;
using kovrin::test::TempDir;
using playertest::Movie;

constexpr int kSide = 100;

// A PlaceObject2 that moves what stands at `depth`: a new ratio (or none,
// -1) and a new horizontal offset (or none, -1).
Movie& MoveStep(Movie& m, int depth, int ratio, int tx) {
  playertest::BitWriter b;
  b.U8(unsigned(0x01 | (tx >= 0 ? 0x04 : 0) | (ratio >= 0 ? 0x10 : 0))).U16(unsigned(depth));
  if (tx >= 0) b.Matrix(0x10000, 0, 0, 0x10000, tx, 0);
  if (ratio >= 0) b.U16(unsigned(ratio));
  return m.Tag(26, b.Bytes());
}

// The pictures of every frame, as the player draws them.
std::vector<std::vector<uint32_t>> Frames(const std::vector<uint8_t>& swf, int count) {
  std::vector<std::vector<uint32_t>> out;
  std::vector<uint32_t> pixels(size_t(kSide) * kSide);
  SPlayerTarget target;
  target.bits = pixels.data();
  target.width = target.height = target.stride = kSide;
  NativePlayerWnd player;
  player.SetClientRect({0, kSide, 0, kSide});
  player.target = &target;
  player.highQuality = false;
  player.UseVirtualClock();
  if (!player.LoadMovieFromBytes(swf.data(), swf.size(), "morph.swf")) return out;
  player.SetZoomRect(0, 0, kSide * 20, kSide * 20);
  for (int f = 0; f < count; ++f) {
    if (f) player.DoVirtualFrame();
    std::fill(pixels.begin(), pixels.end(), 0u);
    player.RenderArea({0, kSide, 0, kSide});
    out.push_back(pixels);
  }
  return out;
}

TEST(SwfMorphImport, ReexportKeepsTheMorphAndDrawsEachFrameAsTheOriginal) {
  // Each frame after the first: the ratio it shows and where it stands
  // (-1: as the frame before).
  struct SStep {
    int ratio;
    int tx;
  };
  struct SCase {
    const char* name;
    bool second;  // DefineMorphShape2 with a line of its own
    std::vector<SStep> steps;
  } cases[] = {
      // Halfway, to the end, then a frame that keeps it.
      {"DefineMorphShape", false, {{0x8000, -1}, {0xFFFF, -1}, {-1, -1}}},
      {"DefineMorphShape2", true, {{0x8000, -1}, {0xFFFF, -1}, {-1, -1}}},
      // Even steps to the end, a move while the end shape holds, then back
      // to the start in uneven steps.
      {"EvenStepsHoldAndBack",
       false,
       {{13107, -1}, {26214, -1}, {39321, -1}, {52428, -1}, {65535, -1}, {-1, 300}, {-1, -1}, {20000, -1}, {0, 0}}},
      // The shape changes and moves on every frame.
      {"MorphWhileMoving", true, {{16384, 100}, {32768, 200}, {49152, 300}, {65535, 400}}},
  };
  ScopedServices<> services;
  services->headless = true;
  CDocObj::SetInteractive(false);
  TempDir dir;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A red square in the corner to a blue one further down.
    Movie m(8, kSide, kSide);
    if (c.second)
      m.MorphRect2(1, 0, 0, 400, 400, 0xFF0000FF, 1200, 1200, 2000, 2000, 0x0000FFFF, 0, 80, 0x00FF00FF, 0x00FF00FF);
    else
      m.MorphRect(1, 0, 0, 400, 400, 0xFF0000FF, 1200, 1200, 2000, 2000, 0x0000FFFF);
    m.Place(1, 1, 0, 0, 0x10000, 0x10000, 0, {}, 0).ShowFrame();
    for (const SStep& step : c.steps) {
      if (step.ratio >= 0 || step.tx >= 0) MoveStep(m, 1, step.ratio, step.tx);
      m.ShowFrame();
    }
    const int frames = int(c.steps.size()) + 1;
    const std::vector<uint8_t> original = m.Bytes(frames);
    const std::string path = dir.File(std::string(c.name) + ".swf");
    kovrin::test::WriteFileText(path, std::string(original.begin(), original.end()));
    kovrin::test::WriteArtifact(".swf", std::vector<unsigned char>(original.begin(), original.end()),
                                std::string("SwfMorphImport.") + c.name + ".original");

    CDorvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CString error;
    const size_t before = services->messages.size();
    ASSERT_TRUE(doc.OpenForeignFile(CString::FromUtf8(path), &error)) << error.ToUtf8();
    for (size_t i = before; i < services->messages.size(); ++i)
      EXPECT_EQ(services->messages[i].text.ToUtf8().find("could not be imported"), std::string::npos)
          << services->messages[i].text.ToUtf8();
    // One graphic whose effects morph it.
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, doc.GetDocObj()->GetChildAt(doc.GetDocObj()->GetChildren().GetTailPosition()));
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetChildCount(), 1);
    auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, scene->GetChildAt(scene->GetChildren().GetHeadPosition()));
    ASSERT_NE(graphic, nullptr);
    EXPECT_TRUE(graphic->HasShapeMorph());

    std::vector<BYTE> again;
    ASSERT_TRUE(CompileMovieToSwf(*doc.GetDocObj(), CString::FromUtf8(dir.File("out.swf")), again, &error))
        << error.ToUtf8();
    kovrin::test::WriteArtifact(".swf", std::vector<unsigned char>(again.begin(), again.end()),
                                std::string("SwfMorphImport.") + c.name);
    // The shapes go out as morph shapes again, not as a shape per frame.
    bool morphTag = false;
    for (const auto& tag : kovrin::test::ParseSwfMovieTags(std::vector<uint8_t>(again.begin(), again.end()))) {
      const bool shapeTag = tag.code == SwfTag::kDefineShape || tag.code == SwfTag::kDefineShape2 ||
                            tag.code == SwfTag::kDefineShape3 || tag.code == SwfTag::kDefineShape4;
      EXPECT_FALSE(shapeTag) << "shape tag " << tag.code;
      morphTag = morphTag || tag.code == SwfTag::kDefineMorphShape || tag.code == SwfTag::kDefineMorphShape2;
    }
    EXPECT_TRUE(morphTag);
    const auto want = Frames(original, frames);
    const auto got = Frames(std::vector<uint8_t>(again.begin(), again.end()), frames);
    ASSERT_EQ(want.size(), size_t(frames));
    ASSERT_EQ(got.size(), size_t(frames));
    for (size_t f = 0; f < want.size(); ++f) EXPECT_LE(MeanDifference(want[f], got[f]), 1.5) << "frame " << f + 1;
    // The halfway picture is neither the start nor the end.
    EXPECT_GT(MeanDifference(want[0], want[1]), 5.0);
    EXPECT_GT(MeanDifference(want[1], want[2]), 5.0);
  }
}

// The shape between the two forms: bounds and colour at the ratio; a
// damaged morph tag is refused when read, not when drawn.
TEST(SwfMorphImport, ShapeAtRatioBlendsBoundsAndIsRefusedWhenDamaged) {
  Movie m(8, kSide, kSide);
  m.MorphRect(1, 0, 0, 400, 400, 0xFF0000FF, 1200, 1200, 2000, 2000, 0x0000FFFF);
  m.Place(1, 1).ShowFrame();
  std::vector<uint8_t> bytes = m.Bytes();
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size(), CString(u"morph.swf")));
  auto* morph = DYNAMIC_DOWNCAST(CDefineMorphShape, file.GetCharacterMap().Lookup(1));
  ASSERT_NE(morph, nullptr);
  struct SRatio {
    WORD ratio;
    double left, right;
  } ratios[] = {{0, 0, 400}, {0x8000, 600, 1200}, {0xFFFF, 1200, 2000}};
  for (const SRatio& r : ratios) {
    SCOPED_TRACE(r.ratio);
    std::unique_ptr<CShapeCore> shape = morph->ShapeAtRatio(r.ratio);
    ASSERT_NE(shape, nullptr);
    CDoubleRect bounds;
    shape->GetBounds(bounds, false, false, true);
    EXPECT_NEAR(bounds.left, r.left, 1.0);
    EXPECT_NEAR(bounds.right, r.right, 1.0);
    EXPECT_NEAR(bounds.top, r.left, 1.0);
    EXPECT_NEAR(bounds.bottom, r.right, 1.0);
  }

  // The offset to the end records points far past the tag: the morph tag
  // (code 46, long header) holds its id, two rectangles, then the offset.
  std::vector<uint8_t> damaged = bytes;
  bool found = false;
  for (size_t i = 0; i + 6 < damaged.size() && !found; ++i) {
    const unsigned h = damaged[i] | (damaged[i + 1] << 8);
    if ((h >> 6) != 46 || (h & 0x3F) != 0x3F) continue;
    size_t at = i + 6 + 2;
    for (int rect = 0; rect < 2; ++rect) at += size_t((5 + 4 * (damaged[at] >> 3) + 7) / 8);
    damaged[at + 3] = 0x7F;
    found = true;
  }
  ASSERT_TRUE(found);
  CSwfFile broken;
  if (broken.OpenMemory(damaged.data(), damaged.size(), CString(u"broken.swf"))) {
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDefineMorphShape, broken.GetCharacterMap().Lookup(1)), nullptr);
  }
}

}  // namespace

}  // namespace swf_morph_import_test
