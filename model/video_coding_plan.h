// What the effects of a video object ask of the coding of its pictures. A
// video's pictures are coded once for its media; an effect may ask for a
// key picture at its first frame, for a key picture every so many frames
// while it lasts, and for the quality of key and other pictures. The
// effect layer installs the planner that reads the effects; without one
// the media's own settings hold alone.
#pragma once

#include <vector>

class CSymbolObj;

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

  // Room for `pictures` pictures, nothing asked yet.
  explicit VideoCodingPlan(size_t pictures = 0)
      : keys(pictures, false), keyQuality(pictures, 0), interQuality(pictures, 0), keyBlock(pictures, 0),
        interBlock(pictures, 0) {}
  bool operator==(const VideoCodingPlan& other) const = default;
  size_t size() const { return keys.size(); }
};

// Fills the plan of the object's pictures; the plan is not resized.
using VideoCodingPlanner = void (*)(CSymbolObj& object, VideoCodingPlan& plan);
void SetVideoCodingPlanner(VideoCodingPlanner planner);
// The installed planner's plan for the object (nothing asked without one).
void PlanVideoCoding(CSymbolObj& object, VideoCodingPlan& plan);
