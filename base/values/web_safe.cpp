#include "base/values/web_safe.h"

#include <memory>

#include "platform/profile.h"

const std::array<BYTE, 6>& GetWebSafeLevels() {
  static const std::array<BYTE, 6> levels{0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
  return levels;
}

namespace {
BYTE SnapChannel(BYTE c) {
  // Levels are 51 apart; the remainder decides, 25.5 and above going up.
  const int level = c / 51;
  const int rest = c % 51;
  return BYTE((rest * 2 >= 51 ? level + 1 : level) * 51);
}
}  // namespace

COLORREF SnapToWebSafe(COLORREF colour) {
  return RGB(SnapChannel(GetRValue(colour)), SnapChannel(GetGValue(colour)), SnapChannel(GetBValue(colour)));
}

namespace {
// The colour controls ask on every colour they show: the value is kept
// with the profile it came from.
struct WebSafeOption {
  bool read = false;
  bool on = false;
  int generation = 0;
  std::weak_ptr<ProfileStore> from;
};
WebSafeOption g_webSafe;
int g_webSafeGeneration = 0;
}  // namespace

bool IsForceWebSafeOn() {
  std::shared_ptr<ProfileStore> store = GetAppProfile();
  if (!store) return false;
  if (!g_webSafe.read || g_webSafe.from.lock() != store || g_webSafe.generation != g_webSafeGeneration) {
    g_webSafe.on = GetProfileInt(CString(u"Options"), CString(u"ForceWebSafe"), 0) != 0;
    g_webSafe.read = true;
    g_webSafe.from = store;
    g_webSafe.generation = g_webSafeGeneration;
  }
  return g_webSafe.on;
}

void SetForceWebSafe(bool on) {
  if (IsForceWebSafeOn() == on) return;
  g_webSafe.on = on;
  if (GetAppProfile()) WriteProfileInt(CString(u"Options"), CString(u"ForceWebSafe"), on ? 1 : 0);
}

void ReloadWebSafeOption() { ++g_webSafeGeneration; }

COLORREF SnapToWebSafeIfOn(COLORREF colour) { return IsForceWebSafeOn() ? SnapToWebSafe(colour) : colour; }
