#include <gtest/gtest.h>

#include <functional>

#include "model/cached_options.h"
#include "model/model_services.h"
#include "model/sprite_obj.h"
#include "model/stage_options.h"
#include "model_fixtures.h"
#include "platform/profile.h"

namespace kovrin::test {
namespace {

struct OptionCase {
  const char* name;
  const char16_t* key;
  std::function<int()> get;
  int builtIn;
  int stored;
};

const OptionCase kOptions[] = {
    {"BackgroundColor", u"BackgroundColor", [] { return int(GetOptionBackgroundColor()); }, 0x666666, 0x123456},
    {"ResetFrameOnCollapseSprite", u"ResetFrameOnCollapseSprite", [] { return int(GetOptionResetFrameOnCollapse()); },
     1, 0},
    {"ShowOriginalPosition", u"ShowOriginalPosition", [] { return int(IsShowOriginalPositionOn()); }, 1, 0},
    {"SelectByBoundingBox", u"SelectByBoundingBox", [] { return int(IsSelectByBoundingBoxOn()); }, 0, 1},
    {"OpenSpriteOnDoubleClick", u"OpenSpriteOnDoubleClick", [] { return int(GetOpenSpriteOnDoubleClick()); }, 0, 1},
    {"HighlightColor", u"HighlightColor", [] { return int(GetOptionHighlightColor()); }, 0x00FF804F, 0x00FF0000},
    {"SmoothEdgesAndImages", u"SmoothEdgesAndImages", [] { return int(GetSmoothEdgesAndImages()); }, 1, 0},
    {"HighlightColor (model services)", u"HighlightColor", [] { return ModelServices().GetHighlightColor(); },
     0x00FF804F, 0x000000FF},
    {"HighlightColor (editing colour)", u"HighlightColor", [] { return int(GetHighlightColor()); }, 0x00FF804F, 7},
    {"KeyFrameColor", u"KeyFrameColor", [] { return int(GetKeyFrameColor()); }, 0x004F4FFF, 0x00112233},
    {"DisabledColor", u"DisabledColor", [] { return int(GetDisabledColor()); }, 0x00BBBBBB, 0x00010203},
    {"SpecialHandleColor", u"SpecialHandleColor", [] { return int(GetSpecialHandleColor()); }, 0x004FFF4F, 0},
    {"ACColor", u"ACColor", [] { return int(GetACColor()); }, 0x000080FF, 0x00FFFFFF},
    {"AdjustZoomOnLayoutChange", u"AdjustZoomOnLayoutChange", [] { return int(GetAdjustZoomOnLayoutChange()); }, 0,
     1},
};

// The setters of the options the preferences change: a new value is
// written at once and read back without the profile; the value already
// held writes nothing; the built-in default stays what it was.
struct SetterCase {
  const char* name;
  const char16_t* key;
  std::function<int()> get;
  std::function<void(int)> set;
  std::function<int()> builtIn;
  int other;
};

const SetterCase kSetters[] = {
    {"HighlightColor", u"HighlightColor", [] { return int(GetHighlightColor()); },
     [](int v) { SetHighlightColor(COLORREF(v)); }, [] { return int(GetDefaultHighlightColor()); }, 0x00010101},
    {"KeyFrameColor", u"KeyFrameColor", [] { return int(GetKeyFrameColor()); },
     [](int v) { SetKeyFrameColor(COLORREF(v)); }, [] { return int(GetDefaultKeyFrameColor()); }, 0x00ABCDEF},
    {"DisabledColor", u"DisabledColor", [] { return int(GetDisabledColor()); },
     [](int v) { SetDisabledColor(COLORREF(v)); }, [] { return int(GetDefaultDisabledColor()); }, 0x00000000},
    {"SpecialHandleColor", u"SpecialHandleColor", [] { return int(GetSpecialHandleColor()); },
     [](int v) { SetSpecialHandleColor(COLORREF(v)); }, [] { return int(GetDefaultSpecialHandleColor()); }, 0x00FF0000},
    {"ACColor", u"ACColor", [] { return int(GetACColor()); }, [](int v) { SetACColor(COLORREF(v)); },
     [] { return int(GetDefaultACColor()); }, 0x0000FF00},
    {"OpenSpriteOnDoubleClick", u"OpenSpriteOnDoubleClick", [] { return int(GetOpenSpriteOnDoubleClick()); },
     [](int v) { SetOpenSpriteOnDoubleClick(v != 0); }, [] { return 0; }, 1},
    {"AdjustZoomOnLayoutChange", u"AdjustZoomOnLayoutChange", [] { return int(GetAdjustZoomOnLayoutChange()); },
     [](int v) { SetAdjustZoomOnLayoutChange(v != 0); }, [] { return 0; }, 1},
};

TEST(CachedOptionsTest, SettersWriteOnlyChanges) {
  for (const SetterCase& c : kSetters) {
    SCOPED_TRACE(c.name);
    ScopedAppProfile profile;
    const int builtIn = c.builtIn();
    EXPECT_EQ(c.get(), builtIn);
    c.set(builtIn);
    EXPECT_EQ(GetProfileInt(u"Options", c.key, -7), -7) << "the value held writes nothing";
    c.set(c.other);
    EXPECT_EQ(GetProfileInt(u"Options", c.key, -7), c.other);
    // Read back from memory: a value written behind its back is not seen.
    ASSERT_TRUE(WriteProfileInt(u"Options", c.key, builtIn));
    EXPECT_EQ(c.get(), c.other);
    EXPECT_EQ(c.builtIn(), builtIn);
    ReloadCachedOptions();
    EXPECT_EQ(c.get(), builtIn);
  }
}

// The setters of the options the stage shows refresh the main frames once
// per change; the others, and the value already held, refresh nothing.
TEST(CachedOptionsTest, StageOptionsRefreshTheMainFramesWhenTheyChange) {
  const struct {
    const char* name;
    const char16_t* key;
    std::function<int()> get;
    std::function<void(int)> set;
    int builtIn, other;
    bool refreshes;
  } cases[] = {
      {"BackgroundColor", u"BackgroundColor", [] { return int(GetOptionBackgroundColor()); },
       [](int v) { SetOptionBackgroundColor(COLORREF(v)); }, 0x666666, 0x00102030, true},
      {"ShowBoundingBox", u"ShowBoundingBox", [] { return int(IsShowBoundingBoxOn()); },
       [](int v) { SetShowBoundingBox(v != 0); }, 1, 0, true},
      {"ShowOutlines", u"ShowOutlines", [] { return int(IsShowOutlinesOn()); }, [](int v) { SetShowOutlines(v != 0); },
       1, 0, true},
      {"ShowOriginalPosition", u"ShowOriginalPosition", [] { return int(IsShowOriginalPositionOn()); },
       [](int v) { SetShowOriginalPosition(v != 0); }, 1, 0, true},
      {"ResetFrameOnCollapseSprite", u"ResetFrameOnCollapseSprite",
       [] { return int(GetOptionResetFrameOnCollapse()); }, [](int v) { SetOptionResetFrameOnCollapse(v != 0); }, 1,
       0, false},
  };
  int refreshes = 0;
  SetMainFramesRefresher([&refreshes] { ++refreshes; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedAppProfile profile;
    refreshes = 0;
    EXPECT_EQ(c.get(), c.builtIn);
    c.set(c.builtIn);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(GetProfileInt(u"Options", c.key, -7), -7) << "the value held writes nothing";
    c.set(c.other);
    EXPECT_EQ(refreshes, c.refreshes ? 1 : 0);
    EXPECT_EQ(GetProfileInt(u"Options", c.key, -7), c.other);
    EXPECT_EQ(c.get(), c.other);
    c.set(c.other);
    EXPECT_EQ(refreshes, c.refreshes ? 1 : 0) << "no second refresh for the same value";
    c.set(c.builtIn);
  }
  SetMainFramesRefresher(nullptr);
  ScopedAppProfile profile;
  SetShowBoundingBox(false);
  EXPECT_FALSE(IsShowBoundingBoxOn()) << "without a refresher the value still changes";
  SetShowBoundingBox(true);
}

// Before the application has a profile the colours answer their defaults
// and try the profile again on the next call.
TEST(CachedOptionsTest, ColoursBeforeTheProfileTryAgainLater) {
  SetAppProfile(nullptr);
  EXPECT_EQ(GetHighlightColor(), 0x00FF804Fu);
  EXPECT_EQ(GetKeyFrameColor(), 0x004F4FFFu);
  ScopedAppProfile profile;
  ASSERT_TRUE(WriteProfileInt(u"Options", u"KeyFrameColor", 0x00332211));
  ASSERT_TRUE(WriteProfileInt(u"Options", u"HighlightColor", 0x00445566));
  EXPECT_EQ(GetKeyFrameColor(), 0x00332211u);
  EXPECT_EQ(GetHighlightColor(), 0x00445566u);
}

// Changing the zoom option answers true once; the same value again is no
// change (the frame then lays out nothing).
TEST(CachedOptionsTest, AdjustZoomAnswersWhetherItChanged) {
  ScopedAppProfile profile;
  EXPECT_FALSE(SetAdjustZoomOnLayoutChange(false));
  EXPECT_TRUE(SetAdjustZoomOnLayoutChange(true));
  EXPECT_FALSE(SetAdjustZoomOnLayoutChange(true));
  EXPECT_EQ(GetProfileInt(u"Options", u"AdjustZoomOnLayoutChange", -1), 1);
}

// Each option answers its built-in default without a profile and with an
// empty one, and the stored value once a profile holds one.
TEST(CachedOptionsTest, DefaultsAndStoredValues) {
  for (const OptionCase& c : kOptions) {
    SCOPED_TRACE(c.name);
    SetAppProfile(nullptr);
    EXPECT_EQ(c.get(), c.builtIn);
    {
      ScopedAppProfile empty;
      EXPECT_EQ(c.get(), c.builtIn);
    }
    ScopedAppProfile profile;
    ASSERT_TRUE(WriteProfileInt(u"Options", c.key, c.stored));
    EXPECT_EQ(c.get(), c.stored);
  }
}

// A value written by the preferences reaches the options once they are
// told to read again; until then the kept value stands.
TEST(CachedOptionsTest, ReadAgainAfterThePreferencesWroteThem) {
  for (const OptionCase& c : kOptions) {
    SCOPED_TRACE(c.name);
    ScopedAppProfile profile;
    EXPECT_EQ(c.get(), c.builtIn);
    ASSERT_TRUE(WriteProfileInt(u"Options", c.key, c.stored));
    EXPECT_EQ(c.get(), c.builtIn) << "kept in memory";
    ReloadCachedOptions();
    EXPECT_EQ(c.get(), c.stored);
  }
}

// Smoothed edges are stored only when they change, and read back at once.
TEST(CachedOptionsTest, SmoothEdgesAreStoredOnlyWhenTheyChange) {
  ScopedAppProfile profile;
  EXPECT_TRUE(GetSmoothEdgesAndImages());
  SetSmoothEdgesAndImages(true);
  EXPECT_EQ(GetProfileInt(u"Options", u"SmoothEdgesAndImages", -1), -1) << "the same value writes nothing";
  SetSmoothEdgesAndImages(false);
  EXPECT_FALSE(GetSmoothEdgesAndImages());
  EXPECT_EQ(GetProfileInt(u"Options", u"SmoothEdgesAndImages", -1), 0);
  SetSmoothEdgesAndImages(true);
  EXPECT_TRUE(GetSmoothEdgesAndImages());
  EXPECT_EQ(GetProfileInt(u"Options", u"SmoothEdgesAndImages", -1), 1);
}

// The symbol editor's stage and the outline of a top-level symbol take
// their colours from the options.
TEST(CachedOptionsTest, ObjectsUseTheOptionColours) {
  ScopedAppProfile profile;
  CSymbolEditor editor;
  CColor background;
  editor.GetBackgroundColor(background, false);
  EXPECT_EQ(background.GetRed(), 0x66);
  EXPECT_EQ(background.GetGreen(), 0x66);
  EXPECT_EQ(background.GetBlue(), 0x66);
  EXPECT_EQ(editor.GetOutlineColor(), int(kDefaultHighlightColor));
}

}

// The preview player's limits: their defaults, the stored values, and a
// value below 1 taken as the default.
TEST(CachedOptionsTest, PlayerLimits) {
  ScopedAppProfile profile;
  EXPECT_EQ(GetPlayerMaxErrors(), 100);
  EXPECT_EQ(GetPlayerMaxIterations(), 100000);
  ASSERT_TRUE(WriteProfileInt(u"Options", u"PlayerMaxErrors", 3));
  ASSERT_TRUE(WriteProfileInt(u"Options", u"PlayerMaxIterations", 2500));
  ReloadCachedOptions();
  EXPECT_EQ(GetPlayerMaxErrors(), 3);
  EXPECT_EQ(GetPlayerMaxIterations(), 2500);
  ASSERT_TRUE(WriteProfileInt(u"Options", u"PlayerMaxErrors", -4));
  ReloadCachedOptions();
  EXPECT_EQ(GetPlayerMaxErrors(), 100);
}  // namespace
}  // namespace kovrin::test
