// The media readers over damaged copies of good inputs: cut at every few
// bytes and with bytes changed at random (a fixed seed), each reader must
// answer (accept or refuse) without reading outside its input; what it
// accepts is then used as export would use it.
#include <gtest/gtest.h>

#include <lame/lame.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "media/flv_tag.h"
#include "media/flv_writer.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "platform/media_decoding.h"
#include "platform/media_h263_tables.h"
#include "platform/media_screen_video.h"
#include "media/video_header.h"
#include "support/artifacts.h"
#include "support/stored_media.h"
#include "support/video_files.h"

namespace {

std::vector<std::vector<BYTE>> Damaged(const std::vector<BYTE>& good, int randomCopies) {
  std::vector<std::vector<BYTE>> out;
  for (size_t cut = 0; cut < good.size(); cut += std::max<size_t>(1, good.size() / 97)) {
    out.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(cut));
  }
  std::mt19937 random(1234);
  for (int i = 0; i < randomCopies; ++i) {
    std::vector<BYTE> copy = good;
    const int changes = 1 + int(random() % 8);
    for (int k = 0; k < changes; ++k) copy[random() % copy.size()] = BYTE(random());
    out.push_back(std::move(copy));
  }
  return out;
}

std::vector<BYTE> GoodFlv() {
  CMediaObj media;
  CScreenVideoEncoder encoder(16, 16);
  for (int i = 0; i < 4; ++i) {
    const std::vector<BYTE> p = kovrin::test::PatternPicture(40, 30, i);
    std::vector<BYTE> packet;
    encoder.Encode(p.data(), 40, 30, i == 0, packet);
    auto tag = std::make_unique<CFLVTag>(packet.size(), packet.data());
    tag->SetKind(BYTE((i == 0 ? 0x10 : 0x20) | 3));
    tag->SetTime(i / 10.0);
    media.AddVideoSample(std::move(tag));
  }
  auto sound = std::make_unique<CFLVTag>(size_t(400));
  sound->SetAudioFlags(11025, 1, 16);
  sound->SetKind(BYTE(sound->GetKind() | 0x30));
  media.AddSoundSample(std::move(sound));
  media.SetDurations(0.301, 200 / 11025.0, 10);
  return BuildFlvFile(media);
}

std::vector<BYTE> GoodMp3() {
  lame_t lame = lame_init();
  lame_set_in_samplerate(lame, 22050);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, 32);
  lame_init_params(lame);
  std::vector<short> pcm(4410);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(8000 * std::sin(double(i) / 6));
  std::vector<unsigned char> out(16384);
  int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), int(pcm.size()), out.data(), int(out.size()));
  n += lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
  lame_close(lame);
  std::vector<BYTE> file = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0};
  file.insert(file.end(), out.begin(), out.begin() + n);
  return file;
}

TEST(MediaHostile, FlvReaderAndScreenVideoOnDamagedFiles) {
  const std::vector<BYTE> good = GoodFlv();
  int accepted = 0;
  for (const auto& bytes : Damaged(good, 400)) {
    for (bool withVideo : {true, false}) {
      CMediaObj media;
      const UINT r = OpenFlvBytes(media, bytes.data(), bytes.size(), withVideo);
      if (r != 0 && r != kMediaFlvEmbedOnly) {
        EXPECT_FALSE(media.HasVideo());
        continue;
      }
      ++accepted;
      (void)media.GetSampleCount();
      short pcm[256];
      media.ReadPcm(0, 128, 11025, 2, pcm);
      std::vector<BYTE> picture;
      int w = 0, h = 0;
      media.DecodeVideoFrame(0.25, picture, w, h);
      const std::vector<BYTE> again = BuildFlvFile(media);
      CMediaObj back;
      OpenFlvBytes(back, again.data(), again.size(), withVideo);
    }
  }
  EXPECT_GT(accepted, 0);
}

