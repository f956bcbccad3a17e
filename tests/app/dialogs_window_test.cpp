// The dialogs in the real application's frame, opened by their commands:
// each shown once (a screenshot for the artifacts) and driven through its
// controls.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <filesystem>
#include <string>

#include "app_env.h"
#include "program_session.h"
#include "support/popup_watch.h"
#include "support/sent_input.h"
#include "controls/control_utils.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/movie_properties_dialog.h"
#include "dialogs/password_dialogs.h"
#include "dialogs/paste_dialogs.h"
#include "dialogs/content_dialogs.h"
#include "dialogs/sound_effect_dialog.h"
#include "action_editor/action_dialog.h"
#include "actions/content_actions.h"
#include "controls/menu_button.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/media_content_obj.h"
#include "player/sound.h"
#include <cmath>
#include <map>
#include "model/sprite_obj.h"
#include "dialogs/library_dialogs.h"
#include "properties/library/content_editing.h"
#include "model/shape_object_factory.h"
#include "model/scene_obj.h"
#include <wx/treectrl.h>
#include "dialogs/crash_dialog.h"
#include "effects/types/effect_fade.h"
#include "effects/types/effect_presets.h"
#include "model/effect_list.h"
#include "model/symbol_obj.h"
#include "platform/file.h"
#include "platform/archive.h"
#include "dialogs/small_dialogs.h"
#include "dialogs/save_documents_dialog.h"
#include "publish/export_page_window.h"
#include "publish/export_sheet.h"
#include "components/component_parameters.h"
#include "document/content_list.h"
#include "document/export_settings.h"
#include <wx/propgrid/propgrid.h>
#include "shell/command_table.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "shell/movie_documents.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dialog.h"
#include "shell/framework/wx_services.h"
#include "files/file_location.h"
#include "support/artifacts.h"
#include "support/dialog_input.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/cmd_ui_wx.h"

namespace app_test {
namespace dialog_windows {

using test_support::ShowAndPaint;

std::string Text(wxDialog& dlg, int id) {
  auto* t = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(id));
  return t ? std::string(t->GetValue().utf8_str()) : std::string("<none>");
}

// A control that is not found is skipped without a failure here, so a wrong id shows up at the
// check that follows the typing.
void Type(wxDialog& dlg, int id, const char* text) {
  if (auto* t = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(id))) t->SetValue(text);  // sends the text event
}

void Click(wxDialog& dlg, int id) { test_support::PressControl(dlg, id); }

// Base of the dialog tests. A test either creates a dialog itself and destroys it at the end, or
// installs a hook with SetModalHookForTesting and runs a command. The hook is handed the dialog
// where it would run modally, drives its controls and returns a modal result. The checks after the
// command then read the movie, not the dialog.
class DialogWindows : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a null
    // application or frame. TearDown still runs.
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    // A new movie with a scene, the one the frame shows.
    CloseEveryMovieUnasked();
    // The old movies are closed first, so the tests that count open movies start from this single
    // one.
    ASSERT_TRUE(OpenNewMovie());
    CDocObj* root = ActiveMovie()->GetDocObj();
    ASSERT_TRUE(root->HasChildren());
    // The fixture's selection is cleared before the first child is selected, which leaves exactly
    // one scene selected. Tests that need another selection change it themselves.
    root->DeselectAll(false);
    root->SelectChildAt(root->GetChildren().GetHeadPosition());
  }
  // The hooks capture locals of the test body by reference. Clearing the hook here, which also
  // happens after a failed ASSERT, keeps a later dialog from calling a lambda whose variables are
  // gone.
  void TearDown() override { SetModalHookForTesting(nullptr); }
};

// Changes size, lock and frame rate in one visit to the dialog, then checks that a single Undo
// brings the old width back.
TEST_F(DialogWindows, MoviePropertiesKeepsTheAspectAndAppliesAsOneUndoStep) {
  ASSERT_TRUE(IsEnabled(dialog_commands::kMovieProperties));
  CDocObj* root = ActiveMovie()->GetDocObj();
  // The size and the open lock are set straight on the model, so the ratio is known to be 550 to
  // 400 and the Click below turns the lock on rather than off.
  root->SetStageSize(550, 400);
  root->SetAspectLocked(0);
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    seen = true;
    ShowAndPaint(dlg);
    EXPECT_EQ(Text(dlg, MoviePropertiesDialog::kIdWidth), "550");
    EXPECT_EQ(Text(dlg, MoviePropertiesDialog::kIdHeight), "400");
    // The bracket between width and height shows the lock.
    auto* bracket = dynamic_cast<DrawLinkStatic*>(dlg.FindWindow(MoviePropertiesDialog::kIdLink));
    EXPECT_TRUE(bracket && !bracket->IsEnabled());
    Click(dlg, MoviePropertiesDialog::kIdLock);
    EXPECT_TRUE(bracket && bracket->IsEnabled()) << "joined while the aspect is locked";
    // 1100 is twice 550, so with the aspect locked the height must follow from 400 to 800. No
    // focus change is sent in between: the text event alone has to do it.
    Type(dlg, MoviePropertiesDialog::kIdWidth, "1100");
    EXPECT_EQ(Text(dlg, MoviePropertiesDialog::kIdHeight), "800") << "at once, while typing";
    Type(dlg, MoviePropertiesDialog::kIdFrameRate, "30");
    Pump(0.2);
    Screenshot(&dlg);
    // OK is pressed, yet the hook returns wxID_CANCEL. The new values found after the command
    // therefore come from the handler of the OK button, not from the modal result.
    Click(dlg, kIdOk);
    dlg.Hide();
    return int(wxID_CANCEL);
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(dialog_commands::kMovieProperties));
  EXPECT_TRUE(seen);
  double w = 0, h = 0;
  root->GetStageSize(w, h);
  EXPECT_EQ(w, 1100);
  EXPECT_EQ(h, 800);
  EXPECT_EQ(root->GetFrameRate(), 30);
  EXPECT_EQ(root->IsAspectLocked(), 1);
  CString label;
  ASSERT_TRUE(ActiveMovie()->CanUndo(&label));
  EXPECT_NE(label.ToUtf8().find("Change Movie settings"), std::string::npos);
  ActiveMovie()->Undo();
  // The root is fetched again after the undo, so the check reads the document's present root and
  // not a pointer taken before it.
  root = ActiveMovie()->GetDocObj();
  root->GetStageSize(w, h);
  EXPECT_EQ(w, 550);
}

TEST_F(DialogWindows, GotoFrameMovesTheTimelinesCurrentFrame) {
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    seen = true;
    ShowAndPaint(dlg);
    auto* label = dynamic_cast<wxStaticText*>(dlg.FindWindow(GotoFrameDialog::kIdLabel));
    // Just the start of the label is compared, as the last frame depends on the movie.
    EXPECT_TRUE(label && label->GetLabel().StartsWith("Goto frame (1 to "));
    Type(dlg, GotoFrameDialog::kIdFrame, "3");
    Screenshot(&dlg);
    Click(dlg, kIdOk);
    dlg.Hide();
    return int(wxID_CANCEL);
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(dialog_commands::kGotoFrame));
  EXPECT_TRUE(seen);
  // A fresh GotoFrameValues is loaded from the movie, so the 3 read here has gone through the
  // document and is not what the dialog still holds.
  GotoFrameValues now;
  now.Load(ActiveMovie()->GetDocObj());
  EXPECT_EQ(now.frame, 3);
}

