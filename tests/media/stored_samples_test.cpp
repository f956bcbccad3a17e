// Media objects of older movies whose samples were kept as their import
// frameworks delivered them: Video for Windows frames and sound described
// by the object's bitmap header and wave format, QuickTime samples
// described by the sample descriptions, DirectShow samples behind their
// 64-byte headers that name a media type. Built byte by byte in the archive
// form, each opens, answers its formats, shows its pictures, gives its
// sound, and stores and opens again unchanged; damaged records give
// nothing, never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "imaging/jpeg_pixels.h"
#include "media/media_obj.h"
#include "platform/archive.h"
#include "support/archive_bytes.h"
#include "support/memory_archive.h"
#include "support/artifacts.h"
#include "support/stored_media.h"
#include "support/video_files.h"

namespace stored_samples_test {
namespace {

using kovrin::test::SStoredSampleMedia;

// 2205 is odd on purpose of nothing but its value: halved with integer division it gives two sound
// samples of 1102, so the media holds 2204 sample frames, and the checks use kFrames / 2 * 2.
constexpr int kW = 32, kH = 16, kRate = 22050, kFrames = 2205;

// Frame f: a colour ramp with a bar that moves with f (0xAARRGGBB words).
std::vector<DWORD> Picture(int f) {
  std::vector<DWORD> p;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The bar covers columns 4f to 4f + 3. There the ramp's red is at most 77 for the three
      // frames used, against 250 in the bar, so a picture from the wrong time differs far more
      // than the JPEG tolerance of 24.
      const bool bar = x / 4 == f;
      p.push_back(0xFF000000u | DWORD(bar ? 250 : x * 7) << 16 | DWORD(bar ? 250 : y * 15) << 8 | DWORD(bar ? 20 : 128));
    }
  return p;
}

std::vector<uint8_t> Jpeg(int f) {
  std::vector<BYTE> out;
  const std::vector<DWORD> p = Picture(f);
  EXPECT_TRUE(EncodeJpegPixels(p.data(), kW, kH, 95, out));
  return out;
}

// Bottom-up rows of blue, green, red.
std::vector<uint8_t> Dib(int f) {
  const std::vector<DWORD> p = Picture(f);
  std::vector<uint8_t> rows;
  // Rows are written last to first, as a bitmap with positive height stores them. A row is 32 * 3
  // = 96 bytes, already a multiple of four; another width might need padding bytes after each row.
  for (int y = kH - 1; y >= 0; --y)
    for (int x = 0; x < kW; ++x) {
      const DWORD c = p[size_t(y) * kW + size_t(x)];
      rows.insert(rows.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    }
  return rows;
}

// The value depends only on the absolute sample index, so a test can work out what belongs at a
// position without keeping the source.
short Tone(int i) { return short(std::lround(std::sin(i / 7.0) * 9000)); }

std::vector<uint8_t> TonePcm(int first, int count, bool bigEndian) {
  // Starting at `first` lets the two stored parts continue one tone, so a gap or an overlap at
  // their seam shifts the samples that follow.
  std::vector<uint8_t> b;
  for (int i = first; i < first + count; ++i) {
    const WORD v = WORD(Tone(i));
    if (bigEndian) b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
    else b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
  }
  return b;
}

enum class Kind { kVfw, kQuickTime, kDirectShow };

// Builds the same three pictures and two stretches of tone for each framework; only the wrapping
// differs. Pictures start at 0, 0.1 and 0.2 seconds, and the second stretch of sound at 1102 /
// 22050, about 0.05 seconds.
SStoredSampleMedia MakeMedia(Kind kind) {
  SStoredSampleMedia m;
  m.videoDuration = m.soundDuration = 0.3;
  m.frameRate = 10;
  const int half = kFrames / 2;
  for (int f = 0; f < 3; ++f) {
    SStoredSampleMedia::Sample s;
    s.time = f / 10.0;
    switch (kind) {
      case Kind::kVfw:
        // Video for Windows samples are bare pixel rows; their size and depth come from the one
        // bitmap header set further down for the whole object.
        s.bytes = Dib(f), s.kind = 0x1D;
        break;
      case Kind::kQuickTime:
        s.bytes = Jpeg(f), s.kind = 0x1E;
        // The description list runs parallel to the samples, so one is added for each picture even
        // though they are alike.
        m.videoDescriptions.push_back(kovrin::test::QuickTimeVideoDescription("jpeg", kW, kH, 24));
        break;
      case Kind::kDirectShow:
        // The 64-byte header carries the sample's own times and refers to the media type added at
        // the end of this function.
        s.bytes = kovrin::test::WithSampleHeader(Jpeg(f), 0, true, s.time, s.time + 0.1), s.kind = 0x1F;
        break;
    }
    m.video.push_back(s);
  }
  for (int part = 0; part < 2; ++part) {
    SStoredSampleMedia::Sample s;
    s.time = part * double(half) / kRate;
    switch (kind) {
      case Kind::kVfw:
        s.bytes = TonePcm(part * half, half, false), s.kind = 0xD0;
        break;
      case Kind::kQuickTime:
        // 'twos' names signed big-endian 16-bit sound, so the bytes are swapped here, unlike in
        // the other two forms.
        s.bytes = TonePcm(part * half, half, true), s.kind = 0xE0;
        m.soundDescriptions.push_back(kovrin::test::QuickTimeSoundDescription("twos", 1, 16, kRate));
        break;
      case Kind::kDirectShow:
        s.bytes = kovrin::test::WithSampleHeader(TonePcm(part * half, half, false), 0, true, s.time, 0);
        s.kind = 0xF0 | 0x08 | 0x02;  // 22 kHz, 16-bit, mono
        break;
    }
    m.sound.push_back(s);
  }
  if (kind == Kind::kVfw) {
    m.videoFormat = kovrin::test::BitmapHeader(kW, kH, 24, 0);
    m.soundFormat = kovrin::test::WaveFormat();
  }
  if (kind == Kind::kDirectShow) {
    std::vector<uint8_t> info = kovrin::test::VideoInfo();
    const std::vector<uint8_t> header = kovrin::test::BitmapHeader(kW, kH, 24, 0x47504A4D);  // "MJPG"
    // The bitmap header sits 48 bytes into the video info block, after two rectangles of 16 bytes,
    // two 4-byte rates and an 8-byte frame time. The copy overwrites in place, so the block must
    // already be long enough.
    std::copy(header.begin(), header.end(), info.begin() + 48);
    m.videoTypes.push_back({true, 0x47504A4D, kFormatVideoInfo, info});
    m.soundTypes.push_back({false, 1, kFormatWaveFormatEx, kovrin::test::WaveFormat()});
  }
  return m;
}

std::unique_ptr<CMediaObj> Load(const std::vector<uint8_t>& bytes) {
  std::unique_ptr<CMediaObj> media;
  kovrin::test::LoadWith(bytes, [&](CArchive& ar) {
    // The archive hands back a new object that the caller must delete, so it goes straight into
    // the unique_ptr.
    media.reset(static_cast<CMediaObj*>(ar.ReadObject(RUNTIME_CLASS(CMediaObj))));
  });
  return media;
}

// Largest channel difference between a decoded picture and frame f.
int Difference(const std::vector<BYTE>& bgra, int f) {
  // The low byte of a 0xAARRGGBB word is blue, so channel c of the word lines up with byte c of a
  // BGRA pixel. Alpha is left out. The picture must hold 4 bytes per pixel, which the caller
  // asserts beforehand.
  const std::vector<DWORD> want = Picture(f);
  int worst = 0;
  for (size_t i = 0; i < want.size(); ++i)
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(bgra[i * 4 + size_t(c)]) - int(BYTE(want[i] >> (8 * c)))));
  return worst;
}

