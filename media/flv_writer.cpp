/*
 * Turns a media character or a media object into the bytes of an FLV file and puts them on disk.
 * ConvertToFlv codes picture and sound into a fresh CMediaObj, sets its durations, works out title
 * and cue points, and hands it to WriteFlvFile, which has BuildFlvFile lay out the whole file in
 * memory before the disk is touched. The small helpers at the top append big-endian fields to a
 * byte vector. Figures known only at the end are first written as zeros and later patched in
 * place, so patching must not change any length.
 */
#include "media/flv_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ctime>
#include <memory>
#include <string>

#include "media/flv_tag.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/sound_encoders.h"
#include "media/video_stream.h"
#include "model/video_coding_plan.h"
#include "platform/file.h"
#include "swf/format/swf_writer.h"

namespace {

// Appends the low n bytes of v, highest first: 0x0102 with n = 3 gives 00 01 02. Bits above those
// n bytes are dropped.
void Be(std::vector<BYTE>& out, unsigned v, int n) {
  for (int i = n - 1; i >= 0; --i) out.push_back(BYTE(v >> (8 * i)));
}

void AmfName(std::vector<BYTE>& out, const char* name) {
  const size_t n = std::strlen(name);
  Be(out, unsigned(n), 2);
  out.insert(out.end(), name, name + n);
}

void AmfDouble(std::vector<BYTE>& out, double value) {
  // Shifting the copied bit pattern gives big-endian bytes whatever the byte order of the machine.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  for (int i = 7; i >= 0; --i) out.push_back(BYTE(bits >> (8 * i)));
}

void AmfNumber(std::vector<BYTE>& out, const char* name, double value) {
  AmfName(out, name);
  out.push_back(0x00);
  AmfDouble(out, value);
}

// A number whose value is patched once the file is laid out: the offset of
// its eight bytes.
size_t AmfPlaceholder(std::vector<BYTE>& out, const char* name) {
  AmfNumber(out, name, 0);
  return out.size() - 8;
}

void AmfString(std::vector<BYTE>& out, const char* name, const std::string& value) {
  AmfName(out, name);
  out.push_back(0x02);
  // The length field has two bytes, so a longer value is cut at 65535 bytes to keep the field and
  // the text in step.
  const size_t n = std::min<size_t>(value.size(), 0xFFFF);
  Be(out, unsigned(n), 2);
  out.insert(out.end(), value.begin(), value.begin() + std::ptrdiff_t(n));
}

void AmfBool(std::vector<BYTE>& out, const char* name, bool value) {
  AmfName(out, name);
  out.push_back(0x01);
  out.push_back(value ? 1 : 0);
}

void AmfDate(std::vector<BYTE>& out, const char* name, std::time_t when) {
  AmfName(out, name);
  out.push_back(0x0B);
  // An AMF date is a double of milliseconds since 1970, followed by a two-byte time zone, here
  // zero.
  AmfDouble(out, double(when) * 1000.0);
  Be(out, 0, 2);
}

void AmfArrayEnd(std::vector<BYTE>& out) { out.insert(out.end(), {0x00, 0x00, 0x09}); }

void Tag(std::vector<BYTE>& out, int type, double time, const BYTE* kind, const BYTE* data, size_t size) {
  const size_t body = size + (kind ? 1 : 0);
  // Rounds to the nearest millisecond, so 0.0837 s becomes 84; a negative time becomes 0.
  const unsigned ms = unsigned(std::max(0.0, std::floor(time * 1000 + 0.5)));
  const size_t start = out.size();
  out.push_back(BYTE(type));
  Be(out, unsigned(body), 3);
  // FLV stores the low 24 bits of the time first and the top byte after them: 0x01020304 is
  // written as 02 03 04 01.
  Be(out, ms & 0xFFFFFF, 3);
  out.push_back(BYTE(ms >> 24));
  Be(out, 0, 3);
  if (kind) out.push_back(*kind);
  if (size) out.insert(out.end(), data, data + size);
  // The closing size covers the 11-byte header and the body but not itself: a kind byte with 5
  // data bytes gives 17.
  Be(out, unsigned(out.size() - start), 4);
}

void PatchDouble(std::vector<BYTE>& out, size_t at, double value) {
  std::vector<BYTE> bytes;
  AmfDouble(bytes, value);
  std::copy(bytes.begin(), bytes.end(), out.begin() + std::ptrdiff_t(at));
}

double RoundToMs(double t) { return std::floor(t * 1000 + 0.5) / 1000; }

void AddSound(CMediaObj& out, BYTE flags, double time, const BYTE* data, size_t size) {
  auto tag = std::make_unique<CFLVTag>(size, data);
  tag->SetKind(flags);
  tag->SetTime(time);
  out.AddSoundSample(std::move(tag));
}

// The sound of `core` encoded as its settings ask, as FLV audio tags: PCM
// in tenths of a second, SWF ADPCM in packets of 4096 sample frames (each
// tag starts with its code size), MP3 a frame a tag. A source whose MP3
// frames fit is copied as it is; MP3 without an encoder falls back to PCM.
void EncodeFlvSound(const CMediaCharacter& core, CMediaObj& out) {
  const CMediaObj& source = core.GetMedia();
  int compression = core.GetCompression();
  if (compression == CMediaCharacter::kMp3 && core.CanReuseSourceMp3()) {
    // Each copied tag keeps its kind and time and shares the source's bytes, so nothing is encoded
    // again.
    for (int i = 0; i < source.GetSoundSampleCount(); ++i) out.AddSoundSample(std::make_unique<CFLVTag>(*source.GetSoundSample(i)));
    out.SetSoundRate(source.GetSampleRate());
    return;
  }
  int rateIndex = 0, rate = 0, channels = 0;
  core.GetSoundExportFormat(rateIndex, rate, channels);
  std::unique_ptr<IMp3Encoder> encoder;
  if (compression == CMediaCharacter::kMp3) {
    // There may be no encoder installed, or it may give none for this format. The fallback must be
    // settled here, because the flags, chunk size and loop below all depend on the compression.
    if (GetMp3Encoder()) encoder.reset(GetMp3Encoder()->Create(rate, channels, core.GetMp3FormatIndex()));
    if (!encoder) compression = CMediaCharacter::kPcm;
  }
  const bool eightBit = compression == CMediaCharacter::kPcm && core.IsSound8Bit();
  const int format = compression == CMediaCharacter::kPcm ? 3 : compression == CMediaCharacter::kAdpcm ? 1 : 2;
  // ADPCM at rate index 2, mono, gives 1 << 4 | 2 << 2 | 2 | 0 = 0x1A. Only PCM can clear the
  // 16-bit flag.
  const BYTE flags = BYTE(format << 4 | rateIndex << 2 | (eightBit ? 0 : 2) | (channels > 1 ? 1 : 0));
  // Counted in sample frames, not values: PCM at 44100 Hz takes 4410 a tag. The MP3 chunk of
  // 0x12000 is 64 times 1152, so full chunks hold whole MPEG-1 Layer III frames.
  const int chunk = compression == CMediaCharacter::kPcm ? std::max(1, rate / 10) : compression == CMediaCharacter::kAdpcm ? 4096 : 0x12000;
  std::vector<short> buffer(size_t(chunk) * size_t(channels));
  std::vector<BYTE> mp3;
  int delay = 0;
  std::int64_t position = 0;
  for (;;) {
    const int n = source.ReadPcm(position, chunk, rate, channels, buffer.data());
    // A short read marks the end. A sound that fills its last chunk exactly needs one more pass,
    // which reads 0 frames.
    const bool last = n < chunk;
    const double time = double(position) / rate;
    if (n > 0 && compression == CMediaCharacter::kPcm) {
      const size_t values = size_t(n) * size_t(channels);
      std::vector<BYTE> bytes(eightBit ? values : values * 2);
      for (size_t i = 0; i < values; ++i) {
        if (eightBit) {
          // Moves signed samples to the unsigned 8-bit range: -32768 becomes 0, 0 becomes 128 and
          // 32767 becomes 255.
          bytes[i] = BYTE((int(buffer[i]) + 0x8000) >> 8);
        } else {
          bytes[2 * i] = BYTE(WORD(buffer[i]));
          bytes[2 * i + 1] = BYTE(WORD(buffer[i]) >> 8);
        }
      }
      AddSound(out, flags, time, bytes.data(), bytes.size());
    } else if (n > 0 && compression == CMediaCharacter::kAdpcm) {
      CSwf bits;
      EncodeAdpcm(bits, n, channels, buffer.data(), core.GetAdpcmBits(), true);
      // The codes need not end on a byte boundary, so the last partial byte is flushed before the
      // size is taken.
      bits.FlushBits();
      AddSound(out, flags, time, bits.GetBufferData(), size_t(bits.GetPosition()));
    } else if (encoder) {
      // Unlike the branches above, this one also runs with n = 0, so the encoder is told of the
      // last chunk even when no samples are left.
      encoder->Encode(buffer.data(), n, last, mp3, delay);
    }
    position += n;
    if (last || n <= 0) break;
  }
  // The MP3 stream split into its frames.
  std::int64_t samples = 0;
  // A header takes four bytes, hence the bound. Splitting stops at the first header that does not
  // parse or frame that is cut short, and the rest is left out.
  for (size_t at = 0; at + 4 <= mp3.size();) {
    int length = 0, frameSamples = 0;
    if (!CMediaObj::ParseMp3Header(&mp3[at], length, frameSamples) || length <= 0 || at + size_t(length) > mp3.size()) break;
    // The time comes from the running sample total, so rounding does not build up: after one frame
    // of 1152 samples at 44100 Hz it is about 0.026 s.
    AddSound(out, flags, double(samples) / rate, &mp3[at], size_t(length));
    samples += frameSamples;
    at += size_t(length);
  }
  out.SetSoundRate(rate);
}

}  // namespace

