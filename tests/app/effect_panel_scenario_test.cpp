// The effect settings panel in the real application, driven with simulated
// keys and clicks: View > Effect Panel shows it docked; an effect added to
// the selected shape shows in it; its duration, an easing value and a
// setting of its type are typed in; each change is one undo entry and the
// stage shows it at the current frame; Undo brings the panel back with the
// movie; "Load" drops the effect menu whose choice replaces the effect.
// Then every type's pages are pictured on a text.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "app_env.h"
#include "support/video_files.h"
#include "document/movie_export.h"
#include "media/video_stream.h"
#include "media/video_obj.h"
#include "media/media_character.h"
#include "media/import_settings.h"
#include "document/doc_command_table.h"
#include "model/cached_options.h"
#include "effect_editor/effect_page_view.h"
#include "shell/framework/script_edit.h"
#include "effects/types/effect_typewriter.h"
#include "controls/char_button.h"
#include "support/popup_watch.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "effect_editor/effect_filter_page.h"
#include "effect_editor/effect_settings_panel.h"
#include "effect_editor/effect_sheet_dlg.h"
#include "properties/filters/filter_value_editors.h"
#include "effects/effect_base.h"
#include "effects/effect_key.h"
#include "effects/effect_options.h"
#include "effects/effect_settings.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_fade.h"
#include "effects/types/effect_presets.h"
#include "effects/types/effect_scale_letter.h"
#include "effects/types/effect_zoom.h"
#include "effects/ui/effect_menus.h"
#include "files/file_location.h"
#include "controls/color_menu.h"
#include "controls/menu_utils.h"
#include "model/effect_list.h"
#include "imaging/filter_list.h"
#include "imaging/filter_properties.h"
#include "model/scene_obj.h"
#include "properties/filters/filter_page.h"
#include "model/shape_object_factory.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"
#include "styles/ui/gradient_bar.h"
#include "shell/framework/wx_convert.h"
#include "support/artifacts.h"
#include "support/sent_input.h"
#include "text/text_obj.h"

namespace app_test {
namespace {

std::string FileName(std::string s) {
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

class EffectPanelScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    ASSERT_TRUE(OpenNewMovie());
    m_doc = ActiveMovie();
    m_scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
    ASSERT_NE(m_scene, nullptr);
  }
  // The changed movie goes without a question: a later test in this
  // program must not meet a "save changes?" box.
  void TearDown() override {
    if (CustomDockManager* dock = App() && m_widened ? m_frame->GetDockManager() : nullptr)
      dock->SetSideExtent(DockSide::Right, m_sideWas);
    if (CustomDockManager* dock = App() && m_heightened >= 0 ? m_frame->GetDockManager() : nullptr)
      dock->SetGroupLengths(DockSide::Right, m_heightened, m_lengthsWere.first, m_lengthsWere.second);
    if (App()) CloseEveryMovieUnasked();
    ShowMoreTabsOff();
  }
  size_t Undos() const { return m_doc->GetStateList()->GetCount(); }
  void Shot(const std::string& name) { Screenshot(m_frame, name); }
  CEffectSheetDlg* Panel() {
    return dynamic_cast<CEffectSheetDlg*>(XDockingDialogBar::FindByClassName(CString(u"CEffectSheetDlg")));
  }
  // A text "abc" reading "Abc" on the stage, selected.
  CTextObj* AddSelectedText() {
    CTextObj* text = nullptr;
    {
      DocUpdateScope scope(m_doc);
      text = new CTextObj(u"Abc", m_scene);
      m_scene->AddChildTail(text);
      text->SetName(CString(u"abc"));
    }
    Select(text);
    return text;
  }
  // A box "box" on the stage, selected.
  CSymbolObj* AddSelectedBox(const CColor& colour) {
    CSymbolObj* shape = nullptr;
    {
      DocUpdateScope scope(m_doc);
      shape = CreateRectangleShapeObject(m_scene, CDoubleRect(2000, 2000, 6000, 5000), colour, CString(u"box"));
      if (!shape) return nullptr;
      m_scene->AddChildTail(shape);
    }
    Select(shape);
    return shape;
  }
  // View > Effect Panel, once the panel is on the screen; null when it
  // does not come.
  // With `wide` the panel's side of the frame is made wide enough for a
  // page's columns, as a user would drag it (and narrow again after the
  // test).
  CEffectSheetDlg* ShowPanel(bool wide = false) {
    if (!m_frame->ExecuteCommand(cmd::kEffectPanel)) return nullptr;
    CEffectSheetDlg* panel = Panel();
    if (!panel || !PumpUntil([&] { return panel->IsShownOnScreen(); }, 3)) return nullptr;
    CustomDockManager* dock = m_frame->GetDockManager();
    if (wide && dock) {
      m_sideWas = dock->GetLayout().sides[size_t(DockSide::Right)].extent;
      m_widened = true;
      dock->SetSideExtent(DockSide::Right, 420);
    }
    return PumpUntil([&] { return panel->IsShownOnScreen(); }, 3) ? panel : nullptr;
  }
  int m_sideWas = 0;
  bool m_widened = false;
  // The panels above the effect panel on its side made short, as a user
  // would drag their divider, for a page that needs the height (and as
  // they were after the test).
  bool MakePanelTall() {
    CustomDockManager* dock = m_frame->GetDockManager();
    if (!dock) return false;
    const auto& groups = dock->GetLayout().sides[size_t(DockSide::Right)].groups;
    // The divider above the panel's group (the Outline group's, under
    // Properties, in the default arrangement).
    int group = -1;
    for (size_t g = 0; g < groups.size() && group < 0; ++g)
      for (const CString& key : groups[g].panels)
        if (key == CString(u"CEffectSheetDlg")) group = int(g);
    if (group < 1) return false;
    m_heightened = group - 1;
    m_lengthsWere = {groups[size_t(m_heightened)].length, groups[size_t(m_heightened) + 1].length};
    dock->SetGroupLengths(DockSide::Right, m_heightened, 40, 0);
    Pump(0.2);
    return true;
  }
  int m_heightened = -1;
  std::pair<int, int> m_lengthsWere;
  // A box with a Move effect whose filters are on, and the effect's
  // Filter page in front in a wide and tall panel; null when any step
  // fails.
  CEffectFilterPage* FilterPageOfAMove(CEffectBase*& move) {
    CSymbolObj* shape = AddSelectedBox(CColor(200, 120, 40));
    CEffectSheetDlg* panel = shape ? ShowPanel(true) : nullptr;
    if (!panel || !MakePanelTall() || !m_frame->ExecuteCommand(35045)) return nullptr;  // Move
    move = dynamic_cast<CEffectBase*>(shape->GetEffectList().GetFirstEffect());
    CEffectSettingsPanel* settings = panel->GetSettings();
    if (!move || !PumpUntil([&] { return settings->GetEffect() == move; }, 3)) return nullptr;
    Click(settings->FindWindow(CEffectSettingsPanel::kFilterId));
    if (!PumpUntil([&] { return move->HasFilters() && settings->GetFilterPage(); }, 3)) return nullptr;
    CEffectFilterPage* page = settings->GetFilterPage();
    for (int i = 0; i < settings->GetPageCount(); ++i)
      if (settings->GetPageCaption(i) == "Filter") settings->SelectPage(i);
    return PumpUntil([&] { return page->IsShownOnScreen() && page->GetNameWidth() > 0; }, 3) ? page : nullptr;
  }
  // The Insert menu's command chosen on the page; false when the filter
  // does not come.
  bool InsertFilter(CEffectFilterPage* page, const CEffectBase& effect, int command) {
    const int count = EffectFilterCount(effect);
    SetMenuTrackHookForTesting([command](wxMenu&, const wxPoint&) { return WxIdFromCommand(UINT(command)); });
    Click(page->FindWindow(CEffectFilterPage::kInsertId));
    SetMenuTrackHookForTesting(nullptr);
    return PumpUntil([&] { return EffectFilterCount(effect) == count + 1; }, 3);
  }
  void Select(CDorvoObj* o) {
    DocUpdateScope scope(m_doc);
    m_scene->SelectChild(o);
  }
  // The stage stands on `frame` with "Preview Frame" on: it shows the
  // effects there (without the preview each object stands in its own
  // placement).
  void GoToFrame(int frame) {
    if (!m_doc->GetDocObj()->IsFramePreviewActive()) {
      ASSERT_TRUE(m_frame->ExecuteCommand(34112));
      ASSERT_TRUE(m_doc->GetDocObj()->IsFramePreviewActive());
    }
    DocUpdateScope scope(m_doc);
    m_scene->SetCurrentFrame(frame, true);
  }
  wxImage StagePicture() {
    CStageWindow* stage = m_frame->GetStage();
    stage->Update();
    Pump(0.05);
    return stage->RenderToBitmap().ConvertToImage();
  }
  static bool SamePicture(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * size_t(a.GetHeight()) * 3, b.GetData());
  }
  // A click at a screen point.
  void ClickAt(const wxPoint& at) {
    m_sim.MouseMove(at);
    Pump(0.05);
    m_sim.MouseClick();
    Pump(0.3);
  }
  void Click(wxWindow* w) {
    const wxRect r = w->GetScreenRect();
    ClickAt(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  }
  // The text typed over what the focused field holds, then Enter.
  void TypeOver(const char* text) {
    m_sim.Char('A', wxMOD_CONTROL);
    m_sim.Text(text);
    m_sim.Char(WXK_RETURN);
    Pump(0.3);
  }
  // A click near the left end of an edit field (a spin field has its
  // buttons at the right), then the text typed over what it held.
  void TypeInto(wxWindow* w, const char* text) {
    const wxRect r = w->GetScreenRect();
    ClickAt(wxPoint(r.x + std::min(12, r.width / 4), r.y + r.height / 2));
    TypeOver(text);
  }
  // A filter's value on the filter page: a click into its field, then the
  // text typed over what it held.
  // The field is scrolled wholly into the list (a field cut at the list's
  // bottom takes no click), and the click must give it the focus: typed
  // elsewhere, the Enter would press whatever button had the focus.
  bool TypeIntoFilter(CEffectFilterPage* page, int index, int id, bool end, const char* text) {
    wxWindow* control = page->GetValueControl(index, id, end);
    if (!control || !control->IsShownOnScreen()) return false;
    page->MakeVisible(control);
    Pump(0.05);
    const wxRect r = control->GetScreenRect();
    const wxRect list(page->GetList()->GetScreenPosition(), page->GetList()->GetClientSize());
    EXPECT_TRUE(list.Contains(r)) << "the field " << r.y << ".." << r.GetBottom() << " in the list "
                                  << list.y << ".." << list.GetBottom();
    ClickAt(wxPoint(r.x + std::min(12, r.width / 4), r.y + r.height / 2));
    wxWindow* focus = wxWindow::FindFocus();
    while (focus && focus != control) focus = focus->GetParent();
    if (!focus) {
      ADD_FAILURE() << "the click left the focus elsewhere";
      return false;
    }
    TypeOver(text);
    return true;
  }
  // A click on a value's control: a check box toggles, a field takes the
  // focus.
  bool ClickValue(CEffectPageView* page, const wxString& name) {
    wxWindow* control = page ? page->GetControl(name) : nullptr;
    if (!control || !control->IsShownOnScreen()) return false;
    page->MakeVisible(name);
    Pump(0.05);
    Click(control);
    return true;
  }
  bool TypeIntoValue(CEffectPageView* page, const wxString& name, const char* text) {
    wxWindow* control = page ? page->GetControl(name) : nullptr;
    if (!control || !control->IsShownOnScreen()) return false;
    page->MakeVisible(name);
    Pump(0.05);
    TypeInto(control, text);
    return true;
  }
  CEffectPageView* Page(CEffectSettingsPanel* settings, const wxString& caption) {
    for (int i = 0; i < settings->GetPageCount(); ++i) {
      if (settings->GetPageCaption(i) != caption) continue;
      settings->SelectPage(i);
      Pump(0.1);
      return settings->GetPageView(caption);
    }
    return nullptr;
  }
  // A click on "Load", and the item of the command picked from the menu
  // it drops (answered in place of the user). The texts of the menu's top
  // level go to `offered`; false when the item is missing or greyed.
  bool ChooseFromLoadMenu(CEffectSettingsPanel* settings, int commandId, std::vector<wxString>* offered = nullptr) {
    bool dropped = false, enabled = false;
    SetMenuTrackHookForTesting([&](wxMenu& menu, const wxPoint&) {
      dropped = true;
      if (offered)
        for (wxMenuItem* item : menu.GetMenuItems()) offered->push_back(item->GetItemLabelText());
      wxMenuItem* item = menu.FindItem(WxIdFromCommand(UINT(commandId)));
      enabled = item && item->IsEnabled();
      return enabled ? item->GetId() : 0;
    });
    Click(settings->FindWindow(CEffectSettingsPanel::kLoadId));
    PumpUntil([&] { return dropped; }, 3);
    SetMenuTrackHookForTesting(nullptr);
    Pump(0.2);
    return dropped && enabled;
  }

  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_doc = nullptr;
  CSceneObj* m_scene = nullptr;
  test_support::SentInput m_sim;
};

TEST_F(EffectPanelScenario, ChooseAnEffectAndChangeItsDurationEasingAndTypeSetting) {
  CSymbolObj* shape = AddSelectedBox(CColor(200, 30, 30));
  ASSERT_NE(shape, nullptr);

  // View > Effect Panel shows the docked panel, empty while the shape has
  // no effect.
  CEffectSheetDlg* panel = ShowPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(MakePanelTall());  // the page's rows need more than the trees' height
  CEffectSettingsPanel* settings = panel->GetSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->GetEffect(), nullptr);