TEST(StoredSamples, EachFrameworkSampleFormOpensShowsItsPicturesAndGivesItsSound) {
  struct Case {
    const char* name;
    Kind kind;
    const char16_t* videoCodec;
    // The code the object reports is not the stored sample kind: sound stored as 0xD0 and as 0xE0
    // is expected as 0x30 in both cases, and 0xFA as 0xF0.
    int audioFormat;
    // Uncompressed rows must come back exactly; JPEG pictures may differ by up to 24 in a channel.
    int tolerance;
  };
  const Case cases[] = {
      {"video for windows", Kind::kVfw, u"RGB", 0x30, 0},
      {"quicktime", Kind::kQuickTime, u"jpeg", 0x30, 24},
      {"directshow", Kind::kDirectShow, u"MJPG", 0xF0, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMediaObj> media = Load(MakeMedia(c.kind).Archive());
    ASSERT_NE(media, nullptr);
    int w = 0, h = 0;
    ASSERT_TRUE(media->GetFrameSize(w, h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_EQ(media->GetVideoCodecName(), CString(c.videoCodec));
    EXPECT_EQ(media->GetVideoBitDepth(), 24);
    EXPECT_EQ(media->GetSampleRate(), kRate);
    EXPECT_EQ(media->GetChannels(), 1);
    EXPECT_EQ(media->GetAudioFormatCode(0), c.audioFormat);
    EXPECT_EQ(media->GetAudioCodecName(), CString(u"PCM"));
    // Counts the first stored sound sample alone, 1102 sample frames, not the whole sound.
    EXPECT_EQ(media->GetAudioSampleCount(0), kFrames / 2);

    // Each time shows the frame at or before it.
    for (int f = 0; f < 3; ++f) {
      std::vector<BYTE> bgra;
      // The extra 0.01 seconds lands safely inside the frame, so rounding of f / 10.0 cannot
      // select the one before.
      ASSERT_TRUE(media->DecodeVideoFrame(f / 10.0 + 0.01, bgra, w, h)) << f;
      ASSERT_EQ(w, kW);
      ASSERT_EQ(h, kH);
      ASSERT_EQ(bgra.size(), size_t(kW) * kH * 4);
      EXPECT_LE(Difference(bgra, f), c.tolerance) << f;
    }
    int pw = 0, ph = 0;
    EXPECT_NE(media->GetPreviewPicture(pw, ph), nullptr) << "the stage's picture";

    // The sound is the tone, at its rate.
    const std::vector<short>& pcm = media->GetDecodedPcm();
    // Two parts of 1102 joined without a gap give 2204. The steps of 97 below pass the seam at
    // 1102, so the second part is compared as well.
    ASSERT_EQ(pcm.size(), size_t(kFrames / 2 * 2));
    for (int i = 0; i < int(pcm.size()); i += 97) ASSERT_EQ(pcm[size_t(i)], Tone(i)) << i;
    std::vector<short> out(100);
    // Asking for the source's own rate and channel count means no conversion, so the values can be
    // compared exactly.
    EXPECT_EQ(media->ReadPcm(0, 100, kRate, 1, out.data()), 100);
    EXPECT_EQ(out[50], Tone(50));

    // Stored and opened again: the same.
    const std::vector<BYTE> again = kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(media.get()); });
    std::unique_ptr<CMediaObj> reopened = Load(again);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->IsEqual(*media));
  }
}

