/*
 * Carries a dialog's settings from the profile to the platform's file chooser and back. The
 * constructor takes the options, SetLocationId fills in the start folder and the remembered box
 * states, and DoModal hands them over in a FileChooserRequest, then stores the results under the
 * same keys. ChooseFilesAt and ChooseMovieFiles run that sequence in one call; the movie dialogs
 * share a start folder held in a static rather than in the profile. The profile is touched only
 * while an application object exists; without one the dialogs work from their defaults.
 */
#include "files/file_dialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "files/file_spec.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/services.h"

namespace {

const CString kSection(u"FileDialog");

// The working folder is read at the first call, not at program start, so a change of folder before
// that call shows here. The reference lets SetMovieDialogFolder assign to the static. When getcwd
// fails the folder starts out empty.
CString& MovieDialogFolder() {
  static CString folder = [] {
    char cwd[PATH_MAX];
    return ::getcwd(cwd, sizeof cwd) ? NormalizeFolderPath(CString::FromUtf8(cwd)) : CString();
  }();
  return folder;
}

// Builds the profile keys: "Location-41022" from one number, "Findex-1-41022" from two, the first
// being 1 for an open dialog and 0 for a save dialog. A change of this form would orphan the
// values already stored.
CString Key(const char16_t* prefix, int a) { return CString(prefix) + CString::FromInt(a); }
CString Key(const char16_t* prefix, int a, int b) {
  return CString(prefix) + CString::FromInt(a) + u'-' + CString::FromInt(b);
}

}  // namespace

// A save dialog takes a single file whatever `multiple` says. The default folder becomes the start
// folder here only when the folder is fixed; otherwise SetLocationId falls back on it.
CFileDialogEx::CFileDialogEx(bool open, const CString& defaultExtension, const CString& fileName, bool multiple,
                             const CString& filter, int options, const CString& defaultFolder)
    : m_bOpen(open),
      m_bMultiple(multiple && open),
      m_options(options),
      m_bShowPreview((options & kPreview) != 0),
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

// Goes between the setters and DoModal. With kRememberFilter the stored index replaces one given
// to SetFilterIndex before, and a missing entry gives 0. Location 0 turns all remembering off,
// here and in DoModal.
void CFileDialogEx::SetLocationId(int id) {
  m_locationId = id;
  if (id == 0) return;
  if (!(m_options & kFixedFolder) && m_initialFolder.IsEmpty()) {
    CString folder = LoadFileDialogLocation(id);
    // A remembered folder that went away: the caller's default.
    if (!folder.IsEmpty() && !FileExists(folder)) folder.Empty();
    if (folder.IsEmpty() && !m_defaultFolder.IsEmpty()) {
      // mkdir leaves a folder that already exists as it is, so no test comes first, and the path
      // is used whatever mkdir answers.
      folder = m_defaultFolder;
      // One level only, as a default folder names a folder of ours.
      mkdir(ToOsPath(folder).c_str(), 0777);
    }
    if (folder.IsEmpty()) folder = CFileSpec(CFileSpec::kDocuments).GetDriveAndPath();
    m_initialFolder = NormalizeFolderPath(folder);
  }
  if (!HasApplicationObject()) return;
  if (m_options & kRememberFilter) m_filterIndex = GetProfileInt(kSection, Key(u"Findex-", m_bOpen ? 1 : 0, id), 0);
  if (m_options & kUploadCheck) m_bUploadViaFtp = GetProfileInt(kSection, Key(u"ftp-", id), 0) != 0;
  // A missing entry counts as shown. Open and save dialogs have separate entries for the preview
  // and the filter, while the upload box and the folder have one for both.
  if (m_options & kPreview) m_bShowPreview = GetProfileInt(kSection, Key(u"Preview-", m_bOpen ? 1 : 0, id), 1) != 0;
}

void CFileDialogEx::SetInitialFolder(const CString& folder) {
  m_initialFolder = folder.IsEmpty() ? CString() : NormalizeFolderPath(folder);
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
  // The preview and the upload box exclude each other; the preview wins.
  request.previewPane = (m_options & kPreview) != 0;
  request.uploadBox = !request.previewPane && (m_options & kUploadCheck) != 0;
  request.forceExtension = (m_options & kForceExtension) != 0;
  request.locationId = m_locationId;
  FileChooserRequest::State state;
  state.showPreview = m_bShowPreview;
  state.uploadViaFtp = m_bUploadViaFtp;
  state.filterIndex = m_filterIndex;
  // The chooser reports through this pointer to a local, which is valid only until DoModal
  // returns. The values are copied back below even when nothing was chosen.
  request.state = &state;
  // Emptied first, so that a cancelled second run does not hand out the paths of the first.
  m_chosen.clear();
  for (const CString& path : Services().ChooseFiles(request))
    if (!path.IsEmpty()) m_chosen.push_back(path);
  m_bShowPreview = state.showPreview;
  m_bUploadViaFtp = state.uploadViaFtp;
  m_filterIndex = state.filterIndex;
  // With a forced extension a typed name ends in it whatever was typed.
  if (m_options & kForceExtension)
    for (CString& path : m_chosen) path = ForceDefaultExtension(path, m_defaultExtension);
  if (m_locationId != 0 && HasApplicationObject()) {
    // These three are kept after Cancel too; the folder only after a choice.
    if (m_options & kRememberFilter)
      WriteProfileInt(kSection, Key(u"Findex-", m_bOpen ? 1 : 0, m_locationId), m_filterIndex);
    if (m_options & kUploadCheck) WriteProfileInt(kSection, Key(u"ftp-", m_locationId), m_bUploadViaFtp ? 1 : 0);
    if (m_options & kPreview)
      WriteProfileInt(kSection, Key(u"Preview-", m_bOpen ? 1 : 0, m_locationId), m_bShowPreview ? 1 : 0);
    // With several files the first one decides the remembered folder.
    if (!m_chosen.empty() && !(m_options & kFixedFolder))
      WriteProfileString(kSection, Key(u"Location-", m_locationId), CFileSpec(m_chosen.front()).GetDriveAndPath());
  }
  return m_chosen.empty() ? IDCANCEL : IDOK;
}

