// The dialogs of the events edited like actions, without a window: a
// declaration, a comment, an import, an include and a function at the top
// of a clip's script show their fields, and the values written back
// rewrite exactly their lines in the script; each names its undo step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actions/action_factory.h"
#include "actions/events/event_dialog_model.h"
#include "model/event_list.h"
#include "model/sprite_obj.h"
#include "script/frontend/script_event_parser.h"

namespace {

// A label and value pair used in both directions: in a list of shown values it is what GetValueOf
// must return, in a list of edits it is what gets passed to Edit.
struct Edit {
  const char16_t* label;
  const char16_t* value;
};

TEST(EventDialogModel, EachEventKindShowsItsFieldsAndWritesItsLine) {
  InstallActionFactory();
  InstallScriptEventParser();
  struct Case {
    const char* name;
    const char16_t* script;
    const char* undo;
    // May be empty, as for "constant"; the loop over it then checks nothing.
    std::vector<Edit> shown;  // the values loaded
    // Applied in list order, and the order matters: the declaration sets Public and then Private,
    // and only "private" reaches the script, so the later choice replaces the earlier one. Fields
    // left out keep their loaded value, like the 4 in "rate : Number = 4".
    std::vector<Edit> edits;  // as the user makes them
    const char* after;        // the script afterwards
  };
  // Arguments travel as one string with \x1f between the names. "b", two separators and "a" make
  // three entries, the middle one empty, which is written as "unnamed": (b, unnamed, a). The
  // literals are split after \x1f because a hex escape takes in every hex digit that follows, so
  // an adjoining a or b would become part of it.
  const Case cases[] = {
      {"declaration", u"var speed : Number = 4;\n", "Change event ",
       {{u"Name:", u"speed"}, {u"Type:", u"Number"}, {u"Value:", u"4"}, {u"Constant", u"0"}, {u"Public", u"0"}},
       {{u"Name:", u"rate"}, {u"Public", u"1"}, {u"Private", u"1"}, {u"Static", u"1"}},
       "private static var rate : Number = 4;\n"},
      {"constant", u"var n = 1;\n", "Change event ", {}, {{u"Constant", u"1"}, {u"Type:", u"*"}}, "const n : * = 1;\n"},
      {"end-of-line comment to inline", u"// about this clip\n", "Change comment ",
       {{u"Comment form", u"1"}, {u"//", u" about this clip"}},
       {{u"Comment form", u"0"}, {u"Comment:", u" about\nthis clip "}}, "/* about\nthis clip */\n"},
      {"import", u"import a.b.C;\n", "Change import ", {{u"Class:", u"a.b.C"}}, {{u"Class:", u"x.y.Z"}}, "import x.y.Z;\n"},
      {"include", u"#include \"lib.as\"\n", "Change include ", {{u"File:", u"lib.as"}}, {{u"File:", u"other.as"}},
       "include \"other.as\"\n"},
      {"function", u"function move(a, b) {\n    trace(a);\n}\n", "Change Function ",
       {{u"Name:", u"move"}, {u"Returns:", u""}, {u"Arguments:", u"a\x1f" u"b"}},
       {{u"Name:", u"jump"}, {u"Returns:", u"Void"}, {u"Arguments:", u"b\x1f\x1f" u"a"}},
       "function jump (b, unnamed, a) : Void {\n    trace(a);\n}\n"},
  };
  for (const Case& c : cases) {
    CSpriteObj clip;
    clip.SetName(CString(u"clip"));
    ASSERT_TRUE(clip.SetScriptText(CString(c.script), false)) << c.name;
    POSITION pos = clip.GetEditEvents().GetChildren().GetHeadPosition();
    // Only the first top-level event is edited, so each case's script holds exactly one.
    CEventObj* event = pos ? clip.GetEditEvents().GetEventAt(pos) : nullptr;
    ASSERT_NE(event, nullptr) << c.name;
    std::unique_ptr<CActionDialogModel> model = EventDialogModelFor(*event);
    ASSERT_NE(model, nullptr) << c.name;
    // Compared exactly, including the blank at the end of the label.
    EXPECT_EQ(model->GetUndoLabel().ToUtf8(), c.undo) << c.name;
    for (const Edit& e : c.shown)
      EXPECT_EQ(model->GetValueOf(CString(e.label)).ToUtf8(), CString(e.value).ToUtf8())
          << c.name << " " << CString(e.label).ToUtf8();
    EXPECT_FALSE(model->WouldChange(*event)) << c.name << ": nothing edited yet";
    for (const Edit& e : c.edits) ASSERT_TRUE(model->Edit(CString(e.label), CString(e.value))) << c.name;
    EXPECT_TRUE(model->WouldChange(*event)) << c.name;
    EXPECT_TRUE(model->Apply(*event)) << c.name;
    // Apply works on the event object; the script text is compared only after this call has
    // brought it up to date from the events.
    clip.UpdateScriptText();
    EXPECT_EQ(clip.GetRawScriptText().ToUtf8(), c.after) << c.name;
    // Loaded again, applying changes nothing.
    std::unique_ptr<CActionDialogModel> again = EventDialogModelFor(*event);
    EXPECT_FALSE(again->WouldChange(*event)) << c.name;
    EXPECT_FALSE(again->Apply(*event)) << c.name;
  }
}

// A handler for a button event and one for a frame both parse into events, yet neither gets a
// model: EventDialogModelFor answers null for them.
TEST(EventDialogModel, OnlyTheseEventsHaveSuchADialog) {
  InstallActionFactory();
  InstallScriptEventParser();
  CSpriteObj clip;
  ASSERT_TRUE(clip.SetScriptText(CString(u"on (press) {\n    play();\n}\nonFrame (2) {\n    stop();\n}\n"), false));
  for (POSITION pos = clip.GetEditEvents().GetChildren().GetHeadPosition(); pos;) {
    CEventObj* event = clip.GetEditEvents().GetEventAt(pos);
    // GetNext moves pos on to the following child, so the event has to be fetched first. With the
    // two lines swapped, the first event would be skipped and the last lookup would get a null
    // position.
    clip.GetEditEvents().GetChildren().GetNext(pos);
    EXPECT_EQ(EventDialogModelFor(*event), nullptr) << event->GetHeaderText().ToUtf8();
  }
}

}  // namespace
