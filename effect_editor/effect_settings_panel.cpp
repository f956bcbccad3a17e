/*
 * Edits one effect, and the other selected ones with it, through a header of common controls and a
 * notebook of pages. Fill copies the effect into the controls and keeps a clone as m_snapshot. An
 * edit ends in ReadBack, which compares the controls with that snapshot, writes what differs
 * through m_runChange and fills again. m_filling keeps a running Fill from being taken for an
 * edit, m_changing bars a second edit inside the first, and either m_changing or m_inPageEvent
 * postpones a rebuild of the pages. Filter edits take paths of their own with the same guards.
 */
#include "effect_editor/effect_settings_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

#include "controls/menu_button.h"
#include "effect_editor/effect_page_view.h"
#include "effect_editor/effect_filter_page.h"
#include "controls/menu_utils.h"
#include "effects/effect_base.h"
#include "effects/effect_options.h"
#include "effects/effect_row_names.h"
#include "document/effect_preset_files.h"
#include "effects/types/effect_factory.h"
#include "effects/ui/effect_menus.h"
#include "imaging/filter_list.h"
#include "model/symbol_obj.h"
#include "platform/exceptions.h"
#include "platform/resources.h"
#include "properties/filters/filter_page.h"
#include "properties/filters/filter_rows.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/flat_controls.h"
#include "text/text_obj.h"
#include "shell/framework/wx_convert.h"

namespace {

// The load button builds its menu as it drops: the preset files and what
// the effect's object takes are those of the moment.
class LoadMenuButton : public CMenuButton {
 public:
  LoadMenuButton(CEffectSettingsPanel* owner, int id) : CMenuButton(owner, id, "Load"), m_owner(owner) {}
  void OnDrop() override {
    // Has to precede the base call, which drops the menu the button holds at that moment.
    m_owner->RebuildLoadMenu();
    CMenuButton::OnDrop();
  }

 private:
  CEffectSettingsPanel* m_owner;
};

}  // namespace

