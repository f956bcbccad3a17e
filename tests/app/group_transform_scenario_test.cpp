// Several objects transformed as one in Kovrin's own main frame: with the
// option on, a band around two shapes gives one group object that stands
// for them (a rectangle around both, the group at its centre, its parent
// the scene), the model finds it through the frame, its frame's corner
// scales both, and the movie saved with that selection keeps the group and
// the option: opening it again brings the option back and leaves the group
// to be built again around the objects. The group keeps what its objects
// were as it was built, and a drag of its frame works from that; the user
// may put its reference point elsewhere, and the group built again after a
// drag keeps it there. Screenshots of the steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app_env.h"
#include "keyboard_input.h"
#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
#include "dialogs/reshape_panel.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/transform_as_group.h"
#include "geometry/graphic_obj.h"
#include "model/model_services.h"
#include "model/symbol_obj.h"
#include "platform/cstring.h"
#include "properties/shape/transform_page.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/command_table.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/flat_controls.h"
#include "shell/movie_documents.h"
#include "stage/stage_commands.h"
#include "stage/stage_group_transform.h"
#include "stage_scenario_fixture.h"
#include "support/artifacts.h"
#include "support/find_panel.h"
#include "support/rect_shape.h"
#include "support/wx_loop.h"

namespace app_test {
namespace {

using test_support::AddRectShape;

class GroupTransformScenario : public StageScenarioFixture {
 protected:
  GroupTransformScenario() : StageScenarioFixture("GroupTransformScenario") {}

  void SetUp() override {
    StageScenarioFixture::SetUp();
    m_optionWas = transform_as_group::IsEnabled();
    transform_as_group::SetEnabled(true);
    ASSERT_TRUE(OpenNewMovie());
    ASSERT_TRUE(PumpUntil([&] { return Stage().GetDocument() == ActiveMovie(); }, 5));
    Key('v');
  }
  void TearDown() override {
    transform_as_group::SetEnabled(m_optionWas);
    if (ActiveMovie()) ActiveMovie()->SetModifiedFlag(FALSE);
  }
  // The union of two objects' bounds in their timeline (twips).
  static CDoubleRect Union(CSymbolObj* a, CSymbolObj* b) {
    CDoubleRect all = Bounds(a);
    all.UnionWith(Bounds(b));
    return all;
  }
  // The group's rectangle in its parent (twips).
  static CDoubleRect GroupRect(CSymbolObj* group) {
    CDoubleRect b;
    group->GetBoundsInParent(b, nullptr, true);
    return b;
  }
  static void ExpectSameRect(const CDoubleRect& a, const CDoubleRect& b, double slack) {
    EXPECT_NEAR(a.left, b.left, slack);
    EXPECT_NEAR(a.top, b.top, slack);
    EXPECT_NEAR(a.right, b.right, slack);
    EXPECT_NEAR(a.bottom, b.bottom, slack);
  }

