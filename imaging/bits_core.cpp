/*
 * Keeps a bitmap's pixels and the settings a character applies to them, and reads and writes both.
 * CPixels holds a constant block of 0xAARRGGBB words; CBitsObj adds file name, source id and JPEG
 * bytes, decodes the stored forms into the block and keeps scaled copies for drawing. CBitsCore
 * refers to a CBitsObj that other characters may share, runs its crop, resize, effect and colour
 * steps on a copy of the pixels, and caches a preview and an encoding. To change pixels it first
 * takes an object of its own, and a changed setting goes with InvalidateCache. Process-wide lists
 * of live and folded pixel objects share one mutex.
 */
#include "imaging/bits_core.h"
#include "imaging/image_files.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>
#include <mutex>

#include "base/content/content_archive.h"
#include "base/content/object_stream.h"
#include "base/content/style_document.h"
#include "base/values/scalar.h"
#include "imaging/bitmap_encoders.h"
#include "imaging/bitmap_tags.h"
#include "imaging/compressed_bytes.h"
#include "imaging/pixel_ops.h"
#include "imaging/jpeg_pixels.h"
#include "swf/format/value_records.h"
#include "platform/archive.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/exceptions.h"

IMPLEMENT_SERIAL(CBitsObj, CObject, VERSIONABLE_SCHEMA | 10)
IMPLEMENT_SERIAL(CBitsCore, CCharacter, VERSIONABLE_SCHEMA | 20)
IMPLEMENT_SERIAL(CBitsJPEG, CBitsCore, VERSIONABLE_SCHEMA | 10)

namespace {
// Written at the head of each stored part. The readers below branch on the older values, so a
// change of layout needs a new number here and a new case there.
constexpr BYTE kPixelsVersion = 3;
constexpr BYTE kBitsObjSchema = 10;
constexpr BYTE kBitsCoreSchema = 20;
constexpr BYTE kBitsJpegSchema = 10;
// Pixel blocks read from archives are limited to this many pixels (256 MB).
constexpr ULONGLONG kMaxPixelCount = ULONGLONG(1) << 26;
// Blocks below this size are stored without compression.
constexpr size_t kCompressThreshold = 4000;

[[noreturn]] void ThrowDamaged() { AfxThrowArchiveException(CArchiveException::genericException); }

std::vector<BYTE> ReadByteArray(CArchive& ar) {
  const DWORD_PTR n = ar.ReadCountFor(1);
  std::vector<BYTE> bytes(static_cast<size_t>(n));
  if (n) ar.Read(bytes.data(), UINT(n));
  return bytes;
}

void WriteByteArray(CArchive& ar, const BYTE* data, size_t n) {
  ar.WriteCount(n);
  if (n) ar.Write(data, UINT(n));
}

// Reads past 4-byte values of older layouts so that the next field starts in its place; a count of
// zero or less reads nothing.
void SkipDwords(CArchive& ar, int n) {
  for (int i = 0; i < n; ++i) {
    DWORD skipped = 0;
    ar >> skipped;
  }
}

// An object of the first formats that nothing uses any more: read (so the
// archive's object indexes stay in step) and let go.
void DiscardStoredObject(CArchive& ar) {
  // Only an object this call made is taken into ownership. It is held until the archive closes,
  // not deleted at once, so that a later reference to it by index can still be met.
  bool created = false;
  CObject* o = ar.ReadObject(nullptr, &created);
  if (created) ar.HoldUntilClosed(std::shared_ptr<CObject>(o));
}

// The sides come from the file as DWORDs, so one above 0x7FFFFFFF arrives here negative and is
// turned away. The product is taken in 64 bits: the limit is 67108864 pixels, which is 8192 x
// 8192. Zero sides pass and give an empty raster.
void CheckRasterSize(LONG width, LONG height) {
  if (width < 0 || height < 0 || width > CPixels::kMaxDimension || height > CPixels::kMaxDimension ||
      ULONGLONG(width) * ULONGLONG(height) > kMaxPixelCount) {
    ThrowDamaged();
  }
}
}  // namespace

// ---------------------------------------------------------------- CPixels

CPixels::CPixels(LONG width, LONG height) {
  if (width > 0 && height > 0) {
    m_width = width;
    m_height = height;
    // The block is constant once made, and new pixels mean a new block. The caches rely on this:
    // they compare block pointers to learn whether the pixels have changed.
    m_pixels = std::make_shared<const std::vector<DWORD>>(size_t(width) * size_t(height), 0u);
  }
}

// An object without a block gives a shared empty vector, so callers need no null test. The
// reference holds until the pixels are replaced.
const std::vector<DWORD>& CPixels::GetPixelWords() const {
  static const std::vector<DWORD> empty;
  return m_pixels ? *m_pixels : empty;
}

// Outside the raster the answer is 0, transparent black, so a caller may probe beyond the edges.
DWORD CPixels::GetPixel(LONG x, LONG y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height || !m_pixels) return 0;
  const size_t i = size_t(y) * size_t(m_width) + size_t(x);
  return i < m_pixels->size() ? (*m_pixels)[i] : 0;
}

CString CPixels::GetInfoText() const {
  if (m_width <= 0 || m_height <= 0) return CString();
  char text[160];
  // The format name is cut to 64 bytes, which with three numbers and the fixed text stays well
  // inside the buffer.
  std::snprintf(text, sizeof text, "%dx%d %s %d bpp", int(m_width), int(m_height),
                m_formatText.ToUtf8().substr(0, 64).c_str(), int(m_sourceBits));
  return CString::FromUtf8(text);
}

CString CPixels::GetSizeText() const {
  if (m_width <= 0 || m_height <= 0) return CString();
  char text[64];
  std::snprintf(text, sizeof text, "Size: %d bytes", int(m_sourceSize));
  return CString::FromUtf8(text);
}

CString CPixels::GetFullInfoText() const {
  if (m_width <= 0 || m_height <= 0) return CString();
  return GetInfoText() + u" " + GetSizeText();
}

// Compares contents, not block pointers; format name, source size and source depth do not count.
bool CPixels::IsSamePixels(const CPixels& other) const {
  return m_width == other.m_width && m_height == other.m_height && GetPixelWords() == other.GetPixelWords();
}

void CPixels::Clear() {
  m_width = m_height = m_sourceSize = m_sourceBits = 0;
  m_pixels.reset();
  m_formatText.Empty();
}

// Null `data` gives a transparent raster of the size. A side of zero or less drops the block but,
// unlike Clear, leaves the format name and source figures.
void CPixels::SetPixelData(const DWORD* data, LONG width, LONG height) {
  if (width <= 0 || height <= 0) {
    m_width = m_height = 0;
    m_pixels.reset();
    return;
  }
  m_width = width;
  m_height = height;
  const size_t n = size_t(width) * size_t(height);
  // The new block is filled before the old one is let go, so `data` may point into the current
  // pixels.
  m_pixels = data ? std::make_shared<const std::vector<DWORD>>(data, data + n)
                  : std::make_shared<const std::vector<DWORD>>(n, 0u);
}

bool CPixels::MakeHatchPattern(int hatchStyle, COLORREF lineColor, COLORREF backColor) {
  // A COLORREF has red in its low byte while the pixel words have it in bits 16 to 23: RGB(255, 0,
  // 0) is 0x000000FF there and 0xFFFF0000 here.
  auto word = [](COLORREF c) {
    return 0xFF000000u | DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | DWORD(GetBValue(c));
  };
  std::vector<DWORD> p(64, word(backColor));
  const DWORD line = word(lineColor);
  auto set = [&](int x, int y) { p[size_t(y * 8 + x)] = line; };
  // The straight lines cross the full tile at row or column 3 and the diagonals run from corner to
  // corner, so the lines meet when the 8 x 8 tile is repeated.
  switch (hatchStyle) {
    case HS_HORIZONTAL: for (int k = 0; k < 8; ++k) set(k, 3); break;
    case HS_VERTICAL: for (int k = 0; k < 8; ++k) set(3, k); break;
    case HS_FDIAGONAL: for (int k = 0; k < 8; ++k) set(k, k); break;
    case HS_BDIAGONAL: for (int k = 0; k < 8; ++k) set(k, 7 - k); break;
    case HS_CROSS: for (int k = 0; k < 8; ++k) { set(k, 3); set(3, k); } break;
    case HS_DIAGCROSS: for (int k = 0; k < 8; ++k) { set(k, k); set(k, 7 - k); } break;
    default: Clear(); return false;
  }
  SetPixelData(p.data(), 8, 8);
  return true;
}

void CPixels::WriteArchive(CArchive& ar, bool storeUncompressed) const {
  ar << kPixelsVersion << DWORD(m_width) << DWORD(m_height) << DWORD(m_sourceSize) << DWORD(m_sourceBits)
     << m_formatText;
  const std::vector<DWORD>& words = GetPixelWords();
  const size_t raw = words.size() * 4;
  std::vector<BYTE> packed;
  // 4000 bytes are 1000 pixels. Smaller blocks, and those that fail to compress, go out raw; the
  // flag byte tells ReadArchive which form follows.
  const bool compressed = !storeUncompressed && raw >= kCompressThreshold &&
                          CompressBytes(reinterpret_cast<const BYTE*>(words.data()), raw, packed);
  ar << BYTE(compressed ? 1 : 0);
  if (compressed) {
    ar << DWORD(raw);
    WriteByteArray(ar, packed.data(), packed.size());
  } else {
    // The raw form counts words, while the compressed form gives its raw size and its packed
    // length in bytes.
    ar.WriteCount(words.size());
    if (!words.empty()) ar.Write(words.data(), UINT(raw));
  }
}

