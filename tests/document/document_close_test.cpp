/*
 * Takes movie documents through closing, opening, undo and parameter copying, and checks both the
 * state they end in and the order in which others are told. Test versions of the windows, the hook
 * runner and the observer append to one shared log, so a single comparison shows how calls to
 * different receivers interleave. The fixture hands the windows to its template and the hooks to a
 * global slot, while an observer exists only in the tests that create one. Tests that compare the
 * log clear it right before the step they examine, which keeps the setup out of it. Message boxes
 * are answered from a queue in the scoped services and recorded there for checking.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/values/matrix3.h"
#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "document/doc_obj.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "model/component_hooks.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "platform/document_activity.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "text/text_obj.h"

namespace document_close_test {

namespace {

using kovrin::test::TempDir;

// What the windows, the hooks and the observers heard, in order.
std::vector<std::string> g_closeLog;

// Tracks the active movie as a frame would, so tests can see which one a close brings forward. It
// keeps a reference to the template, which therefore has to outlive it.
class TCloseWindows : public IMovieDocumentWindows {
 public:
  explicit TCloseWindows(DorvoDocTemplate& tmpl) : m_tmpl(tmpl) {}
  bool IsFrameClosing() const override { return false; }
  void StopPlaying(CDorvoDoc*) override { g_closeLog.push_back("stop playing"); }
  // Works at once rather than posting a command: when the call returns, the new movie is already
  // in the template's list and active.
  void SendFileNew() override {
    g_closeLog.push_back("file new");
    auto* doc = static_cast<CDorvoDoc*>(m_tmpl.CreateNewDocument());
    doc->OnNewDocument();
    active = doc;
  }
  CDorvoDoc* GetActiveMovieDocument() override { return active; }
  void ActivateDocument(CDorvoDoc* doc) override {
    g_closeLog.push_back("activate");
    active = doc;
  }
  void AfterOpen(CDorvoDoc*) override { g_closeLog.push_back("frame after open"); }
  void PostAutoShowProjectWizard() override { g_closeLog.push_back("wizard"); }
  // Borrowed, not owned. Deleting a document does not reset it.
  CDorvoDoc* active = nullptr;

 private:
  DorvoDocTemplate& m_tmpl;
};

class TCloseHooks : public IComponentHookRunner {
 public:
  // Hooks other than these two succeed without an entry, so the expected logs name only closing
  // and opening.
  bool RunHook(CDorvoObj*, int hook) override {
    if (hook == HOOK_BEFORE_CLOSE) g_closeLog.push_back("before close");
    if (hook == HOOK_AFTER_OPEN) g_closeLog.push_back("after open");
    return true;
  }
  // Which parameters were applied as changed, and whether the movie said it
  // was applying.
  bool ApplyParameterChanges(CDorvoObj* object) override {
    // The entry is each changed name followed by a space, then the state. One changed parameter
    // "title" during applying gives "title applying"; with no changes the state stands alone.
    std::string entry;
    std::vector<CString> changed;
    if (CQJObjectBase* params = object->GetParametersObject(false)) params->GetChangedProperties(changed);
    for (const CString& name : changed) entry += name.ToUtf8() + " ";
    IDocRoot* root = object->AsDocRoot();
    // An object that is no movie root counts as not applying.
    entry += root && root->IsApplying() ? "applying" : "not applying";
    g_closeLog.push_back(entry);
    return true;
  }
  bool Apply(CDorvoObj*) override { return true; }
};

// Tests only construct it and never register it by hand; its existence is what brings these
// entries into the log. A test without one expects a log without them.
class TCloseObserver : public DocumentActivityObserver {
 public:
  void OnDocumentClosed(CDocument*) override { g_closeLog.push_back("closed"); }
  void OnDocumentListChanged() override { g_closeLog.push_back("list changed"); }
  void OnBeforeUndoRedo(CDocument*) override { g_closeLog.push_back("before undo or redo"); }
  void OnAfterUndoRedo(CDocument* doc) override {
    auto* movie = dynamic_cast<CDorvoDoc*>(doc);
    // The frame rate is read inside the callback, so the entry proves that the undo or redo step
    // was already done when the observers were told.
    g_closeLog.push_back("after, frame rate " + std::to_string(int(movie->GetDocObj()->GetFrameRate())));
  }
  void OnModifiedChanged(CDocument*, BOOL modified) override {
    g_closeLog.push_back(modified ? "modified" : "not modified");
  }
};

class CloseFixture : public testing::Test {
 protected:
  CloseFixture() : m_tmpl(CDocTemplate::Factories{[] { return new CDorvoDoc; }, nullptr}), m_windows(m_tmpl) {
    m_tmpl.SetWindows(&m_windows);
    SetComponentHookRunner(&m_hooks);
    g_closeLog.clear();
  }
  // The runner is taken off first, so deleting leftover movies no longer reaches the test's hooks.
  // The loop runs over a copy of the list because a deleted document leaves the template's own
  // list, which would upset an iteration over it.
  ~CloseFixture() override {
    SetComponentHookRunner(nullptr);
    for (CDocument* d : std::vector<CDocument*>(m_tmpl.GetDocuments())) delete d;
  }

  // A movie with one scene, activated now.
  CDorvoDoc* NewMovie() {
    auto* doc = static_cast<CDorvoDoc*>(m_tmpl.CreateNewDocument());
    doc->OnNewDocument();
    // Gives each new movie a later activation time than the ones before it, so creation order is
    // activation order until a test touches one again.
    doc->TouchActivationTime();
    return doc;
  }
  // Compares addresses only and never looks into the document, so it may be asked about one that
  // has been deleted.
  bool Holds(CDorvoDoc* doc) const {
    const auto& docs = m_tmpl.GetDocuments();
    return std::find(docs.begin(), docs.end(), doc) != docs.end();
  }
  // A hidden movie is still held by the template but is missing from this list. Holds and
  // IsVisible together tell hidden from closed.
  bool IsVisible(CDorvoDoc* doc) const {
    const auto docs = m_tmpl.GetVisibleDocuments();
    return std::find(docs.begin(), docs.end(), doc) != docs.end();
  }
  // The start-up screen is switched like a warning the user can turn off: enabled means it is
  // shown.
  void ShowStartupScreen(bool on) { WarningSuppression::SetEnabled(5168, on); }

  // Members are destroyed in reverse order, so the template goes after the windows that refer to
  // it, and the services and profile go last.
  ScopedServices<> m_services;
  ScopedAppProfile m_profile;
  DorvoDocTemplate m_tmpl;
  TCloseWindows m_windows;
  TCloseHooks m_hooks;
};

// Each row gives one answer to the save question. Only a refusal or a successful save lets the
// close go through; cancelling and a failed save both leave the movie as it was.
TEST_F(CloseFixture, AModifiedMovieAsksWhetherToSaveFirst) {
  struct Case {
    const char* name;
    int answer;
    bool savable;  // the movie's path can be written
    bool closed, saved;
  };
  const Case cases[] = {
      {"yes saves, then closes", IDYES, true, true, true},
      {"no closes without saving", IDNO, true, true, false},
      {"cancel keeps it open", IDCANCEL, true, false, false},
      {"a save that fails keeps it open", IDYES, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A second movie must be open, because the last one would be reset in place instead of being
    // removed.
    CDorvoDoc* other = NewMovie();
    CDorvoDoc* doc = NewMovie();
    // The folder "missing" is never created, so saving to that path fails.
    const std::string file = c.savable ? dir.File("movie.qmv") : dir.File("missing/movie.qmv");
    doc->SetPathName(CString::FromUtf8(file), FALSE);
    // Differs from the 25 of a new movie, so finding 17 afterwards shows that the contents were
    // not reset.
    doc->GetDocObj()->SetFrameRate(17);
    doc->SetModifiedFlag(true);
    m_services->messages.clear();
    // Queued before the close, since the question is asked and answered within that call.
    m_services->messageAnswers.push_back({c.answer, false});

    EXPECT_EQ(doc->OnFileClose(), c.closed);
    ASSERT_FALSE(m_services->messages.empty());
    // The mask keeps only the button set, so the icon and default button bits do not matter.
    EXPECT_EQ(m_services->messages.front().style & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_EQ(Holds(doc), !c.closed);
    EXPECT_EQ(std::filesystem::exists(file), c.saved);
    if (!c.closed) {
      // Still there as it was: modified, with its movie.
      EXPECT_TRUE(doc->IsModified());
      EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), 17);
      delete doc;
    } else {
      EXPECT_EQ(m_windows.active, other);
    }
    delete other;
  }
}

// Closing the only movie reports success, yet the same document object stays in the template,
// emptied of its path, title and changes. Without the start-up screen it is announced as closed
// and then opened again as a new movie. With the screen the two after-open entries drop out, seven
// entries becoming five.
TEST_F(CloseFixture, TheLastMovieIsResetInPlaceAndObserversHearItInOrder) {
  struct Case {
    bool startupScreen;
    std::vector<std::string> log;
    const char16_t* title;
    bool hasScene;
  };
  const Case cases[] = {
      {false,
       {"stop playing", "before close", "closed", "frame after open", "after open", "list changed", "wizard"},
       u"Movie1",
       true},
      // The start-up screen shows in place of an empty movie.
      {true, {"stop playing", "before close", "closed", "list changed", "wizard"}, u"Startup Screen", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startupScreen ? "start-up screen" : "no start-up screen");
    ShowStartupScreen(c.startupScreen);
    TCloseObserver observer;
    CDorvoDoc* doc = NewMovie();
    doc->SetPathName(CString(u"/movies/one.qmv"), FALSE);
    g_closeLog.clear();

    EXPECT_TRUE(doc->OnFileClose());
    EXPECT_EQ(g_closeLog, c.log);
    ASSERT_TRUE(Holds(doc));
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    EXPECT_EQ(doc->GetTitle(), CString(c.title));
    EXPECT_FALSE(doc->IsModified());
    // The new movie has a scene and can be closed again; the start-up screen has none, so there is
    // nothing to close.
    EXPECT_EQ(doc->CanCloseMovie(), c.hasScene);
    delete doc;
  }
}

// A hidden close also returns true, but the document keeps its contents and its path, which is how
// the template finds it later.
TEST_F(CloseFixture, AMovieClosedToHideStaysHiddenUntilItsFileIsOpened) {
  ShowStartupScreen(false);
  for (bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "the only movie" : "one of two");
    CDorvoDoc* other = alone ? nullptr : NewMovie();
    CDorvoDoc* doc = NewMovie();
    doc->SetPathName(CString(u"/movies/hidden.qmv"), FALSE);
    doc->GetDocObj()->SetFrameRate(21);
    // Author components set the flag through the root's script property.
    ASSERT_TRUE(doc->GetDocObj()->SetScriptProperty(CString(u"closeToHide"), CQJValue(true)));
    g_closeLog.clear();

    EXPECT_TRUE(doc->OnFileClose());
    ASSERT_TRUE(Holds(doc));
    EXPECT_FALSE(IsVisible(doc));
    EXPECT_EQ(doc->GetDocObj()->GetFrameRate(), 21);
    ASSERT_NE(m_windows.active, nullptr);
    EXPECT_NE(m_windows.active, doc);
    if (!alone) { EXPECT_EQ(m_windows.active, other); }
    // When the hidden movie was the only one, a new movie is requested to take its place.
    // Otherwise the other open movie is activated and none is made.
    EXPECT_EQ(std::count(g_closeLog.begin(), g_closeLog.end(), "file new"), alone ? 1 : 0);

    // Opening its file again finds the hidden movie: it is not loaded twice
    // and its after-open event runs again.
    g_closeLog.clear();
    CDocument* match = nullptr;
    // The match does more than answer: it makes the movie visible and runs its after-open hook.
    // The frame's own after-open call is not part of this, so the log has one entry.
    EXPECT_EQ(m_tmpl.MatchDocType(CString(u"/movies/hidden.qmv"), match), CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(match, doc);
    EXPECT_TRUE(IsVisible(doc));
    EXPECT_EQ(g_closeLog, (std::vector<std::string>{"after open"}));
    for (CDocument* d : std::vector<CDocument*>(m_tmpl.GetDocuments())) delete d;
    // The active movie was among those just deleted. Clearing the pointer makes the next pass
    // prove a fresh activation instead of passing on an old address.
    m_windows.active = nullptr;
  }
}

// Two separate reasons refuse a close: the root's script property, and a movie with no scenes.
TEST_F(CloseFixture, AnUnclosableMovieOrOneWithoutScenesStays) {
  for (bool unclosable : {true, false}) {
    CDorvoDoc* doc = NewMovie();
    if (unclosable)
      ASSERT_TRUE(doc->GetDocObj()->SetScriptProperty(CString(u"unclosable"), CQJValue(true)));
    else
      doc->GetDocObj()->ClearMovie();
    // A modified movie would normally bring up the save question, so the empty message list shows
    // that the refusal comes before it. The empty log shows that playing was not stopped and no
    // hook ran either.
    doc->SetModifiedFlag(true);
    m_services->messages.clear();
    g_closeLog.clear();
    EXPECT_FALSE(doc->CanCloseMovie());
    EXPECT_FALSE(doc->OnFileClose());
    EXPECT_TRUE(Holds(doc));
    EXPECT_TRUE(m_services->messages.empty());
    EXPECT_TRUE(g_closeLog.empty());
    delete doc;
  }
}

// Created in the order a, b, c, then a is touched, so from oldest to newest they stand b, c, a.
// Closing b activates a, and closing a activates c.
TEST_F(CloseFixture, ClosingOneOfSeveralActivatesTheMostRecentOther) {
  CDorvoDoc* a = NewMovie();
  CDorvoDoc* b = NewMovie();
  CDorvoDoc* c = NewMovie();
  a->TouchActivationTime();  // a was active after c
  EXPECT_TRUE(b->OnFileClose());
  EXPECT_FALSE(Holds(b));
  EXPECT_EQ(m_windows.active, a);
  EXPECT_TRUE(a->OnFileClose());
  EXPECT_EQ(m_windows.active, c);
}

// The upper-case QPJ row shows that the letter case of the extension does not matter. A picture is
// accepted too, but only as a foreign format.
TEST_F(CloseFixture, BackupsAndProjectsOpenAsMovies) {
  const struct {
    const char16_t* path;
    CDocTemplate::Confidence answer;
  } cases[] = {
      {u"/m/a.qmv", CDocTemplate::yesAttemptNative},
      {u"/m/a.QPJ", CDocTemplate::yesAttemptNative},
      {u"/m/a.qbk", CDocTemplate::yesAttemptNative},
      {u"/m/a.png", CDocTemplate::yesAttemptForeign},
  };
  for (const auto& c : cases) {
    CDocument* match = nullptr;
    EXPECT_EQ(m_tmpl.MatchDocType(CString(c.path), match), c.answer) << CString(c.path).ToUtf8();
  }
}

TEST_F(CloseFixture, ObserversHearTheModifiedFlagChangeButNotWhileTheDocumentOpens) {
  TCloseObserver observer;
  CDorvoDoc* doc = NewMovie();
  g_closeLog.clear();
  doc->SetModifiedFlag(true);
  doc->SetModifiedFlag(true);  // unchanged: nothing to tell
  doc->SetModifiedFlag(false);
  doc->SetOpening(true);
  doc->SetModifiedFlag(true);
  EXPECT_EQ(g_closeLog, (std::vector<std::string>{"modified", "not modified"}));
  // Opening silences the notice only; the flag itself still changes.
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(CloseFixture, UndoAndRedoCommandsAreHeardAroundTheStep) {
  TCloseObserver observer;
  CDorvoDoc* doc = NewMovie();
  doc->GetDocObj()->SetFrameRate(10);
  // Has to come before the next change, since it records the state that undo returns to. Here undo
  // gives 10 and redo gives 30.
  doc->GetDocObj()->LogChange(CString(u"Frame rate"));
  doc->GetDocObj()->SetFrameRate(30);
  ASSERT_TRUE(doc->CanUndo());
  g_closeLog.clear();
  doc->OnEditUndo();
  doc->OnEditRedo();
  EXPECT_EQ(g_closeLog, (std::vector<std::string>{"before undo or redo", "after, frame rate 10", "before undo or redo",
                                                  "after, frame rate 30"}));
  // Without a movie there is nothing to undo, and nothing is told.
  doc->DeleteContents();
  g_closeLog.clear();
  doc->OnEditUndo();
  EXPECT_TRUE(g_closeLog.empty());
}

// The warning needs three things at once: device fonts, a transform that shows, and the warning
// turned on. The last three rows each lack one of them.
TEST_F(CloseFixture, AfterOpeningADeviceFontTextUnderATransformItShowsIsPointedOutOnce) {
  const struct {
    const char* name;
    bool deviceFonts;
    double degrees, scale;
    bool suppressed;
    bool warned;
  } cases[] = {{"turned", true, 30, 1, false, true},     {"stretched", true, 0, 2, false, true},
               {"as drawn", true, 0, 1, false, false},   {"outlines", false, 30, 1, false, false},
               {"turned off", true, 30, 1, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDorvoDoc* doc = NewMovie();
    CDorvoObj* scene = doc->GetDocObj()->GetChildAt(doc->GetDocObj()->GetChildren().GetHeadPosition());
    ASSERT_NE(scene, nullptr);
    // Two such texts: one warning for the movie.
    for (const char16_t* words : {u"first", u"second"}) {
      auto* text = new CTextObj(words, scene);
      text->SetName(CString(words));
      text->deviceFonts = c.deviceFonts;
      CMatrix3 m;
      // Scale 1 with angles 0 and 90 is the untransformed text of the "as drawn" row. The other
      // rows change the scale to 2 or the first angle to 30.
      m.SetScaleRotation(c.scale, c.scale, c.degrees, 90);
      text->SetMatrix(m);
      scene->AddChildTail(text);
    }
    WarningSuppression::SetEnabled(6078, !c.suppressed);
    m_services->messages.clear();
    doc->AfterOpen();
    // Counted by caption, so a message about something else does not affect the result.
    const auto warnings = std::count_if(m_services->messages.begin(), m_services->messages.end(), [](const auto& m) {
      return m.caption == CString(u"Device font with stretch, mirror, rotation, skew or alpha");
    });
    EXPECT_EQ(warnings, c.warned ? 1 : 0);
    if (c.warned) { EXPECT_NE(m_services->messages.front().text.Find(CString(u"first")), -1); }
    delete doc;
  }
  // The last row leaves the warning off, so it is turned on again for whatever runs next.
  WarningSuppression::SetEnabled(6078, true);
}

TEST_F(CloseFixture, ParametersCopiedInAreChangedAndAppliedAgainOnceTheSavedMovieOpens) {
  TempDir dir;
  const CString path = CString::FromUtf8(dir.File("copied.qmv"));
  {
    CDorvoDoc* from = NewMovie();
    CDorvoDoc* to = NewMovie();
    CQJObjectBase* source = from->GetDocObj()->GetParametersObject(true);
    source->SetProperty(CString(u"speed"), CQJValue(5), false);
    source->SetProperty(CString(u"title"), CQJValue(u"Shop"), false);
    CQJObjectBase* target = to->GetDocObj()->GetParametersObject(true);
    target->SetProperty(CString(u"speed"), CQJValue(5), false);
    // Makes speed 5 the target's unchanged starting point. Without this, the speed set just above
    // would itself be listed as changed and hide what the copy did.
    target->ClearChangedProperties();
    EXPECT_FALSE(from->GetDocObj()->CopyParametersTo(nullptr));
    ASSERT_TRUE(from->GetDocObj()->CopyParametersTo(to->GetDocObj()));
    // Only what the copy changed: the speed was the same already.
    EXPECT_EQ(to->GetDocObj()->GetChangedParameterNames(), std::vector<CString>{CString(u"title")});
    // The names of the changed parameters are saved with the movie, which lets the reopened one
    // still list "title". Both movies are deleted before the file is opened, so what is found
    // later comes from the file.
    ASSERT_TRUE(to->OnSaveDocument(path, nullptr));
    delete from;
    delete to;
  }
  const struct {
    const char* name;
    bool eventsOff;
    std::vector<std::string> log;
  } cases[] = {{"opened", false, {"frame after open", "after open", "title applying"}},
               {"opened with component events off", true, {"frame after open"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* doc = static_cast<CDorvoDoc*>(m_tmpl.CreateNewDocument());
    ASSERT_TRUE(doc->OnOpenDocument(path, nullptr));
    EXPECT_EQ(doc->GetDocObj()->GetChangedParameterNames(), std::vector<CString>{CString(u"title")});
    // Loading and the after-open step are separate calls; clearing here leaves only the second in
    // the log.
    g_closeLog.clear();
    {
      // The optional lets the guard be created by a condition and still live to the end of this
      // block. Made inside the if, it would be gone before AfterOpen runs.
      std::optional<CDorvoDoc::ComponentEventsOff> off;
      if (c.eventsOff) off.emplace();
      doc->AfterOpen();
    }
    EXPECT_EQ(g_closeLog, c.log);
    CDocObj* root = doc->GetDocObj();
    // The flag is up only while the changes are being applied: the hook saw it set, and here it is
    // down again.
    EXPECT_FALSE(root->IsApplying());
    if (!c.eventsOff) {
      // Taken over: applied once, and not saved again.
      EXPECT_TRUE(root->GetChangedParameterNames().empty());
      CQJValue title;
      ASSERT_TRUE(root->GetParametersObject(false)->GetProperty(CString(u"title"), title, true));
      EXPECT_EQ(title.ToString(), CString(u"Shop"));
    }
    delete doc;
  }
}

TEST_F(CloseFixture, SelectingADeviceFontTextUnderATransformPointsItOutOncePerText) {
  CDorvoDoc* doc = NewMovie();
  CDorvoObj* scene = doc->GetDocObj()->GetChildAt(doc->GetDocObj()->GetChildren().GetHeadPosition());
  ASSERT_NE(scene, nullptr);
  const struct {
    const char16_t* name;
    bool deviceFonts;
    double degrees;
  } texts[] = {{u"turned", true, 30}, {u"other", true, 45}, {u"upright", true, 0}, {u"outlines", false, 30}};
  std::vector<CTextObj*> made;
  for (const auto& t : texts) {
    auto* text = new CTextObj(t.name, scene);
    text->SetName(CString(t.name));
    text->deviceFonts = t.deviceFonts;
    CMatrix3 m;
    m.SetScaleRotation(1, 1, t.degrees, t.degrees + 90);
    text->SetMatrix(m);
    scene->AddChildTail(text);
    made.push_back(text);
  }
  WarningSuppression::SetEnabled(6078, true);
  // Gathers the texts of matching messages since the last clear. The result is cumulative, so
  // later checks compare growing totals.
  auto warnings = [&] {
    std::vector<CString> about;
    for (const auto& m : m_services->messages)
      if (m.caption == CString(u"Device font with stretch, mirror, rotation, skew or alpha")) about.push_back(m.text);
    return about;
  };
  m_services->messages.clear();
  // Picked in this order: each turned device-font text once, the others never.
  for (int pick : {0, 2, 3, 0, 1, 0, 1}) scene->SelectChild(made[size_t(pick)]);
  const auto about = warnings();
  ASSERT_EQ(about.size(), 2u);
  EXPECT_NE(about[0].Find(CString(u"turned")), -1);
  EXPECT_NE(about[1].Find(CString(u"other")), -1);

  // Turned off by the user: selecting a new such text says nothing.
  auto* late = new CTextObj(u"late", scene);
  late->deviceFonts = true;
  CMatrix3 m;
  // Stretched to double width without turning, so a scale alone is enough to count as a transform
  // that shows.
  m.SetScaleRotation(2, 1, 0, 90);
  late->SetMatrix(m);
  scene->AddChildTail(late);
  WarningSuppression::SetEnabled(6078, false);
  scene->SelectChild(late);
  EXPECT_EQ(warnings().size(), 2u);
  WarningSuppression::SetEnabled(6078, true);
  // The selection made while the warning was off did not use up this text's one notice, so
  // selecting it again now raises the total from two to three.
  scene->SelectChild(late);
  EXPECT_EQ(warnings().size(), 3u);
}

}  // namespace

}  // namespace document_close_test
