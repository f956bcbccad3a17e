// The library's registry: the settings store of the current user's key
// "Software\Corvane\Dorvo FTP", a file of its own beside the application's
// (<config>/Corvane/Dorvo FTP/settings.reg). Key paths are relative to that
// key and use '\' between levels ("Settings\Sites\home").
#pragma once

#include <memory>

#include "platform/cstring.h"
#include "platform/profile.h"

namespace upwinch {

inline constexpr char16_t kLibraryRegistryKey[] = u"Software\\Corvane\\Dorvo FTP";

// The store in use: the user's file unless a test installed another.
ProfileStore& Registry();
// Installs `store` in place of the user's file; null restores the file.
void SetRegistryForTesting(std::shared_ptr<ProfileStore> store);

inline constexpr char16_t kSettingsKey[] = u"Settings";
inline constexpr char16_t kSitesKey[] = u"Settings\\Sites";
CString SiteKey(const CString& siteName);

}  // namespace upwinch
