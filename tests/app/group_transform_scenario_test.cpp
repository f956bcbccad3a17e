// Several objects transformed as one in Kovrin's own main frame: with the
// option on, a band around two shapes gives one group object that stands
// for them (a rectangle around both, the group at its centre, its parent
// the scene), the model finds it through the frame, its frame's corner
// scales both, and the movie saved with that selection keeps the group and
// the option: opening it again brings the option back and leaves the group
// to be built again around the objects. Screenshots of the steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app_env.h"
#include "base/values/double_rect.h"
#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/transform_as_group.h"
#include "geometry/graphic_obj.h"
#include "model/model_services.h"
#include "model/symbol_obj.h"
#include "platform/cstring.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/movie_documents.h"
#include "stage/stage_commands.h"
#include "stage/stage_group_transform.h"
#include "stage_scenario_fixture.h"
#include "support/artifacts.h"
#include "support/rect_shape.h"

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
  ASSERT_TRUE(ActiveMovie()->OnSaveDocument(path, nullptr));
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(path.ToUtf8()));
  ASSERT_TRUE(Frame()->ExecuteCommand(stage_cmd::kTransformAsGroup));
  EXPECT_FALSE(transform_as_group::IsEnabled());
  EXPECT_EQ(ModelServices().GetGroupTransformObject(), nullptr) << "with the option off there is no group";
  CloseEveryMovieUnasked();
  ASSERT_NE(App()->GetMovieDocuments()->OpenDocumentFile(path), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetDocument() == ActiveMovie() && ActiveMovie(); }, 5));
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
  CloseEveryMovieUnasked();
  ASSERT_NE(App()->GetMovieDocuments()->OpenDocumentFile(path), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetDocument() == ActiveMovie() && ActiveMovie(); }, 5));
  EXPECT_FALSE(transform_as_group::IsEnabled());
}

// The option the user has is theirs: a state of the movie taken while a
// group stood for the selection carries the group and the option it had,
// and undoing or redoing into that state keeps the option as it is now.
// Only opening a movie brings a stored one back.
TEST_F(GroupTransformScenario, UndoAndRedoLeaveTheOptionAsTheUserHasIt) {
  CSymbolObj* scene = Timeline();
  ASSERT_NE(scene, nullptr);
  AddRectShape(*scene, CColor(200, 0, 0), 2000, 2000, 4000, 3000, false, u"Red");
  AddRectShape(*scene, CColor(0, 0, 200), 5000, 3600, 6001, 5001, false, u"Blue");
  Pump(0.2);
  Drag(P(60, 60), P(360, 300));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 2u);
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

}  // namespace
}  // namespace app_test
