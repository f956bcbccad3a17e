/*
 * Decodes a picture file into 32-bit pixels, shrinks them and encodes them as JPEG or PNG bytes.
 * One object holds the picture between calls, so Load comes first: with no pixels held, both
 * encoders return false.
 */
#include "document/thumbnail_imaging.h"

#include <memory>
#include <string>
#include <vector>

#include "imaging/image_files.h"
#include "imaging/jpeg_pixels.h"
#include "imaging/pixel_ops.h"
#include "model/util/text_files.h"
#include "platform/file.h"
#include "player/frame_png.h"

namespace {

class CThumbnailImaging : public IThumbnailImaging {
 public:
  bool Load(const CString& path, int& width, int& height) override {
    SDecodedImage image;
    // A failed load returns before the members are assigned, so a picture loaded earlier stays
    // held.
    if (!DecodeImageFile(ToOsPath(path), -1, SImageLimits{}, image) || image.width <= 0 || image.height <= 0)
      return false;
    m_pixels = std::move(image.pixels);
    m_width = image.width;
    m_height = image.height;
    width = int(m_width);
    height = int(m_height);
    return true;
  }
  void Scale(double factor) override {
    // Factors of 1 or more, zero and negative ones leave the picture as it is.
    if (factor > 0 && factor < 1) ScalePixels(m_pixels, m_width, m_height, factor, true);
  }
  bool EncodeJpeg(int quality, std::string& bytes) override {
    std::vector<BYTE> out;
    if (m_pixels.empty() || !EncodeJpegPixels(m_pixels.data(), m_width, m_height, quality, out)) return false;
    bytes.assign(out.begin(), out.end());
    return true;
  }
  bool EncodePng(std::string& bytes) override {
    if (m_pixels.empty()) return false;
    // The PNG writer takes premultiplied pixels (as the player draws them).
    std::vector<uint32_t> premultiplied(m_pixels.size());
    for (size_t i = 0; i < m_pixels.size(); ++i) {
      const DWORD p = m_pixels[i];
      const DWORD a = p >> 24;
      // Adding 127 rounds the division to nearest: channel 129 at alpha 128 gives 16639 / 255 =
      // 65, where plain truncation gives 64.
      auto channel = [&](int shift) { return ((((p >> shift) & 0xFF) * a + 127) / 255) << shift; };
      premultiplied[i] = (a << 24) | channel(16) | channel(8) | channel(0);
    }
    const std::vector<uint8_t> out =
        EncodeFramePng(premultiplied.data(), int(m_width), int(m_height), int(m_width));
    if (out.empty()) return false;
    bytes.assign(out.begin(), out.end());
    return true;
  }

 private:
  std::vector<DWORD> m_pixels;
  LONG m_width = 0, m_height = 0;
};

}  // namespace

void InstallThumbnailImaging() {
  // Each call makes a new object, so two thumbnails share no pixels.
  SetThumbnailImagingFactory([]() -> std::unique_ptr<IThumbnailImaging> { return std::make_unique<CThumbnailImaging>(); });
}
