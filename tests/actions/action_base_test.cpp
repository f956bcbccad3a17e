// The action base: its stored form (current and older layouts, damaged
// records), target texts, indentation and the lookups by script offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "action_fixtures.h"
#include "model/dorvo_obj.h"
#include "platform/exceptions.h"

using namespace kovrin::test;

namespace {

// The record of an action whose own part (version byte, empty target, six
// offsets) is replaced by `tail`.
std::vector<BYTE> ActionRecordWithTail(const std::function<void(CArchive&)>& tail) {
  CActionObj action;
  // The size comes to 1 + 4 + 24 = 29 bytes for an action with an empty target. RecordWithOwnPart
  // cuts exactly that many bytes off the end, so the sum must follow any change to the stored
  // fields; otherwise the tail would start in the wrong place.
  return RecordWithOwnPart(action, 1 + 4 + 6 * 4, tail);
}

// For use after a load that threw. LoadActionRecord then never gets as far as returning a pointer,
// so no caller holds the objects built up to that point and they have to be disposed of here.
void DisposePartlyLoaded() {
  CLoadFailObjs::DeletePartlyLoaded(0);
  CDorvoObj::DeletePendingObjects();
}

}  // namespace

TEST(ActionRecord, StoresTargetAndOffsetsAndReadsThemBack) {
  CActionObj action;
  action.SetTarget(CString(u"_root.clip"));
  action.SetStatementRange(10, 16);
  // One call fills two of the three stored pairs: the extent and the second extent both read back
  // as 6 and 17. With the statement range they make up the six offsets of the record.
  action.SetExtent(6, 17);
  const std::vector<BYTE> bytes = StoreActionRecord(action);
  std::unique_ptr<CActionObj> back = LoadActionRecord(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetTarget(), CString(u"_root.clip"));
  EXPECT_EQ(back->GetStatementStart(), 10);
  EXPECT_EQ(back->GetStatementEnd(), 16);
  EXPECT_EQ(back->GetExtentStart(), 6);
  EXPECT_EQ(back->GetExtentEnd(), 17);
  EXPECT_EQ(back->GetExtentStart2(), 6);
  EXPECT_EQ(back->GetExtentEnd2(), 17);
  // Storing again gives the same action part (the movie-object part holds
  // the new object's identity).
  const size_t ownPart = 1 + 4 + 2 * 10 + 6 * 4;
  const std::vector<BYTE> again = StoreActionRecord(*back);
  // The comparison steps back ownPart bytes from the end, which would leave the vector if the
  // record were shorter.
  ASSERT_GT(again.size(), ownPart);
  EXPECT_TRUE(std::equal(again.end() - ownPart, again.end(), bytes.end() - ownPart));
}

TEST(ActionRecord, OlderLayoutsLoadTheirTargets) {
  struct Case {
    const char* what;
    BYTE version;
    bool withTarget;
    int32_t expressionFlag;  // versions 2 and 3
    const char16_t* expression;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"version 1 keeps no target", 1, false, 0, u"", u""},
      {"version 3 expression target", 3, true, 1, u"clipName", u"eval(clipName)"},
      {"version 3 flag without expression", 3, true, 1, u"", u"_root.a"},
      {"version 2 expression not flagged", 2, true, 0, u"clipName", u"_root.a"},
      {"version 4 plain target", 4, true, 0, nullptr, u"_root.a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Version 1 is the version byte alone, versions 2 and 3 write target, flag and expression, and
    // version 4 writes the target only. The null expression of the version 4 case is never used,
    // because of the condition on the version.
    auto back = LoadActionRecord(ActionRecordWithTail([&](CArchive& ar) {
      ar << c.version;
      if (c.withTarget) ar << CString(u"_root.a");
      if (c.version == 2 || c.version == 3) ar << c.expressionFlag << CString(c.expression);
    }));
    ASSERT_NE(back, nullptr);
    // The expression replaces the target, wrapped in eval(), only when the flag is set and the
    // expression is not empty. With either missing, the plain target "_root.a" stays.
    EXPECT_EQ(back->GetTarget(), CString(c.expected));
    // None of these layouts stores offsets, so they must come back as -1, meaning not placed, and
    // not as 0, which is a real position.
    EXPECT_EQ(back->GetStatementStart(), -1);
    EXPECT_EQ(back->GetExtentEnd2(), -1);
  }
}

