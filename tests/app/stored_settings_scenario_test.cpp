// Settings set in the real frame's dialogs take effect where the program
// uses them: the Backups and Export preferences in the movie's save (Ctrl+S), the
// Player preferences in Test in Player, the export settings sheet's Script,
// SWF, GIF and PNG pages in Publish and Quick Export, and the publishing
// quality in the stage's preview (Control > Play Movie). Each dialog leaves
// a screenshot.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "action_editor/debug_output.h"
#include "app_env.h"
#include "controls/backup_prefs_page.h"
#include "dialogs/player_prefs_page.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/export_settings.h"
#include "export/export_movie.h"
#include "export/gif_decode.h"
#include "files/temp_files.h"
#include "imaging/image_files.h"
#include "export_sheet_steps.h"
#include "keyboard_input.h"
#include "model/scene_obj.h"
#include "platform/movie_backup.h"
#include "platform/services.h"
#include "publish/export_page_window.h"
#include "publish/export_sheet.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/movie_documents.h"
#include "shell/framework/flat.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/property_sheet.h"
#include "shell/framework/wx_services.h"
#include "support/artifacts.h"
#include "support/sent_input.h"

namespace app_test {
namespace {

using kovrin::test::TempDir;

// The sheet inside a dialog the program opened.
CPropertySheetWithTree* SheetIn(wxWindow* w) {
  // Depth first, starting with the window itself, so a dialog that is the sheet is found as well
  // as one that holds it. The result is null when there is none; the window passed in must not be
  // null.
  if (auto* sheet = dynamic_cast<CPropertySheetWithTree*>(w)) return sheet;
  for (wxWindow* child : w->GetChildren())
    if (CPropertySheetWithTree* found = SheetIn(child)) return found;
  return nullptr;
}

// Drives the real frame with sent keys and clicks, beginning with no movie open. GoogleTest builds
// a new fixture for each test, so each has its own temporary folder and file names can be reused.
class StoredSettingsScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    Pump(0.3);
  }
  void TearDown() override {
    // A hook left behind by a failed test would refer to locals that are gone. The movies still
    // open are marked unmodified so that closing them later raises no question about saving.
    SetModalHookForTesting(nullptr);
    for (CDorvoDoc* d : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true)) d->SetModifiedFlag(FALSE);
  }
  void Key(int key, int modifiers = wxMOD_NONE) { KeyOn(m_sim, m_frame, key, modifiers); }
  void MenuPick(const std::string& keys) { MenuPickByKeys(m_sim, m_frame, keys); }
  void Click(wxWindow* w) {
    ASSERT_NE(w, nullptr);
    const wxRect r = w->GetScreenRect();
    // Aims near the left edge, where a check box or radio button has its mark, since the control
    // may be much wider than its label. A control narrower than 16 pixels is hit in the middle: a
    // width of 12 gives 6.
    m_sim.MouseMove(r.x + std::min(8, r.width / 2), r.y + r.height / 2);
    Pump(0.1);
    m_sim.MouseClick();
    Pump(0.3);
  }
  void Choose(wxWindow* w, int position) { ChooseInList(w, position); }
  // Tools > Preferences, the page of the tree named `page` clicked, then
  // `steps` on it, then OK.
  void WithPreferences(const char* page, const std::function<void(CXPropertyPage&, wxDialog&)>& steps) {
    // Set once the page is up, just before the steps run; without it a dialog that never opened
    // would pass unnoticed.
    bool ran = false;
    SetModalHookForTesting([&](wxDialog& dlg) {
      // The steps are queued first and run inside the event loop that ShowModal starts below. The
      // hook stays in that call until the dialog closes, so the references captured here remain
      // valid meanwhile.
      dlg.CallAfter([&] {
        PumpUntil([&] { return dlg.IsShownOnScreen(); }, 3);
        Pump(0.3);
        CPropertySheetWithTree* sheet = SheetIn(&dlg);
        EXPECT_NE(sheet, nullptr);
        wxTreeCtrl* tree = sheet ? sheet->GetTree() : nullptr;
        EXPECT_NE(tree, nullptr);
        if (tree) {
          // The tree item clicked as the user does.
          std::function<wxTreeItemId(wxTreeItemId)> find = [&](wxTreeItemId parent) -> wxTreeItemId {
            // Each level of the recursion needs its own cookie, because the inner search walks
            // other children while the outer one is still under way.
            wxTreeItemIdValue cookie;
            for (wxTreeItemId i = tree->GetFirstChild(parent, cookie); i.IsOk(); i = tree->GetNextChild(parent, cookie)) {
              if (tree->GetItemText(i) == page) return i;
              if (wxTreeItemId inner = find(i); inner.IsOk()) return inner;
            }
            return wxTreeItemId();
          };
          const wxTreeItemId item = find(tree->GetRootItem());
          EXPECT_TRUE(item.IsOk()) << page;
          wxRect r;
          // The rectangle covers the item's label alone and is in the tree's coordinates. None is
          // given for an item that is not visible; then the steps are skipped and the check of ran
          // fails.
          if (item.IsOk() && tree->GetBoundingRect(item, r, true)) {
            const wxPoint at = tree->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
            m_sim.MouseMove(at);
            Pump(0.1);
            m_sim.MouseClick();
            // The sheet changes page while events are handled, so the title of the active page is
            // polled before the steps look for controls on it.
            PumpUntil([&] {
              CXPropertyPage* p = sheet->PageAt(sheet->GetActiveIndex());
              wxString title;
              if (p) p->GetTitle(title);
              return title == page;
            }, 3);
            Pump(0.3);
            if (CXPropertyPage* p = sheet->PageAt(sheet->GetActiveIndex())) {
              ran = true;
              steps(*p, dlg);
            }
          }
        }
        // Clicked even if the sheet, tree or page was not found, because ShowModal does not return
        // until the dialog is closed.
        Click(dlg.FindWindow(1));
      });
      return dlg.ShowModal();
    });
    MenuPick("tp");
    PumpUntil([&] { return ran && !wxGetActiveWindow(); }, 1);
    Pump(0.5);
    // The hook refers to this call's locals and must be gone before they are.
    SetModalHookForTesting(nullptr);
    EXPECT_TRUE(ran) << "the " << page << " page was not shown";
  }
  // File > Export Settings..., `steps` on the sheet, OK.
  void WithSheet(const std::function<void(ExportSettingsDialog&)>& steps) {
    EXPECT_TRUE(WithExportSheet([&] { MenuPick("fg"); }, steps)) << "the sheet did not open from the menu";
  }
  void ShowPage(ExportSettingsDialog& sheet, int kind) {
    // The sheet activates pages by position while callers name a kind, so the position is found by
    // comparing the page windows.
    for (int i = 0; i < sheet.GetPageCount(); ++i)
      if (sheet.PageAt(i) == sheet.FindPageWindow(kind)) sheet.SetActivePage(i);
    Pump(0.2);
  }
  // A movie file of one scene with `set` applied, opened in the frame.
  CDorvoDoc* OpenSavedMovie(const std::string& path, const std::function<void(CDocObj&, CSceneObj&)>& set) {
    {
      // The movie is built and saved in a block of its own, so that document and these services
      // are gone before the frame opens the file.
      ScopedServices<> quiet;
      // The path may name a folder that does not exist yet, as "source/tested.qmv" does below.
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      CDorvoDoc doc;
      doc.OnNewDocument();
      CDocObj* root = doc.GetDocObj();
      root->SetStageSize(200, 150);
      // Without compression the SWF starts with "FWS" and its strings can be searched for in the
      // raw bytes, which the tests below rely on.
      root->SetCompressSwf(0);
      auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetCommandTimeline());
      EXPECT_NE(scene, nullptr);
      if (scene) set(*root, *scene);
      EXPECT_TRUE(doc.OnSaveDocument(CString::FromUtf8(path), nullptr));
    }
    auto* opened = dynamic_cast<CDorvoDoc*>(App()->GetMovieDocuments()->OpenDocumentFile(CString::FromUtf8(path)));
    EXPECT_NE(opened, nullptr);
    // Ctrl+S and the menu commands act on the active movie, so the new one has to be active before
    // a test goes on.
    PumpUntil([&] { return ActiveMovie() == opened; }, 5);
    return opened;
  }

  // Set in SetUp; the application owns the frame.
  CDorvoFrame* m_frame = nullptr;
  TempDir m_dir;
  test_support::SentInput m_sim;
};

