#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/content/object_stream.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/movie_export.h"
#include "files/file_dialog.h"
#include "files/file_location.h"
#include "files/file_spec.h"
#include "files/temp_files.h"
#include "model/component_hooks.h"
#include "platform/document_activity.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace document_open_test {

namespace {

using kovrin::test::TempDir;

class TOpenFrame : public CFrameBase {
 public:
  CView* GetActiveView() const override { return nullptr; }
  void SetActiveView(CView*) override {}
  void OnUpdateFrameTitle(BOOL) override {}
  void InitialUpdateFrame(CDocument*, BOOL) override { ++initialUpdates; }
  void DestroyFrame() override {}
  int initialUpdates = 0;
};

// The window side with a main frame (or none): records what the template
// asked of it.
class TOpenWindows : public IMovieDocumentWindows {
 public:
  explicit TOpenWindows(DorvoDocTemplate& tmpl) : m_tmpl(tmpl) {}
  CFrameBase* GetMainFrame() override { return hasFrame ? &frame : nullptr; }
  void ActivateDocument(CDorvoDoc* doc) override { active = doc; }
  CDorvoDoc* GetActiveMovieDocument() override { return active; }
  void SendFileNew() override { active = static_cast<CDorvoDoc*>(m_tmpl.OpenDocumentFile(CString())); }
  void AddToRecentFileList(const CString& path) override { recent.push_back(path); }
  void OnFirstShow(CDorvoDoc*) override { ++firstShows; }

  bool hasFrame = true;
  TOpenFrame frame;
  CDorvoDoc* active = nullptr;
  std::vector<CString> recent;
  int firstShows = 0;

 private:
  DorvoDocTemplate& m_tmpl;
};

int g_afterOpenRuns = 0;

class TOpenHooks : public IComponentHookRunner {
 public:
  bool RunHook(CDorvoObj*, int hook) override {
    if (hook == HOOK_AFTER_OPEN) ++g_afterOpenRuns;
    return true;
  }
  bool ApplyParameterChanges(CDorvoObj*) override { return true; }
  bool Apply(CDorvoObj*) override { return true; }
};

class TOpenListObserver : public DocumentActivityObserver {
 public:
  void OnDocumentClosed(CDocument*) override {}
  void OnDocumentListChanged() override {
    ++changes;
    lastCount = GetOpenMovieDocuments(MovieDocumentOrder::Listed, true).size();
  }
  int changes = 0;
  size_t lastCount = 0;
};

class OpenFixture : public testing::Test {
 protected:
  OpenFixture() : m_tmpl(CDocTemplate::Factories{[] { return new CDorvoDoc; }, nullptr}), m_windows(m_tmpl) {
    m_tmpl.SetWindows(&m_windows);
    SetComponentHookRunner(&m_hooks);
    WarningSuppression::SetEnabled(5168, false);
    g_afterOpenRuns = 0;
  }
  ~OpenFixture() override {
    SetComponentHookRunner(nullptr);
    for (CDocument* d : std::vector<CDocument*>(m_tmpl.GetDocuments())) delete d;
  }

  // A movie file of the given frame rate.
  CString WriteMovie(const char* name, int frameRate) {
    CDorvoDoc doc;
    doc.OnNewDocument();
    doc.GetDocObj()->SetFrameRate(frameRate);
    const CString path = CString::FromUtf8(m_dir.File(name));
    CString error;
    EXPECT_TRUE(doc.OnSaveDocument(path, &error)) << error.ToUtf8();
    // As the template names it (links resolved).
    return NormalizeOpenPath(path);
  }
  CDorvoDoc* Open(const CString& path) { return static_cast<CDorvoDoc*>(m_tmpl.OpenDocumentFile(path)); }
  CDorvoDoc* NewMovie() { return Open(CString()); }
  size_t Count() const { return m_tmpl.GetDocuments().size(); }
  bool IsVisible(CDorvoDoc* doc) const {
    const auto docs = m_tmpl.GetVisibleDocuments();
    return std::find(docs.begin(), docs.end(), doc) != docs.end();
  }

