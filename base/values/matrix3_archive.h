// Former entry point of the CMatrix3 archive form; the matrix serializes
// itself (CMatrix3::Serialize).
#pragma once

#include "base/values/matrix3.h"

class CMatrix3Archive {
 public:
  static constexpr unsigned char kVersion = CMatrix3::kSchema;
  static void Serialize(CArchive& ar, CMatrix3& matrix) { matrix.Serialize(ar); }
};
