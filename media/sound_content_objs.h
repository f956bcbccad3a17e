// The library sounds of older movies: decoded samples kept in the document
// (CSoundPCM, and CSoundWave for sounds imported from wave files) or ready
// MP3 data (CSoundMP3), under the common base CSoundObj. They load from
// those movies with every stored version and answer what their sound is;
// the document turns each into a library sound of the current kind
// (CMediaContentObj) once the movie is read.
#pragma once

#include <vector>

#include "model/content_obj.h"

class CSoundObj : public CContentObj {
  DECLARE_SERIAL(CSoundObj)
 public:
  static constexpr BYTE kSchema = 3;

  CSoundObj();
  void Serialize(CArchive& ar) override;
  void ResetContents(bool resetScriptObjects) override;
  int GetIconId() const override { return 518; }
  int GetImageIndex() const override { return 5; }
  CString GetFileName() const override { return m_fileName; }

  // The sound as stored (`forExport` false) or as its settings export it.
  virtual int GetChannels(bool forExport) const;
  virtual int GetSampleRate(bool forExport) const;
  virtual int GetBytesPerSample(bool forExport) const;
  int GetFrameCount() const { return m_frames; }
  int GetStoredSetting() const { return m_storedSetting; }

  // Fills the sound's format (for tests and conversions).
  void SetFormat(int channels, int frames, int bytesPerSample, int rate);

 protected:
  int m_channels = 0, m_frames = 0, m_bytesPerSample = 0, m_rate = 0;
  int m_storedSetting = 4;
  CString m_fileName;
};

class CSoundPCM : public CSoundObj {
  DECLARE_SERIAL(CSoundPCM)
 public:
  static constexpr BYTE kSchema = 4;

  void Serialize(CArchive& ar) override;
  int GetChannels(bool forExport) const override;
  int GetSampleRate(bool forExport) const override;
  int GetBytesPerSample(bool forExport) const override;

  // The samples converted to the export format: `kind` 2 asks for MP3
  // input (no 5512 Hz), 0 for plain output, which alone gives 8-bit samples
  // (unsigned, one a byte) when the sound is set to 8 bits. 16-bit samples
  // otherwise, interleaved.
  struct SExport {
    std::vector<short> samples;
    std::vector<BYTE> bytes;  // 8-bit output
    int frames = 0, rate = 0, rateIndex = 0, channels = 0, bytesPerSample = 2;
  };
  SExport GetExportSamples(int kind) const;

  const std::vector<short>& GetSamples() const { return m_samples; }
  void SetSamples(std::vector<short> samples, int rate, int channels, int bytesPerSample);
  int GetCompression() const { return m_compression; }
  int GetAdpcmBits() const { return m_adpcmBits; }
  int GetRateIndex() const { return m_rateIndex; }
  bool IsExport8Bit() const { return m_8bit; }
  bool IsExportMono() const { return m_mono; }
  bool IsNoAcmEncoding() const { return m_noAcm != 0; }
  void SetExportSettings(int compression, int adpcmBits, int rateIndex, bool eightBit, bool mono) {
    m_compression = compression, m_adpcmBits = adpcmBits, m_rateIndex = rateIndex, m_8bit = eightBit, m_mono = mono;
  }

 private:
  std::vector<short> m_samples;
  int m_compression = 2, m_adpcmBits = 5, m_rateIndex = -1;
  bool m_8bit = false, m_mono = false;
  int m_noAcm = 1;
};

class CSoundWave : public CSoundPCM {
  DECLARE_SERIAL(CSoundWave)
 public:
  static constexpr BYTE kSchema = 1;
  void Serialize(CArchive& ar) override;
};

class CSoundMP3 : public CSoundObj {
  DECLARE_SERIAL(CSoundMP3)
 public:
  static constexpr BYTE kSchema = 1;

  void Serialize(CArchive& ar) override;
  const std::vector<BYTE>& GetMp3Data() const { return m_mp3; }
  void SetMp3Data(std::vector<BYTE> data, int frames, int rate, int channels);

 private:
  std::vector<BYTE> m_mp3;
};

// The export rate of an older sound's rate index (below 0 reads as 0,
// above 3 as 3).
int OldSoundRateFromIndex(int index);
// Channel change and resampling of 16-bit interleaved samples as the older
// sounds exported them: stereo to mono averages (toward zero), mono to
// stereo doubles; the rate changes by linear interpolation in 17.15 fixed
// point, ceil(target / source x frames) frames.
std::vector<short> ConvertOldSoundSamples(const std::vector<short>& samples, int channels, int rate,
                                          int toChannels, int toRate);
