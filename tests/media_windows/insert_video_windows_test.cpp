// The Import Video dialog in Kovrin's own main frame under Xvfb, opened the
// ways the user opens it: File > "Convert Video to FLV..." (a silent AVI:
// the video and FLV pages, a typed quality checked, the format switched,
// a folder that does not exist made after the question, the FLV file that
// FFmpeg reads, the success dialog), and the video import of a movie (a
// video with sound: the sound page with its waveform, its settings written
// into the library video; Cancel places nothing). Screenshots of the pages
// with the video picture and the waveform go to the artifacts.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "components/component_definition.h"
#include "components/component_parameters.h"
#include "document/doc_obj.h"
#include "files/file_location.h"
#include "files/file_tree.h"
#include "document/dorvo_doc.h"
#include "media/external_obj.h"
#include "media/flv_tag.h"
#include "media/flv_writer.h"
#include "media/import_settings.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/media_stream_obj.h"
#include "media/ui/audio_codec_dialog.h"
#include "media/ui/insert_video_dialog.h"
#include "media/ui/media_commands.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/media_screen_video.h"
#include "player/sound.h"
#include "player/sound_preview.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "properties/images/movie_preview.h"
#include "properties/images/picture_preview.h"
#include "properties/pages/assets_page.h"
#include "properties/shape/shape_page.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dock_panel.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "document/media_warnings.h"
#include "media/media_content_obj.h"
#include "support/artifacts.h"
#include "support/made_images.h"
#include "support/mp3_catalog.h"
#include "support/video_files.h"
#include "support/movie_frame_test.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"

namespace {

using test_support::Pump;
using test_support::PumpUntil;
using test_support::Screenshot;

// Null comes back both when no window under `parent` has the id and when the one found is of
// another class. FindWindow looks through the children at every depth, so a control on a notebook
// page can be found from the dialog as well as from its page.
template <class W>
W* Find(const wxWindow& parent, int id) {
  return dynamic_cast<W*>(parent.FindWindow(id));
}

// A choice made as the user makes it: the selection, then its event.
void Choose(const wxWindow& parent, int id, int index) {
  auto* c = Find<wxChoice>(parent, id);
  // A failed ASSERT leaves only this helper; the test that called it goes on.
  ASSERT_NE(c, nullptr) << id;
  // SetSelection sends no event of its own, so without the one made below the page would not learn
  // of the choice.
  c->SetSelection(index);
  wxCommandEvent e(wxEVT_CHOICE, id);
  e.SetEventObject(c);
  // The index travels in the event too, for handlers that ask the event and not the control.
  e.SetInt(index);
  c->GetEventHandler()->ProcessEvent(e);
}

// Text typed into an edit, then the focus leaves it.
void Type(const wxWindow& parent, int id, const char* text) {
  auto* t = Find<wxTextCtrl>(parent, id);
  ASSERT_NE(t, nullptr) << id;
  // SetValue already sends the text-changed event, so a page that follows the typing hears of the
  // text before the focus event arrives.
  t->SetValue(wxString::FromUTF8(text));
  // Pages correct an entry when its edit is left. Checks such as a quality of 0 becoming 1 read
  // the edit after this event has been handled.
  wxFocusEvent e(wxEVT_KILL_FOCUS, id);
  e.SetEventObject(t);
  t->GetEventHandler()->ProcessEvent(e);
}

// A flat check box is toggled and then told of it; anything else gets a button event. Two calls on
// the same box therefore bring it back to its first state, which the sound check box test uses.
void Click(const wxWindow& parent, int id) {
  wxWindow* w = parent.FindWindow(id);
  ASSERT_NE(w, nullptr) << id;
  if (auto* box = dynamic_cast<CFlatCheckBox*>(w)) {
    // The value is turned over before the event goes out, so a handler that reads the box or the
    // event sees the new state.
    box->SetValue(!box->GetValue());
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(w);
    e.SetInt(box->GetValue());
    w->GetEventHandler()->ProcessEvent(e);
    return;
  }
  wxCommandEvent e(wxEVT_BUTTON, id);
  e.SetEventObject(w);
  w->GetEventHandler()->ProcessEvent(e);
}

std::string Text(const wxWindow& parent, int id) {
  auto* t = Find<wxTextCtrl>(parent, id);
  return t ? std::string(t->GetValue().utf8_str()) : std::string("<none>");
}

// IsShown tells the control's own flag and not its parents', so a control can be asked about while
// its notebook page is turned away. A window that does not exist counts as not shown.
bool Shown(const wxWindow& parent, int id) {
  wxWindow* w = parent.FindWindow(id);
  return w && w->IsShown();
}

// The titles come in tab order, so the comparisons check the order of the pages as well as which
// are there.
std::vector<std::string> PageTitles(const CInsertVideoDlg& dlg) {
  std::vector<std::string> titles;
  for (size_t i = 0; i < dlg.GetSheet()->GetPageCount(); ++i)
    titles.push_back(std::string(dlg.GetSheet()->GetPageText(i).utf8_str()));
  return titles;
}

// The sheet selects by index, so the page is looked up first. A page that is not in the sheet at
// the moment selects nothing, and the wait below runs its full five seconds without reporting a
// failure.
void ShowPage(CInsertVideoDlg& dlg, wxWindow* page) {
  for (size_t i = 0; i < dlg.GetSheet()->GetPageCount(); ++i)
    if (dlg.GetSheet()->GetPage(i) == page) dlg.GetSheet()->SetSelection(i);
  PumpUntil([&] { return page->IsShownOnScreen(); }, 5);
  Pump(0.2);
}

// "Import As: External FLV", as a click on it does.
void ChooseExternalFlv(wxWindow& host) {
  auto* external = Find<CFlatRadioButton>(host, CInsertVideoDlg::kIdExternal);
  ASSERT_NE(external, nullptr);
  EXPECT_TRUE(external->IsEnabled());
  // The value and the event are both set by hand: the value is what the dialog reads from the
  // button, the event is what makes it rearrange its pages.
  external->SetValue(true);
  wxCommandEvent e(wxEVT_RADIOBUTTON, CInsertVideoDlg::kIdExternal);
  e.SetEventObject(external);
  external->GetEventHandler()->ProcessEvent(e);
}

// An FLV file of a second: Sorenson video of a moving pattern at 10
// pictures a second and a sound of rising and falling tone.
std::string MakeVideoWithSound(kovrin::test::TempDir& dir) {
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. The path is
  // returned even when writing failed, and the import that follows then fails too.
  const std::string path = dir.File("moving.flv");
  EXPECT_TRUE(kovrin::test::WriteFlvWithSound(path));
  return path;
}

// Gives each test a main frame of its own, scripted answers in place of message and file boxes,
// and a capturing sound device. Dialogs are not run modally: a test sets a modal hook, which
// receives the dialog, works its controls and returns the answer.
class MediaWindows : public test_support::MovieFrameTest {
 protected:
  void SetUp() override {
    // Previews are heard on a device of the test's, not the sound card.
    SSoundPreview::SetDeviceFactory([] { return std::make_unique<SCaptureSoundDevice>(); });
    OpenFrame("media-windows-test", true);
    Pump(0.2);
  }
  // The sound device factory is given back only after the frame is closed, so a preview that ends
  // with the frame still meets the test's device. The asker and the factory are not the frame's,
  // so closing it would not clear them for the next test.
  void TearDown() override {
    import_settings::SetVideoImportAsker({});
    CloseFrame();
    SSoundPreview::SetDeviceFactory({});
  }

