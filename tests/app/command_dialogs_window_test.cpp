// The dialogs that document commands open, in the real application's
// frame: Find and Replace (Find All listing the places, Replace All
// changing the movie as one undo step), the motion path's options and the
// Cut options, each opened by its command and driven through its controls.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "action_editor/script_panel.h"
#include "action_editor/script_panel_bar.h"
#include "shell/framework/flat.h"
#include "app_env.h"
#include "dialogs/cut_shapes_dialog.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/find_replace_dialog.h"
#include "dialogs/motion_path_dialog.h"
#include "document/doc_command_table.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/effect_list.h"
#include "platform/profile.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/state_list.h"
#include "model/shape_object_factory.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "support/dialog_input.h"
#include "support/sent_input.h"

namespace app_test {
namespace command_dialogs {

void Press(wxDialog& dlg, int id) { test_support::PressControl(dlg, id); }

void Type(wxDialog& dlg, int id, const char* text) {
  auto* t = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(id));
  ASSERT_NE(t, nullptr) << id;
  t->SetValue(text);
}

int Rows(wxDialog& dlg) {
  auto* list = dynamic_cast<wxListCtrl*>(dlg.FindWindow(CFindReplaceDlg::kIdResults));
  return list ? int(list->GetItemCount()) : -1;
}

std::string Status(wxDialog& dlg) {
  auto* t = dynamic_cast<wxStaticText*>(dlg.FindWindow(CFindReplaceDlg::kIdStatus));
  return t ? std::string(t->GetLabel().utf8_str()) : std::string();
}

// Sets a box or radio button as a click does: its handlers hear of it.
void Check(wxDialog& dlg, int id, bool on) {
  wxWindow* w = dlg.FindWindow(id);
  ASSERT_NE(w, nullptr) << id;
  if (auto* box = dynamic_cast<CFlatCheckBox*>(w)) {
    box->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(box);
    e.SetInt(on ? 1 : 0);
    box->ProcessWindowEvent(e);
  } else if (auto* radio = dynamic_cast<CFlatRadioButton*>(w)) {
    radio->SetValue(on);
    wxCommandEvent e(wxEVT_RADIOBUTTON, id);
    e.SetEventObject(radio);
    e.SetInt(1);
    radio->ProcessWindowEvent(e);
  } else if (auto* flat = dynamic_cast<CXFlatButton*>(w)) {
    flat->SetCheck(on ? 1 : 0);
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(flat);
    e.SetInt(on ? 1 : 0);
    flat->ProcessWindowEvent(e);
  }
}

CSymbolObj* Named(CSceneObj* scene, const char16_t* name);

class CommandDialogWindows : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    CloseEveryMovieUnasked();
    ASSERT_TRUE(OpenNewMovie());
    root = ActiveMovie()->GetDocObj();
    scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildAt(root->GetChildren().GetHeadPosition()));
    ASSERT_NE(scene, nullptr);
    // A shape and a clip whose names and script hold the text looked for.
    scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 400, 400), CColor(200, 0, 0),
                                                   CString(u"needle_shape")));
    auto* clip = new CSpriteObj(scene, false);
    scene->AddChildTail(clip);
    clip->SetName(CString(u"needle_clip"));
    clip->SetScriptText(CString(u"onSelfEvent (load) {\n  trace(\"needle\");\n}\n"), false);
    ActiveMovie()->GetStateList()->Clear();
  }
  void TearDown() override {
    SetModalHookForTesting(nullptr);
    if (CFindReplaceDlg* find = CFindReplaceDlg::GetOpen()) find->CloseWindow();
  }

  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;
};

// The Find or Replace window the command brought up, on the screen.
CFindReplaceDlg* OpenFindWindow(UINT command) {
  EXPECT_TRUE(Frame()->ExecuteCommand(command));
  CFindReplaceDlg* dlg = CFindReplaceDlg::GetOpen();
  EXPECT_NE(dlg, nullptr);
  if (dlg) { EXPECT_TRUE(PumpUntil([&] { return dlg->IsShownOnScreen(); }, 3)); }
  return dlg;
}

