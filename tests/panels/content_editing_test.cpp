// Deleting from the trees on movies built by code: nested entries go with
// their parent, scenes are confirmed once, the users of a library symbol
// are deleted or given their own copies as the user answers, Cancel stops,
// and one call is one undo entry named after its first deleted entry.
#include <gtest/gtest.h>

#include "document/content_list.h"
#include "panel_fixtures.h"
#include "panels/trees/object_tree_model.h"
#include "properties/library/content_editing.h"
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
}

}  // namespace
