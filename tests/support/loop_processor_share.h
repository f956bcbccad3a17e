// How busy the whole process is while the toolkit's event loop runs with
// nothing to do but what is already going (a playing movie, a timer): the
// window tests check that idle costs next to nothing, and the start-up
// benchmark reports the same figure.
#pragma once

#include <wx/evtloop.h>
#include <wx/timer.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>

namespace test_support {

// The share of one processor the whole process used while the toolkit's own
// event loop ran for `seconds` (the loop sleeps when nothing is due, as the
// program's does).
inline double ProcessorShareWhileLooping(double seconds) {
  auto cpu = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  wxEventLoop loop;
  wxTimer end;
  end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
  end.StartOnce(int(seconds * 1000));
  const auto wall0 = std::chrono::steady_clock::now();
  const double cpu0 = cpu();
  loop.Run();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  return (cpu() - cpu0) / std::max(wall, 0.001);
}

}  // namespace test_support