TEST_F(StoredSettingsScenario, TheBackupsPageDecidesWhatTheSaveKeeps) {
  // The mode already has the value expected after the click, so it is the save flag going from
  // false to true that shows the dialog stored the choice.
  SetQBKMode(1);
  SetQBKSave(false);
  const std::string path = m_dir.File("movie.qmv"), backup = m_dir.File("movie.qbk");
  WithPreferences("Backups", [&](CXPropertyPage& page, wxDialog& dlg) {
    EXPECT_NE(dynamic_cast<DocumentPrefsPage*>(&page), nullptr);
    Click(page.FindWindow(DocumentPrefsPage::kAsOpened));
    auto* asOpened = dynamic_cast<CXFlat*>(page.FindWindow(DocumentPrefsPage::kAsOpened));
    EXPECT_TRUE(asOpened && asOpened->GetCheck() > 0);
    Screenshot(&dlg, "backups-as-opened");
  });
  EXPECT_EQ(GetQBKMode(), 1);
  EXPECT_TRUE(GetQBKSave());

  CDorvoDoc* movie = OpenSavedMovie(path, [](CDocObj& m, CSceneObj&) { m.SetFrameRate(12); });
  ASSERT_NE(movie, nullptr);
  // Taken before the first save, with the frame rate still at 12; both backups are compared with
  // these bytes.
  const std::vector<unsigned char> opened = kovrin::test::ReadFileBytes(path);
  // One save would not tell the choices apart. After the second, a backup of the previous save
  // would hold rate 20, while the file as opened still holds 12.
  for (double rate : {20.0, 30.0}) {
    movie->GetDocObj()->SetFrameRate(rate);
    // The rate is set directly on the model, so the flag is raised by hand; its fall back to false
    // is then the sign that the save has finished.
    movie->SetModifiedFlag(TRUE);
    Key('S', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return !movie->IsModified(); }, 5)) << "Ctrl+S saved";
    EXPECT_EQ(kovrin::test::ReadFileBytes(backup), opened) << "the file as it was opened, after the save at " << rate;
  }
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(backup), "StoredSettingsScenario.Backup");
  Screenshot(m_frame, "backups-saved");

  // "Do not save document backup files": a save leaves no backup.
  WithPreferences("Backups", [&](CXPropertyPage& page, wxDialog&) {
    Click(page.FindWindow(DocumentPrefsPage::kNoBackups));
  });
  EXPECT_EQ(GetQBKMode(), 0);
  // The backup from the saves above would otherwise still be there and fail the check below.
  std::filesystem::remove(backup);
  movie->GetDocObj()->SetFrameRate(40);
  movie->SetModifiedFlag(TRUE);
  Key('S', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return !movie->IsModified(); }, 5));
  EXPECT_FALSE(std::filesystem::exists(backup));
  // These settings belong to the program and not to the movie, so they would carry over into later
  // tests.
  SetQBKMode(1);
  SetQBKSave(false);
}

