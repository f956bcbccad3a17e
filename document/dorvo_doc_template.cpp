/*
 * Decides which document receives a movie that is opened, made new or reopened, and closes the
 * open movies in order. OpenMovie is the centre: it settles the path, returns a movie already
 * open, otherwise picks a document to fill (the reopen target, a lone blank one or a new one),
 * reads into it, then shows and activates it. OpenDocumentFile wraps it and reports failures;
 * ReopenDocument steers it through m_pReopenTarget and passes an empty path. Templates register
 * themselves in a shared list, from which GetOpenMovieDocuments answers for the whole application.
 * A document whose after-open event is still pending counts as hidden there.
 */
#include "document/dorvo_doc_template.h"

#include <algorithm>

#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "platform/document_activity.h"
#include "platform/resources.h"
#include "platform/services.h"

IMPLEMENT_DYNAMIC(DorvoDocTemplate, CDocTemplate)

const char16_t DorvoDocTemplate::kDocString[] =
    u"Tessal\nMovie\nDorvo Movie\nDorvo Movies (*.qmv)\n.qmv\nDorvo.Movie\nDorvo Movie\n";

namespace {

constexpr UINT kUnableToReadText = 7814;
constexpr UINT kStartupScreenText = 7761;

// Every live movie template: the application's open movies are theirs.
std::vector<DorvoDocTemplate*> g_movieTemplates;

std::vector<CDocument*> OpenDocumentsForObservers() {
  std::vector<CDocument*> out;
  for (CDorvoDoc* d : GetOpenMovieDocuments(MovieDocumentOrder::ActivationTime, false)) out.push_back(d);
  return out;
}

bool HasExtension(const CString& path, const char16_t* ext) {
  return ExtensionOfPath(path).CompareNoCase(CString(ext)) == 0;
}

// Only compares pointers and never looks into `doc`, so it may be asked about a document that has
// already been deleted.
bool IsStillOpen(const CDorvoDoc* doc) {
  for (CDorvoDoc* d : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true))
    if (d == doc) return true;
  return false;
}

// Asks through GetUndoRoot because GetDocObj would make a root on first use; the question must not
// change the document.
bool HasScene(CDorvoDoc* doc) {
  CDocObj* root = doc->GetUndoRoot();
  return root && root->HasChildren();
}

// Loads the file into a document of its own, and only once that worked
// hands its movie to `target`: a file that cannot be read leaves the open
// movie as it was.
bool LoadAndAdopt(CDorvoDoc* target, const CString& path, bool foreign, CString* error) {
  CDorvoDoc scratch;
  const bool ok = foreign ? scratch.OpenForeignFile(path, error) : scratch.OnOpenDocument(path, error);
  // Copied before the failure return: `scratch` is gone afterwards, and OpenMovie reads the flag
  // from the target to tell a cancel from an error.
  target->NoteLoadCancelled(scratch.WasLoadCancelled());
  if (!ok) return false;
  target->DeleteContents();
  target->AttachDocObj(scratch.DetachDocObj());
  // FALSE keeps the file off the recent list here; OpenMovie adds it itself, under its own
  // conditions.
  target->SetPathName(path, FALSE);
  // The raw setter goes straight to the base flag, past the override that tells the document
  // observers.
  target->SetModifiedFlagRaw(false);
  target->TouchOpenTime();
  if (!foreign) target->NoteFileOpened(path);
  return true;
}

}  // namespace

DorvoDocTemplate::DorvoDocTemplate(Factories factories)
    : CDocTemplate(kResourceId, CString(kDocString), std::move(factories)) {
  g_movieTemplates.push_back(this);
  SetOpenDocumentsSource(&OpenDocumentsForObservers);
}

DorvoDocTemplate::~DorvoDocTemplate() {
  g_movieTemplates.erase(std::remove(g_movieTemplates.begin(), g_movieTemplates.end(), this),
                         g_movieTemplates.end());
  // The source is shared by all movie templates, so it is withdrawn only when the last one goes.
  if (g_movieTemplates.empty()) SetOpenDocumentsSource(nullptr);
}

