// The Sound Effect dialog of a play-sound action: whether the sound
// restarts while it plays, how often it loops, its volume, its sound effect
// and fades, with Play and Stop to hear the sound played that way and the
// bytes its definition takes in a movie. The values and their rules live in
// a struct that works without a window.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/content/smart_handle.h"
#include "model/media_core.h"
#include "shell/framework/dialog.h"
#include "shell/framework/context_menu_ids.h"

class CActionPlaySound;
class CDocObj;
class CDorvoObj;
class NativePlayerWnd;
class SSoundDevice;
class wxTimer;

struct PlaySoundSettingsValues {
  static constexpr int kMaxLoops = 65535;
  int dontRestart = 1;
  int loopCount = 1;
  double volume = 100;
  // The sound effect's place in the list: 0 none, 2 fade in ... 7 right
  // channel only (1 is the list's separator).
  int effect = 0;
  int fadeIn = 0;
  int fadeOut = 0;

  // From the action (none: the defaults), loop count and volume kept in range.
  void Load(const CActionPlaySound* action);
  static int ClampLoops(int loops);
  static double ClampVolume(double volume);
  // Writes every setting into the action, the loop count and volume in range.
  void ApplyTo(CActionPlaySound& action) const;
  // The list's entries in order, an empty text where the separator is.
  static std::vector<CString> EffectNames();
};

// The bytes the sound's definition takes in a movie, as the dialog shows
// them ("%u"); empty without a sound with audio.
CString SoundDefinitionSize(const CSmartHandle<CMediaCore>& sound);

// The library sound the action names in `movie`, or null.
CDorvoObj* FindActionSound(const CActionPlaySound& action, CDocObj* movie);
// A one-frame movie that plays the action's library sound of `movie` as the
// action does. False (with the reason) when the movie holds no such sound
// or the preview cannot be compiled.
bool CompilePlaySoundPreview(const CActionPlaySound& action, CDocObj& movie, std::vector<BYTE>& swf, CString* error);

// Where the previews' sound goes (tests capture it); by default the sound
// card, or nothing when there is none.
using SoundPreviewDeviceFactory = std::function<std::unique_ptr<SSoundDevice>()>;
void SetSoundPreviewDeviceFactory(SoundPreviewDeviceFactory factory);

// A compiled movie played looping in real time, for its sound: a timer
// steps its frames and the sound goes to the previews' device.
class CSoundPreviewPlayer {
 public:
  CSoundPreviewPlayer();
  ~CSoundPreviewPlayer();
  // Starts the movie; false when it does not load.
  bool Start(std::vector<BYTE> swf);
  void Stop();
  // The time passed: the frames due are played.
  void Tick(uint32_t elapsedMs);
  NativePlayerWnd* GetPlayer() const { return m_player.get(); }

 private:
  std::vector<BYTE> m_swf;
  std::unique_ptr<NativePlayerWnd> m_player;
  std::unique_ptr<wxTimer> m_timer;
};

// The base: Play, Stop and the size of a sound.
class CPlaySoundOptionsDlg : public CXDialog {
 public:
  static constexpr int kIdPlay = 2863, kIdStop = 2865, kIdSize = 2856, kIdPlayer = 2866;
  CPlaySoundOptionsDlg(UINT templateId, wxWindow* parent, const CSmartHandle<CMediaCore>& sound);
  ~CPlaySoundOptionsDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  // Writes the settings into the action and plays it looping (after
  // stopping what played). False when nothing could be played.
  bool Play();
  void Stop();
  bool IsPlaying() const;
  // The player of the preview (null when not playing), for tests.
  CSoundPreviewPlayer* GetPreview() const { return m_preview.get(); }
  // Compiles the sound alone and shows its size.
  void UpdateSize();
  bool HasAudio() const { return !m_sound.IsNull() && m_sound->HasAudio(); }
  // The movie whose library holds the sound: the action's own, else the
  // active one (an action being written is in no movie yet).
  CDocObj* GetMovie();

  CString m_strSize;

 protected:
  // Reads the controls and writes the settings into the action.
  virtual void ApplySettings() {}
  void AddPreviewControls(wxSizer* column);
  void EnablePreviewControls();
  CSmartHandle<CMediaCore> m_sound;
  CActionPlaySound* m_pAction = nullptr;

 private:
  std::unique_ptr<CSoundPreviewPlayer> m_preview;
};

class CPlaySoundSettingsDlg : public CPlaySoundOptionsDlg {
 public:
  static constexpr UINT kTemplateId = 5195;
  static constexpr int kIdDontRestart = 2867, kIdEffect = 2858, kIdLoops = 2862, kIdVolume = 2870, kIdFadeIn = 2859,
                       kIdFadeOut = 2860;
  // The menu of sound effects and its first command.
  static constexpr UINT kEffectMenuId = context_menu_id::kSoundEffects;
  static constexpr int kFirstEffectCommand = 39130;

  CPlaySoundSettingsDlg(wxWindow* parent, const CSmartHandle<CMediaCore>& sound, CActionPlaySound* action);
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;

  PlaySoundSettingsValues m_values;

 protected:
  void ApplySettings() override;

 private:
  // Leaving the loop or volume box puts its value in range.
  void ClampBox(int id);
};

// Makes a play-sound action's settings open in this dialog (installed once
// by the application).
void InstallSoundEffectDialog();