TEST_F(CommandDialogWindows, FindAllListsThePlacesAndReplaceAllIsOneUndoStep) {
  ASSERT_TRUE(IsEnabled(dialog_commands::kReplace));
  CFindReplaceDlg* dlg = OpenFindWindow(dialog_commands::kReplace);
  ASSERT_NE(dlg, nullptr);
  // It stays open beside the stage; the command again brings the same one.
  EXPECT_FALSE(dlg->IsModal());
  EXPECT_TRUE(Frame()->ExecuteCommand(dialog_commands::kReplace));
  EXPECT_EQ(CFindReplaceDlg::GetOpen(), dlg);
  EXPECT_FALSE(dlg->FindWindow(CFindReplaceDlg::kIdFindNext)->IsEnabled()) << "nothing to look for yet";
  Type(*dlg, CFindReplaceDlg::kIdFind, "needle");
  EXPECT_TRUE(PumpUntil([&] { return dlg->FindWindow(CFindReplaceDlg::kIdFindNext)->IsEnabled(); }, 2));
  Type(*dlg, CFindReplaceDlg::kIdReplace, "pin");
  Check(*dlg, CFindReplaceDlg::kIdScopeEntire, true);
  // The window opens compact: Find All, the all-documents box and the
  // list come with Advanced, in a taller window that can be sized.
  EXPECT_FALSE(dlg->IsAdvanced());
  for (int id : {CFindReplaceDlg::kIdFindAll, CFindReplaceDlg::kIdAllDocuments, CFindReplaceDlg::kIdResults})
    EXPECT_FALSE(dlg->FindWindow(id)->IsShown()) << id;
  EXPECT_TRUE(dlg->FindWindow(CFindReplaceDlg::kIdReplaceAll)->IsShown());
  const int compactHeight = dlg->GetSize().y;
  Pump(0.2);
  Screenshot(dlg, "compact");
  Press(*dlg, CFindReplaceDlg::kIdAdvanced);
  EXPECT_TRUE(dlg->IsAdvanced());
  for (int id : {CFindReplaceDlg::kIdFindAll, CFindReplaceDlg::kIdAllDocuments, CFindReplaceDlg::kIdResults})
    EXPECT_TRUE(dlg->FindWindow(id)->IsShown()) << id;
  EXPECT_TRUE(PumpUntil([&] { return dlg->GetSize().y > compactHeight; }, 3)) << dlg->GetSize().y << " compact " << compactHeight;
  Press(*dlg, CFindReplaceDlg::kIdFindAll);
  // Two names and the script; the script's row tells its line.
  EXPECT_EQ(Rows(*dlg), 3);
  EXPECT_EQ(Status(*dlg), "3 found");
  if (auto* list = dynamic_cast<wxListCtrl*>(dlg->FindWindow(CFindReplaceDlg::kIdResults))) {
    ASSERT_EQ(list->GetColumnCount(), 3);
    bool scriptRow = false;
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (list->GetItemText(row, 1) == "2") {
        scriptRow = true;
        EXPECT_EQ(list->GetItemText(row, 0), "needle_clip");
        EXPECT_EQ(list->GetItemText(row, 2), "trace(\"needle\");");
      }
    EXPECT_TRUE(scriptRow);
  }
  Pump(0.3);
  Screenshot(dlg, "found");
  // The layout only: the names change, the script keeps its text.
  Check(*dlg, CFindReplaceDlg::kIdScopeLayout, true);
  std::string told;
  SetModalHookForTesting([&](wxDialog& box) {
    if (auto* message = dynamic_cast<wxMessageDialogBase*>(&box)) told = std::string(message->GetMessage().utf8_str());
    return int(wxID_OK);
  });
  Press(*dlg, CFindReplaceDlg::kIdReplaceAll);
  EXPECT_EQ(told, "2 replacement(s) made");
  EXPECT_EQ(Status(*dlg), "2 replaced");
  Check(*dlg, CFindReplaceDlg::kIdScopeEntire, true);
  Press(*dlg, CFindReplaceDlg::kIdFindAll);
  EXPECT_EQ(Rows(*dlg), 1) << "the script's place is left";
  Check(*dlg, CFindReplaceDlg::kIdScopeLayout, true);
  Press(*dlg, CFindReplaceDlg::kIdReplaceAll);
  EXPECT_EQ(told, "No match found");
  Pump(0.2);
  Screenshot(dlg, "replaced");
  Press(*dlg, kIdCancel);
  EXPECT_TRUE(PumpUntil([&] { return CFindReplaceDlg::GetOpen() == nullptr; }, 2));
  std::vector<CString> names;
  const CDorvoObjList& children = scene->GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) names.push_back(children.GetNext(p)->GetName());
  EXPECT_NE(std::find(names.begin(), names.end(), CString(u"pin_shape")), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), CString(u"pin_clip")), names.end());
  EXPECT_EQ(ActiveMovie()->GetStateList()->GetCount(), 1u);
  // Undo brings both names back at once.
  ActiveMovie()->Undo();
  // Undo brings back a copy of the movie: its scene is a new object.
  CDocObj* undone = ActiveMovie()->GetDocObj();
  CDorvoObj* restored = undone->GetChildAt(undone->GetChildren().GetHeadPosition());
  names.clear();
  for (POSITION p = restored->GetChildren().GetHeadPosition(); p;)
    names.push_back(restored->GetChildren().GetNext(p)->GetName());
  EXPECT_NE(std::find(names.begin(), names.end(), CString(u"needle_shape")), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), CString(u"needle_clip")), names.end());

  // Opened again, Replace starts with the last search and replacement
  // texts, and Find with the last search.
  auto field = [](wxDialog& d, int id) {
    auto* t = dynamic_cast<wxTextCtrl*>(d.FindWindow(id));
    return t ? std::string(t->GetValue().utf8_str()) : std::string("(none)");
  };
  for (UINT command : {dialog_commands::kReplace, dialog_commands::kFind}) {
    CFindReplaceDlg* again = OpenFindWindow(command);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(field(*again, CFindReplaceDlg::kIdFind), "needle") << command;
    if (command == dialog_commands::kReplace) {
      EXPECT_EQ(field(*again, CFindReplaceDlg::kIdReplace), "pin");
    }
    EXPECT_TRUE(again->FindWindow(CFindReplaceDlg::kIdFindNext)->IsEnabled()) << "a text to look for";
    Pump(0.2);
    Screenshot(again, command == dialog_commands::kReplace ? "reopened-replace" : "reopened-find");
    Press(*again, kIdCancel);
    EXPECT_TRUE(PumpUntil([&] { return CFindReplaceDlg::GetOpen() == nullptr; }, 2));
  }
}

