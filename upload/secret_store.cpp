#include "upload/secret_store.h"

#include "platform/profile.h"
#include "upload/registry.h"

#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace upwinch {

namespace {

// ---------------------------------------------------------------------------
// Secret Service

const SecretSchema* SiteSchema() {
  static const SecretSchema schema = {
      .name = "com.corvane.DorvoFTP.Site",
      .flags = SECRET_SCHEMA_NONE,
      .attributes = {{"site", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      .reserved = 0,
      .reserved1 = nullptr,
      .reserved2 = nullptr,
      .reserved3 = nullptr,
      .reserved4 = nullptr,
      .reserved5 = nullptr,
      .reserved6 = nullptr,
      .reserved7 = nullptr};
  return &schema;
}

class DesktopStore final : public ISecretStore {
 public:
  const char* Name() const override { return "secret-service"; }
  bool Store(const CString& site, const CString& password, CString* error) override {
    GError* err = nullptr;
    std::string label = "Dorvo FTP site " + site.ToUtf8();
    std::string siteUtf8 = site.ToUtf8();
    std::string secret = password.ToUtf8();
    gboolean ok = secret_password_store_sync(SiteSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                             secret.c_str(), nullptr, &err, "site", siteUtf8.c_str(), nullptr);
    // Do not leave the text of the password lying in freed memory.
    std::fill(secret.begin(), secret.end(), '\0');
    if (!ok) {
      if (error) *error = CString(err ? err->message : "unknown error");
      if (err) g_error_free(err);
      return false;
    }
    m_used = true;
    return true;
  }
  bool Lookup(const CString& site, CString& password) override {
    GError* err = nullptr;
    std::string siteUtf8 = site.ToUtf8();
    gchar* secret = secret_password_lookup_sync(SiteSchema(), nullptr, &err, "site", siteUtf8.c_str(), nullptr);
    m_used = true;
    if (err) g_error_free(err);
    if (!secret) return false;
    password = CString::FromUtf8(secret);
    secret_password_free(secret);
    return true;
  }
  void Clear(const CString& site) override {
    GError* err = nullptr;
    std::string siteUtf8 = site.ToUtf8();
    secret_password_clear_sync(SiteSchema(), nullptr, &err, "site", siteUtf8.c_str(), nullptr);
    m_used = true;
    if (err) g_error_free(err);
  }
  ~DesktopStore() override {
    // Let go of the bus connection before the library goes away.
    if (m_used) secret_service_disconnect();
  }

 private:
  bool m_used = false;
};

bool SessionBusAvailable() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat st {};
  std::string bus = std::string(runtime) + "/bus";
  return ::stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::mutex g_storeMutex;
bool g_desktopProbed = false;
std::unique_ptr<DesktopStore> g_desktop;
ISecretStore* g_testDesktop = nullptr;
bool g_testDesktopActive = false;

// ---------------------------------------------------------------------------
// Private file: a settings store of its own, kept with mode 0600.

class PrivateFileStore final : public ISecretStore {
 public:
  const char* Name() const override { return "private-file"; }
  bool Store(const CString& site, const CString& password, CString* error) override {
    auto store = Open();
    if (!store || !store->SetString(Key(site), u"Password", password)) {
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

std::string LibraryConfigFolder() {
  std::string path = UserSettingsPath(kLibraryRegistryKey);
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

ISecretStore* DesktopSecretStore() {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  if (g_testDesktopActive) return g_testDesktop;
  if (!g_desktopProbed) {
    g_desktopProbed = true;
    if (SessionBusAvailable()) {
      // A lookup that fails with an error (rather than finding nothing) means
      // no secret service answers on this bus.
      GError* err = nullptr;
      gchar* secret =
          secret_password_lookup_sync(SiteSchema(), nullptr, &err, "site", "\x01probe", nullptr);
      if (secret) secret_password_free(secret);
      if (!err) {
        g_desktop = std::make_unique<DesktopStore>();
      } else {
        g_error_free(err);
        secret_service_disconnect();
      }
    }
  }
  return g_desktop.get();
}

ISecretStore& FileSecretStore() {
  static PrivateFileStore store;
  return store;
}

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
