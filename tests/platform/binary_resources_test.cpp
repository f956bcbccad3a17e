// The program's built-in pictures: found by id and type, equal to the files
// they were built from, copied into memory or into a file.
#include "platform/binary_resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/artifacts.h"

namespace {

// A file that cannot be opened yields an empty vector rather than an error, so callers have to
// check for that themselves.
std::vector<BYTE> FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(BinaryResourcesTest, PicturesAreTheShippedFiles) {
  const struct {
    UINT id;
    const char* file;
  } pictures[] = {{kEmptyClipPicture, "empty_clip.png"},
                  {kEmptySymbolPicture, "empty_symbol.png"},
                  {kEmptyButtonPicture, "empty_button.png"},
                  {kDefaultMediaPicture, "default_media.png"}};
  for (const auto& p : pictures) {
    std::vector<BYTE> bytes;
    ASSERT_TRUE(LoadResourceBytes(p.id, "BITMAP", bytes)) << p.file;
    const std::vector<BYTE> file = FileBytes(std::string(kovrin::test::SourceRoot()) + "/resources/pictures/" + p.file);
    // Stops here on an unreadable file, which would otherwise show up as a confusing mismatch of
    // bytes.
    ASSERT_FALSE(file.empty()) << p.file;
    EXPECT_EQ(bytes, file) << p.file;
  }
}

TEST(BinaryResourcesTest, UnknownIdOrTypeLeavesTheBytesAsTheyWere) {
  // The three marker bytes would reveal a failed load that cleared or resized the vector.
  std::vector<BYTE> bytes{1, 2, 3};
  EXPECT_FALSE(LoadResourceBytes(9999, "BITMAP", bytes));
  // This id does load as "BITMAP" in the test above, so here the type alone causes the failure.
  EXPECT_FALSE(LoadResourceBytes(kEmptyButtonPicture, "BLANK_SWF", bytes));
  EXPECT_EQ(bytes, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(FindResource(kEmptyButtonPicture, "bitmap"), nullptr) << "types are compared exactly";
}

TEST(BinaryResourcesTest, WritesAResourceToAFile) {
  kovrin::test::TempDir dir;
  const std::string path = dir.File("button.png");
  {
    // The inner scope closes the stream, so the old text is on disk before the resource has to
    // replace it.
    std::ofstream old(path, std::ios::binary);
    old << "an older file";
  }
  ASSERT_TRUE(WriteResourceToFile(kEmptyButtonPicture, "BITMAP", path));
  std::vector<BYTE> bytes;
  ASSERT_TRUE(LoadResourceBytes(kEmptyButtonPicture, "BITMAP", bytes));
  EXPECT_EQ(FileBytes(path), bytes);
  EXPECT_FALSE(std::ifstream(path + ".part").good()) << "no file left beside it";
  // Nothing is written for a missing resource or into a missing folder; a
  // file already there stays.
  EXPECT_FALSE(WriteResourceToFile(9999, "BITMAP", path));
  // The vector still holds the picture loaded above, so equality shows that the failed call
  // neither truncated nor replaced the file.
  EXPECT_EQ(FileBytes(path), bytes);
  EXPECT_FALSE(WriteResourceToFile(kEmptyButtonPicture, "BITMAP", dir.File("missing/button.png")));
  // An empty path is refused with false, like the missing folder.
  EXPECT_FALSE(WriteResourceToFile(kEmptyButtonPicture, "BITMAP", ""));
}

}  // namespace
