// What the movie lets the select tool and the shape pages change where the
// user works: the context tests over what is selected, the permissions by
// the select tool's mode (headless, and as a stage's select tool reports
// itself), and the mode kept in the options.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "document/doc_obj.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/state_list.h"
#include "geometry/graphic_obj.h"
#include "model/button_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/one_scene_movie.h"
#include "text/text_obj.h"

namespace edit_permissions_test {

namespace {

// The stage's side: a select tool whose state the test sets.
class TToolWindows : public IMovieDocumentWindows {
 public:
  bool GetSelectToolState(CDorvoDoc*, SSelectToolState& out) override {
    if (!shown) return false;
    out = state;
    return true;
  }
  bool shown = false;
  SSelectToolState state;
};

struct SMovie : test_support::SOneSceneMovie {
  SMovie() {
    scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 400, 200), CColor(255, 0, 0), CString(u"red")));
    auto* clip = new CSpriteObj(scene, false);
    scene->AddChildTail(clip);
    clip->SetName(CString(u"clip"));
    clip->AddChildTail(CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 300, 300), CColor(1, 2, 3), CString(u"face")));
    auto* button = new CButtonObj(scene);
    scene->AddChildTail(button);
    button->SetName(CString(u"button"));
    button->CreateDefaultStates();
    auto* still = new CTextObj(u"Still", scene);
    scene->AddChildTail(still);
    still->SetName(CString(u"still"));
    auto* field = new CTextObj(u"Field", scene);
    scene->AddChildTail(field);
    field->SetName(CString(u"field"));
    field->textType = CTextContent::kDynamic;
    // A library movie clip, placed once.
    auto* star = new CSpriteObj(root, false);
    star->SetName(CString(u"Star"));
    star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, 50, 50), CColor(7, 7, 7), CString(u"point")));
    root->AddSymbolToLibrary(star, 0);
    auto* instance = new CSpriteObj(scene, false);
    scene->AddChildTail(instance);
    instance->SetLibraryLink(CString(u"Star"))->SetName(CString(u"star1"));
    root->ClearSelectionQuiet();
    root->SelectChild(scene);
    scene->ClearSelection();
  }
};

class EditPermissionsTest : public ::testing::Test {
 protected:
  EditPermissionsTest() : m_tmpl(CDocTemplate::Factories{[] { return new CDorvoDoc; }, nullptr}) {
    m_tmpl.SetWindows(&m_windows);
    m_tmpl.AddDocument(&m.doc);
  }
  ~EditPermissionsTest() override { m_tmpl.RemoveDocument(&m.doc); }

  ScopedServices<> m_services;
  ScopedAppProfile m_profile;
  DorvoDocTemplate m_tmpl;
  TToolWindows m_windows;
  SMovie m;
};

// Which selections the shape tools may draw into and whether the timeline
// may be edited: shapes, dynamic texts; not clips, buttons, static texts
// or objects linked to the library. Nothing selected: a scene may be.
TEST_F(EditPermissionsTest, TheCurrentTimelineMayBeEditedWhereItsSelectionHasDrawableContent) {
  const struct {
    std::vector<const char16_t*> selection;
    bool canEdit;
  } kCases[] = {
      {{}, true},
      {{u"red"}, true},
      {{u"field"}, true},
      {{u"clip"}, false},
      {{u"button"}, false},
      {{u"still"}, false},
      {{u"star1"}, false},
      {{u"clip", u"red"}, true},
      {{u"star1", u"still"}, false},
  };
  for (const auto& c : kCases) {
    m.Select(c.selection);
    SCOPED_TRACE(c.selection.empty() ? "nothing" : CString(c.selection.front()).ToUtf8());
    EXPECT_EQ(m.root->GetCurrentTimeline(), m.scene);
    EXPECT_EQ(m.root->CanEditCurrentTimeline(), c.canEdit);
    EXPECT_EQ(m.root->SelectionHasDrawableContent(m.scene, true), c.canEdit && !c.selection.empty());
    // In a scene every context test holds.
    EXPECT_TRUE(m.root->IsPlainEditContext());
    EXPECT_TRUE(m.root->IsInExpandedContext());
    EXPECT_TRUE(m.root->IsNotInCollapsedSprite());
    EXPECT_TRUE(m.root->CanEditSelectionInContext());
  }
  // A scene whose children are read-only takes nothing.
  m.Select({u"red"});
  m.scene->SetReadonlyChildren(true);
  EXPECT_FALSE(m.root->CanEditCurrentTimeline());
  EXPECT_TRUE(m.root->SelectionHasDrawableContent(m.scene, false));
}

