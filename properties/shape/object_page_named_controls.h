// The named groups of the Object panel's controls, by which an opener of the
// object dialog (a component's parameter list, for one) keeps some of them
// disabled: a text of items, each a sign and a name, "-" adding the name's
// controls to those disabled and "+" taking them out again, read from left
// to right up to the first item without a sign. Blanks and tabs do not
// count; names compare without regard to case. The header's names
// ("symbolname", "targetable", "AddToLibrary", "PanelIcon",
// "SymbolHyperlink", "ToolName", "allSymbol" for all of them) work on every
// page; each page adds its own ("LineStyle", "FontDetails", "link",
// "display"...), "all" names every control of the page, and a number names
// the control with that id. No toolkit header.
#pragma once

#include <vector>

#include "platform/cstring.h"

namespace named_controls {

struct SNamed {
  std::vector<int> ids;
  bool every = false;  // "all": every control of the page
};

// What `key` names on the page whose box has the id `boxId`
// (CObjectPage::kShapeBox, kTextBox...; 0 or another id: the header's
// names and numbers only). An unknown name names nothing.
SNamed Lookup(int boxId, const CString& key);

// For the controls whose ids are `ids` (a page's controls in any order,
// ids repeated or negative for controls without one), whether `disabledText`
// leaves each disabled.
std::vector<bool> Disabled(int boxId, const CString& disabledText, const std::vector<int>& ids);

}  // namespace named_controls
