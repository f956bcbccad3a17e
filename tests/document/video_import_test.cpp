// Video files into a movie: MP4 with H.264, AVI with MPEG-4 and FLV with
// Sorenson video, made here with FFmpeg. Each becomes a library video and a
// video object; the export carries a DefineVideoStream of Sorenson H.263
// (or screen video, when the video's settings ask for it) with one
// VideoFrame per movie frame, whose pictures FFmpeg decodes close to its
// own decoding of the source; the movie saves and opens again; damaged and
// oversized files are refused and place nothing.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../swf/swf_test_util.h"
#include "base/values/double_point.h"
#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "effects/effect_media.h"
#include "effects/effect_settings.h"
#include "effects/types/effect_transform.h"
#include "media/video_stream.h"
#include "model/effect_list.h"
#include "model/media_cache.h"
#include "media/external_obj.h"
#include "media/import_settings.h"
#include "media/media_character.h"
#include "media/media_open.h"
#include "media/media_content_obj.h"
#include "media/media_obj.h"
#include "media/video_obj.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "platform/media_decoding.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "support/made_images.h"
#include "support/artifacts.h"
#include "support/swf_tags.h"
#include "support/video_files.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_document.h"
#include "swf/format/swf_media_streams.h"
#include "swf/format/swf_writer.h"
#include "movie_compile.h"
#include "movie_render.h"
#include "player/frame_png.h"

namespace video_import_test {

namespace {

using kovrin::test::TempDir;

struct TVideoMovie {
  TVideoMovie() {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->SetSwfVersion(6);
    root->SetCompressSwf(0);
    root->SetFrameRate(10);
  }
  int SceneChildren() {
    for (POSITION pos = root->GetChildren().GetHeadPosition(); pos;) {
      if (auto* s = dynamic_cast<CSceneObj*>(root->GetChildren().GetNext(pos))) return int(s->GetChildren().GetCount());
    }
    return -1;
  }
  // The video file imported onto the scene; null (the reason in the
  // failure) when nothing was placed.
  CDorvoObj* Import(const std::string& path) {
    UINT message = 1;
    CDorvoObj* placed = root->ImportFile(1, CString::FromUtf8(path), false, message);
    EXPECT_NE(placed, nullptr) << message;
    return placed;
  }
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
};

CMediaCharacter* CoreOf(CDorvoObj* o) {
  auto* video = dynamic_cast<CVideoObj*>(o);
  return video ? dynamic_cast<CMediaCharacter*>(video->GetMediaCore().GetPointer()) : nullptr;
}

unsigned U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

TEST(VideoImport, VideoFilesBecomeVideoObjectsThatExport) {
  struct Case {
    const char* file;
    const char* encoder;
    int codec;  // of the export
    double snr;  // least of each picture against the source's
  };
  TempDir dir;
  for (const Case& c : {Case{"clip.mp4", "libx264", 2, 30.0}, Case{"clip.avi", "mpeg4", 3, 40.0},
                        Case{"clip.flv", "flv", 2, 40.0}}) {
    SCOPED_TRACE(c.file);
    const std::string path = dir.File(c.file);
    ASSERT_TRUE(kovrin::test::WritePatternVideo(path, c.encoder, 160, 120, 20, 10));
    TVideoMovie movie;
    UINT message = 1;
    CDorvoObj* placed = movie.root->ImportFile(1, CString::FromUtf8(path), false, message);
    ASSERT_NE(placed, nullptr) << message;
    CMediaCharacter* core = CoreOf(placed);
    ASSERT_NE(core, nullptr);
    EXPECT_NE(movie.root->FindLibraryMedia(CString(u"clip")), nullptr);
    const CMediaObj& media = core->GetMedia();
    EXPECT_TRUE(media.HasVideo());
    EXPECT_FALSE(media.HasAudio());
    // (FFmpeg's MP4 muxer may hold back the last picture of x264.)
    EXPECT_GE(media.GetVideoSampleCount(), 19);
    EXPECT_LE(media.GetVideoSampleCount(), 20);
    const int pictures = media.GetVideoSampleCount();
    int w = 0, h = 0;
    ASSERT_TRUE(media.GetFrameSize(w, h));
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    // An FLV file's video lasts to its last picture's time and a millisecond.
    const bool flv = std::string(c.file).find(".flv") != std::string::npos;
    EXPECT_NEAR(media.GetVideoDuration(), flv ? (pictures - 1) / 10.0 + 0.001 : pictures / 10.0, 0.011);
    EXPECT_NEAR(core->GetVideoFrameCount(), flv ? pictures - 0.99 : pictures, 0.11);
    CDoubleRect bounds;
    static_cast<CVideoObj*>(placed)->ComputeBounds(bounds, nullptr, false, 0);
    EXPECT_EQ(bounds.Width(), 160 * 20) << "in twips, like every object's";
    EXPECT_EQ(bounds.Height(), 120 * 20);

    core->SetVideoCodec(c.codec);
    const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
    swftest::CheckProducedSwf(swf, std::string("VideoImport_") + c.file);
    std::vector<std::vector<BYTE>> packets;
    int streams = 0;
    for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) {
      if (t.code == SwfTag::kDefineVideoStream) {
        ++streams;
        EXPECT_EQ(U16(t.body, 2), unsigned(pictures));
        EXPECT_EQ(U16(t.body, 4), 160u);
        EXPECT_EQ(U16(t.body, 6), 120u);
        // FLV files keep their Sorenson video; the others are coded as the
        // settings say.
        EXPECT_EQ(t.body[9], c.codec);
      }
      // The video's frames are in the timeline that places its stream.
      std::vector<const kovrin::test::SSwfTagNode*> timeline{&t};
      for (const auto& child : t.children) timeline.push_back(&child);
      for (const auto* tag : timeline) {
        if (tag->code != SwfTag::kVideoFrame) continue;
        EXPECT_EQ(U16(tag->body, 2), packets.size());
        packets.emplace_back(tag->body.begin() + 4, tag->body.end());
      }
    }
    EXPECT_EQ(streams, 1);
    if (packets.empty()) {
      std::string codes;
      for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) {
        codes += std::to_string(t.code) + "(";
        for (const auto& ch : t.children) codes += std::to_string(ch.code) + " ";
        codes += ") ";
      }
      ADD_FAILURE() << codes;
    }

    ASSERT_EQ(packets.size(), size_t(pictures));
    // FFmpeg's decoding of our frames against its decoding of the source.
    const auto ours = kovrin::test::DecodeScreenVideoWithFfmpeg(packets, 160, 120, c.codec);
    ASSERT_EQ(ours.size(), size_t(pictures));
    std::vector<std::vector<BYTE>> source;
    SVideoInfo info;
    std::string error;
    ASSERT_TRUE(DecodeVideoFile(path, [&](double, int, int, const BYTE* p) {
      source.emplace_back(p, p + 160 * 120 * 4);
      return true;
    }, info, error));
    ASSERT_EQ(source.size(), size_t(pictures));
    for (size_t i = 0; i < size_t(pictures); ++i) EXPECT_GT(kovrin::test::PictureSnr(ours[i], source[i]), c.snr) << i;
    // And against the pattern the file was made from.
    EXPECT_GT(kovrin::test::PictureSnr(ours[5], kovrin::test::PatternPicture(160, 120, 5)), 25.0);
    kovrin::test::WriteArtifact(std::string("_") + c.file + ".swf", swf);
  }
}

// The pictures of the placed video that its export codes as key pictures
// (the export written as an artifact under `name`).
std::vector<int> KeyPicturesOfExport(TVideoMovie& movie, CMediaCharacter& core, const char* name) {
  const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
  swftest::CheckProducedSwf(swf, std::string("VideoImport_") + name);
  std::vector<int> keys;
  const SVideoExport* video = core.GetVideoExport(10);
  for (size_t i = 0; video && i < video->keyFrames.size(); ++i)
    if (video->keyFrames[i]) keys.push_back(int(i));
  return keys;
}

