// A movie file inserted through the real main frame: Insert > Import >
// Animation... picks the file, the Import dialog lists the movie's scenes,
// "New scene" is chosen with the mouse, and the scenes join the movie with
// the library symbol they place, as one undo entry. An SWF file gets the
// dialog's SWF form, where the frames to import are picked. The Content
// panel's tree lists what an import brought in, and is filled again after
// a cancelled one. Screenshots of the dialogs and of the movie after them.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>

#include "../document/swf_movie_bytes.h"
#include "app_env.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "panels/content/content_panel.h"
#include "platform/services.h"
#include "properties/images/import_options_dialogs.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/wx_services.h"
#include "support/artifacts.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/flat_controls.h"
#include "support/find_panel.h"
#include "support/popup_watch.h"
#include "support/sent_input.h"

namespace app_test {
namespace movie_insert_scenario {

// A movie of two scenes, the first placing the library symbol "Star".
std::string WriteTwoSceneMovie(const kovrin::test::TempDir& dir) {
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj* root = doc.GetDocObj();
  while (root->HasChildren()) root->DeleteChildAt(root->GetSceneList().GetHeadPosition());
  for (const char16_t* name : {u"Intro", u"Outro"}) {
    auto* scene = new CSceneObj(root);
    root->AddChildTail(scene);
    scene->SetName(CString(name));
    scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(400, 400, 2400, 1600), CColor(0, 160, 60),
                                                   CString(name) + CString(u"_shape")));
  }
  auto* star = new CSymbolObj(root);
  star->SetName(CString(u"Star"));
  star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, 600, 600), CColor(240, 200, 0), CString(u"point")));
  root->AddSymbolToLibrary(star, 0);
  auto* intro = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildren().GetHead());
  auto* instance = new CSpriteObj(intro, false);
  intro->AddChildHead(instance);
  instance->SetLibraryLink(CString(u"Star"))->SetName(CString(u"star"));
  const std::string path = dir.File("two_scenes.qmv");
  EXPECT_TRUE(doc.OnSaveDocument(CString::FromUtf8(path), nullptr));
  return path;
}

// A click of the simulated mouse at a point of the screen.
void ClickAt(wxUIActionSimulator& sim, int x, int y) {
  sim.MouseMove(x, y);
  Pump(0.1);
  sim.MouseClick();
  Pump(0.2);
}

// Clicks the Import dialog's Import button: the dialog's answer, OK once
// the button took the click.
int ClickImport(wxUIActionSimulator& sim, wxDialog& host) {
  auto imported = std::make_shared<bool>(false);
  wxWindow* ok = host.FindWindow(wxID_OK);
  ok->Bind(wxEVT_BUTTON, [imported](wxCommandEvent& e) {
    *imported = true;
    e.Skip();
  });
  const wxRect r = ok->GetScreenRect();
  ClickAt(sim, r.x + r.width / 2, r.y + r.height / 2);
  EXPECT_TRUE(PumpUntil([&] { return *imported; }, 5));
  return *imported ? int(wxID_OK) : int(wxID_CANCEL);
}

