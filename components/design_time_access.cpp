#include "components/design_time_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <utility>

#include "platform/services.h"

namespace {

ScriptAccessLookup g_lookup = nullptr;
const ScriptAccessContext* g_current = nullptr;
// Consent given, per component identity and target.
std::set<std::pair<CString, CString>> g_allowed;
// The files scripts wrote in this session.
std::set<std::string> g_written;
// The real paths of the folders components were placed from in this session.
std::set<std::string> g_placedFrom;

// The real path of an existing file or folder ("" when it has none).
std::string RealPath(const std::string& path) {
  if (path.empty()) return std::string();
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool IsInside(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

// The part of `path` below `folder` (`path` inside it), without the slash.
std::string Below(const std::string& path, const std::string& folder) {
  size_t at = folder.size();
  while (at < path.size() && path[at] == '/') ++at;
  return path.substr(at);
}

// A name in the path below the folder is hidden (".ssh", ".bashrc").
bool HasHiddenName(const std::string& rest) {
  size_t start = 0;
  while (start < rest.size()) {
    const size_t end = rest.find('/', start);
    if (rest[start] == '.') return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

std::string ToPosix(const CString& path) {
  std::string p = path.ToUtf8();
  // Paths written for the other system keep working.
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// Why the desktop's opener must not be handed this file: it runs an
// executable file, a shell script or a launcher (".desktop") rather than
// showing it, and an installer or another system's program starts one.
// Empty when the file is one to show. Its name and its first bytes both
// count, since the desktop may tell a file's type by either.
CString ProgramKindOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return CString();
  if (S_ISDIR(st.st_mode)) return CString();
  if (!S_ISREG(st.st_mode)) return CString(u"it is not a plain file");
  if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return CString(u"it is an executable file");
  static const char* const kLaunchers[] = {
      "desktop", "kdelnk", "sh",  "bash", "zsh", "ksh",  "csh", "tcsh", "fish", "command", "run",  "bin",
      "appimage", "deb",   "rpm", "snap", "flatpakref", "flatpakrepo", "jar", "py", "pyw", "pl", "rb",
      "exe",  "com",    "bat", "cmd",  "msi", "scr",  "pif", "lnk",  "ps1", "vbs", "vbe",  "wsf", "js", "jse"};
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    for (const char* launcher : kLaunchers)
      if (ext == launcher) return CString(u"a \".") + CString::FromUtf8(ext) + u"\" file is a program or a launcher";
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return CString(u"it cannot be read");
  char head[4096];
  const ssize_t n = read(fd, head, sizeof head);
  close(fd);
  const std::string start(head, n > 0 ? size_t(n) : 0);
  if (start.rfind("#!", 0) == 0 || start.rfind("\x7F" "ELF", 0) == 0 || start.rfind("MZ", 0) == 0)
    return CString(u"it is a program");
  if (start.find("[Desktop Entry]") != std::string::npos) return CString(u"it is a launcher");
  return CString();
}

}  // namespace

bool IsTrustedComponentFolder(const CString& folder, const std::vector<CString>& libraryFolders) {
  const std::string real = RealPath(ToPosix(folder));
  if (real.empty()) return false;
  if (g_placedFrom.count(real)) return true;
  for (const CString& library : libraryFolders) {
    const std::string root = RealPath(ToPosix(library));
    if (!root.empty() && IsInside(real, root) && !HasHiddenName(Below(real, root))) return true;
  }
  return false;
}

void NoteComponentPlacedFrom(const CString& folder) {
  const std::string real = RealPath(ToPosix(folder));
  if (!real.empty()) g_placedFrom.insert(real);
}

void ForgetPlacedComponentFolders() { g_placedFrom.clear(); }

void SetScriptAccessLookup(ScriptAccessLookup lookup) { g_lookup = lookup; }

ScriptAccessContext ScriptAccessOf(CDorvoObj& object) { return g_lookup ? g_lookup(object) : ScriptAccessContext(); }

ScriptAccessScope::ScriptAccessScope(const ScriptAccessContext& context) : m_previous(g_current), m_context(context) {
  g_current = &m_context;
}

ScriptAccessScope::~ScriptAccessScope() { g_current = m_previous; }

const ScriptAccessContext* CurrentScriptAccess() { return g_current; }

bool ResolveScriptPath(const CString& path, bool forWriting, std::string& resolved, CString& error) {
  resolved.clear();
  const ScriptAccessContext* context = g_current;
  if (!context) {
    error = CString(u"\"") + path + u"\" was refused: only a component's scripts reach files";
    return false;
  }
  std::string p = ToPosix(path);
  if (p.empty() || p.find('\0') != std::string::npos) {
    error = u"An empty file name was refused";
    return false;
  }
  if (p.front() != '/') {
    const std::string base = ToPosix(context->movieFolder);
    if (base.empty()) {
      error = CString(u"\"") + path + u"\" was refused: the movie has no folder yet (save it first)";
      return false;
    }
    p = base + (base.back() == '/' ? "" : "/") + p;
  }
  // The file itself when it exists (links followed); else its folder, which
  // must exist, and a plain name in it.
  std::string real = RealPath(p);
  if (real.empty()) {
    const size_t slash = p.find_last_of('/');
    const std::string name = p.substr(slash + 1);
    const std::string folder = RealPath(slash == 0 ? std::string("/") : p.substr(0, slash));
    if (!forWriting || folder.empty() || name.empty() || name == "." || name == "..") {
      error = CString(u"\"") + path + u"\" was not found";
      return false;
    }
    real = folder + (folder.back() == '/' ? "" : "/") + name;
  }
  if (forWriting && !context->movieFile.IsEmpty() && RealPath(ToPosix(context->movieFile)) == real) {
    error = CString(u"\"") + path + u"\" was refused: a component's script does not write the movie file";
    return false;
  }
  struct Root {
    const CString* folder;
    bool subfolders;
  } roots[] = {{&context->movieFolder, false}, {&context->componentFolder, false}, {&context->tempFolder, true}};
  for (const Root& root : roots) {
    const std::string folder = RealPath(ToPosix(*root.folder));
    if (folder.empty() || !IsInside(real, folder)) continue;
    const std::string rest = Below(real, folder);
    if (HasHiddenName(rest)) {
      error = CString(u"\"") + path + u"\" was refused: a component's script does not reach hidden files or folders";
      return false;
    }
    if (!root.subfolders && rest.find('/') != std::string::npos) continue;
    resolved = real;
    return true;
  }
  if (const std::string untrusted = RealPath(ToPosix(context->untrustedComponentFolder));
      !untrusted.empty() && IsInside(real, untrusted)) {
    error = CString(u"\"") + path + u"\" was refused: the movie names \"" + context->untrustedComponentFolder +
            u"\" as the component's folder, which is neither a component library folder nor a folder a component "
            u"was placed from in this session";
    return false;
  }
  error = CString(u"\"") + path +
          u"\" was refused: a component's script reaches only the files of the movie's folder and of the "
          u"component's folder, and the temporary folder";
  return false;
}

void NoteScriptWrote(const std::string& resolved) { g_written.insert(resolved); }

bool MayOpenForScript(const CString& target, CString& error) {
  const ScriptAccessContext* context = g_current;
  if (!context) {
    error = CString(u"Opening \"") + target + u"\" was refused: only a component's scripts open files";
    return false;
  }
  const CString who = context->component.IsEmpty() ? CString(u"(unnamed)") : context->component;
  // Programs and launchers are refused outright, whoever shipped them and
  // whatever was answered before: the opener would run them, not show them.
  if (!target.IsEmpty() && target[0] == u'/') {
    const CString kind = ProgramKindOf(target.ToUtf8());
    if (!kind.IsEmpty()) {
      error = CString(u"Opening \"") + target + u"\" was refused: a component's script does not open programs (" +
              kind + u")";
      return false;
    }
  }
  const std::pair<CString, CString> key(context->identity + u"|" + who, target);
  // A file a script wrote could be a program made to be run: asked for
  // each time, never remembered.
  const bool written = g_written.count(target.ToUtf8()) != 0;
  if (!written && g_allowed.count(key)) return true;
  MessageBoxRequest ask;
  ask.text = CString(u"The component \"") + who + u"\" wants to open \"" + target +
             u"\" with the desktop's program for it.";
  if (written) {
    ask.text += u"\n\nA component's script wrote this file itself. Open it anyway?";
  } else {
    ask.text += u"\n\nAllow this component to open it until the program ends?";
  }
  ask.style = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
  if (Services().ShowMessageBox(ask).answer != IDYES) {
    error = CString(u"Opening \"") + target + u"\" was not allowed";
    return false;
  }
  if (!written) g_allowed.insert(key);
  return true;
}

void ForgetScriptOpenConsent() {
  g_allowed.clear();
  g_written.clear();
}

namespace {
ScriptProgramOpener g_playerOpener = nullptr;
ScriptProgramOpener g_browserOpener = nullptr;
}  // namespace

void SetScriptPlayerOpener(ScriptProgramOpener open) { g_playerOpener = open; }
void SetScriptBrowserOpener(ScriptProgramOpener open) { g_browserOpener = open; }
ScriptProgramOpener GetScriptPlayerOpener() { return g_playerOpener; }
ScriptProgramOpener GetScriptBrowserOpener() { return g_browserOpener; }

namespace {

// Writes `bytes` as `name` in the open folder `folder`, through a temporary
// file beside it renamed over it. The names are taken in that folder, not
// looked up again from the top, and a link planted at the temporary name is
// not followed; the rename replaces a link at the name, never its target.
bool WriteInFolder(int folder, const std::string& name, const std::string& bytes, unsigned mode) {
  const std::string temp = name + ".kovrin-tmp";
  const int fd = openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  fchmod(fd, mode);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  const bool ok = done == bytes.size() && fsync(fd) == 0;
  close(fd);
  if (!ok || renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
    unlinkat(folder, temp.c_str(), 0);
    return false;
  }
  return true;
}

// Splits a path into its folder ("/" for a name at the top) and its name.
bool SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.find_last_of('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
  return !name.empty() && name != "." && name != "..";
}

}  // namespace

bool WriteScriptTextFile(const std::string& path, const CString& text) {
  return WriteScriptFile(path, "\xEF\xBB\xBF" + text.ToUtf8());
}

bool WriteScriptFile(const std::string& path, const std::string& bytes) {
  // The path was checked with every link resolved; a folder on the way
  // could have been swapped for a link since. The folder is opened once and
  // must still be the very folder that was checked before anything is
  // written in it.
  std::string folder, name;
  if (!SplitPath(path, folder, name)) return false;
  const int dir = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  char opened[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(dir);
  const ssize_t n = readlink(link.c_str(), opened, sizeof opened - 1);
  bool ok = n > 0 && std::string(opened, size_t(n)) == folder;
  ok = ok && WriteInFolder(dir, name, bytes, 0644);
  close(dir);
  return ok;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, unsigned mode) {
  std::string folder, name;
  if (!SplitPath(path, folder, name)) return false;
  const int dir = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool ok = WriteInFolder(dir, name, bytes, mode);
  close(dir);
  return ok;
}
