// Real scripts written by others for another tool: every .as file of the
// player test corpus parses, apart from the listed ones, whose syntax the
// language does not accept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "parse_helpers.h"
#include "support/artifacts.h"

namespace kovrin::test {
namespace {

namespace fs = std::filesystem;

std::string CorpusFolder() { return CorpusPath("avm1"); }

// Decodes a file as the include reader would (byte-order marks honoured).
CString ReadScript(const std::string& path) {
  const std::string bytes = ReadFileText(path);
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return CString::FromUtf8(bytes.substr(3));
  return CString::FromUtf8(bytes);
}

// Scripts that use what the language does not accept, with the message the
// parser gives: inline p-code, the old ifFrameLoaded block, an assignment to
// the reserved name _global, and a statement that only reads a value (which
// the calculation-only warning refuses unless a pragma turns it off).
const std::map<std::string, std::string> kRefused = {
    {"avm1__add_swf4/test.as", "@"},
    {"avm1__swf4_vars/test.as", "Expecting a writable variable but found \"_global\" before \"=\""},
    {"avm1__waitforframe/source.as", "Expecting \"}\" but found \"{\""},
    {"avm1__watch_proto_recursion/test.as", "Expecting a statement that does somethng but found \"infiniteProto.prop\""},
};

TEST(ScriptCorpus, EveryScriptParses) {
  if (!fs::is_directory(CorpusFolder())) GTEST_SKIP() << "no corpus at " << CorpusFolder();
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(CorpusFolder()))
    if (e.is_regular_file() && e.path().extension() == ".as") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const std::string& f : files) {
    const std::string name = fs::relative(f, CorpusFolder()).string();
    ParseResult r = Parse(ReadScript(f), ParseMode::kFile);
    auto refused = kRefused.find(name);
    if (refused == kRefused.end()) {
      EXPECT_TRUE(r.ok()) << name << ": " << r.line;
    } else {
      EXPECT_FALSE(r.ok()) << name << " parses now";
      EXPECT_EQ(r.error, refused->second) << name;
    }
  }
}

}  // namespace
}  // namespace kovrin::test
