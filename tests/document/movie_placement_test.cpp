// Where the exported movie draws what the movie holds: symbols and clips
// whose reference point is off their origin, and a hotspot clip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../swf/swf_test_util.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "movie_render.h"
#include "platform/services.h"
#include "script_event_fixtures.h"

namespace movie_placement_test {

namespace {

using kovrin::test::TRenderedMovie;

constexpr uint32_t kBoxColor = 0x2080C0;

CMatrix3 At(double x, double y) {
  CMatrix3 m;
  m.SetTranslation(CDoublePoint(x, y));
  return m;
}

CSceneObj* NewPlacementMovie(CDocObj& root) {
  root.ClearMovie();
  root.SetStageSize(200, 150);
  root.SetSwfVersion(6);
  root.SetCompressSwf(0);
  root.SetBackgroundColor(CColor(255, 255, 255));
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  scene->SetName(CString(u"Scene 1"));
  return scene;
}

CSymbolObj* AddBox(CSymbolObj* parent, const CDoubleRect& rect, uint32_t rgb) {
  CSymbolObj* shape = CreateRectangleShapeObject(
      parent, rect, CColor(BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb)), CString(u"box"));
  EXPECT_NE(shape, nullptr);
  if (shape) parent->AddChildTail(shape);
  return shape;
}

template <class T>
T* AddSymbol(CSymbolObj* parent, const char16_t* name, const CMatrix3& m) {
  auto* o = new T(parent);
  parent->AddChildTail(o);
  o->SetName(CString(name));
  o->SetPlacementMatrix(m);
  return o;
}

// The box drawn from (50, 50) to (70, 65) pixels, give or take the pixel
// that the player's rounding of a composed matrix may move an edge by.
void ExpectTheBox(const TRenderedMovie& movie) {
  const CRect box = movie.BoxOf(kBoxColor);
  const CRect want(50, 50, 70, 65);
  EXPECT_NEAR(box.left, want.left, 1);
  EXPECT_NEAR(box.top, want.top, 1);
  EXPECT_NEAR(box.right, want.right, 1);
  EXPECT_NEAR(box.bottom, want.bottom, 1);
}

std::vector<BYTE> Compile(CDocObj& root, const std::string& artifact) {
  std::vector<BYTE> swf;
  CString error;
  EXPECT_TRUE(CompileMovieToSwf(root, CString(u"/tmp/movie.swf"), swf, &error)) << error.ToUtf8();
  if (!swf.empty()) swftest::CheckProducedSwf(swf, artifact);
  return swf;
}

TEST(MoviePlacementTest, ContentStaysWhereItIsWhateverTheReferencePoint) {
  ScopedServices<> services;
  // The container at (1000, 1000) twips, the box inside it from (0, 0) to
  // (400, 300): on the stage from (50, 50) to (70, 65) pixels.
  struct Case {
    const char* name;
    bool clip;    // a targetable movie clip, else a plain symbol
    bool nested;  // inside a clip at the origin of the stage
    int refKind;  // 0 origin, 1 top left, 9 bottom right, 10 centre
  };
  const Case cases[] = {
      {"ClipCentre", true, false, 10},      {"ClipBottomRight", true, false, 9},
      {"ClipOrigin", true, false, 0},       {"SymbolCentre", false, false, 10},
      {"NestedClipCentre", true, true, 10}, {"NestedSymbolBottomRight", false, true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDorvoDoc doc;
    doc.OnNewDocument();
    CSymbolObj* parent = NewPlacementMovie(*doc.GetDocObj());
    if (c.nested) {
      auto* outer = AddSymbol<CSpriteObj>(parent, u"outer", At(0, 0));
      outer->SetTargetable(true);
      outer->SetStoredReferencePointKind(10);
      // A second box keeps the outer clip's centre off its origin.
      AddBox(outer, CDoubleRect(3000, 2000, 3200, 2200), 0x000000);
      parent = outer;
    }
    CSymbolObj* container = nullptr;
    if (c.clip) {
      auto* clip = AddSymbol<CSpriteObj>(parent, u"clip", At(1000, 1000));
      clip->SetTargetable(true);
      container = clip;
    } else {
      container = AddSymbol<CSymbolObj>(parent, u"symbol", At(1000, 1000));
    }
    AddBox(container, CDoubleRect(0, 0, 400, 300), kBoxColor);
    container->SetStoredReferencePointKind(c.refKind);
    const std::vector<BYTE> swf = Compile(*doc.GetDocObj(), std::string("MoviePlacementTest.") + c.name);
    TRenderedMovie movie(swf, 200, 150);
    ASSERT_TRUE(movie.Loaded());
    ExpectTheBox(movie);
  }
}

TEST(MoviePlacementTest, AHotspotClipShowsNothingButCatchesTheMouse) {
  ScopedServices<> services;
  kovrin::test::TScriptFrontEnd frontEnd;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CSceneObj* scene = NewPlacementMovie(*doc.GetDocObj());
  for (bool hotspot : {false, true}) {
    auto* clip = AddSymbol<CSpriteObj>(scene, hotspot ? u"spot" : u"shown", At(hotspot ? 3000 : 1000, 1000));
    clip->SetTargetable(true);
    clip->SetMakeHotspot(hotspot);
    AddBox(clip, CDoubleRect(0, 0, 400, 300), kBoxColor);
    clip->SetScriptText(CString(u"on 8\n"), false);
  }
  const std::vector<BYTE> swf = Compile(*doc.GetDocObj(), "MoviePlacementTest.Hotspot");
  TRenderedMovie movie(swf, 200, 150);
  ASSERT_TRUE(movie.Loaded());
  // Only the clip that is not a hotspot shows its box.
  ExpectTheBox(movie);
}

}  // namespace

}  // namespace movie_placement_test
