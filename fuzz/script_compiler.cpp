// Script text parsed and compiled into an action block; the first byte picks
// the SWF version (4 to 8).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "script/compiler/compile_script.h"
#include "script/frontend/script_errors.h"

namespace {

void Sink(const CString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  SetTraceMessageSink(&Sink);
  const int version = 4 + data[0] % 5;
  const CString text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  std::vector<BYTE> actions;
  if (CompileScriptActions(text, version, actions)) BuildScriptMovie(version, actions);
  ClearScriptError();
  return 0;
}
