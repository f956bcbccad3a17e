// Components placed into a movie from their files: the content of the
// component movie's scene is copied in, centred on the given point, with a
// name of its own; a newer SWF version raises the movie's when asked
// quietly; files that are not components are refused with a message and
// change nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "components/component_hook_runner.h"
#include "components/design_time_access.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "files/file_location.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "script/frontend/script_errors.h"
#include "support/artifacts.h"

namespace component_insert_test {

using namespace kovrin::test;
namespace {

std::string WriteComponent(const TempDir& dir, int swfVersion, bool swf6Properties = false, bool physics = false) {
  CDorvoDoc doc;
  CDocObj* root = doc.GetDocObj();
  root->ResetToSingleScene();
  root->SetSwfVersion(swfVersion);
  root->SetExposeSwf6Properties(swf6Properties ? 1 : 0);
  root->SetPhysicsSupport(physics ? 1 : 0);
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildren().GetHead());
  CSymbolObj* box = scene->AddRectangleShape(CRect(0, 0, 400, 200));
  box->SetName(CString(u"box"));
  const std::string path = dir.File("box.qmv");
  EXPECT_TRUE(doc.OnSaveDocument(CString::FromUtf8(path), nullptr));
  return path;
}

TEST(ComponentInsert, PlacesACopyCentredWithAUniqueName) {
  TempDir dir;
  const std::string file = WriteComponent(dir, 8);
  WriteArtifact(".qmv", ReadFileBytes(file));
  std::unique_ptr<CDorvoDoc> component = CDorvoDoc::LoadComponentFile(CString::FromUtf8(file));
  ASSERT_NE(component, nullptr);
  CDorvoDoc movie;
  CDocObj* root = movie.GetDocObj();
  root->ResetToSingleScene();
  root->SetSwfVersion(6);
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildren().GetHead());
  scene->AddRectangleShape(CRect(0, 0, 10, 10))->SetName(CString(u"box"));
  const size_t undos = movie.GetStateList()->GetCount();
  const CDoublePoint at(3000, 2000);
  CString error;
  CSymbolObj* placed = root->InsertComponent(*component->GetDocObj(), &at, true, &error);
  ASSERT_NE(placed, nullptr) << error.ToUtf8();
  EXPECT_EQ(placed->GetParent(), scene);
  EXPECT_EQ(placed->GetName(), CString(u"box2"));
  EXPECT_TRUE(scene->IsChildObjectSelected(placed));
  EXPECT_EQ(movie.GetStateList()->GetCount(), undos + 1);
  CDoubleRect b;
  placed->GetBoundsInParent(b, nullptr, true);
  EXPECT_NEAR(b.CenterPoint().x, 3000, 1);
  EXPECT_NEAR(b.CenterPoint().y, 2000, 1);
  EXPECT_EQ(root->GetSwfVersion(), 8);  // quietly raised
  // The component movie itself is left as it was, and a second copy
  // comes from it.
  EXPECT_EQ(component->GetDocObj()->GetChildren().GetHead()->GetChildren().GetCount(), 1);
  CSymbolObj* again = root->InsertComponent(*component->GetDocObj(), nullptr, true, &error);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetName(), CString(u"box3"));
}

