// The component authoring option: off in a fresh profile, written only
// when it changes, and read again when another profile is put in place.
#include <gtest/gtest.h>

#include "components/authoring_options.h"
#include "platform/profile.h"

namespace {

TEST(AuthoringOptions, CachedPerProfileAndWrittenOnlyWhenChanged) {
  ScopedAppProfile profile;
  EXPECT_FALSE(IsComponentAuthoringAllowed());
  SetComponentAuthoringAllowed(false);
  EXPECT_FALSE(GetAppProfile()->GetValue(CString(u"Options"), CString(u"AllowComponentAuthoring")).has_value())
      << "setting the current value writes nothing";
  SetComponentAuthoringAllowed(true);
  EXPECT_TRUE(IsComponentAuthoringAllowed());
  EXPECT_EQ(GetProfileInt(u"Options", u"AllowComponentAuthoring", 0), 1);
  // Written behind its back: the cached value stands.
  WriteProfileInt(u"Options", u"AllowComponentAuthoring", 0);
  EXPECT_TRUE(IsComponentAuthoringAllowed());
  {
    ScopedAppProfile other;
    EXPECT_FALSE(IsComponentAuthoringAllowed()) << "another profile is read afresh";
    WriteProfileInt(u"Options", u"AllowComponentAuthoring", 1);
  }
  SetComponentAuthoringAllowed(false);
}

}  // namespace
