#include "document/doc_update_scope.h"

#include "document/doc_obj.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "platform/heap_pages.h"

#include <algorithm>
#include <vector>

namespace {

// The scopes open now, innermost last (UI thread only).
std::vector<DocUpdateScope*>& OpenScopes() {
  static std::vector<DocUpdateScope*> scopes;
  return scopes;
}

IMovieDocumentWindows* WindowsOf(CDorvoDoc* doc) {
  auto* tmpl = dynamic_cast<DorvoDocTemplate*>(doc->GetDocTemplate());
  return tmpl ? &tmpl->GetWindows() : nullptr;
}

// A compile (for export, a test or the stage) reads the movie as it is: a
// refresh in its middle would redraw half of what it changes.
bool IsBusy(CDorvoDoc* doc) {
  CDocObj* root = doc->GetDocObj();
  return root && root->IsCompiling();
}

}  // namespace

DocUpdateScope::DocUpdateScope(CDorvoDoc* doc) : m_doc(doc) {
  if (!m_doc) return;
  // A compile in progress refreshes nothing for what it passes through: a
  // scope opened meanwhile does nothing (one opened before it still ends).
  if (CDocObj* root = m_doc->GetDocObj(); root && root->IsCompiling()) {
    m_doc = nullptr;
    return;
  }
  OpenScopes().push_back(this);
  if (m_doc->m_nUpdateScopeDepth++ == 0) {
    heap_pages::PrepareForLargeEdit();
    if (IMovieDocumentWindows* w = WindowsOf(m_doc)) w->BeginUpdateScope(m_doc);
  }
}

DocUpdateScope::~DocUpdateScope() {
  if (!m_doc) return;
  std::vector<DocUpdateScope*>& open = OpenScopes();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  if (--m_doc->m_nUpdateScopeDepth == 0) {
    // The frame draws again in any case; the panels refresh unless the
    // scope asked not to or the movie is busy (the next outermost end after
    // it refreshes them).
    if (IMovieDocumentWindows* w = WindowsOf(m_doc)) w->EndUpdateScope(m_doc, !m_bNoRefresh && !IsBusy(m_doc));
    // The next command's cycle asks the panels again.
    m_doc->m_bPanelsCommitted = false;
  }
}

void DocUpdateScope::Flush() {
  if (!m_doc || m_doc->m_nUpdateScopeDepth != 1 || IsBusy(m_doc)) return;
  if (IMovieDocumentWindows* w = WindowsOf(m_doc)) w->FlushUpdateScope(m_doc);
}

void DocUpdateScope::OnDocumentDeleted(CDorvoDoc* doc) {
  if (!doc || doc->m_nUpdateScopeDepth <= 0) return;
  std::vector<DocUpdateScope*>& open = OpenScopes();
  for (DocUpdateScope* scope : open)
    if (scope->m_doc == doc) scope->m_doc = nullptr;
  open.erase(std::remove_if(open.begin(), open.end(), [](DocUpdateScope* s) { return !s->m_doc; }), open.end());
  doc->m_nUpdateScopeDepth = 0;
  if (IMovieDocumentWindows* w = WindowsOf(doc)) w->EndUpdateScope(doc, false);
}

bool DocUpdateScope::IsOpen(const CDorvoDoc* doc) { return doc && doc->m_nUpdateScopeDepth > 0; }

void RefreshMainFrameNow(CDorvoDoc* doc) {
  if (!doc) return;
  if (IMovieDocumentWindows* w = WindowsOf(doc)) w->RefreshFrameNow(doc);
}