  // As a member it is made before SetUp and destroyed after TearDown, so the frame opens and
  // closes with the scripted services in place. Tests reach it through Services() and a cast.
  ScopedServices<ScriptedServices> m_services;
};

// The answers and the hook are set first, then the menu command runs everything: the file
// question, the dialog in the hook, the folder question and the success dialog. The checks after
// ExecuteCommand read what that left behind.
TEST_F(MediaWindows, ConvertVideoFromTheFileMenuWritesAnFlvThatFfmpegReads) {
  kovrin::test::TempDir dir;
  const std::string avi = dir.File("clip.avi");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(avi, "mpeg4", 96, 64, 10, 10));
  ScriptedServices& services = *dynamic_cast<ScriptedServices*>(&Services());
  // Answers are queued before the command runs, since the questions come up in the middle of it.
  services.fileAnswers.push_back({CString::FromUtf8(avi)});
  // The folder typed for the output does not exist: the question is answered Yes.
  services.messageAnswers.push_back({IDYES, false});
  // The item is looked up by the id made from the command, which ties the label checked here to
  // the command executed below.
  wxMenuItem* item = m_frame->GetMenuBar()->FindItem(WxIdFromCommand(media_commands::kConvertVideoToFlv));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetItemLabelText(), "Convert Video to FLV...");

  // The folder "made" is not created here, so that the conversion has to ask about it. The file
  // name is not typed in full either: the FLV page is to work it out from the folder.
  const std::string output = dir.File("made") + "/clip.flv";
  int dialogs = 0;
  // Called once for each dialog the command opens, with the dialog not yet shown; what it returns
  // is taken as the dialog's result. Returns are cast to int where needed because a lambda with no
  // stated return type must return one type throughout.
  SetModalHookForTesting([&](wxDialog& host) {
    ++dialogs;
    // The success dialog comes through the same hook, so it is told apart by its class before the
    // import dialog is looked for.
    if (dynamic_cast<CImportVideoSuccessDlg*>(&host)) {
      host.Show();
      PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
      auto* text = Find<wxStaticText>(host, CImportVideoSuccessDlg::kIdText);
      EXPECT_NE(text, nullptr);
      // The braces keep the if and else inside the EXPECT macro apart from this if.
      if (text) { EXPECT_NE(std::string(text->GetLabel().utf8_str()).find(output), std::string::npos); }
      Screenshot(&host, "success");
      Click(host, kIdOk);
      host.Hide();
      return int(IDOK);
    }
    auto* dlg = dynamic_cast<CInsertVideoDlg*>(&host);
    EXPECT_NE(dlg, nullptr);
    // EXPECT lets the code run on after a failure, and ASSERT cannot be used where a value is
    // returned, so a null pointer has to be left by hand. The same pattern is used in the other
    // hooks.
    if (!dlg) return int(IDCANCEL);
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    EXPECT_EQ(host.GetTitle(), "Convert Video to FLV");
    EXPECT_TRUE(Shown(host, CInsertVideoDlg::kIdConvert));
    EXPECT_FALSE(Shown(host, CInsertVideoDlg::kIdImport));
    EXPECT_FALSE(Shown(host, CInsertVideoDlg::kIdImportAudio)) << "the AVI has no sound";
    EXPECT_EQ(PageTitles(*dlg), (std::vector<std::string>{"Video", "FLV Export"}));
    CImportVideoVideoPage& video = *dlg->GetVideoPage();
    ShowPage(*dlg, &video);
    EXPECT_NE(Text(video, CImportVideoVideoPage::kIdImported).find("96x64"), std::string::npos);
    // The video waits on its first picture in the preview.
    auto* preview = Find<CPicture>(video, CImportVideoVideoPage::kIdPreview);
    CMoviePreview* player = preview ? preview->GetMoviePlayer() : nullptr;
    EXPECT_NE(player, nullptr);
    // Everything below reads the player, so the dialog is given up here when there is none.
    if (!player) return int(IDCANCEL);
    CMoviePreview& movie = *player;
    // Waits for a picture that is both loaded and drawn. The checks after it, not playing and
    // picture 0, would mean little on a preview that had not started.
    EXPECT_TRUE(PumpUntil([&] { return movie.GetPictureCount() > 0 && movie.GetDrawCount() > 0; }, 5));
    EXPECT_FALSE(movie.IsPlaying());
    EXPECT_EQ(movie.GetShownPicture(), 0);
    // A quality of 0 is shown as 1 once the edit is left.
    Type(video, CImportVideoVideoPage::kIdQuality, "0");
    EXPECT_EQ(Text(video, CImportVideoVideoPage::kIdQuality), "1");
    // Screen video trades the quality controls for block sizes.
    Choose(host, CInsertVideoDlg::kIdFormat, import_settings::kScreenVideo);
    // Each switch of format is checked from both sides: the controls that should come and the ones
    // that should go. Switching back below shows that the change can be undone.
    EXPECT_TRUE(Shown(video, CImportVideoVideoPage::kIdBlockWidth));
    EXPECT_FALSE(Shown(video, CImportVideoVideoPage::kIdQualityMenu));
    EXPECT_FALSE(Find<CFlatCheckBox>(video, CImportVideoVideoPage::kIdDeepMotion)->IsEnabled());
    Type(video, CImportVideoVideoPage::kIdBlockWidth, "17");
    EXPECT_EQ(Text(video, CImportVideoVideoPage::kIdBlockWidth), "15");
    Choose(host, CInsertVideoDlg::kIdFormat, import_settings::kMxVideo);
    EXPECT_TRUE(Shown(video, CImportVideoVideoPage::kIdQualityMenu));
    EXPECT_FALSE(Shown(video, CImportVideoVideoPage::kIdBlockWidth));
    EXPECT_FALSE(Shown(video, CImportVideoVideoPage::kIdStageWidth)) << "no size on the stage for a file";
    Choose(video, CImportVideoVideoPage::kIdQualityMenu, 0);
    Type(video, CImportVideoVideoPage::kIdQuality, "70");
    EXPECT_EQ(Text(video, CImportVideoVideoPage::kIdExported), "MX Video 96x64 Size: unknown");
    // Playing shows the later pictures at the video's own pace; a pause
    // keeps the picture, play goes on from it, and at the end the video
    // waits at its start again.
    Click(video, CImportVideoVideoPage::kIdPlay);
    // The position is in seconds. At 0.4 of a clip of about one second the preview is well past
    // its first picture but still far from the end, which leaves room to pause it and go on.
    EXPECT_TRUE(PumpUntil([&] { return video.m_player.m_position >= 0.4; }, 5));
    EXPECT_GT(movie.GetShownPicture(), 0);
    Screenshot(&host, "video");
    // The Play button is also the pause button, so this second click pauses and the third one goes
    // on.
    Click(video, CImportVideoVideoPage::kIdPlay);
    EXPECT_FALSE(movie.IsPlaying());
    // In the 0.3 seconds pumped next, a preview that was still running at ten pictures a second
    // would move on by about three pictures.
    const int paused = movie.GetShownPicture();
    Pump(0.3);
    EXPECT_EQ(movie.GetShownPicture(), paused);
    Click(video, CImportVideoVideoPage::kIdPlay);
    EXPECT_TRUE(movie.IsPlaying());
    // Ten seconds is only the upper limit; what is left of the clip takes well under one.
    EXPECT_TRUE(PumpUntil([&] { return !video.m_player.IsPlaying(); }, 10)) << "it ends";
    EXPECT_EQ(movie.GetShownPicture(), 0);
    EXPECT_FALSE(movie.IsPlaying());
    // Started once more so that Stop is tried on a video that is running and not on one that ended
    // by itself.
    Click(video, CImportVideoVideoPage::kIdPlay);
    EXPECT_TRUE(movie.IsPlaying());
    Click(video, CImportVideoVideoPage::kIdStop);
    EXPECT_FALSE(video.m_player.IsPlaying());
    EXPECT_FALSE(movie.IsPlaying());
    EXPECT_EQ(movie.GetShownPicture(), 0);

    CImportVideoFLVPage& flv = *dlg->GetFlvPage();
    ShowPage(*dlg, &flv);
    // The slash at the end makes this a folder and not a file name. Leaving the edit completes it:
    // "made/" with the source clip.avi becomes "made/clip.flv".
    Type(flv, CImportVideoFLVPage::kIdFileName, (dir.File("made") + "/").c_str());
    EXPECT_EQ(Text(flv, CImportVideoFLVPage::kIdFileName), output) << "a folder takes the source's name";
    EXPECT_FALSE(Shown(flv, CImportVideoFLVPage::kIdControls)) << "no player controls for a conversion";
    EXPECT_EQ(dlg->GetControlsChoice(), import_settings::kControlsNone);
    // A rate of 20 is twice that of the source, so the number of pictures in the file shows
    // whether the setting was used.
    Type(flv, CImportVideoFLVPage::kIdFrameRate, "20");
    Screenshot(&host, "flv");
    Click(host, CInsertVideoDlg::kIdConvert);
    host.Hide();
    // The click on Convert leaves its result in the dialog; handing it on makes the caller see
    // what it would see after a real modal run.
    return dlg->GetReturnCode();
  });
  EXPECT_TRUE(m_frame->ExecuteCommand(media_commands::kConvertVideoToFlv));
  EXPECT_EQ(dialogs, 2) << "the dialog, then the success dialog";
  // ASSERT, because the next line reads the first message. Exactly one also shows that nothing
  // besides the folder was asked.
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_NE(services.messages[0].text.ToUtf8().find("does not exist"), std::string::npos);
  kovrin::test::SFfmpegProbe probe;
  ASSERT_TRUE(kovrin::test::ProbeWithFfmpeg(output, probe));
  EXPECT_EQ(probe.videoCodec, "flv1");
  EXPECT_EQ(probe.width, 96);
  EXPECT_EQ(probe.height, 64);
  EXPECT_EQ(probe.audioPackets, 0);
  // About one second at 20 pictures a second makes some 20 packets; one fewer is allowed for the
  // rounding at the clip's end.
  EXPECT_GE(probe.videoPackets, 19);
  kovrin::test::WriteArtifact(".flv", kovrin::test::ReadFileBytes(output), "MediaWindows.ConvertVideoFromTheFileMenu");
}

