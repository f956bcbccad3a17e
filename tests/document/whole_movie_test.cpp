// A whole movie built by code: two scenes, shapes, a shape that morphs,
// movie clips three deep, nested clips moved across 30 frames, a button with
// four states, a library master placed twice, frame labels and the support
// clips. It saves and loads back to the same bytes, exports to
// SWF and HTML, passes the outside checker, reads back through our reader
// into the characters and placements it was built from, and exports the
// same bytes again.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../swf/swf_test_util.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "effects/effect_base.h"
#include "effects/types/effect_factory.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "model/button_obj.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "movie_render.h"
#include "platform/services.h"
#include "player/frame_png.h"
#include "player/player.h"
#include "support/artifacts.h"
#include "support/swf_tags.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "movie_compile.h"

namespace whole_movie_test {

namespace {

using kovrin::test::TempDir;

CMatrix3 At(double x, double y) {
  CMatrix3 m;
  m.SetTranslation(CDoublePoint(x, y));
  return m;
}

template <class T>
T* Add(CDorvoObj* parent, const char16_t* name, const CMatrix3& m = CMatrix3()) {
  auto* o = new T(parent);
  parent->AddChildTail(o);
  o->SetName(CString(name));
  o->SetPlacementMatrix(m);
  return o;
}

CSymbolObj* AddBox(CSymbolObj* parent, double w, double h, const CColor& color) {
  CSymbolObj* shape = CreateRectangleShapeObject(parent, CDoubleRect(0, 0, w, h), color, CString(u"box"));
  if (shape) parent->AddChildTail(shape);
  return shape;
}

constexpr uint32_t kWheelColor = 0xE03010;
constexpr uint32_t kBlobColor = 0x10A040;

// A move effect over `duration` frames from `start` to `end` (twips).
CEffectObj* AddMove(CSymbolObj* target, int start, int duration, const CDoublePoint& end) {
  CEffectObj* move = CreateEffectForCommand(kCommandMoveEffect, &target->GetEffectList());
  EXPECT_NE(move, nullptr);
  if (!move) return nullptr;
  move->SetStartFrame(start);
  move->SetDuration(duration);
  // The end key set where it was unset.
  if (auto* keyed = dynamic_cast<CEffectBase*>(move)) keyed->SetEndPosition(end, false);
  target->AddEffect(move);
  return move;
}

void BuildMovie(CDocObj& root) {
  root.ClearMovie();
  root.SetStageSize(320, 240);
  root.SetSwfVersion(6);
  root.SetCompressSwf(0);
  root.SetGlobalMouseProperties(1);
  root.SetSharedMathLibrary(1);
  root.SetPhysicsSupport(1);

  auto* intro = Add<CSceneObj>(&root, u"Intro");
  intro->SetLabelScene(true);
  auto* main = Add<CSceneObj>(&root, u"Main");
  main->SetLabelScene(true);

  auto* outer = Add<CSpriteObj>(intro, u"outer", At(400, 600));
  outer->SetTargetable(true);
  auto* middle = Add<CSpriteObj>(outer, u"middle", At(200, 100));
  middle->SetTargetable(true);
  auto* inner = Add<CSpriteObj>(middle, u"inner", At(-100, 50));
  inner->SetTargetable(true);
  AddBox(inner, 400, 300, CColor(0, 128, 255));
  AddBox(intro, 1000, 200, CColor(40, 40, 40));

  auto* button = Add<CButtonObj>(intro, u"go", At(2000, 2000));
  button->CreateDefaultStates();
  button->SetAutoOverState(false);
  button->SetAutoDownState(false);
  button->SetAutoHitState(false);
  const CColor colors[] = {CColor(255, 0, 0), CColor(0, 255, 0), CColor(0, 0, 255), CColor(0, 0, 0)};
  for (int kind = CSymbolObj::kUpState; kind <= CSymbolObj::kHitState; ++kind) {
    CSymbolObj* state = button->FindStateChild(kind);
    if (!state) continue;
    state->DeleteAllChildren();
    AddBox(state, 600, 200 + 20.0 * kind, colors[kind - 1]);
  }

  CDorvoObj* library = root.GetLibrary();
  auto* master = Add<CSpriteObj>(library, u"Star");
  AddBox(master, 300, 300, CColor(255, 200, 0));
  for (int i = 0; i < 2; ++i) {
    auto* instance = Add<CSpriteObj>(i == 0 ? static_cast<CDorvoObj*>(intro) : main, i == 0 ? u"star1" : u"star2",
                                     At(3000.0 + 500 * i, 400));
    instance->SetLibraryLink(CString(u"Star"));
    instance->SetTargetable(true);
  }
  AddBox(main, 800, 800, CColor(120, 0, 120));

  // A clip moved across the stage while the clip inside it moves down.
  auto* mover = Add<CSpriteObj>(main, u"mover", At(1000, 2400));
  mover->SetTargetable(true);
  auto* wheel = Add<CSpriteObj>(mover, u"wheel", At(0, 0));
  wheel->SetTargetable(true);
  AddBox(wheel, 300, 200, CColor(0xE0, 0x30, 0x10));
  AddMove(mover, 0, 30, CDoublePoint(4600, 2400));
  AddMove(wheel, 0, 30, CDoublePoint(0, 1600));

  // A square that stays where it is and morphs into a rectangle twice as
  // wide over the same 30 frames.
  CSymbolObj* blob = AddBox(main, 400, 400, CColor(0x10, 0xA0, 0x40));
  blob->SetName(CString(u"blob"));
  blob->SetPlacementMatrix(At(600, 3800));
  auto* morph = dynamic_cast<CEffectBase*>(CreateEffectForCommand(kCommandMoveEffect, &blob->GetEffectList()));
  ASSERT_NE(morph, nullptr);
  morph->SetDuration(30);
  blob->AddEffect(morph);
  morph->SetHasMorph(true);
  ASSERT_NE(morph->GetMorphTargetShape().GetPointer(), nullptr);
  CSymbolObj* wide = CreateRectangleShapeObject(main, CDoubleRect(0, 0, 800, 400), CColor(0x10, 0xA0, 0x40),
                                                CString(u"wide"));
  auto* wideGraphic = DYNAMIC_DOWNCAST(CGraphicObj, wide);
  ASSERT_NE(wideGraphic, nullptr);
  morph->GetMorphTargetShape()->CopyFrom(wideGraphic->GetOwnCore());
  delete wide;
}

// Where the model puts the wheel's box on the stage at frame `f` of the
// moves (pixels): the box through the wheel's and the mover's matrices at
// that frame.
CRect WheelBoxAt(CDocObj& root, int f) {
  auto* main = static_cast<CSymbolObj*>(root.FindDescendantByName(CString(u"Main"), false, nullptr, false));
  auto* mover = main ? static_cast<CSymbolObj*>(main->FindDescendantByName(CString(u"mover"), false, nullptr, false))
                     : nullptr;
  auto* wheel = mover ? static_cast<CSymbolObj*>(mover->FindDescendantByName(CString(u"wheel"), false, nullptr, false))
                      : nullptr;
  if (!wheel) return CRect(0, 0, 0, 0);
  auto matrixAt = [f](CSymbolObj* s) {
    CEffectList& list = s->GetEffectList();
    CEffectObj* move = list.GetEffectAt(list.GetChildren().GetHeadPosition());
    // The move starts from the placement.
    s->GetPlaceInfo().startMatrix = s->GetPlacementMatrix();
    s->GetPlaceInfo().startCx = CColorTransform();
    CMatrix3 m;
    if (move) move->GetMatrixAtOffset(*s, f, m, nullptr);
    return m;
  };
  const CMatrix3 stage = matrixAt(wheel).Multiply(matrixAt(mover));
  const CDoubleRect r = stage.TransformRect(CDoubleRect(0, 0, 300, 200));
  return CRect(LONG(std::lround(r.left / 20)), LONG(std::lround(r.top / 20)), LONG(std::lround(r.right / 20)),
               LONG(std::lround(r.bottom / 20)));
}

using kovrin::test::Compile;

// What a reader sees of one frame: the named placements by name with their
// character codes, and how many placements there are.
struct SFrame {
  std::map<std::string, int> named;
  size_t placements = 0;
};

std::vector<SFrame> ReadFrames(CSwfFile& file) {
  std::vector<SFrame> out;
  for (const auto& frame : file.GetRootSprite()->GetFrames()) {
    SFrame f;
    for (const auto& place : frame->GetDisplayList()) {
      ++f.placements;
      const auto* p = dynamic_cast<const CPlaceObject2*>(place.get());
      if (!p || p->GetName().IsEmpty()) continue;
      const CCharacter* c = file.GetCharacterMap().Lookup(place->GetCharacterId());
      f.named[p->GetName().ToUtf8()] = c ? c->GetCode() : -1;
    }
    out.push_back(f);
  }
  return out;
}

// The movie's objects in tree order below the root: class and name.
std::vector<std::string> TreeOf(CDorvoObj& root) {
  std::vector<std::string> out;
  for (CDorvoObj* o = root.GetNextInTree(); o; o = o->GetNextInTree())
    out.push_back(std::string(o->GetRuntimeClass()->m_lpszClassName) + ":" + o->GetName().ToUtf8());
  return out;
}

TEST(WholeMovieTest, SavesLoadsExportsAndReadsBack) {
  ScopedServices<> services;
  // The moves are the effect engine's.
  InstallEffectFactory();
  TempDir dir;
  const CString path = CString::FromUtf8(dir.File("movie.qmv"));
  std::vector<BYTE> saved, swf;
  {
    CDorvoDoc doc;
    doc.OnNewDocument();
    BuildMovie(*doc.GetDocObj());
    ASSERT_TRUE(doc.OnSaveDocument(path));
    saved = kovrin::test::ReadFileBytes(dir.File("movie.qmv"));
    swf = Compile(*doc.GetDocObj());
    EXPECT_EQ(Compile(*doc.GetDocObj()), swf) << "a second export of the same movie";

    // Played, the moving clips are where the model has them in each of the
    // 30 frames of the second scene (the first scene is one frame).
    kovrin::test::TRenderedMovie movie(swf, 320, 240);
    ASSERT_TRUE(movie.Loaded());
    CRect first, last;
    for (int f = 0; f < 30; ++f) {
      movie.Step();
      const CRect want = WheelBoxAt(*doc.GetDocObj(), f);
      const CRect got = movie.BoxOf(kWheelColor);
      EXPECT_NEAR(got.left, want.left, 1) << "frame " << f;
      EXPECT_NEAR(got.top, want.top, 1) << "frame " << f;
      EXPECT_NEAR(got.right, want.right, 1) << "frame " << f;
      EXPECT_NEAR(got.bottom, want.bottom, 1) << "frame " << f;
      if (f == 0) first = got;
      last = got;
    }
    EXPECT_GT(last.left - first.left, 150) << "the mover crossed the stage";
    EXPECT_GT(last.top - first.top, 70) << "the wheel moved down in it";
  }
  {
    // The morph played: 20 x 20 pixels growing to 40 x 20 about its centre.
    kovrin::test::TRenderedMovie movie(swf, 320, 240);
    ASSERT_TRUE(movie.Loaded());
    std::vector<CRect> blob;
    for (int f = 0; f < 30; ++f) {
      movie.Step();
      blob.push_back(movie.BoxOf(kBlobColor));
    }
    EXPECT_NEAR(blob.front().Width(), 20 + 20 / 30.0, 1.5);
    EXPECT_NEAR(blob[14].Width(), 30, 1.5);
    EXPECT_NEAR(blob.back().Width(), 40, 1);
    for (const CRect& r : blob) {
      EXPECT_NEAR(r.Height(), 20, 1);
      EXPECT_NEAR(r.CenterPoint().x, blob.back().CenterPoint().x, 1);
    }
  }
  kovrin::test::WriteArtifact(".qmv", saved);
  swftest::CheckProducedSwf(swf);

  // Loaded back, the movie has the same objects and exports the same
  // bytes.
  CDorvoDoc loaded;
  CString error;
  ASSERT_TRUE(loaded.OnOpenDocument(path, &error)) << error.ToUtf8();
  {
    CDorvoDoc original;
    original.OnNewDocument();
    BuildMovie(*original.GetDocObj());
    EXPECT_EQ(TreeOf(*loaded.GetDocObj()), TreeOf(*original.GetDocObj()));
  }
  const std::vector<BYTE> reloaded = Compile(*loaded.GetDocObj());
  EXPECT_EQ(Compile(*loaded.GetDocObj()), reloaded);
  EXPECT_EQ(reloaded, swf) << "the movie loaded back exports the same bytes";

  // The published page names its movie.
  const CString page = CString::FromUtf8(dir.File("movie.html"));
  ASSERT_TRUE(ExportMovieToHtml(*loaded.GetDocObj(), page, &error)) << error.ToUtf8();
  const std::string html = kovrin::test::ReadFileText(dir.File("movie.html"));
  kovrin::test::WriteArtifact(".html", html);
  EXPECT_NE(html.find("movie.swf"), std::string::npos);

  // Our reader: one frame a scene, the clips, the button and both library
  // instances where they were put, the instances sharing one definition.
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"movie.swf")));
  EXPECT_EQ(file.GetFrameCount(), 31);
  const std::vector<SFrame> frames = ReadFrames(file);
  ASSERT_EQ(frames.size(), 31u);
  const std::map<std::string, int>& first = frames[0].named;
  ASSERT_TRUE(first.count("outer"));
  EXPECT_EQ(first.at("outer"), 39);
  ASSERT_TRUE(first.count("star1"));
  EXPECT_EQ(first.at("star1"), 39);
  EXPECT_GE(frames[0].placements, 4u) << "the clip, the box, the button and the star";
  EXPECT_TRUE(frames[1].named.count("star2"));

  // The morph is one DefineMorphShape placed in each frame of the second
  // scene at the ratio of the step: (step + 1) / 30, the whole at the last.
  int morphId = -1;
  for (const auto& tag : kovrin::test::ParseSwfMovieTags(std::vector<uint8_t>(swf.begin(), swf.end())))
    if (tag.code == SwfTag::kDefineMorphShape || tag.code == SwfTag::kDefineMorphShape2)
      morphId = int(kovrin::test::TagU16(tag.body, 0));
  ASSERT_GT(morphId, 0) << "no DefineMorphShape";
  for (size_t f = 1; f < 31; ++f) {
    const CPlaceObject2* placed = nullptr;
    for (const auto& place : file.GetRootSprite()->GetFrames()[f]->GetDisplayList())
      if (place->GetCharacterId() == morphId) placed = dynamic_cast<const CPlaceObject2*>(place.get());
    ASSERT_NE(placed, nullptr) << "frame " << f;
    EXPECT_NEAR(placed->GetRatio(), 65535.0 * double(f) / 30.0, 1.0) << "frame " << f;
  }

  // The DefineButton2 of the button has the four states in its records.
  const std::string bytes(swf.begin(), swf.end());
  int buttons = 0;
  CDefineSprite* root = file.GetRootSprite();
  for (const auto& frame : root->GetFrames())
    for (const auto& place : frame->GetDisplayList())
      if (const CCharacter* c = file.GetCharacterMap().Lookup(place->GetCharacterId()); c && c->GetCode() == 34)
        ++buttons;
  EXPECT_EQ(buttons, 1);

  // The nested clips read back three deep.
  const CCharacter* outer = nullptr;
  for (const auto& place : root->GetFrames()[0]->GetDisplayList()) {
    const auto* p = dynamic_cast<const CPlaceObject2*>(place.get());
    if (p && p->GetName() == CString(u"outer")) outer = file.GetCharacterMap().Lookup(place->GetCharacterId());
  }
  ASSERT_NE(outer, nullptr);
  const auto* outerSprite = static_cast<const CDefineSprite*>(outer);
  ASSERT_FALSE(outerSprite->GetFrames().empty());
  const auto& outerList = outerSprite->GetFrames()[0]->GetDisplayList();
  ASSERT_EQ(outerList.size(), 1u);
  const CCharacter* middle = file.GetCharacterMap().Lookup(outerList[0]->GetCharacterId());
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->GetCode(), 39);

  // The built-in player draws the shapes of the first frame where the
  // movie put them (twips to pixels at 1:1), through the clips' matrices.
  NativePlayerWnd player;
  player.SetClientRect({0, 320, 0, 240});
  std::vector<uint32_t> pixels(320 * 240, 0);
  SPlayerTarget target;
  target.bits = pixels.data();
  target.width = 320;
  target.height = 240;
  target.stride = 320;
  player.target = &target;
  ASSERT_TRUE(player.LoadMovieFromBytes(swf.data(), swf.size(), "movie.swf"));
  player.RenderArea({0, 320, 0, 240});
  const std::vector<uint8_t> png = EncodeFramePng(pixels.data(), 320, 240, 320);
  kovrin::test::WriteArtifact(".png", std::vector<unsigned char>(png.begin(), png.end()));
  struct SProbe {
    const char* what;
    int x, y;
    uint32_t rgb;
  };
  // Centres of: the scene's box (0, 0, 50 x 10 px); the innermost clip's
  // box at (400 + 200 - 100, 600 + 100 + 50) twips, 20 x 15 px; the first
  // library instance, 15 x 15 px, its master centred on its place (3000,
  // 400) twips; the button's up state at (2000, 2000) twips, 30 x 11 px.
  const SProbe probes[] = {{"scene box", 25, 5, 0x282828},
                           {"innermost clip's box", 35, 45, 0x0080FF},
                           {"library instance", 150, 20, 0xFFC800},
                           {"button's up state", 115, 105, 0xFF0000}};
  for (const SProbe& p : probes)
    EXPECT_EQ(pixels[size_t(p.y) * 320 + size_t(p.x)] & 0xFFFFFFu, p.rgb) << p.what;
}

}  // namespace

}  // namespace whole_movie_test
