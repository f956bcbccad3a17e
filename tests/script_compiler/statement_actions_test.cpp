// Statements as action objects and back: every script of the AVM1 corpus
// that compiles converts into an action tree whose text compiles to the same
// code; single statements become the action kinds that show them, with
// their fields; bodies nest by their blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "actions/action_fields.h"
#include "actions/block_actions.h"
#include "actions/condition_blocks.h"
#include "actions/content_actions.h"
#include "actions/declaration_actions.h"
#include "actions/goto_action.h"
#include "actions/statement_actions.h"
#include "actions/target_blocks.h"
#include "actions/timeline_actions.h"
#include "actions/url_actions.h"
#include "compiler_helpers.h"
#include "model/action_parent_obj.h"
#include "platform/cstring.h"
#include "script/frontend/script_source.h"
#include "script/frontend/script_statement_actions.h"
#include "support/artifacts.h"

namespace {

namespace fs = std::filesystem;

// A container that owns the converted actions.
struct TBody {
  CActionParentObj parent;
  // The destructor body runs before the member is destroyed, so the actions are deleted while
  // their parent still exists. It also runs on the early exits of the tests below, such as a
  // conversion that throws, so nothing attached by then leaks.
  ~TBody() { parent.DeleteChildren(); }
};

// A round trip checked on the compiled code rather than on the text: source to code, source to
// tree to text to code, then the two codes are compared. The written text may therefore differ
// from the source in quotes and spacing, as long as it means the same to the compiler.
TEST(StatementActions, EveryCorpusScriptConvertsAndWritesBackToTheSameCode) {
  const std::string corpus = kovrin::test::CorpusPath("avm1");
  if (corpus.empty()) GTEST_SKIP() << "no AVM1 corpus";
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(corpus))
    if (e.is_regular_file() && e.path().extension() == ".as") files.push_back(e.path());
  // A directory walk has no defined order; sorting makes the failures come out in the same order
  // on each run.
  std::sort(files.begin(), files.end());
  int converted = 0;
  for (const fs::path& f : files) {
    CString text, error;
    // A file that cannot be read is skipped without a failure; the count at the end guards against
    // too many skips.
    if (!ReadScriptTextFile(CString::FromUtf8(f.string()), text, error)) continue;
    // Carriage returns go before both uses of the text, so the first compile and the conversion
    // work on the same characters.
    text.Remove(u'\r');
    bool ok = false;
    // Both compiles are given the same version, 8; with different ones the code could differ for
    // reasons that have nothing to do with the tree.
    const std::vector<BYTE> before = compilertest::Compile(text.ToUtf8(), 8, &ok);
    if (!ok) continue;  // only scripts that compile say what a tree means
    const std::string name = fs::relative(f, corpus).string();
    TBody body;
    try {
      ConvertScriptTextToActions(text, 0, body.parent);
    } catch (const CScriptException&) {
      // Caught here so that one bad script is recorded as a failure and the loop goes on with the
      // next file, instead of the exception ending the whole test.
      ADD_FAILURE() << name << ": the body cannot be walked";
      continue;
    }
    const CString back = GetActionTreeText(body.parent);
    bool again = false;
    const std::vector<BYTE> after = compilertest::Compile(back.ToUtf8(), 8, &again);
    // Checked before the code is compared: a text that does not compile gives no code worth
    // comparing, and the diagnostics of the second compile say more than a mismatch would.
    EXPECT_TRUE(again) << name << " written back does not compile: " << compilertest::LastDiagnostics() << "\n"
                       << back.ToUtf8();
    if (!again) continue;
    // Disassembled code is compared rather than raw bytes, so a failure can be read as
    // instructions next to the text that was written back.
    EXPECT_EQ(compilertest::Disassemble(before), compilertest::Disassemble(after))
        << name << " written back:\n" << back.ToUtf8();
    // Counts the scripts that compiled both times. A mismatch just above is not fatal, so such a
    // script is counted too.
    ++converted;
  }
  // Without this the test would pass if nearly every file were skipped, for instance because none
  // compiled. At least 101 scripts must come through.
  EXPECT_GT(converted, 100);
}