TEST(MovieInsertScenario, InsertImportAnimationBringsAMoviesScenesIn) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  kovrin::test::TempDir dir;
  const std::string path = WriteTwoSceneMovie(dir);
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CDorvoDoc* movie = ActiveMovie();
  CDocObj* root = movie->GetDocObj();
  const int scenesBefore = int(root->GetChildren().GetCount());
  ASSERT_TRUE(IsEnabled(doccmd::kImportAnimation));

  ScopedServices<> services;
  services->fileAnswers.push_back({CString::FromUtf8(path)});
  wxUIActionSimulator sim;
  bool dialogSeen = false;
  SetModalHookForTesting([&](wxDialog& host) {
    auto* dialog = dynamic_cast<CImportSwfDlg*>(&host);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return int(wxID_CANCEL);
    dialogSeen = true;
    host.Show();
    EXPECT_TRUE(PumpUntil([&] { return host.IsShownOnScreen(); }, 5));
    auto* scenes = dynamic_cast<wxListBox*>(host.FindWindow(CImportSwfDlg::kIdFrames));
    EXPECT_TRUE(scenes && scenes->GetCount() == 2u);
    if (scenes && scenes->GetCount() == 2u) {
      EXPECT_EQ(scenes->GetString(0), "Intro");
      EXPECT_EQ(scenes->GetString(1), "Outro");
    }
    auto* group = dynamic_cast<CFlatRadioButton*>(host.FindWindow(CImportSwfDlg::kIdGroup));
    EXPECT_TRUE(group && group->GetLabel().Contains("per scene"));
    auto* newScene = dynamic_cast<CFlatRadioButton*>(host.FindWindow(CImportSwfDlg::kIdScene));
    const wxRect radio = newScene->GetScreenRect();
    ClickAt(sim, radio.x + 8, radio.y + radio.height / 2);
    EXPECT_TRUE(PumpUntil([&] { return newScene->GetValue(); }, 5));
    Screenshot(&host, "movie-insert-options");
    return ClickImport(sim, host);
  });
  // Insert > Import > Animation..., as a keyboard user picks it.
  const wxRect r = frame->GetScreenRect();
  sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  Pump(0.1);
  sim.Char('i', wxMOD_ALT);
  Pump(0.4);
  sim.Char('i');
  Pump(0.4);
  sim.Char('a');
  const bool inserted = PumpUntil([&] { return int(root->GetChildren().GetCount()) == scenesBefore + 2; }, 10);
  SetModalHookForTesting(nullptr);
  ASSERT_EQ(services->fileRequests.size(), 1u) << "the menu did not ask for a file";
  EXPECT_TRUE(dialogSeen);
  ASSERT_TRUE(inserted);
  EXPECT_EQ(services->fileRequests[0].title, CString(u"Insert Animation"));
  EXPECT_TRUE(services->messages.empty());
  CDorvoObj* intro = root->GetChildAt(root->FindChildPositionByIndex(scenesBefore));
  EXPECT_EQ(intro->GetName(), CString(u"Intro"));
  CDorvoObj* star = intro->FindDescendantByName(CString(u"star"), true, nullptr, true);
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->GetLibraryMaster(), root->FindLibrarySymbol(CString(u"Star")));
  CString undo;
  EXPECT_TRUE(movie->CanUndo(&undo));
  EXPECT_NE(undo.Find(CString(u"Insert QMV drawing")), -1) << undo.ToUtf8();
  Pump(0.3);
  Screenshot(frame, "movie-insert-scenes");
  // One undo takes the whole insert back, library included.
  movie->OnEditUndo();
  EXPECT_EQ(int(root->GetChildren().GetCount()), scenesBefore);
  EXPECT_EQ(root->FindLibrarySymbol(CString(u"Star")), nullptr);
  movie->SetModifiedFlag(FALSE);
}