TEST_F(DialogWindows, BreakIntoPiecesShowsTheFieldsOfItsKind) {
  auto& dlg = *new CBreakShapeDlg;  // a window: Destroy deletes it
  // The values are set before Create, which fills the controls from them. The 2 lies below the
  // lowest count for random polygons, so the box must show 4.
  dlg.m_values.kind = BreakShapeValues::kRandomPolygons;
  dlg.m_values.first = 2;
  ASSERT_TRUE(dlg.Create(Frame()));
  ShowAndPaint(dlg);
  EXPECT_EQ(Text(dlg, CBreakShapeDlg::kIdFirst), "4") << "random polygons show at least 4";
  EXPECT_TRUE(dlg.FindWindow(CBreakShapeDlg::kIdNumber)->IsShown());
  EXPECT_FALSE(dlg.FindWindow(CBreakShapeDlg::kIdRows)->IsShown());
  EXPECT_FALSE(dlg.FindWindow(CBreakShapeDlg::kIdInflateAmount)->IsEnabled()) << "inflate is off";
  EXPECT_FALSE(dlg.FindWindow(CBreakShapeDlg::kIdOrderSeed)->IsShown());
  // Entry 16 of the order buttons is the random order. The seed box was checked as hidden just
  // before, so its appearing is the effect of this click.
  Click(dlg, CBreakShapeDlg::kOrderIds[16]);
  EXPECT_TRUE(dlg.FindWindow(CBreakShapeDlg::kIdOrderSeed)->IsShown()) << "the random order shows its seed";
  Pump(0.2);
  Screenshot(&dlg);
  dlg.Destroy();
}

// Walks through the gates of the dialog: the right old password opens the new password box and
// Clear, and OK waits until the new text and its verification agree exactly.
TEST_F(DialogWindows, ChangePasswordOpensOnlyAfterTheOldPassword) {
  auto& dlg = *new CPasswordChangeDlg;
  // Both members have to be set before Create: the title is made from the caption, and the typed
  // old password is compared with m_current.
  dlg.m_current.SetFromText(CString(u"old"));
  dlg.m_strCaption = u"Edit script";
  ASSERT_TRUE(dlg.Create(Frame()));
  ShowAndPaint(dlg);
  EXPECT_EQ(std::string(dlg.GetTitle().utf8_str()), "Change password: Edit script");
  EXPECT_FALSE(dlg.FindWindow(CPasswordDlg::kIdPassword)->IsEnabled());
  EXPECT_FALSE(dlg.FindWindow(kIdOk)->IsEnabled());
  Type(dlg, CPasswordDlg::kIdOld, "old");
  EXPECT_TRUE(dlg.FindWindow(CPasswordDlg::kIdPassword)->IsEnabled());
  EXPECT_TRUE(dlg.FindWindow(CPasswordDlg::kIdClear)->IsEnabled());
  Type(dlg, CPasswordDlg::kIdPassword, "new");
  // "New" against "new" shows that the comparison minds case. If it did not, OK would already be
  // enabled here.
  Type(dlg, CPasswordDlg::kIdVerify, "New");
  EXPECT_FALSE(dlg.FindWindow(kIdOk)->IsEnabled()) << "the verify text differs in case";
  Type(dlg, CPasswordDlg::kIdVerify, "new");
  EXPECT_TRUE(dlg.FindWindow(kIdOk)->IsEnabled());
  Pump(0.2);
  Screenshot(&dlg);
  dlg.Destroy();
  // The list's type is written out because the two pointers have different classes, and a bare
  // braced list could not deduce a common one. Both dialogs start with OK disabled; in the one
  // without a verify box a single typed password is enough to enable it.
  for (CPasswordDlg* other : std::initializer_list<CPasswordDlg*>{new CPasswordSetDlg, new CPasswordEnterDlg}) {
    ASSERT_TRUE(other->Create(Frame()));
    ShowAndPaint(*other);
    EXPECT_FALSE(other->FindWindow(kIdOk)->IsEnabled());
    Type(*other, CPasswordDlg::kIdPassword, "p");
    if (!other->HasVerify()) { EXPECT_TRUE(other->FindWindow(kIdOk)->IsEnabled()); }
    // The second argument gives the two dialogs of this loop different picture names within the
    // one test.
    Screenshot(other, other->HasVerify() ? "set" : "enter");
    other->Destroy();
  }
}

TEST_F(DialogWindows, PasteSpecialListsTheFormatsAndNothingIsChosenAtFirst) {
  auto& dlg = *new CPasteSpecialDlg({CString(kClipboardText)});
  ASSERT_TRUE(dlg.Create(Frame()));
  ShowAndPaint(dlg);
  Screenshot(&dlg);
  // UpdateData(TRUE) copies the state of the controls into the members. With no row picked that
  // must give -1, and GetChosenFormat has to answer with an empty string instead of using -1 as an
  // index.
  ASSERT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_nChosen, -1);
  EXPECT_TRUE(dlg.GetChosenFormat().IsEmpty());
  dlg.Destroy();
}

}  // namespace dialog_windows
}  // namespace app_test

namespace app_test {
namespace dialog_windows {

// Close All with changed movies: the one choice for all of them.
class SaveDocumentsWindow : public DialogWindows {
 protected:
  // Two more changed movies beside the one the fixture opened.
  std::vector<CDorvoDoc*> OpenChangedMovies(int n) {
    // The count starts at 1 because the fixture has already opened one movie: n = 3 opens two
    // more, and n = 1 opens none.
    for (int i = 1; i < n; ++i) App()->GetMovieDocuments()->OpenDocumentFile(CString());
    // Events are pumped for up to five seconds until at least n movies are listed. Running out of
    // time is not reported here, so the callers that depend on an exact number check the size
    // themselves.
    PumpUntil([&] { return int(GetOpenMovieDocuments(MovieDocumentOrder::Listed, false).size()) >= n; }, 5);
    std::vector<CDorvoDoc*> docs = GetOpenMovieDocuments(MovieDocumentOrder::Listed, false);
    // Setting the flag is enough to make a movie count as changed; no edit is made, so the undo
    // history stays out of these tests.
    for (CDorvoDoc* d : docs) d->SetModifiedFlag(TRUE);
    return docs;
  }
  // ASSERT_NE needs a function returning void, which is why this is a helper and not code inside
  // the hooks, whose lambdas return int. A failure leaves this function, while the hook that
  // called it goes on.
  static void Choose(wxDialog& dlg, int id) {
    auto* radio = dynamic_cast<CFlatRadioButton*>(dlg.FindWindow(id));
    ASSERT_NE(radio, nullptr) << id;
    radio->SetValue(true);
  }
};

TEST_F(SaveDocumentsWindow, DiscardAllClosesEveryChangedMovieWithoutAsking) {
  const std::vector<CDorvoDoc*> docs = OpenChangedMovies(2);
  ASSERT_EQ(docs.size(), 2u);
  int shown = 0;
  bool asked = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    // A dialog of another class is noted and cancelled at once, so an unexpected question makes
    // the check of asked fail instead of waiting for a user.
    if (!dynamic_cast<SaveMultipleOpenDocsDlg*>(&dlg)) {
      asked = true;  // a per-movie question would come here
      return int(wxID_CANCEL);
    }
    ++shown;
    ShowAndPaint(dlg);
    EXPECT_EQ(std::string(dlg.GetTitle().utf8_str()), "Save Documents");
    auto* prompt = dynamic_cast<CFlatRadioButton*>(dlg.FindWindow(SaveMultipleOpenDocsDlg::kIdPromptEach));
    EXPECT_TRUE(prompt && prompt->GetValue()) << "asking for each movie is the choice at first";
    EXPECT_NE(dlg.FindWindow(kIdCancel), nullptr) << "the dialog has a Cancel button";
    Screenshot(&dlg);
    Choose(dlg, SaveMultipleOpenDocsDlg::kIdDiscardAll);
    Click(dlg, kIdOk);
    dlg.Hide();
    // Here the result matters to the caller. Close All goes on after wxID_OK, while with
    // wxID_CANCEL it leaves the movies open, as the next test shows.
    return int(wxID_OK);
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(cmd::kCloseAll));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(asked);
  // The pointers in docs belong to movies that have just been closed, so the check walks a newly
  // fetched list. A movie still in it may be unchanged or without content, but not both changed
  // and with content.
  for (CDorvoDoc* d : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true))
    EXPECT_FALSE(d->IsModified() && d->HasMovieContent()) << "a changed movie stayed open";
}

