// The one dispatcher through which outside files come into a movie, the
// import dialog of each kind, and the importers of the file kinds.
#include <algorithm>
#include <new>
#include <stdexcept>

#include "document/doc_obj.h"
#include "files/file_dialog.h"
#include "geometry/graphic_obj.h"
#include "document/import_images.h"
#include "document/import_metafile.h"
#include "geometry/image_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style.h"
#include "imaging/bits_core.h"
#include "imaging/image_files.h"
#include "model/util/text_files.h"
#include "text/text_obj.h"
#include "platform/error_once.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

constexpr UINT kUnableToRead = 7814;
constexpr ULONGLONG kLargestTextFile = 16u << 20;
// An image file that is damaged or not of a kind we read, and one too
// large to import.
constexpr UINT kImageUnreadable = 20120;
constexpr UINT kImageTooLarge = 20121;
// "There was not enough memory to complete the operation."
constexpr UINT kNotEnoughMemory = 6168;
constexpr UINT kOpeningFileText = 6194;  // "Opening %1 ..."
constexpr UINT kOpenedFileText = 6193;   // "Opened %1"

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


// A path without an extension takes the importer's own.
// The lines of a text file without a byte-order mark when it is well-formed
// UTF-8 with some character above ASCII, joined by line feeds (its last
// line end dropped); false otherwise.
bool ReadUtf8WithoutMark(const CString& path, CString& out) {
  std::vector<BYTE> bytes;
  try {
    CFile f(path, CFile::modeRead);
    const ULONGLONG n = f.GetLength();
    if (n > kLargestTextFile) return false;
    bytes.resize(size_t(n));
    if (n && f.Read(bytes.data(), UINT(n)) != UINT(n)) return false;
  } catch (...) {
    return false;
  }
  if (bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) return false;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return false;
  bool wide = false;
  for (size_t i = 0; i < bytes.size();) {
    const BYTE b = bytes[i];
    const int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 && b >= 0xC2 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 && b <= 0xF4 ? 3 : -1;
    if (more < 0 || i + size_t(more) >= bytes.size()) return false;
    for (int k = 1; k <= more; ++k)
      if ((bytes[i + size_t(k)] & 0xC0) != 0x80) return false;
    wide = wide || more > 0;
    i += size_t(more) + 1;
  }
  if (!wide) return false;
  CString text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  text.Replace(CString(u"\r\n"), CString(u"\n"));
  text.Replace(u'\r', u'\n');
  if (!text.IsEmpty() && text[text.GetLength() - 1] == u'\n') text = text.Left(text.GetLength() - 1);
  out = text;
  return true;
}

CString WithImageExtension(const CString& path, const char16_t* ext) {
  const int slash = path.ReverseFind(u'/');
  const int dot = path.ReverseFind(u'.');
  return dot > slash ? path : path + CString(ext);
}

}  // namespace

CString CDocObj::MakeImportPathAbsolute(const CString& path) const {
  if (path.IsEmpty() || path[0] == u'/' || m_movieFolder.IsEmpty()) return path;
  CString folder = m_movieFolder;
  if (folder[folder.GetLength() - 1] != u'/') folder += u"/";
  return folder + path;
}

CDorvoObj* CDocObj::ImportFile(int kind, const CString& path, bool toLibrary, UINT& messageId) {
  // Every way a file comes in (a dialog, a drop, a file opened as a movie,
  // a script) passes here: what an importer did not foresee, a size past
  // memory included, ends as that file's refusal.
  try {
    messageId = kImportNotSupported;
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
      messageId = kImportNotSupported;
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
  } catch (const std::bad_alloc&) {
    messageId = kNotEnoughMemory;
  } catch (const std::length_error&) {
    messageId = kNotEnoughMemory;
  } catch (const CMemoryException&) {
    messageId = kNotEnoughMemory;
  } catch (const std::exception&) {
    messageId = kImportNotSupported;
  }
  return nullptr;
}

