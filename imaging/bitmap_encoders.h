// The SWF bitmap encodings of a bitmap character's processed pixels: a JPEG
// stream (with a zlib alpha plane when the image has alpha), the source
// file's JPEG bytes as they are, or a zlib lossless body colour-mapped,
// 15-bit or 32-bit. ChooseBitmapEncoding tries the kinds a request allows
// and keeps the smallest.
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

// Encoding kinds; the lossless ones are the SWF bitmap format numbers.
enum EBitmapKind : int {
  kBitmapJpeg = 0,          // JPEG made from the pixels
  kBitmapImportedJpeg = 1,  // the source file's JPEG bytes, unchanged
  kBitmapIndexed = 3,       // colour-mapped 8-bit
  kBitmap15Bit = 4,
  kBitmap32Bit = 5,
  kBitmapAutomatic = 255,   // as a request; as a result: nothing chosen
};

struct SBitmapEncoding {
  int kind = kBitmapAutomatic;
  LONG width = 0;
  LONG height = 0;
  bool hasAlpha = false;
  // JPEG stream or zlib body; shared with the encoding cache.
  std::shared_ptr<const std::vector<BYTE>> main;
  // zlib stream of one alpha byte a pixel (JPEG kinds with alpha only).
  std::shared_ptr<const std::vector<BYTE>> alpha;
  // The colour table of the colour-mapped kind (premultiplied words).
  std::vector<DWORD> palette;

  size_t MainSize() const { return main ? main->size() : 0; }
  size_t AlphaSize() const { return alpha ? alpha->size() : 0; }
  // The bytes the definition tag takes in a SWF file, header included.
  size_t TotalSize() const;
};

struct SBitmapEncodingRequest {
  // The processed pixels, premultiplied, and (when given) as they were
  // before, which the imported JPEG's pixels are compared with.
  const std::vector<DWORD>* pixels = nullptr;
  const std::vector<DWORD>* straightPixels = nullptr;
  LONG width = 0;
  LONG height = 0;
  bool hasAlpha = false;
  // The colour-mapped kind may reduce an image of more than 256 colours.
  bool allowPaletteReduction = false;
  // The 15-bit kind may drop the low 3 bits of a channel.
  bool allowLossy15 = false;
  bool sourceWasJpeg = false;
  int requested = kBitmapAutomatic;  // 0, 3, 4, 5 or 255
  int quality = 100;
  // The unprocessed source (absent when there is none) and its kept JPEG
  // file bytes (absent or empty when they were not kept).
  const std::vector<DWORD>* sourcePixels = nullptr;
  LONG sourceWidth = 0;
  LONG sourceHeight = 0;
  const std::vector<BYTE>* keptJpeg = nullptr;
  // The image's file name, for the messages of a failed forced kind.
  CString name;
};

// The SWF overhead of a kind (the long tag header included).
size_t SwfBitmapHeaderSize(int kind, bool hasAlpha);

// Every kind the request allows, the smallest result kept (the earlier
// kind on a tie); false, and kind 255, when none succeeded. A forced kind
// that fails is reported and the others are tried; when nothing at all
// succeeds the choice is run again as automatic with both reductions
// allowed.
bool ChooseBitmapEncoding(const SBitmapEncodingRequest& request, SBitmapEncoding& out);

// Empties the process-wide cache of finished encodings (memory ran out).
void FlushBitmapEncodingCache();

// The single encoders; each fills `out` (kind, sizes, blocks) or fails
// leaving it empty.
bool EncodeJpegForSwf(const std::vector<DWORD>& pixels, LONG width, LONG height, bool hasAlpha, int quality,
                      SBitmapEncoding& out);
bool EncodeImportedJpeg(const std::vector<DWORD>& pixels, LONG width, LONG height, bool hasAlpha,
                        const std::vector<BYTE>& jpeg, SBitmapEncoding& out);
bool EncodeLossless8(const std::vector<DWORD>& pixels, LONG width, LONG height, bool hasAlpha, SBitmapEncoding& out);
bool EncodeLossless15(const std::vector<DWORD>& pixels, LONG width, LONG height, SBitmapEncoding& out);
bool EncodeLossless32(const std::vector<DWORD>& pixels, LONG width, LONG height, bool hasAlpha,
                      SBitmapEncoding& out);

// At most 256 colours (fully transparent pixels counting as one).
bool FitsPalette(const std::vector<DWORD>& pixels);
// Every pixel opaque with each channel the expansion of its top 5 bits.
bool Fits15Bit(const std::vector<DWORD>& pixels);
// A palette of at most 256 colours and one index a pixel, rows padded to
// a multiple of 4 with index 0; exact for an image that FitsPalette.
void BuildIndexedPixels(const std::vector<DWORD>& pixels, LONG width, LONG height, std::vector<DWORD>& palette,
                        std::vector<BYTE>& indexes);

// "640x480 GIF 8 bpp"; JPEG kinds read "Recompressed JPEG" and
// "As-Imported JPEG" when `showJpegKind`.
CString FormatEncodedInfo(LONG width, LONG height, int kind, bool hasAlpha, bool showJpegKind);
// "Size: 1234 bytes 5.2%" (the share of the raw 32-bit size), or compact
// "Size: 1.2 KB".
CString FormatEncodedSizeText(LONG width, LONG height, size_t bytes, bool compact);
