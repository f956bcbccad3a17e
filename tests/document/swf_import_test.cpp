// SWF files brought into a movie: placements become graphics, movie clips
// and groups at the places the file gives them, frames become show and hide
// steps, and what cannot be imported is named in the import log.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/import_options.h"
#include "document/movie_export.h"
#include "document/swf_movie_objects.h"
#include "geometry/graphic_obj.h"
#include "imaging/filter_kinds.h"
#include "imaging/filter_list.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/played_frame.h"
#include "support/player_movie.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "foreign_reexport.h"
#include "swf_movie_bytes.h"

namespace swf_import_test {

namespace {

using kovrin::test::TempDir;
using namespace swfbytes;

std::string WriteMovie(TempDir& dir, const std::string& name, int frames, const Bytes& tags) {
  const Bytes movie = Movie(6, frames, tags);
  const std::string path = dir.File(name);
  kovrin::test::WriteFileText(path, std::string(movie.begin(), movie.end()));
  return path;
}

CSceneObj* LastScene(CDocObj& movie) {
  return DYNAMIC_DOWNCAST(CSceneObj, movie.GetChildAt(movie.GetChildren().GetTailPosition()));
}

// The stage position of a point of a graphic's shape, through every
// placement up to the scene.
CDoublePoint OnStage(CSymbolObj& object, const CDoublePoint& p) {
  CDoublePoint q = object.GetPlacementMatrix().TransformPoint(p);
  // Up to the scene, the child of the movie root.
  for (CDorvoObj* up = object.GetParentObj(); up && !DYNAMIC_DOWNCAST(CDocObj, up->GetParentObj());
       up = up->GetParentObj()) {
    if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, up)) q = s->GetPlacementMatrix().TransformPoint(q);
  }
  return q;
}

CDoublePoint ShapeCorner(CGraphicObj& g) {
  const CDoubleRect r = g.GetBoundsRect(nullptr, true, false, -2);
  return {r.left, r.top};
}

// Writes `bytes` as `name`, opens it into `doc` and gives the front object
// of its scene when that is a graphic (null otherwise or when it fails).
CGraphicObj* OpenFrontGraphic(TempDir& dir, CDorvoDoc& doc, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = dir.File(name);
  kovrin::test::WriteFileText(path, std::string(bytes.begin(), bytes.end()));
  OpenForeignMovie(doc, path);
  if (testing::Test::HasFatalFailure()) return nullptr;
  CSceneObj* scene = LastScene(*doc.GetDocObj());
  if (!scene) return nullptr;
  return DYNAMIC_DOWNCAST(CGraphicObj, scene->GetChildAt(scene->GetChildren().GetHeadPosition()));
}

TEST(SwfImportTest, OpenedFileKeepsShapesWhereTheyStand) {
  ScopedServices<> services;
  TempDir dir;
  // A square at the root and one inside a clip, each at its own place.
  const std::string path =
      WriteMovie(dir, "still.swf", 1,
                 Join({Square(1, 0, 0, 540), Sprite(2, 1, Join({Place(1, 1, 230, 230), ShowFrame(), End()})),
                       Place(1, 1, 100, 200, "box"), Place(2, 2, 0, 0, "clip"), ShowFrame(), End()}));
  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CString error;
  ASSERT_TRUE(doc.OpenForeignFile(CString::FromUtf8(path), &error)) << error.ToUtf8();
  CDocObj& movie = *doc.GetDocObj();
  ASSERT_EQ(movie.GetChildCount(), 1);  // the blank scene made way
  CSceneObj* scene = LastScene(movie);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->GetChildCount(), 2);
  // Deeper placements stand in front (the head of the list).
  auto* clip = DYNAMIC_DOWNCAST(CSpriteObj, scene->GetChildAt(scene->GetChildren().GetHeadPosition()));
  auto* box = DYNAMIC_DOWNCAST(CGraphicObj, scene->GetChildAt(scene->GetChildren().GetTailPosition()));
  ASSERT_NE(clip, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetName(), CString(u"box"));
  EXPECT_EQ(clip->GetName(), CString(u"clip"));
  EXPECT_EQ(OnStage(*box, ShapeCorner(*box)).ToPoint(), CPoint(100, 200));
  ASSERT_EQ(clip->GetChildCount(), 1);
  auto* inner = DYNAMIC_DOWNCAST(CGraphicObj, clip->GetChildAt(clip->GetChildren().GetHeadPosition()));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(OnStage(*inner, ShapeCorner(*inner)).ToPoint(), CPoint(230, 230));
  // The stage takes the file's settings.
  double w = 0, h = 0;
  movie.GetStageSize(w, h);
  EXPECT_EQ(w, 550);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(movie.GetFrameRate(), 12);
}

