/*
 * Moves the docking state between the program and its settings through two callbacks, saveState
 * and loadState, which handle the values themselves. Saves, exports and imports pass through one
 * temporary section, deleted before and after use, while a plain load reads the real section
 * directly. SaveOnClose wraps a save in a flag that WasSaveInterrupted reads.
 */
#include "shell/framework/workspace.h"

#include "platform/profile.h"
#include "shell/framework/layout_file.h"

ProfileStore* CXWorkspace::Store() const { return m_store ? m_store.get() : GetAppProfile().get(); }

bool CXWorkspace::SaveLayout(std::vector<BYTE>* stream, const std::string& path, std::string* error) {
  ProfileStore* st = Store();
  if (!st || !saveState) {
    if (error) *error = "there are no settings to save into";
    return false;
  }
  const CString temp = TempSection();
  const CString real = kSection;
  bool ok = false;
  {
  // One write of the settings file for the whole save: it either lands
  // whole or leaves the old file.
  ProfileStore::Batch whole(*st);
  // Clears what an unfinished run may have left, which would otherwise mix with the new state.
  st->DeleteKey(kTempBase);
  ok = saveState(*st, temp);
  if (ok) {
    if (stream || !path.empty()) {
      std::vector<BYTE> bytes;
      ok = layout_file::Export(*st, temp, bytes, error);
      if (ok && stream) *stream = bytes;
      if (ok && !path.empty()) ok = layout_file::WriteFile(path, bytes, error);
    } else {
      // Deleted first so that entries the new state no longer has do not survive the copy.
      st->DeleteKey(real);
      st->CopyKey(temp, real);
    }
  } else if (error && error->empty()) {
    *error = "the layout could not be saved";
  }
  st->DeleteKey(kTempBase);
  }
  // Runs after the batch's scope has closed; a failed flush replaces any earlier error text.
  if (!st->Flush()) {
    if (error) *error = st->GetLastError();
    return false;
  }
  return ok;
}

bool CXWorkspace::LoadLayout(const std::vector<BYTE>* stream, const std::string& path, std::string* error) {
  ProfileStore* st = Store();
  if (!st || !loadState) {
    if (error) *error = "there are no settings to load from";
    return false;
  }
  if (!stream && path.empty()) return loadState(*st, kSection, error);
  std::vector<BYTE> bytes;
  if (stream) {
    bytes = *stream;
  } else {
    // Without a slash, npos + 1 wraps to 0, so "a.dat" passes; "dir/" gives 3 + 1 >= 4 and is
    // refused.
    const size_t slash = path.find_last_of('/');
    if (slash + 1 >= path.size()) {
      if (error) *error = "the layout path names no file";
      return false;
    }
    if (!layout_file::ReadFile(path, bytes, error)) return false;
  }
  const CString temp = TempSection();
  ProfileStore::Batch whole(*st);
  st->DeleteKey(kTempBase);
  bool ok = layout_file::Import(bytes, *st, temp, error);
  if (ok) ok = loadState(*st, temp, error);
  st->DeleteKey(kTempBase);
  return ok;
}

bool CXWorkspace::SaveOnClose(std::string* error) {
  ProfileStore* st = Store();
  if (!st) return false;
  st->SetDword(u"Settings", u"SavingState", 1);
  // Flushed before the save begins, so a process that dies during it leaves the 1 behind; a save
  // that merely returns false still resets it.
  st->Flush();
  const bool ok = SaveLayout(nullptr, std::string(), error);
  st->SetDword(u"Settings", u"SavingState", 0);
  st->Flush();
  return ok;
}

bool CXWorkspace::WasSaveInterrupted() const {
  ProfileStore* st = Store();
  DWORD v = 0;
  return st && st->GetDword(u"Settings", u"SavingState", v) && v == 1;
}

void CXWorkspace::ResetState() {
  if (ProfileStore* st = Store()) st->DeleteKey(kSection);
}
