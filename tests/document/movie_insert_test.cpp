// Movies of our own inserted into the open movie: as new scenes, as one
// movie clip or group, or into the library; the inserted movie's library
// joins this one's, an equivalent item standing for its twin and a clash of
// names settled by the user; one undo entry; a cancel or a file that does
// not load changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/import_options.h"
#include "document/state_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/random.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "support/one_scene_movie.h"

namespace movie_insert_test {

using namespace kovrin::test;
namespace {

// A movie of scenes "Intro" and "Outro" (a shape each; the intro also places
// the library symbol "Star", a square of the given size in twips).
struct SSourceMovie {
  CDorvoDoc doc;
  // Taken from doc after OnNewDocument, so it must not be used once this struct is gone.
  CDocObj* root = nullptr;
  // The size decides how the two libraries meet: 50 matches a target Star of 50, while 250 against
  // a target Star of 80 is a clash.
  explicit SSourceMovie(double star = 50) {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    while (root->HasChildren()) root->DeleteChildAt(root->GetSceneList().GetHeadPosition());
    // The movie insert test looks for this size in the dialog's text as "320 x 240 pixels".
    root->SetStageSize(320, 240);
    // The order matters: Intro is child 0 and Outro child 1, and the code below takes the head of
    // the list to be the intro.
    for (const char16_t* name : {u"Intro", u"Outro"}) {
      auto* scene = new CSceneObj(root);
      root->AddChildTail(scene);
      scene->SetName(CString(name));
      scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 400, 200), CColor(200, 0, 0),
                                                     CString(name) + CString(u" shape")));
    }
    // The symbol is in the library before the instance below is linked to it by name.
    AddStar(*root, star);
    auto* intro = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildren().GetHead());
    auto* instance = new CSpriteObj(intro, false);
    intro->AddChildTail(instance);
    // The instance is "star" and the symbol "Star". The difference in case lets Find("star") reach
    // the placed instance and not the library symbol.
    instance->SetLibraryLink(CString(u"Star"))->SetName(CString(u"star"));
  }
  // Also used on target movies. Colour and inner shape name are fixed, so two Stars made here
  // differ by their size alone.
  static void AddStar(CDocObj& root, double size) {
    auto* star = new CSymbolObj(&root);
    star->SetName(CString(u"Star"));
    star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, size, size), CColor(7, 7, 7), CString(u"point")));
    root.AddSymbolToLibrary(star, 0);
  }
  // The file name matters as well as the path, since a clip made from "parts.qmv" is expected to
  // be called "parts". A failed save is reported as a test failure, but the path is still
  // returned.
  std::string Save(const TempDir& dir, const char* name) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(doc.OnSaveDocument(CString::FromUtf8(path), nullptr));
    return path;
  }
};

