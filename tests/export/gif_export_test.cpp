// Animated GIF and PNG export: palette reduction, the GIF file as giflib
// reads it back, and a movie's frames as the player renders them.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <algorithm>
#include <unistd.h>
#include <string>
#include <vector>

#include "document/dorvo_doc.h"
#include "document/export_settings.h"
#include "document/movie_export.h"
#include "document/movie_frames.h"
#include "export_movie.h"
#include "gif_decode.h"
#include "imaging/gif_encoder.h"
#include "imaging/image_files.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

using kovrin::test::TempDir;
using export_test::DecodeGif;
using export_test::MeanDifference;
using export_test::SDecodedGif;

// Checks animated GIF and PNG export in stages: colour reduction on raw pixels, the encoder on
// plain frames, then whole movies. The movie tests share a fixture that builds a ten-frame movie,
// lets a test change the stored export values through SetGif, and supplies reference frames
// through Renders. Exported files are decoded again and compared with those references, or with
// known pixels and delays. The failure tests check what is left on disk when an export is refused.
std::vector<uint32_t> Gradient(int w, int h) {
  std::vector<uint32_t> p(size_t(w) * size_t(h));
  // Red grows to the right and green downwards, with blue fixed, so a 64 by 64 picture has 4096
  // different colours, far more than any palette here can hold. Both sides must be at least 2, or
  // the division is by zero.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[size_t(y * w + x)] = 0xFF000000u | uint32_t(x * 255 / (w - 1)) << 16 | uint32_t(y * 255 / (h - 1)) << 8 | 0x40;
  return p;
}

TEST(GifPaletteTest, ReducesToThePaletteSizeAndKeepsFewColoursExact) {
  struct Case {
    const char* name;
    std::vector<uint32_t> pixels;
    int width, bits;
    bool transparent;
    double meanBound;  // per channel
  };
  const std::vector<uint32_t> three = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u};
  // Three colours fit exactly in four entries, but with two entries some must share, hence the
  // wide bound. In the last case one bit gives two entries, one for transparency and one for
  // green, so the opaque pixels can still be exact.
  const Case cases[] = {
      {"ThreeColoursInFour", three, 2, 2, false, 0.0},
      {"ThreeColoursInTwo", three, 2, 1, false, 128.0},
      {"GradientIn256", Gradient(64, 64), 64, 8, false, 4.0},
      {"GradientIn16", Gradient(64, 64), 64, 4, false, 16.0},
      {"HalfTransparent", {0x00000000u, 0x40202020u, 0xFF00FF00u, 0xFF00FF00u}, 2, 1, true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int height = int(c.pixels.size()) / c.width;
    SReducedFrame frame;
    ReduceFrameColours(c.pixels.data(), c.width, height, c.width, c.bits, c.transparent, frame);
    // The palette has its full size even when fewer colours are used, at three bytes an entry: 2
    // bits give 4 entries and 12 bytes.
    ASSERT_EQ(frame.palette.size(), size_t(3) << c.bits);
    ASSERT_EQ(frame.indexes.size(), c.pixels.size());
    double sum = 0;
    int opaque = 0;
    for (size_t i = 0; i < c.pixels.size(); ++i) {
      const uint32_t p = c.pixels[i];
      const int index = frame.indexes[i];
      ASSERT_LT(index, 1 << c.bits);
      // Alpha below 128 counts as transparent, so 0x40 (64) does. Such pixels are left out of the
      // colour error.
      if (c.transparent && (p >> 24) < 128) {
        EXPECT_EQ(index, frame.transparentIndex);
        continue;
      }
      // This also runs for the cases without transparency, where the reported transparent index
      // must not match an index in use.
      EXPECT_NE(index, frame.transparentIndex);
      ++opaque;
      for (int k = 0; k < 3; ++k)
        sum += std::abs(int((p >> (16 - 8 * k)) & 0xFF) - int(frame.palette[size_t(index) * 3 + size_t(k)]));
    }
    EXPECT_LE(sum / double(opaque * 3), c.meanBound);
  }
}

