// Animated GIF files: every image becomes a frame object of a movie clip,
// laid out by the images' delays and shown one after the other in the
// exported movie; the loop count becomes the clip's looping; hostile files
// (a huge screen, too many pixels over all images, a damaged tail) are
// refused or cut short without placing anything half made.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "document_fixtures.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "imaging/bits_core.h"
#include "imaging/image_files.h"
#include "styles/fill_style.h"
#include "model/sprite_obj.h"
#include "movie_compile.h"
#include "movie_render.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/made_images.h"
#include "support/produced_swf.h"

namespace gif_animation_test {
namespace {

using kovrin::test::ImageBytes;
using kovrin::test::TempDir;
using kovrin::test::TMovieDoc;

int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<ImageBytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

struct TFrame {
  int left, top, width, height;
  int colour;  // palette index filling the image
  int delay, disposal;
};

// A GIF of the frames on a screen of `width` x `height` with a palette of
// red, green, blue and white; loops < 0 writes no looping extension.
ImageBytes MakeAnimation(int width, int height, const std::vector<TFrame>& frames, int loops) {
  ImageBytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &error);
  if (!gif) return {};
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 2, 3, map);
  if (loops >= 0) {
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    const GifByteType loop[3] = {1, GifByteType(loops & 0xFF), GifByteType(loops >> 8)};
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
  }
  for (const TFrame& f : frames) {
    const GifByteType gce[4] = {GifByteType(f.disposal << 2), GifByteType(f.delay & 0xFF), GifByteType(f.delay >> 8), 0};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr);
    std::vector<GifPixelType> row(size_t(f.width), GifPixelType(f.colour));
    for (int y = 0; y < f.height; ++y) EGifPutLine(gif, row.data(), f.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

std::string WriteFile(const TempDir& dir, const std::string& name, const ImageBytes& bytes) {
  const std::string path = dir.File(name);
  kovrin::test::WriteFileText(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return path;
}

TEST(GifAnimation, FramesPlayOneAfterTheOtherInTheExportedMovie) {
  ScopedServices<> services;
  TempDir dir;
  TMovieDoc doc;
  doc.root->ClearMovie();
  doc.root->SetStageSize(40, 20);
  doc.root->SetFrameRate(10);
  doc.root->SetSwfVersion(8);
  doc.root->SetCompressSwf(0);
  CSceneObj* scene = kovrin::test::AddScene(*doc.root, u"Scene 1");
  // Red, then green over the left half (red stays on the right), then blue.
  const std::vector<TFrame> frames = {{0, 0, 40, 20, 0, 0, 1}, {0, 0, 20, 20, 1, 10, 1}, {0, 0, 40, 20, 2, 20, 1}};
  const std::string path = WriteFile(dir, "walk.gif", MakeAnimation(40, 20, frames, 0));
  UINT message = 0;
  CDorvoObj* placed = doc.root->ImportFile(-1, CString::FromUtf8(path), false, message);
  ASSERT_NE(placed, nullptr) << message;
  auto* clip = DYNAMIC_DOWNCAST(CSpriteObj, placed);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetParentObj(), scene);
  EXPECT_EQ(clip->GetName(), CString(u"walk"));
  EXPECT_EQ(clip->GetChildren().GetCount(), 3);
  EXPECT_FALSE(clip->IsStopAtEnd()) << "loop count 0 loops forever";
  EXPECT_TRUE(doc.undo.CanUndo());
  // Each image remembers the file and its frame there, so that a reload
  // reads that one frame again rather than the whole file.
  std::vector<DWORD> sources;
  for (POSITION pos = clip->GetChildren().GetTailPosition(); pos;) {
    auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, clip->GetChildren().GetPrev(pos));
    ASSERT_NE(graphic, nullptr);
    auto* fill = dynamic_cast<CFillBitmap*>(graphic->GetOwnCore()->GetFillStyle(false));
    ASSERT_NE(fill, nullptr);
    const CBitsObj* pixels = fill->GetBits()->GetBits().GetPointer();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->GetFileName(), CString::FromUtf8(path));
    sources.push_back(pixels->GetSourceId());
  }
  EXPECT_EQ(sources, (std::vector<DWORD>{0x80000000u, 0x80000001u, 0x80000002u}));

