/*
 * Runs one progress display for the whole process, in a window built by an installed maker.
 * StartProgress opens a display, repeated SetProgress calls update it and report the user's
 * cancel, and EndProgress destroys the window. All of them work on one shared state that no lock
 * guards. ProgressScope wraps this sequence so that nested work reuses the display already running
 * instead of replacing it.
 */
#include "platform/progress.h"

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdio>

#include "platform/resources.h"

namespace {

struct State {
  bool enabled = true;
  bool active = false;
  std::unique_ptr<ProgressWindow> window;
  int64_t start = 0;
  bool shown = false;
  bool showAtOnce = false;
  // The last display ended by the user's cancel.
  bool cancelled = false;
  ProgressWindowMaker maker;
  std::function<int64_t()> clock;
};

State& S() {
  static State s;
  return s;
}

// The steady clock keeps elapsed times unaffected by changes to the system time.
int64_t Now() {
  if (S().clock) return S().clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

CString Percent(double fraction) {
  const int value = int(std::lround(std::clamp(fraction * 100.0, -1e9, 1e9)));
  char text[32];
  std::snprintf(text, sizeof text, "%d%%", value);
  return CString(text);
}

}  // namespace

void SetProgressWindowMaker(ProgressWindowMaker maker) { S().maker = std::move(maker); }

void SetProgressClockForTesting(std::function<int64_t()> now) { S().clock = std::move(now); }

// Fractions of a second are cut off: 60000 gives "60 s", 90500 gives "1:30 s".
CString FormatProgressTime(int ms) {
  char text[32];
  if (ms <= 60000)
    std::snprintf(text, sizeof text, "%d s", ms / 1000);
  else
    std::snprintf(text, sizeof text, "%d:%02d s", ms / 1000 / 60, ms / 1000 % 60);
  return CString(text);
}

void StartProgress(const CString& title, bool showCancel, bool showPercent, bool showAtOnce) {
  State& s = S();
  s.showAtOnce = showAtOnce;
  if (!s.enabled) return;
  EndProgress();
  s.window = s.maker ? s.maker() : nullptr;
  s.active = true;
  if (ProgressWindow* w = s.window.get()) {
    if (!title.IsEmpty()) w->SetCaption(title);
    w->ShowCancel(showCancel);
    w->SetTimes(CString(), CString(), CString());
    w->ShowPercent(showPercent);
  }
  // Taken after the window is built, so that its creation does not count as elapsed work.
  s.start = Now();
  s.shown = false;
  s.cancelled = false;
}

void StartProgressById(UINT titleId, bool showCancel, bool showPercent) {
  StartProgress(titleId ? LoadString(titleId) : CString(), showCancel, showPercent, false);
}

// False means only that the user cancelled; with no display or no window the answer is true, so
// the work goes on.
bool SetProgress(const CString* message, double fraction) {
  State& s = S();
  if (!s.enabled || !s.active) return true;
  ProgressWindow* w = s.window.get();
  if (!w) return true;
  w->Pump();
  if (w->IsCancelRequested()) {
    // This destroys the window `w` points to, so nothing below may run after it.
    EndProgress();
    s.cancelled = true;
    return false;
  }
  // Smaller fractions give no usable estimate, and zero would divide by zero. At 600 ms and 0.25
  // the total is 2400 and 1800 remain: both limits are passed, and the window appears with "0 s",
  // "1 s" and "25%".
  if (fraction >= 0.001) {
    const int64_t elapsed = Now() - s.start;
    const int64_t total = int64_t(double(elapsed) / fraction);
    const int64_t remaining = total - elapsed;
    if (!s.shown && ((elapsed > 500 && total > 2000) || s.showAtOnce)) {
      w->Show();
      s.shown = true;
    }
    if (s.shown)
      w->SetTimes(FormatProgressTime(int(std::clamp<int64_t>(elapsed, 0, INT32_MAX))),
                  FormatProgressTime(int(std::clamp<int64_t>(remaining, 0, INT32_MAX))), Percent(fraction));
  }
  if (message && w->GetMessage() != *message) w->SetMessage(*message);
  // A negative fraction leaves the bar alone; zero still gives position 1.
  if (fraction >= 0) {
    const int pos = std::clamp(int(std::min(fraction, 1.0) * kProgressBarRange), 1, kProgressBarRange);
    if (pos != w->GetBar()) w->SetBar(pos);
  }
  return true;
}

bool SetProgressMessage(UINT messageId, double fraction) {
  const CString text = messageId ? LoadString(messageId) : CString();
  return SetProgress(&text, fraction);
}

void EndProgress() {
  State& s = S();
  if (!s.enabled) return;
  s.window.reset();
  s.active = false;
  s.shown = true;
}

bool IsProgressActive() { return S().active; }

bool WasProgressCancelled() { return !S().active && S().cancelled; }

void ShowProgressCancelButton(bool show) {
  if (ProgressWindow* w = S().window.get()) w->ShowCancel(show);
}

void DisableProgress() { S().enabled = false; }

void EnableProgress() { S().enabled = true; }

ProgressScope::ProgressScope(const CString& title, bool canCancel, bool showPercent) {
  if (IsProgressActive()) return;
  StartProgress(title, canCancel, showPercent);
  // Stays false when progress is disabled, since StartProgress then activates nothing.
  m_owner = IsProgressActive();
}

ProgressScope::~ProgressScope() {
  // After a cancel the scope's own display is already gone, so an active one would belong to other
  // work.
  if (m_owner && IsProgressActive() && !m_cancelled) EndProgress();
}

bool ProgressScope::Report(double fraction) {
  // Work inside this one may have met the cancel first.
  if (m_owner && WasProgressCancelled()) m_cancelled = true;
  if (m_cancelled) return false;
  // A nested scope passes -1, which still pumps and checks for cancel but leaves times and bar to
  // the owner.
  m_cancelled = !SetProgress(nullptr, m_owner ? fraction : -1.0);
  return !m_cancelled;
}

bool ProgressScope::Report(double fraction, const CString& message) {
  if (m_owner && WasProgressCancelled()) m_cancelled = true;
  if (m_cancelled) return false;
  // Unlike the fraction, the message of a nested scope does reach the window.
  m_cancelled = !SetProgress(&message, m_owner ? fraction : -1.0);
  return !m_cancelled;
}
