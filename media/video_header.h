// The picture size that a video sample's own header gives: the picture
// header of Sorenson H.263 and the frame header of screen video.
#pragma once

#include <cstddef>

#include "platform/types.h"

// False (and 0, 0) when the codec is neither or the header is cut short or
// damaged.
bool ReadVideoPictureSize(int codec, const BYTE* data, size_t size, int& width, int& height);
