// Media of older movies, stored with their framework records and the whole
// media file's bytes (a WAV, an AVI and a MOV), opened into a movie: the
// stage shows the video's first picture, the exported movie carries the
// sound and video streams, and the built-in player plays them: the tone is
// heard at its pitch and each frame shows its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <lame/lame.h>

#include "document/command_line.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "imaging/jpeg_pixels.h"
#include "media/audio_obj.h"
#include "media/media_character.h"
#include "media/media_content_obj.h"
#include "media/media_obj.h"
#include "media/video_obj.h"
#include "platform/archive.h"
#include "platform/services.h"
#include "player/frame_png.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "support/stored_media.h"
#include "support/swf_tags.h"
#include "support/video_files.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "movie_compile.h"
#include "program_run.h"
#include "movie_render.h"

namespace stored_media_movie_test {
namespace {

constexpr int kWidth = 96, kHeight = 64;

// The picture the player shows, as (blue, green, red, 255) bytes.
std::vector<BYTE> Shown(const kovrin::test::TRenderedMovie& shown) {
  // Every byte starts at 255 and the loop writes three of each four, so the fourth stays 255 and
  // adds no difference when two pictures are compared.
  std::vector<BYTE> picture(size_t(kWidth) * kHeight * 4, 255);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // The low byte is blue: a pixel of 0x102030 is stored as 0x30, 0x20, 0x10, 255.
      const uint32_t rgb = shown.Pixel(x, y);
      BYTE* p = &picture[(size_t(y) * kWidth + size_t(x)) * 4];
      p[0] = BYTE(rgb), p[1] = BYTE(rgb >> 8), p[2] = BYTE(rgb >> 16);
    }
  return picture;
}

// Each source goes the same way: wrapped in its stored form, read back as a media object, placed
// in a new document through the library, compiled for the stage, exported and saved. Videos are
// then compared picture by picture and the WAV is judged by what the player is heard to play.
TEST(StoredMediaMovie, StoredWavAviAndMovPlayOnTheStageAndExport) {
  kovrin::test::TempDir dir;
  struct Source {
    const char* name;
    std::vector<uint8_t> bytes;
    bool video;
  };
  std::vector<Source> sources;
  sources.push_back({"tone.wav", kovrin::test::WavFile(), false});
  // The two videos are written to disk first and then read back as bytes, since the stored form
  // takes the whole file's content.
  for (const char* name : {"clip.avi", "clip.mov"}) {
    const std::string path = dir.File(name);
    ASSERT_TRUE(kovrin::test::WritePatternVideo(path, "mpeg4", kWidth, kHeight, 10, 25)) << name;
    sources.push_back({name, kovrin::test::ReadFileBytes(path), true});
  }
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    const std::vector<uint8_t> stored = kovrin::test::StoredMedia(std::string("C:\\media\\") + s.name, s.bytes, !s.video);
    std::unique_ptr<CMediaObj> media;
    kovrin::test::LoadWith(std::vector<BYTE>(stored.begin(), stored.end()), [&](CArchive& ar) {
      // ReadObject hands back a plain pointer and the unique_ptr takes it over, so the object is
      // freed at the end of the iteration.
      media.reset(static_cast<CMediaObj*>(ar.ReadObject(RUNTIME_CLASS(CMediaObj))));
    });
    ASSERT_NE(media, nullptr);

    // The stored media placed as a library item and an object playing it.
    ScopedServices<> services;
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj* root = doc.GetDocObj();
    root->SetSwfVersion(6);
    root->SetCompressSwf(0);
    root->SetStageSize(kWidth, kHeight);
    // A video movie runs at 25 frames a second so that each movie frame carries one picture. The
    // comparison further down relies on this when it steps the player once for each decoded
    // packet.
    root->SetFrameRate(s.video ? 25 : 12);
    root->SetSoundtrackCompression(0);
    root->SetSoundtrackSampleRateKind(3);  // 22050 Hz
    root->SetSoundtrackChannelKind(1);     // mono
    auto* core = new CMediaCharacter(root);
    // The handle takes the new core at once and lives to the end of the iteration, so the plain
    // pointer `core` stays usable after the item has been given to the library.
    CSmartHandle<CMediaCore> handle(core);
    core->EditMedia() = *media;
    // Has to follow the assignment of the media, because the settings are taken from it. The codec
    // is chosen after that, so the choice is not replaced by the source's settings.
    core->TakeSettingsFromSource();
    if (s.video) core->SetVideoCodec(CMediaCharacter::kCodecH263);
    auto* item = new CMediaContentObj();
    item->SetCore(handle);
    item->SetName(CString::FromUtf8(s.name));
    // From here on the object the library returns is used. The placed object is linked by that
    // object's name, not by s.name, so the link holds whatever name the library gave it.
    CDorvoObj* kept = root->AddImportToLibrary(item);
    ASSERT_NE(kept, nullptr);
    CDorvoObj* target = root->GetImportTimeline();
    ASSERT_NE(target, nullptr);
    CDorvoObj* placed = nullptr;
    if (s.video) {
      // The placed object gets no media of its own here, just the name of the library item it
      // plays.
      auto* video = new CVideoObj(target);
      video->SetLibraryName(kept->GetName());
      placed = video;
    } else {
      auto* sound = new CAudioObj(target);
      sound->SetLibraryName(kept->GetName());
      placed = sound;
    }
    placed->SetName(kept->GetName());
    placed->SetParent(target);
    target->AddChildHead(placed);

    // The stage's compile: the video's first picture where the video sits.
    SSwfExportArgs args;
    args.document = root;
    // The stage compile is given the timeline as its object. The export below compiles the whole
    // document through another helper.
    args.object = target;
    args.stageBorders = true;
    std::vector<BYTE> stage;
    {
      // The writer lives in a block of its own, and its output is kept in `stage` for the
      // comparison.
      CSwf writer(args);
      ASSERT_TRUE(writer.GetResult()) << writer.GetCompileMessage().ToUtf8();
      stage = writer.GetOutput();
    }
    if (s.video) {
      int w = 0, h = 0;
      const std::vector<DWORD>* first = core->GetMedia().GetPreviewPicture(w, h);
      ASSERT_NE(first, nullptr);
      ASSERT_EQ(w, kWidth);
      kovrin::test::TRenderedMovie onStage(stage, kWidth, kHeight);
      ASSERT_TRUE(onStage.Loaded());
      std::vector<BYTE> expected(size_t(kWidth) * kHeight * 4, 255);
      // Lays the preview out as Shown does, blue first. For pixel 5 the red part (c = 2) is bits
      // 16 to 23 of the value and goes to byte 5 * 4 + 2 = 22.
      for (size_t i = 0; i < first->size(); ++i)
        for (int c = 0; c < 3; ++c) expected[i * 4 + size_t(c)] = BYTE((*first)[i] >> (8 * c));
      EXPECT_GT(kovrin::test::PictureSnr(Shown(onStage), expected), 30.0) << "the stage shows the first picture";
    }

    // The export carries the streams.
    const std::vector<BYTE> swf = kovrin::test::Compile(*root);
    kovrin::test::WriteArtifact(".swf", swf, std::string("StoredMediaMovie_") + s.name);
    // Shown and exported, the media still keeps the file as it was stored,
    // and the saved movie holds its bytes unchanged.
    EXPECT_TRUE(core->GetMedia().IsRawSource());
    EXPECT_EQ(core->GetMedia().GetRawBytes(), std::vector<BYTE>(s.bytes.begin(), s.bytes.end()));
    const std::string saved = dir.File(std::string("saved-") + s.name + ".qmv");
    ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(saved)));
    const std::vector<uint8_t> file = kovrin::test::ReadFileBytes(saved);
    // Looks for the source file as one unbroken run of bytes, so a copy that was split or coded
    // differently would not be found.
    EXPECT_NE(std::search(file.begin(), file.end(), s.bytes.begin(), s.bytes.end()), file.end());
    int videoStreams = 0, soundHeads = 0, soundBlocks = 0;
    std::vector<std::vector<BYTE>> packets;
    // The comparisons add 0 or 1 to the counters. Both versions of the stream head count as a
    // sound head.
    auto count = [&](const kovrin::test::SSwfTagNode& t) {
      videoStreams += t.code == SwfTag::kDefineVideoStream;
      soundHeads += t.code == SwfTag::kSoundStreamHead || t.code == SwfTag::kSoundStreamHead2;
      soundBlocks += t.code == SwfTag::kSoundStreamBlock;
      // A VideoFrame tag begins with a two-byte stream id and a two-byte frame number. The codec's
      // data starts after these four bytes, and the decoder is given that data alone.
      if (t.code == SwfTag::kVideoFrame) packets.emplace_back(t.body.begin() + 4, t.body.end());
    };
    // Tags are counted at the top level and one level down, so streams inside a clip are found as
    // well.
    for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) {
      count(t);
      for (const auto& child : t.children) count(child);
    }
    if (s.video) {
      EXPECT_EQ(videoStreams, 1);
      EXPECT_EQ(int(packets.size()), core->GetMedia().GetVideoSampleCount());
      // The player shows each frame's picture.
      const auto decoded = kovrin::test::DecodeScreenVideoWithFfmpeg(packets, kWidth, kHeight, 2);
      ASSERT_EQ(decoded.size(), packets.size());
      kovrin::test::TRenderedMovie played(swf, kWidth, kHeight);
      ASSERT_TRUE(played.Loaded());
      for (size_t f = 0; f < decoded.size(); ++f) {
        // Compared by nearness rather than byte by byte, since two decoders may round differently.
        // A freshly loaded movie already shows its first frame, so the step comes after the
        // comparison.
        EXPECT_GT(kovrin::test::PictureSnr(Shown(played), decoded[f]), 30.0) << f;
        played.Step();
      }
      // The checks that follow concern the sound alone, so a video is done here.
      continue;
    }
    EXPECT_EQ(soundHeads, 1);
    EXPECT_GE(soundBlocks, 6) << "half a second at 12 frames a second";
    // The player plays the tone: sin(i / 9) at 22,050 Hz, about 390 Hz,
    // crosses zero about 780 times a second.
    const kovrin::test::SHeardSound capture = kovrin::test::PlayAndCapture(swf, 8);
    ASSERT_GT(capture.rate, 0);
    // The samples come as interleaved pairs, hence half as many frames as samples, and index i * 2
    // below reads the first channel of frame i.
    const size_t frames = capture.samples.size() / 2;
    // At least a quarter of a second must have been captured, or the averages below would say
    // little. At a capture rate of 44,100 that means more than 11,025 frames.
    ASSERT_GT(frames, size_t(capture.rate) / 4);
    int crossings = 0;
    double energy = 0;
    for (size_t i = 1; i < frames; ++i) {
      const int a = capture.samples[(i - 1) * 2], b = capture.samples[i * 2];
      // Zero counts as not negative, so the samples 5, 0, -3 give one crossing and not two.
      crossings += (a < 0) != (b < 0);
      energy += double(b) * b;
    }
    const double seconds = double(frames) / capture.rate;
    EXPECT_GT(std::sqrt(energy / double(frames)), 2000.0) << "the tone, not silence";
    // 44100 / (2 * pi * 9) is about 780, and 80 either way allows roughly a tenth. Dividing by the
    // captured seconds keeps the figure independent of the rate the player captures at.
    EXPECT_NEAR(crossings / seconds, 2 * 22050 / (2 * M_PI * 9), 80.0);
  }
}

