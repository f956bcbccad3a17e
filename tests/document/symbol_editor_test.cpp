// A library symbol edited on its own: Edit Linked opens a copy of the
// master of the selected instance in the symbol editor (the movie is not
// marked changed, one undo entry), commands inside the editor undo there,
// and closing the editor puts the edited copy into the library in place of
// the symbol, where every instance shows it; one Undo then gives the old
// symbol back. Playing the whole movie asks to close the editor first, and
// saving saves the symbol as edited.
#include <gtest/gtest.h>

#include <vector>

#include "document/content_list.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "media/audio_obj.h"
#include "model/button_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "platform/services.h"

namespace symbol_editor_test {

namespace {

using namespace doccmd;

class DirectEditTest : public ::testing::Test {
 protected:
  DirectEditTest() {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildAt(root->GetSceneList().GetHeadPosition()));
    scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 400, 200), CColor(255, 0, 0), CString(u"red")));
    auto* star = new CSymbolObj(root);
    star->SetName(CString(u"Star"));
    star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, 50, 20), CColor(7, 7, 7), CString(u"point")));
    root->AddSymbolToLibrary(star, 0);
    for (const char16_t* name : {u"star1", u"star2"}) {
      auto* instance = new CSpriteObj(scene, false);
      scene->AddChildTail(instance);
      instance->SetLibraryLink(CString(u"Star"))->SetName(CString(name));
    }
    root->ClearSelectionQuiet();
    root->SelectChild(scene);
    Select(u"star1");
    doc.GetStateList()->Clear();
    doc.SetModifiedFlag(false);
  }

  // The object of that name below `in`.
  CSymbolObj* Find(CDorvoObj* in, const char16_t* name) {
    const CDorvoObjList& children = in->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      CDorvoObj* child = children.GetNext(pos);
      if (child->GetName() == name) return DYNAMIC_DOWNCAST(CSymbolObj, child);
      if (CSymbolObj* found = Find(child, name)) return found;
    }
    return nullptr;
  }
  void Select(const char16_t* name) {
    scene->ClearSelection();
    if (name) scene->AddChildToSelection(Find(scene, name), false);
  }
  CSymbolObj* Star() { return DYNAMIC_DOWNCAST(CSymbolObj, root->FindLibrarySymbol(CString(u"Star"))); }
  size_t UndoCount() { return doc.GetStateList()->GetCount(); }
  ScriptedServices& Scripted() { return static_cast<ScriptedServices&>(Services()); }

  ScopedServices<> services;
  ScopedAppProfile profile;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;
};

TEST_F(DirectEditTest, EditLinkedNeedsOneSelectedInstance) {
  struct SCase {
    const char16_t* selected;
    bool enabled;
  } const cases[] = {{u"star1", true}, {u"red", false}, {nullptr, false}};
  for (const SCase& c : cases) {
    Select(c.selected);
    EXPECT_EQ(IsDocumentCommandEnabled(*root, kEditLinked), c.enabled) << (c.selected ? "one" : "none");
  }
  scene->ClearSelection();
  scene->AddChildToSelection(Find(scene, u"star1"), false);
  scene->AddChildToSelection(Find(scene, u"star2"), false);
  EXPECT_FALSE(IsDocumentCommandEnabled(*root, kEditLinked));
  EXPECT_FALSE(IsDocumentCommandEnabled(*root, kCloseSymbolEditor));
}

