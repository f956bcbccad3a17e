#include "shell/language.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "files/file_location.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/shell_launch.h"
#include "shell/framework/utilities.h"

namespace {

constexpr UINT kVersionMismatch = 6083;
constexpr UINT kUnreadable = 6084;
constexpr UINT kMoreProblems = 6092;
constexpr std::streamsize kLongestVersion = 255;
// The problems a refused library's message lists; the rest are counted.
constexpr size_t kListedProblems = 5;
constexpr char16_t kDefaultLibrary[] = u"Tessal4res";

struct LanguageName {
  std::string_view locale;  // "pt_BR" or just "pt" for the language's default
  std::string_view name;
};

// The three-letter language names that language libraries are named by; a
// territory with a name of its own comes before its language's default.
constexpr LanguageName kNames[] = {
    {"en_GB", "ENG"}, {"en_AU", "ENA"}, {"en_CA", "ENC"}, {"en_NZ", "ENZ"}, {"en_IE", "ENI"}, {"en", "ENU"},
    {"de_CH", "DES"}, {"de_AT", "DEA"}, {"de", "DEU"},    {"fr_BE", "FRB"}, {"fr_CA", "FRC"}, {"fr_CH", "FRS"},
    {"fr", "FRA"},    {"es_MX", "ESM"}, {"es", "ESN"},    {"it_CH", "ITS"}, {"it", "ITA"},    {"ja", "JPN"},
    {"ko", "KOR"},    {"zh_TW", "CHT"}, {"zh_HK", "ZHH"}, {"zh", "CHS"},    {"pt_PT", "PTG"}, {"pt", "PTB"},
    {"nl_BE", "NLB"}, {"nl", "NLD"},    {"sv", "SVE"},    {"nb", "NOR"},    {"no", "NOR"},    {"nn", "NON"},
    {"da", "DAN"},    {"fi", "FIN"},    {"ru", "RUS"},    {"pl", "PLK"},    {"cs", "CSY"},    {"hu", "HUN"},
    {"tr", "TRK"},    {"el", "ELL"},    {"he", "HEB"},    {"ar", "ARA"},    {"uk", "UKR"},    {"sk", "SKY"},
    {"sl", "SLV"},    {"hr", "HRV"},    {"ro", "ROM"},    {"bg", "BGR"},    {"ca", "CAT"},    {"th", "THA"},
    {"vi", "VIT"},    {"id", "IND"},    {"et", "ETI"},    {"lv", "LVI"},    {"lt", "LTH"},
};

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CString Join(const CString& folder, const CString& name) {
  if (folder.IsEmpty()) return name;
  return folder.Right(1) == u"/" ? folder + name : folder + u"/" + name;
}

}  // namespace

LanguageSearch LanguageSearch::ForProgram() {
  LanguageSearch s;
  s.iniPath = Join(GetProgramFolder(), u"Tessal4.ini");
  const char* tmp = std::getenv("TMPDIR");
  s.tempFolder = CString::FromUtf8(tmp && *tmp ? tmp : "/tmp");
  s.stringsFolder = FindInstalledDataFolder(u"strings");
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      s.locale = v;
      break;
    }
  }
  return s;
}

std::string AbbreviatedLanguageName(const std::string& locale) {
  // "de_DE.UTF-8@euro": the language and territory only.
  std::string tag = locale.substr(0, locale.find_first_of(".@"));
  std::replace(tag.begin(), tag.end(), '-', '_');
  if (tag.empty() || tag == "C" || tag == "POSIX") return std::string();
  const std::string language = tag.substr(0, tag.find('_'));
  std::string lower = language;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  std::string territory = tag.size() > language.size() ? tag.substr(language.size() + 1) : std::string();
  std::transform(territory.begin(), territory.end(), territory.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  const std::string full = territory.empty() ? lower : lower + "_" + territory;
  for (const LanguageName& n : kNames)
    if (n.locale == full) return std::string(n.name);
  for (const LanguageName& n : kNames)
    if (n.locale == lower) return std::string(n.name);
  return std::string();
}

bool LoadResourceLibrary(const CString& path) {
  if (path.IsEmpty()) return false;
  const std::string folder = path.ToUtf8();
  if (!IsFolder(folder)) return false;
  // The version file is a line: a plain file, read no further than a
  // version can be long.
  const std::string versionFile = folder + "/version";
  struct stat st;
  if (::stat(versionFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(versionFile);
  char line[kLongestVersion + 1] = {};
  if (!in || !in.getline(line, sizeof line).gcount()) return false;
  std::string version(line);
  while (!version.empty() && (version.back() == '\r' || version.back() == ' ')) version.pop_back();
  const CString mine = FileVersionInfo::Program().GetProductVersion();
  const CString theirs = CString::FromUtf8(version);
  // Exact, letters' case included: the texts belong to one build.
  if (theirs != mine) {
    AfxMessageBox(FormatString(kVersionMismatch, path, mine, theirs), MB_OK | MB_ICONWARNING);
    return false;
  }
  std::vector<std::string> errors;
  const bool read = LoadLanguageStrings(folder, &errors);
  if (read && errors.empty()) return true;
  // A library with lines that cannot be read is somebody's mistake, or
  // worse: none of it is taken, the user is told what is wrong, and the
  // English texts stay.
  if (read) ResetLanguageStrings();
  if (errors.empty()) errors.push_back(folder + ": no texts");
  CString list;
  for (size_t i = 0; i < errors.size() && i < kListedProblems; ++i) list += CString::FromUtf8(errors[i]) + u"\n";
  if (errors.size() > kListedProblems)
    list += FormatString(kMoreProblems, CString::FromUInt(UINT(errors.size() - kListedProblems))) + u"\n";
  AfxMessageBox(FormatString(kUnreadable, path, list), MB_OK | MB_ICONWARNING);
  return false;
}

CString LoadLanguageResources(const LanguageSearch& search) {
  const CString file = GetPrivateProfileString(u"Config", u"ResourceFile", CString(), search.iniPath.ToUtf8());
  // A name only: the folder it names lies in the temporary folder, so a
  // name that would reach out of it ("..", a path) is passed over.
  if (!file.IsEmpty() && file.Find(u'/') < 0 && file != u"." && file != u"..") {
    const CString path = Join(search.tempFolder, file);
    if (LoadResourceLibrary(path)) return path;
  }
  if (!search.stringsFolder.IsEmpty()) {
    const CString path = Join(search.stringsFolder, kDefaultLibrary);
    if (LoadResourceLibrary(path)) return path;
  }
  const std::string name = AbbreviatedLanguageName(search.locale);
  // The program's own texts are US English.
  if (name.empty() || name == "ENU" || search.stringsFolder.IsEmpty()) return CString();
  const CString path = Join(search.stringsFolder, CString(u"Tessal4") + CString::FromUtf8(name));
  return LoadResourceLibrary(path) ? path : CString();
}
