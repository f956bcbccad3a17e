// Movies read and written beside the open ones: a movie file loaded into a
// document that no window shows, a copy written with a picture of its first
// frame, and a movie's content replaced by another file's while the values
// its wizard set stay.
#include <filesystem>
#include <vector>

#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/movie_frames.h"
#include "files/file_dialog.h"
#include "imaging/jpeg_pixels.h"
#include "model/dorvo_obj.h"
#include "model/dorvo_script_object.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

constexpr UINT kLoadedMovieText = 6193;
constexpr UINT kLoadingMovieText = 6194;
constexpr UINT kMovieFilter = 7519;
constexpr UINT kMergeContentTitle = 7520;
constexpr UINT kTryAnotherFile = 7686;
constexpr int kMergeContentFolder = 41027;

constexpr int kThumbnailWidth = 108;
constexpr int kThumbnailHeight = 74;

bool IsContentFile(const CString& path) {
  std::error_code ec;
  return !path.IsEmpty() && std::filesystem::is_regular_file(std::filesystem::path(path.ToUtf8()), ec);
}

CString PathWithExtension(const CString& path, const char16_t* extension) {
  const int slash = path.ReverseFind(u'/');
  const int dot = path.ReverseFind(u'.');
  return (dot > slash ? path.Left(dot) : path) + CString(extension);
}

