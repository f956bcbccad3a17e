#include "document/doc_update_scope.h"

#include "document/doc_obj.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "platform/heap_pages.h"

namespace {

IMovieDocumentWindows* WindowsOf(CDorvoDoc* doc) {
  auto* tmpl = dynamic_cast<DorvoDocTemplate*>(doc->GetDocTemplate());
  return tmpl ? &tmpl->GetWindows() : nullptr;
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
  if (m_doc->m_nUpdateScopeDepth++ == 0) {
    heap_pages::PrepareForLargeEdit();
    if (IMovieDocumentWindows* w = WindowsOf(m_doc)) w->BeginUpdateScope(m_doc);
  }
}

DocUpdateScope::~DocUpdateScope() {
  if (!m_doc) return;
  if (--m_doc->m_nUpdateScopeDepth == 0) {
    if (IMovieDocumentWindows* w = WindowsOf(m_doc)) w->EndUpdateScope(m_doc);
    // The next command's cycle asks the panels again.
    m_doc->m_bPanelsCommitted = false;
  }
}

bool DocUpdateScope::IsOpen(const CDorvoDoc* doc) { return doc && doc->m_nUpdateScopeDepth > 0; }