TEST(GifEncoderTest, WritesFramesDelaysAndLoopAsGiflibReadsThem) {
  const std::vector<uint32_t> red(16 * 8, 0xFFFF0000u), blue(16 * 8, 0xFF0000FFu);
  struct Case {
    int loop;
    int expectLoop;
  };
  // Zero and 3 must come back as stored. With -1 no loop block may be written, which leaves the
  // decoder's initial -1 in place.
  for (const Case c : {Case{0, 0}, Case{3, 3}, Case{-1, -1}}) {
    SCOPED_TRACE(c.loop);
    CGifAnimationEncoder encoder(16, 8, 8, c.loop, false);
    std::string why;
    // A frame at 12 fps lasts 8.33 hundredths of a second. The frames end at 8.33, 16.67 and 25,
    // which round to 8, 17 and 25. The clock carries state, so Next is called exactly once for
    // each frame.
    CGifFrameClock clock(12);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(encoder.AddFrame((i % 2 ? blue : red).data(), 16, clock.Next(), why));
    const std::vector<uint8_t> bytes = encoder.Finish(why);
    ASSERT_FALSE(bytes.empty()) << why;
    SDecodedGif gif;
    ASSERT_TRUE(DecodeGif(bytes, gif));
    EXPECT_EQ(gif.width, 16);
    EXPECT_EQ(gif.height, 8);
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_EQ(gif.loopCount, c.expectLoop);
    // Any pixel would do, since each frame is a single colour; the frames go red, blue, red.
    EXPECT_EQ(gif.frames[0][5], 0xFF0000u);
    EXPECT_EQ(gif.frames[1][5], 0x0000FFu);
    // 12 fps in whole centiseconds: 8, 9, 8 keeps the total at 25.
    EXPECT_EQ(gif.delays, (std::vector<int>{8, 9, 8}));
  }
}

// Gives each test its own ten-frame movie and an empty folder. The tests work on root, which is
// obtained from doc and is set only once SetUp has run.
class MovieFramesTest : public testing::Test {
 protected:
  void SetUp() override {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    export_test::BuildAnimatedMovie(*root, 10);
  }
  // Compiles the movie as it is at the time of the call, so changes made earlier in a test show in
  // the reference frames. It uses EXPECT because the ASSERT macros cannot be used in a function
  // that returns a value.
  std::vector<std::vector<uint32_t>> Renders(int width, int height, int frames) {
    std::vector<BYTE> swf;
    CString error;
    EXPECT_TRUE(CompileMovieToSwf(*root, CString(u"/tmp/x.swf"), swf, &error)) << error.ToUtf8();
    return export_test::RenderFrames(swf, width, height, frames);
  }
  // Reads the stored values, changes some and writes them all back, so settings that a test does
  // not mention keep their values.
  void SetGif(const std::function<void(SMovieExportValues&)>& change) {
    SMovieExportValues v;
    root->ReadExportValues(v);
    change(v);
    root->WriteExportValues(v);
  }
  // Members are destroyed in reverse order, so the services outlive the document that is declared
  // after them.
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  TempDir dir;
};

TEST_F(MovieFramesTest, GifHoldsEveryFrameAsThePlayerRendersIt) {
  const CString path = CString::FromUtf8(dir.File("movie.gif"));
  CString error;
  ASSERT_TRUE(ExportMovieToGif(*root, path, &error)) << error.ToUtf8();
  const std::vector<unsigned char> bytes = kovrin::test::ReadFileBytes(dir.File("movie.gif"));
  kovrin::test::WriteArtifact(".gif", bytes);
  SDecodedGif gif;
  ASSERT_TRUE(DecodeGif(std::vector<uint8_t>(bytes.begin(), bytes.end()), gif));
  ASSERT_EQ(gif.width, 200);
  ASSERT_EQ(gif.height, 150);
  ASSERT_EQ(gif.frames.size(), 10u);
  EXPECT_EQ(gif.loopCount, 0);
  const auto renders = Renders(200, 150, 10);
  ASSERT_EQ(renders.size(), 10u);
  // Reducing a frame to a palette may shift colours a little, so an average error of one step in
  // 255 per channel is allowed.
  for (size_t f = 0; f < 10; ++f) EXPECT_LE(MeanDifference(renders[f], gif.frames[f]), 1.0) << "frame " << f;
  // The box moves: the first and last frames differ.
  EXPECT_GT(MeanDifference(renders[0], gif.frames[9]), 1.0);
}

