// The button and group pages on movies built by code: what they read of
// mixed selections, which options their apply steps write (only the changed
// ones, one undo entry, locked and linked objects skipped) and when "Track
// as menu" of a group can be edited.
#include <gtest/gtest.h>

#include "model/button_obj.h"
#include "panel_fixtures.h"
#include "properties/pages/symbol_pages.h"

namespace {

using panels_test::Movie;

CButtonObj* AddButton(CSymbolObj& parent, const char16_t* name) {
  auto* b = new CButtonObj(&parent);
  parent.AddChildTail(b);
  b->SetName(CString(name));
  b->CreateDefaultStates();
  return b;
}

CSymbolObj* AddGroup(CSymbolObj& parent, const char16_t* name) {
  auto* g = new CSymbolObj(&parent);
  parent.AddChildTail(g);
  g->SetName(CString(name));
  return g;
}

TEST(ButtonPage, ReadsSharedOptionsAndShowsMixedOnesAsUndetermined) {
  Movie movie;
  CButtonObj* a = AddButton(*movie.scene, u"a");
  CButtonObj* b = AddButton(*movie.scene, u"b");
  ASSERT_TRUE(a->IsAutoOverState());
  b->SetAutoOverState(false);
  b->SetTrackAsMenu(true);
  const std::vector<CButtonObj*> both = button_page::Buttons({a, movie.scene, b});
  ASSERT_EQ(both.size(), 2u);
  ButtonPageValues v = button_page::Read(both);
  EXPECT_EQ(v.buttonCount, 2);
  EXPECT_FALSE(v.hasOver.determined);
  EXPECT_FALSE(v.trackAsMenu.determined);
  EXPECT_TRUE(v.hasDown.Is(false));
  EXPECT_TRUE(v.hasHit.Is(false));
  EXPECT_TRUE(v.editable);
  // No button has a hit state of its own: the bounding-box option shows.
  EXPECT_TRUE(v.showBoundingBox);
  a->SetAutoHitState(false);
  EXPECT_FALSE(button_page::Read({a}).showBoundingBox);
  EXPECT_TRUE(button_page::Read({b}).showBoundingBox);
}

TEST(ButtonPage, ApplyWritesOnlyTheChangedOptionsToEveryButtonAsOneUndoEntry) {
  struct Case {
    const char* what;
    void (*edit)(ButtonPageEdits&);
    bool (*check)(const CButtonObj&);
  };
  const Case cases[] = {
      {"over state", [](ButtonPageEdits& e) { e.hasOver = true; },
       [](const CButtonObj& b) { return !b.IsAutoOverState(); }},
      {"down state", [](ButtonPageEdits& e) { e.hasDown = true; },
       [](const CButtonObj& b) { return !b.IsAutoDownState(); }},
      {"hit state", [](ButtonPageEdits& e) { e.hasHit = true; },
       [](const CButtonObj& b) { return !b.IsAutoHitState(); }},
      {"bounding box", [](ButtonPageEdits& e) { e.boundingBox = true; },
       [](const CButtonObj& b) { return b.IsUseBoundingBox(); }},
      {"show all", [](ButtonPageEdits& e) { e.showAll = true; },
       [](const CButtonObj& b) { return b.IsShowAllStates(); }},
      {"track as menu", [](ButtonPageEdits& e) { e.trackAsMenu = true; },
       [](const CButtonObj& b) { return b.IsTrackAsMenu(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Movie movie;
    CButtonObj* a = AddButton(*movie.scene, u"a");
    CButtonObj* b = AddButton(*movie.scene, u"b");
    // A mixed option the edit does not touch stays as it was on each.
    a->SetShowAllStates(c.edit == cases[4].edit ? false : true);
    const bool aShowAll = a->IsShowAllStates();
    const int before = movie.UndoCount();
    ButtonPageEdits e;
    c.edit(e);
    ASSERT_TRUE(button_page::Apply(&movie.doc, {a, b}, e));
    EXPECT_EQ(movie.UndoCount(), before + 1);
    EXPECT_TRUE(c.check(*a));
    EXPECT_TRUE(c.check(*b));
    if (c.edit != cases[4].edit) {
      EXPECT_EQ(a->IsShowAllStates(), aShowAll);
      EXPECT_FALSE(b->IsShowAllStates());
    }
  }
}

TEST(ButtonPage, SeparateStatesGetTheirOwnChildAndLockedButtonsAreSkipped) {
  Movie movie;
  CButtonObj* a = AddButton(*movie.scene, u"a");
  CButtonObj* locked = AddButton(*movie.scene, u"locked");
  locked->SetReadonlyProperties(true);
  EXPECT_EQ(a->GetOverState(), nullptr);
  ButtonPageEdits e;
  e.hasOver = true;
  ASSERT_TRUE(button_page::Apply(&movie.doc, {a, locked}, e));
  EXPECT_NE(a->GetOverState(), nullptr);
  EXPECT_TRUE(locked->IsAutoOverState());
  // Only locked buttons: nothing to write, no undo entry, and the page
  // shows its options disabled.
  const int before = movie.UndoCount();
  EXPECT_FALSE(button_page::Apply(&movie.doc, {locked}, e));
  EXPECT_EQ(movie.UndoCount(), before);
  EXPECT_FALSE(button_page::Read({locked}).editable);
  // Nothing set: nothing written.
  EXPECT_FALSE(button_page::Apply(&movie.doc, {a}, ButtonPageEdits()));
  EXPECT_EQ(movie.UndoCount(), before);
}

TEST(GroupPage, TrackAsMenuIsEditableOnlyForAGroupActingAsAButton) {
  Movie movie;
  CSymbolObj* plain = AddGroup(*movie.scene, u"plain");
  CSymbolObj* clicked = AddGroup(*movie.scene, u"clicked");
  clicked->SetScriptText(CString(u"on (press) {\n}\n"), false);
  CSymbolObj* locked = AddGroup(*movie.scene, u"locked");
  locked->SetScriptText(CString(u"on (press) {\n}\n"), false);
  locked->SetReadonlyProperties(true);
  // A movie clip is no group.
  auto* clip = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(clip);
  EXPECT_EQ(group_page::Groups({plain, clip, clicked}).size(), 2u);

  EXPECT_FALSE(group_page::CanTrack(*plain));
  EXPECT_TRUE(group_page::CanTrack(*clicked));
  EXPECT_FALSE(group_page::CanTrack(*locked));
  EXPECT_FALSE(group_page::Read({plain}).trackEnabled);
  EXPECT_TRUE(group_page::Read({plain, clicked}).trackEnabled);

  const int before = movie.UndoCount();
  ASSERT_TRUE(group_page::Apply(&movie.doc, {clicked, locked}, true));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_TRUE(clicked->IsTrackAsMenu());
  EXPECT_FALSE(locked->IsTrackAsMenu());
  EXPECT_FALSE(group_page::Read({clicked, plain}).trackAsMenu.determined);
  // The same value again writes nothing.
  EXPECT_FALSE(group_page::Apply(&movie.doc, {clicked}, true));
  EXPECT_EQ(movie.UndoCount(), before + 1);
}

}  // namespace
