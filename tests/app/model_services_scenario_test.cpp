// What the movie model tells and asks the windows of the real program: the
// frame answers through its own services (folders, the active movie, the
// transform-as-group option); objects a design-time script adds, selects
// and deletes show in the outline without any other refresh; "Show dialog
// when inserting effect" brings up the effect settings as an effect goes
// in; a large movie opens and saves under the progress display, whose bar
// grows with the work and whose Cancel ends it quietly; the Object panel
// lets go of the drawing tool's template as the movie goes; the image
// caches go when memory runs short. Screenshots of the steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/toplevel.h>

#include "app_env.h"
#include "base/content/low_memory.h"
#include "base/content/style_document.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/transform_as_group.h"
#include "effect_editor/effect_sheet_dlg.h"
#include "effect_editor/effect_settings_panel.h"
#include "effects/effect_base.h"
#include "effects/types/effect_fade.h"
#include "files/file_location.h"
#include "imaging/bits_core.h"
#include "model/cached_options.h"
#include "model/dorvo_script_object.h"
#include "model/model_services.h"
#include "model/scene_obj.h"
#include "panels/outline/outline_panel.h"
#include "platform/canvas.h"
#include "platform/file.h"
#include "platform/progress.h"
#include "platform/services.h"
#include "properties/shape/shape_page.h"
#include "properties/shape/shape_page_model.h"
#include "script/frontend/script_source.h"
#include "shell/dorvo_app.h"
#include "shell/command_table.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/progress_dialog.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/utilities.h"
#include "shell/movie_documents.h"
#include "shell/window_model_services.h"
#include "stage/stage_commands.h"
#include "support/find_panel.h"
#include "support/rect_shape.h"
#include "support/artifacts.h"

namespace app_test {
namespace {

using test_support::AddRectShape;
using test_support::FindPanel;

class ModelServicesScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    ASSERT_TRUE(OpenNewMovie());
    m_doc = ActiveMovie();
    m_scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
    ASSERT_NE(m_scene, nullptr);
  }
  void TearDown() override {
    SetShowEffectSettings(false);
    SetProgressClockForTesting(nullptr);
    if (ActiveMovie()) ActiveMovie()->SetModifiedFlag(FALSE);
  }
  // The panel's bar shown at the front of its group.
  void ShowBar(XDockingDialogBar* bar) {
    m_frame->ShowPanelBar(bar);
    m_frame->GetDockManager()->Edit([&](DockLayout& l) { l.Activate(bar->GetPanelKey()); });
    m_frame->GetDockManager()->Realize();
    Pump(0.3);
  }
  // The outline's row of an object, -1 when the tree does not show it.
  int Row(COutlinePage* outline, const CDorvoObj* o) const { return outline->FindItem(o); }
  bool RowSelected(COutlinePage* outline, const CDorvoObj* o) const {
    const int row = Row(outline, o);
    return row >= 0 && outline->GetModel().GetItems()[size_t(row)].selected;
  }

  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_doc = nullptr;
  CSceneObj* m_scene = nullptr;
};

