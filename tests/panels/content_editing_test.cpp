// Deleting from the trees on movies built by code: nested entries go with
// their parent, scenes are confirmed once, the users of a library symbol
// are deleted or given their own copies as the user answers, Cancel stops,
// and one call is one undo entry named after its first deleted entry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "document/content_list.h"
#include "geometry/gradient_obj.h"
#include "geometry/graphic_obj.h"
#include "styles/gradient.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "model/content_obj.h"
#include "text/font_style.h"
#include "geometry/image_obj.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "styles/fill_style.h"
#include "imaging/gif_encoder.h"
#include "document/movie_export.h"
#include "swf/character_map.h"
#include "swf/swf_file.h"
#include "support/artifacts.h"
#include "support/made_images.h"
#include "panel_fixtures.h"
#include "panels/trees/object_tree_model.h"
#include "properties/library/content_editing.h"
#include "properties/shape/object_properties_editor.h"
#include "text/lib_font_obj.h"
#include "properties/undo_history.h"

namespace {

using panels_test::AddShape;
using panels_test::Movie;

struct LibraryMovie : Movie {
  LibraryMovie() {
    CContentList* library = root->EnsureLibrary();
    star = new CSpriteObj(library, true);
    library->AddChildTail(star);
    star->SetName(CString(u"Star"));
    AddShape(*star, CColor(9, 9, 9), 0, u"point");
    instance = tree_edit::PlaceLibraryItem(&doc, *scene, *star, CDoublePoint(100, 100));
  }
  int SceneCount() {
    int scenes = 0;
    for (POSITION pos = root->GetChildren().GetHeadPosition(); pos;)
      if (root->GetChildren().GetNext(pos)->IsSceneObj()) ++scenes;
    return scenes;
  }
  ScriptedServices& Answers() { return *questions; }
  void Answer(int reply) { questions->messageAnswers.push_back({reply, false}); }
  CString LastLabel() {
    const auto entries = undo_history::Read(&doc);
    return entries.empty() ? CString() : entries.back().label;
  }