// A shape placed scaled keeps its place to the twip: its middle, where the
// import puts its origin, is taken where the placement maps it to whole
// twips (the output writes whole twips; the shape moved half a twip).
TEST(SwfImportTest, ScaledShapesKeepTheirPlaceToTheTwip) {
  ScopedServices<> services;
  TempDir dir;
  struct SCase {
    int x0, y0, x1, y1, tx, ty, a, d;  // the square in twips, the placement (16.16 scales)
  };
  const SCase cases[] = {{0, 0, 401, 401, 100, 100, 0x10000, 0x10000},
                         {0, 0, 401, 401, 101, 103, 0x8000, 0x8000},
                         {3, 7, 1001, 333, 1000, 500, 0x18000, 0xC000}};
  int n = 0;
  for (const SCase& c : cases) {
    SCOPED_TRACE(n);
    playertest::ShapeRecords records;
    records.Rect(c.x0, c.y0, c.x1, c.y1);
    playertest::Movie m(6);
    m.Shape(1, 2, {playertest::FillStyle{0x00, 0xFF0000FF}}, {}, records, c.x0, c.x1, c.y0, c.y1);
    m.Place(1, 1, c.tx, c.ty, c.a, c.d).ShowFrame();
    CDorvoDoc doc;
    CGraphicObj* box = OpenFrontGraphic(dir, doc, "scaled" + std::to_string(n++) + ".swf", m.Bytes(1));
    ASSERT_NE(box, nullptr);
    const CDoublePoint t = box->GetPlacementMatrix().GetTranslation();
    EXPECT_EQ(t.x, std::round(t.x));
    EXPECT_EQ(t.y, std::round(t.y));
    const CDoublePoint corner = OnStage(*box, ShapeCorner(*box));
    EXPECT_DOUBLE_EQ(corner.x, c.tx + c.x0 * (c.a / 65536.0));
    EXPECT_DOUBLE_EQ(corner.y, c.ty + c.y0 * (c.d / 65536.0));
  }
}

// The filters a PlaceObject3 gives a shape come with it into the movie
// (without them it showed plain after the re-export).
TEST(SwfImportTest, AThirdFormPlacementsFiltersComeWithItsObject) {
  ScopedServices<> services;
  TempDir dir;
  Bytes place = {0x06, 0x01, 1, 0, 1, 0};
  Append(place, Translation(100, 100));
  // One blur filter: BlurX and BlurY 4.0 (16.16), one pass.
  Append(place, {1, 1, 0, 0, 4, 0, 0, 0, 4, 0, 1 << 3});
  Bytes placeTag;
  PutTag(placeTag, 70, place);
  const Bytes movie = Movie(8, 1, Join({Square(1, 0, 0, 400), placeTag, ShowFrame(), End()}));
  CDorvoDoc doc;
  CGraphicObj* box = OpenFrontGraphic(dir, doc, "filtered.swf", std::vector<uint8_t>(movie.begin(), movie.end()));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(OnStage(*box, ShapeCorner(*box)).ToPoint(), CPoint(100, 100));
  const CFilterListHandle& filters = box->GetFilterList();
  ASSERT_TRUE(filters.GetPointer());
  ASSERT_EQ(filters.GetPointer()->GetCount(), 1);
  const auto* blur = dynamic_cast<const CBlurFilter*>(filters.GetPointer()->GetAt(0));
  ASSERT_NE(blur, nullptr);
  EXPECT_EQ(blur->m_blurX, 4.0);
  EXPECT_EQ(blur->m_blurY, 4.0);
  EXPECT_EQ(blur->m_passes, 1);
}

