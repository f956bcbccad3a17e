/*
 * Implements the file layer over POSIX descriptors and over heap memory, with the path helpers
 * that work out where a write lands. Descriptor files turn errno into CFileException, while memory
 * files keep their own buffer, size and position and ask the virtual GrowFile for room, which is
 * the step a limited file replaces. An atomic save runs in a fixed order: Open creates and locks a
 * temporary, the inherited calls write to it, and Commit syncs, closes and renames it, then syncs
 * the folder. Abort, reopening and destruction go through Discard, which unlinks a temporary that
 * was not committed.
 */
#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/exceptions.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CLimitedMemFile, CMemFile)
IMPLEMENT_DYNAMIC(CAtomicFile, CFile)

namespace {

// The low two bits choose the access, so the sharing bits from 0x10 up have no effect here and the
// value 3 falls back to reading. For example modeCreate | modeWrite (0x1001) gives O_WRONLY |
// O_CREAT | O_TRUNC; modeNoTruncate matters only together with modeCreate.
int OpenFlagsToPosix(UINT flags) {
  int f = O_CLOEXEC;
  switch (flags & 3) {
    case CFile::modeWrite: f |= O_WRONLY; break;
    case CFile::modeReadWrite: f |= O_RDWR; break;
    default: f |= O_RDONLY; break;
  }
  if (flags & CFile::modeCreate) {
    f |= O_CREAT;
    if (!(flags & CFile::modeNoTruncate)) f |= O_TRUNC;
  }
  return f;
}

// Reports an open failure with errno `err` through the caller's exception
// object, when it gave one.
void ReportOpenError(CFileException* pError, int err, const CString& fileName) {
  if (!pError) return;
  pError->m_cause = CFileException::OsErrorToException(err);
  pError->m_lOsError = err;
  pError->m_strFileName = fileName;
}

// Gives "." for "a.txt", "/" for "/a.txt" and "/x" for "/x/a.txt". The root is the one result that
// ends in a slash, so code that appends a name has to treat it apart.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The name of a temporary file of the save of `base`: "." base "."
// twelve hexadecimal digits ".tmp".
std::string TempName(const std::string& base, unsigned long long number) {
  // The mask keeps 48 bits, so the number never prints as more than twelve digits, and the zero
  // padding never lets it print as fewer. IsTempNameOf relies on that exact width.
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "%012llx", number & 0xFFFFFFFFFFFFull);
  return "." + base + "." + suffix + ".tmp";
}

bool IsTempNameOf(const std::string& name, const std::string& base) {
  const size_t digits = 12;
  // The length is compared first, which keeps the later indexes inside the name. For the base
  // "a.txt" it must be 1 + 5 + 1 + 12 + 4 = 23.
  if (name.size() != 1 + base.size() + 1 + digits + 4 || name[0] != '.' || name.compare(1, base.size(), base) != 0 ||
      name[1 + base.size()] != '.' || name.compare(name.size() - 4, 4, ".tmp") != 0)
    return false;
  for (size_t i = 2 + base.size(); i < 2 + base.size() + digits; ++i)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
  return true;
}

// Removes the temporaries that saves of `base` in `dir` left when they were
// killed before their commit. A save under way holds a lock on its
// temporary, which a killed one has lost; an empty one made this very
// moment may not be locked yet and stays.
void RemoveStaleTemps(const std::string& dir, const std::string& base) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const std::string prefix = dir == "/" ? std::string("/") : dir + "/";
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!IsTempNameOf(name, base)) continue;
    const std::string path = prefix + name;
    // O_NOFOLLOW refuses a symbolic link under a matching name, and O_NONBLOCK keeps a FIFO from
    // blocking the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st;
    // Whatever cannot be examined or is not a regular file counts as fresh and is left alone. The
    // ten seconds for an empty file cover the gap between open and flock in CAtomicFile::Open.
    const bool fresh = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
                       (st.st_size == 0 && ::time(nullptr) - st.st_mtime < 10);
    // The lock is tried without waiting: it fails while another save holds the file, and closing
    // the descriptor gives it back.
    if (!fresh && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(d);
}

// A rename changes the folder, not the file, so the folder needs its own fsync for the new name to
// survive a crash. Failures are ignored because the rename has already happened by then.
void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: not every file system syncs folders
  ::close(fd);
}

}  // namespace

