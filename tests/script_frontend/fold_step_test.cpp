// How each line of a script opens and closes the blocks the editor folds:
// braces outside strings and comments, and block comments over lines.
#include "script/frontend/script_colouring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cstring.h"

namespace kovrin::test {
namespace {

TEST(ScriptFoldStep, BracesOutsideStringsAndCommentsAndCommentsOverLines) {
  struct Case {
    const char16_t* line;
    int startState;
    // The step's change is blocks opened less blocks closed over the line, and low is the lowest
    // the running count falls below its start. "}}{" runs -1, -2, -1, so change is -1 and low is
    // -2.
    int change, low;
  } cases[] = {
      {u"on (press) {\n", kScriptLineNormal, 1, 0},
      {u"}\n", kScriptLineNormal, -1, -1},
      {u"} else {\n", kScriptLineNormal, 0, -1},
      {u"if (a) { b(); }\n", kScriptLineNormal, 0, 0},
      {u"x = \"{\"; y = '}'; // {\n", kScriptLineNormal, 0, 0},
      {u"/* { */ z();\n", kScriptLineNormal, 0, 0},
      {u"/* a comment that goes on\n", kScriptLineNormal, 1, 0},
      {u"   still { in it\n", kScriptLineInComment, 0, 0},
      {u"   it ends */ {\n", kScriptLineInComment, 0, -1},
      {u"   ends */ /* and again\n", kScriptLineInComment, 0, 0},
      {u"}}{\n", kScriptLineNormal, -1, -2},
  };
  for (const Case& c : cases) {
    const std::u16string text(c.line);
    std::vector<uint8_t> styles(text.size());
    const int end = ColourScriptText(text.data(), int(text.size()), c.startState, nullptr, styles.data());
    const SScriptFoldStep step = ScriptFoldStep(text.data(), styles.data(), int(text.size()), c.startState, end);
    EXPECT_EQ(step.change, c.change) << CString(c.line).ToUtf8();
    EXPECT_EQ(step.low, c.low) << CString(c.line).ToUtf8();
  }
}

}  // namespace
}  // namespace kovrin::test