// A QuickTime video description with an atom after its 86 bytes (and the
// four zero bytes some writers end the list with).
std::vector<uint8_t> WithAtom(std::vector<uint8_t> d, const char* type, const std::vector<uint8_t>& body) {
  // An atom's size counts its own 8 bytes of size and type, and is written high byte first.
  const size_t size = 8 + body.size();
  for (int i = 3; i >= 0; --i) d.push_back(uint8_t(size >> (8 * i)));
  d.insert(d.end(), type, type + 4);
  d.insert(d.end(), body.begin(), body.end());
  d.insert(d.end(), 4, 0);
  // The description's own length is in its first four bytes and has to be rewritten after the
  // additions. With a 40-byte body it becomes 86 + 8 + 40 + 4 = 138, otherwise a reader would stop
  // before the atom.
  for (int i = 0; i < 4; ++i) d[size_t(i)] = uint8_t(d.size() >> (8 * (3 - i)));
  return d;
}

// An MPEG-4 descriptor; `padded` writes its length in four bytes, as
// QuickTime does.
std::vector<uint8_t> Descriptor(uint8_t tag, const std::vector<uint8_t>& body, bool padded) {
  std::vector<uint8_t> d{tag};
  // Lengths are stored 7 bits to a byte, and a set high bit means another byte follows. A body of
  // 20 bytes is 80 80 80 14 padded and 14 short. Only the last byte carries the size, so the body
  // must stay under 128 bytes.
  if (padded) d.insert(d.end(), {0x80, 0x80, 0x80});
  d.push_back(uint8_t(body.size()));
  d.insert(d.end(), body.begin(), body.end());
  return d;
}

