// Where #include files are looked for: the user's choice of folder, kept in
// the profile section "Options" (IncludesMode, IncludesFolder), read once and
// cached for the process.
#pragma once

#include "platform/cstring.h"
#include "script/frontend/script_language.h"

// 1: use the chosen folder; otherwise the documents folder's "includes".
int GetIncludesMode();
void SetIncludesMode(int mode);
// The chosen folder; by default the documents folder followed by "includes".
CString GetIncludesFolder();
void SetIncludesFolder(const CString& folder);
// The documents folder followed by "includes".
CString GetDefaultIncludesFolder();
// Forgets the cached values (tests that install a fresh profile).
void ResetIncludeOptionsCache();