  ScopedServices<ScriptedServices> questions;
  CSpriteObj* star = nullptr;
  CDorvoObj* instance = nullptr;
};

TEST(DeleteContent, ALinkedLibrarySymbolTakesItsInstancesOrLeavesThemCopies) {
  for (const bool deleteUsers : {true, false}) {
    SCOPED_TRACE(deleteUsers ? "delete the instances" : "keep copies");
    LibraryMovie movie;
    ASSERT_NE(movie.instance, nullptr);
    ASSERT_TRUE(movie.instance->IsLibraryInstance());
    const int before = movie.UndoCount();
    movie.Answer(deleteUsers ? IDYES : IDNO);
    ASSERT_TRUE(content_edit::DeleteContent(&movie.doc, {movie.star}));
    EXPECT_EQ(movie.Answers().messages.size(), 1u);
    EXPECT_EQ(movie.root->GetLibrary()->GetChildCount(), 0);
    EXPECT_EQ(movie.UndoCount(), before + 1);
    EXPECT_EQ(movie.LastLabel(), CString(u"Delete master Star"));
    if (deleteUsers) {
      EXPECT_EQ(movie.scene->GetChildCount(), 0);
    } else {
      ASSERT_EQ(movie.scene->GetChildCount(), 1);
      EXPECT_FALSE(movie.scene->GetChildren().GetHead()->IsLibraryInstance());
    }
  }
}

// The application's dialog answers in place of the message: delete the
// instances, convert them into copies, or cancel (nothing goes).
TEST(DeleteContent, TheInstalledQuestionDecidesForLinkedContent) {
  struct Case {
    int answer;
    int libraryAfter, sceneAfter;
    bool instanceLinked;
  };
  const Case cases[] = {{1, 0, 0, false}, {2, 0, 1, false}, {0, 1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    LibraryMovie movie;
    int asked = 0;
    content_edit::SetLinkedContentQuestion([&] {
      ++asked;
      return c.answer;
    });
    content_edit::DeleteContent(&movie.doc, {movie.star});
    content_edit::SetLinkedContentQuestion(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(movie.Answers().messages.empty()) << "no message besides the dialog";
    EXPECT_EQ(movie.root->GetLibrary()->GetChildCount(), c.libraryAfter);
    ASSERT_EQ(movie.scene->GetChildCount(), c.sceneAfter);
    if (c.sceneAfter) {
      EXPECT_EQ(movie.scene->GetChildren().GetHead()->IsLibraryInstance(), c.instanceLinked);
    }
  }
}

TEST(DeleteContent, CancelOnASymbolsQuestionSkipsOnlyThatSymbol) {
  LibraryMovie movie;
  auto* moon = new CSpriteObj(movie.root->GetLibrary(), true);
  movie.root->GetLibrary()->AddChildTail(moon);
  moon->SetName(CString(u"Moon"));
  movie.Answer(IDCANCEL);
  // Moon has no instance: it is deleted without a question.
  ASSERT_TRUE(content_edit::DeleteContent(&movie.doc, {movie.star, moon}));
  EXPECT_EQ(movie.Answers().messages.size(), 1u);
  ASSERT_EQ(movie.root->GetLibrary()->GetChildCount(), 1);
  EXPECT_EQ(movie.root->GetLibrary()->GetChildren().GetHead(), movie.star);
  EXPECT_TRUE(movie.instance->IsLibraryInstance());
  EXPECT_EQ(movie.LastLabel(), CString(u"Delete master Moon"));
}

TEST(DeleteContent, ScenesAreConfirmedOnceAndTheirContentsGoWithThem) {
  LibraryMovie movie;
  auto* second = new CSceneObj(movie.root);
  movie.root->AddChildTail(second);
  second->SetName(CString(u"Scene 2"));
  CGraphicObj* inside = AddShape(*movie.scene, CColor(1, 1, 1), 0, u"inside");
  // Cancel: nothing goes, no undo entry.
  const int before = movie.UndoCount();
  movie.Answer(IDCANCEL);
  EXPECT_FALSE(content_edit::DeleteContent(&movie.doc, {inside, movie.scene, second}));
  EXPECT_EQ(movie.SceneCount(), 2);
  EXPECT_EQ(movie.UndoCount(), before);
  // OK once for both scenes; the shape inside the first is no entry of
  // its own.
  movie.Answer(IDOK);
  ASSERT_TRUE(content_edit::DeleteContent(&movie.doc, {inside, movie.scene, second}));
  EXPECT_EQ(movie.Answers().messages.size(), 2u);
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_EQ(movie.LastLabel(), CString(u"Delete master Scene 1"));
  // The movie is left with one new default scene.
  EXPECT_EQ(movie.SceneCount(), 1);
}

TEST(DeleteContent, NothingDeletableDeletesNothing) {
  LibraryMovie movie;
  const int before = movie.UndoCount();
  EXPECT_FALSE(content_edit::DeleteContent(&movie.doc, {}));
  EXPECT_FALSE(content_edit::DeleteContent(&movie.doc, {movie.root->GetLibrary(), nullptr}));
  EXPECT_FALSE(content_edit::DeleteContent(nullptr, {movie.star}));
  EXPECT_EQ(movie.UndoCount(), before);
  EXPECT_TRUE(movie.Answers().messages.empty());
}

TEST(RenameLibraryItem, TheInstancesFollowTheNewNameAndClashesAreRefused) {
  LibraryMovie movie;
  auto* moon = new CSpriteObj(movie.root->GetLibrary(), true);
  movie.root->GetLibrary()->AddChildTail(moon);
  moon->SetName(CString(u"Moon"));
  const int before = movie.UndoCount();
  ASSERT_TRUE(content_edit::RenameLibraryItem(&movie.doc, *movie.star, CString(u" Sun ")));
  EXPECT_EQ(movie.star->GetName(), CString(u"Sun"));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_EQ(movie.LastLabel(), CString(u"Rename to Sun in library"));
  // The placed instance now names the item by its new name.
  ASSERT_EQ(movie.scene->GetChildCount(), 1);
  EXPECT_EQ(movie.scene->GetChildren().GetHead()->GetLibraryLinkName(), CString(u"Sun"));
  // Refused: empty, and a name another item has; the same name is no edit.
  EXPECT_FALSE(content_edit::RenameLibraryItem(&movie.doc, *movie.star, CString(u"  ")));
  EXPECT_FALSE(content_edit::RenameLibraryItem(&movie.doc, *movie.star, CString(u"Moon")));
  EXPECT_FALSE(content_edit::RenameLibraryItem(&movie.doc, *movie.star, CString(u"Sun")));
  EXPECT_EQ(movie.Answers().messages.size(), 2u);
  EXPECT_EQ(movie.star->GetName(), CString(u"Sun"));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  // Typed over its label, the entry names the item renamed.
  const CString was = movie.star->GetName();
  ASSERT_TRUE(content_edit::RenameLibraryItem(&movie.doc, *movie.star, CString(u"Sol"), true));
  EXPECT_EQ(movie.LastLabel(), CString(u"Rename ") + was);
}

// "Duplicate..." proposes a name no library item has, asks again after an
// empty one and adds the copy as one undo entry; Cancel adds nothing.
TEST(AddToLibrary, TheCopyTakesAFreeNameTheUserConfirms) {
  LibraryMovie movie;
  auto* taken = new CSpriteObj(movie.root->GetLibrary(), true);
  movie.root->GetLibrary()->AddChildTail(taken);
  taken->SetName(CString(u"Star_Copy"));
  std::vector<CString> proposed;
  std::vector<CString> answers{CString(), CString(u"Star_Copy_2")};
  const int before = movie.UndoCount();
  ASSERT_TRUE(content_edit::AddToLibrary(&movie.doc, *movie.star, [&](CString& name) {
    proposed.push_back(name);
    name = answers[proposed.size() - 1];
    return true;
  }));
  ASSERT_EQ(proposed.size(), 2u) << "asked again after the empty name";
  EXPECT_EQ(proposed[0], CString(u"Star_Copy_2"));
  EXPECT_EQ(proposed[1], CString(u"Star_Copy_2"));
  ASSERT_EQ(movie.Answers().messages.size(), 1u);
  EXPECT_EQ(movie.Answers().messages[0].text, CString(u"Content name must not be empty!"));
  CDorvoObj* copy = movie.root->FindLibrarySymbol(CString(u"Star_Copy_2"));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, movie.star);
  EXPECT_EQ(copy->GetChildCount(), movie.star->GetChildCount());
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_EQ(movie.LastLabel(), CString(u"Add Star_Copy_2 to library"));
  // Cancel: nothing added.
  const int items = movie.root->GetLibrary()->GetChildCount();
  EXPECT_FALSE(content_edit::AddToLibrary(&movie.doc, *movie.star, [](CString&) { return false; }));
  EXPECT_EQ(movie.root->GetLibrary()->GetChildCount(), items);
  EXPECT_EQ(movie.UndoCount(), before + 1);
}

// "Duplicate..." on each kind of library content: the copy is an item of
// the same kind under the name confirmed, holding a value of its own that
// equals the original's, so that an edit of one leaves the other as it was.
TEST(AddToLibrary, EachKindOfContentIsCopiedWithAValueOfItsOwn) {
  struct Case {
    const char* what;
    std::function<CDorvoObj*()> make;
    // The value the item holds, and whether two items hold equal values.
    std::function<const void*(CDorvoObj&)> value;
    std::function<bool(CDorvoObj&, CDorvoObj&)> equal;
  };
  const CColor two[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 128)};
  const BYTE ratios[] = {0, 255};
  const Case cases[] = {
      {"colour",
       [] {
         auto* item = new CSolidColorObj;
         item->SetSolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(200, 10, 20, 128))));
         return item;
       },
       [](CDorvoObj& o) -> const void* { return static_cast<CSolidColorObj&>(o).GetSolidColor().GetPointer(); },
       [](CDorvoObj& a, CDorvoObj& b) {
         return static_cast<CSolidColorObj&>(a).GetSolidColor()->IsEqual(
             static_cast<CSolidColorObj&>(b).GetSolidColor().GetPointer());
       }},
      {"gradient",
       [&] {
         auto* item = new CGradientObj;
         item->SetGradient(CSmartHandle<CGradient>(new CGradient(true, two, ratios, 2)));
         return item;
       },
       [](CDorvoObj& o) -> const void* { return static_cast<CGradientObj&>(o).GetGradient().GetPointer(); },
       [](CDorvoObj& a, CDorvoObj& b) {
         return static_cast<CGradientObj&>(a).GetGradient()->IsEqual(
             static_cast<CGradientObj&>(b).GetGradient().GetPointer());
       }},
      {"stroke style",
       [] {
         auto* stroke = new CStrokeStyle;
         stroke->SetWidth(60);
         stroke->SetDashPattern(CString(u"4 2"));
         auto* item = new CStrokeStyleObj;
         item->SetStrokeStyle(CSmartHandle<CStrokeStyle>(stroke));
         return item;
       },
       [](CDorvoObj& o) -> const void* { return static_cast<CStrokeStyleObj&>(o).GetStrokeStyle().GetPointer(); },
       [](CDorvoObj& a, CDorvoObj& b) {
         return static_cast<CStrokeStyleObj&>(a).GetStrokeStyle()->IsEqual(
             static_cast<CStrokeStyleObj&>(b).GetStrokeStyle().GetPointer());
       }},
      {"image",
       [] {
         auto* item = new CImageObj;
         item->CreateBits();
         item->GetBits()->SetQuality(55);
         return item;
       },
       [](CDorvoObj& o) -> const void* { return static_cast<CImageObj&>(o).GetBits().GetPointer(); },
       // The same settings and pixels (the copy's pixels may be its own).
       [](CDorvoObj& a, CDorvoObj& b) {
         const CBitsJPEG& x = *static_cast<CImageObj&>(a).GetBits();
         const CBitsJPEG& y = *static_cast<CImageObj&>(b).GetBits();
         return x.GetQuality() == y.GetQuality() && x.GetBits().GetPointer() && y.GetBits().GetPointer() &&
                x.GetBits()->IsSame(*y.GetBits());
       }},
      {"font",
       [] {
         auto* style = new CFontStyleCore;
         style->SetFaceName(CString(u"Serif"));
         auto* item = new CLibFontObj;
         item->SetStyle(CSmartHandle<CFontStyleCore>(style));
         return item;
       },
       [](CDorvoObj& o) -> const void* { return static_cast<CLibFontObj&>(o).GetFontStyle().GetPointer(); },
       [](CDorvoObj& a, CDorvoObj& b) {
         return static_cast<CLibFontObj&>(a).GetFontStyle()->IsEqual(*static_cast<CLibFontObj&>(b).GetFontStyle());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LibraryMovie movie;
    CDorvoObj* library = movie.root->GetLibrary();
    CDorvoObj* item = c.make();
    library->AddChildTail(item);
    item->SetParent(library);
    item->SetName(CString(u"Item"));
    ASSERT_NE(c.value(*item), nullptr);
    const int before = movie.UndoCount();
    ASSERT_TRUE(content_edit::AddToLibrary(&movie.doc, *item, [](CString& name) {
      EXPECT_EQ(name, CString(u"Item_Copy"));
      name = CString(u"Item copy");
      return true;
    }));
    CDorvoObj* copy = movie.root->FindLibraryContent(CString(u"Item copy"), item->GetRuntimeClass());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, item);
    EXPECT_EQ(copy->GetRuntimeClass(), item->GetRuntimeClass());
    ASSERT_NE(c.value(*copy), nullptr);
    EXPECT_NE(c.value(*copy), c.value(*item)) << "a value of its own";
    EXPECT_TRUE(c.equal(*copy, *item));
    EXPECT_EQ(item->GetName(), CString(u"Item"));
    EXPECT_EQ(movie.UndoCount(), before + 1);
    EXPECT_EQ(movie.LastLabel(), CString(u"Add Item copy to library"));
  }
}

