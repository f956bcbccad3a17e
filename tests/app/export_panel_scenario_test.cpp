// The Export panel in the real application: shown from the View menu, it
// follows the selection (the scene, then three shapes); a shape quality
// typed for the three and left with Tab is one undo step on all of them;
// a menu choice for the scene writes the scene; its button opens the
// export settings sheet. Screenshots of each step.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "app_env.h"
#include "keyboard_input.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/export_panel.h"
#include "document/export_settings.h"
#include "geometry/graphic_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "publish/export_panel_window.h"
#include "publish/export_sheet.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/flat_controls.h"
#include "support/artifacts.h"
#include "support/sent_input.h"

namespace app_test {
namespace {

// Picks the bar by its dynamic type, so no name or key is needed. The result is null when no bar
// is a CExportPanel, and callers test for that before using it.
CExportPanel* FindExportPanel() {
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* p = dynamic_cast<CExportPanel*>(bar)) return p;
  return nullptr;
}

// Gives each test a new movie whose scene holds three shapes, none of them selected. The helpers
// below go through m_movie and m_scene, so they are usable only once SetUp has filled these.
class ExportPanelScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    ASSERT_TRUE(OpenNewMovie());
    m_movie = ActiveMovie();
    CDocObj* root = m_movie->GetDocObj();
    m_scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetCommandTimeline());
    ASSERT_NE(m_scene, nullptr);
    DocUpdateScope scope(m_movie);
    for (int i = 0; i < 3; ++i) {
      // The boxes stand side by side: x runs 0 to 1200, 1600 to 2800 and 3200 to 4400, so 400
      // units separate neighbours. The first colour value is 40, 120 and 200.
      CSymbolObj* s = CreateRectangleShapeObject(m_scene, CDoubleRect(i * 1600, 400, i * 1600 + 1200, 1600),
                                                 CColor(40 + 80 * i, 90, 200), CString::FromUtf8("box" + std::to_string(i)));
      m_scene->AddChildTail(s);
      m_shapes.push_back(static_cast<CGraphicObj*>(s));
    }
    // The first test expects the panel to start on the scene, so no shape may be selected when
    // SetUp ends.
    m_scene->ClearSelection();
  }
  void TearDown() override {
    // TearDown runs even after a failed ASSERT in SetUp, so the movie and the frame may still be
    // null here.
    if (m_movie) m_movie->SetModifiedFlag(FALSE);
    if (CExportPanel* panel = FindExportPanel(); panel && m_frame) m_frame->HidePanelBar(panel);
  }
  void PointAtFrame() { PointAtMiddle(m_sim, m_frame); }
  void MenuPick(const std::string& keys) { MenuPickByKeys(m_sim, m_frame, keys); }
  // True only when the dock manager counts the panel as visible and its window is really on
  // screen; either alone is not enough.
  bool PanelShown() {
    CExportPanel* panel = FindExportPanel();
    return panel && m_frame->GetDockManager()->IsPanelVisible(panel->GetPanelKey()) && panel->IsShownOnScreen();
  }
  // A missing label reads as empty text, so a wait on it times out with a message instead of
  // crashing. The panel itself must not be null.
  std::string Label(CExportPanel* panel) {
    auto* label = dynamic_cast<wxStaticText*>(panel->FindWindow(CExportPanelValues::kTarget));
    return label ? label->GetLabel().ToStdString() : std::string();
  }
  // Replaces the selection instead of adding to it. An empty list leaves nothing selected, which
  // brings the panel back to the scene.
  void Select(const std::vector<CDorvoObj*>& objects) {
    DocUpdateScope scope(m_movie);
    m_scene->ClearSelection();
    for (CDorvoObj* o : objects) m_scene->AddChildToSelection(o, false);
  }

  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_movie = nullptr;
  CSceneObj* m_scene = nullptr;
  // Plain pointers to children of the scene, usable only as long as the movie keeps them.
  std::vector<CGraphicObj*> m_shapes;
  test_support::SentInput m_sim;
};

