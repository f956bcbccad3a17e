// CTestPlayerWindow: "Test in Player" plays the movie in a window of its own
// by the built-in player (no stand-alone player exists here). The movie is
// compiled as its export compiles it and opens at the stage's size (the
// user may size the window: the movie is fitted to it); it
// stands in the Test/Load movie folder of the Player preferences, so that
// loadMovie() finds the files there. One window serves every test: a new
// test plays the new compile in it. Escape or closing the window ends the
// play; the movie in the editor is not touched.
#pragma once

#include <wx/frame.h>

#include <functional>
#include <memory>

#include "platform/cstring.h"

class CDocObj;
class CPlaybackTimers;
class CStagePlayback;

class CTestPlayerWindow : public wxFrame {
 public:
  // Compiles `movie` and plays it in the window (made when none is open);
  // the window, or null after telling the user why the movie cannot play.
  // A new window opens centred over `over` (the stage; else `parent`),
  // inside the screen's work area; one already open stays where it is.
  static CTestPlayerWindow* Test(wxWindow* parent, CDocObj& movie, wxWindow* over = nullptr);
  // The window that is open, if any.
  static CTestPlayerWindow* Get();
  // Each new playback is handed here first (the main frame connects the
  // debug output).
  static void SetPlaybackSetup(std::function<void(CStagePlayback&)> setup);

  ~CTestPlayerWindow() override;
  CStagePlayback& Playback() { return *m_playback; }
  // Where the movie stands for its loads.
  const CString& MovieUrl() const { return m_url; }
  // The window that shows the movie, and the cursor kind it shows
  // (SPlayer::CursorKind).
  wxWindow* GetView() const { return m_view; }
  int GetCursorKind() const { return m_cursorKind; }
  // The timers the movie plays on.
  const CPlaybackTimers& Timers() const { return *m_timers; }

 private:
  explicit CTestPlayerWindow(wxWindow* parent);
  bool Play(CDocObj& movie, CString& error);
  void StopPlaying();
  // The idle update of commands' states and the idle events of the
  // windows: as the program has them, left out (the movie window is
  // active), or the update no more often than kThrottledUpdateInterval
  // (another window is active while the movie plays).
  enum EUpdateState { kUpdateNormal, kUpdateThrottled, kUpdateSuspended };
  static constexpr long kThrottledUpdateInterval = 200;  // milliseconds
  void SuspendUpdateUI(EUpdateState state);

  wxWindow* m_view = nullptr;
  std::unique_ptr<CStagePlayback> m_playback;
  std::unique_ptr<CPlaybackTimers> m_timers;
  CString m_url;
  int m_cursorKind = 0;
  EUpdateState m_updateState = kUpdateNormal;
  long m_updateUIInterval = 0;
  wxIdleMode m_idleMode = wxIDLE_PROCESS_ALL;
};
