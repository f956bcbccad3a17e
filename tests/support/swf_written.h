// The bytes a writer has written so far, for comparing with expected bytes.
#pragma once

#include <vector>

#include "swf/format/swf_writer.h"

namespace kovrin::test {

inline std::vector<BYTE> Written(CSwf& w) {
  const LONG n = w.GetPosition();
  const BYTE* p = w.GetBufferData();
  return std::vector<BYTE>(p, p + n);
}

}  // namespace kovrin::test
