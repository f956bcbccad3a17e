/*
 * Turns premultiplied 32-bit frames into palette images and writes them through giflib into a byte
 * vector in memory. AddFrame opens the stream on first use through Start, has ReduceFrameColours
 * build the frame's palette and indexes, and writes the control block, descriptor and rows.
 * ReduceFrameColours first tries ExactPalette and falls back to a median cut when the frame has
 * too many colours. Finish closes the stream and hands the bytes over. A failed AddFrame sets
 * `m_failed`, after which both AddFrame and Finish refuse to go on. CGifFrameClock stands apart
 * and only works out delays to pass to AddFrame.
 */
#include "imaging/gif_encoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

struct SRgb {
  uint8_t r, g, b;
};

// Straight colour of a premultiplied pixel. Pixels under half opacity are
// "transparent" when the caller asks for transparency; opaque output takes
// the premultiplied colour as it is (the frame over black).
inline SRgb Unpremultiply(uint32_t w, bool straight) {
  const uint32_t a = w >> 24;
  uint32_t r = (w >> 16) & 0xFF, g = (w >> 8) & 0xFF, b = w & 0xFF;
  if (straight && a > 0 && a < 255) {
    // Adding a / 2 rounds to nearest: red 64 at alpha 128 gives (16320 + 64) / 128 = 128. The
    // minimum catches a channel larger than its alpha, which would exceed 255.
    r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
    g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
    b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
  }
  return {uint8_t(r), uint8_t(g), uint8_t(b)};
}

// Keeps the top five bits of each channel, red highest: pure red is 31 << 10 = 31744, white 32767.
inline int Bin(const SRgb& c) { return ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3); }

// Up to `limit` distinct colours, exactly; false when the frame has more.
bool ExactPalette(const uint32_t* pixels, int width, int height, int stride, bool transparent, int limit,
                  SReducedFrame& out, int firstIndex) {
  constexpr int kSlots = 1024;  // more than twice the largest palette
  std::array<uint32_t, kSlots> keys;
  std::array<int16_t, kSlots> values;
  // Keys are 24-bit colours, so all ones can mark a free slot. `values` needs no fill, being read
  // only where a key is set.
  keys.fill(0xFFFFFFFFu);
  int count = 0;
  out.indexes.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + size_t(y) * size_t(stride);
    uint8_t* dst = out.indexes.data() + size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x) {
      const uint32_t w = row[x];
      if (transparent && (w >> 24) < 128) {
        dst[x] = uint8_t(out.transparentIndex);
        continue;
      }
      const SRgb c = Unpremultiply(w, transparent);
      const uint32_t key = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
      // The product wraps at 32 bits and its top 10 bits are the slot, 0 to 1023 (key 1 gives
      // 632); the shift must change together with kSlots. Probing ends because at most 256 slots
      // are ever filled.
      uint32_t slot = (key * 2654435761u) >> 22;
      while (keys[slot] != 0xFFFFFFFFu && keys[slot] != key) slot = (slot + 1) & (kSlots - 1);
      if (keys[slot] == 0xFFFFFFFFu) {
        // The output is half written at this point; the median cut then rewrites every index and
        // the palette entries it uses.
        if (count == limit) return false;
        keys[slot] = key;
        values[slot] = int16_t(firstIndex + count);
        out.palette[size_t(firstIndex + count) * 3 + 0] = c.r;
        out.palette[size_t(firstIndex + count) * 3 + 1] = c.g;
        out.palette[size_t(firstIndex + count) * 3 + 2] = c.b;
        ++count;
      }
      dst[x] = uint8_t(values[slot]);
    }
  }
  return true;
}

// The range is half open. `count` is in pixels, not bins, and `lo` and `hi` are the inclusive
// 5-bit bounds of the bins in each channel.
struct SBox {
  int begin, end;  // range of the used-bin list
  uint64_t count;
  int lo[3], hi[3];
};

}  // namespace

