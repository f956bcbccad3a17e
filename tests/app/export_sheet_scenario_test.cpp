// The export settings sheet in the real application: opened from the File
// menu, its pages set with the mouse and keyboard (SWF6 with compression,
// an HTML template of the user's template folder, the GIF page), OK, then
// Publish: the SWF passes the outside checker, the
// page names the SWF and its size, the GIF holds every frame as swfplay
// renders it. A setting changed again is kept through save and reload.
// Every page leaves a screenshot.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/timer.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app_env.h"
#include "export_sheet_steps.h"
#include "keyboard_input.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/export_settings.h"
#include "document/upload_publish.h"
#include "document/ftp_list_entry.h"
#include "export/export_movie.h"
#include "export/gif_decode.h"
#include "controls/menu_button.h"
#include "controls/menu_utils.h"
#include "files/file_location.h"
#include "imaging/image_files.h"
#include "media/lame_mp3.h"
#include "model/mp3_formats.h"
#include "model/scene_obj.h"
#include "platform/services.h"
#include "publish/export_page_window.h"
#include "publish/export_sheet.h"
#include "publish/video_compressor_dialog.h"
#include "platform/media_decoding.h"
#include "player/sound_capture_devices.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_services.h"
#include "shell/framework/command_ids.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/movie_documents.h"
#include "support/artifacts.h"
#include "support/sent_input.h"

namespace app_test {
namespace {

using kovrin::test::TempDir;

class ExportSheetScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    // The program's MP3 encoder, as its start installs it.
    InstallLameMp3();
    // The machine's own sound devices are no part of the test.
    const std::vector<std::string> devices{"Line In (test)"};
    SetSoundCaptureDevicesForTesting(&devices);
    m_frame = FrameWithNoMovies();
    Pump(0.3);
    Key('N', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([] { return ActiveMovie() && ActiveMovie()->HasMovieContent(); }, 5));
    m_movie = ActiveMovie();
    m_root = m_movie->GetDocObj();
    m_root->SetStageSize(200, 150);
    m_root->SetFrameRate(10);
    m_root->SetSwfVersion(8);
    m_root->SetCompressSwf(0);
    m_root->SetBackgroundColor(CColor(255, 255, 255));
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, m_root->GetCommandTimeline());
    ASSERT_NE(scene, nullptr);
    export_test::AddAnimation(scene, 10, 200);
    m_path = m_dir.File("movie.qmv");
    ASSERT_TRUE(m_movie->OnSaveDocument(CString::FromUtf8(m_path)));
    m_movie->SetPathName(CString::FromUtf8(m_path), FALSE);
    // The upload library beside the program, as the program finds it: the
    // sheet then has its FTP page.
    ASSERT_TRUE(CUpwinchModule::Instance().Load(CString::FromUtf8(ProgramFolder())));
  }
  static std::string ProgramFolder() {
    const std::string program = KOVRIN_PROGRAM;
    return program.substr(0, program.rfind('/'));
  }
  void TearDown() override {
    SetMenuTrackHookForTesting(nullptr);
    SetModalHookForTesting(nullptr);
    SetSoundCaptureDevicesForTesting(nullptr);
    if (m_movie) m_movie->SetModifiedFlag(FALSE);
  }
  void PointAtFrame() { PointAtMiddle(m_sim, m_frame); }
  void Key(int key, int modifiers = wxMOD_NONE) { KeyOn(m_sim, m_frame, key, modifiers); }
  void MenuPick(const std::string& keys) { MenuPickByKeys(m_sim, m_frame, keys); }
  void Click(wxWindow* w) {
    ASSERT_NE(w, nullptr);
    const wxRect r = w->GetScreenRect();
    m_sim.MouseMove(r.x + 8, r.y + r.height / 2);
    Pump(0.1);
    m_sim.MouseClick();
    Pump(0.3);
  }
  // A menu button's entry, as the user chooses it.
  void Choose(wxWindow* w, int position) { ChooseInList(w, position); }
  // Opens the sheet from the File menu and runs `steps` while it is shown.
  void WithSheet(const std::function<void(ExportSettingsDialog&)>& steps) {
    EXPECT_TRUE(WithExportSheet([&] { MenuPick("fg"); }, steps)) << "the sheet did not open from the menu";
  }

  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_movie = nullptr;
  CDocObj* m_root = nullptr;
  TempDir m_dir;
  std::string m_path;
  test_support::SentInput m_sim;
};

