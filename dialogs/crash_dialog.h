// The crash handler's side in the application: installing it with the saver
// of the open movies' recovery copies, and, at the next start, the dialog
// that shows the report the fault left and offers to open the copies.
#pragma once

#include <functional>
#include <vector>

#include "files/crash_handler.h"
#include "shell/framework/dialog.h"

class CDorvoDoc;

class CCrashDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5087;
  static constexpr int kIdLink = 1397, kIdLogPath = 1398, kIdReport = 1399, kIdTerminated = 1400,
                       kIdSaved = 1401, kIdMovies = 1402;

  CCrashDlg() : CXDialog(kTemplateId, nullptr) {}
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_strLogPath;
  CString m_strReport;
  // The recovered movies' titles; OK opens them.
  std::vector<CString> m_movies;
};

// Installs the crash handler for the running program, with a saver that
// writes a copy of every open movie with unsaved changes.
void InstallCrashHandler();
void RemoveCrashHandler();
// The saver itself: copies of the open changed movies in `folder`.
std::vector<RecoveredMovie> SaveRecoveryCopies(const CString& folder);
// At start-up: when the last run ended in a fault, shows the report and
// offers its recovery copies; each copy is opened through `open` and takes
// its movie's own path again, with unsaved changes. The pending crash is
// forgotten afterwards either way. The number of movies opened.
int OfferCrashRecovery(const std::function<CDorvoDoc*(const CString& path)>& open);
