#include "platform/random.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<DWORD>& State() {
  static std::atomic<DWORD> state{GetTickCount32()};
  return state;
}

// Seeded before main, as the application seeds it on construction.
[[maybe_unused]] const bool g_seeded = (State(), true);

}  // namespace

DWORD GetTickCount32() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return DWORD(ms.count());
}

int AppRand() {
  auto& state = State();
  DWORD old = state.load(std::memory_order_relaxed);
  MsvcRandom step(old);
  int result = step.Next();
  while (!state.compare_exchange_weak(old, step.GetState(), std::memory_order_relaxed)) {
    step.Seed(old);
    result = step.Next();
  }
  return result;
}

void AppSrand(DWORD seed) { State().store(seed, std::memory_order_relaxed); }