IMovieDocumentWindows& DorvoDocTemplate::GetWindows() const {
  static IMovieDocumentWindows* headless = new IMovieDocumentWindows;  // never destroyed: documents may close at exit
  return m_pWindows ? *m_pWindows : *headless;
}

CDocTemplate::Confidence DorvoDocTemplate::MatchDocType(const CString& path, CDocument*& match) {
  Confidence answer = CDocTemplate::MatchDocType(path, match);
  if (answer == yesAttemptForeign) {
    // Backups and .qpj files are archives of a root like .qmv, so they must be loaded as movies;
    // left as foreign they would go to the import.
    if (HasExtension(path, u".qbk") || HasExtension(path, u".qpj")) answer = yesAttemptNative;
  } else if (answer == yesAlreadyOpen) {
    if (auto* doc = dynamic_cast<CDorvoDoc*>(match); doc && doc->IsAfterOpenPending()) {
      // Cleared before the event runs, so the document already counts as visible during it and a
      // second match does not run the event again.
      doc->SetAfterOpenPending(false);
      if (CDocObj* root = doc->GetDocObj()) root->RunHookEvent(HOOK_AFTER_OPEN);
    }
  }
  return answer;
}

std::vector<CDorvoDoc*> DorvoDocTemplate::GetVisibleDocuments() const {
  std::vector<CDorvoDoc*> out;
  for (CDocument* d : m_docs)
    if (auto* doc = dynamic_cast<CDorvoDoc*>(d); doc && !doc->IsAfterOpenPending()) out.push_back(doc);
  return out;
}

std::vector<CDorvoDoc*> GetOpenMovieDocuments(MovieDocumentOrder order, bool includeHidden) {
  std::vector<CDorvoDoc*> out;
  for (DorvoDocTemplate* t : g_movieTemplates)
    for (CDocument* d : t->GetDocuments())
      if (auto* doc = dynamic_cast<CDorvoDoc*>(d); doc && (includeHidden || !doc->IsAfterOpenPending()))
        out.push_back(doc);
  switch (order) {
    case MovieDocumentOrder::Listed:
      break;
    case MovieDocumentOrder::OpenTime:
      std::stable_sort(out.begin(), out.end(),
                       [](CDorvoDoc* a, CDorvoDoc* b) { return a->GetOpenTime() < b->GetOpenTime(); });
      break;
    case MovieDocumentOrder::ActivationTime:
      // Descending, unlike the open time: activation times 5, 9, 7 come out as 9, 7, 5. The stable
      // sort leaves documents with equal times in listed order.
      std::stable_sort(out.begin(), out.end(), [](CDorvoDoc* a, CDorvoDoc* b) {
        return a->GetActivationTime() > b->GetActivationTime();
      });
      break;
    case MovieDocumentOrder::Title:
      std::stable_sort(out.begin(), out.end(),
                       [](CDorvoDoc* a, CDorvoDoc* b) { return a->GetTitle().CompareNoCase(b->GetTitle()) < 0; });
      break;
  }
  return out;
}

// ---- opening -------------------------------------------------------------------------------

CDocument* DorvoDocTemplate::OpenDocumentFile(const CString& path, BOOL makeVisible) {
  CString error;
  CDorvoDoc* doc = OpenMovie(path, makeVisible != FALSE, &error);
  // An open the user cancelled on its progress ends quietly.
  if (!doc && !m_bOpenCancelled) {
    // A reopen passes an empty path, so the name for the message has to come from the target.
    const CString shown = m_pReopenTarget ? m_pReopenTarget->GetPathName() : NormalizeOpenPath(path);
    AfxMessageBox(CannotOpenMessage(shown, error), MB_OK | MB_ICONERROR);
  }
  return doc;
}

