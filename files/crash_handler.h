// The crash handler: when the program dies of a fault (a bad memory access,
// an illegal instruction, an arithmetic fault, an abort), it appends a plain
// text report to "error.log" in the user's documents folder, saves a
// recovery copy of every open movie with unsaved changes beside it
// ("error.qmv", "error-2.qmv" ...) and lists them in "error.recovery", then
// lets the fault take its course. The next start finds that list and
// offers the copies (ReadPendingRecovery).
//
// The report is written with the system's async-signal-safe calls only, and
// the crash is listed at once. The copies are saved by the program's own
// code (the installed saver), which is not safe in a signal handler: it
// runs in a bare copy of the process (only the faulting thread, every
// movie frozen as the fault found it), which is ended should it outlast its
// time limit or fault itself. The copies are listed only after all were
// saved whole.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/cstring.h"

// Free system, drawing and window resources in percent, as the report
// shows them. This system has no such fixed pools: all three are 100
// (nothing measured). Returns the window-resource value.
int GetFreeResourcePercentages(int& system, int& gdi, int& user);

struct RecoveredMovie {
  CString copyPath;      // the saved copy
  CString originalPath;  // the movie's own file; empty for a new movie
  CString title;         // its title as the window showed it
};

// What the saver answers for one movie it saved.
using RecoverySaver = std::function<std::vector<RecoveredMovie>(const CString& folder)>;

class CCrashHandler {
 public:
  // Installs the handlers (on a stack of their own, so that a stack
  // overflow is reported too) and keeps the ones it replaces.
  CCrashHandler();
  // Puts back the handlers it replaced.
  virtual ~CCrashHandler();
  CCrashHandler(const CCrashHandler&) = delete;
  CCrashHandler& operator=(const CCrashHandler&) = delete;

  // Saves the open changed movies into the folder at a fault; names of the
  // form "error.qmv", "error-2.qmv" (RecoveryCopyName).
  static void SetRecoverySaver(RecoverySaver saver);
  // How long the saver may take before it is given up (30 s; at least 1).
  static void SetSaveTimeLimit(int seconds);
  // The folder of the log and the copies: the user's documents folder.
  static CString GetReportFolder();
  static CString GetLogPath();
  // "error.qmv" for the first movie, "error-<n>.qmv" for the n-th.
  static CString RecoveryCopyName(int index);
  // The program is made to end from outside (a termination signal) with
  // changed movies open: the log tells why, and the saver's copies are
  // listed for the next start as after a fault. Runs the saver here, in
  // the program's own thread, not in a signal handler. False when the
  // handler is not installed or has no saver.
  static bool SaveCopiesForEndFromOutside(const char* reason);
};

// The product's name and version for reports and messages.
CString GetAppProductName();
CString GetAppProductVersion();

// ---- the next start ----
struct PendingRecovery {
  std::vector<RecoveredMovie> movies;  // copies that still exist
  CString logPath;
  CString report;  // the last report of the log
  bool crashed = false;
  bool IsEmpty() const { return !crashed; }
};
// The crash the previous run left, if any (empty when there is none).
PendingRecovery ReadPendingRecovery();
// Forgets the pending crash (the copies and the log stay).
void ClearPendingRecovery();
// The last report of a log's text (from its last separator).
CString LastReportOfLog(const std::string& logText);

