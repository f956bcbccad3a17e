// Every effect type in an exported movie: applied to a shape and to a
// three-letter text in a movie built by code, the SWF passes the strict
// checker and the built-in player shows at the first, middle and last frame
// what the export placed there; letters that end at rest stand where a
// neutral effect leaves them. Damaged and extreme settings load or are
// refused and never reach the SWF as undefined numbers. A movie of every
// type goes to the artifacts with a strip of its frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "effects/effect_variables.h"
#include "effects/types/effect_blur.h"
#include "effects/types/effect_explode.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_repeat_frames.h"
#include "effects/types/effect_scale_letter.h"
#include "effects/types/effect_transform.h"
#include "effects/types/effect_typewriter.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/exceptions.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "player/display.h"
#include "player/frame_png.h"
#include "player/level.h"
#include "player/offscreen.h"
#include "player/player.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "support/played_frame.h"
#include "support/produced_swf.h"
#include "support/swf_tags.h"
#include "swf/control_tags.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "text/glyph_cache.h"
#include "text/text_obj.h"

namespace effect_types_swf {

using Bytes = std::vector<BYTE>;
using kovrin::test::MeanDifference;

CMatrix3 At(double x, double y) {
  CMatrix3 m;
  m.SetTranslation(CDoublePoint(x, y));
  return m;
}

std::string TypeName(const EffectTypeEntry& t) { return LoadString(t.typeNameId).ToUtf8(); }

// The entry of the type named by the string `nameId` (null: none).
const EffectTypeEntry* FindType(UINT nameId) {
  for (const EffectTypeEntry& t : GetEffectTypeTable())
    if (t.typeNameId == nameId) return &t;
  return nullptr;
}

std::string FileName(std::string s) {
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

// A movie of a box and a three-letter text on a 400 x 300 stage.
struct Movie {
  explicit Movie(int boxes = 1) {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->ClearMovie();
    root->SetStageSize(400, 300);
    root->SetSwfVersion(8);
    root->SetCompressSwf(0);
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    scene->SetName(CString(u"Scene 1"));
    for (int i = 0; i < boxes; ++i) AddPair(1000 + (i % 5) * 1500, 800 + (i / 5) * 1300);
  }
  void AddPair(double x, double y) {
    CSymbolObj* box =
        CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 300, 200), CColor(0, 128, 255), CString(u"box"));
    scene->AddChildTail(box);
    box->SetPlacementMatrix(At(x, y));
    auto* text = new CTextObj(u"AVW", nullptr);
    text->fontRuns[0].SetFaceName(u"DejaVu Sans");
    text->fontRuns[0].size = 24;
    text->textDefinedAs = 1;
    text->InvalidateLayout();
    scene->AddChildTail(text);
    text->SetMatrix(At(x, y + 600));
    boxesAndTexts.push_back({box, text});
  }
  CEffectBase* Add(const EffectTypeEntry& t, CSymbolObj* target, int start, int duration) {
    auto* e = dynamic_cast<CEffectBase*>(t.make(&target->GetEffectList()));
    e->SetStartFrame(start);
    if (duration > 0 && e->HasDuration()) e->SetDuration(duration);
    target->AddEffect(e);
    return e;
  }
  Bytes Compile() {
    std::vector<BYTE> swf;
    CString error;
    EXPECT_TRUE(CompileMovieToSwf(*root, CString(u"/tmp/effect_types.swf"), swf, &error)) << error.ToUtf8();
    return swf;
  }
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;
  std::vector<std::pair<CSymbolObj*, CTextObj*>> boxesAndTexts;
};

// One placement: depth and matrix in twips.
struct Place {
  int depth;
  double a, b, c, d, tx, ty;
};
using FramePlaces = std::vector<Place>;

// What the SWF places on the root timeline at each frame.
std::vector<FramePlaces> WrittenPlaces(const Bytes& swf) {
  CSwfFile file;
  EXPECT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"types.swf")));
  std::vector<FramePlaces> out;
  if (!file.GetRootSprite()) return out;
  for (const auto& frame : file.GetRootSprite()->GetFrames()) {
    FramePlaces places;
    for (const auto& place : frame->GetDisplayList()) {
      const double* m = place->GetMatrix().Values();
      places.push_back({int(place->GetDepth()), m[0], m[1], m[3], m[4], m[6], m[7]});
    }
    std::sort(places.begin(), places.end(), [](const Place& x, const Place& y) { return x.depth < y.depth; });
    out.push_back(places);
  }
  return out;
}

// The built-in player over a pixel buffer.
class Player {
 public:
  Player(int width, int height) : m_pixels(size_t(width) * size_t(height), 0) {
    m_target.bits = m_pixels.data();
    m_target.width = width;
    m_target.height = height;
    m_target.stride = width;
    m_player.SetClientRect({0, width, 0, height});
    m_player.target = &m_target;
    m_player.SetLoop(false);
  }
  void Load(const Bytes& swf) { m_player.LoadMovieFromMemory(swf.data(), swf.size()); }
  void Step() { m_player.DoFrame(); }
  FramePlaces Places() {
    FramePlaces out;
    SPlacedObject* root = m_player.rootLevel.rootObject;
    for (SPlacedObject* o = root ? root->firstChild : nullptr; o; o = o->next) {
      const SFixedMatrix& m = o->matrix;
      out.push_back({int(o->depth), m.a / 65536.0, m.b / 65536.0, m.c / 65536.0, m.d / 65536.0, double(m.tx),
                     double(m.ty)});
    }
    std::sort(out.begin(), out.end(), [](const Place& x, const Place& y) { return x.depth < y.depth; });
    return out;
  }
  const std::vector<uint32_t>& Render() {
    m_player.RenderArea({0, m_target.width, 0, m_target.height});
    return m_pixels;
  }