CDorvoDoc* DorvoDocTemplate::OpenMovie(const CString& path, bool makeVisible, CString* error) {
  // Reset for each open; a cancel left over from an earlier one would silence the error message of
  // this one.
  m_bOpenCancelled = false;
  IMovieDocumentWindows& windows = GetWindows();
  CFrameBase* frame = windows.GetMainFrame();
  // Taken before a document is created, so it holds only the movies that were open beforehand.
  // Both the reuse test and the choice of title below rely on that.
  const std::vector<CDorvoDoc*> listed = GetOpenMovieDocuments(MovieDocumentOrder::Listed, false);

  CString full;
  CDorvoDoc* result = nullptr;
  const bool reopening = m_pReopenTarget != nullptr;
  if (reopening) {
    full = m_pReopenTarget->GetPathName().Left(260);
    result = m_pReopenTarget;
  } else if (!path.IsEmpty()) {
    full = NormalizeOpenPath(path);
  }
  bool foreign = false;
  if (!full.IsEmpty()) {
    if (reopening) {
      // A reopen judges by extension alone: MatchDocType could find the target itself already
      // open, and the file would not be read again.
      foreign = !(HasExtension(full, u".qmv") || HasExtension(full, u".qbk") || HasExtension(full, u".qpj"));
    } else {
      CDocument* match = nullptr;
      const Confidence answer = MatchDocType(full, match);
      // An open file is never loaded twice, hidden or shown: it is only
      // made active again.
      if (answer == yesAlreadyOpen) {
        if (auto* open = dynamic_cast<CDorvoDoc*>(match)) {
          windows.ActivateDocument(open);
          open->TouchActivationTime();
          return open;
        }
      }
      foreign = answer == yesAttemptForeign;
    }
  }

  // One movie at a time in the frame: a blank untitled one is reused.
  bool reused = false;
  if (frame && !result && listed.size() == 1) {
    CDorvoDoc* only = listed.front();
    const bool scene = HasScene(only);
    // A movie without a scene can always be reused, one with a scene only while blank, untitled
    // and unmodified. The next test is narrower for a new movie: a blank movie of one scene gives
    // way to a file, but File New beside it gets a document of its own.
    const bool reusable = !scene || (only->GetPathName().IsEmpty() && only->IsBlank() && !only->IsModified());
    if (reusable && (!full.IsEmpty() || (!windows.IsFrameClosing() && !scene))) {
      result = only;
      reused = true;
    }
  }

  CDorvoDoc* created = nullptr;
  if (!result) {
    created = dynamic_cast<CDorvoDoc*>(CreateNewDocument());
    if (!created) {
      if (error) *error = LoadString(kUnableToReadText);
      return nullptr;
    }
    result = created;
  }
  const bool wasOpening = result->IsOpening();
  result->SetOpening(true);
  bool listAnnounced = false;
  // The cancel flag is read before the delete because `result` may be the created document. For a
  // reused or reopened document `created` is null, so the delete does nothing and the document
  // stays.
  auto fail = [&]() -> CDorvoDoc* {
    m_bOpenCancelled = result->WasLoadCancelled();
    result->SetOpening(wasOpening);
    delete created;
    // Observers heard of the document made for the file: they must not
    // keep it now that it is gone.
    if (created && listAnnounced) DocumentActivityObserver::BroadcastDocumentListChanged();
    return nullptr;
  };
  if (!frame && m_factories.frame) {
    frame = CreateNewFrame(result);
    if (!frame) return fail();
  }

  bool ok = false;
  {
    // The block ends before a failed read is handled, so this scope, which was given the document,
    // is finished before `fail` can delete it.
    CWindowUpdateScope scope(windows, result);
    if (!full.IsEmpty()) {
      CWaitCursor wait;
      // A document that may hold a movie is read by way of a scratch document; a newly created one
      // has nothing to lose and reads the file directly.
      if (reopening || (reused && !foreign)) ok = LoadAndAdopt(result, full, foreign, error);
      else if (foreign) ok = result->OpenForeignFile(full, error);
      else ok = result->OnOpenDocument(full, error);
      if (ok && !RecentListSuppressScope::IsOn() && (foreign || !HasExtension(full, u".qbk")))
        windows.AddToRecentFileList(full);
    } else {
      CWaitCursor wait;
      ok = result->OnNewDocument() != FALSE;
      if (ok && !windows.IsFrameClosing()) {
        // Only a scene-less movie with no other movie listed becomes the start screen. It gets a
        // fixed title and does not reach CountUntitled.
        if (!listed.empty() || HasScene(result)) {
          SetDefaultTitle(result);
          result->GetDocObj()->SetName(result->GetTitle());
          windows.OnDefaultTitle(result);
          CountUntitled();
        } else {
          result->SetTitle(LoadString(kStartupScreenText));
        }
      }
    }
    DocumentActivityObserver::BroadcastDocumentListChanged();
    listAnnounced = true;
    if (ok) {
      if (!m_bFrameInitialized && frame) InitialUpdateFrame(frame, result, makeVisible ? TRUE : FALSE);
      windows.ActivateDocument(result);
      result->TouchActivationTime();
      result->SetShown();
      result->AfterOpen();
      windows.ResetCurrentPage(result);
      if (!m_bFrameInitialized && frame) {
        windows.OnFirstShow(result);
        m_bFrameInitialized = true;
      }
    }
  }
  if (!ok) return fail();
  // Stays set through AfterOpen and the window calls, so changes they make to the modified flag
  // are not told to the document observers.
  result->SetOpening(false);
  result->FindHelpFile();
  // A movie authored as a wizard may bring the wizard panel up.
  windows.PostAutoShowProjectWizard();
  return result;
}

