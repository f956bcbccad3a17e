// Images imported into a movie: each kind of file becomes a graphic filled
// with its bitmap on the current scene (one undo step), goes into the SWF
// in the bitmap tag its source calls for, passes the outside checker, and
// the built-in player shows it as the decoded file; saved and opened again
// it exports the same. Damaged and oversized files place nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document_fixtures.h"
#include "imaging/image_files.h"
#include "movie_compile.h"
#include "movie_render.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "player/frame_png.h"
#include "support/artifacts.h"
#include "support/made_images.h"
#include "support/produced_swf.h"
#include "support/swf_tags.h"

namespace image_import_test {

using kovrin::test::EPngKind;
using kovrin::test::ImageBytes;
using kovrin::test::TempDir;
using kovrin::test::TMadeImage;
using kovrin::test::TMovieDoc;

constexpr int kStageWidth = 200, kStageHeight = 150;

std::string WriteFile(const TempDir& dir, const std::string& name, const ImageBytes& bytes) {
  const std::string path = dir.File(name);
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

CSceneObj* NewMovie(TMovieDoc& doc) {
  doc.root->ClearMovie();
  doc.root->SetStageSize(kStageWidth, kStageHeight);
  doc.root->SetSwfVersion(8);
  doc.root->SetCompressSwf(0);
  return kovrin::test::AddScene(*doc.root, u"Scene 1");
}

// The stage as a PNG file (opaque).
ImageBytes RenderPng(const kovrin::test::TRenderedMovie& movie) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < kStageHeight; ++y)
    for (int x = 0; x < kStageWidth; ++x) pixels.push_back(0xFF000000u | movie.Pixel(x, y));
  return EncodeFramePng(pixels.data(), kStageWidth, kStageHeight, kStageWidth);
}

// Largest difference of a channel between the stage and the picture laid
// over the stage's background, centred on the stage (the picture's edge
// pixels left out: smoothing blends them with the background).
int LargestDifference(const kovrin::test::TRenderedMovie& movie, const TMadeImage& want) {
  const uint32_t background = movie.Pixel(0, 0);
  const int left = (kStageWidth - want.width) / 2, top = (kStageHeight - want.height) / 2;
  int worst = 0;
  for (int y = 1; y + 1 < want.height; ++y)
    for (int x = 1; x + 1 < want.width; ++x) {
      const uint32_t c = want.At(x, y), a = c >> 24, got = movie.Pixel(left + x, top + y);
      for (int shift : {16, 8, 0}) {
        const int src = int((c >> shift) & 0xFF), bg = int((background >> shift) & 0xFF);
        const int expected = (src * int(a) + bg * int(255 - a) + 127) / 255;
        worst = std::max(worst, std::abs(expected - int((got >> shift) & 0xFF)));
      }
    }
  return worst;
}

// A JPEG in CMYK (or YCCK) as print programs save them: the Adobe marker
// and inverted ink values, so that the full value 255 means no ink.
ImageBytes MakeCmykJpeg(const TMadeImage& image, bool ycck) {
  return kovrin::test::CompressJpeg(
      image, 4, JCS_CMYK, 95,
      [&](jpeg_compress_struct& cinfo) {
        if (ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
      },
      [](uint32_t c, JSAMPLE* p) {
        const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
        const int k = 255 - std::max({r, g, b});
        const int rest = 255 - k;
        auto ink = [&](int v) { return rest ? (rest - v) * 255 / rest : 0; };
        p[0] = JSAMPLE(255 - ink(r)), p[1] = JSAMPLE(255 - ink(g)), p[2] = JSAMPLE(255 - ink(b)), p[3] = JSAMPLE(255 - k);
      });
}

// Mean difference of a channel between two pictures of one size (a lossy
// coder rings at sharp edges, so the largest difference says little).
double MeanDifference(const TMadeImage& a, const TMadeImage& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 256;
  double sum = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift : {16, 8, 0}) sum += std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF));
  return sum / double(a.pixels.size() * 3);
}

