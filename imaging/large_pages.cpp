/*
 * Asks Linux for huge pages over the whole 2 MB blocks inside a buffer; elsewhere does nothing.
 */
#include "imaging/large_pages.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

void AdviseLargePages(void* data, size_t bytes) {
#ifdef __linux__
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  // Rounds inward so neighbouring memory is not advised: 4 MB starting at 3 MB gives 4 to 6 MB.
  const uintptr_t start = (reinterpret_cast<uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLarge - 1);
  if (data && end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}
