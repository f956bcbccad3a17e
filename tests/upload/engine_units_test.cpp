// The upload library's pieces that need no server: texts, paths and the
// local file search, site settings and their secret, the queue.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine_env.h"
#include "upload/engine.h"
#include "upload/file_name.h"
#include "upload/ftp_client.h"
#include "upload/log_string.h"
#include "upload/settings.h"
#include "upload/text.h"
#include "upload/worker.h"

using namespace upwinch;
using namespace upload_test;

namespace {

// Expectations compare std::string values, so a failing check prints readable text.
std::string U8(const CString& s) { return s.ToUtf8(); }

// Units step by 1000, and the tenth is cut rather than rounded: 1999 bytes are 1.999 KB and give
// "1.9 KB", and 999999 stays "999.9 KB" instead of becoming "1000.0 KB". Plain bytes carry two
// trailing spaces. MB is the largest unit here, so 5000000000 gives "5000.0 MB".
TEST(UploadText, FormatSizeUsesDecimalUnitsAndTruncatesTenths) {
  struct Case {
    long long bytes;
    const char* text;
  } cases[] = {{0, "0 B  "},         {999, "999 B  "},         {1000, "1.0 KB"},          {1999, "1.9 KB"},
               {999999, "999.9 KB"}, {1000000, "1.0 MB"}, {268435456, "268.4 MB"}, {5000000000LL, "5000.0 MB"}};
  for (const auto& c : cases) EXPECT_EQ(U8(FormatSize(c.bytes)), c.text) << c.bytes;
}

TEST(UploadText, FormatFillsPrintfAndPositionalInserts) {
  EXPECT_EQ(U8(Format(u"Connect Err [%s] when connecting to [%s]", {CString("refused"), CString("h")})),
            "Connect Err [refused] when connecting to [h]");
  // The doubled percent sign prints one and uses up no argument, so 25 goes to the last %d.
  EXPECT_EQ(U8(Format(u"%d-%02d-%02d %d%%", {2024, 5, 1, 25})), "2024-05-01 25%");
  // Positional inserts count from 1: %1!d! takes the 0, %3!d! the -1.
  EXPECT_EQ(U8(Format(u"dw=%1!d!, iProd=%2!d!, bmp=%3!d!", {0, 7, -1})), "dw=0, iProd=7, bmp=-1");
  EXPECT_EQ(U8(Format(u"[%c]", {char16_t(u'\t')})), "[\t]");
  // An insert without an argument becomes empty text and the words around it stay.
  EXPECT_EQ(U8(Format(u"missing %s and %d", {})), "missing  and ");
  // A language library's text may name any number: one too large names
  // no argument (it wrapped round to one before the first).
  EXPECT_EQ(U8(Format(u"[%4294967295][%2147483648!d!][%1]", {CString("a")})), "[][][a]");
  EXPECT_EQ(U8(FormatThousands(0)), "0");
  EXPECT_EQ(U8(FormatThousands(999)), "999");
  EXPECT_EQ(U8(FormatThousands(1000)), "1,000");
  // The largest 32-bit unsigned value; it would turn negative in a signed 32-bit parameter.
  EXPECT_EQ(U8(FormatThousands(4294967295ULL)), "4,294,967,295");
  EXPECT_EQ(U8(LoadStr(27)), "Could not connect. Please check your connection settings.");
  // An id without a text gives an empty string, not an error.
  EXPECT_TRUE(LoadStr(99999).IsEmpty());
}

// Both slash and backslash separate folders, even mixed in one path, and splitting leaves them as
// they were written. GetFolder(true) keeps the separator before the name, GetFolder(false) drops
// it.
TEST(UploadFileName, SplitsAndJoinsPaths) {
  CFileName f(u"C:\\site/img\\a.png");
  EXPECT_EQ(U8(f.GetName()), "a.png");
  EXPECT_EQ(U8(f.GetExtension()), "png");
  EXPECT_EQ(U8(f.GetFolder(false)), "C:\\site/img");
  EXPECT_EQ(U8(f.GetFolder(true)), "C:\\site/img\\");
  CFileName g(u"\\www\\img");
  // Converts in place and returns how many separators it replaced: two backslashes here. A
  // character that is no separator is refused with -1, and the path stays as it was, which the
  // Append below relies on.
  EXPECT_EQ(g.ConvertSeparators(u'/'), 2);
  EXPECT_EQ(U8(g.GetPath()), "/www/img");
  EXPECT_EQ(g.ConvertSeparators(u'x'), -1);
  g.Append(u"/a.txt");
  EXPECT_EQ(U8(g.GetPath()), "/www/img/a.txt");
  EXPECT_TRUE(g.IsSeparatorAt(0));
  // An index past the end answers false instead of reading beyond the text.
  EXPECT_FALSE(g.IsSeparatorAt(99));
  // The root's slash is itself the separator before "top", so nothing is left once it is dropped.
  EXPECT_TRUE(CFileName(u"/top").GetFolder(false).IsEmpty());
  EXPECT_TRUE(CFileName(u"name").GetExtension().IsEmpty());
}

// A mask with wildcards ignores case, so "*.html" finds index.HTML, while a mask without any must
// equal the name exactly: "a.txt" does not find A.txt. Two masks have special meanings: "*.*" also
// matches names without a dot, and "*." matches just those without an extension.
TEST(UploadFileName, MasksMatchAsOnWindowsButNamesExactly) {
  struct Case {
    const char16_t* name;
    const char16_t* mask;
    bool match;
  } cases[] = {
      {u"index.HTML", u"*.html", true}, {u"index.html", u"*.*", true},  {u"README", u"*.*", true},
      {u"README", u"*.", true},         {u"a.txt", u"*.", false},       {u"a.txt", u"?.txt", true},
      {u"ab.txt", u"?.txt", false},     {u"A.txt", u"a.txt", false},    {u"a.txt", u"a.txt", true},
      {u"x.tar.gz", u"*.gz", true},     {u"movie.swf", u"m*v*.s?f", true}, {u"notes", u"*s", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << U8(CString(c.name)) << " ~ " << U8(CString(c.mask));
}

TEST(UploadFileName, SearchListsMatchingEntriesInNameOrder) {
  ScratchDir dir;
  // Written out of order, so that the sorted result below cannot come from the order of creation.
  dir.Write("b.txt", "b");
  dir.Write("a.txt", "a");
  dir.Write("c.png", "c");
  dir.Write("sub/d.txt", "d");
  CFileName finder(CString(dir.Path()) + u"/*.txt");
  std::vector<std::string> names;
  for (bool more = finder.FindFirst(); more; more = finder.FindNext()) names.push_back(U8(finder.GetFoundName()));
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
  // Once FindNext has returned false there is no current entry, and GetPath is empty.
  EXPECT_TRUE(finder.GetPath().IsEmpty());

  CFileName folders(CString(dir.Path()) + u"/*");
  std::vector<std::string> dirs;
  // The two attribute arguments limit the search to folders: "*" matches the three files as well,
  // but only "sub" comes back.
  for (bool more = folders.FindFirst(kAttrDirectory, kAttrDirectory); more; more = folders.FindNext())
    dirs.push_back(U8(folders.GetPath()));
  EXPECT_EQ(dirs, (std::vector<std::string>{dir.Path() + "/sub"}));

  // A folder that does not exist is an empty search: FindFirst returns false, with no path to
  // read.
  CFileName nothing(CString(dir.Path()) + u"/missing/*.*");
  EXPECT_FALSE(nothing.FindFirst());
  EXPECT_TRUE(nothing.GetPath().IsEmpty());
}

TEST(UploadSettings, ScrambledPasswordsReadBackWhateverTheTimeWord) {
  for (WORD timeWord : {WORD(0), WORD(0x1D3B), WORD(0xFFFF), WORD(12345)}) {
    auto data = ScramblePassword(u"abc", timeWord);
    // Two bytes of time word and two for each of the three characters: 2 + 3 * 2 = 8.
    ASSERT_EQ(data.size(), 8u);
    // The time word is stored in front, low byte first: 0x1D3B gives 0x3B, then 0x1D. Reading back
    // needs no other input than the data itself.
    EXPECT_EQ(data[0] | (data[1] << 8), timeWord);
    EXPECT_EQ(U8(UnscramblePassword(data)), "abc");
  }
  auto data = ScramblePassword(u"pässwörd", 777);
  EXPECT_EQ(U8(UnscramblePassword(data)), "pässwörd");
  // Data shorter than the two-byte time word reads as an empty password.
  EXPECT_TRUE(UnscramblePassword({}).IsEmpty());
  EXPECT_TRUE(UnscramblePassword({1}).IsEmpty());
}

TEST(UploadSettings, DiffMaskComparesExactly) {
  CFTPSettings a, b;
  a.m_host = u"Example.com";
  b.m_host = u"example.com";
  // Host names differing only in case count as different.
  EXPECT_EQ(a.DiffMask(b), kDiffHost);
  // Starting again from a copy clears the host bit, so the mask below comes from the six fields
  // changed here.
  b = a;
  b.m_user = u"u";
  b.m_password = u"p";
  b.m_passive = false;
  b.m_anonymous = true;
  b.m_port = 2121;
  b.m_uploadPath = u"/www";
  // 126 is 2 + 4 + 8 + 16 + 32 + 64, one bit for each of the six changes above.
  EXPECT_EQ(a.DiffMask(b), 126u);  // every field but the host
  b.m_maxConcurrent = 9;  // not part of the mask
  EXPECT_EQ(a.DiffMask(a), 0u);
}

class UploadSettingsStore : public EngineEnv {};

// Follows one site through its whole life: saved with its password, loaded, saved without it,
// deleted. The settings are also read directly through m_registry, because Load would give the
// same result wherever the password was kept.
TEST_F(UploadSettingsStore, SiteRoundTripsAndKeepsThePasswordOutOfTheSettings) {
  CFTPSettings s;
  s.Set(u"ftp.example.com", u"web", u"pa55word", u"/public_html", 2121, false, false, 5);
  s.Save(u"home", true);
  // The settings hold everything but the password.
  CString host;
  ASSERT_TRUE(m_registry->GetString(u"Settings\\Sites\\home", u"HostAddress", host));
  EXPECT_EQ(U8(host), "ftp.example.com");
  std::vector<BYTE> bin;
  EXPECT_FALSE(m_registry->GetBinary(u"Settings\\Sites\\home", u"Password", bin));
  // It is in the private file, readable by its owner only.
  std::string file = LibraryConfigFolder() + "/passwords.reg";
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  CFTPSettings loaded;
  loaded.Load(u"home");
  // The mask covers the password too, so 0 shows that Load joined the settings and the secret
  // again. The number of connections is outside the mask and needs its own check.
  EXPECT_EQ(loaded.DiffMask(s), 0u);
  EXPECT_EQ(loaded.m_maxConcurrent, 5);
  EXPECT_EQ(CFTPSettings::ListSites().size(), 1u);

  // Saved again without "Save Password": the password goes from every store.
  s.Save(u"home", false);
  // A new object is needed here: Load leaves a field alone when nothing is stored for it, so
  // "loaded" would still show the earlier password.
  CFTPSettings again;
  again.Load(u"home");
  EXPECT_TRUE(again.m_password.IsEmpty());
  // ReadFile returns an empty string for a file it cannot open, so this holds whether the file was
  // rewritten or removed.
  EXPECT_EQ(ReadFile(file).find("pa55word"), std::string::npos);

  CFTPSettings::DeleteSite(u"home");
  EXPECT_TRUE(CFTPSettings::ListSites().empty());
}

// Load overlays what is stored on what the object already holds. The site has just a host, so the
// port and user set beforehand must survive.
TEST_F(UploadSettingsStore, LoadKeepsFieldsTheSiteDoesNotHold) {
  m_registry->SetString(u"Settings\\Sites\\bare", u"HostAddress", u"h");
  CFTPSettings s;
  s.m_port = 4444;
  s.m_user = u"before";
  s.Load(u"bare");
  EXPECT_EQ(U8(s.m_host), "h");
  EXPECT_EQ(s.m_port, 4444);
  EXPECT_EQ(U8(s.m_user), "before");
  // One backslash, which RemoteFolderFor turns into "/", the server's root.
  EXPECT_EQ(U8(s.m_uploadPath), "\\");  // the settings default
}

TEST_F(UploadSettingsStore, OldScrambledPasswordStillLoadsAndMovesOnSave) {
  m_registry->SetString(u"Settings\\Sites\\old", u"HostAddress", u"h");
  // The older form: the password scrambled into a binary value beside the site's other settings.
  // 4242 is an arbitrary time word.
  m_registry->SetBinary(u"Settings\\Sites\\old", u"Password", ScramblePassword(u"legacy", 4242));
  CFTPSettings s;
  s.Load(u"old");
  EXPECT_EQ(U8(s.m_password), "legacy");
  s.Save(u"old", true);
  std::vector<BYTE> bin;
  // Save must remove the old value as well as write the new one; otherwise the password would stay
  // in the settings.
  EXPECT_FALSE(m_registry->GetBinary(u"Settings\\Sites\\old", u"Password", bin));
  CFTPSettings t;
  t.Load(u"old");
  // The binary value is gone by now, so this password comes from the secret store.
  EXPECT_EQ(U8(t.m_password), "legacy");
  // A value too long for the old reader counts as absent.
  m_registry->SetBinary(u"Settings\\Sites\\long", u"Password", ScramblePassword(CString(u'x', 300), 1));
  // The field is filled first, to tell a skipped value from one read as empty: a skipped one
  // leaves "kept" in place.
  CFTPSettings u;
  u.m_password = u"kept";
  u.Load(u"long");
  EXPECT_EQ(U8(u.m_password), "kept");
}

// A stand-in for the desktop's secret store.
class FakeDesktopStore : public ISecretStore {
 public:
  const char* Name() const override { return "fake"; }
  // With refuse set, nothing is stored, and the error text is what the test later looks for in the
  // message shown to the user.
  bool Store(const CString& site, const CString& password, CString* error) override {
    if (refuse) {
      if (error) *error = u"locked";
      return false;
    }
    items[U8(site)] = U8(password);
    return true;
  }
  // On a miss, password is left untouched and the result alone tells.
  bool Lookup(const CString& site, CString& password) override {
    auto it = items.find(U8(site));
    if (it == items.end()) return false;
    password = CString::FromUtf8(it->second);
    return true;
  }
  void Clear(const CString& site) override { items.erase(U8(site)); }
  // Public, so a test can look at what was stored without going through Lookup.
  std::map<std::string, std::string> items;
  // Makes Store fail; Lookup and Clear go on working, as needed to load a site after its Store was
  // refused.
  bool refuse = false;
};

TEST_F(UploadSettingsStore, DesktopSecretStoreIsPreferredAndAFailureFallsBackWithAWord) {
  FakeDesktopStore desktop;
  SetDesktopSecretStoreForTesting(&desktop, true);
  CFTPSettings s;
  s.Set(u"h", u"u", u"desk-secret", u"/", 21, false, true, 3);
  s.Save(u"a", true);
  // The index operator adds an empty entry when "a" is missing, so a password that never arrived
  // shows up as a mismatch.
  EXPECT_EQ(desktop.items["a"], "desk-secret");
  EXPECT_EQ(ReadFile(LibraryConfigFolder() + "/passwords.reg").find("desk-secret"), std::string::npos);
  CFTPSettings t;
  t.Load(u"a");
  EXPECT_EQ(U8(t.m_password), "desk-secret");

  desktop.refuse = true;
  // The same settings under a new name, so "b" has no earlier entry in the desktop store that
  // could hide the failure.
  s.Save(u"b", true);
  EXPECT_TRUE(SawMessageContaining("locked"));
  CFTPSettings b;
  b.Load(u"b");
  EXPECT_EQ(U8(b.m_password), "desk-secret");  // from the private file
  // The fake lives on this test's stack, so it is taken out of use before it is destroyed.
  SetDesktopSecretStoreForTesting(nullptr, true);
}

TEST_F(UploadSettingsStore, LibraryValuesHaveTheirDefaults) {
  EXPECT_EQ(U8(lib_settings::ReadAsciiExtensions()), "txt;xml;htm;html;xmls");
  // The read above also wrote the default list into the settings, where a user can find and edit
  // it.
  CString written;
  ASSERT_TRUE(m_registry->GetString(u"Settings", u"AsciiExt", written));
  EXPECT_EQ(U8(written), "txt;xml;htm;html;xmls");
  EXPECT_EQ(lib_settings::ReadDebugLevel(), 0);
  // Starts as true, so the false below proves that ReadHideOffer sets it. The flag is needed
  // because an absent value and a stored 0 both return 0.
  bool found = true;
  EXPECT_EQ(lib_settings::ReadHideOffer(&found), 0u);
  EXPECT_FALSE(found);
  lib_settings::WriteHideOffer(1);
  EXPECT_EQ(lib_settings::ReadHideOffer(&found), 1u);
  lib_settings::WriteLastSite(u"home");
  EXPECT_EQ(U8(lib_settings::ReadLastSite()), "home");
}

class UploadQueue : public EngineEnv {};

// A given type of 0 means choose by extension: 1 for those on the AsciiExt list, 2 for others and
// for names without one. Any other given type wins, so page.html with 2 stays 2. Case is ignored,
// and an entry must match whole: "ml" is not taken for "html" or "xml".
TEST_F(UploadQueue, TransferTypeFollowsTheExtensionList) {
  ScratchDir dir;
  // The files must exist, because AddFile refuses one it cannot read.
  for (const char* n : {"report.TXT", "archive.zip", "README", "code.ml", "page.html"}) dir.Write(n, "x");
  CFTPEngine engine;
  struct Case {
    const char16_t* name;
    int given;
    int expected;
  } cases[] = {{u"report.TXT", 0, 1}, {u"archive.zip", 0, 2}, {u"README", 0, 2},
               {u"code.ml", 0, 2},    {u"page.html", 0, 1},   {u"page.html", 2, 2}, {u"archive.zip", 1, 1}};
  for (const auto& c : cases) {
    ASSERT_TRUE(engine.AddFile(CString(dir.Path()), CString(), c.name, c.given));
    EXPECT_EQ(engine.GetQueue().back().transferType, c.expected) << U8(CString(c.name));
  }
}

TEST_F(UploadQueue, RecursionQueuesSubfoldersWithSlashPaths) {
  ScratchDir dir;
  dir.Write("index.html", "<html>");
  dir.Write("img/a.png", "png");
  dir.Write("img/icons/b.png", "png2");
  dir.Write("img/icons/notes.txt", "t");
  CFTPEngine engine;
  AddResult r;
  // The mask selects files, not the folders to walk: "img" does not match "*.png" but is entered
  // all the same, while notes.txt is left out.
  engine.AddFiles(CString(dir.Path()), CString(), u"*.png", 0, true, &r);
  auto q = engine.GetQueue();
  ASSERT_EQ(q.size(), 2u);
  // localFolder stays the folder given to AddFiles, and the way down from it goes into subFolder
  // with a leading slash. LocalPathOf joins the two and the name again, and RemoteFolderFor can
  // put the same subFolder below the upload path.
  EXPECT_EQ(U8(q[0].localFolder), dir.Path());
  EXPECT_EQ(U8(q[0].subFolder), "/img");
  EXPECT_EQ(U8(q[0].name), "a.png");
  EXPECT_EQ(U8(q[1].subFolder), "/img/icons");
  EXPECT_EQ(q[1].size, 4);
  EXPECT_EQ(U8(LocalPathOf(q[1])), dir.Path() + "/img/icons/b.png");
  EXPECT_EQ(r.queued, 2);

  // AddFiles appends to the queue, so each count needs an empty one.
  engine.ClearQueue();
  engine.AddFiles(CString(dir.Path()), CString(), u"*.*", 0, false);
  EXPECT_EQ(engine.GetQueueLength(), 1);  // files only, no folders
  engine.ClearQueue();
  // A mask with a folder part lands in that subfolder.
  engine.AddFiles(CString(dir.Path()), CString(), u"img/*.png", 0, false);
  ASSERT_EQ(engine.GetQueueLength(), 1);
  EXPECT_EQ(U8(engine.GetQueue()[0].subFolder), "/img");
}

TEST_F(UploadQueue, LinkLoopsAndSpecialFilesDoNotHangTheSearch) {
  ScratchDir dir;
  dir.Write("a/file.txt", "1");
  // The link points to the folder that holds it; following it would lead to a/loop/loop and so on
  // without end.
  ASSERT_EQ(::symlink((dir.Path() + "/a").c_str(), (dir.Path() + "/a/loop").c_str()), 0);
  // Opening a pipe for reading waits until someone writes to it, so the search has to recognise
  // the pipe without a blocking open.
  ASSERT_EQ(::mkfifo((dir.Path() + "/a/pipe").c_str(), 0600), 0);
  CFTPEngine engine;
  AddResult r;
  engine.AddFiles(CString(dir.Path()), CString(), u"*", 0, true, &r);
  EXPECT_EQ(engine.GetQueueLength(), 1);
  EXPECT_EQ(r.unreadable, 1);  // the pipe, reported
  EXPECT_TRUE(SawMessageContaining("Cannot read file"));
  EXPECT_TRUE(SawMessageContaining("pipe"));
}

// Queueing "site/sub dir" walks that folder only. Links that lead out of it
// (to its parent, to a sibling, to a file beside it) or back to a folder
// above them are not followed, and each is logged once; a link to a folder
// elsewhere inside is followed.
TEST_F(UploadQueue, WalkNeverLeavesTheQueuedFolder) {
  m_registry->SetDword(u"Settings", u"Debug", 2);
  ScratchDir dir;
  for (const char* n : {"site/top.txt", "site/other/o1.txt", "site/other/o2.txt", "site/secret.txt",
                        "site/sub dir/file.txt", "site/sub dir/real/inner.txt"})
    dir.Write(n, "x");
  // The space in the folder name also checks that paths are passed on unescaped.
  const std::string sub = dir.Path() + "/site/sub dir";
  struct Link {
    const char* name;
    const char* target;
  } links[] = {{"up", ".."},          {"sibling", "../other"}, {"self", "."},
               {"outfile.txt", "../secret.txt"}, {"real/back", ".."}, {"alias", "real"}};
  // Relative targets count from the folder holding the link: "real/back" with ".." leads to "sub
  // dir" itself. The loop above has to run first, since it makes the folder "real".
  for (const auto& l : links) ASSERT_EQ(::symlink(l.target, (sub + "/" + l.name).c_str()), 0) << l.name;
  CFTPEngine engine;
  AddResult r;
  engine.AddFiles(CString(sub), CString(), u"*", 0, true, &r);
  std::vector<std::string> queued;
  for (const auto& f : engine.GetQueue()) {
    EXPECT_EQ(U8(f.localFolder), sub);
    queued.push_back(U8(f.subFolder) + "/" + U8(f.name));
  }
  // The order of the walk is not under test, so the names are sorted before comparing.
  std::sort(queued.begin(), queued.end());
  // inner.txt is queued twice, once by its real folder and once through "alias", since each path
  // is a file of its own on the server.
  EXPECT_EQ(queued, (std::vector<std::string>{"/alias/inner.txt", "/file.txt", "/real/inner.txt"}));
  // up, sibling, self, outfile.txt and real/back. The last is met by two paths but counts once.
  EXPECT_EQ(r.linksSkipped, 5);
  // Skipped links go to the log and raise no message to the user.
  EXPECT_TRUE(Messages().empty());

  // One log line for each link not followed ("real/back" is met twice: as
  // itself and through "alias").
  std::string log = ReadFile(CLogString::LogFilePath());
  std::map<std::string, int> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    size_t at = line.find("Link [" + sub + "/");
    if (at == std::string::npos) continue;
    // 6 is the length of "Link [", and the final 1 is the slash after the folder; what follows up
    // to the bracket is the link's relative name.
    size_t start = at + 6 + sub.size() + 1;
    std::string name = line.substr(start, line.find(']', start) - start);
    // Which of the two paths is logged depends on which the walk meets first, so both count under
    // one name.
    if (name == "alias/back") name = "real/back";
    ++lines[name];
    EXPECT_NE(line.find("not followed"), std::string::npos) << line;
  }
  EXPECT_EQ(lines, (std::map<std::string, int>{
                       {"outfile.txt", 1}, {"real/back", 1}, {"self", 1}, {"sibling", 1}, {"up", 1}}));
}

TEST_F(UploadQueue, UnreadableFileIsReportedAndSkipped) {
  CFTPEngine engine;
  // AddFile both returns false and shows the message, and leaves the queue as it was.
  EXPECT_FALSE(engine.AddFile(u"/nonexistent-folder", CString(), u"x.txt", 0));
  auto m = Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].text, "Cannot read file /nonexistent-folder/x.txt.");
  EXPECT_EQ(m[0].caption, "Dorvo FTP Error");
  EXPECT_EQ(engine.GetQueueLength(), 0);
  AddResult r;
  engine.AddFiles(u"/nonexistent-folder", CString(), u"*.*", 0, true, &r);
  // A start folder that cannot be opened counts as one folder error, even though no file was found
  // to report.
  EXPECT_EQ(r.folderErrors, 1);
}

