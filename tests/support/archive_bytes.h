// Archive bytes built by hand, field by field, from the documented layout of
// the persistent-object format, so that tests hold readers and writers
// against the stored forms without producing them with the code under test.
// Scalars are little-endian.
//
// BasicArchiveBytes<Self> returns Self& from every call, so that a test
// helper deriving from it can add record parts of its own and still chain;
// ArchiveBytes is the plain builder.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kovrin::test {

template <class Self>
class BasicArchiveBytes {
 public:
  Self& U8(unsigned v) {
    b.push_back(uint8_t(v));
    return self();
  }
  Self& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  Self& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Self& U64(uint64_t v) { return U32(uint32_t(v)).U32(uint32_t(v >> 32)); }
  Self& I32(int32_t v) { return U32(uint32_t(v)); }
  Self& F64(double d) {
    uint64_t v;
    static_assert(sizeof v == sizeof d);
    std::memcpy(&v, &d, sizeof v);
    return U64(v);
  }
  Self& Raw(const std::vector<uint8_t>& v) {
    b.insert(b.end(), v.begin(), v.end());
    return self();
  }
  Self& Ascii(const std::string& s) {
    for (char c : s) U8(uint8_t(c));
    return self();
  }
  // A text in the Unicode form: FF FE FF, the length in UTF-16 units (a
  // byte, or FF and a WORD), the units.
  Self& Str(const std::u16string& s) {
    U8(0xFF).U16(0xFFFE);
    if (s.size() < 0xFF) {
      U8(unsigned(s.size()));
    } else {
      U8(0xFF).U16(unsigned(s.size()));
    }
    for (char16_t c : s) U16(c);
    return self();
  }
  Self& EmptyString() { return Str(std::u16string()); }
  // An element count: WORD, or FFFF and a DWORD.
  Self& Count(uint32_t n) {
    if (n < 0xFFFF) return U16(n);
    return U16(0xFFFF).U32(n);
  }
  // The first object of a class: the new-class tag, schema, name length, name.
  Self& NewClass(const std::string& name, unsigned schema) {
    return U16(0xFFFF).U16(schema).U16(unsigned(name.size())).Ascii(name);
  }
  // A class stored before, by its map index.
  Self& ClassRef(unsigned index) { return U16(0x8000 | index); }
  // An object stored before, by its map index.
  Self& ObjectRef(unsigned index) { return U16(index); }
  Self& Null() { return U16(0); }

  const std::vector<uint8_t>& Get() const { return b; }
  size_t Size() const { return b.size(); }

  std::vector<uint8_t> b;

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class ArchiveBytes final : public BasicArchiveBytes<ArchiveBytes> {};

}  // namespace kovrin::test
