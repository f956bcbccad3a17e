// The compile of one object of the movie instead of the whole movie (what
// the stage plays for Play Timeline, Play Frames and the effect previews):
// a clip inside a scene plays where it stands, over its scene as the scene
// shows at its current frame; a range of its frames plays over and over; an
// object outside the scenes plays alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../swf/swf_test_util.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "movie_compile.h"
#include "movie_render.h"
#include "platform/services.h"
#include "swf/format/swf_writer.h"

namespace object_compile_test {

namespace {

using kovrin::test::AddScene;
using kovrin::test::TRenderedMovie;

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// A rectangle given in pixels.
CSymbolObj* AddRectangle(CSymbolObj& parent, const CDoubleRect& r, const CColor& colour, const char16_t* name) {
  const CDoubleRect twips(r.left * 20, r.top * 20, r.right * 20, r.bottom * 20);
  CSymbolObj* shape = CreateRectangleShapeObject(&parent, twips, colour, CString(name));
  EXPECT_NE(shape, nullptr);
  if (shape) parent.AddChildTail(shape);
  return shape;
}

using kovrin::test::AddClip;

// Scene 1: a red square that stays, a green one that shows from its third
// frame on, and the clip "walker" (inside "holder") whose blue square moves
// 20 pixels right in each of its four frames.
struct SMovie {
  CDorvoDoc doc;
  CSceneObj* scene = nullptr;
  CSpriteObj* holder = nullptr;
  CSpriteObj* walker = nullptr;
  CSpriteObj* library = nullptr;

