/*
 * Delivers document events to the process-wide observer list, and gathers list changes that happen
 * inside a suspender scope into one. The static broadcasts differ only in the handler they call
 * and in whether they honour `suspended`. A suspender sets that flag and records the open
 * documents with their modified flags; the end of the outermost scope clears the flag and compares
 * the record with the present list.
 */
#include "platform/document_activity.h"

#include "platform/docview.h"

namespace {

bool g_deferListChanges = false;
OpenDocumentsSource g_openDocuments = nullptr;
int g_suspenderDepth = 0;

// Three passes: priority observers, the others, priority observers again.
// The successor is read before each call, so an observer may destroy
// itself inside its own call.
template <class Call>
void Broadcast(bool honourSuspended, Call call) {
  for (int pass = -1; pass <= 1; ++pass) {
    for (DocumentActivityObserver* o = DocumentActivityObserver::GetHead(); o;) {
      // Tested before each call, so an observer that sets the flag silences those after it.
      if (honourSuspended && DocumentActivityObserver::suspended) break;
      DocumentActivityObserver* next = o->GetNext();
      if (o->IsPriorityObserver() == (pass != 0)) call(o);
      o = next;
    }
  }
}

}  // namespace

void DocumentActivityObserver::SetDeferListChanges(bool on) { g_deferListChanges = on; }

// Delivered even while suspended; an observer with the default OnDocumentClosed then gets
// OnDocumentListChanged too, past both the suspension and the deferral.
void DocumentActivityObserver::BroadcastDocumentClosed(CDocument* doc) {
  Broadcast(false, [doc](DocumentActivityObserver* o) { o->OnDocumentClosed(doc); });
}

void DocumentActivityObserver::BroadcastDocumentListChanged() {
  if (g_deferListChanges) return;
  Broadcast(true, [](DocumentActivityObserver* o) { o->OnDocumentListChanged(); });
}

void DocumentActivityObserver::BroadcastAuthoringTargetChanged() {
  Broadcast(true, [](DocumentActivityObserver* o) { o->OnAuthoringTargetChanged(); });
}

void DocumentActivityObserver::BroadcastWizardModeChanged() {
  Broadcast(false, [](DocumentActivityObserver* o) { o->OnWizardModeChanged(); });
}

void DocumentActivityObserver::BroadcastBeforeUndoRedo(CDocument* doc) {
  Broadcast(false, [doc](DocumentActivityObserver* o) { o->OnBeforeUndoRedo(doc); });
}

void DocumentActivityObserver::BroadcastAfterUndoRedo(CDocument* doc) {
  Broadcast(false, [doc](DocumentActivityObserver* o) { o->OnAfterUndoRedo(doc); });
}

void DocumentActivityObserver::BroadcastActivateDocument(CDocument* doc) {
  Broadcast(true, [doc](DocumentActivityObserver* o) { o->OnDocumentActivated(doc); });
}

void DocumentActivityObserver::BroadcastModifiedChanged(CDocument* doc, BOOL modified) {
  Broadcast(true, [doc, modified](DocumentActivityObserver* o) { o->OnModifiedChanged(doc, modified); });
}

void SetOpenDocumentsSource(OpenDocumentsSource source) { g_openDocuments = source; }

std::vector<CDocument*> GetOpenDocumentsForObservers() {
  return g_openDocuments ? g_openDocuments() : std::vector<CDocument*>();
}

DocumentActivitySuspender::DocumentActivitySuspender() {
  ++g_suspenderDepth;
  DocumentActivityObserver::suspended = true;
  for (CDocument* doc : GetOpenDocumentsForObservers()) m_snapshot.emplace_back(doc, doc->IsModified() != FALSE);
}

DocumentActivitySuspender::~DocumentActivitySuspender() {
  // An inner scope ends here, its snapshot unused; the outermost one holds the earliest state.
  if (--g_suspenderDepth > 0) return;
  // Cleared before the broadcast below, which would otherwise call nobody.
  DocumentActivityObserver::suspended = false;
  const std::vector<CDocument*> now = GetOpenDocumentsForObservers();
  bool changed = now.size() != m_snapshot.size();
  // Recorded pointers may belong to deleted documents, so they are only compared, never followed.
  // The comparison goes by position: a changed order counts as a change too.
  for (size_t i = 0; !changed && i < now.size(); ++i)
    changed = now[i] != m_snapshot[i].first || (now[i]->IsModified() != FALSE) != m_snapshot[i].second;
  if (changed) DocumentActivityObserver::BroadcastDocumentListChanged();
}