CString CFileDialogEx::GetMovieDialogFolder() { return MovieDialogFolder(); }

void CFileDialogEx::SetMovieDialogFolder(const CString& folder) {
  if (!folder.IsEmpty()) MovieDialogFolder() = NormalizeFolderPath(folder);
}

// The order of the setters matters: SetLocationId reads the remembered folder only while the start
// folder is empty, so the winning folder is set before it. With `folderWins` and an empty request
// folder the remembered one is used after all.
std::vector<CString> ChooseFilesAt(const FileChooserRequest& request, int locationId, int options, bool folderWins) {
  const bool open = !request.save;
  CFileDialogEx dlg(open, request.defaultExtension, request.fileName, open && request.multiple, request.filter, options,
                    request.folder);
  if (folderWins) dlg.SetInitialFolder(request.folder);
  dlg.SetFilterIndex(request.filterIndex);
  dlg.SetLocationId(locationId);
  dlg.SetTitle(request.title);
  if (dlg.DoModal() != IDOK) return {};
  return dlg.GetPathNames();
}

// The location still serves the preview box of a multiple open dialog, stored as
// "Preview-1-41022". The shared folder moves on only after a choice; Cancel leaves it where it
// was.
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

// An empty name or extension gives the name back unchanged. The dot is put back before comparing
// because the file's extension is compared with its dot: "qmv" and ".qmv" both become ".qmv".
CString ForceDefaultExtension(const CString& name, const CString& extension) {
  CString ext = extension;
  if (!ext.IsEmpty() && ext[0] == u'.') ext = ext.Mid(1);
  if (ext.IsEmpty() || name.IsEmpty()) return name;
  const CString dotted = CString(u".") + ext;
  if (CFileSpec(name).GetExtension().CompareNoCase(dotted) == 0) return name;
  return name + dotted;
}

// Decides by the name alone, ignoring case; the file is not opened, so it need not exist.
bool IsVideoPreviewPath(const CString& path) {
  static const char16_t* const kVideo[] = {u".mov", u".wmv", u".wm",   u".avi", u".mpg",
                                           u".mpeg", u".asf", u".moov", u".qt"};
  const CString ext = CFileSpec(path).GetExtension();
  for (const char16_t* v : kVideo)
    if (ext.CompareNoCase(CString(v)) == 0) return true;
  return false;
}

int LoadFileDialogViewMode(bool open, int locationId) {
  if (locationId == 0 || !HasApplicationObject()) return kViewList;
  return GetProfileInt(kSection, Key(u"ViewMode-", open ? 1 : 0, locationId), kViewList);
}

void SaveFileDialogViewMode(bool open, int locationId, int mode) {
  if (locationId == 0 || !HasApplicationObject()) return;
  WriteProfileInt(kSection, Key(u"ViewMode-", open ? 1 : 0, locationId), mode);
}

// `place` is written only on success, so a caller's own default survives a false answer.
bool LoadFileDialogPlace(CRect& place) {
  std::vector<BYTE> bytes;
  if (!HasApplicationObject() || !GetProfileBinary(kSection, CString(u"Pos"), bytes) || bytes.size() != 16)
    return false;
  LONG v[4];
  // Lowest byte first. The bytes are widened to unsigned before shifting, and the sum passes
  // through int32_t so that negative coordinates of a monitor left of the main one keep their
  // sign: F6 FF FF FF is 0xFFFFFFF6, which is -10.
  for (int i = 0; i < 4; ++i)
    v[i] = LONG(int32_t(uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
                        uint32_t(bytes[4 * i + 3]) << 24));
  place = CRect(v[0], v[1], v[2], v[3]);
  return true;
}

// Must mirror LoadFileDialogPlace: the same edge order and lowest byte first, so -10 is stored as
// F6 FF FF FF. Four edges of four bytes make the 16 the reader insists on.
void SaveFileDialogPlace(const CRect& place) {
  if (!HasApplicationObject()) return;
  std::vector<BYTE> bytes;
  for (LONG v : {place.left, place.top, place.right, place.bottom})
    for (int i = 0; i < 4; ++i) bytes.push_back(BYTE(uint32_t(int32_t(v)) >> (8 * i)));
  WriteProfileBinary(kSection, CString(u"Pos"), bytes);
}

// For a monitor from 0,0 to 1920,1080 and a caption of 24, a place is off when its right is below
// 10, its left above 1910, its top at -24 or less or at 1076 or more. The bottom edge plays no
// part.
bool FileDialogPlaceIsOffMonitor(const CRect& place, const CRect& monitor, int captionHeight) {
  return place.right < monitor.left + 10 || place.left > monitor.right - 10 || place.top <= monitor.top - captionHeight ||
         place.top >= monitor.bottom - 4;
}
