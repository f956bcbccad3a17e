// "Save Documents": the choice made once for several changed movies.
#include <gtest/gtest.h>

#include <filesystem>

#include "dialogs/save_documents_dialog.h"
#include "document/dorvo_doc.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

// Three new movies with file names but nothing on disk yet, so a file that exists later in a test
// proves that a save wrote it. The members are destroyed in reverse order: the movies go first,
// while the folder, profile and services they were made under still exist.
class SaveDocuments : public testing::Test {
 protected:
  void SetUp() override {
    for (auto* d : {&m_a, &m_b, &m_c}) d->OnNewDocument();
    // Only the name is set here; no file is written.
    m_a.SetPathName(CString::FromUtf8(m_dir.File("a.qmv")), FALSE);
    m_b.SetPathName(CString::FromUtf8(m_dir.File("b.qmv")), FALSE);
    m_c.SetPathName(CString::FromUtf8(m_dir.File("c.qmv")), FALSE);
  }
  // The order matters: a save that fails on m_a must come before m_b is reached, which the failure
  // test relies on.
  std::vector<CDorvoDoc*> Docs() { return {&m_a, &m_b, &m_c}; }
  ScopedServices<> m_services;
  ScopedAppProfile m_profile;
  kovrin::test::TempDir m_dir;
  CDorvoDoc m_a, m_b, m_c;
};

TEST_F(SaveDocuments, TheChoiceSavesOrDiscardsEveryChangedMovie) {
  EXPECT_FALSE(SaveDocumentsChoice::HasSeveralModified(Docs()));
  m_a.SetModifiedFlag(TRUE);
  EXPECT_FALSE(SaveDocumentsChoice::HasSeveralModified(Docs())) << "one is not several";
  m_b.SetModifiedFlag(TRUE);
  ASSERT_TRUE(SaveDocumentsChoice::HasSeveralModified(Docs()));

  // Prompting each returns true like a finished choice, yet saves nothing and leaves the changed
  // flags set for the later questions.
  EXPECT_TRUE(SaveDocumentsChoice::Apply(SaveDocumentsChoice::kPromptEach, Docs()));
  EXPECT_TRUE(m_a.IsModified()) << "each is asked about later";

  EXPECT_TRUE(SaveDocumentsChoice::Apply(SaveDocumentsChoice::kSaveAll, Docs()));
  EXPECT_TRUE(std::filesystem::exists(m_dir.File("a.qmv")));
  EXPECT_TRUE(std::filesystem::exists(m_dir.File("b.qmv")));
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("c.qmv"))) << "an unchanged movie is not saved";
  EXPECT_FALSE(m_a.IsModified());

  // m_c is changed here because its file was never written; a.qmv already exists from the save
  // above, so it could not show whether discarding saved.
  m_a.SetModifiedFlag(TRUE);
  m_c.SetModifiedFlag(TRUE);
  EXPECT_TRUE(SaveDocumentsChoice::Apply(SaveDocumentsChoice::kDiscardAll, Docs()));
  EXPECT_FALSE(m_a.IsModified());
  EXPECT_FALSE(m_c.IsModified());
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("c.qmv"))) << "discarding saves nothing";
}

TEST_F(SaveDocuments, AMovieLastWrittenByAnotherBuildIsSavedToo) {
  m_a.SetModifiedFlag(TRUE);
  // m_b's changed flag is not set by the test; only the build name differs, and that alone must
  // make it need saving.
  m_b.GetDocObj()->SetSavedByBuild(CString(u"Tessal 3.0 build 12"));
  EXPECT_FALSE(SaveDocumentsChoice::NeedsSaving(&m_c));
  EXPECT_TRUE(SaveDocumentsChoice::NeedsSaving(&m_b));
  ASSERT_TRUE(SaveDocumentsChoice::Apply(SaveDocumentsChoice::kSaveAll, Docs()));
  EXPECT_TRUE(std::filesystem::exists(m_dir.File("a.qmv")));
  EXPECT_TRUE(std::filesystem::exists(m_dir.File("b.qmv"))) << "unchanged, but in another build's format";
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("c.qmv")));
  EXPECT_FALSE(SaveDocumentsChoice::NeedsSaving(&m_b)) << "written once in this build's format";
}

TEST_F(SaveDocuments, AFailedSaveStopsTheWalk) {
  // The folder does not exist, so writing m_a fails. As it is first in Docs(), m_b must stay
  // changed and unwritten, and Apply returns false.
  m_a.SetPathName(CString(u"/nonexistent-folder/a.qmv"), FALSE);
  m_a.SetModifiedFlag(TRUE);
  m_b.SetModifiedFlag(TRUE);
  EXPECT_FALSE(SaveDocumentsChoice::Apply(SaveDocumentsChoice::kSaveAll, Docs()));
  EXPECT_TRUE(m_a.IsModified());
  EXPECT_TRUE(m_b.IsModified()) << "the walk stopped at the failure";
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("b.qmv")));
}

}  // namespace