TEST_F(ExportSheetScenario, PublishesWhatTheSheetSetsAndKeepsIt) {
  // The user's HTML template folder holds a template of their own.
  const std::string templates = m_dir.File("templates");
  ASSERT_EQ(std::system(("mkdir -p " + templates).c_str()), 0);
  const std::string chosenTemplate = templates + "/framed.qhtml";
  kovrin::test::WriteFileText(chosenTemplate, "<html><body class=\"framed\"><embed src=\"[[movie]]\" "
                                              "width=\"[[swfwidth]]\" height=\"[[swfheight]]\"></body></html>");
  CHTMLTemplateLocation location;
  location.SetMode(1);
  location.SetFolder(CString::FromUtf8(templates));
  WithSheet([&](ExportSettingsDialog& sheet) {
    // Every page, in the tree's order, with its screenshot.
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      sheet.SetActivePage(i);
      Pump(0.2);
      wxString caption;
      sheet.PageAt(i)->GetTitle(caption);
      caption.Replace(" ", "");
      Screenshot(sheet.GetParent() ? sheet.GetParent() : &sheet, "page-" + caption.ToStdString());
    }
    CExportPageWindow* swf = sheet.FindPageWindow(kPageSwf);
    sheet.SetActivePage(0);
    Pump(0.2);
    Choose(swf->FindWindow(1776), 2);  // SWF6
    auto* compress = dynamic_cast<CFlatCheckBox*>(swf->FindWindow(1725));
    ASSERT_NE(compress, nullptr);
    EXPECT_TRUE(compress->IsEnabled());
    if (!compress->GetValue()) Click(compress);
    EXPECT_TRUE(compress->GetValue());
    Screenshot(sheet.GetParent(), "swf-set");
    // The GIF page: the movie's size, all 256 colours, looping forever.
    for (int i = 0; i < sheet.GetPageCount(); ++i)
      if (sheet.PageAt(i) == sheet.FindPageWindow(kPageGif)) sheet.SetActivePage(i);
    Pump(0.2);
    CExportPageWindow* gif = sheet.FindPageWindow(kPageGif);
    Choose(gif->FindWindow(1334), 7);
    Screenshot(sheet.GetParent(), "gif-set");
    // The HTML page: "Custom template:", then the template from the
    // button's menu, which lists the user's template folder.
    auto* html = dynamic_cast<CHtmlPageWindow*>(sheet.FindPageWindow(kPageHtml));
    ASSERT_NE(html, nullptr);
    for (int i = 0; i < sheet.GetPageCount(); ++i)
      if (sheet.PageAt(i) == html) sheet.SetActivePage(i);
    Pump(0.2);
    CMenuButton* button = html->TemplateButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsEnabled()) << "the default template is in use";
    Click(html->FindWindow(1951));
    ASSERT_TRUE(PumpUntil([&] { return button->IsEnabled(); }, 5));
    bool listed = false;
    SetMenuTrackHookForTesting([&](wxMenu& menu, const wxPoint&) {
      for (wxMenuItem* item : menu.GetMenuItems())
        if (item->GetItemLabelText() == "framed") {
          listed = true;
          return item->GetId();
        }
      return 0;
    });
    Click(button);
    ASSERT_TRUE(PumpUntil([&] { return button->GetLabel() == "framed.qhtml"; }, 5))
        << "the button shows " << button->GetLabel();
    SetMenuTrackHookForTesting(nullptr);
    EXPECT_TRUE(listed);
    Screenshot(sheet.GetParent(), "html-set");
    // The Soundtrack page: MP3 at 22.050 kHz mono lists the encoder's
    // formats for that rate and channel count; one of them is chosen.
    CExportPageWindow* sound = sheet.FindPageWindow(kPageSoundtrack);
    for (int i = 0; i < sheet.GetPageCount(); ++i)
      if (sheet.PageAt(i) == sound) sheet.SetActivePage(i);
    Pump(0.2);
    Choose(sound->FindWindow(1164), 2);
    Choose(sound->FindWindow(2513), 3);
    Choose(sound->FindWindow(1294), 1);
    auto* rates = dynamic_cast<wxChoice*>(sound->FindWindow(2877));
    ASSERT_NE(rates, nullptr);
    EXPECT_TRUE(rates->IsShown());
    const int picked = rates->FindString("48Kbps CBR (LAME MP3)");
    ASSERT_NE(picked, wxNOT_FOUND) << "the 22 kHz formats are listed";
    EXPECT_EQ(rates->FindString("320Kbps CBR (LAME MP3)"), wxNOT_FOUND) << "44.1 kHz only";
    Choose(rates, picked);
    Screenshot(sheet.GetParent(), "soundtrack-set");
    // The AVI page: "Setup Compression..." opens the compressor dialog;
    // Motion JPEG at 80% is stored in the movie at once.
    CExportPageWindow* avi = sheet.FindPageWindow(kPageAvi);
    for (int i = 0; i < sheet.GetPageCount(); ++i)
      if (sheet.PageAt(i) == avi) sheet.SetActivePage(i);
    Pump(0.2);
    bool chose = false;
    // The dialog runs modally as for the user; the steps run inside its
    // loop and always end it.
    const auto steps = [&](wxDialog& dlg) {
      PumpUntil([&] { return dlg.IsShownOnScreen(); }, 2);
      Pump(0.3);
      auto* list = dynamic_cast<wxChoice*>(dlg.FindWindow(CVideoCompressorValues::kIdCompressor));
      const int mjpeg = list ? list->FindString("Motion JPEG") : wxNOT_FOUND;
      EXPECT_NE(mjpeg, wxNOT_FOUND);
      if (mjpeg == wxNOT_FOUND) return false;
      Choose(list, mjpeg);
      auto* quality = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CVideoCompressorValues::kIdQuality));
      EXPECT_TRUE(quality && quality->IsEnabled());
      if (quality) quality->SetValue("80");
      EXPECT_FALSE(dlg.FindWindow(CVideoCompressorValues::kIdKeyFrames)->IsEnabled()) << "Motion JPEG has no interval";
      Pump(0.3);
      Screenshot(&dlg, "compressor");
      return static_cast<CVideoCompressorDialog&>(dlg).TakeValues();
    };
    SetModalHookForTesting([&](wxDialog& dlg) {
      if (!dynamic_cast<CVideoCompressorDialog*>(&dlg)) return int(wxID_CANCEL);
      dlg.CallAfter([&] {
        chose = steps(dlg);
        dlg.EndModal(chose ? wxID_OK : wxID_CANCEL);
      });
      return dlg.ShowModal();
    });
    Click(avi->FindWindow(CAviExportPage::kIdSetupCompression));
    ASSERT_TRUE(PumpUntil([&] { return chose; }, 5)) << "the compressor dialog did not open";
    SetModalHookForTesting(nullptr);
    ASSERT_TRUE(PumpUntil([&] {
      auto* name = dynamic_cast<wxTextCtrl*>(avi->FindWindow(1715));
      return name && name->GetValue() == "Motion JPEG";
    }, 5));
    SMovieExportValues stored;
    m_root->ReadExportValues(stored);
    EXPECT_EQ(stored.aviCodec, MakeFourCC('M', 'J', 'P', 'G')) << "stored before the sheet's OK";
    EXPECT_EQ(stored.aviQuality, 8000);
    auto* devicesList = dynamic_cast<wxChoice*>(avi->FindWindow(2857));
    ASSERT_NE(devicesList, nullptr);
    EXPECT_EQ(devicesList->GetStringSelection(), "Line In (test)");
    Screenshot(sheet.GetParent(), "avi-set");
  });
  SMovieExportValues sound;
  m_root->ReadExportValues(sound);
  const CMp3Format* format = GetMP3Format(sound.soundBitRate);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->sampleRate, 22050);
  EXPECT_EQ(format->channels, 1);
  EXPECT_EQ(format->averageBytesPerSecond, 48000 / 8);
  EXPECT_EQ(m_root->GetSwfVersion(), 6);
  EXPECT_EQ(m_root->GetCompressSwf(), 1);
  CString label;
  EXPECT_TRUE(m_movie->CanUndo(&label));
  EXPECT_NE(label.ToUtf8().find("Export settings for movie"), std::string::npos) << label.ToUtf8();

  MenuPick("fu");
  const std::string swfPath = m_dir.File("movie.swf"), htmlPath = m_dir.File("movie.html");
  const std::string gifPath = m_dir.File("movie.gif");
  ASSERT_TRUE(PumpUntil([&] { return !kovrin::test::ReadFileText(gifPath).empty(); }, 30));
  const std::string swf = kovrin::test::ReadFileText(swfPath);
  ASSERT_GE(swf.size(), 8u);
  EXPECT_EQ(swf.substr(0, 3), "CWS");
  EXPECT_EQ(int(swf[3]), 6);
  const std::string check = "python3 " + kovrin::test::SourcePath("scripts/check_swf.py") + " --strict " + swfPath;
  EXPECT_EQ(std::system(check.c_str()), 0) << check;
  const std::string html = kovrin::test::ReadFileText(htmlPath);
  EXPECT_NE(html.find("class=\"framed\""), std::string::npos) << "the chosen template: " << html;
  EXPECT_NE(html.find("src=\"movie.swf\" width=\"200\" height=\"150\""), std::string::npos) << html;
  kovrin::test::WriteArtifact(".swf", swf);
  kovrin::test::WriteArtifact(".html", html);
  const std::vector<unsigned char> gifBytes = kovrin::test::ReadFileBytes(gifPath);
  kovrin::test::WriteArtifact(".gif", gifBytes);
  export_test::SDecodedGif gif;
  ASSERT_TRUE(export_test::DecodeGif(std::vector<uint8_t>(gifBytes.begin(), gifBytes.end()), gif));
  ASSERT_EQ(gif.frames.size(), 10u);
  // swfplay's renders of the published SWF, frame by frame.
  const std::string swfplay = ProgramFolder() + "/tools/swfplay";
  for (int f = 0; f < 10; ++f) {
    const std::string png = m_dir.File("frame" + std::to_string(f) + ".png");
    const std::string run = swfplay + " --frames 10 --frame " + std::to_string(f) + " --png " + png + " " + swfPath +
                            " > /dev/null";
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    const std::vector<unsigned char> bytes = kovrin::test::ReadFileBytes(png);
    SDecodedImage image;
    ASSERT_TRUE(DecodePngImage(bytes.data(), bytes.size(), SImageLimits(), image));
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 150);
    std::vector<uint32_t> rendered(image.pixels.begin(), image.pixels.end());
    EXPECT_LE(export_test::MeanDifference(rendered, gif.frames[size_t(f)]), 1.5) << "frame " << f;
  }

  // Changed again, saved, read back: kept.
  WithSheet([&](ExportSettingsDialog& sheet) {
    sheet.SetActivePage(0);
    Pump(0.2);
    Click(sheet.FindPageWindow(kPageSwf)->FindWindow(1764));
  });
  SMovieExportValues v;
  m_root->ReadExportValues(v);
  EXPECT_EQ(v.offsetAsClip, 1);
  Key('S', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return !m_movie->IsModified(); }, 5));
  CDorvoDoc reloaded;
  ASSERT_TRUE(reloaded.OnOpenDocument(CString::FromUtf8(m_path)));
  SMovieExportValues r;
  reloaded.GetDocObj()->ReadExportValues(r);
  EXPECT_EQ(r.offsetAsClip, 1);
  EXPECT_EQ(reloaded.GetDocObj()->GetSwfVersion(), 6);
  EXPECT_EQ(r.compress, 1);
  EXPECT_EQ(r.htmlUseDefaultTemplate, 0);
  EXPECT_EQ(r.htmlTemplatePath.ToUtf8(), chosenTemplate);
}