// A third-form placement's blend mode is its object's; a later move's
// filter list (or an empty one that takes the filters off) is the object's
// from that frame on, and a move without a list keeps what is shown. Both
// come back in the re-export.
TEST(SwfImportTest, BlendModeAndTheFiltersOfLaterMovesComeWithTheObject) {
  ScopedServices<> services;
  TempDir dir;
  auto third = [](BYTE flags, BYTE flags2, const Bytes& fields) {
    Bytes body = {flags, flags2, 1, 0};
    Append(body, fields);
    Bytes tag;
    PutTag(tag, 70, body);
    return tag;
  };
  Bytes placed = {1, 0};  // character 1
  Append(placed, Translation(100, 100));
  placed.push_back(3);  // multiply
  // One blur filter: BlurX and BlurY 4.0 (16.16), one pass.
  const Bytes blur = {1, 1, 0, 0, 4, 0, 0, 0, 4, 0, 1 << 3};
  const Bytes tags = Join({Square(1, 0, 0, 400), third(0x06, 0x02, placed), ShowFrame(), third(0x01, 0x01, blur),
                           ShowFrame(), Place(1, 1, 300, 100, {}, true), ShowFrame(), third(0x01, 0x01, {0}),
                           ShowFrame(), End()});
  const Bytes movie = Movie(8, 4, tags);
  CDorvoDoc doc;
  CGraphicObj* box = OpenFrontGraphic(dir, doc, "moves.swf", std::vector<uint8_t>(movie.begin(), movie.end()));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetBlendMode(), 3);
  auto filtersAt = [&](int frame) {
    const CFilterListHandle list = box->GetFilterListAtFrame(frame, nullptr);
    return list.GetPointer() ? list.GetPointer()->GetCount() : 0;
  };
  EXPECT_EQ(filtersAt(0), 0);
  EXPECT_EQ(filtersAt(1), 1);
  EXPECT_EQ(filtersAt(2), 1) << "a move without a list keeps the filters";
  EXPECT_EQ(filtersAt(3), 0) << "an empty list takes them off";

  CSwfFile again;
  ASSERT_NO_FATAL_FAILURE(ReexportMovie(doc, dir.File("moves-out.swf"), "SwfImportTest.BlendAndFilterMoves", again));
  const std::vector<CFrame*>& frames = again.GetRootSprite()->GetFrames();
  ASSERT_EQ(frames.size(), 4u);
  std::vector<int> counts, blends;
  for (const CFrame* frame : frames) {
    ASSERT_EQ(frame->GetDisplayList().size(), 1u);
    const auto* entry = DYNAMIC_DOWNCAST(CPlaceObject2, frame->GetDisplayList().front().get());
    ASSERT_NE(entry, nullptr);
    const CFilterListHandle list = FilterListFromRecords(entry->GetFilterRecords());
    counts.push_back(list.GetPointer() ? list.GetPointer()->GetCount() : 0);
    blends.push_back(entry->GetBlendMode());
  }
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 0}));
  EXPECT_EQ(blends, (std::vector<int>{3, 3, 3, 3}));
}