  // Without an effect there is nothing to replace: "Load" is greyed.
  EXPECT_FALSE(settings->FindWindow(CEffectSettingsPanel::kLoadId)->IsEnabled());

  // Insert > Effect > Zoom > Zoom In adds a Zoom to the shape: one undo
  // entry, shown at once.
  const size_t beforeAdd = Undos();
  ASSERT_TRUE(m_frame->ExecuteCommand(35046));
  auto* zoom = dynamic_cast<CEffectZoom*>(shape->GetEffectList().GetFirstEffect());
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(Undos(), beforeAdd + 1);
  ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() == zoom; }, 3));
  Shot("01-zoom-added");

  // The stage stands in the effect's frames.
  GoToFrame(zoom->GetStartFrame() + 4);
  Pump(0.2);
  wxImage picture = StagePicture();

  // The duration, typed into the header.
  size_t undos = Undos();
  TypeInto(settings->FindWindow(CEffectSettingsPanel::kDurationId), "30");
  ASSERT_TRUE(PumpUntil([&] { return zoom->GetDuration() == 30; }, 3)) << zoom->GetDuration();
  EXPECT_EQ(Undos(), undos + 1);
  wxImage now = StagePicture();
  EXPECT_FALSE(SamePicture(picture, now)) << "the stage shows the longer zoom at the current frame";
  picture = now;
  Shot("02-duration");

  // A Zoom shows only its own page until ">>" asks for more options;
  // "<<" is shown in its place then.
  EXPECT_EQ(Page(settings, "Easing"), nullptr);
  wxWindow* more = settings->FindWindow(CEffectSettingsPanel::kMoreTabsId);
  wxWindow* fewer = settings->FindWindow(CEffectSettingsPanel::kFewerTabsId);
  ASSERT_TRUE(more && fewer);
  EXPECT_TRUE(more->IsShown());
  EXPECT_FALSE(fewer->IsShown());
  undos = Undos();
  Click(more);
  ASSERT_TRUE(PumpUntil([&] { return fewer->IsShown() && !more->IsShown(); }, 3));
  EXPECT_EQ(Undos(), undos) << "an option of the panel, not of the movie";

  // The easing of the scale on the Easing page: ease at the start, then
  // its acceleration.
  CEffectPageView* easing = Page(settings, "Easing");
  ASSERT_NE(easing, nullptr);
  undos = Undos();
  ASSERT_TRUE(ClickValue(easing, "scale.easeatstart"));
  if (!zoom->Easing(kEaseScale).easeAtStart) { ASSERT_TRUE(ClickValue(easing, "scale.easeatstart")); }
  ASSERT_TRUE(PumpUntil([&] { return zoom->Easing(kEaseScale).easeAtStart; }, 3));
  EXPECT_EQ(Undos(), undos + 1);
  ASSERT_TRUE(TypeIntoValue(easing, "scale.acceleration", "3"));
  ASSERT_TRUE(PumpUntil([&] { return zoom->Easing(kEaseScale).acceleration == 3; }, 3))
      << zoom->Easing(kEaseScale).acceleration;
  EXPECT_EQ(Undos(), undos + 2);
  now = StagePicture();
  EXPECT_FALSE(SamePicture(picture, now)) << "the stage shows the eased zoom";
  picture = now;
  Shot("03-easing");

  // "Morphing" (offered for a shape) gives the effect a shape to morph to,
  // and takes it away again: one undo entry each.
  wxWindow* morphing = settings->FindWindow(CEffectSettingsPanel::kMorphingId);
  ASSERT_TRUE(morphing && morphing->IsShown());
  undos = Undos();
  Click(morphing);
  ASSERT_TRUE(PumpUntil([&] { return zoom->HasMorph(); }, 3));
  EXPECT_EQ(Undos(), undos + 1);
  Click(morphing);
  ASSERT_TRUE(PumpUntil([&] { return !zoom->HasMorph(); }, 3));
  EXPECT_EQ(Undos(), undos + 2);

  // The type's own setting: zoom out instead of in, from its list.
  CEffectPageView* own = Page(settings, "Zoom");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetLabel("_zoomout"), "Direction:");
  EXPECT_EQ(own->GetShownText("_zoomout"), "Zoom in");
  undos = Undos();
  ASSERT_TRUE(settings->SetPageValue("_zoomout", 1));
  ASSERT_TRUE(PumpUntil([&] { return zoom->IsZoomOut(); }, 3));
  EXPECT_EQ(Undos(), undos + 1);
  now = StagePicture();
  EXPECT_FALSE(SamePicture(picture, now)) << "the stage shows the zoom out";
  Shot("04-zoom-out");

  // "Play" steps the stage through the effect's frames and leaves it at the
  // last one; "Stop", shown in its place meanwhile, ends it early.
  wxWindow* play = settings->FindWindow(CEffectSettingsPanel::kPlayId);
  wxWindow* stop = settings->FindWindow(CEffectSettingsPanel::kStopId);
  ASSERT_TRUE(play && stop);
  EXPECT_FALSE(stop->IsShown());
  undos = Undos();
  // At two frames a second the effect plays for 15 seconds: long enough
  // for the checks and "Stop" to come first on a busy machine.
  const double rate = m_doc->GetDocObj()->GetFrameRate();
  m_doc->GetDocObj()->SetFrameRate(2);
  GoToFrame(zoom->GetStartFrame());
  Click(play);
  ASSERT_TRUE(PumpUntil([&] { return m_scene->GetCurrentFrame() > zoom->GetStartFrame(); }, 3));
  EXPECT_TRUE(stop->IsShown());
  EXPECT_FALSE(play->IsShown());
  Shot("04b-playing");
  Click(stop);
  ASSERT_TRUE(PumpUntil([&] { return !panel->IsPlayingEffect(); }, 3));
  const int stoppedAt = m_scene->GetCurrentFrame();
  EXPECT_LT(stoppedAt, zoom->GetLastFrame());
  EXPECT_TRUE(play->IsShown());
  Pump(0.6);
  EXPECT_EQ(m_scene->GetCurrentFrame(), stoppedAt) << "stopped where it was";
  // At the movie's own rate it plays to the end.
  m_doc->GetDocObj()->SetFrameRate(rate);
  GoToFrame(zoom->GetStartFrame());
  Click(play);
  ASSERT_TRUE(PumpUntil([&] { return !panel->IsPlayingEffect(); }, 10));
  EXPECT_EQ(m_scene->GetCurrentFrame(), zoom->GetLastFrame());
  EXPECT_EQ(Undos(), undos) << "playing changes nothing in the movie";
  GoToFrame(zoom->GetStartFrame() + 4);

  // Undo takes the last change back; the panel shows the movie's effect
  // again (a new object after the undo) with the old setting.
  ASSERT_TRUE(m_frame->ExecuteCommand(cmd::kEditUndo));
  auto undoneZoom = [&]() -> CEffectZoom* {
    auto* scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
    auto* restored = scene ? dynamic_cast<CSymbolObj*>(scene->GetChildren().GetTail()) : nullptr;
    return restored ? dynamic_cast<CEffectZoom*>(restored->GetEffectList().GetFirstEffect()) : nullptr;
  };
  ASSERT_TRUE(PumpUntil([&] { return undoneZoom() && !undoneZoom()->IsZoomOut(); }, 3));
  CEffectZoom* undone = undoneZoom();
  EXPECT_EQ(undone->GetDuration(), 30);
  ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() == undone; }, 3));
  // The pages may have been built anew for the restored effect: the page
  // found before the undo may be gone.
  own = Page(settings, "Zoom");
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(own->Has("_zoomout"));
  EXPECT_EQ(own->GetShownText("_zoomout"), "Zoom in");
  Shot("05-undone");

  // Save... and Load, with the file dialogs answered: a named Zoom goes to
  // a preset file of the effects folder, and the load menu lists it then.
  ScopedServices<ScriptedServices> services;
  kovrin::test::TempDir dir;
  CEffectsLocation location;
  const int oldMode = location.GetMode();
  const CString oldFolder = location.GetFolder();
  location.SetMode(1);
  location.SetFolder(CString::FromUtf8(dir.path()));
  struct Restore {
    int mode;
    CString folder;
    ~Restore() {
      CEffectsLocation l;
      l.SetMode(mode);
      l.SetFolder(folder);
    }
  } restore{oldMode, oldFolder};
  TypeInto(settings->FindWindow(CEffectSettingsPanel::kNameId), "slow zoom");
  ASSERT_TRUE(PumpUntil([&] { return undoneZoom() && undoneZoom()->CEffectObj::GetName() == CString(u"slow zoom"); }, 3));
  const std::string zoomFile = dir.File("slow zoom.qfx");
  services->fileAnswers.push_back({CString::FromUtf8(zoomFile)});
  Click(settings->FindWindow(CEffectSettingsPanel::kSaveId));
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(zoomFile); }, 3));
  ASSERT_EQ(services->fileRequests.size(), 1u);
  EXPECT_EQ(services->fileRequests[0].fileName, CString(u"slow zoom.qfx"));

  auto shownEffect = [&]() -> CEffectObj* {
    auto* scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
    auto* box = scene ? dynamic_cast<CSymbolObj*>(scene->GetChildren().GetTail()) : nullptr;
    return box ? box->GetEffectList().GetFirstEffect() : nullptr;
  };
  const CEffectObj* replaced = shownEffect();
  const int start = replaced->GetStartFrame();

  // The load menu: its first top-level items, and a type chosen from it
  // replaces the effect, keeping its start and length, as one undo entry.
  undos = Undos();
  std::vector<wxString> offered;
  ASSERT_TRUE(ChooseFromLoadMenu(settings, 35004, &offered)) << "Blur";
  ASSERT_GE(offered.size(), 5u);
  EXPECT_EQ(offered[0], "Browse...");
  EXPECT_NE(std::find(offered.begin(), offered.end(), wxString("slow zoom")), offered.end())
      << "the preset file just saved";
  EXPECT_NE(std::find(offered.begin(), offered.end(), wxString("Core Effects")), offered.end());
  ASSERT_TRUE(PumpUntil([&] { return shownEffect() && shownEffect() != replaced; }, 3));
  EXPECT_EQ(shownEffect()->GetStartFrame(), start);
  EXPECT_EQ(shownEffect()->GetDuration(), 30);
  EXPECT_EQ(dynamic_cast<CEffectBase*>(shownEffect())->GetTarget()->GetEffectList().GetChildren().GetCount(), 1);
  EXPECT_EQ(Undos(), undos + 1);
  CString label;
  ASSERT_TRUE(m_doc->GetStateList()->CanUndo(&label));
  EXPECT_NE(label.ToUtf8().find("Change effect settings for box"), std::string::npos) << label.ToUtf8();
  Shot("06-type-loaded");

  // The saved preset, from the same menu, brings the slow zoom back.
  undos = Undos();
  ASSERT_TRUE(ChooseFromLoadMenu(settings, effect_menus::kFirstPresetCommand)) << "slow zoom";
  ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<CEffectZoom*>(shownEffect()) != nullptr; }, 3));
  EXPECT_EQ(shownEffect()->CEffectObj::GetName(), CString(u"slow zoom"));
  EXPECT_EQ(shownEffect()->GetStartFrame(), start);
  EXPECT_EQ(Undos(), undos + 1);

  // "Browse..." asks for a file: a Fade preset from elsewhere takes the
  // zoom's place; a cancelled dialog leaves no undo entry.
  CEffectList spare;
  CEffectFade fade(&spare, true);
  kovrin::test::TempDir elsewhere;
  const std::string fadeFile = elsewhere.File("fade out.qfx");
  ASSERT_TRUE(SaveEffectFile(fade, CString::FromUtf8(fadeFile)));
  undos = Undos();
  services->fileAnswers.push_back({CString()});
  ASSERT_TRUE(ChooseFromLoadMenu(settings, 35048)) << "Browse...";
  EXPECT_EQ(Undos(), undos) << "nothing chosen, nothing changed";
  EXPECT_NE(dynamic_cast<CEffectZoom*>(shownEffect()), nullptr);
  services->fileAnswers.push_back({CString::FromUtf8(fadeFile)});
  ASSERT_TRUE(ChooseFromLoadMenu(settings, 35048)) << "Browse...";
  auto loaded = [&] { return dynamic_cast<CEffectFade*>(shownEffect()); };
  ASSERT_TRUE(PumpUntil([&] { return loaded() != nullptr; }, 3));
  EXPECT_TRUE(loaded()->IsFadeOut());
  EXPECT_EQ(loaded()->GetStartFrame(), start);
  EXPECT_EQ(loaded()->GetDuration(), 30);
  EXPECT_EQ(loaded()->GetTarget()->GetEffectList().GetChildren().GetCount(), 1);
  EXPECT_EQ(Undos(), undos + 1);
  ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() == loaded(); }, 3));
  Shot("06-preset-loaded");

  // "<<" goes back to fewer options: a Fade shows only its own page.
  Click(fewer);
  ASSERT_TRUE(PumpUntil([&] { return more->IsShown(); }, 3));
  EXPECT_EQ(Page(settings, "Easing"), nullptr);
}