// A few MP3 frames of a tone at 22,050 Hz.
std::vector<uint8_t> ToneMp3() {
  lame_t lame = lame_init();
  lame_set_in_samplerate(lame, 22050);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, 32);
  lame_init_params(lame);
  // 11,025 samples at 22,050 Hz make half a second.
  std::vector<short> pcm(11025);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(8000 * std::sin(double(i) / 9));
  // LAME's own worst-case estimate, 1.25 * samples + 7200, gives about 20,981 bytes here, so
  // 32,768 hold the whole encoding.
  std::vector<unsigned char> out(32768);
  int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), int(pcm.size()), out.data(), int(out.size()));
  // The encoder holds samples back until it has whole frames. Flushing writes the rest behind the
  // n bytes already there, and the buffer is cut to the final n on return.
  n += lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
  lame_close(lame);
  return std::vector<uint8_t>(out.begin(), out.begin() + n);
}

// The sound tags of a SWF movie, its clips' included.
int SoundTags(const std::vector<BYTE>& swf) {
  // Counts event sounds (DefineSound) as well as stream heads and blocks, so a result of 0 means
  // that no sound came in by either way.
  int found = 0;
  auto count = [&](const kovrin::test::SSwfTagNode& t) {
    found += t.code == SwfTag::kSoundStreamHead || t.code == SwfTag::kSoundStreamHead2 ||
             t.code == SwfTag::kSoundStreamBlock || t.code == SwfTag::kDefineSound;
  };
  for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) {
    count(t);
    for (const auto& child : t.children) count(child);
  }
  return found;
}