// ---- single statements ----

template <typename T>
T* As(CActionObj* a) {
  // Gives null both for an action of another class and for a null action, so one ASSERT_NE on the
  // result covers a failed parse and a wrong kind. Ownership stays with the caller's unique_ptr.
  return dynamic_cast<T*>(a);
}

// Each statement is parsed alone, so a block header such as "if (x) {" and a lone "}" are whole
// statements here; nesting is tested further down.
TEST(StatementActions, StatementsBecomeTheirActionKinds) {
  struct Case {
    const char16_t* statement;
    const char* kind;      // the action's class
    const char16_t* text;  // its script text
  };
  // The expected text is the action's own spelling, not always the input: gotoAndPlay('intro')
  // comes back with double quotes and "case 1:" gains a space before the colon, while the
  // arguments of a plain call such as myFunc(a, 'b') stay as written. The two chance rows show
  // that the condition must be the chance call alone to give CActionIfRandom; with "&& x" it stays
  // a CActionIf.
  const Case cases[] = {
      {u"gotoAndPlay('intro');", "CActionGotoFrame", u"gotoAndPlay(\"intro\");"},
      {u"gotoAndPlay(5);", "CActionGotoFrame", u"gotoAndPlay(5);"},
      {u"_root.mc.gotoAndStop(5);", "CActionGotoFrame", u"_root.mc.gotoAndStop(5);"},
      {u"if (chance(30)) {", "CActionIfRandom", u"if (chance(30)) {"},
      {u"if (chance(30) && x) {", "CActionIf", u"if (chance(30) && x) {"},
      {u"x += 2;", "CActionAssign", u"x += 2;"},
      {u"myFunc(a, 'b');", "CActionCallFunction", u"myFunc(a, 'b');"},
      {u"trace(\"hello\");", "CActionTrace", u"trace(\"hello\");"},
      {u"play();", "CActionPlay", u"play();"},
      {u"stop();", "CActionStop", u"stop();"},
      {u"// note", "CActionComment", u"// note"},
      {u"var a : Number = 3;", "CActionDeclaration", u"var a : Number = 3;"},
      {u"return;", "CActionReturn", u"return;"},
      {u"while (i < 3) {", "CActionWhile", u"while (i < 3) {"},
      {u"for (var i = 0; i < 3; i++) {", "CActionFor", u"for (var i = 0; i < 3; i++) {"},
      {u"switch (k) {", "CActionSwitch", u"switch (k) {"},
      {u"case 1:", "CActionCase", u"case 1 :"},
      {u"{", "CActionBlock", u"{"},
      {u"}", "CActionCloseBlock", u"}"},
  };
  for (const Case& c : cases) {
    // The parser hands over a new action, which the unique_ptr deletes at the end of each round.
    std::unique_ptr<CActionObj> a(ParseScriptStatementText(CString(c.statement), nullptr));
    ASSERT_NE(a, nullptr) << CString(c.statement).ToUtf8();
    // The runtime class names the exact class, where a dynamic_cast would also accept a derived
    // one. Held as a std::string so that the comparison is by characters and not by pointer.
    const std::string kind = a->GetRuntimeClass()->m_lpszClassName;
    EXPECT_EQ(kind, c.kind) << CString(c.statement).ToUtf8();
    EXPECT_EQ(a->GetScriptText().ToUtf8(), CString(c.text).ToUtf8()) << CString(c.statement).ToUtf8();
  }
}