TEST_F(ModelServicesScenario, TheFrameAnswersTheModelThroughItsOwnServices) {
  ASSERT_NE(dynamic_cast<CWindowModelServices*>(&ModelServices()), nullptr)
      << "the model reaches the headless default, not the program's windows";
  EXPECT_TRUE(CDocObj::IsInteractive()) << "with a window, exports ask their questions and show their progress";
  IModelServices& services = ModelServices();
  // The program's folder and the content locations, as the model stores
  // source folders against them.
  ASSERT_FALSE(GetProgramFolder().IsEmpty());
  EXPECT_EQ(services.GetProgramFolder(), GetProgramFolder());
  EXPECT_EQ(services.GetLocationFolder(1), GetProgramFolder());
  EXPECT_EQ(services.GetLocationFolder(9), GetEffectsBuiltInFolder());
  EXPECT_EQ(services.GetLocationFolder(12), GetComponentsBuiltInFolder());
  EXPECT_EQ(services.GetLocationFolder(17), GetEffectsFolder());
  EXPECT_EQ(services.GetLocationFolder(20), GetComponentsFolder());
  EXPECT_TRUE(services.GetLocationFolder(5).IsEmpty());
  CGraphicObj* shape = AddRectShape(*m_scene, CColor(200, 0, 0), 0, 0, 400, 400, false, u"Placed");
  const CString folder = NormalizeStoredFolder(GetProgramFolder()) + CString(u"media/");
  shape->SetSourceFolder(folder);
  EXPECT_NE(shape->GetSourceLocationKind(), 0) << "a file beside the program is kept against its location";
  EXPECT_EQ(shape->GetSourceFolder(), folder);

  // The active movie stands for objects that belong to none: styles read
  // its Flash version.
  CDocObj* root = m_doc->GetDocObj();
  EXPECT_EQ(services.GetActiveDocRoot(), static_cast<IDocRoot*>(root));
  EXPECT_EQ(GetActiveStyleDocument(), static_cast<IStyleDocument*>(root));
  const int version = root->GetSwfVersion();
  root->SetSwfVersion(6);
  EXPECT_EQ(GetStyleSwfVersion(nullptr), 6);
  root->SetSwfVersion(version);

  // The transform-as-group option the group transform's record stores.
  const bool asGroup = transform_as_group::IsEnabled();
  for (bool on : {false, true}) {
    transform_as_group::SetEnabled(on);
    EXPECT_EQ(services.GetTransformAsGroup(), on);
  }
  services.SetTransformAsGroup(false);
  EXPECT_FALSE(transform_as_group::IsEnabled());
  transform_as_group::SetEnabled(asGroup);
}

TEST_F(ModelServicesScenario, ScriptsIncludeFilesFromTheFolderTheMovieCameFrom) {
  kovrin::test::TempDir dir;
  const std::filesystem::path folder = std::filesystem::path(dir.path()) / "movies";
  std::filesystem::create_directories(folder);
  const CString path = CString::FromUtf8((folder / "included.qmv").string());
  AddRectShape(*m_scene, CColor(0, 0, 200), 0, 0, 400, 400, false);
  ASSERT_TRUE(m_doc->OnSaveDocument(path, nullptr));
  CloseEveryMovieUnasked();
  ASSERT_NE(App()->GetMovieDocuments()->OpenDocumentFile(path), nullptr);
  Pump(0.2);
  const CString expected = CString::FromUtf8(folder.string()) + CString(u"/");
  EXPECT_EQ(GetScriptIncludeFolders().documentFolder, expected)
      << "a script's include falls back to the folder of the movie the user works on";
}

TEST_F(ModelServicesScenario, TheOutlineFollowsWhatAScriptAddsSelectsAndDeletes) {
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  ShowBar(outline);
  // Objects a design-time script puts on the scene: the model tells the
  // trees, which show them once the script is done.
  CGraphicObj* first = AddRectShape(*m_scene, CColor(200, 0, 0), 0, 0, 800, 800, false, u"First");
  CGraphicObj* second = AddRectShape(*m_scene, CColor(0, 160, 0), 1000, 0, 1800, 800, false, u"Second");
  ASSERT_TRUE(PumpUntil([&] { return Row(outline, first) >= 0 && Row(outline, second) >= 0; }, 3))
      << "the outline never showed the objects the scene was given";
  Screenshot(m_frame, "added");

  // select() of the script object selects the object alone.
  EvaluateScriptExpression(*second, CString(u"select()"));
  EXPECT_TRUE(PumpUntil([&] { return RowSelected(outline, second); }, 3)) << "the outline missed the selection";
  EXPECT_FALSE(RowSelected(outline, first));
  EvaluateScriptExpression(*first, CString(u"select()"));
  EXPECT_TRUE(PumpUntil([&] { return RowSelected(outline, first) && !RowSelected(outline, second); }, 3))
      << "the outline missed the deselection of the other object";
  Screenshot(m_frame, "selected");

  // The scene deletes its selection: the row goes.
  EvaluateScriptExpression(*m_scene, CString(u"deleteSelection()"));
  EXPECT_TRUE(PumpUntil([&] { return Row(outline, first) < 0; }, 3)) << "the deleted object kept its row";
  EXPECT_GE(Row(outline, second), 0);
  Screenshot(m_frame, "deleted");
}

