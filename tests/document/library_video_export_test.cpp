// A library video shown by clips on the timeline. A clip lasts as long as
// its video. A clip without effects places the library video's own sprite;
// a clip with effects is written through a copy of the library video that
// carries the clip's effects and placement, made afresh at every compile:
// its video is coded as the clip's effects ask, and it stands straight in
// the clip's timeline, whose frames carry its pictures and whose
// placements follow the effects and the pictures frame by frame. A video
// without media is reported once and the export goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_transform.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/video_obj.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/media_cache.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/produced_swf.h"
#include "support/swf_tags.h"
#include "support/video_files.h"
#include "swf/control_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/format/value_records.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "movie_compile.h"
#include "movie_render.h"
#include "program_run.h"

namespace library_video_export_test {

namespace {

using kovrin::test::TempDir;

constexpr int kFadeIn = 35008;

// A movie of one scene holding a video of `pictures` pictures (64 x 48 at
// 10 a second), coded as screen video, put into the library: the scene
// shows it through a clip linked to the library video. With `sound`, the
// video is one with a second of sound (96 x 64, 10 pictures), and the
// movie's soundtrack is mono PCM at 22,050 Hz.
struct TLibraryVideoMovie {
  explicit TLibraryVideoMovie(int pictures = 6, bool sound = false) {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->SetSwfVersion(6);
    root->SetCompressSwf(0);
    root->SetFrameRate(10);
    root->SetStageSize(160, 120);
    path = dir.File(sound ? "clip.flv" : "clip.avi");
    if (sound) {
      root->SetSoundtrackCompression(0);
      root->SetSoundtrackSampleRateKind(3);
      root->SetSoundtrackChannelKind(1);
      if (!kovrin::test::WriteFlvWithSound(path)) return;
    } else if (!kovrin::test::WritePatternVideo(path, "mpeg4", 64, 48, pictures, 10)) {
      return;
    }
    UINT message = 1;
    video = dynamic_cast<CVideoObj*>(root->ImportFile(1, CString::FromUtf8(path), false, message));
    if (!video) return;
    dynamic_cast<CMediaCharacter*>(video->GetMediaCore().GetPointer())->SetVideoCodec(3);
    CMatrix3 at;
    at.SetTranslation(CDoublePoint(1600, 1200));
    video->SetPlacementMatrix(at);
    clip = video->AddToLibraryAsLink(CString(u"clipItem"));
    master = clip ? DYNAMIC_DOWNCAST(CSymbolObj, clip->GetLibraryMasterDeep()) : nullptr;
  }
  bool Ready() const { return clip && master && clip != master && clip->IsSpriteObj() && master->IsVideoObj(); }
  CEffectObj* AddEffect(CSymbolObj& to, int command, int start, int duration) {
    CEffectObj* e = MakeEffectForCommand(command, &to.GetEffectList());
    e->SetStartFrame(start);
    e->SetDuration(duration);
    to.AddEffect(e);
    return e;
  }
  // A second clip of the same library video beside the first.
  CSymbolObj* AddClip() {
    auto* scene = DYNAMIC_DOWNCAST(CSymbolObj, clip->GetParentObj());
    auto* other = new CSpriteObj(scene, false);
    scene->AddChildTail(other);
    other->SetParent(scene);
    return DYNAMIC_DOWNCAST(CSymbolObj, other->SetLibraryLink(CString(u"clipItem")));
  }
  ScopedServices<> services;
  TempDir dir;
  std::string path;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CVideoObj* video = nullptr;
  CSymbolObj* clip = nullptr;
  CSymbolObj* master = nullptr;
};

// One placement on the root timeline as the movie's frames leave it.
struct SShown {
  int character = 0;
  int depth = 0;
  CDoublePoint at;
  long alphaMult = 256;
  int ratio = 0;
  bool operator==(const SShown&) const = default;
};

// Per frame of the root timeline: what stands on it, by depth.
std::vector<std::vector<SShown>> RootFrames(const std::vector<BYTE>& swf) {
  CSwfFile file;
  EXPECT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"video.swf")));
  std::vector<std::vector<SShown>> frames;
  if (!file.GetRootSprite()) return frames;
  for (const auto& frame : file.GetRootSprite()->GetFrames()) {
    std::vector<SShown> shown;
    for (const auto& place : frame->GetDisplayList()) {
      const auto* two = dynamic_cast<const CPlaceObject2*>(place.get());
      const int ratio = two ? int(two->GetRatio()) : 0;
      shown.push_back({place->GetCharacterId(), place->GetDepth(), place->GetMatrix().GetTranslation(),
                       place->GetCxform().GetMult(CCXform::kAlpha), ratio});
    }
    std::sort(shown.begin(), shown.end(), [](const SShown& a, const SShown& b) { return a.depth < b.depth; });
    frames.push_back(shown);
  }
  return frames;
}

