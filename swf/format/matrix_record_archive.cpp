// The movie-document archive form of CMatrix, in which older documents
// stored the matrices of placements, texts and fills.
#include <cmath>

#include "base/content/object_stream.h"
#include "platform/archive.h"
#include "swf/format/matrix_record.h"

namespace {
constexpr BYTE kMatrixVersion = 1;
}  // namespace

void CMatrix::Serialize(CArchive& ar) {
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kMatrixVersion << scaleX << scaleY << rotateSkew0 << rotateSkew1 << translateX << translateY;
    return;
  }
  ReadSchemaVersion(ar, kMatrixVersion);
  ar >> scaleX >> scaleY >> rotateSkew0 >> rotateSkew1 >> translateX >> translateY;
  // A damaged value must not reach matrix arithmetic.
  for (double* v : {&scaleX, &scaleY, &rotateSkew0, &rotateSkew1})
    if (!std::isfinite(*v)) *v = 0;
}
