// CEffectSheetDlg: the docked "Effect" panel of the main frame. It shows the
// first selected effect of the open timeline's selected objects in an
// effect settings panel and follows the selection and the movie whenever
// the movie panels refresh. Each change the user makes is one undo entry
// ("Change effect settings for " and the effect's name) recorded on the
// effect's object before the effects are written, inside one update scope,
// so the stage shows the change at the current frame when the scope ends.
// The effects browser adds an effect of the chosen type to the selected
// objects through the type's add-effect command, replacing the selected
// effect that covers the current frame. "Save..." writes the effect to a
// preset file; "Load..." puts the effect of a preset file in its place, with
// its start and duration, as one undo entry.
#pragma once

#include <functional>
#include <vector>

#include "properties/movie_panel.h"

class CDorvoDoc;
class CString;
class CEffectBase;
class CEffectSettingsPanel;
class wxString;

class CEffectSheetDlg : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CEffectSheetDlg, CMoviePanel, "CEffectSheetDlg")

 public:
  // The panel's template and title string ("Effect").
  static constexpr UINT kTemplateId = 5098;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  CEffectSettingsPanel* GetSettings() const { return m_settings; }

  // The effect the panel shows for the movie (null: none) and the other
  // selected effects of its object, which a change reaches too.
  static CEffectBase* FindShownEffect(CDorvoDoc* doc, std::vector<CEffectBase*>* companions = nullptr);

 private:
  void RunChange(CEffectBase& effect, const wxString& label, const std::function<void()>& change);
  void AddEffectOfType(unsigned typeNameId);
  void SavePreset(const CString& name);
  void LoadPreset();

  CEffectSettingsPanel* m_settings = nullptr;
};
