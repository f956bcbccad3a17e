// Runs the program itself, without a display, as a user runs it from a
// shell, keeping what it printed (test programs that know where it is).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services.h"
#include "support/artifacts.h"

namespace kovrin::test {

#ifdef KOVRIN_PROGRAM

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// The program with `args`, and `env` ("NAME=value") added to its
// environment; its standard output and error go through files in `dir`.
inline ProgramRun RunProgram(const TempDir& dir, const std::vector<std::string>& args,
                             const std::vector<std::string>& env = {}) {
  ProcessRequest request;
  request.argv = {"/bin/sh", "-c",
                  "exec env -u DISPLAY -u WAYLAND_DISPLAY \"$@\" >'" + dir.File("run.out") + "' 2>'" +
                      dir.File("run.err") + "'",
                  "sh"};
  request.argv.insert(request.argv.end(), env.begin(), env.end());
  request.argv.push_back(KOVRIN_PROGRAM);
  request.argv.insert(request.argv.end(), args.begin(), args.end());
  request.wait = true;
  const ProcessResult result = SpawnProcess(request);
  EXPECT_TRUE(result.started) << result.error;
  return {result.exitCode, ReadFileText(dir.File("run.out")), ReadFileText(dir.File("run.err"))};
}

#endif

}  // namespace kovrin::test