  TempDir m_dir;
  ScopedServices<> m_services;
  ScopedAppProfile m_profile;
  DorvoDocTemplate m_tmpl;
  TOpenWindows m_windows;
  TOpenHooks m_hooks;
};

TEST_F(OpenFixture, AMovieFileOpensOnceIntoAVisibleDocument) {
  const CString path = WriteMovie("first.qmv", 17);
  TOpenListObserver observer;
  CDorvoDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_EQ(doc->GetTitle(), CString(u"first"));
  EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), 17);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->IsOpening());
  EXPECT_TRUE(IsVisible(doc));
  EXPECT_EQ(m_windows.active, doc);
  EXPECT_EQ(g_afterOpenRuns, 1);
  EXPECT_EQ(observer.changes, 1);
  EXPECT_EQ(m_windows.recent, std::vector<CString>{path});
  EXPECT_EQ(m_windows.frame.initialUpdates, 1);
  EXPECT_EQ(m_windows.firstShows, 1);

  // Opened again: the open movie is made active, nothing is read again.
  doc->GetDocObj()->SetFrameRate(30);
  doc->SetModifiedFlag(true);
  NewMovie();
  EXPECT_NE(m_windows.active, doc);
  EXPECT_EQ(Open(path), doc);
  EXPECT_EQ(m_windows.active, doc);
  EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), 30);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(Count(), 2u);
  // The frame had its first show once.
  EXPECT_EQ(m_windows.frame.initialUpdates, 1);
  EXPECT_EQ(m_windows.firstShows, 1);
}

TEST_F(OpenFixture, NewMoviesAreTitledByTheUntitledCount) {
  CDorvoDoc* first = NewMovie();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTitle(), CString(u"Movie1"));
  EXPECT_EQ(first->GetDocObj()->GetName(), CString(u"Movie1"));
  EXPECT_TRUE(first->CanCloseMovie());
  // A blank untitled movie in the frame is reused for the next new one only
  // when it has no scene; this one has one, so a second movie comes.
  first->SetModifiedFlag(true);
  CDorvoDoc* second = NewMovie();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->GetTitle(), CString(u"Movie2"));
  EXPECT_EQ(m_tmpl.m_nUntitledCount, 2u);
}

TEST_F(OpenFixture, ABlankUntitledMovieIsReusedAndAChangedOneIsKept) {
  const CString path = WriteMovie("second.qmv", 12);
  struct Case {
    const char* name;
    bool modified;
    bool frame;
    bool reused;
  };
  const Case cases[] = {
      {"blank and unchanged", false, true, true},
      {"changed", true, true, false},
      // Without a frame every movie gets its own document.
      {"no frame", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_windows.hasFrame = c.frame;
    CDorvoDoc* blank = NewMovie();
    ASSERT_NE(blank, nullptr);
    if (c.modified) blank->SetModifiedFlag(true);
    CDorvoDoc* opened = Open(path);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened == blank, c.reused);
    EXPECT_EQ(Count(), c.reused ? 1u : 2u);
    EXPECT_EQ(opened->GetDocObj()->GetFrameRate(), 12);
    EXPECT_EQ(opened->GetPathName(), path);
    for (CDocument* d : std::vector<CDocument*>(m_tmpl.GetDocuments())) delete d;
  }
}

TEST_F(OpenFixture, BackupsAndProjectsOpenAsMoviesAndBackupsStayOffTheRecentList) {
  const CString movie = WriteMovie("kinds.qmv", 9);
  struct Case {
    const char* file;
    bool recent;
  };
  const Case cases[] = {{"copy.qbk", false}, {"copy.QPJ", true}, {"copy.QMV", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string copy = m_dir.File(c.file);
    std::filesystem::copy_file(movie.ToUtf8(), copy, std::filesystem::copy_options::overwrite_existing);
    m_windows.recent.clear();
    CDorvoDoc* doc = Open(CString::FromUtf8(copy));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), 9);
    EXPECT_EQ(m_windows.recent.size(), c.recent ? 1u : 0u);
    delete doc;
  }
}

TEST_F(OpenFixture, AQuotedPathAndALinkOpenTheTarget) {
  const CString path = WriteMovie("target.qmv", 14);
  const std::string link = m_dir.File("link.qmv");
  std::filesystem::create_symlink(path.ToUtf8(), link);
  CDorvoDoc* quoted = Open(CString(u"\"") + path + CString(u"\""));
  ASSERT_NE(quoted, nullptr);
  EXPECT_EQ(quoted->GetPathName(), path);
  // The link names the same file: the open movie is found.
  EXPECT_EQ(Open(CString::FromUtf8(link)), quoted);
  EXPECT_EQ(Count(), 1u);
}

