// The compiler hands the language's words to the object model; type names
// in declarations stay the class names they are, while clip names that
// would hide a built-in name are still changed.
#include <gtest/gtest.h>

#include <string>

#include "compiler_helpers.h"
#include "model/util/script_text.h"
#include "platform/cstring.h"
#include "script/frontend/script_names.h"

TEST(ScriptWords, TypeNamesStayClassNamesWhileClipNamesAvoidThem) {
  RegisterScriptWordTests();
  struct Reset {
    ~Reset() { SetScriptWordTests(ScriptWordTests()); }
  } reset;
  ASSERT_NE(GetScriptWordTests().isKeywordOrBuiltin, nullptr);
  EXPECT_EQ(MakeTargetIdentifier(CString(u"Number")).ToUtf8(), "Number_");
  EXPECT_EQ(MakeMemberIdentifier(CString(u"break")).ToUtf8(), "break_");
  // The declared type is Number itself: its conversion applies.
  EXPECT_EQ(compilertest::CompileToText("var n:Number = x;", 6),
            "ConstantPool 'n' 'x'; Push c:0 c:1; GetVariable; ToNumber; DefineLocal");
  EXPECT_EQ(compilertest::CompileToText("function f(a:flash.geom.Point):Boolean { return a == null; }", 7)
                .find("error"),
            std::string::npos);
}
