#include "platform/command.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

bool IsDynamicCommand(UINT id) {
  return (id >= 35900 && id <= 35919) || (id >= 36000 && id <= 37899) || (id >= 38000 && id <= 39999);
}

void CCmdUI::Enable(BOOL) { m_bEnableChanged = true; }
void CCmdUI::SetCheck(int) {}
void CCmdUI::SetRadio(BOOL on) { SetCheck(on ? 1 : 0); }
void CCmdUI::SetText(const CString&) {}

bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler) {
  if (!target) return false;
  m_bEnableChanged = false;
  m_bContinueRouting = false;
  const bool handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this) != FALSE;
  if (disableIfNoHandler && !m_bEnableChanged) Enable(target->OnCmdMsg(m_nID, CN_QUERY_HANDLER, nullptr));
  return handled;
}

void CCmdUIState::Enable(BOOL on) {
  CCmdUI::Enable(on);
  enabled = on != FALSE;
}
void CCmdUIState::SetCheck(int c) { check = c; }
void CCmdUIState::SetRadio(BOOL on) { radio = on != FALSE; }
void CCmdUIState::SetText(const CString& t) { text = t; }

const CCommandMap* CCmdTarget::GetThisCommandMap() {
  static const CCommandMapEntry entries[] = {CCommandMapEntry{}};
  static const CCommandMap map{nullptr, entries};
  return &map;
}

const CCommandMap* CCmdTarget::GetCommandMap() const { return GetThisCommandMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) { return DispatchOwnCommand(nID, nCode, pCmdUI); }

// The map's handlers are members of derived classes stored as members of
// CCmdTarget, which the language allows to be called on an object that has
// them; the sanitizer's type check of such a call looks for CCmdTarget at the
// start of the object (where the frames keep their toolkit base) and would
// report every frame's command.
#if defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
BOOL CCmdTarget::DispatchOwnCommand(UINT nID, int nCode, CCmdUI* pCmdUI) {
  for (const CCommandMap* map = GetCommandMap(); map; map = map->base) {
    for (const CCommandMapEntry* e = map->entries; e->kind != CCommandMapEntry::kEnd; ++e) {
      if (nID < e->first || nID > e->last) continue;
      const bool isUpdate = e->kind == CCommandMapEntry::kUpdate;
      if (nCode == CN_UPDATE_COMMAND_UI) {
        if (!isUpdate || !pCmdUI) continue;
        pCmdUI->m_bContinueRouting = false;
        (this->*e->pmfUpdate)(pCmdUI);
        // A handler that asked for more routing counts as not handled.
        if (pCmdUI->m_bContinueRouting) return FALSE;
        return TRUE;
      }
      if (isUpdate) continue;
      if (nCode == CN_QUERY_HANDLER) return TRUE;
      switch (e->kind) {
        case CCommandMapEntry::kCommand:
          (this->*e->pmf)();
          return TRUE;
        case CCommandMapEntry::kCommandRange:
          (this->*e->pmfId)(nID);
          return TRUE;
        case CCommandMapEntry::kCommandEx:
        case CCommandMapEntry::kCommandRangeEx:
          if ((this->*e->pmfEx)(nID)) return TRUE;
          break;  // declined: later entries and base classes may still take it
        default:
          break;
      }
    }
  }
  return FALSE;
}
