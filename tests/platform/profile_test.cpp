/*
 * Checks the settings store by writing through it and reading back, either from a second store
 * opened on the same path or from the raw file text. The file tests cover the text format, damaged
 * and truncated input, failed or interrupted writes, permissions and two stores on one file; the
 * in-memory tests cover names, ordering, deleting, copying and threads. The last tests cover what
 * sits around the store: key names mapped to file paths, the profile functions and ini reading.
 * The write hook, the environment and the installed profile are process-wide, so a change left in
 * place would reach later tests.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/artifacts.h"

namespace {

using kovrin::test::ReadFileText;
using kovrin::test::WriteFileText;

// Any failure of stat counts as absent, not just a missing file; an unreachable parent folder
// gives false too.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The path lies one folder down, in sub. DamagedFileLoadsWhatItCan makes that folder before it
// writes the file by hand; the other tests leave it to the store.
class ProfileFileTest : public ::testing::Test {
 protected:
  // The hook is static, not part of one store, so a hook left installed would go on failing or
  // ending writes in later tests.
  void TearDown() override { ProfileStore::SetWriteHookForTesting(nullptr); }
  kovrin::test::TempDir dir;
  // Built from dir, so it has to stay declared after it: members are initialised in declaration
  // order.
  std::string path = dir.File("sub/settings.reg");
};

TEST_F(ProfileFileTest, TypedValuesSurviveReopen) {
  // Text that exercises every escape: quotes, backslashes, line breaks,
  // control characters, a character outside the BMP and a lone surrogate.
  const CString tricky(u"a\"b\\c\nd\re\tf\x01g \U0001F600 \xD800 end");
  // Includes both sides of the sign bit, 0x7F and 0x80, so a byte widened as a signed char would
  // show up as a wrong hex pair or a wrong value.
  const std::vector<BYTE> bytes = {0x00, 0x01, 0x7F, 0x80, 0xFF};
  {
    // The inner scope destroys this store before the next one opens, so what is read below can
    // come only from the file.
    auto s = ProfileStore::OpenFile(path);
    EXPECT_TRUE(s->SetDword(u"Settings", u"Count", 10));
    EXPECT_TRUE(s->SetDword(u"Settings", u"Negative", DWORD(-1)));
    EXPECT_TRUE(s->SetString(u"Settings", u"Tricky", tricky));
    EXPECT_TRUE(s->SetString(u"Settings", u"Empty", u""));
    // Brackets delimit a key header and a percent sign starts an escape in one, so this key name
    // comes back intact only if the header line escapes what it must.
    EXPECT_TRUE(s->SetBinary(u"Settings\\Sites\\My [site] 100%", u"Password", bytes));
    EXPECT_TRUE(s->SetBinary(u"Settings", u"NoBytes", {}));
    EXPECT_TRUE(s->SetString(u"Settings", u"", u"unnamed"));
    EXPECT_TRUE(s->SetString(u"", u"AtRoot", u"root value"));
    EXPECT_TRUE(s->CreateKey(u"Empty\\Leaf"));
  }
  auto s = ProfileStore::OpenFile(path);
  EXPECT_EQ(s->GetLoadErrors(), 0);
  DWORD d = 0;
  EXPECT_TRUE(s->GetDword(u"Settings", u"Count", d));
  EXPECT_EQ(d, 10u);
  EXPECT_TRUE(s->GetDword(u"Settings", u"Negative", d));
  EXPECT_EQ(d, 0xFFFFFFFFu);
  CString str;
  EXPECT_TRUE(s->GetString(u"Settings", u"Tricky", str));
  EXPECT_EQ(str, tricky);
  EXPECT_TRUE(s->GetString(u"Settings", u"Empty", str));
  EXPECT_EQ(str, u"");
  EXPECT_TRUE(s->GetString(u"Settings", u"", str));
  EXPECT_EQ(str, u"unnamed");
  EXPECT_TRUE(s->GetString(u"", u"AtRoot", str));
  EXPECT_EQ(str, u"root value");
  std::vector<BYTE> got;
  EXPECT_TRUE(s->GetBinary(u"Settings\\Sites\\My [site] 100%", u"Password", got));
  EXPECT_EQ(got, bytes);
  // got still holds the five password bytes here, so an empty result shows that the read replaced
  // them. An empty binary value is found, unlike a missing one.
  EXPECT_TRUE(s->GetBinary(u"Settings", u"NoBytes", got));
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(s->KeyExists(u"Empty\\Leaf"));
  // A value of another type is not returned.
  EXPECT_FALSE(s->GetString(u"Settings", u"Count", str));
  EXPECT_FALSE(s->GetDword(u"Settings", u"Tricky", d));
  // The file is readable text.
  std::string text = ReadFileText(path);
  // Count was written first, so it directly follows its header; 10 is stored as eight hex digits,
  // 0000000a.
  EXPECT_NE(text.find("[Settings]\n\"Count\"=dword:0000000a\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Password\"=hex:00,01,7f,80,ff\n"), std::string::npos) << text;
}

TEST(ProfileStoreTest, NamesAreCaseInsensitiveAndKeepTheirCase) {
  auto s = ProfileStore::CreateInMemory();
  s->SetDword(u"Settings\\Sites", u"Port", 21);
  // Differs from the line above in case and by a trailing backslash, yet hits the same value: 21
  // becomes 22, while key and value keep the spelling they were first given.
  s->SetDword(u"SETTINGS\\sites\\", u"PORT", 22);
  DWORD d = 0;
  // A leading backslash is ignored as well.
  EXPECT_TRUE(s->GetDword(u"\\settings\\SITES", u"port", d));
  EXPECT_EQ(d, 22u);
  EXPECT_EQ(s->EnumKeys(u""), std::vector<CString>{u"Settings"});
  EXPECT_EQ(s->EnumKeys(u"settings"), std::vector<CString>{u"Sites"});
  EXPECT_EQ(s->EnumValues(u"Settings\\Sites"), std::vector<CString>{u"Port"});
}

TEST(ProfileStoreTest, EnumeratesKeysSortedAndValuesInWriteOrder) {
  auto s = ProfileStore::CreateInMemory();
  // The underscore tells the two ways of folding case apart: it is 0x5F, above 'Z' (0x5A) but
  // below 'a' (0x61), so comparing in lower case would list _under first.
  for (const char16_t* k : {u"zeta", u"Beta", u"alpha", u"Gamma", u"_under"}) s->CreateKey(CString(u"Sites\\") + k);
  for (const char16_t* v : {u"z", u"B", u"a"}) s->SetDword(u"Sites", v, 1);
  s->SetDword(u"Sites", u"b", 2);  // overwriting keeps the place
  // Sorted as the registry sorts: upper-cased, so '_' comes after the letters.
  EXPECT_EQ(s->EnumKeys(u"Sites"), (std::vector<CString>{u"alpha", u"Beta", u"Gamma", u"zeta", u"_under"}));
  EXPECT_EQ(s->EnumValues(u"Sites"), (std::vector<CString>{u"z", u"B", u"a"}));
  EXPECT_TRUE(s->EnumKeys(u"Missing").empty());
}

TEST(ProfileStoreTest, DeletesValuesAndTrees) {
  auto s = ProfileStore::CreateInMemory();
  s->SetDword(u"A\\B\\C", u"x", 1);
  s->SetDword(u"A\\B", u"y", 2);
  s->SetDword(u"A", u"z", 3);
  s->SetDword(u"Other", u"w", 4);
  // The value was written as z and is removed as Z; the repeat below returns false because nothing
  // is left to delete.
  EXPECT_TRUE(s->DeleteValue(u"A", u"Z"));
  EXPECT_FALSE(s->DeleteValue(u"A", u"z"));
  EXPECT_FALSE(s->DeleteValue(u"Nowhere", u"z"));
  EXPECT_TRUE(s->DeleteKey(u"a\\b"));
  EXPECT_FALSE(s->KeyExists(u"A\\B\\C"));
  EXPECT_FALSE(s->KeyExists(u"A\\B"));
  // A has lost its value and its only subkey by now, but a key stays until it is deleted itself.
  EXPECT_TRUE(s->KeyExists(u"A"));
  EXPECT_FALSE(s->DeleteKey(u"A\\B"));
  EXPECT_TRUE(s->KeyExists(u"Other"));
  // The root key empties the store.
  EXPECT_TRUE(s->DeleteKey(u""));
  EXPECT_TRUE(s->EnumKeys(u"").empty());
}

TEST(ProfileStoreTest, CopiesTrees) {
  auto s = ProfileStore::CreateInMemory();
  s->SetString(u"Src", u"name", u"one");
  s->SetDword(u"Src\\Sub", u"n", 7);
  s->SetDword(u"Dst", u"kept", 1);
  s->SetString(u"Dst", u"name", u"old");
  // Copying merges into an existing key: name is overwritten, Sub is added, and kept stays because
  // the source has no value of that name.
  EXPECT_TRUE(s->CopyKey(u"Src", u"Dst"));
  CString str;
  DWORD d = 0;
  EXPECT_TRUE(s->GetString(u"Dst", u"name", str));
  EXPECT_EQ(str, u"one");
  EXPECT_TRUE(s->GetDword(u"Dst", u"kept", d));
  EXPECT_TRUE(s->GetDword(u"Dst\\Sub", u"n", d));
  EXPECT_EQ(d, 7u);
  // A copy into its own subtree copies the tree as it was once.
  EXPECT_TRUE(s->CopyKey(u"Src", u"Src\\Sub\\Backup"));
  EXPECT_TRUE(s->GetDword(u"Src\\Sub\\Backup\\Sub", u"n", d));
  // The target lies inside the source, so a copy that walked the live tree would come upon its own
  // output and nest Backup within Backup.
  EXPECT_FALSE(s->KeyExists(u"Src\\Sub\\Backup\\Sub\\Backup"));
  // A missing source fails before the target is touched, so no empty Dst2 is left behind.
  EXPECT_FALSE(s->CopyKey(u"Missing", u"Dst2"));
  EXPECT_FALSE(s->KeyExists(u"Dst2"));
}

TEST_F(ProfileFileTest, FailedRenameLeavesPreviousFile) {
  auto s = ProfileStore::OpenFile(path);
  // This write has to succeed so that there is an earlier file for the failed one to preserve.
  ASSERT_TRUE(s->SetDword(u"Settings", u"Value", 1));
  const std::string before = ReadFileText(path);
  // The hook is called with the name of each stage, and returning false makes that stage fail.
  // Here the new contents get as far as the temporary file but never replace the real one.
  ProfileStore::SetWriteHookForTesting([](std::string_view stage) { return stage != "rename"; });
  EXPECT_FALSE(s->SetDword(u"Settings", u"Value", 2));
  EXPECT_FALSE(s->GetLastError().empty());
  EXPECT_EQ(ReadFileText(path), before);
  EXPECT_FALSE(Exists(path + ".tmp"));
  // The change is kept and written by the next successful write.
  DWORD d = 0;
  EXPECT_TRUE(s->GetDword(u"Settings", u"Value", d));
  EXPECT_EQ(d, 2u);
  ProfileStore::SetWriteHookForTesting(nullptr);
  // The failed change is still pending, so a flush writes it without the value being set again.
  EXPECT_TRUE(s->Flush());
  EXPECT_TRUE(ProfileStore::OpenFile(path)->GetDword(u"Settings", u"Value", d));
  EXPECT_EQ(d, 2u);
}

TEST_F(ProfileFileTest, ProcessKilledMidWriteLeavesPreviousFile) {
  {
    // Closed before the fork, so the child opens a store of its own and the parent later reads
    // from disk, not from memory.
    auto s = ProfileStore::OpenFile(path);
    ASSERT_TRUE(s->SetString(u"Settings", u"Name", u"first"));
    for (int i = 0; i < 200; ++i) s->SetDword(u"Settings\\Many", CString::FromInt(i), DWORD(i));
  }
  const std::string before = ReadFileText(path);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Die with half of the new file written.
    ProfileStore::SetWriteHookForTesting([](std::string_view stage) {
      // _exit runs no destructors or exit handlers, so the child neither cleans up the store as a
      // normal exit would nor tears down the fixture it shares with the parent.
      if (stage == "write") ::_exit(3);
      return true;
    });
    auto s = ProfileStore::OpenFile(path);
    s->SetString(u"Settings", u"Name", u"second");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Status 3 comes from the hook alone; 0 would mean that the child finished its write without
  // reaching that stage.
  ASSERT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(Exists(path + ".tmp"));  // the torn temporary file
  EXPECT_EQ(ReadFileText(path), before);
  // The torn temporary file is still there at this point, and opening must neither read it nor
  // count it as damage.
  auto s = ProfileStore::OpenFile(path);
  EXPECT_EQ(s->GetLoadErrors(), 0);
  CString str;
  EXPECT_TRUE(s->GetString(u"Settings", u"Name", str));
  EXPECT_EQ(str, u"first");
  // The next write replaces the leftover temporary file.
  EXPECT_TRUE(s->SetString(u"Settings", u"Name", u"third"));
  EXPECT_FALSE(Exists(path + ".tmp"));
}

// Writers take turns without a lock file: after the program's writes the
// folder holds the settings file alone.
TEST_F(ProfileFileTest, WritesLeaveNothingBesideTheFile) {
  {
    auto s = ProfileStore::OpenFile(path);
    ASSERT_TRUE(s->SetString(u"Settings", u"Name", u"value"));
    ASSERT_TRUE(s->SetDword(u"Settings", u"Count", 3));
    ASSERT_TRUE(s->Flush());
  }
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.File("sub").c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.emplace_back(e->d_name);
    ::closedir(d);
  }
  // The whole listing is compared, so any extra name fails the test, be it a lock, a temporary
  // file or a kept copy.
  EXPECT_EQ(names, std::vector<std::string>{"settings.reg"});
}

TEST_F(ProfileFileTest, DamagedFileLoadsWhatItCan) {
  ::mkdir(dir.File("sub").c_str(), 0700);
  // Line endings are mixed on purpose and a byte order mark comes first; neither counts as damage.
  // Reading goes on after each bad line, so good values between and after the bad ones still load.
  WriteFileText(path,
            "\xEF\xBB\xBF; comment\r\n"
            "[Good]\r\n"
            "\"a\"=dword:0000002a\r\n"
            "\"b\"=dword:123456789\n"         // too many digits
            "\"c\"=\"unterminated\n"
            "\"d\"=hex:01,0\n"                // odd digits
            "\"e\"=qword:00\n"                // unknown type
            "garbage line\n"
            "\"f\"=\"bad escape \\q\"\n"
            "\"g\"=\"ok\" trailing\n"
            "\"h\"=hex:0a,\\\n"               // continued on the next line
            "  0b\n"
            "[Broken\n"
            "\"lost\"=dword:1\n"              // belongs to the damaged header
            "[Bad%zzEscape]\n"
            "[Next]\n"
            "\"s\"=\"fine \\u00e9\"\n"
            "\"t\"=\"trunc");
  auto s = ProfileStore::OpenFile(path);
  // Seven bad lines stand under [Good]: b, c, d, e, the garbage line, f and g. The two broken
  // headers, the value lost between them and the cut-off t make 11.
  EXPECT_EQ(s->GetLoadErrors(), 11);
  DWORD d = 0;
  EXPECT_TRUE(s->GetDword(u"Good", u"a", d));
  EXPECT_EQ(d, 42u);
  // A damaged value is dropped whole rather than stored in part: d does not appear with its one
  // good byte.
  EXPECT_EQ(s->EnumValues(u"Good"), (std::vector<CString>{u"a", u"h"}));
  std::vector<BYTE> bytes;
  EXPECT_TRUE(s->GetBinary(u"Good", u"h", bytes));
  EXPECT_EQ(bytes, (std::vector<BYTE>{0x0a, 0x0b}));
  CString str;
  EXPECT_TRUE(s->GetString(u"Next", u"s", str));
  EXPECT_EQ(str, u"fine \u00e9");
  EXPECT_FALSE(s->KeyExists(u"Broken"));
  // The first write keeps the damaged file beside the new one.
  const std::string damaged = ReadFileText(path);
  // The copy in damaged was read beforehand because this write replaces the file at path.
  EXPECT_TRUE(s->SetDword(u"Good", u"new", 1));
  EXPECT_EQ(ReadFileText(path + ".corrupt"), damaged);
  EXPECT_EQ(ProfileStore::OpenFile(path)->GetLoadErrors(), 0);
}

TEST_F(ProfileFileTest, EveryTruncationLoadsWithoutCrash) {
  {
    auto s = ProfileStore::OpenFile(path);
    // Groups the three changes into one write. It is declared after s and so ends first, writing
    // the file while the store still exists.
    ProfileStore::Batch batch(*s);
    s->SetString(u"A", u"s", u"text \"quoted\" \U0001F600");
    s->SetBinary(u"A\\B", u"b", {1, 2, 3});
    s->SetDword(u"C", u"d", 5);
  }
  const std::string full = ReadFileText(path);
  // Runs from the empty file up to and including the full one, so cuts fall inside headers,
  // strings and hex lists. For the shorter ones it is enough that opening returns; how many errors
  // they give is left open.
  for (size_t n = 0; n <= full.size(); ++n) {
    WriteFileText(path, full.substr(0, n));
    auto s = ProfileStore::OpenFile(path);
    DWORD d = 0;
    if (n == full.size()) {
      EXPECT_EQ(s->GetLoadErrors(), 0);
      EXPECT_TRUE(s->GetDword(u"C", u"d", d));
    }
  }
}

TEST(ProfileStoreTest, TextFormRoundTrips) {
  // Digits after dword: are hexadecimal and may be fewer than eight: 15 here means 21 and is
  // exported as 00000015.
  auto s = ProfileStore::CreateInMemoryFromText(
      "[Settings\\Sites\\Home]\n\"Port\"=dword:15\n\"HostAddress\"=\"ftp.example.com\"\n[Empty]\n");
  EXPECT_EQ(s->GetLoadErrors(), 0);
  const std::string text = s->ExportText();
  // Keys come out sorted, whatever their order in the input. Settings and Settings\Sites hold no
  // values and get no header of their own, while the childless Empty keeps one, as it would
  // otherwise be lost.
  EXPECT_EQ(text,
            "; Kovrin settings, version 1\n\n[Empty]\n\n[Settings\\Sites\\Home]\n\"Port\"=dword:00000015\n"
            "\"HostAddress\"=\"ftp.example.com\"\n");
  EXPECT_EQ(ProfileStore::CreateInMemoryFromText(text)->ExportText(), text);
}

TEST_F(ProfileFileTest, SecretStoreFileIsPrivate) {
  // With mask 022 a plainly created file would typically be 0644 and a folder 0755, so the modes
  // checked below show that the store narrows them itself.
  const mode_t oldMask = ::umask(022);
  ProfileStoreOptions options;
  options.secret = true;
  auto s = ProfileStore::OpenFile(path, options);
  ASSERT_TRUE(s->SetString(u"Sites\\Home", u"User", u"me"));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // st_mode also carries the file type, so only the permission bits are compared.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(dir.File("sub").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::umask(oldMask);
}

TEST_F(ProfileFileTest, TwoStoresOnOneFileKeepEachOthersChanges) {
  auto a = ProfileStore::OpenFile(path);
  // Both stores open before the file exists, so neither can have seen the other's values at load
  // time.
  auto b = ProfileStore::OpenFile(path);
  ASSERT_TRUE(a->SetDword(u"S", u"fromA", 1));
  ASSERT_TRUE(b->SetDword(u"S", u"fromB", 2));
  ASSERT_TRUE(a->DeleteValue(u"S", u"fromA"));
  ASSERT_TRUE(a->SetDword(u"S", u"againA", 3));
  auto c = ProfileStore::OpenFile(path);
  // Traced through the file, S holds fromA, then fromA and fromB, then fromB, then fromB and
  // againA. If a wrote back just what it had in memory, fromB would vanish at the delete.
  EXPECT_EQ(c->EnumValues(u"S"), (std::vector<CString>{u"fromB", u"againA"}));
}

TEST_F(ProfileFileTest, BatchWritesOnceAtTheEnd) {
  auto s = ProfileStore::OpenFile(path);
  {
    ProfileStore::Batch outer(*s);
    s->SetDword(u"S", u"a", 1);
    {
      ProfileStore::Batch inner(*s);
      s->SetDword(u"S", u"b", 2);
    }
    // The inner batch has ended but the outer one is still open, so nothing may have reached the
    // disk yet.
    EXPECT_FALSE(Exists(path));
  }
  EXPECT_TRUE(Exists(path));
  EXPECT_EQ(ProfileStore::OpenFile(path)->EnumValues(u"S").size(), 2u);
}

TEST(ProfileStoreTest, WorkerThreadsReadWhileTheOwnerWrites) {
  auto s = ProfileStore::CreateInMemory();
  s->SetDword(u"S", u"v", 0);
  // The owner writes only rising numbers, so a reader may see the same value twice but never a
  // smaller one. A failed ASSERT returns from the lambda alone, and the join below still takes
  // place.
  std::thread reader([&] {
    DWORD last = 0;
    for (int i = 0; i < 20000; ++i) {
      DWORD d = 0;
      ASSERT_TRUE(s->GetDword(u"S", u"v", d));
      ASSERT_GE(d, last);
      last = d;
      s->EnumKeys(u"S");
    }
  });
  for (DWORD i = 1; i <= 2000; ++i) {
    s->SetDword(u"S", u"v", i);
    s->CreateKey(u"S\\k" + CString::FromInt(i % 50));
    // Deletes the key created 25 rounds earlier: round 26 makes k26 and removes k1. About 25 keys
    // thus come and go while the reader lists them; in the first rounds there is nothing to delete
    // and the result is ignored.
    s->DeleteKey(u"S\\k" + CString::FromInt((i + 25) % 50));
  }
  reader.join();
}

// Sets an environment variable, or unsets it when value is null, until the end of the scope, then
// restores the former state. The environment belongs to the whole process, so no other thread
// should be reading it meanwhile.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // The old text is copied before the variable changes, because the pointer from getenv may not
    // outlive setenv.
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_had) ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else ::unsetenv(m_name.c_str());
  }

 private:
  std::string m_name, m_old;
  // Tells a variable that was unset from one set to an empty string; m_old is empty in both cases.
  bool m_had = false;
};

TEST(UserSettingsTest, KeysMapToFilesUnderTheConfigFolder) {
  kovrin::test::TempDir dir;
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
    EXPECT_EQ(UserSettingsPath(kAppRegistryKey), dir.path() + "/Corvane/Tessal4/settings.reg");
    // The leading Software part is dropped whatever its case, and a trailing backslash adds no
    // folder.
    EXPECT_EQ(UserSettingsPath(u"SOFTWARE\\Corvane\\Tessal4\\"), dir.path() + "/Corvane/Tessal4/settings.reg");
    EXPECT_EQ(UserSettingsPath(u"Software\\Corvane\\Dorvo FTP"), dir.path() + "/Corvane/Dorvo FTP/settings.reg");
    // A part that would climb a level becomes an underscore, and a slash inside a name is
    // replaced, so neither changes how deep the file lies.
    EXPECT_EQ(UserSettingsPath(u"Software\\..\\a/b"), dir.path() + "/_/a_b/settings.reg");
    // Opened while the variable still points at the temporary folder, so the write lands there and
    // not in the real settings of whoever runs the test.
    auto s = OpenAppProfile();
    ASSERT_TRUE(s->SetDword(u"Settings", u"x", 1));
    EXPECT_TRUE(Exists(dir.path() + "/Corvane/Tessal4/settings.reg"));
  }
  // A relative folder is passed over, and the path falls back to .config under HOME.
  ScopedEnv xdg("XDG_CONFIG_HOME", "relative/ignored");
  ScopedEnv home("HOME", "/home/someone");
  EXPECT_EQ(GetUserConfigFolder(), "/home/someone/.config");
}

TEST(AppProfileTest, ProfileFunctions) {
  SetAppProfile(nullptr);
  // Without a store nothing is read or written.
  EXPECT_EQ(GetProfileInt(u"Options", u"Mode", 7), 7);
  EXPECT_FALSE(WriteProfileInt(u"Options", u"Mode", 1));
  EXPECT_EQ(GetProfileString(u"Options", u"Folder", u"def"), u"def");

  // Supplies a store for the profile functions, so from here on writes succeed and reads can
  // return more than their defaults.
  ScopedAppProfile profile;
  EXPECT_TRUE(WriteProfileInt(u"Options", u"Frequency", -1));
  EXPECT_EQ(GetProfileInt(u"Options", u"Frequency", 5), -1);
  EXPECT_TRUE(WriteProfileString(u"Options", u"Folder", u"/tmp/x"));
  EXPECT_EQ(GetProfileString(u"options", u"folder"), u"/tmp/x");
  // Another type reads as missing.
  EXPECT_EQ(GetProfileInt(u"Options", u"Folder", 9), 9);
  const BYTE data[] = {1, 2, 3};
  EXPECT_TRUE(WriteProfileBinary(u"ExpStates", u"Tree", data, 3));
  // Starts non-empty to show that a successful read replaces the contents; the failed read further
  // down empties it as well.
  std::vector<BYTE> got = {9};
  EXPECT_TRUE(GetProfileBinary(u"ExpStates", u"Tree", got));
  EXPECT_EQ(got, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_FALSE(GetProfileBinary(u"ExpStates", u"Missing", got));
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(GetProfileSections(), (std::vector<CString>{u"ExpStates", u"Options"}));
  EXPECT_EQ(GetProfileEntries(u"Options"), (std::vector<CString>{u"Frequency", u"Folder"}));
  EXPECT_TRUE(DeleteProfileEntry(u"Options", u"Folder"));
  EXPECT_EQ(GetProfileString(u"Options", u"Folder", u"gone"), u"gone");
  // An empty name is refused here, whereas DeleteKey on the store takes it as the root and would
  // wipe all settings.
  EXPECT_FALSE(DeleteProfileSection(u""));
  EXPECT_TRUE(DeleteProfileSection(u"ExpStates"));
  EXPECT_EQ(GetProfileSections(), std::vector<CString>{u"Options"});
}

TEST(IniFileTest, ReadsValuesOfASection) {
  kovrin::test::TempDir dir;
  std::string ini = dir.File("Tessal4.ini");
  WriteFileText(ini, "; settings\r\n[Other]\r\nResourceFile=wrong\r\n[ config ]\r\n  resourcefile = Tessal4deu.dll \r\n");
  // The same entry under [Other] comes first and must be skipped. Section and entry names match in
  // any case, and blanks around the section name, the entry and its value are trimmed.
  EXPECT_EQ(GetPrivateProfileString(u"Config", u"ResourceFile", u"", ini), u"Tessal4deu.dll");
  EXPECT_EQ(GetPrivateProfileString(u"Config", u"Missing", u"dflt", ini), u"dflt");
  EXPECT_EQ(GetPrivateProfileString(u"Config", u"ResourceFile", u"none", dir.File("absent.ini")), u"none");
}

}  // namespace
