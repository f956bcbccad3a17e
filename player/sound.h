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

class SSoundChannel;
// Supplies a stream channel's next blocks: 1 while more may come, 0 while
// the stream waits for data or has ended. Runs on the mixer's thread under
// its lock.
using SStreamFetch = int (*)(SSpriteThread* thread, SSoundChannel& channel);

class SSoundChannel {
 public:
  static constexpr int kBufferSlots = 32;

  SSoundInfo info;
  SSpriteThread* owner = nullptr;
  int syncFlags = 0;  // 1 no multiple instances, 2 stop
  std::vector<SEnvelopePoint> envelope;
  int loops = 1;
  uint32_t inPoint = 0;
  uint32_t outPoint = 0xFFFFFFFFu;
  // Streams: the callback and its thread pull the blocks; the blocks of one
  // timeline frame wait here until the mixer reaches them.
  bool stream = false;
  SStreamFetch fetch = nullptr;
  SSpriteThread* fetchThread = nullptr;
  std::deque<SSoundInfo> blocks;
  // The frame of the timeline whose block the stream starts with.
  int startFrame = 0;
  // The feed's place in the thread's tags: the next tag, the frames read,
  // the stream samples handed over (blocks and silences), the timeline's
  // pass it reads, and its wait for frames to load.
  uint32_t nextTag = 0;
  int framesFed = 0;
  int64_t handed = 0;
  uint32_t pass = 0;
  bool wait = false;
  int waitFrames = 0;
  // MP3: a seek waits for the first block after the start, and is armed
  // until a block with samples takes it.
  bool seekPending = true;
  bool seekArmed = false;
  // Sounds the feed met ahead of the timeline (DefineSound tags).
  std::vector<std::pair<uint16_t, SSoundInfo>> sounds;
  // Stream samples mixed into each output buffer not yet played, those
  // played, and when the last buffer was played (milliseconds).
  uint32_t bufferSamples[kBufferSlots] = {};
  int64_t samplesPlayed = 0;
  uint32_t lastUpdate = 0;
  // Silence in place of a block the stream's frames did not carry: its
  // length when the stream's blocks fell short of their frames.
  int32_t latencyAdjust = 0;
  bool latencyPending = false;
  bool playingSilence = false;
  bool starved = false;
  // The feed met the end of the timeline: the channel ends with its blocks.
  bool ended = false;
  // The share of each input side in each output side, volumes included
  // (1 and 0 leave the sound as it is).
  float mixLL = 1, mixLR = 0, mixRR = 1, mixRL = 0;
  // Mixer state.
  bool done = false;
  bool firstBuffer = true;
  uint32_t envelopePosition = 0;
  int64_t position = 0;  // source frames decoded
  int64_t end = 0;
  int blockLeft = 0;
  bool decoding = false;  // the stream's decoder has had a block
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
  // Frames written but not yet heard: buffers that old are still playing.
  virtual int LatencyFrames() const { return 0; }
  // A pulled device that hears one frame's sound per frame step (headless
  // players): its sound cannot be the frames' clock.
  virtual bool LockStep() const { return false; }
};

class SNullSoundDevice : public SSoundDevice {
 public:
  bool Open(int, int) override { return true; }
  void Write(const int16_t*, size_t) override {}
  void Close() override {}
  bool Pulled() const override { return true; }
  bool LockStep() const override { return true; }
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
  bool LockStep() const override { return lockStep; }
  std::vector<int16_t> samples;
  int rate = 0, channels = 0;
  bool open = false;
  // Off: the test pumps the mixer as a sound card would take buffers.
  bool lockStep = true;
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
  // The same from a stream's feed, which runs under the lock.
  bool PlayLocked(std::shared_ptr<SSoundChannel> channel);
  bool IsPlaying(const SSoundInfo* info);
  void StopSound(const SSoundInfo* info);
  void StopThread(const SSpriteThread* thread);
  void StopAll();
  void StopChannel(SSoundChannel* channel);
  // Runs `f` on every channel under the lock (a script changes how sounds
  // are heard, or reads how far one has played).
  template <class F>
  void ForEachChannel(F f) {
    std::lock_guard<std::mutex> g(m_lock);
    for (auto& c : m_channels) f(*c);
  }
  // Mixes n buffers into a pulled device (tests); the buffers count as
  // played at `now` (milliseconds of the player's clock).
  void Pump(int buffers);
  void Pump(int buffers, uint32_t now);
  void Shutdown();
  // The channel list and the streams' feeds are shared with the feeder
  // thread: the timelines change what a feed reads only under this lock.
  void Lock() { m_lock.lock(); }
  void Unlock() { m_lock.unlock(); }
  // A stream channel still playing blocks of its timeline (not done, and its
  // feed has not met the end).
  bool StreamLive(const SSoundChannel* channel);
  // Under the lock: a stream of the thread reading a pass before `pass` is
  // still in the list (playing out, or done in this mixing pass).
  bool StreamBefore(const SSpriteThread* thread, uint32_t pass) const;
  // Stream samples of the channel heard by `now`, between buffers counted
  // by the time since the last one was played; -1 when the channel is gone.
  int64_t StreamPosition(const SSoundChannel* channel, uint32_t now);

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
  void MixStream(SSoundChannel& c, uint8_t* raw, int frames, int fsize);
  // The buffer just written has been taken by the device: buffers older
  // than the device's latency have been heard.
  void BufferWritten(uint32_t now);

  SSoundDevice* m_device;
  std::mutex m_lock;
  std::vector<std::shared_ptr<SSoundChannel>> m_channels;
  std::thread m_thread;
  std::atomic<bool> m_running{false};
  bool m_open = false;
  int m_idle = 0;
  bool m_mixing = false;
  // The slot of the next buffer and the slots written but not yet heard.
  int m_slot = 0;
  std::deque<int> m_inFlight;
};

// Holds a mixer's lock for a scope (nothing without a mixer).
class SSoundLock {
 public:
  explicit SSoundLock(SSoundMix* mixer) : m_mixer(mixer) {
    if (m_mixer) m_mixer->Lock();
  }
  ~SSoundLock() {
    if (m_mixer) m_mixer->Unlock();
  }
  SSoundLock(const SSoundLock&) = delete;
  SSoundLock& operator=(const SSoundLock&) = delete;

 private:
  SSoundMix* m_mixer;
};

// The player's clock: milliseconds of a steady clock, masked to 31 bits.
uint32_t PlayerClockMs();

// One frame's tags of a thread's stream from the mixer's thread: blocks to
// the channel, sounds the frame defines and starts (sound_stream.cpp).
int StreamSoundFeed(SSpriteThread* thread, SSoundChannel& channel);
// The sound-info record of a StartSound tag into a channel.
void ReadSoundInfo(SStreamCursor& c, SSoundChannel& channel);
// A DefineSound tag after its id; false for a codec without a decoder.
bool ReadSoundDefinition(SStreamCursor& c, SSoundInfo& sound);
