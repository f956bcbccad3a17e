// CMediaStreamObj: a sound or a video placed on a timeline; the base of the
// sound object (CAudioObj) and the video object. It plays its own media
// core or the core of the library media item it is linked to by name.
#pragma once

#include <functional>

#include "model/media_core.h"
#include "model/symbol_obj.h"

class CMediaStreamObj : public CSymbolObj {
  DECLARE_SERIAL(CMediaStreamObj)
 public:
  static constexpr BYTE kSchema = 7;

  CMediaStreamObj() = default;
  explicit CMediaStreamObj(CDorvoObj* owner) : CSymbolObj(owner) {}
  ~CMediaStreamObj() override;

  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  bool UsesMediaCore(const CSmartHandle<CMediaCore>& content) override;
  bool HoldsContentKind(int kind) const override { return kind == 4; }
  void DetachMediaCore(const CSmartHandle<CMediaCore>& content) override { ReleaseLibraryCore(content); }
  bool IsExportTarget(CSwf* writer) override;
  int CountAudioStreams() const override { return HasStreamAudio() ? 1 : 0; }
  bool HasAudioStream() const override { return HasStreamAudio(); }
  CSmartHandle<CMediaCore> GetMediaCore() const override { return GetMediaCore(false); }
  // Kept in the library, the object is a library medium: it lends its own
  // core to the objects and scripts that name it.
  CSmartHandle<CMediaCore> GetMediaCoreOfItem() const override { return GetMediaCore(true); }

  virtual CSmartHandle<CMediaCore> GetMediaCore(bool ownOnly) const;
  // When the object plays `core`, it takes a private copy (the library item
  // goes); true then.
  virtual bool ReleaseLibraryCore(const CSmartHandle<CMediaCore>& core);
  virtual CString GetLibraryName() const { return m_libraryName; }
  virtual void SetLibraryName(const CString& name);

  void SetOwnCore(const CSmartHandle<CMediaCore>& core);

 protected:
  // The movie frames the core's sound lasts, at most a sprite's 65,535.
  static int AudioFrameCount(const CMediaCore& core);
  // The sprite that carries the stream: the sound's stream head and one
  // block a frame when `withAudio`, `drawFrame` for each frame, and a stop on
  // the last frame so that the sound does not start again; then the ids and
  // linkage every definition records.
  bool WriteStreamSprite(CSwf& writer, int frames, bool withAudio, const std::function<void(int)>& drawFrame);

 private:
  mutable CSmartHandle<CMediaCore> m_ownCore;
  mutable CString m_libraryName;
};
