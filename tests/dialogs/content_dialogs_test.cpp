// The content name clash and the effect type prompt without a window: what
// each choice enables, the message, and the types an old file may be.
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/content_dialogs.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_presets.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"

namespace {

TEST(ContentConflict, EachChoiceEnablesItsOwnControls) {
  struct Case {
    int choice;
    bool always, incoming, existing;
  };
  const Case cases[] = {
      {ContentConflictValues::kOverwrite, true, false, false},
      {ContentConflictValues::kRenameIncoming, false, true, false},
      {ContentConflictValues::kRenameExisting, false, false, true},
  };
  for (const Case& c : cases) {
    ContentConflictValues v;
    v.choice = c.choice;
    EXPECT_EQ(v.AlwaysEnabled(), c.always) << c.choice;
    EXPECT_EQ(v.IncomingNameEnabled(), c.incoming) << c.choice;
    EXPECT_EQ(v.ExistingNameEnabled(), c.existing) << c.choice;
  }
  EXPECT_EQ(ContentConflictValues::Message(CString(u"Logo")),
            CString(u"The content with the name 'Logo' already exists in the library."));
}

TEST(EffectTypePrompt, ListsTheEighteenTypesTheLoaderKnows) {
  const std::vector<CString> names = EffectTypeValues::TypeNames();
  ASSERT_EQ(names.size(), 18u);
  EXPECT_EQ(names.front(), CString(u"3D Spin"));
  EXPECT_EQ(names.back(), CString(u"Zoom"));
  InstallEffectFactory();
  CEffectList list;
  for (const CString& name : names) {
    std::unique_ptr<CEffectObj> made(MakeEffectOfTypeName(name, &list));
    EXPECT_NE(made, nullptr) << "a listed type the loader cannot make: " << name.ToUtf8();
  }
}

}  // namespace
