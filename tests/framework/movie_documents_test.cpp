// The application's movies in the main frame: files open through the movie
// template into the frame, a file that cannot be read changes nothing, and
// closing the frame asks about each changed movie first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "shell/framework/main_frame.h"
#include "shell/movie_documents.h"
#include "support/artifacts.h"
#include "test_frame.h"

namespace fw_test {
namespace {

// Each test gets a shown frame with a CMovieDocuments attached to it, and a temporary folder for
// its movie files. Files are made by WriteMovieFile, opened through m_movies, and judged by the
// frame's title, the number of open documents and the messages the services recorded.
class MovieDocumentsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WarningSuppression::SetEnabled(5168, false);
    m_frame = new CXMainFrame;
    ASSERT_TRUE(m_frame->LoadFrame(nullptr, "Kovrin", wxPoint(0, 0), wxSize(800, 600)));
    m_frame->Show();
    m_movies = std::make_unique<CMovieDocuments>(m_frame);
    Pump(0.05);
  }
  void TearDown() override {
    // The movies object was built on the frame, so it goes first. m_frame is null when a test has
    // already closed the frame for good, and then there is nothing left to destroy.
    m_movies.reset();
    if (m_frame) m_frame->Destroy();
    WindowTest::TearDown();
  }
  // Saves a real movie through the document's own code. The frame rate serves as a marker: a test
  // that reads back 18 or 21 knows which file was loaded and that its contents arrived.
  CString WriteMovieFile(const char* name, int frameRate) {
    CDorvoDoc doc;
    doc.OnNewDocument();
    doc.GetDocObj()->SetFrameRate(frameRate);
    const CString path = CString::FromUtf8(m_dir.File(name));
    EXPECT_TRUE(doc.OnSaveDocument(path, nullptr));
    return path;
  }
  std::string Title() const { return std::string(m_frame->GetTitle().utf8_str()); }
  size_t Count() { return m_movies->GetTemplate().GetDocuments().size(); }

  kovrin::test::TempDir m_dir;
  CXMainFrame* m_frame = nullptr;
  std::unique_ptr<CMovieDocuments> m_movies;
};

TEST_F(MovieDocumentsTest, AFileOpensIntoTheFrameAndADamagedOneChangesNothing) {
  // An empty path makes a new blank movie instead of opening a file.
  ASSERT_NE(m_movies->OpenDocumentFile(CString()), nullptr);
  EXPECT_EQ(Title(), "Movie1 - Kovrin");
  // The blank new movie makes room for the file.
  auto* doc = static_cast<CDorvoDoc*>(m_movies->OpenDocumentFile(WriteMovieFile("shown.qmv", 18)));
  ASSERT_NE(doc, nullptr);
  // One document, not two: the untouched blank movie was replaced.
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(m_movies->GetActiveMovieDocument(), doc);
  EXPECT_EQ(Title(), "shown - Kovrin");
  Screenshot(m_frame);

  const std::string bad = m_dir.File("bad.qmv");
  // The stream is a temporary, so the file is closed and fully written at the end of this
  // statement, before it is opened as a movie.
  std::ofstream(bad, std::ios::binary) << "garbage, not a movie";
  EXPECT_EQ(m_movies->OpenDocumentFile(CString::FromUtf8(bad)), nullptr);
  ASSERT_EQ((*m_services)->messages.size(), 1u);
  EXPECT_NE((*m_services)->messages[0].text.Find(CString(u"bad.qmv")), -1);
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(m_movies->GetActiveMovieDocument(), doc);
  // Still the rate of shown.qmv, so the failed open did not reach into the movie already loaded.
  EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), 18);
  EXPECT_EQ(Title(), "shown - Kovrin");
}

// The blank start document, and any movie without a scene, leave the title
// bar to the program's name.
TEST_F(MovieDocumentsTest, TheStartDocumentIsNeverNamedInTheFrameTitle) {
  auto* doc = static_cast<CDorvoDoc*>(m_movies->OpenDocumentFile(CString()));
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(Title(), "Movie1 - Kovrin");
  doc->SetTitle(CString(u"Startup Screen"));
  // Setting the document's title is not enough for this check; this call makes the frame's title
  // be worked out again.
  m_movies->OnDefaultTitle(doc);
  EXPECT_EQ(Title(), "Kovrin");
  doc->SetTitle(CString(u"Movie1"));
  m_movies->OnDefaultTitle(doc);
  EXPECT_EQ(Title(), "Movie1 - Kovrin");
  // The document is still called "Movie1", so only the missing scene can take the name out of the
  // title below.
  doc->GetDocObj()->ClearMovie();
  ASSERT_EQ(doc->GetDocObj()->GetChildCount(), 0);
  m_movies->OnDefaultTitle(doc);
  EXPECT_EQ(Title(), "Kovrin");
}