// The Export page's "When saving": "Always export SWF" makes Ctrl+S write
// the movie's SWF file beside it; "Prompt to export SWF" asks at each save
// and writes it only after Yes; "Do not export SWF" writes none.
TEST_F(StoredSettingsScenario, TheExportPageDecidesWhetherTheSaveWritesTheSwf) {
  // Both flags off is the "Do not export SWF" state, so opening the movie writes none and the
  // first choice has something to change.
  SetAskAboutExportOnSave(false);
  SetExportOnSave(false);
  const std::string path = m_dir.File("saved.qmv"), swf = m_dir.File("saved.swf");
  auto whenSaving = [&](int choice) {
    WithPreferences("Export", [&](CXPropertyPage& page, wxDialog& dlg) {
      // Positions in the list: 0 exports at each save, 1 asks, 2 does not export.
      Choose(page.FindWindow(1748), choice);
      Screenshot(&dlg, "export-when-saving-" + std::to_string(choice));
    });
  };
  CDorvoDoc* movie = OpenSavedMovie(path, [](CDocObj& m, CSceneObj&) { m.SetFrameRate(12); });
  ASSERT_NE(movie, nullptr);
  ASSERT_FALSE(std::filesystem::exists(swf)) << "opening writes no SWF";
  // Changed and saved with Ctrl+S; `answer` answers a question, which
  // `asked` counts.
  int asked = 0;
  auto save = [&](double rate, int answer) {
    // The hook returns the answer in place of showing the box, so no click is needed. The count
    // covers message boxes alone and runs on through the whole test: 0, 1, 2 and still 2 at the
    // end.
    SetModalHookForTesting([&asked, answer](wxDialog& box) {
      if (dynamic_cast<wxMessageDialogBase*>(&box)) ++asked;
      return answer;
    });
    movie->GetDocObj()->SetFrameRate(rate);
    movie->SetModifiedFlag(TRUE);
    Key('S', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return !movie->IsModified(); }, 5)) << "Ctrl+S saved";
    Pump(0.3);
    SetModalHookForTesting(nullptr);
  };

  whenSaving(0);
  EXPECT_TRUE(GetExportOnSave());
  // The answer is No, so a file that appears cannot come from a question that was answered.
  save(20, wxID_NO);
  ASSERT_TRUE(std::filesystem::exists(swf)) << "always exported";
  EXPECT_EQ(asked, 0);
  const std::vector<unsigned char> written = kovrin::test::ReadFileBytes(swf);
  // Eight bytes are the fixed start of an SWF file: three of signature, one of version and four of
  // length.
  ASSERT_GE(written.size(), 8u);
  EXPECT_EQ(std::string(written.begin(), written.begin() + 3), "FWS");
  kovrin::test::WriteArtifact(".swf", written, "StoredSettingsScenario.ExportOnSave");
  Screenshot(m_frame, "export-on-save-written");

  whenSaving(1);
  EXPECT_TRUE(GetAskAboutExportOnSave());
  // With the old file gone, its presence after a save shows that this save wrote it.
  std::filesystem::remove(swf);
  save(25, wxID_NO);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(std::filesystem::exists(swf)) << "No writes none";
  save(30, wxID_YES);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(std::filesystem::exists(swf)) << "Yes writes it";

  whenSaving(2);
  EXPECT_FALSE(GetAskAboutExportOnSave());
  EXPECT_FALSE(GetExportOnSave());
  std::filesystem::remove(swf);
  // The answer is Yes here, so a question asked by mistake would show twice, in the count and as a
  // written file.
  save(35, wxID_YES);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(std::filesystem::exists(swf));
}

