// CImageObj: an image of the movie's content library. Its only content is
// one bitmap character (CBitsJPEG) held through a handle; placed images,
// bitmap fills and the image properties share that bitmap. The item gives
// it a name, a library place, a thumbnail, linkage (kept by the bitmap),
// script properties and its stored form. CImageBmp, CImageJpeg and
// CImagePng are what previews make for files of those kinds; they are
// stored and copied as CImageObj, and only CImageJpeg loads differently.
#pragma once

#include "base/content/smart_handle.h"
#include "model/content_obj.h"

class CBitsJPEG;

class CImageObj : public CContentObj {
  DECLARE_SERIAL(CImageObj)
 public:
  static constexpr BYTE kSchema = 6;

  CImageObj();
  ~CImageObj() override;

  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  bool IsEquivalentTo(const CDorvoObj* other) const override;
  void SetParent(CDorvoObj* parent) override;
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  CString GetNameOrTypeName() const override;
  int GetIconId() const override { return 604; }
  int GetImageIndex() const override { return 13; }
  int DrawItem(CCanvas& dc, const CRect& rect, int flags) override;

  CString GetFileName() const override;
  void SetFileName(const CString& name) override;
  // Loads an image file into a new bitmap and names the item after the file
  // (unique among its parent's items); false when it cannot be read, the
  // item then holding a new, empty bitmap.
  bool ImportFile(const CString& path, int kind) override;
  // The same; 0, or -1 when the file cannot be read.
  virtual int LoadFile(const CString& path);
  bool IsImageContent() const override { return true; }
  CSmartHandle<CBitsJPEG> GetImageBits() const override { return m_bits; }

  CSmartHandle<CBitsJPEG> GetBits() const { return m_bits; }
  // The item takes the bitmap and becomes its owner.
  void SetBits(const CSmartHandle<CBitsJPEG>& bits);
  // Holds a bitmap that stays its fill's, owner and parent unchanged (see
  // CSolidColorObj::ShareSolidColor); an empty handle lets go of it.
  void ShareBits(const CSmartHandle<CBitsJPEG>& bits);
  // A new, empty bitmap of the item's document.
  void CreateBits();
  // Crops the bitmap to a width / height ratio, or to the ratio of a width
  // and a height (then also sizing it down to them); the script function
  // "cropToAspectRatio".
  void CropToAspectRatio(int argumentCount, double first, double second);

  // The linkage settings live with the bitmap.
  bool HasAssetAttributes() const override;
  bool IsAssetEnabled() const override;
  void SetAssetEnabled(bool on) override;
  CString GetAssetName() const override;
  void SetAssetName(const CString& name) override;
  int GetDefineFrame() const override;
  void SetDefineFrame(int frame) override;
  CString GetAssetClassName() const override;
  void SetAssetClassName(const CString& name) override;
  bool IsImportEnabled() const override;
  void SetImportEnabled(bool on) override;
  CString GetAssetSwfFile() const override;
  void SetAssetSwfFile(const CString& file) override;
  CString GetAssetImportName() const override;
  void SetAssetImportName(const CString& name) override;
  bool WriteAssetDefinition(CSwf* swf, int flags) override;

 protected:
  // What a loaded file leaves to the subclasses.
  virtual void AfterLoad() {}

 private:
  // The pixels of the first two stored versions.
  void ReadFirstPixels(CArchive& ar, BYTE version);
  void AdoptBits();

  CSmartHandle<CBitsJPEG> m_bits;
};

class CImageBmp : public CImageObj {};
class CImagePng : public CImageObj {};
// JPEG files keep their full quality when loaded.
class CImageJpeg : public CImageObj {
 protected:
  void AfterLoad() override;
};
