/*
 * Checks how model objects are named, found by path and compared, and how their component data,
 * hooks and change log behave. Tests build the small Paths tree or single Owned objects, call the
 * model and compare names, paths or pointers. Word tests, the script front end, the hook runner
 * and the log option are global, so a test that installs one puts the default or previous one
 * back. The fixture's TearDown then empties the deletion queue and the recorded name corrections,
 * which lets counts start from zero.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "components/values/qj_object.h"
#include "model/component_hooks.h"
#include "model/dorvo_obj.h"
#include "model/script_bridge.h"
#include "model/util/script_text.h"
#include "model_fixtures.h"
#include "platform/profile.h"
#include "support/artifacts.h"

namespace kovrin::test {
namespace {

class NamesTest : public ModelTest {};

// root "movie": scene "Scene1" (clip "outer" (clip "inner" (shape "s"))),
// scene "Scene2" (target "t2").
struct Paths {
  // Plain pointers: once the constructor has linked the nodes, the tree owns them and the root is
  // what gets deleted.
  TDocRoot* root = new TDocRoot();
  TScene* scene1 = new TScene();
  TScene* scene2 = new TScene();
  TSprite* outer = new TSprite();
  TSprite* inner = new TSprite();
  TSymbol* shape = new TSymbol();
  TSymbol* t2 = new TSymbol();
  Paths() {
    root->AssignName(CString(u"movie"));
    scene1->AssignName(CString(u"Scene1"));
    scene2->AssignName(CString(u"Scene2"));
    outer->AssignName(CString(u"outer"));
    inner->AssignName(CString(u"inner"));
    shape->AssignName(CString(u"s"));
    t2->AssignName(CString(u"t2"));
    // A plain symbol is no target by default. The shape keeps that default, which the naming test
    // needs, while the clips are targets through their class.
    t2->m_target = true;
    // The order of insertion is the order of the scenes, so Scene2 is the next scene of Scene1.
    root->AddChildTail(scene1);
    root->AddChildTail(scene2);
    scene1->AddChildTail(outer);
    outer->AddChildTail(inner);
    inner->AddChildTail(shape);
    scene2->AddChildTail(t2);
  }
  ~Paths() {
    delete root;
    CDorvoObj::DeletePendingObjects();
  }
  Paths(const Paths&) = delete;
  Paths& operator=(const Paths&) = delete;
};

TEST_F(NamesTest, SetNameTrimsCorrectsAndRecords) {
  // One keyword and one member name are enough, and the expected results do not depend on a real
  // word list.
  ScriptWordTests words;
  words.isKeywordOrBuiltin = [](const CString& w) { return w == "if"; };
  words.isObjectMemberName = [](const CString& w) { return w == "play"; };
  SetScriptWordTests(words);
  Paths p;
  p.outer->SetName(CString(u"  outer "));
  EXPECT_EQ(p.outer->GetName(), CString(u"outer"));
  // Trimming blanks does not count as a correction.
  EXPECT_EQ(CDorvoObj::GetNameCorrectionCount(), 0);
  // The clip is a target candidate, so its name must work in scripts and the blank becomes an
  // underscore.
  p.outer->SetName(CString(u"my clip"));
  EXPECT_EQ(p.outer->GetName(), CString(u"my_clip"));
  p.outer->SetName(CString(u"if"));
  EXPECT_EQ(p.outer->GetName(), CString(u"if_"));
  // A member name is kept unchanged but still recorded, with an empty old name to mark the clash.
  p.outer->SetName(CString(u"play"));
  EXPECT_EQ(p.outer->GetName(), CString(u"play"));
  CString oldName, newName;
  // The records keep the order of the calls: "my clip" at 0, "if" at 1 and "play" at 2.
  ASSERT_EQ(CDorvoObj::GetNameCorrectionCount(), 3);
  ASSERT_TRUE(CDorvoObj::GetNameCorrection(0, oldName, newName));
  EXPECT_EQ(oldName, CString(u"my clip"));
  EXPECT_EQ(newName, CString(u"my_clip"));
  ASSERT_TRUE(CDorvoObj::GetNameCorrection(2, oldName, newName));
  EXPECT_TRUE(oldName.IsEmpty());  // a member-name clash
  EXPECT_EQ(newName, CString(u"play"));
  // A pair is recorded once.
  p.outer->SetName(CString(u"my clip"));
  EXPECT_EQ(CDorvoObj::GetNameCorrectionCount(), 3);
  // Objects that are no default targets keep their names as given.
  p.shape->SetName(CString(u"a b"));
  EXPECT_EQ(p.shape->GetName(), CString(u"a b"));
  // The word tests are global and would otherwise correct names in later tests.
  SetScriptWordTests(ScriptWordTests());
}

TEST_F(NamesTest, RenamingTellsTextsAndInstances) {
  Paths p;
  TLibrary* lib = p.root->AddLibrary();
  TSymbol* master = new TSymbol();
  master->AssignName(CString(u"Logo"));
  lib->AddChildTail(master);
  TText* text = new TText();
  master->AddChildTail(text);
  // The link is held by name, so it has to follow when the master is renamed below.
  p.shape->SetLibraryLink(CString(u"Logo"));
  // SetName passes the change on: the text child hears of it once, and the instance's link turns
  // from "Logo" to "Brand".
  master->SetName(CString(u"Brand"));
  EXPECT_EQ(text->parentRenamed, 1);
  EXPECT_EQ(p.shape->GetLibraryLinkName(), CString(u"Brand"));
}

TEST_F(NamesTest, RenamingLibraryContentRenamesItsReferences) {
  // Takes the place of an object that mentions library content by name. It sits inside a clip, not
  // in the library, so the rename has to reach the movie's own tree.
  class Referrer : public TSymbol {
   public:
    void RenameContentReferences(const CString& o, const CString& n) override {
      if (uses == o) uses = n;
    }
    CString uses = CString(u"Red");
  };
  Paths p;
  TLibrary* lib = p.root->AddLibrary();
  TContent* red = new TContent();
  red->AssignName(CString(u"Red"));
  lib->AddChildTail(red);
  Referrer* ref = new Referrer();
  p.inner->AddChildTail(ref);
  red->SetName(CString(u"Crimson"));
  EXPECT_EQ(ref->uses, CString(u"Crimson"));
  EXPECT_EQ(p.root->FindLibraryContent(CString(u"Crimson"), RUNTIME_CLASS(TContent)), red);
}

TEST_F(NamesTest, PathsAndOutline) {
  Paths p;
  EXPECT_EQ(p.shape->GetFullPath(), CString(u"movie.Scene1.outer.inner.s"));
  // The location path uses a colon after the root and backslashes below it, where the full path
  // uses dots throughout.
  EXPECT_EQ(p.shape->GetLocationPath(), CString(u"movie:Scene1\\outer\\inner\\s"));
  TLeaf* leaf = new TLeaf();
  p.shape->AddChildTail(leaf);
  EXPECT_EQ(leaf->GetFullPath(), CString(u"movie.Scene1.outer.inner.s.Leaf"));

  // A collapsed object still shows its own line, but its children shrink to one "..." line. Each
  // level adds two blanks: inner is at level 2 with four, the dots at level 3 with six.
  p.inner->SetExpanded(false);
  CString outline = p.scene1->GetOutlineText(0);
  EXPECT_EQ(outline, CString(u"Scene1\r\n  outer\r\n    inner\r\n      ...\r\n"));
  TText* text = new TText();
  EXPECT_EQ(text->GetOutlineText(0), CString(u"Hello\r\n"));
  // This text never joined a tree, so nothing else frees it.
  delete text;
}

TEST_F(NamesTest, TargetPaths) {
  Paths p;
  p.outer->m_target = true;
  p.inner->m_target = true;
  // The word "this", the object's own name and an empty path all lead back to the starting object.
  EXPECT_EQ(p.shape->FindObjectByTargetPath(CString(u"this")), p.shape);
  EXPECT_EQ(p.shape->FindObjectByTargetPath(CString(u"s")), p.shape);
  EXPECT_EQ(p.shape->FindObjectByTargetPath(CString()), p.shape);
  // Each ".." climbs one parent: from s to inner, then outer, then Scene1. The climb ends at the
  // scene, so a fourth step stays there.
  EXPECT_EQ(p.shape->FindObjectByTargetPath(CString(u"..")), p.inner);
  // Two "../" parts from inside two nested clips walk up one symbol each.
  EXPECT_EQ(p.shape->FindObjectByTargetPath(CString(u"../../inner")), p.inner);
  // A leading slash starts at the scene that holds the object, so the path goes Scene1, outer,
  // inner even when asked from inner itself.
  EXPECT_EQ(p.inner->FindObjectByTargetPath(CString(u"/outer/inner")), p.inner);
  EXPECT_EQ(p.inner->FindObjectByTargetPath(CString(u"/OUTER")), p.outer);  // names without regard to case
  // At scene level a name that is not in the scene is searched in every scene.
  EXPECT_EQ(p.scene1->FindObjectByTargetPath(CString(u"t2")), p.t2);
  // The search through other scenes is not made from inside a clip, so the same name that Scene1
  // resolves gives null here.
  EXPECT_EQ(p.outer->FindObjectByTargetPath(CString(u"t2")), nullptr);
  // The root of a path is the scene.
  EXPECT_EQ(p.shape->FindObjectByTargetPath(CString(u"../../../..")), p.scene1);
  EXPECT_EQ(p.shape->FindObjectByTargetPath(CString(u"nothing/here")), nullptr);
}

TEST_F(NamesTest, SceneReferences) {
  Paths p;
  // The bracketed words are resolved from the scene that holds the object, and case does not
  // matter.
  EXPECT_EQ(CDorvoObj::ResolveSceneReference(p.shape, CString(u"<current scene>")), p.scene1);
  EXPECT_EQ(CDorvoObj::ResolveSceneReference(p.shape, CString(u"<NEXT SCENE>")), p.scene2);
  // The scenes do not wrap round: t2 is in the last one, so there is no next.
  EXPECT_EQ(CDorvoObj::ResolveSceneReference(p.t2, CString(u"<next scene>")), nullptr);
  EXPECT_EQ(CDorvoObj::ResolveSceneReference(p.t2, CString(u"<previous scene>")), p.scene1);
  EXPECT_EQ(CDorvoObj::ResolveSceneReference(p.t2, CString(u"<first scene>")), p.scene1);
  EXPECT_EQ(CDorvoObj::ResolveSceneReference(p.t2, CString(u"<last scene>")), p.scene2);
  // Without brackets the text is a scene name, again compared without regard to case.
  EXPECT_EQ(CDorvoObj::ResolveSceneReference(p.t2, CString(u"scene1")), p.scene1);
  EXPECT_EQ(CDorvoObj::ResolveSceneReference(p.t2, CString(u"Scene 9")), nullptr);
  EXPECT_EQ(CDorvoObj::ResolveSceneReference(nullptr, CString(u"<first scene>")), nullptr);
  // Other children of the root between two scenes are passed over.
  auto* library = new TLibrary();
  // FindChild supplies the position of Scene1, so the library lands directly between the two
  // scenes.
  p.root->InsertChildAfter(p.root->FindChild(p.scene1), library);
  EXPECT_EQ(CDorvoObj::ResolveSceneReference(p.shape, CString(u"<next scene>")), p.scene2);
  EXPECT_EQ(CDorvoObj::ResolveSceneReference(p.t2, CString(u"<previous scene>")), p.scene1);
  // Nothing precedes Scene1, so the answer is null.
  EXPECT_EQ(CDorvoObj::ResolveSceneReference(p.shape, CString(u"<previous scene>")), nullptr);
}

// Script errors of a hook name the nearest symbol's path, the object and
// the hook.
TEST_F(NamesTest, ScriptContextNames) {
  struct Recorder : IScriptFrontEnd {
    void SetScriptErrorSource(const CString& name) override { source = name; }
    CString source;
  } recorder;
  // The recorder lives on the stack, so the previous front end must be back before this test
  // returns.
  IScriptFrontEnd* previous = SetScriptFrontEnd(&recorder);
  Paths p;
  p.shape->SetScriptContextName(CString(u"Apply Before"));
  // The text is the nearest symbol's path, two colons, the object's name and the hook. The shape
  // is its own nearest symbol, so "s" appears on both sides.
  EXPECT_EQ(recorder.source, CString(u"movie.Scene1.outer.inner.s::s Apply Before"));
  auto* leaf = new TLeaf();
  p.shape->AddChildTail(leaf);
  leaf->SetScriptContextName(CString(u"Update"));
  EXPECT_EQ(recorder.source, CString(u"movie.Scene1.outer.inner.s::Leaf Update"));
  leaf->ClearScriptContextName();
  // Clearing drops the hook name but leaves the path and the object.
  EXPECT_EQ(recorder.source, CString(u"movie.Scene1.outer.inner.s::Leaf"));
  SetScriptFrontEnd(previous);
}

TEST_F(NamesTest, SourceFilesRelativeToLocations) {
  // Must be installed before SetSourceFile, which asks the services for the known folders.
  RecordingServices services;
  services.componentsFolder = CString(u"/usr/share/kovrin/components");
  Owned<TSymbol> o;
  // "/USR" against "/usr" shows that the folder is matched without regard to case.
  o->SetSourceFile(CString(u"/USR/share/kovrin/components/buttons/ok.qmv"));
  EXPECT_EQ(o->GetSourceLocationKind(), 12);
  // Just the part between the known folder and the file name is kept, with its closing slash.
  EXPECT_EQ(o->GetStoredSourceFolder(), CString(u"buttons/"));
  // The folder moves: the file is found under the new one.
  services.componentsFolder = CString(u"/opt/kovrin/components/");
  // The path is put together on request: new folder, then "buttons/", then "ok.qmv". This folder
  // ends in a slash and the earlier one did not; both forms work.
  EXPECT_EQ(o->GetSourceFilePath(), CString(u"/opt/kovrin/components/buttons/ok.qmv"));
  o->SetSourceFile(CString(u"C:\\Elsewhere\\x.qmv"));
  // A file outside the known folders gets kind 0 and keeps its full path, with backslashes turned
  // into slashes.
  EXPECT_EQ(o->GetSourceLocationKind(), 0);
  EXPECT_EQ(o->GetSourceFilePath(), CString(u"C:/Elsewhere/x.qmv"));

  TempDir dir;
  std::string base = dir.File("movie.qmv");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // checks.
  std::ofstream(dir.File("beside.png")) << "x";
  EXPECT_TRUE(CDorvoObj::SourceFileExists(CString(dir.File("beside.png")), CString(base)));
  // A bare name is looked for in the folder of the movie passed second.
  EXPECT_TRUE(CDorvoObj::SourceFileExists(CString(u"beside.png"), CString(base)));
  // The folder part counts: beside.png is not accepted for a path that names a subfolder.
  EXPECT_FALSE(CDorvoObj::SourceFileExists(CString(u"sub/beside.png"), CString(base)));
  EXPECT_FALSE(CDorvoObj::SourceFileExists(CString(u"gone.png"), CString(base)));
}

TEST_F(NamesTest, Equivalence) {
  Owned<TSymbol> a, b;
  a->AssignName(CString(u"x"));
  b->AssignName(CString(u"x"));
  EXPECT_TRUE(a->IsEquivalentTo(b.get()));
  // The fourth parameter text is not compared.
  a->GetComponentArraysMutable().paramTexts4 = {CString(u"only here")};
  EXPECT_TRUE(a->IsEquivalentTo(b.get()));
  a->GetComponentArraysMutable().paramTypes = {1};
  EXPECT_FALSE(a->IsEquivalentTo(b.get()));
  // Takes the difference away again, so that the next checks depend on the parameters objects
  // alone.
  a->GetComponentArraysMutable().paramTypes.clear();
  // Parameters objects: two different ones must both hold properties; one
  // with properties never equals one without.
  a->GetParametersObject(true);
  EXPECT_FALSE(a->IsEquivalentTo(b.get()));
  b->GetParametersObject(true);
  // Two empty objects are not enough for equality.
  EXPECT_FALSE(a->IsEquivalentTo(b.get()));
  a->GetParametersObject(true)->SetProperty(CString(u"v"), CQJValue(1), false);
  EXPECT_FALSE(a->IsEquivalentTo(b.get()));
  // The number 1 and the text "1" count as the same value.
  b->GetParametersObject(true)->SetProperty(CString(u"v"), CQJValue(u"1"), false);
  EXPECT_TRUE(a->IsEquivalentTo(b.get()));
  // Children are compared in order.
  a->AddChildTail(new TLeaf());
  EXPECT_FALSE(a->IsEquivalentTo(b.get()));
  b->AddChildTail(new TLeaf());
  EXPECT_TRUE(a->IsEquivalentTo(b.get()));
  // Same name but another class, so the two are not equivalent.
  Owned<TScene> other;
  other->AssignName(CString(u"x"));
  EXPECT_FALSE(a->IsEquivalentTo(other.get()));
  EXPECT_FALSE(a->IsEquivalentTo(nullptr));
}

TEST_F(NamesTest, ComponentDataClearsAndCopies) {
  Owned<TSymbol> a;
  a->SetHookText(HOOK_BEFORE_EXPORT, CString(u"go()"));
  // Set by hand to show what clears it: storing an equal text leaves the mark, a changed text
  // removes it.
  a->SetHooksFailed(true);
  a->SetHookText(HOOK_BEFORE_EXPORT, CString(u"go()"));  // an equal text changes nothing
  EXPECT_TRUE(a->HooksFailed());
  a->SetHookText(HOOK_BEFORE_EXPORT, CString(u"go(1)"));
  EXPECT_FALSE(a->HooksFailed());
  EXPECT_TRUE(a->HasAuthoring());
  a->GetComponentArraysMutable().paramTypes = {3};
  a->GetComponentArraysMutable().fileKinds = {7};
  EXPECT_EQ(a->GetParameterType(0), 3);
  // An index outside the array gives -1, whether past the end or negative.
  EXPECT_EQ(a->GetParameterType(1), -1);
  EXPECT_EQ(a->GetWizardFileKind(-1), -1);
  // File 0 has a kind but no stored export entry, and the missing entry reads as false.
  EXPECT_FALSE(a->GetWizardFileExported(0));
  a->GetParametersObject(true)->SetProperty(CString(u"p"), CQJValue(2), false);

  Owned<TSymbol> b;
  b->CopyComponentData(*a.get());
  EXPECT_EQ(b->GetHookText(HOOK_BEFORE_EXPORT), CString(u"go(1)"));
  EXPECT_EQ(b->GetComponentArrays(), a->GetComponentArrays());
  // Passing false does not create an object, so this proves that the copy brought one along. The
  // pointers differ below, so later changes to one do not reach the other.
  ASSERT_NE(b->GetParametersObject(false), nullptr);
  EXPECT_NE(b->GetParametersObject(false), a->GetParametersObject(false));
  EXPECT_EQ(b->GetParametersObject(false)->GetMember(CString(u"p")).ToInt(), 2);

  a->ClearComponentData();
  EXPECT_FALSE(a->HasAuthoring());
  EXPECT_FALSE(a->HasScriptProperties());
  EXPECT_TRUE(a->IsEmpty());
}

TEST_F(NamesTest, HooksRunThroughTheInstalledRunner) {
  struct Runner : IComponentHookRunner {
    std::vector<int> hooks;
    int applied = 0;
    // Notes each hook and fails for HOOK_BUTTON2 alone, which shows whether RunHookEvent passes
    // the runner's result on.
    bool RunHook(CDorvoObj*, int hook) override {
      hooks.push_back(hook);
      return hook != HOOK_BUTTON2;
    }
    bool ApplyParameterChanges(CDorvoObj*) override {
      ++applied;
      return true;
    }
    bool Apply(CDorvoObj*) override { return true; }
  } runner;
  Owned<TDocRoot> root;
  TSymbol* s = new TSymbol();
  root->AddChildTail(s);
  EXPECT_TRUE(s->RunUpdateEvent());  // nothing installed: nothing to run
  SetComponentHookRunner(&runner);
  EXPECT_FALSE(s->RunHookEvent(HOOK_BUTTON2));
  // Applies the parameters once and then runs the update hook, which is why HOOK_UPDATE is the
  // last one noted.
  s->ApplyAndUpdate();
  EXPECT_EQ(runner.applied, 1);
  EXPECT_EQ(runner.hooks.back(), HOOK_UPDATE);
  EXPECT_FALSE(root->applying);  // the flag is put back
  // Reaches the symbol through its parent, raising the count from 1 to 2.
  root->ApplyChildren();
  EXPECT_EQ(runner.applied, 2);
  // The runner is a local variable, so the global pointer to it must be cleared before the test
  // ends.
  SetComponentHookRunner(nullptr);
}

// ---------------------------------------------------------------------------
// The change hook

class ChangeLogTest : public ModelTest {
 protected:
  // Turns the option off while the scoped profile still exists, since the option is stored there.
  // The base TearDown follows to empty the queues.
  void TearDown() override {
    CDorvoObj::SetAlwaysSaveLogOption(false);
    ModelTest::TearDown();
  }
  ScopedAppProfile profile;
};

TEST_F(ChangeLogTest, RecordsAnUndoStateForTheNearestSymbol) {
  Owned<TDocRoot> root;
  TDocument doc(root.get());
  TScene* scene = new TScene();
  TSymbol* group = new TSymbol();
  TLeaf* leaf = new TLeaf();
  root->AddChildTail(scene);
  scene->AddChildTail(group);
  group->AddChildTail(leaf);
  // The leaf is no symbol, so the record goes to its parent group and not to the scene further up.
  // The 4 arrives as the flags.
  leaf->LogChange(CString(u"Change fill color within Scene1"), 0, 4);
  ASSERT_EQ(root->undoRecords.size(), 1u);
  EXPECT_EQ(root->undoRecords[0].object, group);
  EXPECT_EQ(root->undoRecords[0].flags, 4);
  EXPECT_TRUE(root->savedCopies.empty());  // the option is off
  // An object without a document records nothing.
  Owned<TLeaf> loose;
  // Without a root above it there is nowhere to record, and the count stays at 1.
  loose->LogChange(CString(u"x"));
  EXPECT_EQ(root->undoRecords.size(), 1u);
}

TEST_F(ChangeLogTest, TheLogCopyLeavesTheDocumentAsItWas) {
  RecordingServices services;
  TempDir dir;
  services.programFolder = CString(dir.path());
  services.movieFolder = CString(dir.path());
  // Saving the log copy changes the working folder of the whole process, so the old one is kept
  // and restored at the end.
  std::filesystem::path cwd = std::filesystem::current_path();
  CDorvoObj::SetAlwaysSaveLogOption(true);
  EXPECT_EQ(GetProfileInt(CString(u"Debug"), CString(u"AlwaysSaveLog"), 0), 1);
  Owned<TDocRoot> root;
  TDocument doc(root.get());
  // SaveCopyAs in the fixture clears this flag, so finding it true afterwards shows that LogChange
  // put it back.
  root->modified = true;
  TSymbol* s = new TSymbol();
  root->AddChildTail(s);
  s->LogChange(CString(u"Move"));
  ASSERT_EQ(root->savedCopies.size(), 1u);
  EXPECT_EQ(root->savedCopies[0], CString(dir.File("log.qmv")));
  EXPECT_TRUE(root->modified);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path()));
  std::filesystem::current_path(cwd);
}

}  // namespace
}  // namespace kovrin::test
