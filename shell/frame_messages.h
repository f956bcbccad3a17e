// The main frame's registered messages: requests, known by name, that the
// frame's own code, its panels and the documents post to it so that the work
// runs after the current event. The name is the protocol: registering a name
// twice gives the same number in the whole process. A message whose kind is
// still waiting in the queue is not posted again (several requests before
// the event loop comes round run the work once).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "platform/types.h"

class wxEvtHandler;

namespace frame_msg {
inline constexpr const char* kRestartMovie = "WM_RESTARTMOVIE";
inline constexpr const char* kAutoShowProjectWizard = "WM_AUTOSHOW_PROJWIZ";
inline constexpr const char* kFindReplace = "WM_CUSTOM_FINDREPLACE";
inline constexpr const char* kAdjustLayout = "WM_ADJUST_LAYOUT";
inline constexpr const char* kQueueUpdateStatusBar = "WM_QUEUE_UPDATE_STATUSBAR";
}  // namespace frame_msg

// The process-wide number of a message name (from 0xC000 up, as such
// numbers are); 0 for an empty name.
UINT RegisterFrameMessage(const char* name);

class FrameMessages {
 public:
  using Handler = std::function<long(long)>;

  // Posted messages run from `loop`'s queue.
  explicit FrameMessages(wxEvtHandler& loop);
  ~FrameMessages();
  FrameMessages(const FrameMessages&) = delete;
  FrameMessages& operator=(const FrameMessages&) = delete;

  void SetHandler(const char* name, Handler handler);
  // Queues the message; false when one of its kind is queued already or
  // nobody handles it.
  bool Post(const char* name, long wParam = 0);
  // Runs the handler now; 0 when none.
  long Send(const char* name, long wParam = 0);
  bool IsQueued(const char* name) const;

 private:
  wxEvtHandler& m_loop;
  std::map<UINT, Handler> m_handlers;
  std::set<UINT> m_queued;
  // Posted calls test it: the object may be gone when they run.
  std::shared_ptr<bool> m_alive;
};
