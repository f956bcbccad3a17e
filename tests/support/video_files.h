// Video files for tests, made with FFmpeg's libraries: a moving pattern of
// a few seconds in a container and codec of the caller's choice; and
// FFmpeg's own decoding of a file or of screen video packets, to compare
// with ours.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/types.h"

namespace kovrin::test {

// The pattern's picture `index` (32-bit pixels, blue, green, red, 255).
std::vector<BYTE> PatternPicture(int width, int height, int index);
// Writes `frames` pictures at `fps` into `path` with the named encoder
// ("libx264", "mpeg4", "flv", "flashsv", "flashsv2") in the container its extension
// names. False when FFmpeg cannot.
bool WritePatternVideo(const std::string& path, const char* encoder, int width, int height, int frames, int fps);
// An FLV file of a second written by our own conversion: Sorenson H.263
// video of the moving pattern, 96 x 64 at 10 pictures a second, and a mono
// 11,025 Hz sound of a rising and falling tone. False when it cannot be
// written.
bool WriteFlvWithSound(const std::string& path);
// FFmpeg's decoding of screen video (codec 3) or Sorenson H.263 (codec 2)
// packets, one per frame, into pictures (blue, green, red, 255); empty on
// failure.
std::vector<std::vector<BYTE>> DecodeScreenVideoWithFfmpeg(const std::vector<std::vector<BYTE>>& packets, int width,
                                                           int height, int codec = 3);
// Whether every pixel of a picture (blue, green, red, 255) has one colour.
inline bool IsOneColourPicture(const std::vector<BYTE>& picture) {
  for (size_t i = 4; i + 2 < picture.size(); i += 4)
    if (picture[i] != picture[0] || picture[i + 1] != picture[1] || picture[i + 2] != picture[2]) return false;
  return true;
}
// What FFmpeg reads in a media file: the codec names of its streams, the
// packets of each and the time of the last video packet.
struct SFfmpegProbe {
  std::string videoCodec, audioCodec;
  int width = 0, height = 0;
  int videoPackets = 0, audioPackets = 0;
  double lastVideoTime = -1;
  // The container's own tags (an FLV file's onMetaData values it keeps).
  std::map<std::string, std::string> metadata;
};
bool ProbeWithFfmpeg(const std::string& path, SFfmpegProbe& probe);
// The video packets of a media file as its container keeps them, with
// their key flags and times, and the codec's header that the container
// gives beside them (what a QuickTime file holds in its sample
// description).
struct SDemuxedVideo {
  std::vector<std::vector<BYTE>> packets;
  std::vector<bool> keys;
  std::vector<double> times;
  std::vector<BYTE> header;
  int width = 0, height = 0;
};
bool DemuxVideoWithFfmpeg(const std::string& path, SDemuxedVideo& video);
// A tone of `seconds` (sample i of each channel: sin(i / 9) x 8000) written
// into `path` with the named encoder ("aac", "alac") in the container its
// extension names. False when FFmpeg cannot.
bool WriteToneAudio(const std::string& path, const char* encoder, int rate, int channels, double seconds);
// The sound packets of a media file as its container keeps them, with the
// codec's header that it gives beside them.
struct SDemuxedAudio {
  std::vector<std::vector<BYTE>> packets;
  std::vector<double> times;
  std::vector<BYTE> header;
  int rate = 0, channels = 0;
};
bool DemuxAudioWithFfmpeg(const std::string& path, SDemuxedAudio& audio);
// A planar 4:2:0 picture of the visible size (chroma rounded up).
struct SYuvPicture {
  int width = 0, height = 0;
  std::vector<BYTE> y, cb, cr;
};
// A moving test picture with gradients, edges and texture, as 4:2:0 planes.
SYuvPicture MovingYuvPicture(int width, int height, int index, int speed = 3);
// FFmpeg's own Sorenson H.263 encoder: one packet per picture. `quantizer`
// 0 lets its rate control work at `bitRate`; `fourVectors` allows
// four-vector macroblocks. Empty on failure.
std::vector<std::vector<BYTE>> EncodeFlv1WithFfmpeg(const std::vector<SYuvPicture>& pictures, int quantizer,
                                                    int bitRate, bool fourVectors, int gop = 12);
// FFmpeg's flv decoder: the planes of each decoded picture; empty on failure.
std::vector<SYuvPicture> DecodeFlv1WithFfmpeg(const std::vector<std::vector<BYTE>>& packets);

// Peak signal-to-noise ratio of two pictures of the same size, in dB over
// the colour bytes (100 for equal pictures).
double PictureSnr(const std::vector<BYTE>& a, const std::vector<BYTE>& b);

}  // namespace kovrin::test