TEST_F(UploadQueue, RemoveAtShiftsLaterRecords) {
  ScratchDir dir;
  CFTPEngine engine;
  for (int i = 0; i < 5; ++i) {
    std::string n = "f" + std::to_string(i);
    dir.Write(n, n);
    engine.AddFile(CString(dir.Path()), CString(), CString(n), 2);
  }
  // Removing index 3 leaves f0 f1 f2 f4; removing index 1 then leaves f0 f2 f4. With three records
  // left, index 3 is past the end and is refused, as is a negative one.
  EXPECT_TRUE(engine.RemoveAt(3));
  EXPECT_TRUE(engine.RemoveAt(1));
  EXPECT_FALSE(engine.RemoveAt(3));
  EXPECT_FALSE(engine.RemoveAt(-1));
  auto q = engine.GetQueue();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(U8(q[0].name), "f0");
  EXPECT_EQ(U8(q[1].name), "f2");
  EXPECT_EQ(U8(q[2].name), "f4");
}

// ASCII mode's wire form, fed in chunks cut at every place: LF and CR LF
// both become one CR LF, a lone CR stays, nothing else changes.
TEST(UploadClient, AsciiLineEndsAreOneCrLfWhereverTheChunksAreCut) {
  struct Case {
    const char* text;
    const char* wire;
  } cases[] = {{"a\nb", "a\r\nb"},         {"a\r\nb", "a\r\nb"},          {"\n\n", "\r\n\r\n"},
               {"\r\n\r\n", "\r\n\r\n"}, {"a\rb\r", "a\rb\r"},           {"\r\r\n", "\r\r\n"},
               {"x\n\r\ny", "x\r\n\r\ny"}, {"", ""},                       {"no line end", "no line end"}};
  for (const auto& c : cases) {
    const std::string text = c.text;
    // Runs up to and including the full length, so an empty first chunk and an empty second one
    // are covered too.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      // The converter remembers across calls whether the last byte was a CR, so each run needs a
      // new one. Cut "a\r\nb" after two bytes: the second chunk starts with LF, and without that
      // memory the result would be "a\r\r\nb".
      AsciiLineEnds ends;
      std::string wire;
      ends.Convert(text.data(), cut, wire);
      ends.Convert(text.data() + cut, text.size() - cut, wire);
      EXPECT_EQ(wire, c.wire) << "text " << testing::PrintToString(text) << " cut at " << cut;
    }
  }
}

