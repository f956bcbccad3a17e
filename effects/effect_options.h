// The two program-wide options of the effect sheet: "ShowMoreTabs" (profile
// "Options", default 0: an effect whose type hides the transform pages shows
// only its own pages) and the custom-editing flag (not stored; effective only
// while "Options"/"AllowAuthoring" is on).
#pragma once

bool IsShowMoreTabs();
// Each writes the profile value (1 or 0) only when the option changes;
// answers whether it did.
bool ShowMoreTabsOn();
bool ShowMoreTabsOff();
bool IsEffectCustomEditingEnabled();
// "Options"/"AllowAuthoring": custom effects may be authored.
bool IsAuthoringAllowed();
// Sets the flag (forced off without "AllowAuthoring"); answers whether the
// effective state changed, so the sheet rebuilds its pages.
bool SetEffectCustomEditing(bool on);
// Forgets the cached option (tests, or a profile replaced under the program).
void ResetEffectOptionsCache();