// The permissions by the select tool's mode, with a shape selected in a
// scene: headless (no stage shows the movie) and as the stage's select
// tool reports itself.
TEST_F(EditPermissionsTest, TheSelectToolsModeDecidesWhatTheSelectionAllows) {
  struct SCase {
    const char* name;
    int mode;
    bool shown, current, transform, perspective, reshape;
    bool editable, movable, constrained, handles;
  };
  const SCase kCases[] = {
      // name                        mode shown cur  tr     persp  reshape  edit   move   constr handles
      {"transform, headless", 0, false, false, false, false, false, true, false, false, true},
      {"plain, headless", 1, false, false, false, false, false, false, true, false, true},
      {"perspective, headless", 2, false, false, false, false, false, false, false, true, true},
      {"transform tool", 0, true, true, true, false, false, true, false, false, false},
      {"plain tool", 1, true, true, false, false, false, false, true, false, false},
      {"perspective tool", 2, true, true, false, true, false, false, false, true, false},
      {"reshape tool", 1, true, true, false, false, true, false, true, false, true},
      {"movie in perspective, tool plain", 2, true, true, false, false, false, false, false, false, false},
      {"another tool current", 2, true, false, false, true, false, false, false, false, false},
      {"movie in transform, tool held plain", 0, true, true, false, false, false, true, false, false, false},
  };
  m.Select({u"red"});
  for (const SCase& c : kCases) {
    SCOPED_TRACE(c.name);
    m.root->SetSelectToolMode(c.mode);
    m_windows.shown = c.shown;
    m_windows.state.current = c.current;
    m_windows.state.transform = c.transform;
    m_windows.state.perspective = c.perspective;
    m_windows.state.reshape = c.reshape;
    EXPECT_EQ(m.root->IsSelectionEditable(), c.editable);
    EXPECT_EQ(m.root->IsSelectionMovable(), c.movable);
    EXPECT_EQ(m.root->IsSelectionConstrained(), c.constrained);
    EXPECT_EQ(m.root->CanUseSelectToolHandles(), c.handles);
  }
  // A selection that may not be edited is not resized in any mode.
  m.Select({u"clip"});
  m_windows.shown = false;
  for (int mode : {0, 1, 2}) {
    m.root->SetSelectToolMode(mode);
    EXPECT_FALSE(m.root->IsSelectionMovable()) << mode;
  }
}

// Inside the symbol editor the object selected there decides: a movie clip
// shown collapsed may be neither edited nor given handles; opened, it may;
// it is never a plain context (a button or a plain symbol is).
TEST_F(EditPermissionsTest, InTheSymbolEditorACollapsedClipIsOutOfReach) {
  m.root->SetSelectToolMode(CDocObj::kSelectPerspective);
  auto* star = DYNAMIC_DOWNCAST(CSymbolObj, m.root->FindLibrarySymbol(CString(u"Star")));
  ASSERT_TRUE(star);
  ASSERT_TRUE(m.root->StartDirectEditing(star));
  // Editing a symbol on its own starts with the plain select tool.
  EXPECT_EQ(m.root->GetSelectToolMode(), CDocObj::kSelectPlain);
  EXPECT_EQ(GetProfileInt(CString(u"Movie"), CString(u"SelectToolMode"), -1), CDocObj::kSelectPlain);
  CSymbolObj* timeline = m.root->GetCurrentTimeline();
  ASSERT_TRUE(timeline);
  EXPECT_TRUE(timeline->IsSymbolEditor());
  CSymbolObj* copy = m.root->GetCurrentTimelineSelection();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsSpriteObj());
  copy->SetExpanded(true);
  EXPECT_TRUE(m.root->IsNotInCollapsedSprite());
  EXPECT_TRUE(m.root->IsInExpandedContext());
  EXPECT_FALSE(m.root->IsPlainEditContext());
  EXPECT_TRUE(m.root->CanUseSelectToolHandles());
  copy->SetExpanded(false);
  EXPECT_FALSE(m.root->IsNotInCollapsedSprite());
  EXPECT_FALSE(m.root->IsInExpandedContext());
  EXPECT_FALSE(m.root->IsPlainEditContext());
  EXPECT_FALSE(m.root->CanUseSelectToolHandles());
  EXPECT_FALSE(m.root->IsSelectionEditable());
  m.root->SetSelectToolMode(CDocObj::kSelectPerspective);
  EXPECT_FALSE(m.root->IsSelectionConstrained()) << "not outside an expanded context";
}

