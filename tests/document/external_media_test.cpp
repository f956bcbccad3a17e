// External media objects: a placed box that stands for an FLV video the
// player streams at run time. Its defaults, size and URL rules; its stored
// form (the current one byte for byte, older versions, a newer one refused);
// and its export: a video stream definition in a clip of the player class,
// whose first frame plays or loads the URL, the class written once per
// movie, nothing of the class below SWF 6.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../swf/swf_test_util.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "media/external_obj.h"
#include "model/scene_obj.h"
#include "platform/archive.h"
#include "platform/services.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "script/compiler/compile_script.h"
#include "support/memory_archive.h"
#include "support/player_traces.h"
#include "support/swf_tags.h"
#include "swf/format/swf_codes.h"
#include "movie_compile.h"
#include "movie_render.h"
#include "support/produced_swf.h"
#include "swf/format/swf_writer.h"

namespace external_media_test {

namespace {

struct TExternalMovie {
  explicit TExternalMovie(int version = 8) {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->SetSwfVersion(version);
    root->SetCompressSwf(0);
    for (POSITION pos = root->GetChildren().GetHeadPosition(); pos && !scene;)
      scene = dynamic_cast<CSceneObj*>(root->GetChildren().GetNext(pos));
  }
  CExternalObj* Add(const char16_t* name, const char16_t* url, bool autoPlay) {
    auto* e = new CExternalObj(scene);
    e->SetName(CString(name));
    e->SetUrl(CString(url));
    e->SetAutoPlay(autoPlay);
    e->SetParent(scene);
    scene->AddChildTail(e);
    return e;
  }
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;
};

unsigned U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

bool Contains(const std::vector<uint8_t>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

TEST(ExternalMedia, DefaultsSizeAndUrl) {
  CExternalObj e;
  EXPECT_TRUE(e.IsExternalObj());
  EXPECT_EQ(e.GetWidth(), 160);
  EXPECT_EQ(e.GetHeight(), 120);
  EXPECT_TRUE(e.GetUrl().IsEmpty());
  EXPECT_TRUE(e.IsAutoPlay());
  EXPECT_TRUE(e.IsAutomaticScript());
  EXPECT_TRUE(e.HasDisplaySize());
  CDoubleRect bounds;
  e.ComputeBounds(bounds, nullptr, false, 0);
  EXPECT_EQ(bounds, CDoubleRect(-1600, -1200, 1600, 1200)) << "twips, centred";

  struct Kind {
    int kind, width, height;
    bool shown;
  };
  for (const Kind& k : {Kind{0, 0, 0, false}, Kind{0, 0, 5, true}, Kind{1, 0, 0, true}, Kind{2, 10, 10, true},
                        Kind{3, 10, 10, false}, Kind{4, 10, 10, false}, Kind{5, 10, 10, false}}) {
    e.SetMediaKind(k.kind);
    e.SetSize(k.width, k.height);
    EXPECT_EQ(e.HasDisplaySize(), k.shown) << k.kind << " " << k.width << "x" << k.height;
  }
  e.SetMediaKind(0);
  e.SetSize(0, 0);
  e.ComputeBounds(bounds, nullptr, false, 0);
  EXPECT_EQ(bounds, CDoubleRect(0, 0, 0, 0));

  struct Url {
    const char16_t *path, *folder, *stored;
  };
  for (const Url& u : {Url{u"/home/ann/Movies/a.flv", u"/home/ann/movies/", u"a.flv"},
                       Url{u"/home/ann/Movies/sub/a.flv", u"/home/ann/Movies/", u"sub/a.flv"},
                       Url{u"/srv/a.flv", u"/home/ann/Movies/", u"/srv/a.flv"},
                       Url{u"/a", u"/home/ann/Movies/", u"/a"},
                       Url{u"http://example.org/a.flv", u"", u"http://example.org/a.flv"}}) {
    e.SetUrlRelativeTo(CString(u.path), CString(u.folder));
    EXPECT_EQ(e.GetUrl(), CString(u.stored)) << CString(u.path).ToUtf8();
  }

  // The size on the stage follows the placement's scale; setting it changes
  // the pixel size, not the scale.
  CExternalObj scaled;
  CMatrix3 m;
  m.SetScale(2, 0.5);
  scaled.SetMatrix(m);
  EXPECT_DOUBLE_EQ(scaled.GetDisplayWidth(), 320);
  EXPECT_DOUBLE_EQ(scaled.GetDisplayHeight(), 60);
  scaled.SetDisplayWidth(101);
  scaled.SetDisplayHeight(30);
  EXPECT_EQ(scaled.GetWidth(), 51) << "half up";
  EXPECT_EQ(scaled.GetHeight(), 60);
}

// The object's own record at the end of its stored form: version, kind,
// URL, size, then what each version adds.
std::vector<BYTE> OwnRecord(int version, const char* url) {
  std::vector<BYTE> r = {BYTE(version), 0, 0, 0, 0, 0xFF, 0xFE, 0xFF, BYTE(std::string(url).size())};
  for (const char* c = url; *c; ++c) r.insert(r.end(), {BYTE(*c), 0});
  r.insert(r.end(), {64, 1, 0, 0, 200, 0, 0, 0});  // 320 x 200
  if (version >= 2) r.push_back(0);                 // auto-play off
  if (version == 3 || version == 4) r.insert(r.end(), {1, 0, 0, 0});
  if (version >= 4) r.push_back(0);                 // no automatic script
  return r;
}

TEST(ExternalMedia, StoredFormRoundTripsAndOlderVersionsLoad) {
  CExternalObj e;
  e.SetName(CString(u"clip"));
  e.SetUrl(CString(u"v.flv"));
  e.SetSize(320, 200);
  e.SetAutoPlay(false);
  e.SetAutomaticScript(false);
  const std::vector<BYTE> stored = kovrin::test::StoreWith([&](CArchive& ar) { e.Serialize(ar); });
  const std::vector<BYTE> own = OwnRecord(5, "v.flv");
  ASSERT_GE(stored.size(), own.size());
  EXPECT_TRUE(std::equal(own.begin(), own.end(), stored.end() - std::ptrdiff_t(own.size())))
      << "the current record ends the stored form";
  const std::vector<BYTE> prefix(stored.begin(), stored.end() - std::ptrdiff_t(own.size()));

  struct Case {
    int version;
    bool autoPlay, automatic;
  };
  for (const Case& c : {Case{5, false, false}, Case{4, false, false}, Case{3, false, true}, Case{2, false, true},
                        Case{1, true, true}}) {
    SCOPED_TRACE(c.version);
    std::vector<BYTE> bytes = prefix;
    const std::vector<BYTE> record = OwnRecord(c.version, "v.flv");
    bytes.insert(bytes.end(), record.begin(), record.end());
    CExternalObj back;
    kovrin::test::LoadWith(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetName(), CString(u"clip"));
    EXPECT_EQ(back.GetUrl(), CString(u"v.flv"));
    EXPECT_EQ(back.GetWidth(), 320);
    EXPECT_EQ(back.GetHeight(), 200);
    EXPECT_EQ(back.IsAutoPlay(), c.autoPlay);
    EXPECT_EQ(back.IsAutomaticScript(), c.automatic);
    if (c.version == 5) {
      // Stored again, the object's own record is the same bytes.
      const std::vector<BYTE> again = kovrin::test::StoreWith([&](CArchive& ar) { back.Serialize(ar); });
      ASSERT_GE(again.size(), own.size());
      EXPECT_TRUE(std::equal(own.begin(), own.end(), again.end() - std::ptrdiff_t(own.size())));
    }
  }
  std::vector<BYTE> newer = prefix;
  std::vector<BYTE> record = OwnRecord(5, "v.flv");
  record[0] = 6;
  newer.insert(newer.end(), record.begin(), record.end());
  CExternalObj refused;
  EXPECT_ANY_THROW(kovrin::test::LoadWith(newer, [&](CArchive& ar) { refused.Serialize(ar); }));
}

struct SExported {
  int streams = 0, classSprites = 0, classCode = 0, exports = 0, plays = 0, loads = 0, videoPlacements = 0;
};

SExported Inspect(const std::vector<BYTE>& swf) {
  SExported x;
  std::vector<int> classIds;
  for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) {
    if (t.code == SwfTag::kDefineVideoStream) {
      ++x.streams;
      EXPECT_EQ(U16(t.body, 2), 0u) << "no frames of its own";
      EXPECT_EQ(U16(t.body, 4), 160u);
      EXPECT_EQ(U16(t.body, 6), 120u);
      EXPECT_EQ(t.body[8], 0x01) << "smoothing";
      EXPECT_EQ(t.body[9], 0) << "the codec comes with the stream";
    }
    if (t.code == SwfTag::kDefineSprite) {
      for (const auto& child : t.children) {
        if (child.code == SwfTag::kFrameLabel && Contains(child.body, "ExternalFLV")) {
          ++x.classSprites;
          classIds.push_back(int(U16(t.body, 0)));
        }
        if (child.code == SwfTag::kPlaceObject2 && Contains(child.body, "_video")) ++x.videoPlacements;
        if (child.code == SwfTag::kDoAction) {
          x.plays += Contains(child.body, "play");
          x.loads += Contains(child.body, "load");
        }
      }
    }
    if (t.code == SwfTag::kDoInitAction &&
        std::find(classIds.begin(), classIds.end(), int(U16(t.body, 0))) != classIds.end()) {
      ++x.classCode;
      EXPECT_TRUE(Contains(t.body, "seekToPrevNavCuePoint"));
      EXPECT_TRUE(Contains(t.body, "NetStream"));
    }
    if (t.code == SwfTag::kExportAssets) ++x.exports;
  }
  return x;
}

TEST(ExternalMedia, ExportWrapsTheStreamInThePlayerClassOncePerMovie) {
  {
    TExternalMovie movie(8);
    movie.Add(u"first", u"movies/a.flv", true);
    movie.Add(u"second", u"b.flv", false);
    movie.Add(u"empty", u"", true);
    const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
    swftest::CheckProducedSwf(swf, "ExternalMedia.Export_swf8");
    const SExported x = Inspect(swf);
    EXPECT_EQ(x.streams, 1) << "identical stream definitions are written once";
    EXPECT_EQ(x.videoPlacements, 3);
    EXPECT_EQ(x.classSprites, 1);
    EXPECT_EQ(x.classCode, 1);
    EXPECT_EQ(x.exports, 3) << "each wrapper registered for the class";
    EXPECT_EQ(x.plays, 1);
    EXPECT_EQ(x.loads, 1);
  }
  {
    // SWF 5 knows no classes: the wrappers and their frame actions only.
    TExternalMovie movie(5);
    movie.Add(u"first", u"a.flv", true);
    const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
    swftest::CheckProducedSwf(swf, "ExternalMedia.Export_swf5");
    const SExported x = Inspect(swf);
    EXPECT_EQ(x.streams, 1);
    EXPECT_EQ(x.videoPlacements, 1);
    EXPECT_EQ(x.classSprites, 0);
    EXPECT_EQ(x.classCode, 0);
    EXPECT_EQ(x.exports, 0);
    EXPECT_EQ(x.plays, 1);
  }
  {
    // Without automatic scripting (and not a target) the bare stream is placed.
    TExternalMovie movie(8);
    movie.Add(u"bare", u"a.flv", true)->SetAutomaticScript(false);
    const SExported x = Inspect(kovrin::test::Compile(*movie.root));
    EXPECT_EQ(x.streams, 1);
    EXPECT_EQ(x.videoPlacements, 0);
    EXPECT_EQ(x.classSprites, 0);
  }
}

TEST(ExternalMedia, PlayerClassScriptCompiles) {
  for (int version : {6, 7, 8}) {
    std::vector<BYTE> actions;
    EXPECT_TRUE(CompileScriptActions(ExternalPlayerClassScript(), version, actions)) << version;
    EXPECT_GT(actions.size(), 1000u);
  }
}

}  // namespace

namespace {

TEST(ExternalMedia, PlaceholderIsAHairlineBoxWithItsDiagonals) {
  CSwf w;
  const int id = WriteExternalPlaceholderShape(w, 100, 60);
  std::vector<BYTE> tags(w.GetBufferData(), w.GetBufferData() + w.GetPosition());
  // Placed at (20, 20) pixels.
  kovrin::test::Bytes body = {0x06, 1, 0, BYTE(id), BYTE(id >> 8)};
  // MATRIX: no scale, no rotate, translate bits 10: 400, 400 twips.
  body.insert(body.end(), {0x14, 0xc8, 0x32, 0x0});
  kovrin::test::PutTag(tags, SwfTag::kPlaceObject2, body);
  kovrin::test::PutTag(tags, SwfTag::kShowFrame, {});
  kovrin::test::PutTag(tags, SwfTag::kEnd, {});
  const std::vector<BYTE> swf = kovrin::test::Movie(8, 1, tags);
  kovrin::test::TRenderedMovie movie(swf, 550, 400);
  ASSERT_TRUE(movie.Loaded());
  // Edges and the crossing of the diagonals are dark; the rest of the box
  // stays white.
  EXPECT_LT(movie.Pixel(70, 20) & 0xFF, 0x80) << "top edge";
  EXPECT_LT(movie.Pixel(20, 50) & 0xFF, 0x80) << "left edge";
  EXPECT_LT(movie.Pixel(70, 50) & 0xFF, 0x80) << "the diagonals cross in the middle";
  EXPECT_EQ(movie.Pixel(70, 30), 0xFFFFFFu) << "inside, off the lines";
  EXPECT_EQ(movie.Pixel(150, 100), 0xFFFFFFu) << "outside";
}

TEST(ExternalMedia, PlayerClassSeeksWithinTheVideoAndByCuePoints) {
  // The class's code runs in the built-in player (which does not run
  // initialisation blocks, so the class and the calls run as one script): a
  // stand-in stream and sound record the calls the methods make.
  const CString calls(uR"(
trace(typeof _global.ExternalFLV);
var o = new ExternalFLV();
o._ns = new Object();
o._ns.seek = function(t) { trace("seek " + t); };
o.lastFrameTime = 10;
o.totalTime = 12;
o.seek(-1);
o.seek(20);
o.seek(4.5);
o.seekPercentage(50);
o.cuePoints = [{type: "navigation", time: 4}, {type: "navigation", time: 10}, {type: "event", time: 7}];
o.lastKeyFrameTime = 11;
o.seekToPrevNavCuePoint(10.1);
o.seekToPrevNavCuePoint(12);
o.seekToNextNavCuePoint(5);
trace(o.seekSeconds == o.seek);
)");
  std::vector<BYTE> actions;
  ASSERT_TRUE(CompileScriptActions(ExternalPlayerClassScript() + calls, 8, actions));
  const std::vector<BYTE> swf = BuildScriptMovie(8, actions);
  playertest::TraceLines sink;
  std::vector<uint32_t> pixels(100 * 100, 0);
  NativePlayerWnd player;
  SPlayerTarget target;
  target.bits = pixels.data();
  target.width = target.height = target.stride = 100;
  player.SetClientRect({0, 100, 0, 100});
  player.target = &target;
  player.UseVirtualClock();
  player.SetMessageSink(&sink);
  ASSERT_TRUE(player.LoadMovieFromBytes(swf.data(), swf.size(), "movie.swf"));
  player.DoVirtualFrame();
  // Seeks are clamped to 0 .. lastFrameTime; a percentage is of totalTime;
  // a request just after a navigation point goes to the one before it, the
  // next one after a time is the nearest later navigation point. (The
  // properties made with addProperty on the prototype are not run by the
  // built-in player, so volume and mute are not checked here.)
  const std::vector<std::string> expected = {"function", "seek 0",  "seek 10", "seek 4.5", "seek 6",
                                             "seek 4",   "seek 10", "seek 10", "true"};
  EXPECT_EQ(sink.lines, expected);
}

}  // namespace

}  // namespace external_media_test