 private:
  NativePlayerWnd m_player;
  SPlayerTarget m_target;
  std::vector<uint32_t> m_pixels;
};

void ExpectSamePlaces(const FramePlaces& shown, const FramePlaces& written, const std::string& what) {
  ASSERT_EQ(shown.size(), written.size()) << what;
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].depth, written[i].depth) << what;
    // Within a pixel; the linear part within the 16.16 rounding.
    EXPECT_NEAR(shown[i].tx, written[i].tx, 20) << what << " depth " << shown[i].depth;
    EXPECT_NEAR(shown[i].ty, written[i].ty, 20) << what << " depth " << shown[i].depth;
    for (auto [p, q] : {std::pair{shown[i].a, written[i].a}, {shown[i].b, written[i].b}, {shown[i].c, written[i].c},
                        {shown[i].d, written[i].d}})
      EXPECT_NEAR(p, q, 1e-3) << what << " depth " << shown[i].depth;
  }
}

class EffectTypesInSwf : public ::testing::Test {
 protected:
  void SetUp() override { LoadTextServices(); }
  void TearDown() override {
    CDorvoObj::DeletePendingObjects();
    ReleaseTextServices();
  }
};

// Each type on the box and on the text: the checker passes the SWF and the
// player shows at the first, middle and last frame what the export placed.
TEST_F(EffectTypesInSwf, EveryTypeOnAShapeAndAText) {
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    SCOPED_TRACE(TypeName(t));
    Movie movie;
    auto [box, text] = movie.boxesAndTexts[0];
    int start = 0;
    if (t.typeNameId == 8120) {
      // Repeat Frames replays what a Move did before it.
      for (CSymbolObj* s : {box, static_cast<CSymbolObj*>(text)}) {
        CEffectBase* move = movie.Add(GetEffectTypeTable()[4], s, 0, 4);
        move->SetEndPosition(s->GetPlacementTranslation() + CDoublePoint(1000, 0), false);
      }
      start = 4;
    }
    CEffectBase* onBox = movie.Add(t, box, start, 10);
    CEffectBase* onText = movie.Add(t, text, start, 10);
    if (auto* r = dynamic_cast<CEffectRepeatFrames*>(onBox)) r->SetRange(0, 4, 2);
    if (auto* r = dynamic_cast<CEffectRepeatFrames*>(onText)) r->SetRange(0, 4, 2);
    const Bytes swf = movie.Compile();
    ASSERT_FALSE(swf.empty());
    kovrin::test::CheckProducedSwf(swf, "EffectTypesInSwf_" + FileName(TypeName(t)));
    const std::vector<FramePlaces> written = WrittenPlaces(swf);
    const int last = start + std::max(onBox->GetDuration(), onText->GetDuration()) - 1;
    ASSERT_GE(int(written.size()), last + 1) << onBox->GetDuration() << " " << onText->GetDuration();
    Player player(400, 300);
    player.Load(swf);
    int at = 0;
    for (int f : {start, (start + last) / 2, last}) {
      while (at < f) {
        player.Step();
        ++at;
      }
      ExpectSamePlaces(player.Places(), written[size_t(f)], "frame " + std::to_string(f));
    }
  }
}

// Each type on the box and on the text, in the stage's compile of one frame
// with the frame preview on: at the first, a middle and the last frame of
// the effect the stage's picture is what the movie played to that frame
// shows.
TEST_F(EffectTypesInSwf, EveryTypeOnTheStageAtAFrameInsideIt) {
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    if (t.typeNameId == 8120) continue;  // Repeat Frames replays frames: a played movie has no one state
    SCOPED_TRACE(TypeName(t));
    Movie movie;
    auto [box, text] = movie.boxesAndTexts[0];
    CEffectBase* onBox = movie.Add(t, box, 0, 10);
    CEffectBase* onText = movie.Add(t, text, 0, 10);
    const Bytes swf = movie.Compile();
    const int last = std::max(onBox->GetDuration(), onText->GetDuration()) - 1;
    movie.root->SetFramePreviewMode(1);
    for (int f : {0, last / 2, last}) {
      SCOPED_TRACE("frame " + std::to_string(f));
      Player played(400, 300);
      played.Load(swf);
      for (int at = 0; at < f; ++at) played.Step();
      const std::vector<uint32_t> expected = played.Render();
      movie.scene->SetCurrentFrame(f, false);
      CSwf stage(movie.root, movie.scene, movie.scene, CRect(0, 0, 400, 300), true,
                 CSwf::kStageDefinitionsAsExported);
      ASSERT_TRUE(stage.GetResult());
      Player shown(400, 300);
      shown.Load(stage.GetOutput());
      const std::vector<uint32_t>& pixels = shown.Render();
      int differing = 0;
      for (size_t i = 0; i < pixels.size(); ++i) {
        int d = 0;
        for (int shift : {0, 8, 16, 24})
          d = std::max(d, std::abs(int((pixels[i] >> shift) & 0xFF) - int((expected[i] >> shift) & 0xFF)));
        differing += d > 8 ? 1 : 0;
      }
      EXPECT_LE(differing, 40);
    }
  }
}