// The colour picker's add button: the name starts empty, an empty answer
// is refused and asked again, the library holds a copy of the colour (its
// alpha too) under the name given, an item of the same name is replaced,
// and Cancel adds nothing. Each addition is one undo entry.
TEST(AddColorToLibrary, TheColourJoinsTheLibraryUnderTheNameGiven) {
  LibraryMovie movie;
  auto colours = [&] {
    std::vector<CSolidColorObj*> out;
    for (POSITION p = movie.root->GetLibrary()->GetChildren().GetHeadPosition(); p;)
      if (auto* c = dynamic_cast<CSolidColorObj*>(movie.root->GetLibrary()->GetChildren().GetNext(p))) out.push_back(c);
    return out;
  };
  const int before = movie.UndoCount();
  std::vector<CString> offered;
  std::vector<CString> answers{CString(u"  "), CString(u"Brick")};
  ASSERT_TRUE(content_edit::AddColorToLibrary(&movie.doc, CColor(200, 10, 20, 128), [&](CString& name) {
    offered.push_back(name);
    name = answers[offered.size() - 1];
    return true;
  }));
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_TRUE(offered[0].IsEmpty() && offered[1].IsEmpty()) << "no name is proposed";
  ASSERT_EQ(movie.Answers().messages.size(), 1u);
  EXPECT_EQ(movie.Answers().messages[0].text, CString(u"Content name must not be empty!"));
  ASSERT_EQ(colours().size(), 1u);
  EXPECT_EQ(colours()[0]->GetName(), CString(u"Brick"));
  ASSERT_FALSE(colours()[0]->GetSolidColor().IsNull());
  EXPECT_TRUE(colours()[0]->GetSolidColor()->GetColor() == CColor(200, 10, 20, 128));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_EQ(movie.LastLabel(), CString(u"Add fill Brick to library"));

  struct Case {
    const char* name;
    const char16_t* answer;  // null: Cancel
    size_t colours;
    int undo;
  };
  const Case cases[] = {
      {"the same name replaces the item", u"Brick", 1, 2},
      {"another name adds one", u"Sky", 2, 3},
      {"cancel adds nothing", nullptr, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool added = content_edit::AddColorToLibrary(&movie.doc, CColor(10, 120, 240), [&](CString& name) {
      if (!c.answer) return false;
      name = CString(c.answer);
      return true;
    });
    EXPECT_EQ(added, c.answer != nullptr);
    EXPECT_EQ(colours().size(), c.colours);
    EXPECT_EQ(movie.UndoCount(), before + c.undo);
  }
  EXPECT_TRUE(colours()[0]->GetSolidColor()->GetColor() == CColor(10, 120, 240)) << "replaced";
  // Undone, the library is as it was after the first colour: the colour
  // the same name replaced comes back with its own value.
  movie.doc.OnEditUndo();
  movie.root = movie.doc.GetDocObj();
  movie.doc.OnEditUndo();
  movie.root = movie.doc.GetDocObj();
  ASSERT_NE(movie.root->GetLibrary(), nullptr);
  ASSERT_EQ(colours().size(), 1u);
  EXPECT_EQ(colours()[0]->GetSolidColor()->GetColor().GetCOLORREF(), RGB(200, 10, 20));
  EXPECT_EQ(colours()[0]->GetSolidColor()->GetColor().GetAlpha(), 128);
}

// A library image is read again from its file: the placed picture shares
// the new pixels, as one undo entry "Reload content". A file that no longer
// reads, or an image of unknown origin, changes nothing and leaves no entry.
TEST(ReloadContent, ALibraryImageReadsItsFileAgain) {
  LibraryMovie movie;
  kovrin::test::TempDir dir;
  const std::string path = dir.File("photo.png");
  auto write = [&](int width, int height) {
    const kovrin::test::ImageBytes png =
        MakePng(kovrin::test::RampImage(width, height, false), kovrin::test::EPngKind::kRgb, false);
    kovrin::test::WriteFileText(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  };
  write(30, 20);
  UINT message = 0;
  CDorvoObj* placed = movie.root->ImportFile(2, CString::FromUtf8(path), false, message);
  ASSERT_NE(placed, nullptr);
  CImageObj* image = nullptr;
  for (POSITION pos = movie.root->GetLibrary()->GetChildren().GetHeadPosition(); pos;)
    if (auto* i = DYNAMIC_DOWNCAST(CImageObj, movie.root->GetLibrary()->GetChildren().GetNext(pos))) image = i;
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->GetBits()->GetWidth(), 30);

  write(12, 8);
  const int before = movie.UndoCount();
  ASSERT_TRUE(content_edit::ReloadContent(&movie.doc, {image}));
  EXPECT_EQ(image->GetBits()->GetWidth(), 12);
  EXPECT_EQ(image->GetBits()->GetHeight(), 8);
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_EQ(movie.LastLabel(), CString(u"Reload content"));
  auto libraryImage = [&]() -> CImageObj* {
    CDorvoObj* library = movie.doc.GetDocObj()->GetLibrary();
    CImageObj* found = nullptr;
    for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;)
      if (auto* i = DYNAMIC_DOWNCAST(CImageObj, library->GetChildren().GetNext(pos))) found = i;
    return found;
  };
  movie.doc.Undo();
  ASSERT_NE(libraryImage(), nullptr);
  EXPECT_EQ(libraryImage()->GetBits()->GetWidth(), 30);
  movie.doc.Redo();
  ASSERT_NE(libraryImage(), nullptr);
  EXPECT_EQ(libraryImage()->GetBits()->GetWidth(), 12);
  // The same pixels read again: a reload all the same, with its entry.
  {
    const int same = movie.UndoCount();
    ASSERT_TRUE(content_edit::ReloadContent(&movie.doc, {libraryImage()}));
    EXPECT_EQ(libraryImage()->GetBits()->GetWidth(), 12);
    EXPECT_EQ(movie.UndoCount(), same + 1);
    EXPECT_EQ(movie.LastLabel(), CString(u"Reload content"));
  }

  kovrin::test::WriteFileText(path, "not a picture");
  CImageObj* kept = libraryImage();
  ASSERT_NE(kept, nullptr);
  const LONG width = kept->GetBits()->GetWidth();
  const int states = movie.UndoCount();
  EXPECT_FALSE(content_edit::ReloadContent(&movie.doc, {kept}));
  EXPECT_EQ(kept->GetBits()->GetWidth(), width);
  EXPECT_EQ(movie.UndoCount(), states);
  EXPECT_TRUE(movie.Answers().messages.empty());

  // Of unknown origin: said so, nothing changed.
  CDorvoObj* library = movie.doc.GetDocObj()->GetLibrary();
  auto* unknown = new CImageObj();
  library->AddChildTail(unknown);
  unknown->SetParent(library);
  unknown->SetName(CString(u"old"));
  EXPECT_FALSE(content_edit::ReloadContent(&movie.doc, {unknown}));
  ASSERT_EQ(movie.Answers().messages.size(), 1u);
  EXPECT_GE(movie.Answers().messages[0].text.Find(CString(u"cannot be reloaded")), 0);
  EXPECT_EQ(movie.UndoCount(), states);
  // Nothing that reads from a file: nothing to do.
  EXPECT_FALSE(content_edit::ReloadContent(&movie.doc, {movie.star}));
}

