// A language library speaks in the context menus of the real frame: a
// right click on the stage, on the timeline and on the Object panel's
// gradient bar shows the library's labels, the item chosen by its new label
// does its command, and the dialog that item opens has the library's texts;
// the panel's caption menu speaks it too.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/richmsgdlg.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_env.h"
#include "support/find_panel.h"
#include "support/rect_shape.h"
#include "support/sent_input.h"
#include "support/artifacts.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/scene_obj.h"
#include "panels/outline/outline_panel.h"
#include "panels/timeline/timeline_ctrl.h"
#include "panels/timeline/timeline_menus.h"
#include "panels/timeline/timeline_panel.h"
#include "platform/resources.h"
#include "properties/shape/shape_page.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/flat.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_windows.h"
#include "shell/framework/wx_services.h"
#include "stage/stage_controller.h"
#include "stage/stage_palette.h"
#include "stage/stage_window.h"
#include "styles/fill_style_array.h"
#include "styles/ui/gradient_bar.h"
#include "styles/ui/gradient_point_dialog.h"

namespace app_test {
namespace {

using test_support::FindPanel;

// The library's texts, as a translator writes them: letters the English
// labels do not use, a key the program does not give (the program's own is
// shown), and the one dialog the gradient bar's menu opens.
constexpr const char* kTexts =
    "7266\t\"Objekt &entfernen\\tCtrl+E\"\n"
    "#section context menu 9207\n"
    "33536\t\"Bilder &einf\xC3\xBCgen\"\n"
    "34038\t\"Se&kunden zeigen\"\n"
    "#section context menu 9209\n"
    "65536\t\"&Wirkung der Auswahl\"\n"
    "65537\t\"Effekt &hinzuf\xC3\xBCgen\"\n"
    "#section context menu 9229\n"
    "33904\t\"Punkt&werte...\"\n"
    "#section dialog 9302\n"
    "0\t\"Verlaufspunkt\"\n"
    "#section context menu 9227\n"
    "34004\t\"%name% &ausblenden\"\n"
    "33356\t\"Als &Men\xC3\xBC verfolgen\"\n";

class LanguageMenusScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    ASSERT_TRUE(OpenNewMovie());
    m_doc = ActiveMovie();
    DocUpdateScope scope(m_doc);
    CDocObj* root = m_doc->GetDocObj();
    m_scene = dynamic_cast<CSceneObj*>(root->GetChildren().GetHead());
    ASSERT_NE(m_scene, nullptr);
    m_shape = test_support::AddRectShape(*m_scene, CColor(30, 30, 200), 400, 400, 2400, 1600, true, u"b");
    const CColor ramp[2] = {CColor(0, 0, 0), CColor(255, 255, 255)};
    const BYTE ratios[2] = {0, 255};
    m_shape->GetOwnCore()->GetFirstShape()->GetFillStyles().SetLinearGradientFillAt(0, nullptr, ramp, ratios, 2,
                                                                                      CMatrix3());
    m_scene->ClearSelection();
    kovrin::test::WriteFileText(m_dir.File("texts.txt"), kTexts);
    ASSERT_TRUE(LoadLanguageStrings(m_dir.path()));
  }
  void TearDown() override {
    XContextMenuManager::SetPopupHookForTesting(nullptr);
    SetModalHookForTesting(nullptr);
    ResetLanguageStrings();
  }
  // A right click at `screen`; the menu's item labelled `choose` is chosen
  // (none when empty). The labels shown, submenus' titles included.
  std::vector<std::string> RightClickAt(const wxPoint& screen, const std::string& choose) {
    std::vector<std::string> labels;
    bool shown = false;
    XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
      shown = true;
      int chosen = wxID_NONE;
      for (wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        labels.push_back(item->GetItemLabel().utf8_string());
        if (!choose.empty() && labels.back() == choose) chosen = item->GetId();
      }
      return chosen;
    });
    m_sim.MouseMove(screen);
    Pump(0.1);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return shown; }, 5)) << "no menu came";
    Pump(0.2);
    XContextMenuManager::SetPopupHookForTesting(nullptr);
    return labels;
  }
  static bool Has(const std::vector<std::string>& labels, const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
  }
  static std::string Joined(const std::vector<std::string>& labels) {
    std::string out;
    for (const std::string& l : labels) out += "[" + l + "] ";
    return out;
  }

  kovrin::test::TempDir m_dir;
  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_doc = nullptr;
  CSceneObj* m_scene = nullptr;
  CGraphicObj* m_shape = nullptr;
  test_support::SentInput m_sim;
};

