// The control-flow actions: conditions, loops, switch labels, else
// branches, brace blocks and the try clauses: their texts and list texts,
// the blocks they render, their stored forms old and new, and what a
// script made of them does in the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "action_fixtures.h"
#include "action_player.h"
#include "actions/action_factory.h"
#include "actions/block_actions.h"
#include "actions/condition_blocks.h"
#include "base/content/object_stream.h"
#include "platform/exceptions.h"
#include "script/compiler/compile_script.h"

using namespace kovrin::test;

namespace {

// A statement for the blocks to hold.
CActionObj* Line(const char16_t* text) { return new TStatementAction(CString(text)); }

// Appends the children in the order given, which later rendering and execution checks depend on,
// and hands back the same block so a call can be chained or its result ignored. The children come
// in as raw pointers from new.
template <class T>
T& With(T& block, std::initializer_list<CActionObj*> children) {
  for (CActionObj* child : children) block.AddChildTail(child);
  return block;
}

}  // namespace

// ---------------------------------------------------------------------------
// Factory

TEST(FlowBlockFactory, CommandsMakeTheirKinds) {
  // The factory is installed before the first CreateActionFromCommand or GetActionCommandText call
  // of the test, since both are asked about command ids below.
  InstallActionFactory();
  struct Case {
    unsigned id;
    const char16_t* script;
    const char16_t* shortName;  // the name after the prompt's line break
  };
  // An empty field leaves its blanks in the script column, so a fresh case reads "case", two
  // spaces, then the colon. The plain for entry ends in a line break because its name holds a
  // second one, and only the text up to the first is cut off. A null short name marks commands
  // whose name has no line break at all.
  const Case cases[] = {
      {kCommandBreak, u"break;", u"Break"},
      {kCommandContinue, u"continue;", u"Continue"},
      {kCommandCase, u"case  :", u"Case"},
      {kCommandDefault, u"default :", u"Default"},
      {kCommandDoWhile, u"do {", u"Do While"},
      {kCommandElse, u"else {", u"Else"},
      {kCommandElseIf, u"else if () {", u"Else If"},
      {kCommandFor, u"for (; ; ) {", u"For\n"},
      {kCommandForIn, u"for ( in ) {", u"For in"},
      {kCommandForEach, u"for each ( in ) {", u"For each"},
      {kCommandBlock, u"{", u"Block"},
      {kCommandCloseBlock, u"}", u"Close Block"},
      {kCommandIf, u"if () {", u"If"},
      {kCommandIfRandom, u"if (chance()) {", u"If Random"},
      {kCommandSwitch, u"switch () {", u"Switch"},
      {kCommandWhile, u"while () {", u"While"},
      {kCommandWith, u"with () {", u"With"},
      {kCommandTry, u"try {", nullptr},
      {kCommandCatch, u"catch () {", nullptr},
      {kCommandFinally, u"finally {", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(c.id, nullptr));
    ASSERT_NE(action, nullptr);
    // A freshly created action must already give its header with every field empty. Placeholders
    // belong to the list texts and must not leak into the script.
    EXPECT_EQ(action->GetScriptText(), CString(c.script));
    const CString name = action->GetName();
    EXPECT_EQ(name, GetActionCommandText(c.id));
    if (c.shortName) {
      // Find gives the first line break, so Mid keeps everything after it, later breaks included.
      // For the plain for command that leaves "For" and its trailing break.
      EXPECT_EQ(name.Mid(name.Find(u'\n') + 1), CString(c.shortName));
    } else {
      // Find returns -1 when the character is absent, so a negative result means the name is a
      // single line.
      EXPECT_LT(name.Find(u'\n'), 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Texts

TEST(FlowBlockTexts, HeadersAndListTexts) {
  // Case, default and switch list texts indent their break line by the front end's width, so the
  // four blanks in the expected strings below hold only while this width is in force.
  TIndentFrontEnd width(4);
  CActionCase emptyCase;
  CActionCase two;
  two.SetValue(CString(u"2"));
  CActionDefault byDefault;
  CActionDo loop;
  CActionElse plainElse(nullptr, false);
  // The condition is set on a branch that is not an else if. It must not reach either text,
  // although the object accepts it.
  plainElse.SetCondition(CString(u"ignored"));
  CActionElse emptyElseIf(nullptr, true);
  CActionElse elseIf(nullptr, true);
  elseIf.SetCondition(CString(u"b > 2"));
  CActionCatch emptyCatch;
  CActionCatch typed;
  typed.SetVariable(CString(u"e"));
  typed.SetType(CString(u"Error"));
  CActionIf emptyIf;
  CActionIf ifA;
  ifA.SetCondition(CString(u"a"));
  CActionWhile emptyWhile;
  CActionWhile doWhile;
  doWhile.SetDoWhile(true);
  // A do-while keeps its condition out of the header; it appears on the closing line instead,
  // which the block rendering test checks.
  doWhile.SetCondition(CString(u"n < 3"));
  CActionWith emptyWith;
  CActionIfRandom random;
  random.SetChance(CString(u"25"));
  CActionSwitch sw;
  sw.SetTestValue(CString(u"k"));
  // Each row gives a label, the action, its script text and its list text. The two texts agree
  // once all the shown fields are filled; with empty fields the script leaves a gap and the list
  // shows a backquoted placeholder. Case, default, do and switch also list lines that their script
  // text leaves to other actions or to the block's rendering.
  const SActionTextCase cases[] = {
      {"case without a value", emptyCase, u"case  :", u"case `test-value` :\n    break;"},
      {"case 2", two, u"case 2 :", u"case 2 :\n    break;"},
      {"default", byDefault, u"default :", u"default :\n    break;"},
      {"do", loop, u"do {", u"do {\n} while (`loop-condition`)"},
      {"else keeps its condition unshown", plainElse, u"else {", u"else {"},
      {"else if without a condition", emptyElseIf, u"else if () {", u"else if (`condition`) {"},
      {"else if", elseIf, u"else if (b > 2) {", u"else if (b > 2) {"},
      {"catch without fields", emptyCatch, u"catch () {", u"catch (`destination variable` : `destination variable type`) {"},
      {"typed catch", typed, u"catch (e : Error) {", u"catch (e : Error) {"},
      {"if without a condition", emptyIf, u"if () {", u"if (`condition`) {"},
      {"if", ifA, u"if (a) {", u"if (a) {"},
      {"while without a condition", emptyWhile, u"while () {", u"while (`loop-condition`) {"},
      {"do-while shows its do line", doWhile, u"do {", u"do {"},
      {"with without an object", emptyWith, u"with () {", u"with (`expression`) {"},
      {"if random", random, u"if (chance(25)) {", u"if (chance(25)) {"},
      {"switch", sw, u"switch (k) {", u"switch (k) {\ncase `test-value` :\n    break;\ndefault :\n    break;\n}"},
  };
  ExpectActionTexts(cases);
  // The short list text drops the break line of a case but not that of a default, whose short and
  // full list texts are the same. For an empty catch it shows only the variable placeholder and
  // leaves out the type.
  EXPECT_EQ(two.GetShortListText(), CString(u"case 2 :"));
  EXPECT_EQ(emptyCase.GetShortListText(), CString(u"case `test-value` :"));
  EXPECT_EQ(byDefault.GetShortListText(), byDefault.GetListText());
  EXPECT_EQ(emptyCatch.GetShortListText(), CString(u"catch (`destination variable`) {"));
  // The fields are read after the list texts were built, which proves that the placeholders were
  // shown only and never written into the action. A stored placeholder would end up in the script.
  EXPECT_TRUE(emptyCase.GetValue().IsEmpty());
  EXPECT_TRUE(emptyCatch.GetVariable().IsEmpty() && emptyCatch.GetType().IsEmpty());

  // A new switch lists with its placeholder and keeps its value empty.
  CActionSwitch fresh;
  // The short form stops at the header line, while the full list text adds a sample case, a
  // default and the closing brace even though the switch has no children.
  EXPECT_EQ(fresh.GetShortListText(), CString(u"switch (`value-to-test`) {"));
  EXPECT_EQ(fresh.GetListText(),
            CString(u"switch (`value-to-test`) {\ncase `test-value` :\n    break;\ndefault :\n    break;\n}"));
  EXPECT_TRUE(fresh.GetTestValue().IsEmpty());

  // The break line of the list follows the indentation width.
  TIndentFrontEnd narrow(2);
  // The same action gave four blanks of indentation above and gives two here, so the list text has
  // to be built from the current width on each call and not remembered from an earlier one.
  EXPECT_EQ(two.GetListText(), CString(u"case 2 :\n  break;"));
}

TEST(FlowBlockTexts, NamesFollowTheForm) {
  InstallActionFactory();
  CActionWhile loop;
  EXPECT_EQ(loop.GetName(), GetActionCommandText(kCommandWhile));
  // The name depends on the flag at the time of the call, so one class serves two commands and
  // changing the flag is enough to change the name.
  loop.SetDoWhile(true);
  EXPECT_EQ(loop.GetName(), GetActionCommandText(kCommandDoWhile));
  CActionElse branch(nullptr, false);
  EXPECT_EQ(branch.GetName(), GetActionCommandText(kCommandElse));
  branch.SetElseIf(true);
  EXPECT_EQ(branch.GetName(), GetActionCommandText(kCommandElseIf));
  CActionFor loopFor(nullptr, true, false);
  EXPECT_EQ(loopFor.GetName(), GetActionCommandText(kCommandForIn));
  // The in and each forms exclude one another: setting one clears the other. A setter that left
  // both flags on would make the name and the header depend on which flag is tested first.
  loopFor.SetForEach(true);
  EXPECT_FALSE(loopFor.IsForIn());
  EXPECT_EQ(loopFor.GetName(), GetActionCommandText(kCommandForEach));
  loopFor.SetForIn(true);
  EXPECT_FALSE(loopFor.IsForEach());
  // Turning on the in form has just cleared the each form, so clearing it again leaves neither
  // flag set, and that state is the plain three-part loop.
  loopFor.SetForIn(false);
  EXPECT_EQ(loopFor.GetName(), GetActionCommandText(kCommandFor));
  // The kinds the statement lookups ask for.
  CActionCase label;
  CActionDefault other;
  CActionDo doLoop;
  CActionBlock open;
  CActionCloseBlock close;
  EXPECT_TRUE(label.IsCaseOrDefault() && other.IsCaseOrDefault());
  // The do-while flag is still set on this loop, and it must nevertheless answer as a while loop;
  // the do test belongs to the separate CActionDo kind.
  EXPECT_TRUE(doLoop.IsDoLoop() && loop.IsWhileLoop() && branch.IsElse());
  EXPECT_TRUE(open.IsBlock() && close.IsCloseBlock());
  EXPECT_FALSE(open.IsCloseBlock() || close.IsBlock());
}

// The three fields are shared by all the forms. The plain form shows all of them, while the in and
// each forms show the first and third and pass over the second.
TEST(FlowBlockTexts, ForLoopForms) {
  struct Case {
    const char* what;
    bool forIn, forEach;
    const char16_t *first, *second, *third;
    const char16_t* script;
    const char16_t* list;
  };
  // In the row that stores "kept", the second field is absent from both texts yet must survive, so
  // that a switch back to the plain form can show it again. In the last row only the empty middle
  // gets a placeholder in the list, because the other two fields hold text.
  const Case cases[] = {
      {"plain", false, false, u"i = 0", u"i < n", u"i++", u"for (i = 0; i < n; i++) {", u"for (i = 0; i < n; i++) {"},
      {"plain, empty", false, false, u"", u"", u"", u"for (; ; ) {",
       u"for (`init-loop-statement`; `loop-condition`; `end-loop-statement`) {"},
      {"in", true, false, u"k", u"kept", u"obj", u"for (k in obj) {", u"for (k in obj) {"},
      {"in, empty", true, false, u"", u"", u"", u"for ( in ) {", u"for (`variable name` in `expression`) {"},
      {"each", false, true, u"v", u"", u"list", u"for each (v in list) {", u"for each (v in list) {"},
      {"switched to plain with an empty middle", false, false, u"k", u"", u"obj", u"for (k; ; obj) {",
       u"for (k; `loop-condition`; obj) {"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CActionFor loop(nullptr, c.forIn, c.forEach);
    loop.SetFirst(CString(c.first));
    loop.SetSecond(CString(c.second));
    loop.SetThird(CString(c.third));
    EXPECT_EQ(loop.GetScriptText(), CString(c.script));
    EXPECT_EQ(loop.GetListText(), CString(c.list));
    // The second field is read after both texts were built, so this also shows that rendering
    // neither clears a hidden field nor fills an empty one.
    EXPECT_EQ(loop.GetSecond(), CString(c.second));
  }
}

TEST(FlowBlockTexts, ForShortListTextTurnsPlaceholdersToItsForm) {
  // The placeholder strings are fetched from the same command texts the action uses, so the
  // comparisons below concern which placeholder is stored and not its wording.
  const CString variable = GetActionCommandText(kStringVariableNamePlaceholder);
  const CString object = GetActionCommandText(kStringExpressionPlaceholder);
  const CString init = GetActionCommandText(kStringForInitPlaceholder);
  const CString update = GetActionCommandText(kStringForUpdatePlaceholder);
  // The in form fills its empty fields for the moment, and turns the plain
  // form's placeholders into its own for good.
  CActionFor in(nullptr, true, false);
  // The third field holds the plain form's update placeholder, as it could after a change of form.
  // The first is left empty to show the other treatment.
  in.SetThird(update);
  EXPECT_EQ(in.GetShortListText(), CString(u"for (`variable name` in `expression`) {"));
  // Both fields are checked only after GetShortListText, because that call does the conversion.
  // The empty field stays empty, while the foreign placeholder has been replaced in the stored
  // field.
  EXPECT_TRUE(in.GetFirst().IsEmpty());
  EXPECT_EQ(in.GetThird(), object);
  // The plain form turns the in form's placeholders into its own and shows
  // empty fields as empty.
  CActionFor plain(nullptr, false, false);
  plain.SetFirst(variable);
  plain.SetThird(object);
  // The middle shows as nothing between the semicolons here, whereas GetListText would put the
  // loop condition placeholder there. The two list texts therefore differ for an empty plain loop.
  EXPECT_EQ(plain.GetShortListText(), CString(u"for (`init-loop-statement`; ; `end-loop-statement`) {"));
  EXPECT_EQ(plain.GetFirst(), init);
  EXPECT_EQ(plain.GetThird(), update);
  EXPECT_TRUE(plain.GetSecond().IsEmpty());
}

TEST(FlowBlockTexts, BlocksRenderWithTheirBranchesAndClosingLines) {
  TIndentFrontEnd width(4);
  CActionIf branches;
  branches.SetCondition(CString(u"a > 1"));
  auto* elseIf = new CActionElse(nullptr, true);
  elseIf->SetCondition(CString(u"b"));
  // The else branches are children of the if, in one flat list with the statements. Each one ends
  // the run before it and starts the next, so its line moves back to the level of the if and
  // carries the closing brace. Wrapping statements inside the else objects would be a different
  // structure.
  With(branches, {Line(u"stop();"), elseIf, Line(u"play();"), new CActionElse(nullptr, false), Line(u"x = 1;")});
  EXPECT_EQ(branches.GetIndentedScriptText(0),
            CString(u"if (a > 1) {\n    stop();\n} else if (b) {\n    play();\n} else {\n    x = 1;\n}"));

  CActionWhile doWhile;
  doWhile.SetDoWhile(true);
  doWhile.SetCondition(CString(u"n < 3"));
  With(doWhile, {Line(u"n++;")});
  // The argument is a depth and not a count of blanks: depth 1 at width 4 puts the header at 4
  // blanks, the child at 8 and the closing line, which carries the condition, back at 4.
  EXPECT_EQ(doWhile.GetIndentedScriptText(1), CString(u"    do {\n        n++;\n    } while (n < 3);"));

  CActionSwitch sw;
  sw.SetTestValue(CString(u"k"));
  auto* label = new CActionCase();
  label->SetValue(CString(u"1"));
  // Labels and statements are siblings under the switch, so all of them render at the same depth
  // and a statement is not indented below its label.
  With(sw, {label, Line(u"trace(1);"), new CActionBreak(), new CActionDefault()});
  EXPECT_EQ(sw.GetIndentedScriptText(0),
            CString(u"switch (k) {\n    case 1 :\n    trace(1);\n    break;\n    default :\n}"));

  // A try, its catch and its finally are lines of their own.
  CActionTry attempt;
  CActionFinally last;
  // Only the opening line comes out, with no closing brace. A complete clause therefore needs its
  // body and a close-block action after it as siblings, as the compile test at the end arranges
  // them.
  EXPECT_EQ(attempt.GetIndentedScriptText(1), CString(u"    try {"));
  EXPECT_EQ(last.GetIndentedScriptText(0), CString(u"finally {"));
}

TEST(FlowBlockTexts, ADoFindsItsClosingWhileOnlyBesideIt) {
  TBodyEvent event(CString(), 0);
  auto* loop = new CActionDo();
  auto* closing = new CActionWhile();
  event.AddChildTail(loop);
  event.AddChildTail(closing);
  // Standing next to each other does not link the two. The do answers null until SetClosingWhile
  // names its partner.
  EXPECT_EQ(loop->GetClosingWhile(), nullptr);
  loop->SetClosingWhile(closing);
  EXPECT_EQ(loop->GetClosingWhile(), closing);
  // Once the while is gone the link answers nothing.
  event.DeleteChildAt(event.GetChildren().GetTailPosition());
  // Pending deletions are carried out before the link is asked again, so the answer must not rest
  // on the removed while still being in memory. The local pointer to it must not be used from here
  // on.
  CDorvoObj::DeletePendingObjects();
  EXPECT_EQ(loop->GetClosingWhile(), nullptr);
}

TEST(FlowBlockTexts, CatchIgnoresTargets) {
  CActionCatch clause;
  clause.SetTarget(CString(u"_root.a"));
  // A catch drops the target it is given. An if, checked next, accepts the call too, but its
  // header must still show the condition alone, without the target path.
  EXPECT_FALSE(clause.HasTarget());
  CActionIf condition;
  condition.SetTarget(CString(u"_root.a"));
  condition.SetCondition(CString(u"x"));
  EXPECT_EQ(condition.GetScriptText(), CString(u"if (x) {"));
}

// ---------------------------------------------------------------------------
// Stored forms

TEST(FlowBlockRecords, RoundTripByteForByte) {
  std::vector<std::unique_ptr<CActionObj>> actions;
  // The vector owns every action and the lambda returns a reference to it. When the vector grows
  // it moves the pointers and not the actions, so the references kept below stay valid until the
  // end of the test.
  auto add = [&](CActionObj* a) -> CActionObj& {
    actions.emplace_back(a);
    return *a;
  };
  add(new CActionBlock());
  add(new CActionCloseBlock());
  add(new CActionBreak());
  add(new CActionContinue());
  static_cast<CActionCase&>(add(new CActionCase())).SetValue(CString(u"\"a\""));
  add(new CActionDefault());
  // The do and the for get a child each, so the round trip also covers nested records and not just
  // single ones.
  With(static_cast<CActionDo&>(add(new CActionDo())), {new CActionBreak()});
  static_cast<CActionElse&>(add(new CActionElse(nullptr, true))).SetCondition(CString(u"x != y"));
  auto& loop = static_cast<CActionFor&>(add(new CActionFor(nullptr, false, true)));
  loop.SetFirst(CString(u"v"));
  // The each form does not show this field in any text, so a loss during storing could be noticed
  // only by the record comparison or by the direct check at the end.
  loop.SetSecond(CString(u"kept"));
  loop.SetThird(CString(u"list"));
  With(loop, {new CActionContinue()});
  auto& clause = static_cast<CActionCatch&>(add(new CActionCatch()));
  clause.SetVariable(CString(u"e"));
  clause.SetType(CString(u"Error"));
  add(new CActionFinally());
  static_cast<CActionIf&>(add(new CActionIf())).SetCondition(CString(u"a && b"));
  static_cast<CActionIfRandom&>(add(new CActionIfRandom())).SetChance(CString(u"n / 2"));
  static_cast<CActionSwitch&>(add(new CActionSwitch())).SetTestValue(CString(u"k"));
  auto& loopWhile = static_cast<CActionWhile&>(add(new CActionWhile()));
  loopWhile.SetCondition(CString(u"i < 3"));
  loopWhile.SetDoWhile(true);
  loopWhile.SetFollowsDoBlock(true);
  static_cast<CActionWith&>(add(new CActionWith())).SetObject(CString(u"_root.ball"));
  add(new CActionTry());
  for (auto& action : actions) {
    SCOPED_TRACE(action->GetRuntimeClass()->m_lpszClassName);
    std::unique_ptr<CActionObj> back = LoadActionRecord(StoreActionRecord(*action));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRuntimeClass(), action->GetRuntimeClass());
    EXPECT_EQ(back->GetScriptText(), action->GetScriptText());
    EXPECT_EQ(back->GetListText(), action->GetListText());
    // Equal texts do not prove equal actions, since hidden fields and flags such as FollowsDoBlock
    // may not show in them. Comparing the records catches those differences.
    ExpectSameRecord(*action, *back);
  }
  auto whileBack = LoadActionRecord<CActionWhile>(StoreActionRecord(loopWhile));
  ASSERT_NE(whileBack, nullptr);
  EXPECT_TRUE(whileBack->IsDoWhile() && whileBack->FollowsDoBlock());
  auto forBack = LoadActionRecord<CActionFor>(StoreActionRecord(loop));
  ASSERT_NE(forBack, nullptr);
  EXPECT_EQ(forBack->GetSecond(), CString(u"kept"));
}

TEST(FlowBlockRecords, OlderLayouts) {
  // Each modern record's own part (version byte and fields with empty
  // texts) is replaced by an older one.
  struct Case {
    const char* what;
    // Several rows build an action whose form is the opposite of the one expected after loading:
    // an else if is made where a plain else must come back, and a for in where a plain for must.
    // The result then has to come from the older bytes or their defaults.
    std::function<CActionObj*()> make;
    // The size in bytes of the part to replace, counted back from the end of the record. An else
    // has a version byte, an empty text of 4 bytes and a 4-byte flag, so 9; a for has three empty
    // texts and two flags, so 1 + 12 + 8 = 21. A new stored field changes these sums.
    size_t ownPart;
    // Writes the replacement, starting with the old version number, which tells the loader which
    // fields follow.
    std::function<void(CArchive&)> older;
    std::function<void(const CActionObj&)> check;
  };
  // Fields that a version lacks must come back empty or false. The random row stores 33.5 as a
  // binary number and not as text, so its loader has to turn the number into the text that the
  // chance field now holds.
  const Case cases[] = {
      {"else version 1 is a plain else", [] { return new CActionElse(nullptr, true); }, 1 + 4 + 4,
       [](CArchive& ar) { ar << BYTE(1); },
       [](const CActionObj& a) {
         // The cast to a reference throws if the loaded object is of another class, so a wrong
         // kind fails here and is not read as an else.
         const auto& e = dynamic_cast<const CActionElse&>(a);
         EXPECT_FALSE(e.IsElseIf());
         EXPECT_TRUE(e.GetCondition().IsEmpty());
       }},
      {"else version 3", [] { return new CActionElse(nullptr, false); }, 1 + 4 + 4,
       [](CArchive& ar) { ar << BYTE(3) << CString(u"c") << int32_t(1); },
       [](const CActionObj& a) { EXPECT_EQ(a.GetScriptText(), CString(u"else if (c) {")); }},
      {"for version 1 is a plain for", [] { return new CActionFor(nullptr, true, false); }, 1 + 3 * 4 + 4 + 4,
       [](CArchive& ar) { ar << BYTE(1) << CString(u"i = 0") << CString(u"i < 2") << CString(u"i++"); },
       [](const CActionObj& a) { EXPECT_EQ(a.GetScriptText(), CString(u"for (i = 0; i < 2; i++) {")); }},
      {"for version 2 knows for in", [] { return new CActionFor(nullptr, false, false); }, 1 + 3 * 4 + 4 + 4,
       [](CArchive& ar) { ar << BYTE(2) << CString(u"k") << CString() << CString(u"o") << int32_t(1); },
       [](const CActionObj& a) { EXPECT_EQ(a.GetScriptText(), CString(u"for (k in o) {")); }},
      {"while version 1 has only its condition", [] { return new CActionWhile(); }, 1 + 4 + 4 + 1,
       [](CArchive& ar) { ar << BYTE(1) << CString(u"go"); },
       [](const CActionObj& a) {
         const auto& w = dynamic_cast<const CActionWhile&>(a);
         EXPECT_EQ(w.GetScriptText(), CString(u"while (go) {"));
         EXPECT_FALSE(w.IsDoWhile() || w.FollowsDoBlock());
       }},
      {"while version 4 knows do-while but not the do block", [] { return new CActionWhile(); }, 1 + 4 + 4 + 1,
       [](CArchive& ar) { ar << BYTE(4) << CString(u"go") << int32_t(1); },
       [](const CActionObj& a) {
         const auto& w = dynamic_cast<const CActionWhile&>(a);
         EXPECT_TRUE(w.IsDoWhile());
         EXPECT_FALSE(w.FollowsDoBlock());
         // The condition is checked through the closing line, because the header of a do-while
         // shows only its do.
         EXPECT_EQ(w.GetBlockCloseText(), CString(u"} while (go);"));
       }},
      {"if version 0 has no condition", [] { return new CActionIf(); }, 1 + 4,
       [](CArchive& ar) { ar << BYTE(0); },
       [](const CActionObj& a) { EXPECT_EQ(a.GetScriptText(), CString(u"if () {")); }},
      {"if random versions 0 and 1 kept a number", [] { return new CActionIfRandom(); }, 1 + 4,
       [](CArchive& ar) { ar << BYTE(1) << 33.5; },
       [](const CActionObj& a) { EXPECT_EQ(a.GetScriptText(), CString(u"if (chance(33.5)) {")); }},
      {"switch version 0 has no value", [] { return new CActionSwitch(); }, 1 + 4,
       [](CArchive& ar) { ar << BYTE(0); },
       [](const CActionObj& a) { EXPECT_EQ(a.GetScriptText(), CString(u"switch () {")); }},
      {"with version 0 has no object", [] { return new CActionWith(); }, 1 + 4,
       [](CArchive& ar) { ar << BYTE(0); },
       [](const CActionObj& a) { EXPECT_EQ(a.GetScriptText(), CString(u"with () {")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The action must keep its texts empty: ownPart counts 4 bytes for each text, and a filled one
    // would shift the point where the older bytes are put in.
    std::unique_ptr<CActionObj> modern(c.make());
    std::unique_ptr<CActionObj> back = LoadActionRecord(RecordWithOwnPart(*modern, c.ownPart, c.older));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRuntimeClass(), modern->GetRuntimeClass());
    c.check(*back);
  }
}

TEST(FlowBlockRecords, NewerCutAndDeeplyNestedRecordsFailTheLoad) {
  // Newer than the schema: each kind refuses it. The own part (version
  // byte and fields with empty texts) ends the record.
  struct Kind {
    std::function<CActionObj*()> make;
    size_t ownPart;
    BYTE schema;
  };
  // The sizes follow the same counting as in the older layouts. A try or a do adds nothing but its
  // version, so its own part is the single last byte of the record.
  const Kind kinds[] = {
      {[] { return new CActionElse(nullptr, false); }, 1 + 4 + 4, CActionElse::kSchema},
      {[] { return new CActionFor(nullptr, false, false); }, 1 + 3 * 4 + 4 + 4, CActionFor::kSchema},
      {[] { return new CActionWhile(); }, 1 + 4 + 4 + 1, CActionWhile::kSchema},
      {[] { return new CActionIf(); }, 1 + 4, CActionIf::kSchema},
      {[] { return new CActionSwitch(); }, 1 + 4, CActionSwitch::kSchema},
      {[] { return new CActionTry(); }, 1, CActionTry::kSchema},
      {[] { return new CActionCatch(); }, 1 + 4 + 4, CActionCatch::kSchema},
      {[] { return new CActionDo(); }, 1, CActionDo::kSchema},
  };
  for (const Kind& k : kinds) {
    std::unique_ptr<CActionObj> action(k.make());
    SCOPED_TRACE(action->GetScriptText().ToUtf8());
    std::vector<BYTE> bytes = StoreActionRecord(*action);
    // Confirms that the computed position really holds the version byte before it is changed. If a
    // field were added without updating the size, the next line would alter some other byte and
    // the refusal would prove nothing.
    ASSERT_EQ(bytes[bytes.size() - k.ownPart], k.schema);
    // One above the current schema is the smallest version that the loader must refuse. That
    // refusal is a CUserException, unlike the CArchiveException expected for cut or too deeply
    // nested data.
    bytes[bytes.size() - k.ownPart] = BYTE(k.schema + 1);
    EXPECT_THROW(LoadActionRecord(bytes), CUserException);
    ForgetFailedLoad();
  }

  CActionCatch clause;
  clause.SetVariable(CString(u"e"));
  const std::vector<BYTE> whole = StoreActionRecord(clause);
  // The own part of this catch is 11 bytes: 1 for the version, 6 for the one-character variable
  // and 4 for the empty type. Cuts of 1 to 11 therefore end the data at every point inside it,
  // down to the loss of the version byte itself.
  for (size_t cut = 1; cut < 12; ++cut) {
    EXPECT_THROW(LoadActionRecord(std::vector<BYTE>(whole.begin(), whole.end() - cut)), CArchiveException) << cut;
    ForgetFailedLoad();
  }

  auto outer = std::make_unique<CActionWhile>();
  // Follows the innermost block, so each new if goes into the previous one. The result is a chain
  // of 401 blocks, each with at most one child, and not a long list of siblings.
  CActionObj* inner = outer.get();
  for (int i = 0; i < 400; ++i) {
    auto* next = new CActionIf();
    inner->AddChildTail(next);
    inner = next;
  }
  // Nesting this deep must end the load with an archive exception and not with an ever deeper
  // recursion.
  EXPECT_THROW(LoadActionRecord(StoreActionRecord(*outer)), CArchiveException);
  ForgetFailedLoad();
}

// ---------------------------------------------------------------------------
// Scripts made of the blocks, run in the player

namespace {

// The statements as the event body renders them, one after another.
CString RenderStatements(std::initializer_list<const CActionObj*> statements) {
  // Joins the statements at depth 0 with a line break between them and none at either end. The
  // actions are only read, so the caller keeps them and may pass the same one more than once.
  CString text;
  for (const CActionObj* s : statements) {
    if (!text.IsEmpty()) text += u'\n';
    text += s->GetIndentedScriptText(0);
  }
  return text;
}

}  // namespace

TEST(FlowBlockCode, LoopsConditionsAndSwitchRunInThePlayer) {
  TIndentFrontEnd width(4);
  // for (i = 0; i < 4; i++) { if (i == 1) { continue; } else if (i == 3)
  // { break; } else { trace(i); } }
  CActionFor loop(nullptr, false, false);
  loop.SetFirst(CString(u"i = 0"));
  loop.SetSecond(CString(u"i < 4"));
  loop.SetThird(CString(u"i++"));
  auto* test = new CActionIf();
  test->SetCondition(CString(u"i == 1"));
  auto* third = new CActionElse(nullptr, true);
  third->SetCondition(CString(u"i == 3"));
  // With i running from 0: 0 reaches the else and is traced, 1 continues, 2 is traced and 3
  // breaks. The output is 0 and 2, and each branch has been taken.
  With(*test, {new CActionContinue(), third, new CActionBreak(), new CActionElse(nullptr, false), Line(u"trace(i);")});
  loop.AddChildTail(test);

  CActionWhile doWhile;
  doWhile.SetDoWhile(true);
  doWhile.SetCondition(CString(u"n < 2"));
  // The body runs before the test. From n = 0 it traces n1, then n2, and stops because 2 < 2 is
  // false.
  With(doWhile, {Line(u"n++;"), Line(u"trace(\"n\" + n);")});

  CActionWhile whileLoop;
  whileLoop.SetCondition(CString(u"m > 0"));
  // The test comes first here. From m = 2 it traces m2 and m1 and ends when m reaches 0.
  With(whileLoop, {Line(u"trace(\"m\" + m);"), Line(u"m--;")});

  CActionSwitch sw;
  sw.SetTestValue(CString(u"k"));
  auto* one = new CActionCase();
  one->SetValue(CString(u"1"));
  auto* two = new CActionCase();
  two->SetValue(CString(u"2"));
  // With k = 2 the first case is skipped. The second has no break after it, so control falls
  // through into the default and both "two" and "fell" are traced.
  With(sw, {one, Line(u"trace(\"one\");"), new CActionBreak(), two, Line(u"trace(\"two\");"), new CActionDefault(),
            Line(u"trace(\"fell\");")});

  CActionWith scope;
  scope.SetObject(CString(u"o"));
  // The bare name inner is found only through the object that the with names, so the trace shows
  // that the block's scope took effect.
  With(scope, {Line(u"trace(inner);")});

  CActionIfRandom always;
  // The chances 100 and 0 are the two ends at which the outcome does not depend on the random
  // number, so the expected output is fixed.
  always.SetChance(CString(u"100"));
  With(always, {Line(u"trace(\"sure\");")});
  CActionIfRandom never;
  never.SetChance(CString(u"0"));
  With(never, {Line(u"trace(\"never\");")});

  CActionBlock open;
  CActionCloseBlock close;
  TStatementAction setN(CString(u"n = 0;")), setM(CString(u"m = 2;")), setK(CString(u"k = 2;"));
  TStatementAction setO(CString(u"o = new Object(); o.inner = \"in\";"));
  TStatementAction traceBlock(CString(u"trace(\"block\");"));
  // The order matters: each variable is set just before the block that reads it, except i, which
  // the for sets in its own header. The brace actions are siblings around their statement, and
  // together they form one bare block.
  const CString text = RenderStatements({&loop, &setN, &doWhile, &setM, &whileLoop, &setK, &sw, &open, &traceBlock,
                                         &close, &always, &never});
  const CString withText = RenderStatements({&setO, &scope});
  for (const int version : {5, 6}) {
    SCOPED_TRACE(version);
    // The traces are joined by a bar in the order of the statements above. The absence of "never"
    // at the end is part of the check.
    EXPECT_EQ(RunActionScript(text, version, "flow_blocks"), "0|2|n1|n2|m2|m1|two|fell|block|sure");
    EXPECT_EQ(RunActionScript(withText, version, "with_block"), "in");
  }
}

TEST(FlowBlockCode, TryClausesCompileAsOneStatement) {
  TIndentFrontEnd width(4);
  // try, catch and finally are lines of their own with close-block lines
  // between them; the text means the one try statement.
  CActionTry attempt;
  TStatementAction body(CString(u"trace(\"body\");"));
  CActionCloseBlock close;
  CActionCatch clause;
  clause.SetVariable(CString(u"e"));
  TStatementAction caught(CString(u"trace(\"caught \" + e);"));
  CActionFinally last;
  TStatementAction done(CString(u"trace(\"finally\");"));
  // The one close-block action appears twice, once after the body and once at the end. The brace
  // between the catch and the finally is the same object as well, so it is rendered three times in
  // all.
  const CString text = RenderStatements({&attempt, &body, &close, &clause, &caught, &close, &last, &done, &close});
  std::vector<BYTE> code, expected;
  ASSERT_TRUE(CompileScriptActions(text, 7, code)) << text.ToUtf8();
  ASSERT_TRUE(CompileScriptActions(
      CString(u"try { trace(\"body\"); } catch (e) { trace(\"caught \" + e); } finally { trace(\"finally\"); }"), 7,
      expected));
  // The code must match byte for byte, so the line breaks and the close lines between the clauses
  // must leave no trace in the compiled result.
  EXPECT_EQ(code, expected);
  const std::vector<int> ops = ActionCodes(code);
  // Equal code alone would not show what was compiled, since both texts could lack the same
  // action. This looks for the action code itself.
  EXPECT_NE(std::find(ops.begin(), ops.end(), 0x8F), ops.end());
  // The built-in player does not raise script exceptions: the body runs,
  // then the finally clause.
  EXPECT_EQ(RunActionScript(text, 7, "try_blocks"), "body|finally");
}
