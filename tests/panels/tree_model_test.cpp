// The object trees: filling the outline from a movie and the content tree
// from its library, expansion kept by item texts (and its stored form,
// damaged bytes included), renaming in place, reordering by drag and
// placing a library symbol, each edit one undo entry.
#include <gtest/gtest.h>

#include "base/values/matrix3.h"
#include "document/content_list.h"
#include "document/state_list.h"
#include "panel_fixtures.h"
#include "media/audio_obj.h"
#include "media/media_character.h"
#include "media/media_content_obj.h"
#include "model/content_obj.h"
#include "model/symbol_obj.h"
#include "panels/content/content_tree_model.h"
#include "panels/trees/object_tree_model.h"
#include "styles/solid_color.h"
#include "panels/outline/outline_panel.h"
#include "panels/trees/tree_menus.h"
#include "document/doc_command_table.h"

namespace {

using panels_test::AddShape;
using panels_test::Movie;

// Scene 1: a, a clip "box" holding b and c, d; a second scene with e.
struct TreeMovie : Movie {
  TreeMovie() {
    a = AddShape(*scene, CColor(1, 1, 1), 0, u"a");
    box = new CSpriteObj(scene, true);
    scene->AddChildTail(box);
    box->SetName(CString(u"box"));
    b = AddShape(*box, CColor(2, 2, 2), 0, u"b");
    c = AddShape(*box, CColor(3, 3, 3), 0, u"c");
    d = AddShape(*scene, CColor(4, 4, 4), 0, u"d");
    second = new CSceneObj(root);
    root->AddChildTail(second);
    second->SetName(CString(u"Second"));
    e = AddShape(*second, CColor(5, 5, 5), 0, u"e");
  }
  CGraphicObj *a, *b, *c, *d, *e;
  CSpriteObj* box;
  CSceneObj* second;
};

std::vector<CString> Texts(const ObjectTreeModel& m) {
  std::vector<CString> out;
  for (const TreeItem& i : m.GetItems()) out.push_back(CString(char16_t(u'0' + i.depth)) + i.text);
  return out;
}

std::vector<CString> Strings(std::initializer_list<const char16_t*> list) {
  std::vector<CString> out;
  for (const char16_t* s : list) out.push_back(CString(s));
  return out;
}

TEST(ObjectTree, OutlineFillsScenesAndExpandedObjects) {
  TreeMovie movie;
  ObjectTreeModel tree;
  TreeExpansionState state;
  tree.Fill(movie.root, state, true);
  EXPECT_EQ(Texts(tree), Strings({u"0Scene 1", u"1a", u"1box", u"1d", u"0Second", u"1e"}));
  const int box = tree.Find(movie.box);
  ASSERT_GE(box, 0);
  EXPECT_TRUE(tree.GetItems()[size_t(box)].hasChildren);
  EXPECT_FALSE(tree.GetItems()[size_t(box)].expanded);
  // Expanding the clip by its path shows its children.
  state.SetExpanded(tree.PathOf(box), true);
  EXPECT_EQ(tree.PathOf(box), CString(u"Scene 1\rbox\r"));
  tree.Fill(movie.root, state, true);
  EXPECT_EQ(Texts(tree), Strings({u"0Scene 1", u"1a", u"1box", u"2b", u"2c", u"1d", u"0Second", u"1e"}));
  EXPECT_EQ(tree.GetItems()[3].parent, 2);
  // The selection is the document's.
  movie.SelectAll({movie.a, movie.d});
  tree.Fill(movie.root, state, true);
  EXPECT_TRUE(tree.GetItems()[size_t(tree.Find(movie.a))].selected);
  EXPECT_FALSE(tree.GetItems()[size_t(tree.Find(movie.box))].selected);
  EXPECT_TRUE(tree.GetItems()[size_t(tree.Find(movie.d))].selected);
  // What the tree shows is what it captures.
  TreeExpansionState captured;
  tree.Capture(captured);
  EXPECT_TRUE(captured.IsExpanded(CString(u"Scene 1\rbox\r")));
  EXPECT_TRUE(captured.IsExpanded(CString(u"Scene 1\r")));
}

// How the outline marks its rows: an unnamed object in italics, one left
// out of the movie struck out, scenes bold, everything outside the
// timeline being edited grey (the edited clip itself and what it holds
// not).
TEST(ObjectTree, OutlineRowsMarkUnnamedExcludedAndOutsideObjects) {
  TreeMovie movie;
  movie.a->SetName(CString());
  movie.d->SetExcluded(true);
  ObjectTreeModel tree;
  TreeExpansionState state;
  state.SetExpanded(CString(u"Scene 1\rbox\r"), true);
  struct Row {
    CDorvoObj* object;
    bool bold, italic, struck, grey;
  };
  struct Case {
    const char* name;
    CDorvoObj* context;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"no context",
       nullptr,
       {{movie.scene, true, false, false, false},
        {movie.a, false, true, false, false},
        {movie.box, false, false, false, false},
        {movie.b, false, false, false, false},
        {movie.d, false, false, true, false},
        {movie.second, true, false, false, false},
        {movie.e, false, false, false, false}}},
      {"the first scene edited",
       movie.scene,
       {{movie.scene, true, false, false, false},
        {movie.a, false, true, false, false},
        {movie.b, false, false, false, false},
        {movie.second, true, false, false, true},
        {movie.e, false, false, false, true}}},
      {"the clip edited",
       movie.box,
       {{movie.scene, true, false, false, true},
        {movie.a, false, true, false, true},
        {movie.box, false, false, false, false},
        {movie.b, false, false, false, false},
        {movie.d, false, false, true, true},
        {movie.e, false, false, false, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree.Fill(movie.root, state, true, c.context);
    for (const Row& r : c.rows) {
      const int i = tree.Find(r.object);
      ASSERT_GE(i, 0) << r.object->GetNameOrTypeName().ToUtf8();
      const XTreeRow row = OutlineRowOf(tree.GetItems()[size_t(i)]);
      SCOPED_TRACE(row.text.ToUtf8());
      EXPECT_EQ(row.bold, r.bold);
      EXPECT_EQ(row.italic, r.italic);
      EXPECT_EQ(row.struck, r.struck);
      EXPECT_EQ(row.grey, r.grey);
    }
  }
  // The unnamed object shows its type name.
  EXPECT_FALSE(tree.GetItems()[size_t(tree.Find(movie.a))].text.IsEmpty());
}

TEST(ObjectTree, ExpansionStateStoredFormAndDamage) {
  TreeExpansionState s;
  s.SetExpanded(TreeExpansionState::PathOf({CString(u"Scene 1"), CString(u"box")}), true);
  s.SetExpanded(CString(std::u16string(300, u'x')), true);
  const std::vector<BYTE> bytes = s.ToBytes();
  // A count, then each path tagged as UTF-16 with its length.
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[4], 0xFF);
  EXPECT_EQ(bytes[5], 0xFE);
  EXPECT_EQ(bytes[6], 0xFF);
  TreeExpansionState back;
  ASSERT_TRUE(back.FromBytes(bytes));
  EXPECT_EQ(back.GetPaths(), s.GetPaths());
  // Damaged lists are refused and leave the state alone.
  const std::vector<std::vector<BYTE>> damaged = {
      {},
      {1, 0, 0},
      {0xFF, 0xFF, 0xFF, 0x7F},
      {1, 0, 0, 0, 0xFF, 0xFE, 0xFF, 5, u'a', 0},
      {1, 0, 0, 0, 0xFE, 0xFE, 0xFF, 1, u'a', 0},
      std::vector<BYTE>(bytes.begin(), bytes.end() - 1),
  };
  for (const std::vector<BYTE>& d : damaged) {
    SCOPED_TRACE(d.size());
    EXPECT_FALSE(back.FromBytes(d));
    EXPECT_EQ(back.GetPaths(), s.GetPaths());
  }
  // Through the profile, under the tree's id.
  ScopedAppProfile profile;
  s.firstVisible = CString(u"box");
  ASSERT_TRUE(s.Write(12345));
  TreeExpansionState read;
  ASSERT_TRUE(read.Read(12345));
  EXPECT_EQ(read.GetPaths(), s.GetPaths());
  EXPECT_EQ(read.firstVisible, CString(u"box"));
  EXPECT_FALSE(read.Read(999));
}

TEST(ObjectTree, RenameAndReorderAreOneUndoEntryEach) {
  TreeMovie movie;
  const int before = movie.UndoCount();
  EXPECT_TRUE(tree_edit::Rename(&movie.doc, *movie.a, CString(u"  hero ")));
  EXPECT_EQ(movie.a->GetName(), CString(u"hero"));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  // An empty or unchanged name changes nothing.
  EXPECT_FALSE(tree_edit::Rename(&movie.doc, *movie.a, CString(u"  ")));
  EXPECT_FALSE(tree_edit::Rename(&movie.doc, *movie.a, CString(u"hero")));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_EQ(movie.doc.GetStateList()->GetState(size_t(before))->label, CString(u"Change name of a"));
  // A name of several lines is renamed on the object's panel, not here.
  movie.b->SetName(CString(u"two\r\nlines"));
  CString refusal;
  EXPECT_FALSE(tree_edit::Rename(&movie.doc, *movie.b, CString(u"one"), &refusal));
  EXPECT_NE(refusal.Find(u"multiple lines"), -1);
  EXPECT_EQ(movie.b->GetName(), CString(u"two\r\nlines"));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  // Drag a below d: the order is box, d, a.
  EXPECT_TRUE(tree_edit::MoveTo(&movie.doc, *movie.a, *movie.d, true));
  CDorvoObjList& kids = movie.scene->GetChildren();
  EXPECT_EQ(kids.GetHead(), movie.box);
  EXPECT_EQ(kids.GetTail(), movie.a);
  EXPECT_EQ(movie.UndoCount(), before + 2);
  // Where it is already, across parents or onto itself: nothing.
  EXPECT_FALSE(tree_edit::MoveTo(&movie.doc, *movie.a, *movie.d, true));
  EXPECT_FALSE(tree_edit::MoveTo(&movie.doc, *movie.a, *movie.b, false));
  EXPECT_FALSE(tree_edit::MoveTo(&movie.doc, *movie.a, *movie.a, false));
  EXPECT_EQ(movie.UndoCount(), before + 2);
  movie.doc.Undo();
  auto* first = movie.root->GetChildren().GetHead();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetChildren().GetHead()->GetName(), CString(u"hero"));
}

TEST(ContentTree, LibraryFillsAndASymbolDroppedOnTheStagePlacesAnInstance) {
  Movie movie;
  CContentList* library = movie.root->EnsureLibrary();
  ASSERT_NE(library, nullptr);
  auto* symbol = new CSpriteObj(library, true);
  library->AddChildTail(symbol);
  symbol->SetName(CString(u"Star"));
  AddShape(*symbol, CColor(9, 9, 9), 0, u"point");
  ObjectTreeModel tree;
  tree.Fill(library, TreeExpansionState(), false);
  ASSERT_EQ(tree.GetItems().size(), 1u);
  EXPECT_EQ(tree.GetItems()[0].text, CString(u"Star"));
  EXPECT_TRUE(tree.GetItems()[0].hasChildren);

  const int before = movie.UndoCount();
  CDorvoObj* placed = tree_edit::PlaceLibraryItem(&movie.doc, *movie.scene, *symbol, CDoublePoint(2000, 1000));
  ASSERT_NE(placed, nullptr);
  EXPECT_TRUE(placed->IsLibraryInstance());
  EXPECT_EQ(placed->GetParent(), movie.scene);
  EXPECT_EQ(placed->GetPlacementMatrix().GetTranslation(), CDoublePoint(2000, 1000));
  EXPECT_TRUE(movie.scene->IsChildObjectSelected(placed));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  // A scene or an unnamed object is no library symbol to place.
  EXPECT_EQ(tree_edit::PlaceLibraryItem(&movie.doc, *movie.scene, *movie.scene, CDoublePoint()), nullptr);
  EXPECT_EQ(movie.UndoCount(), before + 1);
}

// An object of the movie itself (dragged from the movie mode) is placed as
// a copy of its own, its origin at the point, as one undo entry: it is not linked to
// the library symbol that happens to share its name.
TEST(ContentTree, AMovieObjectPlacedOnTheStageIsACopyNotALink) {
  Movie movie;
  CContentList* library = movie.root->EnsureLibrary();
  auto* namesake = new CSpriteObj(library, true);
  library->AddChildTail(namesake);
  namesake->SetName(CString(u"box"));
  AddShape(*namesake, CColor(9, 9, 9), 0, u"point");
  CGraphicObj* shape = AddShape(*movie.scene, CColor(255, 0, 0), 20, u"box");
  const int children = movie.scene->GetChildCount();
  const int before = movie.UndoCount();
  CDorvoObj* placed = tree_edit::PlaceLibraryItem(&movie.doc, *movie.scene, *shape, CDoublePoint(3000, 1500));
  ASSERT_NE(placed, nullptr);
  EXPECT_NE(placed, shape);
  EXPECT_TRUE(placed->IsGraphicObj());
  EXPECT_FALSE(placed->IsLibraryInstance());
  EXPECT_EQ(placed->GetParent(), movie.scene);
  EXPECT_EQ(movie.scene->GetChildCount(), children + 1);
  EXPECT_TRUE(movie.scene->IsChildObjectSelected(placed));
  EXPECT_FALSE(movie.scene->IsChildObjectSelected(shape));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  // Its origin is where it was dropped, as an instance's is.
  const CDoublePoint at = placed->GetPlacementMatrix().GetTranslation();
  EXPECT_NEAR(at.x, 3000, 0.5);
  EXPECT_NEAR(at.y, 1500, 0.5);
  // A timeline whose objects are read-only takes no copy either.
  movie.scene->SetReadonlyChildren(true);
  EXPECT_EQ(tree_edit::PlaceLibraryItem(&movie.doc, *movie.scene, *shape, CDoublePoint()), nullptr);
  EXPECT_EQ(movie.UndoCount(), before + 1);
}

// Movie mode lists what the movie's objects draw with: each stroke and
// fill of a shape under its resource group, labelled with its name (or
// what it is) and the object's path; a sound under Audio Resources by its
// link name. The items share the object's values without taking them: a
// refill lets go of them and the shape still owns its colours.
TEST(ContentTree, MovieModeListsTheResourcesTheObjectsUse) {
  Movie movie;
  CGraphicObj* shape = AddShape(*movie.scene, CColor(255, 0, 0), 20, u"box");
  auto* sound = new CAudioObj(movie.scene);
  sound->SetOwnCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
  movie.scene->AddChildTail(sound);
  sound->SetName(CString(u"beep"));
  auto* beep = new CMediaContentObj();
  movie.root->EnsureLibrary()->AddChildTail(beep);
  beep->SetName(CString(u"Beep"));
  beep->SetCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
  sound->SetLibraryName(CString(u"Beep"));
  ASSERT_EQ(sound->GetLibraryName(), CString(u"Beep"));
  ContentTreeOptions options;
  options.libraryMode = false;
  ContentTreeModel tree;
  tree.Fill(movie.root, options, TreeExpansionState());
  auto rowsOf = [&](int group) {
    std::vector<CString> out;
    for (int row = 0; row < int(tree.GetItems().size()); ++row)
      if (!tree.IsGroupRow(row) && tree.GroupOfRow(row) == group) out.push_back(tree.GetItems()[size_t(row)].text);
    return out;
  };
  const CString path = CString(u" [") + shape->GetFullPath() + u"]";
  struct Case {
    int group;
    std::vector<CString> rows;
  };
  const Case cases[] = {
      {ContentTreeModel::kStrokes, {CString(u"0014W0000F0000M") + path}},
      // The line's black fill, then the shape's red one, sorted.
      {ContentTreeModel::kColors, {CString(u"FF000000") + path, CString(u"FFFF0000") + path}},
      {ContentTreeModel::kGradients, {}},
      {ContentTreeModel::kImages, {}},
      {ContentTreeModel::kAudio, {CString(u"Beep [") + sound->GetFullPath() + u"]"}},
      {ContentTreeModel::kVideo, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(rowsOf(c.group), c.rows) << CString(ContentTreeModel::GroupLabel(c.group)).ToUtf8();
  // A resource item shares the shape's colour and names the shape.
  CFillStyle* fill = shape->GetShapeCore()->GetParts().GetHead()->GetFillStyle(1);
  auto* solid = dynamic_cast<CFillSolid*>(fill);
  ASSERT_NE(solid, nullptr);
  CSolidColor* own = solid->GetColorHandle().GetPointer();
  ASSERT_NE(own, nullptr);
  CChild* ownParent = own->GetParent();
  CDorvoObj* red = nullptr;
  for (const TreeItem& item : tree.GetItems())
    if (auto* c = dynamic_cast<CSolidColorObj*>(item.object); c && c->GetSolidColor().GetPointer() == own) red = c;
  ASSERT_NE(red, nullptr);
  EXPECT_TRUE(tree.IsResourceItem(red));
  EXPECT_EQ(static_cast<CContentObj*>(red)->GetSourceSymbol(), shape);
  EXPECT_EQ(own->GetParent(), ownParent) << "the fill keeps its colour";
  const ContentTreeModel::ResourceKey key = tree.KeyOf(red);
  EXPECT_EQ(key.owner, shape);
  // A refill makes new items; the same resource is found by its key.
  tree.Fill(movie.root, options, TreeExpansionState());
  CDorvoObj::DeletePendingObjects();
  CDorvoObj* again = tree.FindResource(key);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(static_cast<CSolidColorObj*>(again)->GetSolidColor().GetPointer(), own);
  EXPECT_EQ(own->GetParent(), ownParent);
  EXPECT_EQ(solid->GetColorHandle().GetPointer(), own);
  // Unnamed, the shape's resources may be deleted; a named (library)
  // first fill keeps them.
  EXPECT_FALSE(ContentTreeModel::IsNamedResource(*again));
  auto* library = new CSolidColorObj();
  movie.root->EnsureLibrary()->AddChildTail(library);
  library->SetName(CString(u"Red"));
  library->SetSolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(255, 0, 0))));
  solid->SetName(CString(u"Red"));
  ASSERT_EQ(solid->GetName(), CString(u"Red"));
  EXPECT_TRUE(ContentTreeModel::IsNamedResource(*again));
  tree.Fill(movie.root, options, TreeExpansionState());
  EXPECT_EQ(rowsOf(ContentTreeModel::kColors), (std::vector<CString>{CString(u"FF000000") + path, CString(u"Red") + path}));
  // Hidden resource groups list nothing; library mode lists none of them.
  options.showResources[ContentTreeModel::kColors - ContentTreeModel::kStrokes] = false;
  tree.Fill(movie.root, options, TreeExpansionState());
  EXPECT_TRUE(rowsOf(ContentTreeModel::kColors).empty());
  EXPECT_EQ(rowsOf(ContentTreeModel::kStrokes).size(), 1u);
  options = ContentTreeOptions();
  tree.Fill(movie.root, options, TreeExpansionState());
  EXPECT_TRUE(rowsOf(ContentTreeModel::kStrokes).empty());
  EXPECT_TRUE(rowsOf(ContentTreeModel::kAudio).empty());
}

