/*
 * Encodes 32-bit pixels, alpha in the high byte and then red, green and blue, for SWF bitmap tags
 * and picks the smallest result. ChooseBitmapEncoding checks the request and hands it to Choose,
 * which runs the encoder of each permitted kind and compares total sizes. If nothing usable comes
 * out, a second pass with looser settings may follow. The encoders fill one main block, and the
 * JPEG kinds add a separate compressed alpha block. A per-thread name set for the duration of the
 * call decides whether their steps appear in the status bar.
 */
#include "imaging/bitmap_encoders.h"

#include <algorithm>
#include <cstdio>

#include "imaging/compressed_bytes.h"
#include "imaging/hextree.h"
#include "imaging/jpeg_pixels.h"
#include "imaging/large_pages.h"
#include "platform/exceptions.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

// Both limits come to 16 MB of uncompressed pixels before row padding: 8 M pixels of 2 bytes here
// and 4 M pixels of 4 bytes below.
constexpr ULONGLONG kMax15BitPixels = 8ull * 1024 * 1024;
constexpr ULONGLONG kMax32BitPixels = 4ull * 1024 * 1024;

// The name of the large image being encoded on this thread, shown with
// each step in the status bar; none for small images, whose steps are
// too quick to read.
thread_local const CString* t_progressName = nullptr;
constexpr ULONGLONG kProgressPixels = 65536;

void Progress(UINT id) {
  if (t_progressName) Services().SetStatusText(FormatString(id, *t_progressName));
}

// Keeps a pointer to the request's name, so the request must outlive the scope. The destructor
// restores the former value, which lets scopes nest.
struct ProgressScope {
  ProgressScope(const SBitmapEncodingRequest& r) : previous(t_progressName) {
    t_progressName = ULONGLONG(r.width) * ULONGLONG(r.height) > kProgressPixels ? &r.name : nullptr;
  }
  ~ProgressScope() { t_progressName = previous; }
  const CString* previous;
};

std::shared_ptr<const std::vector<BYTE>> Share(std::vector<BYTE>&& block) {
  return std::make_shared<const std::vector<BYTE>>(std::move(block));
}

// Clears a half-filled result, so that a caller does not mistake it for a finished encoding.
bool Fail(SBitmapEncoding& out) {
  out = SBitmapEncoding();
  return false;
}

void Begin(SBitmapEncoding& out, int kind, LONG width, LONG height, bool hasAlpha) {
  out = SBitmapEncoding();
  out.kind = kind;
  out.width = width;
  out.height = height;
  out.hasAlpha = hasAlpha;
}

// JPEG data carries no alpha, so it goes into its own block of one byte per pixel, without row
// padding. An image without alpha succeeds with no block.
bool PackAlpha(const std::vector<DWORD>& pixels, SBitmapEncoding& out) {
  if (!out.hasAlpha) return true;
  std::vector<BYTE> plane, packed;
  Progress(6047);
  ReserveLarge(plane, pixels.size());
  for (DWORD p : pixels) plane.push_back(BYTE(p >> 24));
  Progress(6045);
  if (!CompressBytes(plane.data(), plane.size(), packed)) return false;
  out.alpha = Share(std::move(packed));
  return true;
}

bool Compress(const std::vector<BYTE>& body, SBitmapEncoding& out) {
  std::vector<BYTE> packed;
  if (!CompressBytes(body.data(), body.size(), packed)) return false;
  out.main = Share(std::move(packed));
  return true;
}

// The source and the processed pixels agree wherever both are visible.
bool SamePixelsIgnoringTransparent(const SBitmapEncodingRequest& r) {
  if (!r.sourcePixels || r.sourceWidth != r.width || r.sourceHeight != r.height ||
      r.sourcePixels->size() != r.pixels->size())
    return false;
  // This vector can differ in length from r.pixels, so its size is checked again below before both
  // are indexed together.
  const std::vector<DWORD>& a = r.straightPixels ? *r.straightPixels : *r.pixels;
  const std::vector<DWORD>& b = *r.sourcePixels;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] >> 24) == 0 || (b[i] >> 24) == 0) continue;
    // Alpha is masked out: 0x80FF0000 and 0xFFFF0000 count as equal. EncodeImportedJpeg packs the
    // current alpha separately, so only the colours have to match the kept JPEG.
    if (((a[i] ^ b[i]) & 0xFFFFFF) != 0) return false;
  }
  return true;
}

