// The video export reports its frames to the program's progress display,
// and a cancel there ends it without leaving a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "platform/progress.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace video_export_progress_test {

namespace {

// A display that asks to stop as soon as it is asked, or never.
class StopAtOnce : public ProgressWindow {
 public:
  StopAtOnce(bool stop, int& made) : m_stop(stop) { ++made; }
  void SetCaption(const CString&) override {}
  void ShowCancel(bool) override {}
  void ShowPercent(bool) override {}
  CString GetMessage() const override { return CString(); }
  void SetMessage(const CString&) override {}
  int GetBar() const override { return 0; }
  void SetBar(int) override {}
  void SetTimes(const CString&, const CString&, const CString&) override {}
  void Show() override {}
  bool IsShown() const override { return false; }
  void Pump() override {}
  bool IsCancelRequested() const override { return m_stop; }

 private:
  bool m_stop;
};

TEST(VideoExportProgress, ACancelledExportLeavesNoFile) {
  ScopedServices<ScriptedServices> services;
  kovrin::test::TempDir dir;
  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  for (bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "cancelled" : "to the end");
    int made = 0;
    SetProgressWindowMaker([&] { return std::make_unique<StopAtOnce>(stop, made); });
    const std::string path = dir.File(stop ? "cancelled.avi" : "whole.avi");
    CString error;
    EXPECT_EQ(ExportMovieToAvi(*doc.GetDocObj(), CString::FromUtf8(path), &error), !stop) << error.ToUtf8();
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(IsProgressActive()) << "the display ends with the export";
    EXPECT_EQ(std::filesystem::exists(path), !stop);
    if (!stop) kovrin::test::WriteArtifact(".avi", kovrin::test::ReadFileBytes(path));
  }
  SetProgressWindowMaker(nullptr);
}

}  // namespace

}  // namespace video_export_progress_test
