// What a new user met in the window: the customisation dialog's buttons,
// the keys of the keyboard map, Help Topics and a movie's own help, the
// Undo and Redo items naming their step, and the message for a file that
// is not there.
#include <gtest/gtest.h>

#include <fstream>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>

#include "app_env.h"
#include "document/doc_command_table.h"
#include "document/dorvo_doc.h"
#include "files/file_location.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/customize_dialogs.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dialog.h"
#include "shell/framework/wx_services.h"
#include "shell/help_dispatch.h"
#include "shell/movie_documents.h"
#include "support/artifacts.h"
#include "support/dialog_input.h"

namespace app_test {
namespace {

void ShowAndPaint(wxDialog& dlg) { test_support::ShowAndPaint(dlg, 0.5); }

// An install without the user guide: its data folder holds no help.
struct WithoutInstalledHelp {
  kovrin::test::TempDir install;
  WithoutInstalledHelp() { SetInstalledDataFolderForTests(CString::FromUtf8(install.path())); }
  ~WithoutInstalledHelp() { SetInstalledDataFolderForTests(CString()); }
};

class NewUserFaults : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(App(), nullptr) << "no display to run the application on"; }
  void TearDown() override { SetModalHookForTesting(nullptr); }
};

TEST_F(NewUserFaults, CustomizeShowsOkAndCancelBelowItsTabs) {
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    seen = true;
    ShowAndPaint(dlg);
    auto* book = dynamic_cast<wxNotebook*>(dlg.FindWindow(kIdCustomizeNotebook));
    wxWindow* ok = dlg.FindWindow(kIdOk);
    wxWindow* cancel = dlg.FindWindow(kIdCancel);
    EXPECT_TRUE(book && ok && cancel);
    if (book && ok && cancel) {
      const wxRect client(wxPoint(0, 0), dlg.GetClientSize());
      for (wxWindow* b : {ok, cancel}) {
        EXPECT_TRUE(b->IsShown());
        EXPECT_TRUE(client.Contains(b->GetRect())) << "a button lies outside the dialog";
        EXPECT_FALSE(b->GetRect().Intersects(book->GetRect())) << "a button covers the tabs";
      }
      EXPECT_FALSE(ok->GetRect().Intersects(cancel->GetRect()));
    }
    Screenshot(&dlg);
    dlg.Hide();
    return int(wxID_CANCEL);
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(cmd::kCustomize));
  EXPECT_TRUE(seen);
}

