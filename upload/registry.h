// The library's registry: typed values under keys below its root key
// "Software\Corvane\Dorvo FTP" of the current user. Key paths are relative
// to that root and use '\' between levels ("Settings\Sites\home").
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace upwinch {

class IRegistry {
 public:
  virtual ~IRegistry() = default;
  virtual bool ReadString(const CString& key, const CString& name, CString& out) = 0;
  virtual bool ReadDword(const CString& key, const CString& name, DWORD& out) = 0;
  virtual bool ReadBinary(const CString& key, const CString& name, std::vector<BYTE>& out) = 0;
  virtual bool WriteString(const CString& key, const CString& name, const CString& value) = 0;
  virtual bool WriteDword(const CString& key, const CString& name, DWORD value) = 0;
  virtual bool WriteBinary(const CString& key, const CString& name, const std::vector<BYTE>& value) = 0;
  virtual bool DeleteValue(const CString& key, const CString& name) = 0;
  // Deletes the key with everything below it.
  virtual bool DeleteKey(const CString& key) = 0;
  // Names of the direct subkeys, in the store's order; empty when the key
  // does not exist.
  virtual std::vector<CString> EnumKeys(const CString& key) = 0;
  virtual bool KeyExists(const CString& key) = 0;
};

// The registry in use: the file-backed store of the current user unless a
// test installed another.
IRegistry& Registry();
// Installs `registry` (not owned) in place of the user's store; null
// restores the user's store.
void SetRegistryForTesting(IRegistry* registry);

// A registry in memory, for tests.
std::unique_ptr<IRegistry> MakeMemoryRegistry();

// Key names of the library.
inline const char16_t* kSettingsKey = u"Settings";
inline const char16_t* kSitesKey = u"Settings\\Sites";
CString SiteKey(const CString& siteName);

}  // namespace upwinch
