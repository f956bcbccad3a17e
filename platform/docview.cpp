/*
 * Keeps documents, views and templates linked in both directions and carries documents through
 * opening, saving and closing. CDocTemplate::OpenDocumentFile builds the document, then its frame,
 * loads or empties the document, and only then gives the views their first update. Closing runs
 * the other way: OnCloseDocument destroys the frames, and a view that leaves its document may be
 * the last one and so close it. The destructors on each side clear the other's link, so several
 * calls here can end with the document deleted.
 */
#include "platform/docview.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/services.h"

IMPLEMENT_DYNAMIC(CView, CCmdTarget)
IMPLEMENT_DYNAMIC(CXDocument, CDocument)
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CString FileNameOfPath(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  return slash < 0 ? path : path.Mid(slash + 1);
}

CString ExtensionOfPath(const CString& path) {
  const CString name = FileNameOfPath(path);
  const int dot = name.ReverseFind(u'.');
  // A dot in first place starts a hidden file's name, not an extension: "a.tar.gz" gives ".gz",
  // ".profile" gives nothing.
  return dot <= 0 ? CString() : name.Mid(dot);
}

// ---------------------------------------------------------------------------

CDocument* CFrameBase::GetActiveDocument() const {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

void CFrameBase::InitialUpdateFrame(CDocument* doc, BOOL) {
  if (!doc) return;
  for (CView* v : doc->GetViews())
    if (v->GetParentFrame() == this) {
      // The first view of this frame becomes active only if none is yet, and before its first
      // update, so that update can already ask the frame for the active document.
      if (!GetActiveView()) SetActiveView(v);
      v->OnInitialUpdate();
    }
  OnUpdateFrameTitle(TRUE);
}

// ---------------------------------------------------------------------------

CView::~CView() {
  // This may delete the document when its last view goes, so the document must not be used
  // afterwards.
  if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnUpdate(CView*, LONG_PTR, CObject*) {}

BOOL CView::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pCmdUI)) return TRUE;
  return m_pDocument ? m_pDocument->OnCmdMsg(nID, nCode, pCmdUI) : FALSE;
}

// ---------------------------------------------------------------------------

CDocument::~CDocument() {
  // The links are cleared directly, not through RemoveView, which would change the list during
  // this walk and could start closing the document again from its own destructor.
  for (CView* v : m_views) v->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const CString& title) {
  m_strTitle = title;
  UpdateFrameTitles();
}

void CDocument::SetPathName(const CString& path, BOOL) {
  m_strPathName = path;
  SetTitle(FileNameOfPath(path));
}

void CDocument::SetModifiedFlag(BOOL modified) {
  const BOOL was = m_bModified;
  // Any nonzero value becomes TRUE, so the comparison below sees a real change and not, say, 2
  // against 1.
  m_bModified = modified ? TRUE : FALSE;
  if (was != m_bModified) UpdateFrameTitles();
}

