#include "files/browsers.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "files/file_spec.h"
#include "platform/profile.h"
#include "platform/services.h"

namespace {

const CString kBrowserSettings(u"Settings");

std::string BrowserReadSmallFile(const CString& path) {
  std::ifstream in(path.ToUtf8(), std::ios::binary);
  if (!in) return {};
  std::string text;
  // Desktop entries and mime lists are small; a huge file is not one.
  constexpr size_t kLimit = 1 << 20;
  char buffer[4096];
  while (in && text.size() < kLimit) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, size_t(in.gcount()));
  }
  return text;
}

// The value of `key` in `group` of an ini-style text (desktop entries,
// mimeapps.list); nothing when absent.
std::optional<std::string> BrowserIniValue(const std::string& text, const std::string& group, const std::string& key) {
  std::istringstream lines(text);
  std::string line, current;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      current = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
      continue;
    }
    if (current != group) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string k = line.substr(0, eq);
    while (!k.empty() && k.back() == ' ') k.pop_back();
    if (k != key) continue;
    size_t start = eq + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    return line.substr(start);
  }
  return std::nullopt;
}

// The desktop entries' own escapes of a string value.
std::string BrowserUnescape(const std::string& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    const char c = v[++i];
    out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  return out;
}

// Splits an Exec line into arguments: double quotes group, and inside them
// a backslash takes the next character as it is.
std::vector<std::string> BrowserSplitArguments(const std::string& line) {
  std::vector<std::string> out;
  std::string current;
  bool any = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size()) current += line[++i];
      else if (c == '"') quoted = false;
      else current += c;
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ' ' || c == '\t') {
      if (any) out.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) out.push_back(current);
  return out;
}

std::string BrowserQuote(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"\\") == std::string::npos) return arg;
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// An Exec line as a command with "%1" where the page goes: the first file
// or address field code becomes "%1", the other field codes go. Empty when
// the program takes no file or address.
std::string BrowserCommandFromExec(const std::string& exec) {
  std::string line;
  bool placed = false;
  for (const std::string& arg : BrowserSplitArguments(exec)) {
    std::string converted;
    bool onlyCode = !arg.empty();
    for (size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] != '%' || i + 1 == arg.size()) {
        converted += arg[i];
        onlyCode = false;
        continue;
      }
      const char code = arg[++i];
      if (code == '%') {
        converted += '%';
        onlyCode = false;
      } else if ((code == 'u' || code == 'U' || code == 'f' || code == 'F') && !placed) {
        converted += "%1";
        placed = true;
        onlyCode = false;
      }
    }
    if (onlyCode && converted.empty()) continue;
    if (!line.empty()) line += ' ';
    line += BrowserQuote(converted);
  }
  return placed ? line : std::string();
}

std::vector<BrowserInfo> g_browserList;
bool g_browserListBuilt = false;

void EnsureBrowserListBuilt() {
  if (!g_browserListBuilt) browsers::BuildBrowserList(BrowserSources::FromEnvironment());
}

}  // namespace

bool BrowserInfo::ReadDesktopEntry(const CString& displayName, const CString& path) {
  *this = BrowserInfo();
  const std::string text = BrowserReadSmallFile(path);
  if (text.empty()) return false;
  const auto exec = BrowserIniValue(text, "Desktop Entry", "Exec");
  const auto iconValue = BrowserIniValue(text, "Desktop Entry", "Icon");
  if (!exec) return false;
  const std::string cmd = BrowserCommandFromExec(BrowserUnescape(*exec));
  if (cmd.empty() || !iconValue || iconValue->empty()) return false;
  command = CString::FromUtf8(cmd);
  icon = CString::FromUtf8(BrowserUnescape(*iconValue));
  name = displayName;
  return true;
}