// The hook answers at once with wxID_CANCEL and touches no control, so the result of the dialog
// alone decides that nothing is closed.
TEST_F(SaveDocumentsWindow, ClosingTheDialogKeepsTheMoviesOpen) {
  const std::vector<CDorvoDoc*> docs = OpenChangedMovies(2);
  SetModalHookForTesting([&](wxDialog& dlg) {
    EXPECT_NE(dynamic_cast<SaveMultipleOpenDocsDlg*>(&dlg), nullptr);
    return int(wxID_CANCEL);  // the window's close box
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(cmd::kCloseAll));
  EXPECT_EQ(GetOpenMovieDocuments(MovieDocumentOrder::Listed, false).size(), docs.size());
  // The old pointers can be used again here because a cancelled Close All leaves their movies
  // open. The flag must still be set: cancelling neither saves nor marks the changes as dealt
  // with.
  for (CDorvoDoc* d : docs) EXPECT_TRUE(d->IsModified());
}

// Escape in the dialog is its Cancel: nothing is saved or closed.
TEST_F(SaveDocumentsWindow, EscapeCancelsAndKeepsTheMoviesOpen) {
  const std::vector<CDorvoDoc*> docs = OpenChangedMovies(2);
  test_support::SentInput sim;
  bool ended = false;
  // Unlike the other hooks, this one runs the dialog's own ShowModal, so that Escape travels the
  // real way from the keyboard to the end of the modal loop.
  SetModalHookForTesting([&](wxDialog& dlg) {
    EXPECT_NE(dynamic_cast<SaveMultipleOpenDocsDlg*>(&dlg), nullptr);
    // Both timers are started before ShowModal, because that call does not return until the dialog
    // has ended. The key is sent after half a second, when the dialog has had time to appear.
    test_support::Later press, guard;
    press.Run([&] {
      Screenshot(&dlg, "save-documents");
      sim.CharNow(WXK_ESCAPE);
    }, 500);
    // If the dialog is still modal after five seconds, the test is failed and the dialog ended by
    // force. Without this guard an ignored Escape would leave the run hanging.
    guard.Run([&] {
      if (!dlg.IsModal()) return;
      ADD_FAILURE() << "Escape did not end the dialog";
      dlg.EndModal(wxID_OK);
    }, 5000);
    const int r = dlg.ShowModal();
    ended = true;
    return r;
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(cmd::kCloseAll));
  EXPECT_TRUE(ended);
  EXPECT_EQ(GetOpenMovieDocuments(MovieDocumentOrder::Listed, false).size(), docs.size());
  for (CDorvoDoc* d : docs) EXPECT_TRUE(d->IsModified());
}

// Services that note which movie the frame shows when a question or a file
// dialog comes.
struct ShownMovieServices : ScriptedServices {
  // These lists run parallel to the base's records: entry i is the title of the movie shown when
  // message i, or file request i, arrived.
  std::vector<CString> shownAtMessage, shownAtChooser;
  // With no movie active the title is recorded as an empty string, so that each request still adds
  // one entry and the indexes keep matching.
  static CString Shown() { return ActiveMovie() ? ActiveMovie()->GetTitle() : CString(); }
  MessageBoxResult ShowMessageBox(const MessageBoxRequest& request) override {
    // The title is taken before the base class answers, while the question is still open and its
    // movie has not yet been dealt with.
    shownAtMessage.push_back(Shown());
    return ScriptedServices::ShowMessageBox(request);
  }
  std::vector<CString> ChooseFiles(const FileChooserRequest& request) override {
    // As with messages, the title is noted before the request is answered, since saving under the
    // chosen name may change it.
    shownAtChooser.push_back(Shown());
    return ScriptedServices::ChooseFiles(request);
  }
};

// Asked about movie after movie (Prompt to save each file, Save All of
// movies without a name), the user sees the movie each question is about.
TEST_F(SaveDocumentsWindow, EachQuestionComesWithItsMovieOnTheScreen) {
  // Three movies are used so that the Cancel at the second question has a third movie left to
  // spare.
  const std::vector<CDorvoDoc*> docs = OpenChangedMovies(3);
  ASSERT_EQ(docs.size(), 3u);
  {
    // The first part picks "prompt for each" in the shared dialog, so the questions that follow
    // reach the services as message boxes.
    SetModalHookForTesting([&](wxDialog& dlg) {
      EXPECT_NE(dynamic_cast<SaveMultipleOpenDocsDlg*>(&dlg), nullptr);
      Choose(dlg, SaveMultipleOpenDocsDlg::kIdPromptEach);
      Click(dlg, kIdOk);
      dlg.Hide();
      return int(wxID_OK);
    });
    // The inner block ends the life of these services before the second set is installed for Save
    // All, so the two parts do not share answers or records.
    ScopedServices<ShownMovieServices> answers;
    // No for the first, Cancel for the second: the third is not asked.
    answers->messageAnswers.push_back({IDNO});
    // Two questions for three movies is the proof that Cancel ends the whole round and does not
    // just skip one movie.
    answers->messageAnswers.push_back({IDCANCEL});
    Frame()->ExecuteCommand(cmd::kCloseAll);
    ASSERT_EQ(answers->messages.size(), 2u);
    // The question's text must contain the title recorded at the same index. If the frame had
    // stayed on the first movie, the second question would name one movie and show another.
    for (size_t i = 0; i < answers->messages.size(); ++i)
      EXPECT_NE(answers->messages[i].text.Find(answers->shownAtMessage[i]), -1)
          << "asked " << answers->messages[i].text.ToUtf8() << " with " << answers->shownAtMessage[i].ToUtf8()
          << " on the screen";
  }
  // The hook is removed because Save All is to be answered by the file chooser alone.
  SetModalHookForTesting(nullptr);
  // The movies are listed anew because the first one was answered with No and may be closed. The
  // second and third were not, hence at least two.
  const std::vector<CDorvoDoc*> open = GetOpenMovieDocuments(MovieDocumentOrder::Listed, false);
  ASSERT_GE(open.size(), 2u);
  // The flag is set again on what is left, so Save All has something to save for each of them
  // whatever the cancelled round did.
  for (CDorvoDoc* d : open) d->SetModifiedFlag(TRUE);
  // Save All: each movie without a name asks for one with itself shown.
  const kovrin::test::TempDir folder;
  ScopedServices<ShownMovieServices> answers;
  // One answer per movie is queued in advance, with names that differ (movie0.qmv, movie1.qmv), so
  // no save overwrites another.
  for (size_t i = 0; i < open.size(); ++i)
    answers->fileAnswers.push_back({CString::FromUtf8(folder.File("movie" + std::to_string(i) + ".qmv"))});
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kSaveAll));
  ASSERT_EQ(answers->fileRequests.size(), open.size());
  // The suggested file name is compared with the title of the movie on the screen at that moment,
  // which ties each request to its movie without relying on the order of the list.
  for (size_t i = 0; i < open.size(); ++i)
    EXPECT_EQ(answers->fileRequests[i].fileName, answers->shownAtChooser[i])
        << "the name asked for is the shown movie's";
  for (CDorvoDoc* d : open) EXPECT_FALSE(d->IsModified());
}

// With a single changed movie the shared choice is left out: the movie's own question comes as a
// message box, and the test counts exactly one.
TEST_F(SaveDocumentsWindow, OneChangedMovieIsAskedAboutAlone) {
  ActiveMovie()->SetModifiedFlag(TRUE);
  bool several = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    // The or keeps the flag set once the shared dialog has been seen, even if another dialog
    // follows it.
    several = several || dynamic_cast<SaveMultipleOpenDocsDlg*>(&dlg) != nullptr;
    return int(wxID_CANCEL);
  });
  ScopedServices<> answers;
  answers->messageAnswers.push_back({IDNO});  // the movie's own question: do not save
  Frame()->ExecuteCommand(cmd::kCloseAll);
  EXPECT_FALSE(several);
  EXPECT_EQ(answers->messages.size(), 1u) << "the movie was asked about by itself";
}

}  // namespace dialog_windows
}  // namespace app_test

