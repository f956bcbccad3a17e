// Bit counts of SWF bit fields.
#pragma once

#include "platform/types.h"

// Index of the highest set bit + 1; 0 for 0.
constexpr int UBitsNeeded(DWORD v) {
  int n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

// Bits of a signed field that holds v; 0 for 0.
constexpr int SBitsNeeded(LONG v) {
  if (v == 0) return 0;
  return UBitsNeeded(DWORD(v < 0 ? ~v : v)) + 1;
}

constexpr int SBitsNeededForPair(LONG a, LONG b) {
  const int na = SBitsNeeded(a);
  const int nb = SBitsNeeded(b);
  return na > nb ? na : nb;
}