// Letters that the effect brings to rest stand, on its last frame, where a
// neutral Transform leaves them; Explode starts with them at rest.
TEST_F(EffectTypesInSwf, LettersComeToRestWhereTheyBelong) {
  auto lettersAt = [](const EffectTypeEntry& type, int frame, bool neutral) {
    Movie movie;
    CTextObj* text = movie.boxesAndTexts[0].second;
    CEffectBase* e = movie.Add(type, text, 0, 10);
    if (neutral) {
      auto* s = dynamic_cast<CEffectScaleLetter*>(e);
      s->SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kXScale, 100);
      s->SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kYScale, 100);
    }
    const int n = e->GetDuration();
    const std::vector<FramePlaces> written = WrittenPlaces(movie.Compile());
    FramePlaces out;
    const size_t f = frame < 0 ? size_t(n - 1) : size_t(frame);
    if (f < written.size()) {
      for (const Place& p : written[f])
        if (std::fabs(p.tx - 1000) < 3000 && p.ty > 1000) out.push_back(p);
    }
    return out;
  };
  const EffectTypeEntry* transform = FindType(8122);
  ASSERT_NE(transform, nullptr);
  const FramePlaces rest = lettersAt(*transform, -1, true);
  ASSERT_EQ(rest.size(), 3u) << "three letters";
  const struct {
    UINT type;
    int frame;
  } cases[] = {{8112, -1}, {8121, -1}, {8128, -1}, {8117, 0}};
  int checked = 0;
  for (const auto& c : cases) {
    for (const EffectTypeEntry& t : GetEffectTypeTable()) {
      if (t.typeNameId != c.type) continue;
      ++checked;
      SCOPED_TRACE(TypeName(t));
      const FramePlaces shown = lettersAt(t, c.frame, false);
      ASSERT_EQ(shown.size(), rest.size());
      for (size_t i = 0; i < rest.size(); ++i) {
        EXPECT_NEAR(shown[i].tx, rest[i].tx, 20);
        EXPECT_NEAR(shown[i].ty, rest[i].ty, 20);
        EXPECT_NEAR(shown[i].a, rest[i].a, 0.01);
        EXPECT_NEAR(shown[i].d, rest[i].d, 0.01);
      }
    }
  }
  EXPECT_EQ(checked, 4);
}

// Exploding letters are placed wherever they start on the stage, also far
// right of 550 px on a wider stage; only letters wholly off the stage are
// left out. A text stands centred on its position.
TEST_F(EffectTypesInSwf, ExplodePlacesTheLettersThatStartOnTheStage) {
  const struct {
    const char* what;
    double centreX;  // px, on an 800 x 600 stage
    bool all;        // every letter starts on the stage
  } cases[] = {
      {"in the middle", 400, true},
      {"right of 550 px", 700, true},
      {"across the left edge", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Movie movie(0);
    movie.root->SetStageSize(800, 600);
    auto* text = new CTextObj(u"ABCDEFGHIJ", nullptr);
    text->fontRuns[0].SetFaceName(u"DejaVu Sans");
    text->fontRuns[0].size = 24;
    text->textDefinedAs = 1;
    text->InvalidateLayout();
    movie.scene->AddChildTail(text);
    text->SetMatrix(At(c.centreX * 20, 300 * 20));
    auto* explode = new CEffectExplode(&text->GetEffectList());
    explode->SetDuration(20);
    text->AddEffect(explode);
    const Bytes swf = movie.Compile();
    kovrin::test::WriteArtifact(".swf", swf, std::string("EffectTypesInSwf_Explode_") + FileName(c.what));
    const std::vector<FramePlaces> written = WrittenPlaces(swf);
    ASSERT_FALSE(written.empty());
    const FramePlaces& first = written.front();
    double right = 0;
    for (const Place& p : first) right = std::max(right, p.tx);
    if (c.all) {
      EXPECT_EQ(first.size(), 10u);
      // The last letter stands right of the text's centre.
      EXPECT_GT(right, c.centreX * 20);
    } else {
      EXPECT_GT(first.size(), 0u);
      EXPECT_LT(first.size(), 10u);
      for (const Place& p : first) EXPECT_GT(p.tx, -40 * 20);
    }
  }
}

// Settings no page would give (not numbers, infinities, the extremes of
// integers), as a damaged file or a script may hold them: each record loads
// or is refused with an archive error, and what loads exports a movie the
// strict checker passes.
TEST_F(EffectTypesInSwf, ExtremeSettingsLoadOrAreRefusedAndExportCleanly) {
  const double kNumbers[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e308, -1e308, 0};
  const int kIntegers[] = {INT_MIN, INT_MAX, -1, 0, 1000000, 7};
  int refused = 0;
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE(TypeName(t) + " round " + std::to_string(round));
      Movie movie;
      auto [box, text] = movie.boxesAndTexts[0];
      for (CSymbolObj* target : {box, static_cast<CSymbolObj*>(text)}) {
        std::unique_ptr<CEffectBase> e(dynamic_cast<CEffectBase*>(t.make(&target->GetEffectList())));
        e->SetDuration(8);
        EffectVariables vars;
        e->GetScriptVariables(vars);
        int i = round;
        for (const EffectVariable& v : vars) {
          if (v.kind == EffectVariable::kInteger) {
            *v.integer = kIntegers[i % 6];
          } else {
            *v.number = kNumbers[i % 6];
          }
          ++i;
        }
        // Through the stored form, as a damaged file brings them.
        const Bytes record = kovrin::test::StoreWith([&](CArchive& ar) { e->Serialize(ar); });
        std::unique_ptr<CEffectBase> loaded(dynamic_cast<CEffectBase*>(t.make(&target->GetEffectList())));
        try {
          kovrin::test::LoadWith(record, [&](CArchive& ar) { loaded->Serialize(ar); });
        } catch (const CArchiveException&) {
          ++refused;
          continue;
        }
        target->AddEffect(loaded.release());
      }
      const Bytes swf = movie.Compile();
      kovrin::test::CheckProducedSwf(swf, "EffectTypesInSwf_Extreme_" + FileName(TypeName(t)));
      for (const FramePlaces& frame : WrittenPlaces(swf))
        for (const Place& p : frame)
          for (double v : {p.a, p.b, p.c, p.d, p.tx, p.ty}) EXPECT_TRUE(std::isfinite(v));
    }
  }
}