std::vector<int> FlvCuePointFrames(int mode, double interval, int frames, double frameRate, int keyInterval,
                                   bool& written) {
  std::vector<int> at;
  written = false;
  // The negated test also turns away a NaN frame rate; `written` then stays false.
  if (frames <= 0 || !(frameRate > 0)) return at;
  if (mode == 0) {
    written = true;
    // Ten frames with a key interval of 4 give 0, 4, 8 and 9. An interval below 1 leaves the first
    // and last frame and avoids a remainder by zero.
    for (int i = 0; i < frames; ++i)
      if (i == 0 || i == frames - 1 || (keyInterval >= 1 && i % keyInterval == 0)) at.push_back(i);
  } else if (mode == 1 && interval > 0) {
    written = true;
    double next = 0;
    for (int i = 0; i < frames; ++i) {
      const double t = i / frameRate;
      if (t < next) continue;
      at.push_back(i);
      // Steps to the first multiple after t, so multiples passed within one frame give a single
      // point. At 12 frames a second and 0.3 s, frames 0, 4, 8 and 11 are taken. The loop below
      // covers a quotient rounded down, which would leave `next` at or before t.
      next = (std::floor(t / interval) + 1) * interval;
      while (next <= t) next += interval;
    }
  }
  return at;
}

std::vector<double> FlvCuePointTimes(int mode, double interval, int frames, double frameRate, int keyInterval,
                                     bool& written) {
  std::vector<double> times;
  for (int i : FlvCuePointFrames(mode, interval, frames, frameRate, keyInterval, written))
    times.push_back(RoundToMs(i / frameRate));
  return times;
}

