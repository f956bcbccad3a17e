// CLibraryPicker: the library content of the active movie of one kind (solid
// colours, gradients, images, sounds, videos, fonts, stroke styles) as a
// scrolling grid of swatches, or a list of swatches with names; a click
// chooses one and the parent hears of it (a button event). Every picker is
// on one list so that a change of the library refreshes them all.
//
// The program installs the source that lists the library (the controls know
// no movie); without one a picker is empty.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "base/values/color.h"
#include "platform/cstring.h"
#include "platform/types.h"

class XColorButton;

struct LibraryPickerItem {
  std::uintptr_t identity = 0;  // the library content (the same for one fill)
  CString name;
  bool hasColor = false;        // a solid colour: its colour and alpha
  COLORREF color = 0;
  int alpha = 255;
  wxBitmap swatch;              // the content's own picture at the item size
};

// The content of `kind` in the active movie's library, in library order,
// each drawn at `itemSize`.
using LibraryPickerSource = std::function<std::vector<LibraryPickerItem>(int kind, const wxSize& itemSize)>;
void SetLibraryPickerSource(LibraryPickerSource source);
bool HasLibraryPickerSource();

// Opens the properties of a library content for editing; true when it
// changed. The program installs it (the controls know no movie); without
// one a double click does nothing.
using LibraryPickerEditor = std::function<bool(int kind, std::uintptr_t identity, wxWindow* parent)>;
void SetLibraryPickerEditor(LibraryPickerEditor editor);

// What the picker's hosts do to the library itself, installed by the
// program like the editor: add a colour under a name the user gives (true
// when added), delete a content (true when deleted) and add a copy of one
// (true when added), and read a media content's file again (true when
// read). Without them the hosts offer none of it.
struct LibraryPickerActions {
  std::function<bool(const CColor& colour, wxWindow* parent)> addColor;
  std::function<bool(int kind, std::uintptr_t identity, wxWindow* parent)> remove;
  std::function<bool(int kind, std::uintptr_t identity, wxWindow* parent)> duplicate;
  std::function<bool(int kind, std::uintptr_t identity, wxWindow* parent)> reload;
};
void SetLibraryPickerActions(LibraryPickerActions actions);

// Sent to the picker's parent (posted) when the user asks for a context menu
// over an item, with the point on the screen; the item is then the chosen
// one.
wxDECLARE_EVENT(EVT_LIBPICKER_CONTEXTMENU, wxContextMenuEvent);

class CLibraryPicker : public wxWindow {
 public:
  enum Kind : int { kNone = 0, kColors = 1, kGradients = 2, kImages = 3, kSounds = 4, kVideos = 5, kFonts = 6,
                    kStrokes = 7 };

  CLibraryPicker(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxSize(160, 120));
  ~CLibraryPicker() override;

  // Lists the library again; false (and no repaint) when the same items in
  // the same order come back with the same kind, size and look.
  bool Fill(int kind, const wxSize& itemSize = wxSize(12, 12), bool listMode = false);
  void Refill();
  // Every picker fills again at its next paint (the library changed).
  static void InvalidateAll();

  int GetKind() const { return m_nKind; }
  const std::vector<LibraryPickerItem>& GetItems() const { return m_items; }
  // The chosen item's index (-1: none).
  int GetCurrent() const { return m_nCurrent; }
  const LibraryPickerItem* GetCurrentItem() const;
  // Chooses the item of the content (none when it is not listed) and
  // scrolls it into view.
  void SelectIdentity(std::uintptr_t identity);
  // Solid colours only: the first item of exactly that colour; false (and
  // nothing chosen) when there is none or the kind is another.
  bool SelectColor(COLORREF color);
  // The last item of that name becomes the chosen one.
  void SelectByName(const CString& name);

  // Clicks change nothing while locked.
  void SetLocked(bool on) { m_bLocked = on; Refresh(); }
  bool IsLocked() const { return m_bLocked; }
  // A double click opens no properties while read-only.
  void SetReadOnly(bool on) { m_bReadOnly = on; }

  // While the mouse rests over solid colours, the linked colour button
  // shows each one; leaving puts back the colour it had, a click keeps the
  // clicked one.
  void LinkColorButton(XColorButton* button) { m_pLinked = button; }
  // The item under the mouse during that preview (-1: none).
  int GetHotItem() const { return m_nHot; }

  // An item's rectangle in the content (before scrolling), and the item at
  // a point of the window (-1: none).
  wxRect ItemRect(int index) const;
  int HitTest(const wxPoint& client) const;
  int GetScrollOffset() const { return m_nScroll; }
  void ScrollTo(int offset);
  // The mouse's press and release at a point of the window.
  void OnPress(const wxPoint& client);
  void OnRelease(const wxPoint& client);
  // A double click: the chosen content's properties open (not while
  // read-only; while locked only over the chosen item). True when they
  // opened.
  bool OnDoubleClick(const wxPoint& client);
  // Opens the chosen content's properties; true when they opened.
  bool EditCurrent();
  bool CanEditCurrent() const;
  // The library changed through these: every picker lists it again.
  // Adds a colour to the library (its name asked); true when added.
  bool AddColor(const CColor& colour);
  bool CanAddColor() const;
  // Deletes the chosen content, or adds a copy of it; true when done.
  bool DeleteCurrent();
  bool DuplicateCurrent();
  // Reads the chosen media content's file again; true when read.
  bool ReloadCurrent();
  bool CanDeleteCurrent() const;
  bool CanDuplicateCurrent() const;
  // A context menu asked for at a point: the item there becomes the chosen
  // one and the parent hears of it; while locked another item than the
  // chosen one only beeps. True when the parent was told.
  bool OnContextMenu(const wxPoint& client);
  // The tooltip at a point: the item's name (while locked only the chosen
  // item's), else the text of the picker's own id.
  CString ToolTipTextAt(const wxPoint& client) const;
  // The mouse moved to a point (the left button held or not).
  void OnMouseMove(const wxPoint& client, bool leftDown);
  // One step of the colour preview with the mouse at a point.
  void PreviewStep(const wxPoint& client);
  bool IsPreviewing() const { return m_preview.IsRunning(); }

 private:
  void Layout_();
  void Paint();
  void EnsureVisible(int index);
  int ContentHeight() const;

  int m_nKind = kNone;
  wxSize m_itemSize{12, 12};
  bool m_bListMode = false;
  std::vector<LibraryPickerItem> m_items;
  std::vector<wxRect> m_rects;
  int m_nCurrent = -1;
  int m_nScroll = 0;
  bool m_bLocked = false;
  bool m_bReadOnly = false;
  bool m_bRefill = true;
  bool m_bPressed = false;
  // The colour preview: the linked button, its colour before, the item
  // under the mouse, whether a click ended it, whether the picker is
  // setting the button's colour itself.
  XColorButton* m_pLinked = nullptr;
  CColor m_savedColor;
  int m_nHot = -1;
  bool m_bClicked = false;
  bool m_bApplying = false;
  wxTimer m_preview;
  // The item whose name the tooltip shows (-2: the picker's own text).
  int m_nToolTipItem = -3;
};
