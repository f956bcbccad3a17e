// Real SWF files opened as movies and exported again: every file of the
// corpus (KOVRIN_SWF_CORPUS, else the shared corpus) opens by import,
// compiles without a crash, and the export has as many frames as the
// original and places, in every frame of every timeline, the same shapes, by
// their records, in the same stacking order and at the same places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "geometry/morph_shape_tags.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "geometry/text_tags.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "swf/button_tags.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"

namespace swf_corpus_test {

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

// A static text the import makes a text object of: it has records and the
// first one's font is in the file (else its letters become shapes).
bool BecomesTextObject(const CTextCore& text) {
  const std::vector<CTextRecord*>& records = text.GetRecords();
  return !records.empty() && records.front() && records.front()->GetFont();
}

// A read-only field without text (blanks at most), border, variable or
// name shows nothing and nothing can reach it: it becomes a static text
// without ink, which is not placed.
bool IsHiddenField(const CEditTextCore& field, const CPlaceObject& place) {
  const auto* named = DYNAMIC_DOWNCAST(CPlaceObject2, &place);
  bool blank = true;
  for (int i = 0; i < field.initialText.GetLength(); ++i) blank = blank && field.initialText[i] <= u' ';
  return field.flags[CEditTextCore::kReadOnly] && field.variableName.IsEmpty() &&
         (!named || named->GetName().IsEmpty()) && !field.flags[CEditTextCore::kBorder] && blank;
}

// Whether a clip places anything but clips that place nothing.
bool PlacesSomething(const CDefineSprite& clip, const CCharacterMap& map, int nesting = 0) {
  if (nesting > 8) return true;
  for (const CFrame* frame : clip.GetFrames()) {
    if (!frame) continue;
    for (const CFrame::Entry& entry : frame->GetDisplayList()) {
      if (!entry || !entry->HasCharacter()) continue;
      auto* inner = DYNAMIC_DOWNCAST(CDefineSprite, map.Lookup(entry->GetCharacterId()));
      if (!inner || inner == &clip || PlacesSomething(*inner, map, nesting + 1)) return true;
    }
  }
  return false;
}

// What a frame places that the comparison looks at: shapes that draw
// something, movie clips, buttons and texts. `mixed` tells that it places
// other kinds too, which the import turns into other objects.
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
    } else if (auto* clip = DYNAMIC_DOWNCAST(CDefineSprite, character)) {
      // A clip that never places anything draws nothing: the export adds
      // such clips to run an object's load and enterFrame handlers.
      if (PlacesSomething(*clip, map)) c.entries.push_back(&entry);
    } else if (DYNAMIC_DOWNCAST(CDefineButton, character) || DYNAMIC_DOWNCAST(CDefineMorphShape, character)) {
      c.entries.push_back(&entry);
    } else if (auto* field = DYNAMIC_DOWNCAST(CEditTextCore, character)) {
      if (!IsHiddenField(*field, *entry)) c.entries.push_back(&entry);
    } else if (auto* text = DYNAMIC_DOWNCAST(CTextCore, character); text && BecomesTextObject(*text)) {
      // Letters without ink (blanks) draw nothing and are not placed again.
      if (!text->GetBounds().IsEmpty()) c.entries.push_back(&entry);
    } else if (character) {
      c.mixed = true;
    }
  }
  return c;
}

// Files whose re-export still differs, and why. A listed file that
// matches again fails the test, so that the list stays true.
enum class EKnownDifference { kFrameCount, kShapeRecords, kTextPlaces };

struct SKnownDifference {
  const char* file;
  EKnownDifference kind;
  const char* reason;
};

// A timeline's length comes from its children's effects and its frame
// events: a timeline whose stage stays empty after its scripts has nothing
// that could carry its last frames.
constexpr const char* kEmptyFrames = "its last frames hold no object and no script; nothing carries their length";

