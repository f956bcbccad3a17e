// Publishing by FTP: the upload library (libupwinch.so), loaded by its name
// and reached through its plain C functions, and the queueing of a movie's
// exported files and of its upload list.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CDocObj;
struct SFtpListEntry;

class CUpwinchModule {
 public:
  using AddFilesFn = int (*)(const char16_t*, const char16_t*, const char16_t*, int);
  using VoidFn = int (*)();
  using IntFn = int (*)(int);
  using IntIntFn = int (*)(int, int);
  using StringFn = int (*)(const char16_t*);
  using StringStringFn = int (*)(const char16_t*, const char16_t*);
  using StringIntFn = int (*)(const char16_t*, int);
  using TextLookupFn = int (*)(int, char16_t*, int);
  using SetTextLookupFn = int (*)(TextLookupFn);

  CUpwinchModule() = default;
  ~CUpwinchModule();
  CUpwinchModule(const CUpwinchModule&) = delete;
  CUpwinchModule& operator=(const CUpwinchModule&) = delete;
  // Loads the library from `folder`, else by the system's search; false
  // (and nothing bound) when it or one of its functions is missing.
  bool Load(const CString& folder = CString());
  // Loads from this file only, letting go of a library loaded before.
  bool LoadFrom(const CString& path);
  // Lets the library go; every function pointer is cleared with it.
  void Unload();
  bool IsLoaded() const { return m_handle != nullptr; }
  // The process's module, loaded from beside the program on first use.
  static CUpwinchModule& Instance();

  // The library's connection dialog, modal on this thread; false without
  // the library.
  bool LaunchFTPDialog(int autoClose);
  // The number of uploads still running; 0 without the library.
  int GetFTPUploadCount();
  // Stops the uploads; false without the library or when it refused.
  bool StopFTPUpload();

  AddFilesFn AddFileToUpload = nullptr;
  AddFilesFn AddSubDirFilesToUpload = nullptr;
  VoidFn ClearFilesToUpload = nullptr;
  IntIntFn LaunchConnectionDialog = nullptr;
  StringStringFn SetAccount = nullptr;
  IntFn SetAnonymous = nullptr;
  StringIntFn SetHost = nullptr;
  IntFn SetPASV = nullptr;
  StringFn SetUploadFolder = nullptr;
  VoidFn StartUpload = nullptr;
  VoidFn StillUploading = nullptr;
  VoidFn StopUpload = nullptr;
  // Optional: the library asks its texts of the language library through
  // it once loaded.
  SetTextLookupFn SetTextLookup = nullptr;

 private:
  void* m_handle = nullptr;
};

// How a row of the upload list is queued: the local folder, the sub folder
// below it and the file mask. A row without a root folder splits its file
// into folder and name; a row with one takes the file's part below it.
void SplitFtpListRow(const SFtpListEntry& row, CString& rootFolder, CString& subFolder, CString& mask);

// Queues the exported files (binary, each in the upload folder's root)
// and every row of the movie's upload list. The number of entries the
// library refused.
int QueueMovieUploads(CUpwinchModule& upwinch, const CDocObj& movie, const std::vector<CString>& exportedFiles);

// Publishing a movie's files beside `basePath` (its extension replaced):
// the HTML page with its SWF, and the animated GIF. The files written come
// back in `written`; false with the message at the first that fails (the
// ones before it stay written).
bool PublishMovieFiles(CDocObj& movie, const CString& basePath, std::vector<CString>& written, CString* error);
