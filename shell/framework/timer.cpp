#include "shell/framework/timer.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <wx/app.h>
#include <wx/timer.h>

struct XTimerImpl {
  std::vector<XTimerBase*> list;
  bool running = false;
  XTimerBase::Driver driver;
  // The timers whose OnTimer is running (nested ticks stack up); an entry
  // becomes null when its timer is destroyed by its own callback.
  std::vector<XTimerBase*> inFlight;

  static XTimerImpl& Get() {
    static XTimerImpl impl;
    return impl;
  }
  void Run(bool on) {
    if (running == on) return;
    running = on;
    if (driver) driver(on);
  }
  void Register(XTimerBase* t) {
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
    if (!running) Run(true);
    list.push_back(t);
  }
  void Unregister(XTimerBase* t, bool stopWhenEmpty) {
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
    if (stopWhenEmpty && list.empty()) Run(false);
  }
};

namespace {

// The toolkit's timer behind the tick, made when the first timer starts.
class TickTimer : public wxTimer {
 public:
  void Notify() override { XTimerBase::Dispatch(XTimerBase::Now()); }
};

void WxDriver(bool run) {
  static TickTimer* timer = nullptr;
  if (!wxTheApp) return;
  if (!timer) timer = new TickTimer;
  if (run)
    timer->Start(50);
  else
    timer->Stop();
}

}  // namespace

XTimerBase::~XTimerBase() {
  XTimerImpl& impl = XTimerImpl::Get();
  std::replace(impl.inFlight.begin(), impl.inFlight.end(), this, static_cast<XTimerBase*>(nullptr));
  impl.Unregister(this, true);
}

XTimerBase::Time XTimerBase::Now() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return {ms / 1000, std::uint16_t(ms % 1000)};
}

XTimerBase::Time XTimerBase::Add(Time t, int ms) {
  std::int64_t m = t.millis + std::int64_t(ms);
  t.seconds += m / 1000;
  t.millis = std::uint16_t(m % 1000);
  return t;
}

bool XTimerBase::Before(const Time& a, const Time& b) {
  return a.seconds < b.seconds || (a.seconds == b.seconds && a.millis < b.millis);
}

void XTimerBase::StartTimer(int intervalMs) {
  StopTimer();
  XTimerImpl& impl = XTimerImpl::Get();
  if (!impl.driver) impl.driver = WxDriver;
  impl.Register(this);
  m_interval = intervalMs;
  const Time due = Add(Now(), intervalMs);
  m_dueSeconds = due.seconds;
  m_dueMillis = due.millis;
}

void XTimerBase::StopTimer() {
  XTimerImpl::Get().Unregister(this, true);
  m_dueSeconds = 0;
  m_dueMillis = 0;
  m_interval = 0;
}

void XTimerBase::Dispatch(const Time& now) {
  XTimerImpl& impl = XTimerImpl::Get();
  size_t length = impl.list.size();
  for (size_t i = 0; i < impl.list.size();) {
    XTimerBase* t = impl.list[i++];
    if (t && t->m_dueSeconds != 0 && Before({t->m_dueSeconds, t->m_dueMillis}, now)) {
      impl.inFlight.push_back(t);
      const bool again = t->OnTimer();
      // A callback may delete its own timer: then nothing of it is touched.
      const bool alive = impl.inFlight.back() == t;
      impl.inFlight.pop_back();
      if (alive) {
        if (again) {
          // Catch up from the previous due time, not from now.
          const Time next = Add({t->m_dueSeconds, t->m_dueMillis}, t->m_interval);
          if (t->m_dueSeconds != 0) {
            t->m_dueSeconds = next.seconds;
            t->m_dueMillis = next.millis;
          }
        } else {
          t->m_dueSeconds = 0;
        }
      }
    }
    if (impl.list.size() != length) {
      // A timer was started or stopped meanwhile: walk again from the start.
      length = impl.list.size();
      i = 0;
    }
  }
  // Timers that answered false leave the list unless they were started
  // again; a destroyed timer has left it already.
  impl.list.erase(std::remove_if(impl.list.begin(), impl.list.end(),
                                 [](const XTimerBase* t) { return t && t->m_dueSeconds == 0; }),
                  impl.list.end());
}

void XTimerBase::SetDriver(Driver driver) {
  XTimerImpl& impl = XTimerImpl::Get();
  if (impl.running && impl.driver) impl.driver(false);
  impl.driver = std::move(driver);
  if (impl.running && impl.driver) impl.driver(true);
}

bool XTimerBase::IsTickRunning() { return XTimerImpl::Get().running; }
int XTimerBase::RegisteredCount() { return int(XTimerImpl::Get().list.size()); }
