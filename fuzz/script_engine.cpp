// Random script text run by the design-time engine under small bounds: every
// input ends with a value or an error message, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "components/script_engine.h"
#include "script/frontend/script_errors.h"

namespace {

void Sink(const CString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = [] {
    SetTraceMessageSink(&Sink);
    InstallDesignTimeScriptEngine();
    ScriptRunLimits limits;
    limits.maxOperations = 200000;
    limits.maxMilliseconds = 2000;
    limits.maxCallDepth = 64;
    limits.maxLiveObjects = 20000;
    limits.maxStringLength = 1 << 20;
    SetScriptRunLimits(limits);
    return true;
  }();
  (void)ready;
  const CString text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  RunScriptOnObject(NewScriptObject(), text, CString(u"fuzz"));
  // Objects left in cycles by the input go with the reset.
  static int runs = 0;
  if (++runs % 64 == 0) ResetScriptEngineGlobal();
  return 0;
}
