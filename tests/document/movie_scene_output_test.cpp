// What a scene places of its own in the SWF of a movie (its background,
// the clip of its content to the stage, its events sprite and its button
// instance) and their removal when the scene ends; frame scripts that run
// before and after a frame's objects; the button wrapper class that wrapped
// buttons get when the document exposes their properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../swf/bit_reader.h"
#include "../swf/swf_test_util.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "document/scene_emission.h"
#include "model/button_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/services.h"
#include "movie_compile.h"
#include "script_event_fixtures.h"
#include "support/swf_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "imaging/image_files.h"
#include "support/artifacts.h"
#include "support/produced_swf.h"

namespace movie_scene_output_test {

namespace {

using kovrin::test::ParseSwfMovieTags;
using kovrin::test::SSwfTagNode;
using kovrin::test::TagU16;
using kovrin::test::TScriptFrontEnd;

// A movie whose document may draw scene backgrounds.
class TBackgroundDocObj : public CDocObj {
 public:
  bool DrawsSceneBackground() override { return m_drawsBackground; }
  bool m_drawsBackground = false;
};

using kovrin::test::AddScene;

CSymbolObj* AddBox(CSymbolObj& parent) {
  CSymbolObj* box = CreateRectangleShapeObject(&parent, CDoubleRect(10, 10, 50, 50), CColor(0, 0, 255), CString(u"box"));
  EXPECT_NE(box, nullptr);
  if (box) parent.AddChildTail(box);
  return box;
}

void PrepareMovie(CDocObj& root, int version) {
  root.ClearMovie();
  root.SetSwfVersion(version);
  root.SetCompressSwf(0);
  root.SetStageSize(200, 100);
}

std::vector<BYTE> Compile(CDocObj& root, const char* artifact) {
  std::vector<BYTE> swf;
  CString error;
  EXPECT_TRUE(CompileMovieToSwf(root, CString(u"/tmp/movie.swf"), swf, &error)) << error.ToUtf8();
  if (!swf.empty()) swftest::CheckProducedSwf(swf, artifact);
  return swf;
}

// The root timeline's tags frame by frame (each frame's tags up to its
// ShowFrame, or to End for what follows the last one).
std::vector<std::vector<SSwfTagNode>> Frames(const std::vector<SSwfTagNode>& tags) {
  std::vector<std::vector<SSwfTagNode>> frames(1);
  for (const SSwfTagNode& t : tags) {
    if (t.code == SwfTag::kShowFrame) {
      frames.emplace_back();
      continue;
    }
    if (t.code != SwfTag::kEnd) frames.back().push_back(t);
  }
  return frames;
}

// A new placement (PlaceObject2 with a character) as the test reads it.
struct SPlace {
  int depth = 0, id = 0, clipDepth = 0;
  std::string name;
};
SPlace ReadPlace(const SSwfTagNode& t) {
  SPlace p;
  const unsigned flags = t.body.at(0);
  p.depth = int(TagU16(t.body, 1));
  p.id = int(TagU16(t.body, 3));
  swftest::BitReader bits(t.body, 5);
  auto align = [&] {
    while (bits.BitPosition() % 8) bits.U(1);
  };
  if (flags & 0x04) {  // MATRIX
    if (bits.U(1)) bits.U(2 * int(bits.U(5)));
    if (bits.U(1)) bits.U(2 * int(bits.U(5)));
    bits.U(2 * int(bits.U(5)));
    align();
  }
  if (flags & 0x08) {  // CXFORMWITHALPHA
    const bool add = bits.U(1), mult = bits.U(1);
    bits.U(int(bits.U(4)) * 4 * ((add ? 1 : 0) + (mult ? 1 : 0)));
    align();
  }
  size_t at = bits.BitPosition() / 8;
  if (flags & 0x10) at += 2;  // ratio
  if (flags & 0x20) {
    while (at < t.body.size() && t.body[at]) p.name += char(t.body[at++]);
    ++at;
  }
  if (flags & 0x40) p.clipDepth = int(TagU16(t.body, at));
  return p;
}

std::vector<SPlace> PlacesIn(const std::vector<SSwfTagNode>& frame) {
  std::vector<SPlace> out;
  for (const SSwfTagNode& t : frame)
    if (t.code == SwfTag::kPlaceObject2 && (t.body.at(0) & 0x02)) out.push_back(ReadPlace(t));
  return out;
}

std::vector<int> RemovedIn(const std::vector<SSwfTagNode>& frame) {
  std::vector<int> out;
  for (const SSwfTagNode& t : frame)
    if (t.code == SwfTag::kRemoveObject2) out.push_back(int(TagU16(t.body, 0)));
  return out;
}

const SSwfTagNode* FindDefinition(const std::vector<SSwfTagNode>& tags, int id) {
  for (const SSwfTagNode& t : tags)
    if (t.code != SwfTag::kPlaceObject2 && t.body.size() >= 2 && int(TagU16(t.body, 0)) == id &&
        (t.code == SwfTag::kDefineShape3 || t.code == SwfTag::kDefineSprite || t.code == SwfTag::kDefineButton2))
      return &t;
  return nullptr;
}

// The colour of a DefineShape3 of one solid fill (after id and RECT).
unsigned ShapeColour(const SSwfTagNode& shape) {
  const int bits = shape.body.at(2) >> 3;
  const size_t at = 2 + size_t((5 + 4 * bits + 7) / 8);
  EXPECT_EQ(shape.body.at(at), 1) << "one fill style";
  EXPECT_EQ(shape.body.at(at + 1), 0) << "a solid fill";
  return unsigned(shape.body.at(at + 2)) << 24 | unsigned(shape.body.at(at + 3)) << 16 |
         unsigned(shape.body.at(at + 4)) << 8 | shape.body.at(at + 5);
}

// The export option "remove off-stage objects": a box wholly outside the
// stage (200 by 100 pixels) is not placed with it and is placed without it;
// one that touches the stage is placed either way.
TEST(MovieSceneOutputTest, RemoveOffStageLeavesObjectsWhollyOutsideTheStageUnplaced) {
  ScopedServices<> services;
  struct Case {
    const char* name;
    double x, y;  // the box's centre, twips (the box is 40 twips square)
    bool remove;
    bool placed;
  };
  const Case cases[] = {
      {"OnStage", 2000, 1000, true, true},
      {"AcrossTheLeftEdge", 0, 1000, true, true},
      {"LeftOfTheStage", -1000, 1000, true, false},
      {"BelowTheStage", 2000, 3000, true, false},
      {"LeftOfTheStageKept", -1000, 1000, false, true},
      {"BelowTheStageKept", 2000, 3000, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDocObj root;
    PrepareMovie(root, 6);
    root.SetRemoveOffStage(c.remove ? 1 : 0);
    CSceneObj* scene = AddScene(root, u"Only");
    CSymbolObj* box = AddBox(*scene);
    ASSERT_NE(box, nullptr);
    CMatrix3 at;
    at.SetTranslation({c.x, c.y});
    box->SetPlacementMatrix(at);
    const std::vector<BYTE> swf = Compile(root, (std::string("MovieSceneOutputTest.OffStage") + c.name).c_str());
    const auto frames = Frames(ParseSwfMovieTags(swf));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(PlacesIn(frames[0]).size(), c.placed ? 1u : 0u);
  }
}

// Two scenes, each with one box; the first scene's own placements (as the
// case asks for them) are placed in frame 1 and removed in frame 2, before
// the second scene places anything.
TEST(MovieSceneOutputTest, ScenePlacementsOfItsOwnAndTheirRemoval) {
  ScopedServices<> services;
  TScriptFrontEnd frontEnd;
  struct Case {
    const char* name;
    bool background, clipToStage;
    const char* script;
    // What the first scene places of its own, bottom up: "background",
    // "clip", "events", "button".
    std::vector<std::string> own;
  };
  const Case cases[] = {
      {"Nothing", false, false, "", {}},
      {"Background", true, false, "", {"background"}},
      {"ClipToStage", false, true, "", {"clip"}},
      {"BackgroundAndClip", true, true, "", {"background", "clip"}},
      {"EventsSprite", false, false, "load\n", {"events"}},
      {"Button", false, false, "on 8\n", {"button"}},
      {"All", true, true, "load\non 8\n", {"background", "clip", "events", "button"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBackgroundDocObj root;
    PrepareMovie(root, 6);
    root.m_drawsBackground = c.background;
    root.SetMaskOffStage(c.clipToStage ? 1 : 0);
    CSceneObj* first = AddScene(root, u"First");
    first->SetBackgroundColor(CColor(0x11, 0x22, 0x33, 0x80));
    first->SetScriptText(CString::FromUtf8(c.script), false);
    AddBox(*first);
    CSceneObj* second = AddScene(root, u"Second");
    AddBox(*second);
    const std::vector<BYTE> swf = Compile(root, (std::string("MovieSceneOutputTest.") + c.name).c_str());
    const std::vector<SSwfTagNode> tags = ParseSwfMovieTags(swf);
    const auto frames = Frames(tags);
    ASSERT_GE(frames.size(), 3u);

    // Scene depths come first (one per scene), content above them.
    const std::vector<SPlace> placed = PlacesIn(frames[0]);
    ASSERT_EQ(placed.size(), c.own.size() + 1);
    const int sceneDepth = placed.empty() ? 0 : 1;
    int depth = 3;  // two scene depths, then content
    for (size_t i = 0; i < c.own.size(); ++i) {
      const SPlace& p = placed[i];
      const std::string& kind = c.own[i];
      if (kind == "background") {
        EXPECT_EQ(p.depth, sceneDepth);
        const SSwfTagNode* shape = FindDefinition(tags, p.id);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->code, SwfTag::kDefineShape3);
        EXPECT_EQ(ShapeColour(*shape), 0x11223380u);
        continue;
      }
      EXPECT_EQ(p.depth, depth++) << kind;
      if (kind == "clip") {
        EXPECT_EQ(p.clipDepth, 65535);
        const SSwfTagNode* shape = FindDefinition(tags, p.id);
        ASSERT_NE(shape, nullptr);
        // The clip alone is opaque black; with a background it is the
        // background's rectangle.
        EXPECT_EQ(ShapeColour(*shape), c.background ? 0x11223380u : 0x000000FFu);
      } else if (kind == "events") {
        const SSwfTagNode* sprite = FindDefinition(tags, p.id);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->code, SwfTag::kDefineSprite);
      } else if (kind == "button") {
        EXPECT_EQ(p.name, "_button");
        const SSwfTagNode* button = FindDefinition(tags, p.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->code, SwfTag::kDefineButton2);
      }
    }
    // The box comes after the scene's own placements.
    EXPECT_EQ(placed.back().depth, depth);

    // Frame 2 first removes what the first scene placed, then the second
    // scene places its box.
    std::vector<int> expected;
    for (size_t i = 0; i < c.own.size(); ++i) expected.push_back(placed[i].depth);
    expected.push_back(placed.back().depth);
    std::vector<int> removed = RemovedIn(frames[1]);
    std::sort(removed.begin(), removed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    const auto firstPlace = std::find_if(frames[1].begin(), frames[1].end(),
                                         [](const SSwfTagNode& t) { return t.code == SwfTag::kPlaceObject2; });
    const auto lastRemove = std::find_if(frames[1].rbegin(), frames[1].rend(), [](const SSwfTagNode& t) {
      return t.code == SwfTag::kRemoveObject2;
    });
    ASSERT_NE(firstPlace, frames[1].end());
    EXPECT_LE(lastRemove.base() - frames[1].begin(), firstPlace - frames[1].begin());
  }
}

// The scene's background needs a colour that shows: a transparent one draws
// nothing even when the document asks for backgrounds.
TEST(MovieSceneOutputTest, TransparentSceneBackgroundIsNotDrawn) {
  ScopedServices<> services;
  TBackgroundDocObj root;
  PrepareMovie(root, 6);
  root.m_drawsBackground = true;
  CSceneObj* scene = AddScene(root, u"Scene");
  AddBox(*scene);
  const std::vector<BYTE> swf = Compile(root, "MovieSceneOutputTest.TransparentSceneBackgroundIsNotDrawn");
  const auto frames = Frames(ParseSwfMovieTags(swf));
  ASSERT_FALSE(frames.empty());
  const std::vector<SPlace> placed = PlacesIn(frames[0]);
  ASSERT_EQ(placed.size(), 1u) << "the box alone";
  EXPECT_EQ(placed[0].depth, 2);
}

// What a timeline does, in order: the frame scripts' texts ("frame:0",
// "after:0") of each DoAction, "place" for a new placement, "show" for the
// end of a frame.
std::vector<std::string> Order(const std::vector<SSwfTagNode>& tags) {
  std::vector<std::string> out;
  for (const SSwfTagNode& t : tags) {
    if (t.code == SwfTag::kShowFrame) out.push_back("show");
    if (t.code == SwfTag::kPlaceObject2 && (t.body.at(0) & 0x02)) out.push_back("place");
    if (t.code != SwfTag::kDoAction) continue;
    // The texts may sit in the block's constant pool; each script has its
    // own block, so their order is the order of the blocks.
    for (const char* text : {"frame:0", "after:0"}) {
      const std::string s(text);
      if (std::search(t.body.begin(), t.body.end(), s.begin(), s.end()) != t.body.end()) out.push_back(s);
    }
  }
  return out;
}

// Frame scripts run before the frame's objects are placed, those marked to
// run after them in an action block after the placements, in a scene and in
// a movie clip alike.
TEST(MovieSceneOutputTest, FrameScriptsBeforeAndAfterThePlacedObjects) {
  ScopedServices<> services;
  TScriptFrontEnd frontEnd;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  PrepareMovie(root, 6);
  root.SetIncludeTracing(1);
  CSceneObj* scene = AddScene(root, u"Scene");
  scene->SetScriptText(CString(u"frame 0 after\nframe 0\n"), false);
  AddBox(*scene);
  auto* clip = new CSpriteObj(scene);
  scene->AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  clip->SetTargetable(true);
  clip->SetScriptText(CString(u"frame 0\nframe 0 after\n"), false);
  AddBox(*clip);
  const std::vector<BYTE> swf = Compile(root, "MovieSceneOutputTest.FrameScriptsBeforeAndAfterThePlacedObjects");
  const std::vector<SSwfTagNode> tags = ParseSwfMovieTags(swf);

  const std::vector<std::string> expected = {"frame:0", "place", "place", "after:0", "show"};
  EXPECT_EQ(Order(tags), expected);
  const auto sprite = std::find_if(tags.begin(), tags.end(), [](const SSwfTagNode& t) {
    return t.code == SwfTag::kDefineSprite && !t.children.empty();
  });
  ASSERT_NE(sprite, tags.end());
  const std::vector<std::string> inClip = {"frame:0", "place", "after:0", "show"};
  EXPECT_EQ(Order(sprite->children), inClip);
}

// ---- the button wrapper class ----------------------------------------------------------------

struct SWrapperFacts {
  int wrapperSprites = 0;  // sprites whose frame label is "BUTTONWRAPPER"
  int classDefinitions = 0;  // DoInitActions for such a sprite
  std::vector<std::pair<int, std::string>> exports;  // ExportAssets (id, name)
  int registrations = 0;  // init actions that register "BUTTONWRAPPER"
};

bool HasText(const std::vector<uint8_t>& body, const std::string& text) {
  return std::search(body.begin(), body.end(), text.begin(), text.end()) != body.end();
}

SWrapperFacts WrapperFacts(const std::vector<SSwfTagNode>& tags) {
  SWrapperFacts facts;
  std::vector<int> wrapperIds;
  for (const SSwfTagNode& t : tags) {
    if (t.code == SwfTag::kDefineSprite) {
      for (const SSwfTagNode& c : t.children)
        if (c.code == SwfTag::kFrameLabel && HasText(c.body, "BUTTONWRAPPER")) {
          ++facts.wrapperSprites;
          wrapperIds.push_back(int(TagU16(t.body, 0)));
        }
    }
    if (t.code == SwfTag::kDoInitAction) {
      const int id = int(TagU16(t.body, 0));
      if (std::find(wrapperIds.begin(), wrapperIds.end(), id) != wrapperIds.end()) {
        ++facts.classDefinitions;
        // The class forwards the button's properties to its "_button".
        for (const char* name : {"_button", "tabIndex", "tabEnabled", "menu", "useHandCursor", "trackAsMenu",
                                 "enabled", "MovieClip"})
          EXPECT_TRUE(HasText(t.body, name)) << name;
      } else if (HasText(t.body, "registerClass") && HasText(t.body, "BUTTONWRAPPER")) {
        ++facts.registrations;
      }
    }
    if (t.code == SwfTag::kExportAssets && TagU16(t.body, 0) == 1) {
      std::string name;
      for (size_t k = 4; k < t.body.size() && t.body[k]; ++k) name += char(t.body[k]);
      facts.exports.emplace_back(int(TagU16(t.body, 2)), name);
    }
  }
  return facts;
}

std::string HexName(int id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "_%x", unsigned(id));
  return buf;
}

// A button and a movie clip with mouse events, each placed twice: with the
// document's option and SWF 6 or later the class sprite is written once and
// each wrapper sprite is exported under its hex id with the class; without
// the option or below SWF 6 nothing of it is written.
TEST(MovieSceneOutputTest, WrappedButtonsGetTheButtonWrapperClass) {
  ScopedServices<> services;
  TScriptFrontEnd frontEnd;
  struct Case {
    int version;
    bool expose;
    bool wrapped;
  };
  const Case cases[] = {{6, true, true}, {8, true, true}, {6, false, false}, {5, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SWF " << c.version << (c.expose ? " exposed" : ""));
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    PrepareMovie(root, c.version);
    root.SetExposeSwf6Properties(c.expose ? 1 : 0);
    CSceneObj* scene = AddScene(root, u"Scene");
    for (const char16_t* name : {u"b1", u"b2"}) {
      auto* button = new CButtonObj(scene);
      scene->AddChildTail(button);
      button->SetName(CString(name));
      button->SetTargetable(true);
      button->CreateDefaultStates();
      AddBox(*button->GetUpState());
    }
    for (const char16_t* name : {u"c1", u"c2"}) {
      auto* clip = new CSpriteObj(scene);
      scene->AddChildTail(clip);
      clip->SetName(CString(name));
      clip->SetTargetable(true);
      clip->SetScriptText(CString(u"on 8\n"), false);
      AddBox(*clip);
    }
    const std::vector<BYTE> swf =
        Compile(root, ("MovieSceneOutputTest.ButtonWrapper" + std::to_string(c.version) + (c.expose ? "x" : "")).c_str());
    const std::vector<SSwfTagNode> tags = ParseSwfMovieTags(swf);
    const SWrapperFacts facts = WrapperFacts(tags);
    EXPECT_EQ(facts.wrapperSprites, c.wrapped ? 1 : 0);
    EXPECT_EQ(facts.classDefinitions, c.wrapped ? 1 : 0);

    // The wrapper sprites placed on the stage: the buttons' sprite (both
    // buttons are alike) and the clips' sprite.
    std::vector<int> wrappers;
    for (const SPlace& p : PlacesIn(Frames(tags)[0]))
      if (p.name.size() == 2 && std::find(wrappers.begin(), wrappers.end(), p.id) == wrappers.end())
        wrappers.push_back(p.id);
    ASSERT_EQ(wrappers.size(), 2u);
    for (int id : wrappers) {
      const bool exported = std::find(facts.exports.begin(), facts.exports.end(),
                                      std::make_pair(id, HexName(id))) != facts.exports.end();
      EXPECT_EQ(exported, c.wrapped) << HexName(id);
    }
    EXPECT_EQ(facts.registrations, c.wrapped ? 2 : 0);
  }
}

// In the document's editing mode, buttons that symbols generate bring the
// class sprite (once), and the sprites that hold them are made instances of
// it: a named group written as a button that shows it, and a targetable
// group whose sprite holds a "_button".
TEST(MovieSceneOutputTest, EditingModeGivesGeneratedButtonsTheWrapperClass) {
  ScopedServices<> services;
  TScriptFrontEnd frontEnd;
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    PrepareMovie(root, 6);
    root.SetEditingMode(mode);
    CSceneObj* scene = AddScene(root, u"Scene");
    for (bool target : {false, true}) {
      auto* group = new CSymbolObj(scene);
      scene->AddChildTail(group);
      group->SetName(CString(target ? u"target" : u"plain"));
      group->SetTargetable(target);
      group->SetScriptText(CString(u"on 8\n"), false);
      AddBox(*group);
    }
    const std::vector<BYTE> swf = Compile(root, ("MovieSceneOutputTest.EditingMode" + std::to_string(mode)).c_str());
    const std::vector<SSwfTagNode> tags = ParseSwfMovieTags(swf);
    const SWrapperFacts facts = WrapperFacts(tags);
    EXPECT_EQ(facts.wrapperSprites, mode);
    EXPECT_EQ(facts.classDefinitions, mode);
    EXPECT_EQ(facts.registrations, 2 * mode);
    const std::vector<SPlace> placed = PlacesIn(Frames(tags)[0]);
    for (const char* name : {"plain", "target"}) {
      const auto named = std::find_if(placed.begin(), placed.end(), [&](const SPlace& p) { return p.name == name; });
      ASSERT_NE(named, placed.end()) << name;
      const bool exported = std::find(facts.exports.begin(), facts.exports.end(),
                                      std::make_pair(named->id, HexName(named->id))) != facts.exports.end();
      EXPECT_EQ(exported, mode == 1) << name;
    }
  }
}

}  // namespace

TEST(MovieSceneOutputTest, AMovieAtTheFrameLimitIsRefusedWithTheFrameMessage) {
  // The player takes fewer than 16,000 frames: a movie of that many is
  // refused, and the reason given is the frame count, not a script.
  ScopedServices<> services;
  struct Case {
    int frames;
    bool exports;
  };
  for (const Case c : {Case{15999, true}, Case{16000, false}, Case{16001, false}}) {
    SCOPED_TRACE(c.frames);
    CDorvoDoc doc;
    CDocObj& root = *doc.GetDocObj();
    PrepareMovie(root, 8);
    CSceneObj* scene = kovrin::test::AddScene(root, u"Scene 1");
    CSymbolObj* box = AddBox(*scene);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->AddHideEffectAt(c.frames - 1, true));
    std::vector<BYTE> swf;
    CString error;
    EXPECT_EQ(CompileMovieToSwf(root, CString(u"/tmp/long_movie.swf"), swf, &error), c.exports) << error.ToUtf8();
    if (!c.exports) {
      EXPECT_NE(error.Find(CString(u"more than the Flash Player limit of 16000")), -1) << error.ToUtf8();
    }
  }
}

// A clip is held to the same limit as the main timeline, with a message
// that names it: its frame count is a 16-bit field, and a clip of a million frames
// was written as one of 16,960 while the export said it succeeded.
TEST(MovieSceneOutputTest, AClipAtTheFrameLimitIsRefusedWithTheFrameMessage) {
  ScopedServices<> services;
  struct Case {
    int frames;
    bool exports;
  };
  for (const Case c : {Case{15999, true}, Case{16000, false}, Case{1000000, false}}) {
    SCOPED_TRACE(c.frames);
    CDorvoDoc doc;
    CDocObj& root = *doc.GetDocObj();
    PrepareMovie(root, 8);
    CSceneObj* scene = kovrin::test::AddScene(root, u"Scene 1");
    auto* clip = new CSpriteObj(scene);
    clip->SetName(CString(u"long clip"));
    scene->AddChildTail(clip);
    CSymbolObj* box = AddBox(*clip);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->AddHideEffectAt(c.frames - 1, true));
    std::vector<BYTE> swf;
    CString error;
    EXPECT_EQ(CompileMovieToSwf(root, CString(u"/tmp/long_clip.swf"), swf, &error), c.exports) << error.ToUtf8();
    if (!c.exports) {
      // The message names the clip, by its place in the movie.
      const std::string said = "The movie clip '" + clip->GetLocationPath().ToUtf8() + "' has " +
                               std::to_string(c.frames) + " frames, which is more than the Flash Player limit of 16000";
      EXPECT_NE(error.ToUtf8().find(said), std::string::npos) << error.ToUtf8();
      EXPECT_NE(error.ToUtf8().find("Scene 1\\long_clip"), std::string::npos) << error.ToUtf8();
      continue;
    }
    kovrin::test::WriteArtifact(".swf", swf, "MovieSceneOutputTest.AClipAtTheFrameLimit");
    // The main timeline is one frame; the clip has all of its own.
    const std::vector<SSwfTagNode> tags = ParseSwfMovieTags(swf);
    std::vector<unsigned> clipFrames;
    for (const SSwfTagNode& tag : tags)
      if (tag.code == SwfTag::kDefineSprite) clipFrames.push_back(TagU16(tag.body, 2));
    EXPECT_NE(std::find(clipFrames.begin(), clipFrames.end(), unsigned(c.frames)), clipFrames.end());
  }
}