// Blur places its copies at the depths below the object: five zoomed
// copies, or nine mirrored ones besides the object; at the last frame only
// the object is left. Beginning clear, the object is gone at the end.
TEST_F(EffectTypesInSwf, BlurPlacesCopiesBelowTheObject) {
  const EffectTypeEntry* blurType = FindType(8115);
  ASSERT_NE(blurType, nullptr);
  const struct {
    int mode;
    int beginClear;
    size_t first, last;
  } cases[] = {{0, 0, 6, 1}, {1, 0, 10, 1}, {0, 1, 6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.beginClear ? " clear" : ""));
    Movie movie;
    CSymbolObj* box = movie.boxesAndTexts[0].first;
    auto* blur = dynamic_cast<CEffectBlur*>(movie.Add(*blurType, box, 0, 10));
    blur->m_mode = c.mode;
    blur->m_beginClear = c.beginClear;
    const Bytes swf = movie.Compile();
    kovrin::test::CheckProducedSwf(swf, "EffectTypesInSwf_Blur_" + std::to_string(c.mode) + "_" +
                                            std::to_string(c.beginClear));
    const std::vector<FramePlaces> written = WrittenPlaces(swf);
    ASSERT_GE(written.size(), 10u);
    // The box's placements: the text's letters stand far below it.
    auto boxPlaces = [](const FramePlaces& f) {
      size_t n = 0;
      for (const Place& p : f) n += p.ty < 1300 ? 1 : 0;
      return n;
    };
    EXPECT_EQ(boxPlaces(written[0]), c.first);
    EXPECT_EQ(boxPlaces(written[9]), c.last);
    // The copies lie at consecutive depths below the object's.
    FramePlaces f0;
    for (const Place& p : written[0])
      if (p.ty < 1300) f0.push_back(p);
    for (size_t i = 1; i < f0.size(); ++i) EXPECT_EQ(f0[i].depth, f0[i - 1].depth + 1);
    Player player(400, 300);
    player.Load(swf);
    EXPECT_EQ(boxPlaces(player.Places()), c.first) << "the player shows the copies";
  }
}

