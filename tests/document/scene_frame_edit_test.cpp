// Frame edits of a scene's timeline: inserting and deleting frames rewrites
// the children's effects and the frame scripts; splitting cuts a scene into
// scenes that play one after another; appending plays one scene after
// another; guides; the selection's state at the cursor; scaling every
// scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_fixtures.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/event_list.h"
#include "model/guide_line.h"
#include "model/scene_obj.h"
#include "script_event_fixtures.h"

namespace scene_frame_edit_test {

namespace {

using kovrin::test::TMovieDoc;
using kovrin::test::TScriptFrontEnd;

// An effect of a child: start frame and duration; kinds "move" (lasts its
// duration), "show" and "hide".
struct SEffectSpan {
  int start;
  int duration;
  bool operator==(const SEffectSpan& o) const { return start == o.start && duration == o.duration; }
};

// Lets GoogleTest print a span in a failed comparison as start+duration, so {8, 2} reads 8+2. It
// has to stay in the namespace of SEffectSpan, because the printer finds it by argument-dependent
// lookup.
std::ostream& operator<<(std::ostream& out, const SEffectSpan& e) {
  return out << e.start << "+" << e.duration;
}

// The start frame and duration are set before AddEffect, so the child receives the effect with its
// final span. A duration of 0 leaves the one the effect was created with, which is how shows and
// hides are made. The effect is returned for tests that go on to change it, such as by giving a
// move its end transform.
CEffectObj* MakeEffect(CSymbolObj& child, int command, int start, int duration) {
  CEffectObj* e = CreateEffectForCommand(command, &child.GetEffectList());
  EXPECT_NE(e, nullptr);
  e->SetStartFrame(start);
  if (duration > 0) e->SetDuration(duration);
  child.AddEffect(e);
  return e;
}

void AddMove(CSymbolObj& child, int start, int duration) { MakeEffect(child, kCommandMoveEffect, start, duration); }
void AddShow(CSymbolObj& child, int start) { MakeEffect(child, kCommandPlaceEffect, start, 0); }
void AddHide(CSymbolObj& child, int start) { MakeEffect(child, kCommandRemoveEffect, start, 0); }

// Copies the spans out in list order, so a result taken before an edit can be compared with one
// taken after it. Entries that are not effects are skipped.
std::vector<SEffectSpan> SpansOf(const CSymbolObj& child) {
  std::vector<SEffectSpan> out;
  const CDorvoObjList& list = child.GetEffectList().GetChildren();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    if (auto* e = DYNAMIC_DOWNCAST(CEffectObj, list.GetNext(pos))) out.push_back({e->GetStartFrame(), e->GetDuration()});
  }
  return out;
}

// Gives the frames of the events that sit at a frame, in list order; other kinds of event are left
// out. The order key is compared with plain frame numbers throughout these tests.
std::vector<int> FrameScripts(const CSymbolObj& symbol) {
  std::vector<int> out;
  const CDorvoObjList& events = symbol.GetEditEvents().GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (e && e->IsAtFrame()) out.push_back(e->GetOrderKey());
  }
  return out;
}

// Builds the script both as input and as the expected text after an edit: {3, 5} gives "frame 3",
// then "frame 5", each ended by a newline. An empty list gives an empty text.
std::string ScriptOf(const std::vector<int>& frames) {
  std::string text;
  for (int f : frames) text += "frame " + std::to_string(f) + "\n";
  return text;
}

// Adds at the tail, which is the bottom of the stacking order, so the child added first in a test
// is the topmost one.
CSymbolObj* AddChild(CSceneObj& scene, const char16_t* name) {
  auto* child = new CSymbolObj(&scene);
  scene.AddChildTail(child);
  child->SetName(CString(name));
  return child;
}

class SceneFrameEditTest : public ::testing::Test {
 protected:
  // GoogleTest runs this once before each test body, and the table tests call it again for each
  // row. A row therefore starts from one scene named "Show", and the scene pointer is fetched anew
  // after the reset instead of being kept from the row before.
  void SetUp() override {
    doc.root->ResetToSingleScene();
    scene = DYNAMIC_DOWNCAST(CSceneObj, doc.root->GetChildAt(doc.root->GetChildren().GetHeadPosition()));
    ASSERT_NE(scene, nullptr);
    scene->SetName(CString(u"Show"));
  }
  // One child per effect, so that no effect pushes another along.
  std::vector<CSymbolObj*> ChildrenWithMoves(const std::vector<SEffectSpan>& moves) {
    std::vector<CSymbolObj*> out;
    for (const SEffectSpan& m : moves) {
      CSymbolObj* c = AddChild(*scene, u"c");
      AddMove(*c, m.start, m.duration);
      // The result keeps the order of the moves, so children[i] belongs to row entry i; the checks
      // after an edit rely on that.
      out.push_back(c);
    }
    return out;
  }

