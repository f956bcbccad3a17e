// The media libraries load on the first media call, not with the program:
// this test program does not link them, so every call here goes through
// the loading.
#include "platform/media_decoding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/artifacts.h"

namespace {

bool MediaLibraryMapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libavformat.so") != std::string::npos) return true;
  return false;
}

TEST(MediaLibraries, LoadOnFirstUseAndWriteProbeAndDecodeAVideoWithSound) {
  // Nothing of this program has used media yet.
#ifndef KOVRIN_MEDIA_LINKED_IN_TESTS
  EXPECT_FALSE(MediaLibraryMapped());
#endif
  const std::vector<SVideoCompressor>& compressors = ListVideoCompressors();
  EXPECT_TRUE(MediaLibraryMapped());
  ASSERT_FALSE(compressors.empty());
  EXPECT_NE(FindVideoCompressor(kUncompressedFourCC), nullptr);

  kovrin::test::TempDir dir;
  const std::string path = dir.File("four.avi");
  const int width = 16, height = 12, frames = 4;
  // The video is written under a name of its own first: a link planted
  // under one the writer could be expected to use receives nothing.
  kovrin::test::WriteFileText(dir.File("victim"), "VICTIM");
  ::symlink(dir.File("victim").c_str(), (path + ".part").c_str());
  {
    CVideoFileWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path, width, height, 10, error, 22050, 1)) << error;
    std::vector<BYTE> picture(size_t(width) * height * 4);
    std::vector<short> sound(2205);
    for (int f = 0; f < frames; ++f) {
      for (size_t i = 0; i < picture.size(); i += 4) {
        picture[i] = BYTE(40 * f);
        picture[i + 1] = 128;
        picture[i + 2] = 200;
        picture[i + 3] = 255;
      }
      ASSERT_TRUE(writer.AddPicture(picture.data(), width));
      for (size_t i = 0; i < sound.size(); ++i) sound[i] = short((i % 50) * 400 - 10000);
      ASSERT_TRUE(writer.AddSound(sound.data(), sound.size()));
    }
    ASSERT_TRUE(writer.Close(error)) << error;
  }
  kovrin::test::WriteArtifact(".avi", kovrin::test::ReadFileBytes(path));
  EXPECT_EQ(kovrin::test::ReadFileText(dir.File("victim")), "VICTIM");

  SVideoInfo info;
  std::string error;
  ASSERT_TRUE(ProbeVideoFile(path, info, error)) << error;
  EXPECT_EQ(info.width, width);
  EXPECT_EQ(info.height, height);
  EXPECT_DOUBLE_EQ(info.frameRate, 10);
  int decoded = 0;
  ASSERT_TRUE(DecodeVideoFile(path, [&](double, int w, int h, const BYTE*) {
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    ++decoded;
    return true;
  }, info, error)) << error;
  EXPECT_EQ(decoded, frames);
  SDecodedAudio audio;
  ASSERT_TRUE(DecodeAudioFile(path, audio, error)) << error;
  EXPECT_EQ(audio.rate, 22050);
  EXPECT_EQ(audio.channels, 1);
  EXPECT_GE(audio.samples.size(), size_t(2205 * frames));

  // A file of no known kind is refused with a reason, as before.
  const std::string text = dir.File("not-a-movie.avi");
  kovrin::test::WriteFileText(text, "plain words");
  EXPECT_FALSE(ProbeVideoFile(text, info, error));
  EXPECT_FALSE(error.empty());
}

// A 24-bit BMP file of one colour.
std::string Bmp(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
  const int stride = (width * 3 + 3) & ~3;
  const int size = 54 + stride * height;
  std::string f(size_t(size), '\0');
  auto put = [&](int at, unsigned v, int bytes) {
    for (int i = 0; i < bytes; ++i) f[size_t(at + i)] = char((v >> (8 * i)) & 0xFF);
  };
  f[0] = 'B', f[1] = 'M';
  put(2, unsigned(size), 4), put(10, 54, 4), put(14, 40, 4), put(18, unsigned(width), 4), put(22, unsigned(height), 4);
  put(26, 1, 2), put(28, 24, 2), put(34, unsigned(stride * height), 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t at = size_t(54 + y * stride + x * 3);
      f[at] = char(b), f[at + 1] = char(g), f[at + 2] = char(r);
    }
  return f;
}

// A name with '#' reads the numbered image files as the frames of a video;
// a file that really has such a name is read as itself.
TEST(MediaLibraries, ANameWithHashesReadsNumberedImagesAsFrames) {
  int digits = 0;
  EXPECT_EQ(MediaSequencePattern("/no/such/img###.bmp", &digits), "/no/such/img%03d.bmp");
  EXPECT_EQ(digits, 3);
  EXPECT_EQ(MediaSequencePattern("/a#b/clip##.png", &digits), "/a#b/clip%02d.png") << "folders keep their '#'";
  EXPECT_EQ(MediaSequencePattern("/x/50%-#.bmp"), "/x/50%%-%01d.bmp");
  EXPECT_EQ(MediaSequencePattern("/x/plain.avi", &digits), "/x/plain.avi");
  EXPECT_EQ(digits, 0);

  kovrin::test::TempDir dir;
  const unsigned char colours[3][3] = {{200, 20, 20}, {20, 200, 20}, {20, 20, 200}};
  for (int i = 0; i < 3; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "img%03d.bmp", i + 1);
    kovrin::test::WriteFileText(dir.File(name), Bmp(8, 6, colours[i][0], colours[i][1], colours[i][2]));
  }
  std::vector<std::vector<BYTE>> pictures;
  SVideoInfo info;
  std::string error;
  ASSERT_TRUE(DecodeVideoFile(dir.File("img###.bmp"),
                              [&](double, int w, int h, const BYTE* bgra) {
                                pictures.emplace_back(bgra, bgra + size_t(w) * size_t(h) * 4);
                                return true;
                              },
                              info, error))
      << error;
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(info.width, 8);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pictures[size_t(i)][2], colours[i][0]) << i;  // red of the first pixel
    EXPECT_EQ(pictures[size_t(i)][1], colours[i][1]) << i;
  }
  // The literal name wins when it exists.
  kovrin::test::WriteFileText(dir.File("one#.bmp"), Bmp(4, 4, 9, 9, 9));
  EXPECT_EQ(MediaSequencePattern(dir.File("one#.bmp")), dir.File("one#.bmp"));
}

}  // namespace