// Typewriter's cursor: before the first letter it flashes where that
// letter will appear (on for four frames, off for four), while the letters
// are typed it stands where the next one goes, after the last it flashes
// one advance behind it; it has its own depth above the letters and goes
// with the effect's last frame. Without flashes and without the cursor
// while typing there is none.
TEST_F(EffectTypesInSwf, TypewriterCursorFollowsTheTyping) {
  const EffectTypeEntry* typewriterType = FindType(8128);
  ASSERT_NE(typewriterType, nullptr);
  Movie movie;
  CTextObj* text = movie.boxesAndTexts[0].second;
  auto* typing = dynamic_cast<CEffectTypewriter*>(movie.Add(*typewriterType, text, 0, 0));
  ASSERT_NE(typing, nullptr);
  // Four frames of flashes before the first letter, one frame a letter,
  // sixteen frames of flashes after the last.
  ASSERT_EQ(typing->GetDuration(), 31);
  const Bytes swf = movie.Compile();
  kovrin::test::CheckProducedSwf(swf, "EffectTypesInSwf_Typewriter_cursor");
  const std::vector<FramePlaces> written = WrittenPlaces(swf);
  ASSERT_GE(written.size(), 31u);
  // The text's placements: letters and cursor stand below the box.
  auto textPlaces = [](const FramePlaces& f) {
    FramePlaces out;
    for (const Place& p : f)
      if (p.ty >= 1300) out.push_back(p);
    return out;
  };
  // Before the first letter only the cursor shows: its depth.
  ASSERT_EQ(textPlaces(written[0]).size(), 1u);
  const int cursorDepth = textPlaces(written[0])[0].depth;
  auto cursor = [&](int frame) -> const Place* {
    for (const Place& p : written[size_t(frame)])
      if (p.depth == cursorDepth) return &p;
    return nullptr;
  };
  auto letters = [&](int frame) {
    FramePlaces out;
    for (const Place& p : textPlaces(written[size_t(frame)]))
      if (p.depth != cursorDepth) out.push_back(p);
    return out;
  };
  for (int f = 0; f < 31; ++f) {
    const bool flashOn = (f < 12 && (f / 4) % 2 == 0) || f == 12 || f == 13 || (f >= 14 && f < 30 && ((f - 14) / 4) % 2 == 0);
    EXPECT_EQ(cursor(f) != nullptr, flashOn) << "frame " << f;
    const size_t typed = f < 12 ? 0 : size_t(std::min(3, f - 11));
    EXPECT_EQ(letters(f).size(), typed) << "frame " << f;
    for (const Place& l : letters(f)) EXPECT_LT(l.depth, cursorDepth) << "frame " << f;
  }
  for (size_t f = 31; f < written.size(); ++f) EXPECT_EQ(cursor(int(f)), nullptr) << "gone after the effect";
  // Where the next letter appears, then one advance after the last.
  const FramePlaces all = letters(16);
  ASSERT_EQ(all.size(), 3u);
  FramePlaces byX = all;
  std::sort(byX.begin(), byX.end(), [](const Place& a, const Place& b) { return a.tx < b.tx; });
  ASSERT_NE(cursor(0), nullptr);
  ASSERT_NE(cursor(12), nullptr);
  ASSERT_NE(cursor(13), nullptr);
  ASSERT_NE(cursor(14), nullptr);
  EXPECT_NEAR(cursor(0)->tx, byX[0].tx, 200) << "at the first letter";
  EXPECT_NEAR(cursor(12)->tx, byX[1].tx, 200) << "at the second letter";
  EXPECT_NEAR(cursor(13)->tx, byX[2].tx, 200) << "at the third letter";
  EXPECT_GT(cursor(14)->tx - byX[2].tx, 250) << "an advance after the last letter";
  EXPECT_LT(cursor(12)->tx, cursor(13)->tx);
  EXPECT_LT(cursor(13)->tx, cursor(14)->tx);
  // The player shows it where the export put it.
  Player player(400, 300);
  player.Load(swf);
  for (int f = 0; f < 14; ++f) player.Step();
  ExpectSamePlaces(player.Places(), written[14], "frame 14");

  // No flashes and no cursor while typing: the letters alone.
  Movie plain;
  CTextObj* plainText = plain.boxesAndTexts[0].second;
  auto* quiet = dynamic_cast<CEffectTypewriter*>(plain.Add(*typewriterType, plainText, 0, 0));
  quiet->m_flashInterval = 0;
  quiet->m_showCursorWhileTyping = 0;
  EXPECT_FALSE(quiet->CanCursorShow());
  const std::vector<FramePlaces> quietPlaces = WrittenPlaces(plain.Compile());
  ASSERT_GE(quietPlaces.size(), 3u);
  for (size_t f = 0; f < 3; ++f) EXPECT_EQ(textPlaces(quietPlaces[f]).size(), f + 1) << "frame " << f;
}

