#include "stage/stage_playback.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "document/doc_obj.h"
#include "document/movie_export.h"
#include "files/temp_files.h"
#include "platform/services.h"
#include "platform/exceptions.h"
#include "model/cached_options.h"
#include "player/player.h"
#include "player/url_loading.h"
#include "shell/framework/player_keys.h"
#include "swf/format/swf_writer.h"

// The player's host binding on the stage: timers are the stage window's
// (it calls Tick), the screen is the playback's pixel buffer, and scripts
// never open browser windows or start programs.
class CStagePlayerHost : public NativePlayerWnd {
 public:
  explicit CStagePlayerHost(CStagePlayback& owner) : m_owner(owner) {
    // A movie file the movie loads plays as its compiled movie.
    movieDocumentCompiler = [](const std::string& path, std::vector<uint8_t>& swf, std::string& error) {
      CString why;
      if (CompileMovieFileForPreview(CString::FromUtf8(path), swf, &why)) return true;
      error = why.ToUtf8();
      return false;
    };
  }
  // After frames: only what changed is drawn (Tick) and shown again.
  void InvalidateScreenArea(const SFixedRect& r) override {
    const CRect changed(r.xlo, r.ylo, r.xhi, r.yhi);
    if (changed.IsRectEmpty()) return;
    m_owner.m_changed.UnionRect(m_owner.m_changed, changed);
    if (m_owner.onInvalidate) m_owner.onInvalidate(changed);
  }
  bool UpdateCursor() override {
    if (m_owner.onCursor) m_owner.onCursor(GetCursorKind());
    return true;
  }
  int StartTimers(int frameInterval, int auxInterval) override {
    if (!NativePlayerWnd::StartTimers(frameInterval, auxInterval)) return 0;
    if (m_owner.onTimersStarted) m_owner.onTimersStarted(frameInterval, auxInterval);
    return 1;
  }
  void StopTimers() override {
    NativePlayerWnd::StopTimers();
    if (m_owner.onTimersStopped) m_owner.onTimersStopped();
  }
  // A getURL to a browser window: the user's browser opens it when the
  // preferences allow (the player asks only then).
  bool OpenInBrowser(std::string_view url) override { return m_owner.OpenUrl(url); }
  int FSCommand(std::string_view command, std::string_view arguments) override {
    std::string line = "FSCommand: ";
    line.append(command);
    if (!arguments.empty()) line.append(" ").append(arguments);
    m_owner.DebugOutput(line);
    return 0;
  }

 private:
  CStagePlayback& m_owner;
};

namespace {

// The preview plays as the movie is published: the user's choice of smooth
// images, then the quality of the publishing parameters.
void ApplyQuality(SPlayer& player, const CString& quality) {
  player.smoothImages = GetSmoothEdgesAndImages();
  if (quality.CompareNoCase(u"low") == 0) {
    player.highQuality = player.autoQuality = player.bestQuality = false;
  } else if (quality.CompareNoCase(u"autolow") == 0) {
    player.highQuality = false;
    player.autoQuality = true;
  } else if (quality.CompareNoCase(u"autohigh") == 0) {
    player.highQuality = player.autoQuality = true;
  } else if (quality.CompareNoCase(u"high") == 0) {
    player.highQuality = true;
    player.autoQuality = false;
  } else if (quality.CompareNoCase(u"best") == 0) {
    player.highQuality = player.bestQuality = true;
  }
}

}  // namespace

CStagePlayback::CStagePlayback() = default;

bool CStagePlayback::OpenUrl(std::string_view url) {
  // Web and mail addresses only, and a few per play: a movie cannot start
  // programs or bury the screen in windows.
  const std::string text(url);
  const auto starts = [&](const char* prefix) {
    const size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
  };
  if (!(starts("http://") || starts("https://") || starts("mailto:")) || m_urlsOpened >= kMaxUrlsOpened) {
    DebugOutput("getURL not opened: " + text);
    return false;
  }
  ++m_urlsOpened;
  DebugOutput("getURL: " + text);
  return onOpenUrl ? onOpenUrl(text) : Services().OpenWithDefault(CString::FromUtf8(text));
}

