// CFileDialogEx: the open and save dialog of the application. It asks the
// platform's file chooser (the program's own dialog when a preview pane or
// the upload box is wanted) and remembers, per location identifier (section
// "FileDialog" of the profile), the folder of the last choice and, when
// asked to, the filter index, whether the preview was shown and the state
// of the "Queue for FTP upload" box. The program's own dialog also keeps its
// list view per location and its place on the screen.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

struct FileChooserRequest;

class CFileDialogEx {
 public:
  // Options (bits may be combined).
  static constexpr int kPreview = 1;
  static constexpr int kUploadCheck = 2;
  static constexpr int kRememberFilter = 4;
  static constexpr int kFixedFolder = 8;
  static constexpr int kForceExtension = 16;

  // Location identifiers of the application's dialogs.
  static constexpr int kOtherFiles = 41001, kVideo = 41002, kAudio = 41003, kImages = 41004, kAnimations = 41005,
                       kVectorFiles = 41006, kTextFiles = 41007, kMovies = 41022, kLayouts = 41026;
  static constexpr int kFilterPresets = 33414, kParameterLists = 41000, kExternalVideo = 41018;
  static constexpr int kFtpUploadFiles = 41016, kFtpLists = 41017, kPasswordLists = 41020, kHandleLists = 41023,
                       kKeywordLists = 41024;

  // `filter`: "description|patterns|...||"; `defaultExtension` with or
  // without its '.'; `multiple` lets an open dialog take several files.
  CFileDialogEx(bool open, const CString& defaultExtension, const CString& fileName, bool multiple,
                const CString& filter, int options = 0, const CString& defaultFolder = CString());
  virtual ~CFileDialogEx() = default;

  // Reads the remembered folder (unless the folder is fixed or was set)
  // and, with kRememberFilter, the filter index.
  void SetLocationId(int id);
  void SetTitle(const CString& title) { m_title = title; }
  void SetFilterIndex(int index) { m_filterIndex = index; }
  const CString& GetInitialFolder() const { return m_initialFolder; }
  // A non-empty folder to start in (before SetLocationId, it wins over the
  // remembered one).
  void SetInitialFolder(const CString& folder);
  int GetFilterIndex() const { return m_filterIndex; }
  // The preview pane's box (kPreview) and the upload box (kUploadCheck).
  void SetShowPreview(bool show) { m_bShowPreview = show; }
  bool GetShowPreview() const { return m_bShowPreview; }
  bool GetUploadViaFTP() const { return m_bUploadViaFtp; }

  // IDOK (1) with a choice, IDCANCEL (2) without; remembers the chosen
  // file's folder under the location.
  virtual int DoModal();
  CString GetPathName() const { return m_chosen.empty() ? CString() : m_chosen.front(); }
  const std::vector<CString>& GetPathNames() const { return m_chosen; }

  static CString LoadFileDialogLocation(int id);
  // The folder the movie dialogs start in: the folder where the last one
  // ended with a choice, at first the program's working folder. The movie
  // dialogs keep it for the session, not in the profile.
  static CString GetMovieDialogFolder();
  static void SetMovieDialogFolder(const CString& folder);

 private:
  bool m_bOpen;
  bool m_bMultiple;
  int m_options;
  int m_locationId = 0;
  int m_filterIndex = 0;
  bool m_bShowPreview;
  bool m_bUploadViaFtp = false;
  CString m_defaultExtension;
  CString m_fileName;
  CString m_filter;
  CString m_title;
  CString m_defaultFolder;
  CString m_initialFolder;
  std::vector<CString> m_chosen;
};

// The dialog for a request, remembered under a location: the request gives
// title, filter, filter index, file name, extension and several files or
// one; its folder is where a location without a remembered folder starts,
// or (`folderWins`) where the dialog starts whatever was remembered. The
// chosen paths, none after Cancel.
std::vector<CString> ChooseFilesAt(const FileChooserRequest& request, int locationId, int options = 0,
                                   bool folderWins = false);

// The open and save dialogs of movie documents and projects (location
// kMovies): an open dialog (`multiple`: several files) or a save dialog that
// forces the request's extension, both starting in the movie dialog folder.
// The request gives title, filter, filter index, file name and extension;
// the chosen paths, none after Cancel.
std::vector<CString> ChooseMovieFiles(const FileChooserRequest& request, bool multiple);

// ---- the program's own dialog, its rules without a window ----
// The name with the forced default extension (given with or without its
// '.'): a name whose extension is not that one, in any case, gets it
// appended ("a.txt" becomes "a.txt.qmv"; "a.QMV" stays).
CString ForceDefaultExtension(const CString& name, const CString& extension);
// Files the preview plays as video rather than showing as a picture.
bool IsVideoPreviewPath(const CString& path);
// The file list's views as the profile stores them.
enum FileDialogView { kViewIcons = 0, kViewDetails = 1, kViewThumbnails = 2, kViewList = 3, kViewTiles = 4 };
// "ViewMode-<open>-<location>" (list when absent); nothing without a
// location.
int LoadFileDialogViewMode(bool open, int locationId);
void SaveFileDialogViewMode(bool open, int locationId, int mode);
// "Pos": the dialog's screen rectangle (left, top, right, bottom as four
// 32-bit integers), one value for every such dialog. False when there is
// none or it is not 16 bytes long.
bool LoadFileDialogPlace(CRect& place);
void SaveFileDialogPlace(const CRect& place);
// Whether a restored place lies too far off its monitor to be reached: its
// right edge left of the monitor's left + 10, its left edge right of the
// monitor's right - 10, or its top at or above the monitor's top less a
// caption or at or below the monitor's bottom - 4. Such a dialog is centred.
bool FileDialogPlaceIsOffMonitor(const CRect& place, const CRect& monitor, int captionHeight);