// Imports the same file twice, first cancelled and then accepted with changed settings. The hook
// works through the pages in the order a user might, and the settings it chose are read back from
// the library video and the movie once ImportFile returns.
TEST_F(MediaWindows, VideoImportAsksFirstAndTheSoundPageSettingsReachTheLibrary) {
  kovrin::test::TempDir dir;
  const std::string flv = MakeVideoWithSound(dir);
  InstallVideoImportDialog();
  CDocObj* root = m_doc->GetDocObj();

  // Cancel: nothing is placed and nothing is reported.
  SetModalHookForTesting([&](wxDialog& host) {
    auto* dlg = dynamic_cast<CInsertVideoDlg*>(&host);
    EXPECT_NE(dlg, nullptr);
    // The dialog is never shown here: the Cancel button's event is enough.
    if (dlg) Click(host, kIdCancel);
    return int(IDCANCEL);
  });
  UINT messageId = 0;
  EXPECT_EQ(root->ImportFile(1, CString::FromUtf8(flv), false, messageId), nullptr);
  // A movie that has no library yet counts as having an empty one.
  EXPECT_EQ(root->GetLibrary() ? root->GetLibrary()->GetChildCount() : 0, 0);

  bool seen = false;
  // Declared outside the hook because the last check of the test, after the import, depends on the
  // size found in the dialog.
  bool wasSixteen = false;
  SetModalHookForTesting([&](wxDialog& host) {
    seen = true;
    auto* dlg = dynamic_cast<CInsertVideoDlg*>(&host);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return int(IDCANCEL);
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    EXPECT_EQ(host.GetTitle(), "Import Video");
    EXPECT_TRUE(Shown(host, CInsertVideoDlg::kIdImport));
    EXPECT_FALSE(Shown(host, CInsertVideoDlg::kIdConvert));
    // An FLV file beside the movie first; embedded, the output page goes.
    EXPECT_TRUE(Find<CFlatRadioButton>(host, CInsertVideoDlg::kIdExternal)->GetValue());
    EXPECT_EQ(PageTitles(*dlg), (std::vector<std::string>{"Video", "Audio", "FLV Export", "Assets"}));
    // An FLV file has no soundtrack of the movie's to set.
    ShowPage(*dlg, dlg->GetAudioPage());
    EXPECT_FALSE(Shown(*dlg->GetAudioPage(), CImportVideoAudioPage::kIdTrackGroup));
    auto* embedded = Find<CFlatRadioButton>(host, CInsertVideoDlg::kIdEmbedded);
    // As in ChooseExternalFlv, the value is set first and the event then tells the dialog.
    embedded->SetValue(true);
    wxCommandEvent choice(wxEVT_RADIOBUTTON, CInsertVideoDlg::kIdEmbedded);
    choice.SetEventObject(embedded);
    embedded->GetEventHandler()->ProcessEvent(choice);
    EXPECT_EQ(PageTitles(*dlg), (std::vector<std::string>{"Video", "Audio", "Assets"}));
    CImportVideoVideoPage& video = *dlg->GetVideoPage();
    EXPECT_TRUE(Shown(video, CImportVideoVideoPage::kIdStageWidth)) << "embedded video has a size on the stage";
    // The video's linkage, typed before the pages change.
    CAssetsPage& assets = *dlg->GetAssetsPage();
    ShowPage(*dlg, &assets);
    EXPECT_FALSE(Find<CFlatCheckBox>(assets, CAssetsPage::kIdAssetEnabled)->IsEnabled()) << "no name yet";
    // The text event that SetValue sends is all this edit gets; the focus never leaves it. The
    // asset name must be in place before the box below is clicked.
    Find<wxTextCtrl>(assets, CAssetsPage::kIdAssetName)->SetValue("intro");
    Click(assets, CAssetsPage::kIdAssetEnabled);
    Screenshot(&host, "video_assets");
    // Without sound the page goes, and comes back with it; the linkage
    // typed stays.
    Click(host, CInsertVideoDlg::kIdImportAudio);
    EXPECT_EQ(PageTitles(*dlg), (std::vector<std::string>{"Video", "Assets"}));
    Click(host, CInsertVideoDlg::kIdImportAudio);
    EXPECT_EQ(PageTitles(*dlg), (std::vector<std::string>{"Video", "Audio", "Assets"}));
    // The same `assets` reference is read after the pages went and came back, so these checks also
    // rely on the page object outliving the change of pages.
    EXPECT_EQ(Text(assets, CAssetsPage::kIdAssetName), "intro");
    EXPECT_TRUE(Find<CFlatCheckBox>(assets, CAssetsPage::kIdAssetEnabled)->GetValue());

    CImportVideoAudioPage& audio = *dlg->GetAudioPage();
    ShowPage(*dlg, &audio);
    auto* waveform = Find<CMediaPreview>(audio, CImportVideoAudioPage::kIdPreview);
    EXPECT_TRUE(waveform && waveform->HasPicture());
    // The pixel loop below reads the picture, so a missing one ends the hook here.
    if (!waveform || !waveform->HasPicture()) return int(IDCANCEL);
    // The sound's band is drawn: some dark pixels in the middle column.
    int dark = 0;
    const auto& pixels = waveform->GetPicture();
    // Four bytes make a pixel, and the first of them is compared with 255, the value of the empty
    // background. The index is (row * width + width / 2) * 4: in a picture 200 wide, row 3 is read
    // at (600 + 100) * 4 = 2800.
    for (int y = 0; y < waveform->GetPictureHeight(); ++y)
      if (pixels[(size_t(y) * size_t(waveform->GetPictureWidth()) + size_t(waveform->GetPictureWidth() / 2)) * 4] !=
          255)
        ++dark;
    // More than ten rows are asked for, so a thin line across the middle would not be taken for a
    // drawn sound.
    EXPECT_GT(dark, 10);
    // Embedded, the movie's soundtrack settings are edited beside the
    // sound's own, starting from the movie's.
    EXPECT_TRUE(Shown(audio, CImportVideoAudioPage::kIdTrackGroup));
    EXPECT_EQ(audio.FindWindow(CImportVideoAudioPage::kIdGroup)->GetLabel(), "Export settings for playSound");
    EXPECT_EQ(Find<wxChoice>(audio, CImportVideoAudioPage::kIdTrackRate)->GetSelection(),
              root->GetSoundtrackSampleRateKind());
    // Without an MP3 encoder the page says how to get one.
    EXPECT_EQ(Shown(audio, CImportVideoAudioPage::kIdNoEncoderHow), Shown(audio, CImportVideoAudioPage::kIdNoEncoder));
    EXPECT_EQ(Shown(audio, CImportVideoAudioPage::kIdNoEncoderWhich), Shown(audio, CImportVideoAudioPage::kIdNoEncoder));
    // Kept so that the refused choice can be compared with what was set before, whatever the movie
    // started with.
    const int shownCompression = audio.m_track.compression;
    Choose(audio, CImportVideoAudioPage::kIdTrackCompression, 1);
    EXPECT_EQ(audio.m_track.compression, shownCompression) << "ADPCM is not offered for a soundtrack";
    Choose(audio, CImportVideoAudioPage::kIdTrackCompression, 0);
    // Choice 0 has a sample size and no bit rate, so one control takes the other's place.
    EXPECT_TRUE(Shown(audio, CImportVideoAudioPage::kIdTrackSampleSize));
    EXPECT_FALSE(Shown(audio, CImportVideoAudioPage::kIdTrackBitRate));
    // These track choices are read back from the movie at the end as 3 and 1. They differ from the
    // sound's own rate and channels chosen below, so mixing up the two groups would show.
    Choose(audio, CImportVideoAudioPage::kIdTrackRate, 3);
    Choose(audio, CImportVideoAudioPage::kIdTrackChannels, 1);
    // The size the movie's sounds come to now, changed.
    wasSixteen = audio.m_track.sixteenBit;
    Choose(audio, CImportVideoAudioPage::kIdTrackSampleSize, wasSixteen ? 0 : 1);
    Choose(audio, CImportVideoAudioPage::kIdCompression, 0);
    EXPECT_TRUE(Shown(audio, CImportVideoAudioPage::kIdSampleSize));
    EXPECT_FALSE(Shown(audio, CImportVideoAudioPage::kIdBitRate));
    // These are the sound's own settings: rate index 1 is shown as 11.0, channel index 0 as mono
    // and size index 1 as 16 bit in the line checked next.
    Choose(audio, CImportVideoAudioPage::kIdRate, 1);
    Choose(audio, CImportVideoAudioPage::kIdChannels, 0);
    Choose(audio, CImportVideoAudioPage::kIdSampleSize, 1);
    // Only the first 22 characters are compared, up to the blank after "11.0"; what follows is
    // left out of the check.
    EXPECT_EQ(Text(audio, CImportVideoAudioPage::kIdExported).substr(0, 22), "PCM 16 bit mono  11.0 ");
    Click(audio, CImportVideoAudioPage::kIdPlay);
    // 0.4 seconds into a sound of about one second, so it is still playing when the hearing is
    // checked and the picture taken.
    EXPECT_TRUE(PumpUntil([&] { return audio.m_player.m_position >= 0.4; }, 5));
    EXPECT_TRUE(PumpUntil([&] { return audio.m_hearing.IsHeard(); }, 5)) << "the sound is heard while it plays";
    Screenshot(&host, "audio");
    Click(audio, CImportVideoAudioPage::kIdStop);
    // Checked straight after the click with no pumping between, so the hearing has to stop inside
    // the handler itself.
    EXPECT_FALSE(audio.m_hearing.IsActive()) << "and stops with the preview";
    Click(host, CInsertVideoDlg::kIdImport);
    host.Hide();
    return dlg->GetReturnCode();
  });
  CDorvoObj* placed = root->ImportFile(1, CString::FromUtf8(flv), false, messageId);
  // Tells a dialog that never came up from an import that failed after it, as both could end with
  // a null object.
  EXPECT_TRUE(seen);
  ASSERT_NE(placed, nullptr) << messageId;
  // The casts are asserted one after another because each result is used by the next step.
  auto* object = dynamic_cast<CMediaStreamObj*>(placed);
  ASSERT_NE(object, nullptr);
  auto* core = dynamic_cast<CMediaCharacter*>(object->GetMediaCore().GetPointer());
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->GetCompression(), CMediaCharacter::kPcm);
  // The index picked in the Rate list is stored as it is: 1 there, 1 here.
  EXPECT_EQ(core->GetSampleRateIndexSetting(), 1);
  EXPECT_FALSE(core->IsSound8Bit());
  // Equality and not a bit test: both flags must be set and no other.
  EXPECT_EQ(core->GetMediaFlags(), CMediaCharacter::kExportAudio | CMediaCharacter::kExportVideo);
  EXPECT_EQ(core->GetVideoCodec(), CMediaCharacter::kCodecH263);
  EXPECT_TRUE(core->IsAssetEnabled());
  EXPECT_EQ(core->GetAssetName(), CString(u"intro"));
  // The soundtrack group's choices are the movie's now.
  EXPECT_EQ(root->GetSoundtrackCompression(), 0);
  EXPECT_EQ(root->GetSoundtrackSampleRateKind(), 3);
  EXPECT_EQ(root->GetSoundtrackChannelKind(), 1);
  // The movie's kind is one more than the index in the list. When the size was sixteen bit, index
  // 0 was picked and kind 1 is expected; otherwise index 1 was picked and kind 2 is expected.
  EXPECT_EQ(root->GetSoundtrackSampleSizeKind(), wasSixteen ? 1 : 2);
}

}  // namespace