// The effects of a placed video ask its encoder for key pictures: a Move
// with a key interval of four frames, then one that starts with a key
// picture and inherits the interval, besides the media's own key picture
// every second; and for the quality of its pictures.
TEST(VideoImport, EffectsAskTheEncoderForKeyPictures) {
  TempDir dir;
  const std::string path = dir.File("keys.avi");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(path, "mpeg4", 64, 48, 20, 10));
  TVideoMovie movie;
  auto* placed = dynamic_cast<CVideoObj*>(movie.Import(path));
  ASSERT_NE(placed, nullptr);
  CMediaCharacter* core = CoreOf(placed);
  ASSERT_NE(core, nullptr);
  core->SetVideoCodec(3);
  ASSERT_EQ(CountVideoPictures(core->GetMedia(), 10), 20);
  auto keysOfExport = [&](const char* name) { return KeyPicturesOfExport(movie, *core, name); };
  EXPECT_EQ(keysOfExport("keys_media"), (std::vector<int>{0, 10})) << "the media's own interval";

  auto* first = new CEffectTransform(&placed->GetEffectList());
  first->SetStartFrame(0);
  first->SetDuration(10);
  first->SetKeyframeIntervalSetting(4);
  placed->AddEffect(first);
  auto* second = new CEffectTransform(&placed->GetEffectList());
  second->SetStartFrame(11);
  second->SetDuration(9);
  second->SetVideoStartAsKeyframe(true);
  placed->AddEffect(second);
  EXPECT_EQ(keysOfExport("keys_effects"), (std::vector<int>{0, 4, 8, 10, 11, 15, 19}));

  // Coded as Sorenson H.263 at a quality (not a byte rate), the pictures of
  // an effect that asks for a low quality take fewer bytes than at the
  // media's own quality.
  core->SetVideoCodec(2);
  core->SetQualityMode(0);
  auto bytesOfFirstTen = [&](const char* name) {
    const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
    swftest::CheckProducedSwf(swf, std::string("VideoImport_") + name);
    size_t bytes = 0;
    const SVideoExport* video = core->GetVideoExport(10);
    for (size_t i = 0; video && i < 10 && i < video->frames.size(); ++i) bytes += video->frames[i].size();
    return bytes;
  };
  const size_t own = bytesOfFirstTen("quality_media");
  first->SetQualitySettings(5, 5);
  const size_t low = bytesOfFirstTen("quality_effects");
  EXPECT_GT(own, 0u);
  EXPECT_LT(low, own) << "the effect's lower quality";

  // Screen video: the block size each picture says (a nibble of its
  // header: size / 16 - 1) is the media's own until an effect sets one for
  // key and other pictures; the effects after it keep it, a frame that no
  // effect covers has the media's own.
  core->SetVideoCodec(3);
  auto blocks = [&](const char* name) {
    const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
    swftest::CheckProducedSwf(swf, std::string("VideoImport_") + name);
    std::vector<int> sizes;
    const SVideoExport* video = core->GetVideoExport(10);
    for (size_t i = 0; video && i < video->frames.size(); ++i)
      sizes.push_back(video->frames[i].empty() ? -1 : ((video->frames[i][0] >> 4) + 1) * 16);
    return sizes;
  };
  const std::vector<int> mediaBlocks = blocks("blocks_media");
  ASSERT_EQ(mediaBlocks.size(), 20u);
  for (int b : mediaBlocks) EXPECT_EQ(b, 64);
  first->SetBlockSettings(16, 32);
  const std::vector<int> set = blocks("blocks_effects");
  ASSERT_EQ(set.size(), 20u);
  for (int p : {0, 4, 8, 11, 15, 19}) EXPECT_EQ(set[size_t(p)], 16) << "key picture " << p;
  for (int p : {1, 2, 9, 12, 18}) EXPECT_EQ(set[size_t(p)], 32) << "picture " << p;
  EXPECT_EQ(set[10], 64) << "no effect covers the frame between them";
  // Every picture decodes in turn, whatever block size it says.
  CVideoSampleDecoder decoder;
  const SVideoExport* video = core->GetVideoExport(10);
  ASSERT_NE(video, nullptr);
  for (size_t i = 0; i < video->frames.size(); ++i)
    EXPECT_TRUE(decoder.Decode(3, video->frames[i].data(), video->frames[i].size())) << "picture " << i;
}

// The effect's Video page sets its key picture interval: the box "set"
// ticked and a number typed, the pictures from the effect's first on are
// coded as key pictures at that interval; the box cleared gives the
// media's own interval back. "Deblock" is kept with the effect.
TEST(VideoImport, TheVideoPagesKeyframeIntervalReachesTheEncoder) {
  TempDir dir;
  const std::string path = dir.File("page-keys.avi");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(path, "mpeg4", 64, 48, 20, 10));
  TVideoMovie movie;
  auto* placed = dynamic_cast<CVideoObj*>(movie.Import(path));
  ASSERT_NE(placed, nullptr);
  CMediaCharacter* core = CoreOf(placed);
  ASSERT_NE(core, nullptr);
  core->SetVideoCodec(3);
  auto keysOfExport = [&](const char* name) { return KeyPicturesOfExport(movie, *core, name); };
  auto* effect = new CEffectTransform(&placed->GetEffectList());
  effect->SetStartFrame(0);
  effect->SetDuration(20);
  placed->AddEffect(effect);
  auto edit = [&](std::vector<std::pair<const char16_t*, double>> typed) {
    std::unique_ptr<CEffectBase> snapshot = CloneEffect(*effect);
    std::vector<EffectSettingsPage> pages{CopyMediaPage(*effect, EffectVariable::kVideoPage)};
    for (const auto& [name, value] : typed) {
      EffectPageValue* v = pages[0].Find(CString(name));
      EXPECT_NE(v, nullptr) << CString(name).ToUtf8();
      if (v) v->value = value;
    }
    return ReadFromPages(*effect, pages, *snapshot);
  };
  const EffectSettingsPage shown = CopyMediaPage(*effect, EffectVariable::kVideoPage);
  ASSERT_NE(shown.Find(CString(u"_keyframeinterval")), nullptr);
  EXPECT_FALSE(shown.Find(CString(u"_keyframeinterval"))->enabled) << "unset: shown, not editable";
  EXPECT_EQ(shown.Find(CString(u"_keyframeinterval"))->value, effect->GetKeyframeInterval())
      << "unset: the interval it inherits";
  ASSERT_TRUE(edit({{u"_haskeyframeinterval", 1}, {u"_keyframeinterval", 6}, {u"_isdeblock", 1}}));
  EXPECT_EQ(effect->GetKeyframeIntervalSetting(), 6);
  EXPECT_TRUE(effect->IsVideoDeblock());
  EXPECT_EQ(keysOfExport("page_keys"), (std::vector<int>{0, 6, 10, 12, 18}));
  EXPECT_TRUE(CopyMediaPage(*effect, EffectVariable::kVideoPage).Find(CString(u"_keyframeinterval"))->enabled);
  // Beyond the range: the largest interval.
  ASSERT_TRUE(edit({{u"_keyframeinterval", 70000}}));
  EXPECT_EQ(effect->GetKeyframeIntervalSetting(), 65535);
  ASSERT_TRUE(edit({{u"_haskeyframeinterval", 0}}));
  EXPECT_EQ(effect->GetKeyframeIntervalSetting(), -1) << "cleared: unset again";
  EXPECT_EQ(keysOfExport("page_keys_cleared"), (std::vector<int>{0, 10})) << "the media's own interval";
}

