#include <gtest/gtest.h>

#include <functional>

#include "model/cached_options.h"
#include "model/model_services.h"
#include "model/sprite_obj.h"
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
};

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

}  // namespace
}  // namespace kovrin::test
