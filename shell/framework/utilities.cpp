/*
 * Finds where the program lies, once on first use, tidies paths through the file system, and keeps
 * a floating-point exception mask that is only a recorded number: setting it clears the status
 * flags but makes nothing trap.
 */
#include "shell/framework/utilities.h"

#include <unistd.h>

#include <cfenv>
#include <filesystem>
#include <string>
#include <system_error>

namespace {
UINT g_fpuMask = kFpuAllMasked;
}

const CString& GetProgramPath() {
  static const CString path = [] {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return CString();
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(p, ec);
    return CString::FromUtf8((ec ? p : canonical).string());
  }();
  return path;
}

const CString& GetProgramFolder() {
  static const CString folder = [] {
    const CString& path = GetProgramPath();
    const int slash = path.ReverseFind(u'/');
    // An empty path, left by a failed link read, gives an empty folder too.
    return slash < 0 ? CString() : path.Left(slash);
  }();
  return folder;
}

CString GetCanonicalPath(const CString& path) {
  if (path.IsEmpty() || (path.Find(u"..") < 0 && path.Find(u'~') < 0)) return path;
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(path.ToUtf8()), ec);
  if (ec || p.empty()) return path;
  return CString::FromUtf8(p.string());
}

void SetFpuExceptionMask(UINT mask) {
  std::feclearexcept(FE_ALL_EXCEPT);
  g_fpuMask = mask & kFpuAllMasked;
  std::feclearexcept(FE_ALL_EXCEPT);
}

UINT GetFpuExceptionMask() { return g_fpuMask; }

void EnableFpuExceptions(bool on) { SetFpuExceptionMask(on ? 0 : kFpuAllMasked); }

// 0x80013 masks denormal, invalid, underflow and inexact, which leaves overflow (0x04) and zero
// divide (0x08) clear in the recorded mask.
void EnableFpuOverflowChecks(bool on) { SetFpuExceptionMask(on ? 0x80013 : kFpuAllMasked); }
