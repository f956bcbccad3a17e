// The document update scope as the user sees it in the main frame: the
// outline lists what an edit added only when the edit's scope refreshes (at
// its end, or when it flushes in its middle), and a scope told not to
// refresh leaves the panels as they were but the frame drawing again.
#include <gtest/gtest.h>

#include "app_env.h"
#include "base/values/color.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "panels/outline/outline_panel.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "support/find_panel.h"

namespace update_scope_scenario_test {

using app_test::ActiveMovie;
using app_test::App;
using app_test::Pump;
using app_test::Screenshot;

TEST(UpdateScopeScenario, TheOutlineShowsAnEditWhenItsScopeFlushesOrEndsAndNotWhenToldNotTo) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = app_test::FrameWithNoMovies();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(app_test::OpenNewMovie());
  CDorvoDoc* doc = ActiveMovie();
  CDocObj* root = doc->GetDocObj();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetCommandTimeline());
  ASSERT_NE(scene, nullptr);
  COutlinePage* outline = test_support::FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  Pump(0.3);

  const auto addShape = [&](const char16_t* name, double x) {
    CSymbolObj* shape =
        CreateRectangleShapeObject(scene, CDoubleRect(x, 0, x + 1500, 1500), CColor(0, 120, 200), CString(name));
    scene->AddChildTail(shape);
    return shape;
  };
  {
    DocUpdateScope scope(doc);
    CSymbolObj* first = addShape(u"first", 0);
    EXPECT_LT(outline->FindItem(first), 0) << "the outline refreshed inside the scope";
    scope.Flush();
    Pump(0.3);
    // The scope goes on, and what it did so far is on screen.
    EXPECT_TRUE(DocUpdateScope::IsOpen(doc));
    EXPECT_GE(outline->FindItem(first), 0) << "the flush did not refresh the outline";
    CSymbolObj* second = addShape(u"second", 2000);
    EXPECT_LT(outline->FindItem(second), 0);
    scope.Flush();
    EXPECT_GE(outline->FindItem(second), 0);
  }
  Pump(0.2);

  CSymbolObj* quiet = nullptr;
  {
    DocUpdateScope scope(doc);
    quiet = addShape(u"quiet", 4000);
    scope.SetNoRefresh(true);
  }
  Pump(0.3);
  EXPECT_LT(outline->FindItem(quiet), 0) << "a scope told not to refresh refreshed the outline";
  // The frame was not left frozen: the next edit shows both.
  CSymbolObj* last = nullptr;
  {
    DocUpdateScope scope(doc);
    last = addShape(u"last", 6000);
  }
  Pump(0.3);
  EXPECT_GE(outline->FindItem(quiet), 0);
  EXPECT_GE(outline->FindItem(last), 0);
  Screenshot(frame, "update-scope-ended");
  doc->SetModifiedFlag(FALSE);
}

}  // namespace update_scope_scenario_test
