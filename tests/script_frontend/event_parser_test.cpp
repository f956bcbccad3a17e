// Script text to events: every block kind's header, the places of headers
// and bodies in the text, relative frames, the merge that keeps unchanged
// events, errors, and texts that must end in an error rather than a hang.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/events/event_kinds.h"
#include "model/event_list.h"
#include "model/script_bridge.h"
#include "model/sprite_obj.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_event_parser.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_source.h"

namespace {

// Text goes through a source reader and a lexer into ParseScriptToEvents, which fills one of the
// clip's two event lists; the tests read that list back as pointers, as short descriptions or as
// text offsets. The clip outlives a single parse, so a second parse in the same test merges with
// the events of the first. The installed front end and the script error are global, so the fixture
// swaps and clears them around each test, and loops over cases clear the error themselves. Later
// tests go through the front end's syntax check or call the expression scanner and the call
// splitter directly.
std::string Utf8(const CString& s) { return s.ToUtf8(); }

// A compact account of one event: its kind and the fields its header sets.
std::string DescribeEvent(const CEventObj& e) {
  std::string out;
  char buffer[64];
  // DYNAMIC_DOWNCAST gives null for another class, so the chain falls through to the next kind,
  // and whatever matches nothing is described by its mouse flags. The casts drop const only
  // because the macro takes a plain pointer; nothing is changed through them.
  if (auto* f = DYNAMIC_DOWNCAST(CEventEnterFrame, const_cast<CEventObj*>(&e))) {
    out = f->IsIncludingFirstFrame() ? "enterFrame+first" : "enterFrame";
  } else if (DYNAMIC_DOWNCAST(CEventLoad, const_cast<CEventObj*>(&e))) {
    out = "load";
  } else if (DYNAMIC_DOWNCAST(CEventChanged, const_cast<CEventObj*>(&e))) {
    out = e.IsSelfForm() ? "changed self" : "changed on";
  } else if (DYNAMIC_DOWNCAST(CEventFunction, const_cast<CEventObj*>(&e)) ||
             DYNAMIC_DOWNCAST(CEventDeclaration, const_cast<CEventObj*>(&e)) ||
             DYNAMIC_DOWNCAST(CEventClass, const_cast<CEventObj*>(&e)) ||
             DYNAMIC_DOWNCAST(CEventImport, const_cast<CEventObj*>(&e)) ||
             DYNAMIC_DOWNCAST(CEventInclude, const_cast<CEventObj*>(&e))) {
    // These kinds are described by the header they write themselves, so the spacing is the
    // writer's: "function f() {}" becomes "function f ()".
    out = Utf8(e.GetHeaderText());
  } else if (auto* a = DYNAMIC_DOWNCAST(CEventAtFrame, const_cast<CEventObj*>(&e))) {
    // Frames are stored from zero, so onFrame (3) is described as "frame 2".
    snprintf(buffer, sizeof buffer, "frame %d%s", a->GetFrame(), a->IsAfterPlacedObjectEvents() ? " after" : "");
    out = buffer;
  } else if (auto* c = DYNAMIC_DOWNCAST(CEventComment, const_cast<CEventObj*>(&e))) {
    out = std::string(c->IsBlockForm() ? "block " : "line ") + "comment" + Utf8(c->GetComment());
  } else if (e.IsBlockBegin()) {
    out = "{";
  } else if (e.IsBlockEnd()) {
    out = "}";
  } else {
    // The whole flag word is printed, including any key bits above the mouse bits.
    snprintf(buffer, sizeof buffer, "mouse 0x%X %s", unsigned(e.GetFlags()), e.IsOnSelfEvent() ? "self" : "on");
    out = buffer;
  }
  if (e.IsInClassBody()) out += " [class]";
  return out;
}

class EventParser : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setter hands back the front end it replaces, which TearDown needs to reinstall it.
    previous = SetScriptFrontEnd(nullptr);
    InstallScriptEventParser();
    ClearScriptError();
  }
  void TearDown() override {
    // The clip is emptied while the front end of this test is still installed, and only then does
    // the earlier one come back.
    clip.SetScriptText(CString(), false);
    SetScriptFrontEnd(previous);
    ClearScriptError();
  }

  // Parses `text` straight into the clip's edit list (or query list).
  int Parse(const std::u16string& text, bool queryList = false) {
    // The braces matter: with parentheses this line would declare a function taking a CString
    // named text.
    CScriptSourceReader reader{CString(text)};
    // With expansion off, an #include line stays in the text and becomes an event of its own, so
    // no file called lib.as is needed.
    reader.m_expandIncludes = false;
    reader.Restart();
    CScriptLexer lexer(&reader);
    return ParseScriptToEvents(&lexer, &clip, queryList);
  }
  // The pointers belong to the clip's list, and a later parse may drop the events behind them.
  // Children that are not events are skipped.
  std::vector<CEventObj*> Events(bool queryList = false) {
    std::vector<CEventObj*> out;
    CEventList& list = queryList ? clip.GetExportEvents() : clip.GetEditEvents();
    const CDorvoObjList& children = list.GetChildren();
    // GetNext returns the current child and moves p on; p becomes null after the last one, which
    // ends the loop.
    for (POSITION p = children.GetHeadPosition(); p;) {
      if (auto* e = DYNAMIC_DOWNCAST(CEventObj, children.GetNext(p))) out.push_back(e);
    }
    return out;
  }
  std::vector<std::string> Described(bool queryList = false) {
    std::vector<std::string> out;
    for (CEventObj* e : Events(queryList)) out.push_back(DescribeEvent(*e));
    return out;
  }
  std::string Error() { return Utf8(GetScriptErrorState().errorMessage); }

  IScriptFrontEnd* previous = nullptr;
  CSpriteObj clip;
};

