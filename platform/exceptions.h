// The exceptions of the serialization and file layer. They are thrown by
// value and caught by reference:
//
//   try { doc.Serialize(ar); }
//   catch (const CArchiveException& e) { ... e.m_cause ... }
//   catch (const CException& e) { Report(e.GetErrorMessage()); }
#pragma once

#include <exception>
#include <string>

#include "platform/cstring.h"
#include "platform/object.h"

class CException : public CObject, public std::exception {
  DECLARE_DYNAMIC(CException)
 public:
  CException() = default;
  CException(const CException&) = default;
  CException& operator=(const CException&) = default;
  ~CException() override = default;

  // A sentence for the user.
  virtual CString GetErrorMessage() const;
  // The message copied into a buffer of nMaxError units (with the closing
  // zero); false when there is no message.
  bool GetErrorMessage(char16_t* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;

  const char* what() const noexcept override;

 private:
  mutable std::string m_what;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum {
    none,
    genericException,
    generic = genericException,
    readOnly,      // tried to write into an archive that loads
    endOfFile,     // the data ended early
    writeOnly,     // tried to read from an archive that stores
    badIndex,      // a tag referred to no object or class
    badClass,      // unknown class, or not of the expected class
    badSchema,     // a non-versionable class stored with another schema
  };

  explicit CArchiveException(int cause = none, const CString& archiveName = CString())
      : m_cause(cause), m_strFileName(archiveName) {}

  CString GetErrorMessage() const override;

  int m_cause;
  CString m_strFileName;
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none,
    genericException,
    generic = genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
  };

  explicit CFileException(int cause = none, LONG lOsError = -1, const CString& fileName = CString())
      : m_cause(cause), m_lOsError(lOsError), m_strFileName(fileName) {}

  CString GetErrorMessage() const override;

  // The cause for an errno value.
  static int OsErrorToException(LONG lOsError);
  static int ErrnoToException(int nErrno) { return OsErrorToException(nErrno); }
  // Throw with the cause of an errno value (both names take errno here).
  [[noreturn]] static void ThrowOsError(LONG lOsError, const CString& fileName = CString());
  [[noreturn]] static void ThrowErrno(int nErrno, const CString& fileName = CString());

  int m_cause;
  LONG m_lOsError;   // errno, or -1
  CString m_strFileName;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  CString GetErrorMessage() const override;
};

// Ends an operation whose reason the user has already been told.
class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
 public:
  CString GetErrorMessage() const override;
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  CString GetErrorMessage() const override;
};

// An index or argument out of its range (collections).
class CInvalidArgException : public CException {
  DECLARE_DYNAMIC(CInvalidArgException)
 public:
  CString GetErrorMessage() const override;
};

// The sentence for the user when `e` ended reading, importing or exporting
// a file: a file layer exception gives its own, running out of memory
// (std::bad_alloc, or a size past any memory) says so, anything else gives
// `otherwise`.
CString ExceptionMessage(const std::exception& e, const CString& otherwise);

// Runs `operation`, a read, import or export of a file that reports its
// failure in `error`; an exception that leaves it becomes that failure, so
// that it ends as the file's error, never as the program's end.
template <class Operation>
bool RunGuardedFileOperation(CString* error, const CString& otherwise, Operation&& operation) {
  try {
    return operation();
  } catch (const std::exception& e) {
    if (error) *error = ExceptionMessage(e, otherwise);
    return false;
  }
}

[[noreturn]] void AfxThrowArchiveException(int cause, const CString& archiveName = CString());
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, const CString& fileName = CString());
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
