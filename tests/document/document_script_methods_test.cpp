// The movie's script face on a real document: the document's own
// properties (name, path, flags, publishing folders), the methods that
// save, export, list uploads, import and preview, and the library's items
// and file names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "components/design_time_access.h"
#include "components/script_engine.h"
#include "components/values/qj_array.h"
#include "components/values/qj_object.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/ftp_list_entry.h"
#include "document/movie_export.h"
#include "document_fixtures.h"
#include "files/temp_files.h"
#include "model/dorvo_script_object.h"
#include "model/scene_obj.h"
#include "platform/services.h"
#include "swf/format/executable_image.h"
#include "support/artifacts.h"
#include "support/made_images.h"

namespace document_script_methods_test {

using kovrin::test::TempDir;
namespace {

// Services are declared first, so they exist before the document is built and outlive it on
// teardown. The root pointer is borrowed from the document and is set only in the constructor
// body, once OnNewDocument has run.
struct Movie {
  ScopedServices<> services;
  std::unique_ptr<CDorvoDoc> doc = std::make_unique<CDorvoDoc>();
  CDocObj* root = nullptr;
  Movie() {
    InstallDesignTimeScriptEngine();
    doc->OnNewDocument();
    root = doc->GetDocObj();
    // Scene() takes the head of the scene list, so the list must hold at least one scene before a
    // test runs.
    if (root->GetSceneList().IsEmpty()) root->ResetToSingleScene();
  }
  // Gives null when the first entry is not a CSceneObj, so callers check the result before using
  // it.
  CSceneObj* Scene() { return DYNAMIC_DOWNCAST(CSceneObj, root->GetSceneList().GetHead()); }
};

// Reads through the script object, as a script would. A failed read is recorded with EXPECT, since
// the fatal ASSERT macros cannot be used in a function that returns a value; the test then goes on
// with the value as it was constructed. A property that exists but is undefined must still report
// success here.
CQJValue Get(CDorvoObj* o, const char16_t* name) {
  CQJValue v;
  EXPECT_TRUE(GetScriptObjectOf(*o)->GetProperty(CString(name), v, false)) << CString(name).ToUtf8();
  return v;
}

void Set(CDorvoObj* o, const char16_t* name, const CQJValue& v) {
  EXPECT_TRUE(GetScriptObjectOf(*o)->SetProperty(CString(name), v, false)) << CString(name).ToUtf8();
}

// Fetches the method as a property, then runs that function with the object's own script object
// and the arguments. A script error fails the test with the engine's message, while a method that
// merely refuses returns normally, so refusals are checked on the returned value.
CQJValue Call(CDorvoObj* o, const char16_t* method, const CQJValueArray& args = {}) {
  // Fetching the method is a real property read with its own effects: reading an importing method,
  // for one, already sets the document's modified mark before the call is made.
  const CQJValue f = Get(o, method);
  EXPECT_TRUE(f.IsObject()) << CString(method).ToUtf8();
  const ScriptRunResult r = CallScriptFunction(f, GetScriptObjectOf(*o), args);
  EXPECT_TRUE(r.ok) << CString(method).ToUtf8() << ": " << r.message.ToUtf8();
  return r.value;
}

CQJValue Text(const std::string& s) { return CQJValue(CString::FromUtf8(s)); }

TEST(DocumentScriptInterface, NamePathAndFlagsFollowTheDocument) {
  TempDir dir;
  Movie m;
  const std::string path = dir.File("first.qmv");
  // The save gives the new document its path and its title; the two reads below depend on it.
  ASSERT_TRUE(m.doc->DoSave(CString::FromUtf8(path), TRUE));
  EXPECT_EQ(Get(m.root, u"path").ToString().ToUtf8(), path);
  // The name leaves out folder and extension: first.qmv reads as "first".
  EXPECT_EQ(Get(m.root, u"name").ToString().ToUtf8(), "first");
  Set(m.root, u"name", Text("Renamed"));
  EXPECT_EQ(m.doc->GetTitle().ToUtf8(), "Renamed");

  EXPECT_TRUE(Get(m.root, u"appearInUI").ToBoolean());
  // The flag is the inverse of the document's after-open-pending state: false makes the document
  // pending, true clears it again.
  Set(m.root, u"appearInUI", CQJValue(false));
  EXPECT_TRUE(m.doc->IsAfterOpenPending());
  Set(m.root, u"appearInUI", CQJValue(true));
  EXPECT_FALSE(m.doc->IsAfterOpenPending());

  EXPECT_FALSE(Get(m.root, u"playing").ToBoolean());
  EXPECT_FALSE(Get(m.root, u"applyingAfterReplaceContent").ToBoolean());
  CDorvoObj* textTemplate = MovieObjectOfValue(Get(m.root, u"textToolSettings"));  // made on first use
  EXPECT_NE(textTemplate, nullptr);
  // Looked up after the script read on purpose, because that read is what makes the template; both
  // ways must then lead to the same object.
  EXPECT_EQ(textTemplate, m.root->FindTextTemplate());
  // No stage view shows the movie: the zoom is not there.
  EXPECT_TRUE(Get(m.root, u"zoomFactor").IsUndefined());

  m.root->SetCustomTemplate(CString(u"/templates/mine.qhtml"), false);
  EXPECT_EQ(Get(m.root, u"currentPublishProfile").ToString().ToUtf8(), "/templates/mine.qhtml");
}

TEST(DocumentScriptInterface, EqualValuesAndMethodReadsDecideTheModifiedMark) {
  Movie m;
  double w = 0, h = 0;
  m.root->GetStageSize(w, h);
  // Start from a clear mark, so that whatever creating the document left behind cannot hide the
  // effect of the steps below.
  m.doc->SetModifiedFlag(false);
  Set(m.root, u"width", CQJValue(w));  // the same width: nothing happens
  EXPECT_FALSE(m.doc->IsModified());
  Get(m.root, u"save");  // reading a saving method leaves the mark alone
  EXPECT_FALSE(m.doc->IsModified());
  // This read comes last of the three steps, because once the mark is set the earlier checks for
  // an unmodified document could no longer hold.
  Get(m.root, u"importImage");  // reading an importing method sets it
  EXPECT_TRUE(m.doc->IsModified());
  // Every method name gives a function, the same one each time.
  for (const char16_t* name :
       {u"save", u"saveAs", u"saveCopyAs", u"close", u"testInBrowser", u"testInPlayer", u"exportAVI", u"exportGIF",
        u"exportPNG", u"exportSWF", u"exportEXE", u"publish", u"addFileToFTPList", u"addASCIIFileToFTPList",
        u"addFileToFTPListRecursive", u"addASCIIFileToFTPListRecursive", u"clearFTPList", u"enqueueFTPList",
        u"importSound", u"importVideo", u"importImage", u"importAnimation", u"importVector", u"importText",
        u"previewFrame", u"previewGotoEnd", u"previewPlayMovie", u"previewPlayEffect", u"previewPlayFrames",
        u"previewPlayTimeline", u"previewRewind", u"previewStepBack", u"previewStepForward", u"previewStop",
        u"previewPlayFramesFromCurrent"}) {
    const CQJValue a = Get(m.root, name), b = Get(m.root, name);
    EXPECT_TRUE(a.IsObject()) << CString(name).ToUtf8();
    // Compares object identity, not just type: a getter that built a fresh function on each read
    // would fail here.
    EXPECT_EQ(a.GetObject(), b.GetObject()) << CString(name).ToUtf8();
  }
}

TEST(DocumentScriptInterface, PublishingFoldersAreKeptRelativeToTheMovie) {
  TempDir dir;
  // Makes both "out" and "out/swf", the two folders assigned below.
  std::filesystem::create_directories(dir.File("out/swf"));
  Movie m;
  ASSERT_TRUE(m.doc->DoSave(CString::FromUtf8(dir.File("movie.qmv")), TRUE));
  // The folder properties read back with a closing slash, while the stored form has none, so the
  // expected text adds it.
  const std::string movieFolder = dir.path() + "/";
  EXPECT_EQ(Get(m.root, u"baseQMVFolder").ToString().ToUtf8(), movieFolder);

  Set(m.root, u"baseSWFFolder", Text(dir.File("out/swf")));
  EXPECT_EQ(m.root->GetPublishFolder(1).ToUtf8(), "out/swf");  // stored below the movie's folder
  EXPECT_EQ(Get(m.root, u"baseSWFFolder").ToString().ToUtf8(), dir.File("out/swf") + "/");

  // One write replaces the folder of each kind checked below, including kind 1, which goes from
  // "out/swf" to "out".
  Set(m.root, u"baseFolder", Text(dir.File("out")));
  for (int kind : {1, 2, 4, 5, 6, 7, 8}) EXPECT_EQ(m.root->GetPublishFolder(kind).ToUtf8(), "out") << kind;
  // The general publishing folder reads the same as the HTML one.
  EXPECT_EQ(Get(m.root, u"basePublishFolder").ToString().ToUtf8(),
            Get(m.root, u"baseHTMLFolder").ToString().ToUtf8());
  EXPECT_EQ(Get(m.root, u"baseHTMLFolder").ToString().ToUtf8(), dir.File("out") + "/");

  // The movie's own folder is the file's: writing it only changes the
  // remembered folder of movie files.
  Set(m.root, u"baseQMVFolder", Text(dir.File("out")));
  EXPECT_EQ(Get(m.root, u"baseQMVFolder").ToString().ToUtf8(), movieFolder);
}

TEST(DocumentScriptInterface, SaveCopyKeepsTheDocumentsPathAndExportsWriteFiles) {
  TempDir dir;
  Movie m;
  const std::string own = dir.File("own.qmv"), copy = dir.File("copy.qmv"), moved = dir.File("moved.qmv");
  // The movie has no file yet; saving with a path gives it one, and saveCopyAs below must leave
  // that path and the title alone.
  Call(m.root, u"save", {Text(own)});
  EXPECT_EQ(m.doc->GetPathName().ToUtf8(), own);
  Call(m.root, u"saveCopyAs", {Text(copy)});
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(m.doc->GetPathName().ToUtf8(), own);
  EXPECT_EQ(m.doc->GetTitle().ToUtf8(), "own");
  // From here on the document's own file is moved.qmv, which the refused export at the end of this
  // test relies on.
  Call(m.root, u"saveAs", {Text(moved), CQJValue(true)});
  EXPECT_EQ(m.doc->GetPathName().ToUtf8(), moved);

  const std::string swf = dir.File("movie.swf");
  // Exported before the projector because these bytes are later compared with the projector's
  // tail.
  EXPECT_TRUE(Call(m.root, u"exportSWF", {Text(swf)}).ToBoolean());
  EXPECT_TRUE(std::filesystem::exists(swf));
  kovrin::test::WriteArtifact(".swf", kovrin::test::ReadFileBytes(swf));

  // A projector: the stand-alone player's program with that same movie
  // after it, a file its owner may run. A build without the windows has no
  // stand-alone player: nothing is written and the call says so.
  const CString player = StandalonePlayerPath();
#ifndef KOVRIN_STANDALONE_PLAYER_BUILT
  // Without the macro the test ends at the return below; the remainder is still compiled but does
  // not run.
  EXPECT_TRUE(player.IsEmpty());
  EXPECT_FALSE(Call(m.root, u"exportEXE", {Text(dir.File("movie.exe"))}).ToBoolean());
  EXPECT_FALSE(std::filesystem::exists(dir.File("movie.exe")));
  return;
#endif
  ASSERT_FALSE(player.IsEmpty()) << "the stand-alone player is built beside the program";
  const std::vector<unsigned char> program = kovrin::test::ReadFileBytes(player.ToUtf8());
  const std::string exe = dir.File("movie.exe");
  EXPECT_TRUE(Call(m.root, u"exportEXE", {Text(exe)}).ToBoolean());
  std::vector<unsigned char> written = kovrin::test::ReadFileBytes(exe);
  // Fatal on purpose: the comparisons below step program.size() bytes into the written file and
  // would run past its end if it were shorter.
  ASSERT_GT(written.size(), program.size());
  // The end of the program image, worked out from the bytes alone, must be where the movie starts.
  // With a program of 1000 bytes and a SWF of 200, the file has 1200 bytes and the image ends at
  // 1000.
  EXPECT_EQ(ExecutableImageEnd(written.data(), written.size()), program.size());
  EXPECT_TRUE(std::equal(program.begin(), program.end(), written.begin()));
  // The tail must match the separately exported SWF byte for byte, with nothing between program
  // and movie and nothing after it.
  EXPECT_EQ(std::vector<unsigned char>(written.begin() + long(program.size()), written.end()),
            kovrin::test::ReadFileBytes(swf));
  EXPECT_EQ(::access(exe.c_str(), X_OK), 0);
  // Made again over a file that was not a program: it becomes one.
  std::filesystem::permissions(exe, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The file has just lost its execute permission, so the second export must bring it back as well
  // as write the same content.
  EXPECT_TRUE(Call(m.root, u"exportEXE", {Text(exe)}).ToBoolean());
  EXPECT_EQ(::access(exe.c_str(), X_OK), 0);
  EXPECT_EQ(kovrin::test::ReadFileBytes(exe), written);
  // Over the movie's own file, or into a folder that does not exist:
  // nothing is written, and the older file stays.
  const std::vector<unsigned char> saved = kovrin::test::ReadFileBytes(moved);
  // An empty read here would let the final comparison pass on two empty buffers.
  ASSERT_FALSE(saved.empty());
  // The target is the document's current path since saveAs.
  EXPECT_FALSE(Call(m.root, u"exportEXE", {Text(moved)}).ToBoolean());
  EXPECT_FALSE(Call(m.root, u"exportEXE", {Text(dir.File("none/movie.exe"))}).ToBoolean());
  EXPECT_FALSE(std::filesystem::exists(dir.File("none")));
  EXPECT_EQ(kovrin::test::ReadFileBytes(moved), saved);
}

// A component's "openInPlayer" starts the program's own stand-alone player
// with the SWF's path as its one argument (no shell); without the player
// it is refused with the reason.
TEST(DocumentScriptInterface, ScriptsOpenSwfFilesInTheStandalonePlayer) {
  Movie m;
  // Fetched after the movie is constructed, since setting up the document is what installs the
  // opener.
  ScriptProgramOpener open = GetScriptPlayerOpener();
  ASSERT_NE(open, nullptr) << "the document installs the player";
  // The blank, the semicolon and the $(x) would be split or expanded by a shell; the path must
  // arrive unchanged as a single argument.
  const CString swf(u"/movies/a b; $(x).swf");
  CString error;
  const CString player = StandalonePlayerPath();
#ifndef KOVRIN_STANDALONE_PLAYER_BUILT
  EXPECT_TRUE(player.IsEmpty());
  EXPECT_FALSE(open(swf, error));
  EXPECT_NE(error.Find(CString(u"not installed")), -1);
  EXPECT_TRUE(m.services->processes.empty());
  return;
#endif
  ASSERT_FALSE(player.IsEmpty());
  EXPECT_TRUE(open(swf, error)) << error.ToUtf8();
  ASSERT_EQ(m.services->processes.size(), 1u);
  EXPECT_EQ(m.services->processes[0].argv, (std::vector<std::string>{player.ToUtf8(), swf.ToUtf8()}));
  // The player is started without waiting for it to finish.
  EXPECT_FALSE(m.services->processes[0].wait);
  EXPECT_NE(GetScriptBrowserOpener(), nullptr) << "and the movie test's browser";
}

TEST(DocumentScriptInterface, UploadListMethodsEditTheMoviesList) {
  Movie m;
  Call(m.root, u"addFileToFTPList", {Text("/site/index.html")});
  // The second argument becomes the entry's root path; the method's name alone decides text
  // transfer and recursion.
  Call(m.root, u"addASCIIFileToFTPListRecursive", {Text("/site/pages/"), Text("/site")});
  const std::vector<SFtpListEntry>& list = m.root->GetFtpList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].file.ToUtf8(), "/site/index.html");
  EXPECT_EQ(list[0].transferType, 2);  // binary
  EXPECT_EQ(list[0].recurse, 0);
  EXPECT_EQ(list[1].transferType, 1);  // text
  EXPECT_EQ(list[1].recurse, 1);
  EXPECT_EQ(list[1].rootPath.ToUtf8(), "/site");
  Call(m.root, u"clearFTPList");
  EXPECT_TRUE(m.root->GetFtpList().empty());
}

// Reads a member of a script value that need not be a movie object, such as a list. Unlike Get it
// does not fail the test: a non-object or an unsuccessful read just yields the value as
// constructed, and the caller's comparison has to notice.
CQJValue Member(const CQJValue& object, const char16_t* name) {
  CQJValue v;
  if (object.IsObject()) object.GetObject()->GetProperty(CString(name), v, false);
  return v;
}

TEST(DocumentScriptInterface, LibraryItemsImportsAndFileNames) {
  TempDir dir;
  Movie m;
  ASSERT_TRUE(m.doc->DoSave(CString::FromUtf8(dir.File("movie.qmv")), TRUE));
  CContentList* library = m.root->GetContentList();
  ASSERT_NE(library, nullptr);
  // Later counts are relative to this one, so the test does not depend on what a new library
  // already holds.
  const int before = library->GetChildCount();
  EXPECT_EQ(Member(Get(library, u"items"), u"length").ToNumber(), before);

  // Two pictures imported by path on the library: both join it, the
  // result is the second.
  const std::string a = dir.File("a.png"), b = dir.File("b.png");
  for (const std::string& p : {a, b}) {
    // Both files are made by the same calls, so only their names set them apart; each must still
    // become an item of its own.
    const auto bytes = kovrin::test::MakePng(kovrin::test::RampImage(8, 6, false), kovrin::test::EPngKind::kRgb, false);
    kovrin::test::WriteFileText(p, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  const CQJValue result = Call(library, u"importImage", {Text(a), Text(b)});
  ASSERT_EQ(library->GetChildCount(), before + 2);
  CDorvoObj* second = MovieObjectOfValue(result);
  ASSERT_NE(second, nullptr);
  const CQJValue items = Get(library, u"items");
  EXPECT_EQ(Member(items, u"length").ToNumber(), before + 2);
  // Items count from zero and new ones go to the end: if the library was empty before, the length
  // is 2 and the second picture is at index 1.
  EXPECT_EQ(MovieObjectOfValue(Member(items, ScriptElementName(before + 1))), second);
  EXPECT_EQ(MovieObjectOfValue(Member(Get(library, u"namedItems"), second->GetName().c_str())), second);
  // A path that is not there: undefined.
  EXPECT_TRUE(Call(library, u"importImage", {Text(dir.File("missing.png"))}).IsUndefined());

  const std::string folder = dir.path() + "/";
  // Paths are taken relative to the saved movie's folder, so the DoSave at the top is needed; a
  // path outside that folder comes back unchanged.
  EXPECT_EQ(Call(library, u"makeRelativeFileSpec", {Text(folder + "pics/x.png")}).ToString().ToUtf8(), "pics/x.png");
  EXPECT_EQ(Call(library, u"makeRelativeFileSpec", {Text("/elsewhere/x.png")}).ToString().ToUtf8(),
            "/elsewhere/x.png");
  EXPECT_EQ(Call(library, u"makeAbsoluteFileSpec", {Text("pics/x.png")}).ToString().ToUtf8(), folder + "pics/x.png");
  EXPECT_TRUE(Call(library, u"makeAbsoluteFileSpec").IsUndefined());
}

TEST(DocumentScriptInterface, PlayingARangeKeepsTheTimelinesFrameSelection) {
  Movie m;
  CSceneObj* scene = m.Scene();
  ASSERT_NE(scene, nullptr);
  m.root->SelectChild(scene);
  // Frames 1 to 3 differ from both previewed ranges below, so a preview that overwrote the
  // selection would show.
  scene->SetFrameSelection(1, 3);
  Call(m.root, u"previewPlayFrames", {CQJValue(2), CQJValue(5)});
  Call(m.root, u"previewPlayFramesFromCurrent", {CQJValue(4)});
  // Starting at -1 makes the checks fail if the call leaves the outputs untouched.
  int first = -1, last = -1;
  scene->GetFrameSelection(first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 3);
}

}  // namespace
}  // namespace document_script_methods_test
