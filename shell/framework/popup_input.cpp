#include "shell/framework/popup_input.h"

#include <algorithm>
#include <cstdlib>

#include <wx/app.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "shell/framework/toolkit_call.h"

namespace {

// The click as events of this program: the window's own handlers see it.
void PostClick(wxWindow* target, const wxPoint& screen, bool left) {
  const wxPoint client = target->ScreenToClient(screen);
  for (wxEventType type : {left ? wxEVT_LEFT_DOWN : wxEVT_RIGHT_DOWN, left ? wxEVT_LEFT_UP : wxEVT_RIGHT_UP}) {
    wxMouseEvent e(type);
    e.SetPosition(client);
    e.SetEventObject(target);
    target->GetEventHandler()->AddPendingEvent(e);
  }
}

bool IsHeld(bool left) {
  const wxMouseState state = wxGetMouseState();
  return left ? state.LeftIsDown() : state.RightIsDown();
}

// Plays the whole click once the user has let the button go: a press
// played while the user's own press still holds the button would leave the
// display counting the button down after the user's release.
class CPendingClick : public wxTimer {
 public:
  CPendingClick(wxWindow* target, const wxPoint& screen, bool left)
      : m_target(target), m_screen(screen), m_left(left) {}

  void Begin() {
    Start(kIntervalMs);
    // At once when the button is up already.
    Notify();
  }

  void Notify() override {
    if (m_done) return;
    if (m_target && IsHeld(m_left) && ++m_ticks < kMaxTicks) return;
    m_done = true;
    Stop();
    if (m_target) Play();
    wxTheApp->CallAfter([this] { delete this; });
  }

 private:
  static constexpr int kIntervalMs = 15;
  // Held longer than a click (3 s): the program's own events only.
  static constexpr int kMaxTicks = 200;

  void Play() {
    wxWindow* target = m_target.get();
    // A press held this long, a pointer moved on (a drag), a window no
    // longer at the point: not played through the display (played there,
    // the click lands on whatever is there now).
    const wxPoint now = wxGetMousePosition();
    const int slopX = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_X), 4);
    const int slopY = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_Y), 4);
    const bool stayed = std::abs(now.x - m_screen.x) <= slopX && std::abs(now.y - m_screen.y) <= slopY;
    if (!IsHeld(m_left) && stayed && target->IsShownOnScreen() && target->GetScreenRect().Contains(m_screen)) {
      const int button = m_left ? wxMOUSE_BTN_LEFT : wxMOUSE_BTN_RIGHT;
      // One simulator per click: closing its display connection sends what
      // it asked for at once.
      wxUIActionSimulator sim;
      if (sim.MouseMove(m_screen) && sim.MouseClick(button)) return;
    }
    PostClick(target, m_screen, m_left);
  }

  wxWeakRef<wxWindow> m_target;
  wxPoint m_screen;
  bool m_left;
  int m_ticks = 0;
  bool m_done = false;
};

}  // namespace

void ReplayClick(wxWindow* target, const wxPoint& screen, bool left) {
  if (!target || !wxTheApp) return;
  (new CPendingClick(target, screen, left))->Begin();
}

bool TrackMapping(wxWindow* window, std::function<void(bool)> changed) {
  if (!window || !changed || !window->GetHandle()) return false;
#ifdef __WXGTK__
  using Handler = int (*)(void*, void*, void*);
  using Notify = void (*)(void*, void*);
  using Connect = unsigned long (*)(void*, const char*, Handler, void*, Notify, int);
  static const auto connect = ToolkitCall<Connect>("g_signal_connect_data");
  if (!connect) return false;
  using Call = std::function<void(bool)>;
  const Notify release = [](void* data, void*) { delete static_cast<Call*>(data); };
  // The toolkit's own handling goes on after each.
  const Handler onMap = [](void*, void*, void* data) -> int {
    (*static_cast<Call*>(data))(true);
    return 0;
  };
  const Handler onUnmap = [](void*, void*, void* data) -> int {
    (*static_cast<Call*>(data))(false);
    return 0;
  };
  connect(window->GetHandle(), "map-event", onMap, new Call(changed), release, 0);
  connect(window->GetHandle(), "unmap-event", onUnmap, new Call(std::move(changed)), release, 0);
  return true;
#else
  return false;
#endif
}