// A Move's Motion page: the colour row's tint and its advanced channels,
// the angle link, the blend mode and the path rows. Rows show and take
// input as the modes chosen say; each change is one undo entry and the
// stage shows it at the effect's last frame.
// Edit > Select All with the keyboard in the duration's spin field selects
// the field's number, not the objects of the stage: what is typed next
// replaces the whole number.
// With "show effect settings" on, Insert Keyframe brings up the effect
// panel with the effect the new key selected; off, the panel stays away.
// A custom effect authored in the panel: a slider parameter whose field
// takes a formula (and the slider a number), then "Only show the custom
// pages": the panel shows the Author and Custom pages alone, and the
// Custom page alone outside authoring. Saved and opened again, the movie
// keeps the formula and the choice.
TEST_F(EffectPanelScenario, OnlyTheCustomPagesAndASlidersFormulaKeptThroughSaveAndOpen) {
  // Authoring is allowed in the preferences (Options/AllowAuthoring), and
  // off again after the test whatever happens.
  struct Authoring {
    int allowed = GetProfileInt(u"Options", u"AllowAuthoring", 0);
    Authoring() {
      WriteProfileInt(u"Options", u"AllowAuthoring", 1);
      ResetEffectOptionsCache();
    }
    ~Authoring() {
      SetEffectCustomEditing(false);
      WriteProfileInt(u"Options", u"AllowAuthoring", allowed);
      ResetEffectOptionsCache();
    }
  } authoring;
  CSymbolObj* shape = AddSelectedBox(CColor(40, 90, 200));
  ASSERT_NE(shape, nullptr);
  CEffectSheetDlg* panel = ShowPanel(true);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(MakePanelTall());
  ASSERT_TRUE(m_frame->ExecuteCommand(35046));  // Zoom In
  auto* zoom = dynamic_cast<CEffectZoom*>(shape->GetEffectList().GetFirstEffect());
  ASSERT_NE(zoom, nullptr);
  CEffectSettingsPanel* settings = panel->GetSettings();
  ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() == zoom; }, 3));
  Click(settings->FindWindow(CEffectSettingsPanel::kFilterId));
  ASSERT_TRUE(PumpUntil([&] { return zoom->HasFilters() && settings->GetFilterPage(); }, 3)) << "a Filter page";
  wxWindow* author = settings->FindWindow(CEffectSettingsPanel::kAuthorId);
  ASSERT_TRUE(author && PumpUntil([&] { return author->IsShownOnScreen(); }, 3));
  Click(author);
  ASSERT_TRUE(PumpUntil([&] { return IsEffectCustomEditingEnabled() && settings->GetPageCaption(0) == "Author"; }, 3));

  // The Author page: a parameter "spread", a slider from 0 to 50.
  size_t undos = Undos();
  ASSERT_TRUE(TypeIntoValue(Page(settings, "Author"), "variable1", "spread"));
  ASSERT_TRUE(PumpUntil([&] { return !zoom->CustomParameters().empty() && zoom->CustomParameters()[0].name == CString(u"spread"); }, 3));
  // The row's type from its list of the four kinds.
  {
    CEffectPageView* page = Page(settings, "Author");
    auto* type = page ? dynamic_cast<wxChoice*>(page->GetControl("type1")) : nullptr;
    ASSERT_NE(type, nullptr) << "the type is a list";
    ASSERT_EQ(type->GetCount(), 4u);
    EXPECT_EQ(type->GetString(2), "Slider");
    page->MakeVisible("type1");
    type->SetSelection(2);
    wxCommandEvent picked(wxEVT_CHOICE, type->GetId());
    picked.SetEventObject(type);
    picked.SetInt(2);
    type->GetEventHandler()->ProcessEvent(picked);
  }
  ASSERT_TRUE(PumpUntil([&] { return zoom->CustomParameters()[0].a == 2; }, 3));
  ASSERT_TRUE(PumpUntil([&] { CEffectPageView* a = Page(settings, "Author"); return a && a->IsValueShown("upper1"); }, 3))
      << "a slider's range shows";
  ASSERT_TRUE(TypeIntoValue(Page(settings, "Author"), "upper1", "50"));
  ASSERT_TRUE(PumpUntil([&] { return zoom->CustomParameters()[0].c == 50; }, 3));
  EXPECT_EQ(Undos(), undos + 3);

  // The Custom page: the slider's field takes a formula.
  CEffectPageView* custom = Page(settings, "Custom");
  ASSERT_NE(custom, nullptr);
  ASSERT_NE(custom->GetSlider("value1"), nullptr);
  EXPECT_TRUE(custom->GetSlider("value1")->IsShownOnScreen());
  EXPECT_FALSE(custom->IsValueShown("value2")) << "a row without a variable name is not in use";
  undos = Undos();
  ASSERT_TRUE(TypeIntoValue(custom, "value1", "_eduration / 2"));
  ASSERT_TRUE(PumpUntil([&] { return zoom->CustomParameters()[0].value == CString(u"_eduration / 2"); }, 3))
      << zoom->CustomParameters()[0].value.ToUtf8();
  EXPECT_EQ(Undos(), undos + 1);
  custom = Page(settings, "Custom");
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->GetShownText("value1"), "_eduration / 2");
  Shot("custom-slider-formula");
  // The slider moves the field's text: a press at its right end.
  {
    wxWindow* slider = custom->GetSlider("value1");
    const wxRect r = slider->GetScreenRect();
    undos = Undos();
    ClickAt(wxPoint(r.x + r.width * 3 / 4, r.y + r.height / 2));
    ASSERT_TRUE(PumpUntil([&] { return zoom->CustomParameters()[0].value != CString(u"_eduration / 2"); }, 3));
    long n = -1;
    EXPECT_TRUE(wxString(ToWx(zoom->CustomParameters()[0].value)).ToLong(&n)) << zoom->CustomParameters()[0].value.ToUtf8();
    EXPECT_GT(n, 0);
    EXPECT_LE(n, 50);
    EXPECT_EQ(Undos(), undos + 1);
  }
  custom = Page(settings, "Custom");
  ASSERT_TRUE(TypeIntoValue(custom, "value1", "_eduration / 2"));
  ASSERT_TRUE(PumpUntil([&] { return zoom->CustomParameters()[0].value == CString(u"_eduration / 2"); }, 3));

  // Only the custom pages: no page of the type, no easing, no filters.
  ASSERT_TRUE(ClickValue(Page(settings, "Author"), "_isonlycustompage"));
  ASSERT_TRUE(PumpUntil([&] { return zoom->IsOnlyCustomPages(); }, 3));
  ASSERT_TRUE(PumpUntil([&] { return settings->GetPageCount() == 2; }, 3)) << settings->GetPageCount();
  EXPECT_EQ(settings->GetPageCaption(0), "Author");
  EXPECT_EQ(settings->GetPageCaption(1), "Custom");
  EXPECT_EQ(settings->GetFilterPage(), nullptr);
  Shot("custom-pages-only-authoring");
  Click(author);
  ASSERT_TRUE(PumpUntil([&] { return !IsEffectCustomEditingEnabled() && settings->GetPageCount() == 1; }, 3))
      << settings->GetPageCount();
  EXPECT_EQ(settings->GetPageCaption(0), "Custom");
  Shot("custom-pages-only");

  // Saved, and opened again in the frame.
  kovrin::test::TempDir dir;
  const std::string saved = dir.File("custom.qmv");
  CString error;
  ASSERT_TRUE(m_doc->OnSaveDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(saved));
  CloseEveryMovieUnasked();
  auto* opened = dynamic_cast<CDorvoDoc*>(App()->GetMovieDocuments()->OpenDocumentFile(CString::FromUtf8(saved)));
  ASSERT_NE(opened, nullptr);
  m_doc = opened;
  m_scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(m_scene, nullptr);
  auto* box = dynamic_cast<CSymbolObj*>(m_scene->FindDescendantByName(CString(u"box"), false, nullptr, true));
  ASSERT_NE(box, nullptr);
  auto* again = dynamic_cast<CEffectBase*>(box->GetEffectList().GetFirstEffect());
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->CustomParameters().size(), 1u);
  EXPECT_EQ(again->CustomParameters()[0].value, CString(u"_eduration / 2"));
  EXPECT_TRUE(again->IsOnlyCustomPages());
  {
    DocUpdateScope scope(m_doc);
    m_scene->SelectChild(box);
    box->GetEffectList().ClearSelection();
    box->GetEffectList().AddChildToSelection(again, true);
  }
  ASSERT_TRUE(PumpUntil([&] { return Panel()->GetSettings()->GetEffect() == again; }, 5));
  settings = Panel()->GetSettings();
  ASSERT_EQ(settings->GetPageCount(), 1);
  custom = Page(settings, "Custom");
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->GetShownText("value1"), "_eduration / 2") << "the slider's field shows the formula again";
  Shot("custom-reopened");
}

