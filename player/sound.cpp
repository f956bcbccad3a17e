/*
 * Decodes Flash sounds in PCM, ADPCM and MP3 behind one decoder interface and mixes the playing
 * channels into 16-bit stereo buffers. Play creates a decoder, adds the channel, opens the device
 * and, unless the device pulls, starts the feeder thread. The feeder or Pump then repeats three
 * steps: MixBuffer fills a buffer, the device gets it, and BufferWritten moves the stream clocks.
 * The channel list is guarded by m_lock, and functions that do not take the lock themselves expect
 * the caller to hold it. A decoder needs Init before Decompress.
 */
#include "player/sound.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <mpg123.h>

#include "swf/format/swf_adpcm.h"

uint32_t PlayerClockMs() {
  using namespace std::chrono;
  // Kept to 31 bits, so the value is never negative as a signed int and wraps after about 24.8
  // days.
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) & 0x7FFFFFFF;
}

int SoundRate(int format) {
  static const int kRates[4] = {5512, 11025, 22050, 44100};
  // Bits 2 and 3 of the format hold the rate: 0x2F gives index 3, 44100 Hz. Bit 0 means stereo,
  // bit 1 16-bit samples, and the high nibble is the codec.
  return kRates[(format >> 2) & 3];
}

// ---------------------------------------------------------------- PCM

namespace {

class PcmDecomp : public SSoundDecomp {
 public:
  void Init(const SSoundInfo& info, bool) override {
    m_data = info.data;
    m_length = info.length;
    m_frame = SoundFrameSize(info.format);
    m_wide = (info.format & 2) != 0;
    m_position = 0;
  }
  // A null out only moves the position, which is how callers skip frames.
  void Decompress(uint8_t* out, int frames) override {
    if (out) {
      const size_t want = size_t(frames) * size_t(m_frame);
      const size_t at = size_t(m_position) * size_t(m_frame);
      // The position may already lie beyond the data, so the remainder is forced to 0 before the
      // unsigned subtraction could wrap.
      const size_t have = at < m_length ? m_length - at : 0;
      const size_t n = std::min(want, have);
      if (n) std::memcpy(out, m_data + at, n);
      // Past the data: silence of the sample size.
      if (n < want) std::memset(out + n, m_wide ? 0 : 128, want - n);
    }
    m_position += frames;
  }

 private:
  const uint8_t* m_data = nullptr;
  size_t m_length = 0;
  int m_frame = 1;
  bool m_wide = false;
  int64_t m_position = 0;
};

// ---------------------------------------------------------------- ADPCM

class AdpcmDecomp : public SSoundDecomp {
 public:
  // Rewinds to the start of the data. m_bits of 0 means that the code width at the head of the
  // data has not been read yet.
  void Init(const SSoundInfo& info, bool) override {
    m_stereo = (info.format & 1) != 0;
    m_data = info.data;
    m_end = info.data ? info.data + info.length : nullptr;
    m_bits = 0;
    m_buffer = 0;
    m_buffered = 0;
    m_position = 0;
    m_sample[0] = m_sample[1] = 0;
    m_index[0] = m_index[1] = 0;
  }

  void Decompress(uint8_t* out, int frames) override {
    // Skipping gets its own path, which steps over whole blocks without decoding them.
    if (!out && frames > 0) {
      Skip(frames);
      return;
    }
    int16_t* o = reinterpret_cast<int16_t*>(out);
    int16_t scratch[2];
    for (int i = 0; i < frames; ++i) {
      int16_t* frame = o ? o + (m_stereo ? 2 * i : i) : scratch;
      DecodeFrame(frame);
    }
  }

 private:
  uint32_t Read(int k) {
    // Bits are taken from the high end first. Those already used stay in the upper part of
    // m_buffer and are masked off.
    if (k == 0) return 0;
    while (m_buffered < k) {
      // Whole bytes while 24 or fewer bits are buffered; past the data: 0.
      const uint32_t byte = m_data && m_data < m_end ? *m_data++ : 0;
      m_buffer = (m_buffer << 8) | byte;
      m_buffered += 8;
    }
    // With 8 bits 10110011 buffered and k = 3, the shift by 5 yields 101 and five bits remain.
    const uint32_t v = (m_buffer >> (m_buffered - k)) & ((k == 32) ? 0xFFFFFFFFu : ((1u << k) - 1));
    m_buffered -= k;
    return v;
  }
  // Steps over k bits without decoding them.
  void SkipBits(uint64_t k) {
    if (k <= uint64_t(m_buffered)) {
      m_buffered -= int(k);
      return;
    }
    // Beyond the buffered bits the pointer jumps by whole bytes, stopping at the end of the data,
    // and Read takes the rest. Skipping 23 bits with 5 buffered leaves 18: two bytes and two bits.
    k -= uint64_t(m_buffered);
    m_buffered = 0;
    m_buffer = 0;
    const uint64_t bytes = k / 8;
    const uint64_t left = m_data && m_data < m_end ? uint64_t(m_end - m_data) : 0;
    if (m_data) m_data += bytes < left ? bytes : left;
    Read(int(k % 8));
  }