TEST_F(NewUserFaults, TheKeyboardMapShowsTheKeysTheMenusShow) {
  std::map<std::string, std::string> keys;
  SetModalHookForTesting([&](wxDialog& dlg) {
    auto* list = dynamic_cast<wxListCtrl*>(dlg.FindWindow(kIdKeyMapList));
    EXPECT_NE(list, nullptr);
    for (long row = 0; list && row < list->GetItemCount(); ++row)
      keys[std::string(list->GetItemText(row, 0).utf8_str())] = std::string(list->GetItemText(row, 1).utf8_str());
    ShowAndPaint(dlg);
    Screenshot(&dlg);
    dlg.Hide();
    return int(wxID_CANCEL);
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(cmd::kKeyboardMap));
  EXPECT_EQ(keys["New"], "Ctrl+N");
  EXPECT_EQ(keys["Open..."], "Ctrl+O");
  EXPECT_EQ(keys["Save"], "Ctrl+S");
  EXPECT_EQ(keys["Undo"], "Ctrl+Z");
  EXPECT_EQ(keys["Close"], "");
}

TEST_F(NewUserFaults, HelpTopicsIsOffWithoutInstalledHelp) {
  WithoutInstalledHelp noGuide;
  ASSERT_TRUE(CDorvoFrame::FindHelpFile().IsEmpty());
  EXPECT_FALSE(IsEnabled(cmd::kHelpFinder));
  EXPECT_FALSE(IsEnabled(cmd::kTutorials));
}

// Help asked for in a window without installed help offers to find the
// file; the one found serves from then on, topics open their own pages;
// the Help menu's web pages open in the browser.
TEST_F(NewUserFaults, HelpFindsItsFileAndTheWebLinksOpenTheirPages) {
  WithoutInstalledHelp noGuide;
  ScopedServices<ScriptedServices> services;
  kovrin::test::TempDir dir;
  const CString index = CString::FromUtf8(dir.File("index.html"));
  const CString tutorials = CString::FromUtf8(dir.File("99039.html"));
  for (const CString& page : {index, tutorials}) std::ofstream(page.ToUtf8()) << "<html></html>";

  // No: nothing opens and nothing is kept.
  services->messageAnswers.push_back(MessageBoxResult{IDNO});
  help::DispatchHelp(help::kContext, Frame(), 0x50000 + 1234);
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_NE(services->messages[0].text.Find(u"Cannot find the help"), -1) << services->messages[0].text.ToUtf8();
  EXPECT_TRUE(services->opened.empty());
  EXPECT_FALSE(IsEnabled(cmd::kTutorials));

  // Yes, and a file chosen: its default page for a control without topic.
  services->messageAnswers.push_back(MessageBoxResult{IDYES});
  services->fileAnswers.push_back({index});
  help::DispatchHelp(help::kContext, Frame(), 0x50000 + 1234);
  ASSERT_EQ(services->opened.size(), 1u);
  EXPECT_EQ(services->opened.back(), index);
  // From then on: no question, Help Topics and Tutorials on, the tutorials'
  // topic has its page.
  EXPECT_TRUE(IsEnabled(cmd::kHelpFinder));
  EXPECT_TRUE(IsEnabled(cmd::kTutorials));
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kTutorials));
  EXPECT_EQ(services->opened.back(), tutorials);
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kHelpFinder));
  EXPECT_EQ(services->opened.back(), index);
  // Shift held: context help shows nothing.
  services->modifierKeys = kModShift;
  const size_t openedBefore = services->opened.size();
  help::DispatchHelp(help::kContext, Frame(), cmd::kTutorials);
  EXPECT_EQ(services->opened.size(), openedBefore);
  services->modifierKeys = 0;
  EXPECT_EQ(services->messages.size(), 2u);
  help::ForgetChosenHelpFile();

  const struct {
    UINT command;
    const char* address;
  } links[] = {
      {cmd::kWebSite, "https://kovrin.example.org/?partner=&p=38"},
      {cmd::kSupportForum, "https://kovrin.example.org/forum/?partner=&p=38"},
      {cmd::kMemberSite, "https://kovrin.example.org/members/?l="},
      {cmd::kAboutSwf, "https://kovrin.example.org/swf/"},
  };
  for (const auto& link : links) {
    EXPECT_TRUE(IsEnabled(link.command)) << link.command;
    ASSERT_TRUE(Frame()->ExecuteCommand(link.command)) << link.command;
    EXPECT_EQ(services->opened.back().ToUtf8(), link.address) << link.command;
  }
}

// The Undo and Redo items read as the step they take, and keep their keys
// (the menu's key is what makes the key work) and their letters; the
// keyboard map still lists them by name.
TEST_F(NewUserFaults, TheUndoAndRedoItemsNameTheirStepAndKeepTheirKeys) {
  ASSERT_NE(FrameWithNoMovies(), nullptr);
  ASSERT_TRUE(OpenNewMovie());
  wxMenuBar* menus = Frame()->GetMenuBar();
  ASSERT_NE(menus, nullptr);
  auto label = [&](UINT id) {
    menus->UpdateMenus();
    const wxMenuItem* item = menus->FindItem(WxIdFromCommand(id));
    return item ? std::string(item->GetItemLabel().utf8_str()) : std::string("(no item)");
  };
  EXPECT_EQ(label(cmd::kEditUndo), "&Undo\tCtrl+Z");
  EXPECT_EQ(label(cmd::kEditRedo), "&Redo\tCtrl+Y");

  ASSERT_TRUE(Frame()->ExecuteCommand(doccmd::kInsertScene));
  CString step;
  ASSERT_TRUE(ActiveMovie()->CanUndo(&step));
  EXPECT_EQ(label(cmd::kEditUndo), "&" + step.ToUtf8() + "\tCtrl+Z");
  EXPECT_TRUE(IsEnabled(cmd::kEditUndo));
  // The keyboard map still names the command, not the step.
  bool listed = false;
  for (const MenuCommand& c : CollectMenuCommands(menus))
    if (c.id == cmd::kEditUndo) {
      listed = true;
      EXPECT_EQ(c.name, CString(u"Undo"));
    }
  EXPECT_TRUE(listed);

  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kEditUndo));
  ASSERT_TRUE(ActiveMovie()->CanRedo(&step));
  EXPECT_EQ(label(cmd::kEditRedo), "&" + step.ToUtf8() + "\tCtrl+Y");
  EXPECT_EQ(step.Left(5), CString(u"Redo "));
  EXPECT_EQ(label(cmd::kEditUndo), "&Undo\tCtrl+Z");
  EXPECT_FALSE(IsEnabled(cmd::kEditUndo));
  ActiveMovie()->SetModifiedFlag(FALSE);
}

