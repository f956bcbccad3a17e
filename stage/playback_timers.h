// CPlaybackTimers: the timers a movie playing in a window runs on. The
// player starts them once its movie has shown its first frame: a frame
// timer that ticks when the next frame is due (the player asks for a tenth
// of the frame duration; waking that often only to find no frame due cost
// a movie standing still a tenth of a processor), at each tick of which
// the frames that are due step, and a 400 ms timer at which the caret of a
// focused text field blinks; it stops them when the movie goes. A movie
// still arriving over a throttled download has no timers of the player's
// yet: a feed timer brings its chunks in until the player starts them.
#pragma once

#include <wx/cursor.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

class CStagePlayback;

class CPlaybackTimers {
 public:
  // Takes the playback's timer callbacks.
  explicit CPlaybackTimers(CStagePlayback& playback);
  ~CPlaybackTimers();
  CPlaybackTimers(const CPlaybackTimers&) = delete;
  CPlaybackTimers& operator=(const CPlaybackTimers&) = delete;

  // A play began: its clock starts (and the feed of a throttled movie).
  void Begin();
  // Playing ended: every timer stops.
  void End();

  bool IsFrameTimerRunning() const { return m_frame.IsRunning(); }
  // The frame timer's interval in milliseconds (0 when it does not run).
  int FrameInterval() const { return m_frame.IsRunning() ? m_frame.GetInterval() : 0; }
  bool IsCaretTimerRunning() const { return m_caret.IsRunning(); }
  // Whether the timers running are the player's (not the download feed's).
  bool ArePlayersTimers() const { return m_playersTimers; }
  // The play's clock in milliseconds.
  long Now() const { return m_clock.Time(); }
  // Frame timer ticks since the timers were made.
  long Ticks() const { return m_ticks; }

  // The feed timer's interval while a throttled movie arrives.
  static constexpr int kFeedInterval = 50;

 private:
  void OnFrame(wxTimerEvent&);
  CStagePlayback& m_playback;
  wxTimer m_frame;
  wxTimer m_caret;
  wxStopWatch m_clock;
  bool m_playersTimers = false;
  long m_ticks = 0;
};

// The pointer a playing movie asks for (SPlayer::CursorKind): the arrow, a
// hand over its buttons, an I-beam over selectable text, none where a
// script hid it.
wxCursor CursorForPlayer(int kind);