TEST_F(ModelServicesScenario, InsertingAnEffectShowsItsSettingsWhenTheUserAskedForThem) {
  CGraphicObj* shape = AddRectShape(*m_scene, CColor(200, 0, 0), 0, 0, 800, 800, false, u"Faded");
  m_scene->SelectChild(shape);
  m_frame->RefreshPanels();
  Pump(0.2);
  XDockingDialogBar* sheet = XDockingDialogBar::FindByClassName(CString(u"CEffectSheetDlg"));
  ASSERT_NE(sheet, nullptr);
  for (bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "Show dialog when inserting effect" : "option off");
    m_frame->HidePanelBar(sheet);
    Pump(0.2);
    ASSERT_FALSE(sheet->IsShownOnScreen());
    SetShowEffectSettings(asked);
    ASSERT_TRUE(m_frame->ExecuteCommand(35008));  // Effects > Fade > Fade In
    Pump(0.5);
    EXPECT_EQ(PumpUntil([&] { return sheet->IsShownOnScreen(); }, asked ? 3 : 0.5), asked);
    if (asked) {
      EXPECT_NE(dynamic_cast<CEffectFade*>(CEffectSheetDlg::FindShownEffect(m_doc)), nullptr)
          << "the sheet shows the inserted Fade";
      Screenshot(m_frame, "sheet");
    }
  }
}

TEST_F(ModelServicesScenario, WithSeveralObjectsSelectedTheSheetShowsTheEffectJustInserted) {
  // With several objects selected the new effects are not selected in
  // their lists, so the selection names no effect: the sheet still shows
  // one that went in.
  CGraphicObj* first = AddRectShape(*m_scene, CColor(200, 0, 0), 0, 0, 800, 800, false, u"First");
  CGraphicObj* second = AddRectShape(*m_scene, CColor(0, 0, 200), 1000, 0, 1800, 800, false, u"Second");
  m_scene->SelectChild(first);
  m_scene->AddChildToSelection(second, true);
  m_frame->RefreshPanels();
  Pump(0.2);
  auto* sheet = dynamic_cast<CEffectSheetDlg*>(XDockingDialogBar::FindByClassName(CString(u"CEffectSheetDlg")));
  ASSERT_NE(sheet, nullptr);
  SetShowEffectSettings(true);
  ASSERT_TRUE(m_frame->ExecuteCommand(35008));  // Effects > Fade > Fade In
  Pump(0.5);
  ASSERT_TRUE(PumpUntil([&] { return sheet->IsShownOnScreen(); }, 3));
  EXPECT_EQ(CEffectSheetDlg::FindShownEffect(m_doc), nullptr) << "the new effects are selected after all";
  CEffectBase* shown = sheet->GetSettings() ? sheet->GetSettings()->GetEffect() : nullptr;
  ASSERT_NE(dynamic_cast<CEffectFade*>(shown), nullptr) << "the sheet shows no inserted Fade";
  EXPECT_TRUE(shown->GetTarget() == first || shown->GetTarget() == second);
  Screenshot(m_frame, "sheet-several");
  // A new selection brings the sheet back to following it.
  m_scene->SelectChild(first);
  m_frame->RefreshPanels();
  Pump(0.2);
  EXPECT_EQ(sheet->GetSettings()->GetEffect(), CEffectSheetDlg::FindShownEffect(m_doc));
}

TEST_F(ModelServicesScenario, ALargeMovieOpensUnderTheProgressDisplay) {
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.path() + "/large.qmv");
  for (int i = 0; i < 200; ++i) AddRectShape(*m_scene, CColor(BYTE(i), 0, 0), i * 20, 0, i * 20 + 400, 400, false);
  ASSERT_TRUE(m_doc->OnSaveDocument(path, nullptr));
  CloseEveryMovieUnasked();
  // Each reading step seems to take a third of a second: the display comes
  // up as a long open would make it.
  int64_t now = 0;
  bool shown = false;
  const wxString title = CFile::TitleOfPath(path).ToUtf8();
  SetProgressClockForTesting([&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* top = dynamic_cast<wxTopLevelWindow*>(w); top && top->IsShown() && top->GetTitle() == title)
        shown = true;
    return now += 300;
  });
  CDocument* opened = App()->GetMovieDocuments()->OpenDocumentFile(path);
  SetProgressClockForTesting(nullptr);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(shown) << "the open showed no progress";
  EXPECT_FALSE(IsProgressActive()) << "the display stays after the open";
  auto* scene = dynamic_cast<CSceneObj*>(ActiveMovie()->GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetChildren().GetCount(), 200);
}