std::string ToOsPath(const CString& path) { return path.ToUtf8(); }

// Resolves one link of the last name per pass. Only the folder goes through realpath, since the
// name itself may not exist yet. If "/d/a" is a link to "b", the first pass turns the path into
// "/d/b" and the second returns it. After 40 passes the links are taken to be circular.
std::string FinalWritePath(const CString& path) {
  std::string at = ToOsPath(path);
  for (int hops = 0; hops < 40; ++hops) {
    const size_t slash = at.find_last_of('/');
    const std::string name = slash == std::string::npos ? at : at.substr(slash + 1);
    char* real = ::realpath(DirectoryOf(at).c_str(), nullptr);
    if (!real) return {};
    const std::string folder = real;
    std::free(real);
    if (name.empty() || name == "." || name == "..") return {};
    const std::string full = (folder == "/" ? std::string() : folder) + "/" + name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return full;
    std::string target(size_t(PATH_MAX), '\0');
    const ssize_t n = ::readlink(full.c_str(), target.data(), target.size());
    if (n <= 0) return {};
    // readlink writes no closing zero, so its count sets the length.
    target.resize(size_t(n));
    // A relative link target counts from the folder that holds the link, not from the current
    // directory.
    at = target[0] == '/' ? target : folder + "/" + target;
  }
  return {};
}

bool WriteStaysInFolder(const CString& path, const CString& folder) {
  const std::string final = FinalWritePath(path);
  if (final.empty()) return false;
  const std::string named = folder.IsEmpty() ? DirectoryOf(ToOsPath(path)) : ToOsPath(folder);
  char* real = ::realpath(named.c_str(), nullptr);
  if (!real) return false;
  std::string base = real;
  std::free(real);
  // The closing slash makes the prefix end at a whole component: without it "/a/bc/x" would pass
  // as lying inside "/a/b".
  if (base.back() != '/') base += '/';
  return final.compare(0, base.size(), base) == 0;
}

// The caller owns the returned descriptor and has to remove or rename the file; tempPath is set
// only on success.
int CreateUniqueTempBeside(const std::string& path, const std::string& suffix, std::string& tempPath) {
  const std::string dir = DirectoryOf(path);
  const size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::random_device rd;
  std::mt19937_64 rng((ULONGLONG(rd()) << 32) ^ rd());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%012llx", (unsigned long long)(rng() & 0xFFFFFFFFFFFFull));
    const std::string temp = (dir == "/" ? std::string("/") : dir + "/") + "." + base + "." + digits + suffix;
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
      tempPath = temp;
      return fd;
    }
    // A name already taken or an interrupted call gets another try with new digits. Other errors
    // end the search with errno as open left it.
    if (errno != EEXIST && errno != EINTR) return -1;
  }
  errno = EEXIST;
  return -1;
}



CString NormalizeStoredPath(const CString& storedPath) {
  CString r = storedPath;
  r.Replace(u'\\', u'/');
  return r;
}

CString NormalizeStoredFolder(const CString& storedFolder) {
  CString r = NormalizeStoredPath(storedFolder);
  // The empty test comes first because the last index of an empty string would be -1.
  if (!r.IsEmpty() && r[r.GetLength() - 1] != u'/') r += u'/';
  return r;
}

// ---------------------------------------------------------------- CFile

CFile::CFile() = default;

// With m_bCloseOnDelete false, Close and Abort also just forget the descriptor, so it stays the
// caller's to close.
CFile::CFile(int hFile) : m_hFile(hFile), m_bCloseOnDelete(false) {}

CFile::CFile(const CString& lpszFileName, UINT nOpenFlags) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) throw e;
}

