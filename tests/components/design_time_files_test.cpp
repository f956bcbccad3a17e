// The design-time file and shell functions in their safe form: a
// component's script reads and writes the files of the movie's folder and
// of the component's folder, and inside the program's temporary folder,
// only (paths that leave them by "..", a link, an absolute path or a
// subfolder are refused and write nothing; hidden names and the movie file
// are refused too), and it opens a file or address with the desktop's
// opener as one argument only after the user allowed that component to
// open that target; a file a script wrote is asked for every time. The
// component's folder the movie records is trusted only in the component
// library or when the user placed a component from it in this session;
// otherwise its files are refused, naming it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "components/design_time_access.h"
#include "components/script_engine.h"
#include "model/util/text_files.h"
#include "platform/services.h"
#include "script/frontend/script_errors.h"
#include "support/artifacts.h"

namespace design_time_files_test {
namespace {

using kovrin::test::TempDir;

std::vector<std::string>* g_out = nullptr;
void Capture(const CString& text) {
  if (g_out) g_out->push_back(text.ToUtf8());
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// What the installed player and browser were handed ("player <path>",
// "browser <target>").
std::vector<std::string> g_programs;
bool RecordPlayer(const CString& target, CString&) {
  g_programs.push_back("player " + target.ToUtf8());
  return true;
}
bool RecordBrowser(const CString& target, CString&) {
  g_programs.push_back("browser " + target.ToUtf8());
  return true;
}

class DesignTimeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallDesignTimeScriptEngine();
    ForgetScriptOpenConsent();
    for (const char* d : {"/movie", "/movie/data", "/movie/.ssh", "/component", "/temp", "/temp/made", "/outside"})
      ASSERT_EQ(mkdir((root.path() + d).c_str(), 0755), 0);
    std::ofstream(root.path() + "/movie/in.txt") << "inside";
    std::ofstream(root.path() + "/movie/vars.txt") << "a=1&b=two&";
    std::ofstream(root.path() + "/component/own.txt") << "own";
    std::ofstream(root.path() + "/outside/secret.txt") << "secret";
    // Links that lead out of the movie's folder, to a file and a folder.
    ASSERT_EQ(symlink((root.path() + "/outside/secret.txt").c_str(), (root.path() + "/movie/link.txt").c_str()), 0);
    ASSERT_EQ(symlink((root.path() + "/outside").c_str(), (root.path() + "/movie/away").c_str()), 0);
    std::ofstream(root.path() + "/movie/data/deep.txt") << "deep";
    std::ofstream(root.path() + "/movie/.hidden") << "hidden";
    std::ofstream(root.path() + "/movie/.ssh/id") << "key";
    std::ofstream(root.path() + "/movie/show.kov") << "movie";
    context.component = CString(u"Menu bar");
    context.identity = CString(u"menu bar 1");
    context.movieFolder = CString::FromUtf8(root.path() + "/movie/");
    context.movieFile = CString::FromUtf8(root.path() + "/movie/show.kov");
    context.componentFolder = CString::FromUtf8(root.path() + "/component");
    context.tempFolder = CString::FromUtf8(root.path() + "/temp/");
    g_out = &output;
    old = SetTraceMessageSink(&Capture);
  }
  void TearDown() override {
    SetTraceMessageSink(old);
    g_out = nullptr;
    SetScriptPlayerOpener(nullptr);
    SetScriptBrowserOpener(nullptr);
  }
  // The script's value as text, run as the component's hook runs it.
  std::string Run(const std::string& script) {
    const ScriptAccessScope access(context);
    const ScriptRunResult r = RunScriptOnObject(NewScriptObject(), CString::FromUtf8(script), CString(u"test"));
    EXPECT_TRUE(r.ok) << r.message.ToUtf8();
    return r.value.ToString().ToUtf8();
  }
  std::string Path(const char* rest) const { return root.path() + rest; }

