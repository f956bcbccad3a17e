// The one place that knows where the checkout lives (see tests/CMakeLists.txt
// for why it is kept out of the other files' compile flags).
#include "support/artifacts.h"

namespace kovrin::test {

const char* SourceRoot() {
#ifdef KOVRIN_SOURCE_ROOT
  return KOVRIN_SOURCE_ROOT;
#else
  return ".";
#endif
}

}  // namespace kovrin::test
