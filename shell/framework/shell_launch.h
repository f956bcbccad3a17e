// Opening files, folders and web pages with the desktop's programs, the
// messages for launch failures, the version information of the program,
// and the start-page preference.
//
// Launch results keep the familiar code scheme: above 32 is success, 2 a
// file that is not there, 3 a folder that is not there, 31 nothing to open
// the file with. Programs start with their arguments as separate words (no
// command interpreter sees them).
#pragma once

#include <array>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

inline constexpr int kShellSuccess = 33;
inline bool IsShellExecuteSuccess(int code) { return code > 32; }

// verb: empty or "open" opens the file, "edit" opens it for editing (the
// desktop's default program in both cases); parameters go to a program
// file as its arguments; directory: the folder the program starts in.
int ShellRun(bool useShell, const CString& verb, const CString& file, const CString& parameters,
             const CString& directory, int show = 1);
int ShellOpen(const CString& file, int show = 1);
int ShellOpenVerb(const CString& file, const CString& directory, int show = 1);
int ShellOpenResource(UINT stringId, int show = 1);
int ShellOpenResource(UINT stringId, const CString& directory, int show = 1);
int OpenWithAssociation(const CString& file, int show = 1);
int EditFile(const CString& file, int show = 1);
int ExploreFolder(const CString& folder, int show = 1);
// A command line: a program and its arguments, words split at blanks
// outside double quotes.
int RunInDirectory(const CString& commandLine, const CString& directory, int show = 1);

CString GetShellErrorText(int code);
void ShowShellError(int code);
// After a failure: asks with the error text and string `stringId`; true
// for Yes. False without asking after a success.
bool AskAfterShellError(int code, UINT stringId);

// The words of a command line (double quotes group, and are dropped).
std::vector<CString> SplitCommandLine(const CString& commandLine);

// A file's version information. This system keeps none in its files: only
// the running program has one (its build's version), every other file
// answers empty strings and numbers of -1.
class FileVersionInfo {
 public:
  FileVersionInfo() = default;
  explicit FileVersionInfo(const CString& path) : m_path(path) {}

  bool Load();
  CString GetFileVersion();
  CString GetProductVersion();
  CString GetCompanyName();
  CString GetLegalCopyright();
  CString GetProductName();
  // The day the program was built, "YYYY.MM.DD" (UTC; a reproducible build
  // takes it from SOURCE_DATE_EPOCH).
  CString GetBuildDate();
  // The three-letter language abbreviation ("ENU").
  CString GetExtraString();
  const std::array<int, 4>& FileVersionNumbers() const { return m_fileVersion; }
  const std::array<int, 4>& ProductVersionNumbers() const { return m_productVersion; }

  // The program's own, loaded once.
  static FileVersionInfo& Program();

 private:
  // Loads first when `trigger` is still empty; a copy of `field` after.
  CString Loaded(const CString& field, const CString& trigger);
  CString m_path;
  std::array<int, 4> m_fileVersion{-1, -1, -1, -1};
  std::array<int, 4> m_productVersion{-1, -1, -1, -1};
  CString m_strFileVersion, m_strProductVersion, m_strCompany, m_strCopyright, m_strProductName, m_strLanguage;
};

// Whether the start page shows at start-up (the answer stored for message
// 5168 among the suppressible warnings).
bool ShouldDisplayMessage5168();
void SetShowStartPage(bool show);
