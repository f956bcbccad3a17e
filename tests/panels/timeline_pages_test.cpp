// The scene and movie-clip pages on movies built by code: what they read,
// the fields that differ across clips, and their apply steps (one undo
// entry each; refused names change nothing).
#include <gtest/gtest.h>

#include <wx/menu.h>

#include <memory>
#include <string>

#include "panel_fixtures.h"
#include "panels/timeline/timeline_menus.h"
#include "properties/pages/timeline_pages.h"
#include "script/frontend/script_edit_settings.h"

namespace {

using panels_test::AddShape;
using panels_test::Movie;

TEST(ScenePage, ShowsTheCurrentSceneAndWritesItsSettings) {
  Movie movie;
  ASSERT_EQ(scene_page::SceneOf(&movie.doc), movie.scene);
  ScenePageValues v = scene_page::Read(movie.scene);
  ASSERT_TRUE(v.valid);
  EXPECT_EQ(v.name, CString(u"Scene 1"));
  const int before = movie.UndoCount();
  ScenePageEdits e;
  e.name = CString(u" Intro ");
  e.stopAtEnd = true;
  e.background = CColor(10, 20, 30);
  ASSERT_TRUE(scene_page::Apply(&movie.doc, *movie.scene, e));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  v = scene_page::Read(movie.scene);
  EXPECT_EQ(v.name, CString(u"Intro"));
  EXPECT_TRUE(v.stopAtEnd);
  EXPECT_FALSE(v.clickAdvance);
  EXPECT_EQ(v.background.GetRed(), 10);
  ScenePageEdits empty;
  empty.name = CString(u"  ");
  EXPECT_FALSE(scene_page::Apply(&movie.doc, *movie.scene, empty));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  // With an object selected the panel shows the object's page instead.
  movie.SelectAll({AddShape(*movie.scene, CColor(1, 2, 3), 0, u"s")});
  EXPECT_EQ(scene_page::SceneOf(&movie.doc), nullptr);
}

// A click on the scene goes to the next scene or opens a link, never both;
// a locked scene shows its settings and takes none.
TEST(ScenePage, OneClickActionAndALockedSceneKeepsItsSettings) {
  Movie movie;
  CSceneObj& scene = *movie.scene;
  ScenePageEdits link;
  link.clickAction = 2;
  link.url = CString(u"https://example.org/");
  ASSERT_TRUE(scene_page::Apply(&movie.doc, scene, link));
  ScenePageEdits next;
  next.clickAction = 1;
  ASSERT_TRUE(scene_page::Apply(&movie.doc, scene, next));
  EXPECT_TRUE(scene.IsClickAdvance());
  EXPECT_FALSE(scene.HasClickLinkUrl()) << "the link gives way to the next scene";
  EXPECT_EQ(scene_page::Read(&scene).clickAction, 1);

  EXPECT_FALSE(scene_page::Read(&scene).readOnly);
  scene.SetReadonlyProperties(true);
  EXPECT_TRUE(scene_page::Read(&scene).readOnly);
  const int before = movie.UndoCount();
  ScenePageEdits stop;
  stop.stopAtEnd = true;
  EXPECT_FALSE(scene_page::Apply(&movie.doc, scene, stop));
  EXPECT_FALSE(scene_page::Apply(&movie.doc, scene, link));
  EXPECT_FALSE(scene.IsStopAtEnd());
  EXPECT_TRUE(scene.IsClickAdvance());
  EXPECT_EQ(movie.UndoCount(), before);
}

// Several scenes selected: the page shows the one it edits and its edits
// go to every selected scene, one undo entry, only the fields edited (the
// others keep theirs); a read-only scene among them keeps its settings, a
// read-only edited scene takes nothing, and the name is the edited scene's.
TEST(ScenePage, TheSelectedScenesTakeTheEditedFieldsAsOneEntry) {
  Movie movie;
  CDocObj* root = movie.root;
  CSceneObj* scenes[4] = {movie.scene};
  for (int i = 1; i < 4; ++i) {
    scenes[i] = new CSceneObj(root);
    root->AddChildTail(scenes[i]);
    scenes[i]->SetName(CString::FromUtf8("Scene " + std::to_string(i + 1)));
  }
  // Differing settings that an edit of the tint leaves alone.
  scenes[1]->SetStopAtEnd(true);
  scenes[2]->SetLabelScene(false);
  scenes[2]->SetOverlap(4);
  // The second and the third selected, then the first (the scene added
  // last is the current one); the fourth not.
  root->ClearSelection();
  for (int i : {2, 1, 0}) root->AddChildToSelection(scenes[i], false);
  ASSERT_EQ(scene_page::SceneOf(&movie.doc), scenes[0]);
  const std::vector<CSceneObj*> selected = scene_page::Scenes(&movie.doc);
  ASSERT_EQ(selected, (std::vector<CSceneObj*>{scenes[0], scenes[1], scenes[2]})) << "the edited one first";

  const CColor tint(10, 20, 30, 128);
  ScenePageEdits edits;
  edits.background = tint;
  int before = movie.UndoCount();
  ASSERT_TRUE(scene_page::Apply(&movie.doc, selected, edits));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    CColor c;
    scenes[i]->GetBackgroundColor(c, false);
    EXPECT_EQ(i < 3, c == tint);
  }
  EXPECT_TRUE(scenes[1]->IsStopAtEnd());
  EXPECT_FALSE(scenes[0]->IsStopAtEnd());
  EXPECT_FALSE(scenes[2]->IsLabelScene());
  EXPECT_EQ(scenes[2]->GetOverlap(), 4);
  EXPECT_EQ(scenes[1]->GetName(), CString(u"Scene 2"));

