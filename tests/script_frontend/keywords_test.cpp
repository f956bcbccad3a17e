/*
 * Checks the stored set of user keywords, its exchange as XML, and the XML tags beneath that
 * exchange. Settings are loaded from profile values and saved back to them, while export and
 * import pass the same kind of word set through a file. The tag tests then write a small tree,
 * parse it again, and try malformed markup and character references directly on ParseXMLText.
 */
#include "script/frontend/script_edit_settings.h"

#include <gtest/gtest.h>

#include "components/keyword_files.h"
#include "components/xml_tag.h"
#include "parse_helpers.h"
#include "platform/profile.h"
#include "support/artifacts.h"

namespace kovrin::test {
namespace {

TEST(ScriptKeywords, SettingsKeepASortedSetOfWords) {
  ScopedAppProfile profile;
  // The empty line and the second beta must both disappear on loading, which leaves three words.
  WriteProfileString(u"ScriptPanel", u"UDK", u"beta\n\nAlpha\nbeta\ngamma\n");
  WriteProfileInt(u"ScriptPanel", u"Indent", 2);
  ScriptEditSettings s;
  s.Load();
  EXPECT_EQ(s.indent, 2);
  EXPECT_EQ(s.userKeywords, (std::set<CString>{u"Alpha", u"beta", u"gamma"}));
  EXPECT_TRUE(s.IsUserKeyword(u"beta"));
  EXPECT_FALSE(s.IsUserKeyword(u"Beta"));
  s.userKeywords.insert(u"Beta");
  s.Save();
  // Saving writes the words in the order of the set, one to a line with a newline after the last.
  // Capitals sort first, so the new Beta lands between Alpha and beta.
  EXPECT_EQ(GetProfileString(u"ScriptPanel", u"UDK"), CString("Alpha\nBeta\nbeta\ngamma\n"));
}

TEST(ScriptKeywords, ImportAndExportAsXml) {
  TempDir dir;
  const std::string out = dir.File("k.xml");
  // An empty set is refused and leaves no content at the path.
  EXPECT_FALSE(ExportScriptKeywords(CString(out), {}));
  EXPECT_TRUE(ReadFileText(out).empty());
  ASSERT_TRUE(ExportScriptKeywords(CString(out), {u"a&b", u"x"}));
  const std::string bytes = ReadFileText(out);
  EXPECT_EQ(bytes, "\xEF\xBB\xBF<Keywords>\n\t<Keyword text=\"a&amp;b\"/>\n\t<Keyword text=\"x\"/>\n</Keywords>\n");
  WriteArtifact(".xml", bytes);
  // The word x is already in the set and is also in the file, and must come out once.
  std::set<CString> read{u"x"};
  EXPECT_TRUE(ImportScriptKeywords(CString(out), read));
  EXPECT_EQ(read, (std::set<CString>{u"a&b", u"x"}));
  // The keyword may also be the text of a child element named "text".
  WriteFileText(dir.File("child.xml"), "<Keywords><Keyword text='old'><text>new</text></Keyword><Other text='o'/></Keywords>");
  std::set<CString> child;
  EXPECT_TRUE(ImportScriptKeywords(CString(dir.File("child.xml")), child));
  // The child element's text wins over the attribute "old", and the element named Other adds
  // nothing.
  EXPECT_EQ(child, (std::set<CString>{u"new"}));
  WriteFileText(dir.File("bad.xml"), "<Keywords><Keyword text='a'>");
  std::set<CString> none;
  // The first keyword is readable here, but the unclosed file fails as a whole and must leave the
  // set untouched.
  EXPECT_FALSE(ImportScriptKeywords(CString(dir.File("bad.xml")), none));
  EXPECT_FALSE(ImportScriptKeywords(CString(dir.File("missing.xml")), none));
  EXPECT_TRUE(none.empty());
}

TEST(XmlTag, ReadsWhatItWrites) {
  CXMLTag root;
  root.SetName(u"parameters");
  auto* handle = new CXMLTag();
  handle->SetName(u"handle");
  handle->SetAttribute(u"v", u"a\nb");
  handle->SetAttribute(u"gone", u"x");
  // Setting an attribute to an empty string takes it out of the written text.
  handle->SetAttribute(u"gone", CString());
  root.AddChild(handle);
  const CString text = root.ToText(CString());
  // The newline in the value is written as a reference, because an XML reader may turn a raw
  // newline in an attribute into a blank.
  EXPECT_EQ(text, CString("<parameters>\n\t<handle v=\"a&#10;b\"/>\n</parameters>\n"));
  auto back = ParseXMLText(text, u"parameters");
  ASSERT_TRUE(back);
  // The root was written with one child, but the blanks around it come back as nodes, so handle is
  // now at index 1.
  ASSERT_EQ(back->GetChildCount(), 3);  // empty node, handle, empty node
  EXPECT_EQ(back->GetChild(1)->GetAttribute(u"v"), CString("a\nb"));
  EXPECT_EQ(back->GetChild(1)->GetAttribute(u"gone"), CString());
  EXPECT_EQ(ParseXMLText(u"<a b=c/>", u"a")->GetAttribute(u"b"), CString("c"));
  EXPECT_EQ(ParseXMLText(u"<a b='&#x41;'/>", u"a")->GetAttribute(u"b"), CString("A"));
  EXPECT_FALSE(ParseXMLText(u"<a b=1/>", u"a"));
  EXPECT_FALSE(ParseXMLText(u"<a></b>", u"a"));
  EXPECT_FALSE(ParseXMLText(u"<a>", u"a"));
  EXPECT_FALSE(ParseXMLText(u"<x:a/>", u"a"));
  EXPECT_FALSE(ParseXMLText(u"<a\nb='1'/>", u"a"));
  const std::string deep = std::string(100000, '<') ;
  EXPECT_FALSE(ParseXMLText(CString(deep), u"a"));
}

// Character references decode only when whole and naming a character;
// anything else stays as written, and the rest of the value is kept.
TEST(XmlTag, CharacterReferencesNeverCutTheValue) {
  struct Case {
    const char16_t* written;
    std::u16string read;
  };
  // The refused numbers sit at the edges of what names a character: 0, a lone surrogate, 1114112,
  // which is one past the last code point 0x10FFFF, and a number too large for 32 bits.
  for (const Case& c : {Case{u"a&#10;b", u"a\nb"}, Case{u"a&#x41;b", u"aAb"}, Case{u"a&#128512;b", u"a\U0001F600b"},
                        Case{u"a&#;b", u"a&#;b"}, Case{u"a&#x;b", u"a&#x;b"}, Case{u"a&#0;b", u"a&#0;b"},
                        Case{u"a&#x0;b", u"a&#x0;b"}, Case{u"a&#1114112;b", u"a&#1114112;b"},
                        Case{u"a&#99999999999;b", u"a&#99999999999;b"}, Case{u"a&#xD800;b", u"a&#xD800;b"},
                        Case{u"a&#65b", u"a&#65b"}, Case{u"a&#65", u"a&#65"}}) {
    const CString written(c.written);
    SCOPED_TRACE(written.ToUtf8());
    auto attribute = ParseXMLText(u"<a v='" + written + u"'/>", u"a");
    ASSERT_TRUE(attribute);
    EXPECT_EQ(attribute->GetAttribute(u"v"), CString(c.read.c_str()));
    auto text = ParseXMLText(u"<a>" + written + u"</a>", u"a");
    ASSERT_TRUE(text);
    // References must not split the text into several nodes.
    ASSERT_EQ(text->GetChildCount(), 1);
    EXPECT_EQ(text->GetChild(0)->GetText(), CString(c.read.c_str()));
  }
}

}  // namespace
}  // namespace kovrin::test
