// The video of a media character as a movie shows it: one picture packet
// per movie frame, and the SWF tags that carry them (DefineVideoStream and
// VideoFrame).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

class CMediaObj;
class CSwf;

struct SVideoExport {
  int codec = 0;
  int width = 0, height = 0;
  // One packet per movie frame (without the FLV kind byte).
  std::vector<std::vector<BYTE>> frames;
  std::vector<bool> keyFrames;
};

// The packets of the media's video at `frameRate` movie frames per second.
// Screen video is decoded and encoded again at the movie's rate (a key
// frame every `keyFrames` frames); other codecs pass through one sample per
// frame. False without video or when it does not decode.
bool BuildVideoExport(const CMediaObj& media, double frameRate, int keyFrames, int blockWidth, int blockHeight,
                      SVideoExport& out);

// DefineVideoStream: the character id, the frame count, the picture size
// and the codec (smoothing on).
void WriteDefineVideoStream(CSwf& swf, int id, const SVideoExport& video);
// VideoFrame: the stream's id, the frame number and its packet.
void WriteVideoFrame(CSwf& swf, int id, int frame, const std::vector<BYTE>& packet);

// Encodes a video file's pictures into the media's video samples as
// screen video (a key frame about every second): 0 or a message id.
UINT EncodeVideoFileToMedia(CMediaObj& media, const std::string& path);
