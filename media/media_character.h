// CMediaCharacter: the media subsystem's media character, the concrete
// CMediaCore. It holds the decoded sound (CMediaObj) and the sound export
// settings, and writes itself as a DefineSound: raw PCM, SWF ADPCM, or MP3
// (the source's frames copied through when they fit the settings, else
// through the installed MP3 encoder).
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "model/media_core.h"

class CMediaObj;
class IDocRoot;

class CMediaCharacter : public CMediaCore {
  DECLARE_DYNAMIC_INLINE(CMediaCharacter, CMediaCore, "CMediaCharacter")
 public:
  // Sound compressions.
  enum { kPcm = 0, kAdpcm = 1, kMp3 = 2 };
  // Media flags.
  enum { kExportAudio = 1, kExportVideo = 2 };

  CMediaCharacter();
  explicit CMediaCharacter(IDocRoot* document);
  ~CMediaCharacter() override;

  // The decoded source.
  const CMediaObj& GetMedia() const;
  // The decoded source, to change it: the character's own (a source it
  // shares is copied first), and the encoded sound goes, so that the next
  // export writes the changed sound.
  CMediaObj& EditMedia();
  // Takes the source's format as the export settings, as opening a file
  // does: its sample size, channels and rate, MP3 compression (no 5512 Hz).
  void TakeSettingsFromSource();

  // ---- CMediaCore ----
  bool HasAudio() const override;
  double GetVideoFrameCount() const override { return 0; }
  double GetAudioFrameCount() const override;
  int GetSampleRate(bool fromSettings) const override;
  int GetChannels(bool fromSettings) const override;
  int GetBytesPerSample(bool fromSettings) const override;
  int GetSampleRateIndexSetting() const override { return m_sampleRateIndex; }
  int GetSourceAudioFormat() const override;
  bool SourceHasAudio() const override;
  int GetCompression() const override { return m_compression; }
  void WriteToSwf(CSwf& writer) const override;
  bool IsAudioOnlyMedia() const override { return !(m_mediaFlags & kExportVideo); }

  double GetAudioDuration() const;
  // The settings; each change drops the encoded sound.
  void SetCompression(int v);
  void SetAdpcmBits(int v);
  void SetSampleRateIndex(int v);
  void SetSound8Bit(bool v);
  void SetMono(bool v);
  void SetMediaFlags(int v);
  void SetMp3FormatIndex(int v);
  int GetAdpcmBits() const { return m_adpcmBits; }
  bool IsSound8Bit() const { return m_sound8Bit; }
  bool IsMono() const { return m_mono; }
  int GetMediaFlags() const { return m_mediaFlags; }
  int GetMp3FormatIndex() const { return m_mp3FormatIndex; }
  void SetDocument(IDocRoot* document) { m_document = document; }
  IDocRoot* GetDocument() const { return m_document; }
  // Sample frames of the last sound definition written.
  int GetEncodedSampleCount() const { return m_encodedSampleCount; }
  DWORD GetExportedSampleCount() const override { return DWORD(std::max(0, m_encodedSampleCount)); }

  // The source's MP3 frames can be copied as they are: an MP3 source at an
  // SWF rate, exported at no lower rate and channel count.
  bool CanReuseSourceMp3() const;
  // One DefineSound (tag 14) with this character's id.
  void WriteSound(CSwf& swf) const;

 private:
  void DropEncodedSound() { m_encodedSound.clear(); }

  IDocRoot* m_document = nullptr;
  std::shared_ptr<CMediaObj> m_media;
  int m_compression = kMp3, m_adpcmBits = 5, m_sampleRateIndex = 2;
  bool m_sound8Bit = false, m_mono = false;
  int m_mediaFlags = kExportAudio | kExportVideo;
  int m_mp3FormatIndex = -1;
  // The body of the last encoded DefineSound after its id, reused by later
  // exports until a setting changes.
  mutable std::vector<BYTE> m_encodedSound;
  mutable int m_encodedSampleCount = 0;
};
