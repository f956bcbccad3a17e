#include "imaging/bitmap_tags.h"

#include <algorithm>
#include <unordered_map>

#include "imaging/bits_core.h"
#include "imaging/compressed_bytes.h"
#include "imaging/pixel_ops.h"
#include "imaging/jpeg_pixels.h"
#include "imaging/large_pages.h"
#include "swf/format/swf_writer.h"

namespace {

void Put16(std::vector<BYTE>& b, unsigned v) {
  b.push_back(BYTE(v));
  b.push_back(BYTE(v >> 8));
}

void Put32(std::vector<BYTE>& b, unsigned long v) {
  for (int i = 0; i < 4; ++i) b.push_back(BYTE(v >> (8 * i)));
}

bool EncodeJpeg(std::vector<BYTE> jpeg, LONG width, LONG height, const std::vector<DWORD>& pixels, bool alpha,
                int quality, SBitmapTag& out) {
  if (jpeg.empty() && !EncodeJpegPixels(pixels.data(), width, height, quality, jpeg)) return false;
  if (!alpha) {
    out.code = 21;
    out.body = std::move(jpeg);
    return true;
  }
  std::vector<BYTE> plane, packed;
  ReserveLarge(plane, pixels.size());
  for (DWORD p : pixels) plane.push_back(BYTE(p >> 24));
  if (!CompressBytes(plane.data(), plane.size(), packed)) return false;
  out.code = 35;
  ReserveLarge(out.body, 4 + jpeg.size() + packed.size());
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
  std::vector<DWORD> table;
  for (DWORD w : words) {
    if (index.size() > 256) break;
    if (index.emplace(w, int(index.size())).second) table.push_back(w);
  }
  std::vector<BYTE> raw, packed;
  out.code = alpha ? 36 : 20;
  if (table.size() <= 256) {
    const size_t stride = (size_t(width) + 3) & ~size_t(3);
    raw.reserve(table.size() * 4 + stride * size_t(height));
    for (DWORD w : table) {
      raw.insert(raw.end(), {BYTE(w >> 16), BYTE(w >> 8), BYTE(w)});
      if (alpha) raw.push_back(BYTE(w >> 24));
    }
    for (LONG y = 0; y < height; ++y) {
      const size_t rowStart = raw.size();
      for (LONG x = 0; x < width; ++x) raw.push_back(BYTE(index[words[size_t(y) * size_t(width) + size_t(x)]]));
      raw.resize(rowStart + stride, 0);
    }
    if (!CompressBytes(raw.data(), raw.size(), packed)) return false;
    out.body.push_back(3);
    Put16(out.body, unsigned(width));
    Put16(out.body, unsigned(height));
    out.body.push_back(BYTE(table.size() - 1));
  } else {
    raw.reserve(words.size() * 4);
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

bool EncodeAnyTag(const std::vector<DWORD>& pixels, LONG width, LONG height, bool asJpeg, const std::vector<BYTE>* jpeg,
               int quality, SBitmapTag& out) {
  out = SBitmapTag();
  // SWF sizes are 16-bit.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || pixels.size() != size_t(width) * size_t(height))
    return false;
  const bool alpha = std::any_of(pixels.begin(), pixels.end(), [](DWORD w) { return (w >> 24) != 0xFF; });
  const bool ok = asJpeg ? EncodeJpeg(jpeg ? *jpeg : std::vector<BYTE>(), width, height, pixels, alpha, quality, out)
                         : EncodeLossless(width, height, pixels, alpha, out);
  if (!ok) out = SBitmapTag();
  return ok;
}

}  // namespace

bool EncodeBitmapTag(const CBitsObj& bits, int quality, SBitmapTag& out) {
  return EncodeAnyTag(bits.GetPixelWords(), bits.GetWidth(), bits.GetHeight(), bits.IsFromJpeg(), &bits.GetJpegBytes(),
                   quality, out);
}

bool EncodePixelsTag(const std::vector<DWORD>& pixels, LONG width, LONG height, bool asJpeg, int quality,
                     SBitmapTag& out) {
  return EncodeAnyTag(pixels, width, height, asJpeg, nullptr, quality, out);
}

bool CBitsCore::EncodeTag(SBitmapTag& tag) const {
  tag = SBitmapTag();
  const CBitsObj* bits = m_bits.GetPointer();
  if (!bits) return false;
  // Forcing JPEG encodes any source as JPEG; forcing a lossless kind, or
  // automatic for a lossless source, keeps it lossless.
  const bool jpeg = m_compression == 0 || (bits->IsFromJpeg() && (m_compression == 255 || m_compression == 254));
  if (!HasProcessing() && jpeg == bits->IsFromJpeg()) return EncodeBitmapTag(*bits, m_quality, tag);
  std::vector<DWORD> pixels;
  LONG width = 0, height = 0;
  GetProcessedPixels(pixels, width, height);
  return EncodePixelsTag(pixels, width, height, jpeg, m_quality, tag);
}

void CBitsCore::WriteToSwf(CSwf& writer) const {
  SBitmapTag tag;
  // Nothing written leaves the writer's tag start cleared, so the
  // character gets no id.
  if (!EncodeTag(tag)) return;
  writer.BeginTag(tag.code);
  writer.WriteU16(GetCharacterId());
  writer.WriteBytes(tag.body.data(), tag.body.size());
  writer.EndTag(true);
}