// The movie the file goes into: one scene "Main" with a shape.
struct STargetMovie : test_support::SOneSceneMovie {
  STargetMovie() {
    scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 100, 100), CColor(0, 0, 255), CString(u"box")));
    // The scene is the selected child before the insert; the tests then expect a placed clip to
    // have this scene as its parent.
    root->SelectChild(scene);
    // Building the fixture must not count as undo entries, because tests compare Undos() with
    // exactly 0 or 1.
    doc.GetStateList()->Clear();
  }
  // A snapshot of the whole movie as bytes, compared before and after an insert, an undo or a
  // redo. Equal bytes stand for an unchanged movie.
  std::vector<BYTE> Stored() {
    // Cached placements are refreshed first, so that a cache brought up to date in one snapshot
    // and not in the other cannot make equal movies differ.
    for (CDorvoObj* o = root->GetNextInTree(); o; o = o->GetNextInTree())
      if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, o)) s->UpdateCachedPlacement(nullptr, true);
    // The same seed before each store makes any random numbers drawn while serializing come out
    // alike in two snapshots.
    AppSrand(77);
    return StoreWith([&](CArchive& ar) { root->Serialize(ar); }, &doc);
  }
  // The movie's own "Star" (80 twips), placed once as "mine".
  void AddOwnStar() {
    // At 80 twips it is equivalent to neither the source's default Star of 50 nor the one of 250,
    // so inserting either raises a conflict over the name.
    SSourceMovie::AddStar(*root, 80);
    auto* mine = new CSpriteObj(scene, false);
    scene->AddChildTail(mine);
    mine->SetLibraryLink(CString(u"Star"))->SetName(CString(u"mine"));
    // Clears the undo list again, as this may be called after the constructor has already done so.
    doc.GetStateList()->Clear();
  }
  size_t Undos() { return doc.GetStateList()->GetCount(); }
  // Names of the root's direct children in order. The library is reached through GetContentList
  // and does not show up here.
  std::vector<CString> SceneNames() {
    std::vector<CString> out;
    for (POSITION pos = root->GetChildren().GetHeadPosition(); pos;) out.push_back(root->GetChildren().GetNext(pos)->GetName());
    return out;
  }
  // Library names in list order; a movie without a content list gives an empty vector.
  std::vector<CString> LibraryNames() {
    std::vector<CString> out;
    if (CContentList* library = root->GetContentList())
      for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;) out.push_back(library->GetChildren().GetNext(pos)->GetName());
    return out;
  }
  // Returns the first object in tree order whose name matches exactly, or null. The walk starts
  // after the root, so the root itself is not a candidate.
  CDorvoObj* Find(const CString& name) {
    for (CDorvoObj* o = root->GetNextInTree(); o; o = o->GetNextInTree())
      if (o->GetName() == name) return o;
    return nullptr;
  }
  CDorvoObj* Library(const char16_t* name) { return root->FindLibrarySymbol(CString(name)); }
};

// The options dialog as a test answers it.
class ScopedChooser {
 public:
  // The chooser is one shared hook. The destructor sets it to null instead of restoring an earlier
  // one, so two of these must not overlap in time.
  explicit ScopedChooser(ImportOptionsChooser chooser) { SetImportOptionsChooser(std::move(chooser)); }
  ~ScopedChooser() { SetImportOptionsChooser(nullptr); }
};
class ScopedResolver {
 public:
  // Same pattern and same limit as ScopedChooser. A resolver that returns false cancels the
  // insert; one that returns true has its answer in the conflict applied.
  explicit ScopedResolver(ContentConflictResolver resolver) { SetContentConflictResolver(std::move(resolver)); }
  ~ScopedResolver() { SetContentConflictResolver(nullptr); }
};

// Goes through ImportFile, so the file is really loaded and the hooks are asked. On failure the
// result is null and message holds the reason: the tests expect 7102 after a cancel and 7185 for a
// file that does not load.
CDorvoObj* Insert(STargetMovie& into, const std::string& path, UINT& message, bool toLibrary = false) {
  return into.root->ImportFile(-1, CString::FromUtf8(path), toLibrary, message);
}

// The size of the square of the library symbol an instance shows.
double StarSizeOf(CDorvoObj* instance) {
  // Measures through the link, from instance to master to the master's first child, so the result
  // tells which Star the instance really shows, whatever its link is called. A null instance or an
  // empty master is tolerated here.
  CDorvoObj* master = instance ? instance->GetLibraryMaster() : nullptr;
  auto* square = DYNAMIC_DOWNCAST(CSymbolObj, master && master->HasChildren() ? master->GetChildren().GetHead() : nullptr);
  CDoubleRect b;
  if (square) square->GetBoundsInParent(b, nullptr, true);
  return b.Width();
}