std::vector<int> BitmapTagCodes(const std::vector<BYTE>& swf) {
  std::vector<int> codes;
  for (const auto& tag : kovrin::test::ParseSwfMovieTags(swf))
    if (tag.code == 20 || tag.code == 21 || tag.code == 35 || tag.code == 36) codes.push_back(tag.code);
  return codes;
}

TEST(ImageImport, EachKindIsPlacedExportedAndShownAsTheDecodedFile) {
  const TMadeImage ramp = kovrin::test::RampImage(60, 40, true);
  const TMadeImage opaque = kovrin::test::RampImage(60, 40, false);
  const std::vector<uint32_t> palette = {0xFFE02020u, 0xFF20C040u, 0x802040E0u, 0x00FFFFFFu};
  std::vector<unsigned char> indexes;
  const TMadeImage four = kovrin::test::PaletteImage(60, 40, palette, &indexes);
  const std::vector<uint32_t> gifPalette = {0xFFE02020u, 0xFF20C040u, 0xFF2040E0u, 0xFF000000u};
  TMadeImage gifPicture = kovrin::test::PaletteImage(60, 40, gifPalette);
  for (uint32_t& c : gifPicture.pixels)
    if (c == gifPalette[3]) c = 0;
  struct Case {
    const char* file;
    ImageBytes bytes;
    TMadeImage want;
    int tag;
    int tolerance;
  };
  const Case cases[] = {
      {"alpha.png", MakePng(ramp, EPngKind::kRgba, false), ramp, 36, 6},
      {"palette-interlaced.png", MakePng(four, EPngKind::kPalette, true, palette, indexes), four, 36, 6},
      {"opaque.png", MakePng(opaque, EPngKind::kRgb, true), opaque, 20, 4},
      {"transparent.gif", kovrin::test::MakeGif(60, 40, gifPalette, indexes, 3, true), gifPicture, 36, 6},
      {"picture.bmp", kovrin::test::MakeBmp(opaque, 24, false), opaque, 20, 4},
      {"photo.jpg", kovrin::test::MakeJpeg(opaque, 95), opaque, 21, 8},
      // Print files: not for a SWF file as they are, encoded again as RGB
      // (with halved colour resolution, so sharp colour edges differ more).
      {"print-cmyk.jpg", MakeCmykJpeg(opaque, false), opaque, 21, 40},
      {"print-ycck.jpg", MakeCmykJpeg(opaque, true), opaque, 21, 40},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScopedServices<> services;
    TMovieDoc doc;
    CSceneObj* scene = NewMovie(doc);
    const std::string path = WriteFile(dir, c.file, c.bytes);
    UINT message = 0;
    CDorvoObj* placed = doc.root->ImportFile(-1, CString::FromUtf8(path), false, message);
    ASSERT_NE(placed, nullptr) << LoadString(message).ToUtf8();
    // The player must show the file as our decoder reads it.
    SDecodedImage decoded;
    ASSERT_TRUE(DecodeImageBytes(c.bytes, -1, SImageLimits(), decoded));
    const TMadeImage want{decoded.width, decoded.height, decoded.pixels};
    const bool lossy = std::string(c.file).find(".jpg") != std::string::npos;
    if (!lossy) {
      EXPECT_EQ(want.pixels, c.want.pixels);
    } else {
      // A lossy file still shows the picture it was made from.
      EXPECT_LE(MeanDifference(want, c.want), 3.0);
    }
    EXPECT_EQ(placed->GetParentObj(), scene);
    EXPECT_EQ(scene->GetChildren().GetCount(), 1);
    const std::string title = std::string(c.file).substr(0, std::string(c.file).rfind('.'));
    EXPECT_EQ(placed->GetName(), CString::FromUtf8(title));
    CString label;
    ASSERT_TRUE(doc.undo.CanUndo(&label));
    EXPECT_EQ(label.ToUtf8(), "Undo Insert " + title);

    const std::vector<BYTE> swf = kovrin::test::Compile(*doc.root);
    kovrin::test::CheckProducedSwf(swf, title);
    EXPECT_EQ(BitmapTagCodes(swf), std::vector<int>{c.tag});
    kovrin::test::TRenderedMovie movie(swf, kStageWidth, kStageHeight);
    ASSERT_TRUE(movie.Loaded());
    kovrin::test::WriteArtifact(".png", RenderPng(movie), title + "-stage");
    EXPECT_LE(LargestDifference(movie, want), c.tolerance);

    // Saved and opened again, the movie exports the same picture.
    TMovieDoc reopened;
    reopened.Load(doc.Save());
    const std::vector<BYTE> again = kovrin::test::Compile(*reopened.root);
    EXPECT_EQ(BitmapTagCodes(again), std::vector<int>{c.tag});
    kovrin::test::TRenderedMovie second(again, kStageWidth, kStageHeight);
    EXPECT_LE(LargestDifference(second, want), c.tolerance);

    // One step takes the image away again.
    EXPECT_EQ(doc.undo.GetCount(), 1u);
    doc.undo.Undo();
    CDorvoObj* first = doc.root->GetChildAt(doc.root->GetChildren().GetHeadPosition());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetChildren().GetCount(), 0);
  }
}