// Blur's slide mode: the box comes in over the stage's left edge with a
// trail of copies that close up onto it; the box carries the most alpha
// and, fading when blurred, the farthest copy none.
TEST_F(EffectTypesInSwf, BlurSlidesInWithATrailOfCopies) {
  Movie movie;
  CSymbolObj* box = movie.boxesAndTexts[0].first;
  auto* blur = new CEffectBlur(&box->GetEffectList());
  blur->SetStartFrame(0);
  blur->SetDuration(10);
  box->AddEffect(blur);
  blur->m_mode = CEffectBlur::kSlide;
  blur->m_blurDirection = 0;
  blur->m_amount = 5;
  blur->m_scale = 200;
  const Bytes swf = movie.Compile();
  kovrin::test::CheckProducedSwf(swf, "EffectTypesInSwf_BlurSlide");
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"slide.swf")));
  ASSERT_NE(file.GetRootSprite(), nullptr);
  const auto& frames = file.GetRootSprite()->GetFrames();
  ASSERT_GE(frames.size(), 10u);
  // The box rests at x 1000 twips, 300 wide about its position: the
  // travel that takes it beyond the left edge is -1150.
  const double x0 = 1000, dx = -1150, f = 0.2, t = 5.0 / 9.0;
  struct Seen {
    int depth;
    double tx;
    LONG alpha;
  };
  std::vector<Seen> seen;
  for (const auto& place : frames[5]->GetDisplayList()) {
    const double ty = place->GetMatrix().Values()[7];
    const LONG alpha = place->HasCxform() ? place->GetCxform().GetMult(CCXform::kAlpha) : 256;
    if (ty < 1300) seen.push_back({int(place->GetDepth()), place->GetMatrix().Values()[6], alpha});
  }
  std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.depth > b.depth; });
  ASSERT_EQ(seen.size(), 6u) << "the box and five copies";
  for (int i = 0; i <= 5; ++i) {
    const double from = x0 + dx * (1 + i * f), to = x0 - dx * f * (5 - i);
    double want = from + (to - from) * t;
    if (want >= x0) want = x0;
    EXPECT_NEAR(seen[size_t(i)].tx, want, 1.0) << "copy " << i;
    if (i > 0) { EXPECT_EQ(seen[size_t(i)].depth, seen[size_t(i) - 1].depth - 1); }
    if (i > 0) { EXPECT_LT(seen[size_t(i)].alpha, seen[size_t(i) - 1].alpha) << "copy " << i; }
  }
  EXPECT_EQ(seen.back().alpha, 0) << "the farthest copy is transparent";
  // At the end the box alone stands where it rests.
  size_t last = 0;
  for (const auto& place : frames[9]->GetDisplayList())
    if (place->GetMatrix().Values()[7] < 1300) {
      ++last;
      EXPECT_NEAR(place->GetMatrix().Values()[6], x0, 1.0);
    }
  EXPECT_EQ(last, 1u);
  // Whatever the settings, a solved alpha keeps the layers' cover.
  for (int layers : {1, 2, 6, 50}) {
    const double r = CEffectBlur::SolveBlurAlpha(layers, 0.9 * 256);
    double product = 1;
    for (int k = 1; k <= layers; ++k) product *= 1 - r * k / (256.0 * layers);
    EXPECT_NEAR(product, 0.1, 0.01) << layers;
  }
}

// A text of "AVW" in DejaVu Sans 24 defined as shapes (its letters go out
// one by one) at `at`.
CTextObj* AddShapesText(CSceneObj& scene, const CMatrix3& at) {
  auto* text = new CTextObj(u"AVW", nullptr);
  text->fontRuns[0].SetFaceName(u"DejaVu Sans");
  text->fontRuns[0].size = 24;
  text->textDefinedAs = 1;
  text->InvalidateLayout();
  scene.AddChildTail(text);
  text->SetMatrix(at);
  return text;
}

// The player's picture of a movie where the text of AddShapesText stands
// still where `text` is at `frame` of its effects: what the movie means to
// show at that frame.
std::vector<uint32_t> StillTextPicture(CSymbolObj& text, int frame) {
  Movie still(0);
  CMatrix3 at;
  text.GetMatrixAtFrame(at, frame, nullptr);
  AddShapesText(*still.scene, at);
  Player player(400, 300);
  player.Load(still.Compile());
  return player.Render();
}

// A move of `target` from `start` over `duration` frames, to `end` (twips).
CEffectBase* AddMove(CSymbolObj& target, int start, int duration, const CDoublePoint& end) {
  auto* e = dynamic_cast<CEffectBase*>(MakeEffectForCommand(kCommandMoveEffect, &target.GetEffectList()));
  e->SetStartFrame(start);
  e->SetDuration(duration);
  e->SetEndPosition(end, false);
  target.AddEffect(e);
  return e;
}

