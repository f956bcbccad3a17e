// The key frames the effects of a video object ask its encoder for. A
// video's pictures are coded once for its media; an effect may ask for a
// key picture at its first frame and for a key picture every so many
// frames while it lasts. The effect layer installs the planner that reads
// its effects; without one the media's own key interval holds alone.
#pragma once

#include <vector>

class CSymbolObj;

// Sets keys[f] for each picture f (counted from the picture the object
// shows first) that must be coded as a key picture; `keys` holds one entry
// per picture of the media and is not resized.
using VideoKeyFramePlanner = void (*)(CSymbolObj& object, std::vector<bool>& keys);
void SetVideoKeyFramePlanner(VideoKeyFramePlanner planner);
// The installed planner's keys for the object (none without a planner).
void PlanVideoKeyFrames(CSymbolObj& object, std::vector<bool>& keys);
