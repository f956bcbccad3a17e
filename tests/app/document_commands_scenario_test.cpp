// The document's commands through the real main frame: Group, Convert to
// Movie Clip, Align Left, Insert Scene, Insert Frame and Delete, each picked
// from its menu with the keyboard and then given by its shortcut, change the
// movie as the command table's tests say; the Control menu plays the movie
// on the stage and stops it; Edit Linked Symbol opens a library symbol on
// its own and Close Symbol Editor puts it back; a value still typed into a
// panel reaches its object before an insert, as a step of its own, and
// Properties brings the Object panel forward; Ungroup and the Break
// commands are greyed for what they cannot change. Each
// step leaves a screenshot.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "app_env.h"
#include "keyboard_input.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/state_list.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/movie_documents.h"
#include "support/find_panel.h"
#include "media/audio_obj.h"
#include "model/sprite_obj.h"
#include "platform/services.h"
#include "properties/shape/shape_page.h"
#include "properties/shape/transform_model.h"
#include "properties/shape/transform_page.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"
#include "support/sent_input.h"
#include "text/text_obj.h"

namespace app_test {
namespace {

class DocumentCommandsScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    Pump(0.3);
    Key('N', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([] { return ActiveMovie() && ActiveMovie()->HasMovieContent(); }, 5));
    m_movie = ActiveMovie();
    m_root = m_movie->GetDocObj();
    m_scene = DYNAMIC_DOWNCAST(CSceneObj, m_root->GetCommandTimeline());
    ASSERT_NE(m_scene, nullptr);
    m_root->ClearSelectionQuiet();
    m_root->SelectChild(m_scene);
    Shape(u"red", CDoubleRect(0, 0, 400, 200));
    Shape(u"blue", CDoubleRect(1000, 600, 1600, 1400));
  }
  void TearDown() override {
    if (m_movie) m_movie->SetModifiedFlag(FALSE);
  }

  void Shape(const char16_t* name, const CDoubleRect& r) {
    m_scene->AddChildTail(CreateRectangleShapeObject(m_scene, r, CColor(200, 40, 40), CString(name)));
  }
  CSymbolObj* Find(const char16_t* name) {
    return DYNAMIC_DOWNCAST(CSymbolObj, m_scene->FindDescendantByName(CString(name), true, nullptr, true));
  }
  void Select(const std::vector<const char16_t*>& names) {
    m_scene->ClearSelection();
    for (const char16_t* n : names) m_scene->AddChildToSelection(Find(n), false);
  }
  void PointAtFrame() { PointAtMiddle(m_sim, m_frame); }
  void Key(int key, int modifiers = wxMOD_NONE) { KeyOn(m_sim, m_frame, key, modifiers); }
  // A menu item by its mnemonics, as a keyboard user picks it.
  void MenuPick(const std::string& keys) { MenuPickByKeys(m_sim, m_frame, keys); }
  // A greyed item picked: the menu stays open on it, shown, and is closed.
  void RefusedMenuPick(const std::string& keys) {
    MenuPick(keys);
    Screenshot(m_frame, "refused-" + keys);
    for (size_t i = 0; i < keys.size(); ++i) Key(WXK_ESCAPE);
    Pump(0.3);
  }
  // The command by its menu, then undone, then by its shortcut: `done`
  // holds after both, and not after the undo.
  void MenuAndShortcut(const char* name, const std::string& menu, int key, int modifiers,
                       const std::function<bool()>& done) {
    SCOPED_TRACE(name);
    MenuPick(menu);
    EXPECT_TRUE(PumpUntil(done, 3)) << "from the menu";
    CString label;
    EXPECT_TRUE(m_movie->CanUndo(&label));
    EXPECT_FALSE(label.IsEmpty());
    Screenshot(m_frame, std::string(name) + "-menu");
    Key('Z', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return !done(); }, 3)) << "undone";
    m_prepare();
    Key(key, modifiers);
    EXPECT_TRUE(PumpUntil(done, 3)) << "from the shortcut";
    Screenshot(m_frame, std::string(name) + "-shortcut");
    Key('Z', wxMOD_CONTROL);
    PumpUntil([&] { return !done(); }, 3);
  }

  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_movie = nullptr;
  CDocObj* m_root = nullptr;
  CSceneObj* m_scene = nullptr;
  test_support::SentInput m_sim;
  // Selects again what the undo's restore left unselected.
  std::function<void()> m_prepare = [] {};
};

