// The document view: the stage under its own Layout tab, the panels docked
// beside it as tabs, and the buttons of the tab row, which follow the active
// movie: one closes the movie, or the symbol editor, or the movie clip open
// in place; the other shows what the movie's load had to change.
#pragma once

#include <vector>

#include "platform/types.h"
#include "shell/framework/dock_windows.h"

class CDorvoDoc;

namespace document_view {

// Shows the active movie's change report.
inline constexpr UINT kChangeReportCommand = 33371;

// The tab row's buttons for the active movie (null: none). `clipOpenInPlace`
// when the stage has a movie clip of it open in place; while the project
// wizard leads (`wizardMode`) the row has none.
std::vector<ViewHostWnd::StripButton> TabRowButtons(CDorvoDoc* doc, bool clipOpenInPlace, bool wizardMode);

}  // namespace document_view
