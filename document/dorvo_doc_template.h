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

  // One more untitled movie (the number new titles end in).
  virtual void CountUntitled() { ++m_nUntitledCount; }
  // Backups and projects are native; a match of an open movie that was
  // closed to hide shows it again and runs its after-open event.
  Confidence MatchDocType(const CString& path, CDocument*& match) override;

  // The movie documents of the template, hidden ones left out, in the
  // order they were added.
  std::vector<CDorvoDoc*> GetVisibleDocuments() const;

  // The window side (not owned); null: headless.
  void SetWindows(IMovieDocumentWindows* windows) { m_pWindows = windows; }
  IMovieDocumentWindows& GetWindows() const;

 private:
  IMovieDocumentWindows* m_pWindows = nullptr;
};