// A clip whose bottom placement masks all of it (its clip depth reaches over
// every other depth of the clip) opens as a masked clip with that object as
// its mask: the re-export writes it back as a mask and shows what the
// original shows. A mask over part of a clip leaves the clip as it was,
// and only such a mask is told as left out (the import's message prints
// the log's lines without a display).
TEST(SwfImportTest, AClipMaskedByItsBottomPlacementIsAMaskedClip) {
  struct SCase {
    const char* name;
    int clipDepth;    // of the small square at depth 1
    bool masked;      // the clip opens masked
  };
  const SCase cases[] = {{"masks the whole clip", 5, true}, {"masks part of the clip", 2, false}};
  ScopedServices<> services;
  services->headless = true;
  TempDir dir;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    services->messages.clear();
    playertest::ShapeRecords small, big;
    small.Rect(0, 0, 400, 400);
    big.Rect(0, 0, 2000, 2000);
    playertest::Movie inner(8);
    inner.Place(1, 1, 600, 600, 0x10000, 0x10000, c.clipDepth).Place(3, 2, 0, 0).ShowFrame();
    playertest::Movie m(8);
    m.Shape(1, 2, {playertest::Solid(0x000000FF)}, {}, small, 0, 400, 0, 400);
    m.Shape(2, 2, {playertest::Solid(0xFF0000FF)}, {}, big, 0, 2000, 0, 2000);
    m.Sprite(3, inner, 1);
    m.Place(1, 3, 0, 0, 0x10000, 0x10000, 0, "clip").ShowFrame();
    const std::vector<uint8_t> original = m.Bytes(1);
    const std::string path = dir.File(std::string("masked-") + std::to_string(c.clipDepth) + ".swf");
    kovrin::test::WriteFileText(path, std::string(original.begin(), original.end()));
    CDorvoDoc doc;
    ASSERT_NO_FATAL_FAILURE(OpenForeignMovie(doc, path));
    CSceneObj* scene = LastScene(*doc.GetDocObj());
    ASSERT_NE(scene, nullptr);
    auto* clip = DYNAMIC_DOWNCAST(CSpriteObj, scene->GetChildAt(scene->GetChildren().GetHeadPosition()));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->IsMasked(), c.masked);
    ASSERT_EQ(clip->GetChildCount(), 2);
    auto* bottom = DYNAMIC_DOWNCAST(CGraphicObj, clip->GetChildAt(clip->GetChildren().GetTailPosition()));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(OnStage(*bottom, ShapeCorner(*bottom)).ToPoint(), CPoint(600, 600));
    std::string told;
    for (const MessageBoxRequest& m : services->messages) told += m.text.ToUtf8();
    if (c.masked) {
      EXPECT_EQ(told.find("Masks"), std::string::npos) << told;
    } else {
      EXPECT_NE(told.find("+        Masks:      1         0 bytes"), std::string::npos) << told;
    }
    if (!c.masked) continue;

    CSwfFile again;
    ASSERT_NO_FATAL_FAILURE(ReexportMovie(doc, dir.File("masked-out.swf"), "SwfImportTest.MaskedClip", again));
    const std::vector<CFrame::Entry>& placed = again.GetRootSprite()->GetFrames().front()->GetDisplayList();
    const CDefineSprite* sprite = nullptr;
    for (const CFrame::Entry& e : placed)
      if (!sprite) sprite = DYNAMIC_DOWNCAST(CDefineSprite, again.GetCharacterMap().Lookup(e->GetCharacterId()));
    ASSERT_NE(sprite, nullptr);
    const std::vector<CFrame::Entry>& inside = sprite->GetFrames().front()->GetDisplayList();
    ASSERT_EQ(inside.size(), 2u);
    const auto* mask = DYNAMIC_DOWNCAST(CPlaceObject2, inside.front().get());
    ASSERT_NE(mask, nullptr);
    EXPECT_GE(mask->GetClipDepth(), inside.back()->GetDepth()) << "the bottom object masks the one above it";

    // Red only inside the small square, in both.
    std::vector<BYTE> bytes;
    CString error;
    ASSERT_TRUE(CompileMovieToSwf(*doc.GetDocObj(), CString::FromUtf8(dir.File("masked-out.swf")), bytes, &error));
    const std::vector<uint32_t> want = kovrin::test::PlayedFirstFrame(original, 100, 100);
    const std::vector<uint32_t> got =
        kovrin::test::PlayedFirstFrame(std::vector<uint8_t>(bytes.begin(), bytes.end()), 100, 100);
    ASSERT_EQ(want.size(), got.size());
    ASSERT_FALSE(want.empty());
    for (auto [x, y] : {std::pair{5, 5}, {40, 40}, {60, 60}, {90, 90}}) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      EXPECT_EQ(got[size_t(y) * 100 + size_t(x)], want[size_t(y) * 100 + size_t(x)]);
    }
    EXPECT_EQ(want[40 * 100 + 40] & 0x00FFFFFF, 0x00FF0000u) << "red inside the mask";
    EXPECT_EQ(want[5 * 100 + 5] & 0x00FFFFFF, 0x00FFFFFFu) << "the background outside it";
  }
}