TEST(ActionRecord, NewerOrCutRecordsFailTheLoad) {
  // A record from a newer program.
  const std::vector<BYTE> newer = ActionRecordWithTail([](CArchive& ar) {
    // Apart from its version number this record is complete, with a target and six offsets, so the
    // refusal can come from the version alone and not from running out of bytes.
    ar << BYTE(CActionObj::kSchema + 1) << CString(u"x");
    for (int i = 0; i < 6; ++i) ar << int32_t(0);
  });
  EXPECT_THROW(LoadActionRecord(newer), CUserException);
  DisposePartlyLoaded();

  // A record cut inside its offsets.
  CActionObj action;
  action.SetTarget(CString(u"clip"));
  std::vector<BYTE> cut = StoreActionRecord(action);
  // Seven bytes take the whole sixth offset and three of the four bytes of the fifth. The version
  // and target stay readable, so the load fails only once it is in the middle of a number.
  cut.resize(cut.size() - 7);
  EXPECT_THROW(LoadActionRecord(cut), CArchiveException);
  DisposePartlyLoaded();
}

TEST(ActionTarget, PrefixAndPathTexts) {
  struct Case {
    const char16_t* target;
    bool noDefault;
    const char16_t* text;
    const char16_t* prefix;
    const char16_t* path;
  };
  // The noDefault flag matters only for an empty target, which otherwise stands for "this". The
  // prefix is the text with a dot added, and the path form turns "_root." into "/" and "_parent."
  // into "../".
  const Case cases[] = {
      {u"", false, u"this", u"this.", u"."},
      {u"", true, u"", u"", u""},
      {u"_root.a", false, u"_root.a", u"_root.a.", u"/a"},
      {u"_root.a", true, u"_root.a", u"_root.a.", u"/a"},
      {u"_parent.b", false, u"_parent.b", u"_parent.b.", u"../b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.target).ToUtf8() + (c.noDefault ? " (no default)" : ""));
    CActionObj action;
    action.SetTarget(CString(c.target));
    // HasTarget looks at the stored target only: it is false for an empty one even where the text
    // falls back to "this".
    EXPECT_EQ(action.HasTarget(), c.target[0] != 0);
    EXPECT_EQ(action.GetTargetText(c.noDefault), CString(c.text));
    EXPECT_EQ(action.GetTargetPrefix(c.noDefault), CString(c.prefix));
    EXPECT_EQ(action.GetTargetPathText(c.noDefault), CString(c.path));
  }
}

TEST(ActionText, IndentedTextUsesTheIndentWidthAndDropsCarriageReturns) {
  TIndentFrontEnd frontEnd(4);
  TStatementAction stop(CString(u"stop();\r\n"));
  // Two levels of four blanks give eight, and the carriage return before the line end is dropped.
  EXPECT_EQ(stop.GetIndentedScriptText(2), CString(u"        stop();\n"));
  EXPECT_EQ(stop.GetIndentedScriptText(0), CString(u"stop();\n"));
  // This front end installs itself over the first one and puts it back when destroyed. Locals are
  // destroyed in reverse order, so the one in force before the test ends up installed again.
  TIndentFrontEnd narrow(2);
  EXPECT_EQ(stop.GetIndentedScriptText(1), CString(u"  stop();\n"));
  CActionObj base;
  EXPECT_EQ(base.GetScriptText(), CString(u"//\n"));
  EXPECT_EQ(base.GetListText(), base.GetScriptText());
  EXPECT_EQ(base.GetBlockCloseText(), CString(u"}"));
  EXPECT_TRUE(base.HasSettings());
}

TEST(ActionTree, LastInBlockAndTellTargetAncestry) {
  CActionParentObj parent;
  auto* only = new TStatementAction();
  parent.AddChildTail(only);
  EXPECT_TRUE(only->IsLastInBlock());
  auto* second = new TStatementAction();
  parent.AddChildTail(second);
  EXPECT_FALSE(only->IsLastInBlock());
  second->closeBlock = true;
  EXPECT_TRUE(second->IsLastInBlock());

  auto* tell = new TStatementAction(CString(u"tellTarget (\"a\")"));
  tell->tellTarget = true;
  parent.AddChildTail(tell);
  auto* inner = new TStatementAction();
  tell->AddChildTail(inner);
  // The answer depends on the ancestors: inner is a child of the tellTarget action, while only is
  // merely its sibling under the same parent.
  EXPECT_TRUE(inner->IsInsideTellTarget());
  EXPECT_FALSE(only->IsInsideTellTarget());
}

TEST(ActionTree, TargetSetterActsOnTheTimelineItNames) {
  // The first argument makes the timeline a scene or a sprite, the second makes it a candidate for
  // targets. The clip needs the second to be found by its name below.
  TTimeline scene(true, true);
  scene.SetName(CString(u"Scene 1"));
  auto* clip = new TTimeline(false, true);
  clip->SetName(CString(u"clip"));
  scene.AddChildTail(clip);
  auto* event = new TBodyEvent(CString(), 0);
  scene.AddChildTail(event);

  auto* plain = new TStatementAction();
  event->AddChildTail(plain);
  EXPECT_EQ(plain->GetTimelineParent(), &scene);
  EXPECT_TRUE(plain->TargetsOwnTimeline());
  EXPECT_FALSE(plain->IsInPlacedSymbol());

  // This action sits under the same event as plain. Its targetSetter answer is what makes its
  // target count: "clip" is looked up from the scene and the clip's timeline is returned in place
  // of the scene.
  auto* setter = new TStatementAction();
  setter->targetSetter = true;
  setter->SetTarget(CString(u"clip"));
  event->AddChildTail(setter);
  EXPECT_EQ(setter->GetTimelineParent(), clip);
  EXPECT_FALSE(setter->TargetsOwnTimeline());
  EXPECT_TRUE(setter->NeedsTargetPath(false));

  // A target that names nothing resolves to no timeline; an action that
  // is not a target setter keeps its parent's timeline.
  setter->SetTarget(CString(u"missing"));
  EXPECT_EQ(setter->GetTimelineParent(), nullptr);
  plain->SetTarget(CString(u"clip"));
  EXPECT_EQ(plain->GetTimelineParent(), &scene);
}

// ---------------------------------------------------------------------------
// Lookups by offset

namespace {

// onFrame (1) {\n            offsets 0..13, the body from 14
//     stop();\n              stop() at 18..24, its line 14..25
// \n                         an empty line at 26
//     play();\n              play() at 31..37, its line 27..38
// }\n                        39
const char16_t kFrameScript[] = u"onFrame (1) {\n    stop();\n\n    play();\n}\n";

// Statement and extent ends are inclusive here: 24 is the semicolon of stop() and 25 the line end
// after it. The actions are added in text order, and holder is declared before event so that it
// exists when the constructor body adds the event to it.
struct TFrameEvent {
  TFrameEvent() : event(new TBodyEvent(CString(kFrameScript), 14)) {
    holder.AddChildTail(event);
    stop = Add(u"stop();", 18, 24, 14, 25);
    play = Add(u"play();", 31, 37, 27, 38);
  }
  TStatementAction* Add(const char16_t* text, int s, int e, int xs, int xe) {
    auto* a = new TStatementAction(CString(text));
    a->SetStatementRange(s, e);
    a->SetExtent(xs, xe);
    event->AddChildTail(a);
    return a;
  }
  CDorvoObj holder;
  TBodyEvent* event;
  TStatementAction* stop;
  TStatementAction* play;
};

}  // namespace

TEST(ActionLookup, ActionAtAnOffset) {
  TFrameEvent f;
  struct Case {
    int pos;
    const char* what;
    CActionObj* at;
  };
  // Offset 26 lies between the extents 14..25 and 27..38, and the expected answer is the action
  // that follows, not the one before. Offset 39 is beyond the last extent, so there is nothing to
  // give.
  const Case cases[] = {
      {20, "inside the statement", f.stop},
      {15, "in the indentation before it", f.stop},
      {25, "after the semicolon on its line", f.stop},
      {26, "an empty line between two actions", f.play},
      {39, "past the last action's line", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f.event->FindActionAt(c.pos, false), c.at);
  }
  // At 39, where the exact lookup finds nothing, the first fallback goes back to play() and the
  // second has nothing further on. Offset 0 lies in the event's header, before the body, and leads
  // on to the first action.
  EXPECT_EQ(f.event->FindActionAtOrBefore(39), f.play);
  EXPECT_EQ(f.event->FindActionAtOrAfter(39), nullptr);
  EXPECT_EQ(f.event->FindActionAtOrAfter(0), f.stop);
}

TEST(ActionLookup, UnplacedActionsAndEmptyContainers) {
  CActionParentObj empty;
  EXPECT_EQ(empty.FindActionAt(0, false), nullptr);
  EXPECT_EQ(empty.FindActionAtOrBefore(0), nullptr);
  EXPECT_EQ(empty.FindNextAction(0, true), nullptr);
  EXPECT_EQ(empty.FindPreviousAction(0, true), nullptr);

  CActionParentObj list;
  auto* a = new TStatementAction();
  auto* b = new TStatementAction();
  list.AddChildTail(a);
  list.AddChildTail(b);
  // Neither action has been given a range, so no offset lies inside one. The at-or-before lookup
  // still answers, with the last action of the list.
  EXPECT_EQ(list.FindActionAt(5, false), nullptr);
  EXPECT_EQ(list.FindActionAtOrBefore(5), b);
}

TEST(ActionLookup, BraceBlockHoldsItsOwnLineUpToItsFirstStatement) {
  // {\n    stop();\n}   block at 0, stop() at 6..12, close brace at 14
  CActionParentObj list;
  auto* block = new TStatementAction(CString(u"{"));
  block->block = true;
  block->SetStatementRange(0, 0);
  block->SetExtent(0, 15);
  list.AddChildTail(block);
  auto* stop = new TStatementAction();
  stop->SetStatementRange(6, 12);
  stop->SetExtent(2, 13);
  block->AddChildTail(stop);
  auto* close = new TStatementAction(CString(u"}"));
  close->closeBlock = true;
  close->SetStatementRange(14, 15);
  close->SetExtent(14, 15);
  block->AddChildTail(close);
  // The block's extent 0..15 covers its children too. Offset 1 comes before the first child's
  // extent, which starts at 2, so the block itself answers; at 8 the child stop() is preferred to
  // the block around it.
  EXPECT_EQ(list.FindActionAt(1, false), block);
  EXPECT_EQ(list.FindActionAt(8, false), stop);
  // A close-block action's end is one past its brace.
  EXPECT_EQ(list.FindActionAt(14, false), close);
  std::vector<CActionObj*> all;
  list.CollectActions(all);
  // Collecting goes depth first, with a parent before its children and the children in list order.
  EXPECT_EQ(all, (std::vector<CActionObj*>{block, stop, close}));
}

TEST(ActionLookup, WhileThatClosesADoLoopKeepsTheDoLine) {
  // do {\n    i++;\n} while (i < 3);   the while's line extent starts with
  // the do's, as the converter sets it
  CActionParentObj list;
  auto* loop = new TStatementAction(CString(u"do"));
  loop->doLoop = true;
  loop->SetStatementRange(0, 1);
  loop->SetExtent(0, 4);
  list.AddChildTail(loop);
  auto* closing = new TStatementAction(CString(u"while (i < 3);"));
  closing->whileLoop = true;
  closing->SetStatementRange(18, 31);
  closing->SetExtent(0, 32);
  list.AddChildTail(closing);
  // Offset 3 lies in both extents, 0..4 and 0..32. The do must win, or a position on its line
  // would lead to the while at the other end of the loop.
  EXPECT_EQ(list.FindActionAt(3, true), loop);
}

TEST(ActionLookup, MovesFromStatementToStatement) {
  TFrameEvent f;
  struct Case {
    const char* what;
    bool next;
    int pos;
    bool lineWise;
    CActionObj* answer;
  };
  // Moving on from 15 gives stop(), although FindActionAt places 15 in stop() as well: the
  // statement starts only at 18, still ahead of that offset. INT_MAX stands for a position past
  // any text and must find the last action, just as 40 does.
  const Case cases[] = {
      {"next of the statement", true, 20, false, f.play},
      {"next from the indentation is the statement", true, 15, false, f.stop},
      {"next from the last statement", true, 33, false, nullptr},
      {"next to the line's end", true, 20, true, f.play},
      {"next past the text", true, 39, true, nullptr},
      {"previous statement", false, 33, false, f.stop},
      {"previous of the first statement", false, 20, false, nullptr},
      {"previous from the line start", false, 33, true, f.stop},
      {"previous from after the last line", false, 40, true, f.play},
      {"previous at the end of everything", false, INT_MAX, true, f.play},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CActionObj* got = c.next ? f.event->FindNextAction(c.pos, c.lineWise)
                             : f.event->FindPreviousAction(c.pos, c.lineWise);
    EXPECT_EQ(got, c.answer);
  }
}