// An 'esds' body: version and flags, then the stream descriptor holding
// the decoder configuration (MPEG-4 video) with the decoder's header.
std::vector<uint8_t> Esds(const std::vector<uint8_t>& header, bool padded) {
  // The 13 fixed bytes are object type, stream type, a 3-byte buffer size and two 4-byte bit
  // rates; the decoder information comes directly after them.
  std::vector<uint8_t> config{0x20, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The descriptors are built from the inside out, because each one's length has to be known
  // before the one around it can be written: 0x05 goes into 0x04, and that into 0x03.
  const std::vector<uint8_t> info = Descriptor(0x05, header, padded);
  config.insert(config.end(), info.begin(), info.end());
  std::vector<uint8_t> stream{0, 1, 0};
  const std::vector<uint8_t> decoder = Descriptor(0x04, config, padded), sl = Descriptor(0x06, {2}, padded);
  stream.insert(stream.end(), decoder.begin(), decoder.end());
  stream.insert(stream.end(), sl.begin(), sl.end());
  std::vector<uint8_t> body{0, 0, 0, 0};
  const std::vector<uint8_t> es = Descriptor(0x03, stream, padded);
  body.insert(body.end(), es.begin(), es.end());
  return body;
}

TEST(StoredSamples, QuickTimePicturesDecodeWithTheCodecHeaderOfTheirDescription) {
  // H.264 and MPEG-4 pictures that QuickTime kept sample by sample carry
  // no header of their own: the decoder's setup is in an atom of the
  // sample description ('avcC', or the decoder information inside
  // 'esds'), without which nothing decodes.
  struct Case {
    const char* name;
    const char* encoder;
    const char* fourcc;
    // Returns the atom's body and sets its type through the reference; the comma expressions in
    // the table do both in one return.
    std::vector<uint8_t> (*atom)(const std::vector<uint8_t>& header, const char*& type);
    // FFmpeg's MPEG-4 decoder guesses a setup for pictures without one.
    bool needsHeader;
  };
  const Case cases[] = {
      {"h264", "libx264", "avc1",
       [](const std::vector<uint8_t>& header, const char*& type) { return type = "avcC", header; }, true},
      {"mpeg-4", "mpeg4", "mp4v",
       [](const std::vector<uint8_t>& header, const char*& type) { return type = "esds", Esds(header, true); },
       false},
      {"mpeg-4, short lengths", "mpeg4", "mp4v",
       [](const std::vector<uint8_t>& header, const char*& type) { return type = "esds", Esds(header, false); },
       false},
  };
  constexpr int kWidth = 64, kHeight = 48, kCount = 12;
  kovrin::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.encoder) + ".mov");
    ASSERT_TRUE(kovrin::test::WritePatternVideo(path, c.encoder, kWidth, kHeight, kCount, 10));
    kovrin::test::SDemuxedVideo demuxed;
    ASSERT_TRUE(kovrin::test::DemuxVideoWithFfmpeg(path, demuxed));
    // The encoder may deliver slightly fewer pictures than were written, so the real packet count
    // is used from here on. At least 10 packets keep index 5 valid below.
    ASSERT_GE(demuxed.packets.size(), size_t(kCount - 2));
    const int count = int(demuxed.packets.size());
    ASSERT_FALSE(demuxed.header.empty()) << "the header is kept apart from the pictures";
    // The header as written, none, or an atom that claims more bytes than
    // the description holds (read as none).
    for (int form = 0; form < 3; ++form) {
      const bool withHeader = form == 0;
      // Only H.264 must fail without its header, so the MPEG-4 cases skip forms 1 and 2.
      if (!withHeader && !c.needsHeader) continue;
      SCOPED_TRACE(form == 0 ? "with its header" : form == 1 ? "without it" : "damaged");
      SStoredSampleMedia m;
      m.videoDuration = kCount / 10.0;
      m.frameRate = 10;
      for (size_t i = 0; i < demuxed.packets.size(); ++i) {
        SStoredSampleMedia::Sample sample;
        sample.bytes = demuxed.packets[i];
        sample.time = demuxed.times[i];
        // Key pictures and those that depend on others are stored under different kinds, so a jump
        // to a later time can find where decoding has to start.
        sample.kind = demuxed.keys[i] ? 0x1E : 0x2E;
        m.video.push_back(sample);
        const char* type = nullptr;
        std::vector<uint8_t> d = kovrin::test::QuickTimeVideoDescription(c.fourcc, kWidth, kHeight, 24);
        // This call must come before the atom is appended: it fills in `type`, which is still null
        // until then.
        const std::vector<uint8_t> body = c.atom(demuxed.header, type);
        if (form != 1) d = WithAtom(d, type, body);
        // Byte 86 is the high byte of the atom's size, as the atom starts right after the fixed 86
        // bytes. 0x7F there claims about 2 GB.
        if (form == 2) d[86] = 0x7F;
        m.videoDescriptions.push_back(d);
      }
      std::unique_ptr<CMediaObj> media = Load(m.Archive());
      ASSERT_NE(media, nullptr);
      // The first picture, one in the middle and the last: the later two need the pictures before
      // them decoded as well.
      for (int f : {0, 5, count - 1}) {
        std::vector<BYTE> bgra;
        int w = 0, h = 0;
        const double time = demuxed.times[size_t(f)];
        const bool shown = media->DecodeVideoFrame(time + 0.01, bgra, w, h);
        if (!withHeader) {
          EXPECT_FALSE(shown) << f;
          continue;
        }
        ASSERT_TRUE(shown) << f;
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
        // The expected pattern is found from the time, not the packet index, because the two need
        // not agree when packets are missing or out of display order. At 10 frames per second, 0.5
        // seconds is picture 5.
        const int picture = int(std::lround(time * 10));
        // Both encoders lose detail, so the picture is judged by its signal-to-noise ratio instead
        // of by equality.
        EXPECT_GT(kovrin::test::PictureSnr(bgra, kovrin::test::PatternPicture(kWidth, kHeight, picture)), 25.0) << f;
        if (f == 5) kovrin::test::WriteArtifact(".bgra", bgra, std::string("quicktime-") + c.encoder + "-frame5");
      }
    }
  }
}

