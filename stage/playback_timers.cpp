#include "stage/playback_timers.h"

#include <algorithm>

#include "player/player.h"
#include "stage/stage_playback.h"

CPlaybackTimers::CPlaybackTimers(CStagePlayback& playback) : m_playback(playback) {
  // (Without an owner a timer sends its ticks to itself.)
  m_frame.Bind(wxEVT_TIMER, &CPlaybackTimers::OnFrame, this);
  m_caret.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_playback.BlinkCaret(); });
  m_playback.onTimersStarted = [this](int, int auxInterval) {
    m_playersTimers = true;
    // The player asks for ticks at a tenth of a frame; the window wakes
    // only when the next frame is due, so that a movie that plays costs
    // what its frames cost and no more.
    m_frame.StartOnce(m_playback.MsToNextFrame());
    m_caret.Start(std::max(1, auxInterval));
  };
  m_playback.onTimersStopped = [this] {
    m_playersTimers = false;
    m_frame.Stop();
    m_caret.Stop();
  };
}

CPlaybackTimers::~CPlaybackTimers() {
  End();
  m_playback.onTimersStarted = nullptr;
  m_playback.onTimersStopped = nullptr;
}

void CPlaybackTimers::Begin() {
  m_clock.Start();
  // The player started its timers while it took the movie in; one that is
  // still arriving is fed until its first frame is there.
  if (!m_playersTimers && m_playback.IsDownloading()) m_frame.Start(kFeedInterval);
}

void CPlaybackTimers::End() {
  m_playersTimers = false;
  m_frame.Stop();
  m_caret.Stop();
}

void CPlaybackTimers::OnFrame(wxTimerEvent&) {
  ++m_ticks;
  m_playback.TickAt(m_clock.Time());
  // The frame may have stopped the play, or fed a throttled movie to its
  // end without a frame the player could show: then nothing more.
  if (m_playersTimers && m_playback.IsPlaying()) {
    m_frame.StartOnce(m_playback.MsToNextFrame());
  } else if (!m_playersTimers && !m_playback.IsDownloading()) {
    m_frame.Stop();
  }
}

wxCursor CursorForPlayer(int kind) {
  switch (kind) {
    case SPlayer::kCursorNone: return wxCursor(wxCURSOR_BLANK);
    case SPlayer::kCursorHand: return wxCursor(wxCURSOR_HAND);
    case SPlayer::kCursorText: return wxCursor(wxCURSOR_IBEAM);
    default: return *wxSTANDARD_CURSOR;
  }
}
