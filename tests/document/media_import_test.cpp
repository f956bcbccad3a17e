// Sound files into a movie: WAV of every sample size, channel count and
// rate, MP3 of constant and variable bit rate with ID3 tags. Each becomes a
// library sound and a sound object playing it, keeps its samples, exports
// and comes back after saving; damaged files are refused with a message and
// place nothing.
#include <gtest/gtest.h>

#include <lame/lame.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../swf/swf_test_util.h"
#include "document/doc_obj.h"
#include "document/movie_export.h"
#include "platform/media_decoding.h"
#include "model/effect_obj.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "document/dorvo_doc.h"
#include "media/audio_obj.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "model/scene_obj.h"
#include "platform/resources.h"
#include "player/player.h"
#include "player/sound.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/mp3_catalog.h"
#include "support/swf_tags.h"
#include "support/video_files.h"
#include "swf/format/swf_codes.h"
#include "movie_compile.h"
#include "movie_render.h"

namespace media_import_test {

namespace {

using kovrin::test::TempDir;

// Builds interleaved samples: one frame holds one value per channel, so 11025 stereo frames give
// 22050 shorts. The first channel carries 440 Hz and the second 660 Hz, so swapped or mixed
// channels change the samples and show up in the comparisons.
std::vector<short> Tone(int frames, int channels, int rate) {
  std::vector<short> s(size_t(frames) * size_t(channels));
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double f = c == 0 ? 440.0 : 660.0;
      // The peak of 12000 stays well inside the range of a short, so the rounded value never
      // wraps.
      s[size_t(i * channels + c)] = short(std::lround(std::sin(2 * M_PI * f * i / rate) * 12000));
    }
  }
  return s;
}

// Appends the low n bytes of v, least significant first, as RIFF fields require: Put(b, 16, 4)
// adds 16, 0, 0, 0. n must not exceed 4, since a shift by 32 is undefined for a 32-bit unsigned.
void Put(std::vector<BYTE>& b, unsigned v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(BYTE(v >> (8 * i)));
}