TEST_F(DocumentCommandsScenario, MenusAndShortcutsRunTheDocumentsCommands) {
  // The restore of an undo makes new objects: the scene is found again.
  auto scene = [&] { return DYNAMIC_DOWNCAST(CSceneObj, m_root->GetChildAt(m_root->GetSceneList().GetHeadPosition())); };
  // The names are copied: an initializer list's array ends with the call that made it.
  auto select = [&](std::initializer_list<const char16_t*> list) {
    return [this, names = std::vector<const char16_t*>(list), scene] {
      m_scene = scene();
      m_root->ClearSelectionQuiet();
      m_root->SelectChild(m_scene);
      Select(names);
    };
  };

  m_prepare = select({u"red", u"blue"});
  m_prepare();
  MenuAndShortcut("group", "mg", 'G', wxMOD_CONTROL, [&] {
    CSceneObj* s = scene();
    return s->GetChildCount() == 1 && s->GetChildAt(s->GetChildren().GetHeadPosition())->GetChildCount() == 2;
  });

  m_prepare = select({u"red"});
  m_prepare();
  MenuAndShortcut("convert-to-movie-clip", "mm", WXK_F8, wxMOD_NONE, [&] {
    CSceneObj* s = scene();
    CDorvoObj* red = s->FindChildByName(CString(u"red"), nullptr);
    return red && red->IsSpriteObj() && red->GetChildCount() == 1;
  });

  m_prepare = select({u"red", u"blue"});
  m_prepare();
  MenuAndShortcut("align-left", "mll", '1', wxMOD_CONTROL | wxMOD_ALT, [&] {
    m_scene = scene();
    CDoubleRect a, b;
    Find(u"red")->GetBoundsInParent(a, nullptr, true);
    Find(u"blue")->GetBoundsInParent(b, nullptr, true);
    return std::abs(a.left - b.left) < 1e-6;
  });

  m_prepare = select({});
  m_prepare();
  MenuAndShortcut("insert-scene", "is", WXK_F5, wxMOD_SHIFT, [&] { return m_root->GetChildCount() == 2; });

  // Frames: red plays for ten frames; a frame inserted at frame 3 makes
  // eleven.
  {
    m_scene = scene();
    CEffectObj* e = CreateEffectForCommand(kCommandMoveEffect, &Find(u"red")->GetEffectList());
    e->SetStartFrame(0);
    e->SetDuration(10);
    Find(u"red")->AddEffect(e);
  }
  m_prepare = [&, select] {
    select({})();
    m_scene->SetCurrentFrame(3, false);
  };
  m_prepare();
  ASSERT_EQ(m_scene->GetFrameCountForExport(), 10);
  MenuAndShortcut("insert-frame", "if", WXK_F5, wxMOD_NONE, [&] { return scene()->GetFrameCountForExport() == 11; });

  m_prepare = select({u"red"});
  m_prepare();
  MenuAndShortcut("delete", "ed", WXK_DELETE, wxMOD_NONE,
                  [&] { return scene()->FindChildByName(CString(u"red"), nullptr) == nullptr; });
}

