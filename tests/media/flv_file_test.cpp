// FLV files: what we write FFmpeg reads with its tags and timing and our
// reader reads back sample for sample; the reader's edge cases (a body
// offset past the end, codecs it can only embed, one picture, wrapped
// timestamps, a cut file) and the metadata size scan.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/flv_tag.h"
#include "media/flv_writer.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "model/mp3_formats.h"
#include "platform/media_screen_video.h"
#include "support/mp3_catalog.h"
#include "support/artifacts.h"
#include "platform/media_decoding.h"
#include "support/video_files.h"

namespace {

// Ten pictures of screen video at 10 per second and a second of PCM sound
// in ten samples.
void FillMedia(CMediaObj& media) {
  CScreenVideoEncoder encoder(32, 32);
  for (int i = 0; i < 10; ++i) {
    const std::vector<BYTE> picture = kovrin::test::PatternPicture(96, 64, i);
    std::vector<BYTE> packet;
    ASSERT_TRUE(encoder.Encode(picture.data(), 96, 64, i % 5 == 0, packet));
    auto tag = std::make_unique<CFLVTag>(packet.size(), packet.data());
    tag->SetKind(BYTE((i % 5 == 0 ? 0x10 : 0x20) | 3));
    tag->SetTime(i / 10.0);
    media.AddVideoSample(std::move(tag));
  }
  for (int i = 0; i < 10; ++i) {
    auto tag = std::make_unique<CFLVTag>(size_t(2205) * 2);
    std::vector<BYTE>& d = tag->EditData();
    for (int k = 0; k < 2205; ++k) {
      const short v = short(std::lround(8000 * std::sin((i * 2205 + k) / 5.0)));
      d[size_t(2 * k)] = BYTE(v), d[size_t(2 * k + 1)] = BYTE(WORD(v) >> 8);
    }
    tag->SetAudioFlags(22050, 1, 16);
    tag->SetKind(BYTE(tag->GetKind() | CMediaObj::kFormatPcm));
    tag->SetTime(i / 10.0);
    media.AddSoundSample(std::move(tag));
  }
  media.SetSoundRate(22050);
  media.SetDurations(0.901, 1.0, 10);
}

// The file is first written under a name of its own beside the target: a
// link planted under a name the writer could be expected to use receives
// nothing.
TEST(FlvFile, ALinkPlantedBesideTheTargetReceivesNothing) {
  CMediaObj media;
  FillMedia(media);
  kovrin::test::TempDir dir, outside;
  const std::string path = dir.File("clip.flv");
  kovrin::test::WriteFileText(outside.File("victim"), "VICTIM");
  ::symlink(outside.File("victim").c_str(), (path + ".part").c_str());
  std::string error;
  ASSERT_TRUE(WriteFlvFile(media, path, error)) << error;
  EXPECT_EQ(kovrin::test::ReadFileText(outside.File("victim")), "VICTIM");
  EXPECT_GT(kovrin::test::ReadFileBytes(path).size(), 100u);
}

TEST(FlvFile, WrittenFilesReadInFfmpegAndBackHere) {
  CMediaObj media;
  FillMedia(media);
  kovrin::test::TempDir dir;
  const std::string path = dir.File("clip.flv");
  std::string error;
  ASSERT_TRUE(WriteFlvFile(media, path, error)) << error;
  const std::vector<BYTE> bytes = kovrin::test::ReadFileBytes(path);
  kovrin::test::WriteArtifact("flv", bytes);

  kovrin::test::SFfmpegProbe probe;
  ASSERT_TRUE(kovrin::test::ProbeWithFfmpeg(path, probe));
  EXPECT_EQ(probe.videoCodec, "flashsv");
  EXPECT_EQ(probe.audioCodec, "pcm_s16le");
  EXPECT_EQ(probe.width, 96);
  EXPECT_EQ(probe.height, 64);
  EXPECT_EQ(probe.videoPackets, 10);
  EXPECT_EQ(probe.audioPackets, 10);
  EXPECT_NEAR(probe.lastVideoTime, 0.9, 1e-9);

  CMediaObj back;
  ASSERT_EQ(OpenFlvBytes(back, bytes.data(), bytes.size(), true), 0u);
  ASSERT_EQ(back.GetVideoSampleCount(), 10);
  ASSERT_EQ(back.GetSoundSampleCount(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(*back.GetVideoSample(i) == *media.GetVideoSample(i)) << i;
    EXPECT_TRUE(*back.GetSoundSample(i) == *media.GetSoundSample(i)) << i;
  }
  EXPECT_DOUBLE_EQ(back.GetVideoDuration(), 0.901);
  EXPECT_DOUBLE_EQ(back.GetAudioDuration(), 1.0);
  EXPECT_NEAR(back.GetFrameRate(), 10, 1e-9);
  int w = 0, h = 0;
  EXPECT_TRUE(ReadFlvMetaSize(bytes.data(), bytes.size(), w, h));
  EXPECT_EQ(w, 96);
  EXPECT_EQ(h, 64);
  // Sound only: the video tags are left out.
  CMediaObj soundOnly;
  ASSERT_EQ(OpenFlvBytes(soundOnly, bytes.data(), bytes.size(), false), 0u);
  EXPECT_EQ(soundOnly.GetVideoSampleCount(), 0);
  EXPECT_EQ(soundOnly.GetSampleCount(), 22050);
}

// An FLV file of tags (type, milliseconds, extended byte, body).
struct TTag {
  int type;
  unsigned ms;
  int extended;
  std::vector<BYTE> body;
};
std::vector<BYTE> Flv(const std::vector<TTag>& tags, unsigned offset = 9) {
  std::vector<BYTE> b = {'F', 'L', 'V', 1, 5, BYTE(offset >> 24), BYTE(offset >> 16), BYTE(offset >> 8), BYTE(offset)};
  b.resize(offset, 0);
  b.insert(b.end(), {0, 0, 0, 0});
  for (const TTag& t : tags) {
    const size_t n = t.body.size();
    b.insert(b.end(), {BYTE(t.type), BYTE(n >> 16), BYTE(n >> 8), BYTE(n), BYTE(t.ms >> 16), BYTE(t.ms >> 8),
                       BYTE(t.ms), BYTE(t.extended), 0, 0, 0});
    b.insert(b.end(), t.body.begin(), t.body.end());
    const size_t total = n + 11;
    b.insert(b.end(), {BYTE(total >> 24), BYTE(total >> 16), BYTE(total >> 8), BYTE(total)});
  }
  return b;
}

TEST(FlvFile, ReaderEdgeCases) {
  const std::vector<BYTE> picture = {0x12, 0, 0, 0x84, 0, 0x50};
  // A body offset past the end.
  {
    const std::vector<BYTE> b = {'F', 'L', 'V', 1, 1, 0, 0, 0x10, 0};
    CMediaObj m;
    EXPECT_EQ(OpenFlvBytes(m, b.data(), b.size(), true), kMediaNotSupported);
  }
  // A codec that can only be embedded: samples kept, 7399 answered, even
  // without video.
  {
    const std::vector<BYTE> b = Flv({{9, 0, 0, {0x14, 1, 2, 3}}, {9, 40, 0, {0x24, 4, 5}}});
    CMediaObj m;
    EXPECT_EQ(OpenFlvBytes(m, b.data(), b.size(), true), kMediaFlvEmbedOnly);
    EXPECT_EQ(m.GetVideoSampleCount(), 2);
    CMediaObj n;
    EXPECT_EQ(OpenFlvBytes(n, b.data(), b.size(), false), kMediaFlvEmbedOnly);
    EXPECT_EQ(n.GetVideoSampleCount(), 0);
  }
  // One picture at time 0: a millisecond long, a thousand per second.
  {
    const std::vector<BYTE> b = Flv({{9, 0, 0, picture}});
    CMediaObj m;
    ASSERT_EQ(OpenFlvBytes(m, b.data(), b.size(), true), 0u);
    EXPECT_DOUBLE_EQ(m.GetVideoDuration(), 0.001);
    EXPECT_DOUBLE_EQ(m.GetFrameRate(), 1000);
  }
  // The extended timestamp byte is ignored: times wrap at 2^24 ms.
  {
    const std::vector<BYTE> b = Flv({{9, 0xFFFFFF, 1, picture}});
    CMediaObj m;
    ASSERT_EQ(OpenFlvBytes(m, b.data(), b.size(), true), 0u);
    EXPECT_DOUBLE_EQ(m.GetVideoSample(0)->GetTime(), 16777.215);
  }
  // A cut file keeps what it read; the cut record's missing bytes are zero.
  {
    std::vector<BYTE> b = Flv({{9, 0, 0, picture}, {9, 100, 0, {0x22, 9, 9, 9, 9, 9, 9, 9}}});
    b.resize(b.size() - 8);
    CMediaObj m;
    ASSERT_EQ(OpenFlvBytes(m, b.data(), b.size(), true), 0u);
    ASSERT_EQ(m.GetVideoSampleCount(), 2);
    const CFLVTag* cut = m.GetVideoSample(1);
    ASSERT_EQ(cut->GetSize(), 7u);
    EXPECT_EQ(cut->GetData()[0], 9);
    EXPECT_EQ(cut->GetData()[6], 0);
  }
  // Tags without a kind byte and script data keep nothing.
  {
    const std::vector<BYTE> b = Flv({{18, 0, 0, {2, 0, 1, 'x'}}, {8, 0, 0, {}}, {9, 0, 0, {0x12}}});
    CMediaObj m;
    EXPECT_EQ(OpenFlvBytes(m, b.data(), b.size(), true), 0u);
    EXPECT_FALSE(m.HasVideo());
    EXPECT_FALSE(m.HasAudio());
  }
  // The metadata scan finds "width" at the end of a longer key.
  {
    std::vector<BYTE> b = {'x', 'f', 'r', 'a', 'm', 'e', 'w', 'i', 'd', 't', 'h', 0};
    const double w = 320, h = 200;
    auto num = [&](double v) {
      std::uint64_t bits = 0;
      std::memcpy(&bits, &v, 8);
      for (int i = 7; i >= 0; --i) b.push_back(BYTE(bits >> (8 * i)));
    };
    num(w);
    b.insert(b.end(), {'h', 'e', 'i', 'g', 'h', 't', 0});
    num(h);
    int width = 0, height = 0;
    EXPECT_TRUE(ReadFlvMetaSize(b.data(), b.size(), width, height));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
  }
}

TEST(FlvFile, ConversionBesideTheMovieCodesSorensonVideoThatFfmpegPlays) {
  // Screen video at 10 pictures a second converted at 20 frames a second:
  // Sorenson H.263 (the default) and screen video as the settings ask; the
  // sound goes along.
  for (const int codec : {2, 3}) {
    SCOPED_TRACE(codec);
    CMediaCharacter core;
    FillMedia(core.EditMedia());
    core.SetVideoCodec(codec);
    core.SetKeyframeInterval(0.5);
    kovrin::test::TempDir dir;
    const std::string path = dir.File("beside.flv");
    std::string error;
    ASSERT_TRUE(ConvertToFlv(core, 20, path, error)) << error;
    kovrin::test::SFfmpegProbe probe;
    ASSERT_TRUE(kovrin::test::ProbeWithFfmpeg(path, probe));
    EXPECT_EQ(probe.videoCodec, codec == 2 ? "flv1" : "flashsv");
    EXPECT_EQ(probe.audioCodec, "pcm_s16le");
    EXPECT_EQ(probe.width, 96);
    EXPECT_EQ(probe.height, 64);
    EXPECT_EQ(probe.videoPackets, 19);  // 0.901 s at 20 a second
    EXPECT_NEAR(probe.lastVideoTime, 18 / 20.0, 0.0011);
    EXPECT_EQ(probe.audioPackets, 10);
    // FFmpeg decodes the pictures close to what they were made from.
    int decoded = 0;
    SVideoInfo info;
    ASSERT_TRUE(DecodeVideoFile(path, [&](double time, int w, int h, const BYTE* bgra) {
      const int source = std::min(9, int(time * 10 + 1e-6));
      EXPECT_GT(kovrin::test::PictureSnr(std::vector<BYTE>(bgra, bgra + size_t(w) * size_t(h) * 4),
                                         kovrin::test::PatternPicture(96, 64, source)),
                codec == 2 ? 28.0 : 60.0)
          << time;
      ++decoded;
      return true;
    }, info, error)) << error;
    EXPECT_EQ(decoded, 19);
    kovrin::test::WriteArtifact(".flv", kovrin::test::ReadFileBytes(path),
                                "FlvFile.ConversionBesideTheMovie_codec" + std::to_string(codec));
  }
}

}  // namespace

namespace {

TEST(FlvFile, ConversionCarriesOnlyTheStreamsTheMediaFlagsKeep) {
  // The Import Video dialog's "Import audio" and "Audio only" end in the
  // media flags: the file holds what they keep, nothing else.
  struct Case {
    int flags;
    int videoPackets, audioPackets;
  };
  for (const Case& c : {Case{CMediaCharacter::kExportVideo, 19, 0}, Case{CMediaCharacter::kExportAudio, 0, 10},
                        Case{CMediaCharacter::kExportAudio | CMediaCharacter::kExportVideo, 19, 10}}) {
    SCOPED_TRACE(c.flags);
    CMediaCharacter core;
    FillMedia(core.EditMedia());
    core.SetVideoCodec(2);
    core.SetMediaFlags(c.flags);
    kovrin::test::TempDir dir;
    const std::string path = dir.File("flags.flv");
    std::string error;
    ASSERT_TRUE(ConvertToFlv(core, 20, path, error)) << error;
    kovrin::test::SFfmpegProbe probe;
    ASSERT_TRUE(kovrin::test::ProbeWithFfmpeg(path, probe));
    EXPECT_EQ(probe.videoPackets, c.videoPackets);
    EXPECT_EQ(probe.audioPackets, c.audioPackets);
  }
}

}  // namespace

namespace {

// The onMetaData values of an FLV file as our own reading of its AMF gives
// them: numbers, booleans and strings by name, and the cue points' times.
struct SMetadata {
  std::map<std::string, double> numbers;
  std::map<std::string, std::string> texts;
  bool cueArray = false;
  std::vector<double> cueTimes;
  std::vector<std::string> order;
};

bool ReadMetadata(const std::vector<BYTE>& file, SMetadata& meta) {
  size_t p = 13 + 11;  // header, previous size, tag header
  if (file.size() < p || file[13] != 18) return false;
  auto u16 = [&](size_t at) { return size_t(file[at]) << 8 | file[at + 1]; };
  auto number = [&](size_t at) {
    std::uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits = bits << 8 | file[at + size_t(k)];
    double v = 0;
    std::memcpy(&v, &bits, 8);
    return v;
  };
  if (file[p] != 2 || u16(p + 1) != 10) return false;
  p += 3 + 10;
  if (file[p] != 8) return false;
  p += 5;
  // Entries until the end marker; the cue point array's entries hold
  // "name", "time" and "type".
  std::function<bool(int)> entries = [&](int depth) -> bool {
    while (p + 3 <= file.size()) {
      const size_t n = u16(p);
      if (n == 0 && file[p + 2] == 9) {
        p += 3;
        return true;
      }
      const std::string key(reinterpret_cast<const char*>(&file[p + 2]), n);
      p += 2 + n;
      const BYTE type = file[p++];
      if (depth == 0) meta.order.push_back(key);
      if (type == 0) {
        const double v = number(p);
        p += 8;
        if (depth == 0) meta.numbers[key] = v;
        if (depth == 2 && key == "time") meta.cueTimes.push_back(v);
      } else if (type == 1) {
        if (depth == 0) meta.numbers[key] = file[p];
        p += 1;
      } else if (type == 2) {
        const size_t len = u16(p);
        if (depth == 0) meta.texts[key] = std::string(reinterpret_cast<const char*>(&file[p + 2]), len);
        if (depth == 2 && key == "type" && std::string(reinterpret_cast<const char*>(&file[p + 2]), len) != "navigation")
          return false;
        p += 2 + len;
      } else if (type == 11) {
        if (depth == 0) meta.numbers[key] = number(p);
        p += 10;
      } else if (type == 8) {
        p += 4;
        if (depth == 0 && key == "cuePoints") meta.cueArray = true;
        if (!entries(depth + 1)) return false;
      } else {
        return false;
      }
    }
    return false;
  };
  return entries(0);
}

TEST(FlvFile, ConversionWritesFullMetadataAndTheCuePointsOfItsNavigationMode) {
  struct Case {
    int mode;
    double interval;
    bool cueArray;
    std::vector<double> times;
  };
  // 19 frames at 20 a second, key frames every 0.5 s (10 frames).
  const Case cases[] = {
      {0, 0, true, {0, 0.5, 0.9}},
      {1, 0.3, true, {0, 0.3, 0.6, 0.9}},
      {1, 0, false, {}},
      {2, 1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " interval " << c.interval);
    CMediaCharacter core;
    FillMedia(core.EditMedia());
    core.SetVideoCodec(2);
    core.SetKeyframeInterval(0.5);
    core.SetCuePoints(c.mode, c.interval);
    kovrin::test::TempDir dir;
    const std::string path = dir.File("cues.flv");
    std::string error;
    ASSERT_TRUE(ConvertToFlv(core, 20, path, error)) << error;
    const std::vector<BYTE> file = kovrin::test::ReadFileBytes(path);
    SMetadata meta;
    ASSERT_TRUE(ReadMetadata(file, meta));
    EXPECT_EQ(meta.cueArray, c.cueArray);
    ASSERT_EQ(meta.cueTimes.size(), c.times.size());
    for (size_t i = 0; i < c.times.size(); ++i) EXPECT_NEAR(meta.cueTimes[i], c.times[i], 1e-9) << i;
    EXPECT_EQ(meta.texts["dvTitle"], "cues");
    EXPECT_EQ(meta.texts["metadatacreator"], "Kovrin");
    EXPECT_EQ(meta.numbers["canSeekToEnd"], 1);
    EXPECT_EQ(meta.numbers["filesize"], double(file.size()));
    EXPECT_NEAR(meta.numbers["lasttimestamp"], 0.9, 1e-9);
    EXPECT_NEAR(meta.numbers["lastkeyframetimestamp"], 0.9, 1e-9) << "the last picture is a key picture";
    // Key pictures at the key frame interval, the last picture and, for
    // the repeating cue points, at each cue point.
    CMediaObj back;
    ASSERT_EQ(OpenFlvBytes(back, file.data(), file.size(), true), 0u);
    std::vector<double> keys;
    for (int i = 0; i < back.GetVideoSampleCount(); ++i)
      if ((back.GetVideoSample(i)->GetKind() >> 4) == 1) keys.push_back(back.GetVideoSample(i)->GetTime());
    std::vector<double> wanted = {0, 0.5, 0.9};
    if (c.mode == 1 && c.interval > 0) wanted = {0, 0.3, 0.5, 0.6, 0.9};
    ASSERT_EQ(keys.size(), wanted.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_NEAR(keys[i], wanted[i], 1e-6) << i;
    EXPECT_GT(meta.numbers["videosize"], 0);
    EXPECT_GT(meta.numbers["audiosize"], 0);
    EXPECT_GT(meta.numbers["datasize"], 0);
    EXPECT_NEAR(meta.numbers["videodatarate"], meta.numbers["videosize"] * 8 / meta.numbers["duration"] / 1000, 1e-9);
    EXPECT_EQ(std::fmod(meta.numbers["metadatadate"], 1000), 0) << "whole seconds";
    const std::vector<std::string> first(meta.order.begin(), meta.order.begin() + 4);
    EXPECT_EQ(first, (std::vector<std::string>{"metadatacreator", "metadatadate", "creationdate", "duration"}));
    // FFmpeg reads the file and the values it keeps.
    kovrin::test::SFfmpegProbe probe;
    ASSERT_TRUE(kovrin::test::ProbeWithFfmpeg(path, probe));
    EXPECT_EQ(probe.videoPackets, 19);
    EXPECT_EQ(probe.metadata["metadatacreator"], "Kovrin");
    EXPECT_EQ(probe.metadata["canSeekToEnd"], "true");
    EXPECT_EQ(probe.metadata["dvTitle"], "cues");
    if (c.mode == 0)
      kovrin::test::WriteArtifact(".flv", file, "FlvFile.ConversionWritesFullMetadataAndCuePoints");
  }
}

}  // namespace

namespace {

// Correlation of `b` against `a` shifted by the best of `lags` samples.
double BestCorrelation(const std::vector<short>& a, const std::vector<short>& b, int lags, size_t length) {
  double best = -1;
  for (int lag = 0; lag <= lags; ++lag) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < length && i + size_t(lag) < b.size() && i < a.size(); ++i) {
      const double x = a[i], y = b[i + size_t(lag)];
      ab += x * y, aa += x * x, bb += y * y;
    }
    if (aa > 0 && bb > 0) best = std::max(best, ab / std::sqrt(aa * bb));
  }
  return best;
}

TEST(FlvFile, SoundGoesIntoTheFileAsItsSettingsAsk) {
  // The Audio page's compression reaches the FLV audio tags: FFmpeg names
  // the codec and decodes a sound that follows the source.
  kovrin::test::TLameMp3 lame;
  struct Case {
    int compression;
    bool eightBit;
    const char* codec;
    double correlation;
    int lags;
  };
  const Case cases[] = {
      {CMediaCharacter::kPcm, false, "pcm_s16le", 0.9999, 0},
      {CMediaCharacter::kPcm, true, "pcm_u8", 0.99, 0},
      {CMediaCharacter::kAdpcm, false, "adpcm_swf", 0.95, 0},
      {CMediaCharacter::kMp3, false, "mp3", 0.9, 2400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codec);
    CMediaCharacter core;
    FillMedia(core.EditMedia());
    core.SetVideoCodec(2);
    core.SetCompression(c.compression);
    core.SetSound8Bit(c.eightBit);
    core.SetAdpcmBits(4);
    core.SetSampleRateIndex(2);
    core.SetMono(true);
    core.SetMp3FormatIndex(FindBestMP3Format(22050, 1, 0, CString(), -1));
    kovrin::test::TempDir dir;
    const std::string path = dir.File("sound.flv");
    std::string error;
    ASSERT_TRUE(ConvertToFlv(core, 20, path, error)) << error;
    kovrin::test::SFfmpegProbe probe;
    ASSERT_TRUE(kovrin::test::ProbeWithFfmpeg(path, probe));
    EXPECT_EQ(probe.audioCodec, c.codec);
    EXPECT_GT(probe.audioPackets, 0);
    SDecodedAudio decoded;
    ASSERT_TRUE(DecodeAudioFile(path, decoded, error)) << error;
    EXPECT_EQ(decoded.rate, 22050);
    EXPECT_EQ(decoded.channels, 1);
    const std::vector<short>& source = core.GetMedia().GetDecodedPcm();
    ASSERT_GE(decoded.samples.size(), 20000u);
    EXPECT_GT(BestCorrelation(source, decoded.samples, c.lags, 8000), c.correlation);
    kovrin::test::WriteArtifact(".flv", kovrin::test::ReadFileBytes(path),
                                std::string("FlvFile.SoundGoesIntoTheFile_") + c.codec);
  }
}

}  // namespace

