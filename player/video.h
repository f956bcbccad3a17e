// Video streams of a movie (DefineVideoStream): each VideoFrame's packet,
// Sorenson H.263 or screen video, is decoded in stream order into the
// stream character's bitmap, which a rectangle of the stream's size shows
// wherever the stream is placed.
#pragma once

#include <cstdint>

struct SCharacter;

// Makes `ch` a video stream of the picture size: its bounds, an opaque
// black picture and the rectangle that shows it. False when the size is
// empty or too large (the character then shows nothing).
bool DefineVideoStream(SCharacter* ch, int width, int height, int codec);
// Decodes frame `frame`'s packet into the stream's picture. A frame at or
// before the last one decoded (the timeline went back) starts the decoding
// again; a packet that does not decode leaves the picture as it was.
void DecodeVideoStreamFrame(SCharacter* ch, int frame, const uint8_t* data, uint32_t size);
void FreeVideoStream(SCharacter* ch);
