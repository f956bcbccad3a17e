// The document's commands through the real main frame: Find Next walks the
// movie from the selection (each place selected, a script's match shown in
// the script panel), wraps and goes back up; Replace changes one place; a
// scene copied goes into a second movie; a copy puts a PNG picture of the
// selection on the toolkit's clipboard and a PNG another program put there
// pastes as an image object; Import Text brings in a UTF-8 file of two
// paragraphs; Distribute spreads two objects over the stage; Snap To
// Object Handles switches from the menu command, and a shape dragged with it
// on puts its corner on the other shape's handle until Undo takes it back.
// Each change is one undo entry; the movie is saved, opened again and
// exported. Each step leaves a screenshot.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "action_editor/script_editor.h"
#include "action_editor/script_panel.h"
#include "action_editor/script_panel_bar.h"
#include "app_env.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/find_replace_dialog.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "document/state_list.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "imaging/image_files.h"
#include "model/event_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/command.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"
#include "stage/select_tool.h"
#include "support/artifacts.h"
#include "support/sent_input.h"
#include "support/dialog_input.h"
#include "support/find_panel.h"
#include "text/text_obj.h"

namespace app_test {
namespace {

class MovieCommandsScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    Pump(0.3);
    ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
    ASSERT_TRUE(PumpUntil([] { return ActiveMovie() && ActiveMovie()->HasMovieContent(); }, 5));
    m_movie = ActiveMovie();
    m_root = m_movie->GetDocObj();
    m_scene = DYNAMIC_DOWNCAST(CSceneObj, m_root->GetCommandTimeline());
    ASSERT_NE(m_scene, nullptr);
    m_root->ClearSelectionQuiet();
    m_root->SelectChild(m_scene);
    m_scene->AddChildTail(CreateRectangleShapeObject(m_scene, CDoubleRect(0, 0, 400, 200), CColor(220, 30, 30),
                                                     CString(u"red")));
    m_scene->AddChildTail(CreateRectangleShapeObject(m_scene, CDoubleRect(2000, 1600, 2600, 2400),
                                                     CColor(30, 30, 220), CString(u"blue")));
    auto* clip = new CSpriteObj(m_scene, false);
    m_scene->AddChildTail(clip);
    clip->SetName(CString(u"clip"));
    clip->AddChildTail(CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 300, 300), CColor(30, 160, 30),
                                                  CString(u"face")));
    clip->SetPlacementMatrix(CMatrix3(1, 0, 0, 0, 1, 0, 6000, 400, 1));
    clip->SetScriptText(CString(u"onSelfEvent (load) {\n  trace(\"needle\");\n}\n"), false);
    auto* text = new CTextObj(u"A needle in the text", m_scene);
    m_scene->AddChildTail(text);
    text->SetName(CString(u"words"));
    m_root->UpdateAllViews();
    m_movie->GetStateList()->Clear();
    Pump(0.3);
  }
  void TearDown() override {
    SetModalHookForTesting(nullptr);
    for (CDorvoDoc* doc : {m_movie, m_second})
      if (doc) doc->SetModifiedFlag(FALSE);
  }

  CSymbolObj* Find(const char16_t* name) {
    return DYNAMIC_DOWNCAST(CSymbolObj, m_scene->FindDescendantByName(CString(name), true, nullptr, true));
  }
  void Select(const std::vector<const char16_t*>& names) {
    m_root->ClearSelectionQuiet();
    m_root->SelectChild(m_scene);
    m_scene->ClearSelection();
    for (const char16_t* n : names) m_scene->AddChildToSelection(Find(n), false);
    m_root->UpdateAllViews();
    Pump(0.1);
  }
  size_t Undos(CDorvoDoc* doc) { return doc->GetStateList()->GetCount(); }
  CStageController& Stage() { return m_frame->GetStage()->Controller(); }
  wxPoint Screen(const CDoublePoint& docTwips) {
    const CDoublePoint w = Stage().DocToWindow(docTwips);
    return m_frame->GetStage()->ClientToScreen(wxPoint(int(std::lround(w.x)), int(std::lround(w.y))));
  }
  void MoveTo(const CDoublePoint& docTwips) {
    const wxPoint s = Screen(docTwips);
    m_sim.MouseMove(s.x, s.y);
    Pump(0.03);
  }
  void Key(int key, int modifiers = wxMOD_NONE) {
    const wxRect r = m_frame->GetStage()->GetScreenRect();
    m_sim.MouseMove(r.x + r.width - 20, r.y + r.height - 20);
    Pump(0.05);
    m_sim.Char(key, modifiers);
    Pump(0.3);
  }
  CDoubleRect Bounds(const char16_t* name) {
    CDoubleRect b;
    Find(name)->GetBoundsInParent(b, nullptr, true);
    return b;
  }

  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_movie = nullptr;
  CDorvoDoc* m_second = nullptr;
  CDocObj* m_root = nullptr;
  CSceneObj* m_scene = nullptr;
  test_support::SentInput m_sim;
};

