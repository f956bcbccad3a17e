// Fill styles: how the inside of a shape region is painted. CFillSolid with
// one colour, CFillGrad with a linear or radial gradient, CFillBitmap with a
// clipped or tiled bitmap. The content (colour, gradient, bitmap) is shared
// through handles; a fill may also be linked by name to a library item of
// its document, whose content is then used in place of the fill's own.
//
// Fills are SWF-level records: their parent is the style array or line
// style that holds them. Coordinates are twips. The matrix of a gradient
// fill maps the gradient square (-16384 ... 16384 on both axes) into shape
// space; that of a bitmap fill maps the source bitmap centred on the origin
// at 20 twips per pixel.
#pragma once

#include "base/content/smart_handle.h"
#include "base/values/double_point.h"
#include "base/values/matrix3.h"
#include "imaging/bits_core.h"
#include "styles/gradient.h"
#include "styles/solid_color.h"
#include "swf/character_map.h"
#include "swf/format/swf_tag.h"

class CCanvas;
class CColorTransform;
class CSwf;
class CSwfArchive;
class IStyleDocument;

class CFillStyle : public CChild {
  DECLARE_DYNAMIC(CFillStyle)
 public:
  CFillStyle() = default;
  explicit CFillStyle(IStyleDocument* owner) : m_pOwner(owner) {}
  CFillStyle(IStyleDocument* owner, const CFillStyle* other);
  CFillStyle(const CFillStyle&) = delete;
  CFillStyle& operator=(const CFillStyle&) = delete;

  void Serialize(CArchive& ar) override;
  // A new fill of the same class under the parent, owned by the document of
  // the shape the parent lies in.
  CChild* CreateSibling(CChild* parent) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

  // This fill becomes the blend of a and b at t; false when the blend is
  // incomplete (other kinds, missing content).
  virtual bool Interpolate(const CFillStyle* a, const CFillStyle* b, double t);
  virtual IStyleDocument* GetOwner() const;
  virtual void SetOwner(IStyleDocument* owner);
  virtual BYTE GetSwfFillType() const { return 0xFF; }
  virtual BYTE GetSwfFillTypeForVersion(int) const { return GetSwfFillType(); }
  // What follows the type byte of a FILLSTYLE.
  virtual bool ReadFromSwf(CSwfArchive& ar);
  virtual void WriteToSwf(CSwf& writer) const;
  virtual void WriteToSwfMorph(CSwf& writer, const CFillStyle* end) const;
  virtual bool IsBitmap() const { return false; }
  virtual bool IsClippedBitmap() const { return false; }
  virtual bool IsTiledBitmap() const { return false; }
  virtual bool IsGradient() const { return false; }
  virtual bool IsLinearGradient() const { return false; }
  virtual bool IsRadialGradient() const { return false; }
  virtual bool IsSolid() const { return false; }
  // The rectangle the fill matrix maps; false (output untouched) for fills
  // without a matrix.
  virtual bool GetReferenceRect(CRect& rect) const;
  virtual const CMatrix3* GetMatrix() const { return nullptr; }
  virtual CMatrix3* GetMatrix() { return nullptr; }
  virtual void SetMatrix(const CMatrix3&) {}
  // Links the fill to a library item (see the kinds); empty unlinks.
  virtual void SetName(const CString& name);
  // A bitmap fill whose own bitmap has character id oldId takes newId.
  virtual bool ReplaceBitmapReference(WORD, WORD) { return false; }

  CString GetName() const { return m_name; }
  // Follows a renamed library item (names compared ignoring case).
  void RenameLibraryLink(const CString& oldName, const CString& newName);
  void CopyBase(const CFillStyle* other);

  // Matrix operations; nothing for fills without a matrix.
  void FitMatrixToRect(const CRect& rect);
  void GetFillBounds(CRect& bounds) const;
  bool MapReferenceToQuad(const CDoublePoint quad[4]);
  void Offset(const CDoublePoint& d);
  void ScaleBy(const CDoublePoint& s);
  const CMatrix3* TransformWith(const CMatrix3& m, const CDoublePoint& s);
  void CompensateScale();

  // Reads a type byte and a whole FILLSTYLE into a new fill under the
  // parent; null on failure.
  static CFillStyle* CreateFromSwf(CSwfArchive& ar, CChild* parent);

