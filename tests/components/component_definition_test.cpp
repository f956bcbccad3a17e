// The component definition file: names of the enumerations, the hex form of
// hook scripts, the merge rules of import, the file's bytes, and what
// damaged or hostile files do (nothing changes, a message says why).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "components/component_definition.h"
#include "components/xml_tag.h"
#include "model/dorvo_obj.h"
#include "support/artifacts.h"

namespace kovrin::test {
namespace {

// Binary mode keeps the carriage returns that the line end checks look for. A file that cannot be
// opened gives an empty string.
std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The entries mix full and sparse rows on purpose: a parameter with most texts empty and a handle
// with neither name nor prompt and a counter of -1, so that a round trip also covers absent
// values.
CComponentDefinition Sample() {
  CComponentDefinition d;
  d.parameters.push_back({CString(u"radius"), CString(u"Radius"), CString(u"The corner"), 1, 4, CString(u"0;100"),
                          CString(), CString(u"_width;_height"), true, false});
  d.parameters.push_back({CString(u"label"), CString(), CString(), 3, 1, CString(), CString(), CString(), false, false});
  d.constants.push_back({CString(u"kMax"), 1, CString(u"10"), true, CString(u"largest")});
  d.handles.push_back({CString(u"tip"), CString(u"Drag the tip"), -(16 + 4), 0, CDoublePoint(0, 0)});
  d.handles.push_back({CString(), CString(), -(112 + 4), -1, CDoublePoint(0, 0)});
  // Quotes, a line end and a letter outside ASCII are what plain XML text could spoil; in the hex
  // form the accented letter is just "e900".
  d.hooks[HOOK_UPDATE] = CString(u"a = \"\u00e9\";\n");
  d.hooks[HOOK_APPLY_AFTER] = CString(u"b = 1;");
  return d;
}

TEST(ComponentDefinitionNames, EnumerationsReadAndWriteByName) {
  struct Case {
    int code;
    const char* written;
  };
  // 0 and 10 are the ends of the named range; the codes just outside it, 11 and -1, give an empty
  // name instead of failing.
  for (const Case& c : {Case{0, "Group"}, Case{5, "Color"}, Case{8, "FileList"}, Case{10, "Folder"}, Case{11, ""},
                        Case{-1, ""}}) {
    EXPECT_EQ(ComponentTypeName(c.code).ToUtf8(), c.written) << c.code;
  }
  // Reading ignores case and takes more names than writing produces: "imagelist" is read as 8,
  // which is written as "FileList". An unknown name gives -1.
  EXPECT_EQ(ParseComponentTypeName(CString(u"imagelist")), 8);
  EXPECT_EQ(ParseComponentTypeName(CString(u"NUMBER")), 2);
  EXPECT_EQ(ParseComponentTypeName(CString(u"Float")), -1);

  // A code without a name can also lie inside the range: 7 has none although 5 and 23 do.
  EXPECT_EQ(ComponentControlName(7).ToUtf8(), "");
  EXPECT_EQ(ComponentControlName(24).ToUtf8(), "");
  EXPECT_EQ(ComponentControlName(5).ToUtf8(), "color+alpha");
  EXPECT_EQ(ParseComponentControlName(CString(u"file list")), 13);
  EXPECT_EQ(ParseComponentControlName(CString()), -1);
  EXPECT_EQ(ParseComponentControlName(CString(u"FOLDERCTRL")), 23);

  EXPECT_EQ(WizardFileTypeName(1).ToUtf8(), "Qmv");
  EXPECT_EQ(WizardFileTypeName(9).ToUtf8(), "");
  EXPECT_EQ(ParseWizardFileTypeName(CString(u"html")), 6);
}

// A constraint is the negated sum of a type, a multiple of 16, and a position from 0 to 8. For
// example -(96 + 4) = -100 splits into type 96 and position 4.
TEST(ComponentDefinitionNames, HandleConstraintsByTypeAndLimit) {
  // Position 4 is "Center" for points and free handles, "Entire" otherwise.
  EXPECT_EQ(HandleLimitName(-(96 + 4)).ToUtf8(), "Center");
  EXPECT_EQ(HandleLimitName(-(16 + 4)).ToUtf8(), "Entire");
  // 44 is 2 * 16 + 12, so the type is 32 and the position 12, which is out of range.
  EXPECT_EQ(HandleLimitName(-(32 + 12)).ToUtf8(), "Entire");  // above 8 reads as 4
  EXPECT_EQ(HandleTypeName(-(128 + 0)).ToUtf8(), "NoLimit");
  EXPECT_EQ(HandleTypeName(-(80 + 2)).ToUtf8(), "OnEdge");
  EXPECT_EQ(ParseHandleConstraint(CString(u"onpoint"), CString(u"center")), -(96 + 4));
  EXPECT_EQ(ParseHandleConstraint(CString(u"InRect"), CString(u"Entire")), -(16 + 4));
  // Words that are not known still give a usable constraint: the type falls back to 112 and the
  // position to 0, so the result is -112.
  EXPECT_EQ(ParseHandleConstraint(CString(u"sideways"), CString(u"nowhere")), -(112 + 0));
}

// Each UTF-16 unit becomes four digits, the low byte first: "a" is 0x0061 and is written "6100".
// Decoding works on groups of four characters, so in "6x0061" the group "6x00" gives low byte 6
// and high byte 0, and the remaining "61" is too short to count.
TEST(ComponentDefinitionHex, ScriptsTravelAsLowThenHighByte) {
  EXPECT_EQ(EncodeHookScript(CString(u"abc")).ToUtf8(), "610062006300");
  EXPECT_EQ(EncodeHookScript(CString(u"\u20ac")).ToUtf8(), "ac20");
  EXPECT_EQ(DecodeHookScript(CString(u"610062006300")).ToUtf8(), "abc");
  // Digits are written in lower case but read in either case.
  EXPECT_EQ(DecodeHookScript(CString(u"AC20")), CString(u"\u20ac"));
  // Characters that are no digits add nothing; an incomplete group is dropped.
  EXPECT_EQ(DecodeHookScript(CString(u"6x0061")).ToUtf8(), "\x06");
  // Five digits make one full group, "6100", and a single "6" left over.
  EXPECT_EQ(DecodeHookScript(CString(u"61006")).ToUtf8(), "a");
  EXPECT_EQ(DecodeHookScript(CString()).ToUtf8(), "");
}

TEST(ComponentDefinitionXml, ComponentPanelRoundTrip) {
  const CComponentDefinition d = Sample();
  // The panel argument selects the pages that are written, and the same one must be given when
  // reading, because a panel skips what belongs to the other.
  const CString text = d.ToXMLText(EDefinitionPanel::kComponent);
  // The unnamed handle row is written, without a name.
  EXPECT_NE(text.Find(CString(u"<handle>")), -1) << text.ToUtf8();
  EXPECT_EQ(text.Find(CString(u"WizardFiles")), -1);
  CComponentDefinition back;
  ASSERT_TRUE(back.LoadFromXMLText(text, EDefinitionPanel::kComponent));
  EXPECT_EQ(back.parameters, d.parameters);
  EXPECT_EQ(back.constants, d.constants);
  ASSERT_EQ(back.handles.size(), 2u);
  EXPECT_EQ(back.handles[0].constraint, -(16 + 4));
  // The counters 0 and -1 must stay distinct, so -1 has to be written out or restored as the
  // default.
  EXPECT_EQ(back.handles[0].counter, 0);
  EXPECT_EQ(back.handles[1].counter, -1);
  EXPECT_EQ(back.hooks[HOOK_UPDATE], d.hooks[HOOK_UPDATE]);
  EXPECT_EQ(back.hooks[HOOK_APPLY_AFTER], d.hooks[HOOK_APPLY_AFTER]);
}

TEST(ComponentDefinitionXml, ImportMergesByNameAndReplacesWholeEntries) {
  CComponentDefinition d = Sample();
  // This hook has text before the import while the file has no element for it, which shows that a
  // missing hook is cleared and not kept.
  d.hooks[HOOK_APPLY_BEFORE] = CString(u"kept?");
  // The file matches "radius", adds "extra", gives one hook in two pieces and holds an unknown
  // element, which must not make the load fail. The prompt comes as a child element and "YES" in
  // capitals.
  const CString text(
      u"<parameters>"
      u"<CAuthorComponentParameters name=\"radius\" type=\"Number\"/>"
      u"<CAuthorComponentParameters name=\"extra\" export=\"YES\"><prompt>From child</prompt>"
      u"</CAuthorComponentParameters>"
      u"<CAuthorComponentUpdate ScriptText=\"6100\"/><CAuthorComponentUpdate ScriptText=\"6200\"/>"
      u"<Unknown/></parameters>");
  ASSERT_TRUE(d.LoadFromXMLText(text, EDefinitionPanel::kComponent));
  // Two parameters came from the sample and one is new; "label", which the file does not name,
  // keeps its place between them.
  ASSERT_EQ(d.parameters.size(), 3u);
  // The matched entry is replaced field by field: what the file lacks is
  // empty, -1 or false afterwards.
  EXPECT_EQ(d.parameters[0].type, 2);
  // The sample had control 4 here, so -1 proves that the old value was not carried over.
  EXPECT_EQ(d.parameters[0].control, -1);
  EXPECT_TRUE(d.parameters[0].associated.IsEmpty());
  EXPECT_FALSE(d.parameters[0].exported);
  EXPECT_EQ(d.parameters[1].name.ToUtf8(), "label");
  EXPECT_EQ(d.parameters[2].prompt.ToUtf8(), "From child");
  EXPECT_TRUE(d.parameters[2].exported);
  // Hooks: the concatenation of every element of the page; none gives empty.
  EXPECT_EQ(d.hooks[HOOK_UPDATE].ToUtf8(), "ab");
  EXPECT_TRUE(d.hooks[HOOK_APPLY_BEFORE].IsEmpty());
  // Handles the file does not mention stay (the file has no "handle").
  EXPECT_EQ(d.handles.size(), 2u);
}

TEST(ComponentDefinitionXml, WizardPanelCarriesFilesAndEveryHook) {
  CComponentDefinition d;
  d.files.push_back({CString(u"a.png"), 2, true});
  d.files.push_back({CString(u"b.txt"), 5, false});
  d.hooks[HOOK_BUTTON5] = CString(u"stop();");
  d.hooks[HOOK_WHEN_IDLE] = CString(u"idle();");
  CComponentDefinition back;
  ASSERT_TRUE(back.LoadFromXMLText(d.ToXMLText(EDefinitionPanel::kWizard), EDefinitionPanel::kWizard));
  EXPECT_EQ(back.files, d.files);
  // The whole hook array is compared, so hooks that were empty must also come back empty.
  EXPECT_EQ(back.hooks, d.hooks);
  // The component panel ignores what is not on its pages.
  CComponentDefinition component;
  // Text from the other panel is still a successful load; its files and button hooks are passed
  // over without an error.
  ASSERT_TRUE(component.LoadFromXMLText(d.ToXMLText(EDefinitionPanel::kWizard), EDefinitionPanel::kComponent));
  EXPECT_TRUE(component.files.empty());
  EXPECT_TRUE(component.hooks[HOOK_BUTTON5].IsEmpty());
}

TEST(ComponentDefinitionFile, WrittenWithMarkAndCrLfAndReadBack) {
  TempDir temp;
  const std::filesystem::path dir(temp.path());
  const auto path = dir / "def.xml";
  const CComponentDefinition d = Sample();
  // The error argument can be left out, as here.
  ASSERT_TRUE(d.ExportFile(CString(path.string()), EDefinitionPanel::kComponent));
  const std::string bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), 3u);
  // These three bytes are the UTF-8 byte order mark.
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(bytes.find("\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
  // With the mark at the front the first newline cannot be at index 0, so i - 1 stays in range.
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') { ASSERT_EQ(bytes[i - 1], '\r') << i; }
  }
  WriteArtifact(".xml", bytes);
  CComponentDefinition back;
  CString error;
  ASSERT_TRUE(back.ImportFile(CString(path.string()), EDefinitionPanel::kComponent, &error)) << error.ToUtf8();
  EXPECT_EQ(back.parameters, d.parameters);
  EXPECT_EQ(back.hooks[HOOK_UPDATE], d.hooks[HOOK_UPDATE]);
}

TEST(ComponentDefinitionFile, BadFilesChangeNothingAndSayWhy) {
  TempDir temp;
  const std::filesystem::path dir(temp.path());
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string deep;
  // A reader that calls itself for every level could exhaust the stack on this many open tags, so
  // it has to refuse the file before that.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  // The binary case passes its length of 5 because it starts with a zero byte, which would
  // otherwise end the string at once and leave the file empty.
  const Case cases[] = {
      {"not xml", "this is not xml at all <<<"},
      {"binary", std::string("\0\xff\xfe\x01\x02", 5)},
      {"deeply nested", "<parameters>" + deep},
      {"unclosed", "<parameters><CAuthorComponentParameters name=\"x\""},
  };
  for (const Case& c : cases) {
    const auto path = dir / "bad.xml";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the import reads the file. Each pass overwrites the same path.
    std::ofstream(path, std::ios::binary) << c.bytes;
    // Import merges into what is already there, so it starts from a filled definition; a partly
    // applied file would show up as a difference from the copy.
    CComponentDefinition d = Sample();
    const CComponentDefinition before = d;
    CString error;
    EXPECT_FALSE(d.ImportFile(CString(path.string()), EDefinitionPanel::kComponent, &error)) << c.name;
    EXPECT_FALSE(error.IsEmpty()) << c.name;
    EXPECT_EQ(d, before) << c.name;
  }
  CComponentDefinition d;
  CString error;
  // A file that does not exist is reported like a damaged one: false, with a message.
  EXPECT_FALSE(d.ImportFile(CString((dir / "missing.xml").string()), EDefinitionPanel::kComponent, &error));
  EXPECT_FALSE(error.IsEmpty());
}

TEST(ComponentDefinitionFile, FailedWriteKeepsTheOldFile) {
  TempDir temp;
  const std::filesystem::path dir(temp.path());
  const auto path = dir / "def.xml";
  ASSERT_TRUE(Sample().ExportFile(CString(path.string()), EDefinitionPanel::kComponent));
  const std::string before = ReadBytes(path);
  // A target inside a folder that does not exist cannot be written.
  CString error;
  // Export does not create the missing folders; it returns false and fills in the message.
  EXPECT_FALSE(Sample().ExportFile(CString((dir / "no" / "such" / "def.xml").string()), EDefinitionPanel::kComponent,
                                   &error));
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(ReadBytes(path), before);
}

TEST(ComponentDefinitionObject, ObjectAuthoringRoundTrip) {
  CDorvoObj object;
  const CComponentDefinition d = Sample();
  d.WriteTo(object);
  // The object is checked directly before reading back, so an error made the same way in WriteTo
  // and ReadFrom cannot cancel itself out.
  EXPECT_EQ(object.GetComponentArrays().paramNames.size(), 2u);
  EXPECT_EQ(object.GetHookText(HOOK_UPDATE), d.hooks[HOOK_UPDATE]);
  CComponentDefinition back;
  // The target starts empty, so what it holds afterwards came from the object.
  back.ReadFrom(object);
  EXPECT_EQ(back.parameters, d.parameters);
  EXPECT_EQ(back.constants, d.constants);
  // A plain object has no handles.
  EXPECT_TRUE(back.handles.empty());
}

}  // namespace
}  // namespace kovrin::test
