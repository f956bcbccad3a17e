// The root's walks over everything the movie holds: shared content looked
// for and replaced in the scenes, in an open symbol editor and in the
// library.
#include <gtest/gtest.h>

#include "document/content_list.h"
#include "document_fixtures.h"
#include "styles/solid_color.h"

namespace root_walks_test {

namespace {

using kovrin::test::TMovieDoc;

// An object that uses one colour.
class TColourUser : public CDorvoObj {
 public:
  explicit TColourUser(CDorvoObj* owner, CSmartHandle<CSolidColor> used) : CDorvoObj(owner), colour(used) {}
  bool UsesSolidColor(const CSmartHandle<CSolidColor>& h) override { return h.GetPointer() == colour.GetPointer(); }
  void ReplaceSolidColor(const CSmartHandle<CSolidColor>& h, bool) override {
    ++replaced;
    colour = h;
  }
  CSmartHandle<CSolidColor> colour;
  int replaced = 0;
};

TEST(RootWalksTest, SharedContentInScenesEditorAndLibrary) {
  TMovieDoc doc;
  CDocObj& root = *doc.root;
  const CSmartHandle<CSolidColor> inScene(new CSolidColor(CColor(1, 0, 0)));
  const CSmartHandle<CSolidColor> inEditor(new CSolidColor(CColor(0, 1, 0)));
  const CSmartHandle<CSolidColor> inLibrary(new CSolidColor(CColor(0, 0, 1)));
  const CSmartHandle<CSolidColor> unused(new CSolidColor(CColor(9, 9, 9)));
  auto* sceneUser = new TColourUser(&root, inScene);
  root.AddChildTail(sceneUser);
  auto* editorUser = new TColourUser(&root, inEditor);
  root.GetSymbolEditorChildren().AddTail(editorUser);
  auto* libraryUser = new TColourUser(root.EnsureLibrary(), inLibrary);
  root.GetContentList()->AddChildTail(libraryUser);

  // Whichever list is showing, all three places are asked.
  for (bool editing : {false, true}) {
    root.SetEditingSymbol(editing);
    EXPECT_TRUE(root.UsesSolidColor(inScene));
    EXPECT_TRUE(root.UsesSolidColor(inEditor));
    EXPECT_TRUE(root.UsesSolidColor(inLibrary)) << "used only by a library item";
    EXPECT_FALSE(root.UsesSolidColor(unused));
    EXPECT_EQ(root.IsEditingSymbol(), editing) << "the flag is restored";
  }

  // While a symbol is open, a replacement reaches the scenes, the editor
  // and the library, each once.
  root.SetEditingSymbol(true);
  root.ReplaceSolidColor(unused, false);
  EXPECT_EQ(sceneUser->replaced, 1);
  EXPECT_EQ(editorUser->replaced, 1);
  EXPECT_EQ(libraryUser->replaced, 1);
  EXPECT_TRUE(root.IsEditingSymbol());
  root.SetEditingSymbol(false);
  root.GetSymbolEditorChildren().RemoveAll();
  delete editorUser;
}

}  // namespace

}  // namespace root_walks_test
