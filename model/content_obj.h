// Library content objects: the items of the movie's content library that
// hold shared content (gradients, images, fonts, sounds and videos, solid
// colours, stroke styles). CContentObj is their base; CSolidColorObj and
// CStrokeStyleObj hold a shared solid colour or stroke style through a
// handle. The content panel also makes temporary items that list what a
// symbol uses (their source symbol is set).
#pragma once

#include "base/content/smart_handle.h"
#include "model/dorvo_obj.h"

class CBitsJPEG;
class CSolidColor;
class CStrokeStyle;
class CSymbolObj;

class CContentObj : public CDorvoObj {
  DECLARE_SERIAL(CContentObj)
 public:
  static constexpr BYTE kSchema = 5;

  CContentObj() = default;
  explicit CContentObj(CDorvoObj* source);
  ~CContentObj() override;

  void Serialize(CArchive& ar) override;
  void ResetContents(bool resetScriptObjects) override;
  bool IsEquivalentTo(const CDorvoObj* other) const override;
  bool IsContentObj() const override { return true; }
  bool CanBeLibraryItem() const override { return true; }
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  bool SetScriptProperty(const CString& name, const CQJValue& value) override;
  void BroadcastToChildren() override;

  // The file the content came from (images answer theirs).
  virtual CString GetFileName() const { return CString(); }
  virtual void SetFileName(const CString&) {}
  // Imports a file into the item (kind code 2: an image); false here.
  virtual bool ImportFile(const CString& /*path*/, int /*kind*/) { return false; }
  // The content is an image (CImageObj answers true).
  virtual bool IsImageContent() const { return false; }
  // The bitmap of an image item (CImageObj answers its own); empty here.
  virtual CSmartHandle<CBitsJPEG> GetImageBits() const;

  CSymbolObj* GetSourceSymbol() const { return m_sourceSymbol; }
  void SetSourceSymbol(CDorvoObj* object);
  const CString& GetLegacyText() const { return m_legacyText; }

 protected:
  // The content base's part of the record (after the object base).
  void SerializeContent(CArchive& ar);
  // Script property access of the movie-object base, skipping the content
  // base's names.
  bool GetBaseScriptProperty(const CString& name, CQJValue& out) { return CDorvoObj::GetScriptProperty(name, out); }

 private:
  CSymbolObj* m_sourceSymbol = nullptr;
  CString m_legacyText;
};

class CSolidColorObj : public CContentObj {
  DECLARE_SERIAL(CSolidColorObj)
 public:
  static constexpr BYTE kSchema = 3;

  CSolidColorObj();
  ~CSolidColorObj() override;

  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  bool IsEquivalentTo(const CDorvoObj* other) const override;
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  bool SetScriptProperty(const CString& name, const CQJValue& value) override;
  int GetIconId() const override { return 684; }
  int GetImageIndex() const override { return 15; }
  int DrawItem(CCanvas& dc, const CRect& rect, int flags) override;

  CSmartHandle<CSolidColor> GetSolidColor() const;
  void SetSolidColor(const CSmartHandle<CSolidColor>& color);
  // Holds a colour that stays its fill's (the content panel's listing of a
  // shape's resources): the colour keeps its parent; an empty handle lets
  // go of it again before the item is freed.
  void ShareSolidColor(const CSmartHandle<CSolidColor>& color);

 private:
  CSmartHandle<CSolidColor> m_color;
};

class CStrokeStyleObj : public CContentObj {
  DECLARE_SERIAL(CStrokeStyleObj)
 public:
  static constexpr BYTE kSchema = 3;

  CStrokeStyleObj();
  ~CStrokeStyleObj() override;

  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  bool IsEquivalentTo(const CDorvoObj* other) const override;
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  bool SetScriptProperty(const CString& name, const CQJValue& value) override;
  int GetIconId() const override { return 693; }
  int GetImageIndex() const override { return 17; }
  int DrawItem(CCanvas& dc, const CRect& rect, int flags) override;

  CSmartHandle<CStrokeStyle> GetStrokeStyle() const;
  void SetStrokeStyle(const CSmartHandle<CStrokeStyle>& stroke);
  // As ShareSolidColor, for a line style's stroke.
  void ShareStrokeStyle(const CSmartHandle<CStrokeStyle>& stroke);

 private:
  CSmartHandle<CStrokeStyle> m_stroke;
};
