// The script an author component generates around its hooks: parameter
// statements, constants, file lists and the apply epilogue.
#include <gtest/gtest.h>

#include "components/values/qj_object.h"
#include "model/component_texts.h"
#include "model/dorvo_obj.h"
#include "component_fixtures.h"

namespace component_texts_test {
namespace {

using kovrin::test::AddComponentConstant;
using kovrin::test::AddComponentParameter;

// Compares generated component script text character by character, including the CRLF line ends.
// Each test fills a bare CDorvoObj with constants, parameters or files and passes it to the Build
// functions, whose flags choose the form of the output. The last test covers BuildHookCode, which
// puts the parameter and constant text around a hook's own code.
TEST(ComponentTexts, ConstantsByType) {
  struct Case {
    int type;
    const char16_t* value;
    const char* text;
  };
  // The type number picks both the annotation and the quoting. Type 3 is wrapped in single quotes,
  // so inner double quotes stay as they are, while type 9 gets double quotes. The rest are copied
  // raw without validation, as "not a number" under int shows, and type 0 has no annotation.
  const Case cases[] = {
      {3, u"say \"hi\"", "const k:String='say \"hi\"';\r\n"},
      {9, u"a.png", "const k:String=\"a.png\";\r\n"},
      {1, u"not a number", "const k:int=not a number;\r\n"},
      {2, u"1.5", "const k:Number=1.5;\r\n"},
      {5, u"0xff0000", "const k:Number=0xff0000;\r\n"},
      {4, u"true", "const k:Boolean=true;\r\n"},
      {8, u"[1,2]", "const k:Array=[1,2];\r\n"},
      {0, u"x", "const k=x;\r\n"},
  };
  for (const Case& c : cases) {
    CDorvoObj o;
    AddComponentConstant(o, u"k", c.type, c.value);
    EXPECT_EQ(BuildConstantText(o, false).ToUtf8(), c.text) << c.type;
  }
}

// Types 0, 6 and 7 produce no statement even with an associated property, and neither does a
// parameter whose association is empty. When several properties are listed, only the first is
// read: "_width;_height" gives _width.
TEST(ComponentTexts, ParameterStatementsSkipValuelessTypes) {
  CDorvoObj o;
  AddComponentParameter(o, u"size", 2, u"_width;_height", true);
  AddComponentParameter(o, u"group", 0, u"_x", true);
  AddComponentParameter(o, u"docs", 6, u"_x", true);
  AddComponentParameter(o, u"props", 7, u"_x", true);
  AddComponentParameter(o, u"hidden", 4, u"visible", false);
  AddComponentParameter(o, u"free", 3, u"", true);
  EXPECT_EQ(BuildParameterText(o, false, false).ToUtf8(), "parameters.size=_width;\r\nparameters.hidden=visible;\r\n");
  // With the last flag set, the parameter added with false drops out.
  EXPECT_EQ(BuildParameterText(o, false, true).ToUtf8(), "parameters.size=_width;\r\n");
  EXPECT_EQ(BuildParametersOpening(false).ToUtf8(), "if (parameters == undefined) {\r\nparameters = new Object;\r\n}\r\n");
  EXPECT_EQ(BuildParametersClosing(false).ToUtf8(), "");
}

// In literal form the values come from the parameters object, not from associations, which are
// empty here. A parameter with no value, such as unset, is left out.
TEST(ComponentTexts, ObjectLiteralFromParameterValues) {
  CDorvoObj o;
  AddComponentParameter(o, u"size", 2, u"", true);
  AddComponentParameter(o, u"label", 3, u"", true);
  AddComponentParameter(o, u"unset", 3, u"", true);
  CQJObjectBase* p = o.GetParametersObject(true);
  p->SetProperty(CString(u"size"), CQJValue(12), false);
  p->SetProperty(CString(u"label"), CQJValue(CString(u"a\"b")), false);
  EXPECT_EQ(BuildParametersOpening(true) + BuildParameterText(o, true, true) + BuildParametersClosing(true),
            CString(u"parameters = {size:12,label:'a\"b'};\r\nproperties=parameters;\r\n"));
}

TEST(ComponentTexts, FileListsHoldEveryKind) {
  CDorvoObj o;
  // No files at all gives empty text, not eight empty lists.
  EXPECT_EQ(BuildFileText(o, false).ToUtf8(), "");
  CComponentArrays& c = o.GetComponentArraysMutable();
  // Three parallel arrays: index i describes one file in all of them, so they must stay the same
  // length. Kind 2 lands in Image and kind 4 in Audio; the empty name at index 2 is skipped.
  c.fileTexts = {CString(u"a.png"), CString(u"b.mp3"), CString(u""), CString(u"c.gif")};
  c.fileKinds = {2, 4, 2, 2};
  c.fileExported = {true, true, true, false};
  const std::string all = BuildFileText(o, false).ToUtf8();
  EXPECT_EQ(all,
            "files.Qmv=[];\r\nfiles.Image=[\"a.png\",\"c.gif\"];\r\nfiles.Video=[];\r\nfiles.Audio=[\"b.mp3\"];\r\n"
            "files.Text=[];\r\nfiles.HTML=[];\r\nfiles.XML=[];\r\nfiles.Other=[];\r\n");
  // Passing true keeps exported files only, so c.gif disappears.
  EXPECT_NE(BuildFileText(o, true).ToUtf8().find("files.Image=[\"a.png\"];"), std::string::npos);
}

TEST(ComponentTexts, HookCodeAroundTheHookText) {
  CDorvoObj o;
  AddComponentParameter(o, u"size", 2, u"_width;_height", true);
  AddComponentParameter(o, u"label", 3, u"text", true);
  AddComponentConstant(o, u"k", 1, u"3");
  // An empty Update hook still reads the associated properties.
  EXPECT_EQ(BuildHookCode(o, CString(), false, true).ToUtf8(),
            "if (parameters == undefined) {\r\nparameters = new Object;\r\n}\r\n"
            "parameters.size=_width;\r\nparameters.label=text;\r\n");
  // Constants come only with a hook text.
  EXPECT_EQ(BuildHookCode(o, CString(u"go();"), false, false).ToUtf8(), "const k:int=3;\r\ngo();");
  // The epilogue writes changed parameters to every associated property.
  CQJObjectBase* p = o.GetParametersObject(true);
  // Tracking has to be on before the value is set, or size would not count as changed. The
  // untouched label gets no statement.
  p->SetTrackChanges(true);
  p->SetProperty(CString(u"size"), CQJValue(5), false);
  // Writing back reaches both listed properties through one chained assignment, whereas reading
  // took only the first.
  EXPECT_EQ(BuildHookCode(o, CString(), true, false).ToUtf8(), "_width=_height=parameters.size;\r\n");
}

}  // namespace
}  // namespace component_texts_test
