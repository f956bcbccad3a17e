#include "controls/ui_thread_call.h"

#include <atomic>

#include <wx/app.h>

struct CUiThreadCall::State {
  std::function<void()> action;
  // A queued run not made yet: later triggers join it.
  std::atomic<bool> queued{false};
};

CUiThreadCall::CUiThreadCall(std::function<void()> action) : m_state(std::make_shared<State>()) {
  m_state->action = std::move(action);
}

CUiThreadCall::~CUiThreadCall() = default;

std::function<void()> CUiThreadCall::Trigger() const {
  return [weak = std::weak_ptr<State>(m_state)] {
    std::shared_ptr<State> state = weak.lock();
    if (!state || state->queued.exchange(true)) return;
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app) return;
    // The queued call holds only the weak pointer: the owner's going (on
    // the user-interface thread, like the call) cancels it.
    state.reset();
    app->CallAfter([weak] {
      if (std::shared_ptr<State> s = weak.lock()) {
        s->queued = false;
        if (s->action) s->action();
      }
    });
  };
}