CEffectSettingsPanel::CEffectSettingsPanel(wxWindow* parent, wxWindowID id) : wxPanel(parent, id) {
  // A compact header, so that the pages keep most of a docked panel's
  // height: the load menu with the preset and play buttons, name and
  // duration on one row, the check boxes wrapped.
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* browse = new wxBoxSizer(wxHORIZONTAL);
  m_load = new LoadMenuButton(this, kLoadId);
  // The choice comes back as the button's own click, not as a command of
  // the frame.
  m_load->SetOption(CMenuButton::kPostCommand, false);
  m_load->SetOption(CMenuButton::kComboLookBit, false);
  m_load->SetLeftText(true);
  m_load->SetToolTip("Replace the effect by another type or a saved effect");
  m_save = new wxButton(this, kSaveId, "Save...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_save->SetToolTip("Save effect settings to file");
  m_play = new wxButton(this, kPlayId, "Play", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_play->SetToolTip("Play effect");
  m_stop = new wxButton(this, kStopId, "Stop", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_stop->SetToolTip("Stop effect");
  m_moreTabs = new wxButton(this, kMoreTabsId, ">>", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_moreTabs->SetToolTip("Show more options");
  m_fewerTabs = new wxButton(this, kFewerTabsId, "<<", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_fewerTabs->SetToolTip("Show fewer options");
  browse->Add(m_load, 0, wxRIGHT, 2);
  browse->Add(m_save, 0, wxRIGHT, 2);
  browse->AddStretchSpacer(1);
  // Play and Stop share a place, as do >> and <<.
  browse->Add(m_play, 0, wxRIGHT, 2);
  browse->Add(m_stop, 0, wxRIGHT, 2);
  browse->Add(m_moreTabs, 0);
  browse->Add(m_fewerTabs, 0);
  top->Add(browse, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);

  auto* general = new wxBoxSizer(wxHORIZONTAL);
  m_name = new wxTextCtrl(this, kNameId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  m_name->SetHint("Name");
  m_name->SetToolTip("Descriptive name for the effect");
  general->Add(m_name, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  // Durations run from 1 to 15000 frames; the control starts at 10.
  m_duration = new wxSpinCtrl(this, kDurationId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                              15000, 10);
  m_duration->SetToolTip("Duration of the effect in frames");
  general->Add(m_duration, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(general, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);
  auto* flags = new wxWrapSizer(wxHORIZONTAL);
  m_startFromCurrent = new CFlatCheckBox(this, kNewStartId, "New start");
  m_startFromCurrent->SetToolTip("Continue on from the position at the end of the previous effects");
  m_resetAtStart = new CFlatCheckBox(this, kResetElementsId, "Reset elem.");
  m_resetAtStart->SetToolTip("Reset elements to their original positions at the start of the effect");
  m_filters = new CFlatCheckBox(this, kFilterId, "Filter");
  m_author = new CFlatCheckBox(this, kAuthorId, "Author");
  m_author->SetToolTip(
      "Author a custom effect by defining custom pages and formulas for effect setting values");
  m_morphing = new CFlatCheckBox(this, kMorphingId, "Morphing");
  m_morphing->SetToolTip("Morph the shape into a shape edited at the effect's start");
  for (CFlatCheckBox* c : {m_startFromCurrent, m_resetAtStart, m_morphing, m_filters, m_author})
    flags->Add(c, 0, wxRIGHT | wxTOP, 4);
  top->Add(flags, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  m_pages = new wxNotebook(this, wxID_ANY);
  top->Add(m_pages, 1, wxEXPAND | wxALL, 4);
  SetSizer(top);

  // The button posts its click once the menu closed; the chosen command is
  // its selection.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoadChosen(m_load->GetCurSel()); }, kLoadId);
  m_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The name as typed, even without Enter.
    ReadBack("Name");
    // Tested after ReadBack, because the owner may have shown another effect, or none, while the
    // change ran.
    if (!m_effect || !m_onSave || m_name->GetValue().IsEmpty()) return;
    m_onSave(FromWx(m_name->GetValue()));
    // A new file is a new item of the load menu, saved or not (another
    // copy may have written the folder meanwhile).
    RebuildLoadMenu();
  });
  // Typing just updates the buttons, as Save needs a name. The text reaches the effect with Enter,
  // with Save, or with the next edit of another control, since WriteInto reads the name each time.
  m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButtons(); });
  m_duration->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { ReadBack("Duration"); });
  m_name->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { ReadBack("Name"); });
  m_startFromCurrent->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadBack("Start from current state"); });
  m_resetAtStart->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadBack("Reset at start"); });
  m_filters->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadBack("Filter"); });
  m_morphing->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadBack("Morphing"); });
  // Authoring is the program's mode, not the effect's: the pages change.
  m_author->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (SetEffectCustomEditing(m_author->GetValue()) && m_effect && !m_changing) BuildPages();
    // The box shows the mode that holds now, whatever the click asked for.
    m_author->SetValue(IsEffectCustomEditingEnabled());
  });
  m_play->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_effect && m_onPlay) m_onPlay();
    UpdatePlayButtons();
  });
  m_stop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_onStop) m_onStop();
    UpdatePlayButtons();
  });
  m_moreTabs->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowMoreTabs(true); });
  m_fewerTabs->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowMoreTabs(false); });
  // Comes last, as it touches the header controls and the notebook made above.
  Fill();
}

CEffectSettingsPanel::~CEffectSettingsPanel() = default;

// The panel holds plain pointers to effects it does not own. This asks the effects themselves, so
// it has to run while those marked for deletion still exist. One companion on its way out is
// enough to clear the whole selection, the shown effect included.
void CEffectSettingsPanel::ReleaseDeletedObjects() {
  const bool companionGone =
      std::any_of(m_companions.begin(), m_companions.end(), [](CEffectBase* e) { return e->IsPendingDeletion(); });
  if ((m_effect && m_effect->IsPendingDeletion()) || companionGone) SetEffect(nullptr, {});
}

void CEffectSettingsPanel::SetEffect(CEffectBase* effect, std::vector<CEffectBase*> companions) {
  m_effect = effect;
  m_companions = std::move(companions);
  std::erase(m_companions, nullptr);
  // The shown effect is written separately, so leaving it among the companions would write it
  // twice in one change.
  std::erase(m_companions, effect);
  Fill();
}