constexpr SKnownDifference kKnownDifferences[] = {
    {"string_paths_eval2.swf", EKnownDifference::kFrameCount, kEmptyFrames},
    {"movieclip_hittest_shapeflag.swf", EKnownDifference::kShapeRecords,
     "the shape output writes a few edges fewer for its long outlines"},
};

const SKnownDifference* FindKnownDifference(const std::string& file) {
  for (const SKnownDifference& known : kKnownDifferences)
    if (file == known.file) return &known;
  return nullptr;
}

// What one file's comparison found. A difference the file is listed for is
// noted here instead of failing.
struct SFileComparison {
  const SKnownDifference* known = nullptr;
  bool frameCountsDiffer = false;
  bool shapesDiffer = false;
  bool textsDiffer = false;
  int shapes = 0;
  int texts = 0;
  int skipped = 0;

  bool Allows(EKnownDifference kind) const { return known && known->kind == kind; }
};

void CompareFrameCounts(size_t want, size_t got, const char* what, SFileComparison& file) {
  if (want == got) return;
  file.frameCountsDiffer = true;
  if (!file.Allows(EKnownDifference::kFrameCount))
    ADD_FAILURE() << what << " has " << got << " frames instead of " << want;
}

// The button that the export wrote for a button: the definition itself, or
// the one its wrapper clip places as "_button" (`matrix` then takes that
// placement in).
const CDefineButton* ExportedButton(CCharacter* character, const CCharacterMap& map, CMatrix3& matrix) {
  if (auto* button = DYNAMIC_DOWNCAST(CDefineButton, character)) return button;
  auto* wrapper = DYNAMIC_DOWNCAST(CDefineSprite, character);
  if (!wrapper || wrapper->GetFrames().empty() || !wrapper->GetFrames().front()) return nullptr;
  for (const CFrame::Entry& entry : wrapper->GetFrames().front()->GetDisplayList()) {
    auto* place = DYNAMIC_DOWNCAST(CPlaceObject2, entry.get());
    if (!place || place->GetName() != CString(u"_button")) continue;
    matrix = place->GetMatrix().Multiply(matrix);
    return DYNAMIC_DOWNCAST(CDefineButton, map.Lookup(place->GetCharacterId()));
  }
  return nullptr;
}

// The shapes that a button shows in one state (state bit), by depth, with
// their matrices up to the stage; false when the state shows anything else.
bool StateShapes(const CDefineButton& button, BYTE state, const CCharacterMap& map, const CMatrix3& parent,
                 std::vector<SPlacedShape>& out) {
  std::vector<const SButtonRecord*> records;
  for (const SButtonRecord& r : button.records.Get())
    if (r.flags & state) records.push_back(&r);
  std::stable_sort(records.begin(), records.end(),
                   [](const SButtonRecord* a, const SButtonRecord* b) { return a->depth < b->depth; });
  for (const SButtonRecord* r : records) {
    auto* shape = DYNAMIC_DOWNCAST(CShapeCore, map.Lookup(r->characterId));
    if (!shape) return false;
    if (!shape->IsEmpty()) out.push_back({Signature(*shape), r->matrix.Multiply(parent)});
  }
  return true;
}

// Each state of the export's button shows the shapes of the original's
// state at the same places. Buttons that show other kinds are skipped.
void CompareButtons(const CDefineButton& want, const CCharacterMap& wantMap, const CMatrix3& wantParent,
                    const CDefineButton& got, const CCharacterMap& gotMap, const CMatrix3& gotParent,
                    SFileComparison& file) {
  for (BYTE state : {SButtonRecord::kUp, SButtonRecord::kOver, SButtonRecord::kDown, SButtonRecord::kHitTest}) {
    SCOPED_TRACE("button state " + std::to_string(state));
    std::vector<SPlacedShape> a, b;
    if (!StateShapes(want, state, wantMap, wantParent, a)) {
      ++file.skipped;
      return;
    }
    ASSERT_TRUE(StateShapes(got, state, gotMap, gotParent, b)) << "the export shows other kinds";
    ASSERT_EQ(b.size(), a.size()) << "shapes in the state";
    for (size_t i = 0; i < a.size(); ++i) {
      const ::testing::AssertionResult same = SamePlacement(a[i], b[i]);
      if (!same) {
        file.shapesDiffer = true;
        if (!file.Allows(EKnownDifference::kShapeRecords)) ADD_FAILURE() << same.message() << ": record " << i;
      }
      ++file.shapes;
    }
  }
}