namespace app_test {
namespace dialog_windows {

// The hook is entered twice, one call inside the other. The outer call gets Movie Properties and
// presses its button; the sheet opened by that button reaches the same hook again, and the class
// of the dialog tells the two apart.
TEST_F(DialogWindows, MoviePropertiesOpensTheExportSettingsSheet) {
  bool sheetSeen = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    if (!dynamic_cast<MoviePropertiesDialog*>(&dlg)) {
      // The sheet, run from the button.
      sheetSeen = ExportSettingsDialog::Current() != nullptr;
      ShowAndPaint(dlg);
      Screenshot(&dlg, "sheet");
      dlg.Hide();
      return int(wxID_CANCEL);
    }
    ShowAndPaint(dlg);
    EXPECT_TRUE(dlg.FindWindow(MoviePropertiesDialog::kIdExportSettings)->IsEnabled());
    // The sheet is run and closed within this click, so the outer dialog is hidden after the inner
    // one is done.
    Click(dlg, MoviePropertiesDialog::kIdExportSettings);
    dlg.Hide();
    return int(wxID_CANCEL);
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(dialog_commands::kMovieProperties));
  EXPECT_TRUE(sheetSeen) << "the button did not open the sheet";
  // Current() gives the sheet while it is open and null afterwards. A pointer left behind here
  // would lead later code to a sheet that is gone.
  EXPECT_EQ(ExportSettingsDialog::Current(), nullptr);
}

}  // namespace dialog_windows
}  // namespace app_test

namespace app_test {
namespace dialog_windows {

// Save As and Open: the movie dialogs start in the folder where the last one
// ended, and Save As names the movie file with its extension.
TEST_F(DialogWindows, MovieSaveAsAndOpenShareTheLastFolder) {
  kovrin::test::TempDir dir;
  ScopedServices<> chooser;
  // The answer has no extension on purpose: "saved" must become "saved.qmv", both in the movie's
  // path and on the disk.
  chooser->fileAnswers.push_back({CString::FromUtf8(dir.File("saved"))});
  CDorvoDoc* movie = ActiveMovie();
  EXPECT_TRUE(Frame()->ExecuteCommand(57604));  // Save As
  ASSERT_EQ(chooser->fileRequests.size(), 1u);
  EXPECT_EQ(chooser->fileRequests[0].title, CString(u"Save As"));
  EXPECT_TRUE(chooser->fileRequests[0].save);
  EXPECT_EQ(movie->GetPathName().ToUtf8(), dir.File("saved.qmv"));
  EXPECT_TRUE(std::filesystem::exists(dir.File("saved.qmv")));
  // An empty answer gives no file, so nothing is opened, but the request is still recorded and its
  // starting folder can be checked.
  chooser->fileAnswers.push_back({});
  EXPECT_TRUE(Frame()->ExecuteCommand(cmd::kFileOpen));
  ASSERT_EQ(chooser->fileRequests.size(), 2u);
  EXPECT_FALSE(chooser->fileRequests[1].save);
  EXPECT_TRUE(chooser->fileRequests[1].multiple);
  // The folder of the request ends with a slash, while the path of the temporary folder does not;
  // the slash is added for the comparison.
  EXPECT_EQ(chooser->fileRequests[1].folder.ToUtf8(), dir.path() + "/");
}

}  // namespace dialog_windows
}  // namespace app_test

namespace app_test {
namespace dialog_windows {

// The HTML page lists the template's parameters; a value typed into the
// list reaches the movie when the sheet's OK applies the page.
TEST_F(DialogWindows, HtmlPageEditsTheTemplatesParameters) {
  kovrin::test::TempDir dir;
  const std::string path = dir.File("page.qhtml");
  // The template names its parameters in two ways: heading by a bare mark in the text, wide and
  // margin by parameter tags with a type. Only wide carries a prompt, which the list must show as
  // its label in place of the name.
  kovrin::test::WriteFileText(path, "<h1>[[heading]]</h1>[[<parameter name=\"wide\" prompt=\"Wide page\" "
                                    "type=\"Boolean\"/><parameter name=\"margin\" type=\"Int\"/>]]");
  // A page takes its template only from a folder of templates it trusts:
  // the folder is made the user's chosen one for the test.
  CHTMLTemplateLocation location;
  // The location is a setting outside the movie, so its present mode and folder are kept for
  // putting back.
  const int oldMode = location.GetMode();
  const CString oldFolder = location.GetFolder();
  location.SetMode(1);
  location.SetFolder(CString::FromUtf8(dir.path()));
  // Putting the setting back in a destructor covers the early ways out as well, such as a failed
  // ASSERT. The object is declared after location, so it is destroyed first and its reference is
  // still good when it runs.
  struct Restore {
    CHTMLTemplateLocation& l;
    int mode;
    CString folder;
    ~Restore() {
      l.SetMode(mode);
      l.SetFolder(folder);
    }
  } restore{location, oldMode, oldFolder};
  SMovieExportValues values;
  CDocObj* root = ActiveMovie()->GetDocObj();
  // The present values are read first and two of them changed, so that writing the whole set back
  // leaves the other export settings as they were.
  root->ReadExportValues(values);
  values.htmlUseDefaultTemplate = 0;
  values.htmlTemplatePath = CString::FromUtf8(path);
  root->WriteExportValues(values);
  bool seen = false;
  // ASSERT cannot be used in a lambda that returns int, so a null pointer is reported with EXPECT
  // and followed by a return before it could be used.
  SetModalHookForTesting([&](wxDialog& dlg) {
    ExportSettingsDialog* sheet = ExportSettingsDialog::Current();
    if (!sheet) return int(wxID_CANCEL);
    seen = true;
    ShowAndPaint(dlg);
    auto* page = dynamic_cast<CHtmlPageWindow*>(sheet->FindPageWindow(kPageHtml));
    EXPECT_NE(page, nullptr);
    if (!page) return int(wxID_CANCEL);
    // The page's index is found by comparing windows, so the test does not depend on which pages
    // the sheet has or on their order.
    for (int i = 0; i < sheet->GetPageCount(); ++i)
      if (sheet->PageAt(i) == page) sheet->SetActivePage(i);
    Pump(0.3);
    wxPropertyGrid* list = page->List();
    EXPECT_TRUE(list && list->IsEnabled());
    if (!list || !list->GetPropertyByName("heading") || !list->GetPropertyByName("wide")) {
      ADD_FAILURE() << "the template's parameters are not listed";
      return int(wxID_CANCEL);
    }
    EXPECT_EQ(std::string(list->GetPropertyByName("wide")->GetLabel().utf8_str()), "Wide page");
    // ChangePropertyValue acts like an edit by the user and sends the grid's change event;
    // SetPropertyValue would put the value in without one, and the page would not hear of it.
    list->ChangePropertyValue("heading", wxString("Welcome"));
    list->ChangePropertyValue("margin", wxString("12"));
    Pump(0.2);
    Screenshot(&dlg);
    // The sheet is applied by a direct call and the hook then returns wxID_CANCEL, so the
    // parameters found in the movie below were written by this call.
    const bool applied = sheet->ApplyToMovie();
    EXPECT_TRUE(applied);
    dlg.Hide();
    return int(wxID_CANCEL);
  });
  RunExportSettings(ActiveMovie(), Frame(), kPageHtml);
  EXPECT_TRUE(seen);
  root = ActiveMovie()->GetDocObj();
  // Both values were typed as text. The heading comes back as that text, the margin as the number
  // 12.
  EXPECT_EQ(GetParameterValue(*root->GetExportSettings(), CString(u"heading")).ToString(), CString(u"Welcome"));
  EXPECT_EQ(GetParameterValue(*root->GetExportSettings(), CString(u"margin")).ToNumber(), 12);
}

}  // namespace dialog_windows
}  // namespace app_test