CFile::~CFile() {
  // Closes through Abort, which drops close errors, because an exception must not leave a
  // destructor.
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

// Reads errno, so it has to be called before anything else can change it.
void CFile::ThrowLastError() const { CFileException::ThrowOsError(errno, m_strFileName); }

BOOL CFile::Open(const CString& lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_hFile != hFileNull) Abort();
  m_strFileName = lpszFileName;
  std::string path = ToOsPath(lpszFileName);
  int err = 0;
  int fd = -1;
  // An embedded zero would cut the name short at c_str() and open a different file, so such a path
  // is reported as not found.
  if (path.empty() || path.find('\0') != std::string::npos) {
    err = ENOENT;
  } else {
    do {
      fd = ::open(path.c_str(), OpenFlagsToPosix(nOpenFlags), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) err = errno;
  }
  if (fd >= 0) {
    struct stat st;
    // Opening a folder for reading succeeds on POSIX, so folders are turned away here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      fd = -1;
      err = EISDIR;
    }
  }
  if (fd < 0) {
    ReportOpenError(pError, err, lpszFileName);
    return FALSE;
  }
  m_hFile = fd;
  m_bCloseOnDelete = true;
  return TRUE;
}

// Loops because read may return less than asked before the end, as pipes do. An error after some
// bytes have arrived still throws, and their count is lost.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  auto* p = static_cast<char*>(lpBuf);
  UINT done = 0;
  while (done < nCount) {
    ssize_t n = ::read(m_hFile, p + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowLastError();
    }
    if (n == 0) break;
    done += UINT(n);
  }
  return done;
}

// Continues after short writes. When it throws, part of the data may already be in the file and
// the position has moved.
void CFile::Write(const void* lpBuf, UINT nCount) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  auto* p = static_cast<const char*>(lpBuf);
  UINT done = 0;
  while (done < nCount) {
    ssize_t n = ::write(m_hFile, p + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowLastError();
    }
    // A write that makes no progress is treated as a full disk; otherwise the loop could spin
    // forever.
    if (n == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
    done += UINT(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  // Any value other than current or end counts from the beginning.
  int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(m_hFile, off_t(lOff), whence);
  if (r < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return ULONGLONG(r);
}

ULONGLONG CFile::GetLength() const {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  struct stat st;
  if (::fstat(m_hFile, &st) != 0) ThrowLastError();
  return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  // off_t is signed, so a larger length would turn negative in the cast below.
  if (dwNewLen > ULONGLONG(LLONG_MAX)) AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  // ftruncate leaves the file position where it is, unlike CMemFile::SetLength, which pulls it
  // back to the new end.
  if (::ftruncate(m_hFile, off_t(dwNewLen)) != 0) ThrowLastError();
}

ULONGLONG CFile::GetPosition() const {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
  if (r < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return ULONGLONG(r);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  // EINVAL and EROFS are what fsync reports for descriptors that cannot be synced, such as pipes,
  // so they do not count as lost data.
  if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) ThrowLastError();
}

// The members are cleared before the close, so a throw leaves the object closed and the destructor
// does not close the same number again.
void CFile::Close() {
  int fd = m_hFile;
  m_hFile = hFileNull;
  bool owned = m_bCloseOnDelete;
  m_bCloseOnDelete = false;
  if (fd != hFileNull && owned && ::close(fd) != 0 && errno != EINTR) ThrowLastError();
}

void CFile::Abort() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) ::close(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = false;
}

CString CFile::GetFileName() const {
  CString path = GetFilePath();
  int slash = path.ReverseFind(u'/');
  return slash < 0 ? path : path.Mid(slash + 1);
}

CString CFile::GetFileTitle() const { return TitleOfPath(GetFilePath()); }

CString CFile::TitleOfPath(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  CString name = slash >= 0 ? path.Mid(slash + 1) : path;
  const int dot = name.ReverseFind(u'.');
  // "pic.tar.gz" gives "pic.tar". A dot at index 0 does not start an extension, so ".name" stays
  // whole.
  return dot > 0 ? name.Left(dot) : name;
}

// An existing newName is replaced, as POSIX rename does; the exception carries the old name.
void CFile::Rename(const CString& oldName, const CString& newName) {
  if (::rename(ToOsPath(oldName).c_str(), ToOsPath(newName).c_str()) != 0) {
    CFileException::ThrowOsError(errno, oldName);
  }
}

void CFile::Remove(const CString& fileName) {
  if (::unlink(ToOsPath(fileName).c_str()) != 0) CFileException::ThrowOsError(errno, fileName);
}

// ---------------------------------------------------------------- CMemFile

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
  if (m_bAutoDelete) std::free(m_lpBuffer);
}

// Frees a buffer of its own first. With 100 bytes attached, the length starts at 100 when
// nGrowBytes is 0 and at 0 otherwise.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  if (m_bAutoDelete) std::free(m_lpBuffer);
  m_lpBuffer = lpBuffer;
  m_nBufferSize = lpBuffer ? nBufferSize : 0;
  m_nGrowBytes = nGrowBytes;
  m_nPosition = 0;
  m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
  m_bAutoDelete = false;
}

