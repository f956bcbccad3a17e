// The language of the program's texts. A language library is a folder of
// string tables (the same ids as the program's English ones) with a file
// "version" that holds the product version it was made for; only a library
// of the running version is taken, since its texts follow that build's
// messages.
//
// The choice, first success wins: the file named by Config/ResourceFile in
// "Tessal4.ini" beside the program, looked for in the temporary folder; the
// library "Tessal4res" among the installed string tables; the library of
// the user's language, "Tessal4" + the language's three-letter name
// ("Tessal4DEU"), chosen from the locale. English needs no library. The
// library's texts reach the string table, the menus (by command and menu
// id) and the dialogs (by template and control id); resources/strings/
// README.md gives its sections. A library with lines that cannot be read
// is refused whole, with a message naming them.
#pragma once

#include <string>

#include "platform/cstring.h"

struct LanguageSearch {
  CString iniPath;        // "Tessal4.ini" beside the program
  CString tempFolder;     // where a ResourceFile is looked for
  CString stringsFolder;  // the installed string tables (share/kovrin/strings)
  std::string locale;     // "de_DE.UTF-8"; empty or "C": no language

  // The running program's: its folder, TMPDIR (or /tmp), the installed
  // data, and LC_ALL, LC_MESSAGES or LANG, the first that is set.
  static LanguageSearch ForProgram();
};

// The three-letter name of the locale's language ("de_DE.UTF-8" gives
// "DEU", "en_US" "ENU", "pt_BR" "PTB"); empty for "C", "POSIX" and
// languages without one.
std::string AbbreviatedLanguageName(const std::string& locale);

// Loads the library in the folder `path` when it was made for this version;
// a library of another version is refused with a message naming both.
// False, silently, when there is no library there.
bool LoadResourceLibrary(const CString& path);

// Chooses and loads the language library; the path of the loaded one, or
// empty when the program's own English texts stay.
CString LoadLanguageResources(const LanguageSearch& search);