namespace app_test {
namespace dialog_windows {

// Checks that the name boxes and "always" follow the choice: renaming the incoming item enables
// its name box, and overwriting disables both names and enables "always".
TEST_F(DialogWindows, ContentConflictMovesTheEnablingWithTheChoice) {
  // The two ints serve as distinct addresses standing for the caller's items; their values are not
  // looked at.
  int first = 1, second = 2;
  auto& dlg = *new CResolveContentConflictDlg(nullptr, CString(u"Logo"), CString(u"Logo"), &first, &second, true, 0,
                                              CString(u"Logo"), ContentConflictValues::kRenameIncoming);
  ASSERT_TRUE(dlg.Create(Frame()));
  ShowAndPaint(dlg);
  auto* message = dynamic_cast<wxStaticText*>(dlg.FindWindow(CResolveContentConflictDlg::kIdMessage));
  ASSERT_NE(message, nullptr);
  wxString shown = message->GetLabel();
  // The wrapping puts line breaks into the label at places that depend on the font and width, so
  // they are turned back into spaces before comparing.
  shown.Replace("\n", " ");  // wrapped to the dialog's width
  EXPECT_EQ(std::string(shown.utf8_str()), "The content with the name 'Logo' already exists in the library.");
  EXPECT_TRUE(dlg.FindWindow(CResolveContentConflictDlg::kIdIncomingName)->IsEnabled());
  EXPECT_FALSE(dlg.FindWindow(CResolveContentConflictDlg::kIdExistingName)->IsEnabled());
  EXPECT_FALSE(dlg.FindWindow(CResolveContentConflictDlg::kIdAlways)->IsEnabled());
  EXPECT_EQ(Text(dlg, CResolveContentConflictDlg::kIdIncomingName), "Logo");
  Screenshot(&dlg, "rename");
  auto* overwrite = dynamic_cast<CFlatRadioButton*>(dlg.FindWindow(CResolveContentConflictDlg::kIdOverwrite));
  ASSERT_NE(overwrite, nullptr);
  overwrite->SetValue(true);
  // Setting a radio button from code does not send its event, so the one a click would produce is
  // built and processed by hand. Without it the dialog would not learn of the new choice and the
  // enabling would stay as it was.
  wxCommandEvent e(wxEVT_RADIOBUTTON, CResolveContentConflictDlg::kIdOverwrite);
  e.SetEventObject(overwrite);
  overwrite->GetEventHandler()->ProcessEvent(e);
  EXPECT_EQ(dlg.m_values.choice, ContentConflictValues::kOverwrite);
  EXPECT_FALSE(dlg.FindWindow(CResolveContentConflictDlg::kIdIncomingName)->IsEnabled());
  EXPECT_FALSE(dlg.FindWindow(CResolveContentConflictDlg::kIdExistingName)->IsEnabled());
  EXPECT_TRUE(dlg.FindWindow(CResolveContentConflictDlg::kIdAlways)->IsEnabled());
  Click(dlg, CResolveContentConflictDlg::kIdAlways);
  // UpdateData(TRUE) carries the ticked box into m_values; until then the tick is in the control.
  ASSERT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_values.alwaysOverwrite, 1);
  EXPECT_EQ(dlg.m_pFirst, &first) << "the caller's items come back unchanged";
  Pump(0.2);
  Screenshot(&dlg, "overwrite");
  dlg.Destroy();
}

// A play-sound action's "Sound Effect..." opens the dialog the application
// installed, for the sound typed: its size, the loop count and volume put
// in range when their boxes are left, Play (twice: the first preview stops
// first) and Stop, and OK writes the options into the action, which the
// action's own fields then show.
// A half-second tone named "beep" in the movie's library.
void AddBeepToLibrary() {
  CDocObj* root = ActiveMovie()->GetDocObj();
  auto* core = new CMediaCharacter(root);
  // 5512 samples at 11025 per second last half a second. As 16-bit samples they take 11024 bytes,
  // the figure the size check in the next test builds on.
  std::vector<short> pcm(5512);
  // The peak of 8000 is loud enough to be told from silence later. A step of 0.2 radians per
  // sample gives about 351 Hz at this rate.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(8000 * std::sin(double(i) * 0.2));
  core->EditMedia().OpenPcm(pcm.data(), int(pcm.size()), 11025, 1, 2);
  core->TakeSettingsFromSource();
  core->SetCompression(CMediaCharacter::kPcm);  // no encoder needed
  auto* item = new CMediaContentObj;
  CContentList* library = root->EnsureLibrary();
  // The item gets its parent and its place in the library before the sound and the name are put
  // into it; "beep" is the name the actions in the tests look up.
  item->SetParent(library);
  library->AddChildTail(item);
  item->SetCore(CSmartHandle<CMediaCore>(core));
  item->SetName(CString(u"beep"));
}

TEST_F(DialogWindows, SoundEffectPlaysTheSoundAndWritesItsOptions) {
  AddBeepToLibrary();
  int devices = 0;
  // These are plain pointers to devices handed over to the previews, so one may be read just as
  // long as its preview lives. The first device is read before the second Play, which replaces
  // that preview.
  std::vector<SCaptureSoundDevice*> heard;
  // The factory stands in for the real sound output: the devices it makes keep the samples, and
  // the counter tells how many previews were started.
  SetSoundPreviewDeviceFactory([&]() -> std::unique_ptr<SSoundDevice> {
    ++devices;
    auto device = std::make_unique<SCaptureSoundDevice>();
    heard.push_back(device.get());
    return device;
  });

  CActionPlaySound action(false, nullptr);  // a new action, in no movie yet
  auto& editor = *new CActionDialog(Frame(), action);
  editor.Show();
  Pump(0.2);
  wxWindow* button = editor.GetSoundEffectButton();
  ASSERT_NE(button, nullptr);
  // The enabling is worked out by update-UI handlers, which normally run when the application is
  // idle. Calling them here makes the state current before it is checked.
  editor.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(button->IsEnabled()) << "no sound typed yet";
  editor.SetFieldText(CString(u"Sound:"), CString(u"beep"));
  editor.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(button->IsEnabled());

  bool shown = false;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* dlg = dynamic_cast<CPlaySoundSettingsDlg*>(&d);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return int(wxID_CANCEL);
    shown = true;
    ShowAndPaint(d);
    auto* size = dynamic_cast<wxStaticText*>(d.FindWindow(CPlaySoundOptionsDlg::kIdSize));
    long bytes = 0;
    // The raw samples make 11024 bytes, so the size shown must be larger than that to count as the
    // whole sound.
    EXPECT_TRUE(size && size->GetLabel().ToLong(&bytes) && bytes > 11024) << "the sound's bytes";
    EXPECT_TRUE(d.FindWindow(CPlaySoundOptionsDlg::kIdPlay)->IsEnabled());
    // The range is enforced when a box loses the focus, and typing from code moves no focus. The
    // helper therefore sends the kill-focus event itself, with the box as its source.
    auto leave = [&](int id, const char* text) {
      Type(d, id, text);
      wxFocusEvent e(wxEVT_KILL_FOCUS, id);
      e.SetEventObject(d.FindWindow(id));
      d.FindWindow(id)->GetEventHandler()->ProcessEvent(e);
    };
    // The loop count is tried below and above its range: 0 becomes 1 and 70000 becomes 65535.
    // Volume 150 likewise becomes 100. The final 2 lies within the range and stays for the checks
    // below.
    leave(CPlaySoundSettingsDlg::kIdLoops, "0");
    EXPECT_EQ(Text(d, CPlaySoundSettingsDlg::kIdLoops), "1");
    leave(CPlaySoundSettingsDlg::kIdLoops, "70000");
    EXPECT_EQ(Text(d, CPlaySoundSettingsDlg::kIdLoops), "65535");
    leave(CPlaySoundSettingsDlg::kIdLoops, "2");
    leave(CPlaySoundSettingsDlg::kIdVolume, "150");
    EXPECT_EQ(Text(d, CPlaySoundSettingsDlg::kIdVolume), "100");
    leave(CPlaySoundSettingsDlg::kIdVolume, "70");
    auto* effect = dynamic_cast<CComboboxButton*>(d.FindWindow(CPlaySoundSettingsDlg::kIdEffect));
    EXPECT_NE(effect, nullptr);
    if (effect) effect->SelectByPosition(3);  // fade out
    Click(d, CPlaySoundSettingsDlg::kIdFadeIn);
    Click(d, CPlaySoundOptionsDlg::kIdPlay);
    EXPECT_TRUE(dlg->IsPlaying());
    // OK has not been pressed yet, so the 2 in the action shows that Play has already written the
    // options.
    EXPECT_EQ(action.GetLoopCount(), 2) << "Play writes the options first";
    CSoundPreviewPlayer* first = dlg->GetPreview();
    // The preview is advanced by hand, so samples reach the capture device without waiting in real
    // time.
    for (int i = 0; i < 6 && first; ++i) first->Tick(84);
    int loudest = 0;
    if (!heard.empty())
      for (int16_t sample : heard.front()->samples) loudest = std::max(loudest, std::abs(int(sample)));
    // The tone peaks at 8000, but volume 70 and the fades lower it; 1000 leaves room for that and
    // still rules out silence.
    EXPECT_GT(loudest, 1000) << "the preview is heard";
    Click(d, CPlaySoundOptionsDlg::kIdPlay);
    // A second device means that Play built a new preview instead of going on with the first.
    EXPECT_EQ(devices, 2) << "a new preview";
    EXPECT_TRUE(dlg->IsPlaying());
    Pump(0.3);
    Screenshot(&d, "playing");
    Click(d, CPlaySoundOptionsDlg::kIdStop);
    EXPECT_FALSE(dlg->IsPlaying());
    // A value typed and not yet left counts for Play and OK.
    Type(d, CPlaySoundSettingsDlg::kIdVolume, "80");
    Click(d, CPlaySoundOptionsDlg::kIdPlay);
    Click(d, CPlaySoundOptionsDlg::kIdStop);
    Click(d, kIdOk);
    d.Hide();
    return int(wxID_CANCEL);
  });
  // The hook above runs to its end within this click, so the action can be checked on the next
  // lines.
  Click(editor, CActionDialog::kIdSoundEffect);
  EXPECT_TRUE(shown);
  // The text holds the volume of 80 that was typed without leaving the box, the 2 loops and the
  // effect at position 3; the earlier 70 must not appear.
  EXPECT_EQ(action.GetScriptText().ToUtf8(), "playSound(\"beep\",false,80,2,true,false,'Fade Out');");
  auto* volume = dynamic_cast<wxTextEntry*>(editor.GetFieldControl(CString(u"Volume:")));
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->GetValue(), "80") << "the action's fields show the options chosen";
  Screenshot(&editor, "action");
  // OK of the action's dialog keeps them.
  EXPECT_FALSE(editor.ApplyToAction()) << "nothing differs any more";
  EXPECT_EQ(action.GetLoopCount(), 2);

  // Cancel puts the options back.
  SetModalHookForTesting([&](wxDialog& d) {
    // The typed 9 must not reach the action: after Cancel the loop count is still 2, and
    // EditSoundSettings reports false for no change.
    Type(d, CPlaySoundSettingsDlg::kIdLoops, "9");
    Click(d, kIdCancel);
    d.Hide();
    return int(wxID_CANCEL);
  });
  EXPECT_FALSE(editor.EditSoundSettings());
  EXPECT_EQ(action.GetLoopCount(), 2);
  editor.Destroy();
  // The factory refers to the locals devices and heard, so it has to be removed before they go out
  // of scope.
  SetSoundPreviewDeviceFactory(nullptr);
}