  // Frames skipped: the rest of a block and whole blocks are stepped over
  // bit-wise (the next block header restarts the predictor); the last part
  // of a block is decoded and dropped.
  void Skip(int frames) {
    if (m_bits == 0) m_bits = int(Read(2)) + 2;
    const int channels = m_stereo ? 2 : 1;
    int64_t left = frames;
    // Blocks are 4096 frames long. Skipping 10000 frames from position 4000 steps over 96 to the
    // block end, then two whole blocks (8192), and decodes the last 1712.
    const int64_t inBlock = m_position & 4095;
    if (inBlock != 0 && left >= 4096 - inBlock) {
      const int64_t rest = 4096 - inBlock;
      SkipBits(uint64_t(rest) * uint64_t(m_bits) * uint64_t(channels));
      m_position += rest;
      left -= rest;
    }
    // Whole blocks can only be stepped over from a block start. A skip that ends inside the
    // current block goes straight to the decoding loop.
    if (inBlock == 0 || (m_position & 4095) == 0) {
      const int64_t blocks = left >> 12;
      // For each channel, a block has a 22-bit header, which is itself the first frame, and 4095
      // codes. Mono with 4-bit codes takes 16402 bits.
      SkipBits(uint64_t(blocks) * (uint64_t(m_bits) * 4095 + 22) * uint64_t(channels));
      m_position += blocks << 12;
      left &= 4095;
    }
    int16_t scratch[2];
    for (int64_t i = 0; i < left; ++i) DecodeFrame(scratch);
  }

  int32_t ReadSigned(int k) {
    const uint32_t v = Read(k);
    const uint32_t sign = 1u << (k - 1);
    // Sign extension by flipping and subtracting the sign bit: 0xFFFE with k = 16 becomes 0x7FFE -
    // 0x8000 = -2.
    return int32_t((v ^ sign) - sign);
  }

  // Decodes one frame, with the channels interleaved. It depends on the state left by the frame
  // before, so frames must be taken in order except at a block start.
  void DecodeFrame(int16_t* frame) {
    if (m_bits == 0) m_bits = int(Read(2)) + 2;
    const int channels = m_stereo ? 2 : 1;
    // A block starts with a raw sample and a step index for each channel, which resets the
    // predictor. Six bits reach 63 at most, inside the 0 to 88 range of the step table.
    if ((m_position & 4095) == 0) {
      for (int c = 0; c < channels; ++c) {
        m_sample[c] = ReadSigned(16);
        m_index[c] = int(Read(6));
        frame[c] = int16_t(m_sample[c]);
      }
      ++m_position;
      return;
    }
    for (int c = 0; c < channels; ++c) {
      const uint32_t code = Read(m_bits);
      const uint32_t signBit = 1u << (m_bits - 1);
      int step = kAdpcmStepSizes[m_index[c]];
      int diff = 0;
      // Each magnitude bit adds a step half as large as the last, and one final half step is added
      // at the end. With step 16 and 4-bit code 0101, the sum is 16 + 4 + 2 = 22.
      for (uint32_t bit = signBit >> 1; bit; bit >>= 1) {
        if (code & bit) diff += step;
        step >>= 1;
      }
      diff += step;
      int v = (code & signBit) ? m_sample[c] - diff : m_sample[c] + diff;
      // The clamped value is also what the next frame builds on, so the predictor stays within 16
      // bits.
      v = std::clamp(v, -32768, 32767);
      m_sample[c] = v;
      const uint32_t magnitude = code & (signBit - 1);
      int delta;
      switch (m_bits) {
        case 2: delta = kAdpcmIndex2[magnitude]; break;
        case 3: delta = kAdpcmIndex3[magnitude]; break;
        case 4: delta = kAdpcmIndex4[magnitude]; break;
        default: delta = kAdpcmIndex5[magnitude]; break;
      }
      // Keeps the next lookup in kAdpcmStepSizes within the table.
      m_index[c] = std::clamp(m_index[c] + delta, 0, 88);
      frame[c] = int16_t(v);
    }
    ++m_position;
  }

