// What a new user meets in the first hour, through the real main frame:
// File > Open with a typed name and Enter opens the movie (the dialog may
// raise no toolkit assertion), a save under a new name reaches the title and
// the recent lists, and undoing back to the opened state after a save keeps
// the movie marked as changed.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/generic/filectrlg.h>
#include <wx/textctrl.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app_env.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "files/file_dialog.h"
#include "files/ui/classic_file_dialog.h"
#include "keyboard_input.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "shell/recent_file_list.h"
#include "panels/timeline/timeline_ctrl.h"
#include "panels/timeline/timeline_panel.h"
#include "panels/outline/outline_panel.h"
#include "properties/shape/shape_page.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"
#include "stage/start_page.h"
#include "support/find_panel.h"
#include "support/artifacts.h"
#include "support/sent_input.h"

namespace app_test {
namespace first_hour {

class FirstHour : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
  }
  void TearDown() override {
    SetModalHookForTesting(nullptr);
    CloseEveryMovieUnasked();
  }
  // A saved movie with one scene and a rectangle, as a fixture on disk.
  std::string SavedMovie(const char* name) {
    EXPECT_TRUE(OpenNewMovie());
    CDorvoDoc* movie = ActiveMovie();
    auto* scene = movie ? DYNAMIC_DOWNCAST(CSceneObj, movie->GetDocObj()->GetCommandTimeline()) : nullptr;
    EXPECT_NE(scene, nullptr);
    if (!scene) return std::string();
    scene->AddChildTail(
        CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 400, 200), CColor(200, 40, 40), CString(u"box")));
    const std::string path = m_dir.File(name);
    EXPECT_TRUE(movie->OnSaveDocument(CString::FromUtf8(path), nullptr));
    CloseEveryMovieUnasked();
    return path;
  }
  CDorvoFrame* m_frame = nullptr;
  test_support::SentInput m_sim;
  kovrin::test::TempDir m_dir;
};

// The file-name box of the program's own open dialog.
wxTextCtrl* NameBox(FileDialogXP& dlg) {
  for (wxWindow* child : dlg.GetFileCtrl()->GetChildren())
    if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text;
  return nullptr;
}

TEST_F(FirstHour, FileOpenWithATypedNameAndEnterOpensTheMovie) {
  const std::string path = SavedMovie("typed.qmv");
  ASSERT_FALSE(path.empty());
  CFileDialogEx::SetMovieDialogFolder(CString::FromUtf8(m_dir.path() + "/"));
  bool shown = false;
  SetModalHookForTesting([&](wxDialog& host) {
    auto* dlg = dynamic_cast<FileDialogXP*>(&host);
    EXPECT_NE(dlg, nullptr) << "File > Open shows the program's own dialog";
    if (!dlg) return int(wxID_CANCEL);
    shown = true;
    // Shown and given the keyboard as a window manager gives a new dialog.
    host.Show();
    host.Raise();
    EXPECT_TRUE(PumpUntil([&] { return host.IsShownOnScreen(); }, 5));
    wxTextCtrl* name = NameBox(*dlg);
    EXPECT_NE(name, nullptr);
    if (!name) return int(wxID_CANCEL);
    // The user clicks into the name box (the pointer coming in from outside
    // the dialog, which may still be moving into place), types the name and
    // presses Enter.
    EXPECT_TRUE(PumpUntil(
        [&] {
          m_sim.MouseMove(host.GetScreenRect().GetTopLeft() - wxPoint(10, 10));
          Pump(0.05);
          const wxRect r = name->GetScreenRect();
          m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
          m_sim.MouseClick();
          return PumpUntil([&] { return wxWindow::FindFocus() == name; }, 0.5);
        },
        5));
    m_sim.Text("typed.qmv");
    EXPECT_TRUE(PumpUntil([&] { return name->GetValue() == "typed.qmv"; }, 5)) << name->GetValue().utf8_str();
    Screenshot(&host, "typed");
    m_sim.CharNow(WXK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return !host.IsShown(); }, 10)) << "Enter ends the dialog";
    return host.GetReturnCode();
  });
  MenuPickByKeys(m_sim, m_frame, "fo");
  EXPECT_TRUE(PumpUntil([&] { return ActiveMovie() && ActiveMovie()->GetPathName().ToUtf8() == path; }, 10));
  EXPECT_TRUE(shown);
  Screenshot(m_frame, "opened");
}