void CPixels::ReadArchive(CArchive& ar) {
  BYTE version = 0;
  DWORD width = 0, height = 0;
  ar >> version;
  if (version == 0 || version > kPixelsVersion) AfxThrowArchiveException(CArchiveException::badSchema);
  ar >> width >> height;
  // Done before anything is allocated from the sizes. It also keeps the byte count at 256 MB or
  // less, so the casts to DWORD and UINT below lose nothing.
  CheckRasterSize(LONG(width), LONG(height));
  // Clears the raster fields alone. CBitsObj::Clear would also wipe the file name and source id,
  // which Serialize has read by now.
  CPixels::Clear();
  if (version >= 2) {
    DWORD size = 0, bits = 0;
    ar >> size >> bits >> m_formatText;
    m_sourceSize = LONG(size);
    m_sourceBits = LONG(bits);
  }
  BYTE compressed = 0;
  ar >> compressed;
  const size_t expected = size_t(width) * size_t(height) * 4;
  std::vector<BYTE> raw;
  if (compressed) {
    DWORD rawCount = DWORD(expected);
    // Versions 1 and 2 do not store the raw size; the expected one stands in, so the comparison
    // below holds for them.
    if (version >= 3) ar >> rawCount;
    const std::vector<BYTE> packed = ReadByteArray(ar);
    if (!UncompressBytes(packed, raw, expected) || rawCount != expected) {
      // Older rasters that do not inflate simply have no pixels.
      if (version >= 3) ThrowDamaged();
      return;
    }
  } else {
    const DWORD_PTR n = ar.ReadCountFor(4);
    if (n * 4 != expected) ThrowDamaged();
    raw.resize(expected);
    if (expected) ar.Read(raw.data(), UINT(expected));
  }
  std::vector<DWORD> words(size_t(width) * size_t(height));
  if (!words.empty()) std::memcpy(words.data(), raw.data(), expected);
  SetPixelData(words.empty() ? nullptr : words.data(), LONG(width), LONG(height));
}

// ---------------------------------------------------------------- CBitsObj

namespace {

// Every live pixel object, for dropping all scaled copies at once.
std::mutex g_liveBitsMutex;
// Made on first use, so a pixel object constructed during static initialisation finds it ready.
// Callers hold g_liveBitsMutex.
std::set<const CBitsObj*>& LiveBits() {
  static std::set<const CBitsObj*> live;
  return live;
}

// The pixel objects that identical ones are folded into, in the order
// they joined, found by the file name and source id that an identical one
// must share (IsSame): an import of many images looks at the few with its
// own name and id, not at every one there is.
struct SFoldedBits {
  // Join number of each member, and the members by join number.
  std::unordered_map<const CBitsObj*, uint64_t> members;
  std::map<uint64_t, CBitsObj*> inOrder;
  // Members by key, each list in join order; made again from inOrder when
  // a member's key changed (stale).
  std::unordered_map<std::u16string, std::vector<CBitsObj*>> byKey;
  // Numbers are not reused, so an object that joins later sorts after the earlier ones.
  uint64_t next = 0;
  bool stale = false;
};
SFoldedBits& FoldedBits() {
  static SFoldedBits folded;
  return folded;
}

// The key IsSame asks to be equal: the file name and, of the source id,
// what it compares. Empty for an id that matches no other object's.
std::u16string FoldKey(const CString& fileName, DWORD sourceId) {
  // With the top bit set, the low 30 bits are what counts: 0xC0000005 and 0x80000005 both give
  // 0x100000005. Bit 32 keeps 0x80000000 apart from a plain 0, and an id such as 7 gives the empty
  // key.
  uint64_t id = 0;
  if (sourceId & 0x80000000u)
    id = (uint64_t(1) << 32) | (sourceId & 0x3FFFFFFFu);
  else if (sourceId != 0)
    return std::u16string();
  std::u16string key;
  // The id takes four units of fixed place before the name, so the two cannot run into each other.
  // Id 0 with no file name still gives four units, which is not the empty key.
  for (int shift = 0; shift < 64; shift += 16) key += char16_t((id >> shift) & 0xFFFF);
  return key + fileName.str();
}

// Uses the names and ids as they are now. Members with an empty key stay in inOrder but get no
// list.
void RebuildFoldedKeys(SFoldedBits& folded) {
  folded.byKey.clear();
  for (const auto& [order, bits] : folded.inOrder) {
    std::u16string key = FoldKey(bits->GetFileName(), bits->GetSourceId());
    if (!key.empty()) folded.byKey[std::move(key)].push_back(bits);
  }
  folded.stale = false;
}

void LeaveFolded(SFoldedBits& folded, CBitsObj* bits) {
  const auto member = folded.members.find(bits);
  if (member == folded.members.end()) return;
  // The join number is read through `member`, so this has to come before that entry is erased.
  folded.inOrder.erase(member->second);
  folded.members.erase(member);
  // A stale byKey may still list the object under a key that can no longer be worked out. The next
  // lookup rebuilds the lists from inOrder, where the object is gone, before it reads them.
  if (folded.stale) return;
  const auto list = folded.byKey.find(FoldKey(bits->GetFileName(), bits->GetSourceId()));
  if (list == folded.byKey.end()) return;
  std::erase(list->second, bits);
  if (list->second.empty()) folded.byKey.erase(list);
}

}  // namespace

CBitsObj::CBitsObj() {
  std::lock_guard<std::mutex> lock(g_liveBitsMutex);
  LiveBits().insert(this);
}

// The lists are left while the file name and id still exist, as LeaveFolded makes the key from
// them. The lock is let go before ForgetPixels takes the encoding cache's mutex, so the two are
// not held together.
CBitsObj::~CBitsObj() {
  {
    std::lock_guard<std::mutex> lock(g_liveBitsMutex);
    LiveBits().erase(this);
    LeaveFolded(FoldedBits(), this);
  }
  CBitsCore::ForgetPixels(this);
  CLoadFailObjs::Forget(this);
}

void CBitsObj::ClearCache() const { m_scaled.clear(); }

void CBitsObj::ClearAllCaches() {
  std::lock_guard<std::mutex> lock(g_liveBitsMutex);
  for (const CBitsObj* bits : LiveBits()) bits->ClearCache();
}

// Draws from the source or, well below full size, from a resampled copy kept for that size, so
// that repeated painting at one size resamples once.
bool CBitsObj::Draw(CCanvas& dc, const CRect& rect, bool keepAspect, bool smooth) const {
  const LONG width = GetWidth(), height = GetHeight();
  const std::vector<DWORD>& words = GetPixelWords();
  if (width <= 0 || height <= 0 || words.size() < size_t(width) * size_t(height)) return false;
  const CRect drawn = DrawnPixelRect(width, height, rect, keepAspect);
  const LONG w = std::max<LONG>(drawn.right - drawn.left, 1), h = std::max<LONG>(drawn.bottom - drawn.top, 1);
  // Close to the full size (or drawn as it is) the source is drawn directly.
  if (!smooth || (w * 2 >= width && h * 2 >= height) || rect.right <= rect.left || rect.bottom <= rect.top)
    return DrawPixels(words.data(), width, height, dc, rect, keepAspect, smooth, false);
  // Reached when a side is below half the source. For a 1000 x 800 image, 500 x 400 is drawn from
  // the source and 499 x 400 from a scaled copy.
  const std::shared_ptr<const std::vector<DWORD>>& source = GetSharedPixels();
  // Copies of replaced pixels can never be drawn again.
  std::erase_if(m_scaled, [&](const SScaled& c) {
    return c.source != source || c.sourceWidth != width || c.sourceHeight != height;
  });
  // A stretched target can be small on one side and larger than the source on the other; the copy
  // is held to the source size there and DrawPixels stretches the rest.
  const LONG cw = std::min(w, width), ch = std::min(h, height);
  const SScaled* found = nullptr;
  for (const SScaled& c : m_scaled)
    if (c.width == cw && c.height == ch) found = &c;
  // One retry after every image cache was emptied; the source otherwise.
  for (int attempt = 0; attempt < 2 && !found; ++attempt) {
    try {
      // Built aside and moved in when complete, so running out of memory half way leaves no
      // unfinished copy in the list.
      SScaled copy;
      copy.source = source;
      copy.sourceWidth = width;
      copy.sourceHeight = height;
      copy.width = cw;
      copy.height = ch;
      copy.pixels.resize(size_t(cw) * size_t(ch));
      ResamplePixels(words.data(), width, height, copy.pixels.data(), cw, ch, true);
      m_scaled.push_back(std::move(copy));
      found = &m_scaled.back();
    } catch (const std::bad_alloc&) {
      // `found` is still null here, so nothing points into m_scaled and this object's own copies
      // may go with the others.
      if (attempt == 0) ClearAllCaches();
    }
  }
  if (!found) return DrawPixels(words.data(), width, height, dc, rect, keepAspect, smooth, false);
  // `drawn` already has the aspect worked out, so keepAspect is false here.
  return DrawPixels(found->pixels.data(), found->width, found->height, dc, drawn, false, smooth, false);
}