// Replace changes the text where the selection holds it: the user selected
// the script's second needle after Find Next showed the first.
TEST_F(CommandDialogWindows, ReplaceChangesWhatTheSelectionHoldsNotThePlaceShownLast) {
  using D = CFindReplaceDlg;
  CSymbolObj* clip = Named(scene, u"needle_clip");
  ASSERT_NE(clip, nullptr);
  clip->SetScriptText(CString(u"trace(\"needle\");\ntrace(\"needle\");\n"), false);
  CFindReplaceDlg* dlg = OpenFindWindow(dialog_commands::kReplace);
  ASSERT_NE(dlg, nullptr);
  Type(*dlg, D::kIdFind, "needle");
  Type(*dlg, D::kIdReplace, "pin");
  Check(*dlg, D::kIdScopeScript, true);
  Check(*dlg, D::kIdDown, true);
  Press(*dlg, D::kIdFindNext);
  ASSERT_TRUE(PumpUntil([&] { return clip->GetScriptSelStart() == 7; }, 2));
  clip->SetScriptSelection(24, 30);
  ASSERT_TRUE(PumpUntil([&] { return dlg->FindWindow(D::kIdReplaceOne)->IsEnabled(); }, 2));
  Press(*dlg, D::kIdReplaceOne);
  EXPECT_EQ(clip->GetRawScriptText(), CString(u"trace(\"needle\");\ntrace(\"pin\");\n"));
  // Then on to the next place: the first needle, kept.
  EXPECT_EQ(clip->GetScriptSelStart(), 7);
  // A selection that holds no needle leaves Replace disabled.
  clip->SetScriptSelection(0, 5);
  EXPECT_TRUE(PumpUntil([&] { return !dlg->FindWindow(D::kIdReplaceOne)->IsEnabled(); }, 2));
  Screenshot(dlg, "replace-selection");
}

