// The stage's display and selection options of the "Options" section, read
// through the cached options (model/cached_options.cpp): each is read
// again after ReloadCachedOptions.
#pragma once

// "Options"/"ShowBoundingBox": selected objects show their frame (their
// handles show either way).
bool IsShowBoundingBoxOn();
// "Options"/"SelectCompletelyWithin": the rubber band selects only what
// lies wholly inside it (off: whatever it touches).
bool IsSelectCompletelyWithinOn();