namespace {

// Tells whether the views already built can show another set of pages. What shapes the controls
// must agree in the same order: captions, names, kinds, choices, labels and sliders. Differences
// in the values themselves are not looked at, as a view can be refilled with them.
bool SameLayout(const std::vector<EffectSettingsPage>& a, const std::vector<EffectSettingsPage>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].caption != b[i].caption || a[i].values.size() != b[i].values.size()) return false;
    for (size_t j = 0; j < a[i].values.size(); ++j)
      if (a[i].values[j].name != b[i].values[j].name || a[i].values[j].kind != b[i].values[j].kind ||
          a[i].values[j].choices != b[i].values[j].choices || a[i].values[j].label != b[i].values[j].label ||
          a[i].values[j].slider != b[i].values[j].slider)
        return false;
  }
  return true;
}

}  // namespace

void CEffectSettingsPanel::UpdateButtons() {
  m_save->Enable(m_effect && !m_name->GetValue().IsEmpty());
  m_load->Enable(m_effect != nullptr);
  const bool more = IsShowMoreTabs();
  // Collects whether a control appeared or vanished, so that the panel is laid out again just then
  // and not at every letter typed into the name.
  bool changed = false;
  auto show = [&](wxWindow* w, bool on) {
    // Has to be asked before Show, after which the two would agree.
    if (w->IsShown() != on) changed = true;
    w->Show(on);
  };
  show(m_moreTabs, m_effect && !more);
  show(m_fewerTabs, m_effect && more);
  // Stays null without an effect, and an effect may have no target either, so the lines below test
  // it before use.
  CSymbolObj* target = m_effect ? m_effect->GetTarget() : nullptr;
  // "New start" and "Reset elem." are among the more options; morphing is
  // for shapes.
  show(m_startFromCurrent, !m_effect || (more && !m_effect->IsInstantaneous() && !m_effect->RepeatsFrames()));
  // For a graphic object this box gives way to Morphing. With no effect it stays in view, greyed
  // by Fill, so the empty panel keeps its header.
  show(m_resetAtStart, !m_effect || (more && !(target && target->IsGraphicObj())));
  show(m_morphing, target && target->IsGraphicObj());
  show(m_author, IsAuthoringAllowed());
  m_author->SetValue(IsEffectCustomEditingEnabled());
  UpdatePlayButtons();
  if (changed) Layout();
}

void CEffectSettingsPanel::RebuildLoadMenu() {
  // The button never drops a menu it does not own any more.
  m_load->SetMenu(nullptr);
  m_loadMenu.reset();
  // Without an effect the button is left with no menu at all.
  if (!m_effect) return;
  CSymbolObj* target = m_effect->GetTarget();
  m_loadMenu.reset(effect_menus::MakeEffectMenuFor(target));
  effect_menus::EnableEffectMenuItems(*m_loadMenu, target);
  m_load->SetMenu(m_loadMenu.get());
}

void CEffectSettingsPanel::OnLoadChosen(int commandId) {
  // A command of 0 or less counts as no choice.
  if (m_effect && commandId > 0 && m_onLoad) m_onLoad(commandId);
}

// Chooses an item without opening the menu, ending in the same handler as a click. True means that
// the item was there, enabled and selected, not that the effect was replaced.
bool CEffectSettingsPanel::ChooseFromLoadMenu(int commandId) {
  RebuildLoadMenu();
  if (!m_loadMenu) return false;
  // The menu knows its items by wx ids, so the command is converted here, while the button's
  // SelectById takes the command itself.
  wxMenuItem* item = m_loadMenu->FindItem(WxIdFromCommand(UINT(commandId)));
  if (!item || !item->IsEnabled() || !m_load->SelectById(commandId)) return false;
  OnLoadChosen(commandId);
  return true;
}

void CEffectSettingsPanel::UpdatePlayButtons() {
  // Without a callback to ask, the effect counts as not playing.
  const bool playing = m_isPlaying && m_isPlaying();
  m_play->Enable(m_effect && m_onPlay);
  m_stop->Enable(m_effect != nullptr);
  // Play should be in view exactly when nothing plays, so equal values mean the buttons are about
  // to swap: shown and playing are both true when playing has just begun.
  const bool changed = m_play->IsShown() == playing;
  m_play->Show(!playing);
  m_stop->Show(playing);
  if (changed) Layout();
}

