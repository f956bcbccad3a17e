#include "media/flv_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "media/flv_tag.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/video_stream.h"

namespace {

void Be(std::vector<BYTE>& out, unsigned v, int n) {
  for (int i = n - 1; i >= 0; --i) out.push_back(BYTE(v >> (8 * i)));
}

void AmfName(std::vector<BYTE>& out, const char* name) {
  const size_t n = std::strlen(name);
  Be(out, unsigned(n), 2);
  out.insert(out.end(), name, name + n);
}

void AmfNumber(std::vector<BYTE>& out, const char* name, double value) {
  AmfName(out, name);
  out.push_back(0x00);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  for (int i = 7; i >= 0; --i) out.push_back(BYTE(bits >> (8 * i)));
}

void Tag(std::vector<BYTE>& out, int type, double time, const BYTE* kind, const BYTE* data, size_t size) {
  const size_t body = size + (kind ? 1 : 0);
  const unsigned ms = unsigned(std::max(0.0, std::floor(time * 1000 + 0.5)));
  const size_t start = out.size();
  out.push_back(BYTE(type));
  Be(out, unsigned(body), 3);
  Be(out, ms & 0xFFFFFF, 3);
  out.push_back(BYTE(ms >> 24));
  Be(out, 0, 3);
  if (kind) out.push_back(*kind);
  if (size) out.insert(out.end(), data, data + size);
  Be(out, unsigned(out.size() - start), 4);
}

}  // namespace

std::vector<BYTE> BuildFlvFile(const CMediaObj& media) {
  std::vector<BYTE> out;
  const int videos = media.GetVideoSampleCount(), sounds = media.GetSoundSampleCount();
  if (videos == 0 && sounds == 0) return out;
  out.insert(out.end(), {'F', 'L', 'V', 1});
  out.push_back(BYTE((sounds ? 4 : 0) | (videos ? 1 : 0)));
  Be(out, 9, 4);
  Be(out, 0, 4);
  // onMetaData.
  std::vector<BYTE> meta = {0x02};
  AmfName(meta, "onMetaData");
  meta.push_back(0x08);
  std::vector<BYTE> fields;
  int count = 0;
  AmfNumber(fields, "duration", std::max(media.GetVideoDuration(), media.GetAudioDuration()));
  ++count;
  if (videos) {
    int w = 0, h = 0;
    media.GetFrameSize(w, h);
    AmfNumber(fields, "width", w);
    AmfNumber(fields, "height", h);
    AmfNumber(fields, "framerate", media.GetFrameRate());
    AmfNumber(fields, "videocodecid", media.GetVideoCodec());
    count += 4;
  }
  if (sounds) {
    AmfNumber(fields, "audiocodecid", media.GetSoundSample(0)->GetKind() >> 4);
    AmfNumber(fields, "audiosamplerate", media.GetSampleRate());
    count += 2;
  }
  Be(meta, unsigned(count), 4);
  meta.insert(meta.end(), fields.begin(), fields.end());
  meta.insert(meta.end(), {0x00, 0x00, 0x09});
  Tag(out, 18, 0, nullptr, meta.data(), meta.size());
  // Samples in time order, sound first at equal times.
  int v = 0, s = 0;
  while (v < videos || s < sounds) {
    const CFLVTag* video = media.GetVideoSample(v);
    const CFLVTag* sound = media.GetSoundSample(s);
    const bool takeSound = sound && (!video || sound->GetTime() <= video->GetTime());
    const CFLVTag* t = takeSound ? sound : video;
    const BYTE kind = t->GetKind();
    Tag(out, takeSound ? 8 : 9, t->GetTime(), &kind, t->GetData(), t->GetSize());
    (takeSound ? s : v) += 1;
  }
  return out;
}

bool WriteFlvFile(const CMediaObj& media, const std::string& path, std::string& error) {
  const std::vector<BYTE> bytes = BuildFlvFile(media);
  if (bytes.empty()) {
    error = "The media holds neither sound nor video.";
    return false;
  }
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())) || !out.flush()) {
      std::remove(temp.c_str());
      error = "The file cannot be written: " + path;
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = "The file cannot be written: " + path;
    return false;
  }
  return true;
}

bool ConvertToFlv(const CMediaCharacter& core, double frameRate, const std::string& path, std::string& error) {
  const CMediaObj& source = core.GetMedia();
  CMediaObj converted;
  if (frameRate <= 0) frameRate = 12;
  double videoDuration = 0;
  // The media flags say which of the two streams the file carries.
  const bool withVideo = (core.GetMediaFlags() & CMediaCharacter::kExportVideo) != 0;
  const bool withSound = (core.GetMediaFlags() & CMediaCharacter::kExportAudio) != 0;
  if (withVideo && source.GetVideoSampleCount() > 0) {
    const SVideoExport* video = core.GetVideoExport(frameRate);
    if (!video || video->frames.empty()) {
      error = "The video cannot be decoded.";
      return false;
    }
    for (size_t f = 0; f < video->frames.size(); ++f) {
      const std::vector<BYTE>& packet = video->frames[f];
      auto tag = std::make_unique<CFLVTag>(packet.size(), packet.data());
      tag->SetKind(BYTE((video->keyFrames[f] ? 0x10 : 0x20) | video->codec));
      tag->SetTime(double(f) / frameRate);
      converted.AddVideoSample(std::move(tag));
    }
    videoDuration = double(video->frames.size()) / frameRate;
  }
  for (int i = 0; withSound && i < source.GetSoundSampleCount(); ++i)
    converted.AddSoundSample(std::make_unique<CFLVTag>(*source.GetSoundSample(i)));
  converted.SetSoundRate(source.GetSampleRate());
  converted.SetDurations(videoDuration, withSound ? source.GetAudioDuration() : 0, frameRate);
  return WriteFlvFile(converted, path, error);
}