// A placed component remembers the folder of its component file, in the
// movie's file too, and its scripts may reach the files kept there; a
// movie's own object has no such folder.
TEST(ComponentInsert, ThePlacedComponentKeepsItsFilesFolder) {
  TempDir dir;
  const std::string file = WriteComponent(dir, 6);
  const std::string folder = file.substr(0, file.find_last_of('/') + 1);
  std::unique_ptr<CDorvoDoc> component = CDorvoDoc::LoadComponentFile(CString::FromUtf8(file));
  ASSERT_NE(component, nullptr);
  const std::string moviePath = dir.File("movie.qmv");
  {
    CDorvoDoc movie;
    CDocObj* root = movie.GetDocObj();
    root->ResetToSingleScene();
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildren().GetHead());
    CSymbolObj* own = scene->AddRectangleShape(CRect(0, 0, 10, 10));
    own->SetName(CString(u"own"));
    CSymbolObj* placed = root->InsertComponent(*component->GetDocObj(), nullptr, true);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetComponentFolder().ToUtf8(), folder);
    EXPECT_EQ(ScriptAccessOf(*placed).componentFolder.ToUtf8(), folder);
    EXPECT_TRUE(ScriptAccessOf(*own).componentFolder.IsEmpty());
    ASSERT_TRUE(movie.OnSaveDocument(CString::FromUtf8(moviePath), nullptr));
  }
  CDorvoDoc again;
  ASSERT_TRUE(again.OnOpenDocument(CString::FromUtf8(moviePath), nullptr));
  CDorvoObj* scene = again.GetDocObj()->GetChildren().GetHead();
  CDorvoObj* placed = scene->FindChildByName(CString(u"box"), nullptr);
  CDorvoObj* own = scene->FindChildByName(CString(u"own"), nullptr);
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(placed->GetComponentFolder().ToUtf8(), folder);
  EXPECT_TRUE(own->GetComponentFolder().IsEmpty());
  const ScriptAccessContext access = ScriptAccessOf(*placed);
  EXPECT_EQ(access.componentFolder.ToUtf8(), folder);
  EXPECT_EQ(access.movieFile.ToUtf8(), moviePath);
  // In a later session only the movie names that folder: it is not a
  // library folder, so its files are not the component's any more.
  ForgetPlacedComponentFolders();
  const ScriptAccessContext later = ScriptAccessOf(*placed);
  EXPECT_TRUE(later.componentFolder.IsEmpty());
  EXPECT_EQ(later.untrustedComponentFolder.ToUtf8(), folder);
}

std::vector<std::string>* g_traced = nullptr;
void Traced(const CString& text) {
  if (g_traced) g_traced->push_back(text.ToUtf8());
}

