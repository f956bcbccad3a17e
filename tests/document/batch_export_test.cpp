// The command line and batch export: switches in any case and order, the
// output next to the movie, headless runs of the program, and failures
// that leave an older output as it was.
#include <gtest/gtest.h>

#include "document/command_line.h"
#include "document/dorvo_doc.h"
#include "document/html_template.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "swf/swf_file.h"

namespace {

using kovrin::test::TempDir;

CDorvoCommandLineInfo Parse(std::initializer_list<const char*> args) {
  std::vector<CString> list;
  for (const char* a : args) list.push_back(CString(a));
  CDorvoCommandLineInfo info;
  info.Parse(list);
  return info;
}

TEST(CommandLineTest, SwitchesAndOutputs) {
  struct Case {
    std::initializer_list<const char*> args;
    int command;
    const char* output;
  };
  const Case cases[] = {
      {{"/exportSWF", "/m/movie.qmv"}, CDorvoCommandLineInfo::ExportSwf, "/m/movie.swf"},
      {{"-exportHTML", "/m/movie.qmv", "/out/page.html"}, CDorvoCommandLineInfo::ExportHtml, "/out/page.html"},
      {{"/m/movie.qmv", "/exportAVI", "/o/out.avi"}, CDorvoCommandLineInfo::ExportAvi, "/o/out.avi"},
      {{"-EXPORTswf", "/m/a.b/movie"}, CDorvoCommandLineInfo::ExportSwf, "/m/a.b/movie.swf"},
      {{"/m/movie.qmv"}, CDorvoCommandLineInfo::FileOpen, ""},
      {{}, CDorvoCommandLineInfo::FileNew, ""},
  };
  for (const Case& c : cases) {
    const CDorvoCommandLineInfo info = Parse(c.args);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    if (info.IsBatchExport()) {
      EXPECT_EQ(info.GetBatchOutputPath(), CString(c.output));
    }
  }
  // A path that starts with "/" is not a switch unless it names one.
  EXPECT_EQ(Parse({"/exportswf", "/p"}).m_strFileName, CString(""));
  EXPECT_EQ(Parse({"/home/user/p.qmv"}).m_strFileName, CString("/home/user/p.qmv"));
}

// A small movie saved by the document.
CString SaveMovie(const TempDir& dir, const char* name) {
  CDorvoDoc doc;
  doc.OnNewDocument();
  doc.GetDocObj()->SetFrameRate(12);
  doc.GetDocObj()->SetSwfVersion(6);
  const CString path = CString::FromUtf8(dir.File(name));
  EXPECT_TRUE(doc.OnSaveDocument(path));
  return path;
}

TEST(BatchExportTest, ExportsSwfAndHtml) {
  ScopedServices<> services;
  TempDir dir;
  const CString movie = SaveMovie(dir, "movie.qmv");
  EXPECT_EQ(RunBatchExport(Parse({"-exportSWF", dir.File("movie.qmv").c_str()})), 0);
  CSwfFile swf;
  ASSERT_TRUE(swf.Open(CString::FromUtf8(dir.File("movie.swf"))));
  EXPECT_EQ(swf.GetSwfVersion(), 6);
  EXPECT_TRUE(swf.IsCompressed());
  EXPECT_EQ(swf.GetFrameRate(), 12 * 256);
  kovrin::test::WriteArtifact(".swf", kovrin::test::ReadFileBytes(dir.File("movie.swf")));

  EXPECT_EQ(RunBatchExport(Parse({"-exportHTML", dir.File("movie.qmv").c_str(), dir.File("page.html").c_str()})), 0);
  const std::string page = kovrin::test::ReadFileText(dir.File("page.html"));
  EXPECT_NE(page.find("data=\"page.swf\""), std::string::npos) << page;
  EXPECT_NE(page.find("<param name=\"quality\" value=\"high\">"), std::string::npos);
  EXPECT_EQ(page.find("[["), std::string::npos);
  EXPECT_TRUE(swf.Open(CString::FromUtf8(dir.File("page.swf"))));
  kovrin::test::WriteArtifact(".html", page);
  EXPECT_TRUE(services->messages.empty());
}

TEST(BatchExportTest, FailuresSayWhyAndKeepTheOldOutput) {
  ScopedServices<> services;
  TempDir dir;
  SaveMovie(dir, "movie.qmv");
  kovrin::test::WriteFileText(dir.File("damaged.qmv"), "not a movie at all");
  kovrin::test::WriteFileText(dir.File("old.swf"), "old bytes");
  EXPECT_NE(RunBatchExport(Parse({"-exportSWF", dir.File("missing.qmv").c_str()})), 0);
  EXPECT_NE(RunBatchExport(Parse({"-exportSWF", dir.File("damaged.qmv").c_str(), dir.File("old.swf").c_str()})), 0);
  EXPECT_EQ(kovrin::test::ReadFileText(dir.File("old.swf")), "old bytes");
  EXPECT_NE(RunBatchExport(Parse({"-exportSWF", dir.File("movie.qmv").c_str(), "/proc/no/such/dir/x.swf"})), 0);
  EXPECT_NE(RunBatchExport(Parse({"-exportAVI", dir.File("movie.qmv").c_str()})), 0);
  EXPECT_EQ(services->messages.size(), 4u);
}

#ifdef KOVRIN_PROGRAM
TEST(BatchExportTest, TheProgramExportsWithoutADisplay) {
  TempDir dir;
  SaveMovie(dir, "movie.qmv");
  ProcessRequest request;
  request.argv = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", KOVRIN_PROGRAM, dir.File("movie.qmv"),
                  "-ExportSwf"};
  request.wait = true;
  const ProcessResult ok = SpawnProcess(request);
  ASSERT_TRUE(ok.started) << ok.error;
  EXPECT_EQ(ok.exitCode, 0);
  CSwfFile swf;
  EXPECT_TRUE(swf.Open(CString::FromUtf8(dir.File("movie.swf"))));
  request.argv = {"/usr/bin/env", "-u", "DISPLAY", KOVRIN_PROGRAM, "-exportSWF", dir.File("none.qmv")};
  const ProcessResult failed = SpawnProcess(request);
  EXPECT_NE(failed.exitCode, 0);
}
#endif

}  // namespace