TEST_F(LanguageMenusScenario, RightClicksShowTheLibrarysLabelsAndTheirItemsDoTheirCommands) {
  // The timeline's ruler: its items by the library, the rest English; the
  // check item chosen by its new label shows the seconds.
  auto* page = FindPanel<CTimelinePage>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return page->IsShownOnScreen(); }, 5));
  CTimelineCtrl* timeline = page->GetTimelineCtrl();
  ASSERT_NE(timeline, nullptr);
  ASSERT_FALSE(timeline->IsShowingSeconds());
  const std::vector<std::string> ruler = RightClickAt(
      timeline->ClientToScreen(wxPoint(timeline->GetMetrics().XFromFrame(3) + 2, 6)), "Se&kunden zeigen");
  EXPECT_TRUE(Has(ruler, "Bilder &einf\xC3\xBCgen")) << Joined(ruler);
  EXPECT_TRUE(Has(ruler, "&Delete Frame(s)")) << "what the library lacks stays English: " << Joined(ruler);
  EXPECT_TRUE(PumpUntil([&] { return timeline->IsShowingSeconds(); }, 3)) << "the translated item did its command";
  Screenshot(m_frame, "01-timeline-seconds-from-translated-item");
  // Over the frames: each popup by its own number, whichever others the
  // click leaves out. The scene's own row offers only the script popup,
  // which keeps its caption; the shape's row both effect popups.
  const std::string script = timeline_menus::AddScriptMenuCaption().utf8_string();
  const std::vector<std::string> sceneFrames = RightClickAt(timeline->ClientToScreen(timeline->PointOfCell(0, 4)), "");
  EXPECT_TRUE(Has(sceneFrames, script)) << Joined(sceneFrames);
  EXPECT_FALSE(Has(sceneFrames, "&Wirkung der Auswahl")) << Joined(sceneFrames);
  const std::vector<std::string> shapeFrames = RightClickAt(timeline->ClientToScreen(timeline->PointOfCell(1, 4)), "");
  EXPECT_TRUE(Has(shapeFrames, "&Wirkung der Auswahl")) << Joined(shapeFrames);
  EXPECT_TRUE(Has(shapeFrames, "Effekt &hinzuf\xC3\xBCgen")) << Joined(shapeFrames);
  {
    DocUpdateScope scope(m_doc);
    m_scene->ClearSelection();
  }

  // The stage's object menu: Delete named by the library's string for what
  // it takes, with the key the item has (none), not the library's; chosen
  // by that label it deletes the object.
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  const CDoublePoint middle = stage->Controller().DocToWindow(CDoublePoint(1400, 1000));
  const int before = int(m_scene->GetChildren().GetCount());
  const std::vector<std::string> object =
      RightClickAt(stage->ClientToScreen(wxPoint(int(middle.x), int(middle.y))), "Objekt &entfernen");
  EXPECT_TRUE(Has(object, "Objekt &entfernen")) << Joined(object);
  EXPECT_TRUE(PumpUntil([&] { return int(m_scene->GetChildren().GetCount()) == before - 1; }, 3))
      << "the translated Delete deleted the object: " << Joined(object);
  Screenshot(m_frame, "02-stage-object-deleted-by-translated-item");
  ASSERT_TRUE(m_frame->ExecuteCommand(57643)) << "undo brings the shape back";
  // The undo restores the movie's state into new objects: the scene is
  // looked up again, the old one is gone.
  const auto scene = [&] { return dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead()); };
  ASSERT_TRUE(PumpUntil([&] { return scene() && int(scene()->GetChildren().GetCount()) == before; }, 3));
  m_scene = scene();

  // The Object panel's gradient bar: Point Details by its new label opens
  // the point's dialog under the library's caption.
  auto* objectPage = FindPanel<CObjectPage>();
  ASSERT_NE(objectPage, nullptr);
  m_frame->GetDockManager()->Edit([&](DockLayout& l) { l.Activate(objectPage->GetPanelKey()); });
  m_frame->GetDockManager()->Realize();
  auto* shape = dynamic_cast<CGraphicObj*>(m_scene->GetChildren().GetHead());
  ASSERT_NE(shape, nullptr);
  {
    DocUpdateScope scope(m_doc);
    m_scene->ClearSelection();
    m_scene->SelectChild(shape);
  }
  auto* bar = dynamic_cast<CGradientBar*>(objectPage->FindWindow(CObjectPage::kGradientBar));
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return bar->IsShownOnScreen() && bar->GetModel().GetStops().size() == 2u; }, 5));
  std::string caption;
  SetModalHookForTesting([&](wxDialog& d) {
    if (dynamic_cast<CGradientPointDlg*>(&d)) {
      caption = d.GetTitle().utf8_string();
      d.Show();
      Pump(0.3);
      Screenshot(&d, "03-point-dialog-translated");
      d.Hide();
    }
    return int(wxID_CANCEL);
  });
  const wxRect r = bar->GetScreenRect();
  const std::vector<std::string> points =
      RightClickAt(wxPoint(r.x + bar->GetModel().XFromRatio(0), r.y + r.height - 3), "Punkt&werte...");
  EXPECT_TRUE(Has(points, "Punkt&werte...")) << Joined(points);
  EXPECT_TRUE(Has(points, "Adjust Color...")) << Joined(points);
  EXPECT_TRUE(PumpUntil([&] { return !caption.empty(); }, 3)) << "the translated item opened the dialog";
  EXPECT_EQ(caption, "Verlaufspunkt");
  Screenshot(m_frame, "04-gradient-bar");
  SetModalHookForTesting(nullptr);

  // The panel's caption menu: the group's items and the panel's own, the
  // panel's name put into the library's text.
  XTabControlBar* group = nullptr;
  for (wxWindow* w = objectPage->GetParent(); w && !group; w = w->GetParent()) group = dynamic_cast<XTabControlBar*>(w);
  ASSERT_NE(group, nullptr);
  wxMenu menu;
  ASSERT_TRUE(group->BuildGroupMenu(menu));
  wxMenuItem* hide = menu.FindItem(WxIdFromCommand(34004));
  ASSERT_NE(hide, nullptr);
  EXPECT_EQ(hide->GetItemLabel().utf8_string(), objectPage->GetPanelTitle().utf8_string() + " &ausblenden");
  wxMenuItem* track = menu.FindItem(WxIdFromCommand(33356));
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->GetItemLabel().utf8_string(), "Als &Men\xC3\xBC verfolgen") << "the panel's own item";
}