TEST(StatementActions, FieldsOfTheNamedCalls) {
  std::unique_ptr<CActionObj> a(ParseScriptStatementText(CString(u"getURL('page.html', '_blank', 'POST');"), nullptr));
  auto* url = As<CActionGotoURL>(a.get());
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->GetURL().ToUtf8(), "page.html");
  EXPECT_EQ(url->GetWindow().ToUtf8(), "_blank");
  // The text is rebuilt from the fields: single quotes become double, and no space follows the
  // second comma.
  EXPECT_EQ(url->GetScriptText().ToUtf8(), "getURL(\"page.html\", \"_blank\",\"POST\");");
  EXPECT_EQ(url->GetMethod(), CActionGotoURL::kPost);

  std::unique_ptr<CActionObj> b(ParseScriptStatementText(CString(u"_root.mc.gotoAndStop(5);"), nullptr));
  auto* go = As<CActionGotoFrame>(b.get());
  ASSERT_NE(go, nullptr);
  // The path before the call becomes the target, without the dot that joined them.
  EXPECT_EQ(go->GetTarget().ToUtf8(), "_root.mc");
  EXPECT_FALSE(go->IsPlay());
  int frame = 0;
  // The frame number comes back through the argument, and the result tells whether there is one;
  // starting from 0 makes sure that the 5 was really written by the call.
  EXPECT_TRUE(go->GetFrameNumber(frame));
  EXPECT_EQ(frame, 5);

  std::unique_ptr<CActionObj> c(ParseScriptStatementText(CString(u"x++;"), nullptr));
  ASSERT_NE(As<CActionAssign>(c.get()), nullptr);
  // x++ and ++x both become an assign action and are told apart by the operator number, 7 here and
  // 15 for the prefix form.
  EXPECT_EQ(As<CActionAssign>(c.get())->GetOperator(), 7);
  std::unique_ptr<CActionObj> d(ParseScriptStatementText(CString(u"++x;"), nullptr));
  ASSERT_NE(As<CActionAssign>(d.get()), nullptr);
  EXPECT_EQ(As<CActionAssign>(d.get())->GetOperator(), 15);
}

