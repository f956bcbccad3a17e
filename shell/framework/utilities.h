// Small helpers of the framework: the program's own path, canonical paths,
// a scoped restore of a value, and the floating-point exception mask.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

// The running program's full path, resolved once.
const CString& GetProgramPath();
// The program's folder (the path up to its last '/').
const CString& GetProgramFolder();
// A path with ".." parts (or "~" in a name) as the file system names it,
// when it exists that far; otherwise, and for other paths, unchanged.
CString GetCanonicalPath(const CString& path);

// Puts the variable back to the value it had when the scope began, unless
// dismissed; Restore does it early (once).
template <class T>
class CScopedValueRestore {
 public:
  explicit CScopedValueRestore(T& variable) : m_saved(variable), m_pVariable(&variable) {}
  CScopedValueRestore(T& variable, const T& newValue) : CScopedValueRestore(variable) { variable = newValue; }
  ~CScopedValueRestore() { Restore(); }
  CScopedValueRestore(const CScopedValueRestore&) = delete;
  CScopedValueRestore& operator=(const CScopedValueRestore&) = delete;
  void Restore() {
    if (m_bDismissed || m_bRestored) return;
    *m_pVariable = m_saved;
    m_bRestored = true;
  }
  void Dismiss() { m_bDismissed = true; }

 private:
  T m_saved;
  T* m_pVariable;
  bool m_bDismissed = false;
  bool m_bRestored = false;
};

// Floating-point exception mask bits (a set bit masks the exception).
inline constexpr UINT kFpuInexact = 0x01, kFpuUnderflow = 0x02, kFpuOverflow = 0x04, kFpuZeroDivide = 0x08,
                      kFpuInvalid = 0x10, kFpuDenormal = 0x80000;
inline constexpr UINT kFpuAllMasked = 0x8001F;
// Clears the floating-point status and records the requested mask. The
// exceptions stay masked: on this system an unmasked one ends the process
// with a signal instead of reaching a handler.
void SetFpuExceptionMask(UINT mask);
UINT GetFpuExceptionMask();
void EnableFpuExceptions(bool on);
void EnableFpuOverflowChecks(bool on);
