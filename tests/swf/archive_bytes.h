// Archive bytes of the tag records written from their documented layouts
// (independent of the code under test), and store/load helpers over memory
// archives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/types.h"
#include "support/archive_bytes.h"
#include "support/memory_archive.h"
#include "support/same_bytes.h"

namespace swfarchive {

using Bytes = std::vector<BYTE>;

class ArchiveBytes : public kovrin::test::BasicArchiveBytes<ArchiveBytes> {
 public:
  ArchiveBytes& ObjRef(unsigned index) { return ObjectRef(index); }

  // ---- record parts ------------------------------------------------------
  ArchiveBytes& Child() { return U8(2); }
  ArchiveBytes& Tag(unsigned code) { return Child().U8(1).U16(code); }
  // The CCharacter part of version 5 with default asset attributes.
  ArchiveBytes& Character(unsigned code, unsigned id, LONG attributes = 0) {
    Tag(code).U8(5).U16(id).I32(attributes);
    return U8(0).Str(u"").I32(1).Str(u"").U8(0).Str(u"").Str(u"");
  }
  // CColor version 3 with its hue, saturation and value as given.
  ArchiveBytes& Color(BYTE r, BYTE g, BYTE bl, BYTE a, double hue, double saturation, double value) {
    return U8(3).U8(r).U8(g).U8(bl).U8(a).F64(hue).F64(saturation).F64(value);
  }
  // CMatrix3 version 2: nine values, rotation, skew, scale x and y, then the
  // stored flags (bit 0 scale valid, bit 1 rotation valid).
  ArchiveBytes& Matrix3(const double (&m)[9], double rotation, double skew, double sx, double sy, unsigned flags) {
    U8(2);
    for (double v : m) F64(v);
    return F64(rotation).F64(skew).F64(sx).F64(sy).U8(flags);
  }
  // The identity translated by (tx, ty), with the default's valid cache.
  ArchiveBytes& Translation(double tx, double ty) {
    const double m[9] = {1, 0, 0, 0, 1, 0, tx, ty, 1};
    return Matrix3(m, 0, 90, 1, 1, 3);
  }
  // CCXform: multiply red, green, blue, alpha, then the add terms.
  ArchiveBytes& CXform(const LONG (&mult)[4], const LONG (&add)[4]) {
    Child().U8(1);
    for (LONG v : mult) I32(v);
    for (LONG v : add) I32(v);
    return *this;
  }
  ArchiveBytes& IdentityCXform() { return CXform({256, 256, 256, 256}, {0, 0, 0, 0}); }
  // A list of action records: count, then code, payload count and payload.
  ArchiveBytes& Actions(const std::vector<std::pair<BYTE, Bytes>>& records) {
    Count(DWORD(records.size()));
    for (const auto& [code, data] : records) U8(code).Count(DWORD(data.size())).Raw(data);
    return *this;
  }
};

using kovrin::test::LoadWith;
using kovrin::test::SameBytes;
using kovrin::test::StoreWith;

inline Bytes StoreObject(const CObject* object) {
  return StoreWith([object](CArchive& ar) { ar.WriteObject(object); });
}

template <class T>
std::unique_ptr<T> LoadObject(const Bytes& bytes) {
  std::unique_ptr<T> result;
  LoadWith(bytes, [&](CArchive& ar) { result.reset(static_cast<T*>(ar.ReadObject(RUNTIME_CLASS(T)))); });
  return result;
}

}  // namespace swfarchive
