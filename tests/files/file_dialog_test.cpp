// The open and save dialog's memory per location: the folder of the last
// choice, the filter index, a fixed folder, and the forced extension.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_dialog.h"
#include "files/file_spec.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

using kovrin::test::TempDir;

class FileDialogs : public testing::Test {
 protected:
  void SetUp() override {
    SetApplicationObject(true);
    SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(m_docs.path()));
  }
  void TearDown() override {
    SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
    SetApplicationObject(false);
  }
  ScriptedServices& S() { return *m_services; }
  ScopedAppProfile m_profile;
  ScopedServices<> m_services;
  TempDir m_docs, m_work;
};

TEST_F(FileDialogs, ALocationRemembersTheFolderOfTheLastChoice) {
  {
    CFileDialogEx first(true, CString(u".qmv"), CString(), false, CString(u"Movies|*.qmv||"));
    first.SetLocationId(CFileDialogEx::kMovies);
    EXPECT_EQ(first.GetInitialFolder().ToUtf8(), m_docs.path() + "/") << "nothing remembered: the documents";
    S().fileAnswers.push_back({CString::FromUtf8(m_work.File("a.qmv"))});
    ASSERT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.GetPathName().ToUtf8(), m_work.File("a.qmv"));
    EXPECT_EQ(S().fileRequests.back().defaultExtension, CString(u"qmv"));
    EXPECT_FALSE(S().fileRequests.back().save);
  }
  EXPECT_EQ(CFileDialogEx::LoadFileDialogLocation(CFileDialogEx::kMovies).ToUtf8(), m_work.path() + "/");
  CFileDialogEx second(false, CString(), CString(u"b"), false, CString());
  second.SetLocationId(CFileDialogEx::kMovies);
  EXPECT_EQ(second.GetInitialFolder().ToUtf8(), m_work.path() + "/");
  EXPECT_EQ(second.DoModal(), IDCANCEL) << "nothing chosen";
  EXPECT_TRUE(S().fileRequests.back().save);
  EXPECT_EQ(S().fileRequests.back().folder.ToUtf8(), m_work.path() + "/");
  CFileDialogEx other(true, CString(), CString(), false, CString());
  other.SetLocationId(CFileDialogEx::kImages);
  EXPECT_EQ(other.GetInitialFolder().ToUtf8(), m_docs.path() + "/") << "each location has its own folder";

  // A remembered folder that went away: the caller's default folder, made.
  WriteProfileString(CString(u"FileDialog"), CString(u"Location-41026"), CString(u"/gone/away/"));
  const std::string fallback = m_work.File("layouts");
  CFileDialogEx layouts(true, CString(), CString(), false, CString(), 0, CString::FromUtf8(fallback));
  layouts.SetLocationId(CFileDialogEx::kLayouts);
  EXPECT_EQ(layouts.GetInitialFolder().ToUtf8(), fallback + "/");
  EXPECT_TRUE(std::filesystem::is_directory(fallback));
}

TEST_F(FileDialogs, FilterIndexFixedFolderAndForcedExtension) {
  WriteProfileInt(CString(u"FileDialog"), CString(u"Findex-1-41004"), 3);
  CFileDialogEx images(true, CString(), CString(), true, CString(), CFileDialogEx::kRememberFilter);
  images.SetLocationId(CFileDialogEx::kImages);
  EXPECT_EQ(images.GetFilterIndex(), 3);
  CFileDialogEx noMemory(true, CString(), CString(), true, CString());
  noMemory.SetLocationId(CFileDialogEx::kImages);
  EXPECT_EQ(noMemory.GetFilterIndex(), 0) << "only with the option";

  const CString fixed = CString::FromUtf8(m_work.File("fixed"));
  CFileDialogEx pinned(false, CString(u"swf"), CString(), false, CString(),
                       CFileDialogEx::kFixedFolder | CFileDialogEx::kForceExtension, fixed);
  pinned.SetLocationId(CFileDialogEx::kOtherFiles);
  EXPECT_EQ(pinned.GetInitialFolder(), fixed + u"/");
  S().fileAnswers.push_back({CString(u"/x/movie.txt")});
  ASSERT_EQ(pinned.DoModal(), IDOK);
  EXPECT_EQ(pinned.GetPathName(), CString(u"/x/movie.txt.swf"));
  EXPECT_TRUE(CFileDialogEx::LoadFileDialogLocation(CFileDialogEx::kOtherFiles).IsEmpty())
      << "a fixed folder is not remembered";

  CFileDialogEx several(true, CString(), CString(), true, CString());
  S().fileAnswers.push_back({CString(u"/p/a.png"), CString(u"/p/b.png")});
  ASSERT_EQ(several.DoModal(), IDOK);
  EXPECT_TRUE(S().fileRequests.back().multiple);
  EXPECT_EQ(several.GetPathNames().size(), 2u);
}

TEST_F(FileDialogs, MovieDialogsStartWhereTheLastOneEndedAndKeepNothingInTheProfile) {
  const CString start = CFileDialogEx::GetMovieDialogFolder();
  ASSERT_FALSE(start.IsEmpty()) << "at first the working folder";
  FileChooserRequest open;
  open.filter = CString(u"Movies|*.qmv||");
  open.defaultExtension = CString(u"qmv");
  S().fileAnswers.push_back({CString::FromUtf8(m_work.File("a.qmv")), CString::FromUtf8(m_work.File("b.qmv"))});
  const std::vector<CString> chosen = ChooseMovieFiles(open, true);
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_TRUE(S().fileRequests.back().multiple);
  EXPECT_EQ(S().fileRequests.back().folder, start);

  FileChooserRequest save;
  save.save = true;
  save.defaultExtension = CString(u"qmv");
  S().fileAnswers.push_back({CString::FromUtf8(m_docs.File("named"))});
  const std::vector<CString> saved = ChooseMovieFiles(save, false);
  EXPECT_EQ(S().fileRequests.back().folder.ToUtf8(), m_work.path() + "/") << "where the open dialog ended";
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].ToUtf8(), m_docs.File("named.qmv")) << "a save dialog forces the movie extension";

  S().fileAnswers.push_back({});
  EXPECT_TRUE(ChooseMovieFiles(open, false).empty());
  EXPECT_EQ(S().fileRequests.back().folder.ToUtf8(), m_docs.path() + "/");
  EXPECT_EQ(CFileDialogEx::GetMovieDialogFolder().ToUtf8(), m_docs.path() + "/") << "Cancel leaves the folder";
  EXPECT_TRUE(CFileDialogEx::LoadFileDialogLocation(CFileDialogEx::kMovies).IsEmpty())
      << "the movie dialogs' folder is not a profile value";
  CFileDialogEx::SetMovieDialogFolder(start);
}

}  // namespace
