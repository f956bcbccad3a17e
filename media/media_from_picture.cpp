// A video made of one built-in picture: the default media of a new movie.
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/image_files.h"
#include "media/flv_tag.h"
#include "media/media_character.h"
#include "media/media_format_records.h"
#include "media/media_obj.h"
#include "platform/binary_resources.h"
#include "platform/media_screen_video.h"

namespace {

void PutLong(std::vector<BYTE>& out, size_t at, LONG value) {
  const DWORD v = DWORD(value);
  for (int i = 0; i < 4; ++i) out[at + i] = BYTE(v >> (8 * i));
}

// The stream format of a screen video of `width` x `height`: a video-info
// header whose source and target rectangles are the whole picture, with a
// bitmap header of one plane, compression 3 and no bit depth.
std::unique_ptr<CMediaTypeObj> ScreenVideoType(LONG width, LONG height) {
  auto type = std::make_unique<CMediaTypeObj>();
  type->majorType = kMediaTypeVideo;
  type->subtype = MediaSubtypeFromFourcc(0x56564C46);  // "FLVV"
  type->formatType = kFormatVideoInfo;
  // rcSource, rcTarget, bit rate, error rate, time per frame, then the
  // 40-byte bitmap header.
  type->format.assign(88, 0);
  for (size_t rect : {size_t(0), size_t(16)}) {
    PutLong(type->format, rect + 8, width);
    PutLong(type->format, rect + 12, height);
  }
  const size_t header = 48;
  PutLong(type->format, header, 40);
  PutLong(type->format, header + 4, width);
  PutLong(type->format, header + 8, height);
  type->format[header + 12] = 1;  // planes
  PutLong(type->format, header + 16, 3);
  return type;
}

}  // namespace

bool CMediaCharacter::SetFromBitmapResource(UINT id) {
  std::vector<BYTE> bytes;
  if (!LoadResourceBytes(id, "BITMAP", bytes)) return false;
  SDecodedImage image;
  if (!DecodePngImage(bytes.data(), bytes.size(), SImageLimits(), image)) return false;
  // Blue, green, red, 255, rows top down: what the screen-video coder reads.
  const size_t count = size_t(image.width) * size_t(image.height);
  std::vector<BYTE> bgra(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const DWORD argb = image.pixels[i];
    bgra[4 * i] = BYTE(argb);
    bgra[4 * i + 1] = BYTE(argb >> 8);
    bgra[4 * i + 2] = BYTE(argb >> 16);
    bgra[4 * i + 3] = 255;
  }
  CScreenVideoEncoder encoder(16, 16);
  std::vector<BYTE> frame;
  if (!encoder.Encode(bgra.data(), int(image.width), int(image.height), true, frame)) return false;
  auto tag = std::make_unique<CFLVTag>(frame.size(), frame.data());
  tag->SetKind(0x13);  // key frame, screen video
  tag->SetTime(0);
  CMediaObj& media = EditMedia();
  media.Clear();
  media.AddVideoSample(std::move(tag));
  media.SetDurations(0.001, 0, media.GetFrameRate());
  media.SetLargestSamples(0, int(frame.size()) + 1);
  media.AddVideoMediaType(ScreenVideoType(image.width, image.height));
  media.ReleaseCaches();
  // The picture goes out as it is, not coded again with losses.
  SetVideoCodec(kCodecScreen);
  return true;
}