void CDocument::AddView(CView* view) {
  if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
  // A view belongs to one document at a time. Leaving the old one may close and delete that
  // document if this was its last view.
  if (view->m_pDocument && view->m_pDocument != this) view->m_pDocument->RemoveView(view);
  m_views.push_back(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return;
  m_views.erase(it);
  view->m_pDocument = nullptr;
  // Must stay last: with auto-delete and no view left, this deletes the document.
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  if (m_bAutoDelete && m_views.empty()) OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* sender, LONG_PTR hint, CObject* hintObject) {
  // The copy keeps the walk valid when an update adds or removes views; a view added meanwhile is
  // not told in this round.
  for (CView* v : std::vector<CView*>(m_views))
    if (v != sender) v->OnUpdate(sender, hint, hintObject);
}

void CDocument::UpdateFrameTitles() {
  std::vector<CFrameBase*> done;
  for (CView* v : m_views) {
    CFrameBase* f = v->GetParentFrame();
    if (!f || std::find(done.begin(), done.end(), f) != done.end()) continue;
    done.push_back(f);
    f->OnUpdateFrameTitle(TRUE);
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(const CString& path) {
  try {
    // Opened before the contents are deleted: if this throws, the document keeps what it had.
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    DeleteContents();
    SetModifiedFlag(TRUE);  // partly read contents count as changed
    CArchive ar(&file, CArchive::load);
    Serialize(ar);
    ar.Close();
  } catch (const CException& e) {
    AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONERROR);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(const CString& path) {
  try {
    CAtomicFile file(path);
    {
      CArchive ar(&file, CArchive::store);
      Serialize(ar);
      ar.Close();
    }
    // Reached only when the archive has been written and closed. An exception before this point
    // skips the commit and leaves the modified flag as it was.
    file.Commit();
  } catch (const CException& e) {
    AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONERROR);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // While the flag is off, a frame that takes the last view with it cannot call this method again
  // through OnChangedViewList, which would delete the document twice.
  const BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // the frames must not delete us meanwhile
  // The frames are gathered first, each once, because destroying them can remove views from the
  // list being walked.
  std::vector<CFrameBase*> frames;
  for (CView* v : m_views)
    if (CFrameBase* f = v->GetParentFrame(); f && std::find(frames.begin(), frames.end(), f) == frames.end())
      frames.push_back(f);
  for (CFrameBase* f : frames) f->DestroyFrame();
  DeleteContents();
  m_bAutoDelete = autoDelete;
  // Callers must not touch the document after OnCloseDocument unless they know that auto-delete is
  // off.
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::SaveModified() {
  if (!IsModified() || m_bEmbedded) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : FileNameOfPath(m_strPathName);
  switch (AfxMessageBox(CString(u"Save changes to ") + name + u"?", MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      // The result of the save is the answer, so dismissing the file chooser or a failed write
      // also keeps the document open.
      return DoFileSave();
    default:
      return TRUE;
  }
}

BOOL CDocument::DoFileSave() { return DoSave(m_strPathName); }

BOOL CDocument::DoSave(const CString& path, BOOL replace) {
  CString target = path;
  if (target.IsEmpty()) {
    FileChooserRequest request;
    request.save = true;
    request.fileName = m_strTitle;
    if (m_pDocTemplate) {
      CString filterName, filterExt;
      if (m_pDocTemplate->GetDocString(filterName, CDocTemplate::filterName) &&
          m_pDocTemplate->GetDocString(filterExt, CDocTemplate::filterExt)) {
        // With the parts "Text" and ".txt" the filter is "Text|*.txt||" and the default extension
        // "txt".
        request.filter = filterName + u"|*" + filterExt + u"||";
        request.defaultExtension = filterExt.Mid(1);
      }
    }
    std::vector<CString> chosen = Services().ChooseFiles(request);
    if (chosen.empty()) return FALSE;
    target = chosen.front();
  }
  if (!OnSaveDocument(target)) return FALSE;
  // Without `replace` the document keeps its own path and title although the file was written
  // elsewhere.
  if (replace) SetPathName(target);
  return TRUE;
}

BOOL CDocument::CanCloseFrame(CFrameBase* frame) {
  // Another frame still shows the document: closing this one loses nothing.
  for (CView* v : m_views)
    if (v->GetParentFrame() && v->GetParentFrame() != frame) return TRUE;
  return SaveModified();
}

// ---------------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT resourceId, const CString& description, Factories factories)
    : m_nIDResource(resourceId), m_strDocStrings(description), m_factories(std::move(factories)) {}

CDocTemplate::~CDocTemplate() {
  // Documents may outlive the template; with the link cleared their destructors do not call back
  // into it.
  for (CDocument* d : m_docs) d->m_pDocTemplate = nullptr;
}

// Steps through the parts by their line breaks. In "\nDoc\nNew" index 1 starts at 1 and ends at 4,
// giving "Doc"; index 0 is empty. An empty part and a missing one both answer FALSE.
BOOL CDocTemplate::GetDocString(CString& out, DocStringIndex index) const {
  int start = 0;
  for (int i = 0;; ++i) {
    const int end = m_strDocStrings.Find(u'\n', start);
    if (i == index) {
      out = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
      return !out.IsEmpty();
    }
    if (end < 0) break;
    start = end + 1;
  }
  out.Empty();
  return FALSE;
}

void CDocTemplate::AddDocument(CDocument* doc) {
  if (!doc || std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end()) return;
  m_docs.push_back(doc);
  doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
  auto it = std::find(m_docs.begin(), m_docs.end(), doc);
  if (it == m_docs.end()) return;
  m_docs.erase(it);
  doc->m_pDocTemplate = nullptr;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const CString& path, CDocument*& match) {
  // Paths are compared as text, so the caller should pass the same spelling that the document
  // holds.
  match = nullptr;
  for (CDocument* d : m_docs)
    if (d->GetPathName() == path) {
      match = d;
      return yesAlreadyOpen;
    }
  CString ext;
  if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
    // Several extensions may stand separated by ';'.
    int start = 0;
    const CString pathExt = ExtensionOfPath(path);
    // For ".abc;*.abd" (length 10) the first piece is ".abc"; the second runs from 5 to 10 and
    // loses its star, and start becomes 11, which ends the loop. Empty pieces are skipped, or a
    // path without extension would match them.
    while (start <= ext.GetLength()) {
      int end = ext.Find(u';', start);
      if (end < 0) end = ext.GetLength();
      CString one = ext.Mid(start, end - start);
      if (one.Left(1) == u"*") one = one.Mid(1);
      if (!one.IsEmpty() && pathExt.CompareNoCase(one) == 0) return yesAttemptNative;
      start = end + 1;
    }
  }
  return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_factories.document) return nullptr;
  CDocument* doc = m_factories.document();
  // Registered before a frame is built, so the frame factory can already reach the template
  // through the document.
  if (doc) AddDocument(doc);
  return doc;
}

CFrameBase* CDocTemplate::CreateNewFrame(CDocument* doc) {
  return m_factories.frame ? m_factories.frame(doc) : nullptr;
}

void CDocTemplate::InitialUpdateFrame(CFrameBase* frame, CDocument* doc, BOOL makeVisible) {
  if (frame) frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* doc) {
  CString name;
  if (!GetDocString(name, docName)) name = u"Untitled";
  // The count is raised only after a new document succeeded, so a failed attempt leaves its number
  // to the next one: "Untitled1" is used again.
  doc->SetTitle(name + CString::FromUInt(m_nUntitledCount + 1));
}

// Closing one document may take others with it, so each pointer from the copy is looked up in the
// live list before it is used.
BOOL CDocTemplate::CloseAllDocuments(BOOL) {
  // A document that does not delete itself stays in the list: walk a copy.
  for (CDocument* d : std::vector<CDocument*>(m_docs))
    if (std::find(m_docs.begin(), m_docs.end(), d) != m_docs.end()) d->OnCloseDocument();
  return TRUE;
}

CDocument* CDocTemplate::OpenDocumentFile(const CString& path, BOOL makeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  CFrameBase* frame = CreateNewFrame(doc);
  if (!frame) {
    delete doc;
    return nullptr;
  }
  // A failed open takes the frame down; the document goes with its last
  // view, or here when it never had one.
  auto fail = [&]() -> CDocument* {
    frame->DestroyFrame();
    // A deleted document has left the list through its destructor, so being listed proves that the
    // pointer is still valid.
    if (std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end()) delete doc;
    return nullptr;
  };
  if (path.IsEmpty()) {
    SetDefaultTitle(doc);
    // Set before OnNewDocument, so that an override can already see that the document is not
    // shown.
    if (!makeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) return fail();
    ++m_nUntitledCount;
  } else {
    if (!doc->OnOpenDocument(path)) return fail();
    doc->SetPathName(path);
  }
  // Comes after loading, so the first update of the views finds the finished contents and path.
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

CString NormalizeOpenPath(const CString& path) {
  CString p = path;
  if (p.Left(1) == u"\"") p = p.Mid(1);
  // Shortened before the closing quote is sought, so text behind that quote uses up the limit too.
  // The input "/a/b.txt" -x, quotes included, ends as /a/b.txt.
  p = p.Left(260);
  const int quote = p.ReverseFind(u'"');
  if (quote >= 0) p = p.Left(quote);
  if (p.IsEmpty()) return p;
  std::error_code ec;
  std::filesystem::path fs = std::filesystem::absolute(std::filesystem::path(p.ToUtf8()), ec);
  if (ec) return p;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(fs, ec);
  // If links cannot be resolved, the absolute path is kept and only tidied as text.
  if (!ec) fs = resolved;
  return CString(fs.lexically_normal().string());
}
