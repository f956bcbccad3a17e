// The library image item: its stored forms, equivalence, loading of files,
// thumbnail, script properties and the linkage kept by its bitmap.
#include "geometry/image_obj.h"

#include <algorithm>
#include <cmath>

#include "base/content/content_archive.h"
#include "base/content/object_stream.h"
#include "base/content/style_document.h"
#include "base/values/scalar.h"
#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "imaging/bits_core.h"
#include "imaging/bits_files.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "model/script_bridge.h"
#include "platform/archive.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"

// Keeps an image item as a thin shell around one bitmap handle: file name, linkage and size
// questions are forwarded to the bitmap, and an empty handle gives a default answer. SetBits and
// AdoptBits make the item the bitmap's owner, while ShareBits only stores the handle, so a held
// bitmap may name another owner. A bitmap is created by LoadFile or read by Serialize, which
// chooses a layout by stored version and turns the oldest ones into pixels through
// ReadFirstPixels. Scripts reach the item through GetScriptProperty, whose crop function finds its
// way back to CropToAspectRatio.
IMPLEMENT_SERIAL(CImageObj, CContentObj, VERSIONABLE_SCHEMA | CImageObj::kSchema)

namespace {

constexpr UINT kCopyName = 6065;
constexpr UINT kCopyNumberedName = 6064;
// Pixels of the first stored versions are refused beyond this many.
constexpr ULONGLONG kMaxStoredPixels = ULONGLONG(1) << 26;

// Null when there is no object, when it has no document, or when its document is not an
// IStyleDocument; dynamic_cast passes a null pointer through as null.
IStyleDocument* StyleDocumentOf(const CDorvoObj* object) {
  return dynamic_cast<IStyleDocument*>(object ? object->GetDocObj() : nullptr);
}


// The result is set to undefined first, so each early return leaves that answer. The argument
// count is passed on because it decides whether the first number is a ratio or a width.
void CropFunction(CQJObjectBase*, CQJObjectBase* thisObject, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  if (!thisObject || args.empty()) return;
  auto* image = DYNAMIC_DOWNCAST(CImageObj, ScriptEngineBridge().GetMovieObject(thisObject));
  if (!image) return;
  image->CropToAspectRatio(int(args.size()), args[0].ToNumber(), args.size() > 1 ? args[1].ToNumber() : 0.0);
}

// Bytes of the first stored versions, read in pieces so that a damaged
// count fails at the end of the data rather than allocating first.
std::vector<BYTE> ReadBytes(CArchive& ar, ULONGLONG count) {
  std::vector<BYTE> bytes;
  while (bytes.size() < count) {
    const size_t done = bytes.size();
    // At most 4 MiB is added per pass, so a count of 10 MiB is read as 4, 4 and 2 MiB, and a false
    // count costs at most one piece beyond the data that exists.
    const UINT n = UINT(std::min<ULONGLONG>(count - done, ULONGLONG(1) << 22));
    bytes.resize(done + n);
    if (ar.Read(bytes.data() + done, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  }
  return bytes;
}

}  // namespace

CImageObj::CImageObj() = default;

// The owner is cleared only if it is still this item, because a bitmap taken through ShareBits may
// belong to something else and must keep its owner.
CImageObj::~CImageObj() {
  if (CBitsJPEG* bits = m_bits.GetPointer()) {
    if (bits->GetOwner() == this) bits->SetOwner(nullptr);
  }
  m_bits.Reset();
}

void CImageObj::AdoptBits() {
  if (CBitsJPEG* bits = m_bits.GetPointer()) {
    bits->SetParent(nullptr);
    bits->SetOwner(this);
  }
}

void CImageObj::SetBits(const CSmartHandle<CBitsJPEG>& bits) {
  m_bits = bits;
  AdoptBits();
}

void CImageObj::ShareBits(const CSmartHandle<CBitsJPEG>& bits) { m_bits = bits; }

// The file name is cleared last because it is stored in the bitmap, which must already be in the
// handle.
void CImageObj::CreateBits() {
  CSmartHandle<CBitsJPEG> bits;
  bits.SetPointer(new CBitsJPEG(StyleDocumentOf(this)));
  SetBits(bits);
  SetFileName(CString());
}

void CImageObj::DeleteContents() {
  if (IsContentsDeleted()) return;
  CContentObj::DeleteContents();
  if (CBitsJPEG* bits = m_bits.GetPointer()) {
    bits->SetParent(nullptr);
    bits->SetOwner(nullptr);
  }
  m_bits.Reset();
}

// Handles with the same index are equal without comparing pixels. Otherwise both items must hold a
// bitmap, and IsEqual decides.
bool CImageObj::IsEquivalentTo(const CDorvoObj* other) const {
  if (other == this) return true;
  const auto* o = DYNAMIC_DOWNCAST(CImageObj, other);
  if (!o || !CContentObj::IsEquivalentTo(other)) return false;
  if (m_bits.GetIndex() == o->m_bits.GetIndex()) return true;
  return m_bits.GetPointer() && o->m_bits.GetPointer() && m_bits->IsEqual(o->m_bits.GetPointer());
}

// The base call comes first so that StyleDocumentOf asks the item in its new place; the bitmap
// keeps its own document pointer and has to be told.
void CImageObj::SetParent(CDorvoObj* parent) {
  CContentObj::SetParent(parent);
  if (CBitsJPEG* bits = m_bits.GetPointer()) bits->SetDocument(StyleDocumentOf(this));
}

CString CImageObj::GetNameOrTypeName() const {
  const CString name = GetName();
  return name.IsEmpty() ? GetFileName() : name;
}

CString CImageObj::GetFileName() const {
  const CBitsJPEG* bits = m_bits.GetPointer();
  return bits ? bits->GetFileName() : CString();
}

// Without a bitmap there is nowhere to keep the name and the call does nothing.
void CImageObj::SetFileName(const CString& name) {
  if (CBitsJPEG* bits = m_bits.GetPointer()) SetBitsSourceFileName(*bits, name);
}

// The new bitmap replaces the old one before the file is read, so a failed load does not bring the
// old image back. An item that already has a name keeps it, and AfterLoad runs only on success.
int CImageObj::LoadFile(const CString& path) {
  CreateBits();
  if (!LoadBitsFromFile(*m_bits, path)) return -1;
  SetFileName(path);
  if (GetName().IsEmpty()) {
    const CString base = CFile::TitleOfPath(path);
    CString candidate = base;
    if (CDorvoObj* parent = GetParent()) {
      // The plain title is tried first, then the kCopyName text, then the numbered text with 2, 3
      // and so on. Each is built from the base title, so suffixes do not pile up, and finding this
      // very item counts as free.
      for (int n = 1; ; ++n) {
        CDorvoObj* taken = parent->FindDescendantByName(candidate, true, nullptr, false);
        if (!taken || taken == this) break;
        candidate = n == 1 ? FormatString(kCopyName, base) : FormatString(kCopyNumberedName, base, n);
      }
    }
    SetName(candidate);
  }
  AfterLoad();
  return 0;
}

bool CImageObj::ImportFile(const CString& path, int) { return LoadFile(path) == 0; }

void CImageJpeg::AfterLoad() {
  if (CBitsJPEG* bits = GetBits().GetPointer()) bits->SetQuality(100);
}

// Fits the bitmap by its longer side and centres the other. A 200 by 100 image in a cell from 0 to
// 50 gets a height of 50 * 100 / 200 = 25, a top of 25 - 12 = 13 and a bottom of 38. Sizes of zero
// go to the icon, which also protects the divisions, and the products are 64-bit.
int CImageObj::DrawItem(CCanvas& dc, const CRect& rect, int flags) {
  const CBitsJPEG* bits = m_bits.GetPointer();
  if (!bits || bits->GetWidth() <= 0 || bits->GetHeight() <= 0) return DrawIcon(dc, rect, flags);
  const LONG w = bits->GetWidth(), h = bits->GetHeight();
  CRect drawn = rect;
  if (h < w) {
    const LONG dh = LONG(LONGLONG(rect.right - rect.left) * h / w);
    drawn.top = (rect.top + rect.bottom) / 2 - dh / 2;
    drawn.bottom = drawn.top + dh;
  } else {
    const LONG dw = LONG(LONGLONG(rect.bottom - rect.top) * w / h);
    drawn.left = (rect.left + rect.right) / 2 - dw / 2;
    drawn.right = drawn.left + dw;
  }
  DrawBits(*bits, dc, drawn, false);
  return 18;
}

bool CImageObj::GetScriptProperty(const CString& name, CQJValue& out) {
  const CBitsJPEG* bits = m_bits.GetPointer();
  if (name == u"isImage") {
    out = CQJValue(true);
    return true;
  }
  // An item without a bitmap answers undefined for what only the bitmap knows.
  if (name == u"filename") {
    out = bits ? CQJValue(bits->GetFileName()) : CQJValue();
    return true;
  }
  if (name == u"quality") {
    out = bits ? CQJValue(bits->GetQuality()) : CQJValue();
    return true;
  }
  // These answer the encoded size, whereas the original names below answer GetWidth and GetHeight.
  if (name == u"width" || name == u"height") {
    out = bits ? CQJValue(int(name == u"width" ? bits->GetEncodedWidth() : bits->GetEncodedHeight())) : CQJValue();
    return true;
  }
  if (name == u"originalWidth" || name == u"widthOriginal") {
    out = bits ? CQJValue(int(bits->GetWidth())) : CQJValue();
    return true;
  }
  if (name == u"originalHeight" || name == u"heightOriginal") {
    out = bits ? CQJValue(int(bits->GetHeight())) : CQJValue();
    return true;
  }
  if (name == u"cropToAspectRatio") {
    // Made on the first request and shared by all items; CropFunction finds the item through the
    // object it is called on, so the function holds no item of its own.
    static CQJValue function = ScriptEngineBridge().MakeNativeFunction(CString(u"cropToAspectRatio"), &CropFunction);
    out = function;
    // The document is marked modified when the function is fetched; CropFunction does not mark it
    // when called.
    if (IDocRoot* doc = GetDocObj() ? GetDocObj()->AsDocRoot() : nullptr) {
      doc->RefreshStatus();
      doc->SetModifiedFlag(true);
    }
    return true;
  }
  return CContentObj::GetScriptProperty(name, out);
}

// Trims equal margins from the sides that are too long. A 400 by 200 image cropped to ratio 1 has
// a ratio of 2, so newWidth is 200 and 100 pixels go from the left and the right; a 200 by 400
// image loses 100 at top and bottom instead.
void CImageObj::CropToAspectRatio(int argumentCount, double first, double second) {
  CBitsJPEG* bits = m_bits.GetPointer();
  if (!bits || argumentCount < 1) return;
  double ratio = 1.0, w = 0, h = 0;
  if (argumentCount == 1) {
    ratio = first;
  } else if (argumentCount == 2) {
    // Sizes below 1 count as 1, so a zero height does not reach the division.
    w = std::max(first, 1.0);
    h = std::max(second, 1.0);
    ratio = w / h;
  }
  // The old crop is dropped first, so crops do not add up over calls, and an image that already
  // has the ratio ends uncropped.
  bits->SetCrop(0, 0, 0, 0);
  const double W = bits->GetWidth(), H = std::max<double>(bits->GetHeight(), 1.0);
  double newWidth = W, newHeight = H;
  const double imageRatio = W / H;
  // The tolerance is half a pixel's worth of ratio, 0.00125 for a width of 400. A ratio that is
  // not a number enters this block but fails both comparisons inside, so nothing is cropped.
  if (!(std::fabs(imageRatio - ratio) <= 0.5 / std::max(W, 1.0))) {
    if (imageRatio > ratio) {
      newWidth = ratio * H;
      const LONG m = ClampRound((W - newWidth) * 0.5);
      bits->SetCrop(m, 0, m, 0);
    } else if (ratio > 0) {
      newHeight = W / ratio;
      const LONG m = ClampRound((H - newHeight) * 0.5);
      bits->SetCrop(0, m, 0, m);
    }
  }
  if (argumentCount == 2 && w != 0 && h != 0 && newWidth != 0 && newHeight != 0) {
    // The larger factor is used so that neither side falls below the requested size: 100 by 100
    // asked of a 200 by 200 crop gives 50 percent. Results of 100 or more are ignored, so the
    // image is not enlarged.
    const int s = ClampRound(100.0 * std::max(w / newWidth, h / newHeight));
    if (s < 100) bits->SetResolutionPercent(s);
  }
}

void CImageObj::Serialize(CArchive& ar) {
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (!root) root = GetDocObj();
  if (ar.IsLoading()) ResetForDocument(root);
  CContentObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (ar.IsStoring()) {
    // The flag tells whether the document had a current undo state. Loading reads it only to keep
    // the stream in step.
    ar << kSchema << DWORD(doc && doc->GetCurrentUndoState() ? 1 : 0);
    ar.WriteObject(m_bits.GetPointer());
    return;
  }
  // Version 6 and later hold a flag and the bitmap object. Earlier ones start with the name,
  // followed by a bitmap object in 4 and 5, the bitmap's own data in 3, and bare pixels below
  // that.
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  if (v >= 6) {
    DWORD snapshot = 0;
    ar >> snapshot;
    ReadContentObject(ar, m_bits);
  } else {
    CString name;
    ar >> name;
    SetName(name);
    if (v >= 4) {
      ReadContentObject(ar, m_bits);
    } else if (v == 3) {
      // Version 3 stored no object to create from, so an empty bitmap must exist before it can
      // read its data.
      CreateBits();
      m_bits->Serialize(ar);
      m_bits->InvalidateCache();
    } else {
      CreateBits();
      ReadFirstPixels(ar, v);
    }
  }
  if (CBitsJPEG* bits = m_bits.GetPointer()) {
    bits->SetDocument(dynamic_cast<IStyleDocument*>(root));
    AdoptBits();
    SetFileName(GetFileName());
  }
}

// Needs the empty bitmap made by CreateBits, since the pixels are put into m_bits at the end. The
// fields must be read in exactly this order.
void CImageObj::ReadFirstPixels(CArchive& ar, BYTE version) {
  DWORD width = 0, height = 0, bytesPerPixel = 0, ignored = 0;
  ar >> width >> height >> bytesPerPixel >> ignored;
  if (width > DWORD(CPixels::kMaxDimension) || height > DWORD(CPixels::kMaxDimension) ||
      ULONGLONG(width) * height > kMaxStoredPixels)
    AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  std::vector<BYTE> table;
  DWORD colourCount = 0, bytesPerColour = 0;
  if (bytesPerPixel == 1) {
    ar >> colourCount >> bytesPerColour;
    // With these limits the table takes at most 65536 * 4 = 262144 bytes.
    if (colourCount > 65536 || bytesPerColour > 4)
      AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    table = ReadBytes(ar, ULONGLONG(colourCount) * bytesPerColour);
  }
  const std::vector<BYTE> data = ReadBytes(ar, ULONGLONG(width) * height * bytesPerPixel);
  // Version 2 has one more value after the pixels; it is read even though unused, so that the
  // archive stands at the next object.
  if (version == 2) ar >> ignored;
  const size_t n = size_t(width) * size_t(height);
  std::vector<DWORD> words(n);
  bool loaded = true;
  // Words hold alpha in the top byte, then red, green and blue, so the stored bytes 10 20 30 FF
  // become 0xFF302010.
  if (bytesPerPixel == 4) {
    for (size_t i = 0; i < n; ++i)
      words[i] = DWORD(data[i * 4]) | DWORD(data[i * 4 + 1]) << 8 | DWORD(data[i * 4 + 2]) << 16 |
                 DWORD(data[i * 4 + 3]) << 24;
  } else if (bytesPerPixel == 3) {
    for (size_t i = 0; i < n; ++i)
      words[i] = 0xFF000000u | DWORD(data[i * 3]) | DWORD(data[i * 3 + 1]) << 8 | DWORD(data[i * 3 + 2]) << 16;
  } else if (bytesPerPixel == 1 && (bytesPerColour == 3 || bytesPerColour == 4)) {
    // Red, green, blue (and alpha) entries; an index beyond the table is
    // transparent black.
    for (size_t i = 0; i < n; ++i) {
      // A three-byte entry FF 80 00 becomes 0xFFFF8000, with full alpha supplied.
      const DWORD index = data[i];
      if (index >= colourCount) {
        words[i] = 0;
        continue;
      }
      const BYTE* e = table.data() + size_t(index) * bytesPerColour;
      const DWORD alpha = bytesPerColour == 4 ? e[3] : 255;
      words[i] = DWORD(e[2]) | DWORD(e[1]) << 8 | DWORD(e[0]) << 16 | alpha << 24;
    }
  } else {
    loaded = false;
  }
  // An unsupported layout or an empty image raises no error; the item keeps its empty bitmap, and
  // the data has already been consumed.
  if (!loaded || n == 0) return;
  auto* pixels = new CBitsObj();
  pixels->SetPixelData(words.data(), LONG(width), LONG(height));
  CSmartHandle<CBitsObj> handle;
  handle.SetPointer(pixels);
  m_bits->SetBits(handle);
}

// ---- linkage, kept by the bitmap ----------------------------------------------------------------

bool CImageObj::HasAssetAttributes() const { return m_bits.GetPointer() != nullptr; }
// Without a bitmap the getters below answer false, an empty string or frame 1, and the setters
// drop their value.
bool CImageObj::IsAssetEnabled() const { return m_bits.GetPointer() && m_bits->IsAssetEnabled(); }
void CImageObj::SetAssetEnabled(bool on) {
  if (CBitsJPEG* b = m_bits.GetPointer()) b->SetAssetEnabled(on);
}
CString CImageObj::GetAssetName() const { return m_bits.GetPointer() ? m_bits->GetAssetName() : CString(); }
void CImageObj::SetAssetName(const CString& name) {
  if (CBitsJPEG* b = m_bits.GetPointer()) b->SetAssetName(name);
}
int CImageObj::GetDefineFrame() const { return m_bits.GetPointer() ? m_bits->GetDefineFrame() : 1; }
void CImageObj::SetDefineFrame(int frame) {
  if (CBitsJPEG* b = m_bits.GetPointer()) b->SetDefineFrame(frame);
}
CString CImageObj::GetAssetClassName() const { return m_bits.GetPointer() ? m_bits->GetAssetClassName() : CString(); }
void CImageObj::SetAssetClassName(const CString& name) {
  if (CBitsJPEG* b = m_bits.GetPointer()) b->SetAssetClassName(name);
}
bool CImageObj::IsImportEnabled() const { return m_bits.GetPointer() && m_bits->IsImportEnabled(); }
void CImageObj::SetImportEnabled(bool on) {
  if (CBitsJPEG* b = m_bits.GetPointer()) b->SetImportEnabled(on);
}
CString CImageObj::GetAssetSwfFile() const { return m_bits.GetPointer() ? m_bits->GetAssetSwfFile() : CString(); }
void CImageObj::SetAssetSwfFile(const CString& file) {
  if (CBitsJPEG* b = m_bits.GetPointer()) b->SetAssetSwfFile(file);
}
CString CImageObj::GetAssetImportName() const {
  return m_bits.GetPointer() ? m_bits->GetAssetImportName() : CString();
}
void CImageObj::SetAssetImportName(const CString& name) {
  if (CBitsJPEG* b = m_bits.GetPointer()) b->SetAssetImportName(name);
}
bool CImageObj::WriteAssetDefinition(CSwf* swf, int flags) {
  CBitsJPEG* b = m_bits.GetPointer();
  return b && b->WriteAssetDefinition(swf, flags);
}
