// The movie's library as its objects reach it: fills and line styles linked
// to library content by name are attached to it again when a movie is
// read, scripts find the sounds kept there, a paste brings library content
// along, and the movie-wide export options reach the graphics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/content_list.h"
#include "document_fixtures.h"
#include "geometry/gradient_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "media/audio_obj.h"
#include "media/media_content_obj.h"
#include "media/media_character.h"
#include "model/content_obj.h"
#include "model/scene_obj.h"
#include "platform/profile.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/compile_script.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "text/lib_font_obj.h"

namespace movie_library_test {

namespace {

using kovrin::test::TMovieDoc;

CGraphicObj* AddShape(CDocObj& root) {
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  return dynamic_cast<CGraphicObj*>(scene->AddRectangleShape(CRect(0, 0, 200, 100)));
}

CFillSolid* FirstFill(CGraphicObj& graphic) {
  CShapeWithStyle* part = graphic.GetOwnCore()->GetFirstShape();
  return part ? dynamic_cast<CFillSolid*>(part->GetFillStyle(1)) : nullptr;
}

// A fill linked to a library colour by name shows the library's colour and
// follows its changes; a name the library does not hold is no link.
TEST(MovieLibraryTest, LinkedFillsShowTheLibraryContent) {
  ScopedAppProfile profile;
  TMovieDoc doc;
  CDocObj& root = *doc.root;
  CGraphicObj* shape = AddShape(root);
  ASSERT_NE(shape, nullptr);
  CString kept;
  ASSERT_TRUE(root.AddLibrarySolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(10, 20, 30, 255))),
                                        CString(u"Brand"), false, &kept));
  EXPECT_EQ(kept, CString(u"Brand"));
  CFillSolid* fill = FirstFill(*shape);
  ASSERT_NE(fill, nullptr);
  fill->SetName(CString(u"Nowhere"));
  EXPECT_TRUE(fill->GetName().IsEmpty());
  fill->SetName(CString(u"Brand"));
  EXPECT_EQ(fill->GetName(), CString(u"Brand"));
  EXPECT_EQ(fill->GetFillSolidColor(), CColor(10, 20, 30, 255));
  CSmartHandle<CSolidColor> library;
  ASSERT_TRUE(root.FindLibrarySolidColor(CString(u"Brand"), &library));
  library->SetColor(CColor(200, 0, 0, 255));
  EXPECT_EQ(fill->GetFillSolidColor(), CColor(200, 0, 0, 255));
  // Unlinked, the fill shows what it showed last.
  fill->SetName(CString());
  library->SetColor(CColor(1, 1, 1, 255));
  EXPECT_EQ(fill->GetFillSolidColor(), CColor(200, 0, 0, 255));
}

// Adding content under a taken name: an equal item is reused, other
// content gets a free name, replace takes the name over.
TEST(MovieLibraryTest, AddingContentKeepsNamesApart) {
  TMovieDoc doc;
  CDocObj& root = *doc.root;
  CString kept;
  ASSERT_TRUE(root.AddLibraryStrokeStyle(CSmartHandle<CStrokeStyle>(new CStrokeStyle), CString(u"Line"), false, &kept));
  EXPECT_EQ(kept, CString(u"Line"));
  ASSERT_TRUE(root.AddLibrarySolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(1, 2, 3, 255))),
                                        CString(u"Line"), false, &kept));
  EXPECT_EQ(kept, CString(u"Line")) << "another family may use the name";
  ASSERT_TRUE(root.AddLibrarySolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(1, 2, 3, 255))),
                                        CString(u"Line"), false, &kept));
  EXPECT_EQ(kept, CString(u"Line")) << "an equal colour is the same item";
  ASSERT_TRUE(root.AddLibrarySolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(9, 9, 9, 255))),
                                        CString(u"Line"), false, &kept));
  EXPECT_EQ(kept, CString(u"Line_Copy"));
  ASSERT_TRUE(root.AddLibrarySolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(7, 7, 7, 255))),
                                        CString(u"Line"), true, &kept));
  EXPECT_EQ(kept, CString(u"Line"));
  CSmartHandle<CSolidColor> found;
  ASSERT_TRUE(root.FindLibrarySolidColor(CString(u"Line"), &found));
  EXPECT_EQ(found->GetColor(), CColor(7, 7, 7, 255));
  EXPECT_FALSE(root.FindLibraryGradient(CString(u"Line"), nullptr));
}