// Decides whether a kind may compete. A kind that is permitted but over its pixel limit returns
// true with tooLarge set, so that Choose can report it as a failed explicit request instead of
// passing over it silently.
bool KindAllowed(int kind, const SBitmapEncodingRequest& r, int requested, bool allowPalette, bool allowLossy,
                 bool& tooLarge) {
  tooLarge = false;
  const bool automatic = requested == kBitmapAutomatic;
  const ULONGLONG count = ULONGLONG(r.width) * ULONGLONG(r.height);
  const bool kept = r.keptJpeg && !r.keptJpeg->empty();
  switch (kind) {
    // In automatic mode recompression competes if the quality is below 100, or if the source was a
    // JPEG whose data was not kept. An image from another source at quality 100 is thus not
    // recompressed.
    case kBitmapJpeg: return requested == 0 || (automatic && ((r.sourceWasJpeg && !kept) || r.quality < 100));
    case kBitmapImportedJpeg:
      return (requested == 0 || automatic) && kept && r.sourcePixels && SamePixelsIgnoringTransparent(r);
    // Without permission to reduce colours, a palette is used in automatic mode just when the
    // image already fits one.
    case kBitmapIndexed: return requested == 3 || (automatic && (allowPalette || FitsPalette(*r.pixels)));
    case kBitmap15Bit:
      if (r.hasAlpha || !(requested == 4 || (automatic && (allowLossy || Fits15Bit(*r.pixels))))) return false;
      tooLarge = count > kMax15BitPixels;
      return true;
    case kBitmap32Bit:
      if (!(requested == 5 || automatic || (requested == 4 && r.hasAlpha))) return false;
      tooLarge = count > kMax32BitPixels;
      return true;
    default: return false;
  }
}

// Expects a kind that KindAllowed accepted, since keptJpeg is dereferenced here without a test.
bool RunEncoder(int kind, const SBitmapEncodingRequest& r, SBitmapEncoding& out) {
  const std::vector<DWORD>& p = *r.pixels;
  switch (kind) {
    case kBitmapJpeg: return EncodeJpegForSwf(p, r.width, r.height, r.hasAlpha, r.quality, out);
    case kBitmapImportedJpeg: return EncodeImportedJpeg(p, r.width, r.height, r.hasAlpha, *r.keptJpeg, out);
    case kBitmapIndexed: return EncodeLossless8(p, r.width, r.height, r.hasAlpha, out);
    case kBitmap15Bit: return EncodeLossless15(p, r.width, r.height, out);
    case kBitmap32Bit: return EncodeLossless32(p, r.width, r.height, r.hasAlpha, out);
    default: return false;
  }
}

bool Choose(const SBitmapEncodingRequest& r, int requested, bool allowPalette, bool allowLossy,
            SBitmapEncoding& out) {
  out = SBitmapEncoding();
  for (int kind : {0, 1, 3, 4, 5}) {
    bool tooLarge = false;
    if (!KindAllowed(kind, r, requested, allowPalette, allowLossy, tooLarge)) continue;
    SBitmapEncoding candidate;
    bool ok = false;
    if (!tooLarge) {
      // Memory running out empties the image caches and tries once more.
      for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
        try {
          ok = RunEncoder(kind, r, candidate);
          // A plain failure leaves the loop at once; another attempt follows only after an
          // exception. Begin resets the candidate, so nothing from the first attempt remains.
          break;
        } catch (const CMemoryException&) {
          FlushBitmapEncodingCache();
        } catch (const std::bad_alloc&) {
          FlushBitmapEncodingCache();
        }
      }
    }
    if (!ok || !candidate.main || candidate.main->empty()) {
      // In automatic mode a failing kind is dropped quietly, as others may still succeed.
      if (requested != kBitmapAutomatic) {
        const CString info = FormatEncodedInfo(r.width, r.height, kind, r.hasAlpha, r.sourcePixels != nullptr);
        AfxMessageBox(FormatString(6132u, r.name, info), MB_OK);
      }
      continue;
    }
    // Kind kBitmapAutomatic marks an empty result, so a default SBitmapEncoding must have it.
    // Without alpha, a JPEG of 5000 bytes totals 5008 and loses to an indexed block of 4900, which
    // totals 4914. On a tie the earlier kind stays.
    if (out.kind == kBitmapAutomatic || candidate.TotalSize() < out.TotalSize()) out = std::move(candidate);
  }
  return out.kind != kBitmapAutomatic;
}

}  // namespace