TEST(MovieInsert, ChosenScenesBecomeNewScenesWithTheLibraryAsOneUndoEntry) {
  ScopedServices<> services;
  ScopedAppProfile profile;
  TempDir dir;
  SSourceMovie source;
  const std::string path = source.Save(dir, "parts.qmv");
  WriteArtifact(".qmv", ReadFileBytes(path));
  STargetMovie movie;
  // Keeps the choice as the dialog received it, so the checks further down see the presets and not
  // the answers given below.
  SImportChoice seen;
  ScopedChooser chooser([&](SImportChoice& choice) {
    seen = choice;
    choice.kind = 2;
    choice.includeBackground = true;
    // Outro is listed before Intro here, yet the scenes are expected in the order of the file.
    choice.frames = {1, 0};  // both, in any order
    return true;
  });
  // Taken after the fixture is complete and before the insert, as this is the state that undo has
  // to give back.
  const std::vector<BYTE> before = movie.Stored();
  UINT message = 0;
  CDorvoObj* first = Insert(movie, path, message);
  ASSERT_NE(first, nullptr) << message;
  // The dialog in its movie form: the scenes by name and the file's facts.
  EXPECT_EQ(seen.form, SImportChoice::kMovieForm);
  EXPECT_EQ(seen.kind, 1) << "the stored default: a movie clip";
  ASSERT_EQ(seen.itemNames.size(), 2u);
  EXPECT_EQ(seen.itemNames[0], CString(u"Intro"));
  // Both scenes are preselected when the dialog opens.
  EXPECT_EQ(seen.frames, (std::vector<int>{0, 1}));
  const std::string info = seen.information.ToUtf8();
  EXPECT_NE(info.find("Filename: " + path + "\r\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Frame size: 320 x 240 pixels\r\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Frame rate: "), std::string::npos) << info;

  // The new scenes are appended behind the existing one.
  EXPECT_EQ(movie.SceneNames(), (std::vector<CString>{CString(u"Main"), CString(u"Intro"), CString(u"Outro")}));
  // The returned object is the first inserted scene in file order, although index 1 came first in
  // the answer.
  EXPECT_EQ(first->GetName(), CString(u"Intro"));
  EXPECT_TRUE(movie.root->IsChildObjectSelected(first));
  // Each scene has its background behind its content; the star links to
  // this library's Star.
  EXPECT_EQ(first->GetChildren().GetTail()->GetName(), CString(u"Background"));
  EXPECT_EQ(movie.LibraryNames(), std::vector<CString>{CString(u"Star")});
  CDorvoObj* star = movie.Find(CString(u"star"));
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->GetLibraryMaster(), movie.Library(u"Star"));
  // The setting is a flag and not the kind itself: kind 2 is stored as 1. The fallback of 0 passed
  // here would fail the check if nothing had been written.
  EXPECT_EQ(GetProfileInt(CString(u"InsertQMV"), CString(u"ImportAsScene"), 0), 1) << "the choice is kept";
  EXPECT_EQ(GetProfileInt(CString(u"InsertQMV"), CString(u"IncludeBackground"), 0), 1);

  // Two scenes, their backgrounds and a library symbol were added, but they have to form a single
  // entry so that one Undo removes them all.
  ASSERT_EQ(movie.Undos(), 1u);
  EXPECT_EQ(movie.doc.GetStateList()->GetState(0)->label, CString(u"Insert QMV drawing"));
  const std::vector<BYTE> after = movie.Stored();
  movie.doc.Undo();
  EXPECT_EQ(movie.Stored(), before) << "undo gives back the movie, library included";
  // Redo must reproduce the same bytes, including the library item and the link to it.
  movie.doc.Redo();
  EXPECT_EQ(movie.Stored(), after);
  WriteArtifact(".qmv", after);
}

