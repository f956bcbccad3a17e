// Runs work on a thread of its own with a stack of the given size, and
// waits for it: for tests of how deep recursion stops before the stack ends.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace test_support {

// False when the thread could not be made.
inline bool RunOnStackOf(std::size_t bytes, const std::function<void()>& work) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  bool ok = pthread_attr_setstacksize(&attr, bytes) == 0;
  pthread_t thread;
  auto* job = const_cast<std::function<void()>*>(&work);
  ok = ok && pthread_create(
                 &thread, &attr,
                 [](void* arg) -> void* {
                   (*static_cast<std::function<void()>*>(arg))();
                   return nullptr;
                 },
                 job) == 0;
  if (ok) pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  return ok;
}

}  // namespace test_support
