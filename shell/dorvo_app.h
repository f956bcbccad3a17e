// CDorvoApp: the Kovrin application. It makes the main frame, opens the
// command line's movie (or a new one) through the movie template, keeps the
// recent movie and project lists, handles the application's commands (the
// last stop of command routing) and at the end closes the movies that are
// still open.
#pragma once

#include <memory>

#include "document/command_line.h"
#include "shell/framework/app.h"

class CMovieDocuments;
class CXDocManager;
class CXRecentFileList;
class CDorvoFrame;
class CDorvoDoc;

// The address a web link command of the Help menu opens; empty for any
// other command.
CString WebLinkAddress(UINT command);

class CDorvoApp : public CXWinApp {
  DECLARE_COMMAND_MAP()

 public:
  explicit CDorvoApp(CDorvoCommandLineInfo info);
  ~CDorvoApp() override;

  bool OnInit() override;
  int OnExit() override;
  CXMainFrame* CreateMainFrame() override;

  // Opens the command line's file, or a new movie for the command "new";
  // false when start-up cannot go on.
  bool ProcessShellCommand(const CDorvoCommandLineInfo& info);
  CMovieDocuments* GetMovieDocuments() const { return m_pMovies.get(); }
  // The open movie (hidden ones included) of the file, the path made full
  // as an open makes it; null when none is.
  CDorvoDoc* FindOpenDocumentByPath(const CString& path) const;
  CXRecentFileList* GetRecentMovies() const { return m_pRecentMovies.get(); }
  CXRecentFileList* GetRecentProjects() const { return m_pRecentProjects.get(); }
  // A file handed over by a later start of the program: the frame comes to
  // the front and the file opens.
  void OpenHandedOverFile(const CString& path);
  static CDorvoApp* Get();
  // The program is asked to end from outside (a termination signal): an
  // open modal window ends as Cancel, the changed movies are kept for the
  // next start, and the program closes without a question.
  void EndFromOutside();
  // The window program: a file for a copy that already runs is handed to
  // it (0 then, nothing shown); else this copy listens for later ones and
  // runs the application. The process's exit code.
  static int Run(CDorvoCommandLineInfo info, int argc, char** argv);

  // Reads both recent lists and registers the suppressible messages.
  void LoadRecentFileLists();
  // The templates dialog (New Movie or Project) at start-up: posted to the
  // main window unless the command line named a document or the user
  // turned it off (in the dialog or the Templates preferences). True when
  // it was posted.
  bool OfferTemplatesAtStartup();

 protected:
  void OnFileNew();
  void OnFileOpen();
  void OnOpenProject();
  void OnCloseAll();
  void OnUpdateCloseAll(CCmdUI* ui);
  void OnSaveAll();
  void OnUpdateSaveAll(CCmdUI* ui);
  void OnCloseOthers();
  void OnUpdateCloseOthers(CCmdUI* ui);
  void OnRevert();
  void OnUpdateRevert(CCmdUI* ui);
  void OnOpenRecent(UINT id);
  void OnOpenRecentProject(UINT id);
  void OnUpdateAlwaysEnabled(CCmdUI* ui);
  void OnUpdateCloseMovie(CCmdUI* ui);
  void OnPreferences();
  void OnAbout();
  void OnCheckForUpdate();
  // Asks twice, then closes the movies (each may be saved) and ends the
  // program; the next start begins from the default settings.
  void OnResetSettings();
  void OnUpdateResetSettings(CCmdUI* ui);
  // The web pages of the Help menu, opened by the desktop's browser.
  void OnWebSite();
  void OnSupportForum();
  void OnMemberSite();
  void OnAboutSwf();
  void OnTutorials();
  void OnUpdateTutorials(CCmdUI* ui);
  // A movie template chosen in the templates folder becomes a new, untitled
  // movie.
  void OnNewFromTemplate();
  // Update Project and Replace Content: movies made from templates take
  // their template's newer content, keeping their wizard values.
  void OnUpdateProject();
  void OnReplaceContent();
  // The warnings after the window shows (the log-changes option) and the
  // automatic update check when it is due.
  void ShowStartupWarnings();
  // Tip of the Day: the next tip of the program's tips file.
  void OnTipOfTheDay();
  // The tip at start-up, unless the user turned it off in the dialog or
  // the command line asks for no splash.
  void ShowTipAtStartup();

 private:
  // Asks the main frame to bring up the wizard panel when the movies left
  // open want it (after Close Other Movies and Revert).
  void PostAutoShowProjectWizard();
  // The language library in use; empty: the program's own texts.
  CString m_strResourceLibrary;
  CDorvoCommandLineInfo m_info;
  std::unique_ptr<CXRecentFileList> m_pRecentMovies;
  std::unique_ptr<CXRecentFileList> m_pRecentProjects;
  std::unique_ptr<CMovieDocuments> m_pMovies;
  std::unique_ptr<CXDocManager> m_pDocManager;
  // A reset of the settings was asked for: the program is ending.
  bool m_bResetPending = false;
  // A termination signal's end waits for the modal windows' loops to return.
  int m_nEndTries = 0;
  std::unique_ptr<class wxTimer> m_pEndRetry;
};