namespace {

// Follows the external way through: two questions answered from the queue, the output file named
// in full on the FLV page, the conversion, the success dialog, and an object on the stage that
// refers to the new file. FFmpeg then reads that file independently.
TEST_F(MediaWindows, ExternalFlvImportConvertsAndPlacesAnExternalMediaObject) {
  kovrin::test::TempDir dir;
  const std::string flv = MakeVideoWithSound(dir);
  InstallVideoImportDialog();
  CDocObj* root = m_doc->GetDocObj();
  const std::string output = dir.File("out") + "/moving.flv";
  ScriptedServices& services = *dynamic_cast<ScriptedServices*>(&Services());
  // The answers are used in the order they were queued, so this one has to come before the
  // folder's. With Yes here the file would be taken as it is and no dialog would open, as the next
  // test shows.
  services.messageAnswers.push_back({IDNO, false});   // code the FLV file again
  services.messageAnswers.push_back({IDYES, false});  // make the folder
  int dialogs = 0;
  SetModalHookForTesting([&](wxDialog& host) {
    ++dialogs;
    // The success dialog is accepted without being shown; its text is checked in the conversion
    // test.
    if (dynamic_cast<CImportVideoSuccessDlg*>(&host)) return int(IDOK);
    auto* dlg = dynamic_cast<CInsertVideoDlg*>(&host);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return int(IDCANCEL);
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    ChooseExternalFlv(host);
    EXPECT_EQ(PageTitles(*dlg), (std::vector<std::string>{"Video", "Audio", "FLV Export", "Assets"}));
    CImportVideoFLVPage& page = *dlg->GetFlvPage();
    ShowPage(*dlg, &page);
    // A whole file name this time, so the page has nothing to complete. Its folder does not exist
    // yet, hence the second queued answer.
    Type(page, CImportVideoFLVPage::kIdFileName, output.c_str());
    Click(page, CImportVideoFLVPage::kIdRepeating);
    auto* repeating = Find<CFlatRadioButton>(page, CImportVideoFLVPage::kIdRepeating);
    repeating->SetValue(true);
    Type(page, CImportVideoFLVPage::kIdInterval, "0.5");
    Screenshot(&host, "flv");
    Click(host, CInsertVideoDlg::kIdImport);
    host.Hide();
    return dlg->GetReturnCode();
  });
  UINT messageId = 0;
  CDorvoObj* placed = root->ImportFile(1, CString::FromUtf8(flv), false, messageId);
  EXPECT_EQ(dialogs, 2) << "the dialog, then the success dialog";
  auto* external = dynamic_cast<CExternalObj*>(placed);
  ASSERT_NE(external, nullptr) << messageId;
  EXPECT_EQ(external->GetUrl().ToUtf8(), output) << "a movie without a folder keeps the whole path";
  // 96 by 64 is the picture size of the source video; no size is typed in this test.
  EXPECT_EQ(external->GetWidth(), 96);
  EXPECT_EQ(external->GetHeight(), 64);
  kovrin::test::SFfmpegProbe probe;
  ASSERT_TRUE(kovrin::test::ProbeWithFfmpeg(output, probe));
  EXPECT_EQ(probe.videoCodec, "flv1");
  // Only some sound packets are required, since how many there are depends on the coding.
  EXPECT_GT(probe.audioPackets, 0);
  EXPECT_EQ(probe.metadata["dvTitle"], "moving");
}

// An FLV file taken as it is: no dialog, an external media object of the
// file's picture size that plays the file itself.
TEST_F(MediaWindows, AnFlvFileTakenAsItIsPlaysFromItsOwnFile) {
  // Yes to the first question ends the asking: the object is made straight from the source file.
  kovrin::test::TempDir dir;
  const std::string flv = MakeVideoWithSound(dir);
  InstallVideoImportDialog();
  ScriptedServices& services = *dynamic_cast<ScriptedServices*>(&Services());
  services.messageAnswers.push_back({IDYES, false});
  int dialogs = 0;
  // Counts any dialog that comes up and cancels it, so a wrong turn fails the count below and does
  // not leave the test waiting.
  SetModalHookForTesting([&](wxDialog&) {
    ++dialogs;
    return int(IDCANCEL);
  });
  UINT messageId = 0;
  CDorvoObj* placed = m_doc->GetDocObj()->ImportFile(1, CString::FromUtf8(flv), false, messageId);
  // The hook holds a reference to `dialogs`, so it is taken away before that variable goes.
  SetModalHookForTesting({});
  EXPECT_EQ(dialogs, 0) << "no dialog";
  ASSERT_FALSE(services.messages.empty());
  EXPECT_NE(services.messages.front().text.ToUtf8().find("as it is"), std::string::npos);
  auto* external = dynamic_cast<CExternalObj*>(placed);
  ASSERT_NE(external, nullptr) << messageId;
  // The URL is the source's own path, which shows that no converted copy took its place.
  EXPECT_EQ(external->GetUrl().ToUtf8(), flv);
  EXPECT_EQ(external->GetWidth(), 96);
  EXPECT_EQ(external->GetHeight(), 64);
}

TEST_F(MediaWindows, InsertExternalMediaPlacesABoxOnTheStage) {
  wxMenuItem* item = m_frame->GetMenuBar()->FindItem(WxIdFromCommand(media_commands::kInsertExternalMedia));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetItemLabelText(), "External Media");
  // The Object panel comes up for the new placeholder's settings, and the
  // select tool is in hand, whatever was before.
  auto* objectPanel = dynamic_cast<CObjectPage*>(XDockingDialogBar::FindByClassName(CString(u"CObjectPage")));
  ASSERT_NE(objectPanel, nullptr);
  // (The drawing tool brings the panel up on its defaults.)
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kRectangleTool));
  Pump(0.2);
  m_frame->HidePanelBar(objectPanel);
  Pump(0.2);
  // The panel must really be hidden at this point, or its being shown later would say nothing
  // about the insert command.
  ASSERT_FALSE(objectPanel->IsShownOnScreen());
  ASSERT_TRUE(m_frame->ExecuteCommand(media_commands::kInsertExternalMedia));
  EXPECT_TRUE(PumpUntil([&] { return objectPanel->IsShownOnScreen(); }, 5)) << "the Object panel came up";
  EXPECT_EQ(m_frame->GetStage()->Controller().GetToolId(), EStageTool::kSelect);
  CDocObj* root = m_doc->GetDocObj();
  CDorvoObj* timeline = root->GetCurrentTimelineOpen();
  ASSERT_NE(timeline, nullptr);
  CExternalObj* external = nullptr;
  // The timeline may hold other objects, so its children are searched by class. GetNext returns
  // the child and moves `pos` on, so it is called once a turn.
  for (POSITION pos = timeline->GetChildren().GetHeadPosition(); pos;)
    if (auto* e = dynamic_cast<CExternalObj*>(timeline->GetChildren().GetNext(pos))) external = e;
  ASSERT_NE(external, nullptr);
  EXPECT_TRUE(timeline->HasSingleSelection()) << "the new object alone is selected";
  EXPECT_TRUE(m_doc->CanUndo());
  // The Object panel shows the external media page: a typed URL and width
  // reach the object.
  auto* url = dynamic_cast<wxTextCtrl*>(m_frame->FindWindow(CObjectPage::kExternalUrl));
  // The pointer is looked up once, before the wait, and tested inside it: a missing edit runs out
  // the five seconds and fails here, before it is used.
  ASSERT_TRUE(PumpUntil([&] { return url && url->IsShownOnScreen(); }, 5));
  auto* autoPlay = dynamic_cast<CFlatCheckBox*>(m_frame->FindWindow(CObjectPage::kExternalAutoPlay));
  EXPECT_FALSE(autoPlay->IsEnabled()) << "no URL yet";
  // The search starts at the URL edit's parent, so the width edit has to be on that same page to
  // be found.
  Type(*url->GetParent(), CObjectPage::kExternalUrl, "clips/intro.flv");
  Type(*url->GetParent(), CObjectPage::kExternalWidth, "320");
  EXPECT_EQ(external->GetUrl(), CString(u"clips/intro.flv"));
  EXPECT_EQ(external->GetWidth(), 320);
  // Waited for, because the box need not be enabled at the moment the URL edit is left.
  EXPECT_TRUE(PumpUntil([&] { return autoPlay->IsEnabled(); }, 5));
  Pump(0.5);
  Screenshot(m_frame, "stage");
}

