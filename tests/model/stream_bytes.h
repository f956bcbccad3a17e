// Builds object-stream bytes by hand, field by field, so that tests can hold
// the reader against the stored forms without writing them with the code
// under test.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kovrin::test {

class Bytes {
 public:
  Bytes& u8(unsigned v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  Bytes& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& u64(uint64_t v) { return u32(uint32_t(v)).u32(uint32_t(v >> 32)); }
  Bytes& i32(int32_t v) { return u32(uint32_t(v)); }
  Bytes& f64(double d) {
    uint64_t v;
    static_assert(sizeof v == sizeof d);
    std::memcpy(&v, &d, sizeof v);
    return u64(v);
  }
  Bytes& raw(const std::vector<uint8_t>& v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  Bytes& ascii(const std::string& s) {
    for (char c : s) u8(uint8_t(c));
    return *this;
  }
  // A text: FF FE FF, the length in UTF-16 units, the units.
  Bytes& str(const std::u16string& s) {
    u8(0xFF).u8(0xFE).u8(0xFF);
    if (s.size() < 0xFF) {
      u8(unsigned(s.size()));
    } else {
      u8(0xFF).u16(unsigned(s.size()));
    }
    for (char16_t c : s) u16(c);
    return *this;
  }
  // An element count: WORD, or FFFF and a DWORD.
  Bytes& count(uint32_t n) {
    if (n < 0xFFFF) return u16(n);
    return u16(0xFFFF).u32(n);
  }
  // The first object of a class: the new-class tag, schema, name.
  Bytes& newClass(unsigned schema, const std::string& name) {
    return u16(0xFFFF).u16(schema).u16(unsigned(name.size())).ascii(name);
  }
  Bytes& classRef(unsigned index) { return u16(0x8000 | index); }
  Bytes& objectRef(unsigned index) { return u16(index); }
  Bytes& nullObject() { return u16(0); }

  Bytes& strArray(const std::vector<std::u16string>& v) {
    count(uint32_t(v.size()));
    for (const auto& s : v) str(s);
    return *this;
  }
  Bytes& intArray(const std::vector<int32_t>& v) {
    count(uint32_t(v.size()));
    for (int32_t i : v) i32(i);
    return *this;
  }
  Bytes& boolArray(const std::vector<bool>& v) {
    count(uint32_t(v.size()));
    for (bool x : v) u8(x ? 1 : 0);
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
  Bytes& rawText(const std::u16string& s) {
    std::vector<uint8_t> r = TextBytes(s);
    u8(0).count(uint32_t(r.size()));
    return raw(r);
  }
  // A text record stored compressed.
  Bytes& packedText(const std::u16string& s) {
    std::vector<uint8_t> r = TextBytes(s);
    uLongf n = compressBound(uLong(r.size()));
    std::vector<uint8_t> z(n);
    compress2(z.data(), &n, r.data(), uLong(r.size()), 9);
    z.resize(n);
    u8(1).u32(uint32_t(r.size())).count(uint32_t(z.size()));
    return raw(z);
  }
  // An identity record of version 2.
  Bytes& objectId(uint64_t serial, uint32_t changes, bool null = false) {
    return u32(2).u32(null ? 1 : 0).u64(serial).u32(changes);
  }

  std::vector<uint8_t> b;
};

}  // namespace kovrin::test
