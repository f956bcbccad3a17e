// Document activity: windows that show something of the open documents (tab
// strips, views, trees, the main frame) derive from DocumentActivityObserver
// and hear when a document is opened, activated, closed, modified or
// undone. Every observer sits on one process-wide list from its
// construction to its destruction; the document and application code calls
// the static broadcasts. The broadcaster lives below the windows because
// the documents, which are not windows, send most of it.
#pragma once

#include <utility>
#include <vector>

#include "platform/types.h"

class CDocument;

// An intrusive list with one head per type; the newest object is the head.
// The links hold the Observer part itself: while an observer is being built
// or torn down its T part does not exist, so it is only cast to T when the
// list is walked.
template <class T>
class Observer {
 public:
  Observer() : m_next(s_head) { s_head = this; }
  ~Observer() {
    for (Observer** link = &s_head; *link; link = &(*link)->m_next)
      if (*link == this) {
        *link = m_next;
        break;
      }
  }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  static T* GetHead() { return static_cast<T*>(s_head); }
  T* GetNext() const { return static_cast<T*>(m_next); }

 private:
  Observer* m_next;
  static inline Observer* s_head = nullptr;
};

class DocumentActivityObserver : public Observer<DocumentActivityObserver> {
 public:
  DocumentActivityObserver() = default;
  virtual ~DocumentActivityObserver() = default;

  // By default a closed document is a change of the document list.
  virtual void OnDocumentClosed(CDocument*) { OnDocumentListChanged(); }
  virtual void OnDocumentListChanged() {}
  virtual void OnAuthoringTargetChanged() {}
  virtual void OnWizardModeChanged() {}
  virtual void OnBeforeUndoRedo(CDocument*) {}
  virtual void OnAfterUndoRedo(CDocument*) {}
  virtual void OnDocumentActivated(CDocument*) {}
  virtual void OnModifiedChanged(CDocument*, BOOL) {}
  // A priority observer hears every broadcast twice: before all others and
  // again after them.
  virtual bool IsPriorityObserver() { return false; }

  static void BroadcastDocumentClosed(CDocument* doc);
  // Nothing while suspended or while the application opens several
  // documents at one go (SetDeferListChanges).
  static void BroadcastDocumentListChanged();
  static void BroadcastAuthoringTargetChanged();
  static void BroadcastWizardModeChanged();
  static void BroadcastBeforeUndoRedo(CDocument* doc);
  static void BroadcastAfterUndoRedo(CDocument* doc);
  static void BroadcastActivateDocument(CDocument* doc);
  static void BroadcastModifiedChanged(CDocument* doc, BOOL modified);

  // While set, the broadcasts that honour it call nobody (the application
  // sets it while it saves or closes every document in a row).
  static inline bool suspended = false;
  // Set by the application while it opens several documents chosen together;
  // it broadcasts the list change once when that ends.
  static void SetDeferListChanges(bool on);
};

// The open documents as the application lists them for the suspender: those
// not hidden, most recently activated first. The document layer, which
// keeps the list, installs it; without one the list is empty.
using OpenDocumentsSource = std::vector<CDocument*> (*)();
void SetOpenDocumentsSource(OpenDocumentsSource source);
std::vector<CDocument*> GetOpenDocumentsForObservers();

// A scope that holds back the broadcasts honouring `suspended`; when the
// outermost one ends, the observers hear at most one list change, and only
// when a document came or went or its modified flag differs from the start.
class DocumentActivitySuspender {
 public:
  DocumentActivitySuspender();
  ~DocumentActivitySuspender();
  DocumentActivitySuspender(const DocumentActivitySuspender&) = delete;
  DocumentActivitySuspender& operator=(const DocumentActivitySuspender&) = delete;

 private:
  std::vector<std::pair<CDocument*, bool>> m_snapshot;
};
