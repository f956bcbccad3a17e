#include "document/upload_publish.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <type_traits>

#include "document/doc_obj.h"
#include "document/movie_export.h"
#include "document/movie_frames.h"
#include "platform/resources.h"

namespace {

CString ProgramFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return CString();
  std::string path(buf, size_t(n));
  const size_t slash = path.find_last_of('/');
  return CString::FromUtf8(slash == std::string::npos ? std::string() : path.substr(0, slash));
}

// Folder part (ending in '/') and name part of a path; '\' counts as '/'.
void SplitPath(const CString& path, std::u16string& folder, std::u16string& name) {
  std::u16string s(path.c_str());
  for (char16_t& c : s)
    if (c == u'\\') c = u'/';
  const size_t slash = s.find_last_of(u'/');
  folder = slash == std::u16string::npos ? std::u16string() : s.substr(0, slash + 1);
  name = slash == std::u16string::npos ? s : s.substr(slash + 1);
}

}  // namespace

namespace {

// The product code the library is told in its connection dialog.
constexpr int kProductCode = 38;

// The upload library's texts in the user's language: the language
// library's section "upwinch", by the upload library's own string ids.
// The library asks from its upload threads too; the lookup locks.
int UpwinchText(int id, char16_t* buffer, int size) {
  CString text;
  if (id < 0 || !buffer || !LookupLanguageString("upwinch", UINT(id), &text)) return -1;
  const std::u16string_view units = text.view();
  if (units.empty() || units.size() > size_t(size)) return -1;
  std::copy(units.begin(), units.end(), buffer);
  return int(units.size());
}

}  // namespace

CUpwinchModule::~CUpwinchModule() { Unload(); }

CUpwinchModule& CUpwinchModule::Instance() {
  static CUpwinchModule module;
  static bool tried = false;
  if (!tried) {
    tried = true;
    module.Load(ProgramFolder());
  }
  return module;
}

namespace {

// The folder of the file that holds this code (the program, or the shared
// library of the core when it is built as one).
CString CodeFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&CodeFolder), &info) || !info.dli_fname) return CString();
  const std::string path(info.dli_fname);
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? CString() : CString::FromUtf8(path.substr(0, slash));
}

}  // namespace

bool CUpwinchModule::Load(const CString& folder) {
  if (m_handle) return true;
  // Beside the program, beside the code that loads it, else by the
  // system's search.
  for (const CString& f : {folder, CodeFolder()}) {
    if (f.IsEmpty()) continue;
    CString beside = f;
    if (beside.Right(1) != u"/") beside += u"/";
    if (LoadFrom(beside + u"libupwinch.so")) return true;
  }
  return LoadFrom(CString(u"libupwinch.so"));
}

bool CUpwinchModule::LoadFrom(const CString& path) {
  Unload();
  void* handle = dlopen(path.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  auto bind = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
    return fn != nullptr;
  };
  const bool ok = bind(AddFileToUpload, "FTP_AddFileToUpload") &&
                  bind(AddSubDirFilesToUpload, "FTP_AddSubDirFilesToUpload") &&
                  bind(ClearFilesToUpload, "FTP_ClearFilesToUpload") &&
                  bind(LaunchConnectionDialog, "FTP_LaunchConnectionDialog") && bind(SetAccount, "FTP_SetAccount") &&
                  bind(SetAnonymous, "FTP_SetAnonymous") && bind(SetHost, "FTP_SetHost") &&
                  bind(SetPASV, "FTP_SetPASV") && bind(SetUploadFolder, "FTP_SetUploadFolder") &&
                  bind(StartUpload, "FTP_StartUpload") && bind(StillUploading, "FTP_StillUploading") &&
                  bind(StopUpload, "FTP_StopUpload");
  m_handle = handle;
  // Without every function the publishing commands stay off.
  if (!ok) {
    Unload();
    return false;
  }
  // Its windows speak the user's language (a library without the lookup
  // shows its own texts).
  SetTextLookup = reinterpret_cast<SetTextLookupFn>(dlsym(handle, "FTP_SetTextLookup"));
  if (SetTextLookup) SetTextLookup(&UpwinchText);
  return true;
}

