// The action dialogs' data exchange without a window: every action kind's
// dialog loads its action, takes edited values and writes back exactly the
// action text they describe; numbers that do not parse are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "actions/action_dialog_model.h"
#include "actions/action_factory.h"
#include "actions/content_actions.h"
#include "actions/target_blocks.h"
#include "model/action_obj.h"

namespace kovrin::test {
namespace {

// One field change: the label finds the field and the value is always text. A choice is given by
// its index and a toggle as 1 or 0, so "Operator:" with "1" selects +=.
struct Edit {
  const char16_t* label;
  const char16_t* value;
};

// Edits run in the order listed, which matters where one field changes another. Some tests below
// declare a local Case that hides this one.
struct Case {
  unsigned command;
  std::vector<Edit> edits;
  const char16_t* text;  // the action's script text afterwards
};

// Each command goes through the whole exchange: create the action, load a model from it, set
// values, apply, then load a second model from the result.
TEST(ActionDialogModel, EditedFieldsGiveTheActionsText) {
  InstallActionFactory();
  // List fields take their items separated by \x1f, so the comma inside "b, c" does not split that
  // argument and the blank before f(1, 2) survives into the text. Where the next item starts with
  // a hex digit the literal is cut in two, as in u"a\x1f" u"b", because \x1fb would be read as a
  // single escape.
  const Case cases[] = {
      {35101, {{u"Name:", u"score"}, {u"Operator:", u"1"}, {u"Expression:", u"10"}}, u"score += 10;"},
      {35101, {{u"Target:", u"_root.mc"}, {u"Name:", u"_alpha"}, {u"Expression:", u"50"}}, u"_root.mc._alpha = 50;"},
      {35103, {{u"Label:", u"intro"}}, u"call(\"intro\");"},
      {35104, {{u"Function:", u"show"}, {u"Arguments:", u"a\x1f\"b, c\"\x1f f(1, 2)"}}, u"show(a, \"b, c\",  f(1, 2));"},
      {35105, {{u"Value:", u"3"}}, u"case 3 :"},
      {35106, {{u"Comment:", u" note "}}, u"/* note */"},
      {35112, {{u"Condition:", u"x > 1"}}, u"else if (x > 1) {"},
      {35113, {{u"Initialise:", u"i = 0"}, {u"Condition:", u"i < 3"}, {u"Next:", u"i++"}}, u"for (i = 0; i < 3; i++) {"},
      {35115, {{u"Frame:", u"5"}}, u"gotoAndPlay(5);"},
      {35115, {{u"Go to:", u"1"}, {u"Frame:", u"intro"}, {u"Play after going", u"0"}}, u"gotoAndStop(\"intro\");"},
      {35119, {{u"URL:", u"page.html"}, {u"Window:", u"_blank"}}, u"getURL(\"page.html\", \"_blank\");"},
      {35120, {{u"Condition:", u"a == b"}}, u"if (a == b) {"},
      {35124, {{u"Chance:", u"30"}}, u"if (chance(30)) {"},
      {35126, {{u"Label:", u"start"}}, u"setLabel(\"start\");"},
      {35136, {{u"Target:", u"_root.mc"}}, u"_root.mc.play();"},
      {35144, {{u"Value:", u"x * 2"}}, u"return x * 2;"},
      {35149, {}, u"stop();"},
      {35153, {{u"Value:", u"k"}}, u"switch (k) {"},
      {35154, {{u"Expression:", u"\"hello\""}}, u"trace(\"hello\");"},
      {35158, {{u"Condition:", u"i < 10"}}, u"while (i < 10) {"},
      {35160, {{u"Object:", u"obj"}}, u"with (obj) {"},
      {35167, {{u"Variable:", u"e"}, {u"Type:", u"Error"}}, u"catch (e : Error) {"},
      {35169, {{u"Value:", u"new Error()"}}, u"throw new Error();"},
      {35170, {{u"Name:", u"n"}, {u"Type:", u"Number"}, {u"Value:", u"1"}}, u"var n : Number = 1;"},
      {35165, {{u"Name:", u"K"}, {u"Value:", u"2"}}, u"const K = 2;"},
      {35173, {{u"File:", u"lib.as"}}, u"include \"lib.as\""},
      {35121, {{u"Target:", u"goal"}}, u"if (_droptarget==goal._target) {"},
      {35122, {{u"Target or scene", u"1"}, {u"Frame:", u"10"}}, u"if (sceneFrameLoaded(\"<current scene>\", 10)) {"},
      {35123, {{u"Target:", u"mc"}, {u"Near:", u"other"}, {u"Criteria:", u"1"}, {u"Distance:", u"10"}}, u"if (mc.isNearTarget(other, 10)) {"},
      {35125, {{u"Javascript:", u"alert(1);"}}, u"javascript(\"alert(1);\");"},
      {35127, {{u"URL:", u"a.swf"}, {u"Target:", u"holder"}}, u"holder.loadMovie(\"a.swf\");"},
      {35129, {{u"URL:", u"v.txt"}, {u"Target:", u"holder"}, {u"Variables:", u"2"}}, u"holder.loadVariables(\"v.txt\",'POST');"},
      {35131, {{u"To:", u"a@b.c"}, {u"Subject:", u"hi"}}, u"mailTo(\"a@b.c\", \"\", \"hi\", \"\");"},
      {35143, {{u"Target:", u"copy"}}, u"copy.removeMovieClip();"},
      {35145, {{u"Target:", u"mc"}}, u"tellTarget (mc) {"},
      {35146, {{u"Target:", u"mc"}, {u"Lock to centre:", u"true"}, {u"Constrain to rectangle", u"1"}, {u"Left:", u"0"},
               {u"Top:", u"1"}, {u"Right:", u"100"}, {u"Bottom:", u"50"}}, u"mc.startDrag(true, 0, 1, 100, 50);"},
      {35155, {{u"Into:", u"0"}, {u"Level:", u"5"}}, u"unloadMovieNum(5);"},
      {35115, {{u"Go to:", u"2"}, {u"Frame:", u"2"}}, u"skipFrameAndPlay(2);"},
      {35174, {{u"Name:", u"m"}, {u"Arguments:", u"a\x1f" u"b"}}, u"function m (a, b)"},
      {35175, {{u"Class:", u"a.b.C"}}, u"import a.b.C"},
      {35163, {{u"//", u" note"}}, u"// note"},
      {35137, {{u"Sound:", u"beep"}, {u"Volume:", u"50"}, {u"Loops:", u"2"}}, u"playSound(\"beep\",false,50,2);"},
      {35151, {{u"Sound:", u"beep"}}, u"stopSound(\"beep\");"},
  };
  for (const Case& c : cases) {
    // The caller owns the created action. The model is loaded from it but does not write to it
    // until Apply is given the action again.
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(c.command, nullptr));
    ASSERT_NE(action, nullptr) << c.command;
    auto model = CActionDialogModel::For(*action);
    for (const Edit& e : c.edits) EXPECT_TRUE(model->SetValue(CString(e.label), CString(e.value))) << c.command << " " << CString(e.label).ToUtf8();
    CString message;
    // Apply reports a refused value through the message, so an empty message means that the values
    // parsed.
    model->Apply(*action, &message);
    EXPECT_TRUE(message.IsEmpty()) << c.command;
    EXPECT_EQ(action->GetScriptText().ToUtf8(), CString(c.text).ToUtf8()) << c.command;
    // Loaded again from the action, the dialog shows what was written and
    // applying it changes nothing.
    auto again = CActionDialogModel::For(*action);
    for (const Edit& e : c.edits) {
      const int i = again->FindField(CString(e.label));
      ASSERT_GE(i, 0);
      // Choices and toggles are left out of the comparison of shown values; their effect is
      // covered by the script text and by the second Apply.
      if (again->GetFields()[size_t(i)].kind != SActionDialogField::kChoice &&
          again->GetFields()[size_t(i)].kind != SActionDialogField::kToggle) {
        EXPECT_EQ(again->GetValue(i).ToUtf8(), CString(e.value).ToUtf8()) << c.command;
      }
    }
    // Apply returns whether it changed the action. True here would mean that a value does not
    // survive being loaded and written back, and that confirming an untouched dialog would alter
    // the script.
    EXPECT_FALSE(again->Apply(*action)) << c.command;
  }
}

// A value that spans lines shows on one line: line feeds and runs of
// blanks become one blank outside quoted text, tabs inside it as many
// blanks as the tab width; a text on one line is shown as it is.
TEST(ActionDialogModel, MultiLineValuesShowOnOneLine) {
  // Text without a line break is returned untouched, even with a tab outside quotes. With a break,
  // f(1,\r\n\t2) has its line end and tab folded into one blank. The quoted tab after x becomes a
  // full 4 blanks, not the 3 that would reach the next tab stop.
  const struct {
    const char16_t* stored;
    const char* shown;
  } cases[] = {
      {u"a +\tb", "a +\tb"},
      {u"a +\n    b", "a + b"},
      {u"f(1,\r\n\t2)", "f(1, 2)"},
      {u"\"x\ty  z\" +\n  1", "\"x    y  z\" + 1"},
      {u"a\n\n\nb", "a b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CActionDialogModel::OneLineView(CString(c.stored), 4).ToUtf8(), c.shown) << CString(c.stored).ToUtf8();
}

// The assign expression and the declaration value keep their line breaks
// when another field is edited; the one-line view typed over replaces the
// text; the expression editor starts from the stored lines (tabs as
// blanks) and its result is stored with its lines.
TEST(ActionDialogModel, MultiLineValuesKeepTheirLinesUntilTypedOver) {
  InstallActionFactory();
  // The tab width belongs to the class, not to one model, so it is set once for the models created
  // below and remains set afterwards.
  CActionDialogModel::SetTabWidth(4);
  // Both kinds have a "Name:" field, which serves here as the other field whose edit must leave
  // the lines alone.
  const struct {
    unsigned command;
    const char16_t* valueLabel;
    const char16_t* otherLabel;
    const char16_t* otherValue;
  } cases[] = {
      {35101, u"Expression:", u"Name:", u"total"},
      {35170, u"Value:", u"Name:", u"total"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(c.command, nullptr));
    ASSERT_NE(action, nullptr);
    auto first = CActionDialogModel::For(*action);
    first->SetValue(CString(u"Name:"), CString(u"n"));
    // The index is found once and used again for the second and third models, which are loaded
    // from the same action.
    const int field = first->FindField(CString(c.valueLabel));
    ASSERT_GE(field, 0);
    // Only a field marked multiline has stored lines separate from its one-line view.
    ASSERT_TRUE(first->GetFields()[size_t(field)].multiline);
    // The line end is given as \r\n and stored as \n, while the tab is kept. The script text is
    // searched for this stored form.
    first->SetMultilineValue(field, CString(u"f(1,\r\n\t2)"));
    EXPECT_EQ(first->GetValue(field).ToUtf8(), "f(1, 2)");
    ASSERT_TRUE(first->Apply(*action));
    EXPECT_NE(action->GetScriptText().Find(CString(u"f(1,\n\t2)")), -1) << action->GetScriptText().ToUtf8();

    // Another field edited: the lines stay.
    auto second = CActionDialogModel::For(*action);
    // The same value is read in three forms: folded to one line for the field, with its own line
    // break and tab as stored, and with the tab widened to 4 blanks for the editor.
    EXPECT_EQ(second->GetValue(field).ToUtf8(), "f(1, 2)");
    EXPECT_EQ(second->GetMultilineValue(field).ToUtf8(), "f(1,\n\t2)");
    EXPECT_EQ(second->GetEditorStartText(field).ToUtf8(), "f(1,\n    2)");
    ASSERT_TRUE(second->SetValue(CString(c.otherLabel), CString(c.otherValue)));
    // Writing the name must not write the folded view of the expression back with it. Otherwise
    // changing any field would silently join the lines of the script.
    ASSERT_TRUE(second->Apply(*action));
    EXPECT_NE(action->GetScriptText().Find(CString(u"total")), -1);
    EXPECT_NE(action->GetScriptText().Find(CString(u"f(1,\n\t2)")), -1) << action->GetScriptText().ToUtf8();

    // The one-line view typed over: that text is the value.
    auto third = CActionDialogModel::For(*action);
    // Setting the field itself discards the stored lines, so f(1, 3) takes the place of both
    // lines.
    third->SetValue(field, CString(u"f(1, 3)"));
    ASSERT_TRUE(third->Apply(*action));
    EXPECT_NE(action->GetScriptText().Find(CString(u"f(1, 3)")), -1) << action->GetScriptText().ToUtf8();
    // A newly loaded model finds nothing to write, which shows that the typed text was stored in
    // the form in which it is loaded.
    EXPECT_FALSE(CActionDialogModel::For(*action)->Apply(*action)) << "nothing left to write";
  }
}

// A list field's value keeps every list apart: none, one empty item, two
// empty items, texts with empty ones between.
TEST(ActionDialogModel, ListValuesKeepTheirItems) {
  // The hard pair is no items and one empty item: joining with a separator alone would give an
  // empty string for both. Order and trailing empty items have to survive as well, since an
  // argument's position carries its meaning.
  const std::vector<std::vector<CString>> lists = {
      {}, {CString()}, {CString(), CString()}, {CString(u"a")}, {CString(u"a"), CString()}, {CString(u"1"), CString(), CString(u"x")}};
  for (const auto& items : lists)
    EXPECT_EQ(CActionDialogModel::SplitItems(CActionDialogModel::JoinItems(items)), items) << items.size();
}

// The assign dialog's property menu keeps the physics properties and the
// seldom used ones in submenus; plain properties stay at the top.
TEST(ActionDialogModel, ThePropertyMenuGroupsPhysicsAndOtherProperties) {
  InstallActionFactory();
  std::unique_ptr<CActionObj> action(CreateActionFromCommand(35101, nullptr));
  ASSERT_NE(action, nullptr);
  auto model = CActionDialogModel::For(*action);
  // Suggestions and their submenus are asked for by field index, so the field has to be found
  // first.
  const int name = model->FindField(CString(u"Name:"));
  ASSERT_GE(name, 0);
  // The path lists the submenus from the outside in, and an empty path puts the entry at the top.
  // _vx is reached through Physics and then Velocity, while _delta sits directly in Physics.
  const struct {
    const char16_t* entry;
    std::vector<const char16_t*> path;
  } cases[] = {
      {u"_x", {}},
      {u"_name", {}},
      {u"_delta", {u"&Physics"}},
      {u"_age", {u"&Physics"}},
      {u"_vx", {u"&Physics", u"&Velocity"}},
      {u"_valpha", {u"&Physics", u"&Velocity"}},
      {u"_ayscale", {u"&Physics", u"&Acceleration"}},
      {u"_frotation", {u"&Physics", u"&Friction"}},
      {u"_highquality", {u"&Other"}},
      {u"_focusrect", {u"&Other"}},
      {u"text", {u"&Text"}},
  };
  const std::vector<CString> offered = model->GetSuggestions(name);
  for (const auto& c : cases) {
    std::vector<CString> expected;
    for (const char16_t* p : c.path) expected.emplace_back(p);
    EXPECT_EQ(model->GetSuggestionSubmenus(name, CString(c.entry)), expected) << CString(c.entry).ToUtf8();
    // For "text" only the grouping is checked, not its presence among the offered entries.
    if (CString(c.entry) != u"text") {
      EXPECT_NE(std::find(offered.begin(), offered.end(), CString(c.entry)), offered.end()) << CString(c.entry).ToUtf8();
    }
  }
  // Other fields' menus have no submenus.
  const int op = model->FindField(CString(u"Operator:"));
  EXPECT_TRUE(model->GetSuggestionSubmenus(op, CString(u"_vx")).empty());
}

TEST(ActionDialogModel, EveryActionKindHasItsDialog) {
  InstallActionFactory();
  // The range covers the command ids in use, and an id for which the factory creates nothing is
  // skipped. A new kind outside the range would not be tested until the bound is moved.
  for (unsigned id = 35101; id <= 35176; ++id) {
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(id, nullptr));
    if (!action) continue;
    // The text is taken before the model exists, so a change made while loading would show up as
    // well as one made by Apply.
    const CString before = action->GetScriptText();
    auto model = CActionDialogModel::For(*action);
    ASSERT_NE(model, nullptr) << id;
    // Unchanged values write nothing.
    EXPECT_FALSE(model->Apply(*action)) << id;
    EXPECT_EQ(action->GetScriptText(), before) << id;
    // Only the kinds without options show no field.
    static const unsigned kNoOptions[] = {35102, 35107, 35108, 35109, 35138, 35152, 35161,
                                          35162, 35166, 35168};
    // The comparison below works both ways: a kind in the list must have no fields, and a kind
    // that is not in it must have at least one. Adding an action without options therefore means
    // adding its id.
    const bool noOptions = std::find(std::begin(kNoOptions), std::end(kNoOptions), id) != std::end(kNoOptions);
    EXPECT_EQ(model->GetFields().empty(), noOptions) << id << " " << action->GetName().ToUtf8();
  }
}

TEST(ActionDialogModel, NumbersThatDoNotParseAreRefused) {
  InstallActionFactory();
  // One action serves all the refused cases. That works because a refusal leaves it as it was,
  // which is checked after each of them.
  std::unique_ptr<CActionObj> action(CreateActionFromCommand(35137, nullptr));
  ASSERT_NE(action, nullptr);
  const CString before = action->GetScriptText();
  struct Case {
    const char16_t* label;
    const char16_t* value;
    const char16_t* message;
  };
  // An empty volume is refused and not read as 0. For the loops 2.5 is not rounded, and
  // 99999999999 is refused as too large for a 32-bit integer instead of being clamped.
  const Case cases[] = {
      {u"Volume:", u"loud", u"Enter a number."},
      {u"Volume:", u"", u"Enter a number."},
      {u"Loops:", u"2.5", u"Enter an integer."},
      {u"Loops:", u"99999999999", u"Enter an integer."},
  };
  for (const Case& c : cases) {
    // A new model for each case keeps the bad value of one out of the next.
    auto model = CActionDialogModel::For(*action);
    // The sound name is valid in every case, yet it must not reach the action: one field that does
    // not parse holds back the whole exchange.
    model->SetValue(CString(u"Sound:"), CString(u"beep"));
    model->SetValue(CString(c.label), CString(c.value));
    CString message;
    EXPECT_FALSE(model->Apply(*action, &message)) << CString(c.value).ToUtf8();
    EXPECT_EQ(message.ToUtf8(), CString(c.message).ToUtf8());
    EXPECT_EQ(action->GetScriptText(), before) << "a refused exchange writes nothing";
  }
  // The same action then takes good values, so the earlier refusals left nothing behind that
  // blocks it.
  auto model = CActionDialogModel::For(*action);
  model->SetValue(CString(u"Sound:"), CString(u"beep"));
  model->SetValue(CString(u"Volume:"), CString(u"50"));
  model->SetValue(CString(u"Loops:"), CString(u"3"));
  EXPECT_TRUE(model->Apply(*action));
  // The script text is not enough here: the cast gives access to the stored volume and loop count
  // as numbers.
  auto* sound = dynamic_cast<CActionPlaySound*>(action.get());
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetContentName().ToUtf8(), "beep");
  EXPECT_EQ(sound->GetVolume(), 50);
  EXPECT_EQ(sound->GetLoopCount(), 3);
}

// Fields whose value changes others or that a later field overrides: the
// texts written, not the values shown again.
TEST(ActionDialogModel, FlagsChoicesAndPathsWriteTheActionsText) {
  InstallActionFactory();
  // Order matters in these edits. Else If Another Condition set to 0 after the condition was typed
  // leaves a plain else, and setting it to 1 brings the condition into the text. An expression
  // flag removes the quotes from its own field only: the command becomes cmd while its argument
  // remains "true".
  const Case cases[] = {
      // A name with a path sets the target and the name after its last dot.
      {35101, {{u"Name:", u"_root.ball._x"}, {u"Expression:", u"5"}}, u"_root.ball._x = 5;"},
      // The operator menu has no entry for code 6: its seventh entry is ++.
      {35101, {{u"Name:", u"n"}, {u"Operator:", u"6"}}, u"n++;"},
      {35101, {{u"Name:", u"n"}, {u"Operator:", u"15"}}, u"--n;"},
      // Public and private exclude each other; private is written last.
      {35170, {{u"Name:", u"n"}, {u"Value:", u"1"}, {u"Public", u"1"}, {u"Private", u"1"}}, u"private var n = 1;"},
      {35170, {{u"Name:", u"n"}, {u"Constant", u"1"}, {u"Static", u"1"}}, u"static const n;"},
      // An else without its condition keeps the text but writes none.
      {35112, {{u"Condition:", u"x > 1"}, {u"Else If Another Condition", u"0"}}, u"else {"},
      {35111, {{u"Condition:", u"y"}, {u"Else If Another Condition", u"1"}}, u"else if (y) {"},
      {35113, {{u"Initialise:", u"k"}, {u"Next:", u"obj"}, {u"For Name in Object", u"1"}}, u"for (k in obj) {"},
      {35113,
       {{u"Initialise:", u"k"}, {u"Next:", u"obj"}, {u"For Name in Object", u"1"}, {u"For Value in Object", u"1"}},
       u"for each (k in obj) {"},
      {35119, {{u"URL:", u"page.html"}, {u"Window:", u"w"}, {u"Window is an expression", u"1"}},
       u"getURL(\"page.html\", w);"},
      {35114, {{u"Command:", u"cmd"}, {u"Command is an expression", u"1"}, {u"Arguments:", u"true"}},
       u"fscommand(cmd,\"true\");"},
      {35114, {{u"Command:", u"FullScreen"}, {u"Arguments:", u"on"}, {u"Arguments are an expression", u"1"}},
       u"fscommand(\"FullScreen\",on);"},
      {35110, {{u"Target:", u"mc"}, {u"New name:", u"\"c\" + i"}, {u"Name is an expression", u"1"}, {u"Depth:", u"i"}},
       u"mc.duplicateMovieClip(\"c\" + i, i);"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(c.command, nullptr));
    ASSERT_NE(action, nullptr) << c.command;
    auto model = CActionDialogModel::For(*action);
    for (const Edit& e : c.edits)
      EXPECT_TRUE(model->SetValue(CString(e.label), CString(e.value))) << c.command << " " << CString(e.label).ToUtf8();
    // Only the resulting text is checked; whether Apply reported a change is not looked at.
    model->Apply(*action);
    EXPECT_EQ(action->GetScriptText().ToUtf8(), CString(c.text).ToUtf8()) << c.command;
  }
}

// The proximity test's criterion follows from its distances; choosing one
// fills the distances it needs and empties the others.
TEST(ActionDialogModel, TheProximityCriterionSetsItsDistances) {
  InstallActionFactory();
  struct Step {
    const char16_t* criterion;
    const char16_t* first;   // typed, or nullptr: left as shown
    const char16_t* second;
    const char* distances;   // the action's two distances afterwards
  };
  // The steps build on each other, so their order counts. The 5 typed in the second step survives
  // the move to criterion 1, criterion 0 then empties both distances, and the last step starts
  // again from 0 instead of 5.
  const Step steps[] = {
      {u"2", nullptr, nullptr, "0|0"},  // X,Y distance from bounding boxes
      {u"2", u"5", nullptr, "5|0"},
      {u"1", nullptr, nullptr, "5|"},    // distance between keeps the first
      {u"0", nullptr, nullptr, "|"},
      {u"1", nullptr, nullptr, "0|"},
  };
  std::unique_ptr<CActionObj> action(CreateActionFromCommand(35123, nullptr));
  ASSERT_NE(action, nullptr);
  // The distances are read from the action itself, because an empty one and a missing one have to
  // be told apart and the script text is not compared here.
  auto* near = dynamic_cast<CActionIfNear*>(action.get());
  ASSERT_NE(near, nullptr);
  for (const Step& s : steps) {
    // The model is loaded anew in each step, so the criterion must be recovered from the distances
    // stored by the step before: none for 0, the first alone for 1, both for 2.
    auto model = CActionDialogModel::For(*action);
    // The criterion goes first because choosing it fills and empties the distances; set
    // afterwards, it could overwrite what was typed.
    model->SetValue(CString(u"Criteria:"), CString(s.criterion));
    if (s.first) model->SetValue(CString(u"Distance:"), CString(s.first));
    if (s.second) model->SetValue(CString(u"Y distance:"), CString(s.second));
    model->Apply(*action);
    // The bar keeps an empty distance visible: "5|" is a first distance without a second, and "|"
    // is neither.
    EXPECT_EQ(near->GetDistance1().ToUtf8() + "|" + near->GetDistance2().ToUtf8(), s.distances)
        << CString(s.criterion).ToUtf8();
    // Loaded again, the dialog shows the criterion chosen.
    EXPECT_EQ(CActionDialogModel::For(*action)->GetValueOf(CString(u"Criteria:")).ToUtf8(),
              CString(s.criterion).ToUtf8());
  }
}

// A loop's clauses are checked as the loop takes them: a counting loop's
// first and last clauses are statements; over an object the first may
// declare the variable (a statement) or name it (an expression) and the
// last is the object, an expression. The texts right of the fields close
// the clauses.
TEST(ActionDialogModel, ALoopsClausesAreCheckedAsTheLoopTakesThem) {
  InstallActionFactory();
  using F = SActionDialogField;
  struct Case {
    const char* name;
    std::vector<Edit> edits;
    F::ECheck first, last;
  };
  // The last case switches the object form on and off again, so the checks have to follow the
  // current state of the toggles and not merely change once.
  const Case cases[] = {
      {"counting", {}, F::kCheckStatements, F::kCheckStatements},
      {"for in", {{u"For Name in Object", u"1"}}, F::kCheckEither, F::kCheckExpression},
      {"for each", {{u"For Value in Object", u"1"}}, F::kCheckEither, F::kCheckExpression},
      {"for in cleared", {{u"For Name in Object", u"1"}, {u"For Name in Object", u"0"}}, F::kCheckStatements,
       F::kCheckStatements},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(35113, nullptr));
    ASSERT_NE(action, nullptr);
    auto model = CActionDialogModel::For(*action);
    // Edit applies a change together with its follow-ups, as a user's change in the dialog would.
    for (const Edit& e : c.edits) EXPECT_TRUE(model->Edit(CString(e.label), CString(e.value))) << c.name;
    EXPECT_EQ(model->GetCheck(model->FindField(CString(u"Initialise:"))), c.first) << c.name;
    EXPECT_EQ(model->GetCheck(model->FindField(CString(u"Next:"))), c.last) << c.name;
    // The condition has no check in any of the forms, including those over an object, where the
    // clause is not used.
    EXPECT_EQ(model->GetCheck(model->FindField(CString(u"Condition:"))), F::kCheckNone) << c.name;
  }
  // What closes each clause, and the other dialogs' texts right of their
  // fields.
  struct After {
    unsigned command;
    const char16_t* label;
    const char* after;
    int id;
  };
  // Read together, the loop's three texts close its header: a semicolon after each of the first
  // two clauses and the parenthesis after the last.
  const After afters[] = {
      {35113, u"Initialise:", ";", 1828}, {35113, u"Condition:", ";", 1830}, {35113, u"Next:", ")", 1829},
      {35105, u"Value:", ":", 1290},      {35124, u"Chance:", "%", 0},
      {35106, u"Comment:", "*/", 1323},
  };
  for (const After& a : afters) {
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(a.command, nullptr));
    ASSERT_NE(action, nullptr) << a.command;
    auto model = CActionDialogModel::For(*action);
    const int i = model->FindField(CString(a.label));
    // FindField gives a negative index for an unknown label, so the index is checked before it is
    // used on the field list.
    ASSERT_GE(i, 0) << a.command;
    EXPECT_EQ(model->GetFields()[size_t(i)].after.ToUtf8(), a.after) << a.command;
    EXPECT_EQ(model->GetFields()[size_t(i)].afterId, a.id) << a.command;
  }
  // An inline comment opens with the block comment's own delimiter, an
  // end-of-line one with "//".
  std::unique_ptr<CActionObj> comment(CreateActionFromCommand(35106, nullptr));
  ASSERT_NE(comment, nullptr);
  auto model = CActionDialogModel::For(*comment);
  const int inlineText = model->FindField(CString(u"Comment:"));
  const int lineText = model->FindField(CString(u"//"));
  ASSERT_GE(inlineText, 0);
  ASSERT_GE(lineText, 0);
  // The caption shown can differ from the label used to find the field: "Comment:" is captioned
  // with the opening delimiter, while for "//" the two are the same.
  EXPECT_EQ(model->GetCaption(inlineText).ToUtf8(), "/*");
  EXPECT_EQ(model->GetFields()[size_t(inlineText)].captionId, 1329);
  EXPECT_EQ(model->GetCaption(lineText).ToUtf8(), "//");
  EXPECT_EQ(model->GetFields()[size_t(lineText)].captionId, 1327);
}

