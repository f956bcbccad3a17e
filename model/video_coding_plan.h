// What the effects of a video object ask of the coding of its pictures. A
// video's pictures are coded once for its media; an effect may ask for a
// key picture at its first frame, for a key picture every so many frames
// while it lasts, and for the quality of key and other pictures. The
// effect layer installs the planner that reads the effects; without one
// the media's own settings hold alone.
#pragma once

#include <cmath>
#include <vector>

#include "platform/types.h"

class CSymbolObj;

// The look an effect gives one picture. A background of 0x1000000 or more
// is none (the media's own shows under see-through pixels); contrast,
// brightness and saturation run -1..1, hue is a shift in degrees, and
// resolution 0..1 is the share of columns and rows kept (1: every pixel).
struct VideoLook {
  DWORD background = 0x1000000;
  double contrast = 0, brightness = 0, saturation = 0, hue = 0;
  double resolution = 1;

  bool operator==(const VideoLook&) const = default;
  // Whether the look leaves an opaque picture as it is.
  bool IsPlain() const {
    auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-10; };
    return near(contrast, 0) && near(brightness, 0) && near(saturation, 0) && near(hue, 0) && near(resolution, 1);
  }
};

// One entry per picture of the media, counted from the picture the object
// shows first.
struct VideoCodingPlan {
  // Pictures that must be key pictures.
  std::vector<bool> keys;
  // The quality (1 to 100) of the picture when it is a key picture and
  // when it is not; 0 leaves the media's own.
  std::vector<int> keyQuality;
  std::vector<int> interQuality;
  // The block size (pixels, 16 to 256) of a screen video picture when it
  // is a key picture and when it is not; 0 leaves the media's own.
  std::vector<int> keyBlock;
  std::vector<int> interBlock;
  // The look of each picture; empty when no effect changes one from the
  // media's own (its background colour, nothing adjusted).
  std::vector<VideoLook> looks;

  // Room for `pictures` pictures, nothing asked yet.
  explicit VideoCodingPlan(size_t pictures = 0)
      : keys(pictures, false), keyQuality(pictures, 0), interQuality(pictures, 0), keyBlock(pictures, 0),
        interBlock(pictures, 0) {}
  bool operator==(const VideoCodingPlan& other) const = default;
  size_t size() const { return keys.size(); }
  // Whether the effects change some picture's look.
  bool HasLooks() const { return !looks.empty(); }
};

// Fills the plan of the object's pictures; the plan is not resized.
using VideoCodingPlanner = void (*)(CSymbolObj& object, VideoCodingPlan& plan);
void SetVideoCodingPlanner(VideoCodingPlanner planner);
// The installed planner's plan for the object (nothing asked without one).
void PlanVideoCoding(CSymbolObj& object, VideoCodingPlan& plan);
