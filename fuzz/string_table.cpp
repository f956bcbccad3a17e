// String tables of other languages and message texts with inserts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources.h"

// The same bytes are used as a string table, as a pattern with four inserts, and then each parsed
// entry becomes a pattern with only two inserts, the first of them text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  auto entries = ParseStringTable(text, &errors);
  CString pattern = CString::FromUtf8(text);
  FormatString(pattern, 1, -2.5, u"text", 4000000000u);
  FormatPrintf(pattern, 1, -2.5, u"text", 4000000000u);
  for (const auto& e : entries) FormatString(e.text, u"a", 2);
  return 0;
}