// The Using Reshape flips and turns: enabled where the timeline's content
// may be edited and an object is selected; the shapes turn their points
// (their placement stays), the other objects their placement; one undo
// entry brings everything back.
TEST_F(EditPermissionsTest, ReshapingTurnsThePointsOfShapesWhereTheyMayBeEdited) {
  const struct {
    std::vector<const char16_t*> selection;
    bool enabled;
  } kCases[] = {{{}, false}, {{u"red"}, true}, {{u"clip"}, false}, {{u"star1"}, false}, {{u"red", u"clip"}, true}};
  for (const auto& c : kCases) {
    m.Select(c.selection);
    EXPECT_EQ(m.root->CanReshapeTransform(), c.enabled) << (c.selection.empty() ? "nothing" : CString(c.selection.front()).ToUtf8());
    EXPECT_EQ(m.root->RotateSelection(90, true), c.enabled);
  }
  m.Select({u"red", u"clip"});
  CSymbolObj* red = m.Find(u"red");
  CSymbolObj* clip = m.Find(u"clip");
  CMatrix3 redBefore, clipBefore;
  red->GetMatrix(redBefore);
  clip->GetMatrix(clipBefore);
  CDoubleRect bounds;
  red->GetBoundsInParent(bounds, nullptr, true);
  const size_t entries = m.doc.GetStateList()->GetCount();
  ASSERT_TRUE(m.root->FlipSelection(true, true));
  EXPECT_EQ(m.doc.GetStateList()->GetCount(), entries + 1);
  CMatrix3 now;
  red->GetMatrix(now);
  EXPECT_TRUE(now == redBefore) << "a reshaped shape keeps its placement";
  CDoubleRect after;
  red->GetBoundsInParent(after, nullptr, true);
  EXPECT_NEAR(after.left, bounds.left, 1e-6);
  EXPECT_NEAR(after.right, bounds.right, 1e-6);
  clip->GetMatrix(now);
  EXPECT_LT(now[0] * now[4] - now[1] * now[3], 0) << "the clip flips through its placement";
  m.doc.OnEditUndo();
  red = m.Find(u"red");
  clip = m.Find(u"clip");
  clip->GetMatrix(now);
  EXPECT_TRUE(now == clipBefore);
}

// The mode is kept in the options as it changes; a new movie takes it, a
// value out of range is ignored.
TEST_F(EditPermissionsTest, TheSelectToolModeIsKeptInTheOptions) {
  EXPECT_EQ(m.root->GetSelectToolMode(), CDocObj::kSelectTransform);
  m.root->SetSelectToolMode(CDocObj::kSelectPerspective);
  EXPECT_EQ(GetProfileInt(CString(u"Movie"), CString(u"SelectToolMode"), -1), 2);
  m.root->SetSelectToolMode(7);
  EXPECT_EQ(m.root->GetSelectToolMode(), CDocObj::kSelectPerspective);
  {
    CDorvoDoc next;
    next.OnNewDocument();
    EXPECT_EQ(next.GetDocObj()->GetSelectToolMode(), CDocObj::kSelectPerspective);
  }
  WriteProfileInt(CString(u"Movie"), CString(u"SelectToolMode"), 9);
  CDorvoDoc odd;
  odd.OnNewDocument();
  EXPECT_EQ(odd.GetDocObj()->GetSelectToolMode(), CDocObj::kSelectTransform);
}

}  // namespace

}  // namespace edit_permissions_test