TEST(ImageImport, AJpegThatMustBeCompressedAgainIsPointedOut) {
  const TMadeImage picture = kovrin::test::RampImage(40, 30, false);
  struct Case {
    const char* file;
    ImageBytes bytes;
    bool warned;
  } cases[] = {
      {"baseline.jpg", kovrin::test::MakeJpeg(picture, 90), false},
      {"progressive.jpg", kovrin::test::MakeJpeg(picture, 90, true), true},
      {"print.jpg", MakeCmykJpeg(picture, false), true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScopedServices<> services;
    TMovieDoc doc;
    NewMovie(doc);
    UINT message = 0;
    ASSERT_NE(doc.root->ImportFile(-1, CString::FromUtf8(WriteFile(dir, c.file, c.bytes)), false, message), nullptr);
    ASSERT_EQ(services->messages.size(), c.warned ? 1u : 0u);
    if (!c.warned) continue;
    EXPECT_EQ(services->messages[0].caption.ToUtf8(), "JPEG Recompression Required");
    EXPECT_EQ(services->messages[0].text.ToUtf8().rfind(std::string("JPEG image ") + c.file + " will be recompressed", 0), 0u);
    EXPECT_TRUE(services->messages[0].offerDontShowAgain);
  }
}

TEST(ImageImport, DamagedAndOversizedFilesPlaceNothing) {
  const TMadeImage picture = kovrin::test::RampImage(20, 10, true);
  ImageBytes truncated = MakePng(picture, EPngKind::kRgba, false);
  truncated.resize(truncated.size() / 2);
  const ImageBytes huge = MakePng(TMadeImage{30000, 30000, {}}, EPngKind::kRgba, false, {}, {}, true);
  struct Case {
    const char* file;
    ImageBytes bytes;
    UINT message;
  };
  const Case cases[] = {
      {"truncated.png", truncated, 20120},
      {"huge.png", huge, 20121},
      {"text.bmp", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, 20120},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScopedServices<> services;
    TMovieDoc doc;
    CSceneObj* scene = NewMovie(doc);
    UINT message = 0;
    EXPECT_EQ(doc.root->ImportFile(-1, CString::FromUtf8(WriteFile(dir, c.file, c.bytes)), false, message), nullptr);
    EXPECT_EQ(message, c.message);
    EXPECT_FALSE(LoadString(message).IsEmpty());
    EXPECT_EQ(scene->GetChildren().GetCount(), 0);
    EXPECT_FALSE(doc.undo.CanUndo());
  }
}

}  // namespace image_import_test
