#pragma once
// The plain settings of the effect types' stored forms, read in one way by
// every type.

#include <cstdint>

#include "platform/archive_read.h"

namespace effect_archive {

inline int32_t ReadInt(CArchive& ar) { return ReadArchived<int32_t>(ar); }
inline double ReadDouble(CArchive& ar) { return ReadArchived<double>(ar); }

}  // namespace effect_archive
