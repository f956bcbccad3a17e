// brevlin: the stand-alone player. It plays the movie appended to its own
// program file (a projector, as the movie export writes one), or the SWF
// file or projector named on its command line, in a window of its own.
//
//   brevlin [FILE]
//
// The window opens at the movie's size (inside the screen) and the movie
// is fitted to it when the user sizes it. Trace lines go to the standard
// output. The movie's FSCommands "quit", "fullscreen" and "allowscale" are
// followed; "exec" never starts a program, and the movie reads no files
// outside its own folder.
#include <unistd.h>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/offscreen.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_text.h"
#include "player/sound.h"
#include "player/swf_preview.h"
#include "shell/framework/player_keys.h"

#ifndef KOVRIN_VERSION
#define KOVRIN_VERSION "0.0.0"
#endif

namespace {

std::string ThisProgram() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return std::string(buf, size_t(n));
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return path;
  return std::string(buf) + "/" + path;
}

// What the movie is called: its file's name without the extension.
std::string MovieName(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name.empty() ? std::string("movie") : name;
}

class TraceSink : public SPlayerMessageSink {
 public:
  void Trace(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  void Report(std::string_view text, bool, bool) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
};

class ProjectorFrame;

// The player in the window: the screen is the frame's pixel buffer, and
// the movie's FSCommands act on the window.
class ProjectorPlayer : public NativePlayerWnd {
 public:
  explicit ProjectorPlayer(ProjectorFrame& frame) : m_frame(frame) {}
  void InvalidateScreenArea(const SFixedRect&) override;
  int FSCommand(std::string_view command, std::string_view arguments) override;

 private:
  ProjectorFrame& m_frame;
};

class ProjectorFrame : public wxFrame {
 public:
  ProjectorFrame(const wxString& title, std::string url) : wxFrame(nullptr, wxID_ANY, title), m_url(std::move(url)) {
    SetName("projector");
    m_view = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS);
    m_view->SetName("projectorMovie");
    m_view->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_view->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    m_view->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
      Resize();
      e.Skip();
    });
    m_view->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      m_view->SetFocus();
      if (!m_view->HasCapture()) m_view->CaptureMouse();
      if (m_player) Used(m_player->MouseDown(e.GetX(), e.GetY(), e.ShiftDown()));
    });
    m_view->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      if (m_view->HasCapture()) m_view->ReleaseMouse();
      if (m_player) Used(m_player->MouseUp(e.GetX(), e.GetY()));
    });
    m_view->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
      if (m_player) Used(m_player->MouseMove(e.GetX(), e.GetY()));
    });
    m_view->Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    m_view->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
      if (e.GetKeyCode() == WXK_ESCAPE && IsFullScreen()) {
        ShowFullScreen(false);
        return;
      }
      const int key = PlayerKeyCode(e.GetKeyCode());
      if (key && m_player) Used(m_player->KeyDown(key, e.ShiftDown(), e.ControlDown()));
      e.Skip();
    });
    m_view->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
      const int key = PlayerKeyCode(e.GetKeyCode());
      if (key && m_player) Used(m_player->KeyUp(key, e.ControlDown()));
    });
    m_view->Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
      const wxChar c = e.GetUnicodeKey();
      if (m_player && c >= 32 && c != 127 && c <= 0xFFFF && !e.ControlDown()) Used(m_player->CharInput(char16_t(c)));
    });
    m_timer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
      Stop();
      Destroy();
    });
  }
  ~ProjectorFrame() override { Stop(); }

  // Loads the movie and opens the window at its size; false when the
  // bytes do not play.
  bool Start(const CSWFObj& movie) {
    m_player = std::make_unique<ProjectorPlayer>(*this);
    m_player->SetMessageSink(&m_sink);
    if (std::unique_ptr<SSoundDevice> sound = CreatePortAudioDevice()) m_player->SetSoundDevice(std::move(sound));
    m_player->SetLoop(true);
    const SFixedRect& frame = movie.FrameRect();
    double w = std::max(1.0, (double(frame.xhi) - frame.xlo) / 20.0);
    double h = std::max(1.0, (double(frame.yhi) - frame.ylo) / 20.0);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const double fit = std::min({1.0, screen.width * 0.9 / w, screen.height * 0.9 / h});
    if (fit > 0) {
      w *= fit;
      h *= fit;
    }
    const wxSize size(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
    m_width = m_height = 0;
    SizeTo(size.x, size.y);
    if (!m_player->LoadMovieFromBytes(movie.Bytes().data(), movie.Bytes().size(), m_url)) return false;
    m_view->SetClientSize(size);
    SetClientSize(size);
    m_timer.Start(10);
    return true;
  }

  void Quit() { CallAfter([this] { Close(); }); }
  void FullScreen(bool on) {
    CallAfter([this, on] { ShowFullScreen(on); });
  }
  void NeedsPicture() { m_dirty = true; }

 private:
  void Stop() {
    m_timer.Stop();
    if (!m_player) return;
    m_player->EndMovie();
    m_player.reset();
  }

  void SizeTo(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    m_pixels.assign(size_t(width) * size_t(height), 0xFFFFFFFFu);
    m_target = {m_pixels.data(), width, height, width};
    m_player->SetClientRect({0, width, 0, height});
    m_player->target = &m_target;
    m_player->ClientResized();
    m_dirty = true;
  }

  void Resize() {
    const wxSize s = m_view->GetClientSize();
    if (!m_player || s.x <= 0 || s.y <= 0) return;
    SizeTo(s.x, s.y);
    Render();
  }

  void Tick() {
    if (!m_player) return;
    if (m_player->OnFrameTimer() > 0) m_dirty = true;
    if (m_dirty) Render();
  }

  void Used(bool used) {
    if (used && m_player) Render();
  }

  void Render() {
    if (!m_player) return;
    m_dirty = false;
    m_player->RenderArea({0, m_width, 0, m_height});
    m_view->Refresh(false);
  }

  void Paint() {
    wxAutoBufferedPaintDC dc(m_view);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (m_pixels.empty()) return;
    wxImage picture(m_width, m_height, false);
    PixelsToRgb(m_pixels.data(), m_width, 0, 0, m_width, m_height, picture.GetData());
    dc.DrawBitmap(wxBitmap(picture), 0, 0);
  }

  std::string m_url;
  wxWindow* m_view = nullptr;
  std::unique_ptr<ProjectorPlayer> m_player;
  TraceSink m_sink;
  std::vector<uint32_t> m_pixels;
  SPlayerTarget m_target;
  int m_width = 0, m_height = 0;
  bool m_dirty = false;
  wxTimer m_timer;
};