struct SHeaderCase {
  const char16_t* text;
  std::vector<std::string> events;
};

TEST_F(EventParser, EachHeaderKindMakesItsEvent) {
  // Mouse flags add up: press alone is 0x4, and with release it is 0xC. A frame label has no
  // number and gives frame 0. Load and enterFrame together make one event that includes the first
  // frame, in either order, and event names ignore case. The onLoad block in the last case makes
  // no event at all.
  const SHeaderCase cases[] = {
      {u"", {}},
      {u";;;\n;", {}},
      {u"onFrame (3) {\n}\n", {"frame 2"}},
      {u"onFrame ('intro', afterPlacedObjectEvents) {}", {"frame 0 after"}},
      {u"onFrame (2, beforePlacedObjectEvents) {}", {"frame 1"}},
      {u"onSelfEvent (load) {}", {"load"}},
      {u"onSelfEvent (load, enterFrame) {}", {"enterFrame+first"}},
      {u"onSelfEvent (enterFrame, load) {}", {"enterFrame+first"}},
      {u"onSelfEvent (excludingFirstFrame) {}", {"enterFrame"}},
      {u"onSelfEvent (ENTERFRAME) {}", {"enterFrame"}},
      {u"on (press, release) {}", {"mouse 0xC on"}},
      {u"onSelfEvent (dragOver) {}", {"mouse 0xA0 self"}},
      {u"on (rollOver, rollOut, dragOut, releaseOutside) {}", {"mouse 0x153 on"}},
      {u"on (changed) {}", {"changed on"}},
      {u"onSelfEvent (changed) {}", {"changed self"}},
      {u"function f(a, b:Number, c = 2, ...rest):String {\n return a;\n}", {}},
      {u"var x:Number = 1 + 2;", {}},
      {u"const k = \"s\";", {}},
      {u"import kov.util.*;", {}},
      {u"#include \"lib.as\"\n", {}},
      {u"// note\nonFrame (1) {}", {"line comment note", "frame 0"}},
      {u"/* a */ on (press) {}", {"block comment a ", "mouse 0x4 on"}},
      {u"onLoad () {}\nonFrame (1) {}", {"frame 0"}},
  };
  for (const SHeaderCase& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    ClearScriptError();
    const int count = Parse(c.text);
    // An empty list stands for two things: a text of nothing but separators must give no events,
    // while any other text must give exactly one, whose header is not compared here.
    if (c.events.empty()) {
      // The kinds described by their headers are checked below.
      if (std::u16string(c.text).find_first_not_of(u";\n") == std::u16string::npos) {
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(Events().empty());
      } else {
        EXPECT_EQ(count, 1);
      }
      continue;
    }
    EXPECT_EQ(count, int(c.events.size()));
    EXPECT_EQ(Described(), c.events);
  }
}