  SMovie() {
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    root.ClearMovie();
    root.SetSwfVersion(6);
    root.SetCompressSwf(0);
    root.SetStageSize(200, 100);
    scene = AddScene(root, u"Scene 1");
    holder = AddClip(*scene, u"holder");
    walker = AddClip(*holder, u"walker");
    CSymbolObj* blue = AddRectangle(*walker, CDoubleRect(100, 50, 120, 70), CColor(0, 0, 255), u"blue");
    for (int f = 0; f < 4 && blue; ++f) {
      CMatrix3 m = blue->GetPlacementMatrix();
      m.Translate(CDoublePoint(20.0 * 20 * f, 0));
      EXPECT_TRUE(blue->AddShowKeyframe(f, m, CColorTransform(), true));
    }
    CSymbolObj* green = AddRectangle(*scene, CDoubleRect(150, 0, 170, 20), CColor(0, 255, 0), u"green");
    if (green) { EXPECT_TRUE(green->AddShowKeyframe(2, green->GetPlacementMatrix(), CColorTransform(), true)); }
    CSymbolObj* red = AddRectangle(*scene, CDoubleRect(0, 0, 20, 20), CColor(255, 0, 0), u"red");
    if (red) { EXPECT_TRUE(red->AddShowKeyframe(0, red->GetPlacementMatrix(), CColorTransform(), true)); }
    if (red) { EXPECT_TRUE(red->AddShowKeyframe(5, red->GetPlacementMatrix(), CColorTransform(), true)); }
    // A clip of the library: no scene holds it.
    library = new CSpriteObj(root.GetLibrary());
    root.GetLibrary()->AddChildTail(library);
    library->SetName(CString(u"stamp"));
    AddRectangle(*library, CDoubleRect(40, 40, 60, 60), CColor(0, 255, 0), u"stamp face");
  }
};

std::vector<BYTE> CompileObject(CDocObj& root, CDorvoObj* object, CDorvoObj* second, int first, int last,
                                const std::string& artifact) {
  SSwfExportArgs args;
  args.document = &root;
  args.object = object;
  args.secondObject = second;
  args.firstFrame = first;
  args.lastFrame = last;
  CSwf writer(args);
  EXPECT_TRUE(writer.GetResult()) << writer.GetCompileMessage().ToUtf8();
  std::vector<BYTE> swf = writer.GetOutput();
  if (!swf.empty()) swftest::CheckProducedSwf(swf, artifact.c_str());
  return swf;
}

// The blue square's left edge in each of `frames` frames played (-1 where
// it is not drawn), and whether red and green showed in each.
struct SPlayed {
  std::vector<LONG> blue;
  std::vector<bool> red, green;
};
SPlayed Play(const std::vector<BYTE>& swf, int frames) {
  SPlayed out;
  TRenderedMovie movie(swf, 200, 100);
  EXPECT_TRUE(movie.Loaded());
  for (int f = 0; f < frames; ++f) {
    if (f > 0) movie.Step();
    const CRect b = movie.BoxOf(kBlue);
    out.blue.push_back(b.IsRectEmpty() ? -1 : b.left);
    out.red.push_back(!movie.BoxOf(kRed).IsRectEmpty());
    out.green.push_back(!movie.BoxOf(kGreen).IsRectEmpty());
  }
  return out;
}

TEST(ObjectCompileTest, AClipPlaysOverItsSceneAtTheScenesCurrentFrame) {
  ScopedServices<> services;
  // Where the whole movie draws the blue square in its four frames.
  SMovie reference;
  const SPlayed whole = Play(kovrin::test::Compile(*reference.doc.GetDocObj()), 4);
  ASSERT_EQ(whole.blue, (std::vector<LONG>{100, 120, 140, 160}));

  struct SCase {
    const char* what;
    int sceneFrame;
    CSpriteObj* SMovie::*object;
    CSpriteObj* SMovie::*second;
    int first, last;
    std::vector<LONG> blue;
    bool green;
  } cases[] = {
      {"the clip inside a clip, whole", 0, &SMovie::walker, nullptr, -1, -1, {100, 120, 140, 160, 100}, false},
      {"at the scene's third frame", 2, &SMovie::walker, nullptr, -1, -1, {100, 120, 140, 160, 100}, true},
      {"its second and third frames", 0, &SMovie::walker, nullptr, 1, 2, {120, 140, 120, 140, 120}, false},
      {"one frame of it", 0, &SMovie::walker, nullptr, 3, 3, {160, 160, 160, 160, 160}, false},
      {"the clip around it", 0, &SMovie::holder, nullptr, -1, -1, {100, 120, 140, 160, 100}, false},
      {"a second object inside", 0, &SMovie::holder, &SMovie::walker, 2, 3, {140, 160, 140, 160, 140}, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SMovie m;
    m.scene->SetCurrentFrame(c.sceneFrame, false);
    const std::vector<BYTE> swf =
        CompileObject(*m.doc.GetDocObj(), m.*c.object, c.second ? m.*c.second : nullptr, c.first, c.last,
                      std::string("ObjectCompileTest.") + c.what);
    const SPlayed played = Play(swf, 5);
    EXPECT_EQ(played.blue, c.blue);
    for (int f = 0; f < 5; ++f) {
      EXPECT_TRUE(played.red[size_t(f)]) << "the scene shows around it, frame " << f + 1;
      EXPECT_EQ(played.green[size_t(f)], c.green) << "the scene stays at its frame, frame " << f + 1;
    }
  }
}

// A scene alone plays its own frames (its range over and over); a symbol of
// the library, which no scene holds, shows alone.
TEST(ObjectCompileTest, ASceneOrAnObjectOutsideTheScenesPlaysAlone) {
  ScopedServices<> services;
  {
    SMovie m;
    const SPlayed played = Play(CompileObject(*m.doc.GetDocObj(), m.scene, nullptr, 2, 3, "ObjectCompileTest.scene range"), 4);
    EXPECT_EQ(played.green, (std::vector<bool>{true, true, true, true})) << "frames 3 and 4 only";
    EXPECT_EQ(played.blue, (std::vector<LONG>{100, 120, 140, 160})) << "the clip plays on";
  }
  {
    SMovie m;
    const SPlayed played = Play(CompileObject(*m.doc.GetDocObj(), m.library, nullptr, -1, -1, "ObjectCompileTest.library clip"), 2);
    EXPECT_EQ(played.green, (std::vector<bool>{true, true}));
    EXPECT_EQ(played.red, (std::vector<bool>{false, false})) << "nothing of the scenes";
    EXPECT_EQ(played.blue, (std::vector<LONG>{-1, -1}));
  }
}

}  // namespace

}  // namespace object_compile_test
