// The movie panels of the main frame: the timeline, the outline and content
// trees, the Object panel, the Transform panel and the undo history. The
// frame makes them once and places them in its default layout.
#pragma once

class CXMainFrame;
class DockLayout;

namespace movie_panels {

// Makes every panel under the frame's dock manager (hidden until a layout
// shows it); false when one could not be made.
bool Create(CXMainFrame& frame);
// Docks them in the default arrangement: the timeline along the top, the
// trees and the history as tabs at the right, the Object and Transform
// panels as tabs below them.
void AddToDefaultLayout(DockLayout& layout);

}  // namespace movie_panels