// Reading a movie's pictures shows its progress, "Importing Media", and
// Cancel there stops the import with nothing placed or kept.
TEST(VideoImport, ReadingAMovieShowsProgressAndCanBeCancelled) {
  TempDir dir;
  const std::string path = dir.File("long.avi");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(path, "mpeg4", 64, 48, 30, 10));
  TVideoMovie movie;
  movie.services->cancelProgressAfter = 5;
  UINT message = 0;
  EXPECT_EQ(movie.root->ImportFile(1, CString::FromUtf8(path), false, message), nullptr);
  EXPECT_EQ(message, 7102u);
  EXPECT_EQ(movie.SceneChildren(), 0);
  EXPECT_EQ(movie.root->FindLibraryMedia(CString(u"long")), nullptr);
  ASSERT_EQ(movie.services->progress.size(), 1u);
  EXPECT_EQ(movie.services->progress[0]->title.ToUtf8(), "Importing Media");
  EXPECT_TRUE(movie.services->progress[0]->closed);
  // Not cancelled: it goes to its end and the video comes in.
  CDorvoObj* placed = movie.root->ImportFile(1, CString::FromUtf8(path), false, message);
  ASSERT_NE(placed, nullptr) << message;
  ASSERT_EQ(movie.services->progress.size(), 2u);
  EXPECT_GE(movie.services->progress[1]->pos, 90);
  EXPECT_EQ(CoreOf(placed)->GetMedia().GetVideoSampleCount(), 30);
}

TEST(VideoImport, ImportedVideoSavesAndOpensAgain) {
  TempDir dir;
  const std::string path = dir.File("saved.flv");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(path, "flv", 64, 48, 6, 10));
  const CString moviePath = CString::FromUtf8(dir.File("video.qmv"));
  std::vector<BYTE> before;
  {
    TVideoMovie movie;
    UINT message = 1;
    ASSERT_NE(movie.root->ImportFile(1, CString::FromUtf8(path), false, message), nullptr) << message;
    before = kovrin::test::Compile(*movie.root);
    ASSERT_TRUE(movie.doc.OnSaveDocument(moviePath));
  }
  ScopedServices<> services;
  CDorvoDoc again;
  CString error;
  ASSERT_TRUE(again.OnOpenDocument(moviePath, &error)) << error.ToUtf8();
  auto* item = dynamic_cast<CMediaContentObj*>(again.GetDocObj()->FindLibraryMedia(CString(u"saved")));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->HasVideo());
  EXPECT_EQ(kovrin::test::Compile(*again.GetDocObj()), before);
}

TEST(VideoImport, DamagedAndOversizedFilesPlaceNothing) {
  TempDir dir;
  const std::string good = dir.File("good.mp4");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(good, "libx264", 64, 48, 10, 10));
  std::ifstream in(good, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string wide = dir.File("wide.avi");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(wide, "mpeg4", 4112, 16, 2, 10));
  struct Case {
    std::string name;
    std::vector<char> bytes;
  };
  std::vector<Case> cases = {{"cut.mp4", std::vector<char>(bytes.begin(), bytes.begin() + 200)},
                             {"noise.mp4", std::vector<char>(3000, 'z')},
                             {"empty.avi", {}}};
  for (Case& c : cases) {
    std::ofstream(dir.File(c.name), std::ios::binary).write(c.bytes.data(), std::streamsize(c.bytes.size()));
  }
  cases.push_back({"wide.avi", {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVideoMovie movie;
    const int before = movie.SceneChildren();
    UINT message = 0;
    EXPECT_EQ(movie.root->ImportFile(1, CString::FromUtf8(dir.File(c.name)), false, message), nullptr);
    EXPECT_NE(message, 0u);
    EXPECT_EQ(movie.SceneChildren(), before);
  }
}

// FLV video of a codec our own decoders do not read: screen video 2 is
// decoded by the platform's decoders and comes in as any movie; a codec
// nothing here reads can only be played from its own file, which the user
// is asked about (the question is not an error: No places nothing and says
// nothing more); without anyone to ask it is refused.
TEST(VideoImport, FlvVideoOfOtherCodecsIsDecodedOrPlayedAsItIs) {
  TempDir dir;
  const std::string screen2 = dir.File("screen2.flv");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(screen2, "flashsv2", 64, 48, 6, 10));
  {
    TVideoMovie movie;
    CDorvoObj* placed = movie.Import(screen2);
    ASSERT_NE(CoreOf(placed), nullptr);
    EXPECT_EQ(CoreOf(placed)->GetVideoCodec(), CMediaCharacter::kCodecH263);
    int frames = 0;
    for (const auto& t : kovrin::test::ParseSwfMovieTags(kovrin::test::Compile(*movie.root))) {
      frames += t.code == SwfTag::kVideoFrame;
      for (const auto& child : t.children) frames += child.code == SwfTag::kVideoFrame;
    }
    EXPECT_EQ(frames, 6);
  }

  // Our own FLV file with its video tags marked with codec 10.
  const std::string source = dir.File("moving.flv");
  ASSERT_TRUE(kovrin::test::WriteFlvWithSound(source));
  std::ifstream in(source, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int marked = 0;
  for (size_t at = 13; at + 11 < bytes.size();) {
    const size_t size = size_t(BYTE(bytes[at + 1])) << 16 | size_t(BYTE(bytes[at + 2])) << 8 | BYTE(bytes[at + 3]);
    if (bytes[at] == 9 && size > 0) {
      bytes[at + 11] = char((bytes[at + 11] & 0xF0) | 10);
      ++marked;
    }
    at += 11 + size + 4;
  }
  ASSERT_GT(marked, 0);
  const std::string other = dir.File("other.flv");
  std::ofstream(other, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

  struct SCase {
    const char* name;
    bool asker;
    int answer;
  };
  for (const SCase& c : {SCase{"nobody to ask", false, 0}, SCase{"No", true, IDNO}, SCase{"Yes", true, IDYES}}) {
    SCOPED_TRACE(c.name);
    ScopedServices<ScriptedServices> services;
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj* root = doc.GetDocObj();
    int dialogs = 0;
    if (c.asker) {
      import_settings::SetVideoImportAsker([&](CMediaCharacter&, const CString&, import_settings::SVideoImportAnswer&) {
        ++dialogs;
        return false;
      });
    }
    services->messageAnswers.push_back({c.answer, false});
    UINT message = 0;
    CDorvoObj* placed = root->ImportFile(1, CString::FromUtf8(other), false, message);
    import_settings::SetVideoImportAsker({});
    EXPECT_EQ(dialogs, 0) << "no settings to choose";
    if (!c.asker) {
      EXPECT_EQ(placed, nullptr);
      EXPECT_EQ(message, kMediaNotSupported);
      EXPECT_TRUE(services->messages.empty());
      continue;
    }
    ASSERT_EQ(services->messages.size(), 1u);
    EXPECT_EQ(services->messages.front().text, LoadString(kMediaFlvEmbedOnly));
    EXPECT_EQ(services->messages.front().style & MB_YESNO, UINT(MB_YESNO));
    if (c.answer == IDNO) {
      EXPECT_EQ(placed, nullptr);
      EXPECT_EQ(message, 1u) << "answered: no message follows";
      continue;
    }
    auto* external = dynamic_cast<CExternalObj*>(placed);
    ASSERT_NE(external, nullptr) << message;
    EXPECT_EQ(external->GetUrl().ToUtf8(), other);
  }
}

}  // namespace

namespace {

TEST(VideoImport, ExportedMoviePlaysTheVideoInTheBuiltInPlayer) {
  // The video object is placed in the exported movie, and the built-in
  // player shows, frame by frame, the pictures FFmpeg decodes from the
  // movie's own VideoFrame packets.
  TempDir dir;
  const std::string path = dir.File("shown.avi");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(path, "mpeg4", 160, 120, 12, 10));
  // A video that does not stream hands all its pictures over in its first
  // frame and still shows them one a frame.
  for (const auto& [codec, streaming] : {std::pair{2, true}, std::pair{3, true}, std::pair{2, false}}) {
    SCOPED_TRACE(std::to_string(codec) + (streaming ? " streaming" : " all in the first frame"));
    TVideoMovie movie;
    movie.root->SetStageSize(160, 120);
    UINT message = 1;
    CDorvoObj* placed = movie.root->ImportFile(1, CString::FromUtf8(path), false, message);
    ASSERT_NE(placed, nullptr) << message;
    // Imported pictures export as Sorenson H.263 unless set otherwise.
    EXPECT_EQ(CoreOf(placed)->GetVideoCodec(), 2);
    CoreOf(placed)->SetVideoCodec(codec);
    auto* video = dynamic_cast<CVideoObj*>(placed);
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->IsStreaming()) << "new videos stream";
    video->SetStreaming(streaming);
    const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
    std::vector<std::vector<BYTE>> packets;
    std::vector<int> packetFrames;
    // In the main timeline, or in a sprite of the video's own.
    int mainFrame = 0;
    for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) {
      if (t.code == SwfTag::kShowFrame) ++mainFrame;
      if (t.code == SwfTag::kVideoFrame) {
        packets.emplace_back(t.body.begin() + 4, t.body.end());
        packetFrames.push_back(mainFrame);
      }
      int frame = 0;
      for (const auto& child : t.children) {
        if (child.code == SwfTag::kShowFrame) ++frame;
        if (child.code != SwfTag::kVideoFrame) continue;
        packets.emplace_back(child.body.begin() + 4, child.body.end());
        packetFrames.push_back(frame);
      }
    }
    ASSERT_EQ(packets.size(), 12u);
    for (size_t i = 0; i < packetFrames.size(); ++i) EXPECT_EQ(packetFrames[i], streaming ? int(i) : 0) << i;
    const auto expected = kovrin::test::DecodeScreenVideoWithFfmpeg(packets, 160, 120, codec);
    ASSERT_EQ(expected.size(), packets.size());
    // Where the video sits on the stage (imports go to its top left, or
    // centre it): its first picture's best match.
    kovrin::test::TRenderedMovie shown(swf, 160, 120);
    ASSERT_TRUE(shown.Loaded());
    auto area = [&](int x0, int y0) {
      std::vector<BYTE> picture(160 * 120 * 4, 255);
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
          const uint32_t rgb = shown.Pixel(x0 + x, y0 + y);
          BYTE* p = &picture[(size_t(y) * 160 + size_t(x)) * 4];
          p[0] = BYTE(rgb), p[1] = BYTE(rgb >> 8), p[2] = BYTE(rgb >> 16);
        }
      return picture;
    };
    int bestX = 0, bestY = 0;
    double best = 0;
    for (int y = 0; y <= 8; ++y)
      for (int x = 0; x <= 8; ++x) {
        const double snr = kovrin::test::PictureSnr(area(x, y), expected[0]);
        if (snr > best) best = snr, bestX = x, bestY = y;
      }
    for (size_t f = 0; f < packets.size(); ++f) {
      const std::vector<BYTE> picture = area(bestX, bestY);
      EXPECT_GT(kovrin::test::PictureSnr(picture, expected[f]), codec == 3 ? 45.0 : 30.0) << f;
      if (f == 6) {
        std::vector<uint32_t> pixels(160 * 120);
        for (size_t i = 0; i < pixels.size(); ++i)
          pixels[i] =
              0xFF000000u | uint32_t(picture[4 * i + 2]) << 16 | uint32_t(picture[4 * i + 1]) << 8 | picture[4 * i];
        kovrin::test::WriteArtifact(".png", EncodeFramePng(pixels.data(), 160, 120, 160),
                                    "VideoImport.ExportedMoviePlaysTheVideo_codec" + std::to_string(codec) +
                                        (streaming ? "" : "_not_streaming"));
      }
      shown.Step();
    }
  }
}