  // Declared before the document, so it is constructed first and destroyed last, and outlives the
  // movie.
  TScriptFrontEnd frontEnd;
  TMovieDoc doc;
  CSceneObj* scene = nullptr;
};

// A move effect that a frame edit deletes.
constexpr SEffectSpan kGone{-1, -1};

// Entry i of `before` and of `after` describes the same child, so both lists need the same length.
// `selectedChild` is an index into them as well.
struct SFrameEditCase {
  const char* what;
  bool insert;
  int cursor;
  int count;
  std::vector<SEffectSpan> before;
  std::vector<SEffectSpan> after;  // kGone: deleted
  std::vector<int> scriptsBefore;
  std::vector<int> scriptsAfter;
  int selectedChild;  // -1: none
};

// A span covers start to start + duration - 1, and an edit works on the overlap with the edited
// range. Deleting 5..7 turns {2, 8}, frames 2..9, into {2, 5}, because three of its frames go. {6,
// 5}, frames 6..10, loses 6 and 7 and becomes {5, 3}, starting where the cut closed. {5, 2} lies
// wholly inside and disappears. Of the scripts at 2, 6 and 9, the first stays, the second goes and
// the third moves to 6.
TEST_F(SceneFrameEditTest, InsertingAndDeletingFramesRewritesEffectsAndFrameScripts) {
  const std::vector<SFrameEditCase> cases = {
      {"insert 3 at 5: what starts there moves, what spans it grows, what ends before stays", true, 5, 3,
       {{5, 2}, {2, 6}, {0, 5}, {9, 2}}, {{8, 2}, {2, 9}, {0, 5}, {12, 2}}, {3, 5, 9}, {3, 8, 12}, -1},
      {"insert past the end lengthens what lasts to the last frame", true, 10, 2, {{0, 10}, {2, 3}},
       {{0, 12}, {2, 3}}, {}, {}, -1},
      {"insert with a child selected: only its effects change, no script moves", true, 5, 3, {{5, 2}, {6, 2}},
       {{8, 2}, {6, 2}}, {7}, {7}, 0},
      {"delete 5..7", false, 5, 3, {{5, 2}, {2, 8}, {2, 5}, {6, 5}, {0, 3}, {9, 2}, {5, 6}},
       {kGone, {2, 5}, {2, 3}, {5, 3}, {0, 3}, {6, 2}, {5, 3}}, {2, 6, 9}, {2, 6}, -1},
      {"delete with a child selected: only its effects change, no script goes", false, 5, 3, {{5, 2}, {9, 2}},
       {{5, 2}, {6, 2}}, {6, 9}, {6, 9}, 1},
  };
  for (const SFrameEditCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    scene->SetScriptText(CString::FromUtf8(ScriptOf(c.scriptsBefore)), false);
    const std::vector<CSymbolObj*> children = ChildrenWithMoves(c.before);
    // With a selection the edit is confined to that child: inserting 3 at 5 moves {5, 2} of child
    // 0 to {8, 2}, while {6, 2} of child 1 and the script at 7 stay.
    if (c.selectedChild >= 0) scene->SelectChild(children[size_t(c.selectedChild)]);
    // The edits take just a count and work from the current frame, so the cursor has to be set
    // before them.
    scene->SetCurrentFrame(c.cursor, false);
    if (c.insert) {
      scene->InsertFrames(c.count);
    } else {
      scene->DeleteFrames(c.count);
    }
    for (size_t i = 0; i < children.size(); ++i) {
      const std::vector<SEffectSpan> spans = SpansOf(*children[i]);
      // A deleted move leaves its child in place with an empty effect list; the child itself is
      // not removed.
      if (c.after[i] == kGone) {
        EXPECT_TRUE(spans.empty()) << "child " << i;
      } else {
        EXPECT_EQ(spans, std::vector<SEffectSpan>{c.after[i]}) << "child " << i;
      }
    }
    EXPECT_EQ(FrameScripts(*scene), c.scriptsAfter);
    // Inserting carries the cursor past the new frames, 5 to 8 for three of them, so it stays on
    // the same content. Deleting leaves it at 5, where the content after the cut now begins.
    EXPECT_EQ(scene->GetCurrentFrame(), c.insert ? c.cursor + c.count : c.cursor);
    // The script text says what the events say.
    EXPECT_EQ(scene->GetScriptText().ToUtf8(), ScriptOf(c.scriptsAfter));
  }
}

