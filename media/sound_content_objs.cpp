// The library sounds of older movies: their stored forms, the format they
// answer and the conversion of their samples to the export format.
#include "media/sound_content_objs.h"

#include <algorithm>
#include <cmath>

#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

// The stored forms nest: each class's Serialize runs its base's first, then writes or reads its
// own version byte and fields. Loading must pass through the levels in the same order, and
// CSoundPCM relies on the frame and channel counts that CSoundObj has already read. Samples leave
// through GetExportSamples, which applies the export settings by way of ConvertOldSoundSamples.
IMPLEMENT_SERIAL(CSoundObj, CContentObj, VERSIONABLE_SCHEMA | CSoundObj::kSchema)
IMPLEMENT_SERIAL(CSoundPCM, CSoundObj, VERSIONABLE_SCHEMA | CSoundPCM::kSchema)
IMPLEMENT_SERIAL(CSoundWave, CSoundPCM, VERSIONABLE_SCHEMA | CSoundWave::kSchema)
IMPLEMENT_SERIAL(CSoundMP3, CSoundObj, VERSIONABLE_SCHEMA | CSoundMP3::kSchema)

namespace {

constexpr int kOldSoundRates[4] = {5512, 11025, 22050, 44100};

// A sound larger than this many samples is damaged data, not a sound.
constexpr unsigned long long kMaxOldSoundSamples = 1ull << 31;

// Picks the smallest table rate that is not below the given one, so 8000 gives index 1 (11025);
// anything above 22050 gives 3.
int OldRateIndexFor(int rate) {
  for (int i = 0; i < 3; ++i)
    if (kOldSoundRates[i] >= rate) return i;
  return 3;
}

int ReadInt32(CArchive& ar) {
  int v = 0;
  ar >> v;
  return v;
}

// Bytes read in pieces, so that a damaged count fails at the end of the
// data rather than allocating first.
std::vector<BYTE> ReadOldSoundBytes(CArchive& ar, unsigned long long count) {
  // The limit is in bytes, two for each of the largest number of samples.
  if (count > kMaxOldSoundSamples * 2) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  std::vector<BYTE> bytes;
  while (bytes.size() < count) {
    const size_t done = bytes.size();
    // Pieces are at most 4 MiB (1 << 22), so a false count costs no more than one piece beyond the
    // data really present.
    const UINT n = UINT(std::min<unsigned long long>(count - done, 1ull << 22));
    bytes.resize(done + n);
    if (ar.Read(bytes.data() + done, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  }
  return bytes;
}

short Clamp16(long long v) { return short(std::clamp<long long>(v, -32768, 32767)); }

}  // namespace

int OldSoundRateFromIndex(int index) { return kOldSoundRates[std::clamp(index, 0, 3)]; }

std::vector<short> ConvertOldSoundSamples(const std::vector<short>& samples, int channels, int rate, int toChannels,
                                          int toRate) {
  // Formats other than mono or stereo, and rates that are not positive, give an empty result
  // instead of an error.
  if (channels < 1 || channels > 2 || toChannels < 1 || toChannels > 2 || rate <= 0 || toRate <= 0) return {};
  // Integer division drops an incomplete last frame, such as a left sample without its right one.
  const size_t frames = samples.size() / size_t(channels);
  std::vector<short> mixed;
  // Channels are settled before the rate, so the resampling below reads and writes frames of the
  // same width.
  if (channels == toChannels) {
    mixed.assign(samples.begin(), samples.begin() + std::ptrdiff_t(frames * size_t(channels)));
  } else if (toChannels == 1) {
    mixed.resize(frames);
    for (size_t i = 0; i < frames; ++i) mixed[i] = short((int(samples[2 * i]) + int(samples[2 * i + 1])) / 2);
  } else {
    mixed.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) mixed[2 * i] = mixed[2 * i + 1] = samples[i];
  }
  if (rate == toRate || frames == 0) return mixed;
  const auto target = size_t(std::ceil(double(toRate) / rate * double(frames)));
  // The step comes from the whole frame counts, not from the rates, so that the rounded-up output
  // spans the input. Doubling the rate gives ratio 2 and a step of 16384, half a source frame.
  const double ratio = double(target) / double(frames);
  const long long step = std::llround(32768.0 / ratio);
  std::vector<short> out(target * size_t(toChannels));
  // Frames past the end read as zero, so the last output frames may slope toward silence. Mono
  // 100, 200 from 22050 to 44100 Hz becomes 100, 150, 200, 100.
  auto at = [&](size_t frame, int c) -> long long {
    return frame < frames ? mixed[frame * size_t(toChannels) + size_t(c)] : 0;
  };
  long long position = 0;
  for (size_t n = 0; n < target; ++n, position += step) {
    // The upper bits of the position are the source frame, the low 15 bits the fraction toward the
    // next one; the 16384 added below rounds to nearest.
    const auto i = size_t(position >> 15);
    const long long f = position & 0x7FFF;
    for (int c = 0; c < toChannels; ++c)
      out[n * size_t(toChannels) + size_t(c)] = Clamp16((at(i + 1, c) * f + at(i, c) * (32768 - f) + 16384) >> 15);
  }
  return out;
}

// ---- the base -----------------------------------------------------------------------------------

CSoundObj::CSoundObj() = default;

void CSoundObj::ResetContents(bool resetScriptObjects) {
  CContentObj::ResetContents(resetScriptObjects);
  m_channels = m_frames = m_bytesPerSample = m_rate = 0;
  m_storedSetting = 4;
}

void CSoundObj::SetFormat(int channels, int frames, int bytesPerSample, int rate) {
  m_channels = channels, m_frames = frames, m_bytesPerSample = bytesPerSample, m_rate = rate;
}

// The base has no export settings, so the three getters ignore the argument; CSoundPCM overrides
// them, while CSoundMP3 answers its stored format either way.
int CSoundObj::GetChannels(bool) const { return m_channels; }
int CSoundObj::GetSampleRate(bool) const { return m_rate; }
int CSoundObj::GetBytesPerSample(bool) const { return m_bytesPerSample; }

void CSoundObj::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    CDorvoObj* root = GetArchiveDocRoot(ar);
    // The object is reset before anything is read, for the archive's document when there is one,
    // otherwise for the object's own.
    ResetForDocument(root ? root : GetDocObj());
  }
  CContentObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    // The loading half reads these fields in this order; a new field goes at the end, with a
    // higher kSchema and a default for older versions.
    ar << kSchema << m_channels << m_frames << m_bytesPerSample << m_rate << m_storedSetting << m_fileName;
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  if (v >= 1) {
    m_channels = ReadInt32(ar);
    m_frames = ReadInt32(ar);
    m_bytesPerSample = ReadInt32(ar);
    m_rate = ReadInt32(ar);
  }
  m_storedSetting = v >= 2 ? ReadInt32(ar) : 4;
  if (v >= 3) {
    ar >> m_fileName;
  } else {
    m_fileName = GetLegacyText();
  }
  // Negative counts must stop here: CSoundPCM multiplies frames by channels as unsigned numbers to
  // learn how much to read. Zero channels pass and mean no samples.
  if (m_channels < 0 || m_frames < 0 || m_rate < 0 || m_channels > 2)
    AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

