/*
 * Appends dated lines to a text file beside the running program. Log objects share one file handle
 * behind one mutex: the first line that passes its object's threshold opens the file, and the
 * destructor of the last live object closes it. Constructing an object only raises the live count.
 */
#include "upload/log_string.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <mutex>

namespace upwinch {

namespace {

// One log file for every log object of the process; closed with the last.
std::mutex g_logMutex;
FILE* g_logFile = nullptr;
int g_liveLogs = 0;

}  // namespace

CLogString::CLogString() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  ++g_liveLogs;
}

CLogString::~CLogString() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (--g_liveLogs == 0 && g_logFile) {
    std::fclose(g_logFile);
    g_logFile = nullptr;
  }
}

std::string CLogString::HostProgramFolder() {
  char buf[4096];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return "./";
  std::string path(buf, size_t(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

std::string CLogString::LogFilePath() { return HostProgramFolder() + "ftplogfile.txt"; }

void CLogString::Write(int level, const CString& line) const {
  // With a threshold of 2, a level 5 line stops here, before the file is opened.
  if (level > m_threshold) return;
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (!g_logFile) {
    g_logFile = std::fopen(LogFilePath().c_str(), "a");
    if (!g_logFile) return;  // lost; the next line tries again
  }
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::fprintf(g_logFile, "%d-%02d-%02d %02d:%02d:%02d\t%s\n", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
               tm.tm_hour, tm.tm_min, tm.tm_sec, line.ToUtf8().c_str());
  std::fflush(g_logFile);
}

}  // namespace upwinch