TEST(MovieInsert, TheWholeMovieBecomesOneMovieClipOrGroupOrALibraryClip) {
  ScopedServices<> services;
  ScopedAppProfile profile;
  TempDir dir;
  SSourceMovie source;
  const std::string path = source.Save(dir, "parts.qmv");
  struct Case {
    int kind;
    bool toLibrary;
  };
  // Kind 1 asks for a movie clip and kind 0 for a group; the third case sends the clip to the
  // library instead of the scene.
  for (const Case c : {Case{1, false}, Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.toLibrary ? " to the library" : ""));
    // A new target for each case keeps the child counts and the single undo entry independent of
    // the cases before.
    STargetMovie movie;
    ScopedChooser chooser([&](SImportChoice& choice) {
      EXPECT_EQ(choice.toLibrary, c.toLibrary);
      choice.kind = c.kind;
      return true;
    });
    UINT message = 0;
    CDorvoObj* placed = Insert(movie, path, message, c.toLibrary);
    ASSERT_NE(placed, nullptr) << message;
    // The name is the file name without its extension: "parts.qmv" gives "parts".
    EXPECT_EQ(placed->GetName(), CString(u"parts"));
    EXPECT_EQ(placed->IsSpriteObj(), c.kind == 1);
    // One piece per scene, the two playing one after the other.
    EXPECT_EQ(placed->GetChildren().GetCount(), 2);
    if (c.toLibrary) {
      EXPECT_EQ(placed->GetParentObj(), movie.root->GetContentList());
      // The one child is the fixture's own box, so nothing was placed on the stage.
      EXPECT_EQ(movie.scene->GetChildren().GetCount(), 1);
    } else {
      EXPECT_EQ(placed->GetParentObj(), movie.scene);
      // The head of a child list is the front and the tail the back, which is why the background
      // in the test above is looked for at the tail.
      EXPECT_EQ(movie.scene->GetChildren().GetHead(), placed) << "in front";
      EXPECT_TRUE(movie.scene->IsChildObjectSelected(placed));
    }
    CDorvoObj* star = nullptr;
    // The walk does not stop at the end of placed, but the target has no "star" of its own, so a
    // match can only come from the inserted movie.
    for (CDorvoObj* o = placed->GetNextInTree(); o && !star; o = o->GetNextInTree())
      if (o->GetName() == u"star") star = o;
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->GetLibraryMaster(), movie.Library(u"Star"));
    EXPECT_EQ(movie.Undos(), 1u);
  }
}

// A movie of one scene comes in as one clip too, named after the movie
// (taking over the scene's timeline must not leave the scene's name on it).
TEST(MovieInsert, AOneSceneMovieBecomesAClipNamedAfterTheMovie) {
  ScopedServices<> services;
  ScopedAppProfile profile;
  TempDir dir;
  SSourceMovie source;
  // Removes Outro and leaves Intro, the scene that holds both a shape and the star.
  source.root->DeleteChildAt(source.root->GetSceneList().GetTailPosition());
  const std::string path = source.Save(dir, "single.qmv");
  STargetMovie movie;
  ScopedChooser chooser([&](SImportChoice& choice) {
    choice.kind = 1;
    return true;
  });
  UINT message = 0;
  CDorvoObj* placed = Insert(movie, path, message);
  ASSERT_NE(placed, nullptr) << message;
  EXPECT_TRUE(placed->IsSpriteObj());
  EXPECT_EQ(placed->GetName(), CString(u"single"));
  // Unlike the two-scene case, where the 2 counts one piece per scene, the scene's own content
  // sits directly in the clip here.
  EXPECT_EQ(placed->GetChildren().GetCount(), 2);  // the shape and the star
}

TEST(MovieInsert, AnEquivalentLibraryItemIsReusedWithoutAQuestion) {
  ScopedServices<> services;
  ScopedAppProfile profile;
  TempDir dir;
  SSourceMovie source;
  const std::string path = source.Save(dir, "parts.qmv");
  STargetMovie movie;
  // Same size, colour and inner shape name as the source's Star, which makes the two equivalent.
  SSourceMovie::AddStar(*movie.root, 50);
  CDorvoObj* ours = movie.Library(u"Star");
  int asked = 0;
  // Counts the call and still accepts, so an unwanted question shows up as a wrong count and not
  // as a cancelled insert.
  ScopedResolver resolver([&](SContentConflict&) { return ++asked, true; });
  UINT message = 0;
  ASSERT_NE(Insert(movie, path, message), nullptr) << message;
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(movie.LibraryNames(), std::vector<CString>{CString(u"Star")});
  // Comparing pointers shows that the existing item stayed in place and was not replaced by an
  // equal copy.
  EXPECT_EQ(movie.Library(u"Star"), ours);
  EXPECT_EQ(movie.Find(CString(u"star"))->GetLibraryMaster(), ours);
}