// The fields the action panel shows for an action, as "name=value" items
// (a text field with its expression flag as "name=value*"); the kind's name
// first.
std::string Fields(const CActionObj& a) {
  // Each field is appended with a leading space, so the order of the add calls below is the order
  // the expected strings must follow. An action that fits none of the branches gives its class
  // name and, if it has one, its target: "f.call(this, 1);" gives "CActionCallFunction target=f".
  std::string out = a.GetRuntimeClass()->m_lpszClassName;
  auto add = [&](const char* name, const CString& value, bool expression = false) {
    out += std::string(" ") + name + "=" + value.ToUtf8() + (expression ? "*" : "");
  };
  // The target is read through the base class, so it stands before the fields of any kind and is
  // left out when empty.
  if (!a.GetTarget().IsEmpty()) add("target", a.GetTarget());
  // The first cast that fits ends the chain, so a class derived from another one tested here must
  // come before its base; the plain CActionIf stands last for that reason.
  if (const auto* p = dynamic_cast<const CActionPlaySound*>(&a)) {
    add("sound", p->GetContentName());
    // The stop form shares this class but has just the sound's name to show: "stopSound('snd');"
    // gives "CActionPlaySound sound=snd".
    if (!p->IsStop()) {
      add("dontRestart", CString::FromInt(p->IsDontRestart()));
      add("volume", CString::FromInt(int(p->GetVolume())));
      add("loops", CString::FromInt(p->GetLoopCount()));
      add("fadeIn", CString::FromInt(p->GetFadeInFirstLoop()));
      add("fadeOut", CString::FromInt(p->GetFadeOutLastLoop()));
      add("effect", CString::FromInt(p->GetSoundEffect()));
    }
  } else if (const auto* j = dynamic_cast<const CActionJavascript*>(&a)) {
    add("script", j->GetScript(), j->IsScriptExpression());
  } else if (const auto* d = dynamic_cast<const CActionStartDrag*>(&a)) {
    add("lock", d->GetLockCenter());
    // The four bounds belong together and are printed only for a constrained drag; startDrag('mc',
    // true) ends after lock=true.
    if (d->IsConstrained()) {
      add("left", d->GetLeft());
      add("top", d->GetTop());
      add("right", d->GetRight());
      add("bottom", d->GetBottom());
    }
  } else if (const auto* g = dynamic_cast<const CActionGotoFrame*>(&a)) {
    if (!g->GetScene().IsEmpty()) add("scene", g->GetScene());
    // In the cases below, mode is 0 for a frame number or an expression such as n + 1, 1 for a
    // quoted label, and 2 for the skipFrame calls, whose frame is a distance and may be negative.
    add("mode", CString::FromInt(g->GetFrameMode()));
    add("frame", g->GetFrameText());
    add("play", CString::FromInt(g->IsPlay()));
  } else if (const auto* u = dynamic_cast<const CActionUnloadMovie*>(&a)) {
    if (!u->GetLevel().IsEmpty()) add("level", u->GetLevel());
  } else if (const auto* l = dynamic_cast<const CActionLoadMovie*>(&a)) {
    add("url", l->GetURL(), l->IsURLExpression());
    if (!l->GetLevel().IsEmpty()) add("level", l->GetLevel());
    add("variables", CString::FromInt(l->IsLoadVariables()));
    // The cases below expect 0 when no method is given, 1 for 'GET' and 2 for 'POST'.
    add("method", CString::FromInt(l->GetMethod()));
  } else if (const auto* c = dynamic_cast<const CActionCall*>(&a)) {
    add("frame", c->GetFrame(), c->IsFrameExpression());
  } else if (const auto* dup = dynamic_cast<const CActionDuplicateSprite*>(&a)) {
    add("name", dup->GetNewName(), dup->IsNewNameExpression());
    add("depth", dup->GetDepth());
  } else if (const auto* m = dynamic_cast<const CActionMailto*>(&a)) {
    // All fields are printed under the same name, in the order of the enum and even when empty, so
    // their position tells them apart: mailTo('a@b') still prints four items.
    for (int f = 0; f < CActionMailto::kFieldCount; ++f) {
      const auto field = CActionMailto::EField(f);
      add("field", m->GetField(field), m->IsFieldExpression(field));
    }
  } else if (const auto* f = dynamic_cast<const CActionIfFrameLoaded*>(&a)) {
    if (!f->GetScene().IsEmpty()) add("scene", f->GetScene());
    add("mode", CString::FromInt(f->GetFrameMode()));
    add("frame", f->GetFrameText());
  } else if (const auto* n = dynamic_cast<const CActionIfNear*>(&a)) {
    // The other object and both distances are optional and each is left out when empty, so
    // mc.isNearThis(5) prints only its target and distance1=5.
    if (!n->GetOtherObject().IsEmpty()) add("other", n->GetOtherObject());
    if (!n->GetDistance1().IsEmpty()) add("distance1", n->GetDistance1());
    if (!n->GetDistance2().IsEmpty()) add("distance2", n->GetDistance2());
  } else if (const auto* i = dynamic_cast<const CActionIf*>(&a)) {
    add("condition", i->GetCondition());
  }
  return out;
}