void CEffectSettingsPanel::ShowMoreTabs(bool on) {
  const bool changed = on ? ShowMoreTabsOn() : ShowMoreTabsOff();
  // Going to the mode already set leaves the pages as they are. During a change the rebuild below
  // is skipped; the Fill that ends the change then finds the other set of pages.
  if (!changed) return;
  UpdateButtons();
  if (m_effect && !m_changing) BuildPages();
}

std::vector<EffectSettingsPage> CEffectSettingsPanel::PagesOfEffect() const {
  // Uses m_effect unchecked, so callers must make sure there is one.
  return ShownPages(*m_effect, IsShowMoreTabs());
}

void CEffectSettingsPanel::Fill() {
  // ReadBack returns at once while this is set, so a control that reports while being filled does
  // not write half-filled values into the effect.
  m_filling = true;
  m_snapshot.reset();
  const bool any = m_effect != nullptr;
  for (wxWindow* w :
       std::initializer_list<wxWindow*>{m_name, m_duration, m_startFromCurrent, m_resetAtStart, m_filters, m_morphing})
    w->Enable(any);
  if (!m_effect) {
    m_pages->DeleteAllPages();
    // The notebook has destroyed its pages, so the plain pointers to them must go at once.
    m_filterPage = nullptr;
    m_views.clear();
    m_model.clear();
    m_name->ChangeValue(wxString());
    // ChangeValue above sends no text event, so the buttons have to be updated by hand.
    UpdateButtons();
    m_filling = false;
    return;
  }
  // A clone, independent of the effect: it holds the values the controls started from, which the
  // next edit is compared with.
  m_snapshot = CloneEffect(*m_effect);
  const EffectSheetState state = FillSheetState(*m_effect);
  m_name->ChangeValue(ToWx(state.name));
  m_duration->SetValue(state.duration);
  // An effect without a duration still shows a number, but the field takes no input.
  m_duration->Enable(state.hasDuration);
  m_startFromCurrent->SetValue(state.startFromCurrent);
  m_resetAtStart->SetValue(state.resetAtStart);
  m_filters->SetValue(state.hasFilters);
  m_morphing->SetValue(state.hasMorph);
  UpdateButtons();
  // Refilling keeps the page windows. New ones are needed when the set of pages differs, and may
  // be built here just when no page handler or change is still running.
  if (!FillInPlace()) {
    if (m_changing || m_inPageEvent) {
      // The page whose change runs now must outlive its handler: the new
      // pages come once it returned.
      if (!m_rebuildPending) {
        // Several fills before the delayed call lead to one rebuild. Until it comes, m_views and
        // m_model both stay the old ones and still match by index. The delayed Fill works from
        // whatever effect is shown by then.
        m_rebuildPending = true;
        CallAfter([this] {
          m_rebuildPending = false;
          Fill();
        });
      }
    } else {
      BuildPages();
    }
  }
  m_filling = false;
}

// Puts new values into the existing pages and returns false if they do not fit. Both tests come
// before the first write, so on false the views and m_model are untouched. After a time without an
// effect m_model is empty, so an effect with one page or more gives false.
bool CEffectSettingsPanel::FillInPlace() {
  std::vector<EffectSettingsPage> pages = PagesOfEffect();
  if (m_views.size() != m_model.size() || !SameLayout(pages, m_model)) return false;
  if ((m_filterPage != nullptr) != ShowsFilterPage()) return false;
  if (m_filterPage) m_filterPage->Fill(*m_effect, IsSwf8Movie(*m_effect));
  for (size_t i = 0; i < pages.size(); ++i) m_views[i]->Fill(pages[i]);
  // PagesFromViews starts from m_model, so it must hold the values the views now show.
  m_model = std::move(pages);
  return true;
}