// Save As under a new name: the title names the new file at once, and File >
// Recent Movies and, after a Close, the start page list it.
TEST_F(FirstHour, ASaveUnderANewNameReachesTheTitleAndTheRecentLists) {
  ASSERT_TRUE(OpenNewMovie());
  CDorvoDoc* movie = ActiveMovie();
  const std::string untitled = std::string(m_frame->GetTitle().utf8_str());
  const std::string path = m_dir.File("renamed.qmv");
  ScopedServices<> chooser;
  chooser->fileAnswers.push_back({CString::FromUtf8(path)});
  MenuPickByKeys(m_sim, m_frame, "fa");
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(path); }, 10)) << "File > Save As saved the movie";
  EXPECT_EQ(movie->GetPathName().ToUtf8(), path);
  EXPECT_TRUE(PumpUntil([&] { return m_frame->GetTitle().Contains("renamed"); }, 3))
      << "the title still reads " << m_frame->GetTitle().utf8_str() << " (was " << untitled << ")";
  CXRecentFileList* recent = App()->GetRecentMovies();
  ASSERT_NE(recent, nullptr);
  ASSERT_FALSE(recent->GetEntries().empty());
  EXPECT_EQ(recent->GetEntries().front().ToUtf8(), path);

  // The same for the first Save of a new movie, which asks for its name.
  ASSERT_TRUE(OpenNewMovie());
  const std::string second = m_dir.File("second.qmv");
  chooser->fileAnswers.push_back({CString::FromUtf8(second)});
  KeyOn(m_sim, m_frame, 'S', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(second); }, 10)) << "Ctrl+S saved the new movie";
  EXPECT_TRUE(PumpUntil([&] { return m_frame->GetTitle().Contains("second"); }, 3)) << m_frame->GetTitle().utf8_str();
  ASSERT_FALSE(recent->GetEntries().empty());
  EXPECT_EQ(recent->GetEntries().front().ToUtf8(), second);

  // File > Close of both: the start page lists them.
  MenuPickByKeys(m_sim, m_frame, "fc");
  MenuPickByKeys(m_sim, m_frame, "fc");
  start_page::CStartPageView* page = m_frame->GetStartPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(PumpUntil(
      [&] { return page->IsShown() && page->GetText().Find(u"second.qmv") >= 0 && page->GetText().Find(u"renamed.qmv") >= 0; },
      5))
      << "the start page lists the saved movies";
  Screenshot(m_frame, "start-page");
}

// After a save, undoing back to the state the movie was opened in differs
// from the file on disk: the movie stays marked as changed, and redoing to
// the saved state clears the mark.
TEST_F(FirstHour, TheCleanMarkFollowsTheLastSave) {
  const std::string path = SavedMovie("clean.qmv");
  ASSERT_FALSE(path.empty());
  ASSERT_NE(App()->GetMovieDocuments()->OpenDocumentFile(CString::FromUtf8(path)), nullptr);
  CDorvoDoc* movie = ActiveMovie();
  ASSERT_NE(movie, nullptr);
  ASSERT_FALSE(movie->IsModified());
  // An edit through a command, then Ctrl+S.
  KeyOn(m_sim, m_frame, WXK_F5, wxMOD_SHIFT);  // Insert Scene
  ASSERT_TRUE(PumpUntil([&] { return movie->IsModified(); }, 5));
  KeyOn(m_sim, m_frame, 'S', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return !movie->IsModified(); }, 5));
  KeyOn(m_sim, m_frame, 'Z', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return movie->IsModified(); }, 5))
      << "the file holds the later save: the opened state is a change";
  KeyOn(m_sim, m_frame, 'Y', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return !movie->IsModified(); }, 5)) << "back at the saved state";
}

// A folder that refuses new files: read-only for its owner, and where the
// owner writes anyway (root), immutable. False when neither holds here.
bool MakeFolderRefuseWrites(const std::string& folder) {
  auto refuses = [&] {
    const std::string probe = folder + "/probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  };
  ::chmod(folder.c_str(), 0555);
  if (refuses()) return true;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags |= FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  ::close(fd);
  return refuses();
}

void LetFolderTakeWrites(const std::string& folder) {
  if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }
  ::chmod(folder.c_str(), 0755);
}

// Ctrl+S of a movie whose folder became read-only: the message says the
// folder cannot be written to and offers Save As; Yes asks for the name,
// and the movie is saved there and becomes that file.
TEST_F(FirstHour, ASaveIntoAReadOnlyFolderSaysSoAndOffersSaveAs) {
  const std::string path = SavedMovie("kept.qmv");
  ASSERT_FALSE(path.empty());
  ASSERT_NE(App()->GetMovieDocuments()->OpenDocumentFile(CString::FromUtf8(path)), nullptr);
  CDorvoDoc* movie = ActiveMovie();
  ASSERT_NE(movie, nullptr);
  const std::string locked = m_dir.File("locked");
  std::filesystem::create_directory(locked);
  const std::string inside = locked + "/kept.qmv";
  std::filesystem::copy_file(path, inside);
  ASSERT_TRUE(movie->OnSaveDocument(CString::FromUtf8(inside)));
  movie->SetPathName(CString::FromUtf8(inside), FALSE);
  const std::string before = kovrin::test::ReadFileText(inside);
  KeyOn(m_sim, m_frame, WXK_F5, wxMOD_SHIFT);  // Insert Scene
  ASSERT_TRUE(PumpUntil([&] { return movie->IsModified(); }, 5));
  if (!MakeFolderRefuseWrites(locked)) {
    LetFolderTakeWrites(locked);
    GTEST_SKIP() << "no folder here refuses this user's writes";
  }
  const std::string elsewhere = m_dir.File("elsewhere.qmv");
  {
    ScopedServices<> answers;
    answers->messageAnswers.push_back({IDYES});
    answers->fileAnswers.push_back({CString::FromUtf8(elsewhere)});
    KeyOn(m_sim, m_frame, 'S', wxMOD_CONTROL);
    PumpUntil([&] { return !movie->IsModified(); }, 10);
    LetFolderTakeWrites(locked);
    ASSERT_EQ(answers->messages.size(), 1u);
    const std::string text = answers->messages[0].text.ToUtf8();
    EXPECT_NE(text.find("cannot be written to"), std::string::npos) << text;
    EXPECT_NE(text.find("Save As"), std::string::npos) << text;
    EXPECT_EQ(answers->messages[0].style & 0xF, UINT(MB_YESNO)) << text;
    ASSERT_EQ(answers->fileRequests.size(), 1u) << "Yes asks for the new name";
  }
  EXPECT_FALSE(movie->IsModified());
  EXPECT_TRUE(std::filesystem::exists(elsewhere));
  EXPECT_EQ(movie->GetPathName().ToUtf8(), elsewhere) << "the movie is the file saved";
  EXPECT_EQ(kovrin::test::ReadFileText(inside), before) << "the file in the read-only folder is as it was";
}

