// The header dialogs' data exchange without a window: each event kind's
// dialog shows its event's header fields, and the values written back
// rewrite exactly the header in the clip's script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/events/event_header_fields.h"
#include "event_fixtures.h"
#include "model/sprite_obj.h"

namespace {

using kovrin::test::TEventFrontEnd;

class EventHeaderDialog : public ::testing::Test {
 protected:
  CEventObj* First(const char16_t* script) {
    clip.SetScriptText(CString(script), false);
    POSITION pos = clip.GetEditEvents().GetChildren().GetHeadPosition();
    return pos ? clip.GetEditEvents().GetEventAt(pos) : nullptr;
  }
  std::string Script() {
    clip.UpdateScriptText();
    return clip.GetRawScriptText().ToUtf8();
  }
  static std::vector<std::string> Values(const SEventHeaderDialog& d, const CEventObj& e) {
    std::vector<std::string> v;
    for (const auto& f : d.fields) v.push_back(f.get(e).ToUtf8());
    return v;
  }

  TEventFrontEnd frontEnd;
  CSpriteObj clip;
};

TEST_F(EventHeaderDialog, EachKindShowsItsFieldsAndWritesItsHeader) {
  struct Case {
    const char16_t* script;
    unsigned templateId;
    std::vector<std::string> shown;
    std::vector<const char16_t*> typed;
    const char* expected;
  };
  // Mouse fields: press, release, release outside, roll over, drag over,
  // roll out, drag out, key, parent scope.
  const Case cases[] = {
      {u"on (press) {\n}\n", 5125, {"1", "0", "0", "0", "0", "0", "0", "", "1"},
       {u"1", u"1", u"0", u"0", u"0", u"0", u"0", u"", u"1"}, "on (press,release) {\n}\n"},
      {u"on (release) {\n}\n", 5125, {"0", "1", "0", "0", "0", "0", "0", "", "1"},
       {u"0", u"1", u"0", u"0", u"1", u"0", u"0", u"", u"0"}, "onSelfEvent (release,dragOver) {\n}\n"},
      {u"on (rollOver) {\n}\n", 5125, {"0", "0", "0", "1", "0", "0", "0", "", "1"},
       {u"0", u"0", u"0", u"1", u"0", u"0", u"0", u"Left", u"1"}, "on (rollOver,keyPress(\"<Left>\")) {\n}\n"},
      {u"onFrame (2) {\n}\n", 5126, {"2", "0", "0"}, {u"7", u"1", u"0"}, "onFrame (7, afterPlacedObjectEvents) {\n}\n"},
      {u"onFrame (2) {\n}\n", 5126, {"2", "0", "0"}, {u"3", u"0", u"1"}, "onFrame (3, initClip) {\n}\n"},
      {u"onFrame (1, initClip) {\n}\n", 5126, {"1", "0", "1"}, {u"1", u"0", u"0"}, "onFrame (1) {\n}\n"},
      // Zero or less is the first frame.
      {u"onFrame (4) {\n}\n", 5126, {"4", "0", "0"}, {u"0", u"0", u"0"}, "onFrame (1) {\n}\n"},
      {u"onFrame (4) {\n}\n", 5126, {"4", "0", "0"}, {u"-3", u"0", u"0"}, "onFrame (1) {\n}\n"},
      // A key by its code: "0x" and hex digits.
      {u"on (press) {\n}\n", 5125, {"1", "0", "0", "0", "0", "0", "0", "", "1"},
       {u"1", u"0", u"0", u"0", u"0", u"0", u"0", u"0x41", u"1"}, "on (press,keyPress(\"A\")) {\n}\n"},
      {u"onSelfEvent (enterFrame) {\n}\n", 5129, {"0"}, {u"1"}, "onSelfEvent (enterFrame, includingFirstFrame) {\n}\n"},
      // Class: name (package included), extends, implements, dynamic,
      // interface, intrinsic; a dotted name is split into package and name.
      {u"class a.b.C extends D {\n}\n", 5128, {"a.b.C", "D", "", "0", "0", "0"},
       {u"x.y.Shape", u"Base", u"IOne, ITwo", u"1", u"0", u"0"},
       "dynamic class x.y.Shape extends Base implements IOne, ITwo {\n}\n"},
      {u"class Plain {\n}\n", 5128, {"Plain", "", "", "0", "0", "0"}, {u"Plain", u"", u"", u"0", u"1", u"0"},
       "interface Plain {\n}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.script).ToUtf8());
    CEventObj* e = First(c.script);
    ASSERT_NE(e, nullptr);
    const SEventHeaderDialog d = EventHeaderDialogFor(*e);
    EXPECT_EQ(d.templateId, c.templateId);
    EXPECT_EQ(Values(d, *e), c.shown);
    std::vector<CString> typed;
    for (const char16_t* t : c.typed) typed.emplace_back(t);
    CString message;
    EXPECT_TRUE(ApplyEventHeaderValues(d, *e, typed, &message)) << message.ToUtf8();
    EXPECT_EQ(Script(), c.expected);
  }
  // A key in the flags shows by its name.
  CEventObj* e = First(u"on (rollOver) {\n}\n");
  ASSERT_NE(e, nullptr);
  e->SetFlags(kEventRollOver | ParseKeyPressKey(CString(u"Left")));
  EXPECT_EQ(Values(EventHeaderDialogFor(*e), *e)[7], "\"<Left>\"");
  // The same key however it is typed changes nothing.
  const SEventHeaderDialog d = EventHeaderDialogFor(*e);
  for (const char16_t* same : {u"Left", u"<left>", u"\"<Left>\"", u"0x01"}) {
    std::vector<CString> typed;
    for (const auto& f : d.fields) typed.push_back(f.get(*e));
    typed[7] = CString(same);
    EXPECT_FALSE(EventHeaderValuesDiffer(d, *e, typed)) << CString(same).ToUtf8();
  }
}

// The key field shows a named key as the header writes it, a printable
// key quoted, any other code in hex; it reads all of these and "0x.."
// codes back.
TEST(EventHeaderKeys, TextsAndCodes) {
  const struct {
    const char16_t* text;
    int code;
    const char* shown;
  } cases[] = {
      {u"", 0, ""},
      {u"Left", 1, "\"<Left>\""},
      {u"<Enter>", 13, "\"<Enter>\""},
      {u"a", 'a', "\"a\""},
      {u"\"b\"", 'b', "\"b\""},
      {u"0x41", 0x41, "\"A\""},
      {u"0x7", 7, "0x07"},
      {u"0X1f", 0x1f, "0x1f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    EXPECT_EQ(EventKeyCodeOfText(CString(c.text)), c.code);
    EXPECT_EQ(EventKeyTextOfCode(c.code).ToUtf8(), c.shown);
    EXPECT_EQ(EventKeyCodeOfText(EventKeyTextOfCode(c.code)), c.code) << "reads back";
  }
  // Not keys: no such name, not hex, beyond the condition's seven bits,
  // a zero code.
  for (const char16_t* bad : {u"<NoSuchKey>", u"0xg1", u"0x80", u"0x0", u"ab"})
    EXPECT_EQ(EventKeyCodeOfText(CString(bad)), -1) << CString(bad).ToUtf8();
}

TEST_F(EventHeaderDialog, RefusedValuesAndUnchangedValuesWriteNothing) {
  struct Case {
    const char16_t* script;
    std::vector<const char16_t*> typed;
    bool refused;
  };
  const Case cases[] = {
      {u"onFrame (2) {\n}\n", {u"two", u"0", u"0"}, true},
      {u"onFrame (2) {\n}\n", {u"", u"0", u"0"}, true},
      {u"on (press) {\n}\n", {u"1", u"0", u"0", u"0", u"0", u"0", u"0", u"<NoSuchKey>", u"1"}, true},
      {u"onFrame (2) {\n}\n", {u"2", u"0", u"0"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.script).ToUtf8());
    CEventObj* e = First(c.script);
    ASSERT_NE(e, nullptr);
    const SEventHeaderDialog d = EventHeaderDialogFor(*e);
    std::vector<CString> typed;
    for (const char16_t* t : c.typed) typed.emplace_back(t);
    CString message;
    EXPECT_FALSE(ApplyEventHeaderValues(d, *e, typed, &message));
    EXPECT_EQ(!message.IsEmpty(), c.refused);
    EXPECT_EQ(Script(), CString(c.script).ToUtf8()) << "nothing written";
  }
}

}  // namespace
