// CMediaCore: the SWF character of a sound or video with its compression
// settings, shared through handles. The media subsystem gives it its data;
// this header holds what the movie model asks of it: whether it has audio
// and video, how long they last in frames, and the video's background.
#pragma once

#include "swf/format/swf_tag.h"

class CMediaCore : public CCharacter {
  DECLARE_DYNAMIC_INLINE(CMediaCore, CCharacter, "CMediaCore")
 public:
  // Audio enabled for export and a source that has audio.
  virtual bool HasAudio() const = 0;
  // Video frames, and the audio duration times the document frame rate
  // (not rounded).
  virtual double GetVideoFrameCount() const = 0;
  virtual double GetAudioFrameCount() const = 0;
  // The background of the video picture (white unless set).
  virtual COLORREF GetBackgroundColor() const { return 0xFFFFFF; }
  // The handle registry calls it when the last counted handle goes.
  virtual void Destroy() { delete this; }
};
