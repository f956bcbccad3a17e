// The values an effect hands to the media of a sound or video target: the
// volume of each channel and the adjustments of the video picture.
#pragma once

#include <vector>

#include "platform/types.h"

// Volumes as fractions (1 = full volume).
struct StereoVolume {
  double left = 1, right = 1;
};

// The picture adjustments of a video: background colour (0x00BBGGRR),
// contrast, brightness, saturation (-1..1), hue (degrees, -180..180) and
// resolution (0..1).
struct VideoAdjustments {
  enum { kContrast, kBrightness, kSaturation, kHue, kResolution, kCount };
  DWORD background = 0xFFFFFF;
  double values[kCount] = {0, 0, 0, 0, 1};
};

class CSymbolObj;
struct VideoCodingPlan;

// What the effects of a video object ask of the coding of its pictures
// (installed as the video coding planner): a key picture at the first
// frame of an effect that starts with one, one every so many frames of an
// effect whose key interval it or an effect before it sets, and the
// quality of key and other pictures an effect or one before it sets.
// Pictures are counted from the first frame of the first effect that
// shows the video.
void PlanEffectVideoCoding(CSymbolObj& object, VideoCodingPlan& plan);

// The stored sentinels: a volume below 0 is unset (-1: the start's, -2 the
// previous effect's at the end); each adjustment has its own unset value.
inline constexpr double kVolumeUnset = -1, kVolumePrevious = -2;
inline constexpr double kVideoUnset[VideoAdjustments::kCount] = {-2, -2, -2, -181, -1};
inline constexpr DWORD kFirstUnsetBackground = 0x1000000;
bool IsVideoValueSet(int index, double value);

// The audio page's list of volume effects: "Unchanged", "Reset to 100%",
// "Mute", "Fade in", "Fade out", "Left channel only", "Right channel only",
// "Pan left to right", "Pan right to left", "Jump to", "Ramp to", "Custom".
enum VolumePreset {
  kVolumeUnchanged,
  kVolumeReset,
  kVolumeMute,
  kVolumeFadeIn,
  kVolumeFadeOut,
  kVolumeLeftOnly,
  kVolumeRightOnly,
  kVolumePanLeftToRight,
  kVolumePanRightToLeft,
  kVolumeJumpTo,
  kVolumeRampTo,
  kVolumeCustom,
  kVolumePresetCount
};
// The four stored values (start left, right, end left, right) of a preset;
// `start` and `end` are the page's values for the presets that take them.
void VolumePresetValues(int preset, const StereoVolume& start, const StereoVolume& end, double out[4]);
// The preset the four values read as (the summary's rules in order).
int VolumePresetOf(const double values[4]);