TEST_F(MovieFramesTest, GifFollowsTheSizeColoursLoopAndExtraFrames) {
  SetGif([](SMovieExportValues& v) {
    // The movie is 200 by 150, so a result of 100 by 75 shows that the width and height below are
    // used once this is off.
    v.gifUseMovieSize = 0;
    v.gifWidth = 100;
    v.gifHeight = 75;
    v.gifColorBits = 2;
    v.gifLoop = 1;
    v.gifLoopCount = 3;
    v.gifExtraFrames = 2;
  });
  const CString path = CString::FromUtf8(dir.File("small.gif"));
  CString error;
  ASSERT_TRUE(ExportMovieToGif(*root, path, &error)) << error.ToUtf8();
  const std::vector<unsigned char> bytes = kovrin::test::ReadFileBytes(dir.File("small.gif"));
  SDecodedGif gif;
  ASSERT_TRUE(DecodeGif(std::vector<uint8_t>(bytes.begin(), bytes.end()), gif));
  EXPECT_EQ(gif.width, 100);
  EXPECT_EQ(gif.height, 75);
  // Ten movie frames and the two extra ones. Two colour bits likewise give the palette size of 4
  // checked below.
  EXPECT_EQ(gif.frames.size(), 12u);
  EXPECT_EQ(gif.loopCount, 3);
  for (int size : gif.paletteSizes) EXPECT_EQ(size, 4);
  // The extra frames hold the last one.
  EXPECT_EQ(gif.frames[9], gif.frames[11]);
}

// The frames' names are made from the one the user chose: a link planted
// under one of them must not take that frame elsewhere.
TEST_F(MovieFramesTest, PngSequenceRefusesAFrameNameThatLinksOutOfTheFolder) {
  // The link's target lies in a separate folder, so following the link would mean writing outside
  // the chosen one.
  kovrin::test::TempDir outside;
  kovrin::test::WriteFileText(outside.File("victim"), "VICTIM");
  ::symlink(outside.File("victim").c_str(), dir.File("shot0003.png").c_str());
  std::vector<CString> written;
  CString error;
  EXPECT_FALSE(ExportMovieToPngSequence(*root, CString::FromUtf8(dir.File("shot.png")), &error, &written));
  EXPECT_NE(error.ToUtf8().find("shot0003.png"), std::string::npos) << error.ToUtf8();
  EXPECT_EQ(kovrin::test::ReadFileText(outside.File("victim")), "VICTIM");
  // The link stands in for the third frame. The two frames before it are written and listed, and
  // the export stops there.
  EXPECT_EQ(written.size(), 2u);
}

TEST_F(MovieFramesTest, PngSequenceWritesOneExactFilePerFrame) {
  std::vector<CString> written;
  CString error;
  ASSERT_TRUE(ExportMovieToPngSequence(*root, CString::FromUtf8(dir.File("shot.png")), &error, &written))
      << error.ToUtf8();
  ASSERT_EQ(written.size(), 10u);
  // The number goes before the extension, starts at 1 and is padded to four digits, so index 9 is
  // shot0010.png.
  EXPECT_EQ(written[0], CString::FromUtf8(dir.File("shot0001.png")));
  EXPECT_EQ(written[9], CString::FromUtf8(dir.File("shot0010.png")));
  const auto renders = Renders(200, 150, 10);
  for (size_t f = 0; f < written.size(); ++f) {
    const std::vector<unsigned char> bytes = kovrin::test::ReadFileBytes(written[f].ToUtf8());
    SDecodedImage image;
    ASSERT_TRUE(DecodePngImage(bytes.data(), bytes.size(), SImageLimits(), image));
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 150);
    size_t differ = 0;
    // PNG loses nothing, so unlike the GIF no difference is allowed. Alpha is masked out, which
    // leaves only the colours to compare.
    for (size_t i = 0; i < renders[f].size(); ++i)
      if ((image.pixels[i] & 0xFFFFFFu) != (renders[f][i] & 0xFFFFFFu)) ++differ;
    EXPECT_EQ(differ, 0u) << "frame " << f;
    if (f == 0) kovrin::test::WriteArtifact(".png", bytes);
  }
}

TEST_F(MovieFramesTest, AFailedExportLeavesNoFileAndSaysWhy) {
  CString error;
  // The parent folders do not exist, and the export is expected to fail rather than create them.
  EXPECT_FALSE(ExportMovieToGif(*root, CString::FromUtf8(dir.File("no/such/folder/movie.gif")), &error));
  EXPECT_FALSE(error.IsEmpty());
  struct stat st {};
  EXPECT_NE(::stat(dir.File("no/such/folder/movie.gif").c_str(), &st), 0);
  // A good file stays as it was when a later export cannot replace it (a
  // folder that cannot be written; root writes anywhere).
  if (::geteuid() == 0) return;
  kovrin::test::WriteFileText(dir.File("keep.gif"), "old");
  ::chmod(dir.path().c_str(), 0500);
  // Mode 0500 stops files being created or replaced in the folder, but keep.gif itself stays
  // writable. The expected failure therefore means that the export does not write straight into
  // the old file. Write access is given back afterwards so that the folder can be cleaned up.
  EXPECT_FALSE(ExportMovieToGif(*root, CString::FromUtf8(dir.File("keep.gif")), &error));
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(kovrin::test::ReadFileText(dir.File("keep.gif")), "old");
}


