// Helpers of the compiler's tests: compiling a script into an action block,
// a small disassembler that prints action records one after another, and
// running a compiled script in the built-in player for its trace output.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

class CSwf;

namespace compilertest {

// The action block of the script for the version; empty when it did not
// compile. `ok` tells which (when given).
// Without `foldConstants` constant expressions are left to the player.
std::vector<BYTE> Compile(const std::string& script, int version, bool* ok = nullptr, bool foldConstants = true);

// Records separated by "; ": Push items as 'text', numbers, true, null,
// undefined, r:N (registers) and c:N (pool entries); branches with their
// offsets; the end action is left out.
std::string Disassemble(const std::vector<BYTE>& block);

// The writer's action block finished as a frame's DoAction finishes it
// (pending code flushed, the pool first, the end action), disassembled.
std::string FinishedBlockText(CSwf& writer);

// Disassembly of the compiled script, or "error: <the diagnostic line>".
std::string CompileToText(const std::string& script, int version);

// Keeps a produced movie as a test artifact; every movie kept is read by
// the independent SWF checker (strict) once the tests end.
void CheckProducedMovie(const std::vector<BYTE>& movie, const std::string& name);

// The trace output of the script compiled into a one-frame movie and run
// by the player (lines joined by "\n"); "compile error: ..." when it does not
// compile. The movie is checked and kept as a test artifact under `name`;
// the player loads it from `path` (the files beside it are its to load).
std::string Run(const std::string& script, int version, const std::string& name = {},
                const std::string& path = "test.swf");

// The trace output of a movie loaded from `path` by the player.
std::string RunMovie(const std::vector<BYTE>& movie, const std::string& path);


// The diagnostic lines of the last Compile.
std::string LastDiagnostics();

}  // namespace compilertest
