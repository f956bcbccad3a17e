#include "media/lame_mp3.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "media/media_obj.h"
#include "media/sound_encoders.h"
#include "model/mp3_formats.h"

const char16_t kLameDriverName[] = u"LAME MP3";

namespace {

// LAME reports to the terminal unless told otherwise; export shows its
// own messages.
void Quiet(const char*, va_list) {}

// The bit rates of Layer III by MPEG version: MPEG-1 (44.1 kHz), MPEG-2
// (22.05 kHz) and MPEG-2.5 (11.025 kHz).
const std::vector<int>& BitRatesAt(int rate) {
  static const std::vector<int> kMpeg1 = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const std::vector<int> kMpeg2 = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static const std::vector<int> kMpeg25 = {8, 16, 24, 32, 40, 48, 56, 64};
  return rate == 44100 ? kMpeg1 : rate == 22050 ? kMpeg2 : kMpeg25;
}

class CLameFormats : public IMp3FormatCatalog {
 public:
  CLameFormats() {
    // SWF sound knows 5512, 11025, 22050 and 44100 Hz; MPEG audio has no
    // 5512 Hz.
    for (int rate : {11025, 22050, 44100}) {
      for (int channels = 1; channels <= 2; ++channels) {
        for (int kbps : BitRatesAt(rate)) {
          CMp3Format f;
          f.driverName = CString(kLameDriverName);
          f.averageBytesPerSecond = kbps * 1000 / 8;
          f.sampleRate = rate;
          f.channels = channels;
          f.flags = kLameFormatFlags;
          m_formats.push_back(f);
        }
      }
    }
  }
  const CMp3Format* GetMP3Format(int index) override {
    return index >= 0 && index < int(m_formats.size()) ? &m_formats[size_t(index)] : nullptr;
  }

 private:
  std::vector<CMp3Format> m_formats;
};

struct LameDeleter {
  void operator()(lame_global_flags* p) const { lame_close(p); }
};
using LamePtr = std::unique_ptr<lame_global_flags, LameDeleter>;

// An encoder taking `inRate` Hz and writing MPEG frames of `rate` Hz,
// `channels` channels and `kbps` kbit/s; null when LAME refuses them.
LamePtr OpenLame(int inRate, int rate, int channels, int kbps) {
  LamePtr lame(lame_init());
  if (!lame) return nullptr;
  lame_set_errorf(lame.get(), &Quiet);
  lame_set_debugf(lame.get(), &Quiet);
  lame_set_msgf(lame.get(), &Quiet);
  lame_set_in_samplerate(lame.get(), inRate);
  lame_set_out_samplerate(lame.get(), rate);
  lame_set_num_channels(lame.get(), channels);
  lame_set_mode(lame.get(), channels == 1 ? MONO : JOINT_STEREO);
  lame_set_VBR(lame.get(), vbr_off);
  lame_set_brate(lame.get(), kbps);
  lame_set_quality(lame.get(), 5);
  // The frames go into SWF tags as they are: no tag frame, no ID3 tags.
  lame_set_bWriteVbrTag(lame.get(), 0);
  lame_set_write_id3tag_automatic(lame.get(), 0);
  if (lame_init_params(lame.get()) < 0) return nullptr;
  return lame;
}

// Feeds interleaved samples of `channels` channels to an encoder of
// `outChannels` channels (stereo is averaged to mono, mono doubled), in
// pieces that bound the buffers; false on an encoder error.
bool EncodeSamples(lame_global_flags* lame, int outChannels, const short* samples, int frames, int channels,
                   std::vector<BYTE>& out) {
  constexpr int kPiece = 16384;
  std::vector<short> left, right;
  std::vector<unsigned char> buffer;
  for (int start = 0; start < frames; start += kPiece) {
    const int n = std::min(kPiece, frames - start);
    left.resize(size_t(n));
    right.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
      const short* frame = samples + (std::int64_t(start) + i) * channels;
      if (channels == 1) {
        left[size_t(i)] = right[size_t(i)] = frame[0];
      } else if (outChannels == 1) {
        left[size_t(i)] = short((int(frame[0]) + int(frame[1])) / 2);
      } else {
        left[size_t(i)] = frame[0];
        right[size_t(i)] = frame[1];
      }
    }
    buffer.resize(size_t(n) * 5 / 4 + 7200);
    const int r = lame_encode_buffer(lame, left.data(), outChannels == 2 ? right.data() : left.data(), n,
                                     buffer.data(), int(buffer.size()));
    if (r < 0) return false;
    out.insert(out.end(), buffer.begin(), buffer.begin() + r);
  }
  return true;
}

bool Flush(lame_global_flags* lame, std::vector<BYTE>& out) {
  std::vector<unsigned char> buffer(7200);
  const int r = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
  if (r < 0) return false;
  out.insert(out.end(), buffer.begin(), buffer.begin() + r);
  return true;
}

struct HipDeleter {
  void operator()(hip_global_flags* p) const { hip_decode_exit(p); }
};

