// The media libraries load on the first media call, not with the program:
// this test program does not link them, so every call here goes through
// the loading.
#include "platform/media_decoding.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