// Ungroup, the Break commands, the grouping, transform and stacking commands
// are offered only for what they change: a
// movie clip is neither ungrouped nor broken (its key and menu do nothing),
// an empty text has no letters, a shape no letters and, of one part, no
// shapes to break into; Ungroup splits a
// shape of two parts into two shapes in its place, one undo entry, and
// dissolves a plain group.
TEST_F(DocumentCommandsScenario, TheStructureCommandsAreOfferedOnlyForWhatTheyChange) {
  auto* clip = new CSpriteObj(m_scene, false);
  clip->SetName(CString(u"clip"));
  clip->AddChildTail(CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 300, 300), CColor(0, 0, 200), CString(u"in clip")));
  m_scene->AddChildTail(clip);
  auto* group = new CSymbolObj(m_scene);
  group->SetName(CString(u"group"));
  for (double x : {2000.0, 2600.0})
    group->AddChildTail(CreateRectangleShapeObject(group, CDoubleRect(x, 0, x + 400, 400), CColor(0, 150, 0), CString()));
  m_scene->AddChildTail(group);
  // One shape drawn with the parts of two rectangles.
  Shape(u"pair", CDoubleRect(3000, 1000, 3400, 1400));
  auto* pair = DYNAMIC_DOWNCAST(CGraphicObj, Find(u"pair"));
  ASSERT_NE(pair, nullptr);
  CSymbolObj* other = CreateRectangleShapeObject(m_scene, CDoubleRect(3800, 1000, 4200, 1400), CColor(0, 0, 0), CString());
  CShapeCore* otherCore = DYNAMIC_DOWNCAST(CGraphicObj, other)->GetOwnCore();
  pair->GetOwnCore()->AddShape(otherCore->DetachShapeAt(otherCore->GetParts().GetHeadPosition()));
  CDorvoObj::DeleteLater(other);
  ASSERT_EQ(pair->GetOwnCore()->GetPartCount(), 2);
  auto* word = new CTextObj(u"Hi", m_scene);
  word->SetName(CString(u"word"));
  m_scene->AddChildTail(word);
  auto* empty = new CTextObj(u"Hi", m_scene);
  empty->SetName(CString(u"empty"));
  empty->SetText(CString());
  m_scene->AddChildTail(empty);
  auto* sound = new CAudioObj(m_scene);
  sound->SetName(CString(u"sound"));
  m_scene->AddChildTail(sound);
  m_root->UpdateAllViews();
  m_movie->GetStateList()->Clear();
  Pump(0.3);

  // Group as Shape merges shapes and texts with characters (a clip and a
  // group stay as they are); a sound is not grouped, flipped or moved in
  // the stacking order (`arranged`).
  struct Offer {
    std::vector<const char16_t*> selected;
    bool ungroup, letters, shapes, pieces, asShape, asButton, arranged;
  };
  for (const Offer& o : std::vector<Offer>{{{u"clip"}, false, false, false, false, false, true, true},
                                           {{u"group"}, true, false, false, false, false, true, true},
                                           {{u"red"}, false, false, false, true, true, true, true},
                                           {{u"pair"}, true, false, true, true, true, true, true},
                                           {{u"word"}, false, true, true, true, true, true, true},
                                           {{u"empty"}, false, false, false, true, false, true, true},
                                           {{u"red", u"sound"}, false, false, false, true, false, false, false}}) {
    SCOPED_TRACE(CString(o.selected.front()).ToUtf8() + (o.selected.size() > 1 ? " and more" : ""));
    Select(o.selected);
    EXPECT_EQ(IsEnabled(doccmd::kUngroup), o.ungroup);
    EXPECT_EQ(IsEnabled(doccmd::kBreakIntoLetters), o.letters);
    EXPECT_EQ(IsEnabled(doccmd::kBreakIntoShapes), o.shapes);
    EXPECT_EQ(IsEnabled(doccmd::kBreakIntoPieces), o.pieces);
    EXPECT_EQ(IsEnabled(doccmd::kGroupAsShape), o.asShape);
    EXPECT_EQ(IsEnabled(doccmd::kGroupAsButton), o.asButton);
    for (UINT arrange : {doccmd::kGroup, doccmd::kFlipHorizontal, doccmd::kRotate90, doccmd::kSendToBack}) {
      SCOPED_TRACE(arrange);
      EXPECT_EQ(IsEnabled(arrange), o.arranged);
    }
  }

  // The clip by its key and by the menus: it stays whole, nothing recorded.
  Select({u"clip"});
  Key('G', wxMOD_CONTROL | wxMOD_SHIFT);
  RefusedMenuPick("mu");
  RefusedMenuPick("mbs");
  EXPECT_EQ(Find(u"clip"), clip);
  EXPECT_EQ(clip->GetChildCount(), 1);
  EXPECT_EQ(m_movie->GetStateList()->GetCount(), 0u);
  // The empty text has no letters to break into.
  Select({u"empty"});
  RefusedMenuPick("mbl");
  EXPECT_EQ(Find(u"empty"), empty);
  EXPECT_EQ(m_movie->GetStateList()->GetCount(), 0u);

  // The shape of two parts, by the menu: two shapes of one part each stand
  // where it stood, both selected.
  const INT_PTR before = m_scene->GetChildCount();
  Select({u"pair"});
  MenuPick("mu");
  ASSERT_TRUE(PumpUntil([&] { return m_scene->GetChildCount() == before + 1; }, 3));
  EXPECT_EQ(m_movie->GetStateList()->GetCount(), 1u);
  int pieces = 0;
  for (CSymbolObj* s : m_root->GetSelectedObjects()) {
    auto* shape = DYNAMIC_DOWNCAST(CGraphicObj, s);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetOwnCore()->GetPartCount(), 1);
    ++pieces;
  }
  EXPECT_EQ(pieces, 2);
  Screenshot(m_frame, "ungroup-two-part-shape");
  // The plain group by its key: its two shapes stand in the scene.
  Select({u"group"});
  Key('G', wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return !Find(u"group") && m_scene->GetChildCount() == before + 2; }, 3));
  EXPECT_EQ(m_movie->GetStateList()->GetCount(), 2u);
  Screenshot(m_frame, "ungroup-group");
}

