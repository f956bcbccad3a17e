// What the writer hands media streams during a compile: the sound of the
// main timeline's frames (the movie's soundtrack) and the stream writers of
// video characters, registered by character id.
#pragma once

class CDorvoObj;
class CSwf;

// Writes the soundtrack's tags of one frame of the main timeline (the
// movie frame counted from 0), before the frame's placements.
class CSwfFrameSound {
 public:
  virtual ~CSwfFrameSound() = default;
  virtual void WriteFrameSound(CSwf& writer, int movieFrame) = 0;
};

// The frames of one video stream: each frame is offered once, in order, at
// its time; the writer says whether it took it. Finished once.
class CSwfMediaStreamWriter {
 public:
  virtual ~CSwfMediaStreamWriter() = default;
  virtual bool WriteVideoFrame(CSwf& writer, int frame, double seconds, CDorvoObj* source, int videoStart,
                               bool& accepted) = 0;
  virtual void Finish(CSwf& writer) = 0;
  // Whether any frame was taken yet.
  virtual bool HasWrittenFrame() const = 0;
};