// The list of effects in "Sound Effect" opens with the action's effect
// checked (a bullet) and shown as the list's default item, and so again
// after another effect was chosen; the list's other items are clear.
TEST_F(DialogWindows, SoundEffectListOpensWithTheCurrentEffectChecked) {
  AddBeepToLibrary();
  CActionPlaySound action(false, nullptr);
  // The effect is set on the action before any dialog exists, so the first case shows what the
  // dialog reads from the action and not a choice made in the list.
  action.SetSoundEffect(3);  // fade out
  auto& editor = *new CActionDialog(Frame(), action);
  editor.Show();
  Pump(0.2);
  editor.SetFieldText(CString(u"Sound:"), CString(u"beep"));
  editor.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  test_support::SentInput sim;
  bool shown = false;
  SetModalHookForTesting([&](wxDialog& d) {
    if (!dynamic_cast<CPlaySoundSettingsDlg*>(&d)) return int(wxID_CANCEL);
    shown = true;
    ShowAndPaint(d);
    // The mouse click below goes to screen coordinates, so the dialog must really be on the screen
    // first.
    EXPECT_TRUE(PumpUntil([&] { return d.IsShownOnScreen(); }, 3));
    auto* list = dynamic_cast<CComboboxButton*>(d.FindWindow(CPlaySoundSettingsDlg::kIdEffect));
    EXPECT_NE(list, nullptr);
    if (!list) return int(wxID_CANCEL);
    // Position 3 is the action's own effect and needs no selecting; 5 and 0 are chosen in turn, so
    // the mark has to move from the old item to the new one.
    const struct {
      int position;
      const char* text;
    } cases[] = {{3, "Fade out"}, {5, "Pan right to left"}, {0, "None"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      // What the dialog's data exchange gives the list, or the choice made.
      if (list->GetCurSelPosition() != c.position) list->SelectByPosition(c.position);
      EXPECT_EQ(list->GetSelectedText().ToUtf8(), c.text);
      test_support::MenuWatch menus;
      test_support::Later later;
      bool inspected = false;
      // Looks for the open menu every 250 ms, again up to 40 times after the first look, about ten
      // seconds in all. It is a std::function because the lambda calls itself through its own
      // name. The number of tries is captured by value, since the parameter is gone when the timer
      // fires.
      std::function<void(int)> look = [&](int tries) {
        later.Run([&, tries] {
          if (!menus.IsOpen()) {
            if (tries > 0) look(tries - 1);
            return;
          }
          Pump(0.2);
          inspected = true;
          wxMenu* popup = list->GetPopupMenu();
          EXPECT_NE(popup, nullptr);
          for (size_t i = 0; popup && i < popup->GetMenuItemCount(); ++i) {
            wxMenuItem* item = popup->FindItemByPosition(i);
            // Separators are skipped but still counted in i, so i stays the position that the list
            // itself uses.
            if (item->IsSeparator()) continue;
            SCOPED_TRACE(std::string(item->GetItemLabelText().utf8_str()));
            const bool current = int(i) == c.position;
            EXPECT_TRUE(item->IsCheckable());
            // IsCheckable is asked first, so IsChecked is not called on an item that cannot hold a
            // mark.
            EXPECT_EQ(item->IsCheckable() && item->IsChecked(), current);
            EXPECT_TRUE(IsMenuItemDrawnAsRadio(item)) << "a bullet, not a tick";
            EXPECT_EQ(IsMenuItemShownAsDefault(item), current) << "the default item";
          }
          ScreenShot("list-" + std::to_string(c.position));
          // Escape closes the menu without a choice, which lets the wait below end and the
          // position be checked as unchanged.
          sim.Char(WXK_ESCAPE);
        }, 250);
      };
      // The look is scheduled before the click, because the open menu may hold up the code after
      // the click until it is closed.
      look(40);
      const wxRect r = list->GetScreenRect();
      sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
      Pump(0.1);
      sim.MouseClick();
      // Both parts are needed: the menu is also closed before it has opened, so its being closed
      // counts only once it has been inspected.
      EXPECT_TRUE(PumpUntil([&] { return inspected && !menus.IsOpen(); }, 10)) << "the list opened and closed";
      // A look still pending refers to locals of this round of the loop, so it is stopped before
      // they are destroyed.
      later.Stop();
      EXPECT_EQ(list->GetCurSelPosition(), c.position) << "Escape keeps the choice";
    }
    Click(d, kIdCancel);
    d.Hide();
    return int(wxID_CANCEL);
  });
  Click(editor, CActionDialog::kIdSoundEffect);
  EXPECT_TRUE(shown);
  editor.Destroy();
}

// A play-sound action whose name the library does not hold: no sound, so
// Play, Stop and the size are off and Play does nothing; the settings
// still edit the action.
TEST_F(DialogWindows, SoundEffectWithoutASoundOffersNoPreview) {
  CActionPlaySound action(false, nullptr);
  action.SetContentName(CString(u"missing"));
  // The empty handle stands for a sound that was not found; the action is given all the same, so
  // the dialog still has something to edit.
  auto& dlg = *new CPlaySoundSettingsDlg(nullptr, CSmartHandle<CMediaCore>(), &action);
  ASSERT_TRUE(dlg.Create(Frame()));
  ShowAndPaint(dlg);
  EXPECT_FALSE(dlg.FindWindow(CPlaySoundOptionsDlg::kIdPlay)->IsEnabled());
  EXPECT_FALSE(dlg.FindWindow(CPlaySoundOptionsDlg::kIdStop)->IsEnabled());
  EXPECT_FALSE(dlg.FindWindow(CPlaySoundOptionsDlg::kIdSize)->IsEnabled());
  // Play is called directly because its button is disabled. It must refuse by itself, without
  // relying on the button's state.
  EXPECT_FALSE(dlg.Play());
  EXPECT_FALSE(dlg.IsPlaying());
  Type(dlg, CPlaySoundSettingsDlg::kIdLoops, "4");
  Screenshot(&dlg);
  Click(dlg, kIdOk);
  EXPECT_EQ(action.GetLoopCount(), 4);
  dlg.Destroy();
}

// An old effect file in a folder that names no type: loading it asks the
// user through the dialog the application installed.
TEST_F(DialogWindows, AnOldEffectFileAsksForItsType) {
  kovrin::test::TempDir dir;
  std::filesystem::create_directories(dir.File("mine"));
  CEffectList list;
  {
    CEffectFade fade(&list, false);
    // The 9 is a mark that can be recognised after loading: it shows that the fade's data was
    // read, not just an object of the right class made.
    fade.SetDuration(9);
    CMemFile file;
    {
      // The archive has its own block because it writes through a buffer, which its destructor
      // empties into the file. Taking the length before that could miss the last bytes.
      CArchive ar(&file, CArchive::store);
      fade.Serialize(ar);
    }
    const ULONGLONG size = file.GetLength();
    std::vector<BYTE> bytes(size_t(size), 0);
    // After writing, the position is at the end of the file; without going back to the start, Read
    // would find nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(size));
    // The string is built from a pair of iterators, so zero bytes in the data do not cut it short.
    kovrin::test::WriteFileText(dir.File("mine/Soft.qfx"), std::string(bytes.begin(), bytes.end()));
  }
  bool asked = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    auto* prompt = dynamic_cast<CPromptForEffectTypeDlg*>(&dlg);
    EXPECT_NE(prompt, nullptr);
    if (!prompt) return int(wxID_CANCEL);
    asked = true;
    ShowAndPaint(dlg);
    auto* types = dynamic_cast<wxComboBox*>(dlg.FindWindow(CPromptForEffectTypeDlg::kIdTypes));
    EXPECT_TRUE(types && types->GetCount() == 18);
    if (types) types->SetValue("Fade");
    Screenshot(&dlg);
    Click(dlg, kIdOk);
    dlg.Hide();
    return int(wxID_OK);
  });
  // The loaded effect belongs to the caller, so the unique_ptr deletes it when the test ends. The
  // hook is called from inside this load.
  std::unique_ptr<CEffectObj> loaded(LoadEffectFile(&list, CString::FromUtf8(dir.File("mine/Soft.qfx"))));
  EXPECT_TRUE(asked);
  auto* fade = dynamic_cast<CEffectFade*>(loaded.get());
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->GetDuration(), 9);
}

}  // namespace dialog_windows
}  // namespace app_test