void CUpwinchModule::Unload() {
  // The library is told first: nothing of it asks for a text afterwards.
  if (m_handle && SetTextLookup) SetTextLookup(nullptr);
  SetTextLookup = nullptr;
  if (m_handle) dlclose(m_handle);
  m_handle = nullptr;
  AddFileToUpload = AddSubDirFilesToUpload = nullptr;
  ClearFilesToUpload = StartUpload = StillUploading = StopUpload = nullptr;
  LaunchConnectionDialog = nullptr;
  SetAccount = nullptr;
  SetAnonymous = SetPASV = nullptr;
  SetHost = nullptr;
  SetUploadFolder = nullptr;
}

bool CUpwinchModule::LaunchFTPDialog(int autoClose) {
  if (!LaunchConnectionDialog) return false;
  LaunchConnectionDialog(autoClose, kProductCode);
  return true;
}

int CUpwinchModule::GetFTPUploadCount() { return StillUploading ? StillUploading() : 0; }

bool CUpwinchModule::StopFTPUpload() { return StopUpload && StopUpload() == 0; }

void SplitFtpListRow(const SFtpListEntry& row, CString& rootFolder, CString& subFolder, CString& mask) {
  std::u16string folder, name;
  SplitPath(row.file, folder, name);
  mask = CString(name.c_str());
  std::u16string root(row.rootPath.c_str());
  for (char16_t& c : root)
    if (c == u'\\') c = u'/';
  if (!root.empty() && root.back() != u'/') root += u'/';
  if (root.empty() || folder.compare(0, root.size(), root) != 0) {
    // The file's own folder is the root.
    rootFolder = CString(folder.c_str());
    subFolder = CString();
    if (rootFolder.IsEmpty() && !root.empty()) rootFolder = CString(root.c_str());
    return;
  }
  rootFolder = CString(root.c_str());
  subFolder = CString(folder.substr(root.size()).c_str());
}

int QueueMovieUploads(CUpwinchModule& upwinch, const CDocObj& movie, const std::vector<CString>& exportedFiles) {
  if (!upwinch.IsLoaded()) return int(exportedFiles.size());
  int refused = 0;
  for (const CString& file : exportedFiles) {
    std::u16string folder, name;
    SplitPath(file, folder, name);
    if (upwinch.AddFileToUpload(folder.c_str(), u"", name.c_str(), 2) != 0) ++refused;
  }
  for (const SFtpListEntry& row : const_cast<CDocObj&>(movie).GetFtpList()) {
    CString root, sub, mask;
    SplitFtpListRow(row, root, sub, mask);
    if (mask.IsEmpty()) continue;
    auto add = row.recurse ? upwinch.AddSubDirFilesToUpload : upwinch.AddFileToUpload;
    if (add(root.c_str(), sub.c_str(), mask.c_str(), row.transferType) != 0) ++refused;
  }
  return refused;
}

bool PublishMovieFiles(CDocObj& movie, const CString& basePath, std::vector<CString>& written, CString* error) {
  std::u16string base(basePath.c_str());
  const size_t slash = base.find_last_of(u'/');
  const size_t dot = base.find_last_of(u'.');
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) base.resize(dot);
  const CString html = CString(base.c_str()) + CString(u".html");
  const CString gif = CString(base.c_str()) + CString(u".gif");
  // The page and the picture are named after the movie: links planted
  // under those names must not aim them elsewhere.
  if (!CheckMadeUpOutputName(html, error) || !CheckMadeUpOutputName(gif, error)) return false;
  const CString swf = HtmlSwfPath(movie, html, error);
  if (swf.IsEmpty()) return false;
  if (!ExportMovieToHtml(movie, html, error)) return false;
  written.push_back(html);
  written.push_back(swf);
  if (!ExportMovieToGif(movie, gif, error)) return false;
  written.push_back(gif);
  return true;
}