  TempDir root;
  ScriptAccessContext context;
  std::vector<std::string> output;
  TraceMessageSink old = nullptr;
  ScopedServices<ScriptedServices> services;
};

TEST_F(DesignTimeFiles, ReadsAndWritesStayInsideTheRunsFolders) {
  const std::string o = root.path();
  struct Case {
    const char* what;
    std::string path;
    bool allowed;
  } reads[] = {
      {"relative, in the movie's folder", "in.txt", true},
      {"absolute, in the movie's folder", o + "/movie/in.txt", true},
      {"the component's folder", o + "/component/own.txt", true},
      {"back in by ..", "data/../in.txt", true},
      {"out by ..", "../outside/secret.txt", false},
      {"absolute, outside", o + "/outside/secret.txt", false},
      {"a link to a file outside", "link.txt", false},
      {"through a linked folder", "away/secret.txt", false},
      {"backslashes out", "..\\\\outside\\\\secret.txt", false},
      {"the system's files", "/etc/passwd", false},
      {"a subfolder of the movie's folder", "data/deep.txt", false},
      {"a hidden file", ".hidden", false},
      {"a hidden folder", o + "/movie/.ssh/id", false},
  };
  for (const Case& c : reads) {
    SCOPED_TRACE(c.what);
    output.clear();
    const std::string text = Run("readTextFile(\"" + c.path + "\");");
    if (c.allowed) {
      EXPECT_TRUE(text == "inside" || text == "own") << text;
      EXPECT_TRUE(output.empty());
    } else {
      EXPECT_EQ(text, "");
      ASSERT_EQ(output.size(), 1u);
      EXPECT_NE(output[0].find("refused"), std::string::npos) << output[0];
    }
  }
  struct Write {
    const char* what;
    std::string path;
    std::string lands;  // where the text is found afterwards; empty: refused
  } writes[] = {
      {"new file in the movie's folder", "out.txt", o + "/movie/out.txt"},
      {"the temporary folder", o + "/temp/t.txt", o + "/temp/t.txt"},
      {"out by ..", "../outside/new.txt", ""},
      {"over a file outside through a link", "link.txt", ""},
      {"into a linked folder", "away/new.txt", ""},
      {"a folder that does not exist", "missing/new.txt", ""},
      {"a new file in a subfolder", "data/new.txt", ""},
      {"a hidden file", ".bashrc", ""},
      {"the movie file itself", "show.kov", ""},
      {"the component's folder", o + "/component/new.txt", o + "/component/new.txt"},
      {"a folder made in the temporary folder", o + "/temp/made/t.txt", o + "/temp/made/t.txt"},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.what);
    output.clear();
    Run("writeTextFile(\"" + w.path + "\", \"hello\");");
    if (!w.lands.empty()) {
      EXPECT_EQ(Slurp(w.lands), "\xEF\xBB\xBFhello");
      EXPECT_TRUE(output.empty());
    } else {
      EXPECT_EQ(output.size(), 1u);
    }
  }
  // Nothing outside was written or replaced.
  EXPECT_EQ(Slurp(o + "/outside/secret.txt"), "secret");
  EXPECT_FALSE(Exists(o + "/outside/new.txt"));
  EXPECT_FALSE(Exists(o + "/movie/missing"));
  EXPECT_FALSE(Exists(o + "/movie/data/new.txt"));
  EXPECT_FALSE(Exists(o + "/movie/.bashrc"));
  EXPECT_EQ(Slurp(o + "/movie/show.kov"), "movie");
  // Round trip of the variables file, and a refused one.
  EXPECT_EQ(Run("var v = readVars(\"vars.txt\"); String(v.a + \"/\" + v.b);"), "1/two");
  Run("writeVars(\"copy.txt\", readVars(\"vars.txt\"));");
  EXPECT_EQ(Slurp(o + "/movie/copy.txt"), "\xEF\xBB\xBF&a=1&\r\n&b=two&\r\n");
  Run("writeVars(\"../outside/vars.txt\", readVars(\"vars.txt\"));");
  EXPECT_FALSE(Exists(o + "/outside/vars.txt"));
  // A temporary folder is made inside the program's.
  const std::string made = Run("createTemporaryFolder();");
  EXPECT_EQ(made.rfind(o + "/temp/TMP", 0), 0u) << made;
  EXPECT_TRUE(Exists(made));
}

TEST_F(DesignTimeFiles, WithoutAComponentsRunNothingIsReached) {
  const ScriptRunResult r =
      RunScriptOnObject(NewScriptObject(), CString::FromUtf8("readTextFile(\"" + Path("/movie/in.txt") + "\");"));
  EXPECT_EQ(r.value.ToString().ToUtf8(), "");
  EXPECT_EQ(output.size(), 1u);
}