  // A name goes to the edited scene only; a read-only scene keeps its
  // settings while the others take the link.
  scenes[1]->SetReadonlyProperties(true);
  ScenePageEdits link;
  link.name = CString(u"Intro");
  link.clickAction = 2;
  link.url = CString(u"https://example.org/");
  link.target = CString(u"_blank");
  before = movie.UndoCount();
  ASSERT_TRUE(scene_page::Apply(&movie.doc, selected, link));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_EQ(scenes[0]->GetName(), CString(u"Intro"));
  EXPECT_EQ(scenes[2]->GetName(), CString(u"Scene 3"));
  for (CSceneObj* s : {scenes[0], scenes[2]}) {
    EXPECT_EQ(s->GetClickLinkUrl(), CString(u"https://example.org/"));
    EXPECT_EQ(s->GetClickLinkFrame(), CString(u"_blank"));
  }
  EXPECT_FALSE(scenes[1]->HasClickLinkUrl());
  EXPECT_FALSE(scenes[3]->HasClickLinkUrl());

  // The edited scene read-only: nothing is written to any.
  scenes[0]->SetReadonlyProperties(true);
  ScenePageEdits stop;
  stop.stopAtEnd = true;
  before = movie.UndoCount();
  EXPECT_FALSE(scene_page::Apply(&movie.doc, selected, stop));
  EXPECT_FALSE(scenes[2]->IsStopAtEnd());
  EXPECT_EQ(movie.UndoCount(), before);

  // Undo takes back the last entry on every scene at once.
  scenes[0]->SetReadonlyProperties(false);
  movie.doc.Undo();
  const CDorvoObjList& restored = movie.doc.GetDocObj()->GetChildren();
  ASSERT_EQ(restored.GetCount(), 4);
  int linked = 0;
  for (POSITION p = restored.GetHeadPosition(); p;)
    if (auto* s = dynamic_cast<CSceneObj*>(restored.GetNext(p)); s && s->HasClickLinkUrl()) ++linked;
  EXPECT_EQ(linked, 0);
}