BrowserSources BrowserSources::FromEnvironment() {
  BrowserSources s;
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  const std::string home = env("HOME");
  std::string dataHome = env("XDG_DATA_HOME");
  if (dataHome.empty() && !home.empty()) dataHome = home + "/.local/share";
  std::string configHome = env("XDG_CONFIG_HOME");
  if (configHome.empty() && !home.empty()) configHome = home + "/.config";
  std::string dataDirs = env("XDG_DATA_DIRS");
  if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
  std::string configDirs = env("XDG_CONFIG_DIRS");
  if (configDirs.empty()) configDirs = "/etc/xdg";
  auto each = [](const std::string& list, auto&& f) {
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ':'))
      if (!item.empty()) f(item);
  };
  if (!configHome.empty()) s.mimeAppsFiles.push_back(CString::FromUtf8(configHome + "/mimeapps.list"));
  each(configDirs, [&](const std::string& d) { s.mimeAppsFiles.push_back(CString::FromUtf8(d + "/mimeapps.list")); });
  if (!dataHome.empty()) {
    s.applicationFolders.push_back(CString::FromUtf8(dataHome + "/applications"));
    s.mimeAppsFiles.push_back(CString::FromUtf8(dataHome + "/applications/mimeapps.list"));
  }
  each(dataDirs, [&](const std::string& d) {
    s.applicationFolders.push_back(CString::FromUtf8(d + "/applications"));
    s.mimeAppsFiles.push_back(CString::FromUtf8(d + "/applications/mimeapps.list"));
    s.mimeAppsFiles.push_back(CString::FromUtf8(d + "/applications/defaults.list"));
  });
  return s;
}

bool GetUseSysDefBrowser() { return GetProfileInt(kBrowserSettings, CString(u"UseSysDefBrowser"), 1) != 0; }
void SetUseSysDefBrowser(bool on) { WriteProfileInt(kBrowserSettings, CString(u"UseSysDefBrowser"), on ? 1 : 0); }
bool GetShowDlgOnTestInBrowser() { return GetProfileInt(kBrowserSettings, CString(u"ShowDlgOnTestInBrowser"), 0) != 0; }
void SetShowDlgOnTestInBrowser(bool on) { WriteProfileInt(kBrowserSettings, CString(u"ShowDlgOnTestInBrowser"), on ? 1 : 0); }

