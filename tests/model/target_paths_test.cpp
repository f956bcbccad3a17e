#include "model/util/target_paths.h"

#include <gtest/gtest.h>

#include "model/util/script_text.h"

namespace {

std::string Utf8(const CString& s) { return s.ToUtf8(); }

TEST(ClipProperties, Lookups) {
  EXPECT_EQ(GetMovieClipPropertyIndex(CString(u"_YMOUSE")), 21);
  EXPECT_EQ(GetMovieClipPropertyIndex(CString(u"_x ")), -1);
  EXPECT_EQ(GetMovieClipPropertyIndex(CString(u"x")), -1);
  EXPECT_EQ(GetMovieClipPropertyIndexLenient(CString(u"x")), 0);
  EXPECT_EQ(GetMovieClipPropertyIndexLenient(CString(u"X")), 0);
  EXPECT_EQ(GetMovieClipPropertyIndexLenient(CString(u"_X")), 0);
  EXPECT_EQ(GetMovieClipPropertyIndexLenient(CString(u"Alpha")), 6);
  EXPECT_EQ(Utf8(GetMovieClipPropertyKey(13)), "name");
  EXPECT_EQ(Utf8(GetMovieClipPropertyKey(22)), "");
  EXPECT_EQ(Utf8(GetMovieClipPropertyName(19)), "_quality");
  EXPECT_EQ(Utf8(GetMovieClipPropertyName(-1)), "_");
  for (int i = 0; i < 22; ++i) EXPECT_EQ(GetMovieClipPropertyIndex(GetMovieClipPropertyName(i)), i);
}

TEST(ClipProperties, Kinds) {
  EXPECT_FALSE(IsWritableClipProperty(8, 4));
  EXPECT_TRUE(IsWritableClipProperty(8, 5));
  for (int v = 1; v < 12; ++v) EXPECT_FALSE(IsWritableClipProperty(4, v));
  EXPECT_TRUE(IsWritableClipProperty(13, 4));
  EXPECT_FALSE(IsNumericClipProperty(-1));
  EXPECT_FALSE(IsNumericClipProperty(22));
  EXPECT_TRUE(IsNumericClipProperty(21));
  EXPECT_FALSE(IsNumericClipProperty(7));
  EXPECT_TRUE(IsBooleanClipProperty(17));
  EXPECT_FALSE(IsBooleanClipProperty(18));
}

TEST(TargetPaths, DotNotation) {
  const struct {
    const char16_t* in;
    const char* out;
  } cases[] = {
      {u"/a/b", "_root.a.b"}, {u"../x", "_parent.x"}, {u"a/../b", "a._parent.b"}, {u"./x", "x"},
      {u"//a/", "_root.a"},   {u"", ""},              {u"a.b", "a.b"},           {u"/", "_root"},
      {u" name ", "name"},    {u".x", "x"},           {u"a b", "a_b"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(MakeDotTargetPath(CString(c.in), true)), c.out) << Utf8(CString(c.in));
  EXPECT_EQ(Utf8(NormalizeDotTargetPath(CString(u"a."))), "a");
  EXPECT_EQ(Utf8(NormalizeDotTargetPath(CString(u"."))), "");
}

TEST(TargetPaths, SlashNotation) {
  const struct {
    const char16_t* in;
    const char* out;
  } cases[] = {
      {u"_root.a.b", "/a/b"}, {u"_parent._parent.x", "../../x"}, {u"a._root.b", "/b"}, {u"this.x", "this/x"},
      {u"_ROOT", "/"},        {u"_Parent", ".."},                 {u"a/b", "a/b"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(MakeSlashTargetPathCleaned(CString(c.in))), c.out) << Utf8(CString(c.in));
  EXPECT_EQ(Utf8(MakeSlashTargetPathVerbatim(CString(u"a b"))), "a b");
  EXPECT_EQ(Utf8(MakeSlashTargetPathCleaned(CString(u"a b"))), "a_b");
  EXPECT_EQ(Utf8(NormalizeSlashTargetPath(CString(u"a/b/"))), "a/b");
  EXPECT_EQ(Utf8(NormalizeSlashTargetPath(CString(u"."))), "");
  EXPECT_EQ(Utf8(NormalizeSlashTargetPath(CString(u"./"))), "");
  EXPECT_EQ(Utf8(NormalizeSlashTargetPath(CString(u"/"))), "/");
}

TEST(TargetPaths, KeywordSegmentsAreCleaned) {
  ScriptWordTests t;
  t.isStatementKeyword = [](const CString& w) { return w == "break"; };
  SetScriptWordTests(t);
  EXPECT_EQ(Utf8(MakeSlashTargetPath(CString(u"break"), true)), "break_");
  EXPECT_EQ(Utf8(MakeSlashTargetPath(CString(u"break"), false)), "break");
  SetScriptWordTests(ScriptWordTests());
}

TEST(TargetPaths, VariablesAndJoins) {
  EXPECT_EQ(Utf8(ToSlashVariableReference(CString(u"/a/b/v"))), "/a/b:v");
  EXPECT_EQ(Utf8(ToSlashVariableReference(CString(u"/v"))), "/:v");
  EXPECT_EQ(Utf8(ToSlashVariableReference(CString(u"v"))), "v");
  EXPECT_EQ(Utf8(JoinTargetPath(CString(u"_level1/a"), CString(u"/b"), CString(u"/"))), "_level1/b");
  EXPECT_EQ(Utf8(JoinTargetPath(CString(u"a"), CString(u"b"), CString(u"."))), "a.b");
  EXPECT_EQ(Utf8(JoinTargetPath(CString(u"a/b"), CString(), CString(u"/"))), "a/b");
  EXPECT_EQ(Utf8(JoinTargetPath(CString(u"x/y"), CString(u"/b"), CString(u"/"))), "/b");
  EXPECT_EQ(Utf8(JoinTargetPath(CString(), CString(u"q/"), CString(u"/"))), "q");
  EXPECT_EQ(Utf8(MakeSlashVariablePath(CString(), CString(u"v"))), "v");
  EXPECT_EQ(Utf8(MakeSlashVariablePath(CString(u"_root.a"), CString(u"v"))), "/a:v");
  EXPECT_EQ(Utf8(MakeSlashVariablePathForIndex(CString(u"/a/"), 3)), "/a:3");
}

// The forms the writer asks for: slash paths for SetTarget and SWF 4 variable
// paths, dot paths from SWF 5, joins against the current target.
TEST(TargetPaths, WriterForms) {
  struct Case { const char16_t* in; const char* relative; const char* dotted; };
  const Case cases[] = {
      {u"/clip", "/clip", "_root.clip"},   {u"_root.clip", "/clip", "_root.clip"},
      {u"../a", "../a", "_parent.a"},      {u"_parent.a", "../a", "_parent.a"},
      {u".", "", ""},                      {u"./", "", ""},
      {u"/", "/", "_root"},                {u"clip/", "clip", "clip"},
      {u"_level0", "_level0", "_level0"},  {u"a.b.", "a/b", "a.b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(MakeRelativeTargetPath(CString(c.in))), c.relative) << Utf8(CString(c.in));
    EXPECT_EQ(Utf8(MakeDottedTargetPath(CString(c.in))), c.dotted) << Utf8(CString(c.in));
  }
  EXPECT_EQ(Utf8(ResolveTargetPath(CString(u"_level1/a/b"))), "_level1.a.b");
  EXPECT_EQ(Utf8(JoinTargetPath(CString(u"/a"), CString(u"b"), CString(u"/"))), "/a/b");
  EXPECT_EQ(Utf8(JoinTargetPath(CString(u"/a"), CString(u"/b"), CString(u"/"))), "/b");
  EXPECT_EQ(Utf8(JoinTargetPath(CString(u"_level1.a"), CString(u".b"), CString(u"."))), "_level1.b");
  EXPECT_EQ(Utf8(JoinTargetPath(CString(), CString(u"x"), CString(u"."))), "x");
}

}  // namespace
