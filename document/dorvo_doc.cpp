#include "document/dorvo_doc.h"

#include "document/content_list.h"
#include "model/archive_document.h"
#include "model/dorvo_obj.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/services.h"

IMPLEMENT_DYNCREATE(CDorvoDoc, CXDocument)

namespace {

constexpr UINT kUnableToReadText = 7814;

CString Extension(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  const int dot = path.ReverseFind(u'.');
  return dot > slash ? path.Mid(dot) : CString();
}

CString FileTitle(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  CString name = slash >= 0 ? path.Mid(slash + 1) : path;
  const int dot = name.ReverseFind(u'.');
  return dot > 0 ? name.Left(dot) : name;
}

}  // namespace

CDorvoDoc::CDorvoDoc() = default;

CDorvoDoc::~CDorvoDoc() {
  DeleteContents();
  CDorvoObj::DeletePendingObjects();
}

bool CDorvoDoc::IsMovieFile(const CString& path) {
  const CString ext = Extension(path);
  return ext.CompareNoCase(CString(u".qmv")) == 0 || ext.CompareNoCase(CString(u".qpj")) == 0 ||
         ext.CompareNoCase(CString(u".qbk")) == 0;
}

// ---- root and undo ----------------------------------------------------------------------

CDocObj* CDorvoDoc::GetDocObj() {
  if (!m_pRoot) m_pRoot = std::make_unique<CDocObj>(this);
  return m_pRoot.get();
}

CDocObj* CDorvoDoc::DetachDocObj() {
  if (m_pRoot) m_pRoot->SetOwnerDocument(nullptr);
  return m_pRoot.release();
}

CDocObj* CDorvoDoc::AttachDocObj(CDocObj* root) {
  CDocObj* old = DetachDocObj();
  m_pRoot.reset(root);
  if (root) root->SetOwnerDocument(this);
  return old;
}

BOOL CDorvoDoc::IsBlank() { return !m_pRoot || m_pRoot->IsBlank(); }

CStateList* CDorvoDoc::GetStateList() {
  if (!m_pUndo) m_pUndo = std::make_unique<CStateList>(this);
  return m_pUndo.get();
}

bool CDorvoDoc::CanUndo(CString* text) { return m_pUndo && m_pUndo->CanUndo(text); }
bool CDorvoDoc::CanRedo(CString* text) { return m_pUndo && m_pUndo->CanRedo(text); }

void CDorvoDoc::Undo() {
  if (!m_pUndo) return;
  CWaitCursor wait;
  m_pUndo->Undo();
}

void CDorvoDoc::Redo() {
  if (!m_pUndo) return;
  CWaitCursor wait;
  m_pUndo->Redo();
}

void CDorvoDoc::DropLastUndoState() {
  if (m_pUndo) m_pUndo->DiscardLastState();
}

void CDorvoDoc::CompactUndoTail() {
  if (m_pUndo) m_pUndo->CollapseTail();
}

bool CDorvoDoc::HalveUndoMemory() { return !m_pUndo || m_pUndo->ReleaseHalf(); }

void CDorvoDoc::AddUndoState(const CString& label, bool editingFlag, bool withLibrary, const int* path,
                             int pathLength, bool force, int kind) {
  if (m_nUndoRecordMode == 2) return;
  GetStateList()->SaveState(label, editingFlag, withLibrary, path, pathLength, force, kind);
  if (m_nUndoRecordMode == 1) m_nUndoRecordMode = 2;
}

void CDorvoDoc::PushModifiedFlag() { m_modifiedStack.push_back(IsModified()); }

void CDorvoDoc::PopModifiedFlag() {
  if (m_modifiedStack.empty()) return;
  SetModifiedFlagRaw(m_modifiedStack.back());
  m_modifiedStack.pop_back();
}

void CDorvoDoc::SetPathName(const CString& path, BOOL addToRecentList) {
  CXDocument::SetPathName(path, addToRecentList);
  SetTitle(FileTitle(path));
  if (m_pRoot) m_pRoot->SetMoviePath(path);
}

