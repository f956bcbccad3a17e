// CDorvoApp: the Kovrin application. It makes the main frame, opens the
// command line's movie (or a new one) through the movie template, and at
// the end closes the movies that are still open.
#pragma once

#include <memory>

#include "document/command_line.h"
#include "shell/framework/app.h"

class CMovieDocuments;

class CDorvoApp : public CXWinApp {
 public:
  explicit CDorvoApp(CDorvoCommandLineInfo info);
  ~CDorvoApp() override;

  bool OnInit() override;
  int OnExit() override;

  // Opens the command line's file, or a new movie for the command "new";
  // false when start-up cannot go on.
  bool ProcessShellCommand(const CDorvoCommandLineInfo& info);
  CMovieDocuments* GetMovieDocuments() const { return m_pMovies.get(); }

 private:
  CDorvoCommandLineInfo m_info;
  std::unique_ptr<CMovieDocuments> m_pMovies;
};