// "Export transparency" and "Allow changing framerate during export" as the
// movie keeps them in its file: a PNG or GIF with transparency leaves what
// nothing covers transparent instead of painting the background colour, and
// a GIF whose frame rate must not change gives every frame the same delay.
TEST_F(MovieFramesTest, PngAndGifFollowTheStoredTransparencyAndFrameRateChoices) {
  root->SetFrameRate(15);  // 6.67 hundredths of a second a frame
  for (const int choice : {0, 1}) {
    // One value drives both the transparency and the frame rate settings, so each pass checks them
    // together, first all off and then all on.
    SetGif([&](SMovieExportValues& v) {
      v.pngExportAlpha = v.gifExportAlpha = choice;
      v.gifAllowChangeFps = choice;
    });
    const std::string moviePath = dir.File("stored" + std::to_string(choice) + ".qmv");
    ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(moviePath), nullptr));
    // The exports below use a second document opened from the saved file, so a setting that was
    // not stored would show up here.
    CDorvoDoc stored;
    ASSERT_TRUE(stored.OnOpenDocument(CString::FromUtf8(moviePath)));
    CDocObj& movie = *stored.GetDocObj();
    const std::string tag = choice ? "Transparent" : "Opaque";

    std::vector<CString> written;
    CString error;
    ASSERT_TRUE(ExportMovieToPngSequence(movie, CString::FromUtf8(dir.File(tag + ".png")), &error, &written))
        << error.ToUtf8();
    ASSERT_FALSE(written.empty());
    const std::vector<unsigned char> png = kovrin::test::ReadFileBytes(written[0].ToUtf8());
    kovrin::test::WriteArtifact(".png", png, "MovieFramesTest.Stored" + tag);
    SDecodedImage image;
    ASSERT_TRUE(DecodePngImage(png.data(), png.size(), SImageLimits(), image));
    ASSERT_EQ(image.width, 200);
    // The row width of 200 is fixed here, which is why the image width is asserted first.
    const auto pixel = [&](int x, int y) { return image.pixels[size_t(y) * 200 + size_t(x)]; };
    // The white stage in a corner; the blue box that stays.
    EXPECT_EQ(pixel(190, 140), choice ? 0u : 0xFFFFFFFFu) << tag;
    // The box covers this point, so it must stay fully opaque with either choice.
    EXPECT_EQ(pixel(15, 115), 0xFF1E5AC8u) << tag;

    const std::string gifPath = dir.File(tag + ".gif");
    ASSERT_TRUE(ExportMovieToGif(movie, CString::FromUtf8(gifPath), &error)) << error.ToUtf8();
    const std::vector<unsigned char> bytes = kovrin::test::ReadFileBytes(gifPath);
    kovrin::test::WriteArtifact(".gif", bytes, "MovieFramesTest.Stored" + tag);
    SDecodedGif gif;
    ASSERT_TRUE(DecodeGif(std::vector<uint8_t>(bytes.begin(), bytes.end()), gif));
    ASSERT_EQ(gif.delays.size(), 10u);
    if (choice) {
      // The rounding is carried over: 7, 6, 7, ... and the whole takes
      // the movie's time.
      EXPECT_EQ(std::accumulate(gif.delays.begin(), gif.delays.end(), 0), 67);
      EXPECT_NE(*std::min_element(gif.delays.begin(), gif.delays.end()),
                *std::max_element(gif.delays.begin(), gif.delays.end()));
    } else {
      // A fixed delay has to round 6.67 up to 7 for each frame, so the whole takes 70 hundredths
      // and plays slightly slower than the movie.
      EXPECT_EQ(gif.delays, std::vector<int>(10, 7));
    }
    // The decoder marks transparent pixels with all 32 bits set, while opaque white has a zero top
    // byte, so the two cannot be confused.
    EXPECT_EQ(gif.frames[0][size_t(140) * 200 + 190], choice ? uint32_t(-1) : 0xFFFFFFu) << tag;
  }
}

}  // namespace
