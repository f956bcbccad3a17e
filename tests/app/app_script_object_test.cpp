// "_app" in the design-time scripts of the running application: the open
// movies and the active one, the working-folder mode by name, opening and
// asking about movies, the progress display and the message box.
#include <gtest/gtest.h>

#include "app_env.h"
#include "components/script_engine.h"
#include "components/values/qj_scope.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "files/temp_files.h"
#include "model/dorvo_script_object.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "shell/app_script_object.h"
#include "shell/command_table.h"
#include "shell/dorvo_frame.h"
#include "stage/stage_window.h"
#include "support/artifacts.h"

namespace app_test {
namespace {

// The value of an expression, and statements run, on `host` (a fresh
// object when none is given).
CQJValue EvalApp(const CString& expression, CQJObjectHandle host = CQJObjectHandle()) {
  // A call without a host gets a fresh object, so a variable one script leaves on its own object
  // is gone in the next call. Pass the same host to both calls when the second needs it.
  if (host.IsNull()) host = NewScriptObject();
  CQJScope scope;
  scope.Init(host, nullptr);
  const ScriptRunResult r = RunScriptInScope(scope, expression, false);
  // A script error is recorded as a test failure but does not stop the caller, which then goes on
  // with whatever value the failed run left.
  EXPECT_TRUE(r.ok) << expression.ToUtf8() << ": " << r.message.ToUtf8();
  return r.value;
}

// Runs whole statements through RunScriptOnObject instead of a scope and drops their value; a
// failure is reported as in EvalApp.
void ExecApp(const CString& statements, CQJObjectHandle host = CQJObjectHandle()) {
  if (host.IsNull()) host = NewScriptObject();
  const ScriptRunResult r = RunScriptOnObject(host, statements, CString(u"test"));
  EXPECT_TRUE(r.ok) << statements.ToUtf8() << ": " << r.message.ToUtf8();
}

TEST(AppScriptObject, WorkingFolderModesByName) {
  // The position in this array is the mode number, so the order matters: CUSTOM is 3 and AVI is 6,
  // the numbers expected below and in the later test that sets the mode.
  const char16_t* names[] = {u"QMV", u"SWF", u"PUBLISH", u"CUSTOM", u"EXE", u"FLV", u"AVI", u"GIF", u"PNG"};
  for (int mode = 0; mode < 9; ++mode) {
    EXPECT_EQ(WorkingFolderModeName(mode), CString(names[mode]));
    EXPECT_EQ(WorkingFolderModeFromName(CString(names[mode])), mode);
  }
  // Lower case finds the same mode, and an unknown name falls back to 3, CUSTOM, instead of giving
  // an error value.
  EXPECT_EQ(WorkingFolderModeFromName(u"avi"), 6);
  EXPECT_EQ(WorkingFolderModeFromName(u"elsewhere"), 3);
}

TEST(AppScriptObject, ScriptsSeeTheOpenMoviesAndTheActiveOne) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  CDorvoDoc* movie = ActiveMovie();
  ASSERT_NE(movie, nullptr);

  const CQJValue active = EvalApp(u"_app.activeMovie");
  // The pointers are compared, so the script must get the very object that belongs to the document
  // and not an equal copy.
  EXPECT_EQ(active.GetObject(), GetScriptObjectOf(*movie->GetDocObj()).GetPointer());
  EXPECT_TRUE(EvalApp(u"_app.activeDoc == _app.activeMovie").ToBoolean());

  // The expected count is taken from the program, not written as 1, because movies left open by
  // earlier tests count as well.
  const size_t open = GetOpenMovieDocuments(MovieDocumentOrder::Listed, true).size();
  EXPECT_EQ(int(EvalApp(u"_app.movies.length").ToNumber()), int(open)) << "hidden movies too";
  EXPECT_TRUE(EvalApp(u"_app.children.length == _app.elements.length").ToBoolean());
  const CString title = movie->GetTitle();
  ASSERT_FALSE(title.IsEmpty());
  // The title is pasted into a script string literal, which works as long as it holds no quote or
  // backslash.
  EXPECT_EQ(EvalApp(CString(u"_app.namedMovie[\"") + title + u"\"]").GetObject(), active.GetObject());

