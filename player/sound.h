// Sound of the player: decompressors for the SWF sound compressions (PCM,
// ADPCM, MP3), sound channels with loops, in and out points and envelopes,
// and the mixer that sums up to eight channels into the output device's
// format, 46 ms at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "player/level.h"

struct SSpriteThread;

// Format word: bit 0 stereo, bit 1 16-bit, bits 2-3 rate code (5512, 11025,
// 22050, 44100 Hz), bits 4-7 compression (0x00 and 0x30 PCM, 0x10 ADPCM,
// 0x20 MP3).
inline int SoundRateShift(int format) { return 3 - ((format >> 2) & 3); }
inline int SoundFrameSize(int format) { return ((format & 2) ? 2 : 1) * ((format & 1) ? 2 : 1); }
int SoundRate(int format);

class SSoundDecomp {
 public:
  virtual ~SSoundDecomp() = default;
  virtual void Init(const SSoundInfo& info, bool reset) = 0;
  // Writes `frames` sample frames to out; a null out skips them.
  virtual void Decompress(uint8_t* out, int frames) = 0;
};

// None for an unknown compression.
std::unique_ptr<SSoundDecomp> CreateSoundDecomp(int format);
// The length in bytes and the sample frames of the MPEG audio frame whose
// 4-byte header is at `p`; false when the bytes are no frame header.
bool Mp3FrameHeader(const uint8_t* p, int& length, int& samples);

struct SEnvelopePoint {
  uint32_t position = 0;  // in 44 kHz units
  uint16_t left = 32768, right = 32768;
};

class SSoundChannel {
 public:
  SSoundInfo info;
  SSpriteThread* owner = nullptr;
  int syncFlags = 0;  // 1 no multiple instances, 2 stop
  std::vector<SEnvelopePoint> envelope;
  int loops = 1;
  uint32_t inPoint = 0;
  uint32_t outPoint = 0xFFFFFFFFu;
  // Streams: blocks handed over frame by frame.
  bool stream = false;
  std::deque<SSoundInfo> blocks;
  bool streamEnded = false;
  // Mixer state.
  bool done = false;
  bool firstBuffer = true;
  uint32_t envelopePosition = 0;
  int64_t position = 0;  // source frames decoded
  int64_t end = 0;
  int blockLeft = 0;
  int16_t previous[2] = {0, 0};
  bool havePrevious = false;
  std::unique_ptr<SSoundDecomp> decomp;
};

// Where mixed sound goes: 16-bit little-endian stereo at the device rate.
class SSoundDevice {
 public:
  virtual ~SSoundDevice() = default;
  virtual bool Open(int rate, int channels) = 0;
  // Plays (or keeps) one buffer; may block until the device takes it.
  virtual void Write(const int16_t* samples, size_t frames) = 0;
  virtual void Close() = 0;
  // A device the mixer feeds only when asked (tests), not from a thread.
  virtual bool Pulled() const { return false; }
};

class SNullSoundDevice : public SSoundDevice {
 public:
  bool Open(int, int) override { return true; }
  void Write(const int16_t*, size_t) override {}
  void Close() override {}
  bool Pulled() const override { return true; }
};

// Keeps every sample the mixer produces, for tests.
class SCaptureSoundDevice : public SSoundDevice {
 public:
  bool Open(int rate, int channels) override {
    this->rate = rate;
    this->channels = channels;
    open = true;
    return true;
  }
  void Write(const int16_t* s, size_t frames) override { samples.insert(samples.end(), s, s + frames * 2); }
  void Close() override { open = false; }
  bool Pulled() const override { return true; }
  std::vector<int16_t> samples;
  int rate = 0, channels = 0;
  bool open = false;
};

// The sound card through PortAudio; null when none can be opened.
std::unique_ptr<SSoundDevice> CreatePortAudioDevice();

class SSoundMix {
 public:
  explicit SSoundMix(SSoundDevice* device);
  ~SSoundMix();
  SSoundMix(const SSoundMix&) = delete;
  SSoundMix& operator=(const SSoundMix&) = delete;

  // Starts an event sound or a stream; false when refused.
  bool Play(std::shared_ptr<SSoundChannel> channel);
  bool IsPlaying(const SSoundInfo* info);
  void StopSound(const SSoundInfo* info);
  void StopThread(const SSpriteThread* thread);
  void StopAll();
  void StopChannel(SSoundChannel* channel);
  // A stream block of a thread's frame.
  void FeedStream(SSoundChannel* channel, const SSoundInfo& block);
  // Mixes n buffers into a pulled device (tests).
  void Pump(int buffers);
  void Shutdown();

  static constexpr int kDeviceRate = 22050;
  static constexpr int kBufferFrames = 1024;  // 46 ms at 22050 Hz
  static constexpr int kMaxAudible = 8;
  // Silent buffers after the last channel ends before the device closes.
  static constexpr int kIdleBuffers = 8;
  bool DeviceOpen() const { return m_open; }

 private:
  void MixBuffer(int16_t* out);
  bool CloseWhenIdle();
  void Feeder();
  void EnsureOpen();
  void Purge();

  SSoundDevice* m_device;
  std::mutex m_lock;
  std::vector<std::shared_ptr<SSoundChannel>> m_channels;
  std::thread m_thread;
  std::atomic<bool> m_running{false};
  bool m_open = false;
  int m_idle = 0;
};