// A library colour named for the first time has no users: the movie's
// unnamed fills and lines stay unnamed (they took its name before).
TEST(ContentTree, NamingANewLibraryItemLinksNoUnnamedStyle) {
  Movie movie;
  CGraphicObj* shape = AddShape(*movie.scene, CColor(0, 0, 255), 20, u"box");
  auto* item = new CSolidColorObj();
  movie.root->EnsureLibrary()->AddChildTail(item);
  item->SetName(CString(u"Red"));
  CShapeWithStyle* part = shape->GetOwnCore()->GetParts().GetHead();
  EXPECT_TRUE(part->GetFillStyle(1)->GetName().IsEmpty());
  EXPECT_TRUE(part->GetLineStyle(1)->GetLibraryLink().IsEmpty());
  // Renaming a named item still carries its users along.
  item->SetSolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(255, 0, 0))));
  part->GetFillStyle(1)->SetName(CString(u"Red"));
  ASSERT_EQ(part->GetFillStyle(1)->GetName(), CString(u"Red"));
  item->SetName(CString(u"Crimson"));
  EXPECT_EQ(part->GetFillStyle(1)->GetName(), CString(u"Crimson"));
}

}  // namespace

namespace {

// The content tree's menu for a state, as command ids (0 a separator).
std::vector<UINT> ContentMenu(const tree_menu::ContentMenuState& st) {
  std::vector<UINT> out;
  for (const tree_menu::ContentMenuItem& item : tree_menu::ContentMenuItems(st)) out.push_back(item.command);
  return out;
}

}  // namespace