  // Other names are the object's own.
  ExecApp(u"_app.myNote = 5;");
  // The two calls run on different host objects, so the 5 can only have been kept by _app itself;
  // 5 + 1 gives 6.
  EXPECT_EQ(EvalApp(u"_app.myNote + 1").ToNumber(), 6);
  Frame()->ExecuteCommand(cmd::kFileClose);
  Pump(0.1);
}

// The active movie's zoom, read and set by a script, is the stage's.
TEST(AppScriptObject, AMoviesZoomIsTheStagesZoom) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  ASSERT_NE(ActiveMovie(), nullptr);
  CStageWindow* stage = Frame()->GetStage();
  ASSERT_NE(stage, nullptr);
  // The starting zoom is compared with the stage's own, so the check holds whatever zoom new
  // movies open at.
  EXPECT_NEAR(EvalApp(u"_app.activeMovie.zoomFactor").ToNumber(), stage->Controller().View().GetZoom(), 1e-9);
  ExecApp(u"_app.activeMovie.zoomFactor = 2;");
  EXPECT_NEAR(stage->Controller().View().GetZoom(), 2.0, 1e-9);
  EXPECT_NEAR(EvalApp(u"_app.activeMovie.zoomFactor").ToNumber(), 2.0, 1e-9);
  ExecApp(u"_app.activeMovie.zoomFactor = 0.5;");
  EXPECT_NEAR(stage->Controller().View().GetZoom(), 0.5, 1e-9);
  // A zoom written by a script counts as a change of the movie.
  EXPECT_TRUE(ActiveMovie()->IsModified());
  // Clearing the flag leaves File Close no changes to ask about; a question here would hold up the
  // test.
  ActiveMovie()->SetModifiedFlag(false);
  Frame()->ExecuteCommand(cmd::kFileClose);
  Pump(0.1);
}

// A script's addItem in the running program: the symbol is selected and
// opened with the new instance selected in it, so the user's next command
// (here Delete) acts inside it.
TEST(AppScriptObject, AddItemOpensTheSymbolForTheUsersNextCommand) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  CDorvoDoc* movie = ActiveMovie();
  ASSERT_NE(movie, nullptr);
  CDocObj* root = movie->GetDocObj();
  CSymbolObj* scene = root->GetCommandTimeline();
  ASSERT_NE(scene, nullptr);
  CSymbolObj* star = scene->AddRectangleShape(CRect(0, 0, 600, 600));
  ASSERT_NE(star, nullptr);
  // With the star as the sole selected child, AddSelectionToLibrary stores just that shape, under
  // the name addItem looks up below.
  scene->ClearSelection();
  scene->AddChildToSelection(star, false);
  ASSERT_TRUE(root->AddSelectionToLibrary(CString(u"Star")));
  // An empty symbol placed in the scene; its name is what lets the script reach it as
  // currentTimeline.grp.
  auto* group = new CSymbolObj(scene);
  scene->AddChildTail(group);
  group->SetName(CString(u"grp"));
  // Nothing is selected before the script runs, so the selection found afterwards comes from
  // addItem.
  scene->ClearSelection();

  EXPECT_TRUE(EvalApp(u"_app.activeMovie.currentTimeline.grp.addItem({x: 30, y: 40}, \"Star\")").ToBoolean());
  ASSERT_EQ(group->GetChildCount(), 1);
  EXPECT_TRUE(group->IsExpanded());
  EXPECT_TRUE(scene->IsChildObjectSelected(group));
  // The selection's owner decides what Delete removes: with the group as owner it is the instance
  // inside it, not the group, although the group is selected in the scene too.
  EXPECT_EQ(root->GetSelectionOwner(), group);
  Pump(0.2);
  Screenshot(Frame(), "opened");
  EXPECT_TRUE(doccmd::RunDocumentCommand(*movie, doccmd::kDelete));
  EXPECT_EQ(group->GetChildCount(), 0) << "the new instance went";
  EXPECT_NE(scene->FindChild(group), nullptr) << "the symbol stays";
  movie->SetModifiedFlag(false);
  Frame()->ExecuteCommand(cmd::kFileClose);
  Pump(0.1);
}

