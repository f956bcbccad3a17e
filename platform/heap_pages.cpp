#include "platform/heap_pages.h"

#include <cstddef>
#include <cstdint>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace heap_pages {

namespace {

// Under the address sanitizer the heap is the sanitizer's own.
#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
constexpr bool kTunable = true;
#else
constexpr bool kTunable = false;
#endif

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
std::uintptr_t g_advisedEnd = 0;
bool g_tuned = false;

}  // namespace

void PrepareForLargeEdit() {
  if constexpr (!kTunable) return;
#if defined(__linux__) && defined(__GLIBC__)
  if (!g_tuned) {
    g_tuned = true;
    // Grow in large steps (address space only until touched) and keep what
    // was grown: a large edit's memory is reused by the next one rather
    // than handed back and faulted in again. Blocks up to 32 MB (undo
    // snapshots) come from the heap too.
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    const struct mallinfo2 info = mallinfo2();
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (end != std::uintptr_t(-1) && info.arena <= end) g_advisedEnd = end - info.arena;
  }
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (end == std::uintptr_t(-1) || end <= g_advisedEnd) return;
  const std::uintptr_t from = (g_advisedEnd + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t to = end & ~(kHugePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  g_advisedEnd = end;
#endif
}

}  // namespace heap_pages
