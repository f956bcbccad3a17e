// Builds object-stream bytes by hand, field by field, so that tests can hold
// the reader against the stored forms without writing them with the code
// under test.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/archive_bytes.h"

namespace kovrin::test {

// The object stream's parts on top of the archive forms.
class Bytes : public BasicArchiveBytes<Bytes> {
 public:
  Bytes& StrArray(const std::vector<std::u16string>& v) {
    Count(uint32_t(v.size()));
    for (const auto& s : v) Str(s);
    return *this;
  }
  Bytes& IntArray(const std::vector<int32_t>& v) {
    Count(uint32_t(v.size()));
    for (int32_t i : v) I32(i);
    return *this;
  }
  Bytes& BoolArray(const std::vector<bool>& v) {
    Count(uint32_t(v.size()));
    for (bool x : v) U8(x ? 1 : 0);
    return *this;
  }

  // The raw bytes of a text record: UTF-16LE and two zero bytes.
  static std::vector<uint8_t> TextBytes(const std::u16string& s) {
    std::vector<uint8_t> r;
    if (s.empty()) return r;
    for (char16_t c : s) {
      r.push_back(uint8_t(c & 0xFF));
      r.push_back(uint8_t(c >> 8));
    }
    r.push_back(0);
    r.push_back(0);
    return r;
  }
  // A text record stored raw.
  Bytes& RawText(const std::u16string& s) {
    std::vector<uint8_t> r = TextBytes(s);
    U8(0).Count(uint32_t(r.size()));
    return Raw(r);
  }
  // A text record stored compressed.
  Bytes& PackedText(const std::u16string& s) {
    std::vector<uint8_t> r = TextBytes(s);
    uLongf n = compressBound(uLong(r.size()));
    std::vector<uint8_t> z(n);
    compress2(z.data(), &n, r.data(), uLong(r.size()), 9);
    z.resize(n);
    U8(1).U32(uint32_t(r.size())).Count(uint32_t(z.size()));
    return Raw(z);
  }
  // An identity record of version 2.
  Bytes& ObjectId(uint64_t serial, uint32_t changes, bool null = false) {
    return U32(2).U32(null ? 1 : 0).U64(serial).U32(changes);
  }
};

}  // namespace kovrin::test