TEST(AppScriptObject, TheWorkingFolderModeIsSetByNameWithoutCase) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  // The mode belongs to the program and outlasts this test, so it is put back at the end. The
  // checks between are EXPECTs, which do not return early and skip that.
  const int before = GetWorkingFolderMode();
  ExecApp(u"_app.workingFolderMode = \"avi\";");
  EXPECT_EQ(EvalApp(u"_app.workingFolderMode").ToString(), u"AVI");
  EXPECT_EQ(GetWorkingFolderMode(), 6);
  // An unknown name is not refused and does not leave AVI in place: the mode becomes CUSTOM.
  ExecApp(u"_app.workingFolderMode = \"Somewhere\";");
  EXPECT_EQ(EvalApp(u"_app.workingFolderMode").ToString(), u"CUSTOM");
  SetWorkingFolderMode(before);
}

TEST(AppScriptObject, OpenIsOpenAndCloseGoByPath) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ScopedServices<ScriptedServices> services;
  kovrin::test::TempDir dir;
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  // Saving and then closing leaves a movie that exists on disk but is not open, the state the
  // first isOpen check needs.
  const CString path = CString::FromUtf8(dir.File("scripted.qmv"));
  ASSERT_TRUE(ActiveMovie()->OnSaveDocument(path, nullptr));
  Frame()->ExecuteCommand(cmd::kFileClose);
  Pump(0.2);
  // May be null when no other movie is open; the check after open compares against it either way.
  CDorvoDoc* active = ActiveMovie();

  const CString quoted = CString(u"\"") + path + u"\"";
  const CString isOpen = CString(u"_app.isOpen(") + quoted + u")";
  EXPECT_FALSE(EvalApp(isOpen).ToBoolean());
  EXPECT_TRUE(EvalApp(CString(u"_app.open([") + quoted + u"])").IsObject()) << "the movie opened";
  EXPECT_EQ(ActiveMovie(), active) << "opened without becoming the active movie";
  EXPECT_TRUE(EvalApp(isOpen).ToBoolean());
  // A missing path answers false and is no script error, which EvalApp would report.
  EXPECT_FALSE(EvalApp(u"_app.isOpen()").ToBoolean());
  // A method taken away from the application object does nothing.
  CQJObjectHandle host = NewScriptObject();
  // Both calls share this host so that o survives between them. Calling o.f makes o the receiver
  // instead of _app, and the result is undefined even though the movie is open at that moment.
  ExecApp(u"o = {f: _app.isOpen};", host);
  EXPECT_TRUE(EvalApp(CString(u"o.f(") + quoted + u")", host).IsUndefined());

  // The close does not happen inside the call, so events must be pumped before isOpen turns false;
  // each round of the wait asks again through a new script.
  ExecApp(CString(u"_app.close(") + quoted + u");");
  EXPECT_TRUE(PumpUntil([&] { return !EvalApp(isOpen).ToBoolean(); }, 5)) << "closed once the script is done";
}

TEST(AppScriptObject, ProgressAndMessageBoxes) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ScopedServices<ScriptedServices> services;
  ExecApp(u"_app.startProgress(\"Working\", true);");
  EXPECT_TRUE(EvalApp(u"_app.setProgress(5, 0)").ToBoolean());
  ASSERT_EQ(services->progress.size(), 1u);
  EXPECT_EQ(services->progress[0]->title, u"Working");
  EXPECT_TRUE(services->progress[0]->canCancel);
  // The position is turned into a percentage of the display's range, so the check does not depend
  // on its bounds: 5 of a total taken as 100 gives 5.
  EXPECT_EQ(services->progress[0]->pos * 100 / (services->progress[0]->upper - services->progress[0]->lower), 5)
      << "a total of 0 counts as 100";
  ExecApp(u"_app.endProgress();");
  EXPECT_TRUE(services->progress[0]->closed);

  // The answer must be queued before the script runs, because messageBox takes it during the call
  // and returns it as a name.
  services->messageAnswers.push_back({IDNO});
  EXPECT_EQ(EvalApp(u"_app.messageBox(\"Go on?\", \"yesno\")").ToString(), u"NO");
  ASSERT_EQ(services->messages.size(), 1u);
  // The low four bits of a message box style hold its set of buttons; the mask drops icon and
  // other flags.
  EXPECT_EQ(services->messages[0].style & 0xF, MB_YESNO);
  // An unknown kind of box gets a lone OK button. No answer is queued for this one, and the script
  // still receives OK.
  EXPECT_EQ(EvalApp(u"_app.messageBox(\"Hello\", \"whatever\")").ToString(), u"OK");
  EXPECT_EQ(services->messages[1].style & 0xF, MB_OK);
}

}  // namespace
}  // namespace app_test
