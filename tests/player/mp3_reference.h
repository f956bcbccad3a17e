// MP3 reference sound for the player's sound tests: LAME encodes, mpg123
// decodes the same bytes as the player's decoder would be compared with.
#pragma once

#include <cstdint>
#include <vector>

namespace playertest {

// Mono 16-bit samples as MPEG layer III at `rate` (48 kbit/s, no VBR tag);
// empty when LAME refuses the settings.
std::vector<uint8_t> EncodeMp3Mono(const std::vector<int16_t>& pcm, int rate);
// mpg123's decoding of MP3 bytes as mono 16-bit samples at `rate`.
std::vector<int16_t> DecodeMp3Mono(const std::vector<uint8_t>& mp3, int rate);

}  // namespace playertest