  bool m_stereo = false;
  const uint8_t* m_data = nullptr;
  const uint8_t* m_end = nullptr;
  int m_bits = 0;
  uint64_t m_buffer = 0;
  int m_buffered = 0;
  int64_t m_position = 0;
  int m_sample[2] = {0, 0};
  int m_index[2] = {0, 0};
};

// ---------------------------------------------------------------- MP3

struct Mpg123Library {
  Mpg123Library() { ok = mpg123_init() == MPG123_OK; }
  bool ok = false;
};
bool Mpg123Ready() {
  // The static object initialises mpg123 once, on the first call, even if several threads arrive
  // together.
  static Mpg123Library lib;
  return lib.ok;
}

}  // namespace

bool Mp3FrameHeader(const uint8_t* p, int& length, int& samples) {
  // Reads four bytes, so the caller must have at least that many.
  const uint32_t h = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  if ((h >> 21) != 0x7FF) return false;
  const int version = int(h >> 19) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  const int layer = int(h >> 17) & 3;    // 1 layer III, 2 layer II, 3 layer I
  const int bitrateIndex = int(h >> 12) & 15;
  const int rateIndex = int(h >> 10) & 3;
  const int padding = int(h >> 9) & 1;
  // Reserved values are refused. Bitrate index 0 is valid MPEG free format, but the frame length
  // cannot be worked out from such a header.
  if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  static const int kBitrates[2][3][15] = {
      // MPEG-1: layer III, II, I
      {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}},
      // MPEG-2 and 2.5: layers III and II, I
      {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}}};
  static const int kRates[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  // MPEG-2 runs at half the MPEG-1 rates and MPEG-2.5 at a quarter: 44100 becomes 22050 or 11025.
  const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  const int bitrate = kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
  if (layer == 3) {
    samples = 384;
    length = (12 * bitrate / rate + padding) * 4;
  } else {
    samples = (layer == 1 && !mpeg1) ? 576 : 1152;
    // MPEG-1 layer III at 128 kbit/s and 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, or 418
    // with padding. Layer III of the lower versions has half the samples, hence 72.
    length = (layer == 1 && !mpeg1 ? 72 : 144) * bitrate / rate + padding;
  }
  return length > 4;
}

namespace {

class Mp3Decomp : public SSoundDecomp {
 public:
  ~Mp3Decomp() override { Close(); }
  void Init(const SSoundInfo& info, bool) override {
    // Init runs again on the same object when a sound loops, so the previous handle is released
    // first.
    Close();
    m_info = info;
    m_frame = SoundFrameSize(info.format);
    // The input is copied, so the decoder does not depend on the caller's bytes after Init. Append
    // extends this copy.
    m_input.assign(info.data, info.data ? info.data + info.length : nullptr);
    m_inputPos = 0;
    m_fill = m_read = 0;
    if (!Mpg123Ready()) return;
    int err = 0;
    m_handle = mpg123_new(nullptr, &err);
    if (!m_handle) return;
    mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears every output format and allows just one, so mpg123 converts to the rate, channel
    // count and sample size that m_frame is based on.
    mpg123_format_none(m_handle);
    mpg123_format(m_handle, SoundRate(info.format), (info.format & 1) ? MPG123_STEREO : MPG123_MONO,
                  MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(m_handle) != MPG123_OK) {
      Close();
      return;
    }
    // Drops the leading samples by decoding them to nowhere, so the next call starts at the first
    // wanted one.
    if (info.seekSamples > 0) Decompress(nullptr, info.seekSamples);
  }
  // More data of a stream; what the decoder has taken is let go.
  void Append(const uint8_t* data, size_t length) {
    // Consumed input is removed only once 64 KB have gathered, which avoids moving the remaining
    // bytes on every block.
    if (m_inputPos >= 65536) {
      m_input.erase(m_input.begin(), m_input.begin() + long(m_inputPos));
      m_inputPos = 0;
    }
    m_input.insert(m_input.end(), data, data + length);
  }

