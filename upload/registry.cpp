/*
 * Hands out one settings store for the process, opened on first use and then kept, and builds the
 * key path of a site. A store installed by a test goes first.
 */
#include "upload/registry.h"

#include <mutex>

namespace upwinch {

namespace {

struct State {
  std::mutex mutex;
  std::shared_ptr<ProfileStore> user;
  std::shared_ptr<ProfileStore> test;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

ProfileStore& Registry() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.test) return *s.test;
  if (!s.user) {
    s.user = OpenUserSettings(kLibraryRegistryKey);
    // Without a user store the settings live in memory for this process only.
    if (!s.user) s.user = ProfileStore::CreateInMemory();
  }
  return *s.user;
}

void SetRegistryForTesting(std::shared_ptr<ProfileStore> store) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.test = std::move(store);
}

// An empty name gives the parent key of all sites.
CString SiteKey(const CString& siteName) {
  CString key = kSitesKey;
  if (!siteName.IsEmpty()) key += u"\\" + siteName;
  return key;
}

}  // namespace upwinch
