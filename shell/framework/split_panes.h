// Two panes of a panel with a CXSplitterWnd between them, laid out as the
// toolkit's splitter window lays out its two (the sash position is the
// first pane's extent in pixels) so that the owners keep their own rules
// for how the split follows the panel's size. The bar moves as the user
// drags it or clicks its collapse button, when it has one (to the far end:
// the second pane gets nothing); then the container sends itself the
// toolkit's "sash position changed" splitter event with the new position.
// Placing the sash from the program sends nothing.
#pragma once

#include <wx/splitter.h>
#include <wx/window.h>

#include "shell/framework/splitter.h"

class CXSplitPanes : public wxWindow {
 public:
  // `splitterId` is the bar's id: its settings section ("Splitter<id>").
  CXSplitPanes(wxWindow* parent, int splitterId, int barSize = 8, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);

  // The first pane above (left of) the bar, the second below (right of)
  // it; `position` > 0 places the sash, else the first layout halves the
  // panes.
  void SplitHorizontally(wxWindow* top, wxWindow* bottom, int position = 0);
  void SplitVertically(wxWindow* left, wxWindow* right, int position = 0);
  // One pane alone, without a bar.
  void Initialize(wxWindow* only);
  // Hides `pane` (the second pane by default) and the bar.
  void Unsplit(wxWindow* pane = nullptr);
  bool IsSplit() const { return m_bSplit; }

  void SetSashPosition(int position);
  int GetSashPosition() const { return m_nSash; }
  int GetSashSize() const { return m_nBar; }
  // Each pane keeps this extent at least (a drag stops there); with the
  // collapse button the second may go down to nothing.
  void SetMinimumPaneSize(int size);
  int GetMinimumPaneSize() const { return m_nMinPane; }
  // The share of a change of size the first pane takes (0: none, the
  // default; 1: all of it).
  void SetSashGravity(double gravity) { m_gravity = gravity; }
  void EnableCollapseButton(bool on);
  CXSplitterWnd* GetSplitter() const { return m_pBar; }
  wxWindow* GetWindow1() const { return m_pFirst; }
  wxWindow* GetWindow2() const { return m_pSecond; }

 private:
  void Split(wxWindow* first, wxWindow* second, bool sideBySide, int position);
  int Extent() const;
  int SecondMinimum() const;
  int Clamp(int position) const;
  void PlacePanes();
  void OnSize(wxSizeEvent& e);
  void OnSplitterMoved(wxCommandEvent& e);
  int m_nBarId;
  CXSplitterWnd* m_pBar = nullptr;
  bool m_bCollapseButton = false;
  wxWindow* m_pFirst = nullptr;
  wxWindow* m_pSecond = nullptr;
  bool m_bSplit = false;
  bool m_bSideBySide = false;
  int m_nBar;
  int m_nSash = -1;
  int m_nMinPane = 0;
  double m_gravity = 0;
  int m_nLastExtent = 0;
  wxDECLARE_EVENT_TABLE();
};
