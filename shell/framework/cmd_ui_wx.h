// The toolkit's update events as command updates: an update handler's
// enable, check, radio and text reach the menu item, toolbar button or
// control that asked.
#pragma once

#include "platform/command.h"

#include <wx/string.h>

class wxMenu;
class wxMenuItem;
class wxUpdateUIEvent;
class wxWindow;

class CXUpdateUICmdUI : public CCmdUI {
 public:
  explicit CXUpdateUICmdUI(wxUpdateUIEvent& e);
  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetRadio(BOOL on = TRUE) override;
  void SetText(const CString& text) override;
  bool Touched() const { return m_touched; }

 private:
  wxUpdateUIEvent& m_event;
  bool m_touched = false;
};

// Asks `target` (and its route) for the state of the event's command. True
// when something set the state (then the event is answered).
bool RouteUpdateUI(CCmdTarget* target, wxUpdateUIEvent& e, bool disableIfNoHandler);

// A text that a handler gave a menu item keeps the key the item shows
// (what follows its tab), which is also what makes the key work.
void KeepMenuItemKey(wxMenu* menu, wxUpdateUIEvent& e);
// The label a menu item had before a handler first gave it a text of its
// own ("&Undo\tCtrl+Z" while the item reads "Undo Group"): the command's
// name, as the keyboard map lists it. `current` for an item no handler
// renamed.
wxString OriginalMenuItemLabel(int wxId, const wxString& current);

// Draws a check item's mark as a bullet: a radio mark that, unlike a
// toolkit radio group, each item keeps by itself (none or several may
// show). Other items, and a toolkit without the look, keep the check.
void DrawMenuItemAsRadio(wxMenuItem* item);
// Whether the item's mark is drawn as a bullet.
bool IsMenuItemDrawnAsRadio(const wxMenuItem* item);
// Shows the item's text in bold, as the menu's default item, or plain
// again. A toolkit without the look shows it plain.
void ShowMenuItemAsDefault(wxMenuItem* item, bool on);
// Whether the item's text shows in bold.
bool IsMenuItemShownAsDefault(const wxMenuItem* item);

// Whether `menu` is open on the screen.
bool IsMenuOnScreen(const wxMenu* menu);

// The keys the menus of `frame` show, taken by the toolkit at once. It
// reads a window's menu keys anew only once it is next idle after they
// changed, and a key typed before then is looked up among the old ones: a
// key given to an item, or an item that came with its key, would do
// nothing (nor would the frame run it, since an item shows it).
void TakeMenuKeysNow(wxWindow* frame);
