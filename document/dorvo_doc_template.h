// DorvoDocTemplate: the one template of movie documents. It decides how a
// file reaches a document: movie, project and backup files load natively,
// any other file is imported into a movie; an open file is never opened
// twice, and a movie closed to hide comes back when its file is opened
// again. It also knows the visible documents (those not closed to hide),
// which closing uses to decide whether the last movie is reset in place.
#pragma once

#include <vector>

#include "platform/docview.h"

class CDorvoDoc;
class IMovieDocumentWindows;

class DorvoDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(DorvoDocTemplate)

 public:
  static constexpr UINT kResourceId = 1;
  static const char16_t kDocString[];

  explicit DorvoDocTemplate(Factories factories);
  ~DorvoDocTemplate() override;

  // One more untitled movie (the number new titles end in).
  virtual void CountUntitled() { ++m_nUntitledCount; }
  // Backups and projects are native; a match of an open movie that was
  // closed to hide shows it again and runs its after-open event.
  Confidence MatchDocType(const CString& path, CDocument*& match) override;

  // The movie documents of the template, hidden ones left out, in the
  // order they were added.
  std::vector<CDorvoDoc*> GetVisibleDocuments() const;

  // Opens a movie, project or backup file, imports any other file into a
  // movie, or (empty path) makes a new movie. An open file is activated,
  // not loaded again; a blank untitled movie in the frame is reused. A
  // failure is shown to the user (a load the user cancelled is not); null
  // then.
  CDocument* OpenDocumentFile(const CString& path, BOOL makeVisible = TRUE) override;
  // The same; a failure is not shown but described in `error`.
  CDorvoDoc* OpenMovie(const CString& path, bool makeVisible, CString* error);
  // Loads the document's own file into it again; null (the document as it
  // was) when the file cannot be read.
  virtual CDocument* ReopenDocument(CDocument* doc);
  // Prepares every movie's shut-down (CloseAllMovies), then closes them all.
  BOOL CloseAllDocuments(BOOL endSession) override;
  // Closes the open movies (hidden ones too) in the order they were opened,
  // those that may be closed first, each after its save prompt; the last
  // one is reset in place. False when the user cancelled a prompt (or a
  // save failed): that movie and the ones after it stay open.
  bool CloseAllMovies();

  // The window side (not owned); null: headless.
  void SetWindows(IMovieDocumentWindows* windows) { m_pWindows = windows; }
  IMovieDocumentWindows& GetWindows() const;

 private:
  IMovieDocumentWindows* m_pWindows = nullptr;
  bool m_bFrameInitialized = false;
  CDorvoDoc* m_pReopenTarget = nullptr;
  // The last OpenMovie failed because the user cancelled the load.
  bool m_bOpenCancelled = false;
};

// The application's open movies (every movie template's documents).
enum class MovieDocumentOrder { Listed, OpenTime, ActivationTime, Title };
std::vector<CDorvoDoc*> GetOpenMovieDocuments(MovieDocumentOrder order, bool includeHidden);