TEST(VideoImport, TheStageShowsTheVideosFirstPictureWithoutEncodingIt) {
  // The stage's own compile carries a poster: a bitmap rectangle of the
  // video's first picture where the video sits, and no video stream.
  TempDir dir;
  const std::string path = dir.File("poster.avi");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(path, "mpeg4", 160, 120, 12, 10));
  TVideoMovie movie;
  movie.root->SetStageSize(160, 120);
  UINT message = 1;
  CDorvoObj* placed = movie.root->ImportFile(1, CString::FromUtf8(path), false, message);
  ASSERT_NE(placed, nullptr) << message;
  CMediaCharacter* core = CoreOf(placed);
  ASSERT_NE(core, nullptr);
  int w = 0, h = 0;
  const std::vector<DWORD>* first = core->GetMedia().GetPreviewPicture(w, h);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(w, 160);
  ASSERT_EQ(h, 120);

  SSwfExportArgs args;
  args.document = movie.root;
  args.object = placed->GetParent();
  args.stageBorders = true;  // the stage's own compile
  std::vector<BYTE> stage;
  {
    CSwf writer(args);
    ASSERT_TRUE(writer.GetResult()) << writer.GetCompileMessage().ToUtf8();
    stage = writer.GetOutput();
  }
  int streams = 0, frames = 0, bitmaps = 0;
  auto count = [&](const kovrin::test::SSwfTagNode& t) {
    streams += t.code == SwfTag::kDefineVideoStream;
    frames += t.code == SwfTag::kVideoFrame;
    bitmaps += t.code == SwfTag::kDefineBitsLossless || t.code == SwfTag::kDefineBitsLossless2 ||
               t.code == SwfTag::kDefineBitsJPEG2 || t.code == SwfTag::kDefineBitsJPEG3;
  };
  for (const auto& t : kovrin::test::ParseSwfMovieTags(stage)) {
    count(t);
    for (const auto& child : t.children) count(child);
  }
  EXPECT_EQ(streams, 0) << "the stage encodes no video";
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(bitmaps, 1) << "the poster picture";

  // The stage shows the first picture where the video sits.
  kovrin::test::TRenderedMovie shown(stage, 160, 120);
  ASSERT_TRUE(shown.Loaded());
  std::vector<BYTE> picture(160 * 120 * 4, 255), expected(160 * 120 * 4, 255);
  std::vector<uint32_t> png(160 * 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      const size_t i = size_t(y) * 160 + size_t(x);
      const uint32_t rgb = shown.Pixel(x, y), source = (*first)[i];
      for (int c = 0; c < 3; ++c) {
        picture[i * 4 + size_t(c)] = BYTE(rgb >> (8 * c));
        expected[i * 4 + size_t(c)] = BYTE(source >> (8 * c));
      }
      png[i] = 0xFF000000u | rgb;
    }
  kovrin::test::WriteArtifact(".png", EncodeFramePng(png.data(), 160, 120, 160),
                              "VideoImport.TheStageShowsTheVideosFirstPicture");
  EXPECT_GT(kovrin::test::PictureSnr(picture, expected), 35.0);

  // A new background colour shows through a see-through picture only: the
  // poster of an opaque picture keeps its pixels but is made again.
  const CBitsJPEG* before = core->GetPosterBitmap();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(core->GetPosterBitmap(), before) << "kept while nothing changes";
  core->SetBackgroundColor(RGB(10, 20, 30));
  const CBitsJPEG* after = core->GetPosterBitmap();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetBits()->GetPixel(5, 5), DWORD((*first)[5 * 160 + 5]));
}


// A second of a 64 x 48 moving pattern imported and placed; null when it
// could not be made or imported.
CDorvoObj* ImportPatternClip(TVideoMovie& movie, TempDir& dir) {
  const std::string path = dir.File("clip.avi");
  if (!kovrin::test::WritePatternVideo(path, "mpeg4", 64, 48, 10, 10)) return nullptr;
  UINT message = 1;
  CDorvoObj* placed = movie.root->ImportFile(1, CString::FromUtf8(path), false, message);
  EXPECT_EQ(message, 0u);
  return placed;
}

