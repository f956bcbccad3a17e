#include "media/video_header.h"

namespace {

class HeaderBits {
 public:
  HeaderBits(const BYTE* p, size_t n) : m_p(p), m_n(n) {}
  bool Read(int count, unsigned& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (m_bit >= m_n * 8) return false;
      value = (value << 1) | ((m_p[m_bit >> 3] >> (7 - (m_bit & 7))) & 1u);
      ++m_bit;
    }
    return true;
  }

 private:
  const BYTE* m_p;
  size_t m_n;
  size_t m_bit = 0;
};

}  // namespace

bool ReadVideoPictureSize(int codec, const BYTE* data, size_t size, int& width, int& height) {
  width = height = 0;
  if (!data) return false;
  HeaderBits bits(data, size);
  unsigned v = 0, w = 0, h = 0;
  if (codec == 2) {
    // Start code, version, temporal reference, then the size code.
    if (!bits.Read(17, v) || v != 1 || !bits.Read(5, v) || v > 1 || !bits.Read(8, v) || !bits.Read(3, v)) return false;
    static const int kSizes[7][2] = {{0, 0}, {0, 0}, {352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};
    if (v == 0 || v == 1) {
      const int n = v == 0 ? 8 : 16;
      if (!bits.Read(n, w) || !bits.Read(n, h)) return false;
    } else if (v == 7) {
      return false;
    } else {
      w = unsigned(kSizes[v][0]);
      h = unsigned(kSizes[v][1]);
    }
  } else if (codec == 3) {
    if (!bits.Read(4, v) || !bits.Read(12, w) || !bits.Read(4, v) || !bits.Read(12, h)) return false;
  } else {
    return false;
  }
  if (w == 0 || h == 0) return false;
  width = int(w);
  height = int(h);
  return true;
}
