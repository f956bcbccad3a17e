/*
 * Works out which folder on disk serves each kind of template, layout, effect, filter and
 * component. CFileLocation::Load finds the built-in folder, creates the user's one and reads the
 * mode that picks between that default and a folder the user chose; the getters call it first, so
 * an object fills itself on first use. The derived classes supply the subfolder's name and, for
 * some kinds, further profile values. Setters change the object and, when there is an application
 * object, the profile too, which is how the short-lived objects behind the free functions see the
 * change.
 */
#include "files/file_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/file.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"

#ifndef KOVRIN_SOURCE_DIR
#define KOVRIN_SOURCE_DIR ""
#endif

namespace {

CString g_installedDataForTests;

// stat follows symbolic links, so a link to a folder counts as a folder. An empty path is false
// without asking the system.
bool IsFolder(const CString& path) {
  struct stat st {};
  const std::string p = ToOsPath(path);
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const CString& path) {
  struct stat st {};
  const std::string p = ToOsPath(path);
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder of the running executable, with its trailing slash so that a name can be appended
// directly: "/opt/x/bin/prog" gives "/opt/x/bin/". Empty when the link cannot be read.
CString ProgramFolder() {
  char buf[4096];
  // readlink writes no terminator, so one byte is kept back for the zero set below.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return CString();
  buf[n] = 0;
  CString path = CString::FromUtf8(buf);
  const int slash = path.ReverseFind(u'/');
  return slash >= 0 ? path.Left(slash + 1) : CString();
}

// Takes off one slash or backslash at most. The length test keeps the root "/" from becoming an
// empty path.
CString WithoutTrailingSlash(CString folder) {
  if (folder.GetLength() > 1 && (folder.Right(1) == CString(u"/") || folder.Right(1) == CString(u"\\")))
    folder = folder.Left(folder.GetLength() - 1);
  return folder;
}

// The user's data folder itself may not exist yet on a new account.
void CreateFolderWhenMissing(const CString& folder) {
  // Missing parents are created too. Errors go into `ec` instead of being thrown, so a folder that
  // cannot be made stays missing and the caller carries on with its path.
  std::error_code ec;
  if (!IsFolder(folder)) std::filesystem::create_directories(ToOsPath(folder), ec);
}

// The application's folder under the user's data ("Dorvo %1Qal%2" with
// nothing and "4").
CString ApplicationFolderName() {
  // The text is formatted only when the resource exists; a missing or empty one gives the fixed
  // name, so the path never lacks this level.
  CString name = HasString(7912) ? FormatString(7912u, CString(), CString(u"4")) : CString();
  return name.IsEmpty() ? CString(u"Dorvo Qal4") : name;
}

}  // namespace

void SetInstalledDataFolderForTests(const CString& folder) { g_installedDataForTests = folder; }

// The first existing folder wins: beside the program, then the install's share, then the source
// tree. A folder set for tests replaces all three, and a name missing there gives an empty answer
// rather than a real installed folder.
CString FindInstalledDataFolder(const CString& name) {
  if (!g_installedDataForTests.IsEmpty()) {
    const CString c = WithoutTrailingSlash(g_installedDataForTests) + u'/' + name;
    return IsFolder(c) ? c : CString();
  }
  const CString program = ProgramFolder();
  const CString candidates[] = {program + name, program + CString(u"../share/kovrin/") + name,
                                CString::FromUtf8(KOVRIN_SOURCE_DIR) + CString(u"/resources/") + name};
  for (const CString& c : candidates)
    if (IsFolder(c)) return c;
  return CString();
}

// Looks beside the running program first, then in the build's folder. The test for a regular file
// is needed because a folder can pass the X_OK check as well.
CString FindInstalledProgram(const CString& name) {
  const CString candidates[] = {ProgramFolder() + name, CString::FromUtf8(KOVRIN_BINARY_DIR) + u'/' + name};
  for (const CString& c : candidates)
    if (IsFile(c) && ::access(ToOsPath(c).c_str(), X_OK) == 0) return c;
  return CString();
}

// XDG_DATA_HOME counts only as an absolute path; a relative one is ignored. Otherwise
// ".local/share" is appended to HOME, so "/home/u" gives "/home/u/.local/share", or to "/tmp" when
// HOME is unset or empty.
CString GetUserDataFolder() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return CString::FromUtf8(x);
  const char* home = std::getenv("HOME");
  return CString::FromUtf8(home && *home ? home : "/tmp") + CString(u"/.local/share");
}

// ---- CFileLocation ---------------------------------------------------------------------------