TEST_F(EffectPanelScenario, InsertKeyframeShowsTheEffectPanelWhenAskedTo) {
  const bool was = IsShowEffectSettingsOn();
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    if (CEffectSheetDlg* panel = Panel(); panel && panel->IsShownOnScreen()) {
      m_frame->HidePanelBar(panel);
      ASSERT_TRUE(PumpUntil([&] { return !panel->IsShownOnScreen(); }, 3));
    }
    CSymbolObj* shape = AddSelectedBox(CColor(30, 30, 200));
    ASSERT_NE(shape, nullptr);
    m_scene->SetCurrentFrame(12, false);
    SetShowEffectSettings(on);
    ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertKeyframe));
    ASSERT_NE(shape->GetFirstSelectedEffect(), nullptr) << "the key is an effect of the box";
    Pump(0.3);
    CEffectSheetDlg* panel = Panel();
    EXPECT_EQ(panel && panel->IsShownOnScreen(), on);
    if (on) Shot("keyframe-shows-effect-panel");
  }
  SetShowEffectSettings(was);
}

TEST_F(EffectPanelScenario, SelectAllInTheDurationSpinFieldSelectsItsNumber) {
  CSymbolObj* other = AddSelectedBox(CColor(30, 30, 200));
  CSymbolObj* shape = AddSelectedBox(CColor(200, 30, 30));
  ASSERT_TRUE(other && shape);
  CEffectSheetDlg* panel = ShowPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(MakePanelTall());
  ASSERT_TRUE(m_frame->ExecuteCommand(35046));  // Zoom In
  auto* zoom = dynamic_cast<CEffectZoom*>(shape->GetEffectList().GetFirstEffect());
  ASSERT_NE(zoom, nullptr);
  CEffectSettingsPanel* settings = panel->GetSettings();
  ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() == zoom; }, 3));
  auto* duration = dynamic_cast<wxSpinCtrl*>(settings->FindWindow(CEffectSettingsPanel::kDurationId));
  ASSERT_NE(duration, nullptr);
  ASSERT_NE(duration->GetValue(), 7);
  const wxRect r = duration->GetScreenRect();
  ClickAt(wxPoint(r.x + std::min(12, r.width / 4), r.y + r.height / 2));
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == duration; }, 3));

  CCmdUIState update(cmd::kEditSelectAll);
  ASSERT_TRUE(m_frame->OnCmdMsg(cmd::kEditSelectAll, CN_UPDATE_COMMAND_UI, &update));
  EXPECT_EQ(update.enabled, std::optional<bool>(true));
  EXPECT_TRUE(m_frame->ExecuteCommand(cmd::kEditSelectAll));
  Pump(0.2);
  EXPECT_TRUE(m_scene->IsChildObjectSelected(shape));
  EXPECT_FALSE(m_scene->IsChildObjectSelected(other)) << "the stage's objects were selected";
  m_sim.Text("7");
  m_sim.Char(WXK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return zoom->GetDuration() == 7; }, 3)) << zoom->GetDuration();
  Shot("select-all-in-spin-field");
}

// A Move on a placed video: its Video page in the panel has "Deblock" and
// the key picture interval with its "set" box; ticked and 6 typed, the
// export codes a key picture every 6 pictures from the effect's first.
TEST_F(EffectPanelScenario, TheVideoPagesKeyframeIntervalGoesIntoTheExport) {
  kovrin::test::TempDir dir;
  const std::string avi = dir.File("pattern.avi");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(avi, "mpeg4", 64, 48, 20, 12));
  // Imported as it is, without asking.
  const import_settings::VideoImportAsker was =
      import_settings::SetVideoImportAsker([](CMediaCharacter&, const CString&, import_settings::SVideoImportAnswer&) { return true; });
  CDorvoObj* placed = nullptr;
  {
    DocUpdateScope scope(m_doc);
    UINT message = 0;
    placed = m_doc->GetDocObj()->ImportFile(1, CString::FromUtf8(avi), false, message);
  }
  import_settings::SetVideoImportAsker(was);
  auto* video = dynamic_cast<CVideoObj*>(placed);
  ASSERT_NE(video, nullptr);
  auto* core = dynamic_cast<CMediaCharacter*>(video->GetMediaCore().GetPointer());
  ASSERT_NE(core, nullptr);
  core->SetVideoCodec(3);
  Select(video);
  CEffectSheetDlg* panel = ShowPanel(true);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(MakePanelTall());
  ASSERT_TRUE(m_frame->ExecuteCommand(35045));  // Move
  auto* move = dynamic_cast<CEffectBase*>(video->GetEffectList().GetFirstEffect());
  ASSERT_NE(move, nullptr);
  CEffectSettingsPanel* settings = panel->GetSettings();
  ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() == move; }, 3));
  const double rate = m_doc->GetDocObj()->GetFrameRate();
  const auto keys = [&](const char* name) {
    CString error;
    const std::string swf = dir.File(std::string(name) + ".swf");
    EXPECT_TRUE(ExportMovieToSwf(*m_doc->GetDocObj(), CString::FromUtf8(swf), &error)) << error.ToUtf8();
    kovrin::test::WriteArtifact(".swf", kovrin::test::ReadFileText(swf), name);
    std::vector<int> out;
    const SVideoExport* coded = core->GetVideoExport(rate);
    for (size_t i = 0; coded && i < coded->keyFrames.size(); ++i)
      if (coded->keyFrames[i]) out.push_back(int(i));
    return out;
  };
  const std::vector<int> before = keys("EffectPanelScenario-video-media-keys");
  ASSERT_EQ(std::count(before.begin(), before.end(), 6), 0) << "the media's own interval has no key picture at 6";
  CEffectPageView* page = Page(settings, "Video");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->Has("_isdeblock"));
  EXPECT_FALSE(page->GetControl("_keyframeinterval")->IsEnabled()) << "unset: not editable";
  const size_t undos = Undos();
  ASSERT_TRUE(ClickValue(page, "_haskeyframeinterval"));
  ASSERT_TRUE(PumpUntil([&] { return page->GetControl("_keyframeinterval")->IsEnabled(); }, 3));
  ASSERT_TRUE(TypeIntoValue(page, "_keyframeinterval", "6"));
  ASSERT_TRUE(ClickValue(page, "_isdeblock"));
  EXPECT_TRUE(PumpUntil([&] { return move->GetKeyframeIntervalSetting() == 6 && move->IsVideoDeblock(); }, 3))
      << move->GetKeyframeIntervalSetting();
  EXPECT_GT(Undos(), undos);
  Shot("video-page-keyframe-interval");
  const std::vector<int> after = keys("EffectPanelScenario-video-effect-keys");
  for (int p = 0; p < std::min<int>(int(move->GetDuration()), 20); p += 6)
    EXPECT_EQ(std::count(after.begin(), after.end(), p), 1) << "a key picture at " << p;
}

TEST_F(EffectPanelScenario, MotionPageColourAngleBlendAndPathRows) {
  CSymbolObj* shape = AddSelectedBox(CColor(30, 30, 200));
  ASSERT_NE(shape, nullptr);
  CEffectSheetDlg* panel = ShowPanel(true);
  ASSERT_NE(panel, nullptr);
  // The page's rows need more than the trees' height.
  ASSERT_TRUE(MakePanelTall());
  CEffectSettingsPanel* settings = panel->GetSettings();
  ShowMoreTabsOn();
  ASSERT_TRUE(m_frame->ExecuteCommand(35045));  // Move
  auto* move = dynamic_cast<CEffectBase*>(shape->GetEffectList().GetFirstEffect());
  ASSERT_NE(move, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() == move; }, 3));
  GoToFrame(move->GetLastFrame());
  wxImage picture = StagePicture();

  CEffectPageView* motion = Page(settings, "Motion");
  ASSERT_NE(motion, nullptr);
  // The page is built again when a row's menu changes ("Advanced" adds the
  // colour's steps): its values are looked up afresh each time.
  auto page = [&]() { return settings->GetPageView("Motion"); };
  auto row = [&](const char* name) {
    EXPECT_TRUE(page() && page()->Has(name)) << name;
    return page() && page()->Has(name);
  };
  auto hidden = [&](const char* name) { return row(name) && !page()->IsValueShown(name); };
  auto enabled = [&](const char* name) { return row(name) && page()->IsValueEnabled(name); };
  EXPECT_TRUE(hidden("Color")) << "no tint while the colour is unchanged";
  EXPECT_TRUE(hidden("Red %"));
  EXPECT_FALSE(enabled("Advanced"));
  EXPECT_FALSE(enabled("Y angle mode")) << "linked to the X angle";
  EXPECT_FALSE(enabled("Path")) << "no effect after this one";

  // "Fade to" a red tint, half of it typed into its row.
  size_t undos = Undos();
  ASSERT_TRUE(settings->SetPageValue("Color mode", 3));
  ASSERT_TRUE(PumpUntil([&] { return move->EndKey().colorMode == unsigned(ModeSetX); }, 3));
  EXPECT_EQ(Undos(), undos + 1);
  ASSERT_FALSE(hidden("Color"));
  EXPECT_TRUE(enabled("Color"));
  EXPECT_TRUE(enabled("Advanced"));
  ASSERT_TRUE(settings->SetPageValue("Color", 0x0000FF));
  ASSERT_TRUE(TypeIntoValue(page(), "Tint amount", "50"));
  ASSERT_TRUE(PumpUntil([&] { return move->EndKey().redPercent == 50; }, 3)) << move->EndKey().redPercent;
  EXPECT_EQ(move->EndKey().redOffset, 128);
  EXPECT_EQ(move->EndKey().greenOffset, 0);
  EXPECT_EQ(Undos(), undos + 3);
  wxImage now = StagePicture();
  EXPECT_FALSE(SamePicture(picture, now)) << "the stage shows the tint at the end";
  picture = now;
  Shot("motion-tint");

  // "Advanced", clicked: the three channels in place of the tint.
  undos = Undos();
  ASSERT_TRUE(ClickValue(page(), "Advanced"));
  ASSERT_TRUE(PumpUntil([&] { return move->EndKey().separateChannels == 1; }, 3));
  EXPECT_EQ(Undos(), undos + 1);
  ASSERT_TRUE(PumpUntil([&] { return !hidden("Green +"); }, 3));
  EXPECT_TRUE(hidden("Color"));
  motion = page();
  ASSERT_NE(motion, nullptr);
  ASSERT_TRUE(TypeIntoValue(page(), "Green +", "200"));
  ASSERT_TRUE(PumpUntil([&] { return move->EndKey().greenOffset == 200; }, 3)) << move->EndKey().greenOffset;
  EXPECT_EQ(move->EndKey().redOffset, 128) << "untouched";
  EXPECT_EQ(Undos(), undos + 2);
  Shot("motion-advanced-colour");

  // The X angle turns both axes while they are linked.
  undos = Undos();
  ASSERT_TRUE(settings->SetPageValue("X angle mode", 2));  // Rotate to
  ASSERT_TRUE(TypeIntoValue(page(), "X angle", "45"));
  ASSERT_TRUE(PumpUntil([&] { return move->EndKey().xAngle == 45; }, 3)) << move->EndKey().xAngle;
  EXPECT_EQ(move->EndKey().angleMode, unsigned(ModeSetX | ModeSetY));
  EXPECT_EQ(move->EndKey().yAngle, 135);
  EXPECT_EQ(page()->GetShownText("Y angle"), "45");
  EXPECT_EQ(Undos(), undos + 2);
  now = StagePicture();
  EXPECT_FALSE(SamePicture(picture, now)) << "the stage shows the turn";
  Shot("motion-rotated");

  // Blend, curve and orientation.
  undos = Undos();
  ASSERT_TRUE(settings->SetPageValue("Blend", 4));  // Screen
  ASSERT_TRUE(settings->SetPageValue("Path type", 2));  // Linear
  ASSERT_TRUE(ClickValue(page(), "Orient to path"));
  ASSERT_TRUE(PumpUntil([&] { return move->IsOrientToPath(); }, 3));
  EXPECT_EQ(move->EndKey().blendMode, 4);
  EXPECT_EQ(move->GetMotionPathType(), 0);
  EXPECT_EQ(Undos(), undos + 3);
  ASSERT_TRUE(PumpUntil([&] { return enabled("Override angle"); }, 3));
  Shot("motion-blend-path");

  // A new start of its own ("New start") adds the start's page, which has
  // no path.
  ASSERT_TRUE(move->IsContinueFromPrevious());
  EXPECT_EQ(Page(settings, "Start at"), nullptr);
  Click(settings->FindWindow(CEffectSettingsPanel::kNewStartId));
  ASSERT_TRUE(PumpUntil([&] { return !move->IsContinueFromPrevious(); }, 3));
  ASSERT_TRUE(PumpUntil([&] { return Page(settings, "Start at") != nullptr; }, 3));
  CEffectPageView* start = Page(settings, "Start at");
  ASSERT_NE(start, nullptr);
  EXPECT_FALSE(start->IsValueEnabled("Path type"));
  EXPECT_FALSE(start->IsValueEnabled("Orient to path"));
  Shot("start-at");
}