// Find Next and Previous have nothing to look for before a search; from
// the window, nothing found says so. Replace waits until the selection
// holds the text, "Current script" until the script panel shows a script,
// and a search in the selected part of a script keeps to that part while
// each hit moves the selection, giving it back when the window closes.
TEST_F(CommandDialogWindows, FindNextKeepsToTheSelectedScriptAndSaysWhenNothingIsFound) {
  using D = CFindReplaceDlg;
  CSymbolObj* clip = Named(scene, u"needle_clip");
  ASSERT_NE(clip, nullptr);
  clip->SetScriptText(CString(u"// needle\ntrace(\"needle\");\ntrace(\"needle\");\n"), false);
  EXPECT_FALSE(IsEnabled(dialog_commands::kFindNext));
  EXPECT_FALSE(IsEnabled(dialog_commands::kFindPrevious));
  CFindReplaceDlg* dlg = OpenFindWindow(dialog_commands::kReplace);
  ASSERT_NE(dlg, nullptr);
  Type(*dlg, D::kIdFind, "needle");
  Type(*dlg, D::kIdReplace, "pin");
  Check(*dlg, D::kIdScopeEntire, true);
  Check(*dlg, D::kIdDown, true);
  EXPECT_TRUE(PumpUntil([&] { return IsEnabled(dialog_commands::kFindNext); }, 2));
  // Nothing selected holds the text yet.
  EXPECT_TRUE(PumpUntil([&] { return !dlg->FindWindow(D::kIdReplaceOne)->IsEnabled(); }, 2));
  EXPECT_FALSE(dlg->FindWindow(D::kIdCurrentScript)->IsEnabled()) << "no script panel shows a script";
  Press(*dlg, D::kIdFindNext);
  EXPECT_TRUE(PumpUntil([&] { return dlg->FindWindow(D::kIdReplaceOne)->IsEnabled(); }, 2));

  // On to the clip, which the script panel follows; shown, its script is
  // the current one. Then its second and third needles selected.
  CScriptPanelBar* bar = Frame()->GetScriptPanelBar();
  auto panelShowsClip = [&] { return bar && bar->GetScriptPanel() && bar->GetScriptPanel()->GetObject() == clip; };
  for (int i = 0; i < 4 && !panelShowsClip(); ++i) {
    Press(*dlg, D::kIdFindNext);
    PumpUntil(panelShowsClip, 1);
  }
  ASSERT_TRUE(panelShowsClip());
  EXPECT_FALSE(dlg->FindWindow(D::kIdCurrentScript)->IsEnabled()) << "the panel is hidden";
  Frame()->ShowPanelBar(bar);
  EXPECT_TRUE(PumpUntil([&] { return dlg->FindWindow(D::kIdCurrentScript)->IsEnabled(); }, 3));
  clip->SetScriptSelection(10, 43);
  Check(*dlg, D::kIdSelectedScript, true);
  EXPECT_TRUE(PumpUntil([&] { return dlg->FindWindow(D::kIdFindNext)->IsEnabled(); }, 2));
  std::vector<int> starts;
  for (int i = 0; i < 3; ++i) {
    Press(*dlg, D::kIdFindNext);
    Pump(0.05);
    starts.push_back(clip->GetScriptSelStart());
  }
  EXPECT_EQ(starts, (std::vector<int>{17, 34, 17}));
  Pump(0.2);
  Screenshot(dlg, "selected-script");
  {
    // Nothing found is said in a message.
    ScopedServices<ScriptedServices> services;
    Type(*dlg, D::kIdFind, "trace");
    Press(*dlg, D::kIdFindNext);
    EXPECT_EQ(clip->GetScriptSelStart(), 27) << "on from the last place, in the range";
    Type(*dlg, D::kIdFind, "haystack");
    Press(*dlg, D::kIdFindNext);
    ASSERT_EQ(services->messages.size(), 1u);
    EXPECT_EQ(services->messages[0].text, CString(u"Cannot find 'haystack'"));
  }
  Press(*dlg, kIdCancel);
  EXPECT_TRUE(PumpUntil([&] { return CFindReplaceDlg::GetOpen() == nullptr; }, 2));
  EXPECT_EQ(clip->GetScriptSelStart(), 10);
  EXPECT_EQ(clip->GetScriptSelEnd(), 43);
  EXPECT_NE(clip->GetRawScriptText().Find(CString(u"needle")), -1) << "nothing replaced";
}