TEST_F(EventParser, DeclarationHeadersKeepTheirParts) {
  // A null header means that the exact spelling is not pinned down, only that it survives being
  // written and read again.
  const struct {
    const char16_t* text;
    const char* header;
  } cases[] = {
      {u"function f(a, b:Number, c = 2, ...rest):String {\n return a;\n}", nullptr},
      {u"var x:Number = 1 + 2;", nullptr},
      {u"const k = \"s\";", nullptr},
      {u"import kov.util.*;", "import kov.util.*"},
      {u"#include \"lib.as\"\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    clip.SetScriptText(CString(c.text), false);
    ASSERT_EQ(Events().size(), 1u);
    CEventObj* e = Events().at(0);
    // Both texts are copied out before the parse below, which works on the same clip and may
    // change or remove e.
    const std::string header = Utf8(e->GetHeaderSourceText());
    // The header the event writes from its fields reads back as itself.
    const std::string written = Utf8(e->GetHeaderText());
    if (c.header) {
      EXPECT_EQ(written, c.header);
    }
    // Only the header is parsed, without a body, so even a function header standing alone must
    // count as one event.
    ASSERT_EQ(Parse(std::u16string(e->GetHeaderText().view()) + u"\n"), 1);
    EXPECT_EQ(Utf8(Events().at(0)->GetHeaderText()), written);
    EXPECT_FALSE(header.empty());
  }
  ASSERT_EQ(Parse(u"function f(a, b:Number, c = 2, ...rest):String {}"), 1);
  auto* f = DYNAMIC_DOWNCAST(CEventFunction, Events().at(0));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Utf8(f->GetFunctionName()), "f");
  EXPECT_EQ(Utf8(f->GetReturnType()), "String");
  EXPECT_EQ(Utf8(f->GetRestName()), "rest");
  // The rest parameter is kept apart and not counted, which leaves a, b and c. Arguments come back
  // without the spaces around "=".
  ASSERT_EQ(f->GetArgumentCount(), 3);
  EXPECT_EQ(Utf8(f->GetArgument(1)), "b:Number");
  EXPECT_EQ(Utf8(f->GetArgument(2)), "c=2");
}

TEST_F(EventParser, AClassBringsItsBracesAsEventsAndFlagsWhatIsInside) {
  // The five events are the class header, its opening brace, the variable, the method and the
  // closing brace. The method's own braces belong to its body and make no events. Only the two
  // members between the class braces carry the class flag.
  ASSERT_EQ(Parse(u"class A extends B implements C, D { var x:Number = 1; function f():Void {} }"), 5);
  const std::vector<CEventObj*> e = Events();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_TRUE(e[0]->IsClass());
  EXPECT_FALSE(e[0]->IsInClassBody());
  EXPECT_TRUE(e[1]->IsBlockBegin());
  EXPECT_TRUE(e[2]->IsDeclaration() && e[2]->IsInClassBody());
  EXPECT_TRUE(e[3]->IsFunction() && e[3]->IsInClassBody());
  EXPECT_TRUE(e[4]->IsBlockEnd());
  EXPECT_FALSE(e[4]->IsInClassBody());
  auto* c = DYNAMIC_DOWNCAST(CEventClass, e[0]);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Utf8(c->GetExtends()), "B");
  // The implemented names are joined by a bare comma, whatever spacing the text had.
  EXPECT_EQ(Utf8(c->GetImplements()), "C,D");
}

TEST_F(EventParser, RelativeFramesCountFromTheLastOnFrame) {
  // onFrame (3) is stored as 2, and +2 counts from there to 4. The remembered last number is
  // zero-based as well.
  ASSERT_EQ(Parse(u"onFrame (3) {}\nonFrame (+2) {}\n"), 2);
  EXPECT_EQ(Described(), (std::vector<std::string>{"frame 2", "frame 4"}));
  EXPECT_EQ(LastOnFrameNumber(), 4);
}

TEST_F(EventParser, KeyPressGoesIntoTheKeyField) {
  ASSERT_EQ(Parse(u"on (press, release, keyPress ('<Left>')) {}"), 1);
  CEventObj* e = Events().at(0);
  // The low nine bits hold the mouse events, here press and release; the key sits in the bits
  // above them.
  EXPECT_EQ(e->GetFlags() & 0x1FF, 0xCu);
  EXPECT_EQ(e->GetFlags() & ~DWORD(0x1FF), ParseKeyPressKey(CString(u"<Left>")));
  // Without this, a key name that was not recognised would give 0 on both sides above and the
  // comparison would still pass.
  EXPECT_NE(ParseKeyPressKey(CString(u"<Left>")), 0u);
  EXPECT_TRUE(e->IsOnEvent());
}

