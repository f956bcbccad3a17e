/*
 * Turns bitmaps into SWF definition tags by two routes. EncodeBitmapTag and EncodePixelsTag share
 * EncodeAnyTag, which checks the size and goes on to the JPEG or the lossless encoder. CBitsCore
 * asks GetEncoding, which holds the character's current result and calls Encode when the pixels,
 * resolution or quality have changed. Encode looks through a process-wide list of finished
 * encodings under a mutex before it processes the pixels and runs ChooseBitmapEncoding. EncodeTag
 * lays the result out as tag bytes, and WriteToSwf writes them after the character id. Pixel
 * objects report through ForgetPixels when their pixels change or go, so that their records leave
 * the list.
 */
#include "imaging/bitmap_tags.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "imaging/bitmap_encoders.h"
#include "imaging/bits_core.h"
#include "imaging/compressed_bytes.h"
#include "imaging/pixel_ops.h"
#include "imaging/jpeg_pixels.h"
#include "imaging/large_pages.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "swf/format/swf_writer.h"

namespace {

// Low byte first, as SWF stores its integers: 640 (0x0280) is appended as 80 02.
void Put16(std::vector<BYTE>& b, unsigned v) {
  b.push_back(BYTE(v));
  b.push_back(BYTE(v >> 8));
}

void Put32(std::vector<BYTE>& b, unsigned long v) {
  for (int i = 0; i < 4; ++i) b.push_back(BYTE(v >> (8 * i)));
}

// A non-empty `jpeg` goes out as it is and `quality` plays no part; an empty one is made from the
// pixels. The alpha plane comes from `pixels` either way, so both must show the same image at the
// same size.
bool EncodeJpeg(std::vector<BYTE> jpeg, LONG width, LONG height, const std::vector<DWORD>& pixels, bool alpha,
                int quality, SBitmapTag& out) {
  if (jpeg.empty() && !EncodeJpegPixels(pixels.data(), width, height, quality, jpeg)) return false;
  if (!alpha) {
    out.code = 21;
    out.body = std::move(jpeg);
    return true;
  }
  // JPEG has no room for alpha, so it travels as a separate zlib stream of one byte a pixel in row
  // order.
  std::vector<BYTE> plane, packed;
  ReserveLarge(plane, pixels.size());
  for (DWORD p : pixels) plane.push_back(BYTE(p >> 24));
  if (!CompressBytes(plane.data(), plane.size(), packed)) return false;
  out.code = 35;
  ReserveLarge(out.body, 4 + jpeg.size() + packed.size());
  // The length tells a reader where the alpha stream starts: a 1000-byte JPEG gives E8 03 00 00,
  // and the alpha begins 1004 bytes into the body.
  Put32(out.body, jpeg.size());
  out.body.insert(out.body.end(), jpeg.begin(), jpeg.end());
  out.body.insert(out.body.end(), packed.begin(), packed.end());
  return true;
}

bool EncodeLossless(LONG width, LONG height, const std::vector<DWORD>& pixels, bool alpha, SBitmapTag& out) {
  // SWF bitmaps with alpha carry colour multiplied by alpha.
  std::vector<DWORD> words(pixels);
  if (alpha) PremultiplyPixels(words.data(), words.size());
  // Up to 256 colours go out as a colour table and one index a pixel.
  std::unordered_map<DWORD, int> index;
  // Indexes are handed out in the order the colours first appear, so table[index[w]] is w.
  std::vector<DWORD> table;
  for (DWORD w : words) {
    // The scan stops once a 257th colour is in. The table then has 257 entries, which sends the
    // image to the 32-bit form below; exactly 256 still fit.
    if (index.size() > 256) break;
    if (index.emplace(w, int(index.size())).second) table.push_back(w);
  }
  std::vector<BYTE> raw, packed;
  out.code = alpha ? 36 : 20;
  if (table.size() <= 256) {
    // Index rows are padded to a multiple of 4 bytes: a width of 5 gives (5 + 3) & ~3 = 8, and a
    // width of 8 stays 8.
    const size_t stride = (size_t(width) + 3) & ~size_t(3);
    raw.reserve(table.size() * 4 + stride * size_t(height));
    // Table entries put alpha last, while the pixels of the 32-bit form below put it first.
    for (DWORD w : table) {
      raw.insert(raw.end(), {BYTE(w >> 16), BYTE(w >> 8), BYTE(w)});
      if (alpha) raw.push_back(BYTE(w >> 24));
    }
    for (LONG y = 0; y < height; ++y) {
      const size_t rowStart = raw.size();
      for (LONG x = 0; x < width; ++x) raw.push_back(BYTE(index[words[size_t(y) * size_t(width) + size_t(x)]]));
      raw.resize(rowStart + stride, 0);
    }
    // Table and rows are compressed together as one stream; format, size and colour count stay
    // outside it, uncompressed.
    if (!CompressBytes(raw.data(), raw.size(), packed)) return false;
    out.body.push_back(3);
    Put16(out.body, unsigned(width));
    Put16(out.body, unsigned(height));
    // The count is stored less one so that 256 fits in a byte. The table has at least one entry
    // here, since EncodeAnyTag turns away images without pixels.
    out.body.push_back(BYTE(table.size() - 1));
  } else {
    raw.reserve(words.size() * 4);
    // Four bytes a pixel already end each row on a multiple of 4, so no padding is added.
    for (DWORD w : words) raw.insert(raw.end(), {BYTE(w >> 24), BYTE(w >> 16), BYTE(w >> 8), BYTE(w)});
    if (!CompressBytes(raw.data(), raw.size(), packed)) return false;
    out.body.push_back(5);
    Put16(out.body, unsigned(width));
    Put16(out.body, unsigned(height));
  }
  out.body.insert(out.body.end(), packed.begin(), packed.end());
  return true;
}

}  // namespace

