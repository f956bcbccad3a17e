// A small MSB-first bit reader for checking what the writer produced.
#pragma once

#include <cstdint>
#include <vector>

namespace swftest {

// Takes bit fields of up to 32 bits from a byte vector it only refers to, so the vector must
// outlive it; past the end, U supplies zeros.
class BitReader {
 public:
  explicit BitReader(const std::vector<unsigned char>& bytes, size_t start = 0) : m_bytes(bytes), m_bit(start * 8) {}
  uint32_t U(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      const size_t byte = m_bit / 8;
      const int bit = 7 - int(m_bit % 8);
      v = (v << 1) | ((byte < m_bytes.size() ? m_bytes[byte] >> bit : 0) & 1);
      ++m_bit;
    }
    return v;
  }
  int32_t S(int n) {
    if (n == 0) return 0;
    uint32_t v = U(n);
    // Sign extension: S(3) on bits 110 reads 6, then sets the higher bits, giving -2.
    if (n < 32 && (v >> (n - 1)) & 1) v |= ~((uint32_t(1) << n) - 1);
    return int32_t(v);
  }
  size_t BitPosition() const { return m_bit; }

 private:
  const std::vector<unsigned char>& m_bytes;
  size_t m_bit;
};

}  // namespace swftest
