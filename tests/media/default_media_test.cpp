// The default media of a new movie: the built-in picture as a video of one
// screen-video key frame, with the stream format that says so; it stores
// and opens again unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "imaging/image_files.h"
#include "media/flv_tag.h"
#include "media/media_character.h"
#include "media/media_format_records.h"
#include "media/media_obj.h"
#include "platform/binary_resources.h"
#include "support/memory_archive.h"

namespace default_media_test {
namespace {

using kovrin::test::LoadWith;
using kovrin::test::StoreWith;

LONG LongAt(const std::vector<BYTE>& b, size_t at) {
  return LONG(DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24);
}

TEST(DefaultMediaTest, PictureBecomesOneScreenVideoFrame) {
  std::vector<BYTE> png;
  ASSERT_TRUE(LoadResourceBytes(kDefaultMediaPicture, "BITMAP", png));
  SDecodedImage picture;
  ASSERT_TRUE(DecodePngImage(png.data(), png.size(), SImageLimits(), picture));

  CMediaCharacter core;
  ASSERT_TRUE(core.SetFromBitmapResource(kDefaultMediaPicture));
  const CMediaObj& media = core.GetMedia();
  ASSERT_EQ(media.GetVideoSampleCount(), 1);
  const CFLVTag* frame = media.GetVideoSample(0);
  EXPECT_EQ(frame->GetKind(), 0x13);
  EXPECT_EQ(frame->GetTime(), 0.0);
  EXPECT_DOUBLE_EQ(media.GetVideoDuration(), 0.001);
  EXPECT_EQ(media.GetLargestVideoSample(), int(frame->GetSize()) + 1);
  EXPECT_FALSE(media.HasAudio());
  EXPECT_EQ(core.GetVideoCodec(), CMediaCharacter::kCodecScreen);
  // 16 x 16 blocks: the block-size nibbles of the screen-video header.
  ASSERT_GE(frame->GetSize(), 4u);
  EXPECT_EQ(frame->GetData()[0] >> 4, 0);
  EXPECT_EQ(frame->GetData()[2] >> 4, 0);

  // The picture decodes back pixel for pixel.
  std::vector<BYTE> bgra;
  int width = 0, height = 0;
  ASSERT_TRUE(media.DecodeVideoFrame(0, bgra, width, height));
  ASSERT_EQ(width, picture.width);
  ASSERT_EQ(height, picture.height);
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
    const DWORD argb = picture.pixels[i];
    ASSERT_EQ(bgra[4 * i], BYTE(argb)) << i;
    ASSERT_EQ(bgra[4 * i + 1], BYTE(argb >> 8)) << i;
    ASSERT_EQ(bgra[4 * i + 2], BYTE(argb >> 16)) << i;
  }

  // Its stream format: a screen video of the picture's size.
  ASSERT_EQ(media.GetVideoMediaTypes().size(), 1u);
  const CMediaTypeObj& type = *media.GetVideoMediaTypes()[0];
  EXPECT_TRUE(type.majorType == kMediaTypeVideo);
  EXPECT_TRUE(type.subtype == MediaSubtypeFromFourcc(0x56564C46));
  EXPECT_TRUE(type.formatType == kFormatVideoInfo);
  ASSERT_EQ(type.format.size(), 88u);
  for (size_t rect : {size_t(0), size_t(16)}) {
    EXPECT_EQ(LongAt(type.format, rect), 0);
    EXPECT_EQ(LongAt(type.format, rect + 8), width);
    EXPECT_EQ(LongAt(type.format, rect + 12), height);
  }
  EXPECT_EQ(LongAt(type.format, 48), 40);
  EXPECT_EQ(LongAt(type.format, 52), width);
  EXPECT_EQ(LongAt(type.format, 56), height);
  EXPECT_EQ(type.format[60] | type.format[61] << 8, 1);
  EXPECT_EQ(type.format[62] | type.format[63] << 8, 0);
  EXPECT_EQ(LongAt(type.format, 64), 3);

  // Stored and opened again, it is the same media.
  const std::vector<BYTE> stored = StoreWith([&](CArchive& ar) { ar.WriteObject(&media); });
  std::unique_ptr<CMediaObj> opened;
  LoadWith(stored, [&](CArchive& ar) { opened.reset(static_cast<CMediaObj*>(ar.ReadObject(RUNTIME_CLASS(CMediaObj)))); });
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->IsEqual(media));
}

TEST(DefaultMediaTest, MissingPictureLeavesTheMediaAsItWas) {
  CMediaCharacter core;
  ASSERT_TRUE(core.SetFromBitmapResource(kDefaultMediaPicture));
  EXPECT_FALSE(core.SetFromBitmapResource(9999));
  EXPECT_EQ(core.GetMedia().GetVideoSampleCount(), 1);
}

}  // namespace
}  // namespace default_media_test
