// CLineStyleArray: the line styles of one shape part (the LINESTYLEARRAY of
// SWF); edges select a line style by its 1-based position, 0 meaning no
// line. The array owns its line styles and is their parent.
#pragma once

#include <vector>

#include "swf/format/swf_tag.h"

class CCanvas;
class CColor;
class CLineStyle;
class CMatrix3;
class CSwf;
class CSwfArchive;
class IStyleDocument;

// A GDI pen as met in imported metafiles: a plain pen (LOGPEN) or an
// extended one (EXTLOGPEN, whose style carries the PS_GEOMETRIC type bit).
struct SPenDescription {
  bool extended = false;
  UINT style = 0;
  LONG width = 0;  // logical units
  COLORREF color = 0;
  std::vector<DWORD> userStyle;  // PS_USERSTYLE entries, logical units
};

class CLineStyleArray : public CChild {
  DECLARE_SERIAL(CLineStyleArray)
 public:
  static constexpr int kMaxStyles = 0xFFFF;

  CLineStyleArray() = default;
  ~CLineStyleArray() override;
  CLineStyleArray(const CLineStyleArray&) = delete;
  CLineStyleArray& operator=(const CLineStyleArray&) = delete;

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

  int GetCount() const { return int(m_styles.size()); }
  CLineStyle* GetAt(int index) const;
  CLineStyle* GetStyle(int number) const { return GetAt(number - 1); }

  void RemoveAll();
  int FindStyle(const CLineStyle* style) const;
  int AddStyle(CLineStyle* style, bool noReuse = false);
  int AddSolid(IStyleDocument* owner, const CColor& color, WORD width);
  // Moves every line style of the other array here (with de-duplication
  // unless noReuse); returns the other array's former count.
  int MoveAllFrom(CLineStyleArray& other, bool noReuse = false);
  // Throws the invalid-argument exception for an index outside that array.
  int TakeStyleFrom(CLineStyleArray& other, int index, bool noReuse = false);

  bool NeedsLineStyle2() const;
  bool HasTransparentLine() const;
  // Bit 2: a line of width 0 or one that scales in neither direction; bit 1:
  // any other line of non-zero width.
  int GetScalingKinds() const;
  void ScaleWidths(const CMatrix3& matrix);
  bool Interpolate(const CLineStyleArray* a, const CLineStyleArray* b, double t);

  // A line style from a pen; 0 when the pen draws nothing. Logical lengths
  // become device lengths through logicalToDevice (1 without a device) and
  // are then scaled by the mean of the scale pair.
  int AddFromPen(IStyleDocument* owner, const SPenDescription& pen, double scaleX, double scaleY,
                 double logicalToDevice = 1.0);

  // AddFromPen with the pen selected into the canvas (an extended pen when
  // it is geometric or has a user or alternate style).
  int AddFromCurrentPen(IStyleDocument* owner, const CCanvas& canvas, double scaleX, double scaleY);

  virtual bool ReadFromSwf(CSwfArchive& ar);
  virtual void WriteToSwfMorph(CSwf& writer, const CLineStyleArray* end) const;
  virtual void WriteToSwf(CSwf& writer) const;

 private:
  std::vector<CLineStyle*> m_styles;  // owned
};
