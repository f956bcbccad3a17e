// The user's keyring: the desktop's secret store (the Secret Service on the
// session bus, through libsecret). Each kind of secret has a schema of its
// own with one text attribute that names the item ("site" for an upload
// site's password, "entry" for a known component password). Secrets are
// handed over as UTF-8 and the copies made here are wiped after use.
#pragma once

#include <string>

struct KeyringSchema {
  const char* name;       // "com.corvane.DorvoFTP.Site"
  const char* attribute;  // "site"
};

// Whether a secret service answers on the session bus (false without a
// bus): a lookup that fails with an error (rather than finding nothing)
// means none does. Asks the bus each time; callers keep the answer.
bool KeyringAnswers(const KeyringSchema& schema);
// Stores `secret` under the item `key` with a label the keyring's own
// manager shows; false (with `error`) when the keyring refused it.
bool KeyringStore(const KeyringSchema& schema, const std::string& key, const std::string& label,
                  const std::string& secret, std::string* error);
// True with the secret when the keyring holds the item.
bool KeyringLookup(const KeyringSchema& schema, const std::string& key, std::string& secret);
void KeyringClear(const KeyringSchema& schema, const std::string& key);
// Lets go of the bus connection (before the library goes away).
void KeyringDisconnect();