// The view rules of each dialog as the user changes its fields: what is
// shown, greyed and captioned, the marks beside a text and whether its menu
// of ready-made values is offered (only while the text is literal).
TEST(ActionDialogModel, TheViewRulesFollowTheFieldsAsTheyAreEdited) {
  InstallActionFactory();
  // Expected state of one field. Shown and enabled are separate answers: a hidden field such as
  // "Distance:" under criterion 0 still reports that it is enabled, so hiding must not be tested
  // through the enabled state.
  struct Check {
    const char16_t* label;
    bool shown, enabled;
    const char* caption;  // nullptr: not checked
    const char* marks;    // "()", "\"\"", "" or nullptr: not checked
    int menu;             // 1 offered, 0 not, -1 not checked
  };
  struct Case {
    const char* name;
    unsigned command;
    std::vector<Edit> edits;  // as the user makes them, follow-ups included
    std::vector<Check> checks;
  };
  // Two ways of taking a field out of use appear here. Greyed fields stay visible, like the
  // expression for operators 6 and 15 or the rectangle of an unconstrained drag; hidden ones give
  // way to others, like the target when a movie is loaded into a level. Marks show how a text is
  // taken: quotes for a literal, parentheses for an expression, nothing for a frame number.
  const Case cases[] = {
      {"assign ++ takes no value", 35101, {{u"Operator:", u"6"}}, {{u"Expression:", true, false, nullptr, nullptr, -1}}},
      {"assign pre decrement", 35101, {{u"Operator:", u"15"}}, {{u"Expression:", true, false, nullptr, nullptr, -1}}},
      {"assign add", 35101, {{u"Operator:", u"1"}}, {{u"Expression:", true, true, nullptr, nullptr, -1}}},
      {"else without another condition", 35111, {}, {{u"Condition:", true, false, nullptr, nullptr, -1}}},
      {"else if", 35111, {{u"Else If Another Condition", u"1"}}, {{u"Condition:", true, true, nullptr, nullptr, -1}}},
      {"near by bounding boxes", 35123, {{u"Criteria:", u"0"}},
       {{u"Distance:", false, true, nullptr, nullptr, -1}, {u"Y distance:", false, true, nullptr, nullptr, -1}}},
      {"near by distance", 35123, {{u"Criteria:", u"1"}},
       {{u"Distance:", true, true, "D:", nullptr, -1}, {u"Y distance:", false, true, nullptr, nullptr, -1}}},
      {"near by x and y", 35123, {{u"Criteria:", u"2"}},
       {{u"Distance:", true, true, "X:", nullptr, -1}, {u"Y distance:", true, true, "Y:", nullptr, -1}}},
      {"for", 35113, {}, {{u"Initialise:", true, true, "for (", nullptr, -1}, {u"Condition:", true, true, nullptr, nullptr, -1},
                          {u"Next:", true, true, "", nullptr, -1}}},
      {"for in", 35113, {{u"For Name in Object", u"1"}},
       {{u"Condition:", false, true, nullptr, nullptr, -1}, {u"Next:", true, true, "in", nullptr, -1}}},
      {"for each", 35113, {{u"For Value in Object", u"1"}},
       {{u"Initialise:", true, true, "for each (", nullptr, -1}, {u"Condition:", false, true, nullptr, nullptr, -1}}},
      {"url literal", 35119, {},
       {{u"URL:", true, true, nullptr, "\"\"", -1}, {u"Window:", true, true, nullptr, "\"\"", 1}}},
      {"url window expression", 35119, {{u"Window is an expression", u"1"}, {u"URL is an expression", u"1"}},
       {{u"URL:", true, true, nullptr, "()", -1}, {u"Window:", true, true, nullptr, "()", 0}}},
      {"call label literal", 35103, {}, {{u"Label:", true, true, nullptr, "\"\"", 1}}},
      {"call label expression", 35103, {{u"Label is an expression", u"1"}}, {{u"Label:", true, true, nullptr, "()", 0}}},
      {"fs command expression", 35114, {{u"Command is an expression", u"1"}},
       {{u"Command:", true, true, nullptr, "()", 0}, {u"Arguments:", true, true, "Argument:", "\"\"", -1}}},
      {"fs command literal", 35114, {}, {{u"Command:", true, true, nullptr, "\"\"", 1}}},
      {"load movie into a clip", 35127, {},
       {{u"Target:", true, true, "Movie Clip:", nullptr, -1}, {u"Level:", false, true, nullptr, nullptr, -1},
        {u"URL:", true, true, nullptr, "\"\"", -1}, {u"Load Vars", true, true, nullptr, nullptr, -1}}},
      {"load movie into a level", 35127, {{u"Into:", u"0"}},
       {{u"Target:", false, true, nullptr, nullptr, -1}, {u"Level:", true, true, nullptr, nullptr, -1}}},
      {"unload shows no url", 35155, {},
       {{u"URL:", false, true, nullptr, nullptr, -1}, {u"URL is an expression", false, true, nullptr, nullptr, -1},
        {u"Variables:", false, true, nullptr, nullptr, -1}, {u"Load Vars", false, true, nullptr, nullptr, -1},
        {u"Into:", true, true, "From:", nullptr, -1}}},
      {"drag unconstrained", 35146, {{u"Constrain to rectangle", u"0"}},
       {{u"Left:", true, false, nullptr, nullptr, -1}, {u"Bottom:", true, false, nullptr, nullptr, -1}}},
      {"drag constrained", 35146, {{u"Constrain to rectangle", u"1"}}, {{u"Top:", true, true, nullptr, nullptr, -1},
                                                                        {u"Lock to centre:", true, true, "Lock:", nullptr, 1}}},
      {"declaration outside a class", 35170, {},
       {{u"Public", false, true, nullptr, nullptr, -1}, {u"Private", false, true, nullptr, nullptr, -1},
        {u"Static", false, true, nullptr, nullptr, -1}, {u"Constant", true, true, nullptr, nullptr, -1}}},
      {"goto by target", 35115, {},
       {{u"Target:", true, true, nullptr, "\"\"", -1}, {u"Scene:", true, false, nullptr, nullptr, -1},
        {u"Frame:", true, true, nullptr, "", 0}}},
      {"goto by scene", 35115, {{u"Target or scene", u"1"}},
       {{u"Target:", true, false, nullptr, nullptr, -1}, {u"Scene:", true, true, nullptr, nullptr, -1}}},
      {"goto a label", 35117, {}, {{u"Frame:", true, true, nullptr, "\"\"", 1}}},
      {"duplicate name expression", 35110, {{u"Name is an expression", u"1"}}, {{u"New name:", true, true, "Name:", "()", -1}}},
      {"label", 35126, {}, {{u"Label:", true, true, nullptr, "\"\"", -1}}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(c.command, nullptr));
    ASSERT_NE(action, nullptr) << c.name;
    auto model = CActionDialogModel::For(*action);
    // A failed edit stops the test, since the checks after it would describe a state that was
    // never reached.
    for (const Edit& e : c.edits) ASSERT_TRUE(model->Edit(CString(e.label), CString(e.value))) << c.name;
    for (const Check& k : c.checks) {
      const int i = model->FindField(CString(k.label));
      ASSERT_GE(i, 0) << c.name << " " << CString(k.label).ToUtf8();
      EXPECT_EQ(model->IsShown(i), k.shown) << c.name << " " << CString(k.label).ToUtf8();
      EXPECT_EQ(model->IsEnabled(i), k.enabled) << c.name << " " << CString(k.label).ToUtf8();
      // A null pointer skips the check, but an empty string is a real expectation: the last clause
      // of a counting loop must have no caption.
      if (k.caption) { EXPECT_EQ(model->GetCaption(i).ToUtf8(), k.caption) << c.name; }
      if (k.marks) {
        // The marks come as an opening and a closing text and are joined for the comparison, so a
        // pair of quotes reads as two quote characters.
        const auto marks = model->GetMarks(i);
        EXPECT_EQ(marks.first.ToUtf8() + marks.second.ToUtf8(), k.marks) << c.name << " " << CString(k.label).ToUtf8();
      }
      // -1 skips the menu check; otherwise the answer must match 1 or 0.
      if (k.menu >= 0) { EXPECT_EQ(model->IsMenuShown(i), k.menu == 1) << c.name << " " << CString(k.label).ToUtf8(); }
    }
  }
  // Inside a class block a declaration offers its access and static flags.
  std::unique_ptr<CActionObj> declaration(CreateActionFromCommand(35170, nullptr));
  auto model = CActionDialogModel::For(*declaration);
  model->SetInClassBlock(true);
  for (const char16_t* flag : {u"Public", u"Private", u"Static"})
    EXPECT_TRUE(model->IsShown(model->FindField(CString(flag)))) << CString(flag).ToUtf8();
}