// The last argument of the three guide calls decides whether the change enters the undo history.
// The history is read at the end to show which calls were recorded.
TEST_F(SceneFrameEditTest, GuidesAreAddedFoundAndRemoved) {
  CGuideLine* across = scene->AddGuideline(true, 200, true);
  CGuideLine* down = scene->AddGuideline(false, 40, false);
  ASSERT_NE(across, nullptr);
  EXPECT_TRUE(across->IsHorizontal());
  EXPECT_EQ(across->GetPosition(), 200);
  EXPECT_EQ(scene->GetGuideline(0), across);
  EXPECT_EQ(scene->GetGuideline(1), down);
  EXPECT_EQ(scene->GetGuideline(2), nullptr);
  EXPECT_EQ(scene->GetGuideline(-1), nullptr);
  scene->RemoveGuideline(5, true);  // outside the list: nothing
  scene->RemoveGuideline(0, true);
  // Removing index 0 moves the later guide down, so indexes are not lasting names for guides.
  EXPECT_EQ(scene->GetGuideline(0), down);
  EXPECT_EQ(scene->GetGuideline(1), nullptr);
  scene->AddGuideline(true, 1, false);
  scene->RemoveAllGuidelines(true);
  EXPECT_EQ(scene->GetGuideline(0), nullptr);
  std::vector<const CStateList::State*> states;
  doc.undo.GetHistory(states);
  std::vector<std::string> labels;
  for (const CStateList::State* s : states) labels.push_back(s->label.ToUtf8());
  const std::string path = scene->GetFullPath().ToUtf8();
  // Three entries for seven calls: the two guides added with false are absent, and so is the
  // removal at index 5, which asked for an entry but changed nothing. The entries come oldest
  // first.
  EXPECT_EQ(labels, (std::vector<std::string>{"Add guideline to " + path, "Remove guideline from " + path,
                                              "Remove all guidelines from " + path}));
}

// Returns the scenes in the root's list order, which is the order they play in; children of other
// kinds are skipped.
std::vector<CSceneObj*> Scenes(CDocObj& root) {
  std::vector<CSceneObj*> out;
  const CDorvoObjList& children = root.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    if (auto* s = DYNAMIC_DOWNCAST(CSceneObj, children.GetNext(pos))) out.push_back(s);
  }
  return out;
}

// Lists names from the top of the stack to the bottom, so a comparison checks the stacking order
// along with the membership.
std::vector<CString> ChildNames(const CSceneObj& scene) {
  std::vector<CString> out;
  const CDorvoObjList& children = scene.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) out.push_back(children.GetNext(pos)->GetName());
  return out;
}

