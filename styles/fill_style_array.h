// CFillStyleArray: the fill styles of one shape part (the FILLSTYLEARRAY of
// SWF). Edges refer to fills by 1-based index, 0 meaning no fill. The array
// owns its fills and is their parent; it de-duplicates on insertion, applies
// matrix operations to every fill, and has an archive and an SWF form.
#pragma once

#include <vector>

#include "base/values/double_point.h"
#include "swf/format/swf_tag.h"

class CBitsJPEG;
class CCanvas;
class CColor;
class CFillStyle;
class CMatrix3;
class CSwf;
class CSwfArchive;
class IStyleDocument;
template <class T>
class CSmartHandle;

class CFillStyleArray : public CChild {
  DECLARE_SERIAL(CFillStyleArray)
 public:
  // Fills an array can hold: what the SWF extended count can express.
  static constexpr int kMaxStyles = 0xFFFF;

  CFillStyleArray() = default;
  ~CFillStyleArray() override;
  CFillStyleArray(const CFillStyleArray&) = delete;
  CFillStyleArray& operator=(const CFillStyleArray&) = delete;

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

  int GetCount() const { return int(m_styles.size()); }
  // The fill at a 0-based index (null outside the list or for an empty slot).
  CFillStyle* GetAt(int index) const;
  // The fill of a 1-based style number, null for 0 or beyond the list.
  CFillStyle* GetStyle(int number) const { return GetAt(number - 1); }

  // 1-based index of the first fill equal to the given one, 0 when none.
  int FindStyle(const CFillStyle* fill) const;
  // Takes the fill; an equal one already present is used instead (and the
  // given fill deleted) unless noReuse. Returns its 1-based index, 0 for null.
  int AddStyle(CFillStyle* fill, bool noReuse = false);
  // Stores the fill at a 0-based index (no de-duplication), growing the list
  // with empty slots; a fill that was there is deleted. Returns index + 1, 0
  // for a null fill or an index outside 0 ... kMaxStyles - 1.
  int SetStyleAt(int index, CFillStyle* fill);
  // AddStyle of another array's fill, whose slot becomes empty. Throws the
  // invalid-argument exception for an index outside that array.
  int TakeStyleFrom(CFillStyleArray& other, int index, bool noReuse = false);
  // Every fill of the other array, in order, is added here; the other array
  // is left empty. Returns how many were moved.
  int MoveAllFrom(CFillStyleArray& other, bool noReuse = false);

  int AddSolidFill(IStyleDocument* owner, const CColor& color);
  int AddLinearGradientFill(IStyleDocument* owner, const CColor* colors, const BYTE* ratios, int count,
                            const CMatrix3& matrix);
  int AddRadialGradientFill(IStyleDocument* owner, const CColor* colors, const BYTE* ratios, int count,
                            const CMatrix3& matrix);
  int SetSolidFillAt(int index, IStyleDocument* owner, const CColor& color);
  int SetLinearGradientFillAt(int index, IStyleDocument* owner, const CColor* colors, const BYTE* ratios, int count,
                              const CMatrix3& matrix);
  int SetRadialGradientFillAt(int index, IStyleDocument* owner, const CColor* colors, const BYTE* ratios, int count,
                              const CMatrix3& matrix);
  // Bitmap fills of the bitmap with the matrix: appended (an equal fill is
  // reused) answering the 1-based index, or stored at a 0-based index.
  int AddClippedBitmapFill(IStyleDocument* owner, const CSmartHandle<CBitsJPEG>& bits, const CMatrix3& matrix);
  int AddTiledBitmapFill(IStyleDocument* owner, const CSmartHandle<CBitsJPEG>& bits, const CMatrix3& matrix);
  int SetClippedBitmapFillAt(int index, IStyleDocument* owner, const CSmartHandle<CBitsJPEG>& bits,
                             const CMatrix3& matrix);
  int SetTiledBitmapFillAt(int index, IStyleDocument* owner, const CSmartHandle<CBitsJPEG>& bits,
                           const CMatrix3& matrix);
  // A fill from a GDI brush description (solid or hatched over the
  // background colour); 0 when no fill results.
  int AddFromBrush(IStyleDocument* owner, const LOGBRUSH& brush, COLORREF background);
  // AddFromBrush with the canvas's brush and background colour.
  int AddFromCurrentBrush(IStyleDocument* owner, const CCanvas& canvas);

  // Deletes every fill; unless silent, the owning symbol hears of each.
  void RemoveAll(bool silent = false);

  bool Interpolate(const CFillStyleArray* from, const CFillStyleArray* to, double t);

  void Offset(double dx, double dy);
  void TransformWith(const CMatrix3& matrix, const CDoublePoint& scale);
  void ScaleBy(const CDoublePoint& scale);
  void CompensateScale();
  void ApplyShapeScale();
  void ApplyMatrix(const CMatrix3* matrix);

  bool HasTransparency() const;
  bool NeedsShape4Features() const;
  void ReleaseBitmapCaches();

  virtual bool ReadFromSwf(CSwfArchive& ar);
  virtual void WriteToSwfMorph(CSwf& writer, const CFillStyleArray* end) const;
  virtual void WriteToSwf(CSwf& writer) const;

 private:
  std::vector<CFillStyle*> m_styles;  // owned; slots are empty only transiently
};