TEST(ClipPage, MixedFlagsAreLeftAloneAndNamesGoToOneClipOnly) {
  Movie movie;
  auto* a = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(a);
  a->SetName(CString(u"a"));
  auto* b = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(b);
  b->SetName(CString(u"b"));
  a->SetTargetable(true);
  b->SetTargetable(false);
  const std::vector<CSpriteObj*> both = clip_page::Clips({a, movie.scene, b});
  ASSERT_EQ(both.size(), 2u);
  ClipPageValues v = clip_page::Read(both);
  EXPECT_FALSE(v.name.determined);
  EXPECT_FALSE(v.targetable.determined);
  EXPECT_TRUE(v.stopAtEnd.determined);

  const int before = movie.UndoCount();
  ClipPageEdits stop;
  stop.stopAtEnd = true;
  ASSERT_TRUE(clip_page::Apply(&movie.doc, both, stop));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  v = clip_page::Read(both);
  EXPECT_TRUE(v.stopAtEnd.Is(true));
  EXPECT_TRUE(a->IsStopAtEnd() && b->IsStopAtEnd());
  // The targetable flags, which differed, stay.
  EXPECT_TRUE(a->IsTargetableFlag());
  EXPECT_FALSE(b->IsTargetableFlag());
  // A name for two clips names both in one step; an empty one is refused.
  ClipPageEdits name;
  name.name = CString(u"hero");
  ASSERT_TRUE(clip_page::Apply(&movie.doc, both, name));
  EXPECT_EQ(a->GetName(), CString(u"hero"));
  EXPECT_EQ(b->GetName(), CString(u"hero"));
  EXPECT_EQ(movie.UndoCount(), before + 2);
  name.name = CString(u"  ");
  EXPECT_FALSE(clip_page::Apply(&movie.doc, both, name));
  EXPECT_EQ(movie.UndoCount(), before + 2);
}

// The settings of a clip that is linked to a library symbol or has
// read-only properties are not written: the page's own clip refuses them
// all, another such clip of the selection keeps its own while the others
// take them.
TEST(ClipPage, ALinkedOrReadOnlyClipKeepsItsSettings) {
  Movie movie;
  const auto clip = [&](const char16_t* name) {
    auto* c = new CSpriteObj(movie.scene, false);
    movie.scene->AddChildTail(c);
    c->SetName(CString(name));
    return c;
  };
  auto* reel = new CSpriteObj(movie.root, false);
  reel->SetName(CString(u"Reel"));
  movie.root->AddSymbolToLibrary(reel, 0);
  CSpriteObj* plain = clip(u"plain");
  CSpriteObj* linked = clip(u"linked");
  linked->SetLibraryLink(CString(u"Reel"));
  CSpriteObj* readOnly = clip(u"readOnly");
  readOnly->SetReadonlyProperties(true);
  ASSERT_TRUE(linked->IsLibraryInstance());
  ClipPageEdits edits;
  edits.stopAtEnd = true;
  edits.masked = true;
  edits.closedDisplay = 2;
  const int before = movie.UndoCount();
  for (CSpriteObj* shown : {linked, readOnly}) {
    SCOPED_TRACE(shown->GetName().ToUtf8());
    EXPECT_FALSE(clip_page::Apply(&movie.doc, {shown, plain}, edits));
    EXPECT_FALSE(plain->IsStopAtEnd() || shown->IsStopAtEnd() || shown->IsMasked() || shown->IsShowFirstFrameWhenClosing());
    EXPECT_EQ(movie.UndoCount(), before);
    EXPECT_FALSE(clip_page::Enabling(*shown, false).editable);
  }
  EXPECT_TRUE(clip_page::Enabling(*plain, false).editable);
  ASSERT_TRUE(clip_page::Apply(&movie.doc, {plain, linked, readOnly}, edits));
  EXPECT_TRUE(plain->IsStopAtEnd() && plain->IsMasked() && plain->IsShowFirstFrameWhenClosing());
  for (CSpriteObj* kept : {linked, readOnly})
    EXPECT_FALSE(kept->IsStopAtEnd() || kept->IsMasked() || kept->IsShowFirstFrameWhenClosing()) << kept->GetName().ToUtf8();
}

