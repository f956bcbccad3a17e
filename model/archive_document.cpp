#include "model/archive_document.h"

#include "base/content/object_stream.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/model_services.h"
#include "platform/archive.h"
#include "platform/cross_cast.h"
#include "platform/file.h"

CDorvoObj* GetArchiveDocRoot(CArchive& ar) {
  auto* doc = CachedCrossCast<IMovieDocument>(ar.m_pDocument);
  return doc ? doc->GetDocRoot() : nullptr;
}

void ReportFileProgress(CArchive& ar, CDorvoObj& object, const CString& label) {
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (!root) root = object.GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!doc || !doc->IsShowingProgress()) return;
  CFile* file = ar.GetFile();
  if (!file || dynamic_cast<CMemFile*>(file)) return;
  double fraction = 0.0;
  if (ar.IsStoring()) {
    // The file being written is as long as what was written so far: its
    // position says nothing of how much is left.
    fraction = doc->CountStoredRecord();
  } else {
    const ULONGLONG length = file->GetLength();
    fraction = length ? double(file->GetPosition()) / double(length) : 0.0;
  }
  if (!ModelServices().SetProgress(label, fraction)) {
    doc->NoteFileProgressCancelled();
    AfxThrowArchiveException(CArchiveException::endOfFile);
  }
}

void SetArchiveDocument(CArchive& ar, CDorvoObj* root) {
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!doc) return;
  if (CObject* document = doc->GetMovieDocument()) ar.m_pDocument = document;
}

namespace {

// A stored class newer than this program: the user is told once per open
// (or paste) of a movie document; other archives stay silent.
void WarnNewerSchema(CArchive& ar) {
  CDorvoObj* root = GetArchiveDocRoot(ar);
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!doc) return;
  if (doc->IsPasting()) {
    ShowNewerPasteWarning();
  } else if (doc->IsShowingProgress()) {
    CFile* file = ar.GetFile();
    CString path = file ? file->GetFilePath() : ar.m_strFileName;
    ShowNewerFileWarning(path, doc->GetSavedByBuild(), doc->GetCreatorString());
  }
}

void FlushImageCaches() { ModelServices().FlushImageCaches(); }

// A movie object without a parent (other than a document root) goes to
// DeleteLater; one with a parent is deleted with it.
bool DisposeMovieObject(CObject* object) {
  auto* movieObject = dynamic_cast<CDorvoObj*>(object);
  if (!movieObject) return false;
  if (!movieObject->IsDocObj() && !movieObject->GetParentObj()) CDorvoObj::DeleteLater(movieObject);
  return true;
}

const bool g_installed = [] {
  SetNewerSchemaHandler(&WarnNewerSchema);
  SetLowMemoryHandler(&FlushImageCaches);
  CLoadFailObjs::RegisterDisposer(&DisposeMovieObject);
  return true;
}();

}  // namespace