  // Serves leftover decoded bytes first, then alternates between reading from mpg123 and feeding
  // it. Whatever cannot be decoded comes out as silence, so out is always filled completely.
  void Decompress(uint8_t* out, int frames) override {
    size_t want = size_t(frames) * size_t(m_frame);
    size_t done = 0;
    while (done < want) {
      if (m_read < m_fill) {
        const size_t n = std::min(want - done, m_fill - m_read);
        if (out) std::memcpy(out + done, m_buffer + m_read, n);
        m_read += n;
        done += n;
        continue;
      }
      if (!m_handle) break;
      size_t got = 0;
      m_fill = m_read = 0;
      const int r = mpg123_read(m_handle, m_buffer, sizeof m_buffer, &got);
      m_fill = got;
      // A new-format result is only a notice, and any bytes that came with it are served on the
      // next turn.
      if (r == MPG123_NEW_FORMAT || (r == MPG123_OK && got > 0)) continue;
      if (r == MPG123_NEED_MORE) {
        if (got > 0) continue;
        if (!out) {
          // Skipping: whole frames are stepped over without decoding while
          // they and the initial skip lie inside what is left to skip.
          int64_t left = int64_t((want - done) / size_t(m_frame));
          int length = 0, samples = 0;
          // A header needs four bytes. With 5000 samples to skip, no initial skip and 1152-sample
          // frames, four frames are stepped over and the last 392 samples are decoded and dropped.
          while (m_input.size() - m_inputPos > 3 && Mp3FrameHeader(m_input.data() + m_inputPos, length, samples) &&
                 samples + m_info.seekSamples < left && size_t(length) <= m_input.size() - m_inputPos) {
            m_inputPos += size_t(length);
            left -= samples;
            done += size_t(samples) * size_t(m_frame);
          }
        }
        // Running out of input keeps the handle open: a stream may append its next block and go on
        // from here.
        if (m_inputPos >= m_input.size()) break;
        const size_t n = std::min<size_t>(4096, m_input.size() - m_inputPos);
        if (mpg123_feed(m_handle, m_input.data() + m_inputPos, n) != MPG123_OK) {
          Close();
          break;
        }
        m_inputPos += n;
        continue;
      }
      if (r == MPG123_OK) break;
      if (r == MPG123_DONE) break;
      // Any error: silence for the rest of the sound.
      Close();
      break;
    }
    if (out && done < want) std::memset(out + done, 0, want - done);
  }

 private:
  // May be called repeatedly, and without a handle does nothing. Afterwards Decompress serves what
  // is still in m_buffer and then silence.
  void Close() {
    if (m_handle) {
      mpg123_close(m_handle);
      mpg123_delete(m_handle);
      m_handle = nullptr;
    }
  }
  SSoundInfo m_info;
  int m_frame = 2;
  std::vector<uint8_t> m_input;
  size_t m_inputPos = 0;
  uint8_t m_buffer[8192];
  size_t m_fill = 0, m_read = 0;
  mpg123_handle* m_handle = nullptr;
};

}  // namespace

// The high nibble of the format picks the codec. An unsupported one gives null, and PlayLocked
// then refuses the sound.
std::unique_ptr<SSoundDecomp> CreateSoundDecomp(int format) {
  switch (format & 0xF0) {
    case 0x00:
    case 0x30: return std::make_unique<PcmDecomp>();
    case 0x10: return std::make_unique<AdpcmDecomp>();
    case 0x20: return std::make_unique<Mp3Decomp>();
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- mixer

SSoundMix::SSoundMix(SSoundDevice* device) : m_device(device) {}

SSoundMix::~SSoundMix() { Shutdown(); }

void SSoundMix::Shutdown() {
  StopAll();
  // The feeder also ends by itself once the sound has been silent a while;
  // its thread must still be joined, or destroying the mixer aborts.
  m_running = false;
  // Joined before m_lock is taken, because the feeder needs that lock to finish its turn and would
  // otherwise never end.
  if (m_thread.joinable()) m_thread.join();
  std::lock_guard<std::mutex> g(m_lock);
  if (m_open && m_device) m_device->Close();
  m_open = false;
  m_inFlight.clear();
}

// Needs m_lock held. It can destroy channels, so PlayLocked avoids it during a mixing pass, when
// MixBuffer still refers to one.
void SSoundMix::Purge() {
  m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(), [](const auto& c) { return c->done; }),
                   m_channels.end());
}

bool SSoundMix::Play(std::shared_ptr<SSoundChannel> c) {
  std::lock_guard<std::mutex> g(m_lock);
  return PlayLocked(std::move(c));
}