// The statements the action model knows by name become their own action
// kinds with their fields filled, in their plain and target forms; the
// condition of an if that is one frame or proximity test becomes that test.
TEST(StatementActions, NamedStatementsFillTheirActionsFields) {
  struct Case {
    const char16_t* statement;
    const char* fields;
  };
  // Some rows differ in one detail that picks the kind or the field. call(label) is a frame call
  // marked with a star, while f.call(this, 1) is an ordinary function call on f. 'Fade In' gives
  // effect 2 and 'pan left to right' gives 4, but 'Echo' falls back to 0. The target may come as
  // the first argument or before the dot, and both forms must give the same fields.
  const Case cases[] = {
      {u"preloadContent();", "CActionPreloadContent"},
      {u"stopAllSounds();", "CActionStopSounds"},
      {u"stopSound('snd');", "CActionPlaySound sound=snd"},
      {u"playSound('snd', 1, 50, 3, true, false, 'Fade In');",
       "CActionPlaySound sound=snd dontRestart=1 volume=50 loops=3 fadeIn=1 fadeOut=0 effect=2"},
      {u"playSound('snd', 0, 100, 1, false, true, 'pan left to right');",
       "CActionPlaySound sound=snd dontRestart=0 volume=100 loops=1 fadeIn=0 fadeOut=1 effect=4"},
      {u"playSound('snd', 0, 100, 1, false, false, 'Echo');",
       "CActionPlaySound sound=snd dontRestart=0 volume=100 loops=1 fadeIn=0 fadeOut=0 effect=0"},
      {u"javascript('alert(1)');", "CActionJavascript script=alert(1)"},
      {u"javascript(code);", "CActionJavascript script=code*"},
      {u"startDrag('mc', true);", "CActionStartDrag target=mc lock=true"},
      {u"startDrag(_target, false, 0, 10, 100, 200);",
       "CActionStartDrag target=_target lock=false left=0 top=10 right=100 bottom=200"},
      {u"startDragLocked('mc', 1, 2, 3, 4);", "CActionStartDrag target=mc lock=true left=1 top=2 right=3 bottom=4"},
      {u"startDragUnlocked('mc');", "CActionStartDrag target=mc lock=false"},
      {u"_root.mc.startDrag(true, 1, 2, 3, 4);",
       "CActionStartDrag target=_root.mc lock=true left=1 top=2 right=3 bottom=4"},
      {u"mc.startDragLocked();", "CActionStartDrag target=mc lock=true"},
      {u"nextSceneAndPlay();", "CActionGotoFrame scene=<next scene> mode=0 frame=1 play=1"},
      {u"nextScene();", "CActionGotoFrame scene=<next scene> mode=0 frame=1 play=0"},
      {u"prevSceneAndStop();", "CActionGotoFrame scene=<previous scene> mode=0 frame=1 play=0"},
      {u"gotoSceneAndPlay('Scene 2', 5);", "CActionGotoFrame scene=Scene 2 mode=0 frame=5 play=1"},
      {u"gotoSceneAndStop('Scene 2', 'intro');", "CActionGotoFrame scene=Scene 2 mode=1 frame=intro play=0"},
      {u"gotoSceneAndStop('', n + 1);", "CActionGotoFrame scene=<current scene> mode=0 frame=n + 1 play=0"},
      {u"unloadMovieNum(3);", "CActionUnloadMovie level=3"},
      {u"mc.unloadMovie();", "CActionUnloadMovie target=mc"},
      {u"unloadMovie('mc');", "CActionUnloadMovie target=mc"},
      {u"duplicateMovieClip('mc', 'copy', 5);", "CActionDuplicateSprite target=mc name=copy depth=5"},
      {u"loadMovie('a.swf', _root.mc, 'GET');", "CActionLoadMovie target=_root.mc url=a.swf variables=0 method=1"},
      {u"_parent.call('sub');", "CActionCall target=_parent frame=sub"},
      {u"call(label);", "CActionCall frame=label*"},
      {u"f.call(this, 1);", "CActionCallFunction target=f"},
      {u"mc.duplicateMovieClip('copy', 5);", "CActionDuplicateSprite target=mc name=copy depth=5"},
      {u"mc.duplicateSprite(name + i, i);", "CActionDuplicateSprite target=mc name=name + i* depth=i"},
      {u"mc.loadMovie('a.swf', 'POST');", "CActionLoadMovie target=mc url=a.swf variables=0 method=2"},
      {u"mc.loadVariables(url);", "CActionLoadMovie target=mc url=url* variables=1 method=0"},
      {u"loadMovieNum('a.swf', 2, 'GET');", "CActionLoadMovie url=a.swf level=2 variables=0 method=1"},
      {u"loadVariablesNum('v.txt', 0);", "CActionLoadMovie url=v.txt level=0 variables=1 method=0"},
      {u"mailto('a@b', '', subject, 'hi');", "CActionMailto field=a@b field= field=subject* field=hi"},
      {u"mailTo('a@b');", "CActionMailto field=a@b field= field= field="},
      {u"skipFrameAndPlay(3);", "CActionGotoFrame mode=2 frame=3 play=1"},
      {u"mc.skipFrameAndStop(-2);", "CActionGotoFrame target=mc mode=2 frame=-2 play=0"},
      {u"if (frameLoaded(10)) {", "CActionIfFrameLoaded mode=0 frame=10"},
      {u"if (frameLoaded('end')) {", "CActionIfFrameLoaded mode=1 frame=end"},
      {u"if (frameLoaded(n)) {", "CActionIfFrameLoaded mode=0 frame=n"},
      {u"if (_root.mc.frameLoaded(4)) {", "CActionIfFrameLoaded target=_root.mc mode=0 frame=4"},
      {u"if (sceneFrameLoaded('Scene 2', 'end')) {", "CActionIfFrameLoaded scene=Scene 2 mode=1 frame=end"},
      {u"if (sceneFrameLoaded('', 3)) {", "CActionIfFrameLoaded scene=<current scene> mode=0 frame=3"},
      {u"if (isNearTarget(other, 10, 20)) {", "CActionIfNear other=other distance1=10 distance2=20"},
      {u"if (mc.isNearThis(5)) {", "CActionIfNear target=mc distance1=5"},
      {u"if (mc.isNearTarget(_root.b)) {", "CActionIfNear target=mc other=_root.b"},
      // A test that is only part of the condition leaves a plain if.
      {u"if (frameLoaded(10) && ready) {", "CActionIf condition=frameLoaded(10) && ready"},
      {u"if (!mc.isNearThis()) {", "CActionIf condition=!mc.isNearThis()"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CActionObj> a(ParseScriptStatementText(CString(c.statement), nullptr));
    ASSERT_NE(a, nullptr) << CString(c.statement).ToUtf8();
    // The whole string is compared, so a field that is filled by mistake or missing fails as
    // surely as a wrong value.
    EXPECT_EQ(Fields(*a), c.fields) << CString(c.statement).ToUtf8();
  }
}

// A method's access words exclude each other: of several, the last in the
// order public, private, protected, internal is kept, and intrinsic and
// native stay beside it.
TEST(StatementActions, OfAMethodsAccessWordsTheLastInTheirOrderIsKept) {
  struct Case {
    const char16_t* statement;
    // Must be listed in ascending order of the modifier constants, because the loop below collects
    // them that way, whatever the order of the words in the statement.
    std::vector<int> flags;  // the modifiers set
  };
  // "private public" keeps private although public is written last: the fixed order of the words
  // decides, not their place in the text.
  const Case cases[] = {
      {u"public protected function f() {", {kProtected}},
      {u"protected internal function f() {", {kInternal}},
      {u"private public function f() {", {kPrivate}},
      {u"intrinsic public function f() {", {kIntrinsic, kPublic}},
      {u"public native static function f() {", {kPublic, kStatic, kNative}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CActionObj> a(ParseScriptStatementText(CString(c.statement), nullptr));
    auto* m = As<CActionMethod>(a.get());
    ASSERT_NE(m, nullptr) << CString(c.statement).ToUtf8();
    std::vector<int> set;
    // Goes through every modifier rather than the expected ones alone, so a flag that should have
    // been dropped shows up as an extra entry.
    for (int f = 0; f < kModifierCount; ++f)
      if (m->Has(f)) set.push_back(f);
    EXPECT_EQ(set, c.flags) << CString(c.statement).ToUtf8();
  }
}

// ---- bodies ----

// The tree as nested kinds: "If(Stop,CloseBlock)".
std::string Shape(const CDorvoObj& parent) {
  // Walks the tree depth first and calls itself for each child that has children. The parent
  // passed in is not named itself, so the container of a TBody leaves no trace in the result.
  std::string out;
  const CDorvoObjList& children = parent.GetChildren();
  // GetNext returns the current child and moves p on to the next one; p becomes null after the
  // last, which ends the loop.
  for (POSITION p = children.GetHeadPosition(); p;) {
    const CDorvoObj* o = children.GetNext(p);
    std::string k = o->GetRuntimeClass()->m_lpszClassName;
    // Only a prefix at the very start is cut, and 7 is its length: CActionStop becomes Stop.
    if (k.rfind("CAction", 0) == 0) k = k.substr(7);
    if (!out.empty()) out += ",";
    out += k;
    if (o->HasChildren()) out += "(" + Shape(*o) + ")";
  }
  return out;
}

TEST(StatementActions, BodiesNestByTheirBlocks) {
  struct Case {
    const char16_t* body;
    const char* shape;
  };
  // A closing brace is an action of its own and the last child of the block it closes; a body
  // without braces has none, as in If(Stop). Else, Catch, Finally and the while of a do are
  // siblings of the block before them, not children. A Case holds the statements up to the next
  // case, but the brace that ends the switch belongs to the Switch. The braces of an object
  // literal open no block, so that row stays flat.
  const Case cases[] = {
      {u"if (a) {\n  stop();\n} else {\n  play();\n}\n", "If(Stop,CloseBlock),Else(Play,CloseBlock)"},
      {u"if (a) stop();\nplay();\n", "If(Stop),Play"},
      {u"do {\n  i++;\n} while (i < 3);\n", "Do(Assign,CloseBlock),While"},
      {u"switch (k) {\ncase 1:\n  a = 1;\n  break;\ncase 2:\n  a = 2;\n}\n",
       "Switch(Case(Assign,Break),Case(Assign),CloseBlock)"},
      {u"try {\n  f();\n} catch (e) {\n  trace(e);\n} finally {\n  g();\n}\n",
       "Try(CallFunction,CloseBlock),Catch(Trace,CloseBlock),Finally(CallFunction,CloseBlock)"},
      {u"var o = {a: 1, b: 2};\ntrace(o.a);\n", "Declaration,Trace"},
  };
  for (const Case& c : cases) {
    TBody body;
    ConvertScriptTextToActions(CString(c.body), 0, body.parent);
    EXPECT_EQ(Shape(body.parent), c.shape) << CString(c.body).ToUtf8();
  }
}

// In a body the named statements keep their kinds, and the frame and
// proximity tests hold the statements of their blocks.
TEST(StatementActions, BodiesHoldTheNamedStatementsAsTheirActions) {
  TBody body;
  // The second if has no braces, so it takes just the one statement after it and gets no
  // CloseBlock.
  ConvertScriptTextToActions(CString(u"if (frameLoaded(10)) {\n  nextSceneAndStop();\n}\nstopSound(\"snd\");\n"
                                     u"mc.unloadMovie();\nif (mc.isNearThis()) stopAllSounds();\n"),
                             0, body.parent);
  EXPECT_EQ(Shape(body.parent), "IfFrameLoaded(GotoFrame,CloseBlock),PlaySound,UnloadMovie,IfNear(StopSounds)");
}

TEST(StatementActions, BodiesThatCannotBeWalkedThrow) {
  // The two ways braces can fail to match: a closing one with no open block, and a block still
  // open at the end of the text.
  for (const char16_t* text : {u"stop();\n}\n", u"if (a) {\n stop();\n"}) {
    // A fresh container for each text, so that actions attached before the throw are deleted and
    // do not reach the next round.
    TBody body;
    EXPECT_THROW(ConvertScriptTextToActions(CString(text), 0, body.parent), CScriptException) << CString(text).ToUtf8();
  }
}

// The function takes the offset of a while and gives the offset of the do it closes, or -1.
TEST(StatementActions, TheDoOfAClosingWhile) {
  // A do that starts the text is not found.
  const CString first(u"do {\n x++;\n} while (x < 3);");
  EXPECT_EQ(FindDoOfWhile(first, first.Find(CString(u"while"))), -1);
  const CString inner(u"a();\ndo {\n x++;\n} while (x < 3);");
  // "a();" and the newline take offsets 0 to 4, so the do stands at 5.
  EXPECT_EQ(FindDoOfWhile(inner, inner.Find(CString(u"while"))), 5);
  const CString tabbed(u"a();\tdo {} while (x);");
  // A tab before the do separates it as well as a newline does.
  EXPECT_EQ(FindDoOfWhile(tabbed, tabbed.Find(CString(u"while"))), 5);
  const CString plain(u"a();\nwhile (x) {}");
  // A while that opens its own loop has no do to find, even though a statement stands before it.
  EXPECT_EQ(FindDoOfWhile(plain, plain.Find(CString(u"while"))), -1);
}

}  // namespace
