// The object pages' header without a display: the name and Target box read
// over one object and a selection of several, several objects renamed as
// one undo entry on their parent, the Target flag only where it can be
// set.
#include <gtest/gtest.h>

#include "panel_fixtures.h"
#include "document/state_list.h"
#include "model/sprite_obj.h"
#include "properties/pages/object_header.h"

namespace object_header_test {

using panels_test::AddShape;
using panels_test::Movie;

CString LastUndoLabel(Movie& movie) {
  const CStateList* list = movie.doc.GetStateList();
  const auto* state = list->GetCount() ? list->GetState(list->GetCount() - 1) : nullptr;
  return state ? state->label : CString();
}

TEST(ObjectHeader, ReadsOneOrSeveralAndRenamesThemAsOneStep) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, CColor(200, 0, 0), 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, CColor(0, 0, 200), 20, u"b");
  HeaderValues one = object_header::Read({a});
  EXPECT_TRUE(one.name.Is(CString(u"a")));
  EXPECT_NE(one.iconId, 0);
  EXPECT_TRUE(one.nameEditable);
  EXPECT_TRUE(one.libraryLink.IsEmpty());
  const HeaderValues both = object_header::Read({a, b});
  EXPECT_FALSE(both.name.determined);

  const int before = movie.UndoCount();
  EXPECT_TRUE(object_header::ApplyName(&movie.doc, {a, b}, CString(u"box")));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_EQ(LastUndoLabel(movie), CString(u"Changes to Scene 1"));
  EXPECT_EQ(a->GetName(), CString(u"box"));
  EXPECT_EQ(b->GetName(), CString(u"box"));
  EXPECT_FALSE(object_header::ApplyName(&movie.doc, {a, b}, CString(u"box"))) << "no change, no entry";
  EXPECT_TRUE(object_header::ApplyName(&movie.doc, {a}, CString(u"left")));
  EXPECT_EQ(LastUndoLabel(movie), CString(u"Changes to box")) << "named by the object before the change";
  EXPECT_EQ(movie.UndoCount(), before + 2);
}

TEST(ObjectHeader, TheTargetFlagGoesWhereItCan) {
  Movie movie;
  auto* clip = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  auto* unnamed = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(unnamed);
  const HeaderValues v = object_header::Read({clip});
  EXPECT_TRUE(v.targetEditable);
  const int before = movie.UndoCount();
  const bool was = clip->IsTargetableFlag();
  EXPECT_TRUE(object_header::ApplyTargetable(&movie.doc, {clip}, !was));
  EXPECT_EQ(clip->IsTargetableFlag(), !was);
  EXPECT_EQ(movie.UndoCount(), before + 1);
  // A clip without a name cannot be addressed: its box is off, nothing set.
  EXPECT_FALSE(object_header::Read({unnamed}).targetEditable);
  EXPECT_FALSE(object_header::ApplyTargetable(&movie.doc, {unnamed}, true));
  EXPECT_EQ(movie.UndoCount(), before + 1);
}

}  // namespace object_header_test