TEST_F(OpenFixture, AForeignFileIsImportedIntoTheBlankMovieShown) {
  // A movie of our own, exported: a foreign SWF to open.
  CDorvoDoc source;
  source.OnNewDocument();
  source.GetDocObj()->SetFrameRate(8);
  const std::string swf = m_dir.File("clip.swf");
  ASSERT_TRUE(ExportMovieToSwf(*source.GetDocObj(), CString::FromUtf8(swf), nullptr));
  const std::string png = m_dir.File("picture.png");
  std::ofstream(png, std::ios::binary) << "\x89PNG";
  struct Case {
    const char* name;
    std::string file;
    bool opened;
  };
  const Case cases[] = {{"an SWF", swf, true}, {"an image kind not built in", png, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDorvoDoc* blank = NewMovie();
    ASSERT_NE(blank, nullptr);
    const CString title = blank->GetTitle();
    m_services->messages.clear();
    CDorvoDoc* doc = Open(CString::FromUtf8(c.file));
    EXPECT_EQ(doc != nullptr, c.opened);
    EXPECT_EQ(Count(), 1u);
    if (c.opened) {
      EXPECT_EQ(doc, blank);
      EXPECT_EQ(doc->GetPathName(), NormalizeOpenPath(CString::FromUtf8(c.file)));
      EXPECT_EQ(doc->GetTitle(), CString(u"clip"));
      EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), 8);
    } else {
      EXPECT_EQ(m_services->messages.size(), 1u);
      EXPECT_EQ(blank->GetTitle(), title);
      EXPECT_TRUE(blank->GetPathName().IsEmpty());
      EXPECT_TRUE(blank->CanCloseMovie());
    }
    for (CDocument* d : std::vector<CDocument*>(m_tmpl.GetDocuments())) delete d;
  }
}

TEST_F(OpenFixture, AMovieClosedToHideIsFoundAgainAndAnnouncedOnce) {
  const CString path = WriteMovie("hidden.qmv", 11);
  CDorvoDoc* other = Open(WriteMovie("other.qmv", 5));
  CDorvoDoc* doc = Open(path);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(doc, nullptr);
  doc->SetCloseToHide(true);
  doc->GetDocObj()->SetFrameRate(23);
  doc->CloseDocument();
  ASSERT_FALSE(IsVisible(doc));
  EXPECT_EQ(m_windows.active, other);
  g_afterOpenRuns = 0;

  EXPECT_EQ(Open(path), doc);
  EXPECT_TRUE(IsVisible(doc));
  EXPECT_EQ(m_windows.active, doc);
  // Not read again: the movie in memory is shown.
  EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), 23);
  EXPECT_EQ(g_afterOpenRuns, 1);
  EXPECT_EQ(Count(), 2u);
}