void ReduceFrameColours(const uint32_t* pixels, int width, int height, int stride, int colourBits,
                        bool transparent, SReducedFrame& out) {
  colourBits = std::clamp(colourBits, 1, 8);
  const int size = 1 << colourBits;
  // The palette keeps its full power-of-two size, unused entries black, because GifMakeMapObject
  // accepts no other size.
  out.palette.assign(size_t(size) * 3, 0);
  out.transparentIndex = transparent ? size - 1 : -1;
  // With 8 bits and transparency, index 255 is reserved and 255 colours remain; with 1 bit, one
  // colour remains.
  const int limit = transparent ? size - 1 : size;
  if (width <= 0 || height <= 0) {
    out.indexes.clear();
    return;
  }
  if (limit > 0 && ExactPalette(pixels, width, height, stride, transparent, limit, out, 0)) return;

  // Median cut over the 5-bit-per-channel histogram.
  std::vector<uint32_t> counts(32768, 0);
  // Sums of the full 8-bit values, so that a palette entry is the mean of the real colours and not
  // the centre of a bin.
  std::vector<std::array<uint64_t, 3>> sums(32768, {0, 0, 0});
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + size_t(y) * size_t(stride);
    for (int x = 0; x < width; ++x) {
      const uint32_t w = row[x];
      if (transparent && (w >> 24) < 128) continue;
      const SRgb c = Unpremultiply(w, transparent);
      const int b = Bin(c);
      ++counts[size_t(b)];
      sums[size_t(b)][0] += c.r;
      sums[size_t(b)][1] += c.g;
      sums[size_t(b)][2] += c.b;
    }
  }
  std::vector<int> used;
  for (int b = 0; b < 32768; ++b)
    if (counts[size_t(b)]) used.push_back(b);
  auto channel = [](int bin, int k) { return k == 0 ? bin >> 10 : k == 1 ? (bin >> 5) & 31 : bin & 31; };
  auto measure = [&](SBox& box) {
    box.count = 0;
    for (int k = 0; k < 3; ++k) box.lo[k] = 31, box.hi[k] = 0;
    for (int i = box.begin; i < box.end; ++i) {
      const int bin = used[size_t(i)];
      box.count += counts[size_t(bin)];
      for (int k = 0; k < 3; ++k) {
        box.lo[k] = std::min(box.lo[k], channel(bin, k));
        box.hi[k] = std::max(box.hi[k], channel(bin, k));
      }
    }
  };
  std::vector<SBox> boxes;
  // A frame with only transparent pixels has no used bins and so no boxes; its indexes all become
  // the transparent one.
  if (!used.empty()) {
    boxes.push_back({0, int(used.size()), 0, {}, {}});
    measure(boxes[0]);
  }
  while (int(boxes.size()) < limit) {
    // The box to split: the most pixels times its longest side.
    int best = -1;
    double bestScore = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const SBox& b = boxes[i];
      if (b.end - b.begin < 2) continue;
      const int side = std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]});
      // 100 pixels over a side of 3 score 400 and go before 50 pixels over a side of 6, which
      // score 350.
      const double score = double(b.count) * double(side + 1);
      if (side > 0 && score > bestScore) best = int(i), bestScore = score;
    }
    // Each box is down to one bin, so the palette ends up with fewer colours than the limit.
    if (best < 0) break;
    SBox& box = boxes[size_t(best)];
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis]) axis = k;
    // Sorts only this box's part of `used`; the ranges of the other boxes stay valid.
    std::sort(used.begin() + box.begin, used.begin() + box.end,
              [&](int a, int b) { return channel(a, axis) < channel(b, axis); });
    // The median by pixels, never leaving a side empty.
    uint64_t half = box.count / 2, seen = 0;
    int cut = box.begin + 1;
    // Bins of 1, 1, 1 and 5 pixels have half = 4, which the first three do not reach; the loop
    // stops before the last bin, which becomes the upper box.
    for (int i = box.begin; i < box.end - 1; ++i) {
      seen += counts[size_t(used[size_t(i)])];
      cut = i + 1;
      if (seen >= half) break;
    }
    // `upper` takes the old end before `box` is shortened. `box` refers into the vector, so
    // push_back, which may move the elements, has to come last.
    SBox upper{cut, box.end, 0, {}, {}};
    box.end = cut;
    measure(box);
    measure(upper);
    boxes.push_back(upper);
  }
  std::vector<uint8_t> binIndex(32768, 0);
  for (size_t i = 0; i < boxes.size(); ++i) {
    uint64_t s[3] = {0, 0, 0}, n = 0;
    for (int j = boxes[i].begin; j < boxes[i].end; ++j) {
      const int bin = used[size_t(j)];
      // There are at most 256 boxes, so the box number fits a byte; it is also the palette index.
      binIndex[size_t(bin)] = uint8_t(i);
      n += counts[size_t(bin)];
      for (int k = 0; k < 3; ++k) s[k] += sums[size_t(bin)][size_t(k)];
    }
    for (int k = 0; k < 3; ++k) out.palette[i * 3 + size_t(k)] = n ? uint8_t((s[k] + n / 2) / n) : 0;
  }
  out.indexes.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + size_t(y) * size_t(stride);
    uint8_t* dst = out.indexes.data() + size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x) {
      const uint32_t w = row[x];
      if (transparent && (w >> 24) < 128) {
        dst[x] = uint8_t(out.transparentIndex);
        continue;
      }
      // Uses the same opacity test and conversion as the counting pass, so every pixel that gets
      // here falls in a bin that belongs to a box.
      dst[x] = binIndex[size_t(Bin(Unpremultiply(w, transparent)))];
    }
  }
}

// At 30 frames per second the fixed delay is 3. The varying one rounds the running total (3, 7,
// 10) and returns the differences 3, 4, 3.
int CGifFrameClock::Next() {
  if (!m_varying) return int(std::clamp(std::lround(100.0 / m_rate), 1L, 65535L));
  ++m_frames;
  const long due = std::lround(double(m_frames) * 100.0 / m_rate);
  // Above 100 frames per second the minimum of 1 wins, and the total given runs ahead of the
  // movie's time.
  const int delay = int(std::max(1L, due - m_given));
  m_given += delay;
  return delay;
}

