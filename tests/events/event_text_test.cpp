// Headers and texts of the event kinds: the exact ActionScript each writes,
// the template text of a new event, the key names of keyPress conditions and
// the qualified-name setter.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/events/event_kinds.h"

namespace {

// Comparing std::string lets a failed check print readable text on both sides.
std::string Utf8(const CString& s) { return s.ToUtf8(); }

// make returns a new object that the test takes over. header is the exact text, blanks included.
struct SHeaderCase {
  const char* what;
  std::function<CEventObj*()> make;
  const char* header;
};

// SetOnSelfEvent is called only when the self form is wanted; without the call a new event has the
// "on (" form.
CEventObj* Mouse(DWORD flags, bool self) {
  auto* e = new CEventObj;
  e->SetFlags(flags);
  if (self) e->SetOnSelfEvent(true);
  return e;
}

// Lets a table row build and adjust an object in one expression. The generic lambda sees the
// concrete class, the table sees the base pointer.
template <class T, class F>
CEventObj* Make(F setup) {
  auto* e = new T;
  setup(*e);
  return e;
}

TEST(EventHeaders, EachKindWritesItsHeader) {
  // Conditions are written from the low bits up: 0x5 is 0x1 plus 0x4 and gives rollOver, then
  // press. The key, held from bit 9 on, comes after them, so press with 32 << 9 ends in the Space
  // key. Frames are counted from 0 inside and from 1 in the text, which turns SetFrame(4) into
  // "onFrame (5)". In an include, backslashes and both kinds of quote are escaped.
  const SHeaderCase cases[] = {
      {"mouse, two conditions", [] { return Mouse(0x5, false); }, "on (rollOver,press)"},
      {"mouse, self form", [] { return Mouse(kEventRelease, true); }, "onSelfEvent (release)"},
      {"mouse, drag bits", [] { return Mouse(kEventDragOut | kEventDragOver, false); }, "on (dragOut,dragOver)"},
      {"mouse, every condition in table order",
       [] { return Mouse(0x40 | 0x8 | 0x4 | 0x2 | 0x1, false); },
       "on (rollOver,rollOut,press,release,releaseOutside)"},
      {"mouse, Enter key", [] { return Mouse(13u << 9, false); }, "on (keyPress(\"<Enter>\"))"},
      {"mouse, condition and key", [] { return Mouse(kEventPress | (32u << 9), true); },
       "onSelfEvent (press,keyPress(\"<Space>\"))"},
      {"mouse, printable key", [] { return Mouse(DWORD('a') << 9, false); }, "on (keyPress(\"a\"))"},
      {"mouse, no condition", [] { return Mouse(0, false); }, "on ()"},
      {"frame", [] { return Make<CEventAtFrame>([](auto& e) { e.SetFrame(4, false); }); }, "onFrame (5)"},
      {"frame after objects",
       [] {
         // Frame 0 is written as 1, and the placed-object option follows it as a second word
         // inside the same parentheses.
         return Make<CEventAtFrame>([](auto& e) {
           e.SetFrame(0, false);
           e.SetAfterPlacedObjectEvents(true, false);
         });
       },
       "onFrame (1, afterPlacedObjectEvents)"},
      {"enterFrame", [] { return new CEventEnterFrame; }, "onSelfEvent (enterFrame)"},
      {"enterFrame with the first frame",
       [] { return Make<CEventEnterFrame>([](auto& e) { e.SetIncludingFirstFrame(true); }); },
       "onSelfEvent (enterFrame, includingFirstFrame)"},
      {"load", [] { return new CEventLoad; }, "onSelfEvent (load)"},
      {"init", [] { return new CEventInit; }, "onSelfEvent (init)"},
      {"changed", [] { return new CEventChanged; }, "on (changed)"},
      {"changed, self", [] { return Make<CEventChanged>([](auto& e) { e.SetSelfForm(true); }); },
       "onSelfEvent (changed)"},
      {"function, unnamed", [] { return new CEventFunction; }, "function unnamed ()"},
      {"function, two parameters and a rest",
       [] {
         // The rest parameter brings its own leading blank. After the usual comma and blank this
         // makes two blanks before the dots, and the expected text has to keep both.
         return Make<CEventFunction>([](auto& e) {
           e.SetFunctionName(CString(u"f"));
           e.AddArgument(CString(u"a"));
           e.AddArgument(CString(u"b:Number"));
           e.SetRestName(CString(u"r"));
         });
       },
       "function f (a, b:Number,  ... r)"},
      {"function, rest only, return type",
       [] {
         // With no parameter before it the rest drops the comma but keeps its leading blank. The
         // return type follows the closing parenthesis.
         return Make<CEventFunction>([](auto& e) {
           e.SetFunctionName(CString(u"g"));
           e.SetRestName(CString(u"r"));
           e.SetReturnType(CString(u"Void"));
         });
       },
       "function g ( ... r) : Void"},
      {"function, modifiers in order",
       [] {
         // The setters run in another order than the words appear, so the order is the header's
         // own. Setting public after internal clears nothing here: both words are written.
         return Make<CEventFunction>([](auto& e) {
           e.SetFunctionName(CString(u"h"));
           e.SetInternal(true);
           e.SetPublic(true);
           e.SetNative(true);
           e.SetIntrinsic(true);
         });
       },
       "intrinsic native public internal function h ()"},
      {"var, placeholders", [] { return new CEventDeclaration; }, "var `variable name` : `type` = `value`"},
      {"const with internal and static",
       [] {
         // Const is set first but written last of the three modifiers, directly before the name,
         // where it takes the place of var.
         return Make<CEventDeclaration>([](auto& e) {
           e.SetConst(true);
           e.SetStatic(true);
           e.SetInternal(true);
           e.SetName(CString(u"n"));
           e.SetType(CString(u"Number"));
           e.SetValue(CString(u"3"));
         });
       },
       "internal static const n : Number = 3"},
      {"var, private clears public",
       [] {
         // Public and private exclude each other and the later call wins. Type and value were not
         // set, and since the name is, they are left out without a placeholder.
         return Make<CEventDeclaration>([](auto& e) {
           e.SetPublic(true);
           e.SetPrivate(true);
           e.SetName(CString(u"x"));
         });
       },
       "private var x"},
      // Named, a declaration leaves out the parts it has not got: changed in
      // its dialog, it still compiles.
      {"var without a type",
       [] {
         return Make<CEventDeclaration>([](auto& e) {
           e.SetStatic(true);
           e.SetName(CString(u"rate"));
           e.SetValue(CString(u"4"));
         });
       },
       "static var rate = 4"},
      {"class, unnamed", [] { return new CEventClass; }, "class unnamed"},
      {"class in a package",
       [] {
         // The qualified name is split when set and joined again for the header. Internal is
         // written between dynamic and final although it is set after both.
         return Make<CEventClass>([](auto& e) {
           e.SetQualifiedName(CString(u"com.kov.Ball"));
           e.SetExtends(CString(u"MovieClip"));
           e.SetImplements(CString(u"IThing"));
           e.SetDynamic(true);
           e.SetFinal(true);
           e.SetInternal(true);
         });
       },
       "dynamic internal final class com.kov.Ball extends MovieClip implements IThing"},
      {"interface",
       [] {
         // The interface flag replaces the word class in the header instead of standing in front
         // of it.
         return Make<CEventClass>([](auto& e) {
           e.SetInterface(true);
           e.SetClassName(CString(u"IThing"));
         });
       },
       "interface IThing"},
      {"line comment", [] { return Make<CEventComment>([](auto& e) { e.SetComment(CString(u" note"), false); }); },
       "// note"},
      {"block comment", [] { return Make<CEventComment>([](auto& e) { e.SetComment(CString(u"a\nb"), true); }); },
       "/*a\nb*/"},
      {"import", [] { return Make<CEventImport>([](auto& e) { e.SetQualifiedName(CString(u"a.b.*")); }); },
       "import a.b.*"},
      {"import without package", [] { return Make<CEventImport>([](auto& e) { e.SetClassName(CString(u"C")); }); },
       "import C"},
      {"include with escapes",
       [] { return Make<CEventInclude>([](auto& e) { e.SetFileName(CString(u"d\\x\"y'.as")); }); },
       "include \"d\\\\x\\\"y\\'.as\""},
      {"brace", [] { return new CEventBlockBegin; }, "{"},
      {"closing brace", [] { return new CEventBlockEnd; }, "}"},
  };
  for (const SHeaderCase& c : cases) {
    std::unique_ptr<CEventObj> e(c.make());
    EXPECT_EQ(Utf8(e->GetHeaderText()), c.header) << c.what;
  }
}

TEST(EventHeaders, KindsAnswerTheirPredicateAndOrderKey) {
  // A predicate checks the kind's own question and, in several rows, that a neighbouring kind's
  // question is answered with no. That matters for classes that inherit from another kind.
  struct SKind {
    std::function<CEventObj*()> make;
    std::function<bool(CEventObj&)> predicate;
    int key;
    bool body;
  };
  // A frame event takes its order key from its frame, counted from 0, so 7 stays 7. The other
  // kinds have fixed negative keys, from -5 for a class to -1, and cannot collide with a frame.
  // EnterFrame and function events answer no to IsAtFrame even though their records contain an
  // at-frame part.
  const SKind kinds[] = {
      {[] { return Mouse(kEventPress, false); }, [](CEventObj& e) { return e.IsOnEvent() && !e.IsOnSelfEvent(); }, -1,
       true},
      {[] { return Mouse(kEventPress, true); }, [](CEventObj& e) { return e.IsOnSelfEvent() && !e.IsOnEvent(); }, -1,
       true},
      {[] { return Make<CEventAtFrame>([](auto& e) { e.SetFrame(7, false); }); },
       [](CEventObj& e) { return e.IsAtFrame() && !e.IsOnEvent(); }, 7, true},
      {[] { return new CEventEnterFrame; }, [](CEventObj& e) { return e.IsSpecial() && !e.IsAtFrame(); }, -2, true},
      {[] { return new CEventLoad; }, [](CEventObj& e) { return e.IsSpecial() && e.IsLoadEvent(); }, -1, true},
      {[] { return new CEventInit; }, [](CEventObj& e) { return e.IsSpecial(); }, -1, true},
      {[] { return new CEventChanged; },
       [](CEventObj& e) { return e.IsChangedParent() && !e.IsChangedSelf() && e.IsOnEventDefault(); }, -4, true},
      {[] { return new CEventFunction; }, [](CEventObj& e) { return e.IsFunction() && !e.IsAtFrame(); }, -3, true},
      {[] { return new CEventDeclaration; }, [](CEventObj& e) { return e.IsDeclaration(); }, -3, true},
      {[] { return new CEventClass; }, [](CEventObj& e) { return e.IsClass(); }, -5, true},
      {[] { return new CEventComment; }, [](CEventObj& e) { return e.IsComment(); }, -1, false},
      {[] { return new CEventImport; }, [](CEventObj& e) { return e.IsImport(); }, -1, false},
      {[] { return new CEventInclude; }, [](CEventObj& e) { return e.IsInclude(); }, -1, false},
      {[] { return new CEventBlockBegin; }, [](CEventObj& e) { return e.IsBlockBegin(); }, -1, false},
      {[] { return new CEventBlockEnd; }, [](CEventObj& e) { return e.IsBlockEnd(); }, -1, false},
  };
  for (const SKind& k : kinds) {
    std::unique_ptr<CEventObj> e(k.make());
    // The rows carry no label, so the header text names the failing kind in the output.
    SCOPED_TRACE(Utf8(e->GetHeaderText()));
    EXPECT_TRUE(k.predicate(*e));
    EXPECT_EQ(e->GetOrderKey(), k.key);
    EXPECT_EQ(e->HasBody(), k.body);
  }
}

TEST(EventHeaders, FrameEventsIgnoreMouseForms) {
  CEventAtFrame frame;
  // Both setters are inherited from the mouse event and can be called on a frame event, but they
  // must leave no trace in its answers.
  frame.SetOnSelfEvent(true);
  frame.SetSelfForm(true);
  EXPECT_FALSE(frame.IsOnSelfEvent());
  EXPECT_FALSE(frame.IsSelfForm());
  frame.SetFrame(-3, false);  // negative frames are refused
  // The event was at frame 0 and stays there. Loading treats a negative frame differently in
  // wording but not in result: a stored -4 also ends as 0.
  EXPECT_EQ(frame.GetOrderKey(), 0);
}

TEST(EventHeaders, MouseFormsSwitch) {
  CEventObj e;
  e.SetFlags(kEventPress);
  EXPECT_TRUE(e.IsOnEvent());
  e.SetOnSelfEvent(true);
  EXPECT_EQ(Utf8(e.GetHeaderText()), "onSelfEvent (press)");
  // Clearing "mouseEvent" of a self-form handler keeps its form.
  ASSERT_TRUE(e.SetScriptProperty(CString(u"mouseEvent"), CQJValue(false)));
  // IsOnSelfEvent needs the mouse event as well as the form, so it turns false while IsSelfForm
  // stays true. Older records with a self form and no mouse byte load into the same state.
  EXPECT_FALSE(e.IsOnSelfEvent());
  EXPECT_TRUE(e.IsSelfForm());
}

TEST(EventTexts, TemplatePutsTheCaretAtTheBrace) {
  CEventObj e;
  e.SetFlags(kEventPress);
  // A start value that is no valid position makes the test fail if GetTemplateText leaves the
  // caret alone.
  int caret = -1;
  const CString text = e.GetTemplateText(&caret);
  EXPECT_EQ(Utf8(text), "on (press) {\n}\n");
  // The header with the blank after it has 11 characters, so the caret is index 11, the brace
  // itself.
  EXPECT_EQ(caret, CString(u"on (press) ").GetLength());
  EXPECT_EQ(text[size_t(caret)], u'{');
}

TEST(EventTexts, ScriptTextJoinsCommentHeaderAndBody) {
  CEventLoad e;
  // Blanks around the comment and its line end are trimmed away. The body below keeps its
  // indentation, and its CR LF comes out as a plain line feed.
  e.SetLeadingComment(CString(u"  // starts  \r\n"));
  e.SetRawBodyText(CString(u"  play();\r\n"));
  EXPECT_EQ(Utf8(e.GetEventScriptText()), "// starts\nonSelfEvent (load) {\n  play();\n}\n");
  // Without a body the stored open and close texts stand.
  CEventLoad bare;
  // These texts carry no line break, so the braces close up on the header's line; the final line
  // feed is still added.
  bare.SetBodyOpenText(CString(u" {"));
  bare.SetBodyCloseText(CString(u"}"));
  EXPECT_EQ(Utf8(bare.GetEventScriptText()), "onSelfEvent (load) {}\n");
  CEventComment comment;
  comment.SetComment(CString(u" x"), false);
  // A kind without a body is its header and a line feed, with no braces.
  EXPECT_EQ(Utf8(comment.GetEventScriptText()), "// x\n");
}

TEST(EventKeys, NamesReadBackAsTheirCode) {
  struct SKey {
    const char16_t* text;
    DWORD code;
  };
  // A key may be given bare, in angle brackets, or with quotes around either form. Names ignore
  // case, as "end" and "ENTER" show, while a single character keeps its own: "a" and Q stand for
  // their character codes. An unknown name and an empty text both give 0.
  const SKey keys[] = {{u"Left", 1},        {u"<Right>", 2},    {u"\"<Home>\"", 3}, {u"end", 4},   {u"Insert", 5},
                       {u"Delete", 6},      {u"Backspace", 8},  {u"ENTER", 13},     {u"Up", 14},   {u"Down", 15},
                       {u"PageUp", 16},     {u"PageDown", 17},  {u"Tab", 18},       {u"Escape", 19},
                       {u"\"<Space>\"", 32}, {u"\"a\"", 'a'},    {u"Q", 'Q'},        {u"Nothing", 0}, {u"", 0}};
  for (const SKey& k : keys) {
    // The result is already in place for the flags word: Left, code 1, gives 0x200.
    EXPECT_EQ(ParseKeyPressKey(CString(k.text)), k.code << 9) << Utf8(CString(k.text));
    // What a header writes reads back as the same key.
    if (k.code) {
      // Names are written in one spelling but read in several, so the way back is tested from the
      // code. Code 0 is left out, as it stands for no key.
      EXPECT_EQ(ParseKeyPressKey(GetKeyPressKeyName(k.code << 9)), k.code << 9);
    }
  }
  // The press condition lies below bit 9 and must not be mistaken for part of a key code.
  EXPECT_EQ(Utf8(GetKeyPressKeyName(kEventPress)), "");
}

TEST(EventNames, QualifiedNamesSplitAtTheLastSeparator) {
  // The first two fields set the state before the call under test, which matters because a bare
  // name leaves the earlier package in place.
  struct SSplit {
    const char16_t* before;  // package, class
    const char16_t* beforeClass;
    const char16_t* text;
    const char* package;
    const char* name;
  };
  const SSplit cases[] = {
      {u"a.b", u"C", u"D", "a.b", "D"},         // a bare name keeps the package
      {u"", u"", u"x.y.Z", "x.y", "Z"},         //
      {u"", u"", u"x/y.Z", "x/y", "Z"},         // "/" before "." splits at the "."
      {u"", u"", u"x.y/Z", "x.y", "Z"},         //
      {u"p", u"Q", u"p.*", "p", "*"},           // a whole package
  };
  for (const SSplit& c : cases) {
    CEventImport import;
    import.SetQualifiedName(CString(c.before) + CString(u".") + CString(c.beforeClass));
    // With both parts empty the joined text is a lone dot, so the empty name is set to begin from.
    if (CString(c.before).IsEmpty()) import.SetQualifiedName(CString(c.beforeClass));
    import.SetQualifiedName(CString(c.text));
    // From "a.b.C", setting "D" gives package "a.b" and class "D". For "x/y.Z" the dot is the last
    // separator, so the slash stays inside the package.
    EXPECT_EQ(Utf8(import.GetPackage()), c.package) << Utf8(CString(c.text));
    EXPECT_EQ(Utf8(import.GetClassName()), c.name) << Utf8(CString(c.text));
    CEventClass cls;
    // The class event goes through the same steps as the import, so that both setters are held to
    // one splitting rule.
    cls.SetQualifiedName(CString(c.before) + CString(u".") + CString(c.beforeClass));
    if (CString(c.before).IsEmpty()) cls.SetQualifiedName(CString(c.beforeClass));
    cls.SetQualifiedName(CString(c.text));
    EXPECT_EQ(Utf8(cls.GetQualifiedName()), Utf8(import.GetQualifiedName()));
  }
}

}  // namespace