// An atom: its size, its type and its body.
std::vector<uint8_t> Atom(const char* type, const std::vector<uint8_t>& body) {
  // A 4-byte body gives an atom of 12 bytes: the size 0 0 0 12, four letters of type, then the
  // body. Because the size covers the whole atom, atoms can be joined end to end or nested, as the
  // sound test does.
  std::vector<uint8_t> a;
  const size_t size = 8 + body.size();
  for (int i = 3; i >= 0; --i) a.push_back(uint8_t(size >> (8 * i)));
  a.insert(a.end(), type, type + 4);
  a.insert(a.end(), body.begin(), body.end());
  return a;
}

TEST(StoredSamples, CompressedQuickTimeSoundDecodesWithTheCodecHeaderOfItsDescription) {
  // AAC and Apple Lossless sound kept sample by sample: the decoder's setup
  // is in an atom after the sound description, on its own ('esds', 'alac')
  // or inside its 'wave' atom as QuickTime writes it.
  constexpr int kToneRate = 22050;
  constexpr double kSeconds = 0.5;
  struct Case {
    const char* name;
    const char* encoder;
    const char* fourcc;
    int channels;
    // Chooses whether the setup stands directly after the description or one level deeper, so the
    // search has to go into 'wave'.
    bool inWave;
    bool lossless;
  };
  const Case cases[] = {
      {"aac", "aac", "mp4a", 1, false, false},
      {"aac in its wave atom", "aac", "mp4a", 2, true, false},
      {"apple lossless", "alac", "alac", 1, false, true},
  };
  kovrin::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The channel count is part of the name, so the mono and stereo AAC files do not share a path.
    const std::string path = dir.File(std::string(c.encoder) + std::to_string(c.channels) + ".mov");
    ASSERT_TRUE(kovrin::test::WriteToneAudio(path, c.encoder, kToneRate, c.channels, kSeconds));
    kovrin::test::SDemuxedAudio demuxed;
    ASSERT_TRUE(kovrin::test::DemuxAudioWithFfmpeg(path, demuxed));
    ASSERT_FALSE(demuxed.header.empty());
    // FFmpeg gives the body of 'esds' decoded, and the 'alac' atom whole.
    std::vector<uint8_t> atom = c.lossless ? demuxed.header : Atom("esds", Esds(demuxed.header, true));
    if (c.inWave) {
      std::vector<uint8_t> wave = Atom("frma", {'m', 'p', '4', 'a'});
      const std::vector<uint8_t> mp4a = Atom("mp4a", {0, 0, 0, 0});
      wave.insert(wave.end(), mp4a.begin(), mp4a.end());
      wave.insert(wave.end(), atom.begin(), atom.end());
      // Eight zero bytes end the list inside 'wave', in the place of a further atom's size and
      // type.
      wave.insert(wave.end(), 8, 0);
      // Assigned only once `wave` is complete, since the old value of `atom` was copied into it
      // just above.
      atom = Atom("wave", wave);
    }
    for (bool withHeader : {true, false}) {
      // Only the lossless case is expected to stay silent without its setup; AAC is not tested
      // that way.
      if (!withHeader && !c.lossless) continue;
      SCOPED_TRACE(withHeader ? "with its header" : "without it");
      SStoredSampleMedia m;
      m.soundDuration = kSeconds;
      for (size_t i = 0; i < demuxed.packets.size(); ++i) {
        SStoredSampleMedia::Sample sample;
        sample.bytes = demuxed.packets[i];
        sample.time = demuxed.times[i];
        sample.kind = 0xE0;
        m.sound.push_back(sample);
        std::vector<uint8_t> d = kovrin::test::QuickTimeSoundDescription(c.fourcc, c.channels, 16, kToneRate);
        if (withHeader) d.insert(d.end(), atom.begin(), atom.end());
        // Rewrites the low half of the 4-byte length after the atom is in place, so the length
        // covers it. The high half is left alone, so the description must stay under 65536 bytes.
        d[2] = uint8_t(d.size() >> 8), d[3] = uint8_t(d.size());
        m.soundDescriptions.push_back(d);
      }
      std::unique_ptr<CMediaObj> media = Load(m.Archive());
      ASSERT_NE(media, nullptr);
      ASSERT_EQ(media->GetChannels(), c.channels);
      ASSERT_EQ(media->GetSampleRate(), kToneRate);
      const std::vector<short>& pcm = media->GetDecodedPcm();
      if (!withHeader) {
        // Sound that cannot be decoded gives an empty buffer, not silence of the right length.
        EXPECT_TRUE(pcm.empty());
        continue;
      }
      const size_t total = size_t(kSeconds * kToneRate);
      // 0.5 * 22050 = 11025 sample frames is the least to expect; an encoder that works in fixed
      // blocks may add padding.
      ASSERT_GE(pcm.size(), total * size_t(c.channels));
      if (c.lossless) {
        // Lossless sound must match the tone sample for sample. The formula, with its cut to
        // short, has to stay the same as the one that wrote the file. Only the first channel is
        // compared.
        for (size_t i = 0; i < total; i += 31)
          ASSERT_EQ(pcm[i * size_t(c.channels)], short(std::sin(double(i) / 9.0) * 8000)) << i;
      } else {
        // Lossy, and led in by the encoder's delay: the tone's loudness.
        double sum = 0;
        for (short v : pcm) sum += double(v) * v;
        // The sum is divided by the nominal length, not pcm.size(), so silent padding does not
        // lower the result. A sine of amplitude 8000 has a root mean square of 8000 / 1.414, about
        // 5657, and 1000 either way is allowed.
        const double rms = std::sqrt(sum / double(total * size_t(c.channels)));
        EXPECT_NEAR(rms, 8000 / std::sqrt(2.0), 1000);
      }
      std::vector<short> out(100 * size_t(c.channels));
      // Position and count are in sample frames, so the buffer needs 100 values per channel while
      // the result is still 100.
      EXPECT_EQ(media->ReadPcm(1000, 100, kToneRate, c.channels, out.data()), 100);
    }
  }
}

