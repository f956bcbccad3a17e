/*
 * Turns an image file into a bitmap character's pixels and draws those pixels. Loading runs in two
 * steps: the file is decoded into a local image, and only when that succeeds does a new pixel
 * object take the image and replace the character's own. Pixel objects may be shared, so a new
 * source file name goes to a private copy. Both changes end by invalidating the character's cache.
 */
#include "imaging/bits_files.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "imaging/bits_core.h"
#include "imaging/image_files.h"
#include "imaging/pixel_ops.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

constexpr UINT kOpeningFileText = 6194;  // "Opening %1 ..."
constexpr UINT kOpenedFileText = 6193;   // "Opened %1"

}  // namespace

bool DecodeBitsFile(const CString& path, SDecodedImage& image) {
  const std::string utf8 = path.ToUtf8();
  const size_t dot = utf8.rfind('.');
  const size_t slash = utf8.rfind('/');
  int hint = -1;
  EImageFileKind kind;
  // A dot before the last slash belongs to a folder: "/a.b/photo" has no extension and keeps the
  // hint -1.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    std::string ext = utf8.substr(dot);
    // The cast is needed because tolower is undefined for most negative values, which a plain char
    // may hold for UTF-8 bytes above 0x7F.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ImageKindOfExtension(ext, kind)) hint = int(kind);
  }
  return DecodeImageFile(utf8, hint, SImageLimits(), image);
}

void SetBitsFromDecoded(CBitsCore& bits, SDecodedImage& image, const CString& path) {
  auto* pixels = new CBitsObj();
  // The byte size is capped to fit a LONG: 600 million entries would give 2,400,000,000, beyond
  // 2,147,483,647.
  pixels->SetDecodedImage(image, path, LONG(std::min<size_t>(image.pixels.size() * 4, 0x7FFFFFFF)));
  CSmartHandle<CBitsObj> handle;
  handle.SetPointer(pixels);
  bits.SetBits(handle);
  bits.InvalidateCache();
}

bool LoadBitsFromFile(CBitsCore& bits, const CString& path, int* error) {
  // A large image takes a moment to decode: the status bar says which, as
  // it does when an image is imported; "Opened" only once it did.
  Services().SetStatusText(FormatString(kOpeningFileText, path));
  SDecodedImage image;
  if (!DecodeBitsFile(path, image)) {
    if (error) *error = int(image.error);
    return false;
  }
  Services().SetStatusText(FormatString(kOpenedFileText, path));
  SetBitsFromDecoded(bits, image, path);
  if (error) *error = 0;
  return true;
}

void SetBitsSourceFileName(CBitsCore& bits, const CString& name) {
  const CBitsObj* shared = bits.GetBits().GetPointer();
  // Without pixels, or under the same name, nothing is copied and only the cache is dropped.
  if (shared && shared->GetFileName() != name) {
    auto* own = new CBitsObj();
    own->Copy(*shared);
    own->SetFileName(name);
    CSmartHandle<CBitsObj> handle;
    handle.SetPointer(own);
    bits.SetBits(handle);
  }
  bits.InvalidateCache();
}

bool DrawBits(const CBitsCore& bits, CCanvas& dc, const CRect& rect, bool keepAspect) {
  const CBitsObj* pixels = bits.GetBits().GetPointer();
  if (!pixels || pixels->GetWidth() <= 0 || pixels->GetHeight() <= 0) return false;
  return pixels->Draw(dc, rect, keepAspect, bits.IsSmoothed());
}
