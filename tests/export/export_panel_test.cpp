// The Export panel without a window: what it shows for a scene, an object
// or a selection of several (label, menus, shown and enabled rows), and
// what it writes back: only what changed, to every selected object, as one
// undo step, kept through save and load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../document/document_fixtures.h"
#include "document/doc_obj.h"
#include "document/export_panel.h"
#include "geometry/graphic_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "text/text_obj.h"

namespace {

using kovrin::test::TMovieDoc;

class ExportPanelTest : public testing::Test {
 protected:
  void SetUp() override {
    CDocObj* root = doc.root.get();
    root->SetStageSize(550, 400);
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    scene->SetName(CString(u"Intro"));
    for (const char16_t* name : {u"a", u"b", u"c"}) {
      CSymbolObj* s = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 400, 400), CColor(200, 0, 0), CString(name));
      scene->AddChildTail(s);
      shapes.push_back(static_cast<CGraphicObj*>(s));
    }
    text = new CTextObj(u"Hello", scene);
    scene->AddChildTail(text);
    text->SetName(CString(u"greeting"));
    root->SelectChild(scene);
    scene->ClearSelection();
    doc.undo.Clear();
  }
  void Select(std::vector<CDorvoObj*> objects) {
    scene->ClearSelection();
    for (CDorvoObj* o : objects) scene->AddChildToSelection(o, false);
  }
  // Reads the panel from the movie and loads its controls.
  void Load() {
    panel.Read(doc.root.get());
    dx = CTableExchange();
    panel.Exchange(dx);
  }
  // Types over the loaded controls and applies.
  bool TypeAndApply(const std::vector<std::pair<int, const char16_t*>>& typed) {
    for (const auto& [id, value] : typed) dx.values[id] = CString(value);
    dx.saving = true;
    panel.Exchange(dx);
    return panel.Apply(doc.root.get(), true);
  }
  std::string MenuEnd(int id) const {
    for (const SPageControl& c : panel.Controls())
      if (c.id == id) return c.items.back().ToUtf8();
    return "";
  }
  std::string UndoLabel() {
    CString label;
    return doc.undo.CanUndo(&label) ? label.ToUtf8() : std::string();
  }

  ScopedAppProfile profile;
  ScopedServices<> services;
  TMovieDoc doc;
  CSceneObj* scene = nullptr;
  std::vector<CGraphicObj*> shapes;
  CTextObj* text = nullptr;
  CExportPanelValues panel;
  CTableExchange dx;
};

TEST_F(ExportPanelTest, ShowsWhatTheCurrentSelectionHolds) {
  using P = CExportPanelValues;
  struct Case {
    const char* name;
    std::vector<int> select;  // 0-2 the shapes, 3 the text
    const char* label;
    bool objectMode;
    const char* inherit;
    bool physicsShown, imageRowsShown;
  };
  const Case cases[] = {
      {"nothing selected: the scene", {}, "Intro", false, "Movie default", false, true},
      {"a text", {3}, "greeting", true, "Scene default", true, false},
      {"a shape", {0}, "a", true, "Scene default", true, false},
      {"three shapes", {0, 1, 2}, "Selection", true, "Scene default", true, false},
  };
  std::vector<CDorvoObj*> all = {shapes[0], shapes[1], shapes[2], text};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CDorvoObj*> picked;
    for (int i : c.select) picked.push_back(all[size_t(i)]);
    Select(picked);
    Load();
    EXPECT_EQ(dx.values[P::kTarget].ToUtf8(), c.label);
    EXPECT_EQ(panel.IsObjectMode(), c.objectMode);
    for (int menu : {P::kPreload, P::kShareFonts, P::kTextDefinedAs}) EXPECT_EQ(MenuEnd(menu), c.inherit);
    EXPECT_EQ(dx.shown[P::kPhysics], c.physicsShown);
    EXPECT_EQ(dx.shown[P::kImageQuality], c.imageRowsShown);
    EXPECT_EQ(dx.shown[P::kImageResolution], c.imageRowsShown);
    EXPECT_TRUE(dx.IsEnabled(P::kShapeQuality));
    EXPECT_TRUE(dx.IsEnabled(P::kMovieSettings));
    EXPECT_TRUE(dx.IsEnabled(P::kPreload));
  }
  // An unnamed scene is called what it is.
  scene->SetName(CString());
  Select({});
  Load();
  EXPECT_EQ(dx.values[P::kTarget].ToUtf8(), "Export options for Current Scene");
}

