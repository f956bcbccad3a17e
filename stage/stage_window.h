// CStageWindow: the stage in the main frame's document view. It forwards
// mouse and key events to the controller, blits the cached picture and
// paints the grid, guides, rulers, selection and tool feedback over it.
// Every repaint is asked for with Refresh of the changed rectangle and
// happens in the paint event: a mouse move never paints by itself.
// Keys pick tools (V select, R rectangle, E ellipse, L line, N pencil,
// P pen, T text, K knife, H hand, Z zoom); Ctrl with + and - zooms, 1
// shows 100 %; the wheel scrolls and zooms with Ctrl. Ctrl+Return plays
// the movie in place and stops it (so does Escape).
#pragma once

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <vector>

#include "controls/divider.h"
#include "platform/document_activity.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"

class CDorvoDoc;
class CPlaybackTimers;
class CStagePlayback;

// What the playing movie shows inside `area` (window pixels), over white.
wxBitmap PlaybackPicture(const CStagePlayback& playback, const wxRect& area);
// Draws the controller's overlay (the selection, its handles and points,
// the tool's feedback) into a DC as the window's paint does; `repainted`,
// when given, is the part of the DC the paint changes (the rest of a
// dense shape's marks is not worked out).
void DrawStageOverlay(wxDC& dc, CStageController& controller, const wxRect& repainted = wxRect());

class CStageWindow : public wxWindow, public DocumentActivityObserver {
 public:
  CStageWindow(wxWindow* parent, wxWindowID id = wxID_ANY);
  ~CStageWindow() override;

  CStageController& Controller() { return m_ctrl; }
  // The movie the stage shows was closed: the stage lets it go (the same
  // document object may come back as a new movie, which starts afresh).
  void OnDocumentClosed(CDocument* doc) override;
  // The stage's own commands (zoom, rulers, guides, opened clips): the
  // main frame routes them here.
  CStageCommands& Commands() { return m_commands; }
  // The stage's context menu at a window point, as a right click opens it.
  void ShowContextMenu(const wxPoint& at);
  // The vertex or edge menu of a point of a selected shape.
  void ShowPointMenu(const wxPoint& at, const CStageController::SPointMenu& menu);
  // Where the stage asks which movie it shows (the frame's active one).
  std::function<CDorvoDoc*()> activeDocument;
  // Tab (without Ctrl or Alt) while the tool does not take it: the frame
  // hides its panels or brings them back.
  std::function<void()> onTogglePanels;
  // A character the current tool does not take (upper case): the frame's
  // tool letters may select a tool by it; true when the key was taken.
  std::function<bool(int)> onToolKey;
  // A character no tool or key of the stage takes, typed while the select
  // tool has objects selected: the frame shows their properties.
  std::function<void()> onTypedOverSelection;
  // The keys that edit: Delete, Backspace, Home, End, Left and Right; Enter
  // and Esc alone; Ctrl with A, C, X, V, Z, Y or Insert; Shift+Insert. Up
  // and Down are none. While a drag holds the mouse the stage keeps them.
  static bool IsEditingKey(int code, bool shift, bool control, bool alt);
  // A drag on the stage holds the mouse (not while the movie plays).
  bool IsHoldingMouse() const;
  // Follows the active movie now (and on every event).
  void SyncDocument();
  // A movie the stage starts showing: at 100 % with "Open documents at
  // 100%" ("Settings"/"InitialZoom" 2), otherwise its stage fitted into the
  // window.
  void ApplyInitialZoom();
  // The colours of the preferences' Appearance page, read again (the area
  // around the movie).
  void ApplyAppearance();
  // The document changed outside the stage's own edits.
  void OnDocumentChanged();

