// Files: CFile over a POSIX descriptor, CMemFile in memory, CLimitedMemFile
// (a memory file with a ceiling, for undo snapshots) and CAtomicFile, which
// saves through a temporary file so that a failed save never damages the
// file it replaces. Errors raise CFileException (CMemoryException when a
// memory file cannot grow).
#pragma once

#include <cstddef>
#include <string>

#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"

class CFileException;

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,     // sharing modes are accepted and not enforced
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,   // descriptors are always close-on-exec
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,        // no text translation on this platform
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  static constexpr int hFileNull = -1;

  CFile();
  // Uses an open descriptor; it is not closed by the destructor.
  explicit CFile(int hFile);
  // Opens or throws CFileException.
  CFile(const CString& lpszFileName, UINT nOpenFlags);
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // False on failure, with the cause in *pError when given.
  virtual BOOL Open(const CString& lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

  // Bytes read; fewer than asked only at the end of the file.
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual ULONGLONG GetPosition() const;
  // Commits written data to the disk.
  virtual void Flush();
  virtual void Close();
  // Closes without raising errors.
  virtual void Abort();

  bool IsOpen() const { return m_hFile != hFileNull; }
  virtual CString GetFilePath() const { return m_strFileName; }
  virtual void SetFilePath(const CString& path) { m_strFileName = path; }
  CString GetFileName() const;   // last component
  CString GetFileTitle() const;  // last component without its extension
  // The last component of `path` without its extension (".name" keeps its dot).
  static CString TitleOfPath(const CString& path);

  static void Rename(const CString& oldName, const CString& newName);
  static void Remove(const CString& fileName);

  int m_hFile = hFileNull;

 protected:
  [[noreturn]] void ThrowLastError() const;
  CString m_strFileName;
  bool m_bCloseOnDelete = false;
};

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  // Works on the caller's buffer (see Attach).
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  // Works on the caller's buffer, which this file never frees or reallocates.
  // With nGrowBytes 0 the buffer is the file's content and the file cannot
  // grow past it; otherwise the file starts empty and moves to memory of its
  // own when it outgrows the buffer.
  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // Hands the buffer to the caller and empties the file. A buffer the file
  // allocated itself is then the caller's, to release with free().
  BYTE* Detach();

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override { return m_nFileSize; }
  void SetLength(ULONGLONG dwNewLen) override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  void Flush() override {}
  void Close() override;
  void Abort() override;

  // The content (GetLength() bytes); may move when the file grows.
  const BYTE* GetData() const { return m_lpBuffer; }
  BYTE* GetData() { return m_lpBuffer; }
  size_t GetBufferSize() const { return m_nBufferSize; }

 protected:
  // Makes room for at least dwNewLen bytes; raises CMemoryException when it
  // cannot.
  virtual void GrowFile(size_t dwNewLen);

  BYTE* m_lpBuffer = nullptr;
  size_t m_nBufferSize = 0;
  size_t m_nFileSize = 0;
  size_t m_nPosition = 0;
  UINT m_nGrowBytes = 1024;
  bool m_bAutoDelete = true;  // the buffer is ours
};

// A memory file that refuses to grow past a fixed size: writing beyond it
// raises CMemoryException and leaves the content as it was.
class CLimitedMemFile : public CMemFile {
  DECLARE_DYNAMIC(CLimitedMemFile)
 public:
  explicit CLimitedMemFile(size_t nMaxSize, UINT nGrowBytes = 4096)
      : CMemFile(nGrowBytes), m_nMaxSize(nMaxSize) {}
  size_t GetMaxSize() const { return m_nMaxSize; }
  void SetMaxSize(size_t nMaxSize) { m_nMaxSize = nMaxSize; }

 protected:
  void GrowFile(size_t dwNewLen) override;

 private:
  size_t m_nMaxSize;
};

// Saves a file without ever leaving a damaged one behind: Open creates a
// temporary file beside the target (same folder, so the rename is atomic);
// Commit (or Close) flushes it to the disk and renames it over the target.
// Abort, or destruction without Commit, removes the temporary file and leaves
// the target as it was. A target that exists keeps its permissions (and is
// refused when it may not be written); a symbolic link is followed so that
// the file it names is replaced. Open also removes the temporary files that
// saves of the same target left when they were killed before their commit.
class CAtomicFile : public CFile {
  DECLARE_DYNAMIC(CAtomicFile)
 public:
  CAtomicFile() = default;
  // Opens or throws CFileException.
  explicit CAtomicFile(const CString& targetPath);
  ~CAtomicFile() override;

  // Creates the temporary file for writing and reading (the flags of the
  // base class are ignored: the file is always new and empty).
  BOOL Open(const CString& targetPath, UINT nOpenFlags = modeReadWrite, CFileException* pError = nullptr) override;
  // Permissions of a new target (before the umask); default 0666.
  void SetNewFileMode(unsigned mode) { m_newFileMode = mode; }

  void Commit();
  void Close() override { Commit(); }
  void Abort() override;

  CString GetFilePath() const override { return m_strTarget; }
  const CString& GetTempPath() const { return m_strTemp; }

 private:
  void Discard() noexcept;
  CString m_strTarget;  // as given
  std::string m_target; // resolved, on the OS side
  std::string m_temp;
  CString m_strTemp;
  unsigned m_newFileMode = 0666;
};

// Where a write to `path` lands: its folder's real path and the name, with
// the links the name itself is (which a save follows) followed too, also to
// a file that does not exist yet; empty when the folder does not exist or
// the links go round.
std::string FinalWritePath(const CString& path);
// Whether a write to `path` lands inside `folder` (or a folder below it)
// once every link is followed; an empty `folder` means the folder `path`
// names. A name the program makes up beside a file the user chose (a page's
// SWF, a frame of a sequence, a temporary file) is checked so before it is
// written: a link planted under that name must not aim the write elsewhere.
bool WriteStaysInFolder(const CString& path, const CString& folder = CString());
// Creates a new, empty file beside `path` for writing, named "." + the
// name + "." + random digits + `suffix`, never one that exists (O_EXCL):
// returns its descriptor and sets `tempPath`, or -1 with errno set.
int CreateUniqueTempBeside(const std::string& path, const std::string& suffix, std::string& tempPath);

// A path read from a file may use '\' as separator; this gives the POSIX form.
CString NormalizeStoredPath(const CString& storedPath);
// The same for a folder, which also gets a '/' at its end unless it has one
// (an empty folder stays empty).
CString NormalizeStoredFolder(const CString& storedFolder);
// The OS form (UTF-8) of a path.
std::string ToOsPath(const CString& path);
