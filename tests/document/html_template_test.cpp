// HTML templates: reading with byte-order marks, the declarations a
// template makes on the export settings node, and the page written from it.
#include <gtest/gtest.h>

#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "document/content_list.h"
#include "document/html_template.h"
#include "document_fixtures.h"
#include "support/artifacts.h"

namespace html_template_test {

namespace {

using kovrin::test::TempDir;
using kovrin::test::TMovieDoc;

// Gives each test its own temporary directory as the built-in template folder and a new movie,
// whose export settings node receives what the scans declare. Tests pass template text or a
// template name together with `node`, then read names, prompts, types and controls from parallel
// arrays through Arrays(), where one index describes one parameter, and current values through
// Value().
class HtmlTemplateTest : public testing::Test {
 protected:
  void SetUp() override { HtmlTemplateFiles::SetBuiltInFolderForTests(CString::FromUtf8(dir.path())); }
  // The folder setting is static and outlives the fixture. Without this reset, the
  // HtmlTemplateDefault tests, which use no fixture, would look for the shipped template in this
  // test's directory.
  void TearDown() override { HtmlTemplateFiles::SetBuiltInFolderForTests(CString()); }
  const CComponentArrays& Arrays() { return node->GetComponentArrays(); }
  CQJValue Value(const char16_t* name) {
    CQJValue v;
    node->GetParametersObject(true)->GetProperty(CString(name), v, true);
    return v;
  }
  TempDir dir;
  TMovieDoc doc;
  // Not owned: it points into `doc`, so it must stay declared after it, as members are initialised
  // in declaration order.
  CExportSettingsObj* node = doc.root->GetExportSettings();
};

TEST_F(HtmlTemplateTest, SimpleBlocksDeclareStringParameters) {
  // Six blocks leave two parameters: the second `title` adds nothing, `movie` is reserved, and the
  // forms with parentheses or `#` declare none.
  ScanHtmlTemplateParameters(CString(u"<p>[[title]] [[movie]] [[Movie]] [[(x)]] [[#c]] [[title]]</p>"), node);
  const auto& a = Arrays();
  ASSERT_EQ(a.paramNames.size(), 2u);
  EXPECT_EQ(a.paramNames[0], CString(u"title"));
  EXPECT_EQ(a.paramTexts2[0], CString(u"title"));
  EXPECT_EQ(a.paramTypes[0], 3);
  EXPECT_EQ(a.paramControlKinds[0], 1);
  EXPECT_EQ(a.paramNames[1], CString(u"Movie")) << "reserved names are case-sensitive";
  EXPECT_EQ(Value(u"title").ToString(), CString());
}

TEST_F(HtmlTemplateTest, EmptyAndUnclosedBlocksDeclareOneEmptyName) {
  // The unclosed block adds no parameter called `c`; the one entry left has an empty name.
  ScanHtmlTemplateParameters(CString(u"a [[]] b [[ c"), node);
  ASSERT_EQ(Arrays().paramNames.size(), 1u);
  EXPECT_EQ(Arrays().paramNames[0], CString());
}

TEST_F(HtmlTemplateTest, XmlBlocksWithChildElementsWinningOverAttributes) {
  // One block may hold several parameter elements, each declared in order.
  ScanHtmlTemplateParameters(
      CString(u"[[<parameter name=\"flag\" prompt=\"Old\" type=\"boolean\" control=\"CheckBox\" export=\"yes\">"
              u"<prompt>New prompt</prompt></parameter><parameter name=\"size\" type=\"Int\"/>]]"),
      node);
  const auto& a = Arrays();
  ASSERT_EQ(a.paramNames.size(), 2u);
  EXPECT_EQ(a.paramTexts2[0], CString(u"New prompt"));
  EXPECT_EQ(a.paramTypes[0], 4);
  EXPECT_EQ(a.paramControlKinds[0], 20);
  EXPECT_TRUE(a.paramExported[0]);
  EXPECT_EQ(a.paramTypes[1], 1);
  // A newly declared parameter starts at its type's neutral value: false for a boolean, 0 for an
  // integer.
  EXPECT_FALSE(Value(u"flag").ToBoolean());
  EXPECT_EQ(Value(u"size").ToNumber(), 0);
  // A value the user chose survives a new scan.
  node->GetParametersObject(true)->SetProperty(CString(u"flag"), CQJValue(true), false);
  // Declares `flag` again; resetting it to the starting value would turn the stored true into
  // false.
  ScanHtmlTemplateParameters(CString(u"[[<parameter name=\"flag\" type=\"Boolean\"/>]]"), node);
  EXPECT_TRUE(Value(u"flag").ToBoolean());
}

TEST_F(HtmlTemplateTest, TemplatesAreFoundAndReadWithTheirMarks) {
  kovrin::test::WriteFileText(dir.File("plain.qhtml"), "\xEF\xBB\xBFh\xC3\xA9 [[x]]");
  // The length is explicit because the text contains zero bytes, at which a plain literal would
  // end: 2 bytes of mark plus 8 characters of 2 bytes make 18.
  kovrin::test::WriteFileText(dir.File("wide.qhtml"), std::string("\xFF\xFEh\0\xE9\0 \0[\0[\0x\0]\0]\0", 18));
  CString name(u"plain");
  bool eightBit = false;
  // The name is also an output: `plain` has no extension and comes back as the full path of the
  // file found.
  const CString a = LoadHtmlTemplateText(name, &eightBit);
  EXPECT_TRUE(eightBit);
  EXPECT_EQ(name, CString::FromUtf8(dir.File("plain.qhtml")));
  CString wide(u"wide.qhtml");
  const CString b = LoadHtmlTemplateText(wide, &eightBit);
  EXPECT_FALSE(eightBit);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, CString(u"h\u00e9 [[x]]"));
  CString missing(u"none");
  EXPECT_FALSE(DeclareHtmlTemplateParameters(missing, node));
}

TEST_F(HtmlTemplateTest, PagesCarryTheMovieAndItsParameters) {
  doc.root->SetStageSize(320, 240);
  doc.root->SetBackgroundColor(CColor(0x10, 0x20, 0xAB, 255));
  // The quote and angle brackets would end an attribute and open a tag if they reached the page
  // unescaped.
  doc.root->SetHtmlWMode(CString(u"opaque\"><script>"));
  const CString page = WriteHtmlPage(*doc.root,
                                     CString(u"[[movie]] [[swfwidth]]x[[swfheight]] [[bgcolor]] [[version]] [[loop]] "
                                             u"[[wmode]] [[<parameter name=\"a\"/>]][[#note]]"),
                                     CString(u"clip.swf"));
  // The parameter declaration and the `#note` block write nothing, so only the space before them
  // follows the escaped text.
  EXPECT_EQ(page, CString(u"clip.swf 320x240 #1020ab 8 true opaque&quot;&gt;&lt;script&gt; "));
  kovrin::test::WriteArtifact(".html", page.ToUtf8());
}

TEST(HtmlTemplateDefault, TheDefaultTemplateShips) {
  CString name;
  // An empty name selects the default template.
  const CString text = LoadHtmlTemplateText(name);
  EXPECT_FALSE(text.IsEmpty()) << "no default template under " << HtmlTemplateFiles::GetBuiltInFolder().ToUtf8();
  EXPECT_NE(text.Find(CString(u"[[movie]]")), -1);
}

// The installed default template declares its player parameters with
// prompts and types; the page takes their values from the movie's own
// HTML settings.
TEST(HtmlTemplateDefault, TheDefaultTemplatesParametersHaveValues) {
  TMovieDoc doc;
  doc.root->SetStageSize(300, 200);
  CString name;
  const CString text = LoadHtmlTemplateText(name);
  ASSERT_FALSE(text.IsEmpty());
  CExportSettingsObj* node = doc.root->GetExportSettings();
  ASSERT_TRUE(DeclareHtmlTemplateParameters(CString(), node));
  const CComponentArrays& a = node->GetComponentArrays();
  // Must stop the test on failure, since index 0 is read next; the lower bound leaves room for
  // further parameters.
  ASSERT_GE(a.paramNames.size(), 10u);
  EXPECT_EQ(a.paramNames[0], CString(u"play"));
  EXPECT_EQ(a.paramTexts2[0], CString(u"Play at start"));
  EXPECT_EQ(a.paramTypes[0], 4);
  const std::string page = WriteHtmlPage(*doc.root, text, CString(u"clip.swf")).ToUtf8();
  kovrin::test::WriteArtifact(".html", page);
  for (const char* expected : {"<!DOCTYPE html>", "data=\"clip.swf\" width=\"300\" height=\"200\"",
                               "name=\"play\" value=\"true\"", "name=\"loop\" value=\"true\"",
                               "name=\"quality\" value=\"high\"", "name=\"scale\" value=\"showall\""})
    EXPECT_NE(page.find(expected), std::string::npos) << expected << "\n" << page;
  // Every block has to be replaced or removed, declarations included, so no opening brackets may
  // remain.
  EXPECT_EQ(page.find("[["), std::string::npos);
}

}  // namespace

}  // namespace html_template_test