// Edits with their follow-ups, applied: what the action stores, and what
// the dialog shows when loaded again.
TEST(ActionDialogModel, EditsWithTheirFollowUpsWriteTheAction) {
  InstallActionFactory();
  // Unlike the plain value tests, these cases describe what the user ends up with: the text
  // expected from the action and the fields of a newly loaded dialog, which need not equal what
  // was entered.
  struct Case {
    const char* name;
    unsigned command;
    std::vector<Edit> edits;         // Edit() in order ("pick:" picks from the menu)
    // A null pointer leaves the text unchecked, and the case then rests on the reloaded values.
    const char16_t* text;            // the script text afterwards
    std::vector<Edit> shownAfter;    // values of the reloaded dialog
  };
  // Follow-ups fill in or correct values. A level of -1 or an empty one becomes 0, and an empty
  // item becomes "" in a call but unnamed in a method. \x1e stands for a list with one empty item,
  // which would otherwise look like no items. Picking move (a, b) keeps the text before the
  // parenthesis, blank included, which is why the call reads move (1);.
  const Case cases[] = {
      {"goto: a label from scene mode goes to _root", 35115,
       {{u"Target or scene", u"1"}, {u"Go to:", u"1"}, {u"Frame:", u"intro"}},
       u"_root.gotoAndPlay(\"intro\");", {{u"Target or scene", u"0"}, {u"Target:", u"_root"}, {u"Scene:", u""}}},
      {"goto: a scene with none named is the current one", 35115, {{u"Target or scene", u"1"}, {u"Frame:", u"3"}},
       u"gotoSceneAndPlay(\"<current scene>\", 3);", {{u"Target or scene", u"1"}, {u"Scene:", u"<current scene>"}, {u"Target:", u""}}},
      {"goto: leaving skip frames drops a leading underscore", 35115,
       {{u"Go to:", u"2"}, {u"Frame:", u"_next"}, {u"Go to:", u"0"}}, nullptr, {{u"Frame:", u"next"}, {u"Go to:", u"0"}}},
      {"goto: a label picked switches to label mode", 35115, {{u"pick:Frame:", u"intro"}},
       u"gotoAndPlay(\"intro\");", {{u"Go to:", u"1"}}},
      {"if frame loaded: a label to test goes to scene mode", 35122, {{u"Go to:", u"1"}, {u"Frame:", u"end"}},
       nullptr, {{u"Target or scene", u"1"}, {u"Scene:", u"<current scene>"}}},
      {"load movie into a level left empty is level 0", 35127, {{u"Into:", u"0"}, {u"URL:", u"a.swf"}},
       nullptr, {{u"Into:", u"0"}, {u"Level:", u"0"}}},
      {"load movie into level -1 is level 0", 35127, {{u"Into:", u"0"}, {u"Level:", u"-1"}, {u"URL:", u"a.swf"}},
       nullptr, {{u"Level:", u"0"}}},
      {"load movie back into a clip clears the level", 35128, {{u"Into:", u"1"}, {u"Target:", u"holder"}, {u"URL:", u"a.swf"}},
       nullptr, {{u"Into:", u"1"}, {u"Level:", u""}, {u"Target:", u"holder"}}},
      {"load variables", 35127, {{u"Load Vars", u"1"}, {u"URL:", u"v.txt"}, {u"Target:", u"mc"}}, nullptr, {{u"Load Vars", u"1"}}},
      {"call function: an empty argument is an empty string", 35104,
       {{u"Function:", u"f"}, {u"Arguments:", u"1\x1f\x1f" u"x"}}, u"f(1, \"\", x);", {{u"Arguments:", u"1\x1f\"\"\x1fx"}}},
      {"call function: a function picked is its name", 35104, {{u"pick:Function:", u"move (a, b)"}, {u"Arguments:", u"1"}},
       u"move (1);", {{u"Function:", u"move "}}},
      {"drag: unconstrained keeps the rectangle's texts", 35146,
       {{u"Constrain to rectangle", u"1"}, {u"Left:", u"0"}, {u"Top:", u"1"}, {u"Right:", u"2"}, {u"Bottom:", u"3"},
        {u"Constrain to rectangle", u"0"}},
       nullptr, {{u"Left:", u"0"}, {u"Bottom:", u"3"}, {u"Constrain to rectangle", u"0"}}},
      {"comment inline to end of line", 35106, {{u"Comment:", u"one\ntwo"}, {u"Comment form", u"1"}},
       u"//one\n//two", {{u"Comment form", u"1"}}},
      {"comment end of line to inline", 35163, {{u"//", u"note"}, {u"Comment form", u"0"}}, u"/*note*/",
       {{u"Comment form", u"0"}, {u"Comment:", u"note"}}},
      {"method: empty parameter is unnamed, set over get, private over public", 35174,
       {{u"Name:", u"m"}, {u"Arguments:", u"a\x1f"}, {u"Get", u"1"}, {u"Set", u"1"}, {u"Public", u"1"}, {u"Private", u"1"}},
       nullptr, {{u"Arguments:", u"a\x1funnamed"}, {u"Get", u"0"}, {u"Set", u"1"}, {u"Public", u"0"}, {u"Private", u"1"}}},
      {"method: one empty parameter is one unnamed", 35174, {{u"Name:", u"m"}, {u"Arguments:", u"\x1e"}},
       u"function m (unnamed)", {{u"Arguments:", u"unnamed"}}},
      {"call function: one empty argument is one empty string", 35104, {{u"Function:", u"f"}, {u"Arguments:", u"\x1e"}},
       u"f(\"\");", {{u"Arguments:", u"\"\""}}},
      {"javascript keeps its line breaks", 35125, {{u"Javascript:", u"a();\nb();"}}, nullptr,
       {{u"Javascript:", u"a();\nb();"}}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(c.command, nullptr));
    if (!action) {
      // A missing action is recorded as a failure and the loop goes on, so the remaining cases
      // still run.
      ADD_FAILURE() << c.name;
      continue;
    }
    auto model = CActionDialogModel::For(*action);
    for (const Edit& e : c.edits) {
      CString label(e.label);
      // The prefix is five characters long, and the rest of the label is the field's own label.
      if (label.Left(5) == CString(u"pick:")) {
        const int i = model->FindField(label.Mid(5));
        ASSERT_GE(i, 0) << c.name;
        // Picking from the menu is a separate path from typing, with follow-ups of its own: a
        // picked frame label switches "Go to:" to label mode without a second edit.
        model->Pick(i, CString(e.value));
      } else {
        ASSERT_TRUE(model->Edit(label, CString(e.value))) << c.name << " " << label.ToUtf8();
      }
    }
    // Every case must change the action, so a false result means that the edits were lost on the
    // way.
    EXPECT_TRUE(model->Apply(*action)) << c.name;
    if (c.text) { EXPECT_EQ(action->GetScriptText().ToUtf8(), CString(c.text).ToUtf8()) << c.name; }
    // The values are read from a second model, which proves that they were stored in the action
    // and not merely held by the first one.
    auto again = CActionDialogModel::For(*action);
    for (const Edit& e : c.shownAfter)
      EXPECT_EQ(again->GetValueOf(CString(e.label)).ToUtf8(), CString(e.value).ToUtf8())
          << c.name << " " << CString(e.label).ToUtf8();
    // Corrected values have to be stable: had the level 0 made from -1 been corrected again on
    // loading, this Apply would report a change.
    EXPECT_FALSE(again->Apply(*action)) << c.name << ": applied again, nothing changes";
  }
}

}  // namespace
}  // namespace kovrin::test