TEST_F(DirectEditTest, TheEditedSymbolReplacesTheLibrarySymbolAndEveryInstanceShowsIt) {
  CSymbolObj* before = Star();
  ASSERT_TRUE(RunDocumentCommand(doc, kEditLinked));
  ASSERT_TRUE(root->IsEditingSymbol());
  // Opening is recorded, but the movie is not marked changed by it.
  EXPECT_EQ(UndoCount(), 1u);
  EXPECT_EQ(doc.GetStateList()->GetState(0)->label, CString(u"Start Direct editing"));
  EXPECT_FALSE(doc.IsModified());
  // The trees and the stage see the editor, which holds a copy.
  CSymbolObj* editor = root->GetSymbolEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(root->GetChildCount(), 1);
  EXPECT_EQ(root->GetFirstSelectedChild(), editor);
  ASSERT_EQ(editor->GetChildCount(), 1);
  auto* copy = DYNAMIC_DOWNCAST(CSymbolObj, editor->GetChildAt(editor->GetChildren().GetHeadPosition()));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, before);
  EXPECT_EQ(copy->GetName(), CString(u"Star"));
  EXPECT_EQ(root->GetEditedSymbol(), before);

  // A second shape beside the content: both become the new symbol, a movie
  // clip under the symbol's name.
  editor->AddChildTail(CreateRectangleShapeObject(editor, CDoubleRect(100, 0, 150, 50), CColor(0, 9, 0), CString(u"added")));
  ASSERT_TRUE(IsDocumentCommandEnabled(*root, kCloseSymbolEditor));
  ASSERT_TRUE(RunDocumentCommand(doc, kCloseSymbolEditor));
  EXPECT_FALSE(root->IsEditingSymbol());
  EXPECT_EQ(root->GetFirstSelectedChild(), scene);
  CSymbolObj* after = Star();
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_TRUE(after->IsSpriteObj());
  EXPECT_EQ(after->GetChildCount(), 2);
  EXPECT_NE(Find(after, u"added"), nullptr);
  EXPECT_EQ(root->GetContentList()->GetChildCount(), 1);
  for (const char16_t* name : {u"star1", u"star2"}) {
    CSymbolObj* instance = Find(scene, name);
    ASSERT_NE(instance, nullptr) << CString(name).ToUtf8();
    EXPECT_EQ(instance->GetLibraryMaster(), after) << CString(name).ToUtf8();
  }
  // One undo step gives the old symbol back.
  ASSERT_EQ(UndoCount(), 1u);
  doc.Undo();
  ASSERT_NE(Star(), nullptr);
  EXPECT_EQ(Star()->GetChildCount(), 1);
  EXPECT_EQ(Find(Star(), u"added"), nullptr);
  // The movie as it was read back: its scene is a new object.
  CDorvoObj* restored = root->GetChildAt(root->GetSceneList().GetHeadPosition());
  ASSERT_NE(Find(restored, u"star1"), nullptr);
  EXPECT_EQ(Find(restored, u"star1")->GetLibraryMaster(), Star());
}