TEST_F(CommandDialogWindows, FindHasNoReplacementAndSearchesEveryOpenMovieWhenAsked) {
  CDorvoDoc* first = ActiveMovie();
  CFindReplaceDlg* dlg = OpenFindWindow(dialog_commands::kFind);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->FindWindow(CFindReplaceDlg::kIdReplace), nullptr);
  EXPECT_EQ(dlg->FindWindow(CFindReplaceDlg::kIdReplaceAll), nullptr);
  Type(*dlg, CFindReplaceDlg::kIdFind, "NEEDLE");
  Check(*dlg, CFindReplaceDlg::kIdScopeEntire, true);
  Check(*dlg, CFindReplaceDlg::kIdMatchCase, true);
  Press(*dlg, CFindReplaceDlg::kIdAdvanced);
  Press(*dlg, CFindReplaceDlg::kIdFindAll);
  EXPECT_EQ(Rows(*dlg), 0);
  Check(*dlg, CFindReplaceDlg::kIdMatchCase, false);
  Press(*dlg, CFindReplaceDlg::kIdFindAll);
  EXPECT_EQ(Rows(*dlg), 3);
  // Replace while Find is open: Find closes and Replace comes up.
  EXPECT_TRUE(Frame()->ExecuteCommand(dialog_commands::kReplace));
  dlg = CFindReplaceDlg::GetOpen();
  ASSERT_NE(dlg, nullptr);
  EXPECT_NE(dlg->FindWindow(CFindReplaceDlg::kIdReplace), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return dlg->IsShownOnScreen(); }, 3));
  Press(*dlg, CFindReplaceDlg::kIdAdvanced);

  // A second movie with a clip of the name: searched only when asked.
  ASSERT_TRUE(OpenNewMovie());
  CDorvoDoc* second = ActiveMovie();
  ASSERT_NE(second, first);
  CDocObj* otherRoot = second->GetDocObj();
  auto* otherScene = DYNAMIC_DOWNCAST(CSceneObj, otherRoot->GetChildAt(otherRoot->GetChildren().GetHeadPosition()));
  ASSERT_NE(otherScene, nullptr);
  auto* far = new CSpriteObj(otherScene, false);
  otherScene->AddChildTail(far);
  far->SetName(CString(u"far_needle"));
  Type(*dlg, CFindReplaceDlg::kIdFind, "needle");
  Press(*dlg, CFindReplaceDlg::kIdFindAll);
  EXPECT_EQ(Rows(*dlg), 1) << "the active movie only";
  Check(*dlg, CFindReplaceDlg::kIdAllDocuments, true);
  Press(*dlg, CFindReplaceDlg::kIdFindAll);
  EXPECT_EQ(Rows(*dlg), 4);
  // Each row names its movie.
  if (auto* list = dynamic_cast<wxListCtrl*>(dlg->FindWindow(CFindReplaceDlg::kIdResults))) {
    EXPECT_EQ(list->GetColumnCount(), 4);
    int inSecond = 0;
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (list->GetItemText(row, 0) == ToWx(second->GetTitle())) ++inSecond;
    EXPECT_EQ(inSecond, 1);
  }
  // Find Next goes through the places of both movies, each one's movie
  // brought to the front with the object selected.
  std::vector<CDorvoDoc*> shown;
  for (int i = 0; i < 4; ++i) {
    Press(*dlg, CFindReplaceDlg::kIdFindNext);
    Pump(0.1);
    shown.push_back(ActiveMovie());
  }
  EXPECT_NE(std::find(shown.begin(), shown.end(), first), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), second), shown.end());
  // The current script belongs to one movie: while every movie is
  // searched the script scopes are off, and with one of them the box is.
  EXPECT_FALSE(dlg->FindWindow(CFindReplaceDlg::kIdCurrentScript)->IsEnabled());
  EXPECT_FALSE(dlg->FindWindow(CFindReplaceDlg::kIdSelectedScript)->IsEnabled());
  // (With the script panel showing the current script.)
  Frame()->ShowPanelBar(Frame()->GetScriptPanelBar());
  Check(*dlg, CFindReplaceDlg::kIdAllDocuments, false);
  EXPECT_TRUE(PumpUntil([&] { return dlg->FindWindow(CFindReplaceDlg::kIdCurrentScript)->IsEnabled(); }, 3));
  Check(*dlg, CFindReplaceDlg::kIdCurrentScript, true);
  Pump(0.1);
  EXPECT_TRUE(PumpUntil([&] { return !dlg->FindWindow(CFindReplaceDlg::kIdAllDocuments)->IsEnabled(); }, 2));
  Screenshot(dlg, "all-documents");
  // Selected Script without a selected range in the script: nothing to search.
  CDocObj* active = ActiveMovie()->GetDocObj();
  active->ClearSelectionQuiet();
  active->SelectChild(active->GetChildAt(active->GetChildren().GetHeadPosition()));
  active->UpdateAllViews();
  // The choice itself is off then, and a scope left on it finds nothing.
  EXPECT_TRUE(PumpUntil([&] { return !dlg->FindWindow(CFindReplaceDlg::kIdSelectedScript)->IsEnabled(); }, 2));
  Check(*dlg, CFindReplaceDlg::kIdSelectedScript, true);
  EXPECT_TRUE(PumpUntil([&] { return !dlg->FindWindow(CFindReplaceDlg::kIdFindNext)->IsEnabled(); }, 2));
  Check(*dlg, CFindReplaceDlg::kIdScopeEntire, true);
  EXPECT_TRUE(PumpUntil([&] { return dlg->FindWindow(CFindReplaceDlg::kIdFindNext)->IsEnabled(); }, 2));
  Press(*dlg, kIdCancel);
  EXPECT_TRUE(PumpUntil([&] { return CFindReplaceDlg::GetOpen() == nullptr; }, 2));
  // The next window starts with the choices this one closed with.
  CFindReplaceDlg again(nullptr, false);
  EXPECT_EQ(again.m_scope, CFindReplaceDlg::kEntireDocument);
}


