// One progress display serves the long work of the whole program (export,
// import, loading and saving, media conversion, uploads). The work owns its
// loop: it starts the display, reports the fraction done as often as it
// likes, stops when a report answers false (the user cancelled) and ends the
// display. Short work shows nothing: the display appears only once half a
// second has passed and the whole is expected to take more than two
// seconds, or at once when asked.
//
// The simplest use:
//
//   ProgressScope progress(u"Exporting", true);
//   for (size_t i = 0; i < n; ++i) {
//     if (!progress.Report(double(i) / n)) return Cancelled();
//     ...
//   }
//
// The program installs the window that shows it; without one (batch runs,
// tests) the reports only keep the state and never cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/cstring.h"
#include "platform/types.h"

// What the display shows. Every call comes from the window thread.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual void SetCaption(const CString& text) = 0;
  virtual void ShowCancel(bool show) = 0;
  virtual void ShowPercent(bool show) = 0;
  virtual CString GetMessage() const = 0;
  virtual void SetMessage(const CString& text) = 0;
  // 0 .. kProgressBarRange.
  virtual int GetBar() const = 0;
  virtual void SetBar(int pos) = 0;
  virtual void SetTimes(const CString& elapsed, const CString& remaining, const CString& percent) = 0;
  // Shows the display without taking the focus from the window that has it.
  virtual void Show() = 0;
  virtual bool IsShown() const = 0;
  // Lets the display handle its own input (its Cancel button, repaints)
  // while the rest of the program's windows take none.
  virtual void Pump() = 0;
  // Whether the user asked to stop.
  virtual bool IsCancelRequested() const = 0;
};

inline constexpr int kProgressBarRange = 32767;

using ProgressWindowMaker = std::function<std::unique_ptr<ProgressWindow>()>;
// The program's display (null: none).
void SetProgressWindowMaker(ProgressWindowMaker maker);
// Milliseconds of a steady clock; tests put their own.
void SetProgressClockForTesting(std::function<int64_t()> now);

// Ends a display that is open and opens a new one (hidden until the first
// report that shows it). An empty title keeps the display's own caption.
void StartProgress(const CString& title, bool showCancel, bool showPercent = false, bool showAtOnce = false);
void StartProgressById(UINT titleId, bool showCancel, bool showPercent = false);
// Reports the fraction done (0..1; negative: only the message changes and
// input is handled). False when the user cancelled: the display has then
// ended. True at once when no display is open.
bool SetProgress(const CString* message, double fraction);
// The message from the string table (0: an empty message).
bool SetProgressMessage(UINT messageId, double fraction);
void EndProgress();
bool IsProgressActive();
// The last display was ended by the user's cancel (and none is open since).
bool WasProgressCancelled();
void ShowProgressCancelButton(bool show);
// While disabled, starting, reporting and ending do nothing. Not counted:
// the last call wins.
void DisableProgress();
void EnableProgress();

// "12 s" up to a minute, "1:05 s" above.
CString FormatProgressTime(int ms);

// Opens the display for a piece of work and ends it when the scope ends.
// Inside work that already shows progress it opens nothing: its reports
// only handle input and answer whether the user cancelled the outer work.
class ProgressScope {
 public:
  ProgressScope(const CString& title, bool canCancel, bool showPercent = false);
  ~ProgressScope();
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

  // False once the user cancelled.
  bool Report(double fraction);
  bool Report(double fraction, const CString& message);
  bool Report(size_t done, size_t total) { return Report(total ? double(done) / double(total) : 0.0); }
  bool IsCancelled() const { return m_cancelled; }

 private:
  bool m_owner = false;
  bool m_cancelled = false;
};