TEST(MediaHostile, FlvVideoThatLiesAboutItsSizeIsRefused) {
  // One video tag of Sorenson H.263 whose header claims 65535 x 65535
  // pixels, or 4096 wide (screen video's fields cannot say more than 4095).
  auto flv = [](BYTE kind, const std::vector<BYTE>& packet) {
    std::vector<BYTE> f = {'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0};
    const size_t n = packet.size() + 1;
    const BYTE head[11] = {9, 0, BYTE(n >> 8), BYTE(n), 0, 0, 0, 0, 0, 0, 0};
    f.insert(f.end(), head, head + 11);
    f.push_back(kind);
    f.insert(f.end(), packet.begin(), packet.end());
    const BYTE tail[4] = {0, 0, BYTE((n + 11) >> 8), BYTE(n + 11)};
    f.insert(f.end(), tail, tail + 4);
    return f;
  };
  auto header = [](int width, int height) {
    h263::CBitWriter w;
    w.Put(17, 1), w.Put(5, 1), w.Put(8, 0), w.Put(3, 1), w.Put(16, unsigned(width)), w.Put(16, unsigned(height));
    w.Put(2, 0), w.Put(1, 0), w.Put(5, 8), w.Put(1, 0), w.Put(16, 0), w.Flush();
    return w.Bytes();
  };
  for (const auto& bytes : {flv(0x12, header(65535, 65535)), flv(0x12, header(4096, 16))}) {
    CMediaObj media;
    EXPECT_EQ(OpenFlvBytes(media, bytes.data(), bytes.size(), true), kMediaNotSupported);
    EXPECT_FALSE(media.HasVideo());
  }
}

TEST(MediaHostile, Mp3FrameWalkOnDamagedFiles) {
  const std::vector<BYTE> good = GoodMp3();
  for (const auto& bytes : Damaged(good, 400)) {
    CMediaObj media;
    if (OpenMp3Bytes(media, bytes.data(), bytes.size()) != 0) {
      EXPECT_FALSE(media.HasAudio());
      continue;
    }
    EXPECT_GT(media.GetSampleCount(), 0);
    size_t position = 0;
    std::vector<BYTE> frames;
    while (media.ReadMp3Frames(position, 8, frames) > 0) {
    }
    EXPECT_LE(frames.size(), bytes.size());
  }
}

TEST(MediaHostile, VideoPacketsOnDamagedData) {
  CScreenVideoEncoder encoder(16, 16);
  const std::vector<BYTE> p = kovrin::test::PatternPicture(50, 20, 1);
  std::vector<BYTE> key;
  ASSERT_TRUE(encoder.Encode(p.data(), 50, 20, true, key));
  // A Sorenson picture header of a 320x240 picture.
  const std::vector<BYTE> h263 = {0x00, 0x00, 0x80, 0x02, 0x80, 0x00, 0x00, 0x00};
  int w = 0, h = 0;
  ASSERT_TRUE(ReadVideoPictureSize(2, h263.data(), h263.size(), w, h));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  for (const auto& bytes : Damaged(h263, 300)) {
    if (ReadVideoPictureSize(2, bytes.data(), bytes.size(), w, h)) {
      EXPECT_GT(w, 0);
      EXPECT_GT(h, 0);
    }
  }
  for (const auto& bytes : Damaged(key, 300)) {
    CScreenVideoDecoder decoder;
    if (decoder.Decode(bytes.data(), bytes.size())) {
      EXPECT_EQ(decoder.GetPicture().size(), size_t(decoder.GetWidth()) * size_t(decoder.GetHeight()) * 4);
    }
  }
}

TEST(MediaHostile, QuickTimeCodecHeadersOfDamagedDescriptions) {
  // A video description with an 'esds' atom (lengths in four bytes) and a
  // sound description whose 'wave' atom holds one: the decoder information
  // is found in both; damaged copies give a header or none, never one
  // read from outside the description.
  const std::vector<BYTE> info = {0x00, 0x00, 0x01, 0xB0, 0x01, 0x00, 0x00, 0x01, 0xB5, 0x89};
  std::vector<BYTE> config = {0x20, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x05, 0x80, 0x80, 0x80, BYTE(info.size())};
  config.insert(config.end(), info.begin(), info.end());
  // Stream 1, depending on stream 7, with a URL and a clock reference.
  std::vector<BYTE> stream = {0, 1, 0xE0, 0, 7, 3, 'u', 'r', 'l', 0, 9, 0x04, 0x80, 0x80, 0x80, BYTE(config.size())};
  stream.insert(stream.end(), config.begin(), config.end());
  std::vector<BYTE> esds = {0, 0, 0, BYTE(8 + 4 + 5 + stream.size()), 'e', 's', 'd', 's', 0, 0, 0, 0,
                            0x03, 0x80, 0x80, 0x80, BYTE(stream.size())};
  esds.insert(esds.end(), stream.begin(), stream.end());
  std::vector<BYTE> video(86, 0);
  video.insert(video.end(), esds.begin(), esds.end());
  video[3] = BYTE(video.size());
  std::vector<BYTE> wave = {0, 0, 0, BYTE(8 + esds.size()), 'w', 'a', 'v', 'e'};
  wave.insert(wave.end(), esds.begin(), esds.end());
  std::vector<BYTE> sound(36, 0);
  sound.insert(sound.end(), wave.begin(), wave.end());
  sound[3] = BYTE(sound.size());
  ASSERT_EQ(QuickTimeVideoCodecHeader(video), info);
  ASSERT_EQ(QuickTimeSoundCodecHeader(sound), info);
  for (const auto* good : {&video, &sound}) {
    for (const auto& bytes : Damaged(*good, 500)) {
      EXPECT_LE(QuickTimeVideoCodecHeader(bytes).size(), bytes.size());
      EXPECT_LE(QuickTimeSoundCodecHeader(bytes).size(), bytes.size());
    }
  }
}

// A media file may be a list that names other files for the media library
// to read (an HLS playlist, a concat list). Whatever its name, the import
// refuses it and reads nothing of the files it names: else a file from
// anyone copies the user's files into the movie the user then publishes.
TEST(MediaHostile, AFileThatNamesOtherFilesIsRefusedAndTheyAreNotRead) {
  kovrin::test::TempDir dir;
  const std::vector<BYTE> sound = GoodMp3();
  kovrin::test::WriteFileText(dir.File("segment.mp3"), std::string(sound.begin(), sound.end()));
  // The segment is a good sound on its own: what the lists would bring in.
  CMediaObj direct;
  ASSERT_EQ(OpenMediaFile(direct, dir.File("segment.mp3"), true), 0u);
  ASSERT_TRUE(direct.HasAudio());
  const std::string hls = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.2,\n" +
                          dir.File("segment.mp3") + "\n#EXT-X-ENDLIST\n";
  const std::string hlsRelative = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.2,\nsegment.mp3\n#EXT-X-ENDLIST\n";
  const std::string concat = "ffconcat version 1.0\nfile 'segment.mp3'\n";
  struct Case {
    const char* name;
    const std::string* text;
  };
  const Case cases[] = {{"list.wav", &hls}, {"list.mp3", &hls},        {"list.avi", &hls},
                        {"list.flv", &hls}, {"list.mov", &hls},        {"near.wav", &hlsRelative},
                        {"list.mp4", &hls}, {"list.m3u8", &hls},       {"near.m3u", &hlsRelative},
                        {"joined.wav", &concat},    {"joined.avi", &concat}, {"joined.mp3", &concat}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kovrin::test::WriteFileText(dir.File(c.name), *c.text);
    for (bool withVideo : {true, false}) {
      CMediaObj media;
      EXPECT_EQ(OpenMediaFile(media, dir.File(c.name), withVideo), kMediaNotSupported);
      EXPECT_FALSE(media.HasAudio());
      EXPECT_FALSE(media.HasVideo());
    }
  }
}

// Every reading of a media file (the import, the previews) refuses such a
// list and reads none of the files it names: here an HLS playlist, named as
// a movie or a sound, whose segment is a good video.
TEST(MediaHostile, APlaylistIsNoMediaFileForAnyReader) {
  kovrin::test::TempDir dir;
  ASSERT_TRUE(kovrin::test::WritePatternVideo(dir.File("segment.ts"), "mpeg2video", 32, 32, 5, 10));
  SVideoInfo info;
  std::string error;
  ASSERT_TRUE(ProbeVideoFile(dir.File("segment.ts"), info, error)) << error;
  const std::string list = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.5,\n" + dir.File("segment.ts") +
                           "\n#EXT-X-ENDLIST\n";
  for (const char* name : {"list.avi", "list.wav", "list.m3u8"}) {
    SCOPED_TRACE(name);
    kovrin::test::WriteFileText(dir.File(name), list);
    error.clear();
    EXPECT_FALSE(ProbeVideoFile(dir.File(name), info, error));
    EXPECT_FALSE(error.empty());
    int pictures = 0;
    EXPECT_FALSE(DecodeVideoFile(dir.File(name), [&](double, int, int, const BYTE*) { return ++pictures, true; }, info,
                                 error));
    EXPECT_EQ(pictures, 0);
    SDecodedAudio sound;
    EXPECT_FALSE(DecodeAudioFile(dir.File(name), sound, error));
    EXPECT_TRUE(sound.samples.empty());
  }
}

// MP3 frames from LAME: `seconds` of a tone at `rate`, of one or two
// channels.
std::vector<BYTE> LameFrames(int rate, int channels, double seconds) {
  lame_t lame = lame_init();
  lame_set_in_samplerate(lame, rate);
  lame_set_out_samplerate(lame, rate);
  lame_set_num_channels(lame, channels);
  lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(lame, 32);
  lame_init_params(lame);
  std::vector<short> pcm(size_t(rate * seconds));
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(8000 * std::sin(double(i) / 6));
  std::vector<unsigned char> out(pcm.size() * 2 + 16384);
  int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), int(pcm.size()), out.data(), int(out.size()));
  n += lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
  lame_close(lame);
  return std::vector<BYTE>(out.begin(), out.begin() + n);
}

}  // namespace