TEST_F(DirectEditTest, ACommandInsideTheEditorUndoesThere) {
  ASSERT_TRUE(RunDocumentCommand(doc, kEditLinked));
  CSymbolObj* editor = root->GetSymbolEditor();
  ASSERT_NE(editor, nullptr);
  CSymbolObj* copy = DYNAMIC_DOWNCAST(CSymbolObj, editor->GetChildAt(editor->GetChildren().GetHeadPosition()));
  ASSERT_NE(copy, nullptr);
  // The shape inside the copy, selected where the commands work.
  CSymbolObj* point = Find(copy, u"point");
  ASSERT_NE(point, nullptr);
  copy->ClearSelection();
  copy->AddChildToSelection(point, false);
  CDoubleRect was;
  point->GetBoundsInParent(was, nullptr, true);
  ASSERT_TRUE(IsDocumentCommandEnabled(*root, kRotate90));
  const size_t entries = UndoCount();
  RunDocumentCommand(doc, kRotate90);
  EXPECT_EQ(UndoCount(), entries + 1);
  CDoubleRect turned;
  point->GetBoundsInParent(turned, nullptr, true);
  EXPECT_NEAR(turned.Width(), was.Height(), 1);
  doc.Undo();
  ASSERT_TRUE(root->IsEditingSymbol());
  CSymbolObj* restored = Find(root->GetSymbolEditor(), u"point");
  ASSERT_NE(restored, nullptr);
  CDoubleRect now;
  restored->GetBoundsInParent(now, nullptr, true);
  EXPECT_NEAR(now.Width(), was.Width(), 1);
  EXPECT_NEAR(now.Height(), was.Height(), 1);
  // Closing folds the editor's own steps away: the movie's list keeps the
  // opening, which undoes the whole edit.
  RunDocumentCommand(doc, kCloseSymbolEditor);
  EXPECT_FALSE(root->IsEditingSymbol());
  EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(DirectEditTest, AnEmptiedEditorLeavesTheSymbolAsItWas) {
  CSymbolObj* before = Star();
  ASSERT_TRUE(RunDocumentCommand(doc, kEditLinked));
  root->GetSymbolEditor()->DeleteAllChildren();
  RunDocumentCommand(doc, kCloseSymbolEditor);
  EXPECT_FALSE(root->IsEditingSymbol());
  EXPECT_EQ(Star(), before);
  EXPECT_EQ(Star()->GetChildCount(), 1);
}

TEST_F(DirectEditTest, WhatCannotStandInTheTargetIsNotPasted) {
  CSymbolObj* instance = Find(scene, u"star1");
  auto* sound = new CAudioObj(scene);
  scene->AddChildTail(sound);
  sound->SetName(CString(u"voice"));
  // An instance of the symbol being edited would show itself inside itself.
  ASSERT_TRUE(RunDocumentCommand(doc, kEditLinked));
  CSymbolObj* editor = root->GetSymbolEditor();
  ASSERT_NE(editor, nullptr);
  const int inEditor = editor->GetChildCount();
  EXPECT_FALSE(root->AddCopiesTo({instance}, *editor));
  EXPECT_EQ(editor->GetChildCount(), inEditor);
  ASSERT_FALSE(Scripted().messages.empty());
  EXPECT_EQ(Scripted().messages.back().text, CString(u"Cannot paste a Library Symbol within it's own master"));
  // The rest of what is pasted with it arrives.
  EXPECT_TRUE(root->AddCopiesTo({instance, Find(scene, u"red")}, *editor));
  EXPECT_EQ(editor->GetChildCount(), inEditor + 1);
  RunDocumentCommand(doc, kCloseSymbolEditor);
  // A sound plays only in a scene or a movie clip, not in a group.
  auto* group = new CSymbolObj(scene);
  scene->AddChildTail(group);
  group->SetName(CString(u"group"));
  Scripted().messages.clear();
  EXPECT_FALSE(root->AddCopiesTo({sound}, *group));
  EXPECT_EQ(group->GetChildCount(), 0);
  ASSERT_FALSE(Scripted().messages.empty());
  EXPECT_EQ(Scripted().messages.back().text.Left(35), CString(u"You can't add a media stream to thi"));
  auto* clip = new CSpriteObj(scene, false);
  scene->AddChildTail(clip);
  EXPECT_TRUE(root->AddCopiesTo({sound}, *clip));
  EXPECT_EQ(clip->GetChildCount(), 1);
  // A button pasted into a button's state comes as the group its up state
  // shows.
  CButtonObj* buttons[2] = {new CButtonObj(scene), new CButtonObj(scene)};
  for (CButtonObj* b : buttons) {
    scene->AddChildTail(b);
    b->CreateDefaultStates();
    CSymbolObj* up = b->GetUpState();
    ASSERT_NE(up, nullptr);
    up->AddChildTail(CreateRectangleShapeObject(up, CDoubleRect(0, 0, 60, 30), CColor(1, 2, 3), CString(u"face")));
  }
  buttons[0]->SetName(CString(u"press"));
  CSymbolObj* into = buttons[1]->GetUpState();
  const int already = into->GetChildCount();
  Scripted().messages.clear();
  EXPECT_TRUE(root->AddCopiesTo({buttons[0]}, *into));
  ASSERT_EQ(into->GetChildCount(), already + 1);
  CDorvoObj* pasted = into->GetChildren().GetHead();
  EXPECT_FALSE(pasted->IsButtonObj());
  EXPECT_EQ(pasted->GetName(), CString(u"press"));
  EXPECT_EQ(pasted->GetChildCount(), 1);
  ASSERT_FALSE(Scripted().messages.empty());
  EXPECT_EQ(Scripted().messages.front().text,
            CString(u"Can't paste a button inside a button. Only the Up-State group is pasted."));
}

TEST_F(DirectEditTest, TheSizeReportCompilesTheWholeMovieOnceTheEditorIsClosed) {
  ASSERT_TRUE(RunDocumentCommand(doc, kEditLinked));
  root->SetFramePreviewMode(1);
  // Kept open: no report, nothing said beyond the question.
  Scripted().messageAnswers.push_back({IDCANCEL, false});
  RunDocumentCommand(doc, kExportReport);
  EXPECT_TRUE(root->IsEditingSymbol());
  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(Scripted().messages.back().text, CString(u"The Symbol Editor needs to be closed before proceeding"));
  EXPECT_FALSE(root->IsCompiling());
  // Closed: the report comes, and the compile is over with it.
  Scripted().messageAnswers.push_back({IDOK, false});
  Scripted().messageAnswers.push_back({IDOK, false});
  RunDocumentCommand(doc, kExportReport);
  EXPECT_FALSE(root->IsEditingSymbol());
  ASSERT_EQ(Scripted().messages.size(), 3u);
  EXPECT_FALSE(root->IsCompiling());
  // While a compile runs the frame preview is off.
  EXPECT_TRUE(root->IsFramePreviewActive());
  ASSERT_TRUE(root->SetCompiling(true));
  EXPECT_FALSE(root->IsFramePreviewActive());
  root->SetCompiling(false);
  EXPECT_TRUE(root->IsFramePreviewActive());
  // A new movie has no compile running and no stage area remembered.
  root->SetLastStageArea(CDoubleRect(0, 0, 100, 100));
  ASSERT_TRUE(root->SetCompiling(true));
  root->ClearMovie();
  EXPECT_FALSE(root->IsCompiling());
  CDoubleRect area;
  EXPECT_FALSE(root->GetLastStageArea(area));
}

TEST_F(DirectEditTest, PlayingTheMovieAsksToCloseTheEditorAndSavingSavesTheEdit) {
  ASSERT_TRUE(RunDocumentCommand(doc, kEditLinked));
  // Cancel: the editor stays open and nothing plays.
  Scripted().messageAnswers.push_back({IDCANCEL, false});
  EXPECT_FALSE(root->PlayMovie());
  EXPECT_TRUE(root->IsEditingSymbol());
  ASSERT_EQ(Scripted().messages.size(), 1u);
  EXPECT_EQ(Scripted().messages.back().text, CString(u"The Symbol Editor needs to be closed before proceeding"));
  // OK: the editor closes (a movie without a stage then plays nothing).
  Scripted().messageAnswers.push_back({IDOK, false});
  root->PlayMovie();
  EXPECT_FALSE(root->IsEditingSymbol());

  // Saving while the editor is open saves the symbol as edited.
  ASSERT_TRUE(RunDocumentCommand(doc, kEditLinked));
  CSymbolObj* editor = root->GetSymbolEditor();
  editor->AddChildTail(CreateRectangleShapeObject(editor, CDoubleRect(100, 0, 150, 50), CColor(0, 9, 0), CString(u"added")));
  const CString path = CString(::testing::TempDir().c_str()) + CString(u"direct_edit_saved.qmv");
  ASSERT_TRUE(doc.OnSaveDocument(path));
  EXPECT_FALSE(root->IsEditingSymbol());
  CDorvoDoc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(path, nullptr));
  CDorvoObj* star = reopened.GetDocObj()->FindLibrarySymbol(CString(u"Star"));
  ASSERT_NE(star, nullptr);
  EXPECT_NE(Find(star, u"added"), nullptr);
}

}  // namespace

}  // namespace symbol_editor_test