// What the page lets a user open, close and set for a clip in each of its
// states: closed, open where it stands on the stage, open in place in the
// model, open on its own timeline, read-only.
TEST(ClipPage, TheOpeningButtonsAndTheBackgroundFollowTheClipsState) {
  struct Case {
    const char* state;
    bool openHere, expand, ownTimeline, readOnly;
    bool openInLayout, editInPlace, close, background;
    UINT closeCommand;
  };
  const Case cases[] = {
      {"closed", false, false, false, false, true, true, false, false, clip_page::kCollapseCommand},
      {"open on the stage", true, false, false, false, true, false, true, false, clip_page::kCollapseCommand},
      {"open in place", false, true, false, false, true, false, true, false, clip_page::kCollapseCommand},
      {"open on its own", false, true, true, false, false, false, true, true, clip_page::kCloseMovieClipCommand},
      {"read-only", false, false, false, true, false, false, false, false, clip_page::kCollapseCommand},
      {"read-only, open on its own", false, true, true, true, false, false, false, true,
       clip_page::kCloseMovieClipCommand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Movie movie;
    auto* clip = new CSpriteObj(movie.scene, false);
    movie.scene->AddChildTail(clip);
    AddShape(*clip, CColor(1, 2, 3), 0, u"face");
    if (c.readOnly) clip->SetReadonlyProperties(true);
    if (c.expand) clip->Expand(true, false);
    clip->SetEditedInOwnTimeline(c.ownTimeline);
    const clip_page::ClipPageEnabling e = clip_page::Enabling(*clip, c.openHere);
    EXPECT_EQ(e.openInLayout, c.openInLayout);
    EXPECT_EQ(e.editInPlace, c.editInPlace);
    EXPECT_EQ(e.close, c.close);
    EXPECT_EQ(e.background, c.background);
    EXPECT_EQ(clip_page::CloseCommand(*clip), c.closeCommand);
    // No mouse handlers: no menu tracking to choose.
    EXPECT_FALSE(e.trackAsMenu);
  }
  // The page of a document that may not be edited opens nothing.
  Movie movie;
  auto* clip = new CSpriteObj(movie.scene, false);
  movie.scene->AddChildTail(clip);
  AddShape(*clip, CColor(1, 2, 3), 0, u"face");
  const clip_page::ClipPageEnabling e = clip_page::Enabling(*clip, false, false);
  EXPECT_FALSE(e.openInLayout || e.editInPlace || e.close);
}

}  // namespace

namespace {

// The Add button is enabled, and shows its arrow, from a count of the items
// its menu would hold: the count must agree with the menu built when it opens.
TEST(TimelineAddMenus, TheItemCountAgreesWithTheBuiltMenus) {
  const bool simplified = GetScriptEditSettings().simplifiedScripting;
  for (bool s : {false, true}) {
    GetScriptEditSettings().simplifiedScripting = s;
    std::unique_ptr<wxMenu> menu(timeline_menus::BuildAddScriptMenu());
    EXPECT_EQ(timeline_menus::AddScriptMenuHasItems(), menu->GetMenuItemCount() > 0) << s;
  }
  GetScriptEditSettings().simplifiedScripting = simplified;
  Movie movie;
  CDorvoObj* shape = AddShape(*movie.scene, CColor(1, 2, 3), 0, u"s");
  for (const CDorvoObj* object : {static_cast<const CDorvoObj*>(nullptr), static_cast<const CDorvoObj*>(shape)}) {
    std::unique_ptr<wxMenu> menu(timeline_menus::BuildAddEffectMenu(object));
    EXPECT_EQ(timeline_menus::AddEffectMenuHasItems(object), menu->GetMenuItemCount() > 0);
  }
}

}  // namespace