// An intro that plays first (bottom of the list, gone at frame 10) and the
// main part above it (from frame 10 on): two scenes.
TEST_F(SceneFrameEditTest, SplittingCutsTheScenesThatPlayOneAfterAnother) {
  // Added first, so it lies above the intro although it plays later. The split depends on this
  // arrangement: what plays first has to be at the bottom.
  CSymbolObj* main = AddChild(*scene, u"main");
  AddShow(*main, 10);
  AddMove(*main, 12, 4);
  CSymbolObj* intro = AddChild(*scene, u"intro");
  AddShow(*intro, 0);
  AddHide(*intro, 10);
  scene->SetScriptText(CString(u"frame 2\nframe 12\n"), false);
  scene->SetOverlap(3);

  // The return value is the number of scenes the old one has become, not the number of new ones.
  EXPECT_EQ(scene->SplitScene(), 2);
  const std::vector<CSceneObj*> scenes = Scenes(*doc.root);
  ASSERT_EQ(scenes.size(), 2u);
  // The old scene object is kept for the part that plays first, so pointers to it stay usable; the
  // later part goes into another scene placed after it.
  EXPECT_EQ(scenes[0], scene);
  EXPECT_EQ(scenes[0]->GetName(), CString(u"Show_1"));
  EXPECT_EQ(scenes[1]->GetName(), CString(u"Show_2"));
  EXPECT_EQ(ChildNames(*scenes[0]), std::vector<CString>{CString(u"intro")});
  EXPECT_EQ(ChildNames(*scenes[1]), std::vector<CString>{CString(u"main")});
  // The intro keeps its closing hide, so its scene keeps the ten frames it
  // played and the one it leaves at (not one frame); the main part starts
  // at frame 0 of its scene, its script with it.
  ASSERT_EQ(SpansOf(*intro).size(), 2u);
  EXPECT_EQ(SpansOf(*intro)[0].start, 0);
  EXPECT_EQ(SpansOf(*intro)[1].start, 10);
  EXPECT_EQ(scenes[0]->GetFrameCountForExport(), 11);
  // Everything in the second part moves back by its first frame, 10: the show goes from 10 to 0,
  // the move from 12 to 2 with its duration unchanged, and the script from 12 to 2. The script at
  // 2 in the intro's part does not move.
  ASSERT_EQ(SpansOf(*main).size(), 2u);
  EXPECT_EQ(SpansOf(*main)[0].start, 0);
  EXPECT_EQ(SpansOf(*main)[1], (SEffectSpan{2, 4}));
  EXPECT_EQ(FrameScripts(*scenes[0]), std::vector<int>{2});
  EXPECT_EQ(FrameScripts(*scenes[1]), std::vector<int>{2});
  // The last scene keeps the old scene's overlap; the intro ends the frame
  // before the main part starts.
  EXPECT_EQ(scenes[1]->GetOverlap(), 3);
  EXPECT_EQ(scenes[0]->GetOverlap(), 0);
}

struct SSplitCase {
  const char* what;
  // Per child, top first: effects (kinds by duration: 0 show, -1 hide).
  std::vector<std::vector<SEffectSpan>> children;
  // What SplitScene returns: 1 when the children form a single group, 0 when there are no children
  // at all.
  int made;
};

// In the second row the upper child shows in 0..5 and the lower one in 3..4. The lower one does
// not play before the upper one, so there is no place to cut.
TEST_F(SceneFrameEditTest, ScenesThatCannotBeSplitStayAsTheyAre) {
  const std::vector<SSplitCase> cases = {
      {"everything runs over the whole timeline", {{{0, 0}}, {{0, 20}}, {}}, 1},
      {"a lower child starts after the one above it", {{{0, 0}, {6, -1}}, {{3, 0}, {5, -1}}}, 1},
      {"an empty scene", {}, 0},
  };
  for (const SSplitCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::vector<CSymbolObj*> children;
    for (const auto& effects : c.children) {
      CSymbolObj* child = AddChild(*scene, u"c");
      for (const SEffectSpan& e : effects) {
        // The sign of the duration picks the kind, so exactly one of these three lines runs for an
        // entry.
        if (e.duration > 0) AddMove(*child, e.start, e.duration);
        if (e.duration == 0) AddShow(*child, e.start);
        if (e.duration < 0) AddHide(*child, e.start);
      }
      children.push_back(child);
    }
    // Taken before the split, since a failed attempt must leave every start and duration as it
    // was, not just the number of scenes.
    std::vector<std::vector<SEffectSpan>> before;
    for (CSymbolObj* child : children) before.push_back(SpansOf(*child));
    EXPECT_EQ(scene->SplitScene(), c.made);
    EXPECT_EQ(Scenes(*doc.root).size(), 1u);
    // The name must not gain a "_1" suffix when nothing was cut.
    EXPECT_EQ(scene->GetName(), CString(u"Show"));
    for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(SpansOf(*children[i]), before[i]);
  }
}

