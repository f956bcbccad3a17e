/*
 * Copies, migrates and resets the stored settings. MoveSettingsFromOldKey uses CopyProfileTree to
 * bring over an old settings file; a reset takes two steps, RequestSettingsReset leaving a marker
 * value that CleanRegistryIfAsked later checks and acts on.
 */
#include "shell/app_settings.h"

#include <filesystem>
#include <system_error>

#include "components/known_passwords.h"
#include "platform/profile.h"

// An empty key is the root, so subkeys there get no leading backslash. Each copy stands before "&&
// ok", so one failure doesn't stop the rest.
bool CopyProfileTree(const ProfileStore& from, const CString& fromKey, ProfileStore& to, const CString& toKey) {
  bool ok = to.CreateKey(toKey);
  for (const CString& name : from.EnumValues(fromKey))
    if (std::optional<ProfileValue> value = from.GetValue(fromKey, name)) ok = to.SetValue(toKey, name, *value) && ok;
  for (const CString& sub : from.EnumKeys(fromKey)) {
    const CString f = fromKey.IsEmpty() ? sub : fromKey + u"\\" + sub;
    const CString t = toKey.IsEmpty() ? sub : toKey + u"\\" + sub;
    ok = CopyProfileTree(from, f, to, t) && ok;
  }
  return ok;
}

bool MoveSettingsFromOldKey(ProfileStore& to) {
  namespace fs = std::filesystem;
  const fs::path oldFile = UserSettingsPath(kOldAppRegistryKey);
  std::error_code ec;
  if (!fs::is_regular_file(oldFile, ec)) return false;
  std::shared_ptr<ProfileStore> old = ProfileStore::OpenFile(oldFile.string());
  if (!old) return false;
  bool copied;
  {
    // The inner block ends the batch before the flush below.
    ProfileStore::Batch batch(to);
    copied = CopyProfileTree(*old, CString(), to, CString());
  }
  // The old file is deleted only after the copy is complete and flushed; a failure leaves it in
  // place.
  if (!copied || !to.Flush()) return false;
  old.reset();
  fs::remove(oldFile, ec);
  if (ec) return true;
  // The profile's folder, then the company's, when empty.
  fs::path folder = oldFile.parent_path();
  for (int level = 0; level < 2 && fs::is_empty(folder, ec) && !ec; ++level) {
    fs::remove(folder, ec);
    folder = folder.parent_path();
  }
  return true;
}

bool CleanRegistryIfAsked(ProfileStore& store) {
  CString key;
  if (!store.GetString(u"Settings", u"CleanRegistry", key) || key.IsEmpty()) return false;
  // Only the application's own key: a value that names anything else is
  // not a reset this program asked for.
  CString wanted(kCleanRegistryValue);
  // Trailing backslashes are ignored on both sides.
  key.TrimRight(u'\\');
  wanted.TrimRight(u'\\');
  if (key.CompareNoCase(wanted) != 0) {
    // Dropped so that the mismatch isn't examined again.
    store.DeleteValue(u"Settings", u"CleanRegistry");
    return false;
  }
  // The passwords' texts kept in the keyring go with the settings that
  // name them.
  ForgetKnownPasswordTexts(store);
  ProfileStore::Batch batch(store);
  // This also removes the marker, which lies under Settings.
  for (const CString& sub : store.EnumKeys(CString())) store.DeleteKey(sub);
  for (const CString& name : store.EnumValues(CString())) store.DeleteValue(CString(), name);
  return true;
}

void RequestSettingsReset(ProfileStore& store) {
  store.SetString(u"Settings", u"CleanRegistry", CString(kCleanRegistryValue));
}