TEST_F(DocumentCommandsScenario, TheControlMenuPlaysAndStopsTheMovieOnTheStage) {
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  MenuPick("cm");
  ASSERT_TRUE(PumpUntil([&] { return stage->IsPlaying() && m_root->IsPlaying(); }, 5));
  EXPECT_EQ(m_root->GetPlayMode(), CDocObj::kPlayMovie);
  Screenshot(m_frame, "play-movie");
  MenuPick("cs");
  EXPECT_TRUE(PumpUntil([&] { return !stage->IsPlaying() && !m_root->IsPlaying(); }, 5));
  // The timeline, from its first frame to its last.
  MenuPick("ct");
  ASSERT_TRUE(PumpUntil([&] { return stage->IsPlaying(); }, 5));
  EXPECT_EQ(m_root->GetPlayMode(), CDocObj::kPlayTimeline);
  // An edit while it plays ends the preview, which starts again on the
  // changed movie, the same kind of preview.
  const INT_PTR objects = m_scene->GetChildren().GetCount();
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip));
  EXPECT_EQ(m_scene->GetChildren().GetCount(), objects + 1);
  EXPECT_FALSE(stage->IsPlaying()) << "ended by the edit";
  EXPECT_TRUE(PumpUntil([&] { return stage->IsPlaying() && m_root->IsPlaying(); }, 5)) << "started again";
  EXPECT_EQ(m_root->GetPlayMode(), CDocObj::kPlayTimeline);
  Screenshot(m_frame, "play-restarted-after-edit");
  MenuPick("cs");
  EXPECT_TRUE(PumpUntil([&] { return !stage->IsPlaying(); }, 5));
  // Stopped by the user, it stays stopped after an edit.
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip));
  Pump(0.3);
  EXPECT_FALSE(stage->IsPlaying());
}

// Play Timeline on a clip open in place plays the clip where it stands,
// over its scene.
TEST_F(DocumentCommandsScenario, TheControlMenuPlaysAClipOpenInPlaceOverItsScene) {
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  auto* clip = new CSpriteObj(m_scene);
  m_scene->AddChildTail(clip);
  clip->SetName(CString(u"walker"));
  CSymbolObj* square =
      CreateRectangleShapeObject(clip, CDoubleRect(2000, 1000, 2600, 1600), CColor(40, 40, 200), CString(u"square"));
  clip->AddChildTail(square);
  for (int f = 0; f < 4; ++f) {
    CMatrix3 m = square->GetPlacementMatrix();
    m.Translate(CDoublePoint(400.0 * f, 0));
    ASSERT_TRUE(square->AddShowKeyframe(f, m, CColorTransform(), true));
  }
  // Opened in place, on its own timeline.
  clip->SetEditedInOwnTimeline(true);
  clip->SetExpanded(true);
  m_scene->ClearSelection();
  m_scene->SelectChild(clip);
  clip->SelectChild(square);
  ASSERT_EQ(m_root->GetPlayTimeline(), clip);
  MenuPick("ct");
  ASSERT_TRUE(PumpUntil([&] { return stage->IsPlaying(); }, 5));
  EXPECT_EQ(m_root->GetPlayMode(), CDocObj::kPlayTimeline);
  Pump(0.3);
  Screenshot(m_frame, "play-clip-in-place");
  MenuPick("cs");
  EXPECT_TRUE(PumpUntil([&] { return !stage->IsPlaying(); }, 5));
}