// ---- decoded samples ----------------------------------------------------------------------------

void CSoundPCM::SetSamples(std::vector<short> samples, int rate, int channels, int bytesPerSample) {
  m_samples = std::move(samples);
  // The frame count is taken from m_samples because the parameter has been moved from. Zero
  // channels give zero frames rather than a division by zero.
  SetFormat(channels, channels > 0 ? int(m_samples.size() / size_t(channels)) : 0, bytesPerSample, rate);
}

int CSoundPCM::GetChannels(bool forExport) const { return forExport ? (m_mono ? 1 : 2) : m_channels; }
int CSoundPCM::GetSampleRate(bool forExport) const {
  return forExport ? OldSoundRateFromIndex(m_rateIndex) : m_rate;
}
int CSoundPCM::GetBytesPerSample(bool forExport) const { return forExport ? (m_8bit ? 1 : 2) : m_bytesPerSample; }

CSoundPCM::SExport CSoundPCM::GetExportSamples(int kind) const {
  SExport out;
  out.rateIndex = std::clamp(m_rateIndex, 0, 3);
  // MP3 input starts at 11025 Hz, so index 0, or the unset -1, is raised to 1.
  if (kind == 2 && m_rateIndex <= 0) out.rateIndex = 1;
  out.rate = OldSoundRateFromIndex(out.rateIndex);
  out.channels = m_mono ? 1 : 2;
  out.samples = ConvertOldSoundSamples(m_samples, m_channels, m_rate, out.channels, out.rate);
  // Frames are counted before the 8-bit branch empties the sample list.
  out.frames = int(out.samples.size() / size_t(out.channels));
  if (kind == 0 && m_8bit) {
    out.bytesPerSample = 1;
    out.bytes.resize(out.samples.size());
    // Shifts signed 16-bit values to unsigned 8-bit ones: -32768 becomes 0, 0 becomes 128 and
    // 32767 becomes 255.
    for (size_t i = 0; i < out.samples.size(); ++i) out.bytes[i] = BYTE((int(out.samples[i]) + 32768) >> 8);
    out.samples.clear();
  }
  return out;
}

