#include "platform/media_screen_video.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxSide = 4095;

}  // namespace

CScreenVideoEncoder::CScreenVideoEncoder(int blockWidth, int blockHeight)
    : m_blockWidth(std::clamp(blockWidth / 16 * 16, 16, 256)), m_blockHeight(std::clamp(blockHeight / 16 * 16, 16, 256)) {}

void CScreenVideoEncoder::SetBlockSize(int blockWidth, int blockHeight) {
  m_blockWidth = std::clamp(blockWidth / 16 * 16, 16, 256);
  m_blockHeight = std::clamp(blockHeight / 16 * 16, 16, 256);
}

bool CScreenVideoEncoder::Encode(const BYTE* bgra, int width, int height, bool keyFrame, std::vector<BYTE>& out) {
  out.clear();
  if (!bgra || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
  if (!keyFrame && (width != m_width || height != m_height)) return false;
  const size_t stride = size_t(width) * 3;
  std::vector<BYTE> picture(stride * size_t(height));
  for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
    picture[3 * i] = bgra[4 * i];
    picture[3 * i + 1] = bgra[4 * i + 1];
    picture[3 * i + 2] = bgra[4 * i + 2];
  }
  const int bw = (m_blockWidth / 16) - 1, bh = (m_blockHeight / 16) - 1;
  out.push_back(BYTE((bw << 4) | (width >> 8)));
  out.push_back(BYTE(width));
  out.push_back(BYTE((bh << 4) | (height >> 8)));
  out.push_back(BYTE(height));
  std::vector<BYTE> block;
  std::vector<BYTE> packed;
  // Block rows from the bottom of the picture up; inside a block, pixel
  // rows from its bottom up.
  for (int y0 = 0; y0 < height; y0 += m_blockHeight) {
    const int h = std::min(m_blockHeight, height - y0);
    for (int x0 = 0; x0 < width; x0 += m_blockWidth) {
      const int w = std::min(m_blockWidth, width - x0);
      block.clear();
      bool changed = keyFrame;
      for (int k = 1; k <= h; ++k) {
        const size_t row = size_t(height - y0 - k) * stride + size_t(x0) * 3;
        block.insert(block.end(), picture.begin() + std::ptrdiff_t(row), picture.begin() + std::ptrdiff_t(row + size_t(w) * 3));
        if (!changed && std::memcmp(&picture[row], &m_previous[row], size_t(w) * 3) != 0) changed = true;
      }
      if (!changed) {
        out.push_back(0);
        out.push_back(0);
        continue;
      }
      uLongf length = compressBound(uLong(block.size()));
      packed.resize(length);
      if (compress2(packed.data(), &length, block.data(), uLong(block.size()), 9) != Z_OK || length > 0xFFFF) return false;
      out.push_back(BYTE(length >> 8));
      out.push_back(BYTE(length));
      out.insert(out.end(), packed.begin(), packed.begin() + std::ptrdiff_t(length));
    }
  }
  m_previous.swap(picture);
  m_width = width;
  m_height = height;
  return true;
}

bool CScreenVideoDecoder::Decode(const BYTE* data, size_t size) {
  if (!data || size < 4) return false;
  const int blockWidth = ((data[0] >> 4) + 1) * 16;
  const int width = ((data[0] & 0x0F) << 8) | data[1];
  const int blockHeight = ((data[2] >> 4) + 1) * 16;
  const int height = ((data[2] & 0x0F) << 8) | data[3];
  if (width < 1 || height < 1) return false;
  std::vector<BYTE> picture;
  const bool sameSize = width == m_width && height == m_height;
  if (sameSize) {
    picture = m_picture;
  } else {
    picture.assign(size_t(width) * size_t(height) * 4, 0);
    for (size_t i = 3; i < picture.size(); i += 4) picture[i] = 255;
  }
  bool whole = true;
  size_t at = 4;
  std::vector<BYTE> block(size_t(blockWidth) * size_t(blockHeight) * 3);
  for (int y0 = 0; y0 < height; y0 += blockHeight) {
    const int h = std::min(blockHeight, height - y0);
    for (int x0 = 0; x0 < width; x0 += blockWidth) {
      const int w = std::min(blockWidth, width - x0);
      if (size - at < 2) return false;
      const size_t length = size_t(data[at]) << 8 | data[at + 1];
      at += 2;
      if (length == 0) {
        whole = false;
        continue;
      }
      if (size - at < length) return false;
      const uLong expected = uLong(w) * uLong(h) * 3;
      uLongf got = expected;
      if (uncompress(block.data(), &got, data + at, uLong(length)) != Z_OK || got != expected) return false;
      at += length;
      for (int k = 1; k <= h; ++k) {
        const BYTE* src = block.data() + size_t(k - 1) * size_t(w) * 3;
        BYTE* dst = picture.data() + (size_t(height - y0 - k) * size_t(width) + size_t(x0)) * 4;
        for (int x = 0; x < w; ++x) {
          dst[4 * x] = src[3 * x];
          dst[4 * x + 1] = src[3 * x + 1];
          dst[4 * x + 2] = src[3 * x + 2];
          dst[4 * x + 3] = 255;
        }
      }
    }
  }
  // A frame of a new size must bring every block.
  if (!sameSize && !whole) return false;
  m_picture.swap(picture);
  m_width = width;
  m_height = height;
  return true;
}