  // Two shapes, "Red" and "Blue", in the scene, selected with a band.
  void SelectRedAndBlue() {
    CSymbolObj* scene = Timeline();
    ASSERT_NE(scene, nullptr);
    AddRectShape(*scene, CColor(200, 0, 0), 2000, 2000, 4000, 3000, false, u"Red");
    AddRectShape(*scene, CColor(0, 0, 200), 5000, 3600, 6001, 5001, false, u"Blue");
    Pump(0.2);
    Drag(P(60, 60), P(360, 300));
    ASSERT_EQ(Stage().GetSelectedObjects().size(), 2u);
  }
  // The child named `name` of the timeline.
  CSymbolObj* Named(const char16_t* name) {
    for (POSITION p = Timeline()->GetChildren().GetHeadPosition(); p;) {
      auto* o = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetNext(p));
      if (o && o->GetName() == CString(name)) return o;
    }
    return nullptr;
  }
  static CMatrix3 MatrixOf(CSymbolObj* o) {
    CMatrix3 m;
    o->GetMatrix(m);
    return m;
  }
  // Where an object's bounds have their centre, window pixels.
  CDoublePoint CentreOf(CSymbolObj* o) { return Stage().DocToWindow(Bounds(o).CenterPoint()); }
  static void ExpectSameMatrix(const CMatrix3& a, const CMatrix3& b, double slack, const char* what) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], b[i], slack) << what << " element " << i;
  }

  // The docked panel brought to the front of its group, as its View
  // command shows it.
  void ShowPanel(XDockingDialogBar* bar) {
    if (!m_frame->GetDockManager()->GetLayout().IsShown(bar->GetPanelKey())) m_frame->ShowPanelBar(bar);
    m_frame->GetDockManager()->Edit([&](DockLayout& l) { l.Activate(bar->GetPanelKey()); });
    m_frame->GetDockManager()->Realize();
    Pump(0.3);
    ASSERT_TRUE(PumpUntil([&] { return bar->IsShownOnScreen(); }, 5));
    test_support::PumpUntilSteady(bar);
  }
  // A click in the middle of a window.
  void ClickOn(wxWindow* w) { test_support::ClickMiddleOf(m_sim, w); }

  // The movie written to `path` (and to the artifacts), then opened again
  // as the stage's movie.
  static void SaveMovie(const CString& path) {
    ASSERT_TRUE(ActiveMovie()->OnSaveDocument(path, nullptr));
    kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(path.ToUtf8()));
  }
  void ReopenMovie(const CString& path) {
    CloseEveryMovieUnasked();
    ASSERT_NE(App()->GetMovieDocuments()->OpenDocumentFile(path), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Stage().GetDocument() == ActiveMovie() && ActiveMovie(); }, 5));
  }
  bool m_optionWas = true;
};

TEST_F(GroupTransformScenario, ASelectionTransformedAsOneIsAGroupObjectTheMovieKeeps) {
  CSymbolObj* scene = Timeline();
  ASSERT_NE(scene, nullptr);
  CGraphicObj* red = AddRectShape(*scene, CColor(200, 0, 0), 2000, 2000, 4000, 3000, false, u"Red");
  CGraphicObj* blue = AddRectShape(*scene, CColor(0, 0, 200), 5000, 3600, 6001, 5001, false, u"Blue");
  Pump(0.2);
  // One shape selected is no group.
  Click(P(150, 125));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
  EXPECT_EQ(ModelServices().GetGroupTransformObject(), nullptr);

  // A band around both.
  Drag(P(60, 60), P(360, 300));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 2u);
  Shot("01-selected");
  auto* group = dynamic_cast<CSymbolObj*>(ModelServices().GetGroupTransformObject());
  ASSERT_NE(group, nullptr) << "the model finds no group standing for the selection";
  EXPECT_EQ(group->GetParentObj(), scene);
  EXPECT_FALSE(scene->FindChild(group)) << "the group is no child of the scene";
  EXPECT_EQ(group->GetChildren().GetCount(), 1);
  const CDoubleRect all = Union(red, blue);
  ExpectSameRect(GroupRect(group), all, 1);
  CMatrix3 placement;
  group->GetMatrix(placement);
  EXPECT_EQ(placement.GetTranslation().x, std::floor(all.CenterPoint().x + 0.5));
  EXPECT_EQ(placement.GetTranslation().y, std::floor(all.CenterPoint().y + 0.5));
  // The stage's frame is the group's.
  CDoublePoint frame[8], handles[8];
  ASSERT_TRUE(CGroupTransform::GetFrame(Stage(), frame));
  ASSERT_TRUE(Stage().GetObjectHandles(group, handles));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(frame[i], handles[i]) << "handle " << i;

  // The frame's bottom-right corner doubles both; the group is built again
  // around them where they are now.
  const CDoubleRect redBefore = Bounds(red);
  Drag(frame[2], frame[2] + (frame[2] - frame[0]), WXK_SHIFT);
  Shot("02-scaled");
  EXPECT_NEAR(Bounds(red).Width() / redBefore.Width(), 2, 0.1);
  group = dynamic_cast<CSymbolObj*>(ModelServices().GetGroupTransformObject());
  ASSERT_NE(group, nullptr);
  ExpectSameRect(GroupRect(group), Union(red, blue), 1);

  // Saved with the group, then the option turned off: the movie that opens
  // again brings the option back and holds no group until the stage builds
  // one again around its selection.
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.File("grouped.qmv"));
  ASSERT_NO_FATAL_FAILURE(SaveMovie(path));
  ASSERT_TRUE(Frame()->ExecuteCommand(stage_cmd::kTransformAsGroup));
  EXPECT_FALSE(transform_as_group::IsEnabled());
  // Let go at once, not when something next looks for it.
  EXPECT_EQ(CGroupTransform::GetBuiltGroupObject(), nullptr) << "turning the option off kept the group";
  EXPECT_EQ(group->GetParentObj(), nullptr);
  EXPECT_EQ(ModelServices().GetGroupTransformObject(), nullptr) << "with the option off there is no group";
  ASSERT_NO_FATAL_FAILURE(ReopenMovie(path));
  EXPECT_TRUE(transform_as_group::IsEnabled()) << "the stored group's option is not read back";
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 2u);
  Shot("03-reopened");
  group = dynamic_cast<CSymbolObj*>(ModelServices().GetGroupTransformObject());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetParentObj(), Timeline());
  EXPECT_EQ(group->GetChildren().GetCount(), 1) << "the loaded group's rectangle stayed beside the new one";
  std::vector<CSymbolObj*> selected = Stage().GetSelectedObjects();
  ExpectSameRect(GroupRect(group), Union(selected[0], selected[1]), 1);

  // A movie saved with one object selected stores no group: the option
  // stays as the user has it.
  Click(P(20, 20));
  Click(P(150, 125));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
  ASSERT_TRUE(ActiveMovie()->OnSaveDocument(path, nullptr));
  ASSERT_TRUE(Frame()->ExecuteCommand(stage_cmd::kTransformAsGroup));
  ASSERT_NO_FATAL_FAILURE(ReopenMovie(path));
  EXPECT_FALSE(transform_as_group::IsEnabled());
}

