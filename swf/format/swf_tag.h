// The SWF tag object model: CChild is the base of every SWF-level record
// (with a parent link through which a record finds its tag), CTag one tag,
// CCharacter a defining tag with a character id and asset attributes.
#pragma once

#include "base/content/has_asset_attributes.h"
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

class CCharacter : public CTag, public CHasAssetAttributes {
  DECLARE_SERIAL(CCharacter)
 public:
  explicit CCharacter(WORD code = 0) : CTag(code) {}

  WORD GetCharacterId() const { return m_nId; }
  void SetCharacterId(WORD id) {
    m_nId = id;
    if (!m_bCompileId) m_nStoredId = id;
  }
  // The number a compile gives the character: it lasts until the next
  // compile renumbers it, and is never what the movie file keeps, so that
  // compiling leaves the stored movie as it was.
  void SetCompileCharacterId(WORD id) {
    m_bCompileId = true;
    m_nId = id;
  }
  // The attribute word, which the writer reads as the preload mode: 0
  // disabled, 1 before scene, 2 before movie, 3 at the preload frame, 4
  // object default (bitmaps and media start with 4).
  LONG GetPreloadMode() const { return m_nPreloadMode; }
  void SetPreloadMode(LONG mode) { m_nPreloadMode = mode; }
  CDorvoObj* GetOwner() const { return m_pOwner; }
  virtual void SetOwner(CDorvoObj* owner) { m_pOwner = owner; }
  // True when the character referred to the bitmap `oldId` and now to `newId`.
  virtual bool ReplaceBitmapReference(WORD oldId, WORD newId);
  // Writes (or resolves) the characters this one needs, before its own
  // definition is written.
  virtual void WriteDependencies(CSwf& /*writer*/) {}
  // A media character that carries sound and no video (its duplicates are
  // searched among the sounds).
  virtual bool IsAudioOnlyMedia() const { return false; }
  // The character map holding the character (defined with the map).
  CCharacterMap* GetCharacterMap() const;

  // The CTag part, a version byte (5), the id, the attribute word and the
  // seven asset attributes.
  void Serialize(CArchive& ar) override;
  // Reads the 16-bit character id; defining tags call it first.
  bool ReadFromSwf(CSwfArchive& ar) override;
  // Copies and compares the asset attributes and the attribute word, not
  // the id or the owner.
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

  // Asset attributes (linkage) of the character.
  bool HasAssetAttributes() const override { return true; }
  bool IsAssetEnabled() const override { return m_bAssetEnabled; }
  void SetAssetEnabled(bool on) override { m_bAssetEnabled = on; }
  CString GetAssetName() const override { return m_strAssetName; }
  void SetAssetName(const CString& name) override { m_strAssetName = name; }
  int GetDefineFrame() const override { return m_nDefineInFrame; }
  void SetDefineFrame(int frame) override { m_nDefineInFrame = frame; }
  bool IsMovieObjectAsset() const override { return false; }
  CString GetAssetClassName() const override { return m_strClassName; }
  void SetAssetClassName(const CString& name) override { m_strClassName = name; }
  bool IsImportEnabled() const override { return m_bImportEnabled; }
  void SetImportEnabled(bool on) override { m_bImportEnabled = on; }
  CString GetAssetImportName() const override { return m_strImportName; }
  void SetAssetImportName(const CString& name) override { m_strImportName = name; }
  CString GetAssetSwfFile() const override { return m_strSwfFile; }
  void SetAssetSwfFile(const CString& file) override { m_strSwfFile = file; }
  // Writes the character into the writer as a definition; true.
  bool WriteAssetDefinition(CSwf* swf, int flags) override;

 private:
  void ResetAssetAttributes();
  // The attributes that CopyFrom copies and IsEqual compares.
  static const auto& CopiedFields();

  bool m_bAssetEnabled = false;
  CString m_strAssetName;
  LONG m_nDefineInFrame = 1;
  CString m_strClassName;
  bool m_bImportEnabled = false;
  CString m_strImportName;
  CString m_strSwfFile;
  WORD m_nId = 0;
  WORD m_nStoredId = 0;
  bool m_bCompileId = false;
  LONG m_nPreloadMode = 0;
  CDorvoObj* m_pOwner = nullptr;
};

// The bitmap tag codes, whose characters start with preload mode 4.
bool IsBitmapTagCode(int code);
