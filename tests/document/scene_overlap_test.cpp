// Scenes that overlap play together: the next scene starts before the one
// that overlaps it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../swf/swf_test_util.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/services.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"
#include "movie_compile.h"

namespace scene_overlap_test {

namespace {

using kovrin::test::AddScene;
using kovrin::test::Compile;

// How many objects each frame of the compiled movie shows.
std::vector<size_t> ObjectsPerFrame(const std::vector<BYTE>& swf) {
  CSwfFile file;
  EXPECT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"movie.swf")));
  std::vector<size_t> out;
  if (CDefineSprite* root = file.GetRootSprite())
    for (const CFrame* frame : root->GetFrames()) out.push_back(frame->GetDisplayList().size());
  return out;
}

// Scene A shows its object in frames 1-3, scene B in its frames 1-3; A
// overlaps B by two frames, so B starts on the movie's third frame.
TEST(SceneOverlapTest, OverlappingScenesPlayTogether) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  root.ClearMovie();
  root.SetSwfVersion(6);
  root.SetCompressSwf(0);
  for (const char16_t* name : {u"A", u"B"}) {
    CSceneObj* scene = AddScene(root, name);
    CSymbolObj* shape = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 100, 100), CColor(0, 0, 255), CString(u"r"));
    scene->AddChildTail(shape);
    ASSERT_TRUE(shape->AddShowEffectAt(0, true));
    ASSERT_TRUE(shape->AddHideEffectAt(3, true));
  }
  const std::vector<size_t> apart = ObjectsPerFrame(Compile(root));
  ASSERT_EQ(apart.size(), 8u);
  EXPECT_EQ(std::count(apart.begin(), apart.end(), size_t(2)), 0);

  auto* first = DYNAMIC_DOWNCAST(CSceneObj, root.GetSceneList().GetHead());
  ASSERT_NE(first, nullptr);
  first->SetOverlap(2);
  const std::vector<BYTE> swf = Compile(root);
  swftest::CheckProducedSwf(swf);
  const std::vector<size_t> together = ObjectsPerFrame(swf);
  ASSERT_EQ(together.size(), 6u);
  EXPECT_EQ(together[2], 2u) << "both scenes show in the third frame";
}

}  // namespace

}  // namespace scene_overlap_test