// A background scene's objects stay on the stage after its last frame,
// under the scenes that follow, until the next background scene starts; a
// normal scene's objects go the frame after its last.
TEST(MovieSceneOutputTest, ABackgroundSceneStaysUntilTheNextOneStarts) {
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj& root = *doc.GetDocObj();
  PrepareMovie(root, 6);
  // Frames 1-2 the first background, 3-4 a normal scene, 5 the second
  // background, 6 another normal scene.
  struct SScene {
    const char16_t* name;
    bool background;
    int frames;
  } scenes[] = {{u"Sky", true, 2}, {u"Walk", false, 2}, {u"Night", true, 1}, {u"End", false, 1}};
  for (const SScene& s : scenes) {
    CSceneObj* scene = AddScene(root, s.name);
    scene->SetBackgroundScene(s.background);
    CSymbolObj* box = AddBox(*scene);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->AddShowKeyframe(0, box->GetPlacementMatrix(), CColorTransform(), true));
    if (s.frames > 1) { ASSERT_TRUE(box->AddShowKeyframe(s.frames - 1, box->GetPlacementMatrix(), CColorTransform(), true)); }
  }
  const std::vector<BYTE> swf = Compile(root, "MovieSceneOutputTest.ABackgroundSceneStaysUntilTheNextOneStarts");
  const auto frames = Frames(ParseSwfMovieTags(swf));
  ASSERT_GE(frames.size(), 6u);
  const std::vector<SPlace> sky = PlacesIn(frames[0]);
  const std::vector<SPlace> walk = PlacesIn(frames[2]);
  ASSERT_FALSE(sky.empty());
  ASSERT_FALSE(walk.empty());
  const int skyBox = sky.back().depth, walkBox = walk.back().depth;
  auto removedAt = [&](size_t frame, int depth) {
    const std::vector<int> removed = RemovedIn(frames[frame]);
    return std::find(removed.begin(), removed.end(), depth) != removed.end();
  };
  for (size_t f = 1; f < 4; ++f) EXPECT_FALSE(removedAt(f, skyBox)) << "the background goes in frame " << f + 1;
  EXPECT_TRUE(removedAt(4, walkBox)) << "the normal scene stays after its last frame";
  EXPECT_TRUE(removedAt(4, skyBox)) << "the next background scene does not replace the first";
}