// Expects m_lock to be held. A feed called from within a mixing pass must start sounds here and
// not through Play, since std::mutex cannot be locked twice by one thread.
bool SSoundMix::PlayLocked(std::shared_ptr<SSoundChannel> c) {
  if (!c || !m_device) return false;
  c->decomp = CreateSoundDecomp(c->info.format);
  if (!c->decomp) return false;
  // A feed starts sounds in the middle of a mixing pass: the list is then
  // only appended to, and purged when the pass ends.
  if (c->stream) {
    // A stream's decoder is not initialised here: MixStream does that when the first block
    // arrives.
    std::fill(std::begin(c->bufferSamples), std::end(c->bufferSamples), 0u);
    c->samplesPlayed = 0;
    c->lastUpdate = PlayerClockMs();
  } else {
    // Flag 2 stops every channel with the same sound data and starts nothing, so false is the
    // normal result. Flag 1 refuses a second copy while one is playing.
    if (c->syncFlags & 2) {
      for (auto& o : m_channels)
        if (o->info.data == c->info.data) o->done = true;
      if (!m_mixing) Purge();
      return false;
    }
    if (c->syncFlags & 1) {
      for (auto& o : m_channels)
        if (!o->done && o->info.data == c->info.data) return false;
    }
    const int shift = SoundRateShift(c->info.format);
    // In and out points count at 44100 Hz and are shifted to the sound's own rate: with a shift of
    // 1, inPoint 44100 is frame 22050. The end is also limited to the samples that exist.
    const int64_t start = int64_t(c->inPoint >> shift);
    c->end = std::min<int64_t>(int64_t(c->outPoint >> shift), int64_t(c->info.sampleCount));
    if (start >= c->end) return false;
    c->decomp->Init(c->info, true);
    // Decoders cannot seek, so the part before the in point is run through with no output.
    if (start) c->decomp->Decompress(nullptr, int(start));
    c->position = start;
  }
  if (!m_mixing) Purge();
  m_channels.push_back(std::move(c));
  if (!m_open) {
    m_open = m_device->Open(kDeviceRate, 2);
    m_idle = 0;
    m_inFlight.clear();
    if (!m_open) {
      // Without a device nothing would ever advance these channels, so all of them are given up.
      for (auto& o : m_channels) o->done = true;
      if (!m_mixing) Purge();
      return false;
    }
  }
  if (!m_device->Pulled() && !m_running) {
    // A feeder that ended on idle is still joinable, and assigning over it would terminate the
    // program. It cleared m_running under the lock and does not take the lock again, so the join
    // cannot deadlock here.
    if (m_thread.joinable()) m_thread.join();
    m_running = true;
    m_thread = std::thread([this] { Feeder(); });
  }
  return true;
}

// Sounds are identified by their data pointer, so two infos over the same data count as one sound.
bool SSoundMix::IsPlaying(const SSoundInfo* info) {
  std::lock_guard<std::mutex> g(m_lock);
  for (auto& c : m_channels)
    if (!c->done && c->info.data == info->data) return true;
  return false;
}

void SSoundMix::StopSound(const SSoundInfo* info) {
  std::lock_guard<std::mutex> g(m_lock);
  for (auto& c : m_channels)
    if (c->info.data == info->data) c->done = true;
  Purge();
}

void SSoundMix::StopThread(const SSpriteThread* thread) {
  std::lock_guard<std::mutex> g(m_lock);
  for (auto& c : m_channels)
    if (c->owner == thread) c->done = true;
  Purge();
}

void SSoundMix::StopAll() {
  std::lock_guard<std::mutex> g(m_lock);
  for (auto& c : m_channels) c->done = true;
  Purge();
}

void SSoundMix::StopChannel(SSoundChannel* channel) {
  std::lock_guard<std::mutex> g(m_lock);
  channel->done = true;
  Purge();
}

bool SSoundMix::StreamLive(const SSoundChannel* channel) {
  std::lock_guard<std::mutex> g(m_lock);
  return channel && !channel->done && !channel->ended;
}

// Takes no lock, unlike its neighbours, so the caller must already hold m_lock.
bool SSoundMix::StreamBefore(const SSpriteThread* thread, uint32_t pass) const {
  for (const auto& c : m_channels)
    if (c->stream && c->fetchThread == thread && c->pass < pass) return true;
  return false;
}

// Gives the number of samples heard so far, at the stream's own rate, or -1 for a null or finished
// channel.
int64_t SSoundMix::StreamPosition(const SSoundChannel* channel, uint32_t now) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!channel || channel->done) return -1;
  int64_t position = channel->samplesPlayed;
  // The buffer playing now is heard in proportion to the time since the
  // one before it ended.
  if (!m_inFlight.empty()) {
    // 20 ms at 22050 Hz add 441 samples. The result is capped at what the front buffer holds, so
    // the clock does not run ahead when the next buffer is late.
    const int64_t extra = int64_t(int32_t(now - channel->lastUpdate)) * SoundRate(channel->info.format) / 1000;
    if (extra > 0) position += std::min<int64_t>(extra, channel->bufferSamples[m_inFlight.front()]);
  }
  return position;
}

// Called with m_lock held after each write, while m_slot still names the buffer just mixed.
void SSoundMix::BufferWritten(uint32_t now) {
  m_inFlight.push_back(m_slot);
  const int latency = m_device ? std::max(0, m_device->LatencyFrames()) : 0;
  // Latency is rounded up to whole buffers: one and a half buffers hold two in flight, and no
  // latency holds none. The cap leaves one slot free, so a slot is not reused while its count is
  // still pending.
  const size_t held = std::min<size_t>(SSoundChannel::kBufferSlots - 1,
                                       size_t((latency + kBufferFrames - 1) / kBufferFrames));
  while (m_inFlight.size() > held) {
    const int slot = m_inFlight.front();
    m_inFlight.pop_front();
    for (auto& c : m_channels) {
      if (!c->stream) continue;
      // A buffer that leaves the queue counts as heard, so its samples move into the stream's
      // total and its slot is cleared.
      c->samplesPlayed += c->bufferSamples[slot];
      c->bufferSamples[slot] = 0;
      c->lastUpdate = now;
    }
  }
  m_slot = (m_slot + 1) % SSoundChannel::kBufferSlots;
}

