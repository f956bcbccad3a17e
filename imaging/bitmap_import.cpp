// Reading the bitmap definition tags of an imported SWF file into bitmap
// characters, so that the file's images and bitmap fills come in with it.
#include <algorithm>
#include <string>
#include <vector>

#include "imaging/bits_core.h"
#include "imaging/compressed_bytes.h"
#include "imaging/image_files.h"
#include "imaging/jpeg_pixels.h"
#include "platform/resources.h"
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

// A lossless tag that fails after its header leaves a transparent raster of
// the tag's size (within the limits, checked before): the fills that use it
// keep their place.
bool ClearRaster(CBitsObj& bits, WORD width, WORD height) {
  const std::vector<DWORD> clear(size_t(width) * size_t(height), 0);
  bits.SetPixelData(clear.data(), width, height);
  return false;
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

constexpr UINT kImageTooLargeText = 20121;

// A bitmap is believed no larger than an image file may be: its size is
// checked before anything is made from it, and one above the limits is
// left without pixels, with the reason in the file's notes.
bool WithinImageLimits(CSwfArchive& ar, int id, ULONGLONG width, ULONGLONG height) {
  if (SImageLimits().Allows(width, height)) return true;
  ar.AddNote(CString("Images: bitmap ") + CString::FromUtf8(std::to_string(id)) + CString(" (") +
             CString::FromUtf8(std::to_string(width)) + CString(" x ") + CString::FromUtf8(std::to_string(height)) +
             CString("): ") + LoadString(kImageTooLargeText));
  return false;
}

// A JPEG stream whose frame header declares more than the limits is not
// decoded; one whose header cannot be read is left to the decoder.
bool JpegWithinImageLimits(CSwfArchive& ar, int id, const std::vector<BYTE>& stream) {
  LONG width = 0, height = 0;
  if (!ProbeJpegSize(stream, width, height)) return true;
  return WithinImageLimits(ar, id, ULONGLONG(std::max<LONG>(width, 0)), ULONGLONG(std::max<LONG>(height, 0)));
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
  const int id = int(GetCharacterId());
  std::vector<BYTE> data;
  switch (GetCode()) {
    case SwfTag::kDefineBits: {
      // The image goes without the tables the file's JPEGTables tag holds.
      std::vector<BYTE> stream = ar.GetJpegTableStream();
      if (!ReadRest(ar, length, data)) return false;
      stream.insert(stream.end(), data.begin(), data.end());
      bits->SetSourceSize(LONG(stream.size()));
      if (!JpegWithinImageLimits(ar, id, stream)) return false;
      return bits->LoadJpegBytes(std::move(stream), true);
    }
    case SwfTag::kDefineBitsJPEG2:
      if (!ReadRest(ar, length, data)) return false;
      bits->SetSourceSize(LONG(data.size()));
      if (!JpegWithinImageLimits(ar, id, data)) return false;
      return bits->LoadJpegBytes(std::move(data), true);
    case SwfTag::kDefineBitsJPEG3: {
      DWORD offset = 0;
      if (!ar.ReadU32(offset) || !ReadRest(ar, offset, data)) return false;
      bits->SetSourceSize(LONG(offset));
      std::vector<BYTE> packed;
      if (!ReadRest(ar, ar.GetRemaining(), packed)) return false;
      if (!JpegWithinImageLimits(ar, id, data)) return false;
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
      bits->SetSourceSize(LONG(length));
      if (!WithinImageLimits(ar, id, width, height)) return false;
      if (format == 3 && !ar.ReadU8(count)) return ClearRaster(*bits, width, height);
      const int colours = format == 3 ? int(count) + 1 : 0;
      // The body inflates no further than it really holds, so a size the
      // data does not bear out costs only what the data is.
      std::vector<BYTE> raw;
      if (!ReadRest(ar, ar.GetRemaining(), data) ||
          !UncompressBytes(data, raw, LosslessSize(format, width, height, colours, alpha)) ||
          !bits->LoadSwfLossless(raw, width, height, format, colours, alpha))
        return ClearRaster(*bits, width, height);
      return true;
    }
    default:
      return false;
  }
}