// The result begins and ends with exactly one slash, whatever the parts bring along: "www" and
// "/img" give "/www/img/", and "/www/" and "a/b" give "/www/a/b/". Backslashes become slashes, and
// an empty path means the root.
TEST(UploadWorker, RemoteFolderJoinsUploadPathAndSubfolder) {
  struct Case {
    const char16_t* path;
    const char16_t* sub;
    const char* expected;
  } cases[] = {{u"www", u"/img", "/www/img/"}, {u"", u"", "/"},       {u"\\", u"", "/"},
               {u"/www/", u"a/b", "/www/a/b/"}, {u"\\www\\x", u"", "/www/x/"}, {u"/", u"/img", "/img/"}};
  for (const auto& c : cases) EXPECT_EQ(U8(RemoteFolderFor(c.path, c.sub)), c.expected);
}

TEST(UploadListing, ParsesMlsdAndBothListStyles) {
  auto mlsd = ParseMlsdListing(
      "type=cdir;modify=20240501090307; .\r\n"
      "type=dir;modify=20240501090307;perm=el; img\r\n"
      "type=file;size=1234567;modify=20240501090307; my page.html\r\n"
      "garbage-without-space\r\n"
      "type=file;size=99999999999999999999999; huge\r\n");
  // Five lines, three entries: the listed folder's own line (cdir) and the line without a space
  // before a name are dropped.
  ASSERT_EQ(mlsd.size(), 3u);
  EXPECT_EQ(mlsd[0].attributes, 0x10u);
  // MLSD times are in UTC: 2024-05-01 09:03:07 is 1714554187 seconds after 1970, whatever the time
  // zone of the machine.
  EXPECT_EQ(mlsd[0].modified, 1714554187);
  EXPECT_EQ(mlsd[1].name.ToUtf8(), "my page.html");
  EXPECT_EQ(mlsd[1].size, 1234567u);
  EXPECT_EQ(mlsd[2].size, 0u);  // out of range: unknown

  auto unix = ParseListListing(
      "drwxr-xr-x   2 user group     4096 Jan 02  2023 docs\r\n"
      "-rw-r--r--   1 user group  5000000 Jan 02  2023 two words.swf\r\n"
      "lrwxrwxrwx   1 user group        4 Jan 02  2023 link -> docs\r\n"
      "total 12\r\n");
  // The "total" line is no entry.
  ASSERT_EQ(unix.size(), 3u);
  EXPECT_EQ(unix[0].attributes, 0x10u);
  EXPECT_EQ(unix[1].name.ToUtf8(), "two words.swf");
  EXPECT_EQ(unix[1].size, 5000000u);
  // A link's name ends before " -> "; the target is not part of it.
  EXPECT_EQ(unix[2].name.ToUtf8(), "link");

  auto dos = ParseListListing(
      "05-01-24  09:03AM       <DIR>          pics\r\n"
      "05-01-24  01:15PM                 1024 file name.txt\r\n");
  ASSERT_EQ(dos.size(), 2u);
  // The folder mark is the same 0x10 in all three styles, so callers need not know which one the
  // server sent.
  EXPECT_EQ(dos[0].attributes, 0x10u);
  EXPECT_EQ(dos[1].name.ToUtf8(), "file name.txt");
  EXPECT_EQ(dos[1].size, 1024u);
}