// The Filter page of a Move: "Filter" in the header gives the effect its
// filter lists and the page; Insert adds a blur and a glow (one undo entry
// "Change filter for box" each), each in a box headed by its name with
// Start and End columns; a value typed into the blur's end field is read
// into the end list only (text that is no number changes nothing) and the
// object leaves the effect with it; the glow's flag check box and colour
// button change its end only; Up and Delete act on the selected filter.
// Below SWF 8 the page shows its note in place of the filters.
TEST_F(EffectPanelScenario, FilterPageInsertTypeMoveAndDelete) {
  CSymbolObj* shape = AddSelectedBox(CColor(30, 160, 60));
  ASSERT_NE(shape, nullptr);
  CEffectSheetDlg* panel = ShowPanel();
  ASSERT_NE(panel, nullptr);
  // The page's buttons and rows need more than the trees' height.
  ASSERT_TRUE(MakePanelTall());
  CEffectSettingsPanel* settings = panel->GetSettings();
  ASSERT_TRUE(m_frame->ExecuteCommand(35045));  // Move
  auto* move = dynamic_cast<CEffectBase*>(shape->GetEffectList().GetFirstEffect());
  ASSERT_NE(move, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() == move; }, 3));
  EXPECT_EQ(settings->GetFilterPage(), nullptr);

  size_t undos = Undos();
  Click(settings->FindWindow(CEffectSettingsPanel::kFilterId));
  ASSERT_TRUE(PumpUntil([&] { return move->HasFilters() && settings->GetFilterPage(); }, 3));
  EXPECT_EQ(Undos(), undos + 1);
  CEffectFilterPage* page = settings->GetFilterPage();
  for (int i = 0; i < settings->GetPageCount(); ++i)
    if (settings->GetPageCaption(i) == "Filter") settings->SelectPage(i);
  Pump(0.1);
  ASSERT_TRUE(page->IsShownOnScreen());

  // Insert drops the menu of kinds; a blur, then a glow.
  auto insert = [&](int command) {
    bool dropped = false;
    SetMenuTrackHookForTesting([&](wxMenu& menu, const wxPoint&) {
      dropped = true;
      EXPECT_EQ(menu.FindItem(WxIdFromCommand(CFilterListPage::kSaveAs)), nullptr) << "no Save As here";
      return WxIdFromCommand(UINT(command));
    });
    Click(page->FindWindow(CEffectFilterPage::kInsertId));
    const bool done = PumpUntil([&] { return dropped; }, 3);
    SetMenuTrackHookForTesting(nullptr);
    Pump(0.2);
    return done;
  };
  undos = Undos();
  ASSERT_TRUE(insert(CFilterListPage::kFirstKind + 1));
  ASSERT_TRUE(PumpUntil([&] { return EffectFilterCount(*move) == 1; }, 3));
  EXPECT_EQ(Undos(), undos + 1);
  CString label;
  ASSERT_TRUE(m_doc->GetStateList()->CanUndo(&label));
  EXPECT_NE(label.ToUtf8().find("Change filter for box"), std::string::npos) << label.ToUtf8();
  ASSERT_TRUE(insert(CFilterListPage::kFirstKind + 2));
  ASSERT_TRUE(PumpUntil([&] { return EffectFilterCount(*move) == 2; }, 3));
  EXPECT_EQ(page->GetSelectedFilter(), 1) << "the new filter's rows";
  ASSERT_NE(EffectFilterAt(*move, false, 1), nullptr) << "the start list has it too";

  // A box a filter, headed by its name, with Start and End columns.
  const CFilter* blur = EffectFilterAt(*move, true, 0);
  ASSERT_NE(blur, nullptr);
  const CFilter* glow = EffectFilterAt(*move, true, 1);
  ASSERT_NE(glow, nullptr);
  // The edits below replace the filter objects: the kind is kept, not
  // the object.
  const auto blurKind = blur->GetKind();
  EXPECT_EQ(page->GetHeading(0), ToWx(GetFilterDisplayName(*blur)));
  EXPECT_EQ(page->GetHeading(1), ToWx(GetFilterDisplayName(*glow)));
  const int id = GetFilterPropertyId(*blur, 0);
  ASSERT_NE(page->GetValueControl(0, id, false), nullptr) << "a start column";
  ASSERT_NE(page->GetValueControl(0, id, true), nullptr) << "an end column";

  // The blur's first property, typed into its end field: the focus there
  // selects the blur.
  const SFilterValue startWas = GetFilterProperty(*EffectFilterAt(*move, false, 0), id);
  undos = Undos();
  ASSERT_TRUE(TypeIntoFilter(page, 0, id, true, "24"));
  ASSERT_TRUE(PumpUntil([&] { return GetFilterProperty(*EffectFilterAt(*move, true, 0), id).number == 24; }, 3))
      << GetFilterProperty(*EffectFilterAt(*move, true, 0), id).number;
  EXPECT_EQ(GetFilterProperty(*EffectFilterAt(*move, false, 0), id), startWas) << "the start as it was";
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_EQ(page->GetSelectedFilter(), 0) << "the filter the focus is in";
  // Text that is no number changes nothing and shows the value again.
  ASSERT_TRUE(TypeIntoFilter(page, 0, id, true, "lots"));
  Pump(0.2);
  EXPECT_EQ(GetFilterProperty(*EffectFilterAt(*move, true, 0), id).number, 24);
  EXPECT_EQ(Undos(), undos + 1);
  ASSERT_NE(dynamic_cast<wxTextEntry*>(page->GetValueControl(0, id, true)), nullptr);
  EXPECT_EQ(dynamic_cast<wxTextEntry*>(page->GetValueControl(0, id, true))->GetValue(), "24");
  // A flag of the glow is a check box: a click sets the end's flag. (An
  // edit gives the effect new lists: the glow is looked up again.)
  glow = EffectFilterAt(*move, true, 1);
  ASSERT_NE(glow, nullptr);
  int flagId = 0;
  for (int k = 0; k < GetFilterPropertyCount(*glow) && !flagId; ++k)
    if (GetFilterProperty(*glow, GetFilterPropertyId(*glow, k)).type == EFilterValueType::kBool)
      flagId = GetFilterPropertyId(*glow, k);
  ASSERT_NE(flagId, 0);
  const bool flagWas = GetFilterProperty(*glow, flagId).flag;
  wxWindow* flagBox = page->GetValueControl(1, flagId, true);
  ASSERT_NE(flagBox, nullptr);
  page->MakeVisible(flagBox);
  Pump(0.1);
  Click(flagBox);
  ASSERT_TRUE(PumpUntil([&] { return GetFilterProperty(*EffectFilterAt(*move, true, 1), flagId).flag != flagWas; }, 3));
  EXPECT_EQ(GetFilterProperty(*EffectFilterAt(*move, false, 1), flagId).flag, flagWas) << "the start as it was";
  EXPECT_EQ(Undos(), undos + 2);
  // A colour is a colour button that keeps the colour's opacity: a
  // colour chosen in it (the toolkit's chooser cannot be driven here: its
  // choice is sent as the button sends it) becomes the end's colour.
  glow = EffectFilterAt(*move, true, 1);
  ASSERT_NE(glow, nullptr);
  const int colourId = GetFilterPropertyId(*glow, 0);
  ASSERT_EQ(GetFilterProperty(*glow, colourId).type, EFilterValueType::kColour);
  const DWORD colourWas = GetFilterProperty(*glow, colourId).colour;
  auto* picker = dynamic_cast<wxColourPickerCtrl*>(page->GetValueControl(1, colourId, true));
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->GetColour().Alpha(), (colourWas >> 24) & 0xFF);
  EXPECT_EQ(picker->GetColour().Red(), (colourWas >> 16) & 0xFF);
  picker->SetColour(wxColour(0x20, 0x40, 0x60, 0x80));
  wxColourPickerEvent chosen(picker, picker->GetId(), picker->GetColour());
  picker->GetEventHandler()->ProcessEvent(chosen);
  ASSERT_TRUE(PumpUntil([&] { return GetFilterProperty(*EffectFilterAt(*move, true, 1), colourId).colour == 0x80204060u; }, 3))
      << std::hex << GetFilterProperty(*EffectFilterAt(*move, true, 1), colourId).colour;
  EXPECT_EQ(GetFilterProperty(*EffectFilterAt(*move, false, 1), colourId).colour, colourWas) << "the start as it was";
  EXPECT_EQ(Undos(), undos + 3);
  page->MakeVisible(picker);
  Pump(0.1);
  Shot("filter-page-glow");
  undos = Undos();
  page->MakeVisible(page->GetValueControl(0, id, true));
  ASSERT_TRUE(m_doc->GetStateList()->CanUndo(&label));
  EXPECT_NE(label.ToUtf8().find("Change effect settings for"), std::string::npos) << label.ToUtf8();
  // The object leaves the effect with the blur typed (the stage's player
  // draws no filters).
  const CFilterListHandle after = shape->GetFilterListAtFrame(move->GetLastFrame() + 1, nullptr);
  ASSERT_NE(after.GetPointer(), nullptr);
  ASSERT_NE(after.GetPointer()->GetAt(0), nullptr);
  EXPECT_EQ(GetFilterProperty(*after.GetPointer()->GetAt(0), id).number, 24);
  Shot("filter-page");

  // Up moves the selected glow before the blur; Delete takes it away.
  page->SelectFilter(1);
  undos = Undos();
  // The page may still be settling from the scroll on a loaded machine:
  // a press it lost is made again, as a user does.
  const auto moved = [&] { return EffectFilterAt(*move, true, 0)->GetKind() != blurKind; };
  for (int attempt = 0; attempt < 3 && !moved(); ++attempt) {
    Click(page->FindWindow(CEffectFilterPage::kUpId));
    PumpUntil(moved, 3);
  }
  ASSERT_TRUE(moved());
  EXPECT_EQ(Undos(), undos + 1);
  ASSERT_TRUE(PumpUntil([&] { return page->GetSelectedFilter() == 0; }, 3)) << "the moved filter stays selected";
  EXPECT_FALSE(page->FindWindow(CEffectFilterPage::kUpId)->IsEnabled()) << "first already";
  Click(page->FindWindow(CEffectFilterPage::kDeleteId));
  ASSERT_TRUE(PumpUntil([&] { return EffectFilterCount(*move) == 1; }, 3));
  EXPECT_EQ(Undos(), undos + 2);

  // Below SWF 8 filters do nothing: the note in place of the list.
  m_doc->GetDocObj()->SetSwfVersion(7);
  settings->RefreshFilterPage();
  Pump(0.1);
  EXPECT_TRUE(page->FindWindow(CEffectFilterPage::kSwfNoteId)->IsShown());
  EXPECT_FALSE(page->GetList()->IsShown());
  EXPECT_FALSE(page->FindWindow(CEffectFilterPage::kInsertId)->IsEnabled());
  Shot("filter-page-swf7");
  m_doc->GetDocObj()->SetSwfVersion(8);
}