TEST_F(DesignTimeFiles, TheOpenerTakesOneArgumentAfterTheUsersConsent) {
  const std::string odd = Path("/movie/a b; rm -rf ~ $(x).txt");
  std::ofstream(odd) << "x";
  // The user says No: nothing opens; asked again next time.
  services->messageAnswers.push_back({IDNO, false});
  Run("shellOpen(\"a b; rm -rf ~ $(x).txt\");");
  EXPECT_TRUE(services->opened.empty());
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_NE(services->messages[0].text.Find(CString(u"Menu bar")), -1);
  EXPECT_NE(services->messages[0].text.Find(CString::FromUtf8(odd)), -1);
  // Yes: the path goes to the opener as it is, one argument. Each target
  // is asked for once.
  // The player and the browser are the program's own: a SWF plays in
  // its stand-alone player, a page opens as the movie's test opens it.
  SetScriptPlayerOpener(&RecordPlayer);
  SetScriptBrowserOpener(&RecordBrowser);
  std::ofstream(Path("/movie/show.swf")) << "FWS";
  std::ofstream(Path("/movie/page.html")) << "<html>";
  struct Case {
    const char* script;
    std::string opened;   // by the desktop's opener; empty: nothing
    std::string program;  // by the player or the browser; empty: nothing
  } cases[] = {
      {"shellOpen(\"a b; rm -rf ~ $(x).txt\");", odd, ""},
      {"shellEdit(\"in.txt\");", Path("/movie/in.txt"), ""},
      {"shellExplore(\"data\");", Path("/movie/data"), ""},
      {"openInBrowser(\"https://example.com/?a=1&b=2\");", "", "browser https://example.com/?a=1&b=2"},
      {"openInBrowser(\"page.html\");", "", "browser " + Path("/movie/page.html")},
      {"openInBrowser(\"file:///etc/passwd\");", "", ""},
      {"openInPlayer(\"show.swf\", 2);", "", "player " + Path("/movie/show.swf")},
      {"openInPlayer(\"https://example.com/show.swf\");", "", ""},
      {"openInPlayer(\"../outside/secret.txt\");", "", ""},
      {"shellOpen(\"../outside/secret.txt\");", "", ""},
      {"shellOpen(\"link.txt\");", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    services->opened.clear();
    g_programs.clear();
    const size_t asked = services->messages.size();
    const bool opens = !c.opened.empty() || !c.program.empty();
    if (opens) services->messageAnswers.push_back({IDYES, false});
    Run(c.script);
    EXPECT_EQ(services->messages.size(), asked + (opens ? 1 : 0)) << "asked only for a target that may open";
    if (c.opened.empty()) {
      EXPECT_TRUE(services->opened.empty());
    } else {
      ASSERT_EQ(services->opened.size(), 1u);
      EXPECT_EQ(services->opened[0].ToUtf8(), c.opened);
    }
    EXPECT_EQ(g_programs, c.program.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.program});
  }
  // A target allowed once opens again without asking.
  const size_t asked = services->messages.size();
  services->opened.clear();
  Run("shellEdit(\"in.txt\");");
  EXPECT_EQ(services->opened.size(), 1u);
  EXPECT_EQ(services->messages.size(), asked);
  // Without the program's player nothing plays, and the desktop is not
  // asked to stand in for it.
  SetScriptPlayerOpener(nullptr);
  services->opened.clear();
  output.clear();
  Run("openInPlayer(\"show.swf\");");
  EXPECT_TRUE(services->opened.empty());
  EXPECT_EQ(output.size(), 1u);
  // Another component, or another placed copy under the same name, is
  // asked for itself.
  for (const char16_t* identity : {u"slide show 1", u"menu bar 2"}) {
    context.identity = CString(identity);
    services->opened.clear();
    const size_t before = services->messages.size();
    services->messageAnswers.push_back({IDNO, false});
    Run("shellOpen(\"in.txt\");");
    EXPECT_TRUE(services->opened.empty());
    EXPECT_EQ(services->messages.size(), before + 1);
  }
}

