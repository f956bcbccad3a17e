// The movie-document archive form of CMatrix3.
#include <cmath>

#include "base/content/object_stream.h"
#include "base/values/matrix3.h"
#include "platform/archive.h"

namespace {

// The stored flag byte has the two bits the other way round.
constexpr BYTE kStoredScaleValid = 1;
constexpr BYTE kStoredRotationValid = 2;

double StoredAngleOf(double x, double y) { return NormalizeAngle(std::atan2(y, x) * kDegreesPerRadian); }

}  // namespace

IMPLEMENT_SERIAL(CMatrix3, CObject, VERSIONABLE_SCHEMA | 2)

CMatrix3::~CMatrix3() { CLoadFailObjs::Forget(this); }

// Version 1 data holds only the nine values, so the cache is left invalid and derived on demand.
// When storing, scale and angles are written even if invalid; the flag byte tells the loader
// whether to use them.
void CMatrix3::Serialize(CArchive& ar) {
  CMatrix3& matrix = *this;
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
    for (double v : matrix.m) ar << v;
    ar << matrix.m_rotation << matrix.m_skew << matrix.m_scaleX << matrix.m_scaleY;
    BYTE flags = 0;
    if (matrix.m_flags & CMatrix3::kScaleValid) flags |= kStoredScaleValid;
    if (matrix.m_flags & CMatrix3::kRotationValid) flags |= kStoredRotationValid;
    ar << flags;
    return;
  }
  BYTE version = ReadSchemaVersion(ar, kSchema);
  if (version >= 1) {
    for (double& v : matrix.m) {
      ar >> v;
      if (!std::isfinite(v)) v = 0;
    }
  }
  // Must come before the early return, or the cache of the previous contents would pass for that
  // of the loaded values.
  matrix.m_flags &= BYTE(~(CMatrix3::kRotationValid | CMatrix3::kScaleValid));
  if (version < 2) return;
  BYTE flags = 0;
  ar >> matrix.m_rotation >> matrix.m_skew >> matrix.m_scaleX >> matrix.m_scaleY >> flags;
  if (flags & kStoredScaleValid) matrix.m_flags |= CMatrix3::kScaleValid;
  if (flags & kStoredRotationValid) matrix.m_flags |= CMatrix3::kRotationValid;
  const double* m = matrix.m;
  if (matrix.m_flags & CMatrix3::kScaleValid) {
    const double lx = std::hypot(m[0], m[1]), ly = std::hypot(m[3], m[4]);
    // The values win over the cache. A stored scale of -2 with rotation 0 becomes 2 here, and the
    // check below then moves the rotation by half a turn.
    if (!IsNearValue(matrix.m_scaleX, lx)) matrix.m_scaleX = lx;
    if (!IsNearValue(matrix.m_scaleY, ly)) matrix.m_scaleY = ly;
  } else {
    matrix.GetScale();
  }
  if (matrix.m_flags & CMatrix3::kRotationValid) {
    // Zero-length axes give no angle to compare with, so the stored angles are kept.
    if (!IsNearZero(matrix.m_scaleX) && !IsNearZero(matrix.m_scaleY)) {
      const double r = StoredAngleOf(m[0], m[1]), k = StoredAngleOf(m[3], m[4]);
      // Comparing normalized angles lets 720 match a computed 0 and keep its turns.
      if (!IsNearValue(NormalizeAngle(matrix.m_rotation), r)) matrix.m_rotation = r;
      if (!IsNearValue(NormalizeAngle(matrix.m_skew), k)) matrix.m_skew = k;
    }
  } else {
    matrix.GetRotation();
  }
}
