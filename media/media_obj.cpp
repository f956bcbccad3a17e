#include "media/media_obj.h"

#include <algorithm>
#include <cmath>

void CMediaObj::Clear() {
  m_pcm.clear();
  m_mp3.clear();
  m_rate = m_channels = m_format = m_sampleCount = 0;
  m_bytesPerSample = 2;
}

void CMediaObj::OpenPcm(const short* samples, int frames, int rate, int channels, int bytesPerSample) {
  Clear();
  if (!samples || frames <= 0 || rate <= 0 || channels < 1 || channels > 2) return;
  m_pcm.assign(samples, samples + size_t(frames) * size_t(channels));
  m_rate = rate;
  m_channels = channels;
  m_bytesPerSample = bytesPerSample == 1 ? 1 : 2;
  m_format = kFormatPcm;
  m_sampleCount = frames;
}

void CMediaObj::SetMp3Data(std::vector<BYTE> frames, int sampleCount, int rate, int channels) {
  Clear();
  if (frames.empty() || sampleCount <= 0 || rate <= 0 || channels < 1 || channels > 2) return;
  m_mp3 = std::move(frames);
  m_rate = rate;
  m_channels = channels;
  m_format = kFormatMp3;
  m_sampleCount = sampleCount;
}

int CMediaObj::GetAudioBitRate() const {
  if (m_format != kFormatMp3 || m_sampleCount <= 0) return 0;
  return int(std::lround(double(m_mp3.size()) * 8.0 * m_rate / m_sampleCount));
}

int CMediaObj::ReadPcm(std::int64_t start, int count, int rate, int channels, short* out) const {
  if (m_pcm.empty() || count <= 0 || rate <= 0 || start < 0 || !out) return 0;
  // Linear interpolation between the two source frames around each output
  // frame; channels are averaged to mono or the mono channel doubled.
  const double step = double(m_rate) / rate;
  const std::int64_t total = std::int64_t(std::floor((m_sampleCount - 1) / step)) + 1;
  const int n = int(std::clamp<std::int64_t>(total - start, 0, count));
  for (int i = 0; i < n; ++i) {
    const double pos = double(start + i) * step;
    const std::int64_t a = std::min<std::int64_t>(std::int64_t(pos), m_sampleCount - 1);
    const std::int64_t b = std::min<std::int64_t>(a + 1, m_sampleCount - 1);
    const double t = pos - double(a);
    double v[2];
    for (int c = 0; c < m_channels; ++c) {
      const double x = m_pcm[size_t(a * m_channels + c)], y = m_pcm[size_t(b * m_channels + c)];
      v[c] = x + (y - x) * t;
    }
    if (m_channels == 1) v[1] = v[0];
    if (channels == 1) {
      out[i] = short(std::lround(m_channels == 1 ? v[0] : (v[0] + v[1]) / 2));
    } else {
      out[2 * i] = short(std::lround(v[0]));
      out[2 * i + 1] = short(std::lround(v[1]));
    }
  }
  return n;
}

bool CMediaObj::ParseMp3Header(const BYTE* p, int& length, int& samples) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  const int version = (p[1] >> 3) & 3;  // 0 MPEG 2.5, 2 MPEG 2, 3 MPEG 1
  const int layer = (p[1] >> 1) & 3;    // 1 Layer III
  const int bitIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
  if (version == 1 || layer != 1 || bitIndex == 0 || bitIndex == 15 || rateIndex == 3) return false;
  static const int kBitRates[2][15] = {
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
  static const int kRates[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  const int bitRate = kBitRates[mpeg1 ? 1 : 0][bitIndex] * 1000;
  samples = mpeg1 ? 1152 : 576;
  length = (mpeg1 ? 144 : 72) * bitRate / rate + padding;
  return length > 4;
}

int CMediaObj::ReadMp3Frames(size_t& position, int n, std::vector<BYTE>& out) const {
  int read = 0;
  while (read < n && position + 4 <= m_mp3.size()) {
    int length = 0, samples = 0;
    if (!ParseMp3Header(&m_mp3[position], length, samples) || position + size_t(length) > m_mp3.size()) {
      // A damaged frame ends the source rather than copying garbage.
      position = m_mp3.size();
      break;
    }
    out.insert(out.end(), m_mp3.begin() + std::ptrdiff_t(position), m_mp3.begin() + std::ptrdiff_t(position + length));
    position += size_t(length);
    ++read;
  }
  return read;
}