TEST_F(MovieCommandsScenario, FindClipboardImportAndArrangeInTheRealWindow) {
  kovrin::test::TempDir dir;

  // ---- Find Next, Up, Replace ----
  // The window stays open beside the stage while Find Next walks.
  EXPECT_TRUE(Frame()->ExecuteCommand(dialog_commands::kReplace));
  {
    CFindReplaceDlg* found = CFindReplaceDlg::GetOpen();
    ASSERT_NE(found, nullptr);
    CFindReplaceDlg& dlg = *found;
    EXPECT_TRUE(PumpUntil([&] { return dlg.IsShownOnScreen(); }, 3));
    dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CFindReplaceDlg::kIdFind))->SetValue("needle");
    dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CFindReplaceDlg::kIdReplace))->SetValue("pin");
    // The window starts as the last one was left: the scenario's choices.
    dynamic_cast<CFlatRadioButton*>(dlg.FindWindow(CFindReplaceDlg::kIdScopeEntire))->SetValue(true);
    dynamic_cast<CFlatRadioButton*>(dlg.FindWindow(CFindReplaceDlg::kIdDown))->SetValue(true);
    test_support::PressControl(dlg, CFindReplaceDlg::kIdFindNext);
    // The clip comes first; its script shows in the script panel with the
    // match selected.
    EXPECT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(Find(u"clip")); }, 3));
    auto* bar = test_support::FindPanel<CScriptPanelBar>();
    CScriptPanel* panel = bar ? bar->GetScriptPanel() : nullptr;
    EXPECT_TRUE(PumpUntil([&] { return panel && panel->GetObject() == Find(u"clip"); }, 3));
    if (panel && panel->GetObject() == Find(u"clip")) {
      CScriptEditorCtrl* editor = panel->GetEditor();
      EXPECT_EQ(std::string(editor->GetSelectedText().utf8_str()), "needle");
      // With script text selected in the panel, the Edit menu's Copy says
      // so and copies that text, not the clip.
      CCmdUIState copyItem(doccmd::kCopy);
      copyItem.DoUpdate(m_movie, true);
      EXPECT_EQ(copyItem.text.value_or(CString()).ToUtf8(), "Copy Selected Script");
      ASSERT_TRUE(Services().SetClipboard({{CString(kClipboardText), std::vector<BYTE>{'x'}}}));
      EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kCopy));
      std::vector<BYTE> copied;
      EXPECT_TRUE(PumpUntil([&] {
        return Services().GetClipboard(CString(kClipboardText), copied) && std::string(copied.begin(), copied.end()) == "needle";
      }, 3)) << std::string(copied.begin(), copied.end());
      EXPECT_FALSE(Services().HasClipboardFormat(CString(u"Dorvo.Object")));
    }
    // The frame's picture without the window over it.
    auto frameShot = [&](const char* name) {
      dlg.Hide();
      Pump(0.2);
      Screenshot(m_frame, name);
      dlg.Show();
      PumpUntil([&] { return dlg.IsShownOnScreen(); }, 2);
    };
    frameShot("01-find-next-script");
    test_support::PressControl(dlg, CFindReplaceDlg::kIdFindNext);
    EXPECT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(Find(u"words")); }, 3));
    frameShot("02-find-next-text");
    // At the end it wraps to the clip again.
    test_support::PressControl(dlg, CFindReplaceDlg::kIdFindNext);
    EXPECT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(Find(u"clip")); }, 3));
    // Up: back to the text.
    dynamic_cast<CFlatRadioButton*>(dlg.FindWindow(CFindReplaceDlg::kIdUp))->SetValue(true);
    test_support::PressControl(dlg, CFindReplaceDlg::kIdFindNext);
    EXPECT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(Find(u"words")); }, 3));
    // Replace changes the text's place, then shows the next one.
    const size_t before = Undos(m_movie);
    test_support::PressControl(dlg, CFindReplaceDlg::kIdReplaceOne);
    EXPECT_TRUE(PumpUntil([&] {
      auto* t = DYNAMIC_DOWNCAST(CTextObj, Find(u"words"));
      return t && t->GetDisplayText() == CString(u"A pin in the text");
    }, 3));
    EXPECT_EQ(Undos(m_movie), before + 1);
    EXPECT_NE(Find(u"clip")->GetRawScriptText().Find(CString(u"needle")), -1) << "only one place replaced";
    Pump(0.2);
    Screenshot(&dlg, "03-replaced-one");
    test_support::PressControl(dlg, kIdCancel);
    EXPECT_TRUE(PumpUntil([&] { return CFindReplaceDlg::GetOpen() == nullptr; }, 2));
  }
  // With the window closed, F3 looks for the same text again.
  Select({u"red"});
  Key(WXK_F3);
  EXPECT_TRUE(PumpUntil([&] { return m_scene->IsChildObjectSelected(Find(u"clip")); }, 3));

  // ---- the selection's picture on the toolkit's clipboard ----
  Select({u"red", u"blue"});
  Key('C', wxMOD_CONTROL);
  std::vector<BYTE> png;
  ASSERT_TRUE(PumpUntil([&] { return Services().GetClipboard(CString(u"image/png"), png) && !png.empty(); }, 3));
  kovrin::test::WriteArtifact("-selection.png", png);
  SDecodedImage picture;
  ASSERT_TRUE(DecodePngImage(png.data(), png.size(), SImageLimits(), picture));
  // Red's top left to blue's bottom right: 130 by 120 pixels.
  EXPECT_NEAR(picture.width, 130, 1);
  EXPECT_NEAR(picture.height, 120, 1);
  EXPECT_EQ(picture.pixels[size_t(5) * size_t(picture.width) + 5] & 0xFFFFFFu, 0xDC1E1Eu);

  // ---- a PNG from another program pastes as an image ----
  if (wxTheClipboard->Open()) {
    auto* other = new wxCustomDataObject(wxDataFormat("image/png"));
    other->SetData(png.size(), png.data());
    wxTheClipboard->SetData(other);
    wxTheClipboard->Close();
  }
  Select({});
  size_t before = Undos(m_movie);
  const int children = m_scene->GetChildCount();
  Key('V', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return m_scene->GetChildCount() == children + 1; }, 3));
  EXPECT_EQ(Undos(m_movie), before + 1);
  auto* pasted = DYNAMIC_DOWNCAST(CSymbolObj, m_scene->GetFirstSelectedChild());
  ASSERT_NE(pasted, nullptr);
  CDoubleRect b;
  pasted->GetBoundsInParent(b, nullptr, true);
  EXPECT_NEAR(b.Width(), picture.width * 20.0, 1e-6);
  Pump(0.2);
  Screenshot(m_frame, "04-picture-pasted");
  m_movie->Undo();
  Pump(0.2);
  m_root = m_movie->GetDocObj();
  m_scene = DYNAMIC_DOWNCAST(CSceneObj, m_root->GetChildAt(m_root->GetSceneList().GetHeadPosition()));

  // ---- the handle snapping switch ----
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kSnapHandlesFirst));
  EXPECT_TRUE(m_root->IsSnapToObjectHandles());
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kSnapHandlesFirst));
  EXPECT_FALSE(m_root->IsSnapToObjectHandles());

  // ---- Import Text: a UTF-8 file of two paragraphs ----
  const std::string notes = dir.File("notes.txt");
  kovrin::test::WriteFileText(notes, "First paragraph \xC3\xA9t\xC3\xA9\nSecond one\n");
  {
    ScopedServices<ScriptedServices> chooser;
    chooser->fileAnswers.push_back({CString::FromUtf8(notes)});
    Select({});
    m_movie->GetStateList()->Clear();
    before = Undos(m_movie);
    EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kImportText));
  }
  ASSERT_TRUE(PumpUntil([&] { return Find(u"notes") != nullptr; }, 3));
  auto* imported = DYNAMIC_DOWNCAST(CTextObj, Find(u"notes"));
  ASSERT_NE(imported, nullptr);
  EXPECT_EQ(imported->GetDisplayText().ToUtf8(), "First paragraph \xC3\xA9t\xC3\xA9\nSecond one");
  EXPECT_EQ(imported->GetParagraphCount(), 2);
  CString lastLabel;
  m_movie->CanUndo(&lastLabel);
  EXPECT_EQ(Undos(m_movie), before + 1) << lastLabel.ToUtf8();
  Pump(0.2);
  Screenshot(m_frame, "05-text-imported");

  // ---- Distribute two objects to the stage ----
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kAlignToStage));
  Select({u"red", u"blue"});
  before = Undos(m_movie);
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kDistributeLeft));
  double w = 0, h = 0;
  m_root->GetStageSize(w, h);
  EXPECT_TRUE(PumpUntil([&] { return std::abs(Bounds(u"blue").left - (w * 20 - 600)) < 1e-6; }, 3));
  EXPECT_NEAR(Bounds(u"red").left, 0, 1e-6);
  EXPECT_EQ(Undos(m_movie), before + 1);
  Frame()->ExecuteCommand(doccmd::kAlignToBounds);
  Pump(0.2);
  Screenshot(m_frame, "06-distributed");

  // ---- a drag that snaps blue's corner onto red's handle, then Undo ----
  // Blue goes back into view and the texts out of the way: the press must
  // land on blue's fill, away from its handles and its reference point at
  // the centre (a press there drags the reference point, not the shape).
  Find(u"blue")->SetPlacementMatrix(CMatrix3(1, 0, 0, 0, 1, 0, 2300, 2000, 1));
  for (const char16_t* t : {u"words", u"notes"})
    Find(t)->SetPlacementMatrix(CMatrix3(1, 0, 0, 0, 1, 0, 0, 6000, 1));
  m_root->UpdateAllViews();
  m_movie->GetStateList()->Clear();
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kSnapHandlesFirst));
  EXPECT_TRUE(m_root->IsSnapToObjectHandles());
  EXPECT_TRUE(Frame()->ExecuteCommand(stage_cmd::kSelectTool));
  Select({u"blue"});
  const CDoubleRect red = Bounds(u"red"), blue = Bounds(u"blue");
  // Blue's top left corner is taken to 3 pixels right of and 2 below red's
  // bottom right handle: the snap pulls it the rest of the way. (Each axis
  // snaps to the nearest handle line of any object: blue's middle must not
  // come nearer the clip's middle than its corner comes to red's.)
  const CDoublePoint grip(blue.left + (blue.right - blue.left) / 4, blue.top + (blue.bottom - blue.top) / 4);
  const CDoublePoint target =
      grip + (CDoublePoint(red.right, red.bottom) - CDoublePoint(blue.left, blue.top)) + CDoublePoint(60, 40);
  MoveTo(grip);
  m_sim.MouseDown();
  Pump(0.05);
  for (int i = 1; i <= 8; ++i) MoveTo(grip + (target - grip) * (i / 8.0));
  Pump(0.1);
  Screenshot(m_frame, "07-dragging");
  m_sim.MouseUp();
  EXPECT_TRUE(PumpUntil([&] { return Undos(m_movie) == 1; }, 3));
  m_movie->CanUndo(&lastLabel);
  EXPECT_EQ(lastLabel.ToUtf8(), "Undo Drag handle for blue");
  EXPECT_NEAR(Bounds(u"blue").left, red.right, 0.5);
  EXPECT_NEAR(Bounds(u"blue").top, red.bottom, 0.5);
  Screenshot(m_frame, "08-snapped");
  Key('Z', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return std::abs(Bounds(u"blue").left - blue.left) < 0.5; }, 3));
  EXPECT_NEAR(Bounds(u"blue").top, blue.top, 0.5);
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kSnapHandlesFirst));
  EXPECT_FALSE(m_root->IsSnapToObjectHandles());

  // ---- a scene copied into a second movie ----
  Select({});
  Key('C', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return Services().HasClipboardFormat(CString(u"Dorvo.Scene")); }, 3));
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && ActiveMovie() != m_movie && ActiveMovie()->HasMovieContent(); }, 5));
  m_second = ActiveMovie();
  m_second->GetStateList()->Clear();
  CDocObj* second = m_second->GetDocObj();
  const int scenes = second->GetSceneList().GetCount();
  Key('V', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return second->GetSceneList().GetCount() == scenes + 1; }, 3));
  EXPECT_EQ(Undos(m_second), 1u);
  CDorvoObj* copy = second->GetChildAt(second->FindChildPositionByIndex(scenes));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->FindChildByName(CString(u"notes"), nullptr), nullptr);
  Pump(0.2);
  Screenshot(m_frame, "09-scene-pasted");

  // ---- an event copied and pasted again at the current frame ----
  auto* shown = DYNAMIC_DOWNCAST(CSceneObj, second->GetCommandTimeline());
  ASSERT_NE(shown, nullptr);
  shown->ClearSelection();
  ASSERT_TRUE(shown->SetScriptText(CString(u"onFrame (1) {\n  stop();\n}\n"), false));
  CEventList& events = shown->GetEditEvents();
  ASSERT_TRUE(events.GetChildren().GetHeadPosition());
  events.AddToSelection(events.GetChildren().GetHeadPosition(), false);
  ASSERT_TRUE(Frame()->ExecuteCommand(doccmd::kCopyEvent));
  ASSERT_TRUE(PumpUntil([&] { return Services().HasClipboardFormat(CString(u"Dorvo.Event")); }, 3));
  shown->SetCurrentFrame(4, false);
  m_second->GetStateList()->Clear();
  ASSERT_TRUE(Frame()->ExecuteCommand(doccmd::kPasteEventsAtFrame));
  ASSERT_TRUE(PumpUntil([&] { return shown->GetRawScriptText().Find(u"onFrame (5)") >= 0; }, 3)) << shown->GetRawScriptText().ToUtf8();
  EXPECT_EQ(shown->GetRawScriptText(), CString(u"onFrame (1) {\n  stop();\n}\nonFrame (5) {\n  stop();\n}\n"));
  EXPECT_EQ(Undos(m_second), 1u);
  m_second->CanUndo(&lastLabel);
  EXPECT_EQ(lastLabel.ToUtf8(), "Undo Paste event into " + shown->GetNameOrTypeName().ToUtf8());
  Pump(0.2);
  Screenshot(m_frame, "09b-event-pasted");

  // ---- save, open again, export ----
  const CString path = CString::FromUtf8(dir.File("pasted.qmv"));
  ASSERT_TRUE(m_second->OnSaveDocument(path, nullptr));
  m_second->SetModifiedFlag(FALSE);
  Frame()->ExecuteCommand(cmd::kFileClose);
  Pump(0.2);
  m_second = nullptr;
  App()->GetMovieDocuments()->OpenDocumentFile(path);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && ActiveMovie()->GetPathName() == path; }, 5));
  m_second = ActiveMovie();
  CDocObj* reopened = m_second->GetDocObj();
  ASSERT_EQ(reopened->GetSceneList().GetCount(), scenes + 1);
  CDorvoObj* again = reopened->GetChildAt(reopened->FindChildPositionByIndex(scenes));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->FindChildByName(CString(u"notes"), nullptr), nullptr);
  bool pastedEventKept = false;
  for (POSITION p = reopened->GetChildren().GetHeadPosition(); p;)
    if (auto* scene = DYNAMIC_DOWNCAST(CSceneObj, reopened->GetChildren().GetNext(p)))
      pastedEventKept = pastedEventKept || scene->GetRawScriptText().Find(u"onFrame (5)") >= 0;
  EXPECT_TRUE(pastedEventKept);
  std::vector<BYTE> swf;
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(*reopened, CString::FromUtf8(dir.File("pasted.swf")), swf, &error)) << error.ToUtf8();
  EXPECT_GT(swf.size(), 20u);
  kovrin::test::WriteArtifact(".swf", swf);
  Screenshot(m_frame, "10-reopened");
}

