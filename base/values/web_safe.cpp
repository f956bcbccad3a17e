#include "base/values/web_safe.h"

#include "platform/profile.h"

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

bool IsForceWebSafeOn() { return GetProfileInt(CString(u"Options"), CString(u"ForceWebSafe"), 0) != 0; }

COLORREF SnapToWebSafeIfOn(COLORREF colour) { return IsForceWebSafeOn() ? SnapToWebSafe(colour) : colour; }
