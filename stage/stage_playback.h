// CStagePlayback: playing the movie in place on the stage. The movie is
// compiled in memory (with the trace support the debug output needs) and
// played by the built-in player, whose frame timer the stage window's
// timer drives; trace lines and script errors go through the player's
// message routing to the debug output that is attached (onDebugOutput).
// The movie can arrive as over a network of a chosen speed: a chunk every
// 200 ms of play, the movie starting once its first frame is in, as a
// browser's player shows it. Every frame runs under the player's action
// budget, so a movie whose script never ends cannot hold the window: the
// frame ends, the error is reported, and the stage stays responsive. Stop
// ends the movie and its sound and gives the stage back its picture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/values/double_rect.h"
#include "platform/cstring.h"
#include "player/offscreen.h"
#include "player/level.h"
#include "player/player_messages.h"
#include "player/swf_preview.h"

class CDocObj;
class CStagePlayerHost;

class CStagePlayback : public SPlayerMessageHost {
 public:
  CStagePlayback();
  ~CStagePlayback() override;

  // The debug output (the script panel attaches here); without one the
  // lines are only kept.
  std::function<void(std::string_view)> onDebugOutput;
  // "Continue playing?" after script errors (the first of each play, then
  // after too many); without an answer, playing stops.
  std::function<bool(bool tooMany)> onAskContinue;
  // The picture changed inside this window rectangle.
  std::function<void(const CRect&)> onInvalidate;
  // The cursor the movie asks for where the pointer moved (a kind of
  // SPlayer::CursorKind: hidden, arrow, hand over a button, I-beam over
  // selectable text).
  std::function<void(int kind)> onCursor;
  // The player starts its timers once the movie shows its first frame (a
  // frame timer of `frameInterval` ms that calls TickAt, and one of
  // `auxInterval` ms that calls BlinkCaret) and stops them when the movie
  // goes; the window that shows the movie runs them.
  std::function<void(int frameInterval, int auxInterval)> onTimersStarted;
  std::function<void()> onTimersStopped;
  // Playing stopped by itself (an error the user did not go on after).
  std::function<void()> onStopped;
  // A play is about to compile the movie (the debug output clears, unless
  // it keeps its text across plays).
  std::function<void()> onStarting;
  // Playing began (true) or ended (false), however it ended: the debug
  // output follows it.
  std::function<void(bool playing)> onPlayingChanged;
  // While this answers true the movie holds its frame (the debug output's
  // Pause); time paused does not count.
  std::function<bool()> isPaused;
  // Opens a page a getURL of the playing movie asks for in a browser
  // window (only while "Options"/"SpawnIEOnGetURL" is on); empty: the
  // user's browser. At most kMaxUrlsOpened per play, web and mail only.
  std::function<bool(const std::string&)> onOpenUrl;
  bool OpenUrl(std::string_view url);
  static constexpr int kMaxUrlsOpened = 5;
  // The simulated download speed in kilobits a second, read for every
  // chunk; without one, or at 0, the whole movie is there at once.
  std::function<double()> downloadSpeed;
  // A throttled movie began (true) or stopped (false) arriving: all of it
  // is in, or playing stopped first.
  std::function<void(bool downloading)> onDownloading;
  // How much of the movie has arrived, 0 to 1; false when the user
  // cancelled the download (playing stops).
  std::function<bool(float fraction)> onProgress;
  // A throttled movie arrives one chunk per this much play time, the
  // first chunk (its header's bytes) at once.
  static constexpr uint32_t kChunkMs = 200;
  static constexpr size_t kFirstChunk = 16;

  // Compiles the movie and starts it in a `width` x `height` window that
  // shows `visibleTwips` of the movie. False with the message when it
  // cannot be compiled.
  bool Start(CDocObj& doc, int width, int height, const CDoubleRect& visibleTwips);
  // Plays a movie compiled elsewhere (an export's compile) at `width` x
  // `height`; `url` is where the movie stands, so that its loads find the
  // files beside it; `quality` is the publishing quality it plays at
  // (empty: the player's own).
  bool StartCompiled(std::vector<uint8_t> swf, int width, int height, const CDoubleRect& visibleTwips,
                     std::string_view url, const CString& quality = CString());
  void Stop();
  // The window showing the movie changed size: the picture is made again
  // at `width` x `height`, the movie fitted into it as its scale mode says.
  void Resize(int width, int height);
  bool IsPlaying() const { return m_host != nullptr; }
  // The window's frame timer: `elapsedMs` passed since the last tick. The
  // frames that are due step and render; answers how many stepped.
  int Tick(uint32_t elapsedMs);
  // The window's timer at `nowMs` of a clock started with the play: ticks
  // by the time since the last call; nothing while paused.
  int TickAt(long nowMs);
  // Milliseconds until the next frame is due (the frame timer's next tick).
  int MsToNextFrame() const;
  // One frame at once (tests, the step command).
  void StepFrame();
  // The second timer's tick: the caret of the focused text field blinks.
  void BlinkCaret();

  // Input while playing (window pixels, the toolkit's key codes); true
  // when the movie used it.
  bool MouseDown(int x, int y);
  bool MouseMove(int x, int y);
  bool MouseUp(int x, int y);
  bool KeyDown(int toolkitKey, bool shift, bool control);
  bool KeyUp(int toolkitKey, bool control);

  const uint32_t* Pixels() const { return m_pixels.data(); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const std::vector<std::string>& Lines() const { return m_lines; }
  const CString& LastError() const { return m_error; }
  int FramesPlayed() const { return m_frames; }
  // Some of the movie is still to arrive.
  bool IsDownloading() const { return m_host && m_streaming; }
  float Progress() const;

  // ---- SPlayerMessageHost ----
  void DebugOutput(std::string_view text) override;
  bool HasDebugPanel() const override { return bool(onDebugOutput); }
  // The preferences' limit ("Options"/"PlayerMaxErrors").
  int MaxErrors() const override;
  bool AskContinue(bool tooMany) override;
  bool MessageBox(std::string_view text, bool stopAlways) override;
  void StopPreview() override;

 private:
  bool Play(std::vector<uint8_t> swf, int width, int height, const CDoubleRect& visibleTwips, std::string_view url);
  bool Ask(bool tooMany);
  void Render();
  // The pixel buffer and the player's client area at the window's size.
  void SizeTarget();
  bool AfterInput(bool used);
  // Hands the player the next chunk (all that is left when the speed is
  // no longer limited); false when the movie turned out not to play.
  bool FeedChunk(long request = -1);
  void ReportProgress();
  // All of a throttled movie is in, or it is no longer wanted.
  void EndStream();
  std::unique_ptr<CStagePlayerHost> m_host;
  int m_urlsOpened = 0;
  std::unique_ptr<SPlayerMessages> m_messages;
  std::vector<uint32_t> m_pixels;
  SPlayerTarget m_target;
  std::vector<uint8_t> m_swf;
  SWFStreamer m_streamer;
  SLoadRequest m_request;
  bool m_streaming = false;
  uint32_t m_streamMs = 0;
  // What the frames stepped changed on the screen, still to be drawn.
  CRect m_changed;
  friend class CStagePlayerHost;
  int m_width = 0, m_height = 0;
  std::vector<std::string> m_lines;
  CString m_error;
  // The movie's publishing quality the next Play sets (empty: the player's
  // own).
  CString m_quality;
  int m_frames = 0;
  long m_lastTick = 0;
  bool m_stopRequested = false;
  // A question, or a progress window that takes input, is open: the timer
  // and the input its event loop delivers wait.
  bool m_waitingOnUser = false;
};