void CBitsObj::Clear() {
  CBitsCore::ForgetPixels(this);
  m_fileName.Empty();
  m_sourceId = 0;
  FoldKeyChanged();
  m_fromJpeg = 0;
  m_jpegBytes.clear();
  CPixels::Clear();
}

void CBitsObj::SetPixelData(const DWORD* data, LONG width, LONG height) {
  // Encodings of the pixels being replaced can never serve again.
  CBitsCore::ForgetPixels(this);
  CPixels::SetPixelData(data, width, height);
}

// Takes the pixels and JPEG bytes out of `image`. When the sizes do not agree, this object ends up
// cleared and `image` is left as it was.
void CBitsObj::SetDecodedImage(SDecodedImage& image, const CString& fileName, LONG fileSize) {
  Clear();
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * size_t(image.height))
    return;
  m_width = image.width;
  m_height = image.height;
  // The block is set directly to spare a copy. SetPixelData's call to ForgetPixels is not needed,
  // since Clear has just made it.
  m_pixels = std::make_shared<const std::vector<DWORD>>(std::move(image.pixels));
  image.pixels.clear();
  m_formatText = CString::FromUtf8(image.formatText);
  m_sourceBits = image.sourceBits;
  m_sourceSize = fileSize;
  m_fileName = fileName;
  FoldKeyChanged();
  // True when the format text begins with "JPEG", whatever follows.
  m_fromJpeg = image.formatText.rfind("JPEG", 0) == 0 ? 1 : 0;
  m_jpegBytes = std::move(image.jpegBytes);
}

// The name, the ids and the pixels are compared in that order before the JPEG bytes. FoldKey must
// stay in step with the id rule: a pair accepted here with different keys would not be found by
// FindIdentical.
bool CBitsObj::IsSame(const CBitsObj& other) const {
  if (&other == this) return true;
  const bool kindA = (m_sourceId & 0x80000000u) != 0, kindB = (other.m_sourceId & 0x80000000u) != 0;
  const bool idsMatch = (kindA && kindB && (m_sourceId & 0x3FFFFFFFu) == (other.m_sourceId & 0x3FFFFFFFu)) ||
                        (m_sourceId == 0 && other.m_sourceId == 0);
  return m_fileName == other.m_fileName && idsMatch && IsSamePixels(other) && m_jpegBytes == other.m_jpegBytes;
}

// Gives the object that stands for this content: a member that is the same, or this one, which
// then becomes a member itself. The caller replaces its handle with the result.
CSmartHandle<CBitsObj> CBitsObj::FindIdentical() {
  CBitsObj* found = nullptr;
  {
    // Held during the comparisons as well, so that no candidate goes away meanwhile: its
    // destructor has to wait for the same lock.
    std::lock_guard<std::mutex> lock(g_liveBitsMutex);
    SFoldedBits& folded = FoldedBits();
    if (folded.members.count(this)) {
      found = this;
    } else {
      if (folded.stale) RebuildFoldedKeys(folded);
      std::u16string key = FoldKey(m_fileName, m_sourceId);
      if (!key.empty()) {
        const auto list = folded.byKey.find(key);
        if (list != folded.byKey.end())
          for (CBitsObj* other : list->second)
            if (other->GetWidth() == GetWidth() && other->GetHeight() == GetHeight() && other->IsSame(*this))
              found = other;
      }
      if (!found) {
        // An object with an empty key joins too, but in no list, so others do not fold into it. If
        // its key changes later, the rebuild gives it a place.
        const uint64_t order = folded.next++;
        folded.members.emplace(this, order);
        folded.inOrder.emplace(order, this);
        if (!key.empty()) folded.byKey[std::move(key)].push_back(this);
        found = this;
      }
    }
  }
  return CSmartHandle<CBitsObj>(found);
}

// To be called after a change of m_fileName or m_sourceId. By then the old key is lost, so the
// lists are marked stale instead of moving one entry, and the next FindIdentical that needs them
// makes them again.
void CBitsObj::FoldKeyChanged() {
  std::lock_guard<std::mutex> lock(g_liveBitsMutex);
  SFoldedBits& folded = FoldedBits();
  if (folded.members.count(this)) folded.stale = true;
}

void CBitsObj::Copy(const CBitsObj& other) {
  if (&other == this) return;
  CBitsCore::ForgetPixels(this);
  static_cast<CPixels&>(*this) = other;
  m_fileName = other.m_fileName;
  // An id without the top bit is not taken over: a copy of an object with id 7 gets 0.
  m_sourceId = (other.m_sourceId & 0x80000000u) ? other.m_sourceId : 0;
  FoldKeyChanged();
  m_fromJpeg = other.m_fromJpeg ? 1 : 0;
  m_jpegBytes = other.m_jpegBytes;
}

void CBitsObj::Serialize(CArchive& ar) {
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kBitsObjSchema << m_fileName << m_sourceId << m_fromJpeg;
    ar << BYTE(m_jpegBytes.empty() ? 0 : 1);
    if (m_jpegBytes.empty()) {
      WriteArchive(ar, false);
      return;
    }
    // With JPEG bytes kept, the colours are not stored as pixels; loading decodes them again. The
    // alpha, which the stream cannot hold, follows as a plane of its own.
    WriteByteArray(ar, m_jpegBytes.data(), m_jpegBytes.size());
    const std::vector<DWORD>& words = GetPixelWords();
    const bool hasAlpha = std::any_of(words.begin(), words.end(), [](DWORD w) { return (w >> 24) != 255; });
    std::vector<BYTE> packed;
    if (hasAlpha) {
      std::vector<BYTE> alpha(words.size());
      for (size_t i = 0; i < words.size(); ++i) alpha[i] = BYTE(words[i] >> 24);
      if (CompressBytes(alpha.data(), alpha.size(), packed)) {
        ar << BYTE(1);
        WriteByteArray(ar, packed.data(), packed.size());
        return;
      }
    }
    ar << BYTE(0);
    return;
  }
  Clear();
  BYTE schema = ReadSchemaVersion(ar, kBitsObjSchema);
  if (schema < 8) {
    ReadLegacy(ar, schema);
    return;
  }
  ar >> m_fileName >> m_sourceId;
  FoldKeyChanged();
  // Schemas 8 and 9 have no such flag; for them the presence of JPEG bytes sets it further down.
  if (schema == 10) ar >> m_fromJpeg;
  if (schema == 8) {
    DWORD skipped = 0;
    ar >> skipped;
  }
  BYTE present = 0;
  ar >> present;
  if (!present) {
    ReadArchive(ar);
    return;
  }
  m_jpegBytes = ReadByteArray(ar);
  if (schema < 10) m_fromJpeg = 1;
  // Stays in force when the stream does not decode; on success LoadJpegBytes sets the size again.
  if (m_sourceSize == 0) m_sourceSize = LONG(m_jpegBytes.size());
  BYTE alphaPresent = 0;
  ar >> alphaPresent;
  // Moved out of the member because LoadJpegBytes decides whether the bytes are kept: a stream
  // that decodes but is not swfReady leaves m_jpegBytes empty.
  std::vector<BYTE> stream = std::move(m_jpegBytes);
  m_jpegBytes.clear();
  if (!alphaPresent) {
    LoadJpegBytes(std::move(stream), true);
    return;
  }
  // The alpha plane holds one byte for each pixel of the JPEG's image; a
  // plane that does not inflate to that leaves the pixels empty.
  const std::vector<BYTE> packed = ReadByteArray(ar);
  LONG width = 0, height = 0;
  std::vector<BYTE> alpha;
  // The plane's length is not stored, so it is worked out from the JPEG's own header, and the
  // pixel limit is tested before the product serves as a buffer size.
  if (ProbeJpegSize(stream, width, height) && ULONGLONG(width) * ULONGLONG(height) <= kMaxPixelCount &&
      UncompressBytes(packed, alpha, size_t(width) * size_t(height))) {
    LoadJpegAndAlpha(std::move(stream), true, alpha);
  } else {
    m_jpegBytes = std::move(stream);
  }
}

// Reads the layouts below schema 8. The fields depend on the schema, so the order of the reads is
// the format and must stay as it is.
void CBitsObj::ReadLegacy(CArchive& ar, BYTE schema) {
  const std::vector<BYTE> block = ReadByteArray(ar);
  DiscardStoredObject(ar);
  std::vector<BYTE> packedAlpha;
  if (schema >= 3) packedAlpha = ReadByteArray(ar);
  ar >> m_fileName;
  if (schema >= 2) ar >> m_sourceId;
  FoldKeyChanged();
  WORD width = 0, height = 0, colourCount = 0, unused1 = 0, unused2 = 0;
  // The compression is remembered in the object for CBitsCore::ReadEarlySettings, which may take
  // the character's own setting from it.
  ar >> width >> height >> m_legacyCompression >> colourCount >> unused1 >> unused2;
  if (schema < 4) SkipDwords(ar, 1);
  m_fromJpeg = m_legacyCompression == 0 ? 1 : 0;
  std::vector<BYTE> alpha;
  // A plane that does not inflate is dropped, and a JPEG image then loads without it.
  if (!packedAlpha.empty() && !UncompressBytes(packedAlpha, alpha, size_t(width) * size_t(height))) alpha.clear();
  LoadLegacyPixels(block, width, height, m_legacyCompression, colourCount, alpha);
  // Schema 5 has one further value, schema 6 two and schema 7 three.
  if (schema >= 5) SkipDwords(ar, schema - 4);
}

