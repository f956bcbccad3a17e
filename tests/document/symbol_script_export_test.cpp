// What a placed object's script becomes in the movie: a shape with a script
// is written as a clip that wraps it and still runs its handlers and takes
// its clicks; a component clip's constants and parameters are set on its
// timeline before its other code runs. Each movie is compiled and played.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "document/dorvo_doc.h"
#include "model/component_texts.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/services.h"
#include "script/frontend/script_errors.h"
#include "swf/format/swf_writer.h"
#include "support/artifacts.h"
#include "component_fixtures.h"
#include "movie_compile.h"
#include "played_movie.h"
#include "support/swf_tags.h"

namespace symbol_script_export_test {

namespace {

using kovrin::test::AddClip;
using kovrin::test::AddScene;
using kovrin::test::Compile;

using kovrin::test::TPlayedMovie;

// A scene "Main" holding a blue square of `side` twips (50 pixels by
// default) in its top left.
CSymbolObj* AddBox(CDocObj& root, double side = 1000) {
  CSceneObj* scene = AddScene(root, u"Main");
  CSymbolObj* shape =
      CreateRectangleShapeObject(scene, CDoubleRect(0, 0, side, side), CColor(0, 0, 255), CString(u"box"));
  if (shape) scene->AddChildTail(shape);
  return shape;
}

// A movie clip of the name in the movie's library drawing a blue square
// "face" of 20 pixels; null when the square cannot be made.
CSpriteObj* AddMasterClip(CDocObj& root, const char16_t* name) {
  CDorvoObj* library = root.GetLibrary();
  if (!library) return nullptr;
  auto* master = new CSpriteObj(library);
  library->AddChildTail(master);
  master->SetName(CString(name));
  CSymbolObj* face =
      CreateRectangleShapeObject(master, CDoubleRect(0, 0, 400, 400), CColor(0, 0, 255), CString(u"face"));
  if (!face) return nullptr;
  master->AddChildTail(face);
  return master;
}

class SymbolScriptExport : public kovrin::test::TSmallMovieTest {};

// A shape with handlers is written as a clip around the shape: the clip
// runs the shape's load and frame handlers and its mouse handlers take the
// clicks on the shape. A shape too large for the shape records is written
// scaled down and scaled up again inside its wrapper; its button is over it
// all the same.
TEST_F(SymbolScriptExport, AShapeWithAScriptRunsItsHandlers) {
  struct Case {
    const char* name;
    const char16_t* script;
    int clicks;
    const char* trace;
    double side = 1000;
  };
  const Case cases[] = {
      {"load", u"onSelfEvent (load) {\n  trace(\"loaded\");\n}\n", 0, "loaded\n"},
      {"enter frame", u"onSelfEvent (enterFrame) {\n  n++;\n  if (n == 3) trace(\"third\");\n}\n", 0, "third\n"},
      {"release", u"on (release) {\n  trace(\"hit\");\n}\n", 1, "hit\n"},
      {"press and load", u"onSelfEvent (load) {\n  trace(\"on\");\n}\non (press) {\n  trace(\"pressed\");\n}\n", 2,
       "on\npressed\npressed\n"},
      {"press and load, written scaled", u"onSelfEvent (load) {\n  trace(\"on\");\n}\non (press) {\n  trace(\"pressed\");\n}\n",
       1, "on\npressed\n", 80000},
      {"release, written scaled", u"on (release) {\n  trace(\"hit\");\n}\n", 1, "hit\n", 80000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(root, 6);
    CSymbolObj* shape = AddBox(root, c.side);
    ASSERT_NE(shape, nullptr);
    ASSERT_TRUE(shape->SetScriptText(CString(c.script), false));
    const std::vector<BYTE> swf = CompileAndKeep("SymbolScriptExport.AShapeWithAScriptRunsItsHandlers");
    TPlayedMovie movie(swf);
    ASSERT_TRUE(movie.loaded);
    movie.Frames(4);
    for (int i = 0; i < c.clicks; ++i) {
      movie.Click(25, 25);
      movie.Frames(1);
    }
    EXPECT_EQ(movie.Trace(), c.trace);
  }
}

// One placement of a PlaceObject2 tag: depth, character (0 when none) and
// instance name.
struct TPlacement {
  unsigned depth = 0, character = 0;
  std::string name;
  bool operator==(const TPlacement&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TPlacement& p) {
  return out << "{depth " << p.depth << ", character " << p.character << ", \"" << p.name << "\"}";
}

TPlacement ReadPlaceObject2(const std::vector<uint8_t>& body) {
  TPlacement p;
  size_t at = 0;
  const unsigned flags = body.at(at++);
  p.depth = kovrin::test::TagU16(body, at);
  at += 2;
  if (flags & 0x02) {
    p.character = kovrin::test::TagU16(body, at);
    at += 2;
  }
  if (flags & 0x04) {
    // MATRIX: optional scale and rotate pairs, then the translation, in
    // bits from the record's first byte.
    size_t bit = at * 8;
    auto bits = [&](int n) {
      unsigned v = 0;
      for (int i = 0; i < n; ++i, ++bit) v = (v << 1) | ((body.at(bit / 8) >> (7 - bit % 8)) & 1);
      return v;
    };
    for (int part = 0; part < 2; ++part)
      if (bits(1)) bit += 2 * bits(5);
    bit += 2 * bits(5);
    at = (bit + 7) / 8;
  }
  EXPECT_EQ(flags & 0x18, 0u) << "no colour transform or ratio here";
  if (flags & 0x20)
    while (body.at(at)) p.name += char(body.at(at++));
  return p;
}

// The placements of the sprite that places the movie's one shape.
std::vector<TPlacement> WrapperOfTheShape(const std::vector<BYTE>& swf) {
  const auto tags = kovrin::test::ParseSwfMovieTags(std::vector<uint8_t>(swf.begin(), swf.end()));
  unsigned shape = 0;
  for (const auto& t : tags)
    if (t.code == 2 || t.code == 22 || t.code == 32 || t.code == 83) shape = kovrin::test::TagU16(t.body, 0);
  for (const auto& t : tags) {
    if (t.code != 39) continue;
    std::vector<TPlacement> placed;
    bool wraps = false;
    for (const auto& c : t.children) {
      if (c.code != 26) continue;
      placed.push_back(ReadPlaceObject2(c.body));
      wraps = wraps || placed.back().character == shape;
    }
    if (wraps) {
      for (TPlacement& p : placed) p.character = p.character == shape ? 1 : 0;
      return placed;
    }
  }
  return {};
}

// The wrapper of a shape with handlers places the events clip first (named
// "_" when the script declares variables or functions), then the hit
// button, then the shape; the shape stays unwrapped when nothing needs it.
TEST_F(SymbolScriptExport, TheWrapperPlacesTheEventsClipAndTheButtonBelowTheShape) {
  struct Case {
    const char* name;
    const char16_t* script;
    std::vector<TPlacement> placed;  // character 1: the shape
  };
  const Case cases[] = {
      {"load", u"onSelfEvent (load) {\n  trace(1);\n}\n", {{1, 0, ""}, {2, 1, ""}}},
      {"declaration", u"var n = 1;\n", {{1, 0, "_"}, {2, 1, ""}}},
      {"load and press", u"onSelfEvent (load) {\n  trace(1);\n}\non (press) {\n  trace(2);\n}\n",
       {{1, 0, ""}, {2, 0, "_button"}, {3, 1, ""}}},
      {"no script", u"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(root, 6);
    CSymbolObj* shape = AddBox(root);
    ASSERT_NE(shape, nullptr);
    shape->SetScriptText(CString(c.script), false);
    const std::vector<BYTE> swf =
        CompileAndKeep("SymbolScriptExport.TheWrapperPlacesTheEventsClipAndTheButtonBelowTheShape");
    EXPECT_EQ(WrapperOfTheShape(swf), c.placed);
  }
}

// A component clip's constants and parameters are set on its timeline
// before its load handler runs, "properties" naming the parameters; SWF 4
// has no object for the parameters.
TEST_F(SymbolScriptExport, AComponentsConstantsAndParametersComeFirst) {
  struct Case {
    int version;
    bool constants, parameters;
    const char* trace;
  };
  const Case cases[] = {
      {6, true, true, "7 hello 3 blue true\n"},
      {5, true, true, "7 hello 3 blue true\n"},
      {7, true, false, "7 hello undefined undefined true\n"},
      {7, false, true, "undefined undefined 3 blue true\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SWF " << c.version << (c.constants ? " constants" : "")
                                    << (c.parameters ? " parameters" : ""));
    Clear(root, c.version);
    CSceneObj* scene = AddScene(root, u"Main");
    CSpriteObj* clip = AddClip(*scene, u"widget");
    if (c.constants) {
      kovrin::test::AddComponentConstant(*clip, u"count", COMPONENT_TYPE_INT, u"7");
      kovrin::test::AddComponentConstant(*clip, u"greeting", COMPONENT_TYPE_STRING, u"hello");
    }
    if (c.parameters) {
      const CQJValue size(3), colour(u"blue");
      kovrin::test::AddComponentParameter(*clip, u"size", COMPONENT_TYPE_INT, u"", true, &size);
      kovrin::test::AddComponentParameter(*clip, u"colour", COMPONENT_TYPE_STRING, u"", true, &colour);
    }
    ASSERT_TRUE(clip->SetScriptText(
        CString(u"onSelfEvent (load) {\n  trace(count + \" \" + greeting + \" \" + parameters.size + \" \" + "
                u"properties.colour + \" \" + (properties == parameters));\n}\n"),
        false));
    const std::vector<BYTE> swf = CompileAndKeep("SymbolScriptExport.AComponentsConstantsAndParametersComeFirst");
    TPlayedMovie movie(swf);
    ASSERT_TRUE(movie.loaded);
    movie.Frames(3);
    EXPECT_EQ(movie.Trace(), c.trace);
  }
}

// The characters the movie places under each instance name, at any level.
void CollectNamedPlacements(const std::vector<kovrin::test::SSwfTagNode>& tags, std::map<std::string, unsigned>& out) {
  for (const auto& t : tags) {
    if (t.code == 26) {
      const TPlacement p = ReadPlaceObject2(t.body);
      if (!p.name.empty() && p.character != 0) out[p.name] = p.character;
    }
    CollectNamedPlacements(t.children, out);
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Clips placed from one library master that holds component constants,
// parameters and a load handler: an instance with constants or parameters of
// its own is written with a definition of its own, whose events clip sets
// the master's and then its own before the master's handler runs on the
// instance's timeline; the other instances, and one whose constants and
// parameters only repeat the master's, share the master's definition.
TEST_F(SymbolScriptExport, AnInstancesOwnConstantsAndParametersReachItsMastersCode) {
  struct Case {
    const char* name;
    int version;
    bool constant, parameter;  // of the first instance's own
    bool copyOfTheMasters;     // the instance holds the master's, nothing more
    const char* firstTraces;
    bool insideAClip = false;  // the instances stand in a clip on the scene
  };
  const Case cases[] = {
      {"own constant", 6, true, false, false, "master g1 px true blue false"},
      {"own constant, SWF 5", 5, true, false, false, "master g1 px true blue false"},
      {"own parameter", 7, false, true, false, "master g1 px false blue true"},
      {"both", 6, true, true, false, "master g1 px true blue true"},
      {"a copy of the master's", 6, false, false, true, "master g1 px false blue false"},
      {"both, inside a clip", 6, true, true, false, "master g1 px true blue true", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(root, c.version);
    CSpriteObj* master = AddMasterClip(root, u"Gauge");
    ASSERT_NE(master, nullptr);
    const CQJValue colour(u"blue");
    kovrin::test::AddComponentConstant(*master, u"unit", COMPONENT_TYPE_STRING, u"px");
    kovrin::test::AddComponentParameter(*master, u"colour", COMPONENT_TYPE_STRING, u"", true, &colour);
    ASSERT_TRUE(master->SetScriptText(CString(u"onSelfEvent (load) {\n  trace(\"master \" + _name + \" \" + unit + "
                                              u"\" \" + (limit == 9) + \" \" + parameters.colour + \" \" + "
                                              u"(properties.size == 3));\n}\n"),
                                      false));
    CSceneObj* scene = AddScene(root, u"Main");
    CSymbolObj* holder = c.insideAClip ? static_cast<CSymbolObj*>(AddClip(*scene, u"panel")) : scene;
    std::vector<CSpriteObj*> instances;
    for (const char16_t* name : {u"g1", u"g2", u"g3"}) {
      CSpriteObj* instance = AddClip(*holder, name);
      instance->SetLibraryLink(CString(u"Gauge"));
      instances.push_back(instance);
    }
    CSpriteObj& first = *instances[0];
    if (c.constant) kovrin::test::AddComponentConstant(first, u"limit", COMPONENT_TYPE_INT, u"9");
    if (c.parameter) {
      const CQJValue size(3);
      kovrin::test::AddComponentParameter(first, u"size", COMPONENT_TYPE_INT, u"", true, &size);
    }
    if (c.copyOfTheMasters) {
      kovrin::test::AddComponentConstant(first, u"unit", COMPONENT_TYPE_STRING, u"px");
      kovrin::test::AddComponentParameter(first, u"colour", COMPONENT_TYPE_STRING, u"", true, &colour);
    }

    const std::vector<BYTE> swf =
        CompileAndKeep("SymbolScriptExport.AnInstancesOwnConstantsAndParametersReachItsMastersCode");
    TPlayedMovie movie(swf);
    ASSERT_TRUE(movie.loaded);
    movie.Frames(3);
    std::vector<std::string> traced = Lines(movie.Trace());
    std::sort(traced.begin(), traced.end());
    const std::vector<std::string> expected = {c.firstTraces, "master g2 px false blue false",
                                               "master g3 px false blue false"};
    EXPECT_EQ(traced, expected) << movie.Trace();

    std::map<std::string, unsigned> placed;
    CollectNamedPlacements(kovrin::test::ParseSwfMovieTags(std::vector<uint8_t>(swf.begin(), swf.end())), placed);
    ASSERT_EQ(placed.count("g1") + placed.count("g2") + placed.count("g3"), 3u);
    EXPECT_EQ(placed["g2"], placed["g3"]) << "an instance that adds nothing shows the master's definition";
    if (c.copyOfTheMasters) {
      EXPECT_EQ(placed["g1"], placed["g2"]);
    } else {
      EXPECT_NE(placed["g1"], placed["g2"]);
    }
  }
}

// An instance of a library clip that exposes its physics properties when
// its master does not is written with an events clip of its own, which
// calls the movie's physics clip; the other instances show the master's
// definition, without those calls.
TEST_F(SymbolScriptExport, AnInstancesOwnPhysicsFlagGetsItsOwnEventsClip) {
  for (bool onMaster : {false, true}) {
    SCOPED_TRACE(onMaster);
    Clear(root, 6);
    CSpriteObj* master = AddMasterClip(root, u"Ball");
    ASSERT_NE(master, nullptr);
    if (onMaster) master->SetPhysics(true);
    CSceneObj* scene = AddScene(root, u"Main");
    std::vector<CSpriteObj*> instances;
    for (const char16_t* name : {u"b1", u"b2"}) {
      CSpriteObj* instance = AddClip(*scene, name);
      instance->SetLibraryLink(CString(u"Ball"));
      instances.push_back(instance);
    }
    // The first instance's own flag differs from its master's.
    instances[0]->SetPhysics(!onMaster);
    instances[1]->SetPhysics(onMaster);
    const std::vector<BYTE> swf = CompileAndKeep("SymbolScriptExport.AnInstancesOwnPhysicsFlagGetsItsOwnEventsClip");
    std::map<std::string, unsigned> placed;
    CollectNamedPlacements(kovrin::test::ParseSwfMovieTags(std::vector<uint8_t>(swf.begin(), swf.end())), placed);
    ASSERT_EQ(placed.count("b1") + placed.count("b2"), 2u);
    EXPECT_NE(placed["b1"], placed["b2"]) << "the instance's own definition";
    const std::string bytes(swf.begin(), swf.end());
    EXPECT_NE(bytes.find("/_phy:2"), std::string::npos) << "a physics call is written";
  }
}

std::string g_reported;
void KeepReported(const CString& text) { g_reported += text.ToUtf8() + "\n"; }

// A placed instance of a library clip takes no handlers of its own (its
// script is the master's, read-only in the script panel): a handler it
// still carries (from a stored movie or a design-time script) is said to the user by name and place when the movie is written, and the
// movie is written without it, at every version that has mouse handlers.
TEST_F(SymbolScriptExport, AnInstancesOwnMouseHandlerIsRefusedAndSaid) {
  for (int version : {5, 6, 8}) {
    SCOPED_TRACE(version);
    Clear(root, version);
    CDorvoObj* library = root.GetLibrary();
    ASSERT_NE(library, nullptr);
    auto* master = new CSpriteObj(library);
    library->AddChildTail(master);
    master->SetName(CString(u"Key"));
    CSymbolObj* face =
        CreateRectangleShapeObject(master, CDoubleRect(0, 0, 1000, 1000), CColor(0, 0, 255), CString(u"face"));
    ASSERT_NE(face, nullptr);
    master->AddChildTail(face);
    CSceneObj* scene = AddScene(root, u"Main");
    CSpriteObj* own = AddClip(*scene, u"k1");
    own->SetLibraryLink(CString(u"Key"));
    ASSERT_TRUE(own->SetScriptText(CString(u"on (release) {\n  trace(\"hit \" + _name);\n}\n"), false));
    EXPECT_TRUE(own->IsReadonlyScript()) << "the panel offers no edit of an instance's script";
    g_reported.clear();
    const TraceMessageSink old = SetTraceMessageSink(&KeepReported);
    const std::vector<BYTE> swf = CompileAndKeep("SymbolScriptExport.AnInstancesOwnMouseHandlerIsRefusedAndSaid");
    SetTraceMessageSink(old);
    EXPECT_NE(g_reported.find("Cannot have a"), std::string::npos) << g_reported;
    EXPECT_NE(g_reported.find("k1"), std::string::npos) << g_reported;
    const std::string bytes(swf.begin(), swf.end());
    EXPECT_EQ(bytes.find("hit "), std::string::npos) << "no code of the refused handler";
    TPlayedMovie movie(swf);
    ASSERT_TRUE(movie.loaded);
    movie.Frames(3);
    movie.Click(25, 25);
    movie.Frames(1);
    EXPECT_EQ(movie.Trace(), "");
  }
}

// A script that does not parse is said to the user when the movie is
// exported or played, naming the object and the line, and the movie is
// still written with the handlers read before the error; the stage's own
// picture, compiled at every edit, leaves the message to the script panel.
TEST_F(SymbolScriptExport, AScriptThatDoesNotParseIsReportedAndTheRestExported) {
  CSceneObj* scene = AddScene(root, u"Main");
  CSpriteObj* clip = AddClip(*scene, u"gauge");
  clip->SetScriptText(CString(u"onSelfEvent (load) {\n  trace(\"kept\");\n}\nonSelfEvent (enterFrame {\n  x = 1;\n}\n"),
                      false);
  struct Case {
    const char* name;
    bool stagePicture;
    bool reported;
  };
  for (const Case& c : {Case{"export to a file", false, true}, Case{"the stage's picture", true, false}}) {
    SCOPED_TRACE(c.name);
    g_reported.clear();
    const TraceMessageSink old = SetTraceMessageSink(&KeepReported);
    std::vector<BYTE> swf;
    if (c.stagePicture) {
      SSwfExportArgs args;
      args.document = &root;
      args.object = scene;
      args.stageBorders = true;
      CSwf writer(args);
      EXPECT_TRUE(writer.GetResult());
    } else {
      swf = CompileAndKeep("SymbolScriptExport.AScriptThatDoesNotParseIsReportedAndTheRestExported");
    }
    SetTraceMessageSink(old);
    if (!c.reported) {
      EXPECT_EQ(g_reported, "");
      continue;
    }
    EXPECT_NE(g_reported.find("in script:"), std::string::npos) << g_reported;
    EXPECT_NE(g_reported.find("gauge"), std::string::npos) << g_reported;
    EXPECT_NE(g_reported.find("enterFrame {"), std::string::npos) << g_reported;
    TPlayedMovie movie(swf);
    ASSERT_TRUE(movie.loaded);
    movie.Frames(2);
    EXPECT_EQ(movie.Trace(), "kept\n");
  }
}

}  // namespace

}  // namespace symbol_script_export_test