// ---- life cycle -----------------------------------------------------------------------------

void CDorvoDoc::DeleteContents() {
  m_pUndo.reset();
  if (m_pRoot) {
    m_pRoot->SetOwnerDocument(nullptr);
    m_pRoot.reset();
  }
}

BOOL CDorvoDoc::OnNewDocument() {
  CDorvoObj::DeletePendingObjects();
  DeleteContents();
  CXDocument::SetPathName(CString(), FALSE);
  SetModifiedFlagRaw(false);
  CDocObj* root = GetDocObj();
  root->ClearMovie();
  root->ResetToSingleScene();
  m_nUndoRecordMode = 0;
  return true;
}

void CDorvoDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    if (!m_pRoot) return;
    // The file never records a movie in symbol-editing mode.
    const bool editing = m_pRoot->IsEditingSymbol();
    m_pRoot->SetEditingSymbol(false);
    try {
      m_pRoot->Serialize(ar);
    } catch (...) {
      m_pRoot->SetEditingSymbol(editing);
      throw;
    }
    m_pRoot->SetEditingSymbol(editing);
    return;
  }
  CDocObj* root = GetDocObj();
  root->SetEditingSymbol(false);
  root->ClearMovie();
  root->Serialize(ar);
}

void CDorvoDoc::SerializeContent(CArchive& ar, bool full) {
  CDocObj* root = ar.IsLoading() ? GetDocObj() : m_pRoot.get();
  if (root) root->SerializeBody(ar, full);
}

bool CDorvoDoc::OnOpenDocument(const CString& path, CString* error) {
  DeleteContents();
  SetModifiedFlagRaw(false);
  CFile file;
  CFileException fileError;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary, &fileError)) {
    if (error) *error = fileError.GetErrorMessage();
    return false;
  }
  try {
    CArchive ar(&file, CArchive::load);
    GetDocObj()->SetMoviePath(path);
    SetArchiveDocument(ar, GetDocObj());
    Serialize(ar);
    ar.Close();
  } catch (const CException& e) {
    if (error) *error = e.GetErrorMessage();
    DeleteContents();
    CDorvoObj::DeletePendingObjects();
    return false;
  }
  SetPathName(path);
  CDocObj* root = GetDocObj();
  const CString title = FileTitle(path);
  if (root->GetName() != title) root->SetName(title);
  SetModifiedFlagRaw(false);
  return true;
}

bool CDorvoDoc::OnSaveDocument(const CString& path, CString* error) {
  try {
    CAtomicFile file(path);
    {
      CArchive ar(&file, CArchive::store);
      SetArchiveDocument(ar, GetDocObj());
      Serialize(ar);
      ar.Close();
    }
    file.Commit();
  } catch (const CException& e) {
    if (error) *error = e.GetErrorMessage();
    return false;
  }
  return true;
}

bool CDorvoDoc::SaveCopyAs(const CString& path) { return OnSaveDocument(path, nullptr); }

bool CDorvoDoc::OpenForeignFile(const CString& path, CString* error) {
  CDocObj* root = GetDocObj();
  if (!root->HasChildren()) {
    root->ClearMovie();
    root->ResetToSingleScene();
  }
  UINT reason = kUnableToReadText;
  root->SetOpeningForeignFile(true);
  const bool ok = root->ImportFile(-1, path, false, reason) != nullptr;
  root->SetOpeningForeignFile(false);
  if (!ok) {
    if (error) *error = reason > 1 && reason != 7102 ? LoadString(reason) : CString();
    return false;
  }
  SetPathName(path);
  root->SetName(FileTitle(path));
  return true;
}

// ---- undo groups ------------------------------------------------------------------------------

CUndoGroupGuard::CUndoGroupGuard(CDorvoDoc* doc) {
  if (doc && doc->GetUndoRecordMode() == 0) {
    doc->SetUndoRecordMode(1);
    m_doc = doc;
  }
}

CUndoGroupGuard::~CUndoGroupGuard() {
  if (m_doc) m_doc->SetUndoRecordMode(0);
}