std::vector<BYTE> BuildFlvFile(const CMediaObj& media, const SFlvMetadata* metadata) {
  std::vector<BYTE> out;
  const int videos = media.GetVideoSampleCount(), sounds = media.GetSoundSampleCount();
  if (videos == 0 && sounds == 0) return out;
  const SFlvMetadata defaults;
  const SFlvMetadata& m = metadata ? *metadata : defaults;
  out.insert(out.end(), {'F', 'L', 'V', 1});
  out.push_back(BYTE((sounds ? 4 : 0) | (videos ? 1 : 0)));
  Be(out, 9, 4);
  Be(out, 0, 4);
  // onMetaData: an ECMA array whose count is known once it is written.
  std::vector<BYTE> meta = {0x02};
  AmfName(meta, "onMetaData");
  meta.push_back(0x08);
  const size_t countAt = meta.size();
  Be(meta, 0, 4);
  // Counts the top-level properties by hand; one added below must raise it too, or the array's
  // stated count is wrong.
  int count = 0;
  const std::time_t created = m.created ? m.created : std::time(nullptr);
  AmfString(meta, "metadatacreator", "Kovrin");
  AmfDate(meta, "metadatadate", created);
  std::tm local{};
  localtime_r(&created, &local);
  char stamp[64] = {};
  asctime_r(&local, stamp);
  AmfString(meta, "creationdate", stamp);
  const double duration = std::max(media.GetVideoDuration(), media.GetAudioDuration());
  AmfNumber(meta, "duration", duration);
  count += 4;
  if (videos) {
    int w = 0, h = 0;
    media.GetFrameSize(w, h);
    AmfNumber(meta, "width", w);
    AmfNumber(meta, "height", h);
    AmfNumber(meta, "framerate", media.GetFrameRate());
    AmfNumber(meta, "videocodecid", media.GetVideoCodec());
    count += 4;
  }
  if (sounds) {
    AmfNumber(meta, "audiocodecid", m.audioCodec >= 0 ? m.audioCodec : media.GetSoundSample(0)->GetKind() >> 4);
    ++count;
  }
  AmfBool(meta, "canSeekToEnd", true);
  static const char* const kPatched[] = {"lasttimestamp", "lastkeyframetimestamp", "filesize", "videosize",
                                         "audiosize", "datasize", "videodatarate", "audiodatarate"};
  size_t patch[8];
  // Keeps offsets within `meta`; they become file offsets once the tag's place is known. The order
  // of the names must match that of `figures` below.
  for (int i = 0; i < 8; ++i) patch[i] = AmfPlaceholder(meta, kPatched[i]);
  count += 9;
  if (!m.title.IsEmpty()) {
    AmfString(meta, "dvTitle", m.title.ToAnsi());
    ++count;
  }
  if (m.withCuePoints) {
    AmfName(meta, "cuePoints");
    meta.push_back(0x08);
    Be(meta, unsigned(m.cuePoints.size()), 4);
    for (size_t i = 0; i < m.cuePoints.size(); ++i) {
      // Each cue point is a nested array under its index as a name ("0", "1" and so on), holding
      // three properties and its own end mark.
      AmfName(meta, std::to_string(i).c_str());
      meta.push_back(0x08);
      Be(meta, 3, 4);
      AmfString(meta, "name", std::string());
      AmfNumber(meta, "time", RoundToMs(m.cuePoints[i]));
      AmfString(meta, "type", "navigation");
      AmfArrayEnd(meta);
    }
    AmfArrayEnd(meta);
    ++count;
  }
  for (int i = 3; i >= 0; --i) meta[countAt + size_t(3 - i)] = BYTE(unsigned(count) >> (8 * i));
  AmfArrayEnd(meta);
  // The script tag has an 11-byte header and no kind byte, so its body starts this far past the
  // present end. Take this before the tag is appended.
  const size_t metaStart = out.size() + 11;
  Tag(out, 18, 0, nullptr, meta.data(), meta.size());
  // Samples in time order, sound first at equal times.
  double lastTime = 0, lastKeyTime = 0, videoBytes = 0, audioBytes = 0;
  int v = 0, s = 0;
  while (v < videos || s < sounds) {
    // The merge compares only the next sample of each list, so both lists must already be in time
    // order. It counts on a null pointer once an index passes the end.
    const CFLVTag* video = media.GetVideoSample(v);
    const CFLVTag* sound = media.GetSoundSample(s);
    const bool takeSound = sound && (!video || sound->GetTime() <= video->GetTime());
    const CFLVTag* t = takeSound ? sound : video;
    const BYTE kind = t->GetKind();
    Tag(out, takeSound ? 8 : 9, t->GetTime(), &kind, t->GetData(), t->GetSize());
    const double time = RoundToMs(t->GetTime());
    lastTime = std::max(lastTime, time);
    if (!takeSound && (kind >> 4) == 1) lastKeyTime = std::max(lastKeyTime, time);
    (takeSound ? audioBytes : videoBytes) += double(t->GetSize() + 1);
    (takeSound ? s : v) += 1;
  }
  // The figures known only now; a file without duration keeps them at 0.
  if (duration > 0) {
    // Patching keeps the length, so out.size() is already the final file size. The byte sums
    // include kind bytes but not tag headers. Rates are in kilobits: 250000 bytes over 10 s give
    // 200.
    const double figures[8] = {lastTime, lastKeyTime, double(out.size()), videoBytes, audioBytes, double(meta.size()),
                               videoBytes * 8 / duration / 1000, audioBytes * 8 / duration / 1000};
    for (int i = 0; i < 8; ++i) PatchDouble(out, metaStart + patch[i], figures[i]);
  }
  return out;
}

