// The scripts' makeThumbnail with the program's own picture code: a copy
// no larger than the limit, in the format the target names, that decodes
// again to the picture it was made from.
#include <gtest/gtest.h>

#include <string>

#include "document/thumbnail_imaging.h"
#include "imaging/image_files.h"
#include "model/util/text_files.h"
#include "support/artifacts.h"
#include "support/made_images.h"

namespace {

TEST(ThumbnailImaging, AScaledCopyInTheNamedFormat) {
  InstallThumbnailImaging();
  kovrin::test::TempDir dir;
  const kovrin::test::TMadeImage source = kovrin::test::RampImage(200, 100, true);
  const kovrin::test::ImageBytes png = kovrin::test::MakePng(source, kovrin::test::EPngKind::kRgba, false);
  kovrin::test::WriteFileText(dir.File("photo.png"), std::string(png.begin(), png.end()));
  struct SCase {
    const char* name;
    ThumbnailFormat format;
    const char* decodedAs;
    int limit, width, height;
  } cases[] = {
      {"small.png", ThumbnailFormat::kPng, "PNG", 50, 50, 25},
      {"small.jpg", ThumbnailFormat::kJpeg, "JPEG", 40, 40, 20},
      // Never enlarged.
      {"whole.png", ThumbnailFormat::kPng, "PNG", 500, 200, 100},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = dir.File(c.name);
    ASSERT_TRUE(MakeThumbnail(CString::FromUtf8(dir.File("photo.png")), c.limit, 80, c.format,
                              [&target](const std::string& bytes) {
                                kovrin::test::WriteFileText(target, bytes);
                                return true;
                              }));
    SDecodedImage made;
    ASSERT_TRUE(DecodeImageFile(target, -1, SImageLimits{}, made));
    EXPECT_EQ(made.formatText, c.decodedAs);
    EXPECT_EQ(made.width, c.width);
    EXPECT_EQ(made.height, c.height);
    // The dark square of the source stays dark, a quarter in from the left.
    const DWORD dark = made.pixels[size_t(made.height * 3 / 8) * size_t(made.width) + size_t(made.width * 3 / 8)];
    EXPECT_LT((dark >> 8) & 0xFF, 90u);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadImageFileBytes(target, bytes));
    kovrin::test::WriteArtifact(c.format == ThumbnailFormat::kPng ? ".png" : ".jpg",
                                std::string(bytes.begin(), bytes.end()));
  }
  // A file that is no picture makes nothing.
  kovrin::test::WriteFileText(dir.File("notes.png"), "not a picture");
  bool wrote = false;
  EXPECT_FALSE(MakeThumbnail(CString::FromUtf8(dir.File("notes.png")), 50, 80, ThumbnailFormat::kPng,
                             [&wrote](const std::string&) { return wrote = true; }));
  EXPECT_FALSE(wrote);
  SetThumbnailImagingFactory(nullptr);
}

}  // namespace
