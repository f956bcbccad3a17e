// Hex digits in the text forms this system reads and writes: settings
// files, string tables, script numbers and URLs.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

// The value of a hex digit of either case; -1 for any other character.
constexpr int HexDigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return int(c - U'0');
  if (c >= U'a' && c <= U'f') return int(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return int(c - U'A') + 10;
  return -1;
}

constexpr bool IsHexDigit(char32_t c) { return HexDigitValue(c) >= 0; }

// Exactly `digits` hex digits at `pos` as a number, `pos` moved past them.
// False when fewer characters remain or one is not a hex digit.
inline bool ReadHexDigits(std::string_view s, size_t& pos, int digits, unsigned& out) {
  if (pos + size_t(digits) > s.size()) return false;
  out = 0;
  for (int k = 0; k < digits; ++k) {
    const int d = HexDigitValue(static_cast<unsigned char>(s[pos + size_t(k)]));
    if (d < 0) return false;
    out = out * 16 + unsigned(d);
  }
  pos += size_t(digits);
  return true;
}