// `alpha` is used by format 0 alone, whose size limits LoadJpegBytes applies; the lossless formats
// are checked here.
bool CBitsObj::LoadLegacyPixels(const std::vector<BYTE>& block, LONG width, LONG height, int format,
                                int colourCount, const std::vector<BYTE>& alpha) {
  if (format == 0) return LoadJpegAndAlpha(block, true, alpha);
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
      ULONGLONG(width) * ULONGLONG(height) > kMaxPixelCount) {
    return false;
  }
  const size_t w = size_t(width), h = size_t(height);
  std::vector<BYTE> raw;
  SRawPixels layout;
  layout.padded = true;
  switch (format) {
    case 3: {
      // A colour table (3 or 4 bytes an entry), then the index rows.
      const size_t rows = (w + 3) / 4 * 4 * h;
      if (colourCount <= 0 || !InflateBlock(block, raw, rows + size_t(colourCount) * 4) || raw.size() < rows)
        return false;
      // The entry size is not stored and follows from what the rows leave over. With 16 colours at
      // 100 x 10 the rows take 1000 bytes: 1048 inflated bytes leave 48, so 3 an entry, and 1064
      // leave 64, so 4.
      layout.tableBytes = raw.size() - rows;
      layout.entrySize = layout.tableBytes / size_t(colourCount) == 3 ? 3 : 4;
      // A table cut short counts the whole entries it has; pixels with higher indexes come out
      // transparent.
      layout.entries = std::min(size_t(colourCount), layout.tableBytes / layout.entrySize);
      break;
    }
    case 4:
      // The row is rounded up to an even number of pixels: a width of 5 gives 6 pixels or 12
      // bytes, the same as (5 * 2 + 3) / 4 * 4 in SetRawPixels.
      if (!UncompressBytes(block, raw, (w + 1) / 2 * 2 * h * 2)) return false;
      layout.littleEndian = true;
      break;
    case 5:
      if (!UncompressBytes(block, raw, w * h * 4)) return false;
      layout.argb = true;
      break;
    default:
      return false;
  }
  return SetRawPixels(raw, width, height, format, layout);
}

// For blocks stored without compression. The table comes apart from the rows here, so it is put in
// front of them to give the layout SetRawPixels reads; for formats other than 3 it is not used.
bool CBitsObj::LoadUnpackedPixels(const std::vector<BYTE>& block, LONG width, LONG height, int format,
                                  const std::vector<BYTE>& table) {
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
      ULONGLONG(width) * ULONGLONG(height) > kMaxPixelCount) {
    return false;
  }
  std::vector<BYTE> raw;
  SRawPixels layout;
  if (format == 3) {
    raw = table;
    layout.tableBytes = table.size();
    layout.entrySize = 4;
    layout.entries = table.size() / 4;
  }
  raw.insert(raw.end(), block.begin(), block.end());
  return SetRawPixels(raw, width, height, format, layout);
}

// The lossless loaders end here: `raw` is the colour table, if there is one, then the rows, and
// `layout` says how to read both.
bool CBitsObj::SetRawPixels(const std::vector<BYTE>& raw, LONG width, LONG height, int format,
                            const SRawPixels& layout) {
  const size_t w = size_t(width), h = size_t(height);
  const size_t unit = format == 3 ? 1 : format == 4 ? 2 : 4;
  // A 15-bit row 5 pixels wide takes 10 bytes, or 12 when padded.
  const size_t row = layout.padded ? (w * unit + 3) / 4 * 4 : w * unit;
  // The one length check before the loops; bytes after the last row are ignored. Callers must keep
  // entries * entrySize within tableBytes, since the colour lookup relies on it.
  if (format < 3 || format > 5 || raw.size() < layout.tableBytes + row * h) return false;
  const BYTE* data = raw.data() + layout.tableBytes;
  std::vector<DWORD> words(w * h, 0);
  // A 5-bit value moves to the top of the byte and the low 3 bits are set, but 0 stays 0: 1 gives
  // 15, 16 gives 135 and 31 gives 255.
  auto channel = [](unsigned v) { return v ? DWORD(v << 3 | 7) : 0u; };
  for (size_t y = 0; y < h; ++y) {
    const BYTE* in = data + y * row;
    for (size_t x = 0; x < w; ++x) {
      DWORD& out = words[y * w + x];
      if (format == 3) {
        const size_t index = in[x];
        if (index >= layout.entries) continue;  // transparent black
        const BYTE* c = raw.data() + index * layout.entrySize;
        out = DWORD(layout.entrySize == 4 && !layout.opaque ? c[3] : 255) << 24 | DWORD(c[0]) << 16 | DWORD(c[1]) << 8 | c[2];
      } else if (format == 4) {
        const BYTE* p = in + x * 2;
        const unsigned v = layout.littleEndian ? unsigned(p[0]) | unsigned(p[1]) << 8 : unsigned(p[0]) << 8 | p[1];
        out = 0xFF000000u | channel((v >> 10) & 31) << 16 | channel((v >> 5) & 31) << 8 | channel(v & 31);
      } else {
        // With argb the bytes are alpha, red, green, blue; otherwise blue comes first and alpha
        // last.
        const BYTE* p = in + x * 4;
        out = layout.argb ? DWORD(layout.opaque ? 255 : p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3]
                          : DWORD(p[3]) << 24 | DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
      }
    }
  }
  SetPixelData(words.data(), width, height);
  m_formatText = CString(format == 3 ? u"GIF" : u"PNG");
  m_sourceBits = LONG(unit * 8);
  m_fromJpeg = 0;
  return true;
}

bool CBitsObj::LoadSwfLossless(const std::vector<BYTE>& raw, LONG width, LONG height, int format, int colourCount,
                               bool withAlpha) {
  if (width <= 0 || height <= 0 || ULONGLONG(width) * ULONGLONG(height) > kMaxPixelCount) return false;
  // The 15-bit form carries no alpha.
  if (format == 4 && withAlpha) return false;
  // The bodies a SWF tag carries have padded rows and alpha-first pixels. Without alpha in the
  // tag, the first byte of a 32-bit pixel is ignored and the pixel made opaque.
  SRawPixels layout;
  layout.padded = true;
  layout.argb = true;
  layout.opaque = !withAlpha;
  if (format == 3) {
    layout.entrySize = withAlpha ? 4 : 3;
    layout.entries = size_t(std::max(colourCount, 0));
    // The table's size follows from the count, so a body too short for table and rows fails the
    // length check in SetRawPixels.
    layout.tableBytes = layout.entries * layout.entrySize;
  }
  if (!SetRawPixels(raw, width, height, format, layout)) return false;
  m_sourceBits = format == 3 ? 8 : format == 4 ? 16 : 32;
  if (withAlpha) {
    // Undone only when some pixel is partly transparent: opaque and fully
    // transparent pixels read the same either way.
    std::vector<DWORD> words = GetPixelWords();
    if (std::any_of(words.begin(), words.end(), [](DWORD w) { return (w >> 24) != 0 && (w >> 24) != 255; })) {
      // The tag carries colour multiplied by alpha while the pixels kept here are straight: a red
      // of 64 at alpha 128 goes back to about 128.
      UnpremultiplyPixels(words.data(), words.size());
      SetPixelData(words.data(), width, height);
    }
  }
  return true;
}

// Speaks up when the image came from a JPEG whose bytes are no longer held, so that a JPEG export
// has to compress decoded pixels a second time. The message names the file without its folder.
void CBitsObj::WarnJpegRecompression() const {
  if (!IsFromJpeg() || !m_jpegBytes.empty()) return;
  WarningSuppression::Show(6172, FormatString(6173u, CString::FromUtf8(
                                                         std::filesystem::path(m_fileName.ToUtf8()).filename().string())),
                           WarningSuppression::kOk);
}

// On failure the pixels and format fields stay as they were and the stream is held whatever `keep`
// says. On success it is held when `keep` is set and the decoder calls it swfReady.
bool CBitsObj::LoadJpegBytes(std::vector<BYTE> stream, bool keep) {
  SJpegPixels decoded;
  if (!DecodeJpegPixels(stream, kMaxPixelCount, decoded) || decoded.width > kMaxDimension ||
      decoded.height > kMaxDimension) {
    m_jpegBytes = std::move(stream);
    return false;
  }
  SetPixelData(decoded.pixels.data(), decoded.width, decoded.height);
  m_sourceBits = decoded.bitsPerPixel;
  m_formatText = CString(u"JPEG");
  // Taken while the stream still has its bytes, since the move below may empty it.
  m_sourceSize = LONG(stream.size());
  m_fromJpeg = 1;
  if (keep && decoded.swfReady) {
    m_jpegBytes = std::move(stream);
  } else {
    m_jpegBytes.clear();
  }
  return true;
}

// The alpha goes on after decoding, as loading the JPEG replaces the pixels whole. The result
// tells about the JPEG alone; a plane of the wrong length is passed over and still gives true.
bool CBitsObj::LoadJpegAndAlpha(std::vector<BYTE> stream, bool keep, const std::vector<BYTE>& alpha) {
  const bool decoded = LoadJpegBytes(std::move(stream), keep);
  if (decoded && !alpha.empty()) SetAlphaPlane(alpha);
  return decoded;
}

