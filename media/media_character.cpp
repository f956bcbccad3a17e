#include "media/media_character.h"

#include <algorithm>
#include <cmath>

#include "media/media_obj.h"
#include "media/sound_encoders.h"
#include "model/doc_root.h"
#include "model/mp3_formats.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

CMediaCharacter::CMediaCharacter() : m_media(std::make_shared<CMediaObj>()) {}

CMediaCharacter::CMediaCharacter(IDocRoot* document) : CMediaCharacter() { m_document = document; }

CMediaCharacter::~CMediaCharacter() = default;

const CMediaObj& CMediaCharacter::GetMedia() const { return *m_media; }

CMediaObj& CMediaCharacter::EditMedia() {
  if (m_media.use_count() > 1) m_media = std::make_shared<CMediaObj>(*m_media);
  DropEncodedSound();
  m_encodedSampleCount = 0;
  return *m_media;
}

void CMediaCharacter::TakeSettingsFromSource() {
  m_sound8Bit = m_media->GetBytesPerSample() == 1;
  m_mono = m_media->GetChannels() == 1;
  m_sampleRateIndex = SampleRateIndexFor(m_media->GetSampleRate());
  m_compression = kMp3;
  if (m_sampleRateIndex == 0) m_sampleRateIndex = 1;
  DropEncodedSound();
}

bool CMediaCharacter::SourceHasAudio() const { return m_media->HasAudio(); }
bool CMediaCharacter::HasAudio() const { return (m_mediaFlags & kExportAudio) && SourceHasAudio(); }
double CMediaCharacter::GetAudioDuration() const { return m_media->GetAudioDuration(); }

double CMediaCharacter::GetAudioFrameCount() const {
  return GetAudioDuration() * (m_document ? m_document->GetFrameRate() : 12.0);
}

int CMediaCharacter::GetSampleRate(bool fromSettings) const {
  return fromSettings ? SampleRateFromIndex(m_sampleRateIndex) : m_media->GetSampleRate();
}
int CMediaCharacter::GetChannels(bool fromSettings) const {
  return fromSettings ? (m_mono ? 1 : 2) : m_media->GetChannels();
}
int CMediaCharacter::GetBytesPerSample(bool fromSettings) const {
  return fromSettings ? (m_sound8Bit ? 1 : 2) : m_media->GetBytesPerSample();
}
int CMediaCharacter::GetSourceAudioFormat() const { return m_media->GetSoundFormat(); }

void CMediaCharacter::SetCompression(int v) {
  if (v != m_compression) m_compression = v, DropEncodedSound();
}
void CMediaCharacter::SetAdpcmBits(int v) {
  if (v != m_adpcmBits) m_adpcmBits = v, DropEncodedSound();
}
void CMediaCharacter::SetSampleRateIndex(int v) {
  if (v != m_sampleRateIndex) m_sampleRateIndex = v, DropEncodedSound();
}
void CMediaCharacter::SetSound8Bit(bool v) {
  if (v != m_sound8Bit) m_sound8Bit = v, DropEncodedSound();
}
void CMediaCharacter::SetMono(bool v) {
  if (v != m_mono) m_mono = v, DropEncodedSound();
}
void CMediaCharacter::SetMediaFlags(int v) { m_mediaFlags = v; }
void CMediaCharacter::SetMp3FormatIndex(int v) {
  if (v != m_mp3FormatIndex) m_mp3FormatIndex = v, DropEncodedSound();
}

bool CMediaCharacter::CanReuseSourceMp3() const {
  if (m_media->GetSoundFormat() != CMediaObj::kFormatMp3) return false;
  const int sourceRate = m_media->GetSampleRate();
  if (SnapSampleRate(sourceRate) != sourceRate) return false;
  const int rate = GetSampleRate(true), channels = GetChannels(true);
  if (rate < sourceRate || channels < m_media->GetChannels()) return false;
  if (rate == sourceRate && channels == m_media->GetChannels() && m_compression == kMp3) {
    const CMp3Format* format = GetMP3Format(m_mp3FormatIndex);
    if (format && format->averageBytesPerSecond < m_media->GetAudioBitRate() / 8) return false;
  }
  return true;
}

void CMediaCharacter::WriteToSwf(CSwf& writer) const {
  // Video streams are written by the video part of the media subsystem.
  if (HasAudio()) WriteSound(writer);
}

