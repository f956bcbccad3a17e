// The workspace: where the docking state lives in the settings and how it
// is saved, loaded, exported to a layout file and imported from one.
//
// A save first writes the whole state into a temporary section and only
// then replaces the real section with it (one atomic write of the settings
// file), so a save that dies midway leaves the previous layout intact. An
// export writes the temporary section to a file; an import reads a file
// into the temporary section and loads the state from there, so a file
// that cannot be read or is refused leaves the real section unchanged.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class ProfileStore;

class CXWorkspace {
 public:
  // The section of the docking state, and the base that replaces the
  // application key for the temporary section.
  static constexpr char16_t kSection[] = u"Settings QAL 2010.03.29";
  static constexpr char16_t kTempBase[] = u"Save in progress";
  static CString TempSection() { return CString(kTempBase) + u'\\' + kSection; }

  // Writes the state into the key; false when it could not.
  std::function<bool(ProfileStore& store, const CString& key)> saveState;
  // Reads the state from the key; false (with a reason) when it is refused.
  std::function<bool(const ProfileStore& store, const CString& key, std::string* error)> loadState;

  // The store used (the application's profile when null).
  void SetStore(std::shared_ptr<ProfileStore> store) { m_store = std::move(store); }
  ProfileStore* Store() const;

  // With neither a path nor a stream, into the real section.
  bool SaveLayout(std::vector<BYTE>* stream, const std::string& path, std::string* error = nullptr);
  // With neither, from the real section.
  bool LoadLayout(const std::vector<BYTE>* stream, const std::string& path, std::string* error = nullptr);
  // The save at the close of the main frame: "SavingState" is 1 meanwhile.
  bool SaveOnClose(std::string* error = nullptr);
  // An interrupted save at exit left "SavingState" at 1.
  bool WasSaveInterrupted() const;
  // Forgets the saved state (the next start uses the default arrangement).
  void ResetState();

 private:
  std::shared_ptr<ProfileStore> m_store;
};