// The progress display of the program, when it is up.
CProgressDlg* ShownProgress() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* dlg = dynamic_cast<CProgressDlg*>(w); dlg && dlg->IsShown()) return dlg;
  return nullptr;
}

void ClickCancel(CProgressDlg* dlg) {
  wxWindow* cancel = dlg->FindWindow(wxID_CANCEL);
  wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
  click.SetEventObject(cancel);
  cancel->GetEventHandler()->ProcessEvent(click);
}

// File > Save of a large movie: the bar starts near empty and fills as the
// records are written (it showed the position in the file being written
// over that file's own length: empty or full, nothing between).
TEST_F(ModelServicesScenario, ALargeMovieSavesUnderABarThatGrowsWithTheWrite) {
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.path() + "/large.qmv");
  for (int i = 0; i < 200; ++i) AddRectShape(*m_scene, CColor(BYTE(i), 0, 0), i * 20, 0, i * 20 + 400, 400, false);
  ASSERT_TRUE(m_doc->OnSaveDocument(path, nullptr));
  m_doc->SetPathName(path);
  m_doc->SetModifiedFlag(TRUE);
  int64_t now = 0;
  std::vector<int> bars;
  bool shot = false;
  SetProgressClockForTesting([&] {
    if (CProgressDlg* dlg = ShownProgress()) {
      bars.push_back(dynamic_cast<wxGauge*>(dlg->FindWindow(CProgressDlg::kIdBar))->GetValue());
      if (!shot && bars.back() > kProgressBarRange / 3) {
        Screenshot(dlg, "save-progress");
        shot = true;
      }
    }
    return now += 300;
  });
  {
    ScopedServices<ScriptedServices> services;
    m_frame->ExecuteCommand(cmd::kFileSave);
    EXPECT_TRUE(services->messages.empty());
  }
  SetProgressClockForTesting(nullptr);
  EXPECT_FALSE(m_doc->IsModified()) << "the save did not happen";
  ASSERT_GE(bars.size(), 3u) << "the save showed no progress";
  EXPECT_LT(bars.front(), kProgressBarRange / 4) << "the bar started full";
  EXPECT_GT(bars.back(), kProgressBarRange * 3 / 4) << "the bar did not fill";
  EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end())) << "the bar went back";
  // On the way: not a jump from empty to full.
  EXPECT_TRUE(std::any_of(bars.begin(), bars.end(),
                          [](int v) { return v > kProgressBarRange / 10 && v < kProgressBarRange * 9 / 10; }))
      << "the bar never showed the save half done";
}

