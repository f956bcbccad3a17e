#include "shell/framework/shell_launch.h"

#include <filesystem>
#include <system_error>

#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/utilities.h"

#ifndef KOVRIN_VERSION
#define KOVRIN_VERSION "0.0.0"
#endif
#include "kovrin_build_date.h"
#ifndef KOVRIN_BUILD_DATE
#define KOVRIN_BUILD_DATE ""
#endif

namespace {

constexpr int kStartPageMessage = 5168;

bool IsAddress(const CString& file) { return file.Find(u"://") >= 0; }

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// The code for a launch that did not happen.
int FailureCode(const CString& file, const CString& directory) {
  if (!directory.IsEmpty() && !Exists(directory.ToUtf8())) return 3;
  if (!IsAddress(file) && !Exists(file.ToUtf8())) return 2;
  return 31;
}

bool IsRunnableProgram(const CString& file) {
  std::error_code ec;
  const std::filesystem::path p(file.ToUtf8());
  if (!std::filesystem::is_regular_file(p, ec)) return false;
  const auto perms = std::filesystem::status(p, ec).permissions();
  return !ec && (perms & std::filesystem::perms::owner_exec) != std::filesystem::perms::none;
}

}  // namespace

std::vector<CString> SplitCommandLine(const CString& commandLine) {
  std::vector<CString> words;
  CString word;
  bool quoted = false, any = false;
  for (int i = 0; i < commandLine.GetLength(); ++i) {
    const char16_t c = commandLine[i];
    if (c == u'"') {
      quoted = !quoted;
      any = true;
    } else if ((c == u' ' || c == u'\t') && !quoted) {
      if (any) words.push_back(word);
      word.Empty();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

int ShellRun(bool useShell, const CString& verb, const CString& file, const CString& parameters,
             const CString& directory, int /*show*/) {
  if (!directory.IsEmpty() && !Exists(directory.ToUtf8())) return 3;
  if (!verb.IsEmpty()) useShell = true;
  // A program file with arguments starts as a program; everything else
  // opens with the desktop's program for its type.
  if (!parameters.IsEmpty() && IsRunnableProgram(file)) {
    ProcessRequest request;
    request.argv.push_back(file.ToUtf8());
    for (const CString& word : SplitCommandLine(parameters)) request.argv.push_back(word.ToUtf8());
    request.workingFolder = directory.ToUtf8();
    return Services().StartProcess(request).started ? kShellSuccess : FailureCode(file, directory);
  }
  (void)useShell;  // the desktop's launcher is both the shell and its fall-back here
  if (!IsAddress(file) && !Exists(file.ToUtf8())) return 2;
  return Services().OpenWithDefault(file) ? kShellSuccess : FailureCode(file, directory);
}

int ShellOpen(const CString& file, int show) { return ShellOpenVerb(file, CString(), show); }

int ShellOpenVerb(const CString& file, const CString& directory, int show) {
  return ShellRun(true, CString(), file, CString(), directory, show);
}

int ShellOpenResource(UINT stringId, int show) { return ShellOpenResource(stringId, CString(), show); }

int ShellOpenResource(UINT stringId, const CString& directory, int show) {
  return ShellOpenVerb(LoadString(stringId), directory, show);
}

int OpenWithAssociation(const CString& file, int show) {
  return ShellRun(false, CString(), file, CString(), CString(), show);
}

int EditFile(const CString& file, int show) { return ShellRun(true, u"edit", file, CString(), CString(), show); }

int ExploreFolder(const CString& folder, int show) { return ShellRun(true, u"open", folder, CString(), CString(), show); }

int RunInDirectory(const CString& commandLine, const CString& directory, int /*show*/) {
  const std::vector<CString> words = SplitCommandLine(commandLine);
  if (words.empty()) return 2;
  if (!directory.IsEmpty() && !Exists(directory.ToUtf8())) return 3;
  ProcessRequest request;
  for (const CString& w : words) request.argv.push_back(w.ToUtf8());
  request.workingFolder = directory.ToUtf8();
  return Services().StartProcess(request).started ? kShellSuccess : 2;
}

CString GetShellErrorText(int code) {
  if (code > 32) return CString();
  switch (code) {
    case 0: return LoadString(6195);
    case 2: return LoadString(6151);
    case 3: return LoadString(6199);
    case 5: return LoadString(6000);
    case 8: return LoadString(6168);
    case 11: return LoadString(6170);
    case 26: return LoadString(6305);
    case 27: return LoadString(6169);
    case 28: return LoadString(6069);
    case 29: return LoadString(6068);
    case 30: return LoadString(6067);
    case 31: return LoadString(6184);
    case 32: return LoadString(6179);
    default: {
      CString text = LoadString(6320);
      const int at = text.Find(u"%d");
      if (at >= 0) text = text.Left(at) + CString::FromUtf8(std::to_string(code)) + text.Mid(at + 2);
      return text;
    }
  }
}

namespace {
CString FillPercentS(CString pattern, const std::initializer_list<CString>& values) {
  for (const CString& v : values) {
    const int at = pattern.Find(u"%s");
    if (at < 0) break;
    pattern = pattern.Left(at) + v + pattern.Mid(at + 2);
  }
  return pattern;
}
}  // namespace

void ShowShellError(int code) {
  if (code > 32) return;
  AfxMessageBox(FillPercentS(LoadString(6321), {GetShellErrorText(code)}), MB_OK | MB_ICONWARNING);
}

bool AskAfterShellError(int code, UINT stringId) {
  if (code > 32) return false;
  return AfxMessageBox(FillPercentS(LoadString(6322), {GetShellErrorText(code), LoadString(stringId)}),
                       MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool FileVersionInfo::Load() {
  // Only the running program carries version information on this system.
  if (!m_path.IsEmpty() && m_path != GetProgramPath()) return false;
  std::array<int, 4> v{0, 0, 0, 0};
  const std::string text = KOVRIN_VERSION;
  size_t at = 0;
  for (int i = 0; i < 4 && at <= text.size(); ++i) {
    const size_t dot = text.find('.', at);
    try {
      v[size_t(i)] = std::stoi(text.substr(at, dot - at));
    } catch (...) {
      v[size_t(i)] = 0;
    }
    if (dot == std::string::npos) break;
    at = dot + 1;
  }
  m_fileVersion = m_productVersion = v;
  m_strFileVersion = m_strProductVersion = CString::FromUtf8(text);
  m_strProductName = u"Kovrin";
  m_strCompany = u"The Kovrin authors";
  m_strCopyright = u"Copyright (C) The Kovrin authors";
  m_strLanguage = u"ENU";
  return true;
}

CString FileVersionInfo::Loaded(const CString& field, const CString& trigger) {
  if (trigger.IsEmpty()) Load();
  return field;
}

CString FileVersionInfo::GetFileVersion() { return Loaded(m_strFileVersion, m_strFileVersion); }
CString FileVersionInfo::GetProductVersion() { return Loaded(m_strProductVersion, m_strProductVersion); }
CString FileVersionInfo::GetCompanyName() { return Loaded(m_strCompany, m_strCompany); }
CString FileVersionInfo::GetLegalCopyright() { return Loaded(m_strCopyright, m_strCopyright); }
CString FileVersionInfo::GetBuildDate() {
  if (!m_path.IsEmpty() && m_path != GetProgramPath()) return CString();
  return CString::FromUtf8(KOVRIN_BUILD_DATE);
}
CString FileVersionInfo::GetProductName() { return Loaded(m_strProductName, m_strProductName); }
CString FileVersionInfo::GetExtraString() { return Loaded(m_strLanguage, m_strFileVersion); }

FileVersionInfo& FileVersionInfo::Program() {
  static FileVersionInfo info;
  static const bool loaded = info.Load();
  (void)loaded;
  return info;
}

bool ShouldDisplayMessage5168() { return WarningSuppression::ShouldDisplay(kStartPageMessage); }

void SetShowStartPage(bool show) { WarningSuppression::SetEnabled(kStartPageMessage, show); }