TEST_F(OpenFixture, ADamagedFileIsRefusedAndChangesNothingOpen) {
  const CString good = WriteMovie("good.qmv", 15);
  std::string bytes;
  {
    std::ifstream in(good.ToUtf8(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* name;
    std::string content;
    bool exists;
  };
  const Case cases[] = {
      {"cut short", bytes.substr(0, bytes.size() / 2), true},
      {"garbage", std::string(64, '\x7f'), true},
      {"empty", std::string(), true},
      {"missing", std::string(), false},
      // A saved movie with one children count changed from 0 to 1: the list
      // then reads a reference to a shape record another list owns.
      {"children count", kovrin::test::ReadFileText(kovrin::test::DataPath("document/damaged_children_count.qmv")),
       true},
      // A damaged file whose read stops after an object with a library link
      // was dropped: the dropped object went after the movie it came from
      // and asked the freed movie for its master (shown by the sanitizers).
      {"dropped library link",
       kovrin::test::ReadFileText(kovrin::test::DataPath("document/damaged_dropped_library_link.qmv")), true},
      // The root's version after the leading marker: a build newer than
      // this one saved it; the refusal says so instead of nothing.
      {"newer version", bytes.substr(0, 1) + std::string(1, '\xC8') + bytes.substr(2), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = m_dir.File(std::string(c.name) + ".qmv");
    if (c.exists) std::ofstream(file, std::ios::binary) << c.content;
    // One blank movie in the frame, which the open would reuse.
    CDorvoDoc* blank = NewMovie();
    ASSERT_NE(blank, nullptr);
    blank->GetDocObj()->SetFrameRate(19);
    const CString title = blank->GetTitle();
    m_services->messages.clear();
    m_windows.recent.clear();

    EXPECT_EQ(Open(CString::FromUtf8(file)), nullptr);
    // What the read had made of the file is gone with it, not left for a
    // later failed read to find.
    EXPECT_EQ(CLoadFailObjs::GetStackSize(), 0);
    ASSERT_EQ(m_services->messages.size(), 1u);
    EXPECT_NE(m_services->messages[0].text.Find(CString::FromUtf8(c.name) + u".qmv"), -1)
        << m_services->messages[0].text.ToUtf8();
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(blank->GetTitle(), title);
    EXPECT_TRUE(blank->GetPathName().IsEmpty());
    EXPECT_EQ(blank->GetDocObj()->GetFrameRate(), 19);
    EXPECT_TRUE(blank->CanCloseMovie());
    EXPECT_FALSE(blank->IsOpening());
    EXPECT_TRUE(m_windows.recent.empty());

    // Without a frame the document made for the file goes again, and the
    // observers last hear of the list without it.
    m_windows.hasFrame = false;
    CString error;
    TOpenListObserver observer;
    EXPECT_EQ(m_tmpl.OpenMovie(CString::FromUtf8(file), true, &error), nullptr);
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(observer.lastCount, 1u);
    m_windows.hasFrame = true;
    delete blank;
  }
}

TEST_F(OpenFixture, ReopenReadsTheFileAgainIntoTheSameDocument) {
  const CString path = WriteMovie("reopen.qmv", 13);
  CDorvoDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  doc->GetDocObj()->SetFrameRate(40);
  doc->SetModifiedFlag(true);
  g_afterOpenRuns = 0;

  EXPECT_EQ(m_tmpl.ReopenDocument(doc), doc);
  EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), 13);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_EQ(g_afterOpenRuns, 1);
  EXPECT_EQ(Count(), 1u);

  // The file went bad meanwhile: the movie in memory stays.
  doc->GetDocObj()->SetFrameRate(41);
  std::ofstream(path.ToUtf8(), std::ios::binary | std::ios::trunc) << "not a movie";
  m_services->messages.clear();
  EXPECT_EQ(m_tmpl.ReopenDocument(doc), nullptr);
  EXPECT_EQ(m_services->messages.size(), 1u);
  EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), 41);
  EXPECT_EQ(doc->GetPathName(), path);
  // A movie without a file has nothing to reopen.
  CDorvoDoc* untitled = NewMovie();
  EXPECT_EQ(m_tmpl.ReopenDocument(untitled), nullptr);
}