// A movie file names the folder of each placed component, and anyone may
// write a movie file: one naming a folder elsewhere loads and its hooks
// run, but their reads and writes there are refused, naming the folder;
// a folder of the component library (the built-in one or the user's) is
// honoured.
TEST(ComponentInsert, AFolderTheMovieNamesIsHonouredOnlyInTheComponentLibrary) {
  TempDir data, install, elsewhere, work;
  ScopedAppProfile profile;
  SetApplicationObject(true);
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::string keptData = oldData ? oldData : "";
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  SetInstalledDataFolderForTests(CString::FromUtf8(install.path()));
  ASSERT_EQ(mkdir(install.File("components").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(install.File("components/Buttons").c_str(), 0755), 0);
  CComponentsLocation library;
  const std::string builtIn = library.GetBuiltInFolder().ToUtf8(), active = library.GetActiveFolder().ToUtf8();
  ASSERT_EQ(builtIn, install.File("components"));
  ASSERT_EQ(active.rfind(data.path(), 0), 0u) << active;
  ASSERT_EQ(mkdir((active + "/Shapes").c_str(), 0755), 0);
  const TraceMessageSink oldSink = SetTraceMessageSink(&Traced);
  std::vector<std::string> traced;
  g_traced = &traced;

  struct Case {
    const char* what;
    std::string folder;  // as the movie records it
    bool honoured;
  } cases[] = {
      {"a folder elsewhere", elsewhere.path() + "/", false},
      {"out of the library by ..",
       builtIn + "/Buttons/" + std::filesystem::relative(elsewhere.path(), builtIn + "/Buttons").string() + "/", false},
      {"the built-in library's", builtIn + "/Buttons/", true},
      {"the user's library", active + "/Shapes/", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(c.folder + "own.txt") << "own";
    const std::string moviePath = work.File("crafted.qmv");
    {
      CDorvoDoc movie;
      CDocObj* root = movie.GetDocObj();
      root->ResetToSingleScene();
      auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildren().GetHead());
      CSymbolObj* box = scene->AddRectangleShape(CRect(0, 0, 100, 100));
      box->SetName(CString(u"box"));
      box->SetComponentFolder(CString::FromUtf8(c.folder));
      box->SetHookText(HOOK_UPDATE, CString::FromUtf8("trace(readTextFile(\"" + c.folder + "own.txt\")); "
                                                      "writeTextFile(\"" + c.folder + "made.txt\", \"made\");"));
      ASSERT_TRUE(movie.OnSaveDocument(CString::FromUtf8(moviePath), nullptr));
    }
    // Nothing was placed from the folder in this session.
    ForgetPlacedComponentFolders();
    CDorvoDoc crafted;
    ASSERT_TRUE(crafted.OnOpenDocument(CString::FromUtf8(moviePath), nullptr));
    CDorvoObj* box = crafted.GetDocObj()->GetChildren().GetHead()->FindChildByName(CString(u"box"), nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetComponentFolder().ToUtf8(), c.folder) << "the stored field loads as it was";
    const ScriptAccessContext access = ScriptAccessOf(*box);
    EXPECT_EQ(access.componentFolder.IsEmpty(), !c.honoured);
    EXPECT_EQ(access.untrustedComponentFolder.IsEmpty(), c.honoured);
    traced.clear();
    EXPECT_TRUE(box->RunUpdateEvent()) << GetLastComponentHookError().ToUtf8();
    std::ifstream made(c.folder + "made.txt");
    if (c.honoured) {
      ASSERT_EQ(traced.size(), 1u);
      EXPECT_EQ(traced[0], "own");
      EXPECT_TRUE(made.good());
    } else {
      // The read's refusal, its empty text traced, the write's refusal.
      ASSERT_EQ(traced.size(), 3u);
      for (const std::string& refusal : {traced[0], traced[2]})
        EXPECT_NE(refusal.find("as the component's folder, which is neither a component library folder"),
                  std::string::npos)
            << refusal;
      EXPECT_EQ(traced[1], "");
      EXPECT_FALSE(made.good());
    }
  }
  // A folder that is nowhere on this machine is not honoured either.
  {
    CDorvoDoc movie;
    movie.GetDocObj()->ResetToSingleScene();
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, movie.GetDocObj()->GetChildren().GetHead());
    CSymbolObj* box = scene->AddRectangleShape(CRect(0, 0, 100, 100));
    box->SetComponentFolder(CString(u"/tmp/elsewhere"));
    EXPECT_TRUE(ScriptAccessOf(*box).componentFolder.IsEmpty());
  }

  g_traced = nullptr;
  SetTraceMessageSink(oldSink);
  SetInstalledDataFolderForTests(CString());
  if (oldData)
    setenv("XDG_DATA_HOME", keptData.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  SetApplicationObject(false);
}

// A component that needs more of the movie says what in one question; Yes
// adjusts the settings with the insert (one undo entry), No inserts it as it
// is.
TEST(ComponentInsert, IncompatibleSettingsAreNamedAndAdjustedWhenTheUserAgrees) {
  TempDir dir;
  const std::string file = WriteComponent(dir, 8, true, true);
  std::unique_ptr<CDorvoDoc> component = CDorvoDoc::LoadComponentFile(CString::FromUtf8(file));
  ASSERT_NE(component, nullptr);
  for (const int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "no");
    ScopedServices<> services;
    services->messageAnswers.push_back({answer, false});
    CDorvoDoc movie;
    CDocObj* root = movie.GetDocObj();
    root->ResetToSingleScene();
    root->SetSwfVersion(6);
    const size_t undos = movie.GetStateList()->GetCount();
    CString error;
    ASSERT_NE(root->InsertComponent(*component->GetDocObj(), nullptr, false, &error), nullptr) << error.ToUtf8();
    ASSERT_EQ(services->messages.size(), 1u);
    const CString& text = services->messages[0].text;
    for (const char16_t* line : {u"requires export to SWF8, but the movie exports to SWF6",
                                 u"requires that SWF6 properties be exposed", u"requires that Physics properties be exposed"})
      EXPECT_GE(text.Find(CString(line)), 0) << text.ToUtf8();
    const bool yes = answer == IDYES;
    EXPECT_EQ(root->GetSwfVersion(), yes ? 8 : 6);
    EXPECT_EQ(root->GetExposeSwf6Properties(), yes ? 1 : 0);
    EXPECT_EQ(root->GetPhysicsSupport(), yes ? 1 : 0);
    EXPECT_EQ(movie.GetStateList()->GetCount(), undos + 1);
    movie.Undo();
    EXPECT_EQ(root->GetSwfVersion(), 6);
    EXPECT_EQ(root->GetExposeSwf6Properties(), 0);
    EXPECT_EQ(root->GetPhysicsSupport(), 0);
  }
}

