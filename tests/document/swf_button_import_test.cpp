// Buttons of an imported SWF file: every state of the button object holds
// the shapes its records show, where they show them and in their colours;
// a hit area drawn by a clip becomes the clip's shapes; a button that shows
// itself ends; the import log names the actions it could not bring along;
// the movie exports the button again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "document/swf_movie_objects.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "model/button_obj.h"
#include "model/event_list.h"
#include "model/scene_obj.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "swf/button_tags.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"
#include "support/player_traces.h"
#include "foreign_reexport.h"
#include "swf_movie_bytes.h"

namespace swf_button_import_test {

namespace {

using namespace swfbytes;

// CXFORM (3 channels) or CXFORMWITHALPHA (4) with multiply terms only.
Bytes RedCxform(int redMult, int channels) {
  TBits b;
  b.Put(0, 1);
  b.Put(1, 1);
  b.Put(11, 4);
  for (int c = 0; c < channels; ++c) b.PutSigned(c == 0 ? redMult : 256, 11);
  return b.Take();
}

struct SButtonRecordBytes {
  BYTE states;
  int id;
  int depth;
  int tx, ty;
  int redMult;  // DefineButton2 only
};

// DefineButton: the records, then the actions (none when empty).
Bytes ButtonV1(int id, const std::vector<SButtonRecordBytes>& records, const Bytes& actions) {
  Bytes body;
  Put16(body, unsigned(id));
  for (const SButtonRecordBytes& r : records) {
    body.push_back(r.states);
    Put16(body, unsigned(r.id));
    Put16(body, unsigned(r.depth));
    Append(body, Translation(r.tx, r.ty));
  }
  body.push_back(0);
  Append(body, actions);
  body.push_back(0);
  Bytes tag;
  PutTag(tag, 7, body, true);
  return tag;
}

// DefineButton2 with one condition action list (a Play) when `condition`
// is not 0.
Bytes ButtonV2(int id, bool menu, const std::vector<SButtonRecordBytes>& records, WORD condition) {
  Bytes body;
  Put16(body, unsigned(id));
  body.push_back(menu ? 1 : 0);
  Bytes recordBytes;
  for (const SButtonRecordBytes& r : records) {
    recordBytes.push_back(r.states);
    Put16(recordBytes, unsigned(r.id));
    Put16(recordBytes, unsigned(r.depth));
    Append(recordBytes, Translation(r.tx, r.ty));
    Append(recordBytes, RedCxform(r.redMult, 4));
  }
  recordBytes.push_back(0);
  Put16(body, condition ? unsigned(2 + recordBytes.size()) : 0u);
  Append(body, recordBytes);
  if (condition) {
    Put16(body, 0);
    Put16(body, condition);
    Append(body, {0x06, 0x00});
  }
  Bytes tag;
  PutTag(tag, 34, body, true);
  return tag;
}

Bytes ButtonCxform(int id, int redMult) {
  Bytes body;
  Put16(body, unsigned(id));
  Append(body, RedCxform(redMult, 3));
  Bytes tag;
  PutTag(tag, 23, body);
  return tag;
}

// The four squares: ids 1 to 4, sides 100 to 400 twips, corner at (10, 20).
Bytes FourSquares() {
  return Join({Square(1, 10, 20, 100), Square(2, 10, 20, 200), Square(3, 10, 20, 300), Square(4, 10, 20, 400)});
}

// A shape of a state as the test sees it: its side, where its corner
// lands in the button's parent, its red multiply term.
struct SStateShape {
  long side;
  long x, y;
  LONG redMult;
  bool operator==(const SStateShape&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SStateShape& s) {
  return os << "{side " << s.side << " at " << s.x << "," << s.y << " red " << s.redMult << "}";
}

// The state's graphics from its first child (in front) to its last.
std::vector<SStateShape> ShapesOf(CButtonObj& button, int kind) {
  std::vector<SStateShape> out;
  CSymbolObj* state = button.FindStateChild(kind);
  if (!state) return out;
  for (POSITION p = state->GetChildren().GetHeadPosition(); p;) {
    auto* g = DYNAMIC_DOWNCAST(CGraphicObj, state->GetChildren().GetNext(p));
    if (!g) {
      out.push_back({-1, 0, 0, 0});
      continue;
    }
    const CDoubleRect r = g->GetBoundsRect(nullptr, true, false, -2);
    CDoublePoint corner = g->GetPlacementMatrix().TransformPoint({r.left, r.top});
    corner = state->GetPlacementMatrix().TransformPoint(corner);
    corner = button.GetPlacementMatrix().TransformPoint(corner);
    out.push_back({std::lround(r.right - r.left), std::lround(corner.x), std::lround(corner.y),
                   g->GetColorTransform().GetMult(CColorTransform::kRed)});
  }
  return out;
}

struct SOpenedMovie {
  Bytes movie;
  CSwfFile file;
};

// The root frame's placement of `depth` in a file made of `tags`.
const CPlaceObject* OpenAndFind(SOpenedMovie& m, const Bytes& tags, int depth) {
  m.movie = swftest::Movie(6, 1, tags);
  if (!m.file.OpenMemory(m.movie.data(), m.movie.size(), CString("buttons.swf"))) return nullptr;
  for (const CFrame::Entry& e : m.file.GetRootSprite()->GetFrames().front()->GetDisplayList())
    if (e && e->GetDepth() == depth) return e.get();
  return nullptr;
}

struct SButtonImportCase {
  const char* name;
  Bytes tags;  // defines the button 10, placed at (1000, 2000) as "b"
  std::vector<SStateShape> states[4];
  bool trackAsMenu;
  const char* script;  // the handlers' script, with the file's actions
};

TEST(SwfButtonImportTest, StatesHoldTheShapesOfTheirRecords) {
  const SButtonImportCase cases[] = {
      {"DefineButton with its colour transform and actions",
       Join({FourSquares(),
             ButtonV1(10, {{0x01, 1, 1, 0, 0, 0}, {0x02, 2, 1, 50, 0, 0}, {0x04, 3, 1, 0, 60, 0}, {0x08, 4, 1, 0, 0, 0}},
                      {0x06}),
             ButtonCxform(10, 512)}),
       {{{100, 1010, 2020, 512}},
        {{200, 1060, 2020, 512}},
        {{300, 1010, 2080, 512}},
        {{400, 1010, 2020, 512}}},
       false,
       "on (release) {\nplay();\n}\n"},
      {"DefineButton2: two depths in the up state, one record in two states, own colours",
       Join({FourSquares(), ButtonV2(10, true,
                                     {{0x01, 2, 5, 0, 0, 300},  // deeper: in front
                                      {0x03, 1, 1, 30, 40, 400},
                                      {0x04, 3, 2, 0, 0, 256},
                                      {0x08, 4, 1, -10, -20, 256}},
                                     0x0008)}),
       {{{200, 1010, 2020, 300}, {100, 1040, 2060, 400}},
        {{100, 1040, 2060, 400}},
        {{300, 1010, 2020, 256}},
        {{400, 1000, 2000, 256}}},
       true,
       "on (release) {\nplay();\n}\n"},
      {"DefineButton2 without actions", Join({FourSquares(), ButtonV2(10, false, {{0x0F, 1, 1, 0, 0, 256}}, 0)}),
       {{{100, 1010, 2020, 256}}, {{100, 1010, 2020, 256}}, {{100, 1010, 2020, 256}}, {{100, 1010, 2020, 256}}},
       false,
       ""},
  };
  ScopedServices<> services;
  InstallSwfMovieObjectFactory();
  for (const SButtonImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    SOpenedMovie m;
    const CPlaceObject* place = OpenAndFind(m, Join({c.tags, Place(1, 10, 1000, 2000, "b"), ShowFrame(), End()}), 1);
    ASSERT_NE(place, nullptr);
    CSymbolObj owner;
    SSwfImportOptions options;
    options.importEvents = true;
    std::unique_ptr<CDorvoObj> made(
        CreateMovieObject(*place, &owner, m.file.GetCharacterMap(), true, options, 0));
    auto* button = DYNAMIC_DOWNCAST(CButtonObj, made.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetName(), CString(u"b"));
    EXPECT_FALSE(button->IsAutoOverState());
    EXPECT_FALSE(button->IsAutoDownState());
    EXPECT_FALSE(button->IsAutoHitState());
    EXPECT_EQ(button->GetChildCount(), 4);
    EXPECT_EQ(button->IsTrackAsMenu(), c.trackAsMenu);
    for (int kind = 1; kind <= 4; ++kind) EXPECT_EQ(ShapesOf(*button, kind), c.states[kind - 1]) << "state " << kind;
    // The condition lists are the button's handlers.
    EXPECT_EQ(button->GetScriptText().ToUtf8(), c.script);
    EXPECT_EQ(button->GetEditEvents().GetChildCount(), *c.script ? 1 : 0);
  }
}

// A hit area drawn by a clip is the clip's shapes; a button whose record
// shows the button itself ends with what it could build.
TEST(SwfButtonImportTest, HitClipsAreUngroupedAndSelfReferencesEnd) {
  ScopedServices<> services;
  InstallSwfMovieObjectFactory();
  {
    SOpenedMovie m;
    const CPlaceObject* place =
        OpenAndFind(m,
                    Join({FourSquares(), Sprite(5, 1, Join({Place(1, 3, 0, 0), Place(2, 4, 500, 0), ShowFrame(), End()})),
                          ButtonV2(10, false, {{0x01, 1, 1, 0, 0, 256}, {0x08, 5, 1, 100, 0, 256}}, 0),
                          Place(1, 10, 0, 0), ShowFrame(), End()}),
                    1);
    ASSERT_NE(place, nullptr);
    CSymbolObj owner;
    SSwfImportOptions options;
    options.importEvents = true;
    std::unique_ptr<CDorvoObj> made(
        CreateMovieObject(*place, &owner, m.file.GetCharacterMap(), true, options, 0));
    auto* button = DYNAMIC_DOWNCAST(CButtonObj, made.get());
    ASSERT_NE(button, nullptr);
    const std::vector<SStateShape> want = {{400, 610, 20, 256}, {300, 110, 20, 256}};
    EXPECT_EQ(ShapesOf(*button, 4), want);
  }
  {
    SOpenedMovie m;
    const CPlaceObject* place = OpenAndFind(
        m, Join({FourSquares(), ButtonV2(10, false, {{0x01, 1, 1, 0, 0, 256}, {0x02, 10, 2, 0, 0, 256}}, 0),
                 Place(1, 10, 0, 0), ShowFrame(), End()}),
        1);
    ASSERT_NE(place, nullptr);
    CSymbolObj owner;
    SSwfImportOptions options;
    options.importEvents = true;
    std::unique_ptr<CDorvoObj> made(
        CreateMovieObject(*place, &owner, m.file.GetCharacterMap(), true, options, 0));
    auto* button = DYNAMIC_DOWNCAST(CButtonObj, made.get());
    ASSERT_NE(button, nullptr);
    const std::vector<SStateShape> up = {{100, 10, 20, 256}};
    EXPECT_EQ(ShapesOf(*button, 1), up);
  }
}

TEST(SwfButtonImportTest, ACharacterPlacingItselfIsConvertedOnce) {
  // Each places itself twice: converted again inside itself, every level
  // would branch in two until the nesting cap. It is converted once, the
  // placements of itself left out and named in the log.
  ScopedServices<> services;
  InstallSwfMovieObjectFactory();
  struct Case {
    const char* what;
    Bytes tags;
  };
  const Case cases[] = {
      {"a button in two states", ButtonV2(10, false, {{0x03, 10, 1, 0, 0, 256}, {0x0C, 10, 2, 0, 0, 256}}, 0)},
      {"a clip at two depths", Sprite(10, 1, Join({Place(1, 10, 0, 0), Place(2, 10, 100, 0), ShowFrame(), End()}))},
  };
  for (const Case& c : cases) {
    for (const bool placement : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (placement ? ", placed" : ", as a clip"));
      SOpenedMovie m;
      const CPlaceObject* place = OpenAndFind(m, Join({c.tags, Place(1, 10, 0, 0), ShowFrame(), End()}), 1);
      ASSERT_NE(place, nullptr);
      CSymbolObj owner;
      SSwfImportOptions options;
      std::unique_ptr<CDorvoObj> made(
          CreateMovieObject(*place, &owner, m.file.GetCharacterMap(), placement, options, 0));
      ASSERT_NE(made, nullptr);
      // Nothing of itself inside: no symbol below the states or frames.
      int nested = 0;
      auto* top = DYNAMIC_DOWNCAST(CSymbolObj, made.get());
      ASSERT_NE(top, nullptr);
      for (POSITION p = top->GetChildren().GetHeadPosition(); p;) {
        auto* child = DYNAMIC_DOWNCAST(CSymbolObj, top->GetChildren().GetNext(p));
        if (child) nested += int(child->GetChildren().GetCount());
      }
      EXPECT_EQ(nested, 0);
      EXPECT_NE(m.file.GetLog().Find(CString(u"Character 10 ")), -1) << m.file.GetLog().ToUtf8();
    }
  }
}

// The graphics anywhere below `object`.
int GraphicsBelow(CDorvoObj& object) {
  int count = 0;
  for (POSITION p = object.GetChildren().GetHeadPosition(); p;) {
    CDorvoObj* child = object.GetChildren().GetNext(p);
    if (!child) continue;
    if (DYNAMIC_DOWNCAST(CGraphicObj, child)) ++count;
    count += GraphicsBelow(*child);
  }
  return count;
}

CDorvoObj* ChildNamed(CDorvoObj& parent, const char16_t* name) {
  for (POSITION p = parent.GetChildren().GetHeadPosition(); p;) {
    CDorvoObj* child = parent.GetChildren().GetNext(p);
    if (child && child->GetName() == CString(name)) return child;
  }
  return nullptr;
}

// Sprites and buttons that place the one before them several times, level
// after level, would make billions of objects from a few hundred bytes: the
// import ends quickly, leaves those out whole and names them in the log,
// and keeps the rest of the file: a shape, two sprites placing each other
// (converted once each way) and a tree of sprites of ordinary size.
TEST(SwfButtonImportTest, SpritesPlacingEachOtherLevelAfterLevelEndInTime) {
  ScopedServices<> services;
  Bytes tags = Square(1, 10, 20, 100);
  // Sprite 2 shows the square twice; sprites 3 to 22 each show the one
  // before at four depths.
  Append(tags, Sprite(2, 1, Join({Place(1, 1, 0, 0), Place(2, 1, 200, 0), ShowFrame(), End()})));
  for (int id = 3; id <= 22; ++id)
    Append(tags, Sprite(id, 1,
                        Join({Place(1, id - 1, 0, 0), Place(2, id - 1, 10, 0), Place(3, id - 1, 20, 0),
                              Place(4, id - 1, 30, 0), ShowFrame(), End()})));
  // Button 30 shows the square in every state; buttons 31 to 45 show the one
  // before twice in every state.
  Append(tags, ButtonV2(30, false, {{0x0F, 1, 1, 0, 0, 256}}, 0));
  for (int id = 31; id <= 45; ++id)
    Append(tags, ButtonV2(id, false, {{0x0F, id - 1, 1, 0, 0, 256}, {0x0F, id - 1, 2, 50, 0, 256}}, 0));
  // Sprites 50 and 51 place each other twice.
  Append(tags, Sprite(50, 1, Join({Place(1, 51, 0, 0), Place(2, 51, 100, 0), ShowFrame(), End()})));
  Append(tags, Sprite(51, 1, Join({Place(1, 50, 0, 0), Place(2, 50, 100, 0), ShowFrame(), End()})));
  // A tree: 3 x 3 x 3 copies of sprite 2, 54 squares.
  for (int id = 60; id <= 62; ++id) {
    const int below = id == 60 ? 2 : id - 1;
    Append(tags, Sprite(id, 1,
                        Join({Place(1, below, 0, 0), Place(2, below, 0, 300), Place(3, below, 0, 600), ShowFrame(),
                              End()})));
  }
  Append(tags, Join({Place(1, 1, 100, 200, "box"), Place(2, 22, 0, 0, "sprites"), Place(3, 45, 0, 0, "buttons"),
                     Place(4, 50, 0, 0, "loop"), Place(5, 62, 0, 0, "tree"), ShowFrame(), End()}));
  const Bytes movie = swftest::Movie(6, 1, tags);
  kovrin::test::TempDir dir;
  const std::string path = dir.File("levels.swf");
  kovrin::test::WriteFileText(path, std::string(movie.begin(), movie.end()));

  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CString error;
  ASSERT_TRUE(doc.OpenForeignFile(CString::FromUtf8(path), &error)) << error.ToUtf8();
  CDocObj& root = *doc.GetDocObj();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root.GetChildAt(root.GetChildren().GetTailPosition()));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(ChildNamed(*scene, u"sprites"), nullptr);
  EXPECT_EQ(ChildNamed(*scene, u"buttons"), nullptr);
  CDorvoObj* box = ChildNamed(*scene, u"box");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(DYNAMIC_DOWNCAST(CGraphicObj, box), nullptr);
  CDorvoObj* tree = ChildNamed(*scene, u"tree");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(GraphicsBelow(*tree), 54);
  // 50 holds 51 twice; 51 would hold 50 again, which is left out.
  CDorvoObj* loop = ChildNamed(*scene, u"loop");
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->GetChildCount(), 2);
  for (POSITION p = loop->GetChildren().GetHeadPosition(); p;)
    EXPECT_EQ(loop->GetChildren().GetNext(p)->GetChildCount(), 0);
  // The user is told what was left out and why.
  ASSERT_FALSE(services->messages.empty());
  const std::string told = services->messages.back().text.ToUtf8();
  for (const char* named : {"Character 22 ", "Character 45 ", "Character 50 "})
    EXPECT_NE(told.find(named), std::string::npos) << named << " in " << told;
  EXPECT_NE(told.find("more often than a file of this size can hold"), std::string::npos) << told;
}