// Frames become show and hide effects: opened and exported again, a
// timeline keeps its length and shows its objects in the frames it did,
// also when its last frames are empty or an object comes back at its depth.
TEST(SwfImportTest, ReexportedTimelineKeepsItsFramesAndWhatTheyShow) {
  struct SCase {
    const char* name;
    int frames;
    Bytes tags;
    std::vector<size_t> shown;  // objects on the display list, per frame
  };
  const Bytes square = Square(1, 0, 0, 400);
  const SCase cases[] = {
      {"empty last frames", 4, Join({square, Place(1, 1, 0, 0), ShowFrame(), Remove(1), ShowFrame(), ShowFrame(),
                                     ShowFrame(), End()}),
       {1, 0, 0, 0}},
      {"placed again at its depth", 3,
       Join({square, Place(1, 1, 0, 0), ShowFrame(), Remove(1), ShowFrame(), Place(1, 1, 200, 0), ShowFrame(), End()}),
       {1, 0, 1}},
      {"two objects, the deeper one leaves first", 3,
       Join({square, Place(1, 1, 0, 0), Place(2, 1, 500, 0), ShowFrame(), Remove(2), ShowFrame(), Remove(1),
             ShowFrame(), End()}),
       {2, 1, 0}},
      {"moved in each frame", 3,
       Join({square, Place(1, 1, 0, 0), ShowFrame(), Place(1, 1, 100, 0, {}, true), ShowFrame(),
             Place(1, 1, 200, 0, {}, true), ShowFrame(), End()}),
       {1, 1, 1}},
  };
  ScopedServices<> services;
  TempDir dir;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteMovie(dir, "frames.swf", c.frames, c.tags);
    CSwfFile again;
    ASSERT_NO_FATAL_FAILURE(ReexportForeignSwf(path, dir, std::string("SwfImportTest.Frames.") + c.name, again));
    const std::vector<CFrame*>& frames = again.GetRootSprite()->GetFrames();
    ASSERT_EQ(frames.size(), size_t(c.frames));
    for (size_t f = 0; f < frames.size(); ++f)
      EXPECT_EQ(frames[f]->GetDisplayList().size(), c.shown[f]) << "frame " << f;
  }
}

