#include "player/sound_capture_devices.h"

#include <portaudio.h>

#include <memory>
#include <optional>

namespace {

std::optional<std::vector<std::string>>& TestDevices() {
  static std::optional<std::vector<std::string>> devices;
  return devices;
}

// The devices that open a 44.1 kHz 16-bit stereo input.
std::vector<std::string> FindCaptureDevices() {
  std::vector<std::string> found;
  if (Pa_Initialize() != paNoError) return found;
  const PaDeviceIndex count = Pa_GetDeviceCount();
  size_t looked = 0;
  for (PaDeviceIndex i = 0; i < count && looked < kMaxSoundCaptureDevices; ++i) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
    if (!info || info->maxInputChannels < 1) continue;
    ++looked;
    if (info->maxInputChannels < 2) continue;
    PaStreamParameters input{};
    input.device = i;
    input.channelCount = 2;
    input.sampleFormat = paInt16;
    input.suggestedLatency = info->defaultLowInputLatency;
    if (Pa_IsFormatSupported(&input, nullptr, 44100.0) == paFormatIsSupported)
      found.emplace_back(info->name ? info->name : "");
  }
  Pa_Terminate();
  return found;
}

}  // namespace

const std::vector<std::string>& UsableSoundCaptureDevices() {
  if (TestDevices()) return *TestDevices();
  static const std::vector<std::string> devices = FindCaptureDevices();
  return devices;
}

void SetSoundCaptureDevicesForTesting(const std::vector<std::string>* devices) {
  if (devices)
    TestDevices() = *devices;
  else
    TestDevices().reset();
}