using kovrin::test::VideoPacketsByStream;

// The four frames of the fade in the built-in player: the video shows
// where the clip stands, more of it each frame.
void ExpectFadeInPlayed(const std::vector<BYTE>& swf) {
  kovrin::test::TRenderedMovie shown(swf, 160, 120);
  ASSERT_TRUE(shown.Loaded());
  auto darkness = [&] {
    int sum = 0;
    for (int y = 42; y < 78; ++y)
      for (int x = 64; x < 116; ++x) sum += 255 - int(shown.Pixel(x, y) & 0xFF);
    return sum;
  };
  std::vector<int> seen;
  for (int f = 0; f < 4; ++f) {
    seen.push_back(darkness());
    shown.Step();
  }
  EXPECT_GT(seen[0], 0) << "the video shows from the first frame";
  for (int f = 1; f < 4; ++f) EXPECT_GT(seen[size_t(f)], seen[size_t(f) - 1]) << "fading in, frame " << f;
}

// A clip with a fade: the frames place the video where the clip stands, at
// the fade's alpha each frame; the copy carries the clip's effects and
// placement, the library video keeps none of them.
TEST(LibraryVideoExport, AClipWithAFadeIsWrittenThroughACopyCarryingItsEffectsAndPlacement) {
  TLibraryVideoMovie movie;
  ASSERT_TRUE(movie.Ready());
  CMatrix3 moved = movie.clip->GetPlacementMatrix();
  moved.SetTranslation(moved.GetTranslation() + CDoublePoint(200, 100));
  movie.clip->SetPlacementMatrix(moved);
  // Where the clip stands without effects (its library video's sprite),
  // for as long as the video lasts.
  const auto before = RootFrames(kovrin::test::Compile(*movie.root));
  ASSERT_EQ(before.size(), 6u);
  ASSERT_EQ(before[0].size(), 1u);
  movie.AddEffect(*movie.clip, kFadeIn, 0, 4);
  ASSERT_TRUE(movie.clip->IsVideoInstanceWithEffects());
  ASSERT_FALSE(movie.master->HasEffectsList());

  const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
  kovrin::test::CheckProducedSwf(swf, "LibraryVideoExport_fade");
  kovrin::test::WriteArtifact("_fade.swf", swf);

  auto* proxy = movie.clip->GetExportProxy();
  ASSERT_NE(proxy, nullptr);
  EXPECT_TRUE(proxy->IsVideoObj());
  EXPECT_EQ(proxy->GetProxiedSymbol(), movie.clip);
  EXPECT_EQ(proxy->GetExportSource(), movie.clip);
  EXPECT_EQ(proxy->GetEffectList().GetEffects().size(), movie.clip->GetEffectList().GetEffects().size());
  EXPECT_TRUE(proxy->GetPlacementMatrix() == movie.clip->GetPlacementMatrix());
  EXPECT_EQ(proxy->GetName(), movie.clip->GetName());
  EXPECT_FALSE(movie.master->HasEffectsList()) << "the library video is not changed";
  EXPECT_EQ(movie.master->GetExportProxy(), nullptr);

  // One video stream with a VideoFrame for each picture, one a frame of
  // the main timeline, which places the stream itself: no sprite of the
  // copy's own.
  int streams = 0;
  const auto byStream = VideoPacketsByStream(swf, streams);
  EXPECT_EQ(streams, 1);
  ASSERT_EQ(byStream.size(), 1u);
  EXPECT_EQ(byStream.begin()->second.size(), 6u);
  int mainFrame = 0;
  std::vector<int> pictureFrames;
  for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) {
    if (t.code == SwfTag::kShowFrame) ++mainFrame;
    if (t.code == SwfTag::kVideoFrame) {
      EXPECT_EQ(kovrin::test::TagU16(t.body, 2), unsigned(pictureFrames.size()));
      pictureFrames.push_back(mainFrame);
    }
    if (t.code == SwfTag::kDefineSprite) {
      for (const auto& child : t.children) EXPECT_NE(child.code, SwfTag::kVideoFrame) << "no sprite of its own";
    }
  }
  EXPECT_EQ(pictureFrames, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "a picture a frame";
  const auto frames = RootFrames(swf);
  ASSERT_EQ(frames.size(), 6u) << "the clip lasts as long as its video";
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    ASSERT_EQ(frames[size_t(f)].size(), 1u);
    EXPECT_EQ(frames[size_t(f)][0].alphaMult, 64 * std::min(f + 1, 4)) << "the fade's colour transform";
    EXPECT_EQ(frames[size_t(f)][0].character, byStream.begin()->first) << "the stream, placed in the timeline";
    EXPECT_EQ(frames[size_t(f)][0].ratio, f) << "the frame's picture";
  }
  EXPECT_NEAR(frames[0][0].at.x, before[0][0].at.x, 1.0) << "where the clip stands";
  EXPECT_NEAR(frames[0][0].at.y, before[0][0].at.y, 1.0);

  ExpectFadeInPlayed(swf);
}

