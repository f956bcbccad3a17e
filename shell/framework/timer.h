// Repeating timers for any object without a window of its own: every
// XTimerBase of the process is served by one 50 ms tick that runs while at
// least one object is registered.
#pragma once

#include <cstdint>
#include <functional>

class XTimerBase {
 public:
  XTimerBase() = default;
  virtual ~XTimerBase();
  XTimerBase(const XTimerBase&) = delete;
  XTimerBase& operator=(const XTimerBase&) = delete;

  // Restarts the timer: OnTimer runs once `intervalMs` has passed, and
  // again every interval while it answers true. Intervals stay below 64 s.
  virtual void StartTimer(int intervalMs);
  virtual void StopTimer();
  // True to keep the timer running.
  virtual bool OnTimer() = 0;
  virtual bool IsTimerRunning() const { return m_dueSeconds != 0; }

  // Time as seconds and milliseconds since the epoch.
  struct Time {
    std::int64_t seconds = 0;
    std::uint16_t millis = 0;
  };
  static Time Now();
  static Time Add(Time t, int ms);
  static bool Before(const Time& a, const Time& b);

  // Runs one tick at `now`: calls every timer whose due time has passed.
  static void Dispatch(const Time& now);
  // The tick source: the framework installs a toolkit timer; tests install
  // their own and call Dispatch. The driver is asked to run (true) when the
  // first timer registers and to stop (false) when the last one goes.
  using Driver = std::function<void(bool run)>;
  static void SetDriver(Driver driver);
  static bool IsTickRunning();
  static int RegisteredCount();

 private:
  friend struct XTimerImpl;
  std::int64_t m_dueSeconds = 0;
  std::uint16_t m_dueMillis = 0;
  int m_interval = 0;
};