// The option the user has is theirs: a state of the movie taken while a
// group stood for the selection carries the group and the option it had,
// and undoing or redoing into that state keeps the option as it is now.
// Only opening a movie brings a stored one back.
TEST_F(GroupTransformScenario, UndoAndRedoLeaveTheOptionAsTheUserHasIt) {
  ASSERT_NO_FATAL_FAILURE(SelectRedAndBlue());
  ASSERT_NE(ModelServices().GetGroupTransformObject(), nullptr);
  // A step with the group there, then the option turned off.
  CDorvoDoc* movie = ActiveMovie();
  Key(WXK_RIGHT);
  Pump(0.2);
  ASSERT_TRUE(movie->CanUndo());
  Shot("undo-01-moved");
  ASSERT_TRUE(Frame()->ExecuteCommand(stage_cmd::kTransformAsGroup));
  ASSERT_FALSE(transform_as_group::IsEnabled());
  Key('Z', wxMOD_CONTROL);
  Pump(0.3);
  Shot("undo-02-undone");
  EXPECT_TRUE(movie->CanRedo()) << "the step was not undone";
  EXPECT_FALSE(transform_as_group::IsEnabled()) << "undo turned the option back on";
  movie->OnEditRedo();
  Pump(0.3);
  EXPECT_FALSE(transform_as_group::IsEnabled()) << "redo turned the option back on";
}