// The Filter page's own editors, driven with the mouse and keys: a
// gradient glow's end stops (a click on the bar adds one, a drag moves it,
// its colour and opacity come from its colour button, dragged past the bar's end
// or Delete removes one) and a convolution's matrix (columns, an entry
// typed, a row added); each edit one undo entry that leaves the start as it was. The
// names' column is half the list wide until its heading is dragged; the
// width dragged is kept when the page goes and comes back with it.
TEST_F(EffectPanelScenario, FilterPageStopsAndMatrixTakeTheMouseAndKeys) {
  DeleteProfileEntry(CString(u"Settings"), CString(u"EFPColWid"));
  CEffectBase* move = nullptr;
  CEffectFilterPage* page = FilterPageOfAMove(move);
  ASSERT_NE(page, nullptr);
  CEffectSettingsPanel* settings = Panel()->GetSettings();
  EXPECT_NEAR(page->GetNameWidth(), page->GetList()->GetClientSize().x / 2, 1) << "half the list";
  ASSERT_TRUE(InsertFilter(page, *move, CFilterListPage::kFirstKind + 4));  // Gradient Glow
  ASSERT_TRUE(InsertFilter(page, *move, CFilterListPage::kFirstKind + 5));  // Convolution
  constexpr int kGradientId = 7413, kMatrixId = 7514;
  auto stops = [&](bool end) { return GetFilterProperty(*EffectFilterAt(*move, end, 0), kGradientId); };
  auto matrix = [&](bool end) { return GetFilterProperty(*EffectFilterAt(*move, end, 1), kMatrixId); };
  const SFilterValue startStops = stops(false), startMatrix = matrix(false);

  auto* editor = dynamic_cast<CFilterGradientEditor*>(page->GetValueControl(0, kGradientId, true));
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(dynamic_cast<CFilterGradientEditor*>(page->GetValueControl(0, kGradientId, false)), nullptr)
      << "the start has its own";
  page->MakeVisible(editor);
  Pump(0.1);
  CGradientBar* bar = editor->GetBar();
  const GradientBarModel& model = bar->GetModel();
  // Screen points on the ramp and on a stop's marker.
  auto onRamp = [&](int ratio) {
    const wxRect r = bar->GetScreenRect();
    return wxPoint(r.x + model.XFromRatio(ratio), r.y + 5);
  };
  auto onMarker = [&](int index) {
    const wxRect r = bar->GetScreenRect();
    return wxPoint(r.x + model.XFromRatio(model.GetStops()[size_t(index)].ratio), r.y + r.height - 3);
  };
  auto drag = [&](const wxPoint& from, const wxPoint& to) {
    m_sim.MouseMove(from);
    Pump(0.05);
    m_sim.MouseDown();
    Pump(0.05);
    for (int k = 1; k <= 4; ++k) {
      m_sim.MouseMove(from + wxPoint((to.x - from.x) * k / 4, (to.y - from.y) * k / 4));
      Pump(0.05);
    }
    m_sim.MouseUp();
    Pump(0.3);
  };
  const size_t count = stops(true).colours.size();
  ASSERT_GE(count, 2u);

  // A click on the ramp between the ends adds a stop there.
  size_t undos = Undos();
  ClickAt(onRamp(100));
  ASSERT_TRUE(PumpUntil([&] { return stops(true).colours.size() == count + 1; }, 3));
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_EQ(stops(false), startStops) << "the start as it was";
  int added = -1;
  for (size_t k = 0; k < stops(true).numbers.size(); ++k)
    if (std::abs(stops(true).numbers[k] - 100) <= 2) added = int(k);
  ASSERT_GE(added, 0) << "a stop near ratio 100";

  // Dragged to the right, it moves: one entry for the drag.
  undos = Undos();
  const double ratioWas = stops(true).numbers[size_t(added)];
  drag(onMarker(added), onMarker(added) + wxPoint(30, 0));
  ASSERT_TRUE(PumpUntil([&] { return Undos() == undos + 1; }, 3));
  double ratioNow = -1;
  for (size_t k = 0; k < stops(true).numbers.size(); ++k)
    if (stops(true).numbers[k] > ratioWas + 20 && stops(true).numbers[k] < 250) ratioNow = stops(true).numbers[k];
  EXPECT_GT(ratioNow, ratioWas + 20) << "moved right";
  EXPECT_EQ(stops(true).colours.size(), count + 1);

  // Its colour and opacity, chosen in the stop's colour button.
  int moved = -1;
  for (size_t k = 0; k < model.GetStops().size(); ++k)
    if (model.GetStops()[k].ratio == int(ratioNow)) moved = int(k);
  ASSERT_GE(moved, 0);
  ClickAt(onMarker(moved));  // selects it, changes nothing
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_EQ(model.GetSelected(), moved);
  bool popped = false;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* popup = dynamic_cast<CColorMenuDlg*>(&d);
    if (!popup) return int(wxID_CANCEL);
    popped = true;
    popup->SetColor(CColor(0x22, 0xCC, 0x44, 0x80));
    popup->TakeSwatchClick();
    return 0;
  });
  page->MakeVisible(editor->GetColourButton());
  Pump(0.1);
  Click(editor->GetColourButton());
  PumpUntil([&] { return popped; }, 3);
  SetModalHookForTesting(nullptr);
  ASSERT_TRUE(popped) << "the colour button's popup";
  ASSERT_TRUE(PumpUntil([&] { return Undos() == undos + 2; }, 3));
  bool found = false;
  for (size_t k = 0; k < stops(true).colours.size(); ++k)
    found = found || (stops(true).colours[k] == 0x8022CC44u && stops(true).numbers[k] == ratioNow);
  EXPECT_TRUE(found) << "the moved stop's colour with its opacity";
  Pump(0.1);
  Shot("filter-stops");

  // Dragged past the bar's left end, the stop goes (only the pointer's x
  // counts: a drop below the bar would keep it).
  {
    const wxRect r = bar->GetScreenRect();
    drag(onMarker(moved), wxPoint(r.x + model.XFromRatio(0) - 3 * GradientBarModel::kZoneMargin, onMarker(moved).y));
  }
  ASSERT_TRUE(PumpUntil([&] { return stops(true).colours.size() == count; }, 3));
  EXPECT_EQ(Undos(), undos + 3);
  // Another added, selected with a click on it and deleted with Delete.
  ClickAt(onRamp(60));
  ASSERT_TRUE(PumpUntil([&] { return stops(true).colours.size() == count + 1; }, 3));
  EXPECT_EQ(Undos(), undos + 4);
  m_sim.Char(WXK_DELETE);
  Pump(0.3);
  ASSERT_TRUE(PumpUntil([&] { return stops(true).colours.size() == count; }, 3));
  EXPECT_EQ(Undos(), undos + 5);
  EXPECT_EQ(stops(false), startStops) << "the start as it was";

  // The convolution's matrix: three columns, an entry typed, a row more.
  auto* grid = dynamic_cast<CFilterMatrixEditor*>(page->GetValueControl(1, kMatrixId, true));
  ASSERT_NE(grid, nullptr);
  const SFilterValue was = matrix(true);
  ASSERT_GE(was.rows, 1);
  ASSERT_FALSE(was.numbers.empty());
  page->MakeVisible(grid);
  Pump(0.1);
  undos = Undos();
  TypeInto(grid->GetCountField(false), "3");
  ASSERT_TRUE(PumpUntil([&] { return matrix(true).columns == 3; }, 3)) << matrix(true).columns;
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_EQ(matrix(true).numbers[0], was.numbers[0]) << "the first entry stays";
  ASSERT_TRUE(PumpUntil([&] { return grid->GetCell(2, 0) != nullptr; }, 3)) << "the new columns' fields";
  page->MakeVisible(grid->GetCell(1, 0));
  Pump(0.1);
  TypeInto(grid->GetCell(1, 0), "2.5");
  ASSERT_TRUE(PumpUntil([&] { return matrix(true).numbers[1] == 2.5; }, 3)) << matrix(true).numbers[1];
  EXPECT_EQ(Undos(), undos + 2);
  EXPECT_EQ(matrix(false), startMatrix) << "the start as it was";
  page->MakeVisible(grid->GetCountField(true));
  Pump(0.1);
  TypeInto(grid->GetCountField(true), std::to_string(was.rows + 1).c_str());
  ASSERT_TRUE(PumpUntil([&] { return matrix(true).rows == was.rows + 1; }, 3));
  EXPECT_EQ(Undos(), undos + 3);
  EXPECT_EQ(matrix(true).numbers[1], 2.5) << "the entries stay";
  ASSERT_TRUE(PumpUntil([&] { return grid->GetCell(0, was.rows) != nullptr; }, 3)) << "the new row's fields";
  EXPECT_EQ(grid->GetCell(0, was.rows)->GetValue(), "0");
  // A count typed and left for an entry's field (no Enter) is taken too;
  // the fields are built anew under the click.
  {
    const wxRect r = grid->GetCountField(false)->GetScreenRect();
    ClickAt(wxPoint(r.x + std::min(12, r.width / 4), r.y + r.height / 2));
    m_sim.Char('A', wxMOD_CONTROL);
    m_sim.Text("2");
    Pump(0.1);
    Click(grid->GetCell(0, 0));
    ASSERT_TRUE(PumpUntil([&] { return matrix(true).columns == 2; }, 3)) << matrix(true).columns;
    EXPECT_EQ(Undos(), undos + 4);
    EXPECT_EQ(matrix(true).numbers[1], 2.5) << "the second column stays";
    ASSERT_TRUE(PumpUntil([&] { return grid->GetCell(1, 0) && !grid->GetCell(2, 0); }, 3));
  }
  page->MakeVisible(grid);
  Pump(0.1);
  Shot("filter-matrix");

  // The names' column, dragged 40 pixels wider by its heading's edge.
  const int nameWas = page->GetNameWidth();
  wxWindow* label = page->GetLabel(0, kGradientId);
  ASSERT_NE(label, nullptr);
  page->MakeVisible(label);
  Pump(0.1);
  const int labelWas = label->GetSize().x;
  const wxRect head = page->GetHeader()->GetScreenRect();
  drag(wxPoint(head.x + nameWas - 1, head.y + head.height / 2), wxPoint(head.x + nameWas + 39, head.y + head.height / 2));
  ASSERT_TRUE(PumpUntil([&] { return std::abs(page->GetNameWidth() - (nameWas + 40)) <= 2; }, 3))
      << page->GetNameWidth() << " was " << nameWas;
  ASSERT_TRUE(PumpUntil([&] { return std::abs(label->GetSize().x - (labelWas + 40)) <= 2; }, 3))
      << label->GetSize().x << " was " << labelWas;
  Shot("filter-names-wider");
  const int width = page->GetNameWidth();
  // The filters turned off: the page goes and keeps the width; turned on
  // again, the new page has it.
  Click(settings->FindWindow(CEffectSettingsPanel::kFilterId));
  ASSERT_TRUE(PumpUntil([&] { return !settings->GetFilterPage(); }, 3));
  EXPECT_EQ(GetProfileInt(CString(u"Settings"), CString(u"EFPColWid"), -1), width);
  Click(settings->FindWindow(CEffectSettingsPanel::kFilterId));
  ASSERT_TRUE(PumpUntil([&] { return settings->GetFilterPage() != nullptr; }, 3));
  EXPECT_EQ(settings->GetFilterPage()->GetNameWidth(), width);
}