// Preview Frame from the Control menu, then the frame cursor's commands:
// each moves the timeline's current frame, which the stage shows.
TEST_F(DocumentCommandsScenario, TheControlMenuPreviewsTheFrameAndMovesItsCursor) {
  CEffectObj* e = CreateEffectForCommand(kCommandMoveEffect, &Find(u"red")->GetEffectList());
  e->SetStartFrame(0);
  e->SetDuration(10);
  Find(u"red")->AddEffect(e);
  m_scene->SetCurrentFrame(3, false);
  ASSERT_FALSE(m_root->IsFramePreviewActive());
  MenuPick("cp");
  ASSERT_TRUE(PumpUntil([&] { return m_root->IsFramePreviewActive(); }, 3));
  struct SStep {
    const char* keys;
    int frame;
  };
  const SStep steps[] = {{"co", 4}, {"cb", 3}, {"cg", 9}, {"cr", 0}};
  for (const SStep& s : steps) {
    SCOPED_TRACE(s.keys);
    MenuPick(s.keys);
    EXPECT_TRUE(PumpUntil([&] { return m_scene->GetCurrentFrame() == s.frame; }, 3));
    EXPECT_EQ(m_frame->GetStage()->Controller().GetCurrentFrame(), s.frame) << "the stage shows the frame";
    Screenshot(m_frame, std::string("preview-frame-") + s.keys);
  }
  EXPECT_FALSE(m_movie->CanUndo(nullptr)) << "moving the cursor changes nothing to undo";
  MenuPick("cp");
  EXPECT_TRUE(PumpUntil([&] { return !m_root->IsFramePreviewActive(); }, 3));
}

// Playing from a view closer than ten times brings the zoom back to ten
// and says so; while the movie plays the zoom stays at most ten.
TEST_F(DocumentCommandsScenario, PlayingAtAHighZoomBringsTheZoomBackAndSaysSo) {
  ScopedServices<ScriptedServices> services;
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  CStageController& ctrl = stage->Controller();
  const CDoublePoint centre(ctrl.View().GetWindowWidth() / 2.0, ctrl.View().GetWindowHeight() / 2.0);
  ctrl.SetZoom(12.0, centre);
  ASSERT_NEAR(ctrl.View().GetZoom(), 12.0, 1e-9);
  MenuPick("cm");
  ASSERT_TRUE(PumpUntil([&] { return stage->IsPlaying(); }, 5));
  EXPECT_NEAR(ctrl.View().GetZoom(), 10.0, 1e-9);
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_NE(services->messages[0].text.Find(u"zoom level was too high for playback"), -1)
      << services->messages[0].text.ToUtf8();
  EXPECT_EQ(services->messages[0].caption, CString(u"Zoom level too high for playback"));
  Screenshot(m_frame, "play-zoom-limited");
  ctrl.SetZoom(20.0, centre);
  EXPECT_NEAR(ctrl.View().GetZoom(), 10.0, 1e-9) << "no closer while playing";
  EXPECT_FALSE(IsEnabled(stage_cmd::kZoomIn));
  MenuPick("cs");
  ASSERT_TRUE(PumpUntil([&] { return !stage->IsPlaying(); }, 5));
  ctrl.SetZoom(20.0, centre);
  EXPECT_NEAR(ctrl.View().GetZoom(), 20.0, 1e-9) << "closer again once stopped";
  ctrl.SetZoom(1.0, centre);
}