namespace browsers {

const std::vector<KnownBrowser>& KnownBrowsers() {
  static const std::vector<KnownBrowser> known = {
      {u"Mozilla Firefox", {u"firefox.desktop", u"firefox-esr.desktop", u"org.mozilla.firefox.desktop"}},
      {u"Chromium", {u"chromium.desktop", u"chromium-browser.desktop", u"org.chromium.Chromium.desktop"}},
      {u"Opera", {u"opera.desktop"}},
      {u"Google Chrome", {u"google-chrome.desktop", u"com.google.Chrome.desktop"}},
      {u"GNOME Web", {u"org.gnome.Epiphany.desktop", u"epiphany.desktop"}},
  };
  return known;
}

CString DefaultHtmlDesktopId(const BrowserSources& sources) {
  for (const CString& file : sources.mimeAppsFiles) {
    const std::string text = BrowserReadSmallFile(file);
    if (text.empty()) continue;
    const auto v = BrowserIniValue(text, "Default Applications", "text/html");
    if (!v) continue;
    // The first of a ';' list.
    std::string first = v->substr(0, v->find(';'));
    if (!first.empty()) return CString::FromUtf8(first);
  }
  return CString();
}

std::vector<BrowserInfo>& GetBrowserList() {
  EnsureBrowserListBuilt();
  return g_browserList;
}

void BuildBrowserList(const BrowserSources& sources) {
  g_browserList.clear();
  const CString userDefault = DefaultHtmlDesktopId(sources);
  const CString chosen = GetProfileString(kBrowserSettings, CString(u"DefaultBrowser"));
  // Without a desktop default for HTML pages no known browser is listed.
  if (!userDefault.IsEmpty()) {
    for (const KnownBrowser& k : KnownBrowsers()) {
      for (const char16_t* id : k.desktopIds) {
        BrowserInfo info;
        bool found = false;
        for (const CString& folder : sources.applicationFolders)
          if (info.ReadDesktopEntry(CString(k.name), folder + u"/" + CString(id))) {
            found = true;
            break;
          }
        if (!found) continue;
        info.systemDefault = CString(id) == userDefault;
        info.selected = info.name == chosen;
        g_browserList.push_back(info);
        break;
      }
    }
  }
  g_browserListBuilt = true;
  const CString custom = GetProfileString(kBrowserSettings, CString(u"CustomBrowser"));
  if (!custom.IsEmpty()) SetCustomBrowser(custom);
}

void ResetBrowserList() {
  g_browserList.clear();
  g_browserListBuilt = false;
}

const BrowserInfo* GetSystemDefaultBrowser() {
  for (const BrowserInfo& b : GetBrowserList())
    if (b.systemDefault) return &b;
  return nullptr;
}

const BrowserInfo* GetTestBrowser() {
  if (!GetUseSysDefBrowser()) {
    const CString chosen = GetProfileString(kBrowserSettings, CString(u"DefaultBrowser"));
    for (const BrowserInfo& b : GetBrowserList())
      if (b.name == chosen) return &b;
  }
  return GetSystemDefaultBrowser();
}

void SetDefaultBrowser(const CString& name) {
  WriteProfileString(kBrowserSettings, CString(u"DefaultBrowser"), name);
  for (BrowserInfo& b : GetBrowserList()) b.selected = b.name == name;
}

void SetCustomBrowser(const CString& path) {
  EnsureBrowserListBuilt();
  WriteProfileString(kBrowserSettings, CString(u"CustomBrowser"), path);
  if (path.IsEmpty()) {
    SetUseSysDefBrowser(true);
    return;
  }
  std::erase_if(g_browserList, [](const BrowserInfo& b) { return b.custom; });
  // A known browser's own program selects it (its command may be quoted).
  for (const BrowserInfo& b : g_browserList) {
    const int at = b.command.Find(path);
    if (at == 0 || at == 1) {
      SetDefaultBrowser(b.name);
      return;
    }
  }
  BrowserInfo custom;
  custom.name = CFileSpec(path).GetName();
  custom.command = path;
  custom.custom = true;
  custom.selected = custom.name == GetProfileString(kBrowserSettings, CString(u"DefaultBrowser"));
  g_browserList.push_back(custom);
}

std::vector<std::string> CommandArguments(const CString& command, const CString& page) {
  std::vector<std::string> args = BrowserSplitArguments(command.ToUtf8());
  const std::string target = page.ToUtf8();
  bool placed = false;
  for (std::string& a : args) {
    const size_t at = a.find("%1");
    if (at != std::string::npos && !placed) {
      a.replace(at, 2, target);
      placed = true;
    }
  }
  if (!placed) args.push_back(target);
  return args;
}

bool OpenInTestBrowser(const CString& page) {
  auto system = [&] { return Services().OpenWithDefault(page); };
  if (GetUseSysDefBrowser()) return system();
  const BrowserInfo* b = GetTestBrowser();
  if (!b) {
    if (AfxMessageBox(CString(u"You do not have a valid browser configured.  Would you like to use the default browser?"),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
    SetUseSysDefBrowser(true);
    return system();
  }
  if (b->systemDefault) return system();
  ProcessRequest request;
  request.argv = b->custom ? std::vector<std::string>{b->command.ToUtf8(), page.ToUtf8()}
                           : CommandArguments(b->command, page);
  const ProcessResult result = Services().StartProcess(request);
  if (result.started) return true;
  const CString reason = CString::FromUtf8(result.error.empty() ? std::string("The program could not be started.")
                                                                : result.error);
  if (AfxMessageBox(CString(u"Unable to open\n\n") + reason +
                        CString(u"\n\nDo you want to try and open the file in the default browser?"),
                    MB_YESNO | MB_ICONWARNING) != IDYES)
    return false;
  return system();
}

}  // namespace browsers