// The outline's menu of an object's row carries the timeline's Add Script
// popup: its items take the texts the library gives that popup.
TEST_F(LanguageMenusScenario, TheOutlinesScriptPopupTakesTheTimelineAddTexts) {
  std::unique_ptr<wxMenu> english(timeline_menus::BuildAddScriptMenu());
  UINT command = 0;
  for (const wxMenuItem* item : english->GetMenuItems())
    if (!command && !item->IsSeparator() && !item->GetSubMenu()) command = CommandFromWxId(item->GetId());
  ASSERT_NE(command, 0u) << "the Add Script popup has a command";
  const std::string texts = std::string(kTexts) + "#section context menu " +
                            std::to_string(context_menu_id::kTimelineAdd) + "\n" + std::to_string(command) +
                            "\t\"Skript-&Eintrag\"\n";
  kovrin::test::WriteFileText(m_dir.File("texts.txt"), texts);
  ASSERT_TRUE(LoadLanguageStrings(m_dir.path()));
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  outline->RefreshPanel();
  bool movie = false;
  std::unique_ptr<wxMenu> menu(outline->BuildMenuFor(outline->FindItem(m_shape), movie));
  ASSERT_NE(menu, nullptr);
  wxMenuItem* item = menu->FindItem(WxIdFromCommand(command));
  ASSERT_NE(item, nullptr) << "the object's menu holds the script popup";
  EXPECT_EQ(item->GetItemLabel().utf8_string(), "Skript-&Eintrag");
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// The library is there before the frame is made, as at the program's start:
// the docked panels and the tool palette are built in its language. (Each
// test of this program runs in a process of its own, so the frame is made
// here, after the library.)
class LanguagePanelsScenario : public testing::Test {
 protected:
  void SetUp() override {
    // The timeline's buttons read the main table (before any section).
    std::string texts =
        "7009\t\"Aktion bei Bild %d\"\n"
        "7230\t\"Szene l\xC3\xB6schen\"\n"
        "#section dialog 9315\n"
        "0\t\"Objekt\"\n";
    // The Object panel's labels without an id, each named by its place.
    for (int n = 0; n < 400; ++n) texts += std::to_string(65536 + n) + "\t\"Wort " + std::to_string(n) + "\"\n";
    texts +=
        "#section dialog 9311\n"
        "1001\t\"Werkzeuge\"\n"
        "1003\t\"Ansicht\"\n"
        "#section dialog 5179\n"
        "1505\t\"Diese Warnung nicht mehr zeigen\"\n"
        "4\t\"&Wiederholen\"\n"
        "2\t\"Abbrechen\"\n";
    kovrin::test::WriteFileText(m_dir.File("texts.txt"), texts);
    ASSERT_TRUE(LoadLanguageStrings(m_dir.path()));
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    ASSERT_NE(m_frame, nullptr);
  }
  void TearDown() override {
    SetModalHookForTesting(nullptr);
    ResetLanguageStrings();
  }

  kovrin::test::TempDir m_dir;
  CDorvoFrame* m_frame = nullptr;
};

void CollectStaticLabels(wxWindow* w, std::vector<std::string>& out) {
  for (wxWindow* child : w->GetChildren()) {
    if (dynamic_cast<wxStaticText*>(child)) out.push_back(child->GetLabel().utf8_string());
    CollectStaticLabels(child, out);
  }
}

TEST_F(LanguagePanelsScenario, TheObjectPanelAndThePaletteShowTheLibrarysWords) {
  ASSERT_TRUE(OpenNewMovie());
  Pump(0.5);
  auto* objectPage = FindPanel<CObjectPage>();
  ASSERT_NE(objectPage, nullptr);
  // Its title, which its tab shows, is the caption the library gives.
  EXPECT_EQ(objectPage->GetPanelTitle().utf8_string(), "Objekt");
  std::vector<std::string> labels;
  CollectStaticLabels(objectPage, labels);
  std::string joined;
  for (const std::string& l : labels) joined += "[" + l + "] ";
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const std::string& l) { return l.rfind("Wort ", 0) == 0; }))
      << joined;
  for (const char* english : {"Font:", "Size:", "Render:"})
    EXPECT_FALSE(std::count(labels.begin(), labels.end(), english)) << english << " stayed: " << joined;

  CStagePalette* palette = m_frame->GetPalette();
  ASSERT_NE(palette, nullptr);
  std::vector<std::string> titles;
  CollectStaticLabels(palette, titles);
  EXPECT_TRUE(std::count(titles.begin(), titles.end(), "Werkzeuge"));
  EXPECT_TRUE(std::count(titles.begin(), titles.end(), "Ansicht"));
  EXPECT_FALSE(std::count(titles.begin(), titles.end(), "Tools"));
  EXPECT_FALSE(std::count(titles.begin(), titles.end(), "View"));

  // The timeline's buttons, whose texts follow what is selected, are the
  // library's too: nothing selected, Delete takes the scene and the Add
  // tip names the current frame.
  auto* timeline = FindPanel<CTimelinePage>();
  ASSERT_NE(timeline, nullptr);
  std::vector<std::string> buttons, tips;
  for (wxWindow* child : timeline->GetChildren())
    if (dynamic_cast<CXFlatButton*>(child)) {
      buttons.push_back(child->GetLabel().utf8_string());
      tips.push_back(child->GetToolTipText().utf8_string());
    }
  EXPECT_TRUE(std::count(buttons.begin(), buttons.end(), "Szene l\xC3\xB6schen"));
  EXPECT_FALSE(std::count(buttons.begin(), buttons.end(), "Del Scene"));
  EXPECT_TRUE(std::count(tips.begin(), tips.end(), "Aktion bei Bild 1"));
  Screenshot(m_frame, "05-panels-translated");
}

// A warning the user may silence, asked with Retry: its check box and
// buttons are the library's.
TEST_F(LanguagePanelsScenario, AMessageBoxsCheckBoxAndButtonsAreTheLibrarys) {
  std::string checkBox, retry, cancel;
  SetModalHookForTesting([&](wxDialog& d) {
    if (auto* box = dynamic_cast<wxRichMessageDialog*>(&d)) {
      checkBox = box->GetCheckBoxText().utf8_string();
      retry = box->GetOKLabel().utf8_string();
      cancel = box->GetCancelLabel().utf8_string();
    }
    return int(wxID_CANCEL);
  });
  MessageBoxRequest request;
  request.text = u"Retry?";
  request.style = MB_RETRYCANCEL | MB_ICONWARNING;
  request.offerDontShowAgain = true;
  const MessageBoxResult r = Services().ShowMessageBox(request);
  EXPECT_EQ(r.answer, IDCANCEL);
  EXPECT_EQ(checkBox, "Diese Warnung nicht mehr zeigen");
  EXPECT_EQ(retry, "&Wiederholen");
  EXPECT_EQ(cancel, "Abbrechen");
}

}  // namespace
}  // namespace app_test
