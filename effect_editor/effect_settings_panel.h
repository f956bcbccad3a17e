// CEffectSettingsPanel: the effect settings panel. A header with the
// effect's name and duration, the "Load" button that drops the effect menu
// of the effect's object (the types, the preset files, "Browse..."), the
// preset, play and option buttons and the sheet's check boxes (start from
// the current state, reset at start, filter, morphing, author), then one
// page per settings
// page of the effect (its type's page, then cascade, camera and easing),
// each laid out as a dialog page of the page's values. Every change is read back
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
#include "model/dorvo_obj.h"
#include "platform/cstring.h"

class CEffectBase;
class CEffectFilterPage;
class wxButton;
class wxMenu;
class CMenuButton;
class wxNotebook;
class CEffectPageView;
class wxSpinCtrl;
class CFlatCheckBox;
class wxTextCtrl;

class CEffectSettingsPanel : public wxPanel {
 public:
  // Runs each change (`change` writes the effects) with its label: the
  // owner records the undo state before it and refreshes after it. Only
  // changes that write something reach it. The label names what changed;
  // one that starts with "Change " is the undo entry's own text (the edits
  // of the filter lists).
  using ChangeRunner =
      std::function<void(CEffectBase& effect, const wxString& label, const std::function<void()>& change)>;
  // The controls' ids.
  enum : int {
    kNameId = 1484,
    kDurationId = 1521,
    kLoadId = 2139,
    kSaveId = 2520,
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
  // Told of the command chosen from the load menu: an effect type's
  // add-effect command, a preset file's (38000 for the first file) or
  // "Browse...". The owner puts that effect in place of the shown one.
  void SetLoadHook(std::function<void(int commandId)> hook) { m_onLoad = std::move(hook); }
  // "Save..." writes the effect's settings to a preset file, under the name
  // in the name field; `saved` tells whether it did.
  void SetSaveHook(std::function<bool(const CString& name)> save) { m_onSave = std::move(save); }
  // Builds the load menu again for the shown effect's object (the preset
  // files may have changed): the items the object cannot take are greyed.
  void RebuildLoadMenu();
  // The load menu as the button drops it (null without an effect).
  wxMenu* GetLoadMenu() const { return m_loadMenu.get(); }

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
  // Chooses the item of the command from the load menu; false when the menu
  // holds no enabled item of it.
  bool ChooseFromLoadMenu(int commandId);
  wxNotebook* GetNotebook() const { return m_pages; }
  // The laid-out page of that caption (null: none shown).
  CEffectPageView* GetPageView(const wxString& caption) const;

  // ---- the "Filter" page, shown while the effect has filters ----
  // What its buttons do to the shown effect's filter lists, each one undo
  // entry "Change filter for" the target: a filter of a kind (the Insert
  // menu's commands from 34501), a preset file's (34600 on) or one chosen
  // by "Browse..." (34509) added at the end; the filter at `index` deleted
  // or moved by `delta` places. False when nothing changed (no entry then).
  bool InsertFilter(int command);
  bool DeleteFilter(int index);
  bool MoveFilter(int index, int delta);
  // A value typed into the page: the start's (`end` false) or the end's
  // property `id` of the filter at `index`, read into the shown effect and
  // the others shown with it by the rule; false when it changed nothing.
  // With `continuing` (a later step of a drag whose first step was
  // written) the change runs without an undo entry of its own: the runner
  // asks IsContinuingChange.
  bool SetFilterValue(bool end, int index, int id, const SFilterValue& value, bool continuing = false);
  bool IsContinuingChange() const { return m_bContinuingChange; }
  // The page shows the effect's filters again.
  void RefreshFilterPage();
  CEffectFilterPage* GetFilterPage() const { return m_filterPage; }

 private:
  void Fill();
  void UpdateButtons();
  // ">>" and "<<": the option changes and the pages are built again.
  void ShowMoreTabs(bool on);
  std::vector<EffectSettingsPage> PagesOfEffect() const;
  // The pages' values again in the pages that show them already; false
  // when another set of pages is shown.
  bool FillInPlace();
  void BuildPages();
  void OnPageChanged(const wxString& name);
  void ReadBack(const wxString& label);
  // Writes the header and the pages into `effect` by the rule (with
  // `apply` false only tells); answers whether anything changed.
  bool WriteInto(CEffectBase& effect, bool apply) const;
  std::vector<EffectSettingsPage> PagesFromViews() const;
  bool ShowsFilterPage() const;
  // Runs a list edit on the shown effect as one undo entry, when it
  // changes anything (tried on a copy first).
  bool RunFilterEdit(const std::function<bool(CEffectBase&)>& edit);

  CEffectBase* m_effect = nullptr;
  std::vector<CEffectBase*> m_companions;
  // The shown effect about to be freed: the panel shows none.
  CDeletedObjectsWatch m_deletedWatch{[this] { ReleaseDeletedObjects(); }};
  void ReleaseDeletedObjects();
  std::unique_ptr<CEffectBase> m_snapshot;
  std::vector<EffectSettingsPage> m_model;
  std::vector<CEffectPageView*> m_views;
  ChangeRunner m_runChange;
  std::function<void(int)> m_onLoad;
  std::function<bool(const CString&)> m_onSave;
  std::unique_ptr<wxMenu> m_loadMenu;
  void OnLoadChosen(int commandId);
  std::function<void()> m_onPlay, m_onStop;
  std::function<bool()> m_isPlaying;
  wxButton* m_play = nullptr;
  wxButton* m_stop = nullptr;
  wxButton* m_moreTabs = nullptr;
  wxButton* m_fewerTabs = nullptr;
  CFlatCheckBox* m_morphing = nullptr;
  CFlatCheckBox* m_author = nullptr;
  wxButton* m_save = nullptr;
  CMenuButton* m_load = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxSpinCtrl* m_duration = nullptr;
  CFlatCheckBox* m_startFromCurrent = nullptr;
  CFlatCheckBox* m_resetAtStart = nullptr;
  CFlatCheckBox* m_filters = nullptr;
  wxNotebook* m_pages = nullptr;
  CEffectFilterPage* m_filterPage = nullptr;
  bool m_filling = false;
  // Set while a change runs: a refresh then must not destroy the page whose
  // event is being handled.
  bool m_changing = false;
  bool m_bContinuingChange = false;
  // The present gesture's first change was written (its undo entry made).
  bool m_bGestureWritten = false;
  bool m_rebuildPending = false;
  // Set while a page reports a change.
  bool m_inPageEvent = false;
};
