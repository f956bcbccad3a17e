/*
 * Creates temporary files and folders, empties folder trees, and remembers the working folder of
 * each export mode. A temporary file's object owns its stream and, if asked, the file on disk,
 * until it is deleted or forgotten. The application's scratch folder is shared between processes:
 * each marks its use at the start, and at the end either withdraws its marker or, when no other
 * live process has one, removes the folder. Working folder settings are read from the profile
 * once, held in one static object, and written back by the setters.
 */
#include "files/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/file.h"
#include "platform/profile.h"
#include "platform/services.h"

namespace {

CString Number(long long n) { return CString::FromUtf8(std::to_string(n)); }

// Bounded: a folder that takes no new file ends the search.
constexpr int kMaxTries = 10000;

}  // namespace

CTempFileSpec::~CTempFileSpec() { Delete(); }

// Names are the base name plus a counter starting at the current time in seconds: with base "snap"
// and counter 1000, "snap1000.tmp" is tried, then "snap1001.tmp" if that is taken. The object
// takes the new name only on success; the caller gets a stream that this object still owns and
// closes.
FILE* CTempFileSpec::Create(bool deleteWhenDone) {
  if (m_bCreated) Delete();
  // Also covers a previous file that was to be kept: Delete leaves that one alone, and its stream
  // is closed here.
  Forget();
  long long counter = static_cast<long long>(std::time(nullptr));
  if (GetExtension().IsEmpty()) SetExtension(CString(u".tmp"));
  const CString base = GetName();
  const CString folder = GetDriveAndPath();
  for (int i = 0; i < kMaxTries; ++i, ++counter) {
    const CString name = base + Number(counter);
    const CString candidate = folder + name + GetExtension();
    if (FileExists(candidate)) continue;
    // O_EXCL: a file that appeared since the check is not taken over.
    const std::string os = ToOsPath(candidate);
    const int fd = open(os.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Another process took the name after the check, so the next number is tried; other errors,
      // such as a missing folder, would recur for each name and end the search.
      if (errno == EEXIST) continue;
      return nullptr;
    }
    FILE* f = fdopen(fd, "w");
    if (!f) {
      close(fd);
      // The empty file already exists at this point and would otherwise be left behind without an
      // owner.
      unlink(os.c_str());
      return nullptr;
    }
    SetName(name);
    m_pStream = f;
    m_bCreated = true;
    m_bDelete = deleteWhenDone;
    return f;
  }
  return nullptr;
}

void CTempFileSpec::CloseStream() {
  if (m_pStream) fclose(m_pStream);
  m_pStream = nullptr;
}

// Having nothing to delete counts as success. The created flag is cleared before unlink, so a
// failed removal is reported once and not tried again by the destructor.
bool CTempFileSpec::Delete() {
  if (!m_bCreated || !m_bDelete) return true;
  CloseStream();
  m_bCreated = false;
  const std::string os = ToOsPath(GetFullPath());
  return unlink(os.c_str()) == 0;
}

void CTempFileSpec::Forget() {
  // The stream is closed: a forgotten stream would stay open for the
  // process's life; the file itself stays.
  CloseStream();
  m_bCreated = false;
  m_bDelete = false;
}

void CTempFileSpec::Clear() {
  CFileSpec::Clear();
  // The path has just changed, so the flags must go too: a later Delete would otherwise unlink
  // whatever the new path names.
  Forget();
}

void CTempFileSpec::SetSpecialFolder(int kind) {
  CFileSpec::SetSpecialFolder(kind);
  Forget();
}

// Creates a folder, not a file, and returns its path, or an empty string on failure. Without a
// prefix, calls share one folder for as long as it exists; with a prefix, each successful call
// makes a new one.
CString GetAppTempFileName(const CString& prefix) {
  static CString noPrefixFolder;
  if (prefix.IsEmpty() && !noPrefixFolder.IsEmpty() && FileExists(noPrefixFolder)) return noPrefixFolder;
  const CString root = CFileSpec(CFileSpec::kAppTempFolder).GetFullPath();
  if (root.IsEmpty()) return CString();
  const std::string pattern = ToOsPath(root + (prefix.IsEmpty() ? CString(u"APP") : prefix) + u"XXXXXX");
  std::string buf = pattern;
  // mkdtemp replaces the six X in place, so they must end the string and the buffer must be
  // writable.
  if (!mkdtemp(buf.data())) return CString();
  const CString folder = NormalizeFolderPath(CString::FromUtf8(buf));
  if (prefix.IsEmpty()) noPrefixFolder = folder;
  return folder;
}