// FLV sound in SWF ADPCM (as FFmpeg writes it) decodes: the tone comes back
// close to what was coded, for the waveform, the previews and the export;
// a tag's samples are no more than its time to the next tag holds.
TEST(FlvFile, AdpcmSoundDecodes) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    kovrin::test::TempDir dir;
    const std::string path = dir.File("tone.flv");
    ASSERT_TRUE(kovrin::test::WriteToneAudio(path, "adpcm_swf", 22050, channels, 1.0));
    std::vector<BYTE> bytes = kovrin::test::ReadFileBytes(path);
    kovrin::test::WriteArtifact("flv", bytes, channels == 1 ? "mono" : "stereo");
    CMediaObj media;
    ASSERT_EQ(OpenFlvBytes(media, bytes.data(), bytes.size(), false), 0u);
    ASSERT_EQ(media.GetSoundFormat(), CMediaObj::kFormatAdpcm);
    ASSERT_EQ(media.GetChannels(), channels);
    const std::vector<short>& pcm = media.GetDecodedPcm();
    const size_t frames = pcm.size() / size_t(channels);
    EXPECT_GE(frames, 22050u);
    EXPECT_EQ(int(frames), media.GetSampleCount());
    double signal = 0, noise = 0;
    for (size_t i = 0; i < 22050 && i < frames; ++i)
      for (int c = 0; c < channels; ++c) {
        const double v = std::sin(double(i) / 9.0) * 8000;
        signal += v * v;
        noise += (pcm[i * size_t(channels) + size_t(c)] - v) * (pcm[i * size_t(channels) + size_t(c)] - v);
      }
    EXPECT_GT(10 * std::log10(signal / std::max(noise, 1.0)), 20.0) << "the tone comes back";
    // The waveform shows it and the export reads it.
    short read[2 * 100] = {};
    EXPECT_EQ(media.ReadPcm(1000, 100, 22050, channels, read), 100);
    bool loud = false;
    for (short s : read) loud = loud || std::abs(int(s)) > 4000;
    EXPECT_TRUE(loud);
  }
  // A tag padded far past its time holds the time's samples only.
  const std::vector<BYTE> padded(4000, 0x55);
  std::vector<BYTE> first = {0x1A};  // ADPCM, 22 kHz, 16-bit, mono
  first.insert(first.end(), padded.begin(), padded.end());
  const std::vector<BYTE> file = Flv({{8, 0, 0, first}, {8, 10, 0, {0x1A, 0}}});
  CMediaObj media;
  ASSERT_EQ(OpenFlvBytes(media, file.data(), file.size(), false), 0u);
  ASSERT_GE(media.GetSoundSampleCount(), 1);
  EXPECT_LE(media.GetAudioSampleCount(0), 22050 * 11 / 1000 + 1) << "10 ms at 22,050 Hz";
  // One with the next tag's own time holds none.
  const std::vector<BYTE> same = Flv({{8, 0, 0, first}, {8, 0, 0, {0x1A, 0}}});
  CMediaObj twice;
  ASSERT_EQ(OpenFlvBytes(twice, same.data(), same.size(), false), 0u);
  ASSERT_GE(twice.GetSoundSampleCount(), 1);
  EXPECT_EQ(twice.GetAudioSampleCount(0), 0);
}