// Replaces the whole notebook. It needs an effect and must not run inside a handler of one of the
// pages, as it destroys them.
void CEffectSettingsPanel::BuildPages() {
  // The front page is remembered by caption, because its index can shift when pages come or go.
  const int front = m_pages->GetSelection();
  const wxString frontCaption = front >= 0 ? m_pages->GetPageText(size_t(front)) : wxString();
  m_pages->DeleteAllPages();
  m_filterPage = nullptr;
  m_views.clear();
  m_model = PagesOfEffect();
  int select = -1;
  // A text's characters show in the font of its first run.
  wxFont textFont;
  // For a target that is no text, or a text without runs, textFont stays unset and the IsOk test
  // below leaves the views their own font.
  if (const auto* text = m_effect ? dynamic_cast<const CTextObj*>(m_effect->GetTarget()) : nullptr;
      text && !text->fontRuns.empty()) {
    const CFontStyle& run = text->fontRuns.front();
    textFont = wxFont(wxFontInfo(12).FaceName(ToWx(run.GetFaceName())).Bold(run.bold != 0).Italic(run.italic != 0));
  }
  for (const EffectSettingsPage& page : m_model) {
    // The notebook is the parent and destroys the view; m_views just borrows the pointer.
    auto* view = new CEffectPageView(m_pages, page);
    if (textFont.IsOk()) view->SetCharacterFont(textFont);
    view->SetChangeHandler([this](const wxString& name) { OnPageChanged(name); });
    m_pages->AddPage(view, ToWx(page.caption));
    // The size before push_back is this page's index, as the views fill the emptied notebook from
    // 0: the third page finds a size of 2.
    if (ToWx(page.caption) == frontCaption) select = int(m_views.size());
    m_views.push_back(view);
  }
  // The filters the effect animates come last.
  if (ShowsFilterPage()) {
    m_filterPage = new CEffectFilterPage(m_pages, *this);
    m_filterPage->Fill(*m_effect, IsSwf8Movie(*m_effect));
    // The page count before AddPage is the index this page will get, 3 after three views.
    if (frontCaption == "Filter") select = int(m_pages->GetPageCount());
    m_pages->AddPage(m_filterPage, "Filter");
  }
  // Still -1 when the old front page is gone; the choice is then left to the notebook.
  if (select >= 0) m_pages->SetSelection(size_t(select));
  Layout();
  Refresh();
}

std::vector<EffectSettingsPage> CEffectSettingsPanel::PagesFromViews() const {
  // Starting from the model keeps a value that Read does not replace, such as that of a number
  // field whose text is no number.
  std::vector<EffectSettingsPage> pages = m_model;
  for (size_t i = 0; i < pages.size() && i < m_views.size(); ++i) m_views[i]->Read(pages[i]);
  return pages;
}

void CEffectSettingsPanel::OnPageChanged(const wxString& name) {
  // The page that reports must outlive its report, even when the change
  // gives the effect another set of pages.
  const bool outer = !m_inPageEvent;
  m_inPageEvent = true;
  ReadBack(name);
  // A report raised inside another one leaves the flag set, since the outer page's handler has not
  // returned yet.
  if (outer) m_inPageEvent = false;
}

// With `apply` false it just tells whether a write would change `effect`; with true it writes. The
// controls are compared with the snapshot of the shown effect, not with `effect`. Say the shown
// one lasts 10 frames and a companion 20: after an edit to 15 both get 15, but after an edit of
// the name alone the companion keeps its 20.
bool CEffectSettingsPanel::WriteInto(CEffectBase& effect, bool apply) const {
  // Begins with the snapshot's state, so whatever no control sets below compares as unchanged.
  EffectSheetState state = FillSheetState(*m_snapshot);
  state.name = FromWx(m_name->GetValue());
  state.duration = m_duration->GetValue();
  state.startFromCurrent = m_startFromCurrent->GetValue();
  state.resetAtStart = m_resetAtStart->GetValue();
  state.hasFilters = m_filters->GetValue();
  // A hidden box says nothing about the user's wish, so the snapshot's value stands.
  if (m_morphing->IsShown()) state.hasMorph = m_morphing->GetValue();
  const std::vector<EffectSettingsPage> pages = PagesFromViews();
  if (!apply) return SheetStateWouldChange(effect, state, *m_snapshot) || PagesWouldChange(effect, pages, *m_snapshot);
  const bool changed = ApplySheetState(effect, state, *m_snapshot);
  // ReadFromPages stands first because `||` would skip it once `changed` is true, and the page
  // values would be lost.
  return ReadFromPages(effect, pages, *m_snapshot) || changed;
}

