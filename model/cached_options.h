// Application options that the movie objects read very often (while
// drawing the stage, on every tool feedback). Each is read from the
// application's profile ("Options" section) on first use and then served
// from memory; without a profile the built-in default is answered and the
// profile is tried again on the next call. A newly installed profile is
// read again.
#pragma once

#include "platform/types.h"

// The built-in defaults (colours are 0x00BBGGRR).
inline constexpr COLORREF kDefaultOptionBackgroundColor = 0x666666;
inline constexpr COLORREF kDefaultHighlightColor = 0x00FF804F;

// The options were written to the profile by other code (the preferences):
// each is read again on its next use.
void ReloadCachedOptions();

// "Options"/"BackgroundColor": the layout and timeline background.
COLORREF GetOptionBackgroundColor();
// "Options"/"ResetFrameOnCollapseSprite": collapsing an edited movie clip
// sends it back to its first frame.
bool GetOptionResetFrameOnCollapse();
// "Options"/"ShowOriginalPosition": a drag shows outlines and leaves the
// stored placement alone until it ends.
bool IsShowOriginalPositionOn();
// "Options"/"SelectByBoundingBox": a click anywhere inside a shape's
// bounds selects it.
bool IsSelectByBoundingBoxOn();
// "Options"/"OpenSpriteOnDoubleClick".
bool GetOpenSpriteOnDoubleClick();
// "Options"/"HighlightColor": handles, bounding boxes and symbol outlines.
COLORREF GetOptionHighlightColor();
// "Options"/"SmoothEdgesAndImages": the stage draws edges and images
// smoothed (anti-aliased); on in a fresh installation.
bool GetSmoothEdgesAndImages();
// Stores the option; the same value again writes nothing. The stage takes
// it up when it next compiles its picture.
void SetSmoothEdgesAndImages(bool smooth);