TEST_F(StoredSettingsScenario, ThePlayerPageChoosesThePlayerAndFolderOfTestInPlayer) {
  // The folder settings found at the start are kept and put back at the end.
  const int mode = GetWorkingFolderMode();
  const CString custom = GetCustomWorkingFolder();
  SetCustomWorkingFolder(CString::FromUtf8(m_dir.path()));
  ClearCustomPlayer();
  WithPreferences("Player", [&](CXPropertyPage& page, wxDialog& dlg) {
    auto* players = dynamic_cast<wxChoice*>(page.FindWindow(CPlayerPrefsPage::kIdPlayers));
    wxWindow* customButton = page.FindWindow(CPlayerPrefsPage::kIdCustomPlayer);
    // This assertion leaves the steps and not the test; the dialog is still closed by the helper's
    // click on OK.
    ASSERT_NE(customButton, nullptr);
    EXPECT_TRUE(customButton->IsEnabled()) << "the build's player is offered";
    if (players) {
      EXPECT_NE(players->FindString("brevlin"), wxNOT_FOUND);
    }
    Click(customButton);
    Click(page.FindWindow(3088));  // "Specify folder"
    Screenshot(&dlg, "player-custom");
  });
  // The seven letters of the player's name are compared; what follows them in the stored value is
  // left open.
  EXPECT_EQ(GetCustomPlayer().Left(7), CString(u"brevlin"));
  EXPECT_EQ(GetWorkingFolderMode(), 3);

  // The movie lies in a subfolder while the SWF is expected one level up, so the place of the
  // written file tells the chosen folder from the movie's own.
  CDorvoDoc* movie = OpenSavedMovie(m_dir.File("source/tested.qmv"), [](CDocObj&, CSceneObj&) {});
  ASSERT_NE(movie, nullptr);
  {
    // The start of the player is read from the recorded request: the program, then the SWF as its
    // one argument, and the working folder.
    ScopedServices<ScriptedServices> services;
    MenuPick("fy");
    ASSERT_TRUE(PumpUntil([&] { return !services->processes.empty(); }, 10)) << "File > Test in Player";
    const ProcessRequest& started = services->processes[0];
    ASSERT_EQ(started.argv.size(), 2u);
    EXPECT_NE(started.argv[0].find("/brevlin"), std::string::npos) << started.argv[0];
    EXPECT_EQ(started.argv[1], m_dir.File("tested.swf")) << "written into the Test/Load movie folder";
    EXPECT_EQ(started.workingFolder, m_dir.path());
  }
  const std::vector<unsigned char> swf = kovrin::test::ReadFileBytes(m_dir.File("tested.swf"));
  ASSERT_GE(swf.size(), 8u);
  // The second letter is W in both the plain "FWS" and the compressed "CWS" signature, so this
  // check holds for either.
  EXPECT_EQ(swf[1], 'W');
  ClearCustomPlayer();
  SetWorkingFolderMode(mode);
  SetCustomWorkingFolder(custom);
}

