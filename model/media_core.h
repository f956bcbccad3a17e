// CMediaCore: the SWF character of a sound or video with its compression
// settings, shared through handles. The media subsystem gives it its data;
// this header holds what the movie model asks of it: whether it has audio
// and video, how long they last in frames, and the video's background.
#pragma once

#include "swf/format/swf_tag.h"

// The video encoding settings of a media: keyframe interval (frames),
// keyframe and interframe quality, block sizes and the option pair.
struct MediaEncodingSettings {
  int keyframeInterval = 0;
  int keyframeQuality = 8;
  int interframeQuality = 0;
  int keyframeBlock = 0;
  int interframeBlock = 0;
  int videoOption = 0;
  int videoOptionFlag = 0;
};

class CMediaCore : public CCharacter {
  DECLARE_DYNAMIC_INLINE(CMediaCore, CCharacter, "CMediaCore")
 public:
  // Audio enabled for export and a source that has audio.
  virtual bool HasAudio() const = 0;
  // Whether the core holds no media at all (neither sound nor pictures).
  virtual bool IsEmpty() const { return false; }
  // Video frames, and the audio duration times the document frame rate
  // (not rounded).
  virtual double GetVideoFrameCount() const = 0;
  virtual double GetAudioFrameCount() const = 0;
  // The sound as exported (`fromSettings`) or as the source holds it: rate
  // in Hz, channels (1 or 2), bytes per sample (1 or 2); 0 without sound.
  virtual int GetSampleRate(bool /*fromSettings*/) const { return 0; }
  virtual int GetChannels(bool /*fromSettings*/) const { return 0; }
  virtual int GetBytesPerSample(bool /*fromSettings*/) const { return 0; }
  // The rate index (0..3 for 5512, 11025, 22050, 44100 Hz) of the rate
  // chosen for export.
  virtual int GetSampleRateIndexSetting() const { return 2; }
  // The source's sound format code in the high four bits (0x20: MP3).
  virtual int GetSourceAudioFormat() const { return 0; }
  virtual bool SourceHasAudio() const { return false; }
  // The sound compression chosen for export: 0 PCM, 1 ADPCM, 2 MP3.
  virtual int GetCompression() const { return 2; }
  // Sample frames of the sound as last written into a SWF (0 before).
  virtual DWORD GetExportedSampleCount() const { return 0; }
  // The background of the video picture (white unless set).
  virtual COLORREF GetBackgroundColor() const { return 0xFFFFFF; }
  // The encoding settings effects inherit when they set none.
  virtual MediaEncodingSettings GetEncodingSettings() const { return {}; }
  // The handle registry calls it when the last counted handle goes.
  virtual void Destroy() { delete this; }
};