 protected:
  // The base part of the archive form.
  void SerializeBase(CArchive& ar);
  // Clears the link name without touching the content.
  void ClearLinkName() { m_name.Empty(); }
  void SetLinkNameRaw(const CString& name) { m_name = name; }
  // The document of the archive, else the owner.
  IStyleDocument* GetSerializeDocument(CArchive& ar) const;

  mutable IStyleDocument* m_pOwner = nullptr;
  mutable CString m_name;
};

class CFillSolid : public CFillStyle {
  DECLARE_SERIAL(CFillSolid)
 public:
  CFillSolid();
  CFillSolid(IStyleDocument* owner, const CColor& color);
  ~CFillSolid() override;

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  bool Interpolate(const CFillStyle* a, const CFillStyle* b, double t) override;
  BYTE GetSwfFillType() const override { return 0x00; }
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void WriteToSwfMorph(CSwf& writer, const CFillStyle* end) const override;
  bool IsSolid() const override { return true; }
  void SetName(const CString& name) override;

  // The colour in effect: the library item's while the link resolves.
  CSmartHandle<CSolidColor> GetColorHandle() const;
  CSmartHandle<CSolidColor> GetOwnColorHandle() const { return m_color; }
  // Opaque black when no colour resolves.
  CColor GetFillSolidColor() const;
  // The colour as a GDI colour (red in the low byte), for list items.
  COLORREF GetCOLORREF() const;
  // Into the colour in effect (a linked fill changes the library colour).
  void SetColor(const CColor& color);
  BYTE GetAlpha() const;
  // Unlinks and makes sure an own colour exists.
  void EnsureColor();
  void SetColorCopy(IStyleDocument* owner, const CSolidColor* color);
  // Gives up the own colour (the fill then shows its library item).
  void ReleaseOwnColor();

 private:
  friend class CFillStyleArchive;
  void AttachOwnColor(CSolidColor* color);

  mutable CSmartHandle<CSolidColor> m_color;
};

class CFillGrad : public CFillStyle {
  DECLARE_SERIAL(CFillGrad)
 public:
  CFillGrad();
  CFillGrad(IStyleDocument* owner, bool radial);
  CFillGrad(IStyleDocument* owner, bool radial, const CColor* colors, const BYTE* ratios, int count,
            const CMatrix3& matrix);
  CFillGrad(IStyleDocument* owner, const CSmartHandle<CGradient>& gradient, const CMatrix3& matrix);
  ~CFillGrad() override;

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  bool Interpolate(const CFillStyle* a, const CFillStyle* b, double t) override;
  BYTE GetSwfFillType() const override;
  BYTE GetSwfFillTypeForVersion(int version) const override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void WriteToSwfMorph(CSwf& writer, const CFillStyle* end) const override;
  bool IsGradient() const override { return true; }
  bool GetReferenceRect(CRect& rect) const override;
  const CMatrix3* GetMatrix() const override { return &m_matrix; }
  CMatrix3* GetMatrix() override { return &m_matrix; }
  void SetMatrix(const CMatrix3& matrix) override { m_matrix = matrix; }
  void SetName(const CString& name) override;
  // Unlinks and makes sure an own gradient exists.
  virtual void EnsureGradient();

  CSmartHandle<CGradient> GetGradient() const;
  CSmartHandle<CGradient> GetOwnGradient() const { return m_gradient; }
  void SetGradientCopy(const CGradient* gradient);
  bool IsRadial() const;
  // The SWF gradient matrix of this fill in the shape; returns the type.
  BYTE GetSwfMatrix(int swfVersion, CMatrix3& out) const;
  void ReleaseOwnGradient();
  // Paints the gradient pixel by pixel over a device rectangle: device pixel
  // (j, i) is the point (20 j, 20 i) of the space that `view` maps the shape
  // into. Colours are composed over the background (alpha premultiplied);
  // noSwf8 ignores the spread and interpolation modes (fill_painting.cpp).
  void PaintToDC(CCanvas& dc, const CRect& rect, const CMatrix3& view, const CColorTransform* transform,
                 COLORREF background, bool noSwf8 = false) const;

 protected:
  friend class CFillStyleArchive;
  void AttachOwnGradient(CGradient* gradient);

