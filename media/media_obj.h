// CMediaObj: the sound behind a media character. It holds the decoded
// samples of a PCM source (16-bit, interleaved) or the frames of an MP3
// source, knows their format and duration, and delivers them converted to
// an export rate and channel count. Video sources and the file openers come
// with the rest of the media subsystem.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

class CMediaObj {
 public:
  // Sound format codes in the high four bits, as FLV audio tags have them.
  static constexpr int kFormatMp3 = 0x20;
  static constexpr int kFormatPcm = 0x30;

  // A PCM source: `frames` sample frames of `channels` interleaved 16-bit
  // samples; `bytesPerSample` is what the source file stored (1 or 2).
  void OpenPcm(const short* samples, int frames, int rate, int channels, int bytesPerSample);
  // An MP3 source: whole MPEG audio frames and the sample frames they hold.
  void SetMp3Data(std::vector<BYTE> frames, int sampleCount, int rate, int channels);
  void Clear();

  bool HasAudio() const { return m_rate > 0 && (!m_pcm.empty() || !m_mp3.empty()); }
  int GetSampleRate() const { return m_rate; }
  int GetChannels() const { return m_channels; }
  int GetBytesPerSample() const { return m_bytesPerSample; }
  int GetSoundFormat() const { return m_format; }
  int GetSampleCount() const { return m_sampleCount; }
  double GetAudioDuration() const { return m_rate > 0 ? double(m_sampleCount) / m_rate : 0.0; }
  // The source bit rate in bits per second (MP3 only).
  int GetAudioBitRate() const;

  // Up to `count` sample frames from sample frame `start` (counted at
  // `rate`), converted to `rate` and `channels`, into `out`; the number of
  // frames delivered (fewer at the end). An MP3 source delivers nothing:
  // it is only copied through.
  int ReadPcm(std::int64_t start, int count, int rate, int channels, short* out) const;

  // Reader of an MP3 source frame by frame: the byte offset of the next
  // frame is `position`; appends up to `n` frames to `out` and answers how
  // many it appended.
  int ReadMp3Frames(size_t& position, int n, std::vector<BYTE>& out) const;
  // The byte length and sample frames of the MPEG audio frame whose header
  // is at `p` (4 bytes); false when it is no Layer III header.
  static bool ParseMp3Header(const BYTE* p, int& length, int& samples);

 private:
  std::vector<short> m_pcm;
  std::vector<BYTE> m_mp3;
  int m_rate = 0, m_channels = 0, m_bytesPerSample = 2, m_format = 0, m_sampleCount = 0;
};
