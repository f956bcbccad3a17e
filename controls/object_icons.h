// The small pictures of the movie's objects and library content (shapes and
// the auto shapes, groups, buttons, movie clips, scenes, the kinds of text,
// sounds, videos, external media, images, gradients, fonts, colours and
// stroke styles), drawn by the program itself on a canvas so that they need
// no theme's icons. The trees show them before their rows' labels.
#pragma once

#include <wx/bitmap.h>

#include "platform/types.h"

class CCanvas;

// Draws the picture of an icon id into `rect` (designed on 16 x 16 pixels,
// scaled to the rectangle's smaller side and centred in it), greyed when
// `disabled`. False for an id that has no picture (nothing is drawn).
bool DrawObjectIcon(CCanvas& dc, int iconId, const CRect& rect, bool disabled);
// The text tool's picture (the header of its defaults shows it).
inline constexpr int kTextToolIcon = 727;

// The canvas's pixels as a bitmap: opaque, or with `alpha` its
// transparency kept.
wxBitmap BitmapOfCanvas(const CCanvas& canvas, bool alpha = false);
