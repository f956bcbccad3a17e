/*
 * Fills a CMediaObj from a sound or video file. OpenMediaFile picks the way in: MP3 and FLV files
 * are read whole into memory and walked frame by frame or tag by tag, while other files, and those
 * these readers refuse, go through OpenWithDecoders, which stores the pictures first and then adds
 * the sound as PCM. The MP3 path scans first and touches the media object only once the scan is
 * accepted; the FLV path clears it once the header is accepted. Results are passed back as message
 * ids, with 0 for success, and OpenMediaFile clears the object on failure.
 */
#include "media/media_open.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>

#include "media/flv_tag.h"
#include "media/video_header.h"
#include "media/media_obj.h"
#include "media/video_stream.h"
#include "platform/cstring.h"
#include "platform/media_decoding.h"

namespace {

// Files larger than this are refused before they are read.
constexpr size_t kMaxMediaFileBytes = size_t(1) << 30;

// The size is checked before the buffer is allocated. An empty file counts as read and leaves
// `out` empty; the MP3 and FLV readers then refuse it.
bool ReadWholeFile(const std::string& path, std::vector<BYTE>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  if (length < 0 || size_t(length) > kMaxMediaFileBytes) return false;
  in.seekg(0);
  out.resize(size_t(length));
  return out.empty() || bool(in.read(reinterpret_cast<char*>(out.data()), length));
}

// The answer keeps its dot, as in ".mp3". A dot before the last slash belongs to a folder, so
// "/a.b/clip" has no extension.
std::string LowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Big-endian number of `n` bytes, at most 4; the caller makes sure they are there. The bytes 00 01
// 02 give 258.
unsigned ReadBe(const BYTE* p, int n) {
  unsigned v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// Only the four header bytes are checked against `size`. The frame's body may still run past the
// end, so callers compare `at + length` themselves.
bool FrameAt(const BYTE* data, size_t size, size_t at, int& length, int& samples, int& rate, int& bitRate,
             int& channels) {
  return at + 4 <= size && CMediaObj::ParseMp3Header(data + at, length, samples, rate, bitRate, channels);
}

// A frame whose side information is followed by "Xing" or "Info": the
// header frame of a variable-rate file, which holds no sound.
bool IsInfoFrame(const BYTE* frame, int length) {
  const bool mpeg1 = ((frame[1] >> 3) & 3) == 3;
  const bool mono = (frame[3] >> 6) == 3;
  // The side information's length depends on MPEG version and channel mode. For MPEG-1 stereo it
  // is 32 bytes, so the mark is looked for at byte 36 of the frame.
  const int side = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const int at = 4 + side;
  if (at + 4 > length) return false;
  return std::memcmp(frame + at, "Xing", 4) == 0 || std::memcmp(frame + at, "Info", 4) == 0;
}

}  // namespace

bool ScanMp3Frames(const BYTE* data, size_t size, SMp3Scan& scan) {
  scan = SMp3Scan();
  if (!data) return false;
  size_t at = 0;
  // An ID3v2 tag: "ID3", version, flags, then a 28-bit size in 7-bit bytes.
  if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
    // The top bit of each size byte is masked off: 00 00 02 01 means 2 * 128 + 1 = 257, so the
    // sound is searched from byte 267. Flag 0x10 announces a footer of 10 more bytes, which the
    // size does not count.
    const size_t tag = (size_t(data[6] & 0x7F) << 21) | (size_t(data[7] & 0x7F) << 14) |
                       (size_t(data[8] & 0x7F) << 7) | size_t(data[9] & 0x7F);
    at = 10 + tag + ((data[5] & 0x10) ? 10 : 0);
  }
  // The first frame: a valid header whose frame is followed by another
  // valid header of the same rate (or by the end of the file).
  int length = 0, samples = 0, rate = 0, bitRate = 0, channels = 0;
  bool found = false;
  // The search covers at most 64 KB after the tag. A tag size that points past the end makes the
  // loop end at once, with nothing found.
  for (size_t limit = std::min(size, at + 65536); at + 4 <= limit; ++at) {
    if (!FrameAt(data, size, at, length, samples, rate, bitRate, channels)) continue;
    int l2 = 0, s2 = 0, r2 = 0, b2 = 0, c2 = 0;
    const size_t next = at + size_t(length);
    if (next == size || (FrameAt(data, size, next, l2, s2, r2, b2, c2) && r2 == rate)) {
      found = next <= size;
      break;
    }
  }
  if (!found) return false;
  scan.rate = rate;
  scan.channels = channels;
  // The frame after the header frame must have the same rate. Its channel count is not compared
  // here, but a different one stops the loop below before its first frame, so the scan fails too.
  if (IsInfoFrame(data + at, length)) {
    at += size_t(length);
    if (!FrameAt(data, size, at, length, samples, rate, bitRate, channels) || rate != scan.rate) return false;
  }
  scan.start = at;
  scan.bitRate = bitRate;
  scan.frameSize = length;
  // A last frame cut off by the end of the data is not counted, so `end` always lies on a frame
  // boundary and the bytes from `start` to `end` are whole frames.
  while (FrameAt(data, size, at, length, samples, rate, bitRate, channels) && at + size_t(length) <= size &&
         rate == scan.rate && channels == scan.channels) {
    at += size_t(length);
    scan.samples += samples;
    ++scan.frames;
  }
  scan.end = at;
  return scan.frames > 0;
}