// Saves a movie whose one sound plays a media item kept in its stored form
// `stored` (an archived media object); false when it cannot be made.
bool SaveStoredSoundMovie(const std::vector<uint8_t>& stored, const std::string& movie) {
  std::unique_ptr<CMediaObj> media;
  kovrin::test::LoadWith(std::vector<BYTE>(stored.begin(), stored.end()), [&](CArchive& ar) {
    media.reset(static_cast<CMediaObj*>(ar.ReadObject(RUNTIME_CLASS(CMediaObj))));
  });
  // The other failures are a missing library item, a missing timeline and a save that does not
  // succeed.
  if (!media) return false;
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj* root = doc.GetDocObj();
  root->SetSwfVersion(6);
  root->SetFrameRate(12);
  root->SetCompressSwf(0);
  root->SetSoundtrackCompression(0);
  root->SetSoundtrackSampleRateKind(3);  // 22050 Hz
  root->SetSoundtrackChannelKind(1);     // mono
  auto* core = new CMediaCharacter(root);
  CSmartHandle<CMediaCore> handle(core);
  core->EditMedia() = *media;
  core->TakeSettingsFromSource();
  auto* item = new CMediaContentObj();
  item->SetCore(handle);
  item->SetName(CString(u"sound"));
  CDorvoObj* kept = root->AddImportToLibrary(item);
  CDorvoObj* target = root->GetImportTimeline();
  if (!kept || !target) return false;
  auto* sound = new CAudioObj(target);
  sound->SetLibraryName(kept->GetName());
  sound->SetName(kept->GetName());
  sound->SetParent(target);
  target->AddChildHead(sound);
  // The document and its services end with this function, so callers meet the movie again only
  // through the saved file.
  return doc.OnSaveDocument(CString::FromUtf8(movie));
}

