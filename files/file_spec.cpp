/*
 * Splits path text into drive, folder, name and extension, and joins, compares and resolves paths
 * built from those parts. The setters that take path or folder text go through Split; folder text
 * is first given a '/' at its end, so that Split puts its last component into the folder and not
 * into the name. SetSpecialFolder looks in the test overrides first and then asks the environment,
 * the desktop settings or the running program's own path. A path with a part that is too long ends
 * up empty, and the setters do not report it.
 */
#include "files/file_spec.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/file.h"

namespace {

// The longest name, extension and folder a split accepts (the system's
// limits: a component of 255 bytes, a path of 4096 with its terminator).
constexpr int kMaxName = 255;
constexpr int kMaxExt = 255;
constexpr int kMaxFolder = 4095;
constexpr int kMaxDrive = 2;

struct SplitPath {
  CString drive, folder, name, ext;
};

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// Drive (a letter and ':' from a path written elsewhere), folder up to the
// last separator, then name and extension at the last '.'.
bool Split(const CString& path, SplitPath& out, bool checkFolder) {
  // Worked through: "C:\a\b.tar.gz" gives "C:", "\a\", "b.tar" and ".gz"; ".profile" gives an
  // empty name and the extension ".profile".
  out = SplitPath();
  int start = 0;
  const int n = path.GetLength();
  if (n >= 2 && path[1] == u':' &&
      ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'))) {
    out.drive = path.Left(2);
    start = 2;
  }
  int lastSep = -1;
  for (int i = start; i < n; ++i)
    if (IsSeparator(path[i])) lastSep = i;
  const int nameStart = lastSep >= 0 ? lastSep + 1 : start;
  if (lastSep >= 0) out.folder = path.Mid(start, nameStart - start);
  int dot = -1;
  for (int i = n - 1; i >= nameStart; --i)
    if (path[i] == u'.') {
      dot = i;
      break;
    }
  // The dot stays with the extension, so the four parts joined give back the text that was split.
  if (dot >= 0) {
    out.name = path.Mid(nameStart, dot - nameStart);
    out.ext = path.Mid(dot);
  } else {
    out.name = path.Mid(nameStart);
  }
  // Nothing is cut to fit: one part over its limit empties all of them.
  if (out.drive.GetLength() > kMaxDrive || (checkFolder && out.folder.GetLength() > kMaxFolder) ||
      out.name.GetLength() > kMaxName || out.ext.GetLength() > kMaxExt) {
    out = SplitPath();
    return false;
  }
  return true;
}

std::map<int, CString>& TestFolders() {
  static std::map<int, CString> folders;
  return folders;
}

CString Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? CString::FromUtf8(v) : CString();
}

CString HomeFolder() {
  CString home = Env("HOME");
  return home.IsEmpty() ? CString(u"/") : home;
}

// A folder of the user's desktop settings ("~/.config/user-dirs.dirs"),
// such as XDG_DOCUMENTS_DIR; empty when it is not set there.
CString UserDirsEntry(const char* key) {
  CString config = Env("XDG_CONFIG_HOME");
  if (config.IsEmpty()) config = HomeFolder() + u"/.config";
  CFile f;
  std::string text;
  if (!f.Open(config + u"/user-dirs.dirs", CFile::modeRead)) return CString();
  try {
    const ULONGLONG len = f.GetLength();
    if (len > 65536) return CString();
    text.resize(size_t(len));
    if (len) f.Read(text.data(), UINT(len));
  } catch (...) {
    return CString();
  }
  const std::string prefix = std::string(key) + "=\"";
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    // The line must begin with the key itself, so commented or indented lines are passed over.
    if (line.rfind(prefix, 0) != 0) continue;
    std::string value = line.substr(prefix.size());
    const size_t quote = value.find('"');
    if (quote == std::string::npos) continue;
    value.resize(quote);
    // With HOME=/home/u, "$HOME/Papers" becomes "/home/u/Papers". A value that is neither this nor
    // absolute is skipped, and the search goes on with later lines.
    if (value.rfind("$HOME", 0) == 0) return HomeFolder() + CString::FromUtf8(value.substr(5));
    if (!value.empty() && value[0] == '/') return CString::FromUtf8(value);
  }
  return CString();
}

