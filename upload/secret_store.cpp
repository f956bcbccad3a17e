#include "upload/secret_store.h"

#include <fcntl.h>
#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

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
// Private file

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c == '0' ? '\0' : c;
  }
  return out;
}

bool MakeFolders(const std::string& path) {
  std::string partial;
  std::stringstream ss(path);
  std::string part;
  if (!path.empty() && path[0] == '/') partial = "/";
  while (std::getline(ss, part, '/')) {
    if (part.empty()) continue;
    partial += part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    partial += '/';
  }
  return true;
}

class PrivateFileStore final : public ISecretStore {
 public:
  const char* Name() const override { return "private-file"; }
  bool Store(const CString& site, const CString& password, CString* error) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto entries = Read();
    entries[site.ToUtf8()] = password.ToUtf8();
    if (!WriteAll(entries)) {
      if (error) *error = CString("cannot write ") + CString(Path());
      return false;
    }
    return true;
  }
  bool Lookup(const CString& site, CString& password) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto entries = Read();
    auto it = entries.find(site.ToUtf8());
    if (it == entries.end()) return false;
    password = CString::FromUtf8(it->second);
    return true;
  }
  void Clear(const CString& site) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto entries = Read();
    if (entries.erase(site.ToUtf8()) > 0) WriteAll(entries);
  }

 private:
  static std::string Path() { return LibraryConfigFolder() + "/passwords"; }

  std::map<std::string, std::string> Read() {
    std::map<std::string, std::string> entries;
    std::ifstream in(Path(), std::ios::binary);
    std::string line;
    // Bounded: a damaged or hostile file cannot make us hold more than this.
    size_t total = 0;
    while (std::getline(in, line) && (total += line.size()) < (1u << 20)) {
      size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      entries[Unescape(line.substr(0, tab))] = Unescape(line.substr(tab + 1));
    }
    return entries;
  }

  bool WriteAll(const std::map<std::string, std::string>& entries) {
    std::string folder = LibraryConfigFolder();
    if (!MakeFolders(folder)) return false;
    std::string text = "# Dorvo FTP saved passwords; keep this file private.\n";
    for (auto& [site, password] : entries) text += Escape(site) + "\t" + Escape(password) + "\n";
    std::string tmp = Path() + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());  // created 0600
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    std::fill(text.begin(), text.end(), '\0');
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), Path().c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
  }

  std::mutex m_mutex;
};

}  // namespace

std::string LibraryConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return base + "/Corvane/Dorvo FTP";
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

void SetDesktopSecretStoreForTesting(ISecretStore* store, bool active) {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  g_testDesktop = store;
  g_testDesktopActive = active;
}

}  // namespace upwinch