// A clip with a fade of a library video that has sound: the copy stands
// in the main timeline, whose frames carry a picture and the sound's
// block each, and the player plays the sound.
TEST(LibraryVideoExport, AClipOfAVideoWithSoundPlaysBothFromItsTimeline) {
  TLibraryVideoMovie movie(10, true);
  ASSERT_TRUE(movie.Ready());
  ASSERT_TRUE(movie.master->HasStreamAudio());
  movie.AddEffect(*movie.clip, kFadeIn, 0, 4);
  const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
  kovrin::test::CheckProducedSwf(swf, "LibraryVideoExport_fade_sound");
  ASSERT_NE(movie.clip->GetExportProxy(), nullptr);
  int streams = 0;
  const auto byStream = VideoPacketsByStream(swf, streams);
  ASSERT_EQ(byStream.size(), 1u);
  std::vector<int> pictures(1, 0), blocks(1, 0);
  int heads = 0;
  for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) {
    if (t.code == SwfTag::kShowFrame) pictures.push_back(0), blocks.push_back(0);
    pictures.back() += t.code == SwfTag::kVideoFrame;
    blocks.back() += t.code == SwfTag::kSoundStreamBlock;
    heads += t.code == SwfTag::kSoundStreamHead2;
    for (const auto& child : t.children)
      EXPECT_TRUE(child.code != SwfTag::kVideoFrame && child.code != SwfTag::kSoundStreamBlock)
          << "no sprite of its own";
  }
  EXPECT_EQ(heads, 1);
  const auto frames = RootFrames(swf);
  ASSERT_EQ(frames.size(), 10u) << "the clip lasts as long as its video";
  for (int f = 0; f < 10; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(pictures[size_t(f)], 1);
    EXPECT_EQ(blocks[size_t(f)], 1);
    ASSERT_EQ(frames[size_t(f)].size(), 1u);
    EXPECT_EQ(frames[size_t(f)][0].character, byStream.begin()->first);
    EXPECT_EQ(frames[size_t(f)][0].ratio, f);
    EXPECT_EQ(frames[size_t(f)][0].alphaMult, 64 * std::min(f + 1, 4));
  }
  // The player plays the video's own sound from the first frame on.
  const kovrin::test::SHeardSound heard = kovrin::test::PlayAndCapture(swf, 9);
  ASSERT_GT(heard.rate, 0);
  std::vector<short> left;
  const double step = double(heard.rate) / 22050;
  for (double at = 0; size_t(at) * 2 < heard.samples.size(); at += step) left.push_back(heard.samples[size_t(at) * 2]);
  ASSERT_GT(left.size(), 22050u / 2);
  const auto* core = dynamic_cast<CMediaCharacter*>(movie.master->GetMediaCore().GetPointer());
  ASSERT_NE(core, nullptr);
  std::vector<short> source(left.size());
  core->GetMedia().ReadPcm(0, int(source.size()), 22050, 1, source.data());
  double ab = 0, aa = 0, bb = 0;
  for (size_t k = 0; k < left.size(); ++k)
    ab += double(left[k]) * source[k], aa += double(left[k]) * left[k], bb += double(source[k]) * source[k];
  ASSERT_GT(aa * bb, 0.0);
  EXPECT_GT(ab / std::sqrt(aa * bb), 0.9);
}

