#include "stage/test_player_window.h"

#include <wx/dcbuffer.h>
#include <wx/display.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "document/doc_obj.h"
#include "document/movie_export.h"
#include "files/temp_files.h"
#include "model/util/text_files.h"
#include "platform/services.h"
#include "shell/framework/window_helpers.h"
#include "shell/framework/wx_convert.h"
#include "player/player.h"
#include "script/frontend/script_errors.h"
#include "stage/playback_timers.h"
#include "stage/stage_playback.h"
#include "stage/stage_window.h"

namespace {

CTestPlayerWindow* g_window = nullptr;

std::function<void(CStagePlayback&)>& PlaybackSetup() {
  static std::function<void(CStagePlayback&)> setup;
  return setup;
}

// The movie's stage in pixels, brought inside nine tenths of the screen
// (keeping its shape) when it is larger: the player fits the movie to its
// window.
wxSize PlayerSize(CDocObj& movie, wxWindow* near) {
  const CSize stage = movie.GetStageSize();
  double w = std::max(1L, long(stage.cx)), h = std::max(1L, long(stage.cy));
  const int index = near ? wxDisplay::GetFromWindow(near) : wxNOT_FOUND;
  const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
  const double fit = std::min({1.0, screen.width * 0.9 / w, screen.height * 0.9 / h});
  if (fit > 0) {
    w *= fit;
    h *= fit;
  }
  return wxSize(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
}

}  // namespace

CTestPlayerWindow* CTestPlayerWindow::Get() { return g_window; }

void CTestPlayerWindow::SetPlaybackSetup(std::function<void(CStagePlayback&)> setup) {
  PlaybackSetup() = std::move(setup);
}

CTestPlayerWindow* CTestPlayerWindow::Test(wxWindow* parent, CDocObj& movie, wxWindow* over) {
  const bool made = g_window == nullptr;
  if (made) g_window = new CTestPlayerWindow(parent);
  CTestPlayerWindow* window = g_window;
  CString error;
  if (!window->Play(movie, error)) {
    if (made) {
      g_window = nullptr;
      window->Destroy();
    }
    // Declined after its script errors: nothing more to say.
    if (!error.IsEmpty()) AfxMessageBox(CString(u"The movie cannot be tested: ") + error, MB_OK | MB_ICONERROR);
    return nullptr;
  }
  if (made) {
    // Where the user looks: over the stage, not wherever the desktop puts a
    // new window (the screen's corner, over the menus).
    wxWindow* anchor = over ? over : parent;
    if (anchor && anchor->IsShownOnScreen()) {
      const wxRect target = anchor->GetScreenRect();
      const wxSize size = window->GetSize();
      const CRect centred(target.x + (target.width - size.x) / 2, target.y + (target.height - size.y) / 2,
                          target.x + (target.width + size.x) / 2, target.y + (target.height + size.y) / 2);
      const CRect placed = FitInsideWorkArea(centred, anchor);
      window->Move(placed.left, placed.top);
    }
  }
  window->Show();
  window->Raise();
  window->m_view->SetFocus();
  return window;
}

CTestPlayerWindow::CTestPlayerWindow(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_playback(std::make_unique<CStagePlayback>()) {
  SetName("testPlayer");
  m_view = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS);
  m_view->SetName("testPlayerMovie");
  m_view->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_view->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(m_view);
    const wxSize s = m_view->GetClientSize();
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxBitmap b = PlaybackPicture(*m_playback, wxRect(0, 0, s.x, s.y));
    if (b.IsOk()) dc.DrawBitmap(b, 0, 0);
  });
  // The user sizes the window: the movie is fitted to it (as its scale
  // mode says) instead of staying at the size it opened with.
  m_view->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    const wxSize s = m_view->GetClientSize();
    if (m_playback->IsPlaying() && s.x > 0 && s.y > 0) m_playback->Resize(s.x, s.y);
    m_view->Refresh(false);
    e.Skip();
  });
  m_view->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    m_view->SetFocus();
    if (!m_view->HasCapture()) m_view->CaptureMouse();
    m_playback->MouseDown(e.GetX(), e.GetY());
  });
  m_view->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    if (m_view->HasCapture()) m_view->ReleaseMouse();
    m_playback->MouseUp(e.GetX(), e.GetY());
  });
  m_view->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { m_playback->MouseMove(e.GetX(), e.GetY()); });
  m_view->Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  m_view->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) {
      Close();
      return;
    }
    if (!m_playback->KeyDown(e.GetKeyCode(), e.ShiftDown(), e.ControlDown())) e.Skip();
  });
  m_view->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
    m_playback->KeyUp(e.GetKeyCode(), e.ControlDown());
    e.Skip();
  });
  // The pointer shows a hand over the movie's buttons, an I-beam over its
  // selectable text, nothing where a script hid it.
  m_playback->onCursor = [this](int kind) {
    m_cursorKind = kind;
    m_view->SetCursor(CursorForPlayer(kind));
  };
  m_playback->onInvalidate = [this](const CRect& r) {
    m_view->RefreshRect(ToWx(r), false);
  };
  // Stopped by itself (a script error the user did not go on after): the
  // last picture stays.
  m_timers = std::make_unique<CPlaybackTimers>(*m_playback);
  m_playback->onStopped = [this] { m_timers->End(); };
  // While the movie window is the active one nothing else in the program
  // takes input, so the pass that brings every toolbar, menu and panel
  // button of the main window up to date after each wake-up (each frame
  // of the movie) is left out until another window is active again, and
  // so are the idle events of every window of the main one (its status
  // bar, scroll bars and start page follow them; the toolkit's own idle
  // work and the program's idle handlers go on).
  // When the user works in the main window while the movie plays, its
  // commands are brought up to date as usual, but no more often than a
  // person can see (not at each of the movie's frames).
  SuspendUpdateUI(kUpdateThrottled);
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
    SuspendUpdateUI(e.GetActive() ? kUpdateSuspended : kUpdateThrottled);
    e.Skip();
  });
  // The window goes at the next idle time: a test asked for before then
  // gets a new one.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    StopPlaying();
    if (g_window == this) g_window = nullptr;
    Destroy();
  });
}