// A copy of a placed video that has a character of its own (the same
// media and settings) takes the pictures coded for the one it was copied
// from: the compile does not code them again.
TEST(VideoImport, ACopiedVideoTakesThePicturesCodedForItsOriginal) {
  TempDir dir;
  TVideoMovie movie;
  CDorvoObj* placed = ImportPatternClip(movie, dir);
  ASSERT_NE(placed, nullptr);
  kovrin::test::Compile(*movie.root);
  MediaCache* cache = movie.root->GetMediaCache();
  CMediaCharacter* core = CoreOf(placed);
  const auto original = std::dynamic_pointer_cast<MediaCacheObjVideo>(
      cache->Find(MediaCache::kVideo, placed->GetObjectId().GetSerial(), core->GetObjectId().GetSerial()));
  ASSERT_NE(original, nullptr);
  ASSERT_GT(original->GetFrameCount(), 0u);

  auto* own = new CMediaCharacter();
  own->Copy(*core);
  CSmartHandle<CMediaCore> handle(own);
  CDorvoObj* scene = placed->GetParent();
  auto* copy = new CVideoObj(scene);
  copy->SetName(CString(u"copy"));
  copy->SetParent(scene);
  scene->AddChildTail(copy);
  copy->SetOwnCore(handle);
  ASSERT_EQ(CoreOf(copy), own);
  kovrin::test::Compile(*movie.root);
  const auto taken = std::dynamic_pointer_cast<MediaCacheObjVideo>(
      cache->Find(MediaCache::kVideo, copy->GetObjectId().GetSerial(), own->GetObjectId().GetSerial()));
  ASSERT_NE(taken, nullptr);
  ASSERT_EQ(taken->GetFrameCount(), original->GetFrameCount());
  for (size_t i = 0; i < taken->GetFrameCount(); ++i)
    EXPECT_EQ(taken->GetFrame(i).data, original->GetFrame(i).data) << "the same coded bytes, not coded again: " << i;

  // Other settings are coded for the copy alone.
  own->SetQuality(own->GetQuality() > 50 ? 20 : 90);
  kovrin::test::Compile(*movie.root);
  const auto recoded = std::dynamic_pointer_cast<MediaCacheObjVideo>(
      cache->Find(MediaCache::kVideo, copy->GetObjectId().GetSerial(), own->GetObjectId().GetSerial()));
  ASSERT_NE(recoded, nullptr);
  ASSERT_GT(recoded->GetFrameCount(), 0u);
  EXPECT_NE(recoded->GetFrame(0).data, original->GetFrame(0).data);
}

// A video is hit, shows its handles and stands where it is placed only
// while its media has pictures: one whose media holds none is passed over
// by the mouse and stands at the identity, its placement kept.
TEST(VideoImport, AVideoWithoutPicturesIsNeverHit) {
  TempDir dir;
  TVideoMovie movie;
  auto* video = dynamic_cast<CVideoObj*>(ImportPatternClip(movie, dir));
  ASSERT_NE(video, nullptr);
  CMatrix3 placed = video->GetPlacementMatrix();
  placed.SetTranslation(CDoublePoint(40, 30));
  video->SetPlacementMatrix(placed);
  ASSERT_TRUE(video->HasVisibleVideo());
  CDoublePoint q[4];
  video->GetHandlePointsOnStage(q, 4, 1);
  const CDoublePoint centre((q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2);
  EXPECT_TRUE(video->HitTest(0, centre, false));
  CMatrix3 shown;
  video->GetMatrix(shown);
  EXPECT_DOUBLE_EQ(shown.GetTranslation().x, 40);

  // The same place, a media without pictures.
  CDorvoObj* scene = video->GetParent();
  auto* bare = new CVideoObj(scene);
  bare->SetParent(scene);
  scene->AddChildTail(bare);
  bare->SetOwnCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
  bare->SetPlacementMatrix(placed);
  EXPECT_FALSE(bare->HasVisibleVideo());
  EXPECT_FALSE(bare->HitTest(0, centre, false));
  EXPECT_EQ(bare->HitTestHandle(q[0], true), kNoHandle);
  bare->GetMatrix(shown);
  EXPECT_TRUE(shown.IsIdentity());
  EXPECT_DOUBLE_EQ(bare->GetPlacementMatrix().GetTranslation().x, 40);
}

// The video a compile coded is kept in the movie's media cache for its
// placed object: an undo that reads the video and its character back
// anew does not code it again; an undo to before the video was placed
// drops it, and after the redo the video is coded again, alike.
TEST(VideoImport, CodedPicturesOutliveAnUndoOfTheirObject) {
  TempDir dir;
  TVideoMovie movie;
  CDorvoObj* placed = ImportPatternClip(movie, dir);
  ASSERT_NE(placed, nullptr);
  auto video = [&]() -> CVideoObj* {
    for (POSITION pos = movie.root->GetChildren().GetHeadPosition(); pos;) {
      CDorvoObj* scene = movie.root->GetChildren().GetNext(pos);
      for (POSITION at = scene->GetChildren().GetHeadPosition(); at;)
        if (auto* v = dynamic_cast<CVideoObj*>(scene->GetChildren().GetNext(at))) return v;
    }
    return nullptr;
  };
  MediaCache* cache = movie.root->GetMediaCache();
  ASSERT_NE(cache, nullptr);
  const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
  CMediaCharacter* core = CoreOf(placed);
  const ULONGLONG owner = placed->GetObjectId().GetSerial(), coreId = core->GetObjectId().GetSerial();
  // Held, so that no later export can take its place in memory.
  const auto entry = std::dynamic_pointer_cast<MediaCacheObjVideo>(cache->Find(MediaCache::kVideo, owner, coreId));
  ASSERT_NE(entry, nullptr);
  const SVideoExport* coded = core->GetVideoExport(10);
  ASSERT_NE(coded, nullptr);
  // A record per movie frame: its coded picture, time, size and kind.
  ASSERT_EQ(entry->GetFrameCount(), coded->frames.size());
  ULONGLONG total = 0;
  for (size_t i = 0; i < coded->frames.size(); ++i) {
    const MediaCacheObjVideoFrame& f = entry->GetFrame(i);
    ASSERT_FALSE(f.notFilled);
    EXPECT_EQ(*f.data, coded->frames[i]) << i;
    EXPECT_DOUBLE_EQ(f.time, i / 10.0);
    EXPECT_EQ(f.width, coded->width);
    EXPECT_EQ(f.keyFrame, bool(coded->keyFrames[i]));
    total += coded->frames[i].size();
  }
  EXPECT_EQ(entry->GetTotalSize(), total);

  // A change of the whole movie with its library, undone: new objects and
  // a new character with the same ids take the coded pictures.
  movie.root->SaveUndoStateWithLibrary(CString(u"Rename"), true, 0);
  placed->SetName(CString(u"renamed"));
  movie.doc.Undo();
  CVideoObj* back = video();
  ASSERT_NE(back, nullptr);
  ASSERT_NE(CoreOf(back), nullptr);
  EXPECT_NE(static_cast<void*>(CoreOf(back)), static_cast<void*>(core)) << "the undo read the character back";
  EXPECT_EQ(back->GetObjectId().GetSerial(), owner);
  EXPECT_EQ(kovrin::test::Compile(*movie.root), swf);
  EXPECT_EQ(CoreOf(back)->GetVideoExport(10), coded) << "not coded again";

  // What an effect asks of the pictures is coded for it.
  auto* flat = new CEffectTransform(&back->GetEffectList());
  flat->SetStartFrame(0);
  flat->SetDuration(10);
  flat->SetVideoSetting(false, VideoAdjustments::kResolution, 0.0);
  back->AddEffect(flat);
  EXPECT_NE(kovrin::test::Compile(*movie.root), swf);
  EXPECT_NE(CoreOf(back)->GetVideoExport(10), coded);
  back->GetEffectList().DeleteChildAt(back->GetEffectList().GetChildren().GetHeadPosition());
  ASSERT_TRUE(back->GetEffectList().GetChildren().IsEmpty());
  EXPECT_EQ(kovrin::test::Compile(*movie.root), swf);

  // Undone to before the import, nothing is kept; redone, coded again.
  while (movie.doc.CanUndo() && video()) movie.doc.Undo();
  ASSERT_EQ(video(), nullptr);
  EXPECT_FALSE(cache->HasVideo());
  while (movie.doc.CanRedo() && !video()) movie.doc.Redo();
  ASSERT_NE(video(), nullptr);
  EXPECT_EQ(kovrin::test::Compile(*movie.root), swf);
  EXPECT_NE(CoreOf(video())->GetVideoExport(10), coded);
}

}  // namespace

}  // namespace video_import_test