// A text of the export as it stands on the stage: a field that goes out
// wrapped in a clip (for its variable) is that clip's text.
struct SPlacedText {
  CCharacter* character = nullptr;
  CMatrix3 matrix;
};

SPlacedText Unwrapped(CCharacter* character, const CMatrix3& matrix, const CCharacterMap& map) {
  auto* clip = DYNAMIC_DOWNCAST(CDefineSprite, character);
  if (!clip || clip->GetFrames().empty() || !clip->GetFrames().front()) return {character, matrix};
  for (const CFrame::Entry& entry : clip->GetFrames().front()->GetDisplayList()) {
    if (!entry || !entry->HasCharacter()) continue;
    CCharacter* inner = map.Lookup(entry->GetCharacterId());
    if (DYNAMIC_DOWNCAST(CEditTextCore, inner) || DYNAMIC_DOWNCAST(CTextCore, inner))
      return {inner, entry->GetMatrix().Multiply(matrix)};
  }
  return {character, matrix};
}

// Where a text shows on the stage: a field's box, a static text's ink.
CDoubleRect TextBox(const SPlacedText& t) {
  if (auto* field = DYNAMIC_DOWNCAST(CEditTextCore, t.character)) return t.matrix.TransformRect(CDoubleRect(field->bounds));
  if (auto* text = DYNAMIC_DOWNCAST(CTextCore, t.character))
    return text->GetMatrix().Multiply(t.matrix).TransformRect(text->GetBounds());
  return CDoubleRect();
}

