// Media objects of older movies in their archive form, built byte by byte:
// a schema 9 media object holding a whole media file's bytes with the
// framework's media-type and sample-description records beside them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "media/media_format_records.h"
#include "support/archive_bytes.h"

namespace kovrin::test {

inline void PutGuid(ArchiveBytes& b, const SMediaGuid& g) { b.Raw(std::vector<uint8_t>(g.begin(), g.end())); }

// A video header of a 25 frames a second, 96 x 64 picture.
inline std::vector<uint8_t> VideoInfo() {
  std::vector<uint8_t> v(88, 0);
  const int64_t perFrame = 400000;
  std::memcpy(v.data() + 40, &perFrame, 8);
  const int32_t header = 40, width = 96, height = 64;
  std::memcpy(v.data() + 48, &header, 4);
  std::memcpy(v.data() + 52, &width, 4);
  std::memcpy(v.data() + 56, &height, 4);
  return v;
}

// A wave format of 22,050 Hz 16-bit mono PCM.
inline std::vector<uint8_t> WaveFormat() {
  ArchiveBytes w;
  w.U16(1).U16(1).U32(22050).U32(44100).U16(2).U16(16).U16(0);
  return w.b;
}

// Half a second of a tone as a WAV file.
inline std::vector<uint8_t> WavFile() {
  const int frames = 11025;
  ArchiveBytes w;
  w.Ascii("RIFF").U32(36 + frames * 2).Ascii("WAVE").Ascii("fmt ").U32(16);
  w.U16(1).U16(1).U32(22050).U32(44100).U16(2).U16(16);
  w.Ascii("data").U32(frames * 2);
  for (int i = 0; i < frames; ++i) w.U16(uint16_t(int16_t(std::lround(std::sin(i / 9.0) * 8000))));
  return w.b;
}

// A media object of schema 9 in its archive form: no samples, the file
// bytes kept, a video and a sound description, a video and a sound media
// type.
inline std::vector<uint8_t> StoredMedia(const std::string& path, const std::vector<uint8_t>& raw, bool sound) {
  ArchiveBytes b;
  b.NewClass("CMediaObj", 9);  // class 1, object 2
  b.U8(9).Str(std::u16string(path.begin(), path.end()));
  b.Count(0).Count(0);
  b.Count(uint32_t(raw.size())).Raw(raw);
  b.I32(16).I32(sound ? 22050 : 0).I32(sound ? 1 : 0).I32(sound ? 2 : 0).U8(sound ? 1 : 0);
  b.I32(96).I32(64).I32(16);
  // General descriptions: none; video: one ("mp4v"); sound: one ("twos").
  b.Count(0);
  b.Count(1).NewClass("CSampleDescriptionObj", 1);  // class 3, object 4
  b.U8(1).U32(16).U32(16).Ascii("mp4v").U32(0).U32(1);
  b.Count(1).ClassRef(3);  // object 5
  b.U8(1).U32(12).U32(12).Ascii("twos").U32(0);
  b.I32(0).I32(0).I32(0).I32(0).Count(0);
  b.I32(sound ? 22050 : 0).I32(0).I32(0);
  // Media types: video (class 6, object 7), sound (object 8).
  b.Count(1).NewClass("CMediaTypeObj", 1);
  b.U8(1);
  PutGuid(b, kMediaTypeVideo);
  PutGuid(b, MediaSubtypeFromFourcc(0x5634504D));  // "MP4V"
  b.I32(0).I32(1).U32(0);
  PutGuid(b, kFormatVideoInfo);
  const std::vector<uint8_t> info = VideoInfo();
  b.U32(uint32_t(info.size())).Raw(info);
  b.Count(1).ClassRef(6);
  b.U8(1);
  PutGuid(b, kMediaTypeAudio);
  PutGuid(b, MediaSubtypeFromFourcc(1));
  b.I32(1).I32(0).U32(2);
  PutGuid(b, kFormatWaveFormatEx);
  const std::vector<uint8_t> wave = WaveFormat();
  b.U32(uint32_t(wave.size())).Raw(wave);
  b.I32(0).I32(0).F64(0).F64(0).F64(0);
  return b.b;
}

}  // namespace kovrin::test

namespace kovrin::test {

// A media object of schema 9 whose samples are those of older movies:
// coded 13 (described by the object's video header and wave format), 14
// (by the QuickTime sample descriptions of the same index) or 15 (each
// with a 64-byte sample header naming a media type). Built field by field
// from the archive layout; the object and class numbers are counted as
// the archive counts them.
struct SStoredSampleMedia {
  struct Sample {
    std::vector<uint8_t> bytes;
    double time = 0;
    uint8_t kind = 0;
  };
  std::vector<Sample> video, sound;
  std::vector<uint8_t> videoFormat, soundFormat;
  std::vector<std::vector<uint8_t>> videoDescriptions, soundDescriptions;
  // Major type (true video), subtype FOURCC, format type, format bytes.
  struct Type {
    bool video = true;
    uint32_t subtype = 0;
    SMediaGuid formatType{};
    std::vector<uint8_t> format;
  };
  std::vector<Type> videoTypes, soundTypes;
  double videoDuration = 0, soundDuration = 0, frameRate = 0;