// A plane without exactly one byte a pixel is ignored. The colour stays as it is: 0xFF102030 with
// alpha 0x80 becomes 0x80102030.
void CBitsObj::SetAlphaPlane(const std::vector<BYTE>& alpha) {
  std::vector<DWORD> words = GetPixelWords();
  if (alpha.size() != words.size() || words.empty()) return;
  for (size_t i = 0; i < words.size(); ++i) words[i] = (words[i] & 0x00FFFFFFu) | DWORD(alpha[i]) << 24;
  SetPixelData(words.data(), m_width, m_height);
}

// ---------------------------------------------------------------- CBitsCore

CBitsCore::CBitsCore() : CBitsCore(nullptr, 0) {}

CBitsCore::CBitsCore(IStyleDocument* document, WORD tagCode) : CCharacter(tagCode), m_pDocument(document) {
  SetPreloadMode(4);
  m_bits = new CBitsObj;
}

CBitsCore::~CBitsCore() = default;

// Null is ignored, so a document once set can be exchanged here but not removed.
void CBitsCore::SetDocument(IStyleDocument* document) {
  if (document && document != m_pDocument) m_pDocument = document;
}

void CBitsCore::SetBits(const CSmartHandle<CBitsObj>& bits) {
  if (bits.GetIndex() == m_bits.GetIndex()) return;
  InvalidateCache();
  m_bits = bits;
  ShareIdenticalBits();
}

// Several characters can refer to one pixel object after this, which is why pixel changes go
// through GetBitsForWrite. Objects without pixels are not folded.
void CBitsCore::ShareIdenticalBits() {
  CBitsObj* bits = m_bits.GetPointer();
  if (!bits || bits->GetWidth() <= 0 || bits->GetHeight() <= 0) return;
  CSmartHandle<CBitsObj> same = bits->FindIdentical();
  if (same.GetIndex() == m_bits.GetIndex()) return;
  InvalidateCache();
  m_bits = same;
}

LONG CBitsCore::GetWidth() const {
  const CBitsObj* bits = m_bits.GetPointer();
  return bits ? bits->GetWidth() : 0;
}

LONG CBitsCore::GetHeight() const {
  const CBitsObj* bits = m_bits.GetPointer();
  return bits ? bits->GetHeight() : 0;
}

CString CBitsCore::GetFileName() const {
  const CBitsObj* bits = m_bits.GetPointer();
  return bits ? bits->GetFileName() : CString();
}

namespace {
// One side of the exported size: cropped (crops that leave nothing keep the
// source size), then scaled by the resolution percentage.
LONG ExportedSide(LONG source, LONG cropA, LONG cropB, LONG resolution) {
  // For a side of 100 with crops of 10 and 20 at 50 percent, 70 are left and 35 come out. Crops of
  // 60 and 40 take everything and leave 1; crops of 60 and 50 ask for too much and are ignored,
  // leaving 100.
  LONG size = source;
  const DWORD a = DWORD(std::max(cropA, 0)), b = DWORD(std::max(cropB, 0));
  if (a || b) {
    // Added in 64 bits, so two large crops cannot wrap round to a small cut.
    const ULONGLONG cut = ULONGLONG(a) + b;
    if (cut <= ULONGLONG(DWORD(source))) size = cut == ULONGLONG(source) ? 1 : LONG(DWORD(source) - cut);
  }
  // A resolution of 0 counts as 1 percent. GetProcessedPixelsAt scales with the same clamp and
  // rounding, and the two have to change together.
  const LONG r = std::max<LONG>(1, std::clamp<LONG>(resolution, 0, 100));
  if (r != 100) size = std::max<LONG>(1, ClampRound(double(size) * r / 100.0));
  return size;
}
}  // namespace

LONG CBitsCore::GetEncodedWidth(CDorvoObj* owner) const {
  const LONG w = GetWidth();
  return w > 0 ? ExportedSide(w, m_crop[0], m_crop[2], GetEffectiveResolution(owner)) : 0;
}

LONG CBitsCore::GetEncodedHeight(CDorvoObj* owner) const {
  const LONG h = GetHeight();
  return h > 0 ? ExportedSide(h, m_crop[1], m_crop[3], GetEffectiveResolution(owner)) : 0;
}

namespace {
// Null until SetImageReductionsResolver is called; GetReductions gives default values until then.
ImageReductionsResolver g_reductionsResolver = nullptr;
}  // namespace

void SetImageReductionsResolver(ImageReductionsResolver resolver) { g_reductionsResolver = resolver; }

SImageReductions CBitsCore::GetReductions(CDorvoObj* owner) const {
  if (m_ignoreOverrides || !g_reductionsResolver) return {};
  // Without an owner given, the character's own is used, and without a document of its own the
  // active one.
  if (!owner) owner = GetOwner();
  IStyleDocument* document = m_pDocument ? m_pDocument : GetActiveStyleDocument();
  return g_reductionsResolver(owner, document);
}

int CBitsCore::GetEffectiveResolution(CDorvoObj* owner) const {
  if (m_compression == 254) return 100;
  const SImageReductions r = GetReductions(owner);
  // A resolution of 24 with two reductions of 10 goes to 21.6, so 22, then to 19.8, so 20; one
  // rounding at the end would give 19.
  LONG value = m_resolution;
  // Each reduction rounds on its own.
  for (double reduction : {r.sceneResolution, r.movieResolution})
    if (reduction != 0) value = ClampRound((100.0 - reduction) / 100.0 * double(value));
  return int(std::clamp<LONG>(value, 0, 100));
}

int CBitsCore::GetEffectiveQuality(CDorvoObj* owner) const {
  if (m_compression == 254) return 100;
  const SImageReductions r = GetReductions(owner);
  // A quality of 24 with two reductions of 10 gives 19.44, so 19. The result is not clamped to the
  // encoder's range here; Encode does that.
  double value = double(m_quality);
  // Both reductions apply before the one rounding.
  for (double reduction : {r.sceneQuality, r.movieQuality})
    if (reduction != 0) value = (100.0 - reduction) / 100.0 * value;
  return ClampRound(value);
}

// These are the SWF bitmap fill types: 0x40 tiled and 0x41 clipped, plus 2 without smoothing, so a
// tiled fill without smoothing is 0x42.
BYTE CBitsCore::GetSwfFillType() const { return BYTE((m_tiled ? 0x40 : 0x41) + (m_smoothing ? 0 : 2)); }

bool CBitsCore::IsSameFill(const CBitsCore& other) const {
  return IsEqual(&other) && GetSwfFillType() == other.GetSwfFillType();
}

// Goes with a change of pixels or settings. The count rises even when nothing was cached, so the
// setters return before this call when the value is the same.
void CBitsCore::InvalidateCache() {
  m_encoded.reset();
  m_preview.clear();
  m_previewWidth = m_previewHeight = 0;
  ++m_changeCount;
}

// Returns what is held and makes nothing: without a current preview the vector is empty and the
// size 0 x 0. The reference is to the member itself, so UpdatePreview and InvalidateCache change
// what it shows.
const std::vector<DWORD>& CBitsCore::GetPreview(LONG& width, LONG& height) const {
  const CBitsObj* bits = m_bits.GetPointer();
  // A preview of pixels since replaced is no preview.
  if (!m_preview.empty() && (!bits || m_previewSource.lock() != bits->GetSharedPixels())) {
    m_preview.clear();
    m_previewWidth = m_previewHeight = 0;
  }
  width = m_previewWidth;
  height = m_previewHeight;
  return m_preview;
}

// True means a new preview was made. False covers both a failure and a held preview that is
// already large enough, so callers look at GetPreview afterwards.
bool CBitsCore::UpdatePreview(LONG width, LONG height, bool fit) const {
  const CBitsObj* bits = m_bits.GetPointer();
  const LONG sw = GetWidth(), sh = GetHeight();
  if (!bits || sw <= 0 || sh <= 0 || width <= 0 || height <= 0) return false;
  if (fit) {
    // The smaller ratio makes the image fit: 400 x 200 in a 100 x 100 box scales by 0.25 to 100 x
    // 50.
    const double scale = std::min(double(width) / sw, double(height) / sh);
    width = std::max<LONG>(1, ClampRound(sw * scale));
    height = std::max<LONG>(1, ClampRound(sh * scale));
  }
  // Previews are kept up to 100 pixels a side; for more, GetDrawnPixels processes the image at
  // full size and caches nothing.
  if (width > 100 || height > 100) return false;
  LONG pw = 0, ph = 0;
  GetPreview(pw, ph);
  if (!m_preview.empty() && pw >= width && ph >= height) return false;
  std::vector<DWORD> pixels;
  LONG w = 0, h = 0;
  GetProcessedPixels(pixels, w, h);
  if (w <= 0 || h <= 0) return false;
  // Tiny previews are sharper without smoothing.
  ResizePixels(pixels, w, h, width, height, m_smoothing != 0 && (width > 32 || height > 32));
  m_preview = std::move(pixels);
  m_previewWidth = w;
  m_previewHeight = h;
  m_previewSource = bits->GetSharedPixels();
  return true;
}