// The way by which header and page edits reach the effects: a dry run, the write, then a new Fill.
// `label` names the change for m_runChange.
void CEffectSettingsPanel::ReadBack(const wxString& label) {
  if (m_filling || m_changing || !m_effect || !m_snapshot) return;
  // What writes nothing is no change and makes no undo entry.
  bool changes = WriteInto(*m_effect, false);
  for (CEffectBase* e : m_companions) changes = changes || WriteInto(*e, false);
  if (!changes) {
    // Shows the effect's own values again, in place of an entry that led to no change.
    Fill();
    return;
  }
  // Copies, because the owner may call SetEffect while the change runs and replace both members.
  CEffectBase* shown = m_effect;
  const std::vector<CEffectBase*> companions = m_companions;
  // Captures locals by reference, so m_runChange must call it before returning and not keep it for
  // later.
  auto change = [&] {
    // The other selected effects first, the shown one last: each takes
    // only the values the user changed.
    for (CEffectBase* e : companions) WriteInto(*e, true);
    WriteInto(*shown, true);
  };
  // Keeps controls that report during the change from starting another. It is cleared before the
  // Fill below, so that Fill can rebuild the pages at once unless a page's own report is still
  // running.
  m_changing = true;
  if (m_runChange) m_runChange(*shown, label, change);
  else change();
  m_changing = false;
  // The values just written are those the next change compares with (the
  // owner may have shown another effect meanwhile).
  if (m_effect) Fill();
}

// Counts the filter page too, so a page number can be one past the end of m_views.
int CEffectSettingsPanel::GetPageCount() const { return int(m_pages->GetPageCount()); }

wxString CEffectSettingsPanel::GetPageCaption(int page) const { return m_pages->GetPageText(size_t(page)); }

void CEffectSettingsPanel::SelectPage(int page) {
  m_pages->SetSelection(size_t(page));
  m_pages->Refresh();
}

bool CEffectSettingsPanel::SetPageValue(const wxString& name, double value) {
  for (CEffectPageView* view : m_views) {
    if (!view->PutValue(name, value)) continue;
    // As the user's edit, read once.
    ReadBack(name);
    // Returns at once because ReadBack may have rebuilt the pages and with them m_views, which the
    // loop runs over. True means that a view took the value, not that the effect changed.
    return true;
  }
  return false;
}

bool CEffectSettingsPanel::SetPageText(const wxString& name, const wxString& text) {
  for (CEffectPageView* view : m_views) {
    if (!view->PutText(name, text)) continue;
    // PutText makes no report of its own, so the value is read back here; as in SetPageValue, the
    // loop must not go on afterwards.
    ReadBack(name);
    return true;
  }
  return false;
}

CEffectPageView* CEffectSettingsPanel::GetPageView(const wxString& caption) const {
  // Searches the settings pages alone: the filter page is not in m_views and gives null. Of two
  // equal captions the first is taken.
  for (size_t i = 0; i < m_views.size() && i < m_model.size(); ++i)
    if (ToWx(m_model[i].caption) == caption) return m_views[i];
  return nullptr;
}

void CEffectSettingsPanel::SetDuration(int frames) {
  m_duration->SetValue(frames);
  // Setting the spin control from code sends no event, so the edit is reported by hand.
  ReadBack("Duration");
}

// ---------------------------------------------------------------------------
// The filter page

bool CEffectSettingsPanel::ShowsFilterPage() const {
  // An effect limited to its custom pages gets no filter page, even if it has filters.
  return m_effect && m_effect->HasFilters() && !m_effect->IsOnlyCustomPages();
}

void CEffectSettingsPanel::RefreshFilterPage() {
  if (m_filterPage && m_effect) m_filterPage->Fill(*m_effect, IsSwf8Movie(*m_effect));
}