namespace {

// The gate both public functions pass through. `out` is reset at the start and again on failure,
// because an encoder may have set the code before its compression failed; a false return thus
// leaves code 0 and an empty body.
bool EncodeAnyTag(const std::vector<DWORD>& pixels, LONG width, LONG height, bool asJpeg, const std::vector<BYTE>* jpeg,
               int quality, SBitmapTag& out) {
  out = SBitmapTag();
  // SWF sizes are 16-bit.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || pixels.size() != size_t(width) * size_t(height))
    return false;
  const bool alpha = std::any_of(pixels.begin(), pixels.end(), [](DWORD w) { return (w >> 24) != 0xFF; });
  // A null `jpeg` and an empty one mean the same to EncodeJpeg: make the stream from the pixels.
  const bool ok = asJpeg ? EncodeJpeg(jpeg ? *jpeg : std::vector<BYTE>(), width, height, pixels, alpha, quality, out)
                         : EncodeLossless(width, height, pixels, alpha, out);
  if (!ok) out = SBitmapTag();
  return ok;
}

}  // namespace

// Encodes the pixels as the object holds them. The character's crop, resolution and colour
// settings have no part in it, unlike CBitsCore::EncodeTag.
bool EncodeBitmapTag(const CBitsObj& bits, int quality, SBitmapTag& out) {
  return EncodeAnyTag(bits.GetPixelWords(), bits.GetWidth(), bits.GetHeight(), bits.IsFromJpeg(), &bits.GetJpegBytes(),
                   quality, out);
}

bool EncodePixelsTag(const std::vector<DWORD>& pixels, LONG width, LONG height, bool asJpeg, int quality,
                     SBitmapTag& out) {
  return EncodeAnyTag(pixels, width, height, asJpeg, nullptr, quality, out);
}