TEST_F(EventParser, PositionsMarkHeaderAndBody) {
  // The leading separator moves the first header to offset 2, which shows that it is not counted
  // as part of the header. End offsets lie one past the last character: the header runs from 2 to
  // 13 and the body from 14 to 25.
  const std::u16string text = u"; onFrame (1) { stop(); }\n\nfunction g() {}\nvar v = 3;\n";
  ASSERT_EQ(Parse(text), 3);
  const std::vector<CEventObj*> e = Events();
  auto at = [&](CEventObj* ev, CEventObj::EPosition which) { return ev->GetScriptPosition(which).sourceOffset; };
  const int frame = int(text.find(u"onFrame"));
  EXPECT_EQ(at(e[0], CEventObj::kHeaderBegin), frame);
  EXPECT_EQ(at(e[0], CEventObj::kHeaderEnd), int(text.find(u")")) + 1);
  EXPECT_EQ(at(e[0], CEventObj::kBodyBegin), int(text.find(u"{")));
  EXPECT_EQ(at(e[0], CEventObj::kBodyEnd), int(text.find(u"}")) + 1);
  EXPECT_EQ(e[0]->GetScriptPosition(CEventObj::kHeaderBegin).sourceLine, 1);
  EXPECT_EQ(e[1]->GetScriptPosition(CEventObj::kHeaderBegin).sourceLine, 3);
  EXPECT_EQ(at(e[1], CEventObj::kHeaderBegin), int(text.find(u"function")));
  // A declaration has no body: its body ends where its header does.
  EXPECT_EQ(at(e[2], CEventObj::kBodyEnd), at(e[2], CEventObj::kHeaderEnd));
  // The end falls after the 3 and before the semicolon, which is not part of the declaration.
  EXPECT_EQ(at(e[2], CEventObj::kHeaderEnd), int(text.find(u"3;")) + 1);
}