// A movie from anyone may keep, as a sound's file, a playlist that names a
// file of the user's: neither opening the movie nor exporting it reads that
// file into the movie.
TEST(StoredMediaMovie, AStoredPlaylistReadsNoOtherFile) {
  kovrin::test::TempDir dir;
  // A real, playable tone: if it were read, it would show up as samples or sound tags, which gives
  // the zeros below their meaning.
  const std::vector<uint8_t> secret = ToneMp3();
  kovrin::test::WriteFileText(dir.File("secret.mp3"), std::string(secret.begin(), secret.end()));
  const std::string list = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.5,\n" +
                           dir.File("secret.mp3") + "\n#EXT-X-ENDLIST\n";
  // The same playlist bytes are stored under three file names, so the outcome is checked for a
  // sound extension as well as for the playlist's own.
  for (const char* name : {"list.wav", "list.mp3", "list.m3u8"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> stored =
        kovrin::test::StoredMedia(std::string("C:\\media\\") + name, std::vector<uint8_t>(list.begin(), list.end()), true);
    const std::string movie = dir.File(std::string(name) + ".qmv");
    ASSERT_TRUE(SaveStoredSoundMovie(stored, movie));
    // Opened as the window opens it: the stored sound gives no samples.
    {
      ScopedServices<> services;
      CDorvoDoc doc;
      CString error;
      ASSERT_TRUE(doc.OnOpenDocument(CString::FromUtf8(movie), &error)) << error.ToUtf8();
      CDorvoObj* library = doc.GetDocObj()->GetLibrary();
      ASSERT_NE(library, nullptr);
      int items = 0;
      // GetNext returns the current child and moves `pos` on, so `continue` skips a child without
      // stalling the loop.
      for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;) {
        auto* item = dynamic_cast<CMediaContentObj*>(library->GetChildren().GetNext(pos));
        if (!item) continue;
        ++items;
        auto* core = dynamic_cast<CMediaCharacter*>(item->GetMediaCore().GetPointer());
        ASSERT_NE(core, nullptr);
        const CMediaObj& kept = core->GetMedia();
        // The item is still there in its stored form. It is kept as it was, but yields neither
        // samples nor duration.
        EXPECT_TRUE(kept.IsRawSource());
        EXPECT_EQ(kept.GetSoundSampleCount(), 0);
        EXPECT_EQ(kept.GetAudioDuration(), 0.0);
      }
      // Shows that the loop really met the stored sound. With no item found, none of the checks
      // inside it would have run.
      EXPECT_EQ(items, 1);
    }
    // Exported from the command line: a movie without the file's sound.
    ScopedServices<> services;
    const std::string out = dir.File(std::string(name) + ".swf");
    CDorvoCommandLineInfo info;
    info.Parse({CString(u"-exportSWF"), CString::FromUtf8(movie), CString::FromUtf8(out)});
    // The export opens the movie from its file again, under services of its own. It has to succeed
    // and leave no message, so a sound that cannot be decoded does not stop it.
    EXPECT_EQ(RunBatchExport(info), 0);
    for (auto& m : services->messages) ADD_FAILURE() << m.text.ToUtf8();
    const std::vector<uint8_t> swf = kovrin::test::ReadFileBytes(out);
    kovrin::test::WriteArtifact(".swf", swf, std::string("StoredPlaylist_") + name);
    // An empty file would have no sound tags either, so it is ruled out first.
    ASSERT_FALSE(swf.empty());
    EXPECT_EQ(SoundTags(std::vector<BYTE>(swf.begin(), swf.end())), 0) << "the other file's sound is not in it";
  }
}

#ifdef KOVRIN_PROGRAM
// A command-line export that decodes a stored sound leaves the temporary
// folder as it found it.
TEST(StoredMediaMovie, AnExportThatDecodesStoredMediaLeavesTheTemporaryFolderAsItWas) {
  kovrin::test::TempDir dir;
  const std::string movie = dir.File("tone.qmv");
  ASSERT_TRUE(SaveStoredSoundMovie(kovrin::test::StoredMedia("C:\\media\\tone.wav", kovrin::test::WavFile(), true), movie));
  const std::string temp = dir.File("temp");
  std::filesystem::create_directories(temp);
  // The second run starts with the temporary folder as the first one left it and writes the same
  // output file over again.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const kovrin::test::ProgramRun exported =
        kovrin::test::RunProgram(dir, {"-exportSWF", movie, dir.File("tone.swf")}, {"TMPDIR=" + temp});
    EXPECT_EQ(exported.status, 0) << exported.err;
    const std::vector<uint8_t> swf = kovrin::test::ReadFileBytes(dir.File("tone.swf"));
    // Without sound in the output an empty folder would prove nothing, since the decoding might
    // not have taken place.
    EXPECT_GT(SoundTags(std::vector<BYTE>(swf.begin(), swf.end())), 0) << "the stored sound was decoded";
    std::string left;
    // Collects the paths, subfolders included, so that a failure names what was left behind.
    for (const auto& e : std::filesystem::recursive_directory_iterator(temp)) left += e.path().string() + "\n";
    EXPECT_EQ(left, "");
  }
}
#endif

