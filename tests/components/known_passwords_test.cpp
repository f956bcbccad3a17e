// The user's known passwords: what the profile holds (never a password's
// text), how entries are numbered and collapsed, the snapshot a cancelled
// dialog restores, the passwords XML import, and the movie objects that
// unlock through the list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "components/known_passwords.h"
#include "model/password.h"
#include "model/symbol_obj.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"

namespace {

namespace fs = std::filesystem;

class KnownPasswords : public testing::Test {
 protected:
  void SetUp() override {
    ForgetKnownPasswordsForTesting();
    m_previous = SetKnownPasswords(nullptr);
    InstallKnownPasswords();
    m_dir = fs::temp_directory_path() / ("known-passwords-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    SetKnownPasswords(m_previous);
    ForgetKnownPasswordsForTesting();
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  static CString Profile(const char16_t* name) { return GetProfileString(u"Passwords", name); }
  std::string Write(const char* name, const std::string& bytes) {
    const fs::path p = m_dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

  ScopedAppProfile m_profile;
  IKnownPasswords* m_previous = nullptr;
  fs::path m_dir;
};

// Without a keyring the texts last for the session, and the save says so
// (the page tells the user) once a session; a save with no text waiting has
// nothing to say.
TEST_F(KnownPasswords, ASaveThatCannotKeepTheTextsSaysSo) {
  AddKnownPassword(u"Open,Sesame", u"the cave", true);
  EXPECT_NE(TakeKnownPasswordsKeyringProblem().Find(CString(u"No keyring")), -1);
  EXPECT_TRUE(TakeKnownPasswordsKeyringProblem().IsEmpty()) << "given once";
  EXPECT_EQ(GetAppProfile()->ExportText().find("Sesame"), std::string::npos);
  AddKnownPassword(u"another", CString(), true);
  EXPECT_TRUE(TakeKnownPasswordsKeyringProblem().IsEmpty()) << "the missing keyring is told once a session";
  ForgetKnownPasswordsForTesting();
  AddKnownPassword(CString(), u"empty", true);
  const CString problem = TakeKnownPasswordsKeyringProblem();
  EXPECT_TRUE(problem.IsEmpty()) << problem.ToUtf8();
}

TEST_F(KnownPasswords, TheProfileHoldsSaltedKeysAndNeverTheTexts) {
  AddKnownPassword(u"Open,Sesame", u"the cave", true);
  AddKnownPassword(u"second", CString(), true);
  const std::string text = GetAppProfile()->ExportText();
  EXPECT_EQ(text.find("Sesame"), std::string::npos) << text;
  EXPECT_EQ(text.find("second"), std::string::npos) << text;
  EXPECT_EQ(GetProfileInt(u"Passwords", u"Count", 0), 2);
  EXPECT_EQ(Profile(u"Description_1"), CString(u"the cave"));
  EXPECT_EQ(Profile(u"Key_1").GetLength(), 32 + 1 + 40);
  // The digest's own rule: a comma and an underscore are one password.
  LoadKnownPasswords();
  EXPECT_EQ(FindKnownPasswordText(u"Open_Sesame"), 0);
  EXPECT_EQ(FindKnownPasswordText(u"open,sesame"), -1);
  EXPECT_EQ(FindKnownPasswordText(u"second"), 1);
  // The same password again gets its own salt.
  const CString key = Profile(u"Key_1");
  ClearKnownPasswords(true);
  AddKnownPassword(u"Open,Sesame", u"the cave", true);
  EXPECT_NE(Profile(u"Key_1"), key);
  EXPECT_EQ(FindKnownPasswordText(u"Open,Sesame"), 0);
}

// An older profile's texts are read as they are on the list's first use (a
// movie's check must not bring the keyring's unlock prompt) and leave the
// profile when the user opens the Passwords page.
TEST_F(KnownPasswords, OlderProfilesLoseTheirTextsAndKeepTheirEntries) {
  // Count 3 with the second value missing: two entries, renumbered.
  WriteProfileInt(u"Passwords", u"Count", 3);
  WriteProfileString(u"Passwords", u"Password_1", u"alpha");
  WriteProfileString(u"Passwords", u"Description_1", u"first");
  WriteProfileString(u"Passwords", u"Password_3", u"gamma");
  WriteProfileString(u"Passwords", u"Description_3", u"third");
  EXPECT_EQ(GetKnownPasswordCount(), 2);
  EXPECT_EQ(FindKnownPasswordText(u"alpha"), 0);
  EXPECT_EQ(FindKnownPasswordText(u"gamma"), 1);
  EXPECT_EQ(GetKnownPasswordDescription(1), CString(u"third"));
  EXPECT_EQ(Profile(u"Password_1"), CString(u"alpha")) << "untouched until the user asks for the list";
  EXPECT_EQ(GetProfileInt(u"Passwords", u"Count", 0), 3);
  EXPECT_TRUE(ReadKnownPasswordTexts()) << "the page opens: every text is known";
  EXPECT_EQ(GetKnownPasswordCount(), 2);
  EXPECT_EQ(FindKnownPasswordText(u"gamma"), 1);
  EXPECT_EQ(GetProfileInt(u"Passwords", u"Count", 0), 2);
  for (const char16_t* gone : {u"Password_1", u"Password_3", u"Description_3", u"Key_3"})
    EXPECT_FALSE(GetAppProfile()->GetValue(CString(u"Passwords"), CString(gone)).has_value()) << CString(gone).ToUtf8();
  EXPECT_EQ(GetAppProfile()->ExportText().find("alpha"), std::string::npos);
}

TEST_F(KnownPasswords, EmptyRowsCollapseAndGiveWayToTheNextPassword) {
  AddKnownPassword(CString(), u"one", false);
  AddKnownPassword(CString(), u"two", false);
  ASSERT_EQ(GetKnownPasswordCount(), 1);
  EXPECT_EQ(GetKnownPasswordDescription(0), CString(u"two"));
  // Counted, not written, gone after the reload.
  SaveKnownPasswords();
  EXPECT_EQ(GetKnownPasswordCount(), 0);
  AddKnownPassword(CString(), u"empty", false);
  AddKnownPassword(u"pw", u"takes its place", false);
  ASSERT_EQ(GetKnownPasswordCount(), 1);
  EXPECT_TRUE(KnownPasswordIsSet(0));
  // A known password only changes its description.
  AddKnownPassword(u"pw", u"renamed", false);
  EXPECT_EQ(GetKnownPasswordCount(), 1);
  EXPECT_EQ(GetKnownPasswordDescription(0), CString(u"renamed"));
}

TEST_F(KnownPasswords, ObjectsUnlockThroughTheListAndFollowTheSnapshot) {
  CSpriteObj sprite(nullptr);
  sprite.SetPassword(CSymbolObj::kReadonlyScriptPassword, u"secret");
  sprite.SetReadonlyScript(false);
  EXPECT_FALSE(sprite.IsPasswordUnlocked(CSymbolObj::kReadonlyScriptPassword));
  SaveKnownPasswordsSnapshot();
  AddKnownPassword(u"secret", u"script", true);
  EXPECT_TRUE(sprite.IsPasswordUnlocked(CSymbolObj::kReadonlyScriptPassword));
  // A cancelled dialog puts the list back; the profile keeps the entry.
  RestoreKnownPasswordsSnapshot();
  EXPECT_FALSE(sprite.IsPasswordUnlocked(CSymbolObj::kReadonlyScriptPassword));
  EXPECT_EQ(GetProfileInt(u"Passwords", u"Count", 0), 1);
  LoadKnownPasswords();
  EXPECT_TRUE(sprite.IsPasswordUnlocked(CSymbolObj::kReadonlyScriptPassword));
}

TEST_F(KnownPasswords, ImportReadsAttributesAndChildElementsOnce) {
  const std::string file = Write("list.xml",
                                 "\xEF\xBB\xBF<passwords>\n"
                                 "\t<password id=\"one\" desc=\"first\"/>\n"
                                 "\t<password id=\"ignored\"><id>two</id><desc>second</desc></password>\n"
                                 "\t<password desc=\"no id\"/>\n"
                                 "\t<other id=\"three\"/>\n"
                                 "</passwords>\n");
  std::vector<std::pair<CString, CString>> pairs;
  ASSERT_TRUE(ReadPasswordsXml(CString::FromUtf8(file), pairs));
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], std::make_pair(CString(u"one"), CString(u"first")));
  EXPECT_EQ(pairs[1], std::make_pair(CString(u"two"), CString(u"second")));
  EXPECT_EQ(ImportPasswordsXml(CString::FromUtf8(file)), 2);
  EXPECT_EQ(ImportPasswordsXml(CString::FromUtf8(file)), 0) << "the same file twice adds its entries once";
  EXPECT_GE(FindKnownPasswordText(u"two"), 0);
  EXPECT_EQ(GetAppProfile()->ExportText().find("two"), std::string::npos);

  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
    bool readable;
  };
  const Case cases[] = {
      {"another root", "other.xml", "<list><password id=\"x\"/></list>", true},
      {"not XML", "junk.xml", std::string("\x00\xFF<<password", 12), true},
      {"empty", "empty.xml", "", true},
  };
  for (const Case& c : cases) {
    bool readable = false;
    EXPECT_EQ(ImportPasswordsXml(CString::FromUtf8(Write(c.name, c.bytes)), &readable), 0) << c.what;
    EXPECT_EQ(readable, c.readable) << c.what;
  }
  bool readable = true;
  EXPECT_EQ(ImportPasswordsXml(CString::FromUtf8((m_dir / "missing.xml").string()), &readable), 0);
  EXPECT_FALSE(readable);
  EXPECT_EQ(GetKnownPasswordCount(), 2);
}

TEST_F(KnownPasswords, ExportWritesAFileOnlyItsOwnerReadsAndImportReadsItBack) {
  const std::vector<std::pair<CString, CString>> pairs = {
      {CString(u"s\u00e9same <\"&'>"), CString(u"door & gate")}, {CString(), CString(u"empty: left out")},
      {CString(u"two"), CString()}};
  const CString path = CString::FromUtf8((m_dir / "out.xml").string());
  ASSERT_TRUE(WritePasswordsXml(path, pairs));
  const std::string bytes = [&] {
    std::ifstream in((m_dir / "out.xml").string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF<passwords>", 0), 0u) << bytes;
  // An empty description is left out rather than written as desc="".
  EXPECT_NE(bytes.find("id=\"two\""), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("desc=\"\""), std::string::npos) << bytes;
  EXPECT_EQ(fs::status(m_dir / "out.xml").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  std::vector<std::pair<CString, CString>> back;
  ASSERT_TRUE(ReadPasswordsXml(path, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], pairs[0]);
  EXPECT_EQ(back[1], pairs[2]);
  // A folder that does not exist: false, nothing written.
  EXPECT_FALSE(WritePasswordsXml(CString::FromUtf8((m_dir / "none" / "out.xml").string()), pairs));
  EXPECT_FALSE(fs::exists(m_dir / "none"));
}

// With the user's keyring (a private one: with_keyring.sh) the texts are kept
// there and come back in a later session, so the list shows them and can be
// exported; the profile still holds only the salted hashes. An entry of an
// older profile whose text the keyring lacks still unlocks, and says so.
class KnownPasswordsKeyring : public KnownPasswords {
 protected:
  void SetUp() override {
    if (!std::getenv("UPWINCH_TEST_SECRET_SERVICE")) GTEST_SKIP() << "needs a private keyring (with_keyring.sh)";
    KnownPasswords::SetUp();
    ForgetKnownPasswordsForTesting(true);
  }
  // A new session: the list read again from the profile and the keyring.
  static void Restart() { ForgetKnownPasswordsForTesting(true); }
};

TEST_F(KnownPasswordsKeyring, TextsComeBackFromTheKeyringInALaterSession) {
  AddKnownPassword(u"Open,Sesame", u"the cave", true);
  AddKnownPassword(u"second", u"two", true);
  EXPECT_EQ(GetAppProfile()->ExportText().find("Sesame"), std::string::npos);
  const CString problem = TakeKnownPasswordsKeyringProblem();
  EXPECT_TRUE(problem.IsEmpty()) << problem.ToUtf8();
  Restart();
  ASSERT_EQ(GetKnownPasswordCount(), 2);
  CString text;
  // Checking a movie's passwords reads the list but leaves the keyring
  // (which may ask to be unlocked) alone: only the page's command reads it.
  EXPECT_EQ(FindKnownPasswordText(u"second"), 1);
  EXPECT_FALSE(GetKnownPasswordText(0, text)) << "the keyring was read without the user's command";
  EXPECT_TRUE(ReadKnownPasswordTexts());
  ASSERT_TRUE(GetKnownPasswordText(0, text));
  EXPECT_EQ(text, CString(u"Open,Sesame"));
  const std::vector<KnownPasswordRow> rows = GetKnownPasswordRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].password, CString(u"second"));
  EXPECT_FALSE(rows[1].textUnknown);
  // The saved list exports with its texts.
  std::vector<std::pair<CString, CString>> pairs;
  for (const KnownPasswordRow& r : rows) pairs.emplace_back(r.password, r.description);
  const CString path = CString::FromUtf8((m_dir / "saved.xml").string());
  ASSERT_TRUE(WritePasswordsXml(path, pairs));
  std::vector<std::pair<CString, CString>> back;
  ASSERT_TRUE(ReadPasswordsXml(path, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].first, CString(u"Open,Sesame"));
  EXPECT_EQ(back[0].second, CString(u"the cave"));
  // A deleted entry leaves the keyring: a later list that takes its place
  // (the same profile numbers) does not find its text.
  std::vector<KnownPasswordRow> kept = {rows[1]};
  SetKnownPasswordRows(kept);
  Restart();
  ASSERT_EQ(GetKnownPasswordCount(), 1);
  EXPECT_EQ(FindKnownPasswordText(u"Open,Sesame"), -1);
  ReadKnownPasswordTexts();
  ASSERT_TRUE(GetKnownPasswordText(0, text));
  EXPECT_EQ(text, CString(u"second"));
}

TEST_F(KnownPasswordsKeyring, AnEntryKeptByItsHashAloneStillUnlocksAndSaysSo) {
  // A profile of the hashed form written where no keyring was: the text is
  // in no keyring.
  ForgetKnownPasswordsForTesting(false);
  AddKnownPassword(u"hashed only", u"from before", true);
  Restart();
  ASSERT_EQ(GetKnownPasswordCount(), 1);
  EXPECT_EQ(FindKnownPasswordText(u"hashed only"), 0) << "it still unlocks";
  CString text;
  EXPECT_FALSE(ReadKnownPasswordTexts()) << "one text is not known";
  EXPECT_FALSE(GetKnownPasswordText(0, text));
  const std::vector<KnownPasswordRow> rows = GetKnownPasswordRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].textUnknown);
  // Kept as it is by the page's save, described anew.
  std::vector<KnownPasswordRow> edited = rows;
  edited[0].description = u"described";
  SetKnownPasswordRows(edited);
  EXPECT_EQ(FindKnownPasswordText(u"hashed only"), 0);
  EXPECT_EQ(GetKnownPasswordDescription(0), CString(u"described"));
  // An older profile's plain texts go to the keyring as they leave it.
  ClearKnownPasswords(true);
  WriteProfileInt(u"Passwords", u"Count", 1);
  WriteProfileString(u"Passwords", u"Password_1", u"plain old");
  WriteProfileString(u"Passwords", u"Description_1", u"old");
  Restart();
  ASSERT_EQ(GetKnownPasswordCount(), 1);
  EXPECT_NE(GetAppProfile()->ExportText().find("plain old"), std::string::npos) << "kept as it was until the page opens";
  // Read again at the next start, the same.
  Restart();
  ASSERT_EQ(GetKnownPasswordCount(), 1);
  EXPECT_EQ(FindKnownPasswordText(u"plain old"), 0);
  EXPECT_TRUE(ReadKnownPasswordTexts());
  EXPECT_EQ(GetAppProfile()->ExportText().find("plain old"), std::string::npos);
  Restart();
  EXPECT_TRUE(ReadKnownPasswordTexts());
  ASSERT_TRUE(GetKnownPasswordText(0, text));
  EXPECT_EQ(text, CString(u"plain old"));
}

}  // namespace
