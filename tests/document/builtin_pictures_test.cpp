// The pictures a movie has from the program: the placeholders of empty
// clips, symbols and button states, and a new movie's default picture and
// media.
#include <gtest/gtest.h>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "imaging/bits_core.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "platform/services.h"

namespace builtin_pictures_test {
namespace {

// Each test builds a new document and compares the pointers its root hands out, so a picture that
// is made again at another address fails even if it looks the same. The services are declared
// before the document and so outlive it.
TEST(BuiltInPicturesTest, NewMovieHasItsDefaultPictureAndMedia) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  CBitsJPEG* image = root.GetDefaultImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 64);
  EXPECT_EQ(image->GetHeight(), 48);
  CMediaCharacter* media = root.GetDefaultMedia();
  // ASSERT ends the test here on null, since the lines below dereference the pointer.
  ASSERT_NE(media, nullptr);
  EXPECT_TRUE(media->HasVideo());
  EXPECT_EQ(media->GetMedia().GetVideoSampleCount(), 1);
  int width = 0, height = 0;
  ASSERT_TRUE(media->GetMedia().GetFrameSize(width, height));
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  // Made once: a movie emptied again keeps them.
  root.ClearMovie();
  EXPECT_EQ(root.GetDefaultImage(), image);
  EXPECT_EQ(root.GetDefaultMedia(), media);
}

TEST(BuiltInPicturesTest, PlaceholdersAreLoadedOnceAndKept) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  struct Case {
    const char* name;
    // A pointer to member function, so one loop body can call each getter on the same root through
    // (root.*c.get)().
    CBitsJPEG* (CDocObj::*get)();
  };
  const Case cases[] = {{"clip", &CDocObj::GetSpritePlaceholder},
                        {"symbol", &CDocObj::GetSymbolPlaceholder},
                        {"button", &CDocObj::GetButtonPlaceholder}};
  for (const Case& c : cases) {
    CBitsJPEG* picture = (root.*c.get)();
    ASSERT_NE(picture, nullptr) << c.name;
    EXPECT_EQ(picture->GetWidth(), 26) << c.name;
    EXPECT_EQ(picture->GetHeight(), 26) << c.name;
    EXPECT_FALSE(picture->GetBits().IsNull()) << c.name;
    // The second call must give the pointer of the first, not an equal copy.
    EXPECT_EQ((root.*c.get)(), picture) << c.name;
  }
  // Only clip and button must differ; the symbol's picture is compared with neither.
  EXPECT_NE(root.GetSpritePlaceholder(), root.GetButtonPlaceholder());
}

}  // namespace
}  // namespace builtin_pictures_test
