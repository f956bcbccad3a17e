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

// Runs the file dialogs without a window: a test queues answers in the scripted services, DoModal
// or a chooser function takes them, and the request that reached the services is checked
// afterwards. What a location remembers lies in the "FileDialog" section of a scoped profile, so
// one dialog object can be checked against what an earlier one left there. SetLocationId comes
// before the folder, the filter index or the boxes are looked at, since the stored values are
// found by location. The folder of the movie dialogs is held apart from the profile.
class FileDialogs : public testing::Test {
 protected:
  // The documents folder is where a dialog starts when nothing is remembered, so it is pointed at
  // a temporary folder whose path the tests can compare with.
  void SetUp() override {
    SetApplicationObject(true);
    SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(m_docs.path()));
  }
  // The documents folder and the application object are set for the whole process, not for the
  // fixture, so they are put back by hand.
  void TearDown() override {
    SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
    SetApplicationObject(false);
  }
  ScriptedServices& S() { return *m_services; }
  ScopedAppProfile m_profile;
  ScopedServices<> m_services;
  // Documents and chosen files lie in different folders, so the path a dialog starts in tells
  // whether it came from the fallback or from memory.
  TempDir m_docs, m_work;
};

TEST_F(FileDialogs, ALocationRemembersTheFolderOfTheLastChoice) {
  {
    CFileDialogEx first(true, CString(u".qmv"), CString(), false, CString(u"Movies|*.qmv||"));
    first.SetLocationId(CFileDialogEx::kMovies);
    EXPECT_EQ(first.GetInitialFolder().ToUtf8(), m_docs.path() + "/") << "nothing remembered: the documents";
    // One entry is the list of files chosen in one dialog. With no entry queued the dialog ends as
    // cancelled, which the second dialog below relies on.
    S().fileAnswers.push_back({CString::FromUtf8(m_work.File("a.qmv"))});
    ASSERT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.GetPathName().ToUtf8(), m_work.File("a.qmv"));
    // The extension was given as ".qmv"; the request carries it without the dot.
    EXPECT_EQ(S().fileRequests.back().defaultExtension, CString(u"qmv"));
    EXPECT_FALSE(S().fileRequests.back().save);
  }
  // The first dialog is already destroyed, so the folder can only come from what DoModal stored:
  // the chosen path without its file name, with a closing slash.
  EXPECT_EQ(CFileDialogEx::LoadFileDialogLocation(CFileDialogEx::kMovies).ToUtf8(), m_work.path() + "/");
  // This is a save dialog, yet it starts where the open dialog ended: the folder is shared by both
  // kinds, unlike the preview, filter and view values, which are kept apart.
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
  // The test only names this folder; asking for the initial folder is what creates it.
  EXPECT_TRUE(std::filesystem::is_directory(fallback));
}

TEST_F(FileDialogs, FilterIndexFixedFolderAndForcedExtension) {
  // The key is made of the value's name, 1 for an open or 0 for a save dialog, and the location's
  // number.
  WriteProfileInt(CString(u"FileDialog"), CString(u"Findex-1-41004"), 3);
  CFileDialogEx images(true, CString(), CString(), true, CString(), CFileDialogEx::kRememberFilter);
  images.SetLocationId(CFileDialogEx::kImages);
  EXPECT_EQ(images.GetFilterIndex(), 3);
  CFileDialogEx noMemory(true, CString(), CString(), true, CString());
  noMemory.SetLocationId(CFileDialogEx::kImages);
  EXPECT_EQ(noMemory.GetFilterIndex(), 0) << "only with the option";

  const CString fixed = CString::FromUtf8(m_work.File("fixed"));
  // With kFixedFolder the last argument is the folder to use whatever is remembered; without that
  // option, as for the layouts dialog above, it is only the fallback.
  CFileDialogEx pinned(false, CString(u"swf"), CString(), false, CString(),
                       CFileDialogEx::kFixedFolder | CFileDialogEx::kForceExtension, fixed);
  pinned.SetLocationId(CFileDialogEx::kOtherFiles);
  EXPECT_EQ(pinned.GetInitialFolder(), fixed + u"/");
  S().fileAnswers.push_back({CString(u"/x/movie.txt")});
  ASSERT_EQ(pinned.DoModal(), IDOK);
  // Another extension is kept and the forced one added after it, so movie.txt becomes
  // movie.txt.swf and not movie.swf.
  EXPECT_EQ(pinned.GetPathName(), CString(u"/x/movie.txt.swf"));
  EXPECT_TRUE(CFileDialogEx::LoadFileDialogLocation(CFileDialogEx::kOtherFiles).IsEmpty())
      << "a fixed folder is not remembered";

  CFileDialogEx several(true, CString(), CString(), true, CString());
  S().fileAnswers.push_back({CString(u"/p/a.png"), CString(u"/p/b.png")});
  ASSERT_EQ(several.DoModal(), IDOK);
  EXPECT_TRUE(S().fileRequests.back().multiple);
  EXPECT_EQ(several.GetPathNames().size(), 2u);
}

