// Video streams of a movie (DefineVideoStream): each VideoFrame's packet,
// Sorenson H.263 or screen video, is kept where the movie holds it and
// decoded into the stream character's bitmap, which a rectangle of the
// stream's size shows wherever the stream is placed. A placement's ratio
// names the picture shown, so a movie may hand over all of a video's
// packets in one frame and show them one by one; without a ratio the
// pictures follow the packets as they arrive.
#pragma once

#include <cstdint>

struct SCharacter;

// Makes `ch` a video stream of the picture size: its bounds, an opaque
// black picture and the rectangle that shows it. False when the size is
// empty or too large (the character then shows nothing).
bool DefineVideoStream(SCharacter* ch, int width, int height, int codec);
// Takes frame `frame`'s packet (it stays in the movie's data). Decoded at
// once when the stream follows its packets, or when it is the picture a
// placement asked for. A packet that does not decode leaves the picture as
// it was.
void DecodeVideoStreamFrame(SCharacter* ch, int frame, const uint8_t* data, uint32_t size);
// A placement's ratio: the stream shows picture `frame` (decoded from the
// packets before it; going back starts the decoding again), or the last
// one it has up to there. False when the picture did not change.
bool ShowVideoStreamFrame(SCharacter* ch, int frame);
void FreeVideoStream(SCharacter* ch);