// The movie's shape quality and "offset to suit use as a movie clip" reach
// its graphics through their document.
TEST(MovieLibraryTest, GraphicsFollowTheMovieExportOptions) {
  TMovieDoc doc;
  CDocObj& root = *doc.root;
  CGraphicObj* shape = AddShape(root);
  ASSERT_NE(shape, nullptr);
  EXPECT_DOUBLE_EQ(ReduceShapeQualityByContainers(*shape, 100), 100);
  root.SetShapeQualityReduction(25);
  EXPECT_DOUBLE_EQ(ReduceShapeQualityByContainers(*shape, 100), 75);
  auto* asked = dynamic_cast<IGraphicDocument*>(shape->GetDocObj());
  ASSERT_EQ(asked, static_cast<IGraphicDocument*>(&root));
  EXPECT_FALSE(asked->IsReferenceOffsetOn());
  root.SetOffsetAsClip(1);
  EXPECT_TRUE(asked->IsReferenceOffsetOn());
}

// Every kind of library content that a paste brings along gets an item of
// its kind sharing the content; kinds without shared content get none.
TEST(MovieLibraryTest, PastedContentGetsALibraryItemOfItsKind) {
  TMovieDoc doc;
  CDocObj& root = *doc.root;
  auto colour = std::make_unique<CSolidColorObj>();
  colour->SetSolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(1, 2, 3, 255))));
  auto stroke = std::make_unique<CStrokeStyleObj>();
  stroke->SetStrokeStyle(CSmartHandle<CStrokeStyle>(new CStrokeStyle));
  auto gradient = std::make_unique<CGradientObj>();
  gradient->SetGradient(CSmartHandle<CGradient>(new CGradient(false)));
  auto font = std::make_unique<CLibFontObj>();
  auto sound = std::make_unique<CAudioObj>();
  sound->SetOwnCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
  auto plain = std::make_unique<CSceneObj>();
  struct Case {
    const char* name;
    CDorvoObj* item;
    bool made;
  };
  const Case cases[] = {{"colour", colour.get(), true}, {"stroke", stroke.get(), true},
                        {"gradient", gradient.get(), true}, {"font", font.get(), true},
                        {"sound", sound.get(), true},   {"scene", plain.get(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.item->SetName(CString::FromUtf8(c.name));
    CDorvoObj* made = root.CreateLibraryContentFor(c.item);
    EXPECT_EQ(made != nullptr, c.made);
    if (!made) continue;
    EXPECT_NE(made, c.item);
    EXPECT_TRUE(root.IsInLibrary(made));
    if (c.item == sound.get()) {
      // A sound object's media becomes a library sound sharing it.
      EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CMediaContentObj)));
      EXPECT_EQ(made->GetMediaCoreOfItem().GetPointer(), sound->GetMediaCore().GetPointer());
      continue;
    }
    EXPECT_EQ(made->GetRuntimeClass(), c.item->GetRuntimeClass());
    EXPECT_TRUE(made->IsEquivalentTo(c.item));
  }
  EXPECT_EQ(root.FindLibraryMedia(CString(u"sound")),
            root.FindLibraryContent(CString(u"sound"), RUNTIME_CLASS(CMediaContentObj)));
  EXPECT_EQ(root.FindLibraryMedia(CString(u"colour")), nullptr) << "not a medium";
}

}  // namespace

}  // namespace movie_library_test
