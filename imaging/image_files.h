// Raster image files into 32-bit pixels: PNG (libpng), JPEG (libjpeg), GIF
// (giflib, one frame) and BMP (our own reader). Every decoder checks the
// image's size against the limits before it allocates the raster, and any
// damage (truncation, a bad header, a colour index beyond the colour table,
// a library error) fails the decode with a reason instead of a picture.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// The kinds of image file, in the order a file of unknown kind is tried.
enum class EImageFileKind { kBmp = 0, kPng = 1, kJpeg = 2, kGif = 3 };

// Why a decode failed.
enum class EImageError {
  kNone = 0,
  kUnreadable,  // not this kind of file, truncated or damaged
  kTooLarge,    // more pixels than the limits allow
  kBadIndex,    // a pixel names a colour beyond the colour table
  kUnsupported, // a valid file of a variant the decoder does not handle
};

// The largest image the decoders accept: each side, and all pixels.
struct SImageLimits {
  LONG maxSide = 16384;
  ULONGLONG maxPixels = ULONGLONG(1) << 26;
  bool Allows(ULONGLONG width, ULONGLONG height) const {
    return width > 0 && height > 0 && width <= ULONGLONG(maxSide) && height <= ULONGLONG(maxSide) &&
           width * height <= maxPixels;
  }
};

struct SDecodedImage {
  LONG width = 0;
  LONG height = 0;
  // Bits of the source: per channel for PNG, per pixel for the others.
  LONG sourceBits = 0;
  // "BMP", "PNG", "JPEG", "JPEG+" (a JPEG that cannot go into a SWF file
  // unchanged) or "GIF".
  std::string formatText;
  // Rows top first, 0xAARRGGBB, straight alpha.
  std::vector<DWORD> pixels;
  // A JPEG's bytes when they can go into a SWF file unchanged.
  std::vector<BYTE> jpegBytes;
  // Number of frames of a GIF (1 for the other kinds).
  int frameCount = 1;
  EImageError error = EImageError::kNone;
  std::string reason;

  bool HasTransparency() const;
};

bool DecodePngImage(const BYTE* data, size_t size, const SImageLimits& limits, SDecodedImage& out);
bool DecodeJpegImage(const BYTE* data, size_t size, const SImageLimits& limits, SDecodedImage& out);
// The frame `frame` (from 0) of a GIF, at its own size, its transparent
// index fully transparent.
bool DecodeGifImage(const BYTE* data, size_t size, const SImageLimits& limits, SDecodedImage& out, int frame = 0);
// One image of an animated GIF, at its own size and place on the screen.
struct SGifFrame {
  LONG left = 0, top = 0, width = 0, height = 0;
  // Hundredths of a second; the disposal method (0 none, 1 leave, 2
  // restore the background, 3 restore the previous picture).
  int delay = 0;
  int disposal = 0;
  int transparent = -1;
  bool interlaced = false;
  bool localColourMap = false;
  int extensionCount = 0;
  // Rows top first, 0xAARRGGBB; the transparent index fully transparent.
  std::vector<DWORD> pixels;
};

struct SGifAnimation {
  LONG width = 0, height = 0;
  int bitsPerColour = 0;
  int backgroundIndex = 0;
  bool globalColourMap = false;
  // The background index's colour (opaque), when the global table holds it.
  bool hasBackground = false;
  DWORD background = 0;
  // From the looping extension: 0 forever, else the number of passes; -1
  // when the file has none.
  int loopCount = -1;
  std::vector<SGifFrame> frames;
  EImageError error = EImageError::kNone;
  std::string reason;
};

// Every image of a GIF. The screen and each image are checked against the
// limits, and all images together may hold no more pixels than the limits
// allow one image, so a file of many frames cannot exhaust memory. Damage
// after at least one whole image ends the list there.
bool DecodeGifAnimation(const BYTE* data, size_t size, const SImageLimits& limits, SGifAnimation& out);
bool DecodeBmpImage(const BYTE* data, size_t size, const SImageLimits& limits, SDecodedImage& out);
// A packed device-independent bitmap, as other programs put a picture on
// the clipboard: a bitmap header (of 12, 40, 52, 56, 108 or 124 bytes),
// its colour table or bit masks, then the pixel rows, without the file
// header a BMP file has.
bool DecodePackedDib(const BYTE* data, size_t size, const SImageLimits& limits, SDecodedImage& out);

// The kind that a file name's extension names; false for other extensions.
bool ImageKindOfExtension(const std::string& lowerExtension, EImageFileKind& kind);
// Tries `hint` first (when given), then the other kinds in the order BMP,
// PNG, JPEG, GIF, and last a packed bitmap. A file that is too large, or names a colour beyond its
// table, fails with that reason rather than being tried as another kind.
bool DecodeImageBytes(const std::vector<BYTE>& bytes, int hint, const SImageLimits& limits, SDecodedImage& out);
// The bytes of a file of at most 1 GB; false when it cannot be read.
bool ReadImageFileBytes(const std::string& path, std::vector<BYTE>& bytes);
// Reads the file (refusing one larger than 1 GB) and decodes it.
bool DecodeImageFile(const std::string& path, int hint, const SImageLimits& limits, SDecodedImage& out);
// The thumbnail of a content file: the PNG file of its name beside it,
// decoded; false when there is none or it does not decode.
bool DecodeThumbnailBeside(const std::string& path, const SImageLimits& limits, SDecodedImage& out);