// The group keeps its own placement and each object's matrix and size as
// it is built. While its corner is dragged its frame follows the pointer,
// and each step starts from what the drag began with: a drag that wanders
// ends where a straight drag to the same point does, and the saved movie
// has the objects where the drag left them.
TEST_F(GroupTransformScenario, ADragOfTheGroupWorksFromWhatTheGroupKept) {
  ASSERT_NO_FATAL_FAILURE(SelectRedAndBlue());
  const std::vector<CSymbolObj*> selected = Stage().GetSelectedObjects();
  auto* group = dynamic_cast<CSymbolObj*>(ModelServices().GetGroupTransformObject());
  ASSERT_NE(group, nullptr);
  // What it kept: its placement, then the objects in selection order; a
  // shape's size is the scale of its points.
  const std::vector<CMatrix3> kept = CGroupTransform::GetSavedMatrices();
  ASSERT_EQ(kept.size(), 3u);
  ExpectSameMatrix(kept[0], MatrixOf(group), 0, "the group's placement");
  ExpectSameMatrix(kept[1], MatrixOf(selected[0]), 0, "the first object");
  ExpectSameMatrix(kept[2], MatrixOf(selected[1]), 0, "the second object");
  ASSERT_EQ(CGroupTransform::GetSavedSizes().size(), 2u);
  EXPECT_EQ(CGroupTransform::GetSavedSizes()[0], CDoublePoint(1, 1));

  // The bottom-right corner pulled out: the frame follows the pointer
  // while the button is down, the objects are not changed yet.
  CDoublePoint frame[8];
  ASSERT_TRUE(CGroupTransform::GetFrame(Stage(), frame));
  const CDoublePoint corner = frame[2];
  const CDoublePoint out = corner + CDoublePoint(90, 50);
  PressAndMove(corner, out);
  Shot("drag-01-pulled-out");
  CDoublePoint during[8];
  ASSERT_TRUE(Stage().GetObjectHandles(CGroupTransform::GetBuiltGroupObject(), during));
  EXPECT_NEAR(during[2].x, out.x, 2) << "the group's frame stayed where the drag began";
  EXPECT_NEAR(during[2].y, out.y, 2);
  EXPECT_NEAR(during[0].x, frame[0].x, 1) << "the opposite corner moved";
  EXPECT_NEAR(during[0].y, frame[0].y, 1);
  ExpectSameMatrix(MatrixOf(selected[0]), kept[1], 0, "the first object during the drag");
  // Back near the corner by way of somewhere else, and let go there.
  const CDoublePoint end = corner + CDoublePoint(12, 8);
  MoveTo(corner + CDoublePoint(-40, 70));
  MoveTo(corner + CDoublePoint(60, -30));
  MoveTo(end);
  Pump(0.1);
  Release();
  Shot("drag-02-back");
  const CDoubleRect redWandered = Bounds(Named(u"Red")), blueWandered = Bounds(Named(u"Blue"));
  EXPECT_GT(redWandered.Width(), 2000 * 1.01) << "the drag scaled nothing";
  // The same drag straight to where that one ended gives the same: each
  // step started from what the drag began with.
  Key('Z', wxMOD_CONTROL);
  Pump(0.3);
  ExpectSameRect(Bounds(Named(u"Red")), CDoubleRect(2000, 2000, 4000, 3000), 0.01);
  Drag(corner, end, 0, 1);
  ExpectSameRect(Bounds(Named(u"Red")), redWandered, 0.01);
  ExpectSameRect(Bounds(Named(u"Blue")), blueWandered, 0.01);

  // Pulled out to twice the size: both scale about the opposite corner,
  // and the movie on disk has them so.
  Key('Z', wxMOD_CONTROL);
  Pump(0.3);
  const CDoubleRect redBefore = Bounds(Named(u"Red")), blueBefore = Bounds(Named(u"Blue"));
  const CDoubleRect all = Union(Named(u"Red"), Named(u"Blue"));
  Drag(corner, corner + (corner - frame[0]), WXK_SHIFT);
  Shot("drag-03-doubled");
  const CDoubleRect red = Bounds(Named(u"Red")), blue = Bounds(Named(u"Blue"));
  EXPECT_NEAR(red.Width() / redBefore.Width(), 2, 0.02);
  EXPECT_NEAR(red.left, redBefore.left, 25);
  EXPECT_NEAR(blue.right - all.left, 2 * (blueBefore.right - all.left), 50);
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.File("dragged.qmv"));
  ASSERT_NO_FATAL_FAILURE(SaveMovie(path));
  ASSERT_NO_FATAL_FAILURE(ReopenMovie(path));
  ASSERT_NE(Named(u"Red"), nullptr);
  ExpectSameRect(Bounds(Named(u"Red")), red, 1);
  ExpectSameRect(Bounds(Named(u"Blue")), blue, 1);
}

