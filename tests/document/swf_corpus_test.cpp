// Real SWF files opened as movies and exported again: every file of the
// corpus (KOVRIN_SWF_CORPUS, else the shared corpus) opens by import,
// compiles without a crash, and the export places the same shapes, by their
// records, in the same stacking order and at the same places as the
// original.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "model/effect_factory.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"

namespace {

namespace fs = std::filesystem;

fs::path CorpusFolder() {
  if (const char* env = std::getenv("KOVRIN_SWF_CORPUS"); env && *env) return env;
  return kovrin::test::CorpusPath("swf");
}

// A shape as its records say it, up to where it stands: every point of every
// record relative to the first point, with the part and record kinds.
struct SShapeSignature {
  std::vector<long> values;
  CDoublePoint anchor;
  bool operator==(const SShapeSignature& o) const { return values == o.values; }
};

SShapeSignature Signature(const CShapeCore& shape) {
  SShapeSignature s;
  bool first = true;
  CDoublePoint previous;
  for (POSITION pp = shape.GetParts().GetHeadPosition(); pp;) {
    const CShapeWithStyle* part = shape.GetParts().GetNext(pp);
    if (!part) continue;
    s.values.push_back(-1);  // part boundary
    for (POSITION rp = part->GetHeadPosition(); rp;) {
      const CShapeRecord* record = part->GetNext(rp);
      if (!record) continue;
      // The output writes a curve whose control point lies on its chord (to
      // within two twips) as a straight edge.
      int points = record->GetPointCount();
      if (points == 2) {
        const CDoublePoint from = previous, control = record->GetPoint(1), to = record->GetPoint(0);
        const double cx = to.x - from.x, cy = to.y - from.y, c2 = cx * cx + cy * cy;
        const double cross = (control.x - from.x) * cy - (control.y - from.y) * cx;
        const double d2 = c2 > 0 ? cross * cross / c2 : 0;
        auto dist2 = [](const CDoublePoint& a, const CDoublePoint& b) {
          return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
        };
        if (d2 < std::max(c2 / 262144.0, 4.0) && dist2(control, from) <= c2 && dist2(control, to) <= c2) points = 1;
      }
      s.values.push_back(-2 - points);
      // Which sides are filled and whether it is stroked (style arrays may
      // lose styles that no edge uses).
      if (record->IsEdge()) {
        const auto* edge = static_cast<const CEdge*>(record);
        s.values.push_back((edge->GetFillStyle0() ? 1 : 0) | (edge->GetFillStyle1() ? 2 : 0) |
                           (edge->GetLineStyleIndex() ? 4 : 0));
      }
      for (int i = 0; i < points; ++i) {
        const CDoublePoint p = record->GetPoint(i);
        if (first) {
          s.anchor = p;
          first = false;
        }
        s.values.push_back(std::lround(p.x - s.anchor.x));
        s.values.push_back(std::lround(p.y - s.anchor.y));
      }
      previous = record->GetPoint(0);
    }
  }
  return s;
}

// One shape on the display list of a frame, in depth order.
struct SPlacedShape {
  SShapeSignature shape;
  CMatrix3 matrix;
};

// Same records, same linear part of the matrix, and the first point of the
// shape lands on the same place (the import may move a shape's origin to its
// centre and the placement with it).
::testing::AssertionResult SamePlacement(const SPlacedShape& a, const SPlacedShape& b) {
  if (!(a.shape == b.shape)) {
    return ::testing::AssertionFailure() << "shape records differ";
  }
  const CMatrix3& ma = a.matrix;
  const CMatrix3& mb = b.matrix;
  for (int i : {0, 1, 3, 4})
    if (std::abs(ma[i] - mb[i]) > 1e-4) return ::testing::AssertionFailure() << "matrix term " << i << " differs";
  const CDoublePoint pa = ma.TransformPoint(a.shape.anchor);
  const CDoublePoint pb = mb.TransformPoint(b.shape.anchor);
  if (std::abs(pa.x - pb.x) > 2 || std::abs(pa.y - pb.y) > 2)
    return ::testing::AssertionFailure() << "placed at " << pb.x << "," << pb.y << " instead of " << pa.x << ","
                                         << pa.y;
  return ::testing::AssertionSuccess();
}

// Whether every frame shows what the first one shows.
bool IsStill(const CDefineSprite& timeline) {
  const std::vector<CFrame*>& frames = timeline.GetFrames();
  for (const CFrame* frame : frames) {
    if (!frame || !frames.front()) return false;
    const auto& a = frames.front()->GetDisplayList();
    const auto& b = frame->GetDisplayList();
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i]->GetDepth() != b[i]->GetDepth() || a[i]->GetCharacterId() != b[i]->GetCharacterId() ||
          a[i]->GetMatrix() != b[i]->GetMatrix())
        return false;
  }
  return true;
}

// What a frame places that the comparison looks at: shapes that draw
// something and movie clips. `mixed` tells that it places other kinds too
// (texts, buttons ...), which the import turns into other objects.
struct SFrameContent {
  std::vector<const CFrame::Entry*> entries;
  bool mixed = false;
};

SFrameContent ContentOf(const CFrame& frame, const CCharacterMap& map) {
  SFrameContent c;
  for (const CFrame::Entry& entry : frame.GetDisplayList()) {
    if (!entry || !entry->HasCharacter()) continue;
    CCharacter* character = map.Lookup(entry->GetCharacterId());
    if (auto* shape = DYNAMIC_DOWNCAST(CShapeCore, character)) {
      // An empty shape draws nothing and is not placed again.
      if (!shape->IsEmpty()) c.entries.push_back(&entry);
    } else if (DYNAMIC_DOWNCAST(CDefineSprite, character)) {
      c.entries.push_back(&entry);
    } else if (character) {
      c.mixed = true;
    }
  }
  return c;
}

