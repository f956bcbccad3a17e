// Frames as PNG files: the offscreen's premultiplied B, G, R, A pixels
// written as straight R, G, B, A.
#pragma once

#include <cstdint>
#include <vector>

// An empty vector when encoding failed.
std::vector<uint8_t> EncodeFramePng(const uint32_t* pixels, int width, int height, int stride);