// The button records of an export, per state bit: where each shape's
// corner lands and its side, from the back to the front.
std::vector<SStateShape> ExportedState(const CDefineButton& button, const CCharacterMap& map, const CMatrix3& placed,
                                       BYTE state) {
  std::vector<const SButtonRecord*> records;
  for (const SButtonRecord& r : button.records.Get())
    if (r.flags & state) records.push_back(&r);
  std::stable_sort(records.begin(), records.end(),
                   [](const SButtonRecord* a, const SButtonRecord* b) { return a->depth < b->depth; });
  std::vector<SStateShape> out;
  for (const SButtonRecord* r : records) {
    auto* shape = DYNAMIC_DOWNCAST(CShapeCore, map.Lookup(r->characterId));
    if (!shape) {
      out.push_back({-1, 0, 0, 0});
      continue;
    }
    CDoubleRect b;
    shape->GetPointBounds(b);
    const CDoublePoint corner = r->matrix.Multiply(placed).TransformPoint({b.left, b.top});
    out.push_back({std::lround(b.right - b.left), std::lround(corner.x), std::lround(corner.y), 0});
  }
  return out;
}

// Opened as a movie and exported, the button shows the same shapes at the
// same places in every state.
TEST(SwfButtonImportTest, OpenedButtonExportsItsStatesAgain) {
  ScopedServices<> services;
  kovrin::test::TempDir dir;
  const Bytes movie = swftest::Movie(
      6, 1,
      Join({FourSquares(),
            ButtonV2(10, false,
                     {{0x01, 2, 5, 0, 0, 256}, {0x03, 1, 1, 30, 40, 256}, {0x04, 3, 2, 0, 0, 256},
                      {0x08, 4, 1, -10, -20, 256}},
                     0x0008),
            Place(1, 10, 1000, 2000, "b"), ShowFrame(), End()}));
  const std::string path = dir.File("button.swf");
  kovrin::test::WriteFileText(path, std::string(movie.begin(), movie.end()));
  CSwfFile again;
  ASSERT_NO_FATAL_FAILURE(ReexportForeignSwf(path, dir, "SwfButtonImportTest.OpenedButtonExportsItsStatesAgain", again));
  const CCharacterMap& map = again.GetCharacterMap();
  // The button stands at the root, or inside the clip that wraps it.
  const CDefineButton* button = nullptr;
  CMatrix3 placed;
  for (const CFrame::Entry& e : again.GetRootSprite()->GetFrames().front()->GetDisplayList()) {
    CCharacter* c = map.Lookup(e->GetCharacterId());
    placed = e->GetMatrix();
    if ((button = DYNAMIC_DOWNCAST(CDefineButton, c))) break;
    if (auto* wrapper = DYNAMIC_DOWNCAST(CDefineSprite, c)) {
      for (const CFrame::Entry& inner : wrapper->GetFrames().front()->GetDisplayList()) {
        if ((button = DYNAMIC_DOWNCAST(CDefineButton, map.Lookup(inner->GetCharacterId())))) {
          placed = inner->GetMatrix().Multiply(placed);
          break;
        }
      }
      if (button) break;
    }
  }
  ASSERT_NE(button, nullptr);
  const std::vector<SStateShape> want[4] = {
      {{100, 1040, 2060, 0}, {200, 1010, 2020, 0}},
      {{100, 1040, 2060, 0}},
      {{300, 1010, 2020, 0}},
      {{400, 1000, 2000, 0}},
  };
  for (int s = 0; s < 4; ++s)
    EXPECT_EQ(ExportedState(*button, map, placed, BYTE(1 << s)), want[s]) << "state bit " << (1 << s);
}