CStagePlayback::~CStagePlayback() { Stop(); }

bool CStagePlayback::Start(CDocObj& doc, int width, int height, const CDoubleRect& visible) {
  Stop();
  if (onStarting) onStarting();
  m_error.Empty();
  // The whole movie, or the timeline and frames a play command asked for.
  SSwfExportArgs args;
  doc.GetPreviewCompile(args);
  std::vector<uint8_t> swf;
  try {
    CSwf writer(args);
    if (!writer.GetResult()) {
      m_error = writer.GetCompileMessage();
      if (m_error.IsEmpty()) m_error = CString(u"The movie cannot be compiled.");
      return false;
    }
    swf = writer.GetOutput();
  } catch (const CException& e) {
    m_error = e.GetErrorMessage();
    return false;
  }
  // The movie stands in the Test/Load movie folder of the Player
  // preferences, so that what it loads by a relative name is found there
  // as it is when tested in the player; without the preferences (no
  // application), in its own folder (an unsaved movie has none).
  CString where = GetWorkingFolder(-1, true);
  if (where.IsEmpty()) where = doc.GetMovieFolder();
  const std::string folder = where.ToUtf8();
  m_quality = doc.GetPreviewQuality();
  return Play(std::move(swf), width, height, visible, folder.empty() ? std::string("stage.swf") : folder + "stage.swf");
}

bool CStagePlayback::StartCompiled(std::vector<uint8_t> swf, int width, int height, const CDoubleRect& visible,
                                   std::string_view url, const CString& quality) {
  Stop();
  if (onStarting) onStarting();
  m_error.Empty();
  m_quality = quality;
  return Play(std::move(swf), width, height, visible, url);
}

bool CStagePlayback::Play(std::vector<uint8_t> swf, int width, int height, const CDoubleRect& visible,
                          std::string_view url) {
  m_lines.clear();
  m_frames = 0;
  m_lastTick = 0;
  m_stopRequested = false;
  m_swf = std::move(swf);
  m_width = std::max(1, width);
  m_height = std::max(1, height);
  m_host = std::make_unique<CStagePlayerHost>(*this);
  m_messages = std::make_unique<SPlayerMessages>(this);
  m_messages->SetErrorPrompt(true);
  m_host->SetMessageSink(m_messages.get());
  m_host->UseVirtualClock();
  m_host->SetLoop(true);
  m_host->openUrls = GetSpawnIEOnGetURL() != 0;
  ApplyQuality(*m_host, m_quality);
  m_urlsOpened = 0;
  SizeTarget();
  // An endless script loop stops after the preferences' number of actions.
  if (m_host->Engine()) m_host->Engine()->actionLimit = GetPlayerMaxIterations();
  const double speed = downloadSpeed ? downloadSpeed() : 0.0;
  bool plays = false;
  if (speed > 0) {
    // The player takes a movie in parts only in its plain form.
    std::vector<uint8_t> plain;
    if (m_swf.size() >= 8 && m_swf[0] == 'C' && m_swf[1] == 'W' && m_swf[2] == 'S') {
      plays = InflateMovie(m_swf.data(), m_swf.size(), UINT32_MAX, plain);
    } else {
      plain = std::move(m_swf);
      plays = plain.size() >= 8 && plain[0] == 'F' && plain[1] == 'W' && plain[2] == 'S';
    }
    m_swf.clear();
    if (plays) {
      m_streamer.SetData(plain.data(), plain.size());
      m_streamer.SetThrottle(true);
      m_streamer.Resume();
      m_streaming = true;
      m_streamMs = 0;
      if (onDownloading) onDownloading(true);
      m_host->BeginMovieStream(m_request, url);
      plays = FeedChunk(long(kFirstChunk));
    }
  } else {
    plays = m_host->LoadMovieFromBytes(m_swf.data(), m_swf.size(), url);
  }
  if (!plays) {
    m_error = CString(u"The compiled movie does not play.");
    EndStream();
    m_host.reset();
    return false;
  }
  if (!visible.IsEmpty())
    m_host->SetZoomRect(int32_t(std::lround(visible.left)), int32_t(std::lround(visible.top)),
                        int32_t(std::lround(visible.right)), int32_t(std::lround(visible.bottom)));
  Render();
  if (onPlayingChanged) onPlayingChanged(true);
  ReportProgress();
  return true;
}