  const std::vector<BYTE> swf = kovrin::test::Compile(*doc.root);
  kovrin::test::CheckProducedSwf(swf, "walk");
  kovrin::test::TRenderedMovie movie(swf, 40, 20);
  ASSERT_TRUE(movie.Loaded());
  // Delay 0 counts as a tenth of a second: one frame at 10 frames a second;
  // the second image lasts one frame, the third two.
  EXPECT_EQ(movie.Pixel(5, 10), 0xFF0000u);
  movie.Step();
  EXPECT_EQ(movie.Pixel(5, 10), 0x00FF00u);
  EXPECT_EQ(movie.Pixel(35, 10), 0xFF0000u);
  movie.Step();
  EXPECT_EQ(movie.Pixel(5, 10), 0x0000FFu);
  EXPECT_EQ(movie.Pixel(35, 10), 0x0000FFu);
}

TEST(GifAnimation, LoopCountsAndDisposal) {
  struct Case {
    int loops;
    bool stopAtEnd;
    bool script;
  };
  const Case cases[] = {{-1, true, false}, {1, true, false}, {3, false, true}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    ScopedServices<> services;
    TMovieDoc doc;
    doc.root->ClearMovie();
    doc.root->SetFrameRate(10);
    kovrin::test::AddScene(*doc.root, u"Scene 1");
    // The second image is cleared to the background before the third.
    const std::vector<TFrame> frames = {{0, 0, 8, 8, 0, 10, 1}, {2, 2, 4, 4, 1, 10, 2}, {0, 0, 8, 8, 2, 10, 1}};
    const std::string path = WriteFile(dir, "loop" + std::to_string(c.loops) + ".gif", MakeAnimation(8, 8, frames, c.loops));
    UINT message = 0;
    auto* clip = DYNAMIC_DOWNCAST(CSpriteObj, doc.root->ImportFile(2, CString::FromUtf8(path), false, message));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->IsStopAtEnd(), c.stopAtEnd);
    const std::string script = clip->GetRawScriptText().ToUtf8();
    EXPECT_EQ(script.find("loops >= 3") != std::string::npos, c.script) << script;
    if (c.script) {
      EXPECT_NE(script.find("onFrame(3) {"), std::string::npos) << script;
    }
  }
}

TEST(GifAnimation, HostileFilesAreRefusedOrCutShort) {
  // Decoding alone: a huge screen, too many pixels over all images, a
  // damaged tail after two whole images.
  std::vector<TFrame> many;
  for (int i = 0; i < 20; ++i) many.push_back({0, 0, 300, 300, i % 4, 10, 1});
  SImageLimits limits;
  limits.maxPixels = 1000000;  // each image fits, all twenty do not
  const ImageBytes manyBytes = MakeAnimation(300, 300, many, 0);
  SGifAnimation gif;
  EXPECT_FALSE(DecodeGifAnimation(manyBytes.data(), manyBytes.size(), limits, gif));
  EXPECT_EQ(gif.error, EImageError::kTooLarge);
  EXPECT_TRUE(gif.frames.empty());

  const ImageBytes huge = MakeAnimation(30000, 30000, {{0, 0, 1, 1, 0, 10, 1}, {0, 0, 1, 1, 1, 10, 1}}, 0);
  EXPECT_FALSE(DecodeGifAnimation(huge.data(), huge.size(), SImageLimits(), gif));
  EXPECT_EQ(gif.error, EImageError::kTooLarge);

  ImageBytes cut = MakeAnimation(8, 8, {{0, 0, 8, 8, 0, 10, 1}, {0, 0, 8, 8, 1, 10, 1}, {0, 0, 8, 8, 2, 10, 1}}, 0);
  cut.resize(cut.size() - 12);
  ASSERT_TRUE(DecodeGifAnimation(cut.data(), cut.size(), SImageLimits(), gif));
  EXPECT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.loopCount, 0);

  // Imported, the huge file places nothing and says why.
  ScopedServices<> services;
  TempDir dir;
  TMovieDoc doc;
  doc.root->ClearMovie();
  CSceneObj* scene = kovrin::test::AddScene(*doc.root, u"Scene 1");
  UINT message = 0;
  EXPECT_EQ(doc.root->ImportFile(2, CString::FromUtf8(WriteFile(dir, "huge.gif", huge)), false, message), nullptr);
  EXPECT_EQ(message, 20121u);
  EXPECT_EQ(scene->GetChildren().GetCount(), 0);
  EXPECT_FALSE(doc.undo.CanUndo());
}

}  // namespace
}  // namespace gif_animation_test