// Encoders that offer 44.1 kHz stereo alone, the nearest to any search.
class TStereoOnlyMp3 : public kovrin::test::TMp3Formats {
 public:
  TStereoOnlyMp3() : TMp3Formats({CMp3Format{CString(u"LAME MP3"), 16000, 44100, 2, 3}}) {}
  // Gives entry 0, the one format in the list above, for whatever is asked. A caller must
  // therefore compare the format with its request to notice that it does not fit.
  int FindBestMP3Format(int, int, int, const CString&, int) override { return 0; }
};

// Works in two stages: a movie is made and saved while one set of encoders is in force, then
// opened under another that cannot meet its settings. The dialog is answered with a real mouse
// click, and the sound's settings are read from the opened movie.
TEST_F(MediaWindows, AMovieWhoseMp3SettingsNoEncoderOffersAsksBeforeChangingThem) {
  kovrin::test::TempDir dir;
  // A mono 11 kHz sound imported as MP3, saved while LAME offers that.
  const std::string wav = dir.File("beep.wav");
  {
    std::vector<BYTE> data;
    // 2205 samples at 11025 a second are a fifth of a second. A step of 0.25 radians makes a tone
    // of about 439 Hz, and the height of 8000 stays well inside 16 bits.
    for (int i = 0; i < 2205; ++i) {
      const short v = short(std::lround(std::sin(i * 0.25) * 8000));
      // WAV samples have their low byte first.
      data.push_back(BYTE(v)), data.push_back(BYTE(v >> 8));
    }
    std::vector<BYTE> b;
    // Adds the `n` low bytes of `v`, lowest first, as RIFF numbers are stored. put(11025, 4) adds
    // 0x11, 0x2B, 0, 0.
    auto put = [&](unsigned v, int n) {
      for (int k = 0; k < n; ++k) b.push_back(BYTE(v >> (8 * k)));
    };
    // The RIFF size counts everything after itself: 36 bytes of headers and the data. With 2205
    // samples of two bytes that is 36 + 4410 = 4446.
    b.insert(b.end(), {'R', 'I', 'F', 'F'}), put(unsigned(36 + data.size()), 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format block in its fixed order: 16 bytes long, PCM, one channel, 11025 samples a
    // second, 22050 bytes a second, 2 bytes a sample frame, 16 bits. The byte rate and the frame
    // size follow from the others and must be changed with them.
    put(16, 4), put(1, 2), put(1, 2), put(11025, 4), put(22050, 4), put(2, 2), put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'}), put(unsigned(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before the import reads it.
    std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  const CString path = CString::FromUtf8(dir.File("beeps.qmv"));
  {
    // The encoder and the first document end with this block, before the other set of formats is
    // made and the file is opened again.
    kovrin::test::TLameMp3 lame;
    CDorvoDoc made;
    made.OnNewDocument();
    UINT message = 1;
    ASSERT_NE(made.GetDocObj()->ImportFile(0, CString::FromUtf8(wav), true, message), nullptr) << message;
    ASSERT_TRUE(made.OnSaveDocument(path));
  }
  // Opened where only 44.1 kHz stereo encoders exist: the question comes,
  // and Yes (clicked) changes the sound's settings.
  TStereoOnlyMp3 formats;
  InstallAudioCodecQuestion();
  int asked = 0;
  SetModalHookForTesting([&](wxDialog& host) {
    ++asked;
    auto* dlg = dynamic_cast<CAudioCodecWarningDlg*>(&host);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return int(IDCANCEL);
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    EXPECT_EQ(host.GetTitle(), "Audio Codecs");
    auto* text = Find<wxStaticText>(host, CAudioCodecWarningDlg::kIdText);
    // The text speaks of one object in the singular, which fits a movie with a single sound.
    EXPECT_TRUE(text && text->GetLabel().StartsWith("This audio object")) << "one sound";
    Screenshot(&host, "audio-codecs");
    wxWindow* yes = host.FindWindow(CAudioCodecWarningDlg::kIdYes);
    EXPECT_NE(yes, nullptr);
    if (!yes) return int(IDNO);
    wxUIActionSimulator sim;
    // A real pointer is moved to the middle of the button, so the dialog must be on the screen by
    // now; the wait above sees to that. The position is the button's corner on the screen plus
    // half its size.
    sim.MouseMove(yes->GetScreenRect().GetPosition() + yes->GetSize() / 2);
    // Lets the move be handled before the button is pressed.
    Pump(0.1);
    sim.MouseClick();
    // The hook returns the answer itself, so the dialog being hidden is the evidence that the
    // click reached Yes. If it stays up, it is hidden here and answered No, so that the test can
    // end.
    if (!PumpUntil([&] { return !host.IsShown(); }, 5)) {
      ADD_FAILURE() << "Yes did not close the dialog";
      host.Hide();
      return int(IDNO);
    }
    return int(IDYES);
  });
  CDorvoDoc loaded;
  CString error;
  // The result is kept and the hook and question are taken away before it is asserted. A failed
  // ASSERT leaves the test at once, and the hook refers to `asked`.
  const bool opened = loaded.OnOpenDocument(path, &error);
  SetModalHookForTesting(nullptr);
  SetAudioCodecQuestion(nullptr);
  ASSERT_TRUE(opened) << error.ToUtf8();
  EXPECT_EQ(asked, 1);
  // The sound is found under "beep", the name of the imported file without its ending.
  auto* item = dynamic_cast<CMediaContentObj*>(loaded.GetDocObj()->FindLibraryMedia(CString(u"beep")));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetCharacter()->DescribeSoundSettings(), CString(u"MP3-stereo-44.1kHz"));
  // The document was only just opened, so the mark can only come from the changed sound settings.
  EXPECT_TRUE(loaded.IsModified());
}

}  // namespace

