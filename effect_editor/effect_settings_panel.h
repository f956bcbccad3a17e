// CEffectSettingsPanel: the effect settings panel. An effects browser (the
// types the program makes), the sheet's general fields (name, duration,
// start from the current state, reset at start) and one page per settings
// page of the effect (its type's page, then cascade, camera and easing),
// each a property grid of the page's values. Every change is read back
// into the effect at once by the exchange's rule against the snapshot the
// panel took when it was filled, and reported through the change hook, so
// the owner makes one undo entry and refreshes the stage per change.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/panel.h>

#include "effects/effect_settings.h"

class CEffectBase;
class wxChoice;
class wxNotebook;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxSpinCtrl;
class wxCheckBox;
class wxTextCtrl;

class CEffectSettingsPanel : public wxPanel {
 public:
  // Told after each change with its label (the owner opens an undo group
  // and refreshes the stage around it).
  using ChangeHook = std::function<void(CEffectBase& effect, const wxString& label)>;
  // Told when the browser's choice asks for a new effect of a type (the
  // string id of its type name).
  using AddHook = std::function<void(unsigned typeNameId)>;

  CEffectSettingsPanel(wxWindow* parent, wxWindowID id = wxID_ANY);
  ~CEffectSettingsPanel() override;

  // Shows the effect (null: none); the snapshot is taken now.
  void SetEffect(CEffectBase* effect);
  CEffectBase* GetEffect() const { return m_effect; }
  void SetChangeHook(ChangeHook hook) { m_onChange = std::move(hook); }
  void SetAddHook(AddHook hook) { m_onAdd = std::move(hook); }

  // ---- for tests and the keyboard: what a user does ----
  int GetPageCount() const;
  wxString GetPageCaption(int page) const;
  void SelectPage(int page);
  // Sets a value on a page as the user would type it; false when the page
  // has no such value.
  bool SetPageValue(const wxString& name, double value);
  void SetDuration(int frames);
  void ChooseType(unsigned typeNameId);
  wxNotebook* GetNotebook() const { return m_pages; }

 private:
  void Fill();
  void OnGridChanged(wxPropertyGridEvent& event);
  void ReadBack(const wxString& label);
  std::vector<EffectSettingsPage> PagesFromGrids() const;

  CEffectBase* m_effect = nullptr;
  std::unique_ptr<CEffectBase> m_snapshot;
  std::vector<EffectSettingsPage> m_model;
  std::vector<wxPropertyGrid*> m_grids;
  ChangeHook m_onChange;
  AddHook m_onAdd;
  wxChoice* m_browser = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxSpinCtrl* m_duration = nullptr;
  wxCheckBox* m_startFromCurrent = nullptr;
  wxCheckBox* m_resetAtStart = nullptr;
  wxNotebook* m_pages = nullptr;
  bool m_filling = false;
};