// Sound and pictures older movies kept as their import frameworks gave
// them (Video for Windows, QuickTime, DirectShow samples with their
// records): placed in a movie, the stage shows the pictures and the export
// plays the sound.
TEST(StoredMediaMovie, FrameworkSamplesShowOnTheStageAndTheirSoundExports) {
  // Half a second at 22,050 Hz, which agrees with the soundDuration of 0.5 given to the three
  // sound cases.
  constexpr int kFrames = 11025;
  auto tone = [&](bool bigEndian, bool header) {
    std::vector<uint8_t> b;
    for (int i = 0; i < kFrames; ++i) {
      // The value goes through int16_t to uint16_t so that shifting works on its bit pattern: -2
      // becomes 0xFFFE, stored as FE FF in little-endian order and FF FE in big-endian order.
      const uint16_t v = uint16_t(int16_t(std::lround(std::sin(i / 9.0) * 8000)));
      if (bigEndian) b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
      else b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
    }
    return header ? kovrin::test::WithSampleHeader(b, 0, true, 0, 0.5) : b;
  };
  // Three frames of uncompressed rows: red, green, blue (bottom-up BGR).
  auto frame = [&](int f) {
    std::vector<uint8_t> rows;
    // A row is 96 * 3 = 288 bytes, already a multiple of four, so it needs none of the padding
    // that bitmap rows otherwise get. Each picture is a single colour, so the order of the rows
    // makes no visible difference.
    for (int i = 0; i < kWidth * kHeight; ++i)
      rows.insert(rows.end(), {uint8_t(f == 2 ? 220 : 20), uint8_t(f == 1 ? 220 : 20), uint8_t(f == 0 ? 220 : 20)});
    return rows;
  };
  struct Case {
    const char* name;
    bool video;
    kovrin::test::SStoredSampleMedia media;
  };
  std::vector<Case> cases;
  {
    kovrin::test::SStoredSampleMedia m;
    m.sound.push_back({tone(false, false), 0, 0xD0});
    m.soundFormat = kovrin::test::WaveFormat();
    m.soundDuration = 0.5;
    cases.push_back({"vfw-sound", false, m});
  }
  {
    kovrin::test::SStoredSampleMedia m;
    // "twos" is QuickTime's signed big-endian PCM, so the tone is built with the high byte first.
    m.sound.push_back({tone(true, false), 0, 0xE0});
    m.soundDescriptions.push_back(kovrin::test::QuickTimeSoundDescription("twos", 1, 16, 22050));
    m.soundDuration = 0.5;
    cases.push_back({"quicktime-sound", false, m});
  }
  {
    kovrin::test::SStoredSampleMedia m;
    // The same little-endian tone as in the first case, but behind a sample header that gives its
    // start and end times, 0 and 0.5.
    m.sound.push_back({tone(false, true), 0, 0xFA});
    m.soundTypes.push_back({false, 1, kFormatWaveFormatEx, kovrin::test::WaveFormat()});
    m.soundDuration = 0.5;
    cases.push_back({"directshow-sound", false, m});
  }
  {
    kovrin::test::SStoredSampleMedia m;
    for (int f = 0; f < 3; ++f) m.video.push_back({frame(f), f / 25.0, 0x1D});
    m.videoFormat = kovrin::test::BitmapHeader(kWidth, kHeight, 24, 0);
    // Three pictures at 25 a second: they start at 0, 0.04 and 0.08 and end at 0.12.
    m.videoDuration = 0.12;
    m.frameRate = 25;
    cases.push_back({"vfw-video", true, m});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> stored = c.media.Archive();
    std::unique_ptr<CMediaObj> media;
    kovrin::test::LoadWith(std::vector<BYTE>(stored.begin(), stored.end()), [&](CArchive& ar) {
      media.reset(static_cast<CMediaObj*>(ar.ReadObject(RUNTIME_CLASS(CMediaObj))));
    });
    ASSERT_NE(media, nullptr);
    ScopedServices<> services;
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj* root = doc.GetDocObj();
    root->SetSwfVersion(6);
    root->SetCompressSwf(0);
    root->SetStageSize(kWidth, kHeight);
    root->SetFrameRate(12);
    root->SetSoundtrackCompression(0);
    root->SetSoundtrackSampleRateKind(3);
    root->SetSoundtrackChannelKind(1);
    auto* core = new CMediaCharacter(root);
    CSmartHandle<CMediaCore> handle(core);
    core->EditMedia() = *media;
    core->TakeSettingsFromSource();
    auto* item = new CMediaContentObj();
    item->SetCore(handle);
    item->SetName(CString::FromUtf8(c.name));
    CDorvoObj* kept = root->AddImportToLibrary(item);
    ASSERT_NE(kept, nullptr);
    CDorvoObj* target = root->GetImportTimeline();
    ASSERT_NE(target, nullptr);
    // The cast gives both branches a common type, as the conditional operator does not find one by
    // itself for pointers to two different classes.
    CDorvoObj* placed = c.video ? static_cast<CDorvoObj*>(new CVideoObj(target)) : new CAudioObj(target);
    if (auto* v = dynamic_cast<CVideoObj*>(placed)) v->SetLibraryName(kept->GetName());
    if (auto* a = dynamic_cast<CAudioObj*>(placed)) a->SetLibraryName(kept->GetName());
    placed->SetName(kept->GetName());
    placed->SetParent(target);
    target->AddChildHead(placed);
    if (c.video) {
      SSwfExportArgs args;
      args.document = root;
      args.object = target;
      args.stageBorders = true;
      CSwf writer(args);
      ASSERT_TRUE(writer.GetResult()) << writer.GetCompileMessage().ToUtf8();
      kovrin::test::TRenderedMovie onStage(writer.GetOutput(), kWidth, kHeight);
      ASSERT_TRUE(onStage.Loaded());
      std::vector<uint32_t> shown;
      // The top byte is set so that the PNG comes out opaque. It is written before the colour
      // checks and so is there to look at when they fail.
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) shown.push_back(0xFF000000u | onStage.Pixel(x, y));
      kovrin::test::WriteArtifact(".png", EncodeFramePng(shown.data(), kWidth, kHeight, kWidth),
                                  std::string("StoredMediaMovie_") + c.name);
      // The first picture, red.
      const uint32_t middle = onStage.Pixel(kWidth / 2, kHeight / 2);
      // The source picture has 220 for red and 20 for green, so both limits leave 40 of room for
      // changes in coding and drawing.
      EXPECT_GT(int((middle >> 16) & 0xFF), 180) << std::hex << middle;
      EXPECT_LT(int((middle >> 8) & 0xFF), 60) << std::hex << middle;
      continue;
    }
    const std::vector<BYTE> swf = kovrin::test::Compile(*root);
    kovrin::test::WriteArtifact(".swf", swf, std::string("StoredMediaMovie_") + c.name);
    const kovrin::test::SHeardSound capture = kovrin::test::PlayAndCapture(swf, 8);
    ASSERT_GT(capture.rate, 0);
    const size_t frames = capture.samples.size() / 2;
    ASSERT_GT(frames, size_t(capture.rate) / 4);
    int crossings = 0;
    double energy = 0;
    for (size_t i = 1; i < frames; ++i) {
      const int a = capture.samples[(i - 1) * 2], b = capture.samples[i * 2];
      crossings += (a < 0) != (b < 0);
      energy += double(b) * b;
    }
    const double seconds = double(frames) / capture.rate;
    // A sine with a peak of 8000 has a mean level of about 8000 / 1.414 = 5657. The limit of 2000
    // leaves room for silence captured around the tone.
    EXPECT_GT(std::sqrt(energy / double(frames)), 2000.0) << "the tone, not silence";
    EXPECT_NEAR(crossings / seconds, 2 * 22050 / (2 * M_PI * 9), 80.0);
  }
}

}  // namespace
}  // namespace stored_media_movie_test

