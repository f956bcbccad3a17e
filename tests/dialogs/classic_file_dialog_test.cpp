// The program's own open and save dialog in the real frame: the preview
// beside the list waits for the selection to rest and clears for a folder,
// the boxes, the list's view and the dialog's place are remembered, a save
// forces its extension and asks once per OK before replacing a file.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/generic/filectrlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_dialog.h"
#include "files/ui/classic_file_dialog.h"
#include "properties/images/movie_preview.h"
#include "imaging_windows.h"
#include "document/media_sound_preview.h"
#include "platform/profile.h"
#include "player/sound.h"
#include "player/sound_preview.h"
#include "properties/images/picture_preview.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_services.h"
#include "support/artifacts.h"
#include "support/made_images.h"
#include "support/video_files.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"

namespace classic_file_dialog_test {
namespace {

using test_support::Pump;
using test_support::PumpUntil;
using test_support::Screenshot;

const CString kSection(u"FileDialog");

void WritePng(const std::string& path, uint32_t argb) {
  const kovrin::test::ImageBytes bytes = kovrin::test::MakePng(
      kovrin::test::TMadeImage{40, 30, std::vector<uint32_t>(40 * 30, argb)}, kovrin::test::EPngKind::kRgba, false);
  // The length is passed along because a PNG holds zero bytes, at which a plain C string would
  // end.
  kovrin::test::WriteFileText(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A simulated click in the middle of a window, or at the left of a check box.
void Click(wxWindow* w, bool atLeft = false) {
  wxUIActionSimulator sim;
  const wxRect r = w->GetScreenRect();
  // The left edge is used for check boxes because the control can be wider than its box and label.
  // The offset of 8 pixels is cut to half the width so that it stays inside a very narrow window.
  sim.MouseMove(atLeft ? r.GetLeft() + std::min(8, r.GetWidth() / 2) : r.GetLeft() + r.GetWidth() / 2,
                r.GetTop() + r.GetHeight() / 2);
  // The move is handled before the button is pressed, so that the click reaches the window under
  // the new position.
  Pump(0.05);
  sim.MouseClick();
  Pump(0.1);
}

// The row of a file in the dialog's list; -1 when it is not listed.
long RowOf(FileDialogXP& dlg, const wxString& name) {
  wxListCtrl* list = dlg.GetFileCtrl()->GetFileList();
  for (long i = 0; i < list->GetItemCount(); ++i)
    if (list->GetItemText(i) == name) return i;
  return -1;
}

// Selects a row as a click does (the list reports the selection at once).
void SelectRow(FileDialogXP& dlg, long row) {
  wxListCtrl* list = dlg.GetFileCtrl()->GetFileList();
  // The other rows are cleared first and the wanted one is skipped, so it is not deselected and
  // selected again, which would report the selection twice. The mask limits each call to the
  // states named in it.
  for (long i = 0; i < list->GetItemCount(); ++i)
    if (i != row) list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
  list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

class ClassicFileDialog : public imaging_windows::ImagingWindows {
 protected:
  void SetUp() override {
    // Previews are heard on a device of the test's, not the sound card.
    SSoundPreview::SetDeviceFactory([] { return std::make_unique<SCaptureSoundDevice>(); });
    ImagingWindows::SetUp();
    // A fatal failure in the base class only returns from its own SetUp, so it has to be asked for
    // here before going on.
    if (HasFatalFailure()) return;
    // Boxes, view and place are read back from this section, so values left by another test would
    // change what a first dialog shows. TearDown clears it again for the same reason.
    DeleteProfileSection(kSection);
  }
  void TearDown() override {
    // The hook refers to locals of the test that has just ended and must not be called again.
    SetModalHookForTesting(nullptr);
    DeleteProfileSection(kSection);
    ImagingWindows::TearDown();
    SSoundPreview::SetDeviceFactory({});
  }
  // Shows the dialog the hook was handed and waits until it is on screen.
  static FileDialogXP* Shown(wxDialog& host) {
    // The cast gives null for another kind of dialog; the hooks check for that and answer Cancel
    // so that the test ends instead of hanging.
    auto* dlg = dynamic_cast<FileDialogXP*>(&host);
    if (!dlg) return nullptr;
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    Pump(0.2);
    return dlg;
  }
  ScopedAppProfile m_profile;
  ScopedServices<WxServices> m_services;
  kovrin::test::TempDir m_dir;
};

TEST_F(ClassicFileDialog, ThePreviewWaitsForTheSelectionToRestAndTheDialogRemembersItsBoxViewAndPlace) {
  WritePng(m_dir.File("red.png"), 0xFFE00000);
  WritePng(m_dir.File("blue.png"), 0xFF0000E0);
  std::filesystem::create_directories(m_dir.File("sub"));
  ASSERT_TRUE(kovrin::test::WritePatternVideo(m_dir.File("clip.avi"), "mpeg4", 64, 48, 20, 10));
  ASSERT_TRUE(kovrin::test::WritePatternVideo(m_dir.File("clip.flv"), "flv", 64, 48, 20, 10));
  // The checks sit inside the hook and would silently not run if no dialog reached it; this flag
  // shows that one did.
  bool seen = false;
  // The hook stands in for the modal loop: it gets the dialog, works it and returns the code that
  // the modal call would give. Because it returns an int, the ASSERT macros cannot be used in it;
  // EXPECT is followed by an explicit return where going on would use a null pointer.
  SetModalHookForTesting([&](wxDialog& host) {
    FileDialogXP* dlg = Shown(host);
    EXPECT_NE(dlg, nullptr) << "a preview is asked for: the program's own dialog";
    if (!dlg) return int(wxID_CANCEL);
    seen = true;
    CPicture* preview = dlg->GetPreview();
    EXPECT_NE(preview, nullptr);
    EXPECT_NE(dlg->GetBox(), nullptr);
    if (!preview || !dlg->GetBox()) return int(wxID_CANCEL);
    EXPECT_EQ(dlg->GetBox()->GetId(), FileDialogXP::kIdShowPreview);
    EXPECT_TRUE(dlg->GetBox()->GetValue()) << "the preview is on at first";
    EXPECT_TRUE(preview->IsShown());
    EXPECT_EQ(dlg->GetViewMode(), kViewList) << "the list view when nothing is remembered";
    // The folder has to be listed although it matches none of the filter's patterns.
    const long red = RowOf(*dlg, "red.png"), blue = RowOf(*dlg, "blue.png"), sub = RowOf(*dlg, "sub");
    EXPECT_GE(RowOf(*dlg, "clip.avi"), 0);
    EXPECT_GE(RowOf(*dlg, "clip.flv"), 0);
    EXPECT_GE(red, 0);
    EXPECT_GE(blue, 0);
    EXPECT_GE(sub, 0);
    if (red < 0 || blue < 0 || sub < 0) return int(wxID_CANCEL);

    SelectRow(*dlg, red);
    // Selecting has two stages: the path is pending at once, but the picture window is asked for
    // it only after a delay. Moving quickly through the list therefore reads no file on the way.
    EXPECT_EQ(dlg->GetPendingPreview().ToUtf8(), m_dir.File("red.png"));
    EXPECT_TRUE(preview->GetRequestedFile().IsEmpty()) << "nothing is read before the selection rests";
    EXPECT_TRUE(PumpUntil([&] { return preview->GetState() == CPicture::kShown; }, 10));
    EXPECT_EQ(preview->GetRequestedFile().ToUtf8(), m_dir.File("red.png"));
    Screenshot(&host, "preview");

    // A video plays in the movie window instead, from its first picture on.
    SelectRow(*dlg, RowOf(*dlg, "clip.avi"));
    CMoviePreview* movie = dlg->GetMovie();
    EXPECT_TRUE(PumpUntil([&] { return movie->IsShown() && movie->IsPlaying(); }, 10));
    EXPECT_FALSE(preview->IsShown());
    // One picture could be a still; reaching the third, with something drawn, shows that time
    // moves on.
    EXPECT_TRUE(PumpUntil([&] { return movie->GetShownPicture() >= 3 && movie->GetDrawCount() > 0; }, 10))
        << "it plays";
    Screenshot(&host, "video");

    // An FLV file plays in the picture window itself.
    SelectRow(*dlg, RowOf(*dlg, "clip.flv"));
    EXPECT_TRUE(PumpUntil([&] { return preview->IsShown() && !movie->IsShown(); }, 10));
    EXPECT_TRUE(PumpUntil([&] { return preview->GetMoviePlayer() && preview->GetMoviePlayer()->IsPlaying(); }, 10));
    EXPECT_TRUE(movie->GetPath().IsEmpty()) << "the movie window is closed";
    // The expectations above do not stop the hook, so the player may still be null here.
    if (CMoviePreview* inPicture = preview->GetMoviePlayer()) {
      EXPECT_TRUE(PumpUntil([&] { return inPicture->GetShownPicture() >= 3; }, 10)) << "it plays";
    }

    // A folder clears the preview.
    SelectRow(*dlg, sub);
    // Nothing is pumped between selecting the folder and these checks: the preview is cleared at
    // once, without the delay that a file has.
    EXPECT_FALSE(movie->IsShown());
    if (CMoviePreview* inPicture = preview->GetMoviePlayer()) { EXPECT_FALSE(inPicture->IsPlaying()); }
    EXPECT_TRUE(movie->GetPath().IsEmpty()) << "the movie is closed";
    EXPECT_TRUE(preview->IsShown());
    EXPECT_TRUE(dlg->GetPendingPreview().IsEmpty());
    EXPECT_EQ(preview->GetState(), CPicture::kNoSelection);

    // A name typed in the file-name box previews when the box is left.
    wxTextCtrl* typed = nullptr;
    // The file-name box is found by its type among the children of the file control.
    for (wxWindow* child : dlg->GetFileCtrl()->GetChildren())
      if (auto* text = dynamic_cast<wxTextCtrl*>(child)) typed = text;
    EXPECT_NE(typed, nullptr);
    if (typed) {
      // ChangeValue sends no text event, so only the loss of focus below can start the preview.
      // That event is made by hand, which keeps this step independent of where the real focus is.
      typed->ChangeValue("blue.png");
      wxFocusEvent left(wxEVT_KILL_FOCUS, typed->GetId());
      left.SetEventObject(typed);
      typed->GetEventHandler()->ProcessEvent(left);
      EXPECT_EQ(dlg->GetPendingPreview().ToUtf8(), m_dir.File("blue.png"));
      EXPECT_TRUE(PumpUntil([&] { return preview->GetState() == CPicture::kShown; }, 10));
      EXPECT_EQ(preview->GetRequestedFile().ToUtf8(), m_dir.File("blue.png"));
    }

    // The user turns the preview off and picks the details view.
    Click(dlg->GetBox(), true);
    EXPECT_TRUE(PumpUntil([&] { return !preview->IsShown(); }, 3)) << "the box hides the pane";
    EXPECT_FALSE(dlg->GetShowPreview());
    auto* view = dynamic_cast<wxChoice*>(host.FindWindow(FileDialogXP::kIdView));
    EXPECT_NE(view, nullptr);
    if (view) {
      // SetSelection sends no event either; the dialog learns of the new view from the choice
      // event that follows, whose 1 is the index of the details view.
      view->SetSelection(1);
      wxCommandEvent changed(wxEVT_CHOICE, FileDialogXP::kIdView);
      changed.SetInt(1);
      view->GetEventHandler()->ProcessEvent(changed);
    }
    EXPECT_EQ(dlg->GetViewMode(), kViewDetails);
    host.Move(60, 50);
    Pump(0.2);
    Screenshot(&host, "details-without-preview");

    SelectRow(*dlg, RowOf(*dlg, "blue.png"));
    Click(host.FindWindow(wxID_OK));
    EXPECT_TRUE(PumpUntil([&] { return !host.IsShown(); }, 3)) << "OK ends the dialog";
    // OK has stored its code in the dialog by now. Returning it lets DoModal see the same result
    // as from a real modal loop.
    return host.GetReturnCode();
  });
  CFileDialogEx chooser(true, CString(), CString(), false,
                        CString(u"Pictures and videos (*.png;*.avi;*.flv)|*.png;*.avi;*.flv|All files (*.*)|*.*||"),
                        CFileDialogEx::kPreview | CFileDialogEx::kRememberFilter, CString::FromUtf8(m_dir.path()));
  chooser.SetLocationId(CFileDialogEx::kImages);
  ASSERT_EQ(chooser.DoModal(), IDOK);
  EXPECT_TRUE(seen);
  EXPECT_EQ(chooser.GetPathName().ToUtf8(), m_dir.File("blue.png"));
  EXPECT_FALSE(chooser.GetShowPreview());
  // The default of -1 differs from both box states, so a stored 0 cannot be confused with a
  // missing entry.
  EXPECT_EQ(GetProfileInt(kSection, CString(u"Preview-1-41004"), -1), 0);
  EXPECT_EQ(GetProfileInt(kSection, CString(u"ViewMode-1-41004"), -1), kViewDetails);
  EXPECT_EQ(GetProfileInt(kSection, CString(u"Findex-1-41004"), -1), 0);
  // The folder is remembered with a slash at its end, although it was handed over without one.
  EXPECT_EQ(CFileDialogEx::LoadFileDialogLocation(CFileDialogEx::kImages).ToUtf8(), m_dir.path() + "/");
  CRect place;
  // The place is loaded without a location id and must be the 60, 50 the window was moved to
  // inside the hook.
  ASSERT_TRUE(LoadFileDialogPlace(place));
  EXPECT_EQ(place.left, 60);
  EXPECT_EQ(place.top, 50);

  // The next dialog of the location starts as this one was left: details,
  // no preview, at the same place.
  SetModalHookForTesting([&](wxDialog& host) {
    FileDialogXP* dlg = Shown(host);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return int(wxID_CANCEL);
    EXPECT_EQ(dlg->GetViewMode(), kViewDetails);
    EXPECT_FALSE(dlg->GetBox()->GetValue());
    EXPECT_FALSE(dlg->GetPreview()->IsShown());
    EXPECT_EQ(host.GetPosition(), wxPoint(60, 50));
    // Turning the preview on previews the selection at once.
    SelectRow(*dlg, RowOf(*dlg, "red.png"));
    Click(dlg->GetBox(), true);
    EXPECT_TRUE(PumpUntil([&] { return dlg->GetPreview()->GetState() == CPicture::kShown; }, 10));
    Screenshot(&host, "restored");
    Click(host.FindWindow(wxID_CANCEL));
    EXPECT_TRUE(PumpUntil([&] { return !host.IsShown(); }, 3));
    return host.GetReturnCode();
  });
  // No folder is given this time, so red.png can be listed only if the dialog opens in the folder
  // remembered for the location.
  CFileDialogEx again(true, CString(), CString(), false, CString(), CFileDialogEx::kPreview);
  again.SetLocationId(CFileDialogEx::kImages);
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(GetProfileInt(kSection, CString(u"Preview-1-41004"), -1), 1) << "Cancel keeps the box too";
}

TEST_F(ClassicFileDialog, ASaveForcesItsExtensionAndAsksOncePerOkBeforeReplacingAFile) {
  // The name typed later is movie.txt. With a forced extension it becomes movie.txt.qmv, so this
  // is the file that would be replaced.
  kovrin::test::WriteFileText(m_dir.File("movie.txt.qmv"), "old");
  std::vector<std::string> asked;
  int okPresses = 0;
  // The hook is entered again while it runs: clicking OK in the save dialog brings up the
  // question, which arrives here as a second dialog. Message boxes are therefore sorted out first.
  SetModalHookForTesting([&](wxDialog& host) {
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(&host)) {
      // The question before replacing: No the first time, Yes the second.
      asked.push_back(std::string(box->GetMessage().utf8_str()));
      // The question is recorded before it is answered, so a size of 1 means the first one.
      return asked.size() == 1 ? int(wxID_NO) : int(wxID_YES);
    }
    FileDialogXP* dlg = Shown(host);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return int(wxID_CANCEL);
    EXPECT_EQ(dlg->GetPreview(), nullptr) << "no preview pane was asked for";
    EXPECT_NE(dlg->GetBox(), nullptr);
    if (!dlg->GetBox()) return int(wxID_CANCEL);
    EXPECT_EQ(dlg->GetBox()->GetId(), FileDialogXP::kIdUploadBox);
    EXPECT_EQ(dlg->GetBox()->GetLabel(), "Queue for FTP upload");
    Click(dlg->GetBox(), true);
    EXPECT_TRUE(dlg->GetBox()->GetValue());
    dlg->GetFileCtrl()->SetFilename("movie.txt");
    Screenshot(&host, "save");
    Click(host.FindWindow(wxID_OK));
    ++okPresses;
    EXPECT_TRUE(host.IsShown()) << "No keeps the dialog open";
    Click(host.FindWindow(wxID_OK));
    ++okPresses;
    EXPECT_TRUE(PumpUntil([&] { return !host.IsShown(); }, 3));
    return host.GetReturnCode();
  });
  // The default extension is given with its dot here; the table in the next test shows that both
  // spellings lead to the same name.
  CFileDialogEx save(false, CString(u".qmv"), CString(), false, CString(u"Movies (*.qmv)|*.qmv||"),
                     CFileDialogEx::kUploadCheck | CFileDialogEx::kForceExtension, CString::FromUtf8(m_dir.path()));
  save.SetLocationId(CFileDialogEx::kOtherFiles);
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(okPresses, 2);
  // This stops the test when it fails, because asked[0] is read next.
  ASSERT_EQ(asked.size(), 2u) << "one question per OK";
  EXPECT_NE(asked[0].find(m_dir.File("movie.txt.qmv") + " already exists"), std::string::npos) << asked[0];
  EXPECT_EQ(save.GetPathName().ToUtf8(), m_dir.File("movie.txt.qmv"));
  EXPECT_TRUE(save.GetUploadViaFTP());
  EXPECT_EQ(GetProfileInt(kSection, CString(u"ftp-41001"), -1), 1);
}

// The toolkit's save dialog asks about the name as typed; the name with the
// extension added must not replace a file unasked.
TEST_F(ClassicFileDialog, TheToolkitSaveDialogAsksBeforeTheNameWithItsExtensionReplacesAFile) {
  // Without force, a name that already has an extension is kept, so a.txt stays. With force the
  // extension is added behind it, giving a.txt.qmv, unless the name ends in it already; case does
  // not count, so a.QMV stays. An empty default extension adds nothing.
  struct Case {
    const char* typed;
    const char* ext;
    bool force;
    const char* answer;
  };
  const Case names[] = {
      {"/m/a", "qmv", false, "/m/a.qmv"},      {"/m/a", ".qmv", false, "/m/a.qmv"},
      {"/m/a.txt", "qmv", false, "/m/a.txt"},  {"/m/a.txt", "qmv", true, "/m/a.txt.qmv"},
      {"/m/a.QMV", "qmv", true, "/m/a.QMV"},   {"/m/a", "", true, "/m/a"},
  };
  for (const Case& c : names) {
    FileChooserRequest r;
    r.save = true;
    r.defaultExtension = CString::FromUtf8(c.ext);
    r.forceExtension = c.force;
    EXPECT_EQ(SavePathWithExtension(CString::FromUtf8(c.typed), r).ToUtf8(), c.answer) << c.typed;
  }

  kovrin::test::WriteFileText(m_dir.File("movie.qmv"), "old");
  std::vector<std::string> asked;
  // No file dialog is shown in this part, so whatever reaches the hook has to be the question.
  SetModalHookForTesting([&](wxDialog& host) {
    auto* box = dynamic_cast<wxMessageDialogBase*>(&host);
    EXPECT_NE(box, nullptr);
    if (!box) return int(wxID_CANCEL);
    asked.push_back(std::string(box->GetMessage().utf8_str()));
    return asked.size() == 1 ? int(wxID_NO) : int(wxID_YES);
  });
  FileChooserRequest save;
  save.save = true;
  save.defaultExtension = CString(u"qmv");
  CString path;
  // "movie" itself does not exist, but movie.qmv does. The question has to be about the completed
  // name, which the toolkit's dialog has never seen.
  EXPECT_FALSE(AcceptSavePath(CString::FromUtf8(m_dir.File("movie")), save, path)) << "No: another name";
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find(m_dir.File("movie.qmv") + " already exists"), std::string::npos) << asked[0];
  EXPECT_TRUE(AcceptSavePath(CString::FromUtf8(m_dir.File("movie")), save, path)) << "Yes";
  EXPECT_EQ(path.ToUtf8(), m_dir.File("movie.qmv"));
  EXPECT_TRUE(AcceptSavePath(CString::FromUtf8(m_dir.File("other")), save, path)) << "a new file: nothing to ask";
  EXPECT_TRUE(AcceptSavePath(CString::FromUtf8(m_dir.File("movie.qmv")), save, path))
      << "the name as typed: the dialog itself asked";
  // The count has not grown since the Yes, so neither the new file nor the name typed in full
  // brought a question.
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(ClassicFileDialog, ASavedPlaceOffTheMonitorIsCentred) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  struct Case {
    const char* what;
    CRect saved;
    bool centred;
  };
  // All three places are 600 by 460 pixels, so only their position differs. The last two are
  // worked out from the real screen, which makes them hold on a display of any size.
  const Case cases[] = {
      {"on the screen", CRect(40, 30, 640, 490), false},
      {"far to the right", CRect(screen.GetRight() + 100, 30, screen.GetRight() + 700, 490), true},
      {"below the bottom", CRect(40, screen.GetBottom() - 2, 640, screen.GetBottom() + 458), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveFileDialogPlace(c.saved);
    FileChooserRequest request;
    request.previewPane = true;
    request.folder = CString::FromUtf8(m_dir.path());
    // The dialog is never shown: the constructor alone reads the saved place and decides whether
    // to keep or centre it.
    FileDialogXP dlg(m_frame, request);
    const wxRect r = dlg.GetRect();
    // Centring changes the position only; the size is taken over in both cases.
    EXPECT_EQ(r.GetSize(), wxSize(c.saved.Width(), c.saved.Height())) << "the saved size";
    if (c.centred) {
      EXPECT_TRUE(screen.Contains(r.GetTopLeft()));
    } else {
      EXPECT_EQ(r.GetTopLeft(), wxPoint(c.saved.left, c.saved.top));
    }
  }
}

// A video with sound plays its sound with its pictures, from the start of
// each loop, and stops with them.
TEST_F(ClassicFileDialog, AVideoPreviewPlaysItsSound) {
  const std::string flv = m_dir.File("voiced.flv");
  ASSERT_TRUE(kovrin::test::WriteFlvWithSound(flv));
  auto* host = new wxFrame(m_frame, wxID_ANY, "Movie", wxPoint(40, 40), wxSize(240, 200));
  auto* movie = new CMoviePreview(host, wxID_ANY);
  movie->SetSize(host->GetClientSize());
  host->Show();
  ASSERT_TRUE(movie->Open(CString::FromUtf8(flv)));
  movie->Play();
  // Sound starts with some delay, so it is waited for; after Stop it must be inactive at once,
  // without events being handled in between.
  EXPECT_TRUE(PumpUntil([&] { return movie->GetSoundPlayer().IsHeard(); }, 10)) << "the sound is heard";
  EXPECT_TRUE(PumpUntil([&] { return movie->GetShownPicture() >= 2; }, 10)) << "with the pictures";
  movie->Stop();
  EXPECT_FALSE(movie->GetSoundPlayer().IsActive());
  // A video without sound plays silently.
  const std::string avi = m_dir.File("silent.avi");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(avi, "mpeg4", 64, 48, 10, 10));
  // The same window takes the second file without being closed first, so nothing of the previous
  // sound may carry over.
  ASSERT_TRUE(movie->Open(CString::FromUtf8(avi)));
  movie->Play();
  EXPECT_TRUE(PumpUntil([&] { return movie->GetShownPicture() >= 2; }, 10));
  // This is checked only after the pictures have moved on, when a sound would have had its chance
  // to start.
  EXPECT_FALSE(movie->GetSoundPlayer().IsActive());
  // Destroy deletes a frame only later, when events are handled again, so the movie is closed
  // explicitly before it.
  movie->Close();
  host->Destroy();
}

}  // namespace
}  // namespace classic_file_dialog_test
