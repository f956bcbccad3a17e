/*
 * Shows an error box for a key that is not yet in a process-wide list, which is bounded and
 * emptied only by the reset.
 */
#include "platform/error_once.h"

#include <algorithm>
#include <vector>

#include "platform/resources.h"
#include "platform/services.h"

namespace {

constexpr size_t kMaxKeys = 100;

std::vector<CString>& ReportedKeys() {
  static std::vector<CString> keys;
  return keys;
}

}  // namespace

bool ShowErrorOnce(const CString& key, UINT stringId) {
  std::vector<CString>& keys = ReportedKeys();
  if (keys.size() >= kMaxKeys || std::find(keys.begin(), keys.end(), key) != keys.end()) return false;
  // Recorded before the box is shown, so the same error raised while it is open stays silent.
  keys.push_back(key);
  MessageBoxRequest box;
  box.text = LoadString(stringId);
  box.style = MB_OK | MB_ICONERROR;
  Services().ShowMessageBox(box);
  return true;
}

void ResetErrorOnce() { ReportedKeys().clear(); }