// The FTP page edits its rows in place: the mode from a drop-down list, the
// root folder from the folder chooser behind "..."; Export saves the list's
// XML file, and OK gives the movie the list.
// Escape closes the sheet as its Cancel button does: what was changed on
// its pages is dropped.
TEST_F(ExportSheetScenario, EscapeClosesTheSheetAsCancelDoes) {
  bool changed = false;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (test_support::InsideToolkitWait()) return;
    ExportSettingsDialog* sheet = ExportSettingsDialog::Current();
    if (!sheet || changed || !sheet->IsShownOnScreen()) return;
    changed = true;
    timer.Stop();
    Pump(0.3);
    sheet->SetActivePage(0);
    Pump(0.2);
    Choose(sheet->FindPageWindow(kPageSwf)->FindWindow(1776), 2);  // SWF6
    Screenshot(sheet->GetParent(), "changed");
    KeyOn(m_sim, sheet, WXK_ESCAPE);
    // The sheet's window goes once this handler returns to its loop.
    if (!PumpUntil([sheet] { return !sheet->IsShownOnScreen(); }, 5)) {
      ADD_FAILURE() << "Escape left the sheet open";
      sheet->PressButton(2);
    }
  });
  timer.Start(100);
  MenuPick("fg");
  PumpUntil([&] { return changed && !ExportSettingsDialog::Current(); }, 30);
  timer.Stop();
  EXPECT_TRUE(changed) << "the sheet did not open from the menu";
  EXPECT_EQ(m_root->GetSwfVersion(), 8) << "the change was kept";
}