// Counts the fixed tag fields: 6 bytes of long tag header and 2 of character id, plus a 4-byte
// alpha offset for JPEG with alpha. The lossless kinds add format, width and height for 13, and a
// palette size byte makes 14.
size_t SwfBitmapHeaderSize(int kind, bool hasAlpha) {
  switch (kind) {
    case kBitmapJpeg:
    case kBitmapImportedJpeg: return hasAlpha ? 12 : 8;
    case kBitmapIndexed: return 14;
    case kBitmap15Bit:
    case kBitmap32Bit: return 13;
    default: return 0;
  }
}

size_t SBitmapEncoding::TotalSize() const { return SwfBitmapHeaderSize(kind, hasAlpha) + MainSize() + AlphaSize(); }

bool ChooseBitmapEncoding(const SBitmapEncodingRequest& request, SBitmapEncoding& out) {
  out = SBitmapEncoding();
  const ProgressScope progress(request);
  // Width and height are 16-bit fields in the tag, and the encoders index the pixels by width
  // times height, so the vector must match exactly.
  if (!request.pixels || request.width <= 0 || request.height <= 0 || request.width > 65535 ||
      request.height > 65535 || request.pixels->size() != size_t(request.width) * size_t(request.height))
    return false;
  // 15-bit cannot carry alpha.
  const int requested = request.requested == 4 && request.hasAlpha ? 5 : request.requested;
  if (Choose(request, requested, request.allowPaletteReduction, request.allowLossy15, out)) return true;
  // The second pass is automatic, whatever was requested. A request for 5 at 3000 by 2000 without
  // alpha exceeds the 4,194,304 pixel limit; the retry can still use a palette or 15 bits, whose
  // limit is 8,388,608.
  const bool lossyNow = !request.hasAlpha;
  // The first pass already ran with these same settings, so repeating it would not help.
  if (request.allowPaletteReduction && request.allowLossy15 == lossyNow && requested == kBitmapAutomatic) return false;
  return Choose(request, kBitmapAutomatic, true, lossyNow, out);
}

bool EncodeJpegForSwf(const std::vector<DWORD>& pixels, LONG width, LONG height, bool hasAlpha, int quality,
                      SBitmapEncoding& out) {
  Begin(out, kBitmapJpeg, width, height, hasAlpha);
  std::vector<BYTE> jpeg;
  Progress(6048);
  if (!EncodeJpegPixels(pixels.data(), width, height, quality, jpeg)) return Fail(out);
  out.main = Share(std::move(jpeg));
  if (!PackAlpha(pixels, out)) return Fail(out);
  Progress(6046);
  return true;
}

// The pixels serve just for the alpha block. The JPEG bytes are copied unchanged, so the picture
// loses no quality through another compression.
bool EncodeImportedJpeg(const std::vector<DWORD>& pixels, LONG width, LONG height, bool hasAlpha,
                        const std::vector<BYTE>& jpeg, SBitmapEncoding& out) {
  Begin(out, kBitmapImportedJpeg, width, height, hasAlpha);
  if (jpeg.empty() || !PackAlpha(pixels, out)) return Fail(out);
  Progress(6046);
  out.main = std::make_shared<const std::vector<BYTE>>(jpeg);
  return true;
}

