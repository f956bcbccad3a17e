// The design-time engine and the built-in player agree: each script runs in
// the engine and, compiled into a movie, in the player; both traces match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler_helpers.h"
#include "components/script_engine.h"
#include "script/frontend/script_errors.h"

namespace {

// The sink is a plain function with no context argument, so this pointer tells it where to store
// lines. It is non-null only while RunInEngine is running a script, and it points at that call's
// local vector, which the pointer does not own.
std::vector<std::string>* g_agreementLines = nullptr;

void CaptureAgreementTrace(const CString& text) {
  // With no run in progress the message is dropped. Text is kept as UTF-8 so it can be compared
  // with the player's std::string.
  if (g_agreementLines) g_agreementLines->push_back(text.ToUtf8());
}

// Runs one script in the engine and returns its traces as a single string. The sink and the
// pointer are shared by the whole process, so calls must not nest or overlap.
std::string RunInEngine(const std::string& script) {
  std::vector<std::string> lines;
  // Set before the sink is installed, so that the first trace already has a place to go.
  g_agreementLines = &lines;
  const TraceMessageSink old = SetTraceMessageSink(&CaptureAgreementTrace);
  const ScriptRunResult r = RunScriptOnObject(NewScriptObject(), CString::FromUtf8(script));
  // The earlier sink goes back first, then the pointer is cleared, because the vector it points at
  // dies when this function returns.
  SetTraceMessageSink(old);
  g_agreementLines = nullptr;
  std::string out;
  // Newlines go between lines, not after the last: traces 5 and 3.5 give "5\n3.5". The player's
  // text must have the same shape to match.
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  // A failed run keeps the traces made before the failure and adds the message, so the reason
  // shows up in the mismatch.
  if (!r.ok) out += "\nerror: " + r.message.ToUtf8();
  return out;
}

struct AgreementCase {
  // Becomes part of the gtest name and of the name passed to the player run, so it must be unique
  // and made of letters and digits.
  const char* name;
  // No expected output is stored, as the two runs are compared with each other. In Loops, for
  // example, 0 to 6 add up to 21 before the break, then n reaches 4, so both should give "21\n4".
  const char* script;
};

// The shared subset: what both define in the same way. (A traced array shows
// its source form at design time and its elements in the player, so arrays
// are traced joined.)
const AgreementCase kAgreementCases[] = {
    {"Arithmetic", "var x = 7; trace(x - 2); trace(x / 2); trace(x % 4); trace(-x); trace(2 * 3 + 1); trace(1 / 4);"},
    {"Bitwise", "var x = 12; trace(x & 10); trace(x | 3); trace(x ^ 5); trace(~x); trace(x << 2); trace(-16 >> 2);"},
    {"Strings", "var s = \"ab\"; trace(s + 1); trace(s.length); trace(s.charAt(1)); trace(s.toUpperCase()); "
                "trace(\"a-b-c\".split(\"-\").length); trace(\"hello\".substr(1, 3)); trace(\"hello\".indexOf(\"l\"));"},
    {"Comparisons", "var a = 2; var b = 3; trace(a < b); trace(a == 2); trace(a != b); trace(\"b\" > \"a\"); "
                    "trace(a === 2);"},
    {"Loops", "var s = 0; for (var i = 0; i < 10; i++) { if (i == 7) break; s += i; } trace(s); var n = 0; "
              "while (n < 4) { n++; } trace(n);"},
    {"Functions", "function add(a, b) { return a + b; }\ntrace(add(2, 3)); function fact(n) { "
                  "if (n <= 1) return 1; return n * fact(n - 1); }\ntrace(fact(6));"},
    {"Objects", "var o = {a: 1, b: \"x\"}; o.c = 3; trace(o.a + o.c); trace(o.b); delete o.a; trace(o.a);"},
    {"Arrays", "var a = [3, 1, 2]; a.push(4); trace(a.length); trace(a.join(\"+\")); trace(a.pop()); "
               "trace(a.slice(1).join()); trace(a.reverse().join()); a.splice(1, 1); trace(a.join());"},
    {"Constructors", "function P(x) { this.x = x; }\nP.prototype.twice = function () { return this.x * 2; }; "
                     "var p = new P(4); trace(p.twice());"},
    {"Math", "trace(Math.floor(2.7)); trace(Math.abs(-3)); trace(Math.max(2, 9)); trace(Math.sqrt(16)); "
             "trace(Math.round(2.4));"},
    // A function keeps the variables of the function it was made in.
    {"Closures", "function counter() { var n = 10; return function () { n++; return n; }; }\n"
                 "var c = counter(); c(); trace(c()); var d = counter(); trace(d());"},
    {"InstanceOf", "function Base() {}\nfunction Sub() {}\nSub.prototype = new Base(); var s = new Sub(); "
                   "trace(s instanceof Sub); trace(s instanceof Base); trace({} instanceof Base);"},
    {"TryCatch", "function fail() { throw \"deep\"; }\ntry { trace(\"a\"); throw \"x\"; } catch (e) { trace(\"caught \" + e); } "
                 "finally { trace(\"f\"); } try { fail(); } catch (e2) { trace(e2); } trace(\"after\");"},
    {"ArrayLiterals", "trace([2, 3].concat([9]).join()); trace([9].length); trace([2, 3].concat([9]).length);"},
    {"Switch", "var v = 2; switch (v) { case 1: trace(\"one\"); break; case 2: trace(\"two\"); default: "
               "trace(\"fall\"); }"},
};

class EngineAgreement : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(EngineAgreement, TracesMatchThePlayer) {
  const AgreementCase& c = GetParam();
  const std::string player = compilertest::Run(c.script, 8, std::string("engine_agreement_") + c.name);
  // The script is printed on a mismatch, since the traces alone don't show which statement
  // differed.
  EXPECT_EQ(RunInEngine(c.script), player) << c.script;
}

// The lambda names each test after its case instead of its index, so a single case can be picked
// with a gtest filter.
INSTANTIATE_TEST_SUITE_P(Scripts, EngineAgreement, ::testing::ValuesIn(kAgreementCases),
                         [](const ::testing::TestParamInfo<AgreementCase>& info) { return std::string(info.param.name); });

}  // namespace