namespace app_test {
namespace dialog_windows {

// A name can be refused at two stages: "_" disables OK while typing, but "Logo", well formed yet
// already taken, is refused when OK is pressed.
TEST_F(DialogWindows, RenameContentRefusesANameTheLibraryHolds) {
  CDocObj* root = ActiveMovie()->GetDocObj();
  auto* item = new CSymbolObj(root);
  item->SetName(CString(u"Logo"));
  root->AddSymbolToLibrary(item, 0);
  auto& dlg = *new CRenameContentDlg(root);
  // The name goes into m_values before Create, which puts it into the box.
  dlg.m_values.name = CString(u"Logo_Copy");
  ASSERT_TRUE(dlg.Create(Frame()));
  ShowAndPaint(dlg);
  EXPECT_EQ(Text(dlg, CRenameContentDlg::kIdName), "Logo_Copy");
  EXPECT_TRUE(dlg.FindWindow(kIdOk)->IsEnabled());
  Type(dlg, CRenameContentDlg::kIdName, "_");
  EXPECT_FALSE(dlg.FindWindow(kIdOk)->IsEnabled()) << "\"_\" is no name";
  Type(dlg, CRenameContentDlg::kIdName, "Logo");
  EXPECT_TRUE(dlg.FindWindow(kIdOk)->IsEnabled());
  Screenshot(&dlg);
  {
    // The scoped services catch the message box, so it does not open and wait, and its text can be
    // read.
    ScopedServices<> messages;
    Click(dlg, kIdOk);
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_NE(messages->messages[0].text.ToUtf8().find("There is already a library item with name:"),
              std::string::npos);
  }
  EXPECT_TRUE(dlg.IsShown()) << "the dialog stays open on the name";
  auto* edit = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CRenameContentDlg::kIdName));
  ASSERT_NE(edit, nullptr);
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  // The selection spans the 4 letters of "Logo", so typing replaces the refused name at once.
  EXPECT_EQ(to - from, 4) << "its whole text selected";
  dlg.Destroy();
}

// Modify > Link to Symbol...: the library's symbols in a tree, both
// buttons off until one is picked; "Link to Symbol" makes the selected
// shape an instance of it as one undo step.
TEST_F(DialogWindows, LinkToSymbolMakesTheSelectionAnInstance) {
  CDocObj* root = ActiveMovie()->GetDocObj();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildAt(root->GetChildren().GetHeadPosition()));
  ASSERT_NE(scene, nullptr);
  auto* logo = new CSymbolObj(root);
  logo->SetName(CString(u"Logo"));
  logo->AddChildTail(CreateRectangleShapeObject(logo, CDoubleRect(0, 0, 600, 400), CColor(200, 30, 30), CString(u"face")));
  root->AddSymbolToLibrary(logo, 0);
  // The box is made with the scene as its parent and then added as the last child. It is a shape
  // of its own, with no tie to "Logo" until the command links it.
  CSymbolObj* box = CreateRectangleShapeObject(scene, CDoubleRect(2000, 2000, 2600, 2400), CColor(0, 0, 200),
                                               CString(u"box"));
  scene->AddChildTail(box);
  // The fixture left the scene selected, so that selection is cleared first and the box becomes
  // the one thing the command works on.
  root->DeselectAll(false);
  scene->AddChildToSelection(box, false);
  ASSERT_TRUE(IsEnabled(doccmd::kLinkToSymbol));
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    seen = true;
    ShowAndPaint(dlg);
    auto* tree = dynamic_cast<wxTreeCtrl*>(dlg.FindWindow(CLinkToSymbolDlg::kIdTree));
    EXPECT_NE(tree, nullptr);
    EXPECT_FALSE(dlg.FindWindow(CLinkToSymbolDlg::kIdLink)->IsEnabled()) << "no symbol picked yet";
    EXPECT_FALSE(dlg.FindWindow(CLinkToSymbolDlg::kIdCopy)->IsEnabled());
    wxTreeItemId logoItem;
    if (tree) {
      wxTreeItemIdValue cookie;
      // The tree has two levels: the root's first child is a group, and the symbols are its
      // children. The inner walk keeps a cookie of its own, so the two do not disturb each other.
      const wxTreeItemId symbols = tree->GetFirstChild(tree->GetRootItem(), cookie);
      wxTreeItemIdValue inner;
      for (wxTreeItemId it = tree->GetFirstChild(symbols, inner); it.IsOk(); it = tree->GetNextChild(symbols, inner))
        if (tree->GetItemText(it) == "Logo") logoItem = it;
    }
    EXPECT_TRUE(logoItem.IsOk()) << "the library's symbol is offered";
    if (!logoItem.IsOk()) return int(wxID_CANCEL);
    // Picking the symbol is what enables the two buttons checked below. The short pump gives the
    // tree's selection event time to arrive.
    tree->SelectItem(logoItem);
    Pump(0.1);
    EXPECT_TRUE(dlg.FindWindow(CLinkToSymbolDlg::kIdLink)->IsEnabled());
    EXPECT_TRUE(dlg.FindWindow(CLinkToSymbolDlg::kIdCopy)->IsEnabled());
    Screenshot(&dlg);
    Click(dlg, CLinkToSymbolDlg::kIdLink);
    dlg.Hide();
    return int(wxID_CANCEL);
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kLinkToSymbol));
  EXPECT_TRUE(seen);
  EXPECT_EQ(root->FindLibraryInstances(CString(u"Logo")).size(), 1u);
  CString label;
  ASSERT_TRUE(ActiveMovie()->CanUndo(&label));
  EXPECT_NE(label.ToUtf8().find("Link to symbol within"), std::string::npos) << label.ToUtf8();
  // The instances go from one to none with a single Undo, which shows that the linking was one
  // step. The root is fetched again after it.
  ActiveMovie()->Undo();
  EXPECT_EQ(ActiveMovie()->GetDocObj()->FindLibraryInstances(CString(u"Logo")).size(), 0u);
}