// The group's reference point is the user's to move: the group turns about
// it, and the group built again after the turn keeps it at the same place.
TEST_F(GroupTransformScenario, TheGroupTurnsAboutTheReferencePointTheUserPuts) {
  ASSERT_NO_FATAL_FAILURE(SelectRedAndBlue());
  // First a scale by the frame's corner: the group is built again.
  CDoublePoint frame[8];
  ASSERT_TRUE(CGroupTransform::GetFrame(Stage(), frame));
  Drag(frame[2], frame[2] + (frame[2] - frame[0]) / 2.0, WXK_SHIFT);
  ASSERT_TRUE(CGroupTransform::GetFrame(Stage(), frame));
  CSymbolObj* group = CGroupTransform::GetBuiltGroupObject();
  ASSERT_NE(group, nullptr);
  const CDoublePoint centre = group->GetCurrentReferencePointInView(false);
  EXPECT_NEAR(centre.x, (frame[0].x + frame[2].x) / 2, 1) << "a new group turns about its centre";
  Shot("pivot-01-scaled");

  // Its reference point dragged near the top-left corner: nothing of the
  // movie moves, and the group still stands for the objects where they are.
  const CDoublePoint red = CentreOf(Named(u"Red")), blue = CentreOf(Named(u"Blue"));
  const CDoublePoint q(std::round(frame[0].x + 30), std::round(frame[0].y + 20));
  Drag(centre, q);
  Shot("pivot-02-moved");
  group = CGroupTransform::GetBuiltGroupObject();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetStoredReferencePointKind(), 10);
  CDoublePoint at = group->GetCurrentReferencePointInView(false);
  EXPECT_NEAR(at.x, q.x, 1);
  EXPECT_NEAR(at.y, q.y, 1);
  EXPECT_NEAR(CentreOf(Named(u"Red")).x, red.x, 0.01);
  EXPECT_NEAR(CentreOf(Named(u"Blue")).y, blue.y, 0.01);
  ASSERT_FALSE(CGroupTransform::GetSavedMatrices().empty());
  EXPECT_EQ(CGroupTransform::GetSavedMatrices()[0].GetTranslation(), MatrixOf(group).GetTranslation())
      << "the placement the group kept did not move with its origin";

  // A quarter turn from just outside the top-right corner: both objects
  // turn about that point, not about the frame's centre.
  const CDoublePoint grip = frame[1] + CDoublePoint(6, -6);
  const CDoublePoint v = grip - at;
  Drag(grip, at + CDoublePoint(-v.y, v.x), 0, 12);
  Shot("pivot-03-turned");
  for (auto [name, before] : {std::pair{u"Red", red}, std::pair{u"Blue", blue}}) {
    const CDoublePoint d = before - at;
    const CDoublePoint now = CentreOf(Named(name));
    EXPECT_NEAR(now.x, at.x - d.y, 2) << "x of " << CString(name).ToUtf8();
    EXPECT_NEAR(now.y, at.y + d.x, 2) << "y of " << CString(name).ToUtf8();
  }
  // The group around the turned objects keeps the point where it was.
  group = CGroupTransform::GetBuiltGroupObject();
  if (!group) group = CGroupTransform::GetGroupObject(Stage());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetStoredReferencePointKind(), 10);
  const CDoublePoint kept = group->GetCurrentReferencePointInView(false);
  EXPECT_NEAR(kept.x, at.x, 1);
  EXPECT_NEAR(kept.y, at.y, 1);
  // A new selection builds a group about its centre again.
  Click(P(20, 20));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 0u);
  Key('A', wxMOD_CONTROL);
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 2u);
  group = CGroupTransform::GetGroupObject(Stage());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetStoredReferencePointKind(), 5);
}

