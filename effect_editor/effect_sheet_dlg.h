// CEffectSheetDlg: the docked "Effect" panel of the main frame. It shows the
// first selected effect of the open timeline's selected objects in an
// effect settings panel and follows the selection and the movie whenever
// the movie panels refresh. Each change the user makes is one undo entry
// ("Change effect settings for " and the effect's name) recorded on the
// effect's object before the effects are written, inside one update scope,
// so the stage shows the change at the current frame when the scope ends.
// "Load" drops the effect menu of the effect's object: the chosen type or
// preset file takes the place and the length of the selected effect that
// covers the current frame, as one undo entry ("Browse..." asks for the
// file). "Save..." writes the effect to a preset file. "Play" plays the
// effect on the stage, "Stop" stops it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "model/dorvo_obj.h"  // CDeletedObjectsWatch
#include "properties/movie_panel.h"

class CDorvoDoc;
class CString;
class CEffectBase;
class CEffectSettingsPanel;
class wxString;
class wxTimer;

class CEffectSheetDlg : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CEffectSheetDlg, CMoviePanel, "CEffectSheetDlg")

 public:
  // The panel's template and title string ("Effect").
  static constexpr UINT kTemplateId = 5098;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  CEffectSettingsPanel* GetSettings() const { return m_settings; }
  ~CEffectSheetDlg() override;

  // "Play": the stage steps through the shown effect's frames at the
  // movie's frame rate and stays at its last frame; "Stop" ends it where it
  // is.
  void PlayEffect();
  void StopEffect();
  bool IsPlayingEffect() const { return m_playing; }

  // The effect the panel shows for the movie (null: none) and the other
  // selected effects of its object, which a change reaches too.
  static CEffectBase* FindShownEffect(CDorvoDoc* doc, std::vector<CEffectBase*>* companions = nullptr);
  // Shows `effect` (one just inserted, which with several objects selected
  // is not the selected effect the panel follows) until the selection it
  // would follow changes or the effect goes; null: the selected one again.
  void ShowEffect(CEffectBase* effect);

 private:
  void RunChange(CEffectBase& effect, const wxString& label, const std::function<void()>& change);
  bool SavePreset(const CString& name);
 public:
  // The load menu's choice: the effect of the command in place of the
  // shown one. False when nothing was made (no undo entry is left then).
  bool LoadEffect(int commandId);

 private:

  void PlayStep();

  // What the panel would show for the movie now.
  CEffectBase* SelectedEffect(std::vector<CEffectBase*>* companions);
  // Lets go of the given effect when it is about to be freed.
  void ReleaseDeletedEffect();

  CEffectSettingsPanel* m_settings = nullptr;
  // The effect ShowEffect gave, and the movie, its selected objects and
  // the selected effect when it was given (compared only).
  CEffectBase* m_given = nullptr;
  const CDorvoDoc* m_givenMovie = nullptr;
  std::vector<const CDorvoObj*> m_givenSelection;
  const CEffectBase* m_givenOver = nullptr;
  CDeletedObjectsWatch m_deletedWatch{[this] { ReleaseDeletedEffect(); }};
  std::unique_ptr<wxTimer> m_playTimer;
  bool m_playing = false;
  int m_playFrame = 0, m_playLast = 0;
};
