// The video of a media character as a movie shows it: one picture packet
// per movie frame, and the SWF tags that carry them (DefineVideoStream and
// VideoFrame).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"
#include "swf/format/swf_media_streams.h"

class CH263Decoder;
struct VideoCodingPlan;
class CMediaObj;
class CScreenVideoDecoder;
class CSwf;

struct SVideoExport {
  int codec = 0;
  int width = 0, height = 0;
  // One packet per movie frame (without the FLV kind byte).
  std::vector<std::vector<BYTE>> frames;
  std::vector<bool> keyFrames;
  // 0 for the media's own pictures; otherwise a number of this export
  // alone, so that movies share its stream only among objects that asked
  // for the same pictures.
  unsigned long long variant = 0;
};

// How the movie's video is coded: screen video (codec 3) with its block
// size, or Sorenson H.263 (codec 2; VP6, codec 4, cannot be made here and
// is coded as H.263) at a quality (0..100) or a byte rate per second.
struct SVideoCoding {
  int codec = 3;
  int blockWidth = 64, blockHeight = 64;
  int quality = 80;
  int bytesPerSecond = 0;
  bool deepMotion = false;
  // What the effects of the placed video ask of each picture: key
  // pictures besides those of the interval, and their quality.
  const VideoCodingPlan* plan = nullptr;
};

// The number of pictures of the media's video at `frameRate` movie frames
// a second when its pictures are coded again (0 without video).
int CountVideoPictures(const CMediaObj& media, double frameRate);

// The packets of the media's video at `frameRate` movie frames per second,
// a key frame every `keyFrames` frames. Sorenson H.263 samples exported as
// H.263 pass through one sample per frame; otherwise the samples are
// decoded at each movie frame's time and coded again. False without video
// or when it does not decode.
bool BuildVideoExport(const CMediaObj& media, double frameRate, int keyFrames, const SVideoCoding& coding,
                      SVideoExport& out);

// Decodes a media's video samples (screen video or Sorenson H.263) in
// stream order into 32-bit pixels.
class CVideoSampleDecoder {
 public:
  CVideoSampleDecoder();
  ~CVideoSampleDecoder();
  // False when the sample does not decode (the picture then stays).
  bool Decode(int codec, const BYTE* data, size_t size);
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  const std::vector<BYTE>& GetPicture() const { return m_picture; }

 private:
  std::unique_ptr<CScreenVideoDecoder> m_screen;
  std::unique_ptr<CH263Decoder> m_h263;
  int m_width = 0, m_height = 0;
  std::vector<BYTE> m_picture;
};

// DefineVideoStream: the character id, the frame count, the picture size
// and the codec (smoothing on).
void WriteDefineVideoStream(CSwf& swf, int id, const SVideoExport& video);
// VideoFrame: the stream's id, the frame number and its packet.
void WriteVideoFrame(CSwf& swf, int id, int frame, const std::vector<BYTE>& packet);

// Hands one video stream's pictures to the movie, frame by frame, as the
// timeline that shows it is written: registered with the SWF writer under
// the stream's character id when the stream is defined. Each picture goes
// out at most once and in order (a frame offered again, or out of order,
// is refused); once finished it takes nothing more. Not streaming, the
// whole video goes out with the first picture, so that the movie holds
// there until all of it has loaded.
class CVideoStreamWriter : public CSwfMediaStreamWriter {
 public:
  CVideoStreamWriter(int streamId, const SVideoExport& video, double frameRate, bool streaming);
  // `seconds` is the media time of the frame (counted from the video's
  // start); it chooses the picture. `frame` is the timeline frame.
  bool WriteVideoFrame(CSwf& writer, int frame, double seconds, CDorvoObj* source, int videoStart,
                       bool& accepted) override;
  void Finish(CSwf& writer) override;
  bool HasWrittenFrame() const override { return m_anyFrame; }

  int GetStreamId() const { return m_streamId; }
  int GetPictureCount() const { return int(m_video.frames.size()); }
  // Pictures written so far, and the picture the last accepted frame shows.
  int GetWrittenCount() const { return m_written; }
  int GetLastPicture() const { return m_lastPicture; }
  bool IsFinished() const { return m_finished; }
  // The picture shown at a media time (-1 before the first).
  int PictureAt(double seconds) const;

 private:
  int m_streamId;
  SVideoExport m_video;
  double m_frameRate;
  bool m_streaming;
  int m_written = 0;
  int m_lastPicture = -1;
  int m_lastFrame = 0;
  bool m_anyFrame = false;
  bool m_finished = false;
};

// Encodes a video file's pictures into the media's video samples as
// screen video (a key frame about every second): 0 or a message id.
// `picture`, when given, is told each picture's time and answers false to
// stop (kMediaOpenCancelled, 7102).
UINT EncodeVideoFileToMedia(CMediaObj& media, const std::string& path,
                            const std::function<bool(double time)>& picture = {});
