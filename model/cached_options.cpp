#include "model/cached_options.h"

#include <memory>

#include "platform/profile.h"

namespace {

// One option: the value of the profile it was read from, or the default
// while no profile has been read.
// Raised when the options were written outside their getters (the
// preferences): every option reads its value again.
int g_generation = 0;

class CachedOption {
 public:
  CachedOption(const char16_t* key, int defaultValue) : m_key(key), m_default(defaultValue), m_value(defaultValue) {}

  int Get() {
    std::shared_ptr<ProfileStore> store = GetAppProfile();
    if (!store) return m_default;
    if (!m_read || m_from.lock() != store || m_generation != g_generation) {
      m_value = GetProfileInt(u"Options", m_key, m_default);
      m_from = store;
      m_read = true;
      m_generation = g_generation;
    }
    return m_value;
  }

 private:
  const char16_t* m_key;
  const int m_default;
  int m_value;
  bool m_read = false;
  int m_generation = 0;
  std::weak_ptr<ProfileStore> m_from;
};

}  // namespace

void ReloadCachedOptions() { ++g_generation; }

COLORREF GetOptionBackgroundColor() {
  static CachedOption option(u"BackgroundColor", int(kDefaultOptionBackgroundColor));
  return COLORREF(option.Get());
}

bool GetOptionResetFrameOnCollapse() {
  static CachedOption option(u"ResetFrameOnCollapseSprite", 1);
  return option.Get() != 0;
}

bool IsShowOriginalPositionOn() {
  static CachedOption option(u"ShowOriginalPosition", 1);
  return option.Get() != 0;
}

bool IsSelectByBoundingBoxOn() {
  static CachedOption option(u"SelectByBoundingBox", 0);
  return option.Get() != 0;
}

bool GetOpenSpriteOnDoubleClick() {
  static CachedOption option(u"OpenSpriteOnDoubleClick", 0);
  return option.Get() != 0;
}

COLORREF GetOptionHighlightColor() {
  static CachedOption option(u"HighlightColor", int(kDefaultHighlightColor));
  return COLORREF(option.Get());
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
  ReloadCachedOptions();
}
