// Exporting a movie whose script has a statement the compiler refuses: the
// export goes on and writes the file, the error is in the script output,
// and the refused statement leaves nothing of itself in the movie (the
// statements around it run as written). An export that fails leaves the
// file that was there before untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/scene_obj.h"
#include "movie_compile.h"
#include "script/frontend/script_errors.h"
#include "support/artifacts.h"
#include "support/player_traces.h"

namespace script_error_export_test {

using namespace kovrin::test;

namespace {

std::vector<std::string>* g_output = nullptr;
void CaptureOutput(const CString& text) {
  if (g_output) g_output->push_back(text.ToUtf8());
}

bool Contains(const std::vector<unsigned char>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

}  // namespace

TEST(ScriptErrorExport, ARefusedStatementIsReportedAndLeftOutOfTheWrittenMovie) {
  // Below SWF 5 no script can set _quality; from SWF 5 splice needs an
  // argument. Each bad statement names a text that must not reach the file.
  struct Case {
    int version;
    const char16_t* bad;
  };
  const Case cases[] = {
      {4, u"_quality = \"never-written\";"},
      {8, u"s = [\"never-written\"].splice();"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SVersionMovie m(c.version);
    const CString script = CString(u"onFrame (1) {\n  trace(\"before\");\n  ") + CString(c.bad) +
                           CString(u"\n  trace(\"after\");\n  stop();\n}\n");
    ASSERT_TRUE(m.scene->SetScriptText(script, false));
    TempDir dir;
    const std::string path = dir.File("movie.swf");
    std::vector<std::string> output;
    g_output = &output;
    const TraceMessageSink old = SetTraceMessageSink(&CaptureOutput);
    CString error;
    const bool exported = ExportMovieToSwf(*m.doc.GetDocObj(), CString::FromUtf8(path), &error);
    SetTraceMessageSink(old);
    g_output = nullptr;
    ClearScriptError();
    ASSERT_TRUE(exported) << error.ToUtf8();
    const bool reported = std::any_of(output.begin(), output.end(), [](const std::string& line) {
      return line.find("in statement") != std::string::npos;
    });
    EXPECT_TRUE(reported) << "the refusal is in the script output";
    const std::vector<unsigned char> swf = ReadFileBytes(path);
    WriteArtifact("-swf" + std::to_string(c.version) + ".swf", swf);
    EXPECT_FALSE(Contains(swf, "never-written"));
    EXPECT_EQ(playertest::TracesOver(std::vector<uint8_t>(swf.begin(), swf.end()), 3),
              (std::vector<std::string>{"before", "after"}));
  }
}

TEST(ScriptErrorExport, AFailedExportLeavesTheFileThatWasThere) {
  // A push of more than 64 KB cannot be written as one action record: the
  // script is too long and the export fails with that message.
  SVersionMovie m(8);
  ASSERT_TRUE(m.scene->SetScriptText(CString(u"onFrame (1) {\n  trace(\"good\");\n}\n"), false));
  TempDir dir;
  const std::string path = dir.File("movie.swf");
  ASSERT_TRUE(ExportMovieToSwf(*m.doc.GetDocObj(), CString::FromUtf8(path), nullptr));
  const std::vector<unsigned char> good = ReadFileBytes(path);
  const CString huge = CString(u"onFrame (1) {\n  trace(\"") + CString(std::u16string(70000, u'x').c_str()) +
                       CString(u"\");\n}\n");
  ASSERT_TRUE(m.scene->SetScriptText(huge, false));
  CString error;
  EXPECT_FALSE(ExportMovieToSwf(*m.doc.GetDocObj(), CString::FromUtf8(path), &error));
  ClearScriptError();
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(ReadFileBytes(path), good);
}

}  // namespace script_error_export_test