UINT OpenMp3Bytes(CMediaObj& media, const BYTE* data, size_t size) {
  SMp3Scan scan;
  if (!ScanMp3Frames(data, size, scan)) return size >= 4 && data[0] == 0xFF ? kMediaMp3Empty : kMediaNotSupported;
  // The count is handed on as an int, so a longer sound is refused instead of being cut by the
  // conversion.
  if (scan.samples <= 0 || scan.samples > 0x7FFFFFFF) return kMediaMp3Empty;
  // Frames of another rate or channel count follow: one stream of frames
  // cannot hold them, so the platform's decoder takes the whole file (and
  // converts it to the first frames' format) instead of the sound ending
  // at the change.
  int length = 0, samples = 0, rate = 0, bitRate = 0, channels = 0;
  // The scan stops at junk, at a cut frame or at a change of format. Only the last leaves a valid
  // whole frame at `scan.end`, so a trailing tag or a cut frame does not refuse the file.
  if (FrameAt(data, size, scan.end, length, samples, rate, bitRate, channels) && scan.end + size_t(length) <= size)
    return kMediaNotSupported;
  media.SetMp3Data(std::vector<BYTE>(data + scan.start, data + scan.end), int(scan.samples), scan.rate, scan.channels);
  media.SetMp3Info(scan.bitRate, scan.frameSize);
  return 0;
}

