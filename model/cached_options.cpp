/*
 * Serves option values from memory and goes back to the profile only when a value has not been
 * read yet, another profile has been installed or the generation counter has moved. Each option
 * lives in a function-local static, so its getter and setter work on the same cached value.
 * Setters store through CachedOption::Set, and those of options the stage shows go through
 * SetAndRefresh, which then calls the installed refresher. The smoothing setter is the exception:
 * it writes to the profile itself and then makes every option stale.
 */
#include "model/cached_options.h"
#include "model/stage_options.h"

#include <memory>

#include "base/values/web_safe.h"
#include "platform/profile.h"

namespace {

// Raised when the options were written outside their getters (the
// preferences): every option reads its value again.
int g_generation = 0;

}  // namespace

int CachedOption::Get() {
  std::shared_ptr<ProfileStore> store = GetAppProfile();
  if (!store) return m_default;
  // The weak pointer doesn't keep an old profile alive. Once that profile is gone, lock() gives
  // null, which differs from `store`, so a new profile is noticed even if it was allocated at the
  // same address.
  if (!m_read || m_from.lock() != store || m_generation != g_generation) {
    m_value = GetProfileInt(u"Options", m_key, m_default);
    m_from = store;
    m_read = true;
    // Recording the counter ends the stale state for this option alone. When the counter goes from
    // 0 to 1, each option reads once on its next use, at its own time.
    m_generation = g_generation;
  }
  return m_value;
}

bool CachedOption::Set(int value) {
  // Get() runs first so that the comparison is made with the current profile's value and not with
  // one left from an earlier profile or generation. With a profile present it also marks the
  // option as read, so the value assigned below is served without another read.
  if (Get() == value) return false;
  m_value = value;
  if (GetAppProfile()) WriteProfileInt(u"Options", m_key, value);
  return true;
}

namespace {

// The function-local static exists from the first call on, whatever the order in which other
// globals are constructed. It starts out as an empty function.
std::function<void()>& MainFramesRefresher() {
  static std::function<void()> refresh;
  return refresh;
}

// A setter of an option the stage shows: a change refreshes every main
// frame.
void SetAndRefresh(CachedOption& option, int value) {
  // The value is stored before the refresh runs, so windows that read the option while redrawing
  // get the new one.
  if (!option.Set(value)) return;
  // An empty std::function tests false here; calling it would throw std::bad_function_call.
  if (const std::function<void()>& refresh = MainFramesRefresher()) refresh();
}

}  // namespace

void SetMainFramesRefresher(std::function<void()> refresh) { MainFramesRefresher() = std::move(refresh); }

void ReloadCachedOptions() {
  // One increment makes every CachedOption stale without a list of them. Nothing is read here; the
  // reading waits for each option's next Get().
  ++g_generation;
  // The web-safe option needs its own call because the counter is local to this file and can't
  // reach a value cached elsewhere.
  ReloadWebSafeOption();
}

namespace {
CachedOption& BackgroundColorOption() {
  // Colours pass through the profile as plain ints: 0x666666 is stored as 6710886 and cast back to
  // COLORREF by the getter.
  static CachedOption option(u"BackgroundColor", int(kDefaultOptionBackgroundColor));
  return option;
}
CachedOption& ResetFrameOnCollapseOption() {
  // The key differs from the function's name, and it is the key that finds the stored value:
  // renaming it would make existing profiles fall back to the default. CachedOption keeps only the
  // pointer, so a key must outlive the option, as a literal does.
  static CachedOption option(u"ResetFrameOnCollapseSprite", 1);
  return option;
}
}  // namespace

COLORREF GetOptionBackgroundColor() { return COLORREF(BackgroundColorOption().Get()); }
void SetOptionBackgroundColor(COLORREF colour) { SetAndRefresh(BackgroundColorOption(), int(colour)); }

bool GetOptionResetFrameOnCollapse() { return ResetFrameOnCollapseOption().Get() != 0; }
void SetOptionResetFrameOnCollapse(bool reset) { ResetFrameOnCollapseOption().Set(reset ? 1 : 0); }

namespace {
CachedOption& ShowOriginalPositionOption() {
  static CachedOption option(u"ShowOriginalPosition", 1);
  return option;
}
CachedOption& ShowBoundingBoxOption() {
  static CachedOption option(u"ShowBoundingBox", 1);
  return option;
}
CachedOption& ShowOutlinesOption() {
  static CachedOption option(u"ShowOutlines", 1);
  return option;
}
}  // namespace

bool IsShowOriginalPositionOn() { return ShowOriginalPositionOption().Get() != 0; }
void SetShowOriginalPosition(bool on) { SetAndRefresh(ShowOriginalPositionOption(), on ? 1 : 0); }

namespace {
CachedOption& ShowEffectSettingsOption() {
  static CachedOption option(u"ShowEffectSettings", 0);
  return option;
}
}  // namespace

bool IsShowEffectSettingsOn() { return ShowEffectSettingsOption().Get() != 0; }
void SetShowEffectSettings(bool on) { ShowEffectSettingsOption().Set(on ? 1 : 0); }

bool IsUseLameEncoderOn() {
  // No setter here shares this static, so a changed value arrives only through
  // ReloadCachedOptions() or a newly installed profile.
  static CachedOption option(u"UseLameEncoder", 1);
  return option.Get() != 0;
}

namespace {
CachedOption& ShowFormattingOption() {
  static CachedOption option(u"ShowFormatting", 0);
  return option;
}
}  // namespace