// A clip a state shows stays a clip: it plays its frames and runs their
// scripts there, as in the file, where the record puts it.
TEST(SwfButtonImportTest, AClipInAStatePlaysItsTimelineThere) {
  ScopedServices<> services;
  kovrin::test::TempDir dir;
  const Bytes tags =
      Join({FourSquares(),
            Sprite(5, 2,
                   Join({Place(1, 1, 0, 0), DoAction(TraceOf("clip frame 1")), ShowFrame(),
                         DoAction(TraceOf("clip frame 2")), ShowFrame(), End()})),
            ButtonV2(10, false, {{0x01, 5, 1, 30, 40, 256}, {0x08, 4, 1, 0, 0, 256}}, 0),
            Place(1, 10, 1000, 2000, "b"), ShowFrame(), End()});
  const Bytes movie = swftest::Movie(6, 1, tags);
  const std::string path = dir.File("button-clip.swf");
  kovrin::test::WriteFileText(path, std::string(movie.begin(), movie.end()));

  InstallSwfMovieObjectFactory();
  SOpenedMovie m;
  const CPlaceObject* place = OpenAndFind(m, tags, 1);
  ASSERT_NE(place, nullptr);
  CSymbolObj owner;
  SSwfImportOptions options;
  options.importEvents = true;
  std::unique_ptr<CDorvoObj> made(CreateMovieObject(*place, &owner, m.file.GetCharacterMap(), true, options, 0));
  auto* button = DYNAMIC_DOWNCAST(CButtonObj, made.get());
  ASSERT_NE(button, nullptr);
  CSymbolObj* up = button->GetUpState();
  ASSERT_NE(up, nullptr);
  ASSERT_EQ(up->GetChildCount(), 1);
  auto* clip = DYNAMIC_DOWNCAST(CSymbolObj, up->GetChildren().GetHead());
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->IsSpriteObj());
  EXPECT_EQ(clip->GetPlacementMatrix().TransformPoint({0, 0}), CDoublePoint(30, 40));

  std::vector<BYTE> again;
  ASSERT_NO_FATAL_FAILURE(
      ReexportForeignBytes(path, dir, "SwfButtonImportTest.AClipInAStatePlaysItsTimelineThere", again));
  const std::vector<std::string> want = playertest::TracesOver(std::vector<uint8_t>(movie.begin(), movie.end()), 3);
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(playertest::TracesOver(std::vector<uint8_t>(again.begin(), again.end()), 3), want);
}

}  // namespace

}  // namespace swf_button_import_test