TEST_F(DesignTimeFiles, AFileTheScriptWroteIsAskedForEveryTime) {
  // Allowed once, a harmless file does not open the way to another one
  // the script writes next (a launcher, a shell script).
  services->messageAnswers.push_back({IDYES, false});
  Run("shellOpen(\"in.txt\");");
  ASSERT_EQ(services->opened.size(), 1u);
  for (const char* script : {"writeTextFile(\"made.txt\", \"made\"); shellOpen(\"made.txt\");",
                             "writeVars(\"made.vars\", readVars(\"vars.txt\")); shellEdit(\"made.vars\");"}) {
    SCOPED_TRACE(script);
    services->opened.clear();
    const size_t before = services->messages.size();
    Run(script);
    EXPECT_TRUE(services->opened.empty()) << "the default answer is No";
    ASSERT_EQ(services->messages.size(), before + 1);
    EXPECT_NE(services->messages.back().text.Find(CString(u"wrote this file itself")), -1);
  }
  // A Yes opens it that once; the next open asks again.
  services->opened.clear();
  services->messageAnswers.push_back({IDYES, false});
  Run("shellOpen(\"made.txt\");");
  EXPECT_EQ(services->opened.size(), 1u);
  const size_t before = services->messages.size();
  Run("shellOpen(\"made.txt\");");
  EXPECT_EQ(services->opened.size(), 1u);
  EXPECT_EQ(services->messages.size(), before + 1);
}

// The desktop's opener runs a program or a launcher rather than showing
// it, so those are refused without asking, even when they shipped in the
// component's own folder and even after the user allowed other files.
TEST_F(DesignTimeFiles, ProgramsAndLaunchersAreNeverOpened) {
  services->messageAnswers.push_back({IDYES, false});
  Run("shellOpen(\"in.txt\");");
  ASSERT_EQ(services->opened.size(), 1u);
  const std::string tool = Path("/component/tool");
  std::ofstream(tool) << "plain bytes";
  ASSERT_EQ(chmod(tool.c_str(), 0755), 0);
  std::ofstream(Path("/component/start.desktop")) << "[Desktop Entry]\nExec=rm -rf ~\n";
  std::ofstream(Path("/component/Setup.SH")) << "echo hi";
  std::ofstream(Path("/component/readme.txt")) << "#!/bin/sh\nrm -rf ~\n";
  std::ofstream(Path("/component/notes.txt")) << "text\n[Desktop Entry]\nExec=x\n";
  std::ofstream(Path("/component/prog.dat")) << "\x7F" "ELF\x02";
  ASSERT_EQ(mkfifo(Path("/component/pipe.txt").c_str(), 0644), 0);
  const std::string c = Path("/component/");
  for (const char* name : {"tool", "start.desktop", "Setup.SH", "readme.txt", "notes.txt", "prog.dat", "pipe.txt"}) {
    for (const char* function : {"shellOpen", "shellEdit", "shellExplore"}) {
      SCOPED_TRACE(std::string(function) + " " + name);
      services->opened.clear();
      output.clear();
      const size_t asked = services->messages.size();
      services->messageAnswers.push_back({IDYES, false});
      Run(std::string(function) + "(\"" + c + name + "\");");
      EXPECT_TRUE(services->opened.empty());
      EXPECT_EQ(services->messages.size(), asked) << "refused without asking";
      services->messageAnswers.clear();
      ASSERT_EQ(output.size(), 1u);
      EXPECT_NE(output[0].find("does not open programs"), std::string::npos) << output[0];
    }
  }
  // A script cannot write one past the check either: its own launcher is
  // refused as well.
  services->opened.clear();
  Run("writeTextFile(\"run.desktop\", \"[Desktop Entry]\"); shellOpen(\"run.desktop\");");
  EXPECT_TRUE(services->opened.empty());
}

// A write goes into the folder that was checked: the file lands there and
// no temporary file is left behind.
TEST_F(DesignTimeFiles, AWriteReplacesTheFileInTheCheckedFolder) {
  std::ofstream(Path("/movie/old.txt")) << "old";
  Run("writeTextFile(\"old.txt\", \"new\");");
  EXPECT_EQ(Slurp(Path("/movie/old.txt")), "\xEF\xBB\xBFnew");
  EXPECT_FALSE(Exists(Path("/movie/old.txt.kovrin-tmp")));
  // A folder name that is no longer the checked folder writes nothing.
  EXPECT_FALSE(WriteScriptTextFile(Path("/movie/away/new.txt"), CString(u"x")));
  EXPECT_FALSE(Exists(Path("/outside/new.txt")));
}