// Whether an effect places its target as one character of its own, by the
// frames its effects last together: removals and per-letter effects do not
// count, the stage's compile of the edited frame never does, and a target
// whose children do not go out one by one always does.
TEST_F(EffectTypesInSwf, OwnDefinitionUnderEffectsByTheFramesTheyLast) {
  const EffectTypeEntry* transform = FindType(8122);
  ASSERT_NE(transform, nullptr);
  enum Target { kShapesText, kPlainText, kBox, kGroup };
  const struct {
    const char* what;
    Target target;
    std::vector<int> moves;  // durations of the moves, one after the other
    bool removal;
    int perLetter;  // duration of a per-letter effect after them, 0: none
    int mode;
    bool expected;
  } cases[] = {
      {"shapes, 2 frames", kShapesText, {2}, false, 0, CSwf::kModeExport, false},
      {"shapes, 3 frames", kShapesText, {3}, false, 0, CSwf::kModeExport, true},
      {"shapes, 1 + 2 frames", kShapesText, {1, 2}, false, 0, CSwf::kModeExport, true},
      {"shapes, 2 frames and a removal", kShapesText, {2}, true, 0, CSwf::kModeExport, false},
      {"shapes, no effect", kShapesText, {}, false, 0, CSwf::kModeExport, false},
      {"letters, 2 frames and 10 of a per-letter effect", kPlainText, {2}, false, 10, CSwf::kModeExport, false},
      {"letters, 3 frames and 10 of a per-letter effect", kPlainText, {3}, false, 10, CSwf::kModeExport, true},
      {"shapes, 3 frames, stage compile of the edited frame", kShapesText, {3}, false, 0,
       CSwf::kModeStageVariant, false},
      {"shapes, 2 frames, stage compile", kShapesText, {2}, false, 0, CSwf::kModeStage, true},
      {"text not split, 1 frame", kPlainText, {1}, false, 0, CSwf::kModeExport, true},
      {"box, 1 frame", kBox, {1}, false, 0, CSwf::kModeExport, true},
      {"group of a box, 1 frame", kGroup, {1}, false, 0, CSwf::kModeExport, true},
      {"group of a box, 3 frames, stage compile of the edited frame", kGroup, {3}, false, 0,
       CSwf::kModeStageVariant, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Movie movie(c.target == kBox ? 1 : 0);
    CSymbolObj* target = c.target == kBox ? movie.boxesAndTexts[0].first : nullptr;
    if (c.target == kGroup) {
      target = new CSymbolObj(movie.scene);
      movie.scene->AddChildTail(target);
      target->AddChildTail(
          CreateRectangleShapeObject(target, CDoubleRect(0, 0, 300, 200), CColor(0, 128, 255), CString(u"box")));
    } else if (!target) {
      target = AddShapesText(*movie.scene, At(2000, 2000));
    }
    if (auto* text = dynamic_cast<CTextObj*>(target); text && c.target == kPlainText) text->textDefinedAs = 0;
    int start = 0;
    for (int d : c.moves) {
      AddMove(*target, start, d, {4000, 3000});
      start += d;
    }
    if (c.removal) {
      auto* e = dynamic_cast<CEffectBase*>(MakeEffectForCommand(kCommandRemoveEffect, &target->GetEffectList()));
      e->SetStartFrame(start);
      target->AddEffect(e);
    }
    if (c.perLetter > 0) movie.Add(*transform, target, start, c.perLetter);
    CSwf writer;
    writer.Init(c.mode);
    EXPECT_EQ(target->NeedsOwnDefinitionUnderEffects(&writer), c.expected);
  }
}

// A text whose letters go out one by one, moved across the stage: over 2
// frames each letter is placed at every frame; over 3 the text is one
// sprite of its letters, placed once and then moved. Either way the player
// shows at each frame the text standing still where the movie puts it.
TEST_F(EffectTypesInSwf, AMovedTextOfLettersIsOneSpriteBeyondTwoFrames) {
  for (int duration : {2, 3}) {
    SCOPED_TRACE(std::to_string(duration) + " frames");
    Movie movie(0);
    CTextObj* text = AddShapesText(*movie.scene, At(1500, 2000));
    AddMove(*text, 0, duration, {4500, 3500});
    const Bytes swf = movie.Compile();
    kovrin::test::CheckProducedSwf(swf, "EffectTypesInSwf_MovedLetters_" + std::to_string(duration));
    const std::vector<FramePlaces> written = WrittenPlaces(swf);
    ASSERT_EQ(written.size(), size_t(duration));

    // What each root frame shows, and the placements the tags write.
    CSwfFile file;
    ASSERT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"moved.swf")));
    for (const auto& frame : file.GetRootSprite()->GetFrames())
      for (const auto& place : frame->GetDisplayList()) {
        const CCharacter* shown = file.GetCharacterMap().Lookup(place->GetCharacterId());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetCode() == 39, duration > 2) << "a sprite, not a letter's shape";
      }
    int places = 0, sprites = 0, placesInSprites = 0;
    auto isPlace = [](int code) { return code == 4 || code == 26 || code == 70; };
    for (const kovrin::test::SSwfTagNode& t : kovrin::test::ParseSwfMovieTags(swf)) {
      if (isPlace(t.code)) ++places;
      if (t.code != 39) continue;
      ++sprites;
      for (const kovrin::test::SSwfTagNode& inner : t.children) placesInSprites += isPlace(inner.code) ? 1 : 0;
    }
    if (duration == 2) {
      for (const FramePlaces& f : written) EXPECT_EQ(f.size(), 3u) << "a letter each";
      EXPECT_EQ(sprites, 0);
      EXPECT_EQ(places, 6) << "every letter at every frame";
    } else {
      for (const FramePlaces& f : written) EXPECT_EQ(f.size(), 1u) << "the text's sprite";
      EXPECT_EQ(sprites, 1);
      EXPECT_EQ(placesInSprites, 3) << "the letters, once";
      EXPECT_EQ(places, duration) << "one placement, then one move a frame";
    }

    Player player(400, 300);
    player.Load(swf);
    for (int f = 0; f < duration; ++f) {
      if (f > 0) player.Step();
      ExpectSamePlaces(player.Places(), written[size_t(f)], "frame " + std::to_string(f));
      const std::vector<uint32_t> shown = player.Render();
      const std::vector<uint32_t> intended = StillTextPicture(*text, f);
      Player empty(400, 300);
      empty.Load(Movie(0).Compile());
      EXPECT_GT(MeanDifference(intended, empty.Render()), 0.5) << "frame " << f << ": the text shows";
      EXPECT_LT(MeanDifference(shown, intended), 0.05) << "frame " << f;
    }
  }
}

