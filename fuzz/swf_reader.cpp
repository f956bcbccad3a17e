// libFuzzer entry of the SWF reader: any bytes, read as a file in memory.
// Seed it with the SWF corpus:  scripts/fuzz swf_reader ../shared/corpus/swf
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
