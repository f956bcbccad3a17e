// The settings file reader: any bytes load without a crash, and what loads
// writes out and reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto store = ProfileStore::CreateInMemoryFromText(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string text = store->ExportText();
  auto again = ProfileStore::CreateInMemoryFromText(text);
  if (again->GetLoadErrors() != 0 || again->ExportText() != text) std::abort();
  return 0;
}