// A move of 3 frames and then a per-letter effect that leaves the letters
// at rest: the text's sprite makes way for its letters when the per-letter
// effect starts, and the last frame shows the text, once, where the move
// took it.
TEST_F(EffectTypesInSwf, ATextsSpriteMakesWayForItsLettersUnderAPerLetterEffect) {
  const EffectTypeEntry* transform = FindType(8122);
  ASSERT_NE(transform, nullptr);
  Movie movie(0);
  CTextObj* text = AddShapesText(*movie.scene, At(1500, 2000));
  text->textDefinedAs = 0;
  AddMove(*text, 0, 3, {4500, 3500});
  auto* letters = dynamic_cast<CEffectScaleLetter*>(movie.Add(*transform, text, 3, 4));
  ASSERT_NE(letters, nullptr);
  letters->SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kXScale, 100);
  letters->SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kYScale, 100);
  const Bytes swf = movie.Compile();
  kovrin::test::CheckProducedSwf(swf, "EffectTypesInSwf_MoveThenLetters");
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"letters.swf")));
  const auto& frames = file.GetRootSprite()->GetFrames();
  ASSERT_EQ(frames.size(), 7u);
  for (size_t f = 0; f < frames.size(); ++f) {
    std::vector<int> codes;
    for (const auto& place : frames[f]->GetDisplayList()) {
      const CCharacter* shown = file.GetCharacterMap().Lookup(place->GetCharacterId());
      ASSERT_NE(shown, nullptr);
      codes.push_back(shown->GetCode());
    }
    if (f < 3) {
      EXPECT_EQ(codes, std::vector<int>{39}) << "frame " << f << ": the text's sprite";
    } else {
      // The letters come in one by one (the effect's cascade), the sprite
      // gone from the first of its frames.
      EXPECT_EQ(codes.size(), std::min<size_t>(f - 2, 3)) << "frame " << f << ": the letters";
      EXPECT_EQ(std::count(codes.begin(), codes.end(), 39), 0) << "frame " << f;
    }
  }
  Player player(400, 300);
  player.Load(swf);
  for (int f = 0; f < 6; ++f) player.Step();
  EXPECT_LT(MeanDifference(player.Render(), StillTextPicture(*text, 2)), 0.05);
}

// A per-letter effect followed by moves of 1 frame: at its last frame the
// text writes itself as a group of its letters, which the moves then move;
// the letters placed one by one before leave the stage for the group, and
// every frame shows the text once, where the movie puts it.
TEST_F(EffectTypesInSwf, AnEffectGroupTakesTheLettersPlacedBeforeItsPlace) {
  Movie movie(0);
  CTextObj* text = AddShapesText(*movie.scene, At(1500, 2000));
  auto* letters = dynamic_cast<CEffectScaleLetter*>(movie.Add(*FindType(8122), text, 0, 3));
  ASSERT_NE(letters, nullptr);
  // Letters at rest, all at once.
  letters->SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kXScale, 100);
  letters->SetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kYScale, 100);
  letters->SetTimingMode(CTextEffectWithCascadeObj::kDelayGiven);
  letters->SetTimingPercent(0);
  AddMove(*text, 3, 1, {2500, 2500});
  AddMove(*text, 4, 1, {4500, 3500});
  const Bytes swf = movie.Compile();
  kovrin::test::CheckProducedSwf(swf, "EffectTypesInSwf_EffectGroupAfterLetters");
  const std::vector<FramePlaces> written = WrittenPlaces(swf);
  ASSERT_EQ(written.size(), 5u);
  EXPECT_EQ(written[1].size(), 3u) << "the letters";
  // The per-letter effect's last frame, before a move: the group alone.
  EXPECT_EQ(written[2].size(), 1u) << "the group alone";
  Player player(400, 300);
  player.Load(swf);
  for (int f = 0; f < 5; ++f) {
    if (f > 0) player.Step();
    EXPECT_LT(MeanDifference(player.Render(), StillTextPicture(*text, f)), 0.05) << "frame " << f;
  }
}

// A movie with every type, each on its own box and text, and a strip of
// its frames as one picture.
TEST_F(EffectTypesInSwf, MovieOfEveryTypeWithAStripOfFrames) {
  const auto types = GetEffectTypeTable();
  Movie movie(int(types.size()));
  for (size_t i = 0; i < types.size(); ++i) {
    auto [box, text] = movie.boxesAndTexts[i];
    movie.Add(types[i], box, 0, 12);
    movie.Add(types[i], text, 0, 12);
  }
  movie.root->SetStageSize(800, 700);
  const Bytes swf = movie.Compile();
  kovrin::test::CheckProducedSwf(swf, "EffectTypesInSwf_EveryType");
  const int w = 400, h = 350, frames = 8;
  Player player(w, h);
  player.Load(swf);
  std::vector<uint32_t> strip(size_t(w) * frames * h, 0);
  for (int f = 0; f < frames; ++f) {
    const std::vector<uint32_t>& px = player.Render();
    for (int y = 0; y < h; ++y)
      std::copy(px.begin() + long(y) * w, px.begin() + long(y + 1) * w, strip.begin() + long(y) * w * frames + f * w);
    player.Step();
    player.Step();
  }
  const std::vector<uint8_t> png = EncodeFramePng(strip.data(), w * frames, h, w * frames);
  ASSERT_GT(png.size(), 100u);
  kovrin::test::WriteArtifact(".png", png, "EffectTypesInSwf_EveryType_strip");
}

}  // namespace effect_types_swf