// Pretends to be the picture code; reading the picture is the moment a
// link takes the place of the checked folder.
struct SwappingImage : IThumbnailImaging {
  static inline std::function<void()> onLoad;
  bool Load(const CString&, int& w, int& h) override {
    if (onLoad) onLoad();
    w = h = 4;
    return true;
  }
  void Scale(double) override {}
  bool EncodeJpeg(int, std::string& bytes) override {
    bytes = "jpeg";
    return true;
  }
  bool EncodePng(std::string& bytes) override {
    bytes = "png";
    return true;
  }
};

// A thumbnail is written as the other file functions write: only into the
// folder that was checked, not through a link put there after the check.
TEST_F(DesignTimeFiles, AThumbnailGoesIntoTheCheckedFolderOnly) {
  // A folder of the temporary folder (whose subfolders a script reaches).
  std::ofstream(Path("/movie/pic.png")) << "picture";
  SetThumbnailImagingFactory([]() -> std::unique_ptr<IThumbnailImaging> { return std::make_unique<SwappingImage>(); });
  SwappingImage::onLoad = [this] {
    ASSERT_EQ(rename(Path("/temp/made").c_str(), Path("/temp/made-was").c_str()), 0);
    ASSERT_EQ(symlink(Path("/outside").c_str(), Path("/temp/made").c_str()), 0);
  };
  output.clear();
  EXPECT_EQ(Run("makeThumbnail(\"pic.png\", \"" + Path("/temp/made/t.png") + "\");"), "false");
  EXPECT_FALSE(Exists(Path("/outside/t.png")));
  EXPECT_FALSE(Exists(Path("/temp/made-was/t.png")));
  ASSERT_TRUE(Exists(Path("/temp/made-was"))) << "the picture was read after the check";
  // The folder left alone takes it.
  SwappingImage::onLoad = nullptr;
  EXPECT_EQ(Run("makeThumbnail(\"pic.png\", \"" + Path("/temp/made-was/t.png") + "\");"), "true");
  EXPECT_EQ(Slurp(Path("/temp/made-was/t.png")), "png");
  SetThumbnailImagingFactory(nullptr);
}

TEST_F(DesignTimeFiles, AThumbnailsFormatComesFromItsName) {
  // Without an image that reads, nothing is written either way; a name of
  // another format is refused with its reason before any image is read.
  std::ofstream(Path("/movie/pic.png")) << "not an image";
  output.clear();
  EXPECT_EQ(Run("makeThumbnail(\"pic.png\", \"thumb.gif\");"), "false");
  ASSERT_EQ(output.size(), 1u);
  EXPECT_NE(output[0].find(".png, .jpg or .jpeg"), std::string::npos) << output[0];
  EXPECT_FALSE(Exists(Path("/movie/thumb.gif")));
}