  // ---- play in place ----
  CStagePlayback& Playback() { return *m_playback; }
  bool IsPlaying() const;
  // The pointer the playing movie asked for last (SPlayer::CursorKind).
  int GetPlayerCursorKind() const { return m_playerCursorKind; }
  // Plays the open timeline's compile in the window until StopPlaying.
  bool StartPlaying();
  void StopPlaying();
  // The movie began playing (true) or stopped (false), however it stopped:
  // the frame lets its tool go while the movie plays and takes it up again.
  std::function<void(bool playing)> onPlayingChanged;

  // Paints the window into a bitmap as the screen would show it (tests).
  wxBitmap RenderToBitmap();
  // Paint events handled so far (tests: a mouse move never paints by itself).
  int PaintCount() const { return m_paints; }
  // Where the markers in the rulers stand (the pointer over the stage), or
  // (-1, -1) while they are hidden.
  wxPoint GetRulerMarkerPoint() const { return m_rulerPointer; }

 private:
  void OnPaint(wxPaintEvent& e);
  void OnSize(wxSizeEvent& e);
  // The stage takes the client area's size when it changed: on a size
  // event, and where the scroll bars may have taken or given back room
  // (the toolkit sends no size event when a bar appears or goes).
  void FollowClientSize();
  void OnMouse(wxMouseEvent& e);
  void OnKeyDown(wxKeyEvent& e);
  void OnChar(wxKeyEvent& e);
  void OnWheel(wxMouseEvent& e);
  // The scroll bars show where the view lies in its scroll range (only
  // when that changed); their arrows move 5 pixels, the track a page.
  void UpdateScrollBars();
  // One bar takes the information the controller hands over (0 the
  // horizontal bar), when it changed.
  void ApplyScrollInfo(int bar, const CStageController::SScrollInfo& info);
  void OnScrollBar(wxScrollWinEvent& e);
  // A drag that leaves the window scrolls the view towards the pointer on
  // a timer, and the drag follows.
  void AutoScrollStep();
  void PaintInto(wxDC& dc, const wxRect& area);
  // The rulers' cached pictures, drawn again when the view changed.
  void UpdateRulerPictures(const wxSize& size);
  // The markers follow the pointer over the stage (hidden elsewhere): the
  // pixels under each are saved and put back in the cached pictures, and
  // only the strips they left and reached are repainted.
  void TrackRulerMarkers(const wxPoint& at, bool inside);
  void ApplyCursor();
  // Shift, Ctrl, Alt or Space went down (`down`) or up: the tool sees the
  // pointer move where it is with the new keys, so that a drag's
  // constraint, a preview and the cursor follow the key at once.
  void ReplayPointer(const wxKeyEvent& e, bool down);
  SStageMouse MouseOf(const wxMouseEvent& e) const;
  // What a guide dialog tells of the place typed: the stage shows it.
  std::function<void(bool, double)> ShowTypedGuide();

  CStageController m_ctrl;
  CStageCommands m_commands{m_ctrl};
  std::unique_ptr<CStagePlayback> m_playback;
  std::unique_ptr<CPlaybackTimers> m_playTimers;
  int m_playerCursorKind = 0;
  int m_paints = 0;
  CString m_readout;  // the drag readout the status bar shows next
  bool m_readoutQueued = false;
  // The key last pressed and not yet released: a second press of it is the
  // keyboard's repeat (the toolkit's own repeat flag is not filled in under GTK).
  int m_keyHeld = 0;
  wxBitmap m_rulerTop, m_rulerLeft;
  std::vector<double> m_rulerKey;
  SaveUnderMarker m_topMarker, m_leftMarker;
  wxPoint m_rulerPointer{-1, -1};
  // What the scroll bars show: position, page and range of each.
  int m_bars[6] = {-1, -1, -1, -1, -1, -1};
  bool m_followingSize = false;  // inside FollowClientSize
  std::unique_ptr<wxTimer> m_autoScroll;
  std::unique_ptr<wxTimer> m_caretTimer;
  SStageMouse m_dragMouse;  // the last pointer of a drag
};
