// A sound heard once for a preview (the open dialog's preview of a sound
// file, the Play buttons of the import pages): 16-bit stereo samples at the
// mixer's rate, played through the sound card from a given place until
// they end or are stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SSoundChannel;
class SSoundDevice;
class SSoundMix;

class SSoundPreview {
 public:
  static constexpr int kRate = 22050;
  // Where previews are heard: the sound card unless a test gives another
  // device (an empty factory gives the sound card back). The factory may
  // answer null: nothing is heard then.
  using DeviceFactory = std::function<std::unique_ptr<SSoundDevice>()>;
  static void SetDeviceFactory(DeviceFactory factory);

  SSoundPreview();
  ~SSoundPreview();
  SSoundPreview(const SSoundPreview&) = delete;
  SSoundPreview& operator=(const SSoundPreview&) = delete;

  // Plays `samples` (interleaved stereo at kRate) from sample frame
  // `start`, stopping what played before; false when there is nothing to
  // play or no device to hear it on.
  bool Play(std::vector<int16_t> samples, int64_t start = 0);
  void Stop();
  bool IsPlaying() const;
  // The device and its mixer (tests pump a pulled device).
  SSoundDevice* GetDevice() const { return m_device.get(); }
  SSoundMix* GetMixer() const { return m_mixer.get(); }

 private:
  std::unique_ptr<SSoundDevice> m_device;
  std::unique_ptr<SSoundMix> m_mixer;
  // The samples the mixer reads from its own thread: kept until it stops.
  std::vector<int16_t> m_samples;
  std::shared_ptr<SSoundChannel> m_channel;
};