// A clip of a library video that scripts control as a clip (targetable)
// stays a movie clip: its copy writes a sprite of its own that carries
// every picture, and the main timeline places that sprite under the fade.
TEST(LibraryVideoExport, AClipOfATargetableVideoKeepsASpriteOfItsOwn) {
  TLibraryVideoMovie movie;
  ASSERT_TRUE(movie.Ready());
  movie.master->SetTargetable(true);
  movie.AddEffect(*movie.clip, kFadeIn, 0, 4);
  const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
  kovrin::test::CheckProducedSwf(swf, "LibraryVideoExport_targetable_fade");
  int sprite = 0, inSprite = 0, inMain = 0;
  for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) {
    inMain += t.code == SwfTag::kVideoFrame;
    int here = 0;
    for (const auto& child : t.children) here += child.code == SwfTag::kVideoFrame;
    if (here) sprite = int(kovrin::test::TagU16(t.body, 0)), inSprite += here;
  }
  EXPECT_EQ(inMain, 0);
  EXPECT_EQ(inSprite, 6);
  const auto frames = RootFrames(swf);
  ASSERT_GE(frames.size(), 4u);
  for (int f = 0; f < 4; ++f) {
    SCOPED_TRACE(f);
    ASSERT_EQ(frames[size_t(f)].size(), 1u);
    EXPECT_EQ(frames[size_t(f)][0].character, sprite);
    EXPECT_EQ(frames[size_t(f)][0].alphaMult, 64 * (f + 1));
  }
}

// A video placed as it is, with a fade: once its sprite stands on the
// stage it plays its pictures by itself, and the fade still places it at
// each step (it stayed at the first step's alpha).
TEST(LibraryVideoExport, AVideoOfItsOwnFollowsItsFadeEachFrame) {
  TLibraryVideoMovie movie;
  ASSERT_NE(movie.video, nullptr);
  auto* scene = DYNAMIC_DOWNCAST(CSymbolObj, movie.clip->GetParentObj());
  ASSERT_NE(scene, nullptr);
  scene->RemoveChild(movie.clip);
  CDorvoObj::DeleteLater(movie.clip);
  auto* video = new CVideoObj(scene);
  video->SetParent(scene);
  scene->AddChildTail(video);
  video->SetLibraryName(CString(u"clip"));
  ASSERT_TRUE(video->StreamsMedia());
  CMatrix3 at;
  at.SetTranslation(CDoublePoint(1800, 1300));
  video->SetPlacementMatrix(at);
  movie.AddEffect(*video, kFadeIn, 0, 4);
  const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
  kovrin::test::CheckProducedSwf(swf, "LibraryVideoExport_own_video");
  const auto frames = RootFrames(swf);
  ASSERT_GE(frames.size(), 4u);
  for (int f = 0; f < 4; ++f) {
    ASSERT_EQ(frames[size_t(f)].size(), 1u) << "frame " << f;
    EXPECT_EQ(frames[size_t(f)][0].alphaMult, 64 * (f + 1)) << "frame " << f;
  }
  ExpectFadeInPlayed(swf);
}