namespace {

// One finished encoding of the shared cache: found again for any character
// with the same, unchanged pixel block and the same settings.
struct SEncodingRecord {
  // The pixel object whose character made it (never followed).
  const CBitsObj* object = nullptr;
  // Weak, so that a record does not keep a large block in memory. An expired one locks to null and
  // cannot match a new block that was given the same address.
  std::weak_ptr<const std::vector<DWORD>> pixels;
  // The kept JPEG bytes are input to the choice beside the pixels, so an object that shares the
  // block but has dropped its bytes must not match.
  size_t jpegBytes = 0;
  std::vector<LONG> key;
  std::shared_ptr<const SBitmapEncoding> encoding;
};

// Pixel objects that outlive it (held by other statics) still tell it when
// they go: once it is destroyed, as the process ends, it is not touched.
bool g_encodingCacheGone = false;
// Pixel objects may go on other threads (a preview decoded aside).
std::mutex g_encodingCacheMutex;

struct SEncodingCache {
  std::vector<SEncodingRecord> records;
  ~SEncodingCache() { g_encodingCacheGone = true; }
};

// Callers hold g_encodingCacheMutex and have seen g_encodingCacheGone false. The reference is not
// for use after unlocking, as other threads add and erase records.
std::vector<SEncodingRecord>& EncodingCache() {
  static SEncodingCache cache;
  return cache.records;
}

// Goes up once for each run of ChooseBitmapEncoding, failed ones included; a cache hit leaves it
// alone.
size_t g_encodeCount = 0;

}  // namespace

// Characters keep the encodings they hold in m_encoded through their own shared pointers; flushing
// makes later lookups in the list miss.
void FlushBitmapEncodingCache() {
  std::lock_guard<std::mutex> lock(g_encodingCacheMutex);
  if (!g_encodingCacheGone) EncodingCache().clear();
}
void CBitsCore::FlushStaticCache() { FlushBitmapEncodingCache(); }
size_t CBitsCore::GetEncodeCount() { return g_encodeCount; }

// Drops the records this object made; those another object made from the same block stay. The
// mutex is not recursive, so no pixel object may be destroyed while it is held, as its destructor
// comes here.
void CBitsCore::ForgetPixels(const CBitsObj* bits) {
  if (!bits) return;
  std::lock_guard<std::mutex> lock(g_encodingCacheMutex);
  if (g_encodingCacheGone) return;
  std::erase_if(EncodingCache(), [bits](const SEncodingRecord& r) { return r.object == bits; });
}

// Like the getters below, this may run the whole encoder when no current encoding is held. A
// failure gives kBitmapAutomatic here and false, 0 or an empty text there.
int CBitsCore::GetEncodedFormat(CDorvoObj* owner) const {
  const std::shared_ptr<const SBitmapEncoding> e = GetEncoding(owner);
  return e ? e->kind : int(kBitmapAutomatic);
}

bool CBitsCore::GetEncodedHasAlpha(CDorvoObj* owner) const {
  const std::shared_ptr<const SBitmapEncoding> e = GetEncoding(owner);
  return e && e->hasAlpha;
}

size_t CBitsCore::GetEncodedDataSize(CDorvoObj* owner) const {
  const std::shared_ptr<const SBitmapEncoding> e = GetEncoding(owner);
  return e ? e->MainSize() + e->AlphaSize() : 0;
}

size_t CBitsCore::GetTagHeaderSize(CDorvoObj* owner) const {
  const std::shared_ptr<const SBitmapEncoding> e = GetEncoding(owner);
  return e ? SwfBitmapHeaderSize(e->kind, e->hasAlpha) : 0;
}

size_t CBitsCore::GetExportSize(CDorvoObj* owner) const {
  const std::shared_ptr<const SBitmapEncoding> e = GetEncoding(owner);
  return e ? e->TotalSize() : 0;
}

CString CBitsCore::GetEncodedInfoText(CDorvoObj* owner, bool compact) const {
  const std::shared_ptr<const SBitmapEncoding> e = GetEncoding(owner);
  if (!e || e->kind == kBitmapAutomatic) return CString();
  return FormatEncodedSizeText(e->width, e->height, e->TotalSize(), compact);
}

