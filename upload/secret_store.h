// Where saved FTP passwords live: the desktop's secret store (Secret Service
// through libsecret) when the session has one, otherwise a settings file
// that only its owner can read (mode 0600). Passwords never go to the
// ordinary settings file or to the log.
#pragma once

#include <memory>
#include <string>

#include "platform/cstring.h"

namespace upwinch {

class ISecretStore {
 public:
  virtual ~ISecretStore() = default;
  virtual const char* Name() const = 0;
  // Stores the password of a site; false (with `error`) when the store
  // refused it.
  virtual bool Store(const CString& site, const CString& password, CString* error) = 0;
  // True when the store holds a password for the site.
  virtual bool Lookup(const CString& site, CString& password) = 0;
  virtual void Clear(const CString& site) = 0;
};

// The desktop's secret store when one answers on the session bus, else null.
// Looked for once per process.
ISecretStore* DesktopSecretStore();
// The private settings file: <config>/Corvane/Dorvo FTP/passwords.reg (0600).
ISecretStore& FileSecretStore();

// The stores in use. Tests may replace the desktop store (null: none), or
// make the next use look for the desktop's store again.
void SetDesktopSecretStoreForTesting(ISecretStore* store, bool active);
void ResetDesktopSecretStoreForTesting();

// Folder of the library's own files: $XDG_CONFIG_HOME (or ~/.config) +
// "/Corvane/Dorvo FTP", where its settings.reg lives.
std::string LibraryConfigFolder();

}  // namespace upwinch
