// Statements as action objects and back: every script of the AVM1 corpus
// that compiles converts into an action tree whose text compiles to the same
// code; single statements become the action kinds that show them, with
// their fields; bodies nest by their blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "actions/block_actions.h"
#include "actions/condition_blocks.h"
#include "actions/declaration_actions.h"
#include "actions/goto_action.h"
#include "actions/statement_actions.h"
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
  ~TBody() { parent.DeleteChildren(); }
};

TEST(StatementActions, EveryCorpusScriptConvertsAndWritesBackToTheSameCode) {
  const std::string corpus = kovrin::test::CorpusPath("avm1");
  if (corpus.empty()) GTEST_SKIP() << "no AVM1 corpus";
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(corpus))
    if (e.is_regular_file() && e.path().extension() == ".as") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  int converted = 0;
  for (const fs::path& f : files) {
    CString text, error;
    if (!ReadScriptTextFile(CString::FromUtf8(f.string()), text, error)) continue;
    text.Remove(u'\r');
    bool ok = false;
    const std::vector<BYTE> before = compilertest::Compile(text.ToUtf8(), 8, &ok);
    if (!ok) continue;  // only scripts that compile say what a tree means
    const std::string name = fs::relative(f, corpus).string();
    TBody body;
    try {
      ConvertScriptTextToActions(text, 0, body.parent);
    } catch (const CScriptException&) {
      ADD_FAILURE() << name << ": the body cannot be walked";
      continue;
    }
    const CString back = GetActionTreeText(body.parent);
    bool again = false;
    const std::vector<BYTE> after = compilertest::Compile(back.ToUtf8(), 8, &again);
    EXPECT_TRUE(again) << name << " written back does not compile: " << compilertest::LastDiagnostics() << "\n"
                       << back.ToUtf8();
    if (!again) continue;
    EXPECT_EQ(compilertest::Disassemble(before), compilertest::Disassemble(after))
        << name << " written back:\n" << back.ToUtf8();
    ++converted;
  }
  EXPECT_GT(converted, 100);
}

// ---- single statements ----

template <typename T>
T* As(CActionObj* a) {
  return dynamic_cast<T*>(a);
}

TEST(StatementActions, StatementsBecomeTheirActionKinds) {
  struct Case {
    const char16_t* statement;
    const char* kind;      // the action's class
    const char16_t* text;  // its script text
  };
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
    std::unique_ptr<CActionObj> a(ParseScriptStatementText(CString(c.statement), nullptr));
    ASSERT_NE(a, nullptr) << CString(c.statement).ToUtf8();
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
  EXPECT_EQ(url->GetScriptText().ToUtf8(), "getURL(\"page.html\", \"_blank\",\"POST\");");
  EXPECT_EQ(url->GetMethod(), CActionGotoURL::kPost);

  std::unique_ptr<CActionObj> b(ParseScriptStatementText(CString(u"_root.mc.gotoAndStop(5);"), nullptr));
  auto* go = As<CActionGotoFrame>(b.get());
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->GetTarget().ToUtf8(), "_root.mc");
  EXPECT_FALSE(go->IsPlay());
  int frame = 0;
  EXPECT_TRUE(go->GetFrameNumber(frame));
  EXPECT_EQ(frame, 5);

  std::unique_ptr<CActionObj> c(ParseScriptStatementText(CString(u"x++;"), nullptr));
  ASSERT_NE(As<CActionAssign>(c.get()), nullptr);
  EXPECT_EQ(As<CActionAssign>(c.get())->GetOperator(), 7);
  std::unique_ptr<CActionObj> d(ParseScriptStatementText(CString(u"++x;"), nullptr));
  ASSERT_NE(As<CActionAssign>(d.get()), nullptr);
  EXPECT_EQ(As<CActionAssign>(d.get())->GetOperator(), 15);
}

// ---- bodies ----

// The tree as nested kinds: "If(Stop,CloseBlock)".
std::string Shape(const CDorvoObj& parent) {
  std::string out;
  const CDorvoObjList& children = parent.GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) {
    const CDorvoObj* o = children.GetNext(p);
    std::string k = o->GetRuntimeClass()->m_lpszClassName;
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

TEST(StatementActions, BodiesThatCannotBeWalkedThrow) {
  for (const char16_t* text : {u"stop();\n}\n", u"if (a) {\n stop();\n"}) {
    TBody body;
    EXPECT_THROW(ConvertScriptTextToActions(CString(text), 0, body.parent), CScriptException) << CString(text).ToUtf8();
  }
}

TEST(StatementActions, TheDoOfAClosingWhile) {
  // A do that starts the text is not found.
  const CString first(u"do {\n x++;\n} while (x < 3);");
  EXPECT_EQ(FindDoOfWhile(first, first.Find(CString(u"while"))), -1);
  const CString inner(u"a();\ndo {\n x++;\n} while (x < 3);");
  EXPECT_EQ(FindDoOfWhile(inner, inner.Find(CString(u"while"))), 5);
  const CString tabbed(u"a();\tdo {} while (x);");
  EXPECT_EQ(FindDoOfWhile(tabbed, tabbed.Find(CString(u"while"))), 5);
  const CString plain(u"a();\nwhile (x) {}");
  EXPECT_EQ(FindDoOfWhile(plain, plain.Find(CString(u"while"))), -1);
}

}  // namespace