CTestPlayerWindow::~CTestPlayerWindow() {
  SuspendUpdateUI(kUpdateNormal);
  StopPlaying();
  if (g_window == this) g_window = nullptr;
}

void CTestPlayerWindow::SuspendUpdateUI(EUpdateState state) {
  if (state == m_updateState) return;
  if (m_updateState == kUpdateNormal) {
    // What the program had before (another movie window that changed it
    // too gives it back).
    const long interval = wxUpdateUIEvent::GetUpdateInterval();
    m_updateUIInterval = interval < 0 ? 0 : interval;
    m_idleMode = wxIdleEvent::GetMode();
  }
  m_updateState = state;
  switch (state) {
    case kUpdateSuspended:
      wxUpdateUIEvent::SetUpdateInterval(-1);
      wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
      break;
    case kUpdateThrottled:
      wxUpdateUIEvent::SetUpdateInterval(std::max(m_updateUIInterval, kThrottledUpdateInterval));
      wxIdleEvent::SetMode(m_idleMode);
      break;
    case kUpdateNormal:
      wxUpdateUIEvent::SetUpdateInterval(m_updateUIInterval);
      wxIdleEvent::SetMode(m_idleMode);
      break;
  }
}

void CTestPlayerWindow::StopPlaying() {
  m_playback->Stop();
  m_timers->End();
}

bool CTestPlayerWindow::Play(CDocObj& movie, CString& error) {
  StopPlaying();
  CString name = movie.GetName();
  if (name.IsEmpty()) name = CString(u"Untitled");
  name = MakeValidFileName(name) + CString(u".swf");
  // The movie stands in the Test/Load movie folder; the file itself is not
  // written (the compile plays from memory).
  const CString folder = GetWorkingFolder(-1, true);
  m_url = folder + name;
  std::vector<BYTE> swf;
  if (PlaybackSetup()) PlaybackSetup()(*m_playback);
  // The output of this test starts empty before the compile, so that the
  // script errors the compile writes stay in the Debug panel while the
  // movie plays.
  std::function<void()> starting = std::move(m_playback->onStarting);
  m_playback->onStarting = nullptr;
  if (starting) starting();
  const int errorsBefore = EmittedScriptErrorCount();
  if (!CompileMovieForTest(movie, folder, swf, &error)) return false;
  // A movie whose scripts did not compile plays only when the user wants
  // it to, told where the errors are.
  if (EmittedScriptErrorCount() != errorsBefore && m_playback->onAskContinue && !m_playback->onAskContinue(false)) {
    error.Empty();
    return false;
  }
  const wxSize size = PlayerSize(movie, GetParent());
  // At the quality the movie is published with, as the stage's preview.
  const bool started = m_playback->StartCompiled(std::move(swf), size.x, size.y, CDoubleRect(), m_url.ToUtf8(),
                                                 movie.GetPreviewQuality());
  m_playback->onStarting = std::move(starting);
  if (!started) {
    error = m_playback->LastError();
    return false;
  }
  SetTitle(ToWx(name));
  m_view->SetClientSize(size);
  SetClientSize(size);
  m_timers->Begin();
  m_view->Refresh(false);
  return true;
}