// A number the filter kinds offer values for drops them down: a drop
// shadow's angle offers the seventeen angles from -180 to 180; one chosen
// is the end's, one undo entry; a value not offered may be typed.
TEST_F(EffectPanelScenario, FilterPageNumbersOfferTheirValues) {
  CEffectBase* move = nullptr;
  CEffectFilterPage* page = FilterPageOfAMove(move);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(InsertFilter(page, *move, CFilterListPage::kFirstKind + 0));  // Drop Shadow
  size_t undos = Undos();
  constexpr int kAngleId = 7030;
  auto* angle = dynamic_cast<wxComboBox*>(page->GetValueControl(0, kAngleId, true));
  ASSERT_NE(angle, nullptr);
  ASSERT_EQ(angle->GetCount(), 17u);
  EXPECT_EQ(angle->GetString(0), "-180");
  EXPECT_EQ(angle->GetString(16), "180");
  const double angleWas = GetFilterProperty(*EffectFilterAt(*move, false, 0), kAngleId).number;
  ASSERT_NE(angleWas, 90) << "a change to make";
  angle->SetSelection(12);  // "90", as the list's click leaves it
  wxCommandEvent chose(wxEVT_COMBOBOX, angle->GetId());
  chose.SetEventObject(angle);
  chose.SetInt(12);
  angle->GetEventHandler()->ProcessEvent(chose);
  ASSERT_TRUE(PumpUntil([&] { return GetFilterProperty(*EffectFilterAt(*move, true, 0), kAngleId).number == 90; }, 3));
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_EQ(GetFilterProperty(*EffectFilterAt(*move, false, 0), kAngleId).number, angleWas);
  // A value not offered may be typed.
  ASSERT_TRUE(TypeIntoFilter(page, 0, kAngleId, true, "33"));
  ASSERT_TRUE(PumpUntil([&] { return GetFilterProperty(*EffectFilterAt(*move, true, 0), kAngleId).number == 33; }, 3));
  EXPECT_EQ(Undos(), undos + 2);
  Shot("filter-angle");
}

// The effect menus: Insert > Effect holds the effects of the selected
// object when the menus open, and its Fade In adds one; the stage's menu
// over the object has the same popup, whose Zoom In adds a zoom. Each
// addition is one undo entry.
TEST_F(EffectPanelScenario, EffectMenusAddEffectsToTheObject) {
  CSymbolObj* shape = nullptr;
  {
    DocUpdateScope scope(m_doc);
    shape = CreateRectangleShapeObject(m_scene, CDoubleRect(2000, 2000, 6000, 5000), CColor(30, 30, 200),
                                       CString(u"box"));
    ASSERT_NE(shape, nullptr);
    m_scene->AddChildTail(shape);
  }
  Select(shape);
  Pump(0.2);

  // The menu bar's popup, filled as the menus open.
  wxMenuBar* bar = m_frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  const int insertAt = bar->FindMenu("Insert");
  ASSERT_NE(insertAt, wxNOT_FOUND);
  wxMenu* insert = bar->GetMenu(size_t(insertAt));
  wxMenuEvent open(wxEVT_MENU_OPEN, 0, insert);
  m_frame->GetEventHandler()->ProcessEvent(open);
  wxMenu* effects = nullptr;
  for (wxMenuItem* item : insert->GetMenuItems())
    if (item->IsSubMenu() && item->GetItemLabelText() == "Effect") effects = item->GetSubMenu();
  ASSERT_NE(effects, nullptr);
  EXPECT_NE(effects->FindItem(WxIdFromCommand(35008)), nullptr) << "Fade In";
  EXPECT_NE(effects->FindItem(WxIdFromCommand(35043)), nullptr) << "Typewriter";
  size_t before = Undos();
  ASSERT_TRUE(m_frame->ExecuteCommand(35008));
  ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<CEffectFade*>(shape->GetEffectList().GetFirstEffect()) != nullptr; }, 5));
  EXPECT_EQ(Undos(), before + 1);

  // The stage's menu over the object: Effect > Zoom > Zoom In.
  CStageWindow* stage = m_frame->GetStage();
  GoToFrame(40);
  Select(shape);
  Pump(0.2);
  const CRect r = stage->Controller().GetObjectWindowRect(shape);
  const wxPoint centre = stage->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  std::vector<wxString> offered;
  bool zoomEnabled = false;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    for (wxMenuItem* item : menu.GetMenuItems()) offered.push_back(item->GetItemLabelText());
    wxMenuItem* zoom = menu.FindItem(WxIdFromCommand(35046));
    zoomEnabled = zoom && zoom->IsEnabled();
    return zoomEnabled ? zoom->GetId() : wxID_NONE;
  });
  before = Undos();
  m_sim.MouseMove(centre);
  Pump(0.1);
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  const bool added = PumpUntil([&] {
    for (CEffectObj* e : shape->GetEffectList().GetEffects())
      if (dynamic_cast<CEffectZoom*>(e)) return true;
    return false;
  }, 5);
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  EXPECT_NE(std::find(offered.begin(), offered.end(), wxString("Effect")), offered.end());
  EXPECT_TRUE(zoomEnabled);
  EXPECT_TRUE(added);
  EXPECT_EQ(Undos(), before + 1);
  Shot("effect-menus");
}

// Every type the browser offers, chosen on a text, with a picture of each
// of its pages.
// The typewriter's cursor character is a character button: a click opens
// the chooser of the font's characters, and the character clicked there
// becomes the effect's cursor.
TEST_F(EffectPanelScenario, TheTypewritersCursorButtonOpensTheCharacterChooser) {
  CTextObj* text = AddSelectedText();
  CEffectSheetDlg* panel = ShowPanel(true);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(MakePanelTall());
  CEffectSettingsPanel* settings = panel->GetSettings();
  ASSERT_TRUE(m_frame->ExecuteCommand(35043));  // Typewriter
  auto* typewriter = dynamic_cast<CEffectTypewriter*>(text->GetEffectList().GetFirstEffect());
  ASSERT_NE(typewriter, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() == typewriter; }, 3));
  auto cursorPage = [&]() -> CEffectPageView* {
    for (int i = 0; i < settings->GetPageCount(); ++i)
      if (CEffectPageView* view = settings->GetPageView(settings->GetPageCaption(i));
          view && view->Has("_cursorcharacter")) {
        settings->SelectPage(i);
        Pump(0.1);
        return view;
      }
    return nullptr;
  };
  CEffectPageView* page = cursorPage();
  ASSERT_NE(page, nullptr);
  if (!page->IsValueShown("_cursorcharacter")) {
    ASSERT_TRUE(ClickValue(page, "_showcursorwhiletyping"));
    ASSERT_TRUE(PumpUntil([&] { return (page = cursorPage()) && page->IsValueShown("_cursorcharacter"); }, 3));
  }
  auto* button = dynamic_cast<CCursorCharButton*>(page->GetControl("_cursorcharacter"));
  ASSERT_NE(button, nullptr) << "the cursor character is a character button";
  EXPECT_EQ(button->GetChar(), typewriter->m_cursorCharacter);
  ASSERT_FALSE(text->fontRuns.empty());
  EXPECT_EQ(FromWx(button->GetCharFont().GetFaceName()), text->fontRuns.front().GetFaceName())
      << "the character shows in the text's font";
  page->MakeVisible("_cursorcharacter");
  Pump(0.1);
  // The click opens the chooser on the current character in the text's
  // font. Its grid has 16 columns of 18 by 22 pixel cells from code 32,
  // after a margin of half a cell; the mouse goes over the cells there.
  auto cellCentre = [](wxDialog& chooser, int code) {
    const int column = (code - 32) % 16, row = (code - 32) / 16;
    return chooser.ClientToScreen(wxPoint(18 * column + 9 + 9, 22 * row + 11 + 11));
  };
  struct Round {
    const char* name;
    std::vector<int> over;  // the cells the mouse goes over, in order
    bool leaveGrid;         // then out of the grid, over the preview
    bool click;             // a click on the last cell; else Escape
    int expected;           // the cursor afterwards
  };
  const int initial = typewriter->m_cursorCharacter;
  const Round rounds[] = {
      {"clicked", {'A', 'k', '#'}, false, true, '#'},
      {"hot-when-escaped", {'Q', 0xE9}, false, false, 0xE9},
      {"left-the-grid", {'x'}, true, false, 0xE9},
  };
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.name);
    const int before = typewriter->m_cursorCharacter;
    bool seen = false;
    SetModalHookForTesting([&](wxDialog& d) {
      auto* chooser = dynamic_cast<CCharChooserDlg*>(&d);
      if (!chooser) return int(wxID_CANCEL);
      seen = true;
      // Shown as its modal run shows it: in front, with the keyboard.
      d.Show();
      d.Raise();
      EXPECT_TRUE(PumpUntil([&] { return d.IsShownOnScreen(); }, 3));
      Pump(0.2);
      EXPECT_EQ(d.GetClientSize(), wxSize(360, 330)) << "20 by 15 cells";
      CCharChooserButton* grid = chooser->GetGrid();
      EXPECT_TRUE(grid && grid->GetCharFont().GetFaceName() == button->GetCharFont().GetFaceName())
          << "the characters of the text's font";
      for (int code : round.over) {
        m_sim.MouseMove(cellCentre(d, code));
        // The lit cell, the preview and the result follow the mouse on the
        // grid's 100 ms tick.
        EXPECT_TRUE(PumpUntil([&] { return grid && grid->GetHotCode() == code; }, 2)) << code;
        if (grid) {
          EXPECT_EQ(grid->GetPreviewCode(), code);
          EXPECT_EQ(grid->GetResultCode(), code);
        }
      }
      Screenshot(&d, std::string("chooser-") + round.name);
      if (round.leaveGrid) {
        m_sim.MouseMove(d.ClientToScreen(wxPoint(330, 40)));
        EXPECT_TRUE(PumpUntil([&] { return grid && grid->GetHotCode() < 0; }, 2)) << "nothing lit off the grid";
        if (grid) {
          EXPECT_EQ(grid->GetPreviewCode(), before) << "the preview shows the first character again";
          EXPECT_EQ(grid->GetResultCode(), before);
        }
        Screenshot(&d, std::string("chooser-") + round.name + "-out");
      }
      if (round.click) {
        m_sim.MouseClick();
      } else {
        m_sim.CharNow(WXK_ESCAPE);
      }
      EXPECT_TRUE(PumpUntil([&] { return !d.IsShown(); }, 3)) << "the chooser closes itself";
      return 0;
    });
    Click(button);
    SetModalHookForTesting(nullptr);
    ASSERT_TRUE(seen) << "the button opens the chooser";
    EXPECT_TRUE(PumpUntil([&] { return typewriter->m_cursorCharacter == round.expected; }, 3))
        << "cursor " << typewriter->m_cursorCharacter << ", was " << before << ", first " << initial;
    page = cursorPage();
    ASSERT_NE(page, nullptr);
    button = dynamic_cast<CCursorCharButton*>(page->GetControl("_cursorcharacter"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetChar(), round.expected);
    EXPECT_EQ(page->GetShownText("_cursorcharacter"), CCursorCharButton::CaptionOf(round.expected));
  }
  Shot("typewriter-cursor-chosen");
}

TEST_F(EffectPanelScenario, EveryTypesPages) {
  CTextObj* text = AddSelectedText();
  CEffectSheetDlg* panel = ShowPanel();
  ASSERT_NE(panel, nullptr);
  CEffectSettingsPanel* settings = panel->GetSettings();
  // Every page, with more options. A first effect from the menu bar, then
  // each type from the panel's load menu in its place.
  ShowMoreTabsOn();
  ASSERT_TRUE(m_frame->ExecuteCommand(35046));
  ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() != nullptr; }, 3));
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    const std::string type = LoadString(t.typeNameId).ToUtf8();
    if (!text->IsAddEffectCommandEnabled(t.commandId)) continue;
    const size_t before = Undos();
    EXPECT_TRUE(ChooseFromLoadMenu(settings, int(t.commandId))) << type;
    EXPECT_EQ(Undos(), before + 1) << type;
    // The chosen type replaces the effect that covered the current frame.
    EXPECT_EQ(text->GetEffectList().GetChildren().GetCount(), 1) << type;
    auto* shown = dynamic_cast<CEffectBase*>(text->GetFirstSelectedEffect());
    ASSERT_NE(shown, nullptr) << type;
    ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() == shown; }, 3)) << type;
    // An instantaneous effect on a text may have no page at all.
    if (settings->GetPageCount() == 0) Shot(FileName(type));
    for (int p = 0; p < settings->GetPageCount(); ++p) {
      settings->SelectPage(p);
      m_frame->Update();
      Pump(0.1);
      Shot(FileName(type) + "-" + FileName(std::string(settings->GetPageCaption(p).utf8_str())));
    }
  }
}