CDorvoObj* CDocObj::ImportWithDialog(int kind, bool toLibrary) {
  if (kind < 0 || kind > 5) return nullptr;
  const SImportDialog& dialog = kDialogs[kind];
  // Each kind of file remembers the folder it was last imported from.
  static constexpr int kLocations[6] = {CFileDialogEx::kAudio,      CFileDialogEx::kVideo,
                                        CFileDialogEx::kImages,     CFileDialogEx::kAnimations,
                                        CFileDialogEx::kVectorFiles, CFileDialogEx::kTextFiles};
  CFileDialogEx chooser(true, CString(), CString(), true, LoadString(dialog.filter), CFileDialogEx::kRememberFilter);
  chooser.SetTitle(LoadString(dialog.caption));
  chooser.SetLocationId(kLocations[kind]);
  if (chooser.DoModal() != IDOK) return nullptr;
  const std::vector<CString> files = chooser.GetPathNames();
  const bool batch = files.size() > 1;
  if (batch) {
    m_bImportBatch = true;
    m_importBatch.clear();
  }
  CDorvoObj* last = nullptr;
  for (const CString& file : files) {
    if (file.IsEmpty()) continue;
    UINT messageId = kUnableToRead;
    // Each file may show the importers' once-only errors again.
    ResetErrorOnce();
    last = ImportFile(kind, file, toLibrary, messageId);
    if (!last && messageId != kImportCancelled && messageId != 1) {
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

CDorvoObj* CDocObj::InsertGifFile(const CString& path, bool toLibrary, UINT& messageId) {
  const CString full = WithImageExtension(path, u".gif");
  // A file of several images becomes an animation; one image, or a file
  // that is not a GIF after all, goes the way of every image.
  std::vector<BYTE> bytes;
  SGifAnimation gif;
  if (ReadImageFileBytes(full.ToUtf8(), bytes)) {
    if (!DecodeGifAnimation(bytes.data(), bytes.size(), SImageLimits(), gif) &&
        (gif.error == EImageError::kTooLarge || gif.error == EImageError::kBadIndex))
      return Refuse(messageId, gif.error == EImageError::kTooLarge ? kImageTooLarge : kImageUnreadable);
    if (gif.frames.size() > 1) return InsertAnimatedGif(*this, full, gif, toLibrary, messageId);
  }
  return InsertImageFile(full, int(EImageFileKind::kGif), toLibrary, messageId);
}

CDorvoObj* CDocObj::InsertJpegFile(const CString& path, bool, bool toLibrary, UINT& messageId) {
  return InsertImageFile(WithImageExtension(path, u".jpg"), int(EImageFileKind::kJpeg), toLibrary, messageId);
}

CDorvoObj* CDocObj::InsertBmpFile(const CString& path, bool toLibrary, UINT& messageId) {
  return InsertImageFile(WithImageExtension(path, u".bmp"), int(EImageFileKind::kBmp), toLibrary, messageId);
}

CDorvoObj* CDocObj::InsertPngFile(const CString& path, bool toLibrary, UINT& messageId) {
  return InsertImageFile(WithImageExtension(path, u".png"), int(EImageFileKind::kPng), toLibrary, messageId);
}

CDorvoObj* CDocObj::InsertImageFile(const CString& full, int kind, bool toLibrary, UINT& messageId) {
  // A large image takes a moment to decode: the status bar says which.
  Services().SetStatusText(FormatString(kOpeningFileText, full));
  SDecodedImage image;
  if (!DecodeImageFile(full.ToUtf8(), kind, SImageLimits(), image))
    return Refuse(messageId, image.error == EImageError::kTooLarge ? kImageTooLarge : kImageUnreadable);
  Services().SetStatusText(FormatString(kOpenedFileText, full));
  const CString name = CFile::TitleOfPath(full);
  CDorvoObj* made = InsertDecodedImage(image, name, full, CString(u"Insert ") + name, toLibrary);
  if (!made) return Refuse(messageId, kImportNotSupported);
  return made;
}

CDorvoObj* CDocObj::InsertDecodedImage(SDecodedImage& image, const CString& name, const CString& sourcePath,
                                       const CString& undoLabel, bool toLibrary) {
  CDorvoObj* target = toLibrary ? nullptr : GetImportTimeline();
  if (!toLibrary && !target) return nullptr;
  // JPEG pictures keep their full quality.
  const bool jpeg = image.formatText.rfind("JPEG", 0) == 0;
  auto* pixels = new CBitsObj();
  pixels->SetDecodedImage(image, sourcePath, LONG(std::min<size_t>(image.pixels.size() * 4, 0x7FFFFFFF)));
  pixels->WarnJpegRecompression();
  CSmartHandle<CBitsJPEG> bits = CBitsJPEG::Holding(pixels, static_cast<IStyleDocument*>(this));
  if (jpeg) bits->SetQuality(100);
  if (toLibrary) return AddImportedImageItem(*this, bits, name);
  if (!m_bOpeningForeign) RecordChange(undoLabel);
  // The image becomes a library item, and the placed graphic holds a
  // rectangle of the image's size filled with the clipped bitmap, its fill
  // linked to the item by name.
  CDorvoObj* item = AddImportedImageItem(*this, bits, name);
  auto* graphic = new CGraphicObj(target);
  graphic->SetName(name);
  auto* part = new CShapeWithStyle();
  graphic->GetOwnCore()->AddShape(part);
  part->MakeBitmapRectangle(0x41, bits);
  if (item && part->GetFillStyleCount() > 0) part->GetFillStyle(1)->SetName(item->GetName());
  graphic->CenterSymbolOnOrigin();
  // Its centre on the middle of the stage for a scene, on the symbol's
  // origin inside a symbol.
  CMatrix3 at;
  if (target->GetParentObj() == this) {
    double stageWidth = 0, stageHeight = 0;
    GetStageSize(stageWidth, stageHeight);
    at.SetTranslation(CDoublePoint(stageWidth * 10.0, stageHeight * 10.0));
  }
  graphic->SetPlacementMatrix(at);
  graphic->SetParent(target);
  target->AddChildHead(graphic);
  target->SelectOnly(graphic, true);
  UpdateAllViews();
  return graphic;
}

CDorvoObj* CDocObj::InsertTextFile(const CString& path, bool toLibrary, UINT& messageId) {
  const CString full = WithImageExtension(path, u".txt");
  CStdioFileEx file;
  if (!file.Open(full, CFile::modeRead | CFile::typeText)) return Refuse(messageId, kImportNotSupported);
  // A text object is no place for a book: a file larger than this is
  // refused before it is read.
  if (file.GetLength() > kLargestTextFile) return Refuse(messageId, kImportNotSupported);
  auto* target = toLibrary ? nullptr : DYNAMIC_DOWNCAST(CSymbolObj, GetImportTimeline());
  if (!toLibrary && !target) return Refuse(messageId, kImportNotSupported);
  // Each line is a paragraph of the text.
  CString text, line;
  bool first = true;
  while (file.ReadString(line)) {
    if (!first) text += u"\n";
    text += line;
    first = false;
  }
  file.Close();
  // A file without a byte-order mark whose bytes are all well-formed UTF-8
  // is UTF-8 (what Linux programs write); other such files are in the
  // ANSI code page.
  if (CString utf8; ReadUtf8WithoutMark(full, utf8)) text = utf8;
  const CString name = CFile::TitleOfPath(full);
  // One undo entry, whatever the new text's settings record on their own.
  CDocEditGroup group(this);
  if (!m_bOpeningForeign) RecordCommandState(CString(u"Insert ") + name);
  auto* object = new CTextObj(u"", toLibrary ? static_cast<CDorvoObj*>(this) : target);
  if (auto* templ = dynamic_cast<CTextObj*>(GetTextTemplate())) {
    templ->SyncRightMarginWithOwner();
    object->CopyContentFrom(*templ);
  }
  object->SetName(name);
  if (object->IsStaticText()) {
    // A static text wraps at three quarters of the stage's width.
    object->SetRightMarginScaled(0.75 * m_stageWidth * 20);
    object->SetMarginsEnabled(true);
  }
  object->SetSourceFile(full);
  if (toLibrary) {
    object->SetText(text);
    object->RelayoutNow();
    CDorvoObj* item = AddSymbolToLibrary(object, 0);
    UpdateAllViews();
    return item ? item : object;
  }
  object->SetText(text);
  object->RelayoutNow();
  // Its centre on the middle of the stage for a scene, on the symbol's
  // origin inside a symbol, as an imported picture.
  CDoubleRect box;
  object->GetBoundsInParent(box, nullptr, true);
  const CDoublePoint centre =
      target->GetParentObj() == this ? CDoublePoint(m_stageWidth * 10.0, m_stageHeight * 10.0) : CDoublePoint(0, 0);
  CMatrix3 at = object->GetPlacementMatrix();
  at.SetTranslation(at.GetTranslation() + centre - box.CenterPoint());
  object->SetPlacementMatrix(at);
  target->AddChildHead(object);
  target->ClearSelection();
  target->SelectChild(object);
  UpdateAllViews();
  return object;
}

CDorvoObj* CDocObj::InsertWmfFile(const CString& path, bool toLibrary, UINT& messageId) {
  return InsertMetafile(WithImageExtension(path, u".wmf"), toLibrary, messageId);
}

CDorvoObj* CDocObj::InsertMetafile(const CString& path, bool toLibrary, UINT& messageId) {
  return InsertMetafileDrawing(*this, WithImageExtension(path, u".emf"), toLibrary, messageId);
}