// An export to a file from a movie with a window shows its progress over
// the frames once it runs longer than the delay; a cancel there stops the
// export, which then fails.
TEST(MovieSceneOutputTest, ALongExportShowsItsProgressAndACancelStopsIt) {
  ScopedServices<> services;
  struct SSettings {
    SSettings() {
      CDocObj::SetInteractive(true);
      SetExportProgressDelay(0);
    }
    ~SSettings() {
      CDocObj::SetInteractive(false);
      SetExportProgressDelay(500);
    }
  } settings;
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "to the end");
    CDorvoDoc doc;
    CDocObj& root = *doc.GetDocObj();
    PrepareMovie(root, 6);
    CSceneObj* scene = AddScene(root, u"Scene 1");
    CSymbolObj* box = AddBox(*scene);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->AddShowKeyframe(0, box->GetPlacementMatrix(), CColorTransform(), true));
    ASSERT_TRUE(box->AddShowKeyframe(9, box->GetPlacementMatrix(), CColorTransform(), true));
    services->progress.clear();
    services->cancelProgressAfter = cancel ? 3 : -1;
    std::vector<BYTE> swf;
    CString error;
    EXPECT_EQ(CompileMovieToSwf(root, CString(u"/tmp/progress_movie.swf"), swf, &error), !cancel) << error.ToUtf8();
    if (cancel) { EXPECT_EQ(error, CString(u"The export was cancelled.")); }
    ASSERT_EQ(services->progress.size(), 1u);
    const ScriptedServices::Progress& p = *services->progress.front();
    EXPECT_EQ(p.title, CString(u"Generating SWF"));
    EXPECT_TRUE(p.canCancel);
    EXPECT_EQ(p.upper, 10);
    EXPECT_TRUE(p.closed);
    EXPECT_EQ(p.pos, cancel ? 3 : 9);
  }
  // An export in memory (the stage, a test run) shows none.
  services->progress.clear();
  CDorvoDoc doc;
  PrepareMovie(*doc.GetDocObj(), 6);
  AddBox(*AddScene(*doc.GetDocObj(), u"Scene 1"));
  std::vector<BYTE> swf;
  CString error;
  EXPECT_TRUE(CompileMovieToSwf(*doc.GetDocObj(), CString(), swf, &error)) << error.ToUtf8();
  EXPECT_TRUE(services->progress.empty());
}