namespace {

// Empties the folder but leaves the folder itself to the caller. Failures are skipped, so one
// entry that cannot be removed does not stop the rest. Each level keeps its directory open while
// it recurses, which the depth limit bounds.
void DeleteBelow(const std::string& folder, int depth) {
  if (depth > 256) return;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    // lstat, not stat: a link to a folder is unlinked as a link, and its target is never entered.
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      DeleteBelow(path, depth + 1);
      rmdir(path.c_str());
    } else {
      unlink(path.c_str());
    }
  }
  closedir(dir);
}

}  // namespace

namespace {

// The folder's real path (links and ".." resolved), without a trailing
// '/'; empty when it does not exist.
std::string RealFolder(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return std::string();
  std::string r = real;
  free(real);
  struct stat st {};
  if (stat(r.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::string();
  return r;
}

// Whether `outer` is `inner` or one of the folders that hold it.
bool HoldsOrIs(const std::string& outer, const std::string& inner) {
  if (outer.empty() || inner.empty()) return false;
  if (outer == inner) return true;
  // The '/' check keeps siblings apart: "/data/a" holds "/data/a/b" but not "/data/ab".
  return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/';
}

}  // namespace

bool MayEmptyFolderTree(const CString& folder) {
  const CString f = NormalizeFolderPath(folder);
  std::string os = ToOsPath(f);
  // A relative path would empty whatever the current folder happens to be.
  if (os.empty() || os.front() != '/') return false;
  // The rules are tested on the resolved path, because a link or ".." could make a
  // harmless-looking path lead to a home folder. "/usr" has one '/' and is refused; "/var/scratch"
  // has two and goes on to the home checks.
  const std::string real = RealFolder(os);
  // "/" and the folders right below it ("/usr", "/home", "/tmp").
  if (real.empty() || std::count(real.begin(), real.end(), '/') < 2) return false;
  if (const char* home = std::getenv("HOME"); home && *home)
    if (HoldsOrIs(real, RealFolder(home))) return false;
  // HOME can be unset or changed, so the account's own home folder is checked as well. Folders
  // below a home folder still pass.
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
    if (HoldsOrIs(real, RealFolder(user->pw_dir))) return false;
  return true;
}

void DeleteFolderTree(const CString& folder) {
  if (!MayEmptyFolderTree(folder)) return;
  // The resolved path: what was checked is what is emptied.
  DeleteBelow(RealFolder(ToOsPath(NormalizeFolderPath(folder))), 0);
}

namespace {
// Each running program marks its use of the shared scratch folder with a
// file named after its process; the last one to end removes the folder.
std::string InstanceMarker(const CString& root, long pid) {
  // The name must keep the form that IsAppTempFolderUsedByOthers parses: process 4711 gives
  // ".running-4711".
  std::string os = ToOsPath(root);
  if (!os.empty() && os.back() != '/') os += '/';
  return os + ".running-" + std::to_string(pid);
}
}  // namespace

void MarkAppTempFolderInUse() {
  const CString root = CFileSpec(CFileSpec::kAppTempFolder).GetFullPath();
  if (root.IsEmpty()) return;
  // Without O_EXCL, a marker left by an earlier process with the same number is simply reused.
  const int fd = open(InstanceMarker(root, long(getpid())).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}

bool IsAppTempFolderUsedByOthers() {
  const CString root = CFileSpec(CFileSpec::kAppTempFolder).GetFullPath();
  if (root.IsEmpty()) return false;
  DIR* dir = opendir(ToOsPath(root).c_str());
  if (!dir) return false;
  bool others = false;
  const std::string prefix = ".running-";
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    // Skips names with anything but a number after the prefix, and this process itself. Zero and
    // negative numbers must not reach kill, where they address process groups.
    if (!end || *end || pid <= 0 || pid == long(getpid())) continue;
    // A marker left by a program that crashed does not count.
    if (kill(pid_t(pid), 0) == 0 || errno == EPERM) others = true;
  }
  closedir(dir);
  return others;
}

// Meant for the end of the program. When others remain, only this process's marker goes; otherwise
// the marker disappears with the rest of the contents.
void RemoveAppTempFolder() {
  const CString root = CFileSpec(CFileSpec::kAppTempFolder).GetFullPath();
  if (root.IsEmpty()) return;
  if (IsAppTempFolderUsedByOthers()) {
    unlink(InstanceMarker(root, long(getpid())).c_str());
    return;
  }
  DeleteFolderTree(root);
  std::string os = ToOsPath(root);
  while (os.size() > 1 && os.back() == '/') os.pop_back();
  // DeleteFolderTree keeps the folder itself. rmdir removes it only if it is empty, so contents
  // that could not be deleted keep it in place.
  rmdir(os.c_str());
}

// ---- working folders -----------------------------------------------------------------------

namespace {

struct WorkingOptions {
  bool loaded = false;
  int spawn = 1;
  int mode = 1;
  CString folder;
};

WorkingOptions& Options() {
  static WorkingOptions o;
  // Until an application object exists the defaults are returned and loading is put off; the first
  // call after that reads the profile and replaces whatever was set in memory.
  if (!o.loaded && HasApplicationObject()) {
    o.loaded = true;
    o.spawn = GetProfileInt(CString(u"Options"), CString(u"SpawnIEOnGetURL"), 1);
    o.mode = GetProfileInt(CString(u"Options"), CString(u"TmpMode"), 1);
    o.folder = GetProfileString(CString(u"Options"), CString(u"TmpFolder"), CString());
  }
  return o;
}

// The profile section that remembers the folder of a mode; empty for the
// specified folder.
CString SectionOfMode(int mode) {
  switch (mode) {
    case 0: return CString(u"QMVfiles");
    case 1: return CString(u"ExportSwf");
    case 2: return CString(u"ExportHtml");
    case 4: return CString(u"ExportEXE");
    case 5: return CString(u"ExportFLV");
    case 6: return CString(u"ExportAVI");
    case 7: return CString(u"ExportGIF");
    case 8: return CString(u"ExportPNG");
    case 9: return CString(u"ProjectFolders");
    // Mode 3 and any unlisted number have no section and so use the custom folder.
    default: return CString();
  }
}

CString DocumentsFolder() { return CFileSpec(CFileSpec::kDocuments).GetDriveAndPath(); }

}  // namespace

void ResetWorkingFolderCacheForTests() { Options() = WorkingOptions(); }

int GetSpawnIEOnGetURL() { return Options().spawn; }

void SetSpawnIEOnGetURL(int spawn) {
  // Fetching the options first makes the pending load happen before the assignment; done later, it
  // would overwrite the new value.
  WorkingOptions& o = Options();
  o.spawn = spawn;
  if (HasApplicationObject()) WriteProfileInt(CString(u"Options"), CString(u"SpawnIEOnGetURL"), spawn);
}
int GetWorkingFolderMode() { return Options().mode; }

void SetWorkingFolderMode(int mode) {
  WorkingOptions& o = Options();
  if (o.mode == mode) return;
  o.mode = mode;
  if (HasApplicationObject()) WriteProfileInt(CString(u"Options"), CString(u"TmpMode"), mode);
}

CString GetCustomWorkingFolder() { return Options().folder; }

void SetCustomWorkingFolder(const CString& folder) {
  WorkingOptions& o = Options();
  if (o.folder == folder) return;
  o.folder = folder;
  if (HasApplicationObject()) WriteProfileString(CString(u"Options"), CString(u"TmpFolder"), folder);
}

// Mode -1 stands for the saved mode. With fallBack, a folder that no longer exists is replaced by
// the documents folder in the result only; the stored setting stays.
CString GetWorkingFolder(int mode, bool fallBack) {
  if (!HasApplicationObject()) return CString();
  if (mode == -1) mode = GetWorkingFolderMode();
  const CString section = SectionOfMode(mode);
  CString folder = section.IsEmpty() ? GetCustomWorkingFolder()
                                     : GetProfileString(section, CString(u"Folder"), DocumentsFolder());
  if (fallBack && !FileExists(folder)) folder = DocumentsFolder();
  return CFileSpec(NormalizeFolderPath(folder)).GetFullPath();
}

void SetWorkingFolder(int mode, const CString& path) {
  // The real path (links and "." resolved) when it exists.
  CString text = path;
  const std::string os = ToOsPath(path);
  // Resolving also makes a relative path absolute, so the stored folder does not depend on the
  // current folder later. A path that does not exist is stored as given.
  if (char* real = os.empty() ? nullptr : realpath(os.c_str(), nullptr)) {
    text = CString::FromUtf8(real);
    std::free(real);
  }
  if (!HasApplicationObject()) return;
  if (mode == -1) mode = GetWorkingFolderMode();
  const CString section = SectionOfMode(mode);
  if (section.IsEmpty())
    SetCustomWorkingFolder(text);
  else
    WriteProfileString(section, CString(u"Folder"), text);
}