// A child that lies between the two that close a group starts before them:
// the group's scene must still start at frame 0 with it, not before.
TEST_F(SceneFrameEditTest, ASplitGroupStartsAtItsEarliestChild) {
  CSymbolObj* top = AddChild(*scene, u"top");
  AddMove(*top, 5, 16);  // 5..20
  CSymbolObj* between = AddChild(*scene, u"between");
  AddShow(*between, 2);
  AddHide(*between, 9);  // 2..8
  CSymbolObj* closing = AddChild(*scene, u"closing");
  AddMove(*closing, 4, 22);  // 4..25
  CSymbolObj* first = AddChild(*scene, u"first");
  AddShow(*first, 0);
  AddHide(*first, 2);  // 0..1

  EXPECT_EQ(scene->SplitScene(), 2);
  const std::vector<CSceneObj*> scenes = Scenes(*doc.root);
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(ChildNames(*scenes[1]),
            (std::vector<CString>{CString(u"top"), CString(u"between"), CString(u"closing")}));
  // The group moves back by 2, the start of its earliest child, giving 0 here, 4 to 2 for
  // "closing" and 5 to 3 for "top". Moving it by the 4 of "closing" would put this child at -2.
  EXPECT_EQ(SpansOf(*between)[0].start, 0);
  EXPECT_EQ(SpansOf(*closing)[0], (SEffectSpan{2, 22}));
  EXPECT_EQ(SpansOf(*top)[0], (SEffectSpan{3, 16}));
  for (CSymbolObj* child : {top, between, closing, first}) {
    for (const SEffectSpan& e : SpansOf(*child)) EXPECT_GE(e.start, 0) << child->GetName().ToUtf8();
  }
}

// The first scene has a child without effects and one that already hides at 5; the other scene has
// a child without effects and one that moves. Between them they show when appending has to add
// shows and hides and when it just shifts what is there.
TEST_F(SceneFrameEditTest, AppendingASceneStacksItAboveFromTheOffset) {
  CSymbolObj* still = AddChild(*scene, u"still");
  CSymbolObj* leaving = AddChild(*scene, u"leaving");
  AddShow(*leaving, 0);
  AddHide(*leaving, 5);
  scene->SetScriptText(CString(u"frame 1\n"), false);
  // Read before appending, because the appended scene lengthens the timeline and the old end is
  // needed for the checks below.
  const int total = scene->GetFrameCountForExport();

  auto* other = new CSceneObj(doc.root.get());
  doc.root->AddChildTail(other);
  other->SetName(CString(u"Next"));
  other->SetOverlap(4);
  auto* still2 = new CSymbolObj(other);
  other->AddChildTail(still2);
  still2->SetName(CString(u"still2"));
  auto* moving = new CSymbolObj(other);
  other->AddChildTail(moving);
  moving->SetName(CString(u"moving"));
  AddMove(*moving, 2, 3);
  other->SetScriptText(CString(u"frame 0\nframe 3\n"), false);

  scene->AppendScene(other, 8);
  EXPECT_EQ(ChildNames(*scene), (std::vector<CString>{CString(u"still2"), CString(u"moving"), CString(u"still"),
                                                      CString(u"leaving")}));
  // Children and scripts are moved, not copied: the other scene object remains but is left empty,
  // and the child pointers taken above now refer to children of the first scene.
  EXPECT_FALSE(other->HasChildren());
  EXPECT_TRUE(FrameScripts(*other).empty());
  // The script at 1 stays, and those at 0 and 3 land at 8 and 11, the offset added to each.
  EXPECT_EQ(FrameScripts(*scene), (std::vector<int>{1, 8, 11}));
  // This scene's children are shown from 0 and go at its end (unless
  // they are gone already); the other's start at the offset.
  ASSERT_EQ(SpansOf(*still).size(), 2u);
  EXPECT_EQ(SpansOf(*still)[0].start, 0);
  EXPECT_EQ(SpansOf(*still)[1].start, total);
  // Its own hide at 5 comes before the scene's end, so no second hide is added.
  EXPECT_EQ(SpansOf(*leaving).size(), 2u);
  EXPECT_EQ(SpansOf(*leaving)[1].start, 5);
  ASSERT_EQ(SpansOf(*still2).size(), 1u);
  // A child without effects would otherwise be visible from frame 0, during the first scene, so it
  // gains a show at the offset. The moving child gains none; its move just shifts from 2 to 10.
  EXPECT_EQ(SpansOf(*still2)[0].start, 8);
  EXPECT_EQ(SpansOf(*moving), std::vector<SEffectSpan>{(SEffectSpan{10, 3})});
  // The joined scene now ends with the other scene's content, so it takes over that scene's
  // overlap.
  EXPECT_EQ(scene->GetOverlap(), 4);
}

