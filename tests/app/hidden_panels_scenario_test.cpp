// The panels the application starts with hidden (Script, Debug, Align,
// Tint, Guides, Reshape, Export, the project wizard, the two authoring
// panels) build their controls when they are first wanted, not at the
// start: shown by their View command they come up built and showing the
// movie as it is by then; reached by a caller (output for the debug panel,
// an authoring command) they are built for it. Screenshots of each panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_editor/debug_output.h"
#include "action_editor/script_panel.h"
#include "action_editor/script_panel_bar.h"
#include "app_env.h"
#include "dialogs/align_panel.h"
#include "dialogs/dialog_commands.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "properties/movie_panel.h"
#include "publish/export_panel_window.h"
#include "shell/command_table.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_panel.h"
#include "stage/stage_window.h"

namespace app_test {
namespace {

constexpr const char16_t* kHiddenAtStart[] = {
    u"CScriptPanelBar", u"CDebugPage",   u"CAuthorComponentPanel", u"CAuthorWizardPanel", u"CProjectWizardPage",
    u"CAlignPage",      u"CColorXformPage", u"CGuidePage",          u"CReshapePage",       u"CExportPanel"};

XDockingDialogBar* Unbuilt(const char16_t* key) { return XDockingDialogBar::FindByClassName(CString(key), false); }

class HiddenPanels : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    ASSERT_TRUE(OpenNewMovie());
    m_movie = ActiveMovie();
    m_scene = DYNAMIC_DOWNCAST(CSceneObj, m_movie->GetDocObj()->GetCommandTimeline());
    ASSERT_NE(m_scene, nullptr);
  }
  void TearDown() override {
    if (!m_frame) return;
    for (const char16_t* key : kHiddenAtStart)
      if (XDockingDialogBar* bar = Unbuilt(key); bar && m_frame->IsPanelVisible(bar)) m_frame->HidePanelBar(bar);
    Pump(0.1);
    if (m_movie) m_movie->SetModifiedFlag(FALSE);
  }
  // Three shapes, selected, added as the user's edit would.
  std::vector<CSymbolObj*> AddSelectedShapes() {
    std::vector<CSymbolObj*> shapes;
    DocUpdateScope scope(m_movie);
    m_scene->ClearSelection();
    for (int i = 0; i < 3; ++i) {
      CSymbolObj* s = CreateRectangleShapeObject(m_scene, CDoubleRect(i * 1600, 400 + i * 300, i * 1600 + 1200, 1600),
                                                 CColor(40 + 80 * i, 90, 200), CString::FromUtf8("box" + std::to_string(i)));
      m_scene->AddChildTail(s);
      m_scene->AddChildToSelection(s, false);
      shapes.push_back(s);
    }
    return shapes;
  }

  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_movie = nullptr;
  CSceneObj* m_scene = nullptr;
};

