// The blocks that address or test another timeline: tellTarget, the drop and
// proximity tests and the frame-loaded test: their texts, targets and
// scenes, stored forms old and new, and the code their blocks compile to.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "action_fixtures.h"
#include "action_player.h"
#include "actions/action_factory.h"
#include "actions/target_blocks.h"
#include "actions/timeline_actions.h"
#include "base/content/object_stream.h"
#include "model/frame_loaded_action.h"
#include "platform/exceptions.h"
#include "script/compiler/compile_script.h"

using namespace kovrin::test;

namespace {

// The if-frame-loaded record's own part when its texts are empty: the
// version byte, the scene, the mode, the frame.
constexpr size_t kFrameLoadedPart = 1 + 4 + 4 + 4;

// Builds a record of the given version without a stored sample: a default action supplies
// everything in front of its own part, then the version byte and whatever `fields` writes take the
// place of the last 13 bytes. That size holds only while `modern` keeps its texts empty, since a
// filled text would make its own part longer.
std::unique_ptr<CActionIfFrameLoaded> LoadFrameLoaded(BYTE version, const std::function<void(CArchive&)>& fields) {
  CActionIfFrameLoaded modern;
  return LoadActionRecord<CActionIfFrameLoaded>(RecordWithOwnPart(modern, kFrameLoadedPart, [&](CArchive& ar) {
    ar << version;
    fields(ar);
  }));
}

}  // namespace

// ---------------------------------------------------------------------------
// Texts