bool IsFolderPath(const CString& path) {
  struct stat st {};
  const std::string p = ToOsPath(path);
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CString ProgramFile() {
  char buf[4096];
  // readlink writes no terminator, hence the byte kept free for the one added below.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return CString();
  buf[n] = 0;
  return CString::FromUtf8(buf);
}

CString TempFolder() {
  CString t = Env("TMPDIR");
  if (t.IsEmpty() || !IsFolderPath(t)) t = u"/tmp";
  return NormalizeFolderPath(t);
}

// The program's own scratch folder: made once per process, private to the
// user (a name with the user's id, so that another account cannot make it
// first and read what we write there).
CString AppTempFolder() {
  // Only a folder that passed the check is remembered; after a failure the result is empty and the
  // next call tries again.
  static CString folder;
  if (!folder.IsEmpty()) return folder;
  CFileSpec program(CFileSpec::kProgramFile);
  CString name = program.GetName();
  if (name.IsEmpty()) name = u"kovrin";
  const CString candidate =
      TempFolder() + name + u'-' + CString::FromUtf8(std::to_string(static_cast<unsigned>(getuid()))) + u'/';
  const std::string os = ToOsPath(candidate);
  // The result is not looked at, because the folder may be there from an earlier run; the check
  // that follows decides, by type and owner.
  mkdir(os.c_str(), 0700);
  struct stat st {};
  if (lstat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) folder = candidate;
  return folder;
}

}  // namespace