TEST_F(DocumentCommandsScenario, EditLinkedOpensTheLibrarySymbolAndClosingPutsItBack) {
  auto* star = new CSymbolObj(m_root);
  star->SetName(CString(u"Star"));
  star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, 2000, 2000), CColor(0, 0, 255), CString(u"point")));
  m_root->AddSymbolToLibrary(star, 0);
  auto* instance = new CSpriteObj(m_scene, false);
  m_scene->AddChildTail(instance);
  instance->SetLibraryLink(CString(u"Star"))->SetName(CString(u"star1"));
  Select({u"star1"});
  MenuPick("md");
  ASSERT_TRUE(PumpUntil([&] { return m_root->IsEditingSymbol(); }, 5));
  CSymbolObj* editor = m_root->GetSymbolEditor();
  ASSERT_NE(editor, nullptr);
  Screenshot(m_frame, "symbol-editor");
  // Something added beside the symbol's content goes into the library
  // symbol when the editor closes.
  editor->AddChildTail(CreateRectangleShapeObject(editor, CDoubleRect(3000, 0, 4000, 1000), CColor(0, 160, 0), CString(u"added")));
  MenuPick("my");
  ASSERT_TRUE(PumpUntil([&] { return !m_root->IsEditingSymbol(); }, 5));
  CDorvoObj* edited = m_root->FindLibrarySymbol(CString(u"Star"));
  ASSERT_NE(edited, nullptr);
  EXPECT_NE(edited->FindDescendantByName(CString(u"added"), true, nullptr, true), nullptr);
  Screenshot(m_frame, "symbol-editor-closed");
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

using test_support::FindPanel;

TEST_F(DocumentCommandsScenario, AValueStillTypedIntoAPanelReachesItsObjectBeforeAnInsert) {
  auto scene = [&] { return DYNAMIC_DOWNCAST(CSceneObj, m_root->GetChildAt(m_root->GetSceneList().GetHeadPosition())); };
  auto xOfRed = [&] {
    m_scene = scene();
    return transform_panel::Read({Find(u"red")}).x.value;
  };
  Select({u"red"});
  auto* transform = FindPanel<CTransformPage>();
  auto* object = FindPanel<CObjectPage>();
  ASSERT_TRUE(transform && object);
  m_frame->ShowPanelBar(transform);
  CMoviePanel::RefreshAll();
  Pump(0.3);
  auto* x = dynamic_cast<wxTextCtrl*>(transform->FindWindow(CTransformPage::kFirstId + CTransformPage::kX));
  ASSERT_NE(x, nullptr);
  const double before = xOfRed();
  // Typed, and the box still has the focus: nothing applied it yet.
  x->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == x; }, 3));
  x->ChangeValue(wxString::Format("%g", before + 50));
  EXPECT_DOUBLE_EQ(xOfRed(), before);
  Screenshot(m_frame, "typed-value-before-insert");
  // Insert > Scene as the menu sends it: the value goes to red first.
  EXPECT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertScene));
  ASSERT_TRUE(PumpUntil([&] { return m_root->GetChildCount() == 2; }, 3));
  EXPECT_DOUBLE_EQ(xOfRed(), before + 50);
  // The properties of what was inserted come forward.
  Pump(0.3);
  EXPECT_TRUE(object->IsShownOnScreen());
  EXPECT_FALSE(transform->IsShownOnScreen());
  Screenshot(m_frame, "typed-value-after-insert");
  // Two steps: the insert, then the typed value.
  CString label;
  ASSERT_TRUE(m_movie->CanUndo(&label));
  EXPECT_NE(label.Find(CString(u"Insert Scene")), -1) << label.ToUtf8();
  m_frame->SetFocus();
  Pump(0.1);
  m_movie->OnEditUndo();
  ASSERT_TRUE(PumpUntil([&] { return m_root->GetChildCount() == 1; }, 3));
  EXPECT_DOUBLE_EQ(xOfRed(), before + 50);
  m_movie->OnEditUndo();
  EXPECT_TRUE(PumpUntil([&] { return std::abs(xOfRed() - before) < 1e-9; }, 3));
  // Properties (the last item of the object menu) brings the Object panel
  // forward for a shape too.
  Select({u"red"});
  m_frame->ShowPanelBar(transform);
  Pump(0.2);
  ASSERT_FALSE(object->IsShownOnScreen());
  EXPECT_TRUE(m_frame->ExecuteCommand(33344));
  EXPECT_TRUE(PumpUntil([&] { return object->IsShownOnScreen(); }, 3));
}

}  // namespace
}  // namespace app_test