// A movie with a help file beside it (same name, ".chm") offers Movie Help,
// which opens that file; so does a movie made from a template that has one.
TEST_F(NewUserFaults, MovieHelpOpensTheHelpFileBesideTheMovieOrItsTemplate) {
  WithoutInstalledHelp noGuide;
  ScopedServices<ScriptedServices> services;
  ASSERT_NE(FrameWithNoMovies(), nullptr);
  ASSERT_TRUE(OpenNewMovie());
  EXPECT_FALSE(IsEnabled(doccmd::kMovieHelp)) << "a new movie has no help";

  kovrin::test::TempDir dir;
  const CString movie = CString::FromUtf8(dir.File("guide.qmv"));
  const CString help = CString::FromUtf8(dir.File("guide.chm"));
  const CString bare = CString::FromUtf8(dir.File("bare.qmv"));
  ASSERT_TRUE(ActiveMovie()->OnSaveDocument(movie, nullptr));
  ASSERT_TRUE(ActiveMovie()->OnSaveDocument(bare, nullptr));
  std::ofstream(help.ToUtf8()) << "help";

  auto* opened = dynamic_cast<CDorvoDoc*>(App()->GetMovieDocuments()->OpenDocumentFile(movie));
  ASSERT_NE(opened, nullptr);
  ASSERT_EQ(ActiveMovie(), opened);
  EXPECT_EQ(opened->GetHelpFile(), help);
  ASSERT_TRUE(IsEnabled(doccmd::kMovieHelp));
  ASSERT_TRUE(Frame()->ExecuteCommand(doccmd::kMovieHelp));
  ASSERT_FALSE(services->opened.empty());
  EXPECT_EQ(services->opened.back(), help);

  // A movie without a help file beside it has none.
  auto* other = dynamic_cast<CDorvoDoc*>(App()->GetMovieDocuments()->OpenDocumentFile(bare));
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->GetHelpFile().IsEmpty());
  EXPECT_FALSE(IsEnabled(doccmd::kMovieHelp));

  // Made from the template with the help: the untitled movie has its help.
  CDorvoDoc fromTemplate;
  ASSERT_TRUE(fromTemplate.OpenAsUntitled(movie));
  EXPECT_TRUE(fromTemplate.GetPathName().IsEmpty());
  EXPECT_EQ(fromTemplate.GetHelpFile(), help);
  CloseEveryMovieUnasked();
}

TEST(MissingFileMessage, NamesThePathOnce) {
  const CString path(u"/nowhere/at/all/lost.qmv");
  CDorvoDoc doc;
  CString error;
  ASSERT_FALSE(doc.OnOpenDocument(path, &error));
  const CString text = CannotOpenMessage(path, error);
  const int first = text.Find(path);
  ASSERT_NE(first, -1) << text.ToUtf8();
  EXPECT_EQ(text.Find(path, first + 1), -1) << text.ToUtf8();
  EXPECT_NE(text.Find(CString(u"not found")), -1) << text.ToUtf8();
}

}  // namespace
}  // namespace app_test