TEST_F(ExportPanelScenario, FollowsTheSelectionAndWritesWhatIsTyped) {
  MenuPick("vx");
  ASSERT_TRUE(PumpUntil([&] { return PanelShown(); }, 5)) << "View > Export Panel did not show the panel";
  CExportPanel* panel = FindExportPanel();
  // The scene: its name, and the image rows.
  const std::string sceneLabel =
      m_scene->GetName().IsEmpty() ? "Export options for Current Scene" : m_scene->GetName().ToUtf8();
  ASSERT_TRUE(PumpUntil([&] { return Label(panel) == sceneLabel; }, 5)) << Label(panel);
  // This pointer is used again after each change of selection: the test expects the panel to hide
  // and show the same row window.
  wxWindow* imageQuality = panel->FindWindow(CExportPanelValues::kImageQuality);
  ASSERT_NE(imageQuality, nullptr);
  EXPECT_TRUE(imageQuality->IsShown());
  EXPECT_FALSE(panel->FindWindow(CExportPanelValues::kPhysics)->IsShown());
  Screenshot(m_frame, "scene");

  // Three shapes: one label for them all, object rows.
  Select({m_shapes[0], m_shapes[1], m_shapes[2]});
  // The label is waited for first, because the rows checked next could otherwise still be the
  // scene's.
  ASSERT_TRUE(PumpUntil([&] { return Label(panel) == "Selection"; }, 5)) << Label(panel);
  EXPECT_FALSE(imageQuality->IsShown());
  auto* quality = dynamic_cast<wxTextCtrl*>(panel->FindWindow(CExportPanelValues::kShapeQuality));
  ASSERT_NE(quality, nullptr);
  ASSERT_TRUE(quality->IsEnabled());
  // Counted after the selection has settled, so that only the typed value can account for the
  // difference.
  const size_t undoBefore = m_movie->GetStateList()->GetCount();
  const wxRect r = quality->GetScreenRect();
  m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  Pump(0.1);
  m_sim.MouseDblClick();
  Pump(0.2);
  ASSERT_TRUE(PumpUntil([&] { return quality->HasFocus(); }, 3));
  // With all the text selected, typing replaces it. Otherwise 40 typed in front of an old 50 would
  // read 4050.
  quality->SelectAll();
  m_sim.Text("40");
  Pump(0.2);
  m_sim.Char(WXK_TAB);
  // Waits on one shape only; the loop after it then proves that all three were written.
  ASSERT_TRUE(PumpUntil([&] { return m_shapes[2]->GetShapeQuality() == 40; }, 5))
      << "leaving the field did not write the shapes";
  for (CGraphicObj* s : m_shapes) EXPECT_EQ(s->GetShapeQuality(), 40);
  // A separate step for each shape would give undoBefore + 3.
  EXPECT_EQ(m_movie->GetStateList()->GetCount(), undoBefore + 1);
  CString undo;
  ASSERT_TRUE(m_movie->CanUndo(&undo));
  EXPECT_EQ(undo.ToUtf8(), "Undo Export settings within " + m_scene->GetNameOrTypeName().ToUtf8());
  Screenshot(m_frame, "three-shapes");

  // Back to the scene: a menu choice writes the scene's preload.
  Select({});
  ASSERT_TRUE(PumpUntil([&] { return imageQuality->IsShown(); }, 5));
  auto* preload = dynamic_cast<wxChoice*>(panel->FindWindow(CExportPanelValues::kPreload));
  ASSERT_NE(preload, nullptr);
  EXPECT_EQ(preload->GetString(preload->GetCount() - 1), "Movie default");
  preload->SetFocus();
  preload->SetSelection(1);
  // SetSelection changes a wxChoice without sending an event, so the event a user's choice would
  // cause is built and sent by hand.
  wxCommandEvent chosen(wxEVT_CHOICE, preload->GetId());
  chosen.SetInt(1);
  chosen.SetEventObject(preload);
  preload->GetEventHandler()->ProcessEvent(chosen);
  Pump(0.2);
  EXPECT_EQ(m_scene->GetOwnPreloadMode(), 1);

  // The button opens the sheet for the whole movie.
  bool opened = false;
  wxTimer timer;
  // The sheet may run its own event loop during the click below, so it is closed from a timer,
  // which still fires there. A tick that comes too early just returns and the next one, 100 ms
  // later, tries again.
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (test_support::InsideToolkitWait()) return;
    ExportSettingsDialog* sheet = ExportSettingsDialog::Current();
    if (!sheet || opened || !sheet->IsShownOnScreen()) return;
    // Set before Pump, which can deliver further events: a second tick must not press the button
    // again.
    opened = true;
    timer.Stop();
    Pump(0.2);
    sheet->PressButton(2);
  });
  timer.Start(100);
  wxWindow* button = panel->FindWindow(CExportPanelValues::kMovieSettings);
  ASSERT_NE(button, nullptr);
  const wxRect b = button->GetScreenRect();
  m_sim.MouseMove(b.x + b.width / 2, b.y + b.height / 2);
  Pump(0.1);
  m_sim.MouseClick();
  // Waiting for the sheet to be gone as well keeps the test from going on while it is still
  // closing.
  PumpUntil([&] { return opened && !ExportSettingsDialog::Current(); }, 20);
  timer.Stop();
  EXPECT_TRUE(opened) << "Export Settings for Movie... did not open the sheet";
}

