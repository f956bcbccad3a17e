// The command line and batch export: switches in any case and order, the
// output next to the movie, headless runs of the program, and failures
// that leave an older output as it was.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/command_line.h"
#include "document/dorvo_doc.h"
#include "document/html_template.h"
#include "platform/services.h"
#include "platform/media_decoding.h"
#include "support/artifacts.h"
#include "support/video_files.h"
#include "program_run.h"
#include "swf/swf_file.h"

namespace batch_export_test {

namespace {

using kovrin::test::TempDir;

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.emplace_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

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

// What a command line cannot do is an error that names the reason, never a
// silent choice: an unknown switch, a second export, a name too many, an
// output named for another kind of file, an output that is the movie.
TEST(CommandLineTest, LinesThatCannotRunSayWhy) {
  struct Case {
    std::initializer_list<const char*> args;
    const char* error;  // a part of the usage error; "" for none
  };
  const Case cases[] = {
      {{"-frobnicate", "/m/movie.qmv"}, "unknown option -frobnicate"},
      {{"/m/movie.qmv", "-x"}, "unknown option -x"},
      {{"-exportSWF", "-exportHTML", "/m/movie.qmv"}, "one export per run: -exportHTML"},
      {{"-exportSWF", "/m/movie.qmv", "-exportswf"}, "one export per run"},
      {{"-exportSWF", "/m/movie.qmv", "/o/a.swf", "/o/b.swf"}, "/o/b.swf is one too many"},
      {{"-exportSWF"}, "no movie named"},
      {{"-exportSWF", "/m/movie.qmv", "/o/x.png"}, "the output /o/x.png is not named as SWF output"},
      {{"-exportHTML", "/m/movie.qmv", "/o/page.swf"}, "is not named as HTML output"},
      {{"-exportSWF", "/m/movie.qmv", "/o/noextension"}, "give it the extension .swf"},
      {{"-exportSWF", "/m/movie.swf"}, "the default output /m/movie.swf is the movie itself"},
      {{"-exportSWF", "/m/movie.swf", "/m/./x/../movie.swf"}, "the output /m/./x/../movie.swf is the movie itself"},
      {{"-exportSWF", "/m/movie.qmv", "/o/OUT.SWF"}, ""},
      {{"-exportHTML", "/m/movie.qmv", "/o/page.htm"}, ""},
      {{"-exportHTML", "/m/movie.swf"}, ""},
      {{"/m/movie.qmv", "/m/other.qmv"}, ""},
      {{"/p", "/m/movie.qmv"}, ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    SCOPED_TRACE(line);
    const std::string error = Parse(c.args).GetUsageError().ToUtf8();
    if (*c.error == 0) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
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
  EXPECT_NE(RunBatchExport(Parse({"-exportAVI", dir.File("movie.qmv").c_str(), "/proc/no/such/dir/x.avi"})), 0);
  EXPECT_EQ(services->messages.size(), 4u);
}

// An export never writes over the movie it is made from: a foreign SWF
// exported without an output name, or as the SWF of a page, keeps its
// bytes.
TEST(BatchExportTest, TheMovieItselfIsNeverTheOutput) {
  ScopedServices<> services;
  TempDir dir;
  SaveMovie(dir, "movie.qmv");
  ASSERT_EQ(RunBatchExport(Parse({"-exportSWF", dir.File("movie.qmv").c_str(), dir.File("foreign.swf").c_str()})), 0);
  const std::vector<BYTE> foreign = kovrin::test::ReadFileBytes(dir.File("foreign.swf"));
  EXPECT_EQ(RunBatchExport(Parse({"-exportSWF", dir.File("foreign.swf").c_str()})), 2);
  // The page's SWF would be foreign.swf beside foreign.html.
  EXPECT_EQ(RunBatchExport(Parse({"-exportHTML", dir.File("foreign.swf").c_str()})), 1);
  EXPECT_EQ(kovrin::test::ReadFileBytes(dir.File("foreign.swf")), foreign);
  EXPECT_FALSE(FileExists(dir.File("foreign.html")));
  ASSERT_EQ(services->messages.size(), 2u);
  EXPECT_NE(services->messages[0].text.Find(CString(u"is the movie itself")), -1);
  EXPECT_NE(services->messages[1].text.Find(CString(u"is the file of the movie being exported")), -1);
}

// The page and its SWF are written together: when the page cannot be
// written, an SWF of that name keeps its old bytes.
TEST(BatchExportTest, PageAndSwfChangeTogetherOrNotAtAll) {
  ScopedServices<> services;
  TempDir dir;
  SaveMovie(dir, "movie.qmv");
  kovrin::test::WriteFileText(dir.File("page.swf"), "old swf");
  // A folder where the page should go: the page cannot replace it.
  ::mkdir(dir.File("page.html").c_str(), 0700);
  EXPECT_EQ(RunBatchExport(Parse({"-exportHTML", dir.File("movie.qmv").c_str(), dir.File("page.html").c_str()})), 1);
  EXPECT_EQ(kovrin::test::ReadFileText(dir.File("page.swf")), "old swf");
  // Nothing is left beside them either.
  EXPECT_EQ(ListFolder(dir.File("")), (std::vector<std::string>{"movie.qmv", "page.html", "page.swf"}));
  // Without an SWF before, none is left behind.
  ::unlink(dir.File("page.swf").c_str());
  EXPECT_EQ(RunBatchExport(Parse({"-exportHTML", dir.File("movie.qmv").c_str(), dir.File("page.html").c_str()})), 1);
  EXPECT_FALSE(FileExists(dir.File("page.swf")));
}

// A movie file is input from outside: the SWF file and the template it names
// are used only inside the page's folder, the template folder and the
// movie's own folder.
TEST(BatchExportTest, PublishingPathsStayInsideTheirFolders) {
  struct Case {
    const char* name;
    const char* swf;        // the movie's SWF file ("" for the default)
    const char* templ;      // the movie's template ("" for the default)
    const char* written;    // the SWF file written, under out/ ("" when refused)
    const char* pageNames;  // what the page calls it
  };
  const Case cases[] = {
      {"default", "", "", "page.swf", "page.swf"},
      {"a subfolder", "sub/clip.swf", "", "sub/clip.swf", "sub/clip.swf"},
      {"a stored Windows path", "sub\\clip.swf", "", "sub/clip.swf", "sub/clip.swf"},
      {"up and out", "../outside.swf", "", "", ""},
      {"down, up and out", "sub/../../outside.swf", "", "", ""},
      {"absolute", "@/outside.swf", "", "", ""},
      {"a drive", "C:\\outside.swf", "", "", ""},
      {"through a link", "link/outside.swf", "", "", ""},
      {"a file that links out", "leak.swf", "", "", ""},
      {"a dangling link that leads out", "dangle.swf", "", "", ""},
      {"a link to a file inside", "alias.swf", "", "sub/kept.swf", "alias.swf"},
      {"a template beside the movie", "", "mine.qhtml", "page.swf", "page.swf"},
      {"a template by a bare name beside the movie", "", "mine", "page.swf", "page.swf"},
      {"a template elsewhere", "", "@/secret.txt", "", ""},
      {"a template up from the movie", "", "@/movies/../secret.txt", "", ""},
      {"a template elsewhere without its extension", "", "@/secret", "", ""},
  };
  TempDir dir;
  ::mkdir(dir.File("movies").c_str(), 0700);
  ::mkdir(dir.File("out").c_str(), 0700);
  ::mkdir(dir.File("out/sub").c_str(), 0700);
  ::symlink(dir.File("").c_str(), dir.File("out/link").c_str());
  kovrin::test::WriteFileText(dir.File("secret.txt"), "SECRET [[movie]]");
  kovrin::test::WriteFileText(dir.File("movies/mine.qhtml"), "MINE [[movie]]");
  // The loader adds the extension to a name without one.
  kovrin::test::WriteFileText(dir.File("secret.qhtml"), "SECRET [[movie]]");
  kovrin::test::WriteFileText(dir.File("victim.txt"), "VICTIM");
  ::symlink("../victim.txt", dir.File("out/leak.swf").c_str());
  ::symlink("../created.swf", dir.File("out/dangle.swf").c_str());
  kovrin::test::WriteFileText(dir.File("out/sub/kept.swf"), "old");
  ::symlink("sub/kept.swf", dir.File("out/alias.swf").c_str());
  const std::string root = dir.File("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedServices<> services;
    auto resolve = [&](const char* p) {
      return CString::FromUtf8(p[0] == '@' ? root.substr(0, root.size() - 1) + (p + 1) : std::string(p));
    };
    const std::string moviePath = dir.File("movies/movie.qmv");
    {
      CDorvoDoc doc;
      doc.OnNewDocument();
      doc.GetDocObj()->SetSpecifiedSwfFile(resolve(c.swf), *c.swf == 0);
      doc.GetDocObj()->SetCustomTemplate(resolve(c.templ), *c.templ == 0);
      ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(moviePath)));
    }
    const int status = RunBatchExport(Parse({"-exportHTML", moviePath.c_str(), dir.File("out/page.html").c_str()}));
    EXPECT_FALSE(FileExists(dir.File("outside.swf")));
    EXPECT_FALSE(FileExists(dir.File("created.swf")));
    EXPECT_EQ(kovrin::test::ReadFileText(dir.File("victim.txt")), "VICTIM");
    if (*c.written == 0) {
      EXPECT_EQ(status, 1);
      EXPECT_FALSE(FileExists(dir.File("out/page.html")));
      ASSERT_EQ(services->messages.size(), 1u);
      continue;
    }
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(services->messages.empty());
    CSwfFile swf;
    EXPECT_TRUE(swf.Open(CString::FromUtf8(dir.File(std::string("out/") + c.written))));
    const std::string page = kovrin::test::ReadFileText(dir.File("out/page.html"));
    EXPECT_NE(page.find(c.pageNames), std::string::npos) << page;
    EXPECT_EQ(page.find("SECRET"), std::string::npos);
    EXPECT_EQ(page.find("MINE") != std::string::npos, *c.templ != 0) << page;
    ::unlink(dir.File("out/page.html").c_str());
    ::unlink(dir.File(std::string("out/") + c.written).c_str());
  }
}

// An export killed between putting the page and its SWF in place leaves
// the old SWF under a hidden name; the next export into that folder removes
// those of a process that is gone, and nothing else.
TEST(BatchExportTest, AKilledExportsKeptOldFilesGoWithTheNextExport) {
  TempDir dir;
  SaveMovie(dir, "movie.qmv");
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string stale = ".kovrin-old-" + std::to_string(child) + "-0";
  // A live process's (pid 1 always runs) and names not of the pattern stay.
  const std::vector<std::string> kept = {".kovrin-old-1-0", ".kovrin-old-x-0", ".kovrin-old-" + std::to_string(child)};
  kovrin::test::WriteFileText(dir.File(stale), "old swf");
  for (const std::string& name : kept) kovrin::test::WriteFileText(dir.File(name), "other");
  ScopedServices<> services;
  ASSERT_EQ(RunBatchExport(Parse({"-exportHTML", dir.File("movie.qmv").c_str(), dir.File("page.html").c_str()})), 0);
  EXPECT_FALSE(FileExists(dir.File(stale)));
  for (const std::string& name : kept) EXPECT_TRUE(FileExists(dir.File(name))) << name;
}

// The page's default SWF name is made from the page's own: a link planted
// under it (an archive unpacked into the folder) must not take the movie
// elsewhere; one to a file inside the folder still works.
TEST(BatchExportTest, TheDefaultSwfBesideThePageIsNotWrittenThroughALinkLeadingOut) {
  TempDir dir;
  SaveMovie(dir, "movie.qmv");
  ::mkdir(dir.File("out").c_str(), 0700);
  kovrin::test::WriteFileText(dir.File("victim"), "VICTIM");
  ::symlink("../victim", dir.File("out/page.swf").c_str());
  {
    ScopedServices<> services;
    EXPECT_EQ(RunBatchExport(Parse({"-exportHTML", dir.File("movie.qmv").c_str(), dir.File("out/page.html").c_str()})), 1);
    EXPECT_EQ(services->messages.size(), 1u);
  }
  EXPECT_EQ(kovrin::test::ReadFileText(dir.File("victim")), "VICTIM");
  EXPECT_FALSE(FileExists(dir.File("out/page.html")));
  ::unlink(dir.File("out/page.swf").c_str());
  kovrin::test::WriteFileText(dir.File("out/kept.swf"), "old");
  ::symlink("kept.swf", dir.File("out/page.swf").c_str());
  EXPECT_EQ(RunBatchExport(Parse({"-exportHTML", dir.File("movie.qmv").c_str(), dir.File("out/page.html").c_str()})), 0);
  CSwfFile swf;
  EXPECT_TRUE(swf.Open(CString::FromUtf8(dir.File("out/kept.swf"))));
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

using kovrin::test::ProgramRun;
using kovrin::test::RunProgram;

// The program as a user of command-line tools meets it: the help's
// descriptions stand in one column; a line it cannot run is an error with
// the usage and status 2, before any window or file; messages read as
// "kovrin: error: ..." with no button name after them.
TEST(BatchExportTest, TheProgramSpeaksAsACommandLineTool) {
  TempDir dir;
  SaveMovie(dir, "movie.qmv");
  const ProgramRun help = RunProgram(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  std::set<size_t> columns;
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  -", 0) != 0) continue;
    const size_t gap = line.find("  ", 2);
    ASSERT_NE(gap, std::string::npos) << line;
    columns.insert(line.find_first_not_of(' ', gap));
  }
  EXPECT_EQ(columns.size(), 1u) << help.out;
  // Every export switch the program takes is in the help.
  for (const char* option : {"-exportSWF", "-exportHTML", "-exportAVI"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;

  struct Case {
    std::vector<std::string> args;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {{"-frobnicate", dir.File("movie.qmv")}, 2, "kovrin: unknown option -frobnicate\nUsage: kovrin"},
      {{"-exportSWF", dir.File("movie.qmv"), dir.File("x.png")}, 2, "is not named as SWF output"},
      {{"-exportSWF", "-exportHTML", dir.File("movie.qmv")}, 2, "one export per run"},
      {{"-exportSWF", dir.File("none.qmv"), dir.File("none.swf")}, 1, "kovrin: error: cannot open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const ProgramRun run = RunProgram(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("[OK]"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(FileExists(dir.File("x.png")));
  EXPECT_FALSE(FileExists(dir.File("movie.swf")));
}
#endif


// A movie exported as video: every frame as the player shows it, at the
// stage's size and the movie's rate, in a file FFmpeg reads; an export that
// fails leaves the old file alone.
TEST(BatchExportTest, ExportsAvi) {
  ScopedServices<> services;
  TempDir dir;
  {
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    root.SetFrameRate(10);
    root.SetSwfVersion(6);
    root.SetStageSize(160, 120);
    root.SetBackgroundColor(CColor(200, 30, 40, 255));
    ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(dir.File("movie.qmv"))));
  }
  ASSERT_EQ(RunBatchExport(Parse({"-exportAVI", dir.File("movie.qmv").c_str()})), 0);
  const std::string avi = dir.File("movie.avi");
  kovrin::test::SFfmpegProbe probe;
  ASSERT_TRUE(kovrin::test::ProbeWithFfmpeg(avi, probe));
  // The movie's own compressor: a new movie's is the uncompressed one.
  EXPECT_EQ(probe.videoCodec, "rawvideo");
  EXPECT_EQ(probe.width, 160);
  EXPECT_EQ(probe.height, 120);
  EXPECT_GE(probe.videoPackets, 1);
  std::vector<BYTE> first;
  SVideoInfo info;
  std::string error;
  ASSERT_TRUE(DecodeVideoFile(avi, [&](double, int w, int h, const BYTE* p) {
    first.assign(p, p + size_t(w) * size_t(h) * 4);
    return false;
  }, info, error)) << error;
  const BYTE* centre = &first[(60 * 160 + 80) * 4];
  EXPECT_NEAR(centre[2], 200, 12);
  EXPECT_NEAR(centre[1], 30, 12);
  EXPECT_NEAR(centre[0], 40, 12);
  kovrin::test::WriteArtifact(".avi", kovrin::test::ReadFileBytes(avi));
  EXPECT_TRUE(services->messages.empty());
}

}  // namespace

}  // namespace batch_export_test