// A setting that changes the processed pixels or the request must be listed here, or Encode would
// hand out bytes made for another value. m_tiled is left out because neither uses it, so a tiled
// and a clipped fill share one encoding.
std::vector<LONG> CBitsCore::GetEncodingKey(int resolution, int quality) const {
  return {m_crop[0], m_crop[1], m_crop[2], m_crop[3], m_resolution, resolution, m_effect, m_effectBlend, m_brightness,
          m_contrast, m_midtone, LONG(m_invert), m_hue, m_lightness, m_saturation, LONG(m_useTransparentColor),
          LONG(m_transparentColor), m_colourCount, m_bitsPerChannel, m_compression, LONG(m_try8Bit),
          LONG(m_try16Bit), LONG(m_smoothing), quality};
}

std::shared_ptr<const SBitmapEncoding> CBitsCore::GetEncoding(CDorvoObj* owner) const {
  const CBitsObj* bits = m_bits.GetPointer();
  const std::shared_ptr<const std::vector<DWORD>> source = bits ? bits->GetSharedPixels() : nullptr;
  const int resolution = GetEffectiveResolution(owner), quality = GetEffectiveQuality(owner);
  // The setters drop m_encoded themselves. This test catches what changes without them: new pixels
  // in the shared object, and scene or movie reductions that alter the effective resolution or
  // quality.
  if (m_encoded && (m_encodedSource.lock() != source || m_encodedResolution != resolution ||
                    m_encodedQuality != quality))
    m_encoded.reset();
  // A failed Encode leaves m_encoded null, so the next call tries again.
  if (!m_encoded) {
    m_encoded = Encode(resolution, quality);
    m_encodedSource = source;
    m_encodedResolution = resolution;
    m_encodedQuality = quality;
  }
  return m_encoded;
}

std::shared_ptr<const SBitmapEncoding> CBitsCore::Encode(int resolution, int quality) const {
  const CBitsObj* bits = m_bits.GetPointer();
  if (!bits || bits->GetWidth() <= 0 || bits->GetHeight() <= 0) return nullptr;
  const std::shared_ptr<const std::vector<DWORD>>& source = bits->GetSharedPixels();
  const std::vector<LONG> key = GetEncodingKey(resolution, quality);
  {
    // The lock is let go before the long work and taken again to add the record, so that pixel
    // objects going on other threads do not wait for an encoding.
    std::lock_guard<std::mutex> lock(g_encodingCacheMutex);
    if (!g_encodingCacheGone) {
      std::vector<SEncodingRecord>& cache = EncodingCache();
      // Records of pixels that are gone go with them.
      std::erase_if(cache, [](const SEncodingRecord& r) { return r.pixels.expired(); });
      // Blocks are compared by address, so equal pixels in another block miss. ShareIdenticalBits
      // is what brings equal images onto one object, and so onto one record.
      for (const SEncodingRecord& r : cache)
        if (r.pixels.lock() == source && r.jpegBytes == bits->GetJpegBytes().size() && r.key == key) return r.encoding;
    }
  }

  std::vector<DWORD> pixels;
  LONG width = 0, height = 0;
  GetProcessedPixelsAt(pixels, width, height, resolution);
  // SWF bitmaps with alpha carry colour multiplied by alpha; the imported
  // JPEG is kept when the pixels are still those it decodes to.
  const std::vector<DWORD> straight =
      bits->GetJpegBytes().empty() ? std::vector<DWORD>() : pixels;
  // Works in place, which is why the straight copy is taken first; the copy is left empty when
  // there is no kept JPEG to compare with.
  const bool alpha = PremultiplyPixels(pixels.data(), pixels.size());
  // With compression 254 the image goes out as imported: GetProcessedPixelsAt returns the pixels
  // unchanged, both reductions are off, the quality is 100 and the kind is chosen automatically.
  const bool asImported = m_compression == 254;
  // Holds plain pointers to the local vectors and into the pixel object, so it must not outlive
  // this call.
  SBitmapEncodingRequest request;
  request.pixels = &pixels;
  if (!straight.empty()) request.straightPixels = &straight;
  request.width = width;
  request.height = height;
  request.hasAlpha = alpha;
  request.allowPaletteReduction = !asImported && m_try8Bit != 0;
  request.allowLossy15 = !asImported && m_try16Bit != 0;
  request.sourceWasJpeg = bits->IsFromJpeg();
  request.requested = asImported ? kBitmapAutomatic : int(m_compression);
  // The effective quality can come out as 0, which goes to the encoder as 1.
  request.quality = asImported ? 100 : std::clamp(quality, 1, 100);
  request.sourcePixels = &bits->GetPixelWords();
  request.sourceWidth = bits->GetWidth();
  request.sourceHeight = bits->GetHeight();
  request.keptJpeg = &bits->GetJpegBytes();
  request.name = bits->GetFileName();
  auto encoding = std::make_shared<SBitmapEncoding>();
  ++g_encodeCount;
  // Large images take a while: the status bar says which one.
  const bool large = LONGLONG(width) * height > 65536;
  // 256 x 256 is exactly 65536 pixels and stays quiet; 257 x 256 is announced.
  if (large) Services().SetStatusText(FormatString(6044u, bits->GetFileName()));
  if (!ChooseBitmapEncoding(request, *encoding)) return nullptr;
  if (large) {
    const CString how = FormatEncodedInfo(width, height, encoding->kind, encoding->hasAlpha, true) + u" " +
                        FormatEncodedSizeText(width, height, encoding->TotalSize(), false);
    Services().SetStatusText(FormatString(6043u, bits->GetFileName(), how));
  }
  {
    std::lock_guard<std::mutex> lock(g_encodingCacheMutex);
    // Reached on success alone, so a failed choice is not remembered.
    if (!g_encodingCacheGone) EncodingCache().push_back({bits, source, bits->GetJpegBytes().size(), key, encoding});
  }
  return encoding;
}

