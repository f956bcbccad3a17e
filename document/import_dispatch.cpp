// The one dispatcher through which outside files come into a movie, the
// import dialog of each kind, and the importers of the file kinds.
#include <algorithm>

#include "document/doc_obj.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

constexpr UINT kNotSupported = 7185;
constexpr UINT kCancelled = 7102;
constexpr UINT kUnableToRead = 7814;
// Importers whose subsystem is not part of this program yet refuse their
// files with a message that names the kind.
constexpr UINT kImageUnavailable = 20012;
constexpr UINT kTextUnavailable = 20013;
constexpr UINT kMetafileUnavailable = 20014;
constexpr UINT kMovieUnavailable = 20015;
constexpr UINT kGifUnavailable = 20016;

// The file dialog of each import kind: filter and caption.
struct SImportDialog {
  UINT filter;
  UINT caption;
};
constexpr SImportDialog kDialogs[6] = {{7041, 7465}, {7852, 7470}, {7435, 7464},
                                       {7031, 7459}, {7846, 7468}, {7793, 7467}};

CString LowerExtension(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  const int dot = path.ReverseFind(u'.');
  CString ext = dot > slash ? path.Mid(dot) : CString();
  ext.MakeLower();
  return ext;
}

bool OneOf(const CString& ext, std::initializer_list<const char16_t*> list) {
  for (const char16_t* e : list)
    if (ext == CString(e)) return true;
  return false;
}

CDorvoObj* Refuse(UINT& messageId, UINT why) {
  messageId = why;
  return nullptr;
}

}  // namespace

CString CDocObj::MakeImportPathAbsolute(const CString& path) const {
  if (path.IsEmpty() || path[0] == u'/' || m_movieFolder.IsEmpty()) return path;
  CString folder = m_movieFolder;
  if (folder[folder.GetLength() - 1] != u'/') folder += u"/";
  return folder + path;
}

CDorvoObj* CDocObj::ImportFile(int kind, const CString& path, bool toLibrary, UINT& messageId) {
  messageId = kNotSupported;
  const CString full = MakeImportPathAbsolute(path);
  const CString ext = LowerExtension(full);
  bool batchSelect = true;
  CDorvoObj* result = nullptr;
  bool chosen = true;
  if ((kind == 3 || kind == -1) && OneOf(ext, {u".swf", u".exe"})) {
    result = InsertSwfFile(full, toLibrary, messageId);
  } else if ((kind == 3 || kind == -1) && OneOf(ext, {u".qmv", u".qbk"})) {
    result = InsertMovieFile(full, CString(), false, false, toLibrary, messageId);
  } else if ((kind == 3 || kind == -1) && ext == CString(u".gif")) {
    result = InsertGifFile(full, toLibrary, messageId);
  } else if ((kind == 5 || kind == -1) && ext == CString(u".txt")) {
    result = InsertTextFile(full, toLibrary, messageId);
  } else if ((kind == 4 || kind == -1) && ext == CString(u".wmf")) {
    result = InsertWmfFile(full, toLibrary, messageId);
  } else if ((kind == 4 || kind == -1) && ext == CString(u".emf")) {
    result = InsertMetafile(full, toLibrary, messageId);
  } else if ((kind == 2 || kind == -1) && OneOf(ext, {u".bmp", u".dib"})) {
    result = InsertBmpFile(full, toLibrary, messageId);
  } else if ((kind == 2 || kind == -1) && ext == CString(u".gif")) {
    result = InsertGifFile(full, toLibrary, messageId);
  } else if ((kind == 2 || kind == -1) && OneOf(ext, {u".jpg", u".jif", u".jpe", u".jpeg"})) {
    result = InsertJpegFile(full, false, toLibrary, messageId);
  } else if ((kind == 2 || kind == -1) && ext == CString(u".png")) {
    result = InsertPngFile(full, toLibrary, messageId);
  } else if ((kind == 2 || kind == -1) && ext == CString(u".psd")) {
    // Photoshop files are recognised and always refused.
    messageId = kNotSupported;
    chosen = false;
  } else if (kind == 1 || kind == -1) {
    result = InsertVideoFile(full, toLibrary, messageId, batchSelect);
  } else if (kind == 0) {
    batchSelect = false;
    result = InsertSoundFile(full, toLibrary, messageId, batchSelect);
  } else {
    chosen = false;
  }
  if (chosen && m_bImportBatch && batchSelect && result) m_importBatch.push_back(result);
  return result;
}

CDorvoObj* CDocObj::ImportWithDialog(int kind, bool toLibrary) {
  if (kind < 0 || kind > 5) return nullptr;
  const SImportDialog& dialog = kDialogs[kind];
  FileChooserRequest request;
  request.multiple = true;
  request.title = LoadString(dialog.caption);
  request.filter = LoadString(dialog.filter);
  const std::vector<CString> files = Services().ChooseFiles(request);
  if (files.empty()) return nullptr;
  const bool batch = files.size() > 1;
  if (batch) {
    m_bImportBatch = true;
    m_importBatch.clear();
  }
  CDorvoObj* last = nullptr;
  for (const CString& file : files) {
    if (file.IsEmpty()) continue;
    UINT messageId = kUnableToRead;
    last = ImportFile(kind, file, toLibrary, messageId);
    if (!last && messageId != kCancelled && messageId != 1) {
      MessageBoxRequest box;
      box.text = LoadString(messageId) + CString(u"\n") + MakeImportPathAbsolute(file);
      box.caption = LoadString(dialog.caption);
      box.style = MB_OK | MB_ICONEXCLAMATION;
      Services().ShowMessageBox(box);
    }
  }
  if (batch) {
    // Everything the files brought in ends up selected together.
    bool first = true;
    for (CDorvoObj* object : m_importBatch) {
      CDorvoObj* parent = object->GetParent();
      if (!parent) continue;
      if (first) parent->SelectOnly(object, true);
      else parent->AddChildToSelection(object, true);
      first = false;
    }
    m_importBatch.clear();
    m_bImportBatch = false;
    UpdateAllViews();
  }
  return last;
}

// ---- importers -------------------------------------------------------------------------------

CDorvoObj* CDocObj::InsertMovieFile(const CString&, const CString&, bool, bool, bool, UINT& messageId) {
  return Refuse(messageId, kMovieUnavailable);
}

CDorvoObj* CDocObj::InsertGifFile(const CString&, bool, UINT& messageId) {
  return Refuse(messageId, kGifUnavailable);
}

CDorvoObj* CDocObj::InsertJpegFile(const CString&, bool, bool, UINT& messageId) {
  return Refuse(messageId, kImageUnavailable);
}

CDorvoObj* CDocObj::InsertBmpFile(const CString&, bool, UINT& messageId) {
  return Refuse(messageId, kImageUnavailable);
}

CDorvoObj* CDocObj::InsertPngFile(const CString&, bool, UINT& messageId) {
  return Refuse(messageId, kImageUnavailable);
}

CDorvoObj* CDocObj::InsertTextFile(const CString&, bool, UINT& messageId) {
  return Refuse(messageId, kTextUnavailable);
}

CDorvoObj* CDocObj::InsertWmfFile(const CString& path, bool toLibrary, UINT& messageId) {
  return InsertMetafile(path, toLibrary, messageId);
}

CDorvoObj* CDocObj::InsertMetafile(const CString&, bool, UINT& messageId) {
  return Refuse(messageId, kMetafileUnavailable);
}

