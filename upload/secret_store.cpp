/*
 * Offers two password stores behind one interface: the desktop keyring and a settings file of its
 * own. DesktopSecretStore probes the keyring when first needed and may return null, so callers
 * need FileSecretStore to fall back on. Neither store consults the other: which one goes first,
 * and when a leftover copy is cleared, is up to the caller.
 */
#include "upload/secret_store.h"

#include "platform/keyring.h"
#include "platform/profile.h"
#include "upload/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace upwinch {

namespace {

// ---------------------------------------------------------------------------
// Secret Service

constexpr KeyringSchema kSiteSchema{"com.corvane.DorvoFTP.Site", "site"};

class DesktopStore final : public ISecretStore {
 public:
  const char* Name() const override { return "secret-service"; }
  bool Store(const CString& site, const CString& password, CString* error) override {
    std::string secret = password.ToUtf8();
    std::string why;
    const bool ok = KeyringStore(kSiteSchema, site.ToUtf8(), "Dorvo FTP site " + site.ToUtf8(), secret, &why);
    // Do not leave the text of the password lying in freed memory.
    std::fill(secret.begin(), secret.end(), '\0');
    m_used = true;
    if (!ok && error) *error = CString::FromUtf8(why);
    return ok;
  }
  bool Lookup(const CString& site, CString& password) override {
    std::string secret;
    m_used = true;
    // A miss returns before `password` is touched, so the caller's value stays as it was.
    if (!KeyringLookup(kSiteSchema, site.ToUtf8(), secret)) return false;
    password = CString::FromUtf8(secret);
    std::fill(secret.begin(), secret.end(), '\0');
    return true;
  }
  void Clear(const CString& site) override {
    KeyringClear(kSiteSchema, site.ToUtf8());
    m_used = true;
  }
  ~DesktopStore() override {
    // Let go of the bus connection before the library goes away.
    if (m_used) KeyringDisconnect();
  }

 private:
  // Set by each operation whether or not it succeeds, so that the destructor also disconnects
  // after a failed attempt.
  bool m_used = false;
};

// Guards the pointers and flags below, not the stores' own operations, which run after
// DesktopSecretStore has released it.
std::mutex g_storeMutex;
bool g_desktopProbed = false;
std::unique_ptr<DesktopStore> g_desktop;
ISecretStore* g_testDesktop = nullptr;
// Kept apart from the pointer because an active null is meaningful: it stands for a session
// without a desktop store.
bool g_testDesktopActive = false;

// ---------------------------------------------------------------------------
// Private file: a settings store of its own, kept with mode 0600.

class PrivateFileStore final : public ISecretStore {
 public:
  const char* Name() const override { return "private-file"; }
  bool Store(const CString& site, const CString& password, CString* error) override {
    auto store = Open();
    if (!store || !store->SetString(Key(site), u"Password", password)) {
      // A store that opened but refused the value gives its own last error; one that did not open
      // is reported by its path.
      if (error) *error = CString(store ? store->GetLastError() : std::string("cannot open ") + Path());
      return false;
    }
    return true;
  }
  bool Lookup(const CString& site, CString& password) override {
    auto store = Open();
    return store && store->GetString(Key(site), u"Password", password);
  }
  void Clear(const CString& site) override {
    auto store = Open();
    if (store && store->KeyExists(Key(site))) store->DeleteKey(Key(site));
  }

 private:
  static std::string Path() { return LibraryConfigFolder() + "/passwords.reg"; }
  static CString Key(const CString& site) { return u"Sites\\" + site; }
  // Opened for each use: the file is small, and another process may have
  // changed it.
  static std::shared_ptr<ProfileStore> Open() {
    ProfileStoreOptions options;
    options.secret = true;
    return ProfileStore::OpenFile(Path(), options);
  }
};

}  // namespace

// Cuts the file name off the settings path and leaves no trailing slash, so callers add their own
// '/'. A path without a slash gives ".".
std::string LibraryConfigFolder() {
  std::string path = UserSettingsPath(kLibraryRegistryKey);
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

ISecretStore* DesktopSecretStore() {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  if (g_testDesktopActive) return g_testDesktop;
  if (!g_desktopProbed) {
    // Set before the probe and kept when nothing answers, so that a session without a keyring is
    // not probed again at every password access.
    g_desktopProbed = true;
    if (KeyringAnswers(kSiteSchema)) g_desktop = std::make_unique<DesktopStore>();
  }
  return g_desktop.get();
}

ISecretStore& FileSecretStore() {
  static PrivateFileStore store;
  return store;
}

// Destroys the store, so a pointer that DesktopSecretStore returned earlier must not be used
// afterwards. A test store that is active stays in force.
void ResetDesktopSecretStoreForTesting() {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  g_desktop.reset();
  g_desktopProbed = false;
}

void SetDesktopSecretStoreForTesting(ISecretStore* store, bool active) {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  g_testDesktop = store;
  g_testDesktopActive = active;
}

}  // namespace upwinch
