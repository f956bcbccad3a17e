// CMediaContentObj: a sound or video of the movie's content library. Its
// only content is one media character (CMediaCore) held through a handle;
// placed sound and video objects linked to the item by name and the
// play-sound actions that name it share that character. The item gives it
// a name, an icon and a thumbnail (the first picture of a video), script
// properties, its stored form, the opening of media files and the linkage
// (kept by the character).
#pragma once

#include "base/content/smart_handle.h"
#include "model/content_obj.h"
#include "model/media_core.h"

class CMediaCharacter;
class CSoundObj;

class CMediaContentObj : public CContentObj {
  DECLARE_SERIAL(CMediaContentObj)
 public:
  static constexpr BYTE kSchema = 2;

  CMediaContentObj();
  // The library sound of an older movie as an item of this kind: its name,
  // linkage, sound settings and samples.
  explicit CMediaContentObj(const CSoundObj& old);
  ~CMediaContentObj() override;

  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  // The item starts again with a new, empty media character of its
  // document, at the settings' defaults, and no file name.
  void ResetContents(bool resetScriptObjects) override;
  bool IsEquivalentTo(const CDorvoObj* other) const override;
  void SetParent(CDorvoObj* parent) override;
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  int GetIconId() const override;
  int GetImageIndex() const override;
  int DrawItem(CCanvas& dc, const CRect& rect, int flags) override;
  CSmartHandle<CMediaCore> GetMediaCoreOfItem() const override { return m_core; }

  CString GetFileName() const override { return GetMediaFileName(); }
  void SetFileName(const CString& name) override { SetMediaFileName(name); }
  // Opens a sound (kind 1) or video file (any other kind) into the item.
  bool ImportFile(const CString& path, int kind) override;

  // The file the media came from; empty without media.
  CString GetMediaFileName() const;
  void SetMediaFileName(const CString& name);
  // Opens a media file into the item's character; 0, or the id of the
  // message that says why it could not be read (the item then unchanged).
  // An unnamed item is named after the file.
  UINT OpenFile(const CString& path, bool withVideo = true);
  // The item takes the character (and becomes its owner); the second also
  // takes its file name and names an unnamed item after the file.
  void SetCore(const CSmartHandle<CMediaCore>& core);
  // Holds a character that stays its sound's or video's, owner and parent
  // unchanged (see CSolidColorObj::ShareSolidColor); an empty handle lets
  // go of it.
  void ShareCore(const CSmartHandle<CMediaCore>& core);
  void SetCoreAndName(const CSmartHandle<CMediaCore>& core);
  CSmartHandle<CMediaCore> GetMediaCore() const { return m_core; }
  CMediaCharacter* GetCharacter() const;
  bool HasAudio() const;
  bool HasVideo() const;

  // The linkage settings live with the character.
  bool HasAssetAttributes() const override { return true; }
  bool IsAssetEnabled() const override;
  void SetAssetEnabled(bool on) override;
  CString GetAssetName() const override;
  void SetAssetName(const CString& name) override;
  int GetDefineFrame() const override;
  void SetDefineFrame(int frame) override;
  bool IsMovieObjectAsset() const override { return false; }
  CString GetAssetClassName() const override;
  void SetAssetClassName(const CString& name) override;
  bool IsImportEnabled() const override;
  void SetImportEnabled(bool on) override;
  CString GetAssetSwfFile() const override;
  void SetAssetSwfFile(const CString& file) override;
  CString GetAssetImportName() const override;
  void SetAssetImportName(const CString& name) override;
  bool WriteAssetDefinition(CSwf* swf, int flags) override;

 private:
  // A new, empty media character of the item's document at the settings'
  // defaults.
  void NewCore();
  void AdoptCore();
  // Names an unnamed item after the file: its title, or "title_Copy",
  // "title_Copy_2"... when a sibling has that name.
  void NameAfterFile(const CString& path);

  CSmartHandle<CMediaCore> m_core;
};