// A second movie closed to hide stays open behind the windows: Replace All
// over every open movie changes its clip too, and the movie shown.
TEST_F(CommandDialogWindows, ReplaceAllOverEveryOpenMovieReachesAHiddenOne) {
  CDorvoDoc* first = ActiveMovie();
  ASSERT_TRUE(OpenNewMovie());
  CDorvoDoc* hidden = ActiveMovie();
  ASSERT_NE(hidden, first);
  CDocObj* hiddenRoot = hidden->GetDocObj();
  auto* hiddenScene = DYNAMIC_DOWNCAST(CSceneObj, hiddenRoot->GetChildAt(hiddenRoot->GetChildren().GetHeadPosition()));
  ASSERT_NE(hiddenScene, nullptr);
  auto* far = new CSpriteObj(hiddenScene, false);
  hiddenScene->AddChildTail(far);
  far->SetName(CString(u"far_needle"));
  hidden->SetModifiedFlag(FALSE);
  hidden->SetCloseToHide(true);
  ASSERT_TRUE(Frame()->ExecuteCommand(57602));  // File > Close
  ASSERT_TRUE(PumpUntil([&] { return hidden->IsAfterOpenPending() && ActiveMovie() == first; }, 3));
  const std::vector<CDorvoDoc*> listed = GetOpenMovieDocuments(MovieDocumentOrder::Listed, false);
  ASSERT_EQ(std::find(listed.begin(), listed.end(), hidden), listed.end()) << "the closed movie is hidden";

  CFindReplaceDlg* dlg = OpenFindWindow(dialog_commands::kReplace);
  ASSERT_NE(dlg, nullptr);
  Type(*dlg, CFindReplaceDlg::kIdFind, "needle");
  Type(*dlg, CFindReplaceDlg::kIdReplace, "pin");
  Check(*dlg, CFindReplaceDlg::kIdScopeLayout, true);
  Press(*dlg, CFindReplaceDlg::kIdAdvanced);
  Check(*dlg, CFindReplaceDlg::kIdAllDocuments, true);
  std::string told;
  SetModalHookForTesting([&](wxDialog& box) {
    if (auto* message = dynamic_cast<wxMessageDialogBase*>(&box)) told = std::string(message->GetMessage().utf8_str());
    return int(wxID_OK);
  });
  Press(*dlg, CFindReplaceDlg::kIdReplaceAll);
  EXPECT_EQ(told, "3 replacement(s) made");
  EXPECT_EQ(far->GetName(), CString(u"far_pin")) << "the hidden movie's clip";
  EXPECT_TRUE(hidden->IsModified());
  std::vector<CString> names;
  const CDorvoObjList& children = scene->GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) names.push_back(children.GetNext(p)->GetName());
  EXPECT_EQ(names, (std::vector<CString>{CString(u"pin_shape"), CString(u"pin_clip")}));
  Pump(0.2);
  Screenshot(dlg, "replaced-in-hidden-movie");
  hidden->SetCloseToHide(false);
  hidden->SetModifiedFlag(FALSE);
}