bool SSoundMix::CloseWhenIdle() {
  // m_idle is reset by MixBuffer whenever a channel was mixed, so the device closes only after
  // more than kIdleBuffers silent buffers in a row.
  if (!m_open || !m_channels.empty() || m_idle <= kIdleBuffers) return false;
  m_device->Close();
  m_open = false;
  m_inFlight.clear();
  return true;
}

void SSoundMix::Pump(int buffers) { Pump(buffers, PlayerClockMs()); }

void SSoundMix::Pump(int buffers, uint32_t now) {
  std::vector<int16_t> out(size_t(kBufferFrames) * 2);
  for (int i = 0; i < buffers; ++i) {
    // The lock is taken anew for each buffer, which lets other threads start or stop sounds in
    // between.
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_device || !m_open) return;
    MixBuffer(out.data());
    m_device->Write(out.data(), kBufferFrames);
    BufferWritten(now);
    CloseWhenIdle();
  }
}

void SSoundMix::Feeder() {
  std::vector<int16_t> out(size_t(kBufferFrames) * 2);
  while (m_running) {
    {
      std::lock_guard<std::mutex> g(m_lock);
      // Silence long enough: the device closes and the thread ends; the
      // next sound opens both again.
      if (CloseWhenIdle()) {
        m_running = false;
        break;
      }
      MixBuffer(out.data());
    }
    // Written without the lock, so that calls such as Play and StopSound need not wait while the
    // device takes the buffer.
    m_device->Write(out.data(), kBufferFrames);
    std::lock_guard<std::mutex> g(m_lock);
    BufferWritten(PlayerClockMs());
  }
}

namespace {

// One channel's source frames as 16-bit stereo at its own rate.
void ToStereo16(const uint8_t* src, int frames, int format, int16_t* out) {
  const bool stereo = format & 1, wide = format & 2;
  for (int i = 0; i < frames; ++i) {
    int l, r;
    if (wide) {
      const int16_t* s = reinterpret_cast<const int16_t*>(src) + (stereo ? 2 * i : i);
      l = s[0];
      r = stereo ? s[1] : s[0];
    } else {
      const uint8_t* s = src + (stereo ? 2 * i : i);
      // 8-bit samples are unsigned around 128: 200 becomes 72 * 256 = 18432. Mono is copied to
      // both sides.
      l = (int(s[0]) - 128) * 256;
      r = stereo ? (int(s[1]) - 128) * 256 : l;
    }
    out[2 * i] = int16_t(l);
    out[2 * i + 1] = int16_t(r);
  }
}

// Scales the samples by the envelope, where 32768 is full volume. Points must be in ascending
// order. Positions count at 44100 Hz, which is why frame numbers are shifted up.
void ApplyEnvelope(SSoundChannel& c, int16_t* s, int frames, int shift) {
  if (c.envelope.empty()) return;
  const auto& env = c.envelope;
  for (int i = 0; i < frames; ++i) {
    const uint32_t pos = c.envelopePosition + uint32_t(i << shift);
    size_t k = 0;
    while (k < env.size() && env[k].position <= pos) ++k;
    int64_t l, r;
    // Before the first point its level holds, and after the last point the last level holds.
    // Between 0 at position 0 and 32768 at position 1000, position 250 gives 8192, a quarter of
    // the volume.
    if (k == 0) {
      l = env[0].left;
      r = env[0].right;
    } else if (k == env.size()) {
      l = env.back().left;
      r = env.back().right;
    } else {
      const SEnvelopePoint& a = env[k - 1];
      const SEnvelopePoint& b = env[k];
      const int64_t span = int64_t(b.position) - a.position;
      const int64_t t = int64_t(pos) - a.position;
      l = a.left + (span ? (int64_t(b.left) - a.left) * t / span : 0);
      r = a.right + (span ? (int64_t(b.right) - a.right) * t / span : 0);
    }
    s[2 * i] = int16_t(std::clamp<int64_t>(s[2 * i] * l / 32768, -32768, 32767));
    s[2 * i + 1] = int16_t(std::clamp<int64_t>(s[2 * i + 1] * r / 32768, -32768, 32767));
  }
  c.envelopePosition += uint32_t(frames << shift);
}

}  // namespace