// The Transforms page of a text's Transform effect, laid out in columns:
// the "Middle" box over its column shows each row's middle box, a row's
// box shows its middle field, and a value typed there reaches the effect;
// each click and each value is one undo entry.
TEST_F(EffectPanelScenario, TheTransformsColumnsTakeClicksAndValues) {
  CTextObj* text = AddSelectedText();
  CEffectSheetDlg* panel = ShowPanel(true);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(MakePanelTall());  // the page's rows need more than the trees' height
  CEffectSettingsPanel* settings = panel->GetSettings();
  ASSERT_TRUE(m_frame->ExecuteCommand(35020));  // Transform
  auto* letters = dynamic_cast<CEffectScaleLetter*>(text->GetEffectList().GetFirstEffect());
  ASSERT_NE(letters, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() == letters; }, 3));
  // The page holding the columns, in front.
  auto page = [&]() -> CEffectPageView* {
    for (int i = 0; i < settings->GetPageCount(); ++i)
      if (CEffectPageView* v = settings->GetPageView(settings->GetPageCaption(i)); v && v->Has("_xoffsetstart")) {
        if (settings->GetNotebook()->GetSelection() != i) {
          settings->SelectPage(i);
          Pump(0.1);
        }
        return v;
      }
    return nullptr;
  };
  ASSERT_NE(page(), nullptr);
  m_frame->Update();
  Pump(0.1);
  Shot("transforms-columns");
  EXPECT_FALSE(page()->IsValueShown("_hasxscalemiddle"));
  EXPECT_FALSE(page()->IsValueShown("_yscalestart")) << "the Y scale follows X while linked";
  // The start and end fields of a row sit side by side on one line.
  const wxRect start = page()->GetControl("_xscalestart")->GetScreenRect();
  ASSERT_TRUE(page()->IsValueShown("_xscaleend"));
  const wxRect end = page()->GetControl("_xscaleend")->GetScreenRect();
  EXPECT_LT(start.GetRight(), end.GetLeft());
  EXPECT_LT(std::abs(start.GetTop() - end.GetTop()), 4);

  // The column box is the page's own state: it adds no stored change of
  // its own beyond the one entry the row's box makes with it.
  size_t undos = Undos();
  ASSERT_TRUE(ClickValue(page(), "Middle"));
  ASSERT_TRUE(PumpUntil([&] { return page() && page()->IsValueShown("_hasxscalemiddle"); }, 3));
  EXPECT_FALSE(page()->IsValueShown("_xscalemiddle"));
  ASSERT_TRUE(ClickValue(page(), "_hasxscalemiddle"));
  ASSERT_TRUE(PumpUntil([&] { return page() && page()->IsValueShown("_xscalemiddle"); }, 3));
  EXPECT_EQ(Undos(), undos + 1);
  undos = Undos();
  ASSERT_TRUE(TypeIntoValue(page(), "_xscalemiddle", "250"));
  ASSERT_TRUE(PumpUntil(
      [&] { return letters->GetValue(CEffectScaleLetter::kMiddle, CEffectScaleLetter::kXScale) == 250; }, 3));
  EXPECT_EQ(letters->GetValue(CEffectScaleLetter::kMiddle, CEffectScaleLetter::kYScale), 250) << "linked";
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_EQ(page()->GetShownText("_xscalemiddle"), "250");
  m_frame->Update();
  Pump(0.1);
  Shot("transforms-middle-typed");
}

// The formula editor over a setting, as the user works it: a right click
// on the setting opens it, Enter or Tab takes what was typed, Escape
// leaves the formula as it was, a click elsewhere takes it, and a right
// click on another setting while one is open takes the open one's text
// first; the formulas go out with the saved movie.
TEST_F(EffectPanelScenario, TheFormulaEditorOverASettingTakesAndLeavesWhatIsTyped) {
  struct Authoring {
    int allowed = GetProfileInt(u"Options", u"AllowAuthoring", 0);
    Authoring() {
      WriteProfileInt(u"Options", u"AllowAuthoring", 1);
      ResetEffectOptionsCache();
    }
    ~Authoring() {
      SetEffectCustomEditing(false);
      WriteProfileInt(u"Options", u"AllowAuthoring", allowed);
      ResetEffectOptionsCache();
    }
  } authoring;
  CSymbolObj* shape = AddSelectedBox(CColor(40, 90, 200));
  ASSERT_NE(shape, nullptr);
  CEffectSheetDlg* panel = ShowPanel(true);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(MakePanelTall());
  ASSERT_TRUE(m_frame->ExecuteCommand(35004));  // Blur
  auto* blur = dynamic_cast<CEffectBase*>(shape->GetEffectList().GetFirstEffect());
  ASSERT_NE(blur, nullptr);
  CEffectSettingsPanel* settings = panel->GetSettings();
  ASSERT_TRUE(PumpUntil([&] { return settings->GetEffect() == blur; }, 3));
  Click(settings->FindWindow(CEffectSettingsPanel::kAuthorId));
  ASSERT_TRUE(PumpUntil([&] { return IsEffectCustomEditingEnabled(); }, 3));
  const auto pageWith = [&](const wxString& name) -> CEffectPageView* {
    for (int i = 0; i < settings->GetPageCount(); ++i) {
      CEffectPageView* v = settings->GetPageView(settings->GetPageCaption(i));
      if (!v || !v->Has(name)) continue;
      settings->SelectPage(i);
      Pump(0.2);
      return settings->GetPageView(settings->GetPageCaption(i));
    }
    return nullptr;
  };
  // A right click on the setting's control; the editor open over it with
  // the keyboard in it.
  const auto open = [&](const wxString& name) -> CXEditPopup* {
    CEffectPageView* view = pageWith(name);
    if (!view) return nullptr;
    view->MakeVisible(name);
    Pump(0.1);
    wxWindow* control = view->GetControl(name);
    if (!control || !control->IsShownOnScreen()) return nullptr;
    const wxRect r = control->GetScreenRect();
    m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    Pump(0.1);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    CXEditPopup* editor = nullptr;
    PumpUntil([&] {
      editor = view->GetFormulaEditor();
      return editor && editor->HasFocus();
    }, 3);
    return editor && editor->HasFocus() ? editor : nullptr;
  };
  const CString setting(u"_bluramount");
  const auto formula = [&] { return blur->HasExpression(setting) ? blur->Expressions()[setting].ToUtf8() : std::string(); };
  struct Case {
    const char* how;
    const char* typed;
    int key;  // 0: a click on the stage instead
    const char* formula;
  } const cases[] = {
      {"enter", "_eduration * 2", WXK_RETURN, "_eduration * 2"},
      // Over the setting greyed by its formula now.
      {"escape", "1", WXK_ESCAPE, "_eduration * 2"},
      {"tab", "_eduration * 3", WXK_TAB, "_eduration * 3"},
      // The click lets the box go too: the panel empties at once.
      {"click", "_eduration * 4", 0, "_eduration * 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    CXEditPopup* editor = open(wxString(setting.ToUtf8()));
    ASSERT_NE(editor, nullptr) << "the formula editor opens with the keyboard in it";
    wxWeakRef<wxWindow> alive(editor);
    m_sim.Char('A', wxMOD_CONTROL);
    m_sim.Text(c.typed);
    ASSERT_TRUE(PumpUntil([&] { return alive && editor->GetValue() == c.typed; }, 3));
    Shot(std::string("formula-before-") + c.how);
    if (c.key) {
      m_sim.Char(c.key);
    } else {
      const wxRect stage = m_frame->GetStage()->GetScreenRect();
      ClickAt(wxPoint(stage.x + 20, stage.y + stage.height - 20));
    }
    EXPECT_TRUE(PumpUntil([&] { return !alive || !alive->IsShown(); }, 3)) << "the editor closes";
    EXPECT_TRUE(PumpUntil([&] { return formula() == c.formula; }, 3)) << formula();
  }
  // One editor at a time: a right click on another setting takes the open
  // one's text and opens the other's (the box selected again: the click on
  // the stage let it go).
  {
    DocUpdateScope scope(m_doc);
    m_scene->SelectChild(shape);
    shape->GetEffectList().ClearSelection();
    shape->GetEffectList().AddChildToSelection(blur, true);
  }
  ASSERT_TRUE(PumpUntil([&] { return Panel()->GetSettings()->GetEffect() == blur; }, 5));
  settings = Panel()->GetSettings();
  {
    CXEditPopup* first = open(wxString(setting.ToUtf8()));
    ASSERT_NE(first, nullptr);
    m_sim.Char('A', wxMOD_CONTROL);
    m_sim.Text("_eduration * 5");
    ASSERT_TRUE(PumpUntil([&] { return first->GetValue() == "_eduration * 5"; }, 3));
    CXEditPopup* second = open("_blurscale");
    ASSERT_NE(second, nullptr) << "the other setting's editor opens";
    EXPECT_NE(second, first);
    EXPECT_TRUE(PumpUntil([&] { return formula() == "_eduration * 5"; }, 3)) << formula();
    Shot("formula-second-open");
    m_sim.Text("9");
    m_sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return pageWith("_blurscale")->GetFormulaEditor() == nullptr; }, 3));
    EXPECT_FALSE(blur->HasExpression(CString(u"_blurscale"))) << "Escape left the other setting without a formula";
  }

  // Both settings greyed by their formulas, the panel made narrow (its
  // page scrolled to the second) and wide again as a user drags its side:
  // the page scrolls back, and a right click on each setting still opens
  // its own formula.
  {
    CXEditPopup* scale = open("_blurscale");
    ASSERT_NE(scale, nullptr);
    m_sim.Text("_eduration * 6");
    ASSERT_TRUE(PumpUntil([&] { return scale->GetValue() == "_eduration * 6"; }, 3));
    m_sim.Char(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return blur->Expressions()[CString(u"_blurscale")].ToUtf8() == "_eduration * 6"; }, 3));
    CEffectPageView* view = pageWith("_blurscale");
    ASSERT_NE(view, nullptr);
    CustomDockManager* dock = m_frame->GetDockManager();
    dock->SetSideExtent(DockSide::Right, 160);
    Pump(0.3);
    view->MakeVisible("_blurscale");
    Pump(0.3);
    int x = 0, y = 0;
    view->GetViewStart(&x, &y);
    ASSERT_GT(x, 0) << "the narrow page did not scroll";
    dock->SetSideExtent(DockSide::Right, 420);
    Pump(0.3);
    Shot("formula-after-resize");
    for (const auto& [name, text] : {std::pair{"_blurscale", "_eduration * 6"}, std::pair{"_bluramount", "_eduration * 5"}}) {
      SCOPED_TRACE(name);
      CXEditPopup* editor = open(name);
      ASSERT_NE(editor, nullptr) << "the right click opened no formula";
      EXPECT_EQ(editor->GetValue(), text);
      m_sim.Char(WXK_ESCAPE);
      ASSERT_TRUE(PumpUntil([&] { return view->GetFormulaEditor() == nullptr; }, 3));
    }
  }

  kovrin::test::TempDir dir;
  const std::string saved = dir.File("formula.qmv");
  CString error;
  ASSERT_TRUE(m_doc->OnSaveDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(saved));
  CDorvoDoc reloaded;
  ASSERT_TRUE(reloaded.OnOpenDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  CDorvoObj* box = reloaded.GetDocObj()->GetChildren().GetHead()->FindDescendantByName(CString(u"box"), false, nullptr, true);
  auto* again = box ? dynamic_cast<CSymbolObj*>(box) : nullptr;
  ASSERT_NE(again, nullptr);
  auto* effect = dynamic_cast<CEffectBase*>(again->GetEffectList().GetFirstEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Expressions()[setting].ToUtf8(), "_eduration * 5");
}

}  // namespace
}  // namespace app_test