// The framework reaches the movie document through its document base: a
// foreign file opened there is imported, and the flags are the movie's.
// The options dialog of the SWF import: the user picks the kind, the
// options and the frames; the frames left out are not imported, the
// choices are kept for the next import, Cancel (or no frame) inserts
// nothing and reports nothing, and a file opened as a movie is not asked
// about.
TEST(SwfImportTest, TheOptionsDialogChoosesKindOptionsAndFrames) {
  ScopedServices<> services;
  ScopedAppProfile profile;
  TempDir dir;
  // One square per frame, each at its own depth: "a", then "b", then "c".
  const std::string path = WriteMovie(
      dir, "frames.swf", 3,
      Join({Square(1, 0, 0, 100), Place(1, 1, 0, 0, "a"), ShowFrame(), Remove(1), Place(2, 1, 100, 0, "b"),
            ShowFrame(), Remove(2), Place(3, 1, 200, 0, "c"), ShowFrame(), End()}));
  struct SCase {
    const char* name;
    bool answer;  // Import (true) or Cancel
    int kind;
    std::vector<int> frames;
    std::vector<CString> objects;  // what the inserted scene or clip holds; empty: nothing inserted
    UINT message;                  // when nothing is inserted
  };
  const SCase cases[] = {
      {"a new scene of the first and last frames", true, 2, {0, 2}, {u"c", u"a"}, 0},
      {"a movie clip of the middle frame", true, 1, {1}, {u"b"}, 0},
      {"every frame as a movie clip", true, 1, {0, 1, 2}, {u"c", u"b", u"a"}, 0},
      {"no frame chosen", true, 2, {}, {}, 7102},
      {"cancelled", false, 2, {0, 1, 2}, {}, 7102},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDorvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CDocObj& movie = *doc.GetDocObj();
    const int scenesBefore = movie.GetChildCount();
    SImportChoice asked;
    SetImportOptionsChooser([&](SImportChoice& choice) {
      asked = choice;
      choice.kind = c.kind;
      choice.frames = c.frames;
      choice.importScripts = true;
      choice.includeBackground = false;
      return c.answer;
    });
    UINT message = 0;
    CDorvoObj* inserted = movie.ImportFile(-1, CString::FromUtf8(path), false, message);
    SetImportOptionsChooser(nullptr);
    EXPECT_EQ(asked.form, int(SImportChoice::kSwfForm));
    EXPECT_EQ(asked.frameCount, 3);
    EXPECT_EQ(asked.frames, (std::vector<int>{0, 1, 2})) << "every frame starts chosen";
    EXPECT_FALSE(asked.information.IsEmpty()) << "the reader's log is the file's information";
    if (c.objects.empty()) {
      EXPECT_EQ(inserted, nullptr);
      EXPECT_EQ(message, c.message);
      EXPECT_EQ(movie.GetChildCount(), scenesBefore);
      CSceneObj* scene = LastScene(movie);
      ASSERT_NE(scene, nullptr);
      EXPECT_EQ(scene->GetChildCount(), 0);
      continue;
    }
    ASSERT_NE(inserted, nullptr);
    if (c.kind == 2) {
      EXPECT_EQ(inserted, LastScene(movie));
      EXPECT_EQ(movie.GetChildCount(), scenesBefore + 1);
    } else {
      EXPECT_NE(DYNAMIC_DOWNCAST(CSpriteObj, inserted), nullptr);
    }
    std::vector<CString> names;
    for (POSITION pos = inserted->GetChildren().GetHeadPosition(); pos;)
      names.push_back(inserted->GetChildren().GetNext(pos)->GetName());
    EXPECT_EQ(names, c.objects);
    // The choices are kept for the next import.
    EXPECT_EQ(GetProfileInt(CString(u"InsertSWF"), CString(u"ImportAsScene"), -1), c.kind == 2 ? 1 : 0);
    EXPECT_EQ(GetProfileInt(CString(u"InsertSWF"), CString(u"ImportAsSprite"), -1), c.kind == 1 ? 1 : 0);
    EXPECT_EQ(GetProfileInt(CString(u"InsertSWF"), CString(u"ImportAction"), -1), 1);
  }

  // Opened as a movie: the whole file, nothing asked.
  bool askedOnOpen = false;
  SetImportOptionsChooser([&](SImportChoice&) { return askedOnOpen = true; });
  CDorvoDoc opened;
  ASSERT_TRUE(opened.OnNewDocument());
  CString error;
  const bool ok = opened.OpenForeignFile(CString::FromUtf8(path), &error);
  SetImportOptionsChooser(nullptr);
  ASSERT_TRUE(ok) << error.ToUtf8();
  EXPECT_FALSE(askedOnOpen);
  ASSERT_NE(LastScene(*opened.GetDocObj()), nullptr);
  EXPECT_EQ(LastScene(*opened.GetDocObj())->GetChildCount(), 3);
}