// A scene whose script overflows the action format fails the export with
// the script message; no scene writes anything after it, but the frames
// that remain are still counted out, so that the file has the frames its
// header gives.
TEST(MovieSceneOutputTest, AFailedSceneStopsTheScenesButTheFramesGoOn) {
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj& root = *doc.GetDocObj();
  PrepareMovie(root, 6);
  CSceneObj* first = AddScene(root, u"First");
  CSceneObj* second = AddScene(root, u"Second");
  // One push longer than an action record can be, in frame 5 of 10.
  const std::string huge(70000, 'x');
  ASSERT_TRUE(first->SetScriptText(
      CString::FromUtf8("onFrame (1) {\nx = 1;\n}\nonFrame (5) {\nx = \"" + huge + "\";\n}\nonFrame (10) {\nx = 10;\n}\n"),
      false));
  ASSERT_TRUE(second->SetScriptText(CString(u"onFrame (1) {\nx = 11;\n}\n"), false));
  ASSERT_EQ(first->GetFrameCountForExport(), 10);
  SSwfExportArgs args;
  args.document = &root;
  args.outputPath = CString(u"/tmp/failed_scene.swf");
  CSwf writer(args);
  EXPECT_FALSE(writer.GetResult());
  EXPECT_EQ(services->messages.size(), 1u) << "the script message is given once";
  if (!services->messages.empty()) {
    EXPECT_NE(services->messages.front().text.Find(CString(u"too long or complex")), -1)
        << services->messages.front().text.ToUtf8();
  }
  const std::vector<BYTE> swf = writer.GetOutput();
  ASSERT_GT(swf.size(), 20u);
  const auto frames = Frames(ParseSwfMovieTags(swf));
  // 11 frames (10 of the first scene, 1 of the second), each with its
  // ShowFrame; what follows the last is the End tag alone.
  ASSERT_EQ(frames.size(), 12u);
  EXPECT_TRUE(frames.back().empty());
  auto actionsIn = [&](size_t f) {
    return std::count_if(frames[f].begin(), frames[f].end(), [](const SSwfTagNode& t) { return t.code == SwfTag::kDoAction; });
  };
  EXPECT_EQ(actionsIn(0), 1) << "the frames before the failure keep their scripts";
  for (size_t f = 5; f < 11; ++f) EXPECT_EQ(actionsIn(f), 0) << "frame " << f + 1;
}

