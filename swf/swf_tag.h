// The SWF tag object model: CChild is the base of every SWF-level record
// (with a parent link through which a record finds its tag), CTag one tag,
// CCharacter a defining tag with a character id and asset attributes.
#pragma once

#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"

class CSwf;
class CSwfArchive;
class CCharacterMap;
class CDorvoObj;

class CChild : public CObject {
  DECLARE_SERIAL(CChild)
 public:
  CChild() = default;
  // A record that goes away also leaves the list of objects being loaded.
  ~CChild() override;

  // The archive form: one version byte (2); older documents follow it with
  // a reference to the former parent, which is read and dropped.
  void Serialize(CArchive& ar) override;

  CChild* GetParent() const { return m_pParent; }
  void SetParent(CChild* parent) { m_pParent = parent; }
  // The nearest ancestor (walking parents, not this record) of that class.
  CChild* FindAncestorOfClass(const CRuntimeClass* pClass) const;

  // A new object of the same class, with `parent` when one is given.
  virtual CChild* CreateSibling(CChild* parent) const;
  virtual CChild* Clone(CChild* parent) const;
  virtual void CopyFrom(const CChild* other);
  virtual bool IsEqual(const CChild* other) const;
  bool IsDifferent(const CChild* other) const { return !IsEqual(other); }

 private:
  CChild* m_pParent = nullptr;
};

class CTag : public CChild {
  DECLARE_SERIAL(CTag)
 public:
  explicit CTag(WORD code = 0) : m_nCode(code) {}

  WORD GetCode() const { return m_nCode; }
  void SetCode(WORD code) { m_nCode = code; }
  DWORD GetLength() const { return m_nLength; }
  void SetLength(DWORD length) { m_nLength = length; }
  DWORD GetFileSize() const { return m_nFileSize; }
  void SetFileSize(DWORD size) { m_nFileSize = size; }
  // The CChild part, a version byte (1) and the 16-bit code.
  void Serialize(CArchive& ar) override;

  // The new tag keeps this tag's code, so that a clone equals its original.
  CChild* CreateSibling(CChild* parent) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  // Reads the tag body; the factory bounds the reader by the tag's length.
  virtual bool ReadFromSwf(CSwfArchive& ar);
  virtual void WriteToSwf(CSwf& writer) const;
  virtual void Notify(int code);

 private:
  WORD m_nCode = 0;
  DWORD m_nLength = 0;
  DWORD m_nFileSize = 0;
};

class CCharacter : public CTag {
  DECLARE_SERIAL(CCharacter)
 public:
  explicit CCharacter(WORD code = 0) : CTag(code) {}

  WORD GetCharacterId() const { return m_nId; }
  void SetCharacterId(WORD id) { m_nId = id; }
  // The preload mode: 0 disabled, 1 before scene, 2 before movie, 3 at the
  // preload frame, 4 object default (bitmaps and media start with 4).
  LONG GetPreloadMode() const { return m_nPreloadMode; }
  void SetPreloadMode(LONG mode) { m_nPreloadMode = mode; }
  CDorvoObj* GetOwner() const { return m_pOwner; }
  virtual void SetOwner(CDorvoObj* owner) { m_pOwner = owner; }
  // True when the character referred to the bitmap `oldId` and now to `newId`.
  virtual bool ReplaceBitmapReference(WORD oldId, WORD newId);
  CCharacterMap* GetCharacterMap() const;

  // The CTag part, a version byte (5), the id, the preload mode and the
  // asset attributes.
  void Serialize(CArchive& ar) override;
  // Reads the 16-bit character id; defining tags call it first.
  bool ReadFromSwf(CSwfArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

  // Asset attributes (linkage) of the character.
  bool HasAssetAttributes() const { return true; }
  bool GetAssetEnabled() const { return m_bAssetEnabled; }
  void SetAssetEnabled(bool on) { m_bAssetEnabled = on; }
  CString GetAssetName() const { return m_strAssetName; }
  void SetAssetName(const CString& name) { m_strAssetName = name; }
  LONG GetDefineInFrame() const { return m_nDefineInFrame; }
  void SetDefineInFrame(LONG frame) { m_nDefineInFrame = frame; }
  CString GetAssetClassName() const { return m_strClassName; }
  void SetAssetClassName(const CString& name) { m_strClassName = name; }
  bool GetImportEnabled() const { return m_bImportEnabled; }
  void SetImportEnabled(bool on) { m_bImportEnabled = on; }
  virtual CString GetAssetImportName() const { return m_strImportName; }
  virtual void SetAssetImportName(const CString& name) { m_strImportName = name; }
  virtual CString GetAssetSwfFile() const { return m_strSwfFile; }
  virtual void SetAssetSwfFile(const CString& file) { m_strSwfFile = file; }

 private:
  bool m_bAssetEnabled = false;
  CString m_strAssetName;
  LONG m_nDefineInFrame = 1;
  CString m_strClassName;
  bool m_bImportEnabled = false;
  CString m_strImportName;
  CString m_strSwfFile;
  WORD m_nId = 0;
  LONG m_nPreloadMode = 0;
  CDorvoObj* m_pOwner = nullptr;
};

// The bitmap tag codes, whose characters start with preload mode 4.
bool IsBitmapTagCode(int code);