void ProjectorPlayer::InvalidateScreenArea(const SFixedRect&) { m_frame.NeedsPicture(); }

int ProjectorPlayer::FSCommand(std::string_view command, std::string_view arguments) {
  const bool exact = RootVersion() >= 7;
  auto is = [&](std::string_view name) { return exact ? command == name : EqualsNoCase(command, name); };
  const bool yes = EqualsNoCase(arguments, "true") || arguments == "1";
  if (is("quit")) {
    m_frame.Quit();
  } else if (is("fullscreen")) {
    m_frame.FullScreen(yes);
  } else if (is("allowscale")) {
    // Not allowed to scale: the movie keeps its own size in the window.
    SetStageMember("scaleMode", yes ? "showAll" : "noScale");
    m_frame.NeedsPicture();
  } else if (!is("showmenu") && !is("trapallkeys")) {
    // "exec" would start a program on the movie's behalf: refused, as is
    // anything else.
    return 0;
  }
  return 1;
}

// The movie found before the window opens, handed to the application.
CSWFObj g_movie;
std::string g_url;
std::string g_name;

class ProjectorApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    auto* frame = new ProjectorFrame(wxString::FromUTF8(g_name), g_url);
    if (!frame->Start(g_movie)) {
      std::fprintf(stderr, "brevlin: the movie does not play\n");
      frame->Destroy();
      return false;
    }
    frame->Show();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(ProjectorApp);

int main(int argc, char** argv) {
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--version") {
      std::printf("brevlin %s\n", KOVRIN_VERSION);
      return 0;
    }
    if (a == "--help") {
      std::printf("Usage: brevlin [FILE]\nPlays the movie appended to this program (a projector), or FILE\n"
                  "(an SWF movie or a projector) in a window.\n");
      return 0;
    }
    if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "brevlin: unknown option %s\nUsage: brevlin [FILE]\n", a.c_str());
      return 2;
    }
    if (!file.empty()) {
      std::fprintf(stderr, "brevlin: one movie at a time\nUsage: brevlin [FILE]\n");
      return 2;
    }
    file = a;
  }
  // A projector plays its own movie; the bare player the file it is given
  // (an SWF movie, or a projector: the movie after its program).
  const std::string self = ThisProgram();
  std::string path = self;
  if (self.empty() || g_movie.LoadExeFile(self) == 0) {
    if (file.empty()) {
      std::fprintf(stderr, "brevlin: no movie to play\nUsage: brevlin [FILE]\n");
      return 2;
    }
    path = AbsolutePath(file);
    if (::access(path.c_str(), R_OK) != 0) {
      std::fprintf(stderr, "brevlin: cannot read %s\n", file.c_str());
      return 1;
    }
    if (g_movie.LoadExeFile(path) == 0) {
      std::fprintf(stderr, "brevlin: %s is not an SWF movie or a projector\n", file.c_str());
      return 1;
    }
  }
  g_name = MovieName(path);
  // The movie stands beside its file: its loads find the files there.
  const size_t slash = path.rfind('/');
  g_url = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + g_name + ".swf";
  return wxEntry(argc, argv);
}
