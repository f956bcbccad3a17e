// The content name clash and the effect type prompt without a window: what
// each choice enables, the message, and the types an old file may be.
#include <gtest/gtest.h>

#include <memory>

#include "../document/document_fixtures.h"
#include "dialogs/content_dialogs.h"
#include "dialogs/library_dialogs.h"
#include "model/button_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "document/doc_obj.h"
#include "model/symbol_obj.h"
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
  // Each row sets exactly one flag, so a choice that enables a second control fails as surely as
  // one that leaves its own disabled.
  const Case cases[] = {
      {ContentConflictValues::kOverwrite, true, false, false},
      {ContentConflictValues::kRenameIncoming, false, true, false},
      {ContentConflictValues::kRenameExisting, false, false, true},
  };
  for (const Case& c : cases) {
    ContentConflictValues v;
    // The three enabled states are computed from the choice alone; no window or name is set up
    // first.
    v.choice = c.choice;
    EXPECT_EQ(v.AlwaysEnabled(), c.always) << c.choice;
    EXPECT_EQ(v.IncomingNameEnabled(), c.incoming) << c.choice;
    EXPECT_EQ(v.ExistingNameEnabled(), c.existing) << c.choice;
  }
  EXPECT_EQ(ContentConflictValues::Message(CString(u"Logo")),
            CString(u"The content with the name 'Logo' already exists in the library."));
}

// The symbols of the Link to Symbol and Insert from Library dialogs sit in
// the categories of the library's tree, sorted by name within each.
TEST(LinkToSymbol, SymbolsSitInTheLibrarysCategories) {
  kovrin::test::TMovieDoc doc;
  // The name is set before the symbol is added, so the library never receives it unnamed.
  auto add = [&](CSymbolObj* symbol, const char16_t* name) {
    symbol->SetName(CString(name));
    doc.root->AddSymbolToLibrary(symbol, 0);
  };
  // The object's type decides the category expected below: the sprite lands in Movie Clips, the
  // plain symbol in Groups, the button in Buttons and both rectangles in Shapes.
  add(new CSpriteObj(doc.root.get(), false), u"Ball");
  add(new CSymbolObj(doc.root.get()), u"logo");
  add(new CButtonObj(doc.root.get()), u"Go");
  add(CreateRectangleShapeObject(doc.root.get(), CDoubleRect(0, 0, 20, 20), CColor(0, 0, 0), CString(u"Zed")), u"Zed");
  add(CreateRectangleShapeObject(doc.root.get(), CDoubleRect(0, 0, 20, 20), CColor(0, 0, 0), CString(u"apple")),
      u"apple");
  // The names go in out of order on purpose. The result follows the category order, and "apple"
  // must precede "Zed", which takes a sort that ignores case: by character code 'Z' (90) would
  // come before 'a' (97).
  const std::vector<LibrarySymbolGroup> groups = GroupLibrarySymbols(
      *doc.root, {CString(u"Zed"), CString(u"logo"), CString(u"Go"), CString(u"Ball"), CString(u"apple")});
  // This has to stop the test on a mismatch, because the loop below indexes groups by the
  // positions of want.
  ASSERT_EQ(groups.size(), 4u);
  const std::vector<std::pair<const char16_t*, std::vector<CString>>> want = {
      {u"Movie Clips", {CString(u"Ball")}},
      {u"Groups", {CString(u"logo")}},
      {u"Buttons", {CString(u"Go")}},
      {u"Shapes", {CString(u"apple"), CString(u"Zed")}},
  };
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(groups[i].label, CString(want[i].first)) << i;
    EXPECT_EQ(groups[i].names, want[i].second) << i;
  }
  // A name the library does not hold is still offered, with the groups.
  const std::vector<LibrarySymbolGroup> odd = GroupLibrarySymbols(*doc.root, {CString(u"gone")});
  // A single group also shows that categories with no names are left out rather than returned
  // empty.
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].label, CString(u"Groups"));
}

TEST(EffectTypePrompt, ListsTheEighteenTypesTheLoaderKnows) {
  const std::vector<CString> names = EffectTypeValues::TypeNames();
  ASSERT_EQ(names.size(), 18u);
  EXPECT_EQ(names.front(), CString(u"3D Spin"));
  EXPECT_EQ(names.back(), CString(u"Zoom"));
  InstallEffectFactory();
  // Declared outside the loop so that it outlives each effect made with a pointer to it.
  CEffectList list;
  for (const CString& name : names) {
    std::unique_ptr<CEffectObj> made(MakeEffectOfTypeName(name, &list));
    EXPECT_NE(made, nullptr) << "a listed type the loader cannot make: " << name.ToUtf8();
  }
}

TEST(RenameContent, TakesOnlyANameTheLibraryDoesNotHold) {
  kovrin::test::TMovieDoc doc;
  auto* item = new CSymbolObj(doc.root.get());
  item->SetName(CString(u"Logo"));
  doc.root->AddSymbolToLibrary(item, 0);
  struct Case {
    const char16_t* name;
    bool accepted;  // OK enabled
    bool refused;   // the library holds it
  };
  // The two checks are independent. CanAccept sees only the text, so "Logo" passes it although the
  // library holds that name; Refusal, given the document, turns it down. "logo" is not refused, so
  // the clash is case-sensitive.
  const Case cases[] = {
      {u"", false, false}, {u"_", false, false}, {u"__", true, false}, {u"Logo", true, true},
      {u"logo", true, false}, {u"Logo2", true, false},
  };
  for (const Case& c : cases) {
    RenameContentValues v;
    v.name = CString(c.name);
    EXPECT_EQ(v.CanAccept(), c.accepted) << v.name.ToUtf8();
    // An empty refusal text means the name may be used.
    EXPECT_EQ(!v.Refusal(doc.root.get()).IsEmpty(), c.refused) << v.name.ToUtf8();
  }
  // The loop only tests whether there is a message; this pins its exact wording and layout.
  RenameContentValues taken;
  taken.name = CString(u"Logo");
  EXPECT_EQ(taken.Refusal(doc.root.get()), CString(u"There is already a library item with name:\n\n\tLogo"));
}

}  // namespace