// The grow-by size stays as it was, so a file attached with 0 still cannot grow after this.
BYTE* CMemFile::Detach() {
  BYTE* p = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = true;
  return p;
}

void CMemFile::GrowFile(size_t dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  // Grow geometrically, in steps of the grow-by size, so that byte-wise
  // writing stays linear.
  size_t want = std::max(dwNewLen, m_nBufferSize + m_nBufferSize / 2);
  size_t step = m_nGrowBytes;
  if (want > SIZE_MAX - step) AfxThrowMemoryException();
  // Rounds up to whole steps: with a step of 1024, a full 1024-byte buffer and 1025 bytes needed,
  // want is 1536 and becomes 2048.
  want = (want + step - 1) / step * step;
  BYTE* p;
  if (m_bAutoDelete) {
    // The result goes to p first, so a failed realloc leaves m_lpBuffer and the content valid.
    p = static_cast<BYTE*>(std::realloc(m_lpBuffer, want));
    if (!p) AfxThrowMemoryException();
  } else {
    // The caller's buffer must not be passed to realloc, so the content is copied into a new block
    // that this file then owns.
    p = static_cast<BYTE*>(std::malloc(want));
    if (!p) AfxThrowMemoryException();
    if (m_nFileSize) std::memcpy(p, m_lpBuffer, m_nFileSize);
    m_bAutoDelete = true;
  }
  m_lpBuffer = p;
  m_nBufferSize = want;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  // Seek may leave the position past the end; returning here keeps the subtraction below from
  // wrapping.
  if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
  size_t n = std::min<size_t>(nCount, m_nFileSize - m_nPosition);
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return UINT(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (m_nPosition > SIZE_MAX - nCount) AfxThrowMemoryException();
  size_t endPos = m_nPosition + nCount;
  // Growth comes before any change, so an exception leaves content, size and position as they
  // were.
  if (endPos > m_nBufferSize) GrowFile(endPos);
  // Fills the gap left by seeking past the end, as new memory is not cleared. With size 10 and
  // position 15, bytes 10 to 14 become zero, and writing 3 bytes makes the size 18.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = endPos;
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

// A position past the end is allowed and reserves nothing until Write. A negative or overflowing
// result throws and leaves the position alone.
ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = nFrom == current ? LONGLONG(m_nPosition) : nFrom == end ? LONGLONG(m_nFileSize) : 0;
  LONGLONG pos;
  if (__builtin_add_overflow(base, lOff, &pos) || pos < 0) {
    AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  }
  m_nPosition = size_t(pos);
  return ULONGLONG(pos);
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > SIZE_MAX) AfxThrowMemoryException();
  size_t n = size_t(dwNewLen);
  if (n > m_nBufferSize) GrowFile(n);
  // Also clears old bytes that an earlier shrink left in the buffer, so they do not reappear.
  if (n > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
  m_nFileSize = n;
  if (m_nPosition > n) m_nPosition = n;
}

// Drops the content for good. Ownership returns to true so that the next buffer the file allocates
// is freed.
void CMemFile::Close() {
  if (m_bAutoDelete) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = true;
}

void CMemFile::Abort() { Close(); }

void CLimitedMemFile::GrowFile(size_t dwNewLen) {
  if (dwNewLen > m_nMaxSize) AfxThrowMemoryException();
  if (dwNewLen <= m_nBufferSize) return;
  // Never reserve past the ceiling.
  size_t want = std::max(dwNewLen, m_nBufferSize + m_nBufferSize / 2);
  // A grow-by size of 0 becomes 1 to avoid dividing by zero, so this file still grows where the
  // base class would refuse.
  size_t step = m_nGrowBytes ? m_nGrowBytes : 1;
  if (want <= SIZE_MAX - step) want = (want + step - 1) / step * step;
  // With a ceiling of 10000, a step of 4096, a buffer of 8192 and 9000 bytes needed, want is 12288
  // and is cut to 10000. The first check guarantees that the cut still leaves enough room.
  want = std::min(want, m_nMaxSize);
  BYTE* p = static_cast<BYTE*>(m_bAutoDelete ? std::realloc(m_lpBuffer, want) : std::malloc(want));
  if (!p) AfxThrowMemoryException();
  if (!m_bAutoDelete && m_nFileSize) std::memcpy(p, m_lpBuffer, m_nFileSize);
  m_bAutoDelete = true;
  m_lpBuffer = p;
  m_nBufferSize = want;
}

// ---------------------------------------------------------------- CAtomicFile

CAtomicFile::CAtomicFile(const CString& targetPath) {
  CFileException e;
  if (!Open(targetPath, modeReadWrite, &e)) throw e;
}

CAtomicFile::~CAtomicFile() { Discard(); }

BOOL CAtomicFile::Open(const CString& targetPath, UINT, CFileException* pError) {
  Discard();
  m_strTarget = targetPath;
  m_strFileName = targetPath;
  std::string target = ToOsPath(targetPath);
  auto fail = [&](int err) {
    ReportOpenError(pError, err, targetPath);
    return FALSE;
  };
  if (target.empty() || target.back() == '/') return fail(ENOENT);

  // Replace the file a symbolic link names, not the link.
  struct stat st;
  // Resolved before the folder is taken from it, so that the temporary lies beside the real file
  // and the rename stays on one file system.
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  // Fills st again, now for the resolved file; its mode is used for the temporary below.
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return fail(EISDIR);
  // A file that may not be written is not replaced behind the user's back.
  if (exists && ::access(target.c_str(), W_OK) != 0) return fail(errno);

  std::string dir = DirectoryOf(target);
  std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
  std::random_device rd;
  std::mt19937_64 rng((ULONGLONG(rd()) << 32) ^ rd());
  int fd = -1;
  std::string temp;
  RemoveStaleTemps(dir, base);
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = (dir == "/" ? std::string("/") : dir + "/") + TempName(base, rng());
    mode_t mode = exists ? mode_t(st.st_mode & 07777) : mode_t(m_newFileMode);
    fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST && errno != EINTR) return fail(errno);
    // Held until the file is committed or dropped: the sign that this save
    // is under way (the lock goes with the process).
    if (fd >= 0) (void)::flock(fd, LOCK_EX | LOCK_NB);
    // The umask must not loosen or tighten an existing file's permissions.
    if (fd >= 0 && exists) (void)::fchmod(fd, mode);
  }
  if (fd < 0) return fail(EEXIST);
  // The members are set only once everything has worked, so a failed Open leaves Discard nothing
  // to remove.
  m_hFile = fd;
  m_bCloseOnDelete = true;
  m_target = target;
  m_temp = temp;
  m_strTemp = CString::FromUtf8(temp);
  return TRUE;
}

