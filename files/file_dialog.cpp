#include "files/file_dialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "files/file_spec.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/services.h"

namespace {

const CString kSection(u"FileDialog");

CString& MovieDialogFolder() {
  static CString folder = [] {
    char cwd[PATH_MAX];
    return ::getcwd(cwd, sizeof cwd) ? NormalizeFolderPath(CString::FromUtf8(cwd)) : CString();
  }();
  return folder;
}

CString Key(const char16_t* prefix, int a) { return CString(prefix) + CString::FromInt(a); }
CString Key(const char16_t* prefix, int a, int b) {
  return CString(prefix) + CString::FromInt(a) + u'-' + CString::FromInt(b);
}

}  // namespace

CFileDialogEx::CFileDialogEx(bool open, const CString& defaultExtension, const CString& fileName, bool multiple,
                             const CString& filter, int options, const CString& defaultFolder)
    : m_bOpen(open),
      m_bMultiple(multiple && open),
      m_options(options),
      m_defaultExtension(defaultExtension),
      m_fileName(fileName),
      m_filter(filter),
      m_defaultFolder(defaultFolder) {
  if (!m_defaultExtension.IsEmpty() && m_defaultExtension[0] == u'.') m_defaultExtension = m_defaultExtension.Mid(1);
  if (m_options & kFixedFolder) m_initialFolder = NormalizeFolderPath(defaultFolder);
}

CString CFileDialogEx::LoadFileDialogLocation(int id) {
  return HasApplicationObject() ? GetProfileString(kSection, Key(u"Location-", id), CString()) : CString();
}

void CFileDialogEx::SetLocationId(int id) {
  m_locationId = id;
  if (id == 0) return;
  if (!(m_options & kFixedFolder) && m_initialFolder.IsEmpty()) {
    CString folder = LoadFileDialogLocation(id);
    // A remembered folder that went away: the caller's default.
    if (!folder.IsEmpty() && !FileExists(folder)) folder.Empty();
    if (folder.IsEmpty() && !m_defaultFolder.IsEmpty()) {
      folder = m_defaultFolder;
      // One level only, as a default folder names a folder of ours.
      mkdir(ToOsPath(folder).c_str(), 0777);
    }
    if (folder.IsEmpty()) folder = CFileSpec(CFileSpec::kDocuments).GetDriveAndPath();
    m_initialFolder = NormalizeFolderPath(folder);
  }
  if ((m_options & kRememberFilter) && HasApplicationObject())
    m_filterIndex = GetProfileInt(kSection, Key(u"Findex-", m_bOpen ? 1 : 0, id), 0);
}

int CFileDialogEx::DoModal() {
  FileChooserRequest request;
  request.save = !m_bOpen;
  request.multiple = m_bMultiple;
  request.title = m_title;
  request.filter = m_filter;
  request.filterIndex = m_filterIndex;
  request.folder = m_initialFolder;
  request.fileName = m_fileName;
  request.defaultExtension = m_defaultExtension;
  m_chosen.clear();
  for (const CString& path : Services().ChooseFiles(request))
    if (!path.IsEmpty()) m_chosen.push_back(path);
  // With a forced extension a typed name ends in it whatever was typed.
  if ((m_options & kForceExtension) && !m_defaultExtension.IsEmpty())
    for (CString& path : m_chosen) {
      CFileSpec chosen(path);
      if (chosen.GetExtension().CompareNoCase(CString(u".") + m_defaultExtension) != 0) path += u"." + m_defaultExtension;
    }
  if (m_locationId != 0 && HasApplicationObject()) {
    if (m_options & kRememberFilter)
      WriteProfileInt(kSection, Key(u"Findex-", m_bOpen ? 1 : 0, m_locationId), m_filterIndex);
    if (!m_chosen.empty() && !(m_options & kFixedFolder))
      WriteProfileString(kSection, Key(u"Location-", m_locationId), CFileSpec(m_chosen.front()).GetDriveAndPath());
  }
  return m_chosen.empty() ? IDCANCEL : IDOK;
}

CString CFileDialogEx::GetMovieDialogFolder() { return MovieDialogFolder(); }

void CFileDialogEx::SetMovieDialogFolder(const CString& folder) {
  if (!folder.IsEmpty()) MovieDialogFolder() = NormalizeFolderPath(folder);
}

std::vector<CString> ChooseMovieFiles(const FileChooserRequest& request, bool multiple) {
  const bool open = !request.save;
  // Fixed folder: the location's folder is neither read nor written; the
  // dialog starts where the last movie dialog ended. A save dialog forces
  // the movie's extension; several files come from the classic dialog.
  int options = CFileDialogEx::kFixedFolder;
  if (!open) options |= CFileDialogEx::kForceExtension;
  if (open && multiple) options |= CFileDialogEx::kPreview;
  CFileDialogEx dlg(open, request.defaultExtension, request.fileName, open && multiple, request.filter, options,
                    CFileDialogEx::GetMovieDialogFolder());
  dlg.SetLocationId(CFileDialogEx::kMovies);
  dlg.SetTitle(request.title);
  dlg.SetFilterIndex(request.filterIndex);
  if (dlg.DoModal() != IDOK) return {};
  CFileDialogEx::SetMovieDialogFolder(CFileSpec(dlg.GetPathName()).GetDriveAndPath());
  return dlg.GetPathNames();
}