namespace {
// giflib's write callback; it must return the full length, as a smaller number counts as a write
// error. UserData is the encoder's `m_bytes`, whose address holds because the encoder cannot be
// copied or moved.
int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(gif->UserData);
  bytes->insert(bytes->end(), data, data + length);
  return length;
}
std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return std::string("The GIF file cannot be written: ") + (text ? text : "unknown error") + ".";
}
}  // namespace

// Values out of range are pulled to the nearest limit, not refused. The loop count has to fit the
// two bytes Start writes.
CGifAnimationEncoder::CGifAnimationEncoder(int width, int height, int colourBits, int loopCount, bool transparent)
    : m_width(std::max(1, width)),
      m_height(std::max(1, height)),
      m_bits(std::clamp(colourBits, 1, 8)),
      m_loop(std::clamp(loopCount, -1, 65535)),
      m_transparent(transparent) {}

// Closes a stream that Finish did not. Closing still writes into `m_bytes`, which lives until this
// body has ended.
CGifAnimationEncoder::~CGifAnimationEncoder() {
  if (m_gif) {
    int error = 0;
    EGifCloseFile(static_cast<GifFileType*>(m_gif), &error);
  }
}

bool CGifAnimationEncoder::Start(std::string& why) {
  int error = 0;
  GifFileType* gif = EGifOpen(&m_bytes, WriteToVector, &error);
  if (!gif) {
    why = GifError(error);
    return false;
  }
  // Stored before the header is written, so that the destructor closes the stream if a later step
  // fails.
  m_gif = gif;
  // Extension blocks need GIF89a, and the version is written out with the screen descriptor, so it
  // is set first.
  EGifSetGifVersion(gif, true);
  // No global colour table: every frame carries its own palette.
  if (EGifPutScreenDesc(gif, m_width, m_height, m_bits, 0, nullptr) == GIF_ERROR) {
    why = GifError(gif->Error);
    return false;
  }
  if (m_loop >= 0) {
    const GifByteType name[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block id 1, then the count with its low byte first: 300 becomes 44, 1.
    const GifByteType loop[] = {1, GifByteType(m_loop & 0xFF), GifByteType(m_loop >> 8)};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof name, name) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR) {
      why = GifError(gif->Error);
      return false;
    }
  }
  return true;
}

// `stride` counts 32-bit words, not bytes. A frame that fails midway leaves the stream incomplete,
// hence the lasting `m_failed`.
bool CGifAnimationEncoder::AddFrame(const uint32_t* pixels, int stride, int delayCentiseconds, std::string& why) {
  if (m_failed) {
    why = "The GIF file cannot be written.";
    return false;
  }
  if (!m_gif && !Start(why)) {
    m_failed = true;
    return false;
  }
  auto* gif = static_cast<GifFileType*>(m_gif);
  SReducedFrame frame;
  ReduceFrameColours(pixels, m_width, m_height, stride, m_bits, m_transparent, frame);
  GraphicsControlBlock gcb{};
  // Each frame replaces the last one whole: with transparency the area
  // goes back to the background first.
  gcb.DisposalMode = m_transparent ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = std::clamp(delayCentiseconds, 0, 65535);
  gcb.TransparentColor = frame.transparentIndex < 0 ? NO_TRANSPARENT_COLOR : frame.transparentIndex;
  GifByteType extension[4];
  EGifGCBToExtension(&gcb, extension);
  std::vector<GifColorType> colours(frame.palette.size() / 3);
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = {frame.palette[i * 3], frame.palette[i * 3 + 1], frame.palette[i * 3 + 2]};
  ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
  // The control extension applies to the image that follows it, so it goes before the descriptor.
  // The chain stops at the first failure.
  bool ok = map && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_ERROR &&
            EGifPutImageDesc(gif, 0, 0, m_width, m_height, false, map) != GIF_ERROR;
  for (int y = 0; ok && y < m_height; ++y)
    ok = EGifPutLine(gif, frame.indexes.data() + size_t(y) * size_t(m_width), m_width) != GIF_ERROR;
  // giflib made its own copy for the descriptor, so this one is freed on success and failure
  // alike.
  if (map) GifFreeMapObject(map);
  if (!ok) {
    why = GifError(gif->Error);
    m_failed = true;
    return false;
  }
  ++m_frames;
  return true;
}

// The bytes are complete only after the close, which writes the trailer. With no frame added,
// Start runs here and the file holds no image.
std::vector<uint8_t> CGifAnimationEncoder::Finish(std::string& why) {
  if (m_failed || (!m_gif && !Start(why))) {
    if (why.empty()) why = "The GIF file cannot be written.";
    return {};
  }
  int error = 0;
  const int result = EGifCloseFile(static_cast<GifFileType*>(m_gif), &error);
  // Keeps the destructor from closing the stream a second time.
  m_gif = nullptr;
  if (result == GIF_ERROR) {
    why = GifError(error);
    return {};
  }
  return std::move(m_bytes);
}