// A RIFF WAVE file of PCM samples; 8-bit samples are unsigned.
std::vector<BYTE> Wav(const std::vector<short>& s, int rate, int channels, int bits, long long lieAboutSize = -1) {
  std::vector<BYTE> data;
  for (short v : s) {
    // Moves the signed range up to 0..65535 and keeps the high byte: -32768 becomes 0, silence
    // becomes 128 and 32767 becomes 255.
    if (bits == 8) data.push_back(BYTE((v + 0x8000) >> 8));
    else Put(data, WORD(v), 2);
  }
  std::vector<BYTE> b;
  // A non-negative lieAboutSize changes just the two size fields. The samples appended at the end
  // stay whole, so header and content disagree.
  const unsigned dataSize = lieAboutSize >= 0 ? unsigned(lieAboutSize) : unsigned(data.size());
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts what follows its own field: 4 bytes of WAVE, 24 of the fmt chunk and 8 of
  // the data chunk's header make 36, and then come the samples.
  Put(b, 36 + dataSize, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(b, 16, 4);
  // Format tag 1 is plain PCM, which goes with the 16-byte fmt chunk announced just before.
  Put(b, 1, 2);
  Put(b, unsigned(channels), 2);
  Put(b, unsigned(rate), 4);
  // Bytes per second, then bytes per frame. For 44100 Hz, stereo and 16 bits these are 176400 and
  // 4.
  Put(b, unsigned(rate * channels * bits / 8), 4);
  Put(b, unsigned(channels * bits / 8), 2);
  Put(b, unsigned(bits), 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put(b, dataSize, 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// MP3 frames by LAME, with an ID3v2 tag in front and an ID3v1 tag behind.
std::vector<BYTE> Mp3(const std::vector<short>& s, int rate, int channels, bool vbr) {
  // Settings come first, then lame_init_params, then encoding: LAME fixes its configuration in
  // that call, so a rate or mode set later would not shape the stream.
  lame_t lame = lame_init();
  lame_set_in_samplerate(lame, rate);
  lame_set_out_samplerate(lame, rate);
  lame_set_num_channels(lame, channels);
  lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
  if (vbr) {
    lame_set_VBR(lame, vbr_default);
    lame_set_VBR_quality(lame, 4);
  } else {
    lame_set_brate(lame, 64);
  }
  // With this on, LAME puts a placeholder frame at the front of the stream, which is filled in
  // further down once the whole length is known. The constant bit rate file begins directly with
  // sound.
  lame_set_bWriteVbrTag(lame, vbr ? 1 : 0);
  lame_init_params(lame);
  const int frames = int(s.size()) / channels;
  // LAME's stated worst case is 1.25 bytes per sample plus 7200, so this size holds the output of
  // both the encode and the flush call.
  std::vector<unsigned char> out(size_t(frames) * 2 + 16384);
  std::vector<short> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    left[size_t(i)] = s[size_t(i * channels)];
    // For mono the index channels - 1 is 0, so both buffers hold the same samples. For stereo it
    // picks the second channel.
    right[size_t(i)] = s[size_t(i * channels + channels - 1)];
  }
  int n = lame_encode_buffer(lame, left.data(), right.data(), frames, out.data(), int(out.size()));
  // The flush writes the frames LAME still holds back. It continues at out.data() + n, with the
  // room reduced by the same n, so the two parts join without a gap.
  n += lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
  out.resize(size_t(n));
  if (vbr) {
    unsigned char tag[4096];
    // The header frame's totals are final only after the flush. It then overwrites the placeholder
    // at the start of the stream, which leaves the length of the output as it was.
    const size_t t = lame_get_lametag_frame(lame, tag, sizeof tag);
    if (t > 0 && t <= out.size()) std::memcpy(out.data(), tag, t);
  }
  lame_close(lame);
  // A ten-byte ID3v2.3 header whose size field says 20 more bytes follow, so sound data starts at
  // byte 30. Tests below rely on that offset.
  std::vector<BYTE> b = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
  // One title frame of 16 bytes: a ten-byte frame header announcing 6 bytes, then the encoding
  // byte, the word tone and a closing zero. The resize adds 4 bytes of padding to reach the 30
  // bytes the tag header promises.
  b.insert(b.end(), {'T', 'I', 'T', '2', 0, 0, 0, 6, 0, 0, 0, 't', 'o', 'n', 'e', 0});
  b.resize(30, 0);
  b.insert(b.end(), out.begin(), out.end());
  // An ID3v1 tag is exactly 128 bytes at the very end of the file, so nothing may be appended
  // after it.
  std::vector<BYTE> v1(128, 0);
  std::memcpy(v1.data(), "TAGtone", 7);
  b.insert(b.end(), v1.begin(), v1.end());
  return b;
}

// The stream is a temporary, so it is flushed and closed before the path is returned and the file
// can be read at once. An empty vector still creates a file of zero length.
std::string WriteFile(const TempDir& dir, const std::string& name, const std::vector<BYTE>& bytes) {
  const std::string path = dir.File(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// Normalised correlation of two channels of samples at the best lag up to
// `maxLag` frames.
double BestCorrelation(const std::vector<short>& a, const std::vector<short>& b, int channels, int maxLag) {
  // The result lies between -1 and 1 and ignores loudness: a quieter copy of the same wave still
  // scores 1. Only b is shifted, so b may start later than a but not earlier. The value stays -1
  // when no lag has sound on both sides.
  double best = -1;
  for (int lag = 0; lag <= maxLag; ++lag) {
    double ab = 0, aa = 0, bb = 0;
    // The shift is a whole number of frames, which keeps left compared with left in interleaved
    // data. The sums cover just the part where both inputs have samples.
    for (size_t i = 0; i + size_t(lag * channels) < b.size() && i < a.size(); ++i) {
      const double x = a[i], y = b[i + size_t(lag * channels)];
      ab += x * y, aa += x * x, bb += y * y;
    }
    // Silence on either side would make the divisor zero, so such a lag is passed over.
    if (aa > 0 && bb > 0) best = std::max(best, ab / std::sqrt(aa * bb));
  }
  return best;
}

// A new movie with its own services. Members are built in the order declared, so the services
// exist before the document and are destroyed after it; keep them in that order.
struct TImportMovie {
  TImportMovie() {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->SetSwfVersion(6);
    root->SetCompressSwf(0);
  }
  // Finds the first child of the root that is a scene, or null when there is none.
  CSceneObj* Scene() {
    for (POSITION pos = root->GetChildren().GetHeadPosition(); pos;) {
      if (auto* s = dynamic_cast<CSceneObj*>(root->GetChildren().GetNext(pos))) return s;
    }
    return nullptr;
  }
  // Gives -1 without a scene, a value no real count has, so a missing scene cannot pass for an
  // empty one.
  int SceneChildren() { return Scene() ? int(Scene()->GetChildren().GetCount()) : -1; }
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
};

// A null object, an object that is not audio and a core of another class all give null, so callers
// assert on the result before using it.
CMediaCharacter* CoreOf(CDorvoObj* o) {
  auto* audio = dynamic_cast<CAudioObj*>(o);
  return audio ? dynamic_cast<CMediaCharacter*>(audio->GetMediaCore().GetPointer()) : nullptr;
}

TEST(SoundImport, WavFilesOfEverySampleSizeChannelsAndRate) {
  struct Case {
    int rate, channels, bits;
  };
  const Case cases[] = {{5512, 1, 8}, {11025, 2, 8}, {22050, 1, 16}, {44100, 2, 16}, {8000, 1, 16}, {48000, 2, 16}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz " + std::to_string(c.channels) + " ch " + std::to_string(c.bits));
    TImportMovie movie;
    // Half a second of sound. For odd rates the division drops half a frame: 11025 gives 5512
    // frames, or 0.49995 s, which is why the duration is compared with a tolerance.
    const int frames = c.rate / 2;
    const std::vector<short> tone = Tone(frames, c.channels, c.rate);
    const std::string name = "tone" + std::to_string(c.rate) + "_" + std::to_string(c.channels) + "_" +
                             std::to_string(c.bits) + ".wav";
    const std::string path = WriteFile(dir, name, Wav(tone, c.rate, c.channels, c.bits));
    // Starts at a non-zero value so that the check for 0 proves that ImportFile wrote it.
    UINT message = 1;
    CDorvoObj* placed = movie.root->ImportFile(0, CString::FromUtf8(path), false, message);
    ASSERT_NE(placed, nullptr) << message;
    EXPECT_EQ(message, 0u);
    CMediaCharacter* core = CoreOf(placed);
    ASSERT_NE(core, nullptr);
    // The library name is the file name without its four-character extension.
    const CString title = CString::FromUtf8(name.substr(0, name.size() - 4));
    CDorvoObj* item = movie.root->FindLibraryMedia(title);
    ASSERT_NE(item, nullptr) << "a library sound named after the file";
    EXPECT_EQ(item->GetMediaCoreOfItem().GetPointer(), core) << "the placed object plays the library sound";
    const CMediaObj& media = core->GetMedia();
    EXPECT_EQ(media.GetSampleRate(), c.rate);
    EXPECT_EQ(media.GetChannels(), c.channels);
    EXPECT_EQ(media.GetBytesPerSample(), c.bits / 8);
    EXPECT_EQ(media.GetSampleCount(), frames);
    EXPECT_NEAR(core->GetAudioDuration(), 0.5, 1e-3);
    std::vector<short> back(tone.size());
    // Reads at the source's own rate and channel count, so the samples can be compared exactly.
    ASSERT_EQ(media.ReadPcm(0, frames, c.rate, c.channels, back.data()), frames);
    for (size_t i = 0; i < tone.size(); ++i) {
      // Eight-bit storage keeps the high byte alone: 12000 is stored as 174 and comes back as 174
      // * 256 - 32768 = 11776. Sixteen-bit samples must return unchanged.
      const int expected = c.bits == 8 ? ((tone[i] + 0x8000) >> 8 << 8) - 0x8000 : tone[i];
      ASSERT_EQ(back[i], expected) << i;
    }
    // Settings follow the source (MP3 has no 5.5 kHz).
    EXPECT_EQ(core->IsMono(), c.channels == 1);
    EXPECT_EQ(core->IsSound8Bit(), c.bits == 8);
    // By this rule 5512, 8000 and 11025 Hz give 1, 22050 gives 2, and 44100 and 48000 give 3.
    EXPECT_EQ(core->GetSampleRateIndexSetting(), c.rate <= 11025 ? 1 : c.rate <= 22050 ? 2 : 3);
  }
}

TEST(SoundImport, Mp3FilesKeepTheirFramesAndExport) {
  kovrin::test::TLameMp3 lame;
  TempDir dir;
  for (bool vbr : {false, true}) {
    SCOPED_TRACE(vbr ? "vbr" : "cbr");
    TImportMovie movie;
    movie.root->SetFrameRate(12);
    const int rate = 22050, channels = 2, frames = rate;
    const std::vector<short> tone = Tone(frames, channels, rate);
    const std::vector<BYTE> file = Mp3(tone, rate, channels, vbr);
    const std::string path = WriteFile(dir, vbr ? "vbr.mp3" : "cbr.mp3", file);
    UINT message = 1;
    CDorvoObj* placed = movie.root->ImportFile(0, CString::FromUtf8(path), false, message);
    ASSERT_NE(placed, nullptr) << message;
    CMediaCharacter* core = CoreOf(placed);
    ASSERT_NE(core, nullptr);
    const CMediaObj& media = core->GetMedia();
    EXPECT_EQ(media.GetSoundFormat(), CMediaObj::kFormatMp3);
    EXPECT_EQ(media.GetSampleRate(), rate);
    EXPECT_EQ(media.GetChannels(), channels);
    // Whole frames of 576 samples; the tags and a VBR header frame are left out.
    SMp3Scan scan;
    ASSERT_TRUE(ScanMp3Frames(file.data(), file.size(), scan));
    // 30 is the length of the ID3v2 tag that Mp3 writes, so the first frame counted follows it
    // directly.
    if (!vbr) { EXPECT_EQ(scan.start, 30u); }
    if (vbr) { EXPECT_GT(scan.start, 30u) << "the header frame is left out"; }
    EXPECT_EQ(media.GetSampleCount() % 576, 0);
    EXPECT_GE(media.GetSampleCount(), frames);
    // The encoder adds delay and padding. For 22050 source frames the bounds admit 39 to 42 MP3
    // frames of 576 samples.
    EXPECT_LE(media.GetSampleCount(), frames + 4 * 576);
    EXPECT_EQ(media.GetAudioSampleCount(0), media.GetSampleCount());
    // The decoded sound is the source's.
    std::vector<short> decoded(size_t(media.GetSampleCount()) * 2);
    const int n = media.ReadPcm(0, media.GetSampleCount(), rate, 2, decoded.data());
    ASSERT_GT(n, frames / 2);
    // Decoded sound lags the source by the codec's delay, so lags up to 3000 frames are tried, and
    // lossy coding rules out an exact match.
    EXPECT_GT(BestCorrelation(tone, decoded, 2, 3000), 0.9);

    const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
    swftest::CheckProducedSwf(swf, std::string("SoundImport.Mp3_") + (vbr ? "vbr" : "cbr"));
    const auto tags = kovrin::test::ParseSwfMovieTags(swf);
    int blocks = 0, heads = 0;
    // Stream tags can sit in the main timeline or inside another tag that has children, so both
    // levels are counted.
    for (const auto& t : tags) {
      blocks += t.code == SwfTag::kSoundStreamBlock;
      heads += t.code == SwfTag::kSoundStreamHead2 || t.code == SwfTag::kSoundStreamHead;
      for (const auto& child : t.children) {
        blocks += child.code == SwfTag::kSoundStreamBlock;
        heads += child.code == SwfTag::kSoundStreamHead2;
      }
    }
    EXPECT_EQ(heads, 1);
    // One second of sound at 12 frames a second needs at least 12 blocks, one per frame.
    EXPECT_GE(blocks, 12);
  }
}

TEST(SoundImport, ToTheLibraryOnlyPlacesNothing) {
  TempDir dir;
  TImportMovie movie;
  const int before = movie.SceneChildren();
  const std::string path = WriteFile(dir, "beep.wav", Wav(Tone(1000, 1, 11025), 11025, 1, 16));
  UINT message = 1;
  CDorvoObj* item = movie.root->ImportFile(0, CString::FromUtf8(path), true, message);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(movie.root->IsInLibrary(item));
  EXPECT_EQ(movie.SceneChildren(), before);
  // The same file again shares the media of the first.
  CDorvoObj* again = movie.root->ImportFile(0, CString::FromUtf8(path), false, message);
  ASSERT_NE(again, nullptr);
  // Compares addresses rather than contents: both objects must refer to one media object, not to
  // equal copies.
  EXPECT_EQ(&CoreOf(again)->GetMedia(), &dynamic_cast<CMediaCharacter*>(item->GetMediaCoreOfItem().GetPointer())->GetMedia());
}

TEST(SoundImport, DamagedFilesAreRefusedAndPlaceNothing) {
  TempDir dir;
  const std::vector<BYTE> good = Wav(Tone(2000, 1, 11025), 11025, 1, 16);
  std::vector<BYTE> mp3Only(Mp3(Tone(2000, 1, 11025), 11025, 1, false));
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  // The cut points follow the layouts built above: 44 bytes are the whole WAV header without
  // samples, 20 end right after the fmt chunk's size field, and 30 are the ID3v2 tag with no MP3
  // frame behind it.
  std::vector<Case> cases = {
      {"empty.wav", {}},
      {"header_only.wav", std::vector<BYTE>(good.begin(), good.begin() + 44)},
      {"text.wav", std::vector<BYTE>(500, 'x')},
      {"noise.mp3", std::vector<BYTE>(4000, 0x5A)},
      {"tag_only.mp3", std::vector<BYTE>(mp3Only.begin(), mp3Only.begin() + 30)},
      {"cut.wav", std::vector<BYTE>(good.begin(), good.begin() + 20)},
      {"movie.flv", {'F', 'L', 'V', 1, 5, 0, 0, 0, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TImportMovie movie;
    const int before = movie.SceneChildren();
    // Starts at 0 here, the value that means success, so the check below proves that a refusal
    // sets a message.
    UINT message = 0;
    CDorvoObj* placed = movie.root->ImportFile(0, CString::FromUtf8(WriteFile(dir, c.name, c.bytes)), false, message);
    EXPECT_EQ(placed, nullptr);
    EXPECT_NE(message, 0u);
    EXPECT_FALSE(LoadString(message).IsEmpty()) << "a message the user can read";
    EXPECT_EQ(movie.SceneChildren(), before);
    EXPECT_EQ(movie.root->FindLibraryMedia(CString::FromUtf8(std::string(c.name).substr(0, std::strlen(c.name) - 4))),
              nullptr);
  }
  // A header that claims more data than the file holds keeps what is there.
  TImportMovie movie;
  std::vector<BYTE> lying = Wav(Tone(2000, 1, 11025), 11025, 1, 16, 0x7FFFFFF0);
  UINT message = 0;
  CDorvoObj* placed = movie.root->ImportFile(0, CString::FromUtf8(WriteFile(dir, "lying.wav", lying)), false, message);
  ASSERT_NE(placed, nullptr) << message;
  // The 4000 bytes really present make 2000 mono samples of 16 bits, whatever the header claims.
  EXPECT_EQ(CoreOf(placed)->GetMedia().GetSampleCount(), 2000);
}

TEST(SoundImport, ImportedSoundsSaveAndOpenAgain) {
  TempDir dir;
  // Declared outside the block so that it outlives the first movie, whose document and services
  // are gone before the file is opened again.
  std::vector<BYTE> before;
  const CString moviePath = CString::FromUtf8(dir.File("imported.qmv"));
  {
    TImportMovie movie;
    UINT message = 0;
    const std::string path = WriteFile(dir, "voice.wav", Wav(Tone(5000, 2, 22050), 22050, 2, 16));
    ASSERT_NE(movie.root->ImportFile(0, CString::FromUtf8(path), false, message), nullptr);
    before = kovrin::test::Compile(*movie.root);
    ASSERT_TRUE(movie.doc.OnSaveDocument(moviePath));
  }
  ScopedServices<> services;
  CDorvoDoc again;
  CString error;
  ASSERT_TRUE(again.OnOpenDocument(moviePath, &error)) << error.ToUtf8();
  CDorvoObj* item = again.GetDocObj()->FindLibraryMedia(CString(u"voice"));
  ASSERT_NE(item, nullptr);
  // Byte-for-byte equality also needs Compile to be repeatable: anything in its output that varies
  // from run to run would fail here.
  EXPECT_EQ(kovrin::test::Compile(*again.GetDocObj()), before);
}


TEST(SoundImport, ThePlayerPlaysTheImportedSound) {
  // A WAV file imported, exported with the movie's soundtrack, played by
  // the built-in player into a capture device: what is heard is the source
  // (the first buffer fades in, which the bound allows for).
  struct Case {
    int compression;  // the soundtrack's: 0 PCM, 1 ADPCM
    double least;
  };
  TempDir dir;
  for (const Case& c : {Case{0, 0.95}, Case{1, 0.95}}) {
    SCOPED_TRACE(c.compression);
    TImportMovie movie;
    movie.root->SetFrameRate(12);
    movie.root->SetSoundtrackCompression(c.compression);
    movie.root->SetSoundtrackSampleRateKind(3);  // 22050 Hz
    movie.root->SetSoundtrackChannelKind(1);     // mono
    const int rate = 22050;
    const std::vector<short> tone = Tone(rate, 1, rate);
    UINT message = 1;
    const std::string path = WriteFile(dir, "heard.wav", Wav(tone, rate, 1, 16));
    ASSERT_NE(movie.root->ImportFile(0, CString::FromUtf8(path), false, message), nullptr) << message;
    const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
    kovrin::test::WriteArtifact(c.compression ? "_adpcm.swf" : "_pcm.swf", swf);

    const kovrin::test::SHeardSound capture = kovrin::test::PlayAndCapture(swf, 14);
    ASSERT_GT(capture.rate, 0);
    // The left channel, brought back to the source's rate.
    std::vector<short> heard;
    // Captured frames per source frame. A capture at 44100 Hz gives 2.0, so every second frame is
    // taken.
    const double step = double(capture.rate) / rate;
    // The capture is interleaved stereo, so frame number size_t(at) has its left sample at twice
    // that index. Truncating picks the frame at or just before the wanted time.
    for (double at = 0; size_t(at) * 2 < capture.samples.size(); at += step) heard.push_back(capture.samples[size_t(at) * 2]);
    // Asks for more than half a second, so that a short scrap of sound cannot match by chance.
    ASSERT_GT(heard.size(), size_t(rate / 2));
    EXPECT_GT(BestCorrelation(tone, heard, 1, 4000), c.least);
  }
}

// An FLV file whose sound is SWF ADPCM imports with its sound: exported
// with the movie and played by the built-in player, the tone is heard.
TEST(SoundImport, AnFlvFilesAdpcmSoundIsHeard) {
  TempDir dir;
  const int rate = 22050;
  const std::string path = dir.File("tone.flv");
  ASSERT_TRUE(kovrin::test::WriteToneAudio(path, "adpcm_swf", rate, 1, 1.0));
  TImportMovie movie;
  movie.root->SetFrameRate(12);
  movie.root->SetSoundtrackCompression(0);
  movie.root->SetSoundtrackSampleRateKind(3);  // 22050 Hz
  movie.root->SetSoundtrackChannelKind(1);     // mono
  UINT message = 1;
  ASSERT_NE(movie.root->ImportFile(0, CString::FromUtf8(path), false, message), nullptr) << message;
  const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
  kovrin::test::WriteArtifact("swf", swf);
  const kovrin::test::SHeardSound capture = kovrin::test::PlayAndCapture(swf, 14);
  ASSERT_GT(capture.rate, 0);
  std::vector<short> heard;
  const double step = double(capture.rate) / rate;
  for (double at = 0; size_t(at) * 2 < capture.samples.size(); at += step) heard.push_back(capture.samples[size_t(at) * 2]);
  ASSERT_GT(heard.size(), size_t(rate / 2));
  std::vector<short> tone(static_cast<size_t>(rate));
  // The reference wave must have the frequency of the tone in the file: one period is 2 * pi * 9,
  // about 56.5 samples, or some 390 Hz at this rate. Its height of 8000 does not matter, as the
  // correlation ignores loudness.
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = short(std::sin(double(i) / 9.0) * 8000);
  EXPECT_GT(BestCorrelation(tone, heard, 1, 4000), 0.9);
}

// A movie exported as video carries its sound: the sound object's tone,
// placed from the third frame, is heard in the file's PCM track from that
// frame's time on, silence before it, as FFmpeg decodes the file.
TEST(SoundImport, AviExportCarriesTheMoviesSound) {
  TempDir dir;
  TImportMovie movie;
  // At 10 frames a second one frame lasts 0.1 s, which puts frame index 2 at 0.2 s.
  movie.root->SetFrameRate(10);
  movie.root->SetStageSize(64, 48);
  movie.root->SetSoundtrackCompression(0);
  movie.root->SetSoundtrackSampleRateKind(3);  // 22050 Hz
  movie.root->SetSoundtrackChannelKind(1);     // mono
  const int rate = 22050;
  const std::vector<short> tone = Tone(rate, 1, rate);  // one second
  UINT message = 1;
  const std::string wav = WriteFile(dir, "avi.wav", Wav(tone, rate, 1, 16));
  CDorvoObj* placed = movie.root->ImportFile(0, CString::FromUtf8(wav), false, message);
  ASSERT_NE(placed, nullptr) << message;
  // The effect list is reached through CSymbolObj, so the placed sound must be one as well.
  auto* sound = dynamic_cast<CSymbolObj*>(placed);
  ASSERT_NE(sound, nullptr);
  // The sound starts at frame 3 (index 2).
  CEffectList& effects = sound->GetEffectList();
  CEffectObj* move = ::CreateEffectForCommand(kCommandMoveEffect, &effects);
  ASSERT_NE(move, nullptr);
  move->SetStartFrame(2);
  move->SetDuration(10);
  effects.AddChildTail(move);
  const std::string avi = dir.File("sound.avi");
  CString error;
  ASSERT_TRUE(ExportMovieToAvi(*movie.root, CString::FromUtf8(avi), &error)) << error.ToUtf8();
  SDecodedAudio heard;
  std::string why;
  ASSERT_TRUE(DecodeAudioFile(avi, heard, why)) << why;
  EXPECT_EQ(heard.rate, 22050);
  // The loop that picks out the left channel steps by two, so this has to stop the test if the
  // track is not stereo.
  ASSERT_EQ(heard.channels, 2);
  kovrin::test::WriteArtifact(".avi", kovrin::test::ReadFileBytes(avi));
  // Two frames of silence (0.2 s), then the tone: the sound begins by then
  // and, once playing, is the tone at the time its frame shows.
  std::vector<short> left;
  for (size_t i = 0; i < heard.samples.size(); i += 2) left.push_back(heard.samples[i]);
  const size_t start = size_t(0.2 * rate);
  // Needs more than 4410 + 17640 samples. This keeps the slice taken below inside the data, with
  // enough left to cover the compared half second when the sound is on time.
  ASSERT_GT(left.size(), start + size_t(rate * 8 / 10));
  size_t begins = 0;
  while (begins < left.size() && left[begins] == 0) ++begins;
  // The sound may begin from 1200 samples early to 2400 late, that is 3210 to 6810 around the
  // expected 4410. Adding on the left avoids an unsigned subtraction that could wrap.
  EXPECT_GE(begins + 1200, start);
  EXPECT_LE(begins, start + 2400);
  const std::vector<short> middle(tone.begin() + rate * 3 / 10, tone.begin() + rate * 8 / 10);
  // The slice starts 1200 samples before the matching place in the file, at 4410 + 6615 - 1200 =
  // 9825. Correct timing is therefore found at lag 1200, and the search up to 2400 allows the same
  // error either way, although lags cannot be negative.
  const std::vector<short> got(left.begin() + std::ptrdiff_t(start + size_t(rate * 3 / 10) - 1200), left.end());
  EXPECT_GT(BestCorrelation(middle, got, 1, 2400), 0.95);
}

}  // namespace

}  // namespace media_import_test
