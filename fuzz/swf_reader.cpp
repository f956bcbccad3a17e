// libFuzzer entry of the SWF reader: any bytes, read as a file in memory.
// Seed it with the SWF corpus; libFuzzer adds its findings to the first
// folder it is given, so that one must be a scratch folder:
//   mkdir -p /tmp/swf-fuzz && scripts/fuzz swf_reader /tmp/swf-fuzz ../shared/corpus/swf
#include <cstddef>
#include <cstdint>

#include "swf/swf_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSwfFile file;
  file.OpenMemory(data, size, CString("fuzz.swf"));
  // Reading the result must be safe as well.
  (void)file.GetCharacterMap().GetCount();
  (void)file.GetLog().GetLength();
  return 0;
}
