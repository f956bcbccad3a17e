/*
 * Turns failures into exceptions that carry a cause, and causes into text for the user. System
 * error numbers pass through OsErrorToException on their way into a CFileException, which keeps
 * the original number beside the cause. Each class builds its text on demand in GetErrorMessage;
 * what() and the buffer overload both rely on that virtual method. ExceptionMessage is the entry
 * for handlers that caught any standard exception and need one text to show.
 */
#include "platform/exceptions.h"

#include <cerrno>
#include <new>
#include <stdexcept>

#include "platform/resources.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)

namespace {

// `whenEmpty` stands in, unquoted, for a missing name, so the sentences built around it still read
// well: "Unexpected end of the data."
CString Quoted(const CString& name, const char* whenEmpty) {
  if (name.IsEmpty()) return CString(whenEmpty);
  return CString(u"\u201C") + name + CString(u"\u201D");
}

}  // namespace

CString CException::GetErrorMessage() const { return CString("An unknown error occurred."); }

bool CException::GetErrorMessage(char16_t* lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  CString msg = GetErrorMessage();
  // Without a buffer the call only tells whether there is a message. Size 0 must stop here,
  // because nMaxError - 1 below is unsigned and would wrap to a huge count.
  if (!lpszError || nMaxError == 0) return !msg.IsEmpty();
  // One place is kept for the terminating zero: a buffer of 5 receives "Out " from "Out of
  // memory.". The return value does not reveal the cut.
  UINT n = UINT(msg.GetLength()) < nMaxError - 1 ? UINT(msg.GetLength()) : nMaxError - 1;
  for (UINT i = 0; i < n; ++i) lpszError[i] = msg[int(i)];
  lpszError[n] = 0;
  return !msg.IsEmpty();
}

const char* CException::what() const noexcept {
  // Building the text can itself throw, for example when memory is short, and an exception leaving
  // a noexcept function ends the program; a fixed literal is returned instead.
  try {
    m_what = GetErrorMessage().ToUtf8();
  } catch (...) {
    return "exception";
  }
  // The pointer refers to the member, so it lasts no longer than this exception and may become
  // invalid with the next call of what().
  return m_what.c_str();
}

CString CArchiveException::GetErrorMessage() const {
  CString file = Quoted(m_strFileName, "the data");
  switch (m_cause) {
    case none: return CString("No error occurred.");
    case readOnly: return CString("Tried to write into ") + file + CString(", which is open for reading.");
    case endOfFile: return CString("Unexpected end of ") + file + CString(".");
    case writeOnly: return CString("Tried to read from ") + file + CString(", which is open for writing.");
    case badIndex: return CString("The format of ") + file + CString(" is not valid.");
    case badClass: return CString(file) + CString(" contains an object of an unexpected type.");
    case badSchema: return CString(file) + CString(" contains an object of an unknown version.");
    default: return CString("An unexpected error occurred while reading or writing ") + file + CString(".");
  }
}

CString CFileException::GetErrorMessage() const {
  CString file = Quoted(m_strFileName, "the file");
  switch (m_cause) {
    case none: return CString("No error occurred.");
    case fileNotFound: return CString(file) + CString(" was not found.");
    case badPath: return CString("The path of ") + file + CString(" is not valid.");
    case tooManyOpenFiles: return CString("Too many files are open to open ") + file + CString(".");
    case accessDenied: return CString("Access to ") + file + CString(" was denied.");
    case invalidFile: return CString(file) + CString(" was used while it was not open.");
    case removeCurrentDir: return CString("The current folder cannot be removed.");
    case directoryFull: return CString("The folder of ") + file + CString(" is full.");
    case badSeek: return CString("Could not set the position in ") + file + CString(".");
    case hardIO: return CString("A hardware error occurred while using ") + file + CString(".");
    case sharingViolation: return CString(file) + CString(" is in use.");
    case lockViolation: return CString(file) + CString(" is locked.");
    case diskFull: return CString("The disk is full while writing ") + file + CString(".");
    case endOfFile: return CString("Tried to read past the end of ") + file + CString(".");
    default: return CString("An unexpected error occurred while using ") + file + CString(".");
  }
}

// Several system errors share one cause, so the step cannot be reversed: EACCES and EEXIST both
// become accessDenied. Code that must tell them apart needs the system number stored in the
// exception.
int CFileException::OsErrorToException(LONG e) {
  switch (e) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EXDEV:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return accessDenied;
    case EBADF: return invalidFile;
    case ENOTEMPTY: return removeCurrentDir;
    case EMLINK: return directoryFull;
    case ESPIPE:
    case EOVERFLOW:
      return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY:
      return sharingViolation;
    case ENOLCK:
    case EDEADLK:
      return lockViolation;
    case ENOSPC:
    // An exhausted quota and a file beyond the size limit are also reported as a full disk, even
    // if the disk has space left.
    case EDQUOT:
    case EFBIG:
      return diskFull;
    default: return genericException;
  }
}

void CFileException::ThrowOsError(LONG lOsError, const CString& fileName) {
  throw CFileException(OsErrorToException(lOsError), lOsError, fileName);
}

void CFileException::ThrowErrno(int nErrno, const CString& fileName) {
  throw CFileException(OsErrorToException(nErrno), nErrno, fileName);
}

CString CMemoryException::GetErrorMessage() const { return CString("Out of memory."); }
// The empty text lets ExceptionMessage fall through to the caller's own wording.
CString CUserException::GetErrorMessage() const { return CString(); }
CString CNotSupportedException::GetErrorMessage() const {
  return CString("The operation is not supported.");
}
CString CInvalidArgException::GetErrorMessage() const {
  return CString("An invalid argument was given.");
}

CString ExceptionMessage(const std::exception& e, const CString& otherwise) {
  constexpr UINT kNotEnoughMemoryText = 6168;
  // Tested before the general CException branch, which would also accept CMemoryException and
  // return its built-in text instead of the resource string. Containers and strings throw
  // length_error when asked for an impossible size, so it counts as lack of memory here.
  if (dynamic_cast<const CMemoryException*>(&e) || dynamic_cast<const std::bad_alloc*>(&e) ||
      dynamic_cast<const std::length_error*>(&e))
    return LoadString(kNotEnoughMemoryText);
  if (const auto* own = dynamic_cast<const CException*>(&e)) {
    const CString text = own->GetErrorMessage();
    if (!text.IsEmpty()) return text;
  }
  // Reached by foreign exceptions, whose what() text is not shown, and by own ones with an empty
  // message.
  return otherwise;
}

// These helpers never return normally, so code after a call to them does not run.
void AfxThrowArchiveException(int cause, const CString& archiveName) {
  throw CArchiveException(cause, archiveName);
}
void AfxThrowFileException(int cause, LONG lOsError, const CString& fileName) {
  throw CFileException(cause, lOsError, fileName);
}
void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowUserException() { throw CUserException(); }
void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
