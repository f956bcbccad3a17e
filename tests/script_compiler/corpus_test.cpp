// The ActionScript sources of the AVM1 corpus (written for another tool):
// each compiles for its test's SWF version into a one-frame movie that the
// strict SWF checker reads (branches, function bodies, pool indexes). The
// scripts the compiler refuses are listed with the reason; a listed script
// that starts to compile fails the test, so that the list stays true. The
// movies whose trace in the built-in player equals the reference player's
// output are listed too and must keep matching; how many match is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "compiler_helpers.h"
#include "platform/cstring.h"
#include "script/compiler/compile_script.h"
#include "script/frontend/script_source.h"
#include "support/artifacts.h"

namespace {

struct Listed {
  const char* folder;
  const char* reason;
};

// Sources the compiler refuses, with the reason.
const std::vector<Listed> kNotCompiled = {
    {"avm1__add_swf4", "inline @PCode (the front end refuses it)"},
    {"avm1__array_splice", "splice() without arguments: the count diagnostic of the Array methods"},
    {"avm1__movieclip_state_values", "unloadMovie(mc): unloadMovie takes no argument (unloadMovieTarget does)"},
    {"avm1__string_methods_swfv5", "String.fromCharCode() without arguments: the count diagnostic"},
    {"avm1__set_property_values__swf4", "setProperty is not compiled yet"},
    {"avm1__swf4_vars", "assigns _global, a reserved constant name (the front end refuses it)"},
    {"avm1__watch_proto_recursion", "a statement that only reads a value (the front end refuses it)"},
};

// Sources whose movie traces in the built-in player as in the reference
// player. The others differ mostly where the player lacks actions of SWF 6
// and 7 (StrictEquals, Greater, With, Try) or built-in objects the scripts
// use; see the report of this work.
const std::vector<std::string> kTracesMatch = {
    "avm1__array_concat",
    "avm1__shared_object_serialize_typed_objects",
    "avm1__sound_start_load",
};

int SwfVersion(const std::string& toml) {
  std::smatch m;
  static const std::regex version(R"(swf_version\s*=\s*(\d+))");
  if (std::regex_search(toml, m, version)) return std::stoi(m[1]);
  return 8;
}

std::string Normalize(std::string s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) r.push_back(s[i]);
  while (!r.empty() && r.back() == '\n') r.pop_back();
  return r;
}

}  // namespace

TEST(CompilerCorpus, SourcesCompileAndTraceAsTheReferencePlayer) {
  const std::string corpus = kovrin::test::CorpusPath("avm1");
  if (corpus.empty()) GTEST_SKIP() << "no AVM1 corpus";
  std::map<std::string, std::string> notCompiled;
  for (const Listed& l : kNotCompiled) notCompiled[l.folder] = l.reason;
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(corpus))
    if (entry.is_directory() && std::filesystem::exists(entry.path() / "test.as"))
      folders.push_back(entry.path().filename().string());
  std::sort(folders.begin(), folders.end());
  int compiled = 0, matched = 0;
  for (const std::string& folder : folders) {
    const std::filesystem::path dir = std::filesystem::path(corpus) / folder;
    const int version = SwfVersion(kovrin::test::ReadFileText((dir / "test.toml").string()));
    CString text, error;
    ASSERT_TRUE(ReadScriptTextFile(CString::FromUtf8((dir / "test.as").string()), text, error)) << folder;
    bool ok = false;
    compilertest::Compile(text.ToUtf8(), version, &ok);
    const bool refusalListed = notCompiled.count(folder) != 0;
    if (!ok) {
      EXPECT_TRUE(refusalListed) << folder << " does not compile: " << compilertest::LastDiagnostics();
      continue;
    }
    EXPECT_FALSE(refusalListed) << folder << " compiles now; take it off the list (" << notCompiled[folder] << ")";
    ++compiled;
    const std::string got = Normalize(compilertest::Run(text.ToUtf8(), version, "corpus_" + folder));
    const std::string want = Normalize(kovrin::test::ReadFileText((dir / "output.txt").string()));
    const bool same = got == want;
    if (same) ++matched;
    if (std::find(kTracesMatch.begin(), kTracesMatch.end(), folder) != kTracesMatch.end())
      EXPECT_TRUE(same) << folder << " traces differently now:\n" << got << "\n--- reference:\n" << want;
  }
  RecordProperty("compiled", compiled);
  RecordProperty("matched", matched);
  std::cout << "compiler corpus: " << compiled << " of " << folders.size() << " sources compile; " << matched
            << " trace as the reference player\n";
}
