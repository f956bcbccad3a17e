// What a placed object's script becomes in the movie: a shape with a script
// is written as a clip that wraps it and still runs its handlers and takes
// its clicks; a component clip's constants and parameters are set on its
// timeline before its other code runs. Each movie is compiled and played.
#include <gtest/gtest.h>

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
#include "player/player.h"
#include "player/script_engine.h"
#include "support/artifacts.h"
#include "movie_compile.h"
#include "support/player_traces.h"

namespace symbol_script_export_test {

namespace {

using kovrin::test::AddClip;
using kovrin::test::AddScene;
using kovrin::test::Compile;

// A 100 x 100 pixel stage played on a clock of its own; the mouse acts in
// stage pixels.
class TPlayedMovie {
 public:
  explicit TPlayedMovie(const std::vector<BYTE>& swf) : m_pixels(100 * 100, 0) {
    m_target.bits = m_pixels.data();
    m_target.width = m_target.height = m_target.stride = 100;
    m_player.SetClientRect({0, 100, 0, 100});
    m_player.target = &m_target;
    m_player.UseVirtualClock();
    m_player.SetMessageSink(&m_sink);
    loaded = m_player.LoadMovieFromBytes(swf.data(), swf.size(), "movie.swf");
    m_player.SetZoomRect(0, 0, 2000, 2000);
    m_player.RenderArea({0, 100, 0, 100});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) m_player.DoVirtualFrame();
  }
  void Click(int x, int y) {
    m_player.MouseMove(x, y);
    m_player.MouseDown(x, y);
    m_player.MouseUp(x, y);
  }
  const std::string& Trace() const { return m_sink.out; }
  bool loaded = false;

 private:
  std::vector<uint32_t> m_pixels;
  SPlayerTarget m_target;
  NativePlayerWnd m_player;
  playertest::TraceText m_sink;
};

class SymbolScriptExport : public ::testing::Test {
 protected:
  static CDocObj& NewMovie(CDorvoDoc& doc) {
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    Clear(root, 6);
    return root;
  }
  // An empty movie of 100 x 100 pixels that keeps its traces.
  static void Clear(CDocObj& root, int version) {
    root.ClearMovie();
    root.SetSwfVersion(version);
    root.SetCompressSwf(0);
    root.SetStageSize(100, 100);
    root.SetIncludeTracing(1);
  }
  std::vector<BYTE> CompileAndKeep(const char* name) {
    std::vector<BYTE> swf = Compile(root);
    kovrin::test::WriteArtifact(".swf", std::vector<unsigned char>(swf.begin(), swf.end()), name);
    return swf;
  }
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj& root = NewMovie(doc);
};

// A shape with handlers is written as a clip around the shape: the clip
// runs the shape's load and frame handlers and its mouse handlers take the
// clicks on the shape.
TEST_F(SymbolScriptExport, AShapeWithAScriptRunsItsHandlers) {
  struct Case {
    const char* name;
    const char16_t* script;
    int clicks;
    const char* trace;
  };
  const Case cases[] = {
      {"load", u"onSelfEvent (load) {\n  trace(\"loaded\");\n}\n", 0, "loaded\n"},
      {"enter frame", u"onSelfEvent (enterFrame) {\n  n++;\n  if (n == 3) trace(\"third\");\n}\n", 0, "third\n"},
      {"release", u"on (release) {\n  trace(\"hit\");\n}\n", 1, "hit\n"},
      {"press and load", u"onSelfEvent (load) {\n  trace(\"on\");\n}\non (press) {\n  trace(\"pressed\");\n}\n", 2,
       "on\npressed\npressed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(root, 6);
    CSceneObj* scene = AddScene(root, u"Main");
    CSymbolObj* shape =
        CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 1000, 1000), CColor(0, 0, 255), CString(u"box"));
    ASSERT_NE(shape, nullptr);
    scene->AddChildTail(shape);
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

void AddParameter(CDorvoObj& o, const char16_t* name, int type, const CQJValue& value) {
  CComponentArrays& c = o.GetComponentArraysMutable();
  c.paramNames.push_back(CString(name));
  c.paramTexts2.push_back(CString());
  c.paramTexts3.push_back(CString());
  c.paramTypes.push_back(type);
  c.paramControlKinds.push_back(1);
  c.paramTexts4.push_back(CString());
  c.paramTexts5.push_back(CString());
  c.paramAssociated.push_back(CString());
  c.paramExported.push_back(true);
  c.paramFlags2.push_back(false);
  o.GetParametersObject(true)->SetProperty(CString(name), value, false);
}

void AddConstant(CDorvoObj& o, const char16_t* name, int type, const char16_t* value) {
  CComponentArrays& c = o.GetComponentArraysMutable();
  c.constNames.push_back(CString(name));
  c.constTypes.push_back(type);
  c.constValues.push_back(CString(value));
  c.constExported.push_back(true);
  c.constTexts2.push_back(CString());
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
      AddConstant(*clip, u"count", COMPONENT_TYPE_INT, u"7");
      AddConstant(*clip, u"greeting", COMPONENT_TYPE_STRING, u"hello");
    }
    if (c.parameters) {
      AddParameter(*clip, u"size", COMPONENT_TYPE_INT, CQJValue(3));
      AddParameter(*clip, u"colour", COMPONENT_TYPE_STRING, CQJValue(u"blue"));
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

}  // namespace

}  // namespace symbol_script_export_test