void CFileLocation::Load() {
  // A negative mode marks an object that has not been loaded, so the body runs once per object. A
  // negative value given to SetMode would make the next call load everything again.
  if (m_nMode >= 0) return;
  m_nMode = 0;
  // Where the program keeps its data: beside it, or in the install's share.
  CString builtIn = FindInstalledDataFolder(GetSubfolderName());
  // With no installed folder found, the built-in folder still gets a path beside the program, so
  // it may name a folder that does not exist.
  if (builtIn.IsEmpty()) builtIn = ProgramFolder() + GetSubfolderName();
  m_strBuiltInFolder = WithoutTrailingSlash(builtIn);
  // The built-in folder is known by now; without an application object the user folder and default
  // file stay unset. As the mode is already 0, this object does not try again later.
  if (!HasApplicationObject()) return;
  const CString prefix = GetPrefix();
  if (HasUserFolder()) {
    CString folder = WithoutTrailingSlash(GetUserDataFolder() + u'/' + ApplicationFolderName());
    CreateFolderWhenMissing(folder);
    folder = WithoutTrailingSlash(folder + u'/' + GetSubfolderName());
    CreateFolderWhenMissing(folder);
    m_strDefaultFolder = folder;
    // Mode 0 selects the default folder, any other the stored one. When no folder was ever stored
    // the default stands in for it, so GetFolder has an answer in mode 0 too.
    m_nMode = GetProfileInt(GetSection(), prefix + u"Mode", 0);
    m_strStoredFolder = WithoutTrailingSlash(GetProfileString(GetSection(), prefix + u"Folder", m_strDefaultFolder));
    // A chosen folder that went away: the default folder, for this object.
    if (m_nMode != 0 && !IsFolder(m_strStoredFolder)) {
      m_strStoredFolder.Empty();
      m_nMode = 0;
    }
  }
  // Id 0 means that this kind has no default file. Otherwise the stored path is taken while its
  // file exists, then a file in the built-in folder, and the result is empty when neither is
  // there.
  if (GetDefaultFileNameId() != 0) {
    m_strDefaultFile = GetProfileString(GetSection(), prefix + u"DefFile", CString());
    if (!m_strDefaultFile.IsEmpty() && !IsFile(m_strDefaultFile)) m_strDefaultFile.Empty();
    if (m_strDefaultFile.IsEmpty()) {
      // Id -1 names no text: the fall-back is a file of the extension only.
      CString name = GetDefaultFileNameId() > 0 ? LoadString(UINT(GetDefaultFileNameId())) : CString();
      // A positive id whose text is missing falls back on the name "default"; id -1 keeps its
      // empty name.
      if (name.IsEmpty() && GetDefaultFileNameId() > 0) name = u"default";
      m_strDefaultFile = m_strBuiltInFolder + u'/' + name + GetExtension();
      if (!IsFile(m_strDefaultFile)) m_strDefaultFile.Empty();
    }
  }
}

int CFileLocation::GetMode() {
  Load();
  return m_nMode;
}

// Loads first; otherwise the first getter afterwards could overwrite the new mode with values from
// the profile.
void CFileLocation::SetMode(int mode) {
  Load();
  m_nMode = mode;
  if (HasApplicationObject()) WriteProfileInt(GetSection(), GetPrefix() + u"Mode", mode);
}

CString CFileLocation::GetFolder() {
  Load();
  return m_strStoredFolder;
}

// Leaves the mode alone, so GetActiveFolder returns this folder only while the mode is not 0. The
// path is kept as given, whereas Load takes off a trailing slash when it reads the path back.
void CFileLocation::SetFolder(const CString& folder) {
  Load();
  m_strStoredFolder = folder;
  if (HasApplicationObject()) WriteProfileString(GetSection(), GetPrefix() + u"Folder", folder);
}

// After Load this is empty for a kind without a user folder, since its mode stays 0 and its
// default folder is never filled.
CString CFileLocation::GetActiveFolder() {
  Load();
  return m_nMode != 0 ? m_strStoredFolder : m_strDefaultFolder;
}

CString CFileLocation::GetBuiltInFolder() {
  Load();
  return m_strBuiltInFolder;
}

CString CFileLocation::GetDefaultFolder() {
  Load();
  return m_strDefaultFolder;
}

CString CFileLocation::GetDefaultFilePath() {
  Load();
  return m_strDefaultFile;
}

// The path is not checked here; Load drops it in a later object if the file is gone. Storing an
// empty path brings the built-in file back for later objects.
void CFileLocation::SetDefaultFile(const CString& path) {
  Load();
  m_strDefaultFile = path;
  if (HasApplicationObject()) WriteProfileString(GetSection(), GetPrefix() + u"DefFile", path);
}

