#include "platform/stack_room.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>

namespace {

// The lowest address the thread may use and still keep the reserve, found
// once per thread (the stack grows down on every platform this runs on).
std::uintptr_t StackFloor(std::size_t reserve) {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  std::size_t size = 0;
  const bool ok = pthread_attr_getstack(&attr, &low, &size) == 0;
  pthread_attr_destroy(&attr);
  if (!ok || !low || !size) return 0;
  return reinterpret_cast<std::uintptr_t>(low) + std::max(reserve, size / 8);
}

}  // namespace

bool NativeStackNearlyFull(std::size_t reserve) {
  thread_local std::size_t floorReserve = 0;
  thread_local std::uintptr_t floor = 0;
  if (floorReserve != reserve) {
    floor = StackFloor(reserve);
    floorReserve = reserve;
  }
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return floor && here < floor;
}