  CMatrix3 m_matrix;
  mutable CSmartHandle<CGradient> m_gradient;
};

class CFillLinearGrad : public CFillGrad {
  DECLARE_SERIAL(CFillLinearGrad)
 public:
  CFillLinearGrad();
  void Serialize(CArchive& ar) override;
  bool IsLinearGradient() const override { return true; }
};

class CFillRadialGrad : public CFillGrad {
  DECLARE_SERIAL(CFillRadialGrad)
 public:
  CFillRadialGrad();
  void Serialize(CArchive& ar) override;
  bool IsRadialGradient() const override { return true; }
};

class CFillBitmap : public CFillStyle, public CSwfPendingFill {
  DECLARE_SERIAL(CFillBitmap)
 public:
  CFillBitmap();
  CFillBitmap(IStyleDocument* owner, bool tiled);
  CFillBitmap(IStyleDocument* owner, bool tiled, const CSmartHandle<CBitsJPEG>& bits, const CMatrix3& matrix);
  ~CFillBitmap() override;

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  bool Interpolate(const CFillStyle* a, const CFillStyle* b, double t) override;
  void SetOwner(IStyleDocument* owner) override;
  BYTE GetSwfFillType() const override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void WriteToSwfMorph(CSwf& writer, const CFillStyle* end) const override;
  bool IsBitmap() const override { return true; }
  bool GetReferenceRect(CRect& rect) const override;
  const CMatrix3* GetMatrix() const override { return &m_matrix; }
  CMatrix3* GetMatrix() override { return &m_matrix; }
  void SetMatrix(const CMatrix3& matrix) override { m_matrix = matrix; }
  void SetName(const CString& name) override;
  bool ReplaceBitmapReference(WORD oldId, WORD newId) override;

  CSmartHandle<CBitsJPEG> GetBits() const;
  CSmartHandle<CBitsJPEG> GetOwnBits() const { return m_bits; }
  // Unlinks; gives an existing bitmap the document, or makes an empty one.
  void EnsureBits(IStyleDocument* document);
  bool SetBitmapFromCharacter(IStyleDocument* document, const CBitsCore* bitmap);
  bool SetBitmapFromCharacterMap(IStyleDocument* document, WORD id, CCharacterMap* map);
  void SetTiled(BYTE tiled);
  void SetSmoothing(BYTE smoothing);
  // The SWF bitmap matrix of this fill in the shape; returns the type.
  BYTE GetSwfMatrix(CMatrix3& out, bool adjust) const;
  void ReleaseOwnBits();
  // Paints the bitmap pixel by pixel over a device rectangle, repeated for
  // the tiled kinds (see CFillGrad::PaintToDC).
  void PaintToDC(CCanvas& dc, const CRect& rect, const CMatrix3& view, const CColorTransform* transform,
                 COLORREF background) const;

  // A FILLSTYLE read before its bitmap waits in the character map.
  bool LinkBitmapFromMap(CCharacterMap& map, WORD id, CSize& pixelSize) override;
  CMatrix3 GetFillMatrix() const override { return m_matrix; }
  void SetFillMatrix(const CMatrix3& matrix) override { m_matrix = matrix; }

 protected:
  friend class CFillStyleArchive;
  void AttachOwnBits(CBitsJPEG* bits);

  CMatrix3 m_matrix;
  mutable CSmartHandle<CBitsJPEG> m_bits;
  CCharacterMap* m_pPendingMap = nullptr;
};

class CFillClippedBitmap : public CFillBitmap {
  DECLARE_SERIAL(CFillClippedBitmap)
 public:
  CFillClippedBitmap();
  CFillClippedBitmap(IStyleDocument* owner, const CSmartHandle<CBitsJPEG>& bits, const CMatrix3& matrix);
  void Serialize(CArchive& ar) override;
  bool IsClippedBitmap() const override { return true; }
};

class CFillTiledBitmap : public CFillBitmap {
  DECLARE_SERIAL(CFillTiledBitmap)
 public:
  CFillTiledBitmap();
  CFillTiledBitmap(IStyleDocument* owner, const CSmartHandle<CBitsJPEG>& bits, const CMatrix3& matrix);
  void Serialize(CArchive& ar) override;
  bool IsTiledBitmap() const override { return true; }
};