  std::vector<uint8_t> Archive() const {
    ArchiveBytes b;
    unsigned next = 1;
    unsigned tagClass = 0, descriptionClass = 0, typeClass = 0;
    auto object = [&](unsigned& cls, const char* name, unsigned schema) {
      if (cls == 0) {
        b.NewClass(name, schema);
        cls = next++;
      } else {
        b.ClassRef(cls);
      }
      ++next;
    };
    b.NewClass("CMediaObj", 9);
    next = 3;
    b.U8(9).Str(u"stored");
    for (const auto* list : {&video, &sound}) {
      b.Count(uint32_t(list->size()));
      for (const Sample& s : *list) {
        object(tagClass, "CFLVTag", 1);
        b.U8(1).Count(uint32_t(s.bytes.size())).Raw(s.bytes).F64(s.time).U8(s.kind);
      }
    }
    b.Count(0);  // no file bytes
    b.I32(0).I32(0).I32(0).I32(0).U8(0).I32(0).I32(0).I32(0);
    for (const auto* list : {static_cast<const std::vector<std::vector<uint8_t>>*>(nullptr), &videoDescriptions,
                             &soundDescriptions}) {
      b.Count(list ? uint32_t(list->size()) : 0);
      if (!list) continue;
      for (const auto& d : *list) {
        object(descriptionClass, "CSampleDescriptionObj", 1);
        b.U8(1).U32(uint32_t(d.size())).Raw(d);
      }
    }
    b.I32(int32_t(videoFormat.size())).Raw(videoFormat);
    b.I32(int32_t(soundFormat.size())).Raw(soundFormat);
    b.I32(0).I32(0).Count(0);  // handler, palette changes, their frames
    b.I32(0).I32(0).I32(0);
    for (const auto* list : {&videoTypes, &soundTypes}) {
      b.Count(uint32_t(list->size()));
      for (const Type& t : *list) {
        object(typeClass, "CMediaTypeObj", 1);
        b.U8(1);
        PutGuid(b, t.video ? kMediaTypeVideo : kMediaTypeAudio);
        PutGuid(b, MediaSubtypeFromFourcc(t.subtype));
        b.I32(t.video ? 0 : 1).I32(t.video ? 1 : 0).U32(t.video ? 0 : 2);
        PutGuid(b, t.formatType);
        b.U32(uint32_t(t.format.size())).Raw(t.format);
      }
    }
    uint32_t largestVideo = 0, largestSound = 0;
    for (const Sample& s : video) largestVideo = std::max<uint32_t>(largestVideo, uint32_t(s.bytes.size() + 1));
    for (const Sample& s : sound) largestSound = std::max<uint32_t>(largestSound, uint32_t(s.bytes.size() + 1));
    b.I32(int32_t(largestSound)).I32(int32_t(largestVideo)).F64(videoDuration).F64(soundDuration).F64(frameRate);
    return b.b;
  }
};

// A bitmap header (40 bytes) of that size, bits and compression.
inline std::vector<uint8_t> BitmapHeader(int width, int height, int bits, uint32_t compression) {
  ArchiveBytes h;
  h.U32(40).I32(width).I32(height).U16(1).U16(bits).U32(compression).U32(0).I32(0).I32(0).U32(0).U32(0);
  return h.b;
}

// The 64-byte header of a DirectShow sample in front of its bytes.
inline std::vector<uint8_t> WithSampleHeader(const std::vector<uint8_t>& bytes, uint32_t typeIndex, bool sync,
                                             double start, double stop) {
  ArchiveBytes h;
  h.U32(48).U32(0).U32(sync ? 0x11 : 0x10).U32(uint32_t(bytes.size()));
  h.U64(uint64_t(int64_t(start * 1e7))).U64(uint64_t(int64_t(stop * 1e7)));
  h.U32(0).U32(typeIndex).U32(0).U32(uint32_t(bytes.size())).U64(0).U64(uint64_t(int64_t(-1)));
  h.Raw(bytes);
  return h.b;
}

// A QuickTime video sample description (86 bytes, big-endian) of a data
// format, size and depth.
inline std::vector<uint8_t> QuickTimeVideoDescription(const char* format, int width, int height, int depth) {
  std::vector<uint8_t> d(86, 0);
  auto be16 = [&](size_t at, unsigned v) { d[at] = uint8_t(v >> 8), d[at + 1] = uint8_t(v); };
  d[3] = 86;
  std::memcpy(d.data() + 4, format, 4);
  be16(14, 1);  // data reference
  be16(32, unsigned(width));
  be16(34, unsigned(height));
  be16(82, unsigned(depth));
  return d;
}

// A QuickTime sound sample description (36 bytes, big-endian).
inline std::vector<uint8_t> QuickTimeSoundDescription(const char* format, int channels, int bits, int rate) {
  std::vector<uint8_t> d(36, 0);
  auto be16 = [&](size_t at, unsigned v) { d[at] = uint8_t(v >> 8), d[at + 1] = uint8_t(v); };
  d[3] = 36;
  std::memcpy(d.data() + 4, format, 4);
  be16(14, 1);
  be16(24, unsigned(channels));
  be16(26, unsigned(bits));
  be16(32, unsigned(rate));
  return d;
}

}  // namespace kovrin::test