TEST_F(ExportPanelTest, SceneValuesShowAsPercentsAndStoreAsReductions) {
  using P = CExportPanelValues;
  scene->SetQualityReduction(0, 25);
  scene->SetShareFontsSetting(1);
  Load();
  EXPECT_EQ(dx.values[P::kImageQuality].ToUtf8(), "75");
  EXPECT_EQ(dx.values[P::kShareFonts].ToUtf8(), "1");
  EXPECT_EQ(dx.values[P::kPreload].ToUtf8(), "4");
  // Nothing typed: nothing written, no undo step.
  EXPECT_FALSE(TypeAndApply({}));
  EXPECT_EQ(doc.undo.GetCount(), 0u);

  Load();
  // A percentage out of range is held to 0..100.
  EXPECT_TRUE(TypeAndApply({{P::kImageQuality, u"60"}, {P::kShapeQuality, u"150"}, {P::kPreload, u"2"}}));
  EXPECT_EQ(scene->GetQualityReduction(0), 40);
  EXPECT_EQ(scene->GetQualityReduction(1), 0);
  EXPECT_EQ(scene->GetOwnPreloadMode(), 2);
  EXPECT_EQ(scene->GetOwnShareFontsSetting(), 1);
  EXPECT_EQ(doc.undo.GetCount(), 1u);
  EXPECT_EQ(UndoLabel(), "Undo Export settings for Scene Intro");

  // Kept through save and load.
  const std::vector<BYTE> saved = doc.Save();
  doc.Load(saved);
  auto* loaded = DYNAMIC_DOWNCAST(CSceneObj, doc.root->GetChildren().GetHead());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetQualityReduction(0), 40);
  EXPECT_EQ(loaded->GetOwnPreloadMode(), 2);
}

TEST_F(ExportPanelTest, AnEditReachesEverySelectedObjectInOneStep) {
  using P = CExportPanelValues;
  // The middle one differs: the values shown are the first selected's.
  shapes[1]->SetPreloadMode(1);
  shapes[1]->SetShapeQuality(30);
  Select({shapes[0], shapes[1], shapes[2]});
  Load();
  // The first object's values show.
  EXPECT_EQ(dx.values[P::kShapeQuality].ToUtf8(), "100");
  EXPECT_TRUE(TypeAndApply({{P::kShapeQuality, u"50"}}));
  for (CGraphicObj* s : shapes) EXPECT_EQ(s->GetShapeQuality(), 50);
  // The preload nobody changed stays each object's own.
  EXPECT_EQ(shapes[0]->GetOwnPreloadMode(), CSymbolObj::kPreloadInherit);
  EXPECT_EQ(shapes[1]->GetOwnPreloadMode(), 1);
  EXPECT_EQ(doc.undo.GetCount(), 1u);
  EXPECT_EQ(UndoLabel(), "Undo Export settings within Intro");
}

TEST_F(ExportPanelTest, TextSettingsAndPhysicsOfOneObject) {
  using P = CExportPanelValues;
  Select({text});
  Load();
  EXPECT_EQ(dx.values[P::kTextDefinedAs].ToUtf8(), "2");
  EXPECT_EQ(dx.values[P::kShareFonts].ToUtf8(), "3");
  EXPECT_TRUE(TypeAndApply({{P::kTextDefinedAs, u"1"}, {P::kShareFonts, u"0"}, {P::kPhysics, u"1"}}));
  EXPECT_EQ(text->textDefinedAs, 1);
  EXPECT_EQ(text->shareFonts, 0);
  EXPECT_TRUE(text->HasPhysics());
  EXPECT_EQ(UndoLabel(), "Undo Export settings for greeting");
  // The shapes were not selected and keep theirs.
  EXPECT_FALSE(shapes[0]->HasPhysics());
}

TEST_F(ExportPanelTest, LibraryInstanceAndMovieWithoutScenesDisableRows) {
  using P = CExportPanelValues;
  auto* star = new CSymbolObj(doc.root.get());
  star->SetName(CString(u"Star"));
  star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, 50, 50), CColor(7, 7, 7), CString(u"p")));
  doc.root->AddSymbolToLibrary(star, 0);
  auto* instance = new CSpriteObj(scene, false);
  scene->AddChildTail(instance);
  CDorvoObj* linked = instance->SetLibraryLink(CString(u"Star"));
  ASSERT_NE(linked, nullptr);
  ASSERT_TRUE(linked->IsLibraryInstance());
  doc.root->SelectOnly(scene, false);
  Select({linked});
  Load();
  EXPECT_TRUE(panel.IsObjectMode());
  EXPECT_FALSE(dx.IsEnabled(P::kPreload));
  EXPECT_FALSE(dx.IsEnabled(P::kPhysics));
  // A clip has no shape quality of its own.
  EXPECT_FALSE(dx.IsEnabled(P::kShapeQuality));

  doc.root->ClearMovie();
  Load();
  EXPECT_TRUE(dx.values[P::kTarget].IsEmpty());
  EXPECT_FALSE(dx.IsEnabled(P::kMovieSettings));
  EXPECT_FALSE(dx.shown[P::kImageQuality]);
  // Nothing to write into.
  dx.saving = true;
  panel.Exchange(dx);
  EXPECT_FALSE(panel.Apply(doc.root.get(), true));
}

}  // namespace
