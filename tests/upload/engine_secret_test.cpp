// Saved sites in the real settings file, and their passwords in a secret
// store: the private file here, the desktop's store when the test runs
// inside a session that has one (with_keyring.sh).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine_env.h"
#include "upload/registry.h"
#include "upload/secret_store.h"
#include "upload/settings.h"

using namespace upwinch;
using namespace upload_test;

namespace {

class UploadSiteFile : public EngineEnv {
 protected:
  void SetUp() override {
    EngineEnv::SetUp();
    // The user's real file, under the scratch configuration folder.
    SetRegistryForTesting(ProfileStore::OpenFile(UserSettingsPath(kLibraryRegistryKey)));
  }
};

TEST_F(UploadSiteFile, SitesRoundTripThroughTheSettingsFile) {
  const std::string path = UserSettingsPath(kLibraryRegistryKey);
  EXPECT_EQ(path, m_config.Path() + "/Corvane/Dorvo FTP/settings.reg");
  CFTPSettings s;
  s.Set(u"ftp.example.org", u"web user", u"s3cr3t-in-file-test", u"/htdocs", 990, true, false, 4);
  s.Save(u"My Site", true);
  lib_settings::WriteLastSite(u"My Site");

  // A later session reads the file afresh.
  SetRegistryForTesting(ProfileStore::OpenFile(path));
  ASSERT_EQ(CFTPSettings::ListSites().size(), 1u);
  EXPECT_EQ(CFTPSettings::ListSites()[0].ToUtf8(), "My Site");
  EXPECT_EQ(lib_settings::ReadLastSite().ToUtf8(), "My Site");
  CFTPSettings t;
  t.Load(u"My Site");
  EXPECT_EQ(t.DiffMask(s), 0u);
  EXPECT_EQ(t.m_maxConcurrent, 4);

  // The settings file never holds the password; the private file does, and
  // only its owner can read it.
  EXPECT_EQ(ReadFile(path).find("s3cr3t-in-file-test"), std::string::npos);
  std::string secrets = LibraryConfigFolder() + "/passwords.reg";
  EXPECT_NE(ReadFile(secrets).find("s3cr3t-in-file-test"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(secrets.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  CFTPSettings::DeleteSite(u"My Site");
  SetRegistryForTesting(ProfileStore::OpenFile(path));
  EXPECT_TRUE(CFTPSettings::ListSites().empty());
  EXPECT_EQ(ReadFile(secrets).find("s3cr3t-in-file-test"), std::string::npos);
}

// Runs only inside with_keyring.sh, which provides a session bus and an
// unlocked keyring of its own.
class UploadSecretService : public UploadSiteFile {
 protected:
  void SetUp() override {
    if (!std::getenv("UPWINCH_TEST_SECRET_SERVICE")) GTEST_SKIP() << "needs a private keyring (with_keyring.sh)";
    UploadSiteFile::SetUp();
    SetDesktopSecretStoreForTesting(nullptr, false);
    ResetDesktopSecretStoreForTesting();
  }
};

TEST_F(UploadSecretService, PasswordGoesToTheDesktopStore) {
  ISecretStore* desktop = DesktopSecretStore();
  ASSERT_NE(desktop, nullptr) << "no secret service on the session bus";
  CFTPSettings s;
  s.Set(u"ftp.example.org", u"web", u"keyring-secret-42", u"/", 21, false, true, 3);
  s.Save(u"desk", true);
  CString found;
  ASSERT_TRUE(desktop->Lookup(u"desk", found));
  EXPECT_EQ(found.ToUtf8(), "keyring-secret-42");
  EXPECT_EQ(ReadFile(UserSettingsPath(kLibraryRegistryKey)).find("keyring-secret-42"), std::string::npos);
  EXPECT_EQ(ReadFile(LibraryConfigFolder() + "/passwords.reg").find("keyring-secret-42"), std::string::npos);

  // Found again by a later session.
  ResetDesktopSecretStoreForTesting();
  CFTPSettings t;
  t.Load(u"desk");
  EXPECT_EQ(t.m_password.ToUtf8(), "keyring-secret-42");

  // Saved without the password: gone from the keyring too.
  s.Save(u"desk", false);
  EXPECT_FALSE(DesktopSecretStore()->Lookup(u"desk", found));
  s.Save(u"desk", true);
  CFTPSettings::DeleteSite(u"desk");
  EXPECT_FALSE(DesktopSecretStore()->Lookup(u"desk", found));
}

}  // namespace
