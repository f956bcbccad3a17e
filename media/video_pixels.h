// What a placed video's effects do to its pictures before they are coded:
// a background colour under see-through pixels, colour adjustments and
// pixelation. Pixels are 32-bit blue, green, red, alpha, top row first.
#pragma once

#include <cstddef>

#include "model/video_coding_plan.h"
#include "platform/types.h"


// Each pixel whose alpha is below 255 over `colour` (0x00BBGGRR, as a
// COLORREF): per channel colour * (256 - alpha) >> 8 plus pixel *
// (alpha + 1) >> 8, made opaque. Nothing for a colour above 0xFFFFFF.
void PaintBackgroundUnder(DWORD* pixels, size_t count, DWORD colour);
// The colour adjustments; nothing when all four are within 1e-10 of 0.
void AdjustPixels(int width, int height, DWORD* pixels, double contrast, double brightness, double saturation,
                  double hue);
// Block-average pixelation: round(amount * (size - 1) + 1) cells across
// and down, each painted in the rounded mean colour of its pixels (alpha
// kept). An amount within 1e-10 of 1 changes nothing.
void PixelatePixels(int width, int height, DWORD* pixels, double amount);
// All three, in that order.
void ApplyVideoLook(int width, int height, DWORD* pixels, const VideoLook& look);