uint32_t ThumbnailOnWhite(uint32_t premultiplied) {
  const uint32_t a = premultiplied >> 24;
  auto channel = [&](int shift) {
    const uint32_t c = ((premultiplied >> shift) & 0xFF) + (255 - a);
    return (c > 255 ? 255u : c) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// Every property of one parameters object copied onto another.
bool CopyWizardProperties(CQJObjectBase* from, CQJObjectBase* to) {
  if (!from || !to) return false;
  std::vector<CString> names;
  from->GetPropertyNames(names);
  for (const CString& name : names) {
    CQJValue value;
    if (!from->GetProperty(name, value, true)) continue;
    if (!to->SetProperty(name, value, false)) return false;
  }
  return true;
}

}  // namespace

// ---- the root's part ----------------------------------------------------------------------

bool CDocObj::CopyWizardValues(CDocObj& other) {
  if (&other == this) return true;
  // The wizard edits the root's parameters; they are stored with the movie.
  if (HasScriptProperties() && !CopyWizardProperties(GetParametersObject(false), other.GetParametersObject(true)))
    return false;
  // What scripts stored on the movie's own script object during this run.
  auto* mine = dynamic_cast<CQJDorvoObjObject*>(GetScriptObjectHandle().GetPointer());
  if (!mine || mine->GetPropertyCount() == 0) return true;
  auto* theirs = dynamic_cast<CQJDorvoObjObject*>(GetScriptObjectOf(other).GetPointer());
  std::vector<CString> names;
  mine->GetPropertyNames(names);
  for (const CString& name : names) {
    CQJValue value;
    if (mine->GetStoredProperty(name, value) && (!theirs || !theirs->SetStoredProperty(name, value))) return false;
  }
  return true;
}

bool CDocObj::WriteThumbnail(const CString& path, int width, int height, int quality, CString* error) {
  CMovieFrameRenderer renderer;
  if (!renderer.Open(*this, CString(), width, height, error)) return false;
  const uint32_t* rendered = renderer.Render();
  std::vector<DWORD> pixels(size_t(renderer.Width()) * size_t(renderer.Height()));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = ThumbnailOnWhite(rendered[i]);
  std::vector<BYTE> jpeg;
  if (!EncodeJpegPixels(pixels.data(), renderer.Width(), renderer.Height(), quality, jpeg)) {
    if (error) *error = CString(u"The picture could not be encoded.");
    return false;
  }
  try {
    CAtomicFile file(path);
    file.Write(jpeg.data(), UINT(jpeg.size()));
    file.Commit();
  } catch (const CException& e) {
    if (error) *error = e.GetErrorMessage();
    return false;
  }
  return true;
}

// ---- the document's part ------------------------------------------------------------------

std::unique_ptr<CDorvoDoc> CDorvoDoc::LoadMovieFile(const CString& path, CString* error) {
  Services().SetStatusText(FormatString(kLoadingMovieText, path));
  auto doc = std::make_unique<CDorvoDoc>();
  doc->m_bSilent = true;
  bool ok = false;
  {
    RecentListSuppressScope noRecent;
    ok = doc->OnOpenDocument(path, error);
  }
  doc->m_bSilent = false;
  if (!ok) return nullptr;
  Services().SetStatusText(FormatString(kLoadedMovieText, path));
  return doc;
}

std::unique_ptr<CDorvoDoc> CDorvoDoc::LoadPreviewCopy(const CString& path, CString* error) {
  auto doc = std::make_unique<CDorvoDoc>();
  doc->m_bSilent = true;
  doc->m_bPreviewCopy = true;
  bool ok = false;
  {
    RecentListSuppressScope noRecent;
    ComponentEventsOff quiet;
    ok = doc->OnOpenDocument(path, error);
  }
  doc->m_bSilent = false;
  if (!ok) return nullptr;
  return doc;
}

bool CDorvoDoc::SaveCopy(const CString& path, bool refreshTrees, CString* error) {
  CDocObj* root = GetDocObj();
  DocUpdateScope scope(refreshTrees ? this : nullptr);
  const CString name = root->GetName();
  const CString moviePath = root->GetMoviePath();
  const bool silent = m_bSilent;
  m_bSilent = true;
  const bool saved = OnSaveDocument(path, error);
  m_bSilent = silent;
  if (saved) {
    // The picture is an extra: a movie that cannot be played still has
    // its copy.
    root->WriteThumbnail(PathWithExtension(path, u".jpg"), kThumbnailWidth, kThumbnailHeight, 100, nullptr);
  }
  if (root->GetName() != name) root->SetName(name);
  root->SetMoviePath(moviePath);
  return saved;
}

bool CDorvoDoc::AdoptContentOf(CDorvoDoc& other) {
  if (&other == this) return false;
  CDocObj* mine = GetDocObj();
  CDocObj* theirs = other.GetDocObj();
  if (!mine->CopyWizardValues(*theirs)) return false;
  const CString moviePath = mine->GetMoviePath();
  CDocObj* old = AttachDocObj(other.DetachDocObj());
  GetDocObj()->SetMoviePath(moviePath);
  // The undo states hold the old movie; they do not apply to this one.
  m_pUndo.reset();
  if (old) CDorvoObj::DeleteLater(old);
  return true;
}

bool CDorvoDoc::ReplaceContentFrom(CString& path) {
  if (path.IsEmpty()) return BrowseReplaceContent(path);
  if (!IsContentFile(path)) {
    if (AfxMessageBox(FormatString(kTryAnotherFile, path), MB_YESNO | MB_ICONQUESTION) == IDYES)
      return BrowseReplaceContent(path);
    path.Empty();
    return false;
  }
  std::unique_ptr<CDorvoDoc> loaded;
  {
    CDorvoDoc::ComponentEventsOff off;
    CString error;
    loaded = LoadMovieFile(path, &error);
    if (!loaded) {
      AfxMessageBox(CannotOpenMessage(path, error), MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  const CString name = GetDocObj()->GetName();
  if (!AdoptContentOf(*loaded)) return false;
  CDocObj* root = GetDocObj();
  // The movie keeps its own name; its content came from the file.
  if (!name.IsEmpty() && root->GetName() != name) root->SetName(name);
  root->SetTemplateOrigin(path);
  loaded.reset();
  CDorvoObj::DeletePendingObjects();
  return true;
}

bool CDorvoDoc::BrowseReplaceContent(CString& path) {
  path.Empty();
  CDocObj* root = GetDocObj();
  CString proposed = root->GetTemplateOrigin();
  if (proposed.IsEmpty()) proposed = GetPathName();
  CString folder;
  const int slash = proposed.ReverseFind(u'/');
  if (slash >= 0) {
    folder = proposed.Left(slash + 1);
    proposed = proposed.Mid(slash + 1);
  }
  CFileDialogEx dlg(true, CString(), proposed, false, LoadString(kMovieFilter), 0, folder);
  dlg.SetLocationId(kMergeContentFolder);
  dlg.SetTitle(LoadString(kMergeContentTitle));
  if (dlg.DoModal() != IDOK) return false;
  path = dlg.GetPathName();
  if (path.IsEmpty()) return false;
  return ReplaceContentFrom(path);
}

// The movie's own folder needs no current folder here: a movie finds the
// files it refers to through its own path.
bool CDorvoDoc::ReplaceContent(CString& path) { return ReplaceContentFrom(path); }
