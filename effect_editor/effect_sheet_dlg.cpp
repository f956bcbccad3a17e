#include "effect_editor/effect_sheet_dlg.h"

#include <wx/sizer.h>
#include <wx/timer.h>

#include <algorithm>
#include <cmath>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "document/effect_preset_files.h"
#include "effect_editor/effect_settings_panel.h"
#include "effects/effect_base.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_presets.h"
#include "files/file_tree.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "properties/page_values.h"

void CEffectSheetDlg::OnCreatePanel() {
  m_settings = new CEffectSettingsPanel(this);
  m_settings->SetChangeRunner([this](CEffectBase& effect, const wxString& label, const std::function<void()>& change) {
    RunChange(effect, label, change);
  });
  m_settings->SetLoadHook([this](int commandId) { LoadEffect(commandId); });
  m_settings->SetSaveHook([this](const CString& name) { return SavePreset(name); });
  m_settings->SetPlayHooks([this] { PlayEffect(); }, [this] { StopEffect(); }, [this] { return m_playing; });
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_settings, 1, wxEXPAND);
  s->SetMinSize(wxSize(220, 300));
  SetSizer(s);
}

CEffectSheetDlg::~CEffectSheetDlg() {
  if (m_playTimer) m_playTimer->Stop();
}

namespace {

CSceneObj* TimelineOf(CEffectBase& effect) {
  CSymbolObj* target = effect.GetTarget();
  CDorvoObj* parent = target ? target->GetParentObj() : nullptr;
  return DYNAMIC_DOWNCAST(CSceneObj, parent ? parent->GetEnclosingTimeline() : nullptr);
}

}  // namespace

void CEffectSheetDlg::PlayEffect() {
  StopEffect();
  CEffectBase* effect = m_settings ? m_settings->GetEffect() : nullptr;
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!effect || !root || !TimelineOf(*effect)) return;
  m_playFrame = std::max(0, effect->GetStartFrame());
  m_playLast = std::max(m_playFrame, effect->GetLastFrame());
  m_playing = true;
  if (!m_playTimer) {
    m_playTimer = std::make_unique<wxTimer>();
    m_playTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PlayStep(); });
  }
  const double rate = root->GetFrameRate();
  const int interval = rate > 0 && std::isfinite(rate) ? std::clamp(int(std::lround(1000 / rate)), 1, 1000) : 83;
  PlayStep();
  if (m_playing) m_playTimer->Start(interval);
  if (m_settings) m_settings->UpdatePlayButtons();
}

void CEffectSheetDlg::StopEffect() {
  if (m_playTimer) m_playTimer->Stop();
  if (!m_playing) return;
  m_playing = false;
  if (m_settings) m_settings->UpdatePlayButtons();
}

void CEffectSheetDlg::PlayStep() {
  // The effect (or the movie) may have gone since the last step.
  CEffectBase* effect = m_settings ? m_settings->GetEffect() : nullptr;
  CSceneObj* scene = effect ? TimelineOf(*effect) : nullptr;
  if (!m_playing || !scene || m_playFrame > m_playLast) {
    StopEffect();
    return;
  }
  {
    DocUpdateScope scope(GetMovie());
    scene->SetCurrentFrame(m_playFrame, true);
  }
  if (++m_playFrame > m_playLast) StopEffect();
}

CEffectBase* CEffectSheetDlg::FindShownEffect(CDorvoDoc* doc, std::vector<CEffectBase*>* companions) {
  if (companions) companions->clear();
  for (CDorvoObj* o : page_edit::SelectedObjects(doc)) {
    auto* symbol = dynamic_cast<CSymbolObj*>(o);
    auto* shown = symbol ? dynamic_cast<CEffectBase*>(symbol->GetFirstSelectedEffect()) : nullptr;
    if (!shown) continue;
    if (companions) {
      CDorvoObjList selected;
      symbol->GetEffectList().CollectSelectedChildren(selected);
      for (POSITION pos = selected.GetHeadPosition(); pos;) {
        auto* e = dynamic_cast<CEffectBase*>(selected.GetNext(pos));
        if (e && e != shown) companions->push_back(e);
      }
    }
    return shown;
  }
  return nullptr;
}

