// Files dropped on the main frame: a movie (any case of its extension)
// opens, an image is imported into the active movie as one undo entry and
// selected, and files that cannot be read are reported one by one, the
// user deciding whether the rest are still tried.
#include <gtest/gtest.h>

#include "app_env.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_frame.h"
#include "shell/dropped_files.h"
#include "support/artifacts.h"

namespace app_test {
namespace {

TEST(DroppedFiles, MoviesOpenAndOtherFilesAreImported) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ScopedServices<ScriptedServices> services;
  kovrin::test::TempDir dir;
  // A movie saved under an upper-case extension.
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  CDorvoDoc* saved = ActiveMovie();
  const CString moviePath = CString::FromUtf8(dir.File("DROPPED.QMV"));
  ASSERT_TRUE(saved->OnSaveDocument(moviePath, nullptr));
  Frame()->ExecuteCommand(cmd::kFileClose);
  Pump(0.2);

  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  CDorvoDoc* target = ActiveMovie();
  ASSERT_TRUE(target->HasMovieContent());
  const int undoBefore = target->CanUndo() ? 1 : 0;
  const CString image = CString::FromUtf8(kovrin::test::DataPath("images/red_blue_8x8.jpg"));
  HandleDroppedFiles(*Frame(), {image, moviePath});
  Pump(0.2);
  EXPECT_TRUE(services->messages.empty());
  // The image went into the movie that was active, selected, as an edit.
  CDocObj* root = target->GetDocObj();
  CString undo;
  EXPECT_TRUE(target->CanUndo(&undo));
  EXPECT_NE(undo.Find(CString(u"Import")), -1) << undo.ToUtf8();
  EXPECT_EQ(undoBefore, 0);
  EXPECT_NE(root->GetSelectedLeaf(true), root) << "the imported image is selected";
  // The movie opened and is active.
  ASSERT_NE(ActiveMovie(), nullptr);
  EXPECT_EQ(ActiveMovie()->GetPathName(), moviePath);
  Screenshot(Frame(), "dropped");
  target->SetModifiedFlag(FALSE);
}

TEST(DroppedFiles, UnreadableFilesAreReportedAndTheUserMayStop) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  kovrin::test::TempDir dir;
  std::vector<CString> files;
  for (const char* name : {"one.png", "two.png", "three.png"}) {
    kovrin::test::WriteFileText(dir.File(name), "not an image");
    files.push_back(CString::FromUtf8(dir.File(name)));
  }
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  CDorvoDoc* movie = ActiveMovie();
  {
    // Yes twice: the third is reported with OK alone.
    ScopedServices<ScriptedServices> services;
    services->messageAnswers = {MessageBoxResult{IDYES}, MessageBoxResult{IDYES}};
    HandleDroppedFiles(*Frame(), files);
    ASSERT_EQ(services->messages.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const MessageBoxRequest& m = services->messages[i];
      EXPECT_EQ(m.caption, u"Drag/Drop Error");
      EXPECT_EQ(m.style & MB_TYPEMASK, UINT(i < 2 ? MB_YESNO : MB_OK));
      EXPECT_NE(m.text.Find(files[i]), -1) << m.text.ToUtf8();
    }
    EXPECT_NE(services->messages[0].text.Find(CString(u"remaining files")), -1);
  }
  {
    // No at the first: the others are not tried.
    ScopedServices<ScriptedServices> services;
    services->messageAnswers = {MessageBoxResult{IDNO}};
    HandleDroppedFiles(*Frame(), files);
    EXPECT_EQ(services->messages.size(), 1u);
  }
  EXPECT_EQ(ActiveMovie(), movie);
  movie->SetModifiedFlag(FALSE);
}

}  // namespace
}  // namespace app_test