// The clip's effects that change the video's pictures reach its coding:
// a clip pixelated to one cell shows one colour a picture, while another
// clip of the same library video still shows the pattern.
TEST(LibraryVideoExport, TheClipsVideoEffectsCodeItsOwnPictures) {
  TLibraryVideoMovie movie;
  ASSERT_TRUE(movie.Ready());
  CSymbolObj* plain = movie.AddClip();
  ASSERT_NE(plain, nullptr);
  auto* flat = dynamic_cast<CEffectTransform*>(movie.AddEffect(*movie.clip, kCommandMoveEffect, 0, 6));
  ASSERT_NE(flat, nullptr);
  flat->SetVideoSetting(false, VideoAdjustments::kResolution, 0.0);
  const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
  kovrin::test::CheckProducedSwf(swf, "LibraryVideoExport_pixelated");
  kovrin::test::WriteArtifact("_pixelated.swf", swf);
  int streams = 0;
  const auto byStream = VideoPacketsByStream(swf, streams);
  EXPECT_EQ(streams, 2) << "the library video's own and the clip's";
  ASSERT_EQ(byStream.size(), 2u);
  int flatStreams = 0, patternStreams = 0;
  for (const auto& [id, packets] : byStream) {
    SCOPED_TRACE(id);
    ASSERT_EQ(packets.size(), 6u);
    const auto pictures = kovrin::test::DecodeScreenVideoWithFfmpeg(packets, 64, 48, 3);
    ASSERT_EQ(pictures.size(), 6u);
    const bool allFlat = std::all_of(pictures.begin(), pictures.end(), kovrin::test::IsOneColourPicture);
    flatStreams += allFlat ? 1 : 0;
    patternStreams += !allFlat && kovrin::test::PictureSnr(pictures[3], kovrin::test::PatternPicture(64, 48, 3)) > 20.0;
  }
  EXPECT_EQ(flatStreams, 1) << "the pixelated clip";
  EXPECT_EQ(patternStreams, 1) << "the plain clip";
}

// Every compile makes its own copy and hands the last one to deletion;
// a clip whose effects are gone is written without one again, as a clip
// that never had effects: the same bytes.
TEST(LibraryVideoExport, EachCompileReplacesTheCopyAndAClipWithoutEffectsNeedsNone) {
  TLibraryVideoMovie movie;
  ASSERT_TRUE(movie.Ready());
  const std::vector<BYTE> plain = kovrin::test::Compile(*movie.root);
  EXPECT_EQ(movie.clip->GetExportProxy(), nullptr);
  ASSERT_FALSE(RootFrames(plain).empty());

  movie.AddEffect(*movie.clip, kFadeIn, 0, 4);
  kovrin::test::Compile(*movie.root);
  CSymbolObj* first = movie.clip->GetExportProxy();
  ASSERT_NE(first, nullptr);
  bool firstQueued = false;
  CDeletedObjectsWatch watch([&] { firstQueued = firstQueued || ForgetIfDeleted(first); });
  MediaCache* cache = movie.root->GetMediaCache();
  const size_t kept = cache->GetCount();
  const std::vector<BYTE> again = kovrin::test::Compile(*movie.root);
  CDorvoObj::DeletePendingObjects();
  EXPECT_TRUE(firstQueued) << "the earlier copy is handed to deletion";
  ASSERT_NE(movie.clip->GetExportProxy(), nullptr);
  EXPECT_EQ(RootFrames(again).size(), 6u);
  // The pictures coded for the clip are the clip's: the new copy takes
  // them, and the movie's media cache does not grow by a copy a compile.
  EXPECT_EQ(cache->GetCount(), kept);
  const auto* core = dynamic_cast<CMediaCharacter*>(movie.master->GetMediaCore().GetPointer());
  ASSERT_NE(core, nullptr);
  EXPECT_NE(cache->Find(MediaCache::kVideo, movie.clip->GetObjectId().GetSerial(), core->GetObjectId().GetSerial()),
            nullptr);

  movie.clip->DeleteAllEffects();
  EXPECT_EQ(kovrin::test::Compile(*movie.root), plain);
  EXPECT_EQ(movie.clip->GetExportProxy(), nullptr);
}

