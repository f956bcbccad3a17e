// CFileDialogEx: the open and save dialog of the application. It asks the
// platform's file chooser and remembers, per location identifier (section
// "FileDialog" of the profile), the folder of the last choice and, when
// asked to, the filter index the dialog started with.
#pragma once

#include <vector>

#include "platform/cstring.h"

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
  int GetFilterIndex() const { return m_filterIndex; }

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
  CString m_defaultExtension;
  CString m_fileName;
  CString m_filter;
  CString m_title;
  CString m_defaultFolder;
  CString m_initialFolder;
  std::vector<CString> m_chosen;
};

// The open and save dialogs of movie documents and projects (location
// kMovies): an open dialog (`multiple`: several files) or a save dialog that
// forces the request's extension, both starting in the movie dialog folder.
// The request gives title, filter, filter index, file name and extension;
// the chosen paths, none after Cancel.
std::vector<CString> ChooseMovieFiles(const FileChooserRequest& request, bool multiple);
