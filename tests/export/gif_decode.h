// Animated GIF files read back with giflib, for the export tests.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace export_test {

// Turns the bytes of a GIF into plain pixel arrays that tests can compare. DecodeGif opens the
// bytes through ReadFromVector, has giflib load the whole file, then copies out one entry per
// image in the frames, delays and palette sizes, so the same index refers to the same frame in all
// three. MeanDifference then measures such a frame against a rendered one.
struct SDecodedGif {
  int width = 0, height = 0;
  int loopCount = -1;  // -1: no loop block
  std::vector<std::vector<uint32_t>> frames;  // 0xRRGGBB, -1 for transparent
  std::vector<int> delays;
  std::vector<int> paletteSizes;
};

// The pair in UserData holds the data and the read offset. Near the end fewer bytes than asked are
// returned, which giflib takes as a failed read.
inline int ReadFromVector(GifFileType* gif, GifByteType* out, int length) {
  auto* in = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(gif->UserData);
  const size_t n = std::min(size_t(length), in->first->size() - in->second);
  std::memcpy(out, in->first->data() + in->second, n);
  in->second += n;
  return int(n);
}

inline bool DecodeGif(const std::vector<uint8_t>& bytes, SDecodedGif& out) {
  std::pair<const std::vector<uint8_t>*, size_t> source(&bytes, 0);
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadFromVector, &error);
  if (!gif) return false;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return false;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // The loop count sits in the block after the NETSCAPE one, so the scan stops one short of the
    // end. Its low byte comes first: 3 and 0 give 3.
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = image.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0) {
        const ExtensionBlock& d = image.ExtensionBlocks[e + 1];
        out.loopCount = d.Bytes[1] | (d.Bytes[2] << 8);
      }
    }
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    out.delays.push_back(gcb.DelayTime);
    // A frame's own palette takes precedence over the shared one.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    out.paletteSizes.push_back(map ? map->ColorCount : 0);
    // Each frame starts from zeros rather than from the previous frame, so pixels outside the
    // image's rectangle stay 0.
    std::vector<uint32_t> pixels(size_t(out.width) * size_t(out.height), 0);
    for (int y = 0; y < image.ImageDesc.Height; ++y)
      for (int x = 0; x < image.ImageDesc.Width; ++x) {
        const int index = image.RasterBits[y * image.ImageDesc.Width + x];
        uint32_t rgb = 0xFFFFFFFFu;
        if (index != gcb.TransparentColor && map && index < map->ColorCount) {
          const GifColorType c = map->Colors[index];
          rgb = (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
        }
        pixels[size_t(image.ImageDesc.Top + y) * size_t(out.width) + size_t(image.ImageDesc.Left + x)] = rgb;
      }
    out.frames.push_back(std::move(pixels));
  }
  DGifCloseFile(gif, &error);
  return true;
}

// Mean absolute difference per channel between a rendered frame (opaque,
// premultiplied words) and a decoded one.
inline double MeanDifference(const std::vector<uint32_t>& rendered, const std::vector<uint32_t>& decoded) {
  // Only the low 24 bits count, so alpha is ignored and a transparent decoded pixel compares as
  // white. Both frames need the same size, and it must not be zero.
  double sum = 0;
  for (size_t i = 0; i < rendered.size(); ++i)
    for (int shift : {0, 8, 16}) sum += std::abs(int((rendered[i] >> shift) & 0xFF) - int((decoded[i] >> shift) & 0xFF));
  return sum / double(rendered.size() * 3);
}

}  // namespace export_test