// The SWF form lists the file's frames; the one clicked alone is the only
// frame the inserted movie clip shows.
TEST(MovieInsertScenario, AnSwfsFramesArePickedInTheImportDialog) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  kovrin::test::TempDir dir;
  using namespace swfbytes;
  // A square of 80 pixels in each frame, each further right.
  const Bytes bytes = Movie(6, 3, Join({Square(1, 0, 0, 1600), Place(1, 1, 400, 400, "a"), ShowFrame(), Remove(1),
                                        Place(2, 1, 2400, 400, "b"), ShowFrame(), Remove(2),
                                        Place(3, 1, 4400, 400, "c"), ShowFrame(), End()}));
  const std::string path = dir.File("three_frames.swf");
  kovrin::test::WriteFileText(path, std::string(bytes.begin(), bytes.end()));
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CDorvoDoc* movie = ActiveMovie();
  CDocObj* root = movie->GetDocObj();

  ScopedServices<> services;
  services->fileAnswers.push_back({CString::FromUtf8(path)});
  wxUIActionSimulator sim;
  bool dialogSeen = false;
  SetModalHookForTesting([&](wxDialog& host) {
    if (!dynamic_cast<CImportSwfDlg*>(&host)) return int(wxID_CANCEL);
    dialogSeen = true;
    host.Show();
    EXPECT_TRUE(PumpUntil([&] { return host.IsShownOnScreen(); }, 5));
    auto* frames = dynamic_cast<wxListBox*>(host.FindWindow(CImportSwfDlg::kIdFrames));
    EXPECT_TRUE(frames && frames->GetCount() == 3u);
    if (!frames || frames->GetCount() != 3u) return int(wxID_CANCEL);
    wxArrayInt chosen;
    EXPECT_EQ(frames->GetSelections(chosen), 3) << "every frame starts chosen";
    EXPECT_NE(host.FindWindow(CImportSwfDlg::kIdTextAsShapes), nullptr) << "the SWF form's text option";
    // The first row alone.
    const wxRect list = frames->GetScreenRect();
    ClickAt(sim, list.x + 20, list.y + 8);
    EXPECT_TRUE(PumpUntil([&] { return frames->GetSelections(chosen) == 1 && chosen[0] == 0; }, 5));
    Screenshot(&host, "swf-insert-frames");
    return ClickImport(sim, host);
  });
  ASSERT_TRUE(frame->ExecuteCommand(doccmd::kImportAnimation));
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(dialogSeen);
  EXPECT_TRUE(services->messages.empty());
  CDorvoObj* a = root->FindDescendantByName(CString(u"a"), true, nullptr, true);
  ASSERT_NE(a, nullptr) << "the first frame's square came in";
  EXPECT_EQ(root->FindDescendantByName(CString(u"b"), true, nullptr, true), nullptr);
  EXPECT_EQ(root->FindDescendantByName(CString(u"c"), true, nullptr, true), nullptr);
  Pump(0.3);
  Screenshot(frame, "swf-insert-first-frame");
  movie->SetModifiedFlag(FALSE);
}
// The Content panel's tree after the import commands: Insert > Import >
// Animation... with the keyboard, and the tree lists the library symbol the
// movie brought in as soon as the import is done; the panel's own Import to
// Library > Animation..., cancelled in its file dialog, still fills the
// tree again.
TEST(MovieInsertScenario, AnimationImportsFillTheContentTreeEvenWhenCancelled) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  kovrin::test::TempDir dir;
  const std::string path = WriteTwoSceneMovie(dir);
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CDorvoDoc* movie = ActiveMovie();
  CDocObj* root = movie->GetDocObj();
  auto* content = test_support::FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  if (!frame->GetDockManager()->GetLayout().IsShown(content->GetPanelKey())) frame->ShowPanelBar(content);
  frame->GetDockManager()->Edit([&](DockLayout& l) { l.Activate(content->GetPanelKey()); });
  frame->GetDockManager()->Realize();
  Pump(0.3);
  ASSERT_TRUE(content->IsLibraryMode());
  ASSERT_EQ(root->FindLibrarySymbol(CString(u"Star")), nullptr);

  ScopedServices<> services;
  services->fileAnswers.push_back({CString::FromUtf8(path)});
  wxUIActionSimulator sim;
  SetModalHookForTesting([&](wxDialog& host) {
    if (!dynamic_cast<CImportSwfDlg*>(&host)) return int(wxID_CANCEL);
    host.Show();
    EXPECT_TRUE(PumpUntil([&] { return host.IsShownOnScreen(); }, 5));
    return ClickImport(sim, host);
  });
  // The panel's Import to Library button drops down its menu, where
  // A&nimation... is picked by its letter once the menu shows.
  test_support::SentInput keys;
  wxButton* button = content->GetButton(CContentPage::kImportToLibraryId);
  ASSERT_TRUE(PumpUntil([&] { return button->IsShownOnScreen() && button->IsEnabled(); }, 3));
  size_t requests = 0;
  const auto pickFromMenu = [&] {
    test_support::MenuWatch menus;
    test_support::Later later;
    std::function<void(int)> pick = [&](int tries) {
      later.Run([&, tries] {
        if (!menus.IsOpen()) {
          if (tries > 0) pick(tries - 1);
          else ADD_FAILURE() << "the import menu did not open";
          return;
        }
        for (int i = 0; i < 6; ++i) {
          wxMilliSleep(50);
          wxYield();
        }
        keys.CharNow('n');
      }, 250);
    };
    pick(40);
    const wxRect r = button->GetScreenRect();
    ClickAt(sim, r.x + r.width / 2, r.y + r.height / 2);
    PumpUntil([&] { return !menus.IsOpen() && services->fileRequests.size() > requests; }, 10);
    later.Stop();
  };
  // Insert > Import > Animation..., as a keyboard user picks it: the
  // movie's scenes go into the movie, its symbol into the library.
  {
    const wxRect r = frame->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    Pump(0.1);
    sim.Char('i', wxMOD_ALT);
    Pump(0.4);
    sim.Char('i');
    Pump(0.4);
    sim.Char('a');
  }
  const bool imported = PumpUntil([&] { return root->FindLibrarySymbol(CString(u"Star")) != nullptr; }, 10);
  SetModalHookForTesting(nullptr);
  ASSERT_EQ(services->fileRequests.size(), 1u) << "the menu did not ask for a file";
  ASSERT_TRUE(imported);
  EXPECT_TRUE(services->messages.empty());
  EXPECT_GE(content->FindItem(root->FindLibrarySymbol(CString(u"Star"))), 0) << "the tree lists the new symbol";
  Pump(0.3);
  Screenshot(frame, "content-tree-after-import");

  // Import to Library > Animation... of the panel's button, the file
  // dialog cancelled.
  const int refreshes = content->GetRefreshCount();
  requests = services->fileRequests.size();
  pickFromMenu();
  ASSERT_TRUE(PumpUntil([&] { return services->fileRequests.size() == 2u; }, 10)) << "no file asked the second time";
  Pump(0.3);
  EXPECT_GT(content->GetRefreshCount(), refreshes) << "the tree was not filled again";
  EXPECT_GE(content->FindItem(root->FindLibrarySymbol(CString(u"Star"))), 0);
  Screenshot(frame, "content-tree-after-cancel");
  movie->SetModifiedFlag(FALSE);
}

}  // namespace movie_insert_scenario
}  // namespace app_test