bool FitsPalette(const std::vector<DWORD>& pixels) {
  CHextree tree(256, 8);
  for (DWORD p : pixels) {
    // Fully transparent pixels are merged into one colour, so hidden colour values do not use up
    // palette entries.
    if ((p >> 24) == 0) p = 0;
    if (!tree.AddColour(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), int(p >> 24))) return false;
  }
  return true;
}

bool Fits15Bit(const std::vector<DWORD>& pixels) {
  // A channel passes when it is 0 or its low three bits are set: 15 and 255 pass, 200 does not.
  auto exact = [](DWORD c) { return c == 0 || (c & 7) == 7; };
  for (DWORD p : pixels)
    if ((p >> 24) != 255 || !exact((p >> 16) & 0xFF) || !exact((p >> 8) & 0xFF) || !exact(p & 0xFF)) return false;
  return true;
}

// Adds the whole image to the tree before building the palette, and then looks up an index for the
// pixels in a second pass.
void BuildIndexedPixels(const std::vector<DWORD>& pixels, LONG width, LONG height, std::vector<DWORD>& palette,
                        std::vector<BYTE>& indexes) {
  CHextree tree(256, 8);
  auto channels = [](DWORD p, int c[4]) {
    if ((p >> 24) == 0) p = 0;
    c[0] = int((p >> 16) & 0xFF), c[1] = int((p >> 8) & 0xFF), c[2] = int(p & 0xFF), c[3] = int(p >> 24);
  };
  int c[4];
  for (DWORD p : pixels) {
    channels(p, c);
    tree.AddColour(c[0], c[1], c[2], c[3]);
  }
  palette.clear();
  tree.BuildPalette(palette);
  palette.resize(size_t(tree.GetColourCount()));
  // Rows are padded to a multiple of four bytes, as the SWF format requires: a width of 5 takes 8
  // bytes, the last three zero.
  const size_t stride = (size_t(width) + 3) / 4 * 4;
  indexes.assign(stride * size_t(height), 0);
  // Neighbouring pixels are often alike: the last lookup is kept.
  DWORD last = 0;
  // The -1 forces a lookup for the first pixel, which may itself be 0 and so equal the initial
  // value of last.
  int lastIndex = -1;
  for (LONG y = 0; y < height; ++y) {
    for (LONG x = 0; x < width; ++x) {
      const DWORD p = pixels[size_t(y) * size_t(width) + size_t(x)];
      if (lastIndex < 0 || p != last) {
        channels(p, c);
        lastIndex = tree.FindIndex(c[0], c[1], c[2], c[3]);
        last = p;
      }
      indexes[size_t(y) * stride + size_t(x)] = BYTE(lastIndex);
    }
  }
}

bool EncodeLossless8(const std::vector<DWORD>& pixels, LONG width, LONG height, bool hasAlpha, SBitmapEncoding& out) {
  Begin(out, kBitmapIndexed, width, height, hasAlpha);
  Progress(6051);
  std::vector<BYTE> indexes;
  BuildIndexedPixels(pixels, width, height, out.palette, indexes);
  if (out.palette.empty()) return Fail(out);
  std::vector<BYTE> body;
  body.reserve(out.palette.size() * 4 + indexes.size());
  // The palette precedes the indexes in one block, with 3 bytes per colour or 4 with alpha. For
  // 200 colours without alpha at 101 by 50 the body is 600 + 104 * 50 = 5800 bytes.
  for (DWORD w : out.palette) {
    body.insert(body.end(), {BYTE(w >> 16), BYTE(w >> 8), BYTE(w)});
    if (hasAlpha) body.push_back(BYTE(w >> 24));
  }
  body.insert(body.end(), indexes.begin(), indexes.end());
  Progress(6055);
  if (!Compress(body, out)) return Fail(out);
  return true;
}