// The stage's own compile marks the stage's edge: a black hairline 1 twip
// inside it and, on a background that is not white, a white line of 2
// twips; both below the scene's content. An export to a file and a test
// run (which do not ask for them) never have them.
TEST(MovieSceneOutputTest, OnlyTheStageCompileOutlinesTheStage) {
  ScopedServices<> services;
  struct SCase {
    const char* what;
    bool ask, toFile;
    CColor background;
    std::vector<std::string> borders;
  } cases[] = {
      {"stage, grey background", true, false, CColor(128, 128, 128), {"_stageBorderBlack", "_stageBorderWhite"}},
      {"stage, white background", true, false, CColor(255, 255, 255), {"_stageBorderBlack"}},
      {"test run", false, false, CColor(128, 128, 128), {}},
      {"export to a file", true, true, CColor(128, 128, 128), {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CDorvoDoc doc;
    CDocObj& root = *doc.GetDocObj();
    PrepareMovie(root, 6);
    root.SetBackgroundColor(c.background);
    CSceneObj* scene = AddScene(root, u"Scene 1");
    ASSERT_NE(AddBox(*scene), nullptr);
    SSwfExportArgs args;
    args.document = &root;
    args.object = scene;
    args.stageBorders = c.ask;
    if (c.toFile) args.outputPath = CString(u"/tmp/stage_borders.swf");
    CSwf writer(args);
    ASSERT_TRUE(writer.GetResult());
    const std::vector<SSwfTagNode> tags = ParseSwfMovieTags(writer.GetOutput());
    const auto frames = Frames(tags);
    std::vector<std::string> borders;
    int lowest = 0, box = 0;
    for (const SPlace& p : PlacesIn(frames[0])) {
      if (p.name.rfind("_stageBorder", 0) != 0) {
        box = std::max(box, p.depth);
        continue;
      }
      borders.push_back(p.name);
      lowest = std::max(lowest, p.depth);
      const SSwfTagNode* shape = FindDefinition(tags, p.id);
      ASSERT_NE(shape, nullptr);
      // No fill, one line of 0 (black) or 2 (white) twips.
      const int bits = shape->body.at(2) >> 3;
      const size_t at = 2 + size_t((5 + 4 * bits + 7) / 8);
      EXPECT_EQ(shape->body.at(at), 0) << "no fill";
      EXPECT_EQ(shape->body.at(at + 1), 1) << "one line";
      EXPECT_EQ(TagU16(shape->body, at + 2), p.name == "_stageBorderBlack" ? 0u : 2u);
      EXPECT_EQ(shape->body.at(at + 4), p.name == "_stageBorderBlack" ? 0 : 255);
    }
    EXPECT_EQ(borders, c.borders);
    if (!borders.empty()) { EXPECT_LT(lowest, box) << "the outlines lie below the content"; }
  }
}

// A movie ends with its last frame: nothing stands between its last
// ShowFrame and End (a player that runs such tags would clear the last
// frame), for the main timeline and its clips alike. The independent SWF
// reader's display list at the last frame's end is the one after every tag,
// and it holds the frame's objects; swfplay shows them.
TEST(MovieSceneOutputTest, TheLastFrameKeepsItsObjects) {
  ScopedServices<> services;
  struct Case {
    const char* name;
    int frames;
    bool stopAtEnd;
    bool inClip;
    bool secondScene;
  } const cases[] = {
      {"OneFrame", 1, false, false, false},
      {"StopAtEnd", 3, true, false, false},
      {"ClipOfOneFrame", 1, false, true, false},
      {"TwoScenes", 2, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDorvoDoc doc;
    CDocObj& root = *doc.GetDocObj();
    PrepareMovie(root, 6);
    CSceneObj* scene = AddScene(root, u"Scene 1");
    CSymbolObj* holder = scene;
    if (c.inClip) holder = kovrin::test::AddClip(*scene, u"clip");
    CSymbolObj* box = AddBox(*holder);
    ASSERT_NE(box, nullptr);
    if (c.frames > 1) {
      ASSERT_TRUE(box->AddShowKeyframe(0, box->GetPlacementMatrix(), CColorTransform(), true));
      ASSERT_TRUE(box->AddShowKeyframe(c.frames - 1, box->GetPlacementMatrix(), CColorTransform(), true));
    }
    if (c.secondScene) {
      CSceneObj* last = AddScene(root, u"Scene 2");
      CSymbolObj* other = AddBox(*last);
      ASSERT_NE(other, nullptr);
      ASSERT_TRUE(other->AddShowKeyframe(0, other->GetPlacementMatrix(), CColorTransform(), true));
      ASSERT_TRUE(other->AddShowKeyframe(1, other->GetPlacementMatrix(), CColorTransform(), true));
      scene = last;
    }
    scene->SetStopAtEnd(c.stopAtEnd);
    // (Compile runs the reader's strict check, which refuses tags after a
    // timeline's last ShowFrame.)
    const std::vector<BYTE> swf = Compile(root, (std::string("MovieSceneOutputTest.LastFrame.") + c.name).c_str());
    ASSERT_FALSE(swf.empty());
    kovrin::test::TempDir dir;
    const std::string path = dir.File("movie.swf");
    kovrin::test::WriteFileText(path, std::string_view(reinterpret_cast<const char*>(swf.data()), swf.size()));
    const std::string script = kovrin::test::SourcePath("scripts/check_swf.py");
    const std::string out = dir.File("lists.txt");
    const std::string check = kovrin::test::CheckerCommand(script) + " --strict --display-list '" + path + "' > '" +
                              out + "'";
    ASSERT_EQ(std::system(check.c_str()), 0) << kovrin::test::ReadFileText(out);
    std::string lastFrame, end;
    std::istringstream lines(kovrin::test::ReadFileText(out));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("frame ", 0) == 0) lastFrame = line.substr(line.find(':') + 1);
      if (line.rfind("end:", 0) == 0) end = line.substr(4);
    }
    EXPECT_EQ(end, lastFrame);
    EXPECT_NE(lastFrame.find(':'), std::string::npos) << "the last frame shows nothing: " << lastFrame;
#ifdef KOVRIN_SWFPLAY
    const std::string png = dir.File("last.png");
    const std::string play = std::string(KOVRIN_SWFPLAY) + " --frames " + std::to_string(c.frames + 2) +
                             " --frame " + std::to_string(c.frames + 1) + " --png '" + png + "' '" + path +
                             "' > /dev/null";
    ASSERT_EQ(std::system(play.c_str()), 0) << play;
    const std::vector<unsigned char> bytes = kovrin::test::ReadFileBytes(png);
    kovrin::test::WriteArtifact(".png", bytes, std::string("MovieSceneOutputTest.LastFrame.") + c.name);
    SDecodedImage image;
    ASSERT_TRUE(DecodePngImage(bytes.data(), bytes.size(), SImageLimits(), image));
    // The blue box at (10, 10)-(50, 50) twips: the pixel (1, 1).
    ASSERT_GT(image.pixels.size(), size_t(image.width + 1));
    EXPECT_EQ(image.pixels[size_t(image.width + 1)] & 0xFFFFFFu, 0x0000FFu);
#endif
  }
}

}  // namespace movie_scene_output_test