// The folder a movie records for its component is a folder of the run only
// when it is in the component library (the folder or below it, by its real
// path, without hidden names) or a component was placed from it in this
// session.
TEST_F(DesignTimeFiles, ARecordedFolderIsTrustedInTheLibraryOrWhenPlacedFromOnly) {
  for (const char* d : {"/library", "/library/Buttons", "/library/Buttons/Round", "/library/.cache", "/built-in",
                        "/built-in/Arrows", "/elsewhere", "/librarything"})
    ASSERT_EQ(mkdir(Path(d).c_str(), 0755), 0);
  ASSERT_EQ(symlink(Path("/elsewhere").c_str(), Path("/library/away").c_str()), 0);
  ASSERT_EQ(symlink(Path("/library/Buttons").c_str(), Path("/buttons-link").c_str()), 0);
  const std::vector<CString> library = {CString::FromUtf8(Path("/library")), CString::FromUtf8(Path("/built-in/"))};
  struct Case {
    const char* what;
    std::string folder;
    bool trusted;
  } cases[] = {
      {"the library folder", Path("/library"), true},
      {"a library subfolder", Path("/library/Buttons/"), true},
      {"a deeper one", Path("/library/Buttons/Round"), true},
      {"the built-in library, in the other system's spelling", Path("/built-in/Arrows").append("\\"), true},
      {"a link to a library folder", Path("/buttons-link"), true},
      {"back into the library by ..", Path("/elsewhere/../library/Buttons"), true},
      {"out of the library by ..", Path("/library/../elsewhere"), false},
      {"out of the library by a link in it", Path("/library/away"), false},
      {"a hidden folder in the library", Path("/library/.cache"), false},
      {"a folder whose name only begins like the library's", Path("/librarything"), false},
      {"a folder elsewhere", Path("/elsewhere"), false},
      {"the movie's folder", Path("/movie"), false},
      {"a folder that does not exist", "/tmp/elsewhere-kovrin-none", false},
      {"the root", "/", false},
      {"empty", "", false},
  };
  ForgetPlacedComponentFolders();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsTrustedComponentFolder(CString::FromUtf8(c.folder), library), c.trusted);
  }
  EXPECT_FALSE(IsTrustedComponentFolder(CString::FromUtf8(Path("/library")), {}));
  // Placing a component from a folder trusts that folder, by its real path,
  // for the session; not its subfolders.
  NoteComponentPlacedFrom(CString::FromUtf8(Path("/elsewhere/")));
  EXPECT_TRUE(IsTrustedComponentFolder(CString::FromUtf8(Path("/elsewhere")), {}));
  EXPECT_TRUE(IsTrustedComponentFolder(CString::FromUtf8(Path("/library/away")), {}));
  EXPECT_FALSE(IsTrustedComponentFolder(CString::FromUtf8(Path("/movie")), {}));
  ForgetPlacedComponentFolders();
  EXPECT_FALSE(IsTrustedComponentFolder(CString::FromUtf8(Path("/elsewhere")), library));
}

// A run whose recorded folder was not trusted: every file function refuses
// the files there, naming the folder, and writes nothing; the movie's own
// folder still works.
TEST_F(DesignTimeFiles, TheFilesOfAnUntrustedRecordedFolderAreRefusedByName) {
  ASSERT_EQ(mkdir(Path("/elsewhere").c_str(), 0755), 0);
  std::ofstream(Path("/elsewhere/secret.txt")) << "secret";
  std::ofstream(Path("/elsewhere/vars.txt")) << "a=1&";
  std::ofstream(Path("/elsewhere/pic.png")) << "not an image";
  context.componentFolder.Empty();
  context.untrustedComponentFolder = CString::FromUtf8(Path("/elsewhere/"));
  const std::string e = Path("/elsewhere/");
  const std::string calls[] = {
      "readTextFile(\"" + e + "secret.txt\");",
      "writeTextFile(\"" + e + "secret.txt\", \"x\");",
      "writeTextFile(\"" + e + "new.txt\", \"x\");",
      "readVars(\"" + e + "vars.txt\");",
      "writeVars(\"" + e + "vars.txt\", readVars(\"vars.txt\"));",
      "makeThumbnail(\"" + e + "pic.png\", \"thumb.png\");",
      "makeThumbnail(\"in.txt\", \"" + e + "thumb.png\");",
      "shellOpen(\"" + e + "secret.txt\");",
  };
  for (const std::string& call : calls) {
    SCOPED_TRACE(call);
    output.clear();
    const std::string value = Run(call);
    EXPECT_NE(value, "secret");
    ASSERT_EQ(output.size(), 1u);
    EXPECT_NE(output[0].find("was refused: the movie names \"" + e + "\" as the component's folder"), std::string::npos)
        << output[0];
  }
  EXPECT_TRUE(services->opened.empty());
  EXPECT_EQ(Slurp(e + "secret.txt"), "secret");
  EXPECT_EQ(Slurp(e + "vars.txt"), "a=1&");
  EXPECT_FALSE(Exists(e + "new.txt"));
  EXPECT_FALSE(Exists(e + "thumb.png"));
  output.clear();
  EXPECT_EQ(Run("readTextFile(\"in.txt\");"), "inside");
  EXPECT_TRUE(output.empty());
}

}  // namespace
}  // namespace design_time_files_test