TEST(UploadListing, RejectsNamesThatCannotBeSentBack) {
  auto entries = ParseMlsdListing("type=file; ..\r\ntype=file; a/b\r\ntype=file; ok\r\n");
  // ".." and "a/b" would lead to another folder when joined to a path, so those lines are dropped
  // and the rest of the listing is kept.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name.ToUtf8(), "ok");
}

TEST(UploadClient, BadHostAndControlCharactersNeverReachTheServer) {
  FtpSite site;
  for (const char16_t* host : {u"", u"a b", u"evil.com/x", u"x@y", u"h\r\nUSER x", u"h#", u"h?q"}) {
    site.host = host;
    EXPECT_EQ(FtpClient::CheckSite(site).failure, FtpFailure::Invalid) << CString(host).ToUtf8();
  }
  site.host = u"ftp://example.com/";
  EXPECT_TRUE(FtpClient::CheckSite(site).ok());
  // An IPv6 address is valid although it contains colons.
  site.host = u"::1";
  EXPECT_TRUE(FtpClient::CheckSite(site).ok());
  // A good host again, so that the password alone can cause the failure.
  site.host = u"example.com";
  // An FTP command ends at CR LF, so sending this would end the password early and make "DELE x" a
  // command of its own.
  site.password = u"pw\r\nDELE x";
  EXPECT_EQ(FtpClient::CheckSite(site).failure, FtpFailure::Invalid);
}

}  // namespace
