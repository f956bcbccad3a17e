/*
 * Keeps two user settings for script includes, a mode and a folder, and derives from them the base
 * folder. Each is read from the profile on first use and then held in a global until the cache is
 * reset; a setter updates both the global and the profile. In mode 1 the stored folder is the
 * base, in other modes a default below the user's documents folder.
 */
#include "script/frontend/include_options.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/file.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace {

constexpr char16_t kOptionsSection[] = u"Options";

bool g_modeCached = false;
int g_mode = 0;
bool g_folderCached = false;
CString g_folder;

CString DefaultIncludesFolder() {
  const CString documents = GetUserDocumentsFolder();
  // Without this test the suffix alone would become the folder.
  if (documents.IsEmpty()) return CString();
  return NormalizeStoredFolder(documents + LoadString(8135));
}

// The XDG documents folder: XDG_DOCUMENTS_DIR from the user-dirs file, with
// "$HOME" expanded, else ~/Documents.
std::string XdgDocumentsFolder(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
  const std::string configDir = config && config[0] == '/' ? std::string(config) : home + "/.config";
  std::ifstream in(configDir + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DOCUMENTS_DIR=";
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // With home /home/u, "$HOME/Docs" becomes /home/u/Docs. A value that is still not absolute is
    // skipped and the search goes on.
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return home + "/Documents";
}

}  // namespace

CString GetUserDocumentsFolder() {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return CString();
  return NormalizeStoredFolder(CString(XdgDocumentsFolder(home)));
}

int GetIncludesMode() {
  if (!g_modeCached) {
    g_mode = GetProfileInt(kOptionsSection, u"IncludesMode", 0);
    g_modeCached = true;
  }
  return g_mode;
}

void SetIncludesMode(int mode) {
  // Comparing through the getter also fills the cache, so a later read cannot overwrite the new
  // value.
  if (GetIncludesMode() == mode) return;
  g_mode = mode;
  WriteProfileInt(kOptionsSection, u"IncludesMode", mode);
}

CString GetIncludesFolder() {
  if (!g_folderCached) {
    g_folder = GetProfileString(kOptionsSection, u"IncludesFolder", DefaultIncludesFolder());
    g_folderCached = true;
  }
  return g_folder;
}

void SetIncludesFolder(const CString& folder) {
  if (GetIncludesFolder() == folder) return;
  g_folder = folder;
  WriteProfileString(kOptionsSection, u"IncludesFolder", folder);
}

CString GetDefaultIncludesFolder() { return DefaultIncludesFolder(); }

// Drops just the flags; the next getter reads the profile again.
void ResetIncludeOptionsCache() {
  g_modeCached = g_folderCached = false;
}

CString GetIncludesBaseFolder() {
  if (GetIncludesMode() == 1) {
    const CString folder = GetIncludesFolder();
    // An empty folder in mode 1 gives an empty base, not the default folder.
    return folder.IsEmpty() ? CString() : NormalizeStoredFolder(folder);
  }
  return DefaultIncludesFolder();
}