CEffectBase* CEffectSheetDlg::SelectedEffect(std::vector<CEffectBase*>* companions) {
  return FindShownEffect(GetMovie(), companions);
}

void CEffectSheetDlg::ReleaseDeletedEffect() {
  if (!m_given || !m_given->IsPendingDeletion()) return;
  m_given = nullptr;
  // The panel's settings let go of it through their own watch.
}

namespace {

std::vector<const CDorvoObj*> SelectionOf(CDorvoDoc* doc) {
  std::vector<const CDorvoObj*> out;
  for (CDorvoObj* o : page_edit::SelectedObjects(doc)) out.push_back(o);
  return out;
}

}  // namespace

void CEffectSheetDlg::ShowEffect(CEffectBase* effect) {
  m_given = effect;
  m_givenMovie = effect ? GetMovie() : nullptr;
  m_givenSelection = effect ? SelectionOf(GetMovie()) : std::vector<const CDorvoObj*>();
  m_givenOver = effect ? SelectedEffect(nullptr) : nullptr;
  RefreshPanel();
}

void CEffectSheetDlg::RefreshPanel() {
  std::vector<CEffectBase*> companions;
  CEffectBase* shown = SelectedEffect(&companions);
  if (m_given &&
      (GetMovie() != m_givenMovie || shown != m_givenOver || SelectionOf(GetMovie()) != m_givenSelection))
    m_given = nullptr;
  if (!m_settings) return;
  if (m_given) {
    m_settings->SetEffect(m_given, {});
    return;
  }
  m_settings->SetEffect(shown, std::move(companions));
}

void CEffectSheetDlg::RunChange(CEffectBase& effect, const wxString& label, const std::function<void()>& change) {
  CDorvoDoc* doc = GetMovie();
  DocUpdateScope scope(doc);
  // A change with an undo text of its own (an edit of the filter lists)
  // says so; every other one is a change of the effect's settings. A later
  // step of a drag goes into the entry its first step made.
  const bool continuing = m_settings && m_settings->IsContinuingChange();
  if (continuing) {
    // No entry: the drag's first step made it.
  } else if (label.StartsWith("Change ")) {
    effect.LogChange(FromWx(label), 0, 4);
  } else {
    effect.LogChange(CString(u"Change effect settings for ") + effect.GetNameOrTypeName(), 0, 4);
  }
  change();
  // What the object shows at a frame is worked out again.
  if (CSymbolObj* target = effect.GetTarget()) {
    target->ResetFrameMatrixCache();
    target->SetModifiedUp();
  }
}

bool CEffectSheetDlg::SavePreset(const CString& name) {
  CEffectBase* effect = m_settings ? m_settings->GetEffect() : nullptr;
  if (!effect) return false;
  const CString before = effect->CEffectObj::GetName();
  const bool saved = effect_preset_files::SaveEffectPreset(*effect, name);
  // The effect is named after its file now.
  if (saved && effect->CEffectObj::GetName() != before) {
    DocUpdateScope scope(GetMovie());
    effect->SetModifiedUp();
  }
  // The effects browser lists what the folder holds now, saved or not.
  ReloadContentTree(EContentTree::kEffects);
  return saved;
}

bool CEffectSheetDlg::LoadEffect(int commandId) {
  CEffectBase* effect = m_settings ? m_settings->GetEffect() : nullptr;
  CSymbolObj* target = effect ? effect->GetTarget() : nullptr;
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  CStateList* states = doc ? doc->GetStateList() : nullptr;
  if (!target || !root) return false;
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  const size_t before = states ? states->GetCount() : 0;
  target->LogChange(CString(u"Change effect settings for ") + target->GetNameOrTypeName(), 0, 4);
  const bool recorded = states && states->GetCount() == before + 1;
  // The chosen effect takes the place and the length of the selected one
  // that covers the current frame, without a question.
  const bool made = root->AddEffectToSelection(commandId, CDocObj::kEffectReplace, false);
  // A cancelled "Browse..." or a preset that does not load changed nothing:
  // no undo entry for it.
  if (!made && recorded) states->DiscardLastState();
  return made;
}