TEST(TargetBlockTexts, FrameLoadedForms) {
  // `mode` is the raw stored number, so the rows also pin the numbering: 0 is a frame number, 1 a
  // label, 2 a relative frame.
  struct Case {
    const char* what;
    int mode;
    const char16_t* scene;
    const char16_t* frame;
    const char16_t* target;
    const char16_t* script;
  };
  // Modes 0 and 1 switch to sceneFrameLoaded as soon as a scene is given, while mode 2 never
  // writes one. A relative frame goes in brackets so that a sign or an expression stays whole:
  // "-1" gives `_currentframe + (-1)`. Only labels are quoted, and a label that holds a double
  // quote gets single quotes around it.
  const Case cases[] = {
      {"number", 0, u"", u"5", u"", u"if (frameLoaded(5)) {"},
      {"number expression in a target", 0, u"", u"n + 1", u"_root.a", u"if (_root.a.frameLoaded(n + 1)) {"},
      {"label is quoted", 1, u"", u"intro", u"", u"if (frameLoaded(\"intro\")) {"},
      {"scene and label", 1, u"<current scene>", u"intro", u"",
       u"if (sceneFrameLoaded(\"<current scene>\", \"intro\")) {"},
      {"scene and number", 0, u"Scene 2", u"3", u"", u"if (sceneFrameLoaded(\"Scene 2\", 3)) {"},
      {"relative ignores the scene", 2, u"Scene 2", u"3", u"", u"if (frameLoaded(_currentframe + (3))) {"},
      {"relative in a target", 2, u"", u"-1", u"c", u"if (c.frameLoaded(_currentframe + (-1))) {"},
      {"quotes in a label", 1, u"", u"a\"b", u"", u"if (frameLoaded('a\"b')) {"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CActionIfFrameLoaded loaded(nullptr, c.mode, CString(c.scene), CString(c.frame));
    loaded.SetTarget(CString(c.target));
    EXPECT_EQ(loaded.GetScriptText(), CString(c.script));
    // The list text equals the script text even without a target, because this test has a complete
    // form that needs none. The tellTarget and drop blocks differ here: their list text puts a
    // placeholder in the gap.
    EXPECT_EQ(loaded.GetListText(), CString(c.script));
  }
}

TEST(TargetBlockTexts, TellTargetDropAndNearHeaders) {
  CActionSetTarget tell;
  CActionIfDroppedOn dropped;
  CActionIfNear near;
  // No target: the list shows the placeholder, the action keeps no target.
  EXPECT_EQ(tell.GetScriptText(), CString(u"tellTarget () {"));
  // The placeholder appears only in the list text; the script text just above has empty brackets.
  // Mixing the two would put the backquoted words into compiled scripts.
  EXPECT_EQ(tell.GetListText(), CString(u"tellTarget (`object name`) {"));
  EXPECT_EQ(dropped.GetListText(), CString(u"if (_droptarget==`object name`._target) {"));
  EXPECT_EQ(near.GetListText(), CString(u"if (`object name`.isNearThis()) {"));
  // Checked after the list texts were read, so a GetListText that wrote the placeholder into the
  // action would be caught here.
  EXPECT_FALSE(tell.HasTarget());
  EXPECT_FALSE(near.HasTarget());

  tell.SetTarget(CString(u"_root.ball"));
  dropped.SetTarget(CString(u"bin"));
  EXPECT_EQ(tell.GetScriptText(), CString(u"tellTarget (_root.ball) {"));
  // Once a target is set there is no gap to fill, so both texts must agree.
  EXPECT_EQ(tell.GetListText(), tell.GetScriptText());
  EXPECT_EQ(dropped.GetScriptText(), CString(u"if (_droptarget==bin._target) {"));

  struct Case {
    const char* what;
    const char16_t* target;
    const char16_t* other;
    const char16_t* distance1;
    const char16_t* distance2;
    const char16_t* script;
  };
  // Another clip turns isNearThis into isNearTarget and becomes its first argument. Empty
  // distances drop out without leaving a comma: "" and "5" give `isNearThis(5)`, while "10" and
  // "20" give `isNearThis(10, 20)`. The clip under test stands in front of the dot, or is left out
  // when empty.
  const Case cases[] = {
      {"bounding boxes", u"clip1", u"", u"", u"", u"if (clip1.isNearThis()) {"},
      {"other clip and a radius", u"clip1", u"clip2._target", u"10", u"",
       u"if (clip1.isNearTarget(clip2._target, 10)) {"},
      {"x and y distances", u"", u"", u"10", u"20", u"if (isNearThis(10, 20)) {"},
      {"vertical distance alone", u"", u"", u"", u"5", u"if (isNearThis(5)) {"},
      {"other clip and both distances", u"a", u"b", u"1", u"2", u"if (a.isNearTarget(b, 1, 2)) {"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new action for each row, so that a distance or clip from the row before can't carry over
    // into a row that leaves it empty.
    CActionIfNear test;
    test.SetTarget(CString(c.target));
    test.SetOtherObject(CString(c.other));
    test.SetDistance1(CString(c.distance1));
    test.SetDistance2(CString(c.distance2));
    EXPECT_EQ(test.GetScriptText(), CString(c.script));
  }
}

TEST(TargetBlockTexts, TargetsAreStoredInDotNotationExceptThePlaceholder) {
  CActionSetTarget tell;
  // The conversion happens when the target is set, not when the text is made: the leading slash
  // becomes `_root` and each further slash a dot, so "/a/b" is read back as "_root.a.b".
  tell.SetTarget(CString(u"/a/b"));
  EXPECT_EQ(tell.GetTarget(), CString(u"_root.a.b"));
  // The placeholder holds backquotes and a space and is no path, so it has to come back exactly as
  // it went in.
  tell.SetTarget(CString(u"`object name`"));
  EXPECT_EQ(tell.GetTarget(), CString(u"`object name`"));
  // Setting an empty text is the way to clear a target; HasTarget then reports false, although a
  // target was set before.
  tell.SetTarget(CString());
  EXPECT_FALSE(tell.HasTarget());
  // Kinds: only tellTarget sets the target of the statements inside it;
  // all three are tell-target blocks.
  CActionIfNear near;
  CActionIfDroppedOn dropped;
  EXPECT_TRUE(tell.IsTargetSetter());
  EXPECT_FALSE(near.IsTargetSetter());
  EXPECT_FALSE(dropped.IsTargetSetter());
  // IsTellTarget is true for all three, so code that needs to know whether the inner statements
  // run in another timeline has to ask IsTargetSetter instead.
  EXPECT_TRUE(near.IsTellTarget() && dropped.IsTellTarget() && tell.IsTellTarget());
}

TEST(TargetBlockTexts, FrameLoadedFieldsAndTheLoadFixUpInterface) {
  CActionIfFrameLoaded loaded;
  // The mode goes first because it decides how the frame text is treated: in label mode the text
  // is turned into a valid name.
  loaded.SetFrameMode(CActionIfFrameLoaded::kFrameLabel);
  // Two changes show in one label: the dot becomes an underscore, and a name that starts with a
  // digit gets an underscore in front, so "2nd.part" is kept as "_2nd_part".
  loaded.SetFrameText(CString(u"2nd.part"));
  EXPECT_EQ(loaded.GetFrameText(), CString(u"_2nd_part"));
  // The fix-ups find the action through the model's interface.
  CDorvoObj* object = &loaded;
  // The interface is reached from the plain object pointer by dynamic_cast, which works only while
  // CActionIfFrameLoaded derives publicly from IFrameLoadedAction.
  auto* fixUp = dynamic_cast<IFrameLoadedAction*>(object);
  ASSERT_NE(fixUp, nullptr);
  EXPECT_EQ(fixUp->GetFrameLoadedLabel(), CString(u"_2nd_part"));
  // One call changes both fields: the mode goes from label to number and the frame text becomes
  // "7". After that the interface reports an empty label, which tells a caller that no label is
  // left to resolve.
  fixUp->SetFrameLoadedNumber(7);
  EXPECT_EQ(loaded.GetFrameMode(), CActionIfFrameLoaded::kFrameNumber);
  EXPECT_EQ(fixUp->GetFrameLoadedLabel(), CString());
  EXPECT_EQ(loaded.GetScriptText(), CString(u"if (frameLoaded(7)) {"));
  // A number re-applied as a label becomes a valid label name.
  loaded.SetFrameMode(CActionIfFrameLoaded::kFrameLabel);
  // Changing the mode alone converts the text that is already there: "7" was fine as a number but
  // can't start a name, so it becomes "_7".
  EXPECT_EQ(loaded.GetFrameText(), CString(u"_7"));
  // Scene names don't go through the label rule here: the angle brackets and the space of this
  // entry are kept.
  loaded.SetSceneName(CString(u"<next scene>"));
  EXPECT_EQ(loaded.GetScene(), CString(u"<next scene>"));
}

TEST(TargetBlockTexts, FrameLoadedInAnotherSceneTargetsTheRootOutsideItsTimeline) {
  // The expected texts below count on four spaces for each level, so the width is set before any
  // text is made.
  TIndentFrontEnd width(4);
  TTimeline scene(true, true);
  // The nodes made with new pass to the parent they are added to and are not deleted here; only
  // the timeline lives on the stack.
  auto* event = new TBodyEvent(CString(), 0);
  scene.AddChildTail(event);
  auto* tell = new CActionSetTarget();
  tell->SetTarget(CString(u"a"));
  event->AddChildTail(tell);
  // Inside a tell target the relative test must name the root's frames.
  auto* inside = new CActionIfFrameLoaded(nullptr, CActionIfFrameLoaded::kRelativeFrame, CString(u"Scene 2"),
                                          CString(u"2"));
  tell->AddChildTail(inside);
  inside->AddChildTail(new CActionPlay());
  // No target was set on the inner block. `_root` comes from its place in the tree: it names a
  // scene and stands inside a tellTarget, where `_currentframe` and `frameLoaded` would otherwise
  // belong to clip `a`.
  EXPECT_EQ(tell->GetIndentedScriptText(0),
            CString(u"tellTarget (a) {\n    if (_root.frameLoaded(_currentframe + (2))) {\n        play();\n    }\n}"));
  // The scene is absent from the relative text but must stay in the action, so that a later change
  // of mode can still use it.
  EXPECT_EQ(inside->GetScene(), CString(u"Scene 2"));

  // In the scene's own timeline a stale target is cleared.
  auto* direct = new CActionIfFrameLoaded(nullptr, CActionIfFrameLoaded::kRelativeFrame, CString(u"Scene 2"),
                                          CString(u"2"));
  // The target is set before the block joins the event. Its place there, directly in the scene's
  // timeline, then makes the text drop "old", because the block also names a scene.
  direct->SetTarget(CString(u"old"));
  event->AddChildTail(direct);
  EXPECT_EQ(direct->GetIndentedScriptText(0), CString(u"if (frameLoaded(_currentframe + (2))) {\n}"));

  // Without a scene the target stays as the user set it.
  auto* plain = new CActionIfFrameLoaded(nullptr, CActionIfFrameLoaded::kFrameNumber, CString(), CString(u"4"));
  plain->SetTarget(CString(u"b"));
  event->AddChildTail(plain);
  // Indent level 1 puts four spaces before the header and before the closing brace. A block
  // without statements still gets its brace on a line of its own.
  EXPECT_EQ(plain->GetIndentedScriptText(1), CString(u"    if (b.frameLoaded(4)) {\n    }"));
}

TEST(TargetBlockTexts, EventBodiesRenderTheWholeBlock) {
  TIndentFrontEnd width(4);
  TBodyEvent event(CString(), 0);
  auto* loaded = new CActionIfFrameLoaded(nullptr, CActionIfFrameLoaded::kFrameNumber, CString(), CString(u"5"));
  loaded->AddChildTail(new CActionPlay());
  event.AddChildTail(loaded);
  event.AddChildTail(new CActionStop());
  // Here every statement ends with a newline, the last one too, whereas GetIndentedScriptText of a
  // single block ends right after its brace. Code that joins these texts has to allow for that
  // difference.
  EXPECT_EQ(event.GetBodyScriptText(0), CString(u"if (frameLoaded(5)) {\n    play();\n}\nstop();\n"));
  // The start level is added to the nesting: at level 1 the block has four spaces and the
  // `play();` inside it eight.
  EXPECT_EQ(event.GetActionsText(1), CString(u"    if (frameLoaded(5)) {\n        play();\n    }\n    stop();\n"));
}

// ---------------------------------------------------------------------------
// Factory

TEST(TargetBlockFactory, CommandsMakeTheBlocks) {
  // Installed before the loop, which makes each block from nothing but its command id.
  InstallActionFactory();
  struct Case {
    unsigned id;
    const char16_t* script;
    const char16_t* name;
  };
  // The names have two lines, first a description and then the short label, joined by a newline.
  // The script texts are those of a block nobody has filled in yet, without the placeholders of
  // the list.
  const Case cases[] = {
      {kCommandTellTarget, u"tellTarget () {", u"Performs script within the specified target\nTell Target"},
      {kCommandIfDroppedOn, u"if (_droptarget==._target) {",
       u"Performs script within if dropped on the named target\nIf Dropped On"},
      {kCommandIfNear, u"if (isNearThis()) {", u"Performs script within if near to a specified Movie Clip\nIf Near"},
      {kCommandIfFrameLoaded, u"if (frameLoaded()) {",
       u"Performs script within only if a specified frame is loaded\nIf Frame Loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(c.id, nullptr));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetScriptText(), CString(c.script));
    EXPECT_EQ(action->GetName(), CString(c.name));
    EXPECT_TRUE(action->HasSettings());
  }
}

// ---------------------------------------------------------------------------
// Stored forms

TEST(TargetBlockRecords, RoundTripByteForByteWithTheirBlocks) {
  // The four actions differ on purpose: two hold a statement, two have an empty block, and the
  // near test fills all of its texts, so that both child lists and own fields pass through the
  // record.
  CActionIfFrameLoaded loaded(nullptr, CActionIfFrameLoaded::kFrameLabel, CString(u"<last scene>"), CString(u"end"));
  loaded.SetTarget(CString(u"_root.a"));
  loaded.AddChildTail(new CActionStop());
  CActionSetTarget tell;
  tell.SetTarget(CString(u"clip"));
  tell.AddChildTail(new CActionPlay());
  CActionIfDroppedOn dropped;
  dropped.SetTarget(CString(u"bin"));
  CActionIfNear near;
  near.SetTarget(CString(u"a"));
  near.SetOtherObject(CString(u"b._target"));
  near.SetDistance1(CString(u"10"));
  near.SetDistance2(CString(u"y * 2"));
  for (CActionObj* action : std::initializer_list<CActionObj*>{&loaded, &tell, &dropped, &near}) {
    SCOPED_TRACE(action->GetScriptText().ToUtf8());
    const std::vector<BYTE> bytes = StoreActionRecord(*action);
    // This form of the load is given no class, so the class has to come from the record itself;
    // the runtime class check below shows that it did.
    std::unique_ptr<CActionObj> back = LoadActionRecord(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRuntimeClass(), action->GetRuntimeClass());
    EXPECT_EQ(back->GetScriptText(), action->GetScriptText());
    EXPECT_EQ(back->GetChildren().GetCount(), action->GetChildren().GetCount());
    // Storing the loaded action again must give the same bytes, which also catches fields that
    // never show up in the script text.
    ExpectSameRecord(*action, *back);
  }
  // Loaded once more under its own type, because the scene, the mode and the legacy mark can't be
  // read through CActionObj.
  auto back = LoadActionRecord<CActionIfFrameLoaded>(StoreActionRecord(loaded));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetScene(), CString(u"<last scene>"));
  EXPECT_EQ(back->GetFrameMode(), CActionIfFrameLoaded::kFrameLabel);
  EXPECT_FALSE(back->IsLegacyScene());
}

TEST(TargetBlockRecords, OlderFrameLoadedLayouts) {
  // Versions 1 to 3 store scene, mode, a number and a label. Number mode adds one, so 0 becomes
  // "1", but 0x7FFFFFFF stays, since one more would overflow an int32. Relative mode doesn't carry
  // the number over: -1 here and 0 in the legacy target test both give "0". The last column is
  // true up to version 3, where IsLegacyScene must be set.
  const SOlderFrameCase cases[] = {
      {"version 0 holds nothing", 0, [](CArchive&) {}, u"", 0, u"", true},
      {"version 1, frames counted from 0", 1,
       [](CArchive& ar) { ar << CString() << int32_t(0) << int32_t(0) << CString(); }, u"", 0, u"1", true},
      {"version 2 has one more number", 2,
       [](CArchive& ar) { ar << CString(u"_FIRST_SCENE_") << int32_t(1) << int32_t(4) << CString(u"go") << int32_t(9); },
       u"<first scene>", 1, u"go", true},
      {"version 3, relative frames became 0", 3,
       [](CArchive& ar) { ar << CString(u"x.y") << int32_t(2) << int32_t(-1) << CString(); }, u"x_y", 2, u"0", true},
      {"version 3, the largest number stays", 3,
       [](CArchive& ar) { ar << CString() << int32_t(0) << int32_t(0x7FFFFFFF) << CString(); }, u"", 0,
       u"2147483647", true},
      {"version 4 translates the scene", 4,
       [](CArchive& ar) {
         // Versions 4 to 6 share this order: scene, mode, frame number as text, label, expression
         // flag, expression, relative frame. The number is already counted from 1 here, so "3"
         // stays "3".
         ar << CString(u"_PREV_SCENE_") << int32_t(0) << CString(u"3") << CString() << int32_t(0) << CString()
            << CString();
       },
       u"<previous scene>", 0, u"3", false},
      {"version 5 keeps the scene text", 5,
       [](CArchive& ar) {
         // In mode 2 the frame is taken from the last text, "n", and the empty number field is
         // passed over. From this version on, a scene text that looks like an old marker is kept
         // literally.
         ar << CString(u"_NEXT_SCENE_") << int32_t(2) << CString() << CString() << int32_t(0) << CString()
            << CString(u"n");
       },
       u"_NEXT_SCENE_", 2, u"n", false},
      {"version 6, an expression replaces a label", 6,
       [](CArchive& ar) {
         // With the flag set, the expression beats both "2" and "lbl", and the mode changes from
         // label to number, because an expression written as a label would be quoted.
         ar << CString() << int32_t(1) << CString(u"2") << CString(u"lbl") << int32_t(1) << CString(u"k * 2")
            << CString();
       },
       u"", 0, u"k * 2", false},
      {"version 6, the number of number mode wins over an old expression", 6,
       [](CArchive& ar) {
         // The flag is set here as well, but the mode is already number, so the number field "8"
         // is used and the leftover expression is ignored.
         ar << CString() << int32_t(0) << CString(u"8") << CString() << int32_t(1) << CString(u"old")
            << CString();
       },
       u"", 0, u"8", false},
  };
  for (const SOlderFrameCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto back = LoadFrameLoaded(c.version, c.fields);
    ASSERT_NE(back, nullptr);
    ExpectOlderFrame(*back, c);
  }
}

TEST(TargetBlockRecords, LegacyFrameLoadedKeepsItsTarget) {
  TTimeline scene(true, true);
  auto* event = new TBodyEvent(CString(), 0);
  scene.AddChildTail(event);
  auto* tell = new CActionSetTarget();
  tell->SetTarget(CString(u"a"));
  event->AddChildTail(tell);
  // The record names a scene and uses relative mode, the same pair that gives a current action
  // `_root` inside a tellTarget. Only its version sets it apart.
  std::unique_ptr<CActionIfFrameLoaded> old = LoadFrameLoaded(
      3, [](CArchive& ar) { ar << CString(u"_THIS_SCENE_") << int32_t(2) << int32_t(0) << CString(); });
  ASSERT_NE(old, nullptr);
  // Without the legacy mark the text at the end would be testing another rule, so the test stops
  // here if it is not set.
  ASSERT_TRUE(old->IsLegacyScene());
  // The block is released because the tellTarget becomes its owner on the next lines; keeping the
  // unique_ptr would delete it twice.
  CActionIfFrameLoaded* loaded = old.release();
  loaded->SetTarget(CString(u"mine"));
  tell->AddChildTail(loaded);
  EXPECT_EQ(loaded->GetIndentedScriptText(0), CString(u"if (mine.frameLoaded(_currentframe + (0))) {\n}"));
}

TEST(TargetBlockRecords, OlderTellTargetAndNearLayouts) {
  // tellTarget below version 3 kept the target as a text of its own: the
  // conditional part (version byte), then the version byte and the text.
  CActionSetTarget modernTell;
  // The old text is converted on loading, just as SetTarget would do it: "/menu/item" becomes
  // "_root.menu.item".
  auto tell = LoadActionRecord<CActionSetTarget>(
      RecordWithOwnPart(modernTell, 1, [](CArchive& ar) { ar << BYTE(2) << CString(u"/menu/item"); }));
  ASSERT_NE(tell, nullptr);
  EXPECT_EQ(tell->GetTarget(), CString(u"_root.menu.item"));

  // The near test's own part: version byte and three empty texts.
  const size_t nearPart = 1 + 3 * 4;
  struct Case {
    const char* what;
    std::function<void(CArchive&)> fields;
    const char16_t* other;
    const char16_t* distance1;
    const char16_t* distance2;
  };
  // Unlike the frame-loaded helper, these writers put down the version byte themselves. Version 1
  // holds two doubles, which come back as plain text: 33.5 as "33.5" and 0.0 as "0", not as an
  // empty distance.
  const Case cases[] = {
      {"version 1 distances were numbers", [](CArchive& ar) { ar << BYTE(1) << 33.5 << 0.0; }, u"", u"33.5", u"0"},
      {"version 3 has no other clip",
       [](CArchive& ar) { ar << BYTE(3) << CString(u"r") << CString(); }, u"", u"r", u""},
      {"version 5, a plain name becomes the clip's target",
       [](CArchive& ar) { ar << BYTE(5) << CString() << CString() << CString(u"clip2") << int32_t(0) << CString(); },
       u"clip2._target", u"", u""},
      {"version 5, _target is left alone",
       [](CArchive& ar) {
         // Versions 4 and 5 store both distances, then the other clip's name, the expression flag
         // and the expression. A name gets "._target" added only if it doesn't end in `_target`
         // already, so this one must not become "_target._target".
         ar << BYTE(5) << CString(u"4") << CString() << CString(u"_target") << int32_t(0) << CString();
       },
       u"_target", u"4", u""},
      {"version 4, a name with its target already",
       [](CArchive& ar) {
         ar << BYTE(4) << CString() << CString() << CString(u"a._target") << int32_t(0) << CString();
       },
       u"a._target", u"", u""},
      {"version 5, an expression",
       [](CArchive& ar) {
         // With the flag set, the name "x" is ignored. The expression is put in brackets and gets
         // no "._target", as it is taken to yield the target itself.
         ar << BYTE(5) << CString() << CString() << CString(u"x") << int32_t(1) << CString(u"getTarget()");
       },
       u"(getTarget())", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CActionIfNear modern;
    auto back = LoadActionRecord<CActionIfNear>(RecordWithOwnPart(modern, nearPart, c.fields));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetOtherObject(), CString(c.other));
    EXPECT_EQ(back->GetDistance1(), CString(c.distance1));
    EXPECT_EQ(back->GetDistance2(), CString(c.distance2));
  }
}

TEST(TargetBlockRecords, NewerCutAndDeeplyNestedRecordsFailTheLoad) {
  CActionIfFrameLoaded modern;
  const std::vector<BYTE> newer = RecordWithOwnPart(modern, kFrameLoadedPart, [](CArchive& ar) {
    // The cast matters: kSchema + 1 is an int, and without BYTE it would be written as four bytes
    // and shift the fields behind it.
    ar << BYTE(CActionIfFrameLoaded::kSchema + 1) << CString() << int32_t(0) << CString();
  });
  // A record from a newer schema raises CUserException, while damaged or too deep records below
  // raise CArchiveException, so a caller can tell the two apart.
  EXPECT_THROW(LoadActionRecord<CActionIfFrameLoaded>(newer), CUserException);
  ForgetFailedLoad();

  CActionIfNear near;
  near.SetDistance1(CString(u"10"));
  const std::vector<BYTE> whole = StoreActionRecord(near);
  // Cuts 1 to 15 bytes off the end, one length at a time, so the record breaks off at different
  // points inside its last fields. The stored record must be longer than 15 bytes for these
  // iterators to stay in range.
  for (size_t cut = 1; cut < 16; ++cut) {
    std::vector<BYTE> bytes(whole.begin(), whole.end() - cut);
    EXPECT_THROW(LoadActionRecord<CActionIfNear>(bytes), CArchiveException) << cut;
    ForgetFailedLoad();
  }

  // Blocks inside blocks past any real script's depth.
  auto outer = std::make_unique<CActionSetTarget>();
  // `inner` only walks down the chain. Each new block belongs to the one above it, so `outer`
  // frees all of them.
  CActionObj* inner = outer.get();
  for (int i = 0; i < 400; ++i) {
    auto* next = new CActionIfFrameLoaded();
    inner->AddChildTail(next);
    inner = next;
  }
  // Storing has no trouble with 401 nested blocks; it is the load that must refuse them, before
  // its recursion uses up the stack.
  const std::vector<BYTE> deep = StoreActionRecord(*outer);
  EXPECT_THROW(LoadActionRecord<CActionSetTarget>(deep), CArchiveException);
  ForgetFailedLoad();
}

// ---------------------------------------------------------------------------
// What the blocks compile to

namespace {

// The block's text and a last trace run in the player.
std::string RunTargetBlock(const CActionObj& block, int version) {
  // The block's text ends without a newline, so one is added before the trace. The "end" shows
  // that the script goes on after the block: a body that ran gives "loaded|end", a skipped one
  // only "end".
  return RunActionScript(block.GetIndentedScriptText(0) + u"\ntrace(\"end\");", version, "target_block");
}

// `inside` as the one statement of `block`.
template <class T>
T& Holding(T& block, const char16_t* inside) {
  // Changes the block it is given and returns that same block, so a second call on it would add a
  // second statement.
  block.AddChildTail(new TStatementAction(CString(inside)));
  return block;
}

}  // namespace

TEST(TargetBlockCode, BlocksCompileToTheirActions) {
  TIndentFrontEnd width(4);
  // The frame-loaded test waits on WaitForFrame2 (8D); tellTarget sets the
  // target (SWF 4: SetTarget 8B, SWF 6: SetTarget2 20) and puts it back.
  CActionIfFrameLoaded number(nullptr, CActionIfFrameLoaded::kFrameNumber, CString(), CString(u"5"));
  CActionIfFrameLoaded relative(nullptr, CActionIfFrameLoaded::kRelativeFrame, CString(), CString(u"2"));
  CActionSetTarget tell;
  tell.SetTarget(CString(u"a"));
  CActionIfDroppedOn dropped;
  dropped.SetTarget(CString(u"bin"));
  CActionIfNear near;
  near.SetTarget(CString(u"a"));
  near.SetOtherObject(CString(u"b._target"));
  near.SetDistance1(CString(u"10"));
  struct Case {
    const char* what;
    // A reference, so the rows share the actions declared above, and these have to outlive the
    // table.
    const CActionObj& block;
    int version;
    std::vector<int> ops;
  };
  // The rows for `number` and `tell` in SWF 6 use the bare variable because the SWF 4 row has
  // already put the statement into it. Calling Holding again would compile play() twice.
  const Case cases[] = {
      {"frame number, SWF 4", Holding(number, u"play();"), 4, {0x96, 0x96, 0x8D, 0x17, 0x96, 0x12, 0x9D, 0x06}},
      {"frame number, SWF 6", number, 6, {0x88, 0x96, 0x8D, 0x17, 0x96, 0x12, 0x9D, 0x96, 0x3D, 0x17}},
      {"relative frame, SWF 4", Holding(relative, u"play();"), 4,
       {0x96, 0x96, 0x96, 0x22, 0x96, 0x0A, 0x8D, 0x17, 0x96, 0x12, 0x9D, 0x06}},
      {"tellTarget, SWF 4", Holding(tell, u"play();"), 4, {0x96, 0x96, 0x22, 0x8B, 0x06, 0x20}},
      {"tellTarget, SWF 6", tell, 6, {0x88, 0x96, 0x22, 0x96, 0x1C, 0x20, 0x96, 0x3D, 0x17, 0x20}},
      {"drop target, SWF 6", Holding(dropped, u"play();"), 6,
       {0x88, 0x96, 0x1C, 0x96, 0x1C, 0x96, 0x4E, 0x49, 0x12, 0x9D, 0x96, 0x3D, 0x17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> code;
    const CString text = c.block.GetIndentedScriptText(0);
    ASSERT_TRUE(CompileScriptActions(text, c.version, code)) << text.ToUtf8();
    // Only the action codes are compared, not their operands, so a wrong jump distance would pass
    // here; the player test below is the one that would notice it.
    EXPECT_EQ(ActionCodes(code), c.ops);
  }
  // The proximity test is a computation of the clips' bounds: it compiles
  // and jumps over the block when the test is false.
  Holding(near, u"play();");
  // The codes that compute the bounds are not listed. Only the pair 0x12, 0x9D is searched for, as
  // it also stands before the body in the frame-loaded and drop rows above; std::search returns
  // the end when the pair is absent.
  for (const int version : {4, 6}) {
    std::vector<BYTE> code;
    ASSERT_TRUE(CompileScriptActions(near.GetIndentedScriptText(0), version, code)) << version;
    const std::vector<int> ops = ActionCodes(code);
    const std::vector<int> skip{0x12, 0x9D};
    EXPECT_NE(std::search(ops.begin(), ops.end(), skip.begin(), skip.end()), ops.end());
  }
}

TEST(TargetBlockCode, FrameLoadedAndTellTargetRunInThePlayer) {
  TIndentFrontEnd width(4);
  // Frame 1 is there as soon as the script runs, and so is the current frame that offset 0 names
  // in the next block, so both bodies must run in the player.
  CActionIfFrameLoaded first(nullptr, CActionIfFrameLoaded::kFrameNumber, CString(), CString(u"1"));
  Holding(first, u"trace(\"loaded\");");
  CActionIfFrameLoaded here(nullptr, CActionIfFrameLoaded::kRelativeFrame, CString(), CString(u"0"));
  Holding(here, u"trace(\"here\");");
  CActionSetTarget root;
  root.SetTarget(CString(u"_root"));
  Holding(root, u"trace(\"told\");");
  for (const int version : {4, 6}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(RunTargetBlock(first, version), "loaded|end");
    EXPECT_EQ(RunTargetBlock(here, version), "here|end");
    EXPECT_EQ(RunTargetBlock(root, version), "told|end");
  }
}
