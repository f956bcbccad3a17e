// Web-safe colours: each channel on one of the six levels 0, 51, 102, 153,
// 204, 255. The option "Options"/"ForceWebSafe" makes the colour controls
// snap every colour the user picks to them.
#pragma once

#include <array>

#include "platform/types.h"

// The six levels, from 0 up.
const std::array<BYTE, 6>& GetWebSafeLevels();
// The nearest level per channel: 0-25 become 0, 26-76 51, 77-127 102,
// 128-178 153, 179-229 204, 230-255 255 (a channel on the integer midpoint
// of two levels goes down). The fourth byte becomes 0.
COLORREF SnapToWebSafe(COLORREF colour);
// "Options"/"ForceWebSafe" of the application's profile (off by default):
// read on first use and then served from memory (read again from a newly
// installed profile or after ReloadWebSafeOption). The setter writes a
// changed value.
bool IsForceWebSafeOn();
void SetForceWebSafe(bool on);
// The option was written to the profile by other code: read it again.
void ReloadWebSafeOption();
// SnapToWebSafe when the option is on, else the colour unchanged.
COLORREF SnapToWebSafeIfOn(COLORREF colour);
