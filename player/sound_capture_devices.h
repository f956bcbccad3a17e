// The sound capture devices that can record 44.1 kHz 16-bit stereo: the
// AVI export settings offer them, and the user's choice is kept by its
// position among them. Looked for once per process, when first asked.
#pragma once

#include <string>
#include <vector>

// At most this many devices are looked at.
constexpr size_t kMaxSoundCaptureDevices = 20;

// The usable devices' descriptions, in the sound system's order.
const std::vector<std::string>& UsableSoundCaptureDevices();
// A test gives the devices instead of the sound system (nothing: asks it
// again).
void SetSoundCaptureDevicesForTesting(const std::vector<std::string>* devices);
