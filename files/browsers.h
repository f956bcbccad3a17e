// The web browsers a movie can be tested in: the ones the desktop knows
// (found by their desktop entries), the desktop's default for HTML pages,
// a custom program chosen in the preferences, and which of them tests the
// movie. The settings live in the profile's "Settings" section; the list is
// built once per process.
#pragma once

#include <vector>

#include "platform/cstring.h"

struct BrowserInfo {
  CString name;
  // The program and its arguments as one line, "%1" where the page goes
  // (a custom browser: the program's path alone).
  CString command;
  CString icon;
  bool systemDefault = false;
  bool custom = false;
  bool selected = false;

  // Reads a desktop entry: its Exec line must take a file or address, and
  // it must name an icon. False leaves the record empty.
  bool ReadDesktopEntry(const CString& displayName, const CString& path);
};

// Where the list is built from.
struct BrowserSources {
  // Folders holding desktop entries, first match wins.
  std::vector<CString> applicationFolders;
  // "mimeapps.list" files, first that names a default for "text/html" wins.
  std::vector<CString> mimeAppsFiles;
  // The desktop's folders from the XDG environment variables.
  static BrowserSources FromEnvironment();
};

// "Settings" values, read and written at every call.
bool GetUseSysDefBrowser();
void SetUseSysDefBrowser(bool on);
bool GetShowDlgOnTestInBrowser();
void SetShowDlgOnTestInBrowser(bool on);

namespace browsers {

// The known browsers, in the order the preferences list them, and the
// desktop entries that each may have.
struct KnownBrowser {
  const char16_t* name;
  std::vector<const char16_t*> desktopIds;
};
const std::vector<KnownBrowser>& KnownBrowsers();

// The desktop entry id that opens HTML pages ("firefox.desktop"); empty
// when none is set.
CString DefaultHtmlDesktopId(const BrowserSources& sources);

// The process-wide list; built from the environment on first use.
std::vector<BrowserInfo>& GetBrowserList();
// Builds the list again from these sources (the settings' custom browser
// included).
void BuildBrowserList(const BrowserSources& sources);
// Forgets the list (the next use builds it again).
void ResetBrowserList();

const BrowserInfo* GetSystemDefaultBrowser();
// The browser that tests a movie: the chosen one unless the system's
// default is to be used or the chosen one is not listed; then the system
// default (possibly none).
const BrowserInfo* GetTestBrowser();
void SetDefaultBrowser(const CString& name);
// A program by path; a known browser's program selects that browser, an
// empty path turns the system default back on.
void SetCustomBrowser(const CString& path);

// A browser's command line for a page: the arguments, "%1" replaced by the
// page (or the page added at the end).
std::vector<std::string> CommandArguments(const CString& command, const CString& page);

// Opens a page as the test command does: the system's default program, or
// the chosen browser (asking to fall back to the default when it cannot be
// started or none is configured). False when nothing was opened.
bool OpenInTestBrowser(const CString& page);

}  // namespace browsers
