// Reading the bitmap definition tags of an imported SWF file into bitmap
// characters, so that the file's images and bitmap fills come in with it.
#include <vector>

#include "imaging/bits_core.h"
#include "imaging/compressed_bytes.h"
#include "imaging/jpeg_pixels.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_codes.h"

namespace {

// The rest of the tag, or nothing when it cannot be read whole.
bool ReadRest(CSwfArchive& ar, LONGLONG count, std::vector<BYTE>& out) {
  out.clear();
  if (count < 0 || count > ar.GetRemaining()) return false;
  out.resize(size_t(count));
  return out.empty() || ar.ReadBytes(out.data(), out.size());
}

// A lossless body inflates to its colour table and its rows, each row
// padded to 4 bytes.
size_t LosslessSize(int format, LONG width, LONG height, int colours, bool alpha) {
  const size_t w = size_t(width), h = size_t(height);
  switch (format) {
    case 3: return size_t(colours) * (alpha ? 4 : 3) + (w + 3) / 4 * 4 * h;
    case 4: return (w * 2 + 3) / 4 * 4 * h;
    case 5: return w * 4 * h;
    default: return 0;
  }
}

}  // namespace

bool CBitsCore::ReadFromSwf(CSwfArchive& ar) {
  if (!CCharacter::ReadFromSwf(ar)) return false;
  // A bitmap that does not decode stays as a character without pixels (a
  // damaged lossless one as a transparent raster of its size): the rest of
  // the file comes in, and the fills that use it find it.
  // The same bitmap read again (the same tag of the same file) shares the
  // pixel object read first.
  if (ReadBitmapBody(ar)) ShareIdenticalBits();
  return true;
}

bool CBitsCore::ReadBitmapBody(CSwfArchive& ar) {
  ResetSettings();
  auto* bits = new CBitsObj;
  m_bits = bits;
  bits->SetFileName(ar.GetName());
  bits->SetSourceId(DWORD(GetCharacterId()) | 0xC0000000u);
  const LONGLONG length = ar.GetRemaining();
  std::vector<BYTE> data;
  switch (GetCode()) {
    case SwfTag::kDefineBits: {
      // The image goes without the tables the file's JPEGTables tag holds.
      std::vector<BYTE> stream = ar.GetJpegTableStream();
      if (!ReadRest(ar, length, data)) return false;
      stream.insert(stream.end(), data.begin(), data.end());
      bits->SetSourceSize(LONG(stream.size()));
      return bits->LoadJpegBytes(std::move(stream), true);
    }
    case SwfTag::kDefineBitsJPEG2:
      if (!ReadRest(ar, length, data)) return false;
      bits->SetSourceSize(LONG(data.size()));
      return bits->LoadJpegBytes(std::move(data), true);
    case SwfTag::kDefineBitsJPEG3: {
      DWORD offset = 0;
      if (!ar.ReadU32(offset) || !ReadRest(ar, offset, data)) return false;
      bits->SetSourceSize(LONG(offset));
      std::vector<BYTE> packed;
      if (!ReadRest(ar, ar.GetRemaining(), packed)) return false;
      if (packed.empty()) return bits->LoadJpegBytes(std::move(data), true);
      LONG width = 0, height = 0;
      std::vector<BYTE> alpha;
      if (!ProbeJpegSize(data, width, height) ||
          !UncompressBytes(packed, alpha, size_t(width) * size_t(height))) {
        // The JPEG is kept for what it is; its pixels stay undecoded.
        bits->SetJpegBytes(std::move(data));
        return false;
      }
      return bits->LoadJpegAndAlpha(std::move(data), true, alpha);
    }
    case SwfTag::kDefineBitsLossless:
    case SwfTag::kDefineBitsLossless2: {
      const bool alpha = GetCode() == SwfTag::kDefineBitsLossless2;
      BYTE format = 0, count = 0;
      WORD width = 0, height = 0;
      if (!ar.ReadU8(format) || !ar.ReadU16(width) || !ar.ReadU16(height)) return false;
      if (format < 3 || format > 5 || (format == 4 && alpha) || width == 0 || height == 0) return false;
      // A failure from here on leaves a transparent raster of the tag's size.
      const std::vector<DWORD> clear(size_t(width) * size_t(height), 0);
      bits->SetPixelData(clear.data(), width, height);
      bits->SetSourceSize(LONG(length));
      if (format == 3 && !ar.ReadU8(count)) return false;
      const int colours = format == 3 ? int(count) + 1 : 0;
      std::vector<BYTE> raw;
      if (!ReadRest(ar, ar.GetRemaining(), data) ||
          !UncompressBytes(data, raw, LosslessSize(format, width, height, colours, alpha)))
        return false;
      return bits->LoadSwfLossless(raw, width, height, format, colours, alpha);
    }
    default:
      return false;
  }
}