// The parser straight, and the symbol's script setter (what an edit of the
// script text runs), keep the same events.
TEST_F(EventParser, TheMergeKeepsEventsOfUnchangedBlocks) {
  // Wrapping both entry points in the same signature lets one sequence of edits run through each
  // of them.
  struct Way {
    const char* name;
    std::function<int(const std::u16string&)> parse;
  };
  const Way ways[] = {
      {"parser", [this](const std::u16string& text) { return Parse(text); }},
      {"script setter",
       [this](const std::u16string& text) {
         clip.SetScriptText(CString(text), false);
         return int(Events().size());
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // Starts each way from an empty list, so the second cannot reuse events left by the first.
    clip.SetScriptText(CString(), false);
    ASSERT_EQ(way.parse(u"onFrame (1) { a(); }\non (press) { b(); }\n"), 2);
    const std::vector<CEventObj*> first = Events();
    ASSERT_EQ(way.parse(u"onFrame (1) { a(); }\non (press) { c(); d(); }\n"), 2);
    // Pointers are compared, not contents: the press event must be the same object although its
    // body changed, because its header did not.
    EXPECT_EQ(Events(), first);
    // The first line takes 21 characters with its line break and the second block 24, hence 45. It
    // was 40 before the edit, so a kept event must still get fresh positions.
    EXPECT_EQ(Events()[1]->GetScriptPosition(CEventObj::kBodyEnd).sourceOffset, 45);
    // Another kind put in front replaces the events from there on.
    ASSERT_EQ(way.parse(u"function f() {}\nonFrame (1) { a(); }\non (press) {}\n"), 3);
    // The events in first may be gone by now, so their pointers serve only for comparing addresses
    // and must not be followed.
    const std::vector<CEventObj*> now = Events();
    EXPECT_NE(now[0], first[0]);
    EXPECT_EQ(Described(), (std::vector<std::string>{"function f ()", "frame 0", "mouse 0x4 on"}));
    // Fewer blocks: the rest go.
    ASSERT_EQ(way.parse(u"function f() {}\n"), 1);
    EXPECT_EQ(Events().size(), 1u);
    // The function's header is the same as in the parse before, so its event survives while the
    // two after it are removed.
    EXPECT_EQ(Events()[0], now[0]);
    ASSERT_EQ(way.parse(u";"), 0);
    EXPECT_TRUE(Events().empty());
  }
}

TEST_F(EventParser, CommentsStayOutOfTheQueryList) {
  const std::u16string text = u"onFrame (1) {}\n// between\non (press) {}\n";
  // Both parses read the same text into the same clip but fill separate lists: the comment counts
  // as an event in the edit list, giving 3, and is left out of the other, giving 2.
  ASSERT_EQ(Parse(text, false), 3);
  ASSERT_EQ(Parse(text, true), 2);
  EXPECT_EQ(Described(true), (std::vector<std::string>{"frame 0", "mouse 0x4 on"}));
}

TEST_F(EventParser, TheSymbolsScriptSetterFillsItsLists) {
  clip.SetScriptText(CString(u"onSelfEvent (load) {\n  trace(1);\n}\n"), false);
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Utf8(Events()[0]->GetBodyText()).find("trace(1);") != std::string::npos, true);
  // The query list is requested explicitly before it is read, whereas the edit list above was
  // ready as soon as the text was set.
  clip.EnsureExportEvents();
  EXPECT_EQ(Described(true), (std::vector<std::string>{"load"}));
}

struct SErrorCase {
  const char16_t* text;
  const char* message;  // a part of the first error's message
  int events;           // events read before it
  int result = -1;      // stray tokens outside a block are reported, and conversion goes on
};

TEST_F(EventParser, ErrorsEndTheRunOnceAndKeepWhatCameBefore) {
  // An event counts once its header has been read, so an unclosed body still leaves 1. For the
  // nested class the outer header and its opening brace are already in the list, which makes 2.
  // The stray block after onFrame is the one case that reports an error and still returns a count.
  const SErrorCase cases[] = {
      {u"onFrame (1) { a();", "}", 1},
      {u"onFrame (1) {}\non press {}", "(", 1},
      {u"onFrame (1 {}", ")", 0},
      {u"onFrame ('x' 2) {}", ",", 0},
      {u"onFrame (1, later) {}", "before/afterPlacedObjectEvents", 0},
      {u"private class A {}", "class", 0},
      {u"function (a) {}", "function name", 0},
      {u"class {}", "class name", 0},
      {u"#include lib", "quoted string", 0},
      {u"import 5;", "package class", 0},
      {u"on (keyPress 'a') {}", "(", 0},
      {u"on (press {}", ")", 0},
      {u"onFrame (1) {}\n{ x }", "{", 1, 1},
      {u"class A { class B {} }", "class", 2},
  };
  for (const SErrorCase& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    // The error state outlives a parse, so without this a message from the previous case could
    // satisfy the search below.
    ClearScriptError();
    EXPECT_EQ(Parse(c.text), c.result);
    EXPECT_NE(Error().find(c.message), std::string::npos) << Error();
    EXPECT_EQ(int(Events().size()), c.events);
  }
}

TEST_F(EventParser, HostileTextsEndWithoutHanging) {
  // Twenty thousand open braces test nesting depth: a parser that recursed for each one without a
  // limit could run out of stack.
  std::u16string deep(20000, u'{');
  std::u16string many;
  for (int i = 0; i < 2000; ++i) many += u"on (";
  // The last text is given its length, 10, because it starts with a null character; built from the
  // pointer alone it would be an empty string.
  const std::u16string cases[] = {
      u"onFrame (1) {" + deep,
      many,
      u"class A { class A { class A {",
      u"}}}}}} ))) ]]]",
      u"\"unterminated",
      u"/* open comment",
      u"onFrame (+",
      u"function f(a, b, ...",
      u"public private var x;",
      std::u16string(u"\0\1\2onFrame", 10),
  };
  for (const std::u16string& text : cases) {
    // Only the first 40 characters go into the trace, so that a failure does not print thousands
    // of braces.
    SCOPED_TRACE(CString(text.substr(0, 40)).ToUtf8());
    ClearScriptError();
    const int count = Parse(text);
    // A failed run returns a negative count while keeping the events it had read, so the list may
    // be longer than the count but never shorter.
    EXPECT_LE(count, int(Events().size()));
    // Which list is filled must not decide whether a text fails.
    EXPECT_EQ(Parse(text, true) < 0, count < 0);
    // The check parses the bodies too: it ends with the first error.
    ClearScriptError();
    CString message;
    int position = -1;
    // The check must reject each of these texts with a message, even where the parse above does
    // not return a negative count.
    EXPECT_FALSE(ScriptFrontEnd().CheckScriptTextSyntax(CString(text), clip, message, position));
    EXPECT_FALSE(message.IsEmpty());
  }
}

TEST_F(EventParser, TheExpressionScannerStopsWhereTheExpressionEnds) {
  // A comma ends the expression only outside brackets, and a line break ends it once the
  // expression is complete: "x" stops before "++y", but "a +" still needs an operand and runs on
  // to the next line. The result is the source text itself, inner line break included. Only a
  // single constant counts as literal; an array of constants does not.
  const struct {
    const char16_t* text;
    const char* result;
    bool literal;
  } cases[] = {
      {u"a + (b, c), d", "a + (b, c)", false},
      {u"\"x\"", "\"x\"", true},
      {u"12 ;", "12", true},
      {u"x\n++y", "x", false},
      {u"f(a)\n[1]", "f(a)", false},
      {u"a +\nb", "a +\nb", false},
      {u"true", "true", true},
      {u"[1, 2], 3", "[1, 2]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    CScriptSourceReader reader{CString(c.text)};
    reader.Restart();
    CScriptLexer lexer(&reader);
    // The scanner is called directly here instead of through ParseScriptToEvents, so the test
    // resets the lexer itself before handing it to the parser.
    lexer.Reset();
    CScriptEventParser parser(&lexer);
    bool literal = false;
    CQJValue value;
    EXPECT_EQ(Utf8(parser.ScanExpression(char16_t(0), literal, &value)), c.result);
    EXPECT_EQ(literal, c.literal);
  }
}

TEST_F(EventParser, TheSplitterCutsPathNameAndArguments) {
  // The cut falls at the last dot outside the final argument list, so "a.b().c(1)" has the path
  // "a.b()", with the inner call intact. Nested calls stay whole within the arguments, and a name
  // without parentheses is no call and has none.
  const struct {
    const char16_t* text;
    bool call;
    const char* path;
    const char* name;
    const char* arguments;
  } cases[] = {
      {u"_root.mc.gotoAndPlay(5)", true, "_root.mc", "gotoAndPlay", "5"},
      {u"a.b().c(1)", true, "a.b()", "c", "1"},
      {u"play()", true, "", "play", ""},
      {u"_root.x", false, "_root", "x", ""},
      {u"f(a, g(b))", true, "", "f", "a, g(b)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    CScriptEventParser::STargetCall out;
    SplitTargetCallText(CString(c.text), out);
    EXPECT_EQ(out.isCall, c.call);
    EXPECT_EQ(Utf8(out.path), c.path);
    EXPECT_EQ(Utf8(out.name), c.name);
    EXPECT_EQ(Utf8(out.arguments), c.arguments);
  }
  CScriptEventParser::STargetCall literal;
  SplitTargetCallText(CString(u"mc.gotoAndStop(\"intro\")"), literal);
  // A constant argument is also delivered as a value, with its quotes removed.
  EXPECT_TRUE(literal.argumentsAreLiteral);
  EXPECT_EQ(Utf8(literal.literal.ToString()), "intro");
}

}  // namespace

namespace {

struct SCheckCase {
  const char16_t* text;
  const char* message;  // null: the text is valid
};

TEST_F(EventParser, TheSyntaxCheckParsesBodiesAndKeepsNothing) {
  // These faults show up only when bodies are parsed as well: a Number function that returns
  // nothing and a Void function that returns a value both fail, although their headers are valid.
  const SCheckCase cases[] = {
      {u"onFrame (1) { stop(); }\nfunction f(a):Number { return a + 1; }", nullptr},
      {u"function f():Number { }", "Number"},
      {u"function g():Void { return 1; }", "must not return"},
      {u"onFrame (1) { x = ; }", "Expecting"},
      {u"onFrame (1) stop();", "{"},
      {u"class A { var x:Number = 1; function f():Void {} }", nullptr},
      {u"onFrame (1) { if (a) { b(); }", "}"},
  };
  for (const SCheckCase& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    ClearScriptError();
    CString message;
    // Starts at -1, so the check for 0 or more below proves that a failure really reported a
    // place.
    int position = -1;
    const bool ok = ScriptFrontEnd().CheckScriptTextSyntax(CString(c.text), clip, message, position);
    EXPECT_EQ(ok, c.message == nullptr) << message.ToUtf8();
    if (c.message) {
      EXPECT_NE(message.ToUtf8().find(c.message), std::string::npos) << message.ToUtf8();
      EXPECT_GE(position, 0);
    }
    // The clip serves only as context: even a valid text must add nothing to its edit list, and a
    // failure is handed back through message and position, leaving no error set globally.
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(HasScriptError());
  }
}

}  // namespace