// Cancel on the progress of an open or a save ends it without a word: the
// open leaves no movie behind and says nothing of an unreadable file; the
// save leaves the old file as it was and the movie unsaved.
TEST_F(ModelServicesScenario, CancelOnTheProgressEndsAnOpenOrASaveQuietly) {
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.path() + "/large.qmv");
  for (int i = 0; i < 200; ++i) AddRectShape(*m_scene, CColor(BYTE(i), 0, 0), i * 20, 0, i * 20 + 400, 400, false);
  ASSERT_TRUE(m_doc->OnSaveDocument(path, nullptr));
  const std::string saved = kovrin::test::ReadFileText(path.ToUtf8());
  ASSERT_FALSE(saved.empty());
  int64_t now = 0;
  int reports = 0;
  auto cancelSoon = [&] {
    if (CProgressDlg* dlg = ShownProgress(); dlg && ++reports == 3) {
      Screenshot(dlg, "cancelling");
      ClickCancel(dlg);
    }
    return now += 300;
  };

  // The save: one more rectangle, then File > Save, cancelled.
  m_doc->SetPathName(path);
  AddRectShape(*m_scene, CColor(0, 0, 255), 0, 500, 400, 900, false);
  m_doc->SetModifiedFlag(TRUE);
  SetProgressClockForTesting(cancelSoon);
  {
    ScopedServices<ScriptedServices> services;
    m_frame->ExecuteCommand(cmd::kFileSave);
    EXPECT_TRUE(services->messages.empty()) << services->messages[0].text.ToUtf8();
  }
  SetProgressClockForTesting(nullptr);
  EXPECT_GE(reports, 3) << "the save showed no progress";
  EXPECT_EQ(kovrin::test::ReadFileText(path.ToUtf8()), saved) << "the cancelled save changed the file";
  EXPECT_TRUE(m_doc->IsModified()) << "a cancelled save is no save";
  EXPECT_EQ(m_scene->GetChildren().GetCount(), 201) << "the movie stays as it was";

  // The open of the same file, cancelled.
  m_doc->SetModifiedFlag(FALSE);
  CloseEveryMovieUnasked();
  reports = 0;
  SetProgressClockForTesting(cancelSoon);
  CDocument* opened = nullptr;
  {
    ScopedServices<ScriptedServices> services;
    opened = App()->GetMovieDocuments()->OpenDocumentFile(path);
    EXPECT_TRUE(services->messages.empty()) << services->messages[0].text.ToUtf8();
  }
  SetProgressClockForTesting(nullptr);
  EXPECT_GE(reports, 3) << "the open showed no progress";
  EXPECT_EQ(opened, nullptr);
  EXPECT_FALSE(IsProgressActive());
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true))
    EXPECT_NE(doc->GetPathName(), path) << "the cancelled open left its movie";
  Screenshot(m_frame, "open-cancelled");
  // Opened again without Cancel, the file is whole.
  opened = App()->GetMovieDocuments()->OpenDocumentFile(path);
  ASSERT_NE(opened, nullptr);
  auto* scene = dynamic_cast<CSceneObj*>(ActiveMovie()->GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetChildren().GetCount(), 200);
}

TEST_F(ModelServicesScenario, TheObjectPanelLetsGoOfTheToolTemplateWhenTheMovieCloses) {
  // The Rectangle tool chosen with nothing selected: the Object panel
  // edits the tool's template, which the movie owns.
  auto* page = FindPanel<CObjectPage>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kRectangleTool));
  ShowBar(page);
  m_frame->RefreshPanels();
  CGraphicObj* shapeTemplate = shape_page::Template(m_doc);
  ASSERT_NE(shapeTemplate, nullptr);
  ASSERT_TRUE(PumpUntil(
      [&] {
        const auto& shown = page->GetShownShapes();
        return shown.size() == 1 && shown.front() == shapeTemplate;
      },
      3));
  Screenshot(m_frame, "template");
  // Whatever still holds a movie object is told before the objects the
  // close queued are freed; by then the template is gone with the movie.
  const CQJObjectHandle script = GetScriptObjectOf(*shapeTemplate);
  bool heldAfterItWent = false;
  CDeletedObjectsWatch watch([&] {
    if (script->GetWrappedObject()) return;
    for (const CGraphicObj* s : page->GetShownShapes())
      if (s == shapeTemplate) heldAfterItWent = true;
  });
  CloseEveryMovieUnasked();
  Pump(0.3);
  EXPECT_FALSE(heldAfterItWent) << "the Object panel kept the template the closed movie freed";
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kSelectTool));
}

TEST_F(ModelServicesScenario, ShortMemoryDropsTheImagesScaledCopies) {
  std::vector<DWORD> words(size_t(256) * 256, 0xFF336699);
  CSmartHandle<CBitsObj> bits;
  bits.SetPointer(new CBitsObj());
  bits->SetPixelData(words.data(), 256, 256);
  CCanvas canvas(40, 40);
  ASSERT_TRUE(bits->Draw(canvas, CRect(0, 0, 32, 32), true, true));
  ASSERT_GT(bits->GetScaledCopyCount(), 0u) << "a thumbnail keeps its scaled copy";
  // The model's low-memory handler (a compression that ran out of memory).
  RunLowMemoryHandler();
  EXPECT_EQ(bits->GetScaledCopyCount(), 0u);
}

}  // namespace
}  // namespace app_test