bool CBitsCore::EncodeTag(SBitmapTag& tag, CDorvoObj* owner) const {
  tag = SBitmapTag();
  const std::shared_ptr<const SBitmapEncoding> e = GetEncoding(owner);
  if (!e || !e->main || e->main->empty()) return false;
  const bool jpeg = e->kind == kBitmapJpeg || e->kind == kBitmapImportedJpeg;
  if (jpeg) {
    tag.code = e->hasAlpha ? 35 : 21;
    // As in EncodeJpeg, the JPEG's length goes before it when an alpha stream follows.
    if (e->hasAlpha) Put32(tag.body, e->main->size());
    tag.body.insert(tag.body.end(), e->main->begin(), e->main->end());
    if (e->hasAlpha && e->alpha) tag.body.insert(tag.body.end(), e->alpha->begin(), e->alpha->end());
    return true;
  }
  tag.code = e->hasAlpha ? 36 : 20;
  tag.body.push_back(BYTE(e->kind));
  Put16(tag.body, unsigned(e->width));
  Put16(tag.body, unsigned(e->height));
  if (e->kind == kBitmapIndexed) tag.body.push_back(BYTE(e->palette.size() - 1));
  tag.body.insert(tag.body.end(), e->main->begin(), e->main->end());
  return true;
}

void CBitsCore::WriteToSwf(CSwf& writer) const {
  if (writer.WritesBitmapTokens()) {
    // The stage's player takes the pixels from this character through the
    // token: no encoded bytes are copied into the compile. Without pixels
    // nothing is written and the character gets no id.
    if (!m_bits.GetPointer() || GetWidth() <= 0 || GetHeight() <= 0) return;
    writer.BeginTag(SwfTag::kBitmapByToken);
    writer.WriteU16(GetCharacterId());
    writer.WriteU32(writer.GetObjectTokens().GetToken(const_cast<CBitsCore*>(this)));
    writer.EndTag();
    return;
  }
  SBitmapTag tag;
  // Nothing written leaves the writer's tag start cleared, so the
  // character gets no id.
  if (!EncodeTag(tag, writer.GetDefinitionOwner())) return;
  writer.BeginTag(tag.code);
  writer.WriteU16(GetCharacterId());
  writer.WriteBytes(tag.body.data(), tag.body.size());
  writer.EndTag(true);
}
