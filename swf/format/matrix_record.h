// CMatrix: the SWF MATRIX record as a record of the tag model, in file units
// (plain-number scales and skews, translation in twips). Older documents
// stored placements, texts and fills with it; readers turn it into a
// CMatrix3 with the same correspondence the SWF writer and reader use.
#pragma once

#include "swf/format/swf_tag.h"

class CMatrix3;
struct SSwfMatrixRecord;

class CMatrix : public CChild {
  DECLARE_SERIAL(CMatrix)
 public:
  CMatrix() = default;
  CMatrix(double scaleX, double scaleY, double rotateSkew0, double rotateSkew1, LONG translateX, LONG translateY);

  double scaleX = 1;
  double scaleY = 1;
  double rotateSkew0 = 0;
  double rotateSkew1 = 0;
  LONG translateX = 0;
  LONG translateY = 0;

  void SetFromRecord(const SSwfMatrixRecord& record);
  SSwfMatrixRecord ToRecord() const;
  CMatrix3 ToMatrix3() const;
  void SetFromMatrix3(const CMatrix3& matrix);

  // The CChild part, a schema byte (1), the four doubles and the two
  // translations.
  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  // Equal when the scales and skews round to the same 16.16 values.
  bool IsEqual(const CChild* other) const override;
  virtual bool ReadFromSwf(CSwfArchive& ar);
  virtual void WriteToSwf(CSwf& writer) const;
};