struct SCompareCount {
  int shapes = 0;
  int skipped = 0;
};

// The frame of the export against the frame of the original, clips by
// their first frame (every frame with the effect engine).
void CompareFrames(const CFrame& want, const CCharacterMap& wantMap, const CMatrix3& wantParent, const CFrame& got,
                   const CCharacterMap& gotMap, const CMatrix3& gotParent, bool engine, int nesting,
                   SCompareCount& count) {
  const SFrameContent a = ContentOf(want, wantMap);
  if (a.mixed || nesting > 8) {
    ++count.skipped;
    return;
  }
  const SFrameContent b = ContentOf(got, gotMap);
  ASSERT_EQ(b.entries.size(), a.entries.size()) << "objects at nesting " << nesting;
  for (size_t i = 0; i < a.entries.size(); ++i) {
    const CPlaceObject& pa = **a.entries[i];
    const CPlaceObject& pb = **b.entries[i];
    CCharacter* ca = wantMap.Lookup(pa.GetCharacterId());
    CCharacter* cb = gotMap.Lookup(pb.GetCharacterId());
    if (auto* shape = DYNAMIC_DOWNCAST(CShapeCore, ca)) {
      auto* other = DYNAMIC_DOWNCAST(CShapeCore, cb);
      ASSERT_NE(other, nullptr) << "a shape became something else at " << i;
      EXPECT_TRUE(SamePlacement({Signature(*shape), pa.GetMatrix().Multiply(wantParent)},
                                {Signature(*other), pb.GetMatrix().Multiply(gotParent)}))
          << "object " << i << " at nesting " << nesting;
      ++count.shapes;
      continue;
    }
    auto* clip = DYNAMIC_DOWNCAST(CDefineSprite, ca);
    auto* again = DYNAMIC_DOWNCAST(CDefineSprite, cb);
    ASSERT_NE(again, nullptr) << "a movie clip became something else at " << i;
    // A clip may keep its origin elsewhere: its shapes are compared where
    // they land on the stage.
    if (!engine && !IsStill(*clip)) {
      ++count.skipped;
      continue;
    }
    if (engine) EXPECT_EQ(again->GetFrameCount(), clip->GetFrameCount());
    const size_t frames = engine ? size_t(clip->GetFrameCount()) : 1;
    for (size_t f = 0; f < frames && f < clip->GetFrames().size() && f < again->GetFrames().size(); ++f) {
      if (clip->GetFrames()[f] && again->GetFrames()[f])
        CompareFrames(*clip->GetFrames()[f], wantMap, pa.GetMatrix().Multiply(wantParent), *again->GetFrames()[f],
                      gotMap, pb.GetMatrix().Multiply(gotParent), engine, nesting + 1, count);
    }
  }
}

TEST(SwfCorpusReexportTest, EveryFileOpensAsMovieAndExportsTheSameShapes) {
  const fs::path folder = CorpusFolder();
  if (folder.empty() || !fs::is_directory(folder)) GTEST_SKIP() << "no SWF corpus folder found";
  ScopedServices<> services;
  CDocObj::SetInteractive(false);
  // Frames after the first need the effect engine's place and remove
  // effects; without it the movie shows its first frame throughout.
  IEffectFactory* engine = SetEffectFactory(nullptr);
  SetEffectFactory(engine);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".swf" || ext == ".SWF")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  int compared = 0, animated = 0;
  SCompareCount count;
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    CDorvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CString error;
    const CString name(path.string());
    if (!doc.OpenForeignFile(name, &error)) {
      ADD_FAILURE() << "does not open: " << error.ToUtf8();
      continue;
    }
    std::vector<BYTE> swf;
    if (!CompileMovieToSwf(*doc.GetDocObj(), CString(u"/tmp/reexport.swf"), swf, &error)) {
      ADD_FAILURE() << "does not export: " << error.ToUtf8();
      continue;
    }
    CSwfFile original;
    original.Open(name);
    CSwfFile again;
    again.OpenMemory(swf.data(), swf.size(), CString(u"reexport.swf"));
    ASSERT_NE(again.GetRootSprite(), nullptr);
    const std::vector<CFrame*>& before = original.GetRootSprite()->GetFrames();
    const std::vector<CFrame*>& after = again.GetRootSprite()->GetFrames();
    kovrin::test::WriteArtifact(".swf", std::vector<unsigned char>(swf.begin(), swf.end()),
                                "SwfCorpusReexportTest." + path.stem().string());
    if (!engine && !IsStill(*original.GetRootSprite())) {
      ++animated;
      continue;
    }
    if (engine) EXPECT_EQ(after.size(), before.size());
    const size_t frames = engine ? std::min(before.size(), after.size()) : std::min<size_t>(1, after.size());
    for (size_t f = 0; f < frames && f < before.size(); ++f) {
      if (before[f] && after[f])
        CompareFrames(*before[f], original.GetCharacterMap(), CMatrix3(), *after[f], again.GetCharacterMap(),
                      CMatrix3(), engine, 0, count);
    }
    ++compared;
  }
  EXPECT_GT(compared, 0);
  RecordProperty("files", compared);
  RecordProperty("shapes", count.shapes);
  RecordProperty("timelines_with_other_objects", count.skipped);
  RecordProperty("animated_not_compared", animated);
}

}  // namespace
