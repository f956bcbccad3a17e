// Rasters and encoded images of many megabytes are written once, front to
// back, right after they are allocated: their first touch of each page is
// most of the time such a step takes. On large pages that costs a 512th of
// the faults. ReserveLarge gives a vector room for `count` elements on
// large pages where the system offers them (nothing is written).
#pragma once

#include <cstddef>
#include <vector>

void AdviseLargePages(void* data, size_t bytes);

template <class T>
void ReserveLarge(std::vector<T>& v, size_t count) {
  v.reserve(count);
  AdviseLargePages(v.data(), count * sizeof(T));
}