// A clash of names: renaming the imported item to a name in use is refused
// and asked again; the imported instances follow the new name, the movie's
// own keep theirs.
TEST(MovieInsert, RenamingTheImportedItemRefusesTakenNamesAndKeepsBothLinked) {
  ScopedServices<> services;
  ScopedAppProfile profile;
  TempDir dir;
  SSourceMovie source(250);
  const std::string path = source.Save(dir, "parts.qmv");
  STargetMovie movie;
  movie.AddOwnStar();
  movie.doc.GetStateList()->Clear();
  std::vector<SContentConflict> questions;
  // One answer per round: a name already taken, an empty name, and a free name with a blank in it.
  const std::vector<CString> answers = {CString(u"Star"), CString(), CString(u"Red Star")};
  ScopedResolver resolver([&](SContentConflict& q) {
    // Recorded before the answer is filled in, so questions[0].choice is still the preselected
    // one.
    questions.push_back(q);
    q.choice = SContentConflict::kRenameIncoming;
    // Round 1 reads answer 0 and round 3 answer 2. The min makes an unexpected fourth round repeat
    // the last answer instead of reading past the end; the count check then reports it.
    q.incomingName = answers[std::min(questions.size(), answers.size()) - 1];
    // Typed with a blank: a symbol's name is an object name.
    return true;
  });
  UINT message = 0;
  ASSERT_NE(Insert(movie, path, message), nullptr) << message;
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[0].name, CString(u"Star"));
  EXPECT_TRUE(questions[0].sameClass);
  EXPECT_EQ(questions[0].choice, int(SContentConflict::kOverwrite)) << "preselected for the same kind";
  // Three rounds give two messages, one for each refused name; the accepted third name gives none.
  ASSERT_EQ(services->messages.size(), 2u);
  EXPECT_EQ(services->messages[0].text,
            CString(u"Content with the name 'Star' already exists. Please choose a different name"));
  EXPECT_EQ(services->messages[1].text, CString(u"Content name must not be empty!"));
  // The blank became an underscore, and the link name checked below has to carry the corrected
  // spelling too, or the instance would lose its symbol.
  EXPECT_EQ(movie.LibraryNames(), (std::vector<CString>{CString(u"Star"), CString(u"Red_Star")}));
  EXPECT_NEAR(StarSizeOf(movie.Find(CString(u"star"))), 250, 1);
  EXPECT_EQ(movie.Find(CString(u"star"))->GetLibraryLinkName(), CString(u"Red_Star"));
  EXPECT_NEAR(StarSizeOf(movie.Find(CString(u"mine"))), 80, 1);
}

TEST(MovieInsert, RenamingTheExistingItemOrOverwritingItMovesTheMoviesOwnLinks) {
  ScopedAppProfile profile;
  TempDir dir;
  SSourceMovie source(250);
  const std::string path = source.Save(dir, "parts.qmv");
  for (const int choice : {int(SContentConflict::kRenameExisting), int(SContentConflict::kOverwrite)}) {
    SCOPED_TRACE(choice);
    // Created inside the loop, so each choice starts with fresh services.
    ScopedServices<> services;
    STargetMovie movie;
    movie.AddOwnStar();
    movie.doc.GetStateList()->Clear();
    const std::vector<BYTE> before = movie.Stored();
    ScopedResolver resolver([&](SContentConflict& q) {
      q.choice = choice;
      // Set for both choices, but it has an effect only when the existing item is renamed: after
      // an overwrite the library holds just "Star".
      q.existingName = CString(u"GreenStar");
      return true;
    });
    UINT message = 0;
    ASSERT_NE(Insert(movie, path, message), nullptr) << message;
    // Whichever way the clash is settled, the inserted instance must show the symbol it came with.
    EXPECT_NEAR(StarSizeOf(movie.Find(CString(u"star"))), 250, 1);
    if (choice == SContentConflict::kRenameExisting) {
      // The renamed item keeps its place and the incoming Star is added after it.
      EXPECT_EQ(movie.LibraryNames(), (std::vector<CString>{CString(u"GreenStar"), CString(u"Star")}));
      EXPECT_EQ(movie.Find(CString(u"mine"))->GetLibraryLinkName(), CString(u"GreenStar"));
      EXPECT_NEAR(StarSizeOf(movie.Find(CString(u"mine"))), 80, 1);
    } else {
      EXPECT_EQ(movie.LibraryNames(), std::vector<CString>{CString(u"Star")});
      EXPECT_NEAR(StarSizeOf(movie.Find(CString(u"mine"))), 250, 1) << "it shows the new Star";
    }
    movie.doc.Undo();
    // Undo has to restore the library item and the link of "mine" as well as remove the inserted
    // clip.
    EXPECT_EQ(movie.Stored(), before);
  }
}