UINT OpenFlvBytes(CMediaObj& media, const BYTE* data, size_t size, bool withVideo) {
  if (!data || size < 9 || std::memcmp(data, "FLV", 3) != 0) return kMediaNotSupported;
  // The header states its own length in bytes 5 to 8. Testing `at > size` first keeps the
  // subtraction after it from wrapping around.
  size_t at = ReadBe(data + 5, 4);
  // The body starts with the first previous-tag size.
  if (at > size || size - at < 4) return kMediaNotSupported;
  at += 4;
  media.Clear();
  bool embedOnly = false;
  int largestSound = 0, largestVideo = 0;
  while (at + 11 <= size) {
    const int type = data[at];
    const size_t dataSize = ReadBe(data + at + 1, 3);
    // Milliseconds become seconds: 1500 gives 1.5.
    const double time = ReadBe(data + at + 4, 3) / 1000.0;
    at += 11;
    if (dataSize == 0) {
      // No kind byte: nothing to keep.
      if (size - at < 4) break;
      at += 4;
      continue;
    }
    // The first data byte is the kind, stored apart from the sample's bytes; that is why the
    // record holds `dataSize - 1` bytes and a tag with nothing but a kind is not kept.
    const BYTE kind = at < size ? data[at] : 0;
    // The low four bits are the codec, so kind 0x14 has codec 4 (kCodecVp6) and marks the file.
    // The tags are still collected, since the file may have to be kept as it is.
    if (type == 9 && (kind & 0x0F) > 3) embedOnly = true;
    const bool keep = type == 8 || (type == 9 && withVideo);
    if (keep && dataSize > 1) {
      // A cut tag keeps what it has; its missing bytes stay zero.
      const size_t have = at + 1 <= size ? std::min(dataSize - 1, size - (at + 1)) : 0;
      auto tag = std::make_unique<CFLVTag>(dataSize - 1);
      if (have) std::memcpy(tag->EditData().data(), data + at + 1, have);
      tag->SetKind(kind);
      tag->SetTime(time);
      if (type == 8) {
        largestSound = std::max(largestSound, int(dataSize));
        media.AddSoundSample(std::move(tag));
      } else {
        largestVideo = std::max(largestVideo, int(dataSize));
        media.AddVideoSample(std::move(tag));
      }
    }
    // `at` is past the tag header here, and 4 bytes of previous-tag size follow the data. The test
    // comes after the sample was added, so a cut last tag is kept before the walk ends.
    if (size - at < dataSize + 4) break;
    at += dataSize + 4;
  }
  // Pictures are at most 4095 pixels a side: a picture header that claims
  // more refuses the file.
  for (int i = 0; i < media.GetVideoSampleCount(); ++i) {
    const CFLVTag* t = media.GetVideoSample(i);
    const int codec = t->GetKind() & 0x0F;
    if (codec != CMediaObj::kCodecH263 && codec != CMediaObj::kCodecScreen) continue;
    int w = 0, h = 0;
    if (ReadVideoPictureSize(codec, t->GetData(), t->GetSize(), w, h) && (w > 4095 || h > 4095)) {
      media.Clear();
      return kMediaNotSupported;
    }
  }
  media.SetLargestSamples(largestSound, largestVideo);
  double video = 0, audio = 0, frameRate = 0;
  if (const int n = media.GetVideoSampleCount()) {
    const double last = media.GetVideoSample(n - 1)->GetTime();
    // The rate is the mean spacing of the pictures: 25 of them with the last at 0.96 s give 24 /
    // 0.96 = 25. With one picture, or all at time 0, it is 1 / `video`, and the added millisecond
    // keeps that from dividing by zero.
    video = last + 0.001;
    frameRate = n > 1 && last > 0 ? (n - 1) / last : 1.0 / video;
  }
  if (const int m = media.GetSoundSampleCount()) {
    media.SetSoundRate(0);
    const int rate = media.GetSampleRate(0);
    media.SetSoundRate(rate);
    const double last = media.GetSoundSample(m - 1)->GetTime();
    // The sound ends where its last sample does: one starting at 10 s with 1152 frames at 44100 Hz
    // ends at about 10.026 s.
    audio = last + (rate > 0 ? double(media.GetAudioSampleCount(m - 1)) / rate : 0);
    media.SetMp3Info(media.GetMp3BitRate(), media.GetMp3FrameSize());
  }
  media.SetDurations(video, audio, frameRate);
  return embedOnly ? kMediaFlvEmbedOnly : 0;
}

// Searches the raw bytes for the names instead of parsing the metadata. A size not found stays -1,
// also when the answer is false.
bool ReadFlvMetaSize(const BYTE* data, size_t size, int& width, int& height) {
  width = height = -1;
  for (size_t i = 0; i + 6 <= size; ++i) {
    int* target = nullptr;
    if (std::memcmp(data + i, "height", 6) == 0) target = &height;
    else if (std::memcmp(data + i + 1, "width", 5) == 0) target = &width;
    if (!target || i + 6 + 1 + 8 > size) continue;
    BYTE b[8];
    for (int k = 0; k < 8; ++k) b[k] = data[i + 7 + size_t(k)];
    std::uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits = (bits << 8) | b[k];
    double v = 0;
    std::memcpy(&v, &bits, 8);
    *target = std::isfinite(v) && std::fabs(v) < 2e9 ? int(v) : 0;
    if (width >= 0 && height >= 0) return true;
  }
  return false;
}