// Insert > Library Symbol offers the library's symbols by category in the
// Link to Symbol dialog's insert form: captioned "Insert from Library", its
// first button "OK", no "Copy Symbol"; two symbols picked are each placed
// once, in one undo step.
TEST_F(DialogWindows, InsertFromLibraryPlacesEverySymbolPicked) {
  CDocObj* root = ActiveMovie()->GetDocObj();
  // Star is a CSpriteObj while Moon and Cloud are CSymbolObj. The dialog is expected to list the
  // first under "Movie Clips" and the other two under "Groups".
  auto* star = new CSpriteObj(root, false);
  star->SetName(CString(u"Star"));
  star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, 300, 300), CColor(220, 200, 0), CString(u"s")));
  root->AddSymbolToLibrary(star, 0);
  for (const char16_t* name : {u"Moon", u"Cloud"}) {
    auto* symbol = new CSymbolObj(root);
    symbol->SetName(CString(name));
    symbol->AddChildTail(CreateRectangleShapeObject(symbol, CDoubleRect(0, 0, 200, 200), CColor(90, 90, 90),
                                                    CString(u"m")));
    root->AddSymbolToLibrary(symbol, 0);
  }
  ASSERT_TRUE(IsEnabled(doccmd::kInsertLibrarySymbol));
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    seen = true;
    ShowAndPaint(dlg);
    EXPECT_EQ(dlg.GetTitle(), "Insert from Library");
    EXPECT_EQ(dlg.FindWindow(CLinkToSymbolDlg::kIdLink)->GetLabel(), "OK");
    EXPECT_FALSE(dlg.FindWindow(CLinkToSymbolDlg::kIdCopy)->IsShown());
    EXPECT_FALSE(dlg.FindWindow(CLinkToSymbolDlg::kIdLink)->IsEnabled()) << "nothing picked yet";
    auto* tree = dynamic_cast<wxTreeCtrl*>(dlg.FindWindow(CLinkToSymbolDlg::kIdTree));
    EXPECT_NE(tree, nullptr);
    if (!tree) return int(wxID_CANCEL);
    // The group names go into a vector, so their order is checked too. The items go into a map by
    // name, which works because the three names differ.
    std::vector<std::string> categories;
    std::map<std::string, wxTreeItemId> items;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId g = tree->GetFirstChild(tree->GetRootItem(), cookie); g.IsOk();
         g = tree->GetNextChild(tree->GetRootItem(), cookie)) {
      categories.push_back(tree->GetItemText(g).ToStdString());
      wxTreeItemIdValue inner;
      for (wxTreeItemId it = tree->GetFirstChild(g, inner); it.IsOk(); it = tree->GetNextChild(g, inner))
        items[tree->GetItemText(it).ToStdString()] = it;
    }
    EXPECT_EQ(categories, (std::vector<std::string>{"Movie Clips", "Groups"}));
    EXPECT_EQ(items.size(), 3u);
    // Looking up a missing name with [] would add an empty item and select that, so the names are
    // checked for first.
    if (!items.count("Star") || !items.count("Moon")) return int(wxID_CANCEL);
    tree->SelectItem(items["Star"]);
    // The second call adds Moon to the selection and does not replace Star: both are found placed
    // afterwards.
    tree->SelectItem(items["Moon"]);
    Pump(0.1);
    EXPECT_TRUE(dlg.FindWindow(CLinkToSymbolDlg::kIdLink)->IsEnabled());
    Screenshot(&dlg);
    Click(dlg, CLinkToSymbolDlg::kIdLink);
    dlg.Hide();
    return int(wxID_CANCEL);
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kInsertLibrarySymbol));
  EXPECT_TRUE(seen);
  root = ActiveMovie()->GetDocObj();
  EXPECT_EQ(root->FindLibraryInstances(CString(u"Star")).size(), 1u);
  EXPECT_EQ(root->FindLibraryInstances(CString(u"Moon")).size(), 1u);
  // Cloud was offered but not picked, so it shows that the picked symbols are inserted and not the
  // whole library.
  EXPECT_EQ(root->FindLibraryInstances(CString(u"Cloud")).size(), 0u);
  CString label;
  ASSERT_TRUE(ActiveMovie()->CanUndo(&label));
  EXPECT_NE(label.ToUtf8().find("Multiple library insert"), std::string::npos) << label.ToUtf8();
}

// Deleting a library symbol that is placed: the Delete Content dialog asks
// how; "Convert all links into copies before deleting" keeps the placed
// object as a copy of the symbol.
TEST_F(DialogWindows, DeletingLinkedContentAsksHowWithTheDeleteContentDialog) {
  CDocObj* root = ActiveMovie()->GetDocObj();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildAt(root->GetChildren().GetHeadPosition()));
  ASSERT_NE(scene, nullptr);
  auto* logo = new CSymbolObj(root);
  logo->SetName(CString(u"Logo"));
  logo->AddChildTail(CreateRectangleShapeObject(logo, CDoubleRect(0, 0, 600, 400), CColor(20, 160, 30), CString(u"face")));
  // The object returned by the library is kept, because it is what DeleteContent is given; the
  // instance placed below is a separate object that refers to it by name.
  CDorvoObj* kept = root->AddSymbolToLibrary(logo, 0);
  ASSERT_NE(kept, nullptr);
  CSymbolObj* placed = root->AddInto(CString(u"Logo"), false);
  ASSERT_NE(placed, nullptr);
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    seen = true;
    ShowAndPaint(dlg);
    EXPECT_EQ(std::string(dlg.GetTitle().utf8_str()), "Delete Content");
    auto* remove = dynamic_cast<CFlatRadioButton*>(dlg.FindWindow(CDelImageDlg::kIdDeleteLinked));
    auto* convert = dynamic_cast<CFlatRadioButton*>(dlg.FindWindow(CDelImageDlg::kIdConvertLinks));
    EXPECT_TRUE(remove && remove->GetValue()) << "deleting the linked things is offered first";
    // The other choice is set in place of the default. Leaving the default would delete the placed
    // object along with the symbol, and the search below would find no copy.
    if (convert) convert->SetValue(true);
    Pump(0.2);
    Screenshot(&dlg);
    Click(dlg, kIdOk);
    dlg.Hide();
    return int(wxID_CANCEL);
  });
  // DeleteContent is called directly with the symbol's library object, and the dialog comes up
  // inside this call because an instance is placed.
  EXPECT_TRUE(content_edit::DeleteContent(ActiveMovie(), {kept}));
  EXPECT_TRUE(seen);
  EXPECT_EQ(root->FindLibrarySymbol(CString(u"Logo")), nullptr);
  ASSERT_GE(scene->GetChildCount(), 1);
  bool copy = false;
  // GetNext returns the present element and moves pos on, so the loop ends when pos becomes null.
  // A copy is told by two things: it is no library instance, and it has one child, as "Logo" had
  // its single rectangle.
  for (POSITION pos = scene->GetChildren().GetHeadPosition(); pos;) {
    CDorvoObj* o = scene->GetChildren().GetNext(pos);
    copy = copy || (!o->IsLibraryInstance() && o->GetChildCount() == 1);
  }
  EXPECT_TRUE(copy) << "the placed object stays as a copy";
}

}  // namespace dialog_windows
}  // namespace app_test