// Gives pixels at the size they are drawn. Unprocessed ones start from the imported image,
// processed ones from a preview at least as large as the target or from a full processing run.
bool CBitsCore::GetDrawnPixels(LONG boxWidth, LONG boxHeight, bool keepAspect, bool processed,
                               std::vector<DWORD>& pixels, LONG& width, LONG& height) const {
  pixels.clear();
  width = height = 0;
  const CBitsObj* bits = m_bits.GetPointer();
  const LONG sw = GetWidth(), sh = GetHeight();
  if (!bits || sw <= 0 || sh <= 0 || boxWidth <= 0 || boxHeight <= 0) return false;
  LONG tw = boxWidth, th = boxHeight;
  if (keepAspect) {
    const double scale = std::min(double(boxWidth) / sw, double(boxHeight) / sh);
    tw = std::max<LONG>(1, ClampRound(sw * scale));
    th = std::max<LONG>(1, ClampRound(sh * scale));
  }
  LONG w = 0, h = 0;
  if (!processed) {
    pixels = bits->GetPixelWords();
    w = sw;
    h = sh;
  } else {
    LONG pw = 0, ph = 0;
    GetPreview(pw, ph);
    // UpdatePreview may refuse the size, so the preview is fetched and measured again before it is
    // used.
    if (m_preview.empty() || pw < tw || ph < th) UpdatePreview(tw, th, false);
    const std::vector<DWORD>& preview = GetPreview(pw, ph);
    if (!preview.empty() && pw >= tw && ph >= th) {
      pixels = preview;
      w = pw;
      h = ph;
    } else {
      GetProcessedPixels(pixels, w, h);
    }
  }
  if (w <= 0 || h <= 0 || pixels.size() != size_t(w) * size_t(h)) return false;
  try {
    if (w != tw || h != th) ResizePixels(pixels, w, h, tw, th, m_smoothing != 0);
    // A JPEG made here shows its artefacts, at the image's own quality.
    if (processed && m_encoded && m_encoded->kind == kBitmapJpeg && (w > 32 || h > 32)) {
      // The JPEG round trip loses the alpha, so it is set aside and put back. m_encoded is looked
      // at as it stands, so drawing does not start an encoding, and a decoded image of another
      // size leaves the pixels alone.
      std::vector<BYTE> alpha(pixels.size()), stream;
      for (size_t i = 0; i < pixels.size(); ++i) alpha[i] = BYTE(pixels[i] >> 24);
      SJpegPixels decoded;
      if (EncodeJpegPixels(pixels.data(), w, h, std::clamp<int>(int(m_quality), 1, 100), stream) &&
          DecodeJpegPixels(stream, ULONGLONG(w) * ULONGLONG(h), decoded) && decoded.width == w &&
          decoded.height == h) {
        pixels = std::move(decoded.pixels);
        SetAlphaBytes(pixels.data(), pixels.size(), alpha);
      }
    }
  } catch (const std::bad_alloc&) {
    // Drawn as they are.
  }
  width = w;
  height = h;
  return true;
}

// Unprocessed drawing goes to the shared object, which has its scaled copies, and does not tile;
// m_tiled counts in the processed path alone.
bool CBitsCore::DrawEx(CCanvas& dc, const CRect& rect, bool keepAspect, bool processed) const {
  const CBitsObj* bits = m_bits.GetPointer();
  if (!bits) return false;
  if (!processed) return bits->Draw(dc, rect, keepAspect, m_smoothing != 0);
  std::vector<DWORD> pixels;
  LONG w = 0, h = 0;
  if (!GetDrawnPixels(rect.right - rect.left, rect.bottom - rect.top, keepAspect, true, pixels, w, h)) return false;
  return DrawPixels(pixels.data(), w, h, dc, rect, keepAspect, m_smoothing != 0, m_tiled != 0);
}

void CBitsCore::SetTiled(BYTE tiled) {
  tiled = tiled ? 1 : 0;
  if (tiled == m_tiled) return;
  InvalidateCache();
  m_tiled = tiled;
}

void CBitsCore::SetSmoothing(BYTE smoothing) {
  smoothing = smoothing ? 1 : 0;
  if (smoothing == m_smoothing) return;
  InvalidateCache();
  m_smoothing = smoothing;
}

void CBitsCore::SetQuality(int quality) {
  quality = std::clamp(quality, 0, 100);
  if (quality == m_quality) return;
  InvalidateCache();
  m_quality = quality;
}

// The value is stored as given and brought into 0 to 100 where it is used.
void CBitsCore::SetResolutionPercent(int resolution) {
  if (resolution == m_resolution) return;
  InvalidateCache();
  m_resolution = resolution;
}

void CBitsCore::SetCrop(LONG left, LONG top, LONG right, LONG bottom) {
  const LONG crop[4] = {left, top, right, bottom};
  if (std::equal(crop, crop + 4, m_crop)) return;
  InvalidateCache();
  std::copy(crop, crop + 4, m_crop);
}

void CBitsCore::SetTry8Bit(bool on) { SetSetting(m_try8Bit, BYTE(on ? 1 : 0)); }
void CBitsCore::SetTry16Bit(bool on) { SetSetting(m_try16Bit, BYTE(on ? 1 : 0)); }
void CBitsCore::SetIgnoreQualityOverrides(bool on) { SetSetting(m_ignoreOverrides, LONG(on ? 1 : 0)); }
void CBitsCore::SetUseTransparentColor(bool on) { SetSetting(m_useTransparentColor, BYTE(on ? 1 : 0)); }
void CBitsCore::SetTransparentColor(DWORD word) { SetSetting(m_transparentColor, word); }

COLORREF CBitsCore::GetTransparentCOLORREF() const {
  const DWORD w = m_transparentColor;
  return COLORREF(((w >> 16) & 0xFF) | (w & 0xFF00) | ((w & 0xFF) << 16));
}

void CBitsCore::SetTransparentColorAndTolerance(COLORREF colour, int tolerance) {
  tolerance = std::clamp(tolerance, 0, 255);
  // Swaps red and blue into pixel word order and puts 255 - tolerance in the top byte: RGB(255,
  // 128, 0) with tolerance 16 becomes 0xEFFF8000.
  const DWORD red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
  SetTransparentColor(blue | green << 8 | red << 16 | DWORD(255 - tolerance) << 24);
}

// Compression, the 8-bit and 16-bit choices, the override flag and the transparent colour's value
// are left alone; a caller that wants to keep the quality has to save it first.
void CBitsCore::ResetSettings() {
  m_useTransparentColor = 0;
  m_smoothing = 0;
  m_tiled = 0;
  m_brightness = m_contrast = m_midtone = m_hue = m_lightness = m_saturation = 0;
  m_invert = 0;
  std::fill(m_crop, m_crop + 4, 0);
  m_resolution = 100;
  m_effect = 0;
  m_effectBlend = 100;
  m_bitsPerChannel = 8;
  m_colourCount = 0;
  m_quality = 100;
  InvalidateCache();
}

// Mirrors the conditions under which GetProcessedPixelsAt changes something. A new step there
// needs its test here, or BakeSettings would take the image for unprocessed. Quality is not asked,
// as it does not touch the pixels.
bool CBitsCore::HasProcessing() const {
  if (m_compression == 254) return false;
  const bool cropped = std::any_of(m_crop, m_crop + 4, [](LONG v) { return v > 0; });
  const bool adjusted = m_contrast || m_brightness || m_midtone || m_hue || m_lightness || m_saturation || m_invert ||
                        (m_effect > 0 && m_effect <= kImageEffectCount && m_effectBlend != 0) ||
                        m_useTransparentColor || (m_bitsPerChannel >= 1 && m_bitsPerChannel <= 7) ||
                        (m_colourCount >= 1 && m_colourCount <= 256);
  return cropped || std::clamp<LONG>(m_resolution, 0, 100) < 100 || adjusted;
}

void CBitsCore::GetProcessedPixels(std::vector<DWORD>& pixels, LONG& width, LONG& height, CDorvoObj* owner) const {
  GetProcessedPixelsAt(pixels, width, height, GetEffectiveResolution(owner));
}

void CBitsCore::GetProcessedPixelsAt(std::vector<DWORD>& pixels, LONG& width, LONG& height, int resolution) const {
  pixels.clear();
  width = height = 0;
  const CBitsObj* bits = m_bits.GetPointer();
  if (!bits || bits->GetWidth() <= 0 || bits->GetHeight() <= 0) return;
  // A copy, because the object's block is constant and other characters may share it.
  pixels = bits->GetPixelWords();
  width = bits->GetWidth();
  height = bits->GetHeight();
  if (m_compression == 254) return;
  CropPixels(pixels, width, height, m_crop[0], m_crop[1], m_crop[2], m_crop[3]);
  // A resolution of 0 is taken as 1 percent, and a side does not fall below 1: 300 wide at 1
  // percent gives 3. The percentage applies to the cropped size.
  const LONG r = std::max<LONG>(1, std::clamp<LONG>(resolution, 0, 100));
  if (r < 100)
    ResizePixels(pixels, width, height, std::max<LONG>(1, ClampRound(double(width) * r / 100.0)),
                 std::max<LONG>(1, ClampRound(double(height) * r / 100.0)), m_smoothing != 0);
  if (m_effect > 0 && m_effect <= kImageEffectCount && m_effectBlend != 0)
    ApplyImageEffect(pixels.data(), width, height, m_effectBlend / 100.0, int(m_effect));
  AdjustColours(pixels.data(), pixels.size(), m_brightness / 100.0, m_contrast / 100.0, m_midtone / 100.0,
                m_invert != 0, double(m_hue), m_saturation / 100.0, m_lightness / 100.0);
  // Comes after the colour adjustments, so the transparent colour is matched against the adjusted
  // pixels, not the imported ones.
  KeyOutColour(pixels.data(), pixels.size(), m_useTransparentColor != 0, m_transparentColor);
  PosterizePixels(pixels.data(), pixels.size(), int(m_bitsPerChannel));
  // Last, so that no later step brings new colours into the reduced set.
  if (m_colourCount >= 1 && m_colourCount <= 256) ReduceColours(pixels.data(), pixels.size(), int(m_colourCount));
}