// What each option bit keeps, after OK and after Cancel, and where.
TEST_F(FileDialogs, TheBoxesAndTheFilterAreKeptPerLocationAfterOkAndCancel) {
  const CString section(u"FileDialog");
  struct Case {
    const char* what;
    bool open;
    int options;
    bool choose;                      // OK with a file, else Cancel
    // In order: preview shown, upload box ticked, filter index.
    FileChooserRequest::State left;   // how the user leaves the dialog
    const char16_t* key;              // the value written
    int written;                      // -1: not written
    bool locationWritten;
  };
  // The boxes and the filter index are written after Cancel too, but the folder only after OK, as
  // there is no chosen file to take it from otherwise. The upload key has no open or save digit.
  const Case cases[] = {
      {"preview off, Cancel", true, CFileDialogEx::kPreview, false, {false, false, 0}, u"Preview-1-41004", 0, false},
      {"preview on, OK", true, CFileDialogEx::kPreview, true, {true, false, 0}, u"Preview-1-41004", 1, true},
      {"a save dialog's own preview key", false, CFileDialogEx::kPreview, false, {false, false, 0},
       u"Preview-0-41004", 0, false},
      {"upload box, Cancel", false, CFileDialogEx::kUploadCheck, false, {true, true, 0}, u"ftp-41004", 1, false},
      {"filter index, Cancel", true, CFileDialogEx::kRememberFilter, false, {true, false, 2}, u"Findex-1-41004", 2,
       false},
      {"filter index of a save dialog", false, CFileDialogEx::kRememberFilter, true, {true, false, 4},
       u"Findex-0-41004", 4, true},
      {"no bits: the preview is not kept", true, 0, false, {false, false, 3}, u"Preview-1-41004", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from an empty section. Otherwise the last row, which expects no preview
    // value, would find the one written by the first two rows.
    DeleteProfileSection(section);
    CFileDialogEx dlg(c.open, CString(), CString(), false, CString(), c.options);
    dlg.SetLocationId(CFileDialogEx::kImages);
    S().fileStateAnswers.push_back(c.left);
    // Nothing is queued for a Cancel row, and that is what makes DoModal answer IDCANCEL.
    if (c.choose) S().fileAnswers.push_back({CString::FromUtf8(m_work.File("x.png"))});
    EXPECT_EQ(dlg.DoModal(), c.choose ? IDOK : IDCANCEL);
    const FileChooserRequest& asked = S().fileRequests.back();
    EXPECT_EQ(asked.previewPane, (c.options & CFileDialogEx::kPreview) != 0);
    EXPECT_EQ(asked.uploadBox, (c.options & CFileDialogEx::kUploadCheck) != 0);
    EXPECT_EQ(asked.locationId, CFileDialogEx::kImages);
    // The default of -1 tells a value that was never written from a stored 0, as in the first row.
    EXPECT_EQ(GetProfileInt(section, CString(c.key), -1), c.written);
    EXPECT_EQ(!CFileDialogEx::LoadFileDialogLocation(CFileDialogEx::kImages).IsEmpty(), c.locationWritten);
  }

  // Read back when the location is set: the preview shown unless turned off,
  // the upload box off unless turned on; a location 0 reads nothing.
  DeleteProfileSection(section);
  CFileDialogEx fresh(true, CString(), CString(), false, CString(), CFileDialogEx::kPreview);
  fresh.SetLocationId(CFileDialogEx::kImages);
  EXPECT_TRUE(fresh.GetShowPreview());
  WriteProfileInt(section, CString(u"Preview-1-41004"), 0);
  WriteProfileInt(section, CString(u"ftp-41004"), 1);
  // A new object is needed to see the changed values, because they are read when the location is
  // set.
  CFileDialogEx off(true, CString(), CString(), false, CString(), CFileDialogEx::kPreview);
  off.SetLocationId(CFileDialogEx::kImages);
  EXPECT_FALSE(off.GetShowPreview());
  S().fileStateAnswers.clear();
  EXPECT_EQ(off.DoModal(), IDCANCEL);
  CFileDialogEx upload(false, CString(), CString(), false, CString(), CFileDialogEx::kUploadCheck);
  upload.SetLocationId(CFileDialogEx::kImages);
  EXPECT_TRUE(upload.GetUploadViaFTP());
  CFileDialogEx none(true, CString(), CString(), false, CString(), CFileDialogEx::kPreview | CFileDialogEx::kRememberFilter);
  none.SetLocationId(0);
  EXPECT_EQ(none.DoModal(), IDCANCEL);
  // The two entries are the preview and upload values written above; closing the dialog for
  // kImages only writes its preview value again under the same key. The dialog at location 0 asked
  // for the preview and the filter index to be kept and still added nothing.
  EXPECT_EQ(GetProfileEntries(section).size(), 2u) << "a dialog without a location keeps nothing";
}

// These functions get all they need as arguments, so the test runs without the fixture.
TEST(FileDialogRules, ForcedExtensionVideoFilesAndPlacesOffTheMonitor) {
  struct Named {
    const char16_t* name;
    const char16_t* ext;
    const char16_t* result;
  };
  // The extension may come with or without its dot and is compared without regard to case. An
  // empty one changes nothing, and the dot in the folder name "/m.d" does not count as the start
  // of an extension.
  const Named names[] = {
      {u"/m/a.txt", u"qmv", u"/m/a.txt.qmv"}, {u"/m/a.txt", u".qmv", u"/m/a.txt.qmv"},
      {u"/m/a.QMV", u"qmv", u"/m/a.QMV"},     {u"/m/a", u"qmv", u"/m/a.qmv"},
      {u"/m/a.qmv", u"", u"/m/a.qmv"},        {u"/m.d/a", u"swf", u"/m.d/a.swf"},
  };
  for (const Named& n : names)
    EXPECT_EQ(ForceDefaultExtension(CString(n.name), CString(n.ext)), CString(n.result)) << CString(n.name).ToUtf8();

  for (const char16_t* video : {u"a.avi", u"a.MOV", u"a.mpeg", u"a.qt", u"a.moov", u"a.wm", u"a.asf", u"a.wmv", u"a.mpg"})
    EXPECT_TRUE(IsVideoPreviewPath(CString(video))) << CString(video).ToUtf8();
  // Only the last extension decides, so a.avi.txt is not a video, and a bare "avi" without a dot
  // is a name.
  for (const char16_t* other : {u"a.png", u"a.swf", u"a.flv", u"avi", u"a.avi.txt"})
    EXPECT_FALSE(IsVideoPreviewPath(CString(other))) << CString(other).ToUtf8();

  const CRect monitor(0, 0, 1280, 1024);
  const int caption = 20;
  struct Place {
    CRect place;
    bool off;
  };
  // The rows come in pairs on both sides of each limit. Sideways the limit itself is still on the
  // monitor: a right edge at 10 or a left edge at 1270 passes. For the top edge the limit is
  // already off: -20 (0 less the caption of 20) and 1020 (1024 - 4) fail, while -19 and 1019 pass.
  const Place places[] = {
      {CRect(100, 100, 700, 500), false},
      {CRect(-600, 100, 9, 500), true},      // right edge left of the monitor's left + 10
      {CRect(-600, 100, 10, 500), false},    // ... exactly at it
      {CRect(1271, 100, 1871, 500), true},   // left edge right of the right - 10
      {CRect(1270, 100, 1870, 500), false},
      {CRect(100, -20, 700, 380), true},     // top at the monitor's top less a caption
      {CRect(100, -19, 700, 381), false},
      {CRect(100, 1020, 700, 1420), true},   // top at the bottom - 4
      {CRect(100, 1019, 700, 1419), false},
  };
  for (const Place& p : places)
    EXPECT_EQ(FileDialogPlaceIsOffMonitor(p.place, monitor, caption), p.off)
        << p.place.left << "," << p.place.top << "," << p.place.right << "," << p.place.bottom;
}

TEST_F(FileDialogs, TheListViewIsKeptPerLocationAndThePlaceForAll) {
  EXPECT_EQ(LoadFileDialogViewMode(true, CFileDialogEx::kImages), kViewList) << "the list view by default";
  SaveFileDialogViewMode(true, CFileDialogEx::kImages, kViewDetails);
  SaveFileDialogViewMode(false, CFileDialogEx::kImages, kViewIcons);
  // Location 0 means no location, so this save must leave no entry; the count below would
  // otherwise be three.
  SaveFileDialogViewMode(true, 0, kViewIcons);
  EXPECT_EQ(LoadFileDialogViewMode(true, CFileDialogEx::kImages), kViewDetails);
  EXPECT_EQ(LoadFileDialogViewMode(false, CFileDialogEx::kImages), kViewIcons) << "open and save apart";
  EXPECT_EQ(GetProfileInt(CString(u"FileDialog"), CString(u"ViewMode-1-41004"), -1), kViewDetails);
  EXPECT_EQ(GetProfileEntries(CString(u"FileDialog")).size(), 2u) << "no location: no view kept";

  CRect place;
  // With nothing saved yet the function answers false, so a caller has to choose a place itself.
  EXPECT_FALSE(LoadFileDialogPlace(place));
  SaveFileDialogPlace(CRect(-5, 20, 700, 540));
  std::vector<BYTE> bytes;
  ASSERT_TRUE(GetProfileBinary(CString(u"FileDialog"), CString(u"Pos"), bytes));
  // Four edges of four bytes each. The left edge -5 is 0xFFFFFFFB, stored as FB FF FF FF, and the
  // top edge 20 starts at byte 4.
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[0], 0xFB) << "little-endian 32-bit edges";
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(bytes[4], 20);
  ASSERT_TRUE(LoadFileDialogPlace(place));
  EXPECT_EQ(place, CRect(-5, 20, 700, 540));
  // Twelve bytes hold only three edges. The length is what rejects the value, so the format cannot
  // grow or shrink without old places being dropped.
  const BYTE shorter[12] = {};
  WriteProfileBinary(CString(u"FileDialog"), CString(u"Pos"), shorter, 12);
  EXPECT_FALSE(LoadFileDialogPlace(place)) << "a value of another length is not a place";
}

