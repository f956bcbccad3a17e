// Bitmap characters and image files: loading a file as a character's
// source pixels, renaming the file a character's pixels came from, and
// drawing a character's pixels into a canvas (thumbnails, library rows).
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CBitsCore;
class CCanvas;
struct SDecodedImage;

// Loads an image file (BMP, PNG, JPEG, GIF; by extension, else each kind
// in turn) as the character's source pixels, in a new pixel object, and
// drops its encoded data, saying "Opening" and then "Opened" with the path
// in the status bar. On failure nothing changes; `error` receives the
// EImageError.
bool LoadBitsFromFile(CBitsCore& bits, const CString& path, int* error = nullptr);
// The two halves of it: decoding the file (safe on any thread), then
// giving the character the decoded pixels (taken from `image`) as those of
// the file `path`.
bool DecodeBitsFile(const CString& path, SDecodedImage& image);
void SetBitsFromDecoded(CBitsCore& bits, SDecodedImage& image, const CString& path);
// The pixel object's source file name (a private copy of the pixels when
// the name changes); the encoded data is dropped.
void SetBitsSourceFileName(CBitsCore& bits, const CString& name);
// The source pixels in `rect`, keeping their aspect ratio when asked, over
// a checkerboard where they are transparent; false when there are none.
bool DrawBits(const CBitsCore& bits, CCanvas& dc, const CRect& rect, bool keepAspect);
