/*
 * Converts CMatrix between plain numbers, the 16.16 integers of an SWF record and the elements of
 * a CMatrix3. Writing to SWF and comparing both go through ToRecord, so two matrices that would be
 * written alike count as equal.
 */
#include "swf/format/matrix_record.h"

#include "base/values/matrix3.h"
#include "base/values/scalar.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CMatrix, CChild, VERSIONABLE_SCHEMA | 1)

CMatrix::CMatrix(double sx, double sy, double r0, double r1, LONG tx, LONG ty)
    : scaleX(sx), scaleY(sy), rotateSkew0(r0), rotateSkew1(r1), translateX(tx), translateY(ty) {}

void CMatrix::SetFromRecord(const SSwfMatrixRecord& r) {
  scaleX = r.scaleX / 65536.0;
  scaleY = r.scaleY / 65536.0;
  rotateSkew0 = r.rotateSkew0 / 65536.0;
  rotateSkew1 = r.rotateSkew1 / 65536.0;
  translateX = r.translateX;
  translateY = r.translateY;
}

SSwfMatrixRecord CMatrix::ToRecord() const {
  SSwfMatrixRecord r;
  // One is 65536 in 16.16 form, so a scale of 1.5 becomes 98304.
  r.scaleX = ClampRound(scaleX * 65536.0);
  r.scaleY = ClampRound(scaleY * 65536.0);
  r.rotateSkew0 = ClampRound(rotateSkew0 * 65536.0);
  r.rotateSkew1 = ClampRound(rotateSkew1 * 65536.0);
  r.translateX = translateX;
  r.translateY = translateY;
  return r;
}

CMatrix3 CMatrix::ToMatrix3() const {
  // SetFromMatrix3 and CSwfArchive::ReadMatrix rely on this same placing of the scales, skews and
  // translation; change them together.
  return CMatrix3(scaleX, rotateSkew0, 0, rotateSkew1, scaleY, 0, translateX, translateY, 1);
}

// Passing through a record snaps the values to what a file can hold: 0.1 becomes 6554 / 65536, and
// the translation becomes whole units.
void CMatrix::SetFromMatrix3(const CMatrix3& m) {
  SSwfMatrixRecord r;
  r.scaleX = ClampRound(m[0] * 65536.0);
  r.rotateSkew0 = ClampRound(m[1] * 65536.0);
  r.rotateSkew1 = ClampRound(m[3] * 65536.0);
  r.scaleY = ClampRound(m[4] * 65536.0);
  r.translateX = ClampRound(m[6]);
  r.translateY = ClampRound(m[7]);
  SetFromRecord(r);
}

void CMatrix::CopyFrom(const CChild* other) {
  const CMatrix* m = DYNAMIC_DOWNCAST(CMatrix, other);
  // An object of another class leaves this matrix as it was.
  if (!m || m == this) return;
  scaleX = m->scaleX;
  scaleY = m->scaleY;
  rotateSkew0 = m->rotateSkew0;
  rotateSkew1 = m->rotateSkew1;
  translateX = m->translateX;
  translateY = m->translateY;
}

bool CMatrix::IsEqual(const CChild* other) const {
  const CMatrix* m = DYNAMIC_DOWNCAST(CMatrix, other);
  if (!m) return false;
  const SSwfMatrixRecord a = ToRecord(), b = m->ToRecord();
  return a.scaleX == b.scaleX && a.scaleY == b.scaleY && a.rotateSkew0 == b.rotateSkew0 &&
         a.rotateSkew1 == b.rotateSkew1 && a.translateX == b.translateX && a.translateY == b.translateY;
}

bool CMatrix::ReadFromSwf(CSwfArchive& ar) { return ar.ReadMatrixRecord(*this); }

void CMatrix::WriteToSwf(CSwf& writer) const {
  const SSwfMatrixRecord r = ToRecord();
  writer.WriteMatrixRecord(&r);
}