// A video whose media holds nothing, placed itself or through a library
// clip: the export says so once, naming where it stands, and writes the
// rest of the movie.
TEST(LibraryVideoExport, AVideoWithoutMediaIsReportedOnceAndTheExportGoesOn) {
  for (const bool throughLibrary : {false, true}) {
    SCOPED_TRACE(throughLibrary ? "a library clip" : "a video");
    TLibraryVideoMovie movie;
    ASSERT_TRUE(movie.Ready());
    auto* scene = DYNAMIC_DOWNCAST(CSymbolObj, movie.clip->GetParentObj());
    ASSERT_NE(scene, nullptr);
    // A library video of no media, or one placed as it is.
    auto* bare = new CVideoObj(scene);
    bare->SetParent(scene);
    scene->AddChildTail(bare);
    bare->SetOwnCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
    bare->SetName(CString(u"bare"));
    if (throughLibrary) {
      CSymbolObj* shown = bare->AddToLibraryAsLink(CString(u"bareItem"));
      ASSERT_NE(shown, nullptr);
      ASSERT_TRUE(shown->HasMediaStream());
      movie.AddEffect(*shown, kFadeIn, 0, 3);
    }
    movie.services->messages.clear();
    const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
    kovrin::test::CheckProducedSwf(swf, "LibraryVideoExport_no_media");
    std::vector<std::string> texts;
    for (const auto& m : movie.services->messages) texts.push_back(m.text.ToUtf8());
    EXPECT_EQ(texts, std::vector<std::string>{"Media stream in " + scene->GetFullPath().ToUtf8() +
                                              " has no media associated with it"});
    // The library video's clip is there still, with its pictures.
    int streams = 0;
    const auto byStream = VideoPacketsByStream(swf, streams);
    ASSERT_EQ(byStream.size(), 1u);
    EXPECT_EQ(byStream.begin()->second.size(), 6u);
    ASSERT_FALSE(RootFrames(swf).empty());
  }
}

#ifdef KOVRIN_PROGRAM
// The program exports a saved movie of such a clip as the compile in
// memory does, and a video without media beside it is said on its
// standard error, once; the movie is written whole.
TEST(LibraryVideoExport, TheProgramExportsASavedMovieOfAClipWithEffects) {
  TLibraryVideoMovie movie;
  ASSERT_TRUE(movie.Ready());
  movie.AddEffect(*movie.clip, kFadeIn, 0, 4);
  auto* scene = DYNAMIC_DOWNCAST(CSymbolObj, movie.clip->GetParentObj());
  auto* bare = new CVideoObj(scene);
  bare->SetParent(scene);
  scene->AddChildTail(bare);
  bare->SetOwnCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
  const std::string saved = movie.dir.File("clip.qmv");
  ASSERT_TRUE(movie.doc.OnSaveDocument(CString::FromUtf8(saved)));
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(saved));

  const kovrin::test::ProgramRun run = kovrin::test::RunProgram(movie.dir, {"-exportSWF", saved, movie.dir.File("out.swf")});
  EXPECT_EQ(run.status, 0) << run.err;
  // Paths in the program start with the movie's name.
  const std::string said = "Media stream in clip" + scene->GetFullPath().ToUtf8() + " has no media associated with it";
  const size_t at = run.err.find(said);
  EXPECT_NE(at, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(said, at + 1), std::string::npos) << "once: " << run.err;
  const std::vector<BYTE> swf = kovrin::test::ReadFileBytes(movie.dir.File("out.swf"));
  kovrin::test::CheckProducedSwf(swf, "LibraryVideoExport_program");
  kovrin::test::WriteArtifact("_program.swf", swf);
  int streams = 0;
  const auto byStream = VideoPacketsByStream(swf, streams);
  ASSERT_EQ(byStream.size(), 1u);
  EXPECT_EQ(byStream.begin()->second.size(), 6u);
  const auto frames = RootFrames(swf);
  ASSERT_EQ(frames.size(), 6u);
  for (int f = 0; f < 4; ++f) {
    bool faded = false;
    for (const SShown& s : frames[size_t(f)]) faded = faded || s.alphaMult == 64 * (f + 1);
    EXPECT_TRUE(faded) << "frame " << f;
  }
  ExpectFadeInPlayed(swf);
}
#endif

}  // namespace

}  // namespace library_video_export_test
