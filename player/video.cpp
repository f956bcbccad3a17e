#include "player/video.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "player/bit_writer.h"
#include "player/level.h"
#include "platform/media_h263_decoder.h"
#include "platform/media_screen_video.h"

struct SVideoStream {
  int codec = 0;
  int width = 0, height = 0;
  int lastFrame = -1;
  // The picture a placement asks for; -1 while none did.
  int wanted = -1;
  struct SPacket {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    bool present = false;
  };
  std::vector<SPacket> packets;
  std::unique_ptr<CH263Decoder> h263;
  std::unique_ptr<CScreenVideoDecoder> screen;
  std::vector<uint8_t> shape;
  std::vector<BYTE> picture;
};

namespace {

constexpr int kCodecH263 = 2, kCodecScreen = 3;

// The shape that shows the picture: one clipped bitmap fill of the stream
// itself, a pixel to 20 twips, over the rectangle of the stream's size.
std::vector<uint8_t> PictureRectangle(uint16_t id, int width, int height) {
  SwfBitWriter w;
  w.U8(1);
  w.U8(0x41);
  w.U16(id);
  const int32_t scale = 20 << 16;
  const int n = SwfBitWriter::SignedBits(scale);
  w.Put(1, 1);
  w.Put(n, 5);
  w.Put(scale, n);
  w.Put(scale, n);
  w.Put(0, 1);
  w.Put(0, 5);
  w.Align();
  w.U8(0);  // no lines
  w.Put(1, 4);
  w.Put(0, 4);
  w.RectangleRecords(width * 20, height * 20);
  return w.out;
}

}  // namespace

bool DefineVideoStream(SCharacter* ch, int width, int height, int codec) {
  if (!ch || width <= 0 || height <= 0 || int64_t(width) * height > kMaxBitmapPixels) return false;
  auto* v = new SVideoStream;
  v->codec = codec;
  v->width = width;
  v->height = height;
  v->shape = PictureRectangle(ch->id, width, height);
  ch->video = v;
  ch->bounds = {0, width * 20, 0, height * 20};
  ch->data = v->shape.data();
  ch->dataLength = uint32_t(v->shape.size());
  if (!ch->bitmap.Init(5, width, height, nullptr)) return false;
  for (int i = 0; i < width * height; ++i) ch->bitmap.pixels[4 * size_t(i) + 3] = 255;
  return true;
}

namespace {

// Decodes one packet into the stream's picture.
void DecodePacket(SCharacter* ch, const uint8_t* data, uint32_t size) {
  SVideoStream* v = ch->video;
  int w = 0, h = 0;
  if (v->codec == kCodecH263) {
    if (!v->h263) v->h263 = std::make_unique<CH263Decoder>();
    if (!v->h263->Decode(data, size)) return;
    v->h263->GetPicture(v->picture);
    w = v->h263->GetWidth();
    h = v->h263->GetHeight();
  } else if (v->codec == kCodecScreen) {
    if (!v->screen) v->screen = std::make_unique<CScreenVideoDecoder>();
    if (!v->screen->Decode(data, size)) return;
    v->picture = v->screen->GetPicture();
    w = v->screen->GetWidth();
    h = v->screen->GetHeight();
  } else {
    return;
  }
  // A picture of another size than the stream's shows from its top left.
  const int cw = std::min(w, v->width), chh = std::min(h, v->height);
  for (int y = 0; y < chh; ++y)
    std::memcpy(ch->bitmap.pixels + size_t(y) * size_t(ch->bitmap.rowBytes), v->picture.data() + size_t(y) * size_t(w) * 4,
                size_t(cw) * 4);
}

// Brings the picture to frame `target`: the packets after the last one
// decoded up to it, or from the first when the target lies before that.
// Whether a packet was decoded.
bool DecodeUpTo(SCharacter* ch, int target) {
  SVideoStream* v = ch->video;
  if (target < 0) return false;
  if (target < v->lastFrame) {
    v->h263.reset();
    v->screen.reset();
    v->lastFrame = -1;
  }
  bool decoded = false;
  const int last = std::min(target, int(v->packets.size()) - 1);
  for (int f = v->lastFrame + 1; f <= last; ++f) {
    const SVideoStream::SPacket& p = v->packets[size_t(f)];
    if (!p.present) continue;
    DecodePacket(ch, p.data, p.size);
    v->lastFrame = f;
    decoded = true;
  }
  return decoded;
}

}  // namespace

void DecodeVideoStreamFrame(SCharacter* ch, int frame, const uint8_t* data, uint32_t size) {
  SVideoStream* v = ch ? ch->video : nullptr;
  if (!v || !ch->bitmap.HasPixels() || frame < 0) return;
  if (size_t(frame) >= v->packets.size()) v->packets.resize(size_t(frame) + 1);
  v->packets[size_t(frame)] = {data, size, true};
  if (v->wanted >= 0) {
    DecodeUpTo(ch, v->wanted);
    return;
  }
  // Following the packets: a frame at or before the last one decoded (the
  // timeline went back) starts the decoding again.
  if (frame <= v->lastFrame) {
    v->h263.reset();
    v->screen.reset();
  }
  v->lastFrame = frame;
  DecodePacket(ch, data, size);
}

bool ShowVideoStreamFrame(SCharacter* ch, int frame) {
  SVideoStream* v = ch ? ch->video : nullptr;
  if (!v || !ch->bitmap.HasPixels() || frame < 0) return false;
  v->wanted = frame;
  return DecodeUpTo(ch, frame);
}

void FreeVideoStream(SCharacter* ch) {
  if (!ch) return;
  delete ch->video;
  ch->video = nullptr;
  ch->bitmap.Free();
}
