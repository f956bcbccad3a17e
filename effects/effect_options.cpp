/*
 * Caches one profile option on its first read and keeps one editing flag in memory, both as
 * file-wide state; the setters compare effective values before and after to report whether
 * anything changed.
 */
#include "effects/effect_options.h"

#include "platform/profile.h"

namespace {
// -1: not read yet.
int g_showMoreTabs = -1;
bool g_customEditing = false;

bool AllowsAuthoring() { return GetProfileInt(u"Options", u"AllowAuthoring", 0) != 0; }

bool SetShowMoreTabs(bool on) {
  if (IsShowMoreTabs() == on) return false;
  WriteProfileInt(u"Options", u"ShowMoreTabs", on ? 1 : 0);
  g_showMoreTabs = on ? 1 : 0;
  return true;
}
}  // namespace

bool IsShowMoreTabs() {
  if (g_showMoreTabs < 0) g_showMoreTabs = GetProfileInt(u"Options", u"ShowMoreTabs", 0) != 0 ? 1 : 0;
  return g_showMoreTabs != 0;
}

bool ShowMoreTabsOn() { return SetShowMoreTabs(true); }
bool ShowMoreTabsOff() { return SetShowMoreTabs(false); }

bool IsAuthoringAllowed() { return AllowsAuthoring(); }

// "AllowAuthoring" is read afresh on each call, so switching it off masks a flag that was set
// earlier.
bool IsEffectCustomEditingEnabled() { return g_customEditing && AllowsAuthoring(); }

bool SetEffectCustomEditing(bool on) {
  const bool before = IsEffectCustomEditingEnabled();
  g_customEditing = on && AllowsAuthoring();
  return IsEffectCustomEditingEnabled() != before;
}

void ResetEffectOptionsCache() {
  g_showMoreTabs = -1;
  g_customEditing = false;
}
