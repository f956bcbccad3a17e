// The pseudo-random sequence of the Windows C runtime's rand(): results that
// the user sees or that files keep (generated names, effect variations,
// scrambling) depend on this exact sequence, so it never comes from the C
// library of this system.
#pragma once

#include "platform/types.h"

class MsvcRandom {
 public:
  // Largest value Next() returns (RAND_MAX of that runtime).
  static constexpr int kMax = 0x7FFF;

  // A fresh generator starts as the runtime does: seeded with 1.
  constexpr explicit MsvcRandom(DWORD seed = 1) : m_state(seed) {}

  // srand(): the next values restart from `seed`.
  constexpr void Seed(DWORD seed) { m_state = seed; }
  // rand(): 0 .. kMax.
  constexpr int Next() {
    m_state = m_state * 214013u + 2531011u;
    return int((m_state >> 16) & 0x7FFF);
  }
  constexpr DWORD GetState() const { return m_state; }

 private:
  DWORD m_state;
};

// The process-wide generator that stands in for rand()/srand(); seeded from
// the tick count when the program starts. Safe to call from any thread
// (each call takes one step of the one sequence).
int AppRand();
void AppSrand(DWORD seed);
// Milliseconds since the system started, wrapping at 2^32 (the tick count).
DWORD GetTickCount32();
