// Media objects of older movies in their archive form, built byte by byte:
// a schema 9 media object holding a whole media file's bytes with the
// framework's media-type and sample-description records beside them.
#pragma once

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