TEST_F(HiddenPanels, EachBuildsItsControlsWhenFirstShownAndShowsTheMovieAsItIsThen) {
  // Started alone (as the suite runs each test), the program built none of
  // them; in a run of many, an earlier test may have shown some.
  const bool startedHere = testing::UnitTest::GetInstance()->test_to_run_count() == 1;
  // The default arrangement shows Reshape beside Transform (a scenario of
  // the frame checks that); here it starts hidden like the others.
  for (const char16_t* key : kHiddenAtStart) {
    if (CString(key) == CString(u"CReshapePage")) {
      if (XDockingDialogBar* bar = Unbuilt(key); bar && m_frame->IsPanelVisible(bar)) m_frame->HidePanelBar(bar);
      continue;
    }
    XDockingDialogBar* bar = Unbuilt(key);
    ASSERT_NE(bar, nullptr) << CString(key).ToUtf8();
    EXPECT_TRUE(bar->WasBuildingDeferred()) << CString(key).ToUtf8();
    EXPECT_FALSE(m_frame->IsPanelVisible(bar)) << CString(key).ToUtf8();
    if (startedHere) { EXPECT_FALSE(bar->IsBuilt()) << CString(key).ToUtf8() << " was built at the start"; }
  }

  // The selection changes while the panels have no controls: the refresh
  // walks pass them by.
  const std::vector<CSymbolObj*> shapes = AddSelectedShapes();
  Pump(0.2);
  auto* align = dynamic_cast<CAlignPage*>(Unbuilt(u"CAlignPage"));
  ASSERT_NE(align, nullptr);
  if (!align->IsBuilt()) { EXPECT_EQ(align->GetRefreshCount(), 0); }

  struct Case {
    const char16_t* key;
    UINT command;
  };
  const Case cases[] = {
      {u"CAlignPage", dialog_commands::kAlignPanel},     {u"CColorXformPage", dialog_commands::kTintPanel},
      {u"CGuidePage", dialog_commands::kGuidesPanel},    {u"CReshapePage", dialog_commands::kReshapePanel},
      {u"CExportPanel", CExportPanel::kShowCommand},     {u"CScriptPanelBar", cmd::kScriptPanel},
      {u"CDebugPage", cmd::kDebugPanel},
  };
  for (const Case& c : cases) {
    const std::string name = CString(c.key).ToUtf8();
    SCOPED_TRACE(name);
    XDockingDialogBar* bar = Unbuilt(c.key);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(m_frame->ExecuteCommand(c.command));
    ASSERT_TRUE(PumpUntil([&] { return bar->IsShownOnScreen(); }, 5)) << "its View command shows it";
    EXPECT_TRUE(bar->IsBuilt());
    EXPECT_FALSE(bar->GetChildren().empty());
    EXPECT_GT(bar->GetDesignSize().cx, 0);
    EXPECT_GT(bar->GetSize().y, 20);
    if (auto* panel = dynamic_cast<CMoviePanel*>(bar)) { EXPECT_GE(panel->GetRefreshCount(), 1); }
    Pump(0.2);
    Screenshot(m_frame, "first-shown-" + name);
    m_frame->HidePanelBar(bar);
    EXPECT_TRUE(PumpUntil([&] { return !bar->IsShownOnScreen(); }, 5));
  }

  // What each showed was the movie as it was when it was built.
  m_frame->ShowPanelBar(align);
  ASSERT_TRUE(PumpUntil([&] { return align->IsShownOnScreen(); }, 5));
  EXPECT_TRUE(align->GetButton(doccmd::kDistributeLeft)->IsEnabled()) << "three objects were selected before";
  CScriptPanelBar* script = m_frame->GetScriptPanelBar();
  ASSERT_NE(script, nullptr);
  ASSERT_NE(script->GetScriptPanel(), nullptr);
  const std::vector<CSymbolObj*> selected = m_frame->GetStage()->Controller().GetSelectedObjects();
  ASSERT_EQ(selected.size(), shapes.size());
  EXPECT_EQ(script->GetScriptPanel()->GetObject(), selected.front());
}

TEST_F(HiddenPanels, CallersThatReachAPanelsControlsGetThemBuilt) {
  // Output arrives: the debug panel is made for it and holds the text.
  XDockingDialogBar* debug = Unbuilt(u"CDebugPage");
  ASSERT_NE(debug, nullptr);
  const CString line(u"written while the panel waited");
  DebugOutput(line);
  EXPECT_TRUE(debug->IsBuilt());
  CDebugOutputPanel* output = CDebugOutputPanel::Get();
  ASSERT_NE(output, nullptr);
  EXPECT_NE(output->GetText().Find(line), -1);
  Pump(0.2);
  if (m_frame->IsPanelVisible(debug)) Screenshot(m_frame, "debug-output-arrived");

  // A selection made while the script panel waits is what it shows when
  // its pane is asked for.
  const std::vector<CSymbolObj*> shapes = [&] {
    std::vector<CSymbolObj*> s;
    DocUpdateScope scope(m_movie);
    m_scene->ClearSelection();
    CSymbolObj* box = CreateRectangleShapeObject(m_scene, CDoubleRect(0, 0, 800, 800), CColor(200, 60, 60),
                                                 CString(u"scripted"));
    m_scene->AddChildTail(box);
    m_scene->AddChildToSelection(box, false);
    s.push_back(box);
    return s;
  }();
  Pump(0.2);
  CScriptPanelBar* script = m_frame->GetScriptPanelBar();
  ASSERT_NE(script, nullptr);
  CScriptPanel* pane = script->GetScriptPanel();
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(script->IsBuilt());
  EXPECT_EQ(pane->GetObject(), shapes.front());
  EXPECT_FALSE(m_frame->IsPanelVisible(script)) << "reached, not shown";

  // Found by its class (as the authoring commands find their panel), a
  // panel comes with its controls; asked without building, it waits.
  XDockingDialogBar* wizard = Unbuilt(u"CAuthorWizardPanel");
  ASSERT_NE(wizard, nullptr);
  const bool wizardWaited = !wizard->IsBuilt();
  EXPECT_EQ(XDockingDialogBar::FindByClassName(CString(u"CAuthorComponentPanel")), Unbuilt(u"CAuthorComponentPanel"));
  EXPECT_TRUE(Unbuilt(u"CAuthorComponentPanel")->IsBuilt());
  EXPECT_FALSE(Unbuilt(u"CAuthorComponentPanel")->GetChildren().empty());
  if (wizardWaited) { EXPECT_FALSE(wizard->IsBuilt()) << "only the panel asked for is built"; }
}

}  // namespace
}  // namespace app_test
