/*
 * The tests drive the service layer that stands between program code and the desktop: message
 * boxes, choosers, progress, clipboard, processes and remembered warning answers. The current
 * services are shared by the whole process; SetServices(nullptr) selects the headless ones, while
 * ScopedServices puts recording ones in place whose answers come from queues filled before the
 * call. The warning tests add a scoped profile and set the program version around each test,
 * because a stored answer is found by version and message number together.
 */
#include "platform/services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/profile.h"
#include "support/artifacts.h"

namespace {

// One table checks both readings of a style: the button set and the button that answers by
// default. MB_DEFBUTTON2 on MB_OKCANCEL picks the second of {IDOK, IDCANCEL}, thus IDCANCEL. Icon
// flags are mixed in to show that they change neither result.
TEST(ServicesTest, ButtonsAndDefaultAnswers) {
  struct Case {
    UINT style;
    std::vector<int> buttons;
    int answer;
  } cases[] = {
      {MB_OK | MB_ICONERROR, {IDOK}, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES},  // no third button: the first
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageBoxButtons(c.style), c.buttons) << c.style;
    EXPECT_EQ(DefaultMessageBoxAnswer(c.style), c.answer) << c.style;
  }
}

TEST(ServicesTest, HeadlessServicesAreTheDefault) {
  SetServices(nullptr);
  EXPECT_TRUE(Services().IsHeadless());
  // Capture has to start before the call, since the headless message box writes its text and its
  // answer to stderr.
  testing::internal::CaptureStderr();
  EXPECT_EQ(AfxMessageBox(u"Overwrite?", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "kovrin: Overwrite? (answered \"No\")\n");
  EXPECT_TRUE(Services().ChooseFiles({}).empty());
  EXPECT_FALSE(Services().BeginProgress(u"Export", true)->IsCancelled());
  ASSERT_TRUE(Services().SetClipboard({{u"Tessal2.Symbol", {1, 2}}, {kClipboardText, {'x'}}}));
  std::vector<BYTE> got;
  EXPECT_TRUE(Services().GetClipboard(u"Tessal2.Symbol", got));
  EXPECT_EQ(got, (std::vector<BYTE>{1, 2}));
  // Setting the clipboard replaces all formats at once. Text alone must drop the symbol data set
  // before, or a paste would bring back a stale symbol.
  Services().SetClipboard({{kClipboardText, {'y'}}});
  EXPECT_FALSE(Services().HasClipboardFormat(u"Tessal2.Symbol"));
}

// Printed without a display, a message reads as a command-line tool's:
// a plain message has no button name after it, errors and warnings say so,
// lines end with one line break.
TEST(ServicesTest, HeadlessMessageLines) {
  struct Case {
    const char16_t* text;
    const char16_t* caption;
    UINT style;
    const char* line;
  };
  // A caption that isn't empty takes the place of the program name in front, and the information
  // icon adds no severity word. The second box text ends in a line break of its own, which must
  // not become two.
  const Case cases[] = {
      {u"Done.", u"", MB_OK, "kovrin: Done.\n"},
      {u"Cannot open x.", u"", MB_OK | MB_ICONERROR, "kovrin: error: Cannot open x.\n"},
      {u"Left out:\r\n+ Sounds: 1\r\n", u"", MB_OK | MB_ICONEXCLAMATION,
       "kovrin: warning: Left out:\n+ Sounds: 1\n"},
      {u"Note", u"Upwinch", MB_ICONINFORMATION, "Upwinch: Note\n"},
      {u"Save?", u"", MB_YESNOCANCEL | MB_ICONQUESTION, "kovrin: Save? (answered \"Yes\")\n"},
  };
  for (const Case& c : cases) {
    MessageBoxRequest request;
    request.text = c.text;
    request.caption = c.caption;
    request.style = c.style;
    EXPECT_EQ(HeadlessMessageText(request), c.line);
  }
}

TEST(ServicesTest, ScriptedServicesAnswerAndRecord) {
  ScopedServices<> s;
  // The second value is the tick in the "don't show again" box. Answers are used up one per
  // message box, so this one serves the first call only.
  s->messageAnswers.push_back({IDCANCEL, false});
  EXPECT_EQ(AfxMessageBox(u"first", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
  EXPECT_EQ(AfxMessageBox(u"second", MB_YESNOCANCEL), IDYES);  // queue empty: default button
  ASSERT_EQ(s->messages.size(), 2u);
  EXPECT_EQ(s->messages[0].text, u"first");
  EXPECT_EQ(s->messages[0].style, MB_OKCANCEL | MB_ICONWARNING);

  // With 2 the loop below runs its body twice and the third IsCancelled call ends it, leaving
  // frame at 2.
  s->cancelProgressAfter = 2;
  {
    auto p = Services().BeginProgress(u"Import a SWF file", true);
    p->SetRange(0, 10);
    int frame = 0;
    while (!p->IsCancelled()) p->SetText(u"Frame " + CString::FromInt(++frame));
    EXPECT_EQ(frame, 2);
  }
  // The block above destroyed p, which closes the progress. The record in s->progress outlives it,
  // so closed, texts and upper can still be read.
  ASSERT_EQ(s->progress.size(), 1u);
  EXPECT_TRUE(s->progress[0]->closed);
  EXPECT_EQ(s->progress[0]->texts, (std::vector<CString>{u"Frame 1", u"Frame 2"}));
  EXPECT_EQ(s->progress[0]->upper, 10);

  {
    // Each cursor adds one to the depth while it lives. After the block the depth is back at 0,
    // but the count of cursors ever shown stays 2.
    CWaitCursor outer;
    CWaitCursor inner;
    EXPECT_EQ(s->waitCursorDepth, 2);
  }
  EXPECT_EQ(s->waitCursorDepth, 0);
  EXPECT_EQ(s->waitCursorCount, 2);

  s->modifierKeys = kModShift | kModAlt;
  EXPECT_TRUE(IsShiftDown());
  EXPECT_FALSE(IsControlDown());
  EXPECT_TRUE(IsAltDown());

  // One queue entry is the whole result of one call: the first ChooseFiles returns both paths, the
  // second finds the queue empty and returns nothing. Both requests are recorded.
  s->fileAnswers.push_back({u"/a.qmv", u"/b.qmv"});
  FileChooserRequest open;
  open.multiple = true;
  open.filter = u"Movies (*.qmv)|*.qmv||";
  EXPECT_EQ(Services().ChooseFiles(open).size(), 2u);
  EXPECT_TRUE(Services().ChooseFiles(open).empty());
  EXPECT_EQ(s->fileRequests.size(), 2u);
  s->folderAnswers.push_back(u"/tmp");
  EXPECT_EQ(Services().ChooseFolder(u"Pick", u""), u"/tmp");

  EXPECT_TRUE(Services().OpenWithDefault(u"/tmp/movie.html"));
  EXPECT_EQ(s->opened, std::vector<CString>{u"/tmp/movie.html"});
  EXPECT_TRUE(Services().StartProcess({{"player", "--x"}, "/tmp", false}).started);
  EXPECT_EQ(s->processes.at(0).argv[1], "--x");
}

TEST(ServicesTest, SpawnsProgramsWithoutAShell) {
  kovrin::test::TempDir dir;
  // Shell characters in an argument stay part of it.
  const std::string odd = "a b; touch injected $(id) 'q'";
  // touch creates a file named by the whole odd string in the working folder. Had a shell read the
  // command, it would split at the semicolon and create a file named "injected" as well.
  ProcessResult r = SpawnProcess({{"touch", odd}, dir.path(), true});
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  struct stat st;
  EXPECT_EQ(::stat(dir.File(odd).c_str(), &st), 0);
  EXPECT_NE(::stat(dir.File("injected").c_str(), &st), 0);

  // A program that runs and fails is told apart from one that can't start: here the exit code is
  // 1, while an unknown program, an absent working folder and an empty argument list below leave
  // started false.
  EXPECT_EQ(SpawnProcess({{"false"}, {}, true}).exitCode, 1);
  ProcessResult missing = SpawnProcess({{"/nonexistent/program"}, {}, true});
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(missing.error.empty());
  EXPECT_FALSE(SpawnProcess({{"true"}, dir.File("no-such-folder"), true}).started);
  EXPECT_FALSE(SpawnProcess({{}, {}, true}).started);
  EXPECT_TRUE(SpawnProcess({{"true"}, {}, false}).started);
}

// The program version is global and the tests change it, so it is set before and again after each
// one; otherwise a test ending at 4.0.1 would leave that version to whatever runs next.
class WarningSuppressionTest : public ::testing::Test {
 protected:
  void SetUp() override { SetProgramFileVersion(u"4.0.0"); }
  void TearDown() override { SetProgramFileVersion(u"4.0.0"); }
  ScopedAppProfile profile;
  ScopedServices<> ui;
};

TEST_F(WarningSuppressionTest, TickedAnswerIsRememberedUntilTheNextVersion) {
  ui->messageAnswers.push_back({IDNO, true});
  EXPECT_EQ(WarningSuppression::Show(6198, u"Close the symbol editor?", WarningSuppression::kYesNo), IDNO);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->messages[0].offerDontShowAgain);
  EXPECT_FALSE(ui->messages[0].dontShowAgain);
  EXPECT_EQ(ui->messages[0].caption, u"You cannot paste data from a later build of this program.");
  // The key is the version, a dot and the message number. A ticked No is stored as 4, and the
  // default of -1 would show that nothing was written.
  EXPECT_EQ(GetProfileInt(u"SuppressWarning", u"4.0.0.6198", -1), 4);

  EXPECT_EQ(WarningSuppression::Show(6198, u"again", WarningSuppression::kYesNo), IDNO);
  EXPECT_EQ(ui->messages.size(), 1u);
  EXPECT_FALSE(WarningSuppression::ShouldDisplay(6198));

  // The lookup key becomes 4.0.1.6198, where nothing is stored. The box is shown again, and with
  // the answer queue empty it returns the default button, IDYES.
  SetProgramFileVersion(u"4.0.1");
  EXPECT_TRUE(WarningSuppression::ShouldDisplay(6198));
  EXPECT_EQ(WarningSuppression::Show(6198, u"again", WarningSuppression::kYesNo), IDYES);
  EXPECT_EQ(ui->messages.size(), 2u);
}

TEST_F(WarningSuppressionTest, StoredAnswersDecideWithoutShowing) {
  // A stored 3 stands for the agreeing button and 4 for the declining one. 1 suppresses without a
  // recorded choice and gives the declining button, or IDOK where that is the only one.
  struct Case {
    int stored;
    WarningSuppression::Buttons buttons;
    int answer;
  } cases[] = {
      {1, WarningSuppression::kOk, IDOK},      {1, WarningSuppression::kOkCancel, IDCANCEL},
      {1, WarningSuppression::kYesNo, IDNO},   {3, WarningSuppression::kYesNo, IDYES},
      {3, WarningSuppression::kOkCancel, IDOK}, {4, WarningSuppression::kOkCancel, IDCANCEL},
      {4, WarningSuppression::kYesNo, IDNO},
  };
  for (const auto& c : cases) {
    WarningSuppression::StoreAnswer(7711, c.stored);
    EXPECT_EQ(WarningSuppression::Show(7711, u"text", c.buttons), c.answer);
  }
  EXPECT_EQ(WarningSuppression::Show(0, u"no id", WarningSuppression::kOkCancel), IDCANCEL);
  EXPECT_TRUE(ui->messages.empty());
  // Ticking the box on an OK box stores 3.
  WarningSuppression::SetEnabled(7711, true);
  ui->messageAnswers.push_back({IDOK, true});
  EXPECT_EQ(WarningSuppression::Show(7711, u"text", WarningSuppression::kOk), IDOK);
  EXPECT_EQ(WarningSuppression::GetAnswer(7711), 3);
}

TEST_F(WarningSuppressionTest, RegisterEnableAndEnumerate) {
  // This entry of another version is there for the enumeration below to leave out.
  SetProgramFileVersion(u"3.9");
  WarningSuppression::SetEnabled(5168, false);
  SetProgramFileVersion(u"4.0.0");
  WarningSuppression::RegisterMessage(5168);
  WarningSuppression::RegisterMessage(7714);
  WarningSuppression::SetEnabled(7714, false);
  WarningSuppression::RegisterMessage(7714);  // keeps the stored answer
  EXPECT_EQ(WarningSuppression::GetAnswer(7714), 1);
  auto entries = WarningSuppression::EnumerateStored();
  ASSERT_EQ(entries.size(), 2u);  // nothing of version 3.9
  // The keys come without the version in front and in ascending order, which the checks by index
  // rely on.
  EXPECT_EQ(entries[0].key, u"5168");
  EXPECT_FALSE(entries[0].suppressed);
  EXPECT_EQ(entries[1].key, u"7714");
  EXPECT_TRUE(entries[1].suppressed);
  WarningSuppression::SetEnabled(7714, true);
  ui->messageAnswers.push_back({IDOK, false});
  WarningSuppression::Show(7714, u"text", WarningSuppression::kOk);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_FALSE(ui->messages[0].dontShowAgain);
  EXPECT_EQ(WarningSuppression::GetAnswer(7714), 2);
}

}  // namespace