void CStagePlayback::SizeTarget() {
  m_pixels.assign(size_t(m_width) * size_t(m_height), 0xFFFFFFFFu);
  m_host->SetClientRect({0, m_width, 0, m_height});
  m_target.bits = m_pixels.data();
  m_target.width = m_width;
  m_target.height = m_height;
  m_target.stride = m_width;
  m_host->target = &m_target;
}

void CStagePlayback::Resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // Stopped, the last picture stays as it was.
  if (!m_host || (width == m_width && height == m_height)) return;
  m_width = width;
  m_height = height;
  SizeTarget();
  m_host->ClientResized();
  Render();
}

float CStagePlayback::Progress() const {
  if (!m_streaming || m_streamer.GetSize() == 0) return m_host ? 1.0f : 0.0f;
  return float(double(m_streamer.GetPosition()) / double(m_streamer.GetSize()));
}

void CStagePlayback::ReportProgress() {
  if (!onProgress || !m_host) return;
  // A progress window handles its own input while it reports: the timer
  // that may fire meanwhile waits, and a cancel stops the play once the
  // frame that reported is over.
  const bool waiting = m_waitingOnUser;
  m_waitingOnUser = true;
  const bool goOn = onProgress(Progress());
  m_waitingOnUser = waiting;
  if (!goOn) m_stopRequested = true;
}

void CStagePlayback::EndStream() {
  if (!m_streaming) return;
  m_streaming = false;
  m_streamer.Clear();
  if (onDownloading) onDownloading(false);
}

bool CStagePlayback::FeedChunk(long request) {
  if (!m_streaming) return true;
  // The speed may change while the movie arrives: each chunk takes the one
  // chosen now (a fifth of a second's worth).
  const double speed = downloadSpeed ? downloadSpeed() : 0.0;
  m_streamer.SetThrottle(speed > 0);
  if (speed > 0) m_streamer.SetBandwidth(float(speed / 5.0));
  bool done = false;
  size_t size = 0;
  const uint8_t* chunk = m_streamer.ReadChunk(done, size, int64_t(request));
  if (chunk) m_host->PushData(m_request, chunk, size);
  if (m_request.level && m_request.level->error) return false;
  if (m_streamer.GetPosition() >= m_streamer.GetSize()) {
    m_host->StreamClosed(m_request);
    EndStream();
  }
  return true;
}

int CStagePlayback::MaxErrors() const { return GetPlayerMaxErrors(); }

void CStagePlayback::Stop() {
  // Asked from inside the player: it ends once the player returns (the
  // stream it may be reading from stays until then).
  if (m_host && m_waitingOnUser) {
    m_stopRequested = true;
    return;
  }
  EndStream();
  if (!m_host) return;
  m_host->EndMovie();
  m_host.reset();
  m_messages.reset();
  if (onPlayingChanged) onPlayingChanged(false);
}

int CStagePlayback::Tick(uint32_t elapsedMs) {
  if (!m_host || m_waitingOnUser) return 0;
  bool arrived = false;
  if (m_streaming) {
    m_streamMs += elapsedMs;
    while (m_streaming && m_streamMs >= kChunkMs) {
      m_streamMs -= kChunkMs;
      arrived = true;
      if (!FeedChunk()) {
        m_error = CString(u"The compiled movie does not play.");
        Stop();
        if (onStopped) onStopped();
        return 0;
      }
    }
    if (arrived) ReportProgress();
    // A script of the first frame may have asked to stop.
    if (m_stopRequested) {
      Stop();
      if (onStopped) onStopped();
      return 0;
    }
  }
  m_host->AdvanceClock(elapsedMs);
  const int stepped = m_host->OnFrameTimer();
  m_frames += stepped;
  if (m_stopRequested) {
    Stop();
    if (onStopped) onStopped();
    return stepped;
  }
  if (arrived) {
    Render();
  } else if (stepped > 0 && !m_changed.IsRectEmpty()) {
    // A movie that stands still draws nothing at all.
    const CRect r = m_changed;
    m_changed.SetRectEmpty();
    if (m_messages) m_messages->BeginPaint();
    m_host->RenderArea({r.left, r.right, r.top, r.bottom});
    if (m_messages) m_messages->EndPaint();
  }
  return stepped;
}