// With "Show export settings dialog when exporting" on, Publish shows the
// sheet first with its "Don't show" check box; ticked and cancelled, the
// option is off and nothing is published; the next Publish writes the
// files without asking.
TEST_F(ExportPanelScenario, PublishAsksFirstUntilToldNotTo) {
  kovrin::test::TempDir dir;
  const std::string path = dir.File("asked.qmv");
  // The movie needs a file of its own, since Publish is expected to write asked.swf beside
  // asked.qmv.
  ASSERT_TRUE(m_movie->OnSaveDocument(CString::FromUtf8(path)));
  m_movie->SetPathName(CString::FromUtf8(path), FALSE);
  SetShowExportSettings(true);
  bool shown = false, hadCheck = false;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (test_support::InsideToolkitWait()) return;
    ExportSettingsDialog* sheet = ExportSettingsDialog::Current();
    if (!sheet || shown || !sheet->IsShownOnScreen()) return;
    shown = true;
    timer.Stop();
    Pump(0.3);
    CFlatCheckBox* check = sheet->DontShowCheck();
    // Read before the click, because the box must start unticked.
    hadCheck = check && check->IsShown() && !check->GetValue();
    if (check) {
      const wxRect r = check->GetScreenRect();
      m_sim.MouseMove(r.x + 8, r.y + r.height / 2);
      Pump(0.1);
      m_sim.MouseClick();
      PumpUntil([&] { return check->GetValue(); }, 3);
    }
    Screenshot(sheet->GetParent() ? sheet->GetParent() : sheet, "before-publish");
    // Cancels the sheet. The tick must count all the same, as the check of the option below
    // requires.
    sheet->PressButton(2);
  });
  timer.Start(100);
  MenuPick("fu");
  PumpUntil([&] { return shown && !ExportSettingsDialog::Current(); }, 20);
  timer.Stop();
  ASSERT_TRUE(shown) << "Publish did not show the sheet first";
  EXPECT_TRUE(hadCheck);
  // Still on, the next Publish would wait on a sheet nobody closes.
  ASSERT_FALSE(IsShowExportSettingsOn());
  const std::string swf = dir.File("asked.swf");
  // Gives a publish that wrongly went ahead time to write its file; checked at once, the file
  // could be missing merely because it was late.
  Pump(0.5);
  EXPECT_TRUE(kovrin::test::ReadFileText(swf).empty()) << "a cancelled sheet published";

  MenuPick("fu");
  // The folder is new and the file was empty or absent a moment ago, so any content comes from
  // this second Publish.
  EXPECT_TRUE(PumpUntil([&] { return !kovrin::test::ReadFileText(swf).empty(); }, 20));
  EXPECT_EQ(ExportSettingsDialog::Current(), nullptr);
}

}  // namespace
}  // namespace app_test
