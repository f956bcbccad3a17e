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
    static const unsigned kNoOptions[] = {35102, 35107, 35108, 35109, 35111, 35138, 35152, 35161,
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

}  // namespace
}  // namespace kovrin::test