// A command of the Transform menu may change the objects and leave the
// union of their bounds as it was: a flip turns each about its own
// centre, a reset of a half turn leaves each where it was. The group built
// before it is not the selection any more: the next drag of an object
// moves them as they are now, and the movie on disk keeps the command.
TEST_F(GroupTransformScenario, ADragAfterATransformCommandKeepsWhatTheCommandDid) {
  struct Case {
    const char* name;
    const char* before;  // menu keys before the group is built ("" for none)
    const char* keys;    // the command's menu keys
    double a;            // the objects' x scale after it
  };
  const Case cases[] = {{"flip", "", "mth", -1}, {"reset of a half turn", "mt1", "mtr", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenNewMovie());
    ASSERT_TRUE(PumpUntil([&] { return Stage().GetDocument() == ActiveMovie(); }, 5));
    ASSERT_NO_FATAL_FAILURE(SelectRedAndBlue());
    if (*c.before) MenuPickByKeys(m_sim, m_frame, c.before);
    // The group stands for the selection (the stage shows its frame).
    CDoublePoint frame[8];
    ASSERT_TRUE(CGroupTransform::GetFrame(Stage(), frame));
    MenuPickByKeys(m_sim, m_frame, c.keys);
    Shot(std::string("command-01-") + c.keys);
    CSymbolObj* red = Named(u"Red");
    CSymbolObj* blue = Named(u"Blue");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    ASSERT_NEAR(MatrixOf(red)[0], c.a, 1e-9) << "the menu command did not reach the objects";
    CMatrix3 redLinear = MatrixOf(red), blueLinear = MatrixOf(blue);
    const CDoubleRect redBefore = Bounds(red);
    // One of them dragged to the right: both move, as they are now.
    const CDoublePoint at = CentreOf(red);
    Drag(at, at + CDoublePoint(40, 0));
    Shot(std::string("command-02-dragged-") + c.keys);
    EXPECT_GT(Bounds(red).left, redBefore.left + 400) << "the drag moved nothing";
    CMatrix3 redNow = MatrixOf(red), blueNow = MatrixOf(blue);
    for (CMatrix3* m : {&redLinear, &blueLinear, &redNow, &blueNow}) m->SetTranslation(CDoublePoint(0, 0));
    ExpectSameMatrix(redNow, redLinear, 1e-9, "Red after the drag");
    ExpectSameMatrix(blueNow, blueLinear, 1e-9, "Blue after the drag");
    // And so on disk.
    kovrin::test::TempDir dir;
    const CString path = CString::FromUtf8(dir.File("commanded.qmv"));
    ASSERT_NO_FATAL_FAILURE(SaveMovie(path));
    ASSERT_NO_FATAL_FAILURE(ReopenMovie(path));
    ASSERT_NE(Named(u"Red"), nullptr);
    EXPECT_NEAR(MatrixOf(Named(u"Red"))[0], c.a, 1e-9) << "the saved movie lost the command";
    EXPECT_NEAR(MatrixOf(Named(u"Blue"))[0], c.a, 1e-9);
    CloseEveryMovieUnasked();
  }
}

// Only the objects the user sees and may move make a group: one shape
// with a hidden one selected shows no group frame around the visible one
// (and the movie keeps no group for them).
TEST_F(GroupTransformScenario, AHiddenObjectMakesNoGroupWithAVisibleOne) {
  ASSERT_NO_FATAL_FAILURE(SelectRedAndBlue());
  CSymbolObj* blue = Named(u"Blue");
  // Blue alone hidden in the layout from the Modify menu, then both
  // selected again.
  Click(P(20, 20));
  Click(CentreOf(blue));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
  MenuPickByKeys(m_sim, m_frame, "mh");
  ASSERT_TRUE(blue->IsHidden()) << "the menu did not hide the shape";
  Click(P(20, 20));
  Drag(P(60, 60), P(360, 300));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 2u);
  Shot("hidden-01-selected");
  EXPECT_FALSE(CGroupTransform::IsActiveFor(Stage()));
  CDoublePoint frame[8];
  EXPECT_FALSE(CGroupTransform::GetFrame(Stage(), frame)) << "a frame stands around the one visible object";
  EXPECT_EQ(ModelServices().GetGroupTransformObject(), nullptr);
}

