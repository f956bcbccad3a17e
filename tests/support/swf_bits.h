// Expected SWF bytes for tests, laid out field by field: bit fields most
// significant bit first, as SWF stores them; whole bytes (little-endian
// words) start on the next byte boundary.
//
// BasicSwfBits<Self> returns Self& from every call, so that a test helper
// deriving from it can add record parts of its own and still chain; SwfBits
// is the plain builder.
#pragma once

#include <cstdint>
#include <vector>

namespace kovrin::test {

template <class Self>
class BasicSwfBits {
 public:
  // The low n bits of v (a negative v gives its two's complement bits).
  Self& Bits(long long v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      if (m_nbits == 0) m_bytes.push_back(0);
      if ((v >> i) & 1) m_bytes.back() |= uint8_t(0x80 >> m_nbits);
      m_nbits = (m_nbits + 1) % 8;
    }
    return self();
  }
  // Ends the byte being filled; the next field starts a new one.
  Self& Flush() {
    m_nbits = 0;
    return self();
  }
  Self& U8(unsigned v) {
    Flush();
    m_bytes.push_back(uint8_t(v));
    return self();
  }
  Self& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  const std::vector<uint8_t>& Data() const { return m_bytes; }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  std::vector<uint8_t> m_bytes;
  int m_nbits = 0;
};

class SwfBits final : public BasicSwfBits<SwfBits> {};

}  // namespace kovrin::test