// A damaged ID3 header (a size byte with its top bit set, which no tag can
// have) before frames whose channel count or rate changes part way: FFmpeg
// skips the header as junk, our own frame walk cannot place the frames, so
// the file goes to FFmpeg's decoder, whose frames then change their layout
// under the converter made for the first ones. Import and the sound's
// decoding take the whole sound, at the first frames' channels and rate.
TEST(MediaHostile, AnMp3WhoseChannelsOrRateChangePartWayDecodesWhole) {
  struct Case {
    const char* name;
    int firstRate, firstChannels, secondRate, secondChannels;
  };
  const Case cases[] = {
      {"stereo then mono", 22050, 2, 22050, 1},
      {"mono then stereo", 22050, 1, 22050, 2},
      {"stereo 22 kHz then mono 11 kHz", 22050, 2, 11025, 1},
  };
  for (const Case& c : cases)
    for (const bool damagedHeader : {true, false}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(damagedHeader ? "after a damaged ID3 header" : "frames alone");
      kovrin::test::TempDir dir;
      std::vector<BYTE> file;
      if (damagedHeader) file = {'I', 'D', '3', 3, 0, 0, 0xFF, 0x00, 0x07, 0x76};
      const std::vector<BYTE> first = LameFrames(c.firstRate, c.firstChannels, 0.5);
      const std::vector<BYTE> second = LameFrames(c.secondRate, c.secondChannels, 2.0);
      file.insert(file.end(), first.begin(), first.end());
      file.insert(file.end(), second.begin(), second.end());
      const std::string path = dir.File("changes.mp3");
      kovrin::test::WriteFileText(path, std::string(file.begin(), file.end()));
      kovrin::test::WriteArtifact(".mp3", file, std::string("MediaHostile.Mp3Changes.") + c.name);

      SDecodedAudio sound;
      std::string error;
      ASSERT_TRUE(DecodeAudioFile(path, sound, error)) << error;
      EXPECT_EQ(sound.rate, c.firstRate);
      EXPECT_EQ(sound.channels, c.firstChannels);
      // Two and a half seconds of sound at the first rate (each part's
      // encoder delay and padding aside, up to a tenth of a second each): the
      // second part read at the first one's rate would be half as long.
      const double seconds = double(sound.samples.size() / size_t(sound.channels)) / sound.rate;
      EXPECT_NEAR(seconds, 2.6, 0.3);

      CMediaObj media;
      ASSERT_EQ(OpenMediaFile(media, path, false), 0u);
      ASSERT_TRUE(media.HasAudio());
      EXPECT_NEAR(media.GetAudioDuration(), seconds, 0.01);
      // What the window plays and the export reads is that whole sound.
      EXPECT_NEAR(double(media.GetDecodedPcm().size() / size_t(std::max(1, media.GetChannels()))) / media.GetSampleRate(),
                  seconds, 0.05);
    }
}
