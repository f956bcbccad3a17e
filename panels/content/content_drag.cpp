#include "panels/content/content_drag.h"

#include <map>

#include <wx/utils.h>
#include <wx/window.h>

namespace content_drag {

namespace {

std::map<wxWindow*, DropAction>& Sites() {
  static std::map<wxWindow*, DropAction> sites;
  return sites;
}

}  // namespace

void RegisterDropSite(wxWindow* window, DropAction action) {
  if (!window) return;
  Sites()[window] = std::move(action);
  window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& e) {
    if (e.GetEventObject() == window) Sites().erase(window);
    e.Skip();
  });
}

void UnregisterDropSite(wxWindow* window) { Sites().erase(window); }

wxWindow* FindDropSite(const wxPoint& screenPoint) {
  for (wxWindow* w = wxFindWindowAtPoint(screenPoint); w; w = w->GetParent())
    if (Sites().count(w)) return w;
  return nullptr;
}

bool DropAt(CDorvoObj* item, const wxPoint& screenPoint) {
  wxWindow* site = FindDropSite(screenPoint);
  if (!site || !item) return false;
  const DropAction action = Sites()[site];
  return action && action(item, site->ScreenToClient(screenPoint));
}

}  // namespace content_drag