TEST(StoredSamples, DamagedRecordsGiveNothingAndNoCrash) {
  struct Case {
    const char* name;
    Kind kind;
    // Changes the finished fixture before it is written, so the archive itself stays well formed
    // and only the media inside is damaged.
    void (*damage)(SStoredSampleMedia&);
  };
  const Case cases[] = {
      {"short rows", Kind::kVfw, [](SStoredSampleMedia& m) { for (auto& s : m.video) s.bytes.resize(10); }},
      {"no bitmap header", Kind::kVfw, [](SStoredSampleMedia& m) { m.videoFormat.clear(), m.soundFormat.clear(); }},
      {"huge picture", Kind::kVfw,
       [](SStoredSampleMedia& m) { m.videoFormat = kovrin::test::BitmapHeader(1 << 20, 1 << 20, 24, 0); }},
      {"no descriptions", Kind::kQuickTime,
       [](SStoredSampleMedia& m) { m.videoDescriptions.clear(), m.soundDescriptions.clear(); }},
      {"garbage pictures", Kind::kQuickTime,
       [](SStoredSampleMedia& m) { for (auto& s : m.video) s.bytes.assign(200, 0x5A); }},
      {"type index out of range", Kind::kDirectShow,
       [](SStoredSampleMedia& m) {
         // Byte 36 of the sample header selects the media type. The fixture stores one type for
         // pictures and one for sound, so index 7 points past both lists.
         for (auto* list : {&m.video, &m.sound})
           for (auto& s : *list) s.bytes[36] = 7;
       }},
      {"header cut short", Kind::kDirectShow,
       [](SStoredSampleMedia& m) {
         // 20 bytes is less than the 64-byte header, so even the type index at byte 36 is gone.
         for (auto* list : {&m.video, &m.sound})
           for (auto& s : *list) s.bytes.resize(20);
       }},
      {"unknown codec", Kind::kDirectShow,
       [](SStoredSampleMedia& m) { std::memcpy(m.videoTypes[0].format.data() + 48 + 16, "ZZZZ", 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps one kind of damage from reaching the next.
    SStoredSampleMedia fixture = MakeMedia(c.kind);
    c.damage(fixture);
    std::unique_ptr<CMediaObj> media = Load(fixture.Archive());
    ASSERT_NE(media, nullptr) << "the movie still opens";
    std::vector<BYTE> bgra;
    int w = 0, h = 0;
    // In undamaged media 0.15 seconds falls inside the second picture, so a refusal here comes
    // from the damage and not from the time. The output has to stay empty as well, so that a
    // caller cannot show half a picture.
    EXPECT_FALSE(media->DecodeVideoFrame(0.15, bgra, w, h));
    EXPECT_TRUE(bgra.empty());
    int pw = 0, ph = 0;
    EXPECT_EQ(media->GetPreviewPicture(pw, ph), nullptr);
    (void)media->GetVideoCodecName();
    (void)media->GetAudioCodecName();
    (void)media->GetDecodedPcm();
    (void)media->GetAudioSampleCount(0);
  }
}

}  // namespace
}  // namespace stored_samples_test