// A library gradient edited in its dialog: the shared gradient takes the
// new stops, kind and spread as one undo entry named after the item; the
// same gradient again changes nothing.
TEST(EditGradients, TheSharedGradientTakesTheEditedOne) {
  LibraryMovie movie;
  auto* item = new CGradientObj;
  CDorvoObj* library = movie.root->GetLibrary();
  library->AddChildTail(item);
  item->SetParent(library);
  item->SetName(CString(u"Dawn"));
  const CColor two[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
  const BYTE ratios[] = {0, 255};
  CSmartHandle<CGradient> shared;
  shared.SetPointer(new CGradient(false, two, ratios, 2));
  item->SetGradient(shared);
  CSmartHandle<CGradient> user = item->GetGradient();

  const CColor three[] = {CColor(255, 255, 0, 255), CColor(0, 128, 0, 255), CColor(0, 0, 0, 128)};
  const BYTE ratios3[] = {0, 100, 255};
  CGradient edited(true, three, ratios3, 3);
  edited.SetSpreadMode(CGradient::kSpreadReflect);
  const int before = movie.UndoCount();
  ASSERT_TRUE(content_edit::SetGradients(&movie.doc, {item}, edited));
  EXPECT_TRUE(user->IsEqual(&edited)) << "the gradient the fills share";
  EXPECT_EQ(user->GetRecordCount(), 3);
  EXPECT_TRUE(user->IsRadial());
  EXPECT_EQ(user->GetSpreadMode(), int(CGradient::kSpreadReflect));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_EQ(movie.LastLabel(), CString(u"Edit library gradient Dawn"));
  EXPECT_FALSE(content_edit::SetGradients(&movie.doc, {item}, edited));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_FALSE(content_edit::SetGradients(&movie.doc, {}, edited));
}

// Which selected library items open in one editor together: one editor
// edits one class of shared value, the item it opens on (the primary)
// first. Fonts and symbols open one at a time.
TEST(EditTogether, OnlyItemsOfThePrimarysClassShareItsEditor) {
  LibraryMovie movie;
  CDorvoObj* library = movie.root->GetLibrary();
  auto add = [&](CDorvoObj* item, const char16_t* name) {
    library->AddChildTail(item);
    item->SetParent(library);
    item->SetName(CString(name));
    return item;
  };
  CDorvoObj* red = add(new CSolidColorObj, u"Red");
  CDorvoObj* blue = add(new CSolidColorObj, u"Blue");
  CDorvoObj* dawn = add(new CGradientObj, u"Dawn");
  auto* photo = static_cast<CImageObj*>(add(new CImageObj, u"Photo"));
  photo->CreateBits();
  auto* sketch = static_cast<CImageObj*>(add(new CImageObj, u"Sketch"));
  sketch->CreateBits();
  CDorvoObj* serif = add(new CLibFontObj, u"Serif");
  CDorvoObj* sans = add(new CLibFontObj, u"Sans");
  CDorvoObj* star = movie.star;
  auto* moon = new CSpriteObj(library, true);
  add(moon, u"Moon");
  using List = std::vector<CDorvoObj*>;
  struct Case {
    const char* what;
    CDorvoObj* primary;
    List selected;
    List edited;   // EditListFor
    bool together; // CanEditTogether(selected)
  };
  const Case cases[] = {
      {"two colours", red, {red, blue}, {red, blue}, true},
      {"the primary moves to the front", blue, {red, blue}, {blue, red}, true},
      {"a gradient among colours stays out", red, {red, dawn, blue}, {red, blue}, false},
      {"a gradient opens alone", dawn, {red, dawn, blue}, {dawn}, false},
      {"two images", photo, {photo, sketch}, {photo, sketch}, true},
      {"a primary not selected still comes first", red, {blue}, {red, blue}, false},
      {"one item", red, {red}, {red}, false},
      {"fonts open one at a time", serif, {serif, sans}, {serif, sans}, false},
      {"symbols open one at a time", star, {star, moon}, {star, moon}, false},
      {"no primary", nullptr, {red, blue}, {}, true},
      {"a repeated item once", red, {red, blue, blue}, {red, blue}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EditListFor(c.primary, c.selected), c.edited);
    EXPECT_EQ(CanEditTogether(c.selected), c.together);
  }
  EXPECT_FALSE(EditContentList({}, movie.root));
}

}  // namespace

