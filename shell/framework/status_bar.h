// The main frame's status bar with the document tab strip at its left end.
// The user widens or narrows the strip by dragging a 3-pixel grip at its
// right edge; the width is kept in the settings per status bar. Pane 0 is
// the strip's place (text set there goes to pane 1); the pane of command
// 33524 is the space the strip may grow into.
#pragma once

#include <wx/statusbr.h>

#include "platform/command.h"

class CXStatusBar;
class ProfileStore;

// Updates of status panes: enable shows or greys the pane's text, check
// draws it raised, text replaces it.
class XStatusCmdUI : public CCmdUI {
 public:
  XStatusCmdUI(CXStatusBar* bar, UINT index) : m_pBar(bar) { m_nIndex = index; }
  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetText(const CString& text) override;

 private:
  CXStatusBar* m_pBar;
};

class CXStatusBar : public wxStatusBar {
 public:
  static constexpr UINT kTabSpacePane = 33524;
  static constexpr int kMinTabWidth = 100;

  // `id` names the bar in the settings (the toolkit gives the window its own).
  CXStatusBar(wxWindow* parent, int id = 59393);

  // The panes' command ids (0 for a separator pane: the message).
  bool SetIndicators(const UINT* ids, int count);
  UINT GetPaneId(int index) const;
  int CommandToIndex(UINT id) const;
  // Text of a pane; index 0 goes to pane 1.
  void SetPaneText(int index, const wxString& text, bool update = true);
  wxString GetPaneText(int index) const;
  bool IsPaneEnabled(int index) const;
  bool IsPanePopOut(int index) const;
  void SetPaneEnabled(int index, bool on);
  void SetPanePopOut(int index, bool on);
  // Gives a pane a fixed width in pixels.
  void SetPaneWidth(int index, int width);

  // The document tab strip; a plain placeholder until one is set.
  void SetTabStrip(wxWindow* strip);
  wxWindow* GetTabStrip() const { return m_pTabs; }
  int GetTabWidth() const { return m_nTabWidth; }
  void SetTabWidth(int w);
  // Lays the strip out (with `force`, at half of the free space).
  void LayoutTab(bool force);
  int GetTabPaneRight() const;
  int GetTabWidthLimit() const;
  // The width kept in the settings for this bar, under the frame's key.
  void LoadState(const ProfileStore& store, const CString& profileName);
  void SaveState(ProfileStore& store, const CString& profileName) const;
  void ApplyStoredWidth();
  // Runs the panes' command updates through `target`.
  void UpdatePanes(CCmdTarget* target);
  // The grip drag, by pointer x in bar coordinates (tests drive it).
  void BeginGripDrag(int x);
  void DragGripTo(int x);
  void EndGripDrag(int x);

 private:
  void OnSize(wxSizeEvent& e);
  void OnMouse(wxMouseEvent& e);
  void OnPaintGrip(wxPaintEvent& e);
  CRect PaneRect(int index) const;
  CString SectionName(const CString& profileName) const;

  int m_nBarId;
  std::vector<UINT> m_ids;
  std::vector<bool> m_enabled, m_popOut;
  std::vector<wxString> m_texts;
  std::vector<int> m_widths;
  wxWindow* m_pTabs = nullptr;
  int m_nTabWidth = -1;
  int m_nSavedWidth = -1;
  bool m_bLoaded = false;
  bool m_bLaidOut = false;
  int m_nDragPos = -1;
  int m_nDragOffset = 0;
  int m_nDragMax = 0;
};
