// The upload library's log: "ftplogfile.txt" beside the host program, one
// dated line per event, written when the line's level is at or below the
// threshold (the `Debug` setting: 0 writes nothing, 2 failures only, 10 or
// more everything). Passwords are never written to it.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/cstring.h"
#include "upload/text.h"

namespace upwinch {

enum LogLevel { kLogFailure = 2, kLogDecision = 5, kLogStep = 10 };

class CLogString {
 public:
  CLogString();
  virtual ~CLogString();
  CLogString(const CLogString&) = delete;
  CLogString& operator=(const CLogString&) = delete;

  int GetThreshold() const { return m_threshold; }
  void SetThreshold(int level) { m_threshold = level; }

  // Writes `line` when `level` is at or below the threshold. Safe to call
  // from any thread; each line is flushed.
  void Write(int level, const CString& line) const;
  void Write(int level, const CString& fmt, std::initializer_list<FmtArg> args) const {
    if (level <= m_threshold) Write(level, Format(fmt, args));
  }

  // The folder of the running program, with a trailing '/'; "./" when it
  // cannot be found.
  static std::string HostProgramFolder();
  // Where the log goes: HostProgramFolder() + "ftplogfile.txt".
  static std::string LogFilePath();

 private:
  int m_threshold = 50000;
};

}  // namespace upwinch