// ---- CMovieTemplateLocation --------------------------------------------------------------------

CString CMovieTemplateLocation::GetSubfolderName() const {
  const CString text = LoadString(8155);
  return text.IsEmpty() ? CString(u"MovieTemplates") : text;
}

// Unlike the base values, which are read once per object, the flag is read from the profile at
// each call, so a change stored by another object is seen. A missing entry counts as true.
void CMovieTemplateLocation::Load() {
  m_bShowOnStartup = true;
  CFileLocation::Load();
  if (HasApplicationObject()) m_bShowOnStartup = GetProfileInt(GetSection(), GetPrefix() + u"ShowOnStartup", 1) != 0;
}

bool CMovieTemplateLocation::GetShowOnStartup() {
  Load();
  return m_bShowOnStartup;
}

// The assignment has to follow Load, which resets the flag.
void CMovieTemplateLocation::SetShowOnStartup(bool show) {
  Load();
  m_bShowOnStartup = show;
  if (HasApplicationObject()) WriteProfileInt(GetSection(), GetPrefix() + u"ShowOnStartup", show ? 1 : 0);
}

// Each call builds a fresh object and so reads the profile again. Asking can also create the
// user's folder on disk, as Load does that.
CString GetMovieTemplatesBuiltInFolder() { return CMovieTemplateLocation().GetBuiltInFolder(); }
CString GetMovieTemplatesFolder() { return CMovieTemplateLocation().GetActiveFolder(); }
CString GetHtmlTemplatesFolder() { return CHTMLTemplateLocation().GetActiveFolder(); }

// ---- the other kinds ---------------------------------------------------------------------------

namespace {

// An empty text counts as missing, so the names built from it are not empty as long as the
// fallback is not.
CString TextOr(UINT id, const char16_t* fallback) {
  const CString text = LoadString(id);
  return text.IsEmpty() ? CString(fallback) : text;
}

}  // namespace

CString CProjectTemplateLocation::GetSubfolderName() const { return TextOr(8151, u"ProjectTemplates"); }
CString CHTMLTemplateLocation::GetSubfolderName() const { return TextOr(8134, u"HTMLTemplates"); }
CString CLayoutLocation::GetSubfolderName() const { return TextOr(8136, u"Layouts"); }
CString CEffectsLocation::GetSubfolderName() const { return TextOr(8131, u"effects"); }
CString CFiltersLocation::GetSubfolderName() const { return TextOr(8162, u"filters"); }
CString CComponentsLocation::GetSubfolderName() const { return TextOr(8106, u"components"); }

// The layout mode is 0 without an application object, but 1 when there is one and nothing is
// stored. It is read again at each call, apart from the base class's single load.
void CLayoutLocation::Load() {
  m_nLayoutMode = 0;
  CFileLocation::Load();
  if (HasApplicationObject()) m_nLayoutMode = GetProfileInt(GetSection(), GetPrefix() + u"LytMode", 1);
}

int CLayoutLocation::GetLayoutMode() {
  Load();
  return m_nLayoutMode;
}

// Load runs before the assignment because it overwrites the layout mode.
void CLayoutLocation::SetLayoutMode(int mode) {
  Load();
  m_nLayoutMode = mode;
  if (HasApplicationObject()) WriteProfileInt(GetSection(), GetPrefix() + u"LytMode", mode);
}

// Loads the three pairs of mode and subfolder once, separately from Load. Only the playback
// controls mode tells whether that has happened: it is negative until then, and the 0 set next
// ends further tries.
void CComponentsLocation::LoadComponentValues() {
  if (m_nPlaybackControlsMode >= 0) return;
  m_nPlaybackControlsMode = m_nPlayerComponentMode = m_nStandardComponentMode = 0;
  if (!HasApplicationObject()) return;
  const CString s = GetSection(), p = GetPrefix();
  m_nPlaybackControlsMode = GetProfileInt(s, p + u"PlaybackControlsMode", 0);
  m_strPlaybackControlsSubFolder = GetProfileString(s, p + u"PlaybackControlsSubFolder", CString());
  m_nPlayerComponentMode = GetProfileInt(s, p + u"PlayerComponentMode", 0);
  m_strPlayerComponentSubFolder = GetProfileString(s, p + u"PlayerComponentSubFolder", CString());
  m_nStandardComponentMode = GetProfileInt(s, p + u"StandardComponentMode", 0);
  m_strStandardComponentSubFolder = GetProfileString(s, p + u"StandardComponentSubFolder", CString());
}