// The content tree's menu shows only what can run, in its fixed order,
// with no separator at its ends or doubled.
TEST(ContentTreeMenu, ShowsOnlyTheCommandsThatCanRun) {
  using namespace tree_menu;
  const UINT cut = doccmd::kLibraryCut, copy = doccmd::kLibraryCopy, paste = doccmd::kLibraryPaste;
  ContentMenuState emptyWithClip;
  emptyWithClip.clipboardHasContent = true;
  // A library image: deleted, reloaded, placed, its details edited.
  ContentMenuState image;
  image.hasItems = image.anySelected = image.canDelete = image.canReload = image.canAddToStage = true;
  image.canEditProperties = true;
  // A library movie clip that can be authored.
  ContentMenuState clip = image;
  clip.canReload = false;
  clip.symbols = 1;
  clip.canAuthorComponent = true;
  // The same, already a component.
  ContentMenuState component = clip;
  component.authored = true;
  component.canAuthorComponent = false;
  // Movie mode: a scene selected.
  ContentMenuState scene;
  scene.hasItems = scene.anySelected = scene.movieMode = true;
  scene.symbols = 1;
  scene.sceneSelected = true;
  scene.canEditProperties = true;
  scene.clipboardHasContent = true;
  // Movie mode: a clip that can be added as a copy.
  ContentMenuState movieClip = scene;
  movieClip.sceneSelected = false;
  movieClip.canAddToStage = true;
  // A group's heading, nothing selected.
  ContentMenuState group;
  group.hasItems = group.clickedGroup = true;
  struct Case {
    const char* what;
    ContentMenuState state;
    std::vector<UINT> menu;
  } cases[] = {
      // The library's Duplicate and Rename stay in library mode, and Remove
      // Authoring is always offered. (An empty tree with nothing to paste
      // shows no menu at all: the panel does not open one.)
      {"an empty library, content on the clipboard", emptyWithClip,
       {paste, 0, kDuplicateContent, kRenameContent, 0, kRemoveAuthoring}},
      {"an empty library, nothing to paste", {}, {kDuplicateContent, kRenameContent, 0, kRemoveAuthoring}},
      {"a library image",
       image,
       {kCollapseAll, kExpandAll, 0, cut, copy, kDeleteContent, 0, kReloadContent, kDuplicateContent, kRenameContent,
        0, kPlaceOnStage, kAddCopyToStage, 0, kRemoveAuthoring, kContentDetails}},
      {"a library clip",
       clip,
       {kCollapseAll, kExpandAll, 0, cut, copy, kDeleteContent, 0, kDuplicateContent, kRenameContent, 0,
        kPlaceOnStage, kAddCopyToStage, 0, kRemoveAuthoring, kAuthorComponent, kObjectAttributes, kContentProperties}},
      {"a library component",
       component,
       {kCollapseAll, kExpandAll, 0, cut, copy, kDeleteContent, 0, kDuplicateContent, kRenameContent, 0,
        kPlaceOnStage, kAddCopyToStage, 0, kRemoveAuthoring, kObjectAttributes, kContentProperties}},
      {"a scene in movie mode", scene, {kCollapseAll, kExpandAll, 0, kRemoveAuthoring, kContentProperties}},
      {"a clip in movie mode", movieClip, {kCollapseAll, kExpandAll, 0, kPlaceOnStage, 0, kRemoveAuthoring,
                                           kObjectAttributes, kContentProperties}},
      {"a group's heading", group,
       {kCollapseAll, kExpandAll, kCollapseAllExcept, kExpandAllExcept, 0, kDuplicateContent, kRenameContent, 0,
        kRemoveAuthoring}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ContentMenu(c.state), c.menu);
  }
  // The add item reads as what it adds.
  const auto textOf = [](const ContentMenuState& st, UINT command) {
    for (const ContentMenuItem& item : ContentMenuItems(st))
      if (item.command == command) return std::string(item.text);
    return std::string();
  };
  EXPECT_EQ(textOf(image, kPlaceOnStage), "Add Link to Stage");
  EXPECT_EQ(textOf(movieClip, kPlaceOnStage), "Add Copy to Stage");
  EXPECT_EQ(textOf(clip, kAuthorComponent), "A&uthor Component");
  EXPECT_EQ(textOf(clip, kObjectAttributes), "Ob&ject Attributes...");
}
