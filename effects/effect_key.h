// The start and end settings of an effect (EffectKey), the mode word that
// says how each stored value combines with the value the object has when the
// effect starts, and the easing channels.
#pragma once

#include "base/content/smart_handle.h"
#include "base/values/double_point.h"

class CFilterList;

// Mode word bits: one group for the first coordinate (x, or the single value
// of alpha and colour), one for the second (y). Set wins over add, add over
// subtract; none of the three keeps the current value; 0 = unused.
enum : unsigned {
  ModeAddX = 0x04,
  ModeSubtractX = 0x08,
  ModeSetX = 0x10,
  ModeAddY = 0x20,
  ModeSubtractY = 0x40,
  ModeSetY = 0x80,
  ModeSetBoth = ModeSetX | ModeSetY,
  ModeAddBoth = ModeAddX | ModeAddY,
};

// The stored value combined with the current one under the first group
// (first = true) or the second group of the mode word.
double ApplyMode(unsigned mode, double current, double stored, bool first = true);
CDoublePoint ApplyModePoint(unsigned mode, const CDoublePoint& current, const CDoublePoint& stored);

struct EffectKey {
  unsigned positionMode = 0;
  double x = 0, y = 0;  // pixels, kept on whole twips
  unsigned scaleMode = 0;
  double xScale = 0, yScale = 0;  // percent
  unsigned angleMode = 0;
  double xAngle = 0, yAngle = 0;  // degrees; an unturned object has 0 and 90
  unsigned alphaMode = 0;
  double alpha = 0;  // percent
  unsigned colorMode = 0;
  int alphaOffset = 0, redOffset = 0, greenOffset = 0, blueOffset = 0;
  double redPercent = 0, greenPercent = 0, bluePercent = 0;
  int separateChannels = 0;
  int blendMode = 0;
  CSmartHandle<CFilterList> filters;

  // Any of position, scale, angle, alpha or colour is used.
  bool IsSet() const { return positionMode || scaleMode || angleMode || alphaMode || colorMode; }
  // Zeroes every mode and value, the separate-channels flag and the blend
  // mode; the filter list stays.
  void Clear();
  // Position, scale, angles, alpha and colour of `other` (not blend mode or
  // filters).
  void CopyTransformFrom(const EffectKey& other);
};

// The nine easing channels, in their stored order.
enum EasingChannelIndex {
  kEasePosition,
  kEaseScale,
  kEaseAngle,
  kEaseAlpha,
  kEaseColor,
  kEaseAudio,
  kEaseVideo,
  kEaseFilter,
  kEaseMorph,
  kEasingChannelCount
};

struct EasingChannel {
  double acceleration = 0;  // 0 = linear
  bool easeAtStart = false;
  bool easeAtEnd = false;
};
