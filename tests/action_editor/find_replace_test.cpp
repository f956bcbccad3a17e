// The script editor's own search: its options (match case, whole word,
// regular expressions) and the matches they select.
#include <wx/frame.h>
#include <wx/sizer.h>

#include <string>
#include <vector>

#include "action_editor/script_editor.h"
#include "editor_env.h"
#include "shell/framework/wx_convert.h"

namespace editor_test {
namespace {

class FindReplace : public EditorWindowTest {
 protected:
  CScriptEditorCtrl* Make(const char* text) {
    auto* editor = new CScriptEditorCtrl(Frame());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(editor, 1, wxEXPAND);
    Frame()->SetSizer(sizer);
    Frame()->Layout();
    editor->SetScriptText(CString::FromUtf8(text));
    Pump();
    return editor;
  }
};

// The editor's own search: each option as a user
// would combine them, the matches in text order.
TEST_F(FindReplace, TheOptionsSelectTheMatches) {
  struct Case {
    const char* what;
    bool matchCase, wholeWord, regex;
    std::vector<std::string> matches;  // the matched texts
  };
  const Case cases[] = {
      {"count", false, false, false, {"count", "Count", "count", "count", "count"}},
      {"count", true, false, false, {"count", "count", "count", "count"}},
      {"count", false, true, false, {"count", "Count", "count", "count"}},
      {"count", true, true, false, {"count", "count", "count"}},
      {"c[a-z]+t", false, false, true, {"count", "Count", "count", "count", "count"}},
      {"C[a-z]+t", true, false, true, {"Count"}},
      {"[0-9]+", false, false, true, {"1", "22", "3"}},
      {"^trace", false, false, true, {"trace"}},
      {"absent", false, false, false, {}},
  };
  CScriptEditorCtrl* e = Make("count = 1;\nCount = 22;\ncounter = count + 3;\ntrace(count);\n");
  for (const Case& c : cases) {
    SScriptFind find;
    find.what = CString::FromUtf8(c.what);
    find.matchCase = c.matchCase;
    find.wholeWord = c.wholeWord;
    find.regularExpression = c.regex;
    std::vector<std::string> found;
    for (const auto& [a, b] : e->FindAllMatches(find)) found.emplace_back(e->GetTextRange(a, b).utf8_str());
    EXPECT_EQ(found, c.matches) << c.what << " case " << c.matchCase << " word " << c.wholeWord;
  }
  // An empty match cannot stall the search.
  SScriptFind empty;
  empty.what = CString(u"x*");
  empty.regularExpression = true;
  EXPECT_LE(e->FindAllMatches(empty).size(), size_t(e->GetLength() + 1));
}

}  // namespace
}  // namespace editor_test