int CompareFolded(const CString& a, const CString& b) {
  // When one text is the start of the other, the shorter comes first: "ab" against "ABC" gives -1.
  const int n = std::min(a.GetLength(), b.GetLength());
  for (int i = 0; i < n; ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = char16_t(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = char16_t(y - u'A' + u'a');
    if (x != y) return int(x) - int(y);
  }
  return a.GetLength() - b.GetLength();
}

// The override is kept per kind and read by SetSpecialFolder; for kProgramFile it is the path of a
// file, for the rest a folder.
void SetSpecialFolderForTests(int kind, const CString& folder) {
  if (folder.IsEmpty())
    TestFolders().erase(kind);
  else
    TestFolders()[kind] = folder;
}

// An empty text stays empty: a '/' added to it would turn "no folder" into the root.
CString NormalizeFolderPath(const CString& folder) {
  CString out = folder;
  out.Replace(u'\\', u'/');
  if (!out.IsEmpty() && out[out.GetLength() - 1] != u'/') out += u'/';
  return out;
}

CFileSpec::CFileSpec(int specialFolder) { SetSpecialFolder(specialFolder); }

CFileSpec::CFileSpec(const CString& path) { SetPath(path); }

CFileSpec::CFileSpec(const CString& folder, const CString& name, const CString& extension) {
  // The folder has to be set first, as SetFolderPath also empties the name and extension.
  SetFolderPath(folder);
  m_name = name;
  SetExtension(extension);
}

void CFileSpec::SetPath(const CString& path) {
  SplitPath s;
  Split(path, s, true);
  m_drive = s.drive;
  m_folder = s.folder;
  m_name = s.name;
  m_ext = s.ext;
}

void CFileSpec::SetNameAndExtension(const CString& text) {
  SplitPath s;
  Split(text, s, false);
  m_name = s.name;
  m_ext = s.ext;
}

void CFileSpec::SetExtension(const CString& ext) {
  if (ext.IsEmpty())
    m_ext.Empty();
  else if (ext[0] != u'.')
    m_ext = CString(u".") + ext;
  else
    m_ext = ext;
}

void CFileSpec::SetFolderPath(const CString& folder) { SetPath(NormalizeFolderPath(folder)); }

void CFileSpec::SetDriveAndFolder(const CString& folder) {
  SplitPath s;
  Split(NormalizeFolderPath(folder), s, true);
  m_drive = s.drive;
  m_folder = s.folder;
}

void CFileSpec::SetFolder(const CString& folder) {
  SplitPath s;
  Split(NormalizeFolderPath(folder), s, true);
  m_folder = s.folder;
}

void CFileSpec::Clear() {
  m_drive.Empty();
  m_folder.Empty();
  m_name.Empty();
  m_ext.Empty();
}

void CFileSpec::SetSpecialFolder(int kind) {
  // The qualified name keeps a derived class's Clear from running here.
  CFileSpec::Clear();
  if (auto it = TestFolders().find(kind); it != TestFolders().end()) {
    if (kind == kProgramFile)
      SetPath(it->second);
    else
      SetFolderPath(it->second);
    return;
  }
  switch (kind) {
    case kProgramFile:
      SetPath(ProgramFile());
      break;
    case kProgramFolder:
      SetPath(ProgramFile());
      m_name.Empty();
      m_ext.Empty();
      break;
    case kSystemRoot:
      SetFolderPath(CString(u"/"));
      break;
    case kSystemFolder:
      SetFolderPath(CString(u"/usr/bin"));
      break;
    case kTempFolder:
      SetFolderPath(TempFolder());
      break;
    case kDesktop: {
      CString d = UserDirsEntry("XDG_DESKTOP_DIR");
      SetFolderPath(d.IsEmpty() ? HomeFolder() + u"/Desktop" : d);
      break;
    }
    case kFavourites:
      // No such folder on this desktop: the user's home stands for it.
      SetFolderPath(HomeFolder());
      break;
    case kAppTempFolder:
      SetFolderPath(AppTempFolder());
      break;
    case kDocuments: {
      CString d = UserDirsEntry("XDG_DOCUMENTS_DIR");
      if (d.IsEmpty()) d = HomeFolder() + u"/Documents";
      // An account without a documents folder keeps its files at home.
      SetFolderPath(IsFolderPath(d) ? d : HomeFolder());
      break;
    }
    case kCommonAppData:
      SetFolderPath(CString(u"/usr/share"));
      break;
    case kUserAppData: {
      CString d = Env("XDG_DATA_HOME");
      // A relative XDG_DATA_HOME is ignored, as its meaning would change with the working
      // directory.
      SetFolderPath(!d.IsEmpty() && d[0] == u'/' ? d : HomeFolder() + u"/.local/share");
      break;
    }
    default:
      break;
  }
}

bool CFileSpec::ResolveShellPath() {
  CString path = GetFullPath();
  CString resolved;
  if (path == CString(u"~") || path.Left(2) == CString(u"~/")) {
    // Mid(1) drops the "~" alone: with HOME=/home/u, "~/a.txt" becomes "/home/u/a.txt". A "~name"
    // form is not resolved.
    resolved = HomeFolder() + path.Mid(1);
  } else if (path.Left(7) == CString(u"file://")) {
    // A file URI of this machine; its %XX escapes are bytes of UTF-8.
    std::string utf8 = path.Mid(7).ToUtf8();
    // Nine characters go, not ten, so the '/' that starts the path stays. Any other host leaves
    // text without a leading '/', and the call fails.
    if (utf8.rfind("localhost/", 0) == 0) utf8 = utf8.substr(9);
    if (utf8.empty() || utf8[0] != '/') return false;
    std::string bytes;
    for (size_t i = 0; i < utf8.size(); ++i) {
      // The escapes are gathered as bytes and decoded together afterwards, because one character
      // may take several: "%C3%A9" is a single "é". A '%' without two hex digits after it stays as
      // it is.
      if (utf8[i] == '%' && i + 2 < utf8.size() && isxdigit(utf8[i + 1]) && isxdigit(utf8[i + 2])) {
        bytes += char(std::stoi(utf8.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        bytes += utf8[i];
      }
    }
    resolved = CString::FromUtf8(bytes);
  } else {
    return false;
  }
  if (resolved.IsEmpty()) return false;
  SetPath(resolved);
  return true;
}

int CFileSpec::Compare(const CFileSpec& o) const {
  // Paths that differ only in the case of A-Z compare as 0 here, though operator== calls them
  // different.
  if (int c = CompareFolded(m_drive, o.m_drive)) return c;
  if (int c = CompareFolded(m_folder, o.m_folder)) return c;
  if (int c = CompareFolded(m_name, o.m_name)) return c;
  return CompareFolded(m_ext, o.m_ext);
}

void CFileSpec::MakeAbsolute(const CFileSpec& r) {
  const CString& rf = r.m_folder;
  // A network folder ("//server/...") brings its own drive, empty or not, so the base's drive does
  // not stay in front of it.
  const bool network = rf.Left(2) == CString(u"//") || rf.Left(2) == CString(u"\\\\");
  if (!r.m_drive.IsEmpty() || network) m_drive = r.m_drive;
  if (!rf.IsEmpty()) {
    if (IsSeparator(rf[0])) {
      SetFolder(rf);
    } else {
      CString d = m_folder;
      CString rest = rf;
      // Each leading ".." takes one folder off the base: "/a/b/c/" with "../../d/" goes to
      // "/a/b/", then "/a/", and ends as "/a/d/". The separators at the end have to go first, or
      // Split would return the same folder again.
      while (!rest.IsEmpty() && rest.Left(2) == CString(u"..")) {
        while (!d.IsEmpty() && IsSeparator(d[d.GetLength() - 1])) d = d.Left(d.GetLength() - 1);
        SplitPath s;
        Split(d, s, true);
        d = s.folder;
        while (!rest.IsEmpty() && rest[0] == u'.') rest = rest.Mid(1);
        while (!rest.IsEmpty() && IsSeparator(rest[0])) rest = rest.Mid(1);
      }
      SetFolder(d + rest);
    }
  }
  // A part missing from the relative path stays the base's: "/a/b.txt" with "c" gives "/a/c.txt".
  if (!r.m_name.IsEmpty()) m_name = r.m_name;
  if (!r.m_ext.IsEmpty()) SetExtension(r.m_ext);
}

bool FileExists(const CString& path) {
  if (path.IsEmpty()) return false;
  const std::string p = ToOsPath(path);
  return access(p.c_str(), F_OK) == 0;
}

bool FileExists(const CFileSpec& location) { return FileExists(location.GetFullPath()); }

unsigned GetFileSizeByPath(const CString& path) {
  if (path.IsEmpty()) return 0;
  const std::string p = ToOsPath(path);
  struct stat st {};
  // A folder, an unreadable file and a missing one answer 0 just as an empty file does, so 0 alone
  // does not say which.
  if (stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(p.c_str(), R_OK) != 0) return 0;
  return st.st_size >= 0xFFFFFFFFll ? 0xFFFFFFFFu : unsigned(st.st_size);
}

CString MakeRelativePath(const CString& path, const CString& baseFolder) {
  const CString base = NormalizeFolderPath(baseFolder);
  if (base.IsEmpty() || path.IsEmpty()) return path;
  const CString folder = CFileSpec(path).GetDriveAndPath();
  // The base ends in '/', so "/a/bc/x" is not taken to lie in "/a/b". With the base "/a/b",
  // "/A/B/c/x.txt" gives "c/x.txt".
  if (folder.GetLength() < base.GetLength()) return path;
  if (CompareFolded(folder.Left(base.GetLength()), base) != 0) return path;
  return path.Mid(base.GetLength());
}

CString MakePathRelativeToFile(const CString& path, const CString& file) {
  return MakeRelativePath(path, CFileSpec(file).GetDriveAndPath());
}

CString MakeAbsolutePath(const CString& path, const CString& baseFolder) {
  // The base has no name or extension of its own, so these come from `path`: "../x.txt" on "/a/b"
  // gives "/a/x.txt".
  CFileSpec base;
  base.SetFolderPath(baseFolder);
  CFileSpec rel(path);
  base.MakeAbsolute(rel);
  return base.GetFullPath();
}

CString MakeAbsolutePathFromFile(const CString& path, const CString& file) {
  return MakeAbsolutePath(path, CFileSpec(file).GetDriveAndPath());
}
