// CUiThreadCall: lets a worker thread have a window do something on the
// user-interface thread later (repaint once a picture it waited for is
// made). The window owns the object; Trigger's function may be called from
// any thread, any number of times: the action runs once per run of the
// event loop, and not at all once its owner has gone.
#pragma once

#include <functional>
#include <memory>

class CUiThreadCall {
 public:
  explicit CUiThreadCall(std::function<void()> action);
  ~CUiThreadCall();
  CUiThreadCall(const CUiThreadCall&) = delete;
  CUiThreadCall& operator=(const CUiThreadCall&) = delete;

  // A function for any thread that queues the action.
  std::function<void()> Trigger() const;

 private:
  struct State;
  std::shared_ptr<State> m_state;
};
