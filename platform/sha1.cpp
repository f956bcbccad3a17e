/*
 * Computes SHA-1 digests, either from a message fed in pieces or from one buffer with Of. Update
 * gathers bytes in a 64-byte buffer and hands each full one to Block, which mixes it into the
 * five-word state. Finish pads through the same path, reads the state out and resets it.
 */
#include "platform/sha1.h"

#include <algorithm>
#include <cstring>

namespace {

// n must be 1 to 31, since shifting a 32-bit value by 32 is undefined.
inline std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

void CSha1::Reset() {
  m_h[0] = 0x67452301u;
  m_h[1] = 0xEFCDAB89u;
  m_h[2] = 0x98BADCFEu;
  m_h[3] = 0x10325476u;
  m_h[4] = 0xC3D2E1F0u;
  m_used = 0;
  m_length = 0;
}

void CSha1::Block(const std::uint8_t* p) {
  std::uint32_t w[80];
  for (int i = 0; i < 16; ++i) {
    w[i] = std::uint32_t(p[4 * i]) << 24 | std::uint32_t(p[4 * i + 1]) << 16 | std::uint32_t(p[4 * i + 2]) << 8 |
           std::uint32_t(p[4 * i + 3]);
  }
  for (int i = 16; i < 80; ++i) w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = m_h[0], b = m_h[1], c = m_h[2], d = m_h[3], e = m_h[4];
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    // Unsigned overflow wraps modulo 2^32, as the algorithm requires.
    std::uint32_t t = Rotl(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = Rotl(b, 30);
    b = a;
    a = t;
  }
  m_h[0] += a;
  m_h[1] += b;
  m_h[2] += c;
  m_h[3] += d;
  m_h[4] += e;
}

void CSha1::Update(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  m_length += std::uint64_t(size) * 8;
  while (size > 0) {
    std::size_t n = std::min(size, sizeof(m_buffer) - m_used);
    std::memcpy(m_buffer + m_used, p, n);
    m_used += n;
    p += n;
    size -= n;
    if (m_used == sizeof(m_buffer)) {
      Block(m_buffer);
      m_used = 0;
    }
  }
}

CSha1::Digest CSha1::Finish() {
  // Saved first, because the padding also goes through Update and raises m_length.
  const std::uint64_t length = m_length;
  const std::uint8_t one = 0x80, zero = 0;
  // "abc" gives 0x80 at index 3, zeros up to 55 and the bit count 24 in the last eight bytes.
  // After 60 bytes the zeros fill this block and run on to 56 in the next.
  Update(&one, 1);
  while (m_used != 56) Update(&zero, 1);
  std::uint8_t tail[8];
  for (int i = 0; i < 8; ++i) tail[i] = std::uint8_t(length >> (56 - 8 * i));
  Update(tail, 8);
  Digest out;
  for (int i = 0; i < 5; ++i) {
    out[size_t(4 * i)] = std::uint8_t(m_h[i] >> 24);
    out[size_t(4 * i + 1)] = std::uint8_t(m_h[i] >> 16);
    out[size_t(4 * i + 2)] = std::uint8_t(m_h[i] >> 8);
    out[size_t(4 * i + 3)] = std::uint8_t(m_h[i]);
  }
  Reset();
  return out;
}

CSha1::Digest CSha1::Of(const void* data, std::size_t size) {
  CSha1 h;
  h.Update(data, size);
  return h.Finish();
}
