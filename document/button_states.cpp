#include "document/button_states.h"

#include "model/button_obj.h"

namespace button_states {

bool Change(const std::vector<CButtonObj*>& buttons, const std::function<void(CButtonObj&)>& edit) {
  if (buttons.empty()) return false;
  CDorvoObj* target = buttons.front();
  if (buttons.size() > 1 && target->GetParent()) target = target->GetParent();
  target->LogChange(CString(u"Changes to ") + target->GetNameOrTypeName());
  for (CButtonObj* b : buttons) {
    // The old states' area and the new one are both drawn again.
    b->Invalidate();
    edit(*b);
    b->SetModifiedUp();
    b->Invalidate();
  }
  return true;
}

}  // namespace button_states
