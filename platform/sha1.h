// SHA-1 message digest (FIPS 180-4). Object passwords are kept as the SHA-1
// of their text, so the digest must be the standard one, byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CSha1 {
 public:
  using Digest = std::array<std::uint8_t, 20>;

  CSha1() { Reset(); }
  void Reset();
  void Update(const void* data, std::size_t size);
  // Ends the message and returns its digest; the object starts over.
  Digest Finish();

  static Digest Of(const void* data, std::size_t size);

 private:
  void Block(const std::uint8_t* p);

  std::uint32_t m_h[5];
  std::uint8_t m_buffer[64];
  std::size_t m_used = 0;
  std::uint64_t m_length = 0;
};
