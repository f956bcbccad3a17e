// The actions that name a library item (the base CActionContent, with
// preloadContent and the play and stop of a library sound), and the
// duplicate-movie-clip action.
#pragma once

#include <functional>

#include "base/content/smart_handle.h"
#include "model/action_obj.h"
#include "model/media_core.h"

class CActionContent : public CActionObj {
  DECLARE_SERIAL(CActionContent)
 public:
  static constexpr BYTE kSchema = 3;
  CActionContent() = default;
  explicit CActionContent(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;

  // The class of the library items that the name may designate.
  virtual CRuntimeClass* GetContentClass() const;
  virtual bool CanEditSettings() const { return false; }

  const CString& GetContentName() const { return m_contentName; }
  void SetContentName(const CString& name) {
    if (name != m_contentName) m_contentName = name;
  }
  // The library item of the document that the name designates, or null.
  CDorvoObj* GetContentObject() const;

 private:
  CString m_contentName;
};

class CActionPreloadContent : public CActionContent {
  DECLARE_SERIAL(CActionPreloadContent)
 public:
  static constexpr BYTE kSchema = 1;
  CActionPreloadContent() = default;
  explicit CActionPreloadContent(CDorvoObj* owner) : CActionContent(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  bool HasSettings() const override { return false; }
  CString GetScriptText() const override;
};

// playSound or stopSound of the library sound named by the content name.
class CActionPlaySound : public CActionContent {
  DECLARE_SERIAL(CActionPlaySound)
 public:
  static constexpr BYTE kSchema = 7;
  // The envelope names of the sound effects 1 to 7.
  enum : int { kNoEffect = 0 };

  CActionPlaySound() = default;
  CActionPlaySound(bool stop, CDorvoObj* owner) : CActionContent(owner), m_stop(stop ? 1 : 0) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  bool CanEditSettings() const override { return m_stop == 0 && !GetContentName().IsEmpty(); }

  // Kept in 1..65535.
  void SetLoopCount(int n);
  int GetLoopCount() const;
  void SetVolume(double v) { m_volume = v; }
  double GetVolume() const { return m_volume; }
  bool IsStop() const { return m_stop != 0; }
  void SetDontRestart(bool on) { m_dontRestart = on ? 1 : 0; }
  bool IsDontRestart() const { return m_dontRestart != 0; }
  // The fade flags keep the low byte of the value.
  void SetFadeInFirstLoop(int v) { m_fadeInFirstLoop = v & 0xFF; }
  void SetFadeOutLastLoop(int v) { m_fadeOutLastLoop = v & 0xFF; }
  void SetSoundEffect(int effect) { m_soundEffect = effect; }
  int GetSoundEffect() const { return m_soundEffect; }
  // The sound's media core: the library item's, else the action's own;
  // null unless it has audio.
  CSmartHandle<CMediaCore> GetMediaCore() const;
  void SetOwnMediaCore(const CSmartHandle<CMediaCore>& core) { m_mediaCore = core; }
  int GetFadeInFirstLoop() const { return m_fadeInFirstLoop; }
  int GetFadeOutLastLoop() const { return m_fadeOutLastLoop; }

  // The playing options in the settings dialog the application installed
  // (`parent`: the toolkit's window to open it over, or null). The dialog
  // edits this action directly; unless the user accepts, the options are
  // put back as they were. Nothing for a stop action. True when accepted.
  bool EditSettings(void* parent);

 private:
  int m_loopCount = 1;
  double m_volume = 100.0;
  int m_stop = 0;
  int m_dontRestart = 0;
  int m_fadeInFirstLoop = 0;
  int m_fadeOutLastLoop = 0;
  int m_soundEffect = kNoEffect;
  CSmartHandle<CMediaCore> m_mediaCore;
};

// The play-sound settings dialog: (action, its sound's media, parent
// window) -> accepted.
using PlaySoundSettingsEditor = std::function<bool(CActionPlaySound&, const CSmartHandle<CMediaCore>&, void*)>;
void SetPlaySoundSettingsEditor(PlaySoundSettingsEditor editor);

class CActionDuplicateSprite : public CActionObj {
  DECLARE_SERIAL(CActionDuplicateSprite)
 public:
  static constexpr BYTE kSchema = 3;
  CActionDuplicateSprite() = default;
  explicit CActionDuplicateSprite(CDorvoObj* owner) : CActionObj(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;

  void SetNewName(const CString& name, bool isExpression) {
    m_newName = name;
    m_newNameIsExpression = isExpression ? 1 : 0;
  }
  const CString& GetNewName() const { return m_newName; }
  bool IsNewNameExpression() const { return m_newNameIsExpression != 0; }
  void SetDepth(const CString& depth) { m_depth = depth; }
  const CString& GetDepth() const { return m_depth; }

 private:
  CString m_newName;
  int m_newNameIsExpression = 0;
  CString m_depth = CString(u"1");
};