void CAtomicFile::Commit() {
  // A second Commit or Close after a finished or discarded save also ends here.
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strTarget);
  int fd = m_hFile;
  // The data must reach the disk before the rename; otherwise a crash could leave the target's
  // name on an incomplete file.
  if (::fsync(fd) != 0 && errno != EINVAL) {
    // Saved first, because the close and unlink in Discard may change errno.
    int err = errno;
    Discard();
    CFileException::ThrowOsError(err, m_strTarget);
  }
  m_hFile = hFileNull;
  m_bCloseOnDelete = false;
  // Some file systems, NFS among them, report write errors only at close, so this is checked while
  // the target is still untouched.
  if (::close(fd) != 0 && errno != EINTR) {
    int err = errno;
    ::unlink(m_temp.c_str());
    m_temp.clear();
    CFileException::ThrowOsError(err, m_strTarget);
  }
  if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
    int err = errno;
    ::unlink(m_temp.c_str());
    m_temp.clear();
    CFileException::ThrowOsError(err, m_strTarget);
  }
  // An empty m_temp tells Discard that nothing is left to unlink.
  m_temp.clear();
  SyncDirectory(DirectoryOf(m_target));
}

void CAtomicFile::Abort() { Discard(); }

// May run any number of times, since it resets the descriptor and m_temp. It does not clear
// m_strTemp, so GetTempPath still gives the last name.
void CAtomicFile::Discard() noexcept {
  if (m_hFile != hFileNull && m_bCloseOnDelete) ::close(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = false;
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_temp.clear();
}