// ChooseFilesAt fills in the folder of a caller's request from the location's memory. The same
// request is used three times, so only the memory and the last argument change where the dialog
// starts.
TEST_F(FileDialogs, ARequestAtALocationStartsWhereTheLastOneEndedUnlessItsFolderWins) {
  FileChooserRequest request;
  request.title = CString(u"Browse");
  request.filter = CString(u"Filters (*.qft)|*.qft||");
  request.folder = CString::FromUtf8(m_docs.File("filters"));
  request.filterIndex = 2;
  S().fileAnswers.push_back({CString::FromUtf8(m_work.File("glow.qft"))});
  const std::vector<CString> first = ChooseFilesAt(request, CFileDialogEx::kFilterPresets);
  ASSERT_EQ(first.size(), 1u);
  // The request that reached the services is the caller's with the folder and the location filled
  // in; the title and the filter index pass through unchanged.
  const FileChooserRequest& asked = S().fileRequests.back();
  EXPECT_EQ(asked.folder.ToUtf8(), m_docs.File("filters") + "/") << "nothing remembered: the request's folder";
  EXPECT_EQ(asked.title, CString(u"Browse"));
  EXPECT_EQ(asked.filterIndex, 2);
  EXPECT_EQ(asked.locationId, CFileDialogEx::kFilterPresets);

  // An empty list is a Cancel, the same as no answer at all.
  S().fileAnswers.push_back({});
  EXPECT_TRUE(ChooseFilesAt(request, CFileDialogEx::kFilterPresets).empty());
  EXPECT_EQ(S().fileRequests.back().folder.ToUtf8(), m_work.path() + "/") << "where the last choice was";

  request.save = true;
  request.folder = CString::FromUtf8(m_docs.path());
  S().fileAnswers.push_back({});
  // The remembered folder is still the work folder here, as the Cancel before did not change it.
  // The last argument makes the request's own folder win over it.
  ChooseFilesAt(request, CFileDialogEx::kFilterPresets, 0, true);
  EXPECT_EQ(S().fileRequests.back().folder.ToUtf8(), m_docs.path() + "/") << "the request's folder wins";
  EXPECT_TRUE(S().fileRequests.back().save);
}