// Puts the processed result into the pixels and resets the settings, so that the same processing
// is not applied a second time.
void CBitsCore::BakeSettings(CDorvoObj* owner) {
  // The scene's and the movie's resolution reductions go into the pixels
  // whatever the image's own flag says.
  const LONG ignore = m_ignoreOverrides;
  m_ignoreOverrides = 0;
  const int resolution = GetEffectiveResolution(owner);
  // HasProcessing sees the image's own settings alone; a scene or movie reduction can lower the
  // resolution of an image whose own is 100, hence the second test. Compression 254 leaves here,
  // with no processing and a resolution of 100.
  if (!HasProcessing() && resolution >= 100) {
    m_ignoreOverrides = ignore;
    return;
  }
  std::vector<DWORD> pixels;
  LONG width = 0, height = 0;
  GetProcessedPixelsAt(pixels, width, height, resolution);
  // ResetSettings puts the quality at 100, so it is saved here and stored again afterwards.
  const LONG quality = m_quality;
  CBitsObj* own = GetBitsForWrite();
  // The new pixels are no longer the imported JPEG's.
  own->SetJpegBytes({});
  own->SetPixelData(pixels.data(), width, height);
  ResetSettings();
  StoreQuality(quality);
  m_ignoreOverrides = ignore;
}

CString CBitsCore::GetImportedInfoText() const {
  const CBitsObj* bits = m_bits.GetPointer();
  return bits ? bits->GetFullInfoText() : CString();
}

CString CBitsCore::GetFullInfoText() const {
  const std::shared_ptr<const SBitmapEncoding> e = GetEncoding();
  if (!e || e->kind == kBitmapAutomatic) return CString();
  return FormatEncodedInfo(e->width, e->height, e->kind, e->hasAlpha, true) + u" " + GetEncodedInfoText();
}

// Makes a new object even when no other character shares the old one. Pointers taken from m_bits
// before the call still mean the old object and must not be used to change the new one.
CBitsObj* CBitsCore::GetBitsForWrite() {
  InvalidateCache();
  const CBitsObj* shared = m_bits.GetPointer();
  auto* own = new CBitsObj;
  // Copied before m_bits is assigned, since the assignment may let go of the last handle to the
  // shared object.
  if (shared) own->Copy(*shared);
  m_bits = own;
  return own;
}

bool CBitsCore::MakeHatchPattern(int hatchStyle, COLORREF lineColor, COLORREF backColor) {
  InvalidateCache();
  auto* bits = new CBitsObj;
  m_bits = bits;
  // An unknown style leaves the character with an empty pixel object, not with its former one.
  return bits->MakeHatchPattern(hatchStyle, lineColor, backColor);
}

// A new setting needs a line here, in IsEqual and in Serialize, and in GetEncodingKey too if it
// alters the pixels or the encoding request.
void CBitsCore::Copy(const CBitsCore& o) {
  if (&o == this) return;
  CCharacter::CopyFrom(&o);
  SetCode(o.GetCode());
  m_bits = o.m_bits;
  std::copy(o.m_crop, o.m_crop + 4, m_crop);
  m_resolution = o.m_resolution;
  m_effect = o.m_effect;
  m_effectBlend = o.m_effectBlend;
  m_bitsPerChannel = o.m_bitsPerChannel;
  m_colourCount = o.m_colourCount;
  m_brightness = o.m_brightness;
  m_contrast = o.m_contrast;
  m_midtone = o.m_midtone;
  m_invert = o.m_invert;
  m_hue = o.m_hue;
  m_lightness = o.m_lightness;
  m_saturation = o.m_saturation;
  m_smoothing = o.m_smoothing;
  m_tiled = o.m_tiled;
  m_useTransparentColor = o.m_useTransparentColor;
  m_transparentColor = o.m_transparentColor;
  m_ignoreOverrides = o.m_ignoreOverrides;
  m_quality = o.m_quality;
  m_spareFlag = o.m_spareFlag;
  m_spareText = o.m_spareText;
  m_try16Bit = o.m_try16Bit;
  m_try8Bit = o.m_try8Bit;
  m_compression = o.m_compression;
  // The same pixels and settings: the encoding is the same too.
  m_encoded = o.m_encoded;
  m_encodedSource = o.m_encodedSource;
}

void CBitsCore::CopyFrom(const CChild* other) {
  if (const CBitsCore* bits = DYNAMIC_DOWNCAST(CBitsCore, other)) Copy(*bits);
}

bool CBitsCore::IsEqual(const CChild* other) const {
  const CBitsCore* o = DYNAMIC_DOWNCAST(CBitsCore, other);
  if (!o) return false;
  if (o == this) return true;
  // Pixel objects are compared by registry index, not by content; images that ShareIdenticalBits
  // has folded together count as the same.
  if (!CCharacter::IsEqual(other) || o->m_bits.GetIndex() != m_bits.GetIndex()) return false;
  if ((o->m_ignoreOverrides != 0) != (m_ignoreOverrides != 0) || o->m_quality != m_quality) return false;
  return std::equal(m_crop, m_crop + 4, o->m_crop) && o->m_resolution == m_resolution && o->m_effect == m_effect &&
         o->m_effectBlend == m_effectBlend && o->m_bitsPerChannel == m_bitsPerChannel &&
         o->m_colourCount == m_colourCount && o->m_brightness == m_brightness && o->m_contrast == m_contrast &&
         o->m_midtone == m_midtone && o->m_invert == m_invert && o->m_hue == m_hue &&
         o->m_lightness == m_lightness && o->m_saturation == m_saturation && o->m_smoothing == m_smoothing &&
         o->m_tiled == m_tiled && o->m_useTransparentColor == m_useTransparentColor &&
         o->m_transparentColor == m_transparentColor && o->m_spareFlag == m_spareFlag &&
         o->m_try16Bit == m_try16Bit && o->m_try8Bit == m_try8Bit && o->m_compression == m_compression &&
         o->m_spareText == m_spareText;
}

void CBitsCore::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    if (IStyleDocument* document = GetArchiveStyleDocument(ar)) SetDocument(document);
  }
  CCharacter::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    // The zero tells ReadPixelPart that the pixel object itself follows; another value would
    // announce a registry index.
    ar << kBitsCoreSchema << DWORD(0);
    ar.WriteObject(m_bits.GetPointer());
    // The transparent colour goes as red, green, blue, 255 - tolerance.
    ar << m_useTransparentColor << BYTE(m_transparentColor >> 16) << BYTE(m_transparentColor >> 8)
       << BYTE(m_transparentColor) << BYTE(m_transparentColor >> 24) << m_brightness << m_contrast << m_midtone << m_invert
       << m_hue << m_lightness << m_saturation << m_colourCount << m_bitsPerChannel << m_crop[0] << m_crop[1]
       << m_crop[2] << m_crop[3] << m_resolution << m_effect << m_effectBlend << m_smoothing << m_tiled
       << m_quality << m_ignoreOverrides << m_try8Bit << m_try16Bit << m_compression << m_spareFlag
       << m_spareText;
    return;
  }
  BYTE schema = ReadSchemaVersion(ar, kBitsCoreSchema);
  // Up to schema 4 the character carries its pixels itself, 5 to 11 have the early order of
  // settings, and later ones share one reader with branches.
  if (schema <= 4) {
    ReadOwnPixels(ar, schema);
  } else if (schema <= 11) {
    ReadEarlySettings(ar, schema);
  } else {
    ReadSettings(ar, schema);
  }
  // The readers fill the members directly, without the setters, so what was cached for the old
  // values is dropped here.
  InvalidateCache();
}

void CBitsCore::ReadPixelPart(CArchive& ar) {
  DWORD byIndex = 0;
  ar >> byIndex;
  if (byIndex) {
    // Undo snapshots refer to the pixel object by its registry index.
    DWORD index = 0;
    ar >> index;
    m_bits.SetPointer(CSmartHandle<CBitsObj>::Lookup(int(index & 0x7FFFFFFFu)));
  } else {
    ReadContentObject(ar, m_bits);
  }
}

void CBitsCore::ReadTransparentColour(CArchive& ar, BYTE schema) {
  // The flag takes four bytes before schema 19 and one from then on; the four colour bytes after
  // it are the same in both.
  if (schema < 19) {
    DWORD use = 0;
    ar >> use;
    m_useTransparentColor = use ? 1 : 0;
  } else {
    ar >> m_useTransparentColor;
  }
  BYTE red = 0, green = 0, blue = 0, key = 0;
  ar >> red >> green >> blue >> key;
  m_transparentColor = DWORD(key) << 24 | DWORD(red) << 16 | DWORD(green) << 8 | blue;
}

