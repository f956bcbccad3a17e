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
#include <wx/window.h>

#include "platform/cstring.h"
#include "platform/types.h"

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

  // An item's rectangle in the content (before scrolling), and the item at
  // a point of the window (-1: none).
  wxRect ItemRect(int index) const;
  int HitTest(const wxPoint& client) const;
  int GetScrollOffset() const { return m_nScroll; }
  void ScrollTo(int offset);
  // The mouse's press and release at a point of the window.
  void OnPress(const wxPoint& client);
  void OnRelease(const wxPoint& client);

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
  bool m_bRefill = true;
  bool m_bPressed = false;
};
