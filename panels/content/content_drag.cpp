/*
 * Maps windows to callbacks and routes a drag to them by screen point. Hovering, testing and
 * dropping share one lookup that climbs from the window under the pointer. A single static pointer
 * remembers the hovered site, so the old site hears the drag leave before another is told of it.
 */
#include "panels/content/content_drag.h"

#include <map>

#include <wx/utils.h>
#include <wx/window.h>

namespace content_drag {

namespace {

struct Site {
  DropAction drop;
  HoverAction hover;
  AcceptAction accept;
};

std::map<wxWindow*, Site>& Sites() {
  static std::map<wxWindow*, Site> sites;
  return sites;
}

// The site the drag is over.
wxWindow*& Hovered() {
  static wxWindow* hovered = nullptr;
  return hovered;
}

}  // namespace

void RegisterDropSite(wxWindow* window, DropAction action, HoverAction hover, AcceptAction accept) {
  if (!window) return;
  Sites()[window] = Site{std::move(action), std::move(hover), std::move(accept)};
  // Destroy events also arrive from child windows, so only the site's own destruction removes its
  // entry.
  window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& e) {
    if (e.GetEventObject() == window) UnregisterDropSite(window);
    e.Skip();
  });
}

void UnregisterDropSite(wxWindow* window) {
  Sites().erase(window);
  if (Hovered() == window) Hovered() = nullptr;
}

void HoverAt(CDorvoObj* item, const wxPoint& screenPoint) {
  wxWindow* site = item ? FindDropSite(screenPoint) : nullptr;
  if (Hovered() && Hovered() != site) EndHover();
  Hovered() = site;
  if (site && Sites()[site].hover) Sites()[site].hover(item, site->ScreenToClient(screenPoint));
}

void EndHover() {
  wxWindow* site = Hovered();
  // Cleared before the callback runs, so a nested call sends no second notice.
  Hovered() = nullptr;
  if (site && Sites().count(site) && Sites()[site].hover) Sites()[site].hover(nullptr, wxPoint());
}

wxWindow* FindDropSite(const wxPoint& screenPoint) {
  // The innermost registered window wins over a registered ancestor.
  for (wxWindow* w = wxFindWindowAtPoint(screenPoint); w; w = w->GetParent())
    if (Sites().count(w)) return w;
  return nullptr;
}

bool CanDropAt(CDorvoObj* item, const wxPoint& screenPoint) {
  wxWindow* site = item ? FindDropSite(screenPoint) : nullptr;
  if (!site) return false;
  const AcceptAction& accept = Sites()[site].accept;
  return !accept || accept(item, site->ScreenToClient(screenPoint));
}

bool DropAt(CDorvoObj* item, const wxPoint& screenPoint) {
  EndHover();
  wxWindow* site = FindDropSite(screenPoint);
  if (!site || !item) return false;
  // A copy, so the action outlives its map entry if running it unregisters the site.
  const DropAction action = Sites()[site].drop;
  return action && action(item, site->ScreenToClient(screenPoint));
}

}  // namespace content_drag
