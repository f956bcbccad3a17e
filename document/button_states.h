// One change to the state settings of some buttons, as the Show All States
// command and the button page make it: a single undo step, the movie marked
// modified, every button drawn again.
#pragma once

#include <functional>
#include <vector>

class CButtonObj;

namespace button_states {

// Records one undo state ("Changes to " and the button's name, or its
// parent's when there are several), runs edit on each button, marks each
// modified and redraws it. False when there is no button.
bool Change(const std::vector<CButtonObj*>& buttons, const std::function<void(CButtonObj&)>& edit);

}  // namespace button_states
