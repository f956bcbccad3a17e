// CEffectSettingsPanel: the effect settings panel. An effects browser (the
// types the program makes), the sheet's general fields (name, duration,
// start from the current state, reset at start) and one page per settings
// page of the effect (its type's page, then cascade, camera and easing),
// each a property grid of the page's values. Every change is read back
// into the effect (and the other selected effects shown with it) at once by
// the exchange's rule against the snapshot the panel took when it was
// filled, inside the owner's change runner, so the owner makes one undo
// entry before it and refreshes the stage after it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/panel.h>

#include "effects/effect_settings.h"
#include "platform/cstring.h"

class CEffectBase;
class wxButton;
class wxChoice;
class wxNotebook;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxSpinCtrl;
class wxCheckBox;
class wxTextCtrl;

class CEffectSettingsPanel : public wxPanel {
 public:
  // Runs each change (`change` writes the effects) with its label: the
  // owner records the undo state before it and refreshes after it. Only
  // changes that write something reach it.
  using ChangeRunner =
      std::function<void(CEffectBase& effect, const wxString& label, const std::function<void()>& change)>;
  // Told when the browser's choice asks for a new effect of a type (the
  // string id of its type name).
  using AddHook = std::function<void(unsigned typeNameId)>;

  // The controls' ids: the name, the duration and the effects browser.
  enum : int {
    kNameId = 1484,
    kDurationId = 1521,
    kBrowserId = 2139,
    kSaveId = 2520,
    kLoadId = 2140,
    kFilterId = 1648,
    kPlayId = 2356,
    kStopId = 2984,
    kMoreTabsId = 2211,
    kFewerTabsId = 2110,
    kMorphingId = 3293,
    kNewStartId = 2354,
    kResetElementsId = 2467,
    kAuthorId = 1645,
  };

  CEffectSettingsPanel(wxWindow* parent, wxWindowID id = wxID_ANY);
  ~CEffectSettingsPanel() override;

  // Shows the effect (null: none) with the other selected effects that a
  // change reaches too; the snapshot is taken now. The pages are built
  // again only when their set differs from the one shown (the page in
  // front stays in front when the new set has one of its caption).
  void SetEffect(CEffectBase* effect, std::vector<CEffectBase*> companions = {});
  CEffectBase* GetEffect() const { return m_effect; }
  void SetChangeRunner(ChangeRunner runner) { m_runChange = std::move(runner); }
  void SetAddHook(AddHook hook) { m_onAdd = std::move(hook); }
  // Told when the browser's choice is a preset file of the effects folder
  // (its command, 38000 for the first file).
  void SetAddCommandHook(std::function<void(int commandId)> hook) { m_onAddCommand = std::move(hook); }
  // "Save..." (the effect's settings to a preset file, under the name in
  // the name field) and "Load..." (a preset file in place of the effect).
  void SetPresetHooks(std::function<void(const CString& name)> save, std::function<void()> load) {
    m_onSave = std::move(save);
    m_onLoad = std::move(load);
  }

  // "Play" plays the shown effect on the stage, "Stop" stops it; `playing`
  // tells which of the two the header shows.
  void SetPlayHooks(std::function<void()> play, std::function<void()> stop, std::function<bool()> playing) {
    m_onPlay = std::move(play);
    m_onStop = std::move(stop);
    m_isPlaying = std::move(playing);
    UpdateButtons();
  }
  // Shows "Play" or "Stop" as the owner's playing state says.
  void UpdatePlayButtons();

  // ---- for tests and the keyboard: what a user does ----
  int GetPageCount() const;
  wxString GetPageCaption(int page) const;
  void SelectPage(int page);
  // Sets a value on a page as the user would type it; false when the page
  // has no such value.
  bool SetPageValue(const wxString& name, double value);
  bool SetPageText(const wxString& name, const wxString& text);
  void SetDuration(int frames);
  void ChooseType(unsigned typeNameId);
  wxNotebook* GetNotebook() const { return m_pages; }

 private:
  void Fill();
  void UpdateButtons();
  // ">>" and "<<": the option changes and the pages are built again.
  void ShowMoreTabs(bool on);
  std::vector<EffectSettingsPage> PagesOfEffect() const;
  // The pages' values again in the grids that show them already; false
  // when the grids show another set of pages.
  bool FillInPlace();
  void BuildPages();
  void OnGridChanged(wxPropertyGridEvent& event);
  void ReadBack(const wxString& label);
  // Writes the header and the pages into `effect` by the rule (with
  // `apply` false only tells); answers whether anything changed.
  bool WriteInto(CEffectBase& effect, bool apply) const;
  std::vector<EffectSettingsPage> PagesFromGrids() const;

  CEffectBase* m_effect = nullptr;
  std::vector<CEffectBase*> m_companions;
  std::unique_ptr<CEffectBase> m_snapshot;
  std::vector<EffectSettingsPage> m_model;
  std::vector<wxPropertyGrid*> m_grids;
  ChangeRunner m_runChange;
  AddHook m_onAdd;
  std::function<void(int)> m_onAddCommand;
  // The preset files the browser lists after the types.
  std::vector<CString> m_presetFiles;
  void UpdateBrowser();
  std::function<void(const CString&)> m_onSave;
  std::function<void()> m_onLoad;
  std::function<void()> m_onPlay, m_onStop;
  std::function<bool()> m_isPlaying;
  wxButton* m_play = nullptr;
  wxButton* m_stop = nullptr;
  wxButton* m_moreTabs = nullptr;
  wxButton* m_fewerTabs = nullptr;
  wxCheckBox* m_morphing = nullptr;
  wxCheckBox* m_author = nullptr;
  wxButton* m_save = nullptr;
  wxButton* m_load = nullptr;
  wxChoice* m_browser = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxSpinCtrl* m_duration = nullptr;
  wxCheckBox* m_startFromCurrent = nullptr;
  wxCheckBox* m_resetAtStart = nullptr;
  wxCheckBox* m_filters = nullptr;
  wxNotebook* m_pages = nullptr;
  bool m_filling = false;
  // Set while a change runs: a refresh then must not destroy the grid whose
  // event is being handled.
  bool m_changing = false;
  bool m_rebuildPending = false;
  // Set while a grid's change event is handled.
  bool m_inGridEvent = false;
};