// Runs with m_lock held. Each channel is decoded at its own rate, converted to the device rate,
// shaped by envelope and pan, and added to the sum.
void SSoundMix::MixBuffer(int16_t* out) {
  const int deviceShift = SoundRateShift(0x08);  // 22050 Hz
  // Summed in 32 bits, so several loud channels clip once at the end and do not wrap around along
  // the way.
  std::vector<int32_t> sum(size_t(kBufferFrames) * 2, 0);
  int audible = 0;
  std::vector<uint8_t> raw;
  std::vector<int16_t> wide, converted;
  m_mixing = true;
  // By index: a stream's feed may start event sounds during the pass.
  for (size_t k = 0; k < m_channels.size(); ++k) {
    // The reference stays valid if the feed appends to m_channels, because the vector holds
    // pointers and the channel itself does not move.
    SSoundChannel& c = *m_channels[k];
    if (c.done) continue;
    const int format = c.info.format;
    const int shift = SoundRateShift(format);
    // Every channel covers the same stretch of time: 2048 frames at 44100 Hz, or 1024 at 22050 Hz.
    const int frames = 2048 >> shift;
    const int fsize = SoundFrameSize(format);
    // Prefilled with silence, so a sound that ends partway leaves the rest of the buffer quiet.
    raw.assign(size_t(frames) * size_t(fsize), (format & 2) ? 0 : 128);
    int filled = 0;
    bool fadeIn = false;
    if (c.stream) {
      MixStream(c, raw.data(), frames, fsize);
      // The fade-in goes on the first buffer that holds some of the stream.
      fadeIn = c.firstBuffer && c.bufferSamples[m_slot] > 0;
    } else {
      while (filled < frames && !c.done) {
        const int64_t left = c.end - c.position;
        if (left <= 0) {
          // The count includes the first run, so loops = 1 plays once. The decoder restarts and
          // skips to the in point again, while the envelope position is left alone and runs on
          // across the loops.
          if (--c.loops < 1) {
            c.done = true;
            break;
          }
          c.decomp->Init(c.info, true);
          const int64_t start = int64_t(c.inPoint >> shift);
          if (start) c.decomp->Decompress(nullptr, int(start));
          c.position = start;
          continue;
        }
        const int n = int(std::min<int64_t>(frames - filled, left));
        c.decomp->Decompress(raw.data() + size_t(filled) * size_t(fsize), n);
        filled += n;
        c.position += n;
      }
    }
    if (++audible > kMaxAudible) continue;  // decoded, not heard
    wide.resize(size_t(frames) * 2);
    ToStereo16(raw.data(), frames, format, wide.data());
    if (fadeIn) {
      for (int i = 0; i < frames && i < 2048; ++i) {
        // Rises from 0 to full volume over 2048 frames of 44100 Hz time. At shift 1, frame 512
        // gets level 16384, which is half.
        const int level = (i << shift) * 32768 / 2048;
        wide[2 * size_t(i)] = int16_t(wide[2 * size_t(i)] * level / 32768);
        wide[2 * size_t(i) + 1] = int16_t(wide[2 * size_t(i) + 1] * level / 32768);
      }
      c.firstBuffer = false;
    }
    // Rate to the device's: halve by averaging, or double by inserting
    // the average of neighbours.
    int n = frames;
    converted = wide;
    for (int s = shift; s < deviceShift; ++s) {
      std::vector<int16_t> half(static_cast<size_t>(n));
      for (int i = 0; i < n / 2; ++i) {
        half[2 * size_t(i)] = int16_t((converted[4 * size_t(i)] + converted[4 * size_t(i) + 2]) / 2);
        half[2 * size_t(i) + 1] = int16_t((converted[4 * size_t(i) + 1] + converted[4 * size_t(i) + 3]) / 2);
      }
      converted.swap(half);
      n /= 2;
    }
    for (int s = shift; s > deviceShift; --s) {
      std::vector<int16_t> twice(static_cast<size_t>(n) * 4);
      // The last source sample of the previous buffer joins the two buffers without a jump. With
      // 100 before, samples 200 and 400 become 150, 200, 300, 400.
      int16_t pl = c.havePrevious ? c.previous[0] : converted[0];
      int16_t pr = c.havePrevious ? c.previous[1] : converted[1];
      for (int i = 0; i < n; ++i) {
        const int16_t l = converted[2 * size_t(i)], r = converted[2 * size_t(i) + 1];
        twice[4 * size_t(i)] = int16_t((pl + l) / 2);
        twice[4 * size_t(i) + 1] = int16_t((pr + r) / 2);
        twice[4 * size_t(i) + 2] = l;
        twice[4 * size_t(i) + 3] = r;
        pl = l;
        pr = r;
      }
      converted.swap(twice);
      n *= 2;
    }
    if (frames > 0) {
      // Taken from wide, before envelope and pan, because the next buffer compares it with samples
      // at that same stage.
      c.previous[0] = wide[2 * size_t(frames - 1)];
      c.previous[1] = wide[2 * size_t(frames - 1) + 1];
      c.havePrevious = true;
    }
    ApplyEnvelope(c, converted.data(), n, deviceShift);
    if (c.mixLL != 1 || c.mixLR != 0 || c.mixRR != 1 || c.mixRL != 0) {
      for (int i = 0; i < n; ++i) {
        // Both sides are copied first, since the left value is overwritten before the right one is
        // computed.
        const float l = converted[2 * size_t(i)], r = converted[2 * size_t(i) + 1];
        converted[2 * size_t(i)] = int16_t(std::clamp(l * c.mixLL + r * c.mixRL, -32768.0f, 32767.0f));
        converted[2 * size_t(i) + 1] = int16_t(std::clamp(r * c.mixRR + l * c.mixLR, -32768.0f, 32767.0f));
      }
    }
    for (int i = 0; i < std::min(n, kBufferFrames) * 2; ++i) sum[size_t(i)] += converted[size_t(i)];
  }
  for (size_t i = 0; i < sum.size(); ++i) out[i] = int16_t(std::clamp(sum[i], -32768, 32767));
  m_idle = audible ? 0 : m_idle + 1;
  // Cleared before Purge: the walk is over, so finished channels can now be removed.
  m_mixing = false;
  Purge();
}