TEST_F(StoredSettingsScenario, TheSheetsScriptSwfGifAndPngChoicesReachWhatIsWritten) {
  CDorvoDoc* movie = OpenSavedMovie(m_dir.File("movie.qmv"), [](CDocObj& m, CSceneObj& scene) {
    m.SetSwfVersion(6);
    // The rate behind the GIF delay checked below: 100 / 15 hundredths of a second is 6.67, which
    // rounds to 7.
    m.SetFrameRate(15);
    m.SetBackgroundColor(CColor(255, 255, 255));
    // A class with one method, so that the choice made on the Script page has something to change
    // in the SWF.
    scene.SetScriptText(CString(u"class W {\n function W() {}\n function m(x) { return x; }\n}\n"), false);
    export_test::AddAnimation(&scene, 6, 200);
  });
  ASSERT_NE(movie, nullptr);
  WithSheet([&](ExportSettingsDialog& sheet) {
    // Clicks go to a place on the screen, so a page has to be showing before its controls are
    // used.
    ShowPage(sheet, kPageSwf);
    Click(sheet.FindPageWindow(kPageSwf)->FindWindow(1743));  // "Mask"
    ShowPage(sheet, kPageScript);
    Choose(sheet.FindPageWindow(kPageScript)->FindWindow(1722), 1);  // "Slow, but most compatible"
    Screenshot(sheet.GetParent(), "script-slow");
    ShowPage(sheet, kPageGif);
    auto* allow = dynamic_cast<CFlatCheckBox*>(sheet.FindPageWindow(kPageGif)->FindWindow(1066));
    ASSERT_NE(allow, nullptr);
    // A click toggles the box, so it is clicked only if it is ticked; the result is then the same
    // whatever the movie started with.
    if (allow->GetValue()) Click(allow);
    Screenshot(sheet.GetParent(), "gif-fixed-rate");
    ShowPage(sheet, kPagePng);
    auto* alpha = dynamic_cast<CFlatCheckBox*>(sheet.FindPageWindow(kPagePng)->FindWindow(1915));
    ASSERT_NE(alpha, nullptr);
    if (!alpha->GetValue()) Click(alpha);
    Screenshot(sheet.GetParent(), "png-transparent");
  });
  SMovieExportValues v;
  // Read back from the movie itself, so a choice that was not stored fails here, before any file
  // is looked at.
  movie->GetDocObj()->ReadExportValues(v);
  EXPECT_EQ(v.classPerformance, 1);
  EXPECT_EQ(v.maskOffStage, 1);
  EXPECT_EQ(v.gifAllowChangeFps, 0);
  EXPECT_EQ(v.pngExportAlpha, 1);

  MenuPick("fu");  // Publish: SWF, page and GIF beside the movie
  const std::string gifPath = m_dir.File("movie.gif");
  // Waits for content and not just for the file to exist, because a file that was just created is
  // still empty.
  ASSERT_TRUE(PumpUntil([&] { return !kovrin::test::ReadFileText(gifPath).empty(); }, 30));
  const std::vector<unsigned char> swf = kovrin::test::ReadFileBytes(m_dir.File("movie.swf"));
  // The explicit length keeps the closing zero, which a string built from the literal alone would
  // drop. SWF strings end in zero, so this does not match a longer name that merely begins with
  // "apply".
  const std::string apply("apply\0", 6);
  EXPECT_NE(std::search(swf.begin(), swf.end(), apply.begin(), apply.end()), swf.end())
      << "class methods written for compatibility";
  kovrin::test::WriteArtifact(".swf", swf, "StoredSettingsScenario.Published");
  const std::vector<unsigned char> gifBytes = kovrin::test::ReadFileBytes(gifPath);
  kovrin::test::WriteArtifact(".gif", gifBytes, "StoredSettingsScenario.Published");
  export_test::SDecodedGif gif;
  ASSERT_TRUE(export_test::DecodeGif(std::vector<uint8_t>(gifBytes.begin(), gifBytes.end()), gif));
  // With no delays the loop below would pass without checking anything.
  ASSERT_FALSE(gif.delays.empty());
  for (int d : gif.delays) EXPECT_EQ(d, 7) << "the same delay for every frame";

  // File > Quick Export > PNG Sequence, the name given in the save dialog.
  {
    ScopedServices<ScriptedServices> services;
    // The answer has to be queued before the menu opens the save dialog. The sequence puts the
    // frame number into the given name: shot.png becomes shot0001.png.
    services->fileAnswers.push_back({CString::FromUtf8(m_dir.File("shot.png"))});
    MenuPick("fqp");
    ASSERT_TRUE(PumpUntil([&] { return !kovrin::test::ReadFileText(m_dir.File("shot0001.png")).empty(); }, 20));
  }
  const std::vector<unsigned char> png = kovrin::test::ReadFileBytes(m_dir.File("shot0001.png"));
  kovrin::test::WriteArtifact(".png", png, "StoredSettingsScenario.Transparent");
  SDecodedImage image;
  ASSERT_TRUE(DecodePngImage(png.data(), png.size(), SImageLimits(), image));
  // The index below uses 200 as the row length, so the width must be certain first.
  ASSERT_EQ(image.width, 200);
  // Row 140, column 190 is pixel 28190, near the lower right corner of the 200 by 150 stage. The
  // top eight bits are the alpha, and 0 there means that the white background was not painted.
  EXPECT_EQ(image.pixels[size_t(140) * 200 + 190] >> 24, 0u) << "the stage left transparent";
}

