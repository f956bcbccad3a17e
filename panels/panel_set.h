// The movie panels of the main frame: the timeline, the outline and content
// trees, the Object panel, the Transform panel, the undo history and the
// filter list. The frame makes them once and places them in its default
// layout.
#pragma once

class CXMainFrame;
class DockLayout;

namespace movie_panels {

// Makes every panel under the frame's dock manager (hidden until a layout
// shows it); false when one could not be made.
bool Create(CXMainFrame& frame);
// Docks them in the default arrangement: the timeline along the top and, at
// the right, the Transform group over the Object panel over the trees; on
// a small work area Transform is a tab of the Object panel's group, and on
// a very small one the timeline and the trees are shorter. The history and
// the filter list are left hidden.
void AddToDefaultLayout(DockLayout& layout, bool smallWorkArea, bool verySmallWorkArea);

}  // namespace movie_panels