// The find field takes several lines (Ctrl+Enter starts a new one, Enter
// finds), which find a script written with Windows line breaks; Find All
// shows the place the selection stands at as the selected row; and Find
// Next over every open movie goes on from the selection the user made,
// not from the place it showed last.
TEST_F(CommandDialogWindows, TheFindFieldTakesLinesAndFindNextGoesOnFromTheSelection) {
  using D = CFindReplaceDlg;
  CDorvoDoc* first = ActiveMovie();
  CSymbolObj* shape = Named(scene, u"needle_shape");
  CSymbolObj* clip = Named(scene, u"needle_clip");
  ASSERT_TRUE(shape && clip);
  clip->SetScriptText(CString(u"first line\r\nsecond line\r\ntrace(needle);\n"), false);
  CFindReplaceDlg* dlg = OpenFindWindow(dialog_commands::kReplace);
  ASSERT_NE(dlg, nullptr);
  Check(*dlg, D::kIdScopeScript, true);
  Check(*dlg, D::kIdDown, true);
  Press(*dlg, D::kIdAdvanced);
  auto* field = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(D::kIdFind));
  ASSERT_TRUE(field && field->IsMultiLine());
  // Typed as a user types: a click in the field (the pointer coming in
  // from outside the window, which may still be moving into place), two
  // lines, and Enter.
  test_support::SentInput sim;
  auto centre = [](wxWindow* w) { return w->GetScreenRect().GetPosition() + w->GetScreenRect().GetSize() / 2; };
  EXPECT_TRUE(PumpUntil([&] {
    sim.MouseMove(dlg->GetScreenRect().GetTopLeft() - wxPoint(10, 10));
    Pump(0.05);
    sim.MouseMove(centre(field));
    sim.MouseClick();
    return PumpUntil([&] { return wxWindow::FindFocus() == field; }, 0.5);
  }, 5));
  sim.Text("line");
  sim.CharNow(WXK_RETURN, wxMOD_CONTROL);
  sim.Text("second");
  EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "line\nsecond"; }, 5)) << field->GetValue().utf8_str();
  sim.CharNow(WXK_RETURN);
  // "line\r\nsecond" in the script: 6 to 18.
  EXPECT_TRUE(PumpUntil([&] { return clip->GetScriptSelStart() == 6 && clip->GetScriptSelEnd() == 18; }, 5))
      << clip->GetScriptSelStart() << "-" << clip->GetScriptSelEnd();
  EXPECT_EQ(field->GetValue(), "line\nsecond") << "Enter found, it did not type";
  EXPECT_TRUE(scene->IsChildObjectSelected(clip));
  // The place found is where the selection stands: its row is selected.
  Press(*dlg, D::kIdFindAll);
  auto* list = dynamic_cast<wxListCtrl*>(dlg->FindWindow(D::kIdResults));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_TRUE(list->GetItemState(0, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED);
  ASSERT_EQ(dlg->GetHits().size(), 1u);
  EXPECT_EQ(dlg->GetHits()[0].state, SFindHit::kHitAtPosition);
  Pump(0.2);
  Screenshot(dlg, "two-line-find");
  // Find Next goes on to the next place; its row becomes the selected one.
  Type(*dlg, D::kIdFind, "line");
  Press(*dlg, D::kIdFindAll);
  ASSERT_EQ(list->GetItemCount(), 2);
  Press(*dlg, D::kIdFindNext);
  EXPECT_TRUE(PumpUntil([&] { return clip->GetScriptSelStart() == 19; }, 3)) << clip->GetScriptSelStart();
  EXPECT_FALSE(list->GetItemState(0, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED);
  EXPECT_TRUE(list->GetItemState(1, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED);

  // A second movie; the search goes through both.
  ASSERT_TRUE(OpenNewMovie());
  CDorvoDoc* second = ActiveMovie();
  CDocObj* otherRoot = second->GetDocObj();
  auto* otherScene = DYNAMIC_DOWNCAST(CSceneObj, otherRoot->GetChildAt(otherRoot->GetChildren().GetHeadPosition()));
  ASSERT_NE(otherScene, nullptr);
  auto* far = new CSpriteObj(otherScene, false);
  otherScene->AddChildTail(far);
  far->SetName(CString(u"far_needle"));
  first->GetWindows().ActivateDocument(first);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() == first; }, 3));
  Type(*dlg, D::kIdFind, "needle");
  Check(*dlg, D::kIdScopeEntire, true);
  Check(*dlg, D::kIdAllDocuments, true);
  auto select = [&](CSymbolObj* o) {
    root->ClearSelectionQuiet();
    root->SelectChild(scene);
    scene->SelectChild(o);
    o->SetScriptSelection(-1, -1);
    root->UpdateAllViews();
  };
  // The shape selected: Find Next goes on to the clip's name.
  auto onClipName = [&] {
    return ActiveMovie() == first && scene->IsChildObjectSelected(clip) && !scene->IsChildObjectSelected(shape) &&
           clip->GetScriptSelStart() < 0;
  };
  select(shape);
  Press(*dlg, D::kIdFindNext);
  EXPECT_TRUE(PumpUntil(onClipName, 3));
  // The user picks the shape again: from there, not from the clip's name.
  select(shape);
  Press(*dlg, D::kIdFindNext);
  EXPECT_TRUE(PumpUntil(onClipName, 3)) << "went on from the place shown last";
  // The caret put after the needle of the clip's script: on into the
  // second movie; then up again, back to that needle.
  const int needleEnd = clip->GetRawScriptText().Find(CString(u"needle")) + 6;
  clip->SetScriptSelection(needleEnd, needleEnd);
  Press(*dlg, D::kIdFindNext);
  EXPECT_TRUE(PumpUntil([&] { return ActiveMovie() == second && otherScene->IsChildObjectSelected(far); }, 3));
  Pump(0.2);
  Screenshot(Frame(), "found-in-the-second-movie");
  Check(*dlg, D::kIdUp, true);
  Press(*dlg, D::kIdFindNext);
  EXPECT_TRUE(PumpUntil([&] {
    return ActiveMovie() == first && scene->IsChildObjectSelected(clip) && clip->GetScriptSelStart() == needleEnd - 6;
  }, 3)) << (ActiveMovie() == first) << scene->IsChildObjectSelected(clip) << " " << clip->GetScriptSelStart() << " "
         << Status(*dlg);
  Press(*dlg, kIdCancel);
  EXPECT_TRUE(PumpUntil([&] { return CFindReplaceDlg::GetOpen() == nullptr; }, 2));
}
CSymbolObj* Named(CSceneObj* scene, const char16_t* name) {
  const CDorvoObjList& children = scene->GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;)
    if (CDorvoObj* o = children.GetNext(p); o->GetName() == name) return DYNAMIC_DOWNCAST(CSymbolObj, o);
  return nullptr;
}