namespace {

// Undecodable sound or video is no error by itself as long as the other is there. A failed
// encoding, a cancelled one included, returns at once and can leave `media` partly filled; the
// caller deals with that.
UINT OpenWithDecoders(CMediaObj& media, const std::string& path, bool withVideo,
                      const MediaOpenProgress& progress) {
  media.Clear();
  SVideoInfo info;
  std::string error;
  if (withVideo && ProbeVideoFile(path, info, error)) {
    std::function<bool(double)> picture;
    // Turns a picture's time into a share: 30 s of 120 s is 0.25. Without a known duration it
    // reports 0, but the caller can still cancel.
    if (progress)
      picture = [&](double time) { return progress(info.duration > 0 ? std::clamp(time / info.duration, 0.0, 1.0) : 0); };
    if (const UINT r = EncodeVideoFileToMedia(media, path, picture)) return r;
  }
  SDecodedAudio audio;
  if (DecodeAudioFile(path, audio, error)) {
    // The samples are interleaved: 88200 values in 2 channels are 44100 frames.
    const int frames = int(audio.samples.size() / size_t(audio.channels));
    CMediaObj sound;
    sound.OpenPcm(audio.samples.data(), frames, audio.rate, audio.channels, audio.sourceBits == 8 ? 1 : 2);
    if (media.HasVideo()) {
      for (int i = 0; i < sound.GetSoundSampleCount(); ++i)
        media.AddSoundSample(std::make_unique<CFLVTag>(*sound.GetSoundSample(i)));
      media.SetSoundRate(audio.rate);
      // SetDurations sets all three values, so the video's own are passed back in unchanged.
      media.SetDurations(media.GetVideoDuration(), sound.GetAudioDuration(), media.GetFrameRate());
    } else {
      media = sound;
    }
  }
  return media.HasAudio() || media.HasVideo() ? 0 : kMediaNotSupported;
}

}  // namespace

UINT OpenMediaFile(CMediaObj& media, const std::string& path, bool withVideo, const MediaOpenProgress& progress) {
  const std::string ext = LowerExtension(path);
  UINT result = kMediaNotSupported;
  if (ext == ".flv" || ext == ".mp3") {
    std::vector<BYTE> bytes;
    if (ReadWholeFile(path, bytes)) {
      result = ext == ".flv" ? OpenFlvBytes(media, bytes.data(), bytes.size(), withVideo)
                             : OpenMp3Bytes(media, bytes.data(), bytes.size());
    }
  }
  if (result == kMediaFlvEmbedOnly && withVideo) {
    // Video that our own decoders cannot read (VP6 and later codecs): the
    // platform's may, and the movie then comes in as any other; else it
    // can only be played as it is.
    CMediaObj decoded;
    // The decoders fill a separate object, so that the FLV tags in `media` survive when they fail.
    // They can also succeed with sound alone, hence the test for video before the tags are
    // replaced.
    const UINT r = OpenWithDecoders(decoded, path, true, progress);
    if (r == kMediaOpenCancelled) {
      media.Clear();
      return r;
    }
    if (r == 0 && decoded.HasVideo()) {
      media = decoded;
      result = 0;
    }
  }
  // Reached by other extensions and by FLV and MP3 files their readers refused. An embed-only file
  // keeps its tags and skips this.
  if (result != 0 && result != kMediaFlvEmbedOnly) result = OpenWithDecoders(media, path, withVideo, progress);
  if (result != 0 && result != kMediaFlvEmbedOnly) {
    media.Clear();
    return result;
  }
  media.SetPath(CString::FromUtf8(path));
  return result;
}
