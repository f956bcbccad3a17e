// The user's list of known passwords: a protected attribute of a movie
// object counts as unlocked when its digest belongs to a password of this
// list. The list is process-wide and lives in the profile's "Passwords"
// section.
//
// Password texts never go to the profile. Each entry keeps there a random
// salt and a salted, stretched hash of the password's digest ("Key_<n>" =
// salt hex, '$', hash hex); a movie's digest is checked by stretching it
// with each entry's salt. The descriptions stay readable. The texts
// themselves are kept in the user's keyring (one item per entry, named by
// its salt), so that the Passwords page can show them and export the list
// when the user asks; the keyring is read only when that page opens, and
// without one (or when it refuses them) the texts last for the session. A
// profile written in the older form, with "Password_<n>" texts, is read as
// it is (its texts match and load again at every start) and turned into the
// new form, the texts going to the keyring, only on the user's command: when
// the Passwords page opens or the list is saved (a password added, the
// page's OK, an import). An entry whose text the keyring does not hold still
// matches by its hash.
#pragma once

#include <utility>
#include <vector>

#include "model/password.h"
#include "platform/cstring.h"

// Loads the list on the first use; every operation below does so.
void EnsureKnownPasswordsLoaded();
// Reads the list from the profile and moves the generation counter.
bool LoadKnownPasswords();
// Writes the list, deletes the values of entries that no longer exist and
// reads it again. False when no profile is open.
bool SaveKnownPasswords();
void ClearKnownPasswords(bool save);
// A password already known only gets the new description; otherwise the
// entry takes the first place left by an empty password, or goes last.
void AddKnownPassword(const CString& password, const CString& description, bool save);
// The index of the entry whose password has this digest, or -1 (an empty
// digest finds an entry left without a password).
int FindKnownPassword(const CPassword& digest);
int FindKnownPasswordText(const CString& password);
// The same as FindKnownPassword: what the Object panel asks.
int FindKnownPasswordDigest(const CPassword& digest);
int GetKnownPasswordCount();
CString GetKnownPasswordDescription(int index);
// Whether the entry has a password (entries left empty count but match
// nothing).
bool KnownPasswordIsSet(int index);
// The entry's password text when it is known (typed this session, or read
// from the keyring by ReadKnownPasswordTexts).
bool GetKnownPasswordText(int index, CString& text);
// Reads from the keyring the texts this session does not know yet. Only on
// the user's command (the Passwords page opening): the keyring may ask to
// be unlocked. True when every entry's text is known now.
bool ReadKnownPasswordTexts();
// Why the last save could not keep the texts it had in the keyring (the
// keyring refused them, or none answers: said once a session): a message
// for the user, given once; empty when nothing was lost. The profile never
// holds a text either way.
CString TakeKnownPasswordsKeyringProblem();
// Moves the counter that objects compare their cached answers with.
int GetKnownPasswordsGenerationNow();

// A copy of the list that a dialog's caller restores when it is cancelled
// (the profile keeps what was saved meanwhile).
void SaveKnownPasswordsSnapshot();
void RestoreKnownPasswordsSnapshot();

// The passwords XML file: root "passwords", one "password" element per
// entry with the attributes "id" (the password) and "desc", or child
// elements of those names. False when the file cannot be read; a file
// without the root gives an empty list.
bool ReadPasswordsXml(const CString& path, std::vector<std::pair<CString, CString>>& out);
// Writes the pairs with a password as a passwords XML file (UTF-8 with its
// byte-order mark), readable by its owner only, through a temporary file
// renamed over the target. False when it cannot be written.
bool WritePasswordsXml(const CString& path, const std::vector<std::pair<CString, CString>>& pairs);
// Adds what the file holds; the number of entries that were new.
int ImportPasswordsXml(const CString& path, bool* readable = nullptr);

// The rows the Passwords preferences page edits: an entry of the list as
// it stands (`entry` its index, `password` its text when it is known) or a
// password typed or imported on the page (`entry` -1). `textUnknown`: an
// entry whose text is not known (only its hash was kept), which still
// unlocks what its password protects.
struct KnownPasswordRow {
  int entry = -1;
  CString password;
  CString description;
  bool textUnknown = false;
};
std::vector<KnownPasswordRow> GetKnownPasswordRows();
// Replaces the list by the rows, in order, and saves it.
void SetKnownPasswordRows(const std::vector<KnownPasswordRow>& rows);

// Makes the movie model ask this list.
void InstallKnownPasswords();
// Tests: the next use reads the profile again, and the snapshot is dropped;
// the keyring is used only with `useKeyring` (a test's private keyring).
void ForgetKnownPasswordsForTesting(bool useKeyring = false);
