// ascompile: compiles an ActionScript file into a one-frame SWF whose frame
// runs it.
//
//   ascompile [--swf-version N] [--include-dir D] SCRIPT.as OUT.swf
//
// Errors go to stderr with the file, the line and the message; the exit
// status is then 1 (2 for a usage error) and no movie is written.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/file.h"
#include "script/compiler/compile_script.h"
#include "script/frontend/include_options.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_source.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: ascompile [--swf-version N] [--include-dir D] SCRIPT.as OUT.swf\n");
  return 2;
}

std::string g_scriptName;

void PrintDiagnostic(const CString& text) {
  std::fprintf(stderr, "%s: %s\n", g_scriptName.c_str(), text.ToUtf8().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int version = 8;
  std::string includeDir, script, out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--swf-version" && i + 1 < argc) {
      version = std::atoi(argv[++i]);
    } else if (a == "--include-dir" && i + 1 < argc) {
      includeDir = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else if (script.empty()) {
      script = a;
    } else if (out.empty()) {
      out = a;
    } else {
      return Usage();
    }
  }
  if (script.empty() || out.empty() || version < 4 || version > 32) return Usage();
  CString text, errorText;
  if (!ReadScriptTextFile(CString::FromUtf8(script), text, errorText)) {
    std::fprintf(stderr, "ascompile: cannot read %s: %s\n", script.c_str(), errorText.ToUtf8().c_str());
    return 1;
  }
  g_scriptName = script;
  SetTraceMessageSink(&PrintDiagnostic);
  if (!includeDir.empty()) {
    SetIncludesMode(1);
    SetIncludesFolder(CString::FromUtf8(includeDir));
  }
  SetScriptErrorSource(CString::FromUtf8(script));
  std::vector<BYTE> actions;
  if (!CompileScriptActions(text, version, actions)) return 1;
  const std::vector<BYTE> movie = BuildScriptMovie(version, actions);
  try {
    // A failed write leaves an older movie of that name as it was.
    CAtomicFile file(CString::FromUtf8(out));
    file.Write(movie.data(), UINT(movie.size()));
    file.Commit();
  } catch (...) {
    std::fprintf(stderr, "ascompile: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
