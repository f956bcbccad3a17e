// The player's built-in objects as movies use them, compiled into one-frame
// movies and run: TextFormat and the text field's format methods, and the
// host objects a movie finds without a web page.
#include <gtest/gtest.h>

#include <string>

#include "compiler_helpers.h"

namespace {

struct ObjectRun {
  const char* name;
  const char* script;
  const char* trace;
};

// A field made by the script, as most of the cases start with.
#define FIELD "createTextField(\"f\", 1, 0, 0, 200, 40); "

const ObjectRun kTextFormatRuns[] = {
    {"constructor_arguments",
     "var t = new TextFormat(\"Arial\", 14, 0xFF0000, true, false, true, \"http://x\", \"_blank\", \"center\", 1, 2, 3, 4);"
     "trace([t.font, t.size, t.color, t.bold, t.italic, t.underline, t.url, t.target, t.align].join());"
     "trace([t.leftMargin, t.rightMargin, t.indent, t.leading, t.blockIndent, t.bullet, t.tabStops].join());"
     "var d = new TextFormat(); trace([d.font, d.size, d.bold, d.tabStops, d.display].join());"
     "trace(d instanceof TextFormat); trace(typeof d.getTextExtent);",
     "Arial,14,16711680,true,false,true,http://x,_blank,center\n1,2,3,4,null,null,null\nnull,null,null,null,block\n"
     "true\nfunction"},
    // Sizes and indents are whole pixels (halves to the even one); an
    // unknown alignment keeps the last; null or undefined clear a member;
    // flags take any value's truth; tab stops are whole numbers.
    {"member_conversions",
     "var t = new TextFormat(); t.size = 12.5; trace(t.size); t.size = 13.5; trace(t.size); t.size = \"x\"; trace(t.size);"
     "t.align = \"RIGHT\"; t.align = \"sideways\"; trace(t.align); t.align = null; trace(t.align);"
     "t.bold = 1; trace(t.bold); t.bold = undefined; trace(t.bold); t.color = 0x1FFFFFF; trace(t.color);"
     "t.tabStops = [10, 20.7]; trace(t.tabStops); t.tabStops = 5; trace(t.tabStops);"
     "t.display = \"inline\"; t.display = \"Inline\"; trace(t.display);",
     "12\n14\nnull\nright\nnull\ntrue\nnull\n16777215\n10,20\nnull\nblock"},
    {"extent_takes_the_given_width",
     "var t = new TextFormat(\"_sans\", 12); var x = t.getTextExtent(\"\", 150); trace(x.width); trace(x.textFieldWidth);",
     "0\n150"},
};

const ObjectRun kFieldFormatRuns[] = {
    // A range, one character and the whole text; a range's member is null
    // where its characters differ.
    {"set_and_get_ranges",
     FIELD "f.text = \"hello world\"; var b = new TextFormat(); b.bold = true; b.size = 20;"
     "f.setTextFormat(0, 5, b); trace(f.getTextFormat(0, 5).bold); trace(f.getTextFormat(6).bold);"
     "trace(f.getTextFormat().bold); trace(f.getTextFormat().size); trace(f.getTextFormat(1, 3).size);"
     "var u = new TextFormat(); u.underline = true; f.setTextFormat(6, u);"
     "trace(f.getTextFormat(6).underline + \" \" + f.getTextFormat(7).underline);"
     "var c = new TextFormat(); c.color = 0x00FF00; f.setTextFormat(c); trace(f.getTextFormat().color);"
     "trace(f.getTextFormat().bold);",
     "true\nfalse\nnull\nnull\n20\ntrue false\n65280\nnull"},
    // New text takes the new-text format; a format made of a plain
    // object's members works as a TextFormat does.
    {"new_text_format",
     FIELD "var t = new TextFormat(); t.color = 0xFF; t.italic = true; f.setNewTextFormat(t); f.text = \"abc\";"
     "trace(f.getTextFormat(1).color); trace(f.getNewTextFormat().italic); trace(f.getNewTextFormat().bold);"
     "f.setTextFormat({bold: true}); trace(f.getTextFormat().bold); trace(f.getTextFormat().italic);",
     "255\ntrue\nfalse\ntrue\ntrue"},
    {"html_text_in_and_out",
     FIELD "f.html = true; f.htmlText = \"<p align='right'><font face='Arial' size='20' color='#ff0000'>a<b>b</b>"
     "</font><u>c</u></p><p>d&amp;</p>\"; trace(f.text == \"abc\\rd&\"); var a = f.getTextFormat(0);"
     "trace([a.font, a.size, a.color, a.bold, a.align].join()); trace(f.getTextFormat(1).bold);"
     "trace(f.getTextFormat(2).underline); trace(f.getTextFormat(2).font == \"Arial\");"
     "f.htmlText = \"<textformat leftmargin='3' leading='2'><font color='#0000FF'>x</font></textformat>\";"
     "trace(f.getTextFormat(0).leftMargin); trace(f.getTextFormat(0).color); trace(f.htmlText);",
     "true\nArial,20,16711680,false,right\ntrue\ntrue\nfalse\n3\n255\n"
     "<TEXTFORMAT LEFTMARGIN=\"3\" LEADING=\"2\"><P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"18\" "
     "COLOR=\"#0000FF\" LETTERSPACING=\"0\" KERNING=\"0\">x</FONT></P></TEXTFORMAT>"},
    // A field without html reads its plain text back as htmlText.
    {"plain_field_html_text",
     FIELD "f.text = \"a<b\"; trace(f.htmlText); f.htmlText = \"<b>x</b>\"; trace(f.text);",
     "a<b\n<b>x</b>"},
    // Replacing keeps the format of the first replaced character; text
    // outside the field is left alone.
    {"replace_text_and_selection",
     FIELD "f.text = \"hello world\"; var b = new TextFormat(); b.bold = true; f.setTextFormat(0, 5, b);"
     "f.replaceText(0, 5, \"HOWDY\"); trace(f.text); trace(f.getTextFormat(0, 5).bold);"
     "f.replaceText(6, 11, \"there!\"); trace(f.text); f.replaceText(40, 50, \"x\"); trace(f.text);"
     "f.replaceText(3, 1, \"x\"); trace(f.text); f.text = \"\"; f.replaceSel(\"new\"); trace(f.text);",
     "HOWDY world\ntrue\nHOWDY there!\nHOWDY there!\nHOWDY there!\nnew"},
    // The methods read as functions, which run on the field they are
    // called on.
    {"methods_as_values",
     FIELD "f.text = \"ab\"; var g = f.getTextFormat; trace(typeof g); trace(g.call(f, 0).bold);"
     "var s = f.setTextFormat; s.call(f, new TextFormat(null, 30)); trace(f.getTextFormat().size); trace(g.call({}));",
     "function\nfalse\n30\nundefined"},
    // The methods belong to text fields: a clip and a plain object answer
    // undefined, a method without its arguments changes nothing.
    {"methods_of_other_objects",
     FIELD "createEmptyMovieClip(\"m\", 2); trace(m.getTextFormat()); var o = {}; trace(o.getTextFormat());"
     "f.text = \"ab\"; f.setTextFormat(); f.replaceText(0); trace(f.text); trace(f.getTextFormat(0).bold);",
     "undefined\nundefined\nab\nfalse"},
};

const ObjectRun kHostRuns[] = {
    // No page holds the movie: nothing to call, no callback to add.
    {"external_interface_without_a_page",
     "var EI = flash.external.ExternalInterface; trace(EI.available); trace(EI.addCallback(\"f\", null, function() {}));"
     "trace(EI.call(\"alert\", \"x\"));",
     "false\nfalse\nundefined"},
    // The XML form values take to a page and back.
    {"external_interface_xml",
     "var EI = flash.external.ExternalInterface; trace(EI._toXML({a: [1, \"x<y\", null]}));"
     "trace(EI._toXML(\"\")); trace(EI._argumentsToXML([\"f\", true, 2])); trace(EI._arrayToXML(3));"
     "trace(EI._escapeXML(\"a&'b\")); trace(EI._unescapeXML(\"&lt;&Lt;\")); trace(EI._escapeXML(\"\"));",
     "<object><property id=\"a\"><array><property id=\"0\"><number>1</number></property><property id=\"1\">"
     "<string>x&lt;y</string></property><property id=\"2\"><null/></property></array></property></object>\n"
     "<string>null</string>\n<arguments><true/><number>2</number></arguments>\n<array></array>\n"
     "a&amp;&apos;b\n<&Lt;\nnull"},
    // Math by number; a number nothing answers gives a function of no
    // answer; without numbers there is none.
    {"asnative_numbers",
     "var abs = ASnative(200, 0); trace(abs(-3)); trace(ASnative(200, 17)(2, 10)); trace(ASnative(200, 50)());"
     "trace(typeof ASnative(999, 1)); trace(ASnative());",
     "3\n1024\nundefined\nfunction\nundefined"},
};

class TextFormatRunTest : public ::testing::TestWithParam<ObjectRun> {};
class FieldFormatRunTest : public ::testing::TestWithParam<ObjectRun> {};
class HostObjectRunTest : public ::testing::TestWithParam<ObjectRun> {};

TEST_P(HostObjectRunTest, TraceOutputMatches) {
  const ObjectRun& r = GetParam();
  EXPECT_EQ(compilertest::Run(r.script, 8, std::string("host_") + r.name), r.trace) << r.script;
}

TEST_P(TextFormatRunTest, TraceOutputMatches) {
  const ObjectRun& r = GetParam();
  EXPECT_EQ(compilertest::Run(r.script, 8, std::string("textformat_") + r.name), r.trace) << r.script;
}

TEST_P(FieldFormatRunTest, TraceOutputMatches) {
  const ObjectRun& r = GetParam();
  EXPECT_EQ(compilertest::Run(r.script, 8, std::string("fieldformat_") + r.name), r.trace) << r.script;
}

std::string RunName(const ::testing::TestParamInfo<ObjectRun>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(PlayerObjects, TextFormatRunTest, ::testing::ValuesIn(kTextFormatRuns), RunName);
INSTANTIATE_TEST_SUITE_P(PlayerObjects, FieldFormatRunTest, ::testing::ValuesIn(kFieldFormatRuns), RunName);
INSTANTIATE_TEST_SUITE_P(PlayerObjects, HostObjectRunTest, ::testing::ValuesIn(kHostRuns), RunName);

}  // namespace