CDocument* DorvoDocTemplate::ReopenDocument(CDocument* doc) {
  auto* target = dynamic_cast<CDorvoDoc*>(doc);
  // A document without a path has no file to read again, and a reopen already under way is not
  // nested, since there is only one target.
  if (!target || target->GetPathName().IsEmpty() || m_pReopenTarget) return nullptr;
  const bool wasOpening = target->IsOpening();
  m_pReopenTarget = target;
  CDocument* result = OpenDocumentFile(CString(), TRUE);
  m_pReopenTarget = nullptr;
  // A successful OpenMovie leaves the flag false, so the value from before the reopen is put back
  // here.
  target->SetOpening(wasOpening);
  return result;
}

// ---- closing all ---------------------------------------------------------------------------

bool DorvoDocTemplate::CloseAllMovies() {
  // The observers hear one list change at the end, not one per movie.
  const bool wasSuspended = DocumentActivityObserver::suspended;
  DocumentActivityObserver::suspended = true;
  // A snapshot, because closing changes the templates' lists. Its pointers can go stale, which is
  // why each is checked with IsStillOpen before use.
  const std::vector<CDorvoDoc*> all = GetOpenMovieDocuments(MovieDocumentOrder::OpenTime, true);
  bool cancelled = false;
  bool done = false;
  for (int pass = 0; pass < 2 && !cancelled && !done; ++pass) {
    for (CDorvoDoc* doc : all) {
      // The first pass takes the closable movies, the second the unclosable ones: in pass 0 a
      // document with IsUnclosable true is skipped, in pass 1 one with false.
      if (!IsStillOpen(doc) || doc->IsUnclosable() != (pass == 1)) continue;
      const std::vector<CDorvoDoc*> open = GetOpenMovieDocuments(MovieDocumentOrder::Listed, true);
      // The last movie may be reset in place instead of deleted, so a single document without a
      // scene means there is nothing left to close.
      if (open.size() == 1 && !HasScene(open.front())) {
        done = true;
        break;
      }
      // Closing a changed movie after Cancel would lose its changes: Cancel
      // (or a save that failed) stops here.
      if (!doc->SaveModified()) {
        cancelled = true;
        break;
      }
      doc->CloseDocument();
    }
  }
  // Puts back the earlier value, not false, so a suspension begun by a caller stays in force.
  DocumentActivityObserver::suspended = wasSuspended;
  DocumentActivityObserver::BroadcastDocumentListChanged();
  return !cancelled;
}

BOOL DorvoDocTemplate::CloseAllDocuments(BOOL endSession) {
  // A cancel ends here, before the base closes anything; otherwise the base deals with what is
  // still open, such as the scene-less last document.
  if (!CloseAllMovies()) return FALSE;
  return CDocTemplate::CloseAllDocuments(endSession);
}
