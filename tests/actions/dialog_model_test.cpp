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

struct Edit {
  const char16_t* label;
  const char16_t* value;
};

struct Case {
  unsigned command;
  std::vector<Edit> edits;
  const char16_t* text;  // the action's script text afterwards
};

TEST(ActionDialogModel, EditedFieldsGiveTheActionsText) {
  InstallActionFactory();
  const Case cases[] = {
      {35101, {{u"Name:", u"score"}, {u"Operator:", u"1"}, {u"Expression:", u"10"}}, u"score += 10;"},
      {35101, {{u"Target:", u"_root.mc"}, {u"Name:", u"_alpha"}, {u"Expression:", u"50"}}, u"_root.mc._alpha = 50;"},
      {35103, {{u"Frame:", u"intro"}}, u"call(\"intro\");"},
      {35104, {{u"Function:", u"show"}, {u"Arguments:", u"a, \"b, c\", f(1, 2)"}}, u"show(a, \"b, c\", f(1, 2));"},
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
  };
  for (const Case& c : cases) {
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(c.command, nullptr));
    ASSERT_NE(action, nullptr) << c.command;
    auto model = CActionDialogModel::For(*action);
    for (const Edit& e : c.edits) EXPECT_TRUE(model->SetValue(CString(e.label), CString(e.value))) << c.command << " " << CString(e.label).ToUtf8();
    CString message;
    model->Apply(*action, &message);
    EXPECT_TRUE(message.IsEmpty()) << c.command;
    EXPECT_EQ(action->GetScriptText().ToUtf8(), CString(c.text).ToUtf8()) << c.command;
    // Loaded again from the action, the dialog shows what was written and
    // applying it changes nothing.
    auto again = CActionDialogModel::For(*action);
    for (const Edit& e : c.edits) {
      const int i = again->FindField(CString(e.label));
      ASSERT_GE(i, 0);
      if (again->GetFields()[size_t(i)].kind != SActionDialogField::kChoice &&
          again->GetFields()[size_t(i)].kind != SActionDialogField::kToggle)
        EXPECT_EQ(again->GetValue(i).ToUtf8(), CString(e.value).ToUtf8()) << c.command;
    }
    EXPECT_FALSE(again->Apply(*action)) << c.command;
  }
}

TEST(ActionDialogModel, EveryActionKindHasItsDialog) {
  InstallActionFactory();
  for (unsigned id = 35101; id <= 35176; ++id) {
    std::unique_ptr<CActionObj> action(CreateActionFromCommand(id, nullptr));
    if (!action) continue;
    const CString before = action->GetScriptText();
    auto model = CActionDialogModel::For(*action);
    ASSERT_NE(model, nullptr) << id;
    // Unchanged values write nothing.
    EXPECT_FALSE(model->Apply(*action)) << id;
    EXPECT_EQ(action->GetScriptText(), before) << id;
    // Only the kinds without options show no field.
    static const unsigned kNoOptions[] = {35102, 35107, 35108, 35109, 35138, 35152, 35161,
                                          35162, 35166, 35168};
    const bool noOptions = std::find(std::begin(kNoOptions), std::end(kNoOptions), id) != std::end(kNoOptions);
    EXPECT_EQ(model->GetFields().empty(), noOptions) << id << " " << action->GetName().ToUtf8();
  }
}

TEST(ActionDialogModel, NumbersThatDoNotParseAreRefused) {
  InstallActionFactory();
  std::unique_ptr<CActionObj> action(CreateActionFromCommand(35137, nullptr));
  ASSERT_NE(action, nullptr);
  const CString before = action->GetScriptText();
  struct Case {
    const char16_t* label;
    const char16_t* value;
    const char16_t* message;
  };
  const Case cases[] = {
      {u"Volume:", u"loud", u"Enter a number."},
      {u"Volume:", u"", u"Enter a number."},
      {u"Loops:", u"2.5", u"Enter an integer."},
      {u"Loops:", u"99999999999", u"Enter an integer."},
  };
  for (const Case& c : cases) {
    auto model = CActionDialogModel::For(*action);
    model->SetValue(CString(u"Sound:"), CString(u"beep"));
    model->SetValue(CString(c.label), CString(c.value));
    CString message;
    EXPECT_FALSE(model->Apply(*action, &message)) << CString(c.value).ToUtf8();
    EXPECT_EQ(message.ToUtf8(), CString(c.message).ToUtf8());
    EXPECT_EQ(action->GetScriptText(), before) << "a refused exchange writes nothing";
  }
  auto model = CActionDialogModel::For(*action);
  model->SetValue(CString(u"Sound:"), CString(u"beep"));
  model->SetValue(CString(u"Volume:"), CString(u"50"));
  model->SetValue(CString(u"Loops:"), CString(u"3"));
  EXPECT_TRUE(model->Apply(*action));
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
  const Step steps[] = {
      {u"2", nullptr, nullptr, "0|0"},  // X,Y distance from bounding boxes
      {u"2", u"5", nullptr, "5|0"},
      {u"1", nullptr, nullptr, "5|"},    // distance between keeps the first
      {u"0", nullptr, nullptr, "|"},
      {u"1", nullptr, nullptr, "0|"},
  };
  std::unique_ptr<CActionObj> action(CreateActionFromCommand(35123, nullptr));
  ASSERT_NE(action, nullptr);
  auto* near = dynamic_cast<CActionIfNear*>(action.get());
  ASSERT_NE(near, nullptr);
  for (const Step& s : steps) {
    auto model = CActionDialogModel::For(*action);
    model->SetValue(CString(u"Criteria:"), CString(s.criterion));
    if (s.first) model->SetValue(CString(u"Distance:"), CString(s.first));
    if (s.second) model->SetValue(CString(u"Y distance:"), CString(s.second));
    model->Apply(*action);
    EXPECT_EQ(near->GetDistance1().ToUtf8() + "|" + near->GetDistance2().ToUtf8(), s.distances)
        << CString(s.criterion).ToUtf8();
    // Loaded again, the dialog shows the criterion chosen.
    EXPECT_EQ(CActionDialogModel::For(*action)->GetValueOf(CString(u"Criteria:")).ToUtf8(),
              CString(s.criterion).ToUtf8());
  }
}

}  // namespace
}  // namespace kovrin::test
