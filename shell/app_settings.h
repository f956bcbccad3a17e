// The application's settings at start-up and their reset: settings left
// under the company's former key move to the application's key once, and a
// reset asked for in the last run empties the store before anything reads
// it.
#pragma once

#include "platform/cstring.h"

class ProfileStore;

// The former company key of the application's settings.
inline constexpr char16_t kOldAppRegistryKey[] = u"Software\\QZR Holdings\\Tessal4";
// What a requested reset writes to "Settings"/"CleanRegistry": the key the
// next start empties.
inline constexpr char16_t kCleanRegistryValue[] = u"SOFTWARE\\Corvane\\Tessal4\\";

// Copies every value (type and data kept) and every subkey of `fromKey` in
// `from` under `toKey` in `to`; false when a write failed.
bool CopyProfileTree(const ProfileStore& from, const CString& fromKey, ProfileStore& to, const CString& toKey);

// Moves the settings file of the former key into `to` (the application's
// store) and deletes it, with its company folder when nothing else is left
// there. False when there was nothing to move or the copy failed (the old
// file then stays).
bool MoveSettingsFromOldKey(ProfileStore& to);

// When "Settings"/"CleanRegistry" names the application's key, every key
// and value of `store` goes, this value included. True when it emptied.
bool CleanRegistryIfAsked(ProfileStore& store);

// Asks for the reset at the next start.
void RequestSettingsReset(ProfileStore& store);
