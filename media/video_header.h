// The picture size that a video sample's own header gives: the picture
// header of Sorenson H.263 and the frame header of screen video.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"

// False (and 0, 0) when the codec is neither or the header is cut short or
// damaged.
bool ReadVideoPictureSize(int codec, const BYTE* data, size_t size, int& width, int& height);

// The codec's own header that a QuickTime video sample description carries
// in the atoms after its 86 bytes, as the decoder takes it: the bodies of
// 'avcC' (H.264), 'hvcC' (H.265) and 'glbl', the decoder information of
// 'esds' (MPEG-4), and for Sorenson Video 3 (its 'SMI ' atom) the whole
// description. Empty when there is none or the atoms are damaged.
std::vector<BYTE> QuickTimeVideoCodecHeader(const std::vector<BYTE>& description);
// The same after a QuickTime sound description (36 bytes, 52 for version
// 1, 72 for version 2), on its own or inside its 'wave' atom: the decoder
// information of 'esds' (AAC), or the whole 'alac' atom.
std::vector<BYTE> QuickTimeSoundCodecHeader(const std::vector<BYTE>& description);