namespace video_import_test {

namespace {

using kovrin::test::VideoPacketsByStream;

// Two different videos of one size and length, and a video whose effect
// pixelates it beside a plain copy of it: each shows its own pictures
// through a stream of its own (a video's definition holds only its size
// and length, so equal definitions once made them share one stream, the
// second's pictures written into the first's).
TEST(VideoImport, EachVideoKeepsItsOwnStreamAndItsEffectsLook) {
  TempDir dir;
  const std::string a = dir.File("one.avi"), b = dir.File("two.flv");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(a, "mpeg4", 64, 48, 20, 10));
  ASSERT_TRUE(kovrin::test::WritePatternVideo(b, "flv", 64, 48, 20, 10));
  std::vector<std::vector<BYTE>> source;
  SVideoInfo info;
  std::string error;
  ASSERT_TRUE(DecodeVideoFile(a, [&](double, int, int, const BYTE* p) {
    source.emplace_back(p, p + 64 * 48 * 4);
    return true;
  }, info, error));
  ASSERT_EQ(source.size(), 20u);

  TVideoMovie movie;
  UINT message = 1;
  CDorvoObj* first = movie.root->ImportFile(1, CString::FromUtf8(a), false, message);
  ASSERT_NE(first, nullptr) << message;
  CDorvoObj* second = movie.root->ImportFile(1, CString::FromUtf8(b), false, message);
  ASSERT_NE(second, nullptr) << message;
  for (CDorvoObj* o : {first, second}) CoreOf(o)->SetVideoCodec(3);
  int streams = 0;
  auto byStream = VideoPacketsByStream(kovrin::test::Compile(*movie.root), streams);
  EXPECT_EQ(streams, 2);
  ASSERT_EQ(byStream.size(), 2u) << "two videos, two streams";
  for (const auto& [id, packets] : byStream) EXPECT_EQ(packets.size(), 20u) << "stream " << id;

  // The same video again, pixelated by an effect to one cell: its pictures
  // are each one colour, while the plain one still shows the source.
  CDorvoObj* third = movie.root->ImportFile(1, CString::FromUtf8(a), false, message);
  ASSERT_NE(third, nullptr) << message;
  CoreOf(third)->SetVideoCodec(3);
  auto* placed = static_cast<CVideoObj*>(third);
  auto* flat = new CEffectTransform(&placed->GetEffectList());
  flat->SetStartFrame(0);
  flat->SetDuration(20);
  flat->SetVideoSetting(false, VideoAdjustments::kResolution, 0.0);
  placed->AddEffect(flat);
  const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
  swftest::CheckProducedSwf(swf, "VideoImport_pixelated");
  kovrin::test::WriteArtifact("_pixelated.swf", swf);
  byStream = VideoPacketsByStream(swf, streams);
  EXPECT_EQ(streams, 3);
  ASSERT_EQ(byStream.size(), 3u);
  int plainMatches = 0, flatStreams = 0;
  for (const auto& [id, packets] : byStream) {
    SCOPED_TRACE(id);
    ASSERT_EQ(packets.size(), 20u);
    const auto pictures = kovrin::test::DecodeScreenVideoWithFfmpeg(packets, 64, 48, 3);
    ASSERT_EQ(pictures.size(), 20u);
    if (std::all_of(pictures.begin(), pictures.end(), kovrin::test::IsOneColourPicture)) {
      ++flatStreams;
      continue;
    }
    if (kovrin::test::PictureSnr(pictures[7], source[7]) > 40.0) ++plainMatches;
  }
  EXPECT_EQ(flatStreams, 1) << "the pixelated video";
  EXPECT_GE(plainMatches, 1) << "the plain copy of the same file";

  // Compiled again, the pictures come from the kept exports unchanged.
  const SVideoExport* kept = CoreOf(third)->GetVideoExport(10);
  const std::vector<BYTE> again = kovrin::test::Compile(*movie.root);
  EXPECT_EQ(again, swf);
  EXPECT_EQ(CoreOf(third)->GetVideoExport(10), kept);
}


// A movie of `frames` frames whose only content is what `emit` writes
// into each main-timeline frame.
class CStreamMovie : public ISwfDocument {
 public:
  CStreamMovie(int frames, std::function<void(CSwf&, int)> emit) : m_frames(frames), m_emit(std::move(emit)) {}
  int GetSwfVersionForCompile() override { return 6; }
  int GetCompileFrameCount(CDorvoObj*) override { return m_frames; }
  void NoteWriter(CSwf&) override {}
  bool EmitSwf(CSwf& w, bool, CDorvoObj*, CDorvoObj*, int, int) override {
    w.WriteRect(0, 0, 11000, 8000);
    w.WriteU16(0x0A00);
    w.WriteU16(WORD(m_frames));
    w.SetHeaderEnd(w.GetPosition());
    w.WriteSetBackgroundColor(CColor(255, 255, 255, 255));
    w.RecordFrameStart();
    w.SelectBuffer(CSwf::kMainTimeline);
    for (int f = 0; f < m_frames; ++f) {
      w.UpdateCurrentFrameIndex();
      m_emit(w, f);
      w.WriteShowFrame();
    }
    w.WriteEndTag();
    w.SelectBuffer(CSwf::kHeader);
    return true;
  }

 private:
  int m_frames;
  std::function<void(CSwf&, int)> m_emit;
};

// The VideoFrame tags of the main timeline: (frame of the timeline,
// picture number, first packet byte).
std::vector<std::array<int, 3>> MainTimelineVideoFrames(const std::vector<BYTE>& swf) {
  std::vector<std::array<int, 3>> out;
  int frame = 0;
  for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) {
    if (t.code == SwfTag::kShowFrame) ++frame;
    if (t.code == SwfTag::kVideoFrame) out.push_back({frame, int(U16(t.body, 2)), t.body.size() > 4 ? t.body[4] : -1});
  }
  return out;
}

// A PlaceObject2/3 of the main timeline: its depth, character (0 when
// none), and ratio (-1 when none).
struct TPlacement {
  int frame, depth, id, ratio;
};
std::vector<TPlacement> MainTimelinePlacements(const std::vector<BYTE>& swf) {
  std::vector<TPlacement> out;
  int frame = 0;
  for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) {
    if (t.code == SwfTag::kShowFrame) ++frame;
    if (t.code != SwfTag::kPlaceObject2 && t.code != SwfTag::kPlaceObject3) continue;
    const std::vector<BYTE>& b = t.body;
    size_t at = 0;
    const int flags = b.at(at++);
    int flags3 = 0;
    if (t.code == SwfTag::kPlaceObject3) flags3 = b.at(at++);
    TPlacement p{frame, int(U16(b, at)), 0, -1};
    at += 2;
    if (flags3 & 0x08)
      while (b.at(at++) != 0) {
      }
    if (flags & 0x02) p.id = int(U16(b, at)), at += 2;
    size_t bit = at * 8;
    auto bits = [&](int n) {
      unsigned v = 0;
      for (int i = 0; i < n; ++i, ++bit) v = v << 1 | ((b.at(bit / 8) >> (7 - bit % 8)) & 1);
      return v;
    };
    if (flags & 0x04) {
      for (int pair = 0; pair < 2; ++pair)
        if (bits(1)) {
          const int n = int(bits(5));
          bits(2 * n);
        }
      const int n = int(bits(5));
      bits(2 * n);
      bit = (bit + 7) / 8 * 8;
    }
    if (flags & 0x08) {
      const bool add = bits(1), mult = bits(1);
      const int n = int(bits(4));
      bits((add ? 4 : 0) * n + (mult ? 4 : 0) * n);
      bit = (bit + 7) / 8 * 8;
    }
    at = bit / 8;
    if (flags & 0x10) p.ratio = int(U16(b, at));
    out.push_back(p);
  }
  return out;
}

// The blocks of a streamed sound, as 16-bit samples (the PCM of an
// uncompressed stream).
std::vector<short> PcmOfBlock(const std::vector<BYTE>& body) {
  std::vector<short> out;
  for (size_t i = 0; i + 1 < body.size(); i += 2) out.push_back(short(body[i] | body[i + 1] << 8));
  return out;
}

double Correlation(const std::vector<short>& a, const std::vector<short>& b) {
  const size_t n = std::min(a.size(), b.size());
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) ab += double(a[i]) * b[i], aa += double(a[i]) * a[i], bb += double(b[i]) * b[i];
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