TEST_F(OpenFixture, CloseAllAsksForEachChangedMovieAndCancelStops) {
  struct Case {
    const char* name;
    std::vector<int> answers;  // for the second and third movie, both changed
    bool savable;
    bool result;
    size_t left;  // documents left in the template
    int saved;    // files rewritten
  };
  const Case cases[] = {
      {"no to both", {IDNO, IDNO}, true, true, 1, 0},
      {"yes to both", {IDYES, IDYES}, true, true, 1, 2},
      {"cancel at the second", {IDCANCEL}, true, false, 2, 0},
      {"no, then cancel at the third", {IDNO, IDCANCEL}, true, false, 1, 0},
      {"a save that fails", {IDYES}, false, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CDorvoDoc*> docs;
    std::vector<CString> paths;
    for (int i = 0; i < 3; ++i) {
      paths.push_back(WriteMovie(("all" + std::to_string(i) + ".qmv").c_str(), 10 + i));
      docs.push_back(Open(paths.back()));
      ASSERT_NE(docs.back(), nullptr);
    }
    for (int i = 1; i < 3; ++i) {
      docs[i]->GetDocObj()->SetFrameRate(50 + i);
      docs[i]->SetModifiedFlag(true);
      if (!c.savable) docs[i]->SetPathName(CString::FromUtf8(m_dir.File("missing/x.qmv")), FALSE);
    }
    m_services->messages.clear();
    for (int a : c.answers) m_services->messageAnswers.push_back({a, false});
    TOpenListObserver observer;

    EXPECT_EQ(m_tmpl.CloseAllMovies(), c.result);
    EXPECT_EQ(Count(), c.left);
    EXPECT_EQ(observer.changes, 1);
    int saved = 0;
    for (int i = 1; i < 3; ++i) {
      CDorvoDoc reread;
      if (reread.OnOpenDocument(paths[i], nullptr) && reread.GetDocObj()->GetFrameRate() == 50 + i) ++saved;
    }
    EXPECT_EQ(saved, c.saved);
    // What stays open keeps its changes.
    for (CDocument* d : m_tmpl.GetDocuments())
      if (auto* doc = static_cast<CDorvoDoc*>(d); doc->GetPathName().GetLength() && doc->IsModified()) {
        EXPECT_GE(doc->GetDocObj()->GetFrameRate(), 51);
      }
    EXPECT_TRUE(m_services->messageAnswers.empty());
    m_services->messageAnswers.clear();
    for (CDocument* d : std::vector<CDocument*>(m_tmpl.GetDocuments())) delete d;
  }
}

TEST_F(OpenFixture, AtTheEndEveryMovieGoesUnlessAPromptIsCancelled) {
  for (int answer : {IDNO, IDCANCEL}) {
    SCOPED_TRACE(answer == IDNO ? "no" : "cancel");
    CDorvoDoc* first = Open(WriteMovie("end1.qmv", 10));
    CDorvoDoc* second = Open(WriteMovie("end2.qmv", 11));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    second->SetModifiedFlag(true);
    m_services->messageAnswers.push_back({answer, false});
    EXPECT_EQ(m_tmpl.CloseAllDocuments(TRUE), answer == IDNO ? TRUE : FALSE);
    // The program may end only when nothing is left.
    EXPECT_EQ(Count(), answer == IDNO ? 0u : 1u);
    for (CDocument* d : std::vector<CDocument*>(m_tmpl.GetDocuments())) delete d;
  }
}

// The windowed application: template settings are read, the user's folders
// live in a temporary data folder.
class TemplateFixture : public OpenFixture {
 protected:
  TemplateFixture() {
    const char* old = std::getenv("XDG_DATA_HOME");
    m_oldData = old ? old : "";
    m_hadData = old != nullptr;
    setenv("XDG_DATA_HOME", m_dir.File("data").c_str(), 1);
    SetApplicationObject(true);
  }
  ~TemplateFixture() override {
    SetApplicationObject(false);
    if (m_hadData) setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    SetInstalledDataFolderForTests(CString());
  }
  void UseDefaultTemplate(const CString& path) {
    WriteProfileString(CString(u"Options"), CString(u"MovieTemplatesDefFile"), path);
  }
  static double FreshFrameRate() {
    CDorvoDoc fresh;
    fresh.OnNewDocument();
    return fresh.GetDocObj()->GetFrameRate();
  }

  std::string m_oldData;
  bool m_hadData = false;
};

TEST_F(TemplateFixture, ANewMovieComesFromTheDefaultTemplateWhenOneIsToBeUsed) {
  const CString templ = WriteMovie("mine.qmv", 24);
  const double plain = FreshFrameRate();
  ASSERT_NE(plain, 24);
  struct Case {
    const char* name;
    bool application, startupScreen, another, afterClose;
    double frameRate;
    bool scene;
    const char16_t* title;
  };
  const Case cases[] = {
      // The start-up screen's movie is made new in place.
      {"the start-up screen made new", true, true, true, false, 24, true, u"Movie1"},
      {"first movie, start-up screen off", true, false, false, false, 24, true, u"Movie1"},
      // The start-up screen shows instead of a movie.
      {"first movie, start-up screen on", true, true, false, false, 0, false, u"Startup Screen"},
      // The movie that replaces the closed one starts empty.
      {"the closed movie's place", true, false, false, true, plain, true, u"Movie2"},
      // Batch export and tests: no user settings, no template.
      {"no application", false, true, false, false, plain, true, u"Movie1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetApplicationObject(c.application);
    WarningSuppression::SetEnabled(5168, c.startupScreen);
    UseDefaultTemplate(templ);
    m_tmpl.m_nUntitledCount = 0;
    CDorvoDoc* first = nullptr;
    if (c.another || c.afterClose) {
      first = NewMovie();
      ASSERT_NE(first, nullptr);
      first->SetModifiedFlag(true);
    }
    CDorvoDoc* doc = first;
    if (c.afterClose) {
      first->SetModifiedFlag(false);
      first->CloseDocument();
    } else {
      doc = NewMovie();
    }
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), CString(c.title));
    EXPECT_EQ(doc->CanCloseMovie(), c.scene);
    if (c.frameRate) {
      EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), c.frameRate);
    }
    // A template gives content, never its file: the movie is untitled.
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    EXPECT_FALSE(doc->IsModified());
    if (c.scene) {
      EXPECT_EQ(doc->GetDocObj()->GetName(), CString(c.title));
    }
    for (CDocument* d : std::vector<CDocument*>(m_tmpl.GetDocuments())) delete d;
  }
}