// "Always overwrite for next conflict": the later clashes of the same kind
// are overwritten without a question; an earlier rename keeps its name.
TEST(MovieInsert, AlwaysOverwriteAnswersTheLaterClashesOfTheSameKind) {
  ScopedServices<> services;
  ScopedAppProfile profile;
  TempDir dir;
  SSourceMovie source(250);
  // Together with Star from the constructor, the source now has three symbols whose names the
  // target also uses.
  for (const char16_t* name : {u"Moon", u"Sun"}) {
    auto* extra = new CSymbolObj(source.root);
    extra->SetName(CString(name));
    extra->AddChildTail(CreateRectangleShapeObject(extra, CDoubleRect(0, 0, 10, 10), CColor(1, 1, 1), CString(u"dot")));
    source.root->AddSymbolToLibrary(extra, 0);
  }
  const std::string path = source.Save(dir, "parts.qmv");
  STargetMovie movie;
  for (const char16_t* name : {u"Star", u"Moon", u"Sun"}) {
    auto* item = new CSymbolObj(movie.root);
    item->SetName(CString(name));
    // Size 20 and another colour, so none of the three pairs is equivalent and each one is a
    // clash.
    item->AddChildTail(CreateRectangleShapeObject(item, CDoubleRect(0, 0, 20, 20), CColor(2, 2, 2), CString(u"dot")));
    movie.root->AddSymbolToLibrary(item, 0);
  }
  std::vector<CString> asked;
  ScopedResolver resolver([&](SContentConflict& q) {
    asked.push_back(q.name);
    // Star is answered with a rename and without the "always" flag, so Moon must still be asked
    // about. The flag set for Moon then covers Sun.
    if (q.name == u"Star") {
      q.choice = SContentConflict::kRenameIncoming;
      q.incomingName = CString(u"Star 2");
    } else {
      q.choice = SContentConflict::kOverwrite;
      q.alwaysOverwrite = true;
    }
    return true;
  });
  UINT message = 0;
  ASSERT_NE(Insert(movie, path, message), nullptr) << message;
  EXPECT_EQ(asked, (std::vector<CString>{CString(u"Star"), CString(u"Moon")}));
  const std::vector<CString> names = movie.LibraryNames();
  // The three names of the target plus the renamed "Star_2"; overwriting Moon and Sun adds no
  // items.
  EXPECT_EQ(names.size(), 4u);
  for (const char16_t* name : {u"Star", u"Star_2", u"Moon", u"Sun"})
    EXPECT_NE(std::find(names.begin(), names.end(), CString(name)), names.end()) << CString(name).ToUtf8();
  // The overwritten items are the inserted movie's (10 px squares).
  CDoubleRect b;
  // Sun is the clash nobody was asked about. A width of 10 instead of the target's 20 shows that
  // it was overwritten and not skipped.
  DYNAMIC_DOWNCAST(CSymbolObj, movie.Library(u"Sun"))->GetBoundsInParent(b, nullptr, true);
  EXPECT_NEAR(b.Width(), 10, 0.5);
}

