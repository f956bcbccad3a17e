// CLineStyle: one line style of a vector shape, the stroke drawn along the
// edges that select it: a fill that paints the stroke (a solid colour in the
// ordinary case), a stroke style (width, caps, join, miter limit, scaling
// flags, dash pattern) and optionally a link by name to a stroke-style item
// of the document's library, whose stroke style is then the one in effect.
#pragma once

#include "base/content/smart_handle.h"
#include "base/values/double_point.h"
#include "platform/cstring.h"
#include "styles/stroke_style.h"
#include "swf/format/swf_tag.h"

class CColor;
class CFillStyle;
class CLineStyleArray;
class CSwf;
class CSwfArchive;
class IStyleDocument;

class CLineStyle : public CChild {
  DECLARE_SERIAL(CLineStyle)
 public:
  CLineStyle();
  // The fill is taken over; the width is in twips.
  CLineStyle(IStyleDocument* owner, CFillStyle* fill, WORD width);
  CLineStyle(IStyleDocument* owner, const CLineStyle* other);
  ~CLineStyle() override;
  CLineStyle(const CLineStyle&) = delete;
  CLineStyle& operator=(const CLineStyle&) = delete;

  void Serialize(CArchive& ar) override;
  CChild* CreateSibling(CChild* parent) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

  virtual IStyleDocument* GetOwner() const;
  virtual void SetOwner(IStyleDocument* owner);
  // LINESTYLE or LINESTYLE2 by the enclosing tag; false on a short read.
  virtual bool ReadFromSwf(CSwfArchive& ar);
  virtual void WriteToSwfMorph(CSwf& writer, const CLineStyle* end) const;
  virtual void WriteToSwf(CSwf& writer) const;
  virtual void SetLibraryLink(const CString& name);
  virtual void MakeStrokeStyleOwn();

  // A line style read from a LINESTYLE record into the array; null on failure.
  static CLineStyle* CreateFromSwf(CSwfArchive& ar, CLineStyleArray* array);

  CFillStyle* GetFill() const { return m_pFill; }
  // Takes the fill (null allowed); the old one is deleted.
  void SetFill(CFillStyle* fill);

  CString GetLibraryLink() const { return m_name; }
  void RenameLibraryLink(const CString& oldName, const CString& newName);
  // The stroke style in effect: the library item's while the link resolves.
  CSmartHandle<CStrokeStyle> GetStrokeStyle() const;
  CSmartHandle<CStrokeStyle> GetOwnStrokeStyle() const { return m_stroke; }
  // Makes the own stroke a copy of the given one (unlinking first).
  void CopyStrokeFrom(const CStrokeStyle* stroke);

  WORD GetStrokeWidth() const;
  BYTE GetStartCap() const;
  BYTE GetEndCap() const;
  BYTE GetJoinStyle() const;
  double GetMiterLimit() const;
  bool GetNoHScale() const;
  bool GetNoVScale() const;
  bool GetPixelHinting() const;
  bool GetNoClose() const;
  int GetDashCount() const;
  DWORD GetDashAt(int index) const;
  // (1/k, 1/k) for a shape of precision scale factor k; (1, 1) elsewhere.
  CDoublePoint GetStrokeScale() const;
  // The width as written to SWF.
  WORD GetScaledWidth() const;
  bool HasSameDashPattern(const CLineStyle* other) const;
  // Whether the two lines draw alike: widths within `tolerance` pixels,
  // the same caps, join, flags and dash pattern, miter limits within
  // `tolerance`, and fills of one kind (solid ones of one colour).
  bool IsSimilar(const CLineStyle& other, double tolerance) const;
  // The line needs the SWF 8 LINESTYLE2 record (DefineShape4).
  bool NeedsLineStyle2() const;

  void SetWidth(WORD width);
  void SetJoinStyle(BYTE join);
  void SetMiterLimit(double limit);
  // Written into the stroke style in effect (a linked library stroke
  // changes for every line linked to it); nothing without a stroke style.
  void SetStartCap(BYTE cap);
  void SetEndCap(BYTE cap);
  void SetNoHScale(bool on);
  void SetNoVScale(bool on);
  void SetPixelHinting(bool on);
  void SetNoClose(bool on);
  // The whole dash pattern (pixels, dash and gap alternately; empty: solid).
  void SetDashPattern(const CDWordArray& dashes);
  void AddDash(DWORD value);
  // The dash pattern of the stroke style as text ("" without a stroke
  // style), emptied, or read from text.
  CString GetDashText() const;
  void ClearDashes();
  void SetDashText(const CString& text);

  // This line style becomes the blend of a and b at t (widths only; the
  // dash pattern is emptied). A blended line of zero output width loses its
  // fill.
  bool Interpolate(const CLineStyle* a, const CLineStyle* b, double t);

 private:
  double GetWidthFactor() const;
  void MarkBoundsStale();
  void ReleaseOwnStroke();
  void AttachOwnStroke(CStrokeStyle* stroke);

  CFillStyle* m_pFill = nullptr;  // owned; its parent is this line style
  mutable IStyleDocument* m_pOwner = nullptr;
  mutable CString m_name;
  mutable CSmartHandle<CStrokeStyle> m_stroke;
};
