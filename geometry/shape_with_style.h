// CShapeWithStyle: one part of a vector shape in the form of the SWF
// SHAPEWITHSTYLE structure: shape records (CShapeRecords) together with the
// fill and line styles those records use. A part that holds styles starts a
// style group: its edges and those of the unstyled parts after it refer to
// its arrays by 1-based index, 0 meaning none.
#pragma once

#include "base/content/smart_handle.h"
#include "geometry/shape_records.h"
#include "styles/fill_style_array.h"
#include "styles/line_style_array.h"
#include "styles/shape_style_host.h"

class CBitsJPEG;
class CColor;
class CQJObjectBase;
class CFillStyle;
class CGradient;
class CLineStyle;
class CSolidColor;
class CStrokeStyle;

class CShapeWithStyle : public CShapeRecords, public IShapeStylePart {
  DECLARE_SERIAL(CShapeWithStyle)
 public:
  static constexpr BYTE kSchema = 1;

  CShapeWithStyle();
  ~CShapeWithStyle() override;

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

  // ---- transforms (records and fills together) ---------------------------------------
  void Translate(const CDoublePoint& delta, const CMatrix3* matrix) override;
  void TransformAll(const CMatrix3* matrix) override;
  void TransformAllWithMatrices(const CMatrix3* matrix, const CMatrix3* shapeMatrix,
                                const CDoublePoint& shapeScale) override;
  void ApplyShapeMatrix() override;
  void TransformAllPerspective(const CMatrix3* shapeMatrix, const CDoublePoint& shapeScale) override;

  // ---- shared content -------------------------------------------------------------------
  virtual void WriteBitmapDefinitions(CSwf& writer);
  virtual bool DetachBitmap(const CSmartHandle<CBitsJPEG>& handle);
  virtual bool DetachGradient(const CSmartHandle<CGradient>& handle);
  virtual bool DetachSolidColor(const CSmartHandle<CSolidColor>& handle);
  virtual bool DetachStrokeStyle(const CSmartHandle<CStrokeStyle>& handle);
  bool UsesBitmap(const CSmartHandle<CBitsJPEG>& handle) const;
  bool UsesGradient(const CSmartHandle<CGradient>& handle) const;
  bool UsesSolidColor(const CSmartHandle<CSolidColor>& handle) const;
  bool UsesStrokeStyle(const CSmartHandle<CStrokeStyle>& handle) const;

  // ---- IShapeStylePart ------------------------------------------------------------------
  void InvalidateStrokeBounds() override;

  // ---- styles -------------------------------------------------------------------------------
  CFillStyleArray& GetFillStyles() { return m_fills; }
  const CFillStyleArray& GetFillStyles() const { return m_fills; }
  CLineStyleArray& GetLineStyles() { return m_lines; }
  const CLineStyleArray& GetLineStyles() const { return m_lines; }
  int GetFillStyleCount() const;
  int GetLineStyleCount() const;
  // The part holds fill or line styles of its own.
  bool HasStyles() const { return GetFillStyleCount() > 0 || GetLineStyleCount() > 0; }
  void CopyFromRecords(const CShapeRecords& source);
  void CopyFromPart(const CShapeWithStyle& source);
  // Style number n (1-based); null for 0 and beyond the array.
  CFillStyle* GetFillStyle(int n) const;
  CLineStyle* GetLineStyle(int n) const;
  CLineStyle* GetFirstLineStyle() const;
  CFillStyle* GetFirstFillStyle(bool fromLine) const;
  // The fill at a 0-based index, or the fill of the line style there.
  CFillStyle* GetFillAt(int index, bool ofLine) const;
  bool NeedsExtendedStyleCounts() const;
  bool HasTransparency() const;
  bool NeedsShape4Features() const;
  int GetScalingKinds() const;
  bool HasBitmapFill() const;
  bool HasClippedBitmapFill() const;
  bool HasTiledBitmapFill() const;
  bool HasGradientFill() const;
  bool HasLinearGradientFill() const;
  bool HasRadialGradientFill() const;
  bool HasLineStyle() const;
  bool HasDashedLine() const;
  void CompensateFillScale();
  bool Interpolate(CShapeWithStyle* from, CShapeWithStyle* to, double ratio);
  // The fill (line) style array as the morph style array of a morph shape,
  // entry i paired with entry i of the end part.
  void WriteMorphFillStyles(CSwf& writer, const CShapeWithStyle* end) const;
  void WriteMorphLineStyles(CSwf& writer, const CShapeWithStyle* end) const;
  // ---- the records as script values (shape_with_style_script.cpp) ------------------
  // A new script array: element i is the property list of record i.
  CSmartHandle<CQJObjectBase> GetScriptRecords() const;
  // Replaces every record by records built from such an array; the three
  // numbers are the styles the first record starts from.
  void SetScriptRecords(const CSmartHandle<CQJObjectBase>& array, int line, int fill0, int fill1);
  // One record's property list as a new script object.
  CSmartHandle<CQJObjectBase> RecordToScriptObject(const CShapeRecord* record) const;
  // A new record (not in any list) from a property list; the pen and the
  // style numbers move on for the next record. Styles are held to the part's
  // arrays when a part is given.
  static CShapeRecord* RecordFromScriptObject(const CSmartHandle<CQJObjectBase>& object, const CShapeWithStyle* part,
                                              bool first, CDoublePoint& pen, int& line, int& fill0, int& fill1);

  // The rectangle that shows an imported image: the bitmap at 20 twips per
  // pixel, centred on the origin, filled with a bitmap fill of that kind.
  void MakeBitmapRectangle(int fillKind, const CSmartHandle<CBitsJPEG>& bitmap);
  // Bitmap fills appended to the part's fill array (an equal one reused);
  // the 1-based index.
  int AddClippedBitmapFill(const CSmartHandle<CBitsJPEG>& bits, const CMatrix3& matrix);
  int AddTiledBitmapFill(const CSmartHandle<CBitsJPEG>& bits, const CMatrix3& matrix);

  // ---- shaded auto shapes (shaded_builders.cpp) -------------------------------------
  void BuildButton(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, LONG g, LONG h, int line, int fill0, int fill1);
  void BuildBevel(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, LONG g, LONG h, int line, int fill0, int fill1);
  void BuildCube(LONG a, LONG b, LONG c, LONG d, LONG e, LONG f, LONG g, LONG h, LONG lx, LONG ly, int line,
                 int fill0, int fill1);

 private:
  CFillStyleArray m_fills;
  CLineStyleArray m_lines;
};
