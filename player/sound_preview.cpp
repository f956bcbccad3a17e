/*
 * Plays one preview at a time through a mixer of its own. The first Play with something to hear
 * makes the device and mixer, and later ones reuse them. Each Play stops the sound before it,
 * keeps the new samples in the object and gives the mixer a channel pointing into them. The
 * factory is shared by all previews and guarded by a lock.
 */
#include "player/sound_preview.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "player/sound.h"

namespace {

std::mutex& FactoryLock() {
  static std::mutex lock;
  return lock;
}

SSoundPreview::DeviceFactory& Factory() {
  static SSoundPreview::DeviceFactory factory;
  return factory;
}

std::unique_ptr<SSoundDevice> MakeDevice() {
  SSoundPreview::DeviceFactory factory;
  {
    // Only the copy is made under the lock; the factory runs after it is released, so it may
    // itself call SetDeviceFactory without deadlock.
    std::lock_guard<std::mutex> g(FactoryLock());
    factory = Factory();
  }
  return factory ? factory() : CreatePortAudioDevice();
}

// 16-bit little-endian stereo PCM at 22,050 Hz.
constexpr uint8_t kPreviewFormat = 0x30 | (2 << 2) | 2 | 1;

}  // namespace

void SSoundPreview::SetDeviceFactory(DeviceFactory factory) {
  std::lock_guard<std::mutex> g(FactoryLock());
  Factory() = std::move(factory);
}

SSoundPreview::SSoundPreview() = default;

SSoundPreview::~SSoundPreview() {
  // The mixer holds a bare pointer to the device, so it must be gone before the device is.
  if (m_mixer) m_mixer->Shutdown();
  m_mixer.reset();
  m_device.reset();
}

bool SSoundPreview::Play(std::vector<int16_t> samples, int64_t start) {
  Stop();
  const int64_t frames = int64_t(samples.size() / 2);
  if (start < 0) start = 0;
  // The upper bound keeps frames * 4, the length in bytes, within 32 bits.
  if (frames <= start || frames > int64_t(UINT32_MAX / 4)) return false;
  if (!m_device) {
    m_device = MakeDevice();
    if (!m_device) return false;
    m_mixer = std::make_unique<SSoundMix>(m_device.get());
  }
  m_samples = std::move(samples);
  auto channel = std::make_shared<SSoundChannel>();
  channel->info.format = kPreviewFormat;
  channel->info.sampleCount = uint32_t(frames);
  channel->info.data = reinterpret_cast<const uint8_t*>(m_samples.data());
  channel->info.length = uint32_t(frames * 4);
  // The in point counts 44 kHz samples.
  channel->inPoint = uint32_t(std::min<int64_t>(start << 1, int64_t(UINT32_MAX)));
  if (!m_mixer->Play(channel)) {
    m_samples.clear();
    return false;
  }
  m_channel = std::move(channel);
  return true;
}

void SSoundPreview::Stop() {
  // The mixer reads the samples only under its lock, which stopping takes:
  // once stopped, they can go.
  if (m_mixer && m_channel) m_mixer->StopSound(&m_channel->info);
  m_channel.reset();
  m_samples.clear();
}

bool SSoundPreview::IsPlaying() const { return m_mixer && m_channel && m_mixer->IsPlaying(&m_channel->info); }