int CComponentsLocation::GetPlaybackControlsMode() {
  LoadComponentValues();
  return m_nPlaybackControlsMode;
}
CString CComponentsLocation::GetPlaybackControlsSubFolder() {
  LoadComponentValues();
  return m_strPlaybackControlsSubFolder;
}
int CComponentsLocation::GetPlayerComponentMode() {
  LoadComponentValues();
  return m_nPlayerComponentMode;
}
CString CComponentsLocation::GetPlayerComponentSubFolder() {
  LoadComponentValues();
  return m_strPlayerComponentSubFolder;
}
int CComponentsLocation::GetStandardComponentMode() {
  LoadComponentValues();
  return m_nStandardComponentMode;
}
CString CComponentsLocation::GetStandardComponentSubFolder() {
  LoadComponentValues();
  return m_strStandardComponentSubFolder;
}

// Does not load first: the value goes to the profile, and a first load afterwards reads it back
// from there.
void CComponentsLocation::SetStandardComponentMode(int mode) {
  m_nStandardComponentMode = mode;
  if (HasApplicationObject()) WriteProfileInt(GetSection(), GetPrefix() + u"StandardComponentMode", mode);
}

void CComponentsLocation::SetStandardComponentSubFolder(const CString& folder) {
  m_strStandardComponentSubFolder = folder;
  if (HasApplicationObject()) WriteProfileString(GetSection(), GetPrefix() + u"StandardComponentSubFolder", folder);
}

// The stored name counts only when the mode is not 0 and the name is not empty. Mode 1 with "Mine"
// gives "Mine"; mode 1 with an empty name, or mode 0 with "Mine", gives the standard name. The two
// methods below follow the same rule.
CString CComponentsLocation::GetPlaybackControlsFolderName() {
  LoadComponentValues();
  return m_nPlaybackControlsMode != 0 && !m_strPlaybackControlsSubFolder.IsEmpty()
             ? m_strPlaybackControlsSubFolder
             : TextOr(7160, u"Video Playback Control Sets");
}

CString CComponentsLocation::GetPlayerComponentFolderName() {
  LoadComponentValues();
  return m_nPlayerComponentMode != 0 && !m_strPlayerComponentSubFolder.IsEmpty() ? m_strPlayerComponentSubFolder
                                                                                 : TextOr(7161, u"Video Players");
}

CString CComponentsLocation::GetStandardComponentFolderName() {
  LoadComponentValues();
  return m_nStandardComponentMode != 0 && !m_strStandardComponentSubFolder.IsEmpty()
             ? m_strStandardComponentSubFolder
             : TextOr(7881, u"Autoshapes");
}

namespace {
// Turns backslashes into slashes and ends the path in one slash. An empty path stays empty, as a
// lone "/" would point to the root.
CString FolderWithSlash(CString f) {
  f.Replace(u'\\', u'/');
  if (!f.IsEmpty() && f[f.GetLength() - 1] != u'/') f += u'/';
  return f;
}
}  // namespace

// The inner call puts the separator between folder and name, the outer one ends the result:
// "/d/components" and "Autoshapes" give "/d/components/Autoshapes/". The path is only put
// together; whether it exists is not checked.
CString CComponentsLocation::GetStandardComponentsPath() {
  return FolderWithSlash(FolderWithSlash(GetActiveFolder()) + GetStandardComponentFolderName());
}

CString CComponentsLocation::GetBuiltInStandardComponentsPath() {
  return FolderWithSlash(FolderWithSlash(GetBuiltInFolder()) + GetStandardComponentFolderName());
}

// The functions from here on ask a temporary object each, so a mode or folder stored a moment ago
// already counts.
CString GetProjectTemplatesBuiltInFolder() { return CProjectTemplateLocation().GetBuiltInFolder(); }
CString GetProjectTemplatesFolder() { return CProjectTemplateLocation().GetActiveFolder(); }
CString GetLayoutsBuiltInFolder() { return CLayoutLocation().GetBuiltInFolder(); }
CString GetLayoutsFolder() { return CLayoutLocation().GetActiveFolder(); }
CString GetEffectsBuiltInFolder() { return CEffectsLocation().GetBuiltInFolder(); }
CString GetEffectsFolder() { return CEffectsLocation().GetActiveFolder(); }
CString GetFiltersBuiltInFolder() { return CFiltersLocation().GetBuiltInFolder(); }
CString GetFiltersFolder() { return CFiltersLocation().GetActiveFolder(); }
CString GetComponentsBuiltInFolder() { return CComponentsLocation().GetBuiltInFolder(); }
CString GetComponentsFolder() { return CComponentsLocation().GetActiveFolder(); }