TEST(MovieInsert, ACancelOrAFileThatDoesNotLoadChangesNothing) {
  ScopedServices<> services;
  ScopedAppProfile profile;
  TempDir dir;
  SSourceMovie source(250);
  const std::string path = source.Save(dir, "parts.qmv");
  // The first 60 bytes of a real movie: the file begins properly but ends too early.
  WriteFileText(dir.File("cut.qmv"), ReadFileText(path).substr(0, 60));
  WriteFileText(dir.File("text.qbk"), "not a movie");
  STargetMovie movie;
  // The 80 against the source's 250 guarantees a clash; without it the resolver would not be
  // called and its cancel could not be tested.
  SSourceMovie::AddStar(*movie.root, 80);
  movie.doc.GetStateList()->Clear();
  const std::vector<BYTE> before = movie.Stored();
  struct Case {
    const char* what;
    std::string file;
    bool cancelOptions;
    bool cancelConflict;
    UINT message;
  };
  const Case cases[] = {
      {"options cancelled", path, true, false, 7102},
      {"clash cancelled", path, false, true, 7102},
      {"cut short", dir.File("cut.qmv"), false, false, 7185},
      {"not a movie", dir.File("text.qbk"), false, false, 7185},
      {"missing, without its extension", dir.File("missing"), false, false, 7185},
  };
  // The cases share one target movie on purpose: each must leave it untouched, so a change made by
  // one would also show in those after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Accepting without touching the choice takes the presets, which lets the second case get past
    // the options to the name clash.
    ScopedChooser chooser([&](SImportChoice&) { return !c.cancelOptions; });
    ScopedResolver resolver([&](SContentConflict&) { return !c.cancelConflict; });
    UINT message = 0;
    EXPECT_EQ(Insert(movie, c.file, message), nullptr);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(movie.Undos(), 0u);
    EXPECT_EQ(movie.Stored(), before);
  }
  // No scene chosen: nothing inserted.
  ScopedChooser none([&](SImportChoice& choice) {
    // The dialog is accepted, not cancelled, but with an empty selection. That too must give null
    // and leave the bytes alone.
    choice.frames.clear();
    return true;
  });
  UINT message = 0;
  EXPECT_EQ(Insert(movie, path, message), nullptr);
  EXPECT_EQ(movie.Stored(), before);
}

// A silent insert asks nothing and keeps the stored options as they are.
TEST(MovieInsert, ASilentInsertAsksNothingAndReadsNoOptions) {
  ScopedServices<> services;
  ScopedAppProfile profile;
  // The stored setting asks for scenes. The insert below still has to give a movie clip, which
  // shows that the setting was not read.
  WriteProfileInt(CString(u"InsertQMV"), CString(u"ImportAsScene"), 1);
  SSourceMovie source;
  STargetMovie movie;
  int asked = 0;
  ScopedChooser chooser([&](SImportChoice&) { return ++asked, true; });
  CDocObj::SMovieInsert how;
  how.silent = true;
  // Starts as true so that the check below proves InsertMovie itself reset it.
  bool cancelled = true;
  // Takes a movie that is already in memory, so no file is saved or loaded here.
  CDorvoObj* placed = movie.root->InsertMovie(*source.root, how, &cancelled);
  ASSERT_NE(placed, nullptr);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(placed->IsSpriteObj());
  // Still only the target's own scene, so nothing came in as a scene.
  EXPECT_EQ(movie.SceneNames().size(), 1u);
  // The source movie is left as it was.
  EXPECT_EQ(source.root->GetChildren().GetCount(), 2);
}

// In the symbol editor, which shows no scenes, scenes come in as a movie
// clip inside the edited symbol.
TEST(MovieInsert, ScenesChosenInTheSymbolEditorComeAsAMovieClip) {
  ScopedServices<> services;
  ScopedAppProfile profile;
  TempDir dir;
  SSourceMovie source;
  const std::string path = source.Save(dir, "parts.qmv");
  STargetMovie movie;
  movie.AddOwnStar();
  movie.scene->ClearSelection();
  // EditLinked works from the selection, so "mine" is made the only selected object to open its
  // symbol.
  movie.scene->AddChildToSelection(movie.Find(CString(u"mine")), false);
  ASSERT_TRUE(movie.root->EditLinked());
  ScopedChooser chooser([&](SImportChoice& choice) {
    choice.kind = 2;
    return true;
  });
  // The source's Star of 50 clashes with the movie's own of 80, so the insert needs an answer
  // here; renaming keeps the symbol being edited as it is.
  ScopedResolver resolver([&](SContentConflict& q) {
    q.choice = SContentConflict::kRenameIncoming;
    q.incomingName = CString(u"Star2");
    return true;
  });
  UINT message = 0;
  CDorvoObj* placed = Insert(movie, path, message);
  ASSERT_NE(placed, nullptr) << message;
  EXPECT_TRUE(placed->IsSpriteObj());
  // The symbol editor is left before the scenes are listed, so that the check looks at the movie
  // itself.
  movie.root->EndDirectEditing();
  EXPECT_EQ(movie.SceneNames(), std::vector<CString>{CString(u"Main")});
}

}  // namespace
}  // namespace movie_insert_test