// The names each panel shows as selected now: the Object page's header, the
// outline's selected objects and the timeline's selected rows.
struct ShownSelection {
  std::string objectPage;
  std::vector<std::string> outline;
  std::vector<std::string> timeline;
};

ShownSelection ReadShownSelection() {
  ShownSelection shown;
  if (auto* page = test_support::FindPanel<CObjectPage>())
    if (auto* name = dynamic_cast<wxTextCtrl*>(page->FindWindow(CObjectPage::kHeaderName)))
      shown.objectPage = std::string(name->GetValue().utf8_str());
  if (auto* outline = test_support::FindPanel<COutlinePage>())
    for (const TreeItem& item : outline->GetModel().GetItems())
      // The scene row stays marked as the scene shown; the objects below it
      // are what the click chose.
      if (item.selected && item.object && !item.object->IsSceneObj()) shown.outline.push_back(item.text.ToUtf8());
  if (auto* timeline = test_support::FindPanel<CTimelinePage>())
    if (CTimelineCtrl* ctrl = timeline->GetTimelineCtrl())
      for (const TimelineRow& row : ctrl->GetModel().GetRows())
        if (row.selected && row.object) shown.timeline.push_back(row.name.ToUtf8());
  return shown;
}

bool Names(const ShownSelection& s, const std::string& name) {
  return s.objectPage == name && s.outline == std::vector<std::string>{name} &&
         s.timeline == std::vector<std::string>{name};
}

std::string Describe(const ShownSelection& s) {
  auto list = [](const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& n : v) out += (out.empty() ? "" : ",") + n;
    return "[" + out + "]";
  };
  return "object page '" + s.objectPage + "', outline " + list(s.outline) + ", timeline " + list(s.timeline);
}

// Twenty clicks on the stage between two shapes, one after the other: after
// each, the Object page, the outline and the timeline name the shape clicked.
TEST_F(FirstHour, EveryClickBetweenTwoShapesReachesEveryPanel) {
  ASSERT_TRUE(OpenNewMovie());
  CDorvoDoc* movie = ActiveMovie();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, movie->GetDocObj()->GetCommandTimeline());
  ASSERT_NE(scene, nullptr);
  // Twips: two rectangles side by side with room between them.
  scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(1000, 1000, 3000, 3000), CColor(40, 40, 200),
                                                 CString(u"leftBox")));
  scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(5000, 1000, 7000, 3000), CColor(200, 40, 40),
                                                 CString(u"rightBox")));
  CMoviePanel::RefreshAll();
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  auto screenOf = [&](double x, double y) {
    const CDoublePoint w = stage->Controller().DocToWindow(CDoublePoint(x, y));
    return stage->ClientToScreen(wxPoint(int(std::lround(w.x)), int(std::lround(w.y))));
  };
  ASSERT_TRUE(PumpUntil([&] { return stage->IsShownOnScreen(); }, 5));
  const wxPoint at[2] = {screenOf(2000, 2000), screenOf(6000, 2000)};
  const std::string names[2] = {"leftBox", "rightBox"};
  for (int click = 0; click < 20; ++click) {
    const int which = click % 2;
    m_sim.MouseMove(at[which]);
    m_sim.MouseClick();
    const bool reached = PumpUntil([&] { return Names(ReadShownSelection(), names[which]); }, 5);
    if (!reached) Screenshot(m_frame, "click-" + std::to_string(click + 1));
    ASSERT_TRUE(reached) << "click " << click + 1 << " on " << names[which] << ": "
                         << Describe(ReadShownSelection());
  }
  Screenshot(m_frame, "after-twenty-clicks");
}

}  // namespace first_hour
}  // namespace app_test
