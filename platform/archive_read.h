// One value read from an archive as an expression, for loaders that read
// fields straight into calls and conditions.
#pragma once

#include "platform/archive.h"

template <class T>
T ReadArchived(CArchive& ar) {
  T v{};
  ar >> v;
  return v;
}