// Frames left out of an import take nothing from the kept ones: each kept
// frame keeps its number (nested clips show the state of that frame), and
// the init actions of a frame left out move to the next kept frame, or to
// the last one, since later clips may need the classes they define.
TEST(SwfImportTest, KeptFramesTakeOverTheInitActionsOfTheFramesLeftOut) {
  CDefineSprite sprite;
  for (WORD i = 0; i < 4; ++i) {
    auto* frame = new CFrame;
    frame->SetFrameNumber(i);
    if (i == 1) frame->AddInitActions(5, {CActionRecord{0x07, {}}});
    if (i == 3) frame->AddInitActions(6, {CActionRecord{0x06, {}}});
    sprite.AppendFrame(frame);
  }
  sprite.KeepOnlyFrames({0, 2, 7});
  ASSERT_EQ(sprite.GetFrameCount(), 2);
  EXPECT_EQ(sprite.GetFrames()[0]->GetFrameNumber(), 0);
  EXPECT_EQ(sprite.GetFrames()[1]->GetFrameNumber(), 2);
  EXPECT_TRUE(sprite.GetFrames()[0]->GetInitActions().empty());
  EXPECT_EQ(sprite.GetFrames()[1]->GetInitActionOrder(), (std::vector<LONG>{5, 6}));
}

TEST(SwfImportTest, FrameworkDocumentImportsForeignFiles) {
  ScopedServices<> services;
  TempDir dir;
  const std::string path =
      WriteMovie(dir, "pictures.swf", 1, Join({Square(1, 0, 0, 100), Place(1, 1, 0, 0), ShowFrame(), End()}));
  CDorvoDoc doc;
  CXDocument& base = doc;
  ASSERT_TRUE(base.OnNewDocument());
  EXPECT_TRUE(base.IsBlank());
  EXPECT_EQ(base.OpenForeignFile(CString::FromUtf8(dir.File("missing.swf"))), 0);
  EXPECT_EQ(base.OpenForeignFile(CString::FromUtf8(path)), 1);
  EXPECT_FALSE(base.IsBlank());
  EXPECT_EQ(base.GetTitle(), CString(u"pictures"));
  EXPECT_EQ(doc.GetDocObj()->GetName(), CString(u"pictures"));
  base.SetModifiedFlag(TRUE);
  EXPECT_TRUE(doc.IsModified());
  doc.SetModifiedFlag(false);
  EXPECT_FALSE(base.IsModified());
}

// What the import leaves out is told once, with the log's lines that name
// it, in the window as without a display (no dialog shows the log, so the
// message points to none).
TEST(SwfImportTest, LeftOutPartsAreToldWithOrWithoutADisplay) {
  TempDir dir;
  // A FreeCharacter tag is read but not imported.
  Bytes freeCharacter;
  PutTag(freeCharacter, 3, {9, 0});
  const std::string path = WriteMovie(
      dir, "lossy.swf", 1, Join({Square(1, 0, 0, 100), Place(1, 1, 0, 0), freeCharacter, ShowFrame(), End()}));
  for (const bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "headless" : "windowed");
    ScopedServices<> services;
    services->headless = headless;
    CDorvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CString error;
    ASSERT_TRUE(doc.OpenForeignFile(CString::FromUtf8(path), &error)) << error.ToUtf8();
    ASSERT_EQ(services->messages.size(), 1u);
    const std::string text = services->messages[0].text.ToUtf8();
    EXPECT_EQ(text.find("Show File Information"), std::string::npos) << text;
    EXPECT_EQ(text.find("Import dialog"), std::string::npos) << text;
    EXPECT_NE(text.find("FreeChars:      1"), std::string::npos) << text;
    EXPECT_NE(text.find("could not be imported"), std::string::npos) << text;
  }
}

