// The stage's display and selection options of the "Options" section, read
// through the cached options (model/cached_options.cpp): each is read
// again after ReloadCachedOptions.
#pragma once

// "Options"/"ShowBoundingBox": selected objects show their frame (their
// handles show either way). This setter and the next write a changed value
// and refresh the main frames (SetMainFramesRefresher); the same value
// again does nothing.
bool IsShowBoundingBoxOn();
void SetShowBoundingBox(bool on);
// "Options"/"ShowOutlines": a selected shape shows its outline while no
// drag runs.
bool IsShowOutlinesOn();
void SetShowOutlines(bool on);
// "Options"/"SelectCompletelyWithin": the rubber band selects only what
// lies wholly inside it (off: whatever it touches).
bool IsSelectCompletelyWithinOn();