// The option turned off while a group stands for the selection lets the
// group go at once, whichever of its switches the user takes: the stage's
// command, the Transform panel's check box or the Reshape panel's.
TEST_F(GroupTransformScenario, EachSwitchOfTheOptionLetsTheBuiltGroupGoAtOnce) {
  enum class Way { kCommand, kTransformPanel, kReshapePanel };
  struct Case {
    const char* name;
    Way way;
    const char* shot;
  };
  const Case cases[] = {{"the stage command", Way::kCommand, "command"},
                        {"the Transform panel", Way::kTransformPanel, "transform"},
                        {"the Reshape panel", Way::kReshapePanel, "reshape"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    transform_as_group::SetEnabled(true);
    ASSERT_TRUE(OpenNewMovie());
    ASSERT_TRUE(PumpUntil([&] { return Stage().GetDocument() == ActiveMovie(); }, 5));
    ASSERT_NO_FATAL_FAILURE(SelectRedAndBlue());
    CSymbolObj* group = CGroupTransform::GetGroupObject(Stage());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetParentObj(), Timeline());
    wxWindow* box = nullptr;
    if (c.way == Way::kTransformPanel) {
      auto* page = test_support::FindPanel<CTransformPage>();
      ASSERT_NE(page, nullptr);
      ASSERT_NO_FATAL_FAILURE(ShowPanel(page));
      box = page->GetGroup();
    } else if (c.way == Way::kReshapePanel) {
      auto* page = test_support::FindPanel<CReshapePage>();
      ASSERT_NE(page, nullptr);
      ASSERT_NO_FATAL_FAILURE(ShowPanel(page));
      box = page->FindWindow(CReshapePage::kIdGroup);
    }
    if (box) {
      ASSERT_TRUE(PumpUntil([&] { return box->IsShownOnScreen() && box->IsEnabled(); }, 3));
      // The panel came up with the selection and left the group built.
      ASSERT_EQ(Stage().GetSelectedObjects().size(), 2u);
      ASSERT_NE(CGroupTransform::GetBuiltGroupObject(), nullptr);
      ClickOn(box);
    } else {
      ASSERT_TRUE(Frame()->ExecuteCommand(stage_cmd::kTransformAsGroup));
    }
    Shot(std::string("switch-off-") + c.shot);
    EXPECT_FALSE(transform_as_group::IsEnabled()) << "the switch did not turn the option off";
    EXPECT_EQ(CGroupTransform::GetBuiltGroupObject(), nullptr) << "turning the option off kept the group";
    EXPECT_EQ(group->GetParentObj(), nullptr) << "the group still hangs on the timeline";
    ActiveMovie()->SetModifiedFlag(FALSE);
    CloseEveryMovieUnasked();
  }
}

// The select tool's perspective mode gives each selected object its own
// corners: the group is let go, the stage shows no frame around the
// selection, and a drag where its corner was scales nothing. Back in the
// plain mode the group stands for the selection again.
TEST_F(GroupTransformScenario, ThePerspectiveModeLetsTheGroupGoAndUsesNoFrame) {
  ASSERT_NO_FATAL_FAILURE(SelectRedAndBlue());
  CDoublePoint frame[8];
  ASSERT_TRUE(CGroupTransform::GetFrame(Stage(), frame));
  CSymbolObj* group = CGroupTransform::GetBuiltGroupObject();
  ASSERT_NE(group, nullptr);
  Key('i');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetSelectMode() == ESelectMode::kPerspective; }, 3));
  ASSERT_TRUE(ActiveMovie()->GetDocObj()->IsSelectionConstrained());
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 2u);
  Shot("perspective-01-no-frame");
  EXPECT_FALSE(CGroupTransform::IsActiveFor(Stage()));
  CDoublePoint none[8];
  EXPECT_FALSE(CGroupTransform::GetFrame(Stage(), none)) << "the stage shows a frame around the selection";
  EXPECT_EQ(ModelServices().GetGroupTransformObject(), nullptr) << "the model finds a group";
  EXPECT_EQ(CGroupTransform::GetBuiltGroupObject(), nullptr) << "the group is still built";
  EXPECT_EQ(group->GetParentObj(), nullptr);
  // Where the frame's top-right corner was (no object's corner): a drag
  // out of it changes neither object.
  const CDoubleRect red = Bounds(Named(u"Red")), blue = Bounds(Named(u"Blue"));
  Drag(frame[1], frame[1] + CDoublePoint(60, -40));
  Shot("perspective-02-dragged");
  ExpectSameRect(Bounds(Named(u"Red")), red, 0.01);
  ExpectSameRect(Bounds(Named(u"Blue")), blue, 0.01);
  // The plain mode: one frame around both again.
  Key('v');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetSelectMode() == ESelectMode::kPlain; }, 3));
  Drag(P(60, 60), P(360, 300));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 2u);
  EXPECT_TRUE(CGroupTransform::GetFrame(Stage(), none));
  EXPECT_NE(CGroupTransform::GetBuiltGroupObject(), nullptr);
}

