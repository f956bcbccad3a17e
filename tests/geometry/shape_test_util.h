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
#include "support/archive_bytes.h"
#include "support/memory_archive.h"

namespace shapetest {

// Bytes of the object stream, built field by field.
using Bytes = kovrin::test::ArchiveBytes;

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