// A rectangle drawn from beside another shape's corner starts on the
// corner with Snap To Object Handles on, and its far corner, dragged to
// beside that shape's top right handle, lands on the handle (one entry). F3 and Shift+F3 after a search of
// every open movie go from movie to movie, wrapping, and bring forward the
// movie that holds the place found.
TEST_F(MovieCommandsScenario, DrawingSnapsToHandlesAndSearchAgainGoesThroughEveryMovie) {
  // ---- the rectangle tool's first corner on red's bottom right handle ----
  for (const char16_t* t : {u"words", u"blue"}) Find(t)->SetPlacementMatrix(CMatrix3(1, 0, 0, 0, 1, 0, 0, 6000, 1));
  Select({});
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kSnapHandlesFirst));
  ASSERT_TRUE(m_root->IsSnapToObjectHandles());
  EXPECT_TRUE(Frame()->ExecuteCommand(stage_cmd::kRectangleTool));
  const CDoubleRect red = Bounds(u"red");
  const CDoublePoint handle(red.right, red.bottom);
  // 3 pixels right of and 2 below the handle, on the screen.
  const double z = Stage().View().GetZoom();
  const CDoublePoint from = handle + CDoublePoint(60 / z, 40 / z);
  const CDoublePoint to = handle + CDoublePoint(1600, 1200);
  const int children = m_scene->GetChildCount();
  MoveTo(from);
  m_sim.MouseDown();
  Pump(0.05);
  for (int i = 1; i <= 6; ++i) MoveTo(from + (to - from) * (i / 6.0));
  m_sim.MouseUp();
  ASSERT_TRUE(PumpUntil([&] { return m_scene->GetChildCount() == children + 1; }, 3));
  auto* drawn = DYNAMIC_DOWNCAST(CSymbolObj, m_scene->GetChildren().GetHead());
  ASSERT_NE(drawn, nullptr);
  CDoublePoint h[8];
  ASSERT_TRUE(Stage().GetObjectHandles(drawn, h));
  const CDoublePoint corner = Stage().DocToWindow(handle);
  EXPECT_NEAR(h[0].x, corner.x, 0.6);
  EXPECT_NEAR(h[0].y, corner.y, 0.6);
  Pump(0.2);
  Screenshot(m_frame, "11-drawn-from-a-handle");

  // ---- the drawn rectangle's far corner dragged onto red's top right ----
  EXPECT_TRUE(Frame()->ExecuteCommand(stage_cmd::kSelectTool));
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetSelectedObjects().size() == 1; }, 3));
  const CDoublePoint target(red.right, red.top);
  const CDoublePoint vertex = handle + CDoublePoint(1600, 1200);
  const size_t undos = Undos(m_movie);
  MoveTo(vertex);
  m_sim.MouseDown();
  Pump(0.05);
  const CDoublePoint near = target + CDoublePoint(60 / z, 40 / z);
  for (int i = 1; i <= 6; ++i) MoveTo(vertex + (near - vertex) * (i / 6.0));
  m_sim.MouseUp();
  ASSERT_TRUE(PumpUntil([&] { return Undos(m_movie) == undos + 1; }, 3));
  {
    auto* g = dynamic_cast<CGraphicObj*>(drawn);
    ASSERT_NE(g, nullptr);
    // A corner of the shape now lies on the handle.
    const CDoublePoint want = Stage().DocToWindow(target);
    CShapeWithStyle* part = g->GetOwnCore()->GetFirstShape();
    ASSERT_NE(part, nullptr);
    const CMatrix3 toWindow = ShapeToWindowTwips(g);
    double nearest = 1e300;
    for (POSITION pos = part->GetHeadPosition(); pos;)
      nearest = std::min(nearest, (toWindow.TransformPoint(part->GetNext(pos)->GetPoint(0)) / 20.0).Distance(want));
    EXPECT_LT(nearest, 0.05);
  }
  Pump(0.2);
  Screenshot(m_frame, "11b-corner-dragged-onto-a-handle");
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kSnapHandlesFirst));

  // ---- F3 through two movies ----
  Find(u"blue")->SetName(CString(u"bluestraw"));
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && ActiveMovie() != m_movie && ActiveMovie()->HasMovieContent(); }, 5));
  m_second = ActiveMovie();
  CDocObj* second = m_second->GetDocObj();
  auto* other = DYNAMIC_DOWNCAST(CSceneObj, second->GetCommandTimeline());
  ASSERT_NE(other, nullptr);
  CSymbolObj* straw =
      CreateRectangleShapeObject(other, CDoubleRect(1000, 1000, 1600, 1400), CColor(200, 160, 30), CString(u"straw"));
  other->AddChildTail(straw);
  second->UpdateAllViews();
  // The search, made once in the full Find window over every open movie.
  EXPECT_TRUE(Frame()->ExecuteCommand(dialog_commands::kFind));
  {
    CFindReplaceDlg* found = CFindReplaceDlg::GetOpen();
    ASSERT_NE(found, nullptr);
    CFindReplaceDlg& dlg = *found;
    EXPECT_TRUE(PumpUntil([&] { return dlg.IsShownOnScreen(); }, 3));
    dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CFindReplaceDlg::kIdFind))->SetValue("straw");
    test_support::PressControl(dlg, CFindReplaceDlg::kIdScopeEntire);
    test_support::PressControl(dlg, CFindReplaceDlg::kIdDown);
    test_support::PressControl(dlg, CFindReplaceDlg::kIdAdvanced);
    auto* all = dynamic_cast<CFlatCheckBox*>(dlg.FindWindow(CFindReplaceDlg::kIdAllDocuments));
    ASSERT_NE(all, nullptr);
    if (!all->GetValue()) test_support::PressControl(dlg, CFindReplaceDlg::kIdAllDocuments);
    test_support::PressControl(dlg, CFindReplaceDlg::kIdFindAll);
    EXPECT_EQ(dlg.GetResults().size(), 2u);
    Pump(0.2);
    Screenshot(&dlg, "12-found-in-both-movies");
    test_support::PressControl(dlg, kIdCancel);
    EXPECT_TRUE(PumpUntil([&] { return CFindReplaceDlg::GetOpen() == nullptr; }, 2));
  }
  // From the last object of the first movie: on into the second one.
  m_movie->GetWindows().ActivateDocument(m_movie);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() == m_movie; }, 3));
  Select({u"words"});
  Key(WXK_F3);
  EXPECT_TRUE(PumpUntil([&] { return ActiveMovie() == m_second && other->IsChildObjectSelected(straw); }, 3));
  Screenshot(m_frame, "13-found-in-the-second-movie");
  // Past the second movie's last place: round to the first movie.
  Key(WXK_F3);
  EXPECT_TRUE(PumpUntil([&] { return ActiveMovie() == m_movie && m_scene->IsChildObjectSelected(Find(u"bluestraw")); }, 3));
  Screenshot(m_frame, "14-wrapped-to-the-first-movie");
  // Going up from there: back into the second movie, from its end.
  other->ClearSelection();
  Key(WXK_F3, wxMOD_SHIFT);
  EXPECT_TRUE(PumpUntil([&] { return ActiveMovie() == m_second && other->IsChildObjectSelected(straw); }, 3));
  Screenshot(m_frame, "15-up-into-the-second-movie");
}

}  // namespace
}  // namespace app_test