// An image taken from an SWF file's bitmap character, or from one frame of
// a GIF, is read from there again, not as the whole file.
TEST(ReloadContent, AnImageFromAnSwfCharacterOrAGifFrameReadsThatAgain) {
  LibraryMovie movie;
  kovrin::test::TempDir dir;
  const std::string png = dir.File("photo.png");
  auto writePng = [&](int width, int height) {
    const kovrin::test::ImageBytes bytes =
        MakePng(kovrin::test::RampImage(width, height, false), kovrin::test::EPngKind::kRgb, false);
    kovrin::test::WriteFileText(png, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  };
  writePng(30, 20);
  UINT message = 0;
  ASSERT_NE(movie.root->ImportFile(2, CString::FromUtf8(png), false, message), nullptr);
  CImageObj* image = nullptr;
  for (POSITION pos = movie.root->GetLibrary()->GetChildren().GetHeadPosition(); pos;)
    if (auto* i = DYNAMIC_DOWNCAST(CImageObj, movie.root->GetLibrary()->GetChildren().GetNext(pos))) image = i;
  ASSERT_NE(image, nullptr);
  // The movie's SWF holds the 30 x 20 picture as a bitmap character.
  const std::string swfPath = dir.File("movie.swf");
  CString error;
  ASSERT_TRUE(ExportMovieToSwf(*movie.root, CString::FromUtf8(swfPath), &error)) << error.ToUtf8();
  DWORD id = 0;
  {
    CSwfFile swf(nullptr);
    swf.Open(CString::FromUtf8(swfPath));
    for (DWORD i = 1; i < 64 && !id; ++i)
      if (dynamic_cast<CBitsCore*>(swf.GetCharacterMap().Lookup(WORD(i)))) id = i;
  }
  ASSERT_NE(id, 0u);
  writePng(12, 8);
  struct Case {
    const char* what;
    std::string file;
    DWORD source;
    LONG width;
  };
  const Case cases[] = {
      {"the SWF file's character", swfPath, id | 0xC0000000u, 30},
      {"the whole file", png, 0, 12},
      {"a character the SWF file lacks: the whole file instead", swfPath, 999u | 0xC0000000u, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBitsObj* pixels = image->GetBits()->GetBitsForWrite();
    pixels->SetFileName(CString::FromUtf8(c.file));
    pixels->SetSourceId(c.source);
    const bool reloaded = content_edit::ReloadContent(&movie.doc, {image});
    image = nullptr;
    for (POSITION pos = movie.doc.GetDocObj()->GetLibrary()->GetChildren().GetHeadPosition(); pos;)
      if (auto* i = DYNAMIC_DOWNCAST(CImageObj, movie.doc.GetDocObj()->GetLibrary()->GetChildren().GetNext(pos)))
        image = i;
    ASSERT_NE(image, nullptr);
    // An SWF file does not read as a picture of its own.
    EXPECT_EQ(reloaded, c.width > 0);
    if (c.width > 0) { EXPECT_EQ(image->GetBits()->GetWidth(), c.width); }
    EXPECT_EQ(image->GetBits()->GetBits()->GetSourceId(), c.source) << "the source word stays";
  }

  // A two-frame GIF: red, then blue.
  std::vector<uint32_t> red(16, 0xFFFF0000u), blue(16, 0xFF0000FFu);
  CGifAnimationEncoder encoder(4, 4, 4, 0, false);
  std::string why;
  ASSERT_TRUE(encoder.AddFrame(red.data(), 4, 10, why)) << why;
  ASSERT_TRUE(encoder.AddFrame(blue.data(), 4, 10, why)) << why;
  const std::vector<uint8_t> gif = encoder.Finish(why);
  ASSERT_FALSE(gif.empty()) << why;
  const std::string gifPath = dir.File("frames.gif");
  kovrin::test::WriteFileText(gifPath, std::string_view(reinterpret_cast<const char*>(gif.data()), gif.size()));
  auto firstPixelFrom = [&](DWORD source) {
    CBitsObj* pixels = image->GetBits()->GetBitsForWrite();
    pixels->SetFileName(CString::FromUtf8(gifPath));
    pixels->SetSourceId(source);
    EXPECT_TRUE(content_edit::ReloadContent(&movie.doc, {image}));
    for (POSITION pos = movie.doc.GetDocObj()->GetLibrary()->GetChildren().GetHeadPosition(); pos;)
      if (auto* i = DYNAMIC_DOWNCAST(CImageObj, movie.doc.GetDocObj()->GetLibrary()->GetChildren().GetNext(pos)))
        image = i;
    EXPECT_EQ(image->GetBits()->GetWidth(), 4);
    const std::vector<DWORD>& words = image->GetBits()->GetBits()->GetPixelWords();
    return words.empty() ? DWORD(0) : words.front();
  };
  const DWORD whole = firstPixelFrom(0);
  const DWORD second = firstPixelFrom(0x80000001u);
  EXPECT_NE(whole, second) << "frame 1 is not the first frame";
  EXPECT_EQ(firstPixelFrom(0), whole);
}

namespace {

// A library image placed into a clip open in place takes over the clip's
// reference point, its transformation point kind and offset, and its stored
// reference offset; placed straight in a scene it keeps its own.
TEST(PlaceImage, AnImagePlacedInAClipTakesOverTheClipsReferencePoints) {
  LibraryMovie movie;
  kovrin::test::TempDir dir;
  const std::string path = dir.File("photo.png");
  const kovrin::test::ImageBytes png =
      MakePng(kovrin::test::RampImage(30, 20, false), kovrin::test::EPngKind::kRgb, false);
  kovrin::test::WriteFileText(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  UINT message = 0;
  ASSERT_NE(movie.root->ImportFile(2, CString::FromUtf8(path), false, message), nullptr);
  CImageObj* image = nullptr;
  for (POSITION pos = movie.root->GetLibrary()->GetChildren().GetHeadPosition(); pos;)
    if (auto* i = DYNAMIC_DOWNCAST(CImageObj, movie.root->GetLibrary()->GetChildren().GetNext(pos))) image = i;
  ASSERT_NE(image, nullptr);

  auto* clip = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  AddShape(*clip, CColor(1, 2, 3), 0, u"inside");
  // An unlinked clip keeps custom points only (kind 0).
  clip->SetStoredReferencePointKind(0);
  clip->SetTransformationPointKind(0);
  clip->StoreTransformationPointOffset(CDoublePoint(40, -60));
  clip->SetReferencePointOffset(CDoublePoint(100, 20));

  auto* inClip = dynamic_cast<CSymbolObj*>(tree_edit::PlaceLibraryItem(&movie.doc, *clip, *image, CDoublePoint(400, 200)));
  ASSERT_NE(inClip, nullptr);
  EXPECT_EQ(inClip->GetParent(), clip);
  EXPECT_EQ(inClip->GetStoredReferencePointKind(), 0);
  EXPECT_EQ(inClip->GetStoredTransformationPointKind(), 0);
  EXPECT_EQ(inClip->GetTransformationPointOffset(), CDoublePoint(40, -60));
  EXPECT_EQ(inClip->GetReferencePointOffset(), CDoublePoint(100, 20));

  auto* inScene = dynamic_cast<CSymbolObj*>(tree_edit::PlaceLibraryItem(&movie.doc, *movie.scene, *image, CDoublePoint(400, 200)));
  ASSERT_NE(inScene, nullptr);
  // The centre, as every new graphic has.
  EXPECT_EQ(inScene->GetStoredReferencePointKind(), 10);
  EXPECT_EQ(inScene->GetStoredTransformationPointKind(), 10);
  EXPECT_EQ(inScene->GetTransformationPointOffset(), CDoublePoint());
  EXPECT_EQ(inScene->GetPlacementMatrix().GetTranslation(), CDoublePoint(400, 200));

  // Each placed image has a bitmap of its own, linked to the item by its
  // fill's name: giving it other pixels leaves the library's as they were.
  auto* graphic = dynamic_cast<CGraphicObj*>(inScene);
  ASSERT_NE(graphic, nullptr);
  CShapeWithStyle* part = graphic->GetOwnCore()->GetParts().GetHead();
  ASSERT_NE(part, nullptr);
  auto* fill = dynamic_cast<CFillBitmap*>(part->GetFillStyle(1));
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->GetName(), image->GetName());
  CBitsJPEG* placedBits = fill->GetOwnBits().GetPointer();
  CBitsJPEG* itemBits = image->GetBits().GetPointer();
  ASSERT_NE(placedBits, nullptr);
  ASSERT_NE(placedBits, itemBits);
  ASSERT_NE(placedBits->GetBits().GetPointer(), nullptr);
  EXPECT_EQ(placedBits->GetBits()->GetPixelWords(), itemBits->GetBits()->GetPixelWords());
  const std::vector<DWORD> before = itemBits->GetBits()->GetPixelWords();
  CSmartHandle<CBitsObj> white;
  white.SetPointer(new CBitsObj());
  const std::vector<DWORD> words(before.size(), 0xFFFFFFFFu);
  white->SetPixelData(words.data(), itemBits->GetWidth(), itemBits->GetHeight());
  placedBits->SetBits(white);
  EXPECT_EQ(itemBits->GetBits()->GetPixelWords(), before);
  EXPECT_EQ(placedBits->GetBits()->GetPixelWords(), words);
}

}  // namespace
