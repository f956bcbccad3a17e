// Wheel-button panning: a middle-button press on a scrollable window shows
// a small round anchor at the press point; while it is shown, moving the
// pointer away from it scrolls the window continuously that way, faster
// the farther the pointer is (one step every 50 ms: 1 while within 20
// pixels of the anchor, else a tenth of the distance). A middle click
// without a move leaves it shown; any key, any button or a middle-button
// release away from the press ends it. Ctrl or Shift with the press, or a
// window that cannot scroll, shows none.
#pragma once

#include <functional>

class wxListCtrl;
class wxPoint;
class wxWindow;

// Scrolls the window by steps along each axis (in its own units: pixels,
// frames, rows, lines).
using MouseAnchorScroll = std::function<void(int dx, int dy)>;
// Which axes the window can scroll now.
using MouseAnchorAxes = std::function<void(bool& horizontal, bool& vertical)>;

// Gives the window the anchor. Without `scroll` the window's own scroll
// bars move (its scroll position and a thumb-track scroll event, as a
// drag of the thumb would); without `axes` the axes whose scroll bars can
// move. The anchor lives as long as the window.
void AttachMouseAnchor(wxWindow* window, MouseAnchorScroll scroll = {}, MouseAnchorAxes axes = {});

// Gives a list control the anchor: it scrolls by rows (and columns of
// pixels sideways) while it has more rows than it shows or is wider than
// its window. Answers the window that takes the list's mouse events (the
// list's own, or its item area where the list draws its rows in a child).
wxWindow* AttachListMouseAnchor(wxListCtrl* list);

// For tests: whether the window shows its anchor, and one timer step with
// the pointer at a point of the window's client area.
bool IsMouseAnchorShown(wxWindow* window);
void StepMouseAnchor(wxWindow* window, const wxPoint& client);
// The step one axis takes for the pointer `distance` pixels beyond the
// anchor's edge (negative: before it).
int MouseAnchorStep(int distance);