// The group's rotation centre is the user's too: dragged with Alt its
// reference point takes the rotation centre along, and the group built
// again after a move of its objects keeps both where the move took them.
TEST_F(GroupTransformScenario, TheGroupBuiltAgainKeepsTheRotationCentreTheUserPut) {
  ASSERT_NO_FATAL_FAILURE(SelectRedAndBlue());
  CDoublePoint frame[8];
  ASSERT_TRUE(CGroupTransform::GetFrame(Stage(), frame));
  CSymbolObj* group = CGroupTransform::GetBuiltGroupObject();
  ASSERT_NE(group, nullptr);
  const CDoublePoint centre = group->GetCurrentReferencePointInView(false);
  const CDoublePoint q(std::round(frame[0].x + 30), std::round(frame[0].y + 20));
  Drag(centre, q, WXK_ALT);
  group = CGroupTransform::GetBuiltGroupObject();
  ASSERT_NE(group, nullptr);
  CDoublePoint turnsAbout = group->GetCurrentTransformationPointInView(false);
  ASSERT_NEAR(turnsAbout.x, q.x, 1) << "Alt did not take the rotation centre along";
  ASSERT_NEAR(turnsAbout.y, q.y, 1);
  Shot("centre-01-put");
  // Red dragged 40 pixels right: both move, and so do the points.
  const CDoublePoint at = CentreOf(Named(u"Red"));
  Drag(at, at + CDoublePoint(40, 0));
  Shot("centre-02-moved");
  group = CGroupTransform::GetBuiltGroupObject();
  if (!group) group = CGroupTransform::GetGroupObject(Stage());
  ASSERT_NE(group, nullptr);
  const CDoublePoint reference = group->GetCurrentReferencePointInView(false);
  turnsAbout = group->GetCurrentTransformationPointInView(false);
  EXPECT_NEAR(reference.x, q.x + 40, 1);
  EXPECT_NEAR(reference.y, q.y, 1);
  EXPECT_NEAR(turnsAbout.x, q.x + 40, 1) << "the rebuilt group turns about its centre again";
  EXPECT_NEAR(turnsAbout.y, q.y, 1);
}

// The group belongs to the movie whose selection it stands for: the view
// moving to another movie, or the movie closing, lets it go at once, so
// that it never keeps a closed movie's timeline as its parent.
TEST_F(GroupTransformScenario, TheGroupGoesWithItsMovie) {
  CDorvoDoc* first = ActiveMovie();
  ASSERT_NO_FATAL_FAILURE(SelectRedAndBlue());
  ASSERT_NE(CGroupTransform::GetGroupObject(Stage()), nullptr);
  // Another movie: the stage shows it and the group is let go.
  ASSERT_TRUE(OpenNewMovie());
  ASSERT_NE(ActiveMovie(), first);
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* second = ActiveMovie();
  App()->GetMovieDocuments()->ActivateDocument(first, true);
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetDocument() == first; }, 5));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 2u);
  ASSERT_NE(CGroupTransform::GetGroupObject(Stage()), nullptr);
  App()->GetMovieDocuments()->ActivateDocument(second, true);
  if (Stage().GetDocument() != second) {
    // (The stage takes up the movie shown as the frame tells it.)
    ASSERT_TRUE(PumpUntil([&] { return Stage().GetDocument() == second; }, 5));
  }
  EXPECT_EQ(CGroupTransform::GetBuiltGroupObject(), nullptr) << "the group stayed with the movie no longer shown";

  // Back to the first movie with its group, then closed: the group goes
  // with it, before anything paints again.
  App()->GetMovieDocuments()->ActivateDocument(first, true);
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetDocument() == first; }, 5));
  CSymbolObj* group = CGroupTransform::GetGroupObject(Stage());
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetParentObj(), Timeline());
  first->SetModifiedFlag(FALSE);
  Frame()->ExecuteCommand(cmd::kFileClose);
  EXPECT_EQ(CGroupTransform::GetBuiltGroupObject(), nullptr) << "the closed movie's timeline is still the group's parent";
  EXPECT_EQ(group->GetParentObj(), nullptr);
  Pump(0.2);
  EXPECT_EQ(ActiveMovie(), second);
}

}  // namespace
}  // namespace app_test
