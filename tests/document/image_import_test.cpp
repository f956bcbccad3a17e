// Images imported into a movie: each kind of file becomes a graphic filled
// with its bitmap on the current scene (one undo step), goes into the SWF
// in the bitmap tag its source calls for, passes the outside checker, and
// the built-in player shows it as the decoded file; saved and opened again
// it exports the same. Damaged and oversized files place nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "document_fixtures.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "styles/fill_style.h"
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

// Mean difference of a channel between the opaque picture and the stage
// where it is shown centred (its edge pixels left out).
double StageMeanDifference(const kovrin::test::TRenderedMovie& movie, const TMadeImage& want) {
  const int left = (kStageWidth - want.width) / 2, top = (kStageHeight - want.height) / 2;
  double sum = 0;
  size_t n = 0;
  for (int y = 1; y + 1 < want.height; ++y)
    for (int x = 1; x + 1 < want.width; ++x, ++n) {
      const uint32_t c = want.At(x, y), got = movie.Pixel(left + x, top + y);
      for (int shift : {16, 8, 0}) sum += std::abs(int((c >> shift) & 0xFF) - int((got >> shift) & 0xFF));
    }
  return n ? sum / double(n * 3) : 256;
}

// The bitmap fill of an imported image.
CBitsJPEG* PlacedBits(CDorvoObj* placed) {
  auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, placed);
  auto* fill = graphic ? dynamic_cast<CFillBitmap*>(graphic->GetOwnCore()->GetFillStyle(false)) : nullptr;
  return fill ? fill->GetBits().GetPointer() : nullptr;
}

// The scene's and the movie's image reductions of the export settings
// reach the exported bitmap: its resolution drops step by step (each step
// rounded), its JPEG quality by both reductions at once; an image that
// ignores them keeps its own, and the stage still shows it at its size.
TEST(ImageImport, SceneAndMovieImageReductionsReachTheExportedBitmap) {
  const TMadeImage opaque = kovrin::test::RampImage(60, 40, false);
  struct Case {
    const char* name;
    bool photo;
    double sceneResolution, movieResolution, sceneQuality, movieQuality;
    bool ignore;
    int tag, width, quality;
  };
  const Case cases[] = {
      // At quality 100 a drawing stays lossless.
      {"none", false, 0, 0, 0, 0, false, 20, 60, 100},
      {"movie-resolution", false, 0, 50, 0, 0, false, 20, 30, 100},
      {"scene-resolution", false, 50, 0, 0, 0, false, 20, 30, 100},
      {"both-resolutions", false, 50, 50, 0, 0, false, 20, 15, 100},
      {"ignored", false, 50, 50, 0, 0, true, 20, 60, 100},
      {"photo-both-qualities", true, 0, 0, 50, 50, false, 21, 60, 20},
      {"photo-ignored", true, 0, 0, 50, 50, true, 21, 60, 80},
  };
  TempDir dir;
  std::map<bool, size_t> plainJpegSize;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedServices<> services;
    TMovieDoc doc;
    CSceneObj* scene = NewMovie(doc);
    const std::string path =
        WriteFile(dir, c.photo ? "photo.jpg" : "ramp.png",
                  c.photo ? kovrin::test::MakeJpeg(opaque, 95) : MakePng(opaque, EPngKind::kRgb, false));
    UINT message = 0;
    CDorvoObj* placed = doc.root->ImportFile(-1, CString::FromUtf8(path), false, message);
    ASSERT_NE(placed, nullptr) << LoadString(message).ToUtf8();
    CBitsJPEG* bits = PlacedBits(placed);
    ASSERT_NE(bits, nullptr);
    bits->SetQuality(c.photo ? 80 : 100);
    bits->SetIgnoreQualityOverrides(c.ignore);
    // A first compile keeps an encoding, which the reductions must replace.
    kovrin::test::Compile(*doc.root);
    scene->SetQualityReduction(2, c.sceneResolution);
    scene->SetQualityReduction(0, c.sceneQuality);
    doc.root->SetImageResolutionReduction(c.movieResolution);
    doc.root->SetImageQualityReduction(c.movieQuality);
    EXPECT_EQ(bits->GetEffectiveQuality(placed), c.quality);
    const std::vector<BYTE> swf = kovrin::test::Compile(*doc.root);
    kovrin::test::CheckProducedSwf(swf, std::string("reduced-") + c.name);
    std::vector<kovrin::test::SSwfTagNode> bitmaps;
    for (const auto& tag : kovrin::test::ParseSwfMovieTags(swf))
      if (tag.code == 20 || tag.code == 21 || tag.code == 35 || tag.code == 36) bitmaps.push_back(tag);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(int(bitmaps[0].code), c.tag);
    if (c.tag == 20) {
      EXPECT_EQ(int(kovrin::test::TagU16(bitmaps[0].body, 3)), c.width);
    } else {
      SDecodedImage decoded;
      const std::vector<BYTE> jpeg(bitmaps[0].body.begin() + 2, bitmaps[0].body.end());
      ASSERT_TRUE(DecodeImageBytes(jpeg, -1, SImageLimits(), decoded));
      EXPECT_EQ(decoded.width, c.width);
      // The imported JPEG goes out as it is; a reduced quality compresses
      // it again, smaller.
      if (c.ignore) plainJpegSize[true] = jpeg.size();
      else plainJpegSize[false] = jpeg.size();
    }
    // The bitmap still covers the image's place on the stage.
    kovrin::test::TRenderedMovie movie(swf, kStageWidth, kStageHeight);
    ASSERT_TRUE(movie.Loaded());
    kovrin::test::WriteArtifact(".png", RenderPng(movie), std::string("reduced-") + c.name + "-stage");
    EXPECT_LE(StageMeanDifference(movie, opaque), c.width < 60 ? 12.0 : c.quality < 50 ? 8.0 : 4.0);
  }
  ASSERT_EQ(plainJpegSize.size(), 2u);
  EXPECT_LT(plainJpegSize[false], plainJpegSize[true]);
}

}  // namespace image_import_test