int CStagePlayback::MsToNextFrame() const {
  if (!m_host) return SPlayer::kDefaultFrameMs;
  // Paused, or waiting on a question: the clock stands, a frame later is
  // soon enough to look again.
  if (m_waitingOnUser || (isPaused && isPaused())) return std::max(1, m_host->FrameMs());
  return m_host->MsToNextFrame(m_host->ClockMs());
}

int CStagePlayback::TickAt(long nowMs) {
  const long elapsed = std::max(0L, nowMs - m_lastTick);
  m_lastTick = nowMs;
  if (m_waitingOnUser || (isPaused && isPaused())) return 0;
  return Tick(uint32_t(elapsed));
}

void CStagePlayback::StepFrame() {
  if (!m_host || m_waitingOnUser) return;
  m_host->DoVirtualFrame();
  ++m_frames;
  if (m_stopRequested) {
    Stop();
    if (onStopped) onStopped();
    return;
  }
  Render();
}

void CStagePlayback::BlinkCaret() {
  if (!m_host || m_waitingOnUser || !m_host->focusedText) return;
  m_host->BlinkCaret();
  Render();
}

void CStagePlayback::Render() {
  if (!m_host) return;
  m_changed.SetRectEmpty();
  if (m_messages) m_messages->BeginPaint();
  m_host->RenderArea({0, m_width, 0, m_height});
  if (m_messages) m_messages->EndPaint();
  if (onInvalidate) onInvalidate(CRect(0, 0, m_width, m_height));
}

// Input may run a button's handlers, which may change the picture or ask
// to stop: both are dealt with as after a frame.
bool CStagePlayback::AfterInput(bool used) {
  if (!m_host || !used) return used;
  if (m_stopRequested) {
    Stop();
    if (onStopped) onStopped();
    return used;
  }
  Render();
  return used;
}

bool CStagePlayback::MouseDown(int x, int y) { return m_host && !m_waitingOnUser && AfterInput(m_host->MouseDown(x, y)); }
bool CStagePlayback::MouseMove(int x, int y) { return m_host && !m_waitingOnUser && AfterInput(m_host->MouseMove(x, y)); }
bool CStagePlayback::MouseUp(int x, int y) { return m_host && !m_waitingOnUser && AfterInput(m_host->MouseUp(x, y)); }
bool CStagePlayback::KeyDown(int toolkitKey, bool shift, bool control) {
  const int key = PlayerKeyCode(toolkitKey);
  return key && m_host && !m_waitingOnUser && AfterInput(m_host->KeyDown(key, shift, control));
}
bool CStagePlayback::KeyUp(int toolkitKey, bool control) {
  const int key = PlayerKeyCode(toolkitKey);
  return key && m_host && !m_waitingOnUser && AfterInput(m_host->KeyUp(key, control));
}

void CStagePlayback::DebugOutput(std::string_view text) {
  m_lines.emplace_back(text);
  if (onDebugOutput) onDebugOutput(text);
}

// The question is asked from inside a frame or an input the player is
// still running: until it is answered, the timer and the input that the
// question's own event loop delivers wait (the time asking does not count).
bool CStagePlayback::Ask(bool tooMany) {
  if (!onAskContinue || m_waitingOnUser) return false;
  m_waitingOnUser = true;
  const bool goOn = onAskContinue(tooMany);
  m_waitingOnUser = false;
  return goOn;
}

bool CStagePlayback::AskContinue(bool tooMany) { return Ask(tooMany); }

bool CStagePlayback::MessageBox(std::string_view text, bool stopAlways) {
  DebugOutput(text);
  return !stopAlways && Ask(false);
}

// The player asks from inside a frame: the stop happens when it returns.
void CStagePlayback::StopPreview() { m_stopRequested = true; }