// Runs an edit of the filter list on the shown effect; companions are not touched. `edit` is
// called twice, first on a clone and then on the effect, so it must rely on nothing that its first
// call alters and must return whether it changed something.
bool CEffectSettingsPanel::RunFilterEdit(const std::function<bool(CEffectBase&)>& edit) {
  if (!m_effect || m_changing || m_filling) return false;
  // An edit that changes nothing makes no undo entry.
  std::unique_ptr<CEffectBase> trial = CloneEffect(*m_effect);
  if (!trial || !edit(*trial)) return false;
  CEffectBase* shown = m_effect;
  CSymbolObj* target = shown->GetTarget();
  const wxString label =
      "Change filter for " + ToWx(target ? target->GetNameOrTypeName() : shown->GetNameOrTypeName());
  // Stays false if m_runChange declines to call `change`, so the result tells about the real edit
  // and not the trial.
  bool done = false;
  auto change = [&] { done = edit(*shown); };
  m_changing = true;
  if (m_runChange) m_runChange(*shown, label, change);
  else change();
  m_changing = false;
  if (m_effect) Fill();
  return done;
}

bool CEffectSettingsPanel::InsertFilter(int command) {
  if (!m_effect || !m_effect->HasFilters()) return false;
  std::unique_ptr<CFilter> filter;
  // Eight commands from kFirstKind on stand for the kinds 0 to 7, so kFirstKind + 2 creates kind
  // 2. Another command is looked up as a preset file.
  if (command >= CFilterListPage::kFirstKind && command < CFilterListPage::kFirstKind + 8) {
    filter.reset(CreateFilterOfKind(command - CFilterListPage::kFirstKind));
  } else {
    const CString path = filter_rows::PresetFileOf(command);
    if (path.IsEmpty()) return false;
    try {
      filter.reset(LoadFilterPreset(path));
    } catch (const CException&) {
      // A preset that cannot be loaded ends the insertion before any effect is touched.
      return false;
    }
  }
  if (!filter) return false;
  // The same filter object goes to the trial and to the real insertion, and is destroyed when this
  // method returns.
  return RunFilterEdit([&](CEffectBase& e) { return InsertEffectFilter(e, *filter); });
}

bool CEffectSettingsPanel::DeleteFilter(int index) {
  return RunFilterEdit([index](CEffectBase& e) { return DeleteEffectFilter(e, index); });
}

bool CEffectSettingsPanel::MoveFilter(int index, int delta) {
  return RunFilterEdit([index, delta](CEffectBase& e) { return MoveEffectFilter(e, index, delta); });
}

// Sets one filter value on the shown effect and its companions, again comparing with the snapshot.
// `continuing` marks a further step of a gesture, such as a drag; the gesture's first call passes
// false, which clears m_bGestureWritten.
bool CEffectSettingsPanel::SetFilterValue(bool end, int index, int id, const SFilterValue& value, bool continuing) {
  if (!continuing) m_bGestureWritten = false;
  if (!m_effect || !m_snapshot || m_changing || m_filling) return false;
  const CEffectBase& snapshot = *m_snapshot;
  auto write = [&](CEffectBase& e, bool apply) {
    return SetEffectFilterValue(e, snapshot, end, index, id, value, apply);
  };
  bool changes = write(*m_effect, false);
  // The write stands before `||`, so each companion is asked even when a change is already
  // certain; `apply` is false, so nothing is written yet.
  for (CEffectBase* e : m_companions) changes = write(*e, false) || changes;
  // Unlike ReadBack, this leaves the controls without a new Fill when nothing changes.
  if (!changes) return false;
  CEffectBase* shown = m_effect;
  const std::vector<CEffectBase*> companions = m_companions;
  auto change = [&] {
    for (CEffectBase* e : companions) write(*e, true);
    write(*shown, true);
  };
  m_changing = true;
  // A step counts as continuing just when the gesture's first call wrote something. First call
  // writes: the flag is set below and the next step gets true. First call changes nothing: it
  // returns above, and the next step gets false, as there is no earlier change to continue.
  m_bContinuingChange = continuing && m_bGestureWritten;
  if (m_runChange) m_runChange(*shown, "Filter", change);
  else change();
  m_bContinuingChange = false;
  if (!continuing) m_bGestureWritten = true;
  m_changing = false;
  // Renews the snapshot, so the next step of a gesture is compared with the value just written and
  // not with the one at its start.
  if (m_effect) Fill();
  return true;
}