TEST_F(StoredSettingsScenario, ThePreviewPlaysAtThePublishingQuality) {
  CDorvoDoc* movie = OpenSavedMovie(m_dir.File("movie.qmv"), [](CDocObj& m, CSceneObj& scene) {
    m.SetHtmlQuality(CString(u"low"));
    // The script traces once in its first frame and stops there, so the text tells which quality
    // the movie plays at. The setting is written "low", but _quality reads back in capitals.
    scene.SetScriptText(CString(u"onFrame (1) {\n  trace(\"quality \" + _quality);\n  stop();\n}\n"
                                u"onFrame (2) {\n  stop();\n}\n"),
                        false);
  });
  ASSERT_NE(movie, nullptr);
  // Lines left by earlier output are skipped by starting the search at this count.
  const size_t before = GetDebugOutputLines().size();
  MenuPick("cm");  // Control > Play Movie
  const auto traced = [&] {
    // Fetched anew at each poll, because the output grows while the preview plays.
    const auto& lines = GetDebugOutputLines();
    for (size_t i = before; i < lines.size(); ++i)
      if (lines[i].Find(CString(u"quality LOW")) >= 0) return true;
    return false;
  };
  EXPECT_TRUE(PumpUntil(traced, 10)) << "the preview plays at low quality";
  Screenshot(m_frame, "preview-low");
  Key(WXK_ESCAPE);
  Pump(0.3);
}

}  // namespace
}  // namespace app_test