int MeasureDelayNow(int rate, int channels, int bytesPerSecond) {
  LamePtr lame = OpenLame(rate, rate, channels, bytesPerSecond * 8 / 1000);
  if (!lame) return 0;
  // A sine of period 20 pi and amplitude 20000, the same in both channels;
  // long enough for any encoder and decoder delay.
  constexpr int kToneFrames = 4096;
  std::vector<short> tone(size_t(kToneFrames) * size_t(channels));
  for (int i = 0; i < kToneFrames; ++i) {
    const short v = short(std::sin(i / 10.0) * 20000);
    for (int c = 0; c < channels; ++c) tone[size_t(i * channels + c)] = v;
  }
  std::vector<BYTE> mp3;
  if (!EncodeSamples(lame.get(), channels, tone.data(), kToneFrames, channels, mp3) || !Flush(lame.get(), mp3)) {
    return 0;
  }
  int length = 0, samples = 0;
  if (mp3.size() < 4 || !CMediaObj::ParseMp3Header(mp3.data(), length, samples)) return 0;
  const int stereo = (mp3[3] >> 6) != 3 ? 1 : 0;
  std::unique_ptr<hip_global_flags, HipDeleter> hip(hip_decode_init());
  if (!hip) return 0;
  hip_set_errorf(hip.get(), &Quiet);
  hip_set_debugf(hip.get(), &Quiet);
  hip_set_msgf(hip.get(), &Quiet);
  // The decoder is given one MPEG frame at a time.
  std::vector<short> decoded;
  std::vector<short> left(8 * 1152), right(8 * 1152);
  const size_t wanted = size_t(kToneFrames) * size_t(stereo + 1);
  for (size_t at = 0; at + 4 <= mp3.size() && decoded.size() < wanted;) {
    if (!CMediaObj::ParseMp3Header(&mp3[at], length, samples) || mp3.size() - at < size_t(length)) break;
    const int n = hip_decode(hip.get(), &mp3[at], size_t(length), left.data(), right.data());
    at += size_t(length);
    if (n < 0) break;
    for (int i = 0; i < n; ++i) {
      decoded.push_back(left[size_t(i)]);
      if (stereo) decoded.push_back(right[size_t(i)]);
    }
  }
  const auto isLoud = [](short v) { return v > 5000; };
  const auto loud = std::find_if(decoded.begin(), decoded.end(), isLoud);
  // The tone never came back: no delay is known.
  if (loud == decoded.end()) return 0;
  // The tone itself rises above the mark a few samples in: only what comes
  // before that in the decoded sound is delay.
  const int rise = int(std::find_if(tone.begin(), tone.end(), isLoud) - tone.begin()) / channels;
  return std::max(0, int(loud - decoded.begin()) / (stereo + 1) - rise);
}

class CLameEncoder : public IMp3Encoder {
 public:
  CLameEncoder(LamePtr lame, int inChannels, int outChannels, int delay)
      : m_lame(std::move(lame)), m_inChannels(inChannels), m_outChannels(outChannels), m_delay(delay) {}
  void Encode(const short* samples, int frames, bool last, std::vector<BYTE>& out, int& delaySamples) override {
    if (m_first) delaySamples = m_delay, m_first = false;
    if (m_done) return;
    bool ok = frames <= 0 || !samples || EncodeSamples(m_lame.get(), m_outChannels, samples, frames, m_inChannels, out);
    if (ok && last) ok = Flush(m_lame.get(), out);
    // After an error the frames so far stand; nothing more is added.
    if (!ok || last) m_done = true;
  }

 private:
  LamePtr m_lame;
  int m_inChannels, m_outChannels, m_delay;
  bool m_first = true, m_done = false;
};

class CLameEncoders : public IMp3EncoderFactory {
 public:
  IMp3Encoder* Create(int rate, int channels, int formatIndex) override {
    if (rate <= 0 || (channels != 1 && channels != 2)) return nullptr;
    const CMp3Format* format = GetMP3Format(formatIndex);
    if (!format || format->sampleRate != rate || format->channels != channels) {
      format = GetMP3Format(
          FindBestMP3Format(rate, channels, format ? format->averageBytesPerSecond : 0, CString(), -1));
    }
    if (!format) return nullptr;
    LamePtr lame = OpenLame(rate, format->sampleRate, format->channels, format->averageBytesPerSecond * 8 / 1000);
    if (!lame) return nullptr;
    const int delay = MeasureMp3EncoderDelay(format->sampleRate, format->channels, format->averageBytesPerSecond);
    return new CLameEncoder(std::move(lame), channels, format->channels, delay);
  }
};

}  // namespace

IMp3FormatCatalog& LameMp3Formats() {
  static CLameFormats formats;
  return formats;
}

IMp3EncoderFactory& LameMp3Encoders() {
  static CLameEncoders encoders;
  return encoders;
}

void InstallLameMp3() {
  SetMP3FormatCatalog(&LameMp3Formats());
  SetMp3Encoder(&LameMp3Encoders());
}

int MeasureMp3EncoderDelay(int rate, int channels, int bytesPerSecond) {
  static std::mutex lock;
  static std::map<std::tuple<int, int, int>, int> measured;
  const std::lock_guard<std::mutex> hold(lock);
  const auto key = std::make_tuple(rate, channels, bytesPerSecond);
  const auto it = measured.find(key);
  if (it != measured.end()) return it->second;
  return measured[key] = MeasureDelayNow(rate, channels, bytesPerSecond);
}
