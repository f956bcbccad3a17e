// The document manager: file dialogs over the templates, opening several
// files at once, and finding the open document of a path.
#include <gtest/gtest.h>

#include <memory>

#include "platform/docview.h"
#include "platform/services.h"
#include "shell/framework/doc_manager.h"

namespace {

// Runs a CXDocManager against one movie template and scripted dialogs. The hooks installed in
// SetUp take the application's place and record each call in opened, batch and listChangedWith,
// which the tests then compare.
class DocManager : public testing::Test {
 protected:
  void SetUp() override {
    // The fields are separated by newlines and the first is empty. The fourth and fifth give the
    // dialog its filter entry and its default extension, expected below as "Movies (*.qmv)|*.qmv"
    // and "qmv".
    m_movie = std::make_unique<CDocTemplate>(1, CString(u"\nMovie\nMovie\nMovies (*.qmv)\n.qmv\n\n"),
                                             CDocTemplate::Factories{});
    m_manager.AddDocTemplate(m_movie.get());
    CXDocManager::AppHooks hooks;
    hooks.openDocumentFile = [this](const CString& path) -> CDocument* {
      opened.push_back(path);
      // The path is recorded before this check, so a failed open still appears in opened but adds
      // no document.
      if (path.Find(u"broken") >= 0) return nullptr;
      auto* doc = new CXDocument;
      doc->SetPathName(path, FALSE);
      m_movie->AddDocument(doc);
      m_docs.emplace_back(doc);
      return doc;
    };
    hooks.setBatchOpen = [this](bool on) { batch.push_back(on); };
    hooks.documentListChanged = [this](CDocument* last) { listChangedWith = last; };
    m_manager.SetHooks(hooks);
  }
  void TearDown() override {
    // The template lists the documents by raw pointer while m_docs owns them. They must leave its
    // list before m_docs, destroyed ahead of m_movie, deletes them.
    for (auto& d : m_docs) m_movie->RemoveDocument(d.get());
  }

  ScopedServices<ScriptedServices> m_services;
  std::unique_ptr<CDocTemplate> m_movie;
  std::vector<std::unique_ptr<CDocument>> m_docs;
  // Declared after m_movie, whose raw pointer it was given, so it is destroyed first.
  CXDocManager m_manager;
  std::vector<CString> opened;
  std::vector<bool> batch;
  CDocument* listChangedWith = nullptr;
};

TEST_F(DocManager, OpeningSeveralFilesOpensEachAndLeavesTheLastActive) {
  // One entry answers one dialog, here with three paths chosen together.
  m_services->fileAnswers.push_back({u"/m/a.qmv", u"/m/broken.qmv", u"/m/c.qmv"});
  m_manager.OnFileOpen();
  ASSERT_EQ(m_services->fileRequests.size(), 1u);
  const FileChooserRequest& r = m_services->fileRequests[0];
  EXPECT_TRUE(r.multiple);
  EXPECT_EQ(r.title, u"Open");
  EXPECT_EQ(r.filter, u"Movies (*.qmv)|*.qmv|All Files (*.*)|*.*||");
  EXPECT_EQ(r.defaultExtension, u"qmv");
  EXPECT_EQ(opened, (std::vector<CString>{u"/m/a.qmv", u"/m/broken.qmv", u"/m/c.qmv"}))
      << "a file that fails does not stop the others";
  // One pair brackets the whole batch, not one pair per file.
  EXPECT_EQ(batch, (std::vector<bool>{true, false}));
  ASSERT_NE(listChangedWith, nullptr);
  EXPECT_EQ(listChangedWith->GetPathName(), u"/m/c.qmv");

  // A cancelled dialog opens nothing; one file needs no batch mode.
  opened.clear();
  batch.clear();
  // The only scripted answer was used above, so this dialog counts as cancelled.
  m_manager.OnFileOpen();
  EXPECT_TRUE(opened.empty());
  m_services->fileAnswers.push_back({u"/m/one.qmv"});
  m_manager.OnFileOpen();
  EXPECT_EQ(opened.size(), 1u);
  // For a single path the hook is not called at all, not even with false.
  EXPECT_TRUE(batch.empty());
}

TEST_F(DocManager, ProjectDialogAndSaveNames) {
  m_manager.OnFileOpenProject();
  ASSERT_EQ(m_services->fileRequests.size(), 1u);
  EXPECT_EQ(m_services->fileRequests[0].filter, u"Projects (*.qpj)|*.qpj|All Files (*.*)|*.*||")
      << "exactly the projects and all files";
  // Saving a movie opened from a backup proposes no name.
  EXPECT_TRUE(m_manager.BuildRequest(61440, 0, FALSE, nullptr, u"/m/old.QBK").fileName.IsEmpty());
  EXPECT_EQ(m_manager.BuildRequest(61440, 0, FALSE, nullptr, u"/m/old.qmv").fileName, u"/m/old.qmv");
  CString name = u"/m/x.qmv";
  // No answer is queued here either, so the prompt returns FALSE.
  EXPECT_FALSE(m_manager.DoPromptFileName(name, 61440, 0, FALSE, nullptr));
  EXPECT_EQ(name, u"/m/x.qmv") << "a cancelled dialog leaves the name";
}

TEST_F(DocManager, FindsTheOpenDocumentOfAPath) {
  m_services->fileAnswers.push_back({u"/m/movie.qmv"});
  m_manager.OnFileOpen();
  ASSERT_EQ(m_docs.size(), 1u);
  EXPECT_EQ(m_manager.FindOpenDocument(u"/m/movie.qmv"), m_docs[0].get());
  EXPECT_EQ(m_manager.FindOpenDocument(u"\"/m/movie.qmv\""), m_docs[0].get()) << "quotes are dropped";
  EXPECT_EQ(m_manager.FindOpenDocument(u"/m/movie"), m_docs[0].get()) << "the movie extension is tried";
  EXPECT_EQ(m_manager.FindOpenDocument(u"/m/other.qmv"), nullptr);
}

}  // namespace
