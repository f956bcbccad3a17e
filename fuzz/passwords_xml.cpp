// The passwords XML reader: any bytes read without a crash, and every pair
// it answers has a password.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "components/known_passwords.h"
#include "platform/cstring.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/fuzz-passwords-" + std::to_string(::getpid()) + ".xml";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::vector<std::pair<CString, CString>> pairs;
  ReadPasswordsXml(CString::FromUtf8(path), pairs);
  for (const auto& p : pairs)
    if (p.first.IsEmpty()) std::abort();
  return 0;
}