// A component as components are made: one movie clip "dial" holding a face
// and an instance of the component's library symbol "Knob", left open in
// the component's outline.
std::string WriteDialComponent(const TempDir& dir, int swfVersion) {
  CDorvoDoc doc;
  CDocObj* root = doc.GetDocObj();
  root->ResetToSingleScene();
  root->SetSwfVersion(swfVersion);
  auto* knob = new CSymbolObj(root);
  knob->SetName(CString(u"Knob"));
  knob->AddChildTail(CreateRectangleShapeObject(knob, CDoubleRect(0, 0, 60, 60), CColor(9, 9, 9), CString(u"grip")));
  root->AddSymbolToLibrary(knob, 0);
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildren().GetHead());
  auto* dial = new CSpriteObj(scene, false);
  scene->AddChildTail(dial);
  dial->SetName(CString(u"dial"));
  dial->AddChildTail(CreateRectangleShapeObject(dial, CDoubleRect(0, 0, 400, 400), CColor(200, 0, 0), CString(u"face")));
  auto* instance = new CSpriteObj(dial, false);
  dial->AddChildTail(instance);
  instance->SetLibraryLink(CString(u"Knob"))->SetName(CString(u"knob"));
  dial->SetExpanded(true);
  instance->SetExpanded(true);
  const std::string path = dir.File("dial.qmv");
  EXPECT_TRUE(doc.OnSaveDocument(CString::FromUtf8(path), nullptr));
  return path;
}

// The component comes in as the movie insert places a whole movie: its
// clip itself (the clip wrapping the scene gives way to it), closed in the
// outline, with the component's library merged into the movie's (its
// instance linked to the movie's own "Knob"; a second insert reuses it);
// when the user lets the settings change, that and the placement are one
// undo entry named after the settings.
TEST(ComponentInsert, TheComponentsClipAndLibraryComeInAsOneMovieClipClosedInTheOutline) {
  TempDir dir;
  std::unique_ptr<CDorvoDoc> component =
      CDorvoDoc::LoadComponentFile(CString::FromUtf8(WriteDialComponent(dir, 8)));
  ASSERT_NE(component, nullptr);
  ScopedServices<> services;
  services->messageAnswers.push_back({IDYES, false});
  CDorvoDoc movie;
  CDocObj* root = movie.GetDocObj();
  root->ResetToSingleScene();
  root->SetSwfVersion(6);
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildren().GetHead());
  movie.GetStateList()->Clear();
  const CDoublePoint at(2000.7, 1000.2);
  CString error;
  CSymbolObj* placed = root->InsertComponent(*component->GetDocObj(), &at, false, &error);
  ASSERT_NE(placed, nullptr) << error.ToUtf8();
  EXPECT_EQ(placed->GetParent(), scene);
  EXPECT_TRUE(placed->IsSpriteObj());
  EXPECT_EQ(placed->GetName(), CString(u"dial"));
  EXPECT_EQ(placed->GetChildren().GetCount(), 2);
  EXPECT_FALSE(placed->IsExpanded());
  auto* knob = DYNAMIC_DOWNCAST(CSymbolObj, placed->GetChildren().GetTail());
  ASSERT_NE(knob, nullptr);
  EXPECT_FALSE(knob->IsExpanded());
  CDorvoObj* master = root->FindLibrarySymbol(CString(u"Knob"));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(knob->GetLibraryMaster(), master);
  // Its reference point stands on the drop point, taken in whole twips.
  const CDoublePoint ref = placed->GetCurrentReferencePointOnStage(false);
  EXPECT_NEAR(ref.x, 100, 1e-6);
  EXPECT_NEAR(ref.y, 50, 1e-6);
  EXPECT_EQ(root->GetSwfVersion(), 8);
  ASSERT_EQ(movie.GetStateList()->GetCount(), 1u);
  CString undo;
  ASSERT_TRUE(movie.GetStateList()->CanUndo(&undo));
  EXPECT_GE(undo.Find(CString(u"Adjust settings for insert incompatible component")), 0) << undo.ToUtf8();

  CSymbolObj* again = root->InsertComponent(*component->GetDocObj(), nullptr, false, &error);
  ASSERT_NE(again, nullptr) << error.ToUtf8();
  EXPECT_EQ(again->GetName(), CString(u"dial2"));
  EXPECT_EQ(root->GetContentList()->GetChildren().GetCount(), 1);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CSymbolObj, again->GetChildren().GetTail())->GetLibraryMaster(), master);

  movie.Undo();
  movie.Undo();
  EXPECT_EQ(root->GetSwfVersion(), 6);
  EXPECT_TRUE(DYNAMIC_DOWNCAST(CSymbolObj, root->GetChildren().GetHead())->GetChildren().IsEmpty());
  EXPECT_EQ(root->FindLibrarySymbol(CString(u"Knob")), nullptr);
}