// Fills one buffer from the stream's queued blocks and calls the feed when the queue is empty. The
// feed therefore runs with m_lock held and m_mixing set.
void SSoundMix::MixStream(SSoundChannel& c, uint8_t* raw, int frames, int fsize) {
  const int format = c.info.format;
  const uint8_t silence = (format & 2) ? 0 : 128;
  // Counts the frames put into this buffer for the stream's clock. Inserted silence counts as
  // well, but the gap left when data is lacking does not.
  uint32_t& counted = c.bufferSamples[m_slot];
  counted = 0;
  int filled = 0;
  // Every turn fills samples, takes a block or has the feed read one more
  // frame of tags, so the loop ends with the buffer or the data.
  while (filled < frames) {
    if (c.blockLeft > 0) {
      const int n = std::min(frames - filled, c.blockLeft);
      uint8_t* at = raw + size_t(filled) * size_t(fsize);
      if (c.playingSilence) {
        std::memset(at, silence, size_t(n) * size_t(fsize));
      } else {
        c.decomp->Decompress(at, n);
      }
      counted += uint32_t(n);
      filled += n;
      c.blockLeft -= n;
      continue;
    }
    if (!c.blocks.empty()) {
      SSoundInfo block = c.blocks.front();
      c.blocks.pop_front();
      // An MP3 frame can rely on bytes from the block before, so the decoder is kept and fed
      // further. For the other codecs each block starts afresh. The cast below holds because codec
      // 0x20 always creates an Mp3Decomp.
      if ((format & 0xF0) == 0x20) {
        // One MPEG stream across the blocks; a block's seek drops decoded
        // samples.
        const int skip = block.seekSamples;
        // Cleared so that Init does not drop the same samples a second time.
        block.seekSamples = 0;
        if (!c.decoding) {
          c.decomp->Init(block, true);
        } else {
          static_cast<Mp3Decomp*>(c.decomp.get())->Append(block.data, block.length);
        }
        if (skip > 0) c.decomp->Decompress(nullptr, skip);
      } else {
        c.decomp->Init(block, true);
      }
      c.decoding = true;
      c.playingSilence = false;
      c.blockLeft = int(std::min<uint32_t>(block.sampleCount, 0x7FFFFFFF));
      continue;
    }
    if (c.ended || !c.fetch || !c.fetchThread) {
      c.done = true;
      break;
    }
    // A result of 0 from the feed means that it could not go further for now.
    c.starved = c.fetch(c.fetchThread, c) == 0;
    if (!c.blocks.empty()) continue;
    if (c.ended) {
      c.done = true;
      break;
    }
    // Waiting for data: the rest is silence that the stream's clock does
    // not count.
    if (c.starved) break;
    // The feed advanced but brought no sound, so one block's length of silence keeps the stream in
    // step. The first such gap uses the latency instead: an adjustment of -500 gives 500 frames,
    // and zero or more gives none.
    c.playingSilence = true;
    if (c.latencyPending) {
      c.blockLeft = -c.latencyAdjust;
      c.latencyPending = false;
    } else {
      c.blockLeft = int(std::min<uint32_t>(c.info.sampleCount, 0x7FFFFFFF));
    }
  }
}