struct SKeyedCase {
  const char* what;
  int cursor;
  std::vector<SEffectSpan> moves;  // of the selected child
  bool select;
  bool keyed;
  bool before;
};

// The move {0, 10} covers frames 0..9. Frame 3 is inside it and not keyed, while its last frame,
// 9, and anything after it are. A cursor ahead of the first effect counts as keyed and as before,
// and so does a child without effects. Without a selection both answers are false.
TEST_F(SceneFrameEditTest, TheSelectionsStateAtTheCursor) {
  const std::vector<SKeyedCase> cases = {
      {"nothing selected", 3, {{0, 10}}, false, false, false},
      {"inside an effect", 3, {{0, 10}}, true, false, false},
      {"on the effect's last frame", 9, {{0, 10}}, true, true, false},
      {"after the effects", 12, {{0, 10}}, true, true, false},
      {"before the effects", 1, {{4, 3}}, true, true, true},
      {"no effects", 1, {}, true, true, true},
  };
  for (const SKeyedCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    CSymbolObj* child = AddChild(*scene, u"c");
    for (const SEffectSpan& m : c.moves) AddMove(*child, m.start, m.duration);
    if (c.select) scene->SelectChild(child);
    scene->SetCurrentFrame(c.cursor, false);
    EXPECT_EQ(scene->IsSelectionKeyedAtCurrentFrame(), c.keyed);
    EXPECT_EQ(scene->IsCurrentFrameBeforeSelectionEffects(), c.before);
  }
}

// Scaling the scenes scales each scene's children about the stage's
// origin, positions and the positions their effects set included; what
// lies inside a child keeps its own coordinates.
TEST_F(SceneFrameEditTest, ScalingTheScenesScalesEachChildsPlaceAboutTheOrigin) {
  CSymbolObj* moved = AddChild(*scene, u"moved");
  CMatrix3 at;
  at.SetTranslation({100, 50});
  moved->SetPlacementMatrix(at);
  CSymbolObj* turned = AddChild(*scene, u"turned");
  // A quarter turn, which tells the order of the operations apart. Scaling by 2 and 3 after the
  // turn gives 0, 3, -2, 0 for the four turning terms, as expected below; scaling before it would
  // give 0, 2, -3, 0.
  turned->SetPlacementMatrix(CMatrix3(0, 1, 0, -1, 0, 0, 100, 50, 1));
  auto* inner = new CSymbolObj(turned);
  turned->AddChildTail(inner);
  // The same matrix as the first child, but one level deeper. It must come out unchanged, as its
  // parent's scaled matrix already enlarges it; scaling it too would apply the factors twice.
  inner->SetPlacementMatrix(at);
  CEffectObj* move = MakeEffect(*moved, kCommandMoveEffect, 0, 10);
  CMatrix3 to;
  to.SetTranslation({400, 200});
  move->SetEndTransform(to, false);
  // Confirms the starting point, so that the end position checked last can be put down to the
  // scaling.
  ASSERT_EQ(move->GetEndPosition(), CDoublePoint(400, 200));
  // A second scene shows that the scaling reaches beyond the first one.
  auto* second = new CSceneObj(doc.root.get());
  doc.root->AddChildTail(second);
  CSymbolObj* other = AddChild(*second, u"other");
  other->SetPlacementMatrix(at);

  doc.root->ScaleScenes(2, 3);
  struct SExpected {
    CSymbolObj* object;
    CMatrix3 matrix;
  };
  const SExpected expected[] = {
      {moved, CMatrix3(2, 0, 0, 0, 3, 0, 200, 150, 1)},
      {turned, CMatrix3(0, 3, 0, -2, 0, 0, 200, 150, 1)},
      {inner, at},
      {other, CMatrix3(2, 0, 0, 0, 3, 0, 200, 150, 1)},
  };
  for (const SExpected& e : expected) {
    SCOPED_TRACE(e.object->GetName().ToUtf8());
    const CMatrix3 m = e.object->GetPlacementMatrix();
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(m[i], e.matrix[i]) << i;
  }
  // The end of the move is held by the effect, apart from the child's placement, and has to scale
  // with it: 400 times 2 and 200 times 3. Otherwise the child would start at its scaled place and
  // travel to the old one.
  EXPECT_EQ(move->GetEndPosition(), CDoublePoint(800, 600));
}

}  // namespace

}  // namespace scene_frame_edit_test