namespace {

// A component file: a movie whose scene holds one component with the
// string and number parameters given, and a rectangle so that it has a
// size; its thumbnail beside it when `thumbnail`.
void WriteControlsComponent(const std::string& path, const char* name,
                            const std::vector<std::pair<const char*, int>>& parameters, bool thumbnail) {
  // Makes the folders above the file as well, and does nothing when they exist, so several
  // components can share a parent folder.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  CDorvoDoc doc;
  CDocObj* root = doc.GetDocObj();
  root->ResetToSingleScene();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  auto* component = new CSymbolObj(scene);
  scene->AddChildTail(component);
  // This is the name by which the tests recognise the placed object later; it differs from the
  // file name that the tree shows.
  component->SetName(CString::FromUtf8(name));
  CComponentDefinition def;
  // The name serves for both of the first two fields, and the first control offered for the type
  // is taken, so each type passed in must have at least one. The tests use type 3 for values read
  // as text and type 1 for numbers.
  for (const auto& [parameter, type] : parameters)
    def.parameters.push_back({CString::FromUtf8(parameter), CString::FromUtf8(parameter), {}, type,
                              ControlsForParameterType(type).front(), {}, {}, {}, true, false});
  // The definition is written to the symbol first and its parameters are applied after.
  def.WriteTo(*component);
  ApplyParameterDefinitions(*component, def.parameters);
  ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(path), nullptr));
  if (thumbnail) {
    const kovrin::test::ImageBytes png = kovrin::test::MakePng(kovrin::test::RampImage(48, 24, false),
                                                               kovrin::test::EPngKind::kRgb, false);
    std::filesystem::path thumb(path);
    // The thumbnail has the component's name with another ending: Player.qmv gets Player.png in
    // the same folder.
    thumb.replace_extension(".png");
    std::ofstream(thumb, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
}

// The user's components folder for one test, given back afterwards.
class ScopedComponentsFolder {
 public:
  // Both old settings are read before either is overwritten. The tree is reloaded because it may
  // already have been read from the former folder.
  explicit ScopedComponentsFolder(const std::string& folder) {
    CComponentsLocation location;
    m_mode = location.GetMode();
    m_folder = location.GetFolder();
    location.SetMode(1);
    location.SetFolder(CString::FromUtf8(folder));
    ReloadContentTree(EContentTree::kComponents);
  }
  // As a destructor this also runs when an ASSERT leaves the test early, so the user's settings
  // come back either way. The tree is reloaded last, from the restored folder.
  ~ScopedComponentsFolder() {
    CComponentsLocation location;
    location.SetMode(m_mode);
    location.SetFolder(m_folder);
    ReloadContentTree(EContentTree::kComponents);
  }

 private:
  int m_mode = 0;
  CString m_folder;
};

// The objects on the movie's first scene.
int SceneChildCount(CDocObj& root) {
  // Returns at the first scene found. Without a scene the result is -1, which cannot be taken for
  // an empty scene.
  for (POSITION pos = root.GetChildren().GetHeadPosition(); pos;)
    if (auto* scene = dynamic_cast<CSceneObj*>(root.GetChildren().GetNext(pos))) return int(scene->GetChildren().GetCount());
  return -1;
}

// The tree items under `parent`, by their text.
std::vector<std::string> ItemTexts(wxTreeCtrl& tree, const wxTreeItemId& parent) {
  // Only the direct children are listed, in tree order; what lies in the folders is not.
  std::vector<std::string> texts;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree.GetFirstChild(parent, cookie); c.IsOk(); c = tree.GetNextChild(parent, cookie))
    texts.push_back(std::string(tree.GetItemText(c).utf8_str()));
  return texts;
}