TEST_F(MovieDocumentsTest, ABackupIsOpenedWithAWarningAndANameFindsItsMovieFile) {
  const CString movie = WriteMovieFile("saved.qmv", 21);
  const std::string backup = m_dir.File("saved.qbk");
  // The backup is an exact copy of a good movie, so the warning can only come from its extension.
  std::filesystem::copy_file(movie.ToUtf8(), backup);
  auto* doc = static_cast<CDorvoDoc*>(m_movies->OpenDocumentFile(CString::FromUtf8(backup)));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), 21);
  ASSERT_EQ((*m_services)->messages.size(), 1u);
  // The style also holds the button flags; the mask leaves just the icon.
  EXPECT_EQ((*m_services)->messages[0].style & MB_ICONMASK, UINT(MB_ICONWARNING));
  // Opened again: only activated, no second warning.
  EXPECT_EQ(m_movies->OpenDocumentFile(CString::FromUtf8(backup)), doc);
  EXPECT_EQ((*m_services)->messages.size(), 1u);

  // The name has no extension, and both saved.qmv and saved.qbk are in the folder; the movie file
  // is the one to be found. The backup stays open beside it, hence two documents.
  auto* named = static_cast<CDorvoDoc*>(m_movies->OpenDocumentFile(CString::FromUtf8(m_dir.File("saved"))));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->GetPathName(), NormalizeOpenPath(movie));
  EXPECT_EQ(Count(), 2u);
}

TEST_F(MovieDocumentsTest, ClosingTheFrameAsksAboutAChangedMovieAndCancelKeepsIt) {
  auto* doc = static_cast<CDorvoDoc*>(m_movies->OpenDocumentFile(WriteMovieFile("changed.qmv", 12)));
  ASSERT_NE(doc, nullptr);
  doc->GetDocObj()->SetFrameRate(33);
  doc->SetModifiedFlag(true);

  (*m_services)->messageAnswers.push_back({IDCANCEL, false});
  // The message takes the queued Cancel as its answer, and Close returns false because the frame
  // refused.
  EXPECT_FALSE(m_frame->Close());
  EXPECT_EQ((*m_services)->messages.size(), 1u);
  EXPECT_TRUE(m_frame->IsShown());
  ASSERT_EQ(Count(), 1u);
  EXPECT_TRUE(doc->IsModified());
  // The closing state must be taken back after a cancel, since the frame stays in use and is
  // closed again below.
  EXPECT_FALSE(m_movies->IsFrameClosing());

  (*m_services)->messageAnswers.push_back({IDNO, false});
  EXPECT_TRUE(m_frame->Close());
  // A top-level window is deleted only once events are processed, so the frame is not gone until
  // this has run.
  Pump(0.05);
  // The frame went with the last movie.
  m_frame = nullptr;
  // The movies object outlives the frame here, so it must have dropped its pointer.
  EXPECT_EQ(m_movies->GetMainFrame(), nullptr);
}

// Undo first takes the focus from a text box, so that its panel applies the
// typed text before the movie goes back; the script editor keeps its focus.
TEST_F(MovieDocumentsTest, UndoTakesTheFocusFromATextBoxButNotFromTheScriptEditor) {
  auto* doc = static_cast<CDorvoDoc*>(m_movies->OpenDocumentFile(WriteMovieFile("focus.qmv", 12)));
  ASSERT_NE(doc, nullptr);
  const struct {
    const char* name;
    bool givesUpFocus;
  } cases[] = {{"text box", true}, {"script editor", false}};
  for (const auto& c : cases) {
    wxWindow* edit = c.givesUpFocus ? static_cast<wxWindow*>(new wxTextCtrl(m_frame, wxID_ANY, "typed"))
                                    : new wxStyledTextCtrl(m_frame, wxID_ANY);
    int focusLost = 0;
    edit->Bind(wxEVT_KILL_FOCUS, [&](wxFocusEvent& e) {
      ++focusLost;
      e.Skip();
    });
    edit->SetFocus();
    // Without the real focus there would be nothing to lose, and the script editor's case would
    // pass for the wrong reason.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == edit; }, 3)) << c.name;
    doc->OnEditUndo();
    Pump(0.05);
    // Only whether the focus left matters, not how many events reported it.
    EXPECT_EQ(focusLost > 0, c.givesUpFocus) << c.name;
    // The handler refers to this round's focusLost, so the control must go before the round ends.
    edit->Destroy();
    Pump(0.05);
  }
}

}  // namespace
}  // namespace fw_test
