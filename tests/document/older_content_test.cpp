// Content of older movies brought up to date where the user meets it: a
// picture object in an opened movie is a graphic.
#include <gtest/gtest.h>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/picture_obj.h"
#include "model/scene_obj.h"
#include "movie_compile.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/one_scene_movie.h"

namespace older_content_test {
namespace {

TEST(OlderContent, APictureObjectInAnOpenedMovieIsAGraphic) {
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.File("pictures.qmv"));
  {
    ScopedServices<> quiet;
    test_support::SOneSceneMovie movie;
    auto* picture = new CPictureObj(movie.scene);
    picture->SetName(CString(u"old picture"));
    movie.scene->AddChildTail(picture);
    ASSERT_TRUE(movie.doc.OnSaveDocument(path));
  }
  ScopedServices<> services;
  CDorvoDoc loaded;
  CString error;
  ASSERT_TRUE(loaded.OnOpenDocument(path, &error)) << error.ToUtf8();
  int pictures = 0, graphics = 0;
  for (CDorvoObj* o = loaded.GetDocObj()->GetNextInTree(); o; o = o->GetNextInTree()) {
    pictures += dynamic_cast<CPictureObj*>(o) != nullptr;
    graphics += dynamic_cast<CGraphicObj*>(o) != nullptr && o->GetParentObj() && o->GetParentObj()->IsSceneObj();
  }
  EXPECT_EQ(pictures, 0);
  EXPECT_EQ(graphics, 1);
}

}  // namespace
}  // namespace older_content_test
