// The SWF filter records read back into filters: a PlaceObject3's filter
// list (the count byte, then each record after its FilterID) as a movie
// written by us or another tool carries it.
#pragma once

#include <cstddef>

#include "platform/types.h"

class CFilterList;

// Reads a filter list starting at `data` (at most `size` bytes) into `out`
// (emptied first); `used` receives the bytes read. False, with `out` empty,
// for an unknown FilterID or a record cut short.
bool ReadFilterListRecord(const BYTE* data, size_t size, CFilterList& out, size_t& used);
