// Frames as PNG files: the offscreen's premultiplied B, G, R, A pixels
// written as straight R, G, B, A.
#pragma once

#include <cstdint>
#include <vector>

// `stride` counts pixels from one row to the next. An empty vector when
// encoding failed.
std::vector<uint8_t> EncodeFramePng(const uint32_t* pixels, int width, int height, int stride);