// A text comes back as a text: a field as a field with its box (within a
// pixel), or as a static text inside that box; a static text with its ink
// starting where it did (the face may be another when the file's is not
// installed, so only the start is compared).
::testing::AssertionResult SameTextPlace(const SPlacedText& a, const SPlacedText& b) {
  const bool field = DYNAMIC_DOWNCAST(CEditTextCore, a.character) != nullptr;
  if (!DYNAMIC_DOWNCAST(CEditTextCore, b.character) && !DYNAMIC_DOWNCAST(CTextCore, b.character))
    return ::testing::AssertionFailure() << "a text became something else";
  const CDoubleRect want = TextBox(a), got = TextBox(b);
  if (want.IsEmpty()) return ::testing::AssertionSuccess();
  if (got.IsEmpty()) return ::testing::AssertionFailure() << "the text shows nothing";
  auto describe = [](const CDoubleRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
  };
  constexpr double kPixel = 20;
  bool same = true;
  if (field && DYNAMIC_DOWNCAST(CEditTextCore, b.character)) {
    // A field is never narrower than its gutters (two pixels each side).
    constexpr double kGutters = 80;
    auto near = [&](double a0, double a1, double b0, double b1) {
      const double tolerance = a1 - a0 < kGutters ? kGutters / 2 + kPixel : kPixel;
      return std::abs(a0 - b0) <= tolerance && std::abs(a1 - b1) <= tolerance &&
             std::abs((a0 + a1) - (b0 + b1)) <= 2 * kPixel;
    };
    same = near(want.left, want.right, got.left, got.right) && near(want.top, want.bottom, got.top, got.bottom);
  } else if (field) {
    same = got.left >= want.left - kPixel && got.top >= want.top - kPixel && got.right <= want.right + kPixel &&
           got.bottom <= want.bottom + kPixel;
  } else {
    same = std::abs(want.left - got.left) <= kPixel && std::abs(want.top - got.top) <= kPixel;
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << (field ? "field " : "text ") << describe(got) << " instead of "
                                       << describe(want);
}

// The frame of the export against the frame of the original; clips are
// compared in every frame of theirs, where their shapes land on the stage.
void CompareFrames(const CFrame& want, const CCharacterMap& wantMap, const CMatrix3& wantParent, const CFrame& got,
                   const CCharacterMap& gotMap, const CMatrix3& gotParent, int nesting, SFileComparison& file) {
  const SFrameContent a = ContentOf(want, wantMap);
  if (a.mixed || nesting > 8) {
    ++file.skipped;
    return;
  }
  const SFrameContent b = ContentOf(got, gotMap);
  ASSERT_EQ(b.entries.size(), a.entries.size()) << "objects at nesting " << nesting;
  for (size_t i = 0; i < a.entries.size(); ++i) {
    const CPlaceObject& pa = **a.entries[i];
    const CPlaceObject& pb = **b.entries[i];
    CCharacter* ca = wantMap.Lookup(pa.GetCharacterId());
    CCharacter* cb = gotMap.Lookup(pb.GetCharacterId());
    // A morph shape, in either file, stands for its shape at the
    // placement's ratio.
    auto atRatio = [](CCharacter* character, const CPlaceObject& place) {
      auto* morph = DYNAMIC_DOWNCAST(CDefineMorphShape, character);
      auto* p2 = DYNAMIC_DOWNCAST(CPlaceObject2, &place);
      return morph ? morph->ShapeAtRatio(p2 ? p2->GetRatio() : 0) : std::unique_ptr<CShapeCore>();
    };
    std::unique_ptr<CShapeCore> wantAtRatio = atRatio(ca, pa), gotAtRatio = atRatio(cb, pb);
    if (DYNAMIC_DOWNCAST(CDefineMorphShape, ca)) { ASSERT_NE(wantAtRatio, nullptr) << "a morph shape without a shape at " << i; }
    if (auto* shape = wantAtRatio ? wantAtRatio.get() : DYNAMIC_DOWNCAST(CShapeCore, ca)) {
      auto* other = gotAtRatio ? gotAtRatio.get() : DYNAMIC_DOWNCAST(CShapeCore, cb);
      ASSERT_NE(other, nullptr) << "a shape became something else at " << i;
      const ::testing::AssertionResult same = SamePlacement({Signature(*shape), pa.GetMatrix().Multiply(wantParent)},
                                                            {Signature(*other), pb.GetMatrix().Multiply(gotParent)});
      if (!same) {
        file.shapesDiffer = true;
        if (!file.Allows(EKnownDifference::kShapeRecords))
          ADD_FAILURE() << same.message() << ": object " << i << " at nesting " << nesting;
      }
      ++file.shapes;
      continue;
    }
    if (auto* button = DYNAMIC_DOWNCAST(CDefineButton, ca)) {
      CMatrix3 gotMatrix = pb.GetMatrix().Multiply(gotParent);
      const CDefineButton* exported = ExportedButton(cb, gotMap, gotMatrix);
      ASSERT_NE(exported, nullptr) << "a button became something else at " << i;
      CompareButtons(*button, wantMap, pa.GetMatrix().Multiply(wantParent), *exported, gotMap, gotMatrix, file);
      continue;
    }
    if (DYNAMIC_DOWNCAST(CEditTextCore, ca) || DYNAMIC_DOWNCAST(CTextCore, ca)) {
      const ::testing::AssertionResult same =
          SameTextPlace({ca, pa.GetMatrix().Multiply(wantParent)}, Unwrapped(cb, pb.GetMatrix().Multiply(gotParent), gotMap));
      if (!same) {
        file.textsDiffer = true;
        if (!file.Allows(EKnownDifference::kTextPlaces))
          ADD_FAILURE() << same.message() << ": object " << i << " at nesting " << nesting;
      }
      ++file.texts;
      continue;
    }
    auto* clip = DYNAMIC_DOWNCAST(CDefineSprite, ca);
    auto* again = DYNAMIC_DOWNCAST(CDefineSprite, cb);
    ASSERT_NE(again, nullptr) << "a movie clip became something else at " << i;
    CompareFrameCounts(clip->GetFrames().size(), again->GetFrames().size(), "a movie clip", file);
    const size_t frames = std::min(clip->GetFrames().size(), again->GetFrames().size());
    for (size_t f = 0; f < frames; ++f) {
      SCOPED_TRACE("clip frame " + std::to_string(f));
      if (clip->GetFrames()[f] && again->GetFrames()[f])
        CompareFrames(*clip->GetFrames()[f], wantMap, pa.GetMatrix().Multiply(wantParent), *again->GetFrames()[f],
                      gotMap, pb.GetMatrix().Multiply(gotParent), nesting + 1, file);
    }
  }
}

TEST(SwfCorpusReexportTest, EveryFileOpensAsMovieAndExportsTheSameFrames) {
  const fs::path folder = CorpusFolder();
  if (folder.empty() || !fs::is_directory(folder)) GTEST_SKIP() << "no SWF corpus folder found";
  ScopedServices<> services;
  CDocObj::SetInteractive(false);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".swf" || ext == ".SWF")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  int compared = 0, sameFrameCount = 0, sameFrames = 0, shapes = 0, texts = 0, skipped = 0;
  for (const fs::path& path : files) {
    const std::string fileName = path.filename().string();
    SCOPED_TRACE(fileName);
    CDorvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CString error;
    const CString name(path.string());
    if (!doc.OpenForeignFile(name, &error)) {
      ADD_FAILURE() << "does not open: " << error.ToUtf8();
      continue;
    }
    // Every placement of the original is compared, also those off the
    // stage: a movie opened from a foreign file keeps them.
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
    kovrin::test::WriteArtifact(".swf", std::vector<unsigned char>(swf.begin(), swf.end()),
                                "SwfCorpusReexportTest." + path.stem().string());
    SFileComparison file;
    file.known = FindKnownDifference(fileName);
    const std::vector<CFrame*>& before = original.GetRootSprite()->GetFrames();
    const std::vector<CFrame*>& after = again.GetRootSprite()->GetFrames();
    CompareFrameCounts(before.size(), after.size(), "the main timeline", file);
    const int failuresBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    for (size_t f = 0; f < std::min(before.size(), after.size()); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      if (before[f] && after[f])
        CompareFrames(*before[f], original.GetCharacterMap(), CMatrix3(), *after[f], again.GetCharacterMap(),
                      CMatrix3(), 0, file);
    }
    const bool failedFrames =
        ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != failuresBefore;
    if (file.known && !file.frameCountsDiffer && !file.shapesDiffer && !file.textsDiffer && !failedFrames)
      ADD_FAILURE() << "listed as differing (" << file.known->reason << ") but exports the same frames: drop it";
    ++compared;
    if (!file.frameCountsDiffer) ++sameFrameCount;
    if (!file.frameCountsDiffer && !file.shapesDiffer && !file.textsDiffer && !failedFrames) ++sameFrames;
    shapes += file.shapes;
    texts += file.texts;
    skipped += file.skipped;
  }
  EXPECT_GT(compared, 0);
  RecordProperty("files", compared);
  RecordProperty("files_with_the_same_frame_counts", sameFrameCount);
  RecordProperty("files_with_the_same_frames", sameFrames);
  RecordProperty("shapes", shapes);
  RecordProperty("texts", texts);
  RecordProperty("timelines_with_other_objects", skipped);
}

}  // namespace

}  // namespace swf_corpus_test