// A component whose content its hooks build holds nothing in its file: it
// is placed all the same, under its own name, with its hook.
TEST(ComponentInsert, AnEmptyComponentGroupIsPlacedUnderItsOwnName) {
  TempDir dir;
  const std::string path = dir.File("Gauge.qmv");
  {
    CDorvoDoc doc;
    CDocObj* root = doc.GetDocObj();
    root->ResetToSingleScene();
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildren().GetHead());
    auto* gauge = new CSymbolObj(scene);
    scene->AddChildTail(gauge);
    gauge->SetName(CString(u"gauge"));
    gauge->SetHookText(HOOK_UPDATE, CString(u"// builds the needle\n"));
    ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(path), nullptr));
  }
  std::unique_ptr<CDorvoDoc> component = CDorvoDoc::LoadComponentFile(CString::FromUtf8(path));
  ASSERT_NE(component, nullptr);
  CDorvoDoc movie;
  CDocObj* root = movie.GetDocObj();
  root->ResetToSingleScene();
  CString error;
  CSymbolObj* placed = root->InsertComponent(*component->GetDocObj(), nullptr, true, &error);
  ASSERT_NE(placed, nullptr) << error.ToUtf8();
  EXPECT_EQ(placed->GetName(), CString(u"gauge"));
  EXPECT_EQ(placed->GetHookText(HOOK_UPDATE), CString(u"// builds the needle\n"));
  EXPECT_EQ(placed->GetParent(), root->GetChildren().GetHead());
}

TEST(ComponentInsert, FilesThatAreNoComponentAreRefused) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty.qmv", ""},
      {"text.qmv", "not a movie at all"},
      {"cut.qmv", ReadFileText(WriteComponent(dir, 6)).substr(0, 40)},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File(c.name);
    WriteFileText(path, c.bytes);
    CString error;
    EXPECT_EQ(CDorvoDoc::LoadComponentFile(CString::FromUtf8(path), &error), nullptr) << c.name;
    EXPECT_FALSE(error.IsEmpty()) << c.name;
  }
  CString error;
  EXPECT_EQ(CDorvoDoc::LoadComponentFile(CString::FromUtf8(dir.File("missing.qmv")), &error), nullptr);
  // A movie without content places nothing and says why.
  CDorvoDoc blank;
  blank.GetDocObj()->ResetToSingleScene();
  CDorvoDoc movie;
  movie.GetDocObj()->ResetToSingleScene();
  const size_t undos = movie.GetStateList()->GetCount();
  EXPECT_EQ(movie.GetDocObj()->InsertComponent(*blank.GetDocObj(), nullptr, true, &error), nullptr);
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(movie.GetStateList()->GetCount(), undos);
}

}  // namespace
}  // namespace component_insert_test