// Clips that place each other deeper than the import goes: the import
// stops at its limit and says so, with the other losses, as it ends.
TEST(SwfImportTest, ClipsNestedDeeperThanTheImportGoesAreTold) {
  TempDir dir;
  // Clip 2 places the square, each clip after it the one before: 10,001
  // levels, the last placed on the main timeline.
  constexpr int kLevels = 10001;
  Bytes tags = Square(1, 0, 0, 100);
  for (int id = 2; id <= kLevels + 1; ++id) Append(tags, Sprite(id, 1, Join({Place(1, id - 1, 0, 0), ShowFrame(), End()})));
  Append(tags, Join({Place(1, kLevels + 1, 0, 0), ShowFrame(), End()}));
  const std::string path = WriteMovie(dir, "nested.swf", 1, tags);
  ScopedServices<> services;
  services->headless = true;
  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CString error;
  ASSERT_TRUE(doc.OpenForeignFile(CString::FromUtf8(path), &error)) << error.ToUtf8();
  // The levels that came in: clips inside clips from the scene down.
  int levels = 0;
  CDorvoObj* at = LastScene(*doc.GetDocObj());
  while (at) {
    CDorvoObj* inner = nullptr;
    for (POSITION p = at->GetChildren().GetHeadPosition(); p && !inner;)
      inner = DYNAMIC_DOWNCAST(CSpriteObj, at->GetChildren().GetNext(p));
    if (inner) ++levels;
    at = inner;
  }
  EXPECT_GT(levels, 8);
  EXPECT_LT(levels, kLevels);
  ASSERT_EQ(services->messages.size(), 1u) << "the import tells what it left out";
  const std::string text = services->messages[0].text.ToUtf8();
  EXPECT_NE(text.find("nested too deeply"), std::string::npos) << text;
}

#ifdef KOVRIN_PROGRAM
// The program opens a foreign SWF as a movie and exports it without a
// display; a damaged one fails with a message and leaves the old output.
TEST(SwfImportTest, ProgramExportsForeignSwfHeadless) {
  TempDir dir;
  const std::string path = WriteMovie(
      dir, "foreign.swf", 2,
      Join({Square(1, 0, 0, 400), Place(1, 1, 100, 100), ShowFrame(), Place(1, 1, 300, 100, {}, true), ShowFrame(),
            End()}));
  ProcessRequest request;
  request.argv = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", KOVRIN_PROGRAM, "-exportSWF", path,
                  dir.File("out.swf")};
  request.wait = true;
  const ProcessResult ok = SpawnProcess(request);
  ASSERT_TRUE(ok.started) << ok.error;
  EXPECT_EQ(ok.exitCode, 0);
  const std::vector<unsigned char> bytes = kovrin::test::ReadFileBytes(dir.File("out.swf"));
  swftest::CheckProducedSwf(Bytes(bytes.begin(), bytes.end()), "SwfImportTest.ProgramExportsForeignSwfHeadless");
  CSwfFile again;
  ASSERT_TRUE(again.Open(CString::FromUtf8(dir.File("out.swf"))));
  const std::vector<CFrame*>& frames = again.GetRootSprite()->GetFrames();
  ASSERT_FALSE(frames.empty());
  ASSERT_EQ(frames.front()->GetDisplayList().size(), 1u);
  EXPECT_EQ(frames.front()->GetDisplayList().front()->GetMatrix().GetTranslation().ToPoint(), CPoint(300, 300));

  // A file that is no SWF: non-zero exit, the output of before untouched.
  kovrin::test::WriteFileText(dir.File("broken.swf"), "FWS\x06garbage");
  kovrin::test::WriteFileText(dir.File("keep.swf"), "old");
  request.argv = {"/usr/bin/env", "-u", "DISPLAY", KOVRIN_PROGRAM, "-exportSWF", dir.File("broken.swf"),
                  dir.File("keep.swf")};
  const ProcessResult failed = SpawnProcess(request);
  EXPECT_NE(failed.exitCode, 0);
  EXPECT_EQ(kovrin::test::ReadFileText(dir.File("keep.swf")), "old");
}
#endif

}  // namespace

}  // namespace swf_import_test