TEST_F(ExportSheetScenario, FtpPageEditsRowsInPlaceAndSavesItsList) {
  ScopedServices<ScriptedServices> services;
  SFtpListEntry row;
  row.file = CString(u"/w/site/index.html");
  m_root->GetFtpList() = {row};
  const std::string xml = m_dir.File("uploads.xml");
  WithSheet([&](ExportSettingsDialog& sheet) {
    auto* ftp = dynamic_cast<CFtpListPageWindow*>(sheet.FindPageWindow(kPageFtp));
    ASSERT_NE(ftp, nullptr);
    for (int i = 0; i < sheet.GetPageCount(); ++i)
      if (sheet.PageAt(i) == ftp) sheet.SetActivePage(i);
    Pump(0.3);
    wxListCtrl* list = ftp->List();
    ASSERT_EQ(list->GetItemCount(), 1);
    const auto clickCell = [&](int column) {
      const wxRect cell = ftp->CellRect(0, column);
      ASSERT_FALSE(cell.IsEmpty());
      const wxPoint at = ftp->ListArea()->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 3, cell.height / 2));
      m_sim.MouseMove(at);
      Pump(0.1);
      m_sim.MouseClick();
      Pump(0.3);
    };
    // The mode: a drop-down list over the cell.
    clickCell(1);
    ASSERT_TRUE(PumpUntil([&] { return ftp->CellChoice() != nullptr; }, 5)) << "no editor on the Mode cell";
    Choose(ftp->CellChoice(), ftp->CellChoice()->FindString("Binary"));
    ASSERT_TRUE(PumpUntil([&] { return ftp->CellChoice() == nullptr; }, 5));
    EXPECT_EQ(ftp->Rows().rows[0].transferType, 2);
    EXPECT_EQ(list->GetItemText(0, 1), "Binary");
    // The folder: text with "..." at the cell's end.
    clickCell(3);
    ASSERT_TRUE(PumpUntil([&] { return ftp->CellEdit() != nullptr; }, 5)) << "no editor on the Folder cell";
    const wxRect cell = ftp->CellRect(0, 3);
    const wxRect cellOnScreen(ftp->ListArea()->ClientToScreen(cell.GetPosition()), cell.GetSize());
    EXPECT_TRUE(cellOnScreen.Contains(ftp->CellEdit()->GetScreenRect().GetTopLeft() + wxPoint(2, 2)))
        << "the editor stands on its cell";
    EXPECT_TRUE(ftp->CellBrowse() && ftp->CellBrowse()->IsShown());
    Screenshot(sheet.GetParent(), "ftp-editing");
    services->folderAnswers.push_back(CString(u"/w/site"));
    Click(ftp->CellBrowse());
    ASSERT_TRUE(PumpUntil([&] { return ftp->CellEdit() == nullptr; }, 5));
    EXPECT_EQ(ftp->Rows().rows[0].rootPath, CString(u"/w/site/"));
    EXPECT_EQ(ftp->Rows().rows[0].file, CString(u"/w/site/index.html")) << "the file is inside the folder";
    EXPECT_EQ(list->GetItemText(0, 3), "/w/site/");
    // Export writes the list's file.
    services->fileAnswers.push_back({CString::FromUtf8(xml)});
    Click(ftp->FindWindow(2521));
    ASSERT_TRUE(PumpUntil([&] { return !kovrin::test::ReadFileText(xml).empty(); }, 5));
    Screenshot(sheet.GetParent(), "ftp-set");
  });
  const std::string text = kovrin::test::ReadFileText(xml);
  kovrin::test::WriteArtifact(".xml", text);
  EXPECT_NE(text.find("<ftpfile rootpath=\"/w/site/\" recurse=\"No\" type=\"2\" file=\"/w/site/index.html\"/>"),
            std::string::npos)
      << text;
  ASSERT_EQ(m_root->GetFtpList().size(), 1u);
  EXPECT_EQ(m_root->GetFtpList()[0].transferType, 2);
  EXPECT_EQ(m_root->GetFtpList()[0].rootPath, CString(u"/w/site/"));
}

}  // namespace
}  // namespace app_test
