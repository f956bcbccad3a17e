// Library content dragged from the content tree to another window of the
// program (the stage, the outline tree). The drag runs inside the process:
// the tree holds the mouse, and on release the window under the pointer is
// asked whether it is a drop site. Windows register as drop sites with the
// action that places what is dropped; the stage registers its window, so
// the content tree never includes the stage.
#pragma once

#include <functional>

#include <wx/gdicmn.h>

class CDorvoObj;
class wxWindow;

namespace content_drag {

// Places `item` at a client point of the site's window; true when it did.
using DropAction = std::function<bool(CDorvoObj* item, const wxPoint& clientPoint)>;
// The drag is over the site at a client point (the site shows where a drop
// would go); `item` null: the drag left the site or ended.
using HoverAction = std::function<void(CDorvoObj* item, const wxPoint& clientPoint)>;

// Whether the site would take `item` at a client point (the drag shows the
// no-drop cursor where not).
using AcceptAction = std::function<bool(CDorvoObj* item, const wxPoint& clientPoint)>;

// Registers `window` (and its children) as a drop site until it is
// destroyed or unregistered. Without `accept` it takes whatever comes.
void RegisterDropSite(wxWindow* window, DropAction action, HoverAction hover = {}, AcceptAction accept = {});
// The drag moved to a screen point: the site there hears where, the site it
// left that it left.
void HoverAt(CDorvoObj* item, const wxPoint& screenPoint);
// The drag ended or was cancelled: the site it was over forgets it.
void EndHover();
void UnregisterDropSite(wxWindow* window);
// The drop site at a screen point, or null.
wxWindow* FindDropSite(const wxPoint& screenPoint);
// A site at the screen point takes `item` there.
bool CanDropAt(CDorvoObj* item, const wxPoint& screenPoint);
// Drops `item` at a screen point; false when no site is there or it refused.
bool DropAt(CDorvoObj* item, const wxPoint& screenPoint);

}  // namespace content_drag
