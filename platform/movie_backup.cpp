#include "platform/movie_backup.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace {

const CString kSettings(u"Settings");

}  // namespace

bool IsExistingFolder(const CString& folder) {
  if (folder.IsEmpty()) return false;
  std::error_code ec;
  return std::filesystem::is_directory(std::filesystem::path(folder.ToUtf8()), ec);
}

int GetQBKMode() { return GetProfileInt(kSettings, CString(u"QBKMode"), 1); }
void SetQBKMode(int mode) { WriteProfileInt(kSettings, CString(u"QBKMode"), mode); }
bool GetQBKSave() { return GetProfileInt(kSettings, CString(u"QBKSave"), 0) != 0; }
void SetQBKSave(bool asOpened) { WriteProfileInt(kSettings, CString(u"QBKSave"), asOpened ? 1 : 0); }

CString GetQBKFolder() {
  if (GetQBKMode() != 2) return CString();
  return GetProfileString(kSettings, CString(u"QBKFolder"), CString());
}

void SetQBKFolder(const CString& folder) {
  CString f = folder;
  if (!f.IsEmpty() && f[f.GetLength() - 1] != u'/') f += CString(u"/");
  WriteProfileString(kSettings, CString(u"QBKFolder"), f);
}

CString BackupPathFor(const CString& moviePath) {
  const int mode = GetQBKMode();
  if (mode != 1 && mode != 2) return CString();
  if (moviePath.IsEmpty()) return CString();
  const int slash = moviePath.ReverseFind(u'/');
  CString folder = moviePath.Left(slash + 1);
  const CString file = moviePath.Mid(slash + 1);
  if (file.IsEmpty()) return CString();
  const int dot = file.ReverseFind(u'.');
  const CString name = (dot > 0 ? file.Left(dot) : file) + CString(u".qbk");
  if (mode == 2) {
    CString chosen = GetQBKFolder();
    if (IsExistingFolder(chosen)) {
      if (chosen[chosen.GetLength() - 1] != u'/') chosen += CString(u"/");
      folder = chosen;
    }
  }
  return folder + name;
}

bool WriteBackupCopy(const CString& source, const CString& backup, CString* error) {
  // The backup's name is made up beside the movie: a link planted under it
  // (a project unpacked from an archive) must not aim the copy elsewhere.
  if (!WriteStaysInFolder(backup)) {
    if (error) *error = FormatString(UINT(20026), backup);  // "%1 is a link that leads out of its folder ..."
    return false;
  }
  try {
    CFile in;
    CFileException opening;
    if (!in.Open(source, CFile::modeRead | CFile::typeBinary, &opening)) {
      if (error) *error = opening.GetErrorMessage();
      return false;
    }
    // As private as the movie it copies.
    struct stat shown {};
    const bool known = ::stat(source.ToUtf8().c_str(), &shown) == 0;
    CAtomicFile out;
    if (known) out.SetNewFileMode(unsigned(shown.st_mode) & 0777u);
    CFileException creating;
    if (!out.Open(backup, CFile::modeReadWrite, &creating)) {
      if (error) *error = creating.GetErrorMessage();
      return false;
    }
    std::vector<BYTE> block(1 << 16);
    for (;;) {
      const UINT got = in.Read(block.data(), UINT(block.size()));
      if (got == 0) break;
      out.Write(block.data(), got);
    }
    out.Commit();
  } catch (const CException& e) {
    if (error) *error = e.GetErrorMessage();
    return false;
  }
  return true;
}