bool IsShowFormattingOn() { return ShowFormattingOption().Get() != 0; }
void SetShowFormatting(bool on) { ShowFormattingOption().Set(on ? 1 : 0); }

bool IsSelectByBoundingBoxOn() {
  static CachedOption option(u"SelectByBoundingBox", 0);
  return option.Get() != 0;
}

bool IsShowBoundingBoxOn() { return ShowBoundingBoxOption().Get() != 0; }
void SetShowBoundingBox(bool on) { SetAndRefresh(ShowBoundingBoxOption(), on ? 1 : 0); }
bool IsShowOutlinesOn() { return ShowOutlinesOption().Get() != 0; }
void SetShowOutlines(bool on) { SetAndRefresh(ShowOutlinesOption(), on ? 1 : 0); }

bool IsSelectCompletelyWithinOn() {
  static CachedOption option(u"SelectCompletelyWithin", 0);
  return option.Get() != 0;
}


namespace {
CachedOption& OpenSpriteOption() {
  static CachedOption option(u"OpenSpriteOnDoubleClick", 0);
  return option;
}
// The editing colours, each with its built-in default.
CachedOption& HighlightOption() {
  static CachedOption option(u"HighlightColor", int(kDefaultHighlightColor));
  return option;
}
CachedOption& KeyFrameOption() {
  static CachedOption option(u"KeyFrameColor", int(kDefaultKeyFrameColor));
  return option;
}
CachedOption& DisabledOption() {
  static CachedOption option(u"DisabledColor", int(kDefaultDisabledColor));
  return option;
}
CachedOption& SpecialHandleOption() {
  static CachedOption option(u"SpecialHandleColor", int(kDefaultSpecialHandleColor));
  return option;
}
CachedOption& ACOption() {
  static CachedOption option(u"ACColor", int(kDefaultACColor));
  return option;
}
CachedOption& AdjustZoomOption() {
  static CachedOption option(u"AdjustZoomOnLayoutChange", 0);
  return option;
}
}  // namespace

bool GetOpenSpriteOnDoubleClick() { return OpenSpriteOption().Get() != 0; }
void SetOpenSpriteOnDoubleClick(bool open) { OpenSpriteOption().Set(open ? 1 : 0); }

COLORREF GetOptionHighlightColor() { return COLORREF(HighlightOption().Get()); }
// Reads the same CachedOption as GetOptionHighlightColor(), so the two can't disagree after a
// change.
COLORREF GetHighlightColor() { return COLORREF(HighlightOption().Get()); }
void SetHighlightColor(COLORREF c) { HighlightOption().Set(int(c)); }
COLORREF GetDefaultHighlightColor() { return COLORREF(HighlightOption().Default()); }
COLORREF GetKeyFrameColor() { return COLORREF(KeyFrameOption().Get()); }
void SetKeyFrameColor(COLORREF c) { KeyFrameOption().Set(int(c)); }
COLORREF GetDefaultKeyFrameColor() { return COLORREF(KeyFrameOption().Default()); }
COLORREF GetDisabledColor() { return COLORREF(DisabledOption().Get()); }
void SetDisabledColor(COLORREF c) { DisabledOption().Set(int(c)); }
COLORREF GetDefaultDisabledColor() { return COLORREF(DisabledOption().Default()); }
COLORREF GetSpecialHandleColor() { return COLORREF(SpecialHandleOption().Get()); }
void SetSpecialHandleColor(COLORREF c) { SpecialHandleOption().Set(int(c)); }
COLORREF GetDefaultSpecialHandleColor() { return COLORREF(SpecialHandleOption().Default()); }
COLORREF GetACColor() { return COLORREF(ACOption().Get()); }
void SetACColor(COLORREF c) { ACOption().Set(int(c)); }
COLORREF GetDefaultACColor() { return COLORREF(ACOption().Default()); }

bool GetAdjustZoomOnLayoutChange() { return AdjustZoomOption().Get() != 0; }
bool SetAdjustZoomOnLayoutChange(bool adjust) {
  // Compares as on or off, not as stored numbers. A profile holding 2 already reads as on, so
  // setting true answers false and leaves the 2 in place, where Set() alone would write 1 and
  // report a change.
  if (GetAdjustZoomOnLayoutChange() == adjust) return false;
  AdjustZoomOption().Set(adjust ? 1 : 0);
  return true;
}

namespace {
CachedOption& SmoothEdgesOption() {
  static CachedOption option(u"SmoothEdgesAndImages", 1);
  return option;
}
}  // namespace

bool GetSmoothEdgesAndImages() { return SmoothEdgesOption().Get() != 0; }

void SetSmoothEdgesAndImages(bool smooth) {
  if (GetSmoothEdgesAndImages() == smooth || !GetAppProfile()) return;
  WriteProfileInt(u"Options", u"SmoothEdgesAndImages", smooth ? 1 : 0);
  // The write above went past the CachedOption, which still holds the old value; without this the
  // getter would go on answering it. The cost is that all the other options are read again too.
  ReloadCachedOptions();
}

int GetPlayerMaxErrors() {
  static CachedOption option(u"PlayerMaxErrors", 100);
  const int v = option.Get();
  // The correction is made on the way out only: a 0 in the profile stays there and is answered as
  // 100. The constructor's default covers a missing key and this one an unusable value, so the two
  // numbers must be changed together.
  return v >= 1 ? v : 100;
}

int GetPlayerMaxIterations() {
  static CachedOption option(u"PlayerMaxIterations", 100000);
  const int v = option.Get();
  return v >= 1 ? v : 100000;
}