bool WriteFlvFile(const CMediaObj& media, const std::string& path, std::string& error, const SFlvMetadata* metadata) {
  const std::vector<BYTE> bytes = BuildFlvFile(media, metadata);
  if (bytes.empty()) {
    error = "The media holds neither sound nor video.";
    return false;
  }
  // A new file of its own beside the target, never a fixed name a link
  // could be planted under.
  std::string temp;
  const int fd = CreateUniqueTempBeside(path, ".part", temp);
  if (fd < 0) {
    error = "The file cannot be written: " + path;
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is tried again, and a partial one goes on from `done`; any other
    // failure leaves `done` short, which the check below catches.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  // Closing can report a late write error, so it counts as a failure as well. The file at `path`
  // is still untouched here.
  if (::close(fd) != 0 || done != bytes.size()) {
    ::unlink(temp.c_str());
    error = "The file cannot be written: " + path;
    return false;
  }
  // The temporary file lies beside the target, so the rename stays on one file system and swaps
  // the file in a single step.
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
    // The last picture is a key picture, and so is each picture a
    // navigation cue point of the repeating kind lands on, so that a
    // player seeking to a cue point finds a picture to start from.
    const int pictures = CountVideoPictures(source, frameRate);
    VideoCodingPlan plan(size_t(std::max(0, pictures)));
    if (pictures > 0) {
      plan.keys.back() = true;
      bool written = false;
      // Uses the same rule that later gives the cue point times, so key pictures and cue points
      // agree while the picture counts do. Mode 1 ignores the key interval, hence the 0.
      if (core.GetCuePointMode() == 1)
        for (int i : FlvCuePointFrames(1, core.GetCuePointInterval(), pictures, frameRate, 0, written))
          plan.keys[size_t(i)] = true;
    }
    const SVideoExport* video = core.GetVideoExport(frameRate, plan);
    if (!video || video->frames.empty()) {
      error = "The video cannot be decoded.";
      return false;
    }
    for (size_t f = 0; f < video->frames.size(); ++f) {
      const std::vector<BYTE>& packet = video->frames[f];
      auto tag = std::make_unique<CFLVTag>(packet.size(), packet.data());
      // The high half is the frame type, 1 for a key picture and 2 for others: codec 2 gives 0x12
      // or 0x22.
      tag->SetKind(BYTE((video->keyFrames[f] ? 0x10 : 0x20) | video->codec));
      tag->SetTime(double(f) / frameRate);
      converted.AddVideoSample(std::move(tag));
    }
    videoDuration = double(video->frames.size()) / frameRate;
  }
  if (withSound && source.HasAudio()) EncodeFlvSound(core, converted);
  // Must come before the frame count below, which reads the audio duration back from `converted`.
  converted.SetDurations(videoDuration, withSound ? source.GetAudioDuration() : 0, frameRate);
  SFlvMetadata metadata;
  const size_t slash = path.rfind('/');
  std::string title = path.substr(slash == std::string::npos ? 0 : slash + 1);
  // Only the last extension goes: "clip.v2.flv" becomes "clip.v2". A name whose only dot comes
  // first is kept whole.
  if (const size_t dot = title.rfind('.'); dot != std::string::npos && dot > 0) title.resize(dot);
  metadata.title = CString::FromUtf8(title);
  // Stands in for the picture count when there is no video: 2.03 s of sound at 12 frames a second
  // rounds up to 25.
  const int frames = std::max(1, int(std::ceil(std::max(videoDuration, converted.GetAudioDuration()) * frameRate)));
  // Seconds to whole frames: 2 s at 12 frames a second is 24. Less than half a frame gives 0,
  // which leaves mode 0 with just the first and last frame.
  const int keyInterval = int(std::floor(core.GetKeyframeInterval() * frameRate + 0.5));
  metadata.cuePoints = FlvCuePointTimes(core.GetCuePointMode(), core.GetCuePointInterval(),
                                        converted.GetVideoSampleCount() > 0 ? converted.GetVideoSampleCount() : frames,
                                        frameRate, keyInterval, metadata.withCuePoints);
  return WriteFlvFile(converted, path, error, &metadata);
}
