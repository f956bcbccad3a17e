// The docked panel of a class among the panels alive, as window tests find
// the panel they drive.
#pragma once

#include "shell/framework/dock_panel.h"

namespace test_support {

// The first docked panel of class P; null when there is none.
template <class P>
P* FindPanel() {
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* p = dynamic_cast<P*>(bar)) return p;
  return nullptr;
}

}  // namespace test_support