TEST(VideoImport, AVideoPlaysItsPicturesAndSoundFromTheTimelineThatPlacesIt) {
  // Placed straight in the main timeline under its stream's id: each frame
  // carries the stream's picture and a placement whose ratio shows it, and
  // the sound of a video that has one streams in the same timeline, its
  // block of each frame beside that frame's picture; with its effects or
  // without; the built-in player plays the pictures and the sound. A video
  // that scripts control as a clip keeps a sprite of its own, whose frames
  // carry both, and so does a clip's timeline that holds the video.
  TempDir dir;
  const std::string silent = dir.File("timeline.avi"), sounding = dir.File("sounding.flv");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(silent, "mpeg4", 160, 120, 12, 10));
  ASSERT_TRUE(kovrin::test::WriteFlvWithSound(sounding));
  struct Case {
    const char* name;
    bool sound, effect, targetable, inClip;
  };
  for (const Case& c : {Case{"silent", false, false, false, false}, Case{"silent_effect", false, true, false, false},
                        Case{"sound", true, false, false, false}, Case{"sound_effect", true, true, false, false},
                        Case{"silent_targetable", false, false, true, false},
                        Case{"sound_targetable", true, false, true, false},
                        Case{"sound_in_clip", true, false, false, true}}) {
    SCOPED_TRACE(c.name);
    // The sounding file: 96 x 64, 10 pictures of Sorenson H.263 and a
    // second of sound; the silent one coded as screen video.
    const int width = c.sound ? 96 : 160, height = c.sound ? 64 : 120, pictures = c.sound ? 10 : 12;
    const int codec = c.sound ? 2 : 3;
    TVideoMovie movie;
    movie.root->SetStageSize(width, height);
    movie.root->SetSoundtrackCompression(0);
    movie.root->SetSoundtrackSampleRateKind(3);  // 22050 Hz
    movie.root->SetSoundtrackChannelKind(1);     // mono
    auto* video = dynamic_cast<CVideoObj*>(movie.Import(c.sound ? sounding : silent));
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->HasStreamAudio(), c.sound);
    CoreOf(video)->SetVideoCodec(codec);
    if (c.targetable) video->SetTargetable(true);
    if (c.inClip) {
      // Moved into a clip of its own timeline (targetable, so that the clip
      // is a sprite of its own).
      auto* scene = DYNAMIC_DOWNCAST(CSymbolObj, video->GetParentObj());
      ASSERT_NE(scene, nullptr);
      auto* clip = new CSpriteObj(scene);
      scene->AddChildTail(clip);
      clip->SetParent(scene);
      clip->SetTargetable(true);
      scene->RemoveChild(video);
      video->SetParent(clip);
      clip->AddChildTail(video);
    }
    if (c.effect) {
      auto* move = new CEffectTransform(&video->GetEffectList());
      move->SetStartFrame(0);
      move->SetDuration(pictures);
      video->AddEffect(move);
    }
    const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
    swftest::CheckProducedSwf(swf, std::string("VideoImport_timeline_") + c.name);
    const auto tags = kovrin::test::ParseSwfMovieTags(swf);
    int stream = 0;
    // Per frame of the timeline that carries the stream: the pictures and
    // the sound's blocks.
    std::vector<std::vector<int>> pictureAt(1);
    std::vector<std::vector<std::vector<BYTE>>> blocksAt(1);
    int heads = 0, headFrame = -1;
    auto take = [&](const std::vector<kovrin::test::SSwfTagNode>& timeline) {
      for (const auto& t : timeline) {
        if (t.code == SwfTag::kShowFrame) pictureAt.emplace_back(), blocksAt.emplace_back();
        if (t.code == SwfTag::kVideoFrame) pictureAt.back().push_back(int(U16(t.body, 2)));
        if (t.code == SwfTag::kSoundStreamBlock) blocksAt.back().push_back(t.body);
        if (t.code == SwfTag::kSoundStreamHead2) ++heads, headFrame = int(pictureAt.size()) - 1;
      }
    };
    const kovrin::test::SSwfTagNode* own = nullptr;
    for (const auto& t : tags) {
      if (t.code == SwfTag::kDefineVideoStream) stream = int(U16(t.body, 0));
      if (t.code != SwfTag::kDefineSprite) continue;
      for (const auto& child : t.children)
        if (child.code == SwfTag::kVideoFrame) own = &t;
    }
    ASSERT_NE(stream, 0);
    if (c.targetable || c.inClip) {
      ASSERT_NE(own, nullptr) << "a sprite of its own, or the clip's";
      if (c.inClip) {
        // The clip's timeline places the stream itself.
        bool placed = false;
        for (const auto& child : own->children) {
          if (child.code != SwfTag::kPlaceObject2 && child.code != SwfTag::kPlaceObject3) continue;
          const size_t idAt = child.code == SwfTag::kPlaceObject3 ? 4 : 3;
          placed = placed || ((child.body[0] & 0x02) && int(U16(child.body, idAt)) == stream);
        }
        EXPECT_TRUE(placed);
      }
      take(own->children);
    } else {
      EXPECT_EQ(own, nullptr) << "no sprite of its own";
      take(tags);
    }
    ASSERT_GE(pictureAt.size(), size_t(pictures));
    EXPECT_EQ(heads, c.sound ? 1 : 0);
    if (c.sound) { EXPECT_EQ(headFrame, 0) << "the sound's head before its first frame"; }
    for (int f = 0; f < pictures; ++f) {
      SCOPED_TRACE(f);
      EXPECT_EQ(pictureAt[size_t(f)], std::vector<int>{f}) << "one picture a frame";
      EXPECT_EQ(blocksAt[size_t(f)].size(), c.sound ? 1u : 0u) << "one block a frame, beside the picture";
    }
    if (c.sound) {
      // Each frame's block is the sound of that frame's time.
      const CMediaObj& media = CoreOf(video)->GetMedia();
      for (int f = 1; f + 1 < pictures; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(blocksAt[size_t(f)].size(), 1u);
        const std::vector<short> block = PcmOfBlock(blocksAt[size_t(f)][0]);
        ASSERT_EQ(block.size(), 2205u);
        std::vector<short> expected(block.size());
        ASSERT_EQ(media.ReadPcm(std::int64_t(f) * 2205, int(expected.size()), 22050, 1, expected.data()),
                  int(expected.size()));
        EXPECT_GT(Correlation(block, expected), 0.95);
      }
    }
    if (!c.targetable && !c.inClip) {
      // The stream's placement: placed at frame 0, then moved on to each
      // frame's picture.
      std::map<int, int> ratioAt;
      int depth = 0;
      for (const TPlacement& p : MainTimelinePlacements(swf)) {
        if (p.frame == 0 && p.id == stream) depth = p.depth;
        if (depth && p.depth == depth) ratioAt[p.frame] = p.ratio;
      }
      ASSERT_NE(depth, 0) << "the stream is placed in the main timeline";
      for (int f = 0; f < pictures; ++f) {
        ASSERT_TRUE(ratioAt.count(f)) << f;
        EXPECT_EQ(std::max(ratioAt[f], 0), f) << f;
      }
    }
    // The player shows the pictures FFmpeg decodes from the packets, where
    // the video stands, in its own sprite too.
    std::vector<std::vector<BYTE>> packets;
    int streams = 0;
    for (const auto& [id, list] : kovrin::test::VideoPacketsByStream(swf, streams))
      if (int(id) == stream) packets = list;
    ASSERT_EQ(packets.size(), size_t(pictures));
    const auto expected = kovrin::test::DecodeScreenVideoWithFfmpeg(packets, width, height, codec);
    ASSERT_EQ(expected.size(), packets.size());
    kovrin::test::TRenderedMovie shown(swf, width, height);
    ASSERT_TRUE(shown.Loaded());
    auto area = [&](int x0, int y0) {
      std::vector<BYTE> picture(size_t(width) * size_t(height) * 4, 255);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const uint32_t rgb = shown.Pixel(x0 + x, y0 + y);
          BYTE* p = &picture[(size_t(y) * size_t(width) + size_t(x)) * 4];
          p[0] = BYTE(rgb), p[1] = BYTE(rgb >> 8), p[2] = BYTE(rgb >> 16);
        }
      return picture;
    };
    int bestX = 0, bestY = 0;
    double best = 0;
    for (int y = 0; y <= 8; ++y)
      for (int x = 0; x <= 8; ++x) {
        const double snr = kovrin::test::PictureSnr(area(x, y), expected[0]);
        if (snr > best) best = snr, bestX = x, bestY = y;
      }
    if (c.targetable) { EXPECT_EQ(bestX + bestY, 0) << "the sprite stands where the video does"; }
    for (size_t f = 0; f < packets.size() && !c.inClip; ++f) {
      EXPECT_GT(kovrin::test::PictureSnr(area(bestX, bestY), expected[f]), codec == 3 ? 45.0 : 30.0) << f;
      shown.Step();
    }
    if (!c.sound) continue;
    // And it plays the sound, in step: the heard tone is the video's own.
    const kovrin::test::SHeardSound heard = kovrin::test::PlayAndCapture(swf, pictures - 1);
    ASSERT_GT(heard.rate, 0);
    std::vector<short> left;
    const double step = double(heard.rate) / 22050;
    for (double at = 0; size_t(at) * 2 < heard.samples.size(); at += step)
      left.push_back(heard.samples[size_t(at) * 2]);
    ASSERT_GT(left.size(), 22050u / 2);
    std::vector<short> source(left.size());
    CoreOf(video)->GetMedia().ReadPcm(0, int(source.size()), 22050, 1, source.data());
    EXPECT_GT(Correlation(left, source), 0.9) << "heard from the first frame on";
  }
}

