// Helpers of the shape tests: building parts and cores, archive bytes of
// the movie-document format by hand, and a movie object that stands for the
// graphic object owning a shape.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/shape_core.h"
#include "geometry/shape_owner.h"
#include "geometry/shape_with_style.h"
#include "model/dorvo_obj.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "support/memory_archive.h"

namespace shapetest {

// Little-endian bytes of the object stream, built field by field.
class Bytes {
 public:
  Bytes& U8(unsigned v) {
    m_b.push_back(BYTE(v));
    return *this;
  }
  Bytes& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  Bytes& I32(long long v) {
    const uint32_t u = uint32_t(v);
    return U16(u & 0xFFFF).U16(u >> 16);
  }
  Bytes& F64(double v) {
    unsigned char raw[8];
    std::memcpy(raw, &v, 8);
    for (unsigned char c : raw) U8(c);
    return *this;
  }
  // A new class tag: FFFF, schema, name length, name.
  Bytes& NewClass(const char* name, unsigned schema) {
    U16(0xFFFF).U16(schema).U16(unsigned(std::strlen(name)));
    for (const char* p = name; *p; ++p) U8(BYTE(*p));
    return *this;
  }
  // A reference to a class stored before (its map index).
  Bytes& ClassRef(unsigned index) { return U16(0x8000 | index); }
  Bytes& ObjectRef(unsigned index) { return U16(index); }
  Bytes& Count(unsigned n) { return U16(n); }
  // An empty string in the Unicode form.
  Bytes& EmptyString() { return U8(0xFF).U16(0xFFFE).U8(0); }
  Bytes& Append(const Bytes& other) {
    m_b.insert(m_b.end(), other.m_b.begin(), other.m_b.end());
    return *this;
  }
  const std::vector<BYTE>& Get() const { return m_b; }
  size_t Size() const { return m_b.size(); }

 private:
  std::vector<BYTE> m_b;
};

// Reads one object of class T from archive bytes (ownership to the caller).
template <class T>
std::unique_ptr<T> LoadObject(const std::vector<BYTE>& bytes) {
  T* object = nullptr;
  kovrin::test::LoadWith(bytes, [&](CArchive& ar) { ar >> object; });
  return std::unique_ptr<T>(object);
}

template <class T>
std::vector<BYTE> StoreObject(const T* object) {
  return kovrin::test::StoreWith([&](CArchive& ar) { ar << object; });
}

// Stands for the graphic object that owns a shape core.
class CTestGraphic : public CDorvoObj, public IShapeCoreOwner {
 public:
  bool IsGraphicObj() const override { return true; }
  bool IsSymbolObj() const override { return true; }
  bool IsOutlineOwn() const override { return m_outline; }
  bool m_outline = false;
  const CShapeCore* GetOwnShapeCore() const override { return m_core; }
  void GetLinkedRecords(const CShapeRecord*, std::vector<CShapeRecord*>&) override {}
  int GetReferencePointKind() const override { return 0; }
  const CShapeCore* m_core = nullptr;
};

// Record end points of a part as text "x,y x,y ...", curves with their
// control points in brackets.
inline std::string Describe(const CShapeRecords& part) {
  std::string s;
  for (POSITION pos = part.GetHeadPosition(); pos;) {
    const CShapeRecord* r = part.GetNext(pos);
    if (!s.empty()) s += ' ';
    if (!r->IsEdge()) s += 'M';
    if (r->GetControlPointCount() > 0) {
      s += '[';
      for (int i = 0; i < r->GetControlPointCount(); ++i) {
        const CPoint c = r->GetControlPoint(i);
        if (i) s += ' ';
        s += std::to_string(c.x) + ',' + std::to_string(c.y);
      }
      s += ']';
    }
    s += std::to_string(r->GetX()) + ',' + std::to_string(r->GetY());
  }
  return s;
}

}  // namespace shapetest