TEST_F(CommandDialogWindows, TheMotionPathDialogSetsHowTheObjectsFollowThePath) {
  // A stroked path of two edges, selected last.
  auto* path = new CGraphicObj(scene);
  scene->AddChildTail(path);
  path->SetName(CString(u"path"));
  auto* part = new CShapeWithStyle();
  path->GetOwnCore()->AddShape(part);
  part->GetLineStyles().AddSolid(nullptr, CColor(0, 0, 0, 255), 20);
  part->AddMoveTo(0, 0);
  part->AddEdge(CPoint(2000, 0), 1, 0, 0);
  part->AddEdge(CPoint(2000, 1000), 1, 0, 0);
  path->CenterSymbolOnOrigin();
  scene->ClearSelection();
  scene->AddChildToSelection(Named(scene, u"needle_shape"), false);
  scene->AddChildToSelection(path, false);
  ActiveMovie()->GetStateList()->Clear();
  ASSERT_TRUE(IsEnabled(doccmd::kAddMotionPath));
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    seen = true;
    dlg.Show();
    PumpUntil([&] { return dlg.IsShownOnScreen(); }, 2);
    Type(dlg, CAddMotionPathDlg::kIdVelocity, "25");
    Check(dlg, CAddMotionPathDlg::kIdReverse, true);
    Check(dlg, CAddMotionPathDlg::kIdOrient, true);
    Pump(0.2);
    Screenshot(&dlg, "motion_path");
    Press(dlg, kIdOk);
    return int(wxID_CANCEL);
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kAddMotionPath));
  EXPECT_TRUE(seen);
  // One move per edge, the path gone, one undo entry; the choices kept.
  EXPECT_EQ(Named(scene, u"path"), nullptr);
  ASSERT_NE(Named(scene, u"needle_shape"), nullptr);
  EXPECT_EQ(Named(scene, u"needle_shape")->GetEffectList().GetEffects().size(), 2u);
  EXPECT_EQ(ActiveMovie()->GetStateList()->GetCount(), 1u);
  EXPECT_EQ(root->GetMotionPathVelocity(), 25);
  const CDocObj::SMotionPathOptions kept = root->ReadMotionPathOptions();
  EXPECT_TRUE(kept.reverse);
  EXPECT_TRUE(kept.orientToPath);
  EXPECT_FALSE(kept.overrideAngle);
}

TEST_F(CommandDialogWindows, CancellingTheCutDialogChangesNothingAndOkCutsAsChosen) {
  scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(200, -100, 300, 600), CColor(0, 0, 200),
                                                 CString(u"knife")));
  scene->ClearSelection();
  scene->AddChildToSelection(Named(scene, u"needle_shape"), false);
  scene->AddChildToSelection(Named(scene, u"knife"), false);
  ActiveMovie()->GetStateList()->Clear();
  ASSERT_TRUE(IsEnabled(doccmd::kShapeCut));
  CDocObj::WriteCutOptions(CDocObj::SCutOptions{});
  SetModalHookForTesting([&](wxDialog&) { return int(wxID_CANCEL); });
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kShapeCut));
  EXPECT_EQ(ActiveMovie()->GetStateList()->GetCount(), 0u);
  EXPECT_NE(Named(scene, u"knife"), nullptr);

  SetModalHookForTesting([&](wxDialog& dlg) {
    dlg.Show();
    PumpUntil([&] { return dlg.IsShownOnScreen(); }, 2);
    auto* others = dynamic_cast<CXFlatButton*>(dlg.FindWindow(CCutShapeDlg::kIdCutOthers));
    EXPECT_TRUE(others && others->GetCheck() == 1) << "the default";
    auto* remove = dynamic_cast<CXFlatButton*>(dlg.FindWindow(CCutShapeDlg::kIdRemovePaths));
    EXPECT_TRUE(remove && remove->GetCheck() == 1) << "the default";
    Check(dlg, CCutShapeDlg::kIdRemovePaths, false);
    Pump(0.2);
    Screenshot(&dlg, "cut");
    Press(dlg, kIdOk);
    return int(wxID_CANCEL);
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kShapeCut));
  // The knife stays; the shape it crossed is in two pieces.
  EXPECT_NE(Named(scene, u"knife"), nullptr);
  EXPECT_EQ(ActiveMovie()->GetStateList()->GetCount(), 1u);
  EXPECT_FALSE(CDocObj::ReadCutOptions().removeCuttingPaths);
  EXPECT_TRUE(CDocObj::ReadCutOptions().cutOthers);
}

}  // namespace command_dialogs
}  // namespace app_test