TEST(VideoStreamWriter, TakesEachPictureOnceInOrderAtItsTimeUntilFinished) {
  ScopedServices<> services;
  SVideoExport video;
  video.codec = 3;
  video.width = video.height = 16;
  for (BYTE b : {BYTE(10), BYTE(11), BYTE(12), BYTE(13)}) video.frames.push_back({b, 0});
  video.keyFrames.assign(4, false);
  struct Offer {
    int frame;
    double seconds;
    bool accepted;
  };
  struct Case {
    const char* name;
    bool streaming;
    std::vector<Offer> offers;  // at timeline frame `frame`, in this order
    int finishAt;               // the stream is finished after this frame's offers
    std::vector<std::array<int, 3>> expected;
  };
  const std::vector<Case> cases = {
      {"in_order", true, {{0, 0.0, true}, {1, 0.1, true}, {2, 0.2, true}, {3, 0.3, true}}, 3,
       {{0, 0, 10}, {1, 1, 11}, {2, 2, 12}, {3, 3, 13}}},
      // Offered twice in a frame, or a picture already out: taken once.
      {"again", true, {{0, 0.0, true}, {0, 0.0, false}, {1, 0.0, false}, {2, 0.2, true}}, 3,
       {{0, 0, 10}, {2, 2, 12}}},
      // The time chooses the picture; times past the video take nothing.
      {"by_time", true, {{0, 0.1, true}, {1, 0.3, true}, {2, 0.4, false}, {3, -0.1, false}}, 3,
       {{0, 1, 11}, {1, 3, 13}}},
      // Finished, the stream takes no more.
      {"finished", true, {{0, 0.0, true}, {1, 0.1, true}, {2, 0.2, false}}, 1, {{0, 0, 10}, {1, 1, 11}}},
      // Not streaming, every picture goes out with the first.
      {"whole", false, {{0, 0.0, true}, {1, 0.1, true}, {2, 0.2, true}}, 3,
       {{0, 0, 10}, {0, 1, 11}, {0, 2, 12}, {0, 3, 13}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> results;
    int finishes = 0;
    CVideoStreamWriter* stream = nullptr;
    CStreamMovie movie(4, [&](CSwf& w, int f) {
      if (f == 0) {
        auto made = std::make_unique<CVideoStreamWriter>(7, video, 10.0, c.streaming);
        stream = made.get();
        w.RegisterMediaStreamWriter(7, std::move(made));
      }
      ASSERT_EQ(w.FindMediaStreamWriter(7), stream);
      EXPECT_EQ(w.FindMediaStreamWriter(8), nullptr);
      for (const Offer& o : c.offers) {
        if (o.frame != f) continue;
        bool accepted = true;
        const bool took = stream->WriteVideoFrame(w, o.frame, o.seconds, nullptr, 0, accepted);
        EXPECT_EQ(took, accepted);
        results.push_back(accepted);
      }
      if (f == c.finishAt) {
        finishes += w.FinishMediaStreamWriter(7) ? 1 : 0;
        // Once only.
        EXPECT_FALSE(w.FinishMediaStreamWriter(7));
        EXPECT_TRUE(stream->IsFinished());
      }
    });
    SSwfExportArgs args;
    args.document = &movie;
    args.outputPath = CString(u"/tmp/stream.swf");
    CSwf w(args);
    ASSERT_TRUE(w.GetResult());
    EXPECT_EQ(finishes, 1);
    std::vector<bool> expectedResults;
    for (const Offer& o : c.offers) expectedResults.push_back(o.accepted);
    EXPECT_EQ(results, expectedResults);
    EXPECT_EQ(MainTimelineVideoFrames(w.GetOutput()), c.expected);
    kovrin::test::WriteArtifact(std::string("_") + c.name + ".swf", w.GetOutput());
  }
}

// The writer closes every stream still open at the end of the movie, and
// one replaced by another stream of the same id first.
TEST(VideoStreamWriter, TheSwfWriterFinishesEveryStreamOnce) {
  ScopedServices<> services;
  struct CCounted : CSwfMediaStreamWriter {
    explicit CCounted(int* finishes) : finishes(finishes) {}
    bool WriteVideoFrame(CSwf&, int, double, CDorvoObj*, int, bool& accepted) override {
      accepted = false;
      return false;
    }
    void Finish(CSwf&) override { ++*finishes; }
    bool HasWrittenFrame() const override { return false; }
    int* finishes;
  };
  int first = 0, second = 0, third = 0;
  CStreamMovie movie(1, [&](CSwf& w, int) {
    w.RegisterMediaStreamWriter(3, std::make_unique<CCounted>(&first));
    w.RegisterMediaStreamWriter(3, std::make_unique<CCounted>(&second));
    EXPECT_EQ(first, 1) << "replaced, so closed";
    w.RegisterMediaStreamWriter(4, std::make_unique<CCounted>(&third));
    EXPECT_TRUE(w.FinishMediaStreamWriter(4));
  });
  SSwfExportArgs args;
  args.document = &movie;
  args.outputPath = CString(u"/tmp/stream.swf");
  CSwf w(args);
  ASSERT_TRUE(w.GetResult());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1) << "closed with the movie";
  EXPECT_EQ(third, 1) << "finished before, not again";
}

}  // namespace

// A name with '#' imported as video reads the numbered pictures as its
// frames, one frame each.
TEST(VideoImport, NumberedPicturesImportAsTheFramesOfAVideo) {
  TempDir dir;
  for (int i = 1; i <= 3; ++i) {
    const kovrin::test::TMadeImage picture = kovrin::test::RampImage(24, 16, false);
    kovrin::test::TMadeImage marked = picture;
    for (int y = 0; y < 16; ++y) marked.pixels[size_t(y) * 24 + size_t(i * 4)] = 0xFFFFFFFFu;
    const kovrin::test::ImageBytes bmp = kovrin::test::MakeBmp(marked, 24, false);
    char name[32];
    std::snprintf(name, sizeof name, "img%03d.bmp", i);
    std::ofstream(dir.File(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
  }
  TVideoMovie movie;
  CDorvoObj* placed = movie.Import(dir.File("img###.bmp"));
  ASSERT_NE(placed, nullptr);
  CMediaCharacter* core = CoreOf(placed);
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->GetMedia().GetVideoSampleCount(), 3);
  int w = 0, h = 0;
  ASSERT_TRUE(core->GetMedia().GetFrameSize(w, h));
  EXPECT_EQ(w, 24);
  EXPECT_EQ(h, 16);
}

}  // namespace video_import_test