void CSoundPCM::Serialize(CArchive& ar) {
  CSoundObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
    // No sample count is stored here; the reader computes it from the base's frames and channels.
    // So exactly that many samples are written, with zeros where m_samples is shorter.
    const size_t n = size_t(std::max(0, m_frames)) * size_t(std::max(0, m_channels));
    std::vector<BYTE> bytes(n * 2);
    for (size_t i = 0; i < n && i < m_samples.size(); ++i) {
      // Samples are stored low byte first, whatever the byte order of the machine.
      bytes[2 * i] = BYTE(m_samples[i]);
      bytes[2 * i + 1] = BYTE(WORD(m_samples[i]) >> 8);
    }
    if (!bytes.empty()) ar.Write(bytes.data(), UINT(bytes.size()));
    ar << m_compression << m_noAcm << m_adpcmBits << m_rateIndex << int(m_8bit ? 1 : 0) << int(m_mono ? 1 : 0);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  m_samples.clear();
  if (v >= 1) {
    const unsigned long long count = (unsigned long long)m_frames * (unsigned long long)m_channels;
    const std::vector<BYTE> bytes = ReadOldSoundBytes(ar, count * 2);
    m_samples.resize(size_t(count));
    for (size_t i = 0; i < m_samples.size(); ++i) m_samples[i] = short(WORD(bytes[2 * i] | bytes[2 * i + 1] << 8));
  }
  m_compression = v >= 2 ? ReadInt32(ar) : 2;
  m_noAcm = v >= 3 ? ReadInt32(ar) : 1;
  if (v >= 4) {
    m_adpcmBits = ReadInt32(ar);
    m_rateIndex = ReadInt32(ar);
    m_8bit = ReadInt32(ar) != 0;
    m_mono = ReadInt32(ar) != 0;
  } else {
    // Before version 4 the export settings were not stored, so they follow the sound itself: 22050
    // Hz, 16-bit stereo gives rate index 2, 16 bits and stereo.
    m_adpcmBits = 5;
    m_rateIndex = OldRateIndexFor(m_rate);
    m_8bit = m_bytesPerSample < 2;
    m_mono = m_channels < 2;
  }
}

void CSoundWave::Serialize(CArchive& ar) {
  CSoundPCM::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    // The version byte carries no fields, but it has to be consumed, or the next read from the
    // archive would start one byte early.
    ReadSchemaVersion(ar, kSchema);
  }
}

// ---- MP3 data -----------------------------------------------------------------------------------

void CSoundMP3::SetMp3Data(std::vector<BYTE> data, int frames, int rate, int channels) {
  m_mp3 = std::move(data);
  // The caller supplies the frame count, as the MP3 data is not parsed here; the format is
  // recorded as 16-bit.
  SetFormat(channels, frames, 2, rate);
}

void CSoundMP3::Serialize(CArchive& ar) {
  CSoundObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    // Unlike decoded samples, MP3 data stores its own length, since its size does not follow from
    // the frame count.
    ar << kSchema << int(m_mp3.size());
    if (!m_mp3.empty()) ar.Write(m_mp3.data(), UINT(m_mp3.size()));
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  m_mp3.clear();
  if (v >= 1) {
    const int length = ReadInt32(ar);
    if (length < 0) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    m_mp3 = ReadOldSoundBytes(ar, (unsigned long long)length);
  }
}
