// Components dragged from the components browser onto the stage: the drag
// carries the component file's path in a format of the program's own; the
// stage places the component centred where it was dropped, as one undo
// entry. Files dragged from the desktop onto the stage go on to the main
// window, which opens or imports them.
#pragma once

#include <functional>

#include <wx/gdicmn.h>

#include "platform/cstring.h"

class CStageWindow;
class CSymbolObj;
class wxDataFormat;
class wxWindow;

const wxDataFormat& ComponentDragFormat();
// Starts dragging the file from `source` (the browser's tree); true when it
// was dropped somewhere that took it.
bool DragComponentFile(wxWindow* source, const CString& path);
// Places the file's component centred on a point of the stage window
// (pixels of its client area): the placed object, or null when there is no
// movie or the file holds no component.
CSymbolObj* PlaceDroppedComponent(CStageWindow& stage, const CString& path, int x, int y);
// Makes the stage take dropped components.
void InstallComponentDropTarget(CStageWindow* stage);

// What a window other than the stage does with a component dragged over it
// (the outline places it at the row it is dropped on). Points are the
// window's client points.
struct ComponentDropActions {
  // Whether the component would go at the point (the window may show
  // where); false shows that it cannot be dropped there.
  std::function<bool(const wxPoint& client)> over;
  // The drag left the window (or ended).
  std::function<void()> leave;
  // Places the file's component at the point; false when nothing was placed.
  std::function<bool(const CString& path, const wxPoint& client)> drop;
};
// Makes `window` take dropped components.
void InstallComponentDropTarget(wxWindow* window, ComponentDropActions actions);