void CMediaCharacter::WriteSound(CSwf& swf) const {
  const CMediaObj& media = *m_media;
  if (!media.HasAudio()) return;
  swf.BeginTag(SwfTag::kDefineSound);
  swf.WriteU16(GetCharacterId());
  if (CanReuseSourceMp3()) {
    swf.WriteBits(2, 4, false);
    swf.WriteBits(SampleRateIndexFor(media.GetSampleRate()), 2, false);
    swf.WriteBits(1, 1, false);
    swf.WriteBits(media.GetChannels() == 2 ? 1 : 0, 1, false);
    swf.FlushBits();
    swf.WriteU32(DWORD(media.GetSampleCount()));
    swf.WriteU16(0);
    std::vector<BYTE> frames;
    size_t position = 0;
    while (media.ReadMp3Frames(position, 64, frames) > 0) {
    }
    swf.WriteBytes(frames.data(), frames.size());
    m_encodedSampleCount = media.GetSampleCount();
    swf.EndTag(true);
    return;
  }
  if (!m_encodedSound.empty()) {
    swf.WriteBytes(m_encodedSound.data(), m_encodedSound.size());
    swf.EndTag(true);
    return;
  }
  const LONG bodyStart = swf.GetPosition();
  int rateIndex = std::clamp(m_sampleRateIndex, 0, 3);
  if (m_compression == kMp3 && rateIndex <= 0) rateIndex = 1;
  int rate = SampleRateFromIndex(rateIndex);
  int channels = m_mono ? 1 : 2;
  if (m_compression == kMp3) {
    const CMp3Format* format = GetMP3Format(m_mp3FormatIndex);
    if (!format || format->sampleRate != rate || format->channels != channels) {
      const int found =
          FindBestMP3Format(rate, channels, format ? format->averageBytesPerSecond : 0, CString(), -1);
      format = GetMP3Format(found);
    }
    if (format) {
      rate = format->sampleRate;
      channels = format->channels;
      rateIndex = SampleRateIndexFor(rate);
    }
  }
  const int soundFormat = m_compression == kPcm ? 3 : m_compression == kAdpcm ? 1 : 2;
  const bool eightBit = m_compression == kPcm && m_sound8Bit;
  swf.WriteBits(soundFormat, 4, false);
  swf.WriteBits(rateIndex, 2, false);
  swf.WriteBits(eightBit ? 0 : 1, 1, false);
  swf.WriteBits(channels - 1, 1, false);
  swf.FlushBits();
  const LONG countField = swf.GetPosition();
  swf.WriteU32(0);
  m_encodedSampleCount = 0;

  const int chunk = m_compression == kPcm ? 16 * rate : m_compression == kAdpcm ? 65536 : 0x12000;
  std::vector<short> buffer(size_t(chunk) * size_t(channels));
  std::int64_t position = 0;
  std::unique_ptr<IMp3Encoder> encoder;
  std::vector<BYTE> mp3;
  int delay = 0;
  if (m_compression == kMp3 && GetMp3Encoder()) {
    encoder.reset(GetMp3Encoder()->Create(rate, channels, m_mp3FormatIndex));
  }
  for (;;) {
    const int n = media.ReadPcm(position, chunk, rate, channels, buffer.data());
    const bool last = n < chunk;
    if (m_compression == kPcm) {
      const size_t values = size_t(n) * size_t(channels);
      std::vector<BYTE> bytes(eightBit ? values : values * 2);
      for (size_t i = 0; i < values; ++i) {
        const WORD v = WORD(buffer[i]);
        if (eightBit) {
          bytes[i] = BYTE((int(buffer[i]) + 0x8000) >> 8);
        } else {
          bytes[2 * i] = BYTE(v);
          bytes[2 * i + 1] = BYTE(v >> 8);
        }
      }
      swf.WriteBytes(bytes.data(), bytes.size());
    } else if (m_compression == kAdpcm) {
      if (n > 0) EncodeAdpcm(swf, n, channels, buffer.data(), m_adpcmBits, position == 0);
    } else if (encoder) {
      encoder->Encode(buffer.data(), n, last, mp3, delay);
    }
    position += n;
    if (last) break;
  }
  swf.FlushBits();
  if (m_compression == kMp3) {
    swf.WriteU16(WORD(std::clamp(delay, 0, 0xFFFF)));
    swf.WriteBytes(mp3.data(), mp3.size());
  }
  m_encodedSampleCount = int(position);
  const LONG end = swf.GetPosition();
  swf.PushPosition(countField);
  swf.WriteU32(DWORD(position));
  swf.PopPosition();
  if (swf.IsOutputEnabled() && end > bodyStart) {
    const BYTE* body = swf.PointerAt(bodyStart);
    m_encodedSound.assign(body, body + (end - bodyStart));
  }
  swf.EndTag(true);
}