bool EncodeLossless15(const std::vector<DWORD>& pixels, LONG width, LONG height, SBitmapEncoding& out) {
  Begin(out, kBitmap15Bit, width, height, false);
  Progress(6049);
  // Counts pixels, rounded up to an even number so that a row of 2-byte pixels fills whole 4-byte
  // units: width 5 gives 6 pixels or 12 bytes.
  const size_t stride = (size_t(width) + 1) / 2 * 2;
  std::vector<BYTE> body(stride * 2 * size_t(height), 0);
  for (LONG y = 0; y < height; ++y) {
    BYTE* row = body.data() + size_t(y) * stride * 2;
    for (LONG x = 0; x < width; ++x) {
      const DWORD p = pixels[size_t(y) * size_t(width) + size_t(x)];
      // Keeps the top five bits of each channel. 0xFFFF8000 gives 31, 16 and 0, packed as 0x7E00
      // and stored high byte first.
      const unsigned v = ((p >> 19) & 0x1F) << 10 | ((p >> 11) & 0x1F) << 5 | ((p >> 3) & 0x1F);
      row[2 * x] = BYTE(v >> 8);
      row[2 * x + 1] = BYTE(v);
    }
  }
  Progress(6053);
  if (!Compress(body, out)) return Fail(out);
  return true;
}

bool EncodeLossless32(const std::vector<DWORD>& pixels, LONG width, LONG height, bool hasAlpha,
                      SBitmapEncoding& out) {
  Begin(out, kBitmap32Bit, width, height, hasAlpha);
  Progress(6050);
  std::vector<BYTE> body;
  ReserveLarge(body, pixels.size() * 4);
  // Alpha leads the four bytes and is written even when hasAlpha is false. Rows need no padding,
  // being multiples of four bytes already.
  for (DWORD w : pixels) body.insert(body.end(), {BYTE(w >> 24), BYTE(w >> 16), BYTE(w >> 8), BYTE(w)});
  Progress(6054);
  if (!Compress(body, out)) return Fail(out);
  return true;
}

// Gives text such as "640x480 Recompressed JPEG 24 bpp". Kinds without a case of their own,
// including the 32-bit one, read as PNG with 32 bits.
CString FormatEncodedInfo(LONG width, LONG height, int kind, bool hasAlpha, bool showJpegKind) {
  const char* format = "PNG";
  int bits = 32;
  switch (kind) {
    case kBitmapJpeg:
    case kBitmapImportedJpeg:
      format = !showJpegKind ? "JPEG" : kind == kBitmapJpeg ? "Recompressed JPEG" : "As-Imported JPEG";
      bits = hasAlpha ? 32 : 24;
      break;
    case kBitmapIndexed: format = "GIF", bits = 8; break;
    case kBitmap15Bit: bits = 16; break;
    default: break;
  }
  char text[160];
  std::snprintf(text, sizeof text, "%dx%d %s %d bpp", int(width), int(height), format, bits);
  return CString::FromUtf8(text);
}

// The compact form turns 1536 bytes into "Size: 1.5 KB" and ignores the dimensions. The long form
// compares with 4 bytes per pixel: 5000 bytes at 100 by 100 show as 12.5%.
CString FormatEncodedSizeText(LONG width, LONG height, size_t bytes, bool compact) {
  char text[160];
  if (compact) {
    if (bytes < 1024) std::snprintf(text, sizeof text, "Size: %d bytes", int(bytes));
    else if (bytes < 1024 * 1024) std::snprintf(text, sizeof text, "Size: %.1f KB", double(bytes) / 1024.0);
    else std::snprintf(text, sizeof text, "Size: %.1f MB", double(bytes) / (1024.0 * 1024.0));
  } else {
    // Multiplying as doubles avoids integer overflow for large dimensions, and an empty image
    // shows 0.0% instead of dividing by zero.
    const double raw = double(width) * double(height) * 4.0;
    std::snprintf(text, sizeof text, "Size: %d bytes %4.1f%%", int(bytes), raw > 0 ? double(bytes) * 100.0 / raw : 0.0);
  }
  return CString::FromUtf8(text);
}