TEST_F(TemplateFixture, ADamagedTemplateIsReportedOnceUntilItChanges) {
  WarningSuppression::SetEnabled(5168, false);
  const std::string file = m_dir.File("broken.qmv");
  std::ofstream(file, std::ios::binary) << "not a movie";
  UseDefaultTemplate(CString::FromUtf8(file));
  auto newMovieMessages = [&] {
    m_services->messages.clear();
    CDorvoDoc* doc = NewMovie();
    EXPECT_NE(doc, nullptr);
    // Whatever the template, a movie to work on.
    if (doc) {
      EXPECT_TRUE(doc->CanCloseMovie());
    }
    delete doc;
    return m_services->messages.size();
  };
  EXPECT_EQ(newMovieMessages(), 1u);
  EXPECT_EQ(newMovieMessages(), 0u);
  // Changed on disk: tried again.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "still not a movie";
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
  EXPECT_EQ(newMovieMessages(), 1u);
  // Repaired: used.
  CDorvoDoc good;
  good.OnNewDocument();
  good.GetDocObj()->SetFrameRate(31);
  ASSERT_TRUE(good.OnSaveDocument(CString::FromUtf8(file), nullptr));
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
  CDorvoDoc* doc = NewMovie();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), 31);
}

TEST_F(TemplateFixture, TheInstalledDefaultTemplateMakesAnEmptyMovieOfOneScene) {
  WarningSuppression::SetEnabled(5168, false);
  SetInstalledDataFolderForTests(CString::FromUtf8(kovrin::test::SourcePath("resources")));
  CString path;
  ASSERT_TRUE(CDorvoDoc::FindDefaultTemplate(path));
  EXPECT_EQ(FileNameOfPath(path), CString(u"default.qmv"));
  CDorvoDoc* doc = NewMovie();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), CString(u"Movie1"));
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(doc->CanCloseMovie());
  EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), FreshFrameRate());
  EXPECT_TRUE(doc->IsBlank());
  // The user's template folder was made beside it.
  EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("data/Dorvo Qal4/MovieTemplates")));
}


// Where the user opened a movie is where the next movie dialog starts and
// the folder of movie files that scripts see; a template made into a new
// movie, or a movie read only to take from, moves neither.
TEST_F(TemplateFixture, OpeningAMovieRemembersItsFolderForTheNextOpen) {
  WarningSuppression::SetEnabled(5168, false);
  std::filesystem::create_directories(m_dir.File("work"));
  std::filesystem::create_directories(m_dir.File("templates"));
  const CString movie = WriteMovie("work/story.qmv", 20);
  const CString templ = WriteMovie("templates/plain.qmv", 20);
  const CString work = NormalizeFolderPath(CString::FromUtf8(m_dir.File("work")));
  CFileDialogEx::SetMovieDialogFolder(CString::FromUtf8(m_dir.File("")));
  const CString before = CFileDialogEx::GetMovieDialogFolder();

  CDorvoDoc fromTemplate;
  ASSERT_TRUE(fromTemplate.OpenAsUntitled(templ));
  EXPECT_EQ(CFileDialogEx::GetMovieDialogFolder(), before);
  ASSERT_NE(CDorvoDoc::LoadMovieFile(templ), nullptr);
  EXPECT_EQ(CFileDialogEx::GetMovieDialogFolder(), before);

  ASSERT_NE(Open(movie), nullptr);
  EXPECT_EQ(CFileDialogEx::GetMovieDialogFolder(), work);
  EXPECT_EQ(NormalizeFolderPath(GetWorkingFolder(0, false)), work);
  for (CDocument* d : std::vector<CDocument*>(m_tmpl.GetDocuments())) delete d;
}

}  // namespace

}  // namespace document_open_test