namespace stored_media_movie_test {
namespace {

// Pictures older movies kept as their frameworks gave them (uncompressed
// Video for Windows rows, QuickTime JPEG, DirectShow motion JPEG behind its
// sample header) export as SWF video the player decodes: coded again as
// H.263, one picture per movie frame, each frame's own colour, the sound of
// the same media beside them.
TEST(StoredMediaMovie, FrameworkVideoSamplesExportAsSwfVideoWithTheirSound) {
  // 6615 / 22050 = 0.3 s, as long as the three pictures at 10 a second, so sound and pictures end
  // together.
  constexpr int kRate = 22050, kSoundFrames = 6615;  // 0.3 s
  // Frame f: red, green, blue.
  auto picture = [&](int f) {
    std::vector<DWORD> p(size_t(kWidth) * kHeight);
    // Packs opaque red, green and blue with blue in the low byte: frame 0 is 0xFFDC1414, as 220 is
    // 0xDC and 20 is 0x14.
    for (DWORD& c : p) c = 0xFF000000u | DWORD(f == 0 ? 220 : 20) << 16 | DWORD(f == 1 ? 220 : 20) << 8 | (f == 2 ? 220 : 20);
    return p;
  };
  auto dib = [&](int f) {
    std::vector<uint8_t> rows;
    // Drops the top byte and writes blue, green, red, the order of 24-bit bitmap rows.
    for (DWORD c : picture(f)) rows.insert(rows.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    return rows;
  };
  auto jpeg = [&](int f) {
    std::vector<BYTE> out;
    const std::vector<DWORD> p = picture(f);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to return
    // one.
    EXPECT_TRUE(EncodeJpegPixels(p.data(), kWidth, kHeight, 95, out));
    return std::vector<uint8_t>(out.begin(), out.end());
  };
  auto tone = [&](bool bigEndian) {
    std::vector<uint8_t> b;
    for (int i = 0; i < kSoundFrames; ++i) {
      const uint16_t v = uint16_t(int16_t(std::lround(std::sin(i / 9.0) * 8000)));
      if (bigEndian) b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
      else b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
    }
    return b;
  };
  enum class Kind { kVfw, kQuickTime, kDirectShow };
  // Builds the same three pictures and the same tone in the form each framework stored them. What
  // differs is the coding of the bytes, the kind number on each sample and which format records go
  // with them.
  auto make = [&](Kind kind) {
    kovrin::test::SStoredSampleMedia m;
    m.videoDuration = m.soundDuration = 0.3;
    m.frameRate = 10;
    for (int f = 0; f < 3; ++f) {
      kovrin::test::SStoredSampleMedia::Sample s;
      s.time = f / 10.0;
      // The comma joins both assignments into one statement, so the `if` governs the kind as well
      // as the bytes. The lines of this shape below depend on it too.
      if (kind == Kind::kVfw) s.bytes = dib(f), s.kind = 0x1D;
      if (kind == Kind::kQuickTime) {
        s.bytes = jpeg(f), s.kind = 0x1E;
        // Pushed inside the loop, so there is one description for each of the three pictures,
        // whereas the sound has one for its single sample.
        m.videoDescriptions.push_back(kovrin::test::QuickTimeVideoDescription("jpeg", kWidth, kHeight, 24));
      }
      if (kind == Kind::kDirectShow)
        s.bytes = kovrin::test::WithSampleHeader(jpeg(f), 0, true, s.time, s.time + 0.1), s.kind = 0x1F;
      m.video.push_back(s);
    }
    kovrin::test::SStoredSampleMedia::Sample s;
    if (kind == Kind::kVfw) s.bytes = tone(false), s.kind = 0xD0;
    if (kind == Kind::kQuickTime) {
      s.bytes = tone(true), s.kind = 0xE0;
      m.soundDescriptions.push_back(kovrin::test::QuickTimeSoundDescription("twos", 1, 16, kRate));
    }
    if (kind == Kind::kDirectShow) s.bytes = kovrin::test::WithSampleHeader(tone(false), 0, true, 0, 0.3), s.kind = 0xFA;
    m.sound.push_back(s);
    if (kind == Kind::kVfw) {
      m.videoFormat = kovrin::test::BitmapHeader(kWidth, kHeight, 24, 0);
      m.soundFormat = kovrin::test::WaveFormat();
    }
    if (kind == Kind::kDirectShow) {
      std::vector<uint8_t> info = kovrin::test::VideoInfo();
      const std::vector<uint8_t> header = kovrin::test::BitmapHeader(kWidth, kHeight, 24, 0x47504A4D);  // "MJPG"
      // In a VIDEOINFOHEADER the bitmap header starts at byte 48, after two rectangles of 16
      // bytes, two 4-byte rates and an 8-byte frame time. The copy overwrites bytes in place, so
      // `info` must already be long enough to hold the header there.
      std::copy(header.begin(), header.end(), info.begin() + 48);
      m.videoTypes.push_back({true, 0x47504A4D, kFormatVideoInfo, info});
      m.soundTypes.push_back({false, 1, kFormatWaveFormatEx, kovrin::test::WaveFormat()});
    }
    return m;
  };
  const struct {
    const char* name;
    Kind kind;
  } cases[] = {{"vfw", Kind::kVfw}, {"quicktime", Kind::kQuickTime}, {"directshow", Kind::kDirectShow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const kovrin::test::SStoredSampleMedia fixture = make(c.kind);
    const std::vector<uint8_t> stored = fixture.Archive();
    std::unique_ptr<CMediaObj> media;
    kovrin::test::LoadWith(std::vector<BYTE>(stored.begin(), stored.end()), [&](CArchive& ar) {
      media.reset(static_cast<CMediaObj*>(ar.ReadObject(RUNTIME_CLASS(CMediaObj))));
    });
    ASSERT_NE(media, nullptr);
    ScopedServices<> services;
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj* root = doc.GetDocObj();
    root->SetSwfVersion(6);
    root->SetCompressSwf(0);
    root->SetStageSize(kWidth, kHeight);
    // The same rate as the stored pictures, so the three pictures fill three movie frames, which
    // the packet count below expects.
    root->SetFrameRate(10);
    root->SetSoundtrackCompression(0);
    root->SetSoundtrackSampleRateKind(3);
    root->SetSoundtrackChannelKind(1);
    auto* core = new CMediaCharacter(root);
    CSmartHandle<CMediaCore> handle(core);
    core->EditMedia() = *media;
    core->TakeSettingsFromSource();
    // Asks for H.263 whatever the stored coding was. It comes after TakeSettingsFromSource so that
    // the source's settings do not replace it.
    core->SetVideoCodec(CMediaCharacter::kCodecH263);
    auto* item = new CMediaContentObj();
    item->SetCore(handle);
    item->SetName(CString::FromUtf8(c.name));
    CDorvoObj* kept = root->AddImportToLibrary(item);
    ASSERT_NE(kept, nullptr);
    CDorvoObj* target = root->GetImportTimeline();
    ASSERT_NE(target, nullptr);
    auto* video = new CVideoObj(target);
    video->SetLibraryName(kept->GetName());
    video->SetName(kept->GetName());
    video->SetParent(target);
    target->AddChildHead(video);

    const std::vector<BYTE> swf = kovrin::test::Compile(*root);
    kovrin::test::WriteArtifact(".swf", swf, std::string("StoredMediaMovie_video_") + c.name);
    // The codec starts at -1, so a movie without a video stream cannot pass the codec check by
    // chance.
    int streams = 0, soundHeads = 0, codec = -1;
    std::vector<std::vector<BYTE>> packets;
    auto look = [&](const kovrin::test::SSwfTagNode& t) {
      // In DefineVideoStream the codec number is the tenth byte, after the id, frame count, width
      // and height of two bytes each and one byte of flags. A shorter body gives -1.
      if (t.code == SwfTag::kDefineVideoStream) ++streams, codec = t.body.size() > 9 ? t.body[9] : -1;
      soundHeads += t.code == SwfTag::kSoundStreamHead || t.code == SwfTag::kSoundStreamHead2;
      if (t.code == SwfTag::kVideoFrame) packets.emplace_back(t.body.begin() + 4, t.body.end());
    };
    for (const auto& t : kovrin::test::ParseSwfMovieTags(swf)) {
      look(t);
      for (const auto& child : t.children) look(child);
    }
    EXPECT_EQ(streams, 1);
    EXPECT_EQ(codec, CMediaObj::kCodecH263) << "coded again for the player, not the framework's bytes";
    // Stops the case here when the count is wrong, before the packets are decoded and the movie is
    // played.
    ASSERT_EQ(packets.size(), size_t(3));
    // FFmpeg's own decoder reads what we wrote as Sorenson H.263.
    const auto decoded = kovrin::test::DecodeScreenVideoWithFfmpeg(packets, kWidth, kHeight, CMediaObj::kCodecH263);
    EXPECT_EQ(decoded.size(), packets.size());
    kovrin::test::TRenderedMovie played(swf, kWidth, kHeight);
    ASSERT_TRUE(played.Loaded());
    for (int f = 0; f < 3; ++f) {
      SCOPED_TRACE(f);
      const uint32_t middle = played.Pixel(kWidth / 2, kHeight / 2);
      // In the order red, green, blue, the same as the frames, so in frame f the channel with
      // index f is the bright one: frame 1 needs channel[1] above 170 and the other two below 70.
      // The source values 220 and 20 leave 50 of room for the loss in coding.
      const int channel[3] = {int((middle >> 16) & 0xFF), int((middle >> 8) & 0xFF), int(middle & 0xFF)};
      for (int k = 0; k < 3; ++k) {
        if (k == f) EXPECT_GT(channel[k], 170) << std::hex << middle;
        else EXPECT_LT(channel[k], 70) << std::hex << middle;
      }
      // Steps after the checks, because the loaded movie already shows frame 0.
      played.Step();
    }
    // The sound plays beside the pictures.
    EXPECT_EQ(soundHeads, 1);
    const kovrin::test::SHeardSound capture = kovrin::test::PlayAndCapture(swf, 3);
    ASSERT_GT(capture.rate, 0);
    const size_t frames = capture.samples.size() / 2;
    // More than a tenth of a second is asked for, as the whole tone lasts just 0.3 s.
    ASSERT_GT(frames, size_t(capture.rate) / 10);
    double energy = 0;
    // Squares are summed as doubles over the first channel of each pair. The level alone is
    // checked here, not the pitch.
    for (size_t i = 0; i < frames; ++i) energy += double(capture.samples[i * 2]) * capture.samples[i * 2];
    EXPECT_GT(std::sqrt(energy / double(frames)), 2000.0) << "the tone, not silence";
  }
}

}  // namespace
}  // namespace stored_media_movie_test
