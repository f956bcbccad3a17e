// A picture of the selected objects as the stage shows them, for other
// programs: the clipboard offers it beside the program's own data.
#pragma once

#include <vector>

#include "platform/types.h"

class CDocObj;

// The clipboard format of the picture, and of pictures other programs put
// there that a paste takes as an image (PNG, or a BMP file's bytes).
inline constexpr char16_t kClipboardPng[] = u"image/png";
inline constexpr char16_t kClipboardBmp[] = u"image/bmp";

// The selected objects of the selection owner rendered by the built-in
// player over the bounds they cover (the scene's background behind them,
// white outside a scene), as PNG bytes; empty when nothing is selected or
// the selection covers no area. The picture is at most `maxSide` pixels a
// side: a larger selection is scaled down to fit.
std::vector<BYTE> RenderSelectionPicture(CDocObj& doc, int maxSide = 4096);
