// "Add To Library" and the report text without a window: when OK may be
// pressed, the mode the profile keeps for each kind of call, names made
// script-safe, a name in use refused or replaced as the user answers, the
// three ways into the library (one undo step each), and the report's line
// ends.
#include <gtest/gtest.h>

#include "dialogs/library_dialogs.h"
#include "dialogs/report_window.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/symbol_obj.h"
#include "model/util/script_text.h"
#include "platform/profile.h"
#include "platform/services.h"

namespace {

// Drives AddToLibraryValues as a plain value object against a real document, then checks
// NormalizeReportLineEnds on its own. Fields are set by hand, by LoadMode from the profile or by
// ProposeFor from the objects; Confirm then checks the name and stores the mode, and Apply changes
// the document. Results are read back from the library's children, the scene, the undo label and
// the recorded messages. The document tests share one fixture, whose root and scene pointers are
// fetched again after an undo.
TEST(AddToLibraryRules, OkNeedsANameThatIsNotAnUnderscore) {
  struct Case {
    const char16_t* name;
    bool ok;
  };
  // Only the empty text and a single underscore are refused. A lone blank passes, so this check
  // does not trim; trimming belongs to Confirm.
  const Case cases[] = {{u"", false}, {u"_", false}, {u"__", true}, {u"Logo", true}, {u" ", true}};
  for (const Case& c : cases) {
    AddToLibraryValues v;
    v.name = CString(c.name);
    EXPECT_EQ(v.OkEnabled(), c.ok) << CString(c.name).ToUtf8();
  }
}

// Each test gets a new fixture, so library items, profile values and recorded messages don't carry
// over. The profile and services are declared before the document and therefore outlive it. The
// two raw pointers are filled by SetUp and refer to objects in m_doc.
class AddToLibrary : public testing::Test {
 protected:
  void SetUp() override {
    SetApplicationObject(true);
    m_doc.OnNewDocument();
    root = m_doc.GetDocObj();
    // One empty scene, whatever the new movie template holds.
    root->ClearMovie();
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    root->ClearSelection();
    // Apply is handed only the root, not the objects to add, so the tests mark them by selection:
    // the scene in the root here, the shapes in the scene by AddSelectedShape.
    root->AddChildToSelection(scene, false);
  }
  void TearDown() override {
    SetApplicationObject(false);
    // Runs while m_doc still exists, because fixture members are destroyed only after TearDown
    // returns.
    CDorvoObj::DeletePendingObjects();
  }
  CSymbolObj* AddSelectedShape(const char16_t* name, double x) {
    // Each shape is 200 wide, so callers that step x by 300 get shapes that do not overlap: 0 to
    // 200, 300 to 500 and so on.
    CSymbolObj* shape = CreateRectangleShapeObject(scene, CDoubleRect(x, 0, x + 200, 200), CColor(200, 0, 0),
                                                   CString(name));
    scene->AddChildTail(shape);
    // Earlier shapes have to stay selected: the test with several objects calls this four times
    // and expects one Apply to take all four.
    scene->AddChildToSelection(shape, true);
    return shape;
  }
  // Counts the matches instead of finding the first, since the tests must tell a replaced item
  // (still 1) from a second one of the same name (2).
  int LibraryItemsNamed(const char16_t* name) {
    int n = 0;
    CDorvoObj* library = root->GetLibrary();
    // A document without a library counts as zero, so a test may ask for the number before its
    // first Apply.
    if (!library)
      return 0;
    for (POSITION p = library->GetChildren().GetHeadPosition(); p;) {
      auto* c = library->GetChildAt(p);
      // GetNext moves p on, so the child has to be read before this call. After the last child p
      // is null and the loop ends.
      library->GetChildren().GetNext(p);
      if (c && c->GetName() == CString(name)) ++n;
    }
    return n;
  }
  ScopedAppProfile m_profile;
  ScopedServices<ScriptedServices> m_services;
  CDorvoDoc m_doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;
};

TEST_F(AddToLibrary, EachKindOfCallKeepsItsOwnModeUnlessOnlyACopyIsPossible) {
  AddToLibraryValues fresh;
  fresh.LoadMode();
  EXPECT_EQ(fresh.mode, AddToLibraryValues::kLink);
  AddToLibraryValues fill;
  fill.fillMode = true;
  fill.LoadMode();
  EXPECT_EQ(fill.mode, AddToLibraryValues::kCopy) << "fill mode starts with a copy";

  AddToLibraryValues v;
  v.name = CString(u"a");
  v.mode = AddToLibraryValues::kMove;
  EXPECT_TRUE(v.Confirm(root));
  // The default of -1 tells a missing entry from a stored one. Zero would not do, because kLink is
  // itself stored as 0. Confirm alone writes the mode here; Apply is never called, so the names
  // cannot clash.
  EXPECT_EQ(GetProfileInt(u"AddToLibDlg", u"Mode", -1), 2);
  EXPECT_EQ(GetProfileInt(u"AddToLibDlg", u"FillMode", -1), -1);
  fill.mode = AddToLibraryValues::kLink;
  fill.name = CString(u"b");
  EXPECT_TRUE(fill.Confirm(root));
  EXPECT_EQ(GetProfileInt(u"AddToLibDlg", u"FillMode", -1), 0);
  EXPECT_EQ(GetProfileInt(u"AddToLibDlg", u"Mode", -1), 2) << "the other call's mode stays";

  AddToLibraryValues copyOnly;
  copyOnly.copyOnly = true;
  // kCopy differs from the kMove stored above, so a write by this call would change the entry and
  // show up below.
  copyOnly.mode = AddToLibraryValues::kCopy;
  copyOnly.name = CString(u"c");
  EXPECT_TRUE(copyOnly.Confirm(root));
  EXPECT_EQ(GetProfileInt(u"AddToLibDlg", u"Mode", -1), 2) << "a copy-only call stores nothing";
  AddToLibraryValues again;
  again.LoadMode();
  EXPECT_EQ(again.mode, AddToLibraryValues::kMove);
}

TEST_F(AddToLibrary, TheNameIsMadeSafeUnlessFillModeKeepsItAsTyped) {
  struct Case {
    const char16_t* typed;
    bool fillMode;
    const char16_t* result;
  };
  // Outer blanks are dropped, not turned into underscores: "  Logo  " gives "Logo". A blank inside
  // becomes "_", and a leading digit gets "_" put before it. In fill mode the blank inside stays.
  const Case cases[] = {
      {u"my logo", false, u"my_logo"},
      {u"1st", false, u"_1st"},
      {u"  Logo  ", false, u"Logo"},
      {u"my logo", true, u"my logo"},
  };
  for (const Case& c : cases) {
    AddToLibraryValues v;
    v.fillMode = c.fillMode;
    v.name = CString(c.typed);
    EXPECT_TRUE(v.Confirm(root));
    // Confirm writes the cleaned name back into the values, which is where Apply later takes it
    // from.
    EXPECT_EQ(v.name, CString(c.result)) << CString(c.typed).ToUtf8();
  }
}

TEST_F(AddToLibrary, ANameInUseIsRefusedOrReplacedAsTheUserAnswers) {
  AddSelectedShape(u"Box", 0);
  AddToLibraryValues first;
  first.name = CString(u"Logo");
  first.mode = AddToLibraryValues::kCopy;
  ASSERT_TRUE(first.Confirm(root));
  // Puts "Logo" into the library, so the copies of these values made below clash with it.
  ASSERT_TRUE(first.Apply(*root));
  ASSERT_EQ(LibraryItemsNamed(u"Logo"), 1);

  // As an error: refused with the message, whatever the user presses.
  AddToLibraryValues error = first;
  error.clashIsError = true;
  EXPECT_FALSE(error.Confirm(root));
  ASSERT_EQ(m_services->messages.size(), 1u);
  EXPECT_EQ(m_services->messages[0].text, CString(u"There is already a library item with name:\n\n\tLogo"));

  // Else a question: No keeps the dialog open, Yes replaces the item.
  AddToLibraryValues ask = first;
  // The answer must be queued before the Confirm that asks the question. The messages are not
  // cleared in between, so the refusal above is entry 0 and this question is entry 1.
  m_services->messageAnswers.push_back({IDNO, false});
  EXPECT_FALSE(ask.Confirm(root));
  ASSERT_EQ(m_services->messages.size(), 2u);
  EXPECT_EQ(m_services->messages[1].text,
            CString(u"There is already a library item with name:\n\n\tLogo\n\nReplace?"));
  m_services->messageAnswers.push_back({IDYES, false});
  EXPECT_TRUE(ask.Confirm(root));
  ASSERT_TRUE(ask.Apply(*root));
  EXPECT_EQ(LibraryItemsNamed(u"Logo"), 1) << "replaced, not added as a copy beside it";
  EXPECT_EQ(LibraryItemsNamed(u"Logo_Copy"), 0);
}

TEST_F(AddToLibrary, LinkCopyAndMoveEachMakeOneUndoStep) {
  struct Case {
    int mode;
    bool staysOnStage;     // the original object is still a child of the scene
    bool linkedOnStage;    // the scene holds a library instance of the item
  };
  // A link takes the original off the stage and leaves an instance in its place, a copy leaves the
  // stage as it was, and a move leaves neither the original nor an instance.
  const Case cases[] = {
      {AddToLibraryValues::kLink, false, true},
      {AddToLibraryValues::kCopy, true, false},
      {AddToLibraryValues::kMove, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CSymbolObj* shape = AddSelectedShape(u"Box", 0);
    AddToLibraryValues v;
    v.name = CString(u"Item");
    v.mode = c.mode;
    v.identifier = CString(u"item_id");
    v.exportForScript = true;
    // Taken anew for each case, so that both the growth by one and the return after the undo are
    // measured from the same start.
    const int before = LibraryItemsNamed(u"Item");
    ASSERT_TRUE(v.Apply(*root));
    EXPECT_EQ(LibraryItemsNamed(u"Item"), before + 1);
    // Looks for the very object by pointer, so an instance put in its place does not count as the
    // original.
    EXPECT_EQ(scene->FindChild(shape) != nullptr, c.staysOnStage);
    bool linked = false;
    for (POSITION p = scene->GetChildren().GetHeadPosition(); p;) {
      auto* child = dynamic_cast<CSymbolObj*>(scene->GetChildAt(p));
      scene->GetChildren().GetNext(p);
      // The cast gives null for a child that is not a CSymbolObj, hence the test of child first.
      if (child && child->IsLibraryInstance()) linked = true;
    }
    EXPECT_EQ(linked, c.linkedOnStage);
    CDorvoObj* item = root->GetLibrary()->FindChildByName(CString(u"Item"), nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsAssetEnabled()) << "the linkage goes with the item";
    EXPECT_EQ(item->GetAssetName(), CString(u"item_id"));
    CString label;
    ASSERT_TRUE(m_doc.CanUndo(&label));
    EXPECT_EQ(label, CString(u"Undo Add Item to library")) << label.ToUtf8();
    // Exactly one undo is made. If Apply had recorded the new item in an earlier step than its
    // last one, the count below would still be one too high.
    m_doc.Undo();
    EXPECT_EQ(LibraryItemsNamed(u"Item"), before) << "one step takes the item back";
    // Start each case from an empty scene.
    root = m_doc.GetDocObj();
    // The undo may have put other objects in place of the old ones, so the scene is taken from the
    // document again. The cast gives null if the first child is not a scene, which the assertion
    // catches before the next case uses it.
    scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildAt(root->GetChildren().GetHeadPosition()));
    ASSERT_NE(scene, nullptr);
    // A shape left selected would join the next case's shape, and several objects are named after
    // themselves, so no "Item" would be added.
    scene->ClearSelection();
  }
}

// Several objects go in under their own names: a trailing "(digits)" goes,
// a nameless one is "Untitled", and a name an item of the same kind has
// takes "_1", "_2" ...; one object keeps the name typed even when an item
// has it. The dialog offers several objects a fixed name and a locked one
// only a copy.
TEST_F(AddToLibrary, SeveralObjectsAreNamedAfterThemselvesAndMadeUnique) {
  AddSelectedShape(u"Star", 0);
  AddToLibraryValues first;
  first.name = CString(u"Star");
  first.mode = AddToLibraryValues::kCopy;
  ASSERT_TRUE(first.Apply(*root));
  AddToLibraryValues second = first;
  // Applied without Confirm, so no question about the name comes first. The count of 1 below shows
  // that the new item takes the place of the old one.
  ASSERT_TRUE(second.Apply(*root));
  ASSERT_EQ(LibraryItemsNamed(u"Star"), 1) << "one object keeps the typed name";
  // Drops the first Star from the selection, so that the next Apply takes just the four shapes
  // added below.
  scene->ClearSelection();
  CSymbolObj* numbered = AddSelectedShape(u"Star(2)", 300);
  CSymbolObj* spaced = AddSelectedShape(u"Star (x)", 600);
  CSymbolObj* nameless = AddSelectedShape(u"", 900);
  CSymbolObj* again = AddSelectedShape(u"Star", 1200);
  const std::vector<CSymbolObj*> objects = {numbered, spaced, nameless, again};
  // These lookups run before the four are added, so only the first "Star" is in use. "Star(2)"
  // loses its digits, meets that item and becomes "Star_1".
  EXPECT_EQ(root->LibraryItemNameFor(*numbered, 4, CString()), CString(u"Star_1"));
  EXPECT_EQ(root->LibraryItemNameFor(*spaced, 4, CString()), MakeObjectName(CString(u"Star (x)")))
      << "no digits in the brackets";
  EXPECT_EQ(root->LibraryItemNameFor(*nameless, 4, CString()), CString(u"Untitled"));

  AddToLibraryValues offered;
  offered.ProposeFor(objects);
  EXPECT_TRUE(offered.fixedName);
  EXPECT_EQ(offered.name, CString(u"Multiple objects selected."));
  EXPECT_TRUE(offered.Confirm(root)) << "a fixed name is not looked up";
  offered.mode = AddToLibraryValues::kCopy;
  ASSERT_TRUE(offered.Apply(*root));
  // The names build on each other within one Apply: "Star(2)" takes "Star_1", so the later plain
  // "Star" finds both "Star" and "Star_1" in use and becomes "Star_2".
  EXPECT_EQ(LibraryItemsNamed(u"Star_1"), 1);
  EXPECT_EQ(LibraryItemsNamed(u"Star_2"), 1) << "the second Star counts on";
  EXPECT_EQ(LibraryItemsNamed(u"Untitled"), 1);
  CString label;
  ASSERT_TRUE(m_doc.CanUndo(&label));
  EXPECT_EQ(label, CString(u"Undo Add Star_1 to library")) << "one step, named after the first item";

  AddToLibraryValues one;
  one.ProposeFor({numbered});
  EXPECT_FALSE(one.fixedName);
  EXPECT_FALSE(one.noLink);
  // A single object keeps its bracketed number for MakeObjectName to convert; the digits are not
  // cut off as they are for several objects.
  EXPECT_EQ(one.name, MakeObjectName(CString(u"Star(2)")));
  // One locked object among those offered is enough to rule out the link, and ProposeFor then
  // changes the chosen kLink to kCopy.
  numbered->SetReadonlyProperties(true);
  AddToLibraryValues locked;
  locked.mode = AddToLibraryValues::kLink;
  locked.ProposeFor({numbered, again});
  EXPECT_TRUE(locked.noLink);
  EXPECT_FALSE(locked.copyOnly) << "a move is still offered";
  EXPECT_EQ(locked.mode, AddToLibraryValues::kCopy);
}

TEST(ReportText, EveryLineEndsWithOneCrLf) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // Only a line feed without a carriage return before it gains one. In "a\r\nb\nc" the first break
  // stays as it is and the second is completed; "\n\n" gains two. A carriage return on its own is
  // left alone.
  const Case cases[] = {
      {u"a\nb", u"a\r\nb"},
      {u"a\r\nb\nc", u"a\r\nb\r\nc"},
      {u"", u""},
      {u"\n\n", u"\r\n\r\n"},
      {u"a\rb", u"a\rb"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeReportLineEnds(CString(c.in)), CString(c.out)) << CString(c.in).ToUtf8();
}

}  // namespace
