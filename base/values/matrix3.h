// CMatrix3: the transform of the editing model. A full 3x3 matrix of doubles
// (row vectors on the left: x' = m0*x + m3*y + m6, y' = m1*x + m4*y + m7;
// m2 and m5 are perspective terms) with a cached decomposition into scale and
// axis angles. The cached angles keep whole turns (720 stays 720), which the
// nine values cannot express, so the cache is part of the value.
#pragma once

#include "base/values/double_rect.h"
#include "platform/object.h"
#include "platform/types.h"

class CMatrix3 : public CObject {
  DECLARE_SERIAL(CMatrix3)
 public:
  static constexpr BYTE kSchema = 2;

  enum : BYTE { kRotationValid = 1, kScaleValid = 2 };

  CMatrix3();
  CMatrix3(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7, double m8);
  CMatrix3(const CMatrix3&) = default;
  CMatrix3& operator=(const CMatrix3&) = default;
  // A matrix that goes away also leaves the list of objects being loaded.
  ~CMatrix3() override;

  // Version byte 2, the nine values, the cached rotation, skew, x and y
  // scale and the cache flags (stored with the two bits swapped). Loading
  // replaces non-finite values by 0 and repairs a cache that disagrees with
  // the values.
  void Serialize(CArchive& ar) override;

  double operator[](int i) const { return m[i]; }
  const double* Values() const { return m; }
  BYTE GetCacheFlags() const { return m_flags; }

  void SetIdentity();
  // Writes m0..m8 only; the cache flags are left for the caller.
  void SetValues(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7, double m8);
  void SetFromArray(const double values[9]);
  // Keeps the cache when the linear part is exactly unchanged; then stores the
  // given scale and angles when they are marked valid.
  void Set(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7, double m8,
           bool scaleValid, const CDoublePoint& scale, bool rotationValid, const CDoublePoint& angles);
  void Assign(const CMatrix3& other);
  void CopyLinearPart(const CMatrix3& other);

  // (scaleX, scaleY) and (rotation, skew) in degrees.
  CDoublePoint GetScale() const;
  CDoublePoint GetRotation() const;
  void SetScaleRotation(double sx, double sy, double rotation, double skew);
  void SetScale(double sx, double sy);
  void SetScaleUniform(double s) { SetScale(s, s); }
  void SetRotationSkew(double rotation, double skew);
  void SetRotation(double angle);
  void SetAffine(double tx, double ty, double sx, double sy, double rotation, double skew);
  void SetAffineChecked(const CDoublePoint& t, double sx, double sy, double rotation, double skew);
  CDoublePoint GetTranslation() const { return {m[6], m[7]}; }
  void SetTranslation(const CDoublePoint& t);
  void Translate(const CDoublePoint& d);
  CDoublePoint TranslationFor(const CDoublePoint& p, const CDoublePoint& q) const;

  bool IsIdentity() const;
  bool IsSingular() const;
  bool IsAffine() const;
  double Determinant() const;
  bool IsNear(const CMatrix3& other, double tol) const;
  bool IsEqual(const CMatrix3& other) const { return IsNear(other, 1e-10); }
  bool operator!=(const CMatrix3& other) const { return !IsEqual(other); }
  bool operator==(const CMatrix3& other) const { return IsEqual(other); }
  // this = this x other: this matrix applies first.
  CMatrix3& operator*=(const CMatrix3& other);
  CMatrix3 Multiply(const CMatrix3& other) const;
  CMatrix3 Adjugate() const;
  CMatrix3 GetInverse() const;
  bool Interpolate(const CMatrix3* a, const CMatrix3* b, double t);

  CDoublePoint TransformPoint(const CDoublePoint& p) const;
  void TransformAffineArray(CDoublePoint* pts, int n) const;
  void TransformAffinePoints(const CDoublePoint* src, CDoublePoint* dst, int n) const;
  CPoint TransformIntPoint(const CPoint& p) const;
  CDoublePoint TransformPointPerspective(const CDoublePoint& p) const;
  void TransformPointsPerspective(CDoublePoint* pts, int n) const;
  CDoublePoint InverseTransformPoint(const CDoublePoint& p) const;
  CDoublePoint InversePerspectivePoint(const CDoublePoint& p) const;
  void InverseTransformPoints(CDoublePoint* pts, int n) const;
  void InverseTransformPointsTo(const CDoublePoint* src, CDoublePoint* dst, int n) const;

  bool SetFromTriangles(const CDoublePoint src[3], const CDoublePoint dst[3]);
  bool SetFromQuad(const CDoublePoint src[4], const CDoublePoint dst[4]);
  bool SetPerspectiveFromQuads(const CDoublePoint src[4], const CDoublePoint dst[4]);

  // The bounding rectangle of the four transformed corners (affine part);
  // the empty rectangle stays empty.
  CDoubleRect TransformRect(const CDoubleRect& r) const;
  // sqrt((scaleX^2 + scaleY^2) / 2): the scale that widths follow.
  double GetMeanScale() const;

 private:
  static CMatrix3 Product(const CMatrix3& a, const CMatrix3& b);

  double m[9];
  mutable double m_rotation = 0;
  mutable double m_skew = 90;
  mutable double m_scaleX = 1;
  mutable double m_scaleY = 1;
  mutable BYTE m_flags = kRotationValid | kScaleValid;

};