// Open and save dialogs for movies share one folder, so the three dialogs here form a chain, each
// starting where the last accepted choice was made. Their order matters.
TEST_F(FileDialogs, MovieDialogsStartWhereTheLastOneEndedAndKeepNothingInTheProfile) {
  // Kept for two uses: the first dialog must start here, and the end of the test puts it back.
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
  // The name has no extension, so the result shows the one that ChooseMovieFiles adds for a save
  // request.
  S().fileAnswers.push_back({CString::FromUtf8(m_docs.File("named"))});
  const std::vector<CString> saved = ChooseMovieFiles(save, false);
  EXPECT_EQ(S().fileRequests.back().folder.ToUtf8(), m_work.path() + "/") << "where the open dialog ended";
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].ToUtf8(), m_docs.File("named.qmv")) << "a save dialog forces the movie extension";

  S().fileAnswers.push_back({});
  EXPECT_TRUE(ChooseMovieFiles(open, false).empty());
  // The documents folder here comes from the saved file "named", not from the fallback: the save
  // dialog moved the shared folder there from the work folder.
  EXPECT_EQ(S().fileRequests.back().folder.ToUtf8(), m_docs.path() + "/");
  EXPECT_EQ(CFileDialogEx::GetMovieDialogFolder().ToUtf8(), m_docs.path() + "/") << "Cancel leaves the folder";
  EXPECT_TRUE(CFileDialogEx::LoadFileDialogLocation(CFileDialogEx::kMovies).IsEmpty())
      << "the movie dialogs' folder is not a profile value";
  // The scoped profile does not undo this folder, since it is not a profile value; left alone, it
  // would go on naming this test's temporary folder.
  CFileDialogEx::SetMovieDialogFolder(start);
}

}  // namespace