void CBitsCore::ReadSettings(CArchive& ar, BYTE schema) {
  ReadPixelPart(ar);
  ReadTransparentColour(ar, schema);
  if (schema >= 14) {
    ar >> m_brightness >> m_contrast >> m_midtone >> m_invert >> m_hue >> m_lightness >> m_saturation;
  } else {
    BYTE skippedByte = 0;
    // Below schema 14 contrast comes before brightness, and the hue stands last, after five bytes
    // that are read past.
    ar >> m_contrast >> m_brightness >> m_midtone >> m_invert >> m_lightness >> m_saturation;
    SkipDwords(ar, 1);
    ar >> skippedByte >> m_hue;
  }
  ar >> m_colourCount >> m_bitsPerChannel >> m_crop[0] >> m_crop[1] >> m_crop[2] >> m_crop[3] >> m_resolution >>
      m_effect >> m_effectBlend >> m_smoothing;
  // Below schema 20 the midtone is stored at three times the present scale: 60 becomes 20, and a
  // remainder is dropped.
  if (schema < 20) m_midtone /= 3;
  m_tiled = 0;
  if (schema >= 18) ar >> m_tiled;
  ar >> m_quality >> m_ignoreOverrides;
  if (schema >= 13) {
    ar >> m_try8Bit >> m_try16Bit >> m_compression;
  } else {
    m_try8Bit = m_try16Bit = 0;
    m_compression = 0;
  }
  ar >> m_spareFlag >> m_spareText;
  // These two schemas carry a finished encoding after the settings. It is read through so that the
  // archive stands at the next object.
  if (schema == 15 || schema == 16) SkipEncodedData(ar, schema);
}

void CBitsCore::SkipEncodedData(CArchive& ar, BYTE schema) {
  // What the encoder had made then; it is made again on first use.
  auto skipBlock = [&ar]() {
    BYTE compressed = 0;
    ar >> compressed;
    if (compressed) {
      DWORD size = 0;
      ar >> size;
      const std::vector<BYTE> packed = ReadByteArray(ar);
      std::vector<BYTE> raw;
      // The stated size is tested before it is used for a buffer. The block is inflated though its
      // contents are thrown away, so damaged data ends the load here.
      if (size > kMaxPixelCount * 4 || !UncompressBytes(packed, raw, size))
        AfxThrowArchiveException(CArchiveException::genericException, CString(u"Could not uncompress data"));
    } else {
      (void)ReadByteArray(ar);
    }
  };
  // A block, the colour table, two more blocks and the format come in this order.
  skipBlock();
  DWORD colours = 0;
  ar >> colours;
  ar.EnsureAvailable(ULONGLONG(colours) * 4);
  SkipDwords(ar, int(colours));
  skipBlock();
  skipBlock();
  DWORD format = 0;
  BYTE transparency = 0;
  ar >> format >> transparency;
  if (schema == 16) SkipDwords(ar, 2);
}

void CBitsCore::ReadEarlySettings(CArchive& ar, BYTE schema) {
  // The form with an index appears from schema 8; below it the pixel object follows directly.
  if (schema > 7) {
    ReadPixelPart(ar);
  } else {
    ReadContentObject(ar, m_bits);
  }
  DWORD use = 0;
  ar >> use;
  m_useTransparentColor = use ? 1 : 0;
  CRGBA colour;
  colour.Serialize(ar);
  const CColor& c = colour.GetColor();
  m_transparentColor = DWORD(c.GetAlpha()) << 24 | DWORD(c.GetRed()) << 16 | DWORD(c.GetGreen()) << 8 | c.GetBlue();
  const CBitsObj* bits = m_bits.GetPointer();
  // What CBitsObj::ReadLegacy found in the pixel object, or 255 without one. Schema 5 has no
  // compression of its own and takes this.
  const BYTE legacy = bits ? bits->GetLegacyCompression() : 255;
  if (schema == 5) {
    m_compression = legacy;
  } else {
    BYTE compression = 0;
    ar >> compression;
    // A stored 255 defers to the pixel object's value.
    m_compression = compression == 255 ? legacy : compression;
  }
  if (schema > 6) {
    double resolution = 0;
    ar >> m_contrast >> m_hue >> m_saturation >> m_brightness >> resolution;
    // Stored as a double in these layouts and rounded to the whole percentage kept now.
    m_resolution = ClampRound(resolution);
    if (schema == 7 || schema == 8) SkipDwords(ar, 1);
  }
  m_smoothing = m_tiled = 0;
  if (schema >= 10) ar >> m_smoothing;
  m_quality = 100;
  m_ignoreOverrides = 0;
  if (schema >= 11) ar >> m_quality >> m_ignoreOverrides;
}

void CBitsCore::ReadOwnPixels(CArchive& ar, BYTE schema) {
  // The character carried its pixels itself.
  std::vector<BYTE> table;
  DWORD colourCount = 0;
  // Below schema 4 the colour table itself is stored, four bytes an entry; schema 4 stores just
  // the number of colours, as its table is inside the packed block.
  if (schema < 4) {
    const DWORD_PTR entries = ar.ReadCountFor(4);
    table.resize(size_t(entries) * 4);
    if (!table.empty()) ar.Read(table.data(), UINT(table.size()));
    colourCount = DWORD(entries);
  } else {
    ar >> colourCount;
  }
  std::vector<BYTE> block;
  bool packed = false;
  if (schema > 1) {
    DWORD absent = 0;
    ar >> absent;
    if (absent == 0) {
      block = ReadByteArray(ar);
      packed = true;
    }
  } else {
    block = ReadByteArray(ar);
    DiscardStoredObject(ar);
  }
  BYTE format = 0;
  ar >> format;
  LONG width = 0, height = 0;
  // Sides are 16-bit below schema 4 and 32-bit in it.
  if (schema < 4) {
    WORD w = 0, h = 0;
    ar >> w >> h;
    width = w;
    height = h;
  } else {
    ar >> width >> height;
  }
  m_compression = format;
  m_smoothing = m_tiled = 0;
  auto* bits = new CBitsObj;
  m_bits = bits;
  // Packed blocks go to the inflating loader with their colour count, those of schema 1 with their
  // separate table. When the block is marked absent neither runs, and the character has an empty
  // pixel object.
  if (packed) {
    bits->LoadLegacyPixels(block, width, height, format, int(colourCount), {});
  } else if (schema <= 1) {
    bits->LoadUnpackedPixels(block, width, height, format, table);
  }
  if (schema > 2) {
    CString name;
    ar >> name;
    bits->SetFileName(name);
  }
}

// ---------------------------------------------------------------- CBitsJPEG

void CBitsJPEG::Serialize(CArchive& ar) {
  CBitsCore::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kBitsJpegSchema;
    return;
  }
  BYTE schema = ReadSchemaVersion(ar, kBitsJpegSchema);
  // The present schema adds nothing to what CBitsCore has read.
  if (schema == 10) return;
  // Older characters carried JPEG data and settings of their own.
  std::vector<BYTE> packedAlpha;
  if (schema <= 7) packedAlpha = ReadByteArray(ar);
  if (schema <= 6) {
    LONG quality = 0;
    ar >> quality;
    StoreQuality(quality);
    if (schema >= 3) {
      std::vector<BYTE> stream = ReadByteArray(ar);
      if (stream.empty()) {
        const CBitsObj* bits = GetBits().GetPointer();
        if (bits && !bits->GetJpegBytes().empty()) {
          // Copied first, because GetBitsForWrite replaces the object `bits` points to. The stream
          // is decoded again with keep false, so once it decodes its bytes are no longer held.
          std::vector<BYTE> own = bits->GetJpegBytes();
          GetBitsForWrite()->LoadJpegBytes(std::move(own), false);
        }
      } else {
        CBitsObj* bits = GetBitsForWrite();
        bits->LoadJpegBytes(std::move(stream), true);
        bits->SetSourceSize(LONG(bits->GetJpegBytes().size()));
      }
    } else if (schema == 2) {
      DiscardStoredObject(ar);
    }
  }
  // Applied after the JPEG is in place: the plane's length is worked out from the decoded size,
  // and loading the stream afterwards would overwrite the alpha.
  if (!packedAlpha.empty()) {
    const CBitsObj* bits = GetBits().GetPointer();
    std::vector<BYTE> alpha;
    if (bits && bits->GetWidth() > 0 &&
        UncompressBytes(packedAlpha, alpha, size_t(bits->GetWidth()) * size_t(bits->GetHeight()))) {
      GetBitsForWrite()->SetAlphaPlane(alpha);
    }
  }
  if (schema <= 6) {
    LONG flag = 0;
    // Schema 5 stores one flag and schema 6 a second, which is applied after it. With the second
    // one clear the quality ends at 100 with overrides ignored, whatever the first chose.
    if (schema >= 5) {
      ar >> flag;
      if (flag) {
        SetQuality(100);
      } else {
        SetCompression(255);
        if (GetQuality() == 100) StoreQuality(99);
      }
    }
    if (schema >= 6) {
      ar >> flag;
      if (flag) {
        SetIgnoreOverrides(0);
      } else {
        StoreQuality(100);
        SetIgnoreOverrides(1);
      }
    }
  } else {
    LONG quality = 0, value = 0;
    ar >> quality >> value;
    StoreQuality(quality);
    // The second value is the override flag in schema 9; in 7 and 8 a zero there sets the quality
    // to 99 in place of the one just read.
    if (schema == 9) {
      SetIgnoreOverrides(value);
    } else if (value == 0) {
      StoreQuality(99);
    }
  }
  // 101 lies outside the 0 to 100 that SetQuality allows and is read as 99.
  if (GetQuality() == 101) StoreQuality(99);
  InvalidateCache();
}