// Goes depth first and returns the first match, or an invalid item when there is none. Whole texts
// are compared, so "Player" passes over the folder "Video Players" and is found inside it.
wxTreeItemId ItemByText(wxTreeCtrl& tree, const wxTreeItemId& parent, const std::string& text) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree.GetFirstChild(parent, cookie); c.IsOk(); c = tree.GetNextChild(parent, cookie)) {
    if (std::string(tree.GetItemText(c).utf8_str()) == text) return c;
    if (wxTreeItemId inner = ItemByText(tree, c, text); inner.IsOk()) return inner;
  }
  return wxTreeItemId();
}

// Importing a video as external FLV with player controls chosen in the FLV
// page's "Controls:" tree: a video player component gets the file's URL
// and size; a playback control set comes in a clip over an external media
// object named "VideoPlayer". The tree lists only the two folders, after
// "None"; folders of other components are left out.
TEST_F(MediaWindows, ExternalFlvImportPutsTheChosenPlayerControlsAroundTheVideo) {
  kovrin::test::TempDir dir;
  const std::string flv = MakeVideoWithSound(dir);
  const std::string components = dir.File("components");
  // The parameter names matter: the import fills in "url", "width" and "height", and the checks
  // below read them back.
  WriteControlsComponent(components + "/Video Players/Player.qmv", "player",
                         {{"url", 3}, {"width", 1}, {"height", 1}}, true);
  WriteControlsComponent(components + "/Video Playback Control Sets/Bar.qmv", "bar", {{"VideoPlayer", 3}}, false);
  // A decoy: its folder must not appear in the tree.
  WriteControlsComponent(components + "/Autoshapes/Star.qmv", "star", {}, false);
  // Declared after `dir`, so it is destroyed first and the old folder is back in use before `dir`
  // goes.
  ScopedComponentsFolder folder(components);
  InstallVideoImportDialog();
  CDocObj* root = m_doc->GetDocObj();

  struct Case {
    const char* pick;  // the tree item selected
    int choice;
    const char* shot;
  };
  int run = 0;
  for (const Case& c : {Case{"Player", import_settings::kControlsPlayer, "controls_player"},
                        Case{"Bar", import_settings::kControlsPlaybackSet, "controls_set"},
                        Case{"Video Players", import_settings::kControlsNone, "controls_folder"}}) {
    SCOPED_TRACE(c.pick);
    // Each turn writes a file of its own, moving0.flv, moving1.flv and so on, so none meets the
    // output of the turn before.
    const std::string output = dir.File("out") + "/moving" + std::to_string(run++) + ".flv";
    // The folder is made beforehand, so no question about it comes up in this test.
    std::filesystem::create_directories(std::filesystem::path(output).parent_path());
    // Stays -1 when the hook never gets as far as the tree, which matches none of the choices.
    int chosen = -1;
    // Set anew in each turn, since it refers to that turn's case, output and result; it is cleared
    // again right after the import.
    SetModalHookForTesting([&](wxDialog& host) {
      if (dynamic_cast<CImportVideoSuccessDlg*>(&host)) return int(IDOK);
      auto* dlg = dynamic_cast<CInsertVideoDlg*>(&host);
      EXPECT_NE(dlg, nullptr);
      if (!dlg) return int(IDCANCEL);
      host.Show();
      PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
      ChooseExternalFlv(host);
      CImportVideoFLVPage& page = *dlg->GetFlvPage();
      ShowPage(*dlg, &page);
      EXPECT_TRUE(Shown(page, CImportVideoFLVPage::kIdControlsLabel));
      wxTreeCtrl* tree = page.GetControlsTree();
      EXPECT_NE(tree, nullptr);
      if (!tree) return int(IDCANCEL);
      EXPECT_EQ(ItemTexts(*tree, tree->GetRootItem()),
                (std::vector<std::string>{"None", "Video Playback Control Sets", "Video Players"}));
      EXPECT_EQ(dlg->GetControlsChoice(), import_settings::kControlsNone) << "None at first";
      const wxTreeItemId item = ItemByText(*tree, tree->GetRootItem(), c.pick);
      EXPECT_TRUE(item.IsOk());
      // Opens the folder around the item, as a user would have to before clicking it.
      tree->EnsureVisible(item);
      tree->SelectItem(item);  // as a click does: the selection's event
      Pump(0.2);
      // Copied out while the dialog is there, to be compared after the import.
      chosen = dlg->GetControlsChoice();
      // Only the player was written with a picture beside it, so only this case looks for a
      // thumbnail.
      if (c.choice == import_settings::kControlsPlayer) { EXPECT_TRUE(page.ShowsControlsThumbnail()); }
      Type(page, CImportVideoFLVPage::kIdFileName, output.c_str());
      Screenshot(&host, c.shot);
      Click(host, CInsertVideoDlg::kIdImport);
      host.Hide();
      return dlg->GetReturnCode();
    });
    UINT messageId = 0;
    // Counted before the import, so the same number serves for both checks: one more after
    // placing, the same again after the undo.
    const int before = SceneChildCount(*m_doc->GetDocObj());
    CDorvoObj* placed = root->ImportFile(1, CString::FromUtf8(flv), false, messageId);
    SetModalHookForTesting({});
    ASSERT_NE(placed, nullptr) << messageId;
    EXPECT_EQ(chosen, c.choice);
    EXPECT_EQ(SceneChildCount(*m_doc->GetDocObj()), before + 1) << "one object placed";
    if (c.choice == import_settings::kControlsPlayer) {
      EXPECT_EQ(placed->GetName().ToUtf8(), "player");
      EXPECT_EQ(GetParameterValue(*placed, CString(u"url")).ToString().ToUtf8(), output);
      // 96 and 64 are the picture size of the video, carried into the component's parameters.
      EXPECT_EQ(GetParameterValue(*placed, CString(u"width")).ToNumber(), 96);
      EXPECT_EQ(GetParameterValue(*placed, CString(u"height")).ToNumber(), 64);
    } else if (c.choice == import_settings::kControlsPlaybackSet) {
      ASSERT_NE(dynamic_cast<CSpriteObj*>(placed), nullptr);
      CExternalObj* video = nullptr;
      CDorvoObj* controls = nullptr;
      // The clip's children are told apart by class: the external media object is the video, any
      // other child is taken for the controls.
      for (POSITION pos = placed->GetChildren().GetHeadPosition(); pos;) {
        CDorvoObj* child = placed->GetChildren().GetNext(pos);
        if (auto* e = dynamic_cast<CExternalObj*>(child)) video = e;
        else controls = child;
      }
      ASSERT_NE(video, nullptr);
      ASSERT_NE(controls, nullptr);
      EXPECT_EQ(video->GetName().ToUtf8(), "VideoPlayer");
      EXPECT_EQ(video->GetUrl().ToUtf8(), output);
      EXPECT_EQ(controls->GetName().ToUtf8(), "bar");
      // The control set finds its video by name: the parameter holds the name given to the
      // external media object beside it, so the two must agree.
      EXPECT_EQ(GetParameterValue(*controls, CString(u"VideoPlayer")).ToString().ToUtf8(), "VideoPlayer");
    } else {
      // A folder chooses no component: the external media object alone.
      EXPECT_NE(dynamic_cast<CExternalObj*>(placed), nullptr);
    }
    // The whole import is one undo step.
    m_doc->Undo();
    // The root is fetched again after the undo and not kept from before, so the count here and the
    // next turn's import work on the object the document now has.
    root = m_doc->GetDocObj();
    EXPECT_EQ(SceneChildCount(*root), before) << "one undo takes it all away";
  }
}

}  // namespace
